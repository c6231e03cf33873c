// The sales invoice on the document frame, driven through its model on a real server on both
// engines: numbering past the postponed invoices, the header's checks, the customer's ledger,
// each line's stock and item ledger with the bonus, the refusals that leave nothing behind, the
// line deletions, the invoice's locks, the two calendars and the removal of an empty invoice.
#include "client/foundation/access/Registries.h"
#include "client/frames/document/LineUnitList.h"
#include "client/sales/SalesInvoice.h"
#include "client/sales/SalesInvoiceModel.h"
#include "client/sales/SalesScreens.h"
#include "common/settings/SetupRecord.h"
#include "library/components/dates/IntDates.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "tests/sales/SalesInvoiceSteps.h"
#include "tests/support/RefusedRows.h"
#include "tests/support/SalesInvoiceServer.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

#include <optional>

namespace salesinvoice_test {

using namespace norvane;
using namespace norvane::sales;
using norvane::data::DataSetState;
using norvane::test::firstRow;
using norvane::test::money;
using norvane::test::newInvoice;
using norvane::test::postingsText;
using norvane::test::tableText;
using norvane::test::tryPost;

namespace {

// Types a line (or, with edit, changes the current one) and saves it; answers whether it was
// saved.
bool saveLine(SalesInvoiceModel &inv, bool edit, const QString &item, int unit, double qty,
              double price, double bonus = -1)
{
    data::DataSet &l = inv.doc.db2;
    try {
        if (edit)
            l.edit();
        else
            l.append();
        if (l.fieldByName(u"Item_id")->asString() != item)
            l.fieldByName(u"Item_id")->setAsString(item);
        l.fieldByName(u"Unit_id")->setAsInteger(unit);
        l.fieldByName(u"Qty")->setAsCurrency(money(qty));
        if (bonus >= 0)
            l.fieldByName(u"Bonus_Qty")->setAsCurrency(money(bonus));
        l.fieldByName(u"Price")->setAsCurrency(money(price));
        l.post();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

const QString HeadersSql = QStringLiteral(
    "SELECT Store_id, Trans_type, Trans_ID, Book_Id, Cust_id, Trans_date, Comm_id, Extra_cost,"
    " Disc_b, Postponed FROM Trans_a ORDER BY Trans_type, Trans_ID");

} // namespace

class tst_salesinvoice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // A new invoice and the stock of its line through every edit: the unit, the quantity, the
    // bonus, another item, then quantities the stock refuses. As Admin, and as a user holding
    // the rights of "Sales_Invoice" and no other screen's.
    void invoiceAndLineStock_data()
    {
        QTest::addColumn<bool>("screenUser");
        QTest::newRow("admin") << false;
        QTest::newRow("screen user") << true;
    }
    void invoiceAndLineStock()
    {
        QFETCH(bool, screenUser);
        NV_SHARED_SERVER(server, m_servers);
        auto session = screenUser ? server.screenUserSession(QStringLiteral("Sales_Invoice"))
                                  : server.adminSession();
        test::PromptRecorder prompts;
        const QString item = QStringLiteral("1001");
        const QString bolt = QStringLiteral("1002");

        SalesInvoiceModel inv(0);
        frames::document::DocModel &doc = inv.doc;
        QVERIFY(doc.open());
        QCOMPARE(doc.db1.state(), DataSetState::Insert);
        QCOMPARE(doc.db1.fieldByName(u"Store_id")->asInteger(), 1);
        inv.rules.setCustCode(QStringLiteral("C5"));
        doc.db2.append(); // entering the grid saves the header
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(firstRow(server, "SELECT Store_id, Trans_type, Trans_ID, Book_Id, Vendor_id,"
                                  " TaxPercent, Amount, Voucher_Id, Cust_id FROM Trans_a"
                                  " WHERE Trans_type = 7"),
                 (QVariantList{1, 7, 2, 2.0, -1, 15.0, QVariant::fromValue(Currency()), 0,
                               QVariant::fromValue(money(5))}));

        data::DataSet &l = doc.db2;
        l.cancel();
        QVERIFY(saveLine(inv, false, item, 2, 1, 200));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(l.fieldByName(u"Unit_qty")->asCurrency(), money(12));
        QCOMPARE(l.fieldByName(u"Qty_out")->asCurrency(), money(12));
        QCOMPARE(server.stockText(1, item), QStringLiteral("100/12"));
        QCOMPARE(server.ledgerOut(1, item, 2024, 1), money(12));

        QVERIFY(saveLine(inv, true, item, 2, 3, 200));
        QCOMPARE(server.stockText(1, item), QStringLiteral("100/36"));
        QVERIFY(saveLine(inv, true, item, 2, 3, 200, 1));
        QCOMPARE(l.fieldByName(u"Qty_out")->asCurrency(), money(48));
        QCOMPARE(server.stockText(1, item), QStringLiteral("100/48"));
        QCOMPARE(server.ledgerOut(1, item, 2024, 1), money(48));

        // Another item: the old one comes back whole, the new one goes out with the bonus.
        QVERIFY(saveLine(inv, true, bolt, 1, 3, 10));
        QCOMPARE(server.stockText(1, item), QStringLiteral("100/0"));
        QCOMPARE(server.stockText(1, bolt), QStringLiteral("50/4"));
        QCOMPARE(server.ledgerOut(1, item, 2024, 1), Currency());
        QCOMPARE(server.ledgerOut(1, bolt, 2024, 1), money(4));
        QCOMPARE(server.count(QStringLiteral("Trans_b"), QStringLiteral("Trans_type = 7")), 1);

        // 120 pieces against 100: the server refuses, nothing moves, the line stays in edit.
        const QString before = postingsText(server);
        prompts.clear();
        QVERIFY(!saveLine(inv, true, item, 2, 9, 200));
        QCOMPARE(prompts.boxTexts().size(), 1);
        QCOMPARE(postingsText(server), before);
        QCOMPARE(l.state(), DataSetState::Edit);
        QCOMPARE(l.fieldByName(u"Qty")->asCurrency(), money(9));
        l.cancel();
        QCOMPARE(firstRow(server, "SELECT Item_id, Qty_out FROM Trans_b WHERE Trans_type = 7"),
                 (QVariantList{bolt, QVariant::fromValue(money(4))}));

        // One box in store 2 (10 pieces there) likewise.
        prompts.clear();
        doc.db1.append();
        QVERIFY(newInvoice(inv, 2, QStringLiteral("C6")) > 0);
        QVERIFY(!saveLine(inv, false, item, 2, 1, 200));
        QCOMPARE(prompts.boxTexts().size(), 1);
        QCOMPARE(postingsText(server), before);
        QCOMPARE(l.state(), DataSetState::Insert);
        l.cancel();
    }

    // A new invoice typed and not saved whose first line the stock refuses at the save's commit:
    // the header stays as typed (stored with its number as the line began), the line stays as
    // typed to be mended or cancelled, and nothing of the line is posted.
    void firstLineRefusedAtCommit()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        SalesInvoiceModel inv(0);
        frames::document::DocModel &doc = inv.doc;
        QVERIFY(doc.open());
        QCOMPARE(doc.db1.state(), DataSetState::Insert);
        const QString before = postingsText(server);
        doc.db1.fieldByName(u"Store_id")->setAsInteger(2);
        inv.rules.setCustCode(QStringLiteral("C6"));
        doc.db1.fieldByName(u"Remarks")->setAsString(QStringLiteral("typed"));
        // One box of 12 against the 10 pieces of store 2.
        QVERIFY(!saveLine(inv, false, QStringLiteral("1001"), 2, 1, 200));
        QCOMPARE(prompts.boxTexts().size(), 1);
        QVERIFY(doc.currentTransId() > 0);
        QCOMPARE(doc.db1.fieldByName(u"Store_id")->asInteger(), 2);
        QCOMPARE(doc.db1.fieldByName(u"Cust_id")->asInteger(), 6);
        QCOMPARE(doc.db1.fieldByName(u"Remarks")->asString(), QStringLiteral("typed"));
        QCOMPARE(doc.db2.state(), DataSetState::Insert);
        QCOMPARE(doc.db2.fieldByName(u"Qty")->asCurrency(), money(1));
        QCOMPARE(postingsText(server), before);
        QCOMPARE(server.count(QStringLiteral("Trans_b"), QStringLiteral("Trans_type = 7")), 0);
        doc.db2.cancel();
        QCOMPARE(doc.db1.fieldByName(u"Remarks")->asString(), QStringLiteral("typed"));
    }

