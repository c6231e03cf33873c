// The branch exchange methods over TCP and HTTP on both engines: who may call them, the packages,
// the file list, the upload's progress, the Operation_Log rows, PostTrans and the check of the
// branch's change-log statements.
#include "platform/core/Clock.h"
#include "platform/zip/ZipArchive.h"
#include "server/services/exchange/BranchBatch.h"
#include "server/services/exchange/BranchExchange.h"
#include "server/services/exchange/ExchangeRoutines.h"
#include "tests/security/SecurityFixture.h"
#include "tests/support/SharedServers.h"
#include "tests/support/TestMain.h"

#include <httplib.h>

#include <QFile>
#include <QMutex>

namespace branchexchange_test {

using namespace norvane;
using namespace norvane::exchange;
using rpc::Value;

namespace {

// What the test routines export and what the importers were given.
struct Routines {
    // The routines run while the server handles a call, and the test body reads and changes the
    // same fields between calls, so both sides take this lock.
    QMutex mutex;
    // Empty means there is nothing to send: the download then answers nil, and without an export
    // error that still counts as a success.
    QString storesXml;
    // Copied into the exporter's ErrorMsg on each export; a text here turns the nil answer into a
    // logged failure.
    QString exportError;
    // One entry per import in call order. Transfer imports put their type and a colon before the
    // document, stock imports store the document alone.
    QStringList imported;
    // The voucher numbers the transfer import hands back. With an empty list the upload fails even
    // though the import itself returns true.
    QString idList = QStringLiteral("10, 11, 12");
};
// Global because the routines are lambdas without captures that the server calls; RoutinesGuard
// resets it so that no case sees the values of the one before.
Routines state;

// The document a routine was given, whole.
QString textOf(const PackageText &xml)
{
    QByteArray bytes;
    QString error;
    xml.read(
        [&](QByteArrayView piece) {
            bytes += piece;
            return true;
        },
        error);
    // Decoded only after the last piece has arrived: a multi-byte UTF-8 character may be split
    // between two pieces, and decoding each piece by itself would break it.
    return QString::fromUtf8(bytes);
}

// Package routines of the test: one XML entry in a zip, read back from the first entry.
ExchangeRoutines testRoutines()
{
    ExchangeRoutines r;
    r.ConvertXmlStrToCompressedFile = [](TExpVoucher &, const QString &zip, const QString &xml) {
        archive::ZipWriter writer(zip);
        return writer.addData(QStringLiteral("norvane-server.Xml"), xml.toUtf8(), true)
               && writer.commit();
    };
    // The error is copied on every export, the empty one included, so clearing state.exportError
    // is enough to make the next download succeed.
    r.Stores_Export_Rec_gen = [](TExpVoucher &exp) {
        QMutexLocker lock(&state.mutex);
        exp.ErrorMsg = state.exportError;
        return state.storesXml;
    };
    r.CompressedFileToConvertXmlStr = [](TImportVoucher &, const QString &zip) {
        archive::ZipReader reader;
        QByteArray data;
        // The order of the tests matters: entries are looked at only after a successful open, and
        // first() is taken only when the list is not empty.
        if (!reader.open(zip) || reader.entries().isEmpty()
            || !reader.read(reader.entries().first(), data, 1 << 20)) {
            // An unreadable zip is removed here and answered with an empty text. A readable one is
            // left in place, so its removal is up to the caller; the uploads case checks that Temp
            // is empty either way.
            QFile::remove(zip);
            return QString();
        }
        return QString::fromUtf8(data);
    };
    r.ItemsStock_Import_Rec_gen = [](TImportVoucher &, const PackageText &xml) {
        QMutexLocker lock(&state.mutex);
        state.imported << textOf(xml);
        return true;
    };
    // Records the type the server passes along with the document, which lets the cases tell an
    // expiry upload or a direct import apart by its prefix, as in "12:<ItemTransfer/>".
    r.ItemTransfer_Import_Rec = [](TImportVoucher &, const PackageText &xml, QString &ids,
                                   const QString &type) {
        QMutexLocker lock(&state.mutex);
        state.imported << type + QStringLiteral(":") + textOf(xml);
        ids = state.idList;
        return true;
    };
    return r;
}

// Puts the "not available yet" routines back when a test ends.
struct RoutinesGuard {
    // Use one guard at a time: the destructor goes back to the empty set, not to whatever routines
    // were registered before. Declared after the server in each case, it ends before a server that
    // the case owns.
    explicit RoutinesGuard(ExchangeRoutines r) { registerExchangeRoutines(std::move(r)); }
    ~RoutinesGuard()
    {
        // Unregistered before the state is cleared, so that a later call reaches the stubs and not
        // a test routine with half-reset values.
        registerExchangeRoutines({});
        QMutexLocker lock(&state.mutex);
        state.storesXml.clear();
        state.exportError.clear();
        state.imported.clear();
        // Must stay equal to the initial value in Routines, because directImports compares the ids
        // with this text whatever case ran before it.
        state.idList = QStringLiteral("10, 11, 12");
    }
};

// The writer needs a path, so the zip is built on disk and read back as bytes. Callers pass the
// home folder itself and not its Temp, otherwise the upload.zip left behind would show up in
// tempEntries.
QByteArray zipOf(const QString &xml, const QString &folder)
{
    const QString file = folder + QStringLiteral("/upload.zip");
    archive::ZipWriter writer(file);
    writer.addData(QStringLiteral("x.Xml"), xml.toUtf8(), true);
    writer.commit();
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Operation_Log as "store:code:status:user" lines in insertion order.
QStringList logRows(db::Connection &conn)
{
    QStringList rows;
    // P_Id gives the insertion order the cases compare against. A row reads like "3:6:0:admin":
    // store 3, operation 6, status 0 for a failure (1 is a success), user admin.
    const db::Result r = conn.query(
        QStringLiteral("Select Store_Id, Operation_Id, Operation_Status, User_Name From "
                       "Operation_Log Order By P_Id"));
    for (qsizetype i = 0; i < r.rowCount(); ++i)
        rows << QStringLiteral("%1:%2:%3:%4")
                    .arg(r.integer(i, 0))
                    .arg(r.integer(i, 1))
                    .arg(r.integer(i, 2))
                    .arg(r.text(i, 3).trimmed());
    return rows;
}

// What the home's Temp folder holds.
QStringList tempEntries(const QString &home)
{
    // A Temp folder that does not exist gives an empty list too, so the checks for leftovers pass
    // whether or not the server has created it.
    return QDir(home + QStringLiteral("/Temp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

// Handed to the SecurityServer constructor by ExchangeServer; this is how the TMethodAdmin calls
// of the branch exchange get into the test server's registry.
void registerExchange(rpc::Registry &registry)
{
    registerBranchExchange(registry);
}

} // namespace

// The security server with the branch exchange.
struct ExchangeServer : test::SecurityServer {
    // The database comes in by reference and has to outlive the server; NV_EXCHANGE_SERVER ensures
    // this by declaring it first.
    explicit ExchangeServer(test::TestDatabase &database)
        : SecurityServer(database, {}, registerExchange)
    {}
};

// Declares two variables, the server and its database named with the suffix Db, so it cannot be
// wrapped in a block or used as a single statement. QVERIFY returns from the enclosing function,
// so use it directly in a test function that returns void.
#define NV_EXCHANGE_SERVER(var)                                                                   \
    NV_SERVER_DATABASE(var##Db);                                                                  \
    ExchangeServer var(var##Db);                                                                  \
    QVERIFY(var.started)

class tst_branchexchange : public QObject
{
    Q_OBJECT
    // One server per engine for the cases that post and log; the others about the home's
    // folders or the stubs keep their own.
    test::SharedServers<ExchangeServer> m_servers{
        test::securityDatabase(),
        {QStringLiteral("Operation_Log"), QStringLiteral("Trans_a"), QStringLiteral("LUnit")}};

private slots:
    // Global data: each test function runs once per engine row, multiplied by its own rows. With
    // two engines the six rows of uploads give twelve runs.
    void initTestCase_data() { test::addEngineRows(); }
    // Runs once after the last case of the last engine, so the shared servers end here and not
    // with the destruction of the test object.
    void cleanupTestCase() { m_servers.clear(); }

    // The log is never emptied within this case, so each comparison lists the rows of all the
    // calls so far.
    void onlyLoggedInSessionsAndTheStubs()
    {
        NV_EXCHANGE_SERVER(server);
        httplib::Client http("127.0.0.1", server.container.server().httpPort());
        const std::string body = R"({"_parameters":["branch",3,1]})";
        const auto anonymous =
            http.Post("/datasnap/rest/TMethodAdmin/DownloadStoresData", body, "application/json");
        // httplib gives a result without a response when the request itself fails, so it is tested
        // before -> is used on it.
        QVERIFY(anonymous);
        QCOMPARE(anonymous->status, 500);
        QVERIFY(QString::fromStdString(anonymous->body).contains(QStringLiteral("not logged in")));
        // A call refused for lack of a login leaves no row, unlike a stub's failure further down.
        QVERIFY(logRows(server.db.connection()).isEmpty());

        // The branch's own user by Basic credentials: the stub answers nil and logs a failure
        // under that user, whatever name the caller sends.
        httplib::Client branch("127.0.0.1", server.container.server().httpPort());
        branch.set_basic_auth("admin", test::AdminPassword.toStdString());
        const auto answered = branch.Post("/datasnap/rest/TMethodAdmin/DownloadStoresData", body,
                                          "application/json");
        QVERIFY(answered);
        QCOMPARE(answered->status, 200);
        // Store 3 comes from the request body, but the user is admin, who authenticated, and not
        // the "branch" named in the body.
        QCOMPARE(logRows(server.db.connection()), QStringList{"3:6:0:admin"});

        // Over TCP after Login_User: nil, the text of the stub as the error, a row per call.
        auto tcp = server.asAdmin();
        // The name argument holds a quote and a second statement. The row expected for this call
        // is plainly "4:6:0:admin", since the user logged is the one of the session.
        const QList<Value> r =
            tcp->call("TMethodAdmin", "DownloadStoresData",
                      {QStringLiteral("x'); drop table Items; --"), qint16(4), 2});
        QVERIFY(r.last().isNull());
        QCOMPARE(tcp->call("TMethodAdmin", "ErrorMessage").last().toString(),
                 QStringLiteral("This function is not available yet."));
        // This call adds no row: the final comparison has one for store 4 and one for store 5,
        // with nothing in between.
        QCOMPARE(tcp->call("TMethodAdmin", "Download_Kernal_Update").last().isNull(), true);
        // Pending transfers to store 5 from store 2 are logged under store 5.
        QVERIFY(tcp->call("TMethodAdmin", "Download_TransferedItems",
                          {qint16(5), qint16(2), QStringLiteral("b"), 2})
                    .last()
                    .isNull());
        QCOMPARE(logRows(server.db.connection()),
                 (QStringList{"3:6:0:admin", "4:6:0:admin", "5:3:0:admin"}));
    }

    void downloads_data()
    {
        QTest::addColumn<QString>("transport");
        QTest::newRow("tcp") << "tcp";
        QTest::newRow("http") << "http";
    }
    void downloads()
    {
        QFETCH(QString, transport);
        NV_EXCHANGE_SERVER(server);
        RoutinesGuard routines(testRoutines());
        auto client = server.loggedIn(QStringLiteral("admin"), test::AdminPassword, transport);
        // The answer holds the changed parameters first and the return value last: first() is the
        // package's index, last() the zip as a stream or nil.
        const auto storesData = [&] {
            return client->call("TMethodAdmin", "DownloadStoresData",
                                {QStringLiteral("branch"), qint16(5), 2});
        };
        // Nothing to send: nil, no index, a success in the log.
        QList<Value> r = storesData();
        QVERIFY(r.last().isNull());
        QCOMPARE(r.first().toInt32(), 0);
        // An exporter's failure: nil and a failure.
        {
            // The lock sits in a block of its own because the exporter takes the same mutex during
            // storesData(); still holding it there would make the call wait on this thread
            // forever.
            QMutexLocker lock(&state.mutex);
            state.exportError = QStringLiteral("export failed");
        }
        QVERIFY(storesData().last().isNull());
        const QString xml = QStringLiteral("<Stores><R Store_Id=\"1\" Store_name=\"الرئيسي\"/>"
                                           "</Stores>");
        {
            QMutexLocker lock(&state.mutex);
            state.exportError.clear();
            state.storesXml = xml;
        }
        // Packages: a zip holding the XML, indexes 0 and 1, and 2 after the first is released.
        QList<int> indexes;
        // ZipReader opens a path, so the bytes received are written to got.zip in the home folder,
        // outside Temp. The second pass overwrites the file of the first.
        for (int i = 0; i < 2; ++i) {
            r = storesData();
            indexes << r.first().toInt32();
            const QString zip = server.db.home().path() + QStringLiteral("/got.zip");
            QFile out(zip);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(r.last().toStream().data());
            // Closed before reading so that buffered bytes are on disk; otherwise the reader could
            // find a cut-off zip.
            out.close();
            archive::ZipReader reader;
            QVERIFY2(reader.open(zip), qPrintable(reader.error()));
            QByteArray data;
            QVERIFY(reader.read(reader.entries().first(), data, 1 << 20));
            QCOMPARE(QString::fromUtf8(data), xml);
        }
        // Releasing index 0 does not make it free for reuse: the next package gets 2, as the
        // comparison below requires.
        QCOMPARE(client->call("TMethodAdmin", "FreeFileList", {0}).last().toBool(), true);
        indexes << storesData().first().toInt32();
        QCOMPARE(indexes, (QList<int>{0, 1, 2}));
        // Five downloads give five rows: nothing to send (1), the export error (0) and three
        // packages (1 each). FreeFileList is not logged.
        QCOMPARE(logRows(server.db.connection()),
                 (QStringList{"5:6:1:admin", "5:6:0:admin", "5:6:1:admin", "5:6:1:admin",
                              "5:6:1:admin"}));
        // No package stays in the home's Temp folder once its bytes are sent.
        QCOMPARE(tempEntries(server.db.home().path()), QStringList());
    }

    // The columns are the method, whether the package is a real zip, the expected answer and the
    // single log row. The leading 9 of that row is the store number uploads() sends.
    void uploads_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("row");
        QTest::newRow("stock") << "UploadAllItemStock" << true << true << "9:7:1:admin";
        QTest::newRow("stock, unreadable")
            << "UploadAllItemStock" << false << false << "9:7:0:admin";
        // testRoutines() sets no routine for this import, so even a readable package ends in the
        // stub and is logged as a failure.
        QTest::newRow("changes, stub")
            << "UploadItemStockChanges" << true << false << "9:8:0:admin";
        QTest::newRow("lacking, unreadable")
            << "Upload_ItemLacking_Request" << false << false << "9:1:0:admin";
        QTest::newRow("expiry") << "Upload_ExpiryVouchers" << true << true << "9:2:1:admin";
        QTest::newRow("transfer, unreadable")
            << "Upload_TransferVouchers" << false << false << "9:2:0:admin";
    }
    void uploads()
    {
        QFETCH(QString, method);
        QFETCH(bool, readable);
        QFETCH(bool, answer);
        QFETCH(QString, row);
        // The case compares the whole log with one row, so the shared server must start with an
        // empty Operation_Log; that is why m_servers is given this table's name.
        NV_SHARED_SERVER(server, m_servers);
        RoutinesGuard routines(testRoutines());
        auto client = server.asAdmin();
        const QString xml = QStringLiteral("<Stock Store_Id=\"9\"/>");
        const QByteArray package =
            readable ? zipOf(xml, server.db.home().path()) : QByteArray("not a zip at all");
        QList<qint64> blocks;
        const auto callBack = Value::callback([&](const QJsonValue &v) {
            blocks << qint64(v.toDouble());
            return QJsonValue();
        });
        const QList<Value> r = client->call(
            "TMethodAdmin", method,
            {QStringLiteral("branch"), qint16(9), callBack, 2, Value::stream(package)});
        QCOMPARE(r.last().toBool(), answer);
        QCOMPARE(logRows(server.db.connection()), QStringList{row});
        // The package sent is gone from Temp when the call ends, whatever its outcome.
        QCOMPARE(tempEntries(server.db.home().path()), QStringList());
        // Taken only after the upload has returned, since the import routine needs the same mutex
        // during the call.
        QMutexLocker lock(&state.mutex);
        // Checked only for successful rows: a failed upload records nothing, and last() must not
        // be called on an empty list. The comparison is with the end of the text because transfer
        // entries start with their type.
        if (answer)
            QVERIFY(state.imported.last().endsWith(xml));
        // Expiry vouchers go through the same routine as transfers; only the type 12 passed by the
        // server marks them.
        if (method == QLatin1String("Upload_ExpiryVouchers"))
            QCOMPARE(state.imported.last(), QStringLiteral("12:") + xml);
    }

    void uploadCallsBackPerBlock()
    {
        NV_EXCHANGE_SERVER(server);
        RoutinesGuard routines(testRoutines());
        auto client = server.asAdmin();
        QByteArray package = zipOf(QStringLiteral("<Stock/>"), server.db.home().path());
        package.append(QByteArray(40000 - package.size(), '\0'));
        QList<qint64> blocks;
        const auto callBack = Value::callback([&](const QJsonValue &v) {
            blocks << qint64(v.toDouble());
            return QJsonValue();
        });
        client->call("TMethodAdmin", "UploadAllItemStock",
                     {QStringLiteral("branch"), qint16(1), callBack, 2, Value::stream(package)});
        QCOMPARE(blocks.mid(0, 2), (QList<qint64>{16384, 7232}));
    }

    // A change log with a statement the branch may not send fails the import, whose earlier
    // statements are undone; the failure is logged.
    void refusedStatementRollsTheImportBack()
    {
        NV_EXCHANGE_SERVER(server);
        ExchangeRoutines routines = testRoutines();
        // Stands in for the stub of this one import and runs each line of the document as a
        // statement on the importer's own connection, so the statements share the transaction that
        // the failure undoes.
        routines.Items_Stock_Log_Changes_Import = [](TImportVoucher &imp, const PackageText &xml) {
            // RunBranchBatch throws on a statement it refuses, so the loop stops there and the
            // return of true below is not reached.
            for (const QString &statement : textOf(xml).split(u'\n'))
                RunBranchBatch(*imp.Conn.Connection(), statement);
            return true;
        };
        RoutinesGuard guard(routines);
        auto client = server.asAdmin();
        // The first line is an allowed insert and the second a refused delete. The order matters:
        // without the insert before it there would be nothing to undo, and the check of LUnit
        // would prove nothing.
        const QByteArray package =
            zipOf(QStringLiteral("Insert Into [LUnit] (Item_id, Name_a, Name_e) Values (8, 'a', "
                                 "'b')\nDelete From secUsers"),
                  server.db.home().path());
        const QList<Value> r =
            client->call("TMethodAdmin", "UploadItemStockChanges",
                         {QStringLiteral("b"), qint16(4), Value(), 2, Value::stream(package)});
        QCOMPARE(r.last().toBool(), false);
        db::Connection &conn = server.db.connection();
        // The table is empty at the start, so 0 shows that the insert was undone; a count of 1
        // would mean that it had been kept.
        QCOMPARE(conn.query(QStringLiteral("Select Count(*) From LUnit")).integer(0, 0), 0);
        QCOMPARE(conn.query(QStringLiteral("Select Count(*) From secUsers")).integer(0, 0), 6);
        QCOMPARE(logRows(conn), QStringList{"4:8:0:admin"});
        QVERIFY(client->call("TMethodAdmin", "ErrorMessage")
                    .last()
                    .toString()
                    .contains(QStringLiteral("not allowed")));
    }

    void vouchersNeedNumbers()
    {
        NV_EXCHANGE_SERVER(server);
        RoutinesGuard routines(testRoutines());
        {
            // The importer still returns true, so the failure expected below can only come from
            // the empty list of numbers.
            QMutexLocker lock(&state.mutex);
            state.idList.clear();
        }
        auto client = server.asAdmin();
        const QByteArray package =
            zipOf(QStringLiteral("<ItemTransfer/>"), server.db.home().path());
        const QList<Value> r =
            client->call("TMethodAdmin", "Upload_TransferVouchers",
                         {QStringLiteral("b"), qint16(2), Value(), 2, Value::stream(package)});
        QCOMPARE(r.last().toBool(), false);
        QCOMPARE(logRows(server.db.connection()), QStringList{"2:2:0:admin"});
    }

    void directImports()
    {
        NV_EXCHANGE_SERVER(server);
        auto client = server.asAdmin();
        // Empty texts: false for the transfer import, true for the others; the stubs answer
        // false for a text.
        QList<Value> r = client->call("TMethodAdmin", "ItemTransfer_Import_Rec",
                                      {QString(), QString(), QStringLiteral("4")});
        QCOMPARE(r.last().toBool(), false);
        // Runs before the guard is created, so the stubs are still registered; with an empty text
        // the answer is true without an import, while a text reaches the stub and gives false.
        for (const char *m :
             {"Stores_Data_Update", "Item_Log_Changes_Import", "Items_Data_Import_All"}) {
            QCOMPARE(client->call("TMethodAdmin", m, {QString()}).last().toBool(), true);
            QCOMPARE(client->call("TMethodAdmin", m, {QStringLiteral("<x/>")}).last().toBool(),
                     false);
        }
        RoutinesGuard routines(testRoutines());
        r = client->call("TMethodAdmin", "ItemTransfer_Import_Rec",
                         {QStringLiteral("<ItemTransfer/>"), QString(), QStringLiteral("4")});
        // The ids are passed as an empty text and come back changed, ahead of the return value, in
        // the answer's first element.
        QCOMPARE(r.first().toString(), QStringLiteral("10, 11, 12"));
        QCOMPARE(r.last().toBool(), true);
        QMutexLocker lock(&state.mutex);
        // The call sent type "4", yet the routine is expected to receive 12.
        QCOMPARE(state.imported.last(), QStringLiteral("12:<ItemTransfer/>"));
        // Direct imports leave no rows in Operation_Log, neither for the failures of the stubs nor
        // for the import that succeeded.
        QVERIFY(logRows(server.db.connection()).isEmpty());
    }

    void postTrans_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("criteria");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("posted"); // Trans_ID of the posted rows
        // Without a store in the criteria both stores' voucher 7 is posted, hence "7,7"; the next
        // row adds the store and posts one.
        QTest::newRow("one voucher") << "Trans_a"
                                     << "Trans_id=7" << true << "7,7";
        // Also covers a table name in other letter case, parentheses around a term and brackets
        // around a column.
        QTest::newRow("two terms") << "trans_a"
                                   << "(Store_id = 2) And ([Trans_id]=7)" << true << "7";
        QTest::newRow("or") << "Trans_a"
                            << "Trans_id=7 or 1=1" << false << "";
        QTest::newRow("two statements") << "Trans_a"
                                        << "Trans_id=7; delete from Items" << false << "";
        QTest::newRow("other column") << "Trans_a"
                                      << "Posted=0" << false << "";
        QTest::newRow("text value") << "Trans_a"
                                    << "Trans_id='7'" << false << "";
        QTest::newRow("other table") << "secUsers"
                                     << "Trans_id=7" << false << "";
    }
    void postTrans()
    {
        QFETCH(QString, table);
        QFETCH(QString, criteria);
        QFETCH(bool, answer);
        QFETCH(QString, posted);
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &conn = server.db.connection();
        // Two stores share number 7 and number 8 must stay unposted, so a wrong criterion shows up
        // in the result. The explicit std::pair in the first element fixes the list's type; the
        // other braces convert to it.
        for (const auto &[store, id] : {std::pair{1, 7}, {2, 7}, {1, 8}})
            conn.exec(QStringLiteral("Insert Into Trans_a (Store_id, Trans_type, Trans_ID, "
                                     "Trans_date) Values (?, 4, ?, 20240101)"),
                      {store, id});
        // A row in a table PostTrans has no business with; its count must still be 1 after every
        // criterion, refused ones included.
        conn.exec(QStringLiteral("Insert Into LUnit (Item_id, Name_a, Name_e) Values (1, 'a', "
                                 "'a')"));
        auto client = server.asAdmin();
        QCOMPARE(client->call("TMethodAdmin", "PostTrans", {table, criteria}).last().toBool(),
                 answer);
        // Sorted by store to keep the order fixed. When nothing was posted the joined text is
        // empty, which matches the rows with a refused criterion.
        const db::Result r = conn.query(
            QStringLiteral("Select Trans_ID From Trans_a Where Posted = 1 Order By Store_id"));
        QCOMPARE(r.texts(0).join(u','), posted);
        QCOMPARE(conn.query(QStringLiteral("Select Count(*) From LUnit")).integer(0, 0), 1);
        QCOMPARE(conn.query(QStringLiteral("Select Count(*) From secUsers")).integer(0, 0), 6);
    }

    void branchBatchAllowed_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("insert, brackets")
            << "Insert Into [Items] ([Item_id], Name_a) Values ('1', 'x')" << true;
        QTest::newRow("update with where")
            << "update Items_stock set Qty_in = 5 where Item_id = '7' and Store_id = 1" << true;
        // A semicolon inside quotes belongs to the value and does not end the statement, so this
        // counts as one statement.
        QTest::newRow("';' in a value")
            << "Update LUnit Set Name_a = 'a;b' Where Item_id = 1" << true;
        QTest::newRow("closing ';'") << "Delete From IGroups Where Group_id = 3;" << true;
        // The doubled quote keeps the value open, so the semicolon after Brien is still inside it.
        // Reading '' as an end followed by a new start must not lead to a different answer.
        QTest::newRow("quoted quote")
            << "Update Items Set Name_a = 'O''Brien; x' Where 1 = 1" << true;
        QTest::newRow("drop") << "DROP TABLE Items" << false;
        QTest::newRow("create") << "Create Table Items_x (a int)" << false;
        QTest::newRow("two statements")
            << "Update Items Set Name_a = 'x'; Delete From Items_stock" << false;
        QTest::newRow("security table") << "Delete From secUsers Where User_id = 2" << false;
        QTest::newRow("bracketed other") << "Delete From [secUsers]" << false;
        QTest::newRow("comment") << "Delete From Items -- where Item_id = 1" << false;
        QTest::newRow("block comment") << "Delete From Items /* x */" << false;
        QTest::newRow("select") << "Select * From Items" << false;
        QTest::newRow("open quote") << "Update Items Set Name_a = 'x" << false;
        // Begins with the allowed name Items_stock, so a check by prefix would let it through; the
        // table name has to match as a whole.
        QTest::newRow("prefix name") << "Delete From Items_stock_old" << false;
        QTest::newRow("schema name") << "Delete From main.Items" << false;
        QTest::newRow("with") << "With x As (Select 1) Delete From Items" << false;
    }
    void branchBatchAllowed()
    {
        QFETCH(QString, statement);
        QFETCH(bool, allowed);
        QCOMPARE(BranchBatchAllowed(statement), allowed);
    }

    void branchBatchRuns()
    {
        NV_EXCHANGE_SERVER(server);
        db::Connection &conn = server.db.connection();
        // Brackets around names have to work on both engines, though PostgreSQL does not accept
        // them itself, while those inside the quoted value must be stored unchanged. The closing
        // semicolon is accepted as well.
        RunBranchBatch(conn, QStringLiteral("Insert Into [LUnit] ([Item_id], [Name_a], Name_e) "
                                            "Values (4, 'x[1]', 'e');"));
        QCOMPARE(
            conn.query(QStringLiteral("Select Name_a From LUnit Where Item_id = 4")).text(0, 0),
            QStringLiteral("x[1]"));
        // Unlike BranchBatchAllowed, which answers false, running a refused statement throws;
        // refusedStatementRollsTheImportBack relies on this to stop its import.
        QVERIFY_THROWS_EXCEPTION(db::Error,
                                 RunBranchBatch(conn, QStringLiteral("Drop Table LUnit")));
        // A subquery cannot read a password: refused, or the password reads as NULL.
        try {
            // Targets the row inserted at the start of this case; without it the update would
            // change nothing and the check below would have no value to look at.
            RunBranchBatch(conn, QStringLiteral("Update LUnit Set Name_e = (Select User_pass From "
                                                "secUsers Where User_id = 2) Where Item_id = 4"));
        } catch (const db::Error &) {
        }
        const QString e =
            conn.query(QStringLiteral("Select Name_e From LUnit Where Item_id = 4")).text(0, 0);
        // A refused update leaves the 'e' of the insert, which passes. The value itself is the
        // failure message, so a failing run shows what was read.
        QVERIFY2(!e.contains(u'$') && e.size() < 20, qPrintable(e));
    }
};

} // namespace branchexchange_test

// The moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file;
// without it the class's meta-object code would be missing when linking.
NV_TEST_GUILESS_MAIN(branchexchange_test::tst_branchexchange)
#include "tst_branchexchange.moc"
