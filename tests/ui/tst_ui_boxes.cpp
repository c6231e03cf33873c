/*
 * Checks what the message routines ask for and how the real box shows it. In many tests a
 * ScopedAnswerer stands in for the user: it answers a request without a window and keeps it, so
 * the test can read caption, text, buttons and default. Others install the dialog presenter and
 * press keys in a real modal box, or build a MessageDialog directly from a PromptRequest and
 * measure it. Presenter, log sink, headless mode and direction belong to the whole process, so a
 * test that sets a presenter or sink clears it again before it ends.
 */
#include "UiTestSupport.h"

#include "library/components/core/BiStrings.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/Log.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/generations/controls/base/N52Base.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/Prompt.h"
#include "tests/support/ScopedGlobal.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTimer>

using norvane::test::TestHome;
using norvane::ui::PromptAnswer;
using norvane::ui::PromptButton;
using norvane::ui::PromptKind;
using norvane::ui::PromptRequest;
using norvane::ui::ScopedAnswerer;

// An object whose event handler ends its operation with the library's silent abort.
class Aborter : public QObject
{
public:
    // Counts the times control got past Abort(); it stays 0 as long as the abort cuts the handler
    // short.
    int reached = 0;
    bool event(QEvent *e) override
    {
        // Only the posted User event aborts. Other events a QObject may receive go to the base
        // class as usual.
        if (e->type() == QEvent::User) {
            n47::Abort();
            ++reached;
        }
        return QObject::event(e);
    }
};

class TestUiBoxes : public QObject
{
    Q_OBJECT
    const norvane::test::ScopedGlobal<bool> m_direction{n47::IsRightToLeft, n47::SetRightToLeft,
                                                        false};
    TestHome m_home;

    // Presses a key in the modal box as soon as it shows.
    static void pressInBox(Qt::Key key)
    {
        // Must be called before the box is opened, because the opening call blocks. The zero timer
        // fires only when an event loop runs, and that is the modal box's own loop.
        QTimer::singleShot(0, [key] {
            QWidget *box = QApplication::activeModalWidget();
            QVERIFY(box);
            // The key goes to the focused child, where a real keyboard would deliver it, and to
            // the box itself if no child has the focus.
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, key);
        });
    }

