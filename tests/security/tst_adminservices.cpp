// The generic data services of TMethodAdmin through the server: lookups and aggregates with
// their neutral answers, next ids of text and number keys, scripts, the document store and the
// server facts.
#include "tests/security/SecurityFixture.h"

#include "platform/db/Dialect.h"
#include "server/foundation/adminservices/AdminLookups.h"
#include "server/foundation/adminservices/ServerFacts.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QJsonValue>
#include <QRegularExpression>

namespace adminservices_test {

using namespace norvane;
using namespace norvane::test;
using rpc::Value;

namespace {

// EncryptStr form, used for table and field names, for the criteria of the next-id calls and for
// the upload access code. Which form an argument needs depends on the method called, so check a
// similar call before adding one.
QString letters(const QString &s)
{
    return n47::EncryptStr(s);
}
// FullEncode form, used for criteria, for the script of Exec and for the arguments of the preview
// and delete calls. It has to carry quotes, signs and Arabic letters unchanged.
QString enc(const QString &s)
{
    return n47::FullEncode(s);
}

// Calls one TMethodAdmin method and returns its answers in order, the result at index 0. An error
// raised by the server leaves here as an exception, so a test that expects one wraps the call in
// remoteError().
QList<Value> call(rpc::Client &client, const char *method, const QList<Value> &args = {})
{
    return client.call("TMethodAdmin", method, args);
}

// Tests that need TBank create it themselves. Only the id is a key, and the two names may stay
// null, which the script tests rely on when they insert without Bank_nameE.
void createBankTable(db::Connection &conn)
{
    conn.exec(QStringLiteral("Create Table TBank (Bank_id INTEGER PRIMARY KEY,"
                             " Bank_name VARCHAR(50), Bank_nameE VARCHAR(50))"));
}

// Bytes that show a lost, repeated or swapped block. i * 7 alone would repeat after 256 bytes; i /
// 256 shifts each such run by one, so byte 0 is 0 and byte 256 is 1. The whole pattern repeats
// only after 65536 bytes, more than the 40000 used below.
QByteArray pattern(int size)
{
    // The loop writes every byte, so leaving the buffer unfilled here costs nothing.
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 7 + i / 256) & 0xff);
    return data;
}

} // namespace

