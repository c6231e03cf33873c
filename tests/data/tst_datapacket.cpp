// Data packets, deltas and apply results in compact binary and JSON: round trips, loading into a
// data set, and refusal of malformed input.
#include "DataFixture.h"

#include "platform/data/PackedDelta.h"
#include "platform/data/PacketWriter.h"
#include "tests/support/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace datapacket_test {

using namespace norvane::data;
using namespace norvane::test;
using norvane::Currency;

namespace {

// Builds a packet with one column per field type and three rows: filled, all NULL, and filled
// again with other values. Tests depend on this layout by position: everyKindDelta() edits columns
// 3 (Money) and 5 (S), and the data set cases move through the rows in this order. A new column
// therefore needs a value in each row and, if it goes in before the end, new indexes there.
DataPacket everyType()
{
    DataPacket p;
    p.fields = {
        {QStringLiteral("I16"), FieldType::Int16},
        {QStringLiteral("I32"), FieldType::Int32, 0, true, true, false, QStringLiteral("T"),
         QStringLiteral("i32")},
        {QStringLiteral("I64"), FieldType::Int64},
        {QStringLiteral("Money"), FieldType::Currency},
        {QStringLiteral("F"), FieldType::Float},
        {QStringLiteral("S"), FieldType::String, 40, true},
        {QStringLiteral("M"), FieldType::Memo},
        {QStringLiteral("B"), FieldType::Boolean},
        {QStringLiteral("Bin"), FieldType::Blob, 0, false, false, true},
        {QStringLiteral("D"), FieldType::Date},
        {QStringLiteral("T"), FieldType::Time},
    };
    const QByteArray blob("\x00\x01\xff\x7f zero\x00end", 14);
    // The values sit at the edges of their types: -32768 is the lowest 16-bit integer and
    // 2147483647 the highest 32-bit one. 1152921504606846977 is 2^60 + 1, which a double cannot
    // hold exactly, so a reader or writer that passed it through a JSON number would lose the last
    // digit. In the third row QString() and QByteArray() make valid, empty values, which must stay
    // distinct from the NULLs of the second row.
    p.rows = {
        {-32768, 2147483647, QVariant::fromValue<qlonglong>(Q_INT64_C(1152921504606846977)),
         money("123456789.1234"), 0.1, QStringLiteral("شركة النور للتجارة"),
         QStringLiteral("سطر\nسطر ثانٍ \"quoted\""), true, blob, 14450101, 2359},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         QVariant(), QVariant(), QVariant(), QVariant()},
        {32767, -1, QVariant::fromValue<qlonglong>(-9), money("-922337203685477.5807"), -1.5e300,
         QString(), QString(), false, QByteArray(), 20240311, 0},
    };
    return p;
}

using Edits = std::function<void(DataSet &)>;

// Writes to the current record, so the callers below first call edit() or append() and afterwards
// post(). An invalid QVariant stands for NULL.
void setField(DataSet &ds, const char *name, const QVariant &value)
{
    ds.fieldByName(QString::fromLatin1(name))->setValue(value);
}

// Builds one row of each update kind. An insert carries current values only, a delete original
// values only, and a modification both; unpacked() rebuilds rows in the same shape, so the two can
// be compared list by list.
Delta everyKindDelta()
{
    const DataPacket p = everyType();
    Delta d;
    d.fields = p.fields;
    d.rows << DeltaRow{UpdateKind::Insert, {}, p.rows[0], {}, 7};
    // The changed list {3, 5} is written by hand and must name exactly the columns altered on the
    // next lines, in ascending order, because unpacked() collects changed fields in column order
    // and the lists are compared as they stand.
    DeltaRow mod{UpdateKind::Modify, p.rows[2], p.rows[2], {3, 5}, 8};
    mod.current[3] = money("0.0001");
    mod.current[5] = QStringLiteral("جديد");
    d.rows << mod;
    d.rows << DeltaRow{UpdateKind::Delete, p.rows[1], {}, {}, 9};
    return d;
}

