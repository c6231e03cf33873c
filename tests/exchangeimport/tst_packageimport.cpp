// The server's package importers through the branch methods on both engines: each kind written
// whole or not at all, its document checked before anything is written, values bound, the
// failure logged and the progress closed.
#include "common/exchange/ChangeLogPackage.h"
#include "common/exchange/ItemsPackage.h"
#include "common/exchange/LackingPackage.h"
#include "common/exchange/StockPackage.h"
#include "common/exchange/StoresPackage.h"
#include "common/exchange/VoucherPackage.h"
#include "platform/core/Clock.h"
#include "platform/zip/XmlPackage.h"
#include "platform/zip/ZipArchive.h"
#include "server/services/exchange/BranchExchange.h"
#include "server/services/exchange/ExchangeRoutines.h"
#include "server/services/exchange/packages/PackageRoutines.h"
#include "tests/exchangepackages/PackageTestTools.h"
#include "tests/security/SecurityFixture.h"
#include "tests/support/SharedServers.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QMutex>

#include <optional>
#include <thread>
#include <vector>

#include <malloc.h>

namespace packageimport_test {

using namespace norvane;
using namespace norvane::exchange;
using rpc::Value;
using test::rowsOf;
using test::writeRawZip;
using test::written;

namespace {

// What the item-master import told its progress sink.
struct ProgressEvents {
    // Both the sink's methods and takeProgress hold this lock, so an import reporting from another
    // thread cannot append while the test body takes the list.
    QMutex mutex;
    QStringList events;
};
// One list for the whole file, because the factory makes a new sink on request and a sink's own
// members would be gone with it. Events of successive sinks therefore stand here in the order they
// came.
ProgressEvents progressEvents;

// Turns the progress callbacks into short texts that a case can compare as a list. The step
// callback is left out, so an import shows up as its open and close events, whatever number of
// steps lies between them.
class RecordingProgress : public ImportProgress
{
public:
    void CreateProgress(int, int max, const QString &captionA, const QString &captionE) override
    {
        QMutexLocker lock(&progressEvents.mutex);
        // The English caption is put first although it is the second caption parameter. Both
        // captions go through one arg call, so a percent sign in the first would not be taken for
        // a place marker of the second. A section of two rows gives "open 2", then the English
        // text, then the Arabic one.
        progressEvents.events << QStringLiteral("open %1 %2 %3").arg(max).arg(captionE, captionA);
    }
    void IncreaseProgressBar(int) override {}
    void CloseProgressBar() override
    {
        QMutexLocker lock(&progressEvents.mutex);
        progressEvents.events << QStringLiteral("close");
    }
};

// Hands over the events and empties the list under one lock, so nothing falls between reading and
// clearing. A second call straight afterwards returns an empty list.
QStringList takeProgress()
{
    QMutexLocker lock(&progressEvents.mutex);
    return std::exchange(progressEvents.events, {});
}

// The receiving side's master data, stores, stock and options before every case.
void seed(db::Connection &conn)
{
    // The default argument lets one helper run both plain statements and those with bound values.
    // The Arabic names are bound, the ASCII ones stand in the SQL text.
    const auto exec = [&](const char *sql, const QVariantList &values = {}) {
        conn.exec(QString::fromUtf8(sql), values);
    };
    exec("Insert Into LUnit (Item_id, Name_a, Name_e) Values (1, ?, 'Piece')",
         {QStringLiteral("حبة")});
    exec("Insert Into LUnit (Item_id, Name_a, Name_e) Values (2, ?, 'Carton')",
         {QStringLiteral("كرتون")});
    exec("Insert Into IGroups (Group_id, Group_name, Group_name_e) Values (1, 'g1', 'G1')");
    exec("Insert Into IGroups (Group_id, Group_name, Group_name_e) Values (2, 'g2', 'G2')");
    // The items share group 1 and unit 1; code, both names and the kit flag are bound. KIT-1 alone
    // gets Is_asm 1 and has its two components inserted below.
    const char *item = "Insert Into Items (Item_id, Name_a, Name_e, Group_id, Unit_id, Is_asm) "
                       "Values (?, ?, ?, 1, 1, ?)";
    exec(item, {QStringLiteral("AB-12X"), QStringLiteral("قطعة"), QStringLiteral("Widget"), 0});
    exec(item, {QStringLiteral("KIT-1"), QStringLiteral("طقم"), QStringLiteral("Kit"), 1});
    exec(item, {QStringLiteral("CD-9"), QStringLiteral("قرص"), QStringLiteral("Disc"), 0});
    exec(item, {QStringLiteral("XY-9"), QStringLiteral("علبة"), QStringLiteral("Tin"), 0});
    // A piece (quantity 1) and a carton of 12 for AB-12X. itemMaster expects both rows to outlive
    // an import that brings no item units, and the duplicate insert of itemLog collides with the
    // row of unit 1.
    exec("Insert Into Items_units (Item_id, Unit_id, Qty, Cost, Price) Values "
         "('AB-12X', 1, 1, 4.5, 6)");
    exec("Insert Into Items_units (Item_id, Unit_id, Qty, Cost, Price) Values "
         "('AB-12X', 2, 12, 50, 70)");
    // itemMasterPackage sends this same barcode again, which is how the import is shown to pass
    // over one that is already there.
    exec("Insert Into Items_Barcode (Item_ID, BarCode) Values ('AB-12X', '12345670')");
    exec("Insert Into Items_asm (Item_id, Asm_id, Qty) Values ('KIT-1', 'AB-12X', 1)");
    exec("Insert Into Items_asm (Item_id, Asm_id, Qty) Values ('KIT-1', 'CD-9', 1)");
    // The phone matters to the stores case: its package sends another number, and this one must
    // still be there afterwards.
    exec("Insert Into Stores (Store_id, Store_name, Store_nameE, Phone) Values "
         "(1, ?, 'Store 1', '0112345678')",
         {QStringLiteral("الرئيسي")});
    exec("Insert Into Stores (Store_id, Store_name, Store_nameE) Values (3, 'S3', 'Store 3')");
    // The baseline of the stock cases. A refused upload must leave quantity in 7 and quantity out
    // 2; the columns not named here read back as 0 in stockSnapshot.
    exec("Insert Into Items_stock (Store_id, Item_id, Qty_in, Qty_out) Values (3, 'XY-9', 7, 2)");
    // The position up to which the item log counts as imported. itemLog sends positions from 8 on
    // and expects 7 to remain after a failure.
    exec("Insert Into Options (User_id, Option_name, Option_data) Values (-1, "
         "'items_log_p_id', '7')");
    // An existing transfer numbered 5, so that the next ones from store 3 must become 6 and 7. The
    // cases that count transfers include this row in their totals.
    exec("Insert Into Trans_a (Store_id, Trans_type, Trans_ID, Trans_date) Values "
         "(3, 12, 5, 20240110)");
}

// Given to the SecurityServer base as its registration hook. The branch methods go into the
// registry passed in, while the package routines are registered by a call of their own.
void registerExchange(rpc::Registry &registry)
{
    registerBranchExchange(registry);
    registerPackageRoutines();
}

// The tables the cases write, children first.
const QStringList ChangedTables = {
    QStringLiteral("Trans_b"),         QStringLiteral("Trans_a"),
    QStringLiteral("Items_alter"),     QStringLiteral("Items_asm"),
    QStringLiteral("Items_prices"),    QStringLiteral("Items_units"),
    QStringLiteral("Items_Barcode"),   QStringLiteral("Items_stock"),
    QStringLiteral("Items"),           QStringLiteral("IGroups"),
    QStringLiteral("LUnit"),           QStringLiteral("Stores"),
    QStringLiteral("Options"),         QStringLiteral("Rec_Lack_item_B"),
    QStringLiteral("Rec_Lack_item_A"), QStringLiteral("Operation_Log")};

// A full copy of the listed tables with all their columns, keyed by table name. Comparing one
// taken before a call with one taken after shows a change in any of them; a table that an importer
// starts to write has to be added to ChangedTables to be covered.
QMap<QString, QStringList> everyTable(db::Connection &conn)
{
    QMap<QString, QStringList> all;
    for (const QString &t : ChangedTables)
        all[t] = rowsOf(conn, t, QStringLiteral("*"));
    return all;
}

// Today's daily log of the server's home.
QString dailyLog(const QString &home)
{
    QString all;
    // The date in the pattern is the one initTestCase fixes the clock to, so the two must be
    // changed together. With no matching file the result is an empty string.
    for (const QFileInfo &f :
         QDir(home).entryInfoList({QStringLiteral("*20240115.log")}, QDir::Files)) {
        QFile file(f.filePath());
        if (file.open(QIODevice::ReadOnly))
            all += QString::fromUtf8(file.readAll());
    }
    return all;
}

// Zips the text as UTF-8 under one entry name, in memory. A failed write prints a warning and
// still returns the buffer, leaving it to the caller's own checks to notice.
QByteArray packageOf(const QString &xml, const QString &entry = QStringLiteral("b.Xml"))
{
    QByteArray bytes;
    if (!archive::WriteXmlPackageBytes(entry, xml.toUtf8(), bytes))
        qWarning("the package was not written");
    return bytes;
}

// The item master of the cases: renamed and new units, a top group, an item renamed with
// apostrophes, a new item without group and country, one new barcode, no item units, a batch
// price and the kit's components changed.
ItemsPackage itemMasterPackage()
{
    ItemsPackage p;
    // Unit 2 is seeded as Carton and is renamed here, unit 3 is new. Unit 1 is not mentioned, so
    // itemMaster can also see that a unit absent from the package keeps its names.
    p.units = {{2, QStringLiteral("علبة"), QStringLiteral("Box")},
               {3, QStringLiteral("دزينة"), QStringLiteral("Dozen")}};
    // The missing parent must arrive as NULL and not as 0: itemMaster reads the row back as
    // "3|NULL".
    p.groups = {{3, QStringLiteral("g3"), QStringLiteral("G3"), std::nullopt}};
    PackageItem ab{QStringLiteral("AB-12X"),
                   QStringLiteral("قطعة"),
                   QStringLiteral("Baker's 'best' mix"),
                   1,
                   1,
                   false,
                   false,
                   true,
                   true,
                   std::nullopt};
    // The Arabic name is SQL text with a closing quote. Pasted into a statement it would end the
    // value and delete the items; as a bound value it is stored as it stands, which itemMaster
    // checks. The first flag differs from that of AB-12X, and accordingly Use_date is expected as
    // 1 here and 0 there.
    PackageItem cd{QStringLiteral("CD-1"),
                   QStringLiteral("x'); Delete From Items; --"),
                   QStringLiteral("CD one"),
                   std::nullopt,
                   1,
                   true,
                   false,
                   true,
                   true,
                   std::nullopt};
    p.items = {ab, cd};
    p.barcodes = {{QStringLiteral("AB-12X"), QStringLiteral("12345670")},
                  {QStringLiteral("CD-1"), QStringLiteral("22222228")}};
    // Item CD-1, unit 1, batch 7, expiry 20250331, purchase price 3, sales price 5.
    // itemMasterRefused looks for these same values in the logged statement, so a change here has
    // to be made there too.
    p.prices = {
        {QStringLiteral("CD-1"), 1, 7, 20250331, Currency::fromUnits(3), Currency::fromUnits(5)}};
    // The line break in the remark is deliberate: the database must keep it and the one-line log
    // entry must not.
    p.alternatives = {{QStringLiteral("AB-12X"), QStringLiteral("CD-9"), QStringLiteral("a\nb")}};
    // Both components are seeded with quantity 1, so the 2 and 3 show that existing rows are
    // changed and not added a second time.
    p.components = {{QStringLiteral("KIT-1"), QStringLiteral("AB-12X"), Currency::fromUnits(2)},
                    {QStringLiteral("KIT-1"), QStringLiteral("CD-9"), Currency::fromUnits(3)}};
    return p;
}

VoucherPackage transfers()
{
    // Two cartons of 12 at cost 50 and price 70. transfersUpload expects these figures back
    // unaltered as "AB-12X|2|2|12|50|70".
    VoucherPackageLine a{1,
                         QStringLiteral("AB-12X"),
                         0,
                         0,
                         Currency::fromUnits(2),
                         2,
                         Currency::fromUnits(12),
                         Currency::fromUnits(50),
                         Currency::fromUnits(70)};
    // The default Currency values stand for zero: the line is read back with "0|0" as cost and
    // price.
    VoucherPackageLine b{1, QStringLiteral("XY-9"), 0,          0,         Currency::fromUnits(1),
                         1, Currency::fromUnits(1), Currency(), Currency()};
    VoucherPackage p;
    // The numbers 40 and 41 belong to the sender. The receiving side gives its own, so the same
    // package can be uploaded several times and yields new vouchers each time, which the
    // concurrent cases rely on.
    p.vouchers = {{3, 1, 0, 20240114, QString(), 40, {a}},
                  {3, 1, 0, 20240114, QString(), 41, {b}}};
    return p;
}

// A stock snapshot whose one row's item code takes `bytes` bytes, zipped: the text is written to a
// file in pieces and zipped from there, so that it is never whole in this process's memory.
QByteArray hugeAttributePackage(const QString &folder, qint64 bytes)
{
    const QString xmlFile = folder + QStringLiteral("/huge.Xml");
    const QString zipFile = folder + QStringLiteral("/huge.zip");
    {
        // The inner scope closes the file, and so flushes it, before the zip writer opens it by
        // its path.
        QFile xml(xmlFile);
        if (!xml.open(QIODevice::WriteOnly))
            return QByteArray();
        // Leaves the item code attribute open. The loop fills it and the write after the loop
        // closes it, so the result is well-formed XML with a single very long value.
        xml.write("<Items_stock Store_Id=\"3\"><R Store_Id=\"3\" I=\"");
        // One repeated letter compresses extremely well, which is how 50 MB of text become a
        // package of less than 100 KB.
        const QByteArray block(1 << 20, 'A');
        // A full block is written until less than one is left, then just the rest. For 50 MB that
        // is 50 writes of 1 MB, with never more than one block held by this loop.
        for (qint64 left = bytes; left > 0; left -= block.size())
            xml.write(block.constData(), std::min<qint64>(left, block.size()));
        xml.write("\" B=\"0\" E=\"0\" QI=\"1\" QO=\"0\" QB=\"0\"/></Items_stock>");
    }
    // The archive has to be committed before it is read back below. Each failure on the way
    // returns an empty array, which the caller tests for first.
    archive::ZipWriter writer(zipFile);
    if (!writer.addFile(QStringLiteral("b.Xml"), xmlFile, true) || !writer.commit())
        return QByteArray();
    QFile::remove(xmlFile);
    QFile zip(zipFile);
    return zip.open(QIODevice::ReadOnly) ? zip.readAll() : QByteArray();
}

// A figure of this process's memory from /proc/self/status, in kB ("VmRSS", "VmHWM").
qint64 memoryKb(const char *field)
{
    // Finds the line by its prefix, skips the name and one more character, and reads the number
    // before the unit. A line "VmRSS:", a tab and "123456 kB" gives 123456, whether the field is
    // passed with its colon or without. An unreadable file or an unknown field gives -1.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field)) + 1)
                .trimmed()
                .split(' ')
                .first()
                .toLongLong();
    }
    return -1;
}

// Starts the peak of this process's memory afresh at what it holds now.
bool resetPeakMemory()
{
    // Linux lowers the recorded peak to the present use when 5 is written to this file. Without
    // that, VmHWM would still show a higher peak left by an earlier case and the growth measured
    // would be wrong.
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// Installs the recording progress sink for one case.
struct ProgressGuard {
    ProgressGuard()
    {
        // The factory makes a fresh sink on each request; they all write to the one shared list.
        setImportProgressFactory([] { return std::make_unique<RecordingProgress>(); });
        // Throws away events left from an earlier case, so that the next takeProgress shows this
        // case alone.
        takeProgress();
    }
    // Runs also when a failed check returns from the case early, so the recording sink does not
    // stay installed for the cases that follow.
    ~ProgressGuard() { setImportProgressFactory({}); }
};

} // namespace

// The security server with the branch exchange, the package importers and the seed above.
struct ImportServer : test::SecurityServer {
    // The base is fully built before the body runs, so the database and its tables exist by the
    // time the seed is inserted.
    explicit ImportServer(test::TestDatabase &database)
        : SecurityServer(database, {}, registerExchange)
    {
        seed(db.connection());
    }
};

// Each data row of the engines runs every case that asks for a shared server. Such a case takes
// its server through NV_SHARED_SERVER, calls the branch methods as a client would, and then reads
// the tables directly through the server's own connection, so the answer and the stored result are
// checked separately.
class tst_packageimport : public QObject
{
    Q_OBJECT
    test::SharedServers<ImportServer> m_servers{test::securityDatabase(), ChangedTables};
    // Optional so that the clock is fixed when initTestCase runs and not when the object is built.
    // It stays fixed from then on, which keeps the log file name and the dates predictable.
    std::optional<clock::FixedClock> m_today;

