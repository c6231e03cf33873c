/*
 * Holds the program's home folder and name in one process-wide record, from which the ini, log and
 * report paths are built. InitProgramPaths or SetProgramHome fills it explicitly; otherwise the
 * first getter does so through current(), which returns a copy so that callers never read the
 * record outside the lock.
 */
#include "ProgramPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QReadWriteLock>

namespace n47 {

namespace {

struct Paths {
    QString home; // with trailing "/"
    QString appName;
};

// The program's home and folders, process-wide; any thread, under g_lock.
QReadWriteLock g_lock;
Paths g_paths;
bool g_initialised = false;

QString executablePath()
{
    // Without an application object the name comes from the /proc link, so paths can be asked for
    // before one is created.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

QString withSlash(QString folder)
{
    // Made absolute, so a later change of working directory does not move the home. cleanPath
    // leaves a trailing slash only on the root, hence the test before adding one.
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString defaultHome()
{
    const QString env = qEnvironmentVariable("NORVANE_HOME");
    if (!env.isEmpty())
        return env;
    return QFileInfo(executablePath()).absolutePath();
}

// Fills the paths on first use when the program did not call InitProgramPaths.
Paths current()
{
    {
        QReadLocker lock(&g_lock);
        if (g_initialised)
            return g_paths;
    }
    QWriteLocker lock(&g_lock);
    // Tested again because another thread may have set the home between the two locks; its choice
    // would otherwise be overwritten.
    if (!g_initialised) {
        g_paths.home = withSlash(defaultHome());
        g_paths.appName = QFileInfo(executablePath()).completeBaseName();
        g_initialised = true;
    }
    return g_paths;
}

} // namespace

QString InitProgramPaths(const QStringList &arguments)
{
    QString home;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        // The first home option wins; "--home" as the last argument has no folder and is passed
        // over.
        if ((a == QLatin1String("--home") || a == QLatin1String("-home"))
            && i + 1 < arguments.size()) {
            home = arguments.at(i + 1);
            break;
        }
        if (a.startsWith(QLatin1String("--home="))) {
            home = a.mid(7);
            break;
        }
    }
    SetProgramHome(home);
    return ProgPath();
}

void SetProgramHome(const QString &folder)
{
    const QString home = withSlash(folder.isEmpty() ? defaultHome() : folder);
    QDir().mkpath(home);
    const QString app = QFileInfo(executablePath()).completeBaseName();
    QWriteLocker lock(&g_lock);
    g_paths.home = home;
    // A name given earlier through SetAppName survives a change of home.
    if (!g_initialised || g_paths.appName.isEmpty())
        g_paths.appName = app;
    g_initialised = true;
}

void SetAppName(const QString &name)
{
    // Fills the record first; otherwise the next getter would replace this name with the
    // executable's. It must precede the write lock, because current() takes the same non-recursive
    // lock.
    current();
    QWriteLocker lock(&g_lock);
    g_paths.appName = name;
}

QString ProgPath()
{
    return current().home;
}

QString ReportPath()
{
    return ProgPath() + QStringLiteral("Reports/");
}

QString ConfigFile()
{
    // One copy supplies both parts, so a concurrent change cannot mix an old home with a new name.
    const Paths p = current();
    return p.home + p.appName + QStringLiteral(".ini");
}

QString AppName()
{
    return current().appName;
}

QString LogFilename()
{
    const Paths p = current();
    return p.home + p.appName + QStringLiteral(".LOG");
}

} // namespace n47
