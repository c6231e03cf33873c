/*
 * Turns the keyboard till into a touch screen by moving the widgets the base class has already
 * built into new places and adding its own around them. VAT and the printing choices go to the
 * header panel, while the totals, the line toolbar and the grid form a column beside the group and
 * item buttons. Those widgets remain the base's members, so its signals and handlers go on serving
 * them. An order panel is bound to the same ticket, with drop lists filled before the data opens,
 * and the group buttons wait until the window is first shown.
 */
#include "client/pos/PosInvoiceTouch.h"

#include "client/foundation/dialogs/ListFillers.h"
#include "client/frames/document/HeaderBoxes.h"
#include "library/components/core/BiDi.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QSplitter>

namespace norvane::pos {

using frames::document::caption;
using frames::document::fieldBox;

// Differs from the keyboard till's CreateForm in the PosScreen value, which must be the same in
// both places. screenType is inherited, so the grid has the same columns on both screens.
TPosInvoiceTouch *TPosInvoiceTouch::CreateForm(int pTrans_id)
{
    return new TPosInvoiceTouch(new frames::document::RuledDocModel<PosTicketRules>(
        screenType(PosScreen::Touch), pTrans_id, PosScreen::Touch));
}

// The base constructor has finished by now, so the toolbars, the finance box and the payment
// buttons exist and can be moved. The order of the builders shows on screen: buildOrderData and
// buildItemsBox each append their panel to the screen's layout, so the order panel comes above the
// items.
TPosInvoiceTouch::TPosInvoiceTouch(frames::document::RuledDocModel<PosTicketRules> *doc)
    : TPosInvoice(doc)
{
    setObjectName(QStringLiteral("PosInvoiceTouch"));
    resize(919, 616);
    buildHeaderExtras();
    buildOrderData();
    buildItemsBox();
    layoutTotals();
    // The commissary and driver lists before the store list and the data, as the screen opens.
    auto frameOpening = Fx->BeforeOpen;
    // Wraps the frame's handler instead of replacing it. The saved one still runs with the same
    // sender and cancel flag, so it keeps its say over whether the screen opens; it may be empty,
    // hence the test.
    Fx->BeforeOpen = [this, frameOpening](QObject *sender, bool &cancel) {
        fillOrderLists();
        if (frameOpening)
            frameOpening(sender, cancel);
    };
}

// Fills both lists from the model's named queries, giving the key field first and then the Arabic
// and English names. It writes through xComm_id and xDriver_id, so buildOrderData must have run
// before the screen opens.
void TPosInvoiceTouch::fillOrderLists()
{
    dialogs::FillDbDropList(*xComm_id, model().sqlText(QStringLiteral("CommissaryList")),
                            QStringLiteral("Comm_id"), QStringLiteral("NameA"),
                            QStringLiteral("NameE"));
    dialogs::FillDbDropList(*xDriver_id, model().sqlText(QStringLiteral("DriverList")),
                            QStringLiteral("Driver_id"), QStringLiteral("NameA"),
                            QStringLiteral("NameE"));
}

// Makes a button on the order panel whose click runs step. The function is moved into the
// connection, which keeps it for the button's lifetime, so a caller's lambda must not capture its
// own locals by reference. OrderData has to exist already, as it is the button's parent.
QWidget *TPosInvoiceTouch::orderButton(const char *name, const char *english, const char *arabic,
                                       std::function<void()> step)
{
    auto *button = new n47::Tk47SpeedButton(OrderData);
    button->setObjectName(QLatin1String(name));
    button->setCaptionE(QString::fromUtf8(english));
    button->setCaptionA(QString::fromUtf8(arabic));
    connect(button, &QAbstractButton::clicked, this, [this, step = std::move(step)] {
        n47::ShowingErrors(step);
        // The grid painted again over what the step changed.
        G->hide();
        G->show();
    });
    return button;
}

// Lays out the order panel line by line and binds its fields to the ticket's header through ds1,
// so they follow the ticket without further code.
void TPosInvoiceTouch::buildOrderData()
{
    OrderData = new n47::Tk47Panel(this);
    OrderData->setObjectName(QStringLiteral("OrderData"));
    OrderData->setCaptionE(QStringLiteral("Order Data"));
    OrderData->setCaptionA(QStringLiteral("بيانات الطلبية "));
    data::DataSource *ds1 = &model().ds1;
    auto *grid = new QGridLayout(OrderData);
    grid->setContentsMargins(4, 2, 4, 2);
    // Binds a drop list to one header field; the lists stay without entries until fillOrderLists
    // runs.
    auto dropList = [&](const char *name, const char *field) {
        auto *list = new n47::Tk47dbFixedDropList(OrderData);
        list->setObjectName(QLatin1String(name));
        list->Set_DataSource(ds1);
        list->Set_DataField(QLatin1String(field));
        return list;
    };
    xComm_id = dropList("xComm_id", "Comm_id");
    xDriver_id = dropList("xDriver_id", "Driver_id");
    auto *custName = new n47::Tk47dbText(OrderData);
    custName->setObjectName(QStringLiteral("xCustName"));
    custName->SetDataSource(ds1);
    custName->Set_DataField_a(QStringLiteral("CustNameA"));
    custName->Set_DataField_e(QStringLiteral("CustNameE"));
    auto *waiting = new QLineEdit(OrderData);
    waiting->setObjectName(QStringLiteral("xwaiting"));
    // This number is not a field of the ticket, so the box is not bound to the data. It takes
    // neither typing nor focus, and its text is set from the rules on each tillStateChanged.
    waiting->setReadOnly(true);
    waiting->setFocusPolicy(Qt::NoFocus);
    connect(&rules(), &PosTicketRules::tillStateChanged, waiting,
            [this, waiting] { waiting->setText(QString::number(rules().xwaiting)); });

    // The row advances through the row++ in the last call for each line, so a widget added to a
    // line must be placed before that call.
    int row = 0;
    grid->addWidget(caption(OrderData, "Customer", "العميل"), row, 0);
    grid->addWidget(fieldBox(OrderData, "xCust_id", ds1, "Cust_id", 4), row, 1);
    grid->addWidget(
        orderButton("btnPickCustomer", "...", "...", [this] { rules().pickOrderCustomer(); }), row,
        2);
    grid->addWidget(custName, row, 3);
    grid->addWidget(
        orderButton("btnNewCustomer", "New", "جديد", [this] { rules().newOrderCustomer(); }),
        row++, 4);
    grid->addWidget(caption(OrderData, "Commissary ", "المندوب "), row, 0);
    grid->addWidget(xComm_id, row, 1, 1, 2);
    grid->addWidget(caption(OrderData, "Driver ", "السائق "), row, 3);
    grid->addWidget(xDriver_id, row++, 4);
    grid->addWidget(caption(OrderData, "Phone", "التليفون"), row, 0);
    grid->addWidget(fieldBox(OrderData, "xPhone", ds1, "Phone"), row, 1, 1, 2);
    grid->addWidget(caption(OrderData, "Address", "عنوان التوصيل"), row, 3);
    grid->addWidget(fieldBox(OrderData, "xShip_addr", ds1, "Ship_addr"), row++, 4);
    auto *isOrder = new n47::Tk47dbCheckBox(OrderData);
    isOrder->setObjectName(QStringLiteral("xISOrder"));
    isOrder->setCaptionE(QStringLiteral("Is Order"));
    isOrder->setCaptionA(QStringLiteral(" طلب"));
    isOrder->SetDataSource(ds1);
    isOrder->SetDataField(QStringLiteral("ISOrder"));
    grid->addWidget(isOrder, row, 1);
    grid->addWidget(caption(OrderData, "Waiting", "الانتظار"), row, 3);
    grid->addWidget(waiting, row++, 4);
    // The marks show the ticket's state; their buttons set them on the server.
    struct Mark {
        const char *field, *english, *arabic, *button;
        PosTicketRules::OrderMark mark;
    };
    // One row for each mark: the field that shows it, its captions, its button's object name and
    // the value handed to markOrder. Another mark needs a row here and a value in OrderMark.
    static const Mark marks[] = {{"PayedToCashier", "Driver payed", "سداد السائق",
                                  "btnPayedToCashier", PosTicketRules::OrderMark::PayedToCashier},
                                 {"AssignToDriver", "Assign to driver", "توجية للسائق",
                                  "btnAssignToDriver", PosTicketRules::OrderMark::AssignToDriver},
                                 {"Delivered", "Order Delivered", "تم التوصيل", "btnDelivered",
                                  PosTicketRules::OrderMark::Delivered}};
    for (const Mark &m : marks) {
        auto *box = new n47::Tk47dbCheckBox(OrderData);
        // The name is built from the field, so Delivered gives xDelivered.
        box->setObjectName(QStringLiteral("x") + QLatin1String(m.field));
        box->setCaptionE(QString::fromUtf8(m.english));
        box->setCaptionA(QString::fromUtf8(m.arabic));
        box->SetDataSource(ds1);
        box->SetDataField(QLatin1String(m.field));
        // Disabled so that the mark cannot be ticked by hand; it changes through the button beside
        // it, which calls markOrder.
        box->setEnabled(false);
        grid->addWidget(box, row, 1, 1, 2);
        // A copy for the click handler, which runs long after the loop's reference has gone.
        const PosTicketRules::OrderMark mark = m.mark;
        grid->addWidget(
            orderButton(m.button, "...", "...", [this, mark] { rules().markOrder(mark); }), row++,
            3);
    }
    // Kept hidden, as the screen is designed.
    OrderData->hide();
    // A hidden widget takes no room in a Qt layout, so the panel can be placed now and leaves no
    // gap.
    static_cast<QBoxLayout *>(layout())->addWidget(OrderData);
}

// Adds the coupon, return number and "Deleter All" to the header panel and brings the VAT box and
// the printing choices over from the base's places. The panel's layout is taken to be a grid, as
// the frame builds it.
void TPosInvoiceTouch::buildHeaderExtras()
{
    PA->setCaptionE(QStringLiteral("Basic Data"));
    PA->setCaptionA(QStringLiteral("بيانات اساسية"));
    auto *grid = static_cast<QGridLayout *>(PA->layout());
    data::DataSource *ds1 = &model().ds1;
    xcouponNo = fieldBox(PA, "xcouponNo", ds1, "couponNo", 50);
    auto *rejectNo = new QLineEdit(PA);
    rejectNo->setObjectName(QStringLiteral("xRejectNo"));
    auto *deleteAll = new n47::Tk47SpeedButton(PA);
    deleteAll->setObjectName(QStringLiteral("btnDeleteAll"));
    deleteAll->setCaptionE(QStringLiteral("Deleter All"));
    deleteAll->setCaptionA(QStringLiteral("حذف الكل"));
    connect(deleteAll, &QAbstractButton::clicked, this,
            [this] { n47::ShowingErrors([this] { rules().deleteAllLines(); }); });
    btnDeleteAll = deleteAll;
    // The printing choices sit on the header panel; the preview box is "Preview print".
    ChPreview->setObjectName(QStringLiteral("cbPrintPreview"));
    ChPreview->setCaptionE(QStringLiteral("Preview print"));
    ChPreview->setCaptionA(QStringLiteral("اظهار معاينة طباعة"));
    ChPreview->setMinimumSize(150, 18);
    // A second name for the same check box, not a new one. The base's click handler reads
    // ChPreview and therefore keeps working after the rename.
    cbPrintPreview = ChPreview;
    CPrintinvoice->setCaptionA(QStringLiteral("طباعة فاتورة"));
    // Read before anything is added, so it is the first free row below the frame's own. The coupon
    // and VAT go into the existing row 1 instead.
    const int row = grid->rowCount();
    // Beside the date: the coupon; under the remarks: the return's number, the printing
    // choices and "Deleter All".
    auto *coupon = new QHBoxLayout;
    coupon->addWidget(caption(PA, "coupon No", "كوبون"));
    coupon->addWidget(xcouponNo);
    coupon->addStretch(1);
    xcouponNo->setFixedWidth(120);
    grid->addLayout(coupon, 1, 2, 1, 2);
    grid->addWidget(caption(PA, "VAT", "الضريبة :"), 1, 4);
    // Adding the box to this grid takes it out of the finance box and makes PA its parent, which
    // is why layoutTotals has no VAT line.
    grid->addWidget(xTaxAmount, 1, 5);
    grid->addWidget(caption(PA, "Reject No.", "رقم المرتجع"), row, 0);
    grid->addWidget(rejectNo, row, 1);
    auto *choices = new QHBoxLayout;
    choices->addWidget(CPrintinvoice);
    choices->addWidget(ChPreview);
    choices->addStretch(1);
    choices->addWidget(deleteAll);
    grid->addLayout(choices, row, 2, 1, 4);

    // "Show" hides or shows the header panel; Item Reject goes to the toolbar.
    btnShowBillData =
        toolButton(Toolbar, "btnShowBillData", QStringLiteral("Show"), QStringLiteral("اظهار "),
                   QKeySequence(), &model().ds1, n47::atUserOnClick, n47::txAllways);
    btnShowBillData->SetOnClick([this] { PA->setVisible(!PA->isVisible()); });
    placeBeforeStretch(Toolbar, btnShowBillData);
    // Moves the button out of the payment row. Its click handler and the connection that shows or
    // hides it belong to the button and come with it.
    placeBeforeStretch(Toolbar, btnReject);
}

// Builds the working area as a splitter with three parts: groups, items, and a column with the
// totals, line toolbar, stock label and grid. The parts stand in the order they are added to the
// splitter, and the sizes and stretch factor further down count on that order.
void TPosInvoiceTouch::buildItemsBox()
{
    GroupBox2 = new n47::Tk47Panel(this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setCaptionE(QStringLiteral("Items"));
    GroupBox2->setCaptionA(QStringLiteral("الأصناف"));
    auto *box = new QHBoxLayout(GroupBox2);
    box->setContentsMargins(2, 2, 2, 2);
    auto *split = new QSplitter(Qt::Horizontal, GroupBox2);
    box->addWidget(split);
    // Makes a scroll area with an empty widget inside, named after it: GroupPanel holds
    // GroupPanelContents. The contents follow the area's width, so with the horizontal bar
    // switched off the panel scrolls only up and down.
    auto scrollPanel = [split](const char *name) {
        auto *scroll = new QScrollArea(split);
        scroll->setObjectName(QLatin1String(name));
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *contents = new QWidget(scroll);
        contents->setObjectName(QLatin1String(name) + QStringLiteral("Contents"));
        scroll->setWidget(contents);
        split->addWidget(scroll);
        return scroll;
    };
    GroupPanel = scrollPanel("GroupPanel");
    GroupPanel->setMinimumWidth(134);
    ItemPanel = scrollPanel("ItemPanel");
    auto *right = new QWidget(split);
    right->setObjectName(QStringLiteral("RightPanel"));
    right->setFixedWidth(349);
    auto *column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // Adding a widget to this column takes it from its old parent and layout. The pointers stay
    // the same, so showTillState and the stock callback still reach the moved widgets.
    column->addWidget(xGroupBox4);
    column->addWidget(Toolbar2);
    auto *ledger = new QHBoxLayout;
    ledger->addWidget(caption(right, "Current Item Ledger", "رصيد الصنف الحالي"));
    ledger->addWidget(lblCurItemLedger, 1);
    column->addLayout(ledger);
    // With stretch 1 the grid takes the height that the totals and the toolbar leave over.
    column->addWidget(G, 1);
    split->addWidget(right);
    // The middle part gets 919 - 134 - 349 = 436, so the three add up to the 919 the constructor
    // gives the window.
    split->setSizes({134, 919 - 134 - 349, 349});
    // Index 1 is the item panel, which takes the extra width when the window grows; the right
    // column is fixed at 349.
    split->setStretchFactor(1, 1);
    static_cast<QBoxLayout *>(layout())->addWidget(GroupBox2, 1);
    // The line toolbar adds no line: the buttons do.
    if (btnAdd2)
        btnAdd2->hide();
    // Needs both panels, so it comes after they are made. The group buttons themselves are left to
    // setVisible.
    m_menu = new PosMenuButtons(rules(), GroupPanel, ItemPanel);
}

// Arranges the finance box anew for a narrow column. The old layout has to be deleted first,
// because a widget can hold only one and Qt would refuse the second; deleting it leaves the boxes
// themselves alive.
void TPosInvoiceTouch::layoutTotals()
{
    // The totals in rows, with the full-payment buttons under the net due.
    delete xGroupBox4->layout();
    // The old captions would otherwise stay behind as loose children. The panel's own label is
    // spared, and the search stops at direct children, so labels inside other widgets are not
    // touched.
    for (auto *label : xGroupBox4->findChildren<n47::Tk47Label *>(Qt::FindDirectChildrenOnly))
        if (label != xGroupBox4->label())
            delete label;
    // Has no place in the new grid, so it must be hidden or it would lie over the other boxes. The
    // line captioned "Gross" shows xItems_cost here.
    xGross2->hide();
    auto *grid = new QGridLayout(xGroupBox4);
    grid->setContentsMargins(4, 2, 4, 2);
    int row = 0;
    // Without a beside widget the box spans columns 1 and 2; with one it keeps to column 1 and the
    // other takes column 2. The discount amount and its percent share a line in this way.
    auto add = [&](const char *english, const char *arabic, QWidget *w,
                   QWidget *beside = nullptr) {
        grid->addWidget(caption(xGroupBox4, english, arabic), row, 0);
        grid->addWidget(w, row, 1, 1, beside ? 1 : 2);
        if (beside)
            grid->addWidget(beside, row, 2);
        ++row;
    };
    add("Gross", "الإجمالي", xItems_cost);
    add("Disc. amount ", "مبلغ الخصم", xDisc_a, xDisc_b);
    add("Extra cost ", "تكلفة إضافية", xExtra_cost);
    add("Net Cost ", "الصافي", xNet_cost);
    // The cash button covers columns 0 and 1, the card button column 2, and the second call moves
    // to the next row. Four lines precede them, so they are in row 4 and Cash follows in row 5.
    grid->addWidget(btnFullCashPayment, row, 0, 1, 2);
    grid->addWidget(btnCardFullPay, row++, 2);
    add("Cash", "نقدي", xAmount_Cash);
    add("Card ", "بطاقة", xAmount_Credit);
    add("Remainder", "الباقي", xRemainder);
    add("Rejected", "المرتجع", xAmountRejected);
    // Only the Arabic captions change; the English ones and the click handlers stay as the base
    // set them.
    btnFullCashPayment->setCaptionA(QStringLiteral("تسديد نقدى كلى [F11]"));
    btnCardFullPay->setCaptionA(QStringLiteral("تسديد بطاقة كلى [F9]"));
}

// Qt's show() and hide() both come through here. The base makes the window visible first, and the
// group buttons are then built on the first showing only.
void TPosInvoiceTouch::setVisible(bool visible)
{
    TPosInvoice::setVisible(visible);
    // The group buttons once the ticket is on screen.
    if (visible && !m_groupsBuilt) {
        // Set before the call, so the groups are not built twice if the window is shown again
        // meanwhile. It also means that a failed build is not repeated on the next showing.
        m_groupsBuilt = true;
        n47::ShowingErrors([this] { m_menu->buildGroups(); });
    }
}

} // namespace norvane::pos

#include "moc_PosInvoiceTouch.cpp"
