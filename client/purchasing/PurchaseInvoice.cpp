/*
 * Builds the purchase invoice window on the document frame and joins its boxes, keys and menus to
 * PurchaseInvoiceRules, which makes the decisions. User actions go from the widgets to the rules;
 * the rules and the model answer with signals, and showHeaderBoxes then rewrites the unbound boxes
 * and sets what may be edited. Boxes made with fieldBox work on the header through ds1 instead.
 * The model is created first and owned by the frame, and the boxes must exist before the signals
 * are connected, as the handlers use them without checks.
 */
#include "client/purchasing/PurchaseInvoice.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/frames/document/HeaderBoxes.h"
#include "client/stock/pickers/ItemPickers.h"
#include "common/shared/FieldNames.h"
#include "common/shared/Totals.h"
#include "library/components/core/BiDi.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/Prompt.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

namespace norvane::purchasing {

using data::DataSetState;
using frames::document::addCaptioned;
using frames::document::caption;
using frames::document::fieldBox;

namespace {

// Adds the grid's columns to the invoice type. Qty has to stay two places after Unit_id (index 6
// after 4), because buildGridKeys finds the quantity cell as UnitColumn + 2.
frames::document::DocType screenType()
{
    frames::document::DocType t = PurchaseInvoiceType();
    t.columns = {
        {"Item_id", "Item_id", "Item no.", "رقم الصنف"},
        {"ItemName_a", "ItemName_e", "Item name", "اسم الصنف", true},
        {"Batch_id", "Batch_id", "Batch no.", "رقم التشغيلة"},
        {"Exp_date", "Exp_date", "Exp. date", "ت.الإنتهاء"},
        {"Unit_id", "Unit_id", "Unit no.", "رقم الوحدة"},
        {"UnitName_a", "UnitName_e", "Unit", "الوحدة", true},
        {"Qty", "Qty", "Qty", "الكمية"},
        {"Bonus_Qty", "Bonus_Qty", "Bonus", "بونص"},
        {"Cost", "Cost", "Cost", "التكلفة"},
        {"Price", "Price", "Sales price", "سعر البيع"},
        {"Disc_a", "Disc_a", "Disc.A.", "خصم م."},
        {"Disc_b", "Disc_b", "Disc.%", "خصم %"},
        {"TaxAmount", "TaxAmount", "Tax", "الضريبة"},
        {"Gross", "Gross", "Gross", "القيمة", true},
    };
    return t;
}

// Add only after lines; Refresh lists deleted invoices too.
frames::document::DocView invoiceView()
{
    // postedLocksLines is left at the frame's default, unlike in purchaseDocView; Space on a
    // posted invoice is stopped in buildGridKeys.
    frames::document::DocView v;
    v.addNeedsLines = true;
    v.refreshListsDeleted = true;
    return v;
}

// Space in the item cell offers the items that may be bought.
stock::StockLineOptions screenLines()
{
    // pNoAsm is not set, unlike in purchaseLineOptions, so the picker is not told to leave out
    // assembled items.
    stock::StockLineOptions lines = PurchaseInvoiceLines();
    lines.itemPickFlags = stock::pCanBuy;
    return lines;
}

} // namespace

TPurchaseInvoice::TPurchaseInvoice(int pTrans_id)
    : TPurchaseInvoice(new frames::document::RuledDocModel<PurchaseInvoiceRules>(
        screenType(), pTrans_id, screenLines()))
{}

// Takes the model as a raw pointer so that its rules can still be reached after the unique_ptr has
// passed ownership to the frame. The base class is built before m_rules, which refers into that
// model and must not outlive it.
TPurchaseInvoice::TPurchaseInvoice(frames::document::RuledDocModel<PurchaseInvoiceRules> *doc)
    : DocScreen(std::unique_ptr<frames::document::DocModel>(doc), invoiceView()),
      m_rules(doc->rules)
{
    setObjectName(QStringLiteral("PurchaseInvoice"));
    buildHeaderBoxes();
    buildFinanceBox();
    buildGridKeys();
    buildFindMenu();

    // The header toolbar's own actions.
    btnAdd->Set_DataAction(n47::atUserOnClick);
    btnAdd->SetOnClick([this] { n47::ShowingErrors([this] { m_rules.addInvoice(); }); });
    btnDel->SetOnClick([this] { n47::ShowingErrors([this] { m_rules.deleteInvoice(); }); });
    // Print saves what is being typed, then prints an invoice that has lines.
    btnPrint->SetOnClick([this] {
        n47::ShowingErrors([this] {
            frames::document::DocModel &doc = model();
            // The header goes before the lines. print receives only the store and the id, so what
            // is typed has to be posted first, and a refused post leaves before anything is
            // printed.
            for (data::DataSet *ds : {&doc.db1, &doc.db2})
                if (ds->isEditing())
                    ds->post();
            if (doc.hasLines())
                doc.type().print(doc.db1.fieldByName(fld::Store_id)->asInteger(),
                                 doc.currentTransId());
        });
    });
    Fx->OnClose = [this] { m_rules.closing(); };
    // The vendor's name follows the interface language.
    Fx->OnLangChange = [this](n47::Tk47Form *) { showHeaderBoxes(); };

    // Header state, a newly shown header and changed totals all end in one handler, which reads
    // everything afresh, so the order in which the signals arrive does not matter.
    connect(&m_rules, &PurchaseInvoiceRules::headerStateChanged, this,
            &TPurchaseInvoice::showHeaderBoxes);
    connect(&model(), &frames::document::DocModel::headerShown, this,
            &TPurchaseInvoice::showHeaderBoxes);
    connect(&model(), &frames::document::DocModel::totalsChanged, this,
            &TPurchaseInvoice::showHeaderBoxes);
    connect(&m_rules, &PurchaseInvoiceRules::stockLabelChanged, this,
            &TPurchaseInvoice::showStockLabel);
    connect(&m_rules, &PurchaseInvoiceRules::focusVendorCode, this,
            [this] { xVendor_code->setFocus(); });
}

TPurchaseInvoice *TPurchaseInvoice::CreateForm(int pTrans_id)
{
    return new TPurchaseInvoice(pTrans_id);
}

void TPurchaseInvoice::buildHeaderBoxes()
{
    // The frame's purchase and sales totals give way to the finance box.
    hideTotalsRow();
    // The cast is unchecked: PA must have a grid layout from the frame, and the cells used below
    // must be free in it.
    auto *grid = static_cast<QGridLayout *>(PA->layout());
    data::DataSource *ds1 = &model().ds1;
    xBook_Id = fieldBox(PA, "xBook_Id", ds1, "Book_Id", 10);
    xVendor_Inv_id = fieldBox(PA, "xVendor_Inv_id", ds1, "Vendor_Inv_ID", 15);
    // Not a field box: the tax comes from the rules, so the box has no dataset behind it and
    // showHeaderBoxes fills it.
    xTaxAmount = new QLineEdit(PA);
    xTaxAmount->setObjectName(QStringLiteral("xTaxAmount"));
    xTaxAmount->setReadOnly(true);
    xTaxAmount->setFocusPolicy(Qt::NoFocus);
    xVendor_code = new QLineEdit(PA);
    xVendor_code->setObjectName(QStringLiteral("xVendor_code"));
    xVendor_code->setMaximumWidth(100);
    xVendor_code->installEventFilter(this);
    // textEdited fires for typing only, not for setText, so the text showHeaderBoxes writes does
    // not come back to the rules as input.
    connect(xVendor_code, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_rules.setVendorCodeText(text); });
    // Fires on Return and on loss of focus, so leaveVendorCode has to bear being called twice for
    // the same text.
    connect(xVendor_code, &QLineEdit::editingFinished, this, &TPurchaseInvoice::leaveVendorCode);
    xVendorName = new QLineEdit(PA);
    xVendorName->setObjectName(QStringLiteral("xVendorName"));
    xVendorName->setReadOnly(true);
    xVendorName->setFocusPolicy(Qt::NoFocus);
    btnPick = new n47::TsDBSpeedButtonMod(PA);
    btnPick->setObjectName(QStringLiteral("btnPick"));
    btnPick->setCaptionE(QStringLiteral("..."));
    btnPick->setCaptionA(QStringLiteral("..."));
    btnPick->setMaximumWidth(40);
    btnPick->SetOnClick([this] { n47::ShowingErrors([this] { m_rules.pickVendor(); }); });
    lblCurItemLedger = new n47::Tk47Label(PA);
    lblCurItemLedger->setObjectName(QStringLiteral("lblCurItemLedger"));

