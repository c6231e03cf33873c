// Restyling a form: pass 1 on a sample form holding every class of the rules, pass 2 replacing
// the kit's buttons, a second restyling, and screenshots before and after in both languages.
#include "ThemeFixture.h"

#include "client/foundation/theme/FormRestyle.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/IniFile.h"
#include "library/components/widgets/N47Boxes.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QSignalSpy>

namespace restyle_test {

using norvane::test::SampleThemeForm;
using norvane::test::TestHome;
namespace theme = norvane::theme;

namespace {

// The colour, caption or size of a sample component that a row of the table asks for.
QVariant observed(SampleThemeForm &f, const QString &component, const QString &what)
{
    // The name search goes through the whole tree under the form. An unknown name comes back as
    // text such as "<no gridN52>", so the comparison fails with the component's name in the output
    // instead of following a null pointer.
    QObject *o = f.form.findChild<QObject *>(component);
    if (!o)
        return QStringLiteral("<no %1>").arg(component);
    // "columnColor:3" splits into the key "columnColor" and index 3. A key without a colon, such
    // as "height", has an empty second section, which toInt turns into 0.
    const QString key = what.section(u':', 0, 0);
    const int index = what.section(u':', 1, 1).toInt();
    // Height is answered before the casts by class because it applies to whatever widget is named.
    // The static_cast is unchecked, so a "height" row must name a widget.
    if (key == QLatin1String("height"))
        return static_cast<QWidget *>(o)->height();
    // Colours are cast to uint so that they have the same type inside the QVariant as the table's
    // literals with the suffix u. A key that the panel block does not answer falls through to the
    // blocks below.
    if (auto *p = qobject_cast<n47::Tk47Panel *>(o)) {
        if (key == QLatin1String("colorFrom"))
            return uint(p->colorFrom());
        if (key == QLatin1String("colorTo"))
            return uint(p->colorTo());
        if (key == QLatin1String("captionA"))
            return p->captionA();
        if (key == QLatin1String("captionE"))
            return p->captionE();
        if (key == QLatin1String("gradFill"))
            return p->gradFill();
    }
    // The index picks the column and is not checked here, so a row must name a column that the
    // sample grid has.
    if (auto *g = qobject_cast<n47::Tk47CustomDBGrid *>(o)) {
        if (key == QLatin1String("columnColor"))
            return uint(g->Columns()[index]->Color());
        if (key == QLatin1String("titleColor"))
            return uint(g->Columns()[index]->Title()->Color());
        if (key == QLatin1String("titleCaption"))
            return g->Columns()[index]->Title()->Caption();
    }
    if (auto *b = qobject_cast<QAbstractButton *>(o)) {
        if (key == QLatin1String("text"))
            return b->text();
        // The directory is cut off because the glyphs lie in the test's own home, whose path the
        // table cannot know. The case of the file name is kept, which the "SEARCH.BMP" row relies
        // on.
        if (key == QLatin1String("glyph"))
            return QFileInfo(b->property("GlyphFile").toString()).fileName();
    }
    if (auto *l = qobject_cast<n47::Tk47Label *>(o)) {
        if (key == QLatin1String("color"))
            return uint(l->color());
        if (key == QLatin1String("transparent"))
            return l->transparent();
    }
    // This comes after the blocks by class since the look is a property that different classes can
    // carry. Without it the result is an invalid QVariant, which does not equal the expected text.
    if (key == QLatin1String("look"))
        return o->property("nvLook");
    return QStringLiteral("<no %1 on %2>").arg(what, component);
}

// Class and name are joined in the order FormComponents gives, so comparing two lists reveals a
// created, renamed, exchanged or reordered component.
QStringList componentNames(QWidget *form)
{
    QStringList names;
    for (QObject *o : theme::FormComponents(form))
        names << QString::fromLatin1(o->metaObject()->className()) + u' ' + o->objectName();
    return names;
}

// Writes the stored setting, not the field in SetupData. The value has to be in place before
// RestyleForm runs; glassButtonsReplaceWhenChosen then expects to find it in SetupData.
void setGlass(bool on)
{
    n47::SaveSetting(QStringLiteral("MainTheme"), QStringLiteral("SetupData.UseglassButton"),
                     on ? QStringLiteral("True") : QStringLiteral("False"));
}

} // namespace

// Each restyling test builds its own SampleThemeForm, but the settings, SetupData and the language
// direction are shared by the whole run. A test that changes one of them must put it back itself
// unless init() does so.
class TestRestyle : public QObject
{
    Q_OBJECT
    const norvane::test::ScopedGlobal<bool> m_direction{n47::IsRightToLeft, n47::SetRightToLeft,
                                                        false};
    TestHome m_home;

private slots:
    void initTestCase()
    {
        norvane::test::initUiTest(m_home);
        n47::InstallWidgetPrompts();
        // The glyph files must exist before the first restyling, because the glyph rows expect
        // buttons to find their pictures by file name.
        norvane::test::writeSampleGlyphs(m_home.path());
    }

