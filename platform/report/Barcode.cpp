/*
 * Turns text into the dark and light modules of a Code 128 or EAN-13 bar code, quiet zones
 * included, with the text to print beside it. Code 128 first builds a list of symbol values, adds
 * the check and stop values, then draws each from a table of widths; EAN-13 appends ready bit
 * patterns digit by digit. Text that a code cannot carry gives an empty BarSymbol, not an error.
 */
#include "platform/report/Barcode.h"

namespace norvane::report {

namespace {

// Bar and space widths of the 107 Code 128 symbols (the last is the stop pattern).
const char *const kCode128[] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

// These values are also indexes into kCode128, so the order of that table must not change.
constexpr int kStartB = 104;
constexpr int kStartC = 105;
constexpr int kStop = 106;
constexpr int kQuiet = 10;

// Widths alternate between bar and space, starting with a bar: "212222" gives 2 dark, 1 light, 2
// dark, 2 light, 2 dark, 2 light, 11 modules in all. Six widths end on a space, so the next symbol
// can start dark; the stop pattern has seven and closes with a bar.
void appendWidths(QVector<bool> &out, const char *widths)
{
    bool dark = true;
    for (const char *p = widths; *p; ++p) {
        for (int i = 0; i < *p - '0'; ++i)
            out.append(dark);
        dark = !dark;
    }
}

void appendBits(QVector<bool> &out, const char *bits)
{
    for (const char *p = bits; *p; ++p)
        out.append(*p == '1');
}

// Compares with ASCII digits because the callers compute with the character codes;
// QChar::isDigit() would also let in digits of other scripts. Empty text answers false.
bool allDigits(const QString &s)
{
    for (QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return !s.isEmpty();
}

} // namespace

BarSymbol encodeCode128(const QString &text, int *checkValue)
{
    QVector<int> values;
    if (allDigits(text) && text.size() % 2 == 0) {
        // Set C puts two digits in one symbol, so it needs an even count: "1234" becomes 105, 12,
        // 34, while "123" goes to set B as 104, 17, 18, 19.
        values.append(kStartC);
        for (qsizetype i = 0; i < text.size(); i += 2)
            values.append(text.mid(i, 2).toInt());
    } else {
        values.append(kStartB);
        for (QChar c : text) {
            // Set B as used here covers codes 32 to 126, each sent as its code less 32 ("A", 65,
            // is 33). One character outside refuses the whole text and leaves *checkValue unset.
            if (c.unicode() < 32 || c.unicode() > 126)
                return {};
            values.append(c.unicode() - 32);
        }
    }
    // Only the start value is there, so the text was empty.
    if (values.size() < 2)
        return {};
    // The start value counts once and each later value times its position. For "1234": 105 + 12*1
    // + 34*2 = 185, and 185 % 103 gives the check value 82.
    int sum = values[0];
    for (qsizetype i = 1; i < values.size(); ++i)
        sum += values[i] * int(i);
    const int check = sum % 103;
    if (checkValue)
        *checkValue = check;
    values.append(check);
    values.append(kStop);

    BarSymbol s;
    s.modules.fill(false, kQuiet);
    for (int v : values)
        appendWidths(s.modules, kCode128[v]);
    s.modules.append(QVector<bool>(kQuiet, false));
    s.humanText = text;
    return s;
}

// Needs at least twelve ASCII digits, which encodeEan13() makes sure of. For "123456789012" the
// weights 1 and 3 give 26 + 22*3 = 92, so the digit is 8; the outer % 10 turns a 10 into 0 when
// the sum ends in 0.
int ean13CheckDigit(const QString &digits)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (digits[i].unicode() - '0') * (i % 2 == 0 ? 1 : 3);
    return (10 - sum % 10) % 10;
}

// Only the first twelve digits of the text count: the thirteenth is computed anew, so humanText
// can differ from a 13-digit input.
BarSymbol encodeEan13(const QString &text)
{
    static const char *const left[] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                       "0110001", "0101111", "0111011", "0110111", "0001011"};
    static const char *const even[] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                                       "0111001", "0000101", "0010001", "0001001", "0010111"};
    static const char *const right[] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                                        "1001110", "1010000", "1000100", "1001000", "1110100"};
    // Which of digits 2 to 7 use the even set, by the first digit.
    static const char *const parity[] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                         "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
    if (!allDigits(text) || (text.size() != 12 && text.size() != 13))
        return {};
    QString digits = text.left(12);
    digits += QChar(u'0' + ean13CheckDigit(digits));
    auto d = [&](int i) { return digits[i].unicode() - '0'; };

    BarSymbol s;
    s.modules.fill(false, 11);
    appendBits(s.modules, "101");
    // The first digit has no bars of its own; it shows only in the choice of sets for the next
    // six. With a leading 1, "LLGLGG" draws the fourth, sixth and seventh digits from the even
    // set.
    const char *pattern = parity[d(0)];
    for (int i = 1; i <= 6; ++i)
        appendBits(s.modules, pattern[i - 1] == 'L' ? left[d(i)] : even[d(i)]);
    appendBits(s.modules, "01010");
    for (int i = 7; i <= 12; ++i)
        appendBits(s.modules, right[d(i)]);
    appendBits(s.modules, "101");
    // The full width is fixed: 11 + 3 + 42 + 5 + 42 + 3 + 7 = 113 modules.
    s.modules.append(QVector<bool>(7, false));
    s.humanText = digits;
    return s;
}

} // namespace norvane::report
