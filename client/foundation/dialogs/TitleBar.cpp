/*
 * Estimates the width in pixels that a window needs for its title.
 */
#include "client/foundation/dialogs/TitleBar.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>

namespace norvane::dialogs {

int TitleBarWidth(const QString &title)
{
    QString shown = title;
    const QString program = QGuiApplication::applicationDisplayName();
    // A title that already contains the program's name is measured without a second one.
    if (!program.isEmpty() && !title.contains(program))
        shown += QStringLiteral(" \u2014 ") + program;
    QFont font = QApplication::font();
    font.setBold(true);
    // A text of 400 pixels gives 400 * 5 / 4 + 120 = 620.
    return QFontMetrics(font).horizontalAdvance(shown) * 5 / 4 + 120;
}

} // namespace norvane::dialogs
