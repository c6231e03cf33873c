/*
 * Paints the program icon at six pixel sizes and keeps the result in one static icon, so the
 * palette and font in force at the first call stay in it for the rest of the run.
 */
#include "client/foundation/ui/ProgramIcon.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

namespace norvane::clientui {

namespace {

// A rounded square with the program's initial and a stock shelf line under it.
QPixmap drawn(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor base = QApplication::palette().color(QPalette::Highlight);
    // Inset by half a pixel on each side: at size 16 the box runs from 0.5 to 15.5.
    const QRectF box(0.5, 0.5, size - 1.0, size - 1.0);
    QPainterPath path;
    path.addRoundedRect(box, size / 5.0, size / 5.0);
    p.fillPath(path, base.darker(115));
    p.setPen(QPen(Qt::white, std::max(1.0, size / 16.0)));
    p.drawLine(QPointF(size * 0.2, size * 0.8), QPointF(size * 0.8, size * 0.8));
    QFont font = QApplication::font();
    font.setBold(true);
    // At size 16 the letter gets int(9.6) = 9 pixels; the floor of 6 matters only below size 12.
    font.setPixelSize(std::max(6, int(size * 0.6)));
    p.setFont(font);
    p.drawText(QRectF(0, 0, size, size * 0.8), Qt::AlignCenter, QStringLiteral("N"));
    return pixmap;
}

} // namespace

QIcon ProgramIcon()
{
    static const QIcon icon = [] {
        QIcon i;
        for (int size : {16, 24, 32, 48, 64, 128})
            i.addPixmap(drawn(size));
        return i;
    }();
    return icon;
}

} // namespace norvane::clientui
