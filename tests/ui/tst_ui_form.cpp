/*
 * Drives a sample form and the component it reaches through fx, and checks what the user would
 * see: captions, mirrored geometry, saved positions, message boxes and the hooks run on opening,
 * activating and closing. A typical test builds the form, gets it going with Loaded() or show(),
 * changes one thing and compares widgets. QtTest calls init() before every test function and data
 * row, so each starts left-to-right. The tests also share the stored settings in the test home, so
 * those that depend on a stored place write it first. Where a box is expected, a ScopedAnswerer
 * must exist before the call that raises it.
 */
#include "SampleForm.h"
#include "UiTestSupport.h"

#include "library/components/core/Exceptions.h"
#include "library/components/core/IniFile.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/ui/Prompt.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QScreen>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTextLayout>

namespace ui_form_test {

using norvane::test::TestHome;
using norvane::ui::ScopedAnswerer;

// An open, empty data set of one integer field, owned by the form, counting its refreshes.
static norvane::data::DataSet *MakeDataSet(const QString &name, QObject *form, int *refreshes)
{
    // Being a child of the form does two jobs: the form deletes the set, and the component can
    // come across it there when it looks for data to check or refresh.
    auto *ds = new norvane::data::DataSet(form);
    ds->setObjectName(name);
    ds->addField(norvane::data::FieldType::Int32, QStringLiteral("ID"));
    // Opens the set with no records. A set that skips this call stays closed, which is how the
    // refresh test gets one that fails.
    ds->createDataSet();
    // The hook keeps the bare pointer, so the caller's counter has to live as long as the set can
    // be refreshed. Null leaves the hook unset.
    if (refreshes)
        ds->beforeRefresh = [refreshes](norvane::data::DataSet &) { ++*refreshes; };
    return ds;
}

// QtTest finds the private slots by name: a slot ending in _data supplies the rows for the slot
// without that ending, and QFETCH reads the columns back by name and type, so both sides must
// agree on them. m_direction holds the application-wide language flag at left-to-right. Tests that
// need Arabic from the start put their own ScopedGlobal on top of it.
class TestUiForm : public QObject
{
    Q_OBJECT
    const norvane::test::ScopedGlobal<bool> m_direction{n47::IsRightToLeft, n47::SetRightToLeft,
                                                        false};
    TestHome m_home;

private slots:
    // Runs once, before the first test, so the home is in place before any form reads or writes
    // settings.
    void initTestCase() { norvane::test::initUiTest(m_home); }
    // Puts the flag back even when the test before stopped half way at a failed check, so no
    // language leaks into the next one.
    void init() { m_direction.set(false); }

