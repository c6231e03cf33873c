// Purchase offers, their collection and comparison, Create Order and the posting of one offer
// to an order, on a real server on both engines with scripted prompts and pickers: the rules
// of the offer screen, the whole-or-nothing conversions and the offer and request pickers.
#include "client/purchasing/OfferCollectOrders.h"
#include "client/purchasing/OfferCollectType.h"
#include "client/purchasing/OfferCost.h"
#include "client/purchasing/OfferImport.h"
#include "client/purchasing/OfferPost.h"
#include "client/purchasing/OfferPostScreen.h"
#include "client/purchasing/OfferSelect.h"
#include "client/purchasing/OfferType.h"
#include "client/frames/document/DocModel.h"
#include "client/frames/picker/Picker.h"
#include "common/settings/SetupRecord.h"
#include "platform/data/DataSet.h"
#include "tests/purchaseorders/PurchaseOrderRows.h"
#include "tests/support/SharedServers.h"
#include "tests/support/TestMain.h"

#include <QScopeGuard>
#include <QApplication>
#include <QtTest>

namespace purchaseoffers_test {

using namespace norvane;
using namespace norvane::purchasing;
using norvane::data::DataSetState;
using norvane::frames::document::DocModel;

namespace {

// Runs the offer documents, conversions and pickers and then reads the tables back with SQL, so a
// case proves what was stored and not just what the screen holds. A case takes the shared server,
// seeds its base rows before it opens the admin session, and records the prompts. Offers are
// either typed through DocModel or written directly by storeOffer; newCollection gathers them into
// a collection, from which lines are removed and orders made. Scripted picker answers and prompt
// replies stand in for the user, and they must be in place before the call that asks for them.
const QString Item = QStringLiteral("AB-12X");
const QString Part = QStringLiteral("CD-34Y");

// Takes a double so that the cases can write amounts as plain numbers; stored and expected values
// go through the same conversion.
Currency money(double v)
{
    return Currency::fromDouble(v);
}

// Turns a refused post into false so a case can go on and read the message from the recorder. The
// record stays open after a refusal, which lets a case correct one field and post again.
bool post(data::DataSet &ds)
{
    try {
        ds.post();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// An offer of the vendor with its lines (item, unit, qty, bonus, cost, discount per unit), the
// effective cost computed as the offer screen computes it.
struct OfferLine {
    QString item;
    int unit;
    // The cases fill the members by position: {Part, 1, 10, 2, 11, 0} is 10 pieces with 2 free at
    // a cost of 11 and no discount. Changing the order would silently change the amounts.
    double qty, bonus, cost, discA;
};

void storeOffer(test::StockScreenServer &server, int offerId, int vendor,
                const QList<OfferLine> &lines)
{
    // The rows go straight into the tables, past the checks of the offer screen, so an offer of
    // the suspended vendor 5 can be stored as well. The header's Items_cost and Net_cost are not
    // filled.
    db::Connection &c = server.db.connection();
    c.exec(QStringLiteral("INSERT INTO Purchase_Offers_a (Trans_id, Trans_date, Vendor_ID,"
                          " Deleted, Posted) VALUES (?, 20240315, ?, 0, 0)"),
           {offerId, vendor});
    int row = 0;
    for (const OfferLine &l : lines) {
        // The stored cost is what the comparison works on, so it has to take in discount and
        // bonus: 11 * 10 / 12 gives 9.1667.
        const Currency itemCost =
            offerItemCost(money(l.cost), money(l.discA), money(l.qty), money(l.bonus));
        // Row numbers start at 1 within each offer, and the cases refer to them as SourceRow_ID.
        // Unit_qty is 1 for lines in unit 2 as well.
        c.exec(
            QStringLiteral("INSERT INTO Purchase_Offers_b (Trans_id, Row_id, Item_id, Unit_id,"
                           " Unit_qty, Qty, Bonus_Qty, Cost, Disc_a, Item_Cost, Deleted, Posted)"
                           " VALUES (?, ?, ?, ?, 1, ?, ?, ?, ?, ?, 0, 0)"),
            {offerId, ++row, l.item, l.unit, QVariant::fromValue(money(l.qty)),
             QVariant::fromValue(money(l.bonus)), QVariant::fromValue(money(l.cost)),
             QVariant::fromValue(money(l.discA)), QVariant::fromValue(itemCost)});
    }
}

// Orders and lines, marks and postings as text, to compare before and after.
QString ordersState(test::StockScreenServer &server)
{
    QString out;
    // Besides the orders, the invoice numbers and Posted marks on collections and offers are read,
    // so a conversion that was half undone shows up as a difference. Sorting by number keeps two
    // readings comparable.
    for (const char *sql :
         {"SELECT Store_id, Trans_Type, Trans_id, Vendor_id, P_Offer_Coll_ID FROM Purchase_a"
          " ORDER BY Trans_id",
          "SELECT Store_id, Trans_id, Row_id, Item_id, Qty FROM Purchase_b ORDER BY Trans_id,"
          " Row_id",
          "SELECT Trans_id, Row_id, Invoice_id, Inv_Store_Id FROM Purchase_Offer_Collect_b"
          " ORDER BY Trans_id, Row_id",
          "SELECT Trans_id, Posted FROM Purchase_Offer_Collect_a",
          "SELECT Trans_id, Posted, Invoice_id FROM Purchase_Offers_a ORDER BY Trans_id"}) {
        const db::Result r = server.db.connection().query(QString::fromLatin1(sql));
        for (int i = 0; i < r.rowCount(); ++i) {
            // The blank after each value keeps neighbours apart; without it 1 and 12 would read
            // the same as 11 and 2.
            for (int col = 0; col < r.columnCount(); ++col)
                out += r.value(i, col).toString() + u' ';
            out += u'\n';
        }
    }
    return out;
}

// A saved collection holding the offers.
int newCollection(DocModel &doc, std::initializer_list<int> offers)
{
    // A document opened with number 0 may already stand on a new record, so another is begun only
    // when it does not.
    if (doc.db1.state() != DataSetState::Insert)
        doc.db1.append();
    // The header is saved first so that the collection has its number before any offer lines are
    // added.
    doc.db1.post();
    for (int offer : offers)
        addOffer(doc, offer);
    return doc.currentTransId();
}

} // namespace

// Each case runs once per engine. The tables are put back in between, so cases may rely on fixed
// numbers such as offer 1 or order 15.
class tst_purchaseoffers : public QObject
{
    Q_OBJECT
    // One server per engine; what the cases write is put back before each case.
    norvane::test::SharedServers<norvane::test::StockScreenServer> m_servers{
        norvane::test::securityDatabase(), norvane::test::stockScreenTables()};

private slots:
    // Data set up here is global in QtTest: all the cases below are repeated for each of its rows.
    void initTestCase_data() { test::addEngineRows(); }
    // Runs once after the last case, so the servers last through all cases and engines.
    void cleanupTestCase() { m_servers.clear(); }

    // The offer screen's rules: vendor, header discounts, lines, effective cost, the import of
    // a request's items.
    void offers()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::seedPurchasingFront(server);
        auto session = server.adminSession();
        // Has to be set before the document opens, because the new offer gets its Valid_end there:
        // 15 March plus 7 days is 20240322.
        shared::SetupData().Valid_days = 7;
        test::PromptRecorder prompts;

        DocModel doc(OfferType(), 0);
        QVERIFY(doc.open());
        QCOMPARE(doc.db1.fieldByName(u"Valid_end")->asInteger(), 20240322);
        QVERIFY(!post(doc.db1));
        QCOMPARE(prompts.boxTexts().value(0), QStringLiteral("Invalid Vendor number."));
        // The refused record is still open, so the vendor is filled in on the same offer.
        doc.db1.fieldByName(u"Vendor_ID")->setAsInteger(3);
        // Without lines a discount amount up to 1 passes.
        doc.db1.fieldByName(u"Disc_a")->setAsCurrency(money(1.01));
        // The recorder keeps all messages until cleared; without this, value(0) would still be the
        // vendor message.
        prompts.clear();
        QVERIFY(!post(doc.db1));
        QCOMPARE(prompts.boxTexts().value(0),
                 QStringLiteral("Invalid discount percentage or amount."));
        doc.db1.fieldByName(u"Disc_a")->setAsCurrency(money(1));
        QVERIFY(post(doc.db1));
        QCOMPARE(doc.currentTransId(), 1);
        // With no lines the net cost is 0 less the header discount of 1, so it may be negative.
        QCOMPARE(test::amountOf(server, "SELECT Net_cost FROM Purchase_Offers_a"), money(-1));

        // Qty 10, bonus 2, cost 5, discount 1 a unit: Gross 40, effective cost 3.3333.
        doc.db2.append();
        doc.db2.fieldByName(u"Item_id")->setAsString(Item);
        doc.db2.fieldByName(u"Qty")->setAsCurrency(money(10));
        doc.db2.fieldByName(u"Bonus_Qty")->setAsCurrency(money(2));
        doc.db2.fieldByName(u"Cost")->setAsCurrency(money(5));
        doc.db2.fieldByName(u"Disc_a")->setAsCurrency(money(1));
        // The percentage follows from the amount: 1 off a cost of 5 is 20.
        QCOMPARE(doc.db2.fieldByName(u"Disc_b")->asCurrency(), money(20));
        QVERIFY(post(doc.db2));
        // The discount is taken per unit before multiplying: (5 - 1) * 10 = 40. The 2 bonus pieces
        // add nothing to the gross, but lower the effective cost to 40 / 12.
        QCOMPARE(doc.totalPurch(), money(40));
        QCOMPARE(test::amountOf(server, "SELECT Item_Cost FROM Purchase_Offers_b"), money(3.3333));
        QCOMPARE(test::amountOf(server, "SELECT Items_cost FROM Purchase_Offers_a"), money(40));
        // The header discount is a single amount off the sum of the lines: 40 - 1 = 39.
        QCOMPARE(test::amountOf(server, "SELECT Net_cost FROM Purchase_Offers_a"), money(39));

        // The discount percentage and amount follow each other.
        doc.db2.append();
        doc.db2.fieldByName(u"Item_id")->setAsString(Item);
        doc.db2.fieldByName(u"Unit_id")->setAsInteger(2);
        doc.db2.fieldByName(u"Qty")->setAsCurrency(money(1));
        doc.db2.fieldByName(u"Cost")->setAsCurrency(money(20));
        doc.db2.fieldByName(u"Disc_b")->setAsCurrency(money(10));
        // Whichever field was set last decides the other: 10 percent of 20 gives 2, and the 5 set
        // next gives 25 percent.
        QCOMPARE(doc.db2.fieldByName(u"Disc_a")->asCurrency(), money(2));
        doc.db2.fieldByName(u"Disc_a")->setAsCurrency(money(5));
        QCOMPARE(doc.db2.fieldByName(u"Disc_b")->asCurrency(), money(25));
        QVERIFY(post(doc.db2)); // the same item in another unit
        prompts.clear();
        // Unit_id is left alone as on the first line, so this repeats both item and unit and is
        // refused, while the line in unit 2 passed.
        doc.db2.append();
        doc.db2.fieldByName(u"Item_id")->setAsString(Item);
        doc.db2.fieldByName(u"Qty")->setAsCurrency(money(1));
        doc.db2.fieldByName(u"Cost")->setAsCurrency(money(1));
        QVERIFY(!post(doc.db2));
        QCOMPARE(prompts.boxTexts().value(0), QStringLiteral("Item  already exist."));
        // Drops the refused line, so the import below does not start with an unsaved record.
        doc.db2.cancel();

        // A request with lines, and one without.
        db::Connection &c = server.db.connection();
        // Request 1 belongs to store 2 so that the link has to carry the request's own store.
        c.exec(
            QStringLiteral("INSERT INTO Purchase_a_REQ (Store_id, Trans_id, Trans_date, Deleted,"
                           " Posted) VALUES (2, 1, 20240315, 0, 0), (1, 2, 20240315, 0, 0)"));
        c.exec(
            QStringLiteral("INSERT INTO Purchase_b_REQ (Store_id, Trans_id, Row_id, Item_id,"
                           " Qty, Unit_id, Unit_qty, Posted) VALUES (2, 1, 1, 'CD-34Y', 4, 1, 1,"
                           " 0), (2, 1, 2, 'EF-56Z', 6, 1, 1, 0)"));
        prompts.clear();
        {
            // The queued answers hold for this block only; the picker takes the row with Trans_id
            // 1 as if the user had chosen it.
            frames::picker::ScopedPickerAnswers picks;
            picks.push({{QStringLiteral("Trans_id"), 1}});
            QVERIFY2(importRequestLines(doc), qPrintable(prompts.texts().join(u'|')));
        }
        QCOMPARE(prompts.boxTexts().value(0),
                 QStringLiteral("Import operation completed successfully.1"));
        // The request asks for 4 and 6 pieces, but only its items are taken over: both lines
        // arrive with quantity and cost 0.
        QCOMPARE(test::rowCount(server, QStringLiteral("Purchase_Offers_b"),
                                QStringLiteral("Trans_id = 1 AND Qty = 0 AND Cost = 0")),
                 2);
        // The offer keeps both the number and the store of its request.
        QCOMPARE(test::firstValue(server, "SELECT P_Offer_Req_ID FROM Purchase_Offers_a"),
                 QStringLiteral("1"));
        QCOMPARE(test::firstValue(server, "SELECT P_Of_Req_Store_ID FROM Purchase_Offers_a"),
                 QStringLiteral("2"));
        // A second import is refused.
        prompts.clear();
        {
            frames::picker::ScopedPickerAnswers picks;
            picks.push({{QStringLiteral("Trans_id"), 1}});
            QVERIFY(!importRequestLines(doc));
            // The answer is still waiting, which proves that the refusal came before the picker
            // was opened.
            QCOMPARE(picks.pending(), 1);
        }
        QCOMPARE(prompts.boxTexts().value(0),
                 QStringLiteral("This offer follow another offer requset."));
        // An imported line saved as it came has no quantity.
        QVERIFY(doc.db2.locate(QStringLiteral("Item_id"), Part));
        prompts.clear();
        // Nothing is changed between edit and post, so the quantity check must run even for an
        // untouched record.
        doc.db2.edit();
        QVERIFY(!post(doc.db2));
        QCOMPARE(prompts.boxTexts().value(0), QStringLiteral("Invalid quantity."));
        doc.db2.cancel();

        // Once the last line goes the offer follows no request and may import again; a
        // request without lines fails and leaves it unlinked.
        prompts.answerYes = true;
        // Four lines are there at this point, two typed and two imported. The link to the request
        // has to last until the final one is gone.
        while (doc.hasLines())
            doc.db2.deleteRecord();
        QCOMPARE(test::firstValue(server, "SELECT P_Offer_Req_ID FROM Purchase_Offers_a"),
                 QString());
        prompts.clear();
        // The request number is passed directly here, so no picker answer is queued.
        QVERIFY(!importRequestLines(doc, 2));
        QCOMPARE(prompts.boxTexts().value(0), QStringLiteral("Import operation failed"));
        QCOMPARE(test::rowCount(server, QStringLiteral("Purchase_Offers_b")), 0);
        QCOMPARE(test::firstValue(server, "SELECT P_Offer_Req_ID FROM Purchase_Offers_a"),
                 QString());
        QVERIFY(importRequestLines(doc, 1));
        QCOMPARE(test::rowCount(server, QStringLiteral("Purchase_Offers_b")), 2);
    }

    // The comparison on the collection, Create Order whole or nothing, the rights it needs.
    void collection()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::seedPurchasingFront(server);
        // Vendor 3: A at 5 and CD-34Y at 10 for 10; vendor 4: A at 5 and CD-34Y at 11
        // with a bonus of 2 (9.1667); vendor 5: A at 6, and A in unit 2 at 3.
        storeOffer(server, 1, 3, {{Item, 1, 1, 0, 5, 0}, {Part, 1, 10, 0, 10, 0}});
        // Vendor 4 asks the higher price for CD-34Y, yet its effective cost of 9.1667 beats vendor
        // 3's 10. A comparison by price alone would remove the wrong line.
        storeOffer(server, 2, 4, {{Item, 1, 1, 0, 5, 0}, {Part, 1, 10, 2, 11, 0}});
        storeOffer(server, 3, 5, {{Item, 1, 1, 0, 6, 0}, {Item, 2, 1, 0, 3, 0}});
        // Order 14 lies in store 2 while the new orders go to store 3; the numbers 15 to 17
        // expected below show that numbering runs across stores.
        server.db.connection().exec(
            QStringLiteral("INSERT INTO Purchase_a (Store_id, Trans_Type, Trans_id, Deleted,"
                           " Posted) VALUES (2, 1, 14, 0, 0)"));
        auto session = server.adminSession();
        test::PromptRecorder prompts;

        DocModel doc(OfferCollectType(), 0);
        QVERIFY(doc.open());
        const int id = newCollection(doc, {1, 2, 3});
        QCOMPARE(id, 1);
        QCOMPARE(test::rowCount(server, QStringLiteral("Purchase_Offer_Collect_b")), 6);
        QVERIFY(!addOffer(doc, 2));
        QCOMPARE(prompts.boxTexts().value(0), QStringLiteral("This offer alreay added"));

        // Only the dearer line of each item and unit goes: A at 6 and CD-34Y at 10.
        QCOMPARE(deleteHighestCost(doc), 2);
        // What stays is A from offers 1 and 2, tied at 5, CD-34Y from offer 2, and A in unit 2
        // from offer 3.
        QCOMPARE(test::rowCount(server, QStringLiteral("Purchase_Offer_Collect_b")), 4);
        QCOMPARE(test::rowCount(server, QStringLiteral("Purchase_Offer_Collect_b"),
                                QStringLiteral("(Source_Trans_ID = 3 AND SourceRow_ID = 1) OR"
                                               " (Source_Trans_ID = 1 AND SourceRow_ID = 2)")),
                 0);
        // A second run finds nothing, because the lines left in each run share its lowest cost.
        QCOMPARE(deleteHighestCost(doc), 0);

        // A failure at the second vendor writes nothing: its first order line is taken.
        db::Connection &c = server.db.connection();
        // Vendor 3's order 15 can be written, then row 1 of order 16 meets this line. The line has
        // no header in Purchase_a, so the numbering still goes on from 14.
        c.exec(QStringLiteral("INSERT INTO Purchase_b (Store_id, Trans_id, Trans_Type, Row_id,"
                              " Item_id, Qty, Posted) VALUES (3, 16, 1, 1, 'X', 1, 0)"));
        // Taken after the planted line, so any difference later comes from the conversion itself.
        const QString before = ordersState(server);
        prompts.clear();
        prompts.answerYes = true;
        {
            frames::picker::ScopedPickerAnswers picks;
            picks.push({{QStringLiteral("Store_id"), 3}});
            QVERIFY(!createOrders(doc));
        }
        // The failure is told once, for the whole conversion and not for each vendor.
        QCOMPARE(prompts.boxTexts().size(), 1);
        QCOMPARE(ordersState(server), before);
        // Frees row 1 of order 16 for the successful run below.
        c.exec(QStringLiteral("DELETE FROM Purchase_b WHERE Item_id = 'X'"));

        // Cancelling the question writes nothing either.
        prompts.answerYes = false;
        {
            frames::picker::ScopedPickerAnswers picks;
            picks.push({{QStringLiteral("Store_id"), 3}});
            QVERIFY(!createOrders(doc));
        }
        // Still just the order 14 written at the start.
        QCOMPARE(test::rowCount(server, QStringLiteral("Purchase_a")), 1);

        prompts.clear();
        prompts.answerYes = true;
        {
            frames::picker::ScopedPickerAnswers picks;
            picks.push({{QStringLiteral("Store_id"), 3}});
            QVERIFY2(createOrders(doc), qPrintable(prompts.texts().join(u'|')));
        }
        // One order is made per vendor, in vendor order: 3 gets 15, 4 gets 16 and 5 gets 17.
        QCOMPARE(prompts.boxTexts().value(0),
                 QStringLiteral("Convert completed to purchase orders number :\n(15 )(16 )(17 )"));
        QCOMPARE(test::firstValue(server, "SELECT Vendor_id FROM Purchase_a WHERE Trans_id = 15"),
                 QStringLiteral("3"));
        QCOMPARE(test::rowCount(server, QStringLiteral("Purchase_a"),
                                QStringLiteral("Trans_id IN (15, 16, 17) AND Store_id = 3 AND"
                                               " Trans_Type = 1 AND P_Offer_Coll_ID = 1")),
                 3);
        // Vendor 4's order holds its piece of A and its CD-34Y, 10 of them, without the bonus.
        QCOMPARE(test::rowCount(server, QStringLiteral("Purchase_b"),
                                QStringLiteral("Trans_id = 16 AND Store_id = 3")),
                 2);
        // The order asks for the 10 that are paid for, not the 12 that would be delivered with the
        // bonus.
        QCOMPARE(test::amountOf(server, "SELECT Qty FROM Purchase_b WHERE Trans_id = 16 AND"
                                        " Item_id = 'CD-34Y'"),
                 money(10));
        // Each of the four remaining lines must carry the number of the order it went into.
        QCOMPARE(test::rowCount(server, QStringLiteral("Purchase_Offer_Collect_b"),
                                QStringLiteral("Invoice_id IS NULL")),
                 0);
        QCOMPARE(test::firstValue(server, "SELECT Invoice_id FROM Purchase_Offer_Collect_b"
                                          " WHERE Vendor_id = 4 AND SourceRow_ID = 2"),
                 QStringLiteral("16"));
        QCOMPARE(test::firstValue(server, "SELECT Posted FROM Purchase_Offer_Collect_a"),
                 QStringLiteral("1"));
        // A posted collection ignores its operations.
        QVERIFY(!collectionOpen(doc));
        // Once posted, the collection answers false or 0 and throws nothing, unlike the missing
        // rights in the next case.
        QVERIFY(!addOffer(doc, 1));
        QCOMPARE(deleteHighestCost(doc), 0);
    }

