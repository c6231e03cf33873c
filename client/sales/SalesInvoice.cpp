/*
 * Puts the sales invoice on the document frame: the grid's columns, the header's boxes, a panel
 * for editing the current line, and the buttons that hand their clicks to SalesInvoiceRules. Bound
 * boxes pass their values through the model's ds1 (header) and ds2 (lines), while the customer
 * code, customer name and return number are carried by hand between the rules and showHeaderBoxes.
 * The constructor creates the widgets first, lays the header out next and connects the signals
 * last. Registration ties the invoice's command to a function that creates the screen when it is
 * run.
 */
#include "client/sales/SalesInvoice.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dialogs/ListFillers.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/frames/document/HeaderBoxes.h"
#include "client/frames/document/LineUnitList.h"
#include "common/shared/FieldNames.h"
#include "common/shared/Totals.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace norvane::sales {

namespace {

// Works on its own copy of SalesInvoiceType, so the grid's columns are set for this screen alone;
// registerSalesInvoice takes the plain type, as it needs only its command, key and titles.
frames::document::DocType screenType()
{
    frames::document::DocType t = SalesInvoiceType();
    // The pairs run in opposite orders: the field names give the Arabic field first and the
    // English one second (ItemName_a, ItemName_e), while the captions give English first. A column
    // whose data has no language, such as Qty, names the same field twice.
    t.columns = {
        {"Item_id", "Item_id", "Item no.", "رقم الصنف"},
        {"ItemName_a", "ItemName_e", "Item name", "اسم الصنف", true},
        {"Batch_id", "Batch_id", "Batch", "رقم التشغيلة", true},
        {"Exp_date", "Exp_date", "Exp. date", "ت.الصلاحية", true},
        {"Unit_id", "Unit_id", "Unit no.", "رقم الوحدة"},
        {"UnitName_a", "UnitName_e", "Unit", "الوحدة", true},
        {"Qty", "Qty", "Qty", "الكمية"},
        {"SerialN0", "SerialN0", "Serial no.", "السريال"},
        {"Bonus_Qty", "Bonus_Qty", "Bonus", "بونص "},
        {"Price", "Price", "Price", "السعر"},
        {"Disc_a", "Disc_a", "Discount", "الخصم"},
        {"Disc_b", "Disc_b", "Percent", "النسبة"},
        {"Gross2", "Gross2", "Total", "الاجمالى", true},
        {"NetTaxAmout", "NetTaxAmout", "Tax", "الضريبة", true},
        {"Gross", "Gross", "Total + tax", "الاجمالى +الضريبة", true},
    };
    return t;
}

// Add only after lines.
frames::document::DocView invoiceView()
{
    frames::document::DocView v;
    v.addNeedsLines = true;
    // A posted invoice, like a deleted one or one written from an offer or a booking, takes no
    // line edits from the toolbar.
    v.postedDisablesLineToolbar = true;
    v.clearZeroStoreOnActivation = true;
    v.serialDisablesLineToolbar = true;
    // Refresh lists the deleted invoices too.
    v.refreshListsDeleted = true;
    return v;
}

} // namespace

