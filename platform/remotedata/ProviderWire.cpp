/*
 * Turns packets, deltas and apply results into remote call values and back, singly or as lists.
 * The public functions name the type for four templates, so the checks sit in one place. Writers
 * choose the form by the transport they are given; readers go by the kind of the value that
 * arrived and need no transport. A value that is neither a stream nor the expected JSON shape ends
 * in a DataError with the text of wrongKind().
 */
#include "platform/remotedata/ProviderWire.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtEndian>

#include <cstring>

namespace norvane::remotedata {

namespace {

QString wrongKind()
{
    return data::biText(QStringLiteral("حزمة البيانات تالفة"),
                        QStringLiteral("Malformed data packet"));
}

template <class T>
rpc::Value encode(const T &item, rpc::Transport transport)
{
    if (transport == rpc::Transport::Http)
        return rpc::Value(QJsonValue(item.toJson()));
    return rpc::Value::stream(item.toBinary());
}

// A stream goes to fromBinary() whole; JSON must be an object, since an array or a plain value
// leaves the switch and reaches the throw.
template <class T>
T decode(const rpc::Value &value)
{
    switch (value.kind()) {
    case rpc::Kind::Stream:
        return T::fromBinary(value.toStream().data());
    case rpc::Kind::Json:
        if (value.toJson().isObject())
            return T::fromJson(value.toJson().toObject());
        break;
    default:
        break;
    }
    throw data::DataError(wrongKind());
}

template <class T>
rpc::Value encodeList(const QList<T> &items, rpc::Transport transport)
{
    if (transport == rpc::Transport::Http) {
        QJsonArray array;
        for (const T &item : items)
            array.append(item.toJson());
        return rpc::Value(QJsonValue(array));
    }
    QByteArray bytes;
    for (const T &item : items) {
        const QByteArray one = item.toBinary();
        // The length goes out as four bytes, low byte first, whatever the host's byte order: an
        // item of 300 bytes is preceded by 2C 01 00 00.
        const quint32 size = qToLittleEndian(quint32(one.size()));
        bytes.append(reinterpret_cast<const char *>(&size), sizeof size);
        bytes.append(one);
    }
    return rpc::Value::stream(bytes);
}

// An empty stream or an empty array gives an empty list. One bad item fails the whole list, so
// callers never get part of it.
template <class T>
QList<T> decodeList(const rpc::Value &value)
{
    QList<T> items;
    switch (value.kind()) {
    case rpc::Kind::Stream: {
        const QByteArray bytes = value.toStream().data();
        qsizetype at = 0;
        while (at < bytes.size()) {
            quint32 size = 0;
            if (bytes.size() - at < qsizetype(sizeof size))
                throw data::DataError(wrongKind());
            // Copied out because the length can stand at any offset, where reading through a
            // quint32 pointer could be misaligned.
            std::memcpy(&size, bytes.constData() + at, sizeof size);
            size = qFromLittleEndian(size);
            at += sizeof size;
            // Checked before mid(), which would quietly return fewer bytes when the length reaches
            // past the end.
            if (bytes.size() - at < qsizetype(size))
                throw data::DataError(wrongKind());
            items << T::fromBinary(bytes.mid(at, size));
            at += size;
        }
        return items;
    }
    case rpc::Kind::Json:
        if (value.toJson().isArray()) {
            for (const QJsonValue &item : value.toJson().toArray()) {
                if (!item.isObject())
                    throw data::DataError(wrongKind());
                items << T::fromJson(item.toObject());
            }
            return items;
        }
        break;
    default:
        break;
    }
    throw data::DataError(wrongKind());
}

} // namespace

rpc::Value packetValue(const data::DataPacket &packet, rpc::Transport transport)
{
    return encode(packet, transport);
}

rpc::Value deltaValue(const data::Delta &delta, rpc::Transport transport)
{
    return encode(delta, transport);
}

rpc::Value applyResultValue(const data::ApplyResult &result, rpc::Transport transport)
{
    return encode(result, transport);
}

data::DataPacket packetFromValue(const rpc::Value &value)
{
    return decode<data::DataPacket>(value);
}

data::Delta deltaFromValue(const rpc::Value &value)
{
    return decode<data::Delta>(value);
}

data::ApplyResult applyResultFromValue(const rpc::Value &value)
{
    return decode<data::ApplyResult>(value);
}

rpc::Value deltaListValue(const QList<data::Delta> &deltas, rpc::Transport transport)
{
    return encodeList(deltas, transport);
}

rpc::Value applyResultListValue(const QList<data::ApplyResult> &results, rpc::Transport transport)
{
    return encodeList(results, transport);
}

namespace {

// One delta of a list in its binary form: as sent on TCP, made from the JSON on HTTP.
struct DeltaBytes {
    QByteArray bytes;
    // decodeList() calls these two functions as it does for a real delta. Here the bytes are kept
    // unparsed, so bad content inside them shows only when the delta is read.
    static DeltaBytes fromBinary(const QByteArray &b) { return {b}; }
    static DeltaBytes fromJson(const QJsonObject &o)
    {
        return {data::Delta::fromJson(o).toBinary()};
    }
};

} // namespace

QList<QByteArray> deltaListBytes(const rpc::Value &value)
{
    QList<QByteArray> list;
    // The returned list lives until the loop ends, so each array can be moved out of it.
    for (DeltaBytes &one : decodeList<DeltaBytes>(value))
        list << std::move(one.bytes);
    return list;
}

QList<data::ApplyResult> applyResultListFromValue(const rpc::Value &value)
{
    return decodeList<data::ApplyResult>(value);
}

} // namespace norvane::remotedata
