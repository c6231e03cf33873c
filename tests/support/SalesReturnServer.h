#pragma once
// The sales pricing server (SalesPricingServer) with the invoice a return gives back, as the
// invoice screen leaves it: invoice 2 of store 1 for C5 (15 % VAT, Disc_b 5, Net_cost 415.15,
// 200 paid), row 1 ten pieces of 1001 at 20 less 2, row 2 one box of 12 at 200; stock and
// item ledger of 1001 in store 1 with those 22 out; C5 debited 415.15 and credited 200.
//
//   NV_SALES_RETURN_SERVER(server);
#include "tests/support/SalesPricingServer.h"

namespace norvane::test {

class SalesReturnServer : public SalesPricingServer
{
public:
    explicit SalesReturnServer(TestDatabase &database) : SalesPricingServer(database)
    {
        db::Connection &c = db.connection();
        c.exec(QStringLiteral(
            "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Book_Id, Trans_date, Cust_id,"
            " Vendor_id, Items_cost, Disc_a, Disc_b, Extra_cost, TaxPercent, TaxAmount,"
            " Net_cost, Amount, Serial_id, Voucher_Id, Deleted, Posted, Postponed, User_id)"
            " VALUES (1, 7, 2, 2, 20240115, 5, -1, 380, 19, 5, 0, 15, 54.15, 415.15, 200, 0, 0,"
            " 0, 0, 0, 2)"));
        const QString line = QStringLiteral(
            "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Batch_id,"
            " Trans_date, Exp_date, Unit_id, Unit_qty, Qty, Bonus_Qty, Qty_in, Qty_out, Cost,"
            " Price, Disc_a, Disc_b, TaxPercent, TaxAmount, Deleted) VALUES (1, 7, 2, ?, '1001',"
            " 0, 20240115, 0, ?, ?, ?, 0, 0, ?, ?, ?, ?, ?, 15, ?, 0)");
        c.exec(line, {1, 1, 1, 10, 10, 18, 20, 2, 10, 2.7});
        c.exec(line, {2, 2, 12, 1, 12, 200, 200, 0, 0, 30});
        c.exec(QStringLiteral("UPDATE Items_stock SET Qty_out = 22 WHERE Store_id = 1 AND"
                              " Item_id = '1001'"));
        c.exec(QStringLiteral("UPDATE Items_ledger SET Qty_out = 22, Qty_end = Qty_end - 22"
                              " WHERE Store_id = 1 AND Item_id = '1001'"));
        c.exec(QStringLiteral(
            "INSERT INTO Cust_ledger (Cust_id, Year_id, Month_id, Start_debits, Start_credits,"
            " Trans_debits, Trans_credits, End_debits, End_credits) VALUES"
            " (5, 2024, 1, 0, 0, 415.15, 200, 415.15, 200)"));
    }

    // Trans_credits of a customer's ledger month (0 when there is no row).
    Currency custCredits(int custId, int year, int month) const
    {
        const db::Result r = db.connection().query(
            QStringLiteral("SELECT Trans_credits FROM Cust_ledger WHERE Cust_id = ? AND"
                           " Year_id = ? AND Month_id = ?"),
            {custId, year, month});
        return r.isEmpty() ? Currency() : r.money(0, 0);
    }
};

} // namespace norvane::test

#define NV_SALES_RETURN_SERVER(var)                                                               \
    NV_SERVER_DATABASE(var##Db);                                                                  \
    norvane::test::SalesReturnServer var(var##Db);                                                \
    QVERIFY(var.started)
