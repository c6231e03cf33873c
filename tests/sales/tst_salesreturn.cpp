// The sales return driven through its model on a real server on both engines, from invoice 2
// (C5, row 1 ten pieces of 1001 at 18 net, row 2 one box of 12 at 200, Net_cost 415.15, 200
// paid): the invoice box, a line's stock, ledger, invoice line and customer credit, the bounds
// across returns, an edit, refusals that leave nothing behind, a date change, deletion,
// "Fill", the returnable-line picker and printing.
#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/frames/picker/Picker.h"
#include "client/sales/ReturnLinePicker.h"
#include "client/sales/SalesReject.h"
#include "client/sales/SalesRejectModel.h"
#include "common/settings/SetupRecord.h"
#include "library/components/core/BiDi.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/dates/IntDates.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "library/components/widgets/Tk47Edits.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/sales/SalesInvoiceSteps.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/RefusedInvoiceUpdates.h"
#include "tests/support/SalesReturnServer.h"
#include "tests/support/SharedServers.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QtTest>

namespace salesreturn_test {

using namespace norvane;
using namespace norvane::sales;
using norvane::data::DataSetState;
using norvane::test::firstRow;
using norvane::test::money;
using norvane::test::moneyOf;
using norvane::test::tryPost;

namespace {

QVariant m(double v)
{
    return QVariant::fromValue(money(v));
}

// The picker chooses the invoice line of that row, or cancels.
class LinePicker
{
public:
    void choose(int rowId)
    {
        m_driver.then([this, rowId](TSalesSelectItem *d) {
            QVERIFY(d->rows().locate(QStringLiteral("Row_id"), rowId));
            offered << d->rows().fieldByName(u"Q")->asCurrency();
            QTest::keyClick(d, Qt::Key_Return);
        });
    }
    void cancel()
    {
        m_driver.then([](TSalesSelectItem *d) { QTest::keyClick(d, Qt::Key_Escape); });
    }
    QList<Currency> offered;

private:
    test::DialogDriver<TSalesSelectItem> m_driver;
};

// A new return on invoice 2, its header saved by the first line.
void startReturn(SalesRejectModel &r)
{
    QVERIFY(r.doc.open());
    r.rules.setInvoiceNumber(2);
}

// A new line on that invoice row with the quantity typed; false when the save was refused.
bool addLine(SalesRejectModel &r, LinePicker &picker, int rowId, double qty, double bonus = 0)
{
    picker.choose(rowId);
    data::DataSet &l = r.doc.db2;
    l.append();
    if (l.state() != DataSetState::Insert)
        return false;
    l.fieldByName(u"Qty")->setAsCurrency(money(qty));
    l.fieldByName(u"Bonus_Qty")->setAsCurrency(money(bonus));
    return tryPost(l);
}

QString stockOf(test::SalesReturnServer &server)
{
    return server.stockText(1, QStringLiteral("1001"));
}

Currency ledgerIn(test::SalesReturnServer &server, int month)
{
    return moneyOf(server, QStringLiteral("SELECT Qty_in FROM Items_ledger WHERE Store_id = 1"
                                          " AND Item_id = '1001' AND Year_id = 2024 AND"
                                          " Month_id = %1")
                               .arg(month));
}

Currency invoiceQtyIn(test::SalesReturnServer &server, int row)
{
    return moneyOf(server, QStringLiteral("SELECT Qty_in FROM Trans_b WHERE Trans_type = 7 AND"
                                          " Trans_id = 2 AND Row_id = %1")
                               .arg(row));
}

Currency invoiceAmount(test::SalesReturnServer &server)
{
    return moneyOf(server, QStringLiteral("SELECT Amount FROM Trans_a WHERE Trans_type = 7 AND"
                                          " Trans_id = 2"));
}

// The named fields of the current line as "name=value" money texts.
QString values(const data::DataSet &ds, const char *names)
{
    QStringList out;
    for (const QString &name : QString::fromLatin1(names).split(u' '))
        out << name + u'=' + ds.fieldByName(name)->asCurrency().toString();
    return out.join(u' ');
}

// Everything a return moves, as text, to compare before and after a refused step.
QString effects(test::SalesReturnServer &server)
{
    return test::postingsText(server)
           + test::tableText(server, QStringLiteral("SELECT Row_id, Qty_in FROM Trans_b WHERE"
                                                    " Trans_type = 7 ORDER BY Row_id"))
           + test::tableText(server, QStringLiteral("SELECT Trans_id, Amount, Net_cost FROM"
                                                    " Trans_a WHERE Trans_type IN (7, 8) ORDER"
                                                    " BY Trans_type, Trans_id"))
           + test::tableText(server, QStringLiteral("SELECT Trans_id, Row_id, Qty FROM Trans_b"
                                                    " WHERE Trans_type = 8 ORDER BY Row_id"))
           + test::tableText(server, QStringLiteral("SELECT Trans_credits FROM Cust_ledger"
                                                    " WHERE Cust_id = 5"));
}

} // namespace

class tst_salesreturn : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // Typed digits are checked at once: a live invoice gives its customer and store, another
    // number none, and such a header is refused with message 5.
    void invoiceBox()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        SalesRejectModel r(0);
        QVERIFY(r.doc.open());
        data::DataSet &h = r.doc.db1;
        r.rules.setInvoiceNumber(2);
        QCOMPARE(h.fieldByName(u"Cust_id")->asInteger(), 5);
        QCOMPARE(h.fieldByName(u"Store_id")->asInteger(), 1);
        QCOMPARE(r.rules.partyCode(), QStringLiteral("C5"));
        r.rules.setInvoiceNumber(9);
        QCOMPARE(h.fieldByName(u"Cust_id")->asInteger(), -1);
        QCOMPARE(h.fieldByName(u"Store_id")->asInteger(), 0);
        QVERIFY(!tryPost(h));
        QCOMPARE(prompts.boxTexts().value(0), r.rules.msg(SRejMsg::BadInvoice));
        // The postponed invoice 1 is no invoice to return against either.
        r.rules.setInvoiceNumber(1);
        QCOMPARE(h.fieldByName(u"Cust_id")->asInteger(), -1);
    }

    // One line of two pieces: the line, stock and ledger in, the invoice line, the header's
    // totals at the invoice's VAT, the invoice's Amount and the customer's credit; the unit's
    // purchase cost stays.
    void returnOneLine()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        SalesRejectModel r(0);
        startReturn(r);
        LinePicker picker;
        QVERIFY(addLine(r, picker, 1, 2));
        QCOMPARE(picker.offered, QList<Currency>{money(10)});
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(firstRow(server, "SELECT Return_id, Price, Unit_qty, Qty_in, Serial_id,"
                                  " TaxAmount FROM Trans_b WHERE Trans_type = 8 AND"
                                  " Trans_id = 1 AND Row_id = 1"),
                 (QVariantList{1, m(18), m(1), m(2), 2, 2.7}));
        QCOMPARE(stockOf(server), QStringLiteral("102/22"));
        QCOMPARE(ledgerIn(server, 1), money(102));
        QCOMPARE(invoiceQtyIn(server, 1), money(2));
        QCOMPARE(firstRow(server, "SELECT Items_cost, TaxAmount, Net_cost FROM Trans_a WHERE"
                                  " Trans_type = 8 AND Trans_id = 1"),
                 (QVariantList{m(36), 5.4, m(41.4)}));
        QCOMPARE(invoiceAmount(server), money(241.4));
        QCOMPARE(server.custCredits(5, 2024, 1), money(241.4));
        QCOMPARE(moneyOf(server, QStringLiteral("SELECT Cost FROM Items_units WHERE"
                                                " Item_id = '1001' AND Unit_id = 1")),
                 money(12));

        // Edited from 2 to 3: one more everywhere, the credit follows the new net.
        data::DataSet &l = r.doc.db2;
        l.edit();
        l.fieldByName(u"Qty")->setAsCurrency(money(3));
        QVERIFY(tryPost(l));
        QCOMPARE(stockOf(server), QStringLiteral("103/22"));
        QCOMPARE(ledgerIn(server, 1), money(103));
        QCOMPARE(invoiceQtyIn(server, 1), money(3));
        QCOMPARE(moneyOf(server, QStringLiteral("SELECT Net_cost FROM Trans_a WHERE"
                                                " Trans_type = 8 AND Trans_id = 1")),
                 money(62.1));
        QCOMPARE(invoiceAmount(server), money(262.1));
        QCOMPARE(server.custCredits(5, 2024, 1), money(262.1));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        // Stock and ledger rebuilt from the documents come out the same.
        const QString posted = test::postingsText(server);
        QVERIFY(access::StockClient().RecalcItemStockAndLedger(false, rpc::Callback()));
        QCOMPARE(test::postingsText(server), posted);
    }

    // The window: one opened by its command; the invoice box taking digits only and showing
    // the customer; Space in the grid for a line; the return's provider names; both
    // languages with nothing covered.
    void screen()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        registerSalesReject();
        QCOMPARE(access::ScreenTitleA(QStringLiteral("Sales_Reject")),
                 QStringLiteral("مرتجع مبيعات"));
        access::RunProc(QStringLiteral("SalesReject"));
        access::RunProc(QStringLiteral("SalesReject"));
        QList<TSalesReject *> open;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *t = qobject_cast<TSalesReject *>(w); t && t->isVisible())
                open << t;
        QCOMPARE(open.size(), 1);
        TSalesReject *screen = open.first();
        screen->resize(1000, 600);
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        frames::document::DocModel &doc = screen->model();
        QVERIFY2(doc.db1.state() == DataSetState::Insert, qPrintable(prompts.texts().join('|')));
        screen->xSerial_id->setFocus();
        QTest::keyClick(screen->xSerial_id, Qt::Key_A); // ignored
        QTest::keyClick(screen->xSerial_id, Qt::Key_2);
        QCOMPARE(screen->xSerial_id->text(), QStringLiteral("2"));
        QCOMPARE(screen->xPartyCode->text(), QStringLiteral("C5"));
        QCOMPARE(screen->xStore_id->text(), QStringLiteral("1"));
        QTest::keyClick(screen->xSerial_id, Qt::Key_Backspace);
        QCOMPARE(doc.db1.fieldByName(u"Cust_id")->asInteger(), -1);
        QCOMPARE(screen->xStore_id->text(), QString());
        QTest::keyClick(screen->xSerial_id, Qt::Key_2);

        LinePicker picker;
        picker.choose(1);
        screen->G->setFocus();
        screen->selectLineColumn(frames::document::DocColumn::Item);
        screen->gridSpace();
        QCOMPARE(doc.db2.state(), DataSetState::Insert);
        doc.db2.fieldByName(u"Qty")->setAsCurrency(money(2));
        doc.db2.post();
        QCoreApplication::processEvents();
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.texts().join('|')));
        QVERIFY(screen->xSerial_id->isReadOnly());
        QCOMPARE(Currency::fromString(screen->xNet_cost->text()), money(41.4));
        // Enter in the item number moves to the third column; in the last column it saves the
        // line being edited.
        QApplication::setActiveWindow(screen);
        screen->G->setFocus();
        QTRY_VERIFY(screen->G->hasFocus());
        screen->selectLineColumn(frames::document::DocColumn::Item);
        QTest::keyClick(screen->G, Qt::Key_Return);
        QCOMPARE(screen->selectedLineColumn(), 2);
        doc.db2.edit();
        doc.db2.fieldByName(u"Qty")->setAsCurrency(money(3));
        screen->selectLineColumn(screen->G->Columns().Count() - 1);
        QTest::keyClick(screen->G, Qt::Key_Return);
        QCOMPARE(doc.db2.state(), DataSetState::Browse);
        QCOMPARE(invoiceQtyIn(server, 1), money(3));
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.texts().join('|')));
        QVERIFY(screen->btn_Date_inH->isVisible());
        QCOMPARE(screen->Menu->actions().size(), 5);
        QCOMPARE((QStringList{doc.db1.providerName(), doc.db2.providerName(),
                              doc.Q23_.providerName(), screen->rules().Q2_.providerName(),
                              doc.Q21_.providerName(), doc.Q22_.providerName()}),
                 (QStringList{"SRejectdb1", "SRejectdb2", "SRejectQ1", "SRejectQ2", "SRejectQ3",
                              "SRejectQ4"}));
        const QStringList files = test::saveScreenshots(screen, QStringLiteral("SalesReject"));
        QCOMPARE(files.size(), 2);
        QVERIFY(!files.contains(QString()));
        const test::ScopedGlobal language(n47::IsRightToLeft, n47::SetRightToLeft, false);
        test::showInLanguage(language, screen, true);
        QCOMPARE(test::coveredBoxes(screen), QStringList());
        test::showInLanguage(language, screen, false);
        QCOMPARE(test::coveredBoxes(screen), QStringList());
        screen->close();
        QCoreApplication::processEvents();
    }

    // The bounds of a line against its invoice line and all returns of it: a new line, or the
    // first line edited to the quantity.
    void bounds_data()
    {
        QTest::addColumn<int>("firstRowId");
        QTest::addColumn<double>("firstQty");
        QTest::addColumn<int>("rowId");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("bonus");
        QTest::addColumn<int>("message");
        QTest::newRow("beyond what was sold, same session")
            << 1 << 2.0 << 1 << 9.0 << 0.0 << int(SRejMsg::AboveSold);
        QTest::newRow("two boxes of a line of one")
            << 2 << 1.0 << 0 << 2.0 << 0.0 << int(SRejMsg::AboveQty);
        QTest::newRow("bonus above the invoice's")
            << 0 << 0.0 << 1 << 1.0 << 1.0 << int(SRejMsg::AboveBonus);
        QTest::newRow("quantity above the invoice's")
            << 0 << 0.0 << 1 << 11.0 << 0.0 << int(SRejMsg::AboveQty);
    }
    void bounds()
    {
        QFETCH(int, firstRowId);
        QFETCH(double, firstQty);
        QFETCH(int, rowId);
        QFETCH(double, qty);
        QFETCH(double, bonus);
        QFETCH(int, message);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        SalesRejectModel r(0);
        startReturn(r);
        QVERIFY(tryPost(r.doc.db1));
        LinePicker picker;
        if (firstRowId != 0)
            QVERIFY(addLine(r, picker, firstRowId, firstQty));
        if (firstRowId == 2)
            QCOMPARE(invoiceQtyIn(server, 2), money(12));
        const QString before = effects(server);
        if (rowId != 0) {
            QVERIFY(!addLine(r, picker, rowId, qty, bonus));
            QCOMPARE(r.doc.db2.state(), DataSetState::Insert);
        } else {
            data::DataSet &l = r.doc.db2;
            l.edit();
            l.fieldByName(u"Qty")->setAsCurrency(money(qty));
            QVERIFY(!tryPost(l));
            QCOMPARE(l.state(), DataSetState::Edit);
        }
        QCOMPARE(prompts.boxTexts().value(0), r.rules.msg(message));
        QCOMPARE(effects(server), before);
    }

    // A refused invoice line update leaves everything as it was, the line in edit; a return
    // another client committed meanwhile counts against this one's.
    void refusedSaves()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        SalesRejectModel r(0);
        startReturn(r);
        LinePicker picker;
        QVERIFY(addLine(r, picker, 1, 2));
        prompts.clear();
        {
            // Another client's return of the other 8 committed its invoice line after this
            // client picked the line and before it saved.
            picker.choose(1);
            data::DataSet &l = r.doc.db2;
            l.append();
            l.fieldByName(u"Qty")->setAsCurrency(money(8));
            server.db.connection().exec(QStringLiteral(
                "UPDATE Trans_b SET Qty_in = 10 WHERE Trans_type = 7 AND Trans_id = 2 AND"
                " Row_id = 1"));
            const QString before = effects(server);
            QVERIFY(!tryPost(l));
            QCOMPARE(prompts.boxTexts().value(0), r.rules.msg(SRejMsg::AboveSold));
            QCOMPARE(effects(server), before);
            r.doc.db2.cancel();
            server.db.connection().exec(QStringLiteral(
                "UPDATE Trans_b SET Qty_in = 2 WHERE Trans_type = 7 AND Trans_id = 2 AND"
                " Row_id = 1"));
        }
        // The same 8 alone are accepted.
        QVERIFY(addLine(r, picker, 1, 8));
        QCOMPARE(invoiceQtyIn(server, 1), money(10));
        r.doc.db2.first();
        prompts.clear();
        test::refuseInvoiceUpdates(server.db);
        const auto allow = qScopeGuard([&server] { test::allowInvoiceUpdates(server.db); });
        const QString before = effects(server);
        data::DataSet &l = r.doc.db2;
        l.edit();
        l.fieldByName(u"Qty")->setAsCurrency(money(1));
        QVERIFY(!tryPost(l));
        QVERIFY(!prompts.boxTexts().isEmpty());
        QCOMPARE(effects(server), before);
        QCOMPARE(l.state(), DataSetState::Edit);
        QCOMPARE(l.fieldByName(u"Qty")->asCurrency(), money(1));
    }

    // A new date moves the lines and their ledger month.
    void dateChange()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        SalesRejectModel r(0);
        startReturn(r);
        LinePicker picker;
        QVERIFY(addLine(r, picker, 1, 2));
        r.doc.setDocumentDate(20240210);
        QVERIFY(tryPost(r.doc.db1));
        QCOMPARE(firstRow(server, "SELECT Trans_date FROM Trans_b WHERE Trans_type = 8"),
                 QVariantList{20240210});
        QCOMPARE(ledgerIn(server, 1), money(100));
        QCOMPARE(ledgerIn(server, 2), money(2));
        QCOMPARE(server.custCredits(5, 2024, 1), money(200));
        QCOMPARE(server.custCredits(5, 2024, 2), money(41.4));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
    }

    // The Hijri button: the calendar opens on the server's date in the Hijri calendar, the
    // picked day sets Trans_dateH and Trans_date follows, down to the lines and their ledger
    // month; a posted return (17) and a deleted one (12) are refused before the calendar.
    void hijriDate()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        SalesRejectModel r(0);
        startReturn(r);
        data::DataSet &h = r.doc.db1;
        QCOMPARE(h.fieldByName(u"Trans_dateH")->asInteger(), n47::ConvertDate(20240115));
        LinePicker picker;
        QVERIFY(addLine(r, picker, 1, 2));
        int opened = 0;
        const int hijriDay = n47::ConvertDate(20240210);
        r.rules.pickHijriDate([&](bool hijri, int start) {
            opened = hijri ? start : -1;
            return hijriDay;
        });
        QCOMPARE(opened, n47::ConvertDate(20240115));
        QCOMPARE(h.fieldByName(u"Trans_dateH")->asInteger(), hijriDay);
        QCOMPARE(h.fieldByName(u"Trans_date")->asInteger(), 20240210);
        QVERIFY(tryPost(h));
        QCOMPARE(firstRow(server, "SELECT Trans_date, Trans_dateH FROM Trans_a WHERE"
                                  " Trans_type = 8"),
                 (QVariantList{20240210, hijriDay}));
        QCOMPARE(firstRow(server, "SELECT Trans_date FROM Trans_b WHERE Trans_type = 8"),
                 QVariantList{20240210});
        QCOMPARE(ledgerIn(server, 2), money(2));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));

        for (const auto &[column, message] :
             {std::pair{"Posted", SRejMsg::Posted}, std::pair{"Deleted", SRejMsg::Deleted}}) {
            server.db.connection().exec(
                QStringLiteral("UPDATE Trans_a SET %1 = 1 WHERE Trans_type = 8")
                    .arg(QLatin1String(column)));
            r.doc.refresh(true); // deleted returns listed too
            QCOMPARE(r.doc.currentTransId(), 1);
            prompts.clear();
            opened = 0;
            QVERIFY_THROWS_EXCEPTION(std::exception, r.rules.pickHijriDate([&](bool, int) {
                opened = 1;
                return hijriDay;
            }));
            QCOMPARE(opened, 0);
            QCOMPARE(prompts.boxTexts(), QStringList{r.doc.msg(message)});
            server.db.connection().exec(
                QStringLiteral("UPDATE Trans_a SET %1 = 0 WHERE Trans_type = 8")
                    .arg(QLatin1String(column)));
        }
    }

    // A line's unit changed: its size and the highest price the item was sold at in that unit,
    // with the VAT; another item typed: its default unit at the unit's price, quantity 1, no
    // batch, the customer's class discount, and no VAT for an item without it.
    void itemAndUnitChange()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        server.db.connection().exec(
            QStringLiteral("UPDATE Customers SET Class_id = 3 WHERE Cust_id = 5"));
        test::PromptRecorder prompts;
        SalesRejectModel r(0);
        startReturn(r);
        LinePicker picker;
        QVERIFY(addLine(r, picker, 1, 2));
        data::DataSet &l = r.doc.db2;
        QCOMPARE(l.fieldByName(u"Price")->asCurrency(), money(18));
        l.edit();
        l.fieldByName(u"Unit_id")->setAsInteger(2);
        QCOMPARE(values(l, "Unit_qty Price TaxAmount"),
                 QStringLiteral("Unit_qty=12 Price=200 TaxAmount=30"));
        l.fieldByName(u"Item_id")->setAsString(QStringLiteral("1002"));
        QCOMPARE(l.fieldByName(u"Unit_id")->asInteger(), 1);
        QCOMPARE(values(l, "Unit_qty Price Qty Batch_id Disc_b TaxAmount"),
                 QStringLiteral("Unit_qty=1 Price=10 Qty=1 Batch_id=0 Disc_b=5 TaxAmount=0"));
        l.cancel();
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
    }

    // Deleting a return takes back stock, ledger, credit, Amount and the invoice lines'
    // returned quantities; an empty return only loses its header.
    void deletion()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        const QString untouched = effects(server);
        {
            SalesRejectModel r(0);
            startReturn(r);
            LinePicker picker;
            QVERIFY(addLine(r, picker, 1, 2));
            QVERIFY(addLine(r, picker, 2, 1));
            r.rules.deleteReturn();
        }
        QCOMPARE(stockOf(server), QStringLiteral("100/22"));
        QCOMPARE(ledgerIn(server, 1), money(100));
        QCOMPARE(invoiceAmount(server), money(200));
        QCOMPARE(server.custCredits(5, 2024, 1), money(200));
        QCOMPARE(invoiceQtyIn(server, 1), money(0));
        QCOMPARE(invoiceQtyIn(server, 2), money(0));
        QCOMPARE(firstRow(server, "SELECT Deleted FROM Trans_a WHERE Trans_type = 8"),
                 QVariantList{1});

        SalesRejectModel empty(0);
        startReturn(empty);
        QVERIFY(tryPost(empty.doc.db1));
        const int id = empty.doc.currentTransId();
        QCOMPARE(id, 2);
        const QString before = effects(server);
        empty.rules.deleteReturn();
        QCOMPARE(firstRow(server, "SELECT COUNT(*) FROM Trans_a WHERE Trans_type = 8"),
                 QVariantList{1});
        QVERIFY(untouched != before);
        QCOMPARE(effects(server), QString(before).remove(QStringLiteral("2 0 0 \n")));
    }

    // "Fill" copies every invoice line at the invoice's VAT and warns of the difference with
    // the invoice, which had a header discount.
    void fill()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        shared::SetupData().TaxPercent = money(5);
        const auto rate = qScopeGuard([] { shared::SetupData().TaxPercent = money(15); });
        SalesRejectModel r(0);
        startReturn(r);
        QVERIFY(tryPost(r.doc.db1));
        r.rules.fill();
        QCOMPARE(test::tableText(server, QStringLiteral("SELECT Return_id, Qty, Qty_in,"
                                                        " TaxPercent FROM Trans_b WHERE"
                                                        " Trans_type = 8 ORDER BY Row_id")),
                 test::tableText(server, QStringLiteral("SELECT Row_id, Qty, Qty_out, 15 FROM"
                                                        " Trans_b WHERE Trans_type = 7 AND"
                                                        " Trans_id = 2 ORDER BY Row_id")));
        QCOMPARE(moneyOf(server, QStringLiteral("SELECT Net_cost FROM Trans_a WHERE"
                                                " Trans_type = 8")),
                 money(437));
        QCOMPARE(prompts.boxTexts(),
                 QStringList{r.rules.msg(SRejMsg::CostDiffers)
                                 .replace(QLatin1String("@1"), QStringLiteral("21.85"))});
    }

    // The picker first brings each listed line's returned quantity in step with the return
    // lines that exist; a fully returned invoice offers nothing; a barcode becomes its item.
    void picker()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        db::Connection &c = server.db.connection();
        c.exec(QStringLiteral(
            "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, Cust_id,"
            " Vendor_id, Serial_id, Deleted, Posted, Postponed, User_id) VALUES"
            " (1, 8, 7, 20240115, 5, -1, 2, 0, 0, 0, 2)"));
        c.exec(QStringLiteral(
            "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Batch_id,"
            " Trans_date, Exp_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Serial_id,"
            " Return_id, Deleted) VALUES (1, 8, 7, 1, '1001', 0, 20240115, 0, 1, 1, 4, 4, 0, 2,"
            " 1, 0)"));
        c.exec(QStringLiteral("UPDATE Trans_b SET Qty_in = 6 WHERE Trans_type = 7 AND"
                              " Row_id = 1"));
        c.exec(QStringLiteral("INSERT INTO Items_Barcode (Item_ID, BarCode) VALUES"
                              " ('1001', '6281000017')"));
        {
            TSalesSelectItem list(1, 2);
            QVERIFY(list.load());
            QCOMPARE(invoiceQtyIn(server, 1), money(4));
            QVERIFY(list.rows().locate(QStringLiteral("Row_id"), 1));
            QCOMPARE(list.rows().fieldByName(u"Q")->asCurrency(), money(6));
            list.F2->setText(QStringLiteral("6281000017"));
            QCOMPARE(list.F2->text(), QStringLiteral("1001"));
            QCOMPARE(list.rows().recordCount(), 2);
            list.F2->setText(QStringLiteral("1002"));
            QCOMPARE(list.rows().recordCount(), 0);
            // With "Item number(s)" ticked, Space in the filter appends a picked item code.
            frames::picker::ScopedPickerAnswers answers;
            answers.push({{QStringLiteral("Item_id"), QStringLiteral("1001")}});
            list.C2->SetChecked(true);
            QTest::keyClick(list.F2, Qt::Key_Space);
            QCOMPARE(list.F2->text(), QStringLiteral("1002,1001"));
            QCOMPARE(answers.calls().size(), 1);
        }
        c.exec(QStringLiteral("UPDATE Trans_b SET Qty_in = Qty_out WHERE Trans_type = 7"));
        Currency qty = money(3);
        QCOMPARE(PickReturnableInvoiceLine(1, 2, qty), short(0));
        QCOMPARE(qty, money(3));
        QCOMPARE(prompts.boxTexts().value(0), QStringLiteral("No records."));
    }

    // The picker's Cost is the line's net price times what is left to return, in the line's
    // unit: one box of 12 at 200 costs 200, not its pieces times the box's price.
    void pickerCost()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        TSalesSelectItem list(1, 2);
        QVERIFY(list.load());
        const db::Result stored = server.db.connection().query(
            QStringLiteral("SELECT Row_id, Unit_qty, Qty, Price - Disc_a, Qty_out - Qty_in FROM"
                           " Trans_b WHERE Trans_type = 7 AND Trans_id = 2 ORDER BY Row_id"));
        QCOMPARE(stored.rowCount(), 2);
        QStringList shown, expected;
        for (qsizetype i = 0; i < stored.rowCount(); ++i) {
            QVERIFY(list.rows().locate(QStringLiteral("Row_id"), int(stored.integer(i, 0))));
            shown << list.rows().fieldByName(u"ItemCost")->asCurrency().toString();
            // The quantity left in the line's unit at the line's net price.
            const Currency left = stored.money(i, 4) / stored.money(i, 1);
            expected << (stored.money(i, 3) * left).toString();
        }
        QCOMPARE(expected, (QStringList{"180", "200"}));
        QCOMPARE(shown, expected);
        QCOMPARE(prompts.boxTexts(), QStringList());
    }

    // Print with "Simple" and Design go to the print of the return with its invoice; the find
    // menu's searches.
    void print()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        QList<QVariantList> calls;
        printing::registerPrintSalesReturnInvoice(
            [&](qint32 store, qint32 id, bool design, bool simple, qint32 invoice) {
                calls << QVariantList{store, id, design, simple, invoice};
            });
        const auto unregister =
            qScopeGuard([] { printing::registerPrintSalesReturnInvoice(nullptr); });
        SalesRejectModel r(0);
        startReturn(r);
        LinePicker picker;
        QVERIFY(addLine(r, picker, 1, 2));
        r.rules.print(false, true);
        r.rules.print(true, false);
        QCOMPARE(calls, (QList<QVariantList>{{1, 1, false, true, 2}, {1, 1, true, false, 2}}));

        // Finding the return by its invoice, the customer's code ("*" for any text) and name;
        // a quote in the text is only text.
        r.doc.db1.append();
        QVERIFY(r.rules.findByInvoice(2));
        QCOMPARE(r.doc.currentTransId(), 1);
        QVERIFY(r.rules.findByCustCode(QStringLiteral("C*")));
        QVERIFY(r.rules.findByCustName(QStringLiteral("Customer f")));
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.texts().join('|')));
        QVERIFY(!r.rules.findByCustCode(QStringLiteral("C6")));
        QVERIFY(!r.rules.findByCustName(QStringLiteral("x'; DELETE FROM Trans_a; --")));
        QCOMPARE(prompts.boxTexts(), QStringList(2, r.rules.msg(SRejMsg::NotFound)));
        QCOMPARE(firstRow(server, "SELECT COUNT(*) FROM Trans_a"), QVariantList{5});
    }

    // "Fix Data" rewrites only the flagged invoice line, drops only return lines numbered 0,
    // and needs the Delete right.
    void fixData()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.screenUserSession(QStringLiteral("Sales_Reject"));
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        {
            SalesRejectModel r(0);
            startReturn(r);
            LinePicker picker;
            QVERIFY(addLine(r, picker, 1, 2));
        }
        db::Connection &c = server.db.connection();
        c.exec(QStringLiteral("UPDATE Trans_b SET Qty_in = 12 WHERE Trans_type = 7 AND"
                              " Row_id = 1"));
        const QString line = QStringLiteral(
            "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Batch_id,"
            " Trans_date, Exp_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Deleted) VALUES"
            " (1, ?, 0, 1, '1002', 0, 20240115, 0, 1, 1, 1, 1, 0, 0)");
        c.exec(line, {5});
        c.exec(line, {8});
        const QString kept = test::tableText(
            server, QStringLiteral("SELECT Trans_type, Trans_id, Row_id, Qty_in FROM Trans_b"
                                   " WHERE Trans_type <> 8 ORDER BY Trans_type, Trans_id,"
                                   " Row_id"));
        server.grantScreen(7, QStringLiteral("Sales_Reject"), true, true, true, false);
        session->reloadRights();
        {
            SalesRejectModel r(0);
            QVERIFY(r.doc.open());
            QVERIFY_THROWS_EXCEPTION(std::exception, r.rules.fixData());
            QCOMPARE(invoiceQtyIn(server, 1), money(12));
        }
        server.grantScreen(7, QStringLiteral("Sales_Reject"), true, true, true, true);
        session->reloadRights();
        prompts.clear();
        SalesRejectModel r(0);
        QVERIFY(r.doc.open());
        r.rules.fixData();
        QCOMPARE(prompts.boxTexts(), QStringList{QStringLiteral("Done")});
        QCOMPARE(invoiceQtyIn(server, 1), money(2));
        QCOMPARE(test::tableText(server, QStringLiteral("SELECT Trans_type, Trans_id, Row_id,"
                                                        " Qty_in FROM Trans_b WHERE Trans_type"
                                                        " <> 8 ORDER BY Trans_type, Trans_id,"
                                                        " Row_id")),
                 QString(kept).replace(QStringLiteral("7 2 1 12"), QStringLiteral("7 2 1 2")));
        QCOMPARE(firstRow(server, "SELECT COUNT(*) FROM Trans_b WHERE Trans_type = 8"),
                 QVariantList{1});
        QCOMPARE(server.custCredits(5, 2024, 1), money(241.4));
    }

    // "Fix Data" deletes a return line of no invoice line and cuts the latest return of an
    // invoice line returned beyond what was sold, through the line deletion and save.
    void fixDataRepairs()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        {
            SalesRejectModel r(0);
            startReturn(r);
            LinePicker picker;
            QVERIFY(addLine(r, picker, 1, 2));
        }
        db::Connection &c = server.db.connection();
        // As an older program left them: a line of return 1 for no invoice line, and a second
        // return of 9 more of row 1, with their stock.
        c.exec(QStringLiteral(
            "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, Cust_id, Vendor_id,"
            " Serial_id, Items_cost, Extra_cost, TaxPercent, TaxAmount, Net_cost, Amount,"
            " Deleted, Posted, Postponed, User_id) VALUES (1, 8, 2, 20240115, 5, -1, 2, 0, 0,"
            " 15, 0, 0, 0, 0, 0, 0, 2)"));
        const QString line = QStringLiteral(
            "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Batch_id,"
            " Trans_date, Exp_date, Unit_id, Unit_qty, Qty, Bonus_Qty, Qty_in, Qty_out, Price,"
            " Serial_id, Return_id, TaxPercent, TaxAmount, Deleted) VALUES (1, 8, ?, ?, ?, 0,"
            " 20240115, 0, 1, 1, ?, 0, ?, 0, 18, 2, ?, 15, 2.7, 0)");
        c.exec(line, {1, 2, QStringLiteral("1002"), 1, 1, 9});
        c.exec(line, {2, 1, QStringLiteral("1001"), 9, 9, 1});
        c.exec(QStringLiteral("UPDATE Trans_b SET Qty_in = 11 WHERE Trans_type = 7 AND"
                              " Row_id = 1"));
        c.exec(QStringLiteral("UPDATE Items_stock SET Qty_in = Qty_in + 1 WHERE Store_id = 1"
                              " AND Item_id = '1002'"));
        c.exec(QStringLiteral("UPDATE Items_stock SET Qty_in = Qty_in + 9 WHERE Store_id = 1"
                              " AND Item_id = '1001'"));
        SalesRejectModel r(0);
        QVERIFY(r.doc.open());
        r.rules.fixData();
        QCOMPARE(prompts.boxTexts(), QStringList{QStringLiteral("Done")});
        QCOMPARE(test::tableText(server, QStringLiteral("SELECT Trans_id, Row_id, Item_id, Qty"
                                                        " FROM Trans_b WHERE Trans_type = 8"
                                                        " ORDER BY Trans_id, Row_id")),
                 QStringLiteral("1 1 1001 2 \n2 1 1001 8 \n"));
        QCOMPARE(invoiceQtyIn(server, 1), money(10));
        QCOMPARE(stockOf(server), QStringLiteral("110/22"));
        QCOMPARE(server.stockText(1, QStringLiteral("1002")), QStringLiteral("50/0"));
    }

    // The return's clerk adds two lines, edits the first and deletes the second: every column
    // of the stored rows, the postings and the invoice's lines come out as the screen always
    // stored them.
    void storedRowsAsBefore()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.screenUserSession(QStringLiteral("Sales_Reject"));
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        SalesRejectModel r(0);
        startReturn(r);
        LinePicker picker;
        QVERIFY(addLine(r, picker, 1, 2));
        QVERIFY(addLine(r, picker, 2, 1));
        data::DataSet &l = r.doc.db2;
        QVERIFY(l.locate(QStringLiteral("Row_id"), 1));
        l.edit();
        l.fieldByName(u"Qty")->setAsCurrency(money(3));
        QVERIFY(tryPost(l));
        QVERIFY(l.locate(QStringLiteral("Row_id"), 2));
        l.deleteRecord();
        QVERIFY(l.locate(QStringLiteral("Row_id"), 1));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        const QString stored =
            test::tableText(server, QStringLiteral("SELECT * FROM Trans_b WHERE Trans_type IN"
                                                   " (7, 8) ORDER BY Trans_type, Trans_id,"
                                                   " Row_id"))
            + test::tableText(server, QStringLiteral("SELECT * FROM Trans_a WHERE Trans_type IN"
                                                     " (7, 8) ORDER BY Trans_type, Trans_id"))
            + test::postingsText(server);
        // Trans_b and Trans_a of types 7 and 8, then stock and item ledger and the customers'
        // ledger, as the screen stored them when it wrote its lines itself.
        QCOMPARE(
            stored,
            QStringLiteral(
                "1 7 2 1 1001 0 20240115  0 1 1 10 0 3 10 18 20 2 10 0 0 0      0   2.7 15 0  \n"
                "1 7 2 2 1001 0 20240115  0 2 12 1 0 0 12 200 200 0 0 0 0 0      0   30 15 0  \n"
                "1 8 1 1 1001 0 20240115 14450705 0 1 1 3 0 3 0 0 18 0 0 0 0 0      0 2 1 2.7 15 "
                "0  \n"
                "1 7 2 2  20240115     380 19  5 0 415.15 262.1 5 -1    2 0 0 0               0   "
                "0  54.15 15 0             0 1 1 0 \n"
                "1 8 1   20240115 14450705    54 0  0 0 62.1 0 5 -1    7 0 0 0                  2 "
                " 8.1 15 0             0 1 1 0 \n"
                "1 1001 103 22 \n"
                "1 1002 50 0 \n"
                "2 1001 10 0 \n"
                "1 1001 2024 1 103 22 \n"
                "1 1002 2024 1 50 0 \n"
                "2 1001 2024 1 10 0 \n"
                "5 2024 1 415.15 \n"
                "6 2024 1 900 \n"));
    }

    // A user holding the return's rights alone saves, edits and deletes a return through the
    // server's rights; without the Delete right the deletion is refused and nothing moves.
    void screenRights()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.screenUserSession(QStringLiteral("Sales_Reject"));
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        const QString untouched = effects(server);
        SalesRejectModel r(0);
        startReturn(r);
        LinePicker picker;
        QVERIFY(addLine(r, picker, 1, 2));
        QVERIFY(addLine(r, picker, 2, 1));
        data::DataSet &l = r.doc.db2;
        l.first();
        l.edit();
        l.fieldByName(u"Qty")->setAsCurrency(money(3));
        QVERIFY(tryPost(l));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(invoiceQtyIn(server, 1), money(3));
        QCOMPARE(server.custCredits(5, 2024, 1), money(492.1));

        server.grantScreen(7, QStringLiteral("Sales_Reject"), true, true, true, false);
        session->reloadRights();
        const QString saved = effects(server);
        QVERIFY_THROWS_EXCEPTION(std::exception, r.rules.deleteReturn());
        QCOMPARE(effects(server), saved);

        server.grantScreen(7, QStringLiteral("Sales_Reject"), true, true, true, true);
        session->reloadRights();
        prompts.clear();
        r.rules.deleteReturn();
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(invoiceQtyIn(server, 1), money(0));
        QCOMPARE(server.custCredits(5, 2024, 1), money(200));
        QVERIFY(untouched != effects(server));
    }

private:
    // One server per engine; what the cases fill or change is put back before each case,
    // children before parents.
    test::SharedServers<test::SalesReturnServer> m_servers{
        test::securityDatabase(),
        {QStringLiteral("Items_Stock_Log"), QStringLiteral("Items_Log"), QStringLiteral("Trans_b"),
         QStringLiteral("Trans_a"), QStringLiteral("Items_ledger"), QStringLiteral("Items_stock"),
         QStringLiteral("Cust_ledger"), QStringLiteral("Customers"),
         QStringLiteral("Items_Barcode"), QStringLiteral("secUsersList"),
         QStringLiteral("Settings"), QStringLiteral("Issued_Ids")}};
};

} // namespace salesreturn_test

NV_TEST_MAIN(salesreturn_test::tst_salesreturn)
#include "tst_salesreturn.moc"
