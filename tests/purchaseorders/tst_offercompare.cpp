// What offers are compared on: the effective unit cost of an offer line and "Delete highest
// cost" over runs of item and unit; and the list filters of the request and offer pickers.
#include "client/purchasing/OfferCost.h"
#include "client/purchasing/OfferSelect.h"
#include "tests/support/TestMain.h"

#include <QtTest>

// Checks the purchasing calculations that need no server: an offer line's effective unit cost, the
// choice of dearer lines, and the filter texts of the two pickers. QtTest first calls a slot's
// _data function to fill a table, then runs the slot once for every row, so a new case is one more
// newRow. The declaration here lets a list of CollectedLine travel through that table, whose cells
// are held as QVariant.
Q_DECLARE_METATYPE(norvane::purchasing::CollectedLine)

namespace offercompare_test {

using namespace norvane;
using namespace norvane::purchasing;

namespace {

// Builds the amount from decimal text, so 9.1667 does not pass through a binary fraction first.
Currency money(const char *text)
{
    return Currency::fromString(QString::fromLatin1(text));
}

} // namespace

// Slots and tables are tied by name: itemCost reads itemCost_data, and each QFETCH must repeat a
// column's name and type, which is checked at run time and not by the compiler.
class tst_offercompare : public QObject
{
    Q_OBJECT

private slots:
    void itemCost_data()
    {
        // Every figure is kept as text and turned into Currency in the test, so inputs and
        // expected results are converted alike.
        QTest::addColumn<QString>("cost");
        QTest::addColumn<QString>("discA");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("bonus");
        QTest::addColumn<QString>("expected");
        // The discount is taken per unit, as the line's Gross takes it.
        QTest::newRow("bonus and discount") << "5"
                                            << "1"
                                            << "10"
                                            << "2"
                                            << "3.3333";
        // With no discount or bonus the cost comes back unchanged: 10 * 10 / 10 = 10.
        QTest::newRow("plain") << "10"
                               << "0"
                               << "10"
                               << "0"
                               << "10";
        // The bonus joins the divisor but is not paid for: 11 * 10 / (10 + 2) = 9.1667, rounded to
        // four places.
        QTest::newRow("bonus lowers the cost") << "11"
                                               << "0"
                                               << "10"
                                               << "2"
                                               << "9.1667";
        // Quantity and bonus together are the divisor, so with both zero the expected answer is 0,
        // not the cost of 5.
        QTest::newRow("nothing offered") << "5"
                                         << "0"
                                         << "0"
                                         << "0"
                                         << "0";
    }
    void itemCost()
    {
        QFETCH(QString, cost);
        QFETCH(QString, discA);
        QFETCH(QString, qty);
        QFETCH(QString, bonus);
        QFETCH(QString, expected);
        QCOMPARE(offerItemCost(Currency::fromString(cost), Currency::fromString(discA),
                               Currency::fromString(qty), Currency::fromString(bonus)),
                 Currency::fromString(expected));
    }

    void dearer_data()
    {
        // A line is written as item, unit, effective cost and its own number. In these rows, lines
        // of one item and unit stand together with the lowest cost first; other orders are not
        // tried.
        QTest::addColumn<QList<CollectedLine>>("lines");
        QTest::addColumn<QList<int>>("removed");
        const QString a = QStringLiteral("A"), b = QStringLiteral("B");
        QTest::newRow("ties stay, the dearer goes") << QList<CollectedLine>{{a, 1, money("5"), 1},
                                                                            {a, 1, money("5"), 2},
                                                                            {a, 1, money("6"), 3}}
                                                    << QList<int>{3};
        QTest::newRow("units are not compared")
            << QList<CollectedLine>{{a, 1, money("5"), 1}, {a, 2, money("3"), 2}} << QList<int>{};
        // The cost of 9.1667 is what a price of 11 comes to with 2 free on 10, so the plain 10 is
        // the one to go.
        QTest::newRow("bonus makes the dearer price cheaper")
            << QList<CollectedLine>{{a, 1, money("9.1667"), 2}, {a, 1, money("10"), 1}}
            << QList<int>{1};
        QTest::newRow("runs of several items") << QList<CollectedLine>{{a, 1, money("2"), 1},
                                                                       {a, 1, money("3"), 2},
                                                                       {b, 1, money("7"), 3},
                                                                       {b, 1, money("7"), 4},
                                                                       {b, 1, money("8"), 5}}
                                               << QList<int>{2, 5};
        QTest::newRow("item codes compare exactly")
            << QList<CollectedLine>{{a, 1, money("2"), 1}, {QStringLiteral("a"), 1, money("3"), 2}}
            << QList<int>{};
        // An empty item with unit 0 looks like an unset key, yet its cost of 4 must not count
        // against item A at 5.
        QTest::newRow("an empty item starts a run of its own")
            << QList<CollectedLine>{{QString(), 0, money("4"), 1}, {a, 1, money("5"), 2}}
            << QList<int>{};
        QTest::newRow("nothing collected") << QList<CollectedLine>{} << QList<int>{};
    }
    void dearer()
    {
        QFETCH(QList<CollectedLine>, lines);
        QFETCH(QList<int>, removed);
        // The lists are compared in order too, so the numbers must come back in the order of the
        // lines.
        QCOMPARE(dearerLines(lines), removed);
    }

    void filters_data()
    {
        // Vendor -1 and date 0 mean not chosen, while vendor 0 is a real choice, the general
        // vendor.
        QTest::addColumn<int>("vendor");
        QTest::addColumn<int>("date");
        QTest::addColumn<QString>("offers");
        QTest::addColumn<QString>("requests"); // "keep": the filter stays as it was
        // An empty request filter is a result of its own, which differs from "keep", where no
        // filter is returned.
        QTest::newRow("nothing") << -1 << 0 << ""
                                 << "";
        QTest::newRow("date") << -1 << 20240115 << "Vendor_ID>=0 and Trans_date= 20240115"
                              << "Trans_date= 20240115";
        QTest::newRow("vendor") << 3 << 0 << "Vendor_ID= 3"
                                << "keep";
        // The blank at the end belongs to the expected text, as the strings are compared exactly.
        QTest::newRow("vendor and date")
            << 3 << 20240115 << "Vendor_ID= 3 and Trans_date= 20240115 "
            << "keep";
        QTest::newRow("general vendor") << 0 << 0 << "Vendor_ID= 0"
                                        << "keep";
        // Vendor 0 leaves the request filter alone without a date, but with one the requests are
        // filtered by the date.
        QTest::newRow("general vendor and date")
            << 0 << 20240115 << "Vendor_ID= 0 and Trans_date= 20240115 "
            << "Trans_date= 20240115";
    }
    void filters()
    {
        QFETCH(int, vendor);
        QFETCH(int, date);
        QFETCH(QString, offers);
        QFETCH(QString, requests);
        QCOMPARE(offerFilter(vendor, date), offers);
        const std::optional<QString> r = requestFilter(vendor, date);
        QCOMPARE(r ? *r : QStringLiteral("keep"), requests);
    }
};

} // namespace offercompare_test

NV_TEST_MAIN(offercompare_test::tst_offercompare)
#include "tst_offercompare.moc"
