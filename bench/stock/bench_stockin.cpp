// 200-line vouchers typed and saved end to end through the document model over loopback TCP
// (every line validated, numbered, posted to stock and ledger, applied and its prices kept, each
// save in its own server transaction) against the raw engine library running the statements a
// line needs, one transaction per line, on both engines: a receiving voucher, an issue voucher,
// a transfer from store 1 to store 2 and an adjustment. Prints the ratios, the server calls per
// line, the posting calls per line and the calls of one line save, and of a line of each
// voucher edited after the voucher was opened again. Then 1,000 receipts in one
// DoAddLinesToStock call against the raw statements they cost in one transaction. PostgreSQL
// runs when the NORVANE_PG_* environment names a server.
#include "bench/services/RawEngine.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/stock/StockPosting.h"
#include "client/frames/document/DocModel.h"
#include "client/stock/vouchers/StockAdjust.h"
#include "client/stock/vouchers/StockIn.h"
#include "client/stock/vouchers/StockOut.h"
#include "client/stock/vouchers/StockTransfer.h"
#include "tests/stockscreens/StockScreenFixture.h"

#include <QApplication>

#include <cstdio>

using namespace norvane;
using namespace norvane::test;

namespace {

constexpr int Lines = 200;

QString item(int line)
{
    return QStringLiteral("I%1").arg(line % 50, 3, 10, QLatin1Char('0'));
}

void addItems(db::Connection &conn)
{
    conn.exec(QStringLiteral("INSERT INTO Stores (Store_id, Store_name, Store_nameE) VALUES"
                             " (1, 'S', 'S'), (2, 'T', 'T')"));
    conn.exec(QStringLiteral("INSERT INTO LUnit (Item_id, Name_a, Name_e) VALUES (1, 'P', 'P')"));
    for (int i = 0; i < 50; ++i) {
        conn.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Is_asm)"
                                 " VALUES (?, ?, ?, 1, 0)"),
                  {item(i), item(i), item(i)});
        conn.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price)"
                                 " VALUES (?, 1, 1, 5, 7)"),
                  {item(i)});
    }
}

// The postings of a line save: the stock service's bulk calls.
bool isPosting(const QString &method)
{
    static const QStringList postings = {QStringLiteral("TTStock.DoAddLinesToStock"),
                                         QStringLiteral("TTStock.DoRemoveLinesFromStock"),
                                         QStringLiteral("TTStock.DoMoveLines"),
                                         QStringLiteral("TTStock.DoAdjustLines")};
    return postings.contains(method);
}

// What a voucher's typing cost: its milliseconds, its server calls and posting calls, and the
// calls of its last line save.
struct Typed {
    double ms = 0;
    int calls = 0;
    int postings = 0;
    QStringList lastLine;
    int transId = 0;
};

// The voucher typed line by line through the model: header stores, then `fill` for each line.
Typed typed(StockSession &session, const frames::document::DocType &type, int store, int toStore,
            const std::function<void(data::DataSet &, int)> &fill)
{
    frames::document::DocModel doc(type, 0);
    doc.open();
    doc.db1.fieldByName(u"Store_id")->setAsInteger(store);
    if (toStore)
        doc.db1.fieldByName(u"TStore_id")->setAsInteger(toStore);
    doc.db1.post();
    Typed t;
    session.client->methods.clear();
    const int before = session.client->calls;
    t.ms = bench::timed([&] {
        for (int line = 0; line < Lines; ++line) {
            if (line == Lines - 1)
                session.client->methods.clear();
            doc.db2.append();
            fill(doc.db2, line);
            doc.db2.post();
        }
    });
    t.calls = session.client->calls - before;
    t.lastLine = session.client->methods;
    t.transId = doc.db1.fieldByName(u"Trans_ID")->asInteger();
    t.postings = int(std::count_if(t.lastLine.cbegin(), t.lastLine.cend(), isPosting));
    return t;
}

