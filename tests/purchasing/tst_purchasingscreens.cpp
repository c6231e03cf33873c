// The purchasing windows offscreen on a real server, on both engines: the commands that open
// them (rights, one window each), their keys, and screenshots in both languages for review.
#include "client/foundation/access/Registries.h"
#include "client/foundation/access/TreasuryHooks.h"
#include "client/purchasing/InvoicePickerDialogs.h"
#include "client/purchasing/InvoiceSearchScreen.h"
#include "client/purchasing/PurchasePostScreen.h"
#include "client/purchasing/PurchasingScreens.h"
#include "client/frames/picker/Picker.h"
#include "client/stock/pickers/VendorDateFilter.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/generations/data/grid/N52Grids.h"
#include "tests/purchasing/PurchasingFixture.h"
#include "tests/purchasing/PurchasingRows.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QtTest>

namespace purchasingscreens_test {

using namespace norvane;
using norvane::test::addInvoice;
using norvane::test::addLine;

namespace {

// Exercises the purchasing windows over a freshly seeded server, once for each engine row that
// initTestCase_data supplies. initTestCase registers the screens first, because the tests then
// start them by command name; openWindows finds the resulting windows again among the
// application's visible top-level widgets. Rights, treasury hooks and text direction are global,
// so each test that changes one also restores it through a guard. closeAll runs after every test
// function, which keeps window counts independent of the test before.
template <typename T>
QList<T *> openWindows()
{
    QList<T *> list;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *t = qobject_cast<T *>(w); t && t->isVisible())
            list << t;
    }
    return list;
}

void closeAll()
{
    // Closing may only schedule a window's deletion. The posted deletions are therefore delivered
    // by hand below, since no event loop runs between tests and a closed window would otherwise
    // live on into the next one.
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The picture's name holds the window and the language but not the engine, so a run on another
// engine replaces it. A failed check in here leaves only this function; the calling test goes on,
// though it is marked as failed.
void save(QWidget *w, const QString &name, bool arabic)
{
    w->resize(900, 460);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QVERIFY(w->grab().save(test::screenshotFolder() + u'/' + name
                           + (arabic ? QStringLiteral("_ar.png") : QStringLiteral("_en.png"))));
}

void seed(db::Connection &c)
{
    test::addListInvoices(c);
    // Three units of 12 give the 36 pieces in qtyIn. The second line names no unit, so there qty
    // and qtyIn are both 5.
    addLine(c, {.type = 5,
                .id = 1,
                .row = 1,
                .unit = 2,
                .unitQty = "12",
                .qty = "3",
                .qtyIn = "36",
                .cost = "50",
                .price = "60",
                .discount = "2"});
    addLine(c, {.type = 5,
                .id = 1,
                .row = 2,
                .item = "CD",
                .qty = "5",
                .qtyIn = "5",
                .qtyOut = "1",
                .cost = "4.5",
                .price = "6"});
    test::addOrder7(c);
}

} // namespace

class tst_purchasingscreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { purchasing::registerPurchasingScreens(); }
    void initTestCase_data() { norvane::test::addEngineRows(); }
    // QtTest calls this after a failed test too, so windows left by an early return are closed as
    // well.
    void cleanup() { closeAll(); }
    void commandsOpenOneWindowWithTheOpenRight();
    void keysOfThePostponedList();
    void screenshots_data();
    void screenshots();
};

void tst_purchasingscreens::commandsOpenOneWindowWithTheOpenRight()
{
    NV_PURCHASING(s);
    seed(s.server.sql());
    QCOMPARE(access::ScreenTitleE(QStringLiteral("Purchase_Post")),
             QStringLiteral("Purchase Post"));
    QCOMPARE(access::ScreenTitleA(QStringLiteral("Search_Post_purch_inv")),
             QStringLiteral("الفواتير المعلقة مشتريات"));
    // Each command runs twice, yet one window of each class is expected below: the second run has
    // to come back to the window already open.
    for (const char *command :
         {"SelectPostponedPurchaseInvoice", "SelectNotPaiedPurchaseInvoice", "PurchasePost"}) {
        access::RunProc(QLatin1String(command));
        access::RunProc(QLatin1String(command));
    }
    QCOMPARE(openWindows<purchasing::TPostPonedPurchaseForm>().size(), 1);
    QCOMPARE(openWindows<purchasing::TNotPaiedPurchaseForm>().size(), 1);
    QCOMPARE(openWindows<purchasing::TPurchasePost>().size(), 1);
    QCOMPARE(openWindows<purchasing::TPurchasePost>().first()->model().orders().recordCount(), 1);
    closeAll();

    // Without the Open right the posting screen does not open.
    access::TzSecUserInfo user;
    // Only the first flag after Purchase_Post is FALSE. The other three stay TRUE, so the refusal
    // can come from nothing but the Open right.
    access::ParseUserRights(QStringLiteral("2|admin|1|TRUE|TRUE|TRUE|TRUE|TRUE|TRUE"),
                            QStringLiteral("Purchase_Post|FALSE|TRUE|TRUE|TRUE"), user);
    // The parsed rights outlive this test unless cleared, and the checks below can return early,
    // hence a guard.
    const auto rightsBack = qScopeGuard([] { access::UserScreenRights().clear(); });
    try {
        access::RunProc(QStringLiteral("PurchasePost"));
        QFAIL("opened without the Open right");
    } catch (const std::exception &e) {
        // Any std::exception lands here, so the check also fails the test when the command broke
        // for some other reason than the refusal.
        QVERIFY(ui::isSilentAbort(e)); // after the refusal's box
    }
    QVERIFY(openWindows<purchasing::TPurchasePost>().isEmpty());
    // The recorder has been listening since the start of the test, so this also shows that the six
    // commands run earlier asked nothing.
    QCOMPARE(s.prompts.requests.size(), 1);
}

