#pragma once
// Rules the purchase order, price request and offer documents share on the document frame:
// the vendor checks of a header save, the store's stock figures of a line, the header total
// kept from the lines, the soft deletion and the finds by vendor.
#include "client/frames/document/DocModel.h"
#include "client/frames/document/DocView.h"
#include "client/frames/document/DocumentSteps.h"
#include "client/stock/lines/StockLineRules.h"

#include <QString>

namespace norvane::purchasing {

// A purchase document on its own header and line tables: the Require rights, the header
// fixed once lines exist, no batches or serial numbers, numbers over the whole table.
frames::document::DocType purchaseDocType(const QString &headerTable, const QString &lineTable);
// Its window: Add only after lines, Refresh listing deleted documents too, no picks in the
// lines of a posted one.
frames::document::DocView purchaseDocView();

// The lines of a purchase document: items without serial numbers; with itemChosen, Space
// offers the items that may be bought and are not assembled, and itemChosen runs once one is
// typed or picked.
stock::StockLineOptions
purchaseLineOptions(const std::function<void(frames::document::DocModel &)> &itemChosen = {});
std::shared_ptr<const frames::document::DocumentLines>
purchaseDocLines(const std::function<void(frames::document::DocModel &)> &itemChosen = {});

// Vendors.Vendor_id is stored / Vendors.Is_active of it.
bool vendorExists(int vendorId);
bool vendorActive(int vendorId);

// The store's stock of the item and its consumption in the last month, into the line's
// CurrentItemQty and LastMonthSoldItemQty.
void fillStockFigures(frames::document::DocModel &doc, const QString &item, int storeId);

// The lines of an order or a request: a chosen item's unit size 1 and its stock figures.
stock::StockLineOptions wantedLineOptions();

// The line checks of an order or a request: the item exists and may be bought (their own
// boxes), it is not assembled (assembledMsg), a quantity above 0 (qtyMsg), and no other line of
// the document holds the item (the screen's "DuplicateItem" text over its line table;
// duplicateMsg). The line being saved is left out, so an edited line keeps its item.
void checkWantedLine(frames::document::DocModel &doc, const stock::StockLineRules &lines,
                     int assembledMsg, int qtyMsg, int duplicateMsg);

// The header total, the soft deletion and the search pattern of the document frame.
using frames::document::markDeleted;
using frames::document::storeHeaderTotal;

// The first header whose vendor matches the typed code or Arabic name (sqlName of the
// screen's texts, with :pattern and, for the header, :vendorId); message notFound when none.
bool findByVendor(frames::document::DocModel &doc, const QString &vendorSql, const QString &typed,
                  int notFoundMsg);

} // namespace norvane::purchasing
