// The detailed current stock report of a store holding 100,000 stock rows (25,000 items in four
// batches each, every row with its receipt line), to PDF the way the report prints: the SQL the
// report's model builds, its rows over loopback TCP, the shipped template prepared by the
// report engine, the PDF written page by page. Against it: the same query read straight through
// the raw engine library and the same cells drawn row by row on a bare QPdfWriter. Both
// engines, the sides alternating for several rounds (NORVANE_BENCH_ROUNDS, 3 by default);
// prints the median and best of each, their ratios (target: at most 2), where the report's time
// goes, and the model's whole OK through the report sink (which also writes every page as
// JSON). PostgreSQL runs when NORVANE_PG_* names a server.
#include "bench/services/EngineBench.h"
#include "bench/services/RawEngine.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/reports/stock/Rep406_ItemsStock.h"
#include "client/reports/templates/TemplateInstall.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/ProgramPaths.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ui/OutputBackend.h"
#include "tests/stockscreens/StockScreenFixture.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace norvane;
using namespace norvane::test;

namespace {

constexpr int Items = 25000;
constexpr int Batches = 4;

void addStock(db::Connection &conn)
{
    conn.exec(QStringLiteral("INSERT INTO Stores (Store_id, Store_name, Store_nameE) VALUES"
                             " (1, 'المخزن', 'Store')"));
    conn.exec(QStringLiteral("INSERT INTO LUnit (Item_id, Name_a, Name_e) VALUES (1, 'حبة',"
                             " 'Piece')"));
    conn.exec(QStringLiteral("INSERT INTO IGroups (Group_id, Group_name, Group_name_e, Parent_id)"
                             " VALUES (1, 'عام', 'General', 0)"));
    const QString items = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT"
                                         " i + 1 FROM n WHERE i < %1) ")
                              .arg(Items);
    const QString rows = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT"
                                        " i + 1 FROM n WHERE i < %1) ")
                             .arg(Items * Batches - 1);
    const QString item = QStringLiteral("'I' || CAST(i AS VARCHAR(10))");
    conn.exec(items
              + QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Group_id,"
                               " Unit_id) SELECT %1, 'صنف ' || CAST(i AS VARCHAR(10)),"
                               " 'Item ' || CAST(i AS VARCHAR(10)), 1, 1 FROM n")
                    .arg(item));
    conn.exec(items
              + QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost,"
                               " Price) SELECT %1, 1, 1, 2.5, 4 FROM n")
                    .arg(item));
    // Row i: item i / 4 + 1, batch i % 4 + 1.
    const QString rowItem = QStringLiteral("'I' || CAST(i / %1 + 1 AS VARCHAR(10))").arg(Batches);
    const QString rowBatch = QStringLiteral("i % %1 + 1").arg(Batches);
    conn.exec(rows
              + QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id,"
                               " Exp_date, Qty_in, Qty_out, Qty_book) SELECT 1, %1, %2,"
                               " 20251231, 10, 3, 0 FROM n")
                    .arg(rowItem, rowBatch));
    conn.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                             " TStore_id) VALUES (1, 1, 1, 20240301, 0)"));
    conn.exec(rows
              + QStringLiteral("INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id,"
                               " Item_id, Batch_id, Trans_date, Exp_date, Unit_id,"
                               " Unit_qty, Qty, Qty_in, Qty_out, Cost, Price) SELECT 1, 1,"
                               " 1, i + 1, %1, %2, 20240301, 20251231, 1, 1, 10, 10, 0,"
                               " 2.5, 4 FROM n")
                    .arg(rowItem, rowBatch));
}

