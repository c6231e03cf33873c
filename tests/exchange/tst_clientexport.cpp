// The client's package exporters over the data path on a real server, both engines: the same
// documents as the server's, the stock log position kept in the settings record, a user's own
// name for his lacking requests, the general package, and the blob forms.
#include "client/exchange/ExportVoucher.h"
#include "client/foundation/access/Registries.h"
#include "common/settings/SetupRecord.h"
#include "platform/data/DataSet.h"
#include "platform/zip/ZipArchive.h"
#include "tests/dataaccess/DataPathFixture.h"
#include "tests/exchange/ExportSeed.h"
#include "tests/support/SharedServers.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QScopeGuard>

namespace clientexport_test {

using namespace norvane;
using namespace norvane::exchange;
using test::childLines;
using test::rootOf;

// A server whose database is filled once, at construction, and then reused by the cases through
// SharedServers. Cases that depend on log positions therefore call resetLogs() themselves instead
// of relying on what the constructor left.
struct ClientExportServer : test::SecurityServer {
    explicit ClientExportServer(test::TestDatabase &database) : SecurityServer(database)
    {
        test::seed(db.connection());
        test::prepareLogs(db.connection());
    }
};

// The exporter under test is built without arguments, so it takes neither a connection nor a user
// from the case. A case that reads the database must therefore call session() first and hold the
// result while it exports. The blob case opens no session because its conversions work on the
// field and the program's home alone.
class tst_clientexport : public QObject
{
    Q_OBJECT
    test::SharedServers<ClientExportServer> m_servers{test::securityDatabase(),
                                                      {QStringLiteral("Operation_Log")}};

    // A session of that user as the client's current user.
    static std::unique_ptr<test::ProgramSession>
    session(ClientExportServer &server, int id, const QString &name, const QString &password)
    {
        // The login comes first; the globals then describe the same user to the client code. The
        // caller owns the returned session, so dropping it early would end the session beneath the
        // exporter.
        auto s = std::make_unique<test::ProgramSession>(server.loggedIn(name, password));
        // Assigning an empty record first keeps fields of the user from an earlier case from
        // surviving next to the new id and name.
        access::CurrentUser() = {};
        access::CurrentUser().User_ID = id;
        access::CurrentUser().User_name = name;
        return s;
    }

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    void transfers()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto s = session(server, 2, QStringLiteral("admin"), test::AdminPassword);
        TExpVoucher exp;
        // A last argument of 0 asks for the pending transfers of the store together, while a
        // number picks one: 17 gives a root with a single child, and 16 gives no text.
        const test::Node root = rootOf(exp.ItemTransfer_Export_Rec_gen(3, 2, 0));
        QCOMPARE(exp.ErrorMsg, QString());
        QCOMPARE(childLines(root), test::PendingTransfers);
        QCOMPARE(childLines(root.children.value(0)), test::TransferLines);
        QCOMPARE(childLines(rootOf(exp.ItemTransfer_Export_Rec_gen(3, 2, 17))).size(), 1);
        QCOMPARE(exp.ItemTransfer_Export_Rec_gen(3, 2, 16), QString());
        // An empty result alone does not tell "nothing to send" from a failed read. The empty
        // error text is what settles it.
        QCOMPARE(exp.ErrorMsg, QString());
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
        // The expected position 11 holds only for the freshly set logs, whatever earlier cases did
        // on this shared server.
        test::resetLogs(server.db.connection());
        auto s = session(server, 2, QStringLiteral("admin"), test::AdminPassword);
        const QString copy = server.db.home().path() + QStringLiteral("/norvane-client.XML");
        // Whether the file exists is part of the result below, so a copy left by the previous data
        // row would spoil the row for the empty store.
        QFile::remove(copy);
        // Starting from 3 makes both outcomes visible: with rows the export moves the position to
        // 11, and without rows it must leave the 3 alone.
        shared::SetupData().Items_Stock_Log_P_ID = 3;
        TExpVoucher exp;
        QCOMPARE(exp.ItemsStock_Export_Rec_gen(store), xml);
        QCOMPARE(exp.ErrorMsg, QString());
        QCOMPARE(shared::SetupData().Items_Stock_Log_P_ID, xml.isEmpty() ? 3 : 11);
        QFile kept(copy);
        // Opening must succeed exactly when a package was made: store 3 leaves a copy holding the
        // same text, store 5 leaves no file.
        QCOMPARE(kept.open(QIODevice::ReadOnly), !xml.isEmpty());
        if (!xml.isEmpty())
            QCOMPARE(QString::fromUtf8(kept.readAll()), xml);
    }