    // Logs in afresh, uploads for store 3 and returns the whole answer; the method's boolean is
    // its last value. The session ends with this function, so a case that wants to ask
    // ErrorMessage afterwards has to keep a client of its own.
    QList<Value> upload(ImportServer &server, const char *method, const QByteArray &package,
                        const QString &transport = QStringLiteral("tcp"))
    {
        auto client = server.loggedIn(QStringLiteral("admin"), test::AdminPassword, transport);
        return client->call(
            "TMethodAdmin", method,
            {QStringLiteral("branch"), qint16(3), Value(), 2, Value::stream(package)});
    }

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    // 15 January 2024, the date that dailyLog looks for in the file names.
    void initTestCase() { m_today.emplace(QDateTime(QDate(2024, 1, 15), QTime(10, 0))); }
    // Ends the servers while m_today still holds the clock. Left to the destructor they would go
    // after it, since members are destroyed in reverse order of declaration.
    void cleanupTestCase() { m_servers.clear(); }

    // Sends one package that touches the master tables in different ways, then checks them one by
    // one, followed by the progress events, the kept copy of the document and the log.
    void itemMaster()
    {
        NV_SHARED_SERVER(server, m_servers);
        ProgressGuard progress;
        db::Connection &conn = server.db.connection();
        auto client = server.asAdmin();
        const QString xml = written(ItemsPackageXml, itemMasterPackage());
        // This method takes the XML itself as text, unlike the uploads, which take a zipped
        // stream.
        const QList<Value> r = client->call("TMethodAdmin", "Items_Data_Import_All", {xml});
        QVERIFY2(r.last().toBool(),
                 qPrintable(client->call("TMethodAdmin", "ErrorMessage").last().toString()));
        QCOMPARE(rowsOf(conn, QStringLiteral("LUnit"), QStringLiteral("Item_id, Name_a, Name_e")),
                 (QStringList{"1|حبة|Piece", "2|علبة|Box", "3|دزينة|Dozen"}));
        // The last row is the group the package added; the seeded groups 1 and 2 come before it.
        QCOMPARE(
            rowsOf(conn, QStringLiteral("IGroups"), QStringLiteral("Group_id, Parent_id")).last(),
            QStringLiteral("3|NULL"));
        // CD-9, KIT-1 and XY-9 are not in the package and must be unchanged: the import adds and
        // updates, and does not delete what the document leaves out. That CD-1 shows its SQL text
        // as a name, with the other rows still present, proves the text was not executed.
        QCOMPARE(rowsOf(conn, QStringLiteral("Items"),
                        QStringLiteral("Item_id, Name_a, Name_e, Group_id, Country_Of_Origin_id, "
                                       "Use_date")),
                 (QStringList{"AB-12X|قطعة|Baker's 'best' mix|1|NULL|0",
                              "CD-1|x'); Delete From Items; --|CD one|NULL|NULL|1",
                              "CD-9|قرص|Disc|1|NULL|0", "KIT-1|طقم|Kit|1|NULL|0",
                              "XY-9|علبة|Tin|1|NULL|0"}));
        QCOMPARE(rowsOf(conn, QStringLiteral("Items_Barcode"), QStringLiteral("Item_ID, BarCode")),
                 (QStringList{"AB-12X|12345670", "CD-1|22222228"}));
        // An empty section must not be taken as an order to clear the table, so the seeded units
        // are still there with their prices.
        QCOMPARE(rowsOf(conn, QStringLiteral("Items_units"),
                        QStringLiteral("Item_id, Unit_id, Qty, Cost, Price")),
                 (QStringList{"AB-12X|1|1|4.5|6", "AB-12X|2|12|50|70"}));
        QCOMPARE(rowsOf(conn, QStringLiteral("Items_prices"),
                        QStringLiteral("Item_id, Unit_id, Batch_ID, Exp_Date, Purch_Price, "
                                       "Sales_Price")),
                 QStringList{"CD-1|1|7|20250331|3|5"});
        QCOMPARE(rowsOf(conn, QStringLiteral("Items_asm"), QStringLiteral("Item_id, Asm_id, Qty")),
                 (QStringList{"KIT-1|AB-12X|2", "KIT-1|CD-9|3"}));
        // A section per table with rows: items, barcodes, prices, components and alternatives;
        // none for the item units ("RN" "0").
        const QString open = QStringLiteral("open 2 Please Wait ...... من فضلك الانتظار.........");
        const QString one = QStringLiteral("open 1 Please Wait ...... من فضلك الانتظار.........");
        // Each section opens with its number of rows and is closed before the next one opens:
        // items 2, barcodes 2, prices 1, components 2, alternatives 1. The units and groups open
        // no section.
        QCOMPARE(takeProgress(), (QStringList{open, "close", open, "close", one, "close", open,
                                              "close", one, "close"}));
        // The server keeps the document it received in its home folder; it must match what was
        // sent, Arabic text included.
        QFile kept(server.db.home().path() + QStringLiteral("/norvane-server.XML"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(kept.readAll()), xml);
        const QString log = dailyLog(server.db.home().path());
        QVERIFY(log.contains(QStringLiteral("Items_Barcode:Insert into Items_Barcode "
                                            "(Item_id,BarCode)values('CD-1','22222228')")));
        // The barcode that already existed must not appear as an insert. The table check alone
        // shows that it is there once, not that no statement was tried.
        QVERIFY(!log.contains(QStringLiteral("'12345670'")));
        // A line break in a value stays in the database, not in the log.
        QCOMPARE(rowsOf(conn, QStringLiteral("Items_alter"), QStringLiteral("Remarks")),
                 QStringList{"a\nb"});
        // The same value as in the table check above, with its line break turned into a space, so
        // that the statement stays on one line of the log.
        QVERIFY(log.contains(QStringLiteral("Items_alter:Insert into Items_alter (Item_id,"
                                            "Alter_id,Remarks)values('AB-12X','CD-9','a b')")));
    }

    void itemMasterRefused_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<bool>("trigger");
        QTest::addColumn<QString>("logged");
        // The sections run items, barcodes, prices, so by the time the trigger refuses the price
        // the items and barcodes have already been written. This row therefore tests the rollback
        // and not just the checks made beforehand. The log must name the table and show the
        // statement with its values.
        QTest::newRow("refused price insert")
            << written(ItemsPackageXml, itemMasterPackage()) << true
            << "Import All Items (Items_prices)(Insert into Items_prices (Item_id,Unit_id,"
               "Batch_ID,Exp_Date,Purch_Price,Sales_Price)values('CD-1',1,7,20250331,3,5))Error:";
        // Every U="1" in the text is replaced. The document is refused before a table is reached,
        // which is why the table and the statement are empty in the expected "()()", and the
        // message quotes the offending row instead.
        QString bad = written(ItemsPackageXml, itemMasterPackage());
        bad.replace(QStringLiteral("U=\"1\""), QStringLiteral("U=\"1;DELETE\""));
        QTest::newRow("unit not a number")
            << bad << false << "Import All Items ()()Error:<R U=\"1;DELETE\"";
        // A document type is refused even though the entity it declares is never used.
        QTest::newRow("doctype") << "<!DOCTYPE ItemsData [<!ENTITY e \"x\">]><ItemsData/>" << false
                                 << "document type";
    }
    void itemMasterRefused()
    {
        QFETCH(QString, xml);
        QFETCH(bool, trigger);
        QFETCH(QString, logged);
        NV_SHARED_SERVER(server, m_servers);
        ProgressGuard progress;
        db::Connection &conn = server.db.connection();
        const bool sqlite = test::currentEngine() == db::Engine::SQLite;
        if (trigger && sqlite)
            conn.exec(QStringLiteral("Create Trigger refuse_prices Before Insert On Items_prices "
                                     "Begin Select Raise(Abort, 'prices refused'); End"));
        // PostgreSQL triggers call a function, so that one has to be created first; SQLite takes
        // the body in the trigger itself.
        if (trigger && !sqlite) {
            conn.exec(QStringLiteral("Create Function refuse_prices() Returns trigger As $$ "
                                     "Begin Raise Exception 'prices refused'; End $$ "
                                     "Language plpgsql"));
            conn.exec(QStringLiteral("Create Trigger refuse_prices Before Insert On Items_prices "
                                     "For Each Row Execute Function refuse_prices()"));
        }
        // The server is shared between cases, and a failed check returns from the function at
        // once, so the removal is tied to the scope. On PostgreSQL the function goes last because
        // the trigger depends on it.
        const auto dropTrigger = qScopeGuard([&] {
            if (!trigger)
                return;
            conn.exec(sqlite ? QStringLiteral("Drop Trigger refuse_prices")
                             : QStringLiteral("Drop Trigger refuse_prices On Items_prices"));
            if (!sqlite)
                conn.exec(QStringLiteral("Drop Function refuse_prices()"));
        });
        const auto before = everyTable(conn);
        auto client = server.asAdmin();
        QCOMPARE(client->call("TMethodAdmin", "Items_Data_Import_All", {xml}).last().toBool(),
                 false);
        QCOMPARE(everyTable(conn), before);
        const QStringList events = takeProgress();
        // As many closes as opens: half of all events must be closes. For a document refused
        // before its first section both sides are 0, so the check holds there too.
        QCOMPARE(events.count(QStringLiteral("close")), events.size() / 2);
        // The trigger row is the one that gets as far as opening a section, so there must be
        // events, and the failure must not leave the bar open.
        if (trigger) {
            QVERIFY(!events.isEmpty());
            QCOMPARE(events.last(), QStringLiteral("close"));
        }
        const QString log = dailyLog(server.db.home().path());
        QVERIFY2(log.contains(logged), qPrintable(log.right(600)));
        QVERIFY(log.contains(QStringLiteral(")Error:")));
    }

