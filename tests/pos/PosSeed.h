#pragma once
// The point-of-sale server of the till tests: the stock screens' server (stock and ledger
// services, settings loaded at login, TaxPercent 15, UseExpireDate off) with "today" fixed at
// 2024-03-14 10:00 and this machine's id read from a file of the fixture, seeded as a shop
// with three stations:
//   POS 1 "S1" holding this machine's serial, 2 "S2" holding "OTHER-01", 3 "S3" unclaimed;
//   store 1; unit 1 "Piece"; item 1001 (price 20, VAT) and 1002 (price 10);
//   UseDefaultStore on with DStoreNo "1" for Admin (user 2);
//   user 7 "Seller" holding Open and Add on "Pos_Invoice" and nothing else;
// the server's ledger of issued numbers is among the tables each case gets back as it was.
//
//   test::SharedServers<test::PosServer> m_servers{test::securityDatabase(), test::posTables()};
//   NV_SHARED_SERVER(server, m_servers);
//   auto session = server.adminSession();          // session->client->methods: the calls
#include "client/foundation/stations/POSStation.h"
#include "common/remote/RemoteTable.h"
#include "tests/stockscreens/StockScreenFixture.h"
#include "tests/support/PurchaseInvoiceServer.h"
#include "tests/support/SharedServers.h"

#include <QFile>
#include <QTemporaryDir>

namespace norvane::test {

// What the till tests change, children before parents.
inline QStringList posTables()
{
    return {QStringLiteral("Trans_pos_b"),  QStringLiteral("Trans_pos_a"),
            QStringLiteral("POS_Vouchers"), QStringLiteral("POS_Cash_ledger"),
            QStringLiteral("POS"),          QStringLiteral("Settings"),
            QStringLiteral("secUsersList"), QStringLiteral("Issued_Ids")};
}

// This machine's id, from a file of its own, for as long as it lives; the station the program
// found is forgotten at the end.
class ScopedMachineId
{
public:
    explicit ScopedMachineId(const QByteArray &id = "00112233445566778899aabbccddeeff")
    {
        const QString name = m_dir.filePath(QStringLiteral("machine-id"));
        QFile f(name);
        if (f.open(QIODevice::WriteOnly))
            f.write(id + '\n');
        m_previous = access::SetMachineIdFiles({name});
    }
    ~ScopedMachineId()
    {
        access::SetMachineIdFiles(m_previous);
        access::CurrentPOSID() = 0;
    }
    ScopedMachineId(const ScopedMachineId &) = delete;
    ScopedMachineId &operator=(const ScopedMachineId &) = delete;

private:
    QTemporaryDir m_dir;
    QStringList m_previous;
};

class PosServer : public StockScreenServer
{
public:
    explicit PosServer(TestDatabase &database)
        : StockScreenServer(database), today(QDateTime(QDate(2024, 3, 14), QTime(10, 0)))
    {
        seed();
    }

    // The seller: Open and Add on "Pos_Invoice" only.
    std::unique_ptr<StockSession> sellerSession()
    {
        for (const QString &key : tableScreens())
            grantScreen(7, key, false, false, false, false);
        grantScreen(7, QStringLiteral("Pos_Invoice"), true, true, false, false);
        return std::make_unique<StockSession>(
            loggedIn(QStringLiteral("Seller"), QStringLiteral("seller")),
            QStringLiteral("Seller"));
    }

    // A ticket header as stored (type 7 unless given), without lines.
    void addTicket(int station, int transId, int date = 20240314, int type = 7,
                   const QString &remarks = QString())
    {
        db.connection().exec(
            QStringLiteral("INSERT INTO Trans_pos_a (Store_id, Trans_type, Cashier_id, Trans_id,"
                           " Trans_date, User_id, Deleted, Posted, Remarks) VALUES"
                           " (1, ?, ?, ?, ?, 2, 0, 0, ?)"),
            {type, station, transId, date, remarks.isNull() ? QVariant() : QVariant(remarks)});
    }
    // A line of item 1001 on a ticket.
    void addTicketLine(int station, int transId, int row = 1, int type = 7)
    {
        db.connection().exec(
            QStringLiteral("INSERT INTO Trans_pos_b (Store_id, Trans_type, Trans_id, Cashier_id,"
                           " Row_id, Item_id, Batch_id, Trans_date, Exp_date, Unit_id, Unit_qty,"
                           " Qty, Qty_in, Qty_out, Price, Deleted) VALUES (1, ?, ?, ?, ?, '1001',"
                           " 0, 20240314, 0, 1, 1, 1, 0, 1, 20, 0)"),
            {type, transId, station, row});
    }

    ScopedMachineId machine;
    clock::FixedClock today;
    // This machine's serial (S1's).
    QString serial = access::DriveSerialText();

private:
    void seed()
    {
        db::Connection &c = db.connection();
        const QString station = QStringLiteral(
            "INSERT INTO POS (POS_id, POS_name, Is_active, POS_Serial) VALUES (?, ?, 0, ?)");
        c.exec(station, {1, QStringLiteral("S1"), serial});
        c.exec(station, {2, QStringLiteral("S2"), QStringLiteral("OTHER-01")});
        c.exec(station, {3, QStringLiteral("S3"), QVariant()});
        c.exec(QStringLiteral("INSERT INTO Stores (Store_id, Store_name, Store_nameE) VALUES"
                              " (1, 'المخزن الرئيسي', 'Main store')"));
        c.exec(QStringLiteral("INSERT INTO LUnit (Item_id, Name_a, Name_e) VALUES"
                              " (1, 'حبة', 'Piece')"));
        c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Can_buy,"
                              " Can_sell, Has_VAT) VALUES ('1001', 'قهوة', 'Coffee', 1, 1, 1, 1),"
                              " ('1002', 'شاي', 'Tea', 1, 1, 1, 0)"));
        c.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price) VALUES"
                              " ('1001', 1, 1, 12, 20), ('1002', 1, 1, 6, 10)"));
        c.exec(QStringLiteral("UPDATE Settings SET Setting_value = 'True' WHERE"
                              " Setting_name = 'USEDEFAULTSTORE' AND User_ID = 2"));
        c.exec(QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name, Setting_value,"
                              " Dept_ID, User_ID) VALUES (9101, 'DSTORENO', '1', 0, 2)"));
        // The server's ledger of issued numbers is made by its first number, so that each case
        // starts from the numbers issued now.
        const auto enc = [](const char *text) {
            return remote::EncodeArgument(remote::Encoding::E, QString::fromLatin1(text));
        };
        loggedIn(QStringLiteral("admin"), AdminPassword)
            ->call("TMethodAdmin", "Get_Next_ID", {enc("POS"), enc("POS_id"), enc("")});
    }
};

} // namespace norvane::test
