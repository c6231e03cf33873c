// Provider packets from query results and the resolver writing client deltas, on both engines.
#include "platform/data/DataSet.h"
#include "platform/db/Dialect.h"
#include "platform/db/ResultPacket.h"
#include "server/foundation/providers/Resolver.h"
#include "server/foundation/providers/SqlProvider.h"
#include "tests/support/TestDatabase.h"
#include "ProviderFixture.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace resolver_test {

using namespace norvane;
using namespace norvane::data;
using norvane::test::TestDatabase;

namespace {

const QString itemsSql = QStringLiteral("SELECT * FROM Items");

void createItems(db::Connection &c)
{
    const db::Dialect sql(c.engine());
    c.exec(QStringLiteral("CREATE TABLE Items (Item_id INTEGER NOT NULL PRIMARY KEY, "
                          "Name_a VARCHAR(50) NOT NULL, Price ")
           + sql.moneyType() + QStringLiteral(", Trans_date INTEGER, Flag SMALLINT, Pic ")
           + sql.blobType() + QStringLiteral(")"));
    // Unit ids 0 and 1 match the values of Items.Flag, which lets a later test join the two
    // tables.
    c.exec(QStringLiteral("CREATE TABLE Units (Unit_id INTEGER NOT NULL PRIMARY KEY, "
                          "Unit_name VARCHAR(20))"));
    // Money is raw units of a ten-thousandth: 105000 is 10.5. The blob is built with an explicit
    // length, because its first byte is zero and would otherwise end the string. Banana has NULL
    // money and date.
    const QVariantList rows[] = {
        {1, QStringLiteral("Apple"), QVariant::fromValue(Currency::fromRaw(105000)), 20240101, 1,
         QVariant()},
        {2, QStringLiteral("شركة النور"), QVariant::fromValue(*Currency::parse(u"123456789.1234")),
         20240311, 0, QByteArray("\x00\xff", 2)},
        {3, QStringLiteral("Banana"), QVariant(), QVariant(), 1, QVariant()},
    };
    for (const QVariantList &r : rows)
        c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Price, Trans_date, Flag, Pic) "
                              "VALUES (?, ?, ?, ?, ?, ?)"),
               r);
    c.exec(
        QStringLiteral("INSERT INTO Units (Unit_id, Unit_name) VALUES (0, 'Box'), (1, 'Piece')"));
}

// A client data set opened on the provider's query, and the field definitions the server keeps.
struct Client {
    // The two ends of one provider in one object: ds is the client's side, source the server's
    // field definitions. The test connection is passed to each apply, so one client can be played
    // on a connection of its own.
    DataSet ds;
    QList<FieldDef> source;

    Client(db::Connection &c, const QString &sql)
    {
        const DataPacket p = norvane::db::packetOf(c.query(sql));
        source = p.fields;
        // The packet travels to the client as bytes.
        ds.loadPacket(DataPacket::fromBinary(p.toBinary()));
    }

    // Sends the change log through its JSON form, writes it with the server's definitions and
    // gives the outcome back to the data set. Success empties the log; a refusal keeps it. With
    // maxErrors 0 the work stops at the first failing row, and -1 collects every error.
    ApplyResult apply(db::Connection &c, int maxErrors = 0)
    {
        const Delta sent = Delta::fromJsonBytes(ds.delta().toJsonBytes());
        const ApplyResult r = providers::applyDelta(c, source, sent, {maxErrors, false});
        // Reconciling uses the very delta that was sent, so that the row numbers in the result
        // match it.
        ds.reconcile(sent, r);
        return r;
    }

    void edit(int id, const char *field, const QVariant &value)
    {
        QVERIFY(ds.locate(QStringLiteral("Item_id"), id));
        ds.edit();
        ds.fieldByName(QString::fromLatin1(field))->setValue(value);
        ds.post();
    }
};

// The order is fixed by key so that the text can be compared whole. The Pic column is left out and
// is checked separately where it matters.
QString dump(db::Connection &c)
{
    return test::dumpRows(
        c, QStringLiteral(
               "SELECT Item_id, Name_a, Price, Trans_date, Flag FROM Items ORDER BY Item_id"));
}

// What dump() gives for the rows of createItems; tests of refused saves compare against it to show
// that nothing was written.
const QString original = QStringLiteral(
    "1|Apple|10.5|20240101|1 2|شركة النور|123456789.1234|20240311|0 3|Banana|-|-|1");

