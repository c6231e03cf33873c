// The cash sale's line calls on a real server on both engines, called as a clerk holding exactly
// the cash sale screen's rights: the screen's line saves, edits and deletions store the rows,
// stock, item-ledger months, totals and the cash customer's debits the screen always stored;
// the calls answer what they stored; what the screen refuses (another customer's invoice, a
// unit the item lacks, a paid, posted or deleted invoice) and a line written through the
// screen's line provider are refused and leave every table as it was, and the invoice still
// takes honest saves afterwards.
#include "client/sales/SalesCashInvoiceModel.h"
#include "common/remote/SalesRecords.h"
#include "common/settings/SetupRecord.h"
#include "tests/sales/SalesInvoiceSteps.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ProviderRows.h"
#include "tests/support/SalesPaymentServer.h"
#include "tests/support/TestMain.h"

#include <QJsonArray>
#include <QtTest>

#include <functional>

namespace cashlinesave_test {

using namespace norvane;
using norvane::data::DataSetState;
using norvane::test::money;
using norvane::test::tryPost;

namespace {

// One step of the clerk on the cash screen's invoice.
struct Step {
    enum Kind { Add, Edit, Delete, HeaderPercent } kind = Add;
    int row = 0; // the line edited or deleted
    QString item;
    int unit = 1;
    double qty = 1;
    double percent = 0; // the line's discount percent, or the header's
};
using Steps = QList<Step>;

Step add(const char *item, double qty, double percent = 0, int unit = 1)
{
    return {Step::Add, 0, QString::fromLatin1(item), unit, qty, percent};
}
Step edit(int row, const char *item, double qty)
{
    return {Step::Edit, row, QString::fromLatin1(item), 1, qty, 0};
}
Step remove(int row)
{
    return {Step::Delete, row, {}, 1, 0, 0};
}
Step headerPercent(double percent)
{
    return {Step::HeaderPercent, 0, {}, 1, 0, percent};
}

bool run(sales::SalesCashInvoiceModel &cash, const Step &s)
{
    frames::document::DocModel &doc = cash.doc;
    data::DataSet &l = doc.db2;
    try {
        if (s.kind != Step::Add && l.state() == DataSetState::Insert)
            l.cancel();
        switch (s.kind) {
        case Step::Add:
        case Step::Edit:
            if (s.kind == Step::Add) {
                if (l.state() != DataSetState::Insert)
                    l.append();
            } else {
                if (!l.locate(QStringLiteral("Row_id"), s.row))
                    return false;
                l.edit();
            }
            if (l.fieldByName(u"Item_id")->asString() != s.item)
                l.fieldByName(u"Item_id")->setAsString(s.item);
            if (s.unit != 1)
                l.fieldByName(u"Unit_id")->setAsInteger(s.unit);
            l.fieldByName(u"Qty")->setAsCurrency(money(s.qty));
            if (s.kind == Step::Add)
                l.fieldByName(u"Disc_b")->setAsCurrency(money(s.percent));
            return tryPost(l);
        case Step::Delete:
            if (!l.locate(QStringLiteral("Row_id"), s.row))
                return false;
            l.deleteRecord();
            return true;
        case Step::HeaderPercent:
            doc.db1.edit();
            doc.db1.fieldByName(u"Disc_b")->setAsCurrency(money(s.percent));
            return tryPost(doc.db1);
        }
    } catch (const std::exception &) {
        return false;
    }
    return false;
}

// Every row of the query as text, one line a row: text as stored, numbers as money.
QString rowsText(db::Connection &conn, const QString &sql)
{
    const db::Result r = conn.query(sql);
    QStringList rows;
    for (qsizetype row = 0; row < r.rowCount(); ++row) {
        QStringList cells;
        for (int col = 0; col < r.columnCount(); ++col) {
            if (r.isNull(row, col))
                cells << QStringLiteral("null");
            else if (r.value(row, col).typeId() == QMetaType::QString)
                cells << r.text(row, col);
            else
                cells << r.money(row, col).toString();
        }
        rows << cells.join(u' ');
    }
    return rows.isEmpty() ? QStringLiteral("none") : rows.join(QStringLiteral(" | "));
}

// Every column of a cash invoice's lines the screen stores.
const QString LinesSql = QStringLiteral(
    "SELECT Store_id, Row_id, Item_id, Batch_id, Exp_date, Trans_date, Trans_dateH, Unit_id,"
    " Unit_qty, Qty, Bonus_Qty, Qty_in, Qty_out, Cost, Price, Disc_a, Disc_b, Disc_a_2,"
    " Disc_b_2, Profit, TaxPercent, TaxAmount, Serial_id, Return_id, SerialN0, ISWebSite,"
    " Deleted FROM Trans_b WHERE Trans_type = 7 AND Trans_id = %1 ORDER BY Row_id");

// The cash invoice's stored totals.
const QString TotalsSql =
    QStringLiteral("SELECT Items_cost, Disc_a, Disc_b, TaxAmount, Net_cost, Amount, User_id FROM"
                   " Trans_a WHERE Trans_type = 7 AND Trans_id = %1");

QString linesOf(test::SalesPaymentServer &server, int number)
{
    return rowsText(server.db.connection(), LinesSql.arg(number));
}

// Stock of 1001 and 1002 in store 1, their item-ledger months of January, and C10's debits.
QString stockText(test::SalesPaymentServer &server)
{
    return QStringList({server.stockText(1, QStringLiteral("1001")),
                        server.stockText(1, QStringLiteral("1002")),
                        server.ledgerOut(1, QStringLiteral("1001"), 2024, 1).toString(),
                        server.ledgerOut(1, QStringLiteral("1002"), 2024, 1).toString(),
                        server.custDebits(10, 2024, 1).toString()})
        .join(u' ');
}

QString errorOf(rpc::Client &c)
{
    return c.call("TTStock", "ErrorMessage").last().toString();
}

// A line of cash invoice 7/number of store 1 as the screen sends it: one unit of the item at the
// unit's price.
remote::SalesLine cashLine(int number, int row, const char *item, double qty, double price,
                           double discA = 0)
{
    remote::SalesLine l;
    l.store = 1;
    l.type = 7;
    l.transId = number;
    l.row = row;
    l.item = QString::fromLatin1(item);
    l.unit = 1;
    l.unitQty = money(1);
    l.qty = money(qty);
    l.price = money(price);
    l.discA = money(discA);
    return l;
}

QList<rpc::Value> saveLine(rpc::Client &c, const remote::SalesLine &l,
                           const char *call = "SaveCashSalesLine")
{
    return c.call("TTStock", call, {QJsonValue(remote::WriteRecords<remote::SalesLine>({l}))});
}

QList<rpc::Value> deleteLine(rpc::Client &c, int number, int row,
                             const char *call = "DeleteCashSalesLine")
{
    return c.call("TTStock", call, {qint16(1), qint16(7), qint32(number), qint32(row)});
}

// A new cash invoice of store 1, made by the header call: its number, or 0.
int newCashInvoice(rpc::Client &c)
{
    remote::SalesHeader h;
    h.store = 1;
    h.type = 7;
    h.date = 20240115;
    h.custId = 10;
    const QList<rpc::Value> answer =
        c.call("TTStock", "SaveCashSalesHeader",
               {QJsonValue(remote::WriteRecords<remote::SalesHeader>({h}))});
    return answer.last().toBool() ? answer.value(0).toInt32() : 0;
}

// The invoice 7/5 of the cash customer made by the clerk's calls: one line of 3 bolts (1002) at
// 10 less 1, so 27 on C10 and 3 bolts out of store 1.
int cashInvoiceWithBolts(rpc::Client &c)
{
    const int number = newCashInvoice(c);
    if (number == 0 || !saveLine(c, cashLine(number, 0, "1002", 3, 10, 1)).last().toBool())
        return 0;
    return number;
}

// The clerk's session, with the cash invoice of the bolts made by his calls.
struct ClerkWithBolts {
    explicit ClerkWithBolts(test::SalesPaymentServer &server)
        : session(server.screenUserSession(QStringLiteral("Sales_Cash_Invoice"))),
          c(*session->client), number(cashInvoiceWithBolts(c))
    {}
    std::unique_ptr<test::StockSession> session;
    rpc::Client &c;
    int number;
};

using Setup = std::function<void(test::SalesPaymentServer &, rpc::Client &, int number)>;
using Call = std::function<QList<rpc::Value>(rpc::Client &, int number)>;
// A write on the invoice answering "(accepted)" or its refusal.
using Attempt = std::function<QString(rpc::Client &, int number)>;

Attempt stockCall(Call call)
{
    return [call](rpc::Client &c, int number) {
        return test::refusalOf(c, "TTStock", [&] { return call(c, number); });
    };
}

QString transaction(rpc::Client &c, const char *method)
{
    return test::refusalOf(c, "TMethodAdmin", [&] { return c.call("TMethodAdmin", method); });
}

// The invoice 7/number paid in full by the header call.
void payInvoice(test::SalesPaymentServer &, rpc::Client &c, int number)
{
    remote::SalesHeader h;
    h.store = 1;
    h.transId = number;
    h.date = 20240115;
    h.amount = money(27);
    QVERIFY(c.call("TTStock", "SaveCashSalesHeader",
                   {QJsonValue(remote::WriteRecords<remote::SalesHeader>({h}))})
                .last()
                .toBool());
}

// The invoice's lines through the cash screen's line provider.
QString linesProvider(rpc::Client &c, int number,
                      const QList<std::pair<QString, QVariant>> &values, data::UpdateKind kind)
{
    return test::applyRow(c, QStringLiteral("SalesCashdb2"),
                          QStringLiteral("Select * From Trans_b Where (Trans_type = 7) And"
                                         " (Trans_id = %1) Order By Row_id;")
                              .arg(number),
                          values, kind);
}

QVariant amount(double v)
{
    return QVariant::fromValue(money(v));
}

} // namespace

} // namespace cashlinesave_test