    // Takes one form to Arabic and back. The way back matters as much as the way there: a caption,
    // hint or position that was overwritten instead of swapped shows up in the second half.
    void switchingToArabicMirrorsAndBack()
    {
        SampleForm f;
        // The form is not shown here, so Loaded() is called by hand. The geometry is read after
        // it, so the later comparisons start from the loaded layout.
        f.fx->Loaded();
        const QRect codeLtr = f.code->geometry();
        const QRect checkLtr = f.active->geometry();
        QCOMPARE(f.windowTitle(), QStringLiteral("Customer card"));

        f.fx->SetLang(Qt::RightToLeft);
        QCOMPARE(f.layoutDirection(), Qt::RightToLeft);
        QCOMPARE(f.fx->Language(), Qt::RightToLeft);
        QCOMPARE(f.windowTitle(), QStringLiteral("بطاقة عميل"));
        QCOMPARE(f.lCode->text(), QStringLiteral("الرمز"));
        // The language has a font of its own too: the label must now use fontA, not only the
        // Arabic text.
        QCOMPARE(f.lCode->font(), f.lCode->fontA());
        QCOMPARE(f.header->label()->text(), QStringLiteral("بطاقة عميل"));
        QCOMPARE(f.active->shownCaption(), QStringLiteral("عميل نشط"));
        QCOMPARE(f.pay->title(), QStringLiteral("طريقة الدفع"));
        QCOMPARE(f.pay->button(1)->text(), QStringLiteral("آجل"));
        QCOMPARE(f.save->text(), QStringLiteral("حفظ"));
        QCOMPARE(f.save->toolTip(), QStringLiteral("حفظ البطاقة"));
        QCOMPARE(f.closeBtn->toolTip(), QStringLiteral("إغلاق البطاقة"));
        // Menu actions are no widgets and have no geometry to mirror, yet their texts have to
        // follow the form as well.
        QCOMPARE(f.mSave->text(), QStringLiteral("حفظ"));
        QCOMPARE(f.mPrint->text(), QStringLiteral("طباعة"));
        QCOMPARE(f.menu->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(f.pages->TabText(f.general), QStringLiteral("عام"));
        QCOMPARE(f.pages->TabText(f.notes), QStringLiteral("ملاحظات"));
        // No Arabic caption: the English text stays.
        QCOMPARE(f.pages->TabText(f.other), QStringLiteral("Other"));
        // The choice in the combo box survives the switch: the same item is shown under its Arabic
        // name, and Data() still gives its language-neutral value 2.
        QCOMPARE(f.type->currentText(), QStringLiteral("جملة"));
        QCOMPARE(f.type->Data(), QStringLiteral("2"));
        // Controls placed by coordinates are mirrored inside their parent.
        QCOMPARE(f.code->geometry(), QRect(f.width() - codeLtr.right() - 1, codeLtr.y(),
                                           codeLtr.width(), codeLtr.height()));
        // QRect::right() is x + width - 1, hence the extra 1. In a form 600 wide, a control at x
        // 20 with width 100 has right() 119 and lands at 600 - 119 - 1 = 480, which leaves the
        // same 20 pixels on the other side.
        QCOMPARE(f.active->x(), f.width() - checkLtr.right() - 1);
        // The check box draws its box at its right edge in Arabic.
        QCOMPARE(f.active->boxRect().right(), f.active->width() - 1);

        // Mirroring twice must give back the first place exactly. With the numbers above, x 480
        // has right() 579, and 600 - 579 - 1 is 20 again.
        f.fx->SetLang(Qt::LeftToRight);
        QCOMPARE(f.layoutDirection(), Qt::LeftToRight);
        QCOMPARE(f.windowTitle(), QStringLiteral("Customer card"));
        QCOMPARE(f.lCode->text(), QStringLiteral("Code"));
        QCOMPARE(f.save->toolTip(), QStringLiteral("Save the card"));
        QCOMPARE(f.mSave->text(), QStringLiteral("Save"));
        QCOMPARE(f.pages->TabText(f.general), QStringLiteral("General"));
        QCOMPARE(f.type->currentText(), QStringLiteral("Wholesale"));
        QCOMPARE(f.code->geometry(), codeLtr);
        QCOMPARE(f.active->boxRect().left(), 0);
    }

    // The form takes its language from the application flag when it is first shown, with no call
    // to SetLang() or Loaded() from the test.
    void loadedFollowsTheApplicationLanguage()
    {
        // Set before the form is built, because the form reads the flag while it is being set up.
        const norvane::test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, true);
        SampleForm f;
        f.show();
        QCOMPARE(f.layoutDirection(), Qt::RightToLeft);
        QCOMPARE(f.windowTitle(), QStringLiteral("بطاقة عميل"));
        QCOMPARE(f.fx->GetBiMsg(1), QStringLiteral("تم الحفظ"));
        // GetBiMsg() looks at the application flag at the moment of the call: the same message 1
        // comes back in English although nobody called SetLang() on the form.
        direction.set(false);
        QCOMPARE(f.fx->GetBiMsg(1), QStringLiteral("Saved"));
    }