// The data set's provider interface on one server provider, in process and through the wire
// encodings.
class OneProvider : public DataProvider
{
public:
    // Keeps a reference, so the provider must outlive this object.
    explicit OneProvider(providers::SqlProvider &p) : m_provider(p) {}
    // The name is ignored, as there is a single provider behind it.
    DataPacket getRecords(const QString &) override
    {
        return DataPacket::fromBinary(m_provider.getRecords().toBinary());
    }
    ApplyResult applyUpdates(const QString &, const Delta &delta, int maxErrors) override
    {
        // The delta and the result are both encoded and decoded again, so anything lost in the
        // binary form would show up in the tests.
        const Delta received = Delta::fromBinary(delta.toBinary());
        return ApplyResult::fromBinary(
            m_provider.applyUpdates(received, {maxErrors, false}).toBinary());
    }

private:
    providers::SqlProvider &m_provider;
};

} // namespace

class TestResolver : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void packetTypes();
    void binaryStraightFromResult();
    void editInsertDelete();
    void changedByAnotherUser();
    void failedRowRollsBackAll();
    void generatedKey();
    void onlyTheBaseTableIsWritten();
    void dataSetThroughProvider();
    void columnValuesFollowTheQuery();
    void rowsSharingOneStatement_data();
    void rowsSharingOneStatement();
};

void TestResolver::packetTypes()
{
    NV_TEST_DATABASE(db);
    createItems(db.connection());
    Client client(db.connection(), itemsSql);
    DataSet &ds = client.ds;
    QCOMPARE(ds.fieldCount(), 6);
    QCOMPARE(ds.fieldByName(u"ITEM_ID")->dataType(), FieldType::Int32);
    // Key, size and required flag are taken from the table's definition: the primary key,
    // VARCHAR(50) and NOT NULL.
    QVERIFY(ds.fieldByName(u"item_id")->isKey());
    QCOMPARE(ds.fieldByName(u"Price")->dataType(), FieldType::Currency);
    QCOMPARE(ds.fieldByName(u"Flag")->dataType(), FieldType::Int16);
    QCOMPARE(ds.fieldByName(u"Trans_date")->dataType(), FieldType::Int32);
    QCOMPARE(ds.fieldByName(u"Name_a")->dataType(), FieldType::String);
    QCOMPARE(ds.fieldByName(u"Name_a")->size(), 50);
    QVERIFY(ds.fieldByName(u"Name_a")->isRequired());
    QCOMPARE(ds.fieldByName(u"Pic")->dataType(), FieldType::Blob);
    // Compared in lower case because engines may report the table name in different cases.
    QCOMPARE(ds.fieldByName(u"Price")->baseTable().toLower(), QStringLiteral("items"));
    QVERIFY(ds.locate(QStringLiteral("Item_id"), 2));
    QCOMPARE(ds.fieldByName(u"Price")->asCurrency(), *Currency::parse(u"123456789.1234"));
    QCOMPARE(ds.fieldByName(u"Name_a")->asString(), QStringLiteral("شركة النور"));
    QCOMPARE(ds.fieldByName(u"Pic")->asBytes(), QByteArray("\x00\xff", 2));
    QVERIFY(ds.locate(QStringLiteral("Item_id"), 3));
    // NULL must arrive as null and not as zero, for money and for the date number alike.
    QVERIFY(ds.fieldByName(u"Price")->isNull());
    QVERIFY(ds.fieldByName(u"Trans_date")->isNull());
    // The same packet in JSON.
    const DataPacket viaJson = DataPacket::fromJsonBytes(
        norvane::db::packetOf(db.connection().query(itemsSql)).toJsonBytes());
    // Second row, third column: the price of item 2. It must come back from JSON as Currency with
    // all four decimals, not as a floating-point number.
    QCOMPARE(viaJson.rows[1][2], QVariant::fromValue(*Currency::parse(u"123456789.1234")));

    // One mapping for every reader: the library's own data sets get the same types, with every
    // field editable and optional.
    using norvane::db::PacketFields;
    const auto local = norvane::db::packetOf(db.connection().query(itemsSql), PacketFields::Local);
    const auto provided = norvane::db::packetOf(db.connection().query(itemsSql));
    QCOMPARE(local.fields.size(), provided.fields.size());
    // The types match column by column, while the local form drops the required and read-only
    // marks.
    for (qsizetype i = 0; i < local.fields.size(); ++i) {
        QCOMPARE(local.fields[i].type, provided.fields[i].type);
        QVERIFY(!local.fields[i].required && !local.fields[i].readOnly);
    }
    QCOMPARE(local.rows, provided.rows);

    // An integer expression of unknown width that does not fit 32 bits is not cut.
    const auto big = norvane::db::packetOf(db.connection().query(
        QStringLiteral("SELECT MAX(Item_id) + 5000000000 AS Big FROM Items")));
    // The largest id is 3, so the sum is 5000000003, beyond the 32-bit limit of 2147483647. The
    // column must therefore be typed as 64-bit.
    QCOMPARE(big.fields[0].type, FieldType::Int64);
    QCOMPARE(big.rows[0][0].toLongLong(), 5000000003LL);
}