Q_DECLARE_METATYPE(cashlinesave_test::Steps)

namespace cashlinesave_test {

class tst_cashlinesave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // The clerk's lines through the cash screen: the rows as stored, the invoice's totals, the
    // stock, item-ledger months and C10's debits after the steps, and no message.
    void screenSavesLines_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("totals");
        QTest::addColumn<QString>("stock");
        QTest::newRow("one line less 10 %")
            << Steps{add("1002", 3, 10)}
            << QStringLiteral("1 1 1002 0 0 20240115 null 1 1 3 0 0 3 0 10 1 10 0 0 27 0 0 null "
                              "null null 0 0")
            << QStringLiteral("27 0 0 0 27 0 7") << QStringLiteral("100/27 50/3 27 3 27");
        QTest::newRow("quantity edited")
            << Steps{add("1002", 3, 10), edit(1, "1002", 5)}
            << QStringLiteral("1 1 1002 0 0 20240115 null 1 1 5 0 0 5 0 10 1 10 0 0 45 0 0 null "
                              "null null 0 0")
            << QStringLiteral("45 0 0 0 45 0 7") << QStringLiteral("100/27 50/5 27 5 45");
        QTest::newRow("item changed")
            << Steps{add("1002", 3), edit(1, "1001", 2)}
            << QStringLiteral("1 1 1001 0 0 20240115 null 1 1 2 0 0 2 12 20 0 0 0 0 16 0 0 null "
                              "null null 0 0")
            << QStringLiteral("40 0 0 0 40 0 7") << QStringLiteral("100/29 50/0 29 0 40");
        QTest::newRow("a box of 12")
            << Steps{add("1001", 2, 0, 2)}
            << QStringLiteral("1 1 1001 0 0 20240115 null 2 12 2 0 0 24 140 200 0 0 0 0 120 0 0 "
                              "null null null 0 0")
            << QStringLiteral("400 0 0 0 400 0 7") << QStringLiteral("100/51 50/0 51 0 400");
        QTest::newRow("first of two lines deleted")
            << Steps{add("1002", 3, 10), add("1001", 2), remove(1)}
            << QStringLiteral("1 2 1001 0 0 20240115 null 1 1 2 0 0 2 12 20 0 0 0 0 16 0 0 null "
                              "null null 0 0")
            << QStringLiteral("40 0 0 0 40 0 7") << QStringLiteral("100/29 50/0 29 0 40");
        QTest::newRow("header percent, then a line")
            << Steps{add("1002", 3), headerPercent(10), add("1001", 2)}
            << QStringLiteral("1 1 1002 0 0 20240115 null 1 1 3 0 0 3 0 10 0 0 0 0 30 0 0 null "
                              "null null 0 0 | 1 2 1001 0 0 20240115 null 1 1 2 0 0 2 12 20 0 0 0 "
                              "0 16 0 0 null null null 0 0")
            << QStringLiteral("70 7 10 0 63 0 7") << QStringLiteral("100/29 50/3 29 3 63");
    }
    void screenSavesLines()
    {
        QFETCH(Steps, steps);
        QFETCH(QString, lines);
        QFETCH(QString, totals);
        QFETCH(QString, stock);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.screenUserSession(QStringLiteral("Sales_Cash_Invoice"));
        test::PromptRecorder prompts;
        sales::SalesCashInvoiceModel cash(0);
        QVERIFY(cash.doc.open());
        QStringList &calls = session->client->methods;
        for (const Step &s : steps) {
            calls.clear();
            QVERIFY2(run(cash, s), qPrintable(prompts.texts().join(u'|')));
            // A line is saved or deleted by one call of its own (a first line's header is saved
            // before it); no apply and no stock posting of the client's.
            const auto count = [&calls](const char *call) {
                return calls.count(QLatin1String(call));
            };
            const bool line = s.kind != Step::HeaderPercent;
            QCOMPARE(count("TTStock.SaveCashSalesLine") + count("TTStock.DeleteCashSalesLine"),
                     line ? 1 : 0);
            if (!line)
                QCOMPARE(count("TTStock.SaveCashSalesHeader"), 1);
            for (const char *apart : {"TMethodAdmin.AS_ApplyUpdates", "TMethodAdmin.BeginTrans",
                                      "TTStock.DoRemoveLinesFromStock", "TTStock.DoOuTfrxomStock"})
                QVERIFY2(!calls.contains(QLatin1String(apart)), apart);
        }
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join(u'|')));
        const int number = cash.doc.currentTransId();
        QCOMPARE(number, 5);
        QCOMPARE(linesOf(server, number), lines);
        QCOMPARE(server.rowText(TotalsSql.arg(number)), totals);
        QCOMPARE(stockText(server), stock);
        // The screen shows what was stored.
        const data::DataSet &h = cash.doc.db1;
        QCOMPARE(QStringList({h.fieldByName(u"Items_cost")->asCurrency().toString(),
                              h.fieldByName(u"Disc_a")->asCurrency().toString(),
                              h.fieldByName(u"Disc_b")->asCurrency().toString()})
                     .join(u' '),
                 totals.section(u' ', 0, 2));
        QCOMPARE(h.fieldByName(u"Net_cost")->asCurrency().toString(), totals.section(u' ', 4, 4));
    }

    // The calls as the clerk sends them: each answers the line's number and the invoice's totals
    // as stored; the line is stored without bonus or VAT and at its unit's stored size, the
    // net unrounded; stock, the item-ledger month and C10's debits follow.
    void callsAnswerWhatTheyStore_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("stock");
        QTest::newRow("new line of 2 widgets, bonus, VAT and a size sent")
            << Call([](rpc::Client &c, int number) {
                   remote::SalesLine l = cashLine(number, 0, "1001", 2, 20.5, 0.25);
                   l.bonusQty = money(1);
                   l.taxPercent = money(15);
                   l.taxAmount = money(6);
                   l.unitQty = money(0.0001);
                   return saveLine(c, l);
               })
            << QStringLiteral("2 67.5 0 0 0 67.5")
            << QStringLiteral("1 1 1002 0 0 20240115 null 1 1 3 0 0 3 0 10 1 0 0 0 27 0 0 null"
                              " null null 0 0 | 1 2 1001 0 0 20240115 null 1 1 2 0 0 2 0 20.5"
                              " 0.25 0 0 0 40.5 0 0 null null null 0 0")
            << QStringLiteral("100/29 50/3 29 3 67.5");
        QTest::newRow("the bolts raised to 5")
            << Call([](rpc::Client &c, int number) {
                   return saveLine(c, cashLine(number, 1, "1002", 5, 10, 1));
               })
            << QStringLiteral("1 45 0 0 0 45")
            << QStringLiteral("1 1 1002 0 0 20240115 null 1 1 5 0 0 5 0 10 1 0 0 0 45 0 0 null"
                              " null null 0 0")
            << QStringLiteral("100/27 50/5 27 5 45");
        QTest::newRow("the bolts deleted")
            << Call([](rpc::Client &c, int number) { return deleteLine(c, number, 1); })
            << QStringLiteral("0 0 0 0 0") << QStringLiteral("none")
            << QStringLiteral("100/27 50/0 27 0 0");
    }
    void callsAnswerWhatTheyStore()
    {
        QFETCH(Call, call);
        QFETCH(QString, answer);
        QFETCH(QString, lines);
        QFETCH(QString, stock);
        NV_SHARED_SERVER(server, m_servers);
        ClerkWithBolts clerk(server);
        auto &[session, c, number] = clerk;
        QVERIFY2(number == 5, qPrintable(errorOf(c)));
        const QList<rpc::Value> out = call(c, number);
        QVERIFY2(out.last().toBool(), qPrintable(errorOf(c)));
        QStringList values;
        for (qsizetype i = 0; i + 1 < out.size(); ++i)
            values << (out.at(i).toCurrency().toString());
        QCOMPARE(values.join(u' '), answer);
        QCOMPARE(linesOf(server, number), lines);
        QCOMPARE(stockText(server), stock);
        // The answer is what was stored.
        QCOMPARE(server.rowText(TotalsSql.arg(number)).section(u' ', 0, 4),
                 answer.section(u' ', -5));
    }

    // What the screen refuses, the calls refuse with its message, alone or inside the clerk's
    // session transaction, and so is a line written through the screen's line provider; every
    // table stays as it was, and the invoice then takes an honest line save and deletion.
    void refusals_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<Attempt>("attempt");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("inSave");
        QTest::addColumn<bool>("stillOpen");
        const auto row = [](const char *name, Setup setup, Attempt attempt, const char *message,
                            bool stillOpen = true) {
            for (const bool inSave : {false, true})
                QTest::addRow("%s%s", name, inSave ? ", in a transaction" : "")
                    << setup << attempt << QString::fromUtf8(message) << inSave << stillOpen;
        };
        const Setup none = [](test::SalesPaymentServer &, rpc::Client &, int) {};
        const auto setSql = [](const char *text) {
            return Setup([text](test::SalesPaymentServer &server, rpc::Client &, int) {
                server.db.connection().exec(QString::fromLatin1(text));
            });
        };
        const Attempt bolts = stockCall([](rpc::Client &c, int number) {
            return saveLine(c, cashLine(number, 1, "1002", 4, 10));
        });
        const Attempt deleteBolts =
            stockCall([](rpc::Client &c, int number) { return deleteLine(c, number, 1); });
        row("another customer's invoice", none, stockCall([](rpc::Client &c, int) {
                return saveLine(c, cashLine(2, 0, "1002", 1, 10));
            }),
            "The invoice was not found.");
        row("another customer's line deleted", none,
            stockCall([](rpc::Client &c, int) { return deleteLine(c, 2, 1); }),
            "The invoice was not found.");
        row("postponed invoice", none, stockCall([](rpc::Client &c, int) {
                remote::SalesLine l = cashLine(1, 0, "1002", 1, 10);
                l.type = 11;
                return saveLine(c, l);
            }),
            "Not Supported Yet.");
        row("a unit the item lacks", none, stockCall([](rpc::Client &c, int number) {
                remote::SalesLine l = cashLine(number, 0, "1002", 1, 10);
                l.unit = 2;
                return saveLine(c, l);
            }),
            "Incorrect measurement unit: item 1002 has no unit 2.");
        row("no such unit", none, stockCall([](rpc::Client &c, int number) {
                remote::SalesLine l = cashLine(number, 1, "1002", 1, 10);
                l.unit = 9;
                return saveLine(c, l);
            }),
            "Incorrect measurement unit: item 1002 has no unit 9.");
        row("no cash customer named",
            setSql("UPDATE Settings SET Setting_value = '0' WHERE Setting_name = 'CASHCUSTOMER'"),
            bolts, "Unspecified Cash Sales Customer. Please refer to [Program Options].", false);
        row("paid invoice", payInvoice, bolts,
            "Some payments or some items has been rejected. Can't delete.", false);
        row("paid invoice's line deleted", payInvoice, deleteBolts,
            "Some payments or some items has been rejected. Can't delete.", false);
        row("posted invoice",
            setSql("UPDATE Trans_a SET Posted = 1 WHERE Trans_type = 7 AND Trans_id = 5"), bolts,
            "Editing or deleteing is not allowed because this transaction is posted to"
            " Accounts.",
            false);
        row("deleted invoice",
            setSql("UPDATE Trans_a SET Deleted = 1 WHERE Trans_type = 7 AND Trans_id = 5"),
            deleteBolts, "This transaction already deleted. Can't edit or delete.", false);
        row("returned line",
            setSql("UPDATE Trans_b SET Qty_in = 1 WHERE Trans_type = 7 AND Trans_id = 5"),
            deleteBolts, "Some quantity has been rejected. Can't edit or delete record.", false);
        // The screen's line provider only reads: a quantity raised with its Qty_out, a price
        // lowered, a new line, the line deleted, each without its stock or the invoice's totals,
        // are refused before anything is written.
        const char *readOnly = "The lines of this document are saved only by its line save.";
        row(
            "quantity raised through the line provider", none,
            [](rpc::Client &c, int number) {
                return linesProvider(c, number,
                                     {{QStringLiteral("Qty"), amount(500)},
                                      {QStringLiteral("Qty_out"), amount(500)}},
                                     data::UpdateKind::Modify);
            },
            readOnly);
        row(
            "price lowered through the line provider", none,
            [](rpc::Client &c, int number) {
                return linesProvider(c, number, {{QStringLiteral("Price"), amount(0.01)}},
                                     data::UpdateKind::Modify);
            },
            readOnly);
        row(
            "new line through the line provider", none,
            [](rpc::Client &c, int number) {
                return linesProvider(c, number,
                                     {{QStringLiteral("Store_id"), 1},
                                      {QStringLiteral("Trans_type"), 7},
                                      {QStringLiteral("Trans_id"), number},
                                      {QStringLiteral("Row_id"), 9},
                                      {QStringLiteral("Item_id"), QStringLiteral("1002")},
                                      {QStringLiteral("Unit_id"), 1},
                                      {QStringLiteral("Unit_qty"), amount(1)},
                                      {QStringLiteral("Qty"), amount(1000)},
                                      {QStringLiteral("Qty_out"), amount(1000)},
                                      {QStringLiteral("Trans_date"), 20240115},
                                      {QStringLiteral("Deleted"), 0}},
                                     data::UpdateKind::Insert);
            },
            readOnly);
        row(
            "line deleted through the line provider", none,
            [](rpc::Client &c, int number) {
                return linesProvider(c, number, {}, data::UpdateKind::Delete);
            },
            readOnly);
    }
    void refusals()
    {
        QFETCH(Setup, setup);
        QFETCH(Attempt, attempt);
        QFETCH(QString, message);
        QFETCH(bool, inSave);
        QFETCH(bool, stillOpen);
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &conn = server.db.connection();
        ClerkWithBolts clerk(server);
        auto &[session, c, number] = clerk;
        QVERIFY2(number == 5, qPrintable(errorOf(c)));
        setup(server, c, number);
        const QString before = test::salesTablesText(conn);
        QString refusal;
        if (inSave) {
            QCOMPARE(transaction(c, "BeginTrans"), QStringLiteral("(accepted)"));
            refusal = attempt(c, number);
            // A write taken into the session's transaction is judged at its commit.
            refusal = refusal == u"(accepted)" ? transaction(c, "CommitTrans")
                                               : (transaction(c, "RollbackTrans"), refusal);
        } else {
            refusal = attempt(c, number);
        }
        QVERIFY2(refusal.contains(message), qPrintable(refusal));
        QCOMPARE(test::salesTablesText(conn), before);
        if (!stillOpen)
            return;
        // The invoice still takes an honest edit and deletion afterwards.
        const QList<rpc::Value> edited = saveLine(c, cashLine(number, 1, "1002", 4, 10));
        QVERIFY2(edited.last().toBool(), qPrintable(errorOf(c)));
        QCOMPARE(stockText(server), QStringLiteral("100/27 50/4 27 4 40"));
        QVERIFY2(deleteLine(c, number, 1).last().toBool(), qPrintable(errorOf(c)));
        QCOMPARE(stockText(server), QStringLiteral("100/27 50/0 27 0 0"));
    }

    // The refusals speak the clerk's language.
    void refusalsInArabic_data()
    {
        QTest::addColumn<int>("invoice");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("message");
        QTest::newRow("another customer's invoice")
            << 2 << 1 << QStringLiteral("لم يتم العثور على الفاتورة.");
        QTest::newRow("a unit the item lacks")
            << 5 << 2 << QStringLiteral("وحدة القياس غير صحيحة: الصنف 1002 ليس له الوحدة 2.");
    }
    void refusalsInArabic()
    {
        QFETCH(int, invoice);
        QFETCH(int, unit);
        QFETCH(QString, message);
        NV_SHARED_SERVER(server, m_servers);
        ClerkWithBolts clerk(server);
        rpc::Client &c = clerk.c;
        QCOMPARE(clerk.number, 5);
        c.call("TMethodAdmin", "SetBidimode", {true});
        remote::SalesLine l = cashLine(invoice, 0, "1002", 1, 10);
        l.unit = qint16(unit);
        const QString refusal = test::refusalOf(c, "TTStock", [&] { return saveLine(c, l); });
        QVERIFY2(refusal.contains(message), qPrintable(refusal));
    }

    // The cash line calls answer to the cash screen's rights only, and its clerk no longer takes
    // goods out of stock by himself.
    void rights_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("outcome");
        const QString refused = QStringLiteral("You do not have the right to do this");
        const Call saveCash = [](rpc::Client &c, int) {
            return saveLine(c, cashLine(5, 0, "1002", 1, 10));
        };
        QTest::newRow("clerk saves a cash line")
            << "Sales_Cash_Invoice" << saveCash << QStringLiteral("(accepted)");
        QTest::newRow("clerk deletes a cash line")
            << "Sales_Cash_Invoice"
            << Call([](rpc::Client &c, int) { return deleteLine(c, 5, 1); })
            << QStringLiteral("(accepted)");
        QTest::newRow("clerk saves a sales invoice's line")
            << "Sales_Cash_Invoice" << Call([](rpc::Client &c, int) {
                   return saveLine(c, cashLine(5, 0, "1002", 1, 10), "SaveSalesLine");
               })
            << refused;
        QTest::newRow("clerk takes goods out of stock")
            << "Sales_Cash_Invoice" << Call([](rpc::Client &c, int) {
                   return c.call("TTStock", "DoRemoveLinesFromStock",
                                 {QStringLiteral("1"), QJsonValue(QJsonArray())});
               })
            << refused;
        QTest::newRow("seller saves a cash line") << "Sales_Invoice" << saveCash << refused;
        QTest::newRow("seller deletes a cash line")
            << "Sales_Invoice" << Call([](rpc::Client &c, int) { return deleteLine(c, 5, 1); })
            << refused;
    }
    void rights()
    {
        QFETCH(QString, screen);
        QFETCH(Call, call);
        QFETCH(QString, outcome);
        NV_SHARED_SERVER(server, m_servers);
        QCOMPARE(ClerkWithBolts(server).number, 5);
        auto session = server.screenUserSession(screen);
        rpc::Client &c = *session->client;
        QCOMPARE(test::refusalOf(c, "TTStock", [&] { return call(c, 5); }), outcome);
    }

private:
    // One server per engine; what the cases change is put back before each case.
    test::SharedServers<test::SalesPaymentServer> m_servers{test::securityDatabase(),
                                                            test::salesDocumentTables()};
};

} // namespace cashlinesave_test

NV_TEST_MAIN(cashlinesave_test::tst_cashlinesave)
#include "tst_cashlinesave.moc"
