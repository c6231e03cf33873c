#include "library/components/dataaware/DbControls.h"

#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/Prompt.h"
#include "library/components/widgets/BiLang.h"
#include "platform/data/DataSet.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScopedValueRollback>

namespace n47 {

using norvane::data::FieldType;

// ---- edits

DbEditBinder::DbEditBinder(QLineEdit *edit) : QObject(edit), m_edit(edit), m_link(this)
{
    connect(&m_link, &FieldDataLink::dataChange, this, &DbEditBinder::showField);
    connect(&m_link, &DataLink::updateData, this, [this] {
        // A refused text stops the post: the record is not saved without it.
        if (m_modified && !UpdateRecord())
            Abort();
    });
    connect(edit, &QLineEdit::textEdited, this, [this] {
        if (m_showing)
            return;
        // Marked first: entering edit mode re-reads the field, which must keep the typed text.
        m_modified = true;
        if (!m_link.WriteByUser(m_edit)) {
            // Nothing typed is kept for a record that may not change.
            m_modified = false;
            showField();
        }
    });
    edit->installEventFilter(this);
    showField();
}

namespace {

// A number naming a record (a field "..._id": a document, a voucher, a store, a kind, a book
// number) that holds 0 names none; its box shows blank rather than "0".
bool namesNoRecord(const norvane::data::Field &f)
{
    const FieldType t = f.dataType();
    const bool number = t == FieldType::Int16 || t == FieldType::Int32 || t == FieldType::Int64
                        || t == FieldType::Currency || t == FieldType::Float;
    return number && !f.onGetText
           && f.fieldName().endsWith(QLatin1String("_id"), Qt::CaseInsensitive) && !f.isNull()
           && f.asCurrency().isZero();
}

} // namespace

void DbEditBinder::showField()
{
    if (m_modified && m_link.Editing())
        return; // keep what the user is typing
    m_modified = false;
    m_showing = true;
    const norvane::data::Field *f = m_link.Active() ? m_link.Field() : nullptr;
    m_edit->setText(!f || namesNoRecord(*f) ? QString()
                                            : (m_edit->hasFocus() ? f->text() : f->displayText()));
    // A calculated field is typed into only where it reads a typed text itself (a code that
    // chooses a record).
    m_edit->setReadOnly(m_readOnly || !f || f->isReadOnly()
                        || (f->isCalculated() && !f->onSetText));
    m_showing = false;
}

void DbEditBinder::SetReadonly(bool on)
{
    m_readOnly = on;
    showField();
}

bool DbEditBinder::UpdateRecord()
{
    // The box of a refused text takes the keyboard from the edit while the text is written:
    // that focus change writes nothing again, so one refusal shows one box.
    if (!m_modified || !m_link.Field() || m_writing)
        return true;
    const QScopedValueRollback<bool> writing(m_writing, true);
    const QString text = m_edit->text();
    if (!m_link.WriteByUser(m_edit, [&text](norvane::data::Field &f) { f.setText(text); })) {
        // The edit shows what the record holds again; the focus stays for another try.
        m_modified = false;
        showField();
        m_edit->setFocus();
        return false;
    }
    m_modified = false;
    return true;
}

bool DbEditBinder::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_edit) {
        if (e->type() == QEvent::FocusOut) {
            if (!UpdateRecord())
                return false;
            showField();
        } else if (e->type() == QEvent::FocusIn && !m_modified) {
            showField();
        } else if (e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            const norvane::data::Field *f = m_link.Field();
            if (k->key() == Qt::Key_Escape && m_modified) {
                m_modified = false;
                showField();
                return true;
            }
            if (f && !k->text().isEmpty() && k->text().at(0).isPrint()
                && !f->isValidChar(k->text().at(0)))
                return true; // not a character of this field
        }
    }
    return QObject::eventFilter(o, e);
}

Tk47dbEdit::Tk47dbEdit(QWidget *parent) : Tk47Edit(parent), m_binder(this)
{}

Tk47dbEditButton::Tk47dbEditButton(QWidget *parent) : Tk47EditButton(parent), m_binder(this)
{}

// ---- text

Tk47dbText::Tk47dbText(QWidget *parent) : Tk47Label(parent), m_link(this)
{
    connect(&m_link, &FieldDataLink::dataChange, this, &Tk47dbText::showField);
}

void Tk47dbText::Set_DataField_a(const QString &name)
{
    m_fieldA = name;
    if (IsRightToLeft(this))
        m_link.SetFieldName(name);
}

void Tk47dbText::Set_DataField_e(const QString &name)
{
    m_fieldE = name;
    if (!IsRightToLeft(this))
        m_link.SetFieldName(name);
}

void Tk47dbText::changeEvent(QEvent *e)
{
    Tk47Label::changeEvent(e);
    if (e->type() == QEvent::LayoutDirectionChange) {
        const QString &name = IsRightToLeft(this) ? m_fieldA : m_fieldE;
        if (!name.isEmpty())
            m_link.SetFieldName(name);
    }
}

void Tk47dbText::showField()
{
    const norvane::data::Field *f = m_link.Active() ? m_link.Field() : nullptr;
    setText(f ? f->displayText() : QString());
}

