// norvane-client: the desktop client.
#include "library/components/core/ProgramPaths.h"
#include "platform/core/ProgramVersion.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("norvane-client"));
    const QString version = QString::fromLatin1(norvane::core::ProgramVersion);
    QApplication::setApplicationVersion(version);

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("home"), QStringLiteral("Program home folder."), QStringLiteral("dir")});
    parser.process(app);
    // Ini files, logs and data live in the program home (--home, NORVANE_HOME or beside the program).
    n47::InitProgramPaths(app.arguments());

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Norvane"));
    window.setCentralWidget(new QLabel(QStringLiteral("Norvane ") + version));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
