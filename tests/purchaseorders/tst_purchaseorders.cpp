// Purchase orders and price requests on the document frame, driven through their models on a
// real server on both engines, with scripted prompts and pickers; and the order, request, offer
// and collection windows rendered in both languages.
#include "client/foundation/printing/PrintHooks.h"
#include "client/purchasing/OfferCollect.h"
#include "client/purchasing/OfferEdit.h"
#include "client/purchasing/PriceRequest.h"
#include "client/purchasing/PriceRequestType.h"
#include "client/purchasing/PriceRequestVendors.h"
#include "client/purchasing/PurchaseOrder.h"
#include "client/purchasing/PurchaseDocRules.h"
#include "client/purchasing/PurchaseOrderType.h"
#include "client/frames/document/DocModel.h"
#include "client/stock/pickers/ItemPickers.h"
#include "client/frames/picker/Picker.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "tests/purchaseorders/PurchaseOrderRows.h"
#include "tests/support/SharedServers.h"
#include "tests/support/TestMain.h"

#include <QPointer>
#include <QScopeGuard>
#include <QtTest>

namespace purchaseorders_test {

using namespace norvane;
using namespace norvane::purchasing;
using norvane::data::DataSetState;
using norvane::frames::document::DocModel;

namespace {

// These ids are repeated as plain literals inside the SQL of the cases below ('AB-12X', 'CD-34Y',
// 'EF-56Z'), so a change here has to be made there as well.
const QString Item = QStringLiteral("AB-12X");
const QString Part = QStringLiteral("CD-34Y");
const QString Nail = QStringLiteral("EF-56Z");

Currency money(double v)
{
    return Currency::fromDouble(v);
}

// Types a line and saves it; answers whether it was saved (a refused line is cancelled).
bool addLine(DocModel &doc, const QString &item, int unit, double qty)
{
    // The append sits inside the try too, so a document that refuses the new row at once and one
    // that refuses it at the post both come out as false. The caller tells the refusals apart by
    // the recorded prompt text.
    try {
        doc.db2.append();
        doc.db2.fieldByName(u"Item_id")->setAsString(item);
        doc.db2.fieldByName(u"Unit_id")->setAsInteger(unit);
        doc.db2.fieldByName(u"Qty")->setAsCurrency(money(qty));
        doc.db2.post();
        return true;
    } catch (const std::exception &) {
        // When the append itself was refused the dataset may still be in Browse, with nothing to
        // cancel. Otherwise the half-typed row has to go, or the next addLine would start on top
        // of it.
        if (doc.db2.state() != DataSetState::Browse)
            doc.db2.cancel();
        return false;
    }
}

// Unlike addLine, a refused header isn't cancelled: the row stays open with what was typed. The
// cases rely on this, correcting one field and posting the same row again, as with vendor 5 and
// then 3 in orders().
bool postHeader(DocModel &doc)
{
    try {
        doc.db1.post();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

// Each case follows the same order: take the server, seed it, write its own starting rows, open
// the admin session, start the prompt recorder, and only then build a model or window. Checks are
// made twice where it matters, on the model and by direct SQL on the server, so a value that was
// merely shown but not stored is caught.
class tst_purchaseorders : public QObject
{
    Q_OBJECT
    // One server per engine; what the cases write is put back before each case.
    norvane::test::SharedServers<norvane::test::StockScreenServer> m_servers{
        norvane::test::securityDatabase(), norvane::test::stockScreenTables()};

private slots:
    // Rows added here are global test data in Qt, so each case runs once per engine. A case with
    // its own data table runs for each combination: the four rows of addAndRefresh on two engines
    // make eight runs.
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // An order's vendor, lines, stock figures, guards, total, deletion and closing.
    void orders()
    {
        // Declares the local named server for the engine of the current data row. Seeding follows
        // in each case because the shared server is put back before each one.
        NV_SHARED_SERVER(server, m_servers);
        test::seedPurchasingFront(server);
        auto session = server.adminSession();
        // Collects the messages the models raise so the case runs unattended. The cases clear it
        // between steps, so that value(0) is the first message of the step being checked and not
        // one left from before.
        test::PromptRecorder prompts;

        // The second argument is the number of the document to open. With 0 the model starts a new
        // one, which is why the state right after open() is Insert; findByVendor passes 1 and
        // starts on a stored order.
        DocModel doc(PurchaseOrderType(), 0);
        QVERIFY(doc.open());
        QCOMPARE(doc.db1.state(), DataSetState::Insert);
        doc.db1.fieldByName(u"Store_id")->setAsInteger(1);
        // A suspended vendor typed by number.
        doc.db1.fieldByName(u"Vendor_id")->setAsInteger(5);
        // The count of 0 below shows that the refusal comes before anything is written. The header
        // is still in Insert afterwards, so typing vendor 3 and posting again completes the same
        // row, which then takes number 1.
        QVERIFY(!postHeader(doc));
        QCOMPARE(prompts.boxTexts().value(0),
                 QStringLiteral("The specified vendor is suspended."));
        QCOMPARE(test::rowCount(server, QStringLiteral("Purchase_a")), 0);
        doc.db1.fieldByName(u"Vendor_id")->setAsInteger(3);
        QVERIFY(postHeader(doc));
        QCOMPARE(doc.currentTransId(), 1);

        // The line shows the store's stock and last month's sales of its item.
        prompts.clear();
        QVERIFY2(addLine(doc, Item, 1, 4), qPrintable(prompts.texts().join(u'|')));
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.texts().join(u'|')));
        QCOMPARE(test::rowCount(server, QStringLiteral("Purchase_b"),
                                QStringLiteral("Trans_Type = 1 AND Trans_id = 1 AND Store_id = 1"
                                               " AND Row_id = 1")),
                 1);
        // The order has a single line at this point, so the SELECT needs no WHERE. The amounts 127
        // and 5 come from the seeded stock and sales, not from anything typed here.
        QCOMPARE(test::amountOf(server, "SELECT CurrentItemQty FROM Purchase_b"), money(127));
        QCOMPARE(test::amountOf(server, "SELECT LastMonthSoldItemQty FROM Purchase_b"), money(5));

        // One line per item; the first line may take another item.
        QVERIFY(!addLine(doc, Item, 2, 1));
        QCOMPARE(prompts.boxTexts().value(0), QStringLiteral("This item already exist in order"));
        QVERIFY(addLine(doc, Part, 1, 2));
        // The cursor is on the line just added, so it goes back to row 1 before the edit. Changing
        // that row's item must pass the repeat check and keep Row_id 1, which the count after the
        // post confirms.
        doc.db2.first();
        doc.db2.edit();
        doc.db2.fieldByName(u"Item_id")->setAsString(Nail);
        doc.db2.fieldByName(u"Cost")->setAsCurrency(money(2.5));
        doc.db2.post();
        QCOMPARE(test::rowCount(server, QStringLiteral("Purchase_b"),
                                QStringLiteral("Item_id = 'EF-56Z' AND Row_id = 1")),
                 1);
        // The header holds the lines' total.
        QCOMPARE(test::amountOf(server, "SELECT Items_cost FROM Purchase_a"), money(10));

        // An assembled item and a quantity of 0.
        prompts.clear();
        QVERIFY(!addLine(doc, QStringLiteral("ASM-1"), 1, 1));
        QCOMPARE(prompts.boxTexts().value(0), QStringLiteral("Can't add an assembled Item."));
        prompts.clear();
        // The item is free again, since row 1 was changed to another one above. The refusal
        // therefore comes from the quantity of 0 and not from the repeat check.
        QVERIFY(!addLine(doc, Item, 1, 0));
        QCOMPARE(prompts.boxTexts().value(0), QStringLiteral("Invalid quantity value."));

        // A line with goods received is left as it is, without a word.
        server.db.connection().exec(
            QStringLiteral("UPDATE Purchase_b SET Delivered = 2 WHERE Item_id = 'CD-34Y'"));
        // Delivered was changed on the server behind the model's back, so the model has to read
        // the rows again before its guard can see the 2. The line is then located by item, so the
        // check doesn't depend on where the refresh leaves the cursor.
        doc.refresh();
        QVERIFY(doc.db2.locate(QStringLiteral("Item_id"), Part));
        prompts.clear();
        QVERIFY_THROWS_EXCEPTION(std::exception, doc.db2.edit());
        QVERIFY_THROWS_EXCEPTION(std::exception, doc.db2.deleteRecord());
        // Looks at all recorded requests and not just the message boxes, so a confirmation
        // question before the refused delete would fail here too.
        QCOMPARE(prompts.requests.size(), 0);
        QCOMPARE(test::rowCount(server, QStringLiteral("Purchase_b")), 2);

        // A converted order refuses every change.
        server.db.connection().exec(QStringLiteral("UPDATE Purchase_a SET Posted = 1"));
        doc.refresh();
        QVERIFY_THROWS_EXCEPTION(std::exception, doc.db1.edit());
        QVERIFY(!addLine(doc, Item, 1, 1));
        // Takes the last message because the recorder wasn't cleared after the refused header
        // edit, which may have left a text of its own.
        QCOMPARE(prompts.boxTexts().last(),
                 QStringLiteral("This Order converted to an invoice and can't be edited or"
                                " deleted"));
        // The order has to be open for changes again, or the deletion below would be refused.
        server.db.connection().exec(QStringLiteral("UPDATE Purchase_a SET Posted = 0"));
        doc.refresh();

        // Deleting an order with lines marks it deleted.
        prompts.answerYes = true;
        doc.deleteDocument();
        QCOMPARE(test::firstValue(server, QStringLiteral("SELECT Deleted FROM Purchase_a")),
                 QStringLiteral("1"));

        // An order closed without lines leaves no header.
        DocModel empty(PurchaseOrderType(), 0);
        QVERIFY(empty.open());
        empty.db1.fieldByName(u"Store_id")->setAsInteger(2);
        empty.db1.fieldByName(u"Vendor_id")->setAsInteger(4);
        QVERIFY(postHeader(empty));
        // The new order is for store 2 and the first one is marked deleted, yet the number is 2:
        // numbering runs across stores, and a deleted order keeps its number.
        QCOMPARE(empty.currentTransId(), 2);
        QCOMPARE(test::rowCount(server, QStringLiteral("Purchase_a")), 2);
        // closing() is what removes the header without lines. The count falls from 2 to 1, and the
        // row left is the first order, marked deleted.
        empty.closing();
        QCOMPARE(test::rowCount(server, QStringLiteral("Purchase_a")), 1);
    }

    // Finds by vendor code and name go through the literal routine.
    void findByVendor()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::seedPurchasingFront(server);
        server.db.connection().exec(
            QStringLiteral("INSERT INTO Purchase_a (Store_id, Trans_Type, Trans_id, Trans_date,"
                           " Vendor_id, Deleted, Posted) VALUES (1, 1, 1, 20240301, 3, 0, 0),"
                           " (1, 1, 2, 20240302, 4, 0, 0)"));
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        DocModel doc(PurchaseOrderType(), 1);
        QVERIFY(doc.open());
        // The star is a wildcard, so the pattern meets the code of vendor 4, whose order is number
        // 2. The model moves there from order 1, where it was opened.
        QVERIFY(purchasing::findByVendor(doc, QStringLiteral("VendorByCode"),
                                         QStringLiteral("V*4"), OrderMsg::NotFound));
        QCOMPARE(doc.currentTransId(), 2);
        // The search begins on order 2 and lands on order 1, so it also reaches documents before
        // the current one.
        QVERIFY(purchasing::findByVendor(doc, QStringLiteral("VendorByName"),
                                         QStringLiteral("مورد ث"), OrderMsg::NotFound));
        QCOMPARE(doc.currentTransId(), 1);
        // The quote and the OR are ordinary characters of the searched code, which no vendor has,
        // so the find answers false and shows the message passed in. Were the text joined into the
        // statement as it stands, 1=1 would hold for every order and the find would succeed.
        QVERIFY(!purchasing::findByVendor(doc, QStringLiteral("VendorByCode"),
                                          QStringLiteral("x' OR 1=1 --"), OrderMsg::NotFound));
        QCOMPARE(prompts.boxTexts().value(0), QStringLiteral("Specified voucher not found."));
        QCOMPARE(test::rowCount(server, QStringLiteral("Vendors")), 3);
    }

