// The custody box vouchers on a real server on both engines (today 2024-01-15 10:30, Admin,
// user 2, whose custody cash box holds 500 in the fixture): deposits and draws move the custody
// cash ledger in the save's one transaction, cheque and card draws only their box; a draw of the
// box as shown takes its fractions too; the draw for expenses keeps its expense type; refusals,
// a refused row and a second session's draw leave everything as it was.
#include "client/custody/CustodyScreens.h"
#include "client/treasury/employeecash/EmployeeCashBoxVouchers.h"
#include "client/treasury/employeecash/EmployeeCashPrints.h"
#include "client/treasury/employeecash/EmployeeCashVouchers.h"
#include "client/treasury/employeecash/VoucherCollect.h"
#include "client/treasury/employeecash/VoucherExpenseOutlay.h"
#include "client/treasury/employeecash/VoucherOutlay.h"
#include "library/components/core/BiDi.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/RefusedRows.h"
#include "tests/support/ReportSink.h"
#include "tests/support/TestMain.h"
#include "tests/treasury/CashBoxFixture.h"
#include "tests/treasury/CustodyVoucherFixture.h"
#include "tests/ui/UiTestSupport.h"
#include "tests/support/ScopedGlobal.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimeEdit>
#include <QtTest>

namespace custodyboxvouchers_test {

using namespace norvane;
using namespace norvane::treasury;
using namespace norvane::frames::vouchers;
using data::DataSetState;
using test::saveNewVoucher;
using test::saveVoucher;

namespace {

using TypeOf = const MoneyVoucherType &(*)();

// Expected prompts are looked up by screen key and message number, so most tests don't depend on
// the wording. The few that compare a literal sentence also pin down which message the number
// stands for.
QString text(const QString &texts, int id)
{
    return clientui::ScreenTexts::of(texts).message(id);
}

// A voucher row as "Debits Credits Pay_method Cust_id ExpenseType Remarks User_id" (Cust_id 0:
// no employee).
QString boxRow(test::StockScreenServer &s, int type, int id)
{
    const db::Result r = s.db.connection().query(
        QStringLiteral("SELECT Debits, Credits, Pay_method, Cust_id, ExpenseType, Remarks,"
                       " User_id FROM cVouchers WHERE Voucher_type = ? AND Voucher_id = ?"),
        {type, id});
    // A missing row gives "none", which tests use to show that a refused save left no voucher
    // under that number.
    if (r.isEmpty())
        return QStringLiteral("none");
    // A null Cust_id reads "-" while a stored 0 reads "0", so the two stay apart; a null
    // ExpenseType reads 0 like a stored 0. Empty remarks become "-" to keep a word in their place.
    // Remarks may hold spaces themselves, so a caller that wants only the user must take the last
    // word, not the seventh.
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
        .arg(r.money(0, 0).toString(), r.money(0, 1).toString())
        .arg(r.integer(0, 2))
        .arg(r.value(0, 3).isNull() ? QStringLiteral("-") : r.money(0, 3).toString())
        .arg(r.value(0, 4).isNull() ? 0 : r.integer(0, 4))
        .arg(r.value(0, 5).toString().isEmpty() ? QStringLiteral("-") : r.value(0, 5).toString())
        .arg(r.integer(0, 6));
}

// A collect of `amount` from employee 7 paid by cheque (1) or card (2) into user's box.
void collectInto(test::StockScreenServer &s, int payMethod, int amount, int user = 2)
{
    // Written straight to the table, so the box gets the money with no posting to any ledger. The
    // number is built from the pay method and the user so that rows don't collide: a cheque for
    // user 2 is 40 + 1 + 20 = 61, a card for user 7 is 40 + 2 + 70 = 112. A second call with the
    // same pair would reuse the number. The date lies before the day `box` asks for.
    s.db.connection().exec(
        QStringLiteral("INSERT INTO cVouchers (Voucher_type, Voucher_id, Voucher_date,"
                       " Voucher_time, Cust_id, Debits, Credits, Pay_method, User_id, Deleted,"
                       " Posted, Is_Transfer, Is_insTransfer) VALUES (0, ?, 20240112, 900, 7, 0,"
                       " ?, ?, ?, 0, 0, 0, 0)"),
        {40 + payMethod + 10 * user, amount, payMethod, user});
}

// The box as the client code works it out for the fixture's today, with the date given as a
// yyyymmdd number. Tests read it after a save to compare it with what the windows and the ledger
// say.
Currency box(CustodyBox kind, int user = 2)
{
    return custodyBoxAmount(kind, user, 20240115);
}

} // namespace

// Each server test takes a shared server, opens a session and only then loads a voucher model or
// opens a window. PromptRecorder and ReportSink stand by for the whole test, so a test can also
// show that nothing was asked and nothing printed. Refusals are proved by comparing one text of
// the custody state taken before and after.
class tst_custodyboxvouchers : public QObject
{
    Q_OBJECT
    test::CustodyVoucherServers m_servers{test::securityDatabase(), test::custodyVoucherTables()};
    test::TestHome m_home;
    // Every test starts in English; a test that needs Arabic scopes its own switch.
    const test::ScopedGlobal<bool> m_english{n47::IsRightToLeft, n47::SetRightToLeft, false};

private slots:
    // Rows added here are global data in Qt Test: every test slot runs once for each engine,
    // multiplied by its own rows.
    void initTestCase_data() { test::addEngineRows(); }
    void initTestCase()
    {
        test::initUiTest(m_home);
        // The screens and prints are registered once, before any test opens a window or saves a
        // voucher that prints.
        custody::registerCustodyScreens();
        registerCustodyPrints();
    }
    // Runs before every data row. The setup record is shared by the whole process and `boxShown`
    // writes to it, so the setting is made afresh each time instead of once.
    void init() { shared::SetupData().PreviewReceipt = true; }
    // Cleared at the end of the run, while the other members, such as the home folder object,
    // still exist.
    void cleanupTestCase() { m_servers.clear(); }

