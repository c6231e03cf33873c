/*
 * Paints bilingual labels and panels by hand with QPainter and keeps the tray icon's tip in step
 * with the application's language. The panel's background comes from PaintGradient or a flat
 * colour, and its caption from a child Tk47Label, whose movable flag also decides whether a press
 * on the panel starts a form drag. Language changes arrive as events: the label reapplies its
 * caption when its layout direction changes, while the tray icon watches the application object
 * through an event filter. The paint handlers read the current fields each time, so a changed
 * setting shows with the next repaint.
 */
#include "Tk47Labels.h"

#include "FormDrag.h"

#include "library/components/core/BiDi.h"
#include "platform/ui/Theme.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <cmath>

namespace n47 {

// ---------------------------------------------------------------------------------------------
// PaintGradient

void PaintGradient(QPainter &p, int width, int height, quint32 beginColor, quint32 endColor,
                   TxGradDir dir)
{
    // The loop runs from first to last along a fixed path, so reversed directions reuse the same
    // geometry with the colours exchanged: for TxBottomToTop the top gets endColor. The corner
    // directions belong here because their rectangles shrink towards the named corner, which
    // therefore ends in beginColor.
    const bool swap = dir == TxBottomToTop || dir == TxRightToLeft || dir == TxCenterToEdges
                      || dir == TxHCenterToEdges || dir == TxVCenterToEdges || dir == TxTopLeft
                      || dir == TxBottomLeft || dir == TxTopRight || dir == TxBottomRight
                      || dir == TxEllipticOut;
    const QColor first = ToQColor(swap ? endColor : beginColor);
    const QColor last = ToQColor(swap ? beginColor : endColor);
    const bool centre = dir == TxEdgesToCenter || dir == TxCenterToEdges || dir == TxHCenterToEdges
                        || dir == TxEdgesToHCenter || dir == TxVCenterToEdges
                        || dir == TxEdgesToVCenter || dir == TxEllipticIn || dir == TxEllipticOut;
    // Centre directions spread their 256 steps over half of each side, hence 512: a height of 512
    // gives steps of 1 pixel there and of 2 pixels otherwise.
    const double sx = width / (centre ? 512.0 : 256.0);
    const double sy = height / (centre ? 512.0 : 256.0);
    auto t = [](double v) { return int(std::trunc(v)); };
    // Rectangles as left, top, right, bottom.
    auto fill = [&](int l, int tp, int r, int b, const QColor &c) {
        // The right and bottom passed in are exclusive, but QRect's corner points are inclusive,
        // hence the -1.
        p.fillRect(QRect(QPoint(l, tp), QPoint(r - 1, b - 1)).normalized(), c);
    };
    // The pen, brush and antialiasing changed below must not leak into the caller's later drawing,
    // such as the panel's bevels.
    p.save();
    p.setPen(Qt::NoPen);
    // An ellipse leaves the corners of its rectangle bare, so the first colour is laid under
    // everything.
    if (dir == TxEllipticIn || dir == TxEllipticOut)
        fill(0, 0, width, height, first);
    for (int i = 0; i <= 254; ++i) {
        // Dividing by 254, the last index, makes i = 0 give exactly a and i = 254 exactly b; from
        // 0 to 100, i = 127 gives 50.
        auto ch = [i](int a, int b) { return a + int(std::lround(i * (b - a) / 254.0)); };
        const QColor c(ch(first.red(), last.red()), ch(first.green(), last.green()),
                       ch(first.blue(), last.blue()));
        // Edges are cut to whole pixels, and bands overlap by a pixel so that no gap shows. For
        // TxTopToBottom at height 512, i = 10 gives yi = 20 and yn = 22 and fills rows 19 to 21.
        const int xi = t(i * sx), yi = t(i * sy), xn = t((i + 1) * sx), yn = t((i + 1) * sy);
        switch (dir) {
        case TxTopToBottom:
        case TxBottomToTop:
            fill(0, yi - 1, width, yn, c);
            break;
        case TxLeftToRight:
        case TxRightToLeft:
            fill(xi - 1, 0, xn, height, c);
            break;
        case TxEdgesToCenter:
        case TxCenterToEdges:
            // Nested rectangles are painted from the outside in, each over the middle of the one
            // before, so the loop must run upwards.
            fill(xi - 1, yi - 1, width - xi, height - yi, c);
            break;
        case TxHCenterToEdges:
        case TxEdgesToHCenter:
            fill(0, yi - 1, width, yn, c);
            // Mirrors the strip above from the bottom edge, so the two series meet in the middle.
            fill(0, height - yn, width, height - yi + 1, c);
            break;
        case TxVCenterToEdges:
        case TxEdgesToVCenter:
            fill(xi - 1, 0, xn, height, c);
            fill(width - xn, 0, width - xi + 1, height, c);
            break;
        case TxTopLeft:
            fill(0, 0, width - xi + 1, height - yi + 1, c);
            break;
        case TxBottomLeft:
            fill(0, yi - 1, width - xi + 1, height, c);
            break;
        case TxTopRight:
            fill(xi - 1, 0, width, height - yi + 1, c);
            break;
        case TxBottomRight:
            fill(xi - 1, yi - 1, width, height, c);
            break;
        case TxEllipticIn:
        case TxEllipticOut:
            p.setBrush(c);
            p.setRenderHint(QPainter::Antialiasing);
            p.drawEllipse(QRect(QPoint(xi - 1, yi - 1), QPoint(width - xi - 1, height - yi - 1)));
            break;
        }
    }
    // Strips stop one step short of the end, and the last colour fills the rest: for TxTopToBottom
    // at height 512 the loop ends at row 509 and this covers rows 509 to 511. Nested shapes need
    // no such strip.
    switch (dir) {
    case TxTopToBottom:
    case TxBottomToTop:
        fill(0, t(255 * sy) - 1, width, height, last);
        break;
    case TxLeftToRight:
    case TxRightToLeft:
        fill(t(255 * sx) - 1, 0, width, height, last);
        break;
    case TxHCenterToEdges:
    case TxEdgesToHCenter:
        fill(0, t(255 * sy) - 1, width, t(height / 2.0), last);
        fill(0, t(height / 2.0) - 1, width, height - t(254 * sy), last);
        break;
    case TxVCenterToEdges:
    case TxEdgesToVCenter:
        fill(t(255 * sx) - 1, 0, t(width / 2.0), height, last);
        fill(t(width / 2.0) - 1, 0, width - t(254 * sx), height, last);
        break;
    default:
        break;
    }
    p.restore();
}

// ---------------------------------------------------------------------------------------------
// Tk47Label

Tk47Label::Tk47Label(QWidget *parent) : QLabel(parent), BiCaption(this)
{
    resize(101, 21);
    setFont(VclFont(QStringLiteral("Tahoma"), 8));
    // initFonts is handed the widget's current font, so setFont has to come first.
    m_texts.initFonts(font());
    setTextColor(ToQColor(clNavy));
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void Tk47Label::setTextColor(const QColor &c)
{
    norvane::ui::setForeground(this, c);
}

void Tk47Label::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::LayoutDirectionChange)
        applyBiCaption();
    QLabel::changeEvent(e);
}

