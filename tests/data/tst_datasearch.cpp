// Filters, Locate and Lookup, sorting, aggregates and master-detail links of the client data set.
#include "DataFixture.h"
#include "platform/data/DataSource.h"
#include "platform/data/FilterExpression.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace datasearch_test {

using namespace norvane::data;
using namespace norvane::test;
using norvane::Currency;

// Checks how a data set narrows, searches, orders, sums and links its records, mostly by comparing
// the Item_id values left in view with a written list. Qt Test runs the private slots as tests,
// and a slot whose name ends in _data fills the table that the slot of the same name reads row by
// row through QFETCH. Each test builds its own data sets, so no state passes from one test to the
// next. Filters, indexes and aggregates are set before loading in some tests and after it in
// others, and both orders have to work. The master-detail test joins two data sets through a
// DataSource and follows what the detail shows while the master moves.
class TestDataSearch : public QObject
{
    Q_OBJECT

private slots:
    void filter_data();
    void filter();
    void filterErrors_data();
    void filterErrors();
    void filterFollowsEdits();
    void filterRecordEvent();
    void like_data();
    void like();
    void locate_data();
    void locate();
    void lookup();
    void sort_data();
    void sort();
    void aggregates_data();
    void aggregates();
    void aggregatesFollowChanges();
    void masterDetail();
};

// A row holds the filter text, the case option and the Item_id values that must remain, in load
// order. An empty id list means that no record passes.
void TestDataSearch::filter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("caseInsensitive");
    QTest::addColumn<QString>("ids");
    QTest::newRow("greater") << "Item_id > 2" << false << "3,4,5";
    // Prices are matched exactly to four decimals, so the equality must find record 2, which holds
    // the smallest step a Currency can keep.
    QTest::newRow("money exact") << "Price = 0.0001" << false << "2";
    QTest::newRow("money range") << "Price >= 10.5" << false << "1,3";
    QTest::newRow("negative") << "Price < -1" << false << "5";
    QTest::newRow("like") << "Name_a like 'A%'" << false << "1";
    QTest::newRow("like without case") << "Name_a like 'a%'" << true << "1,2";
    QTest::newRow("like Arabic") << "Name_a like 'شركة%'" << false << "3";
    // Case counts here: the pattern's small a is missing from "Apple", so record 1 passes, while
    // "apricot" in record 2 contains it and is dropped.
    QTest::newRow("not like") << "Name_a not like '%a%'" << false << "1,3,5";
    // A trailing * inside an = comparison asks for a prefix, so 'Ap*' takes "Apple" but not
    // "apricot" until case is ignored.
    QTest::newRow("partial") << "Name_a = 'Ap*'" << false << "1";
    QTest::newRow("partial without case") << "Name_a = 'ap*'" << true << "1,2";
    // A boolean field standing alone is a complete condition and means that it is true.
    QTest::newRow("and with flag") << "Trans_date = 20240311 and Active" << false << "3,5";
    QTest::newRow("or in parentheses")
        << "(Item_id = 1 or Item_id = 2) and Active = false" << false << "2";
    QTest::newRow("precedence") << "Item_id = 1 or Item_id = 2 and Active = true" << false << "1";
    QTest::newRow("is null") << "Price is null" << false << "4";
    // Comparing with null by = gives the same result as "is null", unlike SQL, where such a
    // comparison is never true.
    QTest::newRow("= null") << "Price = null" << false << "4";
    QTest::newRow("is not null") << "Price is not null" << false << "1,2,3,5";
    // Record 4 has no price. Were null read as zero it would pass 0 < 100 and appear in the list,
    // so an ordering test against null has to fail.
    QTest::newRow("null compares false") << "Price < 100" << false << "1,2,5";
    QTest::newRow("in") << "Item_id in (1, 3, 5)" << false << "1,3,5";
    // The not covers the whole "in" test that follows it, not just the field name next to it.
    QTest::newRow("not in") << "not Item_id in (1, 3, 5)" << false << "2,4";
    QTest::newRow("brackets and table")
        << "[Item_id] <> 3 and Items.Item_id <> 4" << false << "1,2,5";
    QTest::newRow("text number") << "Item_id = '2'" << false << "2";
    // Two quotes in a row stand for one quote inside the literal. No record has that name, so the
    // unequal test passes all five.
    QTest::newRow("quote in literal") << "Name_a <> 'O''Hara'" << false << "1,2,3,4,5";
    QTest::newRow("case of text") << "Name_a = 'apple'" << false << "";
    QTest::newRow("case of text, insensitive") << "Name_a = 'apple'" << true << "1";
    // With filtering switched on, an empty text still accepts each record instead of being an
    // error.
    QTest::newRow("empty") << "" << false << "1,2,3,4,5";
}

