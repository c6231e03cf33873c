// The screens' small routines: true values, locking controls, file reading, the Temp folder
// and closing the main window's child windows.
#include "client/foundation/ui/ClientUtilities.h"
#include "client/foundation/ui/MainArea.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/dataaware/DbButtons.h"
#include "library/components/widgets/Tk47Edits.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

namespace clientutilities_test {

using namespace norvane;
using namespace norvane::clientui;

namespace {

// A failed QVERIFY here returns from this helper only: the case is marked as failed, but its
// caller goes on. The file is flushed and closed when f goes out of scope, so callers can read it
// at once.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A child window whose user cancels the closing.
class RefusingWindow : public QWidget
{
protected:
    // An ignored close event makes QWidget::close() return false and leaves the window open.
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

// A shown main area of 800x600 for the length of a case.
struct MainAreaShown {
    MainAreaShown()
    {
        area.resize(800, 600);
        SetMainMdiArea(&area);
        area.show();
    }
    // The body of a destructor runs before the members are destroyed, so the global pointer is
    // cleared while the area still exists. This also holds when a failed check leaves the case
    // early.
    ~MainAreaShown() { SetMainMdiArea(nullptr); }
    QMdiArea area;
};

} // namespace

// The main area and the program home are global to the process, so the cases that set them put
// them back at the end. Many checks use the QTRY macros because Qt delivers layout and deferred
// deletion through the event loop.
class TestClientUtilities : public QObject
{
    Q_OBJECT

private slots:
    void varIsTrue_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("null") << QVariant() << false;
        // A variant can have a type and still be null; it counts as false just like one without a
        // type.
        QTest::newRow("null text") << QVariant(QMetaType(QMetaType::QString)) << false;
        QTest::newRow("true") << QVariant(true) << true;
        QTest::newRow("false") << QVariant(false) << false;
        QTest::newRow("True text") << QVariant("True") << true;
        QTest::newRow("TRUE text") << QVariant("TRUE") << true;
        QTest::newRow("False text") << QVariant("False") << false;
        // Text that is neither a truth word nor a number is simply false and must not raise an
        // error.
        QTest::newRow("abc") << QVariant("abc") << false;
        QTest::newRow("empty text") << QVariant("") << false;
        QTest::newRow("1 text") << QVariant("1") << true;
        QTest::newRow("0 text") << QVariant("0") << false;
        QTest::newRow("1") << QVariant(1) << true;
        QTest::newRow("0") << QVariant(0) << false;
    }
    void varIsTrue()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, expected);
        QCOMPARE(VarIsTrue(value), expected);
    }

    void setControlsEditable()
    {
        QWidget form;
        auto *plain = new QLineEdit(&form);
        auto *kit = new n47::Tk47Edit(&form);
        auto *check = new QCheckBox(&form);
        // A line edit can be made read-only, but a check box has no such state, so it is disabled
        // instead.
        SetControlsEditable({plain, kit, check}, false);
        for (QLineEdit *edit : std::initializer_list<QLineEdit *>{plain, kit}) {
            QVERIFY(edit->isReadOnly());
            // Locked edits stay enabled, so their text can still be selected and copied. Only
            // typing, the Tab stop and the usual background go.
            QVERIFY(edit->isEnabled());
            QVERIFY(!(edit->focusPolicy() & Qt::TabFocus));
            QCOMPARE(edit->palette().color(QPalette::Base),
                     edit->palette().color(QPalette::Button));
        }
        QVERIFY(!check->isEnabled());
        SetControlsEditable({plain, kit, check}, true);
        for (QLineEdit *edit : std::initializer_list<QLineEdit *>{plain, kit}) {
            QVERIFY(!edit->isReadOnly());
            QVERIFY(edit->focusPolicy() & Qt::TabFocus);
            // Unlocking has to give plain white, whatever Base colour the platform's palette would
            // supply.
            QCOMPARE(edit->palette().color(QPalette::Base), QColor(Qt::white));
        }
        QVERIFY(check->isEnabled());
    }

    void loadFileToStream()
    {
        test::TestHome home;
        // The explicit length of 7 is needed: without it the array would end at the zero byte and
        // hold only "abc".
        const QByteArray bytes("abc\0def", 7);
        writeFile(home.file("a.bin"), bytes);
        const auto stream = LoadFileToStream(home.file("a.bin"));
        QCOMPARE(stream->data(), bytes);
        // The stream is left at its end, so a caller that wants to read from it has to go back to
        // position 0 first.
        QCOMPARE(stream->pos(), qint64(7));
        QVERIFY_THROWS_EXCEPTION(n47::EInOutError, LoadFileToStream(home.file("missing.bin")));
    }

    void clearTempFolder()
    {
        test::TestHome home;
        // ClearTempFolder takes no path and works on Temp under the program home, so the home has
        // to point at the test's own folder before the first call.
        n47::SetProgramHome(home.path());
        // Missing: created.
        ClearTempFolder();
        QVERIFY(QDir(home.file("Temp")).exists());

        const QString temp = home.file("Temp") + "/";
        writeFile(temp + "a.txt", "a");
        writeFile(temp + ".hidden", "h");
        writeFile(temp + "readonly.txt", "r");
        // Only read permission is left, which makes this the file that the clearing has to pass
        // over.
        QFile::setPermissions(temp + "readonly.txt", QFile::ReadOwner | QFile::ReadUser);
        QDir().mkpath(temp + "sub");
        writeFile(temp + "sub/inner.txt", "i");
        QDir().mkpath(home.file("target"));
        writeFile(home.file("target/kept.txt"), "k");
        // Links to a folder and to a file: the clearing must remove the links themselves without
        // following them to their targets.
        QVERIFY(QFile::link(home.file("target"), temp + "junction"));
        QVERIFY(QFile::link(home.file("target/kept.txt"), temp + "filelink"));

        ClearTempFolder();
        // Without the Hidden flag a leftover .hidden would go unnoticed, and without System so
        // would a link whose target has gone.
        QStringList left = QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                | QDir::NoDotAndDotDot);
        left.sort();
        // Gone are a.txt, .hidden and both links. The read-only file stays, and so does the
        // subfolder with its contents, as the clearing does not descend into it.
        QCOMPARE(left, QStringList({"readonly.txt", "sub"}));
        QVERIFY(QFile::exists(temp + "sub/inner.txt"));
        QVERIFY(QFile::exists(home.file("target/kept.txt")));
        // Write permission is given back because some platforms refuse to delete a read-only file,
        // and the test home has yet to be cleaned up.
        QFile::setPermissions(temp + "readonly.txt", QFile::ReadOwner | QFile::WriteOwner);
        n47::SetProgramHome(QString());
    }

    void closeAllChildForms()
    {
        QMdiArea area;
        SetMainMdiArea(&area);
        area.show();
        QVERIFY(CloseAllChildForms()); // none open

        for (int i = 0; i < 2; ++i) {
            auto *child = area.addSubWindow(new QWidget);
            // Without this attribute a closed sub-window is only hidden and stays in
            // subWindowList(), so the count of 0 below would fail.
            child->setAttribute(Qt::WA_DeleteOnClose);
            child->show();
        }
        QVERIFY(CloseAllChildForms());
        QCOMPARE(area.subWindowList().size(), 0);

        auto *open = area.addSubWindow(new QWidget);
        open->setAttribute(Qt::WA_DeleteOnClose);
        open->show();
        auto *refusing = area.addSubWindow(new RefusingWindow);
        refusing->show();
        // One refusal makes the whole result false, yet the willing window has still gone: the
        // single one left is the refusing one.
        QVERIFY(!CloseAllChildForms());
        QCOMPARE(area.subWindowList().size(), 1);
        SetMainMdiArea(nullptr);
    }

    // A screen opens inside the area however large it asks to be, wherever it was put.
    void subWindowsOpenInsideTheArea_data()
    {
        // The area is 800x600. In the last row, for example, a screen 300 wide at x = 700 would
        // end at 1000 and has to be moved back inside.
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("fits") << QSize(300, 200) << QPoint(10, 10);
        QTest::newRow("too wide") << QSize(1400, 200) << QPoint(0, 0);
        QTest::newRow("too tall, placed off") << QSize(300, 900) << QPoint(500, 400);
        QTest::newRow("placed beyond the edge") << QSize(300, 200) << QPoint(700, 500);
    }

    void subWindowsOpenInsideTheArea()
    {
        QFETCH(QSize, screen);
        QFETCH(QPoint, at);
        QMdiArea area;
        area.resize(800, 600);
        SetMainMdiArea(&area);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        auto *form = new QWidget;
        form->resize(screen);
        auto *sub = area.addSubWindow(form);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->move(at);
        sub->show();
        // A sub-window's geometry is relative to the viewport, so the room starts at 0,0 and takes
        // the viewport's size, not the area's.
        const QRect room(QPoint(0, 0), area.viewport()->size());
        // The allowance of 20 by 40 keeps the check from demanding the full room. With a viewport
        // 800 wide, a screen asking for 1400 must get at least 780, while one asking for 300 must
        // keep its 300.
        const QSize wanted = screen.boundedTo(room.size() - QSize(20, 40));
        QTRY_VERIFY(room.contains(sub->geometry()) && sub->width() >= wanted.width()
                    && sub->height() >= wanted.height());
        SetMainMdiArea(nullptr);
    }

    // When the area widens or narrows (the side menu folding), a screen against the edge the
    // reader starts at stays against it: the left in English, the right in Arabic.
    void screensKeepTheirPlaceWhenTheAreaResizes_data()
    {
        // The sub-window is 300 wide in an area of 800, so at x = 500 it touches the right edge.
        // Widening to 1000 moves it to 1000 - 300 = 700, and narrowing to 700 moves it to 400.
        // From x = 100 it ends at 400, away from the edge, and stays. An area of 200 would give
        // -100, which is held at 0.
        QTest::addColumn<bool>("rtl");
        QTest::addColumn<int>("areaWidth");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("expectedX");
        QTest::newRow("en wider") << false << 1000 << 0 << 0;
        QTest::newRow("ar wider") << true << 1000 << 500 << 700;
        QTest::newRow("ar wider, past the edge") << true << 1000 << 600 << 700;
        QTest::newRow("ar wider, away from the edge") << true << 1000 << 100 << 100;
        QTest::newRow("ar narrower") << true << 700 << 500 << 400;
        QTest::newRow("ar narrower than the screen") << true << 200 << 500 << 0;
    }

    void screensKeepTheirPlaceWhenTheAreaResizes()
    {
        QFETCH(bool, rtl);
        QFETCH(int, areaWidth);
        QFETCH(int, x);
        QFETCH(int, expectedX);
        QMdiArea area;
        area.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        // Without a frame the viewport is as wide as the area, so the width waited for below is
        // exactly areaWidth.
        area.setFrameShape(QFrame::NoFrame);
        area.resize(800, 600);
        SetMainMdiArea(&area);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        auto *form = new QWidget;
        form->resize(260, 200);
        QMdiSubWindow *sub = AddToMainArea(form);
        sub->show();
        // Waits until the opening has given the window its size; only then are the width and place
        // set by hand, so that the opening cannot overwrite them.
        QTRY_VERIFY(sub->width() >= 260);
        sub->resize(300, sub->height());
        sub->move(x, 10);
        area.resize(areaWidth, 600);
        // The area's new width has to arrive first, as the sub-window's move follows from it. Only
        // x may change; y stays at 10.
        QTRY_COMPARE(area.viewport()->width(), areaWidth);
        QTRY_COMPARE(sub->x(), expectedX);
        QCOMPARE(sub->y(), 10);
        SetMainMdiArea(nullptr);
    }

    // Exit, Esc or OK close the screen itself: its frame goes too, once and without asking it
    // again; a refused close keeps both.
    void closingAScreenClosesItsSubWindow()
    {
        QMdiArea area;
        SetMainMdiArea(&area);
        area.show();
        auto *closing = new QWidget;
        auto *sub = area.addSubWindow(closing);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        QPointer<QMdiSubWindow> guard(sub);
        // Closes the screen and not its frame; the frame has to notice this and follow.
        QVERIFY(closing->close());
        // The pointer turns null once the frame is really deleted, which happens in the event loop
        // after close() has returned.
        QTRY_VERIFY(!guard);
        QCOMPARE(area.subWindowList().size(), 0);

        auto *refusing = new RefusingWindow;
        auto *kept = area.addSubWindow(refusing);
        kept->show();
        QVERIFY(!refusing->close());
        // Gives queued events time to run, so that a frame closing late after the refusal would
        // show up in the checks below.
        QTest::qWait(20);
        QCOMPARE(area.subWindowList().size(), 1);
        QVERIFY(kept->isVisible());
        SetMainMdiArea(nullptr);
    }

    // Content that cannot shrink to the area scrolls inside its sub-window: the sub-window lies
    // inside the area, the screen keeps its smallest size, and it still closes with its frame.
    void aScreenLargerThanTheAreaScrollsInside()
    {
        MainAreaShown shown;
        QMdiArea &area = shown.area;
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        auto *screen = new QWidget;
        screen->setObjectName(QStringLiteral("WideScreen"));
        auto *layout = new QHBoxLayout(screen);
        auto *box = new QLineEdit(screen);
        // Through the layout this becomes the screen's own smallest size, which is beyond the
        // 800x600 area in both directions.
        box->setMinimumSize(1200, 700);
        layout->addWidget(box);
        QPointer<QMdiSubWindow> sub = AddToMainArea(screen);
        screen->show();
        QTRY_VERIFY(area.viewport()->rect().contains(sub->geometry()) && sub->isVisible());
        // With the scrolling frame in between, the sub-window's direct widget is no longer the
        // screen. The lookups from frame to screen, from screen to frame and by object name all
        // have to see past it.
        QCOMPARE(ScreenIn(sub), screen);
        QCOMPARE(SubWindowOf(screen), sub.data());
        QCOMPARE(FindOpenForm(QStringLiteral("WideScreen")), screen);
        QVERIFY(screen->width() >= 1200 && screen->height() >= 700);
        QVERIFY(screen->close());
        QTRY_VERIFY(!sub);

        // Deleted inside its scrolling frame, it leaves no frame either.
        auto *refused = new QWidget;
        auto *wide = new QLineEdit(refused);
        // Only the width is too large here, which is already enough for the screen to be put into
        // a scrolling frame.
        wide->setMinimumSize(1200, 100);
        (new QHBoxLayout(refused))->addWidget(wide);
        sub = AddToMainArea(refused);
        refused->show();
        // Makes sure the scrolling frame is there before the screen is deleted; otherwise the case
        // would test an ordinary sub-window.
        QTRY_VERIFY(sub->widget() != refused && SubWindowOf(refused) == sub);
        delete refused;
        QTRY_VERIFY(!sub);

        // Its Close button (Esc) closes the screen, not the scrolling frame around it: the
        // screen's own close runs and the sub-window goes with it, with no empty frame left.
        // Pressed as soon as the frame is made, before any queued event has run.
        QPointer<QWidget> closed = new QWidget;
        auto *content = new QLineEdit(closed);
        content->setMinimumSize(1200, 700);
        auto *close = new n47::Tk47dbSpeedButton(closed);
        close->Set_DataAction(n47::atCloseForm);
        auto *row = new QHBoxLayout(closed);
        row->addWidget(content);
        row->addWidget(close);
        sub = AddToMainArea(closed);
        closed->show();
        // Called directly to make the scrolling frame now, where the screens above waited for the
        // event loop to do it.
        FitIntoArea(sub);
        QVERIFY(sub->widget() != closed && SubWindowOf(closed) == sub);
        close->Core()->Click();
        // Checked without running the event loop: the screen has to be hidden by the click itself,
        // while its sub-window is deleted later.
        QVERIFY(!closed->isVisible());
        QTRY_VERIFY(!sub);
        QCOMPARE(area.subWindowList().size(), 0);
    }

    // A screen deleted inside its sub-window (an opening it refused) leaves no empty frame; a
    // screen opened in the area takes the focus, so that its keys act in it.
    void aDeletedScreenTakesItsFrameAndAnOpenedOneTheFocus()
    {
        MainAreaShown shown;
        QMdiArea &area = shown.area;
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        // A widget has the keyboard focus only while its window is active, so the focus check at
        // the end depends on this.
        QApplication::setActiveWindow(&area);

        auto *refused = new QWidget;
        QPointer<QMdiSubWindow> frame = AddToMainArea(refused);
        QVERIFY(frame);
        // The screen is deleted without ever having been shown, so its frame cannot rely on a
        // close event to learn of it.
        delete refused;
        QTRY_VERIFY(!frame);
        QCOMPARE(area.subWindowList().size(), 0);

        auto *screen = new QWidget;
        // The label comes first but takes no focus, so the focus has to reach the line edit behind
        // it.
        auto *label = new QLabel(QStringLiteral("Name"), screen);
        auto *box = new QLineEdit(screen);
        auto *layout = new QHBoxLayout(screen);
        layout->addWidget(label);
        layout->addWidget(box);
        QMdiSubWindow *sub = AddToMainArea(screen);
        screen->show();
        area.setActiveSubWindow(sub);
        QTRY_VERIFY(box->hasFocus());
    }

    // A screen in a window of its own opens over the middle of the main window's area.
    void aWindowOfItsOwnOpensOverTheArea()
    {
        QMdiArea area;
        // The area is larger than the 400x300 card, so a centred card fits with 100 to spare at
        // each side and 50 above and below.
        area.setGeometry(100, 50, 600, 400);
        SetMainMdiArea(&area);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QPointer<QWidget> card =
            OpenScreen(QStringLiteral("WindowOverTheArea"), QString(), OpenRight::None, [] {
                auto *w = new QWidget;
                w->setAttribute(Qt::WA_DeleteOnClose);
                w->resize(400, 300);
                return w;
            });
        QVERIFY(card && card->isWindow());
        // The card is a window and has screen coordinates, so the area's corner is mapped to the
        // screen before the two are compared.
        const QRect over(area.mapToGlobal(QPoint(0, 0)), area.size());
        QVERIFY2(over.contains(card->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                 .arg(card->x())
                                                                 .arg(card->y())
                                                                 .arg(card->width())
                                                                 .arg(card->height())));
        // A difference of one pixel is allowed because QRect::center() works in whole numbers and
        // rounds.
        QVERIFY(qAbs(card->geometry().center().x() - over.center().x()) <= 1);
        QVERIFY(qAbs(card->geometry().center().y() - over.center().y()) <= 1);
        card->close();
        SetMainMdiArea(nullptr);
    }

    // A screen opened in a window of its own closes with Ctrl+W, as sub-windows do.
    void closeKeyClosesAScreenOfItsOwn()
    {
        // Runs with no main area at all, so opening the screen and handling its close key must not
        // depend on one.
        SetMainMdiArea(nullptr);
        QPointer<QWidget> card =
            OpenScreen(QStringLiteral("CardOfItsOwn"), QString(), OpenRight::None, [] {
                auto *w = new QWidget;
                w->setAttribute(Qt::WA_DeleteOnClose);
                return w;
            });
        QVERIFY(card);
        QVERIFY(card->isWindow());
        // The key is sent only once the window is active, as shortcuts are matched against the
        // active window.
        QApplication::setActiveWindow(card);
        QVERIFY(QTest::qWaitForWindowActive(card));
        QTest::keyClick(card, Qt::Key_W, Qt::ControlModifier);
        // Ctrl+W must really close the window: the pointer turns null only through the
        // WA_DeleteOnClose set in the factory above.
        QTRY_VERIFY(!card);
    }
};

} // namespace clientutilities_test

NV_TEST_MAIN(clientutilities_test::TestClientUtilities)
#include "tst_clientutilities.moc"