    // The collection's removals need the Edit and Delete rights, Create Order the Add right.
    void collectionRights()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::seedPurchasingFront(server);
        storeOffer(server, 1, 3, {{Item, 1, 1, 0, 6, 0}});
        storeOffer(server, 2, 4, {{Item, 1, 1, 0, 5, 0}});
        server.db.connection().exec(
            QStringLiteral("INSERT INTO Purchase_Offer_Collect_a (Trans_id, Trans_date, Posted,"
                           " Deleted) VALUES (1, 20240315, 0, 0)"));
        // The dearer line, offer 1 at 6, is in the collection, so there is something to delete and
        // a refusal can only come from the rights.
        server.db.connection().exec(
            QStringLiteral("INSERT INTO Purchase_Offer_Collect_b (Trans_id, Row_id,"
                           " Source_Trans_ID, SourceRow_ID, Vendor_id) VALUES (1, 1, 2, 1, 4),"
                           " (1, 2, 1, 1, 3)"));
        // The grant is written before the session opens, and the three operations below are tried
        // under it.
        server.grantScreen(2, QStringLiteral("Purchase_Offer_Collect"), true, false, true, false);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        // Opens the collection 1 stored above and not a new one.
        DocModel doc(OfferCollectType(), 1);
        QVERIFY(doc.open());
        // A missing right throws, so it cannot be mistaken for a result of 0 lines removed.
        QVERIFY_THROWS_EXCEPTION(std::exception, deleteHighestCost(doc));
        QVERIFY_THROWS_EXCEPTION(std::exception, removeLine(doc));
        QVERIFY_THROWS_EXCEPTION(std::exception, createOrders(doc));
        // The recorder is not cleared between the three calls, so this is the message of the first
        // one.
        QCOMPARE(prompts.boxTexts().value(0),
                 QStringLiteral("Sorry, you are not permitted to delete."));
        QCOMPARE(test::rowCount(server, QStringLiteral("Purchase_Offer_Collect_b")), 2);
        QCOMPARE(test::rowCount(server, QStringLiteral("Purchase_a")), 0);
    }

