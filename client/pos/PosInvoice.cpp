/*
 * Builds the till's window on top of the document screen and passes what the cashier does to the
 * ticket rules, which hold the ticket's state. The constructor makes the finance box first,
 * because the payment row built later uses its check boxes and amount boxes. Buttons and find
 * entries then call the rules inside n47::ShowingErrors, and the rules answer through
 * tillStateChanged, on which showTillState redraws labels, locks and line buttons. An event filter
 * sits between the keyboard and the amount boxes, so a key can be refused before the box sees it.
 */
#include "client/pos/PosInvoice.h"

#include "client/foundation/dialogs/AskFor.h"
#include "client/frames/document/HeaderBoxes.h"
#include "client/pos/PosPayment.h"
#include "client/pos/PosReject.h"
#include "client/pos/PosReceipt.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/FieldNames.h"
#include "common/shared/Totals.h"
#include "library/components/core/BiDi.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "platform/data/FieldValues.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QMenu>

namespace norvane::pos {

using frames::document::caption;
using frames::document::fieldBox;

// Takes the ticket's document type for the given screen and replaces its grid columns, leaving the
// rest as PosTicketType set it. It is static because CreateForm needs the result as a constructor
// argument, before a screen object exists. Mind the order inside a row: the field names come _a
// before _e, but the captions come English before Arabic. A column with the same content in both
// languages, such as Qty, repeats its field name.
frames::document::DocType TPosInvoice::screenType(PosScreen screen)
{
    frames::document::DocType t = PosTicketType(screen);
    // The unit is picked by its name's column (Space), so no column holds its number.
    t.columns = {
        {"Item_id", "Item_id", "Item code", "كود الصنف"},
        {"ItemName_a", "ItemName_e", "Item name", "اسم الصنف", true},
        {"Batch_id", "Batch_id", "Batch", "رقم التشغيلة"},
        {"Exp_date", "Exp_date", "Exp. date", "ت.الصلاحية"},
        {"UnitName_a", "UnitName_e", "Unit", "الوحدة", true},
        {"Qty", "Qty", "Qty", "الكمية"},
        {"Price", "Price", "Price", "السعر"},
        {"Disc_a", "Disc_a", "Discount", "الخصم"},
        {"Disc_b", "Disc_b", "Percent", "النسبة"},
        {"TaxAmount", "TaxAmount", "Tax", "الضريبة"},
        {"Gross", "Gross", "Total", "المجموع", true},
    };
    return t;
}

// PosScreen::Keyboard goes in twice, once to choose the document type and once as the model's own
// argument, and the two must agree. The new model is handed over as a raw pointer, which the
// constructor wraps at once.
TPosInvoice *TPosInvoice::CreateForm(int pTrans_id)
{
    return new TPosInvoice(new frames::document::RuledDocModel<PosTicketRules>(
        screenType(PosScreen::Keyboard), pTrans_id, PosScreen::Keyboard));
}

// Takes ownership of doc: the base receives it in a unique_ptr. m_rules is a reference into that
// same model, so it is valid for as long as the base keeps the model, and doc must not be deleted
// by the caller.
TPosInvoice::TPosInvoice(frames::document::RuledDocModel<PosTicketRules> *doc)
    : DocScreen(std::unique_ptr<frames::document::DocModel>(doc)), m_rules(doc->rules)
{
    setObjectName(QStringLiteral("PosInvoice"));
    setMinimumSize(920, 500);
    hideTotalsRow();
    // Must come before buildPaymentButtons, which connects the printing check boxes and installs
    // the event filter on the amount boxes made here.
    buildFinanceBox();
    buildFindMenu();

    btnSave->setCaptionE(QStringLiteral("Save[F12]"));
    btnSave->setCaptionA(QStringLiteral("حفظ[F12]"));
    btnPrint->setCaptionE(QStringLiteral("Print[F10]"));
    btnPrint->setCaptionA(QStringLiteral("طباعة[F10]"));
    // The rules report a refusal by throwing, so each step runs under ShowingErrors; an exception
    // must not escape from a handler into Qt's event loop.
    btnAdd->SetOnClick([this] { n47::ShowingErrors([this] { m_rules.addTicket(); }); });
    btnDel->SetOnClick([this] { n47::ShowingErrors([this] { m_rules.deleteTicket(); }); });
    btnRefresh->SetOnClick([this] { n47::ShowingErrors([this] { m_rules.refreshList(); }); });
    buildPaymentButtons();
    applyZakateRestriction();
    Fx->OnClose = [this] { m_rules.closing(); };
    // Connected after the builders have run, since showTillState uses the labels, the warning
    // glyphs and the store boxes without testing them for null.
    connect(&m_rules, &PosTicketRules::tillStateChanged, this, &TPosInvoice::showTillState);
}

void TPosInvoice::buildFinanceBox()
{
    // The header panel shows no caption of its own.
    PA->setCaptionE(QString());
    PA->setCaptionA(QString());
    // Above the grid, beside the line buttons: the payment state and the printing choices.
    Lpaied = caption(Toolbar2, "Not paid", "لم تسدد");
    Lpaied->setObjectName(QStringLiteral("Lpaied"));
    lblChange = new n47::Tk47Label(Toolbar2);
    lblChange->setObjectName(QStringLiteral("lblChange"));
    lblChange->setVisible(false);
    CPrintinvoice = new n47::Tk47CheckBox(Toolbar2);
    CPrintinvoice->setObjectName(QStringLiteral("CPrintinvoice"));
    CPrintinvoice->setCaptionE(QStringLiteral("Print invoice"));
    CPrintinvoice->setCaptionA(QStringLiteral("طباعة الفاتورة"));
    // Set before a click handler is connected; buildPaymentButtons copies this starting state to
    // the rules.
    CPrintinvoice->SetChecked(true);
    ChPreview = new n47::Tk47CheckBox(Toolbar2);
    ChPreview->setObjectName(QStringLiteral("ChPreview"));
    ChPreview->setCaptionE(QStringLiteral("Preview"));
    ChPreview->setCaptionA(QStringLiteral("معاينة"));
    // A check box has no size of its own in a layout.
    CPrintinvoice->setMinimumSize(130, 18);
    ChPreview->setMinimumSize(90, 18);
    // What the store holds of the current line's item.
    lblCurItemLedger = new n47::Tk47Label(Toolbar2);
    lblCurItemLedger->setObjectName(QStringLiteral("lblCurItemLedger"));
    lblCurItemLedger->setMinimumWidth(80);
    for (QWidget *w : std::initializer_list<QWidget *>{Lpaied, lblChange, CPrintinvoice, ChPreview,
                                                       lblCurItemLedger})
        placeBeforeStretch(Toolbar2, w);
    // The rules' entry object keeps this callback and passes no text with it, so the label fetches
    // stockText() itself. Both captions get the same text because the stock figure reads alike in
    // either language.
    m_rules.entry.stockShown = [this] {
        lblCurItemLedger->setCaptionE(m_rules.entry.stockText());
        lblCurItemLedger->setCaptionA(m_rules.entry.stockText());
    };

    xGroupBox4 = new n47::Tk47Panel(this);
    xGroupBox4->setObjectName(QStringLiteral("xGroupBox4"));
    xGroupBox4->setCaptionE(QString());
    xGroupBox4->setCaptionA(QString());
    auto *box = new QGridLayout(xGroupBox4);
    data::DataSource *ds1 = &model().ds1;
    xItems_cost = fieldBox(xGroupBox4, "xItems_cost", ds1, "Items_cost", 0, true);
    xDisc_a = fieldBox(xGroupBox4, "xDisc_a", ds1, "Disc_a", 14);
    xDisc_b = fieldBox(xGroupBox4, "xDisc_b", ds1, "Disc_b", 3);
    xExtra_cost = fieldBox(xGroupBox4, "xExtra_cost", ds1, "Extra_cost", 14);
    xTaxAmount = fieldBox(xGroupBox4, "xTaxAmount", ds1, "TaxAmount", 0, true);
    xGross2 = fieldBox(xGroupBox4, "xGross2", ds1, "Gross2", 0, true);
    xNet_cost = fieldBox(xGroupBox4, "xNet_cost", ds1, "Net_cost", 0, true);
    xAmount_Cash = fieldBox(xGroupBox4, "xAmount_Cash", ds1, "Amount_Cash", 14);
    xAmount_Credit = fieldBox(xGroupBox4, "xAmount_Credit", ds1, "Amount_Credit", 14);
    xAmountRejected = fieldBox(xGroupBox4, "xAmountRejected", ds1, "AmountRejected", 0, true);
    xRemainder = fieldBox(xGroupBox4, "xRemainder", ds1, "Remainder", 0, true);
    // Two rows of captioned boxes: eleven in one row pass a 1366 px screen beside the menu.
    int column = 0;
    int row = 0;
    // Puts a caption at row and its box at row + 1, and moves on by the column++ of the second
    // call. The first six, Items to Gross, fill columns 0 to 5 of rows 0 and 1; Net due finds
    // column at 6, so it starts again at column 0 of rows 2 and 3. The wrap always goes to row 2,
    // so there is room for twelve boxes: a thirteenth would land on Net due.
    auto add = [&](const char *english, const char *arabic, QWidget *w) {
        if (column == 6) {
            column = 0;
            row = 2;
        }
        box->addWidget(caption(xGroupBox4, english, arabic), row, column);
        box->addWidget(w, row + 1, column++);
    };
    add("Items", "الأصناف", xItems_cost);
    add("Disc. amount", "مبلغ الخصم", xDisc_a);
    add("%", "%", xDisc_b);
    add("Extra cost", "تكلفة إضافية", xExtra_cost);
    add("VAT", "الضريبة", xTaxAmount);
    add("Gross", "الإجمالي", xGross2);
    add("Net due", "الصافي", xNet_cost);
    add("Cash", "نقدي", xAmount_Cash);
    add("Card", "بطاقة", xAmount_Credit);
    add("Returned", "المرتجع", xAmountRejected);
    add("Remainder", "الباقي", xRemainder);
    xDisc_b->setMaximumWidth(50);
    // textEdited comes from the user's typing and not from setText, so loading another ticket into
    // the boxes does not start this calculation.
    for (QLineEdit *amount :
         {static_cast<QLineEdit *>(xAmount_Cash), static_cast<QLineEdit *>(xAmount_Credit)})
        connect(amount, &QLineEdit::textEdited, this, &TPosInvoice::showTypedRemainder);
    // The cast relies on the document screen having a box layout. The finance box is appended, so
    // it comes below what the frame has already placed there.
    static_cast<QBoxLayout *>(layout())->addWidget(xGroupBox4);
}

// Builds the payment row under the line buttons and gives the toolbar's print and design buttons
// the till's own actions. It also installs the filters that eventFilter serves, so a new amount
// box with the same key rules has to be added both here and there.
void TPosInvoice::buildPaymentButtons()
{
    data::DataSource *ds1 = &model().ds1;
    PayBar = new n47::Tk47Panel(this);
    PayBar->setObjectName(QStringLiteral("PayBar"));
    PayBar->setCaptionA(QString());
    PayBar->setCaptionE(QString());
    auto *payRow = new QHBoxLayout(PayBar);
    payRow->setContentsMargins(2, 2, 2, 2);
    payRow->addStretch();
    auto *screenRows = static_cast<QBoxLayout *>(layout());
    // indexOf plus one places the row directly below Toolbar2 wherever the frame has put that
    // toolbar.
    screenRows->insertWidget(screenRows->indexOf(Toolbar2) + 1, PayBar);
    // Enabled with the line buttons (not on a deleted or converted ticket).
    Toolbar2->installEventFilter(this);
    // The full-payment keys also work while the header is typed: they finish its edit and pay.
    btnFullCashPayment =
        toolButton(PayBar, "btnFullCashPayment", QStringLiteral("Full Cash Payment [F11]"),
                   QStringLiteral("سداد نقدي كامل [F11]"), QKeySequence(Qt::Key_F11), ds1,
                   n47::atUserOnClick, n47::txAllways);
    // The argument tells the two ways of paying apart: false is cash, true is card.
    btnFullCashPayment->SetOnClick([this] { payInFull(false); });
    btnCardFullPay = toolButton(PayBar, "btnCardFullPay", QStringLiteral("Full Card Payment [F9]"),
                                QStringLiteral("سداد كامل بالبطاقة [F9]"),
                                QKeySequence(Qt::Key_F9), ds1, n47::atUserOnClick, n47::txAllways);
    btnCardFullPay->SetOnClick([this] { payInFull(true); });
    for (QWidget *w :
         {static_cast<QWidget *>(btnFullCashPayment), static_cast<QWidget *>(btnCardFullPay)})
        placeBeforeStretch(PayBar, w);
    // The printing choices are the model's when a receipt is due.
    auto choices = [this] {
        m_rules.printInvoice = CPrintinvoice->Checked();
        m_rules.preview = ChPreview->Checked();
    };
    connect(CPrintinvoice, &n47::Tk47CheckBox::clicked, this, choices);
    connect(ChPreview, &n47::Tk47CheckBox::clicked, this, choices);
    // No click has happened yet, so the starting choice is copied by hand. Without this call the
    // rules would keep their own values until the cashier first touched a box.
    choices();
    // Print [F10] and Design are the till's own; the warning glyph sits on the side the text
    // starts from.
    btnPrint->SetOnClick([this] {
        // The focus goes to the line grid only when printKey returns true; otherwise it stays
        // where the cashier was working.
        n47::ShowingErrors([this] {
            if (printKey(m_rules))
                G->setFocus();
        });
    });
    btnDesign = toolButton(Toolbar, "btnDesign", QStringLiteral("Design"), QStringLiteral("تصميم"),
                           QKeySequence(), ds1, n47::atUserOnClick, n47::txBrowsingNotEmpty);
    btnDesign->SetOnClick([this] {
        n47::ShowingErrors([this] {
            // A ticket without lines is passed over silently.
            if (model().hasLines())
                PrintReceipt(m_rules, true);
        });
    });
    placeBeforeStretch(Toolbar, btnDesign);
    // Runs over the addresses of the two members so that one body creates both glyphs and stores
    // them. Both start hidden, and showTillState later shows at most one of them.
    for (QWidget **warn : {&btnWarnLeft, &btnwarnRight}) {
        auto *glyph = new QLabel(Toolbar);
        glyph->setObjectName(warn == &btnWarnLeft ? QStringLiteral("btnWarnLeft")
                                                  : QStringLiteral("btnwarnRight"));
        glyph->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(20, 20));
        glyph->hide();
        *warn = glyph;
    }
    auto *row = static_cast<QBoxLayout *>(Toolbar->layout());
    row->insertWidget(0, btnWarnLeft);
    row->addWidget(btnwarnRight);
    // The amount boxes are watched for key presses: eventFilter checks typed characters in the
    // three of them, and turns Tab around in the cash and card boxes.
    for (QWidget *amount :
         {static_cast<QWidget *>(xAmount_Cash), static_cast<QWidget *>(xAmount_Credit),
          static_cast<QWidget *>(xAmountRejected)})
        amount->installEventFilter(this);
    // Item Reject [Ctrl+R]: a new return of the ticket shown, once something was paid on it.
    btnReject = toolButton(PayBar, "btnReject", QStringLiteral("Item Reject"),
                           QStringLiteral("مرتجع"), QKeySequence(Qt::CTRL | Qt::Key_R), ds1,
                           n47::atUserOnClick, n47::txBrowsingNotEmpty);
    // Opens a return for the ticket on screen, taking its store and cashier from the header
    // record. OpenPOSReturn may give null, and then there is nothing to listen to. The connection
    // has this screen as its context, so it ends when either window is destroyed.
    btnReject->SetOnClick([this] {
        const data::DataSet &h = model().db1;
        TPOSReject *ret =
            OpenPOSReturn(0, model().currentTransId(), h.fieldByName(fld::Store_id)->asInteger(),
                          short(h.fieldByName(fld::Cashier_id)->asInteger()));
        // Each save of the return changes the ticket's stored cash and returned amounts: the
        // ticket shows them as they are stored.
        if (ret)
            connect(&ret->model(), &frames::document::DocModel::documentSaved, this, [this] {
                // The stored ticket is read again only while the header is being browsed. During
                // an edit the refresh is skipped, so a save in the return window does not disturb
                // what the cashier is typing here.
                if (model().db1.state() == data::DataSetState::Browse)
                    n47::ShowingErrors([this] { m_rules.refreshList(); });
            });
    });
    placeBeforeStretch(PayBar, btnReject);
    // Whether the button shows follows the rules, while txBrowsingNotEmpty given above governs it
    // by the data set's state; the two work separately. The button itself is the context, so the
    // connection goes away with it.
    connect(&m_rules, &PosTicketRules::tillStateChanged, btnReject,
            [this] { btnReject->setVisible(m_rules.returnShown()); });
}

