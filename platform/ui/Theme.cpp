#include "Theme.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>
#include <QWidget>

namespace norvane::ui {

QString styleSheet()
{
    // Kept small: palettes carry the colours; the sheet only shapes what palettes cannot.
    return QStringLiteral(
        "QToolTip { border: 1px solid #7a8a99; padding: 2px; }\n"
        "QGroupBox { font-weight: normal; }\n");
}

void applyTheme(QApplication &app)
{
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(style);
    QPalette pal = app.style()->standardPalette();
    pal.setColor(QPalette::Window, QColor(0xEC, 0xEE, 0xF2));
    pal.setColor(QPalette::Button, QColor(0xE4, 0xE8, 0xEE));
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::AlternateBase, QColor(0xF3, 0xF6, 0xFA));
    pal.setColor(QPalette::Highlight, QColor(0x2F, 0x6D, 0xB5));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    pal.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    pal.setColor(QPalette::ToolTipText, Qt::black);
    app.setPalette(pal);
    app.setFont(font(QStringLiteral("Tahoma"), 9));
    app.setStyleSheet(styleSheet());
}

void setBackground(QWidget *widget, const QColor &color)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, color);
    pal.setColor(QPalette::Base, color);
    pal.setColor(QPalette::Button, color);
    widget->setPalette(pal);
}

void setForeground(QWidget *widget, const QColor &color)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    pal.setColor(QPalette::ButtonText, color);
    widget->setPalette(pal);
}

} // namespace norvane::ui
