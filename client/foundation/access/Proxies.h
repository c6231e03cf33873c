#pragma once
// The client's proxies of the five server classes, made from the remote-method table
// (common/remote/RemoteMethods.def): one member per remote method with the server's name and
// parameter list. In parameters are const references; var and out parameters are references
// that the call fills; a procedure returns nothing. Texts marked for encoding in the table are
// passed already encoded (remote::EncodeArgument); the proxies do not encode.
//
//   TMethodAdminClient admin(client);
//   bool isAccess = false;
//   if (admin.GetConnectionType(isAccess)) ...
#include "client/foundation/access/RemoteProxy.h"

namespace norvane::access {

#define NV_PROXY_PARAM(p) NV_PROXY_PARAM_ p
#define NV_PROXY_PARAM_(Dir, Type, Name, Enc) NV_PROXY_PARAM_##Dir(Type, Name)
#define NV_PROXY_PARAM_In(Type, Name) const remote::types::Type &Name
#define NV_PROXY_PARAM_Var(Type, Name) remote::types::Type &Name
#define NV_PROXY_PARAM_Out(Type, Name) remote::types::Type &Name

#define NV_CLASS_BEGIN(Class)                                                                     \
    class Class##Client : public RemoteProxy                                                      \
    {                                                                                             \
    public:                                                                                       \
        explicit Class##Client(rpc::Client &client) : RemoteProxy(client, QStringLiteral(#Class)) \
        {}
#define NV_METHOD(Class, Method, Result, ...)                                                     \
    remote::types::Result Method(NV_REMOTE_MAP(NV_PROXY_PARAM, __VA_ARGS__));
#define NV_CLASS_END(Class)                                                                       \
    }                                                                                             \
    ;
#include "common/remote/RemoteMethods.def"
#undef NV_CLASS_BEGIN
#undef NV_METHOD
#undef NV_CLASS_END

} // namespace norvane::access