    // OnLangChange needs two things at once: a real change of language and an active form. Each
    // part of the test takes one of them away, and the last switch has both.
    void setLangToTheSameLanguageChangesNothing()
    {
        SampleForm f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        int fired = 0;
        // Attached after the form is shown, so nothing that happens during loading is counted.
        f.fx->OnLangChange = [&](n47::Tk47Form *) { ++fired; };
        // The form is already left-to-right, so this call has nothing to do; it must neither hide
        // the form nor fire the event.
        f.fx->SetLang(Qt::LeftToRight);
        QVERIFY(f.isVisible());
        QCOMPARE(fired, 0);
        QCOMPARE(f.lCode->text(), QStringLiteral("Code"));
        // Not the active form: switched, but OnLangChange stays silent.
        QWidget other;
        other.show();
        other.activateWindow();
        // Takes the active state away from the form without closing or hiding it.
        QApplication::setActiveWindow(&other);
        f.fx->SetLang(Qt::RightToLeft);
        QCOMPARE(f.lCode->text(), QStringLiteral("الرمز"));
        QCOMPARE(fired, 0);
        QApplication::setActiveWindow(&f);
        // A real change, since the form went Arabic while it was inactive. Now that it is active
        // again the count goes from 0 to 1.
        f.fx->SetLang(Qt::LeftToRight);
        QCOMPARE(fired, 1);
    }

    void lockedLanguageNeverChanges()
    {
        SampleForm f;
        f.fx->Loaded();
        // Locked only after Loaded(), so the form has its starting language; from here SetLang()
        // is ignored without an error.
        f.fx->SetLangLocked(true);
        f.fx->SetLang(Qt::RightToLeft);
        QCOMPARE(f.layoutDirection(), Qt::LeftToRight);
    }

    // Saves one picture per language for people to look at, and checks the alignment of a label
    // from the drawn pixels, which no property of the widget would prove.
    void screenshotsInBothLanguages()
    {
        const norvane::test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft,
                                                    false);
        for (const bool arabic : {false, true}) {
            // Has to come before the form is built in each round, since the form picks up the flag
            // when it loads.
            direction.set(arabic);
            SampleForm f;
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            const QImage img = f.grab().toImage();
            const QString file = norvane::test::screenshotDir()
                                 + (arabic ? QStringLiteral("/ui_sample_form_ar.png")
                                           : QStringLiteral("/ui_sample_form_en.png"));
            QVERIFY(img.save(file));
            qInfo() << "screenshot" << file;
            // The Arabic caption of the note label is drawn flush with its trailing edge.
            auto *note = f.findChild<n47::Tk47Label *>(QStringLiteral("LNote"));
            QVERIFY(note);
            // The label's rectangle in the coordinates of the whole picture, drawn in by 3 pixels
            // on each side (hence 6 off the size), so that its outermost pixels do not count as
            // text.
            const QRect area(note->mapTo(&f, QPoint(3, 3)), note->size() - QSize(6, 6));
            const QRect ink = norvane::test::inkBox(img, area);
            // Needed for the English case: a default QRect has left() 0, which would pass the
            // comparison below although no text was drawn.
            QVERIFY(!ink.isEmpty());
            if (arabic)
                QVERIFY2(area.right() - ink.right() < 8, "Arabic text is right-aligned");
            else
                QVERIFY2(ink.left() - area.left() < 8, "English text is left-aligned");
        }
    }

