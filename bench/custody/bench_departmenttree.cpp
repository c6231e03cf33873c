// The departments tree of 3,000 departments (30 firms of 99 departments each): opening it (every
// row over loopback TCP into the data set) against the same query read straight through the raw
// engine library, and saving a new department (numbered inside the save's transaction, then
// the tree read again) against a raw transaction inserting the row with the same numbers and
// the same read. Both engines; the opening alternates with the raw read for several rounds
// (NORVANE_BENCH_ROUNDS, 3 by default), the saves are 20 of each; prints medians, bests and
// their ratios.
// PostgreSQL runs when NORVANE_PG_* names a server.
#include "bench/services/EngineBench.h"
#include "bench/services/RawEngine.h"
#include "client/custody/DepartmentTrees.h"
#include "platform/data/Field.h"
#include "tests/stockscreens/StockScreenFixture.h"

#include <cstdio>

using namespace norvane;
using namespace norvane::test;

namespace {

constexpr int Departments = 3000;
constexpr int Firms = 30;
constexpr int Saves = 20;
const QString TreeSql = QStringLiteral("Select * From Firms order by Parent_id ");

void addDepartments(db::Connection &conn)
{
    conn.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                             " WHERE i < %1) INSERT INTO Firms (Firm_ID, Firm_Code, Parent_id,"
                             " Desc_Name_a, Desc_Name_e) SELECT i, CAST(i AS VARCHAR(10)),"
                             " CASE WHEN i <= %2 THEN 0 ELSE (i - %2 - 1) % %2 + 1 END,"
                             " 'قسم ' || CAST(i AS VARCHAR(10)), 'Dep ' || CAST(i AS VARCHAR(10))"
                             " FROM n")
                  .arg(Departments)
                  .arg(Firms));
}

// A new main department as a raw transaction: the next number, the code after the highest
// firm, the row.
QStringList rawSave(int)
{
    return {QStringLiteral(
        "INSERT INTO Firms (Firm_ID, Firm_Code, Parent_id, Desc_Name_a, Desc_Name_e) SELECT"
        " MAX(Firm_ID) + 1, '0' || CAST((SELECT CAST(MAX(Firm_ID) AS INTEGER) + 1 FROM Firms"
        " WHERE Parent_id = 0) AS VARCHAR(12)), 0, 'فرع', 'Branch' FROM Firms")};
}

void benchEngine(TestDatabase &db, StockScreenServer &server)
{
    const db::Engine engine = db.params().engine;
    const QString name = db::Dialect::engineName(engine);
    const double seeded = bench::timed([&] { addDepartments(db.connection()); });
    std::printf("%s: %d departments made in %.1f ms\n", qPrintable(name), Departments, seeded);
    auto session = server.adminSession();
    const bench::RawReader reader(db);

    std::vector<double> open, rawOpen, save;
    int rows = 0;
    size_t cells = 0;
    for (int round = 0; round < bench::rounds(3); ++round) {
        custody::DepartmentTreeModel tree;
        open.push_back(bench::timed([&] { tree.load(); }));
        rows = tree.dataSet().recordCount();
        rawOpen.push_back(bench::timed([&] { cells = reader.read(TreeSql).size(); }));
    }
    std::printf("%s: opening the tree, %d rows (%zu cells raw), %d rounds: over TCP median %.1f"
                " ms best %.1f ms, raw read median %.1f ms best %.1f ms, ratio of medians %.2f,"
                " of bests %.2f\n",
                qPrintable(name), rows, cells, int(open.size()), bench::median(open),
                bench::best(open), bench::median(rawOpen), bench::best(rawOpen),
                bench::median(open) / bench::median(rawOpen),
                bench::best(open) / bench::best(rawOpen));

    // Saves: ours one by one; the raw transactions on one connection, its opening left out.
    custody::DepartmentTreeModel tree;
    tree.load();
    for (int i = 0; i < Saves; ++i)
        save.push_back(bench::timed([&] {
            tree.addMain();
            tree.field(QStringLiteral("Desc_Name_e"))->setAsString(QStringLiteral("Branch"));
            tree.dataSet().post();
        }));
    const double connect = bench::rawRun(db, 0, rawSave);
    const double rawInsert = (bench::rawRun(db, Saves, rawSave) - connect) / Saves;
    const double rawSaveRead = rawInsert + bench::median(rawOpen);
    std::printf("%s: saving a new department and reading the tree again, %d saves (%d rows"
                " after): median %.1f ms best %.1f ms; raw transaction %.2f ms and read %.1f ms"
                " (median): %.1f ms, ratio of medians %.2f\n",
                qPrintable(name), Saves, tree.dataSet().recordCount(), bench::median(save),
                bench::best(save), rawInsert, bench::median(rawOpen), rawSaveRead,
                bench::median(save) / rawSaveRead);
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runOnEngines(argc, argv, benchEngine);
}
