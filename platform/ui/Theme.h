#pragma once
// The look of every window: a few named looks, each a palette and a style sheet; the font names
// of settings map to installed families through platform/gui/Fonts.h. Skin and style names of
// the settings stay data: lookForName() maps each to one of the looks.
#include "platform/gui/Fonts.h"

#include <QColor>
#include <QPalette>
#include <QString>
#include <QStringList>

class QApplication;
class QWidget;

namespace norvane::ui {

// The names of the looks: "Default" first, then "Light", "Blue", "Silver", "Olive", "Dark" and
// "Terminal".
QStringList lookNames();
QString defaultLook();

// The look that stands for a skin or style name ("Air (internal)", "Office 2007 Luna"...): found
// by the words of the name, without regard to case. An empty or unknown name gives the default
// look; known tells which.
QString lookForName(const QString &name, bool *known = nullptr);

// The palette of a look (an unknown look name gives the default's).
QPalette lookPalette(const QString &look);

// The application's style sheet in a look, followed by extra text (a skin file's sheet).
QString styleSheet(const QString &look = QString(), const QString &extra = QString());

// Style, palette, style sheet and default font of the application, in the default look.
void applyTheme(QApplication &app);
// The same in a named look; extra is appended to the style sheet.
void applyLook(QApplication &app, const QString &look, const QString &extra = QString());
// The look the application was given last.
QString currentLook();

// The rounded roles of the themed controls: a widget whose property "nvLook" holds "glass" or
// "curvy" is drawn by the sheet with rounded corners. The sheet of one such widget, in a look,
// with its corner radius in pixels.
QString roundedStyleSheet(const QString &role, const QString &look, int radius);

// Paints a widget's background with the given colour (through its palette, no style sheet).
void setBackground(QWidget *widget, const QColor &color);
void setForeground(QWidget *widget, const QColor &color);

} // namespace norvane::ui