// The text and the option are set while filtering is off, which shows that they hide nothing until
// setFiltered(true). Switching it off again must bring back the five records without a new load.
void TestDataSearch::filter()
{
    QFETCH(QString, filter);
    QFETCH(bool, caseInsensitive);
    QFETCH(QString, ids);
    DataSet ds;
    ds.loadPacket(itemsPacket());
    ds.setFilter(filter);
    ds.setFilterOptions(caseInsensitive ? FilterOptions(FilterOption::CaseInsensitive)
                                        : FilterOptions());
    QCOMPARE(shownIds(ds), intList("1,2,3,4,5")); // not yet filtered
    ds.setFiltered(true);
    QCOMPARE(shownIds(ds), intList(ids));
    // isEmpty has to describe the filtered view, not the stored rows: with Name_a = 'apple' and
    // case respected, five rows are loaded and the data set still counts as empty.
    QCOMPARE(ds.isEmpty(), ids.isEmpty());
    ds.setFiltered(false);
    QCOMPARE(ds.recordCount(), 5);
}

// Five of the texts break the grammar. "Nope = 1" is well formed and fails only because the data
// set has no such field.
void TestDataSearch::filterErrors_data()
{
    QTest::addColumn<QString>("filter");
    QTest::newRow("missing operand") << "Item_id = ";
    QTest::newRow("open string") << "Name_a = 'abc";
    QTest::newRow("open parenthesis") << "(Item_id = 1";
    QTest::newRow("unknown field") << "Nope = 1";
    QTest::newRow("dangling and") << "Item_id = 1 and";
    QTest::newRow("bad character") << "Item_id = 1 ; drop";
}

// A working filter is put in force first, so that there is something to preserve. The data set is
// open and filtered, and the error has to come from setFilter itself.
void TestDataSearch::filterErrors()
{
    QFETCH(QString, filter);
    DataSet ds;
    ds.loadPacket(itemsPacket());
    ds.setFilter(QStringLiteral("Item_id < 3"));
    ds.setFiltered(true);
    QVERIFY_THROWS_EXCEPTION(DataError, ds.setFilter(filter));
    // A refused filter leaves the previous one in force.
    QCOMPARE(ds.filter(), QStringLiteral("Item_id < 3"));
    QCOMPARE(shownIds(ds), intList("1,2"));
}

void TestDataSearch::filterFollowsEdits()
{
    DataSet ds;
    ds.setFilter(QStringLiteral("Active = true"));
    ds.setFiltered(true); // set before opening: binds on open
    ds.loadPacket(itemsPacket());
    QCOMPARE(shownIds(ds), intList("1,3,5"));
    // This edits record 1, so listing the ids above must have left the cursor there. Once record 1
    // drops out, the cursor lands on record 3, which has taken its place.
    ds.edit();
    ds.fieldByName(u"Active")->setAsBoolean(false);
    ds.post();
    // The record no longer passes and leaves the view; the cursor stays in range.
    QCOMPARE(shownIds(ds), intList("3,5"));
    QCOMPARE(ds.fieldByName(u"Item_id")->asInteger(), 3);
    ds.append();
    ds.fieldByName(u"Item_id")->setAsInteger(6);
    // The new record passes only because Active is set to true before the post. It then shows
    // last, after the loaded records.
    ds.fieldByName(u"Active")->setAsBoolean(true);
    ds.post();
    QCOMPARE(shownIds(ds), intList("3,5,6"));
}

