/*
 * Translates between 32-bit colour values and QColor, and between font records and QFont.
 * ColorToRGB comes first on the way out: ToQColor and ChangeColor pass their value through it, so
 * a system colour is looked up in the palette before its channels are split or shifted.
 */
#include "FontColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace n47 {

namespace {

// The palette colour that stands for a system colour index.
QColor systemColor(int index)
{
    // The palette is read at each call, so a changed theme shows at the next lookup. Several
    // indexes share one role, and an index without a case, such as 25, gets the window colour.
    const QPalette pal = QGuiApplication::palette();
    switch (index) {
    case 1:
    case 4:
    case 10:
    case 11:
    case 30:
        return pal.color(QPalette::Window);
    case 2:
    case 13:
    case 27:
    case 29:
        return pal.color(QPalette::Highlight);
    case 0:
    case 3:
    case 28:
        return pal.color(QPalette::Mid);
    case 5:
        return pal.color(QPalette::Base);
    case 6:
    case 21:
        return pal.color(QPalette::Shadow);
    case 7:
    case 19:
        return pal.color(QPalette::WindowText);
    case 8:
        return pal.color(QPalette::Text);
    case 9:
    case 14:
        return pal.color(QPalette::HighlightedText);
    case 12:
    case 16:
        return pal.color(QPalette::Dark);
    case 15:
        return pal.color(QPalette::Button);
    case 17:
        return pal.color(QPalette::Disabled, QPalette::Text);
    case 18:
        return pal.color(QPalette::ButtonText);
    case 20:
        return pal.color(QPalette::Light);
    case 22:
        return pal.color(QPalette::Midlight);
    case 23:
        return pal.color(QPalette::ToolTipText);
    case 24:
        return pal.color(QPalette::ToolTipBase);
    case 26:
        return pal.color(QPalette::Link);
    default:
        return pal.color(QPalette::Window);
    }
}

int clamp255(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

} // namespace

TColor ColorToRGB(TColor color)
{
    // A single set bit in the high byte is enough to make this a system colour; the low byte is
    // then its index. 0xFF00000F gives index 15, the Button role.
    if (color & 0xFF000000u)
        return FromQColor(systemColor(int(color & 0xFF)));
    return color & 0x00FFFFFFu;
}

QColor ToQColor(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

TColor FromQColor(const QColor &color)
{
    // The alpha of the QColor is dropped and the high byte stays 0, so the result is never taken
    // for a system colour.
    return TColor(color.red()) | (TColor(color.green()) << 8) | (TColor(color.blue()) << 16);
}

TColor ChangeColor(TColor color, int delta)
{
    const TColor rgb = ColorToRGB(color);
    // Each channel is cut on its own: red 250 and blue 16 with delta 20 give 255 and 36.
    const int r = clamp255(int(rgb & 0xFF) + delta);
    const int g = clamp255(int((rgb >> 8) & 0xFF) + delta);
    const int b = clamp255(int((rgb >> 16) & 0xFF) + delta);
    return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}

QFont ToQFont(const TxFontSpec &fontRec)
{
    QFont f(fontRec.Name);
    // Without a positive size the font keeps the application's default size.
    if (fontRec.Size > 0)
        f.setPointSize(fontRec.Size);
    f.setBold(fontRec.Bold);
    f.setItalic(fontRec.Italic);
    f.setUnderline(fontRec.Underline);
    f.setStrikeOut(fontRec.StrikeOut);
    return f;
}

TxFontSpec FromQFont(const QFont &font, TColor color, int charset)
{
    TxFontSpec s;
    s.Name = font.family();
    s.Charset = charset;
    // A font sized in pixels reports -1 for both point sizes; the record then holds -1, which
    // ToQFont skips.
    s.Size = font.pointSize() > 0 ? font.pointSize() : qRound(font.pointSizeF());
    s.Color = qint32(color);
    s.Bold = font.bold();
    s.Italic = font.italic();
    s.Underline = font.underline();
    s.StrikeOut = font.strikeOut();
    return s;
}

} // namespace n47
