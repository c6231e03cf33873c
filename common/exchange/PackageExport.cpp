/*
 * Reads the rows of each package kind through an ExportReader, copies them into that kind's
 * package structure and has the matching writer turn it into XML. An export runs as a lambda
 * inside guarded(), which turns exceptions and writer refusals alike into an empty text with a
 * message. Rows wraps a result: column indexes are looked up by name first, then the rows are
 * copied by index. The item master is the one export that also changes the database, and its
 * updates must run before the selects that depend on them. LastItemLogPosition stands outside
 * guarded() and lets exceptions through to its caller.
 */
#include "common/exchange/PackageExport.h"

#include "common/exchange/ChangeLogPackage.h"
#include "common/exchange/ItemsPackage.h"
#include "common/exchange/LackingPackage.h"
#include "common/exchange/StockPackage.h"
#include "common/exchange/StoresPackage.h"
#include "common/exchange/VoucherPackage.h"

namespace norvane::exchange {

namespace {

// The rows of one selection, its columns found by name once.
class Rows
{
public:
    explicit Rows(db::Result result) : m_result(std::move(result)) {}

    qsizetype count() const { return m_result.rowCount(); }
    // The index of a column the selection names; a missing one fails the export.
    int column(const char *name) const
    {
        // Looked up before the row loops, so a misspelt or missing column fails the export even
        // when the selection gives no rows.
        const int index = m_result.indexOf(QString::fromLatin1(name));
        if (index < 0)
            throw db::Error(
                QStringLiteral("The selection has no column %1.").arg(QLatin1String(name)));
        return index;
    }
    qint32 integer(qsizetype row, int c) const { return qint32(m_result.integer(row, c)); }
    // Null is tested first because the plain integer() returns a bare number, which leaves no room
    // to tell a null from a value. nullableMoney() does the same for amounts.
    std::optional<qint32> nullableInteger(qsizetype row, int c) const
    {
        return m_result.isNull(row, c) ? std::nullopt : std::optional(integer(row, c));
    }
    Currency money(qsizetype row, int c) const { return m_result.money(row, c); }
    std::optional<Currency> nullableMoney(qsizetype row, int c) const
    {
        return m_result.isNull(row, c) ? std::nullopt : std::optional(money(row, c));
    }
    QString text(qsizetype row, int c) const { return m_result.text(row, c); }
    // Any number but 0 counts as true, so a column holding -1 and one holding 1 give the same
    // flag.
    bool flag(qsizetype row, int c) const { return m_result.integer(row, c) != 0; }

private:
    db::Result m_result;
};

// Runs one export; a failure anywhere gives the empty text and its message.
template <typename Build>
QString guarded(QString &error, Build &&build)
{
    // Cleared first because build writes to this same error through its capture, and a message
    // left from an earlier export would make a good one look failed.
    error.clear();
    try {
        QString xml = build();
        // The package writers report a refusal through error and not by throwing, so it is checked
        // even when build returns normally.
        return error.isEmpty() ? xml : QString();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
        // A caller reads an empty text with an empty error as "no rows", so an exception without a
        // message must still leave some text here.
        if (error.isEmpty())
            error = QStringLiteral("The package cannot be read from the database.");
        return QString();
    }
}

// The values are bound to the '?' marks by position, so their order in the list must follow the
// order of the marks in sql.
Rows select(ExportReader &reader, const QString &provider, const char *sql,
            const QVariantList &values = {})
{
    return Rows(reader.select(provider, QLatin1String(sql), values));
}

QList<PackageUnit> units(ExportReader &reader)
{
    const Rows r =
        select(reader, {}, "Select Item_id, Name_a, Name_e From LUnit Order By Item_id");
    const int id = r.column("Item_id"), a = r.column("Name_a"), e = r.column("Name_e");
    QList<PackageUnit> list;
    list.reserve(r.count());
    // The braces fill the structure by position, not by name. Name_a and Name_e are both strings,
    // so swapping them, or reordering the fields of PackageUnit, would still compile and export
    // the wrong names. The same holds for the other lists below.
    for (qsizetype i = 0; i < r.count(); ++i)
        list.append({r.integer(i, id), r.text(i, a), r.text(i, e)});
    return list;
}

QList<PackageGroup> groups(ExportReader &reader)
{
    const Rows r = select(reader, {},
                          "Select Group_id, Group_name, Group_name_e, Parent_id From IGroups "
                          "Order By Group_id");
    const int g = r.column("Group_id"), a = r.column("Group_name"), e = r.column("Group_name_e"),
              p = r.column("Parent_id");
    QList<PackageGroup> list;
    list.reserve(r.count());
    // Parent_id keeps its null, which marks a top group; read as a plain number it could not be
    // told from a group id.
    for (qsizetype i = 0; i < r.count(); ++i)
        list.append({r.integer(i, g), r.text(i, a), r.text(i, e), r.nullableInteger(i, p)});
    return list;
}

QList<PackageItem> items(ExportReader &reader)
{
    const Rows r = select(reader, {},
                          "Select Item_id, Name_a, Name_e, Group_id, Unit_id, Use_date, Is_asm, "
                          "Can_buy, Can_sell, Country_Of_Origin_id From Items Order By Item_id");
    const int id = r.column("Item_id"), a = r.column("Name_a"), e = r.column("Name_e"),
              g = r.column("Group_id"), u = r.column("Unit_id"), ud = r.column("Use_date"),
              ia = r.column("Is_asm"), cb = r.column("Can_buy"), cs = r.column("Can_sell"),
              c = r.column("Country_Of_Origin_id");
    QList<PackageItem> list;
    list.reserve(r.count());
    // Four flags stand side by side in the order Use_date, Is_asm, Can_buy, Can_sell, and the
    // compiler cannot notice two of them changing places. Group and country may be null, the unit
    // may not.
    for (qsizetype i = 0; i < r.count(); ++i)
        list.append({r.text(i, id), r.text(i, a), r.text(i, e), r.nullableInteger(i, g),
                     r.integer(i, u), r.flag(i, ud), r.flag(i, ia), r.flag(i, cb), r.flag(i, cs),
                     r.nullableInteger(i, c)});
    return list;
}

QList<PackageBarcode> barcodes(ExportReader &reader)
{
    const Rows r =
        select(reader, {}, "Select Item_id, BarCode From Items_Barcode Order By Item_id, BarCode");
    const int id = r.column("Item_id"), b = r.column("BarCode");
    QList<PackageBarcode> list;
    list.reserve(r.count());
    for (qsizetype i = 0; i < r.count(); ++i)
        list.append({r.text(i, id), r.text(i, b)});
    return list;
}

QList<PackageItemUnit> itemUnits(ExportReader &reader)
{
    // Both updates change the table itself and not just the exported copy. They run before the
    // select so that the rows read below already carry the zeros. Qty is not touched and can still
    // arrive as null.
    reader.execute(QStringLiteral("Update Items_units Set Cost = 0 Where Cost Is Null"));
    reader.execute(QStringLiteral("Update Items_units Set Price = 0 Where Price Is Null"));
    const Rows r = select(reader, {},
                          "Select Item_id, Unit_id, Qty, Cost, Price From Items_units "
                          "Order By Item_id, Unit_id");
    const int id = r.column("Item_id"), u = r.column("Unit_id"), q = r.column("Qty"),
              c = r.column("Cost"), p = r.column("Price");
    QList<PackageItemUnit> list;
    list.reserve(r.count());
    for (qsizetype i = 0; i < r.count(); ++i)
        list.append({r.text(i, id), r.integer(i, u), r.nullableMoney(i, q), r.nullableMoney(i, c),
                     r.nullableMoney(i, p)});
    return list;
}

QList<PackageItemPrice> prices(ExportReader &reader)
{
    // As with the item units, the zeros are stored before the rows are read; with the select
    // first, the package would still show the old nulls.
    reader.execute(
        QStringLiteral("Update Items_prices Set Purch_Price = 0 Where Purch_Price Is Null"));
    reader.execute(
        QStringLiteral("Update Items_prices Set Sales_Price = 0 Where Sales_Price Is Null"));
    // One item can have several prices, so the order runs over unit, batch and expiry date as
    // well, which keeps rows of the same item in a fixed sequence.
    const Rows r = select(reader, {},
                          "Select Item_id, Unit_id, Batch_ID, Exp_Date, Purch_Price, Sales_Price "
                          "From Items_prices Order By Item_id, Unit_id, Batch_ID, Exp_Date");
    const int id = r.column("Item_id"), u = r.column("Unit_id"), b = r.column("Batch_ID"),
              ed = r.column("Exp_Date"), p = r.column("Purch_Price"), s = r.column("Sales_Price");
    QList<PackageItemPrice> list;
    list.reserve(r.count());
    for (qsizetype i = 0; i < r.count(); ++i)
        list.append({r.text(i, id), r.integer(i, u), r.integer(i, b), r.integer(i, ed),
                     r.nullableMoney(i, p), r.nullableMoney(i, s)});
    return list;
}

QList<PackageItemAsm> components(ExportReader &reader)
{
    const Rows r =
        select(reader, {}, "Select Item_id, Asm_id, Qty From Items_asm Order By Item_id, Asm_id");
    const int id = r.column("Item_id"), a = r.column("Asm_id"), q = r.column("Qty");
    QList<PackageItemAsm> list;
    list.reserve(r.count());
    for (qsizetype i = 0; i < r.count(); ++i)
        list.append({r.text(i, id), r.text(i, a), r.nullableMoney(i, q)});
    return list;
}

QList<PackageItemAlter> alternatives(ExportReader &reader)
{
    const Rows r = select(reader, {},
                          "Select Item_id, Alter_id, Remarks From Items_alter "
                          "Order By Item_id, Alter_id");
    const int id = r.column("Item_id"), a = r.column("Alter_id"), n = r.column("Remarks");
    QList<PackageItemAlter> list;
    list.reserve(r.count());
    for (qsizetype i = 0; i < r.count(); ++i)
        list.append({r.text(i, id), r.text(i, a), r.text(i, n)});
    return list;
}

// Shared by the item log and the stock log, whose selections both name P_Id and SQL_Batch. The
// rows keep the order of the selection, and ExportStockLog relies on this when it takes the last
// row's position.
QList<PackageLogRow> logRows(const Rows &r)
{
    const int p = r.column("P_Id"), s = r.column("SQL_Batch");
    QList<PackageLogRow> list;
    list.reserve(r.count());
    for (qsizetype i = 0; i < r.count(); ++i)
        list.append({r.integer(i, p), r.text(i, s)});
    return list;
}

} // namespace

QString ExportVouchers(ExportReader &reader, const VoucherSelection &s, QString &error)
{
    return guarded(error, [&] {
        // The statement and its values grow together: a condition added to the text needs its
        // value appended in the same step, or the later marks bind to the wrong values. For type
        // 4, store 1, target store 2 and Trans_Id 0, the conditions are type, Posted = 0, Store_Id
        // and TStore_Id, with the values 4, 1, 2.
        QString headers = QStringLiteral("Select Trans_ID, Trans_date, Remarks From Trans_a "
                                         "Where Trans_type = ? And Posted = 0 And Store_Id = ?");
        QVariantList values{s.Trans_type, s.Store_ID};
        if (s.Trans_type == 4) {
            headers += QStringLiteral(" And TStore_Id = ?");
            values << s.ToStore_Id;
        }
        if (s.Trans_Id != 0) {
            headers += QStringLiteral(" And Trans_ID = ?");
            values << s.Trans_Id;
        }
        // Appended last, since no condition may follow the ordering.
        headers += QStringLiteral(" Order By Trans_ID");
        const Rows h(reader.select(s.headersProvider, headers, values));
        const int id = h.column("Trans_ID"), date = h.column("Trans_date"),
                  remarks = h.column("Remarks");
        VoucherPackage package;
        package.writeType = s.writeType;
        // Each header costs one more select for its lines, so three vouchers take four selects in
        // all. A voucher without lines is still added, with an empty list.
        for (qsizetype i = 0; i < h.count(); ++i) {
            VoucherPackageHeader v;
            // Both stores and the type come from the selection, not from the row. The target store
            // is therefore set for other types too, although it only filters type 4.
            v.FromStock = s.Store_ID;
            v.ToStock = s.ToStore_Id;
            v.Trans_type = s.Trans_type;
            v.trans_date = h.integer(i, date);
            v.Remarks = h.text(i, remarks);
            v.Trans_Id = h.integer(i, id);
            // The voucher number alone does not pick the lines: type and store are part of the
            // condition, as they are for the headers. The three values follow the order of the
            // marks.
            const Rows l(reader.select(
                s.linesProvider,
                QStringLiteral("Select Row_id, Item_id, Batch_id, Exp_date, Qty, Unit_id, "
                               "Unit_qty, Cost, Price From Trans_b Where Trans_id = ? And "
                               "Trans_type = ? And Store_Id = ? Order By Row_id"),
                {v.Trans_Id, s.Trans_type, s.Store_ID}));
            // The indexes belong to this one result, so they are looked up again for each voucher.
            const int row = l.column("Row_id"), item = l.column("Item_id"),
                      batch = l.column("Batch_id"), exp = l.column("Exp_date"),
                      qty = l.column("Qty"), unit = l.column("Unit_id"),
                      unitQty = l.column("Unit_qty"), cost = l.column("Cost"),
                      price = l.column("Price");
            // Quantities, cost and price are read with the plain money(), without the null test
            // used for the stock rows; a voucher line has no "none" for them.
            for (qsizetype j = 0; j < l.count(); ++j)
                v.lines.append({l.integer(j, row), l.text(j, item), l.integer(j, batch),
                                l.integer(j, exp), l.money(j, qty), l.integer(j, unit),
                                l.money(j, unitQty), l.money(j, cost), l.money(j, price)});
            package.vouchers.append(v);
        }
        return VoucherPackageXml(package, error);
    });
}

QString ExportItemsMaster(ExportReader &reader, QString &error)
{
    return guarded(error, [&] {
        ItemsPackage p;
        p.units = units(reader);
        // Units are read first because without them there is no package. Returning here leaves
        // error empty, skips the other seven tables and also skips the updates in itemUnits() and
        // prices(), so nothing in the database changes.
        if (p.units.isEmpty())
            return QString();
        p.groups = groups(reader);
        p.items = items(reader);
        p.barcodes = barcodes(reader);
        p.itemUnits = itemUnits(reader);
        p.prices = prices(reader);
        p.components = components(reader);
        p.alternatives = alternatives(reader);
        // The writer receives the same error that guarded() looks at afterwards, so a refused
        // value empties the text.
        return ItemsPackageXml(p, error);
    });
}

QString ExportStores(ExportReader &reader, QString &error)
{
    return guarded(error, [&] {
        const Rows r = select(reader, {},
                              "Select Store_id, Store_name, Store_nameE, Address, Phone, "
                              "Contact, Is_Main_store, Is_Expiry_store From Stores "
                              "Order By Store_id");
        const int id = r.column("Store_id"), name = r.column("Store_name"),
                  nameE = r.column("Store_nameE"), address = r.column("Address"),
                  phone = r.column("Phone"), contact = r.column("Contact"),
                  main = r.column("Is_Main_store"), expiry = r.column("Is_Expiry_store");
        StoresPackage p;
        // No test for an empty result is made here; what a package without stores looks like is
        // left to StoresPackageXml.
        for (qsizetype i = 0; i < r.count(); ++i)
            p.stores.append({r.integer(i, id), r.text(i, name), r.text(i, nameE),
                             r.text(i, address), r.text(i, phone), r.text(i, contact),
                             r.flag(i, main), r.flag(i, expiry)});
        return StoresPackageXml(p, error);
    });
}

QString ExportItemLog(ExportReader &reader, qint32 P_ID, QString &error)
{
    return guarded(error, [&] {
        ItemLogPackage p;
        // The comparison is strict, so P_ID is the last position already held: with 120 the first
        // row exported is the next one above 120, and row 120 is not sent again.
        p.rows = logRows(select(reader, {},
                                "Select P_Id, SQL_Batch From Items_Log Where P_Id > ? "
                                "Order By P_Id",
                                {P_ID}));
        return ItemLogPackageXml(p, error);
    });
}

QString ExportStockSnapshot(ExportReader &reader, const QString &provider, qint16 Store_ID,
                            QString &error)
{
    return guarded(error, [&] {
        const Rows r = select(reader, provider,
                              "Select Store_id, Item_id, Batch_id, Exp_date, Qty_in, Qty_out, "
                              "Qty_book From Items_stock Where Store_id = ? "
                              "Order By Item_id, Batch_id, Exp_date",
                              {Store_ID});
        const int store = r.column("Store_id"), item = r.column("Item_id"),
                  batch = r.column("Batch_id"), exp = r.column("Exp_date"),
                  in = r.column("Qty_in"), out = r.column("Qty_out"), book = r.column("Qty_book");
        StockPackage p;
        // Taken from the parameter, so the package names its store even when the selection has no
        // rows.
        p.Store_Id = Store_ID;
        // The three quantities keep their nulls, so a quantity that was not recorded is not
        // mistaken for zero.
        for (qsizetype i = 0; i < r.count(); ++i)
            p.rows.append({r.integer(i, store), r.text(i, item), r.integer(i, batch),
                           r.integer(i, exp), r.nullableMoney(i, in), r.nullableMoney(i, out),
                           r.nullableMoney(i, book)});
        return StockPackageXml(p, error);
    });
}

QString ExportStockLog(ExportReader &reader, const QString &provider, qint16 Store_ID,
                       qint32 &P_ID, QString &error)
{
    // Declared outside the lambda because the last row's position is needed after guarded() has
    // returned.
    StockLogPackage p;
    const QString xml = guarded(error, [&] {
        p.Store_Id = Store_ID;
        p.rows = logRows(select(reader, provider,
                                "Select P_Id, SQL_Batch From Items_Stock_Log Where Store_Id = ? "
                                "And P_Id > ? Order By P_Id",
                                {Store_ID, P_ID}));
        return StockLogPackageXml(p, error);
    });
    // P_ID moves only once the text is complete. Starting from 40 with rows 41, 42 and 45 it
    // becomes 45; if the select or the writer fails, it stays 40 and the same rows are selected
    // next time. last() needs at least one row, so this rests on StockLogPackageXml giving the
    // empty text for a package without rows.
    if (!xml.isEmpty())
        P_ID = p.rows.last().P_Id;
    return xml;
}

QString ExportLacking(ExportReader &reader, const LackingSelection &s, QString &error)
{
    return guarded(error, [&] {
        const Rows r = select(reader, s.provider,
                              "Select Row_id, Item_id, Qty, Unit_id, Unit_qty, CurrentItemQty, "
                              "LastMonthSoldItemQty From Purchase_b Where Trans_id = ? And "
                              "Trans_Type = ? And Store_Id = ? Order By Row_id",
                              {s.Trans_Id, s.Trans_type, s.Store_ID});
        const int row = r.column("Row_id"), item = r.column("Item_id"), qty = r.column("Qty"),
                  unit = r.column("Unit_id"), unitQty = r.column("Unit_qty"),
                  current = r.column("CurrentItemQty"), sold = r.column("LastMonthSoldItemQty");
        LackingPackage p;
        // The heading of the request, its date included, comes from the selection; Purchase_b
        // supplies just the lines. A request number that matches no line therefore ends in an
        // empty text without an error.
        p.UserName = s.UserName;
        p.StoreId = s.Store_ID;
        p.Trans_type = s.Trans_type;
        p.Trans_Id = s.Trans_Id;
        p.Trans_date = s.Transdate;
        // The last two quantities may be none at this point; LackingPackageXml writes them as
        // zero.
        for (qsizetype i = 0; i < r.count(); ++i)
            p.lines.append({r.integer(i, row), r.text(i, item), r.nullableMoney(i, qty),
                            r.nullableInteger(i, unit), r.nullableMoney(i, unitQty),
                            r.nullableMoney(i, current), r.nullableMoney(i, sold)});
        return LackingPackageXml(p, error);
    });
}

qint32 LastItemLogPosition(ExportReader &reader, const QString &provider)
{
    // Coalesce covers an empty table, where Max alone would give null. The count test below covers
    // a result without any row. There is no error parameter, so a failed select reaches the caller
    // as an exception.
    const Rows r =
        select(reader, provider, "Select Coalesce(Max(P_Id), 0) As Last_P_Id From Items_Log");
    return r.count() == 0 ? 0 : r.integer(0, r.column("Last_P_Id"));
}

} // namespace norvane::exchange