void TestDataSearch::filterRecordEvent()
{
    DataSet ds;
    ds.loadPacket(itemsPacket());
    // The handler and the filter text both have to accept a record. Item_id > 1 leaves 2,3,4,5 and
    // the odd test leaves 3,5 of those; record 1 is odd but is already refused by the text.
    ds.onFilterRecord = [](DataSet &d, bool &accept) {
        accept = d.fieldByName(u"Item_id")->asInteger() % 2 == 1;
    };
    ds.setFilter(QStringLiteral("Item_id > 1"));
    ds.setFiltered(true);
    QCOMPARE(shownIds(ds), intList("3,5"));
}

// In a pattern % stands for a run of characters that may be empty and _ for exactly one character.
// Text that remains after the pattern ends is a mismatch, as "abcd" against "abc" shows.
void TestDataSearch::like_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("caseInsensitive");
    QTest::addColumn<bool>("match");
    QTest::newRow("prefix") << "abcdef"
                            << "abc%" << false << true;
    QTest::newRow("suffix") << "abcdef"
                            << "%def" << false << true;
    QTest::newRow("middle") << "abcdef"
                            << "%cd%" << false << true;
    QTest::newRow("one char") << "abc"
                              << "a_c" << false << true;
    QTest::newRow("too short") << "ab"
                               << "a_c" << false << false;
    QTest::newRow("exact") << "abc"
                           << "abc" << false << true;
    QTest::newRow("longer") << "abcd"
                            << "abc" << false << false;
    // Two % signs need a matcher that can retry. In "aXbXc" each % takes one X and the c closes
    // the match; in "aXbXd" no choice of runs finds a final c.
    QTest::newRow("backtrack") << "aXbXc"
                               << "a%b%c" << false << true;
    QTest::newRow("backtrack fail") << "aXbXd"
                                    << "a%b%c" << false << false;
    // An empty text separates the two wildcards: % accepts it, while _ in the next row does not,
    // because it needs a character to consume.
    QTest::newRow("all") << ""
                         << "%" << false << true;
    QTest::newRow("empty") << ""
                           << "_" << false << false;
    QTest::newRow("case") << "ABC"
                          << "abc" << false << false;
    QTest::newRow("no case") << "ABC"
                             << "a%" << true << true;
    QTest::newRow("Arabic") << "محمد علي"
                            << "%علي" << false << true;
}

void TestDataSearch::like()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(bool, caseInsensitive);
    QFETCH(bool, match);
    QCOMPARE(FilterExpression::like(text, pattern, caseInsensitive), match);
}

