#pragma once
// Colour values of control properties and fonts, for code that has the GUI module but no widgets.
// A colour value is 32 bits: red in the low byte, then green, then blue; a set high byte names a
// system colour (0xFF00000F is the button face), resolved through the application's palette.
#include "library/components/core/FontText.h"

#include <QColor>
#include <QFont>

namespace n47 {

using TColor = quint32;

// The RGB value (high byte 0) of a colour value; system colours from the application's palette.
TColor ColorToRGB(TColor color);
QColor ToQColor(TColor color);
TColor FromQColor(const QColor &color);

// The colour with delta added to each of red, green and blue, each kept within 0..255.
TColor ChangeColor(TColor color, int delta);

// A QFont of the font record: family = the font's name (the theme maps names to installed
// families), size, bold, italic, underline, strike-out.
QFont ToQFont(const TxFontSpec &font);
// The font record of a QFont, with the colour and character set to keep with it.
TxFontSpec FromQFont(const QFont &font, TColor color = 0xFF000008, int charset = 1);

} // namespace n47
