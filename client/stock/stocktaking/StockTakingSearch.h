#pragma once
// What the stocktaking sheet does beyond counting: narrowing its lines by the search panel's
// boxes, ordering them from the sort menu, finding an item among them, and exporting the whole
// sheet to a spreadsheet through the "Stock_Excel" template.
//
//   TakingFilter f;
//   f.code = "AB";
//   f.group = 3;
//   applyTakingFilter(sheet, TakingFilterWhere(f, n47::IsRightToLeft()));
//   applyTakingSort(sheet, TakingSort::ItemNameZA, false);
//   exportStockTaking(doc, "/tmp/sheet.xlsx", &error);
#include "client/frames/document/DocModel.h"
#include "client/stock/stocktaking/StockTakingRules.h"

#include <QList>
#include <QString>

namespace norvane::stock {

namespace TakingMsg {
enum : int {
    ExportFailed = 13,
    AskCode = 119,
    AskName = 120,
    CodeNotFound = 121,
    NameNotFound = 122,
    NameColumn = 123,
    GroupNameColumn = 124,
};
}

// The search panel's boxes; empty texts, group 0 and no vendors add no condition.
struct TakingFilter {
    QList<int> vendors; // F4's Vendor_id list
    QString code;       // beginning of an item number
    QString name;       // beginning of an item name
    int group = 0;
    QString location; // exact shelf location
};

enum class TakingSort { ItemCodeAZ, ItemNameAZ, ItemCodeZA, ItemNameZA };

// The vendors' list as F4 holds it: "1,2".
QString TakingVendorList(const QList<int> &vendors);
// F4's text as vendor numbers; an entry that is no whole number is left out.
QList<int> TakingVendorsOf(const QString &list);

// The filled boxes' conditions joined by " and " (vendors, code, name, group, location); the
// name condition is on the Arabic name on a right-to-left screen, else on the English one.
// Texts are quoted by the one literal helper; "%" and "_" in prefixes match themselves.
QString TakingFilterWhere(const TakingFilter &filter, bool rightToLeft);
// The order of a sort menu item; names in the language of `arabic` (message 123).
QString TakingSortOrder(TakingSort sort, bool arabic);

// Sets the sheet's SQLWhere (or SQLOrder) and reads the lines again; a sheet being edited or
// inserted is left as it is (false).
bool applyTakingFilter(StockTakingRules &sheet, const QString &where);
bool applyTakingSort(StockTakingRules &sheet, TakingSort sort, bool arabic);

// Makes the line of that item current; messages 121 and 122 (error box, silent abort) when
// there is none. By name the beginning of the Arabic name is matched, whatever the language.
void findTakingItemByCode(frames::document::DocModel &doc, const QString &code);
void findTakingItemByName(frames::document::DocModel &doc, const QString &name);

// The whole sheet (neither filter nor order) through the template "Stock_Excel" into an XLSX
// file; the file is replaced only by a complete export. False with the reason.
bool exportStockTaking(frames::document::DocModel &doc, const QString &fileName,
                       QString *error = nullptr);

} // namespace norvane::stock
