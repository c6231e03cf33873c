#include "client/treasury/CashBook.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ClientUtilities.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardLabels.h"
#include "client/frames/document/DocScreen.h"
#include "common/shared/SharedTypes.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/grid/GridColumns.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "library/generations/data/skins/SkinnedControls.h"

#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

namespace norvane::treasury {

namespace {

const clientui::ScreenTexts &bookTexts()
{
    return clientui::ScreenTexts::of(CashBookModel::ScreenKey);
}

QString listCriteria(int date, qint32 userId)
{
    QString where;
    shared::AddCriteria(QStringLiteral(" V.Trans_type in (0,1,3,4,9,10)"), where);
    shared::AddCriteria(QStringLiteral("V.Trans_date=") + QString::number(date), where);
    if (userId > 0)
        shared::AddCriteria(QStringLiteral("V.User_id=") + QString::number(userId), where);
    return where;
}

} // namespace

// ---- the model

CashBookModel::CashBookModel(QObject *parent) : QObject(parent), m_db(this), m_ds(&m_db, this)
{
    m_db.setObjectName(QStringLiteral("db"));
    m_db.addField(data::FieldType::String, QStringLiteral("PaymentMethodName"), 20,
                  data::FieldKind::Calculated);
    m_db.onCalcFields = [](data::DataSet &db) {
        db.fieldByName(u"PaymentMethodName")
            ->setValue(PaymentText(db.fieldByName(u"Pay_mode")->value()));
    };
    // Dates as dates, amounts as "#,#" (blank for 0).
    m_db.afterOpen = [](data::DataSet &db) {
        stock::showAsDate(db.fieldByName(u"Trans_date"));
        for (const char16_t *money : {u"Credits", u"Debits"})
            db.fieldByName(QString::fromUtf16(money))->onGetText =
                [](const data::Field &field, QString &text, bool) {
                    text = DayFigureText(field.asCurrency());
                };
    };
}

QString CashBookModel::listSql(int date, qint32 userId)
{
    return bookTexts().sql(QStringLiteral("List"),
                       {{QStringLiteral("where"),
                         QVariant::fromValue(clientui::SqlFragment{listCriteria(date, userId)})}});
}

QString CashBookModel::balancesSql(int date, qint32 userId)
{
    return bookTexts().sql(QStringLiteral("Balances"),
                       {{QStringLiteral("day"), date}, {QStringLiteral("user"), userId}});
}

CustodyBalances CashBookModel::readBalances(int date, qint32 userId)
{
    data::DataSet rows;
    if (!dataaccess::OpenQuery(rows, ScreenKey, balancesSql(date, userId)))
        throw n47::EAbort();
    CustodyBalances b;
    for (rows.first(); !rows.eof(); rows.next()) {
        CustodyBalance *kind = nullptr;
        switch (rows.fieldByName(u"Pay_kind")->asInteger()) {
        case 0:
            kind = &b.cash;
            break;
        case 1:
            kind = &b.checks;
            break;
        case 2:
            kind = &b.cards;
            break;
        default:
            continue;
        }
        *kind = {rows.fieldByName(u"Previous")->asCurrency(),
                 rows.fieldByName(u"Day_credits")->asCurrency(),
                 rows.fieldByName(u"Day_debits")->asCurrency()};
    }
    return b;
}

bool CashBookModel::load(int date, qint32 userId)
{
    try {
        // The figures first: a failure leaves the list and figures shown before.
        const CustodyBalances figures = readBalances(date, userId);
        if (!dataaccess::OpenQuery(m_db, ScreenKey, listSql(date, userId)))
            return false;
        m_balances = figures;
        return true;
    } catch (const n47::EAbort &) {
        return false;
    } catch (const std::exception &e) {
        n47::ShowError(QString::fromUtf8(e.what()));
        return false;
    }
}

// ---- the window

TCashBook::TCashBook(QWidget *parent) : QWidget(parent)
{
    setObjectName(FormName);
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(702, 565);
    auto *layout = new QVBoxLayout(this);
    m_panel = new CashDayPanel(this);
    QWidget *bar = DayBookTop(this, layout, CashBookModel::ScreenKey);
    DayButton(bar, "btnClose", QStringLiteral("Close"), QStringLiteral("إغلاق"),
              QKeySequence(Qt::Key_Escape), [this] { close(); });
    DayButton(bar, "btnPrior", QStringLiteral("Prior"), QStringLiteral("السابق"),
              QKeySequence(Qt::Key_Minus), [this] { m_panel->priorDay(); });
    DayButton(bar, "btnNext", QStringLiteral("Next"), QStringLiteral("التالي"),
              QKeySequence(Qt::Key_Plus), [this] { m_panel->nextDay(); });
    DayButton(bar, "btnDate", QStringLiteral("Date"), QStringLiteral("التاريخ"),
              QKeySequence(Qt::CTRL | Qt::Key_D), [this] {
                  qint32 today = 0, time = 0;
                  access::MethodAdminClient().GetServerDateAndTime(today, time);
                  m_panel->pickDay(today);
              });
    // Find has nothing to do on this book.
    DayButton(bar, "btnFind", QStringLiteral("Find"), QStringLiteral("بحث"),
              QKeySequence(Qt::CTRL | Qt::Key_F), [] {});
    btnUser = DayButton(bar, "btnUser", QStringLiteral("User"), QStringLiteral("المستخدم"),
                        QKeySequence(Qt::CTRL | Qt::Key_U),
                        [this] { m_panel->popUserMenu(btnUser); });
    DayButton(bar, "btnRefresh", QStringLiteral("Refresh"), QStringLiteral("تنشيط"),
              QKeySequence(), [this] { load(); });
    static_cast<QBoxLayout *>(bar->layout())->addStretch();

    G = DayGrid(this, &m_book.source(), CashBookModel::ScreenKey,
                {{"Trans_date", "Trans_date", "Trans_date", 80},
                 {"VoucherTypeName", "VoucherTypeNameE", "VoucherTypeNameA", 165},
                 {"Trans_id", "Trans_id", "Trans_id", 50},
                 {"CustName", "CustNameE", "CustNameA", 135},
                 {"PaymentMethodName", "PaymentMethodName", "PaymentMethodName", 70},
                 {"Credits", "Credits", "Credits", 70},
                 {"Debits", "Debits", "Debits", 70}});
    layout->addWidget(G, 1);

    // The current voucher's user and remarks.
    auto *current = new QHBoxLayout;
    UserName = new QLabel(this);
    UserName->setObjectName(QStringLiteral("xUser_name"));
    Remarks = new QLabel(this);
    Remarks->setObjectName(QStringLiteral("xRemarks"));
    current->addWidget(UserName);
    current->addWidget(Remarks, 1);
    layout->addLayout(current);
    layout->addWidget(m_panel);

    connect(m_panel, &CashDayPanel::dayChanged, this, &TCashBook::load);
    connect(&m_book.source(), &data::DataSource::recordChanged, this, &TCashBook::showCurrent);

    Fx = new n47::Tk47Form(this);
    bookTexts().loadInto(*Fx);
    Fx->BeforeOpen = [this](QObject *, bool &) {
        qint32 today = 0, time = 0;
        access::MethodAdminClient().GetServerDateAndTime(today, time);
        m_panel->setDate(today);
        load();
    };
    Fx->Loaded();
    if (QMdiArea *area = clientui::MainMdiArea()) {
        QMdiSubWindow *sub = area->addSubWindow(this);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->move(34, 31);
    }
}

// The grid lets go of the list before the model goes.
TCashBook::~TCashBook()
{
    hide();
    G->SetDataSource(nullptr);
}

void TCashBook::load()
{
    if (m_panel->date() == 0)
        return;
    if (m_book.load(m_panel->date(), m_panel->userId()))
        m_panel->showBalances(m_book.balances());
    showCurrent();
}

void TCashBook::showCurrent()
{
    data::DataSet &db = m_book.db();
    const bool any = db.isActive() && !db.isEmpty();
    UserName->setText(any ? db.fieldByName(u"User_name")->asString() : QString());
    Remarks->setText(any ? db.fieldByName(u"Remarks")->asString() : QString());
}

bool TCashBook::event(QEvent *event)
{
    // Coming back to the book shows what the voucher screens changed meanwhile.
    if (event->type() == QEvent::WindowActivate && m_panel->date() != 0)
        load();
    return QWidget::event(event);
}

void OpenCashBook()
{
    if (!access::HasRight(CashBookModel::ScreenKey, QStringLiteral("Open")))
        n47::RaiseError(n47::BiStr(QStringLiteral("ليس لديك الصلاحية لتنفيذ هذا الامر"),
                                   QStringLiteral("You have no premission to do this task")));
    clientui::OpenScreen(TCashBook::FormName, CashBookModel::ScreenKey, clientui::OpenRight::None,
                         [] { return new TCashBook(); });
}

void registerCashBook()
{
    access::RegisterProc(QStringLiteral("CashBook"), [] {
        try {
            OpenCashBook();
        } catch (const n47::EAbort &) {
            // Refused: the box was shown.
        }
    });
    const auto &labels = frames::card::CardLabels::of(CashBookModel::ScreenKey);
    access::RegisterScreen(CashBookModel::ScreenKey, labels.english(QStringLiteral("title")),
                           labels.arabic(QStringLiteral("title")));
}

} // namespace norvane::treasury
