// The sales invoice's line save on a real server on both engines: a new or edited line costs
// at most five calls from its typing to the commit (over TCP and HTTP), its stock, row, totals
// and the customer's ledger going in one call of the stock service; whatever a save does to the
// invoice's total, the customer's ledger moves by exactly as much; the rows and ledger months
// the call stores are those of the frame's own line save with the header saved after it; the
// call answers only to the invoice's rights; the stock service's sale of lines never posts
// a customer figure of the caller's; and every line call takes only a unit its item has, at the
// unit's stored size.
#include "client/foundation/access/Registries.h"
#include "client/sales/SalesInvoiceModel.h"
#include "common/remote/SalesRecords.h"
#include "common/remote/StockRecords.h"
#include "tests/support/TableRows.h"
#include "tests/sales/SalesInvoiceSteps.h"
#include "tests/support/ProviderRows.h"
#include "tests/support/SalesInvoiceServer.h"
#include "tests/support/TestMain.h"

#include <QtTest>

#include <functional>
#include <type_traits>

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

// The invoice's rules with the frame's own line save and deletion in place of the stock
// service's line call: stock out through the posting policy, the row applied, then the totals
// step saving the header, which posts the change of the total to the customer's ledger.
class FrameSaveRules : public SalesInvoiceRules
{
public:
    using SalesInvoiceRules::SalesInvoiceRules;
    bool saveLineItself(frames::document::DocModel &) override { return false; }
    bool deleteLineItself(frames::document::DocModel &) override { return false; }
    void lineSaved(frames::document::DocModel &) override { recalcTotals(); }
    void lineRemoved(frames::document::DocModel &) override { recalcTotals(); }
};

// One step of a case on an open invoice.
struct Step {
    enum Kind {
        Add,
        Edit,
        Delete,
        HeaderPercent,
        ReturnTaken,
        ClearLines,
        ClearInvoice
    } kind = Add;
    QString item;
    int unit = 1;
    double qty = 1;
    double bonus = 0;
    double percent = 0; // the line's discount percent, or the header's
};
using Steps = QList<Step>;

// Clears the invoice's lines: by the screen's "Clear All", or, with the frame's own save, by
// the frame's deletion of each line from the last.
template <class Rules>
void clearLines(frames::document::RuledDocModel<Rules> &doc)
{
    if constexpr (std::is_same_v<Rules, FrameSaveRules>) {
        while (doc.hasLines()) {
            doc.db2.last();
            doc.rules.deleteCurrentLine();
        }
    } else {
        doc.rules.clearAllLines();
    }
}

// Runs the steps on a new invoice of store 1 for C5 and answers what each did ("saved",
// "refused"), with the rules' own model; number takes the invoice's.
template <class Rules>
QString runSteps(test::SalesInvoiceServer &server, const Steps &steps, int &number)
{
    frames::document::RuledDocModel<Rules> doc(SalesInvoiceType(), 0);
    if (!doc.open())
        return QStringLiteral("not opened");
    try {
        doc.db1.fieldByName(u"Store_id")->setAsInteger(1);
        doc.rules.setCustCode(QStringLiteral("C5"));
        doc.db1.post();
    } catch (const std::exception &) {
        return QStringLiteral("no invoice");
    }
    number = doc.currentTransId();
    data::DataSet &l = doc.db2;
    QStringList done;
    for (const Step &step : steps) {
        bool ok = true;
        try {
            switch (step.kind) {
            case Step::HeaderPercent:
                doc.db1.edit();
                doc.db1.fieldByName(u"Disc_b")->setAsCurrency(money(step.percent));
                doc.db1.post();
                break;
            case Step::ReturnTaken:
                // A sales return took one piece back from the current line.
                server.db.connection().exec(
                    QStringLiteral("UPDATE Trans_b SET Qty_in = 1 WHERE Trans_type = 7 AND"
                                   " Trans_id = ? AND Row_id = ?"),
                    {doc.currentTransId(), l.fieldByName(u"Row_id")->asInteger()});
                doc.openLines();
                l.last();
                break;
            case Step::Delete:
                doc.rules.deleteCurrentLine();
                break;
            case Step::ClearLines:
                clearLines(doc);
                break;
            case Step::ClearInvoice:
                // The frame's reference leaves the screen's step only the header to remove.
                if constexpr (std::is_same_v<Rules, FrameSaveRules>)
                    clearLines(doc);
                doc.rules.clearInvoice();
                break;
            case Step::Add:
            case Step::Edit:
                if (step.kind == Step::Add)
                    l.append();
                else
                    l.edit();
                if (l.fieldByName(u"Item_id")->asString() != step.item)
                    l.fieldByName(u"Item_id")->setAsString(step.item);
                l.fieldByName(u"Unit_id")->setAsInteger(step.unit);
                l.fieldByName(u"Qty")->setAsCurrency(money(step.qty));
                l.fieldByName(u"Bonus_Qty")->setAsCurrency(money(step.bonus));
                if (step.percent > 0)
                    l.fieldByName(u"Disc_b")->setAsCurrency(money(step.percent));
                l.post();
                break;
            }
        } catch (const std::exception &) {
            ok = false;
            if (l.state() != data::DataSetState::Browse)
                l.cancel();
        }
        done << (ok ? QStringLiteral("saved") : QStringLiteral("refused"));
    }
    return done.join(u' ');
}

