#pragma once
// How data packets, deltas and apply results travel in remote calls: a byte stream of the
// compact binary form on TCP, the JSON form on HTTP. Readers take either.
#include "platform/data/DataPacket.h"
#include "platform/rpc/Session.h"
#include "platform/rpc/Value.h"

namespace norvane::remotedata {

rpc::Value packetValue(const data::DataPacket &packet, rpc::Transport transport);
rpc::Value deltaValue(const data::Delta &delta, rpc::Transport transport);
rpc::Value applyResultValue(const data::ApplyResult &result, rpc::Transport transport);

// Throw data::DataError on a value of another kind or malformed content.
data::DataPacket packetFromValue(const rpc::Value &value);
data::Delta deltaFromValue(const rpc::Value &value);
data::ApplyResult applyResultFromValue(const rpc::Value &value);

// Several deltas or apply results in one value (one call for the changes of several providers):
// on TCP a stream of their binary forms, each after its length; on HTTP a JSON array.
rpc::Value deltaListValue(const QList<data::Delta> &deltas, rpc::Transport transport);
rpc::Value applyResultListValue(const QList<data::ApplyResult> &results, rpc::Transport transport);
// The deltas of such a list each in its binary form (for PackedDelta::fromBinary), unread.
QList<QByteArray> deltaListBytes(const rpc::Value &value);
QList<data::ApplyResult> applyResultListFromValue(const rpc::Value &value);

} // namespace norvane::remotedata
