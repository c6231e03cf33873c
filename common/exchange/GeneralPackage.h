#pragma once
// The general package, written only: a root "U_" and a title, then the rows of up to four
// optional queries under "Vendors", "Stores", "Items" and "Customers", then one "M" per row of the
// main query holding that row's detail rows as "R". Every value is an attribute named after its
// query's column.
//
//   GeneralPackage p;
//   p.title = "Test";                                 // root "U_Test"
//   p.main = {{"Trans_id"}, {{"1"}, {"2"}}};
//   QString error;
//   const QString xml = GeneralPackageXml(p, error);  // empty, error naming a bad column
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace norvane::exchange {

// The rows of one query: its column names and each row's texts, one per column (a missing one
// is written empty).
struct GeneralRows {
    QStringList columns;
    QList<QStringList> rows;
};

struct GeneralPackage {
    QString title;
    std::optional<GeneralRows> Vendors;
    std::optional<GeneralRows> Stores;
    std::optional<GeneralRows> Items;
    std::optional<GeneralRows> Customers;
    GeneralRows main;
    // The detail rows of each main row, in the main rows' order; empty without a details query.
    QList<GeneralRows> details;
};

// The XML text; empty when the main query has no row. A column or title that cannot be written
// as an XML name, or a column given twice in one query, fails the export: the text is empty and
// error names it.
// A value XML cannot hold refuses the package: the empty text and error (PackageWriter).
QString GeneralPackageXml(const GeneralPackage &package, QString &error);

// True for a name an element or attribute may carry: a letter or "_" first, then letters,
// digits, marks, ".", "-" and "_".
bool IsPackageName(QStringView name);

} // namespace norvane::exchange
