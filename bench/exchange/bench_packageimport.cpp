// The item-master import of 100,000 items (a unit, a barcode and a price each) into an empty
// database and then again as updates, against the raw work in the same run: libzip, a bare
// QXmlStreamReader and the same prepared statements (key test, then insert or update) in one
// transaction. Prints the ratios (ours / raw; the target is at most 2). PostgreSQL runs when
// NORVANE_PG_HOST is set.
#include "common/exchange/ItemsPackage.h"
#include "library/components/core/ProgramPaths.h"
#include "platform/db/Dialect.h"
#include "platform/zip/XmlPackage.h"
#include "server/foundation/schema/CreateSchema.h"
#include "server/services/exchange/packages/PackageRoutines.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QXmlStreamReader>

#include <cstdio>

using namespace norvane;
using namespace norvane::exchange;

namespace {

// NORVANE_BENCH_ITEMS sets another count for a quick run.
int itemCount()
{
    // ok stays false when the variable is unset or isn't a whole number, and zero or a negative
    // count is refused as well. So "5000" gives 5000 items, while "0" and "abc" both fall back to
    // 100000.
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("NORVANE_BENCH_ITEMS", &ok);
    return ok && n > 0 ? n : 100000;
}
// Read once before main runs, so both packages and the printed item count use the same number.
const int Items = itemCount();

// The suffix goes into the item names only. Ids, barcodes and prices are the same on every call,
// so a second package with another suffix meets the keys of the first and brings changed names to
// them.
QByteArray itemMasterPackage(const QString &suffix)
{
    ItemsPackage p;
    p.units = {{1, QStringLiteral("حبة"), QStringLiteral("Piece")}};
    p.groups = {{1, QStringLiteral("g"), QStringLiteral("G"), std::nullopt}};
    for (int i = 0; i < Items; ++i) {
        // Six digits is a minimum width: item 7 becomes I000007, and counts above a million still
        // give distinct ids, only longer ones.
        const QString id = QStringLiteral("I%1").arg(i, 6, 10, QLatin1Char('0'));
        p.items.append({id, QStringLiteral("صنف %1").arg(i) + suffix,
                        QStringLiteral("Item %1").arg(i) + suffix, 1, 1, false, false, true, true,
                        std::nullopt});
        p.barcodes.append({id, QStringLiteral("B%1").arg(i)});
        // The amounts repeat in cycles of 50 and 70, so they vary without random data and each run
        // imports the same values. Item 123 gets 23 and 53, here and in its price row below.
        p.itemUnits.append({id, 1, Currency::fromUnits(1), Currency::fromUnits(i % 50),
                            Currency::fromUnits(i % 70)});
        p.prices.append({id, 1, 0, 0, Currency::fromUnits(i % 50), Currency::fromUnits(i % 70)});
    }
    QString error;
    const QString xml = ItemsPackageXml(p, error);
    QByteArray zip;
    archive::WriteXmlPackageBytes(QStringLiteral("b.Xml"), xml.toUtf8(), zip);
    return zip;
}

// The raw side: unzip, walk the document and run the same statements, bound, in one transaction.
bool rawImport(db::Connection &conn, const QByteArray &zip)
{
    QByteArray bytes;
    if (!archive::ReadXmlPackageBytes(zip, bytes, archive::MaxPackageEntrySize))
        return false;
    QXmlStreamReader r(QString::fromUtf8(bytes));
    db::Transaction transaction(conn);
    // Rows don't name their table. It is carried over from the last element that wasn't an R, so
    // the walk depends on document order.
    QString table;
    // The count query decides between the two statements. Both take the same values list, which
    // works because the key columns come last in each: they fill the Where of the update and the
    // final columns of the insert. A new table must keep that order or the values land in the
    // wrong columns.
    const auto upsert = [&](const char *count, const QVariantList &key, const char *update,
                            const char *insert, const QVariantList &values) {
        const bool found = conn.query(QLatin1String(count), key).integer(0, 0) > 0;
        // A null update means the key is the whole row, as with barcodes: a row already there is
        // left alone, and a missing one is inserted.
        if (update || !found)
            conn.exec(QLatin1String(found ? update : insert), values);
    };
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = r.attributes();
        // An element without a TN attribute, such as a plain wrapper, leaves the table name empty,
        // and rows under an empty name match no branch below.
        if (r.name() != u"R") {
            table = a.value(QLatin1String("TN")).toString();
            continue;
        }
        // An attribute the row lacks comes back as an empty string, which toInt then turns into 0.
        const auto v = [&](const char *name) { return a.value(QLatin1String(name)).toString(); };
        // Each branch compares the table name exactly, and rows of other tables are passed over.
        // The Items branch binds 0, 0, 1, 1 and a null instead of reading them from the row, in
        // line with the fixed values itemMasterPackage gives each item.
        if (table == u"LUnit")
            upsert("Select Count(*) From LUnit Where Item_id = ?", {v("I")},
                   "Update LUnit Set Name_a = ?, Name_e = ? Where Item_id = ?",
                   "Insert Into LUnit (Name_a, Name_e, Item_id) Values (?, ?, ?)",
                   {v("a"), v("e"), v("I")});
        else if (table == u"IGroups")
            upsert("Select Count(*) From IGroups Where Group_id = ?", {v("G")},
                   "Update IGroups Set Group_name = ?, Group_name_e = ? Where Group_id = ?",
                   "Insert Into IGroups (Group_name, Group_name_e, Group_id) Values (?, ?, ?)",
                   {v("a"), v("e"), v("G")});
        else if (table == u"Items")
            upsert(
                "Select Count(*) From Items Where Item_id = ?", {v("I")},
                "Update Items Set Name_a = ?, Name_e = ?, Group_id = ?, Unit_id = ?, "
                "Use_date = ?, Is_asm = ?, Can_buy = ?, Can_sell = ?, "
                "Country_Of_Origin_id = ? Where Item_id = ?",
                "Insert Into Items (Name_a, Name_e, Group_id, Unit_id, Use_date, Is_asm, "
                "Can_buy, Can_sell, Country_Of_Origin_id, Item_id) Values (?, ?, ?, ?, ?, ?, "
                "?, ?, ?, ?)",
                {v("a"), v("e"), v("G").toInt(), v("U").toInt(), 0, 0, 1, 1, QVariant(), v("I")});
        else if (table == u"Items_Barcode")
            upsert("Select Count(*) From Items_Barcode Where Item_ID = ? And BarCode = ?",
                   {v("I"), v("B")}, nullptr,
                   "Insert Into Items_Barcode (Item_ID, BarCode) Values (?, ?)", {v("I"), v("B")});
        else if (table == u"Items_units")
            upsert("Select Count(*) From Items_units Where Item_id = ? And Unit_id = ?",
                   {v("I"), v("U").toInt()},
                   "Update Items_units Set Qty = ?, Cost = ?, Price = ? Where Item_id = ? And "
                   "Unit_id = ?",
                   "Insert Into Items_units (Qty, Cost, Price, Item_id, Unit_id) Values (?, ?, ?, "
                   "?, ?)",
                   {QVariant::fromValue(*Currency::parse(v("Q"))),
                    QVariant::fromValue(*Currency::parse(v("C"))),
                    QVariant::fromValue(*Currency::parse(v("P"))), v("I"), v("U").toInt()});
        else if (table == u"Items_prices")
            upsert("Select Count(*) From Items_prices Where Item_id = ? And Unit_id = ? And "
                   "Batch_ID = ? And Exp_Date = ?",
                   {v("I"), v("U").toInt(), v("B").toInt(), v("ED").toInt()},
                   "Update Items_prices Set Purch_Price = ?, Sales_Price = ? Where Item_id = ? "
                   "And Unit_id = ? And Batch_ID = ? And Exp_Date = ?",
                   "Insert Into Items_prices (Purch_Price, Sales_Price, Item_id, Unit_id, "
                   "Batch_ID, Exp_Date) Values (?, ?, ?, ?, ?, ?)",
                   {QVariant::fromValue(*Currency::parse(v("P"))),
                    QVariant::fromValue(*Currency::parse(v("S"))), v("I"), v("U").toInt(),
                    v("B").toInt(), v("ED").toInt()});
    }
    // The loop also ends when the reader meets malformed XML, because atEnd is true after an
    // error. This check tells that apart from a complete document, and the commit is reached only
    // for the latter.
    if (r.hasError())
        return false;
    transaction.commit();
    return true;
}

