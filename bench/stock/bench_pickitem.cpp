// The item picker on 100,000 items: opening until its grid has painted its first screen, and
// one reload by the search line, each against the raw engine library running the same statement
// and reading every value of its rows in the same run, on both engines. Prints the two ratios;
// PostgreSQL runs when the NORVANE_PG_* environment names a server.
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
};

// Opens the picker, waits for its first painted screen, types into the search line once.
PickerTimes viaPicker(const QString &typed)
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
        times.search = bench::timed([&] {
            search->setText(typed);
            grid->viewport()->repaint();
        });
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
    viaPicker(typed); // warm up
    const PickerTimes ours = viaPicker(typed);
    const QString open = List + QStringLiteral(" Where (Is_asm=0)");
    const QString search =
        List
        + QStringLiteral(" Where ((Is_asm=0) And (Name_e Like 'Item 9999%')) Or ((Is_asm=0)"
                         " And (Item_id Like '%Item 9999%' ESCAPE '\\'))");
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
    const double rawSearch = bench::rawRead(db, search);
    std::printf("%s: %d items: opening %.1f ms, raw %.1f ms, ratio %.2f (target 4)\n",
                qPrintable(db::Dialect::engineName(engine)), Items, ours.open, rawOpen,
                ours.open / rawOpen);
    std::printf("%s: of which the data path alone %.1f ms, ratio %.2f\n",
                qPrintable(db::Dialect::engineName(engine)), dataPath, dataPath / rawOpen);
    std::printf("%s: search-line reload %.1f ms, raw %.1f ms, ratio %.2f (target 3)\n",
                qPrintable(db::Dialect::engineName(engine)), ours.search, rawSearch,
                ours.search / rawSearch);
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
