#pragma once
// The calendar behind every date button: the library's month view (42 day cells from Saturday,
// Gregorian or Hijri) with up-downs for the month and the year and three edits in which the
// day, month and year may be typed. Double-clicking a day is the same as Ok.
//
//   TTFormCalendar cal;
//   cal.CalendarHijri = false;
//   cal.CurDate = 20240311;
//   if (cal.Open() == QDialog::Accepted) use(cal.CurDate);
#include "library/components/widgets/N47Calendar.h"

namespace n47 {
class Tk47Edit;
}

namespace norvane::dialogs {

class UpDown;

class TTFormCalendar : public n47::TN47FormCalendar
{
    Q_OBJECT
public:
    explicit TTFormCalendar(QWidget *parent = nullptr);

    // Restyles the form and shows CurDate in the calendar of CalendarHijri (before it shows).
    void Prepare();
    // Prepare and show modally.
    int Open();

    // Month and year steps of the up-downs.
    void StepMonth(int months);
    void StepYear(int years);

    n47::Tk47Edit *edtDay;
    n47::Tk47Edit *edtMonth;
    n47::Tk47Edit *edtYear;
    UpDown *udMonth;
    UpDown *udYear;

    // Ok rebuilds CurDate from the three edits; an edit that holds no number keeps it open.
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowDate();
    void DayTyped();
    void MonthTyped();
    void YearTyped();
    QWidget *m_page; // the month view and the edits, centred
};

// Two arrow buttons: up or right steps +1, down or left -1.
class UpDown : public QWidget
{
    Q_OBJECT
public:
    explicit UpDown(QWidget *parent = nullptr);
    void Click(int step) { emit stepped(step); }

signals:
    void stepped(int step);
};

} // namespace norvane::dialogs