void tst_purchasingscreens::keysOfThePostponedList()
{
    NV_PURCHASING(s);
    seed(s.server.sql());
    int outlays = 0;
    // Only the outlay hook is filled in. It counts its calls, which tells whether releasing an
    // invoice reached the payment.
    access::registerTreasuryHooks({{}, [&](int, int, int, Currency, short) { ++outlays; }, {}});
    const auto hooksBack = qScopeGuard([] { access::registerTreasuryHooks({}); });
    purchasing::openPostponedPurchaseInvoices();
    QList<purchasing::TPostPonedPurchaseForm *> open =
        openWindows<purchasing::TPostPonedPurchaseForm>();
    QCOMPARE(open.size(), 1);
    purchasing::TPostPonedPurchaseForm *screen = open.first();
    QCOMPARE(screen->rows().recordCount(), 2);
    // Choosing a vendor (Space in the code box opens the picker) narrows the list; Delete in
    // the code box widens it again; a cancelled picker changes nothing.
    {
        frames::picker::ScopedPickerAnswers answers;
        // Answers are used up in the order pushed: the Space key takes vendor 4, and the direct
        // pickVendor call further down takes the cancel.
        answers.push({{QStringLiteral("Vendor_id"), 4}});
        answers.pushCancel();
        QTest::keyClick(screen->Filter->VendorCode, Qt::Key_Space);
        QCOMPARE(screen->Filter->VendorCode->text(), QStringLiteral("V4"));
        QCOMPARE(screen->rows().recordCount(), 1);
        screen->Filter->pickVendor();
        QCOMPARE(screen->rows().recordCount(), 1);
        QCOMPARE(answers.calls().size(), 2);
        QCOMPARE(answers.calls().first().picker, QStringLiteral("FormSelectVendor"));
    }
    QTest::keyClick(screen->Filter->VendorCode, Qt::Key_Delete);
    QCOMPARE(screen->rows().recordCount(), 2);
    // Enter releases the current invoice (declined here), then again (accepted): the payment
    // opens and the screen closes.
    s.prompts.answerYes = false;
    // With "no" as the answer there is no outlay and the window stays. The same key with "yes"
    // must then give exactly one outlay.
    QTest::keyClick(screen, Qt::Key_Return);
    QCOMPARE(outlays, 0);
    QVERIFY(screen->isVisible());
    s.prompts.answerYes = true;
    QTest::keyClick(screen, Qt::Key_Return);
    QCOMPARE(outlays, 1);
    // The window has closed itself by now, so the screen pointer must not be used from here on.
    QVERIFY(openWindows<purchasing::TPostPonedPurchaseForm>().isEmpty());
}

void tst_purchasingscreens::screenshots_data()
{
    QTest::addColumn<bool>("arabic");
    QTest::newRow("en") << false;
    QTest::newRow("ar") << true;
}

void tst_purchasingscreens::screenshots()
{
    QFETCH(bool, arabic);
    NV_PURCHASING(s);
    seed(s.server.sql());
    // Set before any window is built, because the titles and layout directions checked below have
    // to follow it. The old direction returns at the end of the scope.
    const test::ScopedGlobal<bool> language(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
    {
        // Every window lives in a block of its own, so it is destroyed before the next one is
        // built and photographed.
        purchasing::TPostPonedPurchaseForm postponed;
        QVERIFY(postponed.load());
        postponed.Filter->setVendor(3);
        QCOMPARE(postponed.layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
        QCOMPARE(postponed.windowTitle(), arabic ? QStringLiteral("الفواتير المعلقة مشتريات")
                                                 : QStringLiteral("Postponed purchase invoices"));
        save(&postponed, QStringLiteral("purchasing_postponed"), arabic);
    }
    {
        purchasing::TNotPaiedPurchaseForm unpaid;
        QVERIFY(unpaid.load());
        save(&unpaid, QStringLiteral("purchasing_unpaid"), arabic);
    }
    {
        purchasing::TPurchasePost post;
        QVERIFY(post.load());
        QCOMPARE(post.LinesGrid->DataSet()->recordCount(), 2);
        save(&post, QStringLiteral("purchasing_orderpost"), arabic);
    }
    {
        // The numbers match type 5, id 1 and row 1 of the first line that seed adds.
        purchasing::TInvoice_details detail(5, 1, 1);
        detail.load();
        save(&detail, QStringLiteral("purchasing_invoicedetail"), arabic);
    }
    {
        purchasing::TSelectVendorInvoice search{QString()};
        QVERIFY(search.load());
        search.Filter->setVendor(3);
        save(&search, QStringLiteral("purchasing_vendorbill"), arabic);
    }
    {
        purchasing::TPurchaseSelectItem lines(1, 1);
        QVERIFY(lines.load());
        save(&lines, QStringLiteral("purchasing_invoiceline"), arabic);
    }
    // Loading and showing all six windows must not have raised a single box.
    QVERIFY(s.prompts.requests.isEmpty());
}

} // namespace purchasingscreens_test

NV_TEST_MAIN(purchasingscreens_test::tst_purchasingscreens)
#include "tst_purchasingscreens.moc"
