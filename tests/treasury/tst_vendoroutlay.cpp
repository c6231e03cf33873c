// The vendor outlay voucher on a real server on both engines, as Admin (today 2024-01-15,
// purchases moving the cash box, January's box at 800, vendor 1's invoice 1 of 460 unpaid):
// the refusals of a save, a cash payment edited, turned into a cheque, refused by a failing
// step and deleted, the finds' patterns, the hooks the purchase screens open it through, and
// the window in both languages.
#include "client/foundation/access/Registries.h"
#include "client/foundation/access/TreasuryHooks.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/purchasing/VendorOutlay.h"
#include "common/settings/SetupRecord.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/RefusedInvoiceUpdates.h"
#include "tests/support/TestMain.h"
#include "tests/treasury/CashBoxFixture.h"

#include <QApplication>
#include <QScopeGuard>
#include <QtTest>

namespace vendoroutlay_test {

using namespace norvane;
using namespace norvane::treasury;
using namespace norvane::purchasing;
using data::DataSetState;

namespace {

Currency money(double v)
{
    return Currency::fromDouble(v);
}

bool save(VendorPayModel &outlay)
{
    try {
        outlay.db().post();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Types the voucher's vendor, invoice, amount and pay mode into the current record.
void type(VendorPayModel &outlay, int vendor, int invoice, double debits, int payMode = 0)
{
    if (outlay.db().state() == DataSetState::Browse)
        outlay.db().edit();
    outlay.setVendor(vendor);
    if (invoice > 0)
        outlay.setInvoice(invoice);
    else
        outlay.field(QStringLiteral("Source_id"))->setAsInteger(invoice);
    outlay.field(QStringLiteral("Debits"))->setAsCurrency(money(debits));
    outlay.field(QStringLiteral("Pay_mode"))->setAsInteger(payMode);
}

// The outlay screens that are shown.
QList<TVendorOutlay *> openOutlays()
{
    QList<TVendorOutlay *> open;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *screen = qobject_cast<TVendorOutlay *>(w); screen && screen->isVisible())
            open << screen;
    return open;
}

void closeOutlays()
{
    for (TVendorOutlay *screen : openOutlays())
        screen->close();
    QTest::qWait(0);
}

} // namespace

class tst_vendoroutlay : public QObject
{
    Q_OBJECT
    test::PurchaseInvoiceServers m_servers{test::securityDatabase(), test::treasuryTables()};

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void init() { shared::SetupData().PurchaseAffectCashBox = true; }
    void cleanupTestCase() { m_servers.clear(); }

    // Each check of a save refuses with its message and writes nothing.
    void refusals_data()
    {
        QTest::addColumn<int>("invoice");
        QTest::addColumn<double>("debits");
        QTest::addColumn<int>("payMode");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("message");
        const QString text = QStringLiteral("Invoice number (%1) %2");
        QTest::newRow("no invoice")
            << 0 << 10.0 << 0 << QString() << QStringLiteral("Invalid Invoice no.");
        QTest::newRow("another vendor's invoice")
            << 2 << 10.0 << 0 << QString()
            << text.arg(2).arg(
                   QStringLiteral("not found or not belongs to the specified vendor."));
        QTest::newRow("deleted invoice")
            << 3 << 10.0 << 0 << QString() << text.arg(3).arg(QStringLiteral("already deleted."));
        QTest::newRow("nothing paid")
            << 1 << 0.0 << 0 << QString() << QStringLiteral("Incorrect amount of money.");
        QTest::newRow("cheque without bank")
            << 1 << 10.0 << 1 << QStringLiteral(" ")
            << QStringLiteral("Please enter all cheque information correctly.");
        QTest::newRow("card without its data")
            << 1 << 10.0 << 2 << QString()
            << QStringLiteral("Please enter credit card information correctly.");
        QTest::newRow("more cash than the box holds")
            << 1 << 900.0 << 0 << QString()
            << QStringLiteral("Cash becomes negative amount. Can'' T Continue this process.'");
    }
    void refusals()
    {
        QFETCH(int, invoice);
        QFETCH(double, debits);
        QFETCH(int, payMode);
        QFETCH(QString, bank);
        QFETCH(QString, message);
        NV_SHARED_SERVER(server, m_servers);
        test::seedOutlays(server);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        VendorPayModel outlay(VendorVoucher::Outlay);
        QVERIFY(outlay.load(0));
        type(outlay, 1, invoice, debits, payMode);
        outlay.field(QStringLiteral("Check_id"))->setAsString(QStringLiteral("C-1"));
        outlay.field(QStringLiteral("Check_date"))->setAsInteger(20240301);
        outlay.field(QStringLiteral("Check_bank"))->setAsString(bank);
        QVERIFY(!save(outlay));
        QCOMPARE(prompts.boxTexts(), QStringList{message});
        QCOMPARE(outlay.db().state(), DataSetState::Insert);
        QCOMPARE(server.count(QStringLiteral("Vouchers")), 0);
        QCOMPARE(test::outlayEffects(server), QStringLiteral("0 460 800 0"));
    }

