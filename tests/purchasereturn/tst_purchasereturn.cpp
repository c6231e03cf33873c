// The purchase return on the document frame, driven through its model on a real server on both
// engines, from a saved invoice (1: AB-12X 10 boxes of 12 at 40, Net_cost 460, Amount 100):
// a line's stock, item ledger, invoice line and vendor debit, its edit and deletion, the whole
// return's deletion, the line and header checks, a stock refusal that leaves nothing behind, a
// date change, finding, and the window in both languages.
#include "client/purchasing/InvoicePickerDialogs.h"
#include "client/purchasing/PurchaseInvoiceModel.h"
#include "client/purchasing/PurchaseReject.h"
#include "client/purchasing/PurchaseRejectModel.h"
#include "client/foundation/access/Registries.h"
#include "common/settings/SetupRecord.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/components/core/BiDi.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/support/PurchaseInvoiceServer.h"
#include "tests/support/TestMain.h"

#include <QLineEdit>
#include <QMenu>
#include <QtTest>

namespace purchasereturn_test {

using namespace norvane;
using namespace norvane::purchasing;
using norvane::data::DataSetState;
using norvane::test::firstRow;
using norvane::test::moneyOf;

namespace {

const QString Item = QStringLiteral("AB-12X");

Currency money(double v)
{
    return Currency::fromDouble(v);
}

QVariant m(double v)
{
    return QVariant::fromValue(money(v));
}

// Invoice 1 as its own screen leaves it: 10 boxes of AB-12X at 40 with 15% VAT, 100 paid.
void saveInvoice()
{
    shared::SetupData().PurchaseAffectCashBox = false;
    PurchaseInvoiceModel inv(0);
    frames::document::DocModel &doc = inv.doc;
    QVERIFY(doc.open());
    doc.db1.fieldByName(u"Store_id")->setAsInteger(1);
    inv.rules.setVendorCode(QStringLiteral("1"));
    data::DataSet &l = doc.db2;
    l.append();
    l.fieldByName(u"Item_id")->setAsString(Item);
    l.fieldByName(u"Unit_id")->setAsInteger(2);
    l.fieldByName(u"Qty")->setAsCurrency(money(10));
    l.fieldByName(u"Cost")->setAsCurrency(money(40));
    l.post();
    doc.db1.edit();
    doc.db1.fieldByName(u"Amount")->setAsCurrency(money(100));
    doc.db1.post();
}

// The invoice line picker answers the first line it lists, or cancels.
class LinePicker
{
public:
    void choose()
    {
        m_driver.then([](TPurchaseSelectItem *d) { QTest::keyClick(d, Qt::Key_Return); });
    }
    void cancel()
    {
        m_driver.then([](TPurchaseSelectItem *d) { QTest::keyClick(d, Qt::Key_Escape); });
    }

private:
    test::DialogDriver<TPurchaseSelectItem> m_driver;
};

// A new line of the first invoice line with qty boxes; answers whether it was saved.
bool addLine(PurchaseRejectModel &r, LinePicker &picker, double qty, double bonus = 0)
{
    data::DataSet &l = r.doc.db2;
    try {
        picker.choose();
        l.append();
        if (l.state() != DataSetState::Insert)
            return false;
        l.fieldByName(u"Qty")->setAsCurrency(money(qty));
        l.fieldByName(u"Bonus_Qty")->setAsCurrency(money(bonus));
        l.post();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool setQty(PurchaseRejectModel &r, double qty)
{
    try {
        r.doc.db2.edit();
        r.doc.db2.fieldByName(u"Qty")->setAsCurrency(money(qty));
        r.doc.db2.post();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// A new return bound to invoice 1, its header saved.
void newReturn(PurchaseRejectModel &r)
{
    QVERIFY(r.doc.open());
    r.rules.setInvoiceNumber(1);
    r.doc.db1.post();
}

// What a return moves: stock, item ledger, vendor ledger and balance, the invoice line's
// returned quantity and the invoice's Amount.
QString effects(test::StockScreenServer &server)
{
    return test::postingsText(server)
           + test::tableText(server, QStringLiteral("SELECT Row_id, Qty_out FROM Trans_b WHERE"
                                                    " Trans_type = 5 ORDER BY Row_id"))
           + test::tableText(server, QStringLiteral("SELECT Amount FROM Trans_a WHERE"
                                                    " Trans_type = 5"));
}

} // namespace

class tst_purchasereturn : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // The walk: a return to invoice 1, a line of 2 boxes with every effect, a line
    // above what is left, the invoice line locked, the edit to 1 box, the line's deletion, and
    // the whole return's deletion giving the quantities back; a rebuild finds nothing to mend.
    void returnLineEditAndDeletion()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        saveInvoice();
        const QString invoiced = effects(server);
        QCOMPARE(moneyOf(server, "SELECT Credits FROM Vendors WHERE Vendor_id = 1"), money(360));

        PurchaseRejectModel r(0);
        frames::document::DocModel &doc = r.doc;
        QVERIFY(doc.open());
        QCOMPARE(doc.db1.state(), DataSetState::Insert);
        r.rules.setInvoiceNumber(1);
        QCOMPARE(r.rules.vendorName(), QStringLiteral("Tools vendor"));
        LinePicker picker;
        picker.choose();
        doc.db2.append(); // saves the header, then the invoice line is picked
        QCOMPARE(firstRow(server, "SELECT Store_id, Trans_type, Trans_ID, Serial_id, Vendor_id,"
                                  " Net_cost, Cust_id FROM Trans_a WHERE Trans_type = 6"),
                 (QVariantList{1, 6, 1, 1, 1, m(0), m(-1)}));
        data::DataSet &l = doc.db2;
        QCOMPARE(l.state(), DataSetState::Insert);
        QCOMPARE(l.fieldByName(u"Return_id")->asInteger(), 1);
        QCOMPARE(l.fieldByName(u"Unit_id")->asInteger(), 2);
        QCOMPARE(l.fieldByName(u"Unit_qty")->asCurrency(), money(12));
        QCOMPARE(l.fieldByName(u"Cost")->asCurrency(), money(40));
        l.fieldByName(u"Qty")->setAsCurrency(money(2));
        l.post();
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(firstRow(server, "SELECT Row_id, Return_id, Qty_out, Trans_date FROM Trans_b"
                                  " WHERE Trans_type = 6"),
                 (QVariantList{1, 1, m(24), 20240115}));
        QCOMPARE(moneyOf(server, "SELECT Qty_out FROM Trans_b WHERE Trans_type = 5"), money(24));
        QCOMPARE(server.stockRow(1, Item), (QList<Currency>{money(149), money(46)}));
        QCOMPARE(firstRow(server, "SELECT Qty_out, Qty_end FROM Items_ledger WHERE"
                                  " Year_id = 2024 AND Month_id = 1"),
                 (QVariantList{m(46), m(103)}));
        QCOMPARE(moneyOf(server, "SELECT Net_cost FROM Trans_a WHERE Trans_type = 6"), money(80));
        QCOMPARE(moneyOf(server, "SELECT Amount FROM Trans_a WHERE Trans_type = 5"), money(180));
        QCOMPARE(firstRow(server, "SELECT Trans_debits, Trans_credits FROM Vendors_ledger WHERE"
                                  " Vendor_id = 1 AND Year_id = 2024 AND Month_id = 1"),
                 (QVariantList{m(180), m(460)}));
        QCOMPARE(moneyOf(server, "SELECT Credits FROM Vendors WHERE Vendor_id = 1"), money(280));

        // 9 more boxes are 108 against the 96 left.
        QVERIFY(!addLine(r, picker, 9));
        QCOMPARE(prompts.boxTexts().value(0), r.rules.msg(PRejMsg::AboveBought));
        l.cancel();
        QCOMPARE(server.count(QStringLiteral("Trans_b"), QStringLiteral("Trans_type = 6")), 1);

        // The invoice line that was returned from cannot be edited any more.
        {
            PurchaseInvoiceModel inv(1);
            QVERIFY(inv.doc.open());
            prompts.clear();
            QVERIFY_THROWS_EXCEPTION(std::exception, inv.doc.db2.edit());
            QCOMPARE(prompts.boxTexts().value(0), inv.rules.msg(PInvMsg::Returned));
        }

        // From 2 boxes to 1: everything moves back by 12 units and 40.
        prompts.clear();
        QVERIFY(setQty(r, 1));
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(moneyOf(server, "SELECT Qty_out FROM Trans_b WHERE Trans_type = 5"), money(12));
        QCOMPARE(server.stockRow(1, Item), (QList<Currency>{money(149), money(34)}));
        QCOMPARE(moneyOf(server, "SELECT Qty_end FROM Items_ledger WHERE Year_id = 2024 AND"
                                 " Month_id = 1"),
                 money(115));
        QCOMPARE(moneyOf(server, "SELECT Amount FROM Trans_a WHERE Trans_type = 5"), money(140));
        QCOMPARE(moneyOf(server, "SELECT Credits FROM Vendors WHERE Vendor_id = 1"), money(320));

        // Deleting the line puts everything back as the invoice left it.
        l.deleteRecord();
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(effects(server), invoiced);
        QCOMPARE(moneyOf(server, "SELECT Net_cost FROM Trans_a WHERE Trans_type = 6"), money(0));

        // A whole return with lines: deleted, its quantities free to be returned again.
        QVERIFY(addLine(r, picker, 3));
        QCOMPARE(moneyOf(server, "SELECT Qty_out FROM Trans_b WHERE Trans_type = 5"), money(36));
        prompts.answerYes = true;
        prompts.clear();
        doc.deleteDocument();
        QVERIFY(prompts.requests.value(0).text.startsWith(
            r.rules.msg(PRejMsg::ConfirmDelete).replace(u'@', QStringLiteral("1"))));
        QCOMPARE(server.count(QStringLiteral("Trans_a"),
                              QStringLiteral("Trans_type = 6 AND Deleted = 1")),
                 1);
        QCOMPARE(effects(server), invoiced);
        QVERIFY(access::StockClient().RecalcItemStockAndLedger(false, rpc::Callback()));
        QCOMPARE(effects(server), invoiced);
    }

    // The line checks in their order, against an invoice line with 4 of its 10 boxes returned
    // already and, where given, a store that holds only a few units.
    void lineChecks_data()
    {
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("bonus");
        QTest::addColumn<double>("stockLeft");
        QTest::addColumn<int>("refusal"); // 0: saved
        QTest::newRow("nothing returned") << 0.0 << 0.0 << 0.0 << int(PRejMsg::BadQty);
        QTest::newRow("half and half pass the first check")
            << 0.5 << 0.5 << 0.0 << int(PRejMsg::AboveBonus);
        QTest::newRow("half a box") << 0.5 << 0.0 << 0.0 << int(PRejMsg::BadQty);
        QTest::newRow("bonus above the bill's") << 1.0 << 1.0 << 0.0 << int(PRejMsg::AboveBonus);
        QTest::newRow("more boxes than bought") << 11.0 << 0.0 << 0.0 << int(PRejMsg::AboveQty);
        QTest::newRow("7 boxes against 6 left") << 7.0 << 0.0 << 0.0 << int(PRejMsg::AboveBought);
        QTest::newRow("6 boxes left") << 6.0 << 0.0 << 0.0 << 0;
        QTest::newRow("store short") << 1.0 << 0.0 << 10.0 << int(PRejMsg::OutOfStock);
    }
    void lineChecks()
    {
        QFETCH(double, qty);
        QFETCH(double, bonus);
        QFETCH(double, stockLeft);
        QFETCH(int, refusal);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        saveInvoice();
        db::Connection &c = server.db.connection();
        c.exec(QStringLiteral("UPDATE Trans_b SET Qty_out = 48 WHERE Trans_type = 5"));
        if (stockLeft > 0)
            c.exec(QStringLiteral("UPDATE Items_stock SET Qty_out = Qty_in - ?"),
                   {QVariant::fromValue(money(stockLeft))});
        const QString before = effects(server);

        PurchaseRejectModel r(0);
        newReturn(r);
        LinePicker picker;
        prompts.clear();
        const bool saved = addLine(r, picker, qty, bonus);
        QCOMPARE(saved, refusal == 0);
        if (saved) {
            QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.texts().join('|')));
            const Currency units = money(12) * (money(qty) + money(bonus));
            QCOMPARE(moneyOf(server, "SELECT Qty_out FROM Trans_b WHERE Trans_type = 6"), units);
            QCOMPARE(moneyOf(server, "SELECT Qty_out FROM Trans_b WHERE Trans_type = 5"),
                     money(48) + units);
            return;
        }
        QString expected = r.rules.msg(refusal);
        if (refusal == PRejMsg::OutOfStock)
            expected = QStringLiteral("[OuTfrxomStock]\r\n")
                       + expected.replace(QLatin1String("@1"), Item)
                             .replace(QLatin1String("@2"), QStringLiteral("Widget"))
                             .replace(QLatin1String("@3"), QStringLiteral("10"));
        QCOMPARE(prompts.boxTexts(), QStringList{expected});
        // The line stays in edit with what was typed; nothing moved.
        QCOMPARE(r.doc.db2.state(), DataSetState::Insert);
        QCOMPARE(r.doc.db2.fieldByName(u"Qty")->asCurrency(), money(qty));
        QCOMPARE(effects(server), before);
        QCOMPARE(server.count(QStringLiteral("Trans_b"), QStringLiteral("Trans_type = 6")), 0);
    }