void TestResolver::binaryStraightFromResult()
{
    // What TCP clients receive is written from the result's columns without QVariant rows; it
    // must be the very packet the generic path makes, typed fast paths and fallbacks alike.
    NV_TEST_DATABASE(db);
    db::Connection &c = db.connection();
    createItems(c);
    // Done on SQLite alone, because PostgreSQL refuses such values in typed columns.
    if (c.engine() == db::Engine::SQLite) {
        // SQLite keeps what was stored: a REAL in an INTEGER column, text in a money column.
        c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Price, Trans_date, Flag) "
                              "VALUES (4, 'Mixed', 'n/a', 20240101.5, 1)"));
    }
    // The queries cover plain table columns, computed and cast columns, and a result without rows,
    // where the packet still has to carry its columns.
    const QStringList queries = {
        itemsSql,
        QStringLiteral("SELECT Item_id * 2 AS Twice, Name_a || '*' AS Label, Price, "
                       "CAST(Item_id AS BIGINT) AS Big FROM Items ORDER BY Item_id"),
        QStringLiteral("SELECT * FROM Items WHERE Item_id < 0"),
    };
    for (const QString &sql : queries) {
        const db::Result result = c.query(sql);
        const QByteArray direct =
            norvane::db::packetBinaryOf(result, norvane::db::fieldDefsOf(result.columns()));
        // Compared byte for byte, so any change to one writer must be matched in the other.
        QCOMPARE(direct, norvane::db::packetOf(result).toBinary());
        providers::SqlProvider provider(c, sql);
        // The provider runs the query itself and must hand out the same bytes, and afterwards keep
        // the same field definitions.
        QCOMPARE(provider.getRecordsBinary(), direct);
        QCOMPARE(provider.fieldDefs(), norvane::db::fieldDefsOf(result.columns()));
    }
}

void TestResolver::editInsertDelete()
{
    NV_TEST_DATABASE(db);
    db::Connection &c = db.connection();
    createItems(c);
    Client client(c, itemsSql);
    client.edit(1, "Name_a", QStringLiteral("تفاح"));
    // The new price is given as text and is the smallest step money can hold, so rounding on the
    // way would turn it into zero.
    client.edit(2, "Price", QStringLiteral("0.0001"));
    QVERIFY(client.ds.locate(QStringLiteral("Item_id"), 3));
    client.ds.deleteRecord();
    // Price and date are not set on the new row and must be stored as NULL, shown as "-" in the
    // dump below.
    client.ds.append();
    client.ds.fieldByName(u"Item_id")->setAsInteger(4);
    client.ds.fieldByName(u"Name_a")->setAsString(QStringLiteral("Cherry"));
    client.ds.fieldByName(u"Flag")->setAsInteger(0);
    client.ds.post();
    const ApplyResult r = client.apply(c);
    QVERIFY(r.applied);
    QVERIFY(r.errors.isEmpty());
    QCOMPARE(dump(c), QStringLiteral("1|تفاح|10.5|20240101|1 2|شركة النور|0.0001|20240311|0 "
                                     "4|Cherry|-|-|0"));
    // The successful save has emptied the change log, so the next apply sends no rows.
    QCOMPARE(client.ds.changeCount(), 0);
    // The blob nobody touched is still there.
    QCOMPARE(c.query(QStringLiteral("SELECT Pic FROM Items WHERE Item_id = 2"))
                 .value(0, 0)
                 .toByteArray(),
             QByteArray("\x00\xff", 2));
    // Applying an empty log writes nothing and succeeds.
    QVERIFY(client.apply(c).applied);
}