// Takes ownership of doc, which must not be null: the pointer goes to the base class in a
// unique_ptr, and m_rules then refers to the rules inside that same model. The base is initialised
// before m_rules, so the model has to be alive in the base by then, and the rules are usable only
// as long as the model is.
TSalesInvoice::TSalesInvoice(frames::document::RuledDocModel<SalesInvoiceRules> *doc)
    : DocScreen(std::unique_ptr<frames::document::DocModel>(doc), invoiceView()),
      m_rules(doc->rules)
{
    setObjectName(QStringLiteral("SalesInvoice"));
    buildHeaderBoxes();
    buildClearButtons();
    buildLinePanel();
    buildPaymentAndTools();
    // Has to follow the build calls, since it places the boxes they create, from xBook_Id to
    // xRemainder, into the new layout; called earlier it would add pointers not yet set.
    layOutHeader();

    // The click is given to the rules instead of acting on the data set directly, so the invoice's
    // conditions are checked first. The same holds for btnDel2 below.
    btnAdd->Set_DataAction(n47::atUserOnClick);
    btnAdd->SetOnClick([this] { n47::ShowingErrors([this] { m_rules.addInvoice(); }); });
    applyZakateRestriction();
    btnDel2->Set_DataAction(n47::atUserOnClick);
    btnDel2->SetOnClick([this] { n47::ShowingErrors([this] { m_rules.deleteCurrentLine(); }); });
    // An invoice without lines does not survive the screen (the frame asks before one the
    // clerk typed on is dropped).
    Fx->OnClose = [this] { m_rules.closing(); };
    // The customer's name follows the interface language.
    Fx->OnLangChange = [this](n47::Tk47Form *) { showHeaderBoxes(); };
    // The customer code, customer name and return number have no data source of their own, so
    // nothing refreshes them but showHeaderBoxes. It therefore runs both when the rules report a
    // change and when the model shows a header.
    connect(&m_rules, &SalesInvoiceRules::headerStateChanged, this,
            &TSalesInvoice::showHeaderBoxes);
    connect(&model(), &frames::document::DocModel::headerShown, this,
            &TSalesInvoice::showHeaderBoxes);
    connect(&model(), &frames::document::DocModel::headerShown, this,
            &TSalesInvoice::applyTotalFormats);
    connect(&model(), &frames::document::DocModel::totalsChanged, this,
            &TSalesInvoice::applyTotalFormats);
    // The rules know no widgets; they ask for the cursor by signal, and the screen decides which
    // box gets it.
    connect(&m_rules, &SalesInvoiceRules::focusCustCode, this, [this] { xCust_Code->setFocus(); });
}

// Answers a new screen that owns the new model made here with it. The registered command passes 0
// as pTrans_id.
TSalesInvoice *TSalesInvoice::CreateForm(int pTrans_id)
{
    return new TSalesInvoice(
        new frames::document::RuledDocModel<SalesInvoiceRules>(screenType(), pTrans_id));
}

void TSalesInvoice::buildHeaderBoxes()
{
    data::DataSource *ds1 = &model().ds1;
    xBook_Id = frames::document::fieldBox(PA, "xBook_Id", ds1, "Book_Id", 10);
    xCust_Code = new QLineEdit(PA);
    xCust_Code->setObjectName(QStringLiteral("xCust_Code"));
    xCust_Code->setMaxLength(100);
    // textEdited comes only from the clerk's typing, not from setText, so showHeaderBoxes can fill
    // the box without the text coming back to the rules as if it had been typed.
    connect(xCust_Code, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_rules.setCustCodeText(text); });
    // The rules get the finished code only when the clerk changed it. Qt sends editingFinished on
    // Enter and again when the box loses focus; with the flag cleared after the first, the second
    // finds nothing modified and the code is not handled twice. Merely tabbing through the box
    // does nothing either.
    connect(xCust_Code, &QLineEdit::editingFinished, this, [this] {
        if (xCust_Code->isModified())
            n47::ShowingErrors([this] { m_rules.setCustCode(xCust_Code->text()); });
        xCust_Code->setModified(false);
    });
    xCustName = frames::document::readOnlyBox(PA, "xCustName");
    xRejectNo = frames::document::readOnlyBox(PA, "xRejectNo");
    // The active commissaries and drivers, an empty item first (none).
    xComm_id = new n47::Tk47dbFixedDropList(PA);
    xComm_id->setObjectName(QStringLiteral("xComm_id"));
    xDriver_id = new n47::Tk47dbFixedDropList(PA);
    xDriver_id->setObjectName(QStringLiteral("xDriver_id"));
    // Both lists are set up alike, so one loop serves them: each row gives the list, the header
    // field it is bound to, which is also the key field of its query, and the name of that query.
    for (auto [list, field, sql] : {std::tuple{xComm_id, "Comm_id", "CommissaryList"},
                                    std::tuple{xDriver_id, "Driver_id", "DriverList"}}) {
        list->Set_DataSource(ds1);
        list->Set_DataField(QLatin1String(field));
        dialogs::FillDbDropListEx(*list, model().sqlText(QLatin1String(sql)), QLatin1String(field),
                                  QStringLiteral("NameA"), QStringLiteral("NameE"), false, true);
    }
    // The amounts: the discount and the extra cost are typed, the totals computed.
    xItems_cost = frames::document::fieldBox(PA, "xItems_cost", ds1, "Items_cost", 0, true);
    xHeadDisc_a = frames::document::fieldBox(PA, "xHeadDisc_a", ds1, "Disc_a", 14);
    xHeadDisc_b = frames::document::fieldBox(PA, "xHeadDisc_b", ds1, "Disc_b", 3);
    xExtra_cost = frames::document::fieldBox(PA, "xExtra_cost", ds1, "Extra_cost", 14);
    xTaxAmount = frames::document::fieldBox(PA, "xTaxAmount", ds1, "TaxAmount", 0, true);
    xGross2 = frames::document::fieldBox(PA, "xGross2", ds1, "Gross2", 0, true);
    xNet_cost = frames::document::fieldBox(PA, "xNet_cost", ds1, "Net_cost", 0, true);
    xAmount = frames::document::fieldBox(PA, "xAmount", ds1, "Amount", 14);
    xRemainder = frames::document::fieldBox(PA, "xRemainder", ds1, "Remainder", 0, true);
    // Only these two boxes send their keys through eventFilter below; the other amounts are not
    // watched there.
    for (QWidget *box : {static_cast<QWidget *>(xExtra_cost), static_cast<QWidget *>(xAmount)})
        box->installEventFilter(this);
}

