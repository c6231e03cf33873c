#include "server/foundation/guards/LedgerMovements.h"

#include "platform/core/NumberFormat.h"

#include <cstdlib>
#include <iterator>
#include <optional>

namespace norvane::schema {

namespace {

enum Account : qint64 {
    Customer = 1,
    Vendor = 2,
    CashBox = 3,
    // Cash vouchers of purchases and their returns: the cash box's when the setting
    // PurchaseAffectCashBox is on (its default), else no account's.
    PurchaseCash = 4,
    // An employee's custody account and the custody cash box, moved by the custody vouchers.
    EmployeeCustody = 5,
    CustodyBox = 6,
};

// What a row stands for on its account: a posting, a document or voucher, the opening balance
// on a party's card, or the card's copy of its ledger's latest balance.
enum Side : qint64 { Posting = 0, Document = 10, Opening = 20, CardTotals = 30 };

constexpr qint64 AccountStep = 1000000000000LL; // a key: (side + account) * AccountStep + number

// One row of the table: rows of `table` that meet `test` move `amount` on the account
// `account` numbered by `number` (none: the cash box). A ledger's postings move it by their
// debits less credits; a document or voucher (noted apart, on its account's document side) by
// what it stands for, negated.
struct MovementRow {
    const char *name;
    Side side;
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
// of its own: the card's row stands for it, on a side of its own (a voucher against the opening
// balance raises the card's paid part too). A card deleted with no document or voucher left
// takes its ledger rows with it (cardDeletedWithLedger).
const MovementRow Rows[] = {
    {"customer ledger", Posting, Customer, "Cust_ledger", "Cust_id", "",
     "COALESCE(ROW.Trans_debits, 0) - COALESCE(ROW.Trans_credits, 0)"},
    {"sales invoice, postponed or returned", Document, Customer, "Trans_a", "Cust_id",
     "ROW.Trans_type IN (7, 8, 11) AND COALESCE(ROW.Deleted, 0) = 0 AND ROW.Cust_id >= 0",
     "CASE WHEN ROW.Trans_type IN (7, 11) THEN -COALESCE(ROW.Net_cost, 0) ELSE "
     "COALESCE(ROW.Net_cost, 0)"
     " END"},
    {"customer's money voucher", Document, Customer, "Vouchers", "Cust_id",
     "COALESCE(ROW.Deleted, 0) = 0 AND ROW.Cust_id >= 0",
     "COALESCE(ROW.Credits, 0) - COALESCE(ROW.Debits, 0)"},
    {"customer card's opening balance", Opening, Customer, "Customers", "Cust_id", "",
     "COALESCE(ROW.Acc_Credits, 0) - COALESCE(ROW.Acc_Debits, 0)"},
    {"customer card's totals", CardTotals, Customer, "Customers", "Cust_id", "",
     "COALESCE(ROW.Debits, 0) - COALESCE(ROW.Credits, 0)"},
    {"vendor ledger", Posting, Vendor, "Vendors_ledger", "Vendor_id", "",
     "COALESCE(ROW.Trans_debits, 0) - COALESCE(ROW.Trans_credits, 0)"},
    {"purchase invoice or return", Document, Vendor, "Trans_a", "Vendor_id",
     "ROW.Trans_type IN (5, 6) AND COALESCE(ROW.Deleted, 0) = 0 AND ROW.Vendor_id >= 0",
     "CASE WHEN ROW.Trans_type = 5 THEN COALESCE(ROW.Net_cost, 0) ELSE -COALESCE(ROW.Net_cost, 0)"
     " END"},
    {"vendor's money voucher", Document, Vendor, "Vouchers", "Vendor_id",
     "COALESCE(ROW.Deleted, 0) = 0 AND ROW.Vendor_id >= 0",
     "COALESCE(ROW.Credits, 0) - COALESCE(ROW.Debits, 0)"},
    {"vendor card's totals", CardTotals, Vendor, "Vendors", "Vendor_id", "",
     "COALESCE(ROW.Debits, 0) - COALESCE(ROW.Credits, 0)"},
    {"cash ledger", Posting, CashBox, "Cash_ledger", nullptr, "",
     "COALESCE(ROW.Trans_debits, 0) - COALESCE(ROW.Trans_credits, 0)"},
    {"cash voucher", Document, CashBox, "Vouchers", nullptr,
     "ROW.Trans_type IN (0, 1, 3, 4, 8) AND COALESCE(ROW.Pay_mode, 0) = 0 AND"
     " COALESCE(ROW.Deleted, 0) = 0",
     "CASE WHEN ROW.Trans_type IN (0, 3) THEN -COALESCE(ROW.Credits, 0) ELSE"
     " COALESCE(ROW.Debits, 0) END"},
    {"cash voucher of a purchase", Document, PurchaseCash, "Vouchers", nullptr,
     "ROW.Trans_type IN (5, 6) AND COALESCE(ROW.Pay_mode, 0) = 0 AND"
     " COALESCE(ROW.Deleted, 0) = 0",
     "CASE WHEN ROW.Trans_type = 5 THEN -COALESCE(ROW.Credits, 0) ELSE"
     " COALESCE(ROW.Debits, 0) END"},
    // The custody ledgers, as their rebuild reads the custody vouchers: an employee's account
    // by the vouchers that name him (collect, outlay, adjustment, deposit, draw), the custody
    // box by the cash vouchers but adjustments, a voucher's credits on the box's debit side.
    {"employee custody ledger", Posting, EmployeeCustody, "cCust_ledger", "Cust_id", "",
     "COALESCE(ROW.Trans_debits, 0) - COALESCE(ROW.Trans_credits, 0)"},
    {"employee's custody voucher", Document, EmployeeCustody, "CVouchers", "Cust_id",
     "COALESCE(ROW.Deleted, 0) = 0 AND ROW.Cust_id > 0 AND ROW.Voucher_type IN (0, 1, 2, 3, 4)",
     "COALESCE(ROW.Credits, 0) - COALESCE(ROW.Debits, 0)"},
    {"employee card's totals", CardTotals, EmployeeCustody, "Employees", "Emp_id", "",
     "COALESCE(ROW.Debits, 0) - COALESCE(ROW.Credits, 0)"},
    {"custody cash ledger", Posting, CustodyBox, "cCash_ledger", nullptr, "",
     "COALESCE(ROW.Trans_debits, 0) - COALESCE(ROW.Trans_credits, 0)"},
    {"custody cash voucher", Document, CustodyBox, "CVouchers", nullptr,
     "COALESCE(ROW.Deleted, 0) = 0 AND ROW.Voucher_type <> 2 AND COALESCE(ROW.Pay_method, 0) ="
     " 0",
     "COALESCE(ROW.Debits, 0) - COALESCE(ROW.Credits, 0)"},
};

// Sums closer to nothing than half a cent agree.
constexpr qint64 HalfCent = Currency::Scale / 200;

bool agrees(Currency sum)
{
    return std::llabs(sum.raw()) < HalfCent;
}

// A party's card and ledger: its table, key column, ledger and the ledger's key column, the
// table of its documents and vouchers, and the document types it has (none: no card is
// deleted with its ledger).
struct Party {
    const char *card;
    const char *id;
    const char *ledger;
    const char *ledgerId;
    const char *documents;
};

const Party *partyOf(qint64 account)
{
    static const Party customer{"Customers", "Cust_id", "Cust_ledger", "Cust_id", "7, 8"};
    static const Party vendor{"Vendors", "Vendor_id", "Vendors_ledger", "Vendor_id", "5, 6"};
    static const Party employee{"Employees", "Emp_id", "cCust_ledger", "Cust_id", nullptr};
    switch (account) {
    case Customer:
        return &customer;
    case Vendor:
        return &vendor;
    case EmployeeCustody:
        return &employee;
    default:
        return nullptr;
    }
}

// A customer or vendor whose card the save deleted, with no live document or voucher left:
// its ledger rows go with the card.
bool cardDeletedWithLedger(db::Connection &conn, qint64 account, qint64 number)
{
    const Party *p = partyOf(account);
    if (!p || !p->documents)
        return false;
    const QString sql =
        QStringLiteral("SELECT (SELECT COUNT(*) FROM %1 WHERE %2 = ?) + (SELECT COUNT(*) FROM"
                       " Trans_a WHERE %2 = ? AND Trans_type IN (%3) AND COALESCE(Deleted, 0) ="
                       " 0) + (SELECT COUNT(*) FROM Vouchers WHERE %2 = ? AND COALESCE(Deleted,"
                       " 0) = 0)")
            .arg(QLatin1String(p->card), QLatin1String(p->id), QLatin1String(p->documents));
    return conn.queryKeptPlan(sql, {number, number, number}).integer(0, 0) == 0;
}

// A party card's totals and its ledger's latest closing debits and credits; none for an
// account without a card.
std::optional<db::Connection::KeptRead> cardTotalsRead(qint64 account, qint64 number)
{
    const Party *p = partyOf(account);
    if (!p)
        return std::nullopt;
    const auto latest = [p](const char *column) {
        return QStringLiteral("COALESCE((SELECT l.%1 FROM %2 l WHERE l.%3 = c.%4 ORDER BY"
                              " l.Year_id DESC, l.Month_id DESC LIMIT 1), 0)")
            .arg(QLatin1String(column), QLatin1String(p->ledger), QLatin1String(p->ledgerId),
                 QLatin1String(p->id));
    };
    return db::Connection::KeptRead{
        QStringLiteral("SELECT COALESCE(c.Debits, 0), COALESCE(c.Credits, 0), %1, %2 FROM %3 c"
                       " WHERE c.%4 = ?")
            .arg(latest("End_debits"), latest("End_credits"), QLatin1String(p->card),
                 QLatin1String(p->id)),
        {number}};
}

// Whether a party card's Debits and Credits are its ledger's latest closing debits and credits,
// as a posting leaves them; a card the save deleted agrees.
bool cardTotalsAgree(db::Connection &conn, qint64 account, qint64 number)
{
    const std::optional<db::Connection::KeptRead> read = cardTotalsRead(account, number);
    if (!read)
        return true;
    const db::Result r = conn.queryKeptPlan(read->sql, read->params);
    return r.isEmpty()
           || (agrees(r.money(0, 0) - r.money(0, 2)) && agrees(r.money(0, 1) - r.money(0, 3)));
}

// Each account the save moved on any side, as its posting key, in order.
QList<qint64> movedAccounts(const QHash<qint64, Currency> &sums)
{
    QList<qint64> keys;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        qint64 account = (it.key() / AccountStep) % Document;
        if (account == PurchaseCash)
            account = CashBox;
        const qint64 key = account * AccountStep + it.key() % AccountStep;
        if (!keys.contains(key))
            keys.append(key);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace

QHash<QString, QList<db::ClientRules::Movement>> ledgerMovements()
{
    QHash<QString, QList<db::ClientRules::Movement>> moves;
    for (const MovementRow &r : Rows) {
        db::ClientRules::Movement m;
        const QString base = QString::number((qint64(r.side) + qint64(r.account)) * AccountStep);
        m.key = r.number ? QStringLiteral("%1 + CAST(COALESCE(ROW.%2, 0) AS BIGINT)")
                               .arg(base, QLatin1String(r.number))
                         : base;
        m.amount = QString::fromUtf8(r.amount);
        m.test = QString::fromUtf8(r.test);
        moves[QString::fromLatin1(r.table).toLower()].append(m);
    }
    return moves;
}

QString ledgerMovementRefusal(db::Connection &conn, bool arabic)
{
    return ledgerMovementRefusal(conn, conn.movedSums(), arabic);
}

QString ledgerMovementRefusal(db::Connection &conn, const QHash<qint64, Currency> &sums,
                              bool arabic)
{
    if (sums.isEmpty())
        return {};
    const QList<qint64> keys = movedAccounts(sums);
    const auto side = [&sums](Side s, qint64 key) { return sums.value(key + s * AccountStep); };
    const auto written = [&sums](Side s, qint64 key) {
        return sums.contains(key + s * AccountStep);
    };
    for (const qint64 key : std::as_const(keys)) {
        const qint64 account = key / AccountStep;
        const qint64 number = key % AccountStep;
        const Currency posted = side(Posting, key);
        const Currency documents = side(Document, key);
        // A card's opening balance is posted with no document of its own; a voucher against
        // it raises the card's paid part, which then posts nothing beside the voucher's own.
        const Currency opening = side(Opening, key);
        const bool againstOpening = written(Document, key);
        // The purchases' cash vouchers move the box or not by a setting that a client reads
        // at its start: either way agrees.
        const qint64 purchases = (PurchaseCash - CashBox) * AccountStep;
        const Currency purchaseCash =
            account == CashBox ? side(Document, key + purchases) : Currency();
        const auto agreesEitherWay = [&](Currency sum) {
            return agrees(sum) || agrees(sum + purchaseCash);
        };
        const Currency apart = posted + documents;
        const bool balanced = agreesEitherWay(apart + opening)
                              || (againstOpening && agreesEitherWay(apart))
                              || cardDeletedWithLedger(conn, account, number);
        const bool totalsAgree =
            !written(CardTotals, key) || cardTotalsAgree(conn, account, number);
        if (balanced && totalsAgree)
            continue;
        const auto shown = [](Currency c) {
            return n47::FormatNumber(c < Currency() ? Currency() - c : c,
                                     QStringLiteral("#,##0.00"));
        };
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
        case EmployeeCustody:
            name = arabic ? QStringLiteral("عهدة الموظف %1").arg(number)
                          : QStringLiteral("the custody of employee %1").arg(number);
            break;
        case CustodyBox:
            name = arabic ? QStringLiteral("صندوق العهد") : QStringLiteral("the custody cash box");
            break;
        default:
            name = arabic ? QStringLiteral("الصندوق") : QStringLiteral("the cash box");
            break;
        }
        if (balanced)
            return arabic ? QStringLiteral("أرصدة بطاقة %1 لا تطابق حسابه.").arg(name)
                          : QStringLiteral("The totals on the card of %1 do not agree with its"
                                           " ledger.")
                                .arg(name);
        const bool documented = written(Document, key) || written(Opening, key)
                                || (account == CashBox && written(Document, key + purchases));
        if (!documented)
            return arabic ? QStringLiteral("تحرك حساب %1 بمقدار %2 دون مستند أو سند في هذا الحفظ.")
                                .arg(name, shown(posted))
                          : QStringLiteral("The ledger of %1 moved %2 with no document or voucher"
                                           " of this save behind it.")
                                .arg(name, shown(posted));
        const Currency behind = documents + opening + purchaseCash;
        return arabic ? QStringLiteral("تحرك حساب %1 بمقدار %2 ومستندات وسندات هذا الحفظ"
                                       " تحركه بمقدار %3.")
                            .arg(name, shown(posted), shown(behind))
                      : QStringLiteral("The ledger of %1 moved %2 but the documents and vouchers"
                                       " of this save move it %3.")
                            .arg(name, shown(posted), shown(behind));
    }
    return {};
}

QList<db::Connection::KeptRead> ledgerMovementReads(const QHash<qint64, Currency> &sums)
{
    QList<db::Connection::KeptRead> reads;
    for (const qint64 key : movedAccounts(sums)) {
        if (!sums.contains(key + CardTotals * AccountStep))
            continue;
        if (auto read = cardTotalsRead(key / AccountStep, key % AccountStep))
            reads << std::move(*read);
    }
    return reads;
}

bool withinHalfCent(Currency difference)
{
    return agrees(difference);
}

QStringList ledgerMovementRules()
{
    QStringList names;
    for (const MovementRow &r : Rows)
        names << QString::fromLatin1(r.name);
    return names;
}

} // namespace norvane::schema
