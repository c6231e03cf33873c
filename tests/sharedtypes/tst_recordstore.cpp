// Each shared record stored and read back on both engines: a row with every column of its table
// set, written through a server provider, read through the record's reader and compared field
// by field; every column the table has must be a field of the record.
#include "common/shared/RecordReaders.h"
#include "platform/data/DataSet.h"
#include "platform/db/ResultPacket.h"
#include "server/foundation/providers/SqlProvider.h"
#include "server/foundation/schema/CreateSchema.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace recordstore_test {

using namespace norvane;
using namespace norvane::shared;
using data::DataSet;
using schema::BaseType;
using schema::Stage;

namespace {

const test::DatabaseTemplate *currentSchema()
{
    static const test::DatabaseTemplate current{
        QStringLiteral("recordstore"),
        [](db::Connection &conn) { schema::createSchema(conn, Stage::Current); }};
    return &current;
}

// The data set's provider interface on one server provider, through the wire's binary forms.
class OneProvider : public data::DataProvider
{
public:
    explicit OneProvider(providers::SqlProvider &p) : m_provider(p) {}
    data::DataPacket getRecords(const QString &) override
    {
        return data::DataPacket::fromBinary(m_provider.getRecords().toBinary());
    }
    data::ApplyResult applyUpdates(const QString &, const data::Delta &delta,
                                   int maxErrors) override
    {
        return data::ApplyResult::fromBinary(
            m_provider.applyUpdates(data::Delta::fromBinary(delta.toBinary()), {maxErrors, false})
                .toBinary());
    }

private:
    providers::SqlProvider &m_provider;
};

// The value the row holds in the i-th column of the table: different in every column, within
// the column's range and length; times and dates valid, money with four decimals, texts Arabic.
QVariant valueOf(const schema::Column &c, int i)
{
    switch (c.currentType.base) {
    case BaseType::SmallInt:
        return (i % 24) * 100 + (i / 24) * 10 + 1;
    case BaseType::TinyInt:
        return i + 1;
    case BaseType::Integer:
        return QDate(2024, 1, 1).addDays(i).toString(u"yyyyMMdd").toInt();
    case BaseType::Money:
    case BaseType::Decimal:
        return QVariant::fromValue(
            Currency::fromString(QString::number(i) + QStringLiteral(".1234")));
    case BaseType::Float:
        return i + 0.25;
    case BaseType::Bit:
        return 1;
    case BaseType::Text:
    case BaseType::Varchar:
    case BaseType::Char:
    case BaseType::NVarchar:
        return QString(QStringLiteral("ن") + QString::number(i));
    }
    return {};
}

// What a field of the record holds once it has read that value.
template <class R>
void expect(R &rec, const RecordField<R> &field, const QVariant &value)
{
    std::visit(
        [&](auto member) {
            using V = std::remove_cvref_t<decltype(rec.*member)>;
            if constexpr (std::is_same_v<V, qint32>)
                rec.*member = value.toInt();
            else if constexpr (std::is_same_v<V, Currency>)
                rec.*member = value.metaType() == QMetaType::fromType<Currency>()
                                  ? value.value<Currency>()
                                  : Currency::fromString(value.toString());
            else if constexpr (std::is_same_v<V, bool>)
                rec.*member = value.toInt() != 0;
            else
                rec.*member = value.toString();
        },
        field.member);
}

template <class R>
QString shown(const R &rec, const RecordField<R> &field)
{
    return std::visit(
        [&](auto member) -> QString {
            using V = std::remove_cvref_t<decltype(rec.*member)>;
            if constexpr (std::is_same_v<V, qint32>)
                return QString::number(rec.*member);
            else if constexpr (std::is_same_v<V, Currency>)
                return (rec.*member).toString();
            else if constexpr (std::is_same_v<V, bool>)
                return QString::fromLatin1(rec.*member ? "true" : "false");
            else
                return rec.*member;
        },
        field.member);
}

template <class R>
const RecordField<R> *fieldOf(const QString &column)
{
    for (const RecordField<R> &f : recordFields<R>()) {
        if (column.compare(QLatin1String(f.column), Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

// The columns of the table that the record holds no field for, beyond those it leaves out.
template <class R>
QStringList columnsWithoutField(const schema::Table &table, const QStringList &leftOut)
{
    QStringList missing;
    for (const schema::Column *c : table.columnsAt(Stage::Current)) {
        if (!fieldOf<R>(c->name) && !leftOut.contains(c->name, Qt::CaseInsensitive))
            missing << c->name;
    }
    return missing;
}

// Stores a row of the record's table with every column set, reads it back through `read` and
// compares each field the reader takes; columns the record does not hold fail unless left out.
template <class R>
void storeAndReload(void (*read)(const DataSet &, R &), const QStringList &leftOut)
{
    NV_TEST_DATABASE_FROM(db, currentSchema());
    const schema::Table *table = schema::Schema::instance().table(recordTable<R>());
    QVERIFY(table);
    QCOMPARE(columnsWithoutField<R>(*table, leftOut), QStringList());

    db::Connection &conn = db.connection();
    providers::SqlProvider provider(conn, QStringLiteral("SELECT * FROM ") + table->name);
    OneProvider remote(provider);
    R expected;
    {
        DataSet ds;
        ds.setProvider(&remote);
        ds.setProviderName(table->name);
        ds.open();
        QCOMPARE(ds.recordCount(), 0);
        ds.append();
        int i = 0;
        for (const schema::Column *c : table->columnsAt(Stage::Current)) {
            const QVariant value = valueOf(*c, i++);
            ds.fieldByName(c->name)->setValue(value);
            const RecordField<R> *f = fieldOf<R>(c->name);
            if (f && f->read != FieldRead::Kept)
                expect(expected, *f, value);
        }
        ds.post();
        QCOMPARE(ds.applyUpdates(0), 0);
    }
    QCOMPARE(conn.query(QStringLiteral("SELECT COUNT(*) FROM ") + table->name).integer(0, 0), 1);

    DataSet ds;
    ds.setProvider(&remote);
    ds.setProviderName(table->name);
    ds.open();
    QCOMPARE(ds.recordCount(), 1);
    R stored;
    read(ds, stored);
    for (const RecordField<R> &f : recordFields<R>())
        QVERIFY2(
            shown(stored, f) == shown(expected, f),
            qPrintable(QStringLiteral("%1: %2, not %3")
                           .arg(QLatin1String(f.column), shown(stored, f), shown(expected, f))));
    QCOMPARE(stored, expected);
}

} // namespace

class tst_recordstore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    // The hijri dates and the line's serial numbers are not carried by the records.
    void documentHeader()
    {
        storeAndReload(ReadTransA, {"Trans_dateH", "Exp_dateH", "DeliveryDateH"});
    }
    void documentLine() { storeAndReload(ReadTransB, {"Trans_dateH", "SerialN0"}); }
    void custodyHeader() { storeAndReload(ReadCustodyTransA, {"Trans_dateH", "Exp_dateH"}); }
    void custodyLine() { storeAndReload(ReadCustodyTransB, {"Trans_dateH"}); }
    void custodyVoucher() { storeAndReload(ReadCLVoucher, {}); }
    void plantedColumnIsMissing();
};

// A column added to a table without a field in its record is found.
void tst_recordstore::plantedColumnIsMissing()
{
    schema::Table table = *schema::Schema::instance().table(recordTable<TTrans_b>());
    QCOMPARE(columnsWithoutField<TTrans_b>(table, {"Trans_dateH", "SerialN0"}), QStringList());
    schema::Column planted = table.columns.first();
    planted.name = QStringLiteral("Planted_id");
    table.columns.append(planted);
    QCOMPARE(columnsWithoutField<TTrans_b>(table, {"Trans_dateH", "SerialN0"}),
             QStringList{"Planted_id"});
}

} // namespace recordstore_test

NV_TEST_GUILESS_MAIN(recordstore_test::tst_recordstore)
#include "tst_recordstore.moc"
