// A vendor's statement of account over a month holding 3,000 purchase invoices and 3,000 money
// vouchers, with earlier movements for the opening balance: the statement's rows as the report
// builds them (both queries over loopback TCP, the movement names, the date ordering, the
// opening balance from the ledger service, the running balance). Against it: the same two
// queries read straight through the raw engine library, the same rows made from the cells,
// ordered by the same exchange pass and balanced. Both engines, the sides alternating for
// several rounds (NORVANE_BENCH_ROUNDS, 3 by default); prints the median and best of each and
// their ratios (target: at most 2), and the ordering's share. PostgreSQL runs when NORVANE_PG_*
// names a server.
#include "bench/services/EngineBench.h"
#include "bench/services/RawEngine.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/reports/parties/StatementBuilder.h"
#include "library/components/core/BiDi.h"
#include "tests/stockscreens/StockScreenFixture.h"

#include <QApplication>

#include <cstdio>

using namespace norvane;
using namespace norvane::test;

namespace {

constexpr int Documents = 3000;
constexpr int Vouchers = 3000;

void addMovements(db::Connection &conn)
{
    conn.exec(QStringLiteral("INSERT INTO Vendors (Vendor_id, Vendor_Code, Vendor_name,"
                             " Vendor_nameE) VALUES (3, 'V3', 'مورد', 'Vendor')"));
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT"
                                           " i + 1 FROM n WHERE i < %1) ");
    // Invoices on every day of March 2024 and of February (the opening), in no date order.
    conn.exec(numbers.arg(Documents * 2)
              + QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                               " TStore_id, Vendor_id, Net_cost, Pay_Method_no) SELECT 1, 5, i,"
                               " CASE WHEN i % 2 = 0 THEN 20240301 ELSE 20240201 END"
                               " + (i * 7) % 28, 0, 3, 100 + (i % 97) * 0.0125, i % 2 FROM n"));
    conn.exec(numbers.arg(Vouchers * 2)
              + QStringLiteral("INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date,"
                               " Vendor_id, Debits, Credits, Pay_mode) SELECT 6, i,"
                               " CASE WHEN i % 2 = 0 THEN 20240301 ELSE 20240201 END"
                               " + (i * 11) % 28, 3, 90 + (i % 89) * 0.0375, 0, i % 3 FROM n"));
}

// The raw side: both queries, the rows from their cells, the same ordering and balance.
double rawStatement(const TestDatabase &db, const QString &documents, const QString &vouchers)
{
    const bench::RawReader reader(db);
    const auto read = [&](const QString &sql) { return reader.read(sql); };
    const auto number = [](const bench::RawCell &v) {
        if (const auto *n = std::get_if<qint64>(&v))
            return double(*n);
        if (const auto *d = std::get_if<double>(&v))
            return *d;
        if (const auto *s = std::get_if<std::string>(&v))
            return std::stod(*s);
        return 0.0;
    };
    const auto text = [](const bench::RawCell &v) {
        const auto *s = std::get_if<std::string>(&v);
        return s ? QString::fromStdString(*s) : QString();
    };
    const double ms = bench::timed([&] {
        reports::StatementBuilder rows(reports::StatementParty::Vendor);
        const std::vector<bench::RawCell> docs = read(documents);
        for (size_t r = 0; r + 9 <= docs.size(); r += 9) {
            reports::DataRecType row;
            row.Trans_date = int(number(docs[r + 1]));
            row.Trans_id = int(number(docs[r + 2]));
            row.Net_cost = Currency::fromDouble(number(docs[r + 3]));
            row.Trans_type = text(docs[r + 6]);
            row.Pay_Method = text(docs[r + 8]);
            row.Credits = row.Net_cost;
            rows.rows().append(row);
        }
        const std::vector<bench::RawCell> vous = read(vouchers);
        for (size_t r = 0; r + 9 <= vous.size(); r += 9) {
            reports::DataRecType row;
            row.Trans_date = int(number(vous[r + 1]));
            row.Trans_id = int(number(vous[r + 2]));
            row.Debits = Currency::fromDouble(number(vous[r + 3]));
            row.Credits = Currency::fromDouble(number(vous[r + 4]));
            row.Trans_type = text(vous[r + 6]);
            row.Pay_mode = text(vous[r + 8]);
            rows.rows().append(row);
        }
        rows.orderByDate();
        // The opening: purchases less the vouchers' debits before the month.
        const std::vector<bench::RawCell> before = read(QStringLiteral(
            "SELECT (SELECT COALESCE(SUM(Net_cost), 0) FROM Trans_a WHERE Vendor_id = 3"
            " AND Trans_type = 5 AND Deleted = 0 AND Trans_date < 20240301),"
            " (SELECT COALESCE(SUM(Debits), 0) FROM Vouchers WHERE Vendor_id = 3"
            " AND Deleted = 0 AND Trans_date < 20240301)"));
        rows.setOpening(Currency::fromDouble(number(before.at(0)) - number(before.at(1))));
        rows.runBalances();
    });
    return ms;
}

void benchEngine(TestDatabase &db, StockScreenServer &server)
{
    const db::Engine engine = db.params().engine;
    addMovements(db.connection());
    auto session = server.adminSession();
    const clientui::ScreenTexts &texts = clientui::ScreenTexts::of(u"Rep423_VendorsTrans"_qs);
    const clientui::SqlValues values{{QStringLiteral("from"), 20240301},
                                     {QStringLiteral("to"), 20240331},
                                     {QStringLiteral("party"), 3}};
    const QString documents = texts.sql(QStringLiteral("Documents"), values);
    const QString vouchers = texts.sql(QStringLiteral("Vouchers"), values);

    std::vector<double> ours, raw, ordering;
    qsizetype count = 0;
    QString closing;
    for (int round = 0; round < bench::rounds(3); ++round) {
        reports::StatementBuilder b(reports::StatementParty::Vendor);
        ours.push_back(bench::timed([&] {
            b.build(texts, QStringLiteral("Rep423_VendorsTrans"), 3, 20240301, 20240331);
        }));
        count = b.rows().size();
        if (!b.rows().isEmpty())
            closing = b.rows().last().ED.toString() + u'/' + b.rows().last().EC.toString();
        // The ordering alone, on rows appended again in the queries' order.
        reports::StatementBuilder again(reports::StatementParty::Vendor);
        again.rows() = b.rows();
        std::reverse(again.rows().begin(), again.rows().end());
        ordering.push_back(bench::timed([&] { again.orderByDate(); }));
        raw.push_back(rawStatement(db, documents, vouchers));
    }
    std::printf(
        "%s: vendor statement of %lld rows (closing debit/credit %s), %d rounds: ours median"
        " %.1f ms best %.1f ms, raw read, ordering and balance median %.1f ms best %.1f"
        " ms, ratio of medians %.2f, of bests %.2f (target at most 2); the exchange"
        " ordering alone %.1f ms\n",
        qPrintable(db::Dialect::engineName(engine)), qlonglong(count), qPrintable(closing),
        int(ours.size()), bench::median(ours), bench::best(ours), bench::median(raw),
        bench::best(raw), bench::median(ours) / bench::median(raw),
        bench::best(ours) / bench::best(raw), bench::median(ordering));
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runOnEngines(argc, argv, benchEngine);
}
