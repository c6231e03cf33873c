// The receiving voucher on the document frame, driven through its model on a real server on
// both engines: numbering, lines and their stock and ledger effects, refusals that leave
// nothing behind, header changes carried to the lines, deletion and closing, the structured
// barcode, and the window's keys and looks.
#include "client/frames/document/DocModel.h"
#include "client/stock/vouchers/StockIn.h"
#include "tests/stock-common/StockSeed.h"
#include "tests/support/RefusedRows.h"
#include "tests/support/SharedServers.h"
#include "tests/support/TestMain.h"

#include <QKeyEvent>
#include <QtTest>

namespace stockin_test {

using namespace norvane;
using namespace norvane::stock;
using norvane::data::DataSetState;

namespace {

const QString Item = QStringLiteral("AB-12X");
const QString Other = QStringLiteral("CD-34Y");
const QString StockInKey = QStringLiteral("Stock_In");

struct Line {
    QString item;
    int unit;
    double qty;
    double cost;
    double price;
};

// The samples on top of the fixture's: the barcode, a second item, today 2024-01-15.
void seed(test::StockScreenServer &server)
{
    server.seedStockSamples();
    server.db.connection().exec(QStringLiteral("INSERT INTO Items_Barcode (BarCode, Item_ID)"
                                               " VALUES ('12345670', 'AB-12X')"));
    test::addPart(server, 0, 0);
}

// Types a line with its cost and price and saves it; answers whether it was saved.
bool addLine(frames::document::DocModel &doc, const Line &l)
{
    return test::saveLine(doc, l.item, l.unit, l.qty, false, l.cost, l.price);
}

// The stock rebuild is the administrator's: as Admin it finds nothing to mend; the screen's user
// is refused it, and nothing changes either way.
void rebuildFindsNothing(test::StockScreenServer &server)
{
    const QString before = test::stockState(server);
    QCOMPARE(access::StockClient().RecalcItemStockAndLedger(false, rpc::Callback()),
             !test::screenUserRow());
    QCOMPARE(test::stockState(server), before);
}

} // namespace

class tst_stockin : public QObject
{
    Q_OBJECT

private slots:
    // Every case runs as Admin and as a user of the "Sellers" group holding exactly the rights of
    // "Stock_In": the server's rights table must allow everything the screen does for him.
    void initTestCase_data() { test::addEngineAndScreenUserRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // The walk through a voucher: header, barcode, unit size, prices kept, edits by
    // difference, a second line, a wrong item; then a rebuild finds nothing to mend.
    void receivingVoucher()
    {
        NV_SHARED_SERVER(server, m_servers);
        seed(server);
        clock::FixedClock today(QDateTime(QDate(2024, 1, 15), QTime(9, 0)));
        auto session = server.rowSession(StockInKey);
        test::PromptRecorder prompts;

        frames::document::DocModel doc(StockInType(), 0);
        QVERIFY(doc.open());
        QCOMPARE(doc.db1.state(), DataSetState::Insert);
        QVERIFY(doc.pNewRecord);
        doc.db1.fieldByName(u"Store_id")->setAsInteger(1);
        doc.db2.append(); // entering the lines saves the header
        QCOMPARE(test::firstRow(
                     server, "SELECT Store_id, Trans_type, Trans_id, Trans_date, Deleted, Posted,"
                             " User_id FROM Trans_a"),
                 (QVariantList{1, 1, 1, 20240115, 0, 0, test::rowUserId()}));

        data::Field *item = doc.db2.fieldByName(u"Item_id");
        item->setAsString(QStringLiteral("12345670"));
        QCOMPARE(item->asString(), Item);
        QCOMPARE(doc.db2.fieldByName(u"Unit_id")->asInteger(), 1);
        doc.db2.fieldByName(u"Unit_id")->setAsInteger(2);
        QCOMPARE(doc.db2.fieldByName(u"Unit_qty")->asCurrency(), test::money(12));
        doc.db2.fieldByName(u"Qty")->setAsCurrency(test::money(3));
        doc.db2.fieldByName(u"Cost")->setAsCurrency(test::money(50));
        doc.db2.fieldByName(u"Price")->setAsCurrency(test::money(70));
        doc.db2.post();
        QCOMPARE(prompts.requests.size(), 0);
        QCOMPARE(test::firstRow(
                     server, "SELECT Store_id, Trans_type, Trans_id, Row_id, Qty_in FROM Trans_b"),
                 (QVariantList{1, 1, 1, 1, QVariant::fromValue(test::money(36))}));
        QCOMPARE(server.stockRow(1, Item), test::moneys({36, 0}));
        QCOMPARE(test::ledgerMonth(server, 1, Item, 2024, 1), test::moneys({0, 36, 0, 36}));
        QCOMPARE(test::firstRow(server,
                                "SELECT Cost, Price FROM Items_units WHERE Item_id = 'AB-12X' AND"
                                " Unit_id = 2"),
                 (QVariantList{QVariant::fromValue(test::money(50)),
                               QVariant::fromValue(test::money(70))}));
        QCOMPARE(doc.totalPurch(), test::money(150));
        QCOMPARE(doc.totalSales(), test::money(210));

        doc.db2.edit();
        doc.db2.fieldByName(u"Qty")->setAsCurrency(test::money(2));
        doc.db2.post();
        QCOMPARE(server.stockRow(1, Item), test::moneys({24, 0}));
        QCOMPARE(test::ledgerMonth(server, 1, Item, 2024, 1).value(3), test::money(24));
        QCOMPARE(prompts.requests.size(), 0);

        QVERIFY(addLine(doc, {Item, 1, 5, 4.5, 0}));
        QCOMPARE(server.stockRow(1, Item), test::moneys({29, 0}));
        QCOMPARE(test::ledgerMonth(server, 1, Item, 2024, 1).value(3), test::money(29));
        QCOMPARE(test::firstRow(server,
                                "SELECT Cost, Price FROM Items_units WHERE Item_id = 'AB-12X' AND"
                                " Unit_id = 1"),
                 (QVariantList{QVariant::fromValue(test::money(4.5)),
                               QVariant::fromValue(test::money(0))}));
        QCOMPARE(prompts.requests.size(), 0);

        QVERIFY(!addLine(doc, {QStringLiteral("NOPE"), 1, 1, 0, 0}));
        QCOMPARE(prompts.boxTexts().value(0), QStringLiteral("Incorrect item number."));
        QCOMPARE(doc.db2.state(), DataSetState::Insert);
        doc.db2.cancel();
        QCOMPARE(server.count(QStringLiteral("Trans_b")), 2);
        QCOMPARE(server.stockRow(1, Item), test::moneys({29, 0}));

        rebuildFindsNothing(server);
    }

    // A refusal inside a line save leaves stock, ledger and rows as they were.
    void refusals()
    {
        NV_SHARED_SERVER(server, m_servers);
        seed(server);
        clock::FixedClock today(QDateTime(QDate(2024, 1, 15), QTime(9, 0)));
        auto session = server.rowSession(StockInKey);
        test::PromptRecorder prompts;
        frames::document::DocModel doc(StockInType(), 0);
        QVERIFY(doc.open());
        test::saveHeader(doc, 1);
        QVERIFY(addLine(doc, {Item, 1, 5, 0, 0}));
        // The five pieces left the store on another document.
        server.db.connection().exec(QStringLiteral(
            "UPDATE Items_stock SET Qty_out = 5 WHERE Item_id = 'AB-12X' AND Store_id = 1"));
        const QString before = test::stockState(server);

        // The old item's receipt taken back is judged at the save's commit, which refuses it:
        // the line shows again what the server holds.
        doc.db2.edit();
        doc.db2.fieldByName(u"Item_id")->setAsString(Other);
        prompts.requests.clear();
        doc.db2.post();
        QCOMPARE(prompts.boxTexts().size(), 1);
        QVERIFY2(prompts.boxTexts().value(0).contains(Item),
                 qPrintable(prompts.texts().join('|')));
        QCOMPARE(doc.db2.state(), DataSetState::Browse);
        QCOMPARE(doc.db2.fieldByName(u"Item_id")->asString(), Item);
        QCOMPARE(test::stockState(server), before);
        QCOMPARE(test::firstRow(server, "SELECT Item_id FROM Trans_b"), QVariantList{Item});

        // The database refuses the row itself: the stock posted for it goes back.
        const test::RefusedRows refused(server.db.connection(), QStringLiteral("Trans_b"));
        prompts.requests.clear();
        QVERIFY(addLine(doc, {Other, 1, 4, 0, 0}));
        QCOMPARE(prompts.boxTexts().size(), 1);
        QVERIFY(prompts.boxTexts().value(0).startsWith(QStringLiteral("Error: ")));
        QCOMPARE(test::stockState(server), before);
        QCOMPARE(server.count(QStringLiteral("Trans_b")), 1);
        QCOMPARE(doc.db2.recordCount(), 1);
    }

    // Numbers run per type over all stores and are never handed out twice.
    void numbering()
    {
        NV_SHARED_SERVER(server, m_servers);
        seed(server);
        auto session = server.rowSession(StockInKey);
        QCOMPARE(access::CurrentUser().User_ID, test::rowUserId());
        test::PromptRecorder prompts;
        frames::document::DocModel doc(StockInType(), 0);
        QVERIFY(doc.open());
        test::saveHeader(doc, 2);
        QCOMPARE(doc.currentTransId(), 1);
        test::saveHeader(doc, 1);
        QCOMPARE(doc.currentTransId(), 2);

        QVERIFY(addLine(doc, {Item, 1, 1, 0, 0}));
        QVERIFY(addLine(doc, {Item, 1, 1, 0, 0}));
        doc.db2.last();
        doc.db2.deleteRecord();
        QCOMPARE(server.count(QStringLiteral("Trans_b")), 1);
        QVERIFY(addLine(doc, {Item, 1, 1, 0, 0}));
        QCOMPARE(doc.db2.fieldByName(u"Row_id")->asInteger(), 3);
        const QList<Currency> stock = server.stockRow(1, Item);
        QCOMPARE(stock.value(0) - stock.value(1), test::money(2));
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.boxTexts().join(u'\n')));
    }

