#pragma once
// The real norvane-client on an X display of its own, for the tests that drive it as a user
// does: Xvfb at 1366x768 with openbox managing its windows, xdotool typing and clicking, the
// screen read from Xvfb's frame buffer file to know when what an input brought up is drawn, and
// ImageMagick's import for pictures. The client logs in by typing into its login box.
//
// The client is a separate program: each step waits for what the next one needs (the window,
// its keyboard focus, the screen changed and settled, the row in the database) for as long as a
// loaded machine may take, so load makes a test slower, never wrong.
#include "tests/support/ServerDataSource.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <functional>

namespace norvane::test::realdesktop {

// The longest wait for one step, in ms: far beyond what an idle machine needs.
constexpr int Patience = 180000;
inline const QSize Screen(1366, 768);
inline const char *const DesktopTools[] = {"Xvfb", "openbox", "xdotool", "import"};
// Pixels that may change on a screen at rest: the text cursor blinking.
constexpr qsizetype Flicker = 400;
// Pixels that change when a screen opens: more than a pressed button and its focus frame, less
// than the smallest screen a test opens.
constexpr qsizetype ScreenOpened = 40000;

// The first desktop tool missing here; empty when all are installed.
inline QString missingTool()
{
    for (const char *tool : DesktopTools)
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QString::fromLatin1(tool);
    return QString();
}

// Waits, looking every pause ms and handling this program's events meanwhile, until ready()
// holds; false when it still does not after Patience.
inline bool waitUntil(const std::function<bool()> &ready, int pause = 100)
{
    const QDeadlineTimer deadline(Patience);
    while (!ready()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(pause);
    }
    return true;
}

// Pixels that differ between two grabs of the screen, four bytes a pixel (every one when their
// sizes differ).
inline qsizetype differingPixels(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return std::max(a.size(), b.size()) / 4;
    qsizetype n = 0;
    for (qsizetype i = 0; i + 3 < a.size(); i += 4)
        n += qFromUnaligned<quint32>(a.constData() + i)
             != qFromUnaligned<quint32>(b.constData() + i);
    return n;
}

// A visible window of a program on the display.
struct Window {
    QString id;
    QRect geometry;
};

// An X display of its own, with openbox managing its windows. Xvfb chooses a free display
// number itself and reports it once it accepts clients, so runs side by side never share one.
// Its keys do not repeat: on a loaded machine the release of a key xdotool sent may come after
// the repeat delay, and a repeated key acts twice.
class Desktop
{
public:
    Desktop()
    {
        m_xvfb.start(QStringLiteral("Xvfb"),
                     {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-r"),
                      QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                      QStringLiteral("-screen"), QStringLiteral("0"),
                      QStringLiteral("%1x%2x24").arg(Screen.width()).arg(Screen.height()),
                      QStringLiteral("-fbdir"), m_folder.path()});
        while (!m_xvfb.canReadLine() && m_xvfb.waitForReadyRead(Patience)) {
        }
        const QString display = QString::fromLatin1(m_xvfb.readLine()).trimmed();
        if (display.isEmpty()) {
            m_problem = QStringLiteral("Xvfb did not start: ")
                        + QString::fromLocal8Bit(m_xvfb.readAllStandardError());
            return;
        }
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("DISPLAY"), u':' + display);
        m_env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // openbox runs its start-up command once it manages the display: a window shown before
        // would miss the window manager's placing, focus and maximising.
        const QString managing = m_folder.filePath(QStringLiteral("managing"));
        m_wm.setProcessEnvironment(m_env);
        m_wm.setStandardOutputFile(QProcess::nullDevice());
        m_wm.setStandardErrorFile(m_folder.filePath(QStringLiteral("openbox.out")));
        m_wm.start(QStringLiteral("openbox"),
                   {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                    QStringLiteral("touch ") + managing});
        if (!waitUntil(
                [&] { return QFile::exists(managing) || m_wm.state() == QProcess::NotRunning; })
            || !QFile::exists(managing))
            m_problem =
                QStringLiteral("openbox did not start: ")
                + QString::fromUtf8(readFile(m_folder.filePath(QStringLiteral("openbox.out"))));
    }
    ~Desktop()
    {
        for (QProcess *p : {&m_wm, &m_xvfb}) {
            p->terminate();
            if (!p->waitForFinished(30000))
                p->kill();
            p->waitForFinished(30000);
        }
    }
    Desktop(const Desktop &) = delete;
    Desktop &operator=(const Desktop &) = delete;

    // Empty when the display and its window manager are up.
    const QString &problem() const { return m_problem; }
    QProcessEnvironment environment() const { return m_env; }

