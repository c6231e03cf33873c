#pragma once
// The barcode label's layout: the label size and seven elements placed in millimetres, kept as
// the 30 texts of the settings record's BarcodeLabel (shared keys "BarcodeLabel." + field name)
// and written into the label template "460" that the label screen prints.
//
//   TBarcodeLabel layout = defaultLabelLayout();
//   QString error;
//   if (applyLabelLayout(report, layout, &error)) report.save(labelTemplateTarget(english));
//   layout = readLabelLayout(report, layout);   // after the designer
#include "common/settings/SetupRecord.h"

#include <QString>
#include <QStringList>

namespace norvane::report {
class Report;
}

namespace norvane::stock::labels {

using shared::TBarcodeLabel;

// One printed element: the template object it moves and its default place (mm).
struct LabelElement {
    const char *name;   // field suffix: "Barcode" gives HzBarcode, VerBarcode ...
    const char *object; // MName, MNameValue, Bar1, MSN, MPriceHeader, MCurrency, MPriceValue
    bool barcode;       // a barcode object, else a text object
    int left, top, width, height;
};

// The seven elements in the order of the settings record.
const QList<LabelElement> &labelElements();

// The 30 field names in record order: LabelWidth, LabelHeight, then per element Hz, Ver,
// Height and Width (the price header's top is "VerItemPriceheader").
const QStringList &labelFieldNames();
QString &labelField(TBarcodeLabel &layout, int index);
const QString &labelField(const TBarcodeLabel &layout, int index);
// The field index of an element's box: part 0 left, 1 top, 2 height, 3 width.
int elementField(int element, int part);

// The Default button's values: a 100 x 45 label and the elements' default places.
TBarcodeLabel defaultLabelLayout();
// Every text "0" or empty: the layout was never stored.
bool labelLayoutNeverStored(const TBarcodeLabel &layout);

// Checks every box, then sets the first page's size and the bounds of the element objects
// found on it; the report is left untouched when a box does not convert. False with the
// conversion message.
bool applyLabelLayout(report::Report &report, const TBarcodeLabel &layout, QString *error);
// The label size and the bounds of the element objects on the first page in whole millimetres;
// an element whose object is missing keeps its values from `current`.
TBarcodeLabel readLabelLayout(const report::Report &report, const TBarcodeLabel &current);

// The label template of the interface language as the print screen's LoadReport finds it;
// empty when there is none.
QString labelTemplateSource(bool english);
// The file Apply writes: the language file when it exists, else "460e.fr3" in English and
// "460.fr3" in Arabic, in the home's "Reports" folder.
QString labelTemplateTarget(bool english);
// The template used when the folder has none: a 100 x 45 mm page whose data band prints once
// per copy ("_CopiesNo") and holds the seven elements in their default places.
void buildDefaultLabel(report::Report &report, bool english);
// Loads the source template, or the built-in one when there is none. False with the reason.
bool loadLabelTemplate(report::Report &report, bool english, QString *error);

} // namespace norvane::stock::labels
