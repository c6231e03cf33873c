/*
 * Writes a font as eight comma-separated fields and reads them back in the same order, so both
 * functions must change together. Reading starts from the default font and overwrites it field by
 * field.
 */
#include "FontText.h"

#include "Convert.h"
#include "Tokens.h"

#include <optional>

namespace n47 {

namespace {

QString letter(bool on)
{
    return on ? QStringLiteral("T") : QStringLiteral("F");
}

// toInt tolerates surrounding blanks, so they are refused separately: "10" is a number here, " 10"
// is not.
std::optional<int> strictInt(const QString &s)
{
    bool ok = false;
    const int n = s.toInt(&ok);
    if (!ok || s.isEmpty() || s.front().isSpace() || s.back().isSpace())
        return std::nullopt;
    return n;
}

} // namespace

QString FontToStr(const TxFontSpec &f)
{
    return f.Name + QLatin1Char(',') + QString::number(f.Charset) + QLatin1Char(',')
           + QString::number(f.Size) + QLatin1Char(',') + QString::number(f.Color)
           + QLatin1Char(',') + letter(f.Bold) + QLatin1Char(',') + letter(f.Italic)
           + QLatin1Char(',') + letter(f.Underline) + QLatin1Char(',') + letter(f.StrikeOut);
}

TxFontSpec StrToFont(const QString &s)
{
    TxFontSpec f;
    if (IsEmpty(s))
        return f;
    const SeparatorSet comma(",");
    QString rest = s;
    f.Name = GetToken(rest, comma);
    const auto charset = strictInt(GetToken(rest, comma));
    // Returning early keeps the defaults for all later fields: "Tahoma,178,x" gives character set
    // 178, but size 8 and no styles.
    if (!charset)
        return f;
    f.Charset = *charset;
    const auto size = strictInt(GetToken(rest, comma));
    if (!size)
        return f;
    f.Size = *size;
    const auto color = strictInt(GetToken(rest, comma));
    if (!color)
        return f;
    f.Color = *color;
    // Only a capital "T" switches a style on; "t" or "1" leaves it off.
    f.Bold = GetToken(rest, comma) == QLatin1String("T");
    f.Italic = GetToken(rest, comma) == QLatin1String("T");
    f.Underline = GetToken(rest, comma) == QLatin1String("T");
    f.StrikeOut = GetToken(rest, comma) == QLatin1String("T");
    return f;
}

} // namespace n47
