/*
 * Declares widgets that each join a Qt base class with BiCaption, which holds the texts of both
 * languages and calls back through showCaption to display one. Direction changes arrive in
 * changeEvent and select the language. The radio group builds on the group box and extends its
 * applyLanguage with the items. Linked controls are watched through QPointer and are not owned.
 */
#pragma once
// Bilingual choice and grouping controls: a painted check box (four styles) and a radio button
// that enable a linked control, a radio group with Arabic and English items, a group box.
#include "BiLang.h"

#include <QGroupBox>
#include <QPointer>
#include <QRadioButton>
#include <QStringList>
#include <QWidget>

class QButtonGroup;

namespace n47 {

enum TxCheckBoxStyles { cbsStyle_1, cbsStyle_2, cbsStyle_3, cbsStyle_4 };

// Built on QWidget rather than on a Qt button, so the checked state, keys, mouse, focus frame and
// painting are all handled by this class.
class Tk47CheckBox : public QWidget, public BiCaption
{
    Q_OBJECT
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(QString _Caption_a READ captionA WRITE setCaptionA)
    Q_PROPERTY(QString _Caption_e READ captionE WRITE setCaptionE)
    Q_PROPERTY(QFont _Font_a READ fontA WRITE setFontA)
    Q_PROPERTY(QFont _Font_e READ fontE WRITE setFontE)
    Q_PROPERTY(int _Style READ style WRITE setStyleInt)
    Q_PROPERTY(int _TextStyle READ textStyle WRITE setTextStyleInt)
    Q_PROPERTY(quint32 _TextShade READ textShade WRITE setTextShade)
    Q_PROPERTY(int _TextShadowPos READ textShadowPos WRITE setTextShadowPos)
public:
    explicit Tk47CheckBox(QWidget *parent = nullptr);

    bool Checked() const { return m_checked; }
    // Emits nothing; clicked and changed come from Click alone.
    void SetChecked(bool on);
    QWidget *control() const { return m_control; }
    // Brings the new control's enabled state in line at once; null ends the link, and the control
    // linked before keeps the state it had.
    void setControl(QWidget *w);
    int style() const { return m_style; }
    // Expects 0 to 3, the values of TxCheckBoxStyles, for which the painting code has a case each.
    void setStyleInt(int s)
    {
        m_style = TxCheckBoxStyles(s);
        update();
    }
    int textStyle() const { return m_textStyle; }
    void setTextStyleInt(int s)
    {
        m_textStyle = TxTextStyle(s);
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
    // The caption shown: the Arabic or English one by the direction, even when empty.
    QString shownCaption() const { return m_texts.caption(IsRightToLeft(this)); }
    // Where the box and the text are drawn.
    QRect boxRect() const;
    QRect textRect() const;

    void Click();

signals:
    void clicked(); // OnClick
    void changed();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void changeEvent(QEvent *e) override;
    // The box paints the caption and font of its direction from the stored texts.
    void showCaption(const QString &) override { update(); }
    void showFont(const QFont &) override { update(); }

private:
    bool m_checked = false;
    // Turns null by itself when the linked widget is destroyed, so a null test before use is
    // enough.
    QPointer<QWidget> m_control;
    TxCheckBoxStyles m_style = cbsStyle_1;
    TxTextStyle m_textStyle = TxNormal;
    quint32 m_shade = 0x808080;
    int m_shadowPos = 1;
};

// Leaves state and painting to QRadioButton and adds the two texts and the linked control, which
// follows the toggled signal and therefore also changes made by code.
class Tk47RadioButton : public QRadioButton, public BiCaption
{
    Q_OBJECT
    Q_PROPERTY(QString _Caption_a READ captionA WRITE setCaptionA)
    Q_PROPERTY(QString _Caption_e READ captionE WRITE setCaptionE)
    Q_PROPERTY(QFont _Font_a READ fontA WRITE setFontA)
    Q_PROPERTY(QFont _Font_e READ fontE WRITE setFontE)
public:
    explicit Tk47RadioButton(QWidget *parent = nullptr);
    QWidget *control() const { return m_control; }
    void setControl(QWidget *w);

protected:
    void changeEvent(QEvent *e) override;
    void showCaption(const QString &text) override { setText(text); }

private:
    void applyLanguage();
    QPointer<QWidget> m_control;
};

class Tk47GroupBox : public QGroupBox, public BiCaption
{
    Q_OBJECT
    Q_PROPERTY(QString _Caption_a READ captionA WRITE setCaptionA)
    Q_PROPERTY(QString _Caption_e READ captionE WRITE setCaptionE)
    Q_PROPERTY(QFont _Font_a READ fontA WRITE setFontA)
    Q_PROPERTY(QFont _Font_e READ fontE WRITE setFontE)
public:
    explicit Tk47GroupBox(QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *e) override;
    void showCaption(const QString &text) override { setTitle(text); }
    // Virtual because changeEvent calls it for derived classes too; an override should call this
    // one to keep the title in step.
    virtual void applyLanguage() { applyBiCaption(); }
};

// A group box of radio buttons made from the item list of the language.
class Tk47RadioGroup : public Tk47GroupBox
{
    Q_OBJECT
    Q_PROPERTY(QStringList _Items_a READ itemsA WRITE setItemsA)
    Q_PROPERTY(QStringList _Items_e READ itemsE WRITE setItemsE)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex NOTIFY itemIndexChanged)
    Q_PROPERTY(int Columns READ columns WRITE setColumns)
public:
    explicit Tk47RadioGroup(QWidget *parent = nullptr);
    QStringList itemsA() const { return m_itemsA; }
    QStringList itemsE() const { return m_itemsE; }
    // Stored in either direction but shown at once only in a right-to-left group; otherwise the
    // list waits for applyLanguage. setItemsE mirrors this.
    void setItemsA(const QStringList &items);
    void setItemsE(const QStringList &items);
    QStringList items() const { return m_items; }
    // Replaces the shown list without touching the two language lists, so the next applyLanguage
    // overwrites it.
    void setItems(const QStringList &items);
    // Position of the checked button, or -1 when none is checked.
    int ItemIndex() const;
    void SetItemIndex(int index);
    int columns() const { return m_columns; }
    void setColumns(int columns);
    // Null for an index out of range. The pointer lasts only until the items are next set, because
    // rebuild deletes the buttons.
    QRadioButton *button(int index) const;

signals:
    // Sent when an item becomes checked, by the user or by code, and not when the choice is
    // cleared.
    void itemIndexChanged(int index);

protected:
    void applyLanguage() override;
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void rebuild();
    void placeButtons();
    QStringList m_itemsA, m_itemsE, m_items;
    // A button's place here equals its id in m_group and its index in m_items; rebuild keeps the
    // three in step.
    QList<QRadioButton *> m_buttons;
    QButtonGroup *m_group;
    int m_columns = 1;
};

} // namespace n47
