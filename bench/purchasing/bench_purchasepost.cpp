// Posting a 500-line purchase order to an invoice through the client's data path and the
// server (one session transaction: header, the stock and item-ledger postings of all lines in
// one call, the lines in one script, the order's marks and the vendor credit) against the raw
// engine library running the same inserts and stock, ledger and vendor updates in one
// transaction, on both engines. Prints the ratios; PostgreSQL runs when the NORVANE_PG_*
// environment names a server.
#include "bench/services/RawEngine.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/purchasing/PostingSteps.h"
#include "client/purchasing/PurchasePostModel.h"
#include "tests/purchasing/PurchasingFixture.h"

#include <QApplication>

#include <cstdio>

using namespace norvane;
using namespace norvane::test;

namespace {

constexpr int Lines = 500;

QString itemOf(int line)
{
    return QStringLiteral("IT%1").arg(line);
}

// Items IT0..IT499 with a unit of 6 at cost 3, and order 1 of vendor 3 holding one line each.
void addOrder(db::Connection &c)
{
    c.exec(QStringLiteral("INSERT INTO Purchase_a (Store_id, Trans_Type, Trans_id, Vendor_id,"
                          " Deleted, Posted) VALUES (1, 1, 1, 3, 0, 0)"));
    for (int i = 0; i < Lines; ++i) {
        c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id) VALUES"
                              " (?, ?, ?, 1)"),
               {itemOf(i), itemOf(i), itemOf(i)});
        c.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost) VALUES"
                              " (?, 2, 6, 3)"),
               {itemOf(i)});
        c.exec(QStringLiteral("INSERT INTO Purchase_b (Store_id, Trans_id, Trans_Type, Row_id,"
                              " Item_id, Qty, Unit_id, Unit_qty, Posted) VALUES (1, 1, 1, ?, ?,"
                              " 2, 2, 6, 0)"),
               {i + 1, itemOf(i)});
    }
}

// The raw engine's statements of the same posting (invoice 2, so it does not meet ours).
QStringList rawStatements()
{
    QStringList list;
    list << QStringLiteral("INSERT INTO Trans_a (Trans_type, Store_id, Trans_id, Book_Id,"
                           " Trans_date, Vendor_id, Net_cost, Items_Cost, User_id, Serial_id,"
                           " Pay_Method_no, Cust_Id) VALUES (5, 1, 2, 2, 20240115, 3, 3000,"
                           " 3000, 2, 1, 0, -1)");
    for (int i = 0; i < Lines; ++i) {
        const QString item = itemOf(i);
        list << QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date,"
                               " Qty_in) VALUES (1, '%1', 0, 0, 12) ON CONFLICT (Store_id,"
                               " Item_id, Batch_id, Exp_date) DO UPDATE SET Qty_in ="
                               " Items_stock.Qty_in + 12")
                    .arg(item);
        list << QStringLiteral("INSERT INTO Items_ledger (Store_id, Item_id, Year_id, Month_id,"
                               " Qty_in, Qty_end) VALUES (1, '%1', 2024, 1, 12, 12) ON CONFLICT"
                               " (Store_id, Item_id, Year_id, Month_id) DO UPDATE SET Qty_in ="
                               " Items_ledger.Qty_in + 12, Qty_end = Items_ledger.Qty_end + 12")
                    .arg(item);
        list << QStringLiteral("INSERT INTO Trans_b (Trans_type, Store_id, Trans_id, Trans_date,"
                               " Row_id, Item_id, Unit_id, Unit_Qty, Qty, Qty_in, Cost) VALUES"
                               " (5, 1, 2, 20240115, %1, '%2', 2, 6, 2, 12, 3)")
                    .arg(i + 1)
                    .arg(item);
    }
    list << QStringLiteral("UPDATE Purchase_b SET Posted = 1 WHERE Trans_Type = 1 AND"
                           " Trans_id = 1 AND Store_id = 1");
    list << QStringLiteral("UPDATE Purchase_a SET Posted = 1, Invoice_id = 2 WHERE Trans_Type"
                           " = 1 AND Trans_id = 1 AND Store_id = 1");
    list << QStringLiteral("INSERT INTO Vendors_ledger (Vendor_id, Year_id, Month_id,"
                           " Trans_credits, End_credits) VALUES (3, 2024, 1, 3000, 3000) ON"
                           " CONFLICT (Vendor_id, Year_id, Month_id) DO UPDATE SET"
                           " Trans_credits = Vendors_ledger.Trans_credits + 3000");
    list << QStringLiteral("UPDATE Vendors SET Credits = Credits + 3000 WHERE Vendor_id = 3");
    return list;
}

void benchEngine(db::Engine engine)
{
    TestDatabase db(engine);
    if (!db.isOpen()) {
        std::printf("%s: skipped (%s)\n", qPrintable(db::Dialect::engineName(engine)),
                    qPrintable(db.problem()));
        return;
    }
    PurchasingServer server(db);
    if (!server.started)
        return;
    addOrder(db.connection());
    PurchasingSession session(server);
    purchasing::PurchasePostModel model;
    model.open();
    QString error;
    const double ours = bench::timed([&] {
        error = dataaccess::inTransaction(
            [&] { model.postOrder(1, purchasing::PurchasePostModel::nextInvoiceNumber()); });
    });
    if (!error.isEmpty())
        std::printf("posting refused: %s\n", qPrintable(error));
    const double raw = bench::rawRun(db, 1, [](int) { return rawStatements(); });
    std::printf("%s: a %d-line purchase order posted: client and server %.1f ms, raw %.1f ms,"
                " ratio %.2f\n",
                qPrintable(db::Dialect::engineName(engine)), Lines, ours, raw, ours / raw);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchEngine(db::Engine::SQLite);
    benchEngine(db::Engine::PostgreSQL);
    return 0;
}