// The found column holds the Item_id to land on, with 0 for no match. Options travel as int so
// that flags can be combined with | in the table and turned into LocateOptions in the test.
void TestDataSearch::locate_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("found");
    const int ci = int(LocateOption::CaseInsensitive), partial = int(LocateOption::PartialKey);
    QTest::newRow("case matters") << "Name_a" << QVariantList{"apple"} << 0 << 0;
    QTest::newRow("without case") << "name_a" << QVariantList{"apple"} << ci << 1;
    QTest::newRow("partial") << "Name_a" << QVariantList{"ap"} << partial << 2;
    // Both "Apple" and "apricot" begin with AP once case is ignored, and record 1 is expected
    // because the first match in view order wins.
    QTest::newRow("partial without case") << "Name_a" << QVariantList{"AP"} << (ci | partial) << 1;
    QTest::newRow("partial is not whole") << "Name_a" << QVariantList{"ap"} << 0 << 0;
    QTest::newRow("Arabic") << "Name_a" << QVariantList{"شركة"} << partial << 3;
    // Field names are separated by semicolons and paired by position with the values. Records 3
    // and 5 both have this date and flag, so the earlier one is found.
    QTest::newRow("two fields") << "Trans_date;Active" << QVariantList{20240311, true} << 0 << 3;
    // Record 3 has the same date, so stopping at the first field would give 3. The second value
    // has to be checked too.
    QTest::newRow("two fields, second differs")
        << "Trans_date;Item_id" << QVariantList{20240311, 5} << 0 << 5;
    QTest::newRow("money as text") << "Price" << QVariantList{"123456789.1234"} << 0 << 3;
    // The value differs from record 3 only in the fourth decimal. A comparison with any tolerance
    // would wrongly accept it.
    QTest::newRow("money near miss") << "Price" << QVariantList{"123456789.1235"} << 0 << 0;
    // An invalid QVariant searches for a null field and finds record 4, the one without a price.
    QTest::newRow("null") << "Price" << QVariantList{QVariant()} << 0 << 4;
    // Text that cannot become an integer gives a plain "not found" from locate, not an exception.
    QTest::newRow("wrong type is no match") << "Item_id" << QVariantList{"abc"} << 0 << 0;
}

void TestDataSearch::locate()
{
    QFETCH(QString, fields);
    QFETCH(QVariantList, values);
    QFETCH(int, options);
    QFETCH(int, found);
    DataSet ds;
    ds.loadPacket(itemsPacket());
    // Starting on the last record proves two things: matches nearer the top are still found, so
    // the search does not begin at the cursor, and a failed search can be recognised by the cursor
    // still being on record 5.
    ds.last();
    const bool ok = ds.locate(fields, values, LocateOptions(options));
    QCOMPARE(ok, found != 0);
    // A failed search leaves the cursor where it was.
    QCOMPARE(ds.fieldByName(u"Item_id")->asInteger(), found ? found : 5);
}

// A lookup reads fields of a matching record without going there. One result field gives its bare
// value, several give a list in the order named, and no match gives an invalid QVariant. The
// record number is still 1 at the end, after hits and a miss.
void TestDataSearch::lookup()
{
    DataSet ds;
    ds.loadPacket(itemsPacket());
    QCOMPARE(ds.lookup(QStringLiteral("Item_id"), {3}, QStringLiteral("Name_a")).toString(),
             QStringLiteral("شركة النور"));
    const QVariantList both =
        ds.lookup(QStringLiteral("Item_id"), {1}, QStringLiteral("Name_a;Price")).toList();
    QCOMPARE(both, (QVariantList{QStringLiteral("Apple"), money("10.5")}));
    QVERIFY(!ds.lookup(QStringLiteral("Item_id"), {9}, QStringLiteral("Name_a")).isValid());
    QCOMPARE(ds.recNo(), 1);
}

// The desc and caseIns columns name those of the sort fields that run downwards or ignore case.
// The ids column is the resulting view order.
void TestDataSearch::sort_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("desc");
    QTest::addColumn<QString>("caseIns");
    QTest::addColumn<QString>("ids");
    // Record 4 has no price, and null sorts below the negative price of record 5. In descending
    // order the whole sequence is reversed, so null comes last.
    QTest::newRow("one field") << "Price"
                               << ""
                               << ""
                               << "4,5,2,1,3";
    QTest::newRow("descending") << "Price"
                                << "Price"
                                << ""
                                << "3,1,2,5,4";
    QTest::newRow("two fields") << "Trans_date;Item_id"
                                << ""
                                << ""
                                << "4,1,2,3,5";
    // Only records 3 and 5 change places against the row above, because they share a date. Records
    // 1 and 2 keep their order, so their dates must differ and decide before Item_id is looked at.
    QTest::newRow("second descending") << "Trans_date;Item_id"
                                       << "Item_id"
                                       << ""
                                       << "4,1,2,5,3";
    // By character code capital letters come before small ones, so "Apple" leads and "apricot"
    // falls behind records 4 and 5. Ignoring case, as in the next row, brings it up to second
    // place.
    QTest::newRow("text by code") << "Name_a"
                                  << ""
                                  << ""
                                  << "1,4,5,2,3";
    QTest::newRow("text without case") << "Name_a"
                                       << ""
                                       << "Name_a"
                                       << "1,2,4,5,3";
    QTest::newRow("flags") << "Active;Item_id"
                           << ""
                           << ""
                           << "4,2,1,3,5";
}

