// The point-of-sale return driven through its model on a real server on both engines, as Admin
// at station 1 with the setting's VAT at 5: a line of sale 10 given back at the sale's price
// and rate, its stock, sale line, sale amounts, refund voucher and box; raising it, the bounds
// in pieces and boxes, the refund against the box, removing every line, deleting a return with
// lines, a refused refund leaving everything as it was, two clients on one sale line, the
// Open right, and the sale search with its filters.
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/pos/PosInvoice.h"
#include "client/pos/PosReject.h"
#include "client/pos/PosRejectModel.h"
#include "client/pos/PosReturnLinePicker.h"
#include "client/pos/SearchPOSInvoice.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/N52Grids.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/pos/PosReturnSeed.h"
#include "tests/pos/RefusingTrigger.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QtTest>

namespace posreturn_test {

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

bool tryPost(data::DataSet &ds)
{
    try {
        ds.post();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

Currency moneyOf(test::PosReturnServer &s, const QString &sql)
{
    const db::Result r = s.db.connection().query(sql);
    return r.isEmpty() ? Currency() : r.money(0, 0);
}

// The picker chooses the sale line of that row, or finds none.
class LinePicker
{
public:
    void choose(int rowId)
    {
        m_driver.then([rowId](TSalesSelectPOSItem *d) {
            QVERIFY(d->rows().locate(QStringLiteral("Row_id"), rowId));
            QTest::keyClick(d, Qt::Key_Return);
        });
    }

private:
    test::DialogDriver<TSalesSelectPOSItem> m_driver;
};

// A new return of sale `sale` of station 1.
void startReturn(PosRejectModel &r, int sale)
{
    QVERIFY(r.doc.open());
    r.rules.takeSale(1, 1, sale);
}

// A new line on that sale row with the quantity typed; false when the save was refused.
bool addLine(PosRejectModel &r, LinePicker &picker, int rowId, int qty)
{
    picker.choose(rowId);
    data::DataSet &l = r.doc.db2;
    l.append();
    if (l.state() != DataSetState::Insert)
        return false;
    l.fieldByName(u"Qty")->setAsCurrency(Currency::fromUnits(qty));
    if (tryPost(l))
        return true;
    l.cancel();
    return false;
}

// The current line's quantity typed again; false when the save was refused.
bool setQty(PosRejectModel &r, int qty)
{
    data::DataSet &l = r.doc.db2;
    l.edit();
    l.fieldByName(u"Qty")->setAsCurrency(Currency::fromUnits(qty));
    if (tryPost(l))
        return true;
    l.cancel();
    return false;
}

// "Debits Deleted" of the return's refund voucher, or "none".
QString refund(test::PosReturnServer &s, int transId)
{
    const db::Result r = s.db.connection().query(
        QStringLiteral("SELECT Debits, Deleted FROM POS_Vouchers WHERE Trans_type = 1 AND"
                       " Source_type = 8 AND Source_id = ?"),
        {transId});
    if (r.isEmpty())
        return QStringLiteral("none");
    return r.money(0, 0).toString() + u' ' + QString::number(r.integer(0, 1));
}

// The stock rows of store 1 (the ledger may keep a month row the postings passed through).
QStringList stockRows(test::PosReturnServer &s)
{
    return s.stockText().split(u'\n').filter(QRegularExpression(QStringLiteral("^stock ")));
}

// "Amount_Cash AmountRejected" of a sale of station 1.
QString saleAmounts(test::PosReturnServer &s, int sale)
{
    const db::Result r = s.db.connection().query(
        QStringLiteral("SELECT Amount_Cash, AmountRejected FROM Trans_pos_a WHERE Trans_type = 7"
                       " AND Cashier_id = 1 AND Trans_id = ?"),
        {sale});
    return r.money(0, 0).toString() + u' ' + r.money(0, 1).toString();
}

Currency saleLineQtyIn(test::PosReturnServer &s, int sale, int row)
{
    return moneyOf(s, QStringLiteral("SELECT Qty_in FROM Trans_pos_b WHERE Trans_type = 7 AND"
                                     " Cashier_id = 1 AND Trans_id = %1 AND Row_id = %2")
                          .arg(sale)
                          .arg(row));
}

// Everything a return moves, as text, to compare before and after a refused step: stock and
// ledger, the sale lines' returned quantities, the return lines, the sales' amounts, the box
// and the vouchers.
QString effects(test::PosReturnServer &s)
{
    QStringList out{s.stockText()};
    const db::Result lines = s.db.connection().query(
        QStringLiteral("SELECT Trans_type, Trans_id, Row_id, Qty_in FROM Trans_pos_b"
                       " WHERE Cashier_id = 1 ORDER BY Trans_type, Trans_id, Row_id"));
    for (qsizetype i = 0; i < lines.rowCount(); ++i)
        out << QStringLiteral("line %1 %2 %3 %4")
                   .arg(lines.integer(i, 0))
                   .arg(lines.integer(i, 1))
                   .arg(lines.integer(i, 2))
                   .arg(lines.money(i, 3).toString());
    out << saleAmounts(s, 10) << saleAmounts(s, 11) << s.box().toString()
        << QString::number(s.db.connection()
                               .query(QStringLiteral("SELECT COUNT(*) FROM POS_Vouchers"))
                               .integer(0, 0));
    return out.join(u'\n');
}

} // namespace

class tst_posreturn : public QObject
{
    Q_OBJECT
    test::SharedServers<test::PosReturnServer> m_servers{test::securityDatabase(),
                                                         test::posLineTables()};

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // 1 x 1001 of sale 10 with the setting's rate at 5: the sale's price and rate, its refund
    // out of the box, the sale's amounts and line, stock in at cost 0.
    void returnAtTheSaleRate()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PosReturnTill till(server);
        test::PromptRecorder prompts;
        const Currency unitCost =
            moneyOf(server, QStringLiteral("SELECT Cost FROM Items_units WHERE Item_id = '1001'"));
        const Currency stockIn = moneyOf(
            server, QStringLiteral("SELECT Qty_in FROM Items_stock WHERE Item_id = '1001' AND"
                                   " Batch_id = 0"));
        PosRejectModel r(0);
        startReturn(r, 10);
        LinePicker picker;
        QVERIFY(addLine(r, picker, 1, 1));
        QCOMPARE(prompts.boxTexts(), QStringList());
        const data::DataSet &l = r.doc.db2;
        QCOMPARE(field(l, "Price"), money("20"));
        QCOMPARE(field(l, "Qty_in"), money("1"));
        const data::DataSet &h = r.doc.db1;
        QCOMPARE(field(h, "Items_cost"), money("20"));
        QCOMPARE(field(h, "Disc_a"), Currency());
        QCOMPARE(field(h, "TaxPercent"), money("15"));
        QCOMPARE(field(h, "TaxAmount"), money("3"));
        QCOMPARE(field(h, "Net_cost"), money("23"));
        const int id = r.doc.currentTransId();
        QCOMPARE(test::firstRow(server, QStringLiteral("SELECT Source_type, Source_id, Debits"
                                                       " FROM POS_Vouchers WHERE POS_id = 1 AND"
                                                       " Trans_type = 1 AND Trans_id = 1"))
                     .value(1)
                     .toInt(),
                 id);
        QCOMPARE(refund(server, id), QStringLiteral("23 0"));
        QCOMPARE(server.box(), money("177"));
        QCOMPARE(saleAmounts(server, 10), QStringLiteral("90.85 23"));
        QCOMPARE(saleLineQtyIn(server, 10, 1), money("1"));
        QCOMPARE(moneyOf(server, QStringLiteral("SELECT Qty_in FROM Items_stock WHERE Item_id ="
                                                " '1001' AND Batch_id = 0")),
                 stockIn + money("1"));
        QCOMPARE(
            moneyOf(server, QStringLiteral("SELECT Cost FROM Items_units WHERE Item_id = '1001'")),
            unitCost);
    }

    // Raised to 2: stock and sale line +1, refund 46; another line of 2 from the same sale
    // line passes what was sold (9). A sale line of 2 boxes of 6: 1 box, then 2 more refused.
    void boundsOfTheSaleLine()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PosReturnTill till(server);
        test::PromptRecorder prompts;
        PosRejectModel r(0);
        startReturn(r, 10);
        LinePicker picker;
        QVERIFY(addLine(r, picker, 1, 1));
        QVERIFY(setQty(r, 2));
        const int id = r.doc.currentTransId();
        QCOMPARE(saleLineQtyIn(server, 10, 1), money("2"));
        QCOMPARE(refund(server, id), QStringLiteral("46 0"));
        QCOMPARE(server.box(), money("154"));
        const QString before = effects(server);
        QVERIFY(!addLine(r, picker, 1, 2));
        QCOMPARE(prompts.boxTexts().value(0), r.rules.msg(PRejMsg::AboveSold));
        QCOMPARE(effects(server), before);

        PosRejectModel boxes(0);
        startReturn(boxes, 11);
        QVERIFY(addLine(boxes, picker, 1, 1));
        QCOMPARE(saleLineQtyIn(server, 11, 1), money("6"));
        QCOMPARE(field(boxes.doc.db2, "Qty_in"), money("6"));
        QVERIFY(!addLine(boxes, picker, 1, 2));
        QCOMPARE(prompts.boxTexts().value(1), r.rules.msg(PRejMsg::AboveSold));
        QCOMPARE(saleLineQtyIn(server, 11, 1), money("6"));
    }

