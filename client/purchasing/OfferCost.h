#pragma once
// What the offers are compared on: the effective unit cost of an offer line, and "Delete highest
// cost", which keeps in each run of one item and unit only the lines at its first (lowest)
// cost. Both are plain functions of the values; the screens read and write the rows.
#include "platform/core/Currency.h"

#include <QList>
#include <QString>

namespace norvane::purchasing {

// (Cost - Disc_a) x Qty / (Qty + Bonus_Qty): the discount is per unit, as in the line's Gross,
// and the price paid is spread over the paid and the free quantity. Zero when nothing is
// offered.
Currency offerItemCost(Currency cost, Currency discA, Currency qty, Currency bonusQty);

struct CollectedLine {
    QString item;
    int unit = 0;
    Currency itemCost;
    int rowId = 0;
};

// The lines, in the collection's order (item, unit, Item_Cost ascending), are walked in runs of
// one item (exact text) and unit. The first line of a run sets the reference cost; every
// later line of the run dearer than it is listed. Ties and cheaper lines stay. Answers the
// Row_id of the lines to remove.
QList<int> dearerLines(const QList<CollectedLine> &lines);

} // namespace norvane::purchasing