void TestDataSearch::sort()
{
    QFETCH(QString, fields);
    QFETCH(QString, desc);
    QFETCH(QString, caseIns);
    QFETCH(QString, ids);
    DataSet ds;
    // The index is defined and chosen while the data set is still closed and has to take effect on
    // load. It is defined as "ix" and selected as "IX", so index names ignore case.
    ds.addIndexDef({QStringLiteral("ix"), fields, desc, caseIns});
    ds.setIndexName(QStringLiteral("IX"));
    ds.loadPacket(itemsPacket());
    QCOMPARE(shownIds(ds), intList(ids));
    QCOMPARE(ds.indexFieldNames(), fields);
    // setIndexFieldNames takes only field names and cannot carry descending or case options, so
    // the round trip is tried just for the plain cases. An empty name list must restore load
    // order.
    if (desc.isEmpty() && caseIns.isEmpty()) {
        ds.setIndexFieldNames(QString());
        QCOMPARE(shownIds(ds), intList("1,2,3,4,5"));
        ds.setIndexFieldNames(fields);
        QCOMPARE(shownIds(ds), intList(ids));
    }
    // New records take their place in the order.
    ds.append();
    // Only Item_id is filled, so in the cases sorted by other fields the new record has a null
    // sort key. Its place varies from case to case; what must hold is that the cursor follows it
    // there.
    ds.fieldByName(u"Item_id")->setAsInteger(0);
    ds.post();
    QCOMPARE(ds.fieldByName(u"Item_id")->asInteger(), 0);
    QCOMPARE(ds.recordCount(), 6);
    QVERIFY_THROWS_EXCEPTION(DataError, ds.setIndexName(QStringLiteral("nope")));
}

// Expected values are QVariants because the result type follows the function and the field:
// Currency for money and for averages, a 64-bit integer for counts and integer sums, text for MAX
// of a name.
void TestDataSearch::aggregates_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("sum money") << "SUM(Price)"
                               << "" << money("123456794.6235");
    // Record 2 is not active, so its 0.0001 is missing from the total: 123456794.6235 becomes
    // 123456794.6234.
    QTest::newRow("sum filtered") << "sum(Price)"
                                  << "Active" << money("123456794.6234");
    // The null price is left out of the divisor as well: 123456794.6235 / 4 = 30864198.655875,
    // which rounds to 30864198.6559.
    QTest::newRow("avg money") << "AVG(Price)"
                               << "" << money("30864198.6559");
    QTest::newRow("min") << "MIN(Price)"
                         << "" << money("-5");
    QTest::newRow("max") << "MAX(Price)"
                         << "" << money("123456789.1234");
    QTest::newRow("count all") << "COUNT(*)"
                               << "" << QVariant(qlonglong(5));
    QTest::newRow("count values") << "COUNT(Price)"
                                  << "" << QVariant(qlonglong(4));
    QTest::newRow("sum integers") << "SUM([Item_id])"
                                  << "" << QVariant(qlonglong(15));
    // Records 1 and 2 remain, and (1 + 2) / 2 must give 1.5. An integer division would lose the
    // half.
    QTest::newRow("avg integers") << "AVG(Item_id)"
                                  << "Item_id < 3" << money("1.5");
    QTest::newRow("max text") << "MAX(Name_a)"
                              << "Item_id <> 3" << QVariant(QStringLiteral("apricot"));
    // With no rows left a sum has no value at all, whereas a count, in the next case, is a real 0.
    QTest::newRow("no rows") << "SUM(Price)"
                             << "Item_id > 9" << QVariant();
    QTest::newRow("count no rows") << "COUNT(*)"
                                   << "Item_id > 9" << QVariant(qlonglong(0));
}