    // 5 x 1002 of sale 11 (50, no VAT) against the box: too little cash refuses (127) and
    // writes nothing; with 80 the refund is 50; lowered to 2 it is 20; without lines the
    // voucher is kept as deleted and the box holds its 80 again.
    void refundAgainstTheBox()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PosReturnTill till(server);
        test::PromptRecorder prompts;
        LinePicker picker;
        server.setBox(30);
        {
            PosRejectModel r(0);
            startReturn(r, 11);
            const QString before = effects(server);
            QVERIFY(!addLine(r, picker, 2, 5));
            QCOMPARE(prompts.boxTexts(), QStringList{r.rules.msg(PRejMsg::NegativeCash)});
            QCOMPARE(effects(server), before);
            QCOMPARE(saleAmounts(server, 11), QStringLiteral("170 0"));
            QCOMPARE(server.box(), money("30"));
            QCOMPARE(saleLineQtyIn(server, 11, 2), Currency());
        }
        server.setBox(80);
        PosRejectModel r(0);
        startReturn(r, 11);
        QVERIFY(addLine(r, picker, 2, 5));
        const int id = r.doc.currentTransId();
        QCOMPARE(refund(server, id), QStringLiteral("50 0"));
        QCOMPARE(server.box(), money("30"));
        QVERIFY(setQty(r, 2));
        QCOMPARE(refund(server, id), QStringLiteral("20 0"));
        QCOMPARE(server.box(), money("60"));
        QCOMPARE(saleAmounts(server, 11), QStringLiteral("150 20"));
        r.doc.db2.deleteRecord();
        QCOMPARE(refund(server, id), QStringLiteral("0 1"));
        QCOMPARE(server.box(), money("80"));
        QCOMPARE(saleAmounts(server, 11), QStringLiteral("170 0"));
        QCOMPARE(saleLineQtyIn(server, 11, 2), Currency());
    }

    // The bound holds where it is stored: of 3 sold, two clients each giving back 2 get one
    // yes and one no, whoever commits first.
    void twoClientsOnOneSaleLine()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto first = server.loggedIn(QStringLiteral("admin"), test::AdminPassword);
        auto second = server.loggedIn(QStringLiteral("admin"), test::AdminPassword);
        const auto give = [](rpc::Client &c) {
            return c
                .call("TTStock", "ReturnPOSLine",
                      {qint16(1), qint16(1), qint32(10), qint16(1), Currency::fromUnits(2)})
                .last()
                .toBool();
        };
        QVERIFY(give(*first));
        QVERIFY(!give(*second));
        QCOMPARE(saleLineQtyIn(server, 10, 1), money("2"));
    }

    // Deleting a return with lines gives back stock, sale line, sale amounts and box; it stays
    // listed, deleted. A refused refund (a trigger on the voucher table) leaves all as it was.
    void deleteAndRefusedRefund()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PosReturnTill till(server);
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        const QString start = effects(server);
        const QStringList stockBefore = stockRows(server);
        LinePicker picker;
        {
            test::RefusingTrigger refusing(server, QStringLiteral("POS_Vouchers"));
            PosRejectModel r(0);
            startReturn(r, 10);
            QVERIFY(!addLine(r, picker, 1, 2));
            QCOMPARE(effects(server), start);
            QCOMPARE(saleAmounts(server, 10), QStringLiteral("113.85 0"));
            QCOMPARE(server.box(), money("200"));
        }
        PosRejectModel r(0);
        startReturn(r, 10);
        QVERIFY(addLine(r, picker, 1, 2));
        const int id = r.doc.currentTransId();
        QCOMPARE(server.box(), money("154"));
        r.rules.deleteReturn();
        QCOMPARE(saleLineQtyIn(server, 10, 1), Currency());
        QCOMPARE(saleAmounts(server, 10), QStringLiteral("113.85 0"));
        QCOMPARE(server.box(), money("200"));
        QCOMPARE(stockRows(server), stockBefore);
        QCOMPARE(test::firstRow(server, QStringLiteral("SELECT Deleted FROM Trans_pos_a WHERE"
                                                       " Trans_type = 8 AND Trans_id = %1")
                                            .arg(id))
                     .value(0)
                     .toInt(),
                 1);
        QCOMPARE(r.doc.currentTransId(), id);
        QVERIFY(r.doc.isDeleted());
    }

    // A new date on a return with lines moves its lines and their item-ledger month; the
    // refund stays as it was.
    void dateMovesTheLines()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PosReturnTill till(server);
        test::PromptRecorder prompts;
        PosRejectModel r(0);
        startReturn(r, 10);
        LinePicker picker;
        QVERIFY(addLine(r, picker, 1, 1));
        const int id = r.doc.currentTransId();
        data::DataSet &h = r.doc.db1;
        h.edit();
        h.fieldByName(u"Trans_date")->setAsInteger(20240410);
        QVERIFY(tryPost(h));
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.texts().join(u'|')));
        QCOMPARE(test::firstRow(server, QStringLiteral("SELECT Trans_date FROM Trans_pos_b WHERE"
                                                       " Trans_type = 8 AND Trans_id = %1")
                                            .arg(id))
                     .value(0)
                     .toInt(),
                 20240410);
        const auto ledgerIn = [&server](int month) {
            return moneyOf(server, QStringLiteral("SELECT Qty_in FROM Items_ledger WHERE"
                                                  " Item_id = '1001' AND Year_id = 2024 AND"
                                                  " Month_id = %1")
                                       .arg(month));
        };
        QCOMPARE(ledgerIn(3), Currency());
        QCOMPARE(ledgerIn(4), money("1"));
        QCOMPARE(refund(server, id), QStringLiteral("23 0"));
        QCOMPARE(saleAmounts(server, 10), QStringLiteral("90.85 23"));
        QCOMPARE(server.box(), money("177"));
    }

    // Item Reject on the keyboard till: shown on a paid ticket, it opens a return of
    // that ticket.
    void itemRejectOnTheTill()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PosReturnTill till(server);
        test::PromptRecorder prompts;
        auto *tillScreen = TPosInvoice::CreateForm(0);
        const auto close = qScopeGuard([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<TPOSReject *>(w))
                    w->close();
            tillScreen->close();
            QCoreApplication::processEvents();
        });
        tillScreen->resize(1100, 600);
        tillScreen->show();
        QCoreApplication::processEvents();
        QVERIFY(tillScreen->rules().findById(10));
        auto *reject = tillScreen->findChild<QAbstractButton *>(QStringLiteral("btnReject"));
        QVERIFY(reject);
        QVERIFY(reject->isVisible());
        reject->click();
        QCoreApplication::processEvents();
        TPOSReject *screen = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *t = qobject_cast<TPOSReject *>(w); t && t->isVisible())
                screen = t;
        QVERIFY2(screen, qPrintable(prompts.texts().join(u'|')));
        QCOMPARE(screen->model().db1.fieldByName(u"Rej_Trans_id")->asInteger(), 10);
        QCOMPARE(screen->model().db1.fieldByName(u"Rej_Cashier_id")->asInteger(), 1);
        // A line returned: the ticket shows the sale's stored cash and returned amounts at once.
        const QString before = tillScreen->xAmountRejected->text();
        test::DialogDriver<TSalesSelectPOSItem> picker;
        picker.then([](TSalesSelectPOSItem *d) {
            QVERIFY(d->rows().locate(QStringLiteral("Row_id"), 1));
            QTest::keyClick(d, Qt::Key_Return);
        });
        screen->G->setFocus();
        screen->selectLineColumn(frames::document::DocColumn::Item);
        screen->gridSpace();
        screen->model().db2.fieldByName(u"Qty")->setAsCurrency(Currency::fromUnits(1));
        screen->model().db2.post();
        QCoreApplication::processEvents();
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.texts().join(u'|')));
        const QStringList stored = saleAmounts(server, 10).split(u' ');
        QVERIFY(stored.value(1) != before);
        QCOMPARE(Currency::fromString(tillScreen->xAmount_Cash->text()),
                 Currency::fromString(stored.value(0)));
        QCOMPARE(Currency::fromString(tillScreen->xAmountRejected->text()),
                 Currency::fromString(stored.value(1)));
    }

    // The till's stock label against the stored stock row: after a sale, after a return made
    // in the return window (the till active again), on the next ticket, and after a refused
    // line is given up with Esc.
    void tillStockLabel()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PosReturnTill till(server);
        test::PromptRecorder prompts;
        const auto stored = [&server] {
            return moneyOf(server, QStringLiteral("SELECT Qty_in - Qty_out FROM Items_stock"
                                                  " WHERE Store_id = 1 AND Item_id = '1002'"
                                                  " AND Batch_id = 0"))
                .toString();
        };
        auto *tillScreen = TPosInvoice::CreateForm(0);
        const auto close = qScopeGuard([&] {
            tillScreen->close();
            QCoreApplication::processEvents();
        });
        tillScreen->resize(1100, 600);
        tillScreen->show();
        QApplication::setActiveWindow(tillScreen);
        QCoreApplication::processEvents();
        PosLineEntry &entry = tillScreen->rules().entry;
        QVERIFY(entry.confirmItem(QStringLiteral("1002")));
        QCOMPARE(entry.stockText(), stored());
        const QString sold = stored();

        // One 1002 of sale 10 comes back in the return window.
        QApplication::setActiveWindow(nullptr);
        {
            PosRejectModel r(0);
            startReturn(r, 10);
            LinePicker picker;
            QVERIFY(addLine(r, picker, 2, 1));
        }
        QVERIFY(stored() != sold);
        QApplication::setActiveWindow(tillScreen);
        QCoreApplication::processEvents();
        QCOMPARE(entry.stockText(), stored());

        // The next ticket shows nothing of the last one's until its own line.
        const int first = tillScreen->model().currentTransId();
        tillScreen->model().db2.cancel();
        tillScreen->rules().addTicket();
        QCoreApplication::processEvents();
        QVERIFY(tillScreen->model().currentTransId() > first);
        QCOMPARE(entry.stockText(), QString());
        QVERIFY(entry.confirmItem(QStringLiteral("1002")));
        QCOMPARE(entry.stockText(), stored());

        // A quantity the store does not hold is refused; Esc gives the line up and the saved
        // line's stock shows again.
        data::DataSet &l = tillScreen->model().db2;
        QCOMPARE(l.state(), DataSetState::Insert);
        l.fieldByName(u"Item_id")->setAsString(QStringLiteral("1002"));
        l.fieldByName(u"Qty")->setAsCurrency(Currency::fromUnits(9999));
        QVERIFY(!entry.saveTyped());
        QVERIFY(!prompts.boxTexts().isEmpty());
        l.cancel();
        QCoreApplication::processEvents();
        QVERIFY(tillScreen->model().hasLines());
        QCOMPARE(entry.stockText(), stored());
    }

    // A typed sale number without the search names no station: no line is offered.
    void typedSaleOffersNoLine()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PosReturnTill till(server);
        test::PromptRecorder prompts;
        PosRejectModel r(0);
        QVERIFY(r.doc.open());
        r.rules.setInvoiceNumber(10);
        QCOMPARE(r.doc.db1.fieldByName(u"Store_id")->asInteger(), 1);
        r.doc.db2.append();
        QCOMPARE(r.doc.db2.state(), DataSetState::Browse);
        QVERIFY(!r.doc.hasLines());
        QCOMPARE(prompts.boxTexts().value(0), QStringLiteral("No records."));
    }

    // Item Reject for a user without the Open right: the refusal box, no screen.
    void openRightHoldsOnItemReject()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.sellerSession();
        test::PosReturnTill till(server);
        test::PromptRecorder prompts;
        OpenPOSReturn(0, 10, 1, 1);
        QCOMPARE(prompts.boxTexts().size(), 1);
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TPOSReject *>(w));
    }

    // Item Reject's screen on sale 10: the sale box, a line picked from the grid, the net; the
    // search, its lines viewer, the picker and the return as the user sees them, both languages.
    void returnScreenAsSeen()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PosReturnTill till(server);
        test::PromptRecorder prompts;
        OpenPOSReturn(0, 10, 1, 1);
        TPOSReject *screen = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *t = qobject_cast<TPOSReject *>(w); t && t->isVisible())
                screen = t;
        QVERIFY2(screen, qPrintable(prompts.texts().join(u'|')));
        screen->resize(1000, 600);
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        frames::document::DocModel &doc = screen->model();
        QCOMPARE(screen->xSerial_id->text(), QStringLiteral("10"));
        QCOMPARE(screen->xStore_id->text(), QStringLiteral("1"));
        QCOMPARE(doc.db1.fieldByName(u"Rej_Cashier_id")->asInteger(), 1);
        test::DialogDriver<TSalesSelectPOSItem> picker;
        picker.then([](TSalesSelectPOSItem *d) {
            QVERIFY(!test::saveScreenshots(d, QStringLiteral("SalesSelectPOSItem"))
                         .contains(QString()));
            QVERIFY(d->rows().locate(QStringLiteral("Row_id"), 1));
            QTest::keyClick(d, Qt::Key_Return);
        });
        screen->G->setFocus();
        screen->selectLineColumn(frames::document::DocColumn::Item);
        screen->gridSpace();
        QCOMPARE(doc.db2.state(), DataSetState::Insert);
        doc.db2.fieldByName(u"Qty")->setAsCurrency(Currency::fromUnits(1));
        doc.db2.post();
        QCoreApplication::processEvents();
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.texts().join(u'|')));
        QVERIFY(screen->xSerial_id->isReadOnly());
        QCOMPARE(Currency::fromString(screen->xNet_cost->text()), money("23"));
        QCOMPARE(screen->Menu->actions().size(), 4);
        QCOMPARE((QStringList{doc.db1.providerName(), doc.db2.providerName()}),
                 (QStringList{"Sales_POS_Rejectdb1", "Sales_POS_Rejectdb2"}));
        QVERIFY(!test::saveScreenshots(screen, QStringLiteral("POSReject")).contains(QString()));
        screen->close();
        QCoreApplication::processEvents();

        test::DialogDriver<TSearchPOsSalesInvoiceForm> search;
        test::DialogDriver<TPOS_Invoice_details> viewer;
        search.then([](TSearchPOsSalesInvoiceForm *d) {
            d->resize(900, 500);
            QVERIFY(!test::saveScreenshots(d, QStringLiteral("SearchPOsSalesInvoiceForm"))
                         .contains(QString()));
            QVERIFY(d->rows().locate(QStringLiteral("Trans_id"), 10));
            QTest::keyClick(d->Grid, Qt::Key_Space);
        });
        viewer.then([](TPOS_Invoice_details *d) {
            QCOMPARE(d->rows().recordCount(), 2);
            QVERIFY(!test::saveScreenshots(d, QStringLiteral("POS_Invoice_details"))
                         .contains(QString()));
            QTest::keyClick(d, Qt::Key_Escape);
        });
        search.then([](TSearchPOsSalesInvoiceForm *d) { QTest::keyClick(d, Qt::Key_Escape); });
        short store = 0, station = 0;
        int sale = 0;
        SelectPOSInvoice(store, station, sale);
        QVERIFY(search.finished() && viewer.finished());
        QCOMPARE(sale, 0);
    }

    // The finds by customer: a number, a name with "*" for any text, where "_" matches only
    // itself; none found shows message 1.
    void customerFinds_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("found"); // 0: none
        QTest::newRow("customer number") << "mVID"
                                         << "7" << 902;
        QTest::newRow("customer without returns") << "mVID"
                                                  << "9" << 0;
        QTest::newRow("name with a star") << "mVName"
                                          << "S*id" << 901;
        QTest::newRow("underscore matches itself") << "mVName"
                                                   << "Sa_" << 902;
        QTest::newRow("no such name") << "mVName"
                                      << "Zed" << 0;
    }
    void customerFinds()
    {
        QFETCH(QString, menu);
        QFETCH(QString, typed);
        QFETCH(int, found);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PosReturnTill till(server);
        test::PromptRecorder prompts;
        db::Connection &c = server.db.connection();
        c.exec(QStringLiteral("INSERT INTO Customers (Cust_id, Cust_Code, Cust_name, Cust_nameE)"
                              " VALUES (7, 'C7', 'Sa_id', 'Sa_id'), (8, 'C8', 'Saxid', 'Saxid'),"
                              " (9, 'C9', 'Nader', 'Nader')"));
        c.exec(
            QStringLiteral("INSERT INTO Trans_pos_a (Store_id, Trans_type, Cashier_id, Trans_id,"
                           " Trans_date, User_id, Deleted, Posted, Cust_id, Net_cost) VALUES"
                           " (1, 8, 1, 901, 20240314, 2, 0, 0, 8, 0),"
                           " (1, 8, 1, 902, 20240314, 2, 0, 0, 7, 0)"));
        const auto drop = qScopeGuard([&c] {
            c.exec(
                QStringLiteral("DELETE FROM Trans_pos_a WHERE Trans_type = 8 AND Trans_id > 900"));
            c.exec(QStringLiteral("DELETE FROM Customers WHERE Cust_id IN (7, 8, 9)"));
        });
        std::unique_ptr<TPOSReject> screen(TPOSReject::CreateForm(0));
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        frames::document::DocModel &doc = screen->model();
        doc.db1.cancel();
        const int shown = doc.currentTransId();
        test::DialogDriver<dialogs::TFormAskFor> ask;
        ask.then([&typed](dialogs::TFormAskFor *d) {
            d->F1->setText(typed);
            d->btnOk->click();
        });
        auto *action = screen->findChild<QAction *>(menu);
        QVERIFY(action);
        action->trigger();
        QVERIFY(ask.finished());
        QCOMPARE(doc.currentTransId(), found ? found : shown);
        QCOMPARE(prompts.boxTexts(),
                 found ? QStringList() : QStringList{screen->rules().msg(PRejMsg::NotFound)});
        screen->close();
    }

    // The caption is the form's own; a new return left as it opened closes, one with a sale
    // number that names no live sale (no store) keeps the screen open (19) until a sale is
    // chosen; closed, the station is released.
    void closingAndCaption_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("caption");
        QTest::newRow("en") << false << QStringLiteral("  Returned POS");
        QTest::newRow("ar") << true << QStringLiteral("  مرتجع نقاط البيع");
    }
    void closingAndCaption()
    {
        QFETCH(bool, arabic);
        QFETCH(QString, caption);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PosReturnTill till(server);
        test::PromptRecorder prompts;
        const test::ScopedGlobal<bool> rtl(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
        db::Connection &c = server.db.connection();
        const auto stationActive = [&server] {
            return test::firstRow(server, QStringLiteral("SELECT Is_active FROM POS WHERE"
                                                         " POS_id = 1"))
                .value(0)
                .toInt();
        };
        const auto open = [] {
            QPointer<TPOSReject> screen = TPOSReject::CreateForm(0);
            screen->show();
            return screen;
        };
        c.exec(QStringLiteral("UPDATE POS SET Is_active = 1 WHERE POS_id = 1"));
        QPointer<TPOSReject> untouched = open();
        QVERIFY(QTest::qWaitForWindowExposed(untouched));
        QCOMPARE(untouched->windowTitle(), caption);
        QCOMPARE(untouched->model().db1.state(), DataSetState::Insert);
        QVERIFY(untouched->close());
        QCOMPARE(stationActive(), 0);

        c.exec(QStringLiteral("UPDATE POS SET Is_active = 1 WHERE POS_id = 1"));
        QPointer<TPOSReject> screen = open();
        const auto gone = qScopeGuard([&screen] { delete screen.data(); });
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        screen->rules().setInvoiceNumber(99);
        QVERIFY(!screen->close());
        QCOMPARE(prompts.boxTexts(), QStringList{screen->rules().msg(PRejMsg::EnterStore)});
        QCOMPARE(stationActive(), 1);
        screen->rules().takeSale(1, 1, 10);
        // The return typed on, without lines, goes once the clerk agrees.
        prompts.answerYes = true;
        const QString question = screen->model().frameMsg(frames::document::DocMsg::DropTyped);
        QVERIFY(screen->close());
        QCOMPARE(prompts.texts().last(), question);
        QCOMPARE(prompts.boxTexts().size(), 1);
        QCOMPARE(stationActive(), 0);
    }

    // The search lists this station's live sales with something to return; item codes and
    // ranges, the unit, Due, and Cancel answering 0, 0, 0.
    void saleSearch()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PosReturnTill till(server);
        // A deleted sale, a fully returned one and one paid part in cash, part by card.
        server.addSale(1, 13, "0", "0", "10", "0", "10", "10");
        server.addSaleLine(1, 13, 1, "1001", 1, 1, 1, 10);
        server.db.connection().exec(QStringLiteral(
            "UPDATE Trans_pos_a SET Deleted = 1 WHERE Trans_id = 13 AND Trans_type = 7"));
        server.addSale(1, 14, "0", "0", "20", "0", "20", "20");
        server.addSaleLine(1, 14, 1, "1001", 1, 1, 1, 20, 1);
        server.addSale(1, 15, "0", "0", "100", "0", "100", "60", "30");
        server.addSaleLine(1, 15, 1, "1002", 1, 1, 10, 10);
        TSearchPOsSalesInvoiceForm form;
        const auto listed = [&form] {
            QList<int> ids;
            data::DataSet &rows = form.rows();
            for (rows.first(); !rows.eof(); rows.next())
                ids << rows.fieldByName(u"Trans_id")->asInteger();
            return ids;
        };
        QVERIFY(form.reload());
        QCOMPARE(listed(), (QList<int>{10, 11, 15}));
        QVERIFY(form.rows().locate(QStringLiteral("Trans_id"), 15));
        QCOMPARE(form.rows().fieldByName(u"Due")->asCurrency(), money("10"));
        form.F2->setText(QStringLiteral("1001, 1003-1005"));
        QCOMPARE(listed(), (QList<int>{10, 11}));
        form.F2->setText(QStringLiteral("1005"));
        QCOMPARE(form.ItemName->text(), QStringLiteral("Cup"));
        form.setUnit(1);
        QCOMPARE(listed(), QList<int>{});
        form.setUnit(2);
        QCOMPARE(listed(), QList<int>{11});
        form.F2->clear();
        QCOMPARE(form.unit(), 0);
        form.setDate(20240315);
        QCOMPARE(listed(), QList<int>{});

        test::DialogDriver<TSearchPOsSalesInvoiceForm> driver;
        driver.then([](TSearchPOsSalesInvoiceForm *d) { QTest::keyClick(d, Qt::Key_Escape); });
        short store = 9, station = 9;
        int sale = 9;
        SelectPOSInvoice(store, station, sale);
        QCOMPARE(QList<int>({store, station, sale}), QList<int>({0, 0, 0}));
        driver.then([](TSearchPOsSalesInvoiceForm *d) {
            QVERIFY(d->rows().locate(QStringLiteral("Trans_id"), 11));
            QTest::keyClick(d, Qt::Key_Return);
        });
        SelectPOSInvoice(store, station, sale);
        QCOMPARE(QList<int>({store, station, sale}), QList<int>({1, 1, 11}));
    }
};

} // namespace posreturn_test

NV_TEST_MAIN(posreturn_test::tst_posreturn)
#include "tst_posreturn.moc"
