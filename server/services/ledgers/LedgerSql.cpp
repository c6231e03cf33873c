/*
 * Holds the SQL text and ledger descriptions for vendor, customer, shop cash and station cash
 * accounts. Balances come either from the monthly ledger tables, by latest month, exact month or
 * month key, or from sums over documents and vouchers up to a date. A second group serves
 * deletion: mark the voucher, read its row, then correct and unlink the invoices it paid. Nothing
 * runs here; callers bind the placeholders in the order they stand in the text.
 */
#include "server/services/ledgers/LedgerSql.h"

namespace norvane::services::ledgers::sql {

namespace {

// Defined before the statements that append it, since globals of a source file are initialised
// from top to bottom. It reduces a ledger to its newest month.
const QString Latest = QStringLiteral(" ORDER BY Year_id DESC, Month_id DESC LIMIT 1");

// Each use brings one date placeholder, so a statement that splices this in twice needs the date
// bound twice. The date is inclusive, and a null Pay_mode counts as cash.
QString cashClause(const QString &table)
{
    return QStringLiteral(" FROM ") + table
           + QStringLiteral(
               " WHERE Trans_date <= ? AND COALESCE(Pay_mode, 0) = 0 AND Deleted = 0");
}

} // namespace

engines::LedgerTable vendorsLedger()
{
    return engines::LedgerTable::netted(QStringLiteral("Vendors_ledger"),
                                        {QStringLiteral("Vendor_id")});
}

engines::LedgerTable custLedger()
{
    return engines::LedgerTable::netted(QStringLiteral("Cust_ledger"),
                                        {QStringLiteral("Cust_id")});
}

engines::LedgerTable cashLedger()
{
    // The last argument sets the rule that no month may close below zero; the vendor and customer
    // ledgers leave it out because their balances may take either sign.
    return engines::LedgerTable::netted(QStringLiteral("Cash_ledger"), {}, true);
}

engines::LedgerTable posCashLedger()
{
    // Keyed by POS_id, so the rule against a negative close holds for each station's box by
    // itself.
    return engines::LedgerTable::netted(QStringLiteral("POS_Cash_ledger"),
                                        {QStringLiteral("POS_id")}, true);
}

// Credits minus debits: closing credits of 500 and debits of 200 give 300. A vendor without any
// ledger row gives no row, not 0.
const QString VendorLatest =
    QStringLiteral("SELECT COALESCE(End_credits, 0) - COALESCE(End_debits, 0) FROM"
                   " Vendors_ledger WHERE Vendor_id = ?")
    + Latest;
// Matches the exact month only. A month without a ledger row yields nothing, even when earlier
// months have a balance.
const QString VendorMonth =
    QStringLiteral("SELECT COALESCE(End_credits, 0) - COALESCE(End_debits, 0) FROM"
                   " Vendors_ledger WHERE Vendor_id = ? AND Year_id = ? AND Month_id = ?");
// The sign is the reverse of the vendor's: debits of 500 and credits of 200 give 300.
const QString CustLatest =
    QStringLiteral("SELECT COALESCE(End_debits, 0) - COALESCE(End_credits, 0) FROM"
                   " Cust_ledger WHERE Cust_id = ?")
    + Latest;
const QString CustMonth =
    QStringLiteral("SELECT COALESCE(End_debits, 0) - COALESCE(End_credits, 0) FROM"
                   " Cust_ledger WHERE Cust_id = ? AND Year_id = ? AND Month_id = ?");
const QString CashLatest =
    QStringLiteral("SELECT COALESCE(End_debits, 0) - COALESCE(End_credits, 0) FROM"
                   " Cash_ledger WHERE 1 = 1")
    + Latest;
const QString CashMonth =
    QStringLiteral("SELECT COALESCE(End_debits, 0) - COALESCE(End_credits, 0) FROM"
                   " Cash_ledger WHERE Year_id = ? AND Month_id = ?");
// The key is year * 100 + month, so March 2024 is 202403. If the box has no row for March, the
// newest earlier month answers, which carries the closing figures forward.
const QString CashUpTo =
    QStringLiteral("SELECT COALESCE(End_debits, 0), COALESCE(End_credits, 0) FROM Cash_ledger"
                   " WHERE Year_id * 100 + Month_id <= ?")
    + Latest;
const QString StationUpTo =
    QStringLiteral("SELECT COALESCE(End_debits, 0), COALESCE(End_credits, 0) FROM"
                   " POS_Cash_ledger WHERE POS_id = ? AND Year_id * 100 + Month_id <= ?")
    + Latest;
const QString StationsUpTo =
    QStringLiteral("SELECT COALESCE(End_debits, 0), COALESCE(End_credits, 0) FROM"
                   " POS_Cash_ledger WHERE Year_id * 100 + Month_id <= ?")
    + Latest;

// One pass splits the two types into two columns. As an aggregate without grouping it returns one
// row even when nothing matches, with zeros. The given date itself is excluded.
const QString VendorDocuments = QStringLiteral(
    "SELECT COALESCE(SUM(CASE WHEN Trans_type = 5 THEN COALESCE(Net_cost, 0) ELSE 0 END), 0),"
    " COALESCE(SUM(CASE WHEN Trans_type = 6 THEN COALESCE(Net_cost, 0) ELSE 0 END), 0)"
    " FROM Trans_a WHERE Trans_type IN (5, 6) AND Trans_date < ? AND Vendor_id = ?"
    " AND Deleted = 0");
// Same shape for types 7 and 8. The date is bound before the customer here, whereas the voucher
// sums below take the account first.
const QString CustDocuments = QStringLiteral(
    "SELECT COALESCE(SUM(CASE WHEN Trans_type = 7 THEN COALESCE(Net_cost, 0) ELSE 0 END), 0),"
    " COALESCE(SUM(CASE WHEN Trans_type = 8 THEN COALESCE(Net_cost, 0) ELSE 0 END), 0)"
    " FROM Trans_a WHERE Trans_type IN (7, 8) AND Trans_date < ? AND Cust_id = ?"
    " AND Deleted = 0");
const QString VendorVouchers =
    QStringLiteral("SELECT COALESCE(SUM(Debits), 0), COALESCE(SUM(Credits), 0) FROM Vouchers"
                   " WHERE Vendor_id = ? AND Deleted = 0 AND Trans_date < ?");
const QString CustVouchers =
    QStringLiteral("SELECT COALESCE(SUM(Debits), 0), COALESCE(SUM(Credits), 0) FROM Vouchers"
                   " WHERE Cust_id = ? AND Deleted = 0 AND Trans_date < ?");

// Cash in is summed from Credits and cash out from Debits, each over its own type list. With
// purchaseAffectsCash set, type 5 joins the first list and type 6 the second; type 8 is in the
// second list either way.
QString cashVouchers(bool purchaseAffectsCash)
{
    const QString in = purchaseAffectsCash ? QStringLiteral("0, 3, 5") : QStringLiteral("0, 3");
    const QString out =
        purchaseAffectsCash ? QStringLiteral("1, 4, 6, 8") : QStringLiteral("1, 4, 8");
    return QStringLiteral("SELECT (SELECT COALESCE(SUM(Credits), 0)") + cashClause("Vouchers")
           + QStringLiteral(" AND Trans_type IN (") + in
           + QStringLiteral(")), (SELECT COALESCE(SUM(Debits), 0)") + cashClause("Vouchers")
           + QStringLiteral(" AND Trans_type IN (") + out + QStringLiteral("))");
}

// For one station the placeholders stand as date, station, date, station, because each subselect
// carries both conditions. For all stations only the two dates remain.
QString stationVouchers(bool oneStation)
{
    const QString station = oneStation ? QStringLiteral(" AND POS_id = ?") : QString();
    return QStringLiteral("SELECT (SELECT COALESCE(SUM(Credits), 0)") + cashClause("POS_Vouchers")
           + QStringLiteral(" AND Trans_type IN (0, 3)") + station
           + QStringLiteral("), (SELECT COALESCE(SUM(Debits), 0)") + cashClause("POS_Vouchers")
           + QStringLiteral(" AND Trans_type IN (1, 4)") + station + QStringLiteral(")");
}

const QString CreditLimit =
    QStringLiteral("SELECT COALESCE(Max_credits, 0) FROM Customers WHERE Cust_id = ?");

// The table name is spliced in, as SQL cannot bind one, so it must come from the code. The name is
// matched without regard to case, a null department counts as 0, and among duplicates the lowest
// Setting_id wins.
QString settingValue(const QString &settingsTable)
{
    return QStringLiteral("SELECT Setting_value FROM ") + settingsTable
           + QStringLiteral(" WHERE User_ID = -1 AND COALESCE(Dept_ID, 0) = 0"
                            " AND LOWER(Setting_name) = LOWER(?) ORDER BY Setting_id LIMIT 1");
}

// A voucher already deleted matches no row, so the number of changed rows tells whether this call
// deleted it.
const QString MarkVoucherDeleted = QStringLiteral(
    "UPDATE Vouchers SET Deleted = 1 WHERE Trans_type = ? AND Trans_id = ? AND Deleted = 0");
// Has no test on Deleted, so the row can still be read after the voucher was marked. Only the
// amounts are defaulted to 0; the account, pay mode and source columns may come back null.
const QString VoucherRow = QStringLiteral(
    "SELECT Trans_date, Cust_id, Vendor_id, COALESCE(Debits, 0), COALESCE(Credits, 0),"
    " Pay_mode, Source_type, Source_id FROM Vouchers WHERE Trans_type = ? AND Trans_id = ?");
// Adds to the stored amount rather than replacing it, with null taken as 0: a paid amount of 100
// and a bound value of -40 leave 60.
const QString AddToPaidAmount = QStringLiteral(
    "UPDATE Trans_a SET Amount = COALESCE(Amount, 0) + ? WHERE Trans_type = ? AND Trans_id = ?");
// Must run before UnlinkPaidBy, which clears Voucher_Id and so leaves nothing to count.
const QString CountPaidBy = QStringLiteral(
    "SELECT COUNT(*) FROM Trans_a WHERE Trans_type = ? AND Trans_id = ? AND Voucher_Id = ?"
    " AND Deleted = 0");
// Naming the voucher in the condition keeps an invoice that is linked to another voucher
// untouched.
const QString UnlinkPaidBy = QStringLiteral(
    "UPDATE Trans_a SET Voucher_Id = 0 WHERE Trans_type = ? AND Trans_id = ? AND Voucher_Id = ?"
    " AND Deleted = 0");

// The station is part of a voucher's identity here, so type and number alone do not select one.
const QString MarkStationVoucherDeleted = QStringLiteral(
    "UPDATE POS_Vouchers SET Deleted = 1 WHERE POS_id = ? AND Trans_type = ? AND Trans_id = ?"
    " AND Deleted = 0");
const QString StationVoucherRow = QStringLiteral(
    "SELECT Trans_date, COALESCE(Debits, 0), COALESCE(Credits, 0), Pay_mode, Source_type,"
    " Source_id, COALESCE(Out_Of_Box, 0) FROM POS_Vouchers WHERE POS_id = ? AND Trans_type = ?"
    " AND Trans_id = ?");
// The voucher and station pair is bound twice, once for the cash link and once for the card link.
// A link counts only while its amount is above 0, so a ticket with a leftover number but no
// payment is ignored.
const QString CountTicketsPaidBy = QStringLiteral(
    "SELECT COUNT(*) FROM Trans_pos_a WHERE Trans_type = ? AND Trans_id = ? AND Deleted = 0 AND"
    " ((V_Cash_Id = ? AND V_Cash_POS = ? AND COALESCE(Amount_Cash, 0) > 0) OR (V_Credit_ID = ?"
    " AND V_Credit_POS = ? AND COALESCE(Amount_Credit, 0) > 0))");
const QString CountStationPaidBy = QStringLiteral(
    "SELECT COUNT(*) FROM Trans_pos_a WHERE Trans_type = ? AND Trans_id = ? AND V_Cash_Id = ?"
    " AND V_Cash_POS = ? AND Deleted = 0");
// The type is fixed at 7, so unlike the count above it takes no type parameter. Only the cash link
// is cleared; a card link on the same row stays.
const QString UnlinkStationPaidBy =
    QStringLiteral("UPDATE Trans_pos_a SET V_Cash_Id = 0 WHERE Trans_type = 7 AND Trans_id = ?"
                   " AND V_Cash_Id = ? AND V_Cash_POS = ? AND Deleted = 0");

} // namespace norvane::services::ledgers::sql
