/*
 * Declares widgets whose settings are plain fields, mostly exposed as Qt properties, and whose
 * setters store a value and then repaint, place the caption or recompute the tip as needed.
 * Tk47Label joins QLabel's text with the two captions of BiCaption, and Tk47Panel forwards its
 * captions, fonts and movable flag to such a label instead of keeping copies. Bevel changes go
 * through placeLabel, so that the caption stays inside the frame. Tk47SystemTray stands apart from
 * the widgets and funnels each change of hint through updateTip.
 */
#pragma once
// The library's bilingual label, its panel (caption label, bevels, gradient, dragging the form)
// and the notification-area icon; PaintGradient draws the library's 16 gradients.
#include "BiLang.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QSystemTrayIcon>

#include <QMenu>

namespace n47 {

// The name tells where beginColor lies: at the first-named side, at the named corner, at the edges
// for TxEllipticIn and in the centre for TxEllipticOut. The H variants run up and down from a
// horizontal middle line, the V variants sideways from a vertical one. The _Direction property
// carries these values as plain numbers, so reordering the entries changes what a given number
// paints.
enum TxGradDir {
    TxTopToBottom,
    TxBottomToTop,
    TxLeftToRight,
    TxRightToLeft,
    TxEdgesToCenter,
    TxCenterToEdges,
    TxHCenterToEdges,
    TxEdgesToHCenter,
    TxVCenterToEdges,
    TxEdgesToVCenter,
    TxTopLeft,
    TxBottomLeft,
    TxTopRight,
    TxBottomRight,
    TxEllipticIn,
    TxEllipticOut
};

// Paints the gradient in 255 bands over (0, 0, width, height); begin and end are 32-bit colours.
void PaintGradient(QPainter &p, int width, int height, quint32 beginColor, quint32 endColor,
                   TxGradDir direction);

// QLabel supplies the text, alignment, word wrap and font, but paintEvent does the drawing with
// the extra fields below. The setters call update(), which only schedules a repaint, so several
// changes in a row cost one paint.
class Tk47Label : public QLabel, public BiCaption
{
    Q_OBJECT
    Q_PROPERTY(QString _Caption_a READ captionA WRITE setCaptionA)
    Q_PROPERTY(QString _Caption_e READ captionE WRITE setCaptionE)
    Q_PROPERTY(QFont _Font_a READ fontA WRITE setFontA)
    Q_PROPERTY(QFont _Font_e READ fontE WRITE setFontE)
    Q_PROPERTY(int _TextStyle READ textStyle WRITE setTextStyleInt)
    Q_PROPERTY(quint32 _TextShade READ textShade WRITE setTextShade)
    Q_PROPERTY(int _TextShadowPos READ textShadowPos WRITE setTextShadowPos)
    Q_PROPERTY(bool _Rectangle READ rectangle WRITE setRectangle)
    Q_PROPERTY(quint32 _RectColor READ rectColor WRITE setRectColor)
    Q_PROPERTY(bool _Movable READ movable WRITE setMovable)
    Q_PROPERTY(quint32 Color READ color WRITE setColor)
    Q_PROPERTY(bool Transparent READ transparent WRITE setTransparent)
public:
    explicit Tk47Label(QWidget *parent = nullptr);
    int textStyle() const { return m_textStyle; }
    // Takes an int for the property system; the cast is unchecked, so the number must be a
    // TxTextStyle value.
    void setTextStyleInt(int s)
    {
        m_textStyle = TxTextStyle(s);
        update();
    }
    void setTextStyle(TxTextStyle s)
    {
        m_textStyle = s;
        update();
    }
    quint32 textShade() const { return m_shade; }
    void setTextShade(quint32 c)
    {
        m_shade = c;
        update();
    }
    int textShadowPos() const { return m_shadowPos; }
    void setTextShadowPos(int p)
    {
        m_shadowPos = p;
        update();
    }
    bool rectangle() const { return m_rectangle; }
    void setRectangle(bool on)
    {
        m_rectangle = on;
        update();
    }
    quint32 rectColor() const { return m_rectColor; }
    void setRectColor(quint32 c)
    {
        m_rectColor = c;
        update();
    }
    Qt::PenStyle rectStyle() const { return m_rectStyle; }
    void setRectStyle(Qt::PenStyle s)
    {
        m_rectStyle = s;
        update();
    }
    bool movable() const { return m_movable; }
    // Needs no repaint: the flag is read at the next mouse press and changes nothing on screen.
    void setMovable(bool on) { m_movable = on; }
    quint32 color() const { return m_color; }
    void setColor(quint32 c)
    {
        m_color = c;
        update();
    }
    bool transparent() const { return m_transparent; }
    void setTransparent(bool on)
    {
        m_transparent = on;
        update();
    }
    void setTextColor(const QColor &c);