void TSalesInvoice::layOutHeader()
{
    // The frame's purchase and sales totals give way to the invoice's own amounts.
    hideTotalsRow();
    n47::Tk47Label *storeLabel = headerLabel(QStringLiteral("Store"));
    n47::Tk47Label *numberLabel = headerLabel(QStringLiteral("Trans no."));
    n47::Tk47Label *dateLabel = headerLabel(QStringLiteral("Trans date"));
    n47::Tk47Label *remarksLabel = headerLabel(QStringLiteral("Remarks"));
    numberLabel->setCaptionE(QStringLiteral("Invoice no."));
    numberLabel->setCaptionA(QStringLiteral("رقم الفاتورة"));
    dateLabel->setCaptionE(QStringLiteral("Date"));
    dateLabel->setCaptionA(QStringLiteral("التاريخ"));
    // The header in the order of the invoice's fields: store, number, book number and date;
    // customer, commissary and driver; the amounts from the items' total to the remainder;
    // the remarks and the sales return of the invoice.
    delete PA->layout();
    // A widget holds one layout at a time, so the frame's layout had to be deleted before this one
    // is installed. Deleting a layout leaves its widgets alive as children of PA; those wanted in
    // the header are added again below.
    auto *rows = new QVBoxLayout(PA);
    rows->setContentsMargins(4, 4, 4, 4);
    rows->setSpacing(4);
    const auto line = [rows] {
        auto *row = new QHBoxLayout;
        rows->addLayout(row);
        return row;
    };
    QHBoxLayout *first = line();
    xStore_id->setMaximumWidth(60);
    for (QWidget *w : std::initializer_list<QWidget *>{
             storeLabel, xStore_id, xStoreName_, numberLabel, xTrans_id,
             frames::document::caption(PA, "Book ID", "الرقم الدفترى"), xBook_Id, dateLabel,
             xTrans_date, btnPickDate, btnHijriDate})
        first->addWidget(w);
    // The position is asked for after the loop, because indexOf answers -1 for a widget not yet in
    // the row. With stretch 2 here and 1 for the empty space at the end, the store's name gets
    // about two thirds of the spare width.
    first->setStretch(first->indexOf(xStoreName_), 2);
    first->addStretch(1);
    QHBoxLayout *second = line();
    for (QWidget *w : std::initializer_list<QWidget *>{
             frames::document::caption(PA, "Customer", "العميل"), xCust_Code, btnPickCustomer,
             btnNewCustomer, xCustName, frames::document::caption(PA, "Commissary", "المندوب"),
             xComm_id, frames::document::caption(PA, "Driver", "السائق"), xDriver_id})
        second->addWidget(w);
    second->setStretch(second->indexOf(xCustName), 1);
    for (QWidget *list : {static_cast<QWidget *>(xComm_id), static_cast<QWidget *>(xDriver_id)})
        list->setMinimumWidth(160);
    // The amounts: each caption over its box.
    auto *amounts = new QGridLayout;
    rows->addLayout(amounts);
    int column = 0;
    // The first entry spells out the tuple type and the others are converted to it, so an entry
    // moved to the front has to carry the type with it.
    for (auto [english, arabic, box] : {std::tuple<const char *, const char *, QWidget *>{
                                            "Items total", "إجمالي الأصناف", xItems_cost},
                                        {"Discount", "الخصم", xHeadDisc_a},
                                        {"Discount %", "نسبة الخصم", xHeadDisc_b},
                                        {"Extra cost", "مصاريف إضافية", xExtra_cost},
                                        {"VAT", "الضريبة", xTaxAmount},
                                        {"Gross", "الإجمالي", xGross2},
                                        {"Total Due", "الإجمالي المستحق", xNet_cost},
                                        {"Paid", "المدفوع", xAmount},
                                        {"Remainder", "الباقى", xRemainder}})
        frames::document::addCaptioned(amounts, column, PA, english, arabic, box);
    // The receipt's buttons beside the paid amount.
    auto *voucher = new QHBoxLayout;
    voucher->addWidget(btnEditVoucher);
    voucher->addWidget(btnPrintVoucher);
    // Row 1 is the row of the boxes, under the captions in row 0, so the buttons line up with the
    // amounts. The empty column after them takes the spare width and keeps the amounts together at
    // the start of the row.
    amounts->addLayout(voucher, 1, column++);
    amounts->setColumnStretch(column, 1);
    QHBoxLayout *last = line();
    last->addWidget(remarksLabel);
    last->addWidget(xRemarks, 1);
    last->addWidget(frames::document::caption(PA, "Reject No.", "رقم المرتجع"));
    last->addWidget(xRejectNo);
    xRejectNo->setMaximumWidth(100);
}

