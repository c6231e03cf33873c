// The item-master export of 100,000 items (a unit, a barcode and a price each) into a package
// file, against the raw work in the same run: the same selects on the engine, a bare
// QXmlStreamWriter writing the same attributes, and the same libzip packing. Prints the ratio
// (ours / raw; the target is at most 2). PostgreSQL runs when NORVANE_PG_HOST is set.
#include "library/components/core/ProgramPaths.h"
#include "platform/db/Dialect.h"
#include "platform/zip/XmlPackage.h"
#include "server/foundation/schema/CreateSchema.h"
#include "server/services/exchange/ExchangeRoutines.h"
#include "server/services/exchange/packages/PackageRoutines.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QXmlStreamWriter>

#include <cstdio>

using namespace norvane;
using namespace norvane::exchange;

namespace {

// NORVANE_BENCH_ITEMS sets another count for a quick run.
int itemCount()
{
    // An unset variable, a text that is no number, zero and negative counts all fall back to
    // 100000.
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("NORVANE_BENCH_ITEMS", &ok);
    return ok && n > 0 ? n : 100000;
}
// Set during static initialisation, before main runs; reading the environment needs no application
// object.
const int Items = itemCount();

// Fills the tables in one transaction, so the rows become visible to the exporter's separate
// connection at the commit. Items_asm and Items_alter get no rows here.
void seed(db::Connection &conn)
{
    db::Transaction transaction(conn);
    // Unit 1 and group 1 go in first because every item row below refers to them.
    conn.exec(QStringLiteral("Insert Into LUnit (Item_id, Name_a, Name_e) Values (1, 'u', 'U')"));
    conn.exec(QStringLiteral("Insert Into IGroups (Group_id, Group_name, Group_name_e) Values "
                             "(1, 'g', 'G')"));
    // One table at a time: a copy into PostgreSQL ends before the next begins.
    const auto fill = [&](const char *table, const QStringList &columns,
                          const std::function<QVariantList(const QString &, int)> &row) {
        // The writer lives for one call of fill and is finished before it returns. Each row gets a
        // key padded to six digits, such as I000042 for i = 42, so text order matches number order
        // up to 999,999.
        auto writer = conn.bulkWriter(QLatin1String(table), columns);
        for (int i = 0; i < Items; ++i)
            writer->addRow(row(QStringLiteral("I%1").arg(i, 6, 10, QLatin1Char('0')), i));
        writer->finish();
    };
    const auto money = [](int units) { return QVariant::fromValue(Currency::fromUnits(units)); };
    fill("Items", {"Item_id", "Name_a", "Name_e", "Group_id", "Unit_id"},
         [](const QString &id, int i) -> QVariantList {
             return {id, QStringLiteral("صنف %1").arg(i), QStringLiteral("Item %1").arg(i), 1, 1};
         });
    fill("Items_Barcode", {"Item_ID", "BarCode"}, [](const QString &id, int i) -> QVariantList {
        return {id, QStringLiteral("B%1").arg(i)};
    });
    // Cost and price repeat at different lengths, 50 and 70, so they vary from row to row: i = 120
    // gives a cost of 20 and a price of 50.
    fill("Items_units", {"Item_id", "Unit_id", "Qty", "Cost", "Price"},
         [&](const QString &id, int i) -> QVariantList {
             return {id, 1, money(1), money(i % 50), money(i % 70)};
         });
    // Uses the same formulas as the unit rows, so an item's purchase price equals its cost there.
    // Batch and expiry are 0 throughout.
    fill("Items_prices",
         {"Item_id", "Unit_id", "Batch_ID", "Exp_Date", "Purch_Price", "Sales_Price"},
         [&](const QString &id, int i) -> QVariantList {
             return {id, 1, 0, 0, money(i % 50), money(i % 70)};
         });
    transaction.commit();
}

// One table of the raw side: its select and how each column is written.
struct RawTable {
    const char *element;
    const char *tableName;
    // When set, the table element also gets an RN attribute with its row count.
    bool counted;
    const char *sql;
    // The position in this list is the column index in the select, so both must keep the same
    // order. A further form, n, writes an integer, or the word Null when the column is null.
    QList<QPair<const char *, char>> attributes; // name, form: i integer, m money, t text, f flag
};

// The raw side: the same selects, every value written by a bare writer, packed by libzip.
bool rawExport(db::Connection &conn, const QString &file)
{
    // The table order is the order of the elements in the file. A table without rows still gets
    // its element, with RN as 0 where it is counted.
    const QList<RawTable> tables = {
        {"Units",
         "LUnit",
         false,
         "Select Item_id, Name_a, Name_e From LUnit Order By Item_id",
         {{"I", 'i'}, {"a", 't'}, {"e", 't'}}},
        {"IGroups",
         "IGroups",
         true,
         "Select Group_id, Group_name, Group_name_e, Parent_id From IGroups Order By Group_id",
         {{"G", 'i'}, {"a", 't'}, {"e", 't'}, {"P", 'n'}}},
        {"Items",
         "Items",
         true,
         "Select Item_id, Name_a, Name_e, Group_id, Unit_id, Use_date, Is_asm, Can_buy, "
         "Can_sell, Country_Of_Origin_id From Items Order By Item_id",
         {{"I", 't'},
          {"a", 't'},
          {"e", 't'},
          {"G", 'n'},
          {"U", 'i'},
          {"UD", 'f'},
          {"Ia", 'f'},
          {"Cb", 'f'},
          {"Cs", 'f'},
          {"C", 'n'}}},
        {"Items_Barcode",
         "Items_Barcode",
         true,
         "Select Item_id, BarCode From Items_Barcode Order By Item_id, BarCode",
         {{"I", 't'}, {"B", 't'}}},
        {"Items_units",
         "Items_units",
         true,
         "Select Item_id, Unit_id, Qty, Cost, Price From Items_units Order By Item_id, Unit_id",
         {{"I", 't'}, {"U", 'i'}, {"Q", 'm'}, {"C", 'm'}, {"P", 'm'}}},
        {"Items_prices",
         "Items_prices",
         true,
         "Select Item_id, Unit_id, Batch_ID, Exp_Date, Purch_Price, Sales_Price From "
         "Items_prices Order By Item_id, Unit_id, Batch_ID, Exp_Date",
         {{"I", 't'}, {"U", 'i'}, {"B", 'i'}, {"ED", 'i'}, {"P", 'm'}, {"S", 'm'}}},
        {"Items_asm",
         "Items_asm",
         true,
         "Select Item_id, Asm_id, Qty From Items_asm Order By Item_id, Asm_id",
         {{"I", 't'}, {"A", 't'}, {"Q", 'm'}}},
        {"Items_alter",
         "Items_alter",
         true,
         "Select Item_id, Alter_id, Remarks From Items_alter Order By Item_id, Alter_id",
         {{"I", 't'}, {"A", 't'}, {"N", 't'}}},
    };
    // The whole document is built as one string in memory before it is packed.
    QString xml;
    QXmlStreamWriter w(&xml);
    w.writeStartElement(QStringLiteral("ItemsData"));
    for (const RawTable &t : tables) {
        // The complete result is held before writing begins, which is why the row count can go on
        // the element ahead of its rows.
        const db::Result r = conn.query(QLatin1String(t.sql));
        w.writeStartElement(QLatin1String(t.element));
        w.writeAttribute(QStringLiteral("TN"), QLatin1String(t.tableName));
        if (t.counted)
            w.writeAttribute(QStringLiteral("RN"), QString::number(r.rowCount()));
        for (qsizetype i = 0; i < r.rowCount(); ++i) {
            w.writeStartElement(QStringLiteral("R"));
            for (int c = 0; c < t.attributes.size(); ++c) {
                const QString name = QLatin1String(t.attributes[c].first);
                // Chosen per value from the form letter; any letter without its own case, such as
                // t, is written as text.
                switch (t.attributes[c].second) {
                case 'i':
                    w.writeAttribute(name, QString::number(r.integer(i, c)));
                    break;
                case 'm':
                    w.writeAttribute(name, r.money(i, c).toString());
                    break;
                case 'f':
                    // True is written as -1, so any nonzero value in the column becomes -1.
                    w.writeAttribute(name,
                                     r.integer(i, c) ? QStringLiteral("-1") : QStringLiteral("0"));
                    break;
                case 'n':
                    w.writeAttribute(name, r.isNull(i, c) ? QStringLiteral("Null")
                                                          : QString::number(r.integer(i, c)));
                    break;
                default:
                    w.writeAttribute(name, r.text(i, c));
                    break;
                }
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    // The conversion to UTF-8 and the packing are part of the raw time, as the caller times this
    // whole function.
    return archive::WriteXmlPackage(file, QStringLiteral("norvane-server.Xml"), xml.toUtf8());
}

// Ours: the server's exporter on its own connection, then its package file.
bool oursExport(n47::Tk47AdoConnection &ado, const QString &file)
{
    TExpVoucher exp(ado, false);
    qint32 time = 0, date = 0;
    const QString xml = exp.Items_Export_Rec_gen(time, date);
    // An empty string means the export failed, and then no package is written. Either failure
    // prints the exporter's own message and makes timed() return -1.
    if (xml.isEmpty() || !exp.ConvertXmlStrToCompressedFile(file, xml)) {
        std::printf("export failed: %s\n", qPrintable(exp.ErrorMsg));
        return false;
    }
    return true;
}

// The clock is read after the work returns. A failed run gives -1 in place of a time, so a
// negative figure in the printed line marks a failure.
double timed(const std::function<bool()> &work)
{
    QElapsedTimer t;
    t.start();
    return work() ? t.nsecsElapsed() / 1e6 : -1;
}

// Runs one engine from an empty database to the printed ratio. The schema has to exist before
// seed(), and seed() has to commit before the second connection exports the rows.
void benchEngine(db::Engine engine)
{
    const QString name = db::Dialect::engineName(engine);
    test::TestDatabase database(engine);
    // An engine that cannot be opened is reported and skipped, so the other one still runs.
    if (!database.isOpen()) {
        std::printf("%s: skipped (%s)\n", qPrintable(name), qPrintable(database.problem()));
        return;
    }
    schema::createSchema(database.connection());
    n47::SetProgramHome(database.home().path());
    seed(database.connection());
    // Our side works on its own connection to the same database, while the raw side uses that of
    // the test database.
    n47::Tk47AdoConnection ado;
    ado.SetConnectParams(database.params());
    ado.Open();
    const QString rawFile = database.home().path() + QStringLiteral("/raw.zip");
    const QString oursFile = database.home().path() + QStringLiteral("/ours.zip");
    // A first export sets the null costs to 0; both sides then read the same rows.
    oursExport(ado, oursFile);
    // Both timings follow the untimed export above, so neither side pays for that first update of
    // the costs.
    const double raw = timed([&] { return rawExport(database.connection(), rawFile); });
    const double ours = timed([&] { return oursExport(ado, oursFile); });
    std::printf("%s: %d items into a package file: raw %.1f ms, ours %.1f ms, ratio %.2f "
                "(target 2)\n",
                qPrintable(name), Items, raw, ours, ours / raw);
    // Flushed so that this engine's line appears before the next engine starts its long run.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Registered once, before the first export of either engine.
    registerPackageRoutines();
    benchEngine(db::Engine::SQLite);
    benchEngine(db::Engine::PostgreSQL);
    // The result is 0 even when an engine was skipped or an export failed; the printed lines tell
    // the outcome.
    return 0;
}
