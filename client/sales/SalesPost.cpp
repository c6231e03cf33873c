#include "client/sales/SalesPost.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/document/DocScreen.h"
#include "client/sales/OfferConversion.h"
#include "client/stock/pickers/InvoiceListDialog.h"
#include "library/components/core/BiDi.h"
#include "library/components/dates/IntDates.h"
#include "library/components/grid/GridColumns.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/generations/data/grid/N52Grids.h"
#include "platform/core/Clock.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace norvane::sales {

namespace {

const clientui::ScreenTexts &salesPostTexts()
{
    return clientui::ScreenTexts::of(QStringLiteral("Sales_Post"));
}

} // namespace

TSalesPost::TSalesPost(QWidget *parent)
    : QWidget(parent), m_offers(std::make_unique<data::DataSet>()),
      m_lines(std::make_unique<data::DataSet>())
{
    setObjectName(QStringLiteral("SalesPost"));
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(640, 480);
    using stock::addGridColumn;
    G = new n47::TsDBGridMod(this);
    G->setObjectName(QStringLiteral("G"));
    G->SetReadonly(true);
    G->setSelectionBehavior(QAbstractItemView::SelectRows);
    G->SetDataSource(new data::DataSource(m_offers.get(), this));
    addGridColumn(G, "Trans_id", QStringLiteral("رقم العرض"), QStringLiteral("Order  no."), 90);
    addGridColumn(G, "Trans_date", QStringLiteral("التاريخ"), QStringLiteral("Date"), 90);
    addGridColumn(G, "Cust_nameE", QStringLiteral("العميل"), QStringLiteral("Customer"), 300);
    n47::Tk47Column *customer = G->Columns().Items(2);
    customer->_BiDiField()->SetFieldName_a(QStringLiteral("Cust_name"));
    customer->_BiDiField()->SetFieldName_e(QStringLiteral("Cust_nameE"));
    customer->_BiDiField()->SetBiDiField();
    connect(G, &QAbstractItemView::doubleClicked, this, [this] { convert(); });
    m_offers->afterScroll = [this](data::DataSet &) { openLines(); };

    G2 = new n47::TsDBGridMod(this);
    G2->setObjectName(QStringLiteral("G2"));
    G2->SetReadonly(true);
    G2->SetDataSource(new data::DataSource(m_lines.get(), this));
    addGridColumn(G2, "Item_id", QStringLiteral("رقم الصنف"), QStringLiteral("Item code"), 110);
    addGridColumn(G2, "Unit_id", QStringLiteral("الوحدة"), QStringLiteral("Unit"), 60);
    addGridColumn(G2, "Qty", QStringLiteral("الكمية"), QStringLiteral("Qty"), 80);
    addGridColumn(G2, "Qty_out", QStringLiteral("الكمية بالوحدة الصغرى"),
                  QStringLiteral("Qty (main unit)"), 110);
    addGridColumn(G2, "Price", QStringLiteral("السعر"), QStringLiteral("Price"), 80);
    addGridColumn(G2, "Disc_a", QStringLiteral("الخصم"), QStringLiteral("Disc.A"), 80);

    btnPost = dialogs::DialogButton(this, "btnPost", QStringLiteral("تحويل لفاتورة"),
                                    QStringLiteral("Convert"), QKeySequence(Qt::Key_F5));
    connect(btnPost, &QAbstractButton::clicked, this, [this] { convert(); });
    btnClose = dialogs::DialogButton(this, "btnClose", QStringLiteral("خروج"),
                                     QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape));
    connect(btnClose, &QAbstractButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnPost);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(G, 1);
    layout->addWidget(G2, 1);
    layout->addLayout(buttons);

    const bool rtl = n47::IsRightToLeft();
    setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    setWindowTitle(rtl ? salesPostTexts().captionA() : salesPostTexts().captionE());
    G->ApplyLanguage();
    G2->ApplyLanguage();
}

TSalesPost::~TSalesPost()
{
    m_offers->afterScroll = nullptr;
    G->SetDataSource(nullptr);
    G2->SetDataSource(nullptr);
}

bool TSalesPost::load()
{
    QString error;
    const int today = n47::DateToInt(clock::today());
    if (!dataaccess::OpenQueryGetError(
            *m_offers, QStringLiteral("SalesPostdb1"),
            salesPostTexts().sql(QStringLiteral("Offers"), {{QStringLiteral("today"), today}}),
            error)) {
        n47::ShowError(objectName() + QStringLiteral(": ") + error);
        return false;
    }
    stock::showAsDate(m_offers->findField(u"Trans_date"));
    openLines();
    return true;
}

void TSalesPost::openLines()
{
    const int offer = m_offers->isActive() && !m_offers->isEmpty()
                          ? m_offers->fieldByName(u"Trans_id")->asInteger()
                          : 0;
    dataaccess::OpenQuery(
        *m_lines, QStringLiteral("SalesPostdb2"),
        salesPostTexts().sql(QStringLiteral("OfferLines"), {{QStringLiteral("Trans_id"), offer}}));
}

int TSalesPost::convert()
{
    try {
        clientui::RequireAddRight(SalesPostKey);
    } catch (const std::exception &) {
        return 0;
    }
    if (!m_offers->isActive() || m_offers->isEmpty() || !m_lines->isActive() || m_lines->isEmpty())
        return 0;
    const int invoice = convertOffer(m_offers->fieldByName(u"Trans_id")->asInteger(), askBookId);
    if (invoice != 0)
        load();
    return invoice;
}

void TSalesPost::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F5 && e->modifiers() == Qt::NoModifier) {
        convert();
        return;
    }
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void registerSalesPost()
{
    access::RegisterProc(QStringLiteral("SalesPost"), [] {
        clientui::OpenScreen(QStringLiteral("SalesPost"), SalesPostKey,
                             clientui::OpenRight::Refusal, []() -> QWidget * {
                                 auto *screen = new TSalesPost;
                                 if (screen->load())
                                     return screen;
                                 delete screen;
                                 return nullptr;
                             });
    });
    access::RegisterScreen(SalesPostKey, QStringLiteral("Sales Post(offers)"),
                           QStringLiteral("تحويل عرض اسعار لفاتورة مبيعات"));
}

} // namespace norvane::sales
