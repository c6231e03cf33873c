/*
 * Shows one month as a grid of buttons, six week columns by seven weekday rows, and lets the user
 * pick a day in either calendar. CurDate holds the current date and CalendarHijri the calendar it
 * is written in; both have to be set before Prepare, which fills the dialog for opening. Day
 * clicks, month steps and calendar switches change CurDate first, then refresh the bar and redraw
 * the grid from it. CurDate therefore changes while browsing, and only an accepted dialog makes it
 * the user's choice.
 */
#include "N47Calendar.h"

#include "Tk47Buttons.h"
#include "Tk47Choices.h"
#include "Tk47Form.h"
#include "Tk47Labels.h"

#include "library/components/dates/IntDates.h"
#include "platform/core/Clock.h"
#include "platform/ui/Prompt.h"

#include <QDate>
#include <QEvent>
#include <QPainter>

namespace n47 {

namespace {
// Week w starts at x = 76 + 24 * (w - 1), weekday d at y = 4 + 24 * (d - 1). Buttons are 25 pixels
// wide on a step of 24, so neighbours share a border line; the last row ends at 173, just above
// the radio group at 174.
constexpr int kGridLeft = 76;
constexpr int kGridTop = 4;
constexpr int kStep = 24;

// A day of the grid; the current day carries the red frame.
class CalendarDay : public Tk47SpeedButton
{
public:
    using Tk47SpeedButton::Tk47SpeedButton;
    bool current = false;

protected:
    void paintEvent(QPaintEvent *e) override
    {
        Tk47SpeedButton::paintEvent(e);
        if (!current)
            return;
        QPainter p(this);
        p.setPen(QPen(Qt::red, 2));
        p.setBrush(Qt::NoBrush);
        // One pixel in, so that the two-pixel pen stays inside the button.
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

// Saturday comes first, matching weekday 1 of the grid.
const char *const kDaysE[7] = {"Saturday",  "Sunday",   "Monday", "Tuesday",
                               "Wednesday", "Thursday", "Friday"};
const char16_t *const kDaysA[7] = {u"السبت",    u"الأحد",  u"الإثنين", u"الثلاثاء",
                                   u"الأربعاء", u"الخميس", u"الجمعة"};
} // namespace

TN47FormCalendar::TN47FormCalendar(QWidget *parent) : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("N47FormCalendar"));
    setFixedSize(225, 270);
    setWindowTitle(QStringLiteral("Calendar"));

    for (int d = 1; d <= 7; ++d) {
        auto *l = new Tk47Label(this);
        l->setObjectName(QStringLiteral("LDay%1").arg(d));
        l->setGeometry(4, kGridTop + kStep * (d - 1) + 2, 68, 21);
        l->setTransparent(true);
        l->setCaptionE(QLatin1String(kDaysE[d - 1]));
        l->setCaptionA(QString::fromUtf16(kDaysA[d - 1]));
    }
    for (int w = 1; w <= 6; ++w) {
        for (int d = 1; d <= 7; ++d) {
            auto *b = new CalendarDay(this);
            b->setObjectName(QStringLiteral("W%1%2").arg(w).arg(d));
            b->setGeometry(kGridLeft + kStep * (w - 1), kGridTop + kStep * (d - 1), 25, 25);
            b->installEventFilter(this);
            connect(b, &QAbstractButton::clicked, this, [this, w, d] { ClickDay(w, d); });
            m_days[w - 1][d - 1] = b;
        }
    }

    m_type = new Tk47RadioGroup(this);
    m_type->setObjectName(QStringLiteral("RGType"));
    m_type->setGeometry(4, 174, 217, 46);
    m_type->setColumns(2);
    m_type->setCaptionE(QStringLiteral(" Calendar type "));
    m_type->setCaptionA(QStringLiteral(" نوع التقويم "));
    m_type->setItemsE({QStringLiteral("Gregorian"), QStringLiteral("Hijri")});
    m_type->setItemsA({QStringLiteral("ميلادي"), QStringLiteral("هجري")});
    connect(m_type, &Tk47RadioGroup::itemIndexChanged, this, [this](int i) {
        // Choosing the calendar already in use must not convert the date.
        if ((i == 1) != CalendarHijri)
            SwitchCalendar(i == 1);
    });