// Stops unwanted keys before the extra cost or paid amount box sees them; answering true ends the
// event there. Everything else goes on to the frame's own filter.
bool TSalesInvoice::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == xExtra_cost || watched == xAmount) && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        // Tab, Escape and the arrows carry no printable text, so they do not count as typing and
        // still move about a locked box. Backspace and Delete are named because they change the
        // amount without printing anything. The text is tested for emptiness before its first
        // character is read.
        const bool typing = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete
                            || (!key->text().isEmpty() && key->text().at(0).isPrint());
        // While the rules keep the amounts closed, all typing is swallowed, even digits; while
        // they are open, only keys that isAmountKey accepts pass. A letter is thus meant to be
        // stopped in both cases.
        if (typing && (!m_rules.amountsOpen() || !isAmountKey(*key)))
            return true;
    }
    return DocScreen::eventFilter(watched, event);
}

bool TSalesInvoice::event(QEvent *event)
{
    // Coming back to a window whose header set is open but has no row loads the data again, and
    // the receipt's buttons are brought up to date with it. A closed set is left alone, and an
    // invoice already shown is not reloaded by switching windows. The frame still gets the event
    // afterwards.
    if (event->type() == QEvent::WindowActivate && model().db1.isActive()
        && model().db1.isEmpty()) {
        n47::ShowingErrors([this] { model().openData(); });
        showVoucherButtons();
    }
    return DocScreen::event(event);
}

