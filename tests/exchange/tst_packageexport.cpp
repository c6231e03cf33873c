// The server's package exporters on both engines, through the branch downloads and directly:
// each kind's rows in order, nothing sent for an empty selection, a read failure sent as a
// failure and never as part of a package, and packages that the importers take back whole.
#include "common/exchange/VoucherPackage.h"
#include "platform/core/Clock.h"
#include "platform/zip/XmlPackage.h"
#include "platform/zip/ZipArchive.h"
#include "server/services/exchange/BranchExchange.h"
#include "server/services/exchange/ExchangeRoutines.h"
#include "server/services/exchange/packages/PackageRoutines.h"
#include "tests/exchange/ExportSeed.h"
#include "tests/security/SecurityFixture.h"
#include "tests/support/SharedServers.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QScopeGuard>

#include <thread>

namespace packageexport_test {

using namespace norvane;
using namespace norvane::exchange;
using rpc::Value;
using test::childLines;
using test::Node;
using test::resetLogs;
using test::rootOf;
using test::rowsOf;

namespace {

// Passed to the SecurityServer base by ExportServer, so that the server knows the branch downloads
// as well as the package routines that the tests reach through them.
void registerExchange(rpc::Registry &registry)
{
    registerBranchExchange(registry);
    registerPackageRoutines();
}

// The tables the cases write, children first.
const QStringList ChangedTables = {
    QStringLiteral("Trans_b"),       QStringLiteral("Trans_a"),      QStringLiteral("Items_alter"),
    QStringLiteral("Items_asm"),     QStringLiteral("Items_prices"), QStringLiteral("Items_units"),
    QStringLiteral("Items_Barcode"), QStringLiteral("Items_stock"),  QStringLiteral("Items"),
    QStringLiteral("IGroups"),       QStringLiteral("LUnit"),        QStringLiteral("Stores"),
    QStringLiteral("Options"),       QStringLiteral("Operation_Log")};

// The eight tables of the item master.
const QStringList ItemTables = {QStringLiteral("Items_alter"),   QStringLiteral("Items_asm"),
                                QStringLiteral("Items_prices"),  QStringLiteral("Items_units"),
                                QStringLiteral("Items_Barcode"), QStringLiteral("Items"),
                                QStringLiteral("IGroups"),       QStringLiteral("LUnit")};

// The columns the item master package carries, per table.
const QMap<QString, QString> ItemColumns = {
    {QStringLiteral("LUnit"), QStringLiteral("Item_id, Name_a, Name_e")},
    {QStringLiteral("IGroups"), QStringLiteral("Group_id, Group_name, Group_name_e, Parent_id")},
    {QStringLiteral("Items"),
     QStringLiteral("Item_id, Name_a, Name_e, Group_id, Unit_id, Use_date, Is_asm, Can_buy, "
                    "Can_sell, Country_Of_Origin_id")},
    {QStringLiteral("Items_Barcode"), QStringLiteral("Item_id, BarCode")},
    {QStringLiteral("Items_units"), QStringLiteral("Item_id, Unit_id, Qty, Cost, Price")},
    {QStringLiteral("Items_prices"),
     QStringLiteral("Item_id, Unit_id, Batch_ID, Exp_Date, Purch_Price, Sales_Price")},
    {QStringLiteral("Items_asm"), QStringLiteral("Item_id, Asm_id, Qty")},
    {QStringLiteral("Items_alter"), QStringLiteral("Item_id, Alter_id, Remarks")}};

// The item master's rows as the package carries them.
QMap<QString, QStringList> itemTables(db::Connection &conn)
{
    // Keyed by table name, so two snapshots can be compared as a whole or table by table. Naming
    // the columns limits the comparison to what a package can carry.
    QMap<QString, QStringList> all;
    for (auto t = ItemColumns.cbegin(); t != ItemColumns.cend(); ++t)
        all[t.key()] = rowsOf(conn, t.key(), t.value());
    return all;
}

// The one entry of a downloaded package: its name and text.
QPair<QStringList, QString> unpacked(const QByteArray &package)
{
    // The steps are tried in order and stop at the first failure, so first() is not called on an
    // empty list. A failure gives an empty pair, which then fails the caller's comparison.
    archive::ZipReader reader;
    QByteArray data;
    if (!reader.openData(package) || reader.entries().isEmpty()
        || !reader.read(reader.entries().first(), data, archive::MaxPackageEntrySize))
        return {};
    // The names of the entries are returned together although just the first is read, so a caller
    // can also check that the archive holds exactly one.
    return {reader.entries(), QString::fromUtf8(data)};
}

} // namespace

// Filled once at construction and then shared by the cases. The list of changed tables given to
// SharedServers covers the ones they write to, and the log positions are set again by resetLogs()
// where a case depends on them.
struct ExportServer : test::SecurityServer {
    explicit ExportServer(test::TestDatabase &database)
        : SecurityServer(database, {}, registerExchange)
    {
        test::seed(db.connection());
        test::prepareLogs(db.connection());
    }
};

// The exporters are reached in two ways: through a logged-in client, which also covers the
// transport, the packing and the operation log, and through Direct, which gives the bare text, the
// error message and the positions passed by reference.
class tst_packageexport : public QObject
{
    Q_OBJECT
    test::SharedServers<ExportServer> m_servers{test::securityDatabase(), ChangedTables};
    // Empty until initTestCase() sets it to 10:00 on 15 January 2024, and kept for the whole run,
    // so results that depend on the current date stay the same from run to run.
    std::optional<clock::FixedClock> m_today;