    // Transfers 40 and 41 from store 3 to store 1 over HTTP: new pending transfers numbered
    // after the largest, the lines as sent, no stock change, a success in the operation log.
    void transfersUpload()
    {
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &conn = server.db.connection();
        // Taken before the upload: a transfer stays pending on arrival, so receiving it must not
        // move any quantity.
        const auto stock = rowsOf(conn, QStringLiteral("Items_stock"), QStringLiteral("*"));
        const QList<Value> r =
            upload(server, "Upload_TransferVouchers",
                   packageOf(written(VoucherPackageXml, transfers())), QStringLiteral("http"));
        QCOMPARE(r.last().toBool(), true);
        const QStringList headers =
            rowsOf(conn, QStringLiteral("Trans_a"),
                   QStringLiteral("Trans_ID, Trans_type, Store_id, TStore_Id, Trans_date, "
                                  "User_Id, Posted"));
        // The largest number seeded is 5, so the sent 40 becomes 6 and 41 becomes 7. The first row
        // is the seeded transfer and is skipped. The closing 0 is Posted.
        QCOMPARE(headers.mid(1), (QStringList{"6|12|3|1|20240114|1|0", "7|12|3|1|20240114|1|0"}));
        // The lines must carry the new number of their own voucher, not the one sent, and take
        // over the date of its header.
        QCOMPARE(rowsOf(conn, QStringLiteral("Trans_b"),
                        QStringLiteral("Trans_id, Trans_type, Store_id, Row_id, Item_id, Qty, "
                                       "Unit_id, Unit_qty, Cost, Price, Trans_date")),
                 (QStringList{"6|12|3|1|AB-12X|2|2|12|50|70|20240114",
                              "7|12|3|1|XY-9|1|1|1|0|0|20240114"}));
        QCOMPARE(rowsOf(conn, QStringLiteral("Items_stock"), QStringLiteral("*")), stock);
        // Store 3, operation 2, status 1. In these cases 2 stands for the transfer upload, 7 for
        // the stock snapshot and 8 for the stock change log, with status 1 for success and 0 for
        // failure.
        QCOMPARE(rowsOf(conn, QStringLiteral("Operation_Log"),
                        QStringLiteral("Store_Id, Operation_Id, Operation_Status")),
                 QStringList{"3|2|1"});
    }

