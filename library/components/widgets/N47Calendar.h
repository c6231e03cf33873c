#pragma once
// The month calendar dialog: picks a day in the Gregorian or the Hijri calendar. Dates are
// integer dates yyyymmdd (a year of 1300..1499 is Hijri).
#include <QDialog>

namespace n47 {

class Tk47Form;
class Tk47Label;
class Tk47RadioGroup;
class Tk47SpeedButton;
class Tk47BitBtn;

class TN47FormCalendar : public QDialog
{
    Q_OBJECT
public:
    explicit TN47FormCalendar(QWidget *parent = nullptr);

    int CurDate = 0;
    bool CalendarHijri = false;

    // Selects the radio item, shows CurDate in the bar and draws the month (before opening).
    void Prepare();
    void DrawMonth();
    void NextMonth();
    void PreviousMonth();
    // A click on the day button of that week (1..6) and weekday (1 Saturday..7 Friday).
    void ClickDay(int week, int weekday);
    void SwitchCalendar(bool hijri);

    Tk47SpeedButton *DayButton(int week, int weekday) const;
    // The day buttons' captions by week and weekday ("" for blank ones).
    QStringList DayCaptions() const;
    // Where the frame of the current day is: one pixel up and left of its button, 27 x 27.
    QRect FrameRect() const { return m_frame; }
    QString BarText() const;
    Tk47Form *Fx() const { return m_fx; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowBar();
    Tk47Form *m_fx;
    Tk47SpeedButton *m_days[6][7] = {};
    Tk47Label *m_bar;
    Tk47RadioGroup *m_type;
    Tk47BitBtn *m_ok, *m_cancel;
    Tk47SpeedButton *m_next, *m_prev;
    QRect m_frame;
};

} // namespace n47
