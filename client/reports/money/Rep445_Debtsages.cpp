/*
 * Builds and prints an age analysis of unpaid customer debts. run() asks for the open right, then
 * open() lets debtsSql() fill the statement "Debts" with day limits from window() and reads the
 * result into m_rows, which the report prints. Dates travel as yyyymmdd integers, so comparing the
 * numbers compares the days.
 */
#include "client/reports/money/Rep445_Debtsages.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/printing/ReportOutput.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "common/settings/SetupRecord.h"
#include "platform/core/Clock.h"

namespace norvane::reports {

using printing::OutputReport;

namespace {

int dateInt(const QDate &d)
{
    return d.year() * 10000 + d.month() * 100 + d.day();
}

} // namespace

std::pair<int, int> TRep445::window(const QDate &today, int k)
{
    // Windows of 30 days; the first takes today and the 30 days before it.
    if (k >= 6)
        return {0, dateInt(today.addDays(-151))};
    // Each older window ends the day before the newer one begins, so no day counts twice: on 30
    // April 2024, k=1 gives 20240331 to 20240430 and k=2 gives 20240301 to 20240330.
    const int newest = k == 1 ? 0 : 30 * (k - 1) + 1;
    return {dateInt(today.addDays(-30 * k)), dateInt(today.addDays(-newest))};
}

QString TRep445::debtsSql(const QDate &today, int cashCustomer)
{
    clientui::SqlValues values;
    for (int k = 1; k <= 5; ++k) {
        const auto [from, to] = window(today, k);
        // The names from1 to from5 and to1 to to5 must match those used in the "Debts" text.
        values.append({QStringLiteral("from") + QString::number(k), from});
        values.append({QStringLiteral("to") + QString::number(k), to});
    }
    // Older than 150 days: before the first day of the fifth window.
    values.append({QStringLiteral("before6"), window(today, 5).first});
    values.append({QStringLiteral("cash"), cashCustomer});
    return clientui::ScreenTexts::of(QStringLiteral("Rep445_Debtsages"))
        .sql(QStringLiteral("Debts"), values);
}

bool TRep445::open()
{
    m_sql = debtsSql(clock::today(), shared::SetupData().CashCustomer);
    return dataaccess::OpenQuery(m_rows, QStringLiteral("Rep434_CustomersVouchersdbx"), m_sql);
}

void TRep445::run(QWidget *parent)
{
    clientui::RequireOpenRight(QStringLiteral("Rep434_CustomersVouchers"));
    open();
    m_report.bindDataSet(QStringLiteral("Db"), &m_rows);
    printing::LoadReport(m_report, QStringLiteral("445"), -1);
    OutputReport(m_report, false, parent);
    m_report.clear();
}

} // namespace norvane::reports