// A delta as the server reads it: each value through the typed reader of its field's type, or
// through the generic one.
Delta unpacked(const PackedDelta &p, bool generic = false)
{
    // Picks the reader by field type and wraps the result in the QVariant type that the original
    // rows use, so that both ways of reading can be compared with the same expected values.
    const auto typed = [&](int row, PackedDelta::Side side, int i) -> QVariant {
        // NULL is asked for before any typed reader is called, since a plain integer or double has
        // no value to spare for it. The invalid QVariant is how rows here represent NULL.
        if (p.isNull(row, side, i))
            return QVariant();
        switch (p.fields()[i].type) {
        case FieldType::Int64:
            return QVariant::fromValue<qlonglong>(p.integer(row, side, i));
        case FieldType::Boolean:
            return p.integer(row, side, i) != 0;
        case FieldType::Currency:
            return QVariant::fromValue(p.currency(row, side, i));
        case FieldType::Float:
            return p.real(row, side, i);
        case FieldType::Blob:
            return p.blob(row, side, i).toByteArray();
        case FieldType::String:
        case FieldType::Memo: {
            // The text comes as raw bytes, two for each UTF-16 unit, low byte first. Joining them
            // by hand works whatever the alignment of the bytes or the byte order of the machine:
            // 0x46 0x06 gives 0x46 | 0x06 << 8 = 0x0646, the Arabic letter noon. The quint8 casts
            // keep bytes of 0x80 and above from being sign-extended into the other half.
            const QByteArrayView units = p.utf16(row, side, i);
            QString s;
            for (qsizetype k = 0; k + 1 < units.size(); k += 2)
                s += QChar(char16_t(quint8(units[k]) | quint8(units[k + 1]) << 8));
            return s;
        }
        // Int16, Int32, Date and Time end up here. They are narrowed to int because everyType()
        // holds them as int.
        default:
            return int(p.integer(row, side, i));
        }
    };
    const auto valueAt = [&](int row, PackedDelta::Side side, int i) {
        return generic ? p.value(row, side, i) : typed(row, side, i);
    };
    Delta d;
    d.fields = p.fields();
    for (int row = 0; row < p.rowCount(); ++row) {
        DeltaRow r;
        r.kind = p.kind(row);
        r.rowId = p.rowId(row);
        // One pass over the columns fills up to three lists. Changed fields are recorded for a
        // modification alone, so inserts and deletes keep an empty list, as in everyKindDelta().
        for (int i = 0; i < d.fields.size(); ++i) {
            if (r.kind == UpdateKind::Modify && p.isChanged(row, i))
                r.changed << i;
            // The two tests leave out the side that a row kind does not have: for an insert no
            // original is read, for a delete no current. A modification passes both and gets two
            // full lists.
            if (r.kind != UpdateKind::Insert)
                r.original << valueAt(row, PackedDelta::Original, i);
            if (r.kind != UpdateKind::Delete)
                r.current << valueAt(row, PackedDelta::Current, i);
        }
        d.rows << r;
    }
    return d;
}

} // namespace

} // namespace datapacket_test
// The macro specializes a Qt template in the global namespace, so the test namespace is closed
// before it and opened again after it. Without the declaration Edits could not be a column type in
// QTest::addColumn() or be read with QFETCH.
Q_DECLARE_METATYPE(datapacket_test::Edits)
namespace datapacket_test {

// Qt Test runs each private slot as a test; a slot whose name ends in _data is instead called to
// fill the table for the test of the same name, which then runs once per table row. The class has
// no data members, so tests share no state and build their own packets and data sets.
class TestDataPacket : public QObject
{
    Q_OBJECT

private slots:
    void packetRoundTrip_data();
    void packetRoundTrip();
    void deltaRoundTrip_data();
    void deltaRoundTrip();
    void modifiedRowKeepsEachValue_data();
    void modifiedRowKeepsEachValue();
    void applyResultRoundTrip();
    void jsonShape();
    void loadsIntoDataSet();
    void dataSetDeltaSurvivesTheWire();
    void dataSetWritesItsDeltaStraight_data();
    void dataSetWritesItsDeltaStraight();
    void takenRowsFitTheirFields();
    void writerChecksItsRows();
    void typedAddsWriteWhatValuesWrite();
    void truncatedBinaryIsRefused();
    void malformedJsonIsRefused_data();
    void malformedJsonIsRefused();
};

void TestDataPacket::packetRoundTrip_data()
{
    QTest::addColumn<bool>("json");
    QTest::newRow("binary") << false;
    QTest::newRow("json") << true;
}

// Sends the packet through one of the two forms and compares it cell by cell, so that a failure
// names the column.
void TestDataPacket::packetRoundTrip()
{
    QFETCH(bool, json);
    const DataPacket p = everyType();
    const DataPacket back =
        json ? DataPacket::fromJsonBytes(p.toJsonBytes()) : DataPacket::fromBinary(p.toBinary());
    QCOMPARE(back.fields, p.fields);
    QCOMPARE(back.rows.size(), p.rows.size());
    for (int r = 0; r < p.rows.size(); ++r) {
        for (int c = 0; c < p.fields.size(); ++c) {
            const QVariant &a = p.rows[r][c], &b = back.rows[r][c];
            // Validity is compared first: NULL must come back as NULL, and empty text as a valid
            // value. Value and type are then checked only for cells that are not NULL.
            QVERIFY2(a.isValid() == b.isValid(), qPrintable(p.fields[c].name));
            if (a.isValid()) {
                QVERIFY2(compareValues(a, b) == 0, qPrintable(p.fields[c].name));
                // Equal values are not enough: the QVariant must also hold the same type, so an
                // int that came back as a 64-bit integer would fail here even with the right
                // number.
                QCOMPARE(b.metaType(), a.metaType());
            }
        }
    }
}

void TestDataPacket::deltaRoundTrip_data()
{
    QTest::addColumn<bool>("json");
    // Read as the server reads it: indexed in the bytes, each value read where it lies (0: no,
    // 1: by its type's reader, 2: by the generic one).
    QTest::addColumn<int>("packed");
    QTest::newRow("binary") << false << 0;
    QTest::newRow("json") << true << 0;
    QTest::newRow("binary, packed, typed") << false << 1;
    QTest::newRow("binary, packed, generic") << false << 2;
}

void TestDataPacket::deltaRoundTrip()
{
    QFETCH(bool, json);
    QFETCH(int, packed);
    const Delta d = everyKindDelta();
    // A nonzero packed decides first and always goes through the binary form, so json matters only
    // when packed is 0. The value 2 selects the generic reader and 1 the typed ones.
    const Delta back = packed ? unpacked(PackedDelta::fromBinary(d.toBinary()), packed == 2)
                       : json ? Delta::fromJsonBytes(d.toJsonBytes())
                              : Delta::fromBinary(d.toBinary());
    QCOMPARE(back.fields, d.fields);
    QCOMPARE(back.rows.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(back.rows[i].kind, d.rows[i].kind);
        QCOMPARE(back.rows[i].rowId, d.rows[i].rowId);
        QCOMPARE(back.rows[i].changed, d.rows[i].changed);
        // Both list sizes are checked before the values, which also keeps the index loops below
        // within bounds for the rows read back.
        QCOMPARE(back.rows[i].original.size(), d.rows[i].original.size());
        QCOMPARE(back.rows[i].current.size(), d.rows[i].current.size());
        for (int c = 0; c < d.rows[i].current.size(); ++c)
            QCOMPARE(compareValues(back.rows[i].current[c], d.rows[i].current[c]), 0);
        for (int c = 0; c < d.rows[i].original.size(); ++c)
            QCOMPARE(compareValues(back.rows[i].original[c], d.rows[i].original[c]), 0);
    }
    // These checks use literal amounts rather than d: the current side must hold the new value and
    // the original side the old one. Column 4 lies between the two changed columns and must not be
    // marked.
    QCOMPARE(back.rows[1].current[3], money("0.0001"));
    QCOMPARE(back.rows[1].original[3], money("-922337203685477.5807"));
    QVERIFY(back.rows[1].isChanged(5) && !back.rows[1].isChanged(4));
}

void TestDataPacket::modifiedRowKeepsEachValue_data()
{
    // A changed row's values that equal their originals are taken from them when read; a value
    // whose coding starts like the original's, or a NULL on either side, must still read as sent.
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QVariant>("after");
    // The field type travels through the table as an int, and modifiedRowKeepsEachValue() casts it
    // back to FieldType.
    const auto row = [](const char *name, FieldType t, const QVariant &a, const QVariant &b) {
        QTest::newRow(name) << int(t) << a << b;
    };
    // One text is the beginning of the other, so a comparison that stopped at the shorter length
    // would take "abc" for unchanged from "ab". The next row tries the opposite direction, and the
    // blob row does the same with bytes.
    row("text grows", FieldType::String, QStringLiteral("ab"), QStringLiteral("abc"));
    row("text shrinks", FieldType::String, QStringLiteral("abc"), QStringLiteral("ab"));
    row("same Arabic text", FieldType::String, QStringLiteral("نور"), QStringLiteral("نور"));
    // Empty text and NULL are tried separately, as both hold no characters but differ in
    // isValid().
    row("empty text to text", FieldType::String, QString(), QStringLiteral("x"));
    row("NULL to text", FieldType::String, QVariant(), QStringLiteral("x"));
    row("text to NULL", FieldType::String, QStringLiteral("x"), QVariant());
    // 129 is 128 + 1, so it shares its low seven bits with 1 and differs only above them.
    row("one byte to two", FieldType::Int32, 1, 129);
    row("two bytes to one", FieldType::Int32, 129, 1);
    row("same int64", FieldType::Int64, QVariant::fromValue<qlonglong>(-1),
        QVariant::fromValue<qlonglong>(-1));
    row("money", FieldType::Currency, money("1"), money("1.0001"));
    row("float", FieldType::Float, 0.5, 0.5000001);
    row("blob grows", FieldType::Blob, QByteArray("ab"), QByteArray("abc"));
    row("boolean", FieldType::Boolean, true, false);
}

void TestDataPacket::modifiedRowKeepsEachValue()
{
    QFETCH(int, type);
    QFETCH(QVariant, before);
    QFETCH(QVariant, after);
    Delta d;
    d.fields = {{QStringLiteral("Id"), FieldType::Int32},
                {QStringLiteral("V"), FieldType(type)},
                {QStringLiteral("W"), FieldType(type)}};
    // The same change twice, the second field left as it was, so that each row reads both ways.
    DeltaRow mod{UpdateKind::Modify, {1, before, after}, {1, after, after}, {1}, 3};
    d.rows << mod << mod;
    const Delta read = Delta::fromBinary(d.toBinary());
    const PackedDelta packed = PackedDelta::fromBinary(d.toBinary());
    // Joins the rows of three readers: the plain Delta, the typed readers and the generic one.
    // Each yields the same two rows, hence the six expected below.
    const QList<DeltaRow> rows = read.rows + unpacked(packed).rows + unpacked(packed, true).rows;
    QCOMPARE(rows.size(), 6);
    for (const DeltaRow &r : rows) {
        // Only column 1 may be marked. W carries the new value on both sides, so it must be read
        // in full and yet not count as changed.
        QCOMPARE(r.changed, QList<int>{1});
        for (int i = 0; i < 3; ++i) {
            // Checks the original and the current side with the same code. Comparing validity
            // first makes a NULL read as empty text fail, and the values are compared only where
            // there is one.
            for (const auto &[got, sent] : {std::pair{r.original[i], mod.original[i]},
                                            std::pair{r.current[i], mod.current[i]}}) {
                QCOMPARE(got.isValid(), sent.isValid());
                if (sent.isValid())
                    QCOMPARE(compareValues(got, sent), 0);
            }
        }
    }
}

// Carries one row error and one set of updated values, including a NULL. The binary form must give
// back an equal object; the JSON form is compared piece by piece, because it does not keep each
// value's type.
void TestDataPacket::applyResultRoundTrip()
{
    ApplyResult a;
    a.applied = false;
    a.errors << ApplyResult::RowError{1, 2627, QStringLiteral("تم تعديل السجل من مستخدم آخر")};
    a.updatedValues << ApplyResult::RowValues{
        0,
        {QStringLiteral("Trans_id"), QStringLiteral("Total"), QStringLiteral("Note")},
        {qlonglong(42), money("99.9999"), QVariant()}};
    const ApplyResult fromBinary = ApplyResult::fromBinary(a.toBinary());
    QCOMPARE(fromBinary, a);
    // The object is written out to JSON text and parsed again, so the test covers what would
    // really be sent and not just the object in memory.
    const ApplyResult fromJson = ApplyResult::fromJson(
        QJsonDocument::fromJson(QJsonDocument(a.toJson()).toJson()).object());
    QCOMPARE(fromJson.errors, a.errors);
    QCOMPARE(fromJson.updatedValues[0].values[0].toLongLong(), 42);
    // Money travels as exact text in JSON; the data set converts it by the field's type.
    QCOMPARE(*Currency::parse(fromJson.updatedValues[0].values[1].toString()),
             *Currency::parse(u"99.9999"));
    // A JSON null must become an invalid QVariant again, not an empty text or a zero.
    QVERIFY(!fromJson.updatedValues[0].values[2].isValid());
}

// Fixes the key names, type names and positions in the JSON itself. The round trips could not
// notice a renamed key, because writer and reader would change together.
void TestDataPacket::jsonShape()
{
    const QJsonObject o = itemsPacket().toJson();
    const QJsonObject f0 = o.value(u"fields").toArray().at(0).toObject();
    QCOMPARE(f0.value(u"name").toString(), QStringLiteral("Item_id"));
    QCOMPARE(f0.value(u"type").toString(), QStringLiteral("int32"));
    QCOMPARE(f0.value(u"size").toInt(), 0);
    QCOMPARE(f0.value(u"required").toBool(), true);
    QCOMPARE(f0.value(u"key").toBool(), true);
    QCOMPARE(f0.value(u"table").toString(), QStringLiteral("Items"));
    const QJsonArray row = o.value(u"rows").toArray().at(2).toArray();
    QCOMPARE(row.at(0).toInt(), 3);
    // Money must be a JSON string: toString() on a JSON number returns an empty text, so a number
    // here would fail.
    QCOMPARE(row.at(2).toString(), QStringLiteral("123456789.1234"));
    // A NULL has to be present as an explicit null. An element that is left out reads as
    // undefined, for which isNull() is false.
    QVERIFY(o.value(u"rows").toArray().at(3).toArray().at(2).isNull());
}

void TestDataPacket::loadsIntoDataSet()
{
    DataSet ds;
    ds.loadPacket(DataPacket::fromJsonBytes(everyType().toJsonBytes()));
    // The packet calls this field "Money", so these lookups also show that fieldByName() ignores
    // case.
    QCOMPARE(ds.fieldByName(u"money")->asCurrency(), *Currency::parse(u"123456789.1234"));
    QCOMPARE(ds.fieldByName(u"money")->asString(), QStringLiteral("123456789.1234"));
    QCOMPARE(ds.fieldByName(u"I64")->asLargeInt(), Q_INT64_C(1152921504606846977));
    QCOMPARE(ds.fieldByName(u"S")->asString(), QStringLiteral("شركة النور للتجارة"));
    QCOMPARE(ds.fieldByName(u"S")->size(), 40);
    QVERIFY(ds.fieldByName(u"S")->isRequired());
    QCOMPARE(ds.fieldByName(u"Bin")->asBytes(), QByteArray("\x00\x01\xff\x7f zero\x00end", 14));
    QVERIFY(ds.fieldByName(u"Bin")->isReadOnly());
    // Dates are integers made of year, month and day digits: 14450101 is year 1445, month 01, day
    // 01, shown without leading zeros. Times join hours and minutes, so 2359 shows as 23:59.
    QCOMPARE(ds.fieldByName(u"D")->displayText(), QStringLiteral("1-1-1445"));
    QCOMPARE(ds.fieldByName(u"T")->displayText(), QStringLiteral("23:59"));
    QVERIFY(ds.fieldByName(u"B")->asBoolean());
    ds.next();
    for (int i = 0; i < ds.fieldCount(); ++i)
        QVERIFY(ds.field(i)->isNull());
    // On a NULL field the typed readers give a default value and the display text is empty, so
    // isNull() is what tells a missing amount from a real one.
    QCOMPARE(ds.fieldByName(u"money")->asCurrency(), Currency());
    QCOMPARE(ds.fieldByName(u"D")->displayText(), QString());
    // The data set gives the same packet back.
    const DataPacket again = ds.toPacket();
    QCOMPARE(again.fields, everyType().fields);
    QCOMPARE(again.toBinary(), everyType().toBinary());
}

// Makes one change of each kind through the data set: a modification of the first record, an
// appended record and a deletion. The delta must list them in that order, in both forms.
void TestDataPacket::dataSetDeltaSurvivesTheWire()
{
    DataSet ds;
    ds.loadPacket(itemsPacket());
    ds.edit();
    ds.fieldByName(u"Name_a")->setAsString(QStringLiteral("مؤسسة الأمل"));
    // clear() sets the field to NULL, which is why the current value is expected to be invalid
    // below while the original still holds 10.5.
    ds.fieldByName(u"Price")->clear();
    ds.post();
    ds.append();
    ds.fieldByName(u"Item_id")->setAsInteger(6);
    ds.fieldByName(u"Price")->setAsString(QStringLiteral("123456789.1234"));
    ds.post();
    // append() has moved the cursor to the new record, so the record to delete is chosen by
    // number. The fourth one is "Banana", as checked on the deleted row's original values.
    ds.setRecNo(4);
    ds.deleteRecord();
    const Delta d = ds.delta();
    for (const Delta &back :
         {Delta::fromBinary(d.toBinary()), Delta::fromJsonBytes(d.toJsonBytes())}) {
        QCOMPARE(back.rows.size(), 3);
        QCOMPARE(back.rows[0].kind, UpdateKind::Modify);
        QCOMPARE(back.rows[0].current[1].toString(), QStringLiteral("مؤسسة الأمل"));
        QVERIFY(!back.rows[0].current[2].isValid());
        QCOMPARE(back.rows[0].original[2], money("10.5"));
        QCOMPARE(back.rows[0].changed, (QList<int>{1, 2}));
        QCOMPARE(back.rows[1].current[2], money("123456789.1234"));
        QCOMPARE(back.rows[2].kind, UpdateKind::Delete);
        QCOMPARE(back.rows[2].original[1].toString(), QStringLiteral("Banana"));
        QCOMPARE(back.fields, d.fields);
    }
}

void TestDataPacket::dataSetWritesItsDeltaStraight_data()
{
    // Edits of a data set holding every field type (rows: all values, all NULL, other values),
    // and how many rows its delta carries.
    QTest::addColumn<Edits>("edits");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("calculated");
    // Each case is a name, the edits to make and the number of rows the delta must then have. The
    // edits run on a freshly loaded data set, which starts on its first record.
    const auto cases = QList<std::tuple<const char *, Edits, int>>{
        {"every type changed",
         [](DataSet &ds) {
             ds.edit();
             setField(ds, "I16", 7);
             setField(ds, "I32", 10);
             setField(ds, "I64", QVariant::fromValue<qlonglong>(-Q_INT64_C(4611686018427387904)));
             setField(ds, "Money", money("-0.0001"));
             setField(ds, "F", 2.25);
             setField(ds, "S", QStringLiteral("مؤسسة الأمل"));
             setField(ds, "M", QStringLiteral("line\nline"));
             setField(ds, "B", false);
             setField(ds, "Bin", QByteArray("\x00\x02", 2));
             setField(ds, "D", 20250101);
             setField(ds, "T", 1200);
             ds.post();
         },
         1},
        {"to and from NULL",
         [](DataSet &ds) {
             // The first record goes from values to NULLs. The second, all NULL at first, goes the
             // other way and sets both required fields, I32 and S, before it is posted.
             ds.edit();
             setField(ds, "Money", QVariant());
             setField(ds, "M", QVariant());
             setField(ds, "Bin", QVariant());
             ds.post();
             ds.next();
             ds.edit();
             setField(ds, "I32", 20);
             setField(ds, "S", QStringLiteral("x"));
             setField(ds, "B", true);
             ds.post();
         },
         2},
        {"values set to what they were",
         [](DataSet &ds) {
             // In the last record S and Money are given the values they already have. Only F
             // changes, from -1.5e300 to 0.5, so the row is in the delta with a single changed
             // field.
             ds.last();
             ds.edit();
             setField(ds, "S", QString());
             setField(ds, "Money", money("-922337203685477.5807"));
             setField(ds, "F", 0.5);
             ds.post();
         },
         1},
        {"0.0 made -0.0 beside a change",
         [](DataSet &ds) {
             // The same value, written as it is now: a double's bytes are not its original's.
             ds.edit();
             setField(ds, "F", 0.0);
             ds.post();
             // Merging makes 0.0 the original value, so the next edit is -0.0 against 0.0. The two
             // compare equal but differ in the sign bit, and the change to I32 is what brings the
             // row into the delta.
             ds.mergeChangeLog();
             ds.edit();
             setField(ds, "F", -0.0);
             setField(ds, "I32", 11);
             ds.post();
         },
         1},
        {"edited back",
         [](DataSet &ds) {
             // Two posted edits that end at the loaded text cancel out: the delta is measured
             // against the original values, not against the number of posts, so zero rows are
             // expected.
             ds.edit();
             setField(ds, "S", QStringLiteral("x"));
             ds.post();
             ds.edit();
             setField(ds, "S", QStringLiteral("شركة النور للتجارة"));
             ds.post();
         },
         0},
        {"insert with NULLs",
         [](DataSet &ds) {
             // I32 and S are the fields that everyType() marks as required; the others are left
             // NULL.
             ds.append();
             setField(ds, "I32", 30);
             setField(ds, "S", QStringLiteral("new"));
             ds.post();
         },
         1},
        {"delete",
         [](DataSet &ds) {
             ds.next();
             ds.deleteRecord();
         },
         1},
        {"edited then deleted",
         [](DataSet &ds) {
             // The edit and the deletion concern the same record, so they come out as one row, not
             // two. The next case expects the same of an insert that is edited afterwards.
             ds.edit();
             setField(ds, "Money", money("1"));
             ds.post();
             ds.deleteRecord();
         },
         1},
        {"inserted then edited",
         [](DataSet &ds) {
             ds.append();
             setField(ds, "I32", 31);
             setField(ds, "S", QStringLiteral("y"));
             ds.post();
             ds.edit();
             setField(ds, "M", QStringLiteral("y"));
             ds.post();
         },
         1},
        {"order of the changes",
         [](DataSet &ds) {
             // Three records are touched in the order last, first, new, and then the first one is
             // edited again. That second edit joins the row the first already has, so the delta
             // has three rows, not four.
             ds.last();
             ds.deleteRecord();
             ds.first();
             ds.edit();
             setField(ds, "T", 5);
             ds.post();
             ds.append();
             setField(ds, "I32", 32);
             setField(ds, "S", QStringLiteral("z"));
             ds.post();
             ds.first();
             ds.edit();
             setField(ds, "D", 20240102);
             ds.post();
         },
         3},
        {"nothing changed", [](DataSet &) {}, 0},
    };
    // Each case is registered twice, without and with a calculated field, so both runs must give
    // the same row count.
    for (const auto &[name, edits, rows] : cases) {
        QTest::newRow(name) << edits << rows << false;
        QTest::addRow("%s, calculated field", name) << edits << rows << true;
    }
}

void TestDataPacket::dataSetWritesItsDeltaStraight()
{
    // The bytes written straight from the records are those of the delta built from them: the
    // same rows in the same order, the same changed fields, no calculated field.
    QFETCH(Edits, edits);
    QFETCH(int, rows);
    QFETCH(bool, calculated);
    DataSet ds;
    // The calculated field is added before the packet is loaded, so it comes ahead of the packet's
    // columns and a field's position in the data set no longer equals its position in the delta.
    // Its text follows S, so it changes with many of the edits and must still stay out of the
    // delta.
    if (calculated) {
        ds.addField(FieldType::String, QStringLiteral("Label"), 60, FieldKind::Calculated);
        ds.onCalcFields = [](DataSet &d) {
            d.fieldByName(u"Label")->setAsString(d.fieldByName(u"S")->asString() + u'!');
        };
    }
    ds.loadPacket(everyType());
    // Bin arrives from the packet as read-only, and some cases write to it. This has to follow
    // loadPacket(), which brings the field in.
    ds.fieldByName(u"Bin")->setReadOnly(false);
    edits(ds);
    const Delta d = ds.delta();
    // The row count is checked on its own because the byte comparison below would also pass if
    // both ways of writing left out the same row.
    QCOMPARE(d.rows.size(), rows);
    QCOMPARE(d.indexOf(u"Label"), -1);
    QCOMPARE(ds.deltaBinary(), d.toBinary());
}

void TestDataPacket::takenRowsFitTheirFields()
{
    // Rows handed over whole are still held to their fields: a longer text is cut to the
    // field's size, and a value of another kind in a text column becomes text. The same holds
    // for rows rebuilt around a calculated field that comes before the packet's columns.
    for (const bool calculated : {false, true}) {
        DataPacket p;
        p.fields = {{QStringLiteral("Id"), FieldType::Int32},
                    {QStringLiteral("Name"), FieldType::String, 5}};
        p.rows = {{1, QStringLiteral("شركة النور")},
                  {2, 42},
                  {3, QStringLiteral("Box")},
                  {4, QVariant()}};
        DataSet ds;
        if (calculated)
            ds.addField(FieldType::String, QStringLiteral("Label"), 10, FieldKind::Calculated);
        ds.loadPacket(std::move(p));
        QCOMPARE(ds.fieldByName(u"Id")->asInteger(), 1);
        // The size counts characters, not bytes: the first word has four letters, and the space
        // after it is the fifth and last character kept.
        QCOMPARE(ds.fieldByName(u"Name")->asString(), QStringLiteral("شركة "));
        ds.next();
        // Compares the stored value itself, so the number 42 must really have been turned into
        // text when the row was taken over.
        QCOMPARE(ds.fieldByName(u"Name")->value(), QVariant(QStringLiteral("42")));
        ds.next();
        QCOMPARE(ds.fieldByName(u"Name")->asString(), QStringLiteral("Box"));
        ds.next();
        QVERIFY(ds.fieldByName(u"Name")->isNull());
        QCOMPARE(ds.fieldByName(u"Id")->asInteger(), 4);
    }
}

// The first part declares fields and row count ahead, and finish() must refuse anything that does
// not match them: too few rows, an unfinished row or too many values in a row.
void TestDataPacket::writerChecksItsRows()
{
    const DataPacket p = everyType();
    PacketWriter w(p.fields, p.rows.size());
    for (const Row &row : p.rows)
        w.addRow(row);
    QCOMPARE(w.finish(), p.toBinary());

    PacketWriter fewer(p.fields, 2);
    fewer.addRow(p.rows[0]);
    QVERIFY_THROWS_EXCEPTION(DataError, fewer.finish());
    // One value is written out of the eleven a row needs. Neither starting another row nor
    // finishing may let the short row pass.
    PacketWriter unfinishedRow(p.fields, 1);
    unfinishedRow.beginRow();
    unfinishedRow.addInteger(1);
    QVERIFY_THROWS_EXCEPTION(DataError, unfinishedRow.beginRow());
    QVERIFY_THROWS_EXCEPTION(DataError, unfinishedRow.finish());
    PacketWriter tooMany(p.fields.mid(0, 1), 1);
    tooMany.beginRow();
    tooMany.addInteger(1);
    QVERIFY_THROWS_EXCEPTION(DataError, tooMany.addInteger(2));

    // Rows first, the header put in front at the end: in the room kept for it, or moved in
    // when the room is too small.
    for (const qsizetype room : {qsizetype(0), qsizetype(7), qsizetype(4096)}) {
        // This constructor takes only the number of fields, so each value is added together with
        // its type, and the fields themselves are given to finish(). Rooms of 0 and 7 are too
        // small for a header with eleven named fields; 4096 leaves space to spare.
        PacketWriter rowsFirst(int(p.fields.size()), room);
        for (const Row &row : p.rows) {
            rowsFirst.beginRow();
            for (qsizetype i = 0; i < p.fields.size(); ++i)
                rowsFirst.addValue(p.fields[i].type, row.value(i));
        }
        QCOMPARE(rowsFirst.finish(p.fields), p.toBinary());
    }
    PacketWriter untyped(1, 16);
    untyped.beginRow();
    // The writer knows how many fields there are but not their types, so a value added without a
    // type cannot be coded and must be refused.
    QVERIFY_THROWS_EXCEPTION(DataError, untyped.addValue(QVariant(1)));
    QVERIFY_THROWS_EXCEPTION(DataError, untyped.finish(p.fields)); // not the fields written
}

// The typed adds write their values straight into the buffer, the adds of any value through
// the common value writer: the bytes must be the same, mixed in one writer and across many
// growths of its buffer, and whichever way the header comes.
void TestDataPacket::typedAddsWriteWhatValuesWrite()
{
    const DataPacket p = everyType();
    DataPacket many;
    many.fields = p.fields;
    // Repeats the three rows of everyType() and gives the first column values from -350 to 349, so
    // integers of both signs and different sizes occur. Each third row stays entirely NULL.
    for (int i = 0; i < 700; ++i) { // well beyond the first buffer
        Row row = p.rows[i % p.rows.size()];
        if (row[0].isValid())
            row[0] = i - 350;
        many.rows << row;
    }
    const QByteArray expected = many.toBinary(); // every value through addValue
    // Writes one row with the add that suits each column's type. With alternate set, columns at
    // even positions go through addValue() instead, so both kinds of add follow each other within
    // a row.
    const auto typed = [&](PacketWriter &w, const Row &row, bool alternate) {
        w.beginRow();
        for (qsizetype i = 0; i < many.fields.size(); ++i) {
            const QVariant &v = row[i];
            const FieldType type = many.fields[i].type;
            // NULLs are handled before the type is looked at, because converting an invalid
            // QVariant would quietly write a zero or an empty text.
            if (!v.isValid()) {
                w.addNull();
            } else if (alternate && i % 2 == 0) {
                w.addValue(type, v);
            } else if (type == FieldType::Currency) {
                w.addCurrency(v.value<Currency>());
            } else if (type == FieldType::Float) {
                w.addReal(v.toDouble());
            } else if (type == FieldType::String) {
                // The two text types take different adds on purpose of coverage: String is handed
                // over as UTF-8 bytes and Memo as a QString. Both must match what addValue()
                // writes.
                w.addUtf8(v.toString().toUtf8());
            } else if (type == FieldType::Memo) {
                w.addText(v.toString());
            } else if (type == FieldType::Blob) {
                w.addBytes(v.toByteArray());
            } else if (type == FieldType::Boolean) {
                w.addValue(type, v); // no typed add for Booleans
            } else {
                w.addInteger(v.toLongLong());
            }
        }
    };
    for (const bool alternate : {false, true}) {
        PacketWriter headerFirst(many.fields, many.rows.size());
        PacketWriter rowsFirst(int(many.fields.size()), 16);
        for (int r = 0; r < many.rows.size(); ++r) {
            typed(headerFirst, many.rows[r], alternate && r % 3 == 0);
            typed(rowsFirst, many.rows[r], alternate && r % 3 == 1);
        }
        QCOMPARE(headerFirst.finish(), expected);
        QCOMPARE(rowsFirst.finish(many.fields), expected);
    }
    // A writer told the size ahead writes the same.
    PacketWriter reserved(many.fields, many.rows.size());
    // Reserving only prepares the buffer; it must not show in the output.
    reserved.reserve(expected.size());
    for (const Row &row : many.rows)
        typed(reserved, row, false);
    QCOMPARE(reserved.finish(), expected);
}

void TestDataPacket::truncatedBinaryIsRefused()
{
    const QByteArray packet = everyType().toBinary();
    const QByteArray delta = everyKindDelta().toBinary();
    // Tries each shorter length from 0 up to one byte less than the whole, so a cut inside the
    // header, a count or a value must raise DataError and never yield a partial packet.
    for (int n = 0; n < packet.size(); ++n)
        QVERIFY_THROWS_EXCEPTION(DataError, DataPacket::fromBinary(packet.left(n)));
    for (int n = 0; n < delta.size(); ++n) {
        QVERIFY_THROWS_EXCEPTION(DataError, Delta::fromBinary(delta.left(n)));
        QVERIFY_THROWS_EXCEPTION(DataError, PackedDelta::fromBinary(delta.left(n)));
    }
    // Extra bytes after a complete packet or delta are refused too, and so is one kind of data
    // given to the reader of the other.
    QVERIFY_THROWS_EXCEPTION(DataError, PackedDelta::fromBinary(delta + 'x'));
    QVERIFY_THROWS_EXCEPTION(DataError, PackedDelta::fromBinary(packet));
    QVERIFY_THROWS_EXCEPTION(DataError, DataPacket::fromBinary(packet + 'x'));
    QVERIFY_THROWS_EXCEPTION(DataError, DataPacket::fromBinary(delta));
    // A huge declared count does not allocate before it fails.
    QByteArray huge("NVP1");
    huge += QByteArray::fromHex("ffffffffffffffff7f");
    QVERIFY_THROWS_EXCEPTION(DataError, DataPacket::fromBinary(huge));
}

// Each document has a single fault, so that a refusal can be traced to it. In "unknown type" the
// type is called "money", whereas the accepted name is "currency", as the "bad money" case uses
// it.
void TestDataPacket::malformedJsonIsRefused_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("not json") << QByteArray("{fields");
    QTest::newRow("no rows") << QByteArray(R"({"fields":[]})");
    QTest::newRow("unknown type") << QByteArray(
        R"({"fields":[{"name":"a","type":"money"}],"rows":[]})");
    QTest::newRow("short row") << QByteArray(
        R"({"fields":[{"name":"a","type":"int32"}],"rows":[[]]})");
    // A fraction in an integer column must be refused rather than rounded or cut to 1.
    QTest::newRow("fraction in integer")
        << QByteArray(R"({"fields":[{"name":"a","type":"int32"}],"rows":[[1.5]]})");
    QTest::newRow("bad money") << QByteArray(
        R"({"fields":[{"name":"a","type":"currency"}],"rows":[["12x"]]})");
    QTest::newRow("nameless field") << QByteArray(R"({"fields":[{"type":"int32"}],"rows":[]})");
}

void TestDataPacket::malformedJsonIsRefused()
{
    QFETCH(QByteArray, json);
    // The exception has to be DataError; one of another type, or none, fails the test.
    QVERIFY_THROWS_EXCEPTION(DataError, DataPacket::fromJsonBytes(json));
}

} // namespace datapacket_test

// Stands outside the namespace, so the class is named in full. The moc include after it is needed
// because a class with Q_OBJECT is defined in a .cpp file.
NV_TEST_GUILESS_MAIN(datapacket_test::TestDataPacket)
#include "tst_datapacket.moc"
