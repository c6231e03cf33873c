#pragma once
// The data-aware edits and choices: each shows one field of the current record of a data source
// and writes what the user enters back into it. A right-to-left control shows the Arabic
// variant of its texts and fields.
#include "library/components/dataaware/FieldLink.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Labels.h"

#include <functional>

namespace n47 {

// Binds a line edit to a field: shows the field's text, enters edit mode when the user types,
// and writes the text into the field on leaving and before a post. A refused text shows the
// error and keeps the focus in the edit.
class DbEditBinder : public QObject
{
    Q_OBJECT
public:
    explicit DbEditBinder(QLineEdit *edit);
    FieldDataLink *Link() { return &m_link; }
    // Writes the typed text into the field; false (after the error box) when it is refused,
    // and the edit shows the field's stored value again.
    bool UpdateRecord();
    // Read-only whatever the field allows (a box that only a picker fills).
    void SetReadonly(bool on);

private:
    void showField();
    bool eventFilter(QObject *o, QEvent *e) override;
    QLineEdit *m_edit;
    FieldDataLink m_link;
    bool m_readOnly = false;
    bool m_modified = false;
    bool m_writing = false; // the edit's text is being written into the field
    bool m_showing = false;
};

class Tk47dbEdit : public Tk47Edit
{
    Q_OBJECT
public:
    explicit Tk47dbEdit(QWidget *parent = nullptr);
    norvane::data::DataSource *DataSource() const { return m_binder.Link()->DataSource(); }
    void SetDataSource(norvane::data::DataSource *s) { m_binder.Link()->SetDataSource(s); }
    QString DataField() const { return m_binder.Link()->FieldName(); }
    void SetDataField(const QString &name) { m_binder.Link()->SetFieldName(name); }
    norvane::data::Field *Field() const { return m_binder.Link()->Field(); }
    bool UpdateRecord() { return m_binder.UpdateRecord(); }
    void SetReadonly(bool on) { m_binder.SetReadonly(on); }

private:
    mutable DbEditBinder m_binder;
};

class Tk47dbEditButton : public Tk47EditButton
{
    Q_OBJECT
public:
    explicit Tk47dbEditButton(QWidget *parent = nullptr);
    void SetDataSource(norvane::data::DataSource *s) { m_binder.Link()->SetDataSource(s); }
    void SetDataField(const QString &name) { m_binder.Link()->SetFieldName(name); }
    norvane::data::Field *Field() const { return m_binder.Link()->Field(); }

private:
    mutable DbEditBinder m_binder;
};

// A label showing the Arabic or the English field by its direction.
class Tk47dbText : public Tk47Label
{
    Q_OBJECT
public:
    explicit Tk47dbText(QWidget *parent = nullptr);
    void SetDataSource(norvane::data::DataSource *s) { m_link.SetDataSource(s); }
    const QString &_DataField_a() const { return m_fieldA; }
    const QString &_DataField_e() const { return m_fieldE; }
    void Set_DataField_a(const QString &name);
    void Set_DataField_e(const QString &name);
    QString DataField() const { return m_link.FieldName(); }

protected:
    void changeEvent(QEvent *e) override;

private:
    void showField();
    FieldDataLink m_link;
    QString m_fieldA, m_fieldE;
};

// A check box over a Boolean field, or a text field holding one of the checked or unchecked
// values ("Y;Yes" / "N;No").
class Tk47dbCheckBox : public Tk47CheckBox
{
    Q_OBJECT
public:
    explicit Tk47dbCheckBox(QWidget *parent = nullptr);
    void SetDataSource(norvane::data::DataSource *s) { m_link.SetDataSource(s); }
    void SetDataField(const QString &name) { m_link.SetFieldName(name); }
    bool Readonly() const { return m_readOnly; }
    void SetReadonly(bool on) { m_readOnly = on; }
    QString ValueChecked() const { return m_valueChecked; }
    QString ValueUnchecked() const { return m_valueUnchecked; }
    void SetValueChecked(const QString &v)
    {
        m_valueChecked = v;
        showField();
    }
    void SetValueUnchecked(const QString &v)
    {
        m_valueUnchecked = v;
        showField();
    }
    // The user's click: toggles and writes when the data set can be edited.
    void UserClick();

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void showField();
    FieldDataLink m_link;
    bool m_readOnly = false;
    bool m_showing = false;
    QString m_valueChecked = QStringLiteral("True");
    QString m_valueUnchecked = QStringLiteral("False");
};

// A radio group whose buttons stand for values of a field (Values[i], or the item text).
class Tk47dbRadioGroup : public Tk47RadioGroup
{
    Q_OBJECT
public:
    explicit Tk47dbRadioGroup(QWidget *parent = nullptr);
    void SetDataSource(norvane::data::DataSource *s) { m_link.SetDataSource(s); }
    void SetDataField(const QString &name) { m_link.SetFieldName(name); }
    QStringList Values() const { return m_values; }
    void SetValues(const QStringList &v)
    {
        m_values = v;
        showField();
    }
    QString ButtonValue(int i) const;
    QString Value() const { return m_value; }

private:
    void showField();
    void userPicked(int index);
    FieldDataLink m_link;
    QStringList m_values;
    QString m_value;
    bool m_setting = false;
};

// Binds a key/value combo to a field: the combo shows the item of the field's key and writes
// the key of the item the user picks. A Boolean field reads and writes trueKey and falseKey.
class ComboFieldBinder : public QObject
{
    Q_OBJECT
public:
    ComboFieldBinder(Tk47CustomLookupCombo *combo, QString trueKey, QString falseKey);
    FieldDataLink *Link() { return &m_link; }
    // Fills the combo's values before the field is shown, when it has none yet.
    std::function<void()> FillWhenEmpty;

private:
    void showField();
    void userChanged();
    Tk47CustomLookupCombo *m_combo;
    FieldDataLink m_link;
    QString m_trueKey, m_falseKey;
    bool m_updating = false;
};

// A key/value drop list bound to a field.
class Tk47dbFixedDropList : public Tk47CustomLookupCombo
{
    Q_OBJECT
public:
    explicit Tk47dbFixedDropList(QWidget *parent = nullptr);
    void Set_DataSource(norvane::data::DataSource *s) { m_binder.Link()->SetDataSource(s); }
    void Set_DataField(const QString &name) { m_binder.Link()->SetFieldName(name); }

private:
    ComboFieldBinder m_binder;
};

} // namespace n47
