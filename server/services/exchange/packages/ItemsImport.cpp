/*
 * Loads a whole item master package into the database. The import gives PackageImportRun two
 * steps: one parses the text into lists of rows, the other saves the received text and then writes
 * the lists table by table. For each row a count on its key chooses between update and insert,
 * except for barcodes, which are only inserted. Nothing here deletes, so rows the package does not
 * mention stay in the tables. One TableWriter serves all the tables and carries the current
 * table's name into the log lines.
 */
#include "common/exchange/ItemsPackage.h"
#include "library/components/core/ProgramPaths.h"
#include "server/services/exchange/packages/PackageImportRun.h"
#include "server/services/exchange/packages/PackageRoutines.h"

#include <QSaveFile>

namespace norvane::exchange {

namespace {

// The received item master is kept whole beside the server's other files.
void keepReceivedText(const PackageText &xml)
{
    // QSaveFile writes to a temporary file and replaces the target only at commit(), so a failure
    // halfway leaves the file kept before intact.
    QSaveFile file(n47::ProgPath() + QStringLiteral("norvane-server.XML"));
    QString error;
    const bool kept =
        file.open(QIODevice::WriteOnly)
        && xml.read(
            [&](QByteArrayView piece) { return file.write(piece.data(), piece.size()) >= 0; },
            error)
        && file.commit();
    // Throwing here ends the write step before its first table. The reader's error text comes
    // first; when it is empty, the failure is described by the file's own message.
    if (!kept)
        throw db::Error(QStringLiteral("The item master text cannot be kept: ")
                        + (error.isEmpty() ? file.errorString() : error));
}

// Writes one table of the package: a progress section for its rows (none when it has none),
// the log prefix naming it, and per row the key test, then the update or insert it chooses.
class TableWriter
{
public:
    // The progress object is borrowed, not owned, and must outlive the writer.
    TableWriter(PackageImportRun &run, ImportProgress *progress) : m_run(run), m_progress(progress)
    {}

    // Sets the table name and log prefix before the first row, since exec() and the run's log
    // lines use them. The prefix for Items reads "Import All Items (Items)(".
    template <typename Row, typename Write>
    void table(const char *name, const QList<Row> &rows, bool withProgress, Write &&write)
    {
        m_table = QLatin1String(name);
        m_run.setLogPrefix(QStringLiteral("Import All Items (") + m_table + QStringLiteral(")("));
        // Leaves before a section is opened, so the bar never gets a range of zero rows.
        if (withProgress && rows.isEmpty())
            return;
        if (withProgress)
            m_run.openProgress(m_progress, int(rows.size()));
        // The step comes after the write, so the position counts rows that are done. A callback
        // that returns early, as the one for barcodes does, still counts as a step.
        for (const Row &row : rows) {
            write(row);
            if (withProgress)
                m_run.stepProgress();
        }
        if (withProgress)
            m_run.closeProgress();
    }

