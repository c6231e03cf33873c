#pragma once
// Asking the user for one value in a small modal dialog: a text, a password, a whole number, a
// number or a date, the numbers and dates within bounds (both included).
//
//   int copies = 1;
//   if (AskForInteger("Print", "Copies:", copies, 1, 10)) ...
#include "library/components/widgets/Tk47Edits.h"

#include <QDate>
#include <QDialog>

namespace norvane::data {
class DataSet;
}

namespace n47 {
class Tk47Form;
class Tk47Label;
class Tk47SpeedButton;
} // namespace n47

namespace norvane::dialogs {

// A dialog button with its two captions, the hot key as hint ("[Enter]", "[Esc]"), object
// name and minimum size; no key: no hint.
n47::Tk47SpeedButton *DialogButton(QWidget *parent, const char *name, const QString &arabic,
                                   const QString &english, const QKeySequence &hotKey = {});

// Message ids of the dialog's table.
enum AskForMsg { AskForEnterData = 1, AskForOutOfRange = 2 };

class TFormAskFor : public QDialog
{
    Q_OBJECT
public:
    explicit TFormAskFor(QWidget *parent = nullptr);

    n47::Tk47Label *Prompt_1;
    n47::Tk47Edit *F1;
    n47::Tk47SpeedButton *btnOk;
    n47::Tk47SpeedButton *btnCancel;
    n47::Tk47Form *Fx;
    bool AllowEmpty = true;

    // Caption and prompt; the form is restyled before it first shows.
    void Setup(const QString &caption, const QString &prompt);
    // The Ok button: an empty entry is refused with message 1 unless AllowEmpty.
    void OkClick();
};

bool AskForText(const QString &caption, const QString &prompt, QString &value, bool allowEmpty);
// The same with every character shown as '*'.
bool AskForPassword(const QString &caption, const QString &prompt, QString &value,
                    bool allowEmpty);
// The number questions ask again, with the old value, until the entry lies within min..max or
// the user cancels; an entry that is no number reads as 0.
bool AskForInteger(const QString &caption, const QString &prompt, int &value, int min, int max);
bool AskForFloat(const QString &caption, const QString &prompt, double &value, double min,
                 double max);
// A null date starts with an empty edit; the date is shown and typed in the options' date form.
// A null bound leaves that side open.
bool AskForDate(const QString &caption, const QString &prompt, QDate &value, const QDate &min,
                const QDate &max);
// The day of a document to find among those a screen lists (yyyymmdd in date, the current
// document's day on entry): bounded by the first and the last day of the list's rows, open while
// it lists none.
bool AskForListedDate(const QString &caption, const QString &prompt, const data::DataSet &list,
                      QStringView dateField, int &date);

} // namespace norvane::dialogs
