// The walk that finds the stock row of an expiry month among loaded rows (the stocktaking
// import's lookup), without a window or a server.
#include "client/stock/pickers/ItemPickers.h"
#include "tests/support/TestMain.h"

#include <QtTest>

// QFETCH and addColumn carry values in QVariant, so the row list must be a known meta type. The
// macro specialises a Qt template and therefore stands outside every namespace, with the type's
// full name.
Q_DECLARE_METATYPE(std::vector<norvane::stock::StockRow>)

namespace expirymonth_test {

using namespace norvane;
using stock::StockRow;

namespace {

// Dates are whole numbers in year, month, day order, such as 20240615, and 0 means no expiry.
// Stock and price are given in whole units.
StockRow row(int batch, int exp, int stock, int price = 0)
{
    StockRow r;
    r.batchId = batch;
    r.expDate = exp;
    r.stock = Currency::fromUnits(stock);
    r.price = Currency::fromUnits(price);
    return r;
}

} // namespace

// Each data row gives a loaded list and a month, then the stock that must be answered and the
// three values the walk must leave behind.
class tst_expirymonth : public QObject
{
    Q_OBJECT

private slots:
    void walk_data()
    {
        QTest::addColumn<std::vector<StockRow>>("rows");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("batch");
        QTest::addColumn<int>("expDate");
        QTest::addColumn<int>("price");
        // Untouched values come back as they went in: batch 99, price 77.
        QTest::newRow("June: 15th empty, 20th holds 5")
            << std::vector{row(1, 20240515, 3), row(2, 20240615, 0, 10), row(3, 20240620, 5, 12),
                           row(4, 20240625, 7, 14)}
            << 202406 << 5 << 3 << 20240620 << 12;
        QTest::newRow("June: every row empty, the last one stays")
            << std::vector{row(2, 20240615, 0, 10), row(3, 20240620, 0, 12), row(4, 20240701, 9)}
            << 202406 << 0 << 3 << 20240620 << 12;
        // When no row matches, the date becomes month * 100 + 28: 202406 gives 20240628. The
        // answer is 0, and batch and price keep what the caller put in.
        QTest::newRow("no row in June: its 28th")
            << std::vector{row(1, 20240515, 3), row(2, 20240715, 4)} << 202406 << 0 << 99
            << 20240628 << 77;
        QTest::newRow("no rows at all: its 28th")
            << std::vector<StockRow>{} << 202406 << 0 << 99 << 20240628 << 77;
        QTest::newRow("one row of the month")
            << std::vector{row(5, 20240611, 8, 20)} << 202406 << 8 << 5 << 20240611 << 20;
        QTest::newRow("one row of another month")
            << std::vector{row(5, 20240511, 8, 20)} << 202406 << 0 << 99 << 20240628 << 77;
        QTest::newRow("no expiry: the row whose expiry is 0")
            << std::vector{row(1, 20240611, 8), row(2, 0, 4, 6), row(3, 0, 5)} << 0 << 4 << 2 << 0
            << 6;
        QTest::newRow("no expiry, one undated row")
            << std::vector{row(7, 0, 2, 3)} << 0 << 2 << 7 << 0 << 3;
        // Month 0 without an undated row stays 0; no 28th is made up for it.
        QTest::newRow("no expiry, none undated")
            << std::vector{row(1, 20240611, 8), row(2, 20240612, 4)} << 0 << 0 << 99 << 0 << 77;
        // The first row of a day counts, as the lookup of that date finds it.
        QTest::newRow("two rows on one day")
            << std::vector{row(1, 20240603, 0, 1), row(2, 20240603, 6, 2), row(3, 20240609, 0, 3)}
            << 202406 << 0 << 3 << 20240609 << 3;
    }
    void walk()
    {
        QFETCH(std::vector<StockRow>, rows);
        QFETCH(int, month);
        int batch = 99;
        // This one variable is both input and output: it goes in as a month, 202406, and comes
        // back as a full date, 20240620. Batch and price start at values found in no row, so an
        // unwanted write shows.
        int expDate = month;
        Currency price = Currency::fromUnits(77);
        const Currency answer = stock::WalkExpiryMonth(rows, batch, expDate, price);
        // Dividing the raw amount by the scale gives whole units again, matching the int columns;
        // QTEST compares with the current row's column of that name.
        QTEST(int(answer.raw() / Currency::Scale), "answer");
        QTEST(batch, "batch");
        QTEST(expDate, "expDate");
        QTEST(int(price.raw() / Currency::Scale), "price");
    }
};

} // namespace expirymonth_test

NV_TEST_GUILESS_MAIN(expirymonth_test::tst_expirymonth)
#include "tst_expirymonth.moc"
