// The vendor payment voucher on a real server on both engines, driven through its model: the
// checks of a save, the postings of a cash voucher edited, switched to cheque and deleted, a
// save refused inside its transaction, the pickers with their guards, the find menu, and the
// window with its pay-mode panels in both languages.
#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/purchasing/VendorPay.h"
#include "client/purchasing/VendorPayModel.h"
#include "client/frames/picker/Picker.h"
#include "common/settings/SetupRecord.h"
#include "library/components/widgets/Tk47Labels.h"
#include "tests/support/TestMain.h"
#include "tests/vendorpay/VendorVoucherFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

namespace vendorpay_test {

using namespace norvane;
using namespace norvane::purchasing;
using norvane::data::DataSetState;
using norvane::test::firstRow;
using norvane::test::moneyOf;
using namespace norvane::test;

namespace {

// The balances and the vouchers.
QString moneyText(test::StockScreenServer &server)
{
    return balancesText(server)
           + test::tableText(server, QStringLiteral("SELECT Trans_type, Trans_id, Credits,"
                                                    " Pay_mode, Deleted FROM Vouchers"));
}

Currency cashDebits(test::StockScreenServer &server)
{
    return moneyOf(server, "SELECT Trans_debits FROM Cash_ledger WHERE Year_id = 2024 AND"
                           " Month_id = 1");
}

// Types a voucher's values into the current record (new or in edit).
void type(VendorPayModel &pay, int vendor, int invoice, double credits, int payMode = 0)
{
    data::DataSet &db = pay.db();
    if (db.state() == DataSetState::Browse)
        db.edit();
    db.fieldByName(u"Vendor_id")->setAsInteger(vendor);
    db.fieldByName(u"Source_id")->setAsInteger(invoice);
    db.fieldByName(u"Credits")->setAsCurrency(amount(credits));
    db.fieldByName(u"Pay_mode")->setAsInteger(payMode);
}

} // namespace

class tst_vendorpay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // Each check of a save refuses with its message, writes nothing and keeps the voucher
    // as typed.
    void refusedChecks_data()
    {
        QTest::addColumn<int>("vendor");
        QTest::addColumn<int>("invoice");
        QTest::addColumn<double>("credits");
        QTest::addColumn<int>("payMode");
        QTest::addColumn<QVariantMap>("extra"); // further fields typed
        QTest::addColumn<int>("message");
        QTest::addColumn<QString>("at");
        const QVariantMap none;
        const QVariantMap cheque{{"Check_id", "C-77"},
                                 {"Check_date", 20240301},
                                 {"Check_bank", QStringLiteral("البنك")}};
        QTest::newRow("bad date") << 1 << 1 << 10.0 << 0 << QVariantMap{{"Trans_Date", 20241301}}
                                  << 3 << QString();
        QTest::newRow("no vendor") << -1 << 1 << 10.0 << 0 << none << 4 << QString();
        QTest::newRow("unknown vendor") << 9 << 1 << 10.0 << 0 << none << 4 << QString();
        QTest::newRow("no invoice") << 1 << 0 << 10.0 << 0 << none << 116 << QString();
        QTest::newRow("invoice of another vendor") << 1 << 2 << 10.0 << 0 << none << 6 << "2";
        QTest::newRow("missing invoice") << 1 << 8 << 10.0 << 0 << none << 6 << "8";
        QTest::newRow("deleted invoice") << 1 << 3 << 10.0 << 0 << none << 7 << "3";
        QTest::newRow("no amount") << 1 << 1 << 0.0 << 0 << none << 8 << QString();
        QVariantMap noBank = cheque;
        noBank["Check_bank"] = QStringLiteral(" ");
        QTest::newRow("cheque without bank") << 1 << 1 << 10.0 << 1 << noBank << 9 << QString();
        QVariantMap badDate = cheque;
        badDate["Check_date"] = 0;
        QTest::newRow("cheque without date") << 1 << 1 << 10.0 << 1 << badDate << 9 << QString();
        QTest::newRow("cheque without number")
            << 1 << 1 << 10.0 << 1 << QVariantMap{{"Check_date", 20240301}, {"Check_bank", "B"}}
            << 9 << QString();
        QTest::newRow("card without type")
            << 1 << 1 << 10.0 << 2 << QVariantMap{{"Check_id", "4111"}} << 10 << QString();
        QTest::newRow("card without number")
            << 1 << 1 << 10.0 << 2 << QVariantMap{{"Card_type", 1}} << 10 << QString();
    }
    void refusedChecks()
    {
        QFETCH(int, vendor);
        QFETCH(int, invoice);
        QFETCH(double, credits);
        QFETCH(int, payMode);
        QFETCH(QVariantMap, extra);
        QFETCH(int, message);
        QFETCH(QString, at);
        NV_SHARED_SERVER(server, m_servers);
        seedInvoices(server);
        auto session = server.adminSession();
        shared::SetupData().PurchaseAffectCashBox = true;
        test::PromptRecorder prompts;
        const QString before = moneyText(server);

        VendorPayModel pay;
        QVERIFY(pay.load(0));
        QCOMPARE(pay.db().state(), DataSetState::Insert);
        type(pay, vendor, invoice, credits, payMode);
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            pay.db().fieldByName(it.key())->setValue(it.value());
        QVERIFY(!save(pay));
        QString expected = pay.msg(VendorPayMsg(message));
        expected.replace(u'@', at);
        QCOMPARE(prompts.boxTexts(), QStringList{expected});
        QCOMPARE(pay.db().state(), DataSetState::Insert);
        QCOMPARE(pay.db().fieldByName(u"Trans_id")->asInteger(), 0);
        QCOMPARE(pay.db().fieldByName(u"Credits")->asCurrency(), amount(credits));
        QCOMPARE(moneyText(server), before);
    }