    // Two sessions importing at once: four vouchers with four numbers.
    void transfersAtOnce()
    {
        NV_SHARED_SERVER(server, m_servers);
        const QByteArray package = packageOf(written(VoucherPackageXml, transfers()));
        bool first = false, second = false;
        // Both sessions are opened before the thread starts, so the two calls can overlap and are
        // not held apart by a login.
        auto a = server.asAdmin();
        auto b = server.asAdmin();
        std::thread one([&] {
            first =
                a->call("TMethodAdmin", "Upload_TransferVouchers",
                        {QStringLiteral("branch"), qint16(3), Value(), 2, Value::stream(package)})
                    .last()
                    .toBool();
        });
        second = b->call("TMethodAdmin", "Upload_TransferVouchers",
                         {QStringLiteral("branch"), qint16(3), Value(), 2, Value::stream(package)})
                     .last()
                     .toBool();
        // Joined before the first check: a failing QVERIFY returns, and destroying a thread that
        // is still joinable would end the process. The join also makes the value of first readable
        // here.
        one.join();
        QVERIFY(first);
        QVERIFY(second);
        const QStringList numbers =
            rowsOf(server.db.connection(), QStringLiteral("Trans_a"), QStringLiteral("Trans_ID"));
        // The seeded transfer and two from each upload make 5. The set below has the same size
        // only if no number was given twice.
        QCOMPARE(numbers.size(), 5);
        QCOMPARE(QSet<QString>(numbers.begin(), numbers.end()).size(), 5);
    }

