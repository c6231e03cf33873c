/*
 * Checks how Currency amounts are spelled out in Arabic and English, covering noun forms, gender,
 * rounding, sign and range. NumberToWords and NumberToWordsE spell the whole part alone, while
 * AmountInWords adds currency names and the fraction. Amounts in the tables travel as decimal text
 * through Currency::parse, so a value like 10.994 never passes through a binary double. The
 * expected strings are compared exactly, including spelling, spaces and joining words.
 */
#include "library/components/dates/AmountWords.h"
#include "tests/support/TestMain.h"

#include <QTest>

namespace amount_words_test {

using namespace n47;
using norvane::Currency;

namespace {

// The order of the four forms matters: one, two, three to ten, then eleven to ninety-nine. The
// first form also follows round hundreds, as in 100.
const TxCurrencyNames riyal = {QStringLiteral("ريال"), QStringLiteral("ريالان"),
                               QStringLiteral("ريالات"), QStringLiteral("ريالاً")};
// A feminine noun. NumberToWords receives just the amount and these names, so the gender of "one"
// has to be derived from them.
const TxCurrencyNames lira = {QStringLiteral("ليرة"), QStringLiteral("ليرتان"),
                              QStringLiteral("ليرات"), QStringLiteral("ليرةً")};

Currency amount(const char *text)
{
    return Currency::parse(QString::fromLatin1(text)).value();
}

} // namespace

// Qt Test pairs a function with the one of the same name plus _data, so rename both together.
// Columns are fetched by name and type, which must match those added.
class TestAmountWords : public QObject
{
    Q_OBJECT
private slots:
    void arabic_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("words");
        // For one, the noun comes first and the number word after it; for two, the dual noun
        // stands alone without a number.
        QTest::newRow("1") << "1"
                           << "ريال واحد";
        QTest::newRow("2") << "2"
                           << "ريالان";
        QTest::newRow("3") << "3"
                           << "ثلاثة ريالات";
        QTest::newRow("10") << "10"
                            << "عشرة ريالات";
        QTest::newRow("11") << "11"
                            << "أحد عشر ريالاً";
        QTest::newRow("12") << "12"
                            << "إثنا عشر ريالاً";
        QTest::newRow("19") << "19"
                            << "تسعة عشر ريالاً";
        QTest::newRow("20") << "20"
                            << "عشرون ريالاً";
        // Arabic puts the units before the tens, joined by "and": 21 reads "one and twenty".
        QTest::newRow("21") << "21"
                            << "واحد وعشرون ريالاً";
        QTest::newRow("42") << "42"
                            << "إثنان وأربعون ريالاً";
        QTest::newRow("100") << "100"
                             << "مائة ريال";
        // A remainder of one after a hundred repeats the pattern for 1: hundred, "and", noun, then
        // "one".
        QTest::newRow("101") << "101"
                             << "مائة وريال واحد";
        QTest::newRow("250") << "250"
                             << "مائتان وخمسون ريالاً";
        QTest::newRow("1000") << "1000"
                              << "ألف ريال";
        QTest::newRow("2000") << "2000"
                              << "ألفان ريال";
        QTest::newRow("3000") << "3000"
                              << "ثلاثة آلاف ريال";
        QTest::newRow("5000") << "5000"
                              << "خمسة آلاف ريال";
        // The noun takes the eleven-to-ninety-nine form here, whereas 3000 and 5000 take the first
        // form. The word for thousand is also shorter directly before the noun than in 15250,
        // where more digits follow.
        QTest::newRow("11000") << "11000"
                               << "أحد عشر ألف ريالاً";
        QTest::newRow("15250") << "15250"
                               << "خمسة عشر ألفاً ومائتان وخمسون ريالاً";
        // The group 101 before "thousand" drops the word "one": hundred and thousand.
        QTest::newRow("101000") << "101000"
                                << "مائة وألف ريال";
        // The empty thousands group adds nothing, and the final 5 picks the plural noun.
        QTest::newRow("1000005") << "1000005"
                                 << "مليون وخمسة ريالات";
        QTest::newRow("2500000") << "2500000"
                                 << "مليونان وخمسمائة ألف ريال";
        QTest::newRow("5000000") << "5000000"
                                 << "خمسة ملايين ريال";
        QTest::newRow("5000000000") << "5000000000"
                                    << "خمسة مليارات ريال";
        // Splits into 1, 234, 567 and 891, one group for each scale word. The closing 91 decides
        // the form of the noun.
        QTest::newRow("1234567891")
            << "1234567891"
            << "مليار ومائتان وأربعة وثلاثون مليوناً وخمسمائة وسبعة وستون ألفاً وثمانمائة وواحد"
               " وتسعون ريالاً";
        // The fraction .99 is dropped, not rounded up, so the amount stays just below the limit of
        // 10^12.
        QTest::newRow("largest") << "999999999999.99"
                                 << "تسعمائة وتسعة وتسعون ملياراً وتسعمائة وتسعة وتسعون مليوناً"
                                    " وتسعمائة وتسعة وتسعون ألفاً وتسعمائة وتسعة وتسعون ريالاً";
        // Rounding to two decimals comes before the fraction is dropped: 10.999 becomes 11.00 and
        // gives eleven, while 10.994 becomes 10.99 and gives ten.
        QTest::newRow("10.999 rounds to 11") << "10.999"
                                             << "أحد عشر ريالاً";
        QTest::newRow("10.50 drops the fraction") << "10.50"
                                                  << "عشرة ريالات";
        QTest::newRow("10.994 stays 10") << "10.994"
                                         << "عشرة ريالات";
        // Zero yields the bare noun in Arabic, but an empty string from NumberToWordsE.
        QTest::newRow("zero") << "0"
                              << "ريال";
        QTest::newRow("negative") << "-3"
                                  << "سالب ثلاثة ريالات";
        // From 10^12 upwards there are no words, and the result is empty.
        QTest::newRow("10^12") << "1000000000000"
                               << "";
    }
    void arabic()
    {
        QFETCH(QString, value);
        QFETCH(QString, words);
        QCOMPARE(NumberToWords(Currency::parse(value).value(), riyal), words);
    }

