#pragma once
// A server container on free loopback ports with a probe class and a test login, for the
// remote-call tests.
#include "tests/support/TestServer.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSemaphore>
#include <QThread>

#include <atomic>

namespace norvane::test {

// A data class for the tests: every method needs a logged-in session.
class TProbe : public rpc::ServerObject
{
public:
    explicit TProbe(rpc::Session &s) : ServerObject(s), serial(++created) {}
    static inline std::atomic<qint64> created{0};
    static inline std::atomic<qint32> slowCalls{0};
    // A call of "Hold" signals `held` when it has begun and returns once `released` lets it go
    // (false when nothing does for a minute).
    static inline QSemaphore held{0}, released{0};
    const qint64 serial;
};

inline void registerProbe(rpc::Registry &registry)
{
    using namespace rpc;
    registry.addClass<TProbe>(QStringLiteral("TProbe"))
        .method("Instance", [](TProbe &self) { return self.serial; })
        .method("Echo", [](TProbe &, const Value &v) { return v; })
        // Counts its calls after waiting `ms` milliseconds.
        .method("Slow",
                [](TProbe &, qint32 ms) {
                    QThread::msleep(ulong(ms));
                    return qint32(++TProbe::slowCalls);
                })
        .method("Hold",
                [](TProbe &) {
                    TProbe::held.release();
                    return TProbe::released.tryAcquire(1, 60000);
                })
        // The thread the call runs on.
        .method("Thread",
                [](TProbe &) { return QString::number(quintptr(QThread::currentThreadId())); })
        .method("Fail", [](TProbe &, const QString &message) -> bool { throw Error(message); })
        // var and out parameters: the var values come back changed, the out values set.
        .method("Exchange",
                [](TProbe &, QString &text, Currency &amount, qint16 small, Out<qint16> &negated,
                   Out<qint64> &wide) {
                    text = text + QStringLiteral("!");
                    amount = amount + Currency::fromRaw(1);
                    negated = qint16(-(small + 1));
                    wide = qint64(small) * 1000000000000LL;
                    return qint32(small);
                })
        .method("Typed",
                [](TProbe &, qint16 a, qint32 b, qint64 c, bool d, Currency e, double f,
                   DateTime g, const QJsonValue &h) {
                    return QJsonValue(QJsonArray{int(a), int(b), QString::number(c), d,
                                                 e.toString(), f, g.days, h});
                })
        // Copies an uploaded stream in blocks of 16384 bytes, telling the callback the size of
        // every block after the first, then 0; answers the bytes it received.
        .method("Upload",
                [](TProbe &, const Stream &data, const Callback &progress) {
                    QBuffer source;
                    source.setData(data.data());
                    source.open(QIODevice::ReadOnly);
                    QByteArray copy;
                    QByteArray block = source.read(16384);
                    copy += block;
                    qint64 written = block.size();
                    while (written > 0) {
                        block = source.read(16384);
                        copy += block;
                        written = block.size();
                        if (!progress.isNull())
                            progress(QJsonValue(written));
                    }
                    return Stream(copy);
                })
        .method("Download",
                [](TProbe &, qint32 size) {
                    QByteArray data(size, Qt::Uninitialized);
                    for (qint32 i = 0; i < size; ++i)
                        data[i] = char((i * 131 + i / 251) & 0xff);
                    return Stream(data);
                })
        .method("Digest", [](TProbe &, const Stream &s) {
            return QString::fromLatin1(
                QCryptographicHash::hash(s.data(), QCryptographicHash::Sha256).toHex());
        });
    // The test login: user "admin" with password "secret" is user 1 with rights 0x0F.
    registry.bind<TUserSecurity>(QStringLiteral("TUserSecurity"))
        .method("Login_User",
                [](TUserSecurity &self, const QString &user, const QString &password) {
                    const bool ok =
                        user == QLatin1String("admin") && password == QLatin1String("secret");
                    if (ok)
                        self.session().bindUser(1, 0x0F);
                    return ok;
                })
        .method("Logout", [](TUserSecurity &self) {
            self.session().logout();
            return true;
        });
}

struct RpcServer : TestServer {
    explicit RpcServer(rpc::ServerOptions options = {}) : TestServer(std::move(options))
    {
        registerProbe(container.registry());
        container.server().setCredentialCheck(
            [](rpc::Session &, const QString &user,
               const QString &password) -> std::optional<rpc::UserBinding> {
                if (user == QLatin1String("admin") && password == QLatin1String("secret"))
                    return rpc::UserBinding{1, 0x0F};
                return std::nullopt;
            });
        start();
    }

    static void login(rpc::Client &client)
    {
        client.call("TUserSecurity", "Login_User", {"admin", "secret"});
    }
};

} // namespace norvane::test
