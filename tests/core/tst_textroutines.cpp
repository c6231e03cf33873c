/*
 * Pins down the small text and number routines with tables of input and expected output, many of
 * them edge cases that callers may rely on. Token readers shorten the string they are given, so
 * their tests depend on the order of calls. Conversions answer unreadable input with a zero value
 * rather than an error, whereas a Replace call with unequal lists prompts and throws.
 */
#include "library/components/core/Convert.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/Prompt.h"
#include "library/components/core/TextRoutines.h"
#include "library/components/core/Tokens.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/TestMain.h"

#include <QTest>

// Lets the enum be stored in a QtTest column. The macro has to stand outside any namespace and
// before the first use of the type.
Q_DECLARE_METATYPE(n47::TxRoundTypes)

namespace textroutines_test {

using namespace n47;

class TestTextRoutines : public QObject
{
    Q_OBJECT
private slots:
    void int2Str_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("text");
        QTest::newRow("padded") << qint64(7) << 3 << "007";
        QTest::newRow("never cut") << qint64(12345) << 3 << "12345";
        // The width is taken modulo 16: 16 becomes 0 and pads nothing, 18 becomes 2 and gives 05.
        QTest::newRow("16 mod 16") << qint64(5) << 16 << "5";
        QTest::newRow("18 mod 16") << qint64(5) << 18 << "05";
        // Zeros are put in front of the finished text, so they land before the minus sign.
        QTest::newRow("negative") << qint64(-5) << 3 << "0-5";
        QTest::newRow("no digits") << qint64(42) << 0 << "42";
        // This is 2^53 + 1, which a double cannot hold, so a detour through floating point would
        // change the last digit.
        QTest::newRow("big") << qint64(9007199254740993) << 0 << "9007199254740993";
    }
    void int2Str()
    {
        QFETCH(qint64, value);
        QFETCH(int, digits);
        QFETCH(QString, text);
        QCOMPARE(Int2Str(value, digits), text);
    }

