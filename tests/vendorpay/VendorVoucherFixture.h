#pragma once
// The vendor vouchers' server, seeded with the purchase invoice's end state, and the balances
// the vouchers move, read as values or as text to compare before and after.
#include "client/purchasing/VendorPayModel.h"
#include "tests/support/PurchaseInvoiceServer.h"
#include "tests/support/RefusedInvoiceUpdates.h"

#include <QApplication>
#include <QWidget>

namespace norvane::test {

inline Currency amount(double v)
{
    return Currency::fromDouble(v);
}

inline QVariant m(double v)
{
    return QVariant::fromValue(amount(v));
}

// The purchase invoice's end state on its server: invoice 1 of vendor 1 with Net_cost 460 and
// Amount 100 paid, the vendor's January ledger credited 460 and debited 100 (its balance: owed
// 360); invoice 2 of vendor 2, and invoice 3 of vendor 1, deleted; bank 1.
inline void seedInvoices(PurchaseInvoiceServer &server)
{
    db::Connection &c = server.db.connection();
    c.exec(QStringLiteral("INSERT INTO Vendors (Vendor_id, Vendor_Code, Vendor_name,"
                          " Vendor_nameE, Is_active, Debits, Credits) VALUES"
                          " (2, 'B2', 'مورد الخشب', 'Wood vendor', 1, 0, 0)"));
    c.exec(QStringLiteral("UPDATE Vendors SET Credits = 360, Debits = 0 WHERE Vendor_id = 1"));
    const QString invoice = QStringLiteral(
        "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, Vendor_id, Net_cost,"
        " Amount, Deleted, Posted, User_id) VALUES (1, 5, ?, 20240115, ?, ?, ?, ?, 0, 2)");
    c.exec(invoice, {1, 1, 460, 100, 0});
    c.exec(invoice, {2, 2, 50, 0, 0});
    c.exec(invoice, {3, 1, 70, 0, 1});
    c.exec(QStringLiteral("INSERT INTO Vendors_ledger (Vendor_id, Year_id, Month_id,"
                          " Trans_debits, Trans_credits, End_debits, End_credits) VALUES"
                          " (1, 2024, 1, 100, 460, 0, 360)"));
    c.exec(QStringLiteral("INSERT INTO Banks (Bank_id, Bank_Code, Bank_name, Bank_nameE,"
                          " Is_active) VALUES (1, 'NB', 'البنك الأهلي', 'National bank', 1)"));
}

// The vendor ledger, the vendor's balance, the month's cash box and the invoices' settled
// amounts, as text.
inline QString balancesText(StockScreenServer &server)
{
    return tableText(server, QStringLiteral("SELECT Vendor_id, Trans_debits, Trans_credits,"
                                            " End_credits FROM Vendors_ledger ORDER BY 1"))
           + tableText(server, QStringLiteral("SELECT Vendor_id, Debits, Credits FROM"
                                              " Vendors ORDER BY 1"))
           + tableText(server,
                       QStringLiteral("SELECT Year_id, Month_id, Trans_debits, Trans_credits"
                                      " FROM Cash_ledger WHERE Trans_debits <> 0"
                                      " OR Trans_credits <> 0"))
           + tableText(server, QStringLiteral("SELECT Trans_ID, Amount FROM Trans_a WHERE"
                                              " Trans_type = 5 ORDER BY 1"));
}

inline Currency vendorCredits(StockScreenServer &server)
{
    return moneyOf(server, "SELECT Trans_credits FROM Vendors_ledger WHERE Vendor_id = 1 AND"
                           " Year_id = 2024 AND Month_id = 1");
}

inline Currency invoiceAmount(StockScreenServer &server)
{
    return moneyOf(server, "SELECT Amount FROM Trans_a WHERE Trans_type = 5 AND Trans_ID = 1");
}

inline bool save(purchasing::VendorPayModel &pay)
{
    try {
        pay.db().post();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

inline void refuseInvoiceUpdates(StockScreenServer &server)
{
    refuseInvoiceUpdates(server.db);
}

// The screens of the class that are shown.
template <typename Screen>
int openScreens()
{
    int open = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        open += qobject_cast<Screen *>(w) && w->isVisible() ? 1 : 0;
    return open;
}

// The tables a vendor voucher case fills or changes, children before parents.
inline QStringList vendorVoucherTables()
{
    return QStringList{QStringLiteral("Cash_ledger")} + purchaseDocumentTables()
           << QStringLiteral("Banks");
}

} // namespace norvane::test
