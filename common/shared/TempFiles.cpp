/*
 * Builds scratch file names from a new UUID, so repeated calls do not collide; the folder is
 * created even when only the name is wanted.
 */
#include "TempFiles.h"

#include "library/components/core/ProgramPaths.h"

#include <QDir>
#include <QUuid>

namespace norvane::shared {

QString TTable_Operation::NewTempFileName(const QString &ext, bool fullPath)
{
    const QString folder = n47::ProgPath() + QStringLiteral("Temp/");
    QDir().mkpath(folder);
    const QString name = QString::fromLatin1(QUuid::createUuid().toRfc4122().toHex().toUpper());
    return fullPath ? folder + name + ext : name;
}

} // namespace norvane::shared
