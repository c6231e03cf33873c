/*
 * Generates the bodies of the proxy methods from the list in RemoteMethods.def, each passing its
 * own name and its wrapped arguments to call.
 */
#include "client/foundation/access/Proxies.h"

namespace norvane::access {

// The counts are filled in as got, then expected: with 3 expected and 2 received the text ends
// "answered 2 values instead of 3".
void RemoteProxy::badAnswer(const QString &method, int expected, int got) const
{
    throw rpc::ConnectionError(QStringLiteral("%1.%2 answered %3 values instead of %4")
                                   .arg(m_className, method)
                                   .arg(got)
                                   .arg(expected));
}

// p is a parenthesised group of four, so placing it after NV_PROXY_ARG_ forms a macro call; Enc is
// not used here.
#define NV_PROXY_ARG(p) NV_PROXY_ARG_ p
#define NV_PROXY_ARG_(Dir, Type, Name, Enc)                                                       \
    proxyarg::Dir<remote::types::Type>                                                            \
    {                                                                                             \
        Name                                                                                      \
    }

// Empty, because the methods are defined outside their classes and need no text around them.
#define NV_CLASS_BEGIN(Class)
#define NV_CLASS_END(Class)
// __VA_OPT__ drops the comma after the name when a method has no parameters.
#define NV_METHOD(Class, Method, Result, ...)                                                     \
    remote::types::Result Class##Client::Method(NV_REMOTE_MAP(NV_PROXY_PARAM, __VA_ARGS__))       \
    {                                                                                             \
        return call<remote::types::Result>(                                                       \
            QStringLiteral(#Method) __VA_OPT__(, NV_REMOTE_MAP(NV_PROXY_ARG, __VA_ARGS__)));      \
    }
#include "common/remote/RemoteMethods.def"
#undef NV_METHOD
#undef NV_CLASS_END
#undef NV_CLASS_BEGIN

} // namespace norvane::access
