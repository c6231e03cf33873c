// The transfer voucher on a real server on both engines: a line moves in both stores' stock
// and ledgers or in neither, the header checks and the refusals of store and date changes once
// lines exist, deleting a line and the voucher, and the window in both languages.
#include "client/foundation/printing/PrintHooks.h"
#include "client/stock/vouchers/StockOut.h"
#include "client/stock/vouchers/StockTransfer.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "tests/stock-common/StockSeed.h"
#include "tests/support/SharedServers.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

namespace stocktransfer_test {

using namespace norvane;
using namespace norvane::stock;
using namespace norvane::test;
using norvane::data::DataSetState;

namespace {

// Tries to save the header as it stands; answers the box shown, "" when it was saved.
QString headerRefusal(frames::document::DocModel &doc, PromptRecorder &prompts)
{
    prompts.clear();
    try {
        doc.db1.post();
    } catch (const std::exception &) {
    }
    return prompts.boxTexts().value(0);
}

} // namespace

class tst_stocktransfer : public QObject
{
    Q_OBJECT
    // One server per engine; what the cases write is put back before each case.
    norvane::test::SharedServers<norvane::test::StockScreenServer> m_servers{
        norvane::test::securityDatabase(), norvane::test::stockScreenTables()};

private slots:
    void initTestCase_data() { addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // The issue's walk over an issue voucher of 10 and a transfer of one box to store 2.
    void transferVoucher()
    {
        NV_SHARED_SERVER(server, m_servers);
        VoucherDay day(server);
        PromptRecorder prompts;
        frames::document::DocModel issue(StockOutType(), 0);
        QVERIFY(issue.open());
        saveHeader(issue, 1);
        QVERIFY(saveLine(issue, VoucherItem, 1, 10));

        frames::document::DocModel doc(StockTransferType(), 0);
        QVERIFY(doc.open());
        doc.db1.fieldByName(u"Store_id")->setAsInteger(1);
        doc.db1.fieldByName(u"TStore_id")->setAsInteger(1);
        QCOMPARE(headerRefusal(doc, prompts), QStringLiteral("Incorrect Store IN or Store Out. "));
        doc.db1.fieldByName(u"TStore_id")->setAsInteger(2);
        QCOMPARE(headerRefusal(doc, prompts), QString());
        QCOMPARE(doc.currentTransId(), 1);

        QVERIFY(saveLine(doc, VoucherItem, 2, 1));
        const db::Result line = server.db.connection().query(QStringLiteral(
            "SELECT Store_id, Trans_type, Trans_id, Row_id, Qty_out, Cost, Price FROM Trans_b"
            " WHERE Trans_type = 4"));
        QCOMPARE(line.rowCount(), 1);
        QCOMPARE(line.value(0, 0).toInt() * 1000 + line.value(0, 1).toInt() * 100
                     + line.value(0, 2).toInt() * 10 + line.value(0, 3).toInt(),
                 1411);
        QCOMPARE(line.money(0, 4), Currency::fromUnits(12));
        QCOMPARE(line.money(0, 5), Currency::fromUnits(45));
        QCOMPARE(line.money(0, 6), Currency::fromUnits(70));
        QCOMPARE(server.stockRow(1, VoucherItem), moneys({29, 22}));
        QCOMPARE(server.stockRow(2, VoucherItem), moneys({12, 0}));
        QCOMPARE(ledgerMonth(server, 1, VoucherItem, 2024, 1), moneys({0, 29, 22, 7}));
        QCOMPARE(ledgerMonth(server, 2, VoucherItem, 2024, 1), moneys({0, 12, 0, 12}));
        QCOMPARE(doc.totalPurch(), Currency::fromUnits(45));
        QCOMPARE(doc.totalSales(), Currency::fromUnits(70));

        // Two boxes: store 1 holds only 7 more pieces.
        prompts.clear();
        const QString moved = stockState(server);
        QVERIFY(!saveLine(doc, VoucherItem, 2, 2, true));
        QCOMPARE(prompts.boxTexts().size(), 1);
        QVERIFY2(prompts.boxTexts().value(0).contains(QStringLiteral("7")),
                 qPrintable(prompts.boxTexts().value(0)));
        QCOMPARE(doc.db2.state(), DataSetState::Edit);
        QCOMPARE(stockState(server), moved);
        doc.db2.cancel();
        // Another item that store 1 lacks: store 2 gives the box back first, then the take is
        // refused and both stores stay as they were.
        prompts.clear();
        QVERIFY(!saveLine(doc, ShortItem, 1, 1, true));
        QCOMPARE(prompts.boxTexts().size(), 1);
        QCOMPARE(stockState(server), moved);
        doc.db2.cancel();

        // With lines, date and stores stay; the remarks may change.
        doc.db1.edit();
        doc.db1.fieldByName(u"Trans_date")->setAsInteger(20240120);
        QCOMPARE(headerRefusal(doc, prompts),
                 QStringLiteral("Can't change the transaction date after adding the items."));
        QCOMPARE(doc.db1.state(), DataSetState::Browse);
        QCOMPARE(doc.db1.fieldByName(u"Trans_date")->asInteger(), 20240115);
        doc.db1.edit();
        doc.db1.fieldByName(u"TStore_id")->setAsInteger(3);
        server.db.connection().exec(QStringLiteral(
            "INSERT INTO Stores (Store_id, Store_name, Store_nameE) VALUES (3, 'ث', 'Third')"
            " ON CONFLICT (Store_id) DO UPDATE SET Store_name = excluded.Store_name, Store_nameE "
            "= excluded.Store_nameE"));
        QCOMPARE(headerRefusal(doc, prompts),
                 QStringLiteral("Can't change the source Store no. or the destination Store no."
                                " after adding the items."));
        QCOMPARE(doc.db1.fieldByName(u"TStore_id")->asInteger(), 2);
        doc.db1.edit();
        doc.db1.fieldByName(u"Remarks")->setAsString(QStringLiteral("to the branch"));
        QCOMPARE(headerRefusal(doc, prompts), QString());
        QCOMPARE(
            server.count(QStringLiteral("Trans_a"), QStringLiteral("Remarks = 'to the branch'")),
            1);
        QCOMPARE(stockState(server), moved);

        // The issue voucher deleted gives its 10 back to store 1.
        prompts.answerYes = true;
        issue.deleteDocument();
        QCOMPARE(server.count(QStringLiteral("Trans_a"),
                              QStringLiteral("Trans_type = 2 AND Deleted = 1")),
                 1);
        QCOMPARE(server.count(QStringLiteral("Trans_b"),
                              QStringLiteral("Trans_type = 2 AND Deleted = 1")),
                 1);
        QCOMPARE(server.stockRow(1, VoucherItem), moneys({29, 12}));
        QCOMPARE(ledgerMonth(server, 1, VoucherItem, 2024, 1), moneys({0, 29, 12, 17}));

        // Store 2 issues the box: the transfer's line can no longer be taken back from it.
        frames::document::DocModel branch(StockOutType(), 0);
        QVERIFY(branch.open());
        saveHeader(branch, 2);
        QVERIFY(saveLine(branch, VoucherItem, 2, 1));
        QCOMPARE(server.stockRow(2, VoucherItem), moneys({12, 12}));
        prompts.clear();
        const QString issued = stockState(server);
        // Its receipt taken back is judged at the deletion's commit, which refuses it: the line
        // stays.
        doc.db2.first();
        doc.db2.deleteRecord();
        QCOMPARE(prompts.boxTexts().size(), 1);
        QVERIFY2(prompts.boxTexts().value(0).contains(VoucherItem),
                 qPrintable(prompts.boxTexts().join(u'|')));
        QCOMPARE(doc.db2.recordCount(), 1);
        QCOMPARE(stockState(server), issued);
        QCOMPARE(server.count(QStringLiteral("Trans_b"), QStringLiteral("Trans_type = 4")), 1);

        QVERIFY(access::StockClient().RecalcItemStockAndLedger(false, rpc::Callback()));
        QCOMPARE(stockState(server), issued);

        // Once store 2 holds the box again, the whole voucher is deleted in both stores.
        branch.deleteDocument();
        doc.deleteDocument();
        QCOMPARE(server.count(QStringLiteral("Trans_a"),
                              QStringLiteral("Trans_type = 4 AND Deleted = 1")),
                 1);
        QCOMPARE(server.stockRow(1, VoucherItem), moneys({29, 0}));
        QCOMPARE(server.stockRow(2, VoucherItem), moneys({0, 0}));
        const QString deleted = stockState(server);
        QVERIFY(access::StockClient().RecalcItemStockAndLedger(false, rpc::Callback()));
        QCOMPARE(stockState(server), deleted);
    }

    // The header checks in their order, and a line of half a unit.
    void checks()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedVoucherSamples(server);
        auto session = server.adminSession();
        PromptRecorder prompts;
        frames::document::DocModel doc(StockTransferType(), 0);
        QVERIFY(doc.open());
        const struct {
            int store, toStore, date;
            const char *message;
        } cases[] = {
            {9, 2, 20240115, "Please, Enter a valid no. for the source store."},
            {1, 2, 20241301, "Invalid Trans. date."},
            {1, 2, 12000101, "Invalid Trans. date."},
            {1, 9, 20240115, "Please, Enter a valid no. for the destination store."},
            {2, 2, 20240115, "Incorrect Store IN or Store Out. "},
        };
        for (const auto &c : cases) {
            doc.db1.fieldByName(u"Store_id")->setAsInteger(c.store);
            doc.db1.fieldByName(u"TStore_id")->setAsInteger(c.toStore);
            doc.db1.fieldByName(u"Trans_date")->setAsInteger(c.date);
            QCOMPARE(headerRefusal(doc, prompts), QString::fromUtf8(c.message));
            QCOMPARE(doc.db1.state(), DataSetState::Insert);
        }
        doc.db1.fieldByName(u"Store_id")->setAsInteger(1);
        doc.db1.fieldByName(u"TStore_id")->setAsInteger(2);
        doc.db1.fieldByName(u"Trans_date")->setAsInteger(14450301); // a Hijri date
        QCOMPARE(headerRefusal(doc, prompts), QString());
        doc.db2.append();
        doc.db2.fieldByName(u"Item_id")->setAsString(VoucherItem);
        doc.db2.fieldByName(u"Qty")->setAsCurrency(Currency::fromString(QStringLiteral("0.5")));
        prompts.clear();
        QVERIFY_THROWS_EXCEPTION(std::exception, doc.db2.post());
        QCOMPARE(prompts.boxTexts().value(0), QStringLiteral("Invalid quantity value."));
        QCOMPARE(server.count(QStringLiteral("Items_stock")), 0);
    }

