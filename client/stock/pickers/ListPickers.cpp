/*
 * Runs the modal windows in which a user picks a vendor, store, country, customer, bank, item
 * group, area or linked account, and answers the chosen key. The Pick functions hand a constant
 * description row to runFlatPicker or runTreePicker, which take a scripted answer first and
 * otherwise run a window; PickAccount does likewise with its own window class. A window fills
 * itself in Load and copies the chosen key to Answer_ in Answer, which the runner reads once Run
 * has returned true. Cancel answers -1 for vendors and customers and 0 for the others. The
 * new-customer callback is state shared by the "New" button and EditCustomer, and has to be
 * registered before either can do more than show a message.
 */
#include "ListPickers.h"

#include "client/frames/criteria/CriteriaPickers.h"
#include "client/frames/picker/Picker.h"
#include "client/stock/pickers/ItemPickers.h"

#include "client/foundation/access/Hooks.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/dialogs/TreeFillers.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/SharedTypes.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Prompt.h"
#include "library/components/dataaware/DbLists.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/generations/controls/outline/TxOutline.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/db/Dialect.h"

#include <QHeaderView>

namespace norvane::stock {

using frames::picker::GridPicker;
using frames::picker::Picker;
using frames::picker::ScriptedPick;

namespace {

using clientui::ScreenTexts;

// The text table of one of this file's windows.
const ScreenTexts &textsOf(const QString &window)
{
    for (const ScreenTexts *t : {&ScreenTexts::of(QStringLiteral("FormSelectVendor")),
                                 &ScreenTexts::of(QStringLiteral("FormSelectStore")),
                                 &ScreenTexts::of(QStringLiteral("FormSelectCountry")),
                                 &ScreenTexts::of(QStringLiteral("FormSelectCust")),
                                 &ScreenTexts::of(QStringLiteral("FormSelectGroup")),
                                 &ScreenTexts::of(QStringLiteral("FormSelectArea")),
                                 &ScreenTexts::of(QStringLiteral("FormSelectBank"))}) {
        if (t->screen() == window)
            return *t;
    }
    return ScreenTexts::of(window);
}

// ---------------------------------------------------------------------------------------------
// The flat list pickers: one window shape, one row of this table per picker.

struct FlatColumn {
    // fieldE stays empty for codes and numbers, which have no second-language field; name columns
    // give both fields.
    QString fieldA, fieldE, titleA, titleE;
    int width;
};

// NameOfLanguage filters with the SearchA or SearchE condition by the current reading direction;
// BothNames uses the one Search condition in either language.
enum class SearchLine { None, NameOfLanguage, BothNames };

// The rows below fill this struct by position, so a field inserted or moved here shifts the values
// after it in each row. A new field belongs at the end with a default.
struct FlatPickerRow {
    QString window;   // component name, text table and scripted-answer name
    QString provider; // of the list
    QString keyField; // the answer and the found record's key
    QList<FlatColumn> columns;
    SearchLine search = SearchLine::None;
    QString findTable; // RemoteDLookup of keyField under the "Find" condition
    // Message numbers in the window's text table for the caption and prompt of the Find dialog;
    // the customer window has them at 2 and 3.
    int findCaption = 6, findPrompt = 7;
    bool findAppendsStar = true;          // "ab" finds names beginning with "ab"
    QString sortId, sortNameA, sortNameE; // no sortId: the Sort button does nothing
    int emptyMessage = 85;
    // cancelValue also stands for a load that failed or found nothing. openValue is answered when
    // a window of the same name is already up, so a row that gives the two different values lets
    // its caller tell the cases apart.
    QVariant cancelValue, openValue;
    bool offersNew = false; // a "New" button: the new-customer card's customer is the answer
};

// The new-customer card behind the customer picker's "New" button.
std::function<Currency()> &editCustomerProvider()
{
    // A function-local static exists from the first call on, whatever order other units start up
    // in. It is handed out by reference so that registerEditCustomer can assign to it, and it is
    // empty until then.
    static std::function<Currency()> provider;
    return provider;
}

// Cancel answers -1 but an already open window answers 0, so callers must treat both as no vendor.
const FlatPickerRow &vendorRow()
{
    // Static because FlatListPicker keeps a reference to the row instead of a copy.
    static const FlatPickerRow row{
        QStringLiteral("FormSelectVendor"),
        QStringLiteral("TFormSelectVendor"),
        QStringLiteral("Vendor_id"),
        {{QStringLiteral("Vendor_Code"), QString(), QStringLiteral("كود المورد"),
          QStringLiteral("Vendor Code"), 90},
         {QStringLiteral("Vendor_name"), QStringLiteral("Vendor_nameE"),
          QStringLiteral("اسم المورد"), QStringLiteral("Vendor Name"), 260}},
        SearchLine::NameOfLanguage,
        QStringLiteral("Vendors"),
        6,
        7,
        true,
        QStringLiteral("Vendor_id"),
        QStringLiteral("Vendor_name"),
        QStringLiteral("Vendor_nameE"),
        85,
        -1,
        0};
    return row;
}

// The store number is both the key and the first visible column. Cancel and already open both
// answer 0, so a caller can't tell them apart.
const FlatPickerRow &storeRow()
{
    static const FlatPickerRow row{
        QStringLiteral("FormSelectStore"),
        QStringLiteral("Select_Store"),
        QStringLiteral("Store_id"),
        {{QStringLiteral("Store_id"), QString(), QStringLiteral("رقم المخزن"),
          QStringLiteral("Store No"), 70},
         {QStringLiteral("Store_name"), QStringLiteral("Store_nameE"),
          QStringLiteral("اسم المخزن"), QStringLiteral("Store Name"), 260}},
        SearchLine::None,
        QStringLiteral("Stores"),
        6,
        7,
        true,
        QStringLiteral("Store_id"),
        QStringLiteral("Store_name"),
        QStringLiteral("Store_nameE"),
        85,
        0,
        0};
    return row;
}

// The key is the Item_id of LCountry, a general name that has nothing to do with stock items here.
const FlatPickerRow &countryRow()
{
    static const FlatPickerRow row{
        QStringLiteral("FormSelectCountry"),
        QStringLiteral("TFormSelectCountry"),
        QStringLiteral("Item_id"),
        {{QStringLiteral("Item_id"), QString(), QStringLiteral("الرقم"), QStringLiteral("No"), 70},
         {QStringLiteral("Name_a"), QStringLiteral("Name_e"), QStringLiteral("اسم الدولة"),
          QStringLiteral("Country Name"), 260}},
        SearchLine::None,
        QStringLiteral("LCountry"),
        6,
        7,
        true,
        QStringLiteral("item_id"),
        QStringLiteral("Name_a"),
        QStringLiteral("Name_e"),
        85,
        0,
        0};
    return row;
}

// The three sort fields are empty, which makes the Sort button do nothing in this window. The
// cancel and open values are wrapped as Currency because PickCustomer reads its result back with
// currencyFromVariant; -1 is also what the new-customer card answers for no customer.
const FlatPickerRow &customerRow()
{
    static const FlatPickerRow row{
        QStringLiteral("FormSelectCust"),
        QStringLiteral("TFormSelectCust"),
        QStringLiteral("Cust_id"),
        {{QStringLiteral("Cust_Code"), QString(), QStringLiteral("كود العميل"),
          QStringLiteral("Cust Code"), 90},
         {QStringLiteral("Cust_name"), QStringLiteral("Cust_nameE"), QStringLiteral("اسم العميل "),
          QStringLiteral("Cust Name"), 260}},
        SearchLine::BothNames,
        QStringLiteral("Customers"),
        2,
        3,
        true,
        QString(),
        QString(),
        QString(),
        1,
        QVariant::fromValue(Currency::fromUnits(-1)),
        QVariant::fromValue(Currency()),
        true};
    return row;
}

// Like the vendor row in its columns, but without a search line and with 0 for cancel as well as
// for already open.
const FlatPickerRow &bankRow()
{
    static const FlatPickerRow row{
        QStringLiteral("FormSelectBank"),
        QStringLiteral("TFormSelectBank"),
        QStringLiteral("Bank_id"),
        {{QStringLiteral("Bank_Code"), QString(), QStringLiteral("كود البنك"),
          QStringLiteral("Bank Code"), 90},
         {QStringLiteral("Bank_name"), QStringLiteral("Bank_nameE"), QStringLiteral("اسم البنك"),
          QStringLiteral("Bank Name"), 260}},
        SearchLine::None,
        QStringLiteral("Banks"),
        6,
        7,
        true,
        QStringLiteral("Bank_id"),
        QStringLiteral("Bank_name"),
        QStringLiteral("Bank_nameE"),
        85,
        0,
        0};
    return row;
}

// One window class for all the flat rows: what differs between the pickers comes from m_row, so a
// new list needs a row and a Pick function, not a subclass.
class FlatListPicker : public GridPicker
{
public:
    FlatListPicker(const FlatPickerRow &row, bool activeOnly)
        : GridPicker(row.window, row.window), m_row(row), m_activeOnly(activeOnly)
    {
        SetCaptions(texts().captionA(), texts().captionE());
        SetToolbar(true, true);
        for (const FlatColumn &c : row.columns)
            AddColumn(c.fieldA, c.fieldE, c.titleA, c.titleE, c.width);
        // Set once here, so the search line ignores letter case whatever filter is applied later.
        List().setFilterOptions(data::FilterOption::CaseInsensitive);
        if (row.offersNew) {
            btnNew = dialogs::DialogButton(this, "btnNew", QStringLiteral("جديد"),
                                           QStringLiteral("New"));
            // Inserting at count() - 1 puts the button just before the toolbar's present last item
            // instead of after it.
            Toolbar()->insertWidget(Toolbar()->count() - 1, btnNew);
            connect(btnNew, &QAbstractButton::clicked, this, [this] { NewClick(); });
        }
    }

