// The master cards as windows, offscreen on a real server: the keys the toolbar order decides,
// the openers' rights, the key filters, the linked check boxes, and screenshots of every
// screen in both languages.
#include "client/frames/card/CardOpener.h"
#include "client/frames/card/MasterCard.h"
#include "client/stock/cards/MasterLists.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/generations/data/msgholder/Tk52MsgHolder.h"
#include "tests/mastercards/CardFixture.h"

#include "client/foundation/ui/ClientUtilities.h"
#include "tests/support/TestMain.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QtTest>

namespace mastercardscreens_test {

using namespace norvane;
using namespace Qt::StringLiterals;
using norvane::data::DataSetState;
using norvane::frames::card::MasterCard;
using norvane::stock::cards::findMasterScreen;

namespace {

// A card of the screen, shown offscreen (its loading has run).
QPointer<MasterCard> show(const char *command, int id = 0)
{
    // The card is given no parent here, so a test either closes it and waits for it to go, or
    // deletes it. The QPointer handed back turns null once the card is destroyed, which is what
    // the tests check after a closing key. The screen's command must exist, because the lookup's
    // result is dereferenced at once.
    auto *card = new MasterCard(*findMasterScreen(QString::fromLatin1(command)), id);
    card->show();
    QCoreApplication::processEvents();
    return card;
}

// Types the characters as the keyboard sends them (any script).
void type(QWidget *w, const QString &text)
{
    // Key code 0 with only the text set makes the line edit take the character whatever the
    // keyboard layout, which QTest's key codes could not do for Arabic or accented letters. Each
    // UTF-16 unit is sent as its own key press, so a filter judges the characters one by one.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

void press(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // The events the key posts are handled before the caller looks at the card. Destruction can
    // still come later, so callers wait for a closed card with QTRY_VERIFY.
    QTest::keyClick(w, Qt::Key(key), mods);
    QCoreApplication::processEvents();
}

} // namespace

class tst_mastercardscreens : public QObject
{
    Q_OBJECT

private slots:
    // These rows are global data: Qt Test runs each test function once for every engine row,
    // multiplied by the function's own rows.
    void initTestCase_data() { test::addEngineRows(); }
    void escapeFollowsTheToolbar_data();
    void escapeFollowsTheToolbar();
    void unitsGridEscape();
    void openerRights();
    void cardsOpenInsideTheMainArea();
    void keyFilters_data();
    void keyFilters();
    void classGroupsFollowTheirChecks();
    void screenshots_data();
    void screenshots();
};

void tst_mastercardscreens::escapeFollowsTheToolbar_data()
{
    // cancelsFirst tells how many Escapes a new card needs: false means the first one closes it,
    // true means the first drops the insertion and the second closes.
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("cancelsFirst");
    QTest::newRow("vendors close") << "VendorEdit" << false;
    QTest::newRow("agents cancel") << "CommEdit" << true;
    QTest::newRow("drivers close") << "DriverEdit" << false;
}

void tst_mastercardscreens::escapeFollowsTheToolbar()
{
    QFETCH(QString, command);
    QFETCH(bool, cancelsFirst);
    NV_CARD_SESSION(server, s);
    // The temporary byte array lives until the end of the statement, and show() has made its own
    // string from it by then.
    QPointer<MasterCard> card = show(command.toLatin1().constData());
    QVERIFY(card && card->isVisible());
    QVERIFY(card->Msg1->GetStrE(1).startsWith(u"Select *"_s));
    // Opened with id 0, the card starts on a new record. This state has to hold before the key is
    // pressed, or the Browse check below would prove nothing about cancelling.
    QCOMPARE(card->model().dataSet().state(), DataSetState::Insert);
    press(card, Qt::Key_Escape);
    if (cancelsFirst) {
        // The pointer is checked before the model is read, since an Escape that closed the card
        // could leave nothing to read from.
        QVERIFY(card);
        QCOMPARE(card->model().dataSet().state(), DataSetState::Browse);
        press(card, Qt::Key_Escape);
    }
    QTRY_VERIFY(!card);
}

void tst_mastercardscreens::unitsGridEscape()
{
    NV_CARD_SESSION(server, s);
    server.db.connection().exec(
        QStringLiteral("INSERT INTO LUnit (Item_id, Name_a, Name_e) VALUES (1, 'حبة', 'Piece')"));
    QPointer<MasterCard> card = show("ListUnits");
    QVERIFY(card && card->grid());
    // The change is held in the data set and not posted, so Escape has something to undo: the name
    // goes from Piece to Pieces and must be Piece again after the cancel. The second Escape finds
    // nothing pending and closes the card.
    card->model().dataSet().edit();
    card->model().field(QStringLiteral("Name_e"))->setAsString(QStringLiteral("Pieces"));
    press(card, Qt::Key_Escape);
    QVERIFY(card);
    QCOMPARE(card->model().dataSet().state(), DataSetState::Browse);
    QCOMPARE(card->model().field(QStringLiteral("Name_e"))->asString(), u"Piece"_s);
    press(card, Qt::Key_Escape);
    QTRY_VERIFY(!card);
}

void tst_mastercardscreens::openerRights()
{
    NV_CARD_SESSION(server, s);
    const auto &costs = *findMasterScreen(QStringLiteral("LowItemCost"));
    // Just the third right is withheld here, and that alone must make the opener answer null and
    // show one message.
    s.rights(costs.key, true, true, false, true);
    QVERIFY(!frames::card::openMasterCard(costs));
    QCOMPARE(s.prompts.boxTexts(), QStringList{"You do not have permission to do this task"});

    // The agents' opener asks the Open right too.
    const auto &agents = *findMasterScreen(QStringLiteral("CommEdit"));
    s.rights(agents.key, false, true, true, true);
    QVERIFY(!frames::card::openMasterCard(agents));
    // The recorder keeps adding up within the test: one box from the costs screen and one from the
    // agents.
    QCOMPARE(s.prompts.boxTexts().size(), 2);

    // A second opening brings the open card to the front.
    s.rights(agents.key, true, true, true, true);
    QPointer<MasterCard> first = frames::card::openMasterCard(agents);
    QVERIFY(first);
    QCOMPARE(frames::card::openMasterCard(agents), first.data());
    // Deleted by hand so that no open card is left for a later test, where the opener would bring
    // it back instead of making a new one.
    delete first;
}

// With a main window the card is one of its sub-windows, inside its area, beside the side
// menu rather than over it; Ctrl+W and Exit close it with its frame.
void tst_mastercardscreens::cardsOpenInsideTheMainArea()
{
    NV_CARD_SESSION(server, s);
    QMdiArea area;
    area.resize(1100, 640);
    clientui::SetMainMdiArea(&area);
    // The main area is a global that points at a local object. The guard is declared after the
    // area, so it runs first and resets the global before the area is destroyed, also when a
    // failed check returns early.
    const auto restore = qScopeGuard([] { clientui::SetMainMdiArea(nullptr); });
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    // A widget gets real keyboard focus only in the active window, and setFocus() below depends on
    // that.
    QApplication::setActiveWindow(&area);
    const auto &agents = *findMasterScreen(QStringLiteral("CommEdit"));
    // The first pass closes with the button, the second with Ctrl+W. The second pass also shows
    // that a card can be opened again after the first one has gone.
    for (const bool byKey : {false, true}) {
        QPointer<MasterCard> card = frames::card::openMasterCard(agents);
        QVERIFY(card);
        auto *sub = qobject_cast<QMdiSubWindow *>(card->parentWidget());
        QVERIFY(sub);
        QCOMPARE(area.subWindowList(), QList<QMdiSubWindow *>{sub});
        QTRY_VERIFY(sub->isVisible() && card->isVisible());
        // A sub-window's geometry is in the coordinates of the area's viewport, so the two
        // rectangles compare directly. The whole frame must fit, not just its corner.
        QVERIFY(area.viewport()->rect().contains(sub->geometry()));
        if (byKey) {
            // The shortcut is sent to a line edit inside the card and not to the card itself, to
            // show that it still closes the card while the user is typing in a box.
            auto *box = card->findChild<QLineEdit *>();
            QVERIFY(box);
            box->setFocus();
            press(box, Qt::Key_W, Qt::ControlModifier);
        } else {
            card->findChild<QAbstractButton *>(QStringLiteral("btnClose"))->click();
        }
        // Both waits are needed: the first covers the card, the second its frame, which must not
        // stay behind empty in the area.
        QTRY_VERIFY(!card);
        QTRY_COMPARE(area.subWindowList().size(), 0);
    }
}

void tst_mastercardscreens::keyFilters_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // The space and the semicolon are dropped; letters, digits, the hyphen, the slash and the
    // brackets stay.
    QTest::newRow("code") << "VendorEdit"
                          << "Vendor_Code"
                          << "V-01 x;y/(Z)"
                          << "V-01xy/(Z)";
    // Of the four accented letters the first and third, U+00C1 and U+00ED, are kept, while U+00C0
    // and U+00EE are dropped.
    QTest::newRow("code latin-1") << "BankEdit"
                                  << "Bank_Code"
                                  << "\u00C1\u00C0\u00ED\u00EE"
                                  << "\u00C1\u00ED";
    // The plus, the space and the letter are dropped, while the hyphen between the digits stays.
    QTest::newRow("phone") << "VendorEdit"
                           << "Phone_1"
                           << "+966 55-12a"
                           << "96655-12";
    QTest::newRow("name takes all") << "VendorEdit"
                                    << "Vendor_nameE"
                                    << "A-b c"
                                    << "A-b c";
}

void tst_mastercardscreens::keyFilters()
{
    QFETCH(QString, command);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    NV_CARD_SESSION(server, s);
    QPointer<MasterCard> card = show(command.toLatin1().constData());
    auto *edit = qobject_cast<QLineEdit *>(card->box(field));
    QVERIFY(edit);
    // With everything selected, the first character the filter lets through replaces what the box
    // held, so the comparison sees typed text alone.
    edit->selectAll();
    type(edit, typed);
    QCOMPARE(edit->text(), kept);
    delete card;
}

void tst_mastercardscreens::classGroupsFollowTheirChecks()
{
    NV_CARD_SESSION(server, s);
    // The class has a coupon number of 12 but no value for IScoupon, so the card must open with
    // the number shown yet disabled.
    server.db.connection().exec(QStringLiteral(
        "INSERT INTO Cust_class (Class_id, Name_a, Name_e, couponNo) VALUES (1, 'a', 'a', 12)"));
    QPointer<MasterCard> card = show("CustClasses");
    auto *coupon = qobject_cast<n47::Tk47dbCheckBox *>(card->box(QStringLiteral("IScoupon")));
    QWidget *number = card->box(QStringLiteral("couponNo"));
    QVERIFY(coupon && number);
    QVERIFY(!number->isEnabled());
    coupon->UserClick();
    QVERIFY(number->isEnabled());
    QCOMPARE(card->model().dataSet().state(), DataSetState::Edit);
    coupon->UserClick();
    QVERIFY(!number->isEnabled());
    // Unticking the box disables the number without clearing it: 12 is still there after the box
    // was ticked and unticked.
    QCOMPARE(qobject_cast<QLineEdit *>(number)->text(), u"12"_s);
    delete card;
}

void tst_mastercardscreens::screenshots_data()
{
    QTest::addColumn<QString>("command");
    // The rows come from the list of screens itself, so a screen added there gets its screenshots
    // without a change here.
    for (const auto &screen : stock::cards::masterScreens())
        QTest::newRow(qPrintable(screen.command)) << screen.command;
}

void tst_mastercardscreens::screenshots()
{
    QFETCH(QString, command);
    // Skipped before the server is started, so the other engine's rows cost no set-up time.
    if (test::currentEngine() != db::Engine::SQLite)
        QSKIP("the screens look the same on both engines");
    NV_CARD_SESSION(server, s);
    server.seedStockSamples();
    server.db.connection().exec(QStringLiteral("INSERT INTO Cust_class (Class_id, Name_a, Name_e,"
                                               " Disc) VALUES (1, 'ذهبي', 'Gold', 10)"));
    QPointer<MasterCard> card = show(command.toLatin1().constData());
    QVERIFY(card);
    card->resize(760, 560);
    const QStringList files = test::saveScreenshots(card, QStringLiteral("MasterCard_") + command);
    // An empty string in the list stands for a picture that was not saved, and one is enough to
    // fail the test.
    QVERIFY(!files.contains(QString()));
    delete card;
}

} // namespace mastercardscreens_test

// The class is declared in this source file with Q_OBJECT, so the .moc include has to follow it
// here; without it the slots' meta-object code would be missing at link time.
NV_TEST_MAIN(mastercardscreens_test::tst_mastercardscreens)
#include "tst_mastercardscreens.moc"