    // The exporter on a connection of its own to the server's database.
    struct Direct {
        // Declared before the exporter that is built on it, so it is destroyed after it. The
        // exporter is optional because it may be created only once the connection is open.
        n47::Tk47AdoConnection ado;
        std::optional<TExpVoucher> exp;
        explicit Direct(ExportServer &server)
        {
            ado.SetConnectParams(server.db.params());
            ado.Open();
            exp.emplace(ado, false);
        }
    };

    // Shared by the store list and the transfers, so both downloads run over each transport and
    // must give the same package.
    static void transportRows()
    {
        QTest::addColumn<QString>("transport");
        QTest::newRow("tcp") << "tcp";
        QTest::newRow("http") << "http";
    }

    // Gives one text per log row in the form store, operation, status. For example "3|6|1" is
    // store 3, operation 6, success.
    static QStringList operationLog(ExportServer &server)
    {
        return rowsOf(server.db.connection(), QStringLiteral("Operation_Log"),
                      QStringLiteral("Store_Id, Operation_Id, Operation_Status"));
    }

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    // Runs before the first case, so the clock already stands still when the servers are created.
    void initTestCase() { m_today.emplace(QDateTime(QDate(2024, 1, 15), QTime(10, 0))); }
    void cleanupTestCase() { m_servers.clear(); }

    void stores_data() { transportRows(); }
    void stores()
    {
        QFETCH(QString, transport);
        NV_SHARED_SERVER(server, m_servers);
        auto client = server.loggedIn(QStringLiteral("admin"), test::AdminPassword, transport);
        // The package comes back as the last value of the call, as a stream holding a zip archive.
        const QList<Value> r = client->call("TMethodAdmin", "DownloadStoresData",
                                            {QStringLiteral("branch"), qint16(3), 2});
        const auto [entries, xml] = unpacked(r.last().toStream().data());
        QCOMPARE(entries, QStringList{"norvane-server.Xml"});
        // Compared as raw text, not as a parsed tree, so that the order of the attributes, the
        // escaping of & and the form of the values are covered too: -1 for true, 0 for false, and
        // an empty attribute where store 3 has no address, phone or contact.
        QCOMPARE(xml, QStringLiteral("<Stores><R Store_Id=\"1\" Store_name=\"الرئيسي\" "
                                     "Store_namee=\"Main\" Address=\"1 Main St &amp; Co\" "
                                     "Phone=\"0112345678\" Contact=\"Front desk\" "
                                     "Is_Main_store=\"-1\" Is_Expiry_store=\"0\"/>"
                                     "<R Store_Id=\"3\" Store_name=\"S3\" Store_namee=\"Store 3\" "
                                     "Address=\"\" Phone=\"\" Contact=\"\" Is_Main_store=\"0\" "
                                     "Is_Expiry_store=\"0\"/></Stores>"));
        // One download leaves exactly one log row, here operation 6 for store 3 with success.
        QCOMPARE(operationLog(server), QStringList{"3|6|1"});
    }