    // Two clients type new invoices at the same time, in stores 1 and 2: the numbers come from
    // the allocator in the header's save, past the postponed invoice's 1.
    void twoClientsNumbering()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto first = server.adminSession();
        test::PromptRecorder prompts;
        SalesInvoiceModel a(0);
        QVERIFY(a.doc.open());
        QCOMPARE(newInvoice(a, 1, QStringLiteral("C5")), 2);
        QVERIFY(saveLine(a, false, QStringLiteral("1002"), 1, 1, 10));
        a.doc.db1.append();
        auto second = server.adminSession();
        SalesInvoiceModel b(0);
        QVERIFY(b.doc.open());
        b.doc.db1.fieldByName(u"Store_id")->setAsInteger(2);
        b.rules.setCustCode(QStringLiteral("C6"));
        first->use();
        a.doc.db1.fieldByName(u"Store_id")->setAsInteger(1);
        a.rules.setCustCode(QStringLiteral("C5"));
        second->use();
        b.doc.db1.post();
        first->use();
        a.doc.db1.post();
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(b.doc.currentTransId(), 3);
        QCOMPARE(a.doc.currentTransId(), 4);
        QCOMPARE(tableText(server, QStringLiteral("SELECT Store_id, Trans_ID FROM Trans_a WHERE"
                                                  " Trans_type = 7 ORDER BY Trans_ID")),
                 QStringLiteral("1 2 \n2 3 \n1 4 \n"));
    }

