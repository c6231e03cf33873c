// Debts by age over 10,000 customers with six sales invoices each (60,000 invoices spread over
// the six age windows): the report's statement built by its model, its rows over loopback TCP
// into the report's data set, against the same statement read straight through the raw engine
// library. Both engines, the sides alternating for several rounds (NORVANE_BENCH_ROUNDS, 3 by
// default); prints the median and best of each and their ratios (target: at most 2), and the
// data reads the report made (one, where a sum per customer and window would make 60,000).
// PostgreSQL runs when NORVANE_PG_* names a server.
#include "bench/services/EngineBench.h"
#include "bench/services/RawEngine.h"
#include "client/reports/money/Rep445_Debtsages.h"
#include "library/components/core/BiDi.h"
#include "tests/stockscreens/StockScreenFixture.h"

#include <QApplication>

#include <cstdio>

using namespace norvane;
using namespace norvane::test;

namespace {

constexpr int Customers = 10000;
constexpr int InvoicesEach = 6;

void addInvoices(db::Connection &conn)
{
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT"
                                           " i + 1 FROM n WHERE i < %1) ");
    conn.exec(numbers.arg(Customers)
              + QStringLiteral("INSERT INTO Customers (Cust_id, Cust_Code, Cust_name, Cust_nameE)"
                               " SELECT i, 'C' || CAST(i AS VARCHAR(10)), 'عميل ' ||"
                               " CAST(i AS VARCHAR(10)), 'Customer ' || CAST(i AS VARCHAR(10))"
                               " FROM n"));
    // Invoice i: customer (i - 1) / 6 + 1, one in each window from 10 to 160 days back.
    const char *dates[] = {"20240305", "20240205", "20240105", "20231206", "20231106", "20231006"};
    QString dateCase = QStringLiteral("Case (i - 1) % 6");
    for (int k = 0; k < InvoicesEach; ++k)
        dateCase += QStringLiteral(" When %1 Then %2").arg(k).arg(QLatin1String(dates[k]));
    dateCase += QStringLiteral(" End");
    conn.exec(numbers.arg(Customers * InvoicesEach)
              + QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                               " TStore_id, Cust_id, Net_cost, Amount) SELECT 1, 7, i, %1, 0,"
                               " (i - 1) / 6 + 1, 100 + i % 7, i % 3 FROM n")
                    .arg(dateCase));
}

void benchEngine(TestDatabase &db, StockScreenServer &server)
{
    const db::Engine engine = db.params().engine;
    const double seeded = bench::timed([&] { addInvoices(db.connection()); });
    std::printf("%s: %d customers and %d invoices made in %.1f ms\n",
                qPrintable(db::Dialect::engineName(engine)), Customers, Customers * InvoicesEach,
                seeded);
    auto session = server.adminSession();

    std::vector<double> ours, raw;
    int rows = 0;
    int calls = 0;
    int reads = 0;
    QString sql;
    for (int round = 0; round < bench::rounds(3); ++round) {
        reports::TRep445 report;
        const qsizetype before = session->client->methods.size();
        ours.push_back(bench::timed([&] { report.open(); }));
        calls = int(session->client->methods.size() - before);
        reads = 0;
        for (qsizetype i = before; i < session->client->methods.size(); ++i)
            reads += session->client->methods.at(i).contains(QLatin1String("GetRecords")) ? 1 : 0;
        rows = report.rows().recordCount();
        sql = report.lastSql();
        raw.push_back(bench::rawRead(db, sql));
    }
    std::printf("%s: debts by age of %d customers (%d rows), %d rounds: report median %.1f ms"
                " best %.1f ms, raw engine median %.1f ms best %.1f ms, ratio of medians %.2f,"
                " of bests %.2f (target at most 2); data reads %d in %d server calls (the"
                " statement, then its rows), where a sum per customer and window makes %d\n",
                qPrintable(db::Dialect::engineName(engine)), Customers, rows, int(ours.size()),
                bench::median(ours), bench::best(ours), bench::median(raw), bench::best(raw),
                bench::median(ours) / bench::median(raw), bench::best(ours) / bench::best(raw),
                reads, calls, Customers * 6);
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runOnEngines(argc, argv, benchEngine);
}