    void itemMaster_data()
    {
        // Sending and status are separate columns because they can differ: without units nothing
        // is sent but the download still counts as a success, while a missing table sends nothing
        // and logs a failure.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("status");
        QTest::newRow("whole") << QString() << true << "1";
        QTest::newRow("no units") << "Delete From LUnit" << false << "1";
        QTest::newRow("a table missing")
            << "Alter Table Items_alter Rename To Items_alter_gone" << false << "0";
    }
    void itemMaster()
    {
        QFETCH(QString, change);
        QFETCH(bool, sent);
        QFETCH(QString, status);
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &conn = server.db.connection();
        if (!change.isEmpty())
            conn.exec(change);
        // Undoes the rename even when a check below returns early, since a missing table would
        // break the later cases on this shared server. The deleted units need nothing here: LUnit
        // is among the changed tables.
        const auto rename = qScopeGuard([&] {
            if (change.startsWith(u"Alter"))
                conn.exec(QStringLiteral("Alter Table Items_alter_gone Rename To Items_alter"));
        });
        auto client = server.asAdmin();
        const QList<Value> r = client->call("TMethodAdmin", "Download_Items_Data",
                                            {QStringLiteral("branch"), qint16(3), 2});
        QCOMPARE(operationLog(server), QStringList{"3|4|" + status});
        // The null cost is 0 in the table once the export reached the item units, whether a
        // package went out or not; without units it ends before.
        QCOMPARE(rowsOf(conn, QStringLiteral("Items_units"), QStringLiteral("Cost"))
                     .contains(QStringLiteral("NULL")),
                 change == u"Delete From LUnit");
        // A null value stands for no package in both remaining rows. The error text, asked for in
        // the same session, tells them apart: empty for the empty selection, filled for the failed
        // read.
        if (!sent) {
            QVERIFY(r.last().isNull());
            const QString error = client->call("TMethodAdmin", "ErrorMessage").last().toString();
            QCOMPARE(error.isEmpty(), status == u"1");
            return;
        }
        const Node root = rootOf(unpacked(r.last().toStream().data()).second);
        QCOMPARE(root.name, QStringLiteral("ItemsData"));
        // The sections run from parent to child: units and groups before the items, and the items
        // before what refers to them. This is the reverse of ItemTables, which is ordered for
        // deleting. RN is the number of rows in the section.
        QCOMPARE(
            childLines(root),
            (QStringList{"Units TN=LUnit", "IGroups TN=IGroups RN=2", "Items TN=Items RN=4",
                         "Items_Barcode TN=Items_Barcode RN=1", "Items_units TN=Items_units RN=3",
                         "Items_prices TN=Items_prices RN=1", "Items_asm TN=Items_asm RN=2",
                         "Items_alter TN=Items_alter RN=1"}));
        // Looks a section up by its element name, which equals the table name except for LUnit,
        // whose section is called Units.
        const auto table = [&](const char *name) {
            return childLines(root.child(QLatin1String(name)));
        };
        // The group without a parent carries the word Null instead of an empty value, and the &
        // and angle brackets in the name of group 1 come back unharmed.
        QCOMPARE(table("IGroups"),
                 (QStringList{"R G=1 a=g1 e=G1 & <co> P=2", "R G=2 a=g2 e=G2 P=Null"}));
        // Takes the second of the four items alone. It is the one with a null group and a null
        // country, which must be written as Null.
        QCOMPARE(table("Items").mid(1, 1),
                 QStringList{"R I=CD-1 a=قرص e=Disc G=Null U=1 UD=0 Ia=0 Cb=-1 Cs=-1 C=Null"});
        // CD-1 is the unit whose cost was null. It goes out as C=0, in line with the value that
        // the export wrote to the table.
        QCOMPARE(table("Items_units"),
                 (QStringList{"R I=AB-12X U=1 Q=1 C=4.5 P=6", "R I=AB-12X U=2 Q=12 C=50 P=70.25",
                              "R I=CD-1 U=1 Q=1 C=0 P=3"}));
        QCOMPARE(table("Items_prices"), QStringList{"R I=CD-1 U=1 B=7 ED=20250331 P=0 S=5"});
        // A quote inside a remark must survive being written as an attribute value.
        QCOMPARE(table("Items_alter"), QStringList{"R I=AB-12X A=CD-1 N=a\"b"});
    }

