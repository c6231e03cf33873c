// 300 line saves of one items booking through the screen's model over TCP. Each line: the item
// typed (its facts and its unit's price), then its save: the line's checks, its number, the
// reservation in its batch and its ledger month in one call, the header's totals, the row and
// the header applied, in one session transaction. It runs against the raw engine library
// running the same per-line statements in one transaction per line. The two sides alternate in
// rounds of 100 lines; prints each round's ratio, their median, and the server calls of one
// line save by method. PostgreSQL runs when the NORVANE_PG_* environment names a server.
#include "bench/services/RawEngine.h"
#include "client/sales/SalesBooking.h"
#include "tests/support/SalesBookingServer.h"

#include <QApplication>
#include <QMap>

#include <algorithm>
#include <cstdio>

using namespace norvane;
using namespace norvane::test;

namespace {

constexpr int Lines = 300;
constexpr int Round = 100;

// The raw statements of line i of booking 99999 (so they do not meet ours): the item's facts
// and its unit's price; the number, the row, the reservation where enough is free, the ledger
// month and the header's totals.
QStringList rawLine(int i)
{
    return {
        QStringLiteral("SELECT Can_buy, Is_Asm, Has_VAT, Use_date, Default_Unit_id, Unit_id,"
                       " Can_sell FROM Items WHERE Item_id = '1001'"),
        QStringLiteral("SELECT Qty, Cost, Price FROM Items_units WHERE Item_id = '1001' AND"
                       " Unit_id = 1"),
        QStringLiteral("SELECT COALESCE(MAX(Row_id), 0) + 1 FROM Trans_b WHERE Store_id = 1 AND"
                       " Trans_type = 9 AND Trans_id = 99999"),
        QStringLiteral("INSERT INTO Trans_b (Trans_type, Store_id, Trans_id, Trans_date, Row_id,"
                       " Item_id, Batch_id, Exp_date, Unit_id, Unit_Qty, Qty, Qty_out, Price)"
                       " VALUES (9, 1, 99999, 20240115, %1, '1001', 20, 20240601, 1, 1, 1, 1,"
                       " 20)")
            .arg(i + 1),
        QStringLiteral("UPDATE Items_stock SET Qty_out = Qty_out + 1, Qty_book = Qty_book + 1"
                       " WHERE Store_id = 1 AND Item_id = '1001' AND Batch_id = 20 AND"
                       " Exp_date = 20240601 AND Qty_in - Qty_out >= 1"),
        QStringLiteral("UPDATE Items_ledger SET Qty_out = Qty_out + 1, Qty_end = Qty_end - 1"
                       " WHERE Store_id = 1 AND Item_id = '1001' AND Year_id = 2024 AND"
                       " Month_id = 1"),
        QStringLiteral("UPDATE Trans_a SET Items_cost = Items_cost + 20, Net_cost = Net_cost +"
                       " 20 WHERE Store_id = 1 AND Trans_type = 9 AND Trans_ID = 99999"),
    };
}

void benchEngine(db::Engine engine)
{
    TestDatabase db(engine);
    if (!db.isOpen()) {
        std::printf("%s: skipped (%s)\n", qPrintable(db::Dialect::engineName(engine)),
                    qPrintable(db.problem()));
        return;
    }
    SalesBookingServer server(db);
    if (!server.started)
        return;
    db::Connection &c = db.connection();
    c.exec(QStringLiteral("UPDATE Items_stock SET Qty_in = 100000 WHERE Item_id = '1001' AND"
                          " Batch_id = 20"));
    c.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                          " Cust_id, Items_cost, Net_cost, Deleted, Posted, Serial_id, User_id)"
                          " VALUES (1, 9, 99999, 20240115, 6, 0, 0, 0, 0, 0, 2)"));
    auto session = server.adminSession();
    PromptRecorder prompts;

    sales::SalesBookingModel booking(0);
    frames::document::DocModel &doc = booking.doc;
    if (!doc.open())
        return;
    doc.db1.fieldByName(u"Store_id")->setAsInteger(1);
    doc.db1.fieldByName(u"Cust_id")->setAsInteger(5);
    doc.db1.post();
    const auto saveLine = [&doc] {
        doc.db2.append();
        doc.db2.fieldByName(u"Item_id")->setAsString(QStringLiteral("1001"));
        doc.db2.fieldByName(u"Batch_id")->setAsInteger(20);
        doc.db2.fieldByName(u"Exp_date")->setAsInteger(20240601);
        doc.db2.post();
    };
    QList<double> ratios;
    double ours = 0, raw = 0;
    const int callsBefore = session->client->calls;
    QStringList oneSave;
    try {
        for (int round = 0; round < Lines / Round; ++round) {
            double oursRound = 0;
            for (int i = round * Round; i < (round + 1) * Round; ++i) {
                const qsizetype first = session->client->methods.size();
                oursRound += bench::timed(saveLine);
                if (i == Round / 2)
                    oneSave = session->client->methods.mid(first);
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
    const double callsPerSave = double(session->client->calls - callsBefore) / double(Lines);
    QStringList rounds;
    for (double r : ratios)
        rounds << QString::number(r, 'f', 2);
    std::sort(ratios.begin(), ratios.end());
    std::printf("%s: %d booking line saves: model over TCP %.1f ms, raw %.1f ms, ratio %.2f;"
                " rounds of %d %s, median %.2f; reserved %s\n",
                qPrintable(db::Dialect::engineName(engine)), Lines, ours, raw, ours / raw, Round,
                qPrintable(rounds.join(u' ')), ratios.at(ratios.size() / 2),
                qPrintable(server.batchText(20)));
    QMap<QString, int> byMethod;
    for (const QString &m : oneSave)
        ++byMethod[m];
    QStringList counts;
    for (auto it = byMethod.cbegin(); it != byMethod.cend(); ++it)
        counts << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    std::printf("  server calls per line save %.1f: %s\n", callsPerSave,
                qPrintable(counts.join(QStringLiteral(", "))));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchEngine(db::Engine::SQLite);
    benchEngine(db::Engine::PostgreSQL);
    return 0;
}