    void arabicTextIsShaped()
    {
        // Joined letters take their contextual forms: a word is narrower than its letters
        // shown apart, and its glyphs are not the isolated ones.
        const QFont font = n47::VclFont(QStringLiteral("Tahoma"), 12, true);
        // Lays the text out as a single line and collects the glyph numbers of all its runs. One
        // text can be split over several runs, so they are joined into one list.
        auto glyphs = [&](const QString &text) {
            QTextLayout layout(text, font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            QList<quint32> ids;
            for (const QGlyphRun &run : layout.glyphRuns())
                ids += run.glyphIndexes();
            return ids;
        };
        // The same letter three times gives a first, a middle and a last form, none of them equal
        // to the form the letter has when it stands alone.
        const QList<quint32> word = glyphs(QStringLiteral("ببب"));
        const QList<quint32> isolated = glyphs(QStringLiteral("ب"));
        QCOMPARE(word.size(), 3);
        QCOMPARE(isolated.size(), 1);
        QVERIFY(!word.contains(isolated.first()));
        // The middle glyph sits at index 1 whether the run is stored in reading order or from left
        // to right, so this comparison does not depend on that order.
        QVERIFY(word.first() != word.at(1));

        // And the label draws it right-aligned in a right-to-left form.
        QWidget host;
        // The direction is set on the host only; the label inherits it as a child that has none of
        // its own.
        host.setLayoutDirection(Qt::RightToLeft);
        host.resize(300, 40);
        auto *l = new n47::Tk47Label(&host);
        l->setGeometry(0, 0, 300, 40);
        l->setFont(font);
        l->setText(QStringLiteral("فاتورة مبيعات"));
        const QImage img = l->grab().toImage();
        const QRect ink = norvane::test::inkBox(img, img.rect().adjusted(1, 1, -1, -1));
        // Rules out a stray mark: the text has to cover a real width before its distance from the
        // right edge means anything.
        QVERIFY(ink.width() > 40);
        QVERIFY(img.width() - ink.right() < 8);
    }

    // The inner block ends the first form's life, and that alone must write its place: the test
    // neither closes the form nor calls DoSavePos().
    void positionAndSizeAreSavedAndRestored()
    {
        const int opts = n47::FoSavePosition | n47::FoSaveSize;
        {
            SampleForm f(opts);
            f.fx->Loaded();
            // After Loaded(), which places the form itself and would otherwise undo this geometry.
            f.setGeometry(70, 90, 610, 430);
        }
        const QString section = QStringLiteral("SampleForm.Fx");
        // Opened after the block above, so it reads what the first form left behind. The values
        // are compared as text, as they are stored.
        n47::IniFile ini(n47::ConfigFile());
        QCOMPARE(ini.readString(section, QStringLiteral("Left")), QStringLiteral("70"));
        QCOMPARE(ini.readString(section, QStringLiteral("Top")), QStringLiteral("90"));
        QCOMPARE(ini.readString(section, QStringLiteral("Width")), QStringLiteral("610"));
        QCOMPARE(ini.readString(section, QStringLiteral("Height")), QStringLiteral("430"));
        QCOMPARE(ini.readString(section, QStringLiteral("Maximized")), QStringLiteral("False"));
        // A second form with the same options reads the entries back and must end up at the very
        // same place and size.
        SampleForm g(opts);
        g.fx->Loaded();
        QCOMPARE(g.geometry(), QRect(70, 90, 610, 430));
    }

    // A form inside a sub-window of the main area stays at its frame's corner: a place on
    // the screen would move it out of the frame, whose edges would cut it.
    void formInAFrameKeepsItsPlace_data()
    {
        // Both ways of placing a form are tried, since each works out a place meant for a
        // top-level window.
        QTest::addColumn<int>("options");
        QTest::newRow("saved position") << int(n47::FoSavePosition);
        QTest::newRow("centred") << int(n47::FoAutoCenter);
    }
    void formInAFrameKeepsItsPlace()
    {
        QFETCH(int, options);
        QMdiArea area;
        area.resize(1200, 700);
        // Allocated with new, because addSubWindow() hands it to a sub-window that belongs to the
        // area, and the area on the stack then deletes both.
        auto *f = new SampleForm(options);
        f->fx->Loaded();
        QMdiSubWindow *sub = area.addSubWindow(f);
        area.show();
        sub->show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        // Gives events queued by the first show time to run, so a move that comes late is still
        // caught by the check below.
        QTest::qWait(20);
        // The form's geometry is relative to its parent, the sub-window, so it can be compared
        // with the sub-window's contentsRect() directly.
        QVERIFY2(sub->contentsRect().contains(f->geometry()),
                 qPrintable(QStringLiteral("%1,%2").arg(f->x()).arg(f->y())));
    }

    // The rows give the order of the rules: a stored 0,0 or a text that is no number counts as no
    // position, and FoAutoCenter beats even a good stored position. In all of them the stored size
    // is used.
    void positionRules_data()
    {
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("top");
        QTest::addColumn<bool>("centred");
        const int save = n47::FoSavePosition | n47::FoSaveSize;
        QTest::newRow("stored 0,0 is centred") << save << "0"
                                               << "0" << true;
        QTest::newRow("stored position kept") << save << "40"
                                              << "50" << false;
        // The same 40,50 as in the row above, so the added option alone makes the difference.
        QTest::newRow("auto centre wins") << (save | n47::FoAutoCenter) << "40"
                                          << "50" << true;
        QTest::newRow("not a number counts as missing") << save << "x1"
                                                        << "" << true;
    }
    void positionRules()
    {
        QFETCH(int, options);
        QFETCH(QString, left);
        QFETCH(QString, top);
        QFETCH(bool, centred);
        const QString section = QStringLiteral("SampleForm.Fx");
        // All four entries are written for every row, because the form of the row before saved its
        // own place when it went away.
        n47::SaveSetting(section, QStringLiteral("Left"), left);
        n47::SaveSetting(section, QStringLiteral("Top"), top);
        n47::SaveSetting(section, QStringLiteral("Width"), QStringLiteral("500"));
        n47::SaveSetting(section, QStringLiteral("Height"), QStringLiteral("330"));
        SampleForm f(options);
        f.fx->Loaded();
        // The whole screen, not the part left free by panels, is what the centring is measured
        // against.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(f.size(), QSize(500, 330));
        if (centred) {
            // Centred means the middle across but only a third of the free space from the top. On
            // a 1920 x 1080 screen a 500 x 330 form goes to x (1920 - 500) / 2 = 710 and y (1080 -
            // 330) / 3 = 250.
            QCOMPARE(f.x(), (screen.width() - 500) / 2);
            QCOMPARE(f.y(), (screen.height() - 330) / 3);
        } else {
            QCOMPARE(f.pos(), QPoint(left.toInt(), top.toInt()));
        }
        f.move(33, 44);
        // Saves at once, without waiting for the form to be destroyed, and also when FoAutoCenter
        // ignored the stored position on loading.
        f.fx->DoSavePos();
        QCOMPARE(n47::ReadSetting(section, QStringLiteral("Left")).toString(),
                 QStringLiteral("33"));
    }

    // Shows the component on a plain widget: what it does without given options, and the two
    // places where it refuses to be created.
    void defaultOptionsAndSecondComponent()
    {
        QWidget form;
        form.setObjectName(QStringLiteral("Plain"));
        auto *fx = new n47::Tk47Form(&form);
        QCOMPARE(fx->Options(), int(n47::FoAutoCenter));
        QCOMPARE(n47::Tk47Form::Find(&form), fx);
        ScopedAnswerer answers;
        // Refusing means one message box and then EAbort out of the constructor. When a
        // constructor throws, new frees the memory itself, so there is nothing to delete.
        QVERIFY_THROWS_EXCEPTION(n47::EAbort,
                                 (void)new n47::Tk47Form(&form, QStringLiteral("Fx2")));
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.last().text,
                 QStringLiteral("Fx2.Create: Only one TxForm class is allowed for each form."));
        // A widget with a parent is not a form of its own, so the component is refused here for
        // another reason than above.
        QWidget child(&form);
        QVERIFY_THROWS_EXCEPTION(n47::EAbort, (void)new n47::Tk47Form(&child));
        QCOMPARE(answers.last().text,
                 QStringLiteral("Fx.Create: Only Allowed for TForm classes."));
    }

