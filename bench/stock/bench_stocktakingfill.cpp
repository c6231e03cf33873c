// Filling a stocktaking sheet from book stock for a store of 20,000 stock rows through the
// sheet's model over loopback TCP (the rows read once, the sheet's lines read once, the lines
// written by multi-row inserts) against one set-based INSERT ... SELECT of the same rows on
// the raw engine library, on both engines. Prints the ratio and the server calls.
// PostgreSQL runs when the NORVANE_PG_* environment names a server.
#include "bench/services/RawEngine.h"
#include "client/frames/document/DocModel.h"
#include "client/stock/stocktaking/StockTakingRules.h"
#include "platform/ui/Prompt.h"
#include "tests/stockscreens/StockScreenFixture.h"

#include <QApplication>

#include <cstdio>

using namespace norvane;
using namespace norvane::test;

namespace {

// Sets the length of the number sequence in addStock, and so the size of Items and Items_stock
// alike.
constexpr int Rows = 20000;

// Makes one store, one unit and Rows items with a single stock row each. Every row has 10 in and 3
// out, so the book stock of each line comes to 7.
void addStock(db::Connection &conn)
{
    conn.exec(QStringLiteral("INSERT INTO Stores (Store_id, Store_name, Store_nameE) VALUES"
                             " (1, 'S', 'S')"));
    conn.exec(QStringLiteral("INSERT INTO LUnit (Item_id, Name_a, Name_e) VALUES (1, 'P', 'P')"));
    // The sequence starts at 1 and adds i + 1 while i is below Rows, so its last number is 20000.
    // The text ends in a space because an INSERT is appended to it twice below.
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT"
                                           " i + 1 FROM n WHERE i < %1) ")
                                .arg(Rows);
    conn.exec(
        numbers
        + QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Is_asm)"
                         " SELECT 'I' || CAST(i AS VARCHAR(10)), 'N' || CAST(i AS VARCHAR(10)),"
                         " 'E' || CAST(i AS VARCHAR(10)), 1, 0 FROM n"));
    conn.exec(numbers
              + QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date,"
                               " Qty_in, Qty_out, Qty_book) SELECT 1, 'I' || CAST(i AS"
                               " VARCHAR(10)), 0, 0, 10, 3, 0 FROM n"));
}

// Qty and Qty_Stock both come to ROUND(10) - ROUND(3) = 7 with Difference 0, and the lines go in
// under Trans_id 2.
const QString RawFill = QStringLiteral(
    "INSERT INTO Stock_b (Trans_id, Store_id, Item_id, Batch_id, Exp_date, Qty, Difference,"
    " Qty_Stock, Unit_id, Unit_qty) SELECT 2, s.Store_id, s.Item_id, s.Batch_id, s.Exp_date,"
    " ROUND(s.Qty_in) - ROUND(s.Qty_out), 0, ROUND(s.Qty_in) - ROUND(s.Qty_out), i.Unit_id, 1"
    " FROM Items_stock s INNER JOIN Items i ON (s.Item_id = i.Item_id) WHERE s.Store_id = 1");

void benchEngine(db::Engine engine)
{
    TestDatabase db(engine);
    if (!db.isOpen()) {
        std::printf("%s: skipped (%s)\n", qPrintable(db::Dialect::engineName(engine)),
                    qPrintable(db.problem()));
        return;
    }
    StockScreenServer server(db);
    if (!server.started)
        return;
    addStock(db.connection());
    auto session = server.adminSession();
    // Nobody is there to answer during the run, so questions get Yes and other prompts their
    // default. The previous answerer is put back once both sides are measured.
    auto previous = ui::setAnswerer([](const ui::PromptRequest &r) {
        return r.kind == ui::PromptKind::Question ? ui::PromptAnswer::Yes : r.defaultAnswer;
    });

    stock::StockTakingDoc doc(stock::StockTakingType(), 0);
    stock::StockTakingRules &sheet = doc.rules;
    doc.open();
    // The sheet gets its store and is posted before the clock and the call counter start, so only
    // the fill itself is measured.
    doc.db1.fieldByName(u"Store_id")->setAsInteger(1);
    doc.db1.post();
    access::ProgressCounter bar;
    const int before = session->client->calls;
    const double ours = bench::timed([&] { sheet.fillFromStock(&bar); });
    const int calls = session->client->calls - before;
    // Counted before the raw side runs, because RawFill inserts into the same Stock_b table and
    // its lines would be added to the figure.
    const qint64 filled =
        db.connection().query(QStringLiteral("SELECT COUNT(*) FROM Stock_b")).integer(0, 0);
    const double raw = bench::rawRun(db, 1, [](int) { return QStringList{RawFill}; });
    ui::setAnswerer(std::move(previous));
    std::printf("%s: a sheet filled from %d stock rows (%lld lines): model over TCP %.1f ms,"
                " raw INSERT ... SELECT %.1f ms, ratio %.2f, %d server calls\n",
                qPrintable(db::Dialect::engineName(engine)), Rows, filled, ours, raw, ours / raw,
                calls);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchEngine(db::Engine::SQLite);
    benchEngine(db::Engine::PostgreSQL);
    return 0;
}
