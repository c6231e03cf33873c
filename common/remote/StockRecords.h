#pragma once
// The records the stock service takes and answers in lists (see RecordList.h): document lines
// posted to stock and the item ledger in one call, and the stock facts of a stocktaking sheet.
#include "common/remote/RecordList.h"

namespace norvane::remote {

// A document line posted to a stock position and to the item ledger's month of its date. The
// quantity is in main units and signed as the single-line methods take it: a negative quantity
// takes an earlier posting back.
struct StockLine {
    QString item;
    qint32 batch = 0;
    qint32 expDate = 0;
    qint16 unit = 0;
    Currency unitQty;
    Currency qty;
    Currency cost;   // a receipt's unit cost (0 keeps the stored one); other postings send 0
    qint32 date = 0; // yyyymmdd: the ledger month

    static const RecordFields<StockLine> &fields();
    bool operator==(const StockLine &) const = default;
};

// An adjustment line: quantity in and quantity out of its position (either may be 0), each
// signed as above.
struct StockAdjustment {
    QString item;
    qint32 batch = 0;
    qint32 expDate = 0;
    qint16 unit = 0;
    Currency unitQty;
    Currency qtyIn;
    Currency qtyOut;
    qint32 date = 0;

    static const RecordFields<StockAdjustment> &fields();
};

// A position a stocktaking sheet asks about.
struct StocktakingItemKey {
    QString item;
    qint16 unit = 0;
    qint32 batch = 0;
    qint32 expDate = 0;

    static const RecordFields<StocktakingItemKey> &fields();
};

// What the stock service answers for it.
struct StocktakingItemData {
    Currency qtyStock;   // the book quantity
    Currency qty;        // the book quantity minus the sheet's counted quantity
    Currency purchPrice; // of the batch, else of the unit
    Currency salesPrice;

    static const RecordFields<StocktakingItemData> &fields();
    bool operator==(const StocktakingItemData &) const = default;
};

} // namespace norvane::remote