    // Cash 100 on invoice 1, raised to 120, turned into a cheque, refused by the invoice's
    // update, then deleted: the invoice, the vendor and the box follow each step.
    void paymentLifecycle()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::seedOutlays(server);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        VendorPayModel outlay(VendorVoucher::Outlay);
        QVERIFY(outlay.load(0));
        type(outlay, 1, 1, 100);
        QVERIFY2(save(outlay), qPrintable(prompts.texts().join(u'|')));
        QCOMPARE(test::firstRow(server, "SELECT Trans_type, Trans_id, Vendor_id, Source_type,"
                                        " Source_id, Source_Store_id, Pay_mode, Debits,"
                                        " Credits, User_id FROM Vouchers"),
                 (QVariantList{6, 1, 1, 5, 1, 1, 0, QVariant::fromValue(money(100)),
                               QVariant::fromValue(money(0)), 2}));
        QCOMPARE(test::outlayEffects(server), QStringLiteral("100 360 700 0"));

        type(outlay, 1, 1, 120);
        QVERIFY(save(outlay));
        QCOMPARE(test::outlayEffects(server), QStringLiteral("120 340 680 0"));

        // A cheque: the cash comes back to the box, the vendor and the invoice keep the 120.
        type(outlay, 1, 1, 120, 1);
        outlay.setBank(1);
        outlay.field(QStringLiteral("Check_id"))->setAsString(QStringLiteral("C-77"));
        outlay.field(QStringLiteral("Check_date"))->setAsInteger(20240301);
        QVERIFY2(save(outlay), qPrintable(prompts.texts().join(u'|')));
        QCOMPARE(test::firstRow(server, "SELECT Pay_mode, Check_id, Check_date, Bank_id,"
                                        " Check_bank FROM Vouchers"),
                 (QVariantList{1, QStringLiteral("C-77"), 20240301, 1, QStringLiteral("بنك أ")}));
        QCOMPARE(test::outlayEffects(server), QStringLiteral("120 340 800 0"));

        // The invoice's update refused: nothing changes and the voucher stays in edit.
        {
            test::refuseInvoiceUpdates(server.db);
            const auto allow = qScopeGuard([&server] { test::allowInvoiceUpdates(server.db); });
            type(outlay, 1, 1, 90, 0);
            prompts.clear();
            QVERIFY(!save(outlay));
            QVERIFY2(prompts.boxTexts().value(0).contains(QStringLiteral("invoice refused")),
                     qPrintable(prompts.texts().join(u'|')));
            QCOMPARE(test::outlayEffects(server), QStringLiteral("120 340 800 0"));
            QCOMPARE(outlay.db().state(), DataSetState::Edit);
            QCOMPARE(outlay.field(QStringLiteral("Debits"))->asCurrency(), money(90));
            outlay.db().cancel();
        }

