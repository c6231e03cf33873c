/*
 * Keeps sessions in two lists, strangers and logged in, and counts the bytes held per user, all
 * under one mutex. A session enters through addAnonymous(), changes lists through promote() and
 * demote(), and leaves through remove(). m_loggedInAt holds iterators into m_loggedIn, which a
 * std::list keeps valid while other entries come and go, so both must change together. Drop
 * callbacks run after the lock is released, because a callback that re-entered this class could
 * not lock the mutex again.
 */
#include "platform/rpc/SessionLimits.h"

#include "platform/rpc/Server.h"
#include "platform/rpc/Session.h"

#include <algorithm>
#include <vector>

namespace norvane::rpc {

void SessionLimits::addAnonymous(const Session *session, const QString &address,
                                 std::function<void()> drop)
{
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(m_mutex);
        const auto sameAddress = [&](const Entry &e) { return e.address == address; };
        auto perAddress = std::count_if(m_anonymous.begin(), m_anonymous.end(), sameAddress);
        // With a ceiling of 3 and three entries from this address, the oldest goes and the new one
        // is again the third. A ceiling of 0 counts as 1, or the loop would go on with no entry
        // left to erase.
        while (perAddress >= std::max(1, m_options.maxAnonymousPerAddress)) {
            auto oldest = std::find_if(m_anonymous.begin(), m_anonymous.end(), sameAddress);
            dropped.push_back(std::move(oldest->drop));
            m_anonymous.erase(oldest);
            --perAddress;
        }
        while (int(m_anonymous.size()) >= std::max(1, m_options.maxAnonymousSessions)) {
            dropped.push_back(std::move(m_anonymous.front().drop));
            m_anonymous.pop_front();
        }
        m_anonymous.push_back(Entry{session, address, std::move(drop)});
    }
    for (auto &d : dropped) {
        if (d)
            d();
    }
}

bool SessionLimits::promote(const Session *session)
{
    std::function<void()> dropped;
    {
        std::lock_guard lock(m_mutex);
        const auto isThis = [&](const Entry &e) { return e.session == session; };
        if (m_loggedInAt.count(session) != 0)
            return true;
        const auto it = std::find_if(m_anonymous.begin(), m_anonymous.end(), isThis);
        const QString address = it != m_anonymous.end() ? it->address : QString();
        const int user = session->userId();
        // The user's longest idle session makes room when the user is at the ceiling.
        const auto ofUser = [&](const Entry &e) { return e.user == user; };
        auto idlest = m_loggedIn.end();
        if (std::count_if(m_loggedIn.begin(), m_loggedIn.end(), ofUser)
            >= std::max(1, m_options.maxSessionsPerUser)) {
            // The smallest lastActive() is chosen: of 500 and 300, the session at 300 goes.
            for (auto e = m_loggedIn.begin(); e != m_loggedIn.end(); ++e) {
                if (ofUser(*e)
                    && (idlest == m_loggedIn.end()
                        || e->session->lastActive() < idlest->session->lastActive()))
                    idlest = e;
            }
        }
        const bool freesOne = idlest != m_loggedIn.end();
        auto perAddress = std::count_if(m_loggedIn.begin(), m_loggedIn.end(),
                                        [&](const Entry &e) { return e.address == address; });
        if (freesOne && idlest->address == address)
            --perAddress;
        // Checked before anything is erased, so a refused login drops nobody. With maxSessions 10
        // and ten logged in, a user who frees one counts as 9 and passes this test, while another
        // counts as 10 and is refused.
        if (int(m_loggedIn.size()) - (freesOne ? 1 : 0) >= m_options.maxSessions
            || perAddress >= m_options.maxSessionsPerAddress)
            return false;
        if (freesOne) {
            dropped = std::move(idlest->drop);
            // The index goes first: its key is read through idlest, which the next erase makes
            // invalid.
            m_loggedInAt.erase(idlest->session);
            m_loggedIn.erase(idlest);
        }
        Entry entry{session, address, {}, user};
        if (it != m_anonymous.end()) {
            entry.drop = std::move(it->drop);
            m_anonymous.erase(it);
        }
        m_loggedIn.push_back(std::move(entry));
        m_loggedInAt[session] = std::prev(m_loggedIn.end());
    }
    if (dropped)
        dropped();
    return true;
}

// The entry keeps its address and drop callback and joins the strangers as the newest. No ceiling
// is applied here, so the loops in addAnonymous() may later have to drop several entries for one
// arrival.
void SessionLimits::demote(const Session *session)
{
    std::lock_guard lock(m_mutex);
    const auto at = m_loggedInAt.find(session);
    if (at == m_loggedInAt.end())
        return;
    Entry entry = std::move(*at->second);
    m_loggedIn.erase(at->second);
    m_loggedInAt.erase(at);
    entry.user = 0;
    m_anonymous.push_back(std::move(entry));
}

void SessionLimits::remove(const Session *session)
{
    std::lock_guard lock(m_mutex);
    const auto isThis = [&](const Entry &e) { return e.session == session; };
    if (const auto at = m_loggedInAt.find(session); at != m_loggedInAt.end()) {
        m_loggedIn.erase(at->second);
        m_loggedInAt.erase(at);
    }
    m_anonymous.remove_if(isThis);
}

int SessionLimits::anonymousCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_anonymous.size());
}

bool SessionLimits::reserveBytes(int userId, qint64 bytes)
{
    std::lock_guard lock(m_mutex);
    qint64 &held = m_bytes[userId];
    // With a ceiling of 100 and 70 held, 30 more just fit and 31 are refused.
    if (held + bytes > m_options.maxUserStreamBytes) {
        // The lookup above creates a zero entry for a new user, which a refusal must not leave
        // behind.
        if (held == 0)
            m_bytes.erase(userId);
        return false;
    }
    held += bytes;
    return true;
}

void SessionLimits::releaseBytes(int userId, qint64 bytes)
{
    if (bytes <= 0)
        return;
    std::lock_guard lock(m_mutex);
    const auto it = m_bytes.find(userId);
    if (it == m_bytes.end())
        return;
    it->second -= bytes;
    // A release larger than the count also ends here, so no negative balance widens the user's
    // later allowance.
    if (it->second <= 0)
        m_bytes.erase(it);
}

qint64 SessionLimits::bytesOfUser(int userId) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_bytes.find(userId);
    return it == m_bytes.end() ? 0 : it->second;
}

int SessionLimits::sessionsOfUser(int userId) const
{
    std::lock_guard lock(m_mutex);
    return int(std::count_if(m_loggedIn.begin(), m_loggedIn.end(),
                             [&](const Entry &e) { return e.user == userId; }));
}

} // namespace norvane::rpc
