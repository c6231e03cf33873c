#include "server/foundation/schema/LedgerMovements.h"

#include "platform/core/NumberFormat.h"
#include "platform/db/Dialect.h"

#include <cstdlib>
#include <iterator>

namespace norvane::schema {

namespace {

enum Account : qint64 {
    Customer = 1,
    Vendor = 2,
    CashBox = 3,
    // Cash vouchers of purchases and their returns: the cash box's when the setting
    // PurchaseAffectCashBox is on (its default), else no account's.
    PurchaseCash = 4,
};

constexpr qint64 AccountStep = 1000000000000LL; // a key: account * AccountStep + its number
// The documents' and vouchers' notes of an account: its own account number plus this.
constexpr qint64 DocumentSide = 10;

// One row of the table: rows of `table` that meet `test` move `amount` on the account
// `account` numbered by `number` (none: the cash box). A ledger's postings move it by their
// debits less credits; a document or voucher (noted apart, on its account's document side) by
// what it stands for, negated.
struct MovementRow {
    const char *name;
    Account account;
    const char *table;
    const char *number;
    const char *test;
    const char *amount;
};

// The documents and vouchers are those the balances are rebuilt from (a sales invoice's
// Net_cost, a postponed one's, its return, a purchase invoice and its return, the money vouchers
// by party, the cash vouchers by type), deleted rows counting nothing so that deleting one takes
// it back. A customer card's opening balance (Acc_Debits, Acc_Credits) is posted with no document
// of its own: the card's row stands for it. A card deleted with no document or voucher left takes
// its ledger rows with it (cardDeletedWithLedger).
const MovementRow Rows[] = {
    {"customer ledger", Customer, "Cust_ledger", "Cust_id", "",
     "COALESCE(ROW.Trans_debits, 0) - COALESCE(ROW.Trans_credits, 0)"},
    {"sales invoice, postponed or returned", Customer, "Trans_a", "Cust_id",
     "ROW.Trans_type IN (7, 8, 11) AND COALESCE(ROW.Deleted, 0) = 0 AND ROW.Cust_id >= 0",
     "CASE WHEN ROW.Trans_type IN (7, 11) THEN -COALESCE(ROW.Net_cost, 0) ELSE "
     "COALESCE(ROW.Net_cost, 0)"
     " END"},
    {"customer's money voucher", Customer, "Vouchers", "Cust_id",
     "COALESCE(ROW.Deleted, 0) = 0 AND ROW.Cust_id >= 0",
     "COALESCE(ROW.Credits, 0) - COALESCE(ROW.Debits, 0)"},
    {"customer card's opening balance", Customer, "Customers", "Cust_id", "",
     "COALESCE(ROW.Acc_Credits, 0) - COALESCE(ROW.Acc_Debits, 0)"},
    {"vendor ledger", Vendor, "Vendors_ledger", "Vendor_id", "",
     "COALESCE(ROW.Trans_debits, 0) - COALESCE(ROW.Trans_credits, 0)"},
    {"purchase invoice or return", Vendor, "Trans_a", "Vendor_id",
     "ROW.Trans_type IN (5, 6) AND COALESCE(ROW.Deleted, 0) = 0 AND ROW.Vendor_id >= 0",
     "CASE WHEN ROW.Trans_type = 5 THEN COALESCE(ROW.Net_cost, 0) ELSE -COALESCE(ROW.Net_cost, 0)"
     " END"},
    {"vendor's money voucher", Vendor, "Vouchers", "Vendor_id",
     "COALESCE(ROW.Deleted, 0) = 0 AND ROW.Vendor_id >= 0",
     "COALESCE(ROW.Credits, 0) - COALESCE(ROW.Debits, 0)"},
    {"cash ledger", CashBox, "Cash_ledger", nullptr, "",
     "COALESCE(ROW.Trans_debits, 0) - COALESCE(ROW.Trans_credits, 0)"},
    {"cash voucher", CashBox, "Vouchers", nullptr,
     "ROW.Trans_type IN (0, 1, 3, 4, 8) AND COALESCE(ROW.Pay_mode, 0) = 0 AND"
     " COALESCE(ROW.Deleted, 0) = 0",
     "CASE WHEN ROW.Trans_type IN (0, 3) THEN -COALESCE(ROW.Credits, 0) ELSE"
     " COALESCE(ROW.Debits, 0) END"},
    {"cash voucher of a purchase", PurchaseCash, "Vouchers", nullptr,
     "ROW.Trans_type IN (5, 6) AND COALESCE(ROW.Pay_mode, 0) = 0 AND"
     " COALESCE(ROW.Deleted, 0) = 0",
     "CASE WHEN ROW.Trans_type = 5 THEN -COALESCE(ROW.Credits, 0) ELSE"
     " COALESCE(ROW.Debits, 0) END"},
};

// Sums closer to nothing than half a cent agree.
constexpr qint64 HalfCent = Currency::Scale / 200;

bool purchasesMoveCash(db::Connection &conn, const QString &settingsTable)
{
    if (settingsTable.isEmpty())
        return true;
    const db::Result row = conn.query(
        QStringLiteral("SELECT Setting_value FROM ")
            + db::Dialect(conn.engine()).quoteIdentifier(settingsTable)
            + QStringLiteral(" WHERE User_ID = -1 AND COALESCE(Dept_ID, 0) = 0 AND"
                             " LOWER(Setting_name) = LOWER(?) ORDER BY Setting_id LIMIT 1"),
        {QStringLiteral("PurchaseAffectCashBox")});
    if (row.isEmpty() || row.isNull(0, 0))
        return true;
    const QString value = row.text(0, 0).trimmed().toLower();
    return value != u"0" && value != u"false" && value != u"no";
}

// A customer or vendor whose card the save deleted, with no live document or voucher left:
// its ledger rows go with the card.
bool cardDeletedWithLedger(db::Connection &conn, qint64 account, qint64 number)
{
    static const QString customer = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM Customers WHERE Cust_id = ?) + (SELECT COUNT(*) FROM"
        " Trans_a WHERE Cust_id = ? AND Trans_type IN (7, 8) AND COALESCE(Deleted, 0) = 0) +"
        " (SELECT COUNT(*) FROM Vouchers WHERE Cust_id = ? AND COALESCE(Deleted, 0) = 0)");
    static const QString vendor = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM Vendors WHERE Vendor_id = ?) + (SELECT COUNT(*) FROM"
        " Trans_a WHERE Vendor_id = ? AND Trans_type IN (5, 6) AND COALESCE(Deleted, 0) = 0) +"
        " (SELECT COUNT(*) FROM Vouchers WHERE Vendor_id = ? AND COALESCE(Deleted, 0) = 0)");
    if (account != Customer && account != Vendor)
        return false;
    return conn.query(account == Customer ? customer : vendor, {number, number, number})
               .integer(0, 0)
           == 0;
}

} // namespace