    // "New": a customer the new-customer card answers is the picker's answer at once.
    void NewClick()
    {
        const auto &provider = editCustomerProvider();
        // Without a registered card the user gets a message and the picker stays open for a choice
        // from the list.
        if (!provider) {
            access::ShowNotAvailableYet();
            return;
        }
        const Currency chosen = provider();
        // -1 means the card gave no customer; the picker stays open with its list untouched.
        if (chosen == Currency::fromUnits(-1))
            return;
        // Answer_ has to be set before the window closes, since runFlatPicker reads it as soon as
        // Run returns.
        Answer_ = QVariant::fromValue(chosen);
        accept();
    }

    // Kept as a QVariant so that the same class serves integer keys and the customer's Currency
    // key; the Pick functions convert it.
    QVariant Answer_;
    n47::Tk47SpeedButton *btnNew = nullptr;

protected:
    const ScreenTexts &texts() const { return textsOf(m_row.window); }

    bool Load() override
    {
        // An empty order adds no Order By, so the first showing keeps the order of the base
        // statement. LoadList has already shown the error when it answers false, so no second
        // message is given here.
        if (!LoadList(QString()))
            return false;
        if (List().isEmpty()) {
            n47::PromptError(Msg(m_row.emptyMessage));
            return false;
        }
        // Connected only once there are rows to filter; windows with SearchLine::None skip it.
        if (m_row.search != SearchLine::None)
            UseSearchLine([this](const QString &text) { SearchChanged(text); });
        return true;
    }

