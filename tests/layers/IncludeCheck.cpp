/*
 * Checks the #include lines of a source tree against a table of layer rules. The rules decide
 * which top folders are read and which of them apply to a file; each include is then turned into a
 * path from the root and put to those rules. Folders are compared as plain path prefixes, so paths
 * must be relative to the root and cleaned first. The file listing also serves the other checks.
 */
#include "tests/layers/IncludeCheck.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLibraryInfo>
#include <QRegularExpression>

namespace norvane::test {

namespace {

// An empty list gives false, so a rule without exceptions exempts no file. The slash that ends a
// folder entry keeps "server/" from matching a folder whose name only begins with server.
bool underAny(const QString &path, const QStringList &folders)
{
    for (const QString &folder : folders) {
        if (path.startsWith(folder))
            return true;
    }
    return false;
}

// The tree's path of a quoted include: a path from the root as written, or else beside the
// including file.
QString resolveQuoted(const QDir &root, const QString &file, const QString &included)
{
    // Cleaning matters for the prefix tests: "../b/C.h" in server/a/B.cpp becomes "server/b/C.h".
    // A file found in neither place still gets the path beside the including file.
    if (QFileInfo::exists(root.filePath(included)))
        return QDir::cleanPath(included);
    const QString beside = QFileInfo(file).path() + QLatin1Char('/') + included;
    return QDir::cleanPath(beside);
}

// An allowed entry wins over every forbidden one. Angled includes are judged by the WidgetsHeaders
// entry alone, quoted ones by the folder entries alone.
bool forbids(const LayerRule &rule, const QString &target, bool angled)
{
    if (!angled) {
        for (const QString &entry : rule.allowed) {
            if (entry.endsWith(QLatin1Char('/')) ? target.startsWith(entry) : target == entry)
                return false;
        }
    }
    for (const QString &entry : rule.forbidden) {
        if (entry == WidgetsHeaders) {
            // Catches both spellings, <QtWidgets/QLabel> by its prefix and <QLabel> by the list of
            // names.
            if (angled
                && (target.startsWith(QLatin1String("QtWidgets/"))
                    || qtWidgetsHeaders().contains(target)))
                return true;
        } else if (!angled && target.startsWith(entry)) {
            return true;
        }
    }
    return false;
}

} // namespace

QStringList sourceFiles(const QString &root, const QStringList &folders)
{
    const QDir dir(root);
    QStringList files;
    for (const QString &folder : folders) {
        QDirIterator it(dir.filePath(folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << dir.relativeFilePath(it.next());
    }
    // The directory iterator promises no order; sorting makes the reports repeatable.
    files.sort();
    return files;
}

const QStringList &qtWidgetsHeaders()
{
    static const QStringList names =
        QDir(QLibraryInfo::path(QLibraryInfo::HeadersPath) + QStringLiteral("/QtWidgets"))
            .entryList(QDir::Files);
    return names;
}

QStringList checkIncludes(const QString &root, const QList<LayerRule> &rules)
{
    static const QRegularExpression include(
        QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
    const QDir dir(root);
    // Only the top folders that some rule governs are read (never a build folder).
    QStringList tops;
    // "client/stock/" and "client/sales/" both give the top "client", which is kept once, or its
    // files would be listed and reported twice.
    for (const LayerRule &rule : rules) {
        for (const QString &from : rule.from) {
            const QString top = from.section(QLatin1Char('/'), 0, 0);
            if (!tops.contains(top))
                tops << top;
        }
    }
    QStringList offences;
    for (const QString &path : sourceFiles(root, tops)) {
        QList<const LayerRule *> applying;
        for (const LayerRule &rule : rules) {
            if (underAny(path, rule.from) && !underAny(path, rule.except))
                applying << &rule;
        }
        // Files that no rule governs are not even opened, so they can't be reported as unreadable.
        if (applying.isEmpty())
            continue;
        QFile file(dir.filePath(path));
        if (!file.open(QIODevice::ReadOnly)) {
            offences << path + QStringLiteral(": unreadable");
            continue;
        }
        int line = 0;
        while (!file.atEnd()) {
            ++line;
            const auto m = include.match(QString::fromUtf8(file.readLine()));
            if (!m.hasMatch())
                continue;
            const bool angled = m.captured(1) == QLatin1String("<");
            const QString target =
                angled ? m.captured(2) : resolveQuoted(dir, path, m.captured(2));
            // An include gives one offence for each rule it breaks.
            for (const LayerRule *rule : applying) {
                if (forbids(*rule, target, angled))
                    offences << QStringLiteral("%1:%2: %3: %4")
                                    .arg(path)
                                    .arg(line)
                                    .arg(rule->name, target);
            }
        }
    }
    return offences;
}

} // namespace norvane::test
