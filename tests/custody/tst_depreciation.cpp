// The depreciation module without a window: the schedules of the four methods (exact amounts,
// one rounding, halves to even), the constant percentage's life and salvage, the period dates,
// and a long declining life that stays exact.
#include "client/custody/Depreciation.h"
#include "tests/custody/DepreciationCases.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace depreciation_test {

using namespace norvane;
using namespace norvane::custody;
using namespace Qt::StringLiterals;

namespace {

Currency amount(const QString &text)
{
    return Currency::parse(text).value();
}

QStringList texts(const QList<ScheduleRow> &rows, Currency ScheduleRow::*column, int count)
{
    QStringList list;
    for (const ScheduleRow &r : rows.first(qMin<qsizetype>(count, rows.size())))
        list << (r.*column).toString();
    return list;
}

} // namespace

class tst_depreciation : public QObject
{
    Q_OBJECT

private slots:
    void schedule_data() { test::addScheduleRows(); }
    void schedule();
    void dates_data();
    void dates();
    void amountOfOnePeriod();
    void longDecliningLife();
};

// The terms as a card saves them (a constant percentage replaces life and salvage), then the
// schedule: amounts, running totals and current values.
void tst_depreciation::schedule()
{
    QFETCH(int, method);
    QFETCH(QString, value);
    QFETCH(QString, salvage);
    QFETCH(int, life);
    QFETCH(QString, percent);
    QFETCH(int, keptLife);
    QFETCH(QStringList, amounts);
    QFETCH(QStringList, curValues);
    QFETCH(QString, lastCurValue);

    DepreciationTerms t{.value = amount(value),
                        .salvage = amount(salvage),
                        .life = life,
                        .percent = amount(percent),
                        .method = DepreciationMethod(method),
                        .unit = int(LifeUnit::Year),
                        .startDate = 20240101};
    if (t.method == DepreciationMethod::ConstantPercentage) {
        const ConstantPercentageTerms c = constantPercentageTerms(t.value, t.percent);
        t.percent = c.percent;
        t.life = c.life;
        t.salvage = c.salvage;
        QCOMPARE(t.salvage, amount(lastCurValue));
    }
    QCOMPARE(t.life, keptLife);
    const QList<ScheduleRow> rows = depreciationSchedule(t);
    QCOMPARE(rows.size(), keptLife);
    QCOMPARE(texts(rows, &ScheduleRow::amount, rows.size()), amounts);
    QCOMPARE(texts(rows, &ScheduleRow::curValue, curValues.size()), curValues);
    QCOMPARE(rows.last().curValue, amount(lastCurValue));
    Currency total;
    for (const ScheduleRow &r : rows) {
        total += r.amount;
        QCOMPARE(r.total, total);
        QCOMPARE(r.curValue, t.value - total);
    }
    QCOMPARE(rows.first().date, 20250101);
    QCOMPARE(rows.first().period, 1);
    QCOMPARE(rows.last().period, keptLife);
}

void tst_depreciation::dates_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QList<int>>("dates");
    QTest::newRow("monthly from 31 January")
        << 20240131 << 2 << QList<int>{20240229, 20240329, 20240429};
    QTest::newRow("yearly from 29 February") << 20240229 << 3 << QList<int>{20250228, 20260228};
    QTest::newRow("daily over the year's end") << 20241231 << 0 << QList<int>{20250101};
    QTest::newRow("weekly over February's end") << 20240226 << 1 << QList<int>{20240304};
    QTest::newRow("monthly in a Hijri year") << 14450131 << 2 << QList<int>{14450228};
    QTest::newRow("unknown unit steps a year") << 20240115 << 7 << QList<int>{20250115};
    QTest::newRow("not a date") << 20240230 << 2 << QList<int>{0, 0};
    QTest::newRow("zero") << 0 << 3 << QList<int>{0};
}

// Each date one period after the one before it; a day lost in a short month stays lost.
void tst_depreciation::dates()
{
    QFETCH(int, start);
    QFETCH(int, unit);
    QFETCH(QList<int>, dates);
    const QList<ScheduleRow> rows =
        depreciationSchedule({.value = Currency::fromUnits(100),
                              .life = int(dates.size()),
                              .method = DepreciationMethod::StraightLine,
                              .unit = unit,
                              .startDate = start});
    QList<int> got;
    for (const ScheduleRow &r : rows)
        got << r.date;
    QCOMPARE(got, dates);
    QCOMPARE(isCalendarDate(start), dates.first() != 0);
}

// One period alone gives what the schedule gives; outside the life, or with the salvage at or
// above the value, nothing.
void tst_depreciation::amountOfOnePeriod()
{
    DepreciationTerms t{.value = Currency::fromUnits(1000),
                        .salvage = Currency::fromUnits(100),
                        .life = 5,
                        .method = DepreciationMethod::DoubleDeclining};
    QCOMPARE(depreciationAmount(t, 4), amount(u"86.4"_s));
    QCOMPARE(depreciationAmount(t, 5), amount(u"29.6"_s));
    QCOMPARE(depreciationAmount(t, 0), Currency());
    QCOMPARE(depreciationAmount(t, 6), Currency());
    t.salvage = t.value;
    QCOMPARE(depreciationAmount(t, 1), Currency());
    t.method = DepreciationMethod::SumOfYearsDigits;
    QCOMPARE(depreciationAmount(t, 1), Currency());
    QVERIFY(depreciationSchedule({.life = 0}).isEmpty());
}

// Ten years of days, declining: the base of each day comes from V by the power formula, so the
// amounts add up to exactly what the balance says, rounded once per row; none is negative and
// each is the exact 2/L of the exact balance.
void tst_depreciation::longDecliningLife()
{
    const DepreciationTerms t{.value = amount(u"123456.789"_s),
                              .salvage = Currency::fromUnits(1000),
                              .life = 3650,
                              .method = DepreciationMethod::DoubleDeclining,
                              .unit = int(LifeUnit::Day),
                              .startDate = 20240101};
    const QList<ScheduleRow> rows = depreciationSchedule(t);
    QCOMPARE(rows.size(), 3650);
    QCOMPARE(rows.last().date, 20331229);
    for (int k : {1, 2, 100, 1825, 3650})
        QCOMPARE(rows[k - 1].amount, depreciationAmount(t, k));
    // The second day: 2/3650 of V x 3648/3650, rounded once.
    const long double exact = 123456.789L * 2 / 3650 * 3648 / 3650;
    QCOMPARE(rows[1].amount, Currency::fromDouble(double(exact)));
    for (const ScheduleRow &r : rows)
        QVERIFY(r.amount >= Currency());
    QVERIFY(rows.last().curValue >= t.salvage);
}

} // namespace depreciation_test

NV_TEST_MAIN(depreciation_test::tst_depreciation)
#include "tst_depreciation.moc"
