// The custody collect voucher on a real server on both engines (today 2024-01-15 10:30, Admin,
// user 2): its refusals write nothing; a save numbers the voucher, writes it and moves the
// employee's ledger and the custody cash box in one transaction, then prints; an edit takes the
// stored voucher back first; a refused row or a second session's collect leaves everything as
// it was.
#include "client/custody/CustodyScreens.h"
#include "client/treasury/employeecash/EmployeeCashPrints.h"
#include "client/treasury/employeecash/EmployeeCashVouchers.h"
#include "client/treasury/employeecash/VoucherCollect.h"
#include "library/components/core/BiDi.h"
#include "library/components/dates/IntDates.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/TestMain.h"
#include "tests/ui/UiTestSupport.h"
#include "tests/support/RefusedRows.h"
#include "tests/support/ReportSink.h"
#include "tests/treasury/CustodyVoucherFixture.h"
#include "tests/support/ScopedGlobal.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

namespace custodycollect_test {

using namespace norvane;
using namespace norvane::treasury;
using namespace norvane::frames::vouchers;
using data::DataSetState;

namespace {

bool save(MoneyVoucherModel &voucher)
{
    try {
        voucher.db().post();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// A new collect typed as given (nothing saved yet).
void type(MoneyVoucherModel &v, int employee, int amount, int payMethod = 0)
{
    if (v.db().state() != DataSetState::Insert)
        v.db().append();
    if (employee > 0)
        v.setParty(Currency::fromUnits(employee));
    v.field(QStringLiteral("Credits"))->setAsCurrency(Currency::fromUnits(amount));
    v.field(QStringLiteral("Pay_method"))->setAsInteger(payMethod);
}

bool editAndSave(MoneyVoucherModel &v, const QVariantMap &values)
{
    try {
        if (v.db().state() == DataSetState::Browse)
            v.db().edit();
    } catch (const std::exception &) {
        return false;
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        v.field(it.key())->setValue(it.value());
    return save(v);
}

QString collectText(int id)
{
    return clientui::ScreenTexts::of(TVoucherCollect::ScreenKey).message(id);
}

QString voucherRow(test::StockScreenServer &s, int id)
{
    const db::Result r = s.db.connection().query(
        QStringLiteral("SELECT Voucher_date, Voucher_dateH, Voucher_time, Cust_id, Credits,"
                       " Debits, Pay_method, User_id FROM cVouchers WHERE Voucher_type = 0 AND"
                       " Voucher_id = ?"),
        {id});
    if (r.isEmpty())
        return QStringLiteral("none");
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
        .arg(r.integer(0, 0))
        .arg(r.integer(0, 1))
        .arg(r.integer(0, 2))
        .arg(r.money(0, 3).toString(), r.money(0, 4).toString(), r.money(0, 5).toString())
        .arg(r.integer(0, 6))
        .arg(r.integer(0, 7));
}

} // namespace

class tst_custodycollect : public QObject
{
    Q_OBJECT
    test::CustodyVoucherServers m_servers{test::securityDatabase(), test::custodyVoucherTables()};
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

    // The fixture's ledgers agree with its vouchers.
    void fixture()
    {
        NV_SHARED_SERVER(server, m_servers);
        QCOMPARE(test::custodyCashMonth(server), QStringLiteral("1050 550 500 0"));
        QCOMPARE(test::employeeMonth(server, 7), QStringLiteral("250 0"));
        QCOMPARE(test::employeeMonth(server, 9), QStringLiteral("0 50"));
        QCOMPARE(test::employeeMonth(server, 10), QStringLiteral("300 0"));
    }

    // Each refusal shows its message and leaves the voucher typed, with nothing written.
    void refusals_data()
    {
        QTest::addColumn<int>("employee");
        QTest::addColumn<int>("amount");
        QTest::addColumn<int>("payMethod");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("above the employee's custody")
            << 7 << 300 << 0 << collectText(16).replace(u'@', QStringLiteral("250"))
            << QStringLiteral("Credits");
        // Employee 8 held only a deleted outlay.
        QTest::newRow("employee holding nothing")
            << 8 << 100 << 0 << QStringLiteral("Money paid must not exceeds 0.")
            << QStringLiteral("Credits");
        QTest::newRow("no employee")
            << 0 << 100 << 0 << QStringLiteral("You Must selet Employee") << QString();
        QTest::newRow("no amount") << 7 << 0 << 0 << collectText(2) << QStringLiteral("Credits");
        QTest::newRow("cheque without maturity date")
            << 7 << 100 << 1 << collectText(5) << QString();
        QTest::newRow("card without card type")
            << 7 << 100 << 2 << collectText(4) << QStringLiteral("Card_type");
    }
    void refusals()
    {
        QFETCH(int, employee);
        QFETCH(int, amount);
        QFETCH(int, payMethod);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        const QString before = test::custodyState(server);
        test::PromptRecorder prompts;
        test::ReportSink sink;
        MoneyVoucherModel v(collectVoucherType());
        QSignalSpy focused(&v, &MoneyVoucherModel::focusRequested);
        QVERIFY(v.load(0));
        type(v, employee, amount, payMethod);
        if (payMethod == 1) {
            v.field(QStringLiteral("Check_id"))->setAsString(QStringLiteral("CH-1"));
            v.field(QStringLiteral("Bank_id"))->setAsInteger(1);
        }
        QVERIFY(!save(v));
        QCOMPARE(prompts.boxTexts(), QStringList{message});
        QCOMPARE(focused.size(), focus.isEmpty() ? 0 : 1);
        if (!focus.isEmpty())
            QCOMPARE(focused.first().value(0).toString(), focus);
        QCOMPARE(v.db().state(), DataSetState::Insert);
        QCOMPARE(v.field(QStringLiteral("Credits"))->asCurrency(), Currency::fromUnits(amount));
        QCOMPARE(test::custodyState(server), before);
        QCOMPARE(sink.jobs(QString()).size(), 0);
    }

    // A new cash collect, then the same voucher raised, paid by cheque and moved to another
    // employee: each save takes the stored voucher back before it posts.
    void collectAndEdit()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        test::ReportSink sink;
        {
            MoneyVoucherModel v(collectVoucherType());
            QSignalSpy closed(&v, &MoneyVoucherModel::closeRequested);
            QVERIFY(v.load(0));
            QCOMPARE(v.field(QStringLiteral("Voucher_time"))->asInteger(), 1030);
            type(v, 7, 100);
            QCOMPARE(v.field(QStringLiteral("CustName"))->asString(),
                     QStringLiteral("Employee Seven"));
            QCOMPARE(v.field(QStringLiteral("CustBalance"))->asString(),
                     QStringLiteral("250 Creditor"));
            QVERIFY2(save(v), qPrintable(prompts.texts().join(u'|')));
            QCOMPARE(closed.size(), 1);
        }
        // Numbered above the deleted (0,5).
        QCOMPARE(voucherRow(server, 6),
                 QStringLiteral("20240115 %1 1030 7 100 0 0 2").arg(n47::ConvertDate(20240115)));
        QCOMPARE(test::employeeMonth(server, 7), QStringLiteral("150 0"));
        QCOMPARE(test::rowText(
                     server, QStringLiteral("SELECT Debits FROM Employees WHERE Emp_id = 7"), {}),
                 QStringLiteral("150"));
        QCOMPARE(test::custodyCashMonth(server), QStringLiteral("1150 550 600 0"));
        const QList<QJsonObject> jobs = sink.jobs(QString());
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs.first().value(QStringLiteral("template")).toString(),
                 QStringLiteral("CL_402-1_e"));
        QCOMPARE(prompts.boxTexts(), QStringList());

        MoneyVoucherModel v(collectVoucherType());
        QVERIFY(v.load(6));
        // Raised from 100 to 200 from an employee who held 250 before it.
        QVERIFY2(editAndSave(v, {{QStringLiteral("Credits"), 200}}),
                 qPrintable(prompts.texts().join(u'|')));
        QCOMPARE(test::employeeMonth(server, 7), QStringLiteral("50 0"));
        QCOMPARE(test::custodyCashMonth(server), QStringLiteral("1250 550 700 0"));

        QVERIFY(v.load(6));
        QVERIFY2(editAndSave(v, {{QStringLiteral("Pay_method"), 1},
                                 {QStringLiteral("Check_id"), QStringLiteral("CH-7")},
                                 {QStringLiteral("Check_date"), 20240201},
                                 {QStringLiteral("Bank_id"), 1}}),
                 qPrintable(prompts.texts().join(u'|')));
        QCOMPARE(test::custodyCashMonth(server).section(u' ', 2), QStringLiteral("500 0"));
        QCOMPARE(test::employeeMonth(server, 7), QStringLiteral("50 0"));
        QCOMPARE(server.db.connection()
                     .query(QStringLiteral("SELECT Check_bank FROM cVouchers WHERE"
                                           " Voucher_type = 0 AND Voucher_id = 6"))
                     .value(0, 0)
                     .toString(),
                 QStringLiteral("1: Bank A"));

        QVERIFY(v.load(6));
        QVERIFY2(editAndSave(v, {{QStringLiteral("Cust_id"), 10}}),
                 qPrintable(prompts.texts().join(u'|')));
        QCOMPARE(test::employeeMonth(server, 7), QStringLiteral("250 0"));
        QCOMPARE(test::employeeMonth(server, 10), QStringLiteral("100 0"));
        QCOMPARE(prompts.boxTexts(), QStringList());
        QCOMPARE(sink.jobs(QString()).size(), 4);
        // Design opens the stored voucher's print (paid by cheque now) in the designer, and
        // prints nothing.
        v.design();
        const QList<QJsonObject> designs = sink.jobs(QStringLiteral("design"));
        QCOMPARE(designs.size(), 1);
        QCOMPARE(designs.first().value(QStringLiteral("template")).toString(),
                 QStringLiteral("CL_402-2_e"));
        QCOMPARE(sink.jobs(QString()).size(), 5);
    }

    // An employee whose balance is already his own is asked about first: No saves nothing.
    void askedFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void askedFirst()
    {
        QFETCH(bool, yes);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        const QString before = test::custodyState(server);
        test::PromptRecorder prompts;
        prompts.answerYes = yes;
        test::ReportSink sink;
        MoneyVoucherModel v(collectVoucherType());
        QVERIFY(v.load(0));
        type(v, 9, 30);
        QCOMPARE(save(v), yes);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral(
                                      "Employee Custody less amount recieved Are you sure?")});
        if (yes) {
            QCOMPARE(test::employeeMonth(server, 9), QStringLiteral("0 80"));
            return;
        }
        QCOMPARE(v.db().state(), DataSetState::Insert);
        QCOMPARE(test::custodyState(server), before);
    }

