// Customer class, coupon and points discounts and the customer's points, decided from the
// class rows and the point-of-sale tickets through a real server on both engines.
#include "client/foundation/dataaccess/CustomerDiscounts.h"
#include "platform/core/Clock.h"
#include "tests/dataaccess/DataPathFixture.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace custdiscounts_test {

using namespace norvane;

namespace {

// One earlier sale: a header row for customer `cust` on `date`, plus one detail row per entry in
// `lines`. An empty `coupon` is stored as NULL, so the ticket counts as having none.
struct Ticket {
    int id;
    int cust;
    int date;
    QString coupon;
    QList<int> lines; // sales value of each line
};

// Dates are stored as yyyymmdd integers. This one must match the FixedClock in discount(), or the
// rows that depend on today's purchases would be judged against another day.
const int kToday = 20240305;
const int kYesterday = 20240304;
// No ticket in the test data has this id, so the stored tickets are all earlier sales and none is
// mistaken for the one in progress.
const int kTicket = 100; // the ticket being written

// Header and lines share store 1, type 7, cashier 1 and the ticket id, which is what ties them
// together. The line date is copied from the header, so a query may filter on either table and see
// the same day.
void addTickets(db::Connection &c, const QList<Ticket> &tickets)
{
    for (const Ticket &t : tickets) {
        c.exec(QStringLiteral("INSERT INTO Trans_pos_a (Store_id, Trans_type, Cashier_id, "
                              "Trans_id, Trans_date, Cust_id, couponNo) VALUES (1, 7, 1, ?, ?, "
                              "?, ?)"),
               {t.id, t.date, t.cust, t.coupon.isEmpty() ? QVariant() : QVariant(t.coupon)});
        // Row numbers restart at 1 for each ticket; lines {10, 20} become row 1 priced 10 and row
        // 2 priced 20, each with quantity 1 and no tax or line discount.
        int row = 0;
        for (int value : t.lines)
            c.exec(QStringLiteral("INSERT INTO Trans_pos_b (Store_id, Trans_type, Trans_id, "
                                  "Cashier_id, Row_id, Item_id, Trans_date, Unit_id, Qty, "
                                  "Price, TaxAmount, Disc_a) VALUES (1, 7, ?, 1, ?, 'I1', ?, 1, "
                                  "1, ?, 0, 0)"),
                   {t.id, ++row, t.date, value});
    }
}

void addCustomer(db::Connection &c, int id, int classId, int points)
{
    c.exec(QStringLiteral("INSERT INTO Customers (Cust_id, Cust_Code, Cust_name, Cust_nameE, "
                          "Class_id, Points) VALUES (?, ?, 'C', 'C', ?, ?)"),
           {id, QString::number(id), classId, points});
}

// Inserts a class row with just the columns a test cares about; the others keep whatever the
// schema gives them. Column names are joined into the SQL because a placeholder can stand only for
// a value, so the keys must be real column names.
void addClass(db::Connection &c, int id, const QVariantMap &columns)
{
    QString names = QStringLiteral("Class_id, Name_a, Name_e");
    QString marks = QStringLiteral("?, 'A', 'E'");
    QVariantList values{id};
    // Names, marks and values grow in the same pass, which keeps their positions in step. For
    // {Calss_Active: 1, Disc: 5} the lists end as "Class_id, Name_a, Name_e, Calss_Active, Disc"
    // and "?, 'A', 'E', ?, ?", with the values id, 1, 5.
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        names += QStringLiteral(", ") + it.key();
        marks += QStringLiteral(", ?");
        values << it.value();
    }
    c.exec(QStringLiteral("INSERT INTO Cust_class (") + names + QStringLiteral(") VALUES (")
               + marks + u')',
           values);
}

} // namespace

} // namespace custdiscounts_test
// The macro specialises a Qt template and has to stand at global scope, so the namespace is closed
// around it. It must also come before the class, where QList<Ticket> is used as a test data
// column.
Q_DECLARE_METATYPE(custdiscounts_test::Ticket)
namespace custdiscounts_test {

class tst_custdiscounts : public QObject
{
    Q_OBJECT

private slots:
    // This is QtTest's global data table: every test function runs once per engine row, and
    // discount() runs once per engine for each of its own rows.
    void initTestCase_data() { test::addEngineRows(); }

