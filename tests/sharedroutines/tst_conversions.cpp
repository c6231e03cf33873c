/*
 * Checks the helpers that turn dataset fields, variants, numbers and currency amounts into values
 * and text, along with the naming of temporary files. Most slots compare literal inputs with
 * literal results, and the larger sets of cases come as rows from a matching _data slot. Settings
 * and interface direction are process-wide, so the slots that change them hold a SettingsGuard,
 * some with a ScopedGlobal as well, until they end. The field, SQL flag and currency name cases
 * are sequences: a check there relies on the state left by the steps before it, so their order
 * matters.
 */
#include "common/shared/AmountText.h"
#include "common/shared/FieldConvert.h"
#include "common/shared/SharedText.h"
#include "common/shared/TempFiles.h"
#include "common/shared/Totals.h"
#include "library/components/core/ProgramPaths.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "tests/sharedroutines/SettingsGuard.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace conversions_test {

using namespace norvane;
using namespace norvane::shared;
using norvane::test::SettingsGuard;

namespace {

// Takes decimal text rather than a double, so 12.345 arrives exactly; the raw value counts
// ten-thousandths, here 123450.
Currency money(const char *text)
{
    return Currency::fromString(QString::fromLatin1(text));
}

} // namespace

// Qt Test runs each private slot, once per row where a slot of the same name ending in _data
// exists. A row must supply its values in the order and type of the addColumn calls.
class TestConversions : public QObject
{
    Q_OBJECT
private slots:
    // Takes one record through three states: appended with nulls, assigned, then posted and edited
    // again. Reads with a second argument of true ask for the value before the current edit.
    void fieldReaders()
    {
        data::DataSet ds;
        auto *number = ds.addField(data::FieldType::Int32, QStringLiteral("N"));
        auto *text = ds.addField(data::FieldType::String, QStringLiteral("T"), 20);
        auto *amount = ds.addField(data::FieldType::Currency, QStringLiteral("A"));
        auto *flag = ds.addField(data::FieldType::Boolean, QStringLiteral("B"));
        ds.createDataSet();
        ds.append();
        // A new record: every field null, the old values null too.
        QCOMPARE(FieldAsInt(number), 0);
        QCOMPARE(FieldIntText(number), "0");
        QCOMPARE(FieldTextOrZero(text), "0");
        QCOMPARE(FieldTextOrEmpty(amount), "");
        QCOMPARE(FieldAsCurr(amount, true), Currency());
        QCOMPARE(FieldCurrText(amount), "0");
        QCOMPARE(FieldAsBcdFloat(amount), 0.0);
        QCOMPARE(FieldAsBool(flag), false);
        QCOMPARE(FieldBoolText(flag), "0");
        // Text that is only partly a number counts as no number: the result is 0, not the leading
        // 12. Blanks around a whole number, as in the next case, are accepted.
        text->setAsString(QStringLiteral("12a"));
        QCOMPARE(FieldAsInt(text), 0);
        text->setAsString(QStringLiteral(" 42 "));
        QCOMPARE(FieldAsInt(text), 42);
        // The date readers take a plain integer laid out as year, month, day, so 20240305 yields
        // 2024 and 3.
        number->setAsInteger(20240305);
        QCOMPARE(FieldDateYear(number), 2024);
        QCOMPARE(FieldDateMonth(number), 3);
        QCOMPARE(FieldIntText(number), "20240305");
        amount->setAsCurrency(money("12.345"));
        QCOMPARE(FieldAsCurr(amount), money("12.345"));
        QCOMPARE(FieldCurrText(amount), "12.345");
        QCOMPARE(FieldAsBcdFloat(amount), 12.345);
        flag->setAsBoolean(true);
        QCOMPARE(FieldBoolText(flag), "1");
        // Posting and merging make the present values the baseline of the next edit. That is why,
        // after the change to 7, the old value of the number still reads 20240305.
        ds.post();
        ds.mergeChangeLog();
        ds.edit();
        number->setAsInteger(7);
        QCOMPARE(FieldAsInt(number, true), 20240305);
        QCOMPARE(FieldAsInt(number), 7);
        // The amount was not touched in this edit, so its old value is the one posted.
        QCOMPARE(FieldAsCurr(amount, true), money("12.345"));
        // No field at all reads as an error.
        QCOMPARE(FieldAsInt(nullptr), 0);
        QCOMPARE(FieldText(nullptr), "");
        QCOMPARE(FieldTextOrZero(nullptr), "0");
    }