void TestResolver::changedByAnotherUser()
{
    NV_TEST_DATABASE(db);
    // A second connection stands for the other user, so the conflict is found in the database and
    // not in shared memory.
    auto other = db.openConnection();
    db::Connection &c = db.connection();
    createItems(c);
    Client first(c, itemsSql);
    // Both clients read before either writes, so each holds the same original values.
    Client second(*other, itemsSql);

    first.edit(2, "Name_a", QStringLiteral("الأول"));
    QVERIFY(first.apply(c).applied);

    // The second user changes the same field from the value he read: refused, nothing written.
    second.edit(2, "Name_a", QStringLiteral("الثاني"));
    // A valid change in the same delta. It is refused together with the conflicting one: Apple
    // keeps Flag 1 in the dump below.
    second.edit(1, "Flag", 0);
    ApplyResult r = second.apply(*other);
    QVERIFY(!r.applied);
    QCOMPARE(r.errors.size(), 1);
    // The conflict is in the first row of the delta, and rows count from 0.
    QCOMPARE(r.errors[0].deltaRow, 0);
    QCOMPARE(r.errors[0].code, providers::RecordChangedCode);
    QCOMPARE(r.errors[0].message, QStringLiteral("Record not found or changed by another user"));
    // Both edits stay in the log after the refusal, so the user can mend them or cancel.
    QCOMPARE(second.ds.changeCount(), 2);
    QCOMPARE(dump(c), QStringLiteral("1|Apple|10.5|20240101|1 2|الأول|123456789.1234|20240311|0 "
                                     "3|Banana|-|-|1"));

    // Another field of the same row is no conflict: the money compares exactly.
    second.ds.cancelUpdates();
    // After cancelling, this client still holds the old name, which no longer matches the table.
    // Saving the price succeeds all the same, because the name was not changed here and so is not
    // compared.
    second.edit(2, "Price", QStringLiteral("7"));
    QVERIFY(second.apply(*other).applied);
    // Second line of the dump: the first user's name and the second user's price are both there.
    QCOMPARE(dump(c).section(u' ', 1, 1), QStringLiteral("2|الأول|7|20240311|0"));

    // A row the other user deleted is gone for an update and for a delete.
    QVERIFY(first.ds.locate(QStringLiteral("Item_id"), 3));
    first.ds.deleteRecord();
    QVERIFY(first.apply(c).applied);
    // The second client has not refreshed, so it still shows item 3 and can edit it.
    second.edit(3, "Name_a", QStringLiteral("x"));
    // A missing row gives the same code as a changed one; the client cannot tell the two apart by
    // it.
    QCOMPARE(second.apply(*other).errors.value(0).code, providers::RecordChangedCode);
    // Clears the refused edit, so that the delete below is tried on its own.
    second.ds.cancelUpdates();
    QVERIFY(second.ds.locate(QStringLiteral("Item_id"), 3));
    second.ds.deleteRecord();
    QVERIFY(!second.apply(*other).applied);
}

void TestResolver::failedRowRollsBackAll()
{
    NV_TEST_DATABASE(db);
    db::Connection &c = db.connection();
    createItems(c);
    Client client(c, itemsSql);
    // Row 0 of the delta is valid; the two inserts after it both take keys that exist.
    client.edit(1, "Name_a", QStringLiteral("changed"));
    client.ds.append();
    client.ds.fieldByName(u"Item_id")->setAsInteger(2); // the key exists
    client.ds.fieldByName(u"Name_a")->setAsString(QStringLiteral("dup"));
    client.ds.post();
    client.ds.append();
    client.ds.fieldByName(u"Item_id")->setAsInteger(3); // so does this one
    client.ds.fieldByName(u"Name_a")->setAsString(QStringLiteral("dup"));
    client.ds.post();

    ApplyResult r = client.apply(c);
    QVERIFY(!r.applied);
    // With the default limit of 0 errors the work ends at row 1, so the second duplicate is not
    // reported.
    QCOMPARE(r.errors.size(), 1);
    QCOMPARE(r.errors[0].deltaRow, 1);
    // Code and text come from the engine and differ between them, so only their presence is
    // checked.
    QVERIFY(r.errors[0].code != 0);
    QVERIFY(!r.errors[0].message.isEmpty());
    QCOMPARE(dump(c), original);
    QCOMPARE(client.ds.changeCount(), 3);

    // Collecting every error still writes nothing.
    r = client.apply(c, -1);
    // With -1 the resolver goes on past row 1 and reports row 2 too. On PostgreSQL a failed
    // statement blocks its transaction until something is rolled back, so continuing takes care
    // there.
    QVERIFY(!r.applied);
    QCOMPARE(r.errors.size(), 2);
    QCOMPARE(r.errors[1].deltaRow, 2);
    QCOMPARE(dump(c), original);
    // The same connection works normally afterwards.
    client.ds.cancelUpdates();
    // A transaction left open or broken by the refused saves would make this one fail.
    client.edit(3, "Flag", 5);
    QVERIFY(client.apply(c).applied);
    QVERIFY(dump(c).endsWith(u"3|Banana|-|-|5"));
}

void TestResolver::generatedKey()
{
    NV_TEST_DATABASE(db);
    db::Connection &c = db.connection();
    // Both forms let the database number the rows: SERIAL on PostgreSQL, and on SQLite an INTEGER
    // PRIMARY KEY, which is filled in when no value is given.
    c.exec(
        c.engine() == db::Engine::PostgreSQL
            ? QStringLiteral("CREATE TABLE Notes (Note_id SERIAL PRIMARY KEY, Body VARCHAR(100))")
            : QStringLiteral(
                "CREATE TABLE Notes (Note_id INTEGER PRIMARY KEY, Body VARCHAR(100))"));
    c.exec(QStringLiteral("INSERT INTO Notes (Body) VALUES ('first')"));
    Client client(c, QStringLiteral("SELECT * FROM Notes"));
    client.ds.append();
    // Note_id is left unset on purpose, so the database assigns it. The first note took 1, so this
    // one becomes 2.
    client.ds.fieldByName(u"Body")->setAsString(QStringLiteral("ملاحظة"));
    client.ds.post();
    const ApplyResult r = client.apply(c);
    QVERIFY(r.applied);
    // The generated key travels back in the result, one entry for the one insert, and reconciling
    // puts it into the client's row.
    QCOMPARE(r.updatedValues.size(), 1);
    // The appended row is still the current record, so it shows the key without a new fetch.
    QCOMPARE(client.ds.fieldByName(u"Note_id")->asInteger(), 2);
    QCOMPARE(
        c.query(QStringLiteral("SELECT Body FROM Notes WHERE Note_id = 2")).value(0, 0).toString(),
        QStringLiteral("ملاحظة"));
}