        prompts.clear();
        QVERIFY(outlay.deleteCurrent());
        QVERIFY(prompts.requests.value(0).text.startsWith(
            QStringLiteral("Attempt to delete transaction number (1).")));
        QCOMPARE(test::outlayEffects(server), QStringLiteral("0 460 800 0"));
        QCOMPARE(test::firstRow(server, "SELECT Deleted FROM Vouchers"), QVariantList{1});
        // Typing into the deleted voucher is refused.
        prompts.clear();
        shared::SetupData().Show_Del_Document = true;
        const auto hide = qScopeGuard([] { shared::SetupData().Show_Del_Document = false; });
        outlay.refresh();
        QVERIFY(outlay.findById(1));
        QVERIFY_THROWS_EXCEPTION(std::exception, outlay.db().edit());
        QCOMPARE(prompts.boxTexts(), QStringList{outlay.msg(VendorPayMsg::Deleted)});
    }

    // A user holding only the outlay's rights saves, edits and deletes a cash outlay: each
    // posting, invoice update and the deletion pass the server under the outlay's rights.
    void screenUser()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::seedOutlays(server);
        auto session = server.screenUserSession(VendorPayModel::OutlayScreenKey);
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        VendorPayModel outlay(VendorVoucher::Outlay);
        QVERIFY(outlay.load(0));
        type(outlay, 1, 1, 100);
        QVERIFY2(save(outlay), qPrintable(prompts.texts().join(u'|')));
        type(outlay, 1, 1, 120);
        QVERIFY2(save(outlay), qPrintable(prompts.texts().join(u'|')));
        QCOMPARE(test::outlayEffects(server), QStringLiteral("120 340 680 0"));
        QVERIFY2(outlay.deleteCurrent(), qPrintable(prompts.texts().join(u'|')));
        QCOMPARE(test::outlayEffects(server), QStringLiteral("0 460 800 0"));
        QCOMPARE(prompts.boxTexts(), QStringList());
    }

