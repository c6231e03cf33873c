// The server's windows: the tray window and its menu, the port dialog with its screenshots, the
// language question, the about box, the progress window and the Temp folder.
#include "library/components/appforms/AppAbout.h"
#include "library/components/appforms/ProgressForms.h"
#include "library/components/core/BiDi.h"
#include "platform/core/ProgramVersion.h"
#include "library/components/core/IniFile.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "platform/ui/Application.h"
#include "platform/ui/Prompt.h"
#include "server/foundation/startup/AppRoutines.h"
#include "server/foundation/tray/ServerDialogs.h"
#include "server/foundation/tray/ServerMainForm.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestHome.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QtTest/QtTest>

using namespace norvane;
using namespace norvane::server;

// Every test and every data row runs in a program home of its own, which init() makes and
// cleanup() drops, so settings and Temp files made by one test are not there for the next. The
// interface direction is state of the whole process; m_direction puts it back to left to right
// around each test, and the tests that need Arabic set it themselves.
class tst_servertray : public QObject
{
    Q_OBJECT
    const test::ScopedGlobal<bool> m_direction{n47::IsRightToLeft, n47::SetRightToLeft, false};
private slots:
    void init();
    void cleanup();
    void trayMenu_data();
    void trayMenu();
    void portsFromIni();
    void portDialog();
    void portDialogScreenshots();
    void languageQuestion();
    void aboutBox_data();
    void aboutBox();
    void progressWindow();
    void closeAllChildForms();
    void clearTempFolder();

private:
    std::unique_ptr<test::TestHome> m_home;
};

// QtTest calls this before each test function and, for the tables, before each row. Some tests
// count on the new home having no ini file: portDialog() checks that none exists after an error,
// and portsFromIni() starts without a Port section.
void tst_servertray::init()
{
    m_home = std::make_unique<test::TestHome>();
    n47::SetProgramHome(m_home->path());
    n47::SetAppName(QStringLiteral("norvane-server"));
    m_direction.set(false);
}

// QtTest calls this after a failed test too. The program home is emptied before m_home is reset,
// so the path is not left pointing at a home whose object is gone.
void tst_servertray::cleanup()
{
    m_direction.set(false);
    n47::SetProgramHome(QString());
    m_home.reset();
}

// An empty caption stands for a separator, which is how trayMenu() writes one into its list. The
// separator counts as an item, so Operation Log is at index 3.
void tst_servertray::trayMenu_data()
{
    QTest::addColumn<bool>("arabic");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("english") << false << QStringList{QStringLiteral("Shut down"),
                                                     QString(),
                                                     QStringLiteral("Repair DB"),
                                                     QStringLiteral("Operation Log"),
                                                     QStringLiteral("General Options"),
                                                     QStringLiteral("Restore Database"),
                                                     QStringLiteral("About ...")};
    // Repair DB has the same caption in both languages. The spaces at the end of two Arabic
    // captions belong to the expected text, since the lists are compared exactly.
    QTest::newRow("arabic") << true << QStringList{QStringLiteral("إنهاء"),
                                                   QString(),
                                                   QStringLiteral("Repair DB"),
                                                   QStringLiteral("سجل العمليات"),
                                                   QStringLiteral("خيارات عامة "),
                                                   QStringLiteral("استعادة قاعدة البيانات "),
                                                   QStringLiteral("معلومات ...")};
}

void tst_servertray::trayMenu()
{
    QFETCH(bool, arabic);
    QFETCH(QStringList, captions);
    // The direction is set before the form is built, and no language call follows, so the captions
    // and the tip must come out right from construction alone.
    const test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
    // Declared before the form that is given it, so it is destroyed after the form.
    ServerProgram program(false);
    TServerMainForm form(program);
    // The tray icon is in place with the menu; the window itself stays hidden.
    QVERIFY(form.SysTray->icon());
    QVERIFY(!form.SysTray->icon()->icon().isNull());
    QCOMPARE(form.SysTray->icon()->contextMenu(), form.Menu);
    QVERIFY(form.SysTray->icon()->isVisible());
    QVERIFY(!form.isVisible());
    QCOMPARE(form.SysTray->tip(), arabic ? QStringLiteral("نظام ادارة المستودعات خادم ")
                                         : QStringLiteral("نظام ادارة المستودعات Server "));

    // actions() also returns hidden actions, so the list checks the order of the whole menu; what
    // the user can see is checked separately below.
    const QList<QAction *> items = form.Menu->actions();
    QStringList shown;
    for (QAction *a : items)
        shown << (a->isSeparator() ? QString() : a->text());
    QCOMPARE(shown, captions);
    // The list compare above has already left the function if the sizes differ, so index 3 exists
    // here.
    QCOMPARE(items.at(3), form.OperationLog1);
    QVERIFY(!form.OperationLog1->isVisible());
    QVERIFY(form.mShutDown->isVisible() && form.R1->isVisible() && form.mAbout->isVisible());

    // The menu opens on the screen.
    form.Menu->popup(QPoint(100, 100));
    QVERIFY(QTest::qWaitForWindowExposed(form.Menu));
    form.Menu->hide();

    // Declining the close question keeps the server running.
    ui::ScopedAnswerer answers;
    // The answer is queued before CanClose() runs, because the question is put and answered inside
    // that call. The count of 1 then shows that it was asked exactly once.
    answers.push(ui::PromptAnswer::No);
    QVERIFY(!form.CanClose());
    QCOMPARE(answers.count(), 1);
    QVERIFY(answers.last().text.startsWith(arabic ? QStringLiteral("سيتم إنهاء العمل ببرنامج")
                                                  : QStringLiteral("Attempt to shut down")));
}

