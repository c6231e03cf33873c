#pragma once
// The customer vouchers' server: the sales documents' server (customers 0, C5 and C6, today
// 2024-01-15) with the opening balances, sales invoices and banks the vouchers work on:
//   C5 Acc_Debits 300 (owed), C6 Acc_Credits 80 (a credit balance);
//   sales invoices (type 7, store 1): 2 of C5 for 415.15, 3 of C6 for 100, 4 of C5 deleted,
//   5 of C5 for 50; nothing paid on any of them;
//   banks 1 "البنك الأهلي" (active) and 2 (inactive);
// and the readers of the balances the vouchers move, as values or as text.
#include "client/frames/vouchers/MoneyVoucherModel.h"
#include "tests/support/SalesInvoiceServer.h"
#include "tests/support/RefusedInvoiceUpdates.h"

namespace norvane::test {

inline Currency amount(double v)
{
    return Currency::fromDouble(v);
}

inline void seedCustVouchers(SalesInvoiceServer &server)
{
    db::Connection &c = server.db.connection();
    c.exec(QStringLiteral("UPDATE Customers SET Acc_Debits = 300, Acc_Credits = 0 WHERE"
                          " Cust_id = 5"));
    c.exec(QStringLiteral("UPDATE Customers SET Acc_Debits = 0, Acc_Credits = 80 WHERE"
                          " Cust_id = 6"));
    const QString invoice = QStringLiteral(
        "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, Cust_id, Net_cost,"
        " Amount, Deleted, Posted, Postponed, User_id) VALUES (1, 7, ?, 20240114, ?, ?, 0, ?,"
        " 0, 0, 2)");
    c.exec(invoice, {2, 5, 415.15, 0});
    c.exec(invoice, {3, 6, 100, 0});
    c.exec(invoice, {4, 5, 70, 1});
    c.exec(invoice, {5, 5, 50, 0});
    c.exec(QStringLiteral("INSERT INTO Banks (Bank_id, Bank_Code, Bank_name, Bank_nameE,"
                          " Is_active) VALUES (1, 'NB', 'البنك الأهلي', 'National bank', 1),"
                          " (2, 'OB', 'البنك القديم', 'Old bank', 0)"));
}

// The cash box's balance at the end of January 2024 (0 without a ledger row).
inline Currency cashBox(StockScreenServer &server)
{
    return moneyOf(server, QStringLiteral("SELECT End_debits - End_credits FROM Cash_ledger"
                                          " WHERE Year_id = 2024 AND Month_id = 1"));
}

inline Currency invoicePaid(StockScreenServer &server, int invoice)
{
    return moneyOf(server, QStringLiteral("SELECT Amount FROM Trans_a WHERE Trans_type = 7 AND"
                                          " Trans_ID = %1")
                               .arg(invoice));
}

// The customer's January movement: Trans_debits or Trans_credits.
inline Currency custMoved(StockScreenServer &server, int cust, bool credits)
{
    return moneyOf(server, QStringLiteral("SELECT %1 FROM Cust_ledger WHERE Cust_id = %2 AND"
                                          " Year_id = 2024 AND Month_id = 1")
                               .arg(credits ? QStringLiteral("Trans_credits")
                                            : QStringLiteral("Trans_debits"))
                               .arg(cust));
}

// Every balance a customer voucher moves, and the vouchers, as text.
inline QString moneyText(StockScreenServer &server)
{
    return tableText(server, QStringLiteral("SELECT Cust_id, Trans_debits, Trans_credits FROM"
                                            " Cust_ledger ORDER BY 1, 2"))
           + tableText(server, QStringLiteral("SELECT Cust_id, Acc_Debits, Acc_Credits FROM"
                                              " Customers ORDER BY 1"))
           + tableText(server, QStringLiteral("SELECT Year_id, Month_id, Trans_debits,"
                                              " Trans_credits FROM Cash_ledger"))
           + tableText(server, QStringLiteral("SELECT Trans_ID, Amount, Voucher_Id FROM Trans_a"
                                              " WHERE Trans_type = 7 ORDER BY 1"))
           + tableText(server, QStringLiteral("SELECT Trans_type, Trans_id, Debits, Credits,"
                                              " Source_id, Pay_mode, Deleted FROM Vouchers"
                                              " ORDER BY 1, 2"));
}

inline bool save(frames::vouchers::MoneyVoucherModel &voucher)
{
    try {
        voucher.db().post();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Types a voucher's values into the current record (new or in edit); customer -2 is left.
inline void type(frames::vouchers::MoneyVoucherModel &voucher, int cust, int invoice,
                 double credits, double debits = 0, int payMode = 0)
{
    data::DataSet &db = voucher.db();
    if (db.state() == data::DataSetState::Browse)
        db.edit();
    if (cust != -2)
        db.fieldByName(u"Cust_id")->setAsInteger(cust);
    db.fieldByName(u"Source_id")->setAsInteger(invoice);
    db.fieldByName(u"Credits")->setAsCurrency(amount(credits));
    db.fieldByName(u"Debits")->setAsCurrency(amount(debits));
    if (!voucher.type().payModes.isEmpty())
        db.fieldByName(u"Pay_mode")->setAsInteger(payMode);
}

} // namespace norvane::test
