/*
 * Answers which item, unit or stock row the user means, as a plain value: an empty string, 0 or a
 * zero Currency stands for nothing picked. The Pick functions first take a scripted answer, then
 * give up when their window is already open, and only then run a grid picker. The item and unit
 * pickers leave the choice in Answer_ for the caller to read after Run; the stock picker is read
 * through Current. Stock rows are loaded by LoadStockRows into a plain vector, so that the stock
 * picker and the walk through an expiry month share one loader. ItemFromBarcode sits on top and
 * opens the item picker only when several items carry the same barcode.
 */
#include "ItemPickers.h"

#include "ListPickers.h"
#include "client/frames/picker/Picker.h"

#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/theme/FormRestyle.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "common/shared/Criteria.h"
#include "common/shared/FieldNames.h"
#include "common/shared/SharedTypes.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Prompt.h"
#include "library/components/grid/DbGrid.h"
#include "library/components/grid/GridColumns.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Dialect.h"
#include "platform/ui/FormKeys.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <cmath>

namespace norvane::stock {

using frames::picker::GridPicker;
using frames::picker::Picker;
using frames::picker::ScriptedPick;

namespace {

using clientui::ScreenTexts;

// These names serve three purposes at once: the window name given to GridPicker, the key under
// which ScriptedPick looks for an answer, and the key AlreadyOpen checks. A picker and its Pick
// function must therefore use the same constant.
const QString kItemWindow = QStringLiteral("FormSelectItem");
const QString kItemUnitWindow = QStringLiteral("FormSelectItemUnit");
const QString kUnitsWindow = QStringLiteral("FormSelectUnits");
const QString kStockWindow = QStringLiteral("FormSelectItemStock");

const ScreenTexts &itemTexts()
{
    return ScreenTexts::of(QStringLiteral("FormSelectItem"));
}

// The result goes straight into an Order by clause, so it must stay a column of the item and unit
// lists.
QString nameColumn(bool arabic)
{
    return arabic ? QStringLiteral("Name_a") : QStringLiteral("Name_e");
}

// ---------------------------------------------------------------------------------------------
// The find dialog of the item picker: criteria on code, name, group and vendor.

class TSelectItemFind : public QDialog
{
public:
    TSelectItemFind(QWidget *parent, const ItemFindOptions &options = {});
    // The key handler captures this, so it has to go before the dialog does.
    ~TSelectItemFind() override { ui::removeFormKeyHandlers(this); }

    // The criteria built on OK; empty while the dialog is open.
    QString Criteria;