    void transfers_data() { transportRows(); }
    void transfers()
    {
        QFETCH(QString, transport);
        NV_SHARED_SERVER(server, m_servers);
        auto client = server.loggedIn(QStringLiteral("admin"), test::AdminPassword, transport);
        // The same stores are used as in the direct calls below: 3 as the receiving store and 2 as
        // the second argument.
        const QList<Value> r = client->call("TMethodAdmin", "Download_TransferedItems",
                                            {qint16(3), qint16(2), QStringLiteral("branch"), 2});
        const Node root = rootOf(unpacked(r.last().toStream().data()).second);
        QCOMPARE(root.name, QStringLiteral("ItemTransfer"));
        QCOMPARE(childLines(root), test::PendingTransfers);
        QCOMPARE(childLines(root.children.value(0)), test::TransferLines);
        QCOMPARE(operationLog(server), QStringList{"3|3|1"});

        // The direct calls run on the same data after the download and cover the choice of a
        // single transfer, which the download above does not make.
        Direct direct(server);
        const QString one = direct.exp->ItemTransfer_Export_Rec_gen(3, 2, 15);
        QCOMPARE(childLines(rootOf(one)).size(), 1);
        // The number is the last attribute of the line, so comparing the end is enough to identify
        // transfer 15.
        QVERIFY(childLines(rootOf(one)).first().endsWith(u"Trans_Id=15"));
        // A posted transfer, or none to that store, sends nothing and is no failure.
        QCOMPARE(direct.exp->ItemTransfer_Export_Rec_gen(3, 2, 16), QString());
        // Here the receiving store is 1 instead of 3, and the 0 asks for its pending transfers
        // together. There are none.
        QCOMPARE(direct.exp->ItemTransfer_Export_Rec_gen(1, 2, 0), QString());
        QCOMPARE(direct.exp->ErrorMsg, QString());
    }

    void itemChanges_data()
    {
        QTest::addColumn<int>("after");
        // The start is exclusive: after 7 the changes at 8 and 11 follow, and after 11, the last
        // one, nothing does.
        QTest::addColumn<QStringList>("positions");
        QTest::newRow("after 7") << 7 << QStringList{"8", "11"};
        QTest::newRow("after 11") << 11 << QStringList();
    }
    void itemChanges()
    {
        QFETCH(int, after);
        QFETCH(QStringList, positions);
        NV_SHARED_SERVER(server, m_servers);
        // The positions 8 and 11 are those of the freshly set logs, so the case must not see what
        // an earlier one added.
        resetLogs(server.db.connection());
        auto client = server.asAdmin();
        const QList<Value> r = client->call("TMethodAdmin", "Download_Items_data_Update",
                                            {after, QStringLiteral("branch"), qint16(3), 2});
        QStringList got;
        // Without changes the last value is null and there is nothing to unpack. The list then
        // stays empty, which is what the row "after 11" expects.
        if (!r.last().isNull()) {
            const Node root = rootOf(unpacked(r.last().toStream().data()).second);
            QCOMPARE(root.name, QStringLiteral("Item_Log_Changes_Export"));
            // Takes the second word of the line and then the part after the equals sign, so
            // "P_ID=8" gives "8".
            for (const QString &line : childLines(root))
                got << line.section(u' ', 1, 1).section(u'=', 1);
        }
        QCOMPARE(got, positions);
        // Logged as a success in both rows: having no changes to send is not a failure.
        QCOMPARE(operationLog(server), QStringList{"3|5|1"});
    }

    void stockChanges_data()
    {
        QTest::addColumn<int>("after");
        QTest::addColumn<QStringList>("positions");
        // The expected position is a column of its own, so that the row without changes also
        // checks it: 11 goes in and 11 must come out.
        QTest::addColumn<int>("last");
        QTest::newRow("after 7") << 7 << QStringList{"8", "11"} << 11;
        QTest::newRow("after 11") << 11 << QStringList() << 11;
    }
    void stockChanges()
    {
        QFETCH(int, after);
        QFETCH(QStringList, positions);
        QFETCH(int, last);
        NV_SHARED_SERVER(server, m_servers);
        resetLogs(server.db.connection());
        // Called directly because the position is handed back by reference, which the text of the
        // package does not show.
        Direct direct(server);
        // Serves as input and output: the export reads the changes after it and moves it to the
        // last one sent, so from 7 it ends at 11.
        qint32 position = after;
        const QString xml = direct.exp->Item_Stock_Log_Changes_Export(3, position);
        QCOMPARE(direct.exp->ErrorMsg, QString());
        QStringList got;
        if (!xml.isEmpty()) {
            const Node root = rootOf(xml);
            QCOMPARE(root.line, QStringLiteral("Item_Stock_Log_Changes_Export Store_Id=3"));
            for (const QString &line : childLines(root))
                got << line.section(u' ', 1, 1).section(u'=', 1);
        }
        QCOMPARE(got, positions);
        QCOMPARE(position, last);
    }

