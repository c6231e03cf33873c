#include "client/sales/SalesPost2.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/sales/BookingConversion.h"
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

const clientui::ScreenTexts &post2ScreenTexts()
{
    return clientui::ScreenTexts::of(QStringLiteral("Sales_Post2"));
}

// An integer date of the list shown as "####-##-##".
void showAsDate(data::DataSet &ds, QStringView name)
{
    if (data::Field *f = ds.findField(name))
        f->onGetText = [](const data::Field &field, QString &text, bool) {
            const QString digits = QString::number(field.asInteger());
            text = digits.size() == 8
                       ? digits.left(4) + u'-' + digits.mid(4, 2) + u'-' + digits.right(2)
                       : digits;
        };
}

} // namespace

TSalesPost2::TSalesPost2(QWidget *parent)
    : QWidget(parent), m_bookings(std::make_unique<data::DataSet>()),
      m_lines(std::make_unique<data::DataSet>())
{
    setObjectName(QStringLiteral("SalesPost2"));
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(640, 480);
    using stock::addGridColumn;
    G = new n47::TsDBGridMod(this);
    G->setObjectName(QStringLiteral("G"));
    G->SetReadonly(true);
    G->setSelectionBehavior(QAbstractItemView::SelectRows);
    G->SetDataSource(new data::DataSource(m_bookings.get(), this));
    addGridColumn(G, "Trans_id", QStringLiteral("رقم الحجز"), QStringLiteral("Book no."), 90);
    addGridColumn(G, "Trans_date", QStringLiteral("التاريخ"), QStringLiteral("Date"), 90);
    addGridColumn(G, "Cust_nameE", QStringLiteral("العميل"), QStringLiteral("Customer"), 300);
    n47::Tk47Column *customer = G->Columns().Items(2);
    customer->_BiDiField()->SetFieldName_a(QStringLiteral("Cust_name"));
    customer->_BiDiField()->SetFieldName_e(QStringLiteral("Cust_nameE"));
    customer->_BiDiField()->SetBiDiField();
    m_bookings->afterScroll = [this](data::DataSet &) { openLines(); };

    G2 = new n47::TsDBGridMod(this);
    G2->setObjectName(QStringLiteral("G2"));
    G2->SetReadonly(true);
    G2->SetDataSource(new data::DataSource(m_lines.get(), this));
    addGridColumn(G2, "Item_id", QStringLiteral("رقم الصنف"), QStringLiteral("Item code"), 80);
    addGridColumn(G2, "Batch_id", QStringLiteral("رقم الشحنة"), QStringLiteral("Batch no."), 70);
    addGridColumn(G2, "Exp_date", QStringLiteral("تاريخ الصلاحية"), QStringLiteral("Exp. date"),
                  80);
    addGridColumn(G2, "Unit_id", QStringLiteral("الوحدة"), QStringLiteral("Unit"), 50);
    addGridColumn(G2, "Qty", QStringLiteral("الكمية"), QStringLiteral("Qty"), 60);
    addGridColumn(G2, "Qty_out", QStringLiteral("الكمية بالوحدة الصغرى"),
                  QStringLiteral("Qty (main unit)"), 120);
    addGridColumn(G2, "Price", QStringLiteral("السعر"), QStringLiteral("Price"), 60);
    addGridColumn(G2, "Disc_a", QStringLiteral("الخصم"), QStringLiteral("Disc.A"), 60);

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
    setWindowTitle(rtl ? post2ScreenTexts().captionA() : post2ScreenTexts().captionE());
    G->ApplyLanguage();
    G2->ApplyLanguage();
}

TSalesPost2::~TSalesPost2()
{
    m_bookings->afterScroll = nullptr;
    G->SetDataSource(nullptr);
    G2->SetDataSource(nullptr);
}

bool TSalesPost2::load()
{
    QString error;
    const int today = n47::DateToInt(clock::today());
    if (!dataaccess::OpenQueryGetError(
            *m_bookings, QStringLiteral("SalesPost2db1"),
            post2ScreenTexts().sql(QStringLiteral("Bookings"), {{QStringLiteral("today"), today}}),
            error)) {
        n47::ShowError(objectName() + QStringLiteral(": ") + error);
        return false;
    }
    showAsDate(*m_bookings, u"Trans_date");
    openLines();
    return true;
}

void TSalesPost2::openLines()
{
    const bool any = m_bookings->isActive() && !m_bookings->isEmpty();
    dataaccess::OpenQuery(
        *m_lines, QStringLiteral("SalesPost2db2"),
        post2ScreenTexts().sql(QStringLiteral("Lines"),
                               {{QStringLiteral("Trans_id"),
                                 any ? m_bookings->fieldByName(u"Trans_id")->asInteger() : 0},
                                {QStringLiteral("Store_id"),
                                 any ? m_bookings->fieldByName(u"Store_id")->asInteger() : 0}}));
    showAsDate(*m_lines, u"Exp_date");
}

int TSalesPost2::convert()
{
    try {
        clientui::RequireAddRight(SalesPost2Key);
    } catch (const std::exception &) {
        return 0;
    }
    if (!m_bookings->isActive() || m_bookings->isEmpty() || !m_lines->isActive()
        || m_lines->isEmpty())
        return 0;
    const int invoice =
        convertBooking(m_bookings->fieldByName(u"Trans_id")->asInteger(), askBookId);
    if (invoice != 0)
        load();
    return invoice;
}

void TSalesPost2::keyPressEvent(QKeyEvent *e)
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

void registerSalesPost2()
{
    access::RegisterProc(QStringLiteral("SalesPost2"), [] {
        clientui::OpenScreen(QStringLiteral("SalesPost2"), SalesPost2Key,
                             clientui::OpenRight::Refusal, []() -> QWidget * {
                                 auto *screen = new TSalesPost2;
                                 if (screen->load())
                                     return screen;
                                 delete screen;
                                 return nullptr;
                             });
    });
    access::RegisterScreen(SalesPost2Key, QStringLiteral("Sales Post(Booking)"),
                           QStringLiteral("تحويل حجوزات الاصناف لفواتير مبيعات"));
}

} // namespace norvane::sales