// The calls of one line edit on a stored voucher opened again, from the start of the edit to
// the end of its save: its first line's quantity changed to `qty`; a refusal gives "refused:"
// and its texts.
QStringList editedLine(StockSession &session, const frames::document::DocType &type, int transId,
                       const QString &qtyField, const QString &qty)
{
    // Stock enough for the larger quantity, whatever the vouchers before took.
    stock::AddLinesToStock(1, {{item(0), 0, 0, 1, Currency::fromUnits(5), Currency::fromUnits(2),
                                Currency(), 20240315}});
    frames::document::DocModel doc(type, transId);
    doc.open();
    doc.db2.first();
    session.client->methods.clear();
    test::PromptRecorder prompts;
    try {
        doc.db2.edit();
        doc.db2.fieldByName(qtyField)->setAsCurrency(Currency::fromString(qty));
        doc.db2.post();
    } catch (const std::exception &) {
        return QStringList{QStringLiteral("refused:")} + prompts.texts();
    }
    return session.client->methods;
}

void receiving(data::DataSet &lines, int line)
{
    lines.fieldByName(u"Item_id")->setAsString(item(line));
    lines.fieldByName(u"Qty")->setAsCurrency(Currency::fromUnits(2));
    lines.fieldByName(u"Cost")->setAsCurrency(Currency::fromUnits(5));
    lines.fieldByName(u"Price")->setAsCurrency(Currency::fromUnits(7));
}

// One piece per line.
void onePiece(data::DataSet &lines, int line)
{
    lines.fieldByName(u"Item_id")->setAsString(item(line));
}

void adjustIn(data::DataSet &lines, int line)
{
    lines.fieldByName(u"Item_id")->setAsString(item(line));
    lines.fieldByName(u"Qty_in")->setAsCurrency(Currency::fromUnits(2));
    lines.fieldByName(u"Qty_out")->setAsCurrency(Currency());
}

// The statements of one issue line: the item, the unit, the row number, out of store 1 while
// it holds the piece, the ledger month, the line.
QStringList issueStatements(int transId, int line)
{
    const QString it = u'\'' + item(line) + u'\'';
    const QString doc = QStringLiteral("Store_id = 1 AND Trans_type = 2 AND Trans_id = ")
                        + QString::number(transId);
    return {
        QStringLiteral("SELECT Item_id, Is_asm, Use_Date FROM Items WHERE Item_id = ") + it,
        QStringLiteral("SELECT Qty, Cost, Price FROM Items_units WHERE Item_id = ") + it
            + QStringLiteral(" AND Unit_id = 1"),
        QStringLiteral("SELECT COALESCE(MAX(Row_id), 0) + 1 FROM Trans_b WHERE ") + doc,
        QStringLiteral("UPDATE Items_stock SET Qty_out = Qty_out + 1 WHERE Store_id = 1 AND"
                       " Item_id = ")
            + it + QStringLiteral(" AND Batch_id = 0 AND Exp_date = 0 AND Qty_in - Qty_out >= 1"),
        QStringLiteral("INSERT INTO Items_ledger (Store_id, Item_id, Year_id, Month_id,"
                       " Qty_start, Qty_in, Qty_out, Qty_end) VALUES (1, ")
            + it
            + QStringLiteral(", 2024, 3, 0, 0, 1, -1) ON CONFLICT (Store_id, Item_id, Year_id,"
                             " Month_id) DO UPDATE SET Qty_out = Items_ledger.Qty_out + 1,"
                             " Qty_end = Items_ledger.Qty_end - 1"),
        QStringLiteral("INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id,"
                       " Batch_id, Trans_date, Exp_date, Unit_id, Unit_qty, Qty, Qty_out, Cost,"
                       " Price, Deleted) VALUES (1, 2, ")
            + QString::number(transId) + QStringLiteral(", ") + QString::number(line + 1)
            + QStringLiteral(", ") + it + QStringLiteral(", 0, 20240315, 0, 1, 1, 1, 1, 5, 7, 0)"),
    };
}

