#pragma once
// Reads a handheld collector's count file into the current stocktaking sheet. Each line names
// an item by code or barcode with a counted quantity and optionally a batch and an expiry;
// lines are resolved to items and merged per item, batch and expiry into the sheet's lines
// (in the item's counting unit, with book quantity, difference and prices). Codes without an
// item go to the reject file "<store>_<sheet>.Tk47t" in the program's home.
//
// Nothing reaches the sheet until the end of the file: then the items switched to expiry dates
// and the sheet's lines are written in one transaction. A line that stops the import (a
// quantity or fourth field that is not a number) changes nothing but the reject file.
//
//   CountFileImport run(doc);
//   run.progress = [&](int position, int rejected) { ... };
//   run.run(fileName);
#include "client/stock/stocktaking/CountFileLine.h"

#include <QString>

#include <functional>

namespace norvane::frames::document {
class DocModel;
} // namespace norvane::frames::document

namespace norvane::stock {

class StockTakingRules;

// The code page of count files: the client setting "CountFileCodePage" (1256 or 1252), 1256
// when it is not set.
int CountFileCodePage();
// The reject file of a sheet: ProgPath() + "<store>_<sheet>.Tk47t".
QString CountRejectFile(int store, int sheet);

class CountFileImport
{
public:
    explicit CountFileImport(StockTakingRules &sheet);

    // Called once with the number of lines of the file, then after every counted line.
    std::function<void(int lines)> started;
    std::function<void(int position, int rejected)> progress;

    // Imports the file into the current sheet. Needs Add and Edit on "Stock_Taking" and a sheet
    // that is not adapted (message 10); switching an item to expiry dates needs Edit on
    // "Item_Edit". A refusal, a stop or a failed write shows its box and answers false with
    // nothing of the file applied.
    bool run(const QString &fileName);

    int lines = 0;    // lines of the file, blank ones included
    int position = 0; // lines counted so far
    int rejected = 0; // lines rejected (no quantity, or a code without item)

private:
    StockTakingRules &m_sheet;
    frames::document::DocModel &m_doc;
};

} // namespace norvane::stock
