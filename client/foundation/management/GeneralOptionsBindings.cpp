/*
 * Turns each pairing of a control and a settings field into two closures, one to show the value
 * and one to take it back. The closures hold plain control pointers and field accessors, so the
 * controls must outlive the bindings. Loading and storing walk the list in the order the pairs
 * were added.
 */
#include "GeneralOptionsBindings.h"

#include "GeneralOptionsPreview.h"

#include "common/shared/FieldConvert.h"
#include "library/components/widgets/Tk47Choices.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace norvane::management {

void TOptionBindings::check(n47::Tk47CheckBox *box, Field<bool> field)
{
    m_bindings.push_back(
        {[=](Rec &r) { box->SetChecked(field(r)); }, [=](Rec &r) { field(r) = box->Checked(); }});
}

void TOptionBindings::radio(QAbstractButton *button, Field<bool> field)
{
    m_bindings.push_back({[=](Rec &r) { button->setChecked(field(r)); },
                          [=](Rec &r) { field(r) = button->isChecked(); }});
}

void TOptionBindings::text(QLineEdit *edit, Field<QString> field)
{
    m_bindings.push_back(
        {[=](Rec &r) { edit->setText(field(r)); }, [=](Rec &r) { field(r) = edit->text(); }});
}

void TOptionBindings::number(QLineEdit *edit, Field<int> field)
{
    m_bindings.push_back({[=](Rec &r) { edit->setText(QString::number(field(r))); },
                          [=](Rec &r) { field(r) = shared::VarAsInt(edit->text().trimmed()); }});
}

// 7 shows as "7" and 0 as an empty box, which reads back as 0.
void TOptionBindings::choiceNumber(QLineEdit *edit, Field<int> field)
{
    m_bindings.push_back(
        {[=](Rec &r) { edit->setText(field(r) == 0 ? QString() : QString::number(field(r))); },
         [=](Rec &r) { field(r) = shared::VarAsInt(edit->text().trimmed()); }});
}

void TOptionBindings::amount(QLineEdit *edit, Field<Currency> field)
{
    m_bindings.push_back({[=](Rec &r) { edit->setText(field(r).toString()); },
                          [=](Rec &r) { field(r) = shared::VarAsCurr(edit->text().trimmed()); }});
}

void TOptionBindings::choice(QComboBox *combo, Field<QString> field)
{
    m_bindings.push_back({[=](Rec &r) {
                              const int index = combo->findText(field(r));
                              // Selecting -1 empties an editable box, so the unlisted text has to
                              // be set after it.
                              combo->setCurrentIndex(index);
                              if (index < 0 && combo->isEditable())
                                  combo->setEditText(field(r));
                          },
                          [=](Rec &r) { field(r) = combo->currentText(); }});
}

void TOptionBindings::color(TColorBox *box, Field<int> field)
{
    m_bindings.push_back(
        {[=](Rec &r) { box->setColor(field(r)); }, [=](Rec &r) { field(r) = box->color(); }});
}

// The accessor is called anew at each load and store, and storing writes straight through the
// reference it returns.
void TOptionBindings::global(QLineEdit *edit, std::function<QString &()> value)
{
    m_bindings.push_back(
        {[=](Rec &) { edit->setText(value()); }, [=](Rec &) { value() = edit->text(); }});
}

void TOptionBindings::shown(std::function<void(Rec &)> load)
{
    // The store half is an empty lambda rather than a null function, because store() calls it
    // unconditionally and a null std::function throws.
    m_bindings.push_back({std::move(load), [](Rec &) {}});
}

void TOptionBindings::custom(std::function<void(Rec &)> load, std::function<void(Rec &)> store)
{
    m_bindings.push_back({std::move(load), std::move(store)});
}

// The record is taken by value: the accessors need a modifiable one, and the caller's stays
// unchanged.
void TOptionBindings::load(Rec record) const
{
    for (const Binding &b : m_bindings)
        b.load(record);
}

void TOptionBindings::store(Rec &record) const
{
    for (const Binding &b : m_bindings)
        b.store(record);
}

} // namespace norvane::management
