#pragma once
// The bilingual glass button, smooth label and curvy panel of the main window, the menus and the
// options screen: thin adapters of the kit's BiButton, Tk47Label and Tk47Panel. Each keeps an
// Arabic and an English caption, hint and font and shows the pair of its direction; the rounding
// comes from the settings' CornerRadius (buttons) and Rounding (panels) through the style sheet.
#include "common/theme/TMSStyles.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Labels.h"

namespace norvane::theme {

// True when the text is empty once trimmed.
bool IsBlankText(const QString &text);
// The pixel width of text drawn in font, plus 20.
int CaptionTextWidth(const QString &text, const QFont &font);

// The themed look of a control of this family: the look of the style's name, with the rounding.
void ApplyTmsLook(QWidget *control, TTMSStyle style, const QString &role, int radius);

// A glass button. Its hot key clicks it from anywhere on its form while it is enabled; the key
// then goes no further. A change of direction shows the caption of the new language when it is
// not blank and always takes that language's hint.
class TMyAdvGlassButton : public n47::BiButton
{
    Q_OBJECT
public:
    explicit TMyAdvGlassButton(QWidget *parent = nullptr);
    // The look of a TMS style, with the settings' corner radius.
    Q_INVOKABLE void SetComponentStyle(int style);
    static Traits GlassTraits();
};

// A smooth label with bilingual captions, hints and fonts. A change of direction shows the
// caption and font of the new language when that caption is not blank; hints follow the setters
// only.
class TMyAdvSmoothLabel : public n47::Tk47Label
{
    Q_OBJECT
    Q_PROPERTY(QString _Hint_a READ hintA WRITE setHintA)
    Q_PROPERTY(QString _Hint_e READ hintE WRITE setHintE)
public:
    explicit TMyAdvSmoothLabel(QWidget *parent = nullptr);
    QString hintA() const { return m_hintA; }
    QString hintE() const { return m_hintE; }
    void setHintA(const QString &text);
    void setHintE(const QString &text);

protected:
    void changeEvent(QEvent *e) override;

private:
    QString m_hintA, m_hintE;
};

// A curvy panel: rounded corners, and a caption label at the leading edge, as wide as the
// caption of its language (at the right edge when right to left).
class TMYCurvyPanelSmooth : public n47::Tk47Panel
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption)
    Q_PROPERTY(QString _Caption_a READ captionA WRITE setCaptionA)
    Q_PROPERTY(QString _Caption_e READ captionE WRITE setCaptionE)
    Q_PROPERTY(QString _Hint_a READ hintA WRITE setHintA)
    Q_PROPERTY(QString _Hint_e READ hintE WRITE setHintE)
    Q_PROPERTY(QFont _Font_a READ fontA WRITE setFontA)
    Q_PROPERTY(QFont _Font_e READ fontE WRITE setFontE)
public:
    explicit TMYCurvyPanelSmooth(QWidget *parent = nullptr);

    // The panel's own caption: the one of its language.
    QString caption() const { return m_caption; }
    void setCaptionA(const QString &text);
    void setCaptionE(const QString &text);
    QFont fontA() const { return label()->fontA(); }
    QFont fontE() const { return label()->fontE(); }
    void setFontA(const QFont &font);
    void setFontE(const QFont &font);
    QString hintA() const { return m_hintA; }
    QString hintE() const { return m_hintE; }
    void setHintA(const QString &text);
    void setHintE(const QString &text);
    Q_INVOKABLE void SetComponentStyle(int style);
    // Places the caption label again (after a caption, font or size change).
    void placeCaptionLabel();

protected:
    void changeEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    QString m_caption, m_hintA, m_hintE;
};

} // namespace norvane::theme
