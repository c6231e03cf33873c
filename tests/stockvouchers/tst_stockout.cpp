// The issue voucher on a real server on both engines: lines taken out of stock and booked to
// the ledger, the stock service's refusals that leave nothing behind, the mirrored order of an
// item change, the current quantity, header changes, deletion, the Require rights, batches
// taken from stock rows in the window, and screenshots.
#include "client/foundation/printing/PrintHooks.h"
#include "client/stock/vouchers/StockOut.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "tests/stock-common/StockSeed.h"
#include "tests/support/SharedServers.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

namespace stockout_test {

using namespace norvane;
using namespace norvane::stock;
using namespace norvane::test;
using norvane::data::DataSetState;

namespace {

QVariantList lineRow(StockScreenServer &server, int store, int row)
{
    const db::Result r = server.db.connection().query(
        QStringLiteral("SELECT Unit_qty, Qty_out, Qty_in, Price, Cost FROM Trans_b WHERE"
                       " Store_id = ? AND Trans_type = 2 AND Trans_id = 1 AND Row_id = ?"),
        {store, row});
    if (r.isEmpty())
        return {};
    return {QVariant::fromValue(r.money(0, 0)), QVariant::fromValue(r.money(0, 1)),
            QVariant::fromValue(r.money(0, 2)), QVariant::fromValue(r.money(0, 3)),
            QVariant::fromValue(r.money(0, 4))};
}

} // namespace

class tst_stockout : public QObject
{
    Q_OBJECT
    // One server per engine; what the cases write is put back before each case.
    norvane::test::SharedServers<norvane::test::StockScreenServer> m_servers{
        norvane::test::securityDatabase(), norvane::test::stockScreenTables()};

private slots:
    void initTestCase_data() { addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // The issue's walk: a refused quantity, a saved line, the current quantity, a refused item
    // change, header date and store changes, a line deleted, the voucher deleted; a rebuild
    // then finds nothing to mend.
    void issueVoucher()
    {
        NV_SHARED_SERVER(server, m_servers);
        VoucherDay day(server);
        PromptRecorder prompts;

        frames::document::DocModel doc(StockOutType(), 0);
        QString label = QStringLiteral("unset");
        connect(&doc, &frames::document::DocModel::currentQuantityChanged, this,
                [&label](const QString &text) { label = text; });
        QVERIFY(doc.open());
        saveHeader(doc, 1);
        QCOMPARE(doc.currentTransId(), 1);

        QVERIFY(!saveLine(doc, VoucherItem, 1, 30));
        QCOMPARE(prompts.boxTexts().size(), 1);
        const QString refusal = prompts.boxTexts().value(0);
        for (const QString &part : {VoucherItem, QStringLiteral("Widget"), QStringLiteral("29")})
            QVERIFY2(refusal.contains(part), qPrintable(refusal));
        QCOMPARE(doc.db2.state(), DataSetState::Insert);
        QCOMPARE(server.count(QStringLiteral("Trans_b"), QStringLiteral("Trans_type = 2")), 0);
        QCOMPARE(server.stockRow(1, VoucherItem), moneys({29, 0}));
        // The unit's stored prices were proposed with the item.
        QCOMPARE(doc.db2.fieldByName(u"Price")->asCurrency(), Currency::fromUnits(6));
        QCOMPARE(label, QStringLiteral("29"));

        doc.db2.fieldByName(u"Qty")->setAsCurrency(Currency::fromUnits(10));
        doc.db2.post();
        QCOMPARE(lineRow(server, 1, 1), (QVariantList{moneyValue(1), moneyValue(10), moneyValue(0),
                                                      moneyValue(6), moneyValue(4)}));
        QCOMPARE(server.stockRow(1, VoucherItem), moneys({29, 10}));
        QCOMPARE(ledgerMonth(server, 1, VoucherItem, 2024, 1), moneys({0, 29, 10, 19}));
        QCOMPARE(doc.totalSales(), Currency::fromUnits(60));

        // The label follows the line under the cursor and is empty after a cancelled edit.
        doc.db2.first();
        QCOMPARE(label, QStringLiteral("19"));
        doc.db2.edit();
        doc.db2.cancel();
        QCOMPARE(label, QString());

        // Another item that the store does not hold: refused before the old line moves.
        prompts.clear();
        const QString before = stockState(server);
        QVERIFY(!saveLine(doc, ShortItem, 1, 1, true));
        QCOMPARE(prompts.boxTexts().size(), 1);
        QVERIFY2(prompts.boxTexts().value(0).contains(QStringLiteral("Out of stock for item.")),
                 qPrintable(prompts.last().text));
        QCOMPARE(doc.db2.state(), DataSetState::Edit);
        QCOMPARE(stockState(server), before);
        doc.db2.cancel();

        // An edit by difference, then a later date carries the line's booking to its month.
        QVERIFY(saveLine(doc, VoucherItem, 1, 12, true));
        QCOMPARE(server.stockRow(1, VoucherItem), moneys({29, 12}));
        doc.db1.edit();
        doc.db1.fieldByName(u"Trans_date")->setAsInteger(20240210);
        doc.db1.post();
        QCOMPARE(ledgerMonth(server, 1, VoucherItem, 2024, 1).value(2), Currency());
        QCOMPARE(ledgerMonth(server, 1, VoucherItem, 2024, 2).value(2), Currency::fromUnits(12));
        QCOMPARE(server.count(QStringLiteral("Trans_b"), QStringLiteral("Trans_date = 20240210")),
                 1);

        // Store 2 holds nothing: the move is refused without a box and nothing moves.
        prompts.clear();
        const QString beforeMove = stockState(server);
        doc.db1.edit();
        doc.db1.fieldByName(u"Store_id")->setAsInteger(2);
        QVERIFY_THROWS_EXCEPTION(std::exception, doc.db1.post());
        QCOMPARE(prompts.boxTexts(), QStringList());
        QCOMPARE(doc.db1.state(), DataSetState::Edit);
        QCOMPARE(stockState(server), beforeMove);
        QCOMPARE(server.count(QStringLiteral("Trans_b"), QStringLiteral("Store_id = 2")), 0);
        doc.db1.cancel();

        // A second line deleted puts its quantity back; the label shows the line the cursor
        // lands on.
        QVERIFY(saveLine(doc, VoucherItem, 2, 1));
        QCOMPARE(server.stockRow(1, VoucherItem), moneys({29, 24}));
        doc.db2.deleteRecord();
        QCOMPARE(server.stockRow(1, VoucherItem), moneys({29, 12}));
        QCOMPARE(label, QStringLiteral("17"));

        prompts.answerYes = true;
        doc.deleteDocument();
        QVERIFY(prompts.requests.last().text.startsWith(
            QStringLiteral("Attempt to delete transaction number (1).")));
        QCOMPARE(server.count(QStringLiteral("Trans_a"),
                              QStringLiteral("Trans_type = 2 AND Deleted = 1")),
                 1);
        QCOMPARE(server.count(QStringLiteral("Trans_b"),
                              QStringLiteral("Trans_type = 2 AND Deleted = 1")),
                 1);
        QCOMPARE(server.stockRow(1, VoucherItem), moneys({29, 0}));

        const QString settled = stockState(server);
        QVERIFY(access::StockClient().RecalcItemStockAndLedger(false, rpc::Callback()));
        QCOMPARE(stockState(server), settled);
    }

    void storeMoveJudgedAtCommit_data()
    {
        // What store 2 holds before two lines of 5 move there.
        QTest::addColumn<int>("held");
        QTest::addColumn<bool>("refused");
        QTest::newRow("lines that together overdraw the store") << 8 << true;
        QTest::newRow("lines the store holds") << 10 << false;
    }
    // A store change moves every line in one save, judged at its commit: lines that each fit
    // the new store but together overdraw it are refused whole, with the item named; nothing
    // moves, the stored lines are shown again and the header comes back as typed.
    void storeMoveJudgedAtCommit()
    {
        QFETCH(int, held);
        QFETCH(bool, refused);
        NV_SHARED_SERVER(server, m_servers);
        VoucherDay day(server);
        {
            ui::ScopedAnswerer answers;
            receive(2, {{1, double(held)}});
        }
        PromptRecorder prompts;
        frames::document::DocModel doc(StockOutType(), 0);
        QVERIFY(doc.open());
        saveHeader(doc, 1);
        QVERIFY(saveLine(doc, VoucherItem, 1, 5));
        QVERIFY(saveLine(doc, VoucherItem, 1, 5));
        prompts.clear();
        const QString before = stockState(server);
        doc.db1.edit();
        doc.db1.fieldByName(u"Store_id")->setAsInteger(2);
        const QString moved = QStringLiteral("Trans_type = 2 AND Store_id = 2");
        if (!refused) {
            doc.db1.post();
            QCOMPARE(prompts.boxTexts(), QStringList());
            QCOMPARE(doc.db2.recordCount(), 2);
            QCOMPARE(server.stockRow(2, VoucherItem), moneys({double(held), 10}));
            QCOMPARE(server.count(QStringLiteral("Trans_b"), moved), 2);
            return;
        }
        QVERIFY_THROWS_EXCEPTION(std::exception, doc.db1.post());
        QCOMPARE(prompts.boxTexts().size(), 1);
        const QString refusal = prompts.boxTexts().value(0);
        for (const QString &part : {VoucherItem, QStringLiteral("Widget")})
            QVERIFY2(refusal.contains(part), qPrintable(refusal));
        QVERIFY2(!refusal.startsWith(u"Error"), qPrintable(refusal));
        QCOMPARE(doc.db1.state(), DataSetState::Edit);
        QCOMPARE(doc.db1.fieldByName(u"Store_id")->asInteger(), 2);
        doc.db1.cancel();
        QCOMPARE(doc.db1.fieldByName(u"Store_id")->asInteger(), 1);
        QCOMPARE(doc.db2.recordCount(), 2);
        QCOMPARE(stockState(server), before);
        QCOMPARE(server.count(QStringLiteral("Trans_a"), moved), 0);
        QCOMPARE(server.count(QStringLiteral("Trans_b"), moved), 0);
    }

    // A line edit starts from the stored line: another screen's change of the same line is
    // read before the delta is posted, and a line deleted there is not edited (message 5).
    void lineEditReadsStoredLine()
    {
        NV_SHARED_SERVER(server, m_servers);
        VoucherDay day(server);
        PromptRecorder prompts;
        frames::document::DocModel mine(StockOutType(), 0);
        QVERIFY(mine.open());
        saveHeader(mine, 1);
        QVERIFY(saveLine(mine, VoucherItem, 1, 10));
        QVERIFY(saveLine(mine, VoucherItem, 1, 1));

        frames::document::DocModel other(StockOutType(), 1);
        QVERIFY(other.open());
        QVERIFY(other.db2.locate(QStringLiteral("Row_id"), 1));
        QVERIFY(saveLine(other, VoucherItem, 1, 12, true));
        QCOMPARE(server.stockRow(1, VoucherItem), moneys({29, 13}));

        // This screen still shows 10 on line 1; 15 takes 3 more, not 5.
        QVERIFY(mine.db2.locate(QStringLiteral("Row_id"), 1));
        QCOMPARE(mine.db2.fieldByName(u"Qty")->asCurrency(), Currency::fromUnits(10));
        QVERIFY(saveLine(mine, VoucherItem, 1, 15, true));
        QCOMPARE(server.stockRow(1, VoucherItem), moneys({29, 16}));
        QCOMPARE(ledgerMonth(server, 1, VoucherItem, 2024, 1), moneys({0, 29, 16, 13}));
        QCOMPARE(server.count(QStringLiteral("Trans_b"),
                              QStringLiteral("Trans_type = 2 AND Row_id = 1 AND Qty_out = 15")),
                 1);

        QVERIFY(other.db2.locate(QStringLiteral("Row_id"), 2));
        other.db2.deleteRecord();
        QVERIFY(mine.db2.locate(QStringLiteral("Row_id"), 2));
        prompts.clear();
        const QString before = stockState(server);
        QVERIFY(!saveLine(mine, VoucherItem, 1, 4, true));
        QCOMPARE(prompts.boxTexts(),
                 QStringList{QStringLiteral("The specified record not found.")});
        QCOMPARE(mine.db2.state(), DataSetState::Browse);
        QTRY_COMPARE(mine.db2.recordCount(), 1);
        QCOMPARE(stockState(server), before);
    }

    // A quantity typed into the grid's cell: the line read again under the open cell editor
    // is the one edited, and its difference is posted. Tab and Enter both commit the value
    // at once; Enter moves to the next shown column (the cost is hidden here).
    void gridCellEdit_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("nextColumn");
        QTest::newRow("tab") << int(Qt::Key_Tab) << QString();
        QTest::newRow("enter") << int(Qt::Key_Return) << QStringLiteral("Price");
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << QStringLiteral("Price");
    }
    void gridCellEdit()
    {
        QFETCH(int, key);
        QFETCH(QString, nextColumn);
        NV_SHARED_SERVER(server, m_servers);
        VoucherDay day(server);
        PromptRecorder prompts;
        QPointer<TStockOut> screen = TStockOut::CreateForm(0);
        screen->resize(960, 520);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        QApplication::setActiveWindow(screen);
        frames::document::DocModel &doc = screen->model();
        saveHeader(doc, 1);
        QVERIFY(saveLine(doc, VoucherItem, 1, 10));
        QVERIFY(saveLine(doc, VoucherItem, 1, 2));
        QVERIFY(doc.db2.locate(QStringLiteral("Row_id"), 1));

        n47::Tk47Column *qty = screen->lineColumn(QStringLiteral("Qty"));
        const QModelIndex cell = screen->G->GridModel()->index(
            screen->G->CurrentModelRow(), screen->G->ModelColumn(qty->Index()));
        screen->G->setFocus();
        screen->G->setCurrentIndex(cell);
        screen->G->edit(cell);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("7"));
        QTest::keyClick(editor, Qt::Key(key));
        QCOMPARE(doc.db2.state(), DataSetState::Edit);
        QCOMPARE(doc.db2.fieldByName(u"Row_id")->asInteger(), 1);
        QCOMPARE(doc.db2.fieldByName(u"Qty")->asCurrency(), Currency::fromUnits(7));
        if (!nextColumn.isEmpty()) {
            QCOMPARE(screen->G->currentIndex(), cell.siblingAtColumn(screen->G->ModelColumn(
                                                    screen->lineColumn(nextColumn)->Index())));
        }
        doc.db2.post();
        QCOMPARE(server.count(QStringLiteral("Trans_b"),
                              QStringLiteral("Row_id = 1 AND Qty = 7 AND Qty_out = 7")),
                 1);
        QCOMPARE(server.stockRow(1, VoucherItem), moneys({29, 9}));
        QCOMPARE(prompts.boxTexts(), QStringList());
        screen->close();
    }

