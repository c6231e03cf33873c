// The sales invoice's line save on a real server on both engines: a new or edited line costs
// at most five calls from its typing to the commit (over TCP and HTTP), its stock, the
// customer's ledger and a new line's number going in one posting call; and whatever a save
// does to the invoice's total, the customer's ledger moves by exactly as much.
#include "client/foundation/access/Registries.h"
#include "client/sales/SalesInvoiceModel.h"
#include "tests/sales/SalesInvoiceSteps.h"
#include "tests/support/SalesInvoiceServer.h"
#include "tests/support/TestMain.h"

#include <QtTest>

#include <functional>

namespace saleslinesave_test {

using namespace norvane;
using namespace norvane::sales;
using norvane::test::money;
using norvane::test::newInvoice;

namespace {

// Types a line (or, with edit, changes the current one) and saves it; answers whether it was
// saved. A refused new line is cancelled.
bool saveLine(SalesInvoiceModel &inv, bool edit, const QString &item, int unit, double qty)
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
        l.post();
        return true;
    } catch (const std::exception &) {
        if (l.state() != data::DataSetState::Browse)
            l.cancel();
        return false;
    }
}

// Admin's session with the invoice screen's model on a new invoice of store 1 for C5.
struct InvoiceAtC5 {
    explicit InvoiceAtC5(test::SalesInvoiceServer &server,
                         const QString &transport = QStringLiteral("tcp"))
        : session(server.adminSession(transport))
    {
        if (inv.doc.open())
            number = newInvoice(inv, 1, QStringLiteral("C5"));
    }

    std::unique_ptr<test::StockSession> session;
    test::PromptRecorder prompts;
    SalesInvoiceModel inv{0};
    frames::document::DocModel &doc = inv.doc;
    int number = 0; // 0: the invoice was not made
};

// Every change of the customers' ledger months fails, as a refused ledger step would.
void refuseCustomerLedger(test::SalesInvoiceServer &server)
{
    db::Connection &c = server.db.connection();
    if (server.db.params().engine == db::Engine::SQLite) {
        for (const char *event : {"INSERT", "UPDATE"})
            c.exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON Cust_ledger BEGIN"
                                  " SELECT RAISE(ABORT, 'ledger refused'); END")
                       .arg(QLatin1String(event)));
        return;
    }
    c.exec(QStringLiteral("CREATE FUNCTION refuse_ledger() RETURNS trigger AS $$ BEGIN RAISE"
                          " EXCEPTION 'ledger refused'; END $$ LANGUAGE plpgsql"));
    c.exec(QStringLiteral("CREATE TRIGGER refuse_ledger BEFORE INSERT OR UPDATE ON Cust_ledger"
                          " FOR EACH ROW EXECUTE FUNCTION refuse_ledger()"));
}

Currency storedHeader(test::SalesInvoiceServer &server, int number, const QString &field)
{
    return server.db.connection()
        .query(QStringLiteral("SELECT COALESCE(%1, 0) FROM Trans_a WHERE Store_id = 1 AND"
                              " Trans_type = 7 AND Trans_id = ?")
                   .arg(field),
               {number})
        .money(0, 0);
}

Currency storedNet(test::SalesInvoiceServer &server, int number)
{
    return storedHeader(server, number, QStringLiteral("Net_cost"));
}

Currency storedItems(test::SalesInvoiceServer &server, int number)
{
    return storedHeader(server, number, QStringLiteral("Items_cost"));
}

} // namespace

