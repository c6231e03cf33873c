// The windows both programs share: the progress windows (their percentage rounds a half to the
// even neighbour) and the about box, in both languages.
#include "library/components/appforms/AppAbout.h"
#include "library/components/appforms/ProgressForms.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"
#include "tests/ui/UiTestSupport.h"

#include <QPointer>
#include <QProgressBar>
#include <QtTest/QtTest>

namespace ui_appforms_test {

using namespace norvane;

// Each window is driven through its own calls and then read back by its titles and labels. The
// direction is global to the process, so init() puts it back to left-to-right before each test
// function and each data row.
class tst_ui_appforms : public QObject
{
    Q_OBJECT
    const test::ScopedGlobal<bool> m_direction{n47::IsRightToLeft, n47::SetRightToLeft, false};
    test::TestHome home;

private slots:
    void initTestCase() { test::initUiTest(home); }
    void init() { m_direction.set(false); }

    // Exact halves tell the rounding rules apart: 5 of 200 is 2.5 and 1 of 200 is 0.5, which
    // rounding half up would turn into 3 and 1 instead of 2 and 0.
    void percent_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("percent");
        QTest::newRow("2.5 -> 2") << 5 << 200 << 2;
        QTest::newRow("3.5 -> 4") << 7 << 200 << 4;
        QTest::newRow("0.5 -> 0") << 1 << 200 << 0;
        QTest::newRow("1.5 -> 2") << 3 << 200 << 2;
        QTest::newRow("33.33 -> 33") << 1 << 3 << 33;
        QTest::newRow("66.67 -> 67") << 2 << 3 << 67;
        QTest::newRow("full") << 200 << 200 << 100;
        // A maximum of 0 must give 0, not a division by zero.
        QTest::newRow("max 0") << 5 << 0 << 0;
        // Position times 100 is 200,000,000,000 here, far beyond a 32-bit int, so the product
        // needs a wider type.
        QTest::newRow("large") << 2000000000 << 2000000000 << 100;
    }
    void percent()
    {
        QFETCH(int, position);
        QFETCH(int, max);
        QFETCH(int, percent);
        QCOMPARE(n47::ProgressPercent(position, max), percent);
    }

    // Both windows: "[0%]" or the designed caption at first, then the rounded percentage in
    // both languages; closing frees them.
    void progressWindows()
    {
        // QPointer turns null once the form is destroyed, so the check after closing never touches
        // a dead object.
        QPointer<n47::TProgressBarForm> form = n47::TProgressBarForm::CreateProgress(
            0, 200, QStringLiteral("نسخ "), QStringLiteral("Copying "));
        QVERIFY(form->isVisible());
        QCOMPARE(form->windowTitle(), QStringLiteral("Copying [0%]"));
        form->IncreaseProgressBar(5);
        QCOMPARE(form->windowTitle(), QStringLiteral("Copying [2%]"));
        // Steps add up: 5 + 2 = 7 of 200 is 3.5%, shown as 4%.
        form->IncreaseProgressBar(2);
        // Both language captions are rewritten at each step, not only the one on show.
        QCOMPARE(form->Fx->Caption_e(), QStringLiteral("Copying [4%]"));
        QCOMPARE(form->Fx->Caption_a(), QStringLiteral("نسخ [4%]"));
        QVERIFY(form->grab().save(test::screenshotDir() + QStringLiteral("/progress-form.png")));
        form->CloseProgressBar();
        // The form may be freed only when control returns to the event loop, so the check keeps
        // running events until the pointer clears.
        QTRY_VERIFY(form.isNull());

        QPointer<n47::TProg> prog = n47::TProg::CreateProgress(
            nullptr, 0, 200, QStringLiteral("تحميل "), QStringLiteral("Loading "));
        QVERIFY(prog->isVisible());
        // Unlike the first window, this one keeps its designed caption until the first step.
        QCOMPARE(prog->windowTitle(), QStringLiteral("Please wait ............."));
        QVERIFY(prog->windowFlags() & Qt::WindowStaysOnTopHint);
        prog->IncreaseProgressBar(5);
        QCOMPARE(prog->windowTitle(), QStringLiteral("Loading [2%]"));
        prog->IncreaseProgressBar(2);
        // The bar holds the position itself, 5 + 2, not the percentage.
        QCOMPARE(prog->ProgressBar1->value(), 7);
        QCOMPARE(prog->Fx->Caption_a(), QStringLiteral("تحميل [4%]"));
        QVERIFY(prog->grab().save(test::screenshotDir() + QStringLiteral("/progress-prog.png")));
        prog->CloseProgressBar();
        QTRY_VERIFY(prog.isNull());
    }

    void aboutBox_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::newRow("english") << false;
        QTest::newRow("arabic") << true;
    }
    // Titles and version in the language; Ctrl+Escape leaves the box open, Escape closes it.
    void aboutBox()
    {
        QFETCH(bool, arabic);
        // Set before the box is built, because nothing after construction changes the language
        // here.
        const test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
        n47::TAppAbout about(QStringLiteral("3.0.51"));
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QVERIFY(about.windowFlags() & Qt::FramelessWindowHint);
        // The two spaces in this English name are part of the expected text; Info1 below has one.
        QCOMPARE(about.xappName->text(), arabic ? QStringLiteral("نظام ادارة المستودعات")
                                                : QStringLiteral("Norvane  System"));
        QCOMPARE(about.Info1->text(), arabic ? QStringLiteral("نظام ادارة المستودعات")
                                             : QStringLiteral("Norvane System"));
        QCOMPARE(about.LVer->text(),
                 arabic ? QStringLiteral("الإصدار: 3.0.51") : QStringLiteral("Ver: 3.0.51"));
        QVERIFY(about.grab().save(
            test::screenshotDir()
            + (arabic ? QStringLiteral("/about-ar.png") : QStringLiteral("/about-en.png"))));
        // The modified key has to come first: plain Escape hides the box, and nothing could be
        // learned after that.
        QTest::keyClick(&about, Qt::Key_Escape, Qt::ControlModifier);
        QVERIFY(about.isVisible());
        QTest::keyClick(&about, Qt::Key_Escape);
        QVERIFY(!about.isVisible());
        // A QDialog normally answers Escape with Rejected; this box ends as Accepted.
        QCOMPARE(about.result(), int(QDialog::Accepted));
    }
};

} // namespace ui_appforms_test

NV_TEST_MAIN(ui_appforms_test::tst_ui_appforms)
#include "tst_ui_appforms.moc"
