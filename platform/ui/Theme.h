#pragma once
// The look of every window: one palette, one style sheet and the mapping of the font names that
// settings and screens use (Tahoma, Arial, MS Sans Serif, Courier New) to installed families.
#include <QColor>
#include <QFont>
#include <QString>

class QApplication;
class QWidget;

namespace norvane::ui {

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
