// The cash book on a real server on both engines (today 2024-01-15, the day of DaySeed.h): the
// day's vouchers of one user or all users, newest first, with their type, member and payment
// names, and the sixteen figures from the same vouchers (live ones, by pay mode); the day
// moves, the user menu, the opener's refusal and the window in both languages.
#include "client/treasury/CashBook.h"
#include "common/settings/SetupRecord.h"
#include "library/components/core/Exceptions.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/TestMain.h"
#include "tests/treasury/DaySeed.h"

#include <QMenu>
#include <QScopeGuard>
#include <QtTest>

namespace cashbook_test {

using namespace norvane;
using namespace norvane::treasury;

namespace {

// The list as "type,id type-name payment member" rows.
QStringList rows(data::DataSet &db)
{
    QStringList out;
    for (db.first(); !db.eof(); db.next())
        out << QStringLiteral("%1,%2 %3|%4|%5")
                   .arg(db.fieldByName(u"Trans_type")->asInteger())
                   .arg(db.fieldByName(u"Trans_id")->asInteger())
                   .arg(db.fieldByName(u"VoucherTypeNameE")->asString(),
                        db.fieldByName(u"PaymentMethodName")->asString(),
                        db.fieldByName(u"CustNameE")->asString());
    return out;
}

// The panel's sixteen figures, a row of four a line.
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

} // namespace

class tst_cashbook : public QObject
{
    Q_OBJECT
    test::PurchaseInvoiceServers m_servers{test::securityDatabase(), test::dayTables()};

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // One user's day and everybody's: the rows, newest first, and the figures (cash, cheques,
    // cards, total: before, credits, debits, after), blank where 0.
    void day_data()
    {
        QTest::addColumn<int>("user");
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QStringList>("panel");
        QTest::newRow("user 2") << 2
                                << QStringList{"4,3 Draw||",
                                               "0,2 Customer Collecting slip|Check|"
                                               "Customer Five",
                                               "0,1 Customer Collecting slip|Cash|Customer Five"}
                                << QStringList{"500/100//600", "/50//50", "///", "500/150//650"};
        QTest::newRow("all users")
            << 0
            << QStringList{"1,5 Customer Outlay slip|Cash|Customer Five", "4,3 Draw||",
                           "0,2 Customer Collecting slip|Check|Customer Five",
                           "0,1 Customer Collecting slip|Cash|Customer Five"}
            << QStringList{"500/100/30/570", "/50//50", "///", "500/150/30/620"};
    }
    void day()
    {
        QFETCH(int, user);
        QFETCH(QStringList, list);
        QFETCH(QStringList, panel);
        NV_SHARED_SERVER(server, m_servers);
        test::seedDay(server);
        auto session = server.adminSession();
        test::PromptRecorder prompts;

        TCashBook book;
        book.show();
        QCoreApplication::processEvents();
        QCOMPARE(book.panel()->date(), 20240115);
        QCOMPARE(book.panel()->userId(), 2);
        if (user == 0) {
            QMenu *menu = book.panel()->buildUserMenu();
            QStringList names;
            for (QAction *a : menu->actions())
                names << a->text();
            QCOMPARE(names, (QStringList{"All users", "", "admin", "Clerk", "Legend", "Seller"}));
            menu->actions().constFirst()->trigger();
            QCOMPARE(book.panel()->userCaption(), QStringLiteral("All users"));
        }
        QCOMPARE(rows(book.book().db()), list);
        QCOMPARE(figures(*book.panel()), panel);
        if (user == 0)
            QCOMPARE(test::saveScreenshots(&book, QStringLiteral("CashBook")).size(), 2);
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'|')));
    }

    // The next day has no vouchers: an empty list, blank day figures, what was held still
    // shown; the day before the first of a month is the last of the one before.
    void dayMoves()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::seedDay(server);
        auto session = server.adminSession();
        TCashBook book;
        book.show();
        QCoreApplication::processEvents();
        book.panel()->selectUser(0, QString());
        book.panel()->nextDay();
        QCOMPARE(book.panel()->date(), 20240116);
        QVERIFY(book.book().db().isEmpty());
        QCOMPARE(figures(*book.panel()),
                 (QStringList{"570///570", "50///50", "///", "620///620"}));
        QVERIFY(book.panel()->dayLine().contains(QStringLiteral("16 January, 2024")));
        book.panel()->setDate(20240101);
        book.panel()->priorDay();
        QCOMPARE(book.panel()->date(), 20231231);
    }

    // Amounts with their decimals and thousands separators, a minus when negative, nothing
    // for 0; the totals format of the options when it is on.
    void figureTexts_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("format"); // the options' totals format; empty: off
        QTest::addColumn<QString>("shown");
        QTest::newRow("zero") << "0"
                              << ""
                              << "";
        QTest::newRow("thousands") << "1234567.5"
                                   << ""
                                   << "1,234,567.5";
        QTest::newRow("negative") << "-30"
                                  << ""
                                  << "-30";
        QTest::newRow("four decimals") << "0.1234"
                                       << ""
                                       << "0.1234";
        QTest::newRow("totals format") << "373.75"
                                       << "#,##0.00"
                                       << "373.75";
        QTest::newRow("totals format, whole") << "1500"
                                              << "#,##0.00"
                                              << "1,500.00";
    }
    void figureTexts()
    {
        QFETCH(QString, amount);
        QFETCH(QString, format);
        QFETCH(QString, shown);
        shared::TAppSetupDataRec &setup = shared::SetupData();
        const shared::TAppSetupDataRec saved = setup;
        const auto restore = qScopeGuard([&] { setup = saved; });
        setup.UseTotalDecimalFormat = !format.isEmpty();
        setup.TotalDecimalFormat = format;
        QCOMPARE(DayFigureText(Currency::fromString(amount)), shown);
    }

    // A receipt of 373.75 in cash: the list and the day's figures show the stored amounts
    // with their decimals.
    void fractionsShown()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::seedDay(server);
        server.db.connection().exec(
            QStringLiteral("INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date, Cust_id,"
                           " Debits, Credits, Pay_mode, User_id, Deleted, Posted) VALUES"
                           " (0, 7, 20240115, 5, 0, 373.75, 0, 2, 0, 0)"));
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        TCashBook book;
        book.show();
        QCoreApplication::processEvents();
        data::DataSet &db = book.book().db();
        QVERIFY(db.locate(QStringLiteral("Trans_id"), 7));
        QCOMPARE(db.fieldByName(u"Credits")->displayText(), QStringLiteral("373.75"));
        const db::Result stored = server.db.connection().query(QStringLiteral(
            "SELECT SUM(Credits) FROM Vouchers WHERE Trans_date = 20240115 AND User_id = 2"
            " AND Deleted = 0 AND COALESCE(Pay_mode, 0) = 0 AND Trans_type IN (0, 1, 3, 4)"));
        QCOMPARE(stored.money(0, 0).toString(), QStringLiteral("473.75"));
        QCOMPARE(figures(*book.panel()).constFirst(), QStringLiteral("500/473.75//973.75"));
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'|')));
    }

    // Without the Open right the opener refuses with its own text and opens nothing.
    void refusal()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.screenUserSession(QStringLiteral("Daily_Trans"));
        server.grantScreen(7, CashBookModel::ScreenKey, false, true, true, true);
        session->reloadRights();
        test::PromptRecorder prompts;
        QVERIFY_THROWS_EXCEPTION(n47::EAbort, OpenCashBook());
        QCOMPARE(prompts.boxTexts(),
                 QStringList{QStringLiteral("You have no premission to do this task")});
    }
};

} // namespace cashbook_test

NV_TEST_MAIN(cashbook_test::tst_cashbook)
#include "tst_cashbook.moc"
