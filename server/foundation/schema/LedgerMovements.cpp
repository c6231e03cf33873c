#include "server/foundation/schema/LedgerMovements.h"

#include "platform/db/Dialect.h"

#include <QLocale>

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

// One row of the table: rows of `table` that meet `test` move `amount` on the account
// `account` numbered by `number` (none: the cash box). A ledger's postings move it by their
// debits less credits; a document or voucher by the same less what it stands for, so that a
// save whose postings follow its documents sums to nothing on every account.
struct MovementRow {
    const char *name;
    Account account;
    const char *table;
    const char *number;
    const char *test;
    const char *amount;
};

// The documents and vouchers are those the balances are rebuilt from (a sales invoice's
// Net_cost, its return, a purchase invoice and its return, the money vouchers by party, the
// cash vouchers by type), deleted rows counting nothing so that deleting one takes it back.
// A customer card's opening balance (Acc_Debits, Acc_Credits) is posted with no document of its
// own: the card's row stands for it.
const MovementRow Rows[] = {
    {"customer ledger", Customer, "Cust_ledger", "Cust_id", "",
     "COALESCE(ROW.Trans_debits, 0) - COALESCE(ROW.Trans_credits, 0)"},
    {"sales invoice or return", Customer, "Trans_a", "Cust_id",
     "ROW.Trans_type IN (7, 8) AND COALESCE(ROW.Deleted, 0) = 0 AND ROW.Cust_id IS NOT NULL",
     "CASE WHEN ROW.Trans_type = 7 THEN -COALESCE(ROW.Net_cost, 0) ELSE COALESCE(ROW.Net_cost, 0)"
     " END"},
    {"customer's money voucher", Customer, "Vouchers", "Cust_id",
     "COALESCE(ROW.Deleted, 0) = 0 AND ROW.Cust_id IS NOT NULL",
     "COALESCE(ROW.Credits, 0) - COALESCE(ROW.Debits, 0)"},
    {"customer card's opening balance", Customer, "Customers", "Cust_id", "",
     "COALESCE(ROW.Acc_Credits, 0) - COALESCE(ROW.Acc_Debits, 0)"},
    {"vendor ledger", Vendor, "Vendors_ledger", "Vendor_id", "",
     "COALESCE(ROW.Trans_debits, 0) - COALESCE(ROW.Trans_credits, 0)"},
    {"purchase invoice or return", Vendor, "Trans_a", "Vendor_id",
     "ROW.Trans_type IN (5, 6) AND COALESCE(ROW.Deleted, 0) = 0 AND ROW.Vendor_id IS NOT NULL",
     "CASE WHEN ROW.Trans_type = 5 THEN COALESCE(ROW.Net_cost, 0) ELSE -COALESCE(ROW.Net_cost, 0)"
     " END"},
    {"vendor's money voucher", Vendor, "Vouchers", "Vendor_id",
     "COALESCE(ROW.Deleted, 0) = 0 AND ROW.Vendor_id IS NOT NULL",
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

} // namespace

QHash<QString, QList<db::ClientRules::Movement>> ledgerMovements()
{
    QHash<QString, QList<db::ClientRules::Movement>> moves;
    for (const MovementRow &r : Rows) {
        db::ClientRules::Movement m;
        const QString base = QString::number(qint64(r.account) * AccountStep);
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
    // The purchases' cash vouchers join the box, or count for nothing.
    const qint64 purchaseCash = qint64(PurchaseCash) * AccountStep;
    if (const auto it = sums.constFind(purchaseCash); it != sums.cend()) {
        const Currency moved = *it;
        sums.remove(purchaseCash);
        if (moved.raw() != 0 && purchasesMoveCash(conn, settingsTable))
            sums[qint64(CashBox) * AccountStep] += moved;
    }
    QList<qint64> keys = sums.keys();
    std::sort(keys.begin(), keys.end());
    for (const qint64 key : std::as_const(keys)) {
        const Currency moved = sums.value(key);
        if (std::llabs(moved.raw()) < HalfCent)
            continue;
        const qint64 account = key / AccountStep;
        const qint64 number = key % AccountStep;
        const QString amount =
            QLocale(QLocale::English).toString(std::abs(moved.toDouble()), 'f', 2);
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
        case CashBox:
            name = arabic ? QStringLiteral("الصندوق") : QStringLiteral("the cash box");
            break;
        default:
            name =
                arabic ? QStringLiteral("حساب غير معروف") : QStringLiteral("an unknown account");
            break;
        }
        return arabic ? QStringLiteral("قيود حساب %1 تختلف بمقدار %2 عما تحركه المستندات والسندات"
                                       " التي كتبها هذا الحفظ.")
                            .arg(name, amount)
                      : QStringLiteral("The ledger of %1 differs by %2 from what the documents and"
                                       " vouchers of this save move.")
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
