/*
 * Writes and reads the items package: eight tables under one root, with each record as a row of
 * short attributes. One list describes the tables for both directions: writing picks an entry by
 * its index, reading finds it by the "TN" value and calls its read function for each row. While
 * reading, a small record of the current table counts its rows against the announced number. A
 * failed parse leaves the package empty, not half filled.
 */
#include "common/exchange/ItemsPackage.h"

#include "common/exchange/PackageReader.h"
#include "common/exchange/PackageWriter.h"

#include <functional>

namespace norvane::exchange {

namespace {

const QString ItemsRoot = QStringLiteral("ItemsData");
const QString NullText = QStringLiteral("Null");

// One table of the package: its element, its "TN", and how one row is read into the package.
struct Table {
    const char *element;
    const char *tableName;
    // Units carry no count, so any number of them is accepted.
    bool counted; // carries "RN"
    // Appends one row to the package. It reports no result; faults collect in the attributes
    // object, and the caller must ask its ok() afterwards.
    std::function<void(PackageAttributes &, ItemsPackage &)> read;
};

// The order is fixed by ItemsPackageXml(), which names the tables by index 0 to 7; moving an entry
// would put rows under another table's name. The list is built on the first call and then kept, so
// a pointer to an entry stays valid throughout a parse.
const QList<Table> &tables()
{
    static const QList<Table> list = {
        {"Units", "LUnit", false,
         [](PackageAttributes &a, ItemsPackage &p) {
             // Here "I" is the unit's own number, read as an integer; in the item tables below it
             // is the item's code.
             p.units.append({a.integer("I"), a.text("a"), a.text("e")});
         }},
        {"IGroups", "IGroups", true,
         [](PackageAttributes &a, ItemsPackage &p) {
             PackageGroup g;
             g.Group_id = a.integer("G");
             g.Group_name = a.text("a");
             g.Group_name_e = a.text("e");
             // A null parent reads as 0, as does an item's null group, while a null country of
             // origin stays apart from 0.
             g.Parent_id = a.nullableInteger("P", 0);
             p.groups.append(g);
         }},
        {"Items", "Items", true,
         [](PackageAttributes &a, ItemsPackage &p) {
             PackageItem i;
             i.Item_id = a.itemCode("I");
             i.Name_a = a.text("a");
             i.Name_e = a.text("e");
             i.Group_id = a.nullableInteger("G", 0);
             i.Unit_id = a.integer("U");
             i.Use_date = a.flag("UD");
             i.Is_asm = a.flag("Ia");
             i.Can_buy = a.flag("Cb");
             i.Can_sell = a.flag("Cs");
             i.Country_Of_Origin_id = a.nullableInteger("C", std::nullopt);
             p.items.append(i);
         }},
        {"Items_Barcode", "Items_Barcode", true,
         [](PackageAttributes &a, ItemsPackage &p) {
             p.barcodes.append({a.itemCode("I"), a.text("B")});
         }},
        {"Items_units", "Items_units", true,
         [](PackageAttributes &a, ItemsPackage &p) {
             PackageItemUnit u;
             u.Item_id = a.itemCode("I");
             u.Unit_id = a.integer("U");
             u.Qty = a.nullableMoney("Q");
             u.Cost = a.nullableMoney("C");
             u.Price = a.nullableMoney("P");
             p.itemUnits.append(u);
         }},
        {"Items_prices", "Items_prices", true,
         [](PackageAttributes &a, ItemsPackage &p) {
             PackageItemPrice r;
             r.Item_id = a.itemCode("I");
             r.Unit_id = a.integer("U");
             r.Batch_ID = a.integer("B");
             r.Exp_Date = a.date("ED", true);
             r.Purch_Price = a.nullableMoney("P");
             r.Sales_Price = a.nullableMoney("S");
             p.prices.append(r);
         }},
        {"Items_asm", "Items_asm", true,
         [](PackageAttributes &a, ItemsPackage &p) {
             PackageItemAsm r;
             r.Item_id = a.itemCode("I");
             r.Asm_id = a.itemCode("A");
             r.Qty = a.nullableMoney("Q");
             p.components.append(r);
         }},
        {"Items_alter", "Items_alter", true,
         [](PackageAttributes &a, ItemsPackage &p) {
             p.alternatives.append({a.itemCode("I"), a.itemCode("A"), a.text("N")});
         }},
    };
    return list;
}

// Starts the element of one table: its name, "TN" and, where counted, "RN".
template <typename Row>
void startTable(PackageWriter &w, int index, const QList<Row> &rows)
{
    // The element is left open; the caller writes the rows and ends it. Three barcodes start it
    // with TN="Items_Barcode" and RN="3", and just as many rows must follow, since the reader
    // refuses a counted table that falls short.
    const Table &t = tables().at(index);
    w.start(QLatin1String(t.element));
    w.text("TN", QLatin1String(t.tableName));
    if (t.counted)
        w.integer("RN", rows.size());
}

// The table being read and how many of its rows are still to be taken.
struct TableRead {
    // Points into the list of tables() and is not owned.
    const Table *table = nullptr; // none: a table passed over
    QString element;
    qint32 expected = 0;
    qint32 taken = 0;
};

// Passes when no table has been started, or when the last one was passed over or carries no count.
// With RN 5 and 3 rows taken it fails, and the error names the element, the 5 and the 3.
bool tableComplete(const TableRead &t, QString &error)
{
    if (!t.table || !t.table->counted || t.taken >= t.expected)
        return true;
    error = QStringLiteral("<%1 RN=\"%2\">: holds %3 rows")
                .arg(t.element.left(40))
                .arg(t.expected)
                .arg(t.taken);
    return false;
}

} // namespace

QString ItemsPackageXml(const ItemsPackage &p, QString &error)
{
    error.clear();
    // Units decide whether there is a package at all: without them the text is empty and error
    // stays empty, even if the other lists hold rows.
    if (p.units.isEmpty())
        return QString();
    PackageWriter w;
    w.start(ItemsRoot);
    startTable(w, 0, p.units);
    for (const PackageUnit &u : p.units) {
        w.start(PackageRowName);
        w.integer("I", u.Item_id);
        w.text("a", u.Name_a);
        w.text("e", u.Name_e);
        w.end();
    }
    w.end();
    // A table without rows is still written, with RN="0", so a package carries all its tables.
    startTable(w, 1, p.groups);
    for (const PackageGroup &g : p.groups) {
        w.start(PackageRowName);
        w.integer("G", g.Group_id);
        w.text("a", g.Group_name);
        w.text("e", g.Group_name_e);
        w.nullableInteger("P", g.Parent_id, NullText);
        w.end();
    }
    w.end();
    startTable(w, 2, p.items);
    for (const PackageItem &i : p.items) {
        w.start(PackageRowName);
        w.text("I", i.Item_id);
        w.text("a", i.Name_a);
        w.text("e", i.Name_e);
        w.nullableInteger("G", i.Group_id, NullText);
        w.integer("U", i.Unit_id);
        w.flag("UD", i.Use_date);
        w.flag("Ia", i.Is_asm);
        w.flag("Cb", i.Can_buy);
        w.flag("Cs", i.Can_sell);
        w.nullableInteger("C", i.Country_Of_Origin_id, NullText);
        w.end();
    }
    w.end();
    startTable(w, 3, p.barcodes);
    for (const PackageBarcode &b : p.barcodes) {
        w.start(PackageRowName);
        w.text("I", b.Item_id);
        w.text("B", b.BarCode);
        w.end();
    }
    w.end();
    startTable(w, 4, p.itemUnits);
    for (const PackageItemUnit &u : p.itemUnits) {
        w.start(PackageRowName);
        w.text("I", u.Item_id);
        w.integer("U", u.Unit_id);
        w.nullableMoney("Q", u.Qty);
        w.nullableMoney("C", u.Cost);
        w.nullableMoney("P", u.Price);
        w.end();
    }
    w.end();
    startTable(w, 5, p.prices);
    for (const PackageItemPrice &r : p.prices) {
        w.start(PackageRowName);
        w.text("I", r.Item_id);
        w.integer("U", r.Unit_id);
        w.integer("B", r.Batch_ID);
        w.integer("ED", r.Exp_Date);
        w.nullableMoney("P", r.Purch_Price);
        w.nullableMoney("S", r.Sales_Price);
        w.end();
    }
    w.end();
    startTable(w, 6, p.components);
    for (const PackageItemAsm &r : p.components) {
        w.start(PackageRowName);
        w.text("I", r.Item_id);
        w.text("A", r.Asm_id);
        w.nullableMoney("Q", r.Qty);
        w.end();
    }
    w.end();
    startTable(w, 7, p.alternatives);
    for (const PackageItemAlter &r : p.alternatives) {
        w.start(PackageRowName);
        w.text("I", r.Item_id);
        w.text("A", r.Alter_id);
        w.text("N", r.Remarks);
        w.end();
    }
    w.end();
    // The end before this one closes the last table; this one closes the root.
    w.end();
    return w.result(error);
}

bool ParseItemsPackage(const PackageText &xml, ItemsPackage &package, QString &error)
{
    package = {};
    // Lives outside the callback, which captures it by reference, so the count lasts from one
    // element to the next.
    TableRead current;
    const auto element = [&](int depth, const QString &name, PackageAttributes &a) {
        if (depth == 0)
            return PackageElement::Take;
        if (depth == 1) {
            // The callback is not told when a table ends, so the start of the next one is the
            // moment to check the one before.
            if (!tableComplete(current, error))
                return PackageElement::Refuse;
            const QString tableName = a.text("TN");
            // Reset before the lookup: an unknown "TN" leaves no table set, and the later
            // completeness check then passes. The element's own name serves only the error text,
            // as the table is found by "TN" alone.
            current = {nullptr, name, 0, 0};
            for (const Table &t : tables()) {
                if (tableName == QLatin1String(t.tableName))
                    current.table = &t;
            }
            // The row branch below uses the table pointer untested, so it relies on the rows of a
            // table passed over not reaching this callback.
            if (!current.table)
                return PackageElement::PassOver;
            if (current.table->counted) {
                current.expected = a.integer("RN");
                // A negative count is recorded as an attribute fault, and only if reading it
                // raised none, so an earlier fault is kept.
                if (a.ok() && current.expected < 0)
                    a.fail("RN", a.text("RN"));
            }
            return a.ok() ? PackageElement::Take : PackageElement::Refuse;
        }
        if (depth == 2 && name == PackageRowName) {
            // Rows beyond the announced number are ignored, not refused: with RN="2" and three
            // rows the first two are taken and the parse goes on.
            if (current.table->counted && current.taken >= current.expected)
                return PackageElement::PassOver;
            ++current.taken;
            current.table->read(a, package);
            // By now the row is already appended, even when an attribute was faulty; the clearing
            // after a failed read removes it.
            return a.ok() ? PackageElement::Take : PackageElement::Refuse;
        }
        return PackageElement::Refuse;
    };
    // No further table starts after the last one, so its count is checked here, and only once the
    // document itself has been read without fault.
    if (!ReadPackageDocument(xml, ItemsRoot, element, error) || !tableComplete(current, error)) {
        package = {};
        return false;
    }
    return true;
}

} // namespace norvane::exchange