class tst_saleslinesave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }

    void callsOfALineSave_data()
    {
        QTest::addColumn<QString>("transport");
        QTest::addRow("tcp") << QStringLiteral("tcp");
        QTest::addRow("http") << QStringLiteral("http");
    }
    void callsOfALineSave()
    {
        QFETCH(QString, transport);
        NV_SALES_INVOICE_SERVER(server);
        const Currency before = server.custDebits(5, 2024, 1);
        InvoiceAtC5 at(server, transport);
        auto &[session, prompts, inv, doc, number] = at;
        QVERIFY(number > 0);
        QVERIFY(saveLine(inv, false, QStringLiteral("1002"), 1, 1));
        // Another client stored a line of the invoice meanwhile: a new line is numbered after it.
        server.db.connection().exec(
            QStringLiteral("INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id,"
                           " Trans_date, Unit_id, Unit_qty, Qty, Qty_out, Price) VALUES (1, 7, ?,"
                           " 7, '1002', 20240115, 1, 1, 0, 0, 0)"),
            {number});
        QStringList &calls = session->client->methods;
        for (const bool edit : {false, true}) {
            calls.clear();
            QVERIFY2(saveLine(inv, edit, QStringLiteral("1001"), 1, edit ? 3 : 2),
                     qPrintable(prompts.boxTexts().join(u'\n')));
            qInfo("%s line save: %d calls: %s", edit ? "edited" : "new", int(calls.size()),
                  qPrintable(calls.join(QStringLiteral(", "))));
            QVERIFY2(calls.size() <= 5, qPrintable(calls.join(QStringLiteral(", "))));
            QVERIFY(!calls.contains(QStringLiteral("TMethodAdmin.BeginTrans")));
            QCOMPARE(calls.count(QStringLiteral("TTStock.DoSellLines")), 1);
            for (const char *apart : {"TMethodAdmin.Get_Next_ID", "TCashLedger.UpdateCustLedger",
                                      "TTStock.DoRemoveLinesFromStock"})
                QVERIFY2(!calls.contains(QLatin1String(apart)), apart);
        }
        QCOMPARE(doc.db2.fieldByName(u"Row_id")->asInteger(), 8);
        QCOMPARE(server.stockText(1, QStringLiteral("1001")), QStringLiteral("100/3"));
        QCOMPARE(server.ledgerOut(1, QStringLiteral("1001"), 2024, 1), money(3));
        // 1 x 10 and 3 x 20, the header's VAT on the whole.
        QCOMPARE(storedItems(server, number), money(70));
        QCOMPARE(storedNet(server, number), money(80.5));
        QCOMPARE(server.custDebits(5, 2024, 1) - before, money(80.5));
    }

    // The customer's ledger refuses the line's change of the total: its stock, item ledger
    // and row stay out, and the line stays as typed.
    void ledgerRefusal()
    {
        NV_SALES_INVOICE_SERVER(server);
        InvoiceAtC5 at(server);
        auto &[session, prompts, inv, doc, number] = at;
        QVERIFY(number > 0);
        QVERIFY(saveLine(inv, false, QStringLiteral("1001"), 1, 2));
        const QString saved = test::postingsText(server);
        refuseCustomerLedger(server);
        prompts.clear();
        data::DataSet &l = doc.db2;
        l.append();
        l.fieldByName(u"Item_id")->setAsString(QStringLiteral("1002"));
        l.fieldByName(u"Qty")->setAsCurrency(money(4));
        QVERIFY_THROWS_EXCEPTION(std::exception, l.post());
        QVERIFY2(prompts.boxTexts().value(0).contains(QStringLiteral("ledger refused")),
                 qPrintable(prompts.boxTexts().join(u'\n')));
        QCOMPARE(test::postingsText(server), saved);
        QCOMPARE(server.count(QStringLiteral("Trans_b"),
                              QStringLiteral("Trans_type = 7 AND Trans_id = %1").arg(number)),
                 1);
        QCOMPARE(l.state(), data::DataSetState::Insert);
        QCOMPARE(l.fieldByName(u"Qty")->asCurrency(), money(4));
    }

    // After every step the customer's ledger month has moved by what the invoice's stored
    // total moved: new lines and edits under a header discount percent, an item changed, a
    // line the server refuses, a deleted line, and a line stored by another client that the
    // header's items total does not hold.
    void ledgerFollowsTheTotal()
    {
        NV_SALES_INVOICE_SERVER(server);
        const Currency before = server.custDebits(5, 2024, 1);
        InvoiceAtC5 at(server);
        auto &[session, prompts, inv, doc, number] = at;
        QVERIFY(number > 0);
        // The ledger's debits beyond the invoice's total: what other postings put there.
        Currency beside = before;
        const auto check = [&](const char *step) {
            QVERIFY2(server.custDebits(5, 2024, 1) - storedNet(server, number) == beside, step);
        };
        const std::vector<std::pair<const char *, std::function<bool()>>> steps = {
            {"new line", [&] { return saveLine(inv, false, QStringLiteral("1001"), 1, 10); }},
            {"header percent",
             [&] {
                 doc.db1.edit();
                 doc.db1.fieldByName(u"Disc_b")->setAsCurrency(money(5));
                 doc.db1.post();
                 return true;
             }},
            {"second line", [&] { return saveLine(inv, false, QStringLiteral("1002"), 1, 3); }},
            {"quantity edited", [&] { return saveLine(inv, true, QStringLiteral("1002"), 1, 7); }},
            {"item changed", [&] { return saveLine(inv, true, QStringLiteral("1001"), 1, 4); }},
            // Nine boxes pass the check against 100 pieces; the server refuses them.
            {"refused", [&] { return !saveLine(inv, false, QStringLiteral("1001"), 2, 9); }},
            {"line deleted",
             [&] {
                 doc.db2.first();
                 inv.rules.deleteCurrentLine();
                 return true;
             }},
        };
        for (const auto &[step, run] : steps) {
            bool done = false;
            try {
                done = run();
            } catch (const std::exception &) {
            }
            QVERIFY2(done, qPrintable(QString::fromLatin1(step) + u' '
                                      + prompts.boxTexts().join(u'\n')));
            check(step);
        }
        // A line another client stored without its total: the grid shows it once read again,
        // and the next save's total takes it in; the ledger follows the total, not the line.
        server.db.connection().exec(
            QStringLiteral("INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id,"
                           " Trans_date, Unit_id, Unit_qty, Qty, Qty_out, Price, Cost) VALUES (1,"
                           " 7, ?, 20, '1002', 20240115, 1, 1, 2, 2, 10, 10)"),
            {number});
        const Currency netBefore = storedNet(server, number);
        const Currency debitsBefore = server.custDebits(5, 2024, 1);
        doc.openLines();
        doc.db2.last();
        QVERIFY(saveLine(inv, false, QStringLiteral("1002"), 1, 1));
        QCOMPARE(server.custDebits(5, 2024, 1) - debitsBefore,
                 storedNet(server, number) - netBefore);
        // 1001 x 4 at 20, and 1002 x 2 and x 1 at 10: every line of the grid counts.
        QCOMPARE(storedItems(server, number), money(110));
        QCOMPARE(prompts.boxTexts().size(), 1);
    }
};

} // namespace saleslinesave_test

NV_TEST_MAIN(saleslinesave_test::tst_saleslinesave)
#include "tst_saleslinesave.moc"
