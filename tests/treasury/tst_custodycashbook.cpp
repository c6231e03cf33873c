// The custody cash book on a real server on both engines (today 2024-01-15, Admin user 2, user
// 3): one user's day and everybody's with the sixteen figures, the button states, Edit by type,
// the deletions (the server's for types 0 to 4, with its refusals; the mark of a cheque or card
// draw) under the book's rights on the server too, the prints, the new-voucher buttons' Add
// right, the day moves and the opener.
#include "client/custody/CustodyScreens.h"
#include "client/foundation/access/CommandOpeners.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ClientUtilities.h"
#include "client/reports/templates/TemplateInstall.h"
#include "client/treasury/employeecash/CashBookCustody.h"
#include "client/treasury/employeecash/EmployeeCashPrints.h"
#include "client/treasury/employeecash/VoucherCollect.h"
#include "client/treasury/employeecash/VoucherExpenseOutlay.h"
#include "client/treasury/employeecash/VouchersPreviewCustody.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/ProgramPaths.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "server/services/ledgers/CustodyServices.h"
#include "tests/stockscreens/StockScreenFixture.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ReportSink.h"
#include "tests/support/SharedServers.h"
#include "tests/support/TestMain.h"
#include "tests/treasury/CustodyDayFixture.h"
#include "tests/ui/UiTestSupport.h"
#include "tests/support/ScopedGlobal.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScopeGuard>
#include <QtTest>

using namespace norvane;
using namespace norvane::treasury;
using frames::vouchers::MoneyVoucherScreen;

namespace norvane::test {

// The book's day: employee 7 "Employee Seven"; user 2: deposit (3,2) 1000 cash on 2024-01-14;
// on 2024-01-15 collect (0,1) 100 cash ("Van 1_2"), outlay (1,1) 80 cash ("Van 112"), collect
// (0,2) 70 by cheque, cheque draw (9,1) 70, adjustment (2,1) crediting 40, draw (4,1) 20 cash
// made by a transfer, outlay (1,2) 10 deleted; user 3 on 2024-01-15: collect (0,3) 30 by card,
// card draw (10,1) 25. The box's January: 1100 in, 100 out; employee 7: 80 out, 240 in.
class CustodyBookServer : public StockScreenServer
{
public:
    explicit CustodyBookServer(TestDatabase &database)
        : StockScreenServer(database), today(QDateTime(QDate(2024, 1, 15), QTime(10, 30)))
    {
        services::registerCustodyLedgers(container.registry());
        reports::installTemplates(n47::ReportPath());
        seed();
    }
    clock::FixedClock today;

private:
    void seed()
    {
        db::Connection &c = db.connection();
        c.exec(QStringLiteral(
            "INSERT INTO Employees (Emp_id, Emp_Code, Name_a, Name_e, Debits, Credits) VALUES"
            " (7, 'E7', 'الموظف السابع', 'Employee Seven', 0, 160)"));
        const QString voucher = QStringLiteral(
            "INSERT INTO cVouchers (Voucher_type, Voucher_id, Voucher_date, Voucher_dateH,"
            " Voucher_time, Cust_id, Asset_name, Debits, Credits, Pay_method, Card_type,"
            " Check_id, Check_date, Bank_id, Remarks, User_id, Deleted, Posted, Is_Transfer,"
            " Is_insTransfer, ExpenseType) VALUES (?, ?, ?, 0, 900, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
            " ?, ?, ?, 0, ?, 0, 0)");
        const QVariant none;
        struct Row {
            int type, id, date;
            QVariant employee;
            const char *custody;
            int debit, credit, method, user, deleted, transfer;
            const char *remarks;
        };
        const Row rows[] = {
            {3, 2, 20240114, none, "", 0, 1000, 0, 2, 0, 0, "opening"},
            {0, 1, 20240115, 7, "Van 1_2", 0, 100, 0, 2, 0, 0, "first collect"},
            {1, 1, 20240115, 7, "Van 112", 80, 0, 0, 2, 0, 0, ""},
            {0, 2, 20240115, 7, "", 0, 70, 1, 2, 0, 0, ""},
            {9, 1, 20240115, none, "", 70, 0, 1, 2, 0, 0, ""},
            {2, 1, 20240115, 7, "", 0, 40, 0, 2, 0, 0, ""},
            {4, 1, 20240115, none, "", 20, 0, 0, 2, 0, 1, ""},
            {1, 2, 20240115, 7, "", 10, 0, 0, 2, 1, 0, ""},
            {0, 3, 20240115, 7, "", 0, 30, 2, 3, 0, 0, ""},
            {10, 1, 20240115, none, "", 25, 0, 2, 3, 0, 0, ""},
        };
        for (const Row &r : rows) {
            const bool cheque = r.method == 1;
            const bool card = r.method == 2;
            c.exec(voucher, {r.type, r.id, r.date, r.employee, QString::fromUtf8(r.custody),
                             r.debit, r.credit, r.method, card ? QVariant(1) : none,
                             cheque ? QVariant(QStringLiteral("CH-1")) : none,
                             cheque ? QVariant(20240120) : none, cheque ? QVariant(1) : none,
                             QString::fromUtf8(r.remarks), r.user, r.deleted, r.transfer});
        }
        c.exec(QStringLiteral("INSERT INTO cCash_ledger (Year_id, Month_id, Start_debits,"
                              " Start_credits, Trans_debits, Trans_credits, End_debits,"
                              " End_credits) VALUES (2024, 1, 0, 0, 1100, 100, 1000, 0)"));
        c.exec(QStringLiteral("INSERT INTO cCust_ledger (Cust_id, Year_id, Month_id,"
                              " Start_debits, Start_credits, Trans_debits, Trans_credits,"
                              " End_debits, End_credits) VALUES (7, 2024, 1, 0, 0, 80, 240, 0,"
                              " 160)"));
    }
};

} // namespace norvane::test

