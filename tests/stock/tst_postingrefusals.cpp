// Postings that name what does not exist, amounts past the money range and amount texts in any
// other syntax, refused by the stock, cash-ledger and custody-ledger services on both engines:
// each call answers its refusal (as an error or as false with ErrorMessage) and every table it
// touches keeps its row counts and sums.
#include "common/remote/StockRecords.h"
#include "server/services/custody/CustodyStockServices.h"
#include "server/services/ledgers/CustodyServices.h"
#include "server/services/ledgers/LedgerServices.h"
#include "tests/stock/StockFixture.h"
#include "tests/support/SharedServers.h"
#include "tests/support/TestMain.h"

namespace postingrefusals_test {

using namespace norvane;
using namespace norvane::test;
using rpc::Value;

namespace {

// Customer 7, vendor 3, employee 4 and firm 5 exist; the stock fixture's stores 1 to 3 and items
// too.
void addParties(db::Connection &conn)
{
    // The ids are fixed because refused_data() relies on them: 7, 3, 4 and 5 must exist, while 99
    // and 999 must stay free for the rows that name missing parties.
    conn.exec(QStringLiteral("INSERT INTO Customers (Cust_id, Cust_Code, Cust_name, Cust_nameE)"
                             " VALUES (7, 'C7', 'C7', 'C7')"));
    conn.exec(QStringLiteral("INSERT INTO Vendors (Vendor_id, Vendor_Code, Vendor_name,"
                             " Vendor_nameE) VALUES (3, 'V3', 'V3', 'V3')"));
    conn.exec(QStringLiteral("INSERT INTO Employees (Emp_id, Emp_Code, Name_a, Name_e)"
                             " VALUES (4, 'E4', 'E4', 'E4')"));
    conn.exec(QStringLiteral("INSERT INTO Firms (Firm_ID, Firm_Code) VALUES (5, 'F5')"));
    conn.exec(QStringLiteral("INSERT INTO Custody_List (Custody_id, Unit_id, Name_a, Name_e)"
                             " VALUES ('C1', 1, 'C1', 'C1')"));
}

// Every table a posting of these services writes, children before parents.
QStringList postedTables()
{
    // The shared servers put these tables back before each case, so a table that a new posting
    // writes has to be added here. Children come first so that no row is removed while another
    // still refers to it.
    return {QStringLiteral("Custody_ledger"),  QStringLiteral("Custody_stock"),
            QStringLiteral("Items_stock_log"), QStringLiteral("Items_log"),
            QStringLiteral("Items_ledger"),    QStringLiteral("Items_stock"),
            QStringLiteral("Items_prices"),    QStringLiteral("Items_units"),
            QStringLiteral("Cust_ledger"),     QStringLiteral("Vendors_ledger"),
            QStringLiteral("Cash_ledger"),     QStringLiteral("cCust_ledger"),
            QStringLiteral("cCash_ledger"),    QStringLiteral("Customers"),
            QStringLiteral("Vendors"),         QStringLiteral("Employees"),
            QStringLiteral("Vouchers")};
}

// Row counts and sums of those tables.
QStringList snapshot(db::Connection &conn)
{
    // Each entry is a group of scalar subqueries, so every count and sum becomes one column of a
    // single row. Counts stand beside the sums because an added row of zeros would leave the sums
    // as they were.
    QStringList parts = {QStringLiteral("(SELECT COUNT(*) FROM Items_stock), (SELECT SUM(Qty_in)"
                                        " FROM Items_stock), (SELECT SUM(Qty_out) FROM"
                                        " Items_stock), (SELECT SUM(Qty_book) FROM Items_stock)"),
                         QStringLiteral("(SELECT COUNT(*) FROM Items_ledger), (SELECT SUM(Qty_in)"
                                        " FROM Items_ledger), (SELECT SUM(Qty_out) FROM"
                                        " Items_ledger)"),
                         QStringLiteral("(SELECT COUNT(*) FROM Items_units), (SELECT SUM(Cost)"
                                        " FROM Items_units)"),
                         QStringLiteral("(SELECT COUNT(*) FROM Custody_stock), (SELECT"
                                        " SUM(Qty_in) FROM Custody_stock), (SELECT COUNT(*) FROM"
                                        " Custody_ledger), (SELECT SUM(Qty_in) FROM"
                                        " Custody_ledger)")};
    for (const char *ledger :
         {"Cust_ledger", "Vendors_ledger", "Cash_ledger", "cCust_ledger", "cCash_ledger"}) {
        // One arg call fills every %1, so the table name is given once for all five subqueries.
        parts << QStringLiteral("(SELECT COUNT(*) FROM %1), (SELECT SUM(Trans_debits) FROM %1),"
                                " (SELECT SUM(Trans_credits) FROM %1), (SELECT SUM(End_debits)"
                                " FROM %1), (SELECT SUM(End_credits) FROM %1)")
                     .arg(QLatin1String(ledger));
    }
    for (const char *master : {"Customers", "Vendors", "Employees"}) {
        parts << QStringLiteral("(SELECT COUNT(*) FROM %1), (SELECT SUM(Debits) FROM %1),"
                                " (SELECT SUM(Credits) FROM %1)")
                     .arg(QLatin1String(master));
    }
    // The parts give 13 + 5 x 5 + 3 x 3 = 47 columns in one row, which is why the loop below walks
    // the columns of row 0.
    const db::Result r = conn.query(QStringLiteral("SELECT ") + parts.join(u", "));
    QStringList values;
    // The values are kept as text, so a SUM over an empty table, which is NULL, compares equal as
    // long as the table stays empty.
    for (int i = 0; i < r.columnCount(); ++i)
        values << r.value(0, i).toString();
    return values;
}

// A security server that also offers the stock, ledger and custody services, with the stock items
// and parties the cases name already stored. One instance serves many cases, so only data that
// each of them may rely on belongs in the constructor.
class PostingServer : public SecurityServer
{
public:
    explicit PostingServer(TestDatabase &database) : SecurityServer(database)
    {
        services::registerStockServices(container.registry());
        services::registerLedgerServices(container.registry());
        services::registerCustodyLedgers(container.registry());
        services::registerCustodyServices(container.registry());
        addStockItems(db.connection());
        addParties(db.connection());
    }
};

// A line of the item in unit 1, dated 5 March 2024.
QJsonValue lines(const QString &item, const char *qty = "1", qint32 expiry = 0)
{
    // The values fill the record by position, so a change in the order of its fields must be
    // followed here. The defaults give a line that can be posted, quantity 1 and expiry 0, and a
    // case spoils just the one value it is about.
    const remote::StockLine l{item, 0, expiry, 1, units(1), dec(qty), Currency(), 20240305};
    return remote::WriteRecords<remote::StockLine>({l});
}

// Parses the text here, so the call carries an amount. Cases about the syntax of amounts pass
// Value("1,5") instead, which sends the text itself for the server to judge.
Value amount(const char *text)
{
    return Value(Currency::fromString(QString::fromLatin1(text)));
}

// The call's refusal: the error it raised, or the class's ErrorMessage after a false or 0
// answer; "(accepted)" when it answered anything else.
QString refusalOf(rpc::Client &client, const QString &cls, const QString &method,
                  const QList<Value> &args)
{
    // Declared outside the lambda because the answer is needed after remoteError() returns; it is
    // filled only when the call raised nothing.
    QList<Value> answer;
    const QString raised =
        remoteError([&] { answer = client.call(qPrintable(cls), qPrintable(method), args); });
    if (raised != QLatin1String("(no error)"))
        return raised;
    // The method's own result is the last value of the answer.
    const Value &result = answer.last();
    // Methods that answer a Boolean refuse with false, the others with 0. A method whose valid
    // result can be 0 would therefore be taken for a refusal here.
    const bool refused =
        result.kind() == rpc::Kind::Boolean ? !result.toBool() : result.toInt32() == 0;
    if (!refused)
        return QStringLiteral("(accepted)");
    // The text is asked of the same class on the same client right after the refusal, because a
    // later success clears it.
    return client.call(qPrintable(cls), "ErrorMessage").last().toString();
}

// A setup that succeeds before the case's snapshot, leaving a sum near the range's top.
bool setUp(rpc::Client &client, db::Connection &conn, const QString &setup)
{
    // Accepted on its own, but another 30000000000000 makes 930000000000000, which is past the
    // range.
    const Value high = amount("900000000000000");
    // Two cash receipts of the day, each in the range, together past it.
    if (setup == QLatin1String("two receipts")) {
        // Written straight into the table, since the case is about reading the day's sum and not
        // about posting. The two credits add up to 1800000000000000.
        for (const int id : {901, 902})
            conn.exec(QStringLiteral("INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date,"
                                     " Debits, Credits, Pay_mode, Deleted) VALUES (0, ?,"
                                     " 20240305, 0, 900000000000000, 0, 0)"),
                      {id});
        return true;
    }
    // This lands on the same position as the 5 that refused() received first, so the position
    // holds 900000000000005 afterwards.
    if (setup == QLatin1String("stock"))
        return client
            .call("TTStock", "DoAddToStock",
                  {"1", "A1", qint32(0), qint32(0), qint16(1), amount("1"), high, amount("0")})
            .last()
            .toBool();
    if (setup == QLatin1String("cash"))
        return client
            .call("TCashLedger", "UpdateCashLedger",
                  {qint32(20240305), qint32(20240305), high, amount("0"), false, false})
            .last()
            .toBool();
    if (setup == QLatin1String("customer"))
        return client
            .call("TCashLedger", "UpdateCustLedger",
                  {amount("7"), amount("7"), qint32(20240305), qint32(20240305), high, amount("0"),
                   false})
            .last()
            .toBool();
    // An empty setup needs nothing. A name without a branch above also ends here and answers true,
    // so a new setup needs its own branch.
    return true;
}

} // namespace

// Runs each refusal row against each engine. refused() takes its calls from refused_data(), and
// the two functions after it cover a bad amount already in the table and the life of the error
// text. The cases share one server per engine and need the posted tables put back in between.
class TestPostingRefusals : public QObject
{
    Q_OBJECT
    SharedServers<PostingServer> m_servers{securityDatabase(), postedTables()};

private slots:
    // Rows added in initTestCase_data are global in Qt Test, so every test function below runs
    // once per engine, multiplied by its own rows.
    void initTestCase_data() { addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    void refused_data()
    {
        // The setup runs before the snapshot, and the refusal is a part of the expected text, not
        // all of it. The streaming in add must keep the order of these columns.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QList<Value>>("args");
        QTest::addColumn<QString>("refusal");
        const auto add = [](const char *name, const char *setup, const char *cls,
                            const char *method, const QList<Value> &args, const QString &refusal) {
            QTest::newRow(name) << QString::fromLatin1(setup) << QString::fromLatin1(cls)
                                << QString::fromLatin1(method) << args << refusal;
        };
        const auto noItem = [](const QString &code) {
            return QStringLiteral("The item \"%1\" does not exist").arg(code);
        };
        const Value one = amount("1");
        const Value zero = amount("0");
        // Arguments of DoAddToStock: the quantity received is the seventh and the issued side
        // stays zero. The quantity is a Value so that a row can send either an amount or a raw
        // text.
        const auto receipt = [&](const char *store, const QString &item, qint32 expiry,
                                 Value qty) {
            return QList<Value>{store, item, qint32(0), expiry, qint16(1), one, qty, zero};
        };
        // DoOuTfrxomStock takes one argument fewer than the receipt, as there is no second
        // quantity.
        const auto issue = [&](const char *store, const QString &item, qint32 expiry, Value qty) {
            return QList<Value>{store, item, qint32(0), expiry, qint16(1), one, qty};
        };
        const auto sale = [](const char *store, const QJsonValue &l, qint32 customer) {
            return QList<Value>{store,    qint32(1),        qint32(5),   l,
                                customer, qint32(20240305), amount("10")};
        };
        // The id and the date are each passed twice, as the method expects. The id is a Value
        // because some rows send it as text and others as an amount.
        const auto customer = [&](Value id, Value debits) {
            return QList<Value>{id, id, qint32(20240305), qint32(20240305), debits, zero, false};
        };

        // Items, stores, customers, vendors and employees that do not exist.
        add("lines: unknown item", "", "TTStock", "DoAddLinesToStock",
            {"1", lines("NO-SUCH-ITEM")}, noItem("NO-SUCH-ITEM"));
        // An empty code is looked up like any other and refused with empty quotes, not skipped as
        // a line without an item.
        add("lines: empty item", "", "TTStock", "DoAddLinesToStock", {"1", lines("")}, noItem(""));
        // The literal is split because a hex escape takes all hex digits that follow: "\x01B"
        // would be the single character 0x1B, not 0x01 and then B.
        add("lines: control character", "", "TTStock", "DoAddLinesToStock",
            {"1", lines(QStringLiteral("A\x01"
                                       "B"))},
            noItem(QStringLiteral("A\x01"
                                  "B")));
        // The message must stay short however long the code is: 40 characters of it and an
        // ellipsis, out of a million sent.
        add("lines: code of a million characters", "", "TTStock", "DoAddLinesToStock",
            {"1", lines(QString(1000000, u'A'))}, noItem(QString(40, u'A') + u'…'));
        add("lines: store -1", "", "TTStock", "DoAddLinesToStock", {"-1", lines("A1")},
            QStringLiteral("The store -1 does not exist"));
        add("lines: store 99", "", "TTStock", "DoAddLinesToStock", {"99", lines("A1")},
            QStringLiteral("The store 99 does not exist"));
        add("lines: issue of an unknown item", "", "TTStock", "DoRemoveLinesFromStock",
            {"1", lines("Z9")}, noItem("Z9"));
        add("lines: reservation in store 99", "", "TTStock", "DoReserveLines", {"99", lines("A1")},
            QStringLiteral("The store 99 does not exist"));
        // The source store exists and only the target is missing, so the unchanged snapshot also
        // shows that nothing was issued from store 1.
        add("lines: move into store 99", "", "TTStock", "DoMoveLines", {"1", "99", lines("A1")},
            QStringLiteral("The store 99 does not exist"));
        // Month 13 and day 99 fit the eight digits of a date but name no day.
        add("lines: expiry 20241399", "", "TTStock", "DoAddLinesToStock",
            {"1", lines("A1", "1", 20241399)},
            QStringLiteral("The date 20241399 is not a valid date"));
        add("receipt: expiry 20241399", "", "TTStock", "DoAddToStock",
            receipt("1", "A1", 20241399, one),
            QStringLiteral("The date 20241399 is not a valid date"));
        // February 2024 has 29 days, so month and day each look plausible and only a real calendar
        // check refuses the 30th.
        add("issue: expiry 20240230", "", "TTStock", "DoOuTfrxomStock",
            issue("1", "A1", 20240230, one),
            QStringLiteral("The date 20240230 is not a valid date"));
        add("sale: unknown item", "", "TTStock", "DoSellLines", sale("1", lines("Z9"), 7),
            noItem("Z9"));
        add("sale: store 99", "", "TTStock", "DoSellLines", sale("99", lines("A1"), 7),
            QStringLiteral("The store 99 does not exist"));
        // Store and item are valid here, so the customer is the only reason to refuse, and the
        // goods must not leave the stock either.
        add("sale: customer 999", "", "TTStock", "DoSellLines", sale("1", lines("A1"), 999),
            QStringLiteral("The customer 999 does not exist"));
        add("customer '999'", "", "TCashLedger", "UpdateCustLedger",
            customer(Value("999"), amount("10")),
            QStringLiteral("The customer 999 does not exist"));
        add("customer '5.5'", "", "TCashLedger", "UpdateCustLedger",
            customer(Value("5.5"), amount("10")),
            QStringLiteral("The value Cust_id (5.5) is not a whole number"));
        add("vendor 99", "", "TCashLedger", "UpdateVendorLedger",
            {qint32(99), qint32(99), qint32(20240305), qint32(20240305), amount("10"), zero,
             false},
            QStringLiteral("The vendor 99 does not exist"));
        // Vendor 3 exists, so an id cut down from 3.5 to 3 would post to a real account. Refusing
        // the fraction prevents that.
        add("account: vendor 3.5", "", "TCashLedger", "UpdateAccLedger",
            {qint16(0), amount("3.5"), qint16(2024), qint16(3), amount("10"), zero},
            QStringLiteral("The value Acc_id (3.5) is not a whole number"));
        // The first argument picks the kind of account: with 1 the id is looked up among the
        // customers.
        add("account: customer 99", "", "TCashLedger", "UpdateAccLedger",
            {qint16(1), amount("99"), qint16(2024), qint16(3), amount("10"), zero},
            QStringLiteral("The customer 99 does not exist"));
        // TMethodAdmin has its own UpdateCustLedger with other arguments than the one of
        // TCashLedger; with 2 in front, the id is an employee's.
        add("custody: employee 99", "", "TMethodAdmin", "UpdateCustLedger",
            {qint32(2), amount("99"), qint32(20240305), amount("10"), zero},
            QStringLiteral("The employee 99 does not exist"));
        add("custody stock: employee 99", "", "TTCustody", "DoAddToStock",
            {"0", "99", "1", "C1", qint32(0), qint32(0), qint16(1), one, one, zero},
            QStringLiteral("The employee 99 does not exist"));
        add("custody ledger: employee 99", "", "TTCustody", "DoUpdateCustodyLedger",
            {"0", "99", "1", "C1", qint16(2024), qint16(3), one, zero},
            QStringLiteral("The employee 99 does not exist"));
        // Employee 4 exists, so 4.5 must not be shortened to it. The id travels as text here and
        // fails as an integer, hence the different wording.
        add("custody stock: employee 4.5", "", "TTCustody", "DoAddToStock",
            {"0", "4.5", "1", "C1", qint32(0), qint32(0), qint16(1), one, one, zero},
            QStringLiteral("'4.5' is not a valid integer value"));
        // Employee 4 is valid, which leaves the firm as the only thing to refuse.
        add("custody stock: firm 99", "", "TTCustody", "DoAddToStock",
            {"99", "4", "1", "C1", qint32(0), qint32(0), qint16(1), one, one, zero},
            QStringLiteral("The firm 99 does not exist"));
        add("custody ledger: firm 99", "", "TTCustody", "DoUpdateCustodyLedger",
            {"99", "4", "1", "C1", qint16(2024), qint16(3), one, zero},
            QStringLiteral("The firm 99 does not exist"));
        add("custody issue: firm 99", "", "TTCustody", "DoOuTfrxomStock",
            {"99", "4", "1", "C1", qint32(0), qint32(0), qint16(1), one, one},
            QStringLiteral("The firm 99 does not exist"));
        // The second argument is the voucher type; the type alone is enough for the refusal.
        add("custody: voucher type 9", "", "TMethodAdmin", "DeleteVoucher",
            {qint32(11), qint32(9), qint32(1)},
            QStringLiteral("A voucher of type 9 cannot be deleted here"));

        // Results past the amount range, summed in SQL.
        const QString range = QStringLiteral("outside the amount range");
        // The received amount is valid by itself. Only the new total, 5 + 900000000000000 +
        // 30000000000000 = 930000000000005, is too large, so a check of the parameter alone would
        // let it through.
        add("receipt past the range", "stock", "TTStock", "DoAddToStock",
            receipt("1", "A1", 0, amount("30000000000000")), range);
        add("lines past the range", "stock", "TTStock", "DoAddLinesToStock",
            {"1", lines("A1", "30000000000000")}, range);
        add("cash past the range", "cash", "TCashLedger", "UpdateCashLedger",
            {qint32(20240305), qint32(20240305), amount("30000000000000"), zero, false, false},
            range);
        add("customer past the range", "customer", "TCashLedger", "UpdateCustLedger",
            customer(amount("7"), amount("30000000000000")), range);
        // No posting is involved: each stored receipt is in the range, and it is their sum that
        // cannot be answered as an amount.
        add("cash receipts summed past the range", "two receipts", "TCashLedger", "CashAmount",
            {qint32(20240305)}, range);

        // Amount texts: digits, an optional point and at most four decimals, in every form.
        const auto text = [&](const char *name, const char *value) {
            // Parameters are counted from 1 in the message, and Qty_in is the seventh value that
            // receipt builds.
            add(name, "", "TTStock", "DoAddToStock", receipt("1", "A1", 0, Value(value)),
                QStringLiteral("Parameter 7 (Qty_in) of TTStock.DoAddToStock: \"%1\" is not an"
                               " amount")
                    .arg(QString::fromLatin1(value)));
        };
        // A comma is refused both as a decimal sign and as a group separator, so "1,5" can become
        // neither 1.5 nor 15.
        text("text 1,5", "1,5");
        text("text 1,2,3", "1,2,3");
        text("text ,5", ",5");
        // A fifth decimal is refused, not rounded: 1.23456 does not become 1.2346.
        text("text five decimals", "1.23456");
        text("text blank", " 5");
        text("text plus", "+5");
        text("text lone point", "5.");
        add("cash text 1,5", "", "TCashLedger", "UpdateCashLedger",
            {qint32(20240305), qint32(20240305), Value("1,5"), zero, false, false},
            QStringLiteral("Parameter 3 (Debits) of TCashLedger.UpdateCashLedger: \"1,5\" is not"
                           " an amount"));
        // lines() takes its quantity through dec(), so the bad text is put into the finished JSON
        // instead.
        QJsonArray commaLine = lines("A1").toArray();
        QJsonObject l = commaLine.at(0).toObject();
        l.insert(QStringLiteral("Qty"), QStringLiteral("1,5"));
        // at(0) returned a copy, so the changed object has to be written back into the array.
        commaLine.replace(0, l);
        // The message counts rows from 1, so the array's element 0 is row 1.
        add("list text 1,5", "", "TTStock", "DoAddLinesToStock", {"1", QJsonValue(commaLine)},
            QStringLiteral("Field Qty of row 1 of the list is not an amount as text"));
    }
    // Puts 5 of A1 in stock, runs the setup, takes the snapshot, makes the call and compares. Both
    // preparations must come before the snapshot, or their own rows would count as changes.
    void refused()
    {
        QFETCH(QString, setup);
        QFETCH(QString, cls);
        QFETCH(QString, method);
        QFETCH(QList<Value>, args);
        QFETCH(QString, refusal);
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &conn = server.db.connection();
        auto client = server.asAdmin();
        // With stock on hand, an issue or a sale of 1 cannot fail for lack of balance, so the
        // refusal has to come from the value under test.
        QVERIFY(client
                    ->call("TTStock", "DoAddToStock",
                           {"1", "A1", qint32(0), qint32(0), qint16(1), amount("1"), amount("5"),
                            amount("0")})
                    .last()
                    .toBool());
        QVERIFY(setUp(*client, conn, setup));
        const QStringList before = snapshot(conn);
        const QString answer = refusalOf(*client, cls, method, args);
        // The text is cut to 300 characters for the failure output, since an answer could repeat a
        // very long code.
        QVERIFY2(answer.contains(refusal), qPrintable(answer.left(300)));
        QCOMPARE(snapshot(conn), before);
    }

    // A stored amount no amount can hold reads as an error, never as 0 or the nearest bound,
    // and nothing posts over it.
    void storedPastTheRange()
    {
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &conn = server.db.connection();
        // Stored with plain SQL, because a receipt leading to such a total is itself refused.
        conn.exec(QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date,"
                                 " Qty_in, Qty_out, Qty_book) VALUES (1, 'A', 0, 0,"
                                 " 930000000000000, 0, 0)"));
        auto client = server.asAdmin();
        const QString range = QStringLiteral("outside the amount range");
        const QString read = remoteError([&] {
            client->call("TTStock", "GetCurrentItemAmount",
                         {"A", qint32(1), qint32(0), qint32(0)});
        });
        QVERIFY2(read.contains(range), qPrintable(read));
        // The row as the engine holds it, read as text.
        const auto row = [&] {
            // Casting in SQL reads the stored number without turning it into an amount, which is
            // the very conversion that fails for this row.
            const db::Result r =
                conn.query(QStringLiteral("SELECT CAST(Qty_in AS TEXT), CAST(Qty_out AS TEXT) FROM"
                                          " Items_stock WHERE Item_id = 'A'"));
            return QStringList{r.text(0, 0), r.text(0, 1)};
        };
        const QStringList before = row();
        // Issuing 1 would be covered many times over by the stock, so the refusal must come from
        // the unreadable quantity.
        const QString issue =
            refusalOf(*client, QStringLiteral("TTStock"), QStringLiteral("DoOuTfrxomStock"),
                      {"1", "A", qint32(0), qint32(0), qint16(1), amount("1"), amount("1")});
        QVERIFY2(issue.contains(range), qPrintable(issue));
        QCOMPARE(row(), before);
    }

    // A success after a failure answers no error: the session keeps no earlier failure.
    void execForgetsAnEarlierFailure()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto client = server.asAdmin();
        QVERIFY(!client
                     ->call("TMethodAdmin", "Exec",
                            {n47::FullEncode(QStringLiteral("UPDATE No_Such_Table SET a = 1"))})
                     .last()
                     .toBool());
        // Makes sure there is an error text to forget; without it the last check could pass
        // without proving anything.
        QVERIFY(!client->call("TMethodAdmin", "ErrorMessage").last().toString().isEmpty());
        QVERIFY(client
                    ->call("TMethodAdmin", "Exec",
                           {n47::FullEncode(QStringLiteral("UPDATE Stores SET Address = NULL"
                                                           " WHERE Store_id = 0"))})
                    .last()
                    .toBool());
        // Asked on the same client as the failure, since the text belongs to its session.
        QCOMPARE(client->call("TMethodAdmin", "ErrorMessage").last().toString(), QString());
    }
};

} // namespace postingrefusals_test

NV_TEST_GUILESS_MAIN(postingrefusals_test::TestPostingRefusals)
#include "tst_postingrefusals.moc"
