/*
 * Builds the extra criteria of the money reports and opens their screens in the browser's tab. A
 * panel is inserted into a finished criteria screen, and each row it adds works on data held by
 * the screen's model. User input is written to the model first, then refresh() copies the model
 * back into the widgets through a list of stored functions. A flag marks that copying, so signals
 * raised by it are not taken for user input. The model must therefore live as long as the panel's
 * widgets can send signals.
 */
#include "client/reports/money/MoneyScreens.h"

#include "client/foundation/dialogs/Pickers.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/reports/browser/ReportOpeners.h"
#include "client/frames/criteria/CriteriaScreen.h"
#include "client/frames/criteria/CriteriaScreenModel.h"
#include "client/reports/money/PostponedBills.h"
#include "client/reports/money/Rep435_CashBook.h"
#include "client/reports/money/Rep436_FinancialTrans.h"
#include "client/reports/money/Rep445_Debtsages.h"
#include "common/shared/DateFormats.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/N47Boxes.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QToolButton>

namespace norvane::reports {

using frames::criteria::CriteriaScreen;

namespace {

bool arabic()
{
    return n47::IsRightToLeft();
}

} // namespace

// The screen must be complete before the panel is made, since its layout, OK button and shortcuts
// are all looked up here.
MoneyCriteriaPanel::MoneyCriteriaPanel(CriteriaScreen &screen) : QWidget(&screen), m_screen(screen)
{
    setObjectName(QStringLiteral("MoneyCriteria"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_rows = new QGridLayout;
    // Columns 0 to 3 hold the widgets; the empty fifth column takes the spare width and keeps them
    // together.
    m_rows->setColumnStretch(4, 1);
    outer->addLayout(m_rows);
    // Under the frame's own rows, over its options.
    if (auto *box = qobject_cast<QBoxLayout *>(screen.layout()))
        box->insertWidget(2, this);
    // After the frame's OK: a refusal that names one of these boxes focuses it.
    const auto afterOk = [this] {
        refresh();
        // edit() searches only inside the panel, so a refusal that names one of the frame's own
        // rows finds no box here. A disabled box cannot take the focus and is passed over.
        if (QLineEdit *e = edit(m_screen.model().focusEdit()); e && e->isEnabled())
            e->setFocus();
    };
    // Qt calls slots in the order they were connected, so this one runs after those the screen
    // connected in its constructor, and the model already names the box to focus.
    connect(screen.okButton(), &QToolButton::clicked, this, afterOk);
    // A shortcut does not have to go through the button's click, so F12 gets the same follow-up.
    // Only shortcuts that already exist are found.
    for (QShortcut *key : screen.findChildren<QShortcut *>())
        if (key->key() == QKeySequence(Qt::Key_F12))
            connect(key, &QShortcut::activated, this, afterOk);
}

// Appends a titled box under the panel's own rows and returns its grid, in which the caller
// numbers the rows itself. The object name matters: addFinancialCriteria() finds the vendors' box
// by it.
QGridLayout *MoneyCriteriaPanel::group(const QString &name, const QString &ar, const QString &en)
{
    auto *box = new QGroupBox(n47::BiStr(ar, en), this);
    box->setObjectName(name);
    auto *grid = new QGridLayout(box);
    grid->setColumnStretch(4, 1);
    layout()->addWidget(box);
    return grid;
}

QLineEdit *MoneyCriteriaPanel::addEdit(QGridLayout *grid, int row, int column, const QString &name)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(name);
    e->setMaximumWidth(200);
    grid->addWidget(e, row, column);
    return e;
}

// The range is held by reference in the connected functions, so it must be a member of the model
// and not a local copy of the caller.
void MoneyCriteriaPanel::addDateRange(DateRange &range)
{
    auto *check =
        new QCheckBox(n47::BiStr(QStringLiteral("خلال فترة"), QStringLiteral("Date range")));
    check->setObjectName(QStringLiteral("cDateRange"));
    // m_next counts the rows of the panel's own grid; each criterion placed there takes the next
    // one, so the order of the calls is the order on the screen.
    const int row = m_next++;
    m_rows->addWidget(check, row, 0);
    auto *dates = new QHBoxLayout;
    QList<QWidget *> parts;
    // One pass builds one box with its picker. The pointer is copied into the functions, so each
    // pair keeps writing to its own text after the loop ends.
    for (QString *text : {&range.from, &range.to}) {
        const bool first = text == &range.from;
        auto *e = new QLineEdit(this);
        e->setObjectName(first ? QStringLiteral("DateRange_a") : QStringLiteral("DateRange_b"));
        e->setMaximumWidth(120);
        auto *pick = new QToolButton(this);
        pick->setText(QStringLiteral("..."));
        dates->addWidget(e);
        dates->addWidget(pick);
        parts << e << pick;
        // textEdited comes only from the user's typing, not from setText(), so a refresh does not
        // write back through this connection.
        connect(e, &QLineEdit::textEdited, this, [text](const QString &t) { *text = t; });
        connect(pick, &QToolButton::clicked, this, [this, text] {
            // The picker starts from the date now in the box. The text changes only when the
            // picker returns true, so a cancelled pick keeps what was typed.
            int date = shared::ParseDateText(*text);
            if (dialogs::PickDate(date, false))
                *text = DateText(date);
            refresh();
        });
        m_refreshers << [e, text] {
            // Setting an equal text again would move the cursor to the end while the user is
            // typing in the middle.
            if (e->text() != *text)
                e->setText(*text);
        };
    }
    dates->addStretch();
    m_rows->addLayout(dates, row, 1, 1, 4);
    connect(check, &QCheckBox::toggled, this, [this, &range](bool on) {
        // setChecked() in a refresh also emits toggled; without this test the handler would start
        // another refresh from inside the first.
        if (m_refreshing)
            return;
        range.ticked = on;
        refresh();
    });
    m_refreshers << [check, parts, &range] {
        check->setChecked(range.ticked);
        for (QWidget *w : parts)
            w->setEnabled(range.ticked);
    };
    // Shows the model's present state at once, including boxes that start disabled because the
    // range is not ticked.
    refresh();
}

void MoneyCriteriaPanel::addNumberList(const QString &checkName, const QString &name,
                                       const QString &ar, const QString &en,
                                       NumberListChoice &choice)
{
    addNumberList(m_rows, m_next++, checkName, name, ar, en, choice);
}

void MoneyCriteriaPanel::addNumberList(QGridLayout *grid, int row, const QString &checkName,
                                       const QString &name, const QString &ar, const QString &en,
                                       NumberListChoice &choice)
{
    auto *check = new QCheckBox(n47::BiStr(ar, en), this);
    check->setObjectName(checkName);
    grid->addWidget(check, row, 0);
    QLineEdit *e = addEdit(grid, row, 1, name);
    // The filter limits this box to the characters of a number list; see eventFilter().
    e->installEventFilter(this);
    connect(e, &QLineEdit::textEdited, this, [&choice](const QString &t) { choice.text = t; });
    connect(check, &QCheckBox::toggled, this, [this, &choice](bool on) {
        if (m_refreshing)
            return;
        choice.ticked = on;
        refresh();
    });
    m_refreshers << [check, e, &choice] {
        check->setChecked(choice.ticked);
        // Unticking only disables the box. The typed list stays in the model and returns when the
        // box is ticked again.
        e->setEnabled(choice.ticked);
        if (e->text() != choice.text)
            e->setText(choice.text);
    };
    refresh();
}

// Describes a customer or vendor row for addPartyRow(), so that both parties share one layout and
// differ only in names, texts and the model's methods. The last value allows any key in the code
// box.
void MoneyCriteriaPanel::addParty(QGridLayout *grid, int row, bool customer, TRep436Model &m)
{
    addPartyRow(grid, row,
                {customer ? QStringLiteral("cCust_id") : QStringLiteral("cVendor_id"),
                 customer ? QStringLiteral("Cust_id") : QStringLiteral("Vendor_id"),
                 customer ? QStringLiteral("btnPickCust") : QStringLiteral("btnPickVendor"),
                 customer, customer ? m.customer() : m.vendor(),
                 [customer, &m] { customer ? m.pickCustomer() : m.pickVendor(); },
                 [customer, &m](const QString &t) {
                     customer ? m.setCustomerCode(t) : m.setVendorCode(t);
                 },
                 true});
}

// The description may be a temporary of the caller, as it is in addParty(). The stored functions
// therefore copy its two callbacks and refer directly to the party in the model, never to the
// description itself.
void MoneyCriteriaPanel::addPartyRow(QGridLayout *grid, int row, const PartyRow &desc)
{
    const bool customer = desc.customer;
    PartyChoice &party = desc.party;
    auto *check = new QCheckBox(
        customer ? n47::BiStr(QStringLiteral("عميل محدد"), QStringLiteral("Specific customer"))
                 : n47::BiStr(QStringLiteral("مورد محدد"), QStringLiteral("Specific vendor")),
        this);
    check->setObjectName(desc.check);
    grid->addWidget(check, row, 0);
    QLineEdit *code = addEdit(
        grid, row, 1, customer ? QStringLiteral("CustCode") : QStringLiteral("VendorCode"));
    code->setMaxLength(4);
    // The id stays hidden behind the code; the picker fills both.
    QLineEdit *id = addEdit(grid, row, 2, desc.id);
    // The hidden box shares its grid cell with the picker button, which is possible because it
    // takes no room while hidden.
    id->setVisible(false);
    auto *button = new QToolButton(this);
    button->setText(QStringLiteral("..."));
    button->setObjectName(desc.button);
    grid->addWidget(button, row, 2);
    auto *name = new QLineEdit(this);
    name->setObjectName(customer ? QStringLiteral("CustName") : QStringLiteral("VendorName"));
    name->setReadOnly(true);
    name->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(name, row, 3);
    // The picker changes the model, and the refresh after it brings the code, id and name into the
    // boxes together.
    const auto pick = [this, picker = desc.pick] {
        n47::ShowingErrors(picker);
        refresh();
    };
    for (QLineEdit *e : {code, id}) {
        e->installEventFilter(this);
        // eventFilter() looks the picker up by the box that received the key, so pressing Space
        // there does the same as the button.
        m_pickers.insert(e, pick);
    }
    if (desc.anyCode)
        m_freeBoxes.insert(code);
    connect(button, &QToolButton::clicked, this, pick);
    // Each keystroke goes to the model before the refresh, so the id and name shown belong to the
    // code as typed so far.
    connect(code, &QLineEdit::textEdited, this, [this, typed = desc.codeTyped](const QString &t) {
        n47::ShowingErrors([&] { typed(t); });
        refresh();
    });
    connect(check, &QCheckBox::toggled, this, [this, &party](bool on) {
        if (m_refreshing)
            return;
        party.ticked = on;
        refresh();
    });
    // Unlike the date range and the number lists, this row does not refresh itself at the end. It
    // shows the model's state from the next refresh on, which addFinancialCriteria() gets from the
    // number lists it adds afterwards.
    m_refreshers << [check, code, id, button, name, &party] {
        check->setChecked(party.ticked);
        code->setEnabled(party.ticked);
        button->setEnabled(party.ticked);
        if (code->text() != party.code)
            code->setText(party.code);
        id->setText(party.id);
        name->setText(party.name);
    };
}

// Builds the three boxes first and then fills them by row: row 0 of a party's box is the party and
// row 1 its invoice list, while the general box holds the voucher numbers in row 0 and the drop
// lists from row 1.
void MoneyCriteriaPanel::addFinancialCriteria(TRep436Model &m)
{
    QGridLayout *vendors =
        group(QStringLiteral("pVendor"), QStringLiteral("الموردين"), QStringLiteral("Vendors"));
    addParty(vendors, 0, false, m);
    QGridLayout *customers =
        group(QStringLiteral("pCust"), QStringLiteral("العملاء"), QStringLiteral("Customers"));
    addParty(customers, 0, true, m);
    QGridLayout *general =
        group(QStringLiteral("pGen"), QStringLiteral("عام"), QStringLiteral("General"));
    // Only the visibility depends on the model. The rows are created either way, so looking up a
    // vendor box by name also works while the panel is hidden.
    findChild<QGroupBox *>(QStringLiteral("pVendor"))->setVisible(m.vendorPanelShown());

    // The invoice lists sit in their party's panel, the voucher numbers in the general one.
    addNumberList(vendors, 1, QStringLiteral("cPurchases"), QStringLiteral("Purchases"),
                  QStringLiteral("أرقام فواتير الشراء"), QStringLiteral("Purchase invoice(s)"),
                  m.purchases());
    addNumberList(customers, 1, QStringLiteral("cSales"), QStringLiteral("Sales"),
                  QStringLiteral("أرقام فواتير البيع"), QStringLiteral("Sales invoice(s)"),
                  m.sales());
    addNumberList(general, 0, QStringLiteral("cTrans_id"), QStringLiteral("Trans_id"),
                  QStringLiteral("أرقام السندات"), QStringLiteral("Transaction number(s)"),
                  m.voucherNumbers());
    // The date range takes the panel's own rows, over the three panels.
    addDateRange(m.dates());

    // Passes addresses inside the model, so the drop lists read and write its present values. The
    // lists it returns must be members of the model, since they are read again after a language
    // change.
    addVoucherLists(general, 1,
                    {&m.voucherTypes(), &m.voucherType, &m.payModes(), &m.payMode,
                     [&m] { return m.statusTexts(); }, &m.status, [&m] { m.languageChanged(); }});
}

// Adds three drop lists in consecutive rows. The description is copied into the stored functions,
// but the pointers in it still lead to the caller's data, which must outlive the panel.
void MoneyCriteriaPanel::addVoucherLists(QGridLayout *grid, int row, const VoucherLists &lists)
{
    const auto addList = [this, grid](int row, const QString &name, const QString &ar,
                                      const QString &en) {
        grid->addWidget(new QLabel(n47::BiStr(ar, en), this), row, 0);
        auto *combo = new QComboBox(this);
        combo->setObjectName(name);
        combo->setMinimumWidth(200);
        grid->addWidget(combo, row, 1, 1, 3);
        return combo;
    };
    QComboBox *types = addList(row, QStringLiteral("VType"), QStringLiteral("نوع السند"),
                               QStringLiteral("Voucher type"));
    QComboBox *modes = addList(row + 1, QStringLiteral("PayMode"), QStringLiteral("طريقة السداد"),
                               QStringLiteral("Pay method"));
    QComboBox *status = addList(row + 2, QStringLiteral("Status"), QStringLiteral("الحالة"),
                                QStringLiteral("Status"));
    // Each list: nothing chosen first, then "key: name" in the screen's language.
    const auto fill = [](QComboBox *combo, const QList<ListEntry> &entries, int chosen) {
        combo->clear();
        // The blank entry carries key -1, the value stored in the model when nothing is chosen.
        combo->addItem(QString(), -1);
        for (const ListEntry &e : entries)
            combo->addItem(QString::number(e.key) + QStringLiteral(": ") + e.name.in(arabic()),
                           e.key);
        // An entry with key 3 and name "Cash" reads "3: Cash" and is found by its key, not its
        // position. A key that is not in the list gives -1 from findData(), which qMax turns into
        // the blank entry at index 0.
        combo->setCurrentIndex(qMax(0, combo->findData(chosen)));
    };
    // Refills the lists in the new language. The model is told first, because the entries and
    // status texts read afterwards come from it. The panel keeps one such function, so a second
    // call of addVoucherLists() on the same panel would replace the first.
    m_languageChanged = [this, lists, types, modes, status, fill] {
        n47::ShowingErrors([&] { lists.languageChanged(); });
        // Clearing and filling a combo box changes its current index; without the flag those
        // signals would overwrite the user's choices in the model.
        m_refreshing = true;
        fill(types, *lists.types, *lists.type);
        fill(modes, *lists.modes, *lists.mode);
        status->clear();
        status->addItems(lists.statusTexts());
        status->setCurrentIndex(*lists.status);
        m_refreshing = false;
        refresh();
    };
    // The same function does the first filling, so opening and switching the language cannot drift
    // apart.
    m_languageChanged();
    connect(types, &QComboBox::currentIndexChanged, this, [this, types, lists](int index) {
        if (!m_refreshing)
            *lists.type = types->itemData(index).toInt();
    });
    connect(modes, &QComboBox::currentIndexChanged, this, [this, modes, lists](int index) {
        // The key comes from the entry's data, so the order of the entries has no meaning for the
        // model.
        if (!m_refreshing)
            *lists.mode = modes->itemData(index).toInt();
    });
    connect(status, &QComboBox::currentIndexChanged, this, [this, lists](int index) {
        if (!m_refreshing)
            *lists.status = index;
    });
    refresh();
}

QLineEdit *MoneyCriteriaPanel::edit(const QString &name) const
{
    return findChild<QLineEdit *>(name);
}

QComboBox *MoneyCriteriaPanel::combo(const QString &name) const
{
    return findChild<QComboBox *>(name);
}

// Runs the stored functions in the order the rows were added. The flag is cleared without regard
// to its earlier value, so a refresh must not be started from within one of them.
void MoneyCriteriaPanel::refresh()
{
    m_refreshing = true;
    for (const auto &refresher : m_refreshers)
        refresher();
    m_refreshing = false;
}

// Returning true swallows the key, while passing it on lets the box handle it. Only key presses
// are examined, and only for boxes that installed the filter, which the date boxes do not.
bool MoneyCriteriaPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Tested before the free boxes, because a party's code box accepts other keys but must still
    // pick on Space. A number list has no picker, so there Space is simply dropped.
    if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
        // Space picks in a party's boxes and is never typed.
        if (const auto picker = m_pickers.value(watched))
            picker();
        return true;
    }
    // A party's code box takes any other key; the other boxes digits and list marks.
    if (m_freeBoxes.contains(watched))
        return QWidget::eventFilter(watched, event);
    const QString text = key->text();
    // Only a single printable character can be refused. Arrow keys carry no text and Backspace
    // carries a control character, so editing keys still reach the box.
    return text.size() == 1 && text.at(0).isPrint() && !TRep436Model::acceptsListKey(text.at(0));
}

