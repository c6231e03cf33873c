/*
 * Lets the user pick a date by clicking a month view, stepping months and years, or typing day,
 * month and year. The month view comes from the base class, and CurDate, a yyyymmdd integer, is
 * the state that both share. Open prepares the form and runs it; clicks and steps change CurDate,
 * and ShowDate copies it into the edits. On acceptance the way is reversed: done() builds CurDate
 * from the edits, so they must be up to date before it runs.
 */
#include "FormCalendar.h"
#include "TitleBar.h"

#include "client/foundation/theme/FormRestyle.h"
#include "common/shared/DateFormats.h"
#include "library/components/core/Prompt.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Labels.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace norvane::dialogs {

namespace {

// The edits' panel fills what is left under the month view: 302 - 270 = 32 pixels high and the
// full 232 wide.
constexpr int kWidth = 232;
constexpr int kEditsTop = 270;
constexpr int kHeight = 302;

// Accepts only the characters 0 to 9, not the digits of other scripts. An empty text fails, which
// is how done() catches an empty edit.
bool allDigits(const QString &text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return !text.isEmpty();
}

} // namespace

UpDown::UpDown(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // step is captured by value, so each button keeps its own +1 or -1 after the loop has ended.
    for (const int step : {1, -1}) {
        auto *b = new QToolButton(this);
        b->setObjectName(step > 0 ? QStringLiteral("Up") : QStringLiteral("Down"));
        b->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
        b->setFixedSize(16, 12);
        // Holding the button down repeats the click, and with it the stepped signal.
        b->setAutoRepeat(true);
        connect(b, &QToolButton::clicked, this, [this, step] { emit stepped(step); });
        layout->addWidget(b);
    }
}

