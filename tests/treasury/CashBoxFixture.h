#pragma once
// The treasury vouchers' server (the purchase documents' server, today 2024-01-15, Admin user 2)
// and what they move, read as text: a month of the cash box, a voucher row.
//
//   NV_SHARED_SERVER(server, m_servers);
//   QCOMPARE(test::cashMonth(server, 1), QStringLiteral("100 0 100 0"));
#include "client/frames/vouchers/MoneyVoucherModel.h"
#include "tests/support/PurchaseInvoiceServer.h"

namespace norvane::test {

// The tables the treasury vouchers fill or change, children before parents.
inline QStringList treasuryTables()
{
    return QStringList{QStringLiteral("Cash_ledger"), QStringLiteral("Banks")}
           + purchaseDocumentTables();
}

// Month `month` of 2024 of the cash box as "Trans_debits Trans_credits End_debits End_credits",
// or "none" without a row.
inline QString cashMonth(StockScreenServer &s, int month)
{
    const db::Result r = s.db.connection().query(
        QStringLiteral("SELECT Trans_debits, Trans_credits, End_debits, End_credits FROM"
                       " Cash_ledger WHERE Year_id = 2024 AND Month_id = ?"),
        {month});
    if (r.isEmpty())
        return QStringLiteral("none");
    QStringList values;
    for (int col = 0; col < 4; ++col)
        values << r.money(0, col).toString();
    return values.join(u' ');
}

// A voucher as "Debits Credits Trans_date User_id Deleted", or "none".
inline QString voucherRow(StockScreenServer &s, int type, int id)
{
    const db::Result r = s.db.connection().query(
        QStringLiteral("SELECT Debits, Credits, Trans_date, User_id, Deleted FROM Vouchers"
                       " WHERE Trans_type = ? AND Trans_id = ?"),
        {type, id});
    if (r.isEmpty())
        return QStringLiteral("none");
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(r.money(0, 0).toString(), r.money(0, 1).toString())
        .arg(r.integer(0, 2))
        .arg(r.integer(0, 3))
        .arg(r.integer(0, 4));
}

// The vendor outlay's start: January's cash box at 800; vendor 1's purchase invoice 1 (store 1,
// Net_cost 460, nothing paid) on its ledger and balance; vendor 2's invoice 2; vendor 1's
// deleted invoice 3; bank 1.
inline void seedOutlays(StockScreenServer &s)
{
    db::Connection &c = s.db.connection();
    c.exec(QStringLiteral("INSERT INTO Cash_ledger (Year_id, Month_id, Start_debits,"
                          " Start_credits, Trans_debits, Trans_credits, End_debits, End_credits)"
                          " VALUES (2024, 1, 0, 0, 800, 0, 800, 0)"));
    c.exec(QStringLiteral("INSERT INTO Vendors (Vendor_id, Vendor_Code, Vendor_name,"
                          " Vendor_nameE, Is_active, Debits, Credits) VALUES"
                          " (2, 'V_2', 'مورد الخشب', 'Wood vendor', 1, 0, 0)"));
    c.exec(QStringLiteral("UPDATE Vendors SET Credits = 460, Debits = 0 WHERE Vendor_id = 1"));
    const QString invoice = QStringLiteral(
        "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, Vendor_id, Net_cost,"
        " Amount, Deleted, Posted, User_id) VALUES (1, 5, ?, 20240115, ?, ?, 0, ?, 0, 2)");
    c.exec(invoice, {1, 1, 460, 0});
    c.exec(invoice, {2, 2, 50, 0});
    c.exec(invoice, {3, 1, 70, 1});
    c.exec(QStringLiteral("INSERT INTO Vendors_ledger (Vendor_id, Year_id, Month_id,"
                          " Trans_debits, Trans_credits, End_debits, End_credits) VALUES"
                          " (1, 2024, 1, 0, 460, 0, 460)"));
    c.exec(QStringLiteral("INSERT INTO Banks (Bank_id, Bank_Code, Bank_name, Bank_nameE,"
                          " Is_active) VALUES (1, 'BA', 'بنك أ', 'Bank A', 1)"));
}

// What an outlay moves: the invoice's paid amount, the vendor's balance and January's box, as
// "Amount Vendors.Credits End_debits End_credits".
inline QString outlayEffects(StockScreenServer &s)
{
    const db::Result r = s.db.connection().query(QStringLiteral(
        "SELECT (SELECT Amount FROM Trans_a WHERE Trans_type = 5 AND Trans_ID = 1),"
        " (SELECT Credits FROM Vendors WHERE Vendor_id = 1),"
        " (SELECT End_debits FROM Cash_ledger WHERE Year_id = 2024 AND Month_id = 1),"
        " (SELECT End_credits FROM Cash_ledger WHERE Year_id = 2024 AND Month_id = 1)"));
    QStringList values;
    for (int col = 0; col < 4; ++col)
        values << r.money(0, col).toString();
    return values.join(u' ');
}

// Saves the voucher being typed; false when refused.
inline bool saveVoucher(frames::vouchers::MoneyVoucherModel &voucher)
{
    try {
        voucher.db().post();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// The amount typed into a new voucher (or the one being typed), then saved.
inline bool saveNewVoucher(frames::vouchers::MoneyVoucherModel &voucher, Currency amount)
{
    if (voucher.db().state() != data::DataSetState::Insert)
        voucher.db().append();
    voucher.field(voucher.amountField())->setAsCurrency(amount);
    return saveVoucher(voucher);
}

} // namespace norvane::test