    // The header's checks: the invoice first (none, deleted, postponed), then the extra cost.
    void headerChecks_data()
    {
        QTest::addColumn<QString>("invoiceChange");
        QTest::addColumn<int>("invoice");
        QTest::addColumn<double>("extraCost");
        QTest::addColumn<int>("refusal");
        QTest::newRow("no invoice") << QString() << 0 << 0.0 << int(PRejMsg::BadInvoice);
        QTest::newRow("unknown invoice") << QString() << 7 << 0.0 << int(PRejMsg::BadInvoice);
        QTest::newRow("deleted invoice")
            << QStringLiteral("Deleted = 1") << 1 << 0.0 << int(PRejMsg::BadInvoice);
        QTest::newRow("postponed invoice")
            << QStringLiteral("Postponed = 1") << 1 << 0.0 << int(PRejMsg::BadInvoice);
        QTest::newRow("store gone")
            << QStringLiteral("Store_id = 9") << 1 << 0.0 << int(PRejMsg::EnterStore);
        QTest::newRow("negative extra cost")
            << QString() << 1 << -1.0 << int(PRejMsg::BadExtraCost);
    }
    void headerChecks()
    {
        QFETCH(QString, invoiceChange);
        QFETCH(int, invoice);
        QFETCH(double, extraCost);
        QFETCH(int, refusal);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        db::Connection &c = server.db.connection();
        c.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                              " Vendor_id, Net_cost, Amount, Deleted, Posted, Postponed) VALUES"
                              " (1, 5, 1, 20240110, 1, 100, 0, 0, 0, 0)"));
        if (!invoiceChange.isEmpty())
            c.exec(QStringLiteral("UPDATE Trans_a SET ") + invoiceChange
                   + QStringLiteral(" WHERE Trans_type = 5"));