void TestDataSearch::aggregates()
{
    QFETCH(QString, expression);
    QFETCH(QString, filter);
    QFETCH(QVariant, expected);
    DataSet ds;
    // The aggregate is added before the data set has fields, so it has to connect to its field
    // when the packet is loaded and then follow the filter set afterwards.
    Aggregate *agg = ds.addAggregate(QStringLiteral("Total"), expression);
    ds.loadPacket(itemsPacket());
    ds.setFilter(filter);
    ds.setFiltered(true);
    QCOMPARE(agg->value(), expected);
    QCOMPARE(ds.findAggregate(u"total"), agg);
    // A column's total (grid, footer, lookups) is the same sum, in Currency.
    if (expression.startsWith(u"sum", Qt::CaseInsensitive)) {
        // This cuts the field name out of the expression: "SUM([Item_id])" gives "[Item_id])",
        // then "[Item_id]" without the last character, then "Item_id" without the brackets.
        QString field = expression.section(u'(', 1).chopped(1);
        field.remove(u'[').remove(u']');
        // total() returns a Currency in each case, so the expected value is converted first: an
        // invalid sum over no rows becomes zero, and the integer sum 15 becomes 15 units.
        const norvane::Currency total = !expected.isValid() ? norvane::Currency()
                                        : norvane::data::isCurrency(expected)
                                            ? expected.value<norvane::Currency>()
                                            : norvane::Currency::fromUnits(expected.toLongLong());
        QCOMPARE(ds.total(field), total);
    }
}

void TestDataSearch::aggregatesFollowChanges()
{
    DataSet ds;
    Aggregate *sum = ds.addAggregate(QStringLiteral("s"), QStringLiteral("SUM(Price)"));
    // Both expressions are refused as soon as they are added, before any packet is loaded. A star
    // is good only for counting, and a field name without a function is no aggregate.
    QVERIFY_THROWS_EXCEPTION(DataError,
                             ds.addAggregate(QStringLiteral("bad"), QStringLiteral("SUM(*)")));
    QVERIFY_THROWS_EXCEPTION(DataError,
                             ds.addAggregate(QStringLiteral("bad"), QStringLiteral("Price")));
    DataPacket p = itemsPacket();
    p.rows.clear();
    // Ten thousand rows of 0.0001 sum to exactly 1; a double would drift.
    for (int i = 0; i < 10000; ++i)
        p.rows << Row{i, QStringLiteral("x"), money("0.0001"), 20240101, true};
    ds.loadPacket(p);
    QCOMPARE(sum->value(), money("1"));
    QCOMPARE(ds.total(u"Price"), norvane::Currency::fromUnits(1));
    ds.edit();
    // The other 9999 rows hold 0.9999, and 0.9999 + 1000000.0001 = 1000001. The old 0.0001 of this
    // row must be taken out when the new price goes in.
    ds.fieldByName(u"Price")->setAsString(QStringLiteral("1000000.0001"));
    ds.post();
    QCOMPARE(sum->value(), money("1000001"));
    // Deleting the edited row leaves the 9999 untouched ones. Cancelling the updates then undoes
    // both the delete and the edit, so the sum returns to 1 and not to 1000001.
    ds.deleteRecord();
    QCOMPARE(sum->value(), money("0.9999"));
    ds.cancelUpdates();
    QCOMPARE(sum->value(), money("1"));
    // An inactive aggregate reports no value instead of keeping its last sum.
    sum->setActive(false);
    QVERIFY(!sum->value().isValid());
}