    // The box to the nearest whole unit, halves to the even unit: what a draw typed in whole
    // units takes as the whole box.
    void wholeUnits_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("shown");
        QTest::newRow("fraction down") << "1250.4"
                                       << "1250";
        QTest::newRow("fraction up") << "0.6"
                                     << "1";
        // The two positive halves belong together: rounding halves up would give 3 and 4, cutting
        // off the fraction 2 and 3. Only halves to even gives 2 and 4.
        QTest::newRow("half to even down") << "2.5"
                                           << "2";
        QTest::newRow("half to even up") << "3.5"
                                         << "4";
        // Below zero, rounding halves away from zero would give -3 here.
        QTest::newRow("negative half") << "-2.5"
                                       << "-2";
        // A box can be overdrawn, so negative amounts matter too. Cutting off the fraction would
        // give -1969.
        QTest::newRow("negative") << "-1969.6"
                                  << "-1970";
    }
    void wholeUnits()
    {
        QFETCH(QString, amount);
        QFETCH(QString, shown);
        // Both sides are given as text, so the test itself never puts a decimal amount through a
        // double.
        QCOMPARE(treasury::wholeUnits(Currency::fromString(amount)), Currency::fromString(shown));
    }

    // A deposit of 400 goes into the box and the cash ledger's debit side and prints; an edit
    // takes the stored amount back at its date; 0 and -5 are refused with nothing written.
    void deposit_data()
    {
        QTest::addColumn<int>("amount");
        QTest::newRow("400") << 400;
        QTest::newRow("0") << 0;
        QTest::newRow("-5") << -5;
    }
    void deposit()
    {
        QFETCH(int, amount);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        test::ReportSink sink;
        // Taken before the model is loaded, so the comparison in the refused rows covers loading
        // as well as saving.
        const QString before = test::custodyState(server);
        MoneyVoucherModel v(cashDepositType());
        QSignalSpy focused(&v, &MoneyVoucherModel::focusRequested);
        QVERIFY(v.load(0));
        // The box is shown as soon as a new voucher is loaded, before any amount is typed.
        QCOMPARE(v.field(QStringLiteral("CurCashAmount"))->asString(), QStringLiteral("500"));
        const bool saved = saveNewVoucher(v, Currency::fromUnits(amount));
        // For 0 and -5 the refusal has four parts: message 2, one request for focus, the voucher
        // still in Insert so that it can be corrected and saved, and no change in the database or
        // the print jobs.
        if (amount <= 0) {
            QVERIFY(!saved);
            QCOMPARE(prompts.boxTexts(), QStringList{text(TCustodyCashDeposit::ScreenKey, 2)});
            QCOMPARE(focused.size(), 1);
            QCOMPARE(v.db().state(), DataSetState::Insert);
            QCOMPARE(test::custodyState(server), before);
            QCOMPARE(sink.jobs(QString()).size(), 0);
            return;
        }
        QVERIFY2(saved, qPrintable(prompts.texts().join(u'|')));
        // Numbered above the fixture's deposit 1; no employee.
        QCOMPARE(boxRow(server, 3, 2), QStringLiteral("0 400 0 0 0 - 2"));
        // The four figures are the month's debits, its credits, then the balance on the debit or
        // the credit side. The fixture starts at 1050 and 550, a balance of 500. The voucher's
        // Credits of 400 land on the ledger's debit side: 1050 + 400 = 1450, and 1450 - 550 = 900.
        QCOMPARE(test::custodyCashMonth(server), QStringLiteral("1450 550 900 0"));
        QCOMPARE(box(CustodyBox::Cash), Currency::fromUnits(900));
        const QList<QJsonObject> jobs = sink.jobs(QString());
        QCOMPARE(jobs.size(), 1);
        // Each kind of box voucher prints with its own template: 411 for the deposit, 412 for the
        // cash draw, 413 for cheques and 468 for cards.
        QCOMPARE(jobs.first().value(QStringLiteral("template")).toString(),
                 QStringLiteral("CL_411_e"));

        // 400 lowered to 200.
        MoneyVoucherModel edit(cashDepositType());
        // A second model loads the saved voucher, so the amount to take back comes from the stored
        // row and not from what the first model still holds.
        QVERIFY(edit.load(2));
        edit.db().edit();
        edit.field(QStringLiteral("Credits"))->setAsInteger(200);
        QVERIFY2(saveVoucher(edit), qPrintable(prompts.texts().join(u'|')));
        // The stored 400 comes off and 200 goes on: 1450 - 400 + 200 = 1250, leaving 700. Without
        // taking the old amount back the debits would read 1650.
        QCOMPARE(test::custodyCashMonth(server), QStringLiteral("1250 550 700 0"));
        // Covers both saves, since the recorder has been running from the start of the test.
        QCOMPARE(prompts.boxTexts(), QStringList());
    }