// What one transfer line costs the database: out of store 1 only while it holds the piece,
// into store 2, both ledger months, the line.
QStringList transferStatements(int transId, int line)
{
    const QString it = u'\'' + item(line) + u'\'';
    const QString doc = QStringLiteral("Store_id = 1 AND Trans_type = 4 AND Trans_id = ")
                        + QString::number(transId);
    auto ledger = [&it](int store, int in, int out) {
        return QStringLiteral("INSERT INTO Items_ledger (Store_id, Item_id, Year_id, Month_id,"
                              " Qty_start, Qty_in, Qty_out, Qty_end) VALUES (%1, %2, 2024, 3, 0,"
                              " %3, %4, %5) ON CONFLICT (Store_id, Item_id, Year_id, Month_id)"
                              " DO UPDATE SET Qty_in = Items_ledger.Qty_in + %3, Qty_out ="
                              " Items_ledger.Qty_out + %4, Qty_end = Items_ledger.Qty_end + %5")
            .arg(store)
            .arg(it)
            .arg(in)
            .arg(out)
            .arg(in - out);
    };
    return {
        QStringLiteral("SELECT Item_id, Is_asm, Use_Date FROM Items WHERE Item_id = ") + it,
        QStringLiteral("SELECT Qty, Cost, Price FROM Items_units WHERE Item_id = ") + it
            + QStringLiteral(" AND Unit_id = 1"),
        QStringLiteral("SELECT COALESCE(MAX(Row_id), 0) + 1 FROM Trans_b WHERE ") + doc,
        QStringLiteral("UPDATE Items_stock SET Qty_out = Qty_out + 1 WHERE Store_id = 1 AND"
                       " Item_id = ")
            + it + QStringLiteral(" AND Batch_id = 0 AND Exp_date = 0 AND Qty_in - Qty_out >= 1"),
        ledger(1, 0, 1),
        QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date, Qty_in,"
                       " Qty_out) VALUES (2, ")
            + it
            + QStringLiteral(", 0, 0, 1, 0) ON CONFLICT (Store_id, Item_id, Batch_id, Exp_date)"
                             " DO UPDATE SET Qty_in = Items_stock.Qty_in + 1"),
        ledger(2, 1, 0),
        QStringLiteral("INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id,"
                       " Batch_id, Trans_date, Exp_date, Unit_id, Unit_qty, Qty, Qty_out, Cost,"
                       " Price, Deleted) VALUES (1, 4, ")
            + QString::number(transId) + QStringLiteral(", ") + QString::number(line + 1)
            + QStringLiteral(", ") + it + QStringLiteral(", 0, 20240315, 0, 1, 1, 1, 1, 5, 7, 0)"),
    };
}

// What one line costs the database, with the values written in.
QStringList lineStatements(int transId, int line)
{
    const QString it = u'\'' + item(line) + u'\'';
    const QString row = QString::number(line + 1);
    const QString doc = QStringLiteral("Store_id = 1 AND Trans_type = 1 AND Trans_id = ")
                        + QString::number(transId);
    return {
        QStringLiteral("SELECT Item_id, Is_asm, Use_Date FROM Items WHERE Item_id = ") + it,
        QStringLiteral("SELECT Qty, Cost, Price FROM Items_units WHERE Item_id = ") + it
            + QStringLiteral(" AND Unit_id = 1"),
        QStringLiteral("SELECT COALESCE(MAX(Row_id), 0) + 1 FROM Trans_b WHERE ") + doc,
        QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date, Qty_in,"
                       " Qty_out) VALUES (1, ")
            + it
            + QStringLiteral(", 0, 0, 2, 0) ON CONFLICT (Store_id, Item_id, Batch_id, Exp_date)"
                             " DO UPDATE SET Qty_in = Items_stock.Qty_in + 2"),
        QStringLiteral("INSERT INTO Items_ledger (Store_id, Item_id, Year_id, Month_id,"
                       " Qty_start, Qty_in, Qty_out, Qty_end) VALUES (1, ")
            + it
            + QStringLiteral(", 2024, 3, 0, 2, 0, 2) ON CONFLICT (Store_id, Item_id, Year_id,"
                             " Month_id) DO UPDATE SET Qty_in = Items_ledger.Qty_in + 2,"
                             " Qty_end = Items_ledger.Qty_end + 2"),
        QStringLiteral("INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id,"
                       " Batch_id, Trans_date, Exp_date, Unit_id, Unit_qty, Qty, Qty_in, Cost,"
                       " Price, Deleted) VALUES (1, 1, ")
            + QString::number(transId) + QStringLiteral(", ") + row + QStringLiteral(", ") + it
            + QStringLiteral(", 0, 20240315, 0, 1, 1, 2, 2, 5, 7, 0)"),
    };
}

