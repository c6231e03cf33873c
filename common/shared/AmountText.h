#pragma once
// Amounts in words with a currency's names, as invoices, receipts and vouchers print them. The
// spelling itself is the library's (library/components/dates/AmountWords.h).
#include "platform/core/Currency.h"

#include <QString>

#include <array>

namespace norvane::shared {

// The wording of one currency for amounts in words.
struct TCurrency {
    int Curr_ID = 0;
    QString KIND;                // Arabic short name
    QString KINDE;               // English short name
    bool ArbFractionSex = false; // true: the fraction is a feminine noun
    bool ArbCurrencySex = false;
    QString ArbCurrencySingle;
    QString ArbCurrencyDual;
    QString ArbCurrencyPlural;
    QString ArbCurrencyMnwan; // accusative singular, after 11 to 99
    QString ArbFractionSingle;
    QString ArbFractionDual;
    QString ArbFractionPlural;
    QString ArbFractionMnwan;
    QString EngCurrencySingle;
    QString EngCurrencyDual;
    QString EngCurrencyPlural;
    QString EngCurrencyMnwan;
    QString EngFractionSingle;
    QString EngFractionDual;
    QString EngFractionPlural;
    QString EngFractionMnwan;
    int Decm = 0; // digits of the fraction
};

// The Saudi riyal and its halala, two fraction digits.
void SetSaudiCurrency(TCurrency &c);

// The names the Arabic speller uses: [0] singular, [1] dual, [2] plural, [3] accusative,
// [4] abbreviation. AmountInWords leaves there the names it spelled last.
std::array<QString, 5> &WordsCurrencyNames();

// The amount in words with the currency's names, then " و " / " and " and the fraction.
QString AmountInWords(Currency amount, bool arabic, const TCurrency &c);
// The whole units in Arabic words with WordsCurrencyNames(), or in English words.
QString AmountToArabicWords(Currency amount);
QString AmountToEnglishWords(Currency amount);

} // namespace norvane::shared