    // Closing leaves no empty header; deleting reverses the lines and marks the document.
    void closeAndDelete_data()
    {
        QTest::addColumn<bool>("showDeleted");
        QTest::newRow("deleted hidden") << false;
        QTest::newRow("deleted shown") << true;
    }
    void closeAndDelete()
    {
        QFETCH(bool, showDeleted);
        NV_SHARED_SERVER(server, m_servers);
        seed(server);
        auto session = server.rowSession(StockInKey);
        test::PromptRecorder prompts;
        {
            frames::document::DocModel doc(StockInType(), 0);
            QVERIFY(doc.open());
            test::saveHeader(doc, 1);
            QCOMPARE(server.count(QStringLiteral("Trans_a")), 1);
            doc.closing();
            QCOMPARE(server.count(QStringLiteral("Trans_a")), 0);
        }
        shared::SetupData().Show_Del_Document = showDeleted;
        auto restore = qScopeGuard([] { shared::SetupData().Show_Del_Document = false; });
        frames::document::DocModel doc(StockInType(), 0);
        QVERIFY(doc.open());
        test::saveHeader(doc, 1);
        const int id = doc.currentTransId();
        QVERIFY(addLine(doc, {Item, 2, 2, 0, 0}));
        QCOMPARE(server.stockRow(1, Item), test::moneys({24, 0}));
        prompts.answerYes = true;
        doc.deleteDocument();
        QVERIFY(prompts.requests.last().text.startsWith(
            QStringLiteral("Attempt to delete transaction number (%1).").arg(id)));
        QCOMPARE(server.count(QStringLiteral("Trans_a"), QStringLiteral("Deleted = 1")), 1);
        QCOMPARE(server.count(QStringLiteral("Trans_b"), QStringLiteral("Deleted = 1")), 1);
        const QList<Currency> stock = server.stockRow(1, Item);
        QCOMPARE(stock.value(0) - stock.value(1), Currency());
        QCOMPARE(doc.hasHeader() && doc.currentTransId() == id, showDeleted);
        if (showDeleted) {
            QVERIFY(doc.isDeleted());
            QVERIFY(doc.linesReadOnly());
            QVERIFY_THROWS_EXCEPTION(std::exception, doc.db2.append());
        }
        doc.closing(); // a deleted document with lines stays
        QCOMPARE(server.count(QStringLiteral("Trans_a")), 1);
    }

