// Build step: writes the Arabic and the English template of every report manifest given.
//   nv_templategen <output folder> <manifest.json>...
#include "client/reports/templates/ListLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // An unchanged file keeps its time, so what is built from it is not rebuilt.
    QFile old(path);
    if (old.open(QIODevice::ReadOnly) && old.readAll() == bytes)
        return true;
    QSaveFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() < 3) {
        err << "usage: nv_templategen <output folder> <manifest.json>...\n";
        return 2;
    }
    const QDir out(args.at(1));
    QDir().mkpath(out.path());
    for (int i = 2; i < args.size(); ++i) {
        QFile file(args.at(i));
        if (!file.open(QIODevice::ReadOnly)) {
            err << args.at(i) << ": " << file.errorString() << '\n';
            return 1;
        }
        norvane::reports::ListManifest m;
        QString error;
        if (!norvane::reports::ListManifest::fromJson(file.readAll(), m, &error)) {
            err << args.at(i) << ": " << error << '\n';
            return 1;
        }
        const QString arabic = out.filePath(m.id + QStringLiteral(".fr3"));
        const QString english = out.filePath(m.englishName() + QStringLiteral(".fr3"));
        // A template of a folder of its own ("DailyTrans/404").
        QDir().mkpath(QFileInfo(arabic).path());
        QDir().mkpath(QFileInfo(english).path());
        if (!writeFile(arabic, norvane::reports::buildTemplate(m, true).write())
            || !writeFile(english, norvane::reports::buildTemplate(m, false).write())) {
            err << "cannot write the templates of " << m.id << '\n';
            return 1;
        }
    }
    return 0;
}