void TestResolver::onlyTheBaseTableIsWritten()
{
    NV_TEST_DATABASE(db);
    db::Connection &c = db.connection();
    createItems(c);
    // Flags 1, 0 and 1 join to Piece, Box and Piece, so each item has exactly one unit and the
    // query returns three rows.
    Client client(c, QStringLiteral("SELECT Items.Item_id, Items.Name_a, Units.Unit_name "
                                    "FROM Items INNER JOIN Units ON Units.Unit_id = Items.Flag "
                                    "ORDER BY Items.Item_id"));
    QCOMPARE(client.ds.recordCount(), 3);
    // The column comes from the joined table. Changing it is not an error: the save succeeds and
    // Units keeps its value.
    client.edit(1, "Unit_name", QStringLiteral("Crate"));
    client.edit(1, "Name_a", QStringLiteral("Apples"));
    QVERIFY(client.apply(c).applied);
    QVERIFY(dump(c).startsWith(u"1|Apples|"));
    QCOMPARE(c.query(QStringLiteral("SELECT Unit_name FROM Units WHERE Unit_id = 1"))
                 .value(0, 0)
                 .toString(),
             QStringLiteral("Piece"));

    // The delta's own names and origins choose nothing the provider does not serve.
    Delta forged = client.ds.delta();
    // Starts from the served fields and then lets field 1 claim to be Units.Unit_name while
    // keeping its name, Name_a.
    forged.fields = client.source;
    forged.fields[1].table = QStringLiteral("Units");
    forged.fields[1].column = QStringLiteral("Unit_name");
    DeltaRow row;
    row.kind = UpdateKind::Modify;
    // The original values must match what is stored, Apples here, or the save would be refused as
    // a conflict before the point of the test is reached.
    row.original = {1, QStringLiteral("Apples"), QStringLiteral("Piece")};
    row.current = {1, QStringLiteral("Hacked"), QStringLiteral("Piece")};
    // Positions in the field list, so 1 means that Name_a changed.
    row.changed = {1};
    forged.rows = {row};
    // The field is matched by name against the server's own definitions, and these say
    // Items.Name_a. The origin claimed in the delta has no effect.
    QVERIFY(providers::applyDelta(c, client.source, forged).applied);
    QVERIFY(dump(c).startsWith(u"1|Hacked|"));
    QCOMPARE(c.query(QStringLiteral("SELECT Unit_name FROM Units WHERE Unit_id = 1"))
                 .value(0, 0)
                 .toString(),
             QStringLiteral("Piece"));
    // A name the provider does not serve is an error, not a change that is skipped.
    forged.fields[1].name = QStringLiteral("Password");
    const ApplyResult refused = providers::applyDelta(c, client.source, forged);
    QVERIFY(!refused.applied);
    QCOMPARE(refused.errors.value(0).message, QStringLiteral("Field 'Password' not found"));
    // A changed field the delta does not have refuses it whole, as on the wire.
    forged.fields[1].name = QStringLiteral("Name_a");
    // The delta has three fields, 0 to 2, so position 7 points at nothing.
    forged.rows[0].changed = {1, 7};
    const ApplyResult malformed = providers::applyDelta(c, client.source, forged);
    QVERIFY(!malformed.applied);
    // Row -1 marks an error of the whole delta and not of one row.
    QCOMPARE(malformed.errors.value(0).deltaRow, -1);
    QVERIFY(dump(c).startsWith(u"1|Hacked|"));
}

