/*
 * Checks a listing of tables against the rules enforced at commit and returns the names that
 * nothing accounts for. Both checks filter by name or column, look in the rule map, then in the
 * exemption list, and report a table only when both miss. One rule of any kind is enough to cover
 * a table.
 */
#include "server/foundation/guards/GuardCoverage.h"

#include "server/foundation/guards/KeptRows.h"
#include "server/foundation/guards/LedgerMovements.h"

namespace norvane::schema {

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const QList<GuardExemption> &ledgerExemptions()
{
    static const QList<GuardExemption> tables = {
        {"POS_Cash_ledger",
         "a till's box: the station's box agreement at commit holds it to the till's vouchers"
         " (server/foundation/kit/TillStation.cpp)"},
        {"Items_ledger",
         "quantities, not money: the stock service posts it with the stock of the lines it"
         " stores"},
        {"Custody_ledger",
         "quantities of custody items, not money: the custody service posts it with the custody"
         " stock of the documents it stores"},
    };
    return tables;
}

// Exemptions go table by table: Purchase_a has a kept-row rule, but that does not cover its lines,
// so Purchase_b needs its own entry.
const QList<GuardExemption> &flagExemptions()
{
    static const QList<GuardExemption> tables = {
        {"Custody_Request_a", "no screen writes it"},
        {"Custody_b_REQ", "no screen writes it"},
        {"Imported_Data_a", "only the exchange import writes it, as the server"},
        {"Rec_Lack_item_A", "only the administrators' upload writes it; nothing sets Posted"},
        {"Purchase_b",
         "a purchase order's lines carry its converted mark, which deleting the invoice clears"
         " again; nothing is posted from them"},
        {"Stock_a",
         "a stocktaking sheet's Posted marks it adapted: the adaptation's stock adjustment is a"
         " document of its own, kept by the documents' rules"},
        {"CustodyStock_a",
         "a custody stocktaking sheet's Posted marks it adapted: the adjustment is a custody"
         " document of its own, kept by the custody documents' rules"},
    };
    return tables;
}

namespace {

// Matches the whole name, ignoring case: "Stock_a" does not exempt "CustodyStock_a".
bool exempt(const QList<GuardExemption> &list, const QString &table)
{
    return std::any_of(list.cbegin(), list.cend(), [&](const GuardExemption &e) {
        return table.compare(QLatin1String(e.table), Qt::CaseInsensitive) == 0;
    });
}

} // namespace

QStringList unguardedLedgers(const QHash<QString, QStringList> &tables)
{
    const auto moves = ledgerMovements();
    QStringList gaps;
    for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
        const QString &table = it.key();
        // The map's keys are lower case, hence toLower: "Cust_ledger" is found as "cust_ledger",
        // while "POS_Cash_ledger" has no movements and is dropped by its exemption.
        if (table.endsWith(QLatin1String("_ledger"), Qt::CaseInsensitive)
            && !moves.contains(table.toLower()) && !exempt(ledgerExemptions(), table))
            gaps << table;
    }
    // QHash iterates in no fixed order; sorting keeps the result stable between runs.
    gaps.sort(Qt::CaseInsensitive);
    return gaps;
}

QStringList unguardedFlaggedTables(const QHash<QString, QStringList> &tables)
{
    const auto kept = keptRows();
    QStringList gaps;
    for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
        const QString &table = it.key();
        // Compares whole column names, so a column merely containing "Posted" does not count.
        const bool flagged = it.value().contains(QLatin1String("Posted"), Qt::CaseInsensitive)
                             || it.value().contains(QLatin1String("Deleted"), Qt::CaseInsensitive);
        if (flagged && !kept.contains(table.toLower()) && !exempt(flagExemptions(), table))
            gaps << table;
    }
    gaps.sort(Qt::CaseInsensitive);
    return gaps;
}

} // namespace norvane::schema