    n47::Tk47Form *Fx;
    // Raw pointers without a delete: the controls are created with the dialog as parent, and Qt
    // destroys them with it.
    n47::Tk47CheckBox *cbCode, *cbName, *cbGroup, *cbVendor;
    n47::Tk47Edit *xCode, *xName, *xGroup, *xVendor;
    n47::Tk47Edit *xGroupName, *xVendorName;
    n47::Tk47SpeedButton *btnGroup, *btnVendor, *btnOk, *btnCancel;

private:
    const ScreenTexts &texts() const { return ScreenTexts::of(QStringLiteral("SelectItemFind")); }
    void groupChanged();
    void vendorChanged();
    void pickGroup();
    void pickVendor();
    void okClick();
    bool refuse(int message, QWidget *box);
    // A copy, because okClick reads the options long after the constructor, whose default argument
    // is a temporary.
    ItemFindOptions m_options;
};

n47::Tk47CheckBox *findCheck(QWidget *parent, const char *name, const QString &arabic,
                             const QString &english)
{
    auto *c = new n47::Tk47CheckBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setCaptionA(arabic);
    c->setCaptionE(english);
    c->setMinimumSize(130, 22);
    return c;
}

n47::Tk47Edit *findEdit(QWidget *parent, const char *name, int width)
{
    auto *e = new n47::Tk47Edit(parent);
    e->setObjectName(QLatin1String(name));
    e->setFixedSizeStep(0);
    e->setMinimumWidth(width);
    return e;
}

TSelectItemFind::TSelectItemFind(QWidget *parent, const ItemFindOptions &options)
    : QDialog(parent), m_options(options)
{
    setObjectName(QStringLiteral("SelectItemFind"));
    setModal(true);
    cbCode = findCheck(this, "cbCode", QStringLiteral("كود الصنف"), QStringLiteral("Item code"));
    cbName = findCheck(this, "cbName", QStringLiteral("اسم الصنف"), QStringLiteral("Item name"));
    cbGroup = findCheck(this, "cbGroup", QStringLiteral("رقم المجموعة"),
                        QStringLiteral("Specific group"));
    cbVendor = findCheck(this, "cbVendor", QStringLiteral("رقم المورد"),
                         QStringLiteral("Specific vendor"));
    xCode = findEdit(this, "xCode", 160);
    xName = findEdit(this, "xName", 160);
    xGroup = findEdit(this, "xGroup", 60);
    xVendor = findEdit(this, "xVendor", 60);
    xGroupName = findEdit(this, "xGroupName", 160);
    xVendorName = findEdit(this, "xVendorName", 160);
    // The two name boxes are filled by the lookups and by nothing else. okClick relies on that: a
    // filled name is its proof that the typed number exists, so the user must not be able to write
    // there.
    for (n47::Tk47Edit *e : {xGroupName, xVendorName}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    // Pairs each check box with the box it governs. The lambda below captures its pointer and list
    // by value, since this array is gone when the constructor returns while the connection lives
    // on.
    const std::pair<n47::Tk47CheckBox *, QList<QWidget *>> links[] = {
        {cbCode, {xCode}}, {cbName, {xName}}, {cbGroup, {xGroup}}, {cbVendor, {xVendor}}};
    for (const auto &[box, controls] : links) {
        box->setControl(controls.first());
        connect(box, &n47::Tk47CheckBox::changed, this,
                [box, controls] { controls.first()->setEnabled(box->Checked()); });
    }
    btnGroup =
        dialogs::DialogButton(this, "btnGroup", QStringLiteral("..."), QStringLiteral("..."));
    btnVendor =
        dialogs::DialogButton(this, "btnVendor", QStringLiteral("..."), QStringLiteral("..."));
    for (auto *b : {btnGroup, btnVendor})
        b->setMinimumSize(28, 24);
    btnOk = dialogs::DialogButton(this, "btnOk", QStringLiteral("موافق"), QStringLiteral("OK"));
    btnOk->setHotKey(QKeySequence(Qt::Key_F12));
    btnCancel = dialogs::DialogButton(this, "btnCancel", QStringLiteral("إهمال"),
                                      QStringLiteral("Cancel"), QKeySequence(Qt::Key_Escape));
    connect(btnOk, &QAbstractButton::clicked, this, [this] { okClick(); });
    connect(btnCancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(btnGroup, &QAbstractButton::clicked, this, [this] { pickGroup(); });
    connect(btnVendor, &QAbstractButton::clicked, this, [this] { pickVendor(); });
    // textChanged fires for typing and for setText alike, so a number written by pickGroup or
    // pickVendor gets its name by the same path as a typed one.
    connect(xGroup, &QLineEdit::textChanged, this, [this] { groupChanged(); });
    connect(xVendor, &QLineEdit::textChanged, this, [this] { vendorChanged(); });

    auto *grid = new QGridLayout;
    grid->addWidget(cbCode, 0, 0);
    grid->addWidget(xCode, 0, 1, 1, 3);
    grid->addWidget(cbName, 1, 0);
    grid->addWidget(xName, 1, 1, 1, 3);
    grid->addWidget(cbGroup, 2, 0);
    grid->addWidget(xGroup, 2, 1);
    grid->addWidget(btnGroup, 2, 2);
    grid->addWidget(xGroupName, 2, 3);
    grid->addWidget(cbVendor, 3, 0);
    grid->addWidget(xVendor, 3, 1);
    grid->addWidget(btnVendor, 3, 2);
    grid->addWidget(xVendorName, 3, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // Hidden controls cannot be filled in, and okClick tests the same option before it looks at
    // them, so neither their checks nor their criteria take part.
    if (!options.groupAndVendor) {
        for (QWidget *w :
             std::initializer_list<QWidget *>{cbGroup, xGroup, btnGroup, xGroupName, cbVendor,
                                              xVendor, btnVendor, xVendorName}) {
            w->setEnabled(false);
            w->hide();
        }
    }

    Fx = new n47::Tk47Form(this);
    Fx->SetOptions(n47::FoAutoCenter | n47::FoSavePosition);
    texts().loadInto(*Fx);
    theme::RestyleOnOpen(Fx, false);

    // Space without a modifier in a number box opens its picker.
    ui::addFormKeyHandler(this, [this](QKeyEvent *e) {
        if (e->key() != Qt::Key_Space || e->modifiers() != Qt::NoModifier)
            return false;
        // The focus decides which picker opens; in the other boxes a space stays an ordinary
        // character, which names need.
        if (xGroup->hasFocus()) {
            pickGroup();
            return true;
        }
        if (xVendor->hasFocus()) {
            pickVendor();
            return true;
        }
        return false;
    });
}

// A name looked up for a typed number; a number that is not one, nothing found ("0") or an
// error leaves the box empty.
QString nameOf(const QString &table, const QString &field, const QString &criteria)
{
    // This runs on each text change, from inside a Qt slot, where an exception must not escape. A
    // failed lookup therefore looks like an unknown number.
    try {
        const QString name = dataaccess::RemoteDLookup(table, field, criteria);
        return name == QLatin1String("0") ? QString() : name;
    } catch (const std::exception &) {
        return QString();
    }
}

// A whole number typed into a number box, or nothing.
std::optional<int> typedNumber(const QString &text)
{
    // toInt refuses an empty text, trailing letters and values beyond int: " 12 " gives 12, while
    // "12a" and "3000000000" give nothing.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// The old name is cleared before anything else, so a number that is no longer valid cannot keep
// the name of the previous one. A text with a comma or a dash is not looked up at all; without
// that test "-5" would pass typedNumber as a number.
void TSelectItemFind::groupChanged()
{
    xGroupName->clear();
    const QString text = xGroup->text();
    if (text.contains(u',') || text.contains(u'-'))
        return;
    if (const auto group = typedNumber(text))
        xGroupName->setText(nameOf(QStringLiteral("IGroups"), QStringLiteral("Group_name"),
                                   texts().sql(QStringLiteral("GroupOf"), {{"group", *group}})));
}

// As for the group, the name is emptied first and comes back only when the lookup finds the
// vendor, which is what okClick later asks for.
void TSelectItemFind::vendorChanged()
{
    xVendorName->clear();
    if (const auto vendor = typedNumber(xVendor->text()))
        xVendorName->setText(
            nameOf(QStringLiteral("Vendors"), QStringLiteral("Vendor_name"),
                   texts().sql(QStringLiteral("VendorOf"), {{"vendor", *vendor}})));
}

// A 0 from the picker leaves the typed group alone. Writing the number is enough, as the change of
// text looks up the name.
void TSelectItemFind::pickGroup()
{
    const int group = PickItemGroup(RefuseMain);
    if (group != 0)
        xGroup->setText(QString::number(group));
}

// Here -1 is the answer that leaves the box alone, not 0 as with groups, so a vendor numbered 0 is
// still written.
void TSelectItemFind::pickVendor()
{
    const int vendor = PickVendor(false);
    if (vendor != -1)
        xVendor->setText(QString::number(vendor));
}

// Shows the message, then puts the focus into the box at fault. The false result is dropped by
// okClick, which simply returns before accept, so the dialog stays open with its entries kept.
bool TSelectItemFind::refuse(int message, QWidget *box)
{
    n47::PromptError(Fx->GetBiMsg(message), box);
    box->setFocus(Qt::OtherFocusReason);
    return false;
}

// Checks everything first and builds the criteria afterwards, so a refused entry never leaves a
// half-built condition in Criteria. A box that is not ticked is neither checked nor used, whatever
// its edit holds. With no box ticked the criteria stay empty and the dialog is still accepted.
void TSelectItemFind::okClick()
{
    if (cbCode->Checked() && xCode->IsEmpty())
        return void(refuse(36, xCode));
    if (cbName->Checked() && xName->IsEmpty())
        return void(refuse(89, xName));
    const bool groupAndVendor = m_options.groupAndVendor;
    const auto group = typedNumber(xGroup->text());
    // The name must be filled as well as the number: a group typed as 999 that the lookup did not
    // find has an empty name and is refused here. The later dereference of group depends on this
    // check.
    if (groupAndVendor && cbGroup->Checked() && (!group || xGroupName->IsEmpty()))
        return void(refuse(20, xGroup));
    const auto vendor = typedNumber(xVendor->text());
    if (groupAndVendor && cbVendor->Checked() && (!vendor || xVendorName->IsEmpty()))
        return void(refuse(21, xVendor));

    QString c;
    // The code goes in as typed, without added wildcards, under the SQL text the caller named in
    // codeSql. The name below is wrapped in % on both sides instead, so "milk" finds it anywhere
    // in the name.
    if (cbCode->Checked())
        shared::AddCriteria(
            texts().sql(m_options.codeSql,
                        {{"pattern", db::Dialect::likePattern(xCode->text().trimmed(), u"*%")}}),
            c);
    if (cbName->Checked()) {
        // The pattern is matched against one name column only, the Arabic or the other one,
        // following the direction of the dialog.
        const QString pattern = db::Dialect::likePattern(u'%' + xName->text().trimmed() + u'%',
                                                         db::Dialect::likeWildcards);
        shared::AddCriteria(texts().sql(n47::IsRightToLeft(this) ? QStringLiteral("NameA")
                                                                 : QStringLiteral("NameE"),
                                        {{"pattern", pattern}}),
                            c);
    }
    if (groupAndVendor && cbGroup->Checked())
        shared::AddCriteria(shared::GroupCriteria(qint16(*group)), c);
    if (groupAndVendor && cbVendor->Checked())
        shared::AddCriteria(texts().sql(QStringLiteral("Vendor"), {{"vendor", *vendor}}), c);
    // Set only now, just before accept, so callers must look at it only after exec has answered
    // Accepted.
    Criteria = c;
    accept();
}

// ---------------------------------------------------------------------------------------------
// The item picker.

class TFormSelectItem : public GridPicker
{
public:
    // criterion: the criterion form, its list under that condition and without a search line.
    TFormSelectItem(ItemPickFlags flags, const QString &criterion, bool criterionForm)
        : GridPicker(kItemWindow, kItemWindow), m_flags(flags), m_criterion(criterion),
          m_criterionForm(criterionForm)
    {
        SetCaptions(itemTexts().captionA(), itemTexts().captionE());
        AddColumn(QStringLiteral("Item_id"), QString(), QStringLiteral("رقم الصنف"),
                  QStringLiteral("Item No"));
        AddColumn(QStringLiteral("Name_a"), QStringLiteral("Name_e"), QStringLiteral("اسم الصنف"),
                  QStringLiteral("Item Name"), 240);
        if (criterionForm)
            SetToolbar(false, true);
    }

    // Empty until Answer has run, and also after an answer given on an empty list.
    QString Answer_;

protected:
    bool Load() override
    {
        // The criterion form gets its whole list at once and no search line; the other form starts
        // with the list the flags allow and then follows the search text.
        if (m_criterionForm) {
            LoadList(m_criterion, QString());
        } else {
            UseSearchLine([this](const QString &text) { SearchChanged(text); });
            LoadList(QString(), QString());
        }
        return true;
    }

    bool Answer() override
    {
        // SearchChanged closes the list when the search text is emptied, so the list must be known
        // to be active before its rows are asked for. With no row the picker still ends, and its
        // empty answer reads like a cancel.
        Answer_ = List().isActive() && !List().isEmpty()
                      ? List().fieldByName(fld::Item_id)->asString()
                      : QString();
        return true;
    }

    void Find() override
    {
        TSelectItemFind find(this);
        if (find.exec() != QDialog::Accepted)
            return;
        // The dialog knows nothing of the flags. Without adding them here, a search could offer
        // items the caller does not accept, such as assembled ones under pNoAsm.
        QString c = find.Criteria;
        shared::AddCriteria(ItemFlagsCriteria(m_flags), c);
        LoadList(c, QString());
    }

    // Sorting queries the list again with an Order by instead of reordering the loaded rows. The
    // criterion form must hand over its criterion again, because LoadList replaces an empty
    // condition by the flags' filter alone.
    void Sort(bool byName) override
    {
        LoadList(m_criterionForm ? m_criterion : QString(),
                 byName ? nameColumn(n47::IsRightToLeft(this)) : QStringLiteral("Item_id"));
    }

    // Column widths are fixed pixel numbers, so they are shared out again whenever the window
    // changes size.
    void resizeEvent(QResizeEvent *e) override
    {
        GridPicker::resizeEvent(e);
        FitColumns();
    }

private:
    // Finds names that begin with the text; LoadList adds the codes that contain it. Typing "12"
    // thus lists an item named "12 volt lamp" as well as one with code A-1207. An empty text
    // closes the list rather than loading every item.
    void SearchChanged(const QString &text)
    {
        if (text.isEmpty()) {
            List().close();
            return;
        }
        QString c = ItemFlagsCriteria(m_flags);
        const QString pattern = db::Dialect::likePattern(text + u'*', db::Dialect::likeWildcards);
        shared::AddCriteria(itemTexts().sql(n47::IsRightToLeft() ? QStringLiteral("NameA")
                                                                 : QStringLiteral("NameE"),
                                            {{"pattern", pattern}}),
                            c);
        LoadList(c, QString());
    }

    // Loads the list under criteria c (the flags' base filter when empty) in order o. A search
    // text adds the items whose code contains it, within the base filter.
    void LoadList(QString c, const QString &o)
    {
        const QString base = ItemFlagsCriteria(m_flags);
        if (c.isEmpty())
            c = base;
        // The criterion form sets up no search line, so xSearch is touched only in the other form.
        const QString text = m_criterionForm ? QString() : xSearch->text().trimmed();
        if (!text.isEmpty()) {
            // The code condition starts from the flags' filter again, because it is joined by Or
            // and the filter inside c does not reach it. With pCanSell and the text "12" the
            // result is (can sell and name fits) Or (can sell and code contains 12).
            QString code = base;
            const QString pattern = db::Dialect::likePattern(u'*' + text + u'*', u"*%");
            shared::AddCriteria(itemTexts().sql(QStringLiteral("Code"), {{"pattern", pattern}}),
                                code);
            // Without any condition in c the code condition stands alone, since empty brackets
            // would be invalid SQL. Otherwise both sides are bracketed to keep And and Or apart.
            c = c.isEmpty() ? code
                            : QStringLiteral("(") + c + QStringLiteral(") Or (") + code
                                  + QStringLiteral(")");
        }
        // The stored text has to be a bare select: Where and Order by are appended here, so it
        // must contain neither of them at its end.
        QString sql = itemTexts().msg1(1);
        if (!c.isEmpty())
            sql += QStringLiteral(" Where ") + c;
        if (!o.isEmpty())
            sql += QStringLiteral(" Order by ") + o;
        QString error;
        if (!dataaccess::OpenQueryGetError(List(), QStringLiteral("TFormSelectItem"), sql,
                                           error)) {
            // Only the search form reports a failed query; the criterion form stays silent about
            // it.
            if (!m_criterionForm)
                ShowLoadError(error);
            return;
        }
        List().first();
        FitColumns();
    }

    // Every column gets the grid's width shared out, less 5.
    void FitColumns()
    {
        const int count = Grid->Columns().Count();
        if (count == 0)
            return;
        // The viewport's width is used because it leaves out a vertical scroll bar, which is also
        // why the columns are fitted again after each load. Two columns in 401 pixels give 200.5,
        // rounded to 201, less 5: 196 each. Very narrow grids stop at 20, so no width turns zero
        // or negative.
        const int width = int(std::lround(double(Grid->viewport()->width()) / count)) - 5;
        for (int i = 0; i < count; ++i)
            Grid->Columns()[i]->SetWidth(std::max(width, 20));
        Grid->viewport()->update();
    }

    ItemPickFlags m_flags;
    QString m_criterion;
    bool m_criterionForm;
};

// The answer is copied out of the picker before the picker is destroyed, and is taken only when
// Run succeeded.
QString runItemPicker(ItemPickFlags flags, const QString &criterion, bool criterionForm)
{
    TFormSelectItem picker(flags, criterion, criterionForm);
    return picker.Run() ? picker.Answer_ : QString();
}

// ---------------------------------------------------------------------------------------------
// The two unit pickers.

const ScreenTexts &unitTexts(bool ofItem)
{
    return ofItem ? ScreenTexts::of(QStringLiteral("FormSelectItemUnit"))
                  : ScreenTexts::of(QStringLiteral("FormSelectUnits"));
}

class UnitPicker : public GridPicker
{
public:
    // ofItem: the units of one item (with the unit-number column "#"), else the units list.
    UnitPicker(const QString &window, const QString &itemId, bool ofItem)
        : GridPicker(window, window), m_itemId(itemId), m_ofItem(ofItem)
    {
        const ScreenTexts &t = unitTexts(ofItem);
        SetCaptions(t.captionA(), t.captionE());
        SetToolbar(false, true);
        // The two lists name their number differently. Answer reads this field and Sort orders by
        // it, so it must be a column of the list that was loaded.
        m_keyField = ofItem ? QStringLiteral("Unit_id") : QStringLiteral("item_id");
        if (ofItem) {
            AddColumn(QStringLiteral("Unit_id"), QString(), QStringLiteral("#"),
                      QStringLiteral("#"), 50);
            // Both names at once, each column titled in the interface's language.
            AddColumn(QStringLiteral("Name_a"), QString(), QStringLiteral("الاسم"),
                      QStringLiteral("Arabic name"), 150);
            AddColumn(QStringLiteral("Name_e"), QString(), QStringLiteral("الاسم الإنجليزي"),
                      QStringLiteral("Name"), 150);
        } else {
            AddColumn(QStringLiteral("item_id"), QString(), QStringLiteral("#"),
                      QStringLiteral("#"), 50);
            AddColumn(QStringLiteral("Name_a"), QStringLiteral("Name_e"), QStringLiteral("الاسم"),
                      QStringLiteral("Name"), 220);
            // The units list answers from OK and the keys only.
            DoubleClickAnswers = false;
        }
    }

    // Stays 0 unless a row was answered, and 0 is what callers take as no unit.
    qint16 Answer_ = 0;

protected:
    bool Load() override
    {
        // A failed query has already shown its error in LoadList, so only the empty list needs a
        // message here. Both end in false.
        if (!LoadList(QString()))
            return false;
        if (List().isEmpty()) {
            n47::PromptError(Msg(85));
            return false;
        }
        return true;
    }

    bool Answer() override
    {
        // Unlike the item picker, an empty list refuses the answer, since there is no field value
        // to read a unit from.
        if (List().isEmpty())
            return false;
        Answer_ = qint16(List().fieldByName(m_keyField)->asInteger());
        return true;
    }

    void Sort(bool byName) override
    {
        LoadList(byName ? nameColumn(n47::IsRightToLeft(this)) : m_keyField);
    }

private:
    bool LoadList(const QString &order)
    {
        const ScreenTexts &t = unitTexts(m_ofItem);
        QString sql;
        // The text for one item already carries its condition, so only an order may follow it. The
        // general list is a bare select, and an item number narrows it; an empty one leaves all
        // units in.
        if (m_ofItem) {
            sql = t.sql(QStringLiteral("List"), {{"item", m_itemId}});
        } else {
            sql = t.msg1(1);
            if (!m_itemId.isEmpty())
                sql += QStringLiteral(" Where ")
                       + t.sql(QStringLiteral("OfItem"), {{"item", m_itemId}});
        }
        if (!order.isEmpty())
            sql += QStringLiteral(" Order by ") + order;
        QString error;
        const QString provider =
            m_ofItem ? QStringLiteral("Select_Item_Unit") : QStringLiteral("TFormSelectUnits");
        if (!dataaccess::OpenQueryGetError(List(), provider, sql, error)) {
            ShowLoadError(error);
            return false;
        }
        List().first();
        return true;
    }

    QString m_itemId;
    bool m_ofItem;
    QString m_keyField;
};

qint16 runUnitPicker(const QString &window, const QString &itemId, bool ofItem)
{
    // The result has two levels: no outer value means no script, and the real picker runs. An
    // outer value without an inner one ends as a cancel does, with 0. The unit is read under the
    // key field of the list in question.
    if (const auto scripted = ScriptedPick(window, {itemId}))
        return *scripted ? qint16(
                   scripted->value()
                       .value(ofItem ? QStringLiteral("Unit_id") : QStringLiteral("item_id"))
                       .toInt())
                         : qint16(0);
    if (Picker::AlreadyOpen(window))
        return 0;
    UnitPicker picker(window, itemId, ofItem);
    return picker.Run() ? picker.Answer_ : qint16(0);
}

// ---------------------------------------------------------------------------------------------
// The stock-row picker.

const ScreenTexts &stockTexts()
{
    return ScreenTexts::of(QStringLiteral("FormSelectItemStock"));
}

// The prices of one stock row: the batch prices of the unit, or without a unit those of the
// batch's first purchase line.
void rowPrices(const QString &itemId, qint16 unitId, StockRow &row)
{
    // With a unit, one service call fills both cost and price of the row. Without one, each value
    // takes its own lookup under the same condition, so a list of 10 rows costs 20 lookups.
    if (unitId != 0) {
        access::StockClient().GetItemPrices(itemId, unitId, row.batchId, row.expDate, row.cost,
                                            row.price);
        return;
    }
    const QString line =
        stockTexts().sql(QStringLiteral("FirstPurchaseLine"),
                         {{"item", itemId}, {"batch", row.batchId}, {"expDate", row.expDate}});
    // A lookup that finds nothing answers "0", as nameOf notes, so a batch without a purchase line
    // ends with zero prices.
    row.cost = Currency::fromString(
        dataaccess::RemoteDLookup(QStringLiteral("Trans_b"), QStringLiteral("Cost"), line));
    row.price = Currency::fromString(
        dataaccess::RemoteDLookup(QStringLiteral("Trans_b"), QStringLiteral("Price"), line));
}

class TFormSelectItemStock : public GridPicker
{
public:
    TFormSelectItemStock(qint16 storeId, const QString &itemId, qint16 unitId, bool showZeroQty)
        : GridPicker(kStockWindow, kStockWindow), m_storeId(storeId), m_itemId(itemId),
          m_unitId(unitId), m_showZeroQty(showZeroQty)
    {
        SetCaptions(stockTexts().captionA(), stockTexts().captionE());
        SetToolbar(false, false);
        setMinimumWidth(520);
        // No query opens this list: LoadRows fills it row by row. Its fields must therefore exist
        // before createDataSet is called, and they must match the names LoadRows writes.
        data::DataSet &ds = List();
        ds.addField(data::FieldType::Int32, QStringLiteral("Batch_id"));
        // The grid shows the expiry as a date, none blank.
        ds.addField(data::FieldType::Int32, QStringLiteral("Exp_date"));
        ds.addField(data::FieldType::String, QStringLiteral("Item_id"), 254);
        ds.addField(data::FieldType::Currency, QStringLiteral("Stock"));
        ds.addField(data::FieldType::Currency, QStringLiteral("Cost"));
        ds.addField(data::FieldType::Currency, QStringLiteral("Price"));
        AddColumn(QStringLiteral("Batch_id"), QString(), QStringLiteral("رقم الشحنة"),
                  QStringLiteral("Batch id"), 80);
        AddColumn(QStringLiteral("Exp_date"), QString(), QStringLiteral("ت الصلاحية"),
                  QStringLiteral("Exp date"), 90);
        AddColumn(QStringLiteral("Stock"), QString(), QStringLiteral("الرصيد"),
                  QStringLiteral("Stock"), 90);
        AddColumn(QStringLiteral("Cost"), QString(), QStringLiteral("سعر الشراء"),
                  QStringLiteral("Cost"), 90);
        AddColumn(QStringLiteral("Price"), QString(), QStringLiteral("سعر البيع"),
                  QStringLiteral("Price"), 90);
    }

    // Loads the rows, giving its messages ("No Records", a failure) when showErrors.
    void LoadRows(bool showErrors)
    {
        QString error;
        std::vector<StockRow> rows;
        const bool loaded =
            LoadStockRows(m_storeId, m_itemId, m_unitId, m_showZeroQty, rows, &error);
        data::DataSet &ds = List();
        // Closing and creating the data set again leaves it empty, so loading twice does not
        // double the rows.
        ds.close();
        ds.createDataSet();
        ds.disableControls();
        for (const StockRow &r : rows) {
            ds.append();
            ds.fieldByName(fld::Batch_id)->setAsInteger(r.batchId);
            ds.fieldByName(fld::Exp_date)->setAsInteger(r.expDate);
            ds.fieldByName(fld::Item_id)->setAsString(m_itemId);
            ds.fieldByName(u"Stock")->setAsCurrency(r.stock);
            ds.fieldByName(fld::Cost)->setAsCurrency(r.cost);
            ds.fieldByName(fld::Price)->setAsCurrency(r.price);
            ds.post();
        }
        ds.mergeChangeLog();
        ds.enableControls();
        ds.first();
        if (!showErrors)
            return;
        // The failure is tested first because it leaves rows empty too, and would otherwise be
        // reported as an item without records.
        if (!loaded)
            ShowLoadError(error);
        else if (rows.empty())
            n47::PromptError(Msg(1));
    }

    // The current row's values; all 0 on an empty list.
    StockRow Current() const
    {
        StockRow r;
        if (List().isEmpty())
            return r;
        r.batchId = List().fieldByName(fld::Batch_id)->asInteger();
        r.expDate = List().fieldByName(fld::Exp_date)->asInteger();
        r.stock = List().fieldByName(u"Stock")->asCurrency();
        r.cost = List().fieldByName(fld::Cost)->asCurrency();
        r.price = List().fieldByName(fld::Price)->asCurrency();
        return r;
    }

protected:
    // The rows are in place before Run, put there by LoadRows, so nothing is read here. Likewise
    // Answer stores nothing: the caller reads Current while the picker still exists.
    bool Load() override { return true; }
    bool Answer() override { return true; }

private:
    qint16 m_storeId;
    QString m_itemId;
    qint16 m_unitId;
    bool m_showZeroQty;
};

} // namespace

// Turns the flags into one SQL condition. pNoAsm and pAsmOnly exclude each other, and when both
// are set pNoAsm wins; the buy and sell flags add to either. Flags of 0 give an empty string,
// which LoadList takes as no restriction.
QString ItemFlagsCriteria(ItemPickFlags flags)
{
    const ScreenTexts &t = itemTexts();
    QString c;
    if (flags & pNoAsm)
        shared::AddCriteria(t.sql(QStringLiteral("NoAsm")), c);
    else if (flags & pAsmOnly)
        shared::AddCriteria(t.sql(QStringLiteral("AsmOnly")), c);
    if (flags & pCanBuy)
        shared::AddCriteria(t.sql(QStringLiteral("CanBuy")), c);
    if (flags & pCanSell)
        shared::AddCriteria(t.sql(QStringLiteral("CanSell")), c);
    return c;
}

QString PickItem(ItemPickFlags flags)
{
    if (const auto scripted = ScriptedPick(kItemWindow, {flags}))
        return *scripted ? scripted->value().value(QStringLiteral("Item_id")).toString()
                         : QString();
    if (Picker::AlreadyOpen(kItemWindow))
        return QString();
    return runItemPicker(flags, QString(), false);
}

// Runs the picker in its criterion form with flags of 0, so the given condition alone decides what
// is listed. Exceptions from the picker end as an empty answer here, while the overload with flags
// lets them through.
QString PickItem(const QString &criteria)
{
    if (const auto scripted = ScriptedPick(kItemWindow, {criteria}))
        return *scripted ? scripted->value().value(QStringLiteral("Item_id")).toString()
                         : QString();
    try {
        if (Picker::AlreadyOpen(kItemWindow))
            return QString();
        return runItemPicker(0, criteria, true);
    } catch (const std::exception &) {
        return QString();
    }
}

qint16 PickItemUnit(const QString &itemId)
{
    return runUnitPicker(kItemUnitWindow, itemId, true);
}

// A null field is treated as an item with an empty number, not as an error.
qint16 PickItemUnit(const data::Field *itemField)
{
    return PickItemUnit(itemField ? itemField->asString() : QString());
}

// Offers the general units list. An empty item number means all units, otherwise the list is
// narrowed to that item.
qint16 PickUnit(const QString &itemId)
{
    return runUnitPicker(kUnitsWindow, itemId, false);
}

// Reads the item's rows in the store and then prices each of them. On failure rows is left empty
// and false is returned, with the reason in error when the caller passed one; a true result with
// no rows means that the query found none.
bool LoadStockRows(qint16 storeId, const QString &itemId, qint16 unitId, bool showZeroQty,
                   std::vector<StockRow> &rows, QString *error)
{
    rows.clear();
    try {
        const QString sql =
            stockTexts().sql(showZeroQty ? QStringLiteral("RowsWithZero") : QStringLiteral("Rows"),
                             {{"store", int(storeId)}, {"item", itemId}});
        // A data set of its own keeps this function free of any window, so it can also serve
        // callers that show no list.
        data::DataSet ds;
        QString failure;
        if (!dataaccess::OpenQueryGetError(ds, QStringLiteral("TFormSelectItemStock"), sql,
                                           failure)) {
            if (error)
                *error = failure;
            return false;
        }
        for (ds.first(); !ds.eof(); ds.next()) {
            StockRow r;
            r.batchId = ds.fieldByName(fld::Batch_id)->asInteger();
            r.expDate = ds.fieldByName(fld::Exp_date)->asInteger();
            r.stock = ds.fieldByName(u"Stock")->asCurrency();
            rows.push_back(r);
        }
        // Prices are fetched after the query has been read to its end. If one of these calls
        // throws, the whole load fails and the rows are cleared, so callers do not get a list in
        // which some rows lack their prices.
        for (StockRow &r : rows)
            rowPrices(itemId, unitId, r);
        return true;
    } catch (const std::exception &e) {
        rows.clear();
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
}

// Writes batch, expiry and price only when a row was taken; after a cancel the caller's values are
// untouched. The returned stock alone cannot tell the two apart, because with showZeroQty a picked
// row may have a stock of 0 as well.
Currency PickItemStock(qint16 storeId, const QString &itemId, int &batchId, int &expDate,
                       Currency &price, qint16 unitId, bool showZeroQty)
{
    const auto take = [&](const StockRow &r) {
        batchId = r.batchId;
        expDate = r.expDate;
        price = r.price;
        return r.stock;
    };
    if (const auto scripted =
            ScriptedPick(kStockWindow, {int(storeId), itemId, int(unitId), showZeroQty})) {
        if (!*scripted)
            return Currency();
        // The script gives the row as a map. A missing key turns into 0, and such a 0 overwrites
        // the caller's value just like a picked one.
        const QVariantMap &row = scripted->value();
        StockRow r;
        r.batchId = row.value(QStringLiteral("Batch_id")).toInt();
        r.expDate = row.value(QStringLiteral("Exp_date")).toInt();
        r.price = currencyFromVariant(row.value(QStringLiteral("Price")));
        r.stock = currencyFromVariant(row.value(QStringLiteral("Stock")));
        return take(r);
    }
    if (Picker::AlreadyOpen(kStockWindow))
        return Currency();
    TFormSelectItemStock picker(storeId, itemId, unitId, showZeroQty);
    // Loading before Run makes it possible to count the rows first: a single row is taken at once,
    // without asking the user.
    picker.LoadRows(true);
    if (picker.List().recordCount() == 1)
        return take(picker.Current());
    if (!picker.Run())
        return Currency();
    return take(picker.Current());
}

// Works on copies of the field values and compares them afterwards. If the line had batch 5 and
// the picked row is batch 5 with another expiry, only the expiry field is written. A null field
// counts as 0 and is not written; the price is passed through directly.
Currency PickItemStock(qint16 storeId, const QString &itemId, data::Field *batchField,
                       data::Field *expDateField, Currency &price, qint16 unitId, bool showZeroQty)
{
    int batchId = batchField ? batchField->asInteger() : 0;
    int expDate = expDateField ? expDateField->asInteger() : 0;
    const int oldBatch = batchId, oldExp = expDate;
    const Currency stock =
        PickItemStock(storeId, itemId, batchId, expDate, price, unitId, showZeroQty);
    // Untouched fields stay as they are (a cancel must not put the line into edit).
    if (batchField && batchId != oldBatch)
        batchField->setAsInteger(batchId);
    if (expDateField && expDate != oldExp)
        expDateField->setAsInteger(expDate);
    return stock;
}

// Finds the row for an expiry typed as year and month, for example 202506, among rows dated like
// 20250614. Batch, expiry and price change together when a row is taken. Without a match the batch
// and price stay, the answer is 0 and the month still becomes a full date.
Currency WalkExpiryMonth(const std::vector<StockRow> &rows, int &batchId, int &expDate,
                         Currency &price)
{
    // Kept as text before anything is taken, since take overwrites expDate. The first six digits
    // of a row's date are compared with it, so 20250614 belongs to 202506.
    const QString month = QString::number(expDate);
    const auto inMonth = [&](const StockRow &r) {
        return QString::number(r.expDate).left(6) == month;
    };
    const auto take = [&](const StockRow &r) {
        batchId = r.batchId;
        expDate = r.expDate;
        price = r.price;
        return r.stock;
    };
    Currency answer;
    // A single row is not taken blindly: its date must lie in the month asked for.
    if (rows.size() == 1) {
        if (inMonth(rows.front()))
            answer = take(rows.front());
    } else if (rows.size() > 1 && expDate <= 0) {
        // Without a month, the text compared is "0", which a row with expiry 0 matches. This picks
        // the first row that has no expiry date, in the order of the list.
        for (const StockRow &r : rows) {
            if (inMonth(r)) {
                answer = take(r);
                break;
            }
        }
    } else if (rows.size() > 1) {
        // Computed once before the loop, because take changes expDate on the first hit. For 202506
        // it is 20250600, and adding the day gives 20250601 to 20250631; days the month does not
        // have simply match no row.
        const int firstDay = expDate * 100;
        for (int day = 1; day <= 31; ++day) {
            const auto found = std::find_if(rows.begin(), rows.end(), [&](const StockRow &r) {
                return r.expDate == firstDay + day;
            });
            if (found == rows.end())
                continue;
            // Each dated row found is taken, and the walk goes on while its stock is zero. With 0
            // on the 5th and 7 on the 20th, the 20th replaces the 5th. If all are zero, the last
            // day found remains.
            answer = take(*found);
            if (!found->stock.isZero())
                break;
        }
    }
    // A month that found no row becomes a date: its 28th day.
    if (QString::number(expDate).size() == 6)
        expDate = expDate * 100 + 28;
    return answer;
}

// Opens no window, but gives up with unchanged arguments while the stock window is open. Rows
// without stock are loaded on purpose, since the walk falls back on them. Unit 0 makes the prices
// those of the batch's first purchase line. After a failed load the rows are empty, and the month
// ends as its 28th day.
Currency FindStockByExpiryMonth(qint16 storeId, const QString &itemId, int &batchId, int &expDate,
                                Currency &price)
{
    if (Picker::AlreadyOpen(kStockWindow))
        return Currency();
    std::vector<StockRow> rows;
    LoadStockRows(storeId, itemId, 0, true, rows);
    return WalkExpiryMonth(rows, batchId, expDate, price);
}

// Keeps two outcomes apart: no value means the dialog was cancelled, while an empty string means
// OK with no box ticked, that is, no restriction.
std::optional<QString> FindItemCriteria(QWidget *parent, const ItemFindOptions &options)
{
    TSelectItemFind find(parent, options);
    if (find.exec() != QDialog::Accepted)
        return std::nullopt;
    return find.Criteria;
}

// Answers the item a barcode belongs to, or an empty string. Without usePicker it is a single
// lookup that never asks the user, and a failure there reaches the caller as an exception.
QString ItemFromBarcode(const QString &barcode, bool usePicker)
{
    const ScreenTexts &t = ScreenTexts::of(QStringLiteral("ItemFromBarcode"));
    if (!usePicker) {
        const QString item =
            dataaccess::RemoteDLookup(QStringLiteral("Items_Barcode"), QStringLiteral("Item_ID"),
                                      t.sql(QStringLiteral("Lookup"), {{"barcode", barcode}}));
        return item == QLatin1String("0") ? QString() : item;
    }
    try {
        // Most texts typed are item numbers that are no barcode: one count answers them.
        const QString criteria = t.sql(QStringLiteral("Lookup"), {{"barcode", barcode}});
        const qint32 items = dataaccess::RemoteDCount(QStringLiteral("Items_Barcode"), criteria);
        // Only a barcode shared by several items needs the user. With exactly one, the same
        // condition that was counted fetches the item; with none, the function falls through to
        // the empty answer after a single request.
        if (items > 1)
            return PickItem(t.sql(QStringLiteral("PickerCriteria"), {{"barcode", barcode}}));
        if (items == 1)
            return dataaccess::RemoteDLookup(QStringLiteral("Items_Barcode"),
                                             QStringLiteral("Item_ID"), criteria);
    } catch (const std::exception &) {
        // A failure on this path answers no item.
    }
    return QString();
}

} // namespace norvane::stock