    // Eight uploads at once of a package of about 50 KB holding a 50 MB attribute: each is refused
    // as its entry is read, none waits out another's write lock, nothing is written but the log
    // rows, and the server's memory grows by less than 300 MB in all.
    void hugeAttributeUploadsAtOnce()
    {
        NV_SHARED_SERVER(server, m_servers);
        const QByteArray package =
            hugeAttributePackage(server.db.home().path(), qint64(50) * 1024 * 1024);
        QVERIFY(!package.isEmpty());
        // Shows that the package is small as sent, so a limit on the size of the upload would not
        // be what stops it.
        QVERIFY(package.size() < 100 * 1024);
        db::Connection &conn = server.db.connection();
        auto before = everyTable(conn);
        // Each refused upload still adds its row to the operation log, so that table is left out
        // of the comparison and checked by itself at the end.
        before.remove(QStringLiteral("Operation_Log"));
        constexpr int uploads = 8;
        // The logins are done before memory is measured, so their cost is not counted, and the
        // threads have nothing to do but upload.
        std::vector<std::unique_ptr<rpc::Client>> clients;
        for (int i = 0; i < uploads; ++i)
            clients.push_back(server.asAdmin());
        // An empty optional marks a call that threw, as opposed to one that answered false. The
        // elements are separate objects, unlike the packed bits of a vector of bool, and both
        // lists have their full size before the threads start, so each thread writes to its own
        // slot alone.
        std::vector<std::optional<bool>> results(uploads);
        QStringList errors(uploads);
        // Gives freed heap back to the system first. Otherwise memory left from earlier cases
        // would count in the starting figure and could be used again without showing as growth.
        malloc_trim(0);
        // Read just before the peak is reset, so that both figures start from about the same
        // amount.
        const qint64 held = memoryKb("VmRSS:");
        QVERIFY(resetPeakMemory());
        std::vector<std::thread> threads;
        for (int i = 0; i < uploads; ++i) {
            // The index is captured by value because the loop goes on changing it while the
            // threads run.
            threads.emplace_back([&, i] {
                rpc::Client &client = *clients.at(size_t(i));
                // An exception leaving a thread function would end the process, so it is kept as
                // text and reported by the checks after the join.
                try {
                    results[size_t(i)] = client
                                             .call("TMethodAdmin", "UploadAllItemStock",
                                                   {QStringLiteral("branch"), qint16(3), Value(),
                                                    2, Value::stream(package)})
                                             .last()
                                             .toBool();
                    // Asked on the same client, since the message belongs to the session whose
                    // upload failed.
                    errors[i] = client.call("TMethodAdmin", "ErrorMessage").last().toString();
                } catch (const rpc::Error &e) {
                    errors[i] = e.message();
                }
            });
        }
        for (std::thread &t : threads)
            t.join();
        const qint64 grown = memoryKb("VmHWM:") - held;
        qInfo("eight uploads at once: the peak memory grew by %lld kB", grown);
        // The figures are in kB, so the bound is 307200. Eight values of 50 MB held whole would
        // come to 400 MB and go over it, so passing means that they were not all in memory
        // together.
        QVERIFY2(grown < 300 * 1024, qPrintable(QStringLiteral("grew by %1 kB").arg(grown)));
        for (int i = 0; i < uploads; ++i) {
            QCOMPARE(results.at(size_t(i)), std::optional<bool>(false));
            QVERIFY2(errors.at(i).startsWith(QStringLiteral(
                         "An attribute value longer than 65536 bytes is not accepted.")),
                     qPrintable(errors.at(i)));
        }
        auto after = everyTable(conn);
        after.remove(QStringLiteral("Operation_Log"));
        QCOMPARE(after, before);
        // Eight equal rows: every upload is recorded as failed, including those that ran at the
        // same moment.
        QCOMPARE(rowsOf(conn, QStringLiteral("Operation_Log"),
                        QStringLiteral("Store_Id, Operation_Id, Operation_Status")),
                 QStringList(uploads, QStringLiteral("3|7|0")));
    }