void MoneyCriteriaPanel::changeEvent(QEvent *event)
{
    // Panels without drop lists have no function stored here, hence the second test. The base
    // class handles the event in either case.
    if (event->type() == QEvent::LayoutDirectionChange && m_languageChanged)
        m_languageChanged();
    QWidget::changeEvent(event);
}

namespace {

// A criteria screen of the model in the browser's tab, with the panel the caller fills.
template <typename Model, typename Fill>
void openScreen(QWidget *tab, const QString &key, Fill fill)
{
    // Comes before anything is built, so a refused right leaves no half-made screen in the tab.
    clientui::RequireOpenRight(key);
    auto model = std::make_unique<Model>();
    // Taken before the pointer is moved. The move changes the owner and not the object, so the
    // reference stays valid for fill().
    Model &m = *model;
    auto *screen = new CriteriaScreen(std::move(model), tab);
    auto *panel = new MoneyCriteriaPanel(*screen);
    fill(m, *panel);
    if (tab && tab->layout())
        tab->layout()->addWidget(screen);
    screen->show();
}

// Takes the common base of the two postponed models, so one function fills both screens. The
// numbers are added before the dates, which puts them in the upper row.
void addPostponedRows(TRepPostponedModel &m, MoneyCriteriaPanel &panel)
{
    panel.addNumberList(QStringLiteral("C2"), QStringLiteral("F2"),
                        QStringLiteral("أرقام السندات"), QStringLiteral("Transaction number(s)"),
                        m.numbers());
    panel.addDateRange(m.dates());
}

} // namespace