    // Qt Test calls this before each test function and again before each data row. It undoes what
    // the memory and glass tests leave set. UseCurvey is not reset, so the tests that check it
    // give it a value first.
    void init()
    {
        m_direction.set(false);
        norvane::shared::SetupData().OptmizememoryTheme = false;
        setGlass(false);
    }

    void optimizedMemoryLeavesTheDesign()
    {
        SampleThemeForm f;
        norvane::shared::SetupData().OptmizememoryTheme = true;
        // UseCurvey serves as a marker: a restyling that loads the theme settings turns it off, as
        // passOne checks. Finding it still true below shows that this path returns before the
        // settings are loaded.
        norvane::shared::SetupData().UseCurvey = true;
        const QStringList before = componentNames(&f.form);
        theme::RestyleForm(&f.form, true);
        QVERIFY(norvane::shared::SetupData().UseCurvey);
        // 25 and "Close" are the values of the design; a restyled form would show 35 and " Close".
        QCOMPARE(f.capBar->height(), 25);
        QCOMPARE(f.btnClose->text(), QStringLiteral("Close"));
        QCOMPARE(componentNames(&f.form), before);
    }

    void brokenThemeKeyStopsBeforeAnyComponent()
    {
        SampleThemeForm f;
        norvane::shared::SetupData().UseCurvey = true;
        n47::SaveSetting(QStringLiteral("MainTheme"), QStringLiteral("SetupData.Flat"),
                         QStringLiteral("perhaps"));
        QVERIFY_THROWS_EXCEPTION(n47::Exception, theme::RestyleForm(&f.form, true));
        // The good value goes back before the checks below, since a failing check leaves the
        // function at once and the bad text would then reach the later tests.
        n47::SaveSetting(QStringLiteral("MainTheme"), QStringLiteral("SetupData.Flat"),
                         QStringLiteral("True"));
        // UseCurvey has already changed although the load failed at Flat, so settings read before
        // the bad key stay in effect. The height and the name below show that the form itself was
        // not touched.
        QVERIFY(!norvane::shared::SetupData().UseCurvey);
        QCOMPARE(f.capBar->height(), 25);
        QCOMPARE(f.btnSave->objectName(), QStringLiteral("btnSave"));
    }