    // A cash voucher of 100 on invoice 1 with purchases moving the cash box, edited to 60,
    // refused while the box would not cover it, switched to cheque, then deleted.
    void cashVoucherEditedSwitchedAndDeleted()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedInvoices(server);
        auto session = server.adminSession();
        shared::SetupData().PurchaseAffectCashBox = true;
        test::PromptRecorder prompts;
        const QString balances = balancesText(server);

        VendorPayModel pay;
        QVERIFY(pay.load(0));
        QCOMPARE(firstRow(server, "SELECT COUNT(*) FROM Vouchers"), QVariantList{0});
        type(pay, 1, 1, 100);
        pay.db().fieldByName(u"Remarks")->setAsString(QStringLiteral("دفعة 'أولى'"));
        QVERIFY2(save(pay), qPrintable(prompts.texts().join('|')));
        QCOMPARE(firstRow(server, "SELECT Trans_type, Trans_id, Trans_date, Vendor_id,"
                                  " Source_type, Source_id, Credits, Debits, Pay_mode, Cust_id,"
                                  " User_id, Deleted, Remarks FROM Vouchers"),
                 (QVariantList{5, 1, 20240115, 1, 5, 1, m(100), m(0), 0, m(-1), 2, 0,
                               QStringLiteral("دفعة 'أولى'")}));
        QCOMPARE(pay.currentId(), 1);
        QCOMPARE(vendorCredits(server), amount(560));
        QCOMPARE(moneyOf(server, "SELECT Credits FROM Vendors WHERE Vendor_id = 1"), amount(460));
        QCOMPARE(cashDebits(server), amount(100));
        QCOMPARE(invoiceAmount(server), amount(0));
        QCOMPARE(pay.db().fieldByName(u"Vendor_nameE")->asString(),
                 QStringLiteral("Tools vendor"));

        // 100 becomes 60: cash debit and vendor credit fall by 40, the invoice's Amount rises.
        type(pay, 1, 1, 60);
        QVERIFY2(save(pay), qPrintable(prompts.texts().join('|')));
        QCOMPARE(cashDebits(server), amount(60));
        QCOMPARE(vendorCredits(server), amount(520));
        QCOMPARE(invoiceAmount(server), amount(40));
        QCOMPARE(server.count(QStringLiteral("Vouchers")), 1);

