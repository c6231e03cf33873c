// norvane-server: the application server. With a desktop it lives in the tray; headless (no
// display, or --headless) it asks nothing, logs where it listens and serves until SIGTERM.
#include "ServerWiring.h"

#include "library/components/core/ProgramPaths.h"
#include "platform/core/HeapReuse.h"
#include "platform/ui/Application.h"
#include "server/foundation/datasource/DataSource.h"
#include "server/foundation/startup/ServerProgram.h"
#include "server/foundation/startup/SignalWatcher.h"
#include "server/foundation/tray/ServerDialogs.h"
#include "server/foundation/wizard/ConnectionWizard.h"
#include "server/foundation/tray/ServerMainForm.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstring>
#include <memory>

#include <sys/resource.h>

namespace {

// Headless when asked, or when no display is there and no Qt platform was chosen.
bool runsHeadless(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0 || std::strcmp(argv[i], "-headless") == 0)
            return true;
    }
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// Every connection holds a descriptor, and those waiting for their requests are many: the
// process may open as many files as the system lets it.
void allowManyConnections()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    using namespace norvane::server;
    norvane::core::keepFreedHeap();
    allowManyConnections();
    const bool headless = runsHeadless(argc, argv);
    std::unique_ptr<QCoreApplication> app;
    if (headless)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<norvane::ui::Application>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("norvane-server"));
    QCoreApplication::setApplicationVersion(TServerContainer::Version);

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(
        {QStringLiteral("home"), QStringLiteral("Program home folder."), QStringLiteral("dir")});
    parser.addOption(
        {QStringLiteral("headless"), QStringLiteral("Run without windows or questions.")});
    parser.process(*app);
    // Ini files, logs and data live in the program home (--home, NORVANE_HOME or beside the
    // program).
    n47::InitProgramPaths(app->arguments());

    SignalWatcher signalWatcher;
    WireServerParts();
    ServerProgram program(headless);
    std::unique_ptr<TServerMainForm> mainForm;
    if (!headless) {
        QApplication::setApplicationDisplayName(QStringLiteral("Norvane Server"));
        QApplication::setQuitOnLastWindowClosed(false);
        norvane::ui::installDialogPresenter();
        WireDesktopParts();
        SetLanguageQuestion([] { return AskForLanguage(); });
        mainForm = std::make_unique<TServerMainForm>(program);
        InstallConnectionWizard(mainForm.get());
    }
    program.createContainer();
    int status = program.start([&](ServerPorts &ports) {
        return headless ? true : AskServerPorts(ports, mainForm.get());
    });
    if (status < 0)
        status = app->exec();
    program.shutdown();
    mainForm.reset();
    return status;
}