// Each test builds its own server and database through NV_SECURITY_SERVER, so tables created in
// one test are not there in the next and the tests can run in any order.
class TestAdminServices : public QObject
{
    Q_OBJECT
private slots:
    // Data given to initTestCase_data is global in Qt Test: every test here runs once for each row
    // added, and a test with rows of its own runs for each pair.
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void lookups()
    {
        // The macro declares both names used from here on: server for the clients and serverDb for
        // direct access to the same database.
        NV_SECURITY_SERVER(server);
        createBankTable(serverDb.connection());
        // Two rows are enough to tell the aggregates apart: the ids give a maximum of 2 and a sum
        // of 3, and the English names sort Ahli before Rajhi.
        serverDb.connection().exec(QStringLiteral(
            "Insert Into TBank (Bank_id, Bank_name, Bank_nameE) Values (1, 'الأهلي', 'Ahli');"
            "Insert Into TBank (Bank_id, Bank_name, Bank_nameE) Values (2, 'الراجحي', 'Rajhi')"));
        auto client = server.asClerk();
        const QString banks = letters("TBank");
        QCOMPARE(call(*client, "DLookup", {banks, letters("Bank_name"), enc("Bank_id = 2")})
                     .at(0)
                     .toString(),
                 QStringLiteral("الراجحي"));
        // Nothing found: "0", not an empty text.
        QCOMPARE(call(*client, "DLookup", {banks, letters("Bank_name"), enc("Bank_id = 9")})
                     .at(0)
                     .toString(),
                 QStringLiteral("0"));
        // The largest of the ids 1 and 2 comes back as text, although the column is an integer;
        // DCount answers an Int32 and DSum a currency.
        QCOMPARE(call(*client, "DMax", {banks, letters("Bank_id"), ""}).at(0).toString(),
                 QStringLiteral("2"));
        // DMin works on a text column as well and compares by text order.
        QCOMPARE(call(*client, "DMin", {banks, letters("Bank_nameE"), ""}).at(0).toString(),
                 QStringLiteral("Ahli"));
        QCOMPARE(call(*client, "DCount", {banks, enc("Bank_nameE Like 'R%'")}).at(0).toInt32(), 1);
        // 1 + 2 = 3, as a currency even though the summed column holds integers.
        QCOMPARE(call(*client, "DSum", {banks, letters("Bank_id"), ""}).at(0).toCurrency(),
                 Currency::fromUnits(3));
        // SQL gives null for a sum over no rows; the client gets a zero currency instead.
        QCOMPARE(call(*client, "DSum", {banks, letters("Bank_id"), enc("Bank_id > 5")})
                     .at(0)
                     .toCurrency(),
                 Currency());
        // The criteria's Arabic survives the full encoding.
        QCOMPARE(call(*client, "DCount", {banks, enc("Bank_name = 'الأهلي'")}).at(0).toInt32(), 1);
        // CheckTopRecord takes its table, field and criteria as plain text, unlike the lookups
        // above.
        QVERIFY(call(*client, "CheckTopRecord", {"TBank", "Bank_id", ""}).at(0).toBool());
        QVERIFY(
            !call(*client, "CheckTopRecord", {"TBank", "Bank_id", "Bank_id = 7"}).at(0).toBool());

        // Failures answer neutral values and leave their text for ErrorMessage.
        const QString missing = letters("No_Such_Table");
        // This is the same "0" that a missing row gives, so only ErrorMessage tells a failed
        // lookup from an empty one.
        QCOMPARE(call(*client, "DLookup", {missing, letters("x"), ""}).at(0).toString(),
                 QStringLiteral("0"));
        QVERIFY(!call(*client, "ErrorMessage").at(0).toString().isEmpty());
        QCOMPARE(call(*client, "DCount", {missing, ""}).at(0).toInt32(), 0);
        QCOMPARE(call(*client, "DSum", {missing, letters("x"), ""}).at(0).toCurrency(),
                 Currency());
        QVERIFY(!call(*client, "CheckTopRecord", {"No_Such_Table", "x", ""}).at(0).toBool());
        // Even a condition that is true for any row answers false when the table does not exist.
        QVERIFY(!call(*client, "DeleteRecord", {missing, enc("1=1")}).at(0).toBool());

        // A failing lookup inside the session's own transaction leaves it usable.
        call(*client, "BeginTrans");
        // PostgreSQL refuses further statements in a transaction after one has failed, until a
        // rollback. The delete that follows succeeds only if the failed count did not spoil the
        // open transaction.
        QCOMPARE(call(*client, "DCount", {missing, ""}).at(0).toInt32(), 0);
        QVERIFY(call(*client, "DeleteRecord", {banks, enc("Bank_id = 1")}).at(0).toBool());
        call(*client, "RollbackTrans");
        // The rollback brings the deleted row back, so both rows count again.
        QCOMPARE(call(*client, "DCount", {banks, ""}).at(0).toInt32(), 2);
        // The same delete outside a transaction stays: one row is left.
        QVERIFY(call(*client, "DeleteRecord", {banks, enc("Bank_id = 1")}).at(0).toBool());
        QCOMPARE(call(*client, "DCount", {banks, ""}).at(0).toInt32(), 1);
    }

    void exec()
    {
        NV_SECURITY_SERVER(server);
        createBankTable(serverDb.connection());
        auto client = server.asClerk();
        // Counts through the client, so the checks below see what the session itself would be told
        // after a script.
        const auto count = [&] {
            return call(*client, "DCount", {letters("TBank"), ""}).at(0).toInt32();
        };
        // a;;b runs a and b.
        QVERIFY(call(*client, "Exec",
                     {enc("Insert Into TBank (Bank_id, Bank_name) Values (1, 'a');;"
                          "Insert Into TBank (Bank_id, Bank_name) Values (2, 'b')")})
                    .at(0)
                    .toBool());
        // The empty statement between the two semicolons is skipped and does not count as a
        // failure.
        QCOMPARE(count(), 2);
        // A failure stops the script and reports; nothing of the call stays done.
        QVERIFY(!call(*client, "Exec",
                      {enc("Insert Into TBank (Bank_id, Bank_name) Values (3, 'c');"
                           "Insert Into No_Such_Table Values (1);"
                           "Insert Into TBank (Bank_id, Bank_name) Values (4, 'd')")})
                     .at(0)
                     .toBool());
        // The engines may report the table name in different letter case, since PostgreSQL folds
        // unquoted names to lower case; hence the comparison without case.
        QVERIFY(call(*client, "ErrorMessage")
                    .at(0)
                    .toString()
                    .contains("no_such_table", Qt::CaseInsensitive));
        // The insert of row 3 ran before the failing statement and must be undone with it: 2 rows,
        // not 3. Row 4 was never reached.
        QCOMPARE(count(), 2);
        // Exec_1 takes its script as plain text, where Exec expects the full encoding.
        QVERIFY(call(*client, "Exec_1", {"Delete From TBank Where Bank_id = 2"}).at(0).toBool());
        QCOMPARE(count(), 1);
    }

