// Two clients post random movements, many back-dated, into one customer's 24 months at once:
// the ledger must equal a sequential replay of the same movements, on both engines.
#include "tests/ledgers/LedgerFixture.h"
#include "tests/support/TestMain.h"

#include <QRandomGenerator>

#include <array>
#include <thread>

namespace ledgerconcurrency_test {

using namespace norvane;
using namespace norvane::test;

namespace {

// Builds two fixed lists of postings, has two threads send them through a client each, then sums
// the same lists in memory and compares the result with the ledger's rows and the customer's
// master row. Addition does not depend on order, so the expected rows are the same however the
// threads interleave.
constexpr int Movements = 300;
constexpr int Months = 24;

struct Movement {
    int month = 0; // 0 .. Months - 1 from January 2023
    Currency debits;
    Currency credits;
};

QList<Movement> movements(quint32 seed)
{
    QRandomGenerator random(seed);
    QList<Movement> list;
    for (int i = 0; i < Movements; ++i) {
        // The upper bound is excluded, so amounts run from 1 to 99999 cents and no movement is
        // empty.
        const qint64 cents = random.bounded(1, 100000);
        const bool debit = random.bounded(2) == 0;
        list.append({int(random.bounded(Months)),
                     debit ? Currency::fromRaw(cents * 100) : Currency(),
                     debit ? Currency() : Currency::fromRaw(cents * 100)});
    }
    return list;
}

qint32 dateOf(int month)
{
    // Month 13 gives year 2024 and month 2, so 20240215; dividing by 100 later leaves the period
    // 202402.
    return (2023 + month / 12) * 10000 + (month % 12 + 1) * 100 + 15;
}

} // namespace

class TestLedgerConcurrency : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void replay()
    {
        NV_LEDGER_SERVER(server);
        const std::array<QList<Movement>, 2> work{movements(11), movements(29)};
        std::array<int, 2> failures{0, 0};
        std::array<std::thread, 2> threads;
        for (int t = 0; t < 2; ++t) {
            // t is captured by value because the loop changes it while the thread runs; each
            // thread then writes only its own failure counter.
            threads[t] = std::thread([&, t] {
                Ledger ledger = server.client();
                for (const Movement &m : work[t]) {
                    if (!ledger.customer(7, dateOf(m.month), m.debits, m.credits))
                        ++failures[t];
                }
            });
        }
        // Both joins come before the first check, since a failed QCOMPARE returns at once and
        // destroying a joinable thread ends the process.
        for (std::thread &t : threads)
            t.join();
        QCOMPARE(failures[0] + failures[1], 0);

        // The replay: every month's movements, then the running balance month by month.
        std::array<Currency, Months> debits{}, credits{};
        std::array<bool, Months> used{};
        for (const QList<Movement> &list : work) {
            for (const Movement &m : list) {
                debits[m.month] += m.debits;
                credits[m.month] += m.credits;
                used[m.month] = true;
            }
        }
        // A net balance sits on one side only: 30 is written as debits over 0, -30 as 0 over
        // credits, and zero takes the second branch.
        const auto side = [](Currency net) {
            return net > Currency() ? net.toString() + QStringLiteral("/0")
                                    : QStringLiteral("0/") + (Currency() - net).toString();
        };
        QStringList expected;
        Currency balance;
        QString last;
        for (int m = 0; m < Months; ++m) {
            // A month without movements expects no row, so the next used month starts from the
            // balance carried over it.
            if (!used[m])
                continue;
            const Currency start = balance;
            balance += debits[m] - credits[m];
            last = side(balance);
            expected << QStringLiteral("%1 s:%2 t:%3/%4 e:%5")
                            .arg(dateOf(m) / 100)
                            .arg(side(start), debits[m].toString(), credits[m].toString(), last);
        }
        QCOMPARE(server.rows("Cust_ledger", QStringLiteral("Cust_id = 7")), expected);
        QCOMPARE(server.master("Customers", "Cust_id", 7), last);
    }
};

} // namespace ledgerconcurrency_test

NV_TEST_GUILESS_MAIN(ledgerconcurrency_test::TestLedgerConcurrency)
#include "tst_ledgerconcurrency.moc"
