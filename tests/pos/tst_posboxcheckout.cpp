// The end-of-shift check-out of station 1 on a real server on both engines (today 2024-03-14):
// station 1 holds a deposit of 300 in its box and card receipts of 100 and 50, station 2 its
// draw 7 and vouchers of its own. The lists and totals, the draws (checked, posted and written
// together), the full check-out in one transaction, the handed-over marks, and the window's
// keys and right.
#include "client/foundation/access/Registries.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/ui/ClientUtilities.h"
#include "client/pos/PosBoxCheckOut.h"
#include "library/components/grid/GridColumns.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/N52Grids.h"
#include "tests/pos/PosCashSeed.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"
#include "tests/ui/UiTestSupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QScopeGuard>
#include <QtTest>

namespace posboxcheckout_test {

using namespace norvane;
using namespace norvane::pos;

namespace {

Currency money(double v)
{
    return Currency::fromDouble(v);
}

void seedShift(test::PosServer &server)
{
    db::Connection &c = server.db.connection();
    c.exec(test::stationVoucherSql(1, 3, 1, 0, 300));
    c.exec(test::stationVoucherSql(1, 0, 1, 2, 100));
    c.exec(test::stationVoucherSql(1, 0, 2, 2, 50));
    c.exec(test::stationVoucherSql(2, 4, 7, 0, 10));
    c.exec(test::stationVoucherSql(2, 3, 1, 0, 40));
    c.exec(test::stationVoucherSql(2, 0, 1, 2, 25));
}

// The station's box as the screens left it: 300 in station 1's, 30 in station 2's.
void fillBoxes()
{
    test::fillStationBox(1, 300);
    test::fillStationBox(2, 40);
    QVERIFY(PostPOSCashLedger(20240314, POSCriteria(2), Currency(), money(10)));
}

QString marks(test::PosServer &server)
{
    return test::tableText(server, QStringLiteral("SELECT POS_id, Trans_id, Out_Of_Box FROM"
                                                  " POS_Vouchers WHERE Trans_type = 0"
                                                  " ORDER BY POS_id, Trans_id"));
}

} // namespace

class tst_posboxcheckout : public QObject
{
    Q_OBJECT
    test::SharedServers<test::PosServer> m_servers{test::securityDatabase(), test::posTables()};

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void initTestCase() { registerPosBoxCheckOut(); }
    void cleanupTestCase() { m_servers.clear(); }
    void init() { access::CurrentPOSID() = 1; }
    void cleanup() { access::CurrentPOSID() = 0; }

    // This station's cash and card vouchers of today, the box and the total to hand over;
    // Check out all hands the cards over.
    void listsAndTotals()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedShift(server);
        auto session = server.adminSession();
        fillBoxes();
        test::PromptRecorder prompts;
        PosBoxCheckOutModel shift;
        shift.open();
        QCOMPARE(shift.cashList().recordCount(), 1);
        QCOMPARE(shift.creditList().recordCount(), 2);
        for (data::DataSet *list : {&shift.cashList(), &shift.creditList()})
            for (list->first(); !list->eof(); list->next())
                QCOMPARE(list->fieldByName(u"POS_id")->asInteger(), 1);
        QCOMPARE(shift.cashInBox(), money(300));
        QCOMPARE(shift.totalAmount(), money(450));
        shift.checkOutAll();
        QCOMPARE(marks(server), QStringLiteral("1 1 1 \n1 2 1 \n2 1 0 \n"));
        QCOMPARE(shift.totalAmount(), money(300));
        QCOMPARE(prompts.boxTexts(), QStringList());
    }

