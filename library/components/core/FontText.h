#pragma once
// A font written as one line of text: name, character set, size in points, colour (signed
// decimal), then "T" or "F" for bold, italic, underline and strike-out, separated by ",":
// "Tahoma,178,10,0,T,F,F,F".
#include <QString>

namespace n47 {

// The font settings a control keeps (the character set and colour travel with the font).
struct TxFontSpec {
    QString Name = QStringLiteral("Tahoma");
    int Charset = 1;          // 0-255; 178 is Arabic, 1 the default
    int Size = 8;             // points
    qint32 Color = -16777208; // the window text system colour (0xFF000008)
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    bool operator==(const TxFontSpec &) const = default;
};

QString FontToStr(const TxFontSpec &font);
// The font of such a line. Blank text: the default font. Fields are read in order; at the first
// number that is not a number (or missing) the rest is skipped and the font so far returned.
TxFontSpec StrToFont(const QString &s);

} // namespace n47
