/*
 * Takes a remote call from its class and method names to its answer, and gives the rest of the
 * program one object to configure, start and stop the server with. A call is resolved against the
 * registry, has its argument count checked, may be wrapped in the configured begin and commit
 * methods, and then runs on the session's own instance of the class. Begin and commit go through
 * the same dispatch, so the call check applies to them too. ServerCore holds the state both
 * transports share, while Server forwards to it and creates each transport on its first start.
 */
#include "platform/rpc/Server.h"

#include "platform/core/TextLanguage.h"
#include "platform/rpc/ArgumentError.h"
#include "platform/rpc/HttpService.h"
#include "platform/rpc/ServerCore.h"
#include "platform/rpc/TcpTransport.h"

#include <QRandomGenerator>
#include <QScopeGuard>

namespace norvane::rpc {

bool isAnonymousMethod(QStringView method)
{
    static const QStringList allowed = {
        QStringLiteral("GetVersion"),           QStringLiteral("GetConnectionType"),
        QStringLiteral("SetBidimode"),          QStringLiteral("Login_User"),
        QStringLiteral("Login_Employee"),       QStringLiteral("ErrorMessage"),
        QStringLiteral("GetServerDateAndTime"),
    };
    // Case is ignored because the registry's NameLess also finds methods without regard to case:
    // "getversion" must pass here as it would be found there.
    return allowed.contains(method, Qt::CaseInsensitive);
}

namespace {

// The neutral value of a kind: what a refused call answers in its var and out places.
Value neutralValue(Kind kind)
{
    switch (kind) {
    case Kind::String:
        return Value(QString());
    case Kind::Int16:
        return Value(qint16(0));
    case Kind::Int32:
        return Value(qint32(0));
    case Kind::Int64:
        return Value(qint64(0));
    case Kind::Boolean:
        return Value(false);
    case Kind::Currency:
        return Value(Currency());
    case Kind::Double:
        return Value(0.0);
    default:
        // Kinds not listed, such as DateTime, Stream and Json, answer a default-constructed Value.
        return Value();
    }
}

// The answer of a call the server refused before it ran: a Boolean method answers false and a
// procedure answers, with the var values as sent and neutral out values (the object keeps the
// text); a function of any other result fails with the text.
QList<Value> refusedAnswer(ServerObject &self, const MethodInfo &m, const QList<Value> &args,
                           const QString &text)
{
    // Thrown before refused() is called, so in this case the object is not told and the text
    // travels only in the error.
    if (m.result && *m.result != Kind::Boolean)
        throw Error(text);
    self.refused(text);
    QList<Value> answer;
    // Index into args, which holds in and var values only, so an out parameter does not advance
    // it. For (in a, out b, var c) sent as [5, 7], a moves it to 1, b answers its neutral value
    // and c answers args[1] = 7.
    qsizetype sent = 0;
    for (const ParamInfo &p : m.params) {
        if (p.direction == Direction::In) {
            ++sent;
            continue;
        }
        answer.append(p.direction == Direction::Var ? args.value(sent++) : neutralValue(p.kind));
    }
    // Only a Boolean result can get here, as the others threw above.
    if (m.result)
        answer.append(Value(false));
    return answer;
}

} // namespace

QString ServerCore::newSessionId()
{
    quint32 words[4];
    // Four 32-bit words from the system's generator make 16 bytes, written as 32 hex digits.
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
}

const MethodInfo &ServerCore::resolve(Session &session, QStringView className, QStringView method,
                                      const ClassInfo **cls) const
{
    const ClassInfo *info = registry.findClass(className);
    if (!info)
        throw Error(
            session.text(QStringLiteral("صنف غير معروف: %1"), QStringLiteral("Unknown class: %1"))
                .arg(className));
    const MethodInfo &m = resolve(session, *info, method);
    // Written only once the method is resolved too; callers that don't need the class may pass
    // null.
    if (cls)
        *cls = info;
    return m;
}

const MethodInfo &ServerCore::resolve(Session &session, const ClassInfo &cls,
                                      QStringView method) const
{
    // Before login, only the allow-list answers; other names are not even looked up.
    if (!session.isLoggedIn() && !isAnonymousMethod(method))
        throw Error(
            session.text(QStringLiteral("لم يتم تسجيل الدخول"), QStringLiteral("not logged in")));
    const MethodInfo *m = cls.find(method);
    if (!m)
        throw Error(session
                        .text(QStringLiteral("دالة غير معروفة: %1.%2"),
                              QStringLiteral("Unknown method: %1.%2"))
                        .arg(cls.name, method));
    return *m;
}

QList<Value> ServerCore::dispatch(Session &session, QStringView className, QStringView method,
                                  const QList<Value> &args, CallEnds ends)
{
    const core::ThreadLanguageScope language(session.languageFlag());
    const ClassInfo *cls = nullptr;
    const MethodInfo &m = resolve(session, className, method, &cls);
    return dispatch(session, *cls, m, args, ends);
}

void ServerCore::beginTransaction(Session &session)
{
    if (beginClass.isEmpty())
        throw Error(session.text(QStringLiteral("الخادم لا يبدأ معاملة مع الطلب"),
                                 QStringLiteral("The server begins no transaction with a call")));
    const ClassInfo *cls = nullptr;
    const MethodInfo &m = resolve(session, beginClass, beginMethod, &cls);
    // The begin method is sent no values, so one with in or var parameters fails the count check.
    // The default CallEnds keeps this nested dispatch from asking for a begin again.
    dispatch(session, *cls, m, {});
    // The session's state decides, not the method's answer, since a refused Boolean method or
    // procedure returns normally.
    if (session.inTransaction())
        return;
    // Refused before it ran: the refusal's text is what its object keeps.
    const QString *refusal = session.instance(*cls).lastError();
    throw Error(refusal && !refusal->isEmpty()
                    ? *refusal
                    : session.text(QStringLiteral("رفض الخادم بدء المعاملة"),
                                   QStringLiteral("The server refused to begin a transaction")));
}

void ServerCore::commitTransaction(Session &session)
{
    if (commitClass.isEmpty())
        throw Error(session.text(QStringLiteral("الخادم لا يحفظ معاملة مع الطلب"),
                                 QStringLiteral("The server commits no transaction with a call")));
    const ClassInfo *cls = nullptr;
    const MethodInfo &m = resolve(session, commitClass, commitMethod, &cls);
    dispatch(session, *cls, m, {});
    if (!session.inTransaction())
        return;
    // Refused before it ran: the transaction is taken back, and the refusal is the answer.
    session.rollbackTransaction();
    // The object may keep no text at all (null) or an empty one; the general message then stands
    // in.
    const QString *refusal = session.instance(*cls).lastError();
    throw Error(
        refusal && !refusal->isEmpty()
            ? *refusal
            : session.text(QStringLiteral("رفض الخادم حفظ المعاملة"),
                           QStringLiteral("The server refused to commit the transaction")));
}

namespace {

// Calls before which run() leaves the object's last error in place, so a failure's text survives a
// rollback and can still be asked for. Exact case is enough because run() passes the registered
// name, not the client's spelling.
bool reportsLastError(const QString &method)
{
    return method == QLatin1String("ErrorMessage") || method == QLatin1String("ErrorMessageCode")
           || method == QLatin1String("RollbackTrans");
}

} // namespace

QList<Value> ServerCore::dispatch(Session &session, const ClassInfo &cls, const MethodInfo &m,
                                  const QList<Value> &args, CallEnds ends)
{
    // Texts made while the call runs (data-set errors included) speak the session's language.
    const core::ThreadLanguageScope language(session.languageFlag());
    // Out parameters are not counted: a method with one in, one var and one out parameter expects
    // 2 values. Checking here, before any begin, means a miscounted call never opens a
    // transaction.
    if (args.size() != m.sentCount())
        throw Error(
            session
                .text(QStringLiteral("عدد المعاملات غير صحيح في %1.%2: المتوقع %3، الوارد %4"),
                      QStringLiteral("Wrong number of parameters for %1.%2: expected %3, got %4"))
                .arg(cls.name, m.name)
                .arg(m.sentCount())
                .arg(args.size()));
    if (!ends.begin && !ends.commit)
        return run(session, cls, m, args);
    // A transaction the call ends is taken back when the call fails; so is a begin, which is
    // part of the call: the client's begin then waits for its next call.
    const auto takeBack = [&] {
        // Nothing may be left to undo, for example when commitTransaction() rolled back before it
        // threw.
        if (!session.inTransaction())
            return;
        try {
            session.rollbackTransaction();
        } catch (const std::exception &e) {
            // Only logged, so that the error that led here still reaches the caller.
            qWarning("session %s: taking back a transaction failed: %s", qPrintable(session.id()),
                     e.what());
        }
    };
    if (ends.begin)
        beginTransaction(session);
    QList<Value> results;
    try {
        results = run(session, cls, m, args);
    } catch (...) {
        takeBack();
        throw;
    }
    // With a begin alone the transaction stays open for the session's later calls.
    if (!ends.commit)
        return results;
    // Must be read before the commit, whose own run() resets the flag.
    if (session.lastCallFailed()) {
        // Answered a failure with its own writes undone: the save is not whole.
        takeBack();
        return results;
    }
    try {
        commitTransaction(session);
    } catch (...) {
        // The commit can throw with the transaction still open, for instance when no commit method
        // is configured.
        takeBack();
        throw;
    }
    return results;
}

QList<Value> ServerCore::run(Session &session, const ClassInfo &cls, const MethodInfo &m,
                             const QList<Value> &args)
{
    // Expiry is tested before the report below, so a transaction found too old here can be
    // reported to this same call.
    if (session.inTransaction() && session.transactionAge() > options.transactionLifeTimeout)
        session.expireTransaction(true);
    session.reportExpiredTransaction();
    ServerObject &self = session.instance(cls);
    // Cleared before the call check, so that a refusal's text, set afterwards, is not wiped.
    if (QString *last = self.lastError(); last && !reportsLastError(m.name))
        last->clear();
    // Kept from before the call because the method itself may log the session in; the comparison
    // after it detects that.
    const bool wasLoggedIn = session.isLoggedIn();
    // A session is not idle while its call runs: it counts as busy from the call's start to its
    // end (the ceiling of a user's sessions drops the longest idle one).
    session.markActive();
    const auto callEnded = qScopeGuard([&] { session.markActive(); });
    session.setLastCallFailed(false);
    // Calls before login skip the check; resolve() has already limited them to the allow-list.
    if (wasLoggedIn && callCheck) {
        if (const std::optional<QString> refusal = callCheck(session, cls, m, args)) {
            // Lets dispatch() roll back instead of commit even though the refusal may return as a
            // normal answer.
            session.setLastCallFailed(true);
            return refusedAnswer(self, m, args, *refusal);
        }
    }
    QList<Value> results;
    {
        Session::CallScope scope(session, cls, m.flags.writes);
        try {
            results = m.flags.writes ? session.runWriting([&] { return m.invoke(self, args); })
                                     : m.invoke(self, args);
        } catch (const ArgumentError &e) {
            // The conversion error carries only a position; the class and method known here turn
            // it into a parameter name.
            throw Error(e.named(parameterName(cls.name, m.name, e.position())));
        }
    }
    // A login that just succeeded must still fit the session limits. If it does not, the binding
    // is undone, so the session does not stay logged in, and the method's answer is replaced by
    // the error.
    if (!wasLoggedIn && session.isLoggedIn() && !limits.promote(&session)) {
        session.unbindUser();
        throw Error(session.text(QStringLiteral("عدد الجلسات المفتوحة بلغ الحد الأقصى"),
                                 QStringLiteral("Too many sessions are open")));
    }
    return results;
}

// The registry is kept by reference and must outlive the server.
Server::Server(Registry &registry, ServerOptions options)
    : m_core(std::make_unique<ServerCore>(registry, std::move(options)))
{}

Server::~Server()
{
    // Transports work on *m_core, which is declared first and so destroyed last.
    stop();
}

ServerOptions &Server::options()
{
    // This is the live object: run() reads transactionLifeTimeout from it on each call, so a
    // change applies from the next one.
    return m_core->options;
}
void Server::setDatabaseFactory(DatabaseFactory factory)
{
    m_core->databaseFactory = std::move(factory);
}
void Server::setCredentialCheck(CredentialCheck check)
{
    m_core->credentialCheck = std::move(check);
}
void Server::setCallCheck(CallCheck check)
{
    m_core->callCheck = std::move(check);
}
void Server::setBeginMethod(const QString &className, const QString &method)
{
    // Names are only stored; they are resolved at each begin, so a wrong one shows up as a failed
    // call. An empty class name makes every requested begin fail.
    m_core->beginClass = className;
    m_core->beginMethod = method;
}
void Server::setCommitMethod(const QString &className, const QString &method)
{
    m_core->commitClass = className;
    m_core->commitMethod = method;
}

bool Server::startTcp(quint16 port, QString *error)
{
    // Created once and reused by later starts, since stop() does not destroy it.
    if (!m_tcp)
        m_tcp = std::make_unique<TcpTransport>(*m_core);
    return m_tcp->start(port, error);
}

bool Server::startHttp(quint16 port, QString *error)
{
    if (!m_http)
        m_http = std::make_unique<HttpService>(*m_core);
    return m_http->start(port, error);
}

void Server::stop()
{
    if (m_tcp)
        m_tcp->stop();
    if (m_http)
        m_http->stop();
}

quint16 Server::tcpPort() const
{
    // 0 also means that the transport was never started.
    return m_tcp ? m_tcp->port() : 0;
}
quint16 Server::httpPort() const
{
    return m_http ? m_http->port() : 0;
}
int Server::sessionCount() const
{
    return m_core->sessions;
}
int Server::anonymousSessionCount() const
{
    return m_core->limits.anonymousCount();
}

int Server::sessionsOfUser(int userId) const
{
    return m_core->limits.sessionsOfUser(userId);
}
qint64 Server::bytesHeldByUser(int userId) const
{
    return m_core->limits.bytesOfUser(userId);
}

int Server::instanceCount() const
{
    return m_core->instances;
}

int Server::httpWaitingConnections() const
{
    return m_http ? m_http->waitingConnections() : 0;
}

int Server::httpBusyWorkers() const
{
    return m_http ? m_http->busyWorkers() : 0;
}

} // namespace norvane::rpc