    // The window: both store choosers, the current quantity in the sending store, both totals;
    // screenshots in both languages.
    void window()
    {
        NV_SHARED_SERVER(server, m_servers);
        VoucherDay day(server);
        PromptRecorder prompts;
        QPointer<TStockTransfer> screen = TStockTransfer::CreateForm(0);
        screen->resize(1000, 540);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        frames::document::DocModel &doc = screen->model();
        QVERIFY(!screen->C1->Checked());
        saveHeader(doc, 1, 2);
        QVERIFY(saveLine(doc, VoucherItem, 2, 1));
        QVERIFY(saveLine(doc, VoucherItem, 1, 3));
        doc.db2.first();
        QCOMPARE(screen->lblCurItemLedger->text(), QStringLiteral("14"));
        QCOMPARE(screen->lbTotalPurchasePrice->text(), QStringLiteral("57"));
        QCOMPARE(screen->lbTotalSalesPrice->text(), QStringLiteral("88"));
        QVERIFY(screen->k47dbSpeedButton1->isHidden());
        const QStringList shots = saveScreenshots(screen, QStringLiteral("StockTransfer"));
        QVERIFY(!shots.contains(QString()));
        // In Arabic both store numbers show: no control of the header lies over a box.
        const test::ScopedGlobal language(n47::IsRightToLeft, n47::SetRightToLeft, false);
        showInLanguage(language, screen, true);
        QCOMPARE(coveredBoxes(screen), QStringList());
        QCOMPARE(screen->xStore_id->text(), QStringLiteral("1"));
        QCOMPARE(screen->xTStore_id->text(), QStringLiteral("2"));
        showInLanguage(language, screen, false);
        doc.db1.checkBrowseMode();
        screen->C1->SetChecked(true);
        screen->btnAdd->click();
        QCOMPARE(doc.db1.state(), DataSetState::Insert);
        QVERIFY(!screen->C1->Checked());
        screen->close();
    }

