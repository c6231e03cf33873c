#include "AppRoutines.h"

#include "library/components/core/ProgramPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdlib>

namespace norvane::server {

namespace {
// Process-wide; set and run on the main thread only.
std::function<void()> g_beforeTerminate;
} // namespace

void SetBeforeTerminate(std::function<void()> action)
{
    g_beforeTerminate = std::move(action);
}

void TerminateApplication()
{
    QCoreApplication::quit();
    if (g_beforeTerminate) {
        auto action = std::move(g_beforeTerminate);
        g_beforeTerminate = nullptr;
        action();
    }
    std::exit(0);
}

void ClearTempFolder()
{
    const QString folder = n47::ProgPath() + QStringLiteral("Temp");
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder))
        return;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // A link (to a file or a folder) goes as a link: what it points at is left alone.
        if (entry.isSymLink() || !entry.isDir())
            QFile::remove(entry.absoluteFilePath());
        else
            QDir(entry.absoluteFilePath()).removeRecursively();
    }
}

} // namespace norvane::server
