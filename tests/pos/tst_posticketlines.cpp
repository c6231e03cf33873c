// The keyboard till's lines on a real server on both engines, as the cashier of station S1 on
// ticket 1 of 2024-03-14: a scanned or typed item priced and saved in one call with its stock,
// ledger and the ticket's totals; a repeated scan costing that call only; the pricing rules of
// a line; batch and expiry picked from the store's stock rows; the checks that refuse a line
// and store nothing; changes and deletions of saved lines; the store fixed once a line is
// saved; and a ticket deleted with its lines.
#include "client/foundation/stations/POSStation.h"
#include "client/frames/picker/Picker.h"
#include "client/pos/PosInvoice.h"
#include "client/pos/PosTicketModel.h"
#include "library/generations/data/grid/N52Grids.h"
#include "common/remote/PosRecords.h"
#include "common/settings/SetupRecord.h"
#include "platform/ui/Prompt.h"
#include "tests/pos/PosLineSeed.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

namespace posticketlines_test {

using namespace norvane;
using namespace norvane::pos;
using data::DataSetState;

namespace {

Currency money(const char *text)
{
    return Currency::fromString(QString::fromLatin1(text));
}

Currency field(const data::DataSet &ds, const char *name)
{
    return ds.fieldByName(QString::fromLatin1(name))->asCurrency();
}

// A stored line's values, in the order asked.
QStringList storedLine(test::PosLineServer &s, int row, const QString &columns)
{
    const db::Result r = s.db.connection().query(
        QStringLiteral("SELECT ") + columns
            + QStringLiteral(" FROM Trans_pos_b WHERE Cashier_id = 1 AND Row_id = ?"),
        {row});
    QStringList values;
    for (int c = 0; !r.isEmpty() && c < r.columnCount(); ++c)
        values << r.money(0, c).toString();
    return values;
}

Currency stockOut(test::PosLineServer &s, const QString &item)
{
    return s.db.connection()
        .query(QStringLiteral("SELECT Qty_out FROM Items_stock WHERE Store_id = 1 AND"
                              " Item_id = ? AND Batch_id = 0"),
               {item})
        .money(0, 0);
}

// Starts a line of the item, as typed into its cell.
void typeItem(PosTicketModel &t, const QString &item)
{
    data::DataSet &l = t.doc.db2;
    if (l.state() == DataSetState::Browse)
        l.append();
    l.fieldByName(u"Item_id")->setAsString(item);
}

void setField(PosTicketModel &t, const QString &name, const QString &value)
{
    data::Field *f = t.doc.db2.fieldByName(name);
    if (f->dataType() == data::FieldType::Currency)
        f->setAsCurrency(Currency::fromString(value));
    else
        f->setAsInteger(value.toInt());
}

// Dates in use and item 1001 kept by date, until the guard ends.
auto keptByDate(test::PosLineServer &s)
{
    shared::SetupData().UseExpireDate = true;
    s.db.connection().exec(QStringLiteral("UPDATE Items SET Use_Date = 1 WHERE Item_id = '1001'"));
    return qScopeGuard([&s] {
        shared::SetupData().UseExpireDate = false;
        s.db.connection().exec(
            QStringLiteral("UPDATE Items SET Use_Date = 0 WHERE Item_id = '1001'"));
    });
}

} // namespace

class tst_posticketlines : public QObject
{
    Q_OBJECT
    test::SharedServers<test::PosLineServer> m_servers{test::securityDatabase(),
                                                       test::posLineTables()};

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }
    void cleanup() { access::CurrentPOSID() = 0; }

