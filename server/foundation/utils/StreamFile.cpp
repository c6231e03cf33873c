/*
 * Writes an in-memory stream to a file block by block and reports progress through a callback.
 * Every failure goes through one lambda that logs, stores the reason, deletes the partial file and
 * answers false.
 */
#include "server/foundation/utils/StreamFile.h"

#include "server/foundation/utils/ServerUtils.h"

#include <QFile>
#include <QJsonValue>

namespace norvane::services {

namespace {

constexpr qint64 BlockSize = 16384;

} // namespace

bool CopyStreamToFile(const rpc::Stream &source, const QString &fileName,
                      const rpc::Callback &callBack, QString *error)
{
    QFile file(fileName);
    const auto fail = [&](const QString &prefix, const QString &message) {
        server::WriteLogLine(prefix + message);
        if (error)
            *error = message;
        file.close();
        file.remove();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("CopyStreamToFile2:"), file.errorString());
    const QByteArray &data = source.data();
    qint64 offset = 0;
    const auto writeBlock = [&]() -> qint64 {
        const qint64 n = qMin(BlockSize, qint64(data.size()) - offset);
        if (n > 0 && file.write(data.constData() + offset, n) != n)
            return -1;
        offset += n;
        return n;
    };
    // The first block is written outside the loop, so it is not reported. For 40000 bytes the
    // blocks are 16384, 16384 and 7232, and the callback gets 16384, 7232 and 0; empty data makes
    // an empty file and no call.
    qint64 written = writeBlock();
    while (written > 0) {
        written = writeBlock();
        if (written < 0)
            break;
        if (!callBack.isNull())
            callBack(QJsonValue(double(written)));
    }
    if (written < 0)
        return fail(QStringLiteral("CopyStreamToFile2:"), file.errorString());
    if (!file.flush())
        return fail(QStringLiteral("CopyStreamToFile1:"), file.errorString());
    // Closing can still reveal a write error, so the error state is checked once more afterwards.
    file.close();
    if (file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("CopyStreamToFile1:"), file.errorString());
    return true;
}

} // namespace norvane::services
