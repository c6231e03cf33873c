/*
 * Checks the n52, n83 and ts helpers and controls: typing from key strings, spoken and shown
 * messages, two-language buttons and boxes, and controls bound to a data set. Most tests put the
 * controls on a throwaway form and change its layout direction to switch the language of all its
 * children. Where keys or focus matter, the form has to be activated before setFocus(). Boxes go
 * to a ScopedAnswerer, which keeps the last text, caption and default answer for comparison.
 */
#include "UiTestSupport.h"

#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/generations/controls/base/N52Base.h"
#include "library/generations/controls/ui/N52Ctrls.h"
#include "library/generations/controls/ui/N52Ui.h"
#include "library/generations/data/msgholder/Tk52DataStore.h"
#include "library/generations/data/skins/SkinnedControls.h"
#include "platform/data/DataSet.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Speech.h"
#include "tests/support/TestMain.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace ui_generations_test {

using norvane::test::TestHome;
using norvane::ui::PromptAnswer;
using norvane::ui::ScopedAnswerer;

// Counts the key presses a widget receives.
class KeyCounter : public QObject
{
public:
    // Key codes in the order they arrive, so a test can count one key among others.
    QList<int> presses;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress)
            presses << static_cast<QKeyEvent *>(e)->key();
        // False lets the event go on to the watched widget, so counting the keys does not stop
        // them from being typed.
        return false;
    }
};

using norvane::test::KeyForm;

// The tests share only the home and the prompts set up in initTestCase(). Each builds its own form
// and data, so a control's state never carries over to another test.
class TestUiGenerations : public QObject
{
    Q_OBJECT
    TestHome m_home;

    // A failed QVERIFY leaves this helper only: the test is marked as failed, but its remaining
    // lines still run.
    static void activate(QWidget *w) { QVERIFY(norvane::test::activate(w)); }

private slots:
    // Runs once before the tests, so the prompts are installed before any of them can raise a box.
    void initTestCase()
    {
        norvane::test::initUiTest(m_home);
        n47::InstallWidgetPrompts();
    }

