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
