/*
 * Pins down how one text line becomes a CountLine and how its third and fourth fields become a
 * batch and an expiry. Each slot ending in _data fills a table, and the slot of the same name runs
 * once per row and fetches the columns by name. The parse table serves two slots: one compares a
 * line parsed alone with the row's expected values, the other parses it over the remains of
 * another line and compares it with itself parsed alone. The date rows pass through ParseCountLine
 * first, and its result goes on to ApplyCountDates.
 */
#include "client/stock/stocktaking/CountFileLine.h"
#include "tests/support/TestMain.h"

#include <QTest>

namespace countfileline_test {

using norvane::stock::CountLine;
using norvane::stock::ParseCountLine;

class TestCountFileLine : public QObject
{
    Q_OBJECT
private slots:
    // How a line is taken apart, and which quantities pass as numbers.
    void parse_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("field3");
        QTest::addColumn<QString>("field4");
        QTest::addColumn<QString>("rest");
        // The outcomes are kept as int to match the int column; the checks cast l.outcome the same
        // way.
        const int skip = CountLine::Skip, none = CountLine::NoQuantity;
        const int count = CountLine::Count, stop = CountLine::Stop;
        QTest::newRow("code and quantity") << "A1,5" << count << "A1"
                                           << "5"
                                           << ""
                                           << ""
                                           << "";
        // CR and LF are dropped wherever they stand, inside the code and before the quantity as
        // well as at the end.
        QTest::newRow("line end inside") << "A\r1,\n5\r\n"
                                         << count << "A1"
                                         << "5"
                                         << ""
                                         << ""
                                         << "";
        // Blanks and tabs vanish even from the middle of the code, while around the quantity they
        // are only trimmed; "blank inside" below shows the difference.
        QTest::newRow("blanks in the code") << " A 1\t,  7 " << count << "A1"
                                            << "7"
                                            << ""
                                            << ""
                                            << "";
        // A comma at the very start is passed over, so the code is still A1. In "no code" below a
        // blank stands before the comma, and that makes an empty code and a Skip.
        QTest::newRow("leading comma") << ",A1,5" << count << "A1"
                                       << "5"
                                       << ""
                                       << ""
                                       << "";
        QTest::newRow("all four fields") << "A1,2.5,7,20240615" << count << "A1"
                                         << "2.5"
                                         << "7"
                                         << "20240615"
                                         << "";
        // An empty quantity ends the reading: the 7 behind it does not reach field3, and qty is 0.
        QTest::newRow("empty third field") << "A1,,7" << none << "A1"
                                           << "0"
                                           << ""
                                           << ""
                                           << "";
        // The rest keeps the comma that ended field 4, so it reads ",4,5" and not "4,5".
        QTest::newRow("beyond four fields") << "A1,1,2,3,4,5" << count << "A1"
                                            << "1"
                                            << "2"
                                            << "3"
                                            << ",4,5";
        QTest::newRow("no code") << " ,5" << skip << ""
                                 << "0"
                                 << ""
                                 << ""
                                 << "";
        QTest::newRow("blank line") << "" << skip << ""
                                    << "0"
                                    << ""
                                    << ""
                                    << "";
        QTest::newRow("sign") << "A1,-3" << count << "A1"
                              << "-3"
                              << ""
                              << ""
                              << "";
        // The quantity is compared as the text of the parsed number, so the plus is gone here and
        // ".5" comes back as "0.5".
        QTest::newRow("plus sign") << "A1,+3" << count << "A1"
                                   << "3"
                                   << ""
                                   << ""
                                   << "";
        QTest::newRow("fraction only") << "A1,.5" << count << "A1"
                                       << "0.5"
                                       << ""
                                       << ""
                                       << "";
        QTest::newRow("fourteen digits") << "A1,12345678901234" << count << "A1"
                                         << "12345678901234"
                                         << ""
                                         << ""
                                         << "";
        // One digit more than the row above turns Count into Stop. The code already read stays,
        // qty is 0, and the rest starts at the comma after the refused quantity.
        QTest::newRow("fifteen digits") << "A1,123456789012345,7" << stop << "A1"
                                        << "0"
                                        << ""
                                        << ""
                                        << ",7";
        // A point needs a digit after it, though none before it, as "fraction only" shows.
        QTest::newRow("point without fraction") << "A1,5." << stop << "A1"
                                                << "0"
                                                << ""
                                                << ""
                                                << "";
        QTest::newRow("two points") << "A1,5.5.5" << stop << "A1"
                                    << "0"
                                    << ""
                                    << ""
                                    << "";
        QTest::newRow("sign alone") << "A1,+" << stop << "A1"
                                    << "0"
                                    << ""
                                    << ""
                                    << "";
        QTest::newRow("exponent") << "A1,1e3" << stop << "A1"
                                  << "0"
                                  << ""
                                  << ""
                                  << "";
        // Only the digits 0 to 9 count. QChar::isDigit also accepts this one, so a check built on
        // it would change the outcome.
        QTest::newRow("Arabic-Indic digits") << "A1,٥" << stop << "A1"
                                             << "0"
                                             << ""
                                             << ""
                                             << "";
        // Dropping the blank as in a code would count 12 for "1 2"; the line stops instead.
        QTest::newRow("blank inside") << "A1,1 2" << stop << "A1"
                                      << "0"
                                      << ""
                                      << ""
                                      << "";
    }

