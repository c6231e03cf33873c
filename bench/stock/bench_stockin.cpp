// A 200-line receiving voucher typed and saved end to end through the document model over
// loopback TCP (every line validated, numbered, posted to stock and ledger, applied and its
// prices kept, each save in its own server transaction) against the raw engine library running
// the statements a line needs, one transaction per line, on both engines. Then the same for a
// 200-line transfer voucher from store 1 to store 2 (two stock and two ledger calls per line).
// Prints the ratios and the server calls per line. PostgreSQL runs when the NORVANE_PG_*
// environment names a server.
#include "bench/services/RawEngine.h"
#include "client/frames/document/DocModel.h"
#include "client/stock/vouchers/StockIn.h"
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

// The voucher typed line by line through the model; the milliseconds and the calls it made.
double viaModel(StockSession &session, int &calls)
{
    stock::DocModel doc(stock::StockInType(), 0);
    doc.open();
    doc.db1.fieldByName(u"Store_id")->setAsInteger(1);
    doc.db1.post();
    const int before = session.client->calls;
    const double ms = bench::timed([&] {
        for (int line = 0; line < Lines; ++line) {
            doc.db2.append();
            doc.db2.fieldByName(u"Item_id")->setAsString(item(line));
            doc.db2.fieldByName(u"Qty")->setAsCurrency(Currency::fromUnits(2));
            doc.db2.fieldByName(u"Cost")->setAsCurrency(Currency::fromUnits(5));
            doc.db2.fieldByName(u"Price")->setAsCurrency(Currency::fromUnits(7));
            doc.db2.post();
        }
    });
    calls = session.client->calls - before;
    return ms;
}

// A transfer of one piece per line from store 1 to store 2, typed through the model.
double transferViaModel(StockSession &session, int &calls)
{
    stock::DocModel doc(stock::StockTransferType(), 0);
    doc.open();
    doc.db1.fieldByName(u"Store_id")->setAsInteger(1);
    doc.db1.fieldByName(u"TStore_id")->setAsInteger(2);
    doc.db1.post();
    const int before = session.client->calls;
    const double ms = bench::timed([&] {
        for (int line = 0; line < Lines; ++line) {
            doc.db2.append();
            doc.db2.fieldByName(u"Item_id")->setAsString(item(line));
            doc.db2.post();
        }
    });
    calls = session.client->calls - before;
    return ms;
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
    int calls = 0;
    viaModel(*session, calls); // warm up: stock rows and ledger months exist from here on
    const double ours = viaModel(*session, calls);
    const double raw =
        bench::rawRun(db, Lines, [](int line) { return lineStatements(1000, line); });
    std::printf("%s: a voucher of %d lines: model over TCP %.1f ms, raw %.1f ms, ratio %.2f,"
                " %.1f server calls per line\n",
                qPrintable(db::Dialect::engineName(engine)), Lines, ours, raw, ours / raw,
                double(calls) / Lines);

    transferViaModel(*session, calls); // warm up: store 2's rows exist from here on
    const double transfer = transferViaModel(*session, calls);
    const double rawTransfer =
        bench::rawRun(db, Lines, [](int line) { return transferStatements(1000, line); });
    std::printf("%s: a transfer of %d lines: model over TCP %.1f ms, raw %.1f ms, ratio %.2f"
                " (target 10), %.1f server calls per line\n",
                qPrintable(db::Dialect::engineName(engine)), Lines, transfer, rawTransfer,
                transfer / rawTransfer, double(calls) / Lines);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchEngine(db::Engine::SQLite);
    benchEngine(db::Engine::PostgreSQL);
    return 0;
}
