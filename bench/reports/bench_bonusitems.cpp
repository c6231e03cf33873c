// The bonus items of a store over 20,000 document lines with a free quantity (purchases, their
// returns, sales and their returns of one month, 2,000 items each with a default unit): the
// report's rows with their item and unit names over loopback TCP, every line's names read the
// way the template reads them, against the same statement read straight through the raw engine
// library. Both engines, the sides alternating for several rounds (NORVANE_BENCH_ROUNDS, 3 by
// default); prints the median and best of each, their ratios (target: at most 2), the server
// calls of one read (the statement, then its rows, where a look-up per line would make 40,000)
// and the model's whole OK through the report sink. PostgreSQL runs when NORVANE_PG_* names a
// server.
#include "bench/services/EngineBench.h"
#include "bench/services/RawEngine.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/reports/sales/ItemReports.h"
#include "client/reports/stock/StockReportKit.h"
#include "platform/data/Field.h"
#include "tests/stockscreens/StockScreenFixture.h"

#include <QApplication>

#include <cstdio>

using namespace norvane;
using namespace norvane::test;

namespace {

constexpr int Items = 2000;
constexpr int Lines = 20000;

void addLines(db::Connection &conn)
{
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT"
                                           " i + 1 FROM n WHERE i < %1) ");
    conn.exec(QStringLiteral("INSERT INTO Stores (Store_id, Store_name, Store_nameE) VALUES"
                             " (1, 'المستودع', 'Store')"));
    conn.exec(QStringLiteral("INSERT INTO LUnit (Item_id, Name_a, Name_e) VALUES"
                             " (1, 'حبة', 'Piece'), (2, 'علبة', 'Box')"));
    conn.exec(QStringLiteral("INSERT INTO Vendors (Vendor_id, Vendor_Code, Vendor_name,"
                             " Vendor_nameE) VALUES (1, 'V1', 'مورد', 'Vendor')"));
    conn.exec(numbers.arg(Items)
              + QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id,"
                               " Default_Unit_id) SELECT 'I' || CAST(i AS VARCHAR(10)),"
                               " 'صنف ' || CAST(i AS VARCHAR(10)), 'Item ' ||"
                               " CAST(i AS VARCHAR(10)), 1, 2 FROM n"));
    // Document i of type 5 to 8 (by i % 4) on day i % 28 + 1 of January, ten lines each.
    conn.exec(numbers.arg(Lines / 10)
              + QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                               " Vendor_id) SELECT 1, 5 + i % 4, i, 20240101 + i % 28, 1"
                               " FROM n"));
    conn.exec(numbers.arg(Lines)
              + QStringLiteral("INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id,"
                               " Item_id, Trans_date, Unit_id, Unit_qty, Qty, Bonus_Qty, Cost,"
                               " Price) SELECT 1, 5 + ((i - 1) / 10 + 1) % 4, (i - 1) / 10 + 1,"
                               " (i - 1) % 10 + 1, 'I' || CAST(i % 2000 + 1 AS VARCHAR(10)),"
                               " 20240101 + ((i - 1) / 10 + 1) % 28, 1, 1, 10, 1 + i % 3, 5, 7"
                               " FROM n"));
}

// Every line's item and unit names, as printing reads them.
int readNames(data::DataSet &rows)
{
    int filled = 0;
    for (rows.first(); !rows.eof(); rows.next())
        filled += !rows.fieldByName(QStringLiteral("Item_name"))->asString().isEmpty()
                  && !rows.fieldByName(QStringLiteral("Unit_Name"))->asString().isEmpty();
    return filled;
}

void benchEngine(TestDatabase &db, StockScreenServer &server)
{
    const db::Engine engine = db.params().engine;
    const double seeded = bench::timed([&] { addLines(db.connection()); });
    std::printf("%s: %d bonus lines made in %.1f ms\n",
                qPrintable(db::Dialect::engineName(engine)), Lines, seeded);
    auto session = server.adminSession();
    const bench::ReportSink sink;

    reports::TRep447Model m;
    m.applyDefaults();
    m.setText(QStringLiteral("F1"), QStringLiteral("1"));
    m.dates.from = reports::dateEditText(20240101);
    m.dates.to = reports::dateEditText(20240131);
    bool done = true;
    const double throughSink = bench::timed([&] { done = m.ok(); });
    const QString sql = m.lastChoice().sql;

    std::vector<double> ours, raw;
    int rows = 0, named = 0, calls = 0;
    for (int round = 0; round < bench::rounds(3); ++round) {
        const qsizetype before = session->client->methods.size();
        ours.push_back(bench::timed([&] {
            dataaccess::OpenQuery(m.dbx(), QStringLiteral("Rep447_BonusItemsdbx"), sql);
            named = readNames(m.dbx());
        }));
        calls = int(session->client->methods.size() - before);
        rows = m.dbx().recordCount();
        raw.push_back(bench::rawRead(db, sql));
    }
    std::printf("%s: bonus items, %d lines (%d with both names), %d rounds: report median"
                " %.1f ms best %.1f ms, raw engine median %.1f ms best %.1f ms, ratio of medians"
                " %.2f, of bests %.2f (target at most 2); %d server calls a read, where a look-up"
                " per line makes %d; the whole OK through the sink %s in %.1f ms\n",
                qPrintable(db::Dialect::engineName(engine)), rows, named, int(ours.size()),
                bench::median(ours), bench::best(ours), bench::median(raw), bench::best(raw),
                bench::median(ours) / bench::median(raw), bench::best(ours) / bench::best(raw),
                calls, rows * 2, done ? "done" : "refused", throughSink);
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runOnEngines(argc, argv, benchEngine);
}