        // Another outlay of 50 leaves 10 in the box: 20 in place of the stored 60 is refused
        // before anything is written.
        QVERIFY(access::CashLedgerClient().UpdateCashLedger(20240115, 20240115, Currency(),
                                                            amount(50), false, false));
        const QString covered = moneyText(server);
        type(pay, 1, 1, 20);
        prompts.clear();
        QVERIFY(!save(pay));
        QCOMPARE(prompts.boxTexts(), QStringList{pay.msg(VendorPayMsg::NegativeCash)});
        QCOMPARE(pay.db().state(), DataSetState::Edit);
        QCOMPARE(moneyText(server), covered);
        // Its deletion would take 60 out of a box holding 10: refused, nothing changes.
        pay.db().cancel();
        prompts.answerYes = true;
        prompts.clear();
        QVERIFY_THROWS_EXCEPTION(std::exception, pay.deleteCurrent());
        QCOMPARE(prompts.boxTexts(), QStringList{pay.msg(VendorPayMsg::NegativeCash)});
        QCOMPARE(moneyText(server), covered);
        QVERIFY(access::CashLedgerClient().UpdateCashLedger(20240115, 20240115, Currency(),
                                                            amount(-50), false, false));

        // Switched to cheque: the cash posting is taken back and nothing new reaches the box.
        type(pay, 1, 1, 60, 1);
        pay.setBank(1);
        pay.db().fieldByName(u"Check_id")->setAsString(QStringLiteral("CH-1"));
        pay.db().fieldByName(u"Check_date")->setAsInteger(20240301);
        prompts.clear();
        QVERIFY2(save(pay), qPrintable(prompts.texts().join('|')));
        QCOMPARE(firstRow(server, "SELECT Pay_mode, Bank_id, Check_bank, Check_id FROM Vouchers"),
                 (QVariantList{1, 1, QStringLiteral("البنك الأهلي"), QStringLiteral("CH-1")}));
        QCOMPARE(cashDebits(server), amount(0));
        QCOMPARE(vendorCredits(server), amount(520));
        QCOMPARE(invoiceAmount(server), amount(40));