// ReadServerPorts() asks through the callback it is given: the callback receives the ports to
// offer by reference, and its false return makes the whole read return false.
void tst_servertray::portsFromIni()
{
    // No section Port: the question gets 2013 and 8080; cancelling ends.
    ServerPorts ports;
    ServerPorts offered;
    QVERIFY(!ReadServerPorts(ports, [&](ServerPorts &p) {
        // Copied inside the callback, so the compares below see what was offered and not what the
        // cancelled call left in ports.
        offered = p;
        return false;
    }));
    QCOMPARE(offered.TCPPort, 2013);
    QCOMPARE(offered.HTTPPort, 8080);
    // TCP alone: taken without a question, HTTP 0.
    n47::SaveSetting(QStringLiteral("Port"), QStringLiteral("TCP"), 3000);
    bool asked = false;
    // The callback would accept, so the read would succeed even if the question were put by
    // mistake. Only the asked flag can tell the two cases apart.
    QVERIFY(ReadServerPorts(ports, [&](ServerPorts &) {
        asked = true;
        return true;
    }));
    QVERIFY(!asked);
    QCOMPARE(ports.TCPPort, 3000);
    // The 8080 offered above belongs to the question; a missing HTTP key beside a TCP key gives 0
    // instead.
    QCOMPARE(ports.HTTPPort, 0);
}

