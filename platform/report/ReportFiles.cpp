/*
 * Finds template files by walking a relative name down from a folder, one part at a time, and
 * matching each part against what is on disk. templateFile() builds candidate names in order of
 * preference and returns the first that resolve() finds.
 */
#include "platform/report/ReportFiles.h"

#include <QDir>
#include <QFileInfo>

namespace norvane::report {

QString ReportFiles::resolve(const QString &folder, const QString &name)
{
    QString n = name;
    n.replace(u'\\', u'/');
    // The colon test also refuses names with a drive letter, such as "C:x.fr3", where the platform
    // does not count them as absolute.
    if (n.isEmpty() || n.startsWith(u'/') || QDir::isAbsolutePath(n)
        || (n.size() >= 2 && n[1] == u':'))
        return QString();
    const QStringList parts = n.split(u'/', Qt::SkipEmptyParts);
    QString path = QDir(folder).absolutePath();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        // Refused wherever it stands, even in "a/../b.fr3", which would end inside the folder.
        if (part == u"..")
            return QString();
        if (part == u".")
            continue;
        const QDir dir(path);
        QString found;
        // An exact match wins over one that differs in case; without it the first such entry in
        // the listing is taken.
        if (QFileInfo::exists(dir.filePath(part))) {
            found = part;
        } else {
            const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot
                                                      | QDir::Hidden | QDir::System);
            for (const QString &e : entries) {
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    found = e;
                    break;
                }
            }
        }
        if (found.isEmpty())
            return QString();
        path = dir.filePath(found);
    }
    const QFileInfo info(path);
    // A name that ends at a folder, such as ".", counts as not found.
    return info.isFile() ? path : QString();
}

QString ReportFiles::templateFile(const QString &folder, const QString &id, bool english)
{
    QStringList names;
    if (english)
        names << id + QStringLiteral("_e.fr3") << id + QStringLiteral("e.fr3");
    names << id + QStringLiteral(".fr3");
    for (const QString &n : names) {
        const QString path = resolve(folder, n);
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

} // namespace norvane::report
