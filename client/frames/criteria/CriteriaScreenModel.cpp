/*
 * Holds a report's criteria as plain rows of data and turns what is typed or picked into echoed
 * names, SQL conditions and a checked run of the report. Most changes of an edit go through
 * setText(), which finds the numbers behind party codes and then calls echo(); a party pick writes
 * text and numbers itself, because the number is already known. conditions() and ok() read a row
 * through value(), so for parties they see the numbers and not the codes on show. A refusal leaves
 * by exception from refuse() and is caught in ok(), which makes it the boundary for everything
 * run() throws as a std::exception.
 */
#include "client/frames/criteria/CriteriaScreenModel.h"

#include "client/frames/criteria/CriteriaPickers.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dialogs/Pickers.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/Criteria.h"
#include "common/shared/DateFormats.h"
#include "common/shared/SharedText.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/ui/Prompt.h"

#include <QScopedValueRollback>

#include <stdexcept>

namespace norvane::frames::criteria {

namespace {

using dataaccess::RemoteDLookup;

// A lookup's answer as a name: "0" (nothing found) shows nothing.
QString nameOrEmpty(const QString &found)
{
    return found == u"0" ? QString() : found;
}

// The party table's names for the single-party and list criteria.
struct PartyTable {
    // partyTable() fills these by position, so their order must match the order of the names
    // there.
    const char *table, *id, *code, *nameA, *nameE;
};

PartyTable partyTable(CriterionKind kind)
{
    // Every kind but Customers gets the vendor table, so callers come here only with one of the
    // two party kinds.
    if (kind == CriterionKind::Customers)
        return {"Customers", "Cust_id", "Cust_Code", "Cust_name", "Cust_nameE"};
    return {"Vendors", "Vendor_id", "Vendor_Code", "Vendor_name", "Vendor_nameE"};
}

// The number of the party of this code; empty when none has it.
QString partyNumber(const PartyTable &t, const QString &code)
{
    // A code is free text, so it goes through sqlValue() before it joins the condition.
    const QString where =
        QString::fromLatin1(t.code) + u'=' + clientui::ScreenTexts::sqlValue(code);
    // The count settles whether a party has this code before its number is asked for, so a found
    // code costs two calls and an unknown one costs one. A long list repeats this for each code in
    // it.
    if (dataaccess::RemoteDCount(QString::fromLatin1(t.table), where) == 0)
        return QString();
    return nameOrEmpty(
        RemoteDLookup(QString::fromLatin1(t.table), QString::fromLatin1(t.id), where));
}

// The party numbers of typed codes: one code, or a list of codes and ranges with its marks
// kept ("C1,C5-C9" gives "1,5-9"); empty when a code names no party.
QString partyNumbers(CriterionKind kind, const QString &codes, bool single)
{
    const PartyTable t = partyTable(kind);
    // A single code is looked up whole, so a "," or "-" inside it is part of the code and not a
    // mark between two codes.
    if (single)
        return codes.trimmed().isEmpty() ? QString() : partyNumber(t, codes.trimmed());
    QString numbers, code;
    // The loop runs one step past the last character, so that the end closes the last code just as
    // a mark does. In "C1,C5" the comma at 2 closes C1, and i == 5 closes C5.
    for (qsizetype i = 0; i <= codes.size(); ++i) {
        const bool end = i == codes.size();
        if (!end && codes.at(i) != u',' && codes.at(i) != u'-') {
            code += codes.at(i);
            continue;
        }
        // An empty piece is not looked up but its mark is still kept, so "C1-" gives "1-" and
        // waits for the other end of the range.
        if (!code.trimmed().isEmpty()) {
            const QString number = partyNumber(t, code.trimmed());
            // One unknown code empties the whole answer instead of being dropped, since a
            // shortened list would run the report on fewer parties than the edit shows.
            if (number.isEmpty())
                return QString();
            numbers += number;
        }
        if (!end)
            numbers += codes.at(i);
        code.clear();
    }
    return numbers;
}

// A date as the settings write it ("dd/mm/yyyy" -> "15/03/2024").
QString settingsDateText(int date)
{
    return shared::DateIntToText(date);
}

} // namespace

// The members not passed here keep their defaults: box shown and unticked, picks joining the list,
// lists allowed for parties. A report that needs otherwise sets the flags on the row afterwards.
Criterion makeCriterion(const QString &edit, const QString &check, CriterionKind kind,
                        const BiText &caption, int message, const QString &field)
{
    Criterion c;
    c.edit = edit;
    c.check = check;
    c.kind = kind;
    c.caption = caption;
    c.message = message;
    c.field = field;
    return c;
}

// The list starts with no choice (-1) and no values; applyDefaults() later moves it to its first
// item.
DropList makeDropList(const QString &name, const BiText &caption, QList<BiText> items)
{
    DropList l;
    l.name = name;
    l.caption = caption;
    l.items = std::move(items);
    return l;
}

Option makeOption(const QString &name, const BiText &caption, const QString &group)
{
    Option o;
    o.name = name;
    o.caption = caption;
    o.group = group;
    return o;
}

// The defaults are not applied here: applyDefaults() is virtual, and a call from this constructor
// would not reach a report's override, nor see the drop lists that its constructor adds.
CriteriaScreenModel::CriteriaScreenModel(const QString &unitName, QList<Criterion> criteria,
                                         QList<Option> options)
    : m_unit(unitName), m_criteria(std::move(criteria)), m_options(std::move(options))
{}

CriteriaScreenModel::~CriteriaScreenModel() = default;

const clientui::ScreenTexts &CriteriaScreenModel::texts() const
{
    return clientui::ScreenTexts::of(m_unit);
}

QString CriteriaScreenModel::caption(bool inArabic) const
{
    return inArabic ? texts().captionA() : texts().captionE();
}

QString CriteriaScreenModel::message(int id) const
{
    return texts().message(id, arabic());
}

// The direction is asked on each call and not stored, so names looked up after a change of
// language come in the new one.
bool CriteriaScreenModel::arabic()
{
    return n47::IsRightToLeft();
}

// Names match without regard to case, and an unknown one is a programming error that throws. The
// reference points into m_criteria and holds only until rows are added or removed.
Criterion &CriteriaScreenModel::criterion(const QString &edit)
{
    for (Criterion &c : m_criteria)
        if (c.edit.compare(edit, Qt::CaseInsensitive) == 0)
            return c;
    throw std::logic_error("no criterion " + edit.toStdString());
}

const Criterion &CriteriaScreenModel::criterion(const QString &edit) const
{
    // The search changes no row, so the const version can borrow it.
    return const_cast<CriteriaScreenModel *>(this)->criterion(edit);
}

// An unknown option counts as unchecked and does not throw, unlike an unknown criterion.
bool CriteriaScreenModel::isChecked(const QString &option) const
{
    for (const Option &o : m_options)
        if (o.name.compare(option, Qt::CaseInsensitive) == 0)
            return o.checked;
    return false;
}

// Only checking touches the rest of the group; unchecking a radio button leaves its group with no
// choice. With R1 and R2 in one group, checking R2 clears R1. An unknown name does nothing.
void CriteriaScreenModel::setChecked(const QString &option, bool checked)
{
    for (Option &o : m_options) {
        if (o.name.compare(option, Qt::CaseInsensitive) != 0)
            continue;
        o.checked = checked;
        if (checked && !o.group.isEmpty())
            for (Option &other : m_options)
                if (&other != &o && other.group == o.group)
                    other.checked = false;
    }
}

void CriteriaScreenModel::setTicked(const QString &edit, bool ticked)
{
    criterion(edit).ticked = ticked;
}

DropList &CriteriaScreenModel::dropList(const QString &name)
{
    for (DropList &l : m_lists)
        if (l.name.compare(name, Qt::CaseInsensitive) == 0)
            return l;
    throw std::logic_error("no drop list " + name.toStdString());
}

const DropList &CriteriaScreenModel::dropList(const QString &name) const
{
    return const_cast<CriteriaScreenModel *>(this)->dropList(name);
}

void CriteriaScreenModel::setListIndex(const QString &name, int index)
{
    DropList &l = dropList(name);
    // A position outside the items means no choice: with three items, 0 to 2 are kept and 3
    // becomes -1.
    l.index = index >= 0 && index < l.items.size() ? index : -1;
}

// Calling it again keeps list choices, complete dates and radio choices, but puts a store
// criterion back to the default store while the settings use one.
void CriteriaScreenModel::applyDefaults()
{
    const shared::TAppSetupDataRec &s = shared::SetupData();
    for (DropList &l : m_lists)
        if (l.index < 0 && !l.items.isEmpty())
            l.index = 0;
    for (Criterion &c : m_criteria) {
        // A date left incomplete shows today.
        if (c.kind == CriterionKind::Date && (c.text.isEmpty() || c.text.contains(u'_')))
            c.text = settingsDateText(shared::TodayInt());
        if (c.kind == CriterionKind::Store && s.UseDefaultStore) {
            c.ticked = true;
            c.text = s.DStoreNo;
            // The setting keeps the name in the language it was saved in: the store's own row
            // names it in the screen's, and the setting only when the store is not found.
            echo(c);
            if (c.echo.isEmpty())
                c.echo = s.DStoreName;
        }
    }
    // A radio group without a choice takes its first button.
    for (Option &o : m_options) {
        if (o.group.isEmpty())
            continue;
        // The whole group is searched for each button, so only the first can find it without a
        // choice. With R1 and R2 both unchecked, R1 is checked, and R2 then finds the group
        // settled.
        bool chosen = false;
        for (const Option &other : m_options)
            chosen = chosen || (other.group == o.group && other.checked);
        if (!chosen)
            o.checked = true;
    }
    for (Option &o : m_options)
        if (o.name == u"CbDesign")
            o.shown = m_designAlways || s.ShowDesign;
    m_busy = false;
}

void CriteriaScreenModel::appendToList(QString &list, const QString &value)
{
    // The value may itself be a list. "1" and "5" give "1,5", while "1,5-" and "9" give "1,5-9".
    if (!list.isEmpty() && !list.endsWith(u'-'))
        list += u',';
    list += value;
}

bool CriteriaScreenModel::pick(const QString &edit)
{
    Criterion &c = criterion(edit);
    // A visible, unticked box blocks the picker; a hidden box does not, because the user has no
    // way to tick it.
    if (!c.ticked && c.checkShown)
        return false;
    // A picker that answers zero, a negative number or an empty text leaves the criterion as it
    // was, and pick() returns false.
    switch (c.kind) {
    case CriterionKind::Store: {
        const qint16 store = criteriaPickers().pickStore();
        if (store <= 0)
            return false;
        // The picked store replaces the whole text, even where storeList lets several be typed.
        setText(c.edit, QString::number(store));
        return true;
    }
    case CriterionKind::Items: {
        const QString item = criteriaPickers().pickItem();
        if (item.isEmpty())
            return false;
        QString list = c.pickReplaces ? QString() : c.text;
        appendToList(list, item);
        setText(c.edit, list);
        return true;
    }
    case CriterionKind::Groups: {
        const int group = criteriaPickers().pickItemGroup();
        if (group <= 0)
            return false;
        QString list = c.pickReplaces ? QString() : c.text;
        // A group that is no other group's parent joins as its own number. For a parent, the list
        // from SubGroups() joins in its place, so a single pick can add several numbers.
        if (dataaccess::RemoteDCount(QStringLiteral("IGroups"),
                                     QStringLiteral("Parent_id=") + QString::number(group))
            < 1)
            appendToList(list, QString::number(group));
        else
            appendToList(list, access::StockClient().SubGroups(qint16(group)));
        setText(c.edit, list);
        return true;
    }
    case CriterionKind::Vendors:
    case CriterionKind::Customers: {
        // Vendors: all of them; customers: the active ones.
        const qint64 party = c.kind == CriterionKind::Vendors ? criteriaPickers().pickVendor()
                                                              : criteriaPickers().pickCustomer();
        if (party <= 0)
            return false;
        const PartyTable t = partyTable(c.kind);
        const QString code =
            nameOrEmpty(RemoteDLookup(QString::fromLatin1(t.table), QString::fromLatin1(t.code),
                                      QString::fromLatin1(t.id) + u'=' + QString::number(party)));
        // This does not go through setText(), which would look the number up again from the code;
        // the party picked stands even if its code is empty or shared.
        if (c.single) {
            c.numbers = QString::number(party);
            c.text = code;
            echo(c);
            return true;
        }
        // A "-" typed after a pick makes a range of it and the next; a replacing pick starts anew.
        if (c.pickReplaces)
            c.numbers.clear();
        else if (c.text.endsWith(u'-') && !c.numbers.isEmpty() && !c.numbers.endsWith(u'-'))
            c.numbers += u'-';
        // Numbers and codes must grow in step. With numbers "1-" and text "C1-", picking party 9
        // of code C9 gives "1-9" and "C1-C9".
        appendToList(c.numbers, QString::number(party));
        // The picked numbers stand as they are, whatever codes the parties have.
        c.text = c.pickReplaces ? QString() : c.text;
        appendToList(c.text, code);
        echo(c);
        return true;
    }
    case CriterionKind::Countries: {
        const qint16 country = criteriaPickers().pickCountry();
        if (country <= 0)
            return false;
        QString list = c.pickReplaces ? QString() : c.text;
        appendToList(list, QString::number(country));
        setText(c.edit, list);
        return true;
    }
    case CriterionKind::Numbers:
    case CriterionKind::Dates:
        break;
    case CriterionKind::Number:
        return false;
    case CriterionKind::Date: {
        // The date in the edit goes in as the calendar's starting day, and the same variable
        // brings back the chosen one.
        int date = shared::ParseDateText(c.text);
        if (!dialogs::PickDate(date, false))
            return false;
        setText(c.edit, settingsDateText(date));
        return true;
    }
    }
    return false;
}

bool CriteriaScreenModel::pickUnit()
{
    // Only the first item criterion counts, since the unit edit belongs to one item.
    for (const Criterion &c : m_criteria) {
        if (c.kind != CriterionKind::Items)
            continue;
        // A filled echo shows that the text named an item, so the unit picker is not opened for a
        // code that was not found.
        if (!c.ticked || c.echo.isEmpty())
            return false;
        const qint16 unit = criteriaPickers().pickItemUnit(c.text);
        if (unit <= 0)
            return false;
        // The unit's name is read in the language of the moment. echo() clears it when the item's
        // text is set again, so a unit does not outlast its item.
        m_unitText = nameOrEmpty(
            RemoteDLookup(QStringLiteral("LUnit"),
                          arabic() ? QStringLiteral("Name_a") : QStringLiteral("Name_e"),
                          QStringLiteral("Item_id=") + QString::number(unit)));
        return true;
    }
    return false;
}

void CriteriaScreenModel::setText(const QString &edit, const QString &text)
{
    Criterion &c = criterion(edit);
    c.text = text;
    // The typed party codes find the numbers behind them: none when a code names no party,
    // which OK refuses.
    if (c.isParty())
        c.numbers = partyNumbers(c.kind, text, c.single);
    // This comes last because echo() reads the text and numbers just stored. For items it may also
    // put the item's code in place of a scanned barcode, so c.text can differ from the text passed
    // in.
    echo(c);
}

void CriteriaScreenModel::echo(Criterion &c)
{
    // The name of one whole number in the table (a list names nothing).
    const auto nameOf = [](const QString &number, const char *table, const char *arabicColumn,
                           const char *englishColumn, const char *key) {
        // The number joins the condition unquoted, so anything but a whole number stops here
        // without a lookup. "5" asks for Store_id=5; "5,7" echoes nothing.
        if (!shared::IsIntegerText(number))
            return QString();
        return nameOrEmpty(
            RemoteDLookup(QString::fromLatin1(table),
                          QString::fromLatin1(arabic() ? arabicColumn : englishColumn),
                          QString::fromLatin1(key) + u'=' + number));
    };
    switch (c.kind) {
    case CriterionKind::Store:
        c.echo = nameOf(c.text, "Stores", "Store_name", "Store_nameE", "Store_id");
        break;
    case CriterionKind::Groups:
        c.echo = nameOf(c.text, "IGroups", "Group_name", "Group_name_e", "Group_id");
        break;
    case CriterionKind::Vendors:
    case CriterionKind::Customers: {
        const PartyTable t = partyTable(c.kind);
        // The name is found by the hidden number and not by the code on show, so one party is
        // named and a range such as "1-9" is not.
        c.echo = nameOf(c.numbers, t.table, t.nameA, t.nameE, t.id);
        break;
    }
    case CriterionKind::Date:
    case CriterionKind::Number:
        break;
    case CriterionKind::Countries:
        c.echo = nameOf(c.text, "LCountry", "Name_a", "Name_e", "Item_id");
        break;
    case CriterionKind::Numbers:
    case CriterionKind::Dates:
        c.echo.clear();
        break;
    case CriterionKind::Items: {
        // Rewriting the text below must not echo again.
        if (m_busy)
            return;
        // The guard is restored however the block is left, an exception from a lookup included;
        // otherwise one failed lookup would stop the item echo from then on.
        const QScopedValueRollback<bool> busy(m_busy, true);
        c.echo.clear();
        m_unitText.clear();
        // An empty answer means the text is not a known barcode, and it stays as typed.
        const QString code = criteriaPickers().itemFromBarcode(c.text);
        if (!code.isEmpty())
            c.text = code;
        if (!c.text.isEmpty())
            c.echo = nameOrEmpty(
                RemoteDLookup(QStringLiteral("Items"),
                              arabic() ? QStringLiteral("Name_a") : QStringLiteral("Name_e"),
                              shared::ItemCriteria(c.text)));
        break;
    }
    }
}

// This filters single keys only; setText() takes whatever text it is given, so a pasted text is
// not held to these rules.
bool CriteriaScreenModel::acceptsKey(const QString &edit, QChar key) const
{
    const Criterion &c = criterion(edit);
    if (c.kind == CriterionKind::Items || c.kind == CriterionKind::Dates)
        return true;
    // A party's code is any text its card took ("C1").
    if (key.isDigit() || key == u'\b' || c.isParty())
        return true;
    // takesList() is false for every store criterion, so one that takes a list has to be let
    // through here.
    if (c.storeList && (key == u',' || key == u'-'))
        return true;
    if (c.kind == CriterionKind::Date)
        return QStringLiteral("/-.\\: ").contains(key);
    // What is left is groups, document numbers and countries, which take "5-9,12"; a plain store
    // or a number takes digits only.
    return c.takesList() && (key == u',' || key == u'-');
}

QString CriteriaScreenModel::conditions(const QString &start) const
{
    QString where = start;
    for (const Criterion &c : m_criteria) {
        if (c.field.isEmpty() || !(c.ticked || !c.checkShown))
            continue;
        // The kind chooses the builder: item codes are text, document numbers and dates have their
        // own forms, and the rest are number lists. Parties fall in the last group because value()
        // gives their numbers.
        if (c.kind == CriterionKind::Numbers)
            shared::AddCriteria(shared::NumberInCriteria(c.value(), c.field), where);
        else if (c.kind == CriterionKind::Dates)
            shared::AddCriteria(shared::DateRangeCriteria(c.value(), c.field), where);
        else
            shared::AddCriteria(c.kind == CriterionKind::Items
                                    ? shared::TextListCriteria(c.value(), c.field)
                                    : shared::NumberListCriteria(c.value(), c.field),
                                where);
    }
    return where;
}

void CriteriaScreenModel::refuse(int id, const QString &edit)
{
    // The edit is noted before the error is raised, since nothing after RaiseError() runs;
    // focusEdit() then still answers once ok() has returned false.
    m_focus = m_refusalsFocus ? edit : QString();
    n47::RaiseError(message(id));
}

bool CriteriaScreenModel::ok()
{
    // A refusal from an earlier OK must not keep its focus when this one passes.
    m_focus.clear();
    try {
        checkFirst();
        // Rows are checked in their declared order and refuse() does not return, so one OK shows
        // one message. A message of 0 marks a criterion that may stay empty. A party code that
        // names nobody is refused here too, because its value() is empty although the edit shows
        // text.
        for (const Criterion &c : m_criteria)
            // Dates and numbers are read by the report itself, in its own order of checks.
            if (c.kind != CriterionKind::Date && c.kind != CriterionKind::Number
                && (c.ticked || !c.checkShown) && c.message != 0 && c.value().trimmed().isEmpty())
                refuse(c.message, c.edit);
        run();
        return true;
    } catch (const std::exception &e) {
        // A silent abort ends the action without a further box; any other exception has its text
        // shown. Both count as not run.
        if (!ui::isSilentAbort(e))
            n47::ShowError(QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace norvane::frames::criteria