    // The key test and the chosen statement, logged as "<table>:<statement>".
    bool exists(const QString &sql, const QVariantList &key) { return m_run.exists(sql, key); }
    // Call this only from a callback of table(), which sets m_table. The line is logged before the
    // statement runs, so a statement that fails can already be found in the log.
    void exec(const QString &sql, const QVariantList &values)
    {
        m_run.logLine(m_table + u':' + shownStatement(sql, values));
        m_run.exec(sql, values);
    }

private:
    PackageImportRun &m_run;
    ImportProgress *m_progress;
    QString m_table;
};

// The order of the tables matters: units and groups come before the items that name them, and
// items before the barcodes, units, prices, components and alternatives that carry their Item_id.
void writeItemsPackage(PackageImportRun &run, ImportProgress &progress, const ItemsPackage &p)
{
    TableWriter w(run, &progress);
    // Values are bound by position: an update takes the key last, for its where clause, while an
    // insert takes it first. The same holds for the tables below. Units and groups show no
    // progress section.
    w.table("LUnit", p.units, false, [&](const PackageUnit &r) {
        if (w.exists(QStringLiteral("Select Count(*) From LUnit Where Item_id = ?"), {r.Item_id}))
            w.exec(QStringLiteral("Update LUnit Set Name_a=?,Name_e=? where Item_id=?"),
                   {r.Name_a, r.Name_e, r.Item_id});
        else
            w.exec(QStringLiteral("Insert into LUnit (Item_id,Name_a,Name_e)values(?,?,?)"),
                   {r.Item_id, r.Name_a, r.Name_e});
    });
    // Groups are written in the order of the package, so a group can be written before its parent.
    w.table("IGroups", p.groups, false, [&](const PackageGroup &r) {
        if (w.exists(QStringLiteral("Select Count(*) From IGroups Where Group_id = ?"),
                     {r.Group_id}))
            w.exec(QStringLiteral("Update  IGroups set Group_name=?,Group_name_e=?,"
                                  "Parent_id=? where Group_id=?"),
                   {r.Group_name, r.Group_name_e, boundInteger(r.Parent_id), r.Group_id});
        else
            w.exec(QStringLiteral("Insert Into IGroups (Group_id,Group_name,Group_name_e,"
                                  "Parent_id)values(?,?,?,?)"),
                   {r.Group_id, r.Group_name, r.Group_name_e, boundInteger(r.Parent_id)});
    });
    // A new column has to go into both statements and both value lists, at the matching position.
    // Item_id is the last of the ten values in the update and the first in the insert.
    w.table("Items", p.items, true, [&](const PackageItem &r) {
        // The flags bound as bool: the log shows them -1 or 0.
        if (w.exists(QStringLiteral("Select Count(*) From Items Where Item_id = ?"), {r.Item_id}))
            w.exec(QStringLiteral("Update Items set Name_a=?,Name_e=?,Group_id=?,"
                                  "Unit_id=?,Use_date=?,Is_asm=?,Can_buy=?,Can_sell=?,"
                                  "Country_Of_Origin_id=? where Item_id=?"),
                   {r.Name_a, r.Name_e, boundInteger(r.Group_id), r.Unit_id, r.Use_date, r.Is_asm,
                    r.Can_buy, r.Can_sell, boundInteger(r.Country_Of_Origin_id), r.Item_id});
        else
            w.exec(QStringLiteral("insert into Items(Item_id,Name_a,Name_e,Group_id,Unit_id,"
                                  "Use_date,Is_asm,Can_buy,Can_sell,Country_Of_Origin_id) "
                                  "values(?,?,?,?,?,?,?,?,?,?)"),
                   {r.Item_id, r.Name_a, r.Name_e, boundInteger(r.Group_id), r.Unit_id, r.Use_date,
                    r.Is_asm, r.Can_buy, r.Can_sell, boundInteger(r.Country_Of_Origin_id)});
    });
    // The key is the whole row, so there is nothing to update. An item may have several barcodes,
    // and the same barcode under another Item_id counts as a new row.
    w.table("Items_Barcode", p.barcodes, true, [&](const PackageBarcode &r) {
        // A barcode already held runs nothing.
        if (w.exists(QStringLiteral("Select Count(*) From Items_Barcode Where Item_ID = ? And "
                                    "BarCode = ?"),
                     {r.Item_id, r.BarCode}))
            return;
        w.exec(QStringLiteral("Insert into Items_Barcode (Item_id,BarCode)values(?,?)"),
               {r.Item_id, r.BarCode});
    });
    // The two statements list the amounts in different orders: Cost, Price, Qty in the update, but
    // Qty, Cost, Price in the insert. Copying one value list to the other would store amounts in
    // the wrong columns without an error.
    w.table("Items_units", p.itemUnits, true, [&](const PackageItemUnit &r) {
        if (w.exists(QStringLiteral("Select Count(*) From Items_units Where Item_id = ? And "
                                    "Unit_id = ?"),
                     {r.Item_id, r.Unit_id}))
            w.exec(QStringLiteral("Update Items_units Set Cost=?,Price=?,Qty=?  where "
                                  "(Item_id=? )and( Unit_id=?)"),
                   {boundMoney(r.Cost), boundMoney(r.Price), boundMoney(r.Qty), r.Item_id,
                    r.Unit_id});
        else
            w.exec(QStringLiteral("Insert into Items_units (Item_id,Unit_id,Qty,Cost,Price)"
                                  "values(?,?,?,?,?)"),
                   {r.Item_id, r.Unit_id, boundMoney(r.Qty), boundMoney(r.Cost),
                    boundMoney(r.Price)});
    });
    // The key has four parts, so one item and unit with two expiry dates gives two price rows. The
    // update must repeat all four; with fewer it would also overwrite the prices of other batches
    // or dates.
    w.table("Items_prices", p.prices, true, [&](const PackageItemPrice &r) {
        if (w.exists(QStringLiteral("Select Count(*) From Items_prices Where Item_id = ? And "
                                    "Unit_id = ? And Batch_ID = ? And Exp_Date = ?"),
                     {r.Item_id, r.Unit_id, r.Batch_ID, r.Exp_Date}))
            w.exec(QStringLiteral("Update Items_prices Set Purch_Price=?,Sales_Price=?  where "
                                  "(Item_id=? )and( Unit_id=?) and (Batch_ID=?)and"
                                  "(Exp_Date=?)"),
                   {boundMoney(r.Purch_Price), boundMoney(r.Sales_Price), r.Item_id, r.Unit_id,
                    r.Batch_ID, r.Exp_Date});
        else
            w.exec(QStringLiteral("Insert into Items_prices (Item_id,Unit_id,Batch_ID,Exp_Date,"
                                  "Purch_Price,Sales_Price)values(?,?,?,?,?,?)"),
                   {r.Item_id, r.Unit_id, r.Batch_ID, r.Exp_Date, boundMoney(r.Purch_Price),
                    boundMoney(r.Sales_Price)});
    });
    // The pair of Item_id and Asm_id is the key, so an item can have many components and an update
    // changes only the quantity.
    w.table("Items_asm", p.components, true, [&](const PackageItemAsm &r) {
        if (w.exists(QStringLiteral("Select Count(*) From Items_asm Where Item_id = ? And "
                                    "Asm_id = ?"),
                     {r.Item_id, r.Asm_id}))
            w.exec(QStringLiteral("Update Items_asm Set Qty=? where (Item_id=? )and"
                                  "( Asm_id=?)"),
                   {boundMoney(r.Qty), r.Item_id, r.Asm_id});
        else
            w.exec(QStringLiteral("Insert into Items_asm (Item_id,Asm_id,Qty)values(?,?,?)"),
                   {r.Item_id, r.Asm_id, boundMoney(r.Qty)});
    });
    // Works like the components: the pair is the key, and only Remarks changes on a row already
    // there.
    w.table("Items_alter", p.alternatives, true, [&](const PackageItemAlter &r) {
        if (w.exists(QStringLiteral("Select Count(*) From Items_alter Where Item_id = ? And "
                                    "Alter_id = ?"),
                     {r.Item_id, r.Alter_id}))
            w.exec(QStringLiteral("Update Items_alter Set Remarks=? where (Item_id=? )and"
                                  "( Alter_id=?)"),
                   {r.Remarks, r.Item_id, r.Alter_id});
        else
            w.exec(QStringLiteral("Insert into Items_alter (Item_id,Alter_id,Remarks)values("
                                  "?,?,?)"),
                   {r.Item_id, r.Alter_id, r.Remarks});
    });
}

} // namespace

// The parse step fills package and the write step reads it, both by reference, so it is declared
// outside the two lambdas. The table name in the log prefix stays empty until the first table
// starts.
bool ImportItemsData(TImportVoucher &imp, const PackageText &XmlStr, ImportProgress &progress)
{
    PackageImportRun run(imp, QStringLiteral("Import All Items ()("), QStringLiteral(")Error:"));
    ItemsPackage package;
    return run.run(
        XmlStr, [&](QString &error) { return ParseItemsPackage(XmlStr, package, error); },
        [&] {
            // Comes before the tables, so a text that cannot be saved stops the import while no
            // row has been written.
            keepReceivedText(XmlStr);
            writeItemsPackage(run, progress, package);
        });
}

} // namespace norvane::exchange