QRect Tk47Label::textRect() const
{
    QRect r = rect();
    // Keeps the text off the outline: the default 101 by 21 leaves 97 by 19.
    if (m_rectangle)
        r.adjust(2, 1, -2, -1);
    return r;
}

int Tk47Label::textFlags() const
{
    // visualAlignment mirrors left and right for a right-to-left widget, so the default AlignLeft
    // puts the text at the right edge there.
    int flags = int(QStyle::visualAlignment(layoutDirection(), alignment())) | Qt::TextExpandTabs;
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    flags |= Qt::TextShowMnemonic;
    return flags;
}

void Tk47Label::paintEvent(QPaintEvent *)
{
    // QLabel's own painting is not called, so a pixmap or frame set on the label does not appear.
    // The order matters: background, outline, then text on top.
    QPainter p(this);
    if (!m_transparent)
        p.fillRect(rect(), ToQColor(m_color));
    if (m_rectangle) {
        p.setPen(QPen(ToQColor(m_rectColor), 1, m_rectStyle));
        p.setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel past the rectangle's size, so it is reduced to
        // keep the right and bottom edges visible.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    p.setFont(font());
    p.setLayoutDirection(layoutDirection());
    DrawStyledText(p, textRect(), textFlags(), text(), palette().color(QPalette::WindowText),
                   isEnabled(), m_textStyle, ToQColor(m_shade), m_shadowPos);
}

void Tk47Label::mousePressEvent(QMouseEvent *e)
{
    if (m_movable && e->button() == Qt::LeftButton) {
        StartFormDrag(this, e);
        e->accept();
        return;
    }
    QLabel::mousePressEvent(e);
}

void Tk47Label::enterEvent(QEnterEvent *e)
{
    QLabel::enterEvent(e);
    emit mouseEntered();
}

void Tk47Label::leaveEvent(QEvent *e)
{
    QLabel::leaveEvent(e);
    emit mouseLeft();
}

// ---------------------------------------------------------------------------------------------
// Tk47Panel

Tk47Panel::Tk47Panel(QWidget *parent) : QFrame(parent), m_label(new Tk47Label(this))
{
    setProperty("n47NoFlip", true);
    resize(185, 41);
    m_label->setTransparent(true);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setTextColor(Qt::black);
    m_label->setCaptionA(QStringLiteral("أكتب العنوان"));
    m_label->setCaptionE(QStringLiteral("Type the caption"));
    m_label->setGeometry(rect());
    // The label receives the presses on its own area and starts the drag there; the panel's
    // handler covers the margin around it.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void Tk47Panel::setGradFill(bool on)
{
    if (on == m_gradFill)
        return;
    m_gradFill = on;
    update();
}

void Tk47Panel::setParentBackground(bool on)
{
    // The request is dropped, not postponed: once the gradient is off again, the earlier value
    // still stands.
    if (m_gradFill)
        return;
    m_parentBackground = on;
    update();
}

void Tk47Panel::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    placeLabel();
}

void Tk47Panel::placeLabel()
{
    // Only a bevel that is drawn takes up room. The default raised outer bevel of width 1 turns
    // 185 by 41 into 183 by 39; two bevels of width 2 would take 4 from each side.
    const int inset =
        (m_bevelOuter != bvNone ? m_bevelWidth : 0) + (m_bevelInner != bvNone ? m_bevelWidth : 0);
    m_label->setGeometry(rect().adjusted(inset, inset, -inset, -inset));
    update();
}

void Tk47Panel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Shrinks by a pixel with each bevel ring, so the inner bevel starts where the outer one
    // ended. The flat fill must use it before the first ring does, or it would miss the edge.
    QRect r = rect();
    if (m_gradFill)
        PaintGradient(p, width(), height(), m_colorFrom, m_colorTo, m_direction);
    auto bevel = [&](TxBevel b) {
        if (b == bvNone)
            return;
        const QPalette pal = palette();
        const QColor hi = pal.color(QPalette::Light), sh = pal.color(QPalette::Dark);
        for (int i = 0; i < m_bevelWidth; ++i) {
            p.setPen(b == bvRaised ? hi : sh);
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(b == bvRaised ? sh : hi);
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomRight());
            r.adjust(1, 1, -1, -1);
        }
    };
    if (!m_gradFill)
        p.fillRect(r, ToQColor(m_color));
    bevel(m_bevelOuter);
    bevel(m_bevelInner);
}

