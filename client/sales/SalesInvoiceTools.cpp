// The sales invoice screen's money and search tools: the receipt's two buttons beside the paid
// amount, Print and Design with "Simple", the Find menu's customer items, the customer's
// picker and "New" beside its code box, and the Hijri date button.
#include "client/foundation/dialogs/Pickers.h"
#include "client/sales/SalesInvoice.h"
#include "client/sales/SalesInvoiceCommands.h"
#include "client/sales/SalesInvoicePayment.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "platform/data/DataSource.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

namespace norvane::sales {

namespace {

// Keeps out of a customer-code box every character a code may not hold.
class CustCodeFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    // Returning true swallows the key press before the watched box sees it; false lets it through.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<const QKeyEvent *>(event);
        const QString text = key->text();
        // Arrow keys carry no text, and the emptiness test must come first because at(0) on an
        // empty string is out of range. Backspace and Enter carry control characters, which are
        // not printable, so they still reach the box; a printable character is held back only when
        // isCustCodeChar rejects it.
        return !text.isEmpty() && text.at(0).isPrint() && !isCustCodeChar(text.at(0));
    }
};

n47::TsDBSpeedButtonMod *smallButton(QWidget *parent, const char *name, const QString &english,
                                     const QString &arabic)
{
    auto *b = new n47::TsDBSpeedButtonMod(parent);
    b->setObjectName(QLatin1String(name));
    b->setCaptionE(english);
    b->setCaptionA(arabic);
    return b;
}

// Passed as a plain function to pickHintedDate and pickInvoiceDate, so the calendar reaches the
// rules as an argument.
int pickOnCalendar(bool hijri, int start)
{
    return dialogs::PickDate(hijri, start);
}

} // namespace