    // With the cash customer and the default store a new invoice waits in its header with the
    // cash customer, unsaved: it takes its number when it is saved. Add on it makes no second
    // blank invoice.
    void cashCustomerWaitsInItsHeader()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        const test::ScopedGlobal<bool> cash(
            [] { return shared::SetupData().UseCashCustomer; },
            [](bool on) { shared::SetupData().UseCashCustomer = on; }, true);
        SalesInvoiceModel inv(0);
        frames::document::DocModel &doc = inv.doc;
        QVERIFY(doc.open());
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(doc.db1.state(), DataSetState::Insert);
        QVERIFY(!doc.db2.isEditing());
        QCOMPARE(doc.db1.fieldByName(u"Cust_id")->asInteger(), 0);
        QCOMPARE(server.count(QStringLiteral("Trans_a"), QStringLiteral("Trans_type = 7")), 0);
        inv.rules.addInvoice();
        QCOMPARE(doc.db1.state(), DataSetState::Insert);
        QCOMPARE(server.count(QStringLiteral("Trans_a"), QStringLiteral("Trans_type = 7")), 0);
        doc.db1.post();
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(firstRow(server, "SELECT Trans_ID, Cust_id FROM Trans_a WHERE Trans_type = 7"),
                 (QVariantList{2, QVariant::fromValue(Currency())}));
        inv.rules.addInvoice();
        QCOMPARE(doc.db1.state(), DataSetState::Browse);
        QCOMPARE(server.count(QStringLiteral("Trans_a"), QStringLiteral("Trans_type = 7")), 1);
    }

    // Each header check refuses with its message and writes nothing.
    void headerChecks()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        server.db.connection().exec(QStringLiteral(
            "INSERT INTO Commissary (Comm_id, Comm_name, Is_active) VALUES (3, 'Away', 0)"));
        SalesInvoiceModel inv(0);
        frames::document::DocModel &doc = inv.doc;
        QVERIFY(doc.open());
        const int other = newInvoice(inv, 1, QStringLiteral("C6"));
        doc.db1.append();
        const int shown = newInvoice(inv, 1, QStringLiteral("C5"));
        QVERIFY(other > 0 && shown > other);
        QVERIFY(saveLine(inv, false, QStringLiteral("1002"), 1, 1, 10));
        data::DataSet &h = doc.db1;
        const QString stored = tableText(server, HeadersSql) + postingsText(server);

        using Change = std::function<void()>;
        auto set = [&h](const char *field, const QVariant &value) {
            return
                [&h, field, value] { h.fieldByName(QString::fromLatin1(field))->setValue(value); };
        };
        const std::vector<std::tuple<const char *, Change, int>> cases = {
            {"unknown code", [&] { inv.rules.setCustCodeText(QStringLiteral("X9")); },
             SInvMsg::BadCustomer},
            {"no store 9", set("Store_id", 9), SInvMsg::EnterStore},
            {"store with lines", set("Store_id", 2), SInvMsg::StoreWithLines},
            {"used book id", set("Book_Id", other), SInvMsg::RepeatedBook},
            {"bad date", set("Trans_date", 20241301), SInvMsg::BadDate},
            {"suspended commissary", set("Comm_id", 3), SInvMsg::CommissarySuspended},
            {"negative extra cost",
             [&] { h.fieldByName(u"Extra_cost")->setAsCurrency(money(-1)); },
             SInvMsg::BadExtraCost},
            {"discount above 100", [&] { h.fieldByName(u"Disc_b")->setAsCurrency(money(101)); },
             SInvMsg::BadDiscount},
            {"no customer",
             [&] {
                 inv.rules.setCustCodeText(QString());
                 h.fieldByName(u"Cust_id")->setAsInteger(-1);
             },
             SInvMsg::BadClientId},
            {"paid above the total", [&] { h.fieldByName(u"Amount")->setAsCurrency(money(12)); },
             SInvMsg::AmountAboveNet},
            {"paid postponed",
             [&] {
                 h.fieldByName(u"Postponed")->setAsBoolean(true);
                 h.fieldByName(u"Amount")->setAsCurrency(money(5));
             },
             SInvMsg::PayPostponed},
            {"cash customer postponed",
             [&] {
                 inv.rules.setCustCodeText(QString());
                 h.fieldByName(u"Cust_id")->setAsInteger(0);
                 h.fieldByName(u"Postponed")->setAsBoolean(true);
             },
             SInvMsg::PostponedNoCustomer},
        };
        for (const auto &[name, change, id] : cases) {
            prompts.clear();
            h.edit();
            change();
            QVERIFY2(!tryPost(h), name);
            QCOMPARE(prompts.boxTexts(), QStringList{inv.rules.msg(id)});
            QCOMPARE(h.state(), DataSetState::Edit);
            h.cancel();
            inv.rules.setCustCodeText(QStringLiteral("C5"));
            QCOMPARE(tableText(server, HeadersSql) + postingsText(server), stored);
        }
    }

    // The invoice's total on the customer's ledger follows its customer, and closing the
    // screen on an invoice without lines takes it back with the header.
    void customerLedgerAndClosing()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        SalesInvoiceModel inv(0);
        frames::document::DocModel &doc = inv.doc;
        QVERIFY(doc.open());
        data::DataSet &h = doc.db1;
        // A total without lines: the extra cost typed, and its VAT (the server works the
        // totals out from the stored lines and the header's inputs).
        h.fieldByName(u"Extra_cost")->setAsCurrency(money(200));
        const int number = newInvoice(inv, 1, QStringLiteral("C5"));
        QVERIFY2(number > 0, qPrintable(prompts.texts().join('|')));
        QCOMPARE(firstRow(server, "SELECT Items_cost, TaxAmount, Net_cost FROM Trans_a WHERE"
                                  " Trans_type = 7"),
                 (QVariantList{QVariant::fromValue(Currency()), 30.0,
                               QVariant::fromValue(money(230))}));
        QCOMPARE(server.custDebits(5, 2024, 1), money(230));

        h.edit();
        inv.rules.setCustCode(QStringLiteral("C6"));
        h.post();
        QCOMPARE(server.custDebits(5, 2024, 1), Currency());
        QCOMPARE(server.custDebits(6, 2024, 1), money(230));

        inv.rules.closing();
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(server.count(QStringLiteral("Trans_a"), QStringLiteral("Trans_type = 7")), 0);
        QCOMPARE(server.custDebits(6, 2024, 1), Currency());
    }

    // A returned quantity on any line, or another voucher naming the invoice, locks it.
    void invoiceLocks()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        SalesInvoiceModel inv(0);
        frames::document::DocModel &doc = inv.doc;
        QVERIFY(doc.open());
        const int number = newInvoice(inv, 1, QStringLiteral("C5"));
        QVERIFY(saveLine(inv, false, QStringLiteral("1002"), 1, 2, 10));
        QVERIFY(saveLine(inv, false, QStringLiteral("1001"), 1, 1, 20));
        db::Connection &c = server.db.connection();
        c.exec(
            QStringLiteral("UPDATE Trans_b SET Qty_in = 2 WHERE Trans_type = 7 AND Row_id = 1"));
        doc.openLines();
        doc.db2.last();
        QCOMPARE(doc.db2.fieldByName(u"Row_id")->asInteger(), 2);
        prompts.clear();
        QVERIFY_THROWS_EXCEPTION(std::exception, doc.db1.edit());
        QVERIFY_THROWS_EXCEPTION(std::exception, doc.db2.append());
        QCOMPARE(prompts.boxTexts(), QStringList(2, inv.rules.msg(SInvMsg::Returned)));

        c.exec(QStringLiteral("UPDATE Trans_b SET Qty_in = 0 WHERE Trans_type = 7"));
        c.exec(QStringLiteral("INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date,"
                              " Source_type, Source_id, Cust_id, Debits, Credits, Deleted)"
                              " VALUES (1, 1, 20240115, 7, ?, 5, 5, 0, 0)"),
               {number});
        doc.openLines();
        prompts.clear();
        QVERIFY_THROWS_EXCEPTION(std::exception, doc.db1.edit());
        QVERIFY_THROWS_EXCEPTION(std::exception, doc.db2.append());
        QVERIFY_THROWS_EXCEPTION(std::exception, doc.db2.edit());
        QVERIFY_THROWS_EXCEPTION(std::exception, inv.rules.deleteCurrentLine());
        QCOMPARE(prompts.boxTexts(), QStringList(4, inv.rules.msg(SInvMsg::PaidOrReturned)));
        QCOMPARE(doc.db2.recordCount(), 2);

        // The lines of an invoice converted from an offer (Serial_id > 0) are only shown.
        c.exec(QStringLiteral("DELETE FROM Vouchers"));
        c.exec(QStringLiteral("UPDATE Trans_a SET Serial_id = 4 WHERE Trans_type = 7"));
        doc.refresh();
        prompts.clear();
        QVERIFY_THROWS_EXCEPTION(std::exception, doc.db2.append());
        QVERIFY_THROWS_EXCEPTION(std::exception, doc.db2.edit());
        QVERIFY_THROWS_EXCEPTION(std::exception, inv.rules.deleteCurrentLine());
        QVERIFY(prompts.requests.isEmpty());
        QCOMPARE(server.count(QStringLiteral("Trans_b"), QStringLiteral("Trans_type = 7")), 2);
    }

    // A refused row, a refused deletion: stock, ledgers and lines stay as they were. Then a
    // line deleted and all lines cleared give their stock back.
    void refusalsAndDeletions()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        SalesInvoiceModel inv(0);
        frames::document::DocModel &doc = inv.doc;
        QVERIFY(doc.open());
        QVERIFY(newInvoice(inv, 1, QStringLiteral("C5")) > 0);
        QVERIFY(saveLine(inv, false, QStringLiteral("1002"), 1, 2, 10));
        QVERIFY(saveLine(inv, false, QStringLiteral("1001"), 1, 3, 20));
        const QString saved = postingsText(server);

        std::optional<test::RefusedRows> refused;
        refused.emplace(
            server.db.connection(), QStringLiteral("Trans_b"),
            test::Refusal{{}, QStringLiteral("INSERT"), QStringLiteral("refuse_line refused")});
        prompts.clear();
        QVERIFY(!saveLine(inv, false, QStringLiteral("1001"), 1, 5, 20));
        QVERIFY(prompts.boxTexts().value(0).contains(QStringLiteral("refuse_line refused")));
        QCOMPARE(postingsText(server), saved);
        data::DataSet &l = doc.db2;
        QCOMPARE(l.state(), DataSetState::Insert);
        QCOMPARE(l.fieldByName(u"Qty")->asCurrency(), money(5));
        l.cancel();
        refused.reset();

        refused.emplace(
            server.db.connection(), QStringLiteral("Trans_b"),
            test::Refusal{{}, QStringLiteral("DELETE"), QStringLiteral("refuse_clear refused")});
        prompts.clear();
        QVERIFY_THROWS_EXCEPTION(std::exception, inv.rules.clearAllLines());
        QVERIFY(prompts.boxTexts().value(0).contains(QStringLiteral("refuse_clear refused")));
        QCOMPARE(postingsText(server), saved);
        QCOMPARE(server.count(QStringLiteral("Trans_b"), QStringLiteral("Trans_type = 7")), 2);
        refused.reset();

        // With an amount paid, the line whose removal would leave it above the total stays
        // (134), and the customer of a paid invoice stays too (133). The total is 80 and its
        // VAT, 92; without the pieces' 69 it would be 23.
        data::DataSet &head = doc.db1;
        QCOMPARE(head.fieldByName(u"Net_cost")->asCurrency(), money(92));
        head.edit();
        head.fieldByName(u"Amount")->setAsCurrency(money(40));
        head.post();
        doc.db2.last();
        prompts.clear();
        QVERIFY_THROWS_EXCEPTION(std::exception, inv.rules.deleteCurrentLine());
        head.edit();
        inv.rules.setCustCodeText(QStringLiteral("C6"));
        QVERIFY_THROWS_EXCEPTION(std::exception, head.post());
        QCOMPARE(prompts.boxTexts(), (QStringList{inv.rules.msg(SInvMsg::PaidAboveNet),
                                                  inv.rules.msg(SInvMsg::PaidCustomerChange)}));
        head.cancel();
        inv.rules.setCustCodeText(QStringLiteral("C5"));
        QCOMPARE(server.count(QStringLiteral("Trans_b"), QStringLiteral("Trans_type = 7")), 2);
        head.edit();
        head.fieldByName(u"Net_cost")->setAsCurrency(Currency());
        head.fieldByName(u"Amount")->setAsCurrency(Currency());
        head.post();

        // The current line (1001, 3 pieces) goes with its stock.
        prompts.clear();
        doc.db2.last();
        inv.rules.deleteCurrentLine();
        QCOMPARE(server.stockText(1, QStringLiteral("1001")), QStringLiteral("100/0"));
        QCOMPARE(server.count(QStringLiteral("Trans_b"), QStringLiteral("Trans_type = 7")), 1);
        inv.rules.clearAllLines();
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(server.stockText(1, QStringLiteral("1002")), QStringLiteral("50/0"));
        QCOMPARE(server.ledgerOut(1, QStringLiteral("1002"), 2024, 1), Currency());
        QCOMPARE(server.count(QStringLiteral("Trans_b"), QStringLiteral("Trans_type = 7")), 0);
        QCOMPARE(doc.db2.recordCount(), 0);

        // The main toolbar's "Clear All": lines, stock, the customer's total and the header go
        // together, or nothing does. The line's 50 and the invoice's VAT on it are posted.
        QVERIFY(saveLine(inv, false, QStringLiteral("1002"), 1, 5, 10));
        QCOMPARE(server.custDebits(5, 2024, 1), money(57.5));
        const QString withLine = postingsText(server);
        refused.emplace(
            server.db.connection(), QStringLiteral("Trans_a"),
            test::Refusal{{}, QStringLiteral("DELETE"), QStringLiteral("refuse_header refused")});
        prompts.clear();
        QVERIFY_THROWS_EXCEPTION(std::exception, inv.rules.clearInvoice());
        QVERIFY(prompts.boxTexts().value(0).contains(QStringLiteral("refuse_header refused")));
        QCOMPARE(postingsText(server), withLine);
        QCOMPARE(server.count(QStringLiteral("Trans_b"), QStringLiteral("Trans_type = 7")), 1);
        refused.reset();
        inv.rules.clearInvoice();
        QCOMPARE(server.count(QStringLiteral("Trans_a"), QStringLiteral("Trans_type = 7")), 0);
        QCOMPARE(server.count(QStringLiteral("Trans_b"), QStringLiteral("Trans_type = 7")), 0);
        QCOMPARE(server.stockText(1, QStringLiteral("1002")), QStringLiteral("50/0"));
        QCOMPARE(server.custDebits(5, 2024, 1), Currency());
    }

    // The other calendar follows every change of the date; a new date on an invoice with
    // lines moves the lines and their ledger month.
    void twoCalendars()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        SalesInvoiceModel inv(0);
        frames::document::DocModel &doc = inv.doc;
        QVERIFY(doc.open());
        data::DataSet &h = doc.db1;
        QCOMPARE(h.fieldByName(u"Trans_dateH")->asInteger(), n47::ConvertDate(20240115));
        for (int date : {20240120, 20240125}) {
            h.fieldByName(u"Trans_date")->setAsInteger(date);
            QCOMPARE(h.fieldByName(u"Trans_dateH")->asInteger(), n47::ConvertDate(date));
        }
        h.fieldByName(u"Trans_date")->setAsInteger(20240115);
        QVERIFY(newInvoice(inv, 1, QStringLiteral("C5")) > 0);
        QVERIFY(saveLine(inv, false, QStringLiteral("1002"), 1, 2, 10));
        QCOMPARE(server.ledgerOut(1, QStringLiteral("1002"), 2024, 1), money(2));

        // The Hijri date of 2024-02-15 typed: the Gregorian date follows, and so do the lines.
        const int hijri = n47::ConvertDate(20240215);
        h.edit();
        h.fieldByName(u"Trans_dateH")->setAsInteger(hijri);
        QCOMPARE(h.fieldByName(u"Trans_date")->asInteger(), 20240215);
        h.post();
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(firstRow(server, "SELECT Trans_date FROM Trans_b WHERE Trans_type = 7"),
                 QVariantList{20240215});
        QCOMPARE(server.ledgerOut(1, QStringLiteral("1002"), 2024, 1), Currency());
        QCOMPARE(server.ledgerOut(1, QStringLiteral("1002"), 2024, 2), money(2));
        QCOMPARE(server.stockText(1, QStringLiteral("1002")), QStringLiteral("50/2"));
    }

    // With the zakat restriction on, invoices are not deleted from the screen: the header's
    // Delete button is hidden and Ctrl+Del does nothing.
    void zakatRestriction_data()
    {
        QTest::addColumn<bool>("zakat");
        QTest::newRow("plain") << false;
        QTest::newRow("zakat restriction") << true;
    }
    void zakatRestriction()
    {
        QFETCH(bool, zakat);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        const test::ScopedGlobal<bool> restriction(
            [] { return shared::SetupData().UseZakateRestriction; },
            [](bool on) { shared::SetupData().UseZakateRestriction = on; }, zakat);
        test::PromptRecorder prompts;
        TSalesInvoice *screen = openScreen();
        QVERIFY2(screen, qPrintable(prompts.texts().join('|')));
        QCOMPARE(screen->btnDel->isVisibleTo(screen), !zakat);
        if (zakat) {
            screen->rules().setCustCode(QStringLiteral("C5"));
            screen->model().db1.post();
            const int invoice = screen->model().currentTransId();
            screen->xTrans_id->setFocus();
            QTest::keyClick(screen->xTrans_id, Qt::Key_Delete, Qt::ControlModifier);
            QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
            QCOMPARE(server.count(QStringLiteral("Trans_a"),
                                  QStringLiteral("Trans_type = 7 And Deleted = 0 And Trans_ID = ")
                                      + QString::number(invoice)),
                     1);
        }
        // The invoice typed without lines goes with the screen, as the clerk agrees.
        prompts.answerYes = true;
        screen->close();
    }

    // The line panel mirrors the current line: item by number and by name, unit, quantity,
    // price and discounts, and typing into it edits the line. Its unit list offers
    // the units of the current line's item only: refilled when another line becomes current
    // and when the line's item changes, showing the line's own unit each time.
    void linePanel()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        TSalesInvoice *screen = openScreen();
        QVERIFY2(screen, qPrintable(prompts.texts().join('|')));
        SalesInvoiceRules &rules = screen->rules();
        frames::document::DocModel &doc = screen->model();
        rules.setCustCode(QStringLiteral("C5"));
        doc.db1.post();
        data::DataSet &l = doc.db2;
        l.append();
        l.fieldByName(u"Item_id")->setAsString(QStringLiteral("1001"));
        const QStringList both{QStringLiteral("1"), QStringLiteral("2")};
        QCOMPARE(screen->xUnit_Id->values(), both);
        l.fieldByName(u"Unit_id")->setAsInteger(2);
        l.fieldByName(u"Price")->setAsCurrency(money(200));
        l.post();
        l.append();
        l.fieldByName(u"Item_id")->setAsString(QStringLiteral("1002"));
        QCOMPARE(screen->xUnit_Id->values(), QStringList{QStringLiteral("1")});
        l.fieldByName(u"Unit_id")->setAsInteger(1);
        l.fieldByName(u"Price")->setAsCurrency(money(10));
        l.post();
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        // What is typed into the panel goes into the line.
        screen->xDisc_b->setFocus();
        screen->xDisc_b->selectAll();
        QTest::keyClicks(screen->xDisc_b, QStringLiteral("5"));
        QCOMPARE(l.state(), DataSetState::Edit);
        l.cancel();

        l.first();
        QCOMPARE(screen->xUnit_Id->values(), both);
        QCOMPARE(screen->xUnit_Id->Data(), QStringLiteral("2"));
        QCOMPARE(l.state(), DataSetState::Browse);
        QCOMPARE(screen->xItem_ID->Data(), QStringLiteral("1001"));
        QCOMPARE(screen->xItemName->Data(), QStringLiteral("1001"));
        QCOMPARE(screen->xPrice->text(), l.fieldByName(u"Price")->text());
        QVERIFY(screen->xPrice->text().startsWith(QStringLiteral("200")));
        QVERIFY(screen->xQty->text().startsWith(QStringLiteral("1")));
        l.last();
        QCOMPARE(screen->xUnit_Id->values(), QStringList{QStringLiteral("1")});
        QCOMPARE(screen->xUnit_Id->Data(), QStringLiteral("1"));
        QCOMPARE(screen->xItemName->Data(), QStringLiteral("1002"));
        QVERIFY(screen->xPrice->text().startsWith(QStringLiteral("10")));
        // Another item for the line: its units, until the edit is cancelled.
        l.edit();
        l.fieldByName(u"Item_id")->setAsString(QStringLiteral("1001"));
        QCOMPARE(screen->xUnit_Id->values(), both);
        l.cancel();
        QCOMPARE(screen->xUnit_Id->values(), QStringList{QStringLiteral("1")});
        screen->close();
    }

    // The command opens the window on a new invoice; the customer and return boxes follow
    // the invoice, in both languages; closing it on the invoice without lines removes it.
    // A line saved in the window changes again: its discount is saved over the stored row.
    void editAgainInWindow()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        TSalesInvoice *screen = openScreen();
        QVERIFY2(screen, qPrintable(prompts.texts().join('|')));
        frames::document::DocModel &doc = screen->model();
        screen->rules().setCustCode(QStringLiteral("C5"));
        doc.db1.post();
        data::DataSet &l = doc.db2;
        l.append();
        l.fieldByName(u"Item_id")->setAsString(QStringLiteral("1001"));
        l.fieldByName(u"Unit_id")->setAsInteger(2);
        l.fieldByName(u"Qty")->setAsCurrency(money(1));
        l.fieldByName(u"Price")->setAsCurrency(money(200));
        l.post();
        l.edit();
        l.fieldByName(u"Disc_b")->setAsCurrency(money(5));
        QVERIFY2(tryPost(l), qPrintable(prompts.texts().join('|')));
        QCOMPARE(server.db.connection()
                     .query(QStringLiteral("SELECT Disc_b FROM Trans_b WHERE Trans_type = 7"))
                     .value(0, 0)
                     .value<Currency>(),
                 money(5));
        screen->close();
    }

    void window()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        TSalesInvoice *screen = openScreen();
        QVERIFY2(screen, qPrintable(prompts.texts().join('|')));
        QCOMPARE(access::ScreenTitleA(QStringLiteral("Sales_Invoice")),
                 QStringLiteral("فواتير المبيعات"));
        frames::document::DocModel &doc = screen->model();
        QCOMPARE(doc.db1.state(), DataSetState::Insert);
        screen->rules().setCustCode(QStringLiteral("C5"));
        doc.db1.post();
        server.db.connection().exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, "
                                                   "Trans_ID, Trans_date, Serial_id, User_id)"
                                                   " VALUES (1, 8, 4, 20240115, ?, 2)"),
                                    {doc.currentTransId()});
        doc.refresh();
        QCoreApplication::processEvents();
        QCOMPARE(screen->xCust_Code->text(), QStringLiteral("C5"));
        QCOMPARE(screen->xCustName->text(), QStringLiteral("Customer five"));
        QCOMPARE(screen->xRejectNo->text(), QStringLiteral("4"));
        // A new invoice begun and cancelled: the invoice shown again shows its boxes at once.
        doc.db1.append();
        QCoreApplication::processEvents();
        QCOMPARE(screen->xRejectNo->text(), QString());
        doc.db1.cancel();
        QCoreApplication::processEvents();
        QCOMPARE(screen->xCust_Code->text(), QStringLiteral("C5"));
        QCOMPARE(screen->xCustName->text(), QStringLiteral("Customer five"));
        QCOMPARE(screen->xRejectNo->text(), QStringLiteral("4"));
        const QStringList files = test::saveScreenshots(screen, QStringLiteral("SalesInvoice"));
        QCOMPARE(files.size(), 2);
        QVERIFY(!files.contains(QString()));
        QVERIFY2(test::coveredBoxes(screen).isEmpty(),
                 qPrintable(test::coveredBoxes(screen).join('|')));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        // The invoice typed without lines goes with the screen, as the clerk agrees.
        prompts.answerYes = true;
        screen->close();
        QCOMPARE(server.count(QStringLiteral("Trans_a"), QStringLiteral("Trans_type = 7")), 0);
    }

private:
    // The window the command opens, shown (null when none opened).
    static TSalesInvoice *openScreen()
    {
        registerSalesScreens();
        access::RunProc(QStringLiteral("SalesInvoice"));
        TSalesInvoice *screen = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<TSalesInvoice *>(w))
                screen = found;
        if (screen) {
            screen->resize(1100, 640);
            if (!QTest::qWaitForWindowExposed(screen))
                return nullptr;
        }
        return screen;
    }
    // One server per engine; what the cases change is put back before each case.
    test::SharedServers<test::SalesInvoiceServer> m_servers{test::securityDatabase(),
                                                            test::salesDocumentTables()};
};

} // namespace salesinvoice_test

NV_TEST_MAIN(salesinvoice_test::tst_salesinvoice)
#include "tst_salesinvoice.moc"
