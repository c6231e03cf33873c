// norvane-server: the application server.
#include "library/components/core/ProgramPaths.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDebug>

#include <csignal>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("norvane-server"));
    QCoreApplication::setApplicationVersion(QStringLiteral("3.0.51"));

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("home"), QStringLiteral("Program home folder."), QStringLiteral("dir")});
    parser.addOption({QStringLiteral("headless"), QStringLiteral("Run without windows or questions.")});
    parser.process(app);
    // Ini files, logs and data live in the program home (--home, NORVANE_HOME or beside the program).
    n47::InitProgramPaths(app.arguments());

    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
    qInfo("Norvane server 3.0.51");
    return app.exec();
}