    void stockSnapshot_data()
    {
        QTest::addColumn<qint16>("store");
        QTest::addColumn<QString>("xml");
        QTest::newRow("store 3") << qint16(3) << test::StockOfStore3;
        QTest::newRow("store without rows") << qint16(5) << QString();
    }
    void stockSnapshot()
    {
        QFETCH(qint16, store);
        QFETCH(QString, xml);
        NV_SHARED_SERVER(server, m_servers);
        // Sets the logs and the options back, so that the position saved by one data row is not
        // mistaken for the work of the next.
        resetLogs(server.db.connection());
        const QString copy = server.db.home().path() + QStringLiteral("/norvane-server.XML");
        // A copy from an earlier run would make the check for the store without rows fail, since
        // that row expects no file.
        QFile::remove(copy);
        Direct direct(server);
        QCOMPARE(direct.exp->ItemsStock_Export_Rec_gen(store), xml);
        QCOMPARE(direct.exp->ErrorMsg, QString());
        // The items position 7 is there in both rows and must not change. The stock position is
        // stored only together with a package, and 11 is also the last stock change, so reading
        // the changes from there gives nothing until a new one is logged.
        QStringList options{"-1|items_log_p_id|7"};
        if (!xml.isEmpty())
            options.prepend("-1|Items_Stock_Log_P_ID|11");
        QCOMPARE(rowsOf(server.db.connection(), QStringLiteral("Options"),
                        QStringLiteral("User_id, Option_name, Option_data")),
                 options);
        QFile kept(copy);
        // The file opens exactly when a package was made, and then has to hold the same text that
        // was returned.
        QCOMPARE(kept.open(QIODevice::ReadOnly), !xml.isEmpty());
        if (!xml.isEmpty())
            QCOMPARE(QString::fromUtf8(kept.readAll()), xml);
    }

    void lacking()
    {
        NV_SHARED_SERVER(server, m_servers);
        Direct direct(server);
        // The name in the result is looked up from the user number 7, which belongs to branch3.
        // The signed-in user of the client exporter has no counterpart here.
        const QString xml = direct.exp->ItemLacking_Export_Rec_Gen(3, 1, 40, 20240115, 7, 99);
        QCOMPARE(direct.exp->ErrorMsg, QString());
        const Node root = rootOf(xml);
        QCOMPARE(root.name, QStringLiteral("LackingRequest"));
        // The request line and its item lines are siblings below the root, in the order of Row_id.
        QCOMPARE(childLines(root),
                 (QStringList{"ItemLacking UserName=branch3 StoreId=3 Trans_type=1 Trans_Id=40 "
                              "Trans_date=20240115",
                              "R Row_id=1 Item_id=AB-12X Qty=5 Unit_id=1 Unit_qty=1 "
                              "CurrentItemQty=0 LastMonthSoldItemQty=4",
                              "R Row_id=2 Item_id=CD-1 Qty=2 Unit_id=1 Unit_qty=1 "
                              "CurrentItemQty=6 LastMonthSoldItemQty=4"}));
        // A request without lines is no package.
        QCOMPARE(direct.exp->ItemLacking_Export_Rec_Gen(3, 1, 41, 20240115, 7, 0), QString());
    }