void TestResolver::dataSetThroughProvider()
{
    NV_TEST_DATABASE(db);
    db::Connection &c = db.connection();
    createItems(c);
    providers::SqlProvider provider(c, QStringLiteral("SELECT * FROM Items WHERE Flag = 1"));
    // Saving before any fetch learns the columns first.
    {
        // A provider that has fetched nothing has no field definitions yet, so applying must get
        // them by itself. The row inserted here is item 9 with Flag 1.
        OneProvider direct(provider);
        Delta d;
        d.fields = norvane::db::packetOf(c.query(itemsSql)).fields;
        d.rows << DeltaRow{UpdateKind::Insert,
                           {},
                           {9, QStringLiteral("Fig"), QVariant(), QVariant(), 1, QVariant()},
                           {},
                           1};
        QVERIFY(direct.applyUpdates(QString(), d, 0).applied);
    }
    OneProvider remote(provider);
    DataSet ds;
    ds.setProvider(&remote);
    ds.setProviderName(QStringLiteral("Items"));
    // Ordered by key, so the first record after opening is item 1 and the edit below needs no
    // locate.
    ds.setIndexFieldNames(QStringLiteral("Item_id"));
    ds.open();
    // Items 1 and 3 have Flag 1, and item 9 was added above.
    QCOMPARE(ds.recordCount(), 3);
    ds.edit();
    ds.fieldByName(u"Name_a")->setAsString(QStringLiteral("Apricot"));
    ds.post();
    QCOMPARE(ds.applyUpdates(0), 0);
    QVERIFY(dump(c).startsWith(u"1|Apricot|"));
    // Re-pointed at another text, the provider serves only the new rows.
    provider.setCommandText(QStringLiteral("SELECT * FROM Items WHERE Flag = 0"));
    ds.refresh();
    // Item 2 is the only one with Flag 0, so it is also the current record for the next edit.
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(ds.fieldByName(u"Item_id")->asInteger(), 2);
    // A refused save leaves the data set's changes for the user to mend.
    c.exec(QStringLiteral("UPDATE Items SET Name_a = 'other' WHERE Item_id = 2"));
    ds.edit();
    ds.fieldByName(u"Name_a")->setAsString(QStringLiteral("mine"));
    ds.post();
    // The table's name was changed to "other" behind the data set, so the original value no longer
    // matches and one error is returned.
    QCOMPARE(ds.applyUpdates(0), 1);
    QCOMPARE(ds.lastApplyErrors().value(0).code, providers::RecordChangedCode);
    QCOMPARE(ds.changeCount(), 1);
}

// A provider that keeps one column to given values judges the field that writes that column in
// the query it serves now, whatever the delta's fields are called and however they are spelt.
void TestResolver::columnValuesFollowTheQuery()
{
    NV_TEST_DATABASE(db);
    db::Connection &c = db.connection();
    // The restricted column is part of the key, and Note is a second integer column, so the two
    // can trade places in the query further down.
    c.exec(QStringLiteral("CREATE TABLE Docs (Kind INTEGER NOT NULL, Doc_id INTEGER NOT NULL,"
                          " Name_a VARCHAR(20), Note INTEGER, PRIMARY KEY (Kind, Doc_id))"));
    providers::SqlProvider provider(c,
                                    QStringLiteral("SELECT Kind, Doc_id, Name_a, Note FROM Docs"));
    // Rows may be written only with Kind 7; the text is the reason given for a refusal.
    provider.setColumnValues(QStringLiteral("Kind"), {7}, QStringLiteral("not this kind"));
    // Builds a one-row insert from the definitions served now, then renames the fields by
    // position. The names can thus be respelt while the values stay in query order. It returns
    // whether the row was written.
    const auto insert = [&](const QStringList &names, const QVariantList &values) {
        Delta d;
        d.fields = provider.fieldDefs();
        for (qsizetype i = 0; i < names.size(); ++i)
            d.fields[i].name = names.at(i);
        d.rows << DeltaRow{UpdateKind::Insert, {}, values, {}, 1};
        return provider.applyUpdates(d).applied;
    };
    // Fetching fills the provider's field definitions, which the helper above copies.
    provider.getRecords();
    const QStringList asServed{QStringLiteral("Kind"), QStringLiteral("Doc_id"),
                               QStringLiteral("Name_a"), QStringLiteral("Note")};
    QVERIFY(insert(asServed, {7, 1, QStringLiteral("a"), 0}));
    QVERIFY(!insert(asServed, {8, 2, QStringLiteral("b"), 0}));
    // Spelt in other cases: the same fields.
    const QStringList otherCase{QStringLiteral("KIND"), QStringLiteral("doc_id"),
                                QStringLiteral("NAME_A"), QStringLiteral("note")};
    // Kind 8 under the name KIND is refused just like the plain spelling; a case-sensitive match
    // would let it through.
    QVERIFY(!insert(otherCase, {8, 3, QStringLiteral("c"), 0}));
    QVERIFY(insert(otherCase, {7, 4, QStringLiteral("d"), 0}));
    // Re-pointed at a text whose names write each other's columns: "Note" writes Kind now.
    provider.setCommandText(
        QStringLiteral("SELECT Note AS Kind, Doc_id, Name_a, Kind AS Note FROM Docs"));
    // Fetched again so that the definitions belong to the new text.
    provider.getRecords();
    // The field called Kind carries 7 but writes the column Note. The field called Note carries 8
    // and writes Kind, so the row is refused.
    QVERIFY(!insert(asServed, {7, 5, QStringLiteral("e"), 8}));
    // The reverse is accepted: 8 goes to Note and 7 to Kind, stored as 7|6|f|8 in the comparison
    // below.
    QVERIFY(insert(asServed, {8, 6, QStringLiteral("f"), 7}));
    QCOMPARE(test::dumpRows(c, QStringLiteral("SELECT Kind, Doc_id, Name_a, Note FROM Docs"
                                              " ORDER BY Doc_id")),
             QStringLiteral("7|1|a|0 7|4|d|0 7|6|f|8"));
}