    // Runs one of the display's tools to its end; its output.
    QByteArray run(const QString &tool, const QStringList &args) const
    {
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start(tool, args);
        p.waitForFinished(Patience);
        return p.readAllStandardOutput();
    }
    QString xdotool(const QStringList &args) const
    {
        return QString::fromUtf8(run(QStringLiteral("xdotool"), args)).trimmed();
    }
    // The screen's pixels, four bytes each, read from the frame buffer that Xvfb keeps in a
    // file (a window dump: a header and a colour map, then the pixels): a look starts no
    // program.
    QByteArray grab() const
    {
        QFile buffer(m_folder.filePath(QStringLiteral("Xvfb_screen0")));
        const qint64 pixels = qint64(Screen.width()) * Screen.height() * 4;
        if (!buffer.open(QIODevice::ReadOnly) || buffer.size() < pixels
            || !buffer.seek(buffer.size() - pixels))
            return {};
        return buffer.read(pixels);
    }
    void saveScreen(const QString &file) const
    {
        run(QStringLiteral("import"),
            {QStringLiteral("-silent"), QStringLiteral("-window"), QStringLiteral("root"), file});
    }
    // The visible windows of the process, with their places on the screen.
    QList<Window> windowsOf(qint64 pid) const
    {
        QList<Window> found;
        const QString ids = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--pid"), QString::number(pid)});
        for (const QString &id : ids.split(u'\n', Qt::SkipEmptyParts)) {
            const QString shell =
                xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
            const auto field = [&](const char *name) {
                const QRegularExpression re(
                    QStringLiteral("^%1=(-?\\d+)$").arg(QLatin1StringView(name)),
                    QRegularExpression::MultilineOption);
                return re.match(shell).captured(1).toInt();
            };
            found.push_back({id, QRect(field("X"), field("Y"), field("WIDTH"), field("HEIGHT"))});
        }
        return found;
    }
    // Whether the window holds the keyboard focus; asks the window manager to give it the
    // focus when not.
    bool focusOn(const QString &window) const
    {
        if (xdotool({QStringLiteral("getwindowfocus")}) == window)
            return true;
        xdotool({QStringLiteral("windowactivate"), window});
        return false;
    }
    // Waits until the screen differs from `before` by more than `least` pixels (a blinking
    // cursor, unless said) and then holds still over two looks: what the last input brought up
    // is drawn in full.
    bool changedAndSettled(const QByteArray &before, qsizetype least = Flicker) const
    {
        return settled(&before, least);
    }
    // Waits until the screen holds still over two looks.
    bool settled(const QByteArray *before = nullptr, qsizetype least = Flicker) const
    {
        QByteArray last = grab();
        int still = 0;
        return waitUntil(
            [&] {
                const QByteArray now = grab();
                still = differingPixels(last, now) <= Flicker ? still + 1 : 0;
                last = now;
                return still >= 2 && (!before || differingPixels(*before, now) > least);
            },
            250);
    }
    // Keys one after the other, each given time to move the focus before the next.
    void key(const QString &keys) const
    {
        xdotool(
            QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150")}
            + keys.split(u' ', Qt::SkipEmptyParts));
    }
    void type(const QString &text) const
    {
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
    }
    void click(const QPoint &at) const
    {
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                 QStringLiteral("click"), QStringLiteral("1")});
    }

private:
    QTemporaryDir m_folder;
    QProcess m_xvfb;
    QProcess m_wm;
    QProcessEnvironment m_env;
    QString m_problem;
};

// The real client of one language on a desktop of its own, connected to the server on that TCP
// port; it ends with the object. Every step answers false when what it waits for never came.
class RealClient
{
public:
    // Pictures go to shots/<step>_<language><suffix>.png.
    RealClient(quint16 tcp, bool arabic, const QString &shots, const QString &suffix)
        : m_arabic(arabic), m_shots(shots),
          m_suffix(u'_' + (arabic ? QStringLiteral("ar") : QStringLiteral("en")) + suffix)
    {
        if (!m_desktop.problem().isEmpty())
            return;
        writeFile(m_home.file(QStringLiteral("norvane-client.ini")),
                  QStringLiteral("[Global]\nGUI=%1\n[Connection]\nType=1\nHost=127.0.0.1\n"
                                 "TCP=%2\n")
                      .arg(arabic ? 1 : 0)
                      .arg(tcp));
        QProcessEnvironment env = m_desktop.environment();
        // On the X display, whatever platform the test run chose for the other tests.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("NORVANE_HOME"));
        m_client.setProcessEnvironment(env);
        m_client.setProcessChannelMode(QProcess::MergedChannels);
        m_client.setStandardOutputFile(m_home.file(QStringLiteral("client.out")));
        m_client.start(qEnvironmentVariable("NORVANE_BIN_DIR") + QStringLiteral("/norvane-client"),
                       {QStringLiteral("--home"), m_home.path()});
    }
    ~RealClient()
    {
        if (m_client.state() == QProcess::NotRunning)
            return;
        m_client.terminate();
        if (!m_client.waitForFinished(30000))
            m_client.kill();
        m_client.waitForFinished(30000);
    }
    RealClient(const RealClient &) = delete;
    RealClient &operator=(const RealClient &) = delete;