    auto *bar = new Tk47Panel(this);
    bar->setObjectName(QStringLiteral("Bar"));
    bar->setGeometry(0, 222, 225, 48);
    bar->setCaptionE(QString());
    bar->setCaptionA(QString());
    bar->label()->setText(QString());
    m_bar = new Tk47Label(bar);
    m_bar->setObjectName(QStringLiteral("BarDate"));
    m_bar->setGeometry(4, 2, 217, 18);
    m_bar->setTransparent(true);
    m_bar->setAlignment(Qt::AlignCenter);
    m_bar->setFocusPolicy(Qt::StrongFocus);

    m_ok = new Tk47BitBtn(bar);
    m_ok->setObjectName(QStringLiteral("BOk"));
    m_ok->setGeometry(4, 21, 52, 24);
    m_ok->setCaptionE(QStringLiteral("OK"));
    m_ok->setCaptionA(QStringLiteral("موافق"));
    m_ok->setHintE(QStringLiteral("[Enter]"));
    m_ok->setHintA(QStringLiteral("[Enter]"));
    // The button's own click handler closes a modal dialog with this result, so no connection to
    // accept is needed.
    m_ok->setModalResult(QDialog::Accepted);
    m_ok->setHotKey(QKeySequence(Qt::Key_Return));
    m_cancel = new Tk47BitBtn(bar);
    m_cancel->setObjectName(QStringLiteral("BCancel"));
    m_cancel->setGeometry(58, 21, 52, 24);
    m_cancel->setCaptionE(QStringLiteral("Cancel"));
    m_cancel->setCaptionA(QStringLiteral("إلغاء"));
    m_cancel->setHintE(QStringLiteral("[Esc]"));
    m_cancel->setHintA(QStringLiteral("[Esc]"));
    // Rejected is 0, which a button takes as having no modal result, hence the 2.
    m_cancel->setModalResult(QDialog::Rejected + 2);
    // Closes the dialog on a click when it is not modal, where the button itself only records its
    // result.
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    m_cancel->setHotKey(QKeySequence(Qt::Key_Escape));

    m_prev = new Tk47SpeedButton(bar);
    m_prev->setObjectName(QStringLiteral("BPrev"));
    m_prev->setGeometry(167, 21, 26, 24);
    m_prev->setText(QStringLiteral("‹"));
    m_prev->setHintE(QStringLiteral("Previous month [PgUp]"));
    m_prev->setHintA(QStringLiteral("الشهر السابق [PgUp]"));
    m_prev->setHotKey(QKeySequence(Qt::Key_PageUp));
    connect(m_prev, &QAbstractButton::clicked, this, &TN47FormCalendar::PreviousMonth);
    m_next = new Tk47SpeedButton(bar);
    m_next->setObjectName(QStringLiteral("BNext"));
    m_next->setGeometry(195, 21, 26, 24);
    m_next->setText(QStringLiteral("›"));
    m_next->setHintE(QStringLiteral("Next month [PgDn]"));
    m_next->setHintA(QStringLiteral("الشهر التالي [PgDn]"));
    m_next->setHotKey(QKeySequence(Qt::Key_PageDown));
    connect(m_next, &QAbstractButton::clicked, this, &TN47FormCalendar::NextMonth);

