/*
 * Checks the basic controls: edits, drop lists, buttons, check boxes, labels, panels, the tray
 * icon and tab pages. A typical test puts controls on a plain form, makes the window active and
 * sends it key or mouse events, because focus moves and hot keys depend on an active window.
 * Language is switched mostly by turning the form's layout direction, which the controls on it
 * follow, and in a few tests by the global direction. Prompts raised on the way are caught by an
 * answerer, so no box opens and the test can read what was asked.
 */
#include "UiTestSupport.h"

#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/components/widgets/Tk47Pages.h"
#include "platform/ui/Prompt.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace ui_controls_test {

using norvane::test::TestHome;
using norvane::ui::ScopedAnswerer;

using norvane::test::KeyForm;

namespace {

// A 16 x 16 icon of one colour.
QIcon SquareIcon(const QColor &color)
{
    // A solid fill makes the bounding box of the coloured pixels equal to the icon's whole
    // rectangle, which the drawing test relies on.
    QPixmap pm(16, 16);
    pm.fill(color);
    return QIcon(pm);
}

// A 16 x 16 picture: a rounded square of the colour with a white plus.
QIcon PictureIcon(const QColor &color)
{
    QPixmap pm(16, 16);
    // A new pixmap has undefined contents, so the corners outside the rounded square must be
    // cleared first.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(QPointF(8, 4), QPointF(8, 12));
    p.drawLine(QPointF(4, 8), QPointF(12, 8));
    // Painting has to end before the pixmap is handed to the icon.
    p.end();
    return QIcon(pm);
}

} // namespace

class TestUiControls : public QObject
{
    Q_OBJECT
    const norvane::test::ScopedGlobal<bool> m_direction{n47::IsRightToLeft, n47::SetRightToLeft,
                                                        false};
    TestHome m_home;

    // QVERIFY returns from this helper only, so after a failed activation the calling test runs
    // on, already marked as failed.
    static void activate(QWidget *w) { QVERIFY(norvane::test::activate(w)); }

private slots:
    void initTestCase() { norvane::test::initUiTest(m_home); }
    void init() { m_direction.set(false); }