    // One offer to one order: net prices, stock figures, numbering, the offer marked.
    void offerPosting()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::seedPurchasingFront(server);
        // Quantity 4, bonus 3, cost 20 and discount 2 all differ, so a mixed-up field would show
        // in the order line checked below.
        storeOffer(server, 7, 3, {{Item, 1, 4, 3, 20, 2}, {Part, 1, 2, 0, 10, 0}});
        storeOffer(server, 8, 4, {{Part, 1, 1, 0, 9, 0}});
        db::Connection &c = server.db.connection();
        // Orders up to 11 in any store; a number of another type does not count.
        c.exec(QStringLiteral("INSERT INTO Purchase_a (Store_id, Trans_Type, Trans_id, Deleted,"
                              " Posted) VALUES (2, 1, 11, 0, 0), (1, 2, 40, 0, 0)"));
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        prompts.answerYes = true;

        TPurchaseOfferPosttoOrder screen;
        QVERIFY(screen.load());
        QCOMPARE(screen.offers().recordCount(), 2);
        // The date is stored as the number 20240315 and shown as day, month and year.
        QCOMPARE(screen.offers().fieldByName(u"Trans_date")->displayText(),
                 QStringLiteral("15-03-2024"));
        QVERIFY(!test::saveScreenshots(&screen, QStringLiteral("PurchaseOfferPosttoOrder"))
                     .contains(QString()));
        {
            frames::picker::ScopedPickerAnswers picks;
            // Cancelling the store picker gives 0 in place of an order number, and the two orders
            // written above stay the only ones.
            picks.pushCancel();
            QCOMPARE(screen.post(), 0);
        }
        QCOMPARE(test::rowCount(server, QStringLiteral("Purchase_a")), 2);
        prompts.clear();
        {
            frames::picker::ScopedPickerAnswers picks;
            picks.push({{QStringLiteral("Store_id"), 1}});
            // The highest order of this type is 11, so the result is 12; the 40 of the other type
            // would have led to 41.
            QCOMPARE(screen.post(), 12);
        }
        // The question is found in texts() while boxTexts() starts with the closing message, so
        // the two lists have to be checked separately.
        QCOMPARE(prompts.texts().value(0),
                 QStringLiteral("Will post offer no. (7) to a purchase order"));
        QCOMPARE(prompts.boxTexts().value(0),
                 QStringLiteral("Purchase offer posted to purchase order no. (12)"));
        // The remark is Arabic for "transferred from price offer no. (7)" and leads from the order
        // back to its offer.
        QCOMPARE(test::firstValue(server, "SELECT Remarks FROM Purchase_a WHERE Trans_id = 12"),
                 QStringLiteral("محول من عرض سعر رقم (7)"));
        // The order takes the net price, 20 - 2 = 18, and no longer the effective cost with the
        // bonus spread over it.
        QCOMPARE(test::amountOf(server, "SELECT Cost FROM Purchase_b WHERE Trans_id = 12 AND"
                                        " Item_id = 'AB-12X'"),
                 money(18));
        // The 3 bonus pieces are left out of the ordered quantity.
        QCOMPARE(test::amountOf(server, "SELECT Qty FROM Purchase_b WHERE Trans_id = 12 AND"
                                        " Item_id = 'AB-12X'"),
                 money(4));
        // The stock figure is that of the chosen store 1 at posting time: 132 in less 5 out.
        QCOMPARE(test::amountOf(server, "SELECT CurrentItemQty FROM Purchase_b WHERE Trans_id ="
                                        " 12 AND Item_id = 'AB-12X'"),
                 money(127));
        QCOMPARE(test::firstValue(server, "SELECT Invoice_id FROM Purchase_Offers_a WHERE"
                                          " Trans_id = 7 AND Posted = 1 AND Inv_Store_ID = 1"),
                 QStringLiteral("12"));
        // Offer 7 has left the list without a new load(), and offer 8 remains.
        QCOMPARE(screen.offers().recordCount(), 1);
        // Coming back to the window reads the offers again.
        QEvent activate(QEvent::WindowActivate);
        // First the offer is posted behind the screen's back and must vanish, then it is released
        // and must return. The order matters: the loop ends with offer 8 open, as the last check
        // needs it.
        for (const auto &[posted, listed] : {std::pair{1, 0}, std::pair{0, 1}}) {
            c.exec(QStringLiteral("UPDATE Purchase_Offers_a SET Posted = %1 WHERE Trans_id = 8")
                       .arg(posted));
            // sendEvent delivers at once, so the list can be counted on the next line.
            QApplication::sendEvent(&screen, &activate);
            QCOMPARE(screen.offers().recordCount(), listed);
        }

