// A 100,000-row table with money, integer, Arabic text and flag columns reads back exactly
// through the connection component, and the sum of its money equals the exact decimal sum.
#include "library/components/core/ProgramPaths.h"
#include "library/generations/data/adoconn/Tk47AdoConnection.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QRandomGenerator>
#include <QtTest/QtTest>

namespace bigtable_test {

using norvane::Currency;

namespace {

constexpr int Rows = 100000;

// One row as it is written and as it must read back; the same vector serves as input to the bulk
// writer and as the expected result.
struct Row {
    int id;
    Currency price;
    int qty;
    QString name;
    int active;
};

// Ids run from 1 to Rows without gaps and in ascending order, which lets the read-back walk this
// vector beside a set sorted by Item_id.
std::vector<Row> makeRows()
{
    // Quotes, a tab, a backslash and an Arabic semicolon sit among the words, so a mistake in
    // escaping or encoding during the bulk write shows up as a changed name.
    static const QString words[] = {QStringLiteral("سكر"),
                                    QStringLiteral("أرز بسمتي"),
                                    QStringLiteral("زيت زيتون 'بكر'"),
                                    QStringLiteral("Tea\tبالنعناع"),
                                    QStringLiteral("حليب\\كامل الدسم"),
                                    QStringLiteral("ماء؛ معدني")};
    // The fixed seed yields the same rows on every run, so a failing row can be reproduced.
    QRandomGenerator random(4711);
    std::vector<Row> rows;
    rows.reserve(Rows);
    for (int i = 1; i <= Rows; ++i) {
        // Amounts up to a million either way, with all four decimals in use.
        const qint64 raw = qint64(random.bounded(20000000001LL)) - 10000000000LL;
        // Quantities fall between -1000000 and 999999. Row 7 takes words[1] with " 7" appended,
        // and 7 % 3 is 1, so it is inactive; row 9 is active.
        rows.push_back({i, Currency::fromRaw(raw), int(random.bounded(2000000)) - 1000000,
                        words[i % 6] + u' ' + QString::number(i), int(i % 3 == 0)});
    }
    return rows;
}

} // namespace

class tst_BigTable : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test reads this as global data, so readsBackExactly runs once for each engine row added
    // here.
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void readsBackExactly()
    {
        NV_TEST_DATABASE(db);
        n47::SetProgramHome(db.home().path());
        n47::Tk47AdoConnection conn;
        conn.SetConnectParams(db.params());
        conn.Open();
        QVERIFY(conn.Exec(QStringLiteral("CREATE TABLE Items (Item_id INTEGER PRIMARY KEY, "
                                         "Price ")
                          + conn.Sql().moneyType()
                          + QStringLiteral(", Qty INTEGER, Name_a VARCHAR(60), "
                                           "Is_active SMALLINT NOT NULL DEFAULT 0)")));
        const std::vector<Row> rows = makeRows();
        // Summed in Currency while the rows are written, these are the expected values for the
        // three DSum calls below.
        Currency total, activeTotal, positiveTotal;
        {
            auto writer = conn.Connection()->bulkWriter(
                QStringLiteral("Items"),
                {QStringLiteral("Item_id"), QStringLiteral("Price"), QStringLiteral("Qty"),
                 QStringLiteral("Name_a"), QStringLiteral("Is_active")});
            for (const Row &r : rows) {
                writer->addRow({r.id, QVariant::fromValue(r.price), r.qty, r.name, r.active});
                total += r.price;
                if (r.active)
                    activeTotal += r.price;
                if (r.price > Currency())
                    positiveTotal += r.price;
            }
            // Without finish() the rows are dropped with the writer and the table stays empty.
            writer->finish();
        }

        auto set = conn.OpenRecordSet(QStringLiteral(
            "SELECT Item_id, Price, Qty, Name_a, Is_active FROM Items ORDER BY Item_id"));
        QVERIFY2(set, qPrintable(conn.ErrorMessage));
        QCOMPARE(set->RecordCount(), Rows);
        int mismatches = 0;
        for (const Row &r : rows) {
            const bool same =
                set->Fields(0) == QVariant(r.id) && set->Fields(1).value<Currency>() == r.price
                && set->AsCurrency(1) == r.price && set->AsString(3) == r.name
                && set->Fields(2) == QVariant(r.qty) && set->Fields(3).toString() == r.name
                && set->Fields(4) == QVariant(r.active);
            // The counter rises for each differing row, but only the first four are printed, so a
            // broken column can't flood the log.
            if (!same && ++mismatches < 5)
                qWarning() << "row" << r.id << set->Fields(1).toString() << r.price.toString()
                           << set->Fields(3).toString();
            // Advances after a mismatch too; otherwise the set would fall out of step and every
            // later row would differ.
            set->Next();
        }
        // Checked after the loop because a failing QCOMPARE leaves the function at once.
        QCOMPARE(mismatches, 0);
        QVERIFY(set->Eof());

        QCOMPARE(conn.DSum(QStringLiteral("Items"), QStringLiteral("Price"), QString())
                     .value<Currency>(),
                 total);
        QCOMPARE(conn.DSum(QStringLiteral("Items"), QStringLiteral("Price"),
                           QStringLiteral("Is_active = 1"))
                     .value<Currency>(),
                 activeTotal);
        // A growing total is where a plain floating-point sum drifts from the decimal one.
        QCOMPARE(conn.DSum(QStringLiteral("Items"), QStringLiteral("Price"),
                           QStringLiteral("Price > 0"))
                     .value<Currency>(),
                 positiveTotal);
        // Integer division matches the flag rule: the multiples of 3 from 3 to 99999 number 33333.
        QCOMPARE(conn.DCount(QStringLiteral("Items"), QStringLiteral("Is_active = 1")), Rows / 3);
    }
};

} // namespace bigtable_test

NV_TEST_GUILESS_MAIN(bigtable_test::tst_BigTable)
#include "tst_bigtable.moc"
