/*
 * Two pure calculations on offer lines: the cost per received unit, and the rows that cost more
 * than the first line of their run.
 */
#include "client/purchasing/OfferCost.h"

namespace norvane::purchasing {

Currency offerItemCost(Currency cost, Currency discA, Currency qty, Currency bonusQty)
{
    const Currency all = qty + bonusQty;
    // Also guards the division below.
    if (all == Currency())
        return Currency();
    // Cost 10, discount 1, quantity 9 and bonus 1 give (10 - 1) * 9 / 10 = 8.1.
    return (cost - discA) * qty / all;
}

QList<int> dearerLines(const QList<CollectedLine> &lines)
{
    QList<int> rows;
    QString item;
    int unit = 0;
    Currency reference;
    bool inRun = false;
    for (const CollectedLine &line : lines) {
        if (inRun && line.item == item && line.unit == unit) {
            // Costs 5, 5, 7 in one run list only the third row.
            if (line.itemCost > reference)
                rows.append(line.rowId);
            continue;
        }
        inRun = true;
        item = line.item;
        unit = line.unit;
        reference = line.itemCost;
    }
    return rows;
}

} // namespace norvane::purchasing