// ---- check box

Tk47dbCheckBox::Tk47dbCheckBox(QWidget *parent) : Tk47CheckBox(parent), m_link(this)
{
    connect(&m_link, &FieldDataLink::dataChange, this, &Tk47dbCheckBox::showField);
}

void Tk47dbCheckBox::showField()
{
    const norvane::data::Field *f = m_link.Active() ? m_link.Field() : nullptr;
    bool on = false;
    if (f && f->dataType() == FieldType::Boolean) {
        on = f->asBoolean();
    } else if (f) {
        const QString text = f->text();
        for (const QString &v : m_valueChecked.split(u';')) {
            if (text.compare(v, Qt::CaseInsensitive) == 0)
                on = true;
        }
    }
    m_showing = true;
    SetChecked(on);
    m_showing = false;
}

void Tk47dbCheckBox::UserClick()
{
    if (m_readOnly || !m_link.Field() || !isEnabled())
        return;
    const bool on = !Checked();
    m_link.WriteByUser(this, [&](norvane::data::Field &f) {
        if (f.dataType() == FieldType::Boolean)
            f.setAsBoolean(on);
        else
            f.setText((on ? m_valueChecked : m_valueUnchecked).section(u';', 0, 0));
    });
    showField();
    emit clicked();
}

void Tk47dbCheckBox::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        UserClick();
}

void Tk47dbCheckBox::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Space) {
        UserClick();
        return;
    }
    Tk47CheckBox::keyPressEvent(e);
}

// ---- radio group

Tk47dbRadioGroup::Tk47dbRadioGroup(QWidget *parent) : Tk47RadioGroup(parent), m_link(this)
{
    connect(&m_link, &FieldDataLink::dataChange, this, &Tk47dbRadioGroup::showField);
    connect(this, &Tk47RadioGroup::itemIndexChanged, this, &Tk47dbRadioGroup::userPicked);
}

QString Tk47dbRadioGroup::ButtonValue(int i) const
{
    if (i < m_values.size() && !m_values[i].isEmpty())
        return m_values[i];
    return i < items().size() ? items()[i] : QString();
}

void Tk47dbRadioGroup::showField()
{
    const norvane::data::Field *f = m_link.Active() ? m_link.Field() : nullptr;
    m_value = f ? f->text() : QString();
    int found = -1;
    for (int i = 0; i < items().size(); ++i) {
        if (ButtonValue(i) == m_value) {
            found = i;
            break;
        }
    }
    m_setting = true;
    SetItemIndex(found);
    m_setting = false;
}

void Tk47dbRadioGroup::userPicked(int index)
{
    if (m_setting || index < 0)
        return;
    const QString value = ButtonValue(index);
    m_link.WriteByUser(this, [&value](norvane::data::Field &f) { f.setText(value); });
    showField();
}

// ---- key/value combos

ComboFieldBinder::ComboFieldBinder(Tk47CustomLookupCombo *combo, QString trueKey, QString falseKey)
    : QObject(combo), m_combo(combo), m_link(this), m_trueKey(std::move(trueKey)),
      m_falseKey(std::move(falseKey))
{
    connect(&m_link, &FieldDataLink::dataChange, this, &ComboFieldBinder::showField);
    connect(combo, &Tk47CustomLookupCombo::changed, this, &ComboFieldBinder::userChanged);
}

void ComboFieldBinder::showField()
{
    if (m_updating)
        return;
    const norvane::data::Field *f = m_link.Active() ? m_link.Field() : nullptr;
    if (!f)
        return;
    if (m_combo->values().isEmpty() && FillWhenEmpty)
        FillWhenEmpty();
    QString key;
    if (f->dataType() == FieldType::Boolean)
        key = f->isNull() ? QString() : (f->asBoolean() ? m_trueKey : m_falseKey);
    else
        key = f->text();
    const QSignalBlocker block(m_combo);
    m_combo->SetData(key);
}

void ComboFieldBinder::userChanged()
{
    norvane::data::Field *f = m_link.Field();
    if (!f || m_updating)
        return;
    // A refilled list (the other language's names) showing the field's own value changes
    // nothing: the record is not put into edit.
    if (f->dataType() != FieldType::Boolean && m_combo->Data() == f->text())
        return;
    const QString data = m_combo->Data();
    bool written = false;
    {
        const QScopedValueRollback<bool> updating(m_updating, true);
        written = m_link.WriteByUser(m_combo, [&](norvane::data::Field &field) {
            if (field.dataType() == FieldType::Boolean)
                field.setAsBoolean(data.compare(m_trueKey, Qt::CaseInsensitive) == 0
                                   || data == u"1" || data == u"-1"
                                   || data.compare(u"true", Qt::CaseInsensitive) == 0);
            else
                field.setText(data);
        });
    }
    // A refused choice shows the stored value again.
    if (!written)
        showField();
}

Tk47dbFixedDropList::Tk47dbFixedDropList(QWidget *parent)
    : Tk47CustomLookupCombo(parent), m_binder(this, QStringLiteral("-1"), QStringLiteral("0"))
{
    setLimitToList(true);
}

} // namespace n47

#include "moc_DbControls.cpp"
