// The XLSX export of the 100-page list against writing the same cells straight through
// libxlsxwriter, with the same formats, column widths, merges and sheet direction and the same
// workbook options: prints both times and their ratio (target: at most 1.3), and where the
// export's time goes.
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

// Times a report's XLSX export against a plain libxlsxwriter loop that writes the same cells. The
// prepared report becomes a SheetGrid once, and rawSheetOf flattens that grid into cells, a list
// of distinct looks and column widths before any raw timing starts. Each cell refers to its look
// by index, and writeRaw turns the looks into formats in the same order, so the two lists must
// stay parallel. main then runs the export, the raw write and the export's separate stages in
// every round and keeps the fastest time of each.
struct RawCell {
    lxw_row_t row;
    lxw_col_t col;
    lxw_col_t lastCol; // beyond col: merged across
    QByteArray text;
    bool number;
    double value;
    int look; // index into RawSheet::looks
};

// A cell's look as the export writes it: number format, bold, horizontal alignment.
struct RawLook {
    QByteArray numberFormat;
    bool bold;
    uint8_t align; // LXW_ALIGN_*, or LXW_ALIGN_NONE
};

// What the export writes, as a program with its own grid would hand it to the library: the
// same cells, looks, column widths, merges and sheet direction.
struct RawSheet {
    std::vector<RawCell> cells;
    std::vector<RawLook> looks;
    std::vector<double> widths; // Excel characters
    bool rightToLeft = false;
};

// Conversion to UTF-8 and the matching of looks happen here, outside writeRaw's timer, so the raw
// time holds library work alone.
RawSheet rawSheetOf(const SheetGrid &grid)
{
    RawSheet raw;
    raw.rightToLeft = grid.rightToLeft;
    // One entry per grid column, so the position is the column number. A width of 70 becomes 10
    // characters; a width of 2 would give 0.29 and is raised to 0.5.
    for (double w : grid.columnWidths)
        raw.widths.push_back(qMax(0.5, w / 7.0));
    for (const SheetCell &c : grid.cells) {
        const int h = c.align & Qt::AlignHorizontal_Mask;
        // Alignments other than centre, right and left, such as justify, fall through to
        // LXW_ALIGN_NONE, and writeRaw then sets no alignment.
        const uint8_t align = (h & Qt::AlignHCenter) ? LXW_ALIGN_CENTER
                              : (h & Qt::AlignRight) ? LXW_ALIGN_RIGHT
                              : (h & Qt::AlignLeft)  ? LXW_ALIGN_LEFT
                                                     : LXW_ALIGN_NONE;
        const RawLook look{c.numberFormat.toUtf8(), c.bold, align};
        int index = 0;
        // Linear search for an equal look. When none matches, index ends at the list's size, which
        // is exactly where push_back puts the new look; the first cell therefore gets index 0.
        while (index < int(raw.looks.size())
               && (raw.looks[size_t(index)].numberFormat != look.numberFormat
                   || raw.looks[size_t(index)].bold != look.bold
                   || raw.looks[size_t(index)].align != look.align))
            ++index;
        if (index == int(raw.looks.size()))
            raw.looks.push_back(look);
        // lastCol is inclusive: column 2 with a span of 3 ends at 4, and a span of 1 gives lastCol
        // equal to col, which writeRaw takes as not merged. A number's text stays empty because
        // its value is written separately.
        raw.cells.push_back(
            {lxw_row_t(c.row), lxw_col_t(c.column), lxw_col_t(c.column + c.columnSpan - 1),
             c.isNumber ? QByteArray() : c.text.toUtf8(), c.isNumber, c.number, index});
    }
    return raw;
}

double writeRaw(const RawSheet &raw, const QString &file)
{
    QElapsedTimer t;
    t.start();
    lxw_workbook_options options{};
    // In this mode the library flushes a row once a later one is begun, so the cells must arrive
    // in row order; a cell for an earlier row would be lost.
    options.constant_memory = LXW_TRUE;
    const QByteArray name = file.toLocal8Bit();
    lxw_workbook *book = workbook_new_opt(name.constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    if (raw.rightToLeft)
        worksheet_right_to_left(sheet);
    for (size_t c = 0; c < raw.widths.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), raw.widths[c], nullptr);
    std::vector<lxw_format *> formats;
    for (const RawLook &look : raw.looks) {
        // The workbook owns its formats and frees them in workbook_close, so these pointers are
        // not used after it.
        lxw_format *f = workbook_add_format(book);
        if (!look.numberFormat.isEmpty())
            format_set_num_format(f, look.numberFormat.constData());
        if (look.bold)
            format_set_bold(f);
        if (look.align != LXW_ALIGN_NONE)
            format_set_align(f, look.align);
        formats.push_back(f);
    }
    for (const RawCell &c : raw.cells) {
        lxw_format *f = formats[size_t(c.look)];
        // The library refuses to merge a single cell, hence the test for a wider range.
        if (c.lastCol > c.col)
            worksheet_merge_range(sheet, c.row, c.col, c.row, c.lastCol, c.text.constData(), f);
        else if (!c.number)
            worksheet_write_string(sheet, c.row, c.col, c.text.constData(), f);
        // Not an else branch: a merged number has just had its range written with empty text, and
        // this puts the value into the range's first cell.
        if (c.number)
            worksheet_write_number(sheet, c.row, c.col, c.value, f);
    }
    // Closing assembles and writes the file, so the time is read only afterwards.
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
        // Fifty rows per store: rows 1 to 50 belong to store 1, row 51 starts store 2, and row
        // 5000 belongs to store 100.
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
    const RawSheet raw = rawSheetOf(grid);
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
    // Larger than any real timing, so the first round replaces it.
    double best = 1e18;
    double bestRaw = 1e18;
    double bestWrite = 1e18;
    double bestGrid = 1e18;
    // Each minimum is kept on its own and may come from a different round, so the grid and writing
    // times need not add up to the export's.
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
        bestRaw = qMin(bestRaw, writeRaw(raw, dir.filePath(QStringLiteral("r.xlsx"))));
        t.restart();
        // Writes the grid built before the loop, so this measures writing without building.
        XlsxOutput::write(grid, dir.filePath(QStringLiteral("g.xlsx")));
        bestWrite = qMin(bestWrite, t.nsecsElapsed() / 1e6);
        t.restart();
        SheetGrid::build(report.prepared(), false);
        bestGrid = qMin(bestGrid, t.nsecsElapsed() / 1e6);
    }
    std::printf("xlsx export of %d pages (%zu cells): %.1f ms; raw libxlsxwriter: %.1f ms; "
                "ratio %.2f (target <= 1.3)\n",
                report.prepared().pageCount(), raw.cells.size(), best, bestRaw, best / bestRaw);
    std::printf("of which: building the grid %.1f ms (first %.1f ms), writing it %.1f ms; "
                "reading every page whole %.1f ms\n",
                bestGrid, gridMs, bestWrite, pagesMs);
    return 0;
}