    // Takes the key of the list's current record. False means there is no row to take, so no
    // answer is set.
    bool Answer() override
    {
        if (List().isEmpty())
            return false;
        Answer_ = List().fieldByName(m_row.keyField)->value();
        return true;
    }

    // Looks the text up on the server, then moves to the key found in the loaded list. The lookup
    // doesn't apply the active-only condition itself, so a record that exists but was left out of
    // the list ends as no match.
    void Find() override
    {
        QString text;
        if (!dialogs::AskForText(Msg(m_row.findCaption), Msg(m_row.findPrompt), text, true))
            return;
        if (m_row.findAppendsStar)
            text += u'*';
        // Only the first star becomes the SQL wildcard. Typing "ab" gives "ab*" and then "ab%",
        // which matches names beginning with "ab".
        const qsizetype star = text.indexOf(u'*');
        if (star >= 0)
            text[star] = u'%';
        text = db::Dialect::likePattern(text, u"%_");
        bool found = false;
        try {
            const QString key = dataaccess::RemoteDLookup(
                m_row.findTable, m_row.keyField,
                texts().sql(QStringLiteral("Find"), {{"pattern", text}}));
            // "0" is the lookup's answer for no record, so it is ruled out before the list is
            // searched for it.
            found = key != QLatin1String("0") && List().locate(m_row.keyField, key);
        } catch (const std::exception &) {
            // A find that fails leaves the list where it was, as one that matches nothing.
        }
        if (!found)
            ShowNoMatch();
    }