QHash<QString, QList<db::ClientRules::Movement>> ledgerMovements()
{
    QHash<QString, QList<db::ClientRules::Movement>> moves;
    for (const MovementRow &r : Rows) {
        db::ClientRules::Movement m;
        const bool ledger = QLatin1String(r.table).endsWith(QLatin1String("_ledger"));
        const QString base =
            QString::number((qint64(r.account) + (ledger ? 0 : DocumentSide)) * AccountStep);
        m.key = r.number ? QStringLiteral("%1 + CAST(COALESCE(ROW.%2, 0) AS BIGINT)")
                               .arg(base, QLatin1String(r.number))
                         : base;
        m.amount = QString::fromUtf8(r.amount);
        m.test = QString::fromUtf8(r.test);
        moves[QString::fromLatin1(r.table).toLower()].append(m);
    }
    return moves;
}

QString ledgerMovementRefusal(db::Connection &conn, bool arabic, const QString &settingsTable)
{
    QHash<qint64, Currency> sums = conn.movedSums();
    if (sums.isEmpty())
        return {};
    QList<qint64> keys = sums.keys();
    std::sort(keys.begin(), keys.end());
    for (const qint64 key : std::as_const(keys)) {
        const qint64 account = key / AccountStep;
        if (account >= DocumentSide)
            continue;
        const Currency moved = sums.value(key);
        if (std::llabs(moved.raw()) < HalfCent)
            continue;
        const qint64 number = key % AccountStep;
        // A document or voucher of the account written by the save stands behind its postings;
        // the purchases' cash vouchers stand behind the box's when they move it.
        if (sums.contains(key + DocumentSide * AccountStep))
            continue;
        if (account == CashBox
            && sums.contains((qint64(PurchaseCash) + DocumentSide) * AccountStep)
            && purchasesMoveCash(conn, settingsTable))
            continue;
        if (cardDeletedWithLedger(conn, account, number))
            continue;
        const QString amount = n47::FormatNumber(moved < Currency() ? Currency() - moved : moved,
                                                 QStringLiteral("#,##0.00"));
        QString name;
        switch (account) {
        case Customer:
            name = arabic ? QStringLiteral("العميل %1").arg(number)
                          : QStringLiteral("customer %1").arg(number);
            break;
        case Vendor:
            name = arabic ? QStringLiteral("المورد %1").arg(number)
                          : QStringLiteral("vendor %1").arg(number);
            break;
        default:
            name = arabic ? QStringLiteral("الصندوق") : QStringLiteral("the cash box");
            break;
        }
        return arabic ? QStringLiteral("تحرك حساب %1 بمقدار %2 دون مستند أو سند في هذا الحفظ.")
                            .arg(name, amount)
                      : QStringLiteral("The ledger of %1 moved %2 with no document or voucher of"
                                       " this save behind it.")
                            .arg(name, amount);
    }
    return {};
}

QStringList ledgerMovementRules()
{
    QStringList names;
    for (const MovementRow &r : Rows)
        names << QString::fromLatin1(r.name);
    return names;
}

} // namespace norvane::schema
