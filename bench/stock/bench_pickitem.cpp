// The item picker on 100,000 items: opening until its grid has painted its first screen, and
// one reload by the search line, in rounds (NORVANE_BENCH_ROUNDS, 5 by default) each followed
// by the raw search, against the raw engine library running the same statement and reading
// every value of its rows in the same run, on both engines. Prints the ratios beside their targets
// and where the reload's time goes; PostgreSQL runs when the NORVANE_PG_* environment names a
// server.
#include "bench/services/RawEngine.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/stock/pickers/ItemPickers.h"
#include "platform/core/HeapReuse.h"
#include "tests/dataaccess/DataPathFixture.h"
#include "tests/stock/StockFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <vector>

using namespace norvane;
using namespace norvane::test;

namespace {

constexpr int Items = 100000;
const QString List = QStringLiteral("Select Item_id, Name_a, Name_e, Location From Items");

void addItems(db::Connection &conn)
{
    conn.exec(QStringLiteral("DELETE FROM Items_asm"));
    conn.exec(QStringLiteral("DELETE FROM Items_units"));
    conn.exec(QStringLiteral("DELETE FROM Items"));
    conn.exec(QStringLiteral(
                  "INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Is_asm) "
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                  "SELECT 'I' || CAST(i AS VARCHAR(10)), 'صنف ' || CAST(i AS VARCHAR(10)), "
                  "'Item ' || CAST(i AS VARCHAR(10)), 1, 0 FROM n")
                  .arg(Items));
}

struct PickerTimes {
    double open = 0;
    double search = 0;
    double searchCall = 0; // of the reload, the time in its call (wire and server)
};

// Opens the picker, waits for its first painted screen, types into the search line once: the
// reload replaces the whole list the picker opened with.
PickerTimes viaPicker(const QString &typed, const CountingClient &client)
{
    PickerTimes times;
    QElapsedTimer clock;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        poll.stop();
        auto *grid = d->findChild<QAbstractItemView *>(QStringLiteral("Grid"));
        grid->viewport()->repaint();
        times.open = clock.nsecsElapsed() / 1e6;
        auto *search = d->findChild<QLineEdit *>(QStringLiteral("xSearch"));
        const double callsBefore = client.callMs;
        times.search = bench::timed([&] {
            search->setText(typed);
            grid->viewport()->repaint();
        });
        times.searchCall = client.callMs - callsBefore;
        d->reject();
    });
    poll.start();
    clock.start();
    stock::PickItem(stock::pNoAsm);
    return times;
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
    const QString typed = QStringLiteral("Item 9999");
    const QString open = List + QStringLiteral(" Where (Is_asm=0)");
    const QString search =
        List
        + QStringLiteral(" Where ((Is_asm=0) And (Name_e Like 'Item 9999%')) Or ((Is_asm=0)"
                         " And (Item_id Like '%Item 9999%' ESCAPE '\\'))");
    viaPicker(typed, *session.client); // warm up
    // Rounds alternate: the picker opened and searched once, then the raw search.
    std::vector<double> opens, reloads, reloadCalls, rawSearches, ratios;
    for (int round = 0; round < bench::rounds(5); ++round) {
        const PickerTimes t = viaPicker(typed, *session.client);
        opens.push_back(t.open);
        reloads.push_back(t.search);
        reloadCalls.push_back(t.searchCall);
        rawSearches.push_back(bench::rawRead(db, search));
        ratios.push_back(t.search / rawSearches.back());
    }
    PickerTimes ours;
    ours.open = bench::median(opens);
    // The raw side reads every value of the same rows, as the picker's data set holds them,
    // warmed up once as the picker is.
    bench::rawRead(db, open, size_t(Items) * 4);
    const double rawOpen = bench::rawRead(db, open, size_t(Items) * 4);
    // The share of the client's data path (server, wire, data set) without the window.
    const double dataPath = bench::timed([&] {
        data::DataSet ds;
        QString error;
        dataaccess::OpenQueryGetError(ds, QStringLiteral("TFormSelectItem"), open, error);
    });
    std::printf("%s: %d items: opening %.1f ms, raw %.1f ms, ratio %.2f (target 4)\n",
                qPrintable(db::Dialect::engineName(engine)), Items, ours.open, rawOpen,
                ours.open / rawOpen);
    std::printf("%s: of which the data path alone %.1f ms, ratio %.2f\n",
                qPrintable(db::Dialect::engineName(engine)), dataPath, dataPath / rawOpen);
    const double reload = bench::median(reloads), calls = bench::median(reloadCalls);
    std::printf("%s: search-line reload of the opened list, %zu rounds: %.1f ms, raw %.1f ms"
                " (medians), ratio median %.2f best %.2f (target 2)\n",
                qPrintable(db::Dialect::engineName(engine)), ratios.size(), reload,
                bench::median(rawSearches), bench::median(ratios), bench::best(ratios));
    std::printf("%s:   where it goes (medians): the call (wire and server) %.1f ms, the client"
                " (the opened list let go, the found rows taken, the grid) %.1f ms\n",
                qPrintable(db::Dialect::engineName(engine)), calls, reload - calls);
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
