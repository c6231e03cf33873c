#include "Log.h"

#include "ProgramPaths.h"
#include "platform/core/Clock.h"

#include <QDate>

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>

namespace n47 {

namespace {
// Process-wide log switches, atomic for any thread; appends to a file under g_fileMutex.
std::atomic<bool> g_logging{false};
std::atomic<int> g_indent{0};
QMutex g_fileMutex;
} // namespace

bool Logging()
{
    return g_logging.load(std::memory_order_relaxed);
}

void SetLogging(bool on)
{
    g_logging.store(on, std::memory_order_relaxed);
}

void LogStart(const QString &text)
{
    if (!text.isEmpty())
        LogAdd(text);
    g_indent.fetch_add(4);
}

void LogEnd()
{
    int indent = g_indent.load();
    while (!g_indent.compare_exchange_weak(indent, indent >= 4 ? indent - 4 : 0)) {
    }
}

bool LogAdd(const QString &text)
{
    return AppendLogLine(LogFilename(), QString(g_indent.load(), QLatin1Char(' ')) + text);
}

bool AppendLogLine(const QString &fileName, const QString &text)
{
    return AppendLogLines(fileName, {text});
}

bool AppendLogLines(const QString &fileName, const QStringList &lines)
{
    // A line (often a failed statement a client sent) is cut, so that no client fills the disk.
    QByteArray block;
    for (const QString &text : lines)
        block +=
            (text.size() > MaxLogLineChars ? text.left(MaxLogLineChars) : text).toUtf8() + "\r\n";
    QMutexLocker lock(&g_fileMutex);
    QFile file(fileName);
    // Logs may hold names and statements: only the server's own account reads them.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    // One write on a file opened for appending: other processes' lines stay whole as well.
    const bool ok = file.write(block) == block.size();
    file.close();
    return ok && file.error() == QFileDevice::NoError;
}

bool WriteDailyLog(const QString &text)
{
    return WriteDailyLogLines({text});
}

bool WriteDailyLogLines(const QStringList &lines)
{
    return AppendLogLines(ProgPath() + AppName()
                              + norvane::clock::today().toString(QStringLiteral("yyyyMMdd"))
                              + QStringLiteral(".log"),
                          lines);
}

} // namespace n47
