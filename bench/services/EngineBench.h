#pragma once
// The frame of the client-side benchmarks: each engine's test database with a started server,
// the report output caught in a folder, and the run on both engines.
//
//   void benchEngine(TestDatabase &db, StockScreenServer &server) { ... }
//   int main(int argc, char **argv) { return bench::runOnEngines(argc, argv, benchEngine); }
#include "client/reports/templates/TemplateInstall.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/ProgramPaths.h"
#include "platform/core/HeapReuse.h"
#include "platform/db/Dialect.h"
#include "platform/report/ui/OutputBackend.h"
#include "tests/stockscreens/StockScreenFixture.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace norvane::bench {

// Previews written into a folder of their own, with the shipped templates installed in the
// program's report folder; `out` holds the run's other files too.
struct ReportSink {
    ReportSink()
    {
        reports::installTemplates(n47::ReportPath());
        shared::SetupData().PreviewReceipt = true;
    }
    QTemporaryDir out;
    report::FolderBackend sink{out.filePath(QStringLiteral("sink"))};
    const report::ScopedOutputBackend use{sink};
};

// Runs the benchmark on SQLite, then on PostgreSQL where NORVANE_PG_* names a server, each on a
// fresh database with its server started; an engine without a database says why. The heap is
// kept as both programs keep it. Output is line-buffered, the direction left to right; the
// machine's load average closes the run.
inline int runOnEngines(int argc, char **argv,
                        void (*benchEngine)(test::TestDatabase &, test::StockScreenServer &))
{
    core::keepFreedHeap(); // as both programs do at start
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    n47::SetRightToLeft(false);
    for (const db::Engine engine : {db::Engine::SQLite, db::Engine::PostgreSQL}) {
        test::TestDatabase db(engine);
        if (!db.isOpen()) {
            std::printf("%s: skipped (%s)\n", qPrintable(db::Dialect::engineName(engine)),
                        qPrintable(db.problem()));
            continue;
        }
        test::StockScreenServer server(db);
        if (server.started)
            benchEngine(db, server);
    }
    QFile load(QStringLiteral("/proc/loadavg"));
    if (load.open(QIODevice::ReadOnly))
        std::printf("load average: %s", load.readAll().constData());
    return 0;
}

} // namespace norvane::bench
