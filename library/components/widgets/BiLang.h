#pragma once
// The bilingual pattern shared by the controls: every caption, hint and font exists in Arabic and
// English, and a control shows the Arabic ones while its layout direction is right to left.
#include "library/components/fontcolor/FontColor.h"

#include <QFont>
#include <QString>
#include <QWidget>

namespace n47 {

// Colour values the controls start with.
constexpr TColor clNavy = 0x800000;
constexpr TColor clBtnFace = 0xFF00000F;

inline bool IsRightToLeft(const QWidget *w)
{
    return w->layoutDirection() == Qt::RightToLeft;
}

// A font by the name settings and screens use ("Tahoma", "MS Sans Serif"...), mapped to the
// installed families; Arabic fonts put the Arabic family first.
QFont VclFont(const QString &name, qreal pointSize, bool arabic = false, bool bold = false);

// Caption, hint and fonts in both languages.
struct BiTexts {
    QString captionA, captionE;
    QString hintA, hintE;
    QFont fontA, fontE;

    // Both fonts start as copies of the control's font (the Arabic one with Arabic families).
    void initFonts(const QFont &font);
    const QString &caption(bool rtl) const { return rtl ? captionA : captionE; }
    const QString &hint(bool rtl) const { return rtl ? hintA : hintE; }
    const QFont &font(bool rtl) const { return rtl ? fontA : fontE; }
};

// The bilingual caption and font of a control: the setters store the text of one language and
// show it at once when the control shows that language; a change of direction shows the caption
// and font of the new language when that caption is not empty.
class BiCaption
{
public:
    QString captionA() const { return m_texts.captionA; }
    QString captionE() const { return m_texts.captionE; }
    QFont fontA() const { return m_texts.fontA; }
    QFont fontE() const { return m_texts.fontE; }
    void setCaptionA(const QString &text);
    void setCaptionE(const QString &text);
    void setFontA(const QFont &font);
    void setFontE(const QFont &font);

protected:
    explicit BiCaption(QWidget *self) : m_self(self) { m_texts.initFonts(self->font()); }
    virtual ~BiCaption() = default;
    virtual void showCaption(const QString &text) = 0;
    // Shows the font of the language shown; a control that paints with the stored fonts only
    // repaints.
    virtual void showFont(const QFont &font) { m_self->setFont(font); }
    // After a change of direction.
    void applyBiCaption();

    BiTexts m_texts;

private:
    QWidget *m_self;
};

// Moves the focus to the next (or previous) control of the widget's window, as Enter, Up and Down
// do in entry controls.
void FocusNextControl(QWidget *from, bool next = true);

// Makes the current focus widget give up the focus, so that its exit check and pending edit
// complete before a button acts.
void TakeFocusFromFocused(QWidget *taker);

// The library's error beep.
void ErrorBeep();

} // namespace n47

namespace n47 {

enum TxTextStyle { TxNormal, Tx3D, TxShadow };

// Draws a caption the way the library's labels and check boxes do: disabled text embossed in the
// highlight and shadow colours; Tx3D with a white and a shaded copy; TxShadow with a shaded copy
// offset by shadowPos.
void DrawStyledText(class QPainter &p, const QRect &rect, int flags, const QString &text,
                    const QColor &color, bool enabled, TxTextStyle style, const QColor &shade,
                    int shadowPos);

} // namespace n47
