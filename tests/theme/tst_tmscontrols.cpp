// The bilingual glass button, smooth label and curvy panel: the form-wide hot key, caption, hint
// and font switching, and the caption label of the curvy panel.
#include "client/foundation/theme/TmsControls.h"
#include "tests/support/TestMain.h"
#include "tests/ui/UiTestSupport.h"

#include <QSignalSpy>

namespace tmscontrols_test {

using norvane::test::KeyForm;
using norvane::test::TestHome;
namespace theme = norvane::theme;

// The tests switch language through the layout direction of the form, which Qt hands down to
// children that have none of their own. The controls react to that change, so no test has to call
// them to switch caption, hint or font.
class TestTmsControls : public QObject
{
    Q_OBJECT
    TestHome m_home;

private slots:
    void initTestCase() { norvane::test::initUiTest(m_home); }

    // In each row the key ends in one place: either the button is clicked and the form's list
    // stays empty, or there is no click and the form receives the key. The last row guards against
    // a disabled button swallowing its key.
    void hotKey_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QList<int>>("formKeys");
        QTest::newRow("Ctrl+S clicks, the form sees nothing")
            << true << int(Qt::Key_S) << 1 << QList<int>{};
        QTest::newRow("another key reaches the form")
            << true << int(Qt::Key_D) << 0 << QList<int>{Qt::Key_D};
        QTest::newRow("disabled button lets Ctrl+S through")
            << false << int(Qt::Key_S) << 0 << QList<int>{Qt::Key_S};
    }

    void hotKey()
    {
        QFETCH(bool, enabled);
        QFETCH(int, key);
        QFETCH(int, clicks);
        QFETCH(QList<int>, formKeys);
        KeyForm form;
        form.resize(300, 120);
        // The form is the parent and deletes the button, so the plain new needs no delete.
        auto *button = new theme::TMyAdvGlassButton(&form);
        button->setCaptionE(QStringLiteral("Save"));
        button->setHotKey(QKeySequence(Qt::CTRL | Qt::Key_S));
        button->setEnabled(enabled);
        // With no hint given, the tooltip is the key's text alone, and it is there for the
        // disabled button as well.
        QCOMPARE(button->toolTip(), QKeySequence(Qt::CTRL | Qt::Key_S).toString());
        QSignalSpy spy(button, &QAbstractButton::clicked);
        // Key events depend on an active window, so the form is activated before the key is sent.
        QVERIFY(norvane::test::activate(&form));
        // The key goes to the form and not to the button, which shows that the hot key works
        // without the button having the focus.
        QTest::keyClick(&form, Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(spy.count(), clicks);
        // The modifier's own press reaches the form in every case.
        form.keys.removeAll(Qt::Key_Control);
        QCOMPARE(form.keys, formKeys);
    }

    void emptyArabicCaptionKeepsEnglish_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("glass button") << 0;
        QTest::newRow("smooth label") << 1;
        QTest::newRow("curvy panel") << 2;
    }

    void emptyArabicCaptionKeepsEnglish()
    {
        QFETCH(int, kind);
        QWidget form;
        QString shown;
        // The button gets no Arabic caption at all. The English one is set first and the direction
        // turned afterwards, so the fallback has to happen during the switch.
        if (kind == 0) {
            auto *b = new theme::TMyAdvGlassButton(&form);
            b->setCaptionE(QStringLiteral("Print"));
            b->setHintE(QStringLiteral("Print it"));
            form.setLayoutDirection(Qt::RightToLeft);
            shown = b->text();
            QCOMPARE(b->toolTip(), QString()); // the Arabic hint, even when empty
        } else if (kind == 1) {
            auto *l = new theme::TMyAdvSmoothLabel(&form);
            l->setCaptionE(QStringLiteral("Print"));
            // A caption of blanks alone must count as empty, or the label would look bare in
            // Arabic.
            l->setCaptionA(QStringLiteral("   "));
            form.setLayoutDirection(Qt::RightToLeft);
            shown = l->text();
        } else {
            auto *p = new theme::TMYCurvyPanelSmooth(&form);
            p->setCaptionE(QStringLiteral("Print"));
            form.setLayoutDirection(Qt::RightToLeft);
            shown = p->caption();
            // The panel draws its caption through a label of its own, so the fallback has to reach
            // that label as well as caption().
            QCOMPARE(p->label()->text(), QStringLiteral("Print"));
        }
        QCOMPARE(shown, QStringLiteral("Print"));
    }

