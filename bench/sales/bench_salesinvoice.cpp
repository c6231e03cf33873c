// 500 priced line saves of one sales invoice through the screen's model over TCP, with 10,000
// other invoices (and a line of each) stored. Each line: the item typed (its facts, last sales
// price and stock in one call), then its save: the line's checks (the customer has no credit
// limit), then one call of the stock service that numbers and stores the row, takes the stock
// out with its item ledger month, works the header's totals out again from the stored lines
// and moves the customer's ledger from the stored total to the new one. It runs against the
// raw engine library running the per-line statements in one transaction per line. The two sides
// alternate in rounds of 100 lines; prints each round's ratio, their median and best. A save must
// not grow with the invoice: it prints the median of the last 50 saves against that of the first
// 50, and against the first 50 of a second invoice saved one by one beside those last 50, so that
// a moment of load on the machine falls on both alike. Then the server calls of one line save by
// method. Last, the cost of the server's rights check: line saves as Admin (not checked) and as a
// user holding only the invoice screen's rights (every call checked), in alternating rounds.
// PostgreSQL runs when the NORVANE_PG_* environment names a server.
#include "bench/services/RawEngine.h"
#include "client/sales/SalesInvoiceModel.h"
#include "tests/security/TableScreens.h"
#include "tests/support/SalesInvoiceServer.h"

#include <QApplication>
#include <QMap>

#include <algorithm>
#include <cstdio>

using namespace norvane;
using namespace norvane::test;

namespace {

constexpr int Lines = 500;
constexpr int Round = 100;
constexpr int Window = 50;
constexpr int Others = 10000;
constexpr int RightsRounds = 12; // of each user
constexpr int RightsRound = 50;  // line saves

// The raw statements of line i of invoice 99999 of customer 8 (so they do not meet ours): the
// item's facts, its last sales price and its stock; the invoice's locks; the number, the row,
// the stock taken out where enough is left, the ledger month; the header's totals and the
// customer's ledger month.
QStringList rawLine(int i)
{
    return {
        QStringLiteral("SELECT Can_buy, Is_Asm, Has_VAT, Use_date, Default_Unit_id, Unit_id,"
                       " Can_sell FROM Items WHERE Item_id = '1002'"),
        QStringLiteral("SELECT u.Qty, u.Cost, u.Price, (SELECT MAX(Price) FROM Trans_b WHERE"
                       " Item_id = '1002' AND Unit_id = 1 AND Trans_type = 7) FROM Items_units u"
                       " WHERE u.Item_id = '1002' AND u.Unit_id = 1"),
        QStringLiteral("SELECT COALESCE(SUM(Qty_in - Qty_out), 0) FROM Items_stock WHERE"
                       " Store_id = 1 AND Item_id = '1002'"),
        QStringLiteral("SELECT COUNT(*) FROM Trans_a WHERE Store_id = 1 AND Trans_type = 7 AND"
                       " Trans_id = 99999 AND EXISTS (SELECT 1 FROM Trans_b WHERE Store_id = 1"
                       " AND Trans_type = 7 AND Trans_id = 99999 AND Qty_in > 0)"),
        QStringLiteral("SELECT COALESCE(MAX(Row_id), 0) + 1 FROM Trans_b WHERE Store_id = 1 AND"
                       " Trans_type = 7 AND Trans_id = 99999"),
        QStringLiteral("INSERT INTO Trans_b (Trans_type, Store_id, Trans_id, Trans_date, Row_id,"
                       " Item_id, Unit_id, Unit_Qty, Qty, Qty_out, Cost, Price) VALUES (7, 1,"
                       " 99999, 20240115, %1, '1002', 1, 1, 1, 1, 0, 10)")
            .arg(i + 1),
        QStringLiteral("UPDATE Items_stock SET Qty_out = Qty_out + 1 WHERE Store_id = 1 AND"
                       " Item_id = '1002' AND Batch_id = 0 AND Exp_date = 0 AND"
                       " Qty_in - Qty_out >= 1"),
        QStringLiteral("UPDATE Items_ledger SET Qty_out = Qty_out + 1, Qty_end = Qty_end - 1"
                       " WHERE Store_id = 1 AND Item_id = '1002' AND Year_id = 2024 AND"
                       " Month_id = 1"),
        QStringLiteral("UPDATE Trans_a SET Items_cost = Items_cost + 10, TaxAmount = TaxAmount +"
                       " 1.5, Net_cost = Net_cost + 11.5 WHERE Store_id = 1 AND Trans_type = 7"
                       " AND Trans_ID = 99999"),
        QStringLiteral("UPDATE Cust_ledger SET Trans_debits = Trans_debits + 11.5, End_debits ="
                       " End_debits + 11.5 WHERE Cust_id = 8 AND Year_id = 2024 AND"
                       " Month_id = 1"),
    };
}

double medianOf(const QList<double> &times)
{
    return bench::median(std::vector<double>(times.begin(), times.end()));
}

// 10,000 invoices of store 2 numbered from 2, each with one line, and stock enough for every
// line of both sides.
void seedOthers(db::Connection &c)
{
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT"
                                           " i + 1 FROM n WHERE i < %1) ")
                                .arg(Others);
    c.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Book_Id,"
                          " Trans_date, Cust_id, Deleted, Posted, Postponed, User_id) ")
           + numbers
           + QStringLiteral("SELECT 2, 7, i + 1, i + 1, 20240114, 5, 0, 0, 0, 2 FROM n"));
    c.exec(QStringLiteral("INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id,"
                          " Batch_id, Trans_date, Exp_date, Unit_id, Unit_qty, Qty, Qty_out,"
                          " Price, Deleted) ")
           + numbers
           + QStringLiteral("SELECT 2, 7, i + 1, 1, '1001', 0, 20240114, 0, 1, 1, 1, 1, 20, 0"
                            " FROM n"));
    // The raw side's invoice and its customer's ledger month.
    c.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Book_Id,"
                          " Trans_date, Cust_id, Items_cost, TaxAmount, Net_cost, Deleted, Posted,"
                          " Postponed, User_id) VALUES (1, 7, 99999, 99999, 20240115, 8, 0, 0, 0,"
                          " 0, 0, 0, 2)"));
    c.exec(QStringLiteral("INSERT INTO Cust_ledger (Cust_id, Year_id, Month_id, Start_debits,"
                          " Start_credits, Trans_debits, Trans_credits, End_debits, End_credits)"
                          " VALUES (8, 2024, 1, 0, 0, 0, 0, 0, 0)"));
    c.exec(QStringLiteral("UPDATE Items_stock SET Qty_in = 100000 WHERE Item_id = '1002'"));
    c.exec(QStringLiteral("UPDATE Items_ledger SET Qty_in = 100000, Qty_end = 100000 WHERE"
                          " Item_id = '1002'"));
}