    // The item master exported on one engine and imported on the other, then back into an
    // emptied first database, leaves the eight tables equal row for row on both.
    void acrossEngines()
    {
        // The other engine's run would repeat the same trip, so the case runs for SQLite alone and
        // opens PostgreSQL itself.
        if (test::currentEngine() != db::Engine::SQLite)
            QSKIP("runs once, from SQLite to PostgreSQL and back");
        NV_SHARED_SERVER(server, m_servers);
        test::TestDatabase other(db::Engine::PostgreSQL, test::securityDatabase());
        // Two reasons are kept apart: a PostgreSQL that is not set up here skips the case, while
        // one that is set up but cannot be opened fails it with the reason.
        if (!other.isOpen()) {
            if (other.shouldSkip())
                QSKIP("PostgreSQL is not configured here");
            QFAIL(qPrintable(other.problem()));
        }
        // Exports from one database and imports into the other over connections that live for this
        // call alone, so the way back starts with new ones. An empty text means success; otherwise
        // the messages of both sides are returned and appear in the failed comparison.
        const auto move = [](const db::ConnectParams &from, const db::ConnectParams &to) {
            n47::Tk47AdoConnection source, target;
            source.SetConnectParams(from);
            source.Open();
            target.SetConnectParams(to);
            target.Open();
            TExpVoucher exp(source, false);
            // Filled by the export through references. The trip does not use them.
            qint32 time = 0, date = 0;
            const QString xml = exp.Items_Export_Rec_gen(time, date);
            TImportVoucher imp(target, false);
            const std::unique_ptr<ImportProgress> progress = NewImportProgress();
            // The import runs only if there is a package to take, so a failed export is reported
            // by its own message.
            return !xml.isEmpty() && ImportItemsData(imp, xml, *progress)
                       ? QString()
                       : exp.ErrorMsg + imp.ErrorMsg;
        };
        db::Connection &conn = server.db.connection();
        QCOMPARE(move(server.db.params(), other.params()), QString());
        // As the export left them: null costs and prices are 0 by then.
        const auto original = itemTables(conn);
        const auto moved = itemTables(other.connection());
        // Compared table by table, so a failure concerns one table and not the whole map.
        for (const QString &t : ItemColumns.keys())
            QCOMPARE(moved.value(t), original.value(t));
        // Emptied in the order of ItemTables, children first, so that no row is deleted while
        // another still refers to it. Afterwards the rows can only come from the package.
        for (const QString &t : ItemTables)
            conn.exec(QStringLiteral("Delete From ") + t);
        // The same move with the ends exchanged: the package now comes from PostgreSQL and goes
        // back into the emptied SQLite tables.
        QCOMPARE(move(other.params(), server.db.params()), QString());
        const auto back = itemTables(conn);
        for (const QString &t : ItemColumns.keys())
            QCOMPARE(back.value(t), original.value(t));
    }

    // The item master taken back by the importer leaves the eight tables as they were; an
    // exported transfer imports as a pending transfer (type 12) with the same lines.
    void roundTrip()
    {
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &conn = server.db.connection();
        Direct direct(server);
        qint32 time = 0, date = 0;
        // Has to be made before the tables are emptied below, since the package is then the only
        // source of the rows.
        const QString items = direct.exp->Items_Export_Rec_gen(time, date);
        QVERIFY2(!items.isEmpty(), qPrintable(direct.exp->ErrorMsg));
        // Taken after the export, not before it, because the export itself turns the null cost
        // into 0. An earlier snapshot would differ from what the package brings back.
        const auto before = itemTables(conn);
        for (const QString &t : ItemTables)
            conn.exec(QStringLiteral("Delete From ") + t);
        // The importer works on the same connection as the exporter and takes back the text that
        // the exporter made, without packing in between.
        TImportVoucher imp(direct.ado, false);
        const std::unique_ptr<ImportProgress> progress = NewImportProgress();
        QVERIFY2(ImportItemsData(imp, items, *progress), qPrintable(imp.ErrorMsg));
        // Compares the whole map at once, so a row that is missing, added or altered in one of the
        // eight tables is enough to fail.
        QCOMPARE(itemTables(conn), before);

        const QString transfer = direct.exp->ItemTransfer_Export_Rec_gen(3, 2, 15);
        QString ids;
        // The importer reports the transfers it took through ids, here "15", and stores them under
        // the type given as the last argument.
        QVERIFY2(ImportItemTransfers(imp, transfer, ids, QStringLiteral("12")),
                 qPrintable(imp.ErrorMsg));
        QCOMPARE(ids, QStringLiteral("15"));
        const QString lines = QStringLiteral(
            "Row_id, Item_id, Batch_id, Exp_date, Qty, Unit_id, Unit_qty, Cost, Price");
        // The condition is passed along with the table name and becomes part of the query. The
        // left side names the type without a transfer number, so lines imported beyond those of
        // transfer 15 would show up as a difference.
        QCOMPARE(
            rowsOf(conn, QStringLiteral("Trans_b Where Trans_type = 12"), lines),
            rowsOf(conn, QStringLiteral("Trans_b Where Trans_type = 4 And Trans_id = 15"), lines));
    }