    void passOne_data()
    {
        QTest::addColumn<bool>("rtl");
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QVariant>("expected");
        const QString e;
        // Component and key pass through Latin-1, so they must be plain ASCII or Latin-1 text.
        // Arabic text can only come in through the expected value.
        auto row = [](const char *name, bool rtl, const char *component, const char *what,
                      const QVariant &expected) {
            QTest::newRow(name) << rtl << QString::fromLatin1(component)
                                << QString::fromLatin1(what) << expected;
        };
        // The three height rows tell name and height apart: FormCapTitle and pnlPlain both start
        // at 25 and only the first grows, while PFPanelTall is already at 40 and stays there.
        row("FormCap panel of 25 becomes 35", false, "FormCapTitle", "height", 35);
        row("PFPanel of 40 stays 40", false, "PFPanelTall", "height", 40);
        row("other panel keeps 25", false, "pnlPlain", "height", 25);
        row("white to button face: from", false, "gpWhite", "colorFrom", 0xFBF0E6u);
        row("white to button face: to", false, "gpWhite", "colorTo", 0xFBF0E6u);
        row("other gradient keeps from", false, "gpOther", "colorFrom", 0x00FFFFu);
        row("other gradient keeps to", false, "gpOther", "colorTo", 0x0080FFu);
        // These numbers hold blue in the highest byte, so 0xFA0000 is a blue and not a red.
        row("caption bar turns blue", false, "FormCapTitle", "colorFrom", 0xFA0000u);
        row("padded English placeholder cleared", false, "pnlHint", "captionE", e);
        row("padded Arabic placeholder cleared", false, "pnlHint", "captionA", e);
        // This caption begins like the placeholder but goes on, so the rule has to compare the
        // whole trimmed text; a test of the beginning alone would wipe a real caption.
        row("caption beginning with placeholder stays", false, "pnlNow", "captionE",
            QStringLiteral("Type the caption now"));
        // Five columns show the alternation: 0, 2 and 4 take 0xE0E8EC, 1 and 3 take 0xF0F0F0.
        row("N52 grid column 0", false, "gridN52", "columnColor:0", 0xE0E8ECu);
        row("N52 grid column 1", false, "gridN52", "columnColor:1", 0xF0F0F0u);
        row("N52 grid column 2", false, "gridN52", "columnColor:2", 0xE0E8ECu);
        row("N52 grid column 3", false, "gridN52", "columnColor:3", 0xF0F0F0u);
        row("N52 grid column 4", false, "gridN52", "columnColor:4", 0xE0E8ECu);
        row("N52 grid title 1", false, "gridN52", "titleColor:1", 0xC8F0FAu);
        // The flag true makes passOne set the direction to right to left before it builds the
        // form, which is what brings out the Arabic titles.
        row("skinned grid titles in Arabic", true, "gridSkin", "titleCaption:0",
            QStringLiteral(u"الرقم"));
        row("skinned grid second Arabic title", true, "gridSkin", "titleCaption:1",
            QStringLiteral(u"الاسم"));
        row("skinned grid titles stay English", false, "gridSkin", "titleCaption:0",
            QStringLiteral("Number"));
        row("skinned grid column colour", false, "gridSkin", "columnColor:1", 0xF0F0F0u);
        row("data speed button gets a leading blank", false, "btnCloseForm", "text",
            QStringLiteral(" Close"));
        row("data speed button glyph by its name", false, "btnCloseForm", "glyph",
            QStringLiteral("Exit.bmp"));
        row("speed button glyph, file case ignored", false, "btnFindItem", "glyph",
            QStringLiteral("SEARCH.BMP"));
        row("library panel takes the gradient", false, "pnlGradient", "gradFill", true);
        // 16511206 is 0xFBF0E6 in decimal (251 * 65536 + 240 * 256 + 230), the same colour that
        // the gpWhite rows expect.
        row("library panel takes the theme colour", false, "pnlGradient", "colorFrom", 16511206u);
        row("library label turns transparent", false, "lblName", "transparent", true);
        // The data text is the counterpart of lblName above: it must not be transparent, or its
        // own colour in the next row would not show.
        row("data text is painted", false, "txtName", "transparent", false);
        row("data text colour", false, "txtName", "color", 0xF0F0F0u);
        row("glass button takes the style", false, "gbOk", "look", QStringLiteral("glass"));
        row("curvy panel takes the style", false, "cpInfo", "look", QStringLiteral("curvy"));
    }

