#pragma once
// The sales invoice's server with line pricing (SalesPricingServer) and stored invoices to pay,
// find and delete, all of store 1 and on C5's ledger of 2024-01 unless said:
//   the postponed invoice 1 (type 11, 2024-01-12): one line of 5 pieces of 1001, Net_cost 115;
//   invoice 2 (type 7, 2024-01-15): 10 pieces of 1001 at 20 less 2, and a box of 12 at 200,
//   Items_cost 380, 5 % discount (19), VAT 54.15, Net_cost 415.15; 22 pieces out;
//   so 27 pieces of 1001 out of store 1 (stock and ledger month) and C5 debited 530.15;
//   customers 8 "A51" and 9 "B1", with the empty invoices 4 and 3 of 2024-01-15, and the cash
//   customer 10 "K10"; the cash box empty.
//
//   NV_SALES_PAYMENT_SERVER(server);
#include "tests/support/SalesPricingServer.h"

namespace norvane::test {

class SalesPaymentServer : public SalesPricingServer
{
public:
    explicit SalesPaymentServer(TestDatabase &database) : SalesPricingServer(database)
    {
        db::Connection &c = db.connection();
        c.exec(
            QStringLiteral("UPDATE Trans_a SET Cust_id = 5, Items_cost = 115, Net_cost = 115,"
                           " Amount = 0, Voucher_Id = 0, Disc_a = 0, Disc_b = 0, Extra_cost = 0,"
                           " TaxAmount = 0, TaxPercent = 0 WHERE Trans_type = 11"));
        c.exec(QStringLiteral(
            "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, Cust_id, Book_Id,"
            " Items_cost, Disc_a, Disc_b, Extra_cost, TaxPercent, TaxAmount, Net_cost, Amount,"
            " Voucher_Id, Serial_id, Deleted, Posted, Postponed, User_id) VALUES"
            " (1, 7, 2, 20240115, 5, 2, 380, 19, 5, 0, 15, 54.15, 415.15, 0, 0, 0, 0, 0, 0, 2),"
            " (1, 7, 3, 20240115, 9, 3, 0, 0, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0, 0, 2),"
            " (1, 7, 4, 20240115, 8, 4, 0, 0, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0, 0, 2)"));
        const QString line = QStringLiteral(
            "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Batch_id,"
            " Trans_date, Exp_date, Unit_id, Unit_qty, Qty, Bonus_Qty, Qty_in, Qty_out, Cost,"
            " Price, Disc_a, Disc_b, TaxPercent, TaxAmount, Deleted) VALUES"
            " (1, ?, ?, ?, '1001', 0, ?, 0, ?, ?, ?, 0, 0, ?, ?, ?, ?, ?, ?, ?, 0)");
        c.exec(line, {11, 1, 1, 20240112, 1, 1, 5, 5, 12, 23, 0, 0, 0, 0});
        c.exec(line, {7, 2, 1, 20240115, 1, 1, 10, 10, 18, 20, 2, 10, 15, 2.7});
        c.exec(line, {7, 2, 2, 20240115, 2, 12, 1, 12, 140, 200, 0, 0, 15, 30});
        c.exec(QStringLiteral("UPDATE Items_stock SET Qty_out = 27 WHERE Store_id = 1 AND"
                              " Item_id = '1001'"));
        c.exec(QStringLiteral("UPDATE Items_ledger SET Qty_out = 27, Qty_end = 73 WHERE"
                              " Store_id = 1 AND Item_id = '1001'"));
        c.exec(QStringLiteral(
            "INSERT INTO Cust_ledger (Cust_id, Year_id, Month_id, Start_debits, Start_credits,"
            " Trans_debits, Trans_credits, End_debits, End_credits) VALUES"
            " (5, 2024, 1, 0, 0, 530.15, 0, 530.15, 0)"));
        c.exec(QStringLiteral(
            "INSERT INTO Customers (Cust_id, Cust_Code, Cust_name, Cust_nameE, Is_active) VALUES"
            " (8, 'A51', 'العميل أ', 'Customer A', 1), (9, 'B1', 'العميل ب', 'Customer B', 1),"
            " (10, 'K10', 'عميل الصندوق', 'Counter customer', 1)"));
        c.exec(QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name, Setting_value,"
                              " Dept_ID, User_ID) VALUES (9130, 'CASHCUSTOMER', '10', 0, -1)"));
        shared::SetupData().CashCustomer = 10;
    }

    // The values of the query's first row as text, money and numbers alike ("100", "415.15");
    // "none" without a row.
    QString rowText(const QString &sql) const
    {
        const db::Result r = db.connection().query(sql);
        if (r.isEmpty())
            return QStringLiteral("none");
        QStringList out;
        for (int col = 0; col < r.columnCount(); ++col)
            out << (r.isNull(0, col) ? QStringLiteral("null") : r.money(0, col).toString());
        return out.join(u' ');
    }

    // Trans_credits of a customer's ledger month, and the cash box's debits and credits.
    Currency custCredits(int custId, int year, int month) const
    {
        const db::Result r = db.connection().query(
            QStringLiteral("SELECT Trans_credits FROM Cust_ledger WHERE Cust_id = ? AND"
                           " Year_id = ? AND Month_id = ?"),
            {custId, year, month});
        return r.isEmpty() ? Currency() : r.money(0, 0);
    }
    QString cashBox(int year, int month) const
    {
        const db::Result r = db.connection().query(
            QStringLiteral("SELECT SUM(Trans_debits), SUM(Trans_credits) FROM Cash_ledger WHERE"
                           " Year_id = ? AND Month_id = ?"),
            {year, month});
        if (r.isEmpty() || r.isNull(0, 0))
            return QStringLiteral("0/0");
        return r.money(0, 0).toString() + u'/' + r.money(0, 1).toString();
    }
};

} // namespace norvane::test

#define NV_SALES_PAYMENT_SERVER(var)                                                              \
    NV_SERVER_DATABASE(var##Db);                                                                  \
    norvane::test::SalesPaymentServer var(var##Db);                                               \
    QVERIFY(var.started)
