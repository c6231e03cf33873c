/*
 * Shows the money vouchers of one day beside the balances of cash, cheques and cards. The toolbar
 * changes the day and the user on the panel, and TCashBook::load() takes both from there and hands
 * them to the model. The model reads the balances first and then the list, and replaces its stored
 * figures only when both have succeeded. The grid gets the rows through the model's data source,
 * while the panel is given the figures after each successful load. The open right is checked
 * before a window is created.
 */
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

namespace norvane::treasury {

namespace {

const clientui::ScreenTexts &bookTexts()
{
    return clientui::ScreenTexts::of(CashBookModel::ScreenKey);
}

} // namespace

// ---- the model

CashBookModel::CashBookModel(QObject *parent) : QObject(parent), m_db(this), m_ds(&m_db, this)
{
    SetUpDayList(m_db, QStringLiteral("Trans_date"), QStringLiteral("Pay_mode"));
}

QString CashBookModel::listSql(int date, qint32 userId)
{
    // The criteria go in wrapped as a SqlFragment because they are a piece of the statement
    // itself; balancesSql passes its day and user as plain values.
    const QString where =
        DayListCriteria(QStringLiteral("Trans_type"), QStringLiteral("Trans_date"), date, userId);
    return bookTexts().sql(
        QStringLiteral("List"),
        {{QStringLiteral("where"), QVariant::fromValue(clientui::SqlFragment{where})}});
}

QString CashBookModel::balancesSql(int date, qint32 userId)
{
    return bookTexts().sql(QStringLiteral("Balances"),
                           {{QStringLiteral("day"), date}, {QStringLiteral("user"), userId}});
}

// Turns a query that did not open into an abort, so the caller gets either a full set of figures
// or an exception. A kind without a row keeps its initial value: with rows for kinds 0 and 2 only,
// cash and cards are filled and checks stays as constructed.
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
        // Leaves the switch and goes on with the loop, so a row of another kind never reaches the
        // assignment below, where kind would still be null.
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
        // Taken over only after the list has opened, so the stored figures belong to the same day
        // and user as the rows.
        m_balances = figures;
        return true;
    } catch (const n47::EAbort &) {
        // An abort ends the load without a box here; readBalances throws one when its query does
        // not open. Other exceptions show their text.
        return false;
    } catch (const std::exception &e) {
        n47::ShowError(QString::fromUtf8(e.what()));
        return false;
    }
}

// ---- the window

TCashBook::TCashBook(QWidget *parent) : DayBookWindow(FormName, CashBookModel::ScreenKey, parent)
{
    setMinimumSize(702, 565);
    QWidget *bar = toolBar();
    CashDayPanel *day = panel();
    DayButton(bar, "btnClose", QStringLiteral("Close"), QStringLiteral("إغلاق"),
              QKeySequence(Qt::Key_Escape), [this] { close(); });
    DayButton(bar, "btnPrior", QStringLiteral("Prior"), QStringLiteral("السابق"),
              QKeySequence(Qt::Key_Minus), [day] { day->priorDay(); });
    DayButton(bar, "btnNext", QStringLiteral("Next"), QStringLiteral("التالي"),
              QKeySequence(Qt::Key_Plus), [day] { day->nextDay(); });
    DayButton(bar, "btnDate", QStringLiteral("Date"), QStringLiteral("التاريخ"),
              QKeySequence(Qt::CTRL | Qt::Key_D), [day] { day->pickDay(ServerDay()); });
    // Find has nothing to do on this book.
    DayButton(bar, "btnFind", QStringLiteral("Find"), QStringLiteral("بحث"),
              QKeySequence(Qt::CTRL | Qt::Key_F), [] {});
    // The handler reads btnUser through this at the moment of the click; the member is not yet
    // assigned while DayButton is running.
    btnUser =
        DayButton(bar, "btnUser", QStringLiteral("User"), QStringLiteral("المستخدم"),
                  QKeySequence(Qt::CTRL | Qt::Key_U), [this, day] { day->popUserMenu(btnUser); });
    DayButton(bar, "btnRefresh", QStringLiteral("Refresh"), QStringLiteral("تنشيط"),
              QKeySequence(), [this] { load(); });
    finish(&m_book.source(), {{"Trans_date", "Trans_date", "Trans_date", 80},
                              {"VoucherTypeName", "VoucherTypeNameE", "VoucherTypeNameA", 165},
                              {"Trans_id", "Trans_id", "Trans_id", 50},
                              {"CustName", "CustNameE", "CustNameA", 135},
                              {"PaymentMethodName", "PaymentMethodName", "PaymentMethodName", 70},
                              {"Credits", "Credits", "Credits", 70},
                              {"Debits", "Debits", "Debits", 70}});
}

TCashBook::~TCashBook()
{
    // m_book is destroyed before the base window, so the list has to let go of the model's data
    // source while that still exists.
    releaseList();
}

void TCashBook::load()
{
    // Without a day there is nothing to read.
    if (panel()->date() == 0)
        return;
    // After a failed load the panel keeps the balances it shows; the row is shown again in either
    // case.
    if (m_book.load(panel()->date(), panel()->userId()))
        panel()->showBalances(m_book.balances());
    showRow();
}

void OpenCashBook()
{
    // Raising the error ends the call before any window is made. As the right is settled here,
    // OpenScreen is told to check none.
    if (!access::HasRight(CashBookModel::ScreenKey, QStringLiteral("Open")))
        n47::RaiseError(n47::BiStr(QStringLiteral("ليس لديك الصلاحية لتنفيذ هذا الامر"),
                                   QStringLiteral("You have no premission to do this task")));
    clientui::OpenScreen(TCashBook::FormName, CashBookModel::ScreenKey, clientui::OpenRight::None,
                         [] { return new TCashBook(); });
}

void registerCashBook()
{
    // The abort is caught inside the command, so a refusal does not travel on to whoever runs it.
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

#include "moc_CashBook.cpp"
