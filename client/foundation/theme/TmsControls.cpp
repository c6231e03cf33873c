/*
 * Gives the bilingual button, label and panel their themed look and keeps their shown text, font
 * and hint in step with the layout direction. The button and the panel read the style and rounding
 * from the shared settings record as they are built, so later changes there show only after
 * another SetComponentStyle. Setters store their language's value in either direction, but the
 * display follows only the language being shown; a LayoutDirectionChange event then switches to
 * the other stored set. The panel leaves its caption to a child label, which placeCaptionLabel
 * moves after each change that affects its place or width.
 */
#include "TmsControls.h"

#include "common/settings/SetupRecord.h"
#include "platform/ui/Theme.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyleOption>

namespace norvane::theme {

bool IsBlankText(const QString &text)
{
    return text.trimmed().isEmpty();
}

int CaptionTextWidth(const QString &text, const QFont &font)
{
    return QFontMetrics(font).horizontalAdvance(text) + 20;
}

namespace {

QString styleName(TTMSStyle style)
{
    // Looks the list up backwards, from value to name; a value that is not listed gives an empty
    // name.
    for (const auto &[name, value] : TMSStyleList()) {
        if (value == style)
            return name;
    }
    return QString();
}

// Stores the hint of one language and shows it when the control shows that language.
void setBiHint(QWidget *control, QString &store, const QString &text, bool arabic)
{
    // Stored in either case, so the hint of the hidden language is kept without touching the tool
    // tip on screen.
    store = text;
    if (n47::IsRightToLeft(control) == arabic)
        control->setToolTip(text);
}

} // namespace

void ApplyTmsLook(QWidget *control, TTMSStyle style, const QString &role, int radius)
{
    const QString look = ui::lookForName(styleName(style));
    // Set before the style sheet, since Qt evaluates property selectors when a sheet is applied
    // and does not follow later changes by itself.
    control->setProperty("nvLook", role);
    control->setProperty("nvLookName", look);
    control->setStyleSheet(ui::roundedStyleSheet(role, look, radius));
}

// ---------------------------------------------------------------------------------------------

n47::BiButton::Traits TMyAdvGlassButton::GlassTraits()
{
    Traits t;
    t.lang = LangRule::Skinned;
    t.focusable = false;
    t.popupInsteadOfClick = false;
    return t;
}

TMyAdvGlassButton::TMyAdvGlassButton(QWidget *parent) : n47::BiButton(GlassTraits(), parent)
{
    // The size comes first because SetComponentStyle limits the radius by the height.
    resize(100, 32);
    SetComponentStyle(shared::SetupData().MSStyle);
}

// The radius is worked out from the height at the time of the call: at 32 pixels high a
// CornerRadius of 20 becomes 16, and a very low button still allows 2. This class does not redo it
// on a resize, so call it again after changing the height.
void TMyAdvGlassButton::SetComponentStyle(int style)
{
    // The radius never exceeds half the height, or the rim would fold.
    const int radius = qMin(shared::SetupData().CornerRadius, qMax(2, height() / 2));
    ApplyTmsLook(this, TTMSStyle(style), QStringLiteral("glass"), radius);
}

// ---------------------------------------------------------------------------------------------

TMyAdvSmoothLabel::TMyAdvSmoothLabel(QWidget *parent) : n47::Tk47Label(parent)
{
    setTransparent(true);
}

void TMyAdvSmoothLabel::setHintA(const QString &text)
{
    setBiHint(this, m_hintA, text, true);
}

void TMyAdvSmoothLabel::setHintE(const QString &text)
{
    setBiHint(this, m_hintE, text, false);
}

void TMyAdvSmoothLabel::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::LayoutDirectionChange) {
        const bool rtl = n47::IsRightToLeft(this);
        // A blank caption leaves both text and font alone, so the old text is never shown in the
        // other language's font.
        if (rtl && !IsBlankText(captionA())) {
            setText(captionA());
            setFont(fontA());
        } else if (!rtl && !IsBlankText(captionE())) {
            setText(captionE());
            setFont(fontE());
        }
    }
    // Goes straight to QLabel, passing over any changeEvent of Tk47Label.
    QLabel::changeEvent(e);
}

// ---------------------------------------------------------------------------------------------