// Shared by the buttons and their keys. The grid takes the focus only if fullPayment returns true,
// so after a refusal the cashier is still in the same box.
void TPosInvoice::payInFull(bool card)
{
    n47::ShowingErrors([&] {
        if (fullPayment(m_rules, card))
            G->setFocus();
    });
}

// ActivationChange arrives both when the window gains and when it loses activation, and
// isActiveWindow() lets only the gain through. The base class handles the event first in either
// case.
void TPosInvoice::changeEvent(QEvent *event)
{
    DocScreen::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    try {
        m_rules.entry.forgetStock();
    } catch (const std::exception &) {
        // The label keeps what it showed: a box here would activate the window again.
    }
}

// Works in three steps: the payment row copies the line toolbar's enabled state, Tab is turned
// around in the payment boxes, and typed characters are checked. Returning true swallows the
// event; whatever no step claims goes on to the document screen's own filter, which must stay the
// last call.
bool TPosInvoice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Toolbar2 && event->type() == QEvent::EnabledChange && PayBar)
        PayBar->setEnabled(Toolbar2->isEnabled());
    // Tab moves from one payment box to the other and never on to the lines: entering the lines
    // saves the ticket, and a saved payment ends the sale, which only F12 or a full-payment key
    // may do. Shift+Tab goes back through the finance boxes.
    if ((watched == xAmount_Cash || watched == xAmount_Credit)
        && event->type() == QEvent::KeyPress) {
        // Qt reports Shift+Tab as Key_Backtab, so it does not match here and moves the focus in
        // the usual way. Asking for no modifiers also leaves Ctrl+Tab alone.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            (watched == xAmount_Cash ? xAmount_Credit : xAmount_Cash)
                ->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    // The amount boxes take digits, the point and backspace, and only while something is due.
    if (event->type() == QEvent::KeyPress
        && (watched == xAmount_Cash || watched == xAmount_Credit || watched == xAmountRejected)) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Backspace is named separately because its text is not a printable character. Keys with
        // empty or unprintable text, such as the arrows, Enter and F11, do not count as typed, so
        // they reach the base filter and keep their usual effect.
        const bool typed = key->key() == Qt::Key_Backspace
                           || (!key->text().isEmpty() && key->text().at(0).isPrint());
        // The rules decide on the key, and a refused one is swallowed before the edit box can
        // change its text.
        if (typed && !amountKeyPasses(m_rules, key->key(), key->text()))
            return true;
    }
    return DocScreen::eventFilter(watched, event);
}