// Ours: the package unpacked and imported by the server's importer on its own connection.
bool oursImport(n47::Tk47AdoConnection &ado, const QByteArray &zip)
{
    TImportVoucher imp(ado, false);
    // Unpacking happens inside the timed work, as it does in rawImport, so both sides pay for it.
    const QString xml = imp.CompressedBlobToConvertXmlStr(zip);
    LogImportProgress progress;
    if (!ImportItemsData(imp, xml, progress)) {
        std::printf("import failed: %s\n", qPrintable(imp.ErrorMsg));
        return false;
    }
    return true;
}

// Milliseconds with fractions: 2,500,000 ns gives 2.5. Failed work gives -1, so a ratio printed
// beside a time of -1.0 means nothing.
double timed(const std::function<bool()> &work)
{
    QElapsedTimer t;
    t.start();
    return work() ? t.nsecsElapsed() / 1e6 : -1;
}

void benchEngine(db::Engine engine)
{
    const QString name = db::Dialect::engineName(engine);
    // Each side has a database of its own. With a shared one, the side that ran second would find
    // the other's rows and do updates in the pass meant for inserts.
    test::TestDatabase rawDb(engine), oursDb(engine);
    if (!rawDb.isOpen() || !oursDb.isOpen()) {
        std::printf("%s: skipped (%s)\n", qPrintable(name), qPrintable(rawDb.problem()));
        return;
    }
    schema::createSchema(rawDb.connection());
    schema::createSchema(oursDb.connection());
    n47::SetProgramHome(oursDb.home().path());
    n47::Tk47AdoConnection ado;
    ado.SetConnectParams(oursDb.params());
    ado.Open();
    // Both packages are built before any timer starts, so generating and zipping them counts for
    // neither side.
    const QByteArray first = itemMasterPackage(QString());
    const QByteArray second = itemMasterPackage(QStringLiteral(" b"));
    const char *passes[] = {"into an empty database", "again as updates"};
    const QByteArray *packages[] = {&first, &second};
    // The order of the passes matters: the first fills both databases, and the second finds every
    // key present and so takes the update path, except for barcodes, which rawImport only tests.
    for (int i = 0; i < 2; ++i) {
        const double raw = timed([&] { return rawImport(rawDb.connection(), *packages[i]); });
        const double ours = timed([&] { return oursImport(ado, *packages[i]); });
        std::printf("%s: %d items %s: raw %.1f ms, ours %.1f ms, ratio %.2f (target 2)\n",
                    qPrintable(name), Items, passes[i], raw, ours, ours / raw);
        // Shows each pass as soon as it is done, even when the output goes to a pipe or a file.
        std::fflush(stdout);
    }
}

} // namespace

// The exit code is 0 even when an engine was skipped or an import failed, so a script must read
// the printed lines.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchEngine(db::Engine::SQLite);
    benchEngine(db::Engine::PostgreSQL);
    return 0;
}
