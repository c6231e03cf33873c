/*
 * Pins the exact SQL condition text built from ids, lists, fields and date ranges, the messages
 * shown when input is refused, and the way a scanned code is split into item, quantity, price,
 * batch and expiry date. Most tests are table-driven: a slot ending in _data fills rows, and Qt
 * Test runs the slot of the same name once per row. Tests that depend on application settings
 * create a SettingsGuard first, change SetupData() under it, and read the shown messages from it.
 * Conditions are compared as whole strings, so even a change of spacing or parentheses fails here.
 */
#include "common/shared/Barcode.h"
#include "common/shared/Criteria.h"
#include "common/shared/FieldConvert.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "tests/sharedroutines/SettingsGuard.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QTest>

namespace criteria_test {

using namespace norvane;
using namespace norvane::shared;
using norvane::test::SettingsGuard;

class TestCriteria : public QObject
{
    Q_OBJECT
private slots:
    // The builders run while the table is being filled, so builders() only compares finished
    // strings.
    void builders_data()
    {
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("expected");
        QTest::newRow("trans") << TransCriteria(7, 15) << "((Trans_type=7) And (Trans_id=15))";
        QTest::newRow("serial") << TransSerialCriteria(7, 2)
                                << "((Trans_type=7) And (Serial_id=2))";
        // The id arrives as a Currency but must print as 15 without decimals, giving the same text
        // as the integer version.
        QTest::newRow("trans currency") << TransCriteriaCurr(7, Currency::fromUnits(15))
                                        << "((Trans_type=7) And (Trans_id=15))";
        QTest::newRow("doc") << DocCriteria(1, 7, 15)
                             << "((Store_id=1) And (Trans_type=7) And (Trans_id=15))";
        QTest::newRow("trans id") << TransIdCriteria(15) << "(Trans_id=15)";
        QTest::newRow("item") << ItemCriteria(QStringLiteral("1001")) << "(Item_id = '1001')";
        QTest::newRow("item alias")
            << ItemCriteria(QStringLiteral("1001"), QStringLiteral("b")) << "(b.Item_id = '1001')";
        // A quote inside a value is doubled so that it stays part of the SQL literal.
        QTest::newRow("item quote")
            << ItemCriteria(QStringLiteral("O'Neil")) << "(Item_id = 'O''Neil')";
        // All four quotes in the input are doubled, which keeps the Or as text inside one literal
        // instead of a second condition.
        QTest::newRow("custody quote")
            << CustodyCriteria(QStringLiteral("x' Or '1'='1"), QStringLiteral("c"))
            << "(c.Custody_id = 'x'' Or ''1''=''1')";
        QTest::newRow("group") << GroupCriteria(3, QStringLiteral("g")) << "(g.Group_id = 3)";
        // Blanks and commas both separate numbers, and 5-9 becomes an inclusive Between. The terms
        // are joined by Or with no outer parentheses, so a caller adding an And condition has to
        // wrap the result itself: And binds tighter than Or in SQL.
        QTest::newRow("numbers") << NumberListCriteria(QStringLiteral("1 3,5-9"),
                                                       QStringLiteral("Item_no"))
                                 << "(Item_no = 1) Or (Item_no = 3) Or (Item_no Between 5 And 9)";
        QTest::newRow("numbers, empty tokens skipped")
            << NumberListCriteria(QStringLiteral("1,,2 ,3"), QStringLiteral("n"))
            << "(n = 1) Or (n = 2) Or (n = 3)";
        QTest::newRow("texts") << TextListCriteria(QStringLiteral("a , b"), QStringLiteral("f"))
                               << "(f = 'a') Or (f = 'b')";
        // A text range is written as two comparisons in their own parentheses, so that it stays
        // one term among the Or terms.
        QTest::newRow("text range")
            << TextListCriteria(QStringLiteral("a,b-c"), QStringLiteral("Code"))
            << "(Code = 'a') Or ((Code >= 'b') And (Code <= 'c'))";
        QTest::newRow("text quote")
            << TextListCriteria(QStringLiteral("O'Neil,,x"), QStringLiteral("f"))
            << "(f = 'O''Neil') Or (f = 'x')";
        QTest::newRow("in") << NumberInCriteria(QStringLiteral("1 2,3"),
                                                QStringLiteral("Store_id"))
                            << "(Store_id In (1,2,3))";
        // Empty input yields no condition at all, since "In ()" would not be usable SQL.
        // NumberListCriteria differs: it refuses a blank list, as refusals() shows.
        QTest::newRow("in empty") << NumberInCriteria(QString(), QStringLiteral("Store_id")) << "";
    }
    void builders()
    {
        QFETCH(QString, built);
        QFETCH(QString, expected);
        QCOMPARE(built, expected);
    }

