// Exporting a stocktaking sheet of 20,000 lines to XLSX through the sheet's export (the export
// query over loopback TCP, the "Stock_Excel" template prepared by the report engine, the sheet
// grid written by libxlsxwriter) against reading the same query straight through the raw engine
// library and writing the same heading and cells with libxlsxwriter, on both engines. The two
// sides alternate for several rounds (NORVANE_BENCH_ROUNDS, 5 by default); prints the median
// and best of each and their ratios (target: at most 4), and the ratio of the process's CPU time
// (client and in-process server threads), which a loaded machine disturbs less. PostgreSQL runs
// when NORVANE_PG_* names a server.
#include "bench/services/EngineBench.h"
#include "bench/services/RawEngine.h"
#include "client/foundation/printing/ReportLoad.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/frames/document/DocModel.h"
#include "client/stock/stocktaking/StockTakingRules.h"
#include "client/stock/stocktaking/StockTakingSearch.h"
#include "library/components/core/ProgramPaths.h"
#include "platform/report/ReportExport.h"
#include "tests/stockscreens/StockScreenFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <xlsxwriter.h>

using namespace norvane;
using namespace norvane::test;

namespace {

constexpr int Rows = 20000;

// Milliseconds of CPU time used by every thread of this process so far.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

const char *const Fields[] = {
    "TransID",  "TransDate", "StoreID", "StoreNameA", "StoreNameE", "UserName",  "Item_id",
    "Batch_id", "Exp_date",  "Qty",     "Unit_qty",   "Difference", "Qty_Stock", "Unit_Cost",
    "Remarks",  "Cost",      "Price",   "ItemNameA",  "ItemNameE",  "unitNameA", "UnitNameE"};

void addSheet(db::Connection &conn)
{
    conn.exec(QStringLiteral("INSERT INTO Stores (Store_id, Store_name, Store_nameE) VALUES"
                             " (1, 'المخزن', 'Store')"));
    conn.exec(QStringLiteral("INSERT INTO LUnit (Item_id, Name_a, Name_e) VALUES (1, 'حبة',"
                             " 'Piece')"));
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT"
                                           " i + 1 FROM n WHERE i < %1) ")
                                .arg(Rows);
    conn.exec(numbers
              + QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Is_asm)"
                               " SELECT 'I' || CAST(i AS VARCHAR(10)), 'صنف ' || CAST(i AS"
                               " VARCHAR(10)), 'Item ' || CAST(i AS VARCHAR(10)), 1, 0 FROM n"));
    conn.exec(QStringLiteral("INSERT INTO Stock_a (Store_id, Trans_id, Trans_date, Posted,"
                             " User_id) VALUES (1, 1, 20240315, 0, 2)"));
    conn.exec(numbers
              + QStringLiteral("INSERT INTO Stock_b (Store_id, Trans_id, Item_id, Batch_id,"
                               " Exp_date, Qty, Unit_id, Unit_qty, Difference, Qty_Stock,"
                               " Unit_Cost, cost, Price) SELECT 1, 1, 'I' || CAST(i AS"
                               " VARCHAR(10)), 0, 0, 7, 1, 1, 2, 5, 1.5, 3, 4.25 FROM n"));
}

// The raw side: every cell of the query as the library reads it, then one workbook of the
// heading and those cells, numbers as numbers.
double rawExport(const TestDatabase &db, const QString &sql, const QString &file)
{
    std::vector<bench::RawCell> cells;
    const bench::RawReader reader(db);
    const double ms = bench::timed([&] {
        cells = reader.read(sql);
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        const QByteArray name = file.toUtf8();
        lxw_workbook *book = workbook_new_opt(name.constData(), &options);
        lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
        const int columns = int(std::size(Fields));
        for (int c = 0; c < columns; ++c)
            worksheet_write_string(sheet, 0, lxw_col_t(c), Fields[c], nullptr);
        for (size_t i = 0; i < cells.size(); ++i) {
            const lxw_row_t row = lxw_row_t(1 + i / size_t(columns));
            const lxw_col_t col = lxw_col_t(i % size_t(columns));
            const bench::RawCell &v = cells[i];
            if (const auto *n = std::get_if<qint64>(&v))
                worksheet_write_number(sheet, row, col, double(*n), nullptr);
            else if (const auto *d = std::get_if<double>(&v))
                worksheet_write_number(sheet, row, col, *d, nullptr);
            else if (const auto *s = std::get_if<std::string>(&v))
                worksheet_write_string(sheet, row, col, s->c_str(), nullptr);
        }
        workbook_close(book);
    });
    return ms;
}

