#pragma once
// The one clock of both programs: "now" and "today" in local time. Tests fix it at a moment;
// a program that a test starts reads the moment from NORVANE_FIXED_CLOCK ("2024-03-05T14:30"),
// which only a build with the tests enabled looks at.
#include <QDate>
#include <QDateTime>

namespace norvane::clock {

// The current local date and time, or the fixed moment.
QDateTime now();
// The date of now().
QDate today();
// True while a fixed moment is set.
bool isFixed();
// Fixes the clock at a moment; an invalid moment goes back to the local time.
void setFixed(const QDateTime &moment);

// Fixes the clock for the life of the guard and puts back what was there before.
class FixedClock
{
public:
    explicit FixedClock(const QDateTime &moment);
    ~FixedClock();
    FixedClock(const FixedClock &) = delete;
    FixedClock &operator=(const FixedClock &) = delete;

private:
    QDateTime m_previous;
};

} // namespace norvane::clock