private slots:
    void initTestCase() { norvane::test::initUiTest(m_home); }
    void init() { m_direction.set(false); }

    void abortTextShowsNothing()
    {
        ScopedAnswerer answers;
        {
            // Logging is on for this one call, so the missing log line is due to the text and not
            // to logging being off.
            const norvane::test::ScopedGlobal logging(n47::Logging, n47::SetLogging, true);
            n47::ShowError(QStringLiteral("operation ABORTED"));
        }
        QCOMPARE(answers.count(), 0);
        QVERIFY(!norvane::test::readFile(n47::LogFilename()).contains("ABORTED"));
    }

    // The caller's message stays as it is in both languages. What changes is the caption and the
    // question that Sure adds: "Delete it?" becomes "Delete it? Are you sure?" or its Arabic
    // counterpart.
    void boxesInBothLanguages_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("errorCaption");
        QTest::addColumn<QString>("infoCaption");
        QTest::addColumn<QString>("sureText");
        QTest::newRow("english") << false << "Error"
                                 << "Information"
                                 << "Delete it? Are you sure?";
        QTest::newRow("arabic") << true << QStringLiteral("خطأ") << QStringLiteral("معلومات")
                                << QStringLiteral("Delete it? هل أنت متأكد؟");
    }
    void boxesInBothLanguages()
    {
        QFETCH(bool, arabic);
        QFETCH(QString, errorCaption);
        QFETCH(QString, infoCaption);
        QFETCH(QString, sureText);
        const norvane::test::ScopedGlobal language(n47::IsRightToLeft, n47::SetRightToLeft,
                                                   arabic);
        ScopedAnswerer answers;
        {
            const norvane::test::ScopedGlobal logging(n47::Logging, n47::SetLogging, true);
            n47::ShowError(QStringLiteral("Disk full"));
        }
        QCOMPARE(answers.last().kind, PromptKind::Error);
        QCOMPARE(answers.last().caption, errorCaption);
        QCOMPARE(answers.last().rightToLeft, arabic);
        QCOMPARE(answers.last().buttons, norvane::ui::PromptButtons(PromptButton::Ok));
        // The log line names the routine before the text, and is written in the Arabic row in the
        // same form.
        QVERIFY(norvane::test::readFile(n47::LogFilename()).contains("ShowError: Disk full"));
        n47::ShowMsg(QStringLiteral("Done"));
        QCOMPARE(answers.last().caption, infoCaption);
        QCOMPARE(answers.last().kind, PromptKind::Information);

        // No answer has been pushed, so the request's default, No, is what comes back.
        QVERIFY(!n47::Sure(QStringLiteral("Delete it?")));
        QCOMPARE(answers.last().text, sureText);
        QCOMPARE(answers.last().defaultAnswer, PromptAnswer::No);
        // A pushed answer wins over the default: Sure is called with false and still returns true.
        answers.push(PromptAnswer::Yes);
        QVERIFY(n47::Sure(QStringLiteral("Delete it?"), false));
        // SelectYes shows the text without the added question, and its second argument makes Yes
        // the default.
        QVERIFY(n47::SelectYes(QStringLiteral("Print?"), true));
        QCOMPARE(answers.last().text, QStringLiteral("Print?"));
        QCOMPARE(answers.last().defaultAnswer, PromptAnswer::Yes);
    }

    void raiseErrorShowsThenAbortsSilently()
    {
        ScopedAnswerer answers;
        // The box comes first and the exception second. One request in total shows that the abort
        // itself asks nothing further.
        QVERIFY_THROWS_EXCEPTION(n47::EAbort, n47::RaiseError(QStringLiteral("Bad value")));
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.last().text, QStringLiteral("Bad value"));
        // The event loop swallows the abort: the rest of the handler does not run.
        Aborter a;
        // postEvent takes ownership of the event, so it has to be on the heap. It is delivered by
        // the processEvents call that follows.
        QCoreApplication::postEvent(&a, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        QCOMPARE(a.reached, 0);
        // runAbortable reports an aborted operation as false instead of letting the exception out.
        QVERIFY(!norvane::ui::runAbortable([] { n47::Abort(); }));
    }

    void libraryRoutinesUseTheSameBoxes()
    {
        ScopedAnswerer answers;
        // Has to run before the table is read: it is what routes errors raised inside the core
        // library to the boxes. The table is empty, so item 4 does not exist.
        n47::InstallWidgetPrompts();
        n47::TxBiStrings table;
        QVERIFY_THROWS_EXCEPTION(n47::EAbort, table.GetItem(4));
        QCOMPARE(answers.last().origin, QStringLiteral("ShowError"));
        QCOMPARE(answers.last().text, QStringLiteral("The item (4) does not exist."));
    }

    // One Arabic letter in the text is enough for the Arabic caption and a right-to-left box. The
    // interface is left-to-right in both rows, so the choice comes from the text alone. The spaces
    // around the captions count in the comparison.
    void n52BoxesChooseTheLanguageByTheText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("rtl");
        QTest::newRow("latin") << "File missing"
                               << " Error " << false;
        QTest::newRow("one arabic letter")
            << QStringLiteral("File ب") << QStringLiteral(" خطأ ") << true;
    }
    void n52BoxesChooseTheLanguageByTheText()
    {
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QFETCH(bool, rtl);
        n47::InstallWidgetPrompts();
        ScopedAnswerer answers;
        n52::ShowError(text);
        QCOMPARE(answers.last().caption, caption);
        QCOMPARE(answers.last().rightToLeft, rtl);
        // This Sure leaves the text as given, with no question added, unlike the n47 one.
        QVERIFY(!n52::Sure(QStringLiteral("Continue"), false));
        QCOMPARE(answers.last().caption, QStringLiteral(" Alert "));
        QCOMPARE(answers.last().text, QStringLiteral("Continue"));
        QCOMPARE(answers.last().defaultAnswer, PromptAnswer::No);
    }

    void headlessTakesTheDefaultAndLogs()
    {
        QStringList lines;
        norvane::ui::setLogSink([&](const QString &l) { lines << l; });
        // The sink writes into the local list by reference. The guard is declared after the list
        // and so runs before it is destroyed, even when a failed check returns early.
        const auto noSink = qScopeGuard([] { norvane::ui::setLogSink({}); });
        const norvane::test::ScopedGlobal headless(norvane::ui::isHeadless,
                                                   norvane::ui::setHeadless, true);
        PromptRequest r;
        r.kind = PromptKind::Question;
        r.text = QStringLiteral("Create the database?");
        r.buttons = PromptButton::Yes | PromptButton::No;
        r.defaultAnswer = PromptAnswer::Yes;
        r.origin = QStringLiteral("Wizard");
        // Headless mode opens nothing and returns the default, leaving one log line built from
        // origin, text and answer.
        QCOMPARE(norvane::ui::ask(r), PromptAnswer::Yes);
        QCOMPARE(lines,
                 QStringList{QStringLiteral("prompt: Wizard: Create the database? -> Yes")});
    }

    void workerThreadsNeverShowDialogs()
    {
        QStringList lines;
        norvane::ui::setLogSink([&](const QString &l) { lines << l; });
        // The real presenter is in place, so a dialog could be shown. A request from another
        // thread still has to be answered and logged without one.
        norvane::ui::installDialogPresenter();
        // Starts as None, a value that differs from the expected Ok, so a worker that never asked
        // would be noticed.
        PromptAnswer answer = PromptAnswer::None;
        QThread *worker = QThread::create([&] {
            PromptRequest r;
            r.kind = PromptKind::Error;
            r.text = QStringLiteral("Lost connection");
            r.origin = QStringLiteral("ShowError");
            answer = norvane::ui::ask(r);
        });
        worker->start();
        // Waiting for the thread also makes it sound to read the answer and the lines it wrote by
        // reference.
        QVERIFY(worker->wait(10000));
        delete worker;
        // Presenter and sink are cleared before the comparisons, since a failed QCOMPARE leaves
        // the function at once.
        norvane::ui::setPresenter({});
        norvane::ui::setLogSink({});
        QCOMPARE(answer, PromptAnswer::Ok);
        QCOMPARE(lines, QStringList{QStringLiteral("prompt: ShowError: Lost connection -> Ok")});
    }

    void enterAnswersTheDefaultButton_data()
    {
        QTest::addColumn<bool>("defaultYes");
        QTest::addColumn<bool>("result");
        QTest::newRow("default no") << false << false;
        QTest::newRow("default yes") << true << true;
    }
    void enterAnswersTheDefaultButton()
    {
        QFETCH(bool, defaultYes);
        QFETCH(bool, result);
        norvane::ui::installDialogPresenter();
        // Queued first, because Sure does not return until the box is closed. Return then presses
        // the default button, so the result equals the default passed in.
        pressInBox(Qt::Key_Return);
        QCOMPARE(n47::Sure(QStringLiteral("Post the invoice?"), defaultYes), result);
        norvane::ui::setPresenter({});
    }

    void yesStaysOnTheLeadingSide_data()
    {
        QTest::addColumn<bool>("rtl");
        QTest::newRow("english") << false;
        QTest::newRow("arabic") << true;
    }
    void yesStaysOnTheLeadingSide()
    {
        QFETCH(bool, rtl);
        PromptRequest r;
        r.kind = PromptKind::Question;
        r.text = QStringLiteral("Sure?");
        r.buttons = PromptButton::Yes | PromptButton::No;
        r.rightToLeft = rtl;
        norvane::ui::MessageDialog box(r);
        QPushButton *yes = box.button(PromptButton::Yes);
        QPushButton *no = box.button(PromptButton::No);
        // Two buttons 80 wide with a gap of 2 are centred as one block of 162. In a toolbar 348
        // wide the left one starts at (348 - 162) / 2 = 93 and the other at 93 + 82 = 175.
        const int l = (box.toolbar()->width() - 2 * 80 - 2) / 2;
        // Reading right to left, Yes takes the right-hand place and No the left.
        QCOMPARE((rtl ? no : yes)->x(), l);
        QCOMPARE((rtl ? yes : no)->x(), l + 82);
        QCOMPARE(yes->text(), rtl ? QStringLiteral("نعم") : QStringLiteral("Yes"));
        // The box was never shown, so isVisible() would be false for every button. isVisibleTo()
        // tells whether this one would appear along with the box.
        QVERIFY(!box.button(PromptButton::Ok)->isVisibleTo(&box));
    }

    // A box offers to close only: a window manager shows no minimise or maximise button when
    // the window names the buttons it has.
    void boxesHaveNoMinimiseOrMaximise()
    {
        PromptRequest r;
        r.text = QStringLiteral("Saved");
        norvane::ui::MessageDialog box(r);
        const Qt::WindowFlags flags = box.windowFlags();
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        // Equal minimum and maximum sizes keep the user from resizing the box.
        QCOMPARE(box.minimumSize(), box.maximumSize());
    }

    void longMessagesWrapAndGrow()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        PromptRequest r;
        r.kind = PromptKind::Error;
        // The sentence is 54 characters long, so twelve of them make 648, far too many for one
        // line.
        r.text = QString(QStringLiteral("The stock of this item is not enough for the invoice. "))
                     .repeated(12);
        norvane::ui::MessageDialog box(r);
        // On a screen 1920 wide the limit is 1280 + 348 = 1628.
        QVERIFY(box.width() <= screen.width() * 2 / 3 + 348);
        QVERIFY(box.height() > 106);
        QCOMPARE(box.x(), (screen.width() - box.width()) / 2);
        // A third of the free height is left above the box: 120 high on a 1080 screen, it sits at
        // (1080 - 120) / 3 = 320.
        QCOMPARE(box.y(), (screen.height() - box.height()) / 3);
        QVERIFY(box.info()->wordWrap());
        PromptRequest s;
        s.text = QStringLiteral("Saved");
        norvane::ui::MessageDialog small(s);
        // A short message gets the smallest box, 348 x 106, with its single button centred at (348
        // - 80) / 2 = 134.
        QCOMPARE(small.size(), QSize(348, 106));
        QCOMPARE(small.button(PromptButton::Ok)->x(), (348 - 80) / 2);
    }

    // What the box shows of a service's text: its routine tags dropped, every paragraph marked
    // with the interface's direction so a mixed message reads in order.
    void shownTextDropsTagsAndFollowsTheLanguage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rtl");
        QTest::addColumn<QString>("shown");
        // The invisible left-to-right and right-to-left marks, which set the base direction of the
        // paragraph they open.
        const QString lrm(QChar(0x200E)), rlm(QChar(0x200F));
        QTest::newRow("tag, English")
            << QStringLiteral("[OuTfrxomStock]\r\nOut of stock for item.") << false
            << lrm + QStringLiteral("Out of stock for item.");
        QTest::newRow("tag, Arabic") << QStringLiteral("[OuTfrxomStock]\r\nالصنف غير متوفر")
                                     << true << rlm + QStringLiteral("الصنف غير متوفر");
        // Tags are dropped one after another as long as each stands alone on a leading line; the
        // line break goes with it, whether CR LF or LF.
        QTest::newRow("two tags") << QStringLiteral("[A]\n[B_2]\nText") << false
                                  << lrm + QStringLiteral("Text");
        // The mark follows the rtl argument, not the letters: this text is mostly Latin and still
        // gets the right-to-left mark.
        QTest::newRow("mixed, Arabic reading")
            << QStringLiteral("'حبة' is not a valid value for field 'Item_id'") << true
            << rlm + QStringLiteral("'حبة' is not a valid value for field 'Item_id'");
        QTest::newRow("brackets inside stay")
            << QStringLiteral("Balance of item [A1] is 0\nsecond line") << false
            << lrm + QStringLiteral("Balance of item [A1] is 0\n") + lrm
                   + QStringLiteral("second line");
        // This bracket shares its line with the message, so it is text and not a tag.
        QTest::newRow("tag on the text's line stays")
            << QStringLiteral("[Note] saved") << false << lrm + QStringLiteral("[Note] saved");
    }

    void shownTextDropsTagsAndFollowsTheLanguage()
    {
        QFETCH(QString, text);
        QFETCH(bool, rtl);
        QFETCH(QString, shown);
        QCOMPARE(norvane::ui::MessageDialog::shownText(text, rtl), shown);
        PromptRequest r;
        r.kind = PromptKind::Error;
        r.text = text;
        r.rightToLeft = rtl;
        norvane::ui::MessageDialog box(r);
        // The same rule has to reach the label of a real box, not only the static function.
        QCOMPARE(box.info()->text(), shown);
    }

    void screenshotsOfTheBox()
    {
        for (const bool rtl : {false, true}) {
            PromptRequest r;
            r.kind = PromptKind::Question;
            r.rightToLeft = rtl;
            r.caption = rtl ? QStringLiteral("تنبيه") : QStringLiteral("Alert");
            r.text = rtl ? QStringLiteral("حذف الفاتورة رقم 15؟ هل أنت متأكد؟")
                         : QStringLiteral("Delete invoice 15? Are you sure?");
            r.buttons = PromptButton::Yes | PromptButton::No;
            r.defaultAnswer = PromptAnswer::No;
            norvane::ui::MessageDialog box(r);
            box.show();
            QVERIFY(QTest::qWaitForWindowExposed(&box));
            QVERIFY(box.grab().save(
                norvane::test::screenshotDir()
                + (rtl ? QStringLiteral("/ui_box_ar.png") : QStringLiteral("/ui_box_en.png"))));
        }
    }
};

// The application object is built before the tests and so outlives them, as widgets need it
// throughout. The exit code is 0 only when no test failed.
int main(int argc, char **argv)
{
    norvane::ui::Application app(argc, argv);
    // Boxes are answered by the tests; the real dialog only where a test asks for it.
    norvane::ui::setPresenter({});
    TestUiBoxes test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ui_boxes.moc"
