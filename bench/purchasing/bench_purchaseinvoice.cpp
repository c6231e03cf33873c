// 500 line saves of one purchase invoice through the screen's model over TCP (each save: the
// line's checks, its number, stock and item ledger, the row, the totals step with the header
// save, the vendor's credit moved by the difference, in one session transaction) against
// the raw engine library running the same per-line statements in one transaction per line.
// The two sides alternate in rounds of 100 lines; prints each round's ratio, their median and
// best, the last 50 saves against the first 50 (the totals step must not grow with the
// invoice), the server calls of one line save by method and the machine's load. Then the cost
// of the server's rights check: the same line saves as Admin (not checked) and as a user
// holding only the invoice screen's rights (every call checked), in alternating rounds.
// PostgreSQL runs when the NORVANE_PG_* environment names a server.
#include "bench/services/RawEngine.h"
#include "client/purchasing/PurchaseInvoiceModel.h"
#include "tests/purchasing/PurchasingFixture.h"
#include "tests/security/TableScreens.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QMap>

#include <algorithm>
#include <cstdio>

using namespace norvane;
using namespace norvane::test;

namespace {

constexpr int Lines = 500;
constexpr int Round = 100;
constexpr int Window = 50;
constexpr int RightsRounds = 12; // of each user
constexpr int RightsRound = 50;  // line saves

// The invoice screen's rights for user 7 ("Seller", of a group without rights), no right on
// every other screen the server's rights table names.
void grantInvoiceOnly(db::Connection &c)
{
    const QString row = QStringLiteral(
        "INSERT INTO secUsersList (User_id, Sec_ID, Sec_name, Features) VALUES (7, ?, ?, ?)");
    int id = 100;
    for (const QString &key : tableScreens())
        c.exec(row, {++id, key, key == u"Purchase_Invoice" ? 15 : 0});
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// The raw statements of line i of invoice 2 (so they do not meet ours): the row, stock, ledger,
// the header's totals and the vendor's credit moved from the old net cost to the new one.
QStringList rawLine(int i)
{
    const QString before = QString::number(i * 5);
    const QString after = QString::number((i + 1) * 5);
    return {
        QStringLiteral("SELECT COALESCE(MAX(Row_id), 0) + 1 FROM Trans_b WHERE Store_id = 1 AND"
                       " Trans_type = 5 AND Trans_id = 2"),
        QStringLiteral("INSERT INTO Trans_b (Trans_type, Store_id, Trans_id, Trans_date, Row_id,"
                       " Item_id, Unit_id, Unit_Qty, Qty, Qty_in, Cost, Price) VALUES (5, 1, 2,"
                       " 20240115, %1, 'AB-12X', 1, 1, 1, 1, 5, 0)")
            .arg(i + 1),
        QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date, Qty_in)"
                       " VALUES (1, 'AB-12X', 0, 0, 1) ON CONFLICT (Store_id, Item_id, Batch_id,"
                       " Exp_date) DO UPDATE SET Qty_in = Items_stock.Qty_in + 1"),
        QStringLiteral("INSERT INTO Items_ledger (Store_id, Item_id, Year_id, Month_id, Qty_in,"
                       " Qty_end) VALUES (1, 'AB-12X', 2024, 1, 1, 1) ON CONFLICT (Store_id,"
                       " Item_id, Year_id, Month_id) DO UPDATE SET Qty_in = Items_ledger.Qty_in"
                       " + 1, Qty_end = Items_ledger.Qty_end + 1"),
        QStringLiteral("SELECT SUM(Qty * TaxAmount) FROM Trans_b WHERE Trans_id = 2 AND"
                       " Trans_type = 5"),
        QStringLiteral("UPDATE Trans_a SET Items_cost = %1, Net_cost = %1, TaxAmount = 0 WHERE"
                       " Store_id = 1 AND Trans_type = 5 AND Trans_id = 2")
            .arg(after),
        QStringLiteral("UPDATE Vendors_ledger SET Trans_credits = Trans_credits - %1 WHERE"
                       " Vendor_id = 3 AND Year_id = 2024 AND Month_id = 1")
            .arg(before),
        QStringLiteral("UPDATE Vendors SET Credits = Credits - %1 WHERE Vendor_id = 3")
            .arg(before),
        QStringLiteral("UPDATE Vendors_ledger SET Trans_credits = Trans_credits + %1 WHERE"
                       " Vendor_id = 3 AND Year_id = 2024 AND Month_id = 1")
            .arg(after),
        QStringLiteral("UPDATE Vendors SET Credits = Credits + %1 WHERE Vendor_id = 3").arg(after),
    };
}

