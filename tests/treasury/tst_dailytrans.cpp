// The daily vouchers screen and its deposit and draw editors and prints on a real server on both
// engines, as Admin (today 2024-01-15, the day of DaySeed.h): the day with its totals, the
// deletion under each type's own right, the editors' one voucher or new one in the
// single-voucher window, the draw weighed against the box at its date with a stored draw
// counted back, every save whole, deleted vouchers locked, and the prints.
#include "client/reports/templates/TemplateInstall.h"
#include "client/treasury/DailyTrans.h"
#include "client/treasury/DailyTransPrints.h"
#include "client/treasury/VoucherEditors.h"
#include "common/settings/SetupRecord.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/ProgramPaths.h"
#include "common/shared/DateFormats.h"
#include "library/components/dates/IntDates.h"
#include "tests/support/ReportSink.h"
#include "client/frames/card/MasterScreen.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/TestMain.h"
#include "tests/treasury/DaySeed.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QtTest>

namespace dailytrans_test {

using namespace norvane;
using namespace norvane::treasury;
using namespace norvane::frames::vouchers;
using data::DataSetState;
using frames::card::Button;

namespace {

const MoneyVoucherType &editor(bool draw)
{
    return cashEditorType(draw ? CashEditor::Draw : CashEditor::Deposit);
}

bool save(MoneyVoucherModel &voucher)
{
    return test::saveVoucher(voucher);
}

bool saveNew(MoneyVoucherModel &voucher, int amount)
{
    return test::saveNewVoucher(voucher, Currency::fromUnits(amount));
}

bool saveEdit(MoneyVoucherModel &voucher, int amount)
{
    try {
        voucher.db().edit();
    } catch (const std::exception &) {
        return false;
    }
    voucher.field(voucher.amountField())->setAsCurrency(Currency::fromUnits(amount));
    return save(voucher);
}

// The day's rows as "type,id" in the order shown.
QStringList keys(data::DataSet &db)
{
    QStringList out;
    for (db.first(); !db.eof(); db.next())
        out << QStringLiteral("%1,%2")
                   .arg(db.fieldByName(u"Trans_type")->asInteger())
                   .arg(db.fieldByName(u"Trans_id")->asInteger());
    return out;
}

bool standOn(DailyTransModel &day, int type, int id)
{
    return day.db().locate(QStringLiteral("Trans_type;Trans_id"), QVariantList{type, id});
}

} // namespace

class tst_dailytrans : public QObject
{
    Q_OBJECT
    test::PurchaseInvoiceServers m_servers{test::securityDatabase(), test::dayTables()};

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }
    void cleanup() { shared::SetupData().UseHijri = false; }

