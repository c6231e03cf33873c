// The till return's money for a cashier holding exactly the return screen's rights, on both
// engines, driven through the screen's model at station 1: honest returns of a cash and of a
// card ticket (in part and in full) move the sale's paid and returned amounts, its refund
// voucher, the box and stock; refusals (a refund above what the sale's receipts took, another
// station's sale, the take-back written by hand, the settling call misused) leave every table
// as it was, and an honest return still passes afterwards.
#include "client/pos/PosRejectModel.h"
#include "client/pos/PosReturnLinePicker.h"
#include "common/remote/RemoteTable.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/pos/PosReturnSteps.h"
#include "tests/support/PromptRecorder.h"
#include "tests/pos/EveryTableRow.h"
#include "tests/support/ProviderRows.h"
#include "tests/support/TestMain.h"

#include <QtTest>

#include <map>

namespace posreturnpay_test {

using namespace norvane;
using namespace norvane::pos;
using data::DataSetState;

namespace {

using test::differences;
using test::everyRow;
using test::LinePicker;
using test::payTheSales;
using test::returnLines;

Currency money(const QString &text)
{
    return Currency::fromString(text);
}

// "cash card returned" of a sale.
QString saleAmounts(test::PosReturnServer &s, int station, int sale)
{
    const db::Result r = s.db.connection().query(
        QStringLiteral("SELECT Amount_Cash, Amount_Credit, AmountRejected FROM Trans_pos_a WHERE"
                       " Trans_type = 7 AND Cashier_id = ? AND Trans_id = ?"),
        {station, sale});
    return r.money(0, 0).toString() + u' ' + r.money(0, 1).toString() + u' '
           + r.money(0, 2).toString();
}

// The live refund vouchers of station 1, "return:amount" each.
QString refunds(test::PosReturnServer &s)
{
    const db::Result r = s.db.connection().query(
        QStringLiteral("SELECT Source_id, Debits FROM POS_Vouchers WHERE POS_id = 1 AND"
                       " Trans_type = 1 AND Deleted = 0 ORDER BY Source_id"));
    QStringList out;
    for (qsizetype i = 0; i < r.rowCount(); ++i)
        out << QStringLiteral("%1:%2").arg(r.integer(i, 0)).arg(r.money(i, 1).toString());
    return out.join(u' ');
}

Currency stockOf(test::PosReturnServer &s, const char *item)
{
    const db::Result r = s.db.connection().query(
        QStringLiteral("SELECT COALESCE(SUM(Qty_in - Qty_out), 0) FROM Items_stock WHERE"
                       " Store_id = 1 AND Item_id = ?"),
        {QString::fromLatin1(item)});
    return r.money(0, 0);
}

bool exec(rpc::Client &c, const QString &sql)
{
    return c.call("TMethodAdmin", "Exec", {remote::EncodeArgument(remote::Encoding::UE, sql)})
        .last()
        .toBool();
}

} // namespace

class tst_posreturnpay : public QObject
{
    Q_OBJECT
    test::SharedServers<test::PosReturnServer> m_servers{test::securityDatabase(),
                                                         test::posLineTables()};

    std::unique_ptr<test::StockSession> cashier(test::PosReturnServer &s)
    {
        return s.screenUserSession(PosRejectRules::ScreenKey);
    }

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // A return as the cashier: the sale's amounts ("cash card returned"), the refund vouchers,
    // the box and the stock of the item given back.
    void honestReturn_data()
    {
        QTest::addColumn<int>("sale");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("amounts");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("pieces");
        QTest::newRow("cash ticket, in part")
            << 10 << QStringList{QStringLiteral("1:1")} << QStringLiteral("90.85 0 23")
            << QStringLiteral("320.85") << QStringLiteral("1001") << 1;
        QTest::newRow("cash ticket, in full")
            << 13 << QStringList{QStringLiteral("1:3")} << QStringLiteral("0 0 30")
            << QStringLiteral("313.85") << QStringLiteral("1002") << 3;
        QTest::newRow("card ticket, in part")
            << 11 << QStringList{QStringLiteral("2:2")} << QStringLiteral("-20 170 20")
            << QStringLiteral("323.85") << QStringLiteral("1002") << 2;
        QTest::newRow("card ticket, in full")
            << 11 << QStringList{QStringLiteral("1:2"), QStringLiteral("2:5")}
            << QStringLiteral("-170 170 170") << QStringLiteral("173.85") << QStringLiteral("1005")
            << 12;
    }
    void honestReturn()
    {
        QFETCH(int, sale);
        QFETCH(QStringList, lines);
        QFETCH(QString, amounts);
        QFETCH(QString, box);
        QFETCH(QString, item);
        QFETCH(int, pieces);
        NV_SHARED_SERVER(server, m_servers);
        payTheSales(server);
        auto session = cashier(server);
        test::PosReturnTill till(server);
        test::PromptRecorder prompts;
        const Currency stock = stockOf(server, item.toLatin1().constData());
        PosRejectModel r(0);
        QVERIFY2(returnLines(r, 1, sale, lines), qPrintable(prompts.texts().join(u'\n')));
        const int id = r.doc.currentTransId();
        QCOMPARE(saleAmounts(server, 1, sale), amounts);
        const Currency returned = money(amounts.split(u' ').last());
        QCOMPARE(refunds(server), QStringLiteral("%1:%2").arg(id).arg(returned.toString()));
        QCOMPARE(server.box(), money(box));
        QCOMPARE(stockOf(server, item.toLatin1().constData()) - stock,
                 Currency::fromUnits(pieces));
        QCOMPARE(r.doc.db1.fieldByName(u"V_Cash_Id")->asInteger() > 0, true);
        // Deleting it gives everything back.
        prompts.answerYes = true;
        r.rules.deleteReturn();
        QCOMPARE(saleAmounts(server, 1, sale).split(u' ').last(), QStringLiteral("0"));
        QCOMPARE(refunds(server), QString());
        QCOMPARE(server.box(), money(QStringLiteral("343.85")));
        QCOMPARE(stockOf(server, item.toLatin1().constData()), stock);
    }

