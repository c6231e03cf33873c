/*
 * Lists, reads and copies out the compiled-in templates. Both the lookup and the installation go
 * through shippedTemplates(), which loads the resources before it walks them, so callers need no
 * set-up call of their own.
 */
#include "client/reports/templates/TemplateInstall.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/report/ReportFiles.h"

// The resources live in a static library; this pulls them in.
static void loadTemplateResources()
{
    // Q_INIT_RESOURCE does not work inside a namespace, so this function stands outside
    // norvane::reports.
    Q_INIT_RESOURCE(report_templates);
    Q_INIT_RESOURCE(report_templates_generated);
}

namespace norvane::reports {

namespace {

const QString &root()
{
    static const QString r = QStringLiteral(":/report-templates/");
    return r;
}

void ensureResources()
{
    static const bool done = [] {
        loadTemplateResources();
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace

QStringList shippedTemplates()
{
    ensureResources();
    QStringList out;
    QDirIterator it(root(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next().mid(root().size());
    // QDirIterator promises no order; sorting gives the same list on each run.
    out.sort();
    return out;
}

QByteArray shippedTemplate(const QString &path)
{
    for (const QString &name : shippedTemplates()) {
        // Backslashes count as slashes: "Labels\x.fr3" finds "Labels/x.fr3".
        if (name.compare(QString(path).replace(u'\\', u'/'), Qt::CaseInsensitive) == 0) {
            QFile f(root() + name);
            if (f.open(QIODevice::ReadOnly))
                return f.readAll();
        }
    }
    return {};
}

QStringList installTemplates(const QString &reportsFolder)
{
    QStringList written;
    const QDir folder(reportsFolder);
    for (const QString &name : shippedTemplates()) {
        const QString target = folder.filePath(name);
        // Names match without regard to case, as the loader finds them.
        if (QFileInfo::exists(target)
            || !report::ReportFiles::resolve(folder.path(), name).isEmpty())
            continue;
        QDir().mkpath(QFileInfo(target).path());
        QFile source(root() + name);
        // QSaveFile puts the target in place only at commit(), so a failed write leaves no partial
        // file that the next start would take for an existing template and skip.
        QSaveFile out(target);
        if (source.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly)
            && out.write(source.readAll()) >= 0 && out.commit())
            written << name;
    }
    return written;
}

} // namespace norvane::reports