        // A refusal of the server leaves no order and the offer listed.
        c.exec(QStringLiteral("INSERT INTO Purchase_b (Store_id, Trans_id, Trans_Type, Row_id,"
                              " Item_id, Qty, Posted) VALUES (1, 13, 1, 1, 'X', 1, 0)"));
        const QString before = ordersState(server);
        QString error;
        // Called without the screen, the conversion reports through error. Order 13 would be next,
        // and its row 1 in store 1 is already taken by the line planted above.
        QVERIFY(!postOfferToOrder(8, 1, error));
        QVERIFY(!error.isEmpty());
        // The comparison covers the Posted mark and invoice number of offer 8, so it must be as
        // open as before.
        QCOMPARE(ordersState(server), before);
    }

    // The pickers: posted and deleted offers are never listed; a second open answers 0.
    void searches()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::seedPurchasingFront(server);
        storeOffer(server, 1, 3, {{Item, 1, 1, 0, 5, 0}});
        storeOffer(server, 2, 4, {{Item, 1, 1, 0, 5, 0}});
        storeOffer(server, 3, 4, {{Item, 1, 1, 0, 5, 0}});
        db::Connection &c = server.db.connection();
        // Of the three offers one is posted and one deleted, which leaves offer 1 as the only row
        // to list.
        c.exec(QStringLiteral("UPDATE Purchase_Offers_a SET Posted = 1 WHERE Trans_id = 2"));
        c.exec(QStringLiteral("UPDATE Purchase_Offers_a SET Deleted = 1 WHERE Trans_id = 3"));
        c.exec(
            QStringLiteral("INSERT INTO Purchase_a_REQ (Store_id, Trans_id, Trans_date, Deleted,"
                           " Posted) VALUES (1, 1, 20240315, 0, 0), (1, 2, 20240314, 1, 0)"));
        auto session = server.adminSession();
        test::PromptRecorder prompts;

        TSearchPurchaseOffers offers;
        QVERIFY(offers.load());
        QCOMPARE(offers.rows().recordCount(), 1);
        QCOMPARE(offers.rows().fieldByName(u"Trans_id")->asInteger(), 1);
        // The picker also loads the lines of the offer it stands on, here a single one.
        QCOMPARE(offers.lines().recordCount(), 1);
        offers.show();
        // The picker window is already showing, so the call comes back with 0, the answer for no
        // choice, and needs no scripted reply.
        QCOMPARE(SelectPurchaseOffer(), 0);
        QVERIFY(!test::saveScreenshots(&offers, QStringLiteral("SearchPurchaseOffers"))
                     .contains(QString()));
        offers.hide();

        TSearchPurchaseOffersRequest requests;
        QVERIFY(requests.load());
        QCOMPARE(requests.rows().recordCount(), 1);
        requests.show();
        QCOMPARE(SelectPurchaseOfferRequest(), 0);
        // No message box appeared in the whole case, so the refusal to open a picker twice is
        // silent.
        QCOMPARE(prompts.boxTexts(), QStringList());
    }
};

} // namespace purchaseoffers_test

NV_TEST_MAIN(purchaseoffers_test::tst_purchaseoffers)
#include "tst_purchaseoffers.moc"
