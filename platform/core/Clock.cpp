/*
 * Takes the time from the first valid source: the moment set in the program, then the
 * environment's, then the system clock. clockMutex guards fixedMoment, and fixedLocked expects its
 * caller to hold it.
 */
#include "Clock.h"

#include <QMutex>

#include <cstdlib>

namespace norvane::clock {

namespace {

QMutex clockMutex;
QDateTime fixedMoment;

// The moment a test gives a program it starts; read once, only in builds with the tests.
QDateTime environmentMoment()
{
#ifdef NORVANE_TEST_CLOCK
    static const QDateTime moment = [] {
        const char *text = std::getenv("NORVANE_FIXED_CLOCK");
        return text ? QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate) : QDateTime();
    }();
    return moment;
#else
    return QDateTime();
#endif
}

QDateTime fixedLocked()
{
    return fixedMoment.isValid() ? fixedMoment : environmentMoment();
}

} // namespace

QDateTime now()
{
    QMutexLocker lock(&clockMutex);
    const QDateTime fixed = fixedLocked();
    return fixed.isValid() ? fixed : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

bool isFixed()
{
    QMutexLocker lock(&clockMutex);
    return fixedLocked().isValid();
}

void setFixed(const QDateTime &moment)
{
    QMutexLocker lock(&clockMutex);
    fixedMoment = moment;
}

FixedClock::FixedClock(const QDateTime &moment)
{
    QMutexLocker lock(&clockMutex);
    // Saving and replacing share one lock, so no moment set by another thread slips in between.
    // Nested guards must end in reverse order to restore correctly.
    m_previous = fixedMoment;
    fixedMoment = moment;
}

FixedClock::~FixedClock()
{
    setFixed(m_previous);
}

} // namespace norvane::clock
