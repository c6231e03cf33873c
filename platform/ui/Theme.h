#pragma once
// The look of every window: one palette and one style sheet; the font names of settings map to
// installed families through platform/gui/Fonts.h.
#include "platform/gui/Fonts.h"

#include <QColor>
#include <QString>

class QApplication;
class QWidget;

namespace norvane::ui {

// Style, palette, style sheet and default font of the application.
void applyTheme(QApplication &app);
QString styleSheet();

// Paints a widget's background with the given colour (through its palette, no style sheet).
void setBackground(QWidget *widget, const QColor &color);
void setForeground(QWidget *widget, const QColor &color);

} // namespace norvane::ui