    // Eight sessions uploading vouchers at once: each upload succeeds, with numbers of its own.
    void transferUploadsAtOnce()
    {
        NV_SHARED_SERVER(server, m_servers);
        const QByteArray package = packageOf(written(VoucherPackageXml, transfers()));
        constexpr int uploads = 8;
        std::vector<std::unique_ptr<rpc::Client>> clients;
        for (int i = 0; i < uploads; ++i)
            clients.push_back(server.asAdmin());
        // A slot stays empty when its upload answers true, so success is a list of eight empty
        // strings. The operation log check at the end counts the successes independently.
        QStringList errors(uploads);
        std::vector<std::thread> threads;
        for (int i = 0; i < uploads; ++i) {
            threads.emplace_back([&, i] {
                rpc::Client &client = *clients.at(size_t(i));
                try {
                    if (!client
                             .call("TMethodAdmin", "Upload_TransferVouchers",
                                   {QStringLiteral("branch"), qint16(3), Value(), 2,
                                    Value::stream(package)})
                             .last()
                             .toBool())
                        errors[i] = client.call("TMethodAdmin", "ErrorMessage").last().toString();
                } catch (const rpc::Error &e) {
                    errors[i] = e.message();
                }
            });
        }
        for (std::thread &t : threads)
            t.join();
        QCOMPARE(errors, QStringList(uploads));
        const QStringList numbers =
            rowsOf(server.db.connection(), QStringLiteral("Trans_a"), QStringLiteral("Trans_ID"));
        // One seeded transfer and two from each of the eight uploads: 17, all different.
        QCOMPARE(numbers.size(), 1 + 2 * uploads);
        QCOMPARE(QSet<QString>(numbers.begin(), numbers.end()).size(), 1 + 2 * uploads);
        QCOMPARE(rowsOf(server.db.connection(), QStringLiteral("Operation_Log"),
                        QStringLiteral("Store_Id, Operation_Id, Operation_Status")),
                 QStringList(uploads, QStringLiteral("3|2|1")));
    }

    void stores_data()
    {
        QTest::addColumn<QString>("transport");
        QTest::newRow("tcp") << "tcp";
        QTest::newRow("http") << "http";
    }
    void stores()
    {
        QFETCH(QString, transport);
        NV_SHARED_SERVER(server, m_servers);
        StoresPackage p;
        // Store 1 exists and is updated, store 4 is new, and store 3 is left out on purpose. The
        // ampersand in the address has to survive the escaping in the XML.
        p.stores = {{1, QStringLiteral("Main store"), QStringLiteral("Main"),
                     QStringLiteral("1 Main St & Co"), QStringLiteral("999"), QString(), true,
                     false},
                    {4, QStringLiteral("S4"), QStringLiteral("Store 4"), QString(), QString(),
                     QString(), false, true}};
        auto client = server.loggedIn(QStringLiteral("admin"), test::AdminPassword, transport);
        QVERIFY(client->call("TMethodAdmin", "Stores_Data_Update", {written(StoresPackageXml, p)})
                    .last()
                    .toBool());
        // The phone sent for store 1 is 999, yet the old number must remain: the update does not
        // take over phones, and the new store 4 gets NULL. Its empty address is stored as an empty
        // text, while the untouched store 3 still has NULL.
        QCOMPARE(rowsOf(server.db.connection(), QStringLiteral("Stores"),
                        QStringLiteral("Store_id, Store_name, Address, Phone, Is_Main_store, "
                                       "Is_Expiry_store")),
                 (QStringList{"1|Main store|1 Main St & Co|0112345678|1|0", "3|S3|NULL|NULL|0|0",
                              "4|S4||NULL|0|1"}));
    }

    void stockSnapshot_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QStringList>("stock");
        // The places are store, item, batch, expiry, quantity in and quantity out, filled in this
        // order by the chained arg calls.
        const QString row =
            QStringLiteral("<R Store_Id=\"%1\" I=\"%2\" B=\"%3\" E=\"%4\" QI=\"%5\" "
                           "QO=\"%6\" QB=\"0\"/>");
        const QString first =
            row.arg(3).arg(QStringLiteral("AB-12X")).arg(0).arg(0).arg(10).arg(4);
        const QString second =
            row.arg(3).arg(QStringLiteral("CD-1")).arg(7).arg(20250331).arg(5).arg(0);
        const QString root = QStringLiteral("<Items_stock Store_Id=\"%1\">%2</Items_stock>");
        // The seeded row of store 3, expected unchanged wherever the package is refused.
        const QStringList kept{"3|XY-9|0|0|7|2|0"};
        // A good snapshot replaces the store's stock: the seeded XY-9 row is gone and the two rows
        // sent are all that is left.
        QTest::newRow("snapshot") << root.arg(3).arg(first + second)
                                  << QStringList{"3|AB-12X|0|0|10|4|0", "3|CD-1|7|20250331|5|0|0"};
        // The fault is put in the second row, so the good first row must not have been stored
        // either.
        QString bad = second;
        bad.replace(QStringLiteral("QI=\"5\""), QStringLiteral("QI=\"x\""));
        QTest::newRow("quantity not a number") << root.arg(3).arg(first + bad) << kept;
        QTest::newRow("another store's row")
            << root.arg(3).arg(first + row.arg(1).arg("CD-1").arg(7).arg(20250331).arg(5).arg(0))
            << kept;
        QTest::newRow("store 0") << root.arg(0).arg(
            row.arg(0).arg("CD-1").arg(0).arg(0).arg(1).arg(0))
                                 << kept;
        // A snapshot without rows is refused. Accepting it would empty the store's stock.
        QTest::newRow("no rows") << root.arg(3).arg(QString()) << kept;
        // The upload names store 3: a package of store 4 replaces nothing.
        QTest::newRow("another store's package")
            << root.arg(4).arg(row.arg(4).arg("CD-1").arg(0).arg(0).arg(1).arg(0)) << kept;
    }
    void stockSnapshot()
    {
        QFETCH(QString, xml);
        QFETCH(QStringList, stock);
        NV_SHARED_SERVER(server, m_servers);
        // The expected answer is derived from the rows: the successful case has two and the kept
        // stock has one. A new successful row in the data needs two rows as well, or this line
        // must change.
        const bool whole = stock.size() == 2;
        QCOMPARE(upload(server, "UploadAllItemStock", packageOf(xml)).last().toBool(), whole);
        QCOMPARE(rowsOf(server.db.connection(), QStringLiteral("Items_stock"),
                        QStringLiteral("Store_id, Item_id, Batch_id, Exp_date, Qty_in, Qty_out, "
                                       "Qty_book")),
                 stock);
    }

