#pragma once
// The one button family of all three generations. BiButton carries the Arabic and English
// captions, fonts and hints, the form-wide hot key, the drop-down menu and the focus rules; each
// generation's class (Tk47SpeedButton, Tk52BitBtn, TsSpeedButtonMod...) is a thin adapter that
// picks its rules through Traits.
#include "BiLang.h"
#include "ButtonLayout.h"

#include <QKeySequence>
#include <QPointer>
#include <QPushButton>

#include <QMenu>

namespace n47 {

class BiButton : public QPushButton, public BiCaption
{
    Q_OBJECT
    Q_PROPERTY(QString _Caption_a READ captionA WRITE setCaptionA)
    Q_PROPERTY(QString _Caption_e READ captionE WRITE setCaptionE)
    Q_PROPERTY(QString _Hint_a READ hintA WRITE setHintA)
    Q_PROPERTY(QString _Hint_e READ hintE WRITE setHintE)
    Q_PROPERTY(QFont _Font_a READ fontA WRITE setFontA)
    Q_PROPERTY(QFont _Font_e READ fontE WRITE setFontE)
    Q_PROPERTY(QKeySequence _HotKey READ hotKey WRITE setHotKey)
    Q_PROPERTY(int ModalResult READ modalResult WRITE setModalResult)
    Q_PROPERTY(int Layout READ glyphLayout WRITE setGlyphLayoutInt)
    Q_PROPERTY(int Margin READ margin WRITE setMargin)
    Q_PROPERTY(int Spacing READ spacing WRITE setSpacing)
public:
    // How a change of direction applies the texts.
    enum class LangRule {
        N47,    // caption and font of the language when its caption is not empty; hint always
        N52,    // caption and font only when both captions are not blank; hints untouched
        Skinned // caption when not blank; hint always; fonts stay
    };
    using GlyphLayout = n47::GlyphLayout;
    using enum n47::GlyphLayout;

    struct Traits {
        LangRule lang = LangRule::N47;
        bool flat = false;
        bool focusable = true;       // takes the focus when clicked (push buttons)
        bool takeFocusFirst = false; // the focused control gives up the focus before the click
        bool takeFocusAfterClick = false; // ...after the click (N52 colour button)
        bool hookAlways = false;          // hooks the form's keys even without a hot key
        bool modalResultOnHotKey = false; // the hot key closes a modal form with ModalResult
        bool swapGlyphOnDirection = false;
        bool popupInsteadOfClick = true; // with a menu, a click shows the menu and fires nothing
        bool hotKeyHook = true;          // false for inner buttons: the hot key is only the hint
    };

    BiButton(const Traits &traits, QWidget *parent = nullptr);
    ~BiButton() override;

    QString hintA() const { return m_texts.hintA; }
    QString hintE() const { return m_texts.hintE; }
    QKeySequence hotKey() const { return m_hotKey; }
    void setHintA(const QString &text);
    void setHintE(const QString &text);
    void setHotKey(const QKeySequence &key);

    // A menu shown under the button (instead of the click for the library's buttons).
    void setPopupMenu(QMenu *menu) { m_popup = menu; }
    QMenu *popupMenu() const { return m_popup; }
    int modalResult() const { return m_modalResult; }
    void setModalResult(int result) { m_modalResult = result; }
    // The glyph (the icon) and the caption are laid out by Layout, Margin and Spacing.
    GlyphLayout glyphLayout() const { return m_glyph; }
    void setGlyphLayout(GlyphLayout layout);
    void setGlyphLayoutInt(int layout) { setGlyphLayout(GlyphLayout(layout)); }
    int margin() const { return m_margin; }
    // -1 centres glyph and caption; a value below -1 is refused (the margin stays).
    void setMargin(int margin);
    int spacing() const { return m_spacing; }
    // -1 spaces glyph and caption automatically (see PlaceGlyphAndCaption).
    void setSpacing(int spacing);
    // The side the glyph is drawn on: Layout, mirrored in a right-to-left button unless the
    // button swaps its Layout itself when its direction changes.
    GlyphLayout shownGlyphLayout() const;
    // Where the glyph and the caption are drawn; a button without a glyph is drawn as the
    // platform's push button.
    GlyphPlacement glyphPlacement() const;
    // Takes the focus after a click (N52 _FocusControl).
    void setFocusControl(QWidget *w) { m_focusControl = w; }
    QWidget *focusControl() const { return m_focusControl; }
    const Traits &traits() const { return m_traits; }

    // What the hot key does: the menu, the modal result or the click.
    void act();
    // True when the key event is this button's hot key.
    bool matchesHotKey(const QKeyEvent *event) const;
    bool isHooked() const { return m_hookedWindow != nullptr; }

protected:
    bool event(QEvent *e) override;
    void changeEvent(QEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void showCaption(const QString &text) override { setText(text); }
    virtual void applyLanguage();

private:
    void hookForm();
    void showPopup();

    Traits m_traits;
    QKeySequence m_hotKey;
    QPointer<QMenu> m_popup;
    QPointer<QWidget> m_focusControl;
    QPointer<QWidget> m_hookedWindow;
    int m_modalResult = 0;
    GlyphLayout m_glyph = GlyphLeft;
    int m_margin = -1;
    int m_spacing = 4;
};

// Pops the menu up just below the control: its left edge under the control's left edge, or in a
// right-to-left control its right edge under the control's right edge.
void PopupUnderControl(QWidget *control, QMenu *menu);
// Where PopupUnderControl puts the menu (the anchor QMenu::popup receives).
QPoint PopupUnderControlPos(const QWidget *control);

// A flat button drawn with an icon for its enabled and disabled states.
class Tk47IconButton : public BiButton
{
    Q_OBJECT
    Q_PROPERTY(QIcon _IconEnabled READ iconEnabled WRITE setIconEnabled)
    Q_PROPERTY(QIcon _IconDisabled READ iconDisabled WRITE setIconDisabled)
public:
    explicit Tk47IconButton(QWidget *parent = nullptr);
    QIcon iconEnabled() const { return m_enabled; }
    QIcon iconDisabled() const { return m_disabled; }
    void setIconEnabled(const QIcon &icon);
    void setIconDisabled(const QIcon &icon);

private:
    void updateIcon();
    QIcon m_enabled, m_disabled;
};

// The library's speed button: hooks the form's keys always and makes the focused control finish
// its edit before it acts.
class Tk47SpeedButton : public BiButton
{
    Q_OBJECT
public:
    explicit Tk47SpeedButton(QWidget *parent = nullptr);
};

// The library's bitmap button: its hot key closes a modal form with its ModalResult; its glyph
// changes side with the direction.
class Tk47BitBtn : public BiButton
{
    Q_OBJECT
public:
    explicit Tk47BitBtn(QWidget *parent = nullptr);
    static Traits DefaultTraits();
};

} // namespace n47