// PA, Toolbar, Menu, Fx, xCust_Code, btnPickDate and btnPrint must exist before this runs, since
// it uses them without creating them. Run it once per screen: a second call would add the buttons
// and menu items again and repeat the connections.
void TSalesInvoice::buildPaymentAndTools()
{
    // The receipt's buttons beside the paid amount.
    btnEditVoucher = smallButton(PA, "btnEditVoucher", QStringLiteral("Edit payment voucher"),
                                 QStringLiteral("عرض سند قبض"));
    btnEditVoucher->setShortcut(QKeySequence(Qt::Key_F9));
    btnEditVoucher->SetOnClick(
        [this] { n47::ShowingErrors([this] { editPayVoucher(m_rules); }); });
    btnPrintVoucher =
        smallButton(PA, "btnPrintVoucher", QStringLiteral("..."), QStringLiteral("..."));
    btnPrintVoucher->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    btnPrintVoucher->SetOnClick(
        [this] { n47::ShowingErrors([this] { printPayVoucher(m_rules); }); });

    // The customer's picker and "New" beside the customer's code box.
    btnPickCustomer =
        smallButton(PA, "btnPickCustomer", QStringLiteral("..."), QStringLiteral("..."));
    btnPickCustomer->SetOnClick([this] { n47::ShowingErrors([this] { pickCustomer(m_rules); }); });
    btnNewCustomer =
        smallButton(PA, "btnNewCustomer", QStringLiteral("New"), QStringLiteral("جديد"));
    btnNewCustomer->SetOnClick([this] { n47::ShowingErrors([this] { newCustomer(m_rules); }); });
    // installEventFilter does not take ownership; the screen, as the filter's parent, destroys it.
    xCust_Code->installEventFilter(new CustCodeFilter(this));

    // The Hijri date button: the calendar of its hint on the server's date.
    btnHijriDate = smallButton(PA, "btnHijriDate", QStringLiteral("H"), QStringLiteral("هـ"));
    // The hint is also data: the click below reads hintE() back and hands it to pickHintedDate, so
    // rewording it changes what that call receives.
    btnHijriDate->setHintA(QStringLiteral("1|Trans_date"));
    btnHijriDate->setHintE(QStringLiteral("1|Trans_date"));
    btnHijriDate->SetOnClick([this] {
        n47::ShowingErrors(
            [this] { pickHintedDate(m_rules, btnHijriDate->hintE(), pickOnCalendar); });
    });
    // The date picker takes a date only while the invoice has no lines.
    btnPickDate->SetOnClick(
        [this] { n47::ShowingErrors([this] { pickInvoiceDate(m_rules, pickOnCalendar); }); });

    // Print and Design with "Simple".
    xSimple = new n47::Tk47CheckBox(Toolbar);
    xSimple->setObjectName(QStringLiteral("xSimple"));
    xSimple->setCaptionE(QStringLiteral("Simple"));
    xSimple->setCaptionA(QStringLiteral("مبسط"));
    // Starts ticked; Design and Print read the box at the click, not here, so both follow its
    // state at that moment.
    xSimple->SetChecked(true);
    const QFontMetrics fm(xSimple->font());
    xSimple->setMinimumSize(fm.horizontalAdvance(QStringLiteral("Simple")) + 30, fm.height() + 8);
    placeBeforeStretch(Toolbar, xSimple);
    btnDesign =
        toolButton(Toolbar, "btnDesign", QStringLiteral("Design"), QStringLiteral("تصميم"),
                   QKeySequence(), &model().ds1, n47::atUserOnClick, n47::txBrowsingNotEmpty);
    btnDesign->SetOnClick(
        [this] { n47::ShowingErrors([this] { designInvoice(m_rules, xSimple->Checked()); }); });
    btnPrint->SetOnClick(
        [this] { n47::ShowingErrors([this] { printInvoice(m_rules, xSimple->Checked()); }); });

    // The Find menu's customer items.
    mCustCode = Menu->addAction(QString());
    mCustCode->setObjectName(QStringLiteral("mCustCode"));
    mCustName = Menu->addAction(QString());
    mCustName->setObjectName(QStringLiteral("mCustName"));
    n47::TxMenuItemRec rec;
    // Taken before the two items are added, this is the index where the first will land: with 4
    // entries in the list they become 4 and 5. An item added in between would shift the captions
    // to the wrong entries.
    const int first = Fx->BiMenuItems().Count();
    Fx->BiMenuItems().AddMenuItem(mCustCode);
    Fx->BiMenuItems().AddMenuItem(mCustName);
    for (auto [index, english, arabic] : {std::tuple{first, "Customer Code", "كود العميل"},
                                          std::tuple{first + 1, "Customer name", "اسم العميل"}}) {
        // The record is read, given its two captions and written back, so whatever else it holds
        // for the item is kept.
        Fx->BiMenuItems().GetMenuItemRec(index, rec);
        rec.CapE = QString::fromUtf8(english);
        rec.CapA = QString::fromUtf8(arabic);
        Fx->BiMenuItems().SetMenuItemRec(index, rec);
    }
    // The menu's signal reports every action in it, hence the test for these two; the flag passed
    // on is true for the name and false for the code.
    connect(Menu, &QMenu::triggered, this, [this](QAction *action) {
        if (action == mCustCode || action == mCustName)
            n47::ShowingErrors(
                [this, action] { askFindByCustomer(m_rules, action == mCustName); });
    });

    // What the buttons show depends on the header's state as well as on which header is loaded, so
    // three signals lead to the same method.
    connect(&m_rules, &SalesInvoiceRules::headerStateChanged, this,
            &TSalesInvoice::showVoucherButtons);
    connect(&model(), &frames::document::DocModel::headerShown, this,
            &TSalesInvoice::showVoucherButtons);
    connect(&model().ds1, &data::DataSource::stateChanged, this,
            &TSalesInvoice::showVoucherButtons);
    showVoucherButtons();
}

void TSalesInvoice::showVoucherButtons()
{
    // Stays false when voucherButtonsVisible throws, which hides both buttons. The exception must
    // end here because this method runs as a slot, and Qt does not support exceptions leaving one.
    bool show = false;
    try {
        show = voucherButtonsVisible(m_rules);
    } catch (const std::exception &) {
    }
    btnEditVoucher->setVisible(show);
    btnPrintVoucher->setVisible(show);
    // Once the invoice has a line, its customer and date tools are locked; hasLines is asked only
    // when there is a header.
    const bool open = model().hasHeader() && !model().hasLines();
    for (QWidget *w :
         {static_cast<QWidget *>(btnPickCustomer), static_cast<QWidget *>(btnNewCustomer),
          static_cast<QWidget *>(btnHijriDate)})
        w->setEnabled(open);
}

} // namespace norvane::sales