        // Deleting it restores every balance, though the box holds nothing now: a cheque is not
        // weighed against it. Without deleted vouchers shown nothing is left to show.
        QSignalSpy closing(&pay, &VendorPayModel::closeRequested);
        prompts.clear();
        QVERIFY(pay.deleteCurrent());
        QVERIFY(prompts.requests.value(0).text.startsWith(
            QStringLiteral("Attempt to delete transaction number (1).")));
        QCOMPARE(firstRow(server, "SELECT Deleted FROM Vouchers"), QVariantList{1});
        QCOMPARE(balancesText(server), balances);
        QCOMPARE(closing.count(), 1);
    }

    // A step refused inside the save's transaction (the invoice's update) leaves the ledgers,
    // the invoice and the voucher as they were, and the voucher in edit as typed.
    void refusedStepRollsBack()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedInvoices(server);
        auto session = server.adminSession();
        shared::SetupData().PurchaseAffectCashBox = true;
        test::PromptRecorder prompts;

        VendorPayModel pay;
        QVERIFY(pay.load(0));
        type(pay, 1, 1, 100);
        QVERIFY(save(pay));
        refuseInvoiceUpdates(server);
        const auto allow = qScopeGuard([&server] { allowInvoiceUpdates(server.db); });
        const QString stored = moneyText(server);

        type(pay, 1, 1, 60);
        prompts.clear();
        QVERIFY(!save(pay));
        QVERIFY2(prompts.boxTexts().value(0).contains(QStringLiteral("invoice refused")),
                 qPrintable(prompts.texts().join('|')));
        QCOMPARE(moneyText(server), stored);
        QCOMPARE(pay.db().state(), DataSetState::Edit);
        QCOMPARE(pay.currentId(), 1);
        QCOMPARE(pay.db().fieldByName(u"Credits")->asCurrency(), amount(60));
        pay.db().cancel();
        QCOMPARE(pay.db().fieldByName(u"Credits")->asCurrency(), amount(100));

        // A new voucher refused the same way is not numbered and not stored.
        pay.db().append();
        type(pay, 1, 1, 30);
        prompts.clear();
        QVERIFY(!save(pay));
        QCOMPARE(moneyText(server), stored);
        QCOMPARE(pay.db().state(), DataSetState::Insert);
        QCOMPARE(pay.db().fieldByName(u"Trans_id")->asInteger(), 0);
        QCOMPARE(pay.db().fieldByName(u"Credits")->asCurrency(), amount(30));
    }

    // The pickers with their guards, the deleted and posted vouchers, and the find menu.
    void pickersGuardsAndFinding()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedInvoices(server);
        db::Connection &c = server.db.connection();
        const QString voucher = QStringLiteral(
            "INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date, Vendor_id, Cust_id,"
            " Source_type, Source_id, Credits, Debits, Pay_mode, Deleted, Posted) VALUES"
            " (5, ?, ?, ?, -1, 5, ?, 10, 0, 0, ?, ?)");
        c.exec(voucher, {1, 20240110, 1, 1, 0, 1}); // posted to the accounts
        c.exec(voucher, {2, 20240112, 2, 2, 1, 0}); // deleted
        c.exec(voucher, {3, 20240114, 2, 2, 0, 0});
        c.exec(QStringLiteral("UPDATE Settings SET Setting_value = 'True' WHERE Setting_name ="
                              " 'SHOWDELETEDDOCUMENT'"));
        shared::SetupData().Show_Del_Document = true;
        const auto restore = qScopeGuard([] { shared::SetupData().Show_Del_Document = false; });
        auto session = server.adminSession();
        shared::SetupData().Show_Del_Document = true;
        test::PromptRecorder prompts;
        frames::picker::ScopedPickerAnswers answers;

        VendorPayModel pay;
        QVERIFY(pay.load(2));
        QVERIFY(pay.isDeleted());
        QVERIFY_THROWS_EXCEPTION(std::exception, pay.pickVendor());
        QVERIFY_THROWS_EXCEPTION(std::exception, pay.db().edit());
        QVERIFY_THROWS_EXCEPTION(std::exception, pay.deleteCurrent());
        QCOMPARE(prompts.boxTexts(), QStringList(3, pay.msg(VendorPayMsg::Deleted)));
        QVERIFY(pay.findById(1));
        QVERIFY(pay.isPosted());
        prompts.clear();
        QVERIFY_THROWS_EXCEPTION(std::exception, pay.pickInvoice());
        QVERIFY_THROWS_EXCEPTION(std::exception, pay.db().edit());
        QCOMPARE(prompts.boxTexts(), QStringList(2, pay.msg(VendorPayMsg::Posted)));
        QCOMPARE(answers.calls().size(), 0);

        // A new voucher: the invoice picker wants a vendor first, then lists that vendor's.
        pay.db().append();
        prompts.clear();
        QVERIFY_THROWS_EXCEPTION(std::exception, pay.pickInvoice());
        QCOMPARE(prompts.boxTexts(), QStringList{pay.msg(VendorPayMsg::BadVendor)});
        answers.pushCancel();
        pay.pickVendor();
        QCOMPARE(pay.db().fieldByName(u"Vendor_id")->asInteger(), -1);
        answers.push({{"Vendor_id", 2}});
        answers.push({{"Trans_id", 2}});
        pay.pickVendor();
        pay.pickInvoice();
        QCOMPARE(answers.calls().value(0).picker, QStringLiteral("FormSelectVendor"));
        QCOMPARE(answers.calls().value(2).picker, QStringLiteral("FormVendorInvoice"));
        QCOMPARE(answers.calls().value(2).arguments,
                 QVariantList{QStringLiteral("Vendor_id = 2")});
        QCOMPARE(pay.db().fieldByName(u"Source_id")->asInteger(), 2);
        QCOMPARE(pay.db().fieldByName(u"Vendor_code")->asString(), QStringLiteral("B2"));
        // The bank picker lists every bank; its choice writes the bank and its Arabic name.
        prompts.clear();
        answers.push({{"Bank_id", 1}});
        pay.pickBank();
        QCOMPARE(answers.calls().value(3).picker, QStringLiteral("FormSelectBank"));
        QCOMPARE(answers.calls().value(3).arguments, QVariantList{false});
        QCOMPARE(pay.db().fieldByName(u"Bank_ID")->asInteger(), 1);
        QCOMPARE(pay.db().fieldByName(u"Check_bank")->asString(), QStringLiteral("البنك الأهلي"));
        QVERIFY(prompts.boxTexts().isEmpty());
        pay.db().cancel();

        // Finding by number, vendor code and name patterns, and date; a miss says so.
        QVERIFY(pay.findByVendorCode(QStringLiteral("B")));
        QCOMPARE(pay.currentId(), 2); // vendor 2's first voucher, deleted ones shown
        QVERIFY(pay.findByVendorName(QStringLiteral("*الأدوات")));
        QCOMPARE(pay.currentId(), 1);
        QVERIFY(pay.findByDate(20240114));
        QCOMPARE(pay.currentId(), 3);
        prompts.clear();
        QVERIFY(!pay.findByVendorCode(QStringLiteral("x' Or '1'='1")));
        QVERIFY(!pay.findByDate(20240101));
        QVERIFY(!pay.findById(99));
        QCOMPARE(prompts.boxTexts(), QStringList(3, pay.msg(VendorPayMsg::NotFound)));
        QCOMPARE(pay.currentId(), 3);

        // A voucher asked for by number that is not listed says so.
        VendorPayModel other;
        prompts.clear();
        QVERIFY(other.load(99));
        QCOMPARE(prompts.boxTexts(), QStringList{pay.msg(VendorPayMsg::NotFound)});

        // Printing hands the voucher's number and type to the receipt print.
        QList<std::pair<qint32, qint16>> printed;
        printing::registerPrintCollectingReceipt([&printed](qint32 id, qint16 type) {
            printed.append({id, type});
        });
        const auto unregister = qScopeGuard([] { printing::registerPrintCollectingReceipt({}); });
        pay.print();
        QCOMPARE(printed, (QList<std::pair<qint32, qint16>>{{3, 5}}));

        // Refresh reads the vouchers again and stays on the voucher.
        c.exec(QStringLiteral("UPDATE Vouchers SET Remarks = 'seen' WHERE Trans_id = 3"));
        pay.refresh();
        QCOMPARE(pay.currentId(), 3);
        QCOMPARE(pay.db().fieldByName(u"Remarks")->asString(), QStringLiteral("seen"));

        // Without the Edit right the pickers refuse, on a new voucher too; without the Delete
        // right nothing is deleted.
        server.grantScreen(2, VendorPayModel::ScreenKey, true, true, false, false);
        session->reloadRights();
        prompts.clear();
        QVERIFY_THROWS_EXCEPTION(std::exception, pay.deleteCurrent());
        pay.db().append();
        QVERIFY_THROWS_EXCEPTION(std::exception, pay.pickVendor());
        QCOMPARE(prompts.boxTexts(),
                 (QStringList{QStringLiteral("Sorry, you are not permitted to delete."),
                              QStringLiteral("Sorry, you are not permitted to edit.")}));
        QCOMPARE(answers.pending(), 0);
        QCOMPARE(server.count(QStringLiteral("Vouchers"), QStringLiteral("Deleted = 1")), 1);
    }

    // The window on a real server: the panels follow the pay mode, in both languages.
    void screen()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedInvoices(server);
        auto session = server.adminSession();
        shared::SetupData().PurchaseAffectCashBox = false;
        test::PromptRecorder prompts;
        auto *screen = TVendorPay::CreateForm(nullptr, 0);
        screen->resize(760, 420);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        VendorPayModel &pay = screen->model();
        QCOMPARE(pay.db().state(), DataSetState::Insert);
        // A new voucher's date shows as a date from the start, not as its stored number.
        const QString day =
            qobject_cast<QLineEdit *>(screen->box(QStringLiteral("xTrans_Date")))->text();
        QVERIFY2(
            QRegularExpression(QStringLiteral(R"(^\d{2}-\d{2}-\d{4}$)")).match(day).hasMatch(),
            qPrintable(day));
        type(pay, 1, 1, 100);
        pay.db().fieldByName(u"Remarks")->setAsString(QStringLiteral("Cash on delivery"));
        QVERIFY2(save(pay), qPrintable(prompts.texts().join('|')));
        QCoreApplication::processEvents();
        QVERIFY(!screen->PCheque->isVisible());
        QVERIFY(!screen->PCard->isVisible());
        QCOMPARE(test::saveScreenshots(screen, QStringLiteral("VendorPay_cash")).size(), 2);

        type(pay, 1, 1, 100, 1);
        pay.setBank(1);
        pay.db().fieldByName(u"Check_id")->setAsString(QStringLiteral("CH-1"));
        pay.db().fieldByName(u"Check_date")->setAsInteger(20240301);
        QCoreApplication::processEvents();
        QVERIFY(screen->PCheque->isVisible());
        QVERIFY(!screen->PCard->isVisible());
        QCOMPARE(qobject_cast<QLineEdit *>(screen->box(QStringLiteral("xCheck_date")))->text(),
                 QStringLiteral("01-03-2024"));
        QCOMPARE(test::saveScreenshots(screen, QStringLiteral("VendorPay_cheque")).size(), 2);

        // Space in the vendor box opens the picker; the invoice box takes digits only.
        {
            frames::picker::ScopedPickerAnswers answers;
            answers.push({{"Vendor_id", 2}});
            QTest::keyClick(screen->box(QStringLiteral("xVendor_code")), Qt::Key_Space);
            QCOMPARE(pay.db().fieldByName(u"Vendor_id")->asInteger(), 2);
            pay.db().fieldByName(u"Vendor_id")->setAsInteger(1);
            auto *invoice = qobject_cast<QLineEdit *>(screen->box(QStringLiteral("xSource_id")));
            invoice->selectAll();
            QTest::keyClicks(invoice, QStringLiteral("1x"));
            QCOMPARE(invoice->text(), QStringLiteral("1"));
        }
        pay.db().fieldByName(u"Pay_mode")->setAsInteger(2);
        pay.db().fieldByName(u"Card_type")->setAsInteger(1);
        QCoreApplication::processEvents();
        QVERIFY(!screen->PCheque->isVisible());
        QVERIFY(screen->PCard->isVisible());
        QCOMPARE(qobject_cast<QLineEdit *>(screen->box(QStringLiteral("xCard_no")))->text(),
                 QStringLiteral("CH-1"));
        QVERIFY2(save(pay), qPrintable(prompts.texts().join('|')));
        QCOMPARE(test::saveScreenshots(screen, QStringLiteral("VendorPay_card")).size(), 2);

        // A deleted voucher shows its strip.
        server.db.connection().exec(QStringLiteral("UPDATE Vouchers SET Deleted = 1"));
        pay.refresh();
        QCoreApplication::processEvents();
        QCOMPARE(screen->Status->height(), 32);
        QCOMPARE(screen->Menu->actions().size(), 4);
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        screen->close();
        QTest::qWait(0);

        // The command opens one window, and none without the Open right.
        registerVendorPay();
        QCOMPARE(access::ScreenTitleA(VendorPayModel::ScreenKey), QStringLiteral("سند قبض لمورد"));
        access::RunProc(QStringLiteral("VendorPay"));
        access::RunProc(QStringLiteral("VendorPay"));
        QCOMPARE(openScreens<TVendorPay>(), 1);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TVendorPay *>(w))
                w->close();
        QTest::qWait(0);
        server.grantScreen(2, VendorPayModel::ScreenKey, false, true, true, true);
        session->reloadRights();
        access::RunProc(QStringLiteral("VendorPay"));
        QCOMPARE(openScreens<TVendorPay>(), 0);
        QCOMPARE(prompts.boxTexts().size(), 1);
    }

private:
    test::PurchaseInvoiceServers m_servers{test::securityDatabase(), test::vendorVoucherTables()};
};

} // namespace vendorpay_test

NV_TEST_MAIN(vendorpay_test::tst_vendorpay)
#include "tst_vendorpay.moc"