// Adds the customer entry to the frame's find menu, words the entries for invoices and redirects
// the menu to this class. mCust has to be added before the loop, which captions it under index 2.
void TPosInvoice::buildFindMenu()
{
    mCust = new QAction(Menu);
    mCust->setObjectName(QStringLiteral("mCust"));
    Menu->addAction(mCust);
    Fx->BiMenuItems().AddMenuItem(mCust);
    n47::TxMenuItemRec rec;
    for (auto [index, english, arabic] : {std::tuple{0, "Invoice no.", "رقم الفاتورة"},
                                          std::tuple{1, "Invoice Date", "تاريخ الفاتورة"},
                                          std::tuple{2, "Customer", "اسم العميل"}}) {
        // The record is read, changed and written back, so that only its two captions differ
        // afterwards.
        Fx->BiMenuItems().GetMenuItemRec(index, rec);
        rec.CapE = QString::fromUtf8(english);
        rec.CapA = QString::fromUtf8(arabic);
        Fx->BiMenuItems().SetMenuItemRec(index, rec);
    }
    // The till's own finding replaces the frame's.
    Menu->disconnect(this);
    // Must follow the disconnect, which cuts every connection from the menu to this screen and
    // would remove this one as well.
    connect(Menu, &QMenu::triggered, this, &TPosInvoice::find);
}

