/*
 * Draws a side-menu button in two passes: the base class paints the button, then the form paints
 * the selection bar onto a transparent image that is laid over it.
 */
#include "client/foundation/mainwindow/MenuButton.h"

#include "client/foundation/mainwindow/ClientMainForm.h"

#include <QPainter>

namespace norvane::mainwindow {

MenuButton::MenuButton(TClientMainForm *form, QWidget *parent)
    : n47::Tk47SpeedButton(parent), m_form(form)
{
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MenuButton::paintEvent(QPaintEvent *event)
{
    n47::Tk47SpeedButton::paintEvent(event);
    QImage bar(size(), QImage::Format_ARGB32_Premultiplied);
    bar.fill(Qt::transparent);
    m_form->PaintMenuButton(bar);
    // The selection bar marks the leading edge: the right one in Arabic.
    if (isRightToLeft())
        bar = bar.mirrored(true, false);
    // Created only after the base painting has finished, so the bar lands on top of it.
    QPainter p(this);
    p.drawImage(0, 0, bar);
}

} // namespace norvane::mainwindow

#include "moc_MenuButton.cpp"