    // "1001" and Space: the line priced, saved with its stock and ledger, the ticket totalled,
    // the next line open, nothing asked; the same scan again is one server call.
    void scanOfAKnownItem()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        access::CurrentPOSID() = 1;
        test::PromptRecorder prompts;
        PosTicketModel t;
        QVERIFY(t.open());
        QCOMPARE(t.doc.currentTransId(), 1);
        QVERIFY(!t.rules.storeLocked());
        QVERIFY(t.rules.entry.confirmItem(QStringLiteral("1001")));
        QCOMPARE(storedLine(server, 1,
                            QStringLiteral("Unit_qty, Qty, Price, Cost, TaxPercent,"
                                           " TaxAmount, Qty_out")),
                 (QStringList{"1", "1", "20", "20", "15", "3", "1"}));
        QCOMPARE(stockOut(server, QStringLiteral("1001")), money("1"));
        QCOMPARE(server.ledgerRow(1, QStringLiteral("1001"), 2024, 3),
                 (QList<Currency>{Currency(), money("1")}));
        const data::DataSet &h = t.doc.db1;
        QCOMPARE(field(h, "Items_cost"), money("20"));
        QCOMPARE(field(h, "TaxAmount"), money("3"));
        QCOMPARE(field(h, "Net_cost"), money("23"));
        QCOMPARE(t.doc.db2.state(), DataSetState::Insert);
        QCOMPARE(t.rules.entry.stockText(), QStringLiteral("99"));
        QVERIFY(t.rules.storeLocked());
        QCOMPARE(prompts.texts(), QStringList());

