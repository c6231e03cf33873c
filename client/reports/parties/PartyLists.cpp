/*
 * Lists vendors or customers from optional criteria and a sort order. The constructor's PartyKind
 * supplies the key and name fields, so both reports run the same code. run() checks the ticked
 * boxes, settles status and sorting, and prints what listSql() builds around criteriaText(). The
 * typed boxes live in one hash keyed by edit name, and their order in typedEdits() ties them to
 * their conditions and messages.
 */
#include "client/reports/parties/PartyLists.h"

#include "common/shared/Criteria.h"
#include "common/shared/SharedTypes.h"
#include "platform/db/Dialect.h"

namespace norvane::reports {

using frames::criteria::CriteriaScreenModel;

namespace {

// The condition texts of the typed criteria, in the order of their boxes.
const char *const Conditions[] = {"Name", "Contact", "Phone1", "Phone2", "Fax", "Mobile"};
// The boxes' messages when ticked and empty.
const int Messages[] = {68, 69, 70, 71, 72, 73};

} // namespace

QString StarPattern(const QString &typed)
{
    return db::Dialect::likePattern(typed);
}

TRepPartyListModel::TRepPartyListModel(const QString &unitName, const PartyKind &kind,
                                       int badPartyMessage)
    : MoneyReportModel(unitName, {}), m_kind(kind), m_badParty(badPartyMessage)
{
    // All six entries exist from the start, so each box can be looked up before anything is typed.
    for (const QString &edit : typedEdits())
        m_typed.insert(edit, {});
}

TRep417Model::TRep417Model()
    : TRepPartyListModel(QStringLiteral("Rep417_VendorsList"), PartyKind::vendors(), 21)
{}

TRep428Model::TRep428Model()
    : TRepPartyListModel(QStringLiteral("Rep428_CustomersList"), PartyKind::customers(), 6)
{}

const QStringList &TRepPartyListModel::typedEdits()
{
    // The position links this list with Conditions and Messages: "F4" is at 2 and so belongs to
    // "Phone1" and message 70. A new edit needs an entry in all three, at the same place.
    static const QStringList edits{QStringLiteral("F2"), QStringLiteral("F3"),
                                   QStringLiteral("F4"), QStringLiteral("F5"),
                                   QStringLiteral("F6"), QStringLiteral("F7")};
    return edits;
}

NumberListChoice &TRepPartyListModel::typed(const QString &edit)
{
    // An unknown name makes QHash insert an empty entry, which check() and criteriaText() never
    // visit because they walk typedEdits().
    return m_typed[edit];
}

void TRepPartyListModel::applyDefaults()
{
    CriteriaScreenModel::applyDefaults();
    if (status < 1 || status > 3)
        status = 1;
    if (sorting < 1 || sorting > 2)
        sorting = 1;
}

QStringList TRepPartyListModel::statusTexts() const
{
    // Status values start at 1, so the text for a value stands at value - 1.
    return {message(1), message(2), message(3)};
}

QStringList TRepPartyListModel::sortingTexts() const
{
    return {message(4), message(5)};
}

bool TRepPartyListModel::pickParty()
{
    if (!m_numbers.ticked)
        return false;
    // Every vendor, but only active customers.
    const QString id = PickParty(m_kind, m_kind.customer);
    if (id.isEmpty())
        return false;
    // The query uses the numbers while the screen shows the codes, so a pick must add to both.
    appendToList(m_numbers.text, id);
    appendToList(m_codes, PartyCode(m_kind, id));
    return true;
}

void TRepPartyListModel::setCodes(const QString &codes)
{
    m_codes = codes;
    // Without this the parties picked earlier would still be selected behind an empty code box.
    if (codes.isEmpty())
        m_numbers.text.clear();
}

void TRepPartyListModel::check()
{
    if (m_numbers.ticked && m_numbers.text.trimmed().isEmpty())
        refuse(m_badParty, QStringLiteral("F1"));
    for (int i = 0; i < typedEdits().size(); ++i) {
        // value() returns a copy, which the const reference keeps alive for this pass of the loop.
        const NumberListChoice &c = m_typed.value(typedEdits().at(i));
        if (c.ticked && c.text.isEmpty())
            refuse(Messages[i], typedEdits().at(i));
    }
}

QString TRepPartyListModel::criteriaText() const
{
    QString where;
    if (m_numbers.ticked)
        shared::AddCriteria(shared::NumberListCriteria(m_numbers.text, m_kind.key), where);
    for (int i = 0; i < typedEdits().size(); ++i) {
        const NumberListChoice &c = m_typed.value(typedEdits().at(i));
        // Text left in an unticked box has no effect on the list.
        if (!c.ticked)
            continue;
        // The name and contact are patterns; phones, fax and mobile are compared whole.
        const QString value = i < 2 ? StarPattern(c.text) : c.text;
        shared::AddCriteria(
            texts().sql(QLatin1String(Conditions[i]), {{QStringLiteral("text"), value}}), where);
    }
    if (status == 2)
        shared::AddCriteria(QStringLiteral("Is_active<>0"), where);
    else if (status == 3)
        shared::AddCriteria(QStringLiteral("Is_active=0"), where);
    return where;
}

QString TRepPartyListModel::listSql() const
{
    const QString where = criteriaText();
    const QString order = sorting == 2 ? m_kind.name : m_kind.key;
    // Both parts are fragments because they are SQL text. With no criteria the where part is
    // empty, so the word "Where" does not appear either.
    return texts().sql(
        QStringLiteral("List"),
        {{QStringLiteral("where"),
          QVariant::fromValue(clientui::SqlFragment{
              where.isEmpty() ? QString() : QStringLiteral(" Where ") + where})},
         {QStringLiteral("order"), QVariant::fromValue(clientui::SqlFragment{order})}});
}

void TRepPartyListModel::run()
{
    // Checking comes first, so a ticked but empty box is refused before a statement is built.
    check();
    // A list without a choice takes its first item.
    if (status < 1 || status > 3)
        status = 1;
    if (sorting < 1 || sorting > 2)
        sorting = 1;
    openAndOutput(listSql(), m_kind.customer ? QStringLiteral("428") : QStringLiteral("417"));
}

} // namespace norvane::reports
