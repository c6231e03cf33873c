#pragma once
// The real main window at 1366x768 against the real server program, for the tests that open the
// client's windows as a user does: the server started headless on a fresh home (SQLite) or on a
// test database (PostgreSQL), the main window of one language logged in as Admin, and a watch
// that measures each modal dialog as it shows and dismisses it.
#include "client/foundation/mainwindow/MainMenuTable.h"
#include "client/foundation/theme/FormData.h"
#include "library/components/core/BiDi.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestHome.h"

#include <QObject>
#include <QRect>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace norvane::mainwindow {
class TClientMainForm;
}

namespace norvane::test {

inline const QRect Desktop(0, 0, 1366, 768);

// Registers every subsystem's screens and commands, as the client program does at its start.
void registerClientScreens();

// Menu items that change the session or the data rather than open a screen.
bool opensAScreen(mainwindow::MenuAction action);

// Measures each modal dialog as it shows (on the screen, no control outside, no caption or
// title cut) and dismisses it: Cancel, or the closing of a menu that popped up. The login
// dialog is logged into as Admin.
class DialogWatch : public QObject
{
public:
    // fixedSizes: every dialog must have one size (no resize handle, no maximise button);
    // otherwise only the message boxes must.
    explicit DialogWatch(bool fixedSizes = true);
    QStringList faults;
    QStringList seen;
    // Run on each measured dialog while it shows, before it is dismissed (to follow what its
    // own buttons open).
    std::function<void(QDialog *)> explore;

private:
    void poll();
    bool m_fixedSizes;
    int m_waited = 0; // polls that found the dialog not yet shown by the window system
};

// The server program on one engine, headless, on a home whose ini files it reads, with the
// lists some screens need before they open.
struct DesktopServer {
    // False with problem() when the engine is unavailable (PostgreSQL not configured).
    bool start(db::Engine engine);
    QString problem() const;

    TestHome sqliteHome;
    std::unique_ptr<TestDatabase> database;
    std::unique_ptr<ServerRun> server;
    quint16 tcp = 0;
};

// The main window of one language, logged in as Admin, at the desktop's size, on a till station.
struct DesktopClient {
    DesktopClient(bool arabic, quint16 tcp);
    ~DesktopClient();

    const ScopedGlobal<bool> direction{n47::IsRightToLeft, n47::SetRightToLeft, false};
    TestHome home;
    theme::TFormData formData;
    std::unique_ptr<mainwindow::TClientMainForm> form;
    bool started = false;
};

// The visible top-level windows.
QSet<QWidget *> topWindows();

// A PNG of the window (the whole main window for a screen in its area) in the build's
// screenshots folder, under that name.
void saveScreenshot(QWidget *window, const QString &name);

} // namespace norvane::test
