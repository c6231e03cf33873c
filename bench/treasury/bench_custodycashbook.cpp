// The custody cash book's load of one day over 100,000 custody vouchers: the day's list through
// loopback TCP into the book's data set and the six custody amount calls of the figures.
// Against it: the same list statement and the six sums the server runs, read straight through
// the raw engine library. Both engines, the sides alternating for NORVANE_BENCH_ROUNDS rounds
// (3 by default); prints the median of each and their ratio (target: at most 2). PostgreSQL
// runs when NORVANE_PG_* names a server.
#include "bench/services/EngineBench.h"
#include "bench/services/RawEngine.h"
#include "client/treasury/employeecash/CashBookCustody.h"
#include "server/services/ledgers/CustodyServices.h"
#include "server/services/ledgers/CustodySql.h"

#include <cstdio>

using namespace norvane;
using namespace norvane::test;

namespace {

constexpr int Vouchers = 100000;
constexpr int ShownDay = 20240115;

// Collects, outlays, deposits, draws, cheque and card draws over 62 days, cash, cheque and
// card, five users, one in fifty deleted.
void addVouchers(db::Connection &conn)
{
    conn.exec(QStringLiteral("INSERT INTO Employees (Emp_id, Emp_Code, Name_a, Name_e) VALUES"
                             " (7, 'E7', 'موظف', 'Employee')"));
    conn.exec(QStringLiteral(
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                  " INSERT INTO cVouchers (Voucher_type, Voucher_id, Voucher_date, Voucher_time,"
                  " Cust_id, Debits, Credits, Pay_method, Remarks, User_id, Deleted) SELECT"
                  " CASE i % 6 WHEN 2 THEN 3 WHEN 3 THEN 4 WHEN 4 THEN 9 WHEN 5 THEN 10"
                  " ELSE i % 6 END, i,"
                  " CASE WHEN i % 2 = 0 THEN 20231201 ELSE 20240101 END + i % 31, 800,"
                  " 7, (i % 2) * 25, (1 - i % 2) * 40, i % 3, 'Voucher', 2 + i % 5,"
                  " CASE WHEN i % 50 = 0 THEN 1 ELSE 0 END FROM n")
                  .arg(Vouchers));
}

// The server's six sums of all users' figures, their values written in.
QStringList rawSums()
{
    using namespace services::custody::sql;
    QStringList out;
    const struct {
        Day day;
        int method;
        const char *types;
    } sums[] = {{Day::Before, 0, "0, 1, 3, 4"},     {Day::On, 0, "0, 1, 3, 4"},
                {Day::Before, 1, "0, 1, 3, 4, 9"},  {Day::On, 1, "0, 1, 3, 4, 9"},
                {Day::Before, 2, "0, 1, 3, 4, 10"}, {Day::On, 2, "0, 1, 3, 4, 10"}};
    for (const auto &s : sums) {
        QString sql = amountSql({s.day, s.method, s.types, Users::All});
        sql.replace(sql.indexOf(u'?'), 1, QString::number(ShownDay));
        sql.replace(sql.indexOf(u'?'), 1, QString::number(s.method));
        out << sql;
    }
    return out;
}

void benchEngine(TestDatabase &db, StockScreenServer &server)
{
    const db::Engine engine = db.params().engine;
    services::registerCustodyLedgers(server.container.registry());
    const double seeded = bench::timed([&] { addVouchers(db.connection()); });
    std::printf("%s: %d custody vouchers made in %.1f ms\n",
                qPrintable(db::Dialect::engineName(engine)), Vouchers, seeded);
    auto session = server.adminSession();
    const QString list = treasury::CustodyCashBookModel::listSql(ShownDay, 0);
    const QStringList sums = rawSums();
    const bench::RawReader reader(db);
    treasury::CustodyCashBookModel book;
    std::vector<double> ours, raw;
    size_t rawCells = 0;
    for (int round = 0; round < bench::rounds(3); ++round) {
        ours.push_back(bench::timed([&] { book.load(ShownDay, 0); }));
        raw.push_back(bench::timed([&] {
            rawCells = reader.read(list).size();
            for (const QString &sql : sums)
                rawCells += reader.read(sql).size();
        }));
    }
    std::printf("%s: custody cash book of a day, %d rows (%zu raw cells), cash after the day %s,"
                " %d rounds: load median %.1f ms, raw list and six sums median %.1f ms, ratio"
                " %.2f (target at most 2)\n",
                qPrintable(db::Dialect::engineName(engine)), book.db().recordCount(), rawCells,
                qPrintable(book.balances().cash.current().toString()), int(ours.size()),
                bench::median(ours), bench::median(raw), bench::median(ours) / bench::median(raw));
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runOnEngines(argc, argv, benchEngine);
}
