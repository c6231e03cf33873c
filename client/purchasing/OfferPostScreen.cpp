#include "client/purchasing/OfferPostScreen.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/document/DocScreen.h"
#include "client/purchasing/OfferPost.h"
#include "client/stock/pickers/InvoiceListDialog.h"
#include "client/stock/pickers/ListPickers.h"
#include "library/components/core/BiDi.h"
#include "library/components/grid/GridColumns.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/generations/data/grid/N52Grids.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace norvane::purchasing {

namespace {

namespace posting {
// The screen key that names the rights and the texts.
const QString ScreenKey = QStringLiteral("Purchase_Offer_Post");
} // namespace posting

namespace OfferPostMsg {
enum : int { Posted = 1, Confirm = 3 };
}

const clientui::ScreenTexts &postScreenTexts()
{
    return clientui::ScreenTexts::of(posting::ScreenKey);
}

} // namespace

TPurchaseOfferPosttoOrder::TPurchaseOfferPosttoOrder(QWidget *parent)
    : QWidget(parent), m_offers(std::make_unique<data::DataSet>()),
      m_lines(std::make_unique<data::DataSet>())
{
    setObjectName(QStringLiteral("PurchaseOfferPosttoOrder"));
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(560, 400);
    G = new n47::TsDBGridMod(this);
    G->setObjectName(QStringLiteral("G"));
    G->SetReadonly(true);
    G->setSelectionBehavior(QAbstractItemView::SelectRows);
    G->SetDataSource(new data::DataSource(m_offers.get(), this));
    stock::addGridColumn(G, "Trans_id", QStringLiteral("رقم العرض"), QStringLiteral("Offer no."),
                         90);
    stock::addGridColumn(G, "Trans_date", QStringLiteral("التاريخ"), QStringLiteral("Date"), 90);
    stock::addGridColumn(G, "Vendor_nameE", QStringLiteral("المورد"), QStringLiteral("Vendor"),
                         260);
    n47::Tk47Column *vendor = G->Columns().Items(2);
    vendor->_BiDiField()->SetFieldName_a(QStringLiteral("Vendor_name"));
    vendor->_BiDiField()->SetFieldName_e(QStringLiteral("Vendor_nameE"));
    vendor->_BiDiField()->SetBiDiField();
    connect(G, &QAbstractItemView::doubleClicked, this, [this] { post(); });
    m_offers->afterScroll = [this](data::DataSet &) { openLines(); };

    btnPost = dialogs::DialogButton(this, "btnPost", QStringLiteral("تحويل الى طلب شراء"),
                                    QStringLiteral("Convert To Purchase order"),
                                    QKeySequence(Qt::Key_F5));
    connect(btnPost, &QAbstractButton::clicked, this, [this] { post(); });
    btnClose = dialogs::DialogButton(this, "btnClose", QStringLiteral("خروج"),
                                     QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape));
    connect(btnClose, &QAbstractButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnPost);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(G, 1);
    layout->addLayout(buttons);

    const bool rtl = n47::IsRightToLeft();
    setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    setWindowTitle(rtl ? postScreenTexts().captionA() : postScreenTexts().captionE());
    G->ApplyLanguage();
}

TPurchaseOfferPosttoOrder::~TPurchaseOfferPosttoOrder()
{
    m_offers->afterScroll = nullptr;
    G->SetDataSource(nullptr);
}

bool TPurchaseOfferPosttoOrder::load()
{
    QString error;
    if (!dataaccess::OpenQueryGetError(*m_offers, QStringLiteral("POPostdb1"),
                                       postScreenTexts().sql(QStringLiteral("Offers")), error)) {
        n47::ShowError(objectName() + QStringLiteral(": ") + error);
        return false;
    }
    stock::showAsDate(m_offers->findField(u"Trans_date"));
    openLines();
    return true;
}

void TPurchaseOfferPosttoOrder::openLines()
{
    const int offer = m_offers->isActive() && !m_offers->isEmpty()
                          ? m_offers->fieldByName(u"Trans_id")->asInteger()
                          : 0;
    dataaccess::OpenQuery(
        *m_lines, QStringLiteral("POPostdb2"),
        postScreenTexts().sql(QStringLiteral("Lines"), {{QStringLiteral("offerId"), offer}}));
}

int TPurchaseOfferPosttoOrder::post()
{
    try {
        clientui::RequireAddRight(posting::ScreenKey);
        clientui::RequireEditRight(posting::ScreenKey);
    } catch (const std::exception &) {
        return 0;
    }
    if (!m_offers->isActive() || m_offers->isEmpty() || !m_lines->isActive() || m_lines->isEmpty())
        return 0;
    const int offer = m_offers->fieldByName(u"Trans_id")->asInteger();
    if (!n47::SelectYes(
            postScreenTexts().message(OfferPostMsg::Confirm).replace(u'@', QString::number(offer))))
        return 0;
    const qint16 store = stock::PickStore();
    if (store == 0)
        return 0;
    QString error;
    const std::optional<int> order = postOfferToOrder(offer, store, error);
    if (!order) {
        n47::ShowError(error);
        return 0;
    }
    n47::ShowMsg(
        postScreenTexts().message(OfferPostMsg::Posted).replace(u'@', QString::number(*order)));
    load();
    return *order;
}

bool TPurchaseOfferPosttoOrder::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate && m_offers->isActive())
        load();
    return QWidget::event(e);
}

void TPurchaseOfferPosttoOrder::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F5 && e->modifiers() == Qt::NoModifier) {
        post();
        return;
    }
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void registerOfferPost()
{
    access::RegisterProc(QStringLiteral("PurchOfferPosttoOrder"), [] {
        clientui::OpenScreen(QStringLiteral("PurchaseOfferPosttoOrder"), posting::ScreenKey,
                             clientui::OpenRight::Refusal, []() -> QWidget * {
                                 auto *screen = new TPurchaseOfferPosttoOrder;
                                 if (screen->load())
                                     return screen;
                                 delete screen;
                                 return nullptr;
                             });
    });
    access::RegisterScreen(posting::ScreenKey, QStringLiteral("Purchase offer Post to order"),
                           QStringLiteral("تحويل عرض سعر مشتريات الى طلب شراء"));
}

} // namespace norvane::purchasing