namespace custodycashbook_test {

namespace {

QString rowText(test::StockScreenServer &s, const QString &sql, const QVariantList &params = {})
{
    const db::Result r = s.db.connection().query(sql, params);
    if (r.isEmpty())
        return QStringLiteral("none");
    QStringList values;
    for (int col = 0; col < r.columnCount(); ++col)
        values << r.money(0, col).toString();
    return values.join(u' ');
}

// The box's and employee 7's January and every voucher's Deleted mark.
QString ledgers(test::StockScreenServer &s)
{
    return rowText(s, QStringLiteral("SELECT Trans_debits, Trans_credits FROM cCash_ledger"
                                     " WHERE Year_id = 2024 AND Month_id = 1"))
           + u'|'
           + rowText(s, QStringLiteral("SELECT Trans_debits, Trans_credits, End_debits,"
                                       " End_credits FROM cCust_ledger WHERE Cust_id = 7"))
           + u'|'
           + rowText(s, QStringLiteral("SELECT Debits, Credits FROM Employees WHERE Emp_id = 7"));
}

// The list as "type,id type-name|payment|employee|custody" rows.
QStringList rows(data::DataSet &db)
{
    QStringList out;
    for (db.first(); !db.eof(); db.next())
        out << QStringLiteral("%1,%2 %3|%4|%5|%6")
                   .arg(db.fieldByName(u"Voucher_type")->asInteger())
                   .arg(db.fieldByName(u"Voucher_id")->asInteger())
                   .arg(db.fieldByName(u"VoucherTypeNameE")->asString(),
                        db.fieldByName(u"PaymentMethodName")->asString(),
                        db.fieldByName(u"CustNameE")->asString(),
                        db.fieldByName(u"Asset_name")->asString());
    return out;
}

QStringList figures(const CashDayPanel &panel)
{
    QStringList out;
    for (int r = 0; r < 4; ++r) {
        QStringList line;
        for (int c = 0; c < 4; ++c)
            line << panel.figure(r, c);
        out << line.join(u'/');
    }
    return out;
}

void go(TCashBookCustody &book, int type, int id)
{
    QVERIFY(book.book().db().locate(QStringLiteral("Voucher_type;Voucher_id"),
                                    QVariantList{type, id}));
    QCoreApplication::processEvents();
}

void click(TCashBookCustody &book, const QString &name)
{
    n47::TsDBSpeedButtonMod *b = book.button(name);
    QVERIFY2(b, qPrintable(name));
    b->click();
    QCoreApplication::processEvents();
}

template <class Window>
QList<Window *> openWindows()
{
    QList<Window *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<Window *>(w))
            out << window;
    return out;
}

const QString NoPermission = QStringLiteral("You do not have permission to do this task");

} // namespace

