#pragma once
// A session's writes as a hostile client sends them: one row saved through a screen's provider
// pointed at a statement of the caller's choice, and the answer of a call that answers true or
// leaves its refusal in the class's error message. Each answers "(accepted)" or the refusal.
#include "library/components/core/WireText.h"
#include "platform/remotedata/ProviderWire.h"
#include "tests/support/TestServer.h"

#include <QtTest>

#include <functional>
#include <utility>

namespace norvane::test {

inline QString refusalOf(rpc::Client &c, const char *cls,
                         const std::function<QList<rpc::Value>()> &call)
{
    QList<rpc::Value> answer;
    const QString error = remoteError([&] { answer = call(); });
    if (error != u"(no error)")
        return error;
    if (answer.isEmpty() || answer.last().toBool())
        return QStringLiteral("(accepted)");
    return c.call(cls, "ErrorMessage").last().toString();
}

// Points `provider` at `sql` and applies one row: `values` written into its first row
// (Modify), or as a new row (Insert); Delete removes its first row.
inline QString applyRow(rpc::Client &c, const QString &provider, const QString &sql,
                        const QList<std::pair<QString, QVariant>> &values, data::UpdateKind kind)
{
    QString answer;
    const QString error = remoteError([&] {
        c.call("TMethodAdmin", "SetProviderSQLEncr",
               {n47::EncryptStr(provider), n47::FullEncode(sql), n47::FullEncode({})});
        const data::DataPacket packet = remotedata::packetFromValue(
            c.call("TMethodAdmin", "AS_GetRecords", {provider}).value(0));
        data::Delta d;
        d.fields = packet.fields;
        data::DeltaRow row;
        row.kind = kind;
        if (kind == data::UpdateKind::Insert) {
            row.current.resize(packet.fields.size());
        } else {
            QVERIFY2(!packet.rows.isEmpty(), qPrintable(sql));
            row.original = packet.rows.first();
            row.current = row.original;
        }
        for (const auto &[field, value] : values) {
            const int at = packet.indexOf(field);
            QVERIFY2(at >= 0, qPrintable(field));
            row.current[at] = value;
            if (kind == data::UpdateKind::Modify)
                row.changed << at;
        }
        d.rows << row;
        const QList<rpc::Value> applied =
            c.call("TMethodAdmin", "AS_ApplyUpdates",
                   {provider, remotedata::deltaValue(d, rpc::Transport::Tcp), qint32(-1)});
        answer = applied.value(0).toInt32() == 0
                     ? QStringLiteral("(accepted)")
                     : c.call("TMethodAdmin", "ErrorMessage").last().toString();
    });
    return error != u"(no error)" ? error : answer;
}

} // namespace norvane::test
