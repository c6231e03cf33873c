// The server calls of one line save on each stock voucher, on a real server on both engines: a
// new line and an edited one post in one call, inside a save of number (a new line), posting,
// apply and commit whose first call carries the begin, and the whole save with its typing (the
// item's facts, its prices and stock) costs at most five calls; a line of a stored issue or
// transfer opened again is read anew in one call when its edit starts. The calls of each typed
// and saved line are printed.
#include "client/stock/vouchers/StockAdjust.h"
#include "client/stock/vouchers/StockIn.h"
#include "client/stock/vouchers/StockOut.h"
#include "client/stock/vouchers/StockTransfer.h"
#include "tests/stock-common/StockSeed.h"
#include "tests/support/SharedServers.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace linesavecalls_test {

using namespace norvane;
using namespace norvane::stock;
using namespace norvane::test;

namespace {

const QStringList Postings = {
    QStringLiteral("TTStock.DoAddLinesToStock"), QStringLiteral("TTStock.DoRemoveLinesFromStock"),
    QStringLiteral("TTStock.DoMoveLines"), QStringLiteral("TTStock.DoAdjustLines")};

// Types the quantity into the line (an adjustment's IN) and saves it.
void typeLine(frames::document::DocModel &doc, bool adjustment, double qty, bool edit)
{
    if (edit)
        doc.db2.edit();
    else
        doc.db2.append();
    doc.db2.fieldByName(u"Item_id")->setAsString(VoucherItem);
    doc.db2.fieldByName(u"Unit_id")->setAsInteger(1);
    if (adjustment) {
        doc.db2.fieldByName(u"Qty_in")->setAsCurrency(money(qty));
        doc.db2.fieldByName(u"Qty_out")->setAsCurrency(Currency());
    } else {
        doc.db2.fieldByName(u"Qty")->setAsCurrency(money(qty));
    }
    doc.db2.post();
}

} // namespace