void TestResolver::rowsSharingOneStatement_data()
{
    // Each edit: "id field value" (value "-" for NULL), "+ id name" inserts, "x id" deletes.
    QTest::addColumn<QStringList>("edits");
    // What another user writes after the client read and before it saves.
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QString>("after");
    // A column the client's rules hide; the rules apply to the save when one is named.
    QTest::addColumn<QString>("hidden");
    // The three items of createItems plus the two the test adds itself.
    const QString base = original + QStringLiteral(" 4|Date|2.5|-|0 5|Fig|2.1234|-|1");
    // The originals mix values and NULL (item 3 has no price) and so do the new values. A value
    // left bound from the row before would show in the result.
    QTest::newRow("NULL and values through one statement")
        << QStringList{"1 Price -", "2 Price 7", "3 Price 8", "4 Price -"} << QString() << true
        << QStringLiteral("1|Apple|-|20240101|1 2|شركة النور|7|20240311|0 3|Banana|8|-|1 "
                          "4|Date|-|-|0 5|Fig|2.1234|-|1")
        << QString();
    // The Flag update falls between updates of Name_a, so the first statement is taken up again
    // after another one has run.
    QTest::newRow("a row of another shape between")
        << QStringList{"1 Name_a x1", "2 Flag 5", "3 Name_a x3", "5 Name_a x5"} << QString()
        << true
        << QStringLiteral("1|x1|10.5|20240101|1 2|شركة النور|123456789.1234|20240311|5 "
                          "3|x3|-|-|1 4|Date|2.5|-|0 5|x5|2.1234|-|1")
        << QString();
    // Two deletes share a statement and an update of another row follows.
    QTest::newRow("deletes and an update")
        << QStringList{"x 1", "x 3", "4 Name_a w"} << QString() << true
        << QStringLiteral("2|شركة النور|123456789.1234|20240311|0 4|w|2.5|-|0 "
                          "5|Fig|2.1234|-|1")
        << QString();
    // Item 1 is written before item 2 is found changed. The expected text holds the other user's
    // value alone, so y1 was undone and y3 not kept.
    QTest::newRow("a changed row in the middle rolls back all")
        << QStringList{"1 Name_a y1", "2 Name_a y2", "3 Name_a y3"}
        << QStringLiteral("UPDATE Items SET Name_a = 'other' WHERE Item_id = 2") << false
        << QString(base).replace(QStringLiteral("شركة النور"), QStringLiteral("other"))
        << QString();
    // Item 6 goes in before the duplicate and item 7 is tried after it; neither may remain.
    QTest::newRow("an existing key in the middle of inserts")
        << QStringList{"+ 6 n6", "+ 2 dup", "+ 7 n7"} << QString() << false << base << QString();
    // Money stored with more decimals than it is read with is found by its four decimals...
    QTest::newRow("money found at four decimals")
        << QStringList{"5 Price 3", "4 Price 3"} << QString() << true
        << QString(base)
               .replace(QStringLiteral("2.5|"), QStringLiteral("3|"))
               .replace(QStringLiteral("2.1234"), QStringLiteral("3"))
        << QString();
    // ...and one another user moved past them is a conflict.
    QTest::newRow("money changed at the fourth decimal")
        << QStringList{"4 Price 3", "5 Price 3"}
        << QStringLiteral("UPDATE Items SET Price = 2.12346 WHERE Item_id = 5") << false
        << QString(base).replace(QStringLiteral("2.1234"), QStringLiteral("2.1235")) << QString();
    // The date's original is NULL for items 3 and 4 and a value for item 1, which is set to NULL.
    // Comparing with NULL needs other SQL than comparing with a value.
    QTest::newRow("texts, dates and NULL originals")
        << QStringList{"1 Name_a نور", "2 Name_a x", "3 Trans_date 20240501",
                       "4 Trans_date 20240502", "1 Trans_date -"}
        << QString() << true
        << QStringLiteral("1|نور|10.5|-|1 2|x|123456789.1234|20240311|0 3|Banana|-|20240501|1 "
                          "4|Date|2.5|20240502|0 5|Fig|2.1234|-|1")
        << QString();
    // The inserted rows set only key and name, so the three other columns show "-".
    QTest::newRow("inserts and a delete")
        << QStringList{"+ 6 ستة", "+ 7 n7", "x 5"} << QString() << true
        << QString(base).replace(QStringLiteral(" 5|Fig|2.1234|-|1"),
                                 QStringLiteral(" 6|ستة|-|-|- 7|n7|-|-|-"))
        << QString();
    // The delete of item 4 is undone because item 5 is already gone, so the expected text lacks
    // item 5 alone.
    QTest::newRow("a delete of a row another user removed")
        << QStringList{"x 4", "x 5"} << QStringLiteral("DELETE FROM Items WHERE Item_id = 5")
        << false << QString(base).remove(QStringLiteral(" 5|Fig|2.1234|-|1")) << QString();
    // A column the rules hide is never written, whatever else the delta holds...
    QTest::newRow("a hidden column refused")
        << QStringList{"1 Name_a z", "2 Flag 9", "3 Name_a w"} << QString() << false << base
        << QStringLiteral("Flag");
    // ...while the rows that leave it alone are written under the same rules.
    QTest::newRow("the other columns under the rules")
        << QStringList{"1 Name_a z", "+ 6 n6", "x 3"} << QString() << true
        << QStringLiteral("1|z|10.5|20240101|1 2|شركة النور|123456789.1234|20240311|0 "
                          "4|Date|2.5|-|0 5|Fig|2.1234|-|1 6|n6|-|-|-")
        << QStringLiteral("Flag");
}

