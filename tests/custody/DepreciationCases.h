#pragma once
// The schedules both the depreciation module and the asset card are held to: one table of
// terms as typed on a card (before its save rules) with the amounts, the first current values
// and the last current value they must give. Yearly from 20240101.
#include <QStringList>
#include <QtTest>

namespace norvane::test {

inline QStringList repeated(const QString &amount, int times)
{
    QStringList list;
    for (int i = 0; i < times; ++i)
        list << amount;
    return list;
}

// Columns: method, value, salvage, life, percent (texts as typed), the life the save keeps,
// the amounts, the first current values and the last current value.
inline void addScheduleRows()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("salvage");
    QTest::addColumn<int>("life");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<int>("keptLife");
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QStringList>("curValues");
    QTest::addColumn<QString>("lastCurValue");
    const QStringList none;
    QTest::newRow("percent 30") << 0 << "1000"
                                << "0" << 1 << "30" << 3 << repeated("300", 3)
                                << QStringList{"700", "400", "100"} << "100";
    QTest::newRow("percent 0.5 held at 1")
        << 0 << "1000"
        << "0" << 1 << "0.5" << 100 << repeated("10", 100) << QStringList{"990"} << "0";
    QTest::newRow("percent 150 held at 99")
        << 0 << "1000"
        << "0" << 7 << "150" << 1 << QStringList{"990"} << none << "10";
    QTest::newRow("percent 2.5 stops at 100")
        << 0 << "1000"
        << "0" << 1 << "2.5" << 40 << repeated("25", 40) << QStringList{"975"} << "0";
    QTest::newRow("straight 1000/100/4") << 1 << "1000"
                                         << "100" << 4 << "0" << 4 << repeated("225", 4)
                                         << QStringList{"775", "550", "325"} << "100";
    QTest::newRow("straight 500000/50000/5")
        << 1 << "500000"
        << "50000" << 5 << "0" << 5 << repeated("90000", 5) << none << "50000";
    QTest::newRow("straight halves to even")
        << 1 << "100.0001"
        << "0" << 2 << "0" << 2 << QStringList{"50", "50"} << none << "0.0001";
    QTest::newRow("declining 1000/100/5")
        << 2 << "1000"
        << "100" << 5 << "0" << 5 << QStringList{"400", "240", "144", "86.4", "29.6"} << none
        << "100";
    QTest::newRow("declining 500000/50000/5")
        << 2 << "500000"
        << "50000" << 5 << "0" << 5 << QStringList{"200000", "120000", "72000", "43200", "14800"}
        << none << "50000";
    QTest::newRow("declining 1000/0/5")
        << 2 << "1000"
        << "0" << 5 << "0" << 5 << QStringList{"400", "240", "144", "86.4", "51.84"} << none
        << "77.76";
    QTest::newRow("declining life 2")
        << 2 << "1000"
        << "100" << 2 << "0" << 2 << QStringList{"900", "0"} << none << "100";
    QTest::newRow("declining 1000/0/3")
        << 2 << "1000"
        << "0" << 3 << "0" << 3 << QStringList{"666.6667", "222.2222", "74.0741"} << none
        << "37.037";
    QTest::newRow("years digits 1000/100/4")
        << 3 << "1000"
        << "100" << 4 << "0" << 4 << QStringList{"360", "270", "180", "90"} << none << "100";
    QTest::newRow("years digits 500000/50000/5")
        << 3 << "500000"
        << "50000" << 5 << "0" << 5 << QStringList{"150000", "120000", "90000", "60000", "30000"}
        << none << "50000";
}

} // namespace norvane::test