    // One row is a method, the column it numbers, the keys already stored and the id expected. The
    // column also chooses the type: Code is text and Num an integer.
    void nextIds_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("next");
        // The number at the end of the largest key goes up and may gain a digit: A9 becomes A10,
        // not B0.
        QTest::addRow("text A9") << "GetNextID"
                                 << "Code" << QStringList{"A7", "A9"} << "A10";
        // A key without digits gets a 1 appended.
        QTest::addRow("text B") << "GetNextID"
                                << "Code" << QStringList{"B"} << "B1";
        QTest::addRow("text empty") << "GetNextID"
                                    << "Code" << QStringList{} << "1";
        // The carry stays within the digits: 19 becomes 20 and the letter is kept.
        QTest::addRow("text A19") << "GetNextID"
                                  << "Code" << QStringList{"A19"} << "A20";
        QTest::addRow("number 41") << "GetNextID"
                                   << "Num" << QStringList{"41", "7"} << "42";
        QTest::addRow("number empty") << "GetNextID"
                                      << "Num" << QStringList{} << "1";
        // The step from one digit to two: after 9 comes 10.
        QTest::addRow("numeric text 1..9")
            << "Get_Next_ID"
            << "Code" << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"} << "10";
        // As text "8" is larger than "12" and would lead to 9. The expected 13 needs the keys
        // compared as numbers.
        QTest::addRow("numeric text 7 8 12") << "Get_Next_ID"
                                             << "Code" << QStringList{"7", "8", "12"} << "13";
        // Again text order would mislead: "3" sorts after "19" and would give 4 instead of 20.
        QTest::addRow("numeric text 19") << "Get_Next_ID"
                                         << "Code" << QStringList{"19", "3"} << "20";
        QTest::addRow("numeric text empty") << "Get_Next_ID"
                                            << "Code" << QStringList{} << "1";
        QTest::addRow("integer 41") << "Get_Next_ID"
                                    << "Num" << QStringList{"41", "40"} << "42";
        QTest::addRow("integer empty") << "Get_Next_ID"
                                       << "Num" << QStringList{} << "1";
    }
    // Stores the keys under group 1 and asks for the next id of that group. The group condition
    // goes letter-encoded, like the table and field names.
    void nextIds()
    {
        QFETCH(QString, method);
        QFETCH(QString, field);
        QFETCH(QStringList, keys);
        QFETCH(QString, next);
        NV_SECURITY_SERVER(server);
        db::Connection &conn = serverDb.connection();
        conn.exec(
            QStringLiteral("Create Table KeyTest (Code VARCHAR(20), Num INTEGER, Grp INTEGER)"));
        // Only the column under test is filled; the other stays null in these rows. Num keys are
        // converted so that an integer is bound to the integer column.
        for (const QString &key : keys)
            conn.exec(field == QLatin1String("Code")
                          ? QStringLiteral("Insert Into KeyTest (Code, Grp) Values (?, 1)")
                          : QStringLiteral("Insert Into KeyTest (Num, Grp) Values (?, 1)"),
                      {field == QLatin1String("Code") ? QVariant(key) : QVariant(key.toInt())});
        // Another group's keys do not count.
        conn.exec(QStringLiteral("Insert Into KeyTest (Code, Num, Grp) Values ('99', 99, 2)"));
        auto client = server.asClerk();
        // The temporary from toLatin1() lives until the end of this whole statement, so the
        // pointer stays valid during the call. Storing the pointer in a variable first would leave
        // it dangling.
        const auto answer = call(*client, method.toLatin1().constData(),
                                 {letters("KeyTest"), letters(field), letters("Grp = 1")});
        QCOMPARE(answer.at(0).debugText().isEmpty(), false);
        // The kind of the answer depends on the method and the column. Turning each into text lets
        // one expected column serve all rows; a double 42 prints as "42".
        if (answer.at(0).kind() == rpc::Kind::Double)
            QCOMPARE(QString::number(answer.at(0).toDouble()), next);
        else if (answer.at(0).kind() == rpc::Kind::String)
            QCOMPARE(answer.at(0).toString(), next);
        else
            QCOMPARE(QString::number(answer.at(0).toInt64()), next);
    }

    // The next-id calls fail in two ways: some failures are raised to the client, while an
    // unsupported field type gives a null answer with its text in ErrorMessage.
    void nextIdErrors()
    {
        NV_SECURITY_SERVER(server);
        // The type name for binary data differs between engines, so it is taken from the dialect.
        serverDb.connection().exec(QStringLiteral("Create Table KeyTest (Code VARCHAR(20), Pic ")
                                   + db::Dialect(serverDb.engine()).blobType() + QLatin1Char(')'));
        serverDb.connection().exec(QStringLiteral("Insert Into KeyTest (Code) Values ('A7')"));
        auto client = server.asClerk();
        // An unknown table or field reaches the client as an error.
        QVERIFY(remoteError([&] {
                    // Unlike the lookups, which swallow a missing table, this call must raise.
                    // remoteError() gives "(no error)" when nothing was raised.
                    call(*client, "GetNextID", {letters("No_Table"), letters("Code"), ""});
                })
                != QStringLiteral("(no error)"));
        // A key with a letter is not a number.
        const QString notNumber = remoteError([&] {
            call(*client, "Get_Next_ID", {letters("KeyTest"), letters("Code"), ""});
        });
        // The refused text is the key already counted up, A8 from the stored A7, so the conversion
        // to a number comes after the step. Only the end of the message is compared.
        QVERIFY2(notNumber.endsWith(QStringLiteral("A8' is not a valid integer value")),
                 qPrintable(notNumber));
        // An unsupported type answers empty with the message.
        QVERIFY(
            call(*client, "GetNextID", {letters("KeyTest"), letters("Pic"), ""}).at(0).isNull());
        QCOMPARE(call(*client, "ErrorMessage").at(0).toString(),
                 QStringLiteral("GetNextID error: Unsupported field data type."));
    }

    // Follows one document through check-in, preview and deletion, comparing the database row, the
    // file on disk and the client's answers along the way. The steps build on each other: the name
    // from check-in is used to the end.
    void documentRoundTrip()
    {
        NV_SECURITY_SERVER(server);
        db::Connection &conn = serverDb.connection();
        // An asset's document row: the attachment tables are the only ones the store writes.
        conn.exec(
            QStringLiteral("Insert Into Asset_Docs (Asset_id, Doc_id, Row_ID) Values (1, 1, 1)"));
        // The criteria name the single row inserted above. noRow differs only in Row_ID, so it
        // fails on the row and not on the table or the field.
        const QString row = QStringLiteral("(Asset_id = 1) and (Doc_id = 1) and (Row_ID = 1)");
        const QString noRow = QStringLiteral("(Asset_id = 1) and (Doc_id = 1) and (Row_ID = 2)");
        auto client = server.asClerk();
        const QByteArray data = pattern(40000);
        QList<double> progress;
        // The lambda writes into progress by reference, so that list must outlive the call.
        // DocCheckIn takes its texts plain, while the preview and delete calls below want them
        // encoded.
        const auto answer = call(*client, "DocCheckIn",
                                 {qint32(5), "Asset_Docs", "Doc_path", row, "Item",
                                  Value::stream(data), Value::callback([&](const QJsonValue &v) {
                                      progress << v.toDouble();
                                      return QJsonValue();
                                  }),
                                  "Asset_Edit"});
        const QString name = answer.at(0).toString();
        // The stored name is the given prefix, an underscore and 32 upper-case hex digits, so the
        // client must keep the returned name to find the document again.
        QVERIFY(QRegularExpression(QStringLiteral("^Item_[0-9A-F]{32}$")).match(name).hasMatch());
        // 40000 bytes make two blocks of 16384 and one of 7232. Three reports come, and their
        // values fit the size of the block still to follow: 16384, then 7232, then 0 at the end.
        QCOMPARE(progress, (QList<double>{16384, 7232, 0}));
        QCOMPARE(
            conn.query(QStringLiteral("Select Doc_path From Asset_Docs")).value(0, 0).toString(),
            name);
        // The store is the default folder, now written into setting 2.
        const QString store = n47::ProgPath() + QStringLiteral("Files/");
        // Read straight from disk, past the server, to show that the file holds the same bytes.
        QCOMPARE(readFile(store + name), data);
        // The setting holds the folder without the closing slash that the path above carries.
        QCOMPARE(
            conn.query(QStringLiteral("Select Setting_value From Settings Where Setting_id = 2"))
                .value(0, 0)
                .toString(),
            n47::ProgPath() + QStringLiteral("Files"));

        auto preview = call(*client, "DocCopyOutForPreview",
                            {qint32(5), enc("Asset_Docs"), enc("Doc_path"), enc(row), name});
        // A preview answers two values: an index for FreeFileList and the content as a stream.
        QCOMPARE(preview.size(), 2);
        QCOMPARE(preview.at(1).toStream().data(), data);
        const qint32 index = preview.at(0).toInt32();
        // Freeing the same index twice answers true both times. An index not handed out yet
        // answers false.
        QVERIFY(call(*client, "FreeFileList", {index}).at(0).toBool());
        QVERIFY(call(*client, "FreeFileList", {index}).at(0).toBool());
        QVERIFY(!call(*client, "FreeFileList", {qint32(index + 1)}).at(0).toBool());
        preview = call(*client, "DocCopyOutForPreview_2", {qint32(5), name});
        QCOMPARE(preview.at(1).toStream().data(), data);
        // The next preview gets the following number: an index that was freed is not used again
        // here.
        QCOMPARE(preview.at(0).toInt32(), index + 1);

        // A row that does not exist.
        preview = call(*client, "DocCopyOutForPreview",
                       {qint32(5), enc("Asset_Docs"), enc("Doc_path"), enc(noRow), name});
        // A null stream means that no document was found. The name is valid and the file exists,
        // so the missing row alone decides.
        QVERIFY(preview.at(1).toStream().isNull());
        QCOMPARE(call(*client, "ErrorMessage").at(0).toString(),
                 QStringLiteral("The required document (") + noRow
                     + QStringLiteral(") not found in database!."));

        // Deletion takes away both parts, the file in the store and the row in Asset_Docs; the
        // next two checks look at one each.
        QVERIFY(call(*client, "DocDelete",
                     {qint32(5), enc("Asset_Docs"), enc("Doc_path"), enc(row), Value(), Value(),
                      enc("Asset_Edit")})
                    .at(0)
                    .toBool());
        QVERIFY(!QFile::exists(store + name));
        QCOMPARE(conn.query(QStringLiteral("Select Count(*) From Asset_Docs")).value(0, 0).toInt(),
                 0);
        // DocCopyOutForPreview_2 takes no row criteria, only the name, so here the missing file
        // leads to the null stream.
        QVERIFY(
            call(*client, "DocCopyOutForPreview_2", {qint32(5), name}).at(1).toStream().isNull());
    }

    // The upload calls that need no document row, with their refusals. A refusal for a logged-in
    // user is an empty name plus a text in ErrorMessage.
    void uploads()
    {
        NV_SECURITY_SERVER(server);
        auto client = server.asClerk();
        int calls = 0;
        const Value counting = Value::callback([&](const QJsonValue &) {
            ++calls;
            return QJsonValue();
        });
        // The access code, letter-encoded.
        QString name =
            call(*client, "DocCheckIn_2",
                 {qint32(5), letters("KdoWavernFlutes48219;"), Value::stream({}), counting})
                .at(0)
                .toString();
        // Without a prefix argument the name is the 32 hex digits alone.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(name).hasMatch());
        // An empty stream has no block to report, so the callback is not run.
        QCOMPARE(calls, 0);
        QCOMPARE(QFileInfo(n47::ProgPath() + QStringLiteral("Files/") + name).size(), 0);
        // The last argument is a null value in place of a callback, so progress reports are
        // optional.
        QCOMPARE(call(*client, "DocCheckIn_2",
                      {qint32(5), letters("wrong"), Value::stream("x"), Value()})
                     .at(0)
                     .toString(),
                 QString());
        QCOMPARE(call(*client, "ErrorMessage").at(0).toString(),
                 QStringLiteral("Incorrect Login"));
        // An empty table name is refused before a document is stored.
        QCOMPARE(call(*client, "DocCheckIn",
                      {qint32(5), "", "F", "1=1", "", Value::stream("x"), Value(), ""})
                     .at(0)
                     .toString(),
                 QString());
        QCOMPARE(call(*client, "ErrorMessage").at(0).toString(),
                 QStringLiteral("Incorrect Table Name"));
        // The clock's files go to Clock-Data under their own names.
        QCOMPARE(call(*client, "DocCheckIn_3",
                      {qint32(5), "clock1.txt", Value::stream("tick"), Value()})
                     .at(0)
                     .toString(),
                 QStringLiteral("clock1.txt"));
        // The answer repeats the given name, and the content is found under it in Clock-Data,
        // without the hex digits the document store adds.
        QCOMPARE(readFile(n47::ProgPath() + QStringLiteral("Clock-Data/clock1.txt")),
                 QByteArray("tick"));
        // Anonymous sessions cannot upload, whatever code they know.
        auto anonymous = server.connect();
        // This refusal is raised as an error, not answered as an empty name like the wrong code
        // above: the call itself is closed to a session without a login.
        QVERIFY(
            remoteError([&] {
                call(*anonymous, "DocCheckIn_2",
                     {qint32(5), letters("KdoWavernFlutes48219;"), Value::stream("x"), Value()});
            })
            != QStringLiteral("(no error)"));
    }

    void namesStayInTheStore_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addRow("parent") << "../x";
        // A marker, replaced in the test by a full path, since the program folder is known only at
        // run time.
        QTest::addRow("absolute") << "OUTSIDE";
        QTest::addRow("backslash") << "..\\x";
        QTest::addRow("dot dot") << "..";
    }
    // Passes a name that leaves the folder to the four calls that turn a name into a path, two
    // writing and two reading, and then checks that the file outside was not touched.
    void namesStayInTheStore()
    {
        QFETCH(QString, name);
        NV_SECURITY_SERVER(server);
        // A file beside the store that a name might reach.
        const QString outside = n47::ProgPath() + QStringLiteral("x");
        QFile f(outside);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep");
        // Closing writes the buffered text to disk; the last check reads the file through another
        // handle.
        f.close();
        if (name == QLatin1String("OUTSIDE"))
            name = outside;
        // Both folders must exist, so that "../x" really leads to the file above and a refusal
        // cannot come from a missing folder.
        QDir().mkpath(n47::ProgPath() + QStringLiteral("Files"));
        QDir().mkpath(n47::ProgPath() + QStringLiteral("Clock-Data"));
        auto client = server.asClerk();
        // The message repeats the name as it was sent, so the replaced absolute path has to be in
        // place before this line.
        const QString refusal =
            QStringLiteral("The file name \"%1\" is not accepted: it must be a "
                           "name without a folder")
                .arg(name);
        QCOMPARE(call(*client, "DocCheckIn_3", {qint32(5), name, Value::stream("evil"), Value()})
                     .at(0)
                     .toString(),
                 QString());
        QCOMPARE(call(*client, "ErrorMessage").at(0).toString(), refusal);
        QVERIFY(
            call(*client, "DocCopyOutForPreview_2", {qint32(5), name}).at(1).toStream().isNull());
        QCOMPARE(call(*client, "ErrorMessage").at(0).toString(), refusal);
        QVERIFY(call(*client, "DocCopyOutForPreview",
                     {qint32(5), enc("Asset_Docs"), enc("Doc_path"),
                      enc("(Asset_id = 1) and (Doc_id = 1) and (Row_ID = 1)"), name})
                    .at(1)
                    .toStream()
                    .isNull());
        // Here the name is passed as the prefix of the stored name, the place where the round trip
        // gives "Item". A prefix can lead out of the folder as well, so it meets the same refusal.
        QCOMPARE(call(*client, "DocCheckIn",
                      {qint32(5), "Asset_Docs", "Doc_path",
                       "(Asset_id = 1) and (Doc_id = 1) and (Row_ID = 1)", name,
                       Value::stream("evil"), Value(), ""})
                     .at(0)
                     .toString(),
                 QString());
        QCOMPARE(call(*client, "ErrorMessage").at(0).toString(), refusal);
        // Checked after all four calls: none of them may have written over the file.
        QCOMPARE(readFile(outside), QByteArray("keep"));
    }

    void plainHelpersAndLanguage()
    {
        NV_SECURITY_SERVER(server);
        createBankTable(serverDb.connection());
        serverDb.connection().exec(
            QStringLiteral("Insert Into TBank (Bank_id, Bank_name) Values (3, 'a');"
                           "Insert Into TBank (Bank_id, Bank_name) Values (8, 'b')"));
        // The ledger methods' helpers take plain texts; the language call of the session module
        // sets the slot that the test method below sets.
        server.container.registry()
            .bind<TMethodAdmin>(QStringLiteral("TMethodAdmin"))
            .method("TestHelpers",
                    [](TMethodAdmin &self, const QString &criteria) {
                        // The helpers need a live TMethodAdmin with its session, so the test
                        // reaches them through a method registered only for this server.
                        const QVariant max = services::MaxValue(
                            self, QStringLiteral("TBank"), QStringLiteral("Bank_id"), criteria);
                        // Count, maximum and looked-up name joined by slashes, so a single answer
                        // shows all three.
                        return QStringLiteral("%1/%2/%3")
                            .arg(services::CountRows(self, QStringLiteral("TBank"), criteria))
                            .arg(max.toString())
                            .arg(services::DLookup_1(self, QStringLiteral("TBank"),
                                                     QStringLiteral("Bank_name"), criteria)
                                     .toString());
                    })
            .method("TestArabic",
                    [](TMethodAdmin &self) { self.session().setClientIsArabic(true); });
        auto client = server.asClerk();
        QCOMPARE(call(*client, "TestHelpers", {""}).at(0).toString(), QStringLiteral("2/8/a"));
        // Only row 8 is above 5: one row, maximum 8, name b.
        QCOMPARE(call(*client, "TestHelpers", {"Bank_id > 5"}).at(0).toString(),
                 QStringLiteral("1/8/b"));
        // With no row found each helper gives its neutral value: a count of 0, and 0 for the
        // maximum and the lookup instead of null.
        QCOMPARE(call(*client, "TestHelpers", {"Bank_id > 9"}).at(0).toString(),
                 QStringLiteral("0/0/0"));
        // The flag belongs to the session, so the later calls of this same client answer their
        // messages in Arabic.
        call(*client, "TestArabic");
        QVERIFY(call(*client, "DocCopyOutForPreview_2", {qint32(5), "../x"})
                    .at(1)
                    .toStream()
                    .isNull());
        QCOMPARE(call(*client, "ErrorMessage").at(0).toString(),
                 QStringLiteral("اسم الملف غير مقبول: \"../x\". يجب أن يكون اسماً بدون مجلد"));
        // The administrator gets false from this call too, as the last test shows; the message is
        // what marks the refusal.
        QCOMPARE(call(*client, "FixArabicInDB").at(0).toBool(), false);
        QCOMPARE(call(*client, "ErrorMessage").at(0).toString(),
                 QStringLiteral("ليس لديك صلاحية لهذه العملية"));
    }

    // GetServerDateAndTime and GetConnectionType answer without a login; the remaining calls are
    // made as the clerk.
    void serverFacts()
    {
        NV_SECURITY_SERVER(server);
        auto anonymous = server.connect();
        const auto dateTime = call(*anonymous, "GetServerDateAndTime");
        QCOMPARE(dateTime.size(), 2);
        const QDate today = QDate::currentDate();
        // The date comes as one number, year * 10000 + month * 100 + day. Midnight between the two
        // readings makes a difference of 1, but at the end of a month 20260131 against 20260201
        // differs by 70, which the second condition accepts.
        QVERIFY(qAbs(dateTime.at(0).toInt32()
                     - (today.year() * 10000 + today.month() * 100 + today.day()))
                    <= 1
                || dateTime.at(0).toInt32() / 100 != today.year() * 100 + today.month());
        // The time is one number too, hours * 100 + minutes, so 2359 is the highest value.
        QVERIFY(dateTime.at(1).toInt32() >= 0 && dateTime.at(1).toInt32() <= 2359);
        const auto type = call(*anonymous, "GetConnectionType");
        QCOMPARE(type.size(), 2);
        QCOMPARE(type.at(1).toBool(), true);
        // The first answer tells whether the server runs on SQLite, so the expected value changes
        // with the engine row.
        QCOMPARE(type.at(0).toBool(), serverDb.engine() == db::Engine::SQLite);
        auto client = server.asClerk();
        QVERIFY(call(*client, "GetConnectionType2").at(0).toBool());
        // The database's clock, read as local time, is today's date (or a day off at midnight).
        const QDateTime db =
            call(*client, "GetCurrentSQLServerDateTime").at(0).toDateTime().toQDateTime();
        QVERIFY(qAbs(db.date().daysTo(QDate::currentDate())) <= 1);
        // Nothing is compared: the call passes if it comes back without raising an error.
        call(*client, "DoUpgrade");
    }

    // Damages the language data on purpose, then checks that a clerk cannot start the repair and
    // that an administrator's call restores it.
    void fixArabicInDB()
    {
        NV_SECURITY_SERVER(server);
        db::Connection &conn = serverDb.connection();
        // Reads the database directly on each call, so it can be used before the damage, after it
        // and after the repair.
        const auto months = [&] {
            return conn.query(QStringLiteral("Select Name_a From LMonth Where Item_id = 1"))
                .value(0, 0)
                .toString();
        };
        // The proper name must be read before the update below overwrites it, as the repaired
        // value is compared with it. An empty one would prove nothing, hence the check.
        const QString january = months();
        QVERIFY(!january.isEmpty());
        conn.exec(QStringLiteral("Update LMonth Set Name_a = 'xx'"));
        conn.exec(QStringLiteral("Delete From LCountry"));
        const bool pg = conn.engine() == db::Engine::PostgreSQL;
        // The time functions are stored in the database only under PostgreSQL, so this part is
        // left out for SQLite.
        if (pg) {
            // The faulty body of old databases: minutes since midnight.
            conn.exec(QStringLiteral(
                "CREATE OR REPLACE FUNCTION dbo.sp_IntToTimeStr(FValue integer, ShowAM integer,"
                " RightLeft integer) RETURNS varchar(10) LANGUAGE sql IMMUTABLE AS $$"
                " SELECT dbo.sp_MinIndexToTimeStr(FValue, ShowAM, RightLeft) $$"));
            // Confirms that the faulty body is in place: 905 minutes are 15 hours and 5 minutes.
            // The right reading takes the digits as hour and minute, 09:05.
            QCOMPARE(conn.query(QStringLiteral("Select dbo.sp_IntToTimeStr(905, 0, 0)"))
                         .value(0, 0)
                         .toString(),
                     QStringLiteral("15:05"));
        }
        auto clerk = server.asClerk();
        QCOMPARE(call(*clerk, "FixArabicInDB").at(0).toBool(), false);
        QCOMPARE(call(*clerk, "ErrorMessage").at(0).toString(),
                 QStringLiteral("You do not have the right to do this"));
        // The refused call must leave the damaged names as they were.
        QCOMPARE(months(), QStringLiteral("xx"));

        auto admin = server.asAdmin();
        // The answer is false even when the repair succeeds. Success shows in the empty message
        // and in the restored data.
        QCOMPARE(call(*admin, "FixArabicInDB").at(0).toBool(), false);
        QCOMPARE(call(*admin, "ErrorMessage").at(0).toString(), QString());
        QCOMPARE(months(), january);
        // The table was emptied above, so rows found here come from the repair. A lower bound is
        // used, so a changed country list does not break the test.
        QVERIFY(conn.query(QStringLiteral("Select Count(*) From LCountry")).value(0, 0).toInt()
                > 100);
        if (pg) {
            // The same call that gave 15:05 before the repair, so the function body itself was
            // replaced.
            QCOMPARE(conn.query(QStringLiteral("Select dbo.sp_IntToTimeStr(905, 0, 0)"))
                         .value(0, 0)
                         .toString(),
                     QStringLiteral("09:05"));
            QCOMPARE(conn.query(QStringLiteral("Select dbo.DateDayName(20261212, 0, 0)"))
                         .value(0, 0)
                         .toString(),
                     QStringLiteral("Saturday"));
        }
    }
};

} // namespace adminservices_test

NV_TEST_GUILESS_MAIN(adminservices_test::TestAdminServices)
#include "tst_adminservices.moc"
