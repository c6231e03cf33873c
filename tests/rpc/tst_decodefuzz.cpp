// The server's decoders of requests on valid inputs and on a fixed-seed run of their mutations:
// valid frames and bodies read back as written, and no mutation of them crashes a decoder.
#include "tests/rpc/DecodeFuzz.h"

#include "platform/core/Currency.h"
#include "platform/rpc/HttpGate.h"
#include "platform/rpc/Wire.h"
#include "tests/support/TestMain.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QTest>

#include <limits>

namespace decodefuzz_test {

using namespace norvane;
using namespace norvane::rpc;

namespace {

// Values of every kind a call sends, with their edges.
QList<Value> sampleValues()
{
    // The tests pick values from this list by position: 10 is the stream, and 0, 2, 6, 7 and 11 go
    // into the shorter seeds. A new value belongs at the end, or those indexes must change with
    // it.
    return {Value(QStringLiteral("نص عربي and text")),
            Value(QString()),
            Value(qint16(-32768)),
            Value(qint32(std::numeric_limits<qint32>::min())),
            Value(std::numeric_limits<qint64>::max()),
            Value(true),
            Value(Currency::fromRaw(std::numeric_limits<qint64>::max())),
            Value(Currency::fromString(QStringLiteral("-12.3456"))),
            Value(1.5),
            Value(DateTime{45000.25}),
            Value::stream(QByteArray("\0\1\2stream", 9)),
            Value(QJsonValue(QJsonArray{1, QStringLiteral("x")})),
            Value()};
}

// A call frame's payload (without its length) holding the values.
QByteArray callPayload(const QList<Value> &values)
{
    wire::Writer w(wire::FrameType::Call);
    w.string(QStringLiteral("TMethodAdmin"));
    w.string(QStringLiteral("Exec"));
    wire::OutgoingParts parts;
    wire::writeValues(w, values, parts);
    // The first four bytes are the frame's length; the rest begins with the frame type, where
    // wire::Reader starts. The stream's bytes went into parts and are not in this payload, so a
    // reader must be handed them separately.
    return w.frame().mid(4);
}

// Content-Length is taken from the finished body, so the request becomes whole exactly at its last
// byte. The read-back test relies on that when it cuts one byte off.
QByteArray httpRequest(const QList<Value> &values)
{
    std::string body;
    wire::appendCallBody(body, values);
    return QByteArray("POST /datasnap/rest/TMethodAdmin/Exec HTTP/1.1\r\nHost: x\r\n"
                      "Pragma: dssession=123.456\r\nContent-Length: ")
           + QByteArray::number(qsizetype(body.size())) + "\r\n\r\n"
           + QByteArray(body.data(), qsizetype(body.size()));
}

QByteArray mutated(QRandomGenerator &rng, QByteArray b)
{
    const int steps = 1 + int(rng.bounded(4));
    for (int i = 0; i < steps; ++i) {
        // An earlier step may have emptied the array. Position 0 then still suits truncate, insert
        // and remove, and the two cases that write over bytes check the size themselves.
        const qsizetype at = b.isEmpty() ? 0 : qsizetype(rng.bounded(quint32(b.size())));
        switch (rng.bounded(5)) {
        case 0:
            if (!b.isEmpty())
                b[at] = char(rng.bounded(256));
            break;
        case 1:
            b.truncate(at);
            break;
        case 2:
            b.insert(at, QByteArray(int(1 + rng.bounded(8)), char(rng.bounded(256))));
            break;
        case 3:
            b.remove(at, qsizetype(1 + rng.bounded(8)));
            break;
        // Overwrites in place, so the size stays: with 10 bytes, positions 0 to 6 qualify. Read as
        // a big-endian unsigned number the four bytes are 4294967280.
        default:
            // A length or count made huge.
            if (b.size() >= at + 4)
                b.replace(at, 4, QByteArray("\xff\xff\xff\xf0", 4));
            break;
        }
    }
    return b;
}

void decode(const QByteArray &input)
{
    test::decodeOneInput(reinterpret_cast<const std::uint8_t *>(input.constData()),
                         size_t(input.size()));
}

} // namespace

class TestDecodeFuzz : public QObject
{
    Q_OBJECT
private slots:
    // Valid frames and bodies read back as they were written.
    void validInputsReadBack()
    {
        const QList<Value> values = sampleValues();
        const QByteArray payload = callPayload(values);
        wire::Reader r(payload);
        QCOMPARE(r.type(), wire::FrameType::Call);
        QCOMPARE(r.string(), QStringLiteral("TMethodAdmin"));
        QCOMPARE(r.string(), QStringLiteral("Exec"));
        wire::IncomingStreams streams;
        // The stream travels apart, as its chunk frame.
        streams.streams[0] = values.at(10).toStream().data();
        // Reads follow the order of writing: type, class, method, values. The samples hold no
        // callback, so the lookup handed over here may return an empty one.
        const QList<Value> read = wire::readValues(r, streams, [](quint32) { return Callback(); });
        r.expectEnd();
        QCOMPARE(read.size(), values.size());
        for (qsizetype i = 0; i < values.size(); ++i) {
            // JSON has a single number type, so equal JSON alone would not tell a qint16 from a
            // qint32.
            QCOMPARE(read.at(i).kind(), values.at(i).kind());
            QCOMPARE(wire::toJson(read.at(i)), wire::toJson(values.at(i)));
        }
        const QByteArray request = httpRequest(values);
        QCOMPARE(wire::requestState(std::string_view(request.constData(), size_t(request.size())),
                                    64 * 1024),
                 wire::RequestState::Whole);
        QCOMPARE(wire::requestState(
                     std::string_view(request.constData(), size_t(request.size() - 1)), 64 * 1024),
                 wire::RequestState::Partial);
    }

    // A fixed-seed run of mutations of valid frames and requests, and of random bytes.
    void mutationsDecodeWithoutHarm()
    {
        const QList<Value> values = sampleValues();
        // The first byte tells the two kinds of seed apart: 1 before a frame's payload, 0 before
        // an HTTP request. Mutations may change it as well.
        const QList<QByteArray> seeds = {
            QByteArray(1, '\1') + callPayload(values),
            QByteArray(1, '\1') + callPayload({values.at(0), values.at(6)}),
            QByteArray(1, '\0') + httpRequest(values),
            QByteArray(1, '\0') + httpRequest({values.at(2), values.at(7), values.at(11)}),
        };
        QRandomGenerator rng(71);
        constexpr int Cases = 100000;
        // There are no checks in the loop: the test passes by reaching its end. Every tenth input
        // is noise of 0 to 511 bytes, 10000 in all. The other 90000 are mutations, 20000 each of
        // seeds 0 and 2 and 25000 each of seeds 1 and 3, because multiples of 10 leave 0 or 2 when
        // divided by 4.
        for (int i = 0; i < Cases; ++i) {
            if (i % 10 == 0) {
                QByteArray noise(int(rng.bounded(512)), Qt::Uninitialized);
                for (char &c : noise)
                    c = char(rng.bounded(256));
                decode(noise);
            } else {
                decode(mutated(rng, seeds.at(i % seeds.size())));
            }
        }
    }
};

} // namespace decodefuzz_test

NV_TEST_GUILESS_MAIN(decodefuzz_test::TestDecodeFuzz)
#include "tst_decodefuzz.moc"