    void blobs()
    {
        NV_SHARED_SERVER(server, m_servers);
        Direct direct(server);
        TExpVoucher &exp = *direct.exp;
        const QByteArray before("kept as it was");
        // The server's exporter fills a plain byte array where the client's fills a blob field.
        // The rules are the same: on failure the old bytes stay and an error is set.
        QByteArray blob = before;
        exp.ConvertXmlStrToCompressedBlob(blob, QString());
        QCOMPARE(blob, before);
        QVERIFY(!exp.ErrorMsg.isEmpty());
        const QString xml = QStringLiteral("<Stores><R Store_Id=\"1\"/></Stores>");
        // The same exporter object is used again on purpose, so the check below also shows that a
        // success clears the earlier error.
        exp.ConvertXmlStrToCompressedBlob(blob, xml);
        QCOMPARE(exp.ErrorMsg, QString());
        TImportVoucher imp(direct.ado, false);
        // Unpacked with the importer's own routine, which proves that the two are inverses: the
        // text comes back unchanged.
        QCOMPARE(imp.CompressedBlobToConvertXmlStr(blob), xml);

        const QString kernel = server.db.home().path() + QStringLiteral("/Kernal.bpl");
        // The first call must meet a missing file, which has to leave the blob alone and set an
        // error.
        QFile::remove(kernel);
        blob = before;
        exp.CompressKernalToBlob(blob);
        QCOMPARE(blob, before);
        QVERIFY(!exp.ErrorMsg.isEmpty());
        QFile file(kernel);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\x01kernel\x00bytes", 13));
        // Flushes the written bytes to disk before the exporter opens the file by its path.
        file.close();
        // Removes the file also when a check fails, since the home belongs to a server that other
        // cases share.
        const auto remove = qScopeGuard([&] { QFile::remove(kernel); });
        exp.CompressKernalToBlob(blob);
        QCOMPARE(exp.ErrorMsg, QString());
        archive::ZipReader reader;
        QVERIFY(reader.openData(blob));
        // The entry carries the bare file name without the path of the home, and it is the only
        // one in the archive.
        QCOMPARE(reader.entries(), QStringList{"Kernal.bpl"});
        QByteArray data;
        // The last argument caps the unpacked size at 1 << 20, that is 1,048,576 bytes, far above
        // what this file needs.
        QVERIFY(reader.read(QStringLiteral("Kernal.bpl"), data, 1 << 20));
        QCOMPARE(data, QByteArray("\x01kernel\x00bytes", 13));
    }

    // Two sessions downloading the item master at once both get the whole package.
    void twoSessions()
    {
        NV_SHARED_SERVER(server, m_servers);
        // Two separate logins, one per thread, so the downloads meet on the server and not in a
        // shared client.
        auto a = server.asAdmin();
        auto b = server.asAdmin();
        QString first;
        // The thread only stores its text and checks nothing. It is the sole writer of first,
        // which is read after the join, so no lock is needed.
        std::thread other([&] {
            first = unpacked(a->call("TMethodAdmin", "Download_Items_Data",
                                     {QStringLiteral("branch"), qint16(3), 2})
                                 .last()
                                 .toStream()
                                 .data())
                        .second;
        });
        const QString second = unpacked(b->call("TMethodAdmin", "Download_Items_Data",
                                                {QStringLiteral("branch"), qint16(3), 2})
                                            .last()
                                            .toStream()
                                            .data())
                                   .second;
        // Joined before the first check: a failed check returns from the case, and destroying a
        // thread that is still joinable would end the program.
        other.join();
        QVERIFY(!first.isEmpty());
        // Both packages must be identical, although each export may be the one that turns the null
        // cost into 0.
        QCOMPARE(first, second);
        QCOMPARE(childLines(rootOf(first)).size(), 8);
        // Both downloads are logged as successes. The two rows are equal, so it does not matter
        // which session finished first.
        QCOMPARE(operationLog(server), (QStringList{"3|4|1", "3|4|1"}));
    }
};

} // namespace packageexport_test

// The exporters need no widgets, so an application without a user interface is enough.
NV_TEST_GUILESS_MAIN(packageexport_test::tst_packageexport)
#include "tst_packageexport.moc"