void TSalesInvoice::buildClearButtons()
{
    // Both "Clear All" buttons act only on an invoice without payment.
    auto unpaid = [this] {
        // Read at each click, so a payment entered since the screen opened counts. hasHeader comes
        // first and keeps Amount from being read without a header. When the test fails the click
        // does nothing and shows no message.
        const frames::document::DocModel &doc = model();
        return doc.hasHeader() && doc.db1.fieldByName(fld::Amount)->asCurrency().isZero();
    };
    btnClearLines = toolButton(Toolbar2, "btnClearLines", QStringLiteral("Clear All"),
                               QStringLiteral("حذف الكل"), QKeySequence(), &model().ds2,
                               n47::atUserOnClick, n47::txBrowsingNotEmpty);
    // The lambda is copied into the handler, because the local one is gone once this method
    // returns, long before a click.
    btnClearLines->SetOnClick([this, unpaid] {
        if (unpaid())
            n47::ShowingErrors([this] { m_rules.clearAllLines(); });
    });
    btnClearAll =
        toolButton(Toolbar, "btnClearAll", QStringLiteral("Clear All"), QStringLiteral("حذف الكل"),
                   QKeySequence(), &model().ds1, n47::atUserOnClick, n47::txBrowsingNotEmpty);
    btnClearAll->SetOnClick([this, unpaid] {
        if (unpaid())
            n47::ShowingErrors([this] { m_rules.clearInvoice(); });
    });
}

void TSalesInvoice::buildLinePanel()
{
    xLinePanel = new n47::Tk47Panel(this);
    xLinePanel->setObjectName(QStringLiteral("xLinePanel"));
    // A panel of boxes, not a caption.
    xLinePanel->setCaptionA(QString());
    xLinePanel->setCaptionE(QString());
    auto *grid = new QGridLayout(xLinePanel);
    data::DataSource *ds2 = &model().ds2;
    // The item by number and by name: two lists of every item bound to the line's item.
    const QString items = model().sqlText(QStringLiteral("ItemList"));
    xItem_ID = new n47::Tk47dbFixedDropList(xLinePanel);
    xItem_ID->setObjectName(QStringLiteral("xItem_ID"));
    dialogs::FillDbDropListEx(*xItem_ID, items, QStringLiteral("Item_id"),
                              QStringLiteral("Item_id"), QStringLiteral("Item_id"), false, false);
    xItemName = new n47::Tk47dbFixedDropList(xLinePanel);
    xItemName->setObjectName(QStringLiteral("xItemName"));
    dialogs::FillDbDropListEx(*xItemName, items, QStringLiteral("Item_id"),
                              QStringLiteral("NameA"), QStringLiteral("NameE"), false, false);
    // Both lists write the same field, so they cannot disagree: picking item 25 by name puts 25
    // into the line's Item_id, and the list of numbers shows 25 from that field.
    for (n47::Tk47dbFixedDropList *list : {xItem_ID, xItemName}) {
        list->Set_DataSource(ds2);
        list->Set_DataField(QStringLiteral("Item_id"));
    }
    xUnit_Id =
        new frames::document::LineUnitList(xLinePanel, model(), QStringLiteral("ItemUnits"));
    xUnit_Id->setObjectName(QStringLiteral("xUnit_Id"));
    xQty = frames::document::fieldBox(xLinePanel, "xQty", ds2, "Qty", 14);
    xPrice = frames::document::fieldBox(xLinePanel, "xPrice", ds2, "Price", 14);
    xDisc_a = frames::document::fieldBox(xLinePanel, "xDisc_a", ds2, "Disc_a", 14);
    xDisc_b = frames::document::fieldBox(xLinePanel, "xDisc_b", ds2, "Disc_b", 3);
    // Counts the grid's rows: the seven boxes take rows 0 to 6, the serials button row 7, and the
    // stretch goes to the empty row 8, which pushes the rest to the top. A box added to the list
    // moves the others down by itself.
    int at = 0;
    for (auto [english, arabic, box] :
         {std::tuple<const char *, const char *, QWidget *>{"Item no.", "رقم الصنف", xItem_ID},
          {"Item name", "اسم الصنف", xItemName},
          {"Unit", "الوحدة", xUnit_Id},
          {"Qty", "الكمية", xQty},
          {"Price", "السعر", xPrice},
          {"Discount", "الخصم", xDisc_a},
          {"Percent", "النسبة", xDisc_b}}) {
        grid->addWidget(frames::document::caption(xLinePanel, english, arabic), at, 0);
        grid->addWidget(box, at++, 1);
    }
    // The frame's serial numbers button of the line moves into the panel.
    k47dbSpeedButton1->setParent(xLinePanel);
    k47dbSpeedButton1->setHintA(QStringLiteral("سيريال الصنف"));
    k47dbSpeedButton1->setHintE(QStringLiteral("Item serials"));
    grid->addWidget(k47dbSpeedButton1, at++, 1);
    grid->setRowStretch(at, 1);
    // The panel takes the room its boxes need, so that at the opening size (1366x768) the grid
    // shows every column, the total with tax last.
    xLinePanel->setFixedWidth(210);
    // The panel stands beside the grid.
    auto *outer = static_cast<QBoxLayout *>(layout());
    // The grid's place is noted before it is taken out, as it could not be found afterwards. The
    // new row goes in at the same index with stretch 1, so the widgets above and below keep their
    // order and the grid still takes the free height; inside the row it takes the width the fixed
    // panel leaves.
    const int gridAt = outer->indexOf(G);
    outer->removeWidget(G);
    auto *row = new QHBoxLayout;
    row->addWidget(G, 1);
    row->addWidget(xLinePanel);
    outer->insertLayout(gridAt, row, 1);
}