    // Each row streams its values in the order of the columns declared here. A refused discount
    // leaves both results at -1; a granted one changes either the percent or the amount, not both.
    void discount_data()
    {
        QTest::addColumn<QVariantMap>("cls");         // customer 1's class, active unless said
        QTest::addColumn<QVariantMap>("couponClass"); // a second, inactive row, when given
        QTest::addColumn<int>("points");
        QTest::addColumn<QList<Ticket>>("tickets");
        QTest::addColumn<int>("amount");
        QTest::addColumn<int>("coupon");
        QTest::addColumn<bool>("applies");
        QTest::addColumn<double>("percent"); // -1: untouched
        QTest::addColumn<int>("discAmount"); // -1: untouched
        const QVariantMap meal{{"ISEmployeeMeal", 1}, {"Disc", 10}};
        // Takes the base map by value and overwrites or adds keys, so `meal` itself stays
        // unchanged for the rows that follow.
        auto with = [](QVariantMap m, const QVariantMap &more) {
            for (auto it = more.begin(); it != more.end(); ++it)
                m[it.key()] = it.value();
            return m;
        };
        const QVariantMap none;
        const QList<Ticket> noTickets;
        QTest::newRow("meal class, percent")
            << meal << none << 0 << noTickets << 200 << 0 << true << 10.0 << -1;
        // 10 percent of 200 is 20, above the coverage of 15, so the discount is turned into the
        // fixed amount 15 and the percent is left alone.
        QTest::newRow("meal class over coverage") << with(meal, {{"MaxCoverage", 15}}) << none << 0
                                                  << noTickets << 200 << 0 << true << -1.0 << 15;
        // The flag is given explicitly because discount() fills in 1 when it is absent.
        QTest::newRow("inactive class") << with(meal, {{"Calss_Active", 0}}) << none << 0
                                        << noTickets << 200 << 0 << false << -1.0 << -1;
        // A percent alone grants nothing: without one of the kind flags the class gives no
        // discount.
        QTest::newRow("no kind") << QVariantMap{{"Disc", 10}} << none << 0 << noTickets << 200 << 0
                                 << false << -1.0 << -1;
        // Stored as class 9, to which no customer belongs. It can be reached only through a coupon
        // number from 500 to 600.
        const QVariantMap couponRange{{"IScoupon", 1},
                                      {"startCopon", 500},
                                      {"EndCopon", 600},
                                      {"Class_Max_Used", 2},
                                      {"Disc", 10}};
        // Coupon 550 was used by customers 2 and 3. Uses are counted per coupon across customers,
        // so 2 uses reach Class_Max_Used of 2 and customer 1 is refused.
        QTest::newRow("coupon used up")
            << QVariantMap{{"Disc", 5}} << couponRange << 0
            << QList<Ticket>{{1, 2, kYesterday, "550", {5}}, {2, 3, kYesterday, "550", {5}}} << 200
            << 550 << false << -1.0 << -1;
        // Coupon 551 lies in the same range but is a different number, so 550 has one use out of
        // two. The 10 percent comes from the coupon's class, not the 5 of the customer's own
        // class.
        QTest::newRow("coupon used once")
            << QVariantMap{{"Disc", 5}} << couponRange << 0
            << QList<Ticket>{{1, 2, kYesterday, "550", {5}}, {2, 3, kYesterday, "551", {5}}} << 200
            << 550 << true << 10.0 << -1;
        // A single couponNo instead of a range: 8 is refused here, and 7 is accepted in the next
        // row.
        QTest::newRow("coupon class, coupon outside")
            << with(meal, {{"ISEmployeeMeal", 0}, {"IScoupon", 1}, {"couponNo", 7}}) << none << 0
            << noTickets << 200 << 8 << false << -1.0 << -1;
        QTest::newRow("coupon class, its coupon")
            << with(meal, {{"ISEmployeeMeal", 0}, {"IScoupon", 1}, {"couponNo", 7}}) << none << 0
            << noTickets << 200 << 7 << true << 10.0 << -1;
        // Limits the class to one meal. Yesterday's ticket of customer 1 already uses it up, while
        // the same ticket under customer 2 leaves it free.
        const QVariantMap oneMeal = with(meal, {{"ISEmployeeMealCount", 1}, {"MealCount", 1}});
        QTest::newRow("one meal, second ticket")
            << oneMeal << none << 0 << QList<Ticket>{{1, 1, kYesterday, "", {5}}} << 200 << 0
            << false << -1.0 << -1;
        QTest::newRow("one meal, first ticket")
            << oneMeal << none << 0 << QList<Ticket>{{1, 2, kYesterday, "", {5}}} << 200 << 0
            << true << 10.0 << -1;
        // The fixed amount of 50 is cut to the invoice total of 30, so a discount cannot exceed
        // what is being paid.
        QTest::newRow("fixed amount above invoice")
            << with(meal, {{"Disc", 0}, {"Disc_Amount", 50}}) << none << 0 << noTickets << 30 << 0
            << true << -1.0 << 30;
        // The lines add up to 10 + 20 = 30, past the coverage of 25, so nothing is left to grant.
        // Reading just one of the lines would wrongly leave some coverage.
        QTest::newRow("today's lines summed")
            << with(meal, {{"MaxCoverage", 25}}) << none << 0
            << QList<Ticket>{{1, 1, kToday, "", {10, 20}}} << 200 << 0 << false << -1.0 << -1;
        // Only today's 10 counts against the coverage, leaving 25 - 10 = 15; yesterday's 90 is
        // ignored. The 10 percent of 200 would be 20, so the remaining 15 is granted as an amount.
        QTest::newRow("today's one line, coverage left")
            << with(meal, {{"MaxCoverage", 25}}) << none << 0
            << QList<Ticket>{{1, 1, kToday, "", {10}}, {2, 1, kYesterday, "", {90}}} << 200 << 0
            << true << -1.0 << 15;
        // MaxCoverageAll widens the sum to earlier days: yesterday's 30 now counts against 25, and
        // the discount is refused.
        QTest::newRow("all purchases over coverage")
            << with(meal, {{"MaxCoverage", 25}, {"MaxCoverageAll", 1}}) << none << 0
            << QList<Ticket>{{2, 1, kYesterday, "", {10, 20}}} << 200 << 0 << false << -1.0 << -1;
        // The customer's points must lie within 10 to 100, and the use limit counts that
        // customer's own tickets. Two tickets of other customers therefore do no harm, while two
        // of their own exceed the limit of 1.
        const QVariantMap pointsClass{{"ISPointDisc", 1},
                                      {"StartPoint", 10},
                                      {"EndPoint", 100},
                                      {"Class_Max_Used", 1},
                                      {"Disc", 10}};
        QTest::newRow("points, others' tickets")
            << pointsClass << none << 50
            << QList<Ticket>{{1, 2, kYesterday, "", {5}}, {2, 3, kYesterday, "", {5}}} << 200 << 0
            << true << 10.0 << -1;
        QTest::newRow("points, own tickets over limit")
            << pointsClass << none << 50
            << QList<Ticket>{{1, 1, kYesterday, "", {5}}, {2, 1, kYesterday, "", {5}}} << 200 << 0
            << false << -1.0 << -1;
        QTest::newRow("points outside range")
            << pointsClass << none << 5 << noTickets << 200 << 0 << false << -1.0 << -1;
    }
    void discount()
    {
        QFETCH(QVariantMap, cls);
        QFETCH(QVariantMap, couponClass);
        QFETCH(int, points);
        QFETCH(QList<Ticket>, tickets);
        QFETCH(int, amount);
        QFETCH(int, coupon);
        QFETCH(bool, applies);
        QFETCH(double, percent);
        QFETCH(int, discAmount);
        // Pins the clock to kToday before anything else is set up, so the result does not depend
        // on the day the test runs.
        const clock::FixedClock fixed(QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
        NV_SECURITY_SERVER(server);
        auto &c = server.db.connection();
        // Only the customer's class is made active by default. The coupon class is inserted as
        // given, which shows that a coupon can find a row not marked active here.
        if (!cls.contains("Calss_Active"))
            cls["Calss_Active"] = 1;
        addClass(c, 1, cls);
        if (!couponClass.isEmpty())
            addClass(c, 9, couponClass);
        // Customer 1 is the buyer in class 1. Customers 2 and 3 have class 0, for which no row is
        // added, and exist to own the other tickets.
        addCustomer(c, 1, 1, points);
        addCustomer(c, 2, 0, 0);
        addCustomer(c, 3, 0, 0);
        addTickets(c, tickets);
        test::ProgramSession s(server.asAdmin());
        test::PromptRecorder prompts;
        // -1 is no possible discount, so it tells an output that was never written from one set to
        // zero.
        const Currency untouched = Currency::fromUnits(-1);
        Currency gotAmount = untouched;
        double gotPercent = -1;
        QCOMPARE(dataaccess::CustClassDiscount(1, gotAmount, gotPercent,
                                               Currency::fromUnits(amount), Currency::fromUnits(3),
                                               coupon, kTicket),
                 applies);
        QCOMPARE(gotPercent, percent);
        QCOMPARE(gotAmount, Currency::fromUnits(discAmount));
        // A refusal must be silent: the call reports it through its return value and asks the user
        // nothing.
        QCOMPARE(prompts.requests.size(), 0);
    }

    // Points are recomputed from all of the customer's tickets, whatever the day: 10 + 20 + 12 =
    // 42. The starting 3 is replaced, as adding to it would give 45.
    void customerPoints()
    {
        NV_SECURITY_SERVER(server);
        auto &c = server.db.connection();
        addCustomer(c, 1, 0, 3);
        addCustomer(c, 2, 0, 0);
        addTickets(c, {{1, 1, kYesterday, "", {10, 20}},
                       {2, 1, kToday, "", {12}},
                       {3, 2, kToday, "", {99}}});
        test::ProgramSession s(server.asAdmin());
        dataaccess::UpdateCustPoints(1);
        QCOMPARE(c.query(QStringLiteral("SELECT Points FROM Customers WHERE Cust_id = 1"))
                     .value(0, 0)
                     .toInt(),
                 42);
        // Customer 2 has a ticket worth 99 but keeps 0 points, since the update is limited to the
        // customer passed in.
        QCOMPARE(c.query(QStringLiteral("SELECT Points FROM Customers WHERE Cust_id = 2"))
                     .value(0, 0)
                     .toInt(),
                 0);
    }
};

} // namespace custdiscounts_test

NV_TEST_MAIN(custdiscounts_test::tst_custdiscounts)
#include "tst_custdiscounts.moc"