    // Covers the builders that take their values from data set fields instead of arguments. The
    // values are read from the appended row, which is never posted.
    void fieldBuilders()
    {
        data::DataSet ds;
        auto *store = ds.addField(data::FieldType::Int32, QStringLiteral("Store_id"));
        auto *type = ds.addField(data::FieldType::Int16, QStringLiteral("Trans_type"));
        auto *id = ds.addField(data::FieldType::Int32, QStringLiteral("Trans_id"));
        auto *item = ds.addField(data::FieldType::String, QStringLiteral("Item_id"), 20);
        auto *flag = ds.addField(data::FieldType::Boolean, QStringLiteral("Flag"));
        // The fields have to be defined before the data set is created, and a row appended before
        // the setters have anything to write to.
        ds.createDataSet();
        ds.append();
        store->setAsInteger(2);
        type->setAsInteger(7);
        id->setAsInteger(15);
        item->setAsString(QStringLiteral("O'Neil"));
        QCOMPARE(DocFieldsCriteria(store, type, id),
                 "((Store_id=2) And (Trans_type=7) And (Trans_id=15))");
        QCOMPARE(TransIdFieldCriteria(id), "(Trans_id=15)");
        QCOMPARE(ItemFieldCriteria(item, QStringLiteral("b")), "(b.Item_id = 'O''Neil')");
        // The flag has not been assigned yet and reads as 0, the same result as for a null field
        // pointer below.
        QCOMPARE(FieldSqlBool(flag), "0");
        flag->setAsBoolean(true);
        QCOMPARE(FieldSqlBool(flag), "1");
        QCOMPARE(FieldSqlBool(nullptr), "0");
    }

    void refusals_data()
    {
        // Selects the function under test in refusals(): 0 is NumberInCriteria, 1
        // NumberListCriteria, 2 TextListCriteria, and 3 falls to the default branch,
        // DateRangeCriteria.
        QTest::addColumn<int>("parser");
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("message");
        const QString noNumbers = QStringLiteral("No numbers.");
        QTest::newRow("in: semicolon") << 0 << "1;2" << false << noNumbers;
        QTest::newRow("in: letter, Arabic")
            << 0 << "1 a" << true << QStringLiteral(u"لاتوجد أرقام.");
        QTest::newRow("list: empty") << 1 << "  " << false << noNumbers;
        QTest::newRow("list: word") << 1 << "1,drop" << false << noNumbers;
        // One bad end is enough to refuse the input; the valid 5 is not kept as a single number.
        QTest::newRow("list: half range") << 1 << "5-x" << false << noNumbers;
        QTest::newRow("texts: empty") << 2 << "" << true << QStringLiteral(u"لاتوجد بيانات.");
        QTest::newRow("dates: empty") << 3 << " " << false << "No date(s) enetered.";
        QTest::newRow("dates: three") << 3 << "01/02/2024 02/02/2024 03/02/2024" << false
                                      << "Incorrect date range. You can only enter one date or "
                                         "two dates separated by blank space.";
    }
    void refusals()
    {
        QFETCH(int, parser);
        QFETCH(QString, input);
        QFETCH(bool, arabic);
        QFETCH(QString, message);
        SettingsGuard guard;
        const test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
        // The marker survives only if the parser leaves without returning, because the assignment
        // in the lambda would otherwise replace it.
        QString result = QStringLiteral("untouched");
        QVERIFY(SettingsGuard::aborts([&] {
            const QString f = QStringLiteral("f");
            switch (parser) {
            case 0:
                result = NumberInCriteria(input, f);
                break;
            case 1:
                result = NumberListCriteria(input, f);
                break;
            case 2:
                result = TextListCriteria(input, f);
                break;
            default:
                result = DateRangeCriteria(input, f);
                break;
            }
        }));
        QCOMPARE(result, QStringLiteral("untouched"));
        // Comparing the whole list also proves that the refusal was shown once, not repeated.
        QCOMPARE(guard.shown, QStringList{message});
    }

    void dateRanges()
    {
        SettingsGuard guard;
        SetupData().DateFormat = QStringLiteral("dd/mm/yyyy");
        // Surplus blanks around and between the dates are ignored. Dates enter the condition as
        // unquoted yyyymmdd integers, whose numeric order is also their date order, so Between
        // works on them.
        QCOMPARE(DateRangeCriteria(QStringLiteral(" 01/02/2024  05/02/2024 "),
                                   QStringLiteral("Trans_date")),
                 "Trans_date Between 20240201 And 20240205");
        // A single date gives an equality test. Dashes and one-digit parts are accepted although
        // the format is dd/mm/yyyy.
        QCOMPARE(DateRangeCriteria(QStringLiteral("1-2-2024"), QStringLiteral("d")),
                 "d = 20240201");
        int from = 0, to = 0;
        // With one date both ends receive the same day, so callers can treat the result as a range
        // in either case.
        ParseDateRange(QStringLiteral("05/03/24"), from, to);
        QCOMPARE(from, 20240305);
        QCOMPARE(to, 20240305);
        ParseDateRange(QStringLiteral("01/02/2024   05/02/2024"), from, to);
        QCOMPARE(to, 20240205);
        QVERIFY(guard.shown.isEmpty());
    }

