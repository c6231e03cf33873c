// Typed record lists on the wire: every value comes back exactly as it was written, at the edges
// of each type, and a value that is not of its field's type or range is refused with the row and
// field named.
#include "common/remote/StockRecords.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace recordlist_test {

using namespace norvane;
using namespace norvane::remote;

// Writes StockLine lists to JSON and reads them back, first with values at the limits of their
// types and then with one spoilt field per data row. refusedValues starts from a valid list,
// replaces a single value and compares the complete error text in both languages. Each table row
// thus fixes both the refusal and the kind of value the message asks for.
class tst_recordlist : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip()
    {
        // The first line holds the extremes of the integer types and a leap day. The second holds
        // empty and zero values, the smallest money step of 0.0001 and a date in the year 1000.
        const QList<StockLine> lines = {
            {QStringLiteral("تفاح O'Q \"x\""), std::numeric_limits<qint32>::min(),
             std::numeric_limits<qint32>::max(), std::numeric_limits<qint16>::min(),
             Currency::fromRaw(std::numeric_limits<qint64>::max()),
             Currency::fromRaw(std::numeric_limits<qint64>::min() + 1), Currency::fromRaw(-1),
             20240229},
            {QString(), 0, 0, std::numeric_limits<qint16>::max(), Currency(), dec("0.0001"),
             dec("123456789.1234"), 10000101}};
        const QJsonArray wire = WriteRecords(lines);
        // Money travels as text. A JSON number is commonly read as a double, which cannot hold
        // every 64-bit amount exactly.
        QCOMPARE(wire.at(1).toObject().value(u"Cost").toString(),
                 QStringLiteral("123456789.1234"));
        // Through its text form, as it travels.
        const QJsonValue back =
            QJsonDocument::fromJson(QJsonDocument(wire).toJson(QJsonDocument::Compact)).array();
        QCOMPARE(ReadRecords<StockLine>(back, false), lines);
        QVERIFY(ReadRecords<StockLine>(QJsonArray(), false).isEmpty());
    }

    void refusedValues_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("arabic");
        const QString whole = QStringLiteral("a whole number within its range");
        const QString wholeAr = QStringLiteral("عدداً صحيحاً ضمن مداه");
        const QString amount = QStringLiteral("an amount as text");
        const QString amountAr = QStringLiteral("مبلغاً مكتوباً نصاً");
        const QString date = QStringLiteral("a date as yyyymmdd");
        const QString dateAr = QStringLiteral("تاريخاً بالشكل yyyymmdd");
        // One more than 32767, the largest 16-bit value; the next row does the same for 32 bits
        // with 2147483648.
        QTest::addRow("unit above 16 bits") << "Unit_id" << QJsonValue(32768) << whole << wholeAr;
        QTest::addRow("batch above 32 bits")
            << "Batch_id" << QJsonValue(qint64(2147483648)) << whole << wholeAr;
        QTest::addRow("fraction in a whole") << "Exp_date" << QJsonValue(1.5) << whole << wholeAr;
        // Text that looks like a number is not converted.
        QTest::addRow("text in a whole") << "Batch_id" << QJsonValue("1") << whole << wholeAr;
        QTest::addRow("null in a whole") << "Batch_id" << QJsonValue() << whole << wholeAr;
        QTest::addRow("number for money") << "Qty" << QJsonValue(2) << amount << amountAr;
        QTest::addRow("five decimals") << "Qty" << QJsonValue("0.00001") << amount << amountAr;
        QTest::addRow("beyond the range") << "Cost" << QJsonValue("1e30") << amount << amountAr;
        // An empty text is refused and does not count as zero.
        QTest::addRow("empty money") << "Unit_qty" << QJsonValue("") << amount << amountAr;
        // 20240230 is a fine whole number but no day of the calendar, so the message asks for a
        // date and not for a number in range.
        QTest::addRow("30 February") << "Trans_date" << QJsonValue(20240230) << date << dateAr;
        QTest::addRow("no date") << "Trans_date" << QJsonValue(0) << date << dateAr;
        QTest::addRow("number for text")
            << "Item_id" << QJsonValue(7) << QStringLiteral("a text") << QStringLiteral("نصاً");
    }
    void refusedValues()
    {
        QFETCH(QString, field);
        QFETCH(QJsonValue, value);
        QFETCH(QString, english);
        QFETCH(QString, arabic);
        // Both rows are valid to begin with and only the second is spoilt, so the message has to
        // point at row 2, counted from 1.
        QJsonArray list = WriteRecords<StockLine>(
            {{"A", 0, 0, 1, {}, {}, {}, 20240101}, {"B", 0, 0, 1, {}, {}, {}, 20240101}});
        // at() hands out a copy, so the changed object has to be put back into the list.
        QJsonObject row = list.at(1).toObject();
        row.insert(field, value);
        list.replace(1, row);
        const auto message = [&](bool inArabic) {
            try {
                ReadRecords<StockLine>(list, inArabic);
            } catch (const rpc::Error &e) {
                return e.message();
            }
            // Reached only when nothing was refused. The empty text then fails the comparison, so
            // a wrongly accepted value is noticed.
            return QString();
        };
        QCOMPARE(message(false),
                 QStringLiteral("Field %1 of row 2 of the list is not %2").arg(field, english));
        QCOMPARE(message(true),
                 QStringLiteral("الحقل %1 في السطر 2 من القائمة ليس %2").arg(field, arabic));
    }

private:
    static Currency dec(const char *text)
    {
        return Currency::fromString(QString::fromLatin1(text));
    }
};

} // namespace recordlist_test

NV_TEST_GUILESS_MAIN(recordlist_test::tst_recordlist)
#include "tst_recordlist.moc"
