// norvane-client: the desktop client.
#include "client/foundation/management/Management.h"
#include "client/foundation/startup/ClientVersion.h"
#include "client/foundation/theme/FormData.h"
#include "library/components/core/ProgramPaths.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("norvane-client"));
    QApplication::setApplicationVersion(norvane::startup::ClientVersion);

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(
        {QStringLiteral("home"), QStringLiteral("Program home folder."), QStringLiteral("dir")});
    parser.process(app);
    // Ini files, logs and data live in the program home (--home, NORVANE_HOME or beside the
    // program).
    n47::InitProgramPaths(app.arguments());
    // The skin module: applies the configured skin after every load and save of the settings.
    norvane::theme::TFormData formData;
    // Screens and commands of the client's subsystems.
    norvane::management::registerManagement();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Norvane"));
    window.setCentralWidget(
        new QLabel(QStringLiteral("Norvane ") + norvane::startup::ClientVersion));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