// Each opener names its model, its right and the function that fills the panel. The fill functions
// receive the model from openScreen(), so they capture nothing and a new opening shares no state
// with an earlier one.
void registerMoneyReports()
{
    registerReportOpener(QStringLiteral("PrintRep435"), [](QWidget *tab) {
        openScreen<TRep435Model>(
            tab, QStringLiteral("Rep435_CashBook"),
            [](TRep435Model &m, MoneyCriteriaPanel &panel) { panel.addDateRange(m.dates()); });
    });
    registerReportOpener(QStringLiteral("PrintRep436"), [](QWidget *tab) {
        openScreen<TRep436Model>(
            tab, QStringLiteral("Rep436_FinancialTrans"),
            [](TRep436Model &m, MoneyCriteriaPanel &panel) { panel.addFinancialCriteria(m); });
    });
    registerReportOpener(QStringLiteral("PrintRep455"), [](QWidget *tab) {
        openScreen<TRep455Model>(tab, QStringLiteral("Rep455_Sales_postponed"), addPostponedRows);
    });
    registerReportOpener(QStringLiteral("PrintRep456"), [](QWidget *tab) {
        openScreen<TRep456Model>(tab, QStringLiteral("Rep456_Purchase_postponed"),
                                 addPostponedRows);
    });
    // Debts by age runs at once and leaves the tab empty.
    registerReportOpener(QStringLiteral("PrintRep445"), [](QWidget *tab) {
        // A local object is enough here because no screen remains after run() returns.
        TRep445 report;
        report.run(tab);
    });
}

} // namespace norvane::reports

#include "moc_MoneyScreens.cpp"
