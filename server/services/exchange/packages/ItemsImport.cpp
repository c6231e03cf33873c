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
    QSaveFile file(n47::ProgPath() + QStringLiteral("norvane-server.XML"));
    QString error;
    const bool kept =
        file.open(QIODevice::WriteOnly)
        && xml.read(
            [&](QByteArrayView piece) { return file.write(piece.data(), piece.size()) >= 0; },
            error)
        && file.commit();
    if (!kept)
        throw db::Error(QStringLiteral("The item master text cannot be kept: ")
                        + (error.isEmpty() ? file.errorString() : error));
}

QString flag(bool value)
{
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

// Writes one table of the package: a progress section for its rows (none when it has none),
// the log prefix naming it, and per row the key test, then the update or insert it chooses.
class TableWriter
{
public:
    TableWriter(PackageImportRun &run, ImportProgress *progress) : m_run(run), m_progress(progress)
    {}

    template <typename Row, typename Write>
    void table(const char *name, const QList<Row> &rows, bool withProgress, Write &&write)
    {
        m_table = QLatin1String(name);
        m_run.setLogPrefix(QStringLiteral("Import All Items (") + m_table + QStringLiteral(")("));
        if (withProgress && rows.isEmpty())
            return;
        if (withProgress)
            m_run.openProgress(m_progress, int(rows.size()));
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
    void exec(const QString &shown, const QString &sql, const QVariantList &values)
    {
        m_run.logLine(m_table + u':' + shown);
        m_run.exec(shown, sql, values);
    }

private:
    PackageImportRun &m_run;
    ImportProgress *m_progress;
    QString m_table;
};

void writeItemsPackage(PackageImportRun &run, ImportProgress &progress, const ItemsPackage &p)
{
    TableWriter w(run, &progress);
    w.table("LUnit", p.units, false, [&](const PackageUnit &r) {
        if (w.exists(QStringLiteral("Select Count(*) From LUnit Where Item_id = ?"), {r.Item_id}))
            w.exec(QStringLiteral("Update LUnit Set Name_a='%1',Name_e='%2' where Item_id=%3")
                       .arg(r.Name_a, r.Name_e, shownNumber(r.Item_id)),
                   QStringLiteral("Update LUnit Set Name_a = ?, Name_e = ? Where Item_id = ?"),
                   {r.Name_a, r.Name_e, r.Item_id});
        else
            w.exec(QStringLiteral("Insert into LUnit (Item_id,Name_a,Name_e)values(%1,'%2','%3')")
                       .arg(shownNumber(r.Item_id), r.Name_a, r.Name_e),
                   QStringLiteral("Insert Into LUnit (Item_id, Name_a, Name_e) Values (?, ?, ?)"),
                   {r.Item_id, r.Name_a, r.Name_e});
    });
    w.table("IGroups", p.groups, false, [&](const PackageGroup &r) {
        const QString parent = shownInteger(r.Parent_id);
        if (w.exists(QStringLiteral("Select Count(*) From IGroups Where Group_id = ?"),
                     {r.Group_id}))
            w.exec(QStringLiteral("Update  IGroups set Group_name='%1',Group_name_e='%2',"
                                  "Parent_id=%3 where Group_id=%4")
                       .arg(r.Group_name, r.Group_name_e, parent, shownNumber(r.Group_id)),
                   QStringLiteral("Update IGroups Set Group_name = ?, Group_name_e = ?, "
                                  "Parent_id = ? Where Group_id = ?"),
                   {r.Group_name, r.Group_name_e, boundInteger(r.Parent_id), r.Group_id});
        else
            w.exec(QStringLiteral("Insert Into IGroups (Group_id,Group_name,Group_name_e,"
                                  "Parent_id)values(%1,'%2','%3',%4)")
                       .arg(shownNumber(r.Group_id), r.Group_name, r.Group_name_e, parent),
                   QStringLiteral("Insert Into IGroups (Group_id, Group_name, Group_name_e, "
                                  "Parent_id) Values (?, ?, ?, ?)"),
                   {r.Group_id, r.Group_name, r.Group_name_e, boundInteger(r.Parent_id)});
    });
    w.table("Items", p.items, true, [&](const PackageItem &r) {
        const QVariantList values = {
            r.Name_a,          r.Name_e,           boundInteger(r.Group_id),
            r.Unit_id,         r.Use_date ? 1 : 0, r.Is_asm ? 1 : 0,
            r.Can_buy ? 1 : 0, r.Can_sell ? 1 : 0, boundInteger(r.Country_Of_Origin_id),
            r.Item_id};
        const QString group = shownInteger(r.Group_id), unit = shownNumber(r.Unit_id),
                      country = shownInteger(r.Country_Of_Origin_id);
        if (w.exists(QStringLiteral("Select Count(*) From Items Where Item_id = ?"), {r.Item_id}))
            w.exec(QStringLiteral("Update Items set Name_a='%1',Name_e='%2',Group_id=%3,"
                                  "Unit_id=%4,Use_date=%5,Is_asm=%6,Can_buy=%7,Can_sell=%8,"
                                  "Country_Of_Origin_id=%9 where Item_id='%10'")
                       .arg(r.Name_a, r.Name_e, group, unit, flag(r.Use_date), flag(r.Is_asm),
                            flag(r.Can_buy), flag(r.Can_sell), country, r.Item_id),
                   QStringLiteral("Update Items Set Name_a = ?, Name_e = ?, Group_id = ?, "
                                  "Unit_id = ?, Use_date = ?, Is_asm = ?, Can_buy = ?, "
                                  "Can_sell = ?, Country_Of_Origin_id = ? Where Item_id = ?"),
                   values);
        else
            w.exec(QStringLiteral("insert into Items(Item_id,Name_a,Name_e,Group_id,Unit_id,"
                                  "Use_date,Is_asm,Can_buy,Can_sell,Country_Of_Origin_id) "
                                  "values('%1','%2','%3',%4,%5,%6,%7,%8,%9,%10)")
                       .arg(r.Item_id, r.Name_a, r.Name_e, group, unit, flag(r.Use_date),
                            flag(r.Is_asm), flag(r.Can_buy), flag(r.Can_sell), country),
                   QStringLiteral("Insert Into Items (Name_a, Name_e, Group_id, Unit_id, "
                                  "Use_date, Is_asm, Can_buy, Can_sell, Country_Of_Origin_id, "
                                  "Item_id) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   values);
    });
    w.table("Items_Barcode", p.barcodes, true, [&](const PackageBarcode &r) {
        // A barcode already held runs nothing.
        if (w.exists(QStringLiteral("Select Count(*) From Items_Barcode Where Item_ID = ? And "
                                    "BarCode = ?"),
                     {r.Item_id, r.BarCode}))
            return;
        w.exec(QStringLiteral("Insert into Items_Barcode (Item_id,BarCode)values('%1','%2')")
                   .arg(r.Item_id, r.BarCode),
               QStringLiteral("Insert Into Items_Barcode (Item_ID, BarCode) Values (?, ?)"),
               {r.Item_id, r.BarCode});
    });
    w.table("Items_units", p.itemUnits, true, [&](const PackageItemUnit &r) {
        const QVariantList values = {boundMoney(r.Qty), boundMoney(r.Cost), boundMoney(r.Price),
                                     r.Item_id, r.Unit_id};
        if (w.exists(QStringLiteral("Select Count(*) From Items_units Where Item_id = ? And "
                                    "Unit_id = ?"),
                     {r.Item_id, r.Unit_id}))
            w.exec(QStringLiteral("Update Items_units Set Cost=%1,Price=%2,Qty=%3  where "
                                  "(Item_id='%4' )and( Unit_id=%5)")
                       .arg(shownMoney(r.Cost), shownMoney(r.Price), shownMoney(r.Qty), r.Item_id,
                            shownNumber(r.Unit_id)),
                   QStringLiteral("Update Items_units Set Qty = ?, Cost = ?, Price = ? Where "
                                  "Item_id = ? And Unit_id = ?"),
                   values);
        else
            w.exec(QStringLiteral("Insert into Items_units (Item_id,Unit_id,Qty,Cost,Price)"
                                  "values('%1',%2,%3,%4,%5)")
                       .arg(r.Item_id, shownNumber(r.Unit_id), shownMoney(r.Qty),
                            shownMoney(r.Cost), shownMoney(r.Price)),
                   QStringLiteral("Insert Into Items_units (Qty, Cost, Price, Item_id, Unit_id) "
                                  "Values (?, ?, ?, ?, ?)"),
                   values);
    });
    w.table("Items_prices", p.prices, true, [&](const PackageItemPrice &r) {
        const QVariantList values = {boundMoney(r.Purch_Price),
                                     boundMoney(r.Sales_Price),
                                     r.Item_id,
                                     r.Unit_id,
                                     r.Batch_ID,
                                     r.Exp_Date};
        const QString unit = shownNumber(r.Unit_id), batch = shownNumber(r.Batch_ID),
                      expiry = shownNumber(r.Exp_Date);
        if (w.exists(QStringLiteral("Select Count(*) From Items_prices Where Item_id = ? And "
                                    "Unit_id = ? And Batch_ID = ? And Exp_Date = ?"),
                     {r.Item_id, r.Unit_id, r.Batch_ID, r.Exp_Date}))
            w.exec(QStringLiteral("Update Items_prices Set Purch_Price=%1,Sales_Price=%2  where "
                                  "(Item_id='%3' )and( Unit_id=%4) and (Batch_ID=%5)and"
                                  "(Exp_Date=%6)")
                       .arg(shownMoney(r.Purch_Price), shownMoney(r.Sales_Price), r.Item_id, unit,
                            batch, expiry),
                   QStringLiteral("Update Items_prices Set Purch_Price = ?, Sales_Price = ? "
                                  "Where Item_id = ? And Unit_id = ? And Batch_ID = ? And "
                                  "Exp_Date = ?"),
                   values);
        else
            w.exec(QStringLiteral("Insert into Items_prices (Item_id,Unit_id,Batch_ID,Exp_Date,"
                                  "Purch_Price,Sales_Price)values('%1',%2,%3,%4,%5,%6)")
                       .arg(r.Item_id, unit, batch, expiry, shownMoney(r.Purch_Price),
                            shownMoney(r.Sales_Price)),
                   QStringLiteral("Insert Into Items_prices (Purch_Price, Sales_Price, Item_id, "
                                  "Unit_id, Batch_ID, Exp_Date) Values (?, ?, ?, ?, ?, ?)"),
                   values);
    });
    w.table("Items_asm", p.components, true, [&](const PackageItemAsm &r) {
        const QVariantList values = {boundMoney(r.Qty), r.Item_id, r.Asm_id};
        if (w.exists(QStringLiteral("Select Count(*) From Items_asm Where Item_id = ? And "
                                    "Asm_id = ?"),
                     {r.Item_id, r.Asm_id}))
            w.exec(QStringLiteral("Update Items_asm Set Qty=%1 where (Item_id='%2' )and"
                                  "( Asm_id='%3')")
                       .arg(shownMoney(r.Qty), r.Item_id, r.Asm_id),
                   QStringLiteral("Update Items_asm Set Qty = ? Where Item_id = ? And "
                                  "Asm_id = ?"),
                   values);
        else
            w.exec(QStringLiteral("Insert into Items_asm (Item_id,Asm_id,Qty)values('%1','%2',%3)")
                       .arg(r.Item_id, r.Asm_id, shownMoney(r.Qty)),
                   QStringLiteral("Insert Into Items_asm (Qty, Item_id, Asm_id) Values (?, ?, ?)"),
                   values);
    });
    w.table("Items_alter", p.alternatives, true, [&](const PackageItemAlter &r) {
        const QVariantList values = {r.Remarks, r.Item_id, r.Alter_id};
        if (w.exists(QStringLiteral("Select Count(*) From Items_alter Where Item_id = ? And "
                                    "Alter_id = ?"),
                     {r.Item_id, r.Alter_id}))
            w.exec(QStringLiteral("Update Items_alter Set Remarks='%1' where (Item_id='%2' )and"
                                  "( Alter_id='%3')")
                       .arg(r.Remarks, r.Item_id, r.Alter_id),
                   QStringLiteral("Update Items_alter Set Remarks = ? Where Item_id = ? And "
                                  "Alter_id = ?"),
                   values);
        else
            w.exec(QStringLiteral("Insert into Items_alter (Item_id,Alter_id,Remarks)values("
                                  "'%1','%2','%3')")
                       .arg(r.Item_id, r.Alter_id, r.Remarks),
                   QStringLiteral("Insert Into Items_alter (Remarks, Item_id, Alter_id) Values "
                                  "(?, ?, ?)"),
                   values);
    });
}

} // namespace

bool ImportItemsData(TImportVoucher &imp, const PackageText &XmlStr, ImportProgress &progress)
{
    PackageImportRun run(imp, QStringLiteral("Import All Items ()("), QStringLiteral(")Error:"));
    ItemsPackage package;
    return run.run(
        XmlStr, [&](QString &error) { return ParseItemsPackage(XmlStr, package, error); },
        [&] {
            keepReceivedText(XmlStr);
            writeItemsPackage(run, progress, package);
        });
}

} // namespace norvane::exchange
