// The vendor adjustment voucher on a real server on both engines: its checks, a debit and a
// credit moving the vendor ledger and the invoice's settled amount, an edit that swaps one for
// the other, deletion taking everything back, refused steps rolled back whole, and the window
// in both languages.
#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/access/Registries.h"
#include "client/purchasing/VendorPay.h"
#include "client/purchasing/VendorPayModel.h"
#include "common/settings/SetupRecord.h"
#include "tests/support/TestMain.h"
#include "tests/vendorpay/VendorVoucherFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

namespace vendoradjust_test {

using namespace norvane;
using namespace norvane::purchasing;
using namespace norvane::test;
using norvane::data::DataSetState;

namespace {

// The balances and the vouchers.
QString adjustText(StockScreenServer &server)
{
    return balancesText(server)
           + tableText(server, QStringLiteral("SELECT Trans_type, Trans_id, Debits, Credits,"
                                              " Remarks FROM Vouchers ORDER BY 1, 2"));
}

Currency vendorDebits(StockScreenServer &server)
{
    return moneyOf(server, "SELECT Trans_debits FROM Vendors_ledger WHERE Vendor_id = 1 AND"
                           " Year_id = 2024 AND Month_id = 1");
}

// Types an adjustment into the current record (new or in edit).
void type(VendorPayModel &adjust, int invoice, double debits, double credits,
          const QString &remark = QStringLiteral("Price difference"))
{
    data::DataSet &db = adjust.db();
    if (db.state() == DataSetState::Browse)
        db.edit();
    db.fieldByName(u"Vendor_id")->setAsInteger(1);
    db.fieldByName(u"Source_id")->setAsInteger(invoice);
    db.fieldByName(u"Debits")->setAsCurrency(amount(debits));
    db.fieldByName(u"Credits")->setAsCurrency(amount(credits));
    db.fieldByName(u"Remarks")->setAsString(remark);
}

} // namespace

class tst_vendoradjust : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // Each refusal shows its message, writes nothing and keeps the voucher as typed; the
    // amounts are checked before the remark.
    void refusedChecks_data()
    {
        QTest::addColumn<int>("invoice");
        QTest::addColumn<double>("debits");
        QTest::addColumn<double>("credits");
        QTest::addColumn<QString>("remark");
        QTest::addColumn<int>("message");
        const QString why = QStringLiteral("تسوية");
        QTest::newRow("both amounts") << 1 << 10.0 << 5.0 << why << 9;
        QTest::newRow("neither amount") << 1 << 0.0 << 0.0 << why << 9;
        QTest::newRow("negative debit") << 1 << -10.0 << 0.0 << why << 8;
        QTest::newRow("negative credit with a debit") << 1 << 10.0 << -5.0 << why << 8;
        QTest::newRow("no remark") << 1 << 10.0 << 0.0 << QStringLiteral("  ") << 14;
        QTest::newRow("both amounts, no remark") << 1 << 10.0 << 5.0 << QString() << 9;
        QTest::newRow("invoice of another vendor") << 2 << 10.0 << 0.0 << why << 6;
        QTest::newRow("no invoice") << 0 << 10.0 << 0.0 << why << 116;
    }
    void refusedChecks()
    {
        QFETCH(int, invoice);
        QFETCH(double, debits);
        QFETCH(double, credits);
        QFETCH(QString, remark);
        QFETCH(int, message);
        NV_SHARED_SERVER(server, m_servers);
        seedInvoices(server);
        auto session = server.adminSession();
        PromptRecorder prompts;
        const QString before = adjustText(server);

        VendorPayModel adjust(VendorVoucher::Adjustment);
        QVERIFY(adjust.load(0));
        QCOMPARE(adjust.db().fieldByName(u"Trans_type")->asInteger(), 7);
        type(adjust, invoice, debits, credits, remark);
        QVERIFY(!save(adjust));
        QCOMPARE(prompts.boxTexts(),
                 QStringList{adjust.msg(VendorPayMsg(message)).replace(u'@', QString::number(2))});
        QCOMPARE(adjust.db().state(), DataSetState::Insert);
        QCOMPARE(adjust.db().fieldByName(u"Debits")->asCurrency(), amount(debits));
        QCOMPARE(adjust.db().fieldByName(u"Remarks")->asString(), remark);
        QCOMPARE(adjustText(server), before);
    }

