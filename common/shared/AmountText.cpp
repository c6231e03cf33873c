/*
 * Passes a currency's names to the library's spellers and keeps the Arabic names in one
 * process-wide array. AmountInWords takes its names from the TCurrency it is given but also
 * overwrites that array, which AmountToArabicWords reads later. The result of AmountToArabicWords
 * therefore depends on which AmountInWords call came before it. The array has no lock here.
 */
#include "AmountText.h"

#include "library/components/dates/AmountWords.h"

namespace norvane::shared {

namespace {

// The speller takes four forms; the abbreviation in entry 4 is left out.
n47::TxCurrencyNames arabicNames(const std::array<QString, 5> &names)
{
    return {names[0], names[1], names[2], names[3]};
}

// Entry 4, the abbreviation, keeps its earlier value.
void setArabicNames(const QString &single, const QString &dual, const QString &plural,
                    const QString &accusative)
{
    std::array<QString, 5> &names = WordsCurrencyNames();
    names[0] = single;
    names[1] = dual;
    names[2] = plural;
    names[3] = accusative;
}

} // namespace

void SetSaudiCurrency(TCurrency &c)
{
    c.Curr_ID = 1;
    c.KIND = QStringLiteral("ريال");
    c.KINDE = QStringLiteral("Reyal");
    c.ArbFractionSex = true;
    c.ArbCurrencySex = false;
    c.ArbCurrencySingle = QStringLiteral("ريال سعودى");
    c.ArbCurrencyDual = QStringLiteral("ريالان سعودى");
    c.ArbCurrencyPlural = QStringLiteral("ريالات سعودى");
    c.ArbCurrencyMnwan = QStringLiteral("ريالاً سعوديا");
    c.ArbFractionSingle = QStringLiteral("هلله سعودى");
    c.ArbFractionDual = QStringLiteral("هللتان سعودى");
    c.ArbFractionPlural = QStringLiteral("هللات سعودى");
    c.ArbFractionMnwan = QStringLiteral("هلله سعودى");
    c.EngCurrencySingle = QStringLiteral("Saudi Reyal");
    // English has no separate dual or accusative, so these share the plural or singular text.
    c.EngCurrencyDual = c.EngCurrencyPlural = c.EngCurrencyMnwan = QStringLiteral("Saudi Reyals");
    c.EngFractionSingle = c.EngFractionMnwan = QStringLiteral("Saudi Halala");
    c.EngFractionDual = c.EngFractionPlural = QStringLiteral("Saudi Halalas");
    c.Decm = 2;
}

std::array<QString, 5> &WordsCurrencyNames()
{
    // Until the first AmountInWords call or a caller's own change, the names are those of the
    // Saudi riyal.
    static std::array<QString, 5> names = {
        QStringLiteral("ريال سعودى"), QStringLiteral("ريالان سعودى"),
        QStringLiteral("ريالات سعودى"), QStringLiteral("ريالاً سعوديا"), QStringLiteral("ر.س")};
    return names;
}

QString AmountInWords(Currency amount, bool arabic, const TCurrency &c)
{
    n47::CurrencyWordNames names;
    names.arabic = {c.ArbCurrencySingle, c.ArbCurrencyDual, c.ArbCurrencyPlural,
                    c.ArbCurrencyMnwan};
    names.arabicFraction = {c.ArbFractionSingle, c.ArbFractionDual, c.ArbFractionPlural,
                            c.ArbFractionMnwan};
    // Only the singular English names are handed over; the other English forms of TCurrency are
    // not used here.
    names.english = c.EngCurrencySingle;
    names.englishFraction = c.EngFractionSingle;
    names.decimals = c.Decm;
    // Done for English amounts too, so the array follows the currency of the latest call in either
    // language.
    setArabicNames(c.ArbCurrencySingle, c.ArbCurrencyDual, c.ArbCurrencyPlural,
                   c.ArbCurrencyMnwan);
    const QString text = n47::AmountInWords(amount, arabic, names);
    // The fraction names replace the currency names only if a fraction remains after rounding.
    // With Decm 2, 5.25 leaves the fraction names in the array, while 5.004 rounds to 5.00 and
    // leaves the currency names.
    if (arabic && c.Decm > 0 && amount.rounded(qMin(c.Decm, 4)).raw() % Currency::Scale != 0)
        setArabicNames(c.ArbFractionSingle, c.ArbFractionDual, c.ArbFractionPlural,
                       c.ArbFractionMnwan);
    return text;
}

QString AmountToArabicWords(Currency amount)
{
    return n47::NumberToWords(amount, arabicNames(WordsCurrencyNames()));
}

QString AmountToEnglishWords(Currency amount)
{
    return n47::NumberToWordsE(amount);
}

} // namespace norvane::shared