void benchEngine(TestDatabase &db, StockScreenServer &server)
{
    const db::Engine engine = db.params().engine;
    addSheet(db.connection());
    auto session = server.adminSession();
    const QString reports = n47::ProgPath() + QStringLiteral("Reports/");
    QDir().mkpath(reports);
    QFile::copy(QStringLiteral(NORVANE_STOCK_EXCEL), reports + QStringLiteral("Stock_Excel.fr3"));

    frames::document::DocModel doc(stock::StockTakingType(), 1);
    doc.open();
    QTemporaryDir out;
    const QString sql = doc.sqlText(QStringLiteral("ExportSheet"),
                                    {{QStringLiteral("sheet"), 1}, {QStringLiteral("store"), 1}});
    QString why;
    bool done = true;
    std::vector<double> ours, raw, oursCpu, rawCpu;
    for (int round = 0; round < bench::rounds(5); ++round) {
        double cpu = cpuMs();
        ours.push_back(bench::timed([&] {
            done = stock::exportStockTaking(doc, out.filePath(QStringLiteral("ours.xlsx")), &why)
                   && done;
        }));
        oursCpu.push_back(cpuMs() - cpu);
        cpu = cpuMs();
        raw.push_back(rawExport(db, sql, out.filePath(QStringLiteral("raw.xlsx"))));
        rawCpu.push_back(cpuMs() - cpu);
    }
    // Where the time goes: the data over TCP, the report's layout, the spreadsheet.
    std::vector<double> read, layout, write;
    for (int round = 0; round < bench::rounds(5); ++round) {
        data::DataSet rows;
        read.push_back(bench::timed([&] {
            dataaccess::OpenQuery(rows, QStringLiteral("Stock_Takingdb1dbSQLServer"), sql);
        }));
        report::Report rep;
        printing::LoadReport(rep, QStringLiteral("Stock_Excel"), 0);
        rep.bindDataSet(QStringLiteral("db"), &rows);
        layout.push_back(bench::timed([&] { rep.prepare(); }));
        write.push_back(bench::timed([&] {
            report::exportPrepared(rep.prepared(), out.filePath(QStringLiteral("parts.xlsx")),
                                   report::ExportFormat::Xlsx);
        }));
    }
    std::printf("%s: a sheet of %d lines to XLSX%s, %d rounds: export median %.1f ms best %.1f ms"
                " (%lld bytes), raw read and libxlsxwriter median %.1f ms best %.1f ms (%lld"
                " bytes), ratio of medians %.2f, of bests %.2f (target at most 4)\n",
                qPrintable(db::Dialect::engineName(engine)), Rows,
                done ? "" : qPrintable(QStringLiteral(" FAILED: ") + why), int(ours.size()),
                bench::median(ours), bench::best(ours),
                QFileInfo(out.filePath(QStringLiteral("ours.xlsx"))).size(), bench::median(raw),
                bench::best(raw), QFileInfo(out.filePath(QStringLiteral("raw.xlsx"))).size(),
                bench::median(ours) / bench::median(raw), bench::best(ours) / bench::best(raw));
    std::printf("    CPU time of the process (medians): export %.1f ms, raw %.1f ms, ratio %.2f\n",
                bench::median(oursCpu), bench::median(rawCpu),
                bench::median(oursCpu) / bench::median(rawCpu));
    std::printf("    of which (medians): data over TCP %.1f ms, report layout %.1f ms, XLSX"
                " %.1f ms\n",
                bench::median(read), bench::median(layout), bench::median(write));
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runOnEngines(argc, argv, benchEngine);
}
