/*
 * Checks a fixed-point amount stored as a 64-bit count of ten-thousandths: parsing, printing,
 * conversion, arithmetic and two rounding modes. Table slots ending in _data supply rows to the
 * slot of the same name. Results out of range are reported in three ways: operators and fromDouble
 * throw CurrencyError, parse and tryFromDouble return an empty optional, and currencyFromVariant
 * answers 0. The throwing cases live in one shared table that its test addresses by index.
 */
#include "platform/core/Currency.h"
#include "platform/core/CurrencyRounding.h"
#include "tests/support/TestMain.h"

#include <QTest>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace currency_test {

using norvane::Currency;
using norvane::Rounding;

namespace {

using Operation = std::pair<const char *, std::function<Currency()>>;

// Builds the table once, on first use. Each operation is wrapped in a function so that it throws
// when the test calls it, not while the table is being built. The lambdas need no captures because
// the amounts they use are static.
const std::vector<Operation> &refused()
{
    // The limits are symmetric, INT64_MAX and -INT64_MAX in raw units, so negating either one
    // stays in range. Raw INT64_MIN lies outside and cannot be negated.
    static const Currency max = Currency::fromRaw(Currency::MaxRaw);
    static const Currency min = Currency::fromRaw(Currency::MinRaw);
    static const Currency one = Currency::fromUnits(1);
    // Several entries miss the range only narrowly. Rounding max, 922337203685477.5807, to whole
    // units would give 922337203685478, which is raw 9223372036854780000 and above INT64_MAX,
    // 9223372036854775807.
    static const std::vector<Operation> operations = {
        {"max + 0.0001", [] { return max + Currency::fromRaw(1); }},
        {"min - 0.0001", [] { return min - Currency::fromRaw(1); }},
        {"max += 1",
         [] {
             // The compound operator modifies its left side, so it works on a copy of the shared
             // constant.
             Currency c = max;
             return c += one;
         }},
        {"max x 2", [] { return max * Currency::fromUnits(2); }},
        {"max x -2 (integer)", [] { return max * qint64(-2); }},
        {"max / 0.5", [] { return max / Currency::parse(u"0.5").value(); }},
        {"by a zero amount", [] { return one / Currency(); }},
        {"by a zero integer", [] { return one / qint64(0); }},
        {"max rounded up to whole units (half to even)",
         [] { return norvane::rounded(max, 0, Rounding::HalfToEven); }},
        {"max / 0.5 (half to even)",
         [] {
             // Dividing by 0.5 doubles the amount, so the free function must check the range just
             // as the operator does.
             return norvane::quotient(max, Currency::parse(u"0.5").value(), Rounding::HalfToEven);
         }},
        {"by a zero amount (half to even)",
         [] { return norvane::quotient(one, Currency(), Rounding::HalfToEven); }},
        {"by a zero integer (half to even)",
         [] { return norvane::quotient(one, qint64(0), Rounding::HalfToEven); }},
        {"INT64_MIN negated", [] { return -Currency::fromRaw(INT64_MIN); }},
        {"units 922337203685478", [] { return Currency::fromUnits(922337203685478); }},
        {"double 9.3e14", [] { return Currency::fromDouble(9.3e14); }},
        {"double 1e19", [] { return Currency::fromDouble(1e19); }},
        {"double -1e300", [] { return Currency::fromDouble(-1e300); }},
        {"double NaN",
         [] { return Currency::fromDouble(std::numeric_limits<double>::quiet_NaN()); }},
        {"double -inf",
         [] { return Currency::fromDouble(-std::numeric_limits<double>::infinity()); }},
    };
    return operations;
}

} // namespace

