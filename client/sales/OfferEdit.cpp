#include "client/sales/OfferEdit.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/dialogs/ListFillers.h"
#include "client/foundation/dialogs/Pickers.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/frames/document/HeaderBoxes.h"
#include "client/stock/pickers/ListPickers.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

namespace norvane::sales {

namespace {

// Add only after lines; a converted offer takes no picks in its lines.
stock::DocView offerView()
{
    stock::DocView v;
    v.addNeedsLines = true;
    v.postedLocksLines = true;
    v.postedDisablesLineToolbar = true;
    v.headerDates = {QStringLiteral("Valid_end")};
    v.totalCaptionE = QStringLiteral("Gross");
    v.totalCaptionA = QStringLiteral("الإجمالي");
    return v;
}

} // namespace

TOfferEdit::TOfferEdit(stock::RuledDocModel<SalesOfferRules> *doc)
    : DocScreen(std::unique_ptr<stock::DocModel>(doc), offerView()), m_rules(doc->rules)
{
    setObjectName(QStringLiteral("OfferEdit"));
    buildHeaderBoxes();
    buildFinds();
    Fx->OnLangChange = [this](n47::Tk47Form *) { showCustomer(); };
    connect(&model(), &stock::DocModel::headerShown, this, &TOfferEdit::showCustomer);
    m_rules.customer.customerChanged = [this] { showCustomer(); };
}

TOfferEdit *TOfferEdit::CreateForm(int transId)
{
    return new TOfferEdit(new stock::RuledDocModel<SalesOfferRules>(SalesOfferType(), transId));
}

void TOfferEdit::buildHeaderBoxes()
{
    // A panel of boxes, not a caption.
    PA->setCaptionA(QString());
    PA->setCaptionE(QString());
    auto *grid = static_cast<QGridLayout *>(PA->layout());
    data::DataSource *ds1 = &model().ds1;
    xCust_Code = new QLineEdit(PA);
    xCust_Code->setObjectName(QStringLiteral("xCust_Code"));
    xCust_Code->setMaximumWidth(100);
    connect(xCust_Code, &QLineEdit::editingFinished, this, [this] {
        if (xCust_Code->isModified())
            n47::ShowingErrors([this] { m_rules.setCustCode(xCust_Code->text()); });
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

    xValid_end = stock::fieldBox(PA, "xValid_end", ds1, "Valid_end");
    xInvoice_id = stock::fieldBox(PA, "xInvoice_id", ds1, "Invoice_id", 0, true);
    grid->addWidget(stock::caption(PA, "Valid to", "صالح حتى"), 1, 3);
    btnPickValidEnd = new n47::TsDBSpeedButtonMod(PA);
    btnPickValidEnd->setObjectName(QStringLiteral("btnPickValidEnd"));
    btnPickValidEnd->setCaptionE(QStringLiteral("...."));
    btnPickValidEnd->setCaptionA(QStringLiteral("...."));
    btnPickValidEnd->SetOnClick([this] {
        n47::ShowingErrors([this] {
            m_rules.checkHeaderPick();
            data::DataSet &h = model().db1;
            int date = h.fieldByName(u"Valid_end")->asInteger();
            if (!dialogs::PickDate(date, false))
                return;
            if (h.state() == data::DataSetState::Browse)
                h.edit();
            h.fieldByName(u"Valid_end")->setAsInteger(date);
        });
    });
    auto *validity = new QHBoxLayout;
    validity->addWidget(xValid_end);
    validity->addWidget(btnPickValidEnd);
    grid->addLayout(validity, 1, 4);

    xDisc_a = stock::fieldBox(PA, "xDisc_a", ds1, "Disc_a");
    xDisc_b = stock::fieldBox(PA, "xDisc_b", ds1, "Disc_b");
    xExtra_cost = stock::fieldBox(PA, "xExtra_cost", ds1, "Extra_cost");
    xTaxAmount = stock::fieldBox(PA, "xTaxAmount", ds1, "TaxAmount", 0, true);
    xNet_cost = stock::fieldBox(PA, "xNet_cost", ds1, "Net_cost", 0, true);
    auto *amounts = new QGridLayout;
    int column = 0;
    stock::addCaptioned(amounts, column, PA, "Disc.A", "الخصم.م", xDisc_a);
    stock::addCaptioned(amounts, column, PA, "Disc.%", "الخصم %", xDisc_b);
    stock::addCaptioned(amounts, column, PA, "Extra cost", "تكلفة إضافية", xExtra_cost);
    stock::addCaptioned(amounts, column, PA, "VAT", "الضريبة", xTaxAmount);
    stock::addCaptioned(amounts, column, PA, "Net cost", "الصافي", xNet_cost);
    stock::addCaptioned(amounts, column, PA, "Invoice no.", "رقم الفاتورة", xInvoice_id);
    amounts->setColumnStretch(column, 1);
    grid->addLayout(amounts, 5, 0, 1, 6);

    btnDesign = toolButton(Toolbar, "btnDesign", QStringLiteral("Design"), QStringLiteral("تصميم"),
                           QKeySequence(), ds1, n47::atUserOnClick, n47::txBrowsingNotEmpty);
    btnDesign->SetOnClick([this] {
        const data::DataSet &h = model().db1;
        access::PrintSalesOffer(h.fieldByName(u"Store_id")->asInteger(),
                                h.fieldByName(u"Trans_id")->asInteger(), true);
    });
}

void TOfferEdit::buildFinds()
{
    mCustCode = Menu->addAction(QString());
    mCustCode->setObjectName(QStringLiteral("mCustCode"));
    mCustName = Menu->addAction(QString());
    mCustName->setObjectName(QStringLiteral("mCustName"));
    Fx->BiMenuItems().AddMenuItem(mCustCode);
    Fx->BiMenuItems().AddMenuItem(mCustName);
    n47::TxMenuItemRec rec;
    const std::tuple<int, const char *, const char *> captions[] = {
        {0, "Offer no.", "رقم العرض"},
        {1, "Offer Date", "تاريخ العرض"},
        {2, "Customer Code", "كود العميل"},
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
                m_rules.msg(SOfferMsg::GoTo),
                m_rules.msg(byName ? SOfferMsg::FindByCustName : SOfferMsg::FindByCustCode), text,
                false))
            return;
        m_rules.findByCustomer(text, byName);
    });
}

void TOfferEdit::pickCustomer()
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

bool TOfferEdit::eventFilter(QObject *watched, QEvent *event)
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

void TOfferEdit::showCustomer()
{
    xCust_Code->setText(m_rules.custCode());
    xCustName->setText(m_rules.customerName());
}

void registerSalesOffer()
{
    const stock::DocType t = SalesOfferType();
    access::RegisterProc(t.commandName, [] {
        clientui::OpenScreen(QStringLiteral("OfferEdit"), QStringLiteral("Offer_Edit"),
                             clientui::OpenRight::Refusal,
                             [] { return TOfferEdit::CreateForm(0); });
    });
    access::RegisterScreen(t.screenKey, t.titleE, t.titleA);
}

} // namespace norvane::sales