    void passOne()
    {
        QFETCH(bool, rtl);
        QFETCH(QString, component);
        QFETCH(QString, what);
        QFETCH(QVariant, expected);
        // Set before the form is built, so that the form starts in the row's language. The guard
        // puts the old direction back even when a check below fails and returns early.
        const norvane::test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, rtl);
        SampleThemeForm f;
        // Set to the opposite of what the theme gives, so that false after the call proves that
        // the settings were loaded again.
        norvane::shared::SetupData().UseCurvey = true;
        theme::RestyleForm(&f.form, false);
        QVERIFY(!norvane::shared::SetupData().UseCurvey);
        QCOMPARE(observed(f, component, what), expected);
        QCOMPARE(f.form.layoutDirection(), rtl ? Qt::RightToLeft : Qt::LeftToRight);
    }

    void captionBarsWithThemesDisabled_data()
    {
        QTest::addColumn<bool>("disabled");
        QTest::newRow("themes on: white on the caption colour") << false;
        QTest::newRow("themes off: black text, panel as designed") << true;
    }

    void captionBarsWithThemesDisabled()
    {
        QFETCH(bool, disabled);
        norvane::shared::SetupData().DisableThemes = disabled;
        SampleThemeForm f;
        // Read before the restyling, so the row with themes off compares with the design's own
        // value and not with an assumed one.
        const bool wasGradient = f.cap40->gradFill();
        theme::RestyleForm(&f.form, false);
        // Cleared before the first check because init() does not reset it; a failing check would
        // otherwise leave themes disabled for the tests that follow.
        norvane::shared::SetupData().DisableThemes = false;
        QCOMPARE(f.cap40->label()->palette().color(QPalette::WindowText),
                 disabled ? QColor(Qt::black) : QColor(Qt::white));
        QCOMPARE(f.cap40->label()->font().pointSize(), 14);
        QCOMPARE(f.cap40->gradFill(), disabled ? wasGradient : true);
        // The second caption bar must come out white on blue in both rows, so disabling themes
        // changes the result for cap40 but not for this one.
        QCOMPARE(f.capBar->label()->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(f.capBar->colorTo(), 0xFA0000u);
    }

    void replacesDataButton()
    {
        SampleThemeForm f;
        // The form is shown first because isVisible() on the new button is true only when its
        // parents are visible too. The position is taken before the call, while btnSave is still
        // the button in use.
        f.form.show();
        const QRect place = f.btnSave->geometry();
        theme::RestyleForm(&f.form, true);
        // Asking by type and name finds the replacement, because the old button has given up the
        // name and become btnSave_1. The old one is hidden but not deleted, so f.btnSave can still
        // be used.
        auto *fresh = f.form.findChild<n47::TsDBSpeedButtonMod *>(QStringLiteral("btnSave"));
        QVERIFY(fresh);
        QCOMPARE(QFileInfo(fresh->property("GlyphFile").toString()).fileName(),
                 QStringLiteral("save.bmp"));
        QCOMPARE(fresh->geometry(), place);
        QVERIFY(fresh->isVisible());
        QCOMPARE(fresh->text(), QStringLiteral("Save"));
        QCOMPARE(fresh->hintA(), QStringLiteral(u"حفظ السجل"));
        QCOMPARE(fresh->_DataAction(), n47::atSave);
        QCOMPARE(f.btnSave->objectName(), QStringLiteral("btnSave_1"));
        QVERIFY(f.btnSave->isHidden());
        // The data source moves over and is not shared: the old button must let go of it, and the
        // new one must hold the same source.
        QVERIFY(!f.btnSave->_DataSource());
        QCOMPARE(fresh->_DataSource(), f.source);

        // The new button saves the record and runs the screen's handler of the old one.
        f.data->append();
        f.data->fieldByName(u"Item_id")->setValue(7);
        QVERIFY(fresh->isEnabled());
        fresh->click();
        // Exactly one call: the old button's handler has to run, but not a second time through
        // both buttons. The state Browse and the one record below show that the save itself took
        // place as well.
        QCOMPARE(f.saveClicks, 1);
        QCOMPARE(f.data->state(), norvane::data::DataSetState::Browse);
        QCOMPARE(f.data->recordCount(), 1);

        auto *edit = f.form.findChild<n47::TsDBSpeedButtonMod *>(QStringLiteral("btnEditRecord"));
        QVERIFY(edit);
        QCOMPARE(edit->_DataAction(), n47::atUserOnClick);
    }

    void replacesPlainButtonKeepingItsHandler()
    {
        SampleThemeForm f;
        int finds = 0;
        // The handler is connected to the old button's signal, and Qt has no public way to list or
        // copy such connections. The count reaches 1 only if a click on the replacement sets off
        // the old button's signal.
        connect(f.btnFind, &QAbstractButton::clicked, this, [&finds] { ++finds; });
        theme::RestyleForm(&f.form, true);
        auto *fresh = f.form.findChild<ts::TsSpeedButtonMod *>(QStringLiteral("btnFindItem"));
        QVERIFY(fresh);
        QVERIFY(f.btnFind->isHidden());
        QCOMPARE(f.btnFind->objectName(), QStringLiteral("btnFindItem_1"));
        fresh->click();
        QCOMPARE(finds, 1);
        QVERIFY(f.form.findChild<ts::TsSpeedButtonMod *>(QStringLiteral("btnColour")));
    }

    // The screen enables and disables the button it made; its replacement follows, both ways.
    void replacementFollowsTheScreensEnabling()
    {
        SampleThemeForm f;
        // Disabled before the restyling, so the first check covers the state copied at the
        // replacement. The later calls go to the old button because that is the pointer a screen
        // still holds.
        f.btnFind->setEnabled(false);
        theme::RestyleForm(&f.form, true);
        auto *fresh = f.form.findChild<ts::TsSpeedButtonMod *>(QStringLiteral("btnFindItem"));
        QVERIFY(fresh);
        QVERIFY(!fresh->isEnabled());
        f.btnFind->setEnabled(true);
        QVERIFY(fresh->isEnabled());
        f.btnFind->setEnabled(false);
        QVERIFY(!fresh->isEnabled());
    }

    void replacementFollowsLanguageSwitches()
    {
        const norvane::test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, true);
        SampleThemeForm f;
        f.fx->SetLang(Qt::RightToLeft);
        f.btnSave->setHotKey(QKeySequence(Qt::Key_F2));
        theme::RestyleForm(&f.form, true);
        auto *fresh = f.form.findChild<n47::TsDBSpeedButtonMod *>(QStringLiteral("btnSave"));
        QVERIFY(fresh);
        // Mirrored position: a button at 120 with width 100 in a form 720 wide lands at 720 - 120
        // - 100 = 500. Switching back to English below must bring it to 120 again.
        QCOMPARE(fresh->x(), 720 - 120 - 100);
        QCOMPARE(fresh->text(), QStringLiteral(u"حفظ"));
        QCOMPARE(fresh->hotKey(), QKeySequence(Qt::Key_F2));
        // The key has to leave the old button when the new one takes it, or two buttons of one
        // form would claim F2.
        QVERIFY(f.btnSave->hotKey().isEmpty());
        direction.set(false);
        f.fx->SetLang(Qt::LeftToRight);
        QCOMPARE(fresh->x(), 120);
        QCOMPARE(fresh->text(), QStringLiteral("Save"));
    }