    // Refused steps of the cashier leave every table as it was; an honest return of 1 x 1002
    // of sale 10 (11.50 with its VAT) passes afterwards.
    void refusedLeavesAll_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("a refund above what the sale's receipts took")
            << QStringLiteral("above paid");
        QTest::newRow("another station's sale") << QStringLiteral("other station");
        QTest::newRow("the take-back by hand, alone") << QStringLiteral("by hand");
        QTest::newRow("the take-back by hand with its voucher and box, in one save")
            << QStringLiteral("by hand in one save");
        QTest::newRow("the settling call moving a refund to another sale")
            << QStringLiteral("call moves");
        QTest::newRow("the settling call dropping a live return's refund")
            << QStringLiteral("call drops");
    }
    void refusedLeavesAll()
    {
        QFETCH(QString, step);
        NV_SHARED_SERVER(server, m_servers);
        payTheSales(server);
        auto session = cashier(server);
        test::PosReturnTill till(server);
        test::PromptRecorder prompts;
        rpc::Client &c = *session->client;
        // A stored return to build on: 3 x 1001 of sale 10 (69), or 1 x 1002 of sale 13 (10).
        PosRejectModel r(0);
        if (step == u"above paid")
            QVERIFY(returnLines(r, 1, 10, {QStringLiteral("1:3")}));
        else if (step.startsWith(u"call"))
            QVERIFY(returnLines(r, 1, 13, {QStringLiteral("1:1")}));
        const int stored = r.doc.currentTransId();
        const QString returnedBefore = saleAmounts(server, 1, 10).split(u' ').last();
        const auto before = everyRow(server.db.connection());
        if (step == u"above paid") {
            // 5 x 1002 more: 126.50 in all, above the 113.85 paid.
            LinePicker picker;
            picker.choose(2);
            data::DataSet &l = r.doc.db2;
            l.append();
            l.fieldByName(u"Qty")->setAsCurrency(Currency::fromUnits(5));
            QVERIFY_THROWS_EXCEPTION(std::exception, l.post());
            l.cancel();
            QVERIFY2(prompts.texts().join(u'\n').contains(u"113.85"),
                     qPrintable(prompts.texts().join(u'\n')));
        } else if (step == u"other station") {
            PosRejectModel other(0);
            QVERIFY(!returnLines(other, 2, 12, {QStringLiteral("1:1")}));
            other.doc.closing();
        } else if (step == u"by hand") {
            QVERIFY(!exec(
                c, QStringLiteral("Update Trans_pos_a Set Amount_Cash = COALESCE(Amount_Cash, 0)"
                                  " - 20, AmountRejected = COALESCE(AmountRejected, 0) + 20 Where"
                                  " (Store_id = 1) And (Trans_type = 7) And (Cashier_id = 1) And"
                                  " (Trans_id = 10)")));
        } else if (step == u"by hand in one save") {
            c.call("TMethodAdmin", "BeginTrans");
            exec(c, QStringLiteral(
                        "Update Trans_pos_a Set Amount_Cash = COALESCE(Amount_Cash, 0) - 20,"
                        " AmountRejected = COALESCE(AmountRejected, 0) + 20 Where (Store_id = 1)"
                        " And (Trans_type = 7) And (Cashier_id = 1) And (Trans_id = 10)"));
            exec(c, QStringLiteral(
                        "Insert Into POS_Vouchers (POS_id, Trans_type, Trans_id, Trans_date,"
                        " Source_type, Pay_mode, Source_id, Debits, Credits, User_id, Store_id,"
                        " Cashier_id, Deleted, Out_Of_Box, Posted) Values (1, 1, 9, 20240314, 8,"
                        " 0, 99, 20, 0, 7, 1, 1, 0, 0, 0)"));
            c.call("TCashLedger", "POSDoUpdateCashLedger",
                   {qint16(2024), qint16(3), Currency(), Currency::fromUnits(20), false,
                    QStringLiteral("(POS_ID=1)"), qint16(1)});
            const QString commit = test::refusalOf(
                c, "TMethodAdmin", [&] { return c.call("TMethodAdmin", "CommitTrans"); });
            QVERIFY2(commit != u"(accepted)", qPrintable(commit));
        } else {
            // Moved: sale 13's refund said to have been on sale 10; dropped: the return stays
            // with its net and nothing pays it out.
            const bool moves = step == u"call moves";
            const QString answer = test::refusalOf(c, "TCashLedger", [&] {
                return c.call("TCashLedger", "SettlePOSReturn",
                              {qint32(stored), qint16(moves ? 1 : 0), qint16(moves ? 1 : 0),
                               qint32(moves ? 10 : 0), !moves});
            });
            QVERIFY2(answer != u"(accepted)", qPrintable(answer));
        }
        QCOMPARE(differences(before, everyRow(server.db.connection())), QString());
        // An honest return still passes.
        PosRejectModel honest(0);
        QVERIFY2(returnLines(honest, 1, 10, {QStringLiteral("2:1")}),
                 qPrintable(prompts.texts().join(u'\n')));
        QCOMPARE(saleAmounts(server, 1, 10).split(u' ').last(),
                 (money(returnedBefore) + money(QStringLiteral("11.5"))).toString());
    }
};

} // namespace posreturnpay_test

NV_TEST_MAIN(posreturnpay_test::tst_posreturnpay)
#include "tst_posreturnpay.moc"
