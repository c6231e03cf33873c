#pragma once
// Ceilings on sessions, kept apart for strangers and for logged-in users, in total and per
// client address (internal to the remote-call layer). A new stranger always gets in: the oldest
// strangers (of its address first) are dropped to make room, so a flood cannot shut out a real
// login. A user's login beyond that user's ceiling drops the user's session that has been idle
// longest (its last call ended or began longest ago: Session::markActive); a login beyond the
// other ceilings of logged-in sessions is refused. The bytes that the calls of one user hold
// (streams and request bodies) are counted against that user's ceiling.
#include <QString>

#include <functional>
#include <list>
#include <mutex>
#include <unordered_map>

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
    // The session has logged in (its user bound): it leaves the strangers. False when the
    // ceilings of logged-in sessions are reached (the session stays a stranger).
    bool promote(const Session *session);
    // The session has logged out: it is a stranger again.
    void demote(const Session *session);
    // The session ended.
    void remove(const Session *session);
    // Counts `bytes` more held by the calls of `userId`; false (nothing counted) beyond the
    // user's ceiling.
    bool reserveBytes(int userId, qint64 bytes);
    void releaseBytes(int userId, qint64 bytes);
    // Bytes held by the calls of one user.
    qint64 bytesOfUser(int userId) const;

    int anonymousCount() const;
    // Logged-in sessions of one user.
    int sessionsOfUser(int userId) const;

private:
    struct Entry {
        const Session *session;
        QString address;
        std::function<void()> drop;
        int user = 0;
    };
    const ServerOptions &m_options;
    mutable std::mutex m_mutex;
    std::list<Entry> m_anonymous; // oldest first
    std::list<Entry> m_loggedIn;  // in the order they logged in
    // Where each logged-in session stands in m_loggedIn.
    std::unordered_map<const Session *, std::list<Entry>::iterator> m_loggedInAt;
    std::unordered_map<int, qint64> m_bytes; // by user, while held
};

} // namespace norvane::rpc