    // The server refuses the row of an edit: the reversal and the postings are rolled back,
    // the voucher stays in edit as typed and nothing is printed.
    void refusedRow()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        test::ReportSink sink;
        MoneyVoucherModel v(collectVoucherType());
        QVERIFY(v.load(0));
        type(v, 7, 100);
        QVERIFY(save(v));
        QCOMPARE(sink.jobs(QString()).size(), 1);
        test::RefusedRows refusing(server.db.connection(), QStringLiteral("cVouchers"),
                                   {QString(), QStringLiteral("UPDATE")});
        const QString before = test::custodyState(server);
        QVERIFY(v.load(6));
        QVERIFY(!editAndSave(v, {{QStringLiteral("Credits"), 40}}));
        QCOMPARE(prompts.boxTexts().size(), 1);
        QVERIFY2(prompts.boxTexts().first().contains(QStringLiteral("row refused")),
                 qPrintable(prompts.boxTexts().first()));
        QCOMPARE(test::custodyState(server), before);
        QCOMPARE(v.db().state(), DataSetState::Edit);
        QCOMPARE(v.field(QStringLiteral("Credits"))->asCurrency(), Currency::fromUnits(40));
        QCOMPARE(sink.jobs(QString()).size(), 1);
    }

    // Two sessions collect 200 each from employee 10 (holding 300), both typed against the
    // same balance: the second is weighed against the first inside its save and refused.
    void twoSessions()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::PromptRecorder prompts;
        test::ReportSink sink;
        auto first = server.adminSession();
        MoneyVoucherModel a(collectVoucherType());
        QVERIFY(a.load(0));
        type(a, 10, 200);
        auto second = server.adminSession();
        MoneyVoucherModel b(collectVoucherType());
        QVERIFY(b.load(0));
        type(b, 10, 200);
        first->use();
        QVERIFY(save(a));
        const QString saved = test::custodyState(server);
        second->use();
        QVERIFY(!save(b));
        QCOMPARE(prompts.boxTexts(),
                 QStringList{collectText(16).replace(u'@', QStringLiteral("100"))});
        QCOMPARE(b.db().state(), DataSetState::Insert);
        QCOMPARE(test::custodyState(server), saved);
        QCOMPARE(test::employeeMonth(server, 10), QStringLiteral("100 0"));
    }

    // A user holding only the collect's rights saves and edits through the server's rights;
    // without Add no voucher is started.
    void screenUser()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::PromptRecorder prompts;
        test::ReportSink sink;
        {
            auto session = server.screenUserSession(TVoucherCollect::ScreenKey);
            MoneyVoucherModel v(collectVoucherType());
            QVERIFY(v.load(0));
            type(v, 7, 100);
            QVERIFY2(save(v), qPrintable(prompts.texts().join(u'|')));
            QVERIFY(v.load(6));
            QVERIFY2(editAndSave(v, {{QStringLiteral("Credits"), 120}}),
                     qPrintable(prompts.texts().join(u'|')));
        }
        QCOMPARE(prompts.boxTexts(), QStringList());
        QCOMPARE(test::employeeMonth(server, 7), QStringLiteral("130 0"));
        QCOMPARE(test::custodyCashMonth(server), QStringLiteral("1170 550 620 0"));

        auto session = server.screenUserSession(TVoucherCollect::ScreenKey);
        server.grantScreen(7, TVoucherCollect::ScreenKey, true, false, true, true);
        session->reloadRights();
        MoneyVoucherModel v(collectVoucherType());
        v.load(0);
        QVERIFY(v.db().state() != DataSetState::Insert);
        QCOMPARE(prompts.boxTexts(),
                 QStringList{QStringLiteral("You do not have permission to do this task")});
    }

    // The window: one per call, refused without Open; Cancel keeps a stored voucher's window
    // with its stored values and closes a new one's.
    void opening()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::PromptRecorder prompts;
        {
            auto session = server.adminSession();
            QPointer<QWidget> first = OpenCustodyCollectVoucher(4, Currency());
            QPointer<QWidget> second = OpenCustodyCollectVoucher(4, Currency());
            QVERIFY(first && second && first != second);
            auto *stored = qobject_cast<TVoucherCollect *>(first.data());
            QCOMPARE(stored->windowTitle(), QStringLiteral("Voucher Collect"));
            QVERIFY(
                qobject_cast<QLineEdit *>(stored->box(QStringLiteral("xCust_id")))->isReadOnly());
            stored->voucher().db().edit();
            stored->voucher().field(QStringLiteral("Credits"))->setAsInteger(20);
            stored->voucher().db().cancel();
            QCoreApplication::processEvents();
            QVERIFY(first);
            QCOMPARE(stored->voucher().field(QStringLiteral("Credits"))->asCurrency(),
                     Currency::fromUnits(50));
            delete first;
            delete second;

            QPointer<QWidget> typed = OpenCustodyCollectVoucher(0, Currency::fromUnits(7));
            auto *fresh = qobject_cast<TVoucherCollect *>(typed.data());
            QVERIFY(
                !qobject_cast<QLineEdit *>(fresh->box(QStringLiteral("xCust_id")))->isReadOnly());
            QCOMPARE(fresh->voucher().db().state(), DataSetState::Insert);
            fresh->voucher().db().cancel();
            QTRY_VERIFY(!typed);
        }
        QCOMPARE(prompts.boxTexts(), QStringList());
        {
            // A number that is not stored is named as such, not as a wrong amount.
            auto session = server.adminSession();
            std::unique_ptr<QWidget> missing(OpenCustodyCollectVoucher(999, Currency()));
            QCOMPARE(prompts.boxTexts(),
                     QStringList{QStringLiteral("Voucher number (999) not found.")});
            prompts.clear();
        }
        auto session = server.screenUserSession(TVoucherCollect::ScreenKey);
        server.grantScreen(7, TVoucherCollect::ScreenKey, false, true, true, true);
        session->reloadRights();
        QVERIFY(!OpenCustodyCollectVoucher(0, Currency()));
        QCOMPARE(prompts.boxTexts(), QStringList{collectText(11)});
    }

    // The window paid in cash, by cheque and by card, in both languages.
    void windows_data()
    {
        QTest::addColumn<int>("payMethod");
        QTest::addColumn<QString>("name");
        QTest::newRow("cash") << 0 << QStringLiteral("CustodyCollectCash");
        QTest::newRow("cheque") << 1 << QStringLiteral("CustodyCollectCheque");
        QTest::newRow("card") << 2 << QStringLiteral("CustodyCollectCard");
    }
    void windows()
    {
        QFETCH(int, payMethod);
        QFETCH(QString, name);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        auto *window = qobject_cast<TVoucherCollect *>(OpenCustodyCollectVoucher(0, Currency()));
        QVERIFY(window);
        const auto close = qScopeGuard([window] { delete window; });
        MoneyVoucherModel &v = window->voucher();
        v.setParty(Currency::fromUnits(7));
        v.field(QStringLiteral("Credits"))->setAsInteger(100);
        v.field(QStringLiteral("Pay_method"))->setAsInteger(payMethod);
        v.field(QStringLiteral("Asset_name"))->setAsString(QStringLiteral("Petty cash"));
        QCoreApplication::processEvents();
        // Design sits beside Print, idle until a stored voucher is shown.
        auto *design = window->findChild<QWidget *>(QStringLiteral("btnDesign"));
        QVERIFY(design && design->isVisible() && !design->isEnabled());
        QCOMPARE(window->PCheque->isVisible(), payMethod == 1);
        QCOMPARE(window->PCard->isVisible(), payMethod == 2);
        QCOMPARE(test::saveScreenshots(window, name).size(), 2);
        QVERIFY2(test::coveredBoxes(window).isEmpty(),
                 qPrintable(test::coveredBoxes(window).join(u',')));
        QCOMPARE(prompts.boxTexts(), QStringList());
    }

    // A language switch with the window open gives the title, the employee's name, his
    // balance and the deleted mark again in the new language, both ways, on a voucher being typed
    // (kept as typed) and on stored ones.
    void languageSwitch_data()
    {
        QTest::addColumn<int>("voucher");
        QTest::addColumn<QStringList>("english"); // name, balance
        QTest::addColumn<QStringList>("arabic");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("typed")
            << 0 << QStringList{QStringLiteral("Employee Seven"), QStringLiteral("250 Creditor")}
            << QStringList{QStringLiteral("الموظف السابع"), QStringLiteral("250 دائن")} << false;
        QTest::newRow("stored")
            << 4 << QStringList{QStringLiteral("Employee Nine"), QStringLiteral("50 Debitor")}
            << QStringList{QStringLiteral("الموظف التاسع"), QStringLiteral("50 مدين")} << false;
        QTest::newRow("deleted")
            << 5 << QStringList{QStringLiteral("Employee Seven"), QStringLiteral("250 Creditor")}
            << QStringList{QStringLiteral("الموظف السابع"), QStringLiteral("250 دائن")} << true;
    }
    void languageSwitch()
    {
        QFETCH(int, voucher);
        QFETCH(QStringList, english);
        QFETCH(QStringList, arabic);
        QFETCH(bool, deleted);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        auto *window =
            qobject_cast<TVoucherCollect *>(OpenCustodyCollectVoucher(voucher, Currency()));
        QVERIFY(window);
        const auto close = qScopeGuard([window] { delete window; });
        MoneyVoucherModel &v = window->voucher();
        if (voucher == 0) {
            v.setParty(Currency::fromUnits(7));
            v.field(QStringLiteral("Credits"))->setAsInteger(100);
        }
        const test::ScopedGlobal<bool> language(n47::IsRightToLeft, n47::SetRightToLeft, false);
        const auto text = [&](const QString &field) { return v.field(field)->asString(); };
        const auto shown = [&](const QString &box) {
            QWidget *w = window->box(box);
            if (auto *edit = qobject_cast<QLineEdit *>(w))
                return edit->text();
            auto *label = qobject_cast<QLabel *>(w);
            return label ? label->text() : QString();
        };
        for (const bool inArabic : {true, false}) {
            test::showInLanguage(language, window, inArabic);
            const QStringList &expected = inArabic ? arabic : english;
            QCOMPARE(text(QStringLiteral("CustName")), expected.at(0));
            QCOMPARE(shown(QStringLiteral("xPartyName")), expected.at(0));
            for (const QString &field :
                 {QStringLiteral("CustBalance"), QStringLiteral("Bill_dues")}) {
                QCOMPARE(text(field), expected.at(1));
                QCOMPARE(shown(QStringLiteral("x") + field), expected.at(1));
            }
            QCOMPARE(text(QStringLiteral("DeletedStatus")), deleted ? collectText(1) : QString());
            QCOMPARE(window->windowTitle(), collectText(8));
        }
        if (voucher == 0) {
            QCOMPARE(v.db().state(), DataSetState::Insert);
            QCOMPARE(v.field(QStringLiteral("Credits"))->asCurrency(), Currency::fromUnits(100));
        } else {
            QCOMPARE(v.db().state(), DataSetState::Browse);
            QVERIFY(!v.db().isModified());
        }
        QCOMPARE(prompts.boxTexts(), QStringList());
    }

    // A calendar pick fills the date and its twin, each in its own calendar.
    void hintedDates_data()
    {
        QTest::addColumn<QString>("hint");
        QTest::addColumn<int>("picked");
        QTest::addColumn<int>("gregorian");
        const int hijri = n47::ConvertDate(20240120);
        QTest::newRow("hijri") << QStringLiteral("1|Voucher_date") << hijri << 20240120;
        QTest::newRow("gregorian") << QStringLiteral("0|Voucher_date") << 20240120 << 20240120;
        QTest::newRow("maturity hijri") << QStringLiteral("1|Check_date") << hijri << 20240120;
    }
    void hintedDates()
    {
        QFETCH(QString, hint);
        QFETCH(int, picked);
        QFETCH(int, gregorian);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        MoneyVoucherModel v(collectVoucherType());
        QVERIFY(v.load(0));
        v.setHintedDate(hint, picked);
        const QString field = hint.section(u'|', 1);
        QCOMPARE(v.field(field)->asInteger(), gregorian);
        QCOMPARE(v.field(field + u'H')->asInteger(), n47::ConvertDate(gregorian));
    }
};

} // namespace custodycollect_test

NV_TEST_MAIN(custodycollect_test::tst_custodycollect)
#include "tst_custodycollect.moc"
