#include "client/purchasing/PurchasePostScreen.h"

#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/stock/pickers/InvoiceListDialog.h"
#include "library/components/core/BiDi.h"
#include "library/components/grid/GridColumns.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/generations/data/grid/N52Grids.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace norvane::purchasing {

namespace {

n47::TsDBGridMod *makeGrid(QWidget *parent, const char *name, data::DataSource *source)
{
    auto *grid = new n47::TsDBGridMod(parent);
    grid->setObjectName(QLatin1String(name));
    grid->SetReadonly(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->SetDataSource(source);
    return grid;
}

} // namespace

TPurchasePost::TPurchasePost(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PurchasePost"));
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(640, 440);
    m_ordersSource = new data::DataSource(&m_model.orders(), this);
    m_linesSource = new data::DataSource(&m_model.lines(), this);

    OrdersGrid = makeGrid(this, "OrdersGrid", m_ordersSource);
    stock::addGridColumn(OrdersGrid, "Trans_id", QStringLiteral("رقم الطلب"),
                         QStringLiteral("Order no."), 90);
    stock::addGridColumn(OrdersGrid, "Trans_date", QStringLiteral("التاريخ"),
                         QStringLiteral("Date"), 90);
    stock::addGridColumn(OrdersGrid, "Vendor_nameE", QStringLiteral("المورد"),
                         QStringLiteral("Vendor"), 260);
    // The vendor's name in the interface language.
    n47::Tk47Column *vendor = OrdersGrid->Columns().Items(2);
    vendor->_BiDiField()->SetFieldName_a(QStringLiteral("Vendor_name"));
    vendor->_BiDiField()->SetFieldName_e(QStringLiteral("Vendor_nameE"));
    vendor->_BiDiField()->SetBiDiField();
    LinesGrid = makeGrid(this, "LinesGrid", m_linesSource);
    stock::addGridColumn(LinesGrid, "Item_id", QStringLiteral("رقم الصنف"),
                         QStringLiteral("Item no."), 110);
    stock::addGridColumn(LinesGrid, "Unit_id", QStringLiteral("الوحدة"), QStringLiteral("Unit"),
                         60);
    stock::addGridColumn(LinesGrid, "Qty", QStringLiteral("الكمية"), QStringLiteral("Qty"), 80);
    stock::addGridColumn(LinesGrid, "Cost", QStringLiteral("التكلفة"), QStringLiteral("Cost"), 90);
    stock::addGridColumn(LinesGrid, "Gross", QStringLiteral("القيمة"), QStringLiteral("Gross"),
                         100);
    // The lines follow the chosen order.
    m_model.orders().afterScroll = [this](data::DataSet &) { m_model.openLines(); };

    btnPost = dialogs::DialogButton(this, "btnPost", QStringLiteral("تحويل لفاتورة"),
                                    QStringLiteral("Post"), QKeySequence(Qt::Key_F5));
    connect(btnPost, &QAbstractButton::clicked, this, &TPurchasePost::post);
    btnClose = dialogs::DialogButton(this, "btnClose", QStringLiteral("خروج"),
                                     QStringLiteral("Close"), QKeySequence(Qt::Key_Escape));
    connect(btnClose, &QAbstractButton::clicked, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnPost);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(OrdersGrid, 1);
    layout->addWidget(LinesGrid, 1);
    layout->addLayout(buttons);

    const bool rtl = n47::IsRightToLeft();
    setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    const clientui::ScreenTexts &texts =
        clientui::ScreenTexts::of(QStringLiteral("Purchase_Post"));
    setWindowTitle(rtl ? texts.captionA() : texts.captionE());
    OrdersGrid->ApplyLanguage();
    LinesGrid->ApplyLanguage();
}

TPurchasePost::~TPurchasePost()
{
    m_model.orders().afterScroll = nullptr;
    OrdersGrid->SetDataSource(nullptr);
    LinesGrid->SetDataSource(nullptr);
}

bool TPurchasePost::load()
{
    return m_model.open();
}

void TPurchasePost::post()
{
    m_model.post();
}

bool TPurchasePost::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate && m_model.orders().isActive())
        m_model.open();
    return QWidget::event(e);
}

void TPurchasePost::keyPressEvent(QKeyEvent *e)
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

} // namespace norvane::purchasing