TMYCurvyPanelSmooth::TMYCurvyPanelSmooth(QWidget *parent) : n47::Tk47Panel(parent)
{
    setBevelOuter(n47::bvNone);
    n47::Tk47Label *l = label();
    l->setCaptionA(QString());
    l->setCaptionE(QString());
    l->setText(QString());
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The caption label shows the panel through it.
    l->setTransparent(true);
    placeCaptionLabel();
    SetComponentStyle(shared::SetupData().MSStyle);
}

void TMYCurvyPanelSmooth::SetComponentStyle(int style)
{
    ApplyTmsLook(this, TTMSStyle(style), QStringLiteral("curvy"), shared::SetupData().Rounding);
    label()->setStyleSheet(QString());
    update();
}

// Right to left, the label's place is measured from the text and font now shown, its width from
// the stored Arabic pair. When both agree, a 60 pixel text in a 300 pixel panel gives shown = 80,
// left edge 300 - 90 - 20 = 190 and width 100, ending 10 pixels before the right edge. Left to
// right, the same text starts at 20 and ends at 120.
void TMYCurvyPanelSmooth::placeCaptionLabel()
{
    n47::Tk47Label *l = label();
    const bool rtl = n47::IsRightToLeft(this);
    if (rtl) {
        const int shown = CaptionTextWidth(l->text(), l->font());
        l->setGeometry(width() - (shown + 10) - 20, 1,
                       CaptionTextWidth(l->captionA(), l->fontA()) + 20, height() - 5);
    } else {
        l->setGeometry(20, 1, CaptionTextWidth(l->captionE(), l->fontE()) + 20, height() - 5);
    }
    update();
}

void TMYCurvyPanelSmooth::setCaptionA(const QString &text)
{
    label()->setCaptionA(text);
    if (n47::IsRightToLeft(this)) {
        // Only the shown language's caption becomes the panel's own, and only that one can move
        // the label.
        m_caption = text;
        placeCaptionLabel();
    }
}

void TMYCurvyPanelSmooth::setCaptionE(const QString &text)
{
    label()->setCaptionE(text);
    if (!n47::IsRightToLeft(this)) {
        m_caption = text;
        placeCaptionLabel();
    }
}

void TMYCurvyPanelSmooth::setFontA(const QFont &font)
{
    label()->setFontA(font);
    // The font changes the measured width, so the label is placed again when this language is the
    // one shown.
    if (n47::IsRightToLeft(this))
        placeCaptionLabel();
    update();
}

void TMYCurvyPanelSmooth::setFontE(const QFont &font)
{
    label()->setFontE(font);
    if (!n47::IsRightToLeft(this))
        placeCaptionLabel();
    update();
}

void TMYCurvyPanelSmooth::setHintA(const QString &text)
{
    setBiHint(this, m_hintA, text, true);
}

void TMYCurvyPanelSmooth::setHintE(const QString &text)
{
    setBiHint(this, m_hintE, text, false);
}

void TMYCurvyPanelSmooth::changeEvent(QEvent *e)
{
    n47::Tk47Panel::changeEvent(e);
    if (e->type() == QEvent::LayoutDirectionChange) {
        const bool rtl = n47::IsRightToLeft(this);
        const QString text = rtl ? label()->captionA() : label()->captionE();
        if (!IsBlankText(text)) {
            m_caption = text;
            // A changed font sends a FontChange event back into this handler, which takes the
            // repaint branch below and so does not recurse further.
            setFont(rtl ? label()->fontA() : label()->fontE());
        }
        // Unlike the caption and font, the hint is replaced even by an empty one, which removes
        // the old language's tool tip.
        setToolTip(rtl ? m_hintA : m_hintE);
        placeCaptionLabel();
    } else if (e->type() == QEvent::FontChange) {
        update();
    }
}

void TMYCurvyPanelSmooth::resizeEvent(QResizeEvent *e)
{
    n47::Tk47Panel::resizeEvent(e);
    // The label's height, and its left edge when right to left, depend on the panel's size.
    placeCaptionLabel();
}

void TMYCurvyPanelSmooth::paintEvent(QPaintEvent *)
{
    // The style sheet draws the rounded body.
    QStyleOption opt;
    // A QWidget subclass with its own paintEvent shows its style sheet background only by drawing
    // PE_Widget. The base paintEvent is not called, so none of the kit panel's own painting
    // appears.
    opt.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
}

} // namespace norvane::theme

#include "moc_TmsControls.cpp"