// Every stored row the line saves write: the invoices and their lines, stock, the item ledger,
// the customers' ledger months and records, and the vouchers.
QString storedRows(test::SalesInvoiceServer &server)
{
    QString out;
    for (const char *sql :
         {"SELECT * FROM Trans_a WHERE Trans_type = 7 ORDER BY Store_id, Trans_id",
          "SELECT * FROM Trans_b WHERE Trans_type = 7 ORDER BY Store_id, Trans_id, Row_id",
          "SELECT * FROM Items_stock ORDER BY Store_id, Item_id, Batch_id, Exp_date",
          "SELECT * FROM Items_ledger ORDER BY Store_id, Item_id, Year_id, Month_id",
          "SELECT * FROM Cust_ledger ORDER BY Cust_id, Year_id, Month_id",
          "SELECT Cust_id, Debits, Credits FROM Customers ORDER BY Cust_id",
          "SELECT * FROM Vouchers ORDER BY Trans_type, Trans_id"})
        out += test::tableText(server, QString::fromLatin1(sql)) + u'\n';
    return out;
}

QList<rpc::Value> callSaveLine(rpc::Client &c, const remote::SalesLine &l)
{
    return c.call("TTStock", "SaveSalesLine",
                  {QJsonValue(remote::WriteRecords<remote::SalesLine>({l}))});
}

// A line of the stock service's bulk sale, item in unit 1 at price.
remote::SalesLine soldLine(int row, const QString &item, double qty, double price)
{
    remote::SalesLine l;
    l.row = row;
    l.item = item;
    l.unit = 1;
    l.unitQty = money(1);
    l.qty = money(qty);
    l.price = money(price);
    return l;
}
using SoldLines = QList<remote::SalesLine>;

// The bulk sale of lines on invoice (1, type, number) for the customer: its answer, and the
// stock service's ErrorMessage after a refusal.
std::pair<qint32, QString> sellLines(rpc::Client &c, qint32 type, qint32 number,
                                     const QJsonValue &lines, qint32 customer)
{
    const qint32 next = c.call("TTStock", "DoSellLines",
                               {QStringLiteral("1"), type, number, lines, customer,
                                qint32(20240115), Currency::fromUnits(1000)})
                            .last()
                            .toInt32();
    return {next, next == 0 ? c.call("TTStock", "ErrorMessage", {}).last().toString() : QString()};
}

// A new invoice of store 1 for C5 with one line of two widgets (row 1), by Admin's screen.
int invoiceWithAWidgetLine(test::SalesInvoiceServer &server)
{
    InvoiceAtC5 at(server);
    if (at.number == 0 || !saveLine(at.inv, false, QStringLiteral("1001"), 1, 2))
        return 0;
    return at.number;
}

remote::SalesLine boltLine(int invoice, int row, double qty)
{
    remote::SalesLine l;
    l.store = 1;
    l.transId = invoice;
    l.row = row;
    l.item = QStringLiteral("1002");
    l.unit = 1;
    l.unitQty = money(1);
    l.qty = money(qty);
    l.price = money(10);
    l.cost = money(10);
    return l;
}

} // namespace

} // namespace saleslinesave_test