TTFormCalendar::TTFormCalendar(QWidget *parent) : n47::TN47FormCalendar(parent)
{
    setObjectName(QStringLiteral("TFormCalendar"));
    // A tool window's border: a title with its close button only, no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(kWidth, kHeight);
    // The up-downs below take the place of the month arrows.
    for (const char *name : {"BPrev", "BNext"}) {
        // The buttons are only hidden, and a name that is not found is passed over.
        if (auto *b = findChild<QWidget *>(QLatin1String(name)))
            b->hide();
    }

    auto *panel = new n47::Tk47Panel(this);
    panel->setObjectName(QStringLiteral("EditsPanel"));
    panel->setCaptionA(QString());
    panel->setCaptionE(QString());
    panel->label()->setText(QString());
    panel->setGeometry(0, kEditsTop, kWidth, kHeight - kEditsTop);
    // The maximum lengths, 2, 2 and 4, are the same lengths at which the Typed handlers act;
    // change one together with the other.
    auto makeEdit = [panel](const char *name, int maxLength, int width) {
        auto *e = new n47::Tk47Edit(panel);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(maxLength);
        e->setFixedSizeStep(0);
        e->setFixedWidth(width);
        e->setAlignment(Qt::AlignCenter);
        return e;
    };
    edtDay = makeEdit("edtDay", 2, 34);
    edtMonth = makeEdit("edtMonth", 2, 34);
    edtYear = makeEdit("edtYear", 4, 50);
    udMonth = new UpDown(panel);
    udMonth->setObjectName(QStringLiteral("udMonth"));
    udYear = new UpDown(panel);
    udYear->setObjectName(QStringLiteral("udYear"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 3, 6, 3);
    row->addWidget(edtDay);
    row->addWidget(edtMonth);
    row->addWidget(udMonth);
    row->addWidget(edtYear);
    row->addWidget(udYear);
    row->addStretch();

    // Key presses reach eventFilter before the edits see them, so unwanted characters never get
    // into the text.
    for (auto *e : {edtDay, edtMonth, edtYear})
        e->installEventFilter(this);
    // textEdited fires for the user's typing but not for setText, so ShowDate and the corrections
    // inside the handlers do not call the handlers again.
    connect(edtDay, &QLineEdit::textEdited, this, &TTFormCalendar::DayTyped);
    connect(edtMonth, &QLineEdit::textEdited, this, &TTFormCalendar::MonthTyped);
    connect(edtYear, &QLineEdit::textEdited, this, &TTFormCalendar::YearTyped);
    connect(udMonth, &UpDown::stepped, this, &TTFormCalendar::StepMonth);
    connect(udYear, &UpDown::stepped, this, &TTFormCalendar::StepYear);

    // After the month view has handled a click or a change of calendar, the edits follow.
    for (int w = 1; w <= 6; ++w) {
        // Qt runs slots in the order they were connected, so ShowDate comes after handlers the
        // base constructor connected. Without this link the edits would keep the old day and
        // done() would return it.
        for (int d = 1; d <= 7; ++d)
            connect(DayButton(w, d), &QAbstractButton::clicked, this, &TTFormCalendar::ShowDate);
    }

    // The month view and the edits on one page of the calendar's own size, in the middle of
    // the window however wide its title makes it.
    m_page = new QWidget(this);
    m_page->setObjectName(QStringLiteral("CalendarPage"));
    // A list of its own, because setParent takes widgets out of children() while the loop runs.
    const QObjectList placed = children();
    // The page itself, plain objects and separate windows stay where they are. The panel moves
    // with the three edits and up-downs inside it.
    for (QObject *o : placed)
        if (o != m_page && o->isWidgetType() && !static_cast<QWidget *>(o)->isWindow())
            static_cast<QWidget *>(o)->setParent(m_page);
    m_page->setFixedSize(kWidth, kHeight);
    auto *middle = new QHBoxLayout(this);
    middle->setContentsMargins(0, 0, 0, 0);
    middle->addWidget(m_page, 0, Qt::AlignCenter);
    // findChild searches all levels, so widgets are still found by name after their move to the
    // page.
    if (auto *type = findChild<n47::Tk47RadioGroup *>(QStringLiteral("RGType")))
        connect(type, &n47::Tk47RadioGroup::itemIndexChanged, this, &TTFormCalendar::ShowDate);
}

// The width is worked out last, from the title as the restyling and the base's preparation left
// it.
void TTFormCalendar::Prepare()
{
    // The day cells stay the month view's own buttons.
    theme::RestyleForm(this, false);
    n47::TN47FormCalendar::Prepare();
    ShowDate();
    // Wide enough for its title whole in the language it shows.
    setFixedSize(std::max(kWidth, TitleBarWidth(windowTitle())), kHeight);
}

int TTFormCalendar::Open()
{
    Prepare();
    return exec();
}

void TTFormCalendar::ShowDate()
{
    int year = 0, month = 0, day = 0;
    // 20240315 is split into 2024, 3 and 15; the edits show the month as "3", without a leading
    // zero.
    n47::DateDecode(CurDate, year, month, day);
    edtYear->setText(QString::number(year));
    edtMonth->setText(QString::number(month));
    edtDay->setText(QString::number(day));
    if (auto *bar = findChild<n47::Tk47Label *>(QStringLiteral("BarDate")))
        bar->setText(shared::DateIntToText(CurDate));
}

void TTFormCalendar::StepMonth(int months)
{
    // Steps from CurDate, not from the edits. A typed day or month is not in CurDate before
    // done(), so ShowDate replaces it.
    CurDate = n47::MonthsInc(CurDate, months);
    DrawMonth();
    ShowDate();
}

void TTFormCalendar::StepYear(int years)
{
    CurDate = n47::YearsInc(CurDate, years);
    DrawMonth();
    ShowDate();
}

// Acts at the second digit: "07" moves on to the year, "45" becomes "1" and the focus stays. A
// single "7" is left alone and still counts as day 7 in done().
void TTFormCalendar::DayTyped()
{
    if (edtDay->text().size() != 2)
        return;
    const int day = edtDay->text().toInt();
    if (day < 1 || day > 31)
        edtDay->setText(QStringLiteral("1"));
    else
        edtYear->setFocus(Qt::OtherFocusReason);
}

// "13" is put back to the month of CurDate, while a valid month moves on to the day. CurDate
// itself does not change here.
void TTFormCalendar::MonthTyped()
{
    if (edtMonth->text().size() != 2)
        return;
    const int month = edtMonth->text().toInt();
    if (month < 1 || month > 12)
        edtMonth->setText(QString::number(n47::GetMonth(CurDate)));
    else
        edtDay->setFocus(Qt::OtherFocusReason);
}

void TTFormCalendar::YearTyped()
{
    if (edtYear->text().size() != 4)
        return;
    const int year = edtYear->text().toInt();
    // The calendar in use decides the range: 1445 is valid only in the Hijri one, 2024 only in the
    // other.
    const bool valid =
        CalendarHijri ? (year >= 1334 && year <= 1482) : (year >= 1911 && year <= 2049);
    if (!valid)
        edtYear->setText(QString::number(n47::GetYear(CurDate)));
    else
        edtMonth->setFocus(Qt::OtherFocusReason);
    // Runs for a refused year too, but the edit then holds CurDate's own year again. Month and day
    // come from CurDate, not from the edits.
    CurDate =
        n47::DateEncode(edtYear->text().toInt(), n47::GetMonth(CurDate), n47::GetDay(CurDate));
    DrawMonth();
    // Only the bar is refreshed, since ShowDate would overwrite a day or month already typed.
    if (auto *bar = findChild<n47::Tk47Label *>(QStringLiteral("BarDate")))
        bar->setText(shared::DateIntToText(CurDate));
}

void TTFormCalendar::done(int result)
{
    // Cancelling skips the checks and leaves CurDate as it is.
    if (result == QDialog::Accepted) {
        for (auto *e : {edtYear, edtMonth, edtDay}) {
            if (!allDigits(e->text())) {
                n47::PromptError(
                    QStringLiteral("'%1' is not a valid integer value").arg(e->text()), e);
                // The base's done() is not reached, so the dialog stays open.
                return;
            }
        }
        // 2024, 3 and 15 give 20240000 + 300 + 15 = 20240315.
        CurDate = edtYear->text().toInt() * 10000 + edtMonth->text().toInt() * 100
                  + edtDay->text().toInt();
    }
    n47::TN47FormCalendar::done(result);
}

bool TTFormCalendar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress
        && (watched == edtDay || watched == edtMonth || watched == edtYear)) {
        // Digits only; backspace and every other character are refused.
        const QString text = static_cast<QKeyEvent *>(event)->text();
        // Keys that carry no text, such as the arrows, pass through to the edit.
        if (!text.isEmpty() && !allDigits(text))
            return true;
        return false;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int w = 1; w <= 6; ++w) {
            for (int d = 1; d <= 7; ++d) {
                // Double clicks on disabled cells fall through to the base.
                if (DayButton(w, d) == watched && DayButton(w, d)->isEnabled()) {
                    // The order matters: ClickDay selects the day, ShowDate copies it into the
                    // edits, and done() reads it back from there.
                    ClickDay(w, d);
                    ShowDate();
                    done(QDialog::Accepted);
                    return true;
                }
            }
        }
    }
    return n47::TN47FormCalendar::eventFilter(watched, event);
}

} // namespace norvane::dialogs

#include "moc_FormCalendar.cpp"