    // The whole box drawn with the day's remarks (draw 8, after station 2's 7) and the cards
    // handed over, together; a refused draw leaves all of it undone.
    void fullCheckOut()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedShift(server);
        auto session = server.adminSession();
        fillBoxes();
        test::PromptRecorder prompts;
        PosBoxCheckOutModel shift;
        shift.open();
        {
            test::RefusedInserts refused(server, QStringLiteral("POS_Vouchers"));
            QVERIFY(!shift.fullCheckOut());
        }
        QCOMPARE(prompts.boxTexts().size(), 1);
        QCOMPARE(server.count(QStringLiteral("POS_Vouchers"), QStringLiteral("Trans_type = 4")),
                 qint64(1));
        QCOMPARE(test::stationBox(server, 1), QStringLiteral("300 0 300"));
        QCOMPARE(marks(server), QStringLiteral("1 1 0 \n1 2 0 \n2 1 0 \n"));

        QVERIFY(shift.fullCheckOut());
        QCOMPARE(test::stationVoucher(server, 1, 4, 8),
                 QStringLiteral("300 0 0 2 20240314 0 0 Total Cash Draw at the end of day"));
        QCOMPARE(test::stationBox(server, 1), QStringLiteral("300 300 0"));
        QCOMPARE(test::stationBox(server, 2), QStringLiteral("40 10 30"));
        QCOMPARE(marks(server), QStringLiteral("1 1 1 \n1 2 1 \n2 1 0 \n"));
        QCOMPARE(shift.cashInBox(), Currency());
        QCOMPARE(shift.totalAmount(), Currency());
    }

    // A draw above the box: message 1, nothing written; remarks with a quote stored as typed.
    void cashDraws()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedShift(server);
        auto session = server.adminSession();
        fillBoxes();
        test::PromptRecorder prompts;
        PosBoxCheckOutModel shift;
        shift.open();
        QVERIFY(!shift.cashDraw(money(400), QStringLiteral("too much")));
        QCOMPARE(prompts.boxTexts(),
                 QStringList{QStringLiteral(
                     "Cash becomes negative amount. Can'T Continue this process.")});
        QCOMPARE(server.count(QStringLiteral("POS_Vouchers"), QStringLiteral("Trans_type = 4")),
                 qint64(1));
        QCOMPARE(test::stationBox(server, 1), QStringLiteral("300 0 300"));

        QVERIFY(shift.cashDraw(money(50), QStringLiteral("O'Brien's float")));
        QCOMPARE(test::stationVoucher(server, 1, 4, 8),
                 QStringLiteral("50 0 0 2 20240314 0 0 O'Brien's float"));
        QCOMPARE(test::stationBox(server, 1), QStringLiteral("300 50 250"));
        QCOMPARE(shift.cashList().recordCount(), 2);
        QCOMPARE(shift.totalAmount(), money(400));
    }

    // The window: Space on a card row hands it over and back, the totals follow; the draw box
    // takes digits only; F10 prints the cash book of the two dates.
    void windowKeys()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedShift(server);
        auto session = server.adminSession();
        fillBoxes();
        test::PromptRecorder prompts;
        QStringList printed;
        printing::registerPrintPOSCashBook(
            [&](const QString &from, const QString &to) { printed << from << to; });
        const auto unregister = qScopeGuard([] { printing::registerPrintPOSCashBook({}); });
        auto *screen = new TPOSBOXCheckOUT();
        const auto closeIt = qScopeGuard([screen] { delete screen; });
        screen->show();
        QCOMPARE(screen->TotalAMOUNT->captionE(), money(450).toString());
        screen->G2->setFocus();
        QTest::keyClick(screen->G2, Qt::Key_Space);
        QCOMPARE(marks(server), QStringLiteral("1 1 1 \n1 2 0 \n2 1 0 \n"));
        QCOMPARE(screen->TotalAMOUNT->captionE(), money(350).toString());
        QTest::keyClick(screen->G2, Qt::Key_Space);
        QCOMPARE(marks(server), QStringLiteral("1 1 0 \n1 2 0 \n2 1 0 \n"));
        QCOMPARE(screen->model().totalAmount(), money(450));

        QTest::keyClicks(screen->txtDebits, QStringLiteral("12.5a"));
        QCOMPARE(screen->txtDebits->text(), QStringLiteral("125"));
        QTest::keyClick(screen->txtDebits, Qt::Key_Backspace);
        QCOMPARE(screen->txtDebits->text(), QStringLiteral("12"));

        // F9 draws the typed amount with the remarks; F11 draws the rest and hands over.
        screen->txtDebits->setText(QStringLiteral("50"));
        screen->txtMemo->setText(QStringLiteral("safe"));
        screen->btnCashDraw->click();
        QCOMPARE(test::stationVoucher(server, 1, 4, 8),
                 QStringLiteral("50 0 0 2 20240314 0 0 safe"));
        QCOMPARE(screen->pCash->captionE(), money(250).toString());
        screen->btncheckall->click();
        QCOMPARE(test::stationBox(server, 1), QStringLiteral("300 300 0"));
        QCOMPARE(screen->TotalAMOUNT->captionE(), money(0).toString());

        screen->btnPrint->click();
        QCOMPARE(printed,
                 (QStringList{QStringLiteral("14-03-2024"), QStringLiteral("14-03-2024")}));
        QCOMPARE(prompts.boxTexts(), QStringList());
    }

    // In the main window's area the keys follow one another: after F7 reads the lists again
    // the focus stays in the window, so F11 then checks out.
    void keysAfterGetData()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedShift(server);
        auto session = server.adminSession();
        fillBoxes();
        test::PromptRecorder prompts;
        QMdiArea area;
        area.resize(1366, 700);
        clientui::SetMainMdiArea(&area);
        const auto noArea = qScopeGuard([] { clientui::SetMainMdiArea(nullptr); });
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QApplication::setActiveWindow(&area);
        QPointer<TPOSBOXCheckOUT> screen = new TPOSBOXCheckOUT();
        const auto closeIt = qScopeGuard([screen] { delete screen.data(); });
        screen->show();
        QTest::qWait(20);
        screen->DateRange_a->setFocus();
        QTRY_VERIFY(screen->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
        // The shortcut shows the button pressed, then clicks it; what the click queued runs.
        QVERIFY(screen->btnGetdata->isDown());
        QTRY_VERIFY(!screen->btnGetdata->isDown());
        QTest::qWait(0);
        QVERIFY2(screen->isAncestorOf(QApplication::focusWidget()),
                 QApplication::focusWidget()
                     ? QApplication::focusWidget()->metaObject()->className()
                     : "no focus");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
        QTRY_COMPARE(test::stationBox(server, 1), QStringLiteral("300 300 0"));
        QCOMPARE(prompts.boxTexts(), QStringList());
    }

    // A cashier holding only the check-out's Open right draws the box and hands the cards over;
    // the server lets each step through under that right.
    void openRightOnly()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedShift(server);
        auto admin = server.adminSession();
        fillBoxes();
        admin.reset();
        auto session = server.screenUserSession(PosBoxCheckOutModel::ScreenKey);
        server.grantScreen(7, PosBoxCheckOutModel::ScreenKey, true, false, false, false);
        session->reloadRights();
        test::PromptRecorder prompts;
        PosBoxCheckOutModel shift;
        shift.open();
        shift.creditList().first();
        shift.toggleOutOfBox();
        QCOMPARE(marks(server), QStringLiteral("1 1 1 \n1 2 0 \n2 1 0 \n"));
        QVERIFY(shift.cashDraw(money(20), QStringLiteral("safe")));
        QVERIFY(shift.fullCheckOut());
        QCOMPARE(prompts.boxTexts(), QStringList());
        QCOMPARE(test::stationBox(server, 1), QStringLiteral("300 300 0"));
        QCOMPARE(marks(server), QStringLiteral("1 1 1 \n1 2 1 \n2 1 0 \n"));
        QCOMPARE(test::stationVoucher(server, 1, 4, 9).section(u' ', 0, 3),
                 QStringLiteral("280 0 0 7"));
    }

    // Without the Open right the command shows the refusal and opens nothing.
    void openRight()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.screenUserSession(QStringLiteral("Pos_Invoice"));
        test::PromptRecorder prompts;
        access::RunProc(QStringLiteral("POS_BoxCheckOut"));
        QCOMPARE(prompts.boxTexts().size(), 1);
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(w->objectName() != QLatin1String("POSBOXCheckOUT") || !w->isVisible());
    }

    // At the width of the main window's area beside the open menu, each list shows every
    // record's texts whole: a column its texts need wider takes the width the list has free.
    void recordsReadWhole_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::newRow("en") << false;
        QTest::newRow("ar") << true;
    }
    void recordsReadWhole()
    {
        QFETCH(bool, arabic);
        NV_SHARED_SERVER(server, m_servers);
        seedShift(server);
        auto session = server.adminSession();
        fillBoxes();
        const test::ScopedGlobal<bool> rtl(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
        test::PromptRecorder prompts;
        QPointer<TPOSBOXCheckOUT> screen = new TPOSBOXCheckOUT();
        const auto closeIt = qScopeGuard([screen] { delete screen.data(); });
        screen->resize(990, 620);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        const auto cut = [&] {
            QStringList cells;
            for (n47::TsDBGridMod *list : {screen->G1, screen->G2})
                for (int i = 0; i < list->Columns().Count(); ++i) {
                    const int width = list->columnWidth(list->ModelColumn(i));
                    const QFontMetrics fm(list->Columns().Items(i)->Font());
                    for (int row = 0; row < list->model()->rowCount(); ++row) {
                        const QString text = list->CellText(row, i);
                        if (fm.horizontalAdvance(text) > width - 6)
                            cells << QStringLiteral("%1 \"%2\" in %3 px")
                                         .arg(list->objectName(), text)
                                         .arg(width);
                    }
                }
            return cells;
        };
        QVERIFY(screen->G2->model()->rowCount() > 0);
        QCOMPARE(cut(), QStringList());
        // F7 reads the lists again; they stay whole.
        screen->btnGetdata->click();
        QTest::qWait(0);
        QCOMPARE(cut(), QStringList());
        QCOMPARE(prompts.boxTexts(), QStringList());
    }

    // The window in both languages, for the eye.
    void screenshots_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::newRow("en") << false;
        QTest::newRow("ar") << true;
    }
    void screenshots()
    {
        QFETCH(bool, arabic);
        NV_SHARED_SERVER(server, m_servers);
        if (server.db.engine() != db::Engine::SQLite)
            QSKIP("one engine is enough for the pictures");
        seedShift(server);
        auto session = server.adminSession();
        fillBoxes();
        ui::applyTheme(*qApp);
        const test::ScopedGlobal<bool> rtl(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
        test::PromptRecorder prompts;
        auto *screen = new TPOSBOXCheckOUT();
        const auto closeIt = qScopeGuard([screen] { delete screen; });
        // As wide as the main window's area beside the open menu at 1366 px.
        screen->resize(990, 620);
        screen->show();
        QTest::qWait(20);
        // Every column of both lists shows whole, none past the list's edge.
        for (n47::TsDBGridMod *list : {screen->G1, screen->G2}) {
            const QHeaderView *header = list->horizontalHeader();
            for (int i = 0; i < header->count(); ++i)
                QVERIFY2(header->sectionViewportPosition(i) + header->sectionSize(i)
                             <= header->width(),
                         qPrintable(list->objectName() + u' '
                                    + list->model()->headerData(i, Qt::Horizontal).toString()));
        }
        QVERIFY(screen->grab().save(test::screenshotDir() + QStringLiteral("/pos-box-checkout-")
                                    + (arabic ? QStringLiteral("ar") : QStringLiteral("en"))
                                    + QStringLiteral(".png")));
        QCOMPARE(prompts.boxTexts(), QStringList());
    }
};

} // namespace posboxcheckout_test

NV_TEST_MAIN(posboxcheckout_test::tst_posboxcheckout)
#include "tst_posboxcheckout.moc"