    void getToken_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("separators");
        QTest::addColumn<QStringList>("tokens");
        QTest::addColumn<int>("count");
        // GetToken acts as if it drops one separator in front and stops before the next: a leaves
        // ",,b", which gives an empty token and leaves ",b". The count column leaves out empty
        // tokens, hence 2 for three tokens.
        QTest::newRow("empty token between") << ",a,,b"
                                             << "," << QStringList({"a", "", "b"}) << 2;
        QTest::newRow("trailing separator") << ",a,,b,"
                                            << "," << QStringList({"a", "", "b", ""}) << 2;
        QTest::newRow("plain") << "x;y z"
                               << "; " << QStringList({"x", "y", "z"}) << 3;
        // Two empty tokens are read but the count is 0, so TokenCount cannot serve as the number
        // of GetToken calls.
        QTest::newRow("only separators") << ",,"
                                         << "," << QStringList({"", ""}) << 0;
        // The Arabic comma is U+060C, beyond the 255 limit of the separator set, so the text stays
        // in one piece.
        QTest::newRow("arabic above 255 never separates")
            << QStringLiteral(u"أ،ب") << QStringLiteral(u"،")
            << QStringList({QStringLiteral(u"أ،ب")}) << 1;
    }
    void getToken()
    {
        QFETCH(QString, input);
        QFETCH(QString, separators);
        QFETCH(QStringList, tokens);
        QFETCH(int, count);
        const SeparatorSet set(separators);
        QCOMPARE(TokenCount(input, set), count);
        QString s = input;
        QStringList got;
        // Each call has to take something off the string, or this loop would not end.
        while (!s.isEmpty())
            got << GetToken(s, set);
        QCOMPARE(got, tokens);
        QCOMPARE(GetToken(s, set), QString());
    }
    void getTypedTokens()
    {
        QString s = QStringLiteral("12,true,x,-3");
        QCOMPARE(GetInteger(s, ","), 12);
        QCOMPARE(GetBoolean(s, ","), true);
        // The unreadable x gives 0 but is still consumed, so the next call reads -3.
        QCOMPARE(GetInteger(s, ","), 0);
        QCOMPARE(GetInteger(s, ","), -3);
        QVERIFY(s.isEmpty());
    }

    void roundNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("digits");
        QTest::addColumn<TxRoundTypes>("type");
        QTest::addColumn<double>("result");
        // RtNormal sends an exact half to the even neighbour: 2.5 goes to 2 and 3.5 to 4. It
        // ignores the digits argument, as the 2.4999 row shows.
        QTest::newRow("half to even down") << 2.5 << 0 << RtNormal << 2.0;
        QTest::newRow("half to even up") << 3.5 << 0 << RtNormal << 4.0;
        QTest::newRow("normal keeps no fraction") << 2.4999 << 2 << RtNormal << 2.0;
        // RtNearHaf picks the whole number, the half or the next whole number by the fraction: .2
        // gives .0, .3 and .74 give .5, and .75 gives the next one.
        QTest::newRow("near half from .3") << 2.3 << 2 << RtNearHaf << 2.5;
        QTest::newRow("near half below .75") << 2.74 << 2 << RtNearHaf << 2.5;
        QTest::newRow("near half at .75") << 2.75 << 2 << RtNearHaf << 3.0;
        QTest::newRow("near half below .25") << 2.2 << 2 << RtNearHaf << 2.0;
        QTest::newRow("near one up") << 2.5 << 0 << RtNearOne << 3.0;
        QTest::newRow("near one down") << 2.49 << 0 << RtNearOne << 2.0;
        // A negative fraction never reaches the positive thresholds, so -2.7 loses its fraction
        // and becomes -2 in both modes.
        QTest::newRow("negative cut toward zero") << -2.7 << 0 << RtNearOne << -2.0;
        QTest::newRow("negative near half") << -2.7 << 2 << RtNearHaf << -2.0;
        QTest::newRow("no frac") << 9.99 << 2 << RtNoFrac << 9.0;
        // Above six digits the routine falls back to four, so asking for 9 gives 1.2346.
        QTest::newRow("more than six digits gives four") << 1.23456789 << 9 << RtNone << 1.2346;
        QTest::newRow("six digits") << 1.23456789 << 6 << RtNone << 1.234568;
        // The nearest double lies slightly below 2.675, yet the result must follow the decimal
        // digits and round away from zero. The 1.005 row tests the same thing.
        QTest::newRow("two digits half away") << 2.675 << 2 << RtNone << 2.68;
        QTest::newRow("negative half away") << -2.675 << 2 << RtNone << -2.68;
        QTest::newRow("binary 1.005") << 1.005 << 2 << RtNone << 1.01;
        QTest::newRow("carry") << 9.9995 << 3 << RtNone << 10.0;
        QTest::newRow("small to zero") << 0.004 << 2 << RtNone << 0.0;
        QTest::newRow("small up") << 0.005 << 2 << RtNone << 0.01;
        QTest::newRow("no digits rounds away") << 0.5 << 0 << RtNone << 1.0;
        // A negative count acts like 0 and does not round to tens: 12.5 gives 13, not 10.
        QTest::newRow("negative digits") << 12.5 << -1 << RtNone << 13.0;
        QTest::newRow("big") << 123456789.125 << 2 << RtNone << 123456789.13;
    }
    void roundNumber()
    {
        QFETCH(double, value);
        QFETCH(int, digits);
        QFETCH(TxRoundTypes, type);
        QFETCH(double, result);
        // QCOMPARE allows doubles a tiny relative difference, but an expected 0.0 matches zero
        // alone.
        QCOMPARE(RoundNumber(value, digits, type), result);
    }

    void stringFilter_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        // Outer blanks go, inner runs shrink to one, alef with hamza becomes bare alef, and the
        // blank after the word abd is dropped so that the compound name is joined.
        QTest::newRow("blanks and abd")
            << QStringLiteral(u"  أحمد   عبد الله ") << QStringLiteral(u"احمد عبدالله");
        QTest::newRow("teh marbuta") << QStringLiteral(u"فاطمة") << QStringLiteral(u"فاطمه");
        // Digits of both scripts and the punctuation are removed after trimming, so the blank that
        // stood before the Arabic digit is left at the end.
        QTest::newRow("digits and punctuation")
            << QStringLiteral(u"Ali-2 (x), ٣؟")
            << QStringLiteral("Ali x "); // trimmed before filtering
        QTest::newRow("madda hamza below tatweel")
            << QStringLiteral(u"آمنة إيمان محـمد") << QStringLiteral(u"امنه ايمان محمد");
        QTest::newRow("times sign kept") << QStringLiteral(u"2×4 cm") << QStringLiteral(u"× cm");
        QTest::newRow("diacritics removed") << QStringLiteral(u"مُحَمَّد") << QStringLiteral(u"محمد");
        QTest::newRow("empty") << QStringLiteral("   ") << QString();
        // The tab is removed rather than turned into a blank, so the letters around it join.
        QTest::newRow("tabs are not blanks") << QStringLiteral("a\tb") << QStringLiteral("ab");
    }
    void stringFilter()
    {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QCOMPARE(StringFilter(input), output);
    }

    void replace()
    {
        // With no flags the match is case sensitive and stops after one hit, so the capital X is
        // passed over.
        QCOMPARE(Replace(QStringLiteral("aXbxc"), QStringLiteral("x"), QStringLiteral("-"), 0),
                 QStringLiteral("aXb-c"));
        QCOMPARE(Replace(QStringLiteral("aXbxc"), QStringLiteral("x"), QStringLiteral("-"),
                         rfIgnoreCase),
                 QStringLiteral("a-bxc"));
        QCOMPARE(Replace(QStringLiteral("aXbxc"), QStringLiteral("x"), QStringLiteral("-"),
                         rfReplaceAll | rfIgnoreCase),
                 QStringLiteral("a-b-c"));
        // The pairs are applied in turn to the previous result: abc becomes bbc, then ccc. The
        // order of the lists therefore matters.
        QCOMPARE(Replace(QStringLiteral("abc"), QStringList({"a", "b"}), QStringList({"b", "c"})),
                 QStringLiteral("ccc"));
        norvane::test::PromptRecorder prompts;
        QVERIFY_THROWS_EXCEPTION(
            EAbort, Replace(QStringLiteral("abc"), QStringList({"a"}), QStringList()));
        QCOMPARE(
            prompts.last().text,
            QStringLiteral("Replace: number of patterns doesn't match number of data elements."));
    }

    void conversions()
    {
        QCOMPARE(AsString(true), QStringLiteral("TRUE"));
        QCOMPARE(AsString(false), QStringLiteral("FALSE"));
        QCOMPARE(AsString(12), QStringLiteral("12"));
        QCOMPARE(AsString(2.5), QStringLiteral("2.5"));
        QCOMPARE(AsString(QVariant()), QString());
        QVERIFY(AsBoolean(QStringLiteral("tRuE")));
        // Text counts as true when it spells TRUE in some mix of cases; a numeric 1 does not.
        QVERIFY(!AsBoolean(QStringLiteral("1")));
        QCOMPARE(AsInteger(QStringLiteral("  42")), 42);
        // Leading blanks are accepted but a trailing one makes the text unreadable, which gives 0.
        QCOMPARE(AsInteger(QStringLiteral("42 ")), 0);
        // A dollar sign introduces hexadecimal: 1 * 16 + 15 = 31.
        QCOMPARE(AsInteger(QStringLiteral("$1F")), 31);
        QCOMPARE(AsInteger(QStringLiteral("x")), 0);
        // Too large for a 32-bit int, so the result is 0 and not a wrapped number. A caller cannot
        // tell this from a real 0.
        QCOMPARE(AsInteger(QStringLiteral("99999999999")), 0);
        QCOMPARE(AsFloat(QStringLiteral("2.25")), 2.25);
        QCOMPARE(AsFloat(QStringLiteral("abc")), 0.0);
        QVERIFY(IsEmpty(QStringLiteral(" \t\r\n")));
        QVERIFY(!IsEmpty(QStringLiteral(" x ")));
        // The two choices may differ in type, so the result is compared as a QVariant.
        QCOMPARE(IIF(true, 1, QStringLiteral("b")), QVariant(1));
        QCOMPARE(IIF(false, 1, QStringLiteral("b")), QVariant(QStringLiteral("b")));
    }
};

} // namespace textroutines_test

NV_TEST_GUILESS_MAIN(textroutines_test::TestTextRoutines)
#include "tst_textroutines.moc"