    // A request's store, numbering, lines, vendors asked, printing and deletion.
    void requests()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::seedPurchasingFront(server);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        int printed = 0;
        // The hook stands in for the printout and counts its calls, so the case can tell a Print
        // that did nothing from one that went through.
        printing::registerPrintPurchaseOfferRequest([&printed](qint32, qint32) { ++printed; });

        TPurchaseOrderPriceRequest *screen = TPurchaseOrderPriceRequest::CreateForm(0);
        // A failed QVERIFY or QCOMPARE returns from the case at once. The guard closes the window
        // on that path too, and closing is what frees it.
        const auto closeScreen = qScopeGuard([screen] { screen->close(); });
        DocModel &doc = screen->model();
        PriceRequestVendors &vendors = screen->vendors();
        QVERIFY(doc.open());
        doc.db1.fieldByName(u"Store_id")->setAsInteger(9);
        QVERIFY(!postHeader(doc));
        QCOMPARE(prompts.boxTexts().value(0), QStringLiteral("Please, Enetr The Store No."));
        // A refused post must not use up a number: Trans_id is still 0 here, and the corrected
        // header then takes 1.
        QCOMPARE(doc.db1.fieldByName(u"Trans_id")->asInteger(), 0);
        doc.db1.fieldByName(u"Store_id")->setAsInteger(1);
        QVERIFY(postHeader(doc));
        QCOMPARE(doc.currentTransId(), 1);

