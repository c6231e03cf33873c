// The custody outlay, expense outlay and adjustment vouchers on a real server on both engines
// (today 2024-01-15 10:30, Admin, user 2, whose custody box starts empty; employee 7; expense
// types 1 "Fuel", 2 "Meals", 3 "Stationery"). The cases build on each other in order: the box
// is filled by deposits, outlays take from it and are weighed against it, an adjustment moves
// the employee only, and refusals (the box, a trigger, a second session) write nothing.
#include "client/custody/CustodyScreens.h"
#include "client/frames/picker/Picker.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/treasury/employeecash/EmployeeCashPrints.h"
#include "client/treasury/employeecash/VoucherAdjust.h"
#include "client/treasury/employeecash/VoucherExpenseOutlay.h"
#include "client/treasury/employeecash/VoucherOutlay.h"
#include "library/components/core/BiDi.h"
#include "library/components/dates/IntDates.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/RefusedRows.h"
#include "tests/support/ReportSink.h"
#include "tests/support/TestMain.h"
#include "tests/treasury/CustodyVoucherFixture.h"
#include "tests/ui/UiTestSupport.h"
#include "tests/support/ScopedGlobal.h"

#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

namespace custodyoutlay_test {

using namespace norvane;
using namespace norvane::treasury;
using namespace norvane::frames::vouchers;
using data::DataSetState;

namespace {

// Employees 7 and 8, bank 1, card type 1, the expense types of list 11; no custody voucher.
class CustodyOutlayServer : public test::StockScreenServer
{
public:
    explicit CustodyOutlayServer(test::TestDatabase &database)
        : StockScreenServer(database), today(QDateTime(QDate(2024, 1, 15), QTime(10, 30)))
    {
        services::registerCustodyLedgers(container.registry());
        reports::installTemplates(n47::ReportPath());
        db::Connection &c = db.connection();
        c.exec(QStringLiteral(
            "INSERT INTO Employees (Emp_id, Emp_Code, Name_a, Name_e, Debits, Credits) VALUES"
            " (7, 'E7', 'الموظف السابع', 'Employee Seven', 0, 0),"
            " (8, 'E8', 'الموظف الثامن', 'Employee Eight', 0, 0)"));
        c.exec(QStringLiteral("INSERT INTO Banks (Bank_id, Bank_Code, Bank_name, Bank_nameE,"
                              " Is_active) VALUES (1, 'BA', 'بنك أ', 'Bank A', 1)"));
        c.exec(QStringLiteral("DELETE FROM Lists WHERE List_Id IN (10, 11)"));
        c.exec(
            QStringLiteral("INSERT INTO Lists (List_Id, Item_Id, Name_a, Name_e) VALUES"
                           " (10, 1, 'بطاقة أ', 'Card type A'), (11, 1, 'وقود', 'Fuel'),"
                           " (11, 2, 'وجبات', 'Meals'), (11, 3, 'أدوات مكتبية', 'Stationery')"));
    }
    clock::FixedClock today;
};

using CustodyOutlayServers = test::SharedServers<CustodyOutlayServer>;

bool save(MoneyVoucherModel &v)
{
    try {
        v.db().post();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// A new voucher of the model's type for the employee (none: 0) and the amount in Debits.
void typeOutlay(MoneyVoucherModel &v, int employee, const QString &debits, int payMethod = 0)
{
    if (v.db().state() != DataSetState::Insert)
        v.db().append();
    if (employee > 0)
        v.setParty(Currency::fromUnits(employee));
    v.field(QStringLiteral("Debits"))->setAsCurrency(Currency::fromString(debits));
    v.field(QStringLiteral("Pay_method"))->setAsInteger(payMethod);
    if (payMethod == 1) {
        v.field(QStringLiteral("Check_id"))->setAsString(QStringLiteral("CH-1"));
        v.field(QStringLiteral("Check_date"))->setAsInteger(20240201);
        v.field(QStringLiteral("Bank_id"))->setAsInteger(1);
    }
}

// A stored custody voucher of user's, dated today, and its postings on the employee's ledger
// and (paid in cash) on the custody cash ledger, as a save leaves them. Needs a session.
void storeVoucher(test::StockScreenServer &s, int type, int employee, Currency debits,
                  Currency credits, int payMethod = 0, int user = 2)
{
    db::Connection &c = s.db.connection();
    const int id = c.query(QStringLiteral("SELECT COALESCE(MAX(Voucher_id), 0) + 1 FROM"
                                          " cVouchers WHERE Voucher_type = ?"),
                           {type})
                       .integer(0, 0);
    c.exec(QStringLiteral("INSERT INTO cVouchers (Voucher_type, Voucher_id, Voucher_date,"
                          " Voucher_dateH, Voucher_time, Cust_id, Debits, Credits, Pay_method,"
                          " User_id, Deleted, Posted, Is_Transfer, Is_insTransfer) VALUES (?, ?,"
                          " 20240115, ?, 900, ?, ?, ?, ?, ?, 0, 0, 0, 0)"),
           {type, id, n47::ConvertDate(20240115), employee > 0 ? QVariant(employee) : QVariant(),
            QVariant::fromValue(debits), QVariant::fromValue(credits), payMethod, user});
    auto &admin = access::MethodAdminClient();
    if (employee > 0)
        QVERIFY(
            admin.UpdateCustLedger(2, Currency::fromUnits(employee), 20240115, debits, credits));
    if (payMethod == 0)
        QVERIFY(admin.UpdateCashLedger(2, 20240115, credits, debits));
}

// Cash into user's box as a deposit (a draw when negative).
void moveBox(test::StockScreenServer &s, int user, int amount)
{
    const Currency money = Currency::fromUnits(amount < 0 ? -amount : amount);
    if (amount > 0)
        storeVoucher(s, 3, 0, Currency(), money, 0, user);
    else
        storeVoucher(s, 4, 0, money, Currency(), 0, user);
}

// The box of 400 and 300 deposited, then outlays to employee 7 of 650 in cash (1,1) and 40
// by cheque (1,2): 50 left in the box, employee 7 at 690.
void afterOutlays(test::StockScreenServer &s)
{
    moveBox(s, 2, 400);
    moveBox(s, 2, 300);
    storeVoucher(s, 1, 7, Currency::fromUnits(650), Currency());
    storeVoucher(s, 1, 7, Currency::fromUnits(40), Currency(), 1);
}

QString text(const QString &key, int id, const QString &amount = QString())
{
    QString t = clientui::ScreenTexts::of(key).message(id);
    return amount.isEmpty() ? t : t.replace(u'@', amount);
}

// "End_debits End_credits" of the custody cash ledger's January.
QString cashEnd(test::StockScreenServer &s)
{
    return test::custodyCashMonth(s).section(u' ', 2);
}

QString custodyRow(test::StockScreenServer &s, int type, int id)
{
    return test::rowText(s,
                         QStringLiteral("SELECT Cust_id, Debits, Credits, Pay_method,"
                                        " COALESCE(ExpenseType, 0) FROM cVouchers WHERE"
                                        " Voucher_type = ? AND Voucher_id = ?"),
                         {type, id});
}

QString everything(test::StockScreenServer &s)
{
    return test::custodyCashMonth(s) + u'|' + test::employeeMonth(s, 7) + u'|'
           + test::employeeMonth(s, 8) + u'|'
           + test::rowText(s, QStringLiteral("SELECT COUNT(*), SUM(Debits) FROM cVouchers"), {});
}

} // namespace

class tst_custodyoutlay : public QObject
{
    Q_OBJECT
    CustodyOutlayServers m_servers{test::securityDatabase(), test::custodyVoucherTables()};
    test::TestHome m_home;
    // Every test starts in English; a test that needs Arabic scopes its own switch.
    const test::ScopedGlobal<bool> m_english{n47::IsRightToLeft, n47::SetRightToLeft, false};

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void initTestCase()
    {
        test::initUiTest(m_home);
        custody::registerCustodyScreens();
        registerCustodyPrints();
    }
    void init() { shared::SetupData().PreviewReceipt = true; }
    void cleanupTestCase() { m_servers.clear(); }

    // With 400 in the box an outlay of 500 is refused, showing the box; an outlay's refusals
    // before the box's keep the voucher typed with nothing written.
    void outlayRefusals_data()
    {
        QTest::addColumn<int>("employee");
        QTest::addColumn<QString>("debits");
        QTest::addColumn<int>("payMethod");
        QTest::addColumn<QString>("message");
        QTest::newRow("above the box")
            << 7 << "500" << 0 << text(TVoucherOutlay::ScreenKey, 3, "400");
        QTest::newRow("cheque above the box")
            << 7 << "401" << 1 << text(TVoucherOutlay::ScreenKey, 3, "400");
        QTest::newRow("no employee")
            << 0 << "100" << 0 << QStringLiteral("You Must selet Employee");
        QTest::newRow("no amount") << 7 << "0" << 0 << text(TVoucherOutlay::ScreenKey, 2);
        QTest::newRow("card") << 7 << "100" << 2 << text(TVoucherOutlay::ScreenKey, 4);
    }
    void outlayRefusals()
    {
        QFETCH(int, employee);
        QFETCH(QString, debits);
        QFETCH(int, payMethod);
        QFETCH(QString, message);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        moveBox(server, 2, 400);
        QCOMPARE(cashEnd(server), QStringLiteral("400 0"));
        const QString before = everything(server);
        test::PromptRecorder prompts;
        test::ReportSink sink;
        MoneyVoucherModel v(outlayVoucherType());
        QVERIFY(v.load(0));
        QVERIFY(v.field(QStringLiteral("Debits"))->isNull());
        QCOMPARE(v.field(QStringLiteral("CurCashAmount"))->asString(), QStringLiteral("400"));
        typeOutlay(v, employee, debits, payMethod);
        QVERIFY(!save(v));
        QCOMPARE(prompts.boxTexts(), QStringList{message});
        QCOMPARE(v.db().state(), DataSetState::Insert);
        QCOMPARE(everything(server), before);
        QCOMPARE(sink.jobs(QString()).size(), 0);
    }

    // After a deposit of 300: an outlay of 300 in cash, raised to 650 (the box's 400 and its
    // own 300), and a cheque outlay of 40 that leaves the box alone.
    void outlayAndEdit()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        moveBox(server, 2, 400);
        moveBox(server, 2, 300);
        test::PromptRecorder prompts;
        test::ReportSink sink;
        {
            MoneyVoucherModel v(outlayVoucherType());
            QSignalSpy closed(&v, &MoneyVoucherModel::closeRequested);
            QVERIFY(v.load(0));
            QCOMPARE(v.field(QStringLiteral("Voucher_dateH"))->asInteger(),
                     n47::ConvertDate(20240115));
            typeOutlay(v, 7, QStringLiteral("300"));
            QVERIFY2(save(v), qPrintable(prompts.texts().join(u'|')));
            QCOMPARE(closed.size(), 1);
        }
        QCOMPARE(custodyRow(server, 1, 1), QStringLiteral("7 300 0 0 0"));
        QCOMPARE(cashEnd(server), QStringLiteral("400 0"));
        QCOMPARE(test::employeeMonth(server, 7), QStringLiteral("300 0"));
        QCOMPARE(sink.jobs(QString()).size(), 1);
        QCOMPARE(sink.jobs(QString()).first().value(QStringLiteral("template")).toString(),
                 QStringLiteral("CL_410-1_e"));

        MoneyVoucherModel v(outlayVoucherType());
        QVERIFY(v.load(1));
        v.db().edit();
        v.field(QStringLiteral("Debits"))->setAsInteger(650);
        QVERIFY2(save(v), qPrintable(prompts.texts().join(u'|')));
        QCOMPARE(cashEnd(server), QStringLiteral("50 0"));
        QCOMPARE(test::employeeMonth(server, 7), QStringLiteral("650 0"));

        QVERIFY(v.load(0));
        typeOutlay(v, 7, QStringLiteral("40"), 1);
        QVERIFY2(save(v), qPrintable(prompts.texts().join(u'|')));
        QCOMPARE(custodyRow(server, 1, 2), QStringLiteral("7 40 0 1 0"));
        QCOMPARE(cashEnd(server), QStringLiteral("50 0"));
        QCOMPARE(test::employeeMonth(server, 7), QStringLiteral("690 0"));
        QCOMPARE(prompts.boxTexts(), QStringList());

        // The cheque outlay turned into cash is weighed against the box without its own
        // amount, which never left the box: 90 out of 50 is refused.
        const QString before = everything(server);
        QVERIFY(v.load(2));
        v.db().edit();
        v.field(QStringLiteral("Pay_method"))->setAsInteger(0);
        v.field(QStringLiteral("Debits"))->setAsInteger(90);
        QVERIFY(!save(v));
        QCOMPARE(prompts.boxTexts(), QStringList{text(TVoucherOutlay::ScreenKey, 3, "50")});
        QCOMPARE(everything(server), before);
    }

    // The pay method is picked from the search; its name shows beside it.
    void payMethodSearch()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        frames::picker::ScopedPickerAnswers pickers;
        auto *window = qobject_cast<TVoucherOutlay *>(OpenCustodyOutlayVoucher(0, Currency()));
        QVERIFY(window);
        const auto close = qScopeGuard([window] { delete window; });
        pickers.push({{QStringLiteral("Pay_method"), 1}, {QStringLiteral("Name_e"), "Cheque"}});
        window->voucher().pickPayMode();
        QCOMPARE(window->voucher().field(QStringLiteral("Pay_method"))->asInteger(), 1);
        QVERIFY(!window->voucher().field(QStringLiteral("PayNameE"))->asString().isEmpty());
        QCoreApplication::processEvents();
        QVERIFY(window->PCheque->isVisible());
        pickers.pushCancel();
        window->voucher().pickPayMode();
        QCOMPARE(window->voucher().field(QStringLiteral("Pay_method"))->asInteger(), 1);
        QCOMPARE(prompts.boxTexts(), QStringList());
    }