    void glassButtonsReplaceWhenChosen()
    {
        setGlass(true);
        SampleThemeForm f;
        theme::RestyleForm(&f.form, true);
        QVERIFY(norvane::shared::SetupData().UseglassButton);
        // With glass chosen the replacements are of the button classes TsDBButtonMod and
        // TsButtonMod, not of the speed button classes that the other tests look for.
        auto *save = f.form.findChild<n47::TsDBButtonMod *>(QStringLiteral("btnSave"));
        QVERIFY(save);
        QCOMPARE(save->property("nvLook").toString(), QStringLiteral("glass"));
        QCOMPARE(save->_DataSource(), f.source);
        QVERIFY(f.form.findChild<ts::TsButtonMod *>(QStringLiteral("btnFindItem")));
    }

    void withoutReplacingNothingIsCreatedOrRenamed()
    {
        SampleThemeForm f;
        const QStringList before = componentNames(&f.form);
        theme::RestyleForm(&f.form, false);
        QCOMPARE(componentNames(&f.form), before);
    }

    void secondRestylingChangesNothingMore()
    {
        SampleThemeForm f;
        theme::RestyleForm(&f.form, true);
        const QStringList once = componentNames(&f.form);
        theme::RestyleForm(&f.form, true);
        // One blank and not two: the second run must recognise a caption that already has its
        // leading blank.
        QCOMPARE(f.btnClose->text(), QStringLiteral(" Close"));
        QCOMPARE(componentNames(&f.form), once);
        // This name would appear if the second run took the hidden btnSave_1 for a button still to
        // be replaced.
        QVERIFY(!f.form.findChild<QObject *>(QStringLiteral("btnSave_1_1")));
    }

