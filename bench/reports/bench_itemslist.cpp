// The items list of 20,000 items in three units each (60,000 rows) as the report prints it: the
// SQL the items model builds (every item, by name), its rows over loopback TCP into a data set,
// the shipped template prepared and written to PDF. Against the rows: the same query read
// straight through the raw engine library. Both engines, the sides alternating for several
// rounds (NORVANE_BENCH_ROUNDS, 3 by default); prints the median and best of each and their
// ratios (target: at most 2), and the report's layout and PDF times beside them. PostgreSQL
// runs when NORVANE_PG_* names a server.
#include "bench/services/EngineBench.h"
#include "bench/services/RawEngine.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/reports/lists/Rep403_Items.h"
#include "client/reports/templates/TemplateInstall.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/ProgramPaths.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ui/OutputBackend.h"
#include "tests/stockscreens/StockScreenFixture.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace norvane;
using namespace norvane::test;

namespace {

constexpr int Items = 20000;

void addItems(db::Connection &conn)
{
    conn.exec(QStringLiteral("INSERT INTO LUnit (Item_id, Name_a, Name_e) VALUES (1, 'حبة',"
                             " 'Piece'), (2, 'علبة', 'Box'), (3, 'كرتون', 'Carton')"));
    conn.exec(QStringLiteral("INSERT INTO IGroups (Group_id, Group_name, Group_name_e, Parent_id)"
                             " VALUES (1, 'عام', 'General', 0)"));
    conn.exec(QStringLiteral("INSERT INTO Vendors (Vendor_id, Vendor_Code, Vendor_name,"
                             " Vendor_nameE) VALUES (1, 'V1', 'مورد', 'Vendor')"));
    const QString items = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT"
                                         " i + 1 FROM n WHERE i < %1) ")
                              .arg(Items);
    const QString item = QStringLiteral("'I' || CAST(i AS VARCHAR(10))");
    conn.exec(items
              + QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Group_id, Unit_id,"
                               " Vendor_id, Country_Of_Origin_id) SELECT %1, 'صنف ' ||"
                               " CAST(i AS VARCHAR(10)), 'Item ' || CAST(i AS VARCHAR(10)), 1,"
                               " 1, 1, 966 FROM n")
                    .arg(item));
    for (int unit = 1; unit <= 3; ++unit)
        conn.exec(items
                  + QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price)"
                                   " SELECT %1, %2, %3, 2.5 * %3, 4 * %3 FROM n")
                        .arg(item)
                        .arg(unit)
                        .arg(unit == 1 ? 1 : unit * 6));
}

double rawRead(const TestDatabase &db, const QString &sql, size_t &cells)
{
    const bench::RawReader reader(db);
    return bench::timed([&] { cells = reader.read(sql).size(); });
}

void benchEngine(TestDatabase &db, StockScreenServer &server)
{
    const db::Engine engine = db.params().engine;
    const double seeded = bench::timed([&] { addItems(db.connection()); });
    std::printf("%s: %d items in 3 units made in %.1f ms\n",
                qPrintable(db::Dialect::engineName(engine)), Items, seeded);
    auto session = server.adminSession();
    const bench::ReportSink sink;

    // The model once through the sink, for the SQL it builds.
    reports::TRep403Model m;
    m.applyDefaults();
    m.setChecked(QStringLiteral("R2"), true);
    const bool done = m.ok();
    const QString sql = m.lastSql();

    std::vector<double> ours, raw, layout, write;
    int rows = 0, pages = 0;
    size_t cells = 0;
    for (int round = 0; round < bench::rounds(3); ++round) {
        data::DataSet ds;
        ours.push_back(bench::timed(
            [&] { dataaccess::OpenQuery(ds, QStringLiteral("Rep403_Itemsdbx"), sql); }));
        rows = ds.recordCount();
        report::Report rep;
        rep.bindDataSet(QStringLiteral("dbx"), &ds);
        printing::LoadReport(rep, QStringLiteral("403"), -1);
        layout.push_back(bench::timed([&] { rep.prepare(); }));
        write.push_back(bench::timed([&] {
            report::PdfOutput::write(rep.prepared(),
                                     sink.out.filePath(QStringLiteral("ours.pdf")));
        }));
        pages = rep.prepared().pageCount();
        raw.push_back(rawRead(db, sql, cells));
    }
    std::printf("%s: items list%s, %d rows (%zu cells raw), %d rounds: rows over TCP median %.1f"
                " ms best %.1f ms, raw read median %.1f ms best %.1f ms, ratio of medians %.2f,"
                " of bests %.2f (target at most 2)\n",
                qPrintable(db::Dialect::engineName(engine)), done ? "" : " FAILED", rows, cells,
                int(ours.size()), bench::median(ours), bench::best(ours), bench::median(raw),
                bench::best(raw), bench::median(ours) / bench::median(raw),
                bench::best(ours) / bench::best(raw));
    std::printf("    the report after the rows (medians): layout %.1f ms, PDF %.1f ms, %d pages\n",
                bench::median(layout), bench::median(write), pages);
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runOnEngines(argc, argv, benchEngine);
}
