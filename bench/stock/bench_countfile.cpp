// Reading a handheld count file of 50,000 lines (2,000 items, 5% unknown codes) into a
// stocktaking sheet through the sheet's import over loopback TCP, against the raw work in the
// same run: the file decoded and split, the rows it needs read with one query per table on the
// raw engine library, and the sheet's lines inserted in one transaction. Rounds alternate the
// two (NORVANE_BENCH_ROUNDS, 3 by default); prints the medians, the median and best ratio
// (target 2), where the time goes and the server calls; PostgreSQL runs when the NORVANE_PG_*
// environment names a server.
#include "bench/services/EngineBench.h"
#include "bench/services/RawEngine.h"
#include "client/frames/document/DocModel.h"
#include "client/stock/stocktaking/CountFileImport.h"
#include "client/stock/stocktaking/StockTakingRules.h"
#include "platform/core/CodePage.h"
#include "platform/ui/Prompt.h"
#include "tests/stockscreens/StockScreenFixture.h"

#include <QApplication>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace norvane;
using namespace norvane::test;

namespace {

constexpr int Items = 2000;
constexpr int Lines = 50000;

void addItems(db::Connection &conn)
{
    conn.exec(QStringLiteral("INSERT INTO Stores (Store_id, Store_name, Store_nameE) VALUES"
                             " (1, 'S', 'S')"));
    conn.exec(QStringLiteral("INSERT INTO LUnit (Item_id, Name_a, Name_e) VALUES (1, 'P', 'P')"));
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT"
                                           " i + 1 FROM n WHERE i < %1) ")
                                .arg(Items);
    conn.exec(
        numbers
        + QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Is_asm)"
                         " SELECT 'I' || CAST(i AS VARCHAR(10)), 'N' || CAST(i AS VARCHAR(10)),"
                         " 'E' || CAST(i AS VARCHAR(10)), 1, 0 FROM n"));
    conn.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price)"
                             " SELECT Item_id, 1, 1, 2, 3 FROM Items"));
    conn.exec(QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date,"
                             " Qty_in, Qty_out, Qty_book) SELECT 1, Item_id, 0, 0, 10, 3, 0"
                             " FROM Items"));
    conn.exec(QStringLiteral("INSERT INTO Stock_a (Store_id, Trans_id, Trans_date, Posted,"
                             " User_id) VALUES (1, 1, 20240115, 0, 2)"));
}

// Every 20th line names a code no item has.
QString writeFile(const QString &folder)
{
    QByteArray bytes;
    for (int i = 0; i < Lines; ++i) {
        const int item = i % Items + 1;
        bytes += (i % 20 == 19 ? "U" : "I") + QByteArray::number(item) + ','
                 + QByteArray::number(i % 7 + 1) + "\r\n";
    }
    const QString path = folder + QStringLiteral("/bench.Tk47t");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// The raw work's parts: the file decoded and split, the reads, the inserts.
struct RawSplit {
    double file = 0, reads = 0, inserts = 0;
    double total() const { return file + reads + inserts; }
};

RawSplit rawWork(const TestDatabase &db, const QString &path)
{
    RawSplit split;
    split.file = bench::timed([&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        int fields = 0;
        for (const QByteArray &line : f.readAll().split('\n'))
            fields += int(codepage::Decode(line, 1256).split(u',').size());
        Q_UNUSED(fields);
    });
    for (const char *sql :
         {"SELECT Item_id, Use_Date, Stocktaking_Unit, Default_Unit_id, Unit_id FROM Items",
          "SELECT Item_id, Unit_id, Qty, Cost, Price FROM Items_units",
          "SELECT Item_id, BarCode FROM Items_Barcode",
          "SELECT Item_id, Batch_id, Exp_date, Qty_in, Qty_out FROM Items_stock WHERE"
          " Store_id = 1",
          "SELECT * FROM Stock_b WHERE Trans_id = 2 AND Store_id = 1"})
        split.reads += bench::rawRead(db, QString::fromLatin1(sql));
    split.inserts = bench::rawRun(db, 1, [](int) {
        QStringList inserts;
        for (int i = 1; i <= Items; ++i)
            inserts << QStringLiteral("INSERT INTO Stock_b (Trans_id, Store_id, Item_id,"
                                      " Batch_id, Exp_date, Qty, Difference, Qty_Stock, Unit_id,"
                                      " Unit_qty, cost, Price) VALUES (2, 1, 'I%1', 0, 0, 90, -83,"
                                      " 7, 1, 1, 2, 3)")
                           .arg(i);
        return inserts;
    });
    return split;
}

void benchEngine(TestDatabase &db, StockScreenServer &server)
{
    const db::Engine engine = db.params().engine;
    addItems(db.connection());
    const QString path = writeFile(db.home().path());
    auto session = server.adminSession();
    auto previous = ui::setAnswerer([](const ui::PromptRequest &r) { return r.defaultAnswer; });

    // Rounds alternate the import and the raw work on an empty sheet each; the medians and the
    // best ratio are printed.
    const int rounds = bench::rounds(3);
    std::vector<double> ourTimes, rawTimes, ratios, callTimes, rawFile, rawReads, rawInserts;
    int calls = 0, rejected = 0;
    qint64 lines = 0;
    bool ok = true;
    for (int round = 0; round < rounds; ++round) {
        db.connection().exec(QStringLiteral("DELETE FROM Stock_b"));
        QFile::remove(stock::CountRejectFile(1, 1));
        stock::StockTakingDoc doc(stock::StockTakingType(), 1);
        doc.open();
        stock::CountFileImport run(doc.rules);
        const int before = session->client->calls;
        const double callsBefore = session->client->callMs;
        bool done = false;
        const double ours = bench::timed([&] { done = run.run(path); });
        calls = session->client->calls - before;
        callTimes.push_back(session->client->callMs - callsBefore);
        rejected = run.rejected;
        ok = ok && done;
        lines = db.connection()
                    .query(QStringLiteral("SELECT COUNT(*) FROM Stock_b WHERE Trans_id = 1"))
                    .integer(0, 0);
        const RawSplit split = rawWork(db, path);
        const double raw = split.total();
        rawFile.push_back(split.file);
        rawReads.push_back(split.reads);
        rawInserts.push_back(split.inserts);
        ourTimes.push_back(ours);
        rawTimes.push_back(raw);
        ratios.push_back(ours / raw);
    }
    ui::setAnswerer(std::move(previous));
    std::printf("%s: count file of %d lines (%d items, %d rejected) into %lld sheet lines%s,"
                " %zu rounds: import over TCP %.1f ms, raw %.1f ms (medians), ratio median"
                " %.2f best %.2f (target 2), %d server calls\n",
                qPrintable(db::Dialect::engineName(engine)), Lines, Items, rejected, lines,
                ok ? "" : " (FAILED)", ratios.size(), bench::median(ourTimes),
                bench::median(rawTimes), bench::median(ratios), bench::best(ratios), calls);
    std::printf("%s:   where it goes (medians): import in the client %.1f ms, calls (wire and"
                " server) %.1f ms; raw: file %.1f ms, reads %.1f ms, inserts %.1f ms\n",
                qPrintable(db::Dialect::engineName(engine)),
                bench::median(ourTimes) - bench::median(callTimes), bench::median(callTimes),
                bench::median(rawFile), bench::median(rawReads), bench::median(rawInserts));
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runOnEngines(argc, argv, benchEngine);
}
