/*
 * Gives controls their two-language captions and fonts, and holds the focus and text drawing
 * helpers they share. A control derived from BiCaption stores both languages in its BiTexts; the
 * setters and applyBiCaption read the widget's layout direction and hand the matching side to the
 * virtual showCaption and showFont.
 */
#include "BiLang.h"

#include "platform/ui/Theme.h"

#include <QApplication>

namespace n47 {

QFont VclFont(const QString &name, qreal pointSize, bool arabic, bool bold)
{
    return norvane::ui::font(name, pointSize, arabic, bold);
}

void BiTexts::initFonts(const QFont &font)
{
    fontA = norvane::ui::mapFont(font, true);
    fontE = norvane::ui::mapFont(font, false);
}

void BiCaption::setCaptionA(const QString &text)
{
    m_texts.captionA = text;
    if (IsRightToLeft(m_self))
        showCaption(text);
}

void BiCaption::setCaptionE(const QString &text)
{
    m_texts.captionE = text;
    if (!IsRightToLeft(m_self))
        showCaption(text);
}

void BiCaption::setFontA(const QFont &font)
{
    m_texts.fontA = font;
    if (IsRightToLeft(m_self))
        showFont(font);
}

void BiCaption::setFontE(const QFont &font)
{
    m_texts.fontE = font;
    if (!IsRightToLeft(m_self))
        showFont(font);
}

void BiCaption::applyBiCaption()
{
    const bool rtl = IsRightToLeft(m_self);
    // An empty caption keeps the old font as well as the old text. Blanks count as text here and
    // are shown.
    if (!m_texts.caption(rtl).isEmpty()) {
        showCaption(m_texts.caption(rtl));
        showFont(m_texts.font(rtl));
    }
}

namespace {
// QWidget::focusNextPrevChild is protected; the window's focus chain is walked here instead.
QWidget *nextInChain(QWidget *from, bool next)
{
    QWidget *w = from;
    // The bound ends the walk even if the chain never leads back to the starting widget.
    for (int guard = 0; guard < 10000; ++guard) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            return nullptr;
        // Widgets with a focus proxy are passed over, as are hidden, disabled and click-only ones.
        if (w->window() == from->window() && w->isVisible() && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            return w;
    }
    return nullptr;
}
} // namespace

void FocusNextControl(QWidget *from, bool next)
{
    if (QWidget *w = nextInChain(from, next))
        w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void TakeFocusFromFocused(QWidget *taker)
{
    QWidget *focused = QApplication::focusWidget();
    // Focus in another window is left alone.
    if (!focused || focused == taker || focused->window() != taker->window())
        return;
    focused->clearFocus();
}

void ErrorBeep()
{
    QApplication::beep();
}

} // namespace n47

#include <QPainter>

namespace n47 {

void DrawStyledText(QPainter &p, const QRect &rect, int flags, const QString &text,
                    const QColor &color, bool enabled, TxTextStyle style, const QColor &shade,
                    int shadowPos)
{
    const QPalette pal = QApplication::palette();
    // Disabled text ignores the style, colour and shade passed in.
    if (!enabled) {
        p.setPen(pal.color(QPalette::Light));
        p.drawText(rect.translated(1, 1), flags, text);
        p.setPen(pal.color(QPalette::Dark));
        p.drawText(rect, flags, text);
        return;
    }
    switch (style) {
    case Tx3D:
        p.setPen(Qt::white);
        p.drawText(rect.translated(-1, -1), flags, text);
        p.setPen(shade);
        p.drawText(rect.translated(1, 1), flags, text);
        break;
    case TxShadow:
        p.setPen(shade);
        // With shadowPos 2, a rectangle at (10, 5) puts the shadow at (12, 7).
        p.drawText(rect.translated(shadowPos, shadowPos), flags, text);
        break;
    case TxNormal:
        break;
    }
    // The text itself comes last so that it covers the shifted copies. The painter keeps this pen
    // on return.
    p.setPen(color);
    p.drawText(rect, flags, text);
}

} // namespace n47
