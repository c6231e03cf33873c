#pragma once
// The N52 generation's controls: thin adapters over the kit's one edit family and one button
// family, keeping the N52 names and rules (captions switch only when both are filled, the
// English font is bold, the check box enables a linked control, the colour button's colours).
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/BiLang.h"

#include "platform/data/DataSource.h"

#include <QCheckBox>
#include <QPointer>

namespace n52 {

class Tk52DataStore;

// "v7.XE.2013-10-21", the read-only About of the N52 controls.
QString N52About();

class Tk52CheckBox : public QCheckBox, public n47::BiCaption
{
    Q_OBJECT
    Q_PROPERTY(bool Checked READ isChecked WRITE setChecked)
    Q_PROPERTY(QString _Caption_a READ captionA WRITE setCaptionA)
    Q_PROPERTY(QString _Caption_e READ captionE WRITE setCaptionE)
    Q_PROPERTY(QFont _Font_a READ fontA WRITE setFontA)
    Q_PROPERTY(QFont _Font_e READ fontE WRITE setFontE)
    Q_PROPERTY(QString About READ about)
public:
    explicit Tk52CheckBox(QWidget *parent = nullptr);
    QString about() const { return N52About(); }
    QWidget *control() const { return m_control; }
    void setControl(QWidget *w);
    // Registers "Checked" with the store.
    void setDataStore(Tk52DataStore *store);

protected:
    void changeEvent(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void showCaption(const QString &text) override { setText(text); }

private:
    QPointer<QWidget> m_control;
};

// The data-aware check box: shows a flag field of the data source's current record and writes a
// tick back into it. Its linked control is a plain reference (no enabling).
class Tk52DBCheckBox : public Tk52CheckBox
{
    Q_OBJECT
public:
    explicit Tk52DBCheckBox(QWidget *parent = nullptr);
    void setDataSource(norvane::data::DataSource *source);
    norvane::data::DataSource *dataSource() const { return m_source; }
    void setDataField(const QString &name);
    QString dataField() const { return m_field; }
    // Reads the field into the box.
    void DataChange();

private:
    norvane::data::Field *field() const;
    void WriteField(bool on);
    QPointer<norvane::data::DataSource> m_source;
    QString m_field;
    bool m_updating = false;
};

// The masked edit: the kit's edit with an input mask; Enter, Up and Down move the focus.
class Tk52MaskEdit : public n47::Tk47Edit
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(QString EditMask READ inputMask WRITE setInputMask)
    Q_PROPERTY(QString About READ about)
public:
    explicit Tk52MaskEdit(QWidget *parent = nullptr);
    QString about() const { return N52About(); }
    void setDataStore(Tk52DataStore *store);
};

// Lookup combo: the kit's key/value drop list with N52 looks; its items do not follow the
// language.
class Tk52CustomLookupCombo : public n47::Tk47CustomLookupCombo
{
    Q_OBJECT
public:
    explicit Tk52CustomLookupCombo(QWidget *parent = nullptr);
    void setDataStore(Tk52DataStore *store);
};

class Tk52LookupCombo : public Tk52CustomLookupCombo
{
    Q_OBJECT
public:
    explicit Tk52LookupCombo(QWidget *parent = nullptr) : Tk52CustomLookupCombo(parent) {}
};

// The N52 buttons of the one family.
class Tk52BitBtn : public n47::BiButton
{
    Q_OBJECT
    Q_PROPERTY(QString About READ about)
public:
    explicit Tk52BitBtn(QWidget *parent = nullptr);
    QString about() const { return N52About(); }
};

enum TxActionType {
    at_UserOnClick,
    at_Save,
    at_Cancel,
    at_Add,
    at_Edit,
    at_Delete,
    at_CloseForm,
    at_First,
    at_Prior,
    at_Next,
    at_Last
};
enum TxEnabledWhenType { Editing, Browsing, BrowsingNotEmpty };

// A bit button that acts on the data set of its data source and is enabled by its state.
class Tk52DBBitBtn : public Tk52BitBtn
{
    Q_OBJECT
public:
    explicit Tk52DBBitBtn(QWidget *parent = nullptr);
    norvane::data::DataSource *dataSource() const { return m_source; }
    void setDataSource(norvane::data::DataSource *source);
    TxActionType dataAction() const { return m_action; }
    // Also sets the state in which the button is enabled.
    void setDataAction(TxActionType action);
    TxEnabledWhenType enabledWhen() const { return m_when; }
    void setEnabledWhen(TxEnabledWhenType when)
    {
        m_when = when;
        UpdateEnabled();
    }
    // Enabled by the data source's state: Editing in edit or insert, Browsing in browse,
    // BrowsingNotEmpty in browse with records; disabled without a data source.
    void UpdateEnabled();
    void Refresh() { UpdateEnabled(); }

private:
    void DoAction();
    QPointer<norvane::data::DataSource> m_source;
    TxActionType m_action = at_UserOnClick;
    TxEnabledWhenType m_when = Browsing;
};

class Tk52SpeedButton : public n47::BiButton
{
    Q_OBJECT
public:
    explicit Tk52SpeedButton(QWidget *parent = nullptr);
};

// An owner-drawn button with its own back, fore and hover colours (colour values).
class Tk52ColorButton : public n47::BiButton
{
    Q_OBJECT
    Q_PROPERTY(quint32 BackColor READ backColor WRITE setBackColor)
    Q_PROPERTY(quint32 ForeColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(quint32 HoverColor READ hoverColor WRITE setHoverColor)
public:
    explicit Tk52ColorButton(QWidget *parent = nullptr);
    quint32 backColor() const { return m_back; }
    quint32 foreColor() const { return m_fore; }
    quint32 hoverColor() const { return m_hover; }
    void setBackColor(quint32 c);
    void setForeColor(quint32 c);
    void setHoverColor(quint32 c) { m_hover = c; }
    // The colour the button is painted with now (the hover colour while the mouse is over it).
    QColor shownBackColor() const;

protected:
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    quint32 m_back = 0xFF00000F;
    quint32 m_fore = 0xFF000012;
    quint32 m_hover = 0xFF00000F;
    bool m_hovered = false;
};

} // namespace n52