    // The rectangle the text is drawn in and the flags it is drawn with.
    QRect textRect() const;
    int textFlags() const;

signals:
    // Emitted after QLabel has handled the matching enter or leave event.
    void mouseEntered();
    void mouseLeft();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void changeEvent(QEvent *e) override;
    // BiCaption hands over the caption here, and it lands in QLabel's text(), which is what
    // paintEvent draws.
    void showCaption(const QString &text) override { setText(text); }

private:
    TxTextStyle m_textStyle = TxNormal;
    quint32 m_shade = 0x808080;
    // Handed to DrawStyledText together with the style and the shade.
    int m_shadowPos = 1;
    bool m_rectangle = false;
    quint32 m_rectColor = 0;
    Qt::PenStyle m_rectStyle = Qt::SolidLine;
    bool m_movable = false;
    quint32 m_color = 0xC8F0FA;
    // While this is false, paintEvent fills the whole label with m_color before drawing the text.
    bool m_transparent = false;
};

// A raised bevel has its light edges at the top and left, a lowered one at the bottom and right.
// bvNone draws nothing and takes no room from the caption, whatever the bevel width.
enum TxBevel { bvNone, bvLowered, bvRaised };

// A frame around one caption label. The panel paints the background and the bevels itself, and the
// label covers the area inside them, so it has to be placed again whenever the size or a bevel
// changes.
class Tk47Panel : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString _Caption_a READ captionA WRITE setCaptionA)
    Q_PROPERTY(QString _Caption_e READ captionE WRITE setCaptionE)
    Q_PROPERTY(bool _GradFill READ gradFill WRITE setGradFill)
    Q_PROPERTY(quint32 _ColorFrom READ colorFrom WRITE setColorFrom)
    Q_PROPERTY(quint32 _ColorTo READ colorTo WRITE setColorTo)
    Q_PROPERTY(int _Direction READ direction WRITE setDirectionInt)
    Q_PROPERTY(bool _Movable READ movable WRITE setMovable)
    Q_PROPERTY(bool ParentBackground READ parentBackground WRITE setParentBackground)
