// The real norvane-client on a desktop, driven as a user drives it: norvane-server started
// headless on a test database (SQLite and PostgreSQL) holding a store, an item and three assets,
// then for each case and language the client on an X display of its own (Xvfb at 1366x768 with
// openbox): the login typed into its login box, screens opened from the side menu and driven
// with the keyboard: a receiving voucher's line, the cash book's days and a cash deposit, the
// asset card, its assets preview and its Documents page. What was saved must be in the database.
// Screenshots of each step go to build/screenshots/desktop/.
//
// The client is a separate program: each step waits for what the next one needs (the window,
// its keyboard focus, the screen changed and settled, the row in the database) for as long as
// a loaded machine may take, so load makes the test slower, never wrong.
// Without Xvfb, openbox, xdotool and ImageMagick's import the program is skipped (exit 77).
#include "tests/support/ServerDataSource.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

using namespace norvane;

// The test's own helpers, named so that the test class's lambdas may hold them.
namespace realclient {

// The longest wait for one step, in ms: far beyond what an idle machine needs.
constexpr int Patience = 180000;
const QSize Screen(1366, 768);
const char *const DesktopTools[] = {"Xvfb", "openbox", "xdotool", "import"};
// Pixels that may change on a screen at rest: the text cursor blinking.
constexpr qsizetype Flicker = 400;
// Pixels that change when a screen opens: more than a pressed button and its focus frame,
// less than the smallest screen the cases open.
constexpr qsizetype ScreenOpened = 40000;

// Waits, looking every pause ms and handling this program's events meanwhile, until ready()
// holds; false when it still does not after Patience.
bool waitUntil(const std::function<bool()> &ready, int pause = 100)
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
qsizetype differingPixels(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return std::max(a.size(), b.size()) / 4;
    qsizetype n = 0;
    for (qsizetype i = 0; i + 3 < a.size(); i += 4)
        n += qFromUnaligned<quint32>(a.constData() + i) != qFromUnaligned<quint32>(b.constData() + i);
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
// the repeat delay, and a repeated Esc closed the window under the one it was meant for.
class Desktop
{
public:
    Desktop()
    {
        m_xvfb.start(QStringLiteral("Xvfb"),
                     {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-r"),
                      QStringLiteral("-nolisten"),
                      QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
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
        if (!waitUntil([&] {
                return QFile::exists(managing) || m_wm.state() == QProcess::NotRunning;
            })
            || !QFile::exists(managing))
            m_problem = QStringLiteral("openbox did not start: ")
                        + QString::fromUtf8(
                            test::readFile(m_folder.filePath(QStringLiteral("openbox.out"))));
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
    // program, where a screen grabber would take most of the test's time.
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
        run(QStringLiteral("import"), {QStringLiteral("-silent"), QStringLiteral("-window"),
                                       QStringLiteral("root"), file});
    }
    // The visible windows of the process, with their places on the screen.
    QList<Window> windowsOf(qint64 pid) const
    {
        QList<Window> found;
        const QString ids = xdotool(
            {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
             QString::number(pid)});
        for (const QString &id : ids.split(u'\n', Qt::SkipEmptyParts)) {
            const QString shell =
                xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
            const auto field = [&](const char *name) {
                const QRegularExpression re(QStringLiteral("^%1=(-?\\d+)$")
                                                .arg(QLatin1StringView(name)),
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
        xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150")}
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

// The server program on a test database of one engine, with the store, the item and the assets.
struct Backend {
    std::unique_ptr<test::TestDatabase> database;
    std::unique_ptr<test::ServerRun> server;
    quint16 tcp = 0;
    QString problem; // why there is no server
    bool skip = false; // the engine is not configured here
};

// The rows the query counts (a single COUNT(*)).
qint64 count(db::Connection &conn, const QString &sql)
{
    return conn.query(sql).integer(0, 0);
}

const QString VoucherCount = QStringLiteral("SELECT COUNT(*) FROM Trans_a WHERE Store_id = 1");
const QString LineCount = QStringLiteral(
    "SELECT COUNT(*) FROM Trans_b WHERE Item_id = 'AB-12X' AND Unit_id = 1 AND Qty = 1");
const QString DepositCount = QStringLiteral(
    "SELECT COUNT(*) FROM Vouchers WHERE Trans_type = 3 AND Credits = 250 AND Deleted = 0");

// The side menu's groups and the places of their items, counted from the top.
enum MenuGroup { Accounting = 2, Items = 6, Custody = 7 };
namespace menu {
constexpr int CashDeposit = 1, CashBook = 2;
constexpr int Receiving = 0, Stocktaking = 2;
constexpr int AssetDetails = 9;
} // namespace menu

// The real client of one language on a desktop of its own, logged in against the engine's
// server; it ends with the session. Every step answers false when what it waits for never came.
class Session
{
public:
    Session(const Backend &backend, bool arabic, const QString &shots, db::Engine engine)
        : m_arabic(arabic),
          m_shots(shots),
          m_suffix(u'_' + (arabic ? QStringLiteral("ar") : QStringLiteral("en"))
                   + (engine == db::Engine::PostgreSQL ? QStringLiteral("_postgres") : QString()))
    {
        if (!m_desktop.problem().isEmpty())
            return;
        test::writeFile(m_home.file(QStringLiteral("norvane-client.ini")),
                        QStringLiteral("[Global]\nGUI=%1\n[Connection]\nType=1\nHost=127.0.0.1\n"
                                       "TCP=%2\n")
                            .arg(arabic ? 1 : 0)
                            .arg(backend.tcp));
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
    ~Session()
    {
        if (m_client.state() == QProcess::NotRunning)
            return;
        m_client.terminate();
        if (!m_client.waitForFinished(30000))
            m_client.kill();
        m_client.waitForFinished(30000);
    }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    const Desktop &desktop() const { return m_desktop; }
    bool ended() const { return m_client.state() == QProcess::NotRunning; }

    // Empty once the client, logged in as Admin by typing into its login box, shows its main
    // window with the keyboard focus; else what went wrong.
    QString logIn()
    {
        if (!m_desktop.problem().isEmpty())
            return m_desktop.problem();
        if (!m_client.waitForStarted(Patience))
            return m_client.errorString();
        const qint64 pid = m_client.processId();
        // The login box, over the main window, once it holds the keyboard focus.
        const QSize loginSize(340, 172);
        QString login;
        if (!waitUntil([&] {
                for (const Window &w : m_desktop.windowsOf(pid))
                    if (w.geometry.size() == loginSize)
                        login = w.id;
                return ended() || (!login.isEmpty() && m_desktop.focusOn(login));
            })
            || ended())
            return failure(QStringLiteral("no login box with the keyboard focus"));
        if (!m_desktop.settled())
            return failure(QStringLiteral("the screen never settled"));
        shot(QStringLiteral("Login"));
        m_desktop.type(QStringLiteral("Admin"));
        m_desktop.key(QStringLiteral("Tab"));
        m_desktop.type(QStringLiteral("807"));
        m_desktop.key(QStringLiteral("Return"));

        // Logged in: the login box is gone, the name kept for the next login, and the main
        // window, as wide as the screen, holds the focus.
        const QString settings = m_home.file(QStringLiteral("norvane-client.ini"));
        if (!waitUntil([&] {
                if (ended())
                    return true;
                QString main;
                for (const Window &w : m_desktop.windowsOf(pid)) {
                    if (w.id == login)
                        return false;
                    if (w.geometry.width() >= 1000)
                        main = w.id;
                }
                return !main.isEmpty() && test::readFile(settings).contains("User name=Admin")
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
    // Saves the screen as <step>_<language>[_postgres].png.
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
               + QString::fromUtf8(test::readFile(m_home.file(QStringLiteral("client.out"))));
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
    // A screen opened from the side menu: the group's button, then the item's.
    bool openFromMenu(MenuGroup group, int item) const
    {
        return then([&] { m_desktop.click(at(83, 439 - (Items - group) * 52)); })
               && then([&] { m_desktop.click(at(269, 107 + item * 37)); }, ScreenOpened);
    }
    // Waits until the statement counts more than `before` rows.
    bool rowsGrow(db::Connection &conn, const QString &sql, qint64 before) const
    {
        return waitUntil([&] { return ended() || count(conn, sql) > before; }) && !ended()
               && m_desktop.settled();
    }

private:
    bool m_arabic;
    QString m_shots;
    QString m_suffix;
    Desktop m_desktop;
    test::TestHome m_home;
    QProcess m_client;
};

} // namespace realclient

using namespace realclient;

// A step that did not come about fails the case with what the user would have seen.
#define STEP(ok, what)                                                                             \
    do {                                                                                           \
        if (!(ok))                                                                                 \
            QFAIL(qPrintable(session.failure(QStringLiteral(what))));                              \
    } while (false)

class tst_realclient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void initTestCase()
    {
        m_shots = QDir(qEnvironmentVariable("NORVANE_BIN_DIR") + QStringLiteral("/.."))
                      .absoluteFilePath(QStringLiteral("screenshots/desktop"));
        QVERIFY(QDir().mkpath(m_shots));
    }
    void cleanupTestCase() { m_backends.clear(); }

    // The receiving voucher: a line entered with the keyboard (the store, F12, a click into
    // the grid, F4, the item, Enter, F12), Esc, Esc, then the stocktaking sheet opened.
    void receivingLineFromTheKeyboard_data() { addLanguageRows(); }
    void receivingLineFromTheKeyboard()
    {
        const std::unique_ptr<Session> run = loggedIn();
        if (!run)
            return;
        Session &session = *run;
        const Desktop &desktop = session.desktop();
        db::Connection *conn = &m_backend->database->connection();
        const qint64 vouchers = count(*conn, VoucherCount);
        const qint64 lines = count(*conn, LineCount);
        session.shot(QStringLiteral("MainWindow"));

        STEP(session.then([&] { desktop.click(session.at(83, 439)); }), "no items menu");
        session.shot(QStringLiteral("ItemsMenu"));
        STEP(session.then([&] { desktop.click(session.at(269, 107)); }), "no receiving voucher");
        session.shot(QStringLiteral("ReceivingVoucher"));

        // The header: store 1 typed where the focus stands, saved with F12.
        desktop.type(QStringLiteral("1"));
        desktop.key(QStringLiteral("F12"));
        STEP(session.rowsGrow(*conn, VoucherCount, vouchers), "the voucher's header was not saved");

        // The line: a click into the grid, F4, the item typed, Enter, F12.
        desktop.click(session.at(540, 440));
        STEP(session.keyThen(QStringLiteral("F4")), "F4 brought no new line");
        STEP(session.then([&] {
                 desktop.type(QStringLiteral("AB-12X"));
                 desktop.key(QStringLiteral("Return"));
             }),
             "the item typed was not taken");
        desktop.key(QStringLiteral("F12"));
        STEP(session.rowsGrow(*conn, LineCount, lines), "the line was not saved");
        session.shot(QStringLiteral("ReceivingLine"));

        // Esc, Esc: the voucher closes and the client goes on.
        STEP(session.keyThen(QStringLiteral("Escape Escape")), "Esc did not close the voucher");
        session.shot(QStringLiteral("AfterEsc"));

        // The stocktaking sheet from the same group, for its picture.
        STEP(session.openFromMenu(Items, menu::Stocktaking), "no stocktaking sheet");
        session.shot(QStringLiteral("StocktakingSheet"));

        // One voucher and one line more, as typed.
        QCOMPARE(count(*conn, VoucherCount), vouchers + 1);
        QCOMPARE(count(*conn, LineCount), lines + 1);
    }

    // The cash book from the Accounting group: a day back with "-" and forward again with
    // "+"; then, with the book open, a cash deposit from the same group typed and saved with
    // F12; Esc closes it and the book, active again, reads the day again.
    void cashBookAndDeposit_data() { addLanguageRows(); }
    void cashBookAndDeposit()
    {
        const std::unique_ptr<Session> run = loggedIn();
        if (!run)
            return;
        Session &session = *run;
        const Desktop &desktop = session.desktop();
        db::Connection *conn = &m_backend->database->connection();
        const qint64 deposits = count(*conn, DepositCount);

        STEP(session.openFromMenu(Accounting, menu::CashBook), "no cash book");
        session.shot(QStringLiteral("CashBook"));
        STEP(session.keyThen(QStringLiteral("minus")), "\"-\" did not move to the day before");
        session.shot(QStringLiteral("CashBookPriorDay"));
        STEP(session.keyThen(QStringLiteral("plus")), "\"+\" did not move to the day after");

        STEP(session.openFromMenu(Accounting, menu::CashDeposit), "no cash deposit");
        session.shot(QStringLiteral("CashDeposit"));
        // The new voucher opens at its number: Tab passes the date and its button to the amount.
        desktop.key(QStringLiteral("Tab Tab Tab"));
        desktop.type(QStringLiteral("250"));
        desktop.key(QStringLiteral("F12"));
        STEP(session.rowsGrow(*conn, DepositCount, deposits), "the deposit was not saved");
        session.shot(QStringLiteral("CashDepositSaved"));
        STEP(session.keyThen(QStringLiteral("Escape")), "Esc did not close the deposit");
        session.shot(QStringLiteral("CashBookWithDeposit"));
        QCOMPARE(count(*conn, DepositCount), deposits + 1);
    }

    // The asset card from the Custody group; F3 opens the assets preview, where a part of a
    // name typed and F3 find the assets; Esc closes the preview, and Ctrl+Tab goes through the
    // card's pages to its Documents.
    void assetsPreviewAndDocuments_data() { addLanguageRows(); }
    void assetsPreviewAndDocuments()
    {
        const std::unique_ptr<Session> run = loggedIn();
        if (!run)
            return;
        Session &session = *run;
        const Desktop &desktop = session.desktop();

        STEP(session.openFromMenu(Custody, menu::AssetDetails), "no asset card");
        session.shot(QStringLiteral("AssetCard"));
        STEP(session.keyThen(QStringLiteral("F3")), "F3 did not open the assets preview");
        session.shot(QStringLiteral("AssetsPreview"));
        desktop.key(QStringLiteral("Tab"));
        desktop.type(QStringLiteral("Lap"));
        STEP(session.keyThen(QStringLiteral("F3")), "F3 found nothing");
        session.shot(QStringLiteral("AssetsPreviewFound"));
        STEP(session.keyThen(QStringLiteral("Escape")), "Esc did not close the preview");
        // From the purchase page: Depreciation, then Documents.
        STEP(session.keyThen(QStringLiteral("ctrl+Tab")), "Ctrl+Tab did not turn the page");
        STEP(session.keyThen(QStringLiteral("ctrl+Tab")), "Ctrl+Tab did not turn the page");
        session.shot(QStringLiteral("AssetDocuments"));
    }

private:
    static void addLanguageRows()
    {
        QTest::addColumn<bool>("arabic");
        QTest::newRow("en") << false;
        QTest::newRow("ar") << true;
    }
    // The client of the row's language logged in against the engine's server (m_backend);
    // null when the case is skipped (the engine is not configured here) or failed.
    std::unique_ptr<Session> loggedIn()
    {
        QFETCH(bool, arabic);
        Backend &b = backend(test::currentEngine());
        if (!b.server) {
            if (b.skip)
                QTest::qSkip(qPrintable(b.problem), __FILE__, __LINE__);
            else
                QTest::qFail(qPrintable(b.problem), __FILE__, __LINE__);
            return nullptr;
        }
        m_backend = &b;
        auto session = std::make_unique<Session>(b, arabic, m_shots, test::currentEngine());
        const QString problem = session->logIn();
        if (!problem.isEmpty()) {
            QTest::qFail(qPrintable(problem), __FILE__, __LINE__);
            return nullptr;
        }
        return session;
    }

    // The engine's server, started on the first case of the engine; without a server where the
    // engine is not configured here or the server cannot be had.
    Backend &backend(db::Engine engine)
    {
        if (const auto found = m_backends.find(engine); found != m_backends.end())
            return found->second;
        Backend &b = m_backends[engine];
        b.problem = QStringLiteral("the server did not start");
        b.database = std::make_unique<test::TestDatabase>(engine);
        test::TestDatabase &database = *b.database;
        if (!database.isOpen()) {
            b.problem = database.problem();
            b.skip = database.shouldSkip();
            return b;
        }
        b.tcp = test::freePort();
        test::writeFile(database.home().file(QStringLiteral("norvane-server.ini")),
                        QStringLiteral("[Port]\nTCP=%1\nHTTP=%2\n")
                                .arg(b.tcp)
                                .arg(test::freePort())
                            + test::writeDataSource(database));
        auto server = std::make_unique<test::ServerRun>(database.home().path());
        if (!server->waitForLog(QStringLiteral("Schema upgrade"), Patience)) {
            b.problem = server->log() + server->output();
            return b;
        }
        // A store and an item with two units, as the setup screens would have made them.
        db::Connection &conn = database.connection();
        conn.exec(QStringLiteral("INSERT INTO Stores (Store_id, Store_name, Store_nameE) "
                                 "VALUES (1, ?, 'Main store')"),
                  {QStringLiteral("المخزن الرئيسي")});
        conn.exec(QStringLiteral("INSERT INTO LUnit (Item_id, Name_a, Name_e) "
                                 "VALUES (1, ?, 'Piece'), (2, ?, 'Box')"),
                  {QStringLiteral("حبة"), QStringLiteral("كرتون")});
        conn.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Can_buy, "
                                 "Can_sell) VALUES ('AB-12X', ?, 'Widget', 1, 1, 1)"),
                  {QStringLiteral("ودجت")});
        conn.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price) "
                                 "VALUES ('AB-12X', 1, 1, 0, 0), ('AB-12X', 2, 12, 0, 0)"));
        // A location holding two assets whose names share "Lap", and a third.
        conn.exec(QStringLiteral("INSERT INTO L04 (Item_id, Name_a, Name_e, Parent_id) "
                                 "VALUES (1, ?, 'Head office', 0)"),
                  {QStringLiteral("الإدارة")});
        conn.exec(QStringLiteral(
            "INSERT INTO Assets (Asset_id, Asset_name, Location_id, Class_id, Qty, Value_start, "
            "Value_salvage, Life_count, Life_unit, Dep_method, Dep_date, Status_id, Locked, "
            "Purchase_date, User_id, Serial_id, Remarks) VALUES "
            "(1, 'Laptop', 1, 0, 1, 1000, 100, 4, 3, 1, 20240101, 0, 0, 20240105, 2, 'SN-1', ''), "
            "(2, 'Printer', 1, 0, 1, 500, 0, 2, 3, 1, 20240101, 0, 0, 20240210, 2, 'SN-2', ''), "
            "(3, 'Laptop bag', 1, 0, 1, 50, 0, 1, 3, 1, 20240101, 0, 0, 20240301, 2, 'SN-3', '')"));
        b.server = std::move(server);
        return b;
    }

    QString m_shots;
    std::map<db::Engine, Backend> m_backends;
    Backend *m_backend = nullptr;
};

#undef STEP

// Skipped (exit 77) where the desktop tools are missing.
int main(int argc, char *argv[])
{
    for (const char *tool : DesktopTools) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            std::printf("no %s here: skipped\n", tool);
            return 77;
        }
    }
    // Each step waits as long as a loaded machine needs; a function's rows (two engines, two
    // languages) may together pass QtTest's five minutes.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "1500000");
    QCoreApplication app(argc, argv);
    tst_realclient test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_realclient.moc"