// The raw side: every cell of the query, then the same eleven cells a row drawn on PDF pages.
double rawPdf(const TestDatabase &db, const QString &sql, const QString &file)
{
    const bench::RawReader reader(db);
    const double ms = bench::timed([&] {
        const std::vector<bench::RawCell> cells = reader.read(sql);
        QPdfWriter pdf(file);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Landscape);
        pdf.setResolution(96);
        QPainter p(&pdf);
        p.setFont(QFont(QStringLiteral("Arial"), 9));
        const auto text = [](const bench::RawCell &v) {
            if (const auto *n = std::get_if<qint64>(&v))
                return QString::number(*n);
            if (const auto *d = std::get_if<double>(&v))
                return QString::number(*d, 'f', 2);
            if (const auto *s = std::get_if<std::string>(&v))
                return QString::fromStdString(*s);
            return QString();
        };
        // The columns of the detailed layout: code, name, batch, expiry, in, returns, out,
        // point of sale, balance, cost, value.
        const int columns = 28;
        const int shown[] = {1, 3, 7, 8, 18, 19, 16, 20, 10, 26, 23};
        const size_t rowCount = cells.size() / size_t(columns);
        int y = 40;
        for (size_t r = 0; r < rowCount; ++r) {
            if (y > 700) {
                pdf.newPage();
                y = 40;
            }
            int x = 10;
            for (const int c : shown) {
                p.drawText(QRect(x, y, 90, 18), Qt::AlignLeft,
                           text(cells[r * columns + size_t(c)]));
                x += 95;
            }
            y += 19;
        }
    });
    return ms;
}

void benchEngine(TestDatabase &db, StockScreenServer &server)
{
    const db::Engine engine = db.params().engine;
    const double seeded = bench::timed([&] { addStock(db.connection()); });
    std::printf("%s: %d stock rows made in %.1f ms\n", qPrintable(db::Dialect::engineName(engine)),
                Items * Batches, seeded);
    auto session = server.adminSession();
    const bench::ReportSink sink;

    // The model once, through the sink (its PDF and the JSON of every page), for the SQL it
    // builds and as the whole path a test sees.
    reports::TRep406Model m;
    m.applyDefaults();
    m.setText(QStringLiteral("F1"), QStringLiteral("1"));
    m.setChecked(QStringLiteral("R2"), true);
    bool done = true;
    const double throughSink = bench::timed([&] { done = m.ok(); });
    const QString sql = m.lastChoice().sql;
    const QString id = m.lastChoice().templateId;

    // A print as a user's costs: the rows over TCP, the template, the layout, the PDF.
    std::vector<double> ours, raw, read, layout, write;
    int pages = 0;
    for (int round = 0; round < bench::rounds(3); ++round) {
        data::DataSet rows;
        report::Report rep;
        ours.push_back(bench::timed([&] {
            read.push_back(bench::timed([&] {
                dataaccess::OpenQuery(rows, QStringLiteral("Rep406_ItemsStockdbx"), sql);
            }));
            rep.bindDataSet(QStringLiteral("dbx"), &rows);
            printing::LoadReport(rep, id, -1);
            layout.push_back(bench::timed([&] { rep.prepare(); }));
            write.push_back(bench::timed([&] {
                report::PdfOutput::write(rep.prepared(),
                                         sink.out.filePath(QStringLiteral("ours.pdf")));
            }));
        }));
        pages = rep.prepared().pageCount();
        raw.push_back(rawPdf(db, sql, sink.out.filePath(QStringLiteral("raw.pdf"))));
    }
    std::printf("%s: %d stock rows, detailed, to PDF%s, %d rounds: report median %.1f ms best"
                " %.1f ms (%d pages, %lld bytes), raw read and QPdfWriter median %.1f ms best"
                " %.1f ms (%lld bytes), ratio of medians %.2f, of bests %.2f (target at most"
                " 2)\n",
                qPrintable(db::Dialect::engineName(engine)), Items * Batches,
                done ? "" : " FAILED", int(ours.size()), bench::median(ours), bench::best(ours),
                pages, QFileInfo(sink.out.filePath(QStringLiteral("ours.pdf"))).size(),
                bench::median(raw), bench::best(raw),
                QFileInfo(sink.out.filePath(QStringLiteral("raw.pdf"))).size(),
                bench::median(ours) / bench::median(raw), bench::best(ours) / bench::best(raw));
    std::printf("    of which (medians): rows over TCP %.1f ms, report layout %.1f ms, PDF %.1f"
                " ms; the model's OK through the report sink %.1f ms\n",
                bench::median(read), bench::median(layout), bench::median(write), throughSink);
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runOnEngines(argc, argv, benchEngine);
}