    grid->addWidget(caption(PA, "Book ID", "الرقم الدفترى"), 1, 3);
    grid->addWidget(xBook_Id, 1, 4);
    grid->addWidget(caption(PA, "Vendor Inv.No", "رقم فاتورة مبيعات المورد"), 4, 0);
    grid->addWidget(xVendor_Inv_id, 4, 1);
    grid->addWidget(caption(PA, "VAT", "الضريبة :"), 4, 3);
    grid->addWidget(xTaxAmount, 4, 4);
    grid->addWidget(caption(PA, "Vendor", "المورد"), 5, 0);
    auto *vendor = new QHBoxLayout;
    vendor->addWidget(xVendor_code);
    vendor->addWidget(btnPick);
    vendor->addWidget(xVendorName, 1);
    grid->addLayout(vendor, 5, 1, 1, 4);
    grid->addWidget(caption(PA, "Current Item Ledger", "رصيد الصنف الحالى"), 6, 0);
    grid->addWidget(lblCurItemLedger, 6, 1);
}

void TPurchaseInvoice::buildFinanceBox()
{
    xGroupBox4 = new n47::Tk47Panel(this);
    xGroupBox4->setObjectName(QStringLiteral("xGroupBox4"));
    xGroupBox4->setCaptionE(QString());
    xGroupBox4->setCaptionA(QString());
    auto *grid = new QGridLayout(xGroupBox4);
    data::DataSource *ds1 = &model().ds1;
    xItems_cost = fieldBox(xGroupBox4, "xItems_cost", ds1, "Items_cost", 0, true);
    xDisc_a = fieldBox(xGroupBox4, "xDisc_a", ds1, "Disc_a", 14);
    xDisc_b = fieldBox(xGroupBox4, "xDisc_b", ds1, "Disc_b", 3);
    xExtra_cost = fieldBox(xGroupBox4, "xExtra_cost", ds1, "Extra_cost", 14);
    xNet_cost = fieldBox(xGroupBox4, "xNet_cost", ds1, "Net_cost", 0, true);
    xAmount = fieldBox(xGroupBox4, "xAmount", ds1, "Amount");
    xAmount->installEventFilter(this);
    xRemainder = fieldBox(xGroupBox4, "xRemainder", ds1, "Remainder", 0, true);
    btnPay = new n47::TsDBSpeedButtonMod(xGroupBox4);
    btnPay->setObjectName(QStringLiteral("btnPay"));
    btnPay->setCaptionE(QStringLiteral("Edit outlay voucher"));
    btnPay->setCaptionA(QStringLiteral("عرض سند صرف"));
    btnPay->setHotKey(QKeySequence(Qt::Key_F9));
    btnPay->SetOnClick([this] { n47::ShowingErrors([this] { m_rules.openVendorOutlay(); }); });
    btnPrintVoucher = new n47::TsDBSpeedButtonMod(xGroupBox4);
    btnPrintVoucher->setObjectName(QStringLiteral("btnPrintVoucher"));
    btnPrintVoucher->setCaptionE(QStringLiteral("..."));
    btnPrintVoucher->setCaptionA(QStringLiteral("..."));
    btnPrintVoucher->setHotKey(QKeySequence(Qt::CTRL | Qt::Key_P));
    btnPrintVoucher->SetOnClick(
        [this] { n47::ShowingErrors([this] { m_rules.printOutlayReceipt(); }); });

    // addCaptioned moves column on after each box, so the order of the calls is the order on
    // screen and the two buttons land after the last box.
    int column = 0;
    auto add = [&](const char *english, const char *arabic, QWidget *w) {
        addCaptioned(grid, column, xGroupBox4, english, arabic, w);
    };
    add("Gross", "الإجمالي ", xItems_cost);
    add("Disc. amount ", "مبلغ الخصم ", xDisc_a);
    add("%", "%", xDisc_b);
    add("Extra cost ", "تكلفة إضافية ", xExtra_cost);
    add("Net Cost ", "صافي الفاتورة", xNet_cost);
    add("Amount", "المسدد", xAmount);
    add("Remainder", "الباقى", xRemainder);
    grid->addWidget(btnPay, 1, column++);
    grid->addWidget(btnPrintVoucher, 1, column);
    xDisc_b->setMaximumWidth(50);
    // Appended after what the frame has already laid out; the cast needs the window's layout to be
    // a box layout.
    static_cast<QBoxLayout *>(layout())->addWidget(xGroupBox4);
}