void tst_servertray::portDialog()
{
    // The home has no ini file yet, so the edits show the defaults 2013 and 8080.
    TSettingPort dialog;
    QCOMPARE(dialog.xTCP->text(), QStringLiteral("2013"));
    QCOMPARE(dialog.xHTTP->text(), QStringLiteral("8080"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // An empty edit: the error and the dialog stays open with nothing written.
    ui::ScopedAnswerer answers;
    dialog.xHTTP->clear();
    dialog.btnOk->click();
    QCOMPARE(answers.count(), 1);
    QCOMPARE(answers.last().text, QStringLiteral("Please enter port numbers."));
    QVERIFY(dialog.isVisible());
    // The TCP edit still holds 2013 at this point, so a missing ini file also shows that the one
    // valid port is not saved by itself.
    QVERIFY(!QFile::exists(n47::ConfigFile()));

    dialog.xTCP->setText(QStringLiteral("4100"));
    dialog.xHTTP->setText(QStringLiteral("4101"));
    dialog.btnOk->click();
    // The dialog lives on the stack and its result can still be read after the click has closed
    // it.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(n47::ReadSetting(QStringLiteral("Port"), QStringLiteral("TCP")).toInt(), 4100);
    QCOMPARE(n47::ReadSetting(QStringLiteral("Port"), QStringLiteral("HTTP")).toInt(), 4101);
}

void tst_servertray::portDialogScreenshots()
{
    // For review: the port dialog in both languages, in the build folder.
    const QString folder =
        qEnvironmentVariable("NORVANE_BIN_DIR") + QStringLiteral("/../screenshots");
    // mkpath() makes missing parents as well and succeeds when the folder is already there, so
    // repeated runs write over the same two images.
    QDir().mkpath(folder);
    const test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, false);
    for (const bool arabic : {false, true}) {
        // Set before the dialog of this pass is built; each pass makes a new dialog, so nothing
        // carries over from the other language.
        direction.set(arabic);
        TSettingPort dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.Fx->Language(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
        QCOMPARE(dialog.lblTCP->text(),
                 arabic ? QStringLiteral("مخرج TCP") : QStringLiteral("TCP port"));
        // Mirrored in Arabic: the labels stand right of the edits.
        QCOMPARE(dialog.lblTCP->x() > dialog.xTCP->x(), arabic);
        const QString file = folder
                             + (arabic ? QStringLiteral("/server-ports-ar.png")
                                       : QStringLiteral("/server-ports-en.png"));
        // save() returns false when the image cannot be written, which fails the test.
        QVERIFY(dialog.grab().save(file));
        dialog.reject();
    }
}

void tst_servertray::languageQuestion()
{
    TFormAskForLang dialog;
    QVERIFY(dialog.R2->isChecked());
    QVERIFY(!dialog.R1->isChecked());
    QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    // exec() blocks in an event loop of its own, so the click must be scheduled before it. The
    // timer fires once that loop runs; without it exec() would wait for a user and not return.
    QTimer::singleShot(0, &dialog, [&] {
        dialog.R1->setChecked(true);
        dialog.btnOk->click();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QVERIFY(dialog.R1->isChecked());
}

void tst_servertray::aboutBox_data()
{
    QTest::addColumn<bool>("arabic");
    QTest::addColumn<QString>("text");
    // Taken from the program's constant, so the rows need no edit when the version changes.
    const QString version = QLatin1String(norvane::core::ProgramVersion);
    QTest::newRow("english") << false << QStringLiteral("Ver: ") + version;
    QTest::newRow("arabic") << true << QStringLiteral("الإصدار: ") + version;
}

void tst_servertray::aboutBox()
{
    QFETCH(bool, arabic);
    QFETCH(QString, text);
    const test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
    // The box is given TServerContainer::Version while the expected text is built from
    // ProgramVersion; a label made from the one must read like the other.
    n47::TAppAbout about(TServerContainer::Version);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QCOMPARE(about.LVer->text(), text);
    QTest::keyClick(&about, Qt::Key_Escape);
    QVERIFY(!about.isVisible());
}

void tst_servertray::progressWindow()
{
    // The test does not delete the window, so it is held by a QPointer, which turns null by itself
    // when the object is destroyed. The Arabic text comes before the English one.
    QPointer<n47::TProgressBarForm> form = n47::TProgressBarForm::CreateProgress(
        0, 4, QStringLiteral("الرجاء الانتظار حتى اكتمال النسخ "),
        QStringLiteral("Please wait until process of backup complete "));
    QVERIFY(form->isVisible());
    QCOMPARE(form->ProgressBar1->value(), 0);
    // The range is 0 to 4, so one step is 1/4 and the caption shows 25%. The window title follows
    // the English caption because init() set left to right.
    form->IncreaseProgressBar(1);
    QCOMPARE(form->Fx->Caption_e(),
             QStringLiteral("Please wait until process of backup complete [25%]"));
    QCOMPARE(form->windowTitle(),
             QStringLiteral("Please wait until process of backup complete [25%]"));
    // Steps add up: 1 + 2 = 3 of 4 gives 75%. The Arabic caption is kept up to date as well,
    // although the title shows English.
    form->IncreaseProgressBar(2);
    QCOMPARE(form->Fx->Caption_a(), QStringLiteral("الرجاء الانتظار حتى اكتمال النسخ [75%]"));
    form->CloseProgressBar();
    // Keeps the event loop running while it waits, since the window may be destroyed only after
    // CloseProgressBar() has returned.
    QTRY_VERIFY(form.isNull());
}

void tst_servertray::closeAllChildForms()
{
    ServerProgram program(false);
    TServerMainForm form(program);
    // Owned by the form as its parent, so it needs no delete here.
    auto *child = new QDialog(&form);
    child->show();
    // The child must really be on the screen first; otherwise the check that it is not visible
    // afterwards would prove nothing.
    QVERIFY(QTest::qWaitForWindowExposed(child));
    QVERIFY(CloseAllChildForms(&form));
    QVERIFY(!child->isVisible());
}

void tst_servertray::clearTempFolder()
{
    // ProgPath() ends with a separator, so the folder name is simply appended.
    const QString temp = n47::ProgPath() + QStringLiteral("Temp/");
    const QString outside = m_home->file(QStringLiteral("keep.txt"));
    QDir().mkpath(temp + QStringLiteral("sub/deeper"));
    for (const QString &f :
         {temp + QStringLiteral("a.tmp"), temp + QStringLiteral("sub/deeper/b.tmp"), outside}) {
        QFile file(f);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The link leads to the home, which holds both keep.txt and Temp itself. A clearing that went
    // through the link would delete files outside Temp.
    QVERIFY(QFile::link(m_home->path(), temp + QStringLiteral("link-to-home")));
    ClearTempFolder();
    QVERIFY(QDir(temp).exists());
    // Hidden and system entries count too, so a leftover of either kind fails the test as well.
    QVERIFY(
        QDir(temp).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    // A link is removed as a link: what it points at stays.
    QVERIFY(QFile::exists(outside));
}

int main(int argc, char **argv)
{
    // Qt needs the application object before the first widget is made, and the dialog presenter is
    // installed before any test can raise a question.
    ui::Application app(argc, argv);
    ui::installDialogPresenter();
    tst_servertray test;
    // qExec() returns the number of failed tests, so the exit code is zero only when none failed.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_servertray.moc"