    // Space after an item number typed into a line: the line is saved and the next one begun
    // without expiry dates; with them a dated item takes its only stock row first, and a line
    // that gets no batch stays as typed.
    void spaceAfterTypedItem_data()
    {
        QTest::addColumn<bool>("useDates");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("savedBatch"); // -1: not saved
        QTest::newRow("without expiry dates") << false << VoucherItem << 0;
        QTest::newRow("dated item, one stock row") << true << QStringLiteral("DT-1") << 7;
        QTest::newRow("dated item, no stock row") << true << QStringLiteral("DT-2") << -1;
    }
    void spaceAfterTypedItem()
    {
        QFETCH(bool, useDates);
        QFETCH(QString, item);
        QFETCH(int, savedBatch);
        NV_SHARED_SERVER(server, m_servers);
        seedVoucherSamples(server);
        db::Connection &c = server.db.connection();
        c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Can_buy,"
                              " Can_sell, Use_Date) VALUES ('DT-1', 'دواء', 'Syrup', 1, 1, 1, 1),"
                              " ('DT-2', 'مرهم', 'Cream', 1, 1, 1, 1)"));
        c.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price)"
                              " VALUES ('DT-1', 1, 1, 5, 8), ('DT-2', 1, 1, 5, 8)"));
        c.exec(QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date,"
                              " Qty_in, Qty_out) VALUES (1, 'DT-1', 7, 20250331, 6, 0)"));
        clock::FixedClock today(QDateTime(QDate(2024, 1, 15), QTime(9, 0)));
        auto session = server.adminSession();
        receive29(server);
        shared::SetupData().UseExpireDate = useDates;
        auto restore = qScopeGuard([] { shared::SetupData().UseExpireDate = false; });
        PromptRecorder prompts;
        // A stock-row window that opens is closed again (as Esc would).
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        closer.start(50);

        QPointer<TStockTransfer> screen = TStockTransfer::CreateForm(0);
        screen->resize(1000, 540);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        QApplication::setActiveWindow(screen);
        frames::document::DocModel &doc = screen->model();
        saveHeader(doc, 1, 2);
        doc.db2.append();
        doc.db2.fieldByName(u"Item_id")->setAsString(item);
        screen->G->setFocus();
        screen->selectLineColumn(frames::document::DocColumn::Item);
        QTest::keyClick(screen->G, Qt::Key_Space);

        QCOMPARE(doc.db2.state(), DataSetState::Insert);
        if (savedBatch < 0) {
            QCOMPARE(server.count(QStringLiteral("Trans_b"), QStringLiteral("Trans_type = 4")), 0);
            QCOMPARE(doc.db2.fieldByName(u"Item_id")->asString(), item);
        } else {
            QCOMPARE(
                server.count(QStringLiteral("Trans_b"),
                             QStringLiteral("Trans_type = 4 AND Qty_out = 1 AND Batch_id = %1")
                                 .arg(savedBatch)),
                1);
            QCOMPARE(doc.db2.fieldByName(u"Item_id")->asString(), QString());
        }
        doc.db2.cancel();
        screen->close();
    }

    // The sending stores' lookup follows the saved vouchers; Print hands the printout both
    // stores, the number and "Print purchase price.", or says it is not available yet.
    void sendingStoresAndPrint()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedVoucherSamples(server);
        auto session = server.adminSession();
        PromptRecorder prompts;
        QPointer<TStockTransfer> screen = TStockTransfer::CreateForm(0);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        frames::document::DocModel &doc = screen->model();
        QCOMPARE(screen->Q4_->recordCount(), 0);
        saveHeader(doc, 2, 1);
        doc.refresh();
        QCOMPARE(screen->Q4_->recordCount(), 1);
        QCOMPARE(screen->Q4_->fieldByName(u"Store_id")->asInteger(), 2);
        QCOMPARE(screen->Q4_->fieldByName(u"Store_NameE")->asString(),
                 QStringLiteral("Branch store"));

        QStringList printed;
        printing::registerPrintTransferVoucher(
            [&printed](qint32 s, qint32 r, qint32 id, bool cost) {
                printed << QStringLiteral("%1 %2 %3 %4").arg(s).arg(r).arg(id).arg(cost);
            });
        auto unregister = qScopeGuard([] { printing::registerPrintTransferVoucher({}); });
        screen->btnPrint->click();
        screen->C1->SetChecked(true);
        screen->btnPrint->click();
        QCOMPARE(printed, (QStringList{QStringLiteral("2 1 1 0"), QStringLiteral("2 1 1 1")}));
        printing::registerPrintTransferVoucher({});
        prompts.clear();
        screen->btnPrint->click();
        QCOMPARE(prompts.texts(),
                 QStringList{QStringLiteral("This function is not available yet.")});
        screen->close();
    }
};

} // namespace stocktransfer_test

NV_TEST_MAIN(stocktransfer_test::tst_stocktransfer)
#include "tst_stocktransfer.moc"