Q_DECLARE_METATYPE(saleslinesave_test::Steps)
Q_DECLARE_METATYPE(saleslinesave_test::SoldLines)

namespace saleslinesave_test {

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
            QCOMPARE(calls.count(QStringLiteral("TTStock.SaveSalesLine")), 1);
            for (const char *apart : {"TMethodAdmin.Get_Next_ID", "TCashLedger.UpdateCustLedger",
                                      "TTStock.DoRemoveLinesFromStock", "TTStock.DoSellLines"})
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

    // The same steps through the stock service's line call and through the frame's own line
    // save with the header saved after it leave the same rows: invoice, lines, stock, item
    // ledger, the customer's ledger months and record, vouchers.
    void sameRowsAsTheFrameSave_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QString>("outcome");
        const auto add = [](QString item, int unit, double qty, double bonus = 0,
                            double percent = 0) {
            return Step{Step::Add, std::move(item), unit, qty, bonus, percent};
        };
        const auto edit = [](QString item, int unit, double qty, double bonus = 0,
                             double percent = 0) {
            return Step{Step::Edit, std::move(item), unit, qty, bonus, percent};
        };
        const Step remove{Step::Delete};
        const QString widget = QStringLiteral("1001"), bolt = QStringLiteral("1002");
        QTest::newRow("discount") << Steps{add(widget, 1, 3, 0, 5),
                                           {Step::HeaderPercent, {}, 1, 1, 0, 10},
                                           edit(widget, 1, 4, 0, 5),
                                           add(bolt, 1, 7)}
                                  << QStringLiteral("saved saved saved saved");
        QTest::newRow("VAT") << Steps{add(widget, 1, 2), add(bolt, 1, 3)}
                             << QStringLiteral("saved saved");
        QTest::newRow("box units")
            << Steps{add(widget, 2, 2, 1), edit(widget, 2, 1), edit(widget, 1, 5)}
            << QStringLiteral("saved saved saved");
        QTest::newRow("quantity back, item changed, deleted")
            << Steps{add(bolt, 1, 5), edit(bolt, 1, 2), edit(widget, 1, 1), add(bolt, 1, 4),
                     remove}
            << QStringLiteral("saved saved saved saved saved");
        QTest::newRow("return") << Steps{add(bolt, 1, 5),
                                         {Step::ReturnTaken},
                                         edit(bolt, 1, 2),
                                         remove}
                                << QStringLiteral("saved saved refused refused");
        // Nine boxes pass the check against the 99 pieces left; the stock service refuses them.
        QTest::newRow("refused line")
            << Steps{add(widget, 1, 1), add(widget, 2, 9)} << QStringLiteral("saved refused");
        // Both "Clear All" buttons: the lines under a header discount, and the whole invoice.
        QTest::newRow("lines cleared") << Steps{add(widget, 1, 3, 0, 5),
                                                add(bolt, 1, 2, 1),
                                                {Step::HeaderPercent, {}, 1, 1, 0, 10},
                                                {Step::ClearLines}}
                                       << QStringLiteral("saved saved saved saved");
        QTest::newRow("invoice cleared")
            << Steps{add(widget, 1, 2), add(bolt, 1, 4, 0, 5), {Step::ClearInvoice}}
            << QStringLiteral("saved saved saved");
        // A returned line refuses the clearing before any line goes.
        QTest::newRow("clearing refused") << Steps{add(bolt, 1, 5),
                                                   add(widget, 1, 1),
                                                   {Step::ReturnTaken},
                                                   {Step::ClearLines},
                                                   {Step::ClearInvoice}}
                                          << QStringLiteral("saved saved saved refused refused");
    }
    void sameRowsAsTheFrameSave()
    {
        QFETCH(Steps, steps);
        QFETCH(QString, outcome);
        NV_SALES_INVOICE_SERVER(server);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        test::TableRows start(server.db.connection(), test::salesDocumentTables());
        const Currency before = server.custDebits(5, 2024, 1);
        int number = 0;
        QCOMPARE(runSteps<SalesInvoiceRules>(server, steps, number), outcome);
        const QString byCall = storedRows(server);
        // Every line the screen removed went by the line call.
        QVERIFY(
            !session->client->methods.contains(QStringLiteral("TTStock.DoRemoveLinesFromStock")));
        // A removed invoice leaves nothing on its customer.
        const bool kept =
            server.count(QStringLiteral("Trans_a"),
                         QStringLiteral("Trans_type = 7 AND Trans_id = %1").arg(number))
            > 0;
        QCOMPARE(server.custDebits(5, 2024, 1) - before,
                 kept ? storedNet(server, number) : Currency());
        start.restore(server.db.connection());
        int again = 0;
        QCOMPARE(runSteps<FrameSaveRules>(server, steps, again), outcome);
        QCOMPARE(byCall, storedRows(server));
    }

    // The line call answers to the invoice's rights: Add or Edit to save, Edit or Delete to
    // delete, and to no other screen's.
    void rightsOfTheLineCall_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("admitted");
        QTest::newRow("Sales_Invoice") << QStringLiteral("Sales_Invoice") << true;
        QTest::newRow("Pos_Invoice") << QStringLiteral("Pos_Invoice") << false;
        QTest::newRow("Sales_Offer") << QStringLiteral("Sales_Offer") << false;
    }
    void rightsOfTheLineCall()
    {
        QFETCH(QString, screen);
        QFETCH(bool, admitted);
        NV_SALES_INVOICE_SERVER(server);
        int number = 0;
        {
            InvoiceAtC5 at(server);
            number = at.number;
        }
        QVERIFY(number > 0);
        auto session = server.screenUserSession(screen);
        rpc::Client &c = *session->client;
        // The call's answer: "(accepted)", or the refusal it answered.
        const auto outcome = [&c](const std::function<QList<rpc::Value>()> &call) {
            QList<rpc::Value> answer;
            const QString error = test::remoteError([&] { answer = call(); });
            if (error != u"(no error)")
                return error;
            if (answer.last().toBool())
                return QStringLiteral("(accepted)");
            return c.call("TTStock", "ErrorMessage", {}).last().toString();
        };
        const QString expected = admitted ? QStringLiteral("(accepted)")
                                          : QStringLiteral("You do not have the right to do this");
        QCOMPARE(outcome([&] { return callSaveLine(c, boltLine(number, 0, 2)); }), expected);
        if (admitted)
            QCOMPARE(server.stockText(1, QStringLiteral("1002")), QStringLiteral("50/2"));
        QCOMPARE(outcome([&] {
                     return c.call("TTStock", "DeleteSalesLine",
                                   {qint16(1), qint16(7), number, qint32(1)});
                 }),
                 expected);
        QCOMPARE(server.count(QStringLiteral("Trans_b"),
                              QStringLiteral("Trans_type = 7 AND Trans_id = %1").arg(number)),
                 0);
        QCOMPARE(server.stockText(1, QStringLiteral("1002")), QStringLiteral("50/0"));
    }

    // A seller's sale of lines through the stock service with a customer figure of 0, or any
    // other: the customer's ledger follows the invoice's stored rows, whatever figure was sent,
    // the call storing its line after the rows the invoice holds, one another client stored
    // included.
    void sellLinesPostsNoFigureOfTheCaller_data()
    {
        QTest::addColumn<bool>("rowStored");
        QTest::addColumn<QString>("debits");
        QTest::newRow("row stored, debits 0") << true << QStringLiteral("0");
        QTest::newRow("row stored, debits 1000") << true << QStringLiteral("1000");
        QTest::newRow("no row, debits 0") << false << QStringLiteral("0");
        QTest::newRow("no row, debits 1000") << false << QStringLiteral("1000");
    }
    void sellLinesPostsNoFigureOfTheCaller()
    {
        QFETCH(bool, rowStored);
        QFETCH(QString, debits);
        NV_SALES_INVOICE_SERVER(server);
        int number = 0;
        {
            InvoiceAtC5 at(server);
            number = at.number;
            QVERIFY(saveLine(at.inv, false, QStringLiteral("1001"), 1, 2));
        }
        QVERIFY(number > 0);
        // 2 x 20 and the VAT of 15 %.
        QCOMPARE(storedNet(server, number), money(46));
        const Currency ledgerBeside = server.custDebits(5, 2024, 1) - storedNet(server, number);
        if (rowStored)
            server.db.connection().exec(
                QStringLiteral("INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id,"
                               " Item_id, Trans_date, Unit_id, Unit_qty, Qty, Qty_out, Price,"
                               " Cost, Deleted) VALUES (1, 7, ?, 2, '1002', 20240115, 1, 1, 3,"
                               " 3, 10, 10, 0)"),
                {number});
        auto session = server.screenUserSession(QStringLiteral("Sales_Invoice"));
        remote::StockLine sold;
        sold.item = QStringLiteral("1002");
        sold.unit = 1;
        sold.unitQty = money(1);
        sold.qty = money(3);
        sold.date = 20240115;
        const QList<rpc::Value> answer =
            session->client->call("TTStock", "DoSellLines",
                                  {QStringLiteral("1"), qint32(7), qint32(number),
                                   QJsonValue(remote::WriteRecords<remote::StockLine>({sold})),
                                   qint32(5), qint32(20240115), Currency::fromString(debits)});
        // The call stores its own line after the rows the invoice holds.
        QCOMPARE(answer.last().toInt32(), rowStored ? 4 : 3);
        QCOMPARE(server.stockText(1, QStringLiteral("1002")), QStringLiteral("50/3"));
        // With the bolts' row: 40 + 30, and the VAT on the whole.
        QCOMPARE(storedNet(server, number), rowStored ? money(80.5) : money(46));
        QCOMPARE(server.custDebits(5, 2024, 1) - storedNet(server, number), ledgerBeside);
    }

    // The invoice's lines are the line calls' own: a seller's write through the screen's line
    // provider (a quantity or price changed, a line added or deleted), alone or inside a session
    // transaction, is refused and leaves every row as it was; the line calls still save.
    void lineProviderWritesNothing_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("bracketed");
        for (const bool inSave : {false, true}) {
            const char *how = inSave ? "in a transaction" : "alone";
            for (const char *change : {"quantity", "price", "new line", "deleted line"})
                QTest::addRow("%s %s", change, how) << QString::fromLatin1(change) << inSave;
        }
    }
    void lineProviderWritesNothing()
    {
        QFETCH(QString, change);
        QFETCH(bool, bracketed);
        NV_SALES_INVOICE_SERVER(server);
        const int number = invoiceWithAWidgetLine(server);
        QVERIFY(number > 0);
        const QString before = storedRows(server);
        auto session = server.screenUserSession(QStringLiteral("Sales_Invoice"));
        rpc::Client &c = *session->client;
        const QString lines = QStringLiteral("Select * From Trans_b Where Store_id = 1 And"
                                             " Trans_type = 7 And Trans_id = %1")
                                  .arg(number);
        if (bracketed)
            c.call("TMethodAdmin", "BeginTrans");
        QString answer;
        if (change == u"quantity")
            answer = test::applyRow(c, QStringLiteral("SInvoicedb2"), lines,
                                    {{QStringLiteral("Qty"), QVariant::fromValue(money(500))},
                                     {QStringLiteral("Qty_out"), QVariant::fromValue(money(500))}},
                                    data::UpdateKind::Modify);
        else if (change == u"price")
            answer = test::applyRow(c, QStringLiteral("SInvoicedb2"), lines,
                                    {{QStringLiteral("Price"), QVariant::fromValue(money(0.01))}},
                                    data::UpdateKind::Modify);
        else if (change == u"new line")
            answer = test::applyRow(c, QStringLiteral("SInvoicedb2"), lines,
                                    {{QStringLiteral("Store_id"), 1},
                                     {QStringLiteral("Trans_type"), 7},
                                     {QStringLiteral("Trans_id"), number},
                                     {QStringLiteral("Row_id"), 99},
                                     {QStringLiteral("Item_id"), QStringLiteral("1002")},
                                     {QStringLiteral("Unit_id"), 1},
                                     {QStringLiteral("Qty"), QVariant::fromValue(money(1000))},
                                     {QStringLiteral("Qty_out"), QVariant::fromValue(money(1000))},
                                     {QStringLiteral("Deleted"), 0}},
                                    data::UpdateKind::Insert);
        else
            answer = test::applyRow(c, QStringLiteral("SInvoicedb2"), lines, {},
                                    data::UpdateKind::Delete);
        if (bracketed)
            c.call("TMethodAdmin", "CommitTrans");
        QVERIFY2(answer.contains(u"saved only by its line save"), qPrintable(answer));
        QCOMPARE(storedRows(server), before);
        // The line call still saves a line.
        QCOMPARE(callSaveLine(c, boltLine(number, 0, 3)).last().toBool(), true);
    }

    // The bulk sale of lines takes goods out only with lines it stores on a stored, open sales
    // invoice of the call's customer: every other call is refused, and stock, ledgers and rows
    // stay as they were, the first line of a list included.
    void sellLinesRefused_data()
    {
        QTest::addColumn<QString>("setup"); // run before the call, %1 the invoice's number
        QTest::addColumn<qint32>("type");
        QTest::addColumn<qint32>("invoice"); // 0: the stored invoice's number
        QTest::addColumn<QJsonValue>("lines");
        QTest::addColumn<qint32>("customer");
        QTest::addColumn<QString>("refusal");
        remote::StockLine stockLine;
        stockLine.item = QStringLiteral("1002");
        stockLine.unit = 1;
        stockLine.unitQty = money(1);
        stockLine.qty = money(3);
        stockLine.date = 20240115;
        const QJsonValue asStock = remote::WriteRecords<remote::StockLine>({stockLine});
        const QJsonValue bolts =
            remote::WriteRecords<remote::SalesLine>({soldLine(0, QStringLiteral("1002"), 3, 10)});
        const QString notFound = QStringLiteral("The invoice was not found.");
        QTest::newRow("no invoice, the stock service's lines")
            << QString() << qint32(7) << qint32(999) << asStock << qint32(5) << notFound;
        QTest::newRow("no invoice, sales lines")
            << QString() << qint32(7) << qint32(999) << bolts << qint32(-1) << notFound;
        QTest::newRow("postponed, not stored")
            << QString() << qint32(11) << qint32(999) << bolts << qint32(5) << notFound;
        // The receiving voucher (1, 1, 1) that brought the stock in.
        QTest::newRow("a receiving voucher")
            << QString() << qint32(1) << qint32(1) << bolts << qint32(-1) << notFound;
        QTest::newRow("deleted") << QStringLiteral(
            "UPDATE Trans_a SET Deleted = 1 WHERE Trans_type = 7 AND Trans_id = %1")
                                 << qint32(7) << qint32(0) << bolts << qint32(5)
                                 << QStringLiteral("This transaction already deleted");
        QTest::newRow("posted") << QStringLiteral(
            "UPDATE Trans_a SET Posted = 1 WHERE Trans_type = 7 AND Trans_id = %1")
                                << qint32(7) << qint32(0) << bolts << qint32(5)
                                << QStringLiteral("posted");
        QTest::newRow("another customer")
            << QString() << qint32(7) << qint32(0) << bolts << qint32(6)
            << QStringLiteral("The customer is not the invoice's customer.");
        QTest::newRow("a line not stored")
            << QString() << qint32(7) << qint32(0)
            << QJsonValue(remote::WriteRecords<remote::SalesLine>(
                   {soldLine(9, QStringLiteral("1002"), 3, 10)}))
            << qint32(5) << QStringLiteral("The line no longer exists.");
        // The first line would pass; the second asks for more bolts than the 50 in stock.
        QTest::newRow("the second line over stock")
            << QString() << qint32(7) << qint32(0)
            << QJsonValue(remote::WriteRecords<remote::SalesLine>(
                   {soldLine(0, QStringLiteral("1002"), 3, 10),
                    soldLine(0, QStringLiteral("1002"), 48, 10)}))
            << qint32(5) << QStringLiteral("Balance of item (1002");
    }
    void sellLinesRefused()
    {
        QFETCH(QString, setup);
        QFETCH(qint32, type);
        QFETCH(qint32, invoice);
        QFETCH(QJsonValue, lines);
        QFETCH(qint32, customer);
        QFETCH(QString, refusal);
        NV_SALES_INVOICE_SERVER(server);
        const int number = invoiceWithAWidgetLine(server);
        QVERIFY(number > 0);
        if (!setup.isEmpty())
            server.db.connection().exec(setup.arg(number));
        const QString before = storedRows(server);
        auto session = server.screenUserSession(QStringLiteral("Sales_Invoice"));
        const auto [next, error] =
            sellLines(*session->client, type, invoice == 0 ? number : invoice, lines, customer);
        QCOMPARE(next, 0);
        QVERIFY2(error.contains(refusal), qPrintable(error));
        QCOMPARE(storedRows(server), before);
        QCOMPARE(server.stockText(1, QStringLiteral("1002")), QStringLiteral("50/0"));
    }

    // A bulk sale on a stored invoice stores its lines and moves stock, the item ledger, the
    // totals and the customer exactly as the same lines saved one by one do.
    void sellLinesAsSavedOneByOne_data()
    {
        QTest::addColumn<double>("headerPercent");
        QTest::addColumn<SoldLines>("lines");
        QTest::addColumn<qint32>("next");
        const QString widget = QStringLiteral("1001"), bolt = QStringLiteral("1002");
        QTest::newRow("two new lines")
            << 0.0 << SoldLines{soldLine(0, bolt, 3, 10), soldLine(0, widget, 1, 18)} << 4;
        remote::SalesLine boxes = soldLine(0, widget, 2, 200);
        boxes.unit = 2;
        boxes.unitQty = money(12);
        boxes.bonusQty = money(1);
        boxes.discA = money(5);
        boxes.cost = money(140);
        QTest::newRow("boxes with a bonus and a discount, header percent")
            << 10.0 << SoldLines{boxes, soldLine(0, bolt, 7, 9.5)} << 4;
        QTest::newRow("stored line edited, then a new one")
            << 0.0 << SoldLines{soldLine(1, widget, 5, 20), soldLine(0, bolt, 2, 10)} << 3;
        QTest::newRow("item changed, edited twice")
            << 5.0 << SoldLines{soldLine(1, bolt, 4, 10), soldLine(1, bolt, 6, 11)} << 2;
        QTest::newRow("no line") << 0.0 << SoldLines{} << 2;
    }
    void sellLinesAsSavedOneByOne()
    {
        QFETCH(double, headerPercent);
        QFETCH(SoldLines, lines);
        QFETCH(qint32, next);
        NV_SALES_INVOICE_SERVER(server);
        const int number = invoiceWithAWidgetLine(server);
        QVERIFY(number > 0);
        server.db.connection().exec(
            QStringLiteral("UPDATE Trans_a SET Disc_b = ? WHERE Trans_type = 7 AND Trans_id = ?"),
            {money(headerPercent).toDouble(), number});
        const Currency ledgerBeside = server.custDebits(5, 2024, 1) - storedNet(server, number);
        test::TableRows start(server.db.connection(), test::salesDocumentTables());
        auto session = server.screenUserSession(QStringLiteral("Sales_Invoice"));
        rpc::Client &c = *session->client;
        const auto [answer, error] =
            sellLines(c, 7, number, remote::WriteRecords<remote::SalesLine>(lines), 5);
        QVERIFY2(answer == next, qPrintable(error));
        const QString inOneCall = storedRows(server);
        QCOMPARE(server.custDebits(5, 2024, 1) - storedNet(server, number), ledgerBeside);

        start.restore(server.db.connection());
        for (remote::SalesLine l : lines) {
            l.store = 1;
            l.transId = number;
            QVERIFY(callSaveLine(c, l).last().toBool());
        }
        QCOMPARE(inOneCall, storedRows(server));
    }

    // A seller's line call with a unit its item lacks (unit 9 exists nowhere, the bolt has only
    // unit 1), in a call of its own or inside the screen's session transaction: refused with
    // the item and the unit named, every stored row as it was, and the invoice still takes
    // an honest line afterwards.
    void unitTheItemLacks_data()
    {
        QTest::addColumn<bool>("bulk");   // DoSellLines, else SaveSalesLine
        QTest::addColumn<bool>("inSave"); // inside BeginTrans ... CommitTrans
        QTest::addColumn<int>("unit");
        for (const bool bulk : {false, true})
            for (const bool inSave : {false, true})
                for (const int unit : {9, 2})
                    QTest::addRow("%s, %s, unit %d", bulk ? "DoSellLines" : "SaveSalesLine",
                                  inSave ? "in a session transaction" : "a call of its own", unit)
                        << bulk << inSave << unit;
    }
    void unitTheItemLacks()
    {
        QFETCH(bool, bulk);
        QFETCH(bool, inSave);
        QFETCH(int, unit);
        NV_SALES_INVOICE_SERVER(server);
        const int number = invoiceWithAWidgetLine(server);
        QVERIFY(number > 0);
        const QString before = storedRows(server);
        auto session = server.screenUserSession(QStringLiteral("Sales_Invoice"));
        rpc::Client &c = *session->client;
        remote::SalesLine bolt = boltLine(number, 0, 3);
        bolt.unit = qint16(unit);
        const auto call = [&]() -> QString {
            if (bulk)
                return sellLines(c, 7, number, remote::WriteRecords<remote::SalesLine>({bolt}), 5)
                    .second;
            return test::refusalOf(c, "TTStock", [&] { return callSaveLine(c, bolt); });
        };
        QString refusal;
        if (inSave) {
            c.call("TMethodAdmin", "BeginTrans");
            refusal = call();
            c.call("TMethodAdmin", "RollbackTrans");
        } else {
            refusal = call();
        }
        const QString expected =
            QStringLiteral("Incorrect measurement unit: item 1002 has no unit %1.").arg(unit);
        QVERIFY2(refusal.contains(expected), qPrintable(refusal));
        QCOMPARE(storedRows(server), before);
        bolt.unit = 1;
        QCOMPARE(test::refusalOf(c, "TTStock", [&] { return callSaveLine(c, bolt); }),
                 QStringLiteral("(accepted)"));
        QCOMPARE(server.stockText(1, QStringLiteral("1002")), QStringLiteral("50/3"));
    }

    // The unit's size is the one stored with the item, whatever the caller sent: 5 boxes of 12
    // widgets sent with a size of 0.0001 take 60 widgets out, and the line keeps 12.
    void lineTakesTheStoredUnitSize_data()
    {
        QTest::addColumn<bool>("bulk");
        QTest::newRow("SaveSalesLine") << false;
        QTest::newRow("DoSellLines") << true;
    }
    void lineTakesTheStoredUnitSize()
    {
        QFETCH(bool, bulk);
        NV_SALES_INVOICE_SERVER(server);
        const int number = invoiceWithAWidgetLine(server);
        QVERIFY(number > 0);
        auto session = server.screenUserSession(QStringLiteral("Sales_Invoice"));
        rpc::Client &c = *session->client;
        remote::SalesLine boxes = soldLine(0, QStringLiteral("1001"), 5, 200);
        boxes.store = 1;
        boxes.transId = number;
        boxes.unit = 2;
        boxes.unitQty = Currency::fromString(QStringLiteral("0.0001"));
        if (bulk)
            QCOMPARE(
                sellLines(c, 7, number, remote::WriteRecords<remote::SalesLine>({boxes}), 5).first,
                3);
        else
            QCOMPARE(test::refusalOf(c, "TTStock", [&] { return callSaveLine(c, boxes); }),
                     QStringLiteral("(accepted)"));
        QCOMPARE(server.stockText(1, QStringLiteral("1001")), QStringLiteral("100/62"));
        QCOMPARE(server.ledgerOut(1, QStringLiteral("1001"), 2024, 1), money(62));
        const db::Result line = server.db.connection().query(
            QStringLiteral("SELECT Unit_qty, Qty_out FROM Trans_b WHERE Trans_type = 7 AND"
                           " Trans_id = ? AND Row_id = 2"),
            {number});
        QCOMPARE(line.money(0, 0), money(12));
        QCOMPARE(line.money(0, 1), money(60));
    }
};

} // namespace saleslinesave_test

NV_TEST_MAIN(saleslinesave_test::tst_saleslinesave)
#include "tst_saleslinesave.moc"