// Recognises the entry by its action pointer, asks for a value and searches only if the dialog is
// confirmed. A cancelled dialog leaves the ticket on screen as it is, and an action that matches
// none of the three does nothing.
void TPosInvoice::find(QAction *action)
{
    const QString title = m_rules.msg(PosMsg::GoTo);
    n47::ShowingErrors([&] {
        if (action == mID) {
            // The dialog starts with the number of the ticket shown. It accepts 1 up to
            // 2147483647, the largest value a 32-bit int holds.
            int id = model().currentTransId();
            if (dialogs::AskForInteger(title, m_rules.msg(PosMsg::FindById), id, 1, 2147483647))
                m_rules.findById(id);
        } else if (action == mDate) {
            // Starts from the shown ticket's date, or from 0 when there is no header to read it
            // from.
            int date =
                model().hasHeader() ? model().db1.fieldByName(fld::Trans_date)->asInteger() : 0;
            if (dialogs::AskForListedDate(title, m_rules.msg(PosMsg::FindByDate), model().db1,
                                          fld::Trans_date, date))
                m_rules.findByDate(date);
        } else if (action == mCust) {
            // Starts empty, unlike the other two searches, which offer a value of the ticket
            // shown.
            QString text;
            if (dialogs::AskForText(title, m_rules.msg(PosMsg::FindByCustomer), text, false))
                m_rules.findByCustomer(text);
        }
    });
}