        PurchaseRejectModel r(0);
        QVERIFY(r.doc.open());
        r.rules.setInvoiceNumber(invoice);
        r.doc.db1.fieldByName(u"Extra_cost")->setAsCurrency(money(extraCost));
        QVERIFY_THROWS_EXCEPTION(std::exception, r.doc.db1.post());
        QCOMPARE(prompts.boxTexts(), QStringList{r.rules.msg(refusal)});
        QCOMPARE(r.doc.db1.state(), DataSetState::Insert);
        QCOMPARE(server.count(QStringLiteral("Trans_a"), QStringLiteral("Trans_type = 6")), 0);
    }

    // Another client takes the goods between the checks and the save: the stock service
    // refuses, and lines, invoice, stock and ledgers stay as they were.
    void stockRefusalLeavesNothing()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        saveInvoice();
        PurchaseRejectModel r(0);
        newReturn(r);
        LinePicker picker;
        QVERIFY(addLine(r, picker, 2));
        db::Connection &c = server.db.connection();
        const QString saved =
            effects(server)
            + test::tableText(
                server, QStringLiteral("SELECT Qty, Qty_out FROM Trans_b WHERE Trans_type = 6"));

        // The checks pass with the stock as it is; the other client's issue lands right after.
        data::Field *qtyOut = r.doc.db2.fieldByName(u"Qty_out");
        bool taken = false;
        qtyOut->onChange = [&](data::Field &) {
            if (taken)
                return;
            taken = true;
            c.exec(QStringLiteral("UPDATE Items_stock SET Qty_out = Qty_in - 30"));
        };
        prompts.clear();
        QVERIFY(!setQty(r, 5)); // 60 units: 24 of its own back plus 30 do not cover them
        QVERIFY(taken);
        QCOMPARE(prompts.boxTexts().size(), 1);
        qtyOut->onChange = nullptr;
        r.doc.db2.cancel();
        c.exec(QStringLiteral("UPDATE Items_stock SET Qty_out = 46"));
        QCOMPARE(effects(server)
                     + test::tableText(
                         server,
                         QStringLiteral("SELECT Qty, Qty_out FROM Trans_b WHERE Trans_type = 6")),
                 saved);
    }

    // A return from one line of a two-line invoice fixes the whole invoice: with the cursor
    // on the line nothing was returned from, its header and a new line are refused with
    // message 12, and the payment voucher keeps the 100 paid (the return raised Amount to 180).
    void returnedInvoiceIsFixed()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        saveInvoice();
        {
            PurchaseInvoiceModel inv(1);
            QVERIFY(inv.doc.open());
            data::DataSet &l = inv.doc.db2;
            l.append();
            l.fieldByName(u"Item_id")->setAsString(Item);
            l.fieldByName(u"Unit_id")->setAsInteger(1);
            l.fieldByName(u"Qty")->setAsCurrency(money(5));
            l.fieldByName(u"Cost")->setAsCurrency(money(4.5));
            l.post();
        }
        PurchaseRejectModel r(0);
        newReturn(r);
        LinePicker picker;
        QVERIFY(addLine(r, picker, 2));
        QCOMPARE(moneyOf(server, "SELECT Amount FROM Trans_a WHERE Trans_type = 5"), money(180));
        const QString returned = effects(server)
                                 + test::tableText(server, QStringLiteral("SELECT * FROM"
                                                                          " Vouchers"));
        QCOMPARE(moneyOf(server, "SELECT Debits FROM Vouchers WHERE Trans_type = 6"), money(100));

        PurchaseInvoiceModel inv(1);
        frames::document::DocModel &doc = inv.doc;
        QVERIFY(doc.open());
        doc.db2.last();
        QCOMPARE(doc.db2.fieldByName(u"Unit_id")->asInteger(), 1);
        QCOMPARE(doc.db2.fieldByName(u"Qty_out")->asCurrency(), Currency());
        prompts.clear();
        QVERIFY_THROWS_EXCEPTION(std::exception, doc.db1.edit());
        QCOMPARE(prompts.boxTexts(), QStringList{inv.rules.msg(PInvMsg::Returned)});
        QCOMPARE(doc.db1.state(), DataSetState::Browse);
        prompts.clear();
        QVERIFY_THROWS_EXCEPTION(std::exception, doc.db2.append());
        QCOMPARE(prompts.boxTexts(), QStringList{inv.rules.msg(PInvMsg::Returned)});
        QVERIFY(!inv.rules.voucherButtonsVisible());
        QCOMPARE(effects(server)
                     + test::tableText(server, QStringLiteral("SELECT * FROM Vouchers")),
                 returned);
    }

    // A date change moves the lines and their item and vendor ledger postings to the new
    // month in one save; a return closed without lines leaves nothing, not even its extra cost.
    void dateChangeAndEmptyClose()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        saveInvoice();
        const QString invoiced = effects(server);
        PurchaseRejectModel r(0);
        newReturn(r);
        LinePicker picker;
        QVERIFY(addLine(r, picker, 2));
        r.doc.setDocumentDate(20240210);
        r.doc.db1.post();
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(firstRow(server, "SELECT Trans_date FROM Trans_b WHERE Trans_type = 6"),
                 QVariantList{20240210});
        QCOMPARE(firstRow(server, "SELECT Qty_out FROM Items_ledger WHERE Year_id = 2024 AND"
                                  " Month_id = 1"),
                 QVariantList{m(22)});
        QCOMPARE(firstRow(server, "SELECT Qty_out, Qty_end FROM Items_ledger WHERE"
                                  " Year_id = 2024 AND Month_id = 2"),
                 (QVariantList{m(24), m(103)}));
        QCOMPARE(firstRow(server, "SELECT Trans_debits FROM Vendors_ledger WHERE Vendor_id = 1"
                                  " AND Year_id = 2024 AND Month_id = 2"),
                 QVariantList{m(80)});
        QCOMPARE(moneyOf(server, "SELECT Trans_debits FROM Vendors_ledger WHERE Vendor_id = 1"
                                 " AND Year_id = 2024 AND Month_id = 1"),
                 money(100));
        const QString moved = effects(server);
        QVERIFY(access::StockClient().RecalcItemStockAndLedger(false, rpc::Callback()));
        QCOMPARE(effects(server), moved);

        // An edited line is reversed in its own month.
        QVERIFY(setQty(r, 1));
        QCOMPARE(firstRow(server, "SELECT Qty_out FROM Items_ledger WHERE Year_id = 2024 AND"
                                  " Month_id = 2"),
                 QVariantList{m(12)});

        // The empty return with an extra cost: saved, it debits the vendor; closed, it is gone.
        r.doc.db2.deleteRecord();
        r.doc.db1.append();
        r.rules.setInvoiceNumber(1);
        r.doc.db1.fieldByName(u"Extra_cost")->setAsCurrency(money(5));
        r.doc.db1.post();
        QCOMPARE(moneyOf(server, "SELECT Amount FROM Trans_a WHERE Trans_type = 5"), money(105));
        r.doc.closing();
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(server.count(QStringLiteral("Trans_a"), QStringLiteral("Trans_type = 6 AND"
                                                                        " Trans_ID = 2")),
                 0);
        QCOMPARE(moneyOf(server, "SELECT Amount FROM Trans_a WHERE Trans_type = 5"), money(100));
        QCOMPARE(moneyOf(server, "SELECT Credits FROM Vendors WHERE Vendor_id = 1"), money(360));
        Q_UNUSED(invoiced);
    }

    // Finding by number, vendor code and name, and date; a pattern is a value, never SQL.
    void finding()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        saveInvoice();
        PurchaseRejectModel r(0);
        newReturn(r);
        LinePicker picker;
        QVERIFY(addLine(r, picker, 1));
        r.doc.db1.append();
        r.rules.setInvoiceNumber(1);
        r.doc.db1.post();
        QCOMPARE(r.doc.currentTransId(), 2);
        QVERIFY(r.doc.findById(1));
        QVERIFY(r.rules.findByVendorCode(QStringLiteral("1")));
        QVERIFY(r.rules.findByVendorName(QStringLiteral("مورد*")));
        QVERIFY(r.doc.findByDate(20240115));
        prompts.clear();
        QVERIFY(!r.rules.findByVendorCode(QStringLiteral("1'; DELETE FROM Trans_a; --")));
        QVERIFY(!r.doc.findById(9));
        QCOMPARE(prompts.boxTexts(), QStringList(2, r.rules.msg(PRejMsg::NotFound)));
        QCOMPARE(server.count(QStringLiteral("Trans_a"), QStringLiteral("Trans_type = 6")), 2);
    }

    // The window on a real server in both languages: the invoice typed as digits, Space in the
    // grid for a line, the vendor boxes and the find menu, the blanked store box, Enter in the
    // grid, the provider names, Refresh listing deleted returns and the line toolbar of a
    // deleted or posted return.
    void screen()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        saveInvoice();
        // The command opens one window, titled by its screen key.
        registerPurchaseReject();
        QCOMPARE(access::ScreenTitleA(QStringLiteral("Purchase_Reject")),
                 QStringLiteral("مرتجع مشتريات"));
        access::RunProc(QStringLiteral("PurchaseReject"));
        access::RunProc(QStringLiteral("PurchaseReject"));
        QList<TPurchaseReject *> open;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *t = qobject_cast<TPurchaseReject *>(w); t && t->isVisible())
                open << t;
        QCOMPARE(open.size(), 1);
        TPurchaseReject *screen = open.first();
        screen->resize(1000, 600);
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        frames::document::DocModel &doc = screen->model();
        QVERIFY2(doc.db1.state() == DataSetState::Insert, qPrintable(prompts.texts().join('|')));
        screen->xSerial_id->setFocus();
        QTest::keyClick(screen->xSerial_id, Qt::Key_A); // ignored
        QTest::keyClick(screen->xSerial_id, Qt::Key_1);
        QCOMPARE(screen->xSerial_id->text(), QStringLiteral("1"));
        QCOMPARE(doc.db1.fieldByName(u"Vendor_id")->asInteger(), 1);
        QCOMPARE(screen->xVendorName->text(), QStringLiteral("Tools vendor"));
        QCOMPARE(screen->xStore_id->text(), QStringLiteral("1"));
        QTest::keyClick(screen->xSerial_id, Qt::Key_Backspace);
        QCOMPARE(doc.db1.fieldByName(u"Serial_id")->asInteger(), 0);
        // The blanked store shows no "0", also when the window is activated again.
        QCOMPARE(doc.db1.fieldByName(u"Store_id")->asInteger(), 0);
        QCOMPARE(screen->xStore_id->text(), QString());
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(screen, &activate);
        QCOMPARE(screen->xStore_id->text(), QString());
        QTest::keyClick(screen->xSerial_id, Qt::Key_1);
        QCOMPARE(screen->xStore_id->text(), QStringLiteral("1"));

        LinePicker picker;
        picker.choose();
        screen->G->setFocus();
        screen->selectLineColumn(frames::document::DocColumn::Item);
        screen->gridSpace();
        QCOMPARE(doc.db2.state(), DataSetState::Insert);
        doc.db2.fieldByName(u"Qty")->setAsCurrency(money(2));
        doc.db2.post();
        QCoreApplication::processEvents();
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.texts().join('|')));
        QVERIFY(screen->xSerial_id->isReadOnly());
        QCOMPARE(Currency::fromString(screen->xNet_cost->text()), money(80));
        QCOMPARE(screen->Menu->actions().size(), 4);
        // Enter in the item name column moves on to the next column.
        screen->G->setFocus();
        screen->selectLineColumn(frames::document::DocColumn::ItemName);
        QTest::keyClick(screen->G, Qt::Key_Return);
        QCOMPARE(screen->selectedLineColumn(), frames::document::DocColumn::ItemName + 1);
        // The return's lists under its own provider names.
        QCOMPARE((QStringList{doc.db1.providerName(), doc.db2.providerName(),
                              doc.Q23_.providerName(), screen->rules().Q2_.providerName(),
                              doc.Q21_.providerName(), doc.Q22_.providerName()}),
                 (QStringList{"PRejectdb1", "PRejectdb2", "PRejectQ1", "PRejectQ2", "PRejectQ3",
                              "PRejectQ4"}));
        const QStringList files = test::saveScreenshots(screen, QStringLiteral("PurchaseReject"));
        QCOMPARE(files.size(), 2);
        QVERIFY(!files.contains(QString()));
        const test::ScopedGlobal language(n47::IsRightToLeft, n47::SetRightToLeft, false);
        test::showInLanguage(language, screen, true);
        QCOMPARE(test::coveredBoxes(screen), QStringList());
        test::showInLanguage(language, screen, false);

        // A second return without lines; the first deleted. The list leaves deleted returns
        // out (Show_Del_Document is off) until Refresh, which lists them too.
        QVERIFY(screen->Toolbar2->isEnabled());
        screen->btnAdd->click();
        screen->rules().setInvoiceNumber(1);
        doc.db1.post();
        QVERIFY(doc.findById(1));
        prompts.answerYes = true;
        screen->btnDel->click();
        QCOMPARE(doc.currentTransId(), 2);
        QVERIFY(!doc.db1.locate(QStringLiteral("Trans_id"), 1));
        screen->btnRefresh->click();
        QCOMPARE(doc.currentTransId(), 2);
        QVERIFY(doc.db1.locate(QStringLiteral("Trans_id"), 1));
        QVERIFY(doc.isDeleted());
        QVERIFY(!screen->Toolbar2->isEnabled());

        // A posted return has the line toolbar disabled; its lines are still refused with 17.
        server.db.connection().exec(
            QStringLiteral("UPDATE Trans_a SET Posted = 1 WHERE Trans_type = 6 AND Trans_ID = 2"));
        QVERIFY(doc.findById(2));
        screen->btnRefresh->click();
        QCOMPARE(doc.currentTransId(), 2);
        QVERIFY(!doc.isDeleted());
        QVERIFY(!screen->Toolbar2->isEnabled());
        prompts.clear();
        QVERIFY_THROWS_EXCEPTION(std::exception, doc.db2.append());
        QCOMPARE(prompts.boxTexts(), QStringList{screen->rules().msg(PRejMsg::Posted)});
        server.db.connection().exec(
            QStringLiteral("UPDATE Trans_a SET Posted = 0 WHERE Trans_type = 6 AND Trans_ID = 2"));
        screen->btnRefresh->click();
        QVERIFY(screen->Toolbar2->isEnabled());
        screen->close();
    }

private:
    test::PurchaseInvoiceServers m_servers{test::securityDatabase(),
                                           test::purchaseDocumentTables()};
};

} // namespace purchasereturn_test

NV_TEST_MAIN(purchasereturn_test::tst_purchasereturn)
#include "tst_purchasereturn.moc"
