// The adjustment voucher on a real server on both engines: lines IN or OUT posted whole and
// reversed whole on an edit, refusals that leave the old posting in place, the checks of a
// line and of a header with lines, Fill Grid from negative stock with the server's
// recalculation, and the window in both languages.
#include "client/stock/vouchers/StockAdjust.h"
#include "tests/stock-common/StockSeed.h"

#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "tests/support/TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

namespace stockadjust_test {

using namespace norvane;
using namespace norvane::stock;
using namespace norvane::test;
using norvane::data::DataSetState;

namespace {

const QString Item = QStringLiteral("AB-12X");

// Types IN or OUT of an item on a new line (or on the current one with edit) and saves it;
// answers whether it was saved.
bool saveInOut(frames::document::DocModel &doc, const QString &item, double in, double out,
               bool edit = false)
{
    try {
        if (edit) {
            doc.db2.edit();
        } else {
            doc.db2.append();
            doc.db2.fieldByName(u"Item_id")->setAsString(item);
        }
        doc.db2.fieldByName(u"Qty_in")->setAsCurrency(money(in));
        doc.db2.fieldByName(u"Qty_out")->setAsCurrency(money(out));
        doc.db2.post();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// An item that went out of a store without having come in: an issue document of qty lines
// written straight into the tables, no stock row.
void issueWithoutReceipt(StockScreenServer &server, const QString &item, int store, int transId,
                         double qty)
{
    db::Connection &c = server.db.connection();
    c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Can_buy,"
                          " Can_sell) VALUES (?, ?, ?, 1, 1, 1)"),
           {item, QStringLiteral("سالب ") + item, QStringLiteral("Negative ") + item});
    c.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price)"
                          " VALUES (?, 1, 1, 0, 0)"),
           {item});
    c.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_id, Trans_date,"
                          " Deleted, Posted, User_id) VALUES (?, 2, ?, 20240110, 0, 0, 2)"),
           {store, transId});
    c.exec(QStringLiteral("INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id,"
                          " Trans_date, Item_id, Unit_id, Unit_qty, Qty, Qty_in, Qty_out,"
                          " Batch_id, Exp_date, Deleted) VALUES (?, 2, ?, 1, 20240110, ?, 1, 1,"
                          " ?, 0, ?, 0, 0, 0)"),
           {store, transId, item, moneyValue(qty), moneyValue(qty)});
}

} // namespace

