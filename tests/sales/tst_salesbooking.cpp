// Items bookings and their conversion to credit sales invoices, on a real server on both
// engines: each saved line's reservation in its batch and its ledger month, an edit that
// releases the stored reservation first and keeps it when the new one is refused, a move to
// another batch, the line checks, a scanned code, the deletion of a booking and of an empty
// one, the refusals of converted and deleted bookings, the conversion's invoice, stock,
// ledgers and marks, the conversion's refusals that write nothing, and the rights of both
// screens held on the server.
#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/sales/BookEdit.h"
#include "client/sales/BookingConversion.h"
#include "client/sales/SalesBooking.h"
#include "client/sales/SalesPost2.h"
#include "client/sales/SalesScreens.h"
#include "common/settings/SetupRecord.h"
#include "library/components/dataaware/DbControls.h"
#include "tests/support/SalesBookingServer.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

#include <functional>
#include <optional>

namespace salesbooking_test {

using namespace norvane;
using namespace norvane::sales;
using norvane::data::DataSetState;

namespace {

// Wraps the plain numbers of the cases in the exact type the fields and ledgers are compared in,
// so that 5.5 or 313.5 is compared as a Currency and not as a double.
Currency money(double v)
{
    return Currency::fromDouble(v);
}

// Every row of a query, every column read as a number, separated by spaces.
QString numbers(test::SalesBookingServer &server, const QString &sql)
{
    // Each cell goes through Currency, so whole values print without decimals ("100 100") and
    // fractions as they are ("313.5 313.5"). The query must select numeric columns only. Rows come
    // in the order the server returns them, so a query expecting several rows needs its own ORDER
    // BY where their values can differ.
    const db::Result r = server.db.connection().query(sql);
    QStringList cells;
    for (int row = 0; row < r.rowCount(); ++row)
        for (int col = 0; col < r.columnCount(); ++col)
            cells << r.money(row, col).toString();
    return cells.join(u' ');
}

// Turns the exception of a refused post into false, so a case can assert the refusal and then go
// on to look at the dataset and the server. The message the clerk would see is not lost: the cases
// read it from their PromptRecorder.
bool tryPost(data::DataSet &ds)
{
    try {
        ds.post();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// The same for entering edit: a locked record refuses here already, before any field is changed.
bool tryEdit(data::DataSet &ds)
{
    try {
        ds.edit();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// A new booking of store 1 for customer 5, its header saved by the first line begun; answers
// its number.
int newBooking(SalesBookingModel &booking)
{
    frames::document::DocModel &doc = booking.doc;
    // A model that already stands on a new header keeps it. A second append is made only when the
    // header is in another state.
    if (doc.db1.state() != DataSetState::Insert)
        doc.db1.append();
    doc.db1.fieldByName(u"Store_id")->setAsInteger(1);
    doc.db1.fieldByName(u"Cust_id")->setAsInteger(5);
    // Store and customer are set before this, because beginning the line is what saves the header.
    // The line stays in Insert, and the first addLine after this fills that same line instead of
    // appending another.
    doc.db2.append();
    return doc.currentTransId();
}

// A line of 1001 in the unit, batch and expiry, of the quantity; saved or not.
bool addLine(SalesBookingModel &booking, int unit, int batch, int expDate, double qty)
{
    data::DataSet &l = booking.doc.db2;
    // Reuses a line already begun, by newBooking for instance. After a saved line the dataset is
    // no longer in Insert, so the next call appends.
    if (l.state() != DataSetState::Insert)
        l.append();
    // The item comes first because choosing it fills in the default unit, its size and its price;
    // fields set earlier could be overwritten by that choice.
    l.fieldByName(u"Item_id")->setAsString(QStringLiteral("1001"));
    // The unit is written only when it differs from the one the item brought. For 1001, unit 1 is
    // normally left as it is, while unit 3 switches the line to packs of 6.
    if (unit != l.fieldByName(u"Unit_id")->asInteger())
        l.fieldByName(u"Unit_id")->setAsInteger(unit);
    l.fieldByName(u"Batch_id")->setAsInteger(batch);
    l.fieldByName(u"Exp_date")->setAsInteger(expDate);
    l.fieldByName(u"Qty")->setAsCurrency(money(qty));
    return tryPost(l);
}

// The line of that Row_id put into edit.
void editLine(SalesBookingModel &booking, int rowId)
{
    data::DataSet &l = booking.doc.db2;
    // A row that is not found fails the test and leaves this helper only; the calling case runs on
    // with the line that was current before.
    QVERIFY(l.locate(QStringLiteral("Row_id"), rowId));
    l.edit();
}

using BookAnswer = std::function<std::optional<double>(double)>;
// Stands in for the clerk at the question for the invoice's book number. The number offered as the
// argument is ignored and the fixed one is given back, so no dialog is needed.
BookAnswer book(double id)
{
    return [id](double) { return std::optional<double>(id); };
}

// Stock, ledger and documents as a rebuild from the documents would leave them: nothing moves.
void rebuildChangesNothing(test::SalesBookingServer &server)
{
    // The text is taken before the rebuild and compared with the text after it, so a reservation
    // that the documents do not account for shows up as a difference. Both callers hold an
    // administrator's session while this runs.
    const QString before = server.writtenText();
    QVERIFY(access::StockClient().RecalcItemStockAndLedger(false, rpc::Callback()));
    QCOMPARE(server.writtenText(), before);
}

} // namespace

// Drives the booking and conversion models directly, mostly without their windows. A case takes
// the engine's shared server, opens a session for the rights it needs, records the prompts, acts
// through a model or a screen, and then reads the result back from the server's tables. Stock is
// read as batch text and monthly ledger figures, so that a document and its effect on stock are
// checked together. Booking documents have Trans_type 9 and the invoices made from them 7.
class tst_salesbooking : public QObject
{
    Q_OBJECT

private slots:
    // Rows added here are global test data, so each case below runs once per engine, and once per
    // engine for each of its own data rows.
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // A line reserves in its batch and books its month; an edit releases the stored line
    // first; a new line after an edit releases nothing; a refused edit keeps the stored
    // reservation and the line in edit; a move to another batch releases the old one. The
    // screen user's rights suffice, and a rebuild finds the same stock afterwards.
    void reservations()
    {
        NV_SHARED_SERVER(server, m_servers);
        {
            // The inner block ends the clerk's session and the model before the administrator's
            // session at the end of the case begins.
            auto session = server.screenUserSession(QStringLiteral("Book_Edit"));
            test::PromptRecorder prompts;
            SalesBookingModel booking(0);
            frames::document::DocModel &doc = booking.doc;
            QVERIFY2(doc.open(), qPrintable(prompts.texts().join('|')));
            QCOMPARE(newBooking(booking), 1);
            QVERIFY2(addLine(booking, 1, 10, 20240301, 5), qPrintable(prompts.texts().join('|')));
            // The batch text reads quantity in, quantity out and quantity booked. A reservation
            // raises the last two together, so 5 pieces from a batch of 10 give 10/5/5.
            QCOMPARE(server.batchText(10), QStringLiteral("10/5/5"));
            QCOMPARE(server.ledgerOut(1, QStringLiteral("1001"), 2024, 1), money(5));
            // The header's totals follow the saved line at once: 5 pieces at the price of 20 make
            // 100.
            QCOMPARE(numbers(server, QStringLiteral("SELECT Items_cost, Net_cost FROM Trans_a"
                                                    " WHERE Trans_type = 9 AND Trans_ID = 1")),
                     QStringLiteral("100 100"));

            editLine(booking, 1);
            // The stored 5 must be released before 8 is reserved. Added on top they would make 13,
            // more than the 10 in the batch, and this post would be refused.
            doc.db2.fieldByName(u"Qty")->setAsCurrency(money(8));
            QVERIFY(tryPost(doc.db2));
            QCOMPARE(server.batchText(10), QStringLiteral("10/8/8"));
            QCOMPARE(server.ledgerOut(1, QStringLiteral("1001"), 2024, 1), money(8));

            // The post above left the dataset out of edit, so this appends a new line. Batch 10
            // staying at 8 shows that the quantity remembered for releasing the edited line is not
            // applied to the next line as well.
            QVERIFY(addLine(booking, 1, 20, 20240601, 2));
            QCOMPARE(server.batchText(10), QStringLiteral("10/8/8"));
            QCOMPARE(server.batchText(20), QStringLiteral("50/2/2"));
            QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));

            // Batch 10 holds 10: the server refuses 20, and the stored 8 stay reserved.
            editLine(booking, 1);
            doc.db2.fieldByName(u"Qty")->setAsCurrency(money(20));
            QVERIFY(!tryPost(doc.db2));
            // One refusal shows one message, and it names the item.
            QCOMPARE(prompts.boxTexts().size(), 1);
            QVERIFY2(prompts.boxTexts().constFirst().contains(QLatin1String("1001")),
                     qPrintable(prompts.boxTexts().constFirst()));
            // The clerk's 20 stays in the line to be corrected, while the server still holds 8.
            // The ledger's 10 is that 8 plus the 2 of the line in batch 20.
            QCOMPARE(doc.db2.state(), DataSetState::Edit);
            QCOMPARE(doc.db2.fieldByName(u"Qty")->asCurrency(), money(20));
            QCOMPARE(server.batchText(10), QStringLiteral("10/8/8"));
            QCOMPARE(server.ledgerOut(1, QStringLiteral("1001"), 2024, 1), money(10));
            QCOMPARE(numbers(server, QStringLiteral("SELECT Qty, Qty_out FROM Trans_b WHERE"
                                                    " Trans_type = 9 AND Row_id = 1")),
                     QStringLiteral("8 8"));
            // Drops the refused 20, so the next edit starts from the stored quantity of 8.
            doc.db2.cancel();

            editLine(booking, 1);
            // Batch and expiry change together, since they describe the same stock. The line's 8
            // pieces leave batch 10 and join the 2 in batch 20, making 10 there. The month's total
            // stays 10, and the 10 pieces at 20 make the header 200.
            doc.db2.fieldByName(u"Batch_id")->setAsInteger(20);
            doc.db2.fieldByName(u"Exp_date")->setAsInteger(20240601);
            QVERIFY(tryPost(doc.db2));
            QCOMPARE(server.batchText(10), QStringLiteral("10/0/0"));
            QCOMPARE(server.batchText(20), QStringLiteral("50/10/10"));
            QCOMPARE(server.ledgerOut(1, QStringLiteral("1001"), 2024, 1), money(10));
            QCOMPARE(numbers(server, QStringLiteral("SELECT Items_cost, Net_cost FROM Trans_a"
                                                    " WHERE Trans_type = 9 AND Trans_ID = 1")),
                     QStringLiteral("200 200"));
        }
        auto admin = server.adminSession();
        rebuildChangesNothing(server);
    }

    // Each check refuses the line with its message and reserves nothing.
    void lineChecks_data()
    {
        // Each row spoils one field of an otherwise valid line and names the message expected for
        // it. The value is a double for all fields, batch and expiry included, because the case
        // writes it as a Currency whatever the field.
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("message");
        QTest::newRow("half a piece") << "Qty" << 0.5 << int(BookMsg::BadQty);
        QTest::newRow("dated item without batch") << "Batch_id" << 0.0 << int(BookMsg::BadBatch);
        QTest::newRow("dated item without expiry") << "Exp_date" << 0.0 << int(BookMsg::BadBatch);
        QTest::newRow("negative price") << "Price" << -1.0 << int(BookMsg::BadPrice);
        QTest::newRow("discount above 100 %") << "Disc_b" << 101.0 << int(BookMsg::BadDiscount);
    }
    // The line is filled validly first and the row's field overwritten last, so that only the rule
    // under test can refuse it. Quantity and price are left as the item brings them unless the row
    // changes them.
    void lineChecks()
    {
        QFETCH(QString, field);
        QFETCH(double, value);
        QFETCH(int, message);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        SalesBookingModel booking(0);
        frames::document::DocModel &doc = booking.doc;
        QVERIFY2(doc.open(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(newBooking(booking), 1);
        data::DataSet &l = doc.db2;
        l.fieldByName(u"Item_id")->setAsString(QStringLiteral("1001"));
        l.fieldByName(u"Batch_id")->setAsInteger(10);
        l.fieldByName(u"Exp_date")->setAsInteger(20240301);
        l.fieldByName(field)->setAsCurrency(money(value));
        // Taken only now because newBooking has already saved the header; the comparison below
        // covers the refused line alone.
        const QString before = server.writtenText();
        QVERIFY(!tryPost(l));
        // The whole list is compared, so a second message for the same line would fail the case
        // too.
        QCOMPARE(prompts.boxTexts(), QStringList{doc.msg(message)});
        QCOMPARE(server.writtenText(), before);
    }

    // A scanned "item$batch$yymmdd" fills item, batch and expiry, reserves and saves the line
    // and starts the next one.
    void scannedCode()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        SalesBookingModel booking(0);
        frames::document::DocModel &doc = booking.doc;
        QVERIFY2(doc.open(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(newBooking(booking), 1);
        data::DataSet &l = doc.db2;
        // The code is put in the item field as a scanner would type it and is read back from
        // there. The expiry's two-digit year is completed on the way: 240601 is stored as
        // 20240601.
        l.fieldByName(u"Item_id")->setAsString(QStringLiteral("1001$20$240601"));
        QVERIFY(doc.fillFromBarcode(l.fieldByName(u"Item_id")->asString()));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        // Insert here is the next, still empty line. The scanned one is already saved, which is
        // why the query below finds exactly one row, with quantity 1 and the price of 20.
        QCOMPARE(l.state(), DataSetState::Insert);
        QCOMPARE(numbers(server, QStringLiteral("SELECT Batch_id, Exp_date, Qty, Qty_out, Price"
                                                " FROM Trans_b WHERE Trans_type = 9")),
                 QStringLiteral("20 20240601 1 1 20"));
        QCOMPARE(server.batchText(20), QStringLiteral("50/1/1"));
    }

    // A chosen item takes its default unit's size and price and the customer's class
    // discount: three packs of 6 reserve 18 pieces.
    void packsAndClassDiscount()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        // Changed before the model is built, so that whatever the model loads when it opens
        // already has the pack as the item's default unit.
        server.db.connection().exec(
            QStringLiteral("UPDATE Items SET Default_Unit_id = 3 WHERE Item_id = '1001'"));
        SalesBookingModel booking(0);
        frames::document::DocModel &doc = booking.doc;
        QVERIFY2(doc.open(), qPrintable(prompts.texts().join('|')));
        doc.db1.fieldByName(u"Store_id")->setAsInteger(1);
        // The header is filled by hand instead of through newBooking because this case needs
        // customer 7, whose class gives the 5 % discount. The customer must be set before the item
        // is chosen, as the line takes its discount at that moment.
        doc.db1.fieldByName(u"Cust_id")->setAsInteger(7);
        doc.db2.append();
        data::DataSet &l = doc.db2;
        l.fieldByName(u"Item_id")->setAsString(QStringLiteral("1001"));
        QCOMPARE(l.fieldByName(u"Unit_id")->asInteger(), 3);
        QCOMPARE(l.fieldByName(u"Unit_qty")->asCurrency(), money(6));
        QCOMPARE(l.fieldByName(u"Price")->asCurrency(), money(110));
        QCOMPARE(l.fieldByName(u"Disc_b")->asCurrency(), money(5));
        // The percentage also fills the amount per unit: 5 % of 110 is 5.5.
        QCOMPARE(l.fieldByName(u"Disc_a")->asCurrency(), money(5.5));
        l.fieldByName(u"Batch_id")->setAsInteger(20);
        l.fieldByName(u"Exp_date")->setAsInteger(20240601);
        l.fieldByName(u"Qty")->setAsCurrency(money(3));
        QVERIFY2(tryPost(l), qPrintable(prompts.texts().join('|')));
        // Stock is kept in pieces and the line in packs, so 3 packs of 6 reserve 18. The amount is
        // counted in packs: 3 times (110 - 5.5) is 313.5.
        QCOMPARE(server.batchText(20), QStringLiteral("50/18/18"));
        QCOMPARE(numbers(server, QStringLiteral("SELECT Items_cost, Net_cost FROM Trans_a WHERE"
                                                " Trans_type = 9")),
                 QStringLiteral("313.5 313.5"));
    }

    // A deleted line's release, its row's removal and the header's totals reach the server
    // together at once; the finds reach a booking by its customer's code or name.
    void lineDeletionAndFinds()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        SalesBookingModel booking(0);
        frames::document::DocModel &doc = booking.doc;
        QVERIFY2(doc.open(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(newBooking(booking), 1);
        QVERIFY(addLine(booking, 1, 10, 20240301, 4));
        QVERIFY(addLine(booking, 1, 20, 20240601, 2));
        // Leaves no line in edit or insert before the search for row 1.
        doc.db2.cancel();
        QVERIFY(doc.db2.locate(QStringLiteral("Row_id"), 1));
        doc.db2.deleteRecord();
        // Of the 4 and 2 pieces booked, only the 2 in batch 20 remain in the month, worth 40 at
        // the price of 20. The row itself is gone from Trans_b, unlike the lines of a deleted
        // booking, which stay and are marked.
        QCOMPARE(server.batchText(10), QStringLiteral("10/0/0"));
        QCOMPARE(server.ledgerOut(1, QStringLiteral("1001"), 2024, 1), money(2));
        QCOMPARE(numbers(server, QStringLiteral("SELECT Row_id FROM Trans_b WHERE"
                                                " Trans_type = 9")),
                 QStringLiteral("2"));
        QCOMPARE(numbers(server, QStringLiteral("SELECT Items_cost, Net_cost FROM Trans_a WHERE"
                                                " Trans_type = 9")),
                 QStringLiteral("40 40"));

        // A second booking for another customer, saved as a header without lines, gives the finds
        // two documents to tell apart.
        doc.addDocument();
        doc.db1.fieldByName(u"Store_id")->setAsInteger(1);
        doc.db1.fieldByName(u"Cust_id")->setAsInteger(6);
        QVERIFY(tryPost(doc.db1));
        QCOMPARE(doc.currentTransId(), 2);
        // The flag chooses between code (false) and name (true). The code is typed in small
        // letters on purpose: "c5" must reach the customer stored as "C5".
        QVERIFY(booking.rules.customer.findByCustomer(QStringLiteral("c5"), false));
        QCOMPARE(doc.currentTransId(), 1);
        QVERIFY(booking.rules.customer.findByCustomer(QStringLiteral("العميل ست"), true));
        QCOMPARE(doc.currentTransId(), 2);
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        // An unknown code shows one message. This comes after the check that the earlier finds
        // prompted nothing, so the list below holds this message alone.
        QVERIFY(!booking.rules.customer.findByCustomer(QStringLiteral("C9"), false));
        QCOMPARE(prompts.boxTexts(), QStringList{doc.msg(BookMsg::NotFound)});
    }

    // Deleting a booking releases every reservation, takes its months back and marks lines and
    // header deleted; closing on a saved header without lines removes it.
    void deletionAndClosing()
    {
        NV_SHARED_SERVER(server, m_servers);
        {
            auto session = server.screenUserSession(QStringLiteral("Book_Edit"));
            test::PromptRecorder prompts;
            // Answers the question that deleteDocument asks; the case expects that single prompt
            // and no other.
            prompts.answerYes = true;
            SalesBookingModel booking(0);
            frames::document::DocModel &doc = booking.doc;
            QVERIFY2(doc.open(), qPrintable(prompts.texts().join('|')));
            QCOMPARE(newBooking(booking), 1);
            QVERIFY(addLine(booking, 1, 10, 20240301, 4));
            QVERIFY(addLine(booking, 3, 20, 20240601, 2));
            // Unit 3 holds 6 pieces, so 2 packs reserve 12.
            QCOMPARE(server.batchText(20), QStringLiteral("50/12/12"));
            // Ends any line still begun, so that the deletion starts from saved lines only.
            doc.db2.cancel();
            doc.deleteDocument();
            QCOMPARE(prompts.requests.size(), 1);
            QCOMPARE(server.batchText(10), QStringLiteral("10/0/0"));
            QCOMPARE(server.batchText(20), QStringLiteral("50/0/0"));
            QCOMPARE(server.ledgerOut(1, QStringLiteral("1001"), 2024, 1), money(0));
            // Both rows are still there, each marked 1; a deleted booking keeps its lines.
            QCOMPARE(numbers(server, QStringLiteral("SELECT Deleted FROM Trans_b WHERE"
                                                    " Trans_type = 9 ORDER BY Row_id")),
                     QStringLiteral("1 1"));
            QCOMPARE(numbers(server, QStringLiteral("SELECT Deleted FROM Trans_a WHERE"
                                                    " Trans_type = 9")),
                     QStringLiteral("1"));
        }
        {
            auto admin = server.adminSession();
            // The rebuild must pass over the deleted booking. If it counted the marked lines,
            // batch 10 would show 4 pieces reserved again.
            rebuildChangesNothing(server);
            test::PromptRecorder prompts;
            SalesBookingModel booking(0);
            QVERIFY2(booking.doc.open(), qPrintable(prompts.texts().join('|')));
            // The deleted booking still holds number 1, so the new one is number 2.
            QCOMPARE(newBooking(booking), 2);
            // Beginning the line saved the header; cancelling the line leaves exactly that header
            // with nothing under it, which closing then removes.
            booking.doc.db2.cancel();
            booking.doc.closing();
            QCOMPARE(numbers(server, QStringLiteral("SELECT COUNT(*) FROM Trans_a WHERE"
                                                    " Trans_type = 9 AND Trans_ID = 2")),
                     QStringLiteral("0"));
        }
    }

    // A converted booking refuses header and line edits, new lines, the pickers and Delete
    // with 15; a deleted one with 4.
    void locks_data()
    {
        QTest::addColumn<bool>("converted");
        QTest::addColumn<int>("message");
        QTest::newRow("converted") << true << int(BookMsg::Converted);
        QTest::newRow("deleted") << false << int(BookMsg::Deleted);
    }
    // Five attempts are made on a locked booking: edit the header, edit the line, append a line,
    // use a picker, delete. Each must show the row's message once and write nothing.
    void locks()
    {
        QFETCH(bool, converted);
        QFETCH(int, message);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        db::Connection &c = server.db.connection();
        // The three parameters are Deleted, Posted and Serial_id. A converted booking gets 0, 1
        // and 4, the same marks a conversion to invoice 4 leaves; a deleted one gets 1, 0 and 0.
        c.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                              " Cust_id, Deleted, Posted, Serial_id, User_id) VALUES (1, 9, 1,"
                              " 20240110, 5, ?, ?, ?, 2)"),
               {converted ? 0 : 1, converted ? 1 : 0, converted ? 4 : 0});
        // The line's own Deleted is 0 in both rows, so the refusal has to come from the header's
        // state.
        c.exec(QStringLiteral("INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id,"
                              " Item_id, Batch_id, Exp_date, Trans_date, Unit_id, Unit_qty, Qty,"
                              " Qty_out, Price, Deleted) VALUES (1, 9, 1, 1, '1001', 10, 20240301,"
                              " 20240110, 1, 1, 2, 2, 20, 0)"));
        // A deleted booking has to be visible to be opened at all. The setting is shared by the
        // whole program, so the guard resets it even when a check returns from the case early.
        shared::SetupData().Show_Del_Document = true;
        const auto restore = qScopeGuard([] { shared::SetupData().Show_Del_Document = false; });
        SalesBookingModel booking(1);
        frames::document::DocModel &doc = booking.doc;
        QVERIFY2(doc.open(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(doc.currentTransId(), 1);
        const QString before = server.writtenText();
        // Drops whatever opening may have prompted, so that the count below is of the five
        // refusals alone.
        prompts.clear();
        QVERIFY(!tryEdit(doc.db1));
        QVERIFY(!tryEdit(doc.db2));
        // The append may refuse by throwing or by simply returning; both are accepted here, and
        // what counts is that no new line was begun.
        try {
            doc.db2.append();
        } catch (const std::exception &) {
        }
        QCOMPARE(doc.db2.state(), DataSetState::Browse);
        try {
            booking.rules.checkHeaderPick();
        } catch (const std::exception &) {
        }
        try {
            doc.deleteDocument();
        } catch (const std::exception &) {
        }
        const QString text = doc.msg(message);
        // One copy of the message per attempt, in whatever way each was refused.
        QCOMPARE(prompts.boxTexts(), QStringList({text, text, text, text, text}));
        QCOMPARE(server.writtenText(), before);
    }

    // A booking of 3 packs (18 pieces) in batch 20 becomes invoice 4 with the booking line's
    // Row_id; the reservation becomes stock out and the ledger keeps the booking's month.
    void conversion()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.screenUserSession(QStringLiteral("Sales_Post2"));
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        db::Connection &c = server.db.connection();
        // The amounts agree with the line below: 3 packs at 110 are 330, plus 5 extra, less 30
        // discount, gives 305.
        c.exec(
            QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                           " Cust_id, Items_cost, Extra_cost, Disc_a, Net_cost, Deleted, Posted,"
                           " Serial_id, User_id) VALUES (1, 9, 1, 20240110, 5, 330, 5, 30, 305,"
                           " 0, 0, 0, 2)"));
        c.exec(QStringLiteral("INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id,"
                              " Item_id, Batch_id, Exp_date, Trans_date, Unit_id, Unit_qty, Qty,"
                              " Qty_out, Price, Disc_a, Deleted) VALUES (1, 9, 1, 2, '1001', 20,"
                              " 20240601, 20240110, 3, 6, 3, 18, 110, 0, 0)"));
        // Rows inserted by hand reserve nothing, so the batch and the ledger are brought to the
        // state that saving the booking would have left. With 10 and 50 pieces in the two batches,
        // 18 out leaves the ledger's 42.
        c.exec(QStringLiteral("UPDATE Items_stock SET Qty_out = 18, Qty_book = 18 WHERE"
                              " Store_id = 1 AND Item_id = '1001' AND Batch_id = 20"));
        c.exec(QStringLiteral("UPDATE Items_ledger SET Qty_out = 18, Qty_end = 42 WHERE"
                              " Store_id = 1 AND Item_id = '1001'"));

        // The result is the new invoice's number; 0 means that nothing was converted.
        QCOMPARE(convertBooking(1, book(9)), 4);
        QCOMPARE(prompts.boxTexts().constLast(),
                 QStringLiteral("Items booking record posted to invoice no. (4)"));
        // The invoice has its own date, 20240115 and not the booking's 20240110. Its Serial_id
        // holds the booking's number 1, the book number is the answered 9, and the amounts are
        // carried over unchanged.
        QCOMPARE(numbers(server, QStringLiteral("SELECT Trans_date, Serial_id, Book_Id, Cust_id,"
                                                " Items_cost, Extra_cost, Disc_a, TaxAmount,"
                                                " Net_cost FROM Trans_a WHERE Trans_type = 7 AND"
                                                " Trans_ID = 4")),
                 QStringLiteral("20240115 1 9 5 330 5 30 0 305"));
        QCOMPARE(numbers(server, QStringLiteral("SELECT Row_id, Qty, Unit_qty, Qty_out, Batch_id,"
                                                " Exp_date, Price FROM Trans_b WHERE"
                                                " Trans_type = 7 AND Trans_id = 4")),
                 QStringLiteral("2 3 6 18 20 20240601 110"));
        // Quantity out stays 18 while the booked part falls to 0. Adding the invoice without
        // releasing the booking would give 36 in the batch and in the ledger.
        QCOMPARE(server.batchText(20), QStringLiteral("50/18/0"));
        QCOMPARE(server.ledgerOut(1, QStringLiteral("1001"), 2024, 1), money(18));
        // The link runs both ways: the booking is marked posted and carries the invoice's number
        // 4.
        QCOMPARE(numbers(server, QStringLiteral("SELECT Posted, Serial_id FROM Trans_a WHERE"
                                                " Trans_type = 9 AND Trans_ID = 1")),
                 QStringLiteral("1 4"));
        // The customer owes the net amount of 305 from the conversion on.
        QCOMPARE(server.custDebits(5, 2024, 1), money(305));
    }

    // A removal the batch no longer covers shows the server's text, a used book number 5;
    // nothing is written, nothing released, the booking stays unconverted.
    void conversionRefusals_data()
    {
        QTest::addColumn<bool>("lowered");
        QTest::newRow("batch lowered") << true;
        QTest::newRow("book number used") << false;
    }
    void conversionRefusals()
    {
        QFETCH(bool, lowered);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        {
            // The booking is made through the model, so its 18 pieces are really reserved, and the
            // model is gone before the conversion starts.
            SalesBookingModel booking(0);
            QVERIFY2(booking.doc.open(), qPrintable(prompts.texts().join('|')));
            QCOMPARE(newBooking(booking), 1);
            QVERIFY(addLine(booking, 3, 20, 20240601, 3));
        }
        QCOMPARE(server.batchText(20), QStringLiteral("50/18/18"));
        // With only 10 pieces in, the batch can no longer cover 18 out. The other row leaves the
        // stock alone and fails on book number 2, which is already taken.
        if (lowered)
            server.db.connection().exec(QStringLiteral(
                "UPDATE Items_stock SET Qty_in = 10 WHERE Item_id = '1001' AND Batch_id = 20"));
        const QString before = server.writtenText();
        prompts.clear();
        QCOMPARE(convertBooking(1, book(lowered ? 9 : 2)), 0);
        // Compares all that the server fixture reports as written, so a release of the reservation
        // without the matching removal would be noticed.
        QCOMPARE(server.writtenText(), before);
        QCOMPARE(prompts.boxTexts().size(), 1);
        if (lowered)
            QVERIFY2(prompts.boxTexts().constFirst().contains(QLatin1String("1001")),
                     qPrintable(prompts.boxTexts().constFirst()));
        else
            QCOMPARE(prompts.boxTexts(), QStringList{QStringLiteral("Repeated book id")});
    }

    // Without Open the conversion screen does not open; without Add, Convert is refused.
    void postRights()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.screenUserSession(QStringLiteral("Sales_Post2"));
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        // Must come before RunProc, which opens a screen by its registered name.
        registerSalesScreens();
        db::Connection &c = server.db.connection();
        c.exec(
            QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                           " Cust_id, Items_cost, Net_cost, Deleted, Posted, Serial_id, User_id)"
                           " VALUES (1, 9, 1, 20240110, 5, 40, 40, 0, 0, 0, 2)"));
        c.exec(QStringLiteral("INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id,"
                              " Item_id, Batch_id, Exp_date, Trans_date, Unit_id, Unit_qty, Qty,"
                              " Qty_out, Price, Deleted) VALUES (1, 9, 1, 1, '1001', 10, 20240301,"
                              " 20240110, 1, 1, 2, 2, 20, 0)"));
        c.exec(QStringLiteral("UPDATE Items_stock SET Qty_out = 2, Qty_book = 2 WHERE"
                              " Item_id = '1001' AND Batch_id = 10"));

        // The first two flags are Open and Add. A change on the server reaches the running session
        // only through reloadRights.
        server.grantScreen(7, QStringLiteral("Sales_Post2"), false, false, false, false);
        session->reloadRights();
        prompts.clear();
        // Whether the refusal throws does not matter here; the case asks only that no form is open
        // afterwards and that the clerk was told once.
        try {
            access::RunProc(QStringLiteral("SalesPost2"));
        } catch (const std::exception &) {
        }
        QVERIFY(clientui::FindOpenForm(QStringLiteral("SalesPost2")) == nullptr);
        QCOMPARE(prompts.requests.size(), 1);

        server.grantScreen(7, QStringLiteral("Sales_Post2"), true, false, false, false);
        session->reloadRights();
        // The screen is built directly instead of through RunProc so that its book number question
        // can be answered before Convert is pressed.
        TSalesPost2 screen;
        screen.askBookId = book(9);
        QVERIFY(screen.load());
        QCOMPARE(screen.bookings().recordCount(), 1);
        QCOMPARE(screen.lines().fieldByName(u"Qty_out")->asCurrency(), money(2));
        prompts.clear();
        // With Open but not Add the list and its lines load, yet converting returns 0. The count
        // below stays at the 2 invoices that were there before.
        QCOMPARE(screen.convert(), 0);
        QCOMPARE(prompts.requests.size(), 1);
        QCOMPARE(numbers(server, QStringLiteral("SELECT COUNT(*) FROM Trans_a WHERE"
                                                " Trans_type = 7")),
                 QStringLiteral("2"));

        server.grantScreen(7, QStringLiteral("Sales_Post2"), true, true, false, false);
        session->reloadRights();
        // The same screen converts without being loaded again, so the right is judged at the
        // moment of converting. The converted booking then leaves the list.
        QCOMPARE(screen.convert(), 4);
        QCOMPARE(screen.bookings().recordCount(), 0);
    }

    // Both screens as the commands open them, in both languages; the booking screen shows its
    // customer and, closed on a booking without lines, leaves nothing behind.
    void screens()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        registerSalesScreens();
        access::RunProc(QStringLiteral("BookEdit"));
        // The cast gives null both when no form is open and when it is of another type; the check
        // below then prints the recorded prompts as the reason.
        auto *booking =
            qobject_cast<TBookEdit *>(clientui::FindOpenForm(QStringLiteral("BookEdit")));
        QVERIFY2(booking, qPrintable(prompts.texts().join('|')));
        // A store of 0 (none) shows blank, and stays so when the window is activated.
        booking->model().db1.fieldByName(u"Store_id")->setAsInteger(0);
        QCOMPARE(booking->xStore_id->text(), QString());
        // Activation is sent by hand, so the case does not depend on the window really gaining
        // focus.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(booking, &activate);
        QCOMPARE(booking->xStore_id->text(), QString());
        booking->rules().customer.setCustCode(QStringLiteral("C5"));
        booking->model().db1.fieldByName(u"Store_id")->setAsInteger(1);
        // Saves the header without a line, the state in which closing has to ask before removing
        // it.
        QVERIFY(tryPost(booking->model().db1));
        // Lets pending events run before the customer's boxes are read.
        QCoreApplication::processEvents();
        QCOMPARE(booking->xCust_Code->text(), QStringLiteral("C5"));
        QCOMPARE(booking->xCustName->text(), QStringLiteral("Customer five"));
        QCOMPARE(test::saveScreenshots(booking, QStringLiteral("BookEdit")).size(), 2);
        QVERIFY2(test::coveredBoxes(booking).isEmpty(),
                 qPrintable(test::coveredBoxes(booking).join('|')));
        // The customer the clerk typed was saved on it: closing asks before it goes.
        prompts.clear();
        prompts.answerYes = true;
        // Read before closing, as the form may be gone afterwards.
        const QString question = booking->model().frameMsg(frames::document::DocMsg::DropTyped);
        booking->close();
        QCOMPARE(prompts.texts(), QStringList{question});
        prompts.clear();
        // From here on no question is expected, so the standing answer is withdrawn as well as the
        // recorded prompts; the last check of the case relies on that.
        prompts.answerYes.reset();
        QCOMPARE(numbers(server, QStringLiteral("SELECT COUNT(*) FROM Trans_a WHERE"
                                                " Trans_type = 9")),
                 QStringLiteral("0"));

        // This booking is only displayed, so no matching reservation is set up in the batch or the
        // ledger.
        server.db.connection().exec(QStringLiteral(
            "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, Cust_id, Net_cost,"
            " Deleted, Posted, Serial_id, User_id) VALUES (1, 9, 3, 20240110, 5, 330, 0, 0, 0,"
            " 2)"));
        server.db.connection().exec(QStringLiteral(
            "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Batch_id,"
            " Exp_date, Trans_date, Unit_id, Unit_qty, Qty, Qty_out, Price, Disc_a, Deleted)"
            " VALUES (1, 9, 3, 1, '1001', 20, 20240601, 20240110, 3, 6, 3, 18, 110, 0, 0)"));
        access::RunProc(QStringLiteral("SalesPost2"));
        auto *post =
            qobject_cast<TSalesPost2 *>(clientui::FindOpenForm(QStringLiteral("SalesPost2")));
        QVERIFY2(post, qPrintable(prompts.texts().join('|')));
        QCOMPARE(post->lines().fieldByName(u"Qty_out")->asCurrency(), money(18));
        // Dates are stored as numbers in year, month, day order and shown day first: 20240601
        // reads 01-06-2024.
        QCOMPARE(post->lines().fieldByName(u"Exp_date")->displayText(),
                 QStringLiteral("01-06-2024"));
        QCOMPARE(post->bookings().fieldByName(u"Trans_date")->displayText(),
                 QStringLiteral("10-01-2024"));
        QCOMPARE(test::saveScreenshots(post, QStringLiteral("SalesPost2")).size(), 2);
        post->close();
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
    }

private:
    // One server per engine; what the cases change is put back before each case.
    test::SharedServers<test::SalesBookingServer> m_servers{test::securityDatabase(),
                                                            test::salesDocumentTables()};
};

} // namespace salesbooking_test

NV_TEST_MAIN(salesbooking_test::tst_salesbooking)
#include "tst_salesbooking.moc"
