// Postings from several clients at once on both engines: no receipt is lost, the monthly
// chain stays whole while another client back-dates, and a balance is never overdrawn.
#include "tests/stock/StockFixture.h"
#include "tests/support/TestMain.h"

#include <atomic>
#include <thread>
#include <vector>

namespace stockconcurrency_test {

using namespace norvane;
using namespace norvane::test;

// Each thread opens its own client, so the postings meet in the server. Threads only count their
// results, and the checks run in the main thread after all of them have joined.
class TestStockConcurrency : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void receipts()
    {
        NV_STOCK_SERVER(server);
        std::atomic<int> failures = 0;
        const auto receiver = [&] {
            Stock stock = server.client();
            for (int i = 0; i < 200; ++i) {
                if (!stock.add("A1", units(1)))
                    ++failures;
                // The position and the monthly ledger are posted by separate calls, so each is
                // checked on its own below.
                stock.ledger("A1", 2024, 4, units(1), Currency());
            }
        };
        const auto backDater = [&] {
            Stock stock = server.client();
            // These go to the ledger only: the position ends at 2 x 200 = 400, the ledger at 450.
            for (int i = 0; i < 50; ++i)
                stock.ledger("A1", 2024, 2, units(1), Currency());
        };
        std::vector<std::thread> threads;
        threads.emplace_back(receiver);
        threads.emplace_back(receiver);
        threads.emplace_back(backDater);
        for (std::thread &t : threads)
            t.join();
        QCOMPARE(failures.load(), 0);
        QCOMPARE(server.position("A1").value(0), units(400));

        const db::Result r = server.db.connection().query(
            QStringLiteral("SELECT Month_id, Qty_start, Qty_in, Qty_out, Qty_end FROM Items_ledger"
                           " WHERE Store_id = 1 AND Item_id = 'A1' ORDER BY Year_id, Month_id"));
        // One row each for February and April. February ends at 50, so April must start at 50 and,
        // with 400 received, end at 450.
        QCOMPARE(r.rowCount(), 2);
        Currency previousEnd;
        for (qsizetype i = 0; i < r.rowCount(); ++i) {
            // The first month is compared with a default amount, zero, and each later one with the
            // end before it.
            QCOMPARE(r.money(i, 1), previousEnd);
            QCOMPARE(r.money(i, 4), r.money(i, 1) + r.money(i, 2) - r.money(i, 3));
            previousEnd = r.money(i, 4);
        }
        QCOMPARE(previousEnd, units(450));
    }

    void overdraw()
    {
        NV_STOCK_SERVER(server);
        QVERIFY(server.client().add("A1", units(10)));
        std::atomic<int> posted = 0;
        std::vector<std::thread> threads;
        for (int i = 0; i < 20; ++i) {
            threads.emplace_back([&] {
                Stock stock = server.client();
                if (stock.remove("A1", units(1)))
                    ++posted;
            });
        }
        for (std::thread &t : threads)
            t.join();
        // Twenty clients want 1 each of 10. More than 10 successes would overdraw the balance;
        // fewer would mean a refusal while stock remained.
        QCOMPARE(posted.load(), 10);
        QCOMPARE(server.position("A1"), (QList<Currency>{units(10), units(10), units(0)}));
    }
};

} // namespace stockconcurrency_test

NV_TEST_GUILESS_MAIN(stockconcurrency_test::TestStockConcurrency)
#include "tst_stockconcurrency.moc"
