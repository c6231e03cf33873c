#pragma once
// Money amounts spelled in words for printed documents, in Arabic (with the currency's name in
// the form its number requires) and in English.
//
// The amount is rounded to two decimals, half away from zero, and its whole units are spelled
// (up to twelve digits); the words are separated by single blanks. A negative amount is spelled
// as its size after "سالب" / "Minus"; an amount of 10^12 or more gives an empty text.
#include "platform/core/Currency.h"

#include <QString>

#include <array>

namespace n47 {

// Arabic names of a currency: [0] singular, [1] dual, [2] plural (after 3 to 10),
// [3] accusative singular (after 11 to 99). A singular holding "ة" marks a feminine currency.
using TxCurrencyNames = std::array<QString, 4>;

// The whole units in Arabic words with the currency's name: 250 -> "مائتان وخمسون ريالاً".
// Zero gives the singular name alone.
QString NumberToWords(norvane::Currency value, const TxCurrencyNames &names);
// The whole units in English words, no currency: 250 -> "Two Hundreds And Fifty". Zero gives
// an empty text.
QString NumberToWordsE(norvane::Currency value);

// A currency and its fraction as the amount-in-words lines of invoices and vouchers name them.
struct CurrencyWordNames {
    TxCurrencyNames arabic;         // riyal
    TxCurrencyNames arabicFraction; // halala
    QString english;                // "Saudi Reyal"
    QString englishFraction;        // "Saudi Halala"
    int decimals = 2;               // digits of the fraction, 0..4
};

// The Saudi riyal and halala.
CurrencyWordNames SaudiRiyalWordNames();

// The amount in words with the currency's name, then, when the amount has a fraction after
// rounding to the currency's decimals, " و " / " and " and the fraction in words with its name:
// 125.50 -> "One Hundred And Twenty Five Saudi Reyal and Fifty Saudi Halala".
QString AmountInWords(norvane::Currency amount, bool arabic, const CurrencyWordNames &names);

} // namespace n47