    void customBarcode_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("widths");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<QString>("item");
        QTest::addColumn<qint64>("qty");
        QTest::addColumn<qint64>("price");
        const QString scale = QStringLiteral("Flag+Item_code+Weight+Check_Sum");
        // Widths 2+5+5+1 cut the 13 characters into 21, 00456, 01250 and 7. The item loses its
        // leading zeros and becomes 456; the weight is stored as quantity 1250.
        QTest::newRow("scale label") << scale << "2+5+5+1"
                                     << "2100456012507" << true << "456" << 1250LL << 0LL;
        // The code has 12 characters where the widths add up to 13, so nothing is filled in.
        QTest::newRow("one short") << scale << "2+5+5+1"
                                   << "210045601250" << false << "" << 0LL << 0LL;
        // Stripping the zeros leaves no item, so parsing fails, yet the quantity 1250 is already
        // stored. The return value must be checked before the fields are used.
        QTest::newRow("item all zeros") << scale << "2+5+5+1"
                                        << "2100000012507" << false << "" << 1250LL << 0LL;
        // The code splits into 007, 12, 035 and 09. Both qty and weight write Qty, so the later 09
        // replaces 12.
        QTest::newRow("names ignore case, last quantity wins")
            << "ITEM_CODE+qty+Price+weight"
            << "3+2+3+2"
            << "0071203509" << true << "7" << 9LL << 35LL;
        QTest::newRow("no names stored") << ""
                                         << "13"
                                         << "2100456012507" << false << "" << 0LL << 0LL;
        // The quantity part 1x3 is not a number and becomes 0, but the item was found, so the code
        // still counts as parsed.
        QTest::newRow("bad number reads 0") << "Item_code+Qty"
                                            << "2+3"
                                            << "121x3" << true << "12" << 0LL << 0LL;
    }
    void customBarcode()
    {
        QFETCH(QString, fields);
        QFETCH(QString, widths);
        QFETCH(QString, code);
        QFETCH(bool, parsed);
        QFETCH(QString, item);
        QFETCH(qint64, qty);
        QFETCH(qint64, price);
        SettingsGuard guard;
        TAppSetupDataRec &s = SetupData();
        s.UseCustomBarcodeSetting = true;
        s.BarcodeFieldListStr = fields;
        s.BarcodeDegitsCountListStr = widths;
        // Splitting an empty string would give a list holding one empty name, so the case without
        // names needs an explicitly empty list.
        s.Barcode_FieldList = fields.isEmpty() ? QStringList() : fields.split(u'+');
        s.Barcode_DegitsCountList = widths.split(u'+');
        TBarcodeTokens t;
        // A leftover value from an earlier scan; the check for 0 at the end proves that the parser
        // clears the record, even when it fails.
        t.Batch_ID = 99;
        QCOMPARE(ParseBarcode(code, t), parsed);
        QCOMPARE(t.Item_code, item);
        QCOMPARE(t.Qty, Currency::fromUnits(qty));
        QCOMPARE(t.Price, Currency::fromUnits(price));
        QCOMPARE(t.Batch_ID, 0);
    }

    void threePartBarcode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("batch");
        QTest::addColumn<int>("expiry");
        // The parts are item, batch and a yymmdd date, separated by dollar signs: 240315 becomes
        // 20240315.
        QTest::newRow("item batch date") << "A100$7$240315" << true << "A100" << 7 << 20240315;
        // Unlike the width-based layout, the item keeps its zeros here. Blanks around the batch
        // and after the date are tolerated.
        QTest::newRow("leading zeros kept")
            << "007$ 12 $240101 " << true << "007" << 12 << 20240101;
        QTest::newRow("third dollar") << "A$1$240101$" << false << "" << 0 << 0;
        QTest::newRow("empty batch") << "A$$240101" << false << "" << 0 << 0;
        // Item and batch are stored before the date is refused, so a failed parse can leave them
        // filled.
        QTest::newRow("blank in date") << "A$1$24 0101" << false << "A" << 1 << 0;
        QTest::newRow("blank before date") << "A$1$ 240101" << false << "A" << 1 << 0;
        QTest::newRow("plain barcode") << "6281000000001" << false << "" << 0 << 0;
    }
    void threePartBarcode()
    {
        QFETCH(QString, code);
        QFETCH(bool, parsed);
        QFETCH(QString, item);
        QFETCH(int, batch);
        QFETCH(int, expiry);
        SettingsGuard guard;
        SetupData().UseCustomBarcodeSetting = false;
        TBarcodeTokens t;
        QCOMPARE(ParseBarcode(code, t), parsed);
        QCOMPARE(t.Item_code, item);
        QCOMPARE(t.Batch_ID, batch);
        QCOMPARE(t.Expire_Date, expiry);
    }
};

} // namespace criteria_test

// The class is declared in a .cpp with Q_OBJECT, so the generated .moc has to be included after
// it.
NV_TEST_GUILESS_MAIN(criteria_test::TestCriteria)
#include "tst_criteria.moc"