    // A typed "_" or "%" matches itself, a quote is only text: the vendor patterns of the
    // outlay and of the vendor payment find nothing, without an SQL error.
    void findPatterns_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::newRow("outlay, underscore") << int(VendorVoucher::Outlay) << QStringLiteral("_");
        QTest::newRow("outlay, quote") << int(VendorVoucher::Outlay) << QStringLiteral("V'_");
        QTest::newRow("payment, percent") << int(VendorVoucher::Payment) << QStringLiteral("%");
    }
    void findPatterns()
    {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        NV_SHARED_SERVER(server, m_servers);
        test::seedOutlays(server);
        server.db.connection().exec(QStringLiteral(
            "INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date, Vendor_id, Cust_id,"
            " Source_type, Source_id, Credits, Debits, Pay_mode, Deleted, Posted) VALUES"
            " (5, 1, 20240110, 1, -1, 5, 1, 10, 0, 1, 0, 0),"
            " (6, 1, 20240110, 1, -1, 5, 1, 0, 10, 1, 0, 0)"));
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        VendorPayModel voucher{VendorVoucher(kind)};
        QVERIFY(voucher.load(1));
        QVERIFY(voucher.findByVendorCode(QStringLiteral("1")));
        QVERIFY(!voucher.findByVendorCode(typed));
        QVERIFY(!voucher.findByVendorName(typed));
        QCOMPARE(prompts.boxTexts(), QStringList(2, voucher.msg(VendorPayMsg::NotFound)));
        QCOMPARE(voucher.currentId(), 1);
    }

    // The purchase screens' entries: a new outlay prefilled for an unpaid invoice (always a new
    // window), the invoice's own voucher opened or moved to, and the refusals without the Open
    // right; the command, the print and the window in both languages.
    void hooksAndWindow()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::seedOutlays(server);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        registerVendorOutlay();
        const auto unregister = qScopeGuard([] { access::registerTreasuryHooks({}); });

        access::NewVendorOutlayForInvoice(1, 1, 5, money(460), 1);
        QCOMPARE(openOutlays().size(), 1);
        TVendorOutlay *screen = openOutlays().value(0);
        VendorPayModel &outlay = screen->model();
        QCOMPARE(outlay.db().state(), DataSetState::Insert);
        QCOMPARE(outlay.field(QStringLiteral("Vendor_id"))->asInteger(), 1);
        QCOMPARE(outlay.field(QStringLiteral("Source_id"))->asInteger(), 1);
        QCOMPARE(outlay.field(QStringLiteral("Source_type"))->asInteger(), 5);
        QCOMPARE(outlay.field(QStringLiteral("Source_Store_id"))->asInteger(), 1);
        QCOMPARE(outlay.field(QStringLiteral("Debits"))->asCurrency(), money(460));
        outlay.field(QStringLiteral("Debits"))->setAsCurrency(money(100));
        QVERIFY2(save(outlay), qPrintable(prompts.texts().join(u'|')));
        QCoreApplication::processEvents();
        QVERIFY(!screen->PCheque->isVisible());
        QVERIFY(!screen->PCard);
        QCOMPARE(test::saveScreenshots(screen, QStringLiteral("VendorOutlay_cash")).size(), 2);

        type(outlay, 1, 1, 100, 1);
        outlay.setBank(1);
        outlay.field(QStringLiteral("Check_id"))->setAsString(QStringLiteral("C-77"));
        outlay.field(QStringLiteral("Check_date"))->setAsInteger(20240301);
        QCoreApplication::processEvents();
        QVERIFY(screen->PCheque->isVisible());
        QCOMPARE(test::saveScreenshots(screen, QStringLiteral("VendorOutlay_cheque")).size(), 2);
        QVERIFY(save(outlay));

        // A second prefilled outlay is a window of its own.
        access::NewVendorOutlayForInvoice(1, 1, 5, money(360), 1);
        QCOMPARE(openOutlays().size(), 2);
        closeOutlays();

        // The invoice's voucher: opened at it; an open browsing screen moves to it; one being
        // typed only comes to the front.
        server.db.connection().exec(QStringLiteral(
            "INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date, Vendor_id, Cust_id,"
            " Source_type, Source_id, Credits, Debits, Pay_mode, Deleted, Posted) VALUES"
            " (6, 2, 20240115, 1, -1, 5, 1, 0, 5, 1, 0, 0)"));
        access::OpenVendorOutlay(1);
        QCOMPARE(openOutlays().size(), 1);
        screen = openOutlays().value(0);
        QCOMPARE(screen->model().currentId(), 1);
        access::OpenVendorOutlay(2);
        QCOMPARE(openOutlays().size(), 1);
        QCOMPARE(screen->model().currentId(), 2);
        screen->model().db().append();
        access::OpenVendorOutlay(1);
        QCOMPARE(screen->model().db().state(), DataSetState::Insert);
        screen->model().db().cancel();

        // The print gets the voucher and its type.
        QList<std::pair<qint32, qint16>> printed;
        printing::registerPrintOutlayReceipt([&printed](qint32 id, qint16 type) {
            printed.append({id, type});
        });
        const auto noPrint = qScopeGuard([] { printing::registerPrintOutlayReceipt({}); });
        screen->model().print();
        QCOMPARE(printed, (QList<std::pair<qint32, qint16>>{{2, 6}}));
        closeOutlays();
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.texts().join(u'|')));

        // Without the Open right: the refusal only, from each entry.
        server.grantScreen(2, VendorPayModel::OutlayScreenKey, false, true, true, true);
        session->reloadRights();
        access::OpenVendorOutlay(1);
        access::NewVendorOutlayForInvoice(1, 1, 5, money(460), 1);
        access::RunProc(QStringLiteral("VendorOutlay"));
        QCOMPARE(openOutlays().size(), 0);
        QCOMPARE(prompts.boxTexts().size(), 3);
        QCOMPARE(access::ScreenTitleA(VendorPayModel::OutlayScreenKey),
                 QStringLiteral("سند صرف لمورد"));
    }
};

} // namespace vendoroutlay_test

NV_TEST_MAIN(vendoroutlay_test::tst_vendoroutlay)
#include "tst_vendoroutlay.moc"