void TSalesInvoice::applyTotalFormats()
{
    // Reopened data sets have new fields: the totals take the total display format again.
    const auto format = [](data::DataSet &ds, std::initializer_list<const char *> names) {
        // Leaves only this one set out: the call for the other set still runs, so the lines being
        // closed does not keep the header from being formatted.
        if (!ds.isActive())
            return;
        // findField answers null for a name the set lacks, and that name is passed over instead of
        // stopping the rest.
        for (const char *name : names)
            if (data::Field *f = ds.findField(QString::fromLatin1(name)))
                shared::SetTotalDisplayFormat(*f);
    };
    format(model().db2, {"TaxAmount", "Gross", "NetTaxAmout", "Gross2"});
    // The amounts the clerk types, Disc_a, Extra_cost and Amount, are not listed and keep the
    // format they have.
    format(model().db1, {"Items_cost", "Net_cost", "TaxAmount", "Remainder", "Gross2"});
}

void TSalesInvoice::showHeaderBoxes()
{
    // A refresh can arrive while the clerk is typing a code; writing into the focused box would
    // replace the half-typed text and move the cursor. The name and return number are read-only
    // and can be written at any time. setText also clears the modified flag, so a code filled in
    // here is not sent back as an edit.
    if (!xCust_Code->hasFocus())
        xCust_Code->setText(m_rules.custCode());
    xCustName->setText(m_rules.customerName());
    xRejectNo->setText(m_rules.rejectNo());
}

void registerSalesInvoice()
{
    // Used only during registration: the function below captures nothing, so it can run long after
    // t is gone.
    const frames::document::DocType t = SalesInvoiceType();
    access::RegisterProc(t.commandName, [] {
        clientui::OpenScreen(QStringLiteral("SalesInvoice"), QStringLiteral("Sales_Invoice"),
                             clientui::OpenRight::None,
                             [] { return TSalesInvoice::CreateForm(0); });
    });
    access::RegisterScreen(t.screenKey, t.titleE, t.titleA);
}

} // namespace norvane::sales

#include "moc_SalesInvoice.cpp"
