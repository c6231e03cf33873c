/*
 * Builds the criteria screens of five party reports and hands their openers to the report browser.
 * An opener asks for the Open right, creates the model, gives it to a CriteriaScreen and lets a
 * fill function add rows to a PartyCriteriaPanel on that screen. From then on the widgets write
 * straight into the model through references their handlers keep. Rows are stacked with the
 * counter m_next, so the order of the add calls is the order on the screen. While m_refreshing is
 * set, the check box and drop list handlers leave the model alone.
 */
#include "client/reports/parties/PartyScreens.h"

#include "client/foundation/ui/RightRefusals.h"
#include "client/reports/browser/ReportOpeners.h"
#include "client/frames/criteria/CriteriaScreen.h"
#include "client/reports/money/MoneyScreens.h"
#include "client/reports/parties/PartyLists.h"
#include "client/reports/parties/PartyVouchers.h"
#include "client/reports/purchasing/Rep419_PurchaseOrders.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/N47Boxes.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QShortcut>
#include <QToolButton>

namespace norvane::reports {

using frames::criteria::CriteriaScreen;

PartyCriteriaPanel::PartyCriteriaPanel(CriteriaScreen &screen) : MoneyCriteriaPanel(screen)
{
    setObjectName(QStringLiteral("PartyCriteria"));
}

QComboBox *PartyCriteriaPanel::addCombo(const QString &name, const QString &ar, const QString &en)
{
    // The combo spans columns 1 to 3 of its row. It is returned empty: the caller fills it and
    // connects it, since its texts change with the language.
    const int row = m_next++;
    m_rows->addWidget(new QLabel(n47::BiStr(ar, en), this), row, 0);
    auto *combo = new QComboBox(this);
    combo->setObjectName(name);
    combo->setMinimumWidth(200);
    m_rows->addWidget(combo, row, 1, 1, 3);
    return combo;
}

// The tick is held by reference and written from the handlers, so it must live as long as the
// panel; the callers pass fields of the screen's model.
QLineEdit *PartyCriteriaPanel::addChecked(const QString &checkName, const QString &name,
                                          const QString &ar, const QString &en, bool &ticked,
                                          std::function<QString()> shown,
                                          std::function<void(const QString &)> typed)
{
    const int row = m_next++;
    auto *check = new QCheckBox(n47::BiStr(ar, en), this);
    check->setObjectName(checkName);
    m_rows->addWidget(check, row, 0);
    auto *e = new QLineEdit(this);
    e->setObjectName(name);
    e->setMaximumWidth(200);
    m_rows->addWidget(e, row, 1);
    // textEdited fires for the user's typing but not for setText(), so the refresher below can set
    // the text without calling typed() again.
    connect(e, &QLineEdit::textEdited, this, [this, typed](const QString &t) {
        typed(t);
        refresh();
    });
    // toggled also fires when code calls setChecked(), hence the test: a change made during a
    // refresh must not be written back as the user's choice.
    connect(check, &QCheckBox::toggled, this, [this, &ticked](bool on) {
        if (m_refreshing)
            return;
        ticked = on;
        refresh();
    });
    // Brings the pair in line with the model, which is the only holder of the state. The tick
    // comes first in meaning too: an unticked box keeps its text but is disabled.
    m_refreshers << [check, e, &ticked, shown] {
        check->setChecked(ticked);
        e->setEnabled(ticked);
        // setText() moves the cursor to the end, so the text is replaced only when it differs;
        // otherwise typing in the middle of the box would be disturbed at each refresh.
        if (e->text() != shown())
            e->setText(shown());
    };
    return e;
}

void PartyCriteriaPanel::addVoucherCriteria(TRepPartyVouchersModel &m)
{
    // A typed code goes through setPartyCode(), which looks up the id and name again, while the
    // picker sets all three from the picked id.
    addPartyRow(m_rows, m_next++,
                {QStringLiteral("C4"), QStringLiteral("F4"), QStringLiteral("B4"),
                 m.kind().customer, m.party(), [&m] { m.pickParty(); },
                 [&m](const QString &t) { m.setPartyCode(t); }, true});
    addVoucherLists(m_rows, m_next,
                    {&m.voucherTypes(), &m.voucherType, &m.payModes(), &m.payMode,
                     [&m] { return m.statusTexts(); }, &m.status, [&m] { m.languageChanged(); }});
    // Moves the counter past the three lists (voucher type, payment method, status), so that a row
    // added later starts below them.
    m_next += 3;
    refresh();
}

void PartyCriteriaPanel::addListCriteria(TRepPartyListModel &m)
{
    const bool customer = m.kind().customer;
    // The box shows the codes; the numbers behind them stay hidden.
    QLineEdit *codes = addChecked(
        QStringLiteral("C1"), customer ? QStringLiteral("CustCode") : QStringLiteral("VendorCode"),
        customer ? QStringLiteral("أكواد العملاء") : QStringLiteral("كود المورد"),
        customer ? QStringLiteral("Customer Code(s)") : QStringLiteral("Vendor number"),
        m.numbers().ticked, [&m] { return m.codes(); }, [&m](const QString &t) { m.setCodes(t); });
    auto *button = new QToolButton(this);
    button->setText(QStringLiteral("..."));
    button->setObjectName(QStringLiteral("B1"));
    // addChecked() has already moved m_next on, so the button takes the row before it: if the
    // codes took row 4, m_next is 5 and the button goes to row 4, column 2.
    m_rows->addWidget(button, m_next - 1, 2);
    // Shared by the code box and the button. The refresh after the pick makes the box show the
    // codes the model now holds.
    const auto pick = [this, &m] {
        n47::ShowingErrors([&] { m.pickParty(); });
        refresh();
    };
    codes->installEventFilter(this);
    m_pickers.insert(codes, pick);
    m_freeBoxes.insert(codes);
    connect(button, &QToolButton::clicked, this, pick);

    // Paired by index with typedEdits(): the order must match, and the loop below needs a caption
    // here for each name in that list.
    const BiText captions[] = {
        customer ? BiText{QStringLiteral("اسم العميل"), QStringLiteral("Customer name")}
                 : BiText{QStringLiteral("اسم المورد"), QStringLiteral("Vendor Name")},
        {QStringLiteral("الشخص المسؤول"), QStringLiteral("Contact")},
        {QStringLiteral("هاتف 1"), QStringLiteral("Phone 1")},
        {QStringLiteral("هاتف 2"), QStringLiteral("Phone 2")},
        {QStringLiteral("فاكس"), QStringLiteral("Fax")},
        {QStringLiteral("جوال"), QStringLiteral("Moblie")}};
    for (int i = 0; i < TRepPartyListModel::typedEdits().size(); ++i) {
        const QString edit = TRepPartyListModel::typedEdits().at(i);
        NumberListChoice &choice = m.typed(edit);
        // The check box takes its name from the edit: an edit "F2" would get "C2". The handlers
        // keep choice by reference, so it must stay at its place inside the model.
        addChecked(
            QStringLiteral("C") + edit.mid(1), edit, captions[i].ar, captions[i].en, choice.ticked,
            [&choice] { return choice.text; }, [&choice](const QString &t) { choice.text = t; });
    }
    QComboBox *status =
        addCombo(QStringLiteral("F8"), QStringLiteral("الحالة"), QStringLiteral("Status"));
    QComboBox *sorting =
        addCombo(QStringLiteral("F9"), QStringLiteral("الترتيب"), QStringLiteral("Sorting"));
    m_languageChanged = [this, &m, status, sorting] {
        // clear() and addItem() change the current index and so fire the handlers connected below.
        // Without the flag, refilling the lists in another language would overwrite the chosen
        // status and sorting.
        m_refreshing = true;
        // Each list holds the values 1, 2 (and 3) in item order.
        const auto fill = [](QComboBox *combo, const QStringList &texts, int chosen) {
            combo->clear();
            for (int i = 0; i < texts.size(); ++i)
                combo->addItem(texts.at(i), i + 1);
            // A chosen 2 is found at index 1. A value that is not in the list gives -1, which qMax
            // turns into 0, so the first item is shown while the model keeps its value.
            combo->setCurrentIndex(qMax(0, combo->findData(chosen)));
        };
        fill(status, m.statusTexts(), m.status);
        fill(sorting, m.sortingTexts(), m.sorting);
        m_refreshing = false;
        refresh();
    };
    // Called once by hand for the first fill, and kept in m_languageChanged for later changes of
    // language.
    m_languageChanged();
    connect(status, &QComboBox::currentIndexChanged, this, [this, status, &m](int index) {
        if (!m_refreshing)
            m.status = status->itemData(index).toInt();
    });
    connect(sorting, &QComboBox::currentIndexChanged, this, [this, sorting, &m](int index) {
        if (!m_refreshing)
            m.sorting = sorting->itemData(index).toInt();
    });
    refresh();
}

void PartyCriteriaPanel::addOrderCriteria(TRep419Model &m)
{
    QComboBox *status =
        addCombo(QStringLiteral("F4"), QStringLiteral("الحالة"), QStringLiteral("Status"));
    m_languageChanged = [this, &m, status] {
        m_refreshing = true;
        status->clear();
        status->addItems(m.statusTexts());
        // Here the model holds the item's index itself, starting at 0, unlike the party lists,
        // whose first item stands for 1. The order of statusTexts() therefore decides what a
        // stored status means.
        status->setCurrentIndex(m.status);
        m_refreshing = false;
    };
    m_languageChanged();
    connect(status, &QComboBox::currentIndexChanged, this, [this, &m](int index) {
        if (!m_refreshing)
            m.status = index;
    });
}

namespace {

// Model must be default constructible, and fill must accept it with the panel. The vendor and
// customer reports share one fill function, which takes their common base and asks kind() for the
// differences.
template <typename Model, typename Fill>
void openScreen(QWidget *tab, const QString &key, Fill fill)
{
    // Comes before the model and the widgets are made, so a refusal raised here leaves the tab as
    // it was.
    clientui::RequireOpenRight(key);
    auto model = std::make_unique<Model>();
    // Taken before the pointer is moved away. The move changes the owner, not the object's
    // address, so m stays valid for as long as the screen keeps the model.
    Model &m = *model;
    auto *screen = new CriteriaScreen(std::move(model), tab);
    // The rows are added before the screen is placed and shown, so it appears complete.
    fill(m, *new PartyCriteriaPanel(*screen));
    if (tab && tab->layout())
        tab->layout()->addWidget(screen);
    screen->show();
}

// The names F2 and F3 here, and F4 in addVoucherCriteria(), are those
// TRepPartyVouchersModel::check() passes with its refusals; a renamed box must be renamed there as
// well.
void addVoucherRows(TRepPartyVouchersModel &m, PartyCriteriaPanel &panel)
{
    panel.addDateRange(m.dates());
    const bool customer = m.kind().customer;
    panel.addNumberList(
        QStringLiteral("C2"), QStringLiteral("F2"),
        customer ? QStringLiteral("أرقام فواتير البيع") : QStringLiteral("أرقام فواتير الشراء"),
        customer ? QStringLiteral("Sales invoice(s)") : QStringLiteral("Purchase invoice(s)"),
        m.invoices());
    panel.addNumberList(QStringLiteral("C3"), QStringLiteral("F3"),
                        QStringLiteral("أرقام السندات"), QStringLiteral("Transaction number(s)"),
                        m.voucherNumbers());
    panel.addVoucherCriteria(m);
}

void addListRows(TRepPartyListModel &m, PartyCriteriaPanel &panel)
{
    panel.addListCriteria(m);
}

void addOrderRows(TRep419Model &m, PartyCriteriaPanel &panel)
{
    panel.addNumberList(QStringLiteral("C1"), QStringLiteral("F1"),
                        QStringLiteral("أرقام الطلبات"), QStringLiteral("Transaction number(s)"),
                        m.numbers());
    panel.addDateRange(m.dates());
    panel.addOrderCriteria(m);
}

} // namespace

// Each opening builds a fresh model and screen, so no choices carry over from an earlier one. The
// second argument is the key under which the Open right is asked for.
void registerPartyVoucherReports()
{
    registerReportOpener(QStringLiteral("PrintRep426"), [](QWidget *tab) {
        openScreen<TRep426Model>(tab, QStringLiteral("Rep426_VendorsVouchers"), addVoucherRows);
    });
    registerReportOpener(QStringLiteral("PrintRep434"), [](QWidget *tab) {
        openScreen<TRep434Model>(tab, QStringLiteral("Rep434_CustomersVouchers"), addVoucherRows);
    });
    registerReportOpener(QStringLiteral("PrintRep417"), [](QWidget *tab) {
        openScreen<TRep417Model>(tab, QStringLiteral("Rep417_VendorsList"), addListRows);
    });
    registerReportOpener(QStringLiteral("PrintRep428"), [](QWidget *tab) {
        openScreen<TRep428Model>(tab, QStringLiteral("Rep428_CustomersList"), addListRows);
    });
    registerReportOpener(QStringLiteral("PrintRep419"), [](QWidget *tab) {
        openScreen<TRep419Model>(tab, QStringLiteral("Rep419_PurchaseOrders"), addOrderRows);
    });
}

} // namespace norvane::reports

#include "moc_PartyScreens.cpp"