        prompts.clear();
        QVERIFY(addLine(doc, Item, 1, 3));
        QCOMPARE(test::amountOf(server, "SELECT CurrentItemQty FROM Purchase_b_REQ"), money(127));
        QVERIFY(!addLine(doc, Item, 2, 1));
        QCOMPARE(prompts.boxTexts().value(0), QStringLiteral("This item already exist in order"));

        // No vendor asked: Print does nothing.
        doc.type().print(1, doc.currentTransId());
        QCOMPARE(printed, 0);
        // The vendor rows are a dataset of their own beside the header and lines, opened here
        // before a vendor can be picked into it.
        vendors.open(true);
        {
            // The answers are queued before the picker is asked for, and the pick takes the next
            // one instead of showing a window. The block ends the scripted answers once this
            // single pick is done.
            frames::picker::ScopedPickerAnswers picks;
            picks.push({{QStringLiteral("Vendor_id"), 3}});
            vendors.pickVendor();
            QCOMPARE(picks.calls().value(0).picker, QStringLiteral("FormSelectVendor"));
        }
        // The pick fills the vendor into the row; the post stores it. The row carries the
        // request's number 1 and store 1, neither of which was typed here.
        vendors.db3.post();
        QCOMPARE(test::rowCount(server, QStringLiteral("Purchase_Offers_Vend_Req"),
                                QStringLiteral("Trans_id = 1 AND Vendor_id = 3 AND Store_id = 1")),
                 1);
        // The same call as before, with one vendor stored in between, now reaches the hook: the
        // count goes from 0 to 1.
        doc.type().print(1, doc.currentTransId());
        QCOMPARE(printed, 1);
        // A stored vendor row saves again with its own vendor; another row of it is refused.
        prompts.clear();
        // Saves the row unchanged. The repeat check has to leave out the row being saved, or
        // vendor 3 would clash with itself and no stored row could be edited.
        vendors.db3.edit();
        vendors.db3.post();
        QCOMPARE(prompts.boxTexts(), QStringList());
        vendors.db3.append();
        vendors.db3.fieldByName(u"Vendor_id")->setAsInteger(3);
        QVERIFY_THROWS_EXCEPTION(std::exception, vendors.db3.post());
        QCOMPARE(prompts.boxTexts().value(0), QStringLiteral("Repeated vendor code."));
        // Drops the refused row, so the vendors dataset isn't left in the middle of an insert when
        // the header moves on to a new request.
        vendors.db3.cancel();