    // The day: every voucher by type, then number from the highest; the live ones' totals and
    // the count of all; the window in both languages.
    void day()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::seedDay(server);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        TDailyTrans screen;
        screen.show();
        QCoreApplication::processEvents();
        DailyTransModel &day = screen.day();
        QCOMPARE(day.date(), 20240115);
        QCOMPARE(keys(day.db()), (QStringList{"0,2", "0,1", "1,5", "4,3", "6,1"}));
        QCOMPARE(screen.CountLine->text(), QStringLiteral(" Record count = 5"));
        QCOMPARE(screen.DebitTotal->text().trimmed(), QStringLiteral("70"));
        QCOMPARE(screen.CreditTotal->text().trimmed(), QStringLiteral("150"));
        QVERIFY(standOn(day, 4, 3));
        QVERIFY(!screen.btnDel->isEnabled());
        QVERIFY(standOn(day, 0, 2));
        QVERIFY(screen.btnDel->isEnabled());
        QCOMPARE(test::saveScreenshots(&screen, QStringLiteral("DailyTrans")).size(), 2);
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'|')));
    }

    // Day moves through month ends, and by Hijri days with UseHijri on.
    void moves()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        DailyTransModel day;
        QVERIFY(day.setDate(20240131));
        day.nextDay();
        QCOMPARE(day.date(), 20240201);
        day.priorDay();
        day.priorDay();
        QCOMPARE(day.date(), 20240130);
        shared::SetupData().UseHijri = true;
        QVERIFY(day.setDate(n47::ConvertDate(20240115)));
        day.nextDay();
        QCOMPARE(day.date(), n47::ConvertDate(20240116));
    }

    // Deleting from the day: without the type's own Delete right nothing at all; the server's
    // refusal shown with nothing changed; a draw deleted gives its cash back; a posted voucher
    // refused.
    void deletions()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::seedDay(server);
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        {
            auto session = server.adminSession();
            MoneyVoucherModel in(editor(false));
            QVERIFY(in.load(0));
            QVERIFY(saveNew(in, 200));
            MoneyVoucherModel out(editor(true));
            QVERIFY(out.load(0));
            QVERIFY(saveNew(out, 750));
        }
        QCOMPARE(test::cashMonth(server, 1), QStringLiteral("800 780 20 0"));
        {
            // Open only on the deposit editor, nothing on the receipts.
            auto session = server.screenUserSession(TVoucherDeposit::ScreenKey);
            server.grantScreen(7, TVoucherDeposit::ScreenKey, true, true, true, false);
            session->reloadRights();
            DailyTransModel day;
            QVERIFY(day.setDate(20240115));
            for (const auto &[type, id] : {std::pair{3, 2}, std::pair{0, 1}}) {
                QVERIFY(standOn(day, type, id));
                QVERIFY(!day.deleteCurrent());
            }
            QCOMPARE(prompts.texts(), QStringList());
        }
        auto session = server.adminSession();
        DailyTransModel day;
        QVERIFY(day.setDate(20240115));
        QVERIFY(standOn(day, 3, 2));
        QVERIFY(!day.deleteCurrent());
        QCOMPARE(prompts.boxTexts().size(), 1);
        QVERIFY2(prompts.boxTexts().value(0).startsWith(QStringLiteral("Cash becomes negative")),
                 qPrintable(prompts.boxTexts().value(0)));
        QVERIFY(prompts.requests.value(0).text.startsWith(
            QStringLiteral("Attempt to delete this transaction: Deposit 2")));
        QCOMPARE(test::voucherRow(server, 3, 2), QStringLiteral("0 200 20240115 2 0"));
        QCOMPARE(test::cashMonth(server, 1), QStringLiteral("800 780 20 0"));
        QCOMPARE(day.db().fieldByName(u"Trans_id")->asInteger(), 2);

        prompts.clear();
        QVERIFY(standOn(day, 4, 4));
        QVERIFY(day.deleteCurrent());
        QCOMPARE(test::voucherRow(server, 4, 4), QStringLiteral("750 0 20240115 2 1"));
        QCOMPARE(test::cashMonth(server, 1), QStringLiteral("800 30 770 0"));
        QVERIFY(day.isDeleted());
        QCOMPARE(prompts.boxTexts(), QStringList());

        server.db.connection().exec(QStringLiteral(
            "UPDATE Vouchers SET Posted = 1 WHERE Trans_type = 0 AND Trans_id = 1"));
        day.reload();
        QVERIFY(standOn(day, 0, 1));
        QVERIFY_THROWS_EXCEPTION(n47::EAbort, day.deleteCurrent());
        QCOMPARE(prompts.boxTexts(),
                 QStringList{QStringLiteral("Editing or deleteing is not allowed because this"
                                            " transaction is posted to Accounts.")});
        QCOMPARE(test::voucherRow(server, 0, 1).right(1), QStringLiteral("0"));
    }

    // The day's list with its title, and a deposit's slip on the receipt printer.
    void prints()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::seedDay(server);
        auto session = server.adminSession();
        test::ReportSink sink;
        test::PromptRecorder prompts;
        // Straight to the printers: the slip's is the receipt printer.
        const shared::TAppSetupDataRec saved = shared::SetupData();
        const auto restore = qScopeGuard([saved] { shared::SetupData() = saved; });
        shared::SetupData().ReceiptPrinter = QStringLiteral("Receipts");
        shared::SetupData().PreviewReceipt = false;
        reports::installTemplates(n47::ProgPath() + QStringLiteral("Reports/"));
        PrintDayVouchers(20240115);
        PrintDepositVoucher(1);
        QCOMPARE(prompts.texts().join(u'|'), QString());
        const QList<QJsonObject> jobs = sink.jobs(QString());
        QCOMPARE(jobs.size(), 2);
        QVERIFY2(jobs[0].value(u"file").toString().endsWith(u"DailyTrans/404_e.fr3"),
                 qPrintable(jobs[0].value(u"file").toString()));
        QStringList texts;
        for (const QJsonValue &page : jobs[0].value(u"pages").toArray())
            for (const QJsonValue &item : page.toObject().value(u"items").toArray())
                texts << item.toObject().value(u"text").toString();
        QVERIFY2(texts.contains(shared::DateIntToLongText(20240115)),
                 qPrintable(texts.join(u'|')));
        QVERIFY(jobs[1].value(u"file").toString().endsWith(u"DailyTrans/407_e.fr3"));
        QCOMPARE(jobs[1].value(u"printer").toString(), QStringLiteral("Receipts"));
    }

    // A deposit of 200; a draw of 800 refused, 700 taken, then raised to 750 with the stored
    // 700 counted back; the box follows each save.
    void depositAndDraw()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::seedDay(server);
        auto session = server.adminSession();
        test::PromptRecorder prompts;

        MoneyVoucherModel in(editor(false));
        QVERIFY(in.load(0));
        QVERIFY2(saveNew(in, 200), qPrintable(prompts.texts().join(u'|')));
        QCOMPARE(test::voucherRow(server, 3, 2), QStringLiteral("0 200 20240115 2 0"));
        QCOMPARE(test::cashMonth(server, 1), QStringLiteral("800 30 770 0"));

        MoneyVoucherModel out(editor(true));
        QVERIFY(out.load(0));
        QVERIFY(!saveNew(out, 800));
        QCOMPARE(prompts.boxTexts(), QStringList{QStringLiteral("Not enough cash to draw.")});
        QCOMPARE(out.db().state(), DataSetState::Insert);
        QCOMPARE(test::voucherRow(server, 4, 4), QStringLiteral("none"));
        prompts.clear();
        QVERIFY(saveNew(out, 700));
        QCOMPARE(test::voucherRow(server, 4, 4), QStringLiteral("700 0 20240115 2 0"));
        QCOMPARE(test::cashMonth(server, 1), QStringLiteral("800 730 70 0"));
        QVERIFY(saveEdit(out, 750));
        QCOMPARE(test::voucherRow(server, 4, 4), QStringLiteral("750 0 20240115 2 0"));
        QCOMPARE(test::cashMonth(server, 1), QStringLiteral("800 780 20 0"));
        QCOMPARE(prompts.boxTexts(), QStringList());

        // The deposit taken below what was drawn from it: the ledger refuses, nothing moves.
        QVERIFY(!saveEdit(in, 10));
        QCOMPARE(prompts.boxTexts().size(), 1);
        QCOMPARE(in.db().state(), DataSetState::Edit);
        QCOMPARE(test::voucherRow(server, 3, 2), QStringLiteral("0 200 20240115 2 0"));
        QCOMPARE(test::cashMonth(server, 1), QStringLiteral("800 780 20 0"));
    }

    // What an editor refuses, each with its message and nothing written.
    void refusals_data()
    {
        QTest::addColumn<bool>("draw");
        QTest::addColumn<int>("voucher");
        QTest::addColumn<int>("amount");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing deposited") << false << 0 << 0 << "Incorrect amount of money.";
        QTest::newRow("draw below 0") << true << 0 << -5 << "Incorrect amount of money.";
        QTest::newRow("typing into a deleted draw")
            << true << 3 << 10 << "This record has been deleted.";
        QTest::newRow("typing into a posted deposit")
            << false << 1 << 10
            << "Editing or deleteing is not allowed because this transaction is posted to"
               " Accounts.";
    }
    void refusals()
    {
        QFETCH(bool, draw);
        QFETCH(int, voucher);
        QFETCH(int, amount);
        QFETCH(QString, message);
        NV_SHARED_SERVER(server, m_servers);
        test::seedDay(server);
        server.db.connection().exec(
            QStringLiteral("UPDATE Vouchers SET Posted = 1 WHERE Trans_type = 3"));
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        MoneyVoucherModel v(editor(draw));
        QVERIFY(v.load(voucher));
        QVERIFY(voucher > 0 ? !saveEdit(v, amount) : !saveNew(v, amount));
        QCOMPARE(prompts.boxTexts(), QStringList{message});
        QCOMPARE(server.count(QStringLiteral("Vouchers")), 6);
        QCOMPARE(test::cashMonth(server, 1), QStringLiteral("600 30 570 0"));
    }

    // The single-voucher window: its toolbar, the box at the date, Cancel closing a new
    // voucher, a voucher that is not there, and both languages.
    void windows()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::seedDay(server);
        auto session = server.adminSession();
        test::PromptRecorder prompts;

        QPointer<QWidget> shown = OpenDepositEditor(1);
        QVERIFY(shown);
        auto *deposit = qobject_cast<MoneyVoucherScreen *>(shown.data());
        const auto closeDeposit = qScopeGuard([shown] { delete shown.data(); });
        QCoreApplication::processEvents();
        QCOMPARE(deposit->voucher().currentId(), 1);
        QCOMPARE(qobject_cast<QLineEdit *>(deposit->box(QStringLiteral("xCurCash")))->text(),
                 QStringLiteral("500"));
        for (Button b : {Button::Add, Button::Del, Button::Goto, Button::First, Button::Next})
            QVERIFY(!deposit->button(int(b)));
        QVERIFY(!deposit->Menu);
        QCOMPARE(deposit->minimumSize(), deposit->maximumSize());
        QCOMPARE(test::saveScreenshots(deposit, QStringLiteral("VoucherDeposit")).size(), 2);

        // Several editors at once; a new draw cancelled closes its window.
        QPointer<QWidget> draw = OpenDrawEditor(0);
        QVERIFY(draw);
        QPointer<QWidget> second = OpenDrawEditor(3);
        QVERIFY(second && second != draw);
        const auto closeSecond = qScopeGuard([second] { delete second.data(); });
        QCoreApplication::processEvents();
        auto *drawScreen = qobject_cast<MoneyVoucherScreen *>(draw.data());
        QCOMPARE(drawScreen->voucher().db().state(), DataSetState::Insert);
        QCOMPARE(test::saveScreenshots(drawScreen, QStringLiteral("VoucherDraw")).size(), 2);
        auto *deleted = qobject_cast<MoneyVoucherScreen *>(second.data());
        QCOMPARE(deleted->Status->height(), 32);
        drawScreen->voucher().db().cancel();
        QTRY_VERIFY(!draw);
        QVERIFY(deposit->isVisible());

        // A number that is not there: the message, and no window.
        QPointer<QWidget> missing = OpenDrawEditor(9);
        QTRY_VERIFY(!missing);
        QCOMPARE(prompts.boxTexts(), QStringList{QStringLiteral("Specified voucher not found.")});
    }

    // A user holding one editor's rights saves and edits through it on the server; without the
    // Open right nothing opens and nothing is said.
    void rights()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::seedDay(server);
        test::PromptRecorder prompts;
        {
            auto session = server.screenUserSession(TVoucherDraw::ScreenKey);
            MoneyVoucherModel out(editor(true));
            QVERIFY(out.load(0));
            QVERIFY2(saveNew(out, 70), qPrintable(prompts.texts().join(u'|')));
            QVERIFY2(saveEdit(out, 60), qPrintable(prompts.texts().join(u'|')));
            QVERIFY(!OpenDepositEditor(0));
        }
        QCOMPARE(test::cashMonth(server, 1), QStringLiteral("600 90 510 0"));
        auto session = server.screenUserSession(TVoucherDeposit::ScreenKey);
        MoneyVoucherModel in(editor(false));
        QVERIFY(in.load(0));
        QVERIFY2(saveNew(in, 40), qPrintable(prompts.texts().join(u'|')));
        QCOMPARE(test::cashMonth(server, 1), QStringLiteral("640 90 550 0"));
        QCOMPARE(prompts.boxTexts(), QStringList());
    }
};

} // namespace dailytrans_test

NV_TEST_MAIN(dailytrans_test::tst_dailytrans)
#include "tst_dailytrans.moc"