    void stockChanges()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::resetLogs(server.db.connection());
        auto s = session(server, 2, QStringLiteral("admin"), test::AdminPassword);
        TExpVoucher exp;
        // The position goes in and comes out by reference. From 7 the export returns the changes
        // at 8 and 11 and sets it to 11; asked again from 11 it returns no text and the position
        // stays.
        qint32 position = 7;
        const test::Node root = rootOf(exp.Item_Stock_Log_Changes_Export(3, position));
        QCOMPARE(root.line, QStringLiteral("Item_Stock_Log_Changes_Export Store_Id=3"));
        QStringList got;
        // A child line reads as the element name followed by its attributes, so the second word is
        // the P_ID pair, for example "P_ID=8".
        for (const QString &line : childLines(root))
            got << line.section(u' ', 1, 1);
        QCOMPARE(got, (QStringList{"P_ID=8", "P_ID=11"}));
        QCOMPARE(position, 11);
        QCOMPARE(exp.Item_Stock_Log_Changes_Export(3, position), QString());
        QCOMPARE(position, 11);
    }

    // The user's own requests carry his own name, read from nowhere; another user's name is
    // read from secUsers through the data path.
    void lacking_data()
    {
        // The signed-in user and the user named in the request are separate columns, so the rows
        // can cover equal ids (5 and 5), different ids (2 and 7, 5 and 7) and an id without a user
        // (9).
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("userId");
        QTest::addColumn<int>("requestUser");
        QTest::addColumn<QString>("name");
        QTest::newRow("admin for user 7") << "admin" << 2 << 7 << "branch3";
        QTest::newRow("clerk for himself") << "Clerk" << 5 << 5 << "Clerk";
        QTest::newRow("clerk for user 7") << "Clerk" << 5 << 7 << "branch3";
        QTest::newRow("admin for a missing user") << "admin" << 2 << 9 << "";
    }
    void lacking()
    {
        QFETCH(QString, user);
        QFETCH(int, userId);
        QFETCH(int, requestUser);
        QFETCH(QString, name);
        NV_SHARED_SERVER(server, m_servers);
        // The password has to belong to the name in the data row, because the session is a real
        // login to the server.
        auto s = session(server, userId, user,
                         user == u"admin" ? test::AdminPassword : test::ClerkPassword);
        TExpVoucher exp;
        const QString xml =
            exp.ItemLacking_Export_Rec_Gen(3, 1, 40, 20240115, qint16(requestUser), 0);
        QCOMPARE(exp.ErrorMsg, QString());
        // Only the name differs between the data rows. For the missing user it is empty, yet the
        // request and its two lines are still exported without an error.
        QCOMPARE(childLines(rootOf(xml)),
                 (QStringList{"ItemLacking UserName=" + name
                                  + " StoreId=3 Trans_type=1 Trans_Id=40 Trans_date=20240115",
                              "R Row_id=1 Item_id=AB-12X Qty=5 Unit_id=1 Unit_qty=1 "
                              "CurrentItemQty=0 LastMonthSoldItemQty=4",
                              "R Row_id=2 Item_id=CD-1 Qty=2 Unit_id=1 Unit_qty=1 "
                              "CurrentItemQty=6 LastMonthSoldItemQty=4"}));
    }

    void general()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto s = session(server, 2, QStringLiteral("admin"), test::AdminPassword);
        TExpVoucher exp;
        // The first statement gives the main rows, the second the rows nested under a main row,
        // and the last a separate block of stores. The empty texts leave the statements between
        // them out.
        const QString xml = exp.General_Export_Rec_gen(
            QStringLiteral("Test"),
            QStringLiteral("Select Trans_id From Trans_a Where Trans_type = 4 And Posted = 0 "
                           "Order By Trans_id"),
            QStringLiteral("Select Item_id From Items_Barcode"), QString(), QString(), QString(),
            QStringLiteral("Select Store_id From Stores Order By Store_id"));
        QCOMPARE(exp.ErrorMsg, QString());
        const test::Node root = rootOf(xml);
        QCOMPARE(root.name, QStringLiteral("U_Test"));
        QStringList lines = childLines(root);
        // PostgreSQL folds unquoted column names to lower case, so comparing in lower case lets
        // one expectation serve both engines.
        for (QString &line : lines)
            line = line.toLower();
        QCOMPARE(lines, (QStringList{"stores", "m trans_id=15", "m trans_id=17"}));
        // The stores block comes before the main rows, so child 0 holds the two stores and child 2
        // is the second main row, Trans_id 17. Finding the barcode row there shows that the nested
        // statement is also applied after the first main row.
        QCOMPARE(childLines(root.children.value(0)).size(), 2);
        QCOMPARE(childLines(root.children.value(2)).value(0).toLower(),
                 QStringLiteral("r item_id=ab-12x"));
        // Without a main row there is no package.
        QCOMPARE(exp.General_Export_Rec_gen(QStringLiteral("Test"),
                                            QStringLiteral("Select Trans_id From Trans_a Where "
                                                           "Trans_id = 0"),
                                            QString(), QString(), QString(), QString(), QString()),
                 QString());
    }

    void blobs()
    {
        NV_SHARED_SERVER(server, m_servers);
        data::DataSet ds;
        // A data set in memory with one blob field stands for the target record. The field must be
        // added before createDataSet(), and append() opens a row that can be written.
        data::Field *blob = ds.addField(data::FieldType::Blob, QStringLiteral("Package"));
        ds.createDataSet();
        ds.append();
        const QByteArray before("kept as it was");
        blob->setAsBytes(before);
        TExpVoucher exp;
        // Empty text is refused with an error and the blob keeps its old bytes. The successful
        // call that follows must also clear that error.
        exp.ConvertXmlStrToCompressedBlob(*blob, QString());
        QCOMPARE(blob->asBytes(), before);
        QVERIFY(!exp.ErrorMsg.isEmpty());
        const QString xml = QStringLiteral("<Stores><R Store_Id=\"1\"/></Stores>");
        exp.ConvertXmlStrToCompressedBlob(*blob, xml);
        QCOMPARE(exp.ErrorMsg, QString());
        archive::ZipReader reader;
        QVERIFY(reader.openData(blob->asBytes()));
        QByteArray data;
        QVERIFY(reader.read(reader.entries().value(0), data, 1 << 20));
        QCOMPARE(QString::fromUtf8(data), xml);

        const QString kernel = server.db.home().path() + QStringLiteral("/Kernal.bpl");
        // The first attempt needs the file to be absent, so that the failure path is tested: an
        // error is set and the blob is left as it was.
        QFile::remove(kernel);
        blob->setAsBytes(before);
        exp.CompressKernalToBlob(*blob);
        QCOMPARE(blob->asBytes(), before);
        QVERIFY(!exp.ErrorMsg.isEmpty());
        QFile file(kernel);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\x01kernel\x00bytes", 13));
        // Closing flushes the buffered bytes, so the exporter reads the complete file.
        file.close();
        // A failed check returns from the case early. The guard still removes the file from the
        // home of the shared server.
        const auto remove = qScopeGuard([&] { QFile::remove(kernel); });
        exp.CompressKernalToBlob(*blob);
        QCOMPARE(exp.ErrorMsg, QString());
        QVERIFY(reader.openData(blob->asBytes()));
        QCOMPARE(reader.entries(), QStringList{"Kernal.bpl"});
        QVERIFY(reader.read(QStringLiteral("Kernal.bpl"), data, 1 << 20));
        QCOMPARE(data, QByteArray("\x01kernel\x00bytes", 13));
    }
};

} // namespace clientexport_test

NV_TEST_GUILESS_MAIN(clientexport_test::tst_clientexport)
#include "tst_clientexport.moc"
