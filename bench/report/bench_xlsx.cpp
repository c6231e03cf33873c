// The XLSX export of the 100-page list against writing the same cells straight through
// libxlsxwriter: prints both times and their ratio (target: at most 1.5).
#include "platform/data/DataSet.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "platform/report/SheetOutput.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <xlsxwriter.h>

using namespace norvane;
using namespace norvane::report;

namespace {

struct RawCell {
    lxw_row_t row;
    lxw_col_t col;
    QByteArray text;
    bool number;
    double value;
};

// The cells as a program with its own grid would hand them to the library.
double writeRaw(const std::vector<RawCell> &cells, const QString &file)
{
    QElapsedTimer t;
    t.start();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray name = file.toLocal8Bit();
    lxw_workbook *book = workbook_new_opt(name.constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    for (const RawCell &c : cells) {
        if (c.number)
            worksheet_write_number(sheet, c.row, c.col, c.value, nullptr);
        else
            worksheet_write_string(sheet, c.row, c.col, c.text.constData(), nullptr);
    }
    workbook_close(book);
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    data::DataSet rows;
    data::DataPacket packet;
    packet.fields = {{QStringLiteral("Row_id"), data::FieldType::Int32},
                     {QStringLiteral("Store_id"), data::FieldType::Int32},
                     {QStringLiteral("StoreNameA"), data::FieldType::String, 100},
                     {QStringLiteral("StoreNameE"), data::FieldType::String, 100},
                     {QStringLiteral("Amount"), data::FieldType::Currency}};
    for (int i = 1; i <= 5000; ++i) {
        const int store = (i - 1) / 50 + 1;
        packet.rows.append({i, store, QStringLiteral("مستودع %1").arg(store),
                            QStringLiteral("Store %1").arg(store),
                            QVariant::fromValue(Currency::fromRaw(i))});
    }
    rows.loadPacket(std::move(packet));
    Report report;
    report.bindDataSet(QStringLiteral("db1"), &rows);
    if (!report.load(QStringLiteral(NORVANE_REPORT_SAMPLES "/600.fr3")) || !report.prepare()) {
        std::fprintf(stderr, "cannot prepare: %s\n", qPrintable(report.errorString()));
        return 1;
    }
    const SheetGrid grid =
        SheetGrid::build(report.prepared(), isRightToLeftReport(report.prepared()));
    std::vector<RawCell> cells;
    for (const SheetCell &c : grid.cells)
        cells.push_back(
            {lxw_row_t(c.row), lxw_col_t(c.column), c.text.toUtf8(), c.isNumber, c.number});
    QElapsedTimer gridTimer;
    gridTimer.start();
    SheetGrid::build(report.prepared(), false);
    const double gridMs = gridTimer.nsecsElapsed() / 1e6;
    QElapsedTimer pagesTimer;
    pagesTimer.start();
    for (int i = 0; i < report.prepared().pageCount(); ++i)
        report.prepared().page(i);
    const double pagesMs = pagesTimer.nsecsElapsed() / 1e6;
    QTemporaryDir dir;
    double best = 1e18;
    double bestRaw = 1e18;
    double bestWrite = 1e18;
    double bestGrid = 1e18;
    for (int round = 0; round < 7; ++round) {
        QElapsedTimer t;
        t.start();
        QString error;
        if (!exportPrepared(report.prepared(), dir.filePath(QStringLiteral("e.xlsx")),
                            ExportFormat::Xlsx, &error)) {
            std::fprintf(stderr, "export failed: %s\n", qPrintable(error));
            return 1;
        }
        best = qMin(best, t.nsecsElapsed() / 1e6);
        bestRaw = qMin(bestRaw, writeRaw(cells, dir.filePath(QStringLiteral("r.xlsx"))));
        t.restart();
        XlsxOutput::write(grid, dir.filePath(QStringLiteral("g.xlsx")));
        bestWrite = qMin(bestWrite, t.nsecsElapsed() / 1e6);
        t.restart();
        SheetGrid::build(report.prepared(), false);
        bestGrid = qMin(bestGrid, t.nsecsElapsed() / 1e6);
    }
    std::printf("xlsx export of %d pages (%zu cells): %.1f ms; raw libxlsxwriter: %.1f ms; "
                "ratio %.2f (target <= 1.5)\n",
                report.prepared().pageCount(), cells.size(), best, bestRaw, best / bestRaw);
    std::printf("of which: building the grid %.1f ms (first %.1f ms), writing it %.1f ms; "
                "reading every page whole %.1f ms\n",
                bestGrid, gridMs, bestWrite, pagesMs);
    return 0;
}
