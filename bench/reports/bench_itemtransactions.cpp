// One item's transactions in a store over a year, from 80,000 lines of the item (receipts and
// issues of the store, transfers into it from another store, point-of-sale sales) among as
// many lines of other items: the union query the report's model builds and the three sums of
// its opening balance, through the client's data path over loopback TCP, against the same
// statements read straight through the raw engine library. Both engines, the sides alternating
// for several rounds (NORVANE_BENCH_ROUNDS, 3 by default); prints the median and best of each
// and their ratios (target: at most 2), then the layout of the shipped template with its
// running balance and the model's whole OK through the report sink. PostgreSQL runs when
// NORVANE_PG_* names a server.
#include "bench/services/EngineBench.h"
#include "bench/services/RawEngine.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/reports/stock/Rep408_ItemTrans.h"
#include "client/reports/templates/TemplateInstall.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/ProgramPaths.h"
#include "platform/report/ui/OutputBackend.h"
#include "tests/stockscreens/StockScreenFixture.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace norvane;
using namespace norvane::test;

namespace {

constexpr int Lines = 40000; // each of the store's own lines and of the other items

QString numbers(int count)
{
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                          " WHERE i < %1) ")
        .arg(count);
}

// A date of 2023 or 2024 from the row number: day and month cycle, the year alternates.
QString dateOf()
{
    return QStringLiteral("20230101 + 10000 * (i % 2) + 100 * (i % 12) + i % 28");
}

void addLines(db::Connection &conn)
{
    conn.exec(QStringLiteral("INSERT INTO Stores (Store_id, Store_name, Store_nameE) VALUES"
                             " (1, 'المخزن', 'Store'), (2, 'الفرع', 'Branch')"));
    conn.exec(QStringLiteral("INSERT INTO LUnit (Item_id, Name_a, Name_e) VALUES (1, 'حبة',"
                             " 'Piece')"));
    conn.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Group_id, Unit_id)"
                             " VALUES ('I1', 'صنف', 'Item', 1, 1), ('I2', 'آخر', 'Other', 1, 1)"));
    conn.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price)"
                             " VALUES ('I1', 1, 1, 2, 3), ('I2', 1, 1, 2, 3)"));
    const QString line = QStringLiteral(
        "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Trans_date,"
        " Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Cost, Price) SELECT %1, %2, i, 1, '%3', %4,"
        " 1, 1, 3, %5, %6, 2, 3 FROM n");
    // The store's receipts and issues of the item, the other item's lines, and transfers
    // from store 2 into store 1 with their headers.
    conn.exec(numbers(Lines)
              + line.arg(QStringLiteral("1"), QStringLiteral("1 + i % 2"), QStringLiteral("I1"),
                         dateOf(), QStringLiteral("3 * (1 - i % 2)"),
                         QStringLiteral("3 * (i % 2)")));
    conn.exec(numbers(Lines * 2)
              + line.arg(QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("I2"), dateOf(),
                         QStringLiteral("3"), QStringLiteral("0")));
    conn.exec(numbers(Lines / 2)
              + QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                               " TStore_id) SELECT 2, 4, i, %1, 1 FROM n")
                    .arg(dateOf()));
    conn.exec(numbers(Lines / 2)
              + line.arg(QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("I1"), dateOf(),
                         QStringLiteral("0"), QStringLiteral("3")));
    conn.exec(numbers(Lines / 2)
              + QStringLiteral(
                    "INSERT INTO Trans_pos_b (Store_id, Trans_type, Trans_id, Cashier_id, Row_id,"
                    " Item_id, Trans_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Cost,"
                    " Price) SELECT 1, 7, i, 1, 1, 'I1', %1, 1, 1, 1, 0, 1, 2, 3 FROM n")
                    .arg(dateOf()));
}