    // A saved header's new date and store carry its lines, their ledger months and serials.
    void headerChanges()
    {
        NV_SHARED_SERVER(server, m_servers);
        seed(server);
        clock::FixedClock today(QDateTime(QDate(2024, 1, 15), QTime(9, 0)));
        auto session = server.rowSession(StockInKey);
        test::PromptRecorder prompts;
        frames::document::DocModel doc(StockInType(), 0);
        QVERIFY(doc.open());
        test::saveHeader(doc, 1);
        QVERIFY(addLine(doc, {Item, 1, 5, 0, 0}));
        QVERIFY(addLine(doc, {Other, 1, 2, 0, 0}));
        server.db.connection().exec(QStringLiteral(
            "INSERT INTO Trans_b_serials (Store_id, Trans_type, Trans_id, Row_id, Item_id,"
            " SerialN0) VALUES (1, 1, 1, 1, 'AB-12X', 'SN-1')"));

        doc.db1.edit();
        doc.db1.fieldByName(u"Trans_date")->setAsInteger(20240210);
        doc.db1.post();
        QCOMPARE(server.count(QStringLiteral("Trans_b"), QStringLiteral("Trans_date = 20240210")),
                 2);
        QCOMPARE(test::ledgerMonth(server, 1, Item, 2024, 1).value(1), Currency());
        QCOMPARE(test::ledgerMonth(server, 1, Item, 2024, 2).value(1), test::money(5));
        QCOMPARE(test::ledgerMonth(server, 1, Other, 2024, 2).value(1), test::money(2));

        doc.db1.edit();
        doc.db1.fieldByName(u"Store_id")->setAsInteger(2);
        doc.db1.post();
        QCOMPARE(server.count(QStringLiteral("Trans_b"), QStringLiteral("Store_id = 2")), 2);
        QCOMPARE(server.count(QStringLiteral("Trans_b_serials"), QStringLiteral("Store_id = 2")),
                 1);
        QCOMPARE(server.stockRow(2, Item).value(0) - server.stockRow(2, Item).value(1),
                 test::money(5));
        const QList<Currency> old = server.stockRow(1, Item);
        QCOMPARE(old.value(0) - old.value(1), Currency());
        // A later edit of a moved line works on its new store.
        doc.db2.first();
        doc.db2.edit();
        doc.db2.fieldByName(u"Qty")->setAsCurrency(test::money(6));
        doc.db2.post();
        QCOMPARE(server.stockRow(2, Item).value(0) - server.stockRow(2, Item).value(1),
                 test::money(6));
        QCOMPARE(prompts.boxTexts(), QStringList());

        rebuildFindsNothing(server);
    }

