#pragma once
// The look of every window: one palette, one style sheet and the mapping of the font names that
// settings and screens use (Tahoma, Arial, MS Sans Serif, Courier New) to installed families.
#include <QColor>
#include <QFont>
#include <QString>

class QApplication;
class QWidget;

namespace norvane::ui {

// The 32-bit colour values of control properties: red in the low byte, then green, then blue;
// a set high byte names a system colour (clBtnFace is 0xFF00000F).
QColor fromTColor(quint32 value);
quint32 toTColor(const QColor &color);

namespace tcolor {
constexpr quint32 Black = 0x000000;
constexpr quint32 White = 0xFFFFFF;
constexpr quint32 Navy = 0x800000;
constexpr quint32 Red = 0x0000FF;
constexpr quint32 Gray = 0x808080;
constexpr quint32 Silver = 0xC0C0C0;
constexpr quint32 BtnFace = 0xFF00000F;
constexpr quint32 BtnShadow = 0xFF000010;
constexpr quint32 BtnText = 0xFF000012;
constexpr quint32 BtnHighlight = 0xFF000014;
constexpr quint32 Window = 0xFF000005;
constexpr quint32 WindowText = 0xFF000008;
constexpr quint32 WindowFrame = 0xFF000006;
constexpr quint32 Highlight = 0xFF00000D;
constexpr quint32 HighlightText = 0xFF00000E;
} // namespace tcolor

// The installed families that stand for a font name: a Latin family first and an Arabic one
// behind it (or the reverse when the text is Arabic), so both scripts always have glyphs.
QStringList fontFamilies(const QString &name, bool arabic);

// A font by its settings name and point size, mapped to installed families.
QFont font(const QString &name, qreal pointSize, bool arabic = false, bool bold = false);
// Re-maps a font whose family may be a settings name; size and style stay.
QFont mapFont(const QFont &font, bool arabic);

// Style, palette, style sheet and default font of the application.
void applyTheme(QApplication &app);
QString styleSheet();

// Paints a widget's background with the given colour (through its palette, no style sheet).
void setBackground(QWidget *widget, const QColor &color);
void setForeground(QWidget *widget, const QColor &color);

} // namespace norvane::ui