    const Desktop &desktop() const { return m_desktop; }
    bool ended() const { return m_client.state() == QProcess::NotRunning; }
    qint64 pid() const { return m_client.processId(); }

    // Empty once the client, logged in by typing the name and password into its login box,
    // shows its main window with the keyboard focus; else what went wrong. A picture of the
    // login box is taken under the step's name given.
    QString logIn(const QString &user, const QString &password, const QString &loginShot = {})
    {
        if (!m_desktop.problem().isEmpty())
            return m_desktop.problem();
        if (!m_client.waitForStarted(Patience))
            return m_client.errorString();
        // The login box, over the main window, once it holds the keyboard focus.
        const QSize loginSize(340, 172);
        QString login;
        if (!waitUntil([&] {
                for (const Window &w : m_desktop.windowsOf(pid()))
                    if (w.geometry.size() == loginSize)
                        login = w.id;
                return ended() || (!login.isEmpty() && m_desktop.focusOn(login));
            })
            || ended())
            return failure(QStringLiteral("no login box with the keyboard focus"));
        if (!m_desktop.settled())
            return failure(QStringLiteral("the screen never settled"));
        if (!loginShot.isEmpty())
            shot(loginShot);
        m_desktop.type(user);
        m_desktop.key(QStringLiteral("Tab"));
        m_desktop.type(password);
        m_desktop.key(QStringLiteral("Return"));
        // Logged in: the login box is gone, the name kept for the next login, and the main
        // window, as wide as the screen, holds the focus.
        const QString settings = m_home.file(QStringLiteral("norvane-client.ini"));
        if (!waitUntil([&] {
                if (ended())
                    return true;
                QString main;
                for (const Window &w : m_desktop.windowsOf(pid())) {
                    if (w.id == login)
                        return false;
                    if (w.geometry.width() >= 1000)
                        main = w.id;
                }
                return !main.isEmpty()
                       && readFile(settings).contains(
                           QStringLiteral("User name=%1").arg(user).toUtf8())
                       && m_desktop.focusOn(main);
            })
            || ended())
            return failure(QStringLiteral("no main window with the focus after the login"));
        if (!m_desktop.settled())
            return failure(QStringLiteral("the screen never settled"));
        return QString();
    }

    // A place given from the left in English; mirrored in Arabic, where the side menu stands on
    // the right.
    QPoint at(int x, int y) const { return QPoint(m_arabic ? Screen.width() - x : x, y); }
    // Saves the screen as <step>_<language><suffix>.png.
    void shot(const QString &step) const
    {
        m_desktop.saveScreen(m_shots + u'/' + step + m_suffix + QStringLiteral(".png"));
    }
    // What went wrong, with a picture of the screen and what the client printed.
    QString failure(const QString &what) const
    {
        shot(QStringLiteral("Failure_") + QLatin1StringView(QTest::currentTestFunction()));
        return what + (ended() ? QStringLiteral(" (the client ended)") : QString())
               + QStringLiteral("; the client printed:\n")
               + QString::fromUtf8(readFile(m_home.file(QStringLiteral("client.out"))));
    }
    // Input that brings something up, and the wait until it is drawn in full: `least` pixels
    // changed at the least.
    bool then(const std::function<void()> &input, qsizetype least = Flicker) const
    {
        const QByteArray before = m_desktop.grab();
        input();
        return m_desktop.changedAndSettled(before, least) && !ended();
    }
    bool keyThen(const QString &keys) const
    {
        return then([&] { m_desktop.key(keys); });
    }
    // A screen opened from the side menu: the group's button (groups counted from the top),
    // then the item's (counted from the top of the group).
    bool openFromMenu(int group, int item) const
    {
        return then([&] { m_desktop.click(at(83, 439 - (6 - group) * 52)); })
               && then([&] { m_desktop.click(at(269, 107 + item * 37)); }, ScreenOpened);
    }
    // Waits until done() holds (a row in the database), and then until the screen is at rest.
    bool waitFor(const std::function<bool()> &done) const
    {
        return waitUntil([&] { return ended() || done(); }) && !ended() && m_desktop.settled();
    }

private:
    bool m_arabic;
    QString m_shots;
    QString m_suffix;
    Desktop m_desktop;
    TestHome m_home;
    QProcess m_client;
};

} // namespace norvane::test::realdesktop
