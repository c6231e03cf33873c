/*
 * Feeds arbitrary bytes to the wire decoders and drops the results, so only an escaping exception
 * or a crash tells anything. The low bit of the first byte picks decodeFrame or decodeHttp, and
 * the rest is the payload. Readers, stream tables and value lists are locals, built anew for each
 * input.
 */
#include "tests/rpc/DecodeFuzz.h"

#include "platform/rpc/HttpGate.h"
#include "platform/rpc/Wire.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <string_view>

namespace norvane::test {

using namespace norvane::rpc;

namespace {

constexpr Kind kinds[] = {Kind::String,  Kind::Int16,    Kind::Int32,  Kind::Int64,
                          Kind::Boolean, Kind::Currency, Kind::Double, Kind::DateTime,
                          Kind::Stream,  Kind::Json,     Kind::Variant};

void decodeFrame(QByteArray payload)
{
    try {
        wire::Reader r(payload);
        if (r.type() == wire::FrameType::StreamChunk) {
            wire::IncomingStreams streams;
            QByteArray owned = payload;
            wire::Reader chunk(owned);
            // The new reader starts at the front of the copy, so the type is read again to reach
            // the chunk's fields.
            chunk.type();
            streams.add(chunk, owned, 1 << 20);
            return;
        }
        r.string();
        r.string();
        wire::IncomingStreams streams;
        readValues(r, streams, [](quint32) { return Callback(); });
        r.expectEnd();
    } catch (const Error &) {
    }
    // Runs even after the frame above was refused, but not for a stream chunk, which has returned.
    try {
        wire::jsonFromBytes(payload);
    } catch (const Error &) {
    }
}

void decodeHttp(std::string_view text)
{
    wire::requestState(text, 64 * 1024);
    const size_t end = text.find("\r\n\r\n");
    const std::string_view body = end == std::string_view::npos ? text : text.substr(end + 4);
    QList<QJsonValue> values;
    QList<Kind> sentKinds;
    if (!wire::readPlainValues(body, "_parameters", values, sentKinds)) {
        values.clear();
        // Malformed JSON gives a null document, hence an empty array and no values to convert.
        const QJsonDocument doc =
            QJsonDocument::fromJson(QByteArray::fromRawData(body.data(), qsizetype(body.size())));
        const QJsonValue p = doc.object().value(QLatin1String("_parameters"));
        for (const QJsonValue &v : p.toArray())
            values.append(v);
    }
    for (const QJsonValue &v : values) {
        for (Kind kind : kinds) {
            // Caught per kind, so one refusal does not skip the remaining kinds.
            try {
                wire::fromJson(v, kind);
            } catch (const Error &) {
            }
        }
    }
    wire::sessionIdOfPragma(text);
}

} // namespace

void decodeOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return;
    // A first byte of 3 means a frame, 2 an HTTP text; a size of 1 leaves an empty payload.
    const char *bytes = reinterpret_cast<const char *>(data) + 1;
    if (data[0] & 1)
        decodeFrame(QByteArray(bytes, qsizetype(size - 1)));
    else
        decodeHttp(std::string_view(bytes, size - 1));
}

} // namespace norvane::test
