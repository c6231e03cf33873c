#pragma once
// Ceilings on sessions, kept apart for strangers and for logged-in users, in total and per
// client address (internal to the remote-call layer). A new stranger always gets in: the oldest
// strangers (of its address first) are dropped to make room, so a flood cannot shut out a real
// login. A login beyond the ceilings of logged-in sessions is refused.
#include <QString>

#include <functional>
#include <list>
#include <map>
#include <mutex>

namespace norvane::rpc {

class Session;
struct ServerOptions;

class SessionLimits
{
public:
    explicit SessionLimits(const ServerOptions &options) : m_options(options) {}

    // A new session of a stranger from `address`; `drop` ends it (called outside any lock of
    // this class, possibly on another thread).
    void addAnonymous(const Session *session, const QString &address, std::function<void()> drop);
    // The session has logged in: it leaves the strangers. False when the ceilings of logged-in
    // sessions are reached (the session stays a stranger).
    bool promote(const Session *session);
    // The session ended.
    void remove(const Session *session);

    int anonymousCount() const;
    int loggedInCount() const;

private:
    struct Entry {
        const Session *session;
        QString address;
        std::function<void()> drop;
    };
    const ServerOptions &m_options;
    mutable std::mutex m_mutex;
    std::list<Entry> m_anonymous; // oldest first
    std::map<const Session *, QString> m_loggedIn;
};

} // namespace norvane::rpc