    // An expense outlay of 20 with "Stationery": its Item_id and name stored, the box and the
    // employee moved as an outlay's; without a type message 12, after the amount's check.
    void expenseOutlay()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        afterOutlays(server);
        test::PromptRecorder prompts;
        test::ReportSink sink;
        const QString before = everything(server);
        MoneyVoucherModel v(expenseOutlayVoucherType());
        QSignalSpy focused(&v, &MoneyVoucherModel::focusRequested);
        QVERIFY(v.load(0));
        typeOutlay(v, 7, QStringLiteral("0"));
        QVERIFY(!save(v));
        typeOutlay(v, 7, QStringLiteral("20"));
        QVERIFY(!save(v));
        QCOMPARE(prompts.boxTexts(), (QStringList{text(TVoucherExpenceOutlay::TextsKey, 2),
                                                  text(TVoucherExpenceOutlay::TextsKey, 12)}));
        QCOMPARE(focused.last().value(0).toString(), QStringLiteral("ExpenseType"));
        QCOMPARE(everything(server), before);

        v.field(QStringLiteral("ExpenseType"))->setAsInteger(3);
        QVERIFY2(save(v), qPrintable(prompts.texts().join(u'|')));
        QCOMPARE(custodyRow(server, 1, 3), QStringLiteral("7 20 0 0 3"));
        QCOMPARE(server.db.connection()
                     .query(QStringLiteral("SELECT Remarks FROM cVouchers WHERE"
                                           " Voucher_type = 1 AND Voucher_id = 3"))
                     .value(0, 0)
                     .toString(),
                 QStringLiteral("Stationery"));
        QCOMPARE(cashEnd(server), QStringLiteral("30 0"));
        QCOMPARE(test::employeeMonth(server, 7), QStringLiteral("710 0"));
        QCOMPARE(sink.jobs(QString()).last().value(QStringLiteral("template")).toString(),
                 QStringLiteral("CL_465-1_e"));

