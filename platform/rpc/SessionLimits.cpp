#include "platform/rpc/SessionLimits.h"

#include "platform/rpc/Server.h"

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
    std::lock_guard lock(m_mutex);
    const auto it = std::find_if(m_anonymous.begin(), m_anonymous.end(),
                                 [&](const Entry &e) { return e.session == session; });
    const QString address = it != m_anonymous.end() ? it->address : QString();
    if (m_loggedIn.count(session))
        return true;
    const auto perAddress = std::count_if(m_loggedIn.begin(), m_loggedIn.end(),
                                          [&](const auto &e) { return e.second == address; });
    if (int(m_loggedIn.size()) >= m_options.maxSessions
        || perAddress >= m_options.maxSessionsPerAddress)
        return false;
    if (it != m_anonymous.end())
        m_anonymous.erase(it);
    m_loggedIn.emplace(session, address);
    return true;
}

void SessionLimits::remove(const Session *session)
{
    std::lock_guard lock(m_mutex);
    m_loggedIn.erase(session);
    m_anonymous.remove_if([&](const Entry &e) { return e.session == session; });
}

int SessionLimits::anonymousCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_anonymous.size());
}

int SessionLimits::loggedInCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_loggedIn.size());
}

} // namespace norvane::rpc
