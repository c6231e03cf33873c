#pragma once
// The base of the five proxies: one remote-call client (not owned) and the server class's name.
// A proxy call is one Client::call: the in and var values are sent in parameter order, then the
// var and out values are read back in parameter order and the result after them. The proxies
// catch nothing: the server's errors and the transport's failures reach the caller.
#include "common/remote/RemoteTypes.h"
#include "platform/rpc/Client.h"

#include <QList>
#include <QString>

namespace norvane::access {

namespace proxyarg {

template <class T>
struct In {
    const T &value;
};
template <class T>
struct Var {
    T &value;
};
template <class T>
struct Out {
    T &value;
};

template <class T>
void send(QList<rpc::Value> &sent, const In<T> &a)
{
    sent.append(remote::types::Wire<T>::to(a.value));
}
template <class T>
void send(QList<rpc::Value> &sent, const Var<T> &a)
{
    sent.append(remote::types::Wire<T>::to(a.value));
}
template <class T>
void send(QList<rpc::Value> &, const Out<T> &)
{}

template <class T>
constexpr int answered(const In<T> &)
{
    return 0;
}
template <class T>
constexpr int answered(const Var<T> &)
{
    return 1;
}
template <class T>
constexpr int answered(const Out<T> &)
{
    return 1;
}

template <class T>
void receive(const QList<rpc::Value> &, int &, const In<T> &)
{}
template <class T>
void receive(const QList<rpc::Value> &answer, int &pos, const Var<T> &a)
{
    a.value = remote::types::Wire<T>::from(answer.at(pos++));
}
template <class T>
void receive(const QList<rpc::Value> &answer, int &pos, const Out<T> &a)
{
    a.value = remote::types::Wire<T>::from(answer.at(pos++));
}

} // namespace proxyarg

class RemoteProxy
{
public:
    RemoteProxy(rpc::Client &client, QString className)
        : m_client(&client), m_className(std::move(className))
    {}
    virtual ~RemoteProxy() = default;
    RemoteProxy(const RemoteProxy &) = delete;
    RemoteProxy &operator=(const RemoteProxy &) = delete;

    rpc::Client &client() const { return *m_client; }
    const QString &className() const { return m_className; }

protected:
    template <class R, class... A>
    R call(const QString &method, const A &...args)
    {
        QList<rpc::Value> sent;
        (proxyarg::send(sent, args), ...);
        const QList<rpc::Value> answer = m_client->call(m_className, method, sent);
        const int expected = (0 + ... + proxyarg::answered(args)) + (std::is_void_v<R> ? 0 : 1);
        if (answer.size() < expected)
            badAnswer(method, expected, int(answer.size()));
        int pos = 0;
        (proxyarg::receive(answer, pos, args), ...);
        if constexpr (!std::is_void_v<R>)
            return remote::types::Wire<R>::from(answer.at(pos));
    }

private:
    [[noreturn]] void badAnswer(const QString &method, int expected, int got) const;

    rpc::Client *m_client;
    QString m_className;
};

} // namespace norvane::access