void TPurchaseInvoice::buildGridKeys()
{
    // The quantity takes digits, "." and Backspace only; Space does nothing on an invoice that
    // is posted or that another voucher locks.
    ui::addFormKeyHandler(G, [this](QKeyEvent *e) {
        // The handler sees keys of the whole form, so those typed outside the grid and its cell
        // editors are let through.
        if (!G->hasFocus() && !G->isAncestorOf(QApplication::focusWidget()))
            return false;
        if (e->key() == Qt::Key_Space && e->modifiers() == Qt::NoModifier) {
            const frames::document::DocModel &doc = model();
            // True swallows the key. Plain Space is settled here either way and does not reach the
            // quantity test; on an open invoice false lets the grid offer its picks.
            return doc.hasHeader()
                   && (doc.db1.fieldByName(fld::Posted)->asBoolean()
                       || !m_rules.checkNoOtherVouchers());
        }
        // Keys in columns other than the quantity, and keys without text such as the arrows, pass.
        if (selectedLineColumn() != model().UnitColumn + 2 || e->text().isEmpty())
            return false;
        // A letter or "-" is printable and neither digit nor point, so it is swallowed. Backspace
        // and Return carry control characters, which are not printable, and pass. isDigit also
        // accepts Arabic-Indic digits.
        const QChar c = e->text().at(0);
        return c.isPrint() && !c.isDigit() && c != u'.';
    });
}