        // The next request, of another store, takes the next number.
        doc.db1.append();
        doc.db1.fieldByName(u"Store_id")->setAsInteger(2);
        QVERIFY(postHeader(doc));
        QCOMPARE(doc.currentTransId(), 2);
        QVERIFY(addLine(doc, Part, 1, 1));

        // A request an offer imported from stays.
        server.db.connection().exec(
            QStringLiteral("INSERT INTO Purchase_Offers_a (Trans_id, Trans_date, Vendor_ID,"
                           " P_Offer_Req_ID, Deleted, Posted) VALUES (1, 20240315, 3, 2, 0, 0)"));
        prompts.clear();
        // With the question answered yes, a deletion that doesn't happen is due to the related
        // offer and not to a declined prompt.
        prompts.answerYes = true;
        QVERIFY_THROWS_EXCEPTION(std::exception, doc.deleteDocument());
        QCOMPARE(prompts.boxTexts().value(0),
                 QStringLiteral("You can't delete this record as it has related data."));
        QCOMPARE(test::rowCount(server, QStringLiteral("Purchase_a_REQ"), "Deleted = 1"), 0);
        // The first request, with vendors asked, is marked deleted.
        QVERIFY(doc.findById(1));
        doc.deleteDocument();
        QCOMPARE(test::rowCount(server, QStringLiteral("Purchase_a_REQ"), "Deleted = 1"), 1);
    }