    // The rows spell out the key language: + holds shift for the next key or a group in
    // parentheses, and braces hold a key name with an optional repeat count.
    void sendKeysTypes_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::newRow("+a is a capital") << "+a"
                                         << "A";
        // Shift covers the whole group and ends with it, so a and b become capitals while c does
        // not.
        QTest::newRow("group keeps shift") << "+(ab)c"
                                           << "ABc";
        QTest::newRow("BKSP") << "abc{BKSP}"
                              << "ab";
        QTest::newRow("BS") << "abc{BS}"
                            << "ab";
        // The first closing brace ends the key name; the second has no opening one and is typed as
        // it stands. The tab leaves no character in the text.
        QTest::newRow("closing brace after braces") << "x{TAB}}"
                                                    << "x}";
        // Directly after an opening brace, another one is taken as the key itself, so {{} types a
        // single brace and y follows as usual.
        QTest::newRow("double opening brace") << "{{}y"
                                              << "{y";
        // The cursor stands after d at 4, goes two to the left to 2, and X lands between b and c.
        QTest::newRow("named key with count, any case") << "abcd{left 2}X"
                                                        << "abXcd";
        QTest::newRow("arabic letters") << QStringLiteral("سلام") << QStringLiteral("سلام");
        QTest::newRow("shifted punctuation") << "a!b"
                                             << "a!b";
    }
    void sendKeysTypes()
    {
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QWidget form;
        auto *edit = new QLineEdit(&form);
        activate(&form);
        edit->setFocus();
        // With true the keys have been handled when the call returns, so the text can be compared
        // without running the event loop.
        QVERIFY(n52::SendKeys(keys, true));
        QCOMPARE(edit->text(), text);
    }

    // With false the call only queues the keys: it reports success while the field is still empty,
    // and the text appears once events are processed.
    void sendKeysWithoutWaitingIsQueued()
    {
        QWidget form;
        auto *edit = new QLineEdit(&form);
        KeyCounter counter;
        // Down changes nothing in a line edit's text, so its repeats can be seen only by counting
        // the key presses.
        edit->installEventFilter(&counter);
        activate(&form);
        edit->setFocus();
        QVERIFY(n52::SendKeys(QStringLiteral("{DOWN 3}ab"), false));
        QVERIFY(edit->text().isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(edit->text(), QStringLiteral("ab"));
        QCOMPARE(counter.presses.count(Qt::Key_Down), 3);
    }

    void sendKeysErrors()
    {
        QWidget form;
        auto *edit = new QLineEdit(&form);
        activate(&form);
        edit->setFocus();
        ScopedAnswerer answers;
        // An empty key string is refused quietly, with false and no box.
        QVERIFY(!n52::SendKeys(QString(), true));
        QCOMPARE(answers.count(), 0);
        // An open brace without its end stops the call with false, but the a in front of it has
        // already been typed.
        QVERIFY(!n52::SendKeys(QStringLiteral("a{ENTER"), true));
        QCOMPARE(answers.last().text, QStringLiteral("No Close"));
        QCOMPARE(answers.last().caption, QStringLiteral("SendKeys"));
        // An unknown key name is reported, then skipped, and the call still succeeds. The b joins
        // the earlier a, which gives the ab checked below.
        QVERIFY(n52::SendKeys(QStringLiteral("{NOSUCHKEY}b"), true));
        QCOMPARE(answers.last().text, QStringLiteral("Invalid Key Name"));
        QCOMPARE(edit->text(), QStringLiteral("ab"));
    }

    void speechSpeaksEnglishBoxesOnly()
    {
        QString error;
        // Without the speech engine there is nothing to measure, so the test is skipped and not
        // failed. Silent output still produces samples that can be counted.
        if (!norvane::ui::Speech::enable(&error, norvane::ui::Speech::Output::Silent))
            QSKIP(qPrintable(QStringLiteral("espeak-ng unavailable: ") + error));
        n52::EnableTextToSpeech();
        QVERIFY(n52::SpeechEnabled());
        ScopedAnswerer answers;
        // The counter only matters as a difference: it must grow for the English box and stand
        // still for the Arabic one, although both boxes are shown.
        const qint64 before = norvane::ui::Speech::samplesProduced();
        n52::ShowError(QStringLiteral("Printer not found"));
        const qint64 afterEnglish = norvane::ui::Speech::samplesProduced();
        QVERIFY(afterEnglish > before);
        n52::ShowError(QStringLiteral("الطابعة غير موجودة"));
        QCOMPARE(norvane::ui::Speech::samplesProduced(), afterEnglish);
        QCOMPARE(answers.count(), 2);
        // Speaks without a box, so speech must still work after the Arabic text was passed over.
        n52::Speak(QStringLiteral("Ready"));
        QVERIFY(norvane::ui::Speech::samplesProduced() > afterEnglish);
    }

    // The language of the added question and of the caption follows the text itself; nothing else
    // differs between the rows.
    void n83Boxes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("caption");
        QTest::newRow("english") << "Close the asset?"
                                 << "Close the asset?\nAre you sure ?"
                                 << " Alert ";
        QTest::newRow("arabic") << QStringLiteral("إغلاق الأصل؟")
                                << QStringLiteral("إغلاق الأصل؟\nهل أنت متأكد ؟")
                                << QStringLiteral(" تنبيه ");
    }
    void n83Boxes()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(QString, caption);
        ScopedAnswerer answers;
        // No answer is queued, so the box falls back to its default, No, and Sure() gives false.
        QVERIFY(!n83::Sure(text, false));
        QCOMPARE(answers.last().text, shown);
        QCOMPARE(answers.last().caption, caption);
        QCOMPARE(answers.last().defaultAnswer, PromptAnswer::No);
        // A queued answer is used by the next box. SelectYes() shows the text as given, without
        // the extra question.
        answers.push(PromptAnswer::Yes);
        QVERIFY(n83::SelectYes(text, false));
        QCOMPARE(answers.last().text, text);
    }

    void n83ErrorsFocusAndRaise()
    {
        QWidget form;
        auto *a = new QLineEdit(&form);
        auto *b = new QLineEdit(&form);
        activate(&form);
        // Focus starts on the other field, so finding it on b afterwards proves that ShowError()
        // moved it.
        a->setFocus();
        ScopedAnswerer answers;
        n83::ShowError(QStringLiteral("Wrong code"), b);
        QCOMPARE(answers.last().caption, QStringLiteral(" Error "));
        QCOMPARE(QApplication::focusWidget(), b);
        // The EAbort handler comes first, since a handler for Exception placed before it would
        // also catch any class derived from Exception.
        try {
            n83::RaiseError(QStringLiteral("Asset closed"));
            QFAIL("no exception");
        } catch (const n47::EAbort &) {
            QFAIL("an ordinary exception, not the silent abort");
        } catch (const n47::Exception &e) {
            QCOMPARE(e.message(), QStringLiteral("Asset closed"));
        }
        form.setObjectName(QStringLiteral("AssetCard"));
        // The name is matched without regard to case: assetcard finds the form called AssetCard.
        QVERIFY(n83::FormLoaded(QStringLiteral("assetcard")));
        QVERIFY(!n83::FormLoaded(QStringLiteral("NoSuchForm")));
    }

    void n52CheckBox()
    {
        QWidget form;
        auto *edit = new QLineEdit(&form);
        auto *cb = new n52::Tk52CheckBox(&form);
        // Ties the field to the check box at once: the box is unchecked, so the field is disabled
        // before anyone clicks.
        cb->setControl(edit);
        QVERIFY(!edit->isEnabled());
        cb->setChecked(true);
        QVERIFY(edit->isEnabled());
        cb->setChecked(false);
        QVERIFY(!edit->isEnabled());
        QVERIFY(cb->fontE().bold());
        cb->setCaptionE(QStringLiteral("Posted"));
        // A caption of spaces counts as missing, so the English one stays in a right-to-left form.
        cb->setCaptionA(QStringLiteral("  "));
        form.setLayoutDirection(Qt::RightToLeft);
        QCOMPARE(cb->text(), QStringLiteral("Posted"));
        QCOMPARE(cb->about(), QStringLiteral("v7.XE.2013-10-21"));
        // Declared after the form, so it is destroyed first and takes itself out of the form's
        // children; the form would otherwise try to delete an object on the stack.
        n52::Tk52DataStore store(&form);
        cb->setObjectName(QStringLiteral("CBPosted"));
        cb->setDataStore(&store);
        QCOMPARE(store.registrationCount(), 1);
    }

    // Text and picture follow different rules: the picture moves to the right in any right-to-left
    // form, while the text changes only if there is an Arabic caption.
    void n52ButtonsSwitchOnlyWithBothCaptions()
    {
        QWidget form;
        auto *b = new n52::Tk52BitBtn(&form);
        b->setCaptionE(QStringLiteral("Print"));
        form.setLayoutDirection(Qt::RightToLeft);
        QCOMPARE(b->text(), QStringLiteral("Print"));
        QCOMPARE(b->glyphLayout(), n47::BiButton::GlyphRight);
        b->setCaptionA(QStringLiteral("طباعة"));
        // Goes back and forth so that the button meets a fresh switch now that it has both
        // captions.
        form.setLayoutDirection(Qt::LeftToRight);
        form.setLayoutDirection(Qt::RightToLeft);
        QCOMPARE(b->text(), QStringLiteral("طباعة"));
        // The bitmap button hooks its form only with a hot key; speed and colour buttons always.
        QVERIFY(!b->isHooked());
        // The hot key does two things: it hooks the button into its form and, with no hint set,
        // shows up as the tool tip.
        b->setHotKey(QKeySequence(Qt::ALT | Qt::Key_R));
        QVERIFY(b->isHooked());
        QCOMPARE(b->toolTip(), QStringLiteral("Alt+R"));
        auto *s = new n52::Tk52SpeedButton(&form);
        QVERIFY(s->isHooked());
    }

    void dataBitButtons()
    {
        QWidget form;
        norvane::data::DataSet ds;
        ds.addField(norvane::data::FieldType::Int32, QStringLiteral("ID"));
        ds.createDataSet();
        norvane::data::DataSource src(&ds);
        auto *del = new n52::Tk52DBBitBtn(&form);
        auto *save = new n52::Tk52DBBitBtn(&form);
        auto *add = new n52::Tk52DBBitBtn(&form);
        // Choosing an action also sets the rule for when the button is enabled, so the test never
        // sets enabledWhen itself.
        del->setDataAction(n52::at_Delete);
        save->setDataAction(n52::at_Save);
        add->setDataAction(n52::at_Add);
        QCOMPARE(del->enabledWhen(), n52::BrowsingNotEmpty);
        QCOMPARE(save->enabledWhen(), n52::Editing);
        for (auto *b : {del, save, add})
            b->setDataSource(&src);
        // Empty and browsing: delete is off, add is on.
        QVERIFY(!del->isEnabled());
        QVERIFY(!save->isEnabled());
        QVERIFY(add->isEnabled());
        // Adding puts the set in insert state, which turns the buttons round: save comes on and
        // add goes off until the record is posted.
        add->click();
        QCOMPARE(ds.state(), norvane::data::DataSetState::Insert);
        QVERIFY(save->isEnabled());
        QVERIFY(!add->isEnabled());
        ds.fieldByName(u"ID")->setAsInteger(7);
        // Posts the record. The set is browsing again and no longer empty, the two conditions the
        // delete button waits for.
        save->click();
        QCOMPARE(ds.state(), norvane::data::DataSetState::Browse);
        QVERIFY(del->isEnabled());
        // A refusing handler aborts silently: no box.
        ds.beforeDelete = [](norvane::data::DataSet &) { norvane::data::abortOperation(); };
        ScopedAnswerer answers;
        del->click();
        QCOMPARE(answers.count(), 0);
        // The record is still there: the click did reach the set, and the refusal in beforeDelete
        // stopped it.
        QCOMPARE(ds.recordCount(), 1);
    }

    void dataCheckBoxFollowsItsField()
    {
        norvane::data::DataSet ds;
        ds.addField(norvane::data::FieldType::Int32, QStringLiteral("ID"));
        ds.addField(norvane::data::FieldType::Int16, QStringLiteral("Posted"));
        ds.createDataSet();
        // Two records with Posted 0 and 1, so that moving from one to the other must change the
        // check box.
        for (int i = 1; i <= 2; ++i) {
            ds.append();
            ds.fieldByName(u"ID")->setAsInteger(i);
            ds.fieldByName(u"Posted")->setAsInteger(i == 2 ? 1 : 0);
            ds.post();
        }
        ds.first();
        norvane::data::DataSource src(&ds);
        n52::Tk52DBCheckBox cb;
        cb.setDataSource(&src);
        // Written in lower case on purpose of the check: the field Posted is found whatever the
        // case of the name.
        cb.setDataField(QStringLiteral("posted"));
        QVERIFY(!cb.isChecked());
        ds.next();
        QVERIFY(cb.isChecked());
        // A change to the box is a change to the record: the set goes into edit state by itself
        // and the field gets 0.
        cb.setChecked(false);
        QCOMPARE(ds.state(), norvane::data::DataSetState::Edit);
        QCOMPARE(ds.fieldByName(u"Posted")->asInteger(), 0);
        // The record returns to its stored 1, and the box has to follow although nobody touched
        // it.
        ds.cancel();
        QVERIFY(cb.isChecked());
    }

    void n52LookupCombo()
    {
        QWidget form;
        auto *c = new n52::Tk52LookupCombo(&form);
        c->setItems({QStringLiteral("A"), QStringLiteral("B")});
        c->setValues({QStringLiteral("1"), QStringLiteral("2")});
        // Items and values are paired by position. The typed b matches item B without regard to
        // case, at index 1, so Data() gives the second value, 2.
        c->setEditText(QStringLiteral("b"));
        QCOMPARE(c->Data(), QStringLiteral("2"));
        // No item has the value 7, so the text is cleared and does not keep showing the former
        // choice.
        c->SetData(QStringLiteral("7"));
        QVERIFY(c->currentText().isEmpty());
        form.setLayoutDirection(Qt::RightToLeft);
        QCOMPARE(c->count(), 2);
    }

    void colourButton()
    {
        QWidget form;
        auto *b = new n52::Tk52ColorButton(&form);
        b->setBackColor(0x00FF00);
        // The lowest byte of these numbers is red and the highest blue: 0x0000FF is shown as
        // QColor(255, 0, 0), whereas 0x00FF00 is green either way.
        b->setHoverColor(0x0000FF);
        QCOMPARE(b->shownBackColor(), QColor(0, 255, 0));
        // The enter and leave events are sent straight to the button, so the result does not
        // depend on where the real pointer is.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(b, &enter);
        QCOMPARE(b->shownBackColor(), QColor(255, 0, 0));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(b, &leave);
        QCOMPARE(b->shownBackColor(), QColor(0, 255, 0));
        QSignalSpy clicked(b, &QAbstractButton::clicked);
        activate(&form);
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }

    void skinnedButtons()
    {
        KeyForm form;
        auto *edit = new QLineEdit(&form);
        auto *b = new ts::TsSpeedButtonMod(&form);
        // This button is hooked from the start, but without a hot key it must let keys pass: the
        // first F5 still reaches the form.
        QVERIFY(b->isHooked());
        activate(&form);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_F5);
        QVERIFY(form.keys.contains(Qt::Key_F5));
        b->setHotKey(QKeySequence(Qt::Key_F5));
        QSignalSpy clicked(b, &QAbstractButton::clicked);
        QTest::keyClick(edit, Qt::Key_F5);
        QCOMPARE(clicked.count(), 1);
        // Still 1, from the press before the hot key was set. The second F5 went to the button and
        // was not passed on.
        QCOMPARE(form.keys.count(Qt::Key_F5), 1);

        const QFont english = b->font();
        b->setCaptionE(QStringLiteral("New"));
        b->setCaptionA(QStringLiteral("جديد"));
        b->setHintE(QStringLiteral("New record"));
        b->setHintA(QStringLiteral("سجل جديد"));
        QFont arabic = english;
        // A size that differs from the English font, so that the check after the switch can tell
        // which of the two is in use: this button keeps its English size.
        arabic.setPointSize(english.pointSize() + 4);
        b->setFontA(arabic);
        form.setLayoutDirection(Qt::RightToLeft);
        QCOMPARE(b->text(), QStringLiteral("جديد"));
        QCOMPARE(b->toolTip(), QStringLiteral("سجل جديد"));
        QCOMPARE(b->font().pointSize(), english.pointSize());

        auto *blank = new ts::TsBitBtnMod(&form);
        // Back to left-to-right first, so that the switch below is a real change for the new
        // button.
        form.setLayoutDirection(Qt::LeftToRight);
        blank->setCaptionE(QStringLiteral("Print"));
        blank->setCaptionA(QStringLiteral(" "));
        blank->setHintE(QStringLiteral("Print it"));
        form.setLayoutDirection(Qt::RightToLeft);
        QCOMPARE(blank->text(), QStringLiteral("Print"));
        // Unlike the caption, a missing Arabic hint does not fall back to the English one: the
        // tool tip is empty.
        QVERIFY(blank->toolTip().isEmpty());
    }

    void skinnedPanels()
    {
        ts::TsGradientPanelMod p;
        QVERIFY(p.gradFill());
        QFont big = p.label()->font();
        big.setPointSize(20);
        p.setFontA(big);
        // The panel is showing English, so a new Arabic font must not touch its label, while the
        // English font set next takes effect at once.
        QVERIFY(p.label()->font().pointSize() != 20);
        p.setFontE(big);
        QCOMPARE(p.label()->font().pointSize(), 20);
        p.setHintE(QStringLiteral("Totals"));
        QCOMPARE(p.toolTip(), QStringLiteral("Totals"));
    }
};

} // namespace ui_generations_test

// As the test class is declared in this source, its moc output has to follow it here, or its
// meta-object would be undefined.
NV_TEST_MAIN(ui_generations_test::TestUiGenerations)
#include "tst_ui_generations.moc"
