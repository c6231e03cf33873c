#pragma once
// The date-range dialog: a from and a to date, both starting on today.
#include <QDialog>

class QWidget;

namespace n47 {
class Tk47CheckBox;
class Tk47Form;
class Tk47Label;
class Tk47Panel;
class Tk47SpeedButton;
} // namespace n47

namespace norvane::management {

class DateBox;

class TAskForRangeF : public QDialog
{
    Q_OBJECT
public:
    explicit TAskForRangeF(QWidget *parent = nullptr);

    DateBox *xDateFrom;
    DateBox *xDateTo;
    n47::Tk47SpeedButton *btnOk;
    n47::Tk47SpeedButton *btnCancel;
    n47::Tk47Form *Fx;
};

// The caption strip across the top of a management window, in both languages.
n47::Tk47Panel *HeaderPanel(QWidget *parent, const QString &arabic, const QString &english);

// A label with its Arabic and English captions.
n47::Tk47Label *BiLabel(QWidget *parent, const char *name, const QString &arabic,
                        const QString &english);

// A check box with its Arabic and English captions, wide enough for the longer one.
n47::Tk47CheckBox *BiCheckBox(QWidget *parent, const char *name, const QString &arabic,
                              const QString &english, bool checked = false);

// On Ok true with the two dates (yyyymmdd); on Cancel false and the dates untouched.
bool AskForDateRange(int &dateFrom, int &dateTo);

} // namespace norvane::management