class tst_linesavecalls : public QObject
{
    Q_OBJECT
    // One server per engine; what the cases write is put back before each case.
    norvane::test::SharedServers<norvane::test::StockScreenServer> m_servers{
        norvane::test::securityDatabase(), norvane::test::stockScreenTables()};

private slots:
    void initTestCase_data() { addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    void lineSave_data()
    {
        QTest::addColumn<int>("type");
        QTest::addRow("receiving") << 1;
        QTest::addRow("issue") << 2;
        QTest::addRow("transfer") << 4;
        QTest::addRow("adjustment") << 3;
    }
    void lineSave()
    {
        QFETCH(int, type);
        NV_SHARED_SERVER(server, m_servers);
        seedVoucherSamples(server);
        auto session = server.adminSession();
        receive29(server);
        PromptRecorder prompts;
        const frames::document::DocType docType = type == 1   ? StockInType()
                                                  : type == 2 ? StockOutType()
                                                  : type == 3 ? StockAdjustType()
                                                              : StockTransferType();
        frames::document::DocModel doc(docType, 0);
        QVERIFY(doc.open());
        saveHeader(doc, 1, type == 4 ? 2 : 0);
        const QString before = stockState(server);
        QStringList &calls = session->client->methods;
        QList<qsizetype> &begins = session->client->begins;
        for (const bool edit : {false, true}) {
            calls.clear();
            begins.clear();
            typeLine(doc, type == 3, edit ? 3 : 2, edit);
            QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.boxTexts().join(u'\n')));
            qInfo("%s, %s line save: %d calls: %s", QTest::currentDataTag(),
                  edit ? "edited" : "new", int(calls.size()),
                  qPrintable(calls.join(QStringLiteral(", "))));
            QCOMPARE(std::count_if(calls.cbegin(), calls.cend(),
                                   [](const QString &m) { return Postings.contains(m); }),
                     1);
            for (const char *single :
                 {"TTStock.DoAddToStock", "TTStock.DoOuTfrxomStock", "TTStock.DoUpdateItemLedger"})
                QVERIFY2(!calls.contains(QLatin1String(single)), single);
            // The save itself: the line's number (a new line), the posting, apply, commit; the
            // begin travels with its first call.
            QVERIFY(!calls.contains(QStringLiteral("TMethodAdmin.BeginTrans")));
            QCOMPARE(begins.size(), 1);
            const qsizetype begin = begins.first();
            const qsizetype commit = calls.indexOf(QStringLiteral("TMethodAdmin.CommitTrans"));
            QVERIFY(commit > begin);
            QVERIFY2(commit - begin + 1 <= (edit ? 3 : 4),
                     qPrintable(calls.join(QStringLiteral(", "))));
            QVERIFY2(calls.size() <= 5, qPrintable(calls.join(QStringLiteral(", "))));
            // What the typing shows was read in the facts' call, not asked again.
            for (const char *again :
                 {"TTStock.GetCurrentQuantity", "TTStock.GetUnitPrices", "TTStock.ItemExists"})
                QVERIFY2(!calls.contains(QLatin1String(again)), again);
        }
        QVERIFY(stockState(server) != before);
    }

    // A line of a stored issue or transfer opened again: the edit starts from the line as stored
    // (read in one call), posts in one call, and costs at most five calls from its start to the
    // commit, over TCP and HTTP.
    void reopenedLineEdit_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("transport");
        for (const char *transport : {"tcp", "http"}) {
            QTest::addRow("issue, %s", transport) << 2 << QString::fromLatin1(transport);
            QTest::addRow("transfer, %s", transport) << 4 << QString::fromLatin1(transport);
        }
    }
    void reopenedLineEdit()
    {
        QFETCH(int, type);
        QFETCH(QString, transport);
        NV_SHARED_SERVER(server, m_servers);
        seedVoucherSamples(server);
        auto session = server.adminSession(transport);
        receive29(server);
        PromptRecorder prompts;
        const frames::document::DocType docType = type == 2 ? StockOutType() : StockTransferType();
        int transId = 0;
        {
            frames::document::DocModel first(docType, 0);
            QVERIFY(first.open());
            saveHeader(first, 1, type == 4 ? 2 : 0);
            typeLine(first, false, 2, false);
            transId = first.db1.fieldByName(u"Trans_ID")->asInteger();
        }
        frames::document::DocModel doc(docType, transId);
        QVERIFY(doc.open());
        doc.db2.first();
        QVERIFY(!doc.db2.isEmpty());
        // Changed on the server after the voucher was opened: the edit shows the stored price.
        server.db.connection().exec(
            QStringLiteral("UPDATE Trans_b SET Price = 9 WHERE Trans_type = ? AND Trans_id = ?"),
            {type, transId});
        QStringList &calls = session->client->methods;
        calls.clear();
        doc.db2.edit();
        QCOMPARE(doc.db2.fieldByName(u"Price")->asCurrency(), money(9));
        doc.db2.fieldByName(u"Qty")->setAsCurrency(money(3));
        doc.db2.post();
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.boxTexts().join(u'\n')));
        qInfo("%s: %d calls: %s", QTest::currentDataTag(), int(calls.size()),
              qPrintable(calls.join(QStringLiteral(", "))));
        QCOMPARE(calls.count(QStringLiteral("TMethodAdmin.AS_GetCommandRecords")), 1);
        QVERIFY(!calls.contains(QStringLiteral("TMethodAdmin.SetProviderSQLEncr")));
        QCOMPARE(std::count_if(calls.cbegin(), calls.cend(),
                               [](const QString &m) { return Postings.contains(m); }),
                 1);
        QVERIFY2(calls.size() <= 5, qPrintable(calls.join(QStringLiteral(", "))));
        QCOMPARE(server.db.connection()
                     .query(QStringLiteral("SELECT Qty FROM Trans_b WHERE Trans_type = ? AND"
                                           " Trans_id = ?"),
                            {type, transId})
                     .money(0, 0),
                 money(3));
    }

    // What the lines take as already read: a typed item is read anew, so a line proposes the
    // prices and shows the stock the server holds now (after the line before it); an unknown
    // item is asked again, and taken once it exists.
    void heldFacts()
    {
        NV_SHARED_SERVER(server, m_servers);
        VoucherDay day(server);
        PromptRecorder prompts;
        QStringList &calls = day.session->client->methods;
        frames::document::DocModel issue(StockOutType(), 0);
        QString shown;
        connect(&issue, &frames::document::DocModel::currentQuantityChanged, this,
                [&shown](const QString &text) { shown = text; });
        QVERIFY(issue.open());
        saveHeader(issue, 1);
        QVERIFY(saveLine(issue, VoucherItem, 1, 2));
        QCOMPARE(issue.db2.fieldByName(u"Price")->asCurrency(), money(6));
        server.db.connection().exec(QStringLiteral(
            "UPDATE Items_units SET Price = 8 WHERE Item_id = 'AB-12X' AND Unit_id = 1"));
        calls.clear();
        issue.db2.append();
        issue.db2.fieldByName(u"Item_id")->setAsString(VoucherItem);
        QCOMPARE(issue.db2.fieldByName(u"Price")->asCurrency(), money(8));
        QCOMPARE(shown, QStringLiteral("27"));
        QCOMPARE(calls, QStringList{QStringLiteral("TTStock.GetItemFacts")});
        issue.db2.cancel();

        frames::document::DocModel receipt(StockInType(), 0);
        QVERIFY(receipt.open());
        saveHeader(receipt, 1);
        QVERIFY(!saveLine(receipt, QStringLiteral("NEW-1"), 1, 4));
        QCOMPARE(prompts.boxTexts().value(0), QStringLiteral("Incorrect item number."));
        receipt.db2.cancel();
        server.db.connection().exec(
            QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Can_buy,"
                           " Can_sell) VALUES ('NEW-1', 'جديد', 'New', 1, 1, 1)"));
        server.db.connection().exec(
            QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price) VALUES"
                           " ('NEW-1', 1, 1, 0, 0)"));
        QVERIFY2(saveLine(receipt, QStringLiteral("NEW-1"), 1, 4),
                 qPrintable(prompts.boxTexts().join(u'\n')));
        QCOMPARE(server.stockRow(1, QStringLiteral("NEW-1")), moneys({4, 0}));
    }
};

} // namespace linesavecalls_test

NV_TEST_MAIN(linesavecalls_test::tst_linesavecalls)
#include "tst_linesavecalls.moc"