    // A debit of 50 raises the invoice's Amount by 50 and never touches the cash box, even with
    // purchases moving it; deleting the voucher takes it all back and removes its row.
    void debitThenDeleted()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedInvoices(server);
        auto session = server.adminSession();
        shared::SetupData().PurchaseAffectCashBox = true;
        PromptRecorder prompts;
        const QString balances = balancesText(server);

        VendorPayModel adjust(VendorVoucher::Adjustment);
        QVERIFY(adjust.load(0));
        type(adjust, 1, 50, 0, QStringLiteral("خصم 'متأخر'"));
        QVERIFY2(save(adjust), qPrintable(prompts.texts().join('|')));
        QCOMPARE(firstRow(server, "SELECT Trans_type, Trans_id, Trans_date, Vendor_id,"
                                  " Source_type, Source_id, Debits, Credits, Pay_mode, User_id,"
                                  " Deleted, Remarks FROM Vouchers"),
                 (QVariantList{7, 1, 20240115, 1, 5, 1, m(50), m(0), 0, 2, 0,
                               QStringLiteral("خصم 'متأخر'")}));
        QCOMPARE(invoiceAmount(server), amount(150));
        QCOMPARE(vendorDebits(server), amount(150));
        QCOMPARE(vendorCredits(server), amount(460));
        QCOMPARE(server.count(QStringLiteral("Cash_ledger"),
                              QStringLiteral("Trans_debits <> 0 OR Trans_credits <> 0")),
                 0);