    // Sorting runs the query again with another Order By, so the current row goes back to the
    // first one. By name it uses the name field of the window's reading direction.
    void Sort(bool byName) override
    {
        if (m_row.sortId.isEmpty())
            return;
        LoadList(byName ? (n47::IsRightToLeft(this) ? m_row.sortNameA : m_row.sortNameE)
                        : m_row.sortId);
    }

private:
    // Builds the statement by appending, in this order, the optional Where and the optional Order
    // By. The base text in message 1 must therefore contain neither clause. For vendors sorted by
    // code it becomes the base text followed by " Order By Vendor_id".
    bool LoadList(const QString &order)
    {
        QString sql = texts().msg1(1);
        // activeOnly takes effect only where the window's texts hold an Active condition.
        if (m_activeOnly && texts().hasSql(QStringLiteral("Active")))
            sql += QStringLiteral(" Where ") + texts().sql(QStringLiteral("Active"));
        if (!order.isEmpty())
            sql += QStringLiteral(" Order By ") + order;
        QString error;
        if (!dataaccess::OpenQueryGetError(List(), m_row.provider, sql, error)) {
            ShowLoadError(error);
            return false;
        }
        // Applies the text still in the search line to the fresh rows, so a sort doesn't leave the
        // filter out of step with what the user typed. first() comes afterwards so that it lands
        // on a row the filter lets through.
        SearchChanged(xSearch->text().trimmed());
        List().first();
        return true;
    }

    // The search line filters the loaded rows on the client, without a new query.
    void SearchChanged(const QString &text)
    {
        // LoadList calls this for every flat window, so those without a search line must leave
        // here before a Search text is asked for.
        if (m_row.search == SearchLine::None || !List().isActive())
            return;
        // An emptied search line brings all loaded rows back; no query is needed because the
        // filter only hid them.
        if (text.isEmpty()) {
            List().setFiltered(false);
            List().setFilter(QString());
            return;
        }
        // Wildcards on both sides match the text anywhere: "ab" becomes "%ab%". Find differs in
        // matching from the beginning.
        const QString pattern = QStringLiteral("%") + text + QStringLiteral("%");
        QString name = QStringLiteral("Search");
        if (m_row.search == SearchLine::NameOfLanguage)
            name = n47::IsRightToLeft() ? QStringLiteral("SearchA") : QStringLiteral("SearchE");
        List().setFilter(texts().sql(name, {{"pattern", pattern}}));
        List().setFiltered(true);
    }

    // A reference, so the row must outlive the window; the static rows above do.
    const FlatPickerRow &m_row;
    bool m_activeOnly;
};

// The order of the checks matters: a scripted answer comes first, so scripted runs neither open a
// window nor depend on one being open, and the check for an open window comes before a second one
// is built.
QVariant runFlatPicker(const FlatPickerRow &row, bool activeOnly, const QVariantList &arguments)
{
    // Two levels of optional: the outer one says whether a script supplies this pick, the inner
    // one is empty when the scripted user cancels.
    if (const auto scripted = ScriptedPick(row.window, arguments))
        return *scripted ? scripted->value().value(row.keyField) : row.cancelValue;
    if (Picker::AlreadyOpen(row.window))
        return row.openValue;
    FlatListPicker picker(row, activeOnly);
    return picker.Run() ? picker.Answer_ : row.cancelValue;
}

// ---------------------------------------------------------------------------------------------
// The tree pickers of item groups and areas.

struct TreePickerRow {
    // What sets one tree window apart from the other. idField names the key both in the record
    // read back and in a scripted answer.
    QString window;
    QString idField;
    QString nodeProvider;
    QString findTable;
    // Fills the outline with nodes whose record ids dialogs::OutlineItemId can read back; Answer
    // and Find both rely on that.
    void (*fill)(n47::TxCustomOutline &);
};

// Lives as long as the program, so TreePicker can hold a reference to it.
const TreePickerRow kGroupTree{QStringLiteral("FormSelectGroup"), QStringLiteral("Group_id"),
                               QStringLiteral("GetCurNode4"), QStringLiteral("IGroups"),
                               dialogs::FillGroupTree};
const TreePickerRow kAreaTree{QStringLiteral("FormSelectArea"), QStringLiteral("Area_id"),
                              QStringLiteral("GetCurNode1"), QStringLiteral("Areas"),
                              dialogs::FillAreaTree};

// Shows groups or areas as an outline and answers the id of the selected node, refusing main or
// leaf nodes when the flags ask for it. Outline items count from 1, and 0 or less means nothing is
// selected.
class TreePicker : public Picker
{
public:
    TreePicker(const TreePickerRow &row, TreePickFlags flags)
        : Picker(row.window, row.window), m_row(row), m_flags(flags)
    {
        SetCaptions(texts().captionA(), texts().captionE());
        SetToolbar(true, false);
        Tree = new n47::TxOutline(this);
        Tree->setObjectName(QStringLiteral("Tree"));
        Tree->setMinimumSize(360, 300);
        Body()->addWidget(Tree, 1);
    }

