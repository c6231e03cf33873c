/*
 * Counts failed logins in one process-wide table and turns the counts into a waiting time. A
 * caller asks delayFor before it checks a password, does the waiting itself, and then reports the
 * outcome through failed or succeeded. Both settings and counts sit behind one mutex that the
 * public methods take; the helpers above them expect it to be held already.
 */
#include "server/foundation/usersecurity/LoginThrottle.h"

#include <QHash>

#include <mutex>

namespace norvane::services {

namespace {

using Clock = std::chrono::steady_clock;

struct Count {
    int failures = 0;
    Clock::time_point last;
};

// Counts of strangers are bounded: past this many keys the stale ones go, then all.
constexpr int MaxKeys = 20000;

std::mutex mutex;
LoginThrottleSettings current;
QHash<QString, Count> counts; // "p:" + address + " " + lower-case name, "a:" + address

// A name is counted together with the address it is tried from, so that failures from one
// address never slow the same name's logins from another.
QString pairKey(const QString &name, const QString &address)
{
    return QStringLiteral("p:") + address + u' ' + name.trimmed().toLower();
}
QString addressKey(const QString &address)
{
    return QStringLiteral("a:") + address;
}

int failuresOf(const QString &key, Clock::time_point now)
{
    // A count past forgetAfter reads as 0 but stays in the table until prune, a success or a new
    // failure deals with it.
    const auto it = counts.constFind(key);
    if (it == counts.constEnd() || now - it->last > current.forgetAfter)
        return 0;
    return it->failures;
}

void prune(Clock::time_point now)
{
    if (counts.size() < MaxKeys)
        return;
    for (auto it = counts.begin(); it != counts.end();)
        it = now - it->last > current.forgetAfter ? counts.erase(it) : std::next(it);
    // Only reached when too many counts are still fresh; clearing them ends the waits of everyone.
    if (counts.size() >= MaxKeys)
        counts.clear();
}

} // namespace

LoginThrottle &LoginThrottle::instance()
{
    static LoginThrottle throttle;
    return throttle;
}

void LoginThrottle::setSettings(const LoginThrottleSettings &settings)
{
    std::lock_guard lock(mutex);
    current = settings;
}

LoginThrottleSettings LoginThrottle::settings() const
{
    std::lock_guard lock(mutex);
    return current;
}

std::chrono::milliseconds LoginThrottle::delayFor(const QString &name, const QString &address)
{
    std::lock_guard lock(mutex);
    const auto now = Clock::now();
    const int failures =
        std::max(failuresOf(pairKey(name, address), now), failuresOf(addressKey(address), now));
    // With 5 free failures and a step of 1 s, 4 failures give 0, 5 give 1 s, and 34 or more give
    // the 30 s limit.
    const int over = failures - current.freeFailures + 1;
    if (over <= 0)
        return std::chrono::milliseconds(0);
    return std::min(current.maxDelay, current.step * over);
}

void LoginThrottle::failed(const QString &name, const QString &address)
{
    std::lock_guard lock(mutex);
    const auto now = Clock::now();
    prune(now);
    for (const QString &key : {pairKey(name, address), addressKey(address)}) {
        Count &c = counts[key];
        // An expired count starts again at 1 instead of going on from its old value.
        c.failures = (now - c.last > current.forgetAfter ? 0 : c.failures) + 1;
        c.last = now;
    }
}

void LoginThrottle::succeeded(const QString &name, const QString &address)
{
    std::lock_guard lock(mutex);
    counts.remove(pairKey(name, address));
    counts.remove(addressKey(address));
}

void LoginThrottle::clear()
{
    std::lock_guard lock(mutex);
    counts.clear();
}

} // namespace norvane::services
