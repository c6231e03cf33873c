#pragma once
// One line of a handheld collector's count file: "code,quantity[,batch or expiry month
// [,expiry or batch]]". Fields are taken from the left up to the next comma; when the rest of
// the line begins with a comma that one comma is passed over first, so ",A1,5" reads A1 and 5
// and "A1,,7" reads A1, an empty quantity and 7. Fields are trimmed; blanks inside the code are
// removed. Pure functions: the import resolves the code and applies the dates afterwards.
//
//   CountLine l = ParseCountLine(text);
//   if (l.outcome == CountLine::Count) { int batch = 0, expiry = 0;
//       if (ApplyCountDates(l, batch, expiry)) ... }
#include "platform/core/Currency.h"

#include <QString>

namespace norvane::stock {

struct CountLine {
    enum Outcome {
        Skip,       // no code: passed over without being counted
        NoQuantity, // an empty quantity: rejected and counted, not written to the reject file
        Count,      // a code and a quantity
        Stop        // a field that must be a number is not: the import stops
    };
    Outcome outcome = Skip;
    QString code;
    Currency qty;
    QString field3, field4; // the optional date fields, trimmed
    bool hasField3 = false, hasField4 = false;
    // For a stop: the rest of the line not yet taken apart, and the reason.
    QString rest;
    QString error;
};

CountLine ParseCountLine(const QString &line);
// The same into `into`, every field set anew; its code keeps its storage, so a file's lines
// parsed one after another into one CountLine allocate nothing for their codes.
void ParseCountLine(const QString &line, CountLine &into);

// A year and month yyyymm (year 1900-2099, or 1300-1499 Hijri; month 1-12).
bool IsCountMonth(qint64 value);

// Fields 3 and 4 over the batch and expiry already known (from a structured barcode). Field 3:
// a year and month is the expiry month (yyyymm), another whole number the batch, anything else
// is ignored. Field 4: a whole number of 100000 or less clears the expiry; a larger one is the
// expiry while there is none, else the batch. False (a stop: error and rest filled) when field
// 4 is not a whole number.
bool ApplyCountDates(CountLine &line, qint32 &batch, qint32 &expiry);

} // namespace norvane::stock