    // Add opens a new document only after the shown one has lines, and Refresh lists the
    // deleted documents too, whatever the setting says.
    void addAndRefresh_data()
    {
        // screen is the number the switch in addAndRefresh() turns into a window. seed holds
        // statements run before the window opens, giving document 1 live and document 2 deleted.
        // line adds a line to document 1 later, while the window is open.
        QTest::addColumn<int>("screen");
        QTest::addColumn<QStringList>("seed");
        QTest::addColumn<QString>("line");
        QTest::newRow("order")
            << 0
            << QStringList{QStringLiteral(
                   "INSERT INTO Purchase_a (Store_id, Trans_Type, Trans_id, Trans_date,"
                   " Vendor_id, Deleted, Posted) VALUES (1, 1, 1, 20240301, 3, 0, 0),"
                   " (1, 1, 2, 20240302, 3, 1, 0)")}
            << QStringLiteral("INSERT INTO Purchase_b (Store_id, Trans_Type, Trans_id, Row_id,"
                              " Item_id, Qty, Unit_id, Unit_qty, Posted) VALUES (1, 1, 1, 1,"
                              " 'AB-12X', 1, 1, 1, 0)");
        QTest::newRow("request")
            << 1
            << QStringList{QStringLiteral(
                   "INSERT INTO Purchase_a_REQ (Store_id, Trans_id, Trans_date, Deleted, Posted)"
                   " VALUES (1, 1, 20240301, 0, 0), (1, 2, 20240302, 1, 0)")}
            << QStringLiteral("INSERT INTO Purchase_b_REQ (Store_id, Trans_id, Row_id, Item_id,"
                              " Qty, Unit_id, Unit_qty, Posted) VALUES (1, 1, 1, 'AB-12X', 1,"
                              " 1, 1, 0)");
        QTest::newRow("offer")
            << 2
            << QStringList{QStringLiteral(
                   "INSERT INTO Purchase_Offers_a (Trans_id, Trans_date, Vendor_ID, Deleted,"
                   " Posted) VALUES (1, 20240301, 3, 0, 0), (2, 20240302, 3, 1, 0)")}
            << QStringLiteral("INSERT INTO Purchase_Offers_b (Trans_id, Row_id, Item_id,"
                              " Unit_id, Unit_qty, Qty, Cost, Deleted, Posted) VALUES (1, 1,"
                              " 'AB-12X', 1, 1, 1, 5, 0, 0)");
        // A collection line points at an offer line through Source_Trans_ID and SourceRow_ID, here
        // offer 1 and row 1. The offer and its line are therefore seeded too, which the other
        // three screens don't need.
        QTest::newRow("collection")
            << 3
            << QStringList{QStringLiteral("INSERT INTO Purchase_Offer_Collect_a (Trans_id,"
                                          " Trans_date, Deleted, Posted) VALUES"
                                          " (1, 20240301, 0, 0), (2, 20240302, 1, 0)"),
                           QStringLiteral("INSERT INTO Purchase_Offers_a (Trans_id, Trans_date,"
                                          " Vendor_ID, Deleted, Posted) VALUES"
                                          " (1, 20240301, 3, 0, 0)"),
                           QStringLiteral("INSERT INTO Purchase_Offers_b (Trans_id, Row_id,"
                                          " Item_id, Unit_id, Unit_qty, Qty, Cost, Deleted,"
                                          " Posted) VALUES (1, 1, 'AB-12X', 1, 1, 1, 5, 0, 0)")}
            << QStringLiteral("INSERT INTO Purchase_Offer_Collect_b (Trans_id, Row_id,"
                              " Source_Trans_ID, SourceRow_ID, Vendor_id) VALUES (1, 1, 1, 1,"
                              " 3)");
    }