    // The width follows 104 * step - 3: step 1 gives 101, step 2 gives 205, step 6 gives 621.
    // Steps 0 and 7 lie outside the table and leave the width to the caller.
    void fixedSizes_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("width");
        QTest::newRow("0 keeps the width") << 0 << 150;
        QTest::newRow("1") << 1 << 101;
        QTest::newRow("2") << 2 << 205;
        QTest::newRow("3") << 3 << 309;
        QTest::newRow("6") << 6 << 621;
        QTest::newRow("7 keeps the width") << 7 << 150;
    }
    void fixedSizes()
    {
        QFETCH(int, step);
        QFETCH(int, width);
        QWidget host;
        n47::Tk47Edit edit(&host);
        n47::Tk47CustomLookupCombo combo(&host);
        for (QWidget *w : {static_cast<QWidget *>(&edit), static_cast<QWidget *>(&combo)}) {
            // The step setter belongs to each control's own class, so the loop has to return from
            // the common QWidget pointer to the object itself.
            if (w == &edit)
                edit.setFixedSizeStep(step);
            else
                combo.setFixedSizeStep(step);
            // Asks for 150 x 40 after the step is set, so the control has to correct the request.
            // The height goes to 21 in every row, the width only for the steps with a size of
            // their own.
            w->resize(150, 40);
            QCOMPARE(w->width(), width);
            QCOMPARE(w->height(), 21);
        }
    }

    // A minus is accepted in an empty field and refused after digits. A float takes one point but
    // no comma, an integer takes no point, and DeAnything lets the minus through after digits.
    void dataEntryFilters_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("integer: minus after digits") << int(n47::DeInteger) << "12"
                                                     << "-" << false;
        QTest::newRow("integer: minus into empty") << int(n47::DeInteger) << ""
                                                   << "-" << true;
        QTest::newRow("integer: digit") << int(n47::DeInteger) << "12"
                                        << "5" << true;
        QTest::newRow("integer: letter") << int(n47::DeInteger) << "12"
                                         << "a" << false;
        QTest::newRow("integer: point") << int(n47::DeInteger) << "12"
                                        << "." << false;
        QTest::newRow("float: second point") << int(n47::DeFloat) << "1.5"
                                             << "." << false;
        QTest::newRow("float: comma") << int(n47::DeFloat) << "1"
                                      << "," << false;
        QTest::newRow("float: first point") << int(n47::DeFloat) << "3"
                                            << "." << true;
        QTest::newRow("float: minus into empty") << int(n47::DeFloat) << ""
                                                 << "-" << true;
        QTest::newRow("float: minus after digits") << int(n47::DeFloat) << "3"
                                                   << "-" << false;
        QTest::newRow("anything") << int(n47::DeAnything) << "12"
                                  << "-" << true;
    }
    void dataEntryFilters()
    {
        QFETCH(int, entry);
        QFETCH(QString, text);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        n47::Tk47Edit edit;
        edit.setDataEntry(n47::TxDataEntry(entry));
        edit.setText(text);
        // Puts the cursor at the end without selecting, so the typed character is appended. Over a
        // selection it would replace the text and the expected result would not hold.
        edit.end(false);
        QTest::keyClicks(&edit, typed);
        QCOMPARE(edit.text(), accepted ? text + typed : text);
    }

    void pastedTextIsCaughtOnExit()
    {
        KeyForm form;
        auto *edit = new n47::Tk47Edit(&form);
        edit->setDataEntry(n47::DeInteger);
        auto *next = new n47::Tk47Edit(&form);
        next->move(0, 30);
        activate(&form);
        edit->setFocus();
        // setText does not pass through the key filter, just as pasting does not type, so the
        // minus between digits gets in and is left for the check on exit.
        edit->setText(QStringLiteral("1-2"));
        ScopedAnswerer answers;
        QSignalSpy exited(edit, &n47::Tk47Edit::exited);
        // Leaving the field triggers the check: one prompt, and the focus goes back to the bad
        // field. The exited signal is still sent, once.
        next->setFocus(Qt::TabFocusReason);
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.last().text, QStringLiteral("Incorrect number."));
        QCOMPARE(QApplication::focusWidget(), edit);
        QCOMPARE(exited.count(), 1);
    }

    void editButton()
    {
        QWidget form;
        form.resize(300, 60);
        auto *e = new n47::Tk47EditButton(&form);
        e->setHotKey(QKeySequence(Qt::Key_F4));
        // No hint was set, so the name of the hot key serves as one.
        QCOMPARE(e->button()->toolTip(), QStringLiteral("F4"));
        QSignalSpy clicked(e, &n47::Tk47EditButton::buttonClicked);
        activate(&form);
        // The inner button's hot key is its hint only.
        QTest::keyClick(&form, Qt::Key_F4);
        QCOMPARE(clicked.count(), 0);
        QTest::mouseClick(e->button(), Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        // Clicking the inner button leaves the focus in the edit, so the user can go on typing.
        QCOMPARE(QApplication::focusWidget(), e);
        // QRect::right() is the last pixel inside, so width - 1 means that the button touches the
        // edge.
        QCOMPARE(e->button()->geometry().right(), e->width() - 1);
        form.setLayoutDirection(Qt::RightToLeft);
        // Right to left the button moves to the left edge, and a margin of 20 on that side keeps
        // the text clear of it.
        QCOMPARE(e->button()->x(), 0);
        QCOMPARE(e->textMargins().left(), 20);
        e->setEnabled(false);
        // A disabled control ignores even a direct call, so the count stays at 1.
        e->ButtonClick();
        QCOMPARE(clicked.count(), 1);
    }

    void conversions()
    {
        n47::Tk47Edit edit;
        edit.setText(QStringLiteral("abc"));
        // Text that is no number reads as 0 and raises no error.
        QCOMPARE(edit.AsInteger(), 0);
        QCOMPARE(edit.AsFloat(), 0.0);
        edit.SetAsInteger(42);
        QCOMPARE(edit.AsInteger(), 42);
        // A null date empties the field instead of writing some placeholder date.
        edit.SetAsDate(QDate());
        QVERIFY(edit.text().isEmpty());
        QVERIFY(edit.IsEmpty());
    }

    void enterAndArrowsMoveTheFocus()
    {
        QWidget form;
        // The order of creation is the tab order, so a, b and c follow each other in the same
        // order as they stand on the form.
        auto *a = new n47::Tk47Edit(&form);
        auto *b = new n47::Tk47Edit(&form);
        auto *c = new n47::Tk47FixedDropList(&form);
        b->move(0, 30);
        c->move(0, 60);
        activate(&form);
        a->setFocus();
        QTest::keyClick(a, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), b);
        QTest::keyClick(b, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), c);
        // In the drop list too the arrow moves the focus to the neighbour and not the selection in
        // the list.
        QTest::keyClick(c, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), b);
        QTest::keyClick(b, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), a);
    }

    // The value is hours times 100 plus minutes. A single digit after the separator counts as
    // tens, so "7:3" is 730 and shows as 07:30; a point separates as well, so "8.5" is 850. Hours
    // alone get 00 minutes: "12" is 1200.
    void timeTexts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("check");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("refused");
        QTest::newRow("7:3") << "7:3" << false << 730 << "07:30" << false;
        QTest::newRow("8.5") << "8.5" << true << 850 << "08:50" << false;
        QTest::newRow("12") << "12" << true << 1200 << "12:00" << false;
        QTest::newRow("25:00 checked") << "25:00" << true << 2500 << "25:00" << true;
        // With the check off the same impossible hour passes without a prompt.
        QTest::newRow("25:00 unchecked") << "25:00" << false << 2500 << "25:00" << false;
        // This row is refused while 22:75 below passes, so minutes above 59 are not in themselves
        // a reason to refuse.
        QTest::newRow("minutes above 59 pass") << "23:75" << true << 2375 << "23:75" << true;
        QTest::newRow("22:75 passes") << "22:75" << true << 2275 << "22:75" << false;
    }
    void timeTexts()
    {
        QFETCH(QString, typed);
        QFETCH(bool, check);
        QFETCH(int, value);
        QFETCH(QString, shown);
        QFETCH(bool, refused);
        QWidget form;
        auto *t = new n47::Tk47TimeEdit(&form);
        t->setCheckTime(check);
        auto *other = new n47::Tk47Edit(&form);
        other->move(0, 30);
        activate(&form);
        t->setFocus();
        QTest::keyClicks(t, typed);
        // While the field has the focus the text stays exactly as typed, though AsInteger already
        // reads the half-written time.
        QCOMPARE(t->text(), typed);
        QCOMPARE(t->AsInteger(), value);
        ScopedAnswerer answers;
        // Leaving the field rewrites the text in full form, and does so even when the time is then
        // refused.
        other->setFocus(Qt::TabFocusReason);
        QCOMPARE(t->text(), shown);
        QCOMPARE(answers.count(), refused ? 1 : 0);
        if (refused)
            QCOMPARE(answers.last().text, QStringLiteral("Incorrect time."));
    }

    void timeKeyFilter()
    {
        n47::Tk47TimeEdit t;
        // Of the six characters, the letter and the second colon are refused. The point at the end
        // gets through although a colon is already there.
        QTest::keyClicks(&t, QStringLiteral("7:a:3."));
        QCOMPARE(t.text(), QStringLiteral("7:3."));
    }

    void dropListKeepsItsValueAcrossLanguages()
    {
        QWidget form;
        auto *c = new n47::Tk47FixedDropList(&form);
        c->setValues({QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")});
        // Two values, 20 and 30, share the English text "B". After a change of language the text
        // alone could not tell which was chosen.
        c->setItemsE({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("B")});
        c->setItemsA({QStringLiteral("أ"), QStringLiteral("ب"), QStringLiteral("ج")});
        c->SetData(QStringLiteral("20"));
        QCOMPARE(c->currentText(), QStringLiteral("B"));
        // The item is kept by its place in the list: the Arabic text is that of value 20, and
        // turning back still gives 20.
        form.setLayoutDirection(Qt::RightToLeft);
        QCOMPARE(c->currentText(), QStringLiteral("ب"));
        QCOMPARE(c->Data(), QStringLiteral("20"));
        form.setLayoutDirection(Qt::LeftToRight);
        QCOMPARE(c->Data(), QStringLiteral("20"));
        // Two items with one text: the first one's value.
        c->setEditText(QStringLiteral("b"));
        // Typed text is matched without regard to case, and the first of two equal items wins, so
        // "b" gives 20 and not 30.
        QCOMPARE(c->Data(), QStringLiteral("20"));
        // A value that is not in the list clears the control instead of keeping the old choice.
        c->SetData(QStringLiteral("99"));
        QVERIFY(c->currentText().isEmpty());
        QVERIFY(c->IsEmpty());
    }

    void dropListKeys()
    {
        KeyForm form;
        auto *c = new n47::Tk47FixedDropList(&form);
        c->setValues({QStringLiteral("1"), QStringLiteral("2")});
        c->setItemsE({QStringLiteral("Cash"), QStringLiteral("Credit")});
        // From here on text outside the list may not be left in the control; the focus checks
        // below depend on it.
        c->setLimitToList(true);
        auto *next = new n47::Tk47Edit(&form);
        next->move(0, 40);
        activate(&form);
        c->setFocus();
        c->SetData(QStringLiteral("2"));
        QSignalSpy changed(c, &n47::Tk47CustomLookupCombo::changed);
        // One Backspace clears the whole choice rather than a single letter. The signal may come
        // more than once on the way, so the check asks for at least one.
        QTest::keyClick(c, Qt::Key_Backspace);
        QVERIFY(changed.count() >= 1);
        QVERIFY(c->Data().isEmpty());
        // Text not in the list: the focus stays.
        c->setEditText(QStringLiteral("Cheque"));
        next->setFocus(Qt::TabFocusReason);
        // "Cheque" matches neither item, so the focus is brought back.
        QCOMPARE(QApplication::focusWidget(), c);
        // Case does not matter here either: "cash" counts as "Cash" and the focus may leave.
        c->setEditText(QStringLiteral("cash"));
        next->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), next);
    }

    // A key that clicks a button is used up, so the form does not see it. With the button disabled
    // the key must travel on to the form's own handler, as if no hot key were set.
    void hotKeysClickEnabledButtonsOnly_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<bool>("formSawKey");
        QTest::newRow("speed enabled") << "speed" << true << 1 << false;
        QTest::newRow("speed disabled") << "speed" << false << 0 << true;
        QTest::newRow("bitmap enabled") << "bitmap" << true << 1 << false;
        QTest::newRow("bitmap disabled") << "bitmap" << false << 0 << true;
        QTest::newRow("icon enabled") << "icon" << true << 1 << false;
    }
    void hotKeysClickEnabledButtonsOnly()
    {
        QFETCH(QString, kind);
        QFETCH(bool, enabled);
        QFETCH(int, clicks);
        QFETCH(bool, formSawKey);
        KeyForm form;
        auto *edit = new n47::Tk47Edit(&form);
        // The branches create different classes, so they are cast to the common base to give the
        // expression one type.
        n47::BiButton *b = kind == QLatin1String("speed")
                               ? static_cast<n47::BiButton *>(new n47::Tk47SpeedButton(&form))
                           : kind == QLatin1String("bitmap")
                               ? static_cast<n47::BiButton *>(new n47::Tk47BitBtn(&form))
                               : new n47::Tk47IconButton(&form);
        b->move(0, 40);
        b->setHotKey(QKeySequence(Qt::CTRL | Qt::Key_D));
        b->setEnabled(enabled);
        QSignalSpy clicked(b, &QAbstractButton::clicked);
        activate(&form);
        // The focus is in the edit, so the key has to reach the button without being sent to it.
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(clicked.count(), clicks);
        QCOMPARE(form.keys.contains(Qt::Key_D), formSawKey);
        // Another key is never taken.
        QTest::keyClick(edit, Qt::Key_D, Qt::AltModifier);
        QCOMPARE(clicked.count(), clicks);
    }

    // "+" typed on the main keys comes with Shift, on the numeric pad without: both answer the
    // hot key "+"; Shift with a letter stays another key.
    void hotKeySignsTypedWithShift_data()
    {
        // Shift and the keypad flag are ignored for the plus sign, but Ctrl is not, so Ctrl and
        // plus is a different key. For a letter Shift does count.
        QTest::addColumn<int>("hotKey");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("clicks");
        QTest::newRow("plus, main keys")
            << int(Qt::Key_Plus) << int(Qt::Key_Plus) << int(Qt::ShiftModifier) << 1;
        QTest::newRow("plus, numeric pad")
            << int(Qt::Key_Plus) << int(Qt::Key_Plus) << int(Qt::KeypadModifier) << 1;
        QTest::newRow("minus") << int(Qt::Key_Minus) << int(Qt::Key_Minus) << 0 << 1;
        QTest::newRow("ctrl plus") << int(Qt::Key_Plus) << int(Qt::Key_Plus)
                                   << int(Qt::ShiftModifier | Qt::ControlModifier) << 0;
        QTest::newRow("shift letter")
            << int(Qt::Key_D) << int(Qt::Key_D) << int(Qt::ShiftModifier) << 0;
    }
    void hotKeySignsTypedWithShift()
    {
        QFETCH(int, hotKey);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, clicks);
        KeyForm form;
        auto *edit = new n47::Tk47Edit(&form);
        auto *b = new n47::Tk47SpeedButton(&form);
        b->move(0, 40);
        b->setHotKey(QKeySequence(hotKey));
        QSignalSpy clicked(b, &QAbstractButton::clicked);
        activate(&form);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(clicked.count(), clicks);
    }

    void hotKeyHintAndHandlersOfFreedButtons()
    {
        KeyForm form;
        auto *a = new n47::Tk47SpeedButton(&form);
        a->setToolTip(QStringLiteral("Find"));
        a->setHotKey(QKeySequence(Qt::Key_F3));
        // An existing hint is kept when a hot key is added; the second button has none and takes
        // "Ctrl+D".
        QCOMPARE(a->toolTip(), QStringLiteral("Find"));
        auto *b = new n47::Tk47SpeedButton(&form);
        b->setHotKey(QKeySequence(Qt::CTRL | Qt::Key_D));
        QCOMPARE(b->toolTip(), QStringLiteral("Ctrl+D"));
        // Freed in loading order: the form keeps working.
        activate(&form);
        // The button set up first goes first, while the second is still listening for its key.
        delete a;
        QSignalSpy clicked(b, &QAbstractButton::clicked);
        QTest::keyClick(&form, Qt::Key_F3);
        QTest::keyClick(&form, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(clicked.count(), 1);
        // With its button gone, F3 is free again and reaches the form, while Ctrl+D above still
        // clicks the other button.
        QVERIFY(form.keys.contains(Qt::Key_F3));
    }

    // Two screens side by side in one main window: a key answers the screen it is pressed in
    // (and, sent to the main window itself, the active screen), never the one opened last.
    void hotKeysAnswerTheirOwnSubWindow()
    {
        // Both screens use F4, so a search through the whole main window could find the wrong
        // button. The counts of first and second run 1 and 0, then 1 and 1, then 1 and 2.
        QMainWindow main;
        auto *area = new QMdiArea(&main);
        main.setCentralWidget(area);
        main.resize(800, 600);
        QList<n47::BiButton *> buttons;
        QList<n47::Tk47Edit *> edits;
        QList<QMdiSubWindow *> subs;
        for (int i = 0; i < 2; ++i) {
            auto *screen = new QWidget;
            edits << new n47::Tk47Edit(screen);
            buttons << new n47::Tk47SpeedButton(screen);
            buttons.last()->move(0, 40);
            buttons.last()->setHotKey(QKeySequence(Qt::Key_F4));
            // The area wraps the screen in a sub window, which becomes its parent and frees it
            // along with the rest.
            subs << area->addSubWindow(screen);
            screen->show();
        }
        activate(&main);
        QSignalSpy first(buttons[0], &QAbstractButton::clicked);
        QSignalSpy second(buttons[1], &QAbstractButton::clicked);
        area->setActiveSubWindow(subs[0]);
        edits[0]->setFocus();
        QCOMPARE(QApplication::focusWidget(), edits[0]);
        QTest::keyClick(edits[0], Qt::Key_F4);
        QCOMPARE(first.count(), 1);
        QCOMPARE(second.count(), 0);
        area->setActiveSubWindow(subs[1]);
        edits[1]->setFocus();
        QTest::keyClick(edits[1], Qt::Key_F4);
        QCOMPARE(first.count(), 1);
        QCOMPARE(second.count(), 1);
        // No screen has been named here, so the active one answers; that is still the second.
        QTest::keyClick(&main, Qt::Key_F4);
        QCOMPARE(first.count(), 1);
        QCOMPARE(second.count(), 2);
    }

    void bitmapHotKeyClosesAModalDialog()
    {
        QDialog dlg;
        auto *ok = new n47::Tk47BitBtn(&dlg);
        ok->setModalResult(1);
        ok->setHotKey(QKeySequence(Qt::Key_F2));
        QSignalSpy clicked(ok, &QAbstractButton::clicked);
        // Queued before exec(), which blocks; the timer then fires inside the dialog's own loop.
        QTimer::singleShot(0, [&] { QTest::keyClick(&dlg, Qt::Key_F2); });
        QCOMPARE(dlg.exec(), 1);
        // In a modal dialog the hot key ends the dialog with the button's result and sends no
        // clicked signal.
        QCOMPARE(clicked.count(), 0);

        QDialog modeless;
        auto *b = new n47::Tk47BitBtn(&modeless);
        b->setModalResult(1);
        b->setHotKey(QKeySequence(Qt::Key_F2));
        activate(&modeless);
        QTest::keyClick(&modeless, Qt::Key_F2);
        // A dialog that was not opened with exec() stays open, and the result is only stored in
        // its ModalResult property.
        QVERIFY(modeless.isVisible());
        QCOMPARE(modeless.property("ModalResult").toInt(), 1);
    }

    void speedButtonCompletesThePendingEditFirst()
    {
        QWidget form;
        auto *edit = new n47::Tk47Edit(&form);
        edit->setDataEntry(n47::DeInteger);
        auto *b = new n47::Tk47SpeedButton(&form);
        b->move(0, 40);
        activate(&form);
        edit->setFocus();
        // Goes around the key filter, so there is a bad number waiting for the check on exit.
        edit->setText(QStringLiteral("1-2"));
        QStringList order;
        // This answerer notes each prompt in the same list as the click, so the list shows which
        // came first. The earlier handler is kept to be put back.
        norvane::ui::PromptHandler previous =
            norvane::ui::setAnswerer([&](const norvane::ui::PromptRequest &r) {
                order << r.text;
                return r.defaultAnswer;
            });
        connect(b, &QAbstractButton::clicked, this, [&] { order << QStringLiteral("click"); });
        QTest::mouseClick(b, Qt::LeftButton);
        // The handler refers to the local list, so it must be replaced before the function can
        // return, and that includes a failed comparison.
        norvane::ui::setAnswerer(previous);
        // A click on the button makes the edit finish its check first; the click follows even
        // though the number was wrong.
        QCOMPARE(order,
                 (QStringList{QStringLiteral("Incorrect number."), QStringLiteral("click")}));
    }

    // The form starts left to right. Each turn swaps left and right, so one turn moves a left
    // glyph to the right and a second one brings it back; top and bottom are not affected.
    void bitmapGlyphChangesSide_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QList<int>>("directions");
        QTest::addColumn<int>("expected");
        const int rtl = Qt::RightToLeft, ltr = Qt::LeftToRight;
        const int left = n47::GlyphLeft, right = n47::GlyphRight;
        const int top = n47::GlyphTop, bottom = n47::GlyphBottom;
        QTest::newRow("left, arabic") << left << QList<int>{rtl} << right;
        QTest::newRow("left, arabic, english") << left << QList<int>{rtl, ltr} << left;
        QTest::newRow("right, arabic") << right << QList<int>{rtl} << left;
        QTest::newRow("top stays") << top << QList<int>{rtl} << top;
        QTest::newRow("bottom stays") << bottom << QList<int>{rtl, ltr} << bottom;
        // Only a change of direction swaps: the same direction again leaves the glyph.
        QTest::newRow("arabic twice") << left << QList<int>{rtl, rtl} << right;
    }
    void bitmapGlyphChangesSide()
    {
        QFETCH(int, layout);
        QFETCH(QList<int>, directions);
        QFETCH(int, expected);
        QWidget form;
        auto *b = new n47::Tk47BitBtn(&form);
        QCOMPARE(b->glyphLayout(), n47::BiButton::GlyphLeft);
        b->setGlyphLayoutInt(layout);
        for (const int d : directions)
            form.setLayoutDirection(Qt::LayoutDirection(d));
        QCOMPARE(int(b->glyphLayout()), expected);
    }

    // Left: 16 + 4 + 40 = 60 wide, so the glyph starts at (100 - 60) / 2 = 20 and the caption at
    // 20 + 16 + 4 = 40. Across, each is centred alone: (60 - 16) / 2 = 22 and (60 - 14) / 2 = 23.
    // Top: 16 + 4 + 14 = 34 high, so the glyph is at 13 and the caption at 33. Right and bottom
    // place the caption first.
    void glyphAndCaptionPlaces_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<QSize>("caption");
        QTest::addColumn<QPoint>("glyphAt");
        QTest::addColumn<QPoint>("captionAt");
        // A 16 x 16 glyph and a 40 x 14 caption in a 100 x 60 client; margin -1 centres both.
        const QSize text(40, 14);
        const int left = n47::GlyphLeft, right = n47::GlyphRight;
        const int top = n47::GlyphTop, bottom = n47::GlyphBottom;
        QTest::newRow("left") << left << -1 << 4 << text << QPoint(20, 22) << QPoint(40, 23);
        QTest::newRow("right") << right << -1 << 4 << text << QPoint(64, 22) << QPoint(20, 23);
        QTest::newRow("top") << top << -1 << 4 << text << QPoint(42, 13) << QPoint(30, 33);
        QTest::newRow("bottom") << bottom << -1 << 4 << text << QPoint(42, 31) << QPoint(30, 13);
        // A margin of 0 or more fixes the glyph's distance from its edge and ends the common
        // centring: the glyph is at 5, the caption at 5 + 16 + 4 = 25.
        QTest::newRow("left, margin 5")
            << left << 5 << 4 << text << QPoint(5, 22) << QPoint(25, 23);
        // Spacing -1 with a fixed margin centres the caption in what is left: the glyph ends at
        // 19, 81 pixels remain, and 19 + (81 - 40) / 2 gives 39 in whole numbers.
        QTest::newRow("left, margin 3, caption centred beyond")
            << left << 3 << -1 << text << QPoint(3, 22) << QPoint(39, 23);
        // With both at -1 the free height, 60 - 16 - 14 = 30, is cut into three gaps of 10: glyph
        // at 10, caption at 10 + 16 + 10 = 36.
        QTest::newRow("top, spread evenly")
            << top << -1 << -1 << text << QPoint(42, 10) << QPoint(30, 36);
        // Measured from the bottom edge: the glyph is at 60 - 2 - 16 = 42, and the caption is
        // centred in the 42 above it, at (42 - 14) / 2 = 14.
        QTest::newRow("bottom, margin 2, caption centred beyond")
            << bottom << 2 << -1 << text << QPoint(42, 42) << QPoint(30, 14);
        // Without a caption the spacing is left out too, so the glyph is centred alone at (60 -
        // 16) / 2 = 22, and the empty caption's place begins right below it at 38.
        QTest::newRow("top, no caption")
            << top << -1 << 4 << QSize() << QPoint(42, 22) << QPoint(50, 38);
    }
    void glyphAndCaptionPlaces()
    {
        QFETCH(int, layout);
        QFETCH(int, margin);
        QFETCH(int, spacing);
        QFETCH(QSize, caption);
        QFETCH(QPoint, glyphAt);
        QFETCH(QPoint, captionAt);
        // An origin other than (0, 0) shows that the places are counted from the client's corner.
        const QPoint origin(3, 2);
        const n47::GlyphPlacement place =
            n47::PlaceGlyphAndCaption(QRect(origin, QSize(100, 60)), QSize(16, 16), caption,
                                      n47::GlyphLayout(layout), margin, spacing);
        QCOMPARE(place.glyph, QRect(origin + glyphAt, QSize(16, 16)));
        QCOMPARE(place.caption.topLeft(), origin + captionAt);
    }

    void iconButtonRefusesMarginsBelowMinusOne()
    {
        n47::Tk47IconButton b;
        QCOMPARE(b.margin(), -1);
        QCOMPARE(b.spacing(), 4);
        b.setMargin(3);
        // A value below -1 is ignored and the earlier 3 stays. -1 itself is allowed and means
        // centred.
        b.setMargin(-2);
        QCOMPARE(b.margin(), 3);
        b.setMargin(-1);
        QCOMPARE(b.margin(), -1);
    }

    void buttonsDrawGlyphAndCaptionWhereLaidOut_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("rtl");
        // Takes the same values as the layout, but describes the finished picture and not the
        // setting.
        QTest::addColumn<int>("side"); // where the glyph ends up beside the caption
        const int left = n47::GlyphLeft, right = n47::GlyphRight;
        const int top = n47::GlyphTop, bottom = n47::GlyphBottom;
        QTest::newRow("icon, left") << "icon" << left << false << left;
        QTest::newRow("icon, right") << "icon" << right << false << right;
        QTest::newRow("icon, top") << "icon" << top << false << top;
        QTest::newRow("icon, bottom") << "icon" << bottom << false << bottom;
        // Right to left the icon button lays its glyph out mirrored, as the platform's buttons do.
        QTest::newRow("icon, left, arabic") << "icon" << left << true << right;
        QTest::newRow("icon, top, arabic") << "icon" << top << true << top;
        // The bitmap button has swapped its Layout when it turned right to left.
        QTest::newRow("bitmap, left, arabic") << "bitmap" << left << true << right;
        QTest::newRow("bitmap, bottom, arabic") << "bitmap" << bottom << true << bottom;
    }
    void buttonsDrawGlyphAndCaptionWhereLaidOut()
    {
        QFETCH(QString, kind);
        QFETCH(int, layout);
        QFETCH(bool, rtl);
        QFETCH(int, side);
        QWidget form;
        n47::BiButton *b = nullptr;
        if (kind == QLatin1String("icon")) {
            // The two kinds take their picture differently: the icon button through its icon for
            // the enabled state, the bitmap button through the ordinary icon.
            auto *ib = new n47::Tk47IconButton(&form);
            ib->setIconEnabled(SquareIcon(Qt::red));
            b = ib;
        } else {
            b = new n47::Tk47BitBtn(&form);
            b->setIcon(SquareIcon(Qt::red));
        }
        b->resize(96, 60);
        b->setGlyphLayoutInt(layout);
        b->setCaptionE(QStringLiteral("Save"));
        b->setCaptionA(QStringLiteral("حفظ"));
        norvane::ui::setForeground(b, Qt::black);
        // Turned after the layout is set, so that the bitmap button has a layout to swap.
        form.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        const QImage img = b->grab().toImage();
        using norvane::test::inkWhere;
        const QRect glyph = inkWhere(img, img.rect(), [](QRgb c) {
            return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
        });
        // Brightness alone would not do: pure red has a grey value of 87, below the limit of 90.
        // The limit on red keeps the glyph out of the caption's box.
        const QRect text =
            inkWhere(img, img.rect(), [](QRgb c) { return qGray(c) < 90 && qRed(c) < 120; });
        const n47::GlyphPlacement place = b->glyphPlacement();
        // The glyph must match to the pixel, which works because the square is solid.
        QCOMPARE(glyph, place.glyph);
        QVERIFY(!text.isEmpty());
        // Letters need not fill their box and may reach slightly over it, so the caption is only
        // required to lie inside, with 2 pixels to spare.
        QVERIFY2(place.caption.adjusted(-2, -2, 2, 2).contains(text),
                 "caption drawn in its place");
        switch (side) {
        case n47::GlyphLeft:
            QVERIFY(glyph.right() < text.left());
            break;
        case n47::GlyphRight:
            QVERIFY(glyph.left() > text.right());
            break;
        case n47::GlyphTop:
            QVERIFY(glyph.bottom() < text.top());
            break;
        case n47::GlyphBottom:
            QVERIFY(glyph.top() > text.bottom());
            break;
        }
        // Beside each other both are centred vertically, above each other horizontally.
        const QPoint offCentre = glyph.center() - place.caption.center();
        const bool beside = side == n47::GlyphLeft || side == n47::GlyphRight;
        // One pixel is allowed, since the centre of a rectangle of even size is rounded.
        QVERIFY(qAbs(beside ? offCentre.y() : offCentre.x()) <= 1);
    }

    void screenshotsOfTheButtons()
    {
        struct ButtonSample {
            int layout;
            const char *en;
            QString ar;
            QColor color;
        };
        const QList<ButtonSample> samples{
            {n47::GlyphLeft, "New", QStringLiteral("جديد"), QColor(0x2E, 0x9D, 0x4B)},
            {n47::GlyphRight, "Save", QStringLiteral("حفظ"), QColor(0x1E, 0x6F, 0xC8)},
            {n47::GlyphTop, "Print", QStringLiteral("طباعة"), QColor(0x8A, 0x4F, 0xC0)},
            {n47::GlyphBottom, "Close", QStringLiteral("إغلاق"), QColor(0xC8, 0x3C, 0x2E)}};
        const norvane::test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft,
                                                    false);
        for (const bool arabic : {false, true}) {
            // Set before the form and its controls are created, so each picture starts in its own
            // language.
            direction.set(arabic);
            QWidget form;
            form.resize(420, 150);
            form.setAutoFillBackground(true);
            auto *fx = new n47::Tk47Form(&form);
            fx->SetCapE(QStringLiteral("Buttons"));
            fx->SetCapA(QStringLiteral("الأزرار"));
            // Buttons 90 wide every 100 pixels start at 12, 112, 212 and 312. The last ends at
            // 402, inside the form's 420.
            int x = 12;
            for (const ButtonSample &sample : samples) {
                auto *b = new n47::Tk47IconButton(&form);
                b->setGeometry(x, 12, 90, 56);
                b->setGlyphLayoutInt(sample.layout);
                b->setIconEnabled(PictureIcon(sample.color));
                b->setCaptionE(QString::fromLatin1(sample.en));
                b->setCaptionA(sample.ar);
                x += 100;
            }
            // Has an icon for each state and is then disabled, so the picture shows the grey one.
            auto *off = new n47::Tk47IconButton(&form);
            off->setGeometry(12, 84, 90, 30);
            off->setIconEnabled(PictureIcon(samples.first().color));
            off->setIconDisabled(PictureIcon(Qt::gray));
            off->setCaptionE(QStringLiteral("Post"));
            off->setCaptionA(QStringLiteral("ترحيل"));
            off->setEnabled(false);
            auto *ok = new n47::Tk47BitBtn(&form);
            ok->setGeometry(112, 84, 110, 30);
            ok->setIcon(PictureIcon(samples.at(1).color));
            ok->setCaptionE(QStringLiteral("OK"));
            ok->setCaptionA(QStringLiteral("موافق"));
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            // The button was left at its default, glyph on the left, and has to have swapped sides
            // in the Arabic picture.
            QCOMPARE(ok->glyphLayout(), arabic ? n47::GlyphRight : n47::GlyphLeft);
            const QString file = norvane::test::screenshotDir()
                                 + (arabic ? QStringLiteral("/ui_buttons_ar.png")
                                           : QStringLiteral("/ui_buttons_en.png"));
            QVERIFY(form.grab().save(file));
            qInfo() << "screenshot" << file;
        }
    }

    void movableLabelsAndPanelsDragTheForm_data()
    {
        QTest::addColumn<QString>("grip");
        QTest::addColumn<bool>("movable");
        QTest::newRow("label") << "label" << true;
        QTest::newRow("panel") << "panel" << true;
        QTest::newRow("panel caption") << "caption" << true;
        QTest::newRow("label, not movable") << "label" << false;
        QTest::newRow("panel, not movable") << "panel" << false;
    }
    void movableLabelsAndPanelsDragTheForm()
    {
        QFETCH(QString, grip);
        QFETCH(bool, movable);
        QWidget form;
        form.setGeometry(100, 100, 300, 200);
        auto *label = new n47::Tk47Label(&form);
        label->move(10, 10);
        auto *panel = new n47::Tk47Panel(&form);
        panel->setGeometry(10, 60, 185, 41);
        panel->setBevelWidth(4);
        label->setMovable(movable);
        panel->setMovable(movable);
        // The panel's caption is a child label that covers most of the panel, so it has to drag
        // the form as well.
        QWidget *w = grip == QLatin1String("label")   ? static_cast<QWidget *>(label)
                     : grip == QLatin1String("panel") ? static_cast<QWidget *>(panel)
                                                      : panel->label();
        // The panel itself shows only at its bevel; the caption label fills the rest.
        const QPoint at = grip == QLatin1String("panel") ? QPoint(2, 2) : QPoint(20, 10);
        // The press must land on the chosen control itself. (2, 2) lies within the bevel of 4
        // pixels, so for the panel no child is in the way.
        QCOMPARE(w->childAt(at), nullptr);
        activate(&form);
        const QPoint start = form.pos();
        // Kept in screen coordinates, which stay valid while the form moves under the mouse.
        const QPoint pressed = w->mapToGlobal(at);
        QTest::mousePress(w, Qt::LeftButton, {}, at);
        // Each move reaches the control where the mouse now is over it.
        for (const QPoint delta : {QPoint(30, 15), QPoint(-45, 20)}) {
            // The form has moved since the press, so the local point is worked out anew for each
            // move.
            QTest::mouseMove(w, w->mapFromGlobal(pressed + delta));
            // Both distances count from the press and not from the last move: after the second the
            // form is at start + (-45, 20). The window system may need a moment, hence the
            // repeated check.
            QTRY_COMPARE(form.pos(), movable ? start + delta : start);
        }
        QTest::mouseRelease(w, Qt::LeftButton, {}, w->mapFromGlobal(pressed + QPoint(-45, 20)));
        const QPoint dropped = form.pos();
        // Only the left button drags; the same movement with the right one leaves the form where
        // it was dropped.
        QTest::mousePress(w, Qt::RightButton, {}, at);
        QTest::mouseMove(w, at + QPoint(25, 25));
        QTest::mouseRelease(w, Qt::RightButton, {}, at + QPoint(25, 25));
        QCOMPARE(form.pos(), dropped);
    }

    void popupMenuUnderTheButton_data()
    {
        QTest::addColumn<bool>("rtl");
        QTest::newRow("english") << false;
        QTest::newRow("arabic") << true;
    }
    void popupMenuUnderTheButton()
    {
        QFETCH(bool, rtl);
        QWidget form;
        form.resize(400, 300);
        form.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        auto *b = new n47::Tk47SpeedButton(&form);
        b->setGeometry(150, 20, 80, 24);
        QMenu menu(&form);
        menu.addAction(QStringLiteral("First"));
        menu.addAction(QStringLiteral("Second choice"));
        b->setPopupMenu(&menu);
        QSignalSpy clicked(b, &QAbstractButton::clicked);
        activate(&form);
        QTest::mouseClick(b, Qt::LeftButton);
        // The click returns while the menu is open, which may take a moment to appear.
        QTRY_VERIFY(menu.isVisible());
        // A button with a menu opens it in place of sending clicked.
        QCOMPARE(clicked.count(), 0);
        const QRect br(b->mapToGlobal(QPoint(0, 0)), b->size());
        // QRect::bottom() is the button's last row of pixels, so the menu overlaps it by one row
        // and leaves no gap.
        QCOMPARE(menu.geometry().top(), br.bottom());
        // Right to left, the right edges line up, with one pixel allowed; left to right, the left
        // edges match exactly.
        if (rtl)
            QVERIFY2(qAbs(menu.geometry().right() - br.right()) <= 1,
                     qPrintable(QStringLiteral("menu %1..%2 button %3..%4")
                                    .arg(menu.geometry().left())
                                    .arg(menu.geometry().right())
                                    .arg(br.left())
                                    .arg(br.right())));
        else
            QCOMPARE(menu.geometry().left(), br.left());
        menu.hide();
    }

    void languageOfButtons()
    {
        QWidget form;
        auto *b = new n47::Tk47SpeedButton(&form);
        b->setCaptionE(QStringLiteral("Save"));
        b->setHintE(QStringLiteral("Save the card"));
        b->setHintA(QString());
        form.setLayoutDirection(Qt::RightToLeft);
        // No Arabic caption: the English one stays; the hint follows even when empty.
        QCOMPARE(b->text(), QStringLiteral("Save"));
        QVERIFY(b->toolTip().isEmpty());
        // Given while the form is already right to left, the Arabic caption is shown at once.
        b->setCaptionA(QStringLiteral("حفظ"));
        QCOMPARE(b->text(), QStringLiteral("حفظ"));
    }

    void checkBoxEnablesItsControl()
    {
        QWidget form;
        auto *edit = new n47::Tk47Edit(&form);
        auto *cb = new n47::Tk47CheckBox(&form);
        auto *next = new n47::Tk47Edit(&form);
        cb->move(0, 30);
        next->move(0, 60);
        // Linking takes effect immediately: the box is not checked, so the edit is disabled on the
        // spot.
        cb->setControl(edit);
        QVERIFY(!edit->isEnabled());
        QSignalSpy clicked(cb, &n47::Tk47CheckBox::clicked);
        activate(&form);
        cb->setFocus();
        QTest::keyClick(cb, Qt::Key_Space);
        QVERIFY(cb->Checked());
        QVERIFY(edit->isEnabled());
        QCOMPARE(clicked.count(), 1);
        // Return moves on to the next control and leaves the check mark alone; only Space changes
        // it.
        QTest::keyClick(cb, Qt::Key_Return);
        QVERIFY(cb->Checked());
        QCOMPARE(QApplication::focusWidget(), next);
        // The edit is disabled by hand so that a needless update from the box would show: setting
        // the value it already has must not enable the edit again.
        edit->setEnabled(false);
        cb->SetChecked(true); // same value: nothing changes
        QVERIFY(!edit->isEnabled());
        QCOMPARE(clicked.count(), 1);
    }

    void checkBoxInArabic()
    {
        QWidget form;
        form.resize(200, 40);
        auto *cb = new n47::Tk47CheckBox(&form);
        cb->setCaptionE(QStringLiteral("Active"));
        form.setLayoutDirection(Qt::RightToLeft);
        // With no Arabic caption the check box shows nothing, unlike the buttons and labels, which
        // keep the English text.
        QVERIFY(cb->shownCaption().isEmpty());
        QCOMPARE(cb->boxRect(), QRect(cb->width() - 16, 0, 16, 16));
        // The box takes the last 16 pixels, starting at width - 16. Text whose last pixel is at
        // width - 21 leaves a gap of 4.
        QCOMPARE(cb->textRect().right(), cb->width() - 21);
    }

    void radioButtonEnablesItsControl()
    {
        QWidget form;
        auto *panel = new n47::Tk47Panel(&form);
        auto *r1 = new n47::Tk47RadioButton(&form);
        auto *r2 = new n47::Tk47RadioButton(&form);
        r2->setChecked(true);
        r1->setControl(panel);
        QVERIFY(!panel->isEnabled());
        r1->setChecked(true);
        QVERIFY(panel->isEnabled());
        // Both buttons have the same parent, so checking the second unchecks the first, and the
        // panel is disabled without a direct call.
        r2->setChecked(true);
        QVERIFY(!panel->isEnabled());
    }

    void radioGroupItemsFollowTheLanguage()
    {
        QWidget form;
        auto *g = new n47::Tk47RadioGroup(&form);
        g->setItemsA({QStringLiteral("نقدي"), QStringLiteral("آجل")});
        form.setLayoutDirection(Qt::RightToLeft);
        QCOMPARE(g->items().size(), 2);
        form.setLayoutDirection(Qt::LeftToRight);
        // There are no English items, and the Arabic ones are not kept in their place, so the list
        // becomes empty.
        QVERIFY(g->items().isEmpty());
    }

    void labelKeepsEnglishWithoutArabic()
    {
        QWidget form;
        auto *l = new n47::Tk47Label(&form);
        l->setCaptionE(QStringLiteral("Total"));
        form.setLayoutDirection(Qt::RightToLeft);
        // A missing Arabic caption leaves the English text on show.
        QCOMPARE(l->text(), QStringLiteral("Total"));
    }

    void labelShadowOffset()
    {
        n47::Tk47Label l;
        l.resize(80, 60);
        l.setTransparent(true);
        l.setFont(n47::VclFont(QStringLiteral("Tahoma"), 28, false, true));
        l.setText(QStringLiteral("I"));
        l.setTextColor(Qt::blue);
        // Colour numbers hold red in the lowest byte and blue in the highest, the reverse of the
        // usual web order.
        l.setTextShade(0x0000FF); // red
        l.setTextStyle(n47::TxShadow);
        l.setTextShadowPos(3);
        const QImage img = l.grab().toImage();
        // Finds the leftmost column with a matching pixel, going column by column, or -1 if there
        // is none.
        auto firstColumn = [&](auto pred) {
            for (int x = 0; x < img.width(); ++x)
                for (int y = 0; y < img.height(); ++y)
                    if (pred(img.pixel(x, y)))
                        return x;
            return -1;
        };
        const int red =
            firstColumn([](QRgb c) { return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80; });
        const int blue =
            firstColumn([](QRgb c) { return qBlue(c) > 200 && qRed(c) < 80 && qGreen(c) < 80; });
        // Rules out -1 first; without this check two missing colours could still enter the
        // subtraction below.
        QVERIFY(red > 0 && blue >= 0);
        // The shadow must begin 3 pixels right of the letter. One pixel either way is allowed for
        // smoothed edges.
        QVERIFY(qAbs(red - blue - 3) <= 1);
    }

    void gradientPanelIgnoresParentBackground()
    {
        n47::Tk47Panel p;
        p.setGradFill(true);
        // Asks for the parent's background as well, to show that the gradient is still painted.
        p.setParentBackground(true);
        p.resize(256, 40);
        p.setColorFrom(0x0000FF);
        p.setColorTo(0xFF0000);
        p.setDirection(n47::TxLeftToRight);
        // Bevel and caption are switched off, so the pixels read below belong to the gradient
        // alone: nearly pure red at the left end, nearly pure blue at the right.
        p.setBevelOuter(n47::bvNone);
        p.setShowCaption(false);
        const QImage img = p.grab().toImage();
        QVERIFY(qRed(img.pixel(4, 20)) > 200);
        QVERIFY(qBlue(img.pixel(250, 20)) > 200);
    }

    void trayTipFollowsHintsAndLanguage()
    {
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Norvane Server"));
        n47::Tk47SystemTray tray;
        // With no hint for the current language the tip falls back to the application's display
        // name.
        QCOMPARE(tray.tip(), QStringLiteral("Norvane Server"));
        const norvane::test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, true);
        tray.setHintA(QStringLiteral("خادم نورفين"));
        QCOMPARE(tray.tip(), QStringLiteral("خادم نورفين"));
        tray.setHintA(QString(200, QLatin1Char('x')));
        // A longer hint is cut at 127 characters.
        QCOMPARE(tray.tip().size(), 127);
        direction.set(false);
        // The tray icon does not notice a change of the global direction, so the tip has to be
        // refreshed by hand.
        tray.updateTip();
        QCOMPARE(tray.tip(), QStringLiteral("Norvane Server"));

        QSignalSpy dbl(&tray, &n47::Tk47SystemTray::doubleClicked);
        QMenu menu;
        QAction *open = menu.addAction(QStringLiteral("Open"));
        QSignalSpy opened(open, &QAction::triggered);
        tray.setPopupMenu(&menu);
        // The menu has no default action yet, so a double click only sends the signal.
        tray.DoubleClick();
        QCOMPARE(opened.count(), 0);
        QCOMPARE(dbl.count(), 1);
        // Once the menu has a default action, a double click triggers it.
        menu.setDefaultAction(open);
        tray.DoubleClick();
        QCOMPARE(opened.count(), 1);
    }

    void tabSheetsKeepTheirPlace()
    {
        QWidget form;
        auto *pc = new n47::Tk47PageControl(&form);
        auto *a = new n47::Tk47TabSheet(pc);
        auto *b = new n47::Tk47TabSheet(pc);
        auto *c = new n47::Tk47TabSheet(pc);
        a->setCaptionE(QStringLiteral("A"));
        b->setCaptionE(QStringLiteral("B"));
        c->setCaptionE(QStringLiteral("C"));
        // A hidden page still counts and keeps its index, so page numbers do not shift while it is
        // away.
        b->SetTabVisible(false);
        QCOMPARE(pc->PageCount(), 3);
        QCOMPARE(b->PageIndex(), 1);
        b->SetTabVisible(true);
        QCOMPARE(pc->TabText(b), QStringLiteral("B"));
        // The page returns between its old neighbours and is not added at the end.
        QCOMPARE(pc->indexOf(b), 1);
        // Deleting a page is enough to take it out of the control; no separate removal is needed.
        delete c;
        QCOMPARE(pc->PageCount(), 2);
        activate(&form);
        pc->setFocus();
        // Two pages are left, so the first Ctrl+Tab goes from the first to the second, and the
        // next one wraps round to the first.
        QTest::keyClick(pc, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(pc->ActivePage(), b);
        QTest::keyClick(pc, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(pc->ActivePage(), a);
    }
};

} // namespace ui_controls_test

NV_TEST_MAIN(ui_controls_test::TestUiControls)
#include "tst_ui_controls.moc"