void TestDataSearch::masterDetail()
{
    DataSet master;
    master.loadPacket(itemsPacket());
    // The detail refers to this source by address. It is declared before the detail and is
    // therefore destroyed after it.
    DataSource masterSource(&master);

    DataPacket lines;
    lines.fields = {{QStringLiteral("Trans_id"), FieldType::Int32},
                    {QStringLiteral("Line_no"), FieldType::Int16},
                    {QStringLiteral("Qty"), FieldType::Currency}};
    // The lines of the three masters are interleaved, so the detail has to select by key and
    // cannot rely on neighbouring rows. Master 1 owns 2 + 0.5 + 1.25 = 3.75, master 2 owns 5 and
    // master 3 owns 1.
    lines.rows = {{1, 1, money("2")},
                  {2, 1, money("5")},
                  {1, 2, money("0.5")},
                  {3, 1, money("1")},
                  {1, 3, money("1.25")}};
    DataSet detail;
    Aggregate *qty = detail.addAggregate(QStringLiteral("qty"), QStringLiteral("SUM(Qty)"));
    // The detail's index field and the master field are the two sides of the link: a line shows
    // when its Trans_id equals the master's current Item_id.
    detail.setIndexFieldNames(QStringLiteral("Trans_id"));
    detail.setMasterFields(QStringLiteral("Item_id"));
    detail.setMasterSource(&masterSource);
    detail.loadPacket(lines);
    int detailScrolls = 0;
    // The counter is attached after loading, so it sees only the scrolls caused by the master. One
    // move of the master must give exactly one.
    detail.afterScroll = [&detailScrolls](DataSet &) { ++detailScrolls; };

    QCOMPARE(detail.recordCount(), 3);
    QCOMPARE(qty->value(), money("3.75"));
    master.next();
    QCOMPARE(detail.recordCount(), 1);
    QCOMPARE(qty->value(), money("5"));
    QCOMPARE(detailScrolls, 1);
    // Master 5 has no lines. The detail is then empty and its sum has no value, as with a filter
    // that nothing passes.
    master.last();
    QVERIFY(detail.isEmpty());
    QVERIFY(!qty->value().isValid());

    // A new line takes its master's key.
    master.first();
    detail.append();
    QCOMPARE(detail.fieldByName(u"Trans_id")->asInteger(), 1);
    detail.fieldByName(u"Line_no")->setAsInteger(4);
    detail.fieldByName(u"Qty")->setAsString(QStringLiteral("1"));
    // Moving the master posts the pending line first.
    master.next();
    QCOMPARE(detail.state(), DataSetState::Browse);
    master.first();
    // The posted line is counted with the loaded ones: four lines, and 3.75 + 1 = 4.75.
    QCOMPARE(detail.recordCount(), 4);
    QCOMPARE(qty->value(), money("4.75"));

    // Changing the master's key moves the lines shown.
    master.edit();
    // The detail reacts to the pending key before the master is posted: key 3 shows its single
    // line, and cancelling the edit brings the four lines of key 1 back.
    master.fieldByName(u"Item_id")->setAsInteger(3);
    QCOMPARE(detail.recordCount(), 1);
    master.cancel();
    QCOMPARE(detail.recordCount(), 4);

    // While the master's controls are disabled the detail does not follow; it catches up after.
    master.disableControls();
    master.next();
    QCOMPARE(detail.recordCount(), 4);
    master.enableControls();
    QCOMPARE(detail.recordCount(), 1);

    // Without a master source the detail shows every line.
    detail.setMasterSource(nullptr);
    // The five loaded lines and the one added above are in view together.
    QCOMPARE(detail.recordCount(), 6);
}

} // namespace datasearch_test

NV_TEST_GUILESS_MAIN(datasearch_test::TestDataSearch)
#include "tst_datasearch.moc"