void Tk47Panel::mousePressEvent(QMouseEvent *e)
{
    if (m_label->movable() && e->button() == Qt::LeftButton) {
        StartFormDrag(this, e);
        e->accept();
        return;
    }
    QFrame::mousePressEvent(e);
}

// ---------------------------------------------------------------------------------------------
// Tk47SystemTray

Tk47SystemTray::Tk47SystemTray(QObject *owner) : QObject(owner), m_icon(new QSystemTrayIcon(this))
{
    m_icon->setIcon(QApplication::windowIcon());
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason r) {
                // Refreshing on every activation picks up an application title changed since the
                // last refresh, which the event filter does not watch for.
                updateTip();
                if (r == QSystemTrayIcon::DoubleClick)
                    DoubleClick();
            });
    // A filter on the application object also sees events meant for other objects, which is why
    // eventFilter compares watched with qApp. The QApplication must exist by now.
    qApp->installEventFilter(this);
    updateTip();
    m_icon->show();
}

Tk47SystemTray::~Tk47SystemTray()
{
    m_icon->hide();
}

void Tk47SystemTray::setPopupMenu(QMenu *menu)
{
    m_menu = menu;
    // QSystemTrayIcon does not take ownership of the menu, so the caller has to keep it alive.
    m_icon->setContextMenu(menu);
}

void Tk47SystemTray::updateTip()
{
    QString tip = IsRightToLeft() ? m_hintA : m_hintE;
    if (tip.isEmpty())
        tip = QGuiApplication::applicationDisplayName();
    // The notification area holds at most 127 characters.
    tip.truncate(127);
    // Compared after the cut, because m_tip holds the cut text: a hint of 200 characters becomes
    // 127, and a second call with it leaves the icon alone.
    if (tip != m_tip) {
        m_tip = tip;
        m_icon->setToolTip(tip);
    }
}

void Tk47SystemTray::DoubleClick()
{
    if (m_menu) {
        if (QAction *def = m_menu->defaultAction())
            def->trigger();
    }
    // Sent even when there is no menu or no default item.
    emit doubleClicked();
}

bool Tk47SystemTray::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp
        && (event->type() == QEvent::ApplicationLayoutDirectionChange
            || event->type() == QEvent::LanguageChange))
        updateTip();
    return false;
}

} // namespace n47

#include "moc_Tk47Labels.cpp"
