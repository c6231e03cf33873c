#pragma once
// One client session: its user, its database connection, its transaction and its instances of
// the server classes. Everything of a session runs on the session's own worker thread.
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace norvane::rpc {

class ClassInfo;
class ServerCore;
class Session;

// The session's database connection as the remote-call layer sees it: only transaction control.
// The server container adapts its real connection class to this interface. Transactions nest:
// an inner begin() sets a savepoint that the matching commit() releases and rollback() undoes.
class SessionDatabase
{
public:
    virtual ~SessionDatabase() = default;
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    // A call of a server class begins or ends on this connection (the server narrows what
    // client SQL may do for the length of a call).
    virtual void callStarted(Session &, const ClassInfo &) {}
    virtual void callEnded() {}
};

// Opens a new connection for a session; called on the session's worker thread. Throws to fail.
using DatabaseFactory = std::function<std::unique_ptr<SessionDatabase>(Session &)>;

// Base of every server class: one instance per session and class.
class ServerObject
{
public:
    explicit ServerObject(Session &session) : m_session(session) {}
    virtual ~ServerObject() = default;
    ServerObject(const ServerObject &) = delete;
    ServerObject &operator=(const ServerObject &) = delete;

    Session &session() const { return m_session; }
    // The text of the class's last refusal, which every call clears first but the ones that
    // report it or end a transaction (ErrorMessage, ErrorMessageCode, RollbackTrans), so that
    // an earlier refusal never shows after a later success; null for a class without one.
    virtual QString *lastError() { return nullptr; }
    // The server refused a call of this object before it ran: a class that answers its
    // failures through a text of its own keeps this one.
    virtual void refused(const QString &text) { Q_UNUSED(text); }

private:
    Session &m_session;
};

enum class Transport { Tcp, Http };

class Session
{
public:
    Session(ServerCore &core, QString id, Transport transport);
    // Ends the session: rolls back an open transaction, frees the instances, then the connection.
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    const QString &id() const { return m_id; }
    Transport transport() const { return m_transport; }
    // The client's address as the transport saw it ("127.0.0.1").
    const QString &peerAddress() const { return m_peer; }
    void setPeerAddress(const QString &address) { m_peer = address; }

    // The logged-in user: bound by a successful login, anonymous until then.
    void bindUser(int userId, qint64 rightsBits);
    void unbindUser();
    bool isLoggedIn() const { return m_loggedIn; }
    // Ends the login: an open transaction is rolled back, the user unbound, and the session
    // counts among the strangers again.
    void logout();
    int userId() const { return m_userId; }
    qint64 userRights() const { return m_rights; }
    // A call of the session begins or ends now: of one user's sessions, the one whose calls
    // began or ended longest ago is the idlest. Set on the session's thread without a lock,
    // read by the session limits.
    void markActive()
    {
        m_lastActive.store(std::chrono::steady_clock::now().time_since_epoch().count(),
                           std::memory_order_relaxed);
    }
    std::int64_t lastActive() const { return m_lastActive.load(std::memory_order_relaxed); }

    // Language of the texts sent to this client (set by the client's language call). Every
    // text the server makes for the session is chosen by it: text() here, and n47::BiStr and
    // the data layer's messages on the session's thread while it serves a call.
    void setClientIsArabic(bool arabic) { m_arabic = arabic; }
    bool clientIsArabic() const { return m_arabic; }
    const bool &languageFlag() const { return m_arabic; }
    QString text(const QString &arabic, const QString &english) const
    {
        return text(m_arabic, arabic, english);
    }
    // The same for code that was handed the session's language rather than the session.
    static QString text(bool arabic, const QString &arabicText, const QString &english)
    {
        return arabic ? arabicText : english;
    }

    // The session's connection, opened through the server's factory on first use.
    // Throws Error when the server has no factory or the connection cannot be opened.
    SessionDatabase &database();
    template <class T>
    T &database()
    {
        return dynamic_cast<T &>(database());
    }
    bool hasOpenDatabase() const { return m_database != nullptr; }
    // Whether the call that runs is one that may write (a method marked so); a call that only
    // reads runs its reads under the narrowest authority.
    bool callWrites() const { return m_callWrites; }

    // The transaction that brackets several calls of this session.
    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction();
    bool inTransaction() const { return m_inTransaction; }
    // Rolls back a transaction left idle too long, or open longer than its whole life may
    // last (`outlived`); the session's next call hears of it.
    void expireTransaction(bool outlived = false);
    // How long the session's transaction has been open (zero without one).
    std::chrono::milliseconds transactionAge() const;
    // Throws Error once after expireTransaction (the dispatcher calls it before each call).
    void reportExpiredTransaction();

    // Runs a call that writes: in its own transaction, or inside a savepoint of the session's
    // transaction; an exception or abortWrites() undoes its changes.
    template <class F>
    auto runWriting(F &&call);
    // Marks the current writing call as failed: its changes are undone though it answers normally
    // (for methods that report failures through a neutral result).
    void abortWrites() { m_abortWrites = true; }
    // The last call was refused by the call check or undid its writes (abortWrites()), though
    // it answered normally.
    bool lastCallFailed() const { return m_lastCallFailed; }
    void setLastCallFailed(bool failed) { m_lastCallFailed = failed; }

    // Brackets one call: the session's connection hears when it starts and ends, also when it is
    // opened during the call.
    class CallScope
    {
    public:
        CallScope(Session &session, const ClassInfo &cls, bool writes = true);
        ~CallScope();
        CallScope(const CallScope &) = delete;
        CallScope &operator=(const CallScope &) = delete;

    private:
        Session &m_session;
    };

    // A session that has not logged in keeps nothing between calls: its instances and its
    // database connection go (the client's language stays).
    void releaseResources();

    // The instance of a server class for this session, created on first use.
    ServerObject &instance(const ClassInfo &cls);
    int instanceCount() const { return int(m_instances.size()); }

private:
    void beginWriting();
    void endWriting(bool ok);

    ServerCore &m_core;
    QString m_id;
    Transport m_transport;
    QString m_peer;
    bool m_loggedIn = false;
    int m_userId = 0;
    qint64 m_rights = 0;
    std::atomic<std::int64_t> m_lastActive{0};
    bool m_arabic = false;
    bool m_inTransaction = false;
    bool m_transactionExpired = false;
    bool m_transactionOutlived = false;
    std::chrono::steady_clock::time_point m_transactionBegan;
    bool m_abortWrites = false;
    bool m_lastCallFailed = false;
    const ClassInfo *m_call = nullptr;
    bool m_callStarted = false;
    bool m_callWrites = true;
    std::unique_ptr<SessionDatabase> m_database;
    std::vector<std::pair<const ClassInfo *, std::unique_ptr<ServerObject>>> m_instances;
};

template <class F>
auto Session::runWriting(F &&call)
{
    beginWriting();
    std::optional<decltype(call())> result;
    try {
        result.emplace(call());
    } catch (...) {
        endWriting(false);
        throw;
    }
    m_lastCallFailed = m_abortWrites;
    endWriting(!m_abortWrites); // a failing commit fails the call
    return std::move(*result);
}

} // namespace norvane::rpc