void TPosInvoice::showTypedRemainder()
{
    const data::DataSet &h = model().db1;
    // Without an open data set and a header there is no net due to subtract from, so the box is
    // left as it is.
    if (!h.isActive() || !model().hasHeader())
        return;
    const auto typed = [](const QLineEdit *box) {
        return Currency::fromString(box->text().trimmed());
    };
    // The payments come from the text in the boxes, because the record does not hold them while
    // they are being typed; net due and the returned amount come from the record. With a net due
    // of 100, cash 80, card 50 and nothing returned, the result is -30, which means 30 in change.
    const Currency left = moneyOf(h, fld::Net_cost) - typed(xAmount_Cash) - typed(xAmount_Credit)
                          - moneyOf(h, fld::AmountRejected);
    xRemainder->setText(shared::FormatTotal(QStringLiteral("0.####"), left));
}

// Asks the rules afresh on each tillStateChanged and keeps no copy of the state, so a new
// condition belongs in the rules, which then have to send the signal.
void TPosInvoice::showTillState()
{
    Lpaied->setVisible(m_rules.notPaidShown());
    const Currency change = m_rules.lastChange;
    lblChange->setCaptionE(QStringLiteral("Change: ")
                           + shared::FormatTotal(QStringLiteral("#,##0.00"), change));
    lblChange->setCaptionA(QStringLiteral("الباقي للعميل: ")
                           + shared::FormatTotal(QStringLiteral("#,##0.00"), change));
    // Here change is a positive amount, the opposite sign to the remainder in showTypedRemainder.
    // At zero or below the label is hidden, though its captions have been updated.
    lblChange->setVisible(change > Currency());
    const bool rightToLeft = n47::IsRightToLeft();
    // The two conditions exclude each other, so one glyph at most is visible, at the end where the
    // current language starts its text.
    btnwarnRight->setVisible(m_rules.warningShown && rightToLeft);
    btnWarnLeft->setVisible(m_rules.warningShown && !rightToLeft);
    xStore_id->setReadOnly(m_rules.storeLocked());
    xStoreName_->setEnabled(!m_rules.storeLocked());
    // A line button may be null, so each one is tested before it is used.
    for (QWidget *line : std::initializer_list<QWidget *>{btnAdd2, btnSave2, btnCancel2, btnDel2})
        if (line)
            line->setEnabled(m_rules.lineToolbarEnabled());
    // The fields are looked up only while the data set is active, and a total that the ticket does
    // not have is skipped.
    if (model().db1.isActive())
        for (const char *total : {"Items_cost", "Net_cost", "TaxAmount", "Remainder"})
            if (data::Field *f = model().db1.findField(QString::fromLatin1(total)))
                shared::SetTotalDisplayFormat(*f);
}

} // namespace norvane::pos

#include "moc_PosInvoice.cpp"