    void arabicFontOfSmoothLabel_data()
    {
        QTest::addColumn<bool>("rtl");
        QTest::newRow("right to left shows it at once") << true;
        QTest::newRow("left to right keeps its font") << false;
    }

    void arabicFontOfSmoothLabel()
    {
        QFETCH(bool, rtl);
        theme::TMyAdvSmoothLabel label;
        label.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        const int before = label.font().pointSize();
        QFont big = label.font();
        // Ten points more than the normal size, so the Arabic font can be told from the other one
        // by its size alone.
        big.setPointSize(before + 10);
        label.setFontA(big);
        // Setting the Arabic font changes the visible font only while the label runs right to
        // left; otherwise it is kept for the next switch.
        QCOMPARE(label.font().pointSize(), rtl ? before + 10 : before);
        // Each caption is set while its own direction is in force. The last switch then returns to
        // Arabic, so both rows must end with the Arabic text and the large font, including the row
        // that began left to right.
        label.setLayoutDirection(Qt::RightToLeft);
        label.setCaptionA(QStringLiteral(u"عنوان"));
        label.setLayoutDirection(Qt::LeftToRight);
        label.setCaptionE(QStringLiteral("Title"));
        label.setLayoutDirection(Qt::RightToLeft);
        QCOMPARE(label.text(), QStringLiteral(u"عنوان"));
        QCOMPARE(label.font().pointSize(), before + 10);
    }

    void curvyPanelCaptionLabel_data()
    {
        QTest::addColumn<bool>("rtl");
        QTest::newRow("right to left at the right edge") << true;
        QTest::newRow("left to right at 20") << false;
    }

    void curvyPanelCaptionLabel()
    {
        QFETCH(bool, rtl);
        QWidget form;
        form.resize(600, 100);
        auto *panel = new theme::TMYCurvyPanelSmooth(&form);
        panel->setGeometry(10, 10, 300, 50);
        panel->setCaptionA(QStringLiteral(u"بيانات الصنف"));
        panel->setCaptionE(QStringLiteral("Item data"));
        form.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Resized after showing so that the label has to be placed anew. A position left over from
        // the width of 300 would end at 290 and not at 490.
        panel->resize(500, 50);
        const QRect label = panel->label()->geometry();
        // In a panel 50 high, a label of 45 starting at 1 ends at 46 and leaves 4 below it.
        QCOMPARE(label.height(), 45);
        QCOMPARE(label.top(), 1);
        if (rtl) {
            // QRect::right() is one less than left plus width, so 1 is added to get the true edge,
            // 500 - 10 = 490.
            QCOMPARE(label.right() + 1, 500 - 10);
            QCOMPARE(panel->caption(), QStringLiteral(u"بيانات الصنف"));
        } else {
            QCOMPARE(label.left(), 20);
        }
        // Text and font must be of the same language, or the widths differ. CaptionTextWidth
        // already gives 20 for an empty text, and the label adds another 20 to its result.
        QCOMPARE(label.width(), theme::CaptionTextWidth(rtl ? panel->label()->captionA()
                                                            : panel->label()->captionE(),
                                                        rtl ? panel->fontA() : panel->fontE())
                                    + 20);
    }

    void blankTextAndWidth()
    {
        // Tabs count as blank too, while a single letter between blanks makes the text count as
        // filled.
        QVERIFY(theme::IsBlankText(QStringLiteral("  \t")));
        QVERIFY(!theme::IsBlankText(QStringLiteral(" a ")));
        const QFont f;
        QCOMPARE(theme::CaptionTextWidth(QString(), f), 20);
        // The bound of 40 is twice the result for no text, so the width has to grow with the
        // caption itself.
        QVERIFY(theme::CaptionTextWidth(QStringLiteral("Wide caption"), f) > 40);
    }
};

} // namespace tmscontrols_test

NV_TEST_MAIN(tmscontrols_test::TestTmsControls)
#include "tst_tmscontrols.moc"
