#include "platform/remotedata/ProviderWire.h"

#include <QJsonObject>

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

} // namespace norvane::remotedata