    void restyledAsItFirstOpens()
    {
        SampleThemeForm f;
        bool screenSawIt = false;
        // The screen's own handler is set before RestyleOnOpen, which must keep it and run it
        // after the restyling; the handler therefore looks for the replacement, not for the old
        // button.
        f.fx->BeforeOpen = [&](QObject *, bool &) {
            screenSawIt =
                f.form.findChild<n47::TsDBSpeedButtonMod *>(QStringLiteral("btnSave")) != nullptr;
        };
        theme::RestyleOnOpen(f.fx);
        // RestyleOnOpen only arranges the work. The bar keeps 25 until the form is first shown.
        QCOMPARE(f.capBar->height(), 25);
        f.form.show();
        QCOMPARE(f.capBar->height(), 35);
        QVERIFY(screenSawIt);
    }

    void screenshots_data()
    {
        QTest::addColumn<bool>("rtl");
        QTest::addColumn<int>("stage"); // 0 before, 1 restyled, 2 restyled with glass buttons
        const char *names[] = {"before", "after", "after-glass"};
        // Three stages in two languages give six rows. The tag also becomes the file name: stage 0
        // in English is "before-en" and is saved as sample-before-en.png.
        for (int stage = 0; stage < 3; ++stage) {
            for (bool rtl : {false, true}) {
                const QString tag = QLatin1String(names[stage])
                                    + (rtl ? QStringLiteral("-ar") : QStringLiteral("-en"));
                QTest::newRow(qPrintable(tag)) << rtl << stage;
            }
        }
    }

    void screenshots()
    {
        QFETCH(bool, rtl);
        QFETCH(int, stage);
        // Chosen before RestyleForm, which decides by this setting what kind of button to create.
        setGlass(stage == 2);
        const norvane::test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, rtl);
        SampleThemeForm f;
        f.fx->SetLang(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        if (stage > 0)
            theme::RestyleForm(&f.form, true);
        f.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
        const QImage img = f.form.grab().toImage();
        const QString dir =
            qEnvironmentVariable("NORVANE_BIN_DIR") + QStringLiteral("/../review/theme");
        QDir().mkpath(dir);
        const QString file = QDir(dir).absoluteFilePath(
            QStringLiteral("sample-%1.png").arg(QLatin1String(QTest::currentDataTag())));
        QVERIFY(img.save(file));
        // Right to left, the caption bar's caption sits at the right and the save button on the
        // right half.
        auto *save = f.form.findChild<QAbstractButton *>(QStringLiteral("btnSave"));
        QVERIFY(save && save->isVisible());
        // mapTo gives the position in the form even if the button sits inside a panel. With the
        // positions of the language test, 120 and 500 in a width of 720, the middle is 360: 120 >
        // 360 is false for English and 500 > 360 is true for Arabic.
        QCOMPARE(save->mapTo(&f.form, QPoint(0, 0)).x() > f.form.width() / 2, rtl);
    }
};

} // namespace restyle_test

NV_TEST_MAIN(restyle_test::TestRestyle)
#include "tst_restyle.moc"
