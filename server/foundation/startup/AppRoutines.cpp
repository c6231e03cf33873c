#include "AppRoutines.h"

#include "library/components/core/ProgramPaths.h"

#include <QDir>
#include <QFileInfo>

namespace norvane::server {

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