    void feminineCurrency()
    {
        // "One" takes its feminine form beside this noun, also when it closes a larger number such
        // as 101 or 1001.
        QCOMPARE(NumberToWords(Currency::fromUnits(1), lira), QStringLiteral("ليرة واحدة"));
        QCOMPARE(NumberToWords(Currency::fromUnits(101), lira),
                 QStringLiteral("مائة وليرة واحدة"));
        QCOMPARE(NumberToWords(Currency::fromUnits(1001), lira),
                 QStringLiteral("ألف وليرة واحدة"));
    }

    void english_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("words");
        QTest::newRow("1") << "1"
                           << "One";
        QTest::newRow("20") << "20"
                            << "Twenty";
        QTest::newRow("40") << "40"
                            << "Fourty";
        QTest::newRow("100") << "100"
                             << "One Hundred";
        QTest::newRow("115") << "115"
                             << "One Hundred And Fifteen";
        // Scale words take an "s" from two upwards, so 250 has "Hundreds" where 115 has "Hundred".
        QTest::newRow("250") << "250"
                             << "Two Hundreds And Fifty";
        QTest::newRow("1001") << "1001"
                              << "One Thousand And One";
        QTest::newRow("3000") << "3000"
                              << "Three Thousands";
        QTest::newRow("15250") << "15250"
                               << "Fifteen Thousands And Two Hundreds And Fifty";
        // "And" joins groups that are next to each other. Here the thousands are empty, so the
        // million and the one stand side by side, unlike in 1001.
        QTest::newRow("1000001: only neighbours join") << "1000001"
                                                       << "One Million One";
        QTest::newRow("1234567891")
            << "1234567891"
            << "One Billion And Two Hundreds And Thirty Four Millions And Five Hundreds And Sixty"
               " Seven Thousands And Eight Hundreds And Ninety One";
        QTest::newRow("10.999 rounds to 11") << "10.999"
                                             << "Eleven";
        QTest::newRow("10.50 drops the fraction") << "10.50"
                                                  << "Ten";
        QTest::newRow("zero") << "0"
                              << "";
        QTest::newRow("negative") << "-21"
                                  << "Minus Twenty One";
        QTest::newRow("10^12") << "1000000000000"
                               << "";
    }
    void english()
    {
        QFETCH(QString, value);
        QFETCH(QString, words);
        QCOMPARE(NumberToWordsE(Currency::parse(value).value()), words);
    }

    void amountInWords_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("words");
        // The adjective follows the noun's form: it gets the longer ending after the
        // eleven-to-ninety-nine form and the short one otherwise.
        QTest::newRow("25") << "25" << true << "خمسة وعشرون ريالاً سعوديا";
        QTest::newRow("1000") << "1000" << true << "ألف ريال سعودى";
        QTest::newRow("2") << "2" << true << "ريالان سعودى";
        QTest::newRow("10") << "10" << true << "عشرة ريالات سعودى";
        QTest::newRow("11") << "11" << true << "أحد عشر ريالاً سعوديا";
        QTest::newRow("100") << "100" << true << "مائة ريال سعودى";
        // With a remainder of one, the adjective goes between the noun and "one" instead of at the
        // end.
        QTest::newRow("101") << "101" << true << "مائة وريال سعودى واحد";
        QTest::newRow("2000") << "2000" << true << "ألفان ريال سعودى";
        QTest::newRow("5000") << "5000" << true << "خمسة آلاف ريال سعودى";
        QTest::newRow("11000") << "11000" << true << "أحد عشر ألف ريالاً سعوديا";
        // The fraction is spelled as a count of its own, with its own noun form: .50 is read as
        // fifty, and .03 further down as three with the plural.
        QTest::newRow("125.50 Arabic")
            << "125.50" << true << "مائة وخمسة وعشرون ريالاً سعوديا و خمسون هلله سعودى";
        QTest::newRow("125.50 English")
            << "125.50" << false
            << "One Hundred And Twenty Five Saudi Reyal and Fifty Saudi Halala";
        // 10.999 rounds to 11.00 before the split, so no fraction remains to be named. In the same
        // way 7.001 becomes 7.00.
        QTest::newRow("fraction rounds up into the whole")
            << "10.999" << false << "Eleven Saudi Reyal";
        QTest::newRow("tiny fraction is no fraction") << "7.001" << false << "Seven Saudi Reyal";
        QTest::newRow("one halala") << "7.01" << false << "Seven Saudi Reyal and One Saudi Halala";
        QTest::newRow("3 halalas Arabic")
            << "1.03" << true << "ريال سعودى واحد و ثلاثة هللات سعودى";
        // The sign is spoken once, in front; the fraction of -2.5 is still a plain fifty.
        QTest::newRow("negative") << "-2.5" << false
                                  << "Minus Two Saudi Reyal and Fifty Saudi Halala";
    }
    void amountInWords()
    {
        QFETCH(QString, value);
        QFETCH(bool, arabic);
        QFETCH(QString, words);
        QCOMPARE(AmountInWords(Currency::parse(value).value(), arabic, SaudiRiyalWordNames()),
                 words);
    }

    void outOfRangeGivesNoWords()
    {
        // Raw values count ten-thousandths. The third is exactly -10^12; the last is
        // 999999999999.995, which reaches 10^12 through rounding. INT64_MIN has no positive
        // counterpart in 64 bits, so the range has to be tested without simply negating the value.
        const qint64 raws[] = {INT64_MIN, INT64_MAX, -10000000000000000LL, 9999999999999950LL};
        for (qint64 raw : raws) {
            const Currency value = Currency::fromRaw(raw);
            QCOMPARE(NumberToWordsE(value), QString());
            QCOMPARE(NumberToWords(value, riyal), QString());
            QCOMPARE(AmountInWords(value, true, SaudiRiyalWordNames()), QString());
        }
    }

    void fractionDigits()
    {
        CurrencyWordNames dinar = SaudiRiyalWordNames();
        dinar.english = QStringLiteral("Dinar");
        dinar.englishFraction = QStringLiteral("Fils");
        // The number of decimals sets the size of the fraction unit: with three, 2.125 is two and
        // 125 thousandths.
        dinar.decimals = 3;
        QCOMPARE(AmountInWords(amount("2.125"), false, dinar),
                 QStringLiteral("Two Dinar and One Hundred And Twenty Five Fils"));
        // With no decimals the amount is rounded to a whole 2 and the fraction's name is left out.
        dinar.decimals = 0;
        QCOMPARE(AmountInWords(amount("2.125"), false, dinar), QStringLiteral("Two Dinar"));
    }
};

} // namespace amount_words_test

NV_TEST_GUILESS_MAIN(amount_words_test::TestAmountWords)
#include "tst_amount_words.moc"
