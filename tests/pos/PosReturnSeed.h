#pragma once
// The till's goods server with sales to return, for the point-of-sale return and the sale
// search (today 2024-03-14, Admin at station 1):
//   item 1005 "Cup" (no VAT) with unit 2 holding 6 pieces;
//   sale 10 of station 1 (TaxPercent 15, Disc_a 11): row 1 3 x 1001 at 20, row 2 5 x 1002 at
//   10; Items_cost 110, TaxAmount 14.85, Net_cost 113.85, all paid in cash;
//   sale 11 of station 1 (TaxPercent 0): row 1 2 boxes of 1005 at 60 (Qty_out 12), row 2
//   5 x 1002 at 10; Net_cost 170 paid in cash;
//   sale 12 of station 2: 1 x 1001;
//   station 1's box holding 200 in March 2024.
//
//   NV_SHARED_SERVER(server, m_servers);
//   auto session = server.adminSession();
//   test::PosReturnTill till(server);       // station 1, the setting's VAT at 5
#include "tests/pos/PosLineSeed.h"

#include "client/foundation/stations/POSStation.h"
#include "common/settings/SetupRecord.h"

namespace norvane::test {

class PosReturnServer : public PosLineServer
{
public:
    explicit PosReturnServer(TestDatabase &database) : PosLineServer(database) { seedSales(); }

    // A sale header of a station with its amounts.
    void addSale(int station, int id, const char *taxPercent, const char *discA, const char *items,
                 const char *tax, const char *net, const char *cash, const char *card = "0")
    {
        db.connection().exec(
            QStringLiteral("INSERT INTO Trans_pos_a (Store_id, Trans_type, Cashier_id, Trans_id,"
                           " Trans_date, User_id, Deleted, Posted, TaxPercent, Disc_a, Items_cost,"
                           " TaxAmount, Net_cost, Amount_Cash, Amount_Credit, AmountRejected)"
                           " VALUES (1, 7, ?, ?, 20240314, 2, 0, 0, ?, ?, ?, ?, ?, ?, ?, 0)"),
            {station, id, QString::fromLatin1(taxPercent).toDouble(), m(discA), m(items),
             QString::fromLatin1(tax).toDouble(), m(net), m(cash), m(card)});
    }
    // A sale line: unit quantity of the unit, quantity in the unit, price.
    void addSaleLine(int station, int id, int row, const char *item, int unit, int unitQty,
                     int qty, int price, int returned = 0)
    {
        db.connection().exec(
            QStringLiteral("INSERT INTO Trans_pos_b (Store_id, Trans_type, Trans_id, Cashier_id,"
                           " Row_id, Item_id, Batch_id, Trans_date, Exp_date, Unit_id, Unit_qty,"
                           " Qty, Qty_in, Qty_out, Price, Disc_a, Deleted) VALUES (1, 7, ?, ?, ?,"
                           " ?, 0, 20240314, 0, ?, ?, ?, ?, ?, ?, 0, 0)"),
            {id, station, row, QString::fromLatin1(item), unit, unitQty, qty, returned,
             qty * unitQty, price});
    }
    // What station 1's box holds at the end of March 2024.
    Currency box() const
    {
        const db::Result r = db.connection().query(QStringLiteral(
            "SELECT End_debits - End_credits FROM POS_Cash_ledger WHERE POS_id = 1 AND"
            " Year_id = 2024 AND Month_id = 3"));
        return r.isEmpty() ? Currency() : r.money(0, 0);
    }
    // What station 1's box holds, as one March row.
    void setBox(int amount)
    {
        db::Connection &c = db.connection();
        c.exec(QStringLiteral("DELETE FROM POS_Cash_ledger"));
        c.exec(QStringLiteral("INSERT INTO POS_Cash_ledger (POS_id, Year_id, Month_id,"
                              " Start_debits, Start_credits, Trans_debits, Trans_credits,"
                              " End_debits, End_credits) VALUES (1, 2024, 3, 0, 0, ?, 0, ?, 0)"),
               {amount, amount});
    }

private:
    static QVariant m(const char *text)
    {
        return QVariant::fromValue(Currency::fromString(QString::fromLatin1(text)));
    }
    void seedSales()
    {
        db::Connection &c = db.connection();
        c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id,"
                              " Default_Unit_id, Can_buy, Can_sell, Has_VAT) VALUES"
                              " ('1005', 'كوب', 'Cup', 1, 1, 1, 1, 0)"));
        c.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price) VALUES"
                              " ('1005', 1, 1, 5, 10), ('1005', 2, 6, 30, 60)"));
        addSale(1, 10, "15", "11", "110", "14.85", "113.85", "113.85");
        addSaleLine(1, 10, 1, "1001", 1, 1, 3, 20);
        addSaleLine(1, 10, 2, "1002", 1, 1, 5, 10);
        addSale(1, 11, "0", "0", "170", "0", "170", "170");
        addSaleLine(1, 11, 1, "1005", 2, 6, 2, 60);
        addSaleLine(1, 11, 2, "1002", 1, 1, 5, 10);
        addSale(2, 12, "15", "0", "20", "3", "23", "23");
        addSaleLine(2, 12, 1, "1001", 1, 1, 1, 20);
        setBox(200);
    }
};

// Station 1 with the setting's VAT rate at 5 (the sales keep their own), put back at the end.
class PosReturnTill
{
public:
    explicit PosReturnTill(PosReturnServer &)
    {
        access::CurrentPOSID() = 1;
        m_tax = shared::SetupData().TaxPercent;
        shared::SetupData().TaxPercent = Currency::fromUnits(5);
    }
    ~PosReturnTill()
    {
        shared::SetupData().TaxPercent = m_tax;
        access::CurrentPOSID() = 0;
    }
    PosReturnTill(const PosReturnTill &) = delete;
    PosReturnTill &operator=(const PosReturnTill &) = delete;

private:
    Currency m_tax;
};

} // namespace norvane::test