    // currRaw is the amount in ten-thousandths, so 1.5 is 15000. The two last columns differ only
    // where the plain and the server reader disagree: on blank text and on Booleans.
    void variants_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint64>("currRaw");
        QTest::addColumn<int>("asInt");
        QTest::addColumn<QString>("int64Text");
        QTest::addColumn<QString>("textOrZero");
        QTest::addColumn<QString>("serverTextOrZero");
        // The integer readers do not cut off a fraction: 12.345 gives 0 rather than 12, while the
        // amount keeps all its decimals.
        QTest::newRow("decimal text") << QVariant(QStringLiteral("12.345")) << 123450LL << 0 << "0"
                                      << "12.345"
                                      << "12.345";
        QTest::newRow("empty") << QVariant() << 0LL << 0 << "0"
                               << "0"
                               << "0";
        // Blank text is zero as a number for both; the plain text reader also turns it into "0",
        // but the server's reader hands back the two spaces.
        QTest::newRow("blanks") << QVariant(QStringLiteral("  ")) << 0LL << 0 << "0"
                                << "0"
                                << "  ";
        QTest::newRow("integer") << QVariant(-7) << -70000LL << -7 << "-7"
                                 << "-7"
                                 << "-7";
        // Nine thousand million does not fit a 32-bit int, so VarAsInt falls to 0 while the 64-bit
        // text keeps every digit.
        QTest::newRow("big") << QVariant(qlonglong(9000000000LL)) << 90000000000000LL << 0
                             << "9000000000"
                             << "9000000000"
                             << "9000000000";
        // A true Boolean is worth 1 as an amount, raw 10000, yet 0 to both integer readers; the
        // letter case of its text also depends on the reader.
        QTest::newRow("boolean") << QVariant(true) << 10000LL << 0 << "0"
                                 << "TRUE"
                                 << "True";
        QTest::newRow("word") << QVariant(QStringLiteral("abc")) << 0LL << 0 << "0"
                              << "abc"
                              << "abc";
        QTest::newRow("currency") << QVariant::fromValue(money("1.5")) << 15000LL << 0 << "0"
                                  << "1.5"
                                  << "1.5";
    }
    void variants()
    {
        QFETCH(QVariant, value);
        QFETCH(qint64, currRaw);
        QFETCH(int, asInt);
        QFETCH(QString, int64Text);
        QFETCH(QString, textOrZero);
        QFETCH(QString, serverTextOrZero);
        QCOMPARE(VarAsCurr(value).raw(), currRaw);
        // The expected text is derived from currRaw, so the amount's text and value cannot drift
        // apart in the rows.
        QCOMPARE(VarCurrText(value), Currency::fromRaw(currRaw).toString());
        QCOMPARE(VarAsInt(value), asInt);
        QCOMPARE(VarInt64Text(value), int64Text);
        QCOMPARE(VarTextOrZero(value), textOrZero);
        QCOMPARE(ServerVarTextOrZero(value), serverTextOrZero);
    }

    void numbersAndTexts()
    {
        // The first argument is the width. A longer number is not cut, width 18 pads no further
        // than two digits, and a minus sign takes up one place but stands after the zeros, giving
        // "00-5".
        QCOMPARE(PadNumber(2, 5), "05");
        QCOMPARE(PadNumber(4, 12345), "12345");
        QCOMPARE(PadNumber(0, 7), "7");
        QCOMPARE(PadNumber(18, 7), "07");
        QCOMPARE(PadNumber(4, -5), "00-5");
        // Being convertible is not enough: a leading zero, a plus sign or a blank makes the text
        // fail, while a minus sign is allowed.
        QVERIFY(!IsIntegerText(QStringLiteral("007")));
        QVERIFY(IsIntegerText(QStringLiteral("-7")));
        QVERIFY(!IsIntegerText(QStringLiteral("+7")));
        QVERIFY(!IsIntegerText(QStringLiteral(" 7")));
        QVERIFY(!IsIntegerText(QStringLiteral("x")));
        // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. RoundTotal treats
        // halves differently and turns 2.5 into 3, so the two cannot replace each other.
        QCOMPARE(RoundToInt(2.5), 2);
        QCOMPARE(RoundToInt(3.5), 4);
        QCOMPARE(RoundToInt(-2.5), -2);
        QCOMPARE(RoundToInt(2.51), 3);
        QVERIFY(ContainsArabic(QStringLiteral(u"Ali علي")));
        // The multiplication sign is enough to count as Arabic here, although the text has no
        // Arabic letter; an accented Latin letter is not.
        QVERIFY(ContainsArabic(QStringLiteral(u"2×3")));
        QVERIFY(!ContainsArabic(QStringLiteral(u"José")));
        QVERIFY(!ContainsArabic(QStringLiteral(u"٣"))); // Arabic-Indic digit: no letter
        QCOMPARE(SafeComponentName(QStringLiteral("a b-c.d,e")), "a_b_c_d_e");
        // An empty string at the front adds no separator, but one between two texts does, which
        // leaves the doubled bar.
        QCOMPARE(JoinStrings({QString(), QStringLiteral("a"), QString(), QStringLiteral("b")}),
                 "a||b");
        QCOMPARE(SplitToList(u'+', QStringLiteral("Item_code+Qty")),
                 QStringList({"Item_code", "Qty"}));
        // Only the given separator splits; a blank stays inside its part. Empty text gives an
        // empty list, not a list holding one empty string.
        QCOMPARE(SplitToList(u'+', QStringLiteral("a b+c")), QStringList({"a b", "c"}));
        QCOMPARE(SplitToList(u'+', QString()), QStringList());
    }

    void normalizeArabicName_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("normal");
        // Outer blanks go, inner runs shrink to one, brackets are dropped, and alef with hamza
        // becomes plain alef.
        QTest::newRow("branch") << QStringLiteral(u"  أحمد  (فرع) ")
                                << QStringLiteral(u"احمد فرع");
        QTest::newRow("blanks") << "    "
                                << "";
        // The blank after the first word is removed, joining it to the next, while the blank
        // before the last name stays.
        QTest::newRow("abd") << QStringLiteral(u"عبد الله إبراهيم")
                             << QStringLiteral(u"عبدالله ابراهيم");
        // The stretching character is dropped and the final ta marbuta becomes ha.
        QTest::newRow("ta marbuta, tatweel")
            << QStringLiteral(u"مؤسسـة") << QStringLiteral(u"مؤسسه");
        // Hyphen, point, colon, at sign and underscore survive; the exclamation mark and comma
        // vanish without leaving a blank.
        QTest::newRow("kept punctuation") << "a-b.c:d@e_f!g,h"
                                          << "a-b.c:d@e_fgh";
    }
    void normalizeArabicName()
    {
        QFETCH(QString, input);
        QFETCH(QString, normal);
        QCOMPARE(NormalizeArabicName(input), normal);
    }

    void raiseBiError_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("shown");
        QTest::newRow("known, Arabic")
            << "Select directory" << true << QStringLiteral(u"اختيار مجلد");
        QTest::newRow("known, English") << "Select directory" << false << "Select directory";
        QTest::newRow("data used") << "Data Already used.It will not be deleted" << true
                                   << QStringLiteral(u"البيان مستخدم بالفعل . لن يتم حذف البيان");
        // A message without a known translation is shown unchanged, even in the Arabic interface.
        QTest::newRow("other, Arabic") << "Disk full" << true << "Disk full";
    }
    void raiseBiError()
    {
        QFETCH(QString, message);
        QFETCH(bool, arabic);
        QFETCH(QString, shown);
        SettingsGuard guard;
        const test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
        // RaiseBiError first shows its box and then aborts silently. The guard must already be in
        // place, since its answerer closes the box and records the text compared next.
        QVERIFY(SettingsGuard::aborts([&] { RaiseBiError(message); }));
        QCOMPARE(guard.shown, QStringList{shown});
    }

    void sqlFlagsAndMenuOrder()
    {
        SettingsGuard guard;
        TAppSetupDataRec &s = SetupData();
        const QString sql = QStringLiteral("Select @8 As T, @9 As A, @0 As B, @9");
        s.TimeAM_PM = true;
        const test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, true);
        // The time setting and the direction are both on, so all the markers become 1, including
        // the repeated @9; with both off they become 0.
        QCOMPARE(ReplaceSQLFlags(sql), "Select 1 As T, 1 As A, 1 As B, 1");
        s.TimeAM_PM = false;
        direction.set(false);
        QCOMPARE(ReplaceSQLFlags(sql), "Select 0 As T, 0 As A, 0 As B, 0");

        const QString menu = QStringLiteral("Select * From Items");
        s.Menusortbyname = true;
        // Sorting by name picks the column by direction: Name_e from left to right, Name_a from
        // right to left.
        QCOMPARE(AddItemMenuOrderBy(menu), menu + " order by Name_e");
        direction.set(true);
        QCOMPARE(AddItemMenuOrderBy(menu), menu + " order by Name_a");
        // Sorting by name is still on here, so this shows that price takes precedence.
        s.Menusortbyprice = true;
        QCOMPARE(AddItemMenuOrderBy(menu), menu + " order by Price");
        s.Menusortbyprice = s.Menusortbyname = false;
        // With neither sort chosen an order is still added, built from a Case expression; only its
        // start is checked.
        QVERIFY(AddItemMenuOrderBy(menu).startsWith(menu + " order by Case When"));
    }

    // Three independent switches: rounding through the display format, to the nearest whole
    // number, and up to the next half.
    void roundTotal_data()
    {
        QTest::addColumn<bool>("useFormat");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("nearest");
        QTest::addColumn<bool>("half");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("rounded");
        // The half rule only moves upwards: 12.30 becomes 12.5 and 12.70 becomes 13, while 12.00
        // and 12.50 already sit on a step and stay.
        QTest::newRow("half up") << false << "" << false << true << "12.30"
                                 << "12.5";
        QTest::newRow("half stays") << false << "" << false << true << "12.50"
                                    << "12.5";
        QTest::newRow("half to next") << false << "" << false << true << "12.70"
                                      << "13";
        QTest::newRow("half whole") << false << "" << false << true << "12.00"
                                    << "12";
        // The half rule leaves a negative total alone; only the trailing zero disappears, in the
        // text.
        QTest::newRow("half negative") << false << "" << false << true << "-3.20"
                                       << "-3.2";
        // Both steps apply: 12.346 is 12.35 by the format and 12 by the nearest whole number.
        QTest::newRow("format then nearest") << true << "0.##" << true << false << "12.346"
                                             << "12";
        QTest::newRow("format only") << true << "0.##" << false << false << "12.346"
                                     << "12.35";
        QTest::newRow("nearest small") << false << "" << true << false << "0.30"
                                       << "0";
        QTest::newRow("nearest half away") << false << "" << true << false << "2.5"
                                           << "3";
        // The format is ignored while its switch is off; what remains is the four decimals an
        // amount can hold, so 1.23456 becomes 1.2346.
        QTest::newRow("all off") << false << "0.##" << false << false << "1.23456"
                                 << "1.2346";
        // A format without digit places gives no usable number, and the total comes out as 0.
        QTest::newRow("format word") << true << "x" << false << false << "5"
                                     << "0";
    }
    void roundTotal()
    {
        QFETCH(bool, useFormat);
        QFETCH(QString, format);
        QFETCH(bool, nearest);
        QFETCH(bool, half);
        QFETCH(QString, amount);
        QFETCH(QString, rounded);
        SettingsGuard guard;
        TAppSetupDataRec &s = SetupData();
        s.UseTotalDecimalFormat = useFormat;
        s.TotalDecimalFormat = format;
        s.UseTotalsAproxNearstInt = nearest;
        s.UseTotalsAproxHieghtHalf = half;
        QCOMPARE(RoundTotal(Currency::fromString(amount)).toString(), rounded);
    }

    void totalFormats()
    {
        SettingsGuard guard;
        TAppSetupDataRec &s = SetupData();
        data::DataSet ds;
        auto *total = ds.addField(data::FieldType::Currency, QStringLiteral("Total"));
        total->setDisplayFormat(QStringLiteral("#,##0.00"));
        s.UseTotalDecimalFormat = false;
        s.TotalDecimalFormat = QStringLiteral("0.#");
        // With the switch off the caller's format applies, and the field below keeps its own.
        // Switched on, the settings format replaces both, so 1234.56 loses its thousands separator
        // and becomes 1234.6.
        QCOMPARE(FormatTotal(QStringLiteral("#,##0.00"), money("1234.5")), "1,234.50");
        SetTotalDisplayFormat(*total);
        QCOMPARE(total->displayFormat(), "#,##0.00");
        s.UseTotalDecimalFormat = true;
        QCOMPARE(FormatTotal(QStringLiteral("#,##0.00"), money("1234.56")), "1234.6");
        SetTotalDisplayFormat(*total);
        QCOMPARE(total->displayFormat(), "0.#");
    }

    // The Arabic rows cover the noun forms that follow different numbers: 2 uses the dual with no
    // numeral, 10 the plural, 25 the accusative singular and 1000 the plain singular.
    void amountsInWords_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("words");
        QTest::newRow("25") << "25" << true << QStringLiteral(u"خمسة وعشرون ريالاً سعوديا");
        QTest::newRow("1000") << "1000" << true << QStringLiteral(u"ألف ريال سعودى");
        QTest::newRow("2") << "2" << true << QStringLiteral(u"ريالان سعودى");
        QTest::newRow("10") << "10" << true << QStringLiteral(u"عشرة ريالات سعودى");
        // The decimals are spelled as hundredths under the fraction's own name, so .50 reads as
        // fifty.
        QTest::newRow("125.50 English")
            << "125.50" << false
            << "One Hundred And Twenty Five Saudi Reyal and Fifty Saudi Halala";
        QTest::newRow("40 English") << "40" << false << "Fourty Saudi Reyal";
    }
    void amountsInWords()
    {
        QFETCH(QString, amount);
        QFETCH(bool, arabic);
        QFETCH(QString, words);
        TCurrency c;
        SetSaudiCurrency(c);
        QCOMPARE(AmountInWords(Currency::fromString(amount), arabic, c), words);
    }

    void wordsHelpersAndNames()
    {
        TCurrency c;
        SetSaudiCurrency(c);
        QCOMPARE(c.Curr_ID, 1);
        QCOMPARE(c.ArbCurrencyMnwan, QStringLiteral(u"ريالاً سعوديا"));
        QCOMPARE(c.EngFractionDual, "Saudi Halalas");
        QCOMPARE(WordsCurrencyNames()[4], QStringLiteral(u"ر.س"));
        // A fraction leaves the fraction's names for the Arabic speller.
        AmountInWords(money("3.25"), true, c);
        QCOMPARE(WordsCurrencyNames()[0], c.ArbFractionSingle);
        // AmountToArabicWords takes no currency and spells with the names left by the last
        // AmountInWords call. After 3.25 those are the fraction's, so 2 gives the fraction's dual.
        QCOMPARE(AmountToArabicWords(money("2")), c.ArbFractionDual);
        // An amount without a fraction leaves the main currency's names behind, which the spelling
        // of 5 below needs.
        AmountInWords(money("3"), true, c);
        QCOMPARE(WordsCurrencyNames()[0], c.ArbCurrencySingle);
        QCOMPARE(AmountToArabicWords(money("5")), QStringLiteral(u"خمسة ريالات سعودى"));
        QCOMPARE(AmountToEnglishWords(money("2000")), "Two Thousands");
    }

    void tempFileNames()
    {
        norvane::test::TestHome home;
        n47::SetProgramHome(home.path());
        const QString a = TTable_Operation::NewTempFileName(QStringLiteral(".gif"), true);
        // Removing the folder between the calls shows that the second call creates it again
        // instead of relying on the first.
        QDir(home.file(QStringLiteral("Temp"))).removeRecursively();
        const QString b = TTable_Operation::NewTempFileName(QStringLiteral(".gif"), true);
        QVERIFY(a != b);
        QCOMPARE(QFileInfo(a).absolutePath(), QFileInfo(b).absolutePath());
        QCOMPARE(QFileInfo(b).absolutePath(),
                 QFileInfo(home.file(QStringLiteral("Temp"))).absoluteFilePath());
        QVERIFY(QFileInfo(home.file(QStringLiteral("Temp"))).isDir());
        QVERIFY(b.endsWith(QStringLiteral(".gif")));
        // With false the result has neither folder nor extension, although one is passed: just 32
        // upper-case hexadecimal digits.
        const QString bare = TTable_Operation::NewTempFileName(QStringLiteral(".gif"), false);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(bare).hasMatch());
        // The program home is process-wide, so it is reset instead of being left on this slot's
        // directory.
        n47::SetProgramHome(QString());
    }
};

} // namespace conversions_test

NV_TEST_GUILESS_MAIN(conversions_test::TestConversions)
#include "tst_conversions.moc"