        QStringList &calls = session->client->methods;
        calls.clear();
        QVERIFY(t.rules.entry.confirmItem(QStringLiteral("1001")));
        qInfo("a repeated scan: %s", qPrintable(calls.join(QStringLiteral(", "))));
        QCOMPARE(calls, QStringList{QStringLiteral("TTStock.SavePOSLine")});
        QCOMPARE(field(h, "Net_cost"), money("46"));
        QCOMPARE(stockOut(server, QStringLiteral("1001")), money("2"));
        // The label follows the line shown, from what the saves answered.
        QCOMPARE(t.rules.entry.stockText(), QStringLiteral("98"));
        t.doc.db2.cancel();
        QVERIFY(t.doc.db2.locate(QStringLiteral("Row_id"), 1));
        QCOMPARE(t.rules.entry.stockText(), QStringLiteral("98"));
        QCOMPARE(calls.size(), 1);
    }

    // The price an item is proposed at, its unit's size and the quantity out of stock.
    void proposedPrices_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("qty");        // typed after the item; empty: the default 1
        QTest::addColumn<QStringList>("stored"); // Unit_qty, Qty, Price, Qty_out
        QTest::newRow("sold before at 9.50 and 10.00") << "1003"
                                                       << "" << QStringList{"1", "1", "10", "1"};
        QTest::newRow("never sold: the unit price") << "1002"
                                                    << "" << QStringList{"1", "1", "10", "1"};
        QTest::newRow("a default unit of 12") << "1004"
                                              << "2" << QStringList{"12", "2", "120", "24"};
    }
    void proposedPrices()
    {
        QFETCH(QString, item);
        QFETCH(QString, qty);
        QFETCH(QStringList, stored);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        access::CurrentPOSID() = 1;
        test::PromptRecorder prompts;
        prompts.answerYes = false;
        PosTicketModel t;
        QVERIFY(t.open());
        typeItem(t, item);
        if (!qty.isEmpty())
            setField(t, QStringLiteral("Qty"), qty);
        QVERIFY(t.rules.entry.saveTyped());
        QCOMPARE(storedLine(server, 1, QStringLiteral("Unit_qty, Qty, Price, Qty_out")), stored);
        QCOMPARE(prompts.boxTexts(), QStringList());
    }

    // The pricing rules of a line of 1001 (price 20, VAT 15) and of 1002 (no VAT).
    void pricingRules_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("typed");    // field=value, in order
        QTest::addColumn<QStringList>("expected"); // field=value
        QTest::newRow("discount amount 5")
            << "1001" << QStringList{"Disc_a=5"}
            << QStringList{"Cost=15", "Disc_b=25", "TaxAmount=2.25"};
        QTest::newRow("discount percent 10")
            << "1001" << QStringList{"Disc_b=10"} << QStringList{"Disc_a=2", "Cost=18"};
        QTest::newRow("net price 18 without discount")
            << "1001" << QStringList{"Cost=18"}
            << QStringList{"Disc_a=2", "Disc_b=10", "Price=20"};
        QTest::newRow("no VAT") << "1002" << QStringList{}
                                << QStringList{"TaxPercent=0", "TaxAmount=0", "Price=10"};
    }
    void pricingRules()
    {
        QFETCH(QString, item);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, expected);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        access::CurrentPOSID() = 1;
        PosTicketModel t;
        QVERIFY(t.open());
        typeItem(t, item);
        for (const QString &pair : typed)
            setField(t, pair.section(u'=', 0, 0), pair.section(u'=', 1));
        for (const QString &pair : expected)
            QCOMPARE(field(t.doc.db2, qPrintable(pair.section(u'=', 0, 0))).toString(),
                     pair.section(u'=', 1));
    }

    // Refused lines store nothing and stay in edit as typed.
    void refusals_data()
    {
        QTest::addColumn<QString>("setup"); // SQL run before the ticket opens
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("message"); // a message number, or the text shown
        QTest::newRow("quantity 0.5") << ""
                                      << "1001" << QStringList{"Qty=0.5"} << "13";
        QTest::newRow("discount above the price") << ""
                                                  << "1002" << QStringList{"Disc_a=12"} << "10";
        QTest::newRow("percent 120") << ""
                                     << "1001" << QStringList{"Disc_b=120"} << "10";
        QTest::newRow("batch -1") << ""
                                  << "1001" << QStringList{"Batch_id=-1"} << "11";
        QTest::newRow("price -1") << ""
                                  << "1001" << QStringList{"Price=-1"} << "14";
        QTest::newRow("unknown item") << ""
                                      << "NOPE" << QStringList{} << "Incorrect item number.";
        QTest::newRow("not for sale")
            << "UPDATE Items SET Can_sell = 0 WHERE Item_id = '1002'"
            << "1002" << QStringList{} << "The specified item is not allowed to sell.";
        QTest::newRow("more than the store holds")
            << "UPDATE Items_stock SET Qty_out = 48 WHERE Item_id = '1002'"
            << "1002" << QStringList{"Qty=3"} << "Balance of item (1002 - Bolt ) is (2)";
    }
    void refusals()
    {
        QFETCH(QString, setup);
        QFETCH(QString, item);
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        NV_SHARED_SERVER(server, m_servers);
        if (!setup.isEmpty())
            server.db.connection().exec(setup);
        auto session = server.adminSession();
        access::CurrentPOSID() = 1;
        PosTicketModel t;
        QVERIFY(t.open());
        const QString stock = server.stockText();
        const QString tickets = server.ticketText();
        test::PromptRecorder prompts;
        typeItem(t, item);
        for (const QString &pair : typed)
            setField(t, pair.section(u'=', 0, 0), pair.section(u'=', 1));
        QVERIFY(!t.rules.entry.saveTyped());
        bool number = false;
        const int id = message.toInt(&number);
        const QString text = number ? t.rules.msg(id) : message;
        QCOMPARE(prompts.boxTexts().size(), 1);
        QVERIFY2(prompts.boxTexts().constFirst().contains(text),
                 qPrintable(prompts.boxTexts().constFirst()));
        QCOMPARE(server.stockText(), stock);
        QCOMPARE(server.ticketText(), tickets);
        QCOMPARE(t.doc.db2.state(), DataSetState::Insert);
        QCOMPARE(t.doc.db2.fieldByName(u"Item_id")->asString(), item);
        for (const QString &pair : typed)
            QCOMPARE(t.doc.db2.fieldByName(pair.section(u'=', 0, 0))->asString(),
                     Currency::fromString(pair.section(u'=', 1)).toString());
    }

    // A ticket's customer: his class discount goes on the entered item as a percent with its
    // amount; a line above his available credit is refused (15).
    void customerTerms_data()
    {
        QTest::addColumn<int>("maxCredits"); // 0: no limit
        QTest::addColumn<bool>("saved");
        QTest::newRow("class discount") << 0 << true;
        QTest::newRow("above the credit") << 30 << false;
    }
    void customerTerms()
    {
        QFETCH(int, maxCredits);
        QFETCH(bool, saved);
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &c = server.db.connection();
        c.exec(QStringLiteral("INSERT INTO Cust_class (Class_id, Name_a, Name_e, Disc) VALUES"
                              " (1, 'جملة', 'Wholesale', 10)"));
        c.exec(
            QStringLiteral("INSERT INTO Customers (Cust_id, Cust_Code, Cust_name, Cust_nameE,"
                           " Class_id, Max_credits) VALUES (5, 'C5', 'عميل', 'Customer', 1, ?)"),
            {maxCredits});
        auto session = server.adminSession();
        access::CurrentPOSID() = 1;
        PosTicketModel t;
        QVERIFY(t.open());
        c.exec(QStringLiteral("UPDATE Trans_pos_a SET Cust_id = 5"));
        t.rules.refreshList();
        test::PromptRecorder prompts;
        typeItem(t, QStringLiteral("1001"));
        setField(t, QStringLiteral("Qty"), QStringLiteral("2"));
        const data::DataSet &l = t.doc.db2;
        QCOMPARE(field(l, "Disc_b"), money("10"));
        QCOMPARE(field(l, "Disc_a"), money("2"));
        QCOMPARE(field(l, "Cost"), money("18"));
        QCOMPARE(t.rules.entry.saveTyped(), saved);
        QCOMPARE(server.count(QStringLiteral("Trans_pos_b")), qint64(saved ? 1 : 0));
        if (saved)
            QCOMPARE(storedLine(server, 1, QStringLiteral("Disc_a, Disc_b, Cost, Qty_out")),
                     (QStringList{"2", "10", "18", "2"}));
        else
            QCOMPARE(prompts.boxTexts(), QStringList{t.rules.msg(PosMsg::CreditLimit)});
    }

    // A paid ticket takes no new line (18); a returned line is closed to edit (16).
    void closedLines()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        access::CurrentPOSID() = 1;
        PosTicketModel t;
        QVERIFY(t.open());
        QVERIFY(t.rules.entry.confirmItem(QStringLiteral("1001")));
        t.doc.db2.cancel();
        server.db.connection().exec(QStringLiteral("UPDATE Trans_pos_b SET Qty_in = 1"));
        t.rules.refreshList();
        test::PromptRecorder prompts;
        QVERIFY_THROWS_EXCEPTION(std::exception, t.doc.db2.edit());
        QCOMPARE(prompts.boxTexts(), QStringList{t.rules.msg(PosMsg::ReturnedLine)});
        server.db.connection().exec(QStringLiteral("UPDATE Trans_pos_b SET Qty_in = 0"));
        server.db.connection().exec(QStringLiteral("UPDATE Trans_pos_a SET Amount_Cash = 23"));
        t.rules.refreshList();
        prompts.clear();
        QVERIFY_THROWS_EXCEPTION(std::exception, t.doc.db2.append());
        QCOMPARE(prompts.boxTexts(), QStringList{t.rules.msg(PosMsg::PaidOrReturned)});
        QCOMPARE(server.count(QStringLiteral("Trans_pos_b")), qint64(1));
    }

    // Changes and deletions of saved lines move only the difference; a rebuild afterwards
    // changes no row.
    void changesAndDeletion()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        access::CurrentPOSID() = 1;
        test::PromptRecorder prompts;
        prompts.answerYes = false;
        PosTicketModel t;
        QVERIFY(t.open());
        data::DataSet &l = t.doc.db2;
        typeItem(t, QStringLiteral("1001"));
        setField(t, QStringLiteral("Unit_id"), QStringLiteral("1"));
        setField(t, QStringLiteral("Qty"), QStringLiteral("3"));
        QVERIFY(t.rules.entry.saveTyped());
        QVERIFY(t.rules.entry.confirmItem(QStringLiteral("1002")));
        l.cancel();
        QCOMPARE(stockOut(server, QStringLiteral("1001")), money("3"));
        // 3 to 2: one back.
        QVERIFY(l.locate(QStringLiteral("Row_id"), 1));
        l.edit();
        setField(t, QStringLiteral("Qty"), QStringLiteral("2"));
        l.post();
        QCOMPARE(stockOut(server, QStringLiteral("1001")), money("2"));
        // Item 1001 to 1002 on the saved line: 1002 out, 1001's stored quantity back.
        QVERIFY(l.locate(QStringLiteral("Row_id"), 1));
        l.edit();
        l.fieldByName(u"Item_id")->setAsString(QStringLiteral("1002"));
        l.post();
        QCOMPARE(stockOut(server, QStringLiteral("1001")), Currency());
        QCOMPARE(stockOut(server, QStringLiteral("1002")), money("2"));
        QCOMPARE(field(t.doc.db1, "Items_cost"), money("20"));
        // Deleting gives back exactly the stored quantity.
        QVERIFY(l.locate(QStringLiteral("Row_id"), 2));
        l.deleteRecord();
        QCOMPARE(stockOut(server, QStringLiteral("1002")), money("1"));
        QCOMPARE(field(t.doc.db1, "Items_cost"), money("10"));
        QCOMPARE(server.count(QStringLiteral("Trans_pos_b")), qint64(1));
        QCOMPARE(server.rebuildChanges(*session->client), QString());
        QCOMPARE(prompts.boxTexts(), QStringList());
    }

    // A scanned price other than the stored one: asked after the save, "No" keeps the stored
    // price, "Yes" stores the line's.
    void fixSalesPrice_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("stored");
        QTest::newRow("no") << false << "20";
        QTest::newRow("yes") << true << "12.5";
    }
    void fixSalesPrice()
    {
        QFETCH(bool, yes);
        QFETCH(QString, stored);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        access::CurrentPOSID() = 1;
        test::PromptRecorder prompts;
        prompts.answerYes = yes;
        PosTicketModel t;
        QVERIFY(t.open());
        typeItem(t, QStringLiteral("1001"));
        setField(t, QStringLiteral("Price"), QStringLiteral("12.5"));
        QVERIFY(t.rules.entry.saveTyped());
        QCOMPARE(storedLine(server, 1, QStringLiteral("Price")), QStringList{"12.5"});
        QCOMPARE(prompts.texts().size(), 1);
        QVERIFY2(prompts.texts().constFirst().contains(QStringLiteral("(1001)")),
                 qPrintable(prompts.texts().constFirst()));
        QCOMPARE(server.db.connection()
                     .query(QStringLiteral("SELECT Price FROM Items_units WHERE Item_id = '1001'"
                                           " AND Unit_id = 1"))
                     .money(0, 0)
                     .toString(),
                 stored);
    }

    // Scanned codes: a layout's code gives the item and its price, and the price differing
    // from the stored one is asked after the save (while it is asked, another station's line
    // save completes: nothing is held); a three-part code gives the batch and expiry; a code
    // of Items_Barcode gives its item.
    void scannedCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("layout");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("stored"); // Item_id, Batch_id, Exp_date, Price
        QTest::addColumn<QString>("unitPrice");  // Items_units.Price of 1001 afterwards
        QTest::addColumn<int>("questions");
        QTest::newRow("layout, no") << "200100101250" << true << false
                                    << QStringList{"1001", "0", "0", "1250"} << "20" << 1;
        QTest::newRow("layout, yes") << "200100101250" << true << true
                                     << QStringList{"1001", "0", "0", "1250"} << "1250" << 1;
        QTest::newRow("batch and expiry")
            << "1001$7$251231" << false << false << QStringList{"1001", "7", "20251231", "20"}
            << "20" << 0;
        QTest::newRow("a code of Items_Barcode")
            << "6281000000011" << false << false << QStringList{"1001", "0", "0", "20"} << "20"
            << 0;
    }
    void scannedCodes()
    {
        QFETCH(QString, code);
        QFETCH(bool, layout);
        QFETCH(bool, yes);
        QFETCH(QStringList, stored);
        QFETCH(QString, unitPrice);
        QFETCH(int, questions);
        NV_SHARED_SERVER(server, m_servers);
        server.db.connection().exec(QStringLiteral(
            "INSERT INTO Items_Barcode (Item_id, BarCode) VALUES ('1001', '6281000000011')"));
        const auto dropCode = qScopeGuard(
            [&] { server.db.connection().exec(QStringLiteral("DELETE FROM Items_Barcode")); });
        server.openTicket(2, 50);
        auto session = server.adminSession();
        // The layout of the settings the login loaded.
        shared::TAppSetupDataRec &setup = shared::SetupData();
        const shared::TAppSetupDataRec before = setup;
        const auto restore = qScopeGuard([&] { setup = before; });
        if (layout) {
            setup.UseCustomBarcodeSetting = true;
            setup.BarcodeFieldListStr = QStringLiteral("Flag+Item_code+Price");
            setup.Barcode_FieldList = setup.BarcodeFieldListStr.split(u'+');
            setup.Barcode_DegitsCountList = QStringList{"2", "5", "5"};
        }
        access::CurrentPOSID() = 1;
        // Station 2 saves a line while this cashier is asked.
        auto other = server.loggedIn(QStringLiteral("admin"), test::AdminPassword);
        remote::PosLine line;
        line.store = 1;
        line.cashier = 2;
        line.transId = 50;
        line.item = QStringLiteral("1002");
        line.unit = 1;
        line.unitQty = line.qty = money("1");
        line.price = line.cost = money("10");
        QStringList asked;
        bool otherSaved = false;
        const auto answerer = ui::setAnswerer([&](const ui::PromptRequest &r) {
            asked << r.text;
            if (r.kind != ui::PromptKind::Question)
                return r.defaultAnswer;
            otherSaved = other
                             ->call("TTStock", "SavePOSLine",
                                    {QJsonValue(remote::WriteRecords<remote::PosLine>({line}))})
                             .last()
                             .toBool();
            return yes ? ui::PromptAnswer::Yes : ui::PromptAnswer::No;
        });
        const auto putBack = qScopeGuard([&] { ui::setAnswerer(answerer); });
        PosTicketModel t;
        QVERIFY(t.open());
        QVERIFY2(t.rules.entry.confirmItem(code), qPrintable(asked.join(u'|')));
        QCOMPARE(storedLine(server, 1, QStringLiteral("Batch_id, Exp_date, Price")),
                 stored.mid(1));
        QCOMPARE(server.db.connection()
                     .query(QStringLiteral("SELECT Item_id FROM Trans_pos_b WHERE Cashier_id = 1"))
                     .text(0, 0),
                 stored.constFirst());
        QCOMPARE(asked.size(), questions);
        if (questions > 0) {
            QVERIFY2(asked.constFirst().contains(QStringLiteral("(1001)")),
                     qPrintable(asked.constFirst()));
            QVERIFY(otherSaved);
        }
        QCOMPARE(server.db.connection()
                     .query(QStringLiteral("SELECT Price FROM Items_units WHERE Item_id = '1001'"
                                           " AND Unit_id = 1"))
                     .money(0, 0)
                     .toString(),
                 unitPrice);
    }

    // Dates in use, item 1001 kept by date: a plain code picks its batch and expiry from the
    // store's stock rows before the save (a row's price above 0 taken); a cancelled pick saves
    // without a batch; an item not kept by date asks nothing.
    void batchPicks_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QVariantMap>("answer"); // empty: the pick is cancelled
        QTest::addColumn<int>("picks");
        QTest::addColumn<QStringList>("stored"); // Batch_id, Exp_date, Price
        QTest::addColumn<QString>("batchOut");   // Qty_out of batch 7 afterwards
        const QVariantMap batch7{{QStringLiteral("Batch_id"), 7},
                                 {QStringLiteral("Exp_date"), 20251231},
                                 {QStringLiteral("Price"), 0},
                                 {QStringLiteral("Stock"), 5}};
        QVariantMap priced = batch7;
        priced.insert(QStringLiteral("Price"), 25);
        QTest::newRow("batch picked")
            << "1001" << batch7 << 1 << QStringList{"7", "20251231", "20"} << "1";
        QTest::newRow("the row's price")
            << "1001" << priced << 1 << QStringList{"7", "20251231", "25"} << "1";
        QTest::newRow("pick cancelled")
            << "1001" << QVariantMap() << 1 << QStringList{"0", "0", "20"} << "0";
        QTest::newRow("not kept by date")
            << "1002" << QVariantMap() << 0 << QStringList{"0", "0", "10"} << "0";
    }
    void batchPicks()
    {
        QFETCH(QString, item);
        QFETCH(QVariantMap, answer);
        QFETCH(int, picks);
        QFETCH(QStringList, stored);
        QFETCH(QString, batchOut);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        const auto dates = keptByDate(server);
        access::CurrentPOSID() = 1;
        test::PromptRecorder prompts;
        prompts.answerYes = false;
        frames::picker::ScopedPickerAnswers answers;
        if (answer.isEmpty())
            answers.pushCancel();
        else
            answers.push(answer);
        PosTicketModel t;
        QVERIFY(t.open());
        QVERIFY(t.rules.entry.confirmItem(item));
        QCOMPARE(answers.calls().size(), picks);
        if (picks > 0)
            QCOMPARE(answers.calls()[0].arguments, (QVariantList{1, item, 1, false}));
        QCOMPARE(storedLine(server, 1, QStringLiteral("Batch_id, Exp_date, Price")), stored);
        QCOMPARE(server.db.connection()
                     .query(QStringLiteral("SELECT Qty_out FROM Items_stock WHERE Item_id ="
                                           " '1001' AND Batch_id = 7"))
                     .money(0, 0)
                     .toString(),
                 batchOut);
        QCOMPARE(t.doc.db2.state(), DataSetState::Insert);
    }

    // Dates in use: Space in the batch or expiry cell picks the line's stock row without saving
    // it; Enter in the batch cell picks and saves the line, and the next one opens.
    void batchKeys()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        const auto dates = keptByDate(server);
        access::CurrentPOSID() = 1;
        test::PromptRecorder prompts;
        prompts.answerYes = false;
        auto *screen = TPosInvoice::CreateForm(0);
        const auto closeScreen = qScopeGuard([&] {
            screen->close();
            QCoreApplication::processEvents();
        });
        screen->resize(1100, 640);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen));
        frames::document::DocModel &doc = screen->model();
        QCOMPARE(doc.UnitColumn, 4);
        data::DataSet &l = doc.db2;
        screen->G->setFocus();
        l.append();
        l.fieldByName(u"Item_id")->setAsString(QStringLiteral("1001"));
        frames::picker::ScopedPickerAnswers answers;
        const QVariantMap batch7{{QStringLiteral("Batch_id"), 7},
                                 {QStringLiteral("Exp_date"), 20251231},
                                 {QStringLiteral("Price"), 0},
                                 {QStringLiteral("Stock"), 5}};
        answers.push(batch7);
        answers.push(batch7);
        for (const int column :
             {frames::document::DocColumn::ExpDate, frames::document::DocColumn::Batch}) {
            screen->selectLineColumn(column);
            QTest::keyClick(screen->G, Qt::Key_Space);
        }
        QCOMPARE(answers.calls().size(), 2);
        QCOMPARE(l.fieldByName(u"Batch_id")->asInteger(), 7);
        QCOMPARE(l.fieldByName(u"Exp_date")->asInteger(), 20251231);
        QCOMPARE(server.count(QStringLiteral("Trans_pos_b")), qint64(0));

        answers.push(batch7);
        QTest::keyClick(screen->G, Qt::Key_Return);
        QCOMPARE(answers.calls().size(), 3);
        QCOMPARE(storedLine(server, 1, QStringLiteral("Batch_id, Exp_date, Price")),
                 (QStringList{"7", "20251231", "20"}));
        QCOMPARE(l.state(), DataSetState::Insert);
        QCOMPARE(screen->selectedLineColumn(), int(frames::document::DocColumn::Item));
        QCOMPARE(prompts.boxTexts(), QStringList());
    }

    // The window: Space saves a typed item's line and opens the next one, the stock label
    // shows what is left; Space in an empty item cell opens the list of sellable items; the
    // quantity cell takes no letters. Screenshots in both languages.
    void window()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        access::CurrentPOSID() = 1;
        test::PromptRecorder prompts;
        auto *screen = TPosInvoice::CreateForm(0);
        screen->resize(1100, 640);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        // The keys go to the grid of the active window.
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen));
        frames::document::DocModel &doc = screen->model();
        data::DataSet &l = doc.db2;
        screen->G->setFocus();
        l.append();
        screen->selectLineColumn(frames::document::DocColumn::Item);
        l.fieldByName(u"Item_id")->setAsString(QStringLiteral("1001"));
        QTest::keyClick(screen->G, Qt::Key_Space);
        QCOMPARE(server.count(QStringLiteral("Trans_pos_b")), qint64(1));
        QCOMPARE(l.state(), DataSetState::Insert);
        QCOMPARE(screen->lblCurItemLedger->captionE(), QStringLiteral("99"));

        frames::picker::ScopedPickerAnswers answers;
        answers.push({{QStringLiteral("Item_id"), QStringLiteral("1002")}});
        screen->selectLineColumn(frames::document::DocColumn::Item);
        QTest::keyClick(screen->G, Qt::Key_Space);
        QCOMPARE(answers.calls().size(), 1);
        QCOMPARE(answers.calls()[0].arguments, QVariantList{4});
        QCOMPARE(l.fieldByName(u"Item_id")->asString(), QStringLiteral("1002"));
        QCOMPARE(field(l, "Price"), money("10"));
        // Enter in the item name cell saves the picked line and opens the next.
        screen->selectLineColumn(frames::document::DocColumn::ItemName);
        QTest::keyClick(screen->G, Qt::Key_Return);
        QCOMPARE(server.count(QStringLiteral("Trans_pos_b")), qint64(2));
        QCOMPARE(l.state(), DataSetState::Insert);
        QCOMPARE(field(doc.db1, "Items_cost"), money("30"));
        l.fieldByName(u"Item_id")->setAsString(QStringLiteral("1002"));

        screen->selectLineColumn(doc.UnitColumn + 1); // the quantity, after the unit
        QTest::keyClick(screen->G, Qt::Key_A);
        for (const QLineEdit *editor : screen->G->findChildren<QLineEdit *>())
            QVERIFY2(!editor->isVisible(),
                     qPrintable(editor->text() + u' '
                                + QString::number(screen->selectedLineColumn()) + u' '
                                + QString::number(doc.UnitColumn)));
        QCOMPARE(field(l, "Qty"), money("1"));
        const QStringList files = test::saveScreenshots(screen, QStringLiteral("PosTicketLines"));
        QCOMPARE(files.size(), 2);
        QVERIFY(!files.contains(QString()));
        l.cancel();
        screen->close();
        QCoreApplication::processEvents();
        QCOMPARE(prompts.boxTexts(), QStringList());
    }

    // An unpaid ticket of two lines is deleted with them: both back in stock, lines and header
    // marked deleted.
    void deleteTicketWithLines()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        access::CurrentPOSID() = 1;
        PosTicketModel t;
        QVERIFY(t.open());
        QVERIFY(t.rules.entry.confirmItem(QStringLiteral("1001")));
        QVERIFY(t.rules.entry.confirmItem(QStringLiteral("1002")));
        t.doc.db2.cancel();
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        t.rules.deleteTicket();
        QCOMPARE(prompts.texts().size(), 1);
        QVERIFY(prompts.texts().constFirst().startsWith(
            t.rules.msg(PosMsg::ConfirmDelete).replace(u'@', QStringLiteral("1"))));
        QCOMPARE(stockOut(server, QStringLiteral("1001")), Currency());
        QCOMPARE(stockOut(server, QStringLiteral("1002")), Currency());
        QCOMPARE(server.count(QStringLiteral("Trans_pos_b"), QStringLiteral("Deleted = 1")),
                 qint64(2));
        QCOMPARE(server.count(QStringLiteral("Trans_pos_a"), QStringLiteral("Deleted = 1")),
                 qint64(1));
    }
};

} // namespace posticketlines_test

NV_TEST_MAIN(posticketlines_test::tst_posticketlines)
#include "tst_posticketlines.moc"