public:
    explicit Tk47Panel(QWidget *parent = nullptr);

    Tk47Label *label() const { return m_label; }
    QString captionA() const { return m_label->captionA(); }
    QString captionE() const { return m_label->captionE(); }
    void setCaptionA(const QString &t)
    {
        m_label->setCaptionA(t);
        update();
    }
    void setCaptionE(const QString &t)
    {
        m_label->setCaptionE(t);
        update();
    }
    void setFontA(const QFont &f) { m_label->setFontA(f); }
    void setFontE(const QFont &f) { m_label->setFontE(f); }
    void setTextStyle(TxTextStyle s) { m_label->setTextStyle(s); }
    // Hiding the label leaves its movable flag in force: presses then reach the panel, which still
    // reads the flag from the label and starts the drag.
    void setShowCaption(bool on) { m_label->setVisible(on); }
    bool gradFill() const { return m_gradFill; }
    // Switching the gradient on hides the flat panel colour and makes setParentBackground ignore
    // requests; setting the current value again does nothing.
    void setGradFill(bool on);
    quint32 colorFrom() const { return m_colorFrom; }
    void setColorFrom(quint32 c)
    {
        m_colorFrom = c;
        update();
    }
    quint32 colorTo() const { return m_colorTo; }
    void setColorTo(quint32 c)
    {
        m_colorTo = c;
        update();
    }
    int direction() const { return m_direction; }
    // The number must lie between 0 (TxTopToBottom) and 15 (TxEllipticOut), since the cast does
    // not check it.
    void setDirectionInt(int d)
    {
        m_direction = TxGradDir(d);
        update();
    }
    void setDirection(TxGradDir d)
    {
        m_direction = d;
        update();
    }
    bool movable() const { return m_label->movable(); }
    void setMovable(bool on) { m_label->setMovable(on); }
    // A request to use the parent's background is ignored while the gradient is on.
    bool parentBackground() const { return m_parentBackground; }
    void setParentBackground(bool on);
    // The bevels frame the caption label: a change places it again.
    void setBevelOuter(TxBevel b)
    {
        m_bevelOuter = b;
        placeLabel();
    }
    void setBevelInner(TxBevel b)
    {
        m_bevelInner = b;
        placeLabel();
    }
    // Applies to each bevel separately: a width of 3 with both bevels drawn moves the caption in
    // by 6 pixels on every side.
    void setBevelWidth(int w)
    {
        m_bevelWidth = w;
        placeLabel();
    }
    // Shows only while the gradient is off, but is kept for when it is switched off.
    void setPanelColor(quint32 c)
    {
        m_color = c;
        update();
    }

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    // Reads the bevel fields, so a setter must store its new value before calling this.
    void placeLabel();

    // Created in the constructor as a child of the panel, so Qt deletes it with the panel.
    Tk47Label *m_label;
    bool m_gradFill = false;
    quint32 m_colorFrom = 0xF0FFFF;
    quint32 m_colorTo = 0xCAD0D4;
    TxGradDir m_direction = TxTopToBottom;
    bool m_parentBackground = true;
    TxBevel m_bevelOuter = bvRaised;
    TxBevel m_bevelInner = bvNone;
    int m_bevelWidth = 1;
    quint32 m_color = 0xFF00000F;
};

// The notification-area icon: its tip is the hint of the application's language, or the
// application's title when that hint is empty; a double click runs the menu's default item.
class Tk47SystemTray : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Hint_a READ hintA WRITE setHintA)
    Q_PROPERTY(QString Hint_e READ hintE WRITE setHintE)
public:
    explicit Tk47SystemTray(QObject *owner = nullptr);
    ~Tk47SystemTray() override;

    QString hintA() const { return m_hintA; }
    QString hintE() const { return m_hintE; }
    // Either hint may be set at any time: changing the one for the other language is stored, and
    // the recomputed tip stays the same.
    void setHintA(const QString &h)
    {
        m_hintA = h;
        updateTip();
    }
    void setHintE(const QString &h)
    {
        m_hintE = h;
        updateTip();
    }
    void setPopupMenu(QMenu *menu);
    QMenu *popupMenu() const { return m_menu; }
    // The tip the icon shows now (at most 127 characters).
    QString tip() const { return m_tip; }
    // Owned by this object and deleted with it, so callers must not delete it.
    QSystemTrayIcon *icon() const { return m_icon; }
    // Recomputes the tip from the hints, the language and the application's title.
    void updateTip();
    // What a double click does: the menu's default item, then OnDblClick.
    void DoubleClick();

signals:
    void doubleClicked(); // OnDblClick

protected:
    // Watches the application for changes of direction or language and lets every event pass on.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // m_tip keeps the text last given to the icon, so that updateTip can skip an unchanged one.
    QString m_hintA, m_hintE, m_tip;
    // Becomes null by itself when the menu is deleted elsewhere, which DoubleClick checks for.
    QPointer<QMenu> m_menu;
    QSystemTrayIcon *m_icon;
};

} // namespace n47
