// The item card on 100,000 items: opening (the orphan clean-up, the lists, the items and the
// first item's details) until its item list has painted its first screen, against the raw
// engine library reading the same rows (all items and the lists, every value kept) in the same
// run, on both engines; best of several rounds. Prints the ratio (and, for comparison with
// earlier figures, the ratio against the statements only stepped through on SQLite);
// PostgreSQL runs when the NORVANE_PG_* environment names a server.
#include "bench/services/RawEngine.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/stock/items/ItemEdit.h"
#include "library/generations/data/grid/N52Grids.h"
#include "platform/core/HeapReuse.h"
#include "tests/dataaccess/DataPathFixture.h"
#include "tests/stock/StockFixture.h"

#include <QApplication>

#include <cstdio>

using namespace norvane;
using namespace norvane::test;

namespace {

constexpr int Items = 100000;
constexpr int Rounds = 3;

void addItems(db::Connection &conn)
{
    conn.exec(QStringLiteral("DELETE FROM Items_asm"));
    conn.exec(QStringLiteral("DELETE FROM Items_units"));
    conn.exec(QStringLiteral("DELETE FROM Items"));
    conn.exec(QStringLiteral("INSERT INTO LUnit (Item_id, Name_a, Name_e) VALUES (1, 'حبة',"
                             " 'Piece')"));
    conn.exec(QStringLiteral("INSERT INTO IGroups (Group_id, Group_name, Group_name_e,"
                             " Parent_id) VALUES (1, 'عام', 'General', 0)"));
    conn.exec(QStringLiteral(
                  "INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Group_id, Is_asm) "
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                  "SELECT 'I' || CAST(i AS VARCHAR(10)), 'صنف ' || CAST(i AS VARCHAR(10)), "
                  "'Item ' || CAST(i AS VARCHAR(10)), 1, 1, 0 FROM n")
                  .arg(Items));
    conn.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty) "
                             "SELECT Item_id, 1, 1 FROM Items"));
}

double openCard()
{
    return bench::timed([] {
        auto *card = new stock::items::TItemEdit;
        card->show();
        card->ItemsList->viewport()->repaint();
        delete card;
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
    StockServer server(db);
    if (!server.started)
        return;
    addItems(db.connection());
    ProgramSession session(server.asAdmin());
    openCard(); // warm up
    const QStringList same{QStringLiteral("Select * From Items Order By Item_id"),
                           QStringLiteral("Select * From LUnit"),
                           QStringLiteral("Select * From IGroups"),
                           QStringLiteral("Select Vendor_id, Vendor_Code From Vendors")};
    // Room for every value, made before the clock starts, as a reader that knows the size would.
    QList<size_t> cells;
    for (const QString &sql : same) {
        const db::Result r = db.connection().query(sql);
        cells << size_t(r.rowCount()) * size_t(r.columnCount());
    }
    double ours = 1e18, raw = 1e18, stepped = 1e18;
    for (int round = 0; round < Rounds; ++round) {
        ours = std::min(ours, openCard());
        double read = 0;
        for (qsizetype i = 0; i < same.size(); ++i)
            read += bench::rawRead(db, same[i], cells[i]);
        raw = std::min(raw, read);
        stepped = std::min(stepped, bench::rawRun(db, 1, [&](int) { return same; }));
    }
    // The share of the client's data path (server, wire, data set) without the window.
    const double dataPath = bench::timed([&] {
        data::DataSet ds;
        dataaccess::OpenQuery(ds, QStringLiteral("Item_EditDB1"), same.first());
    });
    std::printf("%s: item card on %d items: opening %.1f ms, raw %.1f ms, ratio %.2f"
                " (target 4; against the statements only stepped through %.1f ms, %.2f)\n",
                qPrintable(db::Dialect::engineName(engine)), Items, ours, raw, ours / raw, stepped,
                ours / stepped);
    const double model = bench::timed([] {
        stock::items::ItemEditModel card;
        card.load(QString());
    });
    const double cleanUp = bench::timed([] {
        dataaccess::RemoteExec(
            clientui::ScreenTexts::of(QStringLiteral("Item_Edit")).sql(QStringLiteral("CleanUp")));
    });
    std::printf("%s: the model alone %.1f ms, its clean-up %.1f ms\n",
                qPrintable(db::Dialect::engineName(engine)), model, cleanUp);
    std::printf("%s: of which the items through the data path alone %.1f ms, ratio %.2f\n",
                qPrintable(db::Dialect::engineName(engine)), dataPath, dataPath / raw);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    core::keepFreedHeap(); // as both programs do at start
    QApplication app(argc, argv);
    benchEngine(db::Engine::SQLite);
    benchEngine(db::Engine::PostgreSQL);
    return 0;
}