    m_fx = new Tk47Form(this);
    m_fx->SetCapE(QStringLiteral("Calendar"));
    m_fx->SetCapA(QStringLiteral(" التقويم"));
    m_fx->SetOptions(FoAutoCenter | FoAutoFree);
}

void TN47FormCalendar::Prepare()
{
    m_fx->Loaded();
    {
        // The item only mirrors CalendarHijri here, so its change is not signalled as a choice of
        // the user.
        const QSignalBlocker block(m_type);
        m_type->SetItemIndex(CalendarHijri ? 1 : 0);
    }
    ShowBar();
    DrawMonth();
}

QString TN47FormCalendar::BarText() const
{
    return m_bar->text();
}

void TN47FormCalendar::ShowBar()
{
    m_bar->setText(DateToString(CurDate));
}

Tk47SpeedButton *TN47FormCalendar::DayButton(int week, int weekday) const
{
    // Numbers outside the grid give null, which ClickDay takes as nothing to do.
    if (week < 1 || week > 6 || weekday < 1 || weekday > 7)
        return nullptr;
    return m_days[week - 1][weekday - 1];
}

QStringList TN47FormCalendar::DayCaptions() const
{
    QStringList out;
    for (int w = 0; w < 6; ++w) {
        // Runs week by week, so week w and weekday d stand at index (w - 1) * 7 + d - 1 of the 42
        // entries.
        for (int d = 0; d < 7; ++d)
            out << m_days[w][d]->text();
    }
    return out;
}

void TN47FormCalendar::DrawMonth()
{
    // Works on a copy, as SetDay changes its argument and CurDate must keep its day.
    int first = CurDate;
    SetDay(first, 1);
    const int firstWeekday = GetWeekDay(first);
    int length;
    // The date itself tells its calendar here, not CalendarHijri. An impossible Gregorian month
    // gives length 0 and so a blank grid.
    if (IsHijri(CurDate)) {
        length = GetDaysInMonth(CurDate);
    } else {
        length = QDate(GetYear(CurDate), GetMonth(CurDate), 1).daysInMonth();
    }
    const int today = GetDay(CurDate);
    m_frame = QRect();
    for (int seq = 1; seq <= 42; ++seq) {
        Tk47SpeedButton *b = m_days[(seq - 1) / 7][(seq - 1) % 7];
        // With the 1st on a Monday firstWeekday is 3: seq 3 becomes day 1, and day 31 lands on seq
        // 33, the Wednesday of the fifth week. The latest start, 7, needs 6 + 31 = 37 of the 42
        // cells. A firstWeekday of 0 blanks them all.
        const int day = seq - firstWeekday + 1;
        const bool inMonth = firstWeekday > 0 && day >= 1 && day <= length;
        b->setEnabled(inMonth);
        b->setFlat(!inMonth);
        b->setText(inMonth ? QString::number(day) : QString());
        // The cast holds because the constructor fills m_days with CalendarDay objects only.
        static_cast<CalendarDay *>(b)->current = inMonth && day == today;
        if (inMonth && day == today)
            m_frame = QRect(b->x() - 1, b->y() - 1, 27, 27);
        b->update();
    }
}

void TN47FormCalendar::ClickDay(int week, int weekday)
{
    Tk47SpeedButton *b = DayButton(week, weekday);
    if (!b || b->text().isEmpty())
        return;
    SetDay(CurDate, b->text().toInt());
    ShowBar();
    m_bar->setFocus(Qt::OtherFocusReason);
    DrawMonth();
}

void TN47FormCalendar::NextMonth()
{
    CurDate = MonthsInc(CurDate, 1);
    ShowBar();
    DrawMonth();
}

void TN47FormCalendar::PreviousMonth()
{
    CurDate = MonthsInc(CurDate, -1);
    ShowBar();
    DrawMonth();
}

void TN47FormCalendar::SwitchCalendar(bool hijri)
{
    // ConvertDate is given no target calendar, so a call for the calendar already in use has to
    // stop here.
    if (hijri == CalendarHijri)
        return;
    CurDate = ConvertDate(CurDate);
    CalendarHijri = hijri;
    {
        const QSignalBlocker block(m_type);
        m_type->SetItemIndex(hijri ? 1 : 0);
    }
    ShowBar();
    DrawMonth();
}

bool TN47FormCalendar::eventFilter(QObject *watched, QEvent *event)
{
    // A double click picks the day and accepts the dialog at once; cells outside the month are
    // disabled and fall through to the base class.
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int w = 0; w < 6; ++w) {
            for (int d = 0; d < 7; ++d) {
                if (m_days[w][d] == watched && m_days[w][d]->isEnabled()) {
                    ClickDay(w + 1, d + 1);
                    accept();
                    return true;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace n47

#include "moc_N47Calendar.cpp"