void benchEngine(TestDatabase &db, StockScreenServer &server)
{
    const db::Engine engine = db.params().engine;
    const double seeded = bench::timed([&] { addLines(db.connection()); });
    std::printf("%s: %d lines made in %.1f ms\n", qPrintable(db::Dialect::engineName(engine)),
                Lines * 4, seeded);
    auto session = server.adminSession();
    const bench::ReportSink sink;

    // The model once, through the sink, for the SQL it builds and as the whole path.
    reports::TRep408Model m;
    m.applyDefaults();
    m.setText(QStringLiteral("F1"), QStringLiteral("1"));
    m.setText(QStringLiteral("F2"), QStringLiteral("I1"));
    m.period.from = reports::dateEditText(20240101);
    m.period.to = reports::dateEditText(20241231);
    bool done = true;
    const double throughSink = bench::timed([&] { done = m.ok(); });
    const QString sql = m.lastChoice().sql;

    // The opening balance's three sums as the report asks for them, and as whole statements.
    const clientui::ScreenTexts &t = clientui::ScreenTexts::of(QStringLiteral("Rep408_ItemTrans"));
    const clientui::SqlValues values{{QStringLiteral("item"), QStringLiteral("I1")},
                                     {QStringLiteral("date"), 20240101},
                                     {QStringLiteral("store"), 1}};
    const struct {
        const char *table, *field, *criteria;
    } sums[] = {{"Trans_b", "Qty_in - Qty_out", "Before"},
                {"Trans_Pos_b", "Qty_in - Qty_out", "BeforePos"},
                {"Trans_b", "Qty_out", "TransfersInBefore"}};

    std::vector<double> ours, raw;
    int rowCount = 0;
    Currency opening;
    for (int round = 0; round < bench::rounds(3); ++round) {
        data::DataSet rows;
        ours.push_back(bench::timed([&] {
            dataaccess::OpenQuery(rows, QStringLiteral("Rep408_ItemTransdbx"), sql);
            opening = Currency();
            for (const auto &s : sums)
                opening += dataaccess::RemoteDSum(QString::fromLatin1(s.table),
                                                  QString::fromLatin1(s.field),
                                                  t.sql(QString::fromLatin1(s.criteria), values));
        }));
        rowCount = rows.recordCount();
        double rawMs = bench::rawRead(db, sql);
        for (const auto &s : sums)
            rawMs += bench::rawRead(db, QStringLiteral("Select Sum(%1) From %2 Where %3")
                                            .arg(QString::fromLatin1(s.field),
                                                 QString::fromLatin1(s.table),
                                                 t.sql(QString::fromLatin1(s.criteria), values)));
        raw.push_back(rawMs);
    }
    std::printf("%s: item transactions of a year, %d rows, opening balance %s, %d rounds:"
                " client path median %.1f ms best %.1f ms, raw median %.1f ms best %.1f ms,"
                " ratio of medians %.2f, of bests %.2f (target at most 2)\n",
                qPrintable(db::Dialect::engineName(engine)), rowCount,
                qPrintable(opening.toString()), int(ours.size()), bench::median(ours),
                bench::best(ours), bench::median(raw), bench::best(raw),
                bench::median(ours) / bench::median(raw), bench::best(ours) / bench::best(raw));

    // The shipped template laid out on those rows, the running balance kept row by row.
    data::DataSet rows;
    dataaccess::OpenQuery(rows, QStringLiteral("Rep408_ItemTransdbx"), sql);
    report::Report rep;
    rep.bindDataSet(QStringLiteral("dbx"), &rows);
    printing::LoadReport(rep, QStringLiteral("408"), -1);
    rep.setVariable(QStringLiteral("StoreID"), QStringLiteral("'1'"));
    rep.setVariable(QStringLiteral("QtyStart"), opening.toString());
    std::vector<double> layout;
    for (int round = 0; round < bench::rounds(3); ++round)
        layout.push_back(bench::timed([&] { rep.prepare(); }));
    std::printf("    layout of \"408\": %d pages, median %.1f ms best %.1f ms; the model's OK"
                " through the report sink%s %.1f ms\n",
                rep.prepared().pageCount(), bench::median(layout), bench::best(layout),
                done ? "" : " FAILED", throughSink);
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runOnEngines(argc, argv, benchEngine);
}