    // The first line of each message is the name of the object that holds up the closing, so a row
    // through the data source expects srcCustomers and not the set behind it.
    void unsavedChangesRefuseToClose_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<bool>("throughSource");
        QTest::addColumn<QString>("message");
        QTest::newRow("english, modified data set")
            << false << false
            << QStringLiteral("dsCustomers\nPlease save or cancel changes first.");
        QTest::newRow("arabic, modified data set")
            << true << false
            << QStringLiteral("dsCustomers\nمن فضلك قم بحفظ أو إهمال التعديلات أولاً.");
        QTest::newRow("data source in edit")
            << false << true
            << QStringLiteral("srcCustomers\nPlease save or cancel changes first.");
    }
    // Tries to close twice: once with a pending record, which must fail with one error box, and
    // once after cancel(), which must succeed.
    void unsavedChangesRefuseToClose()
    {
        QFETCH(bool, arabic);
        QFETCH(bool, throughSource);
        QFETCH(QString, message);
        const norvane::test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft,
                                                    arabic);
        SampleForm f(n47::FoAutoCenter | n47::FoCheckModified);
        norvane::data::DataSet *ds = MakeDataSet(QStringLiteral("dsCustomers"), &f, nullptr);
        if (throughSource) {
            // The data set sits elsewhere; the form holds only its data source.
            ds->setParent(nullptr);
            auto *src = new norvane::data::DataSource(ds, &f);
            src->setObjectName(QStringLiteral("srcCustomers"));
            // The new record stays untouched here: through a data source, being in insert state is
            // enough to hold the form open. The other branch also sets a field, so the set is
            // really modified.
            ds->append();
        } else {
            ds->append();
            ds->fieldByName(u"ID")->setAsInteger(2);
        }
        int ownHandler = 0;
        // The form's own query comes after the data check. It must not run while the data refuses,
        // so the count is 0 after the first close() and 1 after the second.
        f.fx->OnCloseQuery = [&](bool &) { ++ownHandler; };
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        ScopedAnswerer answers;
        QVERIFY(!f.close());
        QVERIFY(f.isVisible());
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.last().kind, norvane::ui::PromptKind::Error);
        QCOMPARE(answers.last().text, message);
        QCOMPARE(answers.last().rightToLeft, arabic);
        QCOMPARE(ownHandler, 0);
        // Drops the pending record, the one thing that stood in the way of closing.
        ds->cancel();
        QVERIFY(f.close());
        QCOMPARE(ownHandler, 1);
        // In this case the set was taken away from the form and has no parent, so the test has to
        // delete it.
        if (throughSource)
            delete ds;
    }

    // The refresh and OnActivate belong to the first activation only. A set with unsaved input is
    // left out, so that what the user typed is not lost.
    void firstActivationRefreshesUnmodifiedDataOnce()
    {
        SampleForm f(n47::FoAutoCenter | n47::FoRefreshData);
        int clean = 0, dirty = 0;
        MakeDataSet(QStringLiteral("dsClean"), &f, &clean);
        norvane::data::DataSet *edited = MakeDataSet(QStringLiteral("dsDirty"), &f, &dirty);
        // An appended record with a value in it makes the set modified before the form is first
        // activated.
        edited->append();
        edited->fieldByName(u"ID")->setAsInteger(5);
        // A closed data set fails to refresh; the others go on.
        auto *closed = new norvane::data::DataSet(&f);
        closed->setObjectName(QStringLiteral("dsClosed"));
        int activations = 0;
        f.fx->OnActivate = [&] { ++activations; };
        f.show();
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QWidget other;
        other.show();
        // Leaves the form and comes back: a second activation that must neither refresh again nor
        // call the handler, so both counts stay at 1.
        QApplication::setActiveWindow(&other);
        QApplication::setActiveWindow(&f);
        QCOMPARE(clean, 1);
        QCOMPARE(dirty, 0);
        QCOMPARE(activations, 1);
    }

    // With FoAutoCenter the opening hook and OnActivate run for the first show only; hiding the
    // form and showing it again does not start them afresh.
    void autoCentreFormsOpenTheirGateOnce()
    {
        SampleForm f(n47::FoAutoCenter);
        int opens = 0, activations = 0;
        f.fx->BeforeOpen = [&](QObject *, bool &) { ++opens; };
        f.fx->OnActivate = [&] { ++activations; };
        for (int i = 0; i < 2; ++i) {
            f.show();
            QApplication::setActiveWindow(&f);
            QVERIFY(QTest::qWaitForWindowActive(&f));
            // Hidden, not closed, so the same form object meets its second show in the next round.
            f.hide();
        }
        QCOMPARE(opens, 1);
        QCOMPARE(activations, 1);
    }

    void beforeOpenCancelClosesTheForm()
    {
        auto *f = new SampleForm(n47::FoSavePosition);
        // The form is shown a second time after it was closed, and deleted by hand at the end, so
        // closing must not delete it.
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        int calls = 0;
        // cancel is passed by reference: setting it true is how the handler tells the form to
        // close again.
        f->fx->BeforeOpen = [&](QObject *, bool &cancel) {
            ++calls;
            cancel = true;
        };
        f->show();
        // Polls while events are handled, because the form may close only after show() has
        // returned.
        QTRY_VERIFY(!f->isVisible());
        // Without FoAutoCenter the gate runs on every show.
        f->show();
        QTRY_VERIFY(!f->isVisible());
        QCOMPARE(calls, 2);
        delete f;
    }

    void textureAndFreeOnClose()
    {
        // On the heap because FoAutoFree makes the form delete itself after closing; one on the
        // stack would be destroyed twice.
        auto *f = new SampleForm(n47::FoAutoCenter | n47::FoAutoFree);
        // The tile is far smaller than the form, so the background is covered only if it is
        // repeated. It has one plain colour, so each uncovered point must show exactly that
        // colour.
        QPixmap tile(7, 5);
        tile.fill(QColor(200, 30, 30));
        f->fx->SetTexture(tile);
        f->fx->SetTile(true);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        // The form's background between its controls shows the picture.
        const QImage img = f->grab().toImage();
        QCOMPARE(QColor(img.pixel(5, 395)), QColor(200, 30, 30));
        // A QPointer turns null when its widget is destroyed. That may happen in a later event,
        // hence the polling after close().
        QPointer<QWidget> guard(f);
        QVERIFY(f->close());
        QTRY_VERIFY(guard.isNull());
    }

    void missingMessageAbortsSilently()
    {
        SampleForm f;
        ScopedAnswerer answers;
        // The form has no message 9. The user gets one box that names the number, and the caller
        // gets EAbort instead of an empty text.
        QVERIFY_THROWS_EXCEPTION(n47::EAbort, f.fx->GetBiMsg(9));
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.last().text, QStringLiteral("The item (9) does not exist."));
    }

    // Adding an action that is already listed updates its record: the present text goes into the
    // caption of the form's current language, and the other caption stays.
    void menuCaptionsFollowTheLanguageOfTheForm()
    {
        SampleForm f;
        f.fx->Loaded();
        f.fx->SetLang(Qt::RightToLeft);
        f.mPrint->setText(QStringLiteral("اطبع"));
        f.fx->BiMenuItems().AddMenuItem(f.mPrint);
        n47::TxMenuItemRec rec;
        // Records are counted from 0, so 1 is the second one, mPrint.
        QVERIFY(f.fx->BiMenuItems().GetMenuItemRec(1, rec));
        QCOMPARE(rec.CapA, QStringLiteral("اطبع"));
        QCOMPARE(rec.CapE, QStringLiteral("Print"));
        ScopedAnswerer answers;
        // An unknown name shows a box but throws nothing and adds nothing, so the count is still
        // 2.
        f.fx->BiMenuItems().AddMenuItem(QStringLiteral("mMissing"));
        QCOMPARE(
            answers.last().text,
            QStringLiteral(
                "FxTxBiMenuItems.AddMenuItem :\nAddItemByName ('mMissing'): item not found!."));
        QCOMPARE(f.fx->BiMenuItems().Count(), 2);
        const QVariantList stream = f.fx->BiMenuItems().toStreamList();
        // The list starts with the number of records, followed by three values for each: 1 + 2 * 3
        // = 7. The second record therefore begins at 1 + 3 = 4, with its name.
        QCOMPARE(stream.size(), 7);
        QCOMPARE(stream.at(0).toInt(), 2);
        QCOMPARE(stream.at(4).toString(), QStringLiteral("mPrint"));
    }
};

} // namespace ui_form_test

// The test class is declared in this source and not in a header, so its moc output must be
// included after it; otherwise its meta-object would be undefined.
NV_TEST_MAIN(ui_form_test::TestUiForm)
#include "tst_ui_form.moc"