    // Validation messages stop a line before anything is posted.
    void validation_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("qty");
        QTest::addColumn<QString>("message");
        QTest::newRow("half a unit") << Item << 1 << 0.5 << "Invalid quantity value.";
        QTest::newRow("no quantity") << Item << 2 << 0.0 << "Invalid quantity value.";
        QTest::newRow("assembled")
            << QStringLiteral("AS-1") << 1 << 1.0 << "Can't add an assembled Item.";
    }
    void validation()
    {
        QFETCH(QString, item);
        QFETCH(int, unit);
        QFETCH(double, qty);
        QFETCH(QString, message);
        NV_SHARED_SERVER(server, m_servers);
        seed(server);
        server.db.connection().exec(
            QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Is_asm) VALUES"
                           " ('AS-1', 'A', 'Assembled', 1, 1)"));
        server.db.connection().exec(QStringLiteral(
            "INSERT INTO Items_units (Item_id, Unit_id, Qty) VALUES ('AS-1', 1, 1)"));
        auto session = server.rowSession(StockInKey);
        test::PromptRecorder prompts;
        frames::document::DocModel doc(StockInType(), 0);
        QVERIFY(doc.open());
        test::saveHeader(doc, 1);
        doc.db2.append();
        doc.db2.fieldByName(u"Item_id")->setAsString(item);
        doc.db2.fieldByName(u"Unit_id")->setAsInteger(unit);
        doc.db2.fieldByName(u"Qty")->setAsCurrency(test::money(qty));
        QVERIFY_THROWS_EXCEPTION(std::exception, doc.db2.post());
        QCOMPARE(prompts.boxTexts().last(), message);
        QCOMPARE(server.count(QStringLiteral("Trans_b")), 0);
        QCOMPARE(server.count(QStringLiteral("Items_stock")), 0);
    }

    // Rights of "Stock_In": without Open the screen does not open; without Add it opens on the
    // list without a new voucher; without Delete the Delete button does nothing.
    void rights_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("add");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("inserting");
        QTest::newRow("no open") << false << true << false << false;
        QTest::newRow("no add") << true << false << true << false;
        QTest::newRow("all but delete") << true << true << true << true;
    }
    void rights()
    {
        if (test::screenUserRow())
            QSKIP("The case logs in its own clerk with the rights of its row");
        QFETCH(bool, open);
        QFETCH(bool, add);
        QFETCH(bool, opens);
        QFETCH(bool, inserting);
        NV_SHARED_SERVER(server, m_servers);
        seed(server);
        server.db.connection().exec(QStringLiteral(
            "INSERT INTO Trans_a (Store_id, Trans_type, Trans_id, Trans_date, Deleted, Posted,"
            " Postponed) VALUES (1, 1, 7, 20240101, 0, 0, 0)"));
        server.grantScreen(5, QStringLiteral("Stock_In"), open, add, true, false);
        auto session = server.clerkSession();
        test::PromptRecorder prompts;
        frames::document::DocModel doc(StockInType(), 0);
        QCOMPARE(doc.open(), opens);
        QCOMPARE(doc.db1.state() == DataSetState::Insert, inserting);
        if (!opens || !inserting)
            QCOMPARE(prompts.boxTexts().value(0),
                     QStringLiteral("You do not have permission to do this task"));
        if (!opens)
            return;
        if (inserting)
            doc.db1.cancel();
        QCOMPARE(doc.currentTransId(), 7);
        doc.deleteDocument();
        QCOMPARE(server.count(QStringLiteral("Trans_a")), 1);
    }

    // With expiry dates in use, item$batch$yymmdd fills the line, saves it and starts the next.
    void structuredBarcode()
    {
        NV_SHARED_SERVER(server, m_servers);
        seed(server);
        auto session = server.rowSession(StockInKey);
        // After the login, which loads the seeded settings.
        shared::SetupData().UseExpireDate = true;
        auto restore = qScopeGuard([] { shared::SetupData().UseExpireDate = false; });
        test::PromptRecorder prompts;
        frames::document::DocModel doc(StockInType(), 0);
        QVERIFY(doc.open());
        QCOMPARE(doc.UnitColumn, 4);
        test::saveHeader(doc, 1);
        doc.db2.append();
        doc.db2.fieldByName(u"Item_id")->setAsString(QStringLiteral("AB-12X$7$250331"));
        QVERIFY(doc.fillFromBarcode(doc.db2.fieldByName(u"Item_id")->asString()));
        QCOMPARE(doc.db2.state(), DataSetState::Insert);
        QCOMPARE(test::firstRow(server, "SELECT Item_id, Batch_id, Exp_date, Qty_in FROM Trans_b"),
                 (QVariantList{Item, 7, 20250331, QVariant::fromValue(test::money(1))}));
        QCOMPARE(server.count(QStringLiteral("Items_stock"),
                              QStringLiteral("Batch_id = 7 AND Exp_date = 20250331")),
                 1);
        QVERIFY(!doc.fillFromBarcode(QStringLiteral("AB-12X")));
        QCOMPARE(prompts.boxTexts(), QStringList());
    }

private:
    // One server per engine; what the cases fill or change is put back before each case,
    // children before parents.
    test::SharedServers<test::StockScreenServer> m_servers{
        test::securityDatabase(),
        {QStringLiteral("Items_Stock_Log"), QStringLiteral("Items_Log"),
         QStringLiteral("Trans_b_serials"), QStringLiteral("Trans_b"), QStringLiteral("Trans_a"),
         QStringLiteral("Items_ledger"), QStringLiteral("Items_stock"),
         QStringLiteral("Items_Barcode"), QStringLiteral("Items_units"), QStringLiteral("Items"),
         QStringLiteral("LUnit"), QStringLiteral("Stores"), QStringLiteral("secUsersList"),
         QStringLiteral("Settings"), QStringLiteral("Issued_Ids")}};
};

} // namespace stockin_test

NV_TEST_MAIN(stockin_test::tst_stockin)
#include "tst_stockin.moc"