    // A draw is not weighed against the box: 2000 from 500 leaves the box at -1500.
    void drawBeyondBox()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        test::ReportSink sink;
        MoneyVoucherModel v(cashDrawType());
        QVERIFY(v.load(0));
        QVERIFY2(saveNewVoucher(v, Currency::fromUnits(2000)),
                 qPrintable(prompts.texts().join(u'|')));
        // The mirror of the deposit: a draw keeps its amount in Debits, and it posts to the
        // ledger's credit side.
        QCOMPARE(boxRow(server, 4, 1), QStringLiteral("2000 0 0 0 0 - 2"));
        QCOMPARE(box(CustodyBox::Cash), Currency::fromUnits(-1500));
        // Credits go from 550 to 2550. The balance, 1050 - 2550, is negative, so it moves from the
        // third figure to the fourth as 1500 and the third becomes 0.
        QCOMPARE(test::custodyCashMonth(server), QStringLiteral("1050 2550 0 1500"));
        QCOMPARE(sink.jobs(QString()).first().value(QStringLiteral("template")).toString(),
                 QStringLiteral("CL_412_e"));
        // Refused: no amount, then a date that is not one.
        QVERIFY(v.load(0));
        QVERIFY(!saveNewVoucher(v, Currency()));
        // Month 13, day 45. The refused voucher is still open, so the date is set on the same
        // draft, and this time a valid amount is given so that only the date can cause the
        // refusal.
        v.field(QStringLiteral("Voucher_date"))->setAsInteger(20241345);
        QVERIFY(!saveNewVoucher(v, Currency::fromUnits(5)));
        // The order matters: message 2 comes from the missing amount, message 5 from the date.
        QCOMPARE(prompts.boxTexts(), (QStringList{text(TCustodyCashDraw::TextsName, 2),
                                                  text(TCustodyCashDraw::TextsName, 5)}));
    }

    // A box of 1250.40 shows 1,250.4; drawing 1250, all the whole units the amount box takes,
    // takes 1250.40 and leaves exactly 0. Another amount is taken as typed.
    void exactCash_data()
    {
        QTest::addColumn<bool>("expense");
        QTest::addColumn<int>("typed");
        QTest::addColumn<QString>("taken");
        QTest::newRow("draw, the box") << false << 1250 << "1250.4";
        // One unit below the box must not be taken for the box: 1249 stays 1249 and 1.40 remains.
        QTest::newRow("draw, less") << false << 1249 << "1249";
        QTest::newRow("expense draw, the box") << true << 1250 << "1250.4";
    }
    void exactCash()
    {
        QFETCH(bool, expense);
        QFETCH(int, typed);
        QFETCH(QString, taken);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        test::ReportSink sink;
        {
            // 500 from the fixture and 750.40 make 1250.40. This has to be saved before the draw
            // is loaded, because the draw is compared with the box it shows.
            MoneyVoucherModel deposit(cashDepositType());
            QVERIFY(deposit.load(0));
            QVERIFY(saveNewVoucher(deposit, Currency::fromString(QStringLiteral("750.40"))));
        }
        MoneyVoucherModel v(expense ? expenseDrawType() : cashDrawType());
        QVERIFY(v.load(0));
        // With no totals format the figure has its thousands separator but no closing zero.
        QCOMPARE(v.field(QStringLiteral("CurCashAmount"))->asString(), QStringLiteral("1,250.4"));
        // The expense type has to be set before the save, or the draw would be refused for that
        // reason instead.
        if (expense)
            v.field(ExpenseTypeField)->setAsInteger(1);
        QVERIFY2(saveNewVoucher(v, Currency::fromUnits(typed)),
                 qPrintable(prompts.texts().join(u'|')));
        const Currency drawn = Currency::fromString(taken);
        // The number is left out because this is the first voucher of type 4 in the fixture; the
        // plain draw and the draw for expenses are both stored under that type.
        QCOMPARE(server.db.connection()
                     .query(QStringLiteral("SELECT Debits FROM cVouchers WHERE Voucher_type = 4"))
                     .money(0, 0),
                 drawn);
        QCOMPARE(box(CustodyBox::Cash), Currency::fromString(QStringLiteral("1250.40")) - drawn);
        // Only the two balance figures are compared. Both must be 0, so neither side of the ledger
        // keeps the 0.40 that a draw of exactly 1250 would leave.
        if (typed == 1250)
            QCOMPARE(test::custodyCashMonth(server).section(u' ', 2), QStringLiteral("0 0"));
    }

    // The cheque and card boxes: a draw above the box is refused with message 4, the whole box
    // is drawn, and no ledger row moves.
    void fromBox_data()
    {
        QTest::addColumn<bool>("cheque");
        QTest::newRow("cheque") << true;
        QTest::newRow("card") << false;
    }
    void fromBox()
    {
        QFETCH(bool, cheque);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        test::ReportSink sink;
        // The collect is written before the draw is loaded, so the new voucher already shows 600.
        collectInto(server, cheque ? 1 : 2, 600);
        const CustodyBox kind = cheque ? CustodyBox::Cheque : CustodyBox::Card;
        const QString key = cheque ? TChequeDraw::ScreenKey : TCreditcardDraw::ScreenKey;
        const int type = cheque ? 9 : 10;
        // Taken after the collect is in place, so any difference later can only come from the
        // draw. Only the first five parts of the state are kept, as the successful draw does add a
        // voucher row.
        const QString ledgers = test::custodyState(server).section(u'|', 0, 4);
        MoneyVoucherModel v(cheque ? chequeDrawType() : cardDrawType());
        QVERIFY(v.load(0));
        const QString field =
            cheque ? QStringLiteral("CurChequeAmount") : QStringLiteral("CurCreditcardAmount");
        QCOMPARE(v.field(field)->asString(), QStringLiteral("600"));
        QVERIFY(!saveNewVoucher(v, Currency::fromUnits(700)));
        QCOMPARE(prompts.boxTexts(), QStringList{text(key, 4)});
        // The wording is checked as well as the number, so swapping the cheque and card texts
        // would be noticed.
        QCOMPARE(prompts.boxTexts().first(),
                 cheque ? QStringLiteral("Not enough cheque to draw.")
                        : QStringLiteral("Not enough credit card to draw."));
        QCOMPARE(boxRow(server, type, 1), QStringLiteral("none"));
        // The same draft is saved again with exactly the box's amount. The limit is inclusive: 700
        // from 600 is refused, 600 from 600 passes and leaves 0.
        QVERIFY2(saveNewVoucher(v, Currency::fromUnits(600)),
                 qPrintable(prompts.texts().join(u'|')));
        // The refused try used up no number, so the saved draw is voucher 1. Its pay method is
        // that of the box it draws from.
        QCOMPARE(boxRow(server, type, 1), QStringLiteral("600 0 %1 0 0 - 2").arg(cheque ? 1 : 2));
        QCOMPARE(box(kind), Currency());
        QCOMPARE(test::custodyState(server).section(u'|', 0, 4), ledgers);
        QCOMPARE(sink.jobs(QString()).first().value(QStringLiteral("template")).toString(),
                 cheque ? QStringLiteral("CL_413_e") : QStringLiteral("CL_468_e"));
    }

    // The draw for expenses: no type is refused after the amount; "Meals" is stored as item 2
    // with its name as the remarks, shown again when reopened, and kept by the plain draw.
    void expenseDraw()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        test::ReportSink sink;
        const QString before = test::custodyState(server);
        {
            MoneyVoucherModel v(expenseDrawType());
            QSignalSpy focused(&v, &MoneyVoucherModel::focusRequested);
            QVERIFY(v.load(0));
            // With neither amount nor type given, only the amount's message appears: the checks
            // stop at the first that fails.
            QVERIFY(!saveNewVoucher(v, Currency()));
            QVERIFY(!saveNewVoucher(v, Currency::fromUnits(20)));
            QCOMPARE(prompts.boxTexts(), (QStringList{text(TCashDrawExpences::ScreenKey, 2),
                                                      QStringLiteral("Invalid expenses type.")}));
            // The last request for focus names the type, the field that held up the second try.
            QCOMPARE(focused.last().value(0).toString(), ExpenseTypeField);
            QCOMPARE(test::custodyState(server), before);
            // The amount of 20 is still in the refused draft, so setting the type is all that is
            // needed and the plain `saveVoucher` will do.
            v.field(ExpenseTypeField)->setAsInteger(2);
            QVERIFY2(saveVoucher(v), qPrintable(prompts.texts().join(u'|')));
        }
        QCOMPARE(boxRow(server, 4, 1), QStringLiteral("20 0 0 0 2 Meals 2"));
        // The cash posting is the same as for a plain draw: credits 550 + 20 = 570, balance 500 -
        // 20 = 480.
        QCOMPARE(test::custodyCashMonth(server), QStringLiteral("1050 570 480 0"));

        // Reopened through the window and not just the model, to show that the list finds the
        // stored item again and selects it.
        QPointer<QWidget> window = OpenCustodyExpenseDraw(1);
        QVERIFY(window);
        auto *list = qobject_cast<QComboBox *>(
            static_cast<TCashDrawExpences *>(window.data())->box(QStringLiteral("xExpenseType")));
        QVERIFY(list);
        QCOMPARE(list->currentText(), QStringLiteral("2: Meals"));
        delete window;

        // The voucher made by the draw for expenses can be loaded as a plain draw because both
        // share type 4 and one run of numbers. The plain draw must write back the type and remarks
        // it doesn't handle.
        MoneyVoucherModel plain(cashDrawType());
        QVERIFY(plain.load(1));
        plain.db().edit();
        plain.field(QStringLiteral("Debits"))->setAsInteger(30);
        QVERIFY2(saveVoucher(plain), qPrintable(prompts.texts().join(u'|')));
        QCOMPARE(boxRow(server, 4, 1), QStringLiteral("30 0 0 0 2 Meals 2"));
        // The stored 20 is replaced by 30: 570 - 20 + 30 = 580, leaving 470.
        QCOMPARE(test::custodyCashMonth(server), QStringLiteral("1050 580 470 0"));

        // In Arabic the remarks take the Arabic name.
        const test::ScopedGlobal rtl(n47::IsRightToLeft, n47::SetRightToLeft, true);
        MoneyVoucherModel arabic(expenseDrawType());
        QVERIFY(arabic.load(0));
        arabic.field(ExpenseTypeField)->setAsInteger(3);
        QVERIFY(saveNewVoucher(arabic, Currency::fromUnits(5)));
        QCOMPARE(boxRow(server, 4, 2), QStringLiteral("5 0 0 0 3 أدوات مكتبية 2"));
    }

    // The server refuses the draw's row: the cash posting is rolled back, the draw stays typed
    // and nothing is printed.
    void refusedRow()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        test::ReportSink sink;
        // The refusal stands for as long as this object lives, which is the rest of the test. It
        // is set up before the state is read, so it can't count as a change itself.
        test::RefusedRows refusing(server.db.connection(), QStringLiteral("cVouchers"));
        const QString before = test::custodyState(server);
        MoneyVoucherModel v(cashDrawType());
        QVERIFY(v.load(0));
        QVERIFY(!saveNewVoucher(v, Currency::fromUnits(100)));
        QCOMPARE(prompts.boxTexts().size(), 1);
        // The server's own reason has to reach the user in the prompt.
        QVERIFY2(prompts.boxTexts().first().contains(QStringLiteral("row refused")),
                 qPrintable(prompts.boxTexts().first()));
        // If the posting were not part of the voucher's transaction, the month's credits would now
        // read 650 instead of 550.
        QCOMPARE(test::custodyState(server), before);
        QCOMPARE(v.db().state(), DataSetState::Insert);
        QCOMPARE(v.field(QStringLiteral("Debits"))->asCurrency(), Currency::fromUnits(100));
        QCOMPARE(sink.jobs(QString()).size(), 0);
    }

    // Two sessions of user 2 draw 400 cheques each from a cheque box of 600. The second passes
    // its checks while the box still holds 600; the first is saved right then, and the second
    // is weighed again inside its save's transaction and refused, nothing written.
    void twoSessions()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::PromptRecorder prompts;
        test::ReportSink sink;
        collectInto(server, 1, 600);
        // Opening a session makes it the current one, so `a` is loaded under the first and `b`
        // under the second.
        auto first = server.adminSession();
        MoneyVoucherModel a(chequeDrawType());
        QVERIFY(a.load(0));
        a.field(QStringLiteral("Debits"))->setAsInteger(400);
        auto second = server.adminSession();
        MoneyVoucherModel *other = &a;
        bool firstSaved = false;
        QString saved;
        MoneyVoucherModel b(chequeDrawType());
        // The signal comes between the checks of `b` and its write. The slot runs at once, inside
        // the save of `b`, which makes the overlap of the two sessions the same on every run and
        // needs no threads or waiting.
        QObject::connect(&b, &MoneyVoucherModel::saveChecked, &b, [&] {
            first->use();
            firstSaved = saveVoucher(*other);
            // The state is read after the first draw is stored, so the final comparison shows what
            // the second save did and nothing else.
            saved = test::custodyState(server);
            // The save of `b` goes on when this returns, so its own session must be the current
            // one again.
            second->use();
        });
        QVERIFY(b.load(0));
        b.field(QStringLiteral("Debits"))->setAsInteger(400);
        QVERIFY(!saveVoucher(b));
        // Checked outside the slot, because a failing check inside the lambda would only leave the
        // lambda and not the test.
        QVERIFY(firstSaved);
        // A single prompt, from the second draw; the first was saved without one.
        QCOMPARE(prompts.boxTexts(), QStringList{QStringLiteral("Not enough cheque to draw.")});
        QCOMPARE(b.db().state(), DataSetState::Insert);
        QCOMPARE(test::custodyState(server), saved);
        QCOMPARE(boxRow(server, 9, 2), QStringLiteral("none"));
        // 600 - 400 = 200. Had the second draw relied on its earlier check, the box would stand at
        // -200.
        QCOMPARE(box(CustodyBox::Cheque), Currency::fromUnits(200));
    }

    // A user holding only a screen's rights saves its vouchers through the server's rights.
    void screenUser_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("deposit") << 0;
        QTest::newRow("draw") << 1;
        QTest::newRow("expense draw") << 2;
        QTest::newRow("cheque draw") << 3;
        QTest::newRow("card draw") << 4;
    }
    void screenUser()
    {
        QFETCH(int, which);
        NV_SHARED_SERVER(server, m_servers);
        test::PromptRecorder prompts;
        test::ReportSink sink;
        // The order must match the row numbers in `screenUser_data`, since `which` is the index.
        const TypeOf types[] = {cashDepositType, cashDrawType, expenseDrawType, chequeDrawType,
                                cardDrawType};
        const MoneyVoucherType &type = types[which]();
        // Cheque and card draws can't exceed the box, so user 7 first needs 90 in it; `which` 3
        // gives pay method 1 and 4 gives 2. The row goes in before the limited session opens. Cash
        // draws need no such step, as they aren't weighed against the box.
        if (which >= 3)
            collectInto(server, which - 2, 90, 7);
        auto session = server.screenUserSession(type.screenKey);
        MoneyVoucherModel v(type);
        QVERIFY(v.load(0));
        if (which == 2)
            v.field(ExpenseTypeField)->setAsInteger(1);
        QVERIFY2(saveNewVoucher(v, Currency::fromUnits(90)),
                 qPrintable(prompts.texts().join(u'|')));
        QCOMPARE(prompts.boxTexts(), QStringList());
        // The deposit is number 2 because the fixture already has a deposit 1; the draws start at
        // 1. The last word is the user the voucher was saved for.
        QCOMPARE(boxRow(server, type.transType, which == 0 ? 2 : 1).section(u' ', -1),
                 QStringLiteral("7"));
        // The ledger month is not split by user: the 90 of user 7 is added to the fixture's
        // figures. A deposit gives 1050 + 90 = 1140, a draw 550 + 90 = 640. Cheque and card draws
        // don't post to cash, so they are left out.
        if (which < 3)
            QCOMPARE(test::custodyCashMonth(server), which == 0
                                                         ? QStringLiteral("1140 550 590 0")
                                                         : QStringLiteral("1050 640 410 0"));
    }

    // The openers: silent without Open; Open on "CL_Cash_Deposit" alone opens the deposit and
    // the draw; the deposit of an id shows the deposit, not another type's voucher of that id.
    void opening()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::PromptRecorder prompts;
        {
            // The administrator's session is kept in its own block so that it has ended before the
            // limited user's session opens.
            auto session = server.adminSession();
            QPointer<QWidget> deposit = OpenCustodyCashDeposit(1);
            QVERIFY(deposit);
            auto *screen = qobject_cast<TCustodyCashDeposit *>(deposit.data());
            QCOMPARE(screen->windowTitle(), QStringLiteral(" Custody Cash deposit"));
            QCOMPARE(screen->voucher().field(QStringLiteral("Credits"))->asCurrency(),
                     Currency::fromUnits(1000));
            QVERIFY(qobject_cast<QLineEdit *>(screen->box(QStringLiteral("xVoucher_id")))
                        ->isReadOnly());
            delete deposit;
            QPointer<QWidget> draw = OpenCustodyCashDraw(0);
            QVERIFY(draw);
            QCOMPARE(draw->windowTitle(), QStringLiteral("Custody  Cash Check out"));
            // Cancelling a new voucher also closes its window, but not at once, so the next line
            // waits for the pointer to clear while events are handled.
            static_cast<TCustodyCashDraw *>(draw.data())->voucher().db().cancel();
            QTRY_VERIFY(!draw);
        }
        auto session = server.screenUserSession(TCustodyCashDeposit::ScreenKey);
        server.grantScreen(7, TCustodyCashDeposit::ScreenKey, true, true, false, false);
        // The session must read its rights again to see a grant made after it was opened.
        session->reloadRights();
        QPointer<QWidget> deposit = OpenCustodyCashDeposit(0);
        QPointer<QWidget> draw = OpenCustodyCashDraw(0);
        QVERIFY(deposit && draw);
        delete deposit;
        delete draw;
        // These three each need Open on a screen key of their own, so their openers return null
        // here.
        QVERIFY(!OpenCustodyExpenseDraw(0));
        QVERIFY(!OpenCustodyChequeDraw(0));
        QVERIFY(!OpenCustodyCardDraw(0));
        // The refused Opens said nothing.
        QCOMPARE(prompts.boxTexts(), QStringList());
    }

    // The time box shows the voucher's time as it reads, hours first, in both languages.
    void timeShown_data()
    {
        QTest::addColumn<bool>("collect");
        QTest::addColumn<bool>("arabic");
        for (const bool arabic : {false, true}) {
            const char *lang = arabic ? "arabic" : "english";
            QTest::addRow("deposit, %s", lang) << false << arabic;
            QTest::addRow("collect, %s", lang) << true << arabic;
        }
    }
    void timeShown()
    {
        QFETCH(bool, collect);
        QFETCH(bool, arabic);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        m_english.set(arabic);
        // A failing QCOMPARE returns from the test at once; the guard still puts English back for
        // the tests that follow.
        const auto english = qScopeGuard([this] { m_english.set(false); });
        auto *window = qobject_cast<MoneyVoucherScreen *>(
            collect ? OpenCustodyCollectVoucher(0, Currency()) : OpenCustodyCashDeposit(0));
        QVERIFY(window);
        // Guards run in reverse order, so the window is deleted before the language is switched
        // back.
        const auto close = qScopeGuard([window] { delete window; });
        QCoreApplication::processEvents();
        auto *time = qobject_cast<QTimeEdit *>(window->box(QStringLiteral("xVoucher_time")));
        QVERIFY(time);
        const int stored = window->voucher().field(QStringLiteral("Voucher_time"))->asInteger();
        // Times are stored as hours * 100 + minutes, so 10:30 is 1030.
        QCOMPARE(stored, 1030);
        QCOMPARE(time->text(), QStringLiteral("10:30"));
        QCOMPARE(prompts.boxTexts(), QStringList());
    }

    // The box each window shows, in both languages: the user's box as stored, with its
    // decimals, in the totals format when the options set one.
    void boxShown_data()
    {
        QTest::addColumn<int>("which"); // deposit, draw, expense draw, cheque, card, outlays
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("format"); // the options' totals format; empty: off
        QTest::addColumn<QString>("shown");
        const char *names[] = {"deposit",   "draw",   "expense draw",  "cheque draw",
                               "card draw", "outlay", "expense outlay"};
        // Cash 500 + 873.75, cheques 373.75, cards 1234.5.
        const char *shown[] = {"1,373.75", "1,373.75", "1,373.75", "373.75",
                               "1,234.5",  "1,373.75", "1,373.75"};
        // Only the card figure differs from the plain list: the format "#,##0.00" adds the closing
        // zero to 1,234.5, while the others already have two decimals.
        const char *formatted[] = {"1,373.75", "1,373.75", "1,373.75", "373.75",
                                   "1,234.50", "1,373.75", "1,373.75"};
        // Seven windows in two settings. The totals format is paired with Arabic, so the format
        // being off is covered by the English rows.
        for (int which = 0; which < 7; ++which) {
            QTest::addRow("%s, english", names[which])
                << which << false << "" << QString::fromLatin1(shown[which]);
            QTest::addRow("%s, arabic, totals format", names[which])
                << which << true << "#,##0.00" << QString::fromLatin1(formatted[which]);
        }
    }
    void boxShown()
    {
        QFETCH(int, which);
        QFETCH(bool, arabic);
        QFETCH(QString, format);
        QFETCH(QString, shown);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        test::ReportSink sink;
        shared::TAppSetupDataRec &setup = shared::SetupData();
        // The setup record is a process-wide reference, so a full copy is kept and put back even
        // when a check fails early.
        const shared::TAppSetupDataRec saved = setup;
        const auto restore = qScopeGuard([&] { setup = saved; });
        {
            MoneyVoucherModel deposit(cashDepositType());
            QVERIFY(deposit.load(0));
            QVERIFY(saveNewVoucher(deposit, Currency::fromString(QStringLiteral("873.75"))));
        }
        // One cheque collect and one card collect, numbered 81 and 82, put straight into the table
        // so that these two boxes hold amounts with decimals and the cash figure is left alone.
        for (const auto &[payMethod, amount] : {std::pair{1, "373.75"}, {2, "1234.5"}})
            server.db.connection().exec(
                QStringLiteral("INSERT INTO cVouchers (Voucher_type, Voucher_id, Voucher_date,"
                               " Voucher_time, Cust_id, Debits, Credits, Pay_method, User_id,"
                               " Deleted, Posted, Is_Transfer, Is_insTransfer) VALUES (0, ?,"
                               " 20240112, 900, 7, 0, ?, ?, 2, 0, 0, 0, 0)"),
                {80 + payMethod,
                 QVariant::fromValue(Currency::fromString(QString::fromLatin1(amount))),
                 payMethod});
        // The options and the language are set before the window is opened, since the figure is
        // read from a window that was just built.
        setup.UseTotalDecimalFormat = !format.isEmpty();
        setup.TotalDecimalFormat = format;
        m_english.set(arabic);
        const auto english = qScopeGuard([this] { m_english.set(false); });
        QWidget *(*const openers[])(int) = {OpenCustodyCashDeposit, OpenCustodyCashDraw,
                                            OpenCustodyExpenseDraw, OpenCustodyChequeDraw,
                                            OpenCustodyCardDraw};
        // The first five openers share a signature and are picked by index; the two outlays also
        // take an amount and are called by name.
        auto *window = qobject_cast<MoneyVoucherScreen *>(
            which < 5    ? openers[which](0)
            : which == 5 ? OpenCustodyOutlayVoucher(0, Currency())
                         : OpenCustodyExpenseOutlay(0, Currency()));
        QVERIFY(window);
        const auto close = qScopeGuard([window] { delete window; });
        QCoreApplication::processEvents();
        // Both outlays show the cash box, as the deposit and the cash draws do.
        const CustodyBox kind = which == 3   ? CustodyBox::Cheque
                                : which == 4 ? CustodyBox::Card
                                             : CustodyBox::Cash;
        // A window's boxes are found under the field's name with an "x" in front.
        auto *figure = qobject_cast<QLineEdit *>(window->box(u'x' + custodyBoxField(kind)));
        QVERIFY(figure);
        QCOMPARE(figure->text(), shown);
        // With the separators taken out, the shown text must equal the box itself, so the display
        // has rounded nothing away: "1,234.50" reads back as 1234.5.
        QCOMPARE(Currency::fromString(QString(shown).remove(u',')), box(kind));
        QCOMPARE(prompts.boxTexts(), QStringList());
        if (!arabic && (which == 0 || which == 3))
            QVERIFY(!test::saveScreenshots(window, QStringLiteral("CustodyBoxShown%1").arg(which))
                         .isEmpty());
    }

    // The five windows in both languages: no Design button, "." ignored in the amount.
    void windows_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("name");
        QTest::newRow("deposit") << 0 << QStringLiteral("CustodyCashDeposit");
        QTest::newRow("draw") << 1 << QStringLiteral("CustodyCashDraw");
        QTest::newRow("expense draw") << 2 << QStringLiteral("CustodyExpenseDraw");
        QTest::newRow("cheque draw") << 3 << QStringLiteral("CustodyChequeDraw");
        QTest::newRow("card draw") << 4 << QStringLiteral("CustodyCardDraw");
    }
    void windows()
    {
        QFETCH(int, which);
        QFETCH(QString, name);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        QWidget *(*const openers[])(int) = {OpenCustodyCashDeposit, OpenCustodyCashDraw,
                                            OpenCustodyExpenseDraw, OpenCustodyChequeDraw,
                                            OpenCustodyCardDraw};
        auto *window = qobject_cast<CustodyBoxVoucher *>(openers[which](0));
        QVERIFY(window);
        const auto close = qScopeGuard([window] { delete window; });
        MoneyVoucherModel &v = window->voucher();
        auto *amount = qobject_cast<QLineEdit *>(window->box(u'x' + v.amountField()));
        QVERIFY(amount);
        // The present text is selected so that typing replaces it. Real key strokes are needed
        // because QLineEdit's setText is not held to the input rules for typed text.
        amount->setFocus();
        amount->selectAll();
        QTest::keyClicks(amount, QStringLiteral("12.5"));
        // The point is dropped and the digits around it stay, so 12.5 becomes 125. This is why a
        // box with decimals can only be emptied by typing its whole units.
        QCOMPARE(amount->text(), QStringLiteral("125"));
        // The time is picked here too.
        auto *time = qobject_cast<QTimeEdit *>(window->box(QStringLiteral("xVoucher_time")));
        QVERIFY(time && time->isEnabled());
        time->setTime(QTime(11, 45));
        // The picked time goes straight into the voucher's field: 11 * 100 + 45 = 1145.
        QCOMPARE(v.field(QStringLiteral("Voucher_time"))->asInteger(), 1145);
        // Only the three cash vouchers have this box. It is filled so that the screenshots show it
        // with text.
        if (QWidget *custody = window->box(QStringLiteral("xAsset_name")))
            qobject_cast<QLineEdit *>(custody)->setText(QStringLiteral("Petty cash"));
        QCoreApplication::processEvents();
        QVERIFY(!window->findChild<QWidget *>(QStringLiteral("btnDesign")));
        // The draw for expenses has no remarks box, since its remarks are taken from the name of
        // the expense type.
        QCOMPARE(bool(window->box(QStringLiteral("xRemarks"))), which != 2);
        QCOMPARE(bool(window->box(QStringLiteral("xAsset_name"))), which < 3);
        QCOMPARE(test::saveScreenshots(window, name).size(), 2);
        // Checked with the windows filled in; the failure message names the boxes that are
        // covered.
        QVERIFY2(test::coveredBoxes(window).isEmpty(),
                 qPrintable(test::coveredBoxes(window).join(u',')));
        QCOMPARE(prompts.boxTexts(), QStringList());
    }
};

} // namespace custodyboxvouchers_test

// The test class is declared in this source file, so its moc output has to be included after it
// for the Q_OBJECT parts to link.
NV_TEST_MAIN(custodyboxvouchers_test::tst_custodyboxvouchers)
#include "tst_custodyboxvouchers.moc"