    n47::TxOutline *Tree;
    int Answer_ = 0;

protected:
    const ScreenTexts &texts() const { return textsOf(m_row.window); }

    // An empty tree gives message 1 and no window. Otherwise the tree is opened fully and item 1,
    // the first node, is selected, so OK has a node to work on from the start.
    bool Load() override
    {
        m_row.fill(*Tree);
        if (Tree->ItemCount() == 0) {
            n47::PromptError(Msg(1));
            return false;
        }
        Tree->FullExpand();
        Tree->SetSelectedItem(1);
        return true;
    }

    // False keeps the choice from being taken, after a message has told the user why. With
    // RefuseMain only nodes without children pass, with RefuseLeaf only nodes with children;
    // setting both refuses every selected node.
    bool Answer() override
    {
        const int selected = Tree->SelectedItem();
        if (selected > 0) {
            // Main is judged by the tree as loaded: a group without subgroups counts as a leaf.
            const bool main = Tree->Items(selected)->HasItems();
            if ((m_flags & RefuseMain) && main) {
                n47::PromptError(Msg(5), Tree);
                return false;
            }
            if ((m_flags & RefuseLeaf) && !main) {
                n47::PromptError(Msg(6), Tree);
                return false;
            }
        }
        // Cleared before the read, so 0 stands both for no selection and for a record that is no
        // longer there. Either way the answer is accepted, and the caller sees the same 0 as on
        // cancel.
        Answer_ = 0;
        if (selected <= 0)
            return true;
        // The record is read back, so a node whose record went meanwhile answers 0.
        data::DataSet ds;
        QString error;
        // The outline position isn't the key: selected may be 3 while the record behind it has id
        // 40, and it is the id that goes into the Node statement.
        const int id = dialogs::OutlineItemId(*Tree, selected);
        if (!dataaccess::OpenQueryGetError(ds, m_row.nodeProvider,
                                           texts().sql(QStringLiteral("Node"), {{"id", id}}),
                                           error)) {
            ShowLoadError(error);
            return false;
        }
        ds.first();
        if (!ds.isEmpty())
            Answer_ = ds.fieldByName(m_row.idField)->asInteger();
        return true;
    }