        // Deleting it: the row goes, the invoice and the vendor are as before.
        QSignalSpy closing(&adjust, &VendorPayModel::closeRequested);
        prompts.answerYes = true;
        prompts.clear();
        QVERIFY(adjust.deleteCurrent());
        QVERIFY(prompts.requests.value(0).text.startsWith(
            QStringLiteral("Attempt to delete transaction number (1).")));
        QCOMPARE(server.count(QStringLiteral("Vouchers")), 0);
        QCOMPARE(balancesText(server), balances);
        QCOMPARE(closing.count(), 1);
    }

    // A credit of 30 edited into a debit of 20 takes back the credit and posts the debit; the
    // invoice's Amount moves by +30 and then +20. A step refused inside the save or the
    // deletion leaves everything as it was and the voucher as typed.
    void creditEditedIntoDebitAndRefusedSteps()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedInvoices(server);
        auto session = server.adminSession();
        PromptRecorder prompts;

        VendorPayModel adjust(VendorVoucher::Adjustment);
        QVERIFY(adjust.load(0));
        type(adjust, 1, 0, 30);
        QVERIFY2(save(adjust), qPrintable(prompts.texts().join('|')));
        QCOMPARE(vendorCredits(server), amount(490));
        QCOMPARE(vendorDebits(server), amount(100));
        QCOMPARE(invoiceAmount(server), amount(70));

        type(adjust, 1, 20, 0);
        QVERIFY2(save(adjust), qPrintable(prompts.texts().join('|')));
        QCOMPARE(vendorCredits(server), amount(460));
        QCOMPARE(vendorDebits(server), amount(120));
        QCOMPARE(invoiceAmount(server), amount(120));
        QCOMPARE(server.count(QStringLiteral("Vouchers")), 1);

        // The invoice refuses every update: the edit and the deletion both roll back whole.
        refuseInvoiceUpdates(server);
        const auto allow = qScopeGuard([&server] { allowInvoiceUpdates(server.db); });
        const QString stored = adjustText(server);
        type(adjust, 1, 0, 40);
        prompts.clear();
        QVERIFY(!save(adjust));
        QVERIFY2(prompts.boxTexts().value(0).contains(QStringLiteral("invoice refused")),
                 qPrintable(prompts.texts().join('|')));
        QCOMPARE(adjustText(server), stored);
        QCOMPARE(adjust.db().state(), DataSetState::Edit);
        QCOMPARE(adjust.db().fieldByName(u"Credits")->asCurrency(), amount(40));
        adjust.db().cancel();

        prompts.answerYes = true;
        prompts.clear();
        QVERIFY(!adjust.deleteCurrent());
        QVERIFY2(prompts.boxTexts().value(0).contains(QStringLiteral("invoice refused")),
                 qPrintable(prompts.texts().join('|')));
        QCOMPARE(adjustText(server), stored);
        QCOMPARE(adjust.currentId(), 1);
        QCOMPARE(adjust.db().fieldByName(u"Debits")->asCurrency(), amount(20));
    }

    // The window in both languages, printing, finding among adjustments only, and the command.
    void screen()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedInvoices(server);
        // A payment voucher of the same number and date is not an adjustment.
        server.db.connection().exec(QStringLiteral(
            "INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date, Vendor_id, Cust_id,"
            " Source_type, Source_id, Credits, Debits, Pay_mode, Deleted, Posted) VALUES"
            " (5, 1, 20240110, 1, -1, 5, 1, 10, 0, 0, 0, 0)"));
        auto session = server.adminSession();
        PromptRecorder prompts;
        auto *screen = TVendorAdjust::CreateForm(nullptr, 0);
        screen->resize(760, 300);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        VendorPayModel &adjust = screen->model();
        QVERIFY(adjust.isAdjustment());
        QVERIFY(!screen->PCheque && !screen->PCard);
        QVERIFY(!screen->box(QStringLiteral("xPay_mode")));
        type(adjust, 1, 50, 0, QStringLiteral("Late delivery discount"));
        QVERIFY2(save(adjust), qPrintable(prompts.texts().join('|')));
        QCoreApplication::processEvents();
        QVERIFY(qobject_cast<QLineEdit *>(screen->box(QStringLiteral("xDebits")))
                    ->text()
                    .startsWith(QStringLiteral("50")));
        QCOMPARE(saveScreenshots(screen, QStringLiteral("VendorAdjust")).size(), 2);

        QVERIFY(!adjust.findByDate(20240110));
        QVERIFY(adjust.findByDate(20240115));
        QCOMPARE(adjust.currentId(), 1);
        QList<qint32> printed;
        printing::registerPrintVendorAdjustVoucher([&printed](qint32 id) { printed << id; });
        const auto unregister =
            qScopeGuard([] { printing::registerPrintVendorAdjustVoucher({}); });
        adjust.print();
        QCOMPARE(printed, QList<qint32>{1});
        QCOMPARE(prompts.boxTexts(), QStringList{adjust.msg(VendorPayMsg::NotFound)});
        screen->close();
        QTest::qWait(0);

        // The command opens one window, and none without the Open right.
        prompts.clear();
        registerVendorAdjust();
        QCOMPARE(access::ScreenTitleA(VendorPayModel::AdjustScreenKey),
                 QStringLiteral("تسويات الموردين المالية"));
        access::RunProc(QStringLiteral("VendorAdjust"));
        access::RunProc(QStringLiteral("VendorAdjust"));
        QCOMPARE(openScreens<TVendorAdjust>(), 1);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TVendorAdjust *>(w))
                w->close();
        QTest::qWait(0);
        server.grantScreen(2, VendorPayModel::AdjustScreenKey, false, true, true, true);
        session->reloadRights();
        access::RunProc(QStringLiteral("VendorAdjust"));
        QCOMPARE(openScreens<TVendorAdjust>(), 0);
        QCOMPARE(prompts.boxTexts().size(), 1);
    }

private:
    test::PurchaseInvoiceServers m_servers{test::securityDatabase(), test::vendorVoucherTables()};
};

} // namespace vendoradjust_test

NV_TEST_MAIN(vendoradjust_test::tst_vendoradjust)
#include "tst_vendoradjust.moc"