double mean(const QList<double> &times, int from, int count)
{
    double sum = 0;
    for (int i = from; i < from + count; ++i)
        sum += times.at(i);
    return sum / count;
}

void benchEngine(db::Engine engine)
{
    TestDatabase db(engine);
    if (!db.isOpen()) {
        std::printf("%s: skipped (%s)\n", qPrintable(db::Dialect::engineName(engine)),
                    qPrintable(db.problem()));
        return;
    }
    PurchasingServer server(db);
    if (!server.started)
        return;
    db::Connection &c = db.connection();
    c.exec(QStringLiteral("UPDATE Items SET Can_buy = 1"));
    c.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                          " Vendor_id, Deleted, Posted, User_id) VALUES (1, 5, 2, 20240115, 3,"
                          " 0, 0, 2)"));
    c.exec(QStringLiteral("INSERT INTO Vendors_ledger (Vendor_id, Year_id, Month_id,"
                          " Trans_credits) VALUES (3, 2024, 1, 0)"));
    PurchasingSession session(server);

    purchasing::PurchaseInvoiceModel inv(0);
    frames::document::DocModel &doc = inv.doc;
    if (!doc.open())
        return;
    doc.db1.fieldByName(u"Store_id")->setAsInteger(1);
    inv.rules.setVendorCode(QStringLiteral("V3"));
    doc.db1.post();
    const auto saveLine = [&doc] {
        doc.db2.append();
        doc.db2.fieldByName(u"Item_id")->setAsString(QStringLiteral("AB-12X"));
        doc.db2.fieldByName(u"Unit_id")->setAsInteger(1);
        doc.db2.fieldByName(u"Cost")->setAsCurrency(Currency::fromUnits(5));
        doc.db2.post();
    };
    QList<double> times;
    QList<double> ratios;
    double ours = 0, raw = 0;
    const int callsBefore = session.session.client->calls;
    QStringList oneSave;
    for (int round = 0; round < Lines / Round; ++round) {
        double oursRound = 0;
        for (int i = round * Round; i < (round + 1) * Round; ++i) {
            const qsizetype first = session.session.client->methods.size();
            const double t = bench::timed(saveLine);
            times << t;
            oursRound += t;
            if (i == Window)
                oneSave = session.session.client->methods.mid(first);
        }
        const double rawRound =
            bench::rawRun(db, Round, [round](int i) { return rawLine(round * Round + i); });
        ratios << oursRound / rawRound;
        ours += oursRound;
        raw += rawRound;
    }
    const double callsPerSave =
        double(session.session.client->calls - callsBefore) / double(Lines);
    const int saved = int(server.count(QStringLiteral("Trans_b"), QStringLiteral("Trans_id = 3")));
    QStringList rounds;
    for (double r : ratios)
        rounds << QString::number(r, 'f', 2);
    std::sort(ratios.begin(), ratios.end());
    std::printf("%s: %d line saves (%d stored): model over TCP %.1f ms, raw %.1f ms, ratio %.2f;"
                " rounds of %d %s, median %.2f, best %.2f; last %d / first %d saves %.2f\n",
                qPrintable(db::Dialect::engineName(engine)), Lines, saved, ours, raw, ours / raw,
                Round, qPrintable(rounds.join(u' ')), ratios.at(ratios.size() / 2), ratios.first(),
                Window, Window, mean(times, Lines - Window, Window) / mean(times, 0, Window));
    // The server calls of one line save, by method.
    QMap<QString, int> byMethod;
    for (const QString &m : oneSave)
        ++byMethod[m];
    QStringList counts;
    for (auto it = byMethod.cbegin(); it != byMethod.cend(); ++it)
        counts << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    std::printf("  server calls per line save %.1f: %s\n", callsPerSave,
                qPrintable(counts.join(QStringLiteral(", "))));

    // The rights check: rounds of Admin and of the invoice screen's user alternate (A B B A),
    // on the same invoice; the milliseconds of a line save, median of the rounds.
    grantInvoiceOnly(c);
    ProgramSession user(server.loggedIn(QStringLiteral("Seller"), QStringLiteral("seller")));
    // The check alone: a trivial call every user may make, and a posting of no lines that the
    // invoice screen's rights allow, made by each user in alternating rounds.
    const auto perCall = [&](ProgramSession &by, const char *cls, const char *method,
                             const QList<rpc::Value> &args) {
        constexpr int Calls = 300;
        const double ms = bench::timed([&] {
            for (int i = 0; i < Calls; ++i)
                by.client->call(QString::fromLatin1(cls), QString::fromLatin1(method), args);
        });
        return ms * 1000 / Calls;
    };
    struct Trivial {
        const char *cls;
        const char *method;
        QList<rpc::Value> args;
    };
    for (const Trivial &call :
         {Trivial{"TTStock", "ErrorMessage", {}},
          Trivial{"TTStock",
                  "DoAddLinesToStock",
                  {QStringLiteral("1"), rpc::Value(QJsonValue(QJsonArray()))}}}) {
        QList<double> admin, screenUser;
        for (int round = 0; round < 2 * RightsRounds; ++round) {
            const bool byUser = round % 4 == 1 || round % 4 == 2;
            (byUser ? screenUser : admin)
                << perCall(byUser ? user : session.session, call.cls, call.method, call.args);
        }
        std::printf("  rights check: %s.%s as Admin %.1f us, as the invoice screen's user %.1f"
                    " us, user / Admin %.3f\n",
                    call.cls, call.method, median(admin), median(screenUser),
                    median(screenUser) / median(admin));
    }
    QList<double> asAdmin, asUser;
    for (int round = 0; round < 2 * RightsRounds; ++round) {
        const bool byUser = round % 4 == 1 || round % 4 == 2;
        (byUser ? user : session.session).use();
        double t = 0;
        try {
            for (int i = 0; i < RightsRound; ++i)
                t += bench::timed(saveLine);
        } catch (const std::exception &) {
            std::printf("  rights check: a line save as %s was refused: %s\n",
                        byUser ? "the screen's user" : "Admin",
                        qPrintable(session.prompts.texts().join(QStringLiteral(" | "))));
            session.session.use();
            return;
        }
        (byUser ? asUser : asAdmin) << t / RightsRound;
    }
    session.session.use();
    const int userSaved =
        int(server.count(QStringLiteral("Trans_b"), QStringLiteral("Trans_id = 3"))) - saved;
    std::printf("  rights check: a line save as Admin %.3f ms, as the invoice screen's user %.3f"
                " ms (median of %d rounds of %d; %d saved), user / Admin %.3f (target 1.10)\n",
                median(asAdmin), median(asUser), RightsRounds, RightsRound, userSaved,
                median(asUser) / median(asAdmin));
    QFile load(QStringLiteral("/proc/loadavg"));
    if (load.open(QIODevice::ReadOnly))
        std::printf("  load average: %s", load.readAll().constData());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchEngine(db::Engine::SQLite);
    benchEngine(db::Engine::PostgreSQL);
    return 0;
}
