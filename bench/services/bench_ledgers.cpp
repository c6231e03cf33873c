// 1,000 back-dated postings into a customer ledger of five years through the server over TCP
// (UpdateCustLedger, one call and transaction each) against the raw engine library running a
// month upsert and one shift UPDATE per posting in a transaction, on both engines.
// Rounds alternate; prints the ratio of the medians against the target of 2, and where the
// server's time goes: the same postings through the ledger engine in process (the customer check,
// the month, the later months and the customer's balance on our driver) and the rest (the call
// over TCP, the session's transaction and the method's own work). PostgreSQL runs when the
// NORVANE_PG_* environment names a server.
#include "bench/services/RawEngine.h"
#include "server/services/engines/PostingChecks.h"
#include "server/services/ledgers/LedgerSql.h"
#include "tests/ledgers/LedgerFixture.h"

#include <QCoreApplication>

#include <cstdio>
#include <vector>

using namespace norvane;
using namespace norvane::test;

namespace {

constexpr int Postings = 1000;
constexpr int Months = 60;

// Back-dated: the months jump around the five years.
int monthOf(int posting)
{
    return posting * 37 % Months;
}
int year(int month)
{
    return 2020 + month / 12;
}
int month1(int month)
{
    return month % 12 + 1;
}

QStringList rawStatements(const db::Dialect &sql, int posting, bool postgres)
{
    const int m = monthOf(posting);
    const QString key = QString::number(year(m) * 100 + month1(m));
    const QString y = QString::number(year(m));
    const QString mo = QString::number(month1(m));
    const QString net = u'('
                        + sql.money(QStringLiteral("COALESCE(Start_debits, 0) - COALESCE("
                                                   "Start_credits, 0) + 1"))
                        + u')';
    const QString endNet = u'('
                           + sql.money(QStringLiteral("COALESCE(End_debits, 0) - COALESCE("
                                                      "End_credits, 0) + 1"))
                           + u')';
    QStringList list;
    if (postgres)
        list << QStringLiteral("SELECT pg_advisory_xact_lock(hashtextextended('cust_ledger|7',"
                               " 0))");
    list << QStringLiteral("INSERT INTO Cust_ledger (Cust_id, Year_id, Month_id, Start_debits,"
                           " Start_credits, Trans_debits, Trans_credits, End_debits,"
                           " End_credits) VALUES (7, ")
                + y + QStringLiteral(", ") + mo
                + QStringLiteral(", 0, 0, 1, 0, 1, 0) ON CONFLICT (Cust_id, Year_id, Month_id)"
                                 " DO UPDATE SET Trans_debits = Cust_ledger.Trans_debits + 1,"
                                 " End_debits = Cust_ledger.End_debits + 1");
    list << QStringLiteral("UPDATE Cust_ledger SET Start_debits = CASE WHEN ") + net
                + QStringLiteral(" > 0 THEN ") + net
                + QStringLiteral(" ELSE 0 END, Start_credits ="
                                 " CASE WHEN ")
                + net + QStringLiteral(" < 0 THEN 0 - ") + net
                + QStringLiteral(" ELSE 0 END, End_debits = CASE WHEN ") + endNet
                + QStringLiteral(" > 0 THEN ") + endNet
                + QStringLiteral(" ELSE 0 END, End_credits = CASE WHEN ") + endNet
                + QStringLiteral(" < 0 THEN 0 - ") + endNet
                + QStringLiteral(" ELSE 0 END WHERE Cust_id = 7 AND Year_id * 100 + Month_id > ")
                + key;
    return list;
}

double viaServer(LedgerServer &server)
{
    Ledger ledger = server.client();
    return bench::timed([&] {
        for (int p = 0; p < Postings; ++p) {
            const int m = monthOf(p);
            ledger.customer(7, year(m) * 10000 + month1(m) * 100 + 1, units(1), {});
        }
    });
}

// What UpdateCustLedger does on the database, on our driver in process: one transaction each.
double inProcess(db::Connection &conn)
{
    using namespace norvane::services;
    return bench::timed([&] {
        for (int p = 0; p < Postings; ++p) {
            const int m = monthOf(p);
            const QVariant customer = QVariant::fromValue(units(7));
            db::Transaction t(conn);
            engines::PostingChecks(conn, false).customer(units(7));
            engines::MonthlyLedger ledger(conn, ledgers::sql::custLedger());
            ledger.post({customer}, qint16(year(m)), qint16(month1(m)), units(1), {});
            ledger.copyLatestTo({customer}, QStringLiteral("Customers"), QStringLiteral("Debits"),
                                QStringLiteral("Credits"));
            t.commit();
        }
    });
}

void benchEngine(db::Engine engine)
{
    TestDatabase db(engine);
    if (!db.isOpen()) {
        std::printf("%s: skipped (%s)\n", qPrintable(db::Dialect::engineName(engine)),
                    qPrintable(db.problem()));
        return;
    }
    LedgerServer ledgerServer(db);
    if (!ledgerServer.started)
        return;
    // Five years of months exist before the run.
    {
        Ledger ledger = ledgerServer.client();
        for (int m = 0; m < Months; ++m)
            ledger.customer(7, year(m) * 10000 + month1(m) * 100 + 1, units(1), {});
    }
    // Rounds alternate, so a load that comes and goes falls on every side alike.
    const db::Dialect sql(engine);
    std::vector<double> ours, engineOnly, raw;
    for (int round = 0; round < bench::rounds(5); ++round) {
        ours.push_back(viaServer(ledgerServer));
        engineOnly.push_back(inProcess(db.connection()));
        raw.push_back(bench::rawRun(db, Postings, [&](int posting) {
            return rawStatements(sql, posting, engine == db::Engine::PostgreSQL);
        }));
    }
    const double server = bench::median(ours), inside = bench::median(engineOnly),
                 floor = bench::median(raw);
    const QString name = db::Dialect::engineName(engine);
    std::printf("%s: %d back-dated postings into %d months, %d rounds: server over TCP median"
                " %.1f ms, raw median %.1f ms, ratio %.2f (target 2)\n",
                qPrintable(name), Postings, Months, int(ours.size()), server, floor,
                server / floor);
    std::printf("%s: where the server's time goes: the ledger engine's statements in process"
                " %.1f ms (ratio %.2f), the call over TCP, the session and the method %.1f ms\n",
                qPrintable(name), inside, inside / floor, server - inside);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchEngine(db::Engine::SQLite);
    benchEngine(db::Engine::PostgreSQL);
    return 0;
}