    void addAndRefresh()
    {
        QFETCH(int, screen);
        QFETCH(QStringList, seed);
        QFETCH(QString, line);
        NV_SHARED_SERVER(server, m_servers);
        test::seedPurchasingFront(server);
        for (const QString &sql : seed)
            server.db.connection().exec(sql);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        frames::document::DocScreen *window = nullptr;
        // The numbers must agree with the screen column of the data rows. The collection, number
        // 3, falls to the default branch, so a new screen needs its own case ahead of it.
        switch (screen) {
        case 0:
            window = TPurchaseOrder::CreateForm(1);
            break;
        case 1:
            window = TPurchaseOrderPriceRequest::CreateForm(1);
            break;
        case 2:
            window = TOfferPurchaseEdit::CreateForm(1);
            break;
        default:
            window = TOfferPurchaseCollect::CreateForm(1);
            break;
        }
        QVERIFY(window);
        const auto closeWindow = qScopeGuard([window] { window->close(); });
        DocModel &doc = window->model();
        QVERIFY(doc.open());
        QCOMPARE(doc.currentTransId(), 1);
        // Two headers were seeded, but on opening the deleted one is left out. The count of 2
        // after Refresh is measured against this 1.
        QCOMPARE(doc.db1.recordCount(), 1);

        // Without lines Add does nothing.
        window->btnAdd->click();
        QCOMPARE(doc.db1.state(), DataSetState::Browse);
        QCOMPARE(doc.currentTransId(), 1);

        // Refresh reads the new line and lists the deleted document, staying on the same one.
        server.db.connection().exec(line);
        window->btnRefresh->click();
        QCOMPARE(doc.db1.recordCount(), 2);
        QCOMPARE(doc.currentTransId(), 1);
        QVERIFY(doc.hasLines());
        window->btnAdd->click();
        QCOMPARE(doc.db1.state(), DataSetState::Insert);
        // Gives up the new header before the window closes, so the check for message boxes and the
        // closing don't meet a half-typed document.
        doc.db1.cancel();
        QCOMPARE(prompts.boxTexts(), QStringList());
    }