    // Print hands the printout the voucher's store and number.
    void printButton()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedVoucherSamples(server);
        auto session = server.adminSession();
        PromptRecorder prompts;
        QPointer<TStockOut> screen = TStockOut::CreateForm(0);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        saveHeader(screen->model(), 2);
        QList<QPair<int, int>> printed;
        printing::registerPrintOutlayVoucher(
            [&printed](qint32 store, qint32 id) { printed << qMakePair(store, id); });
        auto unregister = qScopeGuard([] { printing::registerPrintOutlayVoucher({}); });
        screen->btnPrint->click();
        QCOMPARE(printed, (QList<QPair<int, int>>{{2, 1}}));
        QCOMPARE(prompts.texts(), QStringList());
        screen->close();
    }

    // The Require checks: a voucher made here needs no Edit right for its lines; another one
    // refuses new lines and deletion with the "Sorry" texts.
    void rights()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedVoucherSamples(server);
        server.db.connection().exec(QStringLiteral(
            "INSERT INTO Trans_a (Store_id, Trans_type, Trans_id, Trans_date, Deleted, Posted,"
            " Postponed) VALUES (1, 2, 7, 20240101, 0, 0, 0)"));
        server.grantScreen(5, QStringLiteral("Stock_Out"), true, true, false, true);
        auto session = server.clerkSession();
        PromptRecorder prompts;
        frames::document::DocModel doc(StockOutType(), 0);
        QVERIFY(doc.open());
        saveHeader(doc, 1);
        doc.db2.append(); // the voucher was made here: no Edit right asked
        QCOMPARE(doc.db2.state(), DataSetState::Insert);
        doc.db2.cancel();
        QCOMPARE(prompts.boxTexts(), QStringList());

        QVERIFY(doc.db1.locate(QStringLiteral("Trans_id"), 7));
        QVERIFY(!doc.pNewRecord);
        QVERIFY_THROWS_EXCEPTION(std::exception, doc.db2.append());
        QCOMPARE(prompts.boxTexts().value(0),
                 QStringLiteral("Sorry, you are not permitted to edit."));
        QVERIFY_THROWS_EXCEPTION(std::exception, doc.deleteDocument());
        QCOMPARE(prompts.boxTexts().value(1),
                 QStringLiteral("Sorry, you are not permitted to edit."));
        QCOMPARE(server.count(QStringLiteral("Trans_a"), QStringLiteral("Trans_id = 7")), 1);
    }

    // In the window with expiry dates in use: typed keys never reach the batch cell, Space
    // there takes the only stock row without a window; screenshots in both languages.
    void window()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedVoucherSamples(server);
        db::Connection &c = server.db.connection();
        c.exec(
            QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Can_buy,"
                           " Can_sell, Use_Date) VALUES ('DT-1', 'دواء', 'Syrup', 1, 1, 1, 1)"));
        c.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price)"
                              " VALUES ('DT-1', 1, 1, 5, 8)"));
        c.exec(QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date,"
                              " Qty_in, Qty_out) VALUES (1, 'DT-1', 7, 20250331, 6, 0)"));
        auto session = server.adminSession();
        shared::SetupData().UseExpireDate = true;
        auto restore = qScopeGuard([] { shared::SetupData().UseExpireDate = false; });
        PromptRecorder prompts;
        // A stock-row window that opened would be closed again (and fail the test).
        bool windowShown = false;
        QTimer guard;
        connect(&guard, &QTimer::timeout, this, [&windowShown] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                windowShown = true;
                w->close();
            }
        });
        guard.start(200);

        QPointer<TStockOut> screen = TStockOut::CreateForm(0);
        screen->resize(960, 520);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        QApplication::setActiveWindow(screen);
        frames::document::DocModel &doc = screen->model();
        saveHeader(doc, 1);
        doc.db2.append();
        doc.db2.fieldByName(u"Item_id")->setAsString(QStringLiteral("DT-1"));
        doc.db2.fieldByName(u"Qty")->setAsCurrency(Currency::fromUnits(2));
        screen->G->setFocus();
        screen->selectLineColumn(frames::document::DocColumn::Batch);
        QTest::keyClick(screen->G, Qt::Key_5);
        QCOMPARE(doc.db2.fieldByName(u"Batch_id")->asInteger(), 0);
        QTest::keyClick(screen->G, Qt::Key_Space);
        QCOMPARE(doc.db2.fieldByName(u"Batch_id")->asInteger(), 7);
        QCOMPARE(doc.db2.fieldByName(u"Exp_date")->asInteger(), 20250331);
        QVERIFY(!windowShown);
        QCOMPARE(screen->lblCurItemLedger->text(), QStringLiteral("6"));
        doc.db2.post();
        QCOMPARE(server.count(QStringLiteral("Items_stock"),
                              QStringLiteral("Item_id = 'DT-1' AND Batch_id = 7 AND Qty_out = 2")),
                 1);
        QCOMPARE(screen->lbTotalSalesPrice->text(), QStringLiteral("16"));
        QCOMPARE(screen->lblCurItemLedger->text(), QStringLiteral("4"));
        prompts.clear();
        const QStringList shots = saveScreenshots(screen, QStringLiteral("StockOut"));
        QVERIFY(!shots.contains(QString()));
        screen->close();
    }
};

} // namespace stockout_test

NV_TEST_MAIN(stockout_test::tst_stockout)
#include "tst_stockout.moc"
