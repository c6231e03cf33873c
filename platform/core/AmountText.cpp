/*
 * Checks the strict syntax by hand before Currency::parse, which alone would also take blanks,
 * commas, a plus and further decimals.
 */
#include "platform/core/AmountText.h"

namespace norvane {

std::optional<Currency> plainAmount(QStringView text)
{
    qsizetype i = !text.isEmpty() && text[0] == u'-' ? 1 : 0;
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        return i - from;
    };
    if (digits() == 0)
        return std::nullopt;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        const qsizetype decimals = digits();
        if (decimals < 1 || decimals > 4)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    // A well-formed amount can still give nullopt here when it is too large.
    return Currency::parse(text);
}

} // namespace norvane