void TPurchaseInvoice::buildFindMenu()
{
    mBookID = new QAction(Menu);
    mBookID->setObjectName(QStringLiteral("mBookID"));
    mVID = new QAction(Menu);
    mVID->setObjectName(QStringLiteral("mVID"));
    mVName = new QAction(Menu);
    mVName->setObjectName(QStringLiteral("mVName"));
    // Placed before the date entry on screen, but registered after the frame's own two, which is
    // why the captions below use the indexes 2, 3 and 4 for them and 1 for the date.
    Menu->insertActions(mDate, {mBookID, mVID, mVName});
    for (QAction *a : {mBookID, mVID, mVName})
        Fx->BiMenuItems().AddMenuItem(a);
    n47::TxMenuItemRec rec;
    for (auto [index, english, arabic] :
         {std::tuple{0, "Invoice no.", "رقم الفاتورة"},
          std::tuple{1, "Invoice Date", "تاريخ الفاتورة"},
          std::tuple{2, "Book Id", "الرقم الدفترى"}, std::tuple{3, "Vendor Code.", "كود المورد"},
          std::tuple{4, "Vendor name", "اسم المورد"}}) {
        Fx->BiMenuItems().GetMenuItemRec(index, rec);
        rec.CapE = QString::fromUtf8(english);
        rec.CapA = QString::fromUtf8(arabic);
        Fx->BiMenuItems().SetMenuItemRec(index, rec);
    }
    // The invoice's own finding replaces the frame's.
    Menu->disconnect(this);
    // Has to follow the disconnect, which drops each connection from the menu to this screen and
    // would take this one with it.
    connect(Menu, &QMenu::triggered, this, &TPurchaseInvoice::find);
}

// Each menu entry asks for its value and passes it to one find of the rules; a cancelled question
// leaves the shown invoice alone.
void TPurchaseInvoice::find(QAction *action)
{
    PurchaseInvoiceRules &r = m_rules;
    const QString title = r.msg(PInvMsg::GoTo);
    n47::ShowingErrors([&] {
        if (action == mID) {
            int id = model().currentTransId();
            if (dialogs::AskForInteger(title, r.msg(PInvMsg::FindById), id, 1, 2147483647))
                r.findById(id);
        } else if (action == mBookID) {
            double book = 0;
            // 1.7e308 is close to the largest double, so in practice only the lower limit of 1
            // counts.
            if (dialogs::AskForFloat(title, r.msg(PInvMsg::FindByBook), book, 1, 1.7e308))
                r.findByBook(book);
        } else if (action == mVID || action == mVName) {
            QString text;
            const bool byCode = action == mVID;
            if (dialogs::AskForText(
                    title, r.msg(byCode ? PInvMsg::FindByVendorCode : PInvMsg::FindByVendorName),
                    text, false)) {
                if (byCode)
                    r.findByVendorCode(text);
                else
                    r.findByVendorName(text);
            }
        } else if (action == mDate) {
            int date =
                model().hasHeader() ? model().db1.fieldByName(fld::Trans_date)->asInteger() : 0;
            if (dialogs::AskForListedDate(title, r.msg(PInvMsg::FindByDate), model().db1,
                                          fld::Trans_date, date))
                r.findByDate(date);
        }
    });
}