    // Here no star is added to the text, unlike in the flat lists.
    void Find() override
    {
        QString text;
        if (!dialogs::AskForText(Msg(2), Msg(3), text, true))
            return;
        text = db::Dialect::likePattern(text, db::Dialect::likeWildcards);
        QString key;
        try {
            key = dataaccess::RemoteDLookup(
                m_row.findTable, m_row.idField,
                texts().sql(QStringLiteral("Find"), {{"pattern", text}}));
        } catch (const std::exception &) {
            // A lookup that throws is treated as one that finds nothing, so both end in message 4
            // with the selection unchanged.
            key = QStringLiteral("0");
        }
        if (key == QLatin1String("0")) {
            n47::PromptError(Msg(4), Tree);
            return;
        }
        const int id = key.toInt();
        // Items are numbered from 1 to ItemCount() inclusive, and the number says nothing about
        // the record id, so the tree is walked until the ids agree.
        for (int i = 1; i <= Tree->ItemCount(); ++i) {
            if (dialogs::OutlineItemId(*Tree, i) == id) {
                // Opened again first, because the user may have closed the branch that holds the
                // node.
                Tree->FullExpand();
                Tree->SetSelectedItem(i);
                return;
            }
        }
    }

private:
    const TreePickerRow &m_row;
    TreePickFlags m_flags;
};

// Cancel, an empty tree, a failed load and a scripted cancel all answer 0. The flags reach a
// script as its argument, but a scripted id isn't checked against them.
int runTreePicker(const TreePickerRow &row, TreePickFlags flags)
{
    if (const auto scripted = ScriptedPick(row.window, {flags}))
        return *scripted ? scripted->value().value(row.idField).toInt() : 0;
    TreePicker picker(row, flags);
    return picker.Run() ? picker.Answer_ : 0;
}

// ---------------------------------------------------------------------------------------------
// The account picker over the linked accounting database.

const QString kAccountWindow = QStringLiteral("AccSelect");

// Shows the accounts of one firm and year as a tree bound to a data set, unlike the outline
// pickers, which are filled node by node through a function.
class TAccSelect : public Picker
{
public:
    TAccSelect(int firmId, int yearId)
        : Picker(kAccountWindow, kAccountWindow), m_firmId(firmId), m_yearId(yearId)
    {
        const ScreenTexts &t = ScreenTexts::of(QStringLiteral("AccSelect"));
        SetCaptions(t.captionA(), t.captionE());
        setWindowFlag(Qt::FramelessWindowHint);
        SetToolbar(false, false);
        // The tree reads m_accounts through this source, so it shows the accounts once Load opens
        // the data set.
        m_source = new data::DataSource(&m_accounts, this);
        tv1 = new n47::Tk47dbTreeView(this);
        tv1->setObjectName(QStringLiteral("tv1"));
        tv1->Set_Node_id(QStringLiteral("Acc_id"));
        tv1->Set_Parent_id(QStringLiteral("Parent_id"));
        tv1->Set_NodeText_a(QStringLiteral("Name_a"));
        tv1->Set_NodeText_e(QStringLiteral("Name_a"));
        tv1->Set_DataSource(m_source);
        tv1->header()->hide();
        tv1->setMinimumSize(380, 360);
        // A double click goes the way of the OK button, so on a main account it takes nothing
        // either.
        connect(tv1, &QTreeWidget::itemDoubleClicked, this, [this] { OkClick(); });
        Body()->addWidget(tv1, 1);
    }
    ~TAccSelect() override
    {
        // The order is needed: the tree is a child widget and is destroyed only after this class's
        // members, m_accounts among them, are gone. Detaching it and deleting the source here
        // leaves nothing pointing at a destroyed data set.
        tv1->Set_DataSource(nullptr);
        delete m_source;
    }

    n47::Tk47dbTreeView *tv1;
    Currency Answer_;

protected:
    bool Load() override
    {
        m_accounts.setFilter(QString());
        m_accounts.setFiltered(false);
        // A data set that is already open is shown as it is, without a second query.
        if (m_accounts.isActive())
            return true;
        // The accounting database is not the server's own, so its statement stays here rather
        // than among the screen's templates that the SQL guard runs on the server's schema.
        const QString sql = QStringLiteral("Select * From Accounts Where (Firm_id = %1) And"
                                           " (Year_id = %2) And (Acc_type Between 1 And 4)"
                                           " Order By Acc_code")
                                .arg(m_firmId)
                                .arg(m_yearId);
        QString error;
        // Goes through the accounting connection, not OpenQueryGetError, which the other pickers
        // use for the server's own data. The two values in the statement are integers and need no
        // quoting.
        if (!dataaccess::OpenAccountQueryGetError(m_accounts, QStringLiteral("accSelectQ1"), sql,
                                                  error)) {
            ShowLoadError(error);
            return false;
        }
        tv1->expandAll();
        return true;
    }