// A delta's rows of one kind and shape run one statement again and again: NULLs and values,
// rows of other shapes between them and a failing row must each behave as on their own.
void TestResolver::rowsSharingOneStatement()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, meanwhile);
    QFETCH(bool, applied);
    QFETCH(QString, after);
    QFETCH(QString, hidden);
    NV_TEST_DATABASE(db);
    db::Connection &c = db.connection();
    createItems(c);
    // 2.12344 has five decimals and is read as 2.1234. The conflict row stores 2.12346, which
    // reads as 2.1235, so it differs from the original the client holds.
    c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Price, Flag) "
                          "VALUES (4, 'Date', 2.5, 0), (5, 'Fig', 2.12344, 1)"));
    Client client(c, itemsSql);
    for (const QString &edit : edits) {
        // Split at spaces, so a name or value in an edit must be a single word.
        const QStringList e = edit.split(u' ');
        if (e[0] == u"+") {
            client.ds.append();
            client.ds.fieldByName(u"Item_id")->setAsInteger(e[1].toInt());
            client.ds.fieldByName(u"Name_a")->setAsString(e[2]);
            client.ds.post();
        } else if (e[0] == u"x") {
            QVERIFY(client.ds.locate(QStringLiteral("Item_id"), e[1].toInt()));
            client.ds.deleteRecord();
        } else {
            // An invalid QVariant sets the field to NULL. Any other value is passed as text and
            // converted by the field, so "7" becomes money.
            client.edit(e[0].toInt(), e[1].toLatin1().constData(),
                        e[2] == u"-" ? QVariant() : QVariant(e[2]));
        }
    }
    // Runs after the client has read and edited but before it saves, which is what makes it a
    // conflict.
    if (!meanwhile.isEmpty())
        c.exec(meanwhile);
    db::ClientRules rules;
    // Table and column are given in lower case. With no hidden column named this entry holds an
    // empty name, but then the rules are not put in force.
    rules.hiddenColumns.insert(QStringLiteral("items"), {hidden.toLower()});
    rules.refusal = QStringLiteral("refused");
    // On PostgreSQL the rules also carry a role; the connection's own user is taken.
    if (c.engine() == db::Engine::PostgreSQL)
        rules.role = c.query(QStringLiteral("SELECT current_user")).value(0, 0).toString();
    // Optional, so that the rules are in force just around the save and only in rows that name a
    // hidden column.
    std::optional<db::ClientSqlScope> scope;
    if (!hidden.isEmpty())
        scope.emplace(c, rules);
    // Asks for every error, so the count of exactly one below shows that the failing row did not
    // spoil the rows after it.
    const ApplyResult r = client.apply(c, -1);
    // Ended before the dump, which reads Flag, the column the rules hide.
    scope.reset();
    QCOMPARE(r.applied, applied);
    QCOMPARE(r.errors.size(), applied ? 0 : 1);
    if (!hidden.isEmpty() && !applied)
        QCOMPARE(r.errors[0].message, rules.refusal);
    QCOMPARE(dump(c), after);
    // In the rows that expect a refusal each edit touches a different item, so the number of edits
    // equals the number of changes still pending.
    QCOMPARE(client.ds.changeCount(), applied ? 0 : int(edits.size()));
}

} // namespace resolver_test

NV_TEST_GUILESS_MAIN(resolver_test::TestResolver)
#include "tst_resolver.moc"