void TPurchaseInvoice::leaveVendorCode()
{
    if (!model().hasHeader() || model().hasLines())
        return;
    // Unchanged text needs no new lookup, but only when a vendor is set: with Vendor_id -1 the
    // same text is tried again.
    if (m_rules.vendorCode() == xVendor_code->text()
        && model().db1.fieldByName(fld::Vendor_id)->asInteger() >= 0)
        return;
    n47::ShowingErrors([this] { m_rules.setVendorCode(xVendor_code->text()); });
    // Runs after a refused code too, so box and name show what the rules hold; while the box still
    // has focus, as after Return, its text is left.
    showHeaderBoxes();
}

void TPurchaseInvoice::showHeaderBoxes()
{
    const frames::document::DocModel &doc = model();
    const bool lines = doc.hasLines();
    // Once the invoice has lines its store, date, book number and vendor are fixed.
    for (QLineEdit *box :
         std::initializer_list<QLineEdit *>{xStore_id, xTrans_date, xBook_Id, xVendor_code})
        box->setReadOnly(lines);
    btnPickDate->setEnabled(!lines);
    btnPick->setEnabled(!lines);
    // The opposite of the boxes above: a payment can be typed only once there are lines and a net
    // cost above 0. hasHeader is tested before the field is read.
    xAmount->setReadOnly(!lines || !doc.hasHeader()
                         || doc.db1.fieldByName(fld::Net_cost)->asCurrency() <= Currency());
    // Text being typed is not overwritten by a signal that arrives meanwhile.
    if (!xVendor_code->hasFocus())
        xVendor_code->setText(m_rules.vendorCode());
    xVendorName->setText(m_rules.vendorName());
    xTaxAmount->setText(m_rules.invoiceTax().toString());
    const bool vouchers = m_rules.voucherButtonsVisible();
    btnPay->setVisible(vouchers);
    btnPrintVoucher->setVisible(vouchers);
}

void TPurchaseInvoice::showStockLabel()
{
    lblCurItemLedger->setText(m_rules.currentQtyText());
}

bool TPurchaseInvoice::event(QEvent *event)
{
    // Coming back to the screen reads the shown invoice again (another screen may have paid or
    // returned it), unless something is being typed.
    frames::document::DocModel &doc = model();
    // Both datasets must be in Browse, since refresh rereads the invoice and would meet a row in
    // edit. The event still goes on to DocScreen below.
    if (event->type() == QEvent::WindowActivate && doc.db1.isActive() && doc.hasLines()
        && doc.db1.state() == DataSetState::Browse && doc.db2.state() == DataSetState::Browse)
        n47::ShowingErrors([&doc] { doc.refresh(); });
    // Switching the language can turn the layout direction, so the name is read again here as
    // well, once the box exists.
    if (event->type() == QEvent::LayoutDirectionChange && xVendorName)
        xVendorName->setText(m_rules.vendorName());
    return DocScreen::event(event);
}

bool TPurchaseInvoice::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Space is swallowed whatever modifiers are held, so it opens the picker and is not typed
        // into the code.
        if (watched == xVendor_code && key->key() == Qt::Key_Space) {
            n47::ShowingErrors([this] { m_rules.pickVendor(); });
            return true;
        }
        // The amount paid takes digits, "." and Backspace only.
        if (watched == xAmount && !key->text().isEmpty() && key->text().at(0).isPrint()
            && !key->text().at(0).isDigit() && key->text() != QLatin1String("."))
            return true;
    }
    return DocScreen::eventFilter(watched, event);
}

void registerPurchaseInvoice()
{
    // The plain type is enough here, as only its command name and screen key are used; the grid
    // columns come with the window.
    const frames::document::DocType t = PurchaseInvoiceType();
    access::RegisterProc(t.commandName, [] {
        // Runs when the command is called, not at registration, so the window and its model are
        // built only then, with pTrans_id 0.
        clientui::OpenScreen(QStringLiteral("PurchaseInvoice"), QStringLiteral("Purchase_Invoice"),
                             clientui::OpenRight::None,
                             [] { return TPurchaseInvoice::CreateForm(0); });
    });
    access::RegisterScreen(t.screenKey, QStringLiteral("Purchase invoice"),
                           QStringLiteral("فاتورة مشتريات"));
}

} // namespace norvane::purchasing

#include "moc_PurchaseInvoice.cpp"