    // Only an account without sub-accounts is taken; on a main account OK does nothing.
    bool Answer() override
    {
        QTreeWidgetItem *item = tv1->currentItem();
        // Refuses without a message when nothing is current, when the account has sub-accounts or
        // when the list is empty.
        if (!item || item->childCount() > 0 || m_accounts.isEmpty())
            return false;
        // The node carries its record's Acc_id.
        Answer_ = Currency::fromUnits(item->data(0, Qt::UserRole).toLongLong());
        return true;
    }

private:
    int m_firmId, m_yearId;
    data::DataSet m_accounts;
    // Deleted by the destructor ahead of m_accounts, which it points to.
    data::DataSource *m_source;
};

} // namespace

// Passes activeOnly twice: to narrow the list, and as the argument a script sees. The key is cut
// to 16 bits, so vendor ids must stay within 32767.
qint16 PickVendor(bool activeOnly)
{
    return qint16(runFlatPicker(vendorRow(), activeOnly, {activeOnly}).toInt());
}

// The store list is never narrowed, hence the fixed false; a script gets no arguments.
qint16 PickStore()
{
    return qint16(runFlatPicker(storeRow(), false, {}).toInt());
}

qint16 PickCountry()
{
    return qint16(runFlatPicker(countryRow(), false, {}).toInt());
}

// Answers Currency instead of an integer: -1 on cancel, 0 when the window is already open,
// otherwise the customer's key, from the list or from the new-customer card.
Currency PickCustomer(bool activeOnly)
{
    return currencyFromVariant(runFlatPicker(customerRow(), activeOnly, {activeOnly}));
}

qint16 PickBank(bool activeOnly)
{
    return qint16(runFlatPicker(bankRow(), activeOnly, {activeOnly}).toInt());
}

// 0 in flags lets both main groups and leaves be taken.
int PickItemGroup(TreePickFlags flags)
{
    return runTreePicker(kGroupTree, flags);
}

int PickArea(TreePickFlags flags)
{
    return runTreePicker(kAreaTree, flags);
}

// Without the link to accounts it answers zero at once, before scripts are looked at, so a
// scripted pick needs the setting on as well. The account passed in reaches only the script's
// arguments; the window doesn't select it.
Currency PickAccount(int firmId, int yearId, Currency account)
{
    Q_UNUSED(account)
    if (!shared::SetupData().LinkToAccounts)
        return Currency();
    if (const auto scripted =
            ScriptedPick(kAccountWindow, {firmId, yearId, QVariant::fromValue(account)}))
        return *scripted ? currencyFromVariant(scripted->value().value(QStringLiteral("Acc_id")))
                         : Currency();
    TAccSelect picker(firmId, yearId);
    return picker.Run() ? picker.Answer_ : Currency();
}

// Replaces any callback set earlier. An empty function puts "New" and EditCustomer back to the
// not-available message.
void registerEditCustomer(std::function<Currency()> editCustomer)
{
    editCustomerProvider() = std::move(editCustomer);
}

// Opens the card without the picker. With no card registered it answers -1, the value NewClick
// also reads as no customer, so callers need just one test.
Currency EditCustomer()
{
    const auto &provider = editCustomerProvider();
    if (!provider) {
        access::ShowNotAvailableYet();
        return Currency::fromUnits(-1);
    }
    return provider();
}

// Has to run before a screen asks for a store through the access hook or uses the report criteria
// pickers. The lambdas fix the optional arguments, which a plain function pointer would not carry
// along.
void registerStockPickers()
{
    access::registerPickStore([] { return PickStore(); });
    // The report criteria: every item, all vendors, the active customers.
    frames::criteria::CriteriaPickers criteria;
    criteria.pickStore = [] { return PickStore(); };
    criteria.pickItem = [] { return PickItem(0); };
    criteria.pickItemGroup = [] { return PickItemGroup(0); };
    // Widened to 64 bits with its sign, so the -1 of a cancel stays -1.
    criteria.pickVendor = [] { return qint64(PickVendor(false)); };
    // The criteria want a plain number, so the fixed-point value is divided by its scale: a cancel
    // of -1 units comes out as -1.
    criteria.pickCustomer = [] { return PickCustomer(true).raw() / Currency::Scale; };
    criteria.pickCountry = [] { return PickCountry(); };
    criteria.pickItemUnit = [](const QString &item) { return PickItemUnit(item); };
    // true lets a barcode found on several items open the item picker for the user to choose.
    criteria.itemFromBarcode = [](const QString &text) { return ItemFromBarcode(text, true); };
    // Handed over only after all the callbacks are set, since the struct is moved away here.
    frames::criteria::registerCriteriaPickers(std::move(criteria));
}

} // namespace norvane::stock
