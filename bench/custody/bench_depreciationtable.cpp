// The depreciation table of 10,000 assets with 60 monthly installments each (600,000 schedule
// rows) as the report prints it: the one grouped statement over loopback TCP into a data set,
// the shipped template prepared and written to PDF. Against it: the same statement read
// straight through the raw engine library and its rows drawn by a bare QPdfWriter loop, 40 rows
// a page. Both engines, the sides alternating for several rounds (NORVANE_BENCH_ROUNDS, 3 by
// default); prints the median and best of each and their ratios (target: at most 2).
// PostgreSQL runs when NORVANE_PG_* names a server.
#include "bench/services/EngineBench.h"
#include "bench/services/RawEngine.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/printing/ReportLoad.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/reports/templates/TemplateInstall.h"
#include "library/components/core/ProgramPaths.h"
#include "platform/report/ReportOutput.h"
#include "tests/stockscreens/StockScreenFixture.h"

#include <QPainter>
#include <QPdfWriter>

#include <cstdio>

using namespace norvane;
using namespace norvane::test;

namespace {

constexpr int Assets = 10000;
constexpr int Installments = 60;

void addAssets(db::Connection &conn)
{
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT"
                                           " i + 1 FROM n WHERE i < %1) ");
    conn.exec(numbers.arg(Assets)
              + QStringLiteral("INSERT INTO Assets (Asset_id, Asset_name, Qty, Value_start,"
                               " Value_salvage, Life_count, Life_unit, Dep_method, Dep_date,"
                               " Status_id, Locked) SELECT i, 'Asset ' || CAST(i AS VARCHAR(10)),"
                               " 1, 6000, 0, 5, 3, 1, 20220101, 0, 0 FROM n"));
    // Installment k of every asset: month k from January 2022, 100 each.
    conn.exec(numbers.arg(Installments)
              + QStringLiteral("INSERT INTO Trans_1 (Asset_id, Trans_id, Trans_date, Amount,"
                               " Total, Cur_Val, Posted) SELECT Assets.Asset_id, n.i, 20220001 +"
                               " (n.i - 1) / 12 * 10000 + ((n.i - 1) % 12 + 1) * 100, 100,"
                               " 100 * n.i, 6000 - 100 * n.i, 0 FROM Assets CROSS JOIN n"));
    conn.exec(QStringLiteral("INSERT INTO Trans_4 (Asset_id, Trans_id, Trans_Date, Removed_Qty,"
                             " Locked) SELECT Asset_id, 1, 20230101, 0, 0 FROM Assets WHERE"
                             " Asset_id % 10 = 0"));
}

// The bare page loop: every value of every row drawn as text, 40 rows a page.
void drawRaw(const std::vector<bench::RawCell> &cells, int columns, const QString &file)
{
    QPdfWriter pdf(file);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    QPainter p(&pdf);
    const int rowHeight = pdf.height() / 42;
    const int width = pdf.width() / columns;
    int line = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        const int column = int(i % size_t(columns));
        if (column == 0 && line == 40) {
            pdf.newPage();
            line = 0;
        }
        const bench::RawCell &c = cells[i];
        QString text;
        if (const auto *n = std::get_if<qint64>(&c))
            text = QString::number(*n);
        else if (const auto *d = std::get_if<double>(&c))
            text = QString::number(*d, 'f', 2);
        else if (const auto *s = std::get_if<std::string>(&c))
            text = QString::fromStdString(*s);
        p.drawText(column * width, (line + 1) * rowHeight, text);
        if (column == columns - 1)
            ++line;
    }
}

void benchEngine(TestDatabase &db, StockScreenServer &server)
{
    const db::Engine engine = db.params().engine;
    const double seeded = bench::timed([&] { addAssets(db.connection()); });
    std::printf("%s: %d assets with %d installments made in %.1f ms\n",
                qPrintable(db::Dialect::engineName(engine)), Assets, Installments, seeded);
    auto session = server.adminSession();
    const bench::ReportSink sink;
    const QString sql = clientui::ScreenTexts::of(QStringLiteral("C_Rep_418"))
                            .sql(QStringLiteral("Table"), {{QStringLiteral("today"), 20240615}});

    const bench::RawReader reader(db);
    std::vector<double> ours, raw;
    int rows = 0, pages = 0;
    for (int round = 0; round < bench::rounds(3); ++round) {
        ours.push_back(bench::timed([&] {
            data::DataSet ds;
            dataaccess::OpenQuery(ds, QStringLiteral("C_Rep_418"), sql);
            rows = ds.recordCount();
            report::Report rep;
            rep.bindDataSet(QStringLiteral("db"), &ds);
            printing::LoadReport(rep, QStringLiteral("C_418"), -1);
            rep.prepare();
            pages = rep.prepared().pageCount();
            report::PdfOutput::write(rep.prepared(),
                                     sink.out.filePath(QStringLiteral("ours.pdf")));
        }));
        raw.push_back(bench::timed(
            [&] { drawRaw(reader.read(sql), 7, sink.out.filePath(QStringLiteral("raw.pdf"))); }));
    }
    std::printf("%s: depreciation table, %d rows, %d pages, %d rounds: ours median %.1f ms best"
                " %.1f ms, raw query and QPdfWriter median %.1f ms best %.1f ms, ratio of"
                " medians %.2f, of bests %.2f (target at most 2)\n",
                qPrintable(db::Dialect::engineName(engine)), rows, pages, int(ours.size()),
                bench::median(ours), bench::best(ours), bench::median(raw), bench::best(raw),
                bench::median(ours) / bench::median(raw), bench::best(ours) / bench::best(raw));
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runOnEngines(argc, argv, benchEngine);
}