    void itemLog_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("items");
        const QStringList before{"AB-12X|Widget", "CD-9|Disc", "KIT-1|Kit", "XY-9|Tin"};
        // The statements write table names in square brackets, and they have to work on both
        // engines.
        const QStringList applied{
            "Update [Items] Set Name_e = 'Gadget' Where Item_id = 'AB-12X'",
            "Insert Into [Items_units] (Item_id, Unit_id, Qty) Values ('XY-9', 2, 6)",
            "Delete From [Items_Barcode] Where Item_ID = 'AB-12X'"};
        QTest::newRow("applied") << applied << "11"
                                 << QStringList{"AB-12X|Gadget", "CD-9|Disc", "KIT-1|Kit",
                                                "XY-9|Tin"};
        // The first two statements are allowed and the third names a table outside the item data.
        // None of the three may take effect.
        QTest::newRow("refused third")
            << QStringList{applied[0], applied[1], "Delete from secUsers"} << "7" << before;
        // AB-12X already has unit 1 in the seed, so the second statement fails in the database
        // after the first has been accepted, and the renaming must be undone.
        QTest::newRow("duplicate insert") << QStringList{
            applied[0], "Insert Into Items_units (Item_id, Unit_id) Values ('AB-12X', 1)",
            applied[2]} << "7" << before;
        // Nothing to import is a success that changes nothing, the position included.
        QTest::newRow("empty") << QStringList() << "7" << before;
    }
    void itemLog()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, option);
        QFETCH(QStringList, items);
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &conn = server.db.connection();
        ItemLogPackage p;
        // The gap is intended. After the import the option must be 11, the position of the last
        // row, and not 10, which counting three rows on from 7 would give. The array also limits a
        // data row to three statements.
        const int positions[] = {8, 9, 11};
        for (int i = 0; i < statements.size(); ++i)
            p.rows.append({positions[i], statements[i]});
        const QString xml = statements.isEmpty() ? QStringLiteral("<Item_Log_Changes_Export/>")
                                                 : written(ItemLogPackageXml, p);
        const auto before = everyTable(conn);
        auto client = server.asAdmin();
        QCOMPARE(client->call("TMethodAdmin", "Item_Log_Changes_Import", {xml}).last().toBool(),
                 option == u"11" || statements.isEmpty());
        QCOMPARE(rowsOf(conn, QStringLiteral("Items"), QStringLiteral("Item_id, Name_e")), items);
        QCOMPARE(rowsOf(conn, QStringLiteral("Options"),
                        QStringLiteral("User_id, Option_name, Option_data")),
                 QStringList{"-1|items_log_p_id|" + option});
        if (option == u"11") {
            QCOMPARE(rowsOf(conn, QStringLiteral("Items_Barcode"), QStringLiteral("*")),
                     QStringList());
            // The two seeded units of AB-12X and the one inserted for XY-9.
            QCOMPARE(rowsOf(conn, QStringLiteral("Items_units"), QStringLiteral("Item_id")).size(),
                     3);
        } else {
            QCOMPARE(everyTable(conn), before);
        }
    }

    // A stock change log: its statements in order, whole or not at all; the log of the store
    // the upload names (3), changing that store's stock only.
    void stockLog_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("store");
        // This statement names no store; it is accepted because the one XY-9 row belongs to store
        // 3, for which the log is uploaded.
        QTest::newRow("applied") << "Update [Items_stock] Set Qty_out = 3 Where Item_id = 'XY-9'"
                                 << true << 3;
        QTest::newRow("refused") << "Drop Table Items_stock" << false << 3;
        QTest::newRow("another store's log")
            << "Update [Items_stock] Set Qty_out = 3 Where Item_id = 'XY-9'" << false << 4;
        // The rule is kept by which rows are written, not by what the package says of itself: the
        // package is for store 3, the row for store 1.
        QTest::newRow("another store's stock written")
            << "Insert Into Items_stock (Store_id, Item_id, Batch_id, Exp_date, Qty_in, Qty_out,"
               " Qty_book) Values (1, 'XY-9', 0, 0, 5, 0, 0)"
            << false << 3;
        QTest::newRow("a row moved to another store")
            << "Update Items_stock Set Store_id = 1 Where Item_id = 'XY-9'" << false << 3;
    }
    void stockLog()
    {
        QFETCH(QString, second);
        QFETCH(bool, answer);
        QFETCH(int, store);
        NV_SHARED_SERVER(server, m_servers);
        StockLogPackage p;
        p.Store_Id = store;
        // The first statement is valid in every case. A refusal of the second must take it back
        // too, so the stock reads either 9 and 3 or the seeded 7 and 2, never 9 and 2.
        p.rows = {{4, QStringLiteral("Update Items_stock Set Qty_in = 9 Where Store_id = 3")},
                  {5, second}};
        QCOMPARE(
            upload(server, "UploadItemStockChanges", packageOf(written(StockLogPackageXml, p)))
                .last()
                .toBool(),
            answer);
        QCOMPARE(rowsOf(server.db.connection(), QStringLiteral("Items_stock"),
                        QStringLiteral("Store_id, Item_id, Qty_in, Qty_out")),
                 QStringList{answer ? "3|XY-9|9|3" : "3|XY-9|7|2"});
        // The store logged is the one the upload names, 3, even where the package claims store 4.
        QCOMPARE(rowsOf(server.db.connection(), QStringLiteral("Operation_Log"),
                        QStringLiteral("Store_Id, Operation_Id, Operation_Status")),
                 QStringList{answer ? "3|8|1" : "3|8|0"});
    }

    void lacking_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QStringList>("lines");
        // The end of the tag is left open as a place marker: "/>" makes the rows siblings of the
        // header, ">" makes them its children.
        const QString header = QStringLiteral("<ItemLacking UserName=\"b\" StoreId=\"3\" "
                                              "Trans_type=\"30\" Trans_Id=\"40\" "
                                              "Trans_date=\"20240114\"%1");
        const QString line = QStringLiteral("<R Row_id=\"%1\" Item_id=\"%2\" Qty=\"%3\" "
                                            "Unit_id=\"1\" Unit_qty=\"1\" CurrentItemQty=\"0\" "
                                            "LastMonthSoldItemQty=\"4\"/>");
        const QString rows = line.arg(1).arg("AB-12X").arg(5) + line.arg(2).arg("CD-9").arg(2);
        QTest::newRow("sibling rows")
            << "<LackingRequest>" + header.arg("/>") + rows + "</LackingRequest>"
            << QStringList{"3|40|1|AB-12X|5|1|1|0|4", "3|40|2|CD-9|2|1|1|0|4"};
        // Rows inside the header element are not read as lines. The request is still accepted, and
        // its header is stored without any.
        QTest::newRow("nested rows")
            << "<LackingRequest>" + header.arg(">") + rows + "</ItemLacking></LackingRequest>"
            << QStringList();
    }
    void lacking()
    {
        QFETCH(QString, xml);
        QFETCH(QStringList, lines);
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &conn = server.db.connection();
        QVERIFY(upload(server, "Upload_ItemLacking_Request", packageOf(xml)).last().toBool());
        // The number 40 is kept as sent, unlike the transfers, which are numbered anew.
        QCOMPARE(rowsOf(conn, QStringLiteral("Rec_Lack_item_A"),
                        QStringLiteral("Store_id, Trans_id, Trans_Date, User_Id")),
                 QStringList{"3|40|20240114|1"});
        QCOMPARE(rowsOf(conn, QStringLiteral("Rec_Lack_item_B"),
                        QStringLiteral("Store_id, Trans_id, Row_id, Item_id, Qty, Unit_id, "
                                       "Unit_qty, CurrentItemQty, LastMonthSoldItemQty")),
                 lines);
    }

    // Packages refused before anything is written: a document type, an entry outside its
    // folder, an entry above the cap.
    void refusedPackages_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QByteArray>("xml");
        // Good in itself, so each row below is refused for what is put around it and not for its
        // content.
        const QByteArray stock(
            "<Items_stock Store_Id=\"3\"><R Store_Id=\"3\" I=\"AB-12X\" B=\"0\" "
            "E=\"0\" QI=\"1\" QO=\"0\" QB=\"0\"/></Items_stock>");
        QTest::newRow("doctype") << QByteArray("b.Xml")
                                 << "<!DOCTYPE Items_stock [<!ENTITY e \"x\">]>" + stock;
        QTest::newRow("entry outside") << QByteArray("../x.Xml") << stock;
        // The first 12 characters are "<Items_stock", so the 65 MB of spaces fall between the
        // element name and its first attribute. White space is allowed there, which leaves the
        // size as the one reason to refuse.
        QTest::newRow("65 MB entry")
            << QByteArray("b.Xml") << QByteArray(stock).insert(12, QByteArray(65 << 20, ' '));
    }
    void refusedPackages()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QByteArray, xml);
        NV_SHARED_SERVER(server, m_servers);
        const QString file = server.db.home().path() + QStringLiteral("/refused.zip");
        QVERIFY(writeRawZip(file, entry, xml));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray package = f.readAll();
        db::Connection &conn = server.db.connection();
        auto before = everyTable(conn);
        before.remove(QStringLiteral("Operation_Log"));
        QCOMPARE(upload(server, "UploadAllItemStock", package).last().toBool(), false);
        auto after = everyTable(conn);
        after.remove(QStringLiteral("Operation_Log"));
        QCOMPARE(after, before);
        QCOMPARE(rowsOf(conn, QStringLiteral("Operation_Log"),
                        QStringLiteral("Store_Id, Operation_Id, Operation_Status")),
                 QStringList{"3|7|0"});
        // A direct import of a text is held to the same checks.
        if (entry == "b.Xml" && xml.size() < 1000)
            QCOMPARE(server.asAdmin()
                         ->call("TMethodAdmin", "Stores_Data_Update",
                                {QStringLiteral("<!DOCTYPE Stores [<!ENTITY e \"x\">]><Stores/>")})
                         .last()
                         .toBool(),
                     false);
    }

    // An upload that succeeds after one that failed, in one session, answers no error.
    void uploadForgetsAnEarlierFailure()
    {
        NV_SHARED_SERVER(server, m_servers);
        // One client for the whole case, because the error in question is the one remembered by
        // the session.
        auto client = server.loggedIn(QStringLiteral("admin"), test::AdminPassword);
        const auto send = [&](const QByteArray &package) {
            return client
                ->call("TMethodAdmin", "UploadAllItemStock",
                       {QStringLiteral("branch"), qint16(3), Value(), 2, Value::stream(package)})
                .last()
                .toBool();
        };
        const auto error = [&] {
            return client->call("TMethodAdmin", "ErrorMessage").last().toString();
        };
        QVERIFY(!send(QByteArray("not a zip at all")));
        QVERIFY(!error().isEmpty());
        QVERIFY(send(packageOf(QStringLiteral(
            "<Items_stock Store_Id=\"3\"><R Store_Id=\"3\" I=\"AB-12X\" B=\"0\" E=\"0\" "
            "QI=\"1\" QO=\"0\" QB=\"0\"/></Items_stock>"))));
        // The message of the first upload was checked to be non-empty above, so an empty one here
        // means that the successful upload cleared it.
        QCOMPARE(error(), QString());
    }

    // A text given directly is held to a package entry's cap before it is read.
    void directTextCap()
    {
        NV_SHARED_SERVER(server, m_servers);
        // Calls the importer without a server call in between, on a connection of its own to the
        // same database. The connection is declared before the importer and so outlives it.
        n47::Tk47AdoConnection ado;
        ado.SetConnectParams(server.db.params());
        ado.Open();
        TImportVoucher imp(ado, false);
        const QString store =
            QStringLiteral("<R Store_Id=\"5\" Store_name=\"S5\" Store_namee=\"S\" "
                           "Is_Main_store=\"0\" Is_Expiry_store=\"0\"/>");
        QString big = QStringLiteral("<Stores>") + store + QStringLiteral("</Stores>");
        // Importing the short text first proves that it is acceptable, so the refusal further down
        // can only come from its length.
        QVERIFY(ImportStores(imp, big));
        // Position 7 is just after "<Stores", where spaces are allowed. As many spaces as the cap
        // itself, plus the text around them, take the length over it.
        big.insert(7, QString(int(archive::MaxPackageEntrySize), u' '));
        QVERIFY(!ImportStores(imp, big));
        QVERIFY2(imp.ErrorMsg.contains(QStringLiteral("larger than")), qPrintable(imp.ErrorMsg));
        // Store 5 comes from the first import; the refused one added and removed nothing.
        QCOMPARE(
            rowsOf(server.db.connection(), QStringLiteral("Stores"), QStringLiteral("Store_id")),
            (QStringList{"1", "3", "5"}));
    }

    void blobs()
    {
        // The connection is never opened: unpacking a blob needs no database.
        n47::Tk47AdoConnection ado;
        TImportVoucher imp(ado, false);
        QCOMPARE(imp.CompressedBlobToConvertXmlStr(QByteArray("not a zip at all")), QString());
        QVERIFY(!imp.ErrorMsg.isEmpty());
        const QString xml = QStringLiteral("<Stores/>");
        QCOMPARE(imp.CompressedBlobToConvertXmlStr(packageOf(xml)), xml);
        // The same object failed just before, so this also shows that a successful conversion
        // clears the earlier message.
        QVERIFY(imp.ErrorMsg.isEmpty());
    }
};

} // namespace packageimport_test

// The moc include after this line is needed because the class with Q_OBJECT is declared in a
// source file and not in a header.
NV_TEST_GUILESS_MAIN(packageimport_test::tst_packageimport)
#include "tst_packageimport.moc"
