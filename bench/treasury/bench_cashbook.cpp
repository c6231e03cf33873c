// The cash book's load of one day over 100,000 money vouchers: the day's list through loopback
// TCP into the book's data set and the sixteen figures from the grouped statement. Against it:
// the same two statements read straight through the raw engine library. Both engines, the
// sides alternating for NORVANE_BENCH_ROUNDS rounds (3 by default); prints the median of each
// and their ratio (target: at most 2). PostgreSQL runs when NORVANE_PG_* names a server.
#include "bench/services/EngineBench.h"
#include "bench/services/RawEngine.h"
#include "client/treasury/CashBook.h"

#include <cstdio>

using namespace norvane;
using namespace norvane::test;

namespace {

constexpr int Vouchers = 100000;
constexpr int Day = 20240115;

// Receipts, outlays, deposits and draws over 62 days, every third one by cheque, five users.
void addVouchers(db::Connection &conn)
{
    conn.exec(QStringLiteral(
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                  " INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date, Cust_id, Debits,"
                  " Credits, Pay_mode, User_id, Deleted, Posted) SELECT"
                  " CASE i % 4 WHEN 2 THEN 3 WHEN 3 THEN 4 ELSE i % 4 END, i,"
                  " CASE WHEN i % 2 = 0 THEN 20231201 ELSE 20240101 END + i % 31,"
                  " NULL, (i % 2) * 25, (1 - i % 2) * 40, CASE WHEN i % 3 = 0 THEN 1 ELSE 0 END,"
                  " 2 + i % 5, 0, 0 FROM n")
                  .arg(Vouchers));
}

void benchEngine(TestDatabase &db, StockScreenServer &server)
{
    const db::Engine engine = db.params().engine;
    const double seeded = bench::timed([&] { addVouchers(db.connection()); });
    std::printf("%s: %d money vouchers made in %.1f ms\n",
                qPrintable(db::Dialect::engineName(engine)), Vouchers, seeded);
    auto session = server.adminSession();
    const QString list = treasury::CashBookModel::listSql(Day, 0);
    const QString sums = treasury::CashBookModel::balancesSql(Day, 0);
    const bench::RawReader reader(db);
    treasury::CashBookModel book;
    std::vector<double> ours, raw;
    size_t rawCells = 0;
    for (int round = 0; round < bench::rounds(3); ++round) {
        ours.push_back(bench::timed([&] { book.load(Day, 0); }));
        raw.push_back(
            bench::timed([&] { rawCells = reader.read(list).size() + reader.read(sums).size(); }));
    }
    std::printf("%s: cash book of a day, %d rows (%zu raw cells), %d rounds: load median %.1f ms,"
                " raw list and grouped sum median %.1f ms, ratio %.2f (target at most 2)\n",
                qPrintable(db::Dialect::engineName(engine)), book.db().recordCount(), rawCells,
                int(ours.size()), bench::median(ours), bench::median(raw),
                bench::median(ours) / bench::median(raw));
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runOnEngines(argc, argv, benchEngine);
}