void benchEngine(db::Engine engine)
{
    TestDatabase db(engine);
    if (!db.isOpen()) {
        std::printf("%s: skipped (%s)\n", qPrintable(db::Dialect::engineName(engine)),
                    qPrintable(db.problem()));
        return;
    }
    SalesInvoiceServer server(db);
    if (!server.started)
        return;
    seedOthers(db.connection());
    auto session = server.adminSession();
    PromptRecorder prompts;

    // A new invoice of store 1 for customer C5, saved as the screen saves a new header.
    const auto newInvoice = [](sales::SalesInvoiceModel &inv) {
        if (!inv.doc.open())
            return false;
        inv.doc.db1.fieldByName(u"Store_id")->setAsInteger(1);
        inv.rules.setCustCode(QStringLiteral("C5"));
        inv.doc.db1.post();
        return true;
    };
    // The item typed brings its unit and last sales price; the line is saved as priced.
    const auto saveLine = [](frames::document::DocModel &doc) {
        return bench::timed([&doc] {
            doc.db2.append();
            doc.db2.fieldByName(u"Item_id")->setAsString(QStringLiteral("1002"));
            doc.db2.post();
        });
    };
    sales::SalesInvoiceModel inv(0);
    frames::document::DocModel &doc = inv.doc;
    if (!newInvoice(inv))
        return;
    // The second invoice, whose first saves are timed beside the first one's last.
    sales::SalesInvoiceModel second(0);
    QList<double> times, lastTimes, firstTimes;
    QList<double> ratios;
    double ours = 0, raw = 0;
    const int callsBefore = session->client->calls;
    int secondCalls = 0;
    QStringList oneSave;
    QString begunWith; // the call of that save that carried the begin of its transaction
    try {
        for (int round = 0; round < Lines / Round; ++round) {
            double oursRound = 0;
            for (int i = round * Round; i < (round + 1) * Round; ++i) {
                if (i == Lines - Window) {
                    const int before = session->client->calls;
                    if (!newInvoice(second))
                        return;
                    secondCalls += session->client->calls - before;
                }
                const qsizetype first = session->client->methods.size();
                const double t = saveLine(doc);
                times << t;
                oursRound += t;
                if (i == Window) {
                    oneSave = session->client->methods.mid(first);
                    const QList<qsizetype> &begins = session->client->begins;
                    if (!begins.isEmpty() && begins.constLast() >= first)
                        begunWith = session->client->methods.at(begins.constLast());
                }
                if (i >= Lines - Window) {
                    lastTimes << t;
                    const int before = session->client->calls;
                    firstTimes << saveLine(second.doc);
                    secondCalls += session->client->calls - before;
                }
            }
            const double rawRound =
                bench::rawRun(db, Round, [round](int i) { return rawLine(round * Round + i); });
            ratios << oursRound / rawRound;
            ours += oursRound;
            raw += rawRound;
        }
    } catch (const std::exception &) {
        std::printf("%s: a line save was refused: %s\n",
                    qPrintable(db::Dialect::engineName(engine)),
                    qPrintable(prompts.texts().join(QStringLiteral(" | "))));
        return;
    }
    const double callsPerSave =
        double(session->client->calls - callsBefore - secondCalls) / double(Lines);
    const int saved = int(server.count(QStringLiteral("Trans_b"),
                                       QStringLiteral("Trans_type = 7 AND Store_id = 1 AND"
                                                      " Trans_id = %1")
                                           .arg(doc.currentTransId())));
    QStringList rounds;
    for (double r : ratios)
        rounds << QString::number(r, 'f', 2);
    std::sort(ratios.begin(), ratios.end());
    const auto window = [&times](int from) { return medianOf(times.mid(from, Window)); };
    std::printf("%s: %d line saves (%d stored, %d other invoices): model over TCP %.1f ms, raw"
                " %.1f ms, ratio %.2f (target 4); rounds of %d %s, median %.2f, best %.2f;"
                " median of the last %d / first %d saves %.2f, of the last %d / the first %d"
                " of a second invoice saved beside them %.2f (target 1.2)\n",
                qPrintable(db::Dialect::engineName(engine)), Lines, saved, Others, ours, raw,
                ours / raw, Round, qPrintable(rounds.join(u' ')), ratios.at(ratios.size() / 2),
                ratios.first(), Window, Window, window(Lines - Window) / window(0), Window, Window,
                medianOf(lastTimes) / medianOf(firstTimes));
    QMap<QString, int> byMethod;
    for (const QString &m : oneSave)
        ++byMethod[m];
    QStringList counts;
    for (auto it = byMethod.cbegin(); it != byMethod.cend(); ++it)
        counts << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    std::printf("  server calls per line save %.1f (at most 2): %s%s\n", callsPerSave,
                qPrintable(counts.join(QStringLiteral(", "))),
                begunWith.isEmpty()
                    ? ""
                    : qPrintable(QStringLiteral(" (the begin travels with %1)").arg(begunWith)));

    // The rights check: rounds of Admin and of the invoice screen's user (user 7 "Seller",
    // Open, Add, Edit and Delete on the sales invoice and no right on every other screen of the
    // rights table) alternate (A B B A) on the same invoice; a line save's milliseconds, median
    // of the rounds.
    auto user = server.screenUserSession(QStringLiteral("Sales_Invoice"));
    QList<double> asAdmin, asUser;
    for (int round = 0; round < 2 * RightsRounds; ++round) {
        const bool byUser = round % 4 == 1 || round % 4 == 2;
        (byUser ? static_cast<ProgramSession &>(*user) : *session).use();
        double t = 0;
        try {
            for (int i = 0; i < RightsRound; ++i)
                t += saveLine(doc);
        } catch (const std::exception &) {
            std::printf("  rights check: a line save as %s was refused: %s\n",
                        byUser ? "the screen's user" : "Admin",
                        qPrintable(prompts.texts().join(QStringLiteral(" | "))));
            session->use();
            return;
        }
        (byUser ? asUser : asAdmin) << t / RightsRound;
    }
    session->use();
    const int allSaved = int(server.count(QStringLiteral("Trans_b"),
                                          QStringLiteral("Trans_type = 7 AND Store_id = 1 AND"
                                                         " Trans_id = %1")
                                              .arg(doc.currentTransId())));
    std::printf("  rights check: a line save as Admin %.3f ms, as the invoice screen's user %.3f"
                " ms (median of %d rounds of %d; %d saved), user / Admin %.3f (target 1.10)\n",
                medianOf(asAdmin), medianOf(asUser), RightsRounds, RightsRound, allSaved - saved,
                medianOf(asUser) / medianOf(asAdmin));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchEngine(db::Engine::SQLite);
    benchEngine(db::Engine::PostgreSQL);
    return 0;
}
