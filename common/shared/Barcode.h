#pragma once
// Structured barcodes scanned into an item column: a fixed-width scale or label code laid out
// in the settings, or the program's own "item$batch$yymmdd".
#include "platform/core/Currency.h"

#include <QString>

namespace norvane::shared {

struct TBarcodeTokens {
    QString Item_code;
    Currency Qty;
    Currency Price;
    int Batch_ID = 0;
    int Expire_Date = 0; // yyyymmdd
    bool operator==(const TBarcodeTokens &) const = default;
};

// True when code was read as a structured barcode with an item code; read the tokens only
// then. Custom layout on: the widths must add up to the code's length; Item_code loses its
// leading zeros, Qty, Price and Weight (into Qty) are whole numbers, Batch_ID and Expire_Date
// integers, other segments are skipped. Custom layout off: exactly two "$", no part empty, the
// batch and "20" + the date part integers.
bool ParseBarcode(const QString &code, TBarcodeTokens &tokens);

} // namespace norvane::shared