void benchEngine(db::Engine engine)
{
    TestDatabase db(engine);
    if (!db.isOpen()) {
        std::printf("%s: skipped (%s)\n", qPrintable(db::Dialect::engineName(engine)),
                    qPrintable(db.problem()));
        return;
    }
    StockScreenServer server(db);
    if (!server.started)
        return;
    addItems(db.connection());
    auto session = server.adminSession();
    ui::ScopedAnswerer answers;
    const QString engineName = db::Dialect::engineName(engine);
    const auto report = [&](const char *what, const Typed &t, double raw) {
        std::printf("%s: %s of %d lines: model over TCP %.1f ms, raw %.1f ms, ratio %.2f,"
                    " %.1f server calls per line, %d posting call(s) in a line save of %d calls:"
                    " %s\n",
                    qPrintable(engineName), what, Lines, t.ms, raw, t.ms / raw,
                    double(t.calls) / Lines, t.postings, int(t.lastLine.size()),
                    qPrintable(t.lastLine.join(QStringLiteral(", "))));
    };
    // Each voucher once to warm up: stock rows and ledger months exist from there on.
    struct Voucher {
        const char *name;
        frames::document::DocType (*type)();
        int toStore;
        void (*fill)(data::DataSet &, int);
        QStringList (*raw)(int, int);
    };
    for (const Voucher &v :
         {Voucher{"a receiving voucher", stock::StockInType, 0, receiving, lineStatements},
          Voucher{"an issue", stock::StockOutType, 0, onePiece, issueStatements},
          Voucher{"a transfer", stock::StockTransferType, 2, onePiece, transferStatements},
          Voucher{"an adjustment", stock::StockAdjustType, 0, adjustIn, lineStatements}}) {
        typed(*session, v.type(), 1, v.toStore, v.fill);
        const Typed t = typed(*session, v.type(), 1, v.toStore, v.fill);
        report(v.name, t, bench::rawRun(db, Lines, [&](int line) { return v.raw(1000, line); }));
        const bool adjust = v.fill == adjustIn;
        const QStringList edit = editedLine(
            *session, v.type(), t.transId,
            adjust ? QStringLiteral("Qty_in") : QStringLiteral("Qty"), QStringLiteral("3"));
        std::printf("%s: a line of %s opened again and edited: %d calls: %s\n",
                    qPrintable(engineName), v.name, int(edit.size()),
                    qPrintable(edit.join(QStringLiteral(", "))));
    }

    // 1,000 receipts in one call, against their stock and ledger statements in one transaction.
    constexpr int Receipts = 1000;
    QList<stock::StockLine> receipts;
    for (int line = 0; line < Receipts; ++line)
        receipts.append({item(line), 0, 0, 1, Currency::fromUnits(1), Currency::fromUnits(2),
                         Currency(), 20240315});
    stock::AddLinesToStock(1, receipts); // warm up
    const double bulk = bench::timed([&] { stock::AddLinesToStock(1, receipts); });
    const double rawBulk = bench::rawRun(db, 1, [](int) {
        QStringList all;
        for (int line = 0; line < Receipts; ++line)
            all << lineStatements(1000, line).mid(3, 2);
        return all;
    });
    std::printf("%s: %d receipts in one DoAddLinesToStock: %.1f ms, raw %.1f ms, ratio %.2f\n",
                qPrintable(engineName), Receipts, bulk, rawBulk, bulk / rawBulk);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchEngine(db::Engine::SQLite);
    benchEngine(db::Engine::PostgreSQL);
    return 0;
}