class tst_stockadjust : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }

    // IN, then OUT by reversing the whole line, a refused OUT that keeps the old posting, the
    // line and header checks; the window and its screenshots; nothing left for a rebuild.
    void adjustmentLines()
    {
        NV_STOCK_SCREEN_SERVER(server);
        clock::FixedClock today(QDateTime(QDate(2024, 1, 15), QTime(9, 0)));
        auto session = server.adminSession();
        seedReceived(server);
        server.db.connection().exec(
            QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Is_Asm) VALUES"
                           " ('ASM-1', 'مجمع', 'Assembled', 1, 1)"));
        server.db.connection().exec(
            QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price) VALUES"
                           " ('ASM-1', 1, 1, 0, 0)"));
        test::PromptRecorder prompts;

        QPointer<TStockAdjust> screen = TStockAdjust::CreateForm(0);
        screen->resize(1000, 520);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        frames::document::DocModel &doc = screen->model();
        saveHeader(doc, 1);
        QCOMPARE(firstRow(server, "SELECT Store_id, Trans_type, Trans_id, Trans_date, User_id"
                                  " FROM Trans_a WHERE Trans_type = 3"),
                 (QVariantList{1, 3, 1, 20240115, 2}));

        // A saved header without lines may still change.
        doc.db1.edit();
        doc.db1.fieldByName(u"Remarks")->setAsString(QStringLiteral("first"));
        doc.db1.post();
        QVERIFY(prompts.boxTexts().isEmpty());
        QCOMPARE(firstRow(server, "SELECT Remarks FROM Trans_a WHERE Trans_type = 3"),
                 (QVariantList{QStringLiteral("first")}));

        QVERIFY(saveInOut(doc, Item, 5, 0));
        QCOMPARE(screen->lblCurItemLedger->text(), QStringLiteral("103"));
        QCOMPARE(doc.db2.fieldByName(u"Cost")->asCurrency(), money(4.5));
        QCOMPARE(doc.db2.fieldByName(u"Qty")->asCurrency(), money(5));
        QCOMPARE(server.stockRow(1, Item), moneys({108, 0}));
        QCOMPARE(ledgerMonth(server, 1, Item, 2024, 1), moneys({0, 108, 0, 108}));

        QVERIFY(saveInOut(doc, Item, 0, 2, true));
        QCOMPARE(server.stockRow(1, Item), moneys({103, 2}));
        QCOMPARE(ledgerMonth(server, 1, Item, 2024, 1), moneys({0, 103, 2, 101}));
        QCOMPARE(firstRow(server, "SELECT Qty, Qty_in, Qty_out FROM Trans_b WHERE Trans_type = 3"),
                 (QVariantList{moneyValue(2), moneyValue(0), moneyValue(2)}));

        // More than the store holds: the whole save is rolled back, OUT 2 stays posted.
        const QString before = stockState(server);
        prompts.clear();
        QVERIFY(!saveInOut(doc, Item, 0, 500, true));
        QCOMPARE(prompts.boxTexts().size(), 1);
        QVERIFY2(prompts.boxTexts().value(0).contains(Item),
                 qPrintable(prompts.texts().join('|')));
        QCOMPARE(doc.db2.state(), DataSetState::Edit);
        QCOMPARE(stockState(server), before);
        doc.db2.cancel();
        QCOMPARE(firstRow(server, "SELECT Qty_out FROM Trans_b WHERE Trans_type = 3"),
                 (QVariantList{moneyValue(2)}));

        const QString noQty = QStringLiteral("Please enter IN or OUT quantity.");
        struct Refused {
            QString item;
            double in, out;
            QString text;
        };
        for (const Refused &r : {Refused{Item, 1, 1, noQty}, Refused{Item, 0, 0, noQty},
                                 Refused{Item, -1, 0, QStringLiteral("Invalid quantity value.")},
                                 Refused{QStringLiteral("ASM-1"), 1, 0,
                                         QStringLiteral("Assembled items is not adjustable.")}}) {
            prompts.clear();
            QVERIFY(!saveInOut(doc, r.item, r.in, r.out));
            QCOMPARE(prompts.boxTexts(), QStringList{r.text});
            doc.db2.cancel();
        }
        QCOMPARE(stockState(server), before);

        // A header with lines keeps its remarks.
        prompts.clear();
        doc.db1.edit();
        doc.db1.fieldByName(u"Remarks")->setAsString(QStringLiteral("late"));
        QVERIFY_THROWS_EXCEPTION(std::exception, doc.db1.post());
        QCOMPARE(prompts.boxTexts(),
                 QStringList{QStringLiteral(
                     "Editing is not allowed because relating with another Transactions.")});
        doc.db1.cancel();

        QVERIFY(saveInOut(doc, Item, 3, 0));
        // Made by hand: no stocktaking sheet, a blank box.
        QCOMPARE(screen->xSerial_id->text(), QString());
        const QStringList shots = saveScreenshots(screen, QStringLiteral("StockAdjust"));
        QVERIFY(!shots.contains(QString()));
        // The store list refilled in the other language put the header into edit unchanged.
        if (doc.db1.state() == DataSetState::Edit)
            doc.db1.cancel();

        // Deleting a line takes its posting back.
        doc.db2.last();
        doc.db2.deleteRecord();
        QCOMPARE(stockState(server), before);
        screen->close();

        QVERIFY(access::StockClient().RecalcItemStockAndLedger(false, rpc::Callback()));
        QCOMPARE(stockState(server), before);
    }

    // With expiry dates in use, Space in the batch cell fills batch and expiry from the store's
    // stock rows, a row whose stock is used up included; typed keys still reach the cell.
    void spaceInBatchCell()
    {
        NV_STOCK_SCREEN_SERVER(server);
        auto session = server.adminSession();
        seedReceived(server);
        db::Connection &c = server.db.connection();
        c.exec(
            QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Can_buy,"
                           " Can_sell, Use_Date) VALUES ('DT-1', 'دواء', 'Syrup', 1, 1, 1, 1)"));
        c.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price)"
                              " VALUES ('DT-1', 1, 1, 5, 8)"));
        c.exec(QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date,"
                              " Qty_in, Qty_out) VALUES (1, 'DT-1', 7, 20250331, 6, 6)"));
        shared::SetupData().UseExpireDate = true;
        auto restore = qScopeGuard([] { shared::SetupData().UseExpireDate = false; });
        test::PromptRecorder prompts;

        QPointer<TStockAdjust> screen = TStockAdjust::CreateForm(0);
        screen->resize(1000, 520);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        QApplication::setActiveWindow(screen);
        frames::document::DocModel &doc = screen->model();
        saveHeader(doc, 1);
        doc.db2.append();
        doc.db2.fieldByName(u"Item_id")->setAsString(QStringLiteral("DT-1"));
        screen->G->setFocus();
        screen->selectLineColumn(frames::document::DocColumn::Batch);
        QTest::keyClick(screen->G, Qt::Key_Space);
        QCOMPARE(doc.db2.fieldByName(u"Batch_id")->asInteger(), 7);
        QCOMPARE(doc.db2.fieldByName(u"Exp_date")->asInteger(), 20250331);
        doc.db2.cancel();
        screen->close();
    }

    // Fill Grid: an IN line for each negative stock row (its own quantity, or one for all),
    // in one go, then the server's recalculation; a document with lines is not filled.
    void fillFromNegativeStock()
    {
        NV_STOCK_SCREEN_SERVER(server);
        clock::FixedClock today(QDateTime(QDate(2024, 1, 15), QTime(9, 0)));
        auto session = server.adminSession();
        server.seedStockSamples();
        issueWithoutReceipt(server, QStringLiteral("NEG"), 1, 1, 5);
        issueWithoutReceipt(server, QStringLiteral("NEG2"), 2, 2, 5);
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        FillProgress window;
        access::ProgressCounter bar;

        StockAdjustDoc doc(StockAdjustType(), 0);
        QVERIFY(doc.open());
        saveHeader(doc, 1);
        StockAdjustRules &state = doc.rules;
        state.fillFromNegativeStock([](int &n) { return n = 0, true; }, window, &bar);
        QCOMPARE(doc.db2.recordCount(), 1);
        QCOMPARE(firstRow(server, "SELECT Store_id, Trans_id, Row_id, Item_id, Unit_id, Qty,"
                                  " Qty_in FROM Trans_b WHERE Trans_type = 3"),
                 (QVariantList{1, 1, 1, QStringLiteral("NEG"), 1, moneyValue(5), moneyValue(5)}));
        QVERIFY(prompts.boxTexts().contains(QStringLiteral("Number of adjusted items  1")));
        QCOMPARE(server.stockRow(1, QStringLiteral("NEG")), moneys({5, 5}));

        // Lines already there: nothing is asked or added.
        prompts.clear();
        state.fillFromNegativeStock([](int &n) { return n = 0, true; }, window, &bar);
        QCOMPARE(prompts.requests.size(), 0);
        QCOMPARE(server.count(QStringLiteral("Trans_b"), QStringLiteral("Trans_type = 3")), 1);

        saveHeader(doc, 2);
        state.fillFromNegativeStock([](int &n) { return n = 10, true; }, window, &bar);
        QCOMPARE(firstRow(server, "SELECT Item_id, Qty_in FROM Trans_b WHERE Trans_type = 3"
                                  " AND Store_id = 2"),
                 (QVariantList{QStringLiteral("NEG2"), moneyValue(10)}));
        QCOMPARE(server.stockRow(2, QStringLiteral("NEG2")), moneys({10, 5}));

        const QString before = stockState(server);
        QVERIFY(access::StockClient().RecalcItemStockAndLedger(false, rpc::Callback()));
        QCOMPARE(stockState(server), before);
    }
};

} // namespace stockadjust_test

NV_TEST_MAIN(stockadjust_test::tst_stockadjust)
#include "tst_stockadjust.moc"