class TestCurrency : public QObject
{
    Q_OBJECT
private slots:
    void parseAndPrint_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<QString>("printed");
        QTest::newRow("whole") << "3" << qint64(30000) << "3";
        QTest::newRow("fraction") << "12.5" << qint64(125000) << "12.5";
        QTest::newRow("negative small") << "-0.0001" << qint64(-1) << "-0.0001";
        // Grouping commas are accepted on input but not printed, so the printed text can differ
        // from the parsed one.
        QTest::newRow("grouping") << "1,234.5" << qint64(12345000) << "1234.5";
        // 0.00005 is half a raw unit. It becomes 1, and its negative becomes -1, so ties move away
        // from zero on both sides.
        QTest::newRow("fifth decimal rounds up") << "0.00005" << qint64(1) << "0.0001";
        QTest::newRow("fifth decimal rounds away") << "-0.00005" << qint64(-1) << "-0.0001";
        QTest::newRow("big") << "123456789.1234" << qint64(1234567891234) << "123456789.1234";
        QTest::newRow("max") << "922337203685477.5807" << qint64(INT64_MAX)
                             << "922337203685477.5807";
    }
    void parseAndPrint()
    {
        QFETCH(QString, text);
        QFETCH(qint64, raw);
        QFETCH(QString, printed);
        auto c = Currency::parse(text);
        // Must come before the dereferences below, since parse returns an empty optional for text
        // it refuses.
        QVERIFY(c.has_value());
        QCOMPARE(c->raw(), raw);
        QCOMPARE(c->toString(), printed);
    }
    void invalidText()
    {
        // Exponents and non-ASCII digits are refused along with malformed text. The last entry is
        // why the strings are read as UTF-8.
        for (const char *s : {"", " ", "abc", "1.2.3", "-", "1e5", "٣"})
            QVERIFY2(!Currency::parse(QString::fromUtf8(s)).has_value(), s);
    }
    // Every kind of value the programs hand to the one conversion (fields, lookups, settings,
    // report expressions): what it reads and what it refuses as 0.
    void fromVariant_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint64>("raw");
        // True counts as one whole unit, which is 10000 raw.
        QTest::newRow("true") << QVariant(true) << qint64(10000);
        QTest::newRow("false") << QVariant(false) << qint64(0);
        QTest::newRow("int") << QVariant(-7) << qint64(-70000);
        QTest::newRow("unsigned") << QVariant(7u) << qint64(70000);
        QTest::newRow("long long") << QVariant(qlonglong(9000000000LL)) << qint64(90000000000000);
        // 1.03125 is exact in binary, so this is a real tie: 10312.5 raw goes to 10313.
        QTest::newRow("double") << QVariant(1.03125) << qint64(10313);
        QTest::newRow("negative double") << QVariant(-1.03125) << qint64(-10313);
        // An amount already in this type passes through unchanged; 15 is raw and is not scaled
        // again.
        QTest::newRow("currency") << QVariant::fromValue(Currency::fromRaw(15)) << qint64(15);
        QTest::newRow("text with point") << QVariant(QStringLiteral(" 12.5 ")) << qint64(125000);
        QTest::newRow("text with grouping comma")
            << QVariant(QStringLiteral("1,234.5")) << qint64(12345000);
        QTest::newRow("Arabic-Indic digits") << QVariant(QStringLiteral("١٢٫٥")) << qint64(0);
        QTest::newRow("word") << QVariant(QStringLiteral("abc")) << qint64(0);
        QTest::newRow("null") << QVariant() << qint64(0);
        // This value has a type but no content, and must read as 0 like the untyped null.
        QTest::newRow("typed null") << QVariant(QMetaType::fromType<double>()) << qint64(0);
        QTest::newRow("NaN") << QVariant(std::nan("")) << qint64(0);
        QTest::newRow("double out of range") << QVariant(1e16) << qint64(0);
        // The integer itself fits in 64 bits; it is the scaling by 10000 that would overflow.
        QTest::newRow("integer out of range")
            << QVariant(qlonglong(1000000000000000LL)) << qint64(0);
        QTest::newRow("negative integer out of range")
            << QVariant(qlonglong(-1000000000000000LL)) << qint64(0);
        // Taken as a signed number this would be -1 and give raw -10000, so 0 shows that the
        // unsigned value is checked as such.
        QTest::newRow("unsigned out of range")
            << QVariant(qulonglong(18446744073709551615ULL)) << qint64(0);
        QTest::newRow("text out of range")
            << QVariant(QStringLiteral("922337203685477.9999")) << qint64(0);
        // The lowest accepted amount, one raw unit above INT64_MIN.
        QTest::newRow("text at the top")
            << QVariant(QStringLiteral("-922337203685477.5807")) << qint64(-INT64_MAX);
    }
    void fromVariant()
    {
        QFETCH(QVariant, value);
        QFETCH(qint64, raw);
        // A refused value and a genuine zero give the same result, so callers cannot tell them
        // apart here.
        QCOMPARE(norvane::currencyFromVariant(value).raw(), raw);
    }
    void arithmeticRoundsHalfAwayFromZero()
    {
        const Currency price = *Currency::parse(u"1.0005");
        const Currency qty = *Currency::parse(u"0.5");
        // In raw units 10005 * 5000 / 10000 = 5002.5, a tie that goes to 5003.
        QCOMPARE((price * qty).toString(), QStringLiteral("0.5003")); // 0.50025
        QCOMPARE((-price * qty).toString(), QStringLiteral("-0.5003"));
        QCOMPARE((Currency::fromUnits(10) / Currency::fromUnits(3)).toString(),
                 QStringLiteral("3.3333"));
        // 20000 * 10000 / 30000 = 6666.67 raw, which rounds to 6667; plain integer division would
        // stop at 6666.
        QCOMPARE((Currency::fromUnits(2) / Currency::fromUnits(3)).toString(),
                 QStringLiteral("0.6667"));
        // The decimal tie is held exactly as raw 10050. A double holds 1.005 slightly low and
        // would round down to 1.00.
        QCOMPARE(Currency::parse(u"1.005")->toString(2), QStringLiteral("1.01"));
        QCOMPARE(Currency::parse(u"-1.005")->toString(2), QStringLiteral("-1.01"));
        QCOMPARE(Currency::parse(u"2.5")->rounded(0).toString(), QStringLiteral("3"));
    }
    // Rounding to decimals in both modes: they differ only on an exact half.
    void roundingModes_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("awayFromZero");
        QTest::addColumn<QString>("toEven");
        const auto row = [](const char *name, const char *value, int decimals, const char *away,
                            const char *even) {
            QTest::newRow(name) << QString::fromLatin1(value) << decimals
                                << QString::fromLatin1(away) << QString::fromLatin1(even);
        };
        // 2.345 is 234.5 hundredths: away from zero gives 235, while half to even takes 234.
        row("half, odd below", "2.345", 2, "2.35", "2.34");
        // 235.5 hundredths lies between 235 and 236. The even neighbour is also the one further
        // from zero, so both modes agree.
        row("half, even below", "2.355", 2, "2.36", "2.36");
        row("negative half", "-2.345", 2, "-2.35", "-2.34");
        row("negative half, odd", "-2.355", 2, "-2.36", "-2.36");
        // The dropped part is 25 of 100 raw units, below half, so the mode does not matter.
        row("below half", "15.0725", 2, "15.07", "15.07");
        row("above half", "15.0751", 2, "15.08", "15.08");
        row("whole half to zero", "0.5", 0, "1", "0");
        row("whole half odd", "1.5", 0, "2", "2");
        row("whole half even", "2.5", 0, "3", "2");
        row("negative whole half", "-2.5", 0, "-3", "-2");
        row("three decimals", "0.0125", 3, "0.013", "0.012");
        row("already short", "115.5", 2, "115.5", "115.5");
        row("four decimals untouched", "1.2345", 4, "1.2345", "1.2345");
        // Only four decimals are stored, so asking for seven changes nothing.
        row("decimals above four clamp", "1.2345", 7, "1.2345", "1.2345");
        // The dropped 07 rounds down, so the result stays in range; rounding the same amount to
        // whole units is refused.
        row("max", "922337203685477.5807", 2, "922337203685477.58", "922337203685477.58");
    }
    void roundingModes()
    {
        QFETCH(QString, value);
        QFETCH(int, decimals);
        QFETCH(QString, awayFromZero);
        QFETCH(QString, toEven);
        const Currency c = *Currency::parse(value);
        QCOMPARE(norvane::rounded(c, decimals, Rounding::HalfAwayFromZero).toString(),
                 awayFromZero);
        // The member function takes no mode and must match half away from zero.
        QCOMPARE(c.rounded(decimals).toString(), awayFromZero);
        QCOMPARE(norvane::rounded(c, decimals, Rounding::HalfToEven).toString(), toEven);
    }
    // Quotients to four decimals: an exact half of the last place goes to the even digit.
    void quotientModes_data()
    {
        QTest::addColumn<QString>("dividend");
        QTest::addColumn<QString>("divisor");
        QTest::addColumn<QString>("awayFromZero");
        QTest::addColumn<QString>("toEven");
        const auto row = [](const char *dividend, const char *divisor, const char *away,
                            const char *even) {
            QTest::addRow("%s / %s", dividend, divisor)
                << QString::fromLatin1(dividend) << QString::fromLatin1(divisor)
                << QString::fromLatin1(away) << QString::fromLatin1(even);
        };
        // Half a raw unit: away from zero gives 1, half to even gives 0.
        row("0.0001", "2", "0.0001", "0");
        row("0.0003", "2", "0.0002", "0.0002");
        // A negative tie that goes to even becomes plain zero and prints without a minus sign.
        row("-0.0001", "2", "-0.0001", "0");
        row("0.0001", "-2", "-0.0001", "0");
        row("1000", "3", "333.3333", "333.3333");
        row("2", "3", "0.6667", "0.6667");
        // The divisor is scaled as well: 5 * 10000 / 2000 = 25 raw, an exact result with nothing
        // to round.
        row("0.0005", "0.2", "0.0025", "0.0025");
        row("0.0001", "0.8", "0.0001", "0.0001");
        row("0.0005", "4", "0.0001", "0.0001");
        row("0.0006", "4", "0.0002", "0.0002");
        // 10 / 4 = 2.5 raw, so the modes part at 3 and 2. In the row above, 6 / 4 = 1.5 goes to 2
        // in both.
        row("0.001", "4", "0.0003", "0.0002");
    }
    void quotientModes()
    {
        QFETCH(QString, dividend);
        QFETCH(QString, divisor);
        QFETCH(QString, awayFromZero);
        QFETCH(QString, toEven);
        const Currency a = *Currency::parse(dividend);
        const Currency b = *Currency::parse(divisor);
        QCOMPARE(norvane::quotient(a, b, Rounding::HalfAwayFromZero).toString(), awayFromZero);
        QCOMPARE((a / b).toString(), awayFromZero);
        QCOMPARE(norvane::quotient(a, b, Rounding::HalfToEven).toString(), toEven);
        // Dividing by a whole number gives the same as dividing by that amount.
        const qint64 whole = b.raw() / Currency::Scale;
        // True only for divisors without a fraction. For 0.2 the integer division gives 0, and the
        // check keeps that 0 from being used as a divisor.
        if (whole * Currency::Scale == b.raw()) {
            QCOMPARE(norvane::quotient(a, whole, Rounding::HalfToEven).toString(), toEven);
            QCOMPARE((a / whole).toString(), awayFromZero);
        }
    }
    // Every operation whose result leaves the range, and every division by zero, is refused
    // with CurrencyError instead of wrapping or answering zero.
    void refusedOperations_data()
    {
        // Rows carry only an index into the shared table, so the test slot must look it up in the
        // same order.
        QTest::addColumn<int>("operation");
        for (size_t i = 0; i < refused().size(); ++i)
            QTest::newRow(refused()[i].first) << int(i);
    }
    void refusedOperations()
    {
        QFETCH(int, operation);
        QVERIFY_THROWS_EXCEPTION(norvane::CurrencyError, refused()[size_t(operation)].second());
    }
    void outOfRangeTextAndDoubles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("fraction past max") << "922337203685477.9999";
        // Raw INT64_MIN: it fits in 64 bits but lies one unit below the lowest amount allowed.
        QTest::newRow("negative fraction past min") << "-922337203685477.5808";
        QTest::newRow("one unit past") << "922337203685478";
        // Too large for a 64-bit integer even before scaling by 10000.
        QTest::newRow("twenty digits") << "99999999999999999999";
    }
    void outOfRangeTextAndDoubles()
    {
        QFETCH(QString, text);
        QVERIFY(!Currency::parse(text).has_value());
        // Doubles of this size are 0.125 apart, so the conversion may shift the value:
        // 922337203685477.9999 becomes 922337203685478, still out of range.
        QVERIFY(!Currency::tryFromDouble(text.toDouble()).has_value());
    }
    void limitsStillWork()
    {
        const Currency max = Currency::fromRaw(Currency::MaxRaw);
        QCOMPARE((max - max).raw(), 0);
        QCOMPARE((-max).raw(), Currency::MinRaw);
        // Just under the limit of about 9.223e14, and a whole number that a double holds exactly.
        QCOMPARE(Currency::tryFromDouble(9.2e14)->toString(), QStringLiteral("920000000000000"));
        QCOMPARE(Currency::parse(u"-922337203685477.5807")->raw(), Currency::MinRaw);
    }
    void sumOfManyIsExact()
    {
        Currency sum;
        for (int i = 0; i < 100000; ++i)
            sum += Currency::fromRaw(1); // 0.0001 a hundred thousand times
        // 0.0001 has no exact binary form, so a sum of doubles could drift. Here 100000 raw units
        // are exactly 10.
        QCOMPARE(sum.toString(), QStringLiteral("10"));
        // The double sum is slightly above 0.3; rounding to four decimals on conversion removes
        // the excess.
        QCOMPARE(Currency::fromDouble(0.1 + 0.2).toString(), QStringLiteral("0.3"));
    }
};

} // namespace currency_test

NV_TEST_GUILESS_MAIN(currency_test::TestCurrency)
#include "tst_currency.moc"