class tst_custodycashbook : public QObject
{
    Q_OBJECT
    test::SharedServers<test::CustodyBookServer> m_servers{
        test::securityDatabase(),
        {QStringLiteral("cVouchers"), QStringLiteral("cCust_ledger"),
         QStringLiteral("cCash_ledger"), QStringLiteral("Employees"),
         QStringLiteral("secUsersList"), QStringLiteral("Settings")}};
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
        installCustodyCashBook();
    }
    void init() { shared::SetupData().PreviewReceipt = true; }
    void cleanupTestCase() { m_servers.clear(); }

    // One user's day and everybody's: the rows newest first (deleted ones too, no
    // adjustment), and the figures (cash, cheques, cards, total: before, credits, debits,
    // after), blank where 0.
    void day_data()
    {
        QTest::addColumn<int>("user");
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QStringList>("panel");
        const QStringList user2{"9,1 Custody Cheque Draw|Check||",
                                "4,1 Custody Draw|Cash||",
                                "1,2 Custody Outlay slip|Cash|Employee Seven|",
                                "1,1 Custody Outlay slip|Cash|Employee Seven|Van 112",
                                "0,2 Custody Collecting slip|Check|Employee Seven|",
                                "0,1 Custody Collecting slip|Cash|Employee Seven|Van 1_2"};
        QTest::newRow("user 2") << 2 << user2
                                << QStringList{"1,000/100/100/1,000", "/70/70/", "///",
                                               "1,000/170/170/1,000"};
        QTest::newRow("all users")
            << 0
            << QStringList{"10,1 Custody Credit Card Draw|Credit Card||",
                           "9,1 Custody Cheque Draw|Check||",
                           "4,1 Custody Draw|Cash||",
                           "0,3 Custody Collecting slip|Credit Card|Employee Seven|",
                           "1,2 Custody Outlay slip|Cash|Employee Seven|",
                           "1,1 Custody Outlay slip|Cash|Employee Seven|Van 112",
                           "0,2 Custody Collecting slip|Check|Employee Seven|",
                           "0,1 Custody Collecting slip|Cash|Employee Seven|Van 1_2"}
            << QStringList{"1,000/100/100/1,000", "/70/70/", "/30/25/5", "1,000/200/195/1,005"};
    }
    void day()
    {
        QFETCH(int, user);
        QFETCH(QStringList, list);
        QFETCH(QStringList, panel);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        TCashBookCustody book;
        book.show();
        QCoreApplication::processEvents();
        QCOMPARE(book.panel()->date(), 20240115);
        QCOMPARE(book.panel()->userId(), 2);
        QCOMPARE(book.panel()->userCaption(), QStringLiteral("admin"));
        if (user == 0) {
            book.panel()->buildUserMenu()->actions().constFirst()->trigger();
            QCOMPARE(book.panel()->userCaption(), QStringLiteral("All users"));
        }
        // Newest first: by number, down (the order within a number is the engine's).
        QStringList shown = rows(book.book().db());
        QStringList ids;
        for (const QString &row : shown)
            ids << row.section(u' ', 0, 0).section(u',', 1);
        QStringList descending = ids;
        std::sort(descending.begin(), descending.end(), std::greater<>());
        QCOMPARE(ids, descending);
        shown.sort();
        list.sort();
        QCOMPARE(shown, list);
        QCOMPARE(figures(*book.panel()), panel);
        // The current row's clerk, named as such apart from the day's user, and remarks under
        // the list.
        go(book, 0, 1);
        QCOMPARE(book.UserName->text(), QStringLiteral("Entered by: admin"));
        QCOMPARE(book.Remarks->text(), QStringLiteral("first collect"));
        if (user == 0)
            QCOMPARE(test::saveScreenshots(&book, QStringLiteral("CustodyCashBook")).size(), 2);
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'|')));
    }

    // Edit, Delete and Print need a voucher; Delete a live one. A day without vouchers keeps
    // what was held before it. Prior on the first of January is the last day of the year
    // before.
    void statesAndDays()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        TCashBookCustody book;
        book.show();
        QCoreApplication::processEvents();
        go(book, 1, 2);
        QVERIFY(!book.btnDel->isEnabled());
        QVERIFY(book.btnEdit->isEnabled() && book.btnPrint->isEnabled());
        QVERIFY(book.btnPrintV->isEnabled());
        go(book, 1, 1);
        QVERIFY(book.btnDel->isEnabled());
        click(book, QStringLiteral("btnNext"));
        QCOMPARE(book.panel()->date(), 20240116);
        QVERIFY(book.book().db().isEmpty());
        QVERIFY(!book.btnDel->isEnabled() && !book.btnEdit->isEnabled());
        QVERIFY(!book.btnPrint->isEnabled() && !book.btnPrintV->isEnabled());
        QCOMPARE(figures(*book.panel()),
                 (QStringList{"1,000///1,000", "///", "///", "1,000///1,000"}));
        book.panel()->setDate(20240101);
        click(book, QStringLiteral("btnPrior"));
        QCOMPARE(book.panel()->date(), 20231231);
        QVERIFY(book.panel()->dayLine().contains(QStringLiteral("31 December, 2023")));
    }

    // Edit opens the voucher's own screen on it (with its employee): the collect's, the
    // outlay's; a transfer is refused with message 8; a cheque draw has no screen here.
    void edit()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        TCashBookCustody book;
        book.show();
        QCoreApplication::processEvents();
        go(book, 4, 1);
        click(book, QStringLiteral("btnEdit"));
        QCOMPARE(prompts.boxTexts(),
                 QStringList{
                     QStringLiteral("Cann't edit or delete Transfer Vouchers from this form.")});
        prompts.clear();
        go(book, 9, 1);
        click(book, QStringLiteral("btnEdit"));
        QVERIFY(openWindows<MoneyVoucherScreen>().isEmpty());
        for (const auto &[type, screen] : {std::pair{0, "norvane::treasury::TVoucherCollect"},
                                           std::pair{1, "norvane::treasury::TVoucherOutlay"}}) {
            go(book, type, 1);
            click(book, QStringLiteral("btnEdit"));
            const QList<MoneyVoucherScreen *> opened = openWindows<MoneyVoucherScreen>();
            QCOMPARE(opened.size(), 1);
            const auto close = qScopeGuard([&opened] { delete opened.first(); });
            QCOMPARE(opened.first()->metaObject()->className(), screen);
            auto &voucher = opened.first()->voucher();
            QCOMPARE(voucher.field(QStringLiteral("Voucher_type"))->asInteger(), type);
            QCOMPARE(voucher.field(QStringLiteral("Voucher_id"))->asInteger(), 1);
            QCOMPARE(voucher.field(QStringLiteral("Cust_id"))->asInteger(), 7);
        }
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'|')));
    }

    // The deletions, by Admin and by a user holding only the book's rights (the server lets
    // both through under the book's Delete right): the question names the voucher; the
    // server marks it and takes it back out of both ledgers; a box that would fall below zero
    // later and a voucher already deleted are refused with the server's text and change
    // nothing; a cheque draw is marked by itself.
    void deletions_data()
    {
        QTest::addColumn<bool>("bookUser");
        QTest::newRow("admin") << false;
        QTest::newRow("book's rights only") << true;
    }
    void deletions()
    {
        QFETCH(bool, bookUser);
        NV_SHARED_SERVER(server, m_servers);
        auto session = bookUser ? server.screenUserSession(CustodyCashBookModel::ScreenKey)
                                : server.adminSession();
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        TCashBookCustody book;
        book.show();
        QCoreApplication::processEvents();
        book.panel()->selectUser(2, QStringLiteral("admin"));
        QCOMPARE(ledgers(server), QStringLiteral("1100 100|80 240 0 160|0 160"));

        go(book, 0, 1);
        click(book, QStringLiteral("btnDel"));
        QCOMPARE(prompts.texts(),
                 QStringList{QStringLiteral(
                     "Attempt to delete voucher (Custody Collecting slip 1). Are you sure?")});
        QCOMPARE(deletedMark(server, 0, 1), 1);
        QCOMPARE(ledgers(server), QStringLiteral("1000 100|80 140 0 60|0 60"));
        QCOMPARE(book.panel()->figure(0, 3), QStringLiteral("900"));

        // The list is not read again: the same row deleted again is the server's refusal.
        prompts.clear();
        go(book, 0, 1);
        click(book, QStringLiteral("btnDel"));
        QCOMPARE(prompts.boxTexts(), QStringList{QStringLiteral("Voucher number (1) not found.")});
        QCOMPARE(ledgers(server), QStringLiteral("1000 100|80 140 0 60|0 60"));

        prompts.clear();
        book.panel()->setDate(20240114);
        book.load();
        go(book, 3, 2);
        click(book, QStringLiteral("btnDel"));
        QCOMPARE(prompts.boxTexts(),
                 QStringList{QStringLiteral("This procedure can not be completed. cash ledger"
                                            " will be less than zero on one of the future"
                                            " days")});
        QCOMPARE(deletedMark(server, 3, 2), 0);
        QCOMPARE(ledgers(server), QStringLiteral("1000 100|80 140 0 60|0 60"));

        book.panel()->setDate(20240115);
        book.load();

        prompts.clear();
        go(book, 9, 1);
        click(book, QStringLiteral("btnDel"));
        QCOMPARE(deletedMark(server, 9, 1), 1);
        QCOMPARE(book.panel()->figure(1, 3), QStringLiteral("70"));
        QCOMPARE(prompts.boxTexts(), QStringList());
        QCOMPARE(ledgers(server), QStringLiteral("1000 100|80 140 0 60|0 60"));
    }

    // Without the book's Delete right: the refusal and nothing asked or changed; the server
    // refuses the deletion and the draw's mark to such a user too.
    void deleteWithoutRight()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.screenUserSession(CustodyCashBookModel::ScreenKey);
        server.grantScreen(7, CustodyCashBookModel::ScreenKey, true, true, true, false);
        session->reloadRights();
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        TCashBookCustody book;
        book.show();
        QCoreApplication::processEvents();
        book.panel()->selectUser(0, QString());
        const QString before = ledgers(server);
        for (const auto &[type, id] : {std::pair{0, 1}, std::pair{9, 1}}) {
            prompts.clear();
            go(book, type, id);
            click(book, QStringLiteral("btnDel"));
            QCOMPARE(prompts.texts(), QStringList{NoPermission});
            QCOMPARE(deletedMark(server, type, id), 0);
        }
        prompts.clear();
        QVERIFY(!access::MethodAdminClient().DeleteVoucher(7, 0, 1));
        QString error;
        QVERIFY(!dataaccess::RemoteExecGetError(
            QStringLiteral("Update cVouchers Set Deleted = 1 Where (Voucher_type = 9) And"
                           " (Voucher_id = 1) And (Deleted = 0)"),
            error));
        QCOMPARE(deletedMark(server, 0, 1), 0);
        QCOMPARE(deletedMark(server, 9, 1), 0);
        QCOMPARE(ledgers(server), before);
    }

    // Print Voucher prints the current voucher by its type; Print the day's book.
    void prints()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        test::ReportSink sink;
        TCashBookCustody book;
        book.show();
        QCoreApplication::processEvents();
        go(book, 1, 1);
        click(book, QStringLiteral("btnPrintV"));
        click(book, QStringLiteral("btnPrint"));
        QStringList templates;
        for (const QJsonObject &job : sink.jobs(QString()))
            templates << job.value(QStringLiteral("template")).toString();
        templates.sort();
        QCOMPARE(templates, (QStringList{"CL_407_e", "CL_410-1_e"}));
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.texts().join(u'|')));
    }

    // Each new-voucher button opens its screen on a new voucher.
    void newVouchers()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        TCashBookCustody book;
        book.show();
        QCoreApplication::processEvents();
        const std::pair<const char *, const char *> buttons[] = {
            {"btnExpenceoutlay", "TVoucherExpenceOutlay"},
            {"btnCashExpenceDraw", "TCashDrawExpences"},
            {"btnCardDraw", "TCreditcardDraw"},
            {"btnchequeDraw", "TChequeDraw"},
            {"btnEmpAdjust", "TVoucherAdjust"},
            {"BtnEmpDraw", "TVoucherOutlay"},
            {"BtnEmpDeposit", "TVoucherCollect"},
            {"BtnDraw", "TCustodyCashDraw"},
            {"BtnDeposit", "TCustodyCashDeposit"}};
        for (const auto &[name, screen] : buttons) {
            click(book, QLatin1String(name));
            const QList<MoneyVoucherScreen *> opened = openWindows<MoneyVoucherScreen>();
            QCOMPARE(opened.size(), 1);
            const auto close = qScopeGuard([&opened] { delete opened.first(); });
            QCOMPARE(QLatin1String(opened.first()->metaObject()->className()),
                     QLatin1String("norvane::treasury::") + QLatin1String(screen));
            QCOMPARE(opened.first()->voucher().db().state(), data::DataSetState::Insert);
        }
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.texts().join(u'|')));
    }

    // Without the book's Add right its seven buttons refuse; the expense outlay, which checks
    // only its own rights, opens.
    void newVouchersWithoutAdd()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.screenUserSession(CustodyCashBookModel::ScreenKey);
        server.grantScreen(7, CustodyCashBookModel::ScreenKey, true, false, true, true);
        server.grantScreen(7, QStringLiteral("CLVoucher_Collect"), true, true, true, true);
        session->reloadRights();
        test::PromptRecorder prompts;
        TCashBookCustody book;
        book.show();
        QCoreApplication::processEvents();
        for (const char *name : {"BtnDeposit", "BtnDraw", "BtnEmpDeposit", "BtnEmpDraw",
                                 "btnEmpAdjust", "btnchequeDraw", "btnCardDraw"}) {
            prompts.clear();
            click(book, QLatin1String(name));
            QCOMPARE(prompts.texts(), QStringList{NoPermission});
        }
        QVERIFY(openWindows<MoneyVoucherScreen>().isEmpty());
        prompts.clear();
        click(book, QStringLiteral("btnExpenceoutlay"));
        const QList<TVoucherExpenceOutlay *> opened = openWindows<TVoucherExpenceOutlay>();
        QCOMPARE(opened.size(), 1);
        delete opened.first();
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.texts().join(u'|')));
    }

    // The command opens the book once, a second call brings it forward; Find opens the
    // preview; without the Open right nothing happens.
    // Coming back to the book from another window of the main area reads the day again: what
    // a voucher screen changed meanwhile shows.
    void comingBackReloads()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        QMdiArea area;
        area.resize(1200, 700);
        area.show();
        clientui::SetMainMdiArea(&area);
        const auto unset = qScopeGuard([] { clientui::SetMainMdiArea(nullptr); });
        auto *book = new TCashBookCustody;
        book->show();
        QMdiSubWindow *bookWindow = area.subWindowList().constLast();
        QMdiSubWindow *other = area.addSubWindow(new QWidget);
        other->show();
        area.setActiveSubWindow(other);
        QCoreApplication::processEvents();
        server.db.connection().exec(QStringLiteral(
            "UPDATE cVouchers SET Remarks = 'changed' WHERE Voucher_type = 0 AND Voucher_id = 1"));
        go(*book, 0, 1);
        QCOMPARE(book->Remarks->text(), QStringLiteral("first collect"));
        area.setActiveSubWindow(bookWindow);
        QCoreApplication::processEvents();
        go(*book, 0, 1);
        QCOMPARE(book->Remarks->text(), QStringLiteral("changed"));
        area.closeAllSubWindows();
    }

    void opener()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::PromptRecorder prompts;
        {
            auto session = server.adminSession();
            access::RunOpener(QStringLiteral("CashBookCustody"));
            QCOMPARE(openWindows<TCashBookCustody>().size(), 1);
            QPointer<QWidget> first = openWindows<TCashBookCustody>().first();
            QCOMPARE(OpenCustodyCashBook(), first.data());
            QCOMPARE(openWindows<TCashBookCustody>().size(), 1);
            // Find is the custody voucher preview.
            click(*static_cast<TCashBookCustody *>(first.data()), QStringLiteral("btnFind"));
            const QList<TVouchersPreviewCustody *> previews =
                openWindows<TVouchersPreviewCustody>();
            QCOMPARE(previews.size(), 1);
            delete previews.first();
            delete first;
        }
        auto session = server.screenUserSession(CustodyCashBookModel::ScreenKey);
        server.grantScreen(7, CustodyCashBookModel::ScreenKey, false, true, true, true);
        session->reloadRights();
        QVERIFY(!OpenCustodyCashBook());
        QVERIFY(openWindows<TCashBookCustody>().isEmpty());
        QCOMPARE(prompts.texts(), QStringList());
    }
};

} // namespace custodycashbook_test

NV_TEST_MAIN(custodycashbook_test::tst_custodycashbook)
#include "tst_custodycashbook.moc"
