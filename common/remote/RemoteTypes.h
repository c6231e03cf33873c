#pragma once
// The C++ types of the remote-method table's type names, their wire kinds, and the macro
// machinery that expands the table's parameter lists (RemoteMethods.def).
#include "platform/core/Currency.h"
#include "platform/rpc/Registry.h"
#include "platform/rpc/Value.h"

#include <QByteArray>
#include <QString>

namespace norvane::remote::types {

using String = QString;
using Integer = qint32;
using SmallInt = qint16;
using Boolean = bool;
using Currency = norvane::Currency;
// Streams are byte arrays owned by the caller; a null array is sent as a nil stream.
using Stream = QByteArray;
using Callback = rpc::Callback;
using Void = void;
// A typed list of records (RecordList.h) or another JSON value.
using Json = QJsonValue;

// The rpc layer's conversions, and byte arrays for streams.
template <class T>
struct Wire : rpc::detail::WireType<T> {};

template <>
struct Wire<Stream> {
    static constexpr rpc::Kind kind = rpc::Kind::Stream;
    static rpc::Value to(const Stream &v)
    {
        return v.isNull() ? rpc::Value(rpc::Stream()) : rpc::Value::stream(v);
    }
    static Stream from(const rpc::Value &v)
    {
        const rpc::Stream s = v.toStream();
        if (s.isNull())
            return QByteArray();
        return s.data().isNull() ? QByteArray("", 0) : s.data();
    }
};

} // namespace norvane::remote::types

// NV_REMOTE_MAP(F, a, b, c) gives F(a), F(b), F(c): up to 12 items, nothing for none.
#define NV_REMOTE_MAP_1(F, a) F(a)
#define NV_REMOTE_MAP_2(F, a, ...) F(a), NV_REMOTE_MAP_1(F, __VA_ARGS__)
#define NV_REMOTE_MAP_3(F, a, ...) F(a), NV_REMOTE_MAP_2(F, __VA_ARGS__)
#define NV_REMOTE_MAP_4(F, a, ...) F(a), NV_REMOTE_MAP_3(F, __VA_ARGS__)
#define NV_REMOTE_MAP_5(F, a, ...) F(a), NV_REMOTE_MAP_4(F, __VA_ARGS__)
#define NV_REMOTE_MAP_6(F, a, ...) F(a), NV_REMOTE_MAP_5(F, __VA_ARGS__)
#define NV_REMOTE_MAP_7(F, a, ...) F(a), NV_REMOTE_MAP_6(F, __VA_ARGS__)
#define NV_REMOTE_MAP_8(F, a, ...) F(a), NV_REMOTE_MAP_7(F, __VA_ARGS__)
#define NV_REMOTE_MAP_9(F, a, ...) F(a), NV_REMOTE_MAP_8(F, __VA_ARGS__)
#define NV_REMOTE_MAP_10(F, a, ...) F(a), NV_REMOTE_MAP_9(F, __VA_ARGS__)
#define NV_REMOTE_MAP_11(F, a, ...) F(a), NV_REMOTE_MAP_10(F, __VA_ARGS__)
#define NV_REMOTE_MAP_12(F, a, ...) F(a), NV_REMOTE_MAP_11(F, __VA_ARGS__)
#define NV_REMOTE_MAP_PICK(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, N, ...) N
#define NV_REMOTE_MAP(F, ...)                                                                     \
    __VA_OPT__(NV_REMOTE_MAP_PICK(                                                                \
        __VA_ARGS__, NV_REMOTE_MAP_12, NV_REMOTE_MAP_11, NV_REMOTE_MAP_10, NV_REMOTE_MAP_9,       \
        NV_REMOTE_MAP_8, NV_REMOTE_MAP_7, NV_REMOTE_MAP_6, NV_REMOTE_MAP_5, NV_REMOTE_MAP_4,      \
        NV_REMOTE_MAP_3, NV_REMOTE_MAP_2, NV_REMOTE_MAP_1)(F, __VA_ARGS__))