    void parse()
    {
        QFETCH(QString, line);
        QFETCH(int, outcome);
        QFETCH(QString, code);
        QFETCH(QString, qty);
        QFETCH(QString, field3);
        QFETCH(QString, field4);
        QFETCH(QString, rest);
        const CountLine l = ParseCountLine(line);
        QCOMPARE(int(l.outcome), outcome);
        QCOMPARE(l.code, code);
        QCOMPARE(l.qty.toString(), qty);
        QCOMPARE(l.field3, field3);
        QCOMPARE(l.field4, field4);
        // Skip and NoQuantity rows are left out, so the empty rest in their rows claims nothing
        // about the parser.
        if (outcome == CountLine::Stop || outcome == CountLine::Count)
            QCOMPARE(l.rest, rest);
        // An error text is there exactly when the outcome is Stop.
        QCOMPARE(l.error.isEmpty(), outcome != CountLine::Stop);
    }

    // A file's lines are parsed one after another into one CountLine: each line reads as it
    // reads alone, whatever the line before it left there.
    void parseOverAnotherLine_data() { parse_data(); }

    void parseOverAnotherLine()
    {
        QFETCH(QString, line);
        const CountLine alone = ParseCountLine(line);
        // The lines parsed first leave different things behind: all four fields and a rest, then a
        // refused quantity with its error, then a code with nothing after its comma.
        for (const QString &before : {QStringLiteral("LONGER-CODE-9,7.5,202405,20250101,more"),
                                      QStringLiteral("X1,abc,left over"), QStringLiteral("Y2,")}) {
            CountLine l;
            ParseCountLine(before, l);
            ParseCountLine(line, l);
            QCOMPARE(int(l.outcome), int(alone.outcome));
            QCOMPARE(l.code, alone.code);
            QCOMPARE(l.qty, alone.qty);
            QCOMPARE(l.field3, alone.field3);
            QCOMPARE(l.field4, alone.field4);
            // The two flags are compared only in this slot; one left set by the four-field line
            // would show up here.
            QCOMPARE(l.hasField3, alone.hasField3);
            QCOMPARE(l.hasField4, alone.hasField4);
            // Compared for every outcome, unlike in parse(), since both sides come from the
            // parser.
            QCOMPARE(l.rest, alone.rest);
            QCOMPARE(l.error, alone.error);
        }
    }

    // The date fields over a batch and expiry already known; field 4 must be a whole number.
    void dates_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("batch");
        QTest::addColumn<int>("expiry");
        // Field 3 serves two purposes: 202406 is taken as an expiry month, while 7 in the next row
        // is a batch.
        QTest::newRow("month") << "A1,1,202406" << true << 0 << 202406;
        QTest::newRow("batch") << "A1,1,7" << true << 7 << 0;
        QTest::newRow("signed batch") << "A1,1,-7" << true << -7 << 0;
        QTest::newRow("not a number ignored") << "A1,1,x7" << true << 0 << 0;
        // The number is too big for the 32-bit batch; it is ignored like "x7", and the call still
        // answers true.
        QTest::newRow("nineteen digits ignored") << "A1,1,1234567890123456789" << true << 0 << 0;
        QTest::newRow("expiry") << "A1,1,,20240615" << true << 0 << 20240615;
        // Field 3 first gives expiry 202406, then 99 in field 4 sets it back to 0 and does not
        // become a batch.
        QTest::newRow("small fourth clears expiry") << "A1,1,202406,99" << true << 0 << 0;
        // With the month already taken from field 3, 200001 becomes the batch and the expiry
        // stays. Without a month, as in "fourth signed", the same number is the expiry.
        QTest::newRow("fourth after month is batch")
            << "A1,1,202406,200001" << true << 200001 << 202406;
        QTest::newRow("fourth signed") << "A1,1,,+200001" << true << 0 << 200001;
        // Field 3 is applied before field 4 is refused, so batch 7 stands although the call
        // answers false.
        QTest::newRow("fourth not whole") << "A1,1,7,2.5" << false << 7 << 0;
        QTest::newRow("fourth sign alone") << "A1,1,7,-" << false << 7 << 0;
    }

    void dates()
    {
        QFETCH(QString, line);
        QFETCH(bool, ok);
        QFETCH(int, batch);
        QFETCH(int, expiry);
        CountLine l = ParseCountLine(line);
        // The bad fourth fields pass the parser as well; only ApplyCountDates refuses them.
        QCOMPARE(int(l.outcome), int(CountLine::Count));
        qint32 b = 0, e = 0;
        QCOMPARE(norvane::stock::ApplyCountDates(l, b, e), ok);
        QCOMPARE(b, batch);
        QCOMPARE(e, expiry);
        // l is not const because a refusal turns its outcome from Count into Stop, and a caller
        // can read the failure there too.
        QCOMPARE(l.outcome == CountLine::Stop, !ok);
    }
};

} // namespace countfileline_test

NV_TEST_GUILESS_MAIN(countfileline_test::TestCountFileLine)
#include "tst_countfileline.moc"
