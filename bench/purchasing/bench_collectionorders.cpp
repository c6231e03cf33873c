// Create Order of an offer collection holding 1,000 lines of 10 vendors (100 items each) through
// the client's data path and the server (one session transaction: an order header, its lines
// and the lines' marks per vendor, then the collection posted) against the raw engine library
// writing the same rows in one transaction, on both engines. Prints the ratios; PostgreSQL runs
// when the NORVANE_PG_* environment names a server.
#include "bench/services/RawEngine.h"
#include "client/purchasing/OfferCollectOrders.h"
#include "tests/purchasing/PurchasingFixture.h"

#include <QApplication>

#include <cstdio>

using namespace norvane;
using namespace norvane::test;

namespace {

constexpr int Vendors = 10;
constexpr int Items = 100;

QString itemOf(int i)
{
    return QStringLiteral("IT%1").arg(i);
}

// Vendors 10..19, each with offer (vendor - 9) of items IT0..IT99, and collection 1 holding
// every line of every offer.
void addCollection(db::Connection &c)
{
    c.exec(QStringLiteral("INSERT INTO Purchase_Offer_Collect_a (Trans_id, Trans_date, Posted,"
                          " Deleted) VALUES (1, 20240115, 0, 0)"));
    int collectRow = 0;
    for (int v = 0; v < Vendors; ++v) {
        const int vendor = 10 + v;
        const int offer = v + 1;
        c.exec(QStringLiteral("INSERT INTO Vendors (Vendor_id, Vendor_Code, Vendor_name,"
                              " Vendor_nameE) VALUES (?, ?, ?, ?)"),
               {vendor, QStringLiteral("B%1").arg(vendor), QStringLiteral("B%1").arg(vendor),
                QStringLiteral("B%1").arg(vendor)});
        c.exec(QStringLiteral("INSERT INTO Purchase_Offers_a (Trans_id, Trans_date, Vendor_ID,"
                              " Deleted, Posted) VALUES (?, 20240115, ?, 0, 0)"),
               {offer, vendor});
        for (int i = 0; i < Items; ++i) {
            c.exec(QStringLiteral("INSERT INTO Purchase_Offers_b (Trans_id, Row_id, Item_id,"
                                  " Unit_id, Unit_qty, Qty, Cost, Item_Cost, Deleted, Posted)"
                                  " VALUES (?, ?, ?, 1, 1, 3, 2, 2, 0, 0)"),
                   {offer, i + 1, itemOf(i)});
            c.exec(QStringLiteral("INSERT INTO Purchase_Offer_Collect_b (Trans_id, Row_id,"
                                  " Source_Trans_ID, SourceRow_ID, Vendor_id) VALUES (1, ?, ?, ?,"
                                  " ?)"),
                   {++collectRow, offer, i + 1, vendor});
        }
    }
}

// The raw engine's rows of the same orders (store 2, so they do not meet ours).
QStringList rawStatements()
{
    QStringList list;
    for (int v = 0; v < Vendors; ++v) {
        const int order = 101 + v;
        const int vendor = 10 + v;
        list << QStringLiteral("INSERT INTO Purchase_a (Trans_Type, Trans_id, Store_id,"
                               " Trans_date, Vendor_id, User_id, Deleted, Posted,"
                               " P_Offer_Coll_ID) VALUES (1, %1, 2, 20240115, %2, 2, 0, 0, 1)")
                    .arg(order)
                    .arg(vendor);
        for (int i = 0; i < Items; ++i)
            list << QStringLiteral("INSERT INTO Purchase_b (Trans_Type, Trans_id, Store_id,"
                                   " Row_id, Item_id, Qty, Delivered, Unit_id, Unit_qty, Posted,"
                                   " CurrentItemQty, LastMonthSoldItemQty) VALUES (1, %1, 2, %2,"
                                   " '%3', 3, 0, 1, 1, 0, 0, 0)")
                        .arg(order)
                        .arg(i + 1)
                        .arg(itemOf(i));
        list << QStringLiteral("UPDATE Purchase_Offer_Collect_b SET Invoice_id = %1,"
                               " Inv_Trans_type = 1, Inv_Store_Id = 2 WHERE Trans_id = 1 AND"
                               " Vendor_id = %2")
                    .arg(order)
                    .arg(vendor);
    }
    list << QStringLiteral("UPDATE Purchase_Offer_Collect_a SET Posted = 1 WHERE Trans_id = 1");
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
    addCollection(db.connection());
    PurchasingSession session(server);
    QString error;
    std::optional<QString> made;
    const double ours =
        bench::timed([&] { made = purchasing::createCollectionOrders(1, 1, error); });
    if (!made)
        std::printf("Create Order refused: %s\n", qPrintable(error));
    const double raw = bench::rawRun(db, 1, [](int) { return rawStatements(); });
    std::printf("%s: Create Order of a %d-line collection of %d vendors: client and server"
                " %.1f ms, raw %.1f ms, ratio %.2f\n",
                qPrintable(db::Dialect::engineName(engine)), Vendors * Items, Vendors, ours, raw,
                ours / raw);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchEngine(db::Engine::SQLite);
    benchEngine(db::Engine::PostgreSQL);
    return 0;
}