        // The outlay's window shows it and keeps its expense type.
        MoneyVoucherModel outlay(outlayVoucherType());
        QVERIFY(outlay.load(3));
        outlay.db().edit();
        outlay.field(QStringLiteral("Debits"))->setAsInteger(25);
        QVERIFY2(save(outlay), qPrintable(prompts.texts().join(u'|')));
        QCOMPARE(custodyRow(server, 1, 3), QStringLiteral("7 25 0 0 3"));
        outlay.load(3);
        outlay.db().edit();
        outlay.field(QStringLiteral("Debits"))->setAsInteger(20);
        QVERIFY(save(outlay));
        QCOMPARE(cashEnd(server), QStringLiteral("30 0"));
        // A plain outlay is no expense outlay.
        MoneyVoucherModel plain(expenseOutlayVoucherType());
        QVERIFY(!plain.load(1));
    }

    // The expense outlay's amount box ignores the decimal point; the outlay's takes it.
    void decimalPoint()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        for (const bool expense : {true, false}) {
            QPointer<QWidget> opened = expense ? OpenCustodyExpenseOutlay(0, Currency())
                                               : OpenCustodyOutlayVoucher(0, Currency());
            auto *window = qobject_cast<MoneyVoucherScreen *>(opened.data());
            QVERIFY(window);
            const auto close = qScopeGuard([window] { delete window; });
            auto *amount = qobject_cast<QLineEdit *>(window->box(QStringLiteral("xDebits")));
            QVERIFY(amount);
            amount->setFocus();
            QTest::keyClicks(amount, QStringLiteral("12.5"));
            QCOMPARE(amount->text(), expense ? QStringLiteral("125") : QStringLiteral("12.5"));
        }
    }

    // Opened without an employee, the expense outlay's dates are typed too, each calendar's
    // box giving the other the same day; opened with one, or the outlay, they are picked only.
    void typedDates()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        for (const int kind : {0, 1, 2}) {
            QPointer<QWidget> opened = kind == 0 ? OpenCustodyExpenseOutlay(0, Currency())
                                       : kind == 1
                                           ? OpenCustodyExpenseOutlay(0, Currency::fromUnits(7))
                                           : OpenCustodyOutlayVoucher(0, Currency());
            auto *window = qobject_cast<MoneyVoucherScreen *>(opened.data());
            QVERIFY(window);
            const auto close = qScopeGuard([window] { delete window; });
            for (const QString &name :
                 {QStringLiteral("xVoucher_date"), QStringLiteral("xVoucher_dateH")}) {
                auto *box = qobject_cast<QLineEdit *>(window->box(name));
                QVERIFY2(box, qPrintable(name));
                QCOMPARE(box->isReadOnly(), kind != 0);
            }
            if (kind != 0)
                continue;
            MoneyVoucherModel &v = window->voucher();
            v.field(QStringLiteral("Voucher_date"))->setText(QStringLiteral("2024-01-14"));
            QCOMPARE(v.field(QStringLiteral("Voucher_dateH"))->asInteger(),
                     n47::ConvertDate(20240114));
            v.field(QStringLiteral("Voucher_dateH"))
                ->setText(QString::number(n47::ConvertDate(20240113)));
            QCOMPARE(v.field(QStringLiteral("Voucher_date"))->asInteger(), 20240113);
        }
        QCOMPARE(prompts.boxTexts(), QStringList());
    }

    // An adjustment moves the employee only; both amounts or neither, or a negative one, is
    // refused.
    void adjustment_data()
    {
        QTest::addColumn<QString>("debits");
        QTest::addColumn<QString>("credits");
        QTest::addColumn<bool>("saved");
        QTest::newRow("both 0") << "0"
                                << "0" << false;
        QTest::newRow("both positive") << "10"
                                       << "5" << false;
        QTest::newRow("negative") << "-5"
                                  << "" << false;
        QTest::newRow("debits 150") << "150"
                                    << "" << true;
    }
    void adjustment()
    {
        QFETCH(QString, debits);
        QFETCH(QString, credits);
        QFETCH(bool, saved);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        test::ReportSink sink;
        afterOutlays(server);
        const QString cash = test::custodyCashMonth(server);
        const QString before = everything(server);
        MoneyVoucherModel v(adjustVoucherType());
        QVERIFY(v.load(0));
        v.setParty(Currency::fromUnits(7));
        QCOMPARE(v.field(QStringLiteral("CustName"))->asString(), QStringLiteral("الموظف السابع"));
        v.field(QStringLiteral("Debits"))->setAsCurrency(Currency::fromString(debits));
        if (credits.isEmpty())
            v.field(QStringLiteral("Credits"))->clear();
        else
            v.field(QStringLiteral("Credits"))->setAsCurrency(Currency::fromString(credits));
        QCOMPARE(save(v), saved);
        QCOMPARE(test::custodyCashMonth(server), cash);
        if (!saved) {
            QCOMPARE(prompts.boxTexts(), QStringList{text(TVoucherAdjust::ScreenKey, 2)});
            QCOMPARE(everything(server), before);
            return;
        }
        QCOMPARE(custodyRow(server, 2, 1), QStringLiteral("7 150 0 0 0"));
        QCOMPARE(test::employeeMonth(server, 7), QStringLiteral("840 0"));
        QCOMPARE(sink.jobs(QString()).first().value(QStringLiteral("template")).toString(),
                 QStringLiteral("CL_406_e"));
    }

    // The server refuses the outlay's row: the box and the employee are as they were and the
    // outlay stays typed.
    void refusedRow()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        test::ReportSink sink;
        moveBox(server, 2, 400);
        const QString before = everything(server);
        test::RefusedRows refusing(server.db.connection(), QStringLiteral("cVouchers"));
        MoneyVoucherModel v(outlayVoucherType());
        QVERIFY(v.load(0));
        typeOutlay(v, 7, QStringLiteral("10"));
        QVERIFY(!save(v));
        QCOMPARE(prompts.boxTexts().size(), 1);
        QVERIFY2(prompts.boxTexts().first().contains(QStringLiteral("row refused")),
                 qPrintable(prompts.boxTexts().first()));
        QCOMPARE(everything(server), before);
        QCOMPARE(v.db().state(), DataSetState::Insert);
        QCOMPARE(v.field(QStringLiteral("Debits"))->asCurrency(), Currency::fromUnits(10));
        QCOMPARE(sink.jobs(QString()).size(), 0);
    }

    // Two sessions of user 2 each pay 300 out of his box of 400: the second is refused,
    // and the box is weighed again inside a save against what another session saved meanwhile.
    void twoSessions()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::PromptRecorder prompts;
        test::ReportSink sink;
        auto first = server.adminSession();
        moveBox(server, 2, 400);
        QCOMPARE(cashEnd(server), QStringLiteral("400 0"));
        MoneyVoucherModel a(outlayVoucherType());
        QVERIFY(a.load(0));
        typeOutlay(a, 7, QStringLiteral("300"));
        auto second = server.adminSession();
        MoneyVoucherModel b(outlayVoucherType());
        QVERIFY(b.load(0));
        typeOutlay(b, 8, QStringLiteral("300"));
        first->use();
        QVERIFY(save(a));
        const QString saved = everything(server);
        second->use();
        QVERIFY(!save(b));
        QCOMPARE(prompts.boxTexts(), QStringList{text(TVoucherOutlay::ScreenKey, 3, "100")});
        QCOMPARE(b.db().state(), DataSetState::Insert);
        QCOMPARE(everything(server), saved);
        // Inside a save's transaction the box of 100 holds no outlay of 300.
        VoucherSide after;
        after.exists = true;
        after.date = 20240115;
        after.debits = Currency::fromUnits(300);
        after.party = Currency::fromUnits(8);
        after.user = 2;
        {
            dataaccess::DocumentTransaction held;
            try {
                outlayVoucherType().box->holds(1, VoucherSide{}, after);
                QFAIL("the box held 300");
            } catch (const std::exception &e) {
                QCOMPARE(QString::fromUtf8(e.what()), text(TVoucherOutlay::ScreenKey, 3, "100"));
            }
        }
        after.debits = Currency::fromUnits(100);
        dataaccess::DocumentTransaction held;
        QVERIFY(outlayVoucherType().box->holds(1, VoucherSide{}, after));
    }

    // A box overdrawn by a draw: an outlay shows what it is short of (message 8 of each).
    void overdrawnBox()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        moveBox(server, 2, 30);
        moveBox(server, 2, -2000);
        QCOMPARE(cashEnd(server), QStringLiteral("0 1970"));
        test::PromptRecorder prompts;
        const QString before = everything(server);
        MoneyVoucherModel outlay(outlayVoucherType());
        QVERIFY(outlay.load(0));
        typeOutlay(outlay, 7, QStringLiteral("10"));
        QVERIFY(!save(outlay));
        MoneyVoucherModel expense(expenseOutlayVoucherType());
        QVERIFY(expense.load(0));
        typeOutlay(expense, 7, QStringLiteral("10"));
        expense.field(QStringLiteral("ExpenseType"))->setAsInteger(1);
        QVERIFY(!save(expense));
        QCOMPARE(prompts.boxTexts(),
                 (QStringList{QStringLiteral("Employee balance is 1970, so you cannot outlay"
                                             " more money for this bill."),
                              QStringLiteral("Customer balance is 1970, so you cannot outlay"
                                             " more money for this bill.")}));
        QCOMPARE(everything(server), before);
    }

    // A user holding one screen's rights saves through the server's rights; without Open the
    // outlay and the expense outlay refuse, the adjustment does nothing.
    void rights_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("kind"); // 0 outlay, 1 expense outlay, 2 adjustment
        QTest::addColumn<QString>("refusal");
        QTest::newRow("outlay") << TVoucherOutlay::ScreenKey << 0
                                << text(TVoucherOutlay::ScreenKey, 9);
        QTest::newRow("expense outlay")
            << TVoucherExpenceOutlay::ScreenKey << 1 << text(TVoucherExpenceOutlay::TextsKey, 9);
        QTest::newRow("adjustment") << TVoucherAdjust::ScreenKey << 2 << QString();
    }
    void rights()
    {
        QFETCH(QString, key);
        QFETCH(int, kind);
        QFETCH(QString, refusal);
        NV_SHARED_SERVER(server, m_servers);
        {
            auto admin = server.adminSession();
            moveBox(server, 7, 100);
        }
        test::PromptRecorder prompts;
        test::ReportSink sink;
        const auto opener = [kind] {
            return kind == 0   ? OpenCustodyOutlayVoucher(0, Currency())
                   : kind == 1 ? OpenCustodyExpenseOutlay(0, Currency())
                               : OpenCustodyAdjustVoucher(0, Currency());
        };
        {
            auto session = server.screenUserSession(key);
            QPointer<QWidget> window = opener();
            auto *screen = qobject_cast<MoneyVoucherScreen *>(window.data());
            QVERIFY(screen);
            MoneyVoucherModel &v = screen->voucher();
            v.setParty(Currency::fromUnits(8));
            v.field(QStringLiteral("Debits"))->setAsInteger(60);
            if (kind == 1)
                v.field(QStringLiteral("ExpenseType"))->setAsInteger(2);
            QVERIFY2(save(v), qPrintable(prompts.texts().join(u'|')));
            QTRY_VERIFY(!window);
        }
        QCOMPARE(prompts.boxTexts(), QStringList());
        auto session = server.screenUserSession(key);
        server.grantScreen(7, key, false, true, true, true);
        session->reloadRights();
        QVERIFY(!opener());
        QCOMPARE(prompts.boxTexts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    }

    // The three windows in both languages: the outlay in cash and by cheque.
    void windows_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("payMethod");
        QTest::addColumn<QString>("name");
        QTest::newRow("outlay cash") << 0 << 0 << QStringLiteral("CustodyOutlayCash");
        QTest::newRow("outlay cheque") << 0 << 1 << QStringLiteral("CustodyOutlayCheque");
        QTest::newRow("expense outlay") << 1 << 0 << QStringLiteral("CustodyExpenseOutlay");
        QTest::newRow("adjustment") << 2 << 0 << QStringLiteral("CustodyAdjustment");
    }
    void windows()
    {
        QFETCH(int, kind);
        QFETCH(int, payMethod);
        QFETCH(QString, name);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        QWidget *opened = kind == 0   ? OpenCustodyOutlayVoucher(0, Currency())
                          : kind == 1 ? OpenCustodyExpenseOutlay(0, Currency())
                                      : OpenCustodyAdjustVoucher(0, Currency());
        auto *window = qobject_cast<MoneyVoucherScreen *>(opened);
        QVERIFY(window);
        const auto close = qScopeGuard([window] { delete window; });
        MoneyVoucherModel &v = window->voucher();
        v.setParty(Currency::fromUnits(7));
        v.field(QStringLiteral("Debits"))->setAsInteger(100);
        if (kind != 2)
            v.field(QStringLiteral("Pay_method"))->setAsInteger(payMethod);
        if (kind == 1)
            v.field(QStringLiteral("ExpenseType"))->setAsInteger(2);
        if (payMethod == 1)
            typeOutlay(v, 7, QStringLiteral("100"), 1);
        v.field(QStringLiteral("Asset_name"))->setAsString(QStringLiteral("Petty cash"));
        QCoreApplication::processEvents();
        QCOMPARE(window->PCheque != nullptr && window->PCheque->isVisible(), payMethod == 1);
        QVERIFY(!window->PCard || !window->PCard->isVisible());
        QCOMPARE(test::saveScreenshots(window, name).size(), 2);
        QVERIFY2(test::coveredBoxes(window).isEmpty(),
                 qPrintable(test::coveredBoxes(window).join(u',')));
        QCOMPARE(prompts.boxTexts(), QStringList());
    }
};

} // namespace custodyoutlay_test

NV_TEST_MAIN(custodyoutlay_test::tst_custodyoutlay)
#include "tst_custodyoutlay.moc"