    // Space in the lines grid picks the item and then its unit, typed on the real grid; a
    // posted document takes no picks.
    void gridSpace_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("header");
        // Run while the window is open, once the picks on the unposted document are done. It turns
        // the same document into a posted one for the second half of the case.
        QTest::addColumn<QString>("posted");
        QTest::newRow("order") << 0
                               << QStringLiteral(
                                      "INSERT INTO Purchase_a (Store_id, Trans_Type, Trans_id,"
                                      " Trans_date, Vendor_id, Deleted, Posted) VALUES"
                                      " (1, 1, 1, 20240301, 3, 0, 0)")
                               << QStringLiteral("UPDATE Purchase_a SET Posted = 1");
        QTest::newRow("offer") << 1
                               << QStringLiteral(
                                      "INSERT INTO Purchase_Offers_a (Trans_id, Trans_date,"
                                      " Vendor_ID, Deleted, Posted) VALUES"
                                      " (1, 20240301, 3, 0, 0)")
                               << QStringLiteral("UPDATE Purchase_Offers_a SET Posted = 1");
    }

    void gridSpace()
    {
        QFETCH(int, screen);
        QFETCH(QString, header);
        QFETCH(QString, posted);
        NV_SHARED_SERVER(server, m_servers);
        test::seedPurchasingFront(server);
        server.db.connection().exec(header);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        frames::picker::ScopedPickerAnswers picks;
        // The window frees itself when closed. The QPointer then becomes null, and the guard below
        // skips a window that is already gone.
        QPointer<frames::document::DocScreen> window;
        if (screen == 0)
            window = TPurchaseOrder::CreateForm(1);
        else
            window = TOfferPurchaseEdit::CreateForm(1);
        const auto closeWindow = qScopeGuard([&window] {
            if (window)
                window->close();
        });
        window->resize(960, 520);
        window->show();
        // Key clicks go to the real grid, which needs a window that is exposed, active and holds
        // the focus. Without the wait the first key could be sent before the window is ready.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QApplication::setActiveWindow(window);
        DocModel &doc = window->model();
        // Unlike addAndRefresh(), this case never calls open() itself: the document has to be
        // loaded by the time the window is shown.
        QCOMPARE(doc.currentTransId(), 1);

        doc.db2.append();
        window->G->setFocus();
        window->selectLineColumn(frames::document::DocColumn::Item);
        // The answer must be waiting before the key is sent, because the picker asks for it while
        // the key press is being handled.
        picks.push({{QStringLiteral("Item_id"), Item}});
        QTest::keyClick(window->G, Qt::Key_Space);
        QCOMPARE(picks.calls().size(), 1);
        QCOMPARE(picks.calls().value(0).picker, QStringLiteral("FormSelectItem"));
        QCOMPARE(picks.calls().value(0).arguments.value(0).toInt(),
                 int(stock::pNoAsm | stock::pCanBuy));
        QCOMPARE(doc.db2.fieldByName(u"Item_id")->asString(), Item);
        // The scripted answer held only Item_id, so the unit 1 was filled in by the model when the
        // item was picked.
        QCOMPARE(doc.db2.fieldByName(u"Unit_id")->asInteger(), 1);
        window->selectLineColumn(doc.UnitColumn);
        picks.push({{QStringLiteral("Unit_id"), 2}});
        QTest::keyClick(window->G, Qt::Key_Space);
        QCOMPARE(picks.calls().value(1).picker, QStringLiteral("FormSelectItemUnit"));
        // The unit picker is handed the item of the current line, which is why the item is picked
        // first and the unit second.
        QCOMPARE(picks.calls().value(1).arguments.value(0).toString(), Item);
        QCOMPARE(doc.db2.fieldByName(u"Unit_id")->asInteger(), 2);
        doc.db2.fieldByName(u"Cost")->setAsCurrency(money(5));
        doc.db2.post();
        // The line table is taken from the document's type, so one check serves both the order and
        // the offer.
        QCOMPARE(test::rowCount(server, doc.type().lineTable,
                                QStringLiteral("Item_id = 'AB-12X' AND Unit_id = 2")),
                 1);

        // A posted document opens no picker and shows nothing.
        server.db.connection().exec(posted);
        doc.refresh();
        window->G->setFocus();
        window->selectLineColumn(frames::document::DocColumn::Item);
        QTest::keyClick(window->G, Qt::Key_Space);
        window->selectLineColumn(doc.UnitColumn);
        QTest::keyClick(window->G, Qt::Key_Space);
        // The 2 are the item and unit picks made before posting; neither of the later key presses
        // added a call. The Browse state checked next shows that they didn't start an edit either.
        QCOMPARE(picks.calls().size(), 2);
        QCOMPARE(doc.db2.state(), DataSetState::Browse);
        QCOMPARE(prompts.boxTexts(), QStringList());
    }

    // The request's vendors grid: Space picks an active vendor, Enter moves from the code to
    // the name.
    void vendorsGridKeys()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::seedPurchasingFront(server);
        // Vendor rows belong to a stored request, so its header is in place before the window
        // opens on number 1.
        server.db.connection().exec(
            QStringLiteral("INSERT INTO Purchase_a_REQ (Store_id, Trans_id, Trans_date, Deleted,"
                           " Posted) VALUES (1, 1, 20240301, 0, 0)"));
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        frames::picker::ScopedPickerAnswers picks;
        QPointer<TPurchaseOrderPriceRequest> window = TPurchaseOrderPriceRequest::CreateForm(1);
        const auto closeWindow = qScopeGuard([&window] {
            if (window)
                window->close();
        });
        window->resize(960, 520);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QApplication::setActiveWindow(window);
        QCOMPARE(window->model().currentTransId(), 1);

        n47::TsDBGridMod *grid = window->GVendors;
        grid->setFocus();
        picks.push({{QStringLiteral("Vendor_id"), 4}});
        // The grid has no rows yet. Space has to start a new one and put the picked vendor in it,
        // and the post further down stores it.
        QTest::keyClick(grid, Qt::Key_Space);
        QCOMPARE(picks.calls().value(0).picker, QStringLiteral("FormSelectVendor"));
        PriceRequestVendors &vendors = window->vendors();
        QCOMPARE(vendors.db3.fieldByName(u"Vendor_id")->asInteger(), 4);
        vendors.db3.post();
        QCOMPARE(test::rowCount(server, QStringLiteral("Purchase_Offers_Vend_Req"),
                                QStringLiteral("Trans_id = 1 AND Vendor_id = 4")),
                 1);

        // ModelColumn() turns a data column into the model's column and DataColumn() turns it
        // back. The check from column 0 to column 1 thus doesn't rely on how the model numbers its
        // columns.
        grid->setCurrentIndex(grid->GridModel()->index(0, grid->ModelColumn(0)));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(grid->DataColumn(grid->currentIndex().column()), 1);
        QCOMPARE(prompts.boxTexts(), QStringList());
    }

    // The windows in both languages, for review.
    void screens()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::seedPurchasingFront(server);
        // Header and line are made to agree, since they are written directly and no model works
        // out the total: quantity 6 at cost 5 gives the Items_cost of 30.
        server.db.connection().exec(
            QStringLiteral("INSERT INTO Purchase_a (Store_id, Trans_Type, Trans_id, Trans_date,"
                           " Vendor_id, Deleted, Posted, Items_cost) VALUES (1, 1, 1, 20240301,"
                           " 3, 0, 0, 30)"));
        server.db.connection().exec(QStringLiteral(
            "INSERT INTO Purchase_b (Store_id, Trans_Type, Trans_id, Row_id, Item_id,"
            " Qty, Delivered, Unit_id, Unit_qty, Posted, Cost, CurrentItemQty,"
            " LastMonthSoldItemQty) VALUES (1, 1, 1, 1, 'AB-12X', 6, 0, 1, 1, 0, 5,"
            " 127, 5)"));
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        // The order opens on the seeded document 1 so that its picture shows a filled line. The
        // other three are opened with 0, as no documents are seeded for them.
        const QList<std::pair<QWidget *, QString>> windows{
            {TPurchaseOrder::CreateForm(1), QStringLiteral("PurchaseOrder")},
            {TPurchaseOrderPriceRequest::CreateForm(0), QStringLiteral("PriceRequest")},
            {TOfferPurchaseEdit::CreateForm(0), QStringLiteral("PurchaseOffer")},
            {TOfferPurchaseCollect::CreateForm(0), QStringLiteral("OfferCollect")}};
        for (const auto &[window, name] : windows) {
            window->resize(1000, 560);
            const QStringList files = test::saveScreenshots(window, name);
            window->close(); // frees itself
            // An empty name in the list marks a picture that couldn't be saved. The check comes
            // after close(), so a failure here doesn't leave this window open.
            QVERIFY2(!files.contains(QString()), qPrintable(name));
        }
        QCOMPARE(prompts.boxTexts(), QStringList());
    }
};

} // namespace purchaseorders_test

// The moc file is included below because the class with Q_OBJECT is declared in this .cpp and not
// in a header. Without it the class's meta-object code would be missing when linking.
NV_TEST_MAIN(purchaseorders_test::tst_purchaseorders)
#include "tst_purchaseorders.moc"
