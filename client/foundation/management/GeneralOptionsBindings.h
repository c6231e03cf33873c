#pragma once
// Each control of the options screen with the field of the settings record it shows: load()
// puts the record's values into the controls, store() copies the controls back. One binding per
// control keeps the screen's table of options in one readable list.
//
//   bindings.check(RestrictUser, [](Rec &r) -> bool & { return r.RestrictUser; });
#include "common/settings/SetupRecord.h"

#include <functional>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLineEdit;

namespace n47 {
class Tk47CheckBox;
}

namespace norvane::management {

class TColorBox;

class TOptionBindings
{
public:
    using Rec = shared::TAppSetupDataRec;
    template <class T>
    using Field = std::function<T &(Rec &)>;

    void check(n47::Tk47CheckBox *box, Field<bool> field);
    void radio(QAbstractButton *button, Field<bool> field);
    void text(QLineEdit *edit, Field<QString> field);
    // An integer; an empty or non-numeric text stores 0.
    void number(QLineEdit *edit, Field<int> field);
    // A number naming a choice (the cash customer, the offers' first number): 0 is none and
    // shows blank; a blank box stores 0.
    void choiceNumber(QLineEdit *edit, Field<int> field);
    // An amount, read as the settings' amounts are (VarAsCurr).
    void amount(QLineEdit *edit, Field<Currency> field);
    // The chosen entry's text; a text the list lacks selects nothing (an editable box shows it).
    void choice(QComboBox *combo, Field<QString> field);
    void color(TColorBox *box, Field<int> field);
    // A text kept outside the record (the currency names).
    void global(QLineEdit *edit, std::function<QString &()> value);
    // A control that only shows something of the record; nothing is stored from it.
    void shown(std::function<void(Rec &)> load);
    // Anything else: how the record is shown and how it is taken back.
    void custom(std::function<void(Rec &)> load, std::function<void(Rec &)> store);

    // Shows the record (and the currency names) in the controls.
    void load(Rec record) const;
    // Copies the controls into the record and the currency names.
    void store(Rec &record) const;

private:
    struct Binding {
        std::function<void(Rec &)> load;
        std::function<void(Rec &)> store;
    };
    std::vector<Binding> m_bindings;
};

} // namespace norvane::management
