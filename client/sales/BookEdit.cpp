#include "client/sales/BookEdit.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/dialogs/ListFillers.h"
#include "client/foundation/dialogs/Pickers.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/frames/document/HeaderBoxes.h"
#include "client/stock/pickers/ListPickers.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

namespace norvane::sales {

namespace {

// Add only after lines; a converted booking takes no picks in its lines.
stock::DocView bookingView()
{
    stock::DocView v;
    v.addNeedsLines = true;
    v.postedLocksLines = true;
    v.postedDisablesLineToolbar = true;
    v.totalCaptionE = QStringLiteral("Gross");
    v.totalCaptionA = QStringLiteral("الإجمالي");
    return v;
}

} // namespace

TBookEdit::TBookEdit(stock::RuledDocModel<SalesBookingRules> *doc)
    : DocScreen(std::unique_ptr<stock::DocModel>(doc), bookingView()), m_rules(doc->rules)
{
    setObjectName(QStringLiteral("BookEdit"));
    // The date picker refuses a converted (15) or deleted (4) booking with its message.
    btnPickDate->SetOnClick([this] {
        n47::ShowingErrors([this] {
            m_rules.checkHeaderPick();
            int date = model().db1.fieldByName(u"Trans_date")->asInteger();
            if (dialogs::PickDate(date, false))
                model().setDocumentDate(date);
        });
    });
    buildHeaderBoxes();
    buildFinds();
    Fx->OnLangChange = [this](n47::Tk47Form *) { showCustomer(); };
    connect(&model(), &stock::DocModel::headerShown, this, &TBookEdit::showCustomer);
    m_rules.customer.customerChanged = [this] { showCustomer(); };
}

TBookEdit *TBookEdit::CreateForm(int transId)
{
    return new TBookEdit(new stock::RuledDocModel<SalesBookingRules>(SalesBookingType(), transId));
}

void TBookEdit::buildHeaderBoxes()
{
    PA->setCaptionA(QString());
    PA->setCaptionE(QString());
    auto *grid = static_cast<QGridLayout *>(PA->layout());
    data::DataSource *ds1 = &model().ds1;
    xCust_Code = new QLineEdit(PA);
    xCust_Code->setObjectName(QStringLiteral("xCust_Code"));
    xCust_Code->setMaximumWidth(100);
    connect(xCust_Code, &QLineEdit::editingFinished, this, [this] {
        if (xCust_Code->isModified())
            n47::ShowingErrors([this] { m_rules.customer.setCustCode(xCust_Code->text()); });
        xCust_Code->setModified(false);
        showCustomer();
    });
    xCust_Code->installEventFilter(this);
    btnPickCustomer = new n47::TsDBSpeedButtonMod(PA);
    btnPickCustomer->setObjectName(QStringLiteral("btnPickCustomer"));
    btnPickCustomer->setCaptionE(QStringLiteral("...."));
    btnPickCustomer->setCaptionA(QStringLiteral("...."));
    btnPickCustomer->SetOnClick([this] { n47::ShowingErrors([this] { pickCustomer(); }); });
    xCustName = stock::readOnlyBox(PA, "xCustName");
    grid->addWidget(stock::caption(PA, "Customer", "العميل"), 4, 0);
    auto *customer = new QHBoxLayout;
    customer->addWidget(xCust_Code);
    customer->addWidget(btnPickCustomer);
    customer->addWidget(xCustName, 1);
    grid->addLayout(customer, 4, 1, 1, 2);

    xComm_id = new n47::Tk47dbFixedDropList(PA);
    xComm_id->setObjectName(QStringLiteral("xComm_id"));
    xComm_id->Set_DataSource(ds1);
    xComm_id->Set_DataField(QStringLiteral("Comm_id"));
    dialogs::FillDbDropListEx(*xComm_id, model().sqlText(QStringLiteral("CommissaryList")),
                              QStringLiteral("Comm_id"), QStringLiteral("NameA"),
                              QStringLiteral("NameE"), false, true);
    grid->addWidget(stock::caption(PA, "Commissary", "المندوب"), 4, 3);
    grid->addWidget(xComm_id, 4, 4);

    xDisc_a = stock::fieldBox(PA, "xDisc_a", ds1, "Disc_a");
    xDisc_b = stock::fieldBox(PA, "xDisc_b", ds1, "Disc_b");
    xExtra_cost = stock::fieldBox(PA, "xExtra_cost", ds1, "Extra_cost");
    xNet_cost = stock::fieldBox(PA, "xNet_cost", ds1, "Net_cost", 0, true);
    xSerial_id = stock::fieldBox(PA, "xSerial_id", ds1, "Serial_id", 0, true);
    auto *amounts = new QGridLayout;
    int column = 0;
    stock::addCaptioned(amounts, column, PA, "Disc.A", "الخصم.م", xDisc_a);
    stock::addCaptioned(amounts, column, PA, "Disc.%", "الخصم %", xDisc_b);
    stock::addCaptioned(amounts, column, PA, "Extra cost", "تكلفة إضافية", xExtra_cost);
    stock::addCaptioned(amounts, column, PA, "Net cost", "الصافي", xNet_cost);
    stock::addCaptioned(amounts, column, PA, "Invoice no.", "رقم الفاتورة", xSerial_id);
    amounts->setColumnStretch(column, 1);
    grid->addLayout(amounts, 5, 0, 1, 6);
}

void TBookEdit::buildFinds()
{
    mCustCode = Menu->addAction(QString());
    mCustCode->setObjectName(QStringLiteral("mCustCode"));
    mCustName = Menu->addAction(QString());
    mCustName->setObjectName(QStringLiteral("mCustName"));
    Fx->BiMenuItems().AddMenuItem(mCustCode);
    Fx->BiMenuItems().AddMenuItem(mCustName);
    n47::TxMenuItemRec rec;
    const std::tuple<int, const char *, const char *> captions[] = {
        {0, "Book no.", "رقم الحجز"},
        {1, "Book Date", "تاريخ الحجز"},
        {2, "Customer code", "كود العميل"},
        {3, "Customer name", "اسم العميل"}};
    for (const auto &[index, english, arabic] : captions) {
        Fx->BiMenuItems().GetMenuItemRec(index, rec);
        rec.CapE = QString::fromUtf8(english);
        rec.CapA = QString::fromUtf8(arabic);
        Fx->BiMenuItems().SetMenuItemRec(index, rec);
    }
    connect(Menu, &QMenu::triggered, this, [this](QAction *action) {
        if (action != mCustCode && action != mCustName)
            return;
        const bool byName = action == mCustName;
        QString text;
        if (!dialogs::AskForText(
                m_rules.msg(BookMsg::GoTo),
                m_rules.msg(byName ? BookMsg::FindByCustName : BookMsg::FindByCustCode), text,
                false))
            return;
        m_rules.customer.findByCustomer(text, byName);
    });
}

void TBookEdit::pickCustomer()
{
    m_rules.checkHeaderPick();
    const int cust = int(stock::PickCustomer(true).raw() / Currency::Scale);
    if (cust <= 0)
        return;
    data::DataSet &h = model().db1;
    if (h.state() == data::DataSetState::Browse)
        h.edit();
    h.fieldByName(u"Cust_id")->setAsInteger(cust);
}

bool TBookEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == xCust_Code && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            n47::ShowingErrors([this] { pickCustomer(); });
            return true;
        }
    }
    return DocScreen::eventFilter(watched, event);
}

void TBookEdit::showCustomer()
{
    xCust_Code->setText(m_rules.customer.custCode());
    xCustName->setText(m_rules.customer.customerName());
}

void registerBookEdit()
{
    const stock::DocType t = SalesBookingType();
    access::RegisterProc(t.commandName, [] {
        clientui::OpenScreen(QStringLiteral("BookEdit"), QStringLiteral("Book_Edit"),
                             clientui::OpenRight::Refusal,
                             [] { return TBookEdit::CreateForm(0); });
    });
    access::RegisterScreen(t.screenKey, t.titleE, t.titleA);
}

} // namespace norvane::sales
