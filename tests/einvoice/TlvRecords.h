#pragma once
// Reads a QR payload back into its records, for the checks of the e-invoice tests.
#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace einvoicetest {

// The (tag, value bytes) records of a Base64 payload, or nothing when a record runs past the
// end or the text is not strict Base64.
inline QList<std::pair<int, QByteArray>> tlvRecords(const QString &payload)
{
    const auto decoded = QByteArray::fromBase64Encoding(payload.toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.toBase64() != payload.toLatin1())
        return {};
    const QByteArray &bytes = decoded.decoded;
    QList<std::pair<int, QByteArray>> records;
    qsizetype i = 0;
    while (i < bytes.size()) {
        if (i + 2 > bytes.size())
            return {};
        const int tag = quint8(bytes[i]);
        const int length = quint8(bytes[i + 1]);
        if (i + 2 + length > bytes.size())
            return {};
        records.append({tag, bytes.mid(i + 2, length)});
        i += 2 + length;
    }
    return records;
}

} // namespace einvoicetest
