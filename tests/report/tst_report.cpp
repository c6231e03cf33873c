// The report engine on small templates: expressions, the order names are looked up in, data
// sets of every kind, formats, visibility, growing texts, the template file and its objects.
#include "ReportFixture.h"

#include "platform/core/Clock.h"
#include "platform/data/DataSource.h"
#include "platform/report/BidiRuns.h"
#include "platform/report/ReportFiles.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/Units.h"
#include "tests/support/TestMain.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace report_test {

using namespace norvane;
using namespace norvane::report;
using namespace reporttest;

// Runs the report engine on templates written as XML in the tests or loaded from files. The usual
// path is to bind data sets and callbacks, load the template, call prepare and then read the
// prepared pages: their texts, rectangles and pictures, or the PDF made from them. Each test
// builds its own Report, so none depends on another. Some tests deliberately prepare more pages
// than the engine keeps in memory, to compare pages that come back from its temporary file with
// what went in.
class tst_Report : public QObject
{
    Q_OBJECT

private:
    // Prepares a one-band report printing the text; answers what it printed.
    static QString printOne(Report &r, const QString &text, const QString &format = QString())
    {
        // The text is escaped because it lands in an XML attribute and many expressions contain
        // quotes, < or >. The format goes in as it is, so it must not contain such characters.
        QString xml = QStringLiteral("<band kind=\"MasterData\" height=\"20\"><text name=\"T\" "
                                     "width=\"600\" height=\"20\" text=\"%1\" "
                                     "displayFormat=\"%2\"/></band>")
                          .arg(text.toHtmlEscaped(), format);
        // Loading clears the variables; the caller's ones are put back.
        const auto saved = r.layout().variables;
        // A failure is returned as if it were the printed text, so the comparison in the calling
        // test shows the engine's message.
        if (!r.loadFromData(page(xml).toUtf8()))
            return QStringLiteral("load failed: ") + r.errorString();
        r.layout().variables = saved;
        if (!r.prepare())
            return QStringLiteral("prepare failed: ") + r.errorString();
        // value(0) gives an empty string when no item was printed. A row that expects "" therefore
        // accepts an empty item as well as none.
        return textsOf(r.prepared(), QStringLiteral("T")).value(0);
    }

    // A text item as laid out, placed at its own top left: what printing it decided.
    static QString layoutOf(const DrawItem &d)
    {
        // The result reads like "text 60x20 [font] | line @0,2 50x16", with one " | " part per
        // laid-out line. One string comparison thus covers size, fonts, line breaks and line
        // positions.
        QString out = QStringLiteral("%1 %2x%3 [%4]")
                          .arg(d.text)
                          .arg(d.rect.width())
                          .arg(d.rect.height())
                          .arg(d.families.join(u','));
        for (const TextLine &l : d.lines) {
            // Line rectangles are page coordinates. Taking off the item's own corner makes the
            // same text compare equal wherever its row stands on the page.
            const QRectF r = l.rect.translated(-d.rect.topLeft());
            out += QStringLiteral(" | %1 @%2,%3 %4x%5")
                       .arg(l.text)
                       .arg(r.left())
                       .arg(r.top())
                       .arg(r.width())
                       .arg(r.height());
        }
        return out;
    }

    // The laid-out text items of a prepared report by name, in order.
    static QStringList layoutsOf(const PreparedReport &prepared, const QString &name)
    {
        QStringList out;
        // Items are collected in print order, so for an object printed once per row the list index
        // is the row number. repeatedTextsLayOutAsAlone relies on that.
        for (int i = 0; i < prepared.pageCount(); ++i) {
            for (const auto &d : prepared.page(i)->items) {
                if (d.name == name && d.type == DrawItem::Type::Text)
                    out << layoutOf(d);
            }
        }
        return out;
    }

private slots:
    // Right to left, a left-to-right run with separators or spaces inside is isolated from its
    // first Latin letter or digit to its last, neutrals and brackets around it left to the
    // line; a run never spans Arabic text or a bracket; a word or number alone stays as it is.
    void leftToRightRunsAreIsolated_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("isolated"); // "<" for LRI, ">" for PDI
        QTest::newRow("address") << "العنوان: Olaya St. Riyadh 12"
                                 << "العنوان: <Olaya St. Riyadh 12>";
        // The brackets and the dash between the dates stay outside, which gives two isolates and
        // not one long run.
        QTest::newRow("period") << "الفترة (15-01-2024)  -  (31-01-2024)"
                                << "الفترة (<15-01-2024>)  -  (<31-01-2024>)";
        // Each Latin word stands alone between Arabic text, and neither the word break nor the
        // final full stop makes it a run.
        QTest::newRow("two words") << "A1 صنف B2."
                                   << "A1 صنف B2.";
        QTest::newRow("number") << "هاتف 1"
                                << "هاتف 1";
        // The minus sign goes inside with its number, so the two cannot be separated in a
        // right-to-left line.
        QTest::newRow("negative") << "-3.9"
                                  << "<-3.9>";
        QTest::newRow("range") << "الأصناف 1-5"
                               << "الأصناف <1-5>";
        QTest::newRow("arabic only") << "مستودع"
                                     << "مستودع";
        // A line break ends the run, although a space inside it would not.
        QTest::newRow("lines") << "12 Main\nشارع"
                               << "<12 Main>\nشارع";
    }
    void leftToRightRunsAreIsolated()
    {
        QFETCH(QString, text);
        QFETCH(QString, isolated);
        // The table writes < and > for the invisible marks U+2066 and U+2069. A test text can
        // therefore not contain those two characters itself.
        isolated.replace(u'<', QChar(0x2066)).replace(u'>', QChar(0x2069));
        QCOMPARE(report::isolateLeftToRightRuns(text), isolated);
    }

    void expressions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // A doubled quote inside a literal stands for a single one.
        QTest::newRow("literal with quote") << "['Ali''s']"
                                            << "Ali's";
        QTest::newRow("text around") << "a[1 + 2]b"
                                     << "a3b";
        // In binary floating point this sum is 0.30000000000000004, so the row fails if amounts
        // are added and printed as plain doubles.
        QTest::newRow("money stays exact") << "[0.1 + 0.2]"
                                           << "0.3";
        // Multiplication binds tighter: 2 + 12, where working from left to right would give 20.
        QTest::newRow("precedence") << "[2 + 3 * 4]"
                                    << "14";
        QTest::newRow("division") << "[10 / 4]"
                                  << "2.5";
        // Two expressions in one text, with the dash between them printed as it stands: 17 is 3
        // times 5 plus 2.
        QTest::newRow("div mod") << "[17 div 5]-[17 mod 5]"
                                 << "3-2";
        // With text on one side, + joins the two instead of adding.
        QTest::newRow("concatenation") << "['a' + 1]"
                                       << "a1";
        QTest::newRow("comparison") << "[IIF(2 > 1, 'yes', 'no')]"
                                    << "yes";
        // Both sides of the "or" are false, since 1 = 1 is negated and 2 equals 2. IIF therefore
        // gives its last argument.
        QTest::newRow("and or not") << "[IIF(not (1 = 1) or (2 <> 2), 'x', 'y')]"
                                    << "y";
        // Int cuts towards zero, so -7.25 gives -7; rounding down would give -8.
        QTest::newRow("int frac") << "[Int(-7.25)] [Frac(7.25)]"
                                  << "-7 0.25";
        // Halves go to the even neighbour: 2.5 down to 2 but 3.5 up to 4. Rounding halves away
        // from zero would print 3 for the first.
        QTest::newRow("round half even") << "[Round(2.5)] [Round(3.5)] [Round(-2.5)]"
                                         << "2 4 -2";
        QTest::newRow("abs") << "[Abs(-1.5)]"
                             << "1.5";
        // Positions count from 1, so three characters from position 2 of "Norvane" are "orv".
        QTest::newRow("copy") << "[Copy('Norvane', 2, 3)]"
                              << "orv";
        // A start beyond the end of the text gives an empty result and no error.
        QTest::newRow("copy past end") << "[Copy('ab', 5, 3)]"
                                       << "";
        QTest::newRow("upper trim") << "[UpperCase(Trim('  ab '))]"
                                    << "AB";
        QTest::newRow("format float") << "[FormatFloat('#,##0.00', 1234.5)]"
                                      << "1,234.50";
        // A bracket inside a quoted literal neither opens nor closes an expression, so the scan
        // for the closing bracket has to respect quotes.
        QTest::newRow("bracket in literal") << "['[x]']"
                                            << "[x]";
        // Without a closing bracket there is no expression, and the text prints unchanged.
        QTest::newRow("unclosed bracket") << "a [b"
                                          << "a [b";
        // Dividing by zero prints 0 and lets the report finish; prepare does not fail because of
        // it.
        QTest::newRow("division by zero") << "[5 / 0]"
                                          << "0";
    }
    void expressions()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        Report r;
        QCOMPARE(printOne(r, text), expected);
    }

    void formats_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        // The date picture prints an integer date as the program writes dates, no date blank;
        // other pictures place the digits.
        QTest::newRow("integer date") << "20240310"
                                      << "####-##-##"
                                      << "10-03-2024";
        QTest::newRow("no date") << "0"
                                 << "####-##-##"
                                 << "";
        // The picture has seven places for the seven digits, and its dash is copied through.
        QTest::newRow("digits in a picture") << "1234567"
                                             << "###-####"
                                             << "123-4567";
        QTest::newRow("thousands") << "1234.5"
                                   << "#,##0.00"
                                   << "1,234.50";
        // The picture asks for four decimals, so 1250.25 is filled up with zeros.
        QTest::newRow("four decimals") << "1250.25"
                                       << "#,##0.0000"
                                       << "1,250.2500";
        // The quotes belong to the expression. The value is the text abc, which a number picture
        // leaves alone.
        QTest::newRow("text untouched") << "'abc'"
                                        << "#,##0.00"
                                        << "abc";
    }
    void formats()
    {
        QFETCH(QString, expression);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        Report r;
        // The brackets are added here, so the table holds bare expressions.
        QCOMPARE(printOne(r, u'[' + expression + u']', format), expected);
    }

    // Date and Time print the program's clock, so a fixed clock gives the same page every run.
    void dateAndTimeFollowTheClock()
    {
        // The clock is fixed only while this object lives. Its 5 March 2024, 14:30 corresponds to
        // the integers 20240305 and 1430 used below.
        clock::FixedClock fixed(QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
        Report r;
        // The expected text comes from the program's own date rules, so this test follows those
        // rules and does not fix a date format itself.
        const QString expected = data::intDateTimeRules().dateToText(20240305) + u' '
                                 + data::intDateTimeRules().timeToText(1430, true);
        QCOMPARE(printOne(r, QStringLiteral("[Date] [Time]")), expected);
    }

    void variableTextStaysText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("quote") << "Ali's Store";
        // Put between quotes without doubling its own, this value would turn into an expression
        // that prints the page number. It has to come out as plain characters.
        QTest::newRow("expression-like") << "' + Page + '";
        QTest::newRow("arabic") << "مؤسسة علي";
    }
    void variableTextStaysText()
    {
        QFETCH(QString, value);
        Report r;
        // The variable is stored as a quoted literal: Ali's Store becomes 'Ali''s Store'.
        // Evaluating that literal gives the original text back.
        r.setVariableText(QStringLiteral("Firm"), value);
        QCOMPARE(printOne(r, QStringLiteral("[Firm]")), value);
        // The variable was set as "Firm" and is asked for as "firm", so names ignore case. What
        // comes back is the stored expression with its quotes, not the bare value.
        QCOMPARE(r.variable(QStringLiteral("firm")), Report::quoted(value));
    }

    void nameOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // The data set has the fields Page and Code; onGetValue answers Line, Code, Answered
        // and Blank (empty); the variables are Answered, Blank and Code.
        QTest::newRow("field beats system") << "Page"
                                            << "from field";
        // Code exists in all three places, as a field, an answer and a variable, and the field has
        // to win.
        QTest::newRow("field beats answer") << "Code"
                                            << "C-1";
        // Line is the engine's own row number, 1 for the only row, and the callback's answer to
        // that name is not used.
        QTest::newRow("system beats answer") << "Line"
                                             << "1";
        QTest::newRow("answer beats variable") << "Answered"
                                               << "from answer";
        QTest::newRow("empty answer falls through") << "Blank"
                                                    << "from variable";
        // A name with its data set in front, and with the field in quotes, leads to the same
        // field.
        QTest::newRow("qualified field") << "db1.\"Code\""
                                         << "C-1";
    }
    void nameOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        data::DataSet ds;
        fill(ds, {"Page:string", "Code:string"},
             {{QStringLiteral("from field"), QStringLiteral("C-1")}});
        Report r;
        r.bindDataSet(QStringLiteral("db1"), &ds);
        r.onGetValue = [](const QString &n) -> QVariant {
            if (n == u"Line" || n == u"Code" || n == u"Answered")
                return QStringLiteral("from answer");
            // An empty string is a valid QVariant, unlike the invalid one returned at the end.
            // Both have to count as no answer, or the variable Blank would never be reached.
            if (n == u"Blank")
                return QString();
            return QVariant();
        };
        // The name is escaped because the qualified row contains double quotes, which would end
        // the text attribute early.
        const QString xml =
            page(QStringLiteral("<band kind=\"MasterData\" dataSet=\"db1\" height=\"20\"><text "
                                "name=\"T\" width=\"600\" height=\"20\" text=\"[%1]\"/></band>")
                     .arg(name.toHtmlEscaped()),
                 QStringLiteral("<variable name=\"Answered\" expression=\"'from variable'\"/>"
                                "<variable name=\"Blank\" expression=\"'from variable'\"/>"
                                "<variable name=\"Code\" expression=\"'from variable'\"/>"));
        QVERIFY2(r.loadFromData(xml.toUtf8()), qPrintable(r.errorString()));
        QVERIFY2(r.prepare(), qPrintable(r.errorString()));
        QCOMPARE(textsOf(r.prepared(), QStringLiteral("T")), QStringList{expected});
        // Each name was found somewhere, so no unknown-name warning may appear, not even for
        // Blank, whose first answer was empty.
        QVERIFY(r.warnings().isEmpty());
    }

    // An aggregate in a data band's own object runs over the rows printed so far, the row
    // being printed included; the summary's sum is not changed by it, and a second run
    // starts again from nothing.
    void runningTotalInDataBand()
    {
        // The amounts 10, -4 and 30 give running totals of 10, 6 and 36. With the 5 added in the
        // row's text they print as 15, 11 and 41.
        data::DataSet rows;
        fill(rows, {"Amount:currency"},
             {{QVariant::fromValue(Currency::fromUnits(10))},
              {QVariant::fromValue(Currency::fromUnits(-4))},
              {QVariant::fromValue(Currency::fromUnits(30))}});
        Report r;
        r.bindDataSet(QStringLiteral("db1"), &rows);
        QVERIFY(r.loadFromData(
            page(QStringLiteral(
                     "<band kind=\"MasterData\" dataSet=\"db1\" height=\"20\"><text name=\"Row\" "
                     "width=\"200\" height=\"20\" text=\"[db1.Amount] [5 + SUM(db1.Amount)]\"/>"
                     "</band><band kind=\"ReportSummary\" height=\"20\"><text name=\"Sum\" "
                     "width=\"200\" height=\"20\" text=\"[SUM(db1.Amount)]\"/></band>"))
                .toUtf8()));
        // The second run uses the same report without loading it again. Totals kept from the first
        // run would show up here as 51 in the first row and 72 in the summary.
        for (int run = 0; run < 2; ++run) {
            QVERIFY2(r.prepare(), qPrintable(r.errorString()));
            QCOMPARE(textsOf(r.prepared(), QStringLiteral("Row")),
                     (QStringList{"10 15", "-4 11", "30 41"}));
            QCOMPARE(textsOf(r.prepared(), QStringLiteral("Sum")), QStringList{"36"});
        }
    }

    void userDataSetStaysOnLastRow()
    {
        const QList<int> rows = {10, 20, 30};
        // The position belongs to the test, and the report can move it only through the two
        // callbacks. The -1 marks that onFirst has not been called yet.
        int current = -1, firsts = 0, nexts = 0;
        UserDataSet set;
        set.recordCount = int(rows.size());
        set.onFirst = [&] {
            ++firsts;
            current = 0;
        };
        // For three records the engine may call this only twice. A third call would move past the
        // end, where rows.value gives 0, and the summary would print 0 and not the last row's 30.
        set.onNext = [&] {
            ++nexts;
            ++current;
        };
        Report r;
        r.bindUserDataSet(QStringLiteral("db1"), &set);
        r.onGetValue = [&](const QString &n) -> QVariant {
            // The same answer serves [db1.Amount] in the rows and the bare [Amount] in the
            // summary.
            if (n.compare(u"Amount", Qt::CaseInsensitive) == 0)
                return QVariant::fromValue<qlonglong>(rows.value(current));
            return QVariant();
        };
        QVERIFY(r.loadFromData(
            page(
                QStringLiteral(
                    "<band kind=\"MasterData\" dataSet=\"db1\" height=\"20\"><text name=\"Row\" "
                    "width=\"200\" height=\"20\" text=\"[db1.Amount]\"/></band>"
                    "<band kind=\"ReportSummary\" height=\"20\"><text name=\"Last\" width=\"200\" "
                    "height=\"20\" text=\"[Amount] [SUM(Amount)]\"/></band>"))
                .toUtf8()));
        QVERIFY2(r.prepare(), qPrintable(r.errorString()));
        QCOMPARE(firsts, 1);
        QCOMPARE(nexts, 2);
        QCOMPARE(textsOf(r.prepared(), QStringLiteral("Row")), (QStringList{"10", "20", "30"}));
        // The summary reads the value of the row the set was left on, 30, beside the sum 10 + 20 +
        // 30.
        QCOMPARE(textsOf(r.prepared(), QStringLiteral("Last")), QStringList{"30 60"});
    }

    // Invoices with their own lines and notes (two detail bands under one master), a deleted
    // mark on the deleted invoice only, and a name of three lines growing its band.
    void invoicesWithDetails()
    {
        data::DataSet head, lines, notes;
        fill(head, {"Trans_id:int32", "Deleted:int16", "VendorName:string"},
             {{1, 0, QStringLiteral("Short name")},
              {2, 1, QStringLiteral("First line\r\nSecond line\r\nThird line")}});
        fill(lines, {"Trans_id:int32", "Item_id:string", "Qty:currency"},
             {{1, "A", QVariant::fromValue(Currency::fromUnits(1))},
              {1, "B", QVariant::fromValue(Currency::fromUnits(2))},
              {1, "C", QVariant::fromValue(Currency::fromString(u"3.5"))},
              {2, "D", QVariant::fromValue(Currency::fromUnits(4))},
              {2, "E", QVariant::fromValue(Currency::fromUnits(5))}});
        fill(notes, {"Trans_id:int32", "Note:string"}, {{2, QStringLiteral("late")}});
        data::DataSource headSource(&head);
        // Both detail sets follow the invoice the report stands on, through Trans_id. Invoice 1
        // thus sees lines A, B and C and no note, while invoice 2 sees D and E and the one note.
        for (data::DataSet *detail : {&lines, &notes}) {
            detail->setMasterFields(QStringLiteral("Trans_id"));
            detail->setMasterSource(&headSource);
        }
        Report r;
        r.bindDataSet(QStringLiteral("db1"), &head);
        r.bindDataSet(QStringLiteral("db2"), &lines);
        r.bindDataSet(QStringLiteral("db3"), &notes);
        QVERIFY2(r.load(sourceDir() + QStringLiteral("/437.fr3")), qPrintable(r.errorString()));
        QVERIFY2(r.prepare(), qPrintable(r.errorString()));
        const auto &p = r.prepared();
        // The line numbers start again at 1 for every invoice.
        QCOMPARE(textsOf(p, QStringLiteral("LineText")),
                 (QStringList{"1. A x 1", "2. B x 2", "3. C x 3.5", "1. D x 4", "2. E x 5"}));
        // Invoice 1 has no notes, so its second detail band prints nothing at all.
        QCOMPARE(textsOf(p, QStringLiteral("NoteText")), QStringList{"Note: late"});
        QCOMPARE(textsOf(p, QStringLiteral("DeletedMark")), QStringList{"DELETED"});

        // The mark sits beside invoice 2; the three-line name grows invoice 2's band.
        const QJsonArray items =
            p.toJson()[QStringLiteral("pages")][0][QStringLiteral("items")].toArray();
        double markTop = -1, secondInvoiceTop = -1, firstNameHeight = 0, secondNameHeight = 0;
        for (const auto &v : items) {
            const auto o = v.toObject();
            const QString name = o[QStringLiteral("name")].toString();
            if (name == u"DeletedMark")
                markTop = o[QStringLiteral("top")].toDouble();
            if (name == u"InvoiceNo" && o[QStringLiteral("text")].toString() == u"Invoice 2")
                secondInvoiceTop = o[QStringLiteral("top")].toDouble();
            // The first name met goes into firstNameHeight and the next into secondNameHeight,
            // with 0 meaning not seen yet. This depends on the items being listed in print order.
            if (name == u"VendorName") {
                (firstNameHeight == 0 ? firstNameHeight : secondNameHeight) =
                    o[QStringLiteral("height")].toDouble();
            }
        }
        QCOMPARE(markTop, secondInvoiceTop);
        // One line of text between paddings of 2; three lines grow the text and the band.
        QVERIFY(firstNameHeight >= 20.0);
        // Without the padding of 4, three lines must be three times as high as one. Heights of 20
        // and 52, for example, give 48 - 3 * 16 = 0. A difference below 1 is allowed for rounding.
        QVERIFY2(qAbs((secondNameHeight - 4) - 3 * (firstNameHeight - 4)) < 1,
                 qPrintable(QStringLiteral("%1 %2").arg(firstNameHeight).arg(secondNameHeight)));
        // The JSON form has to list each item of the page, since the positions checked here were
        // read from it.
        QCOMPARE(r.prepared().page(0)->items.size(), items.size());
        // Lines of invoice 2 start below its grown name, not on it.
        double firstLineOfTwo = 0;
        for (const auto &v : items) {
            const auto o = v.toObject();
            if (o[QStringLiteral("text")].toString() == u"1. D x 4")
                firstLineOfTwo = o[QStringLiteral("top")].toDouble();
        }
        QVERIFY(firstLineOfTwo >= secondInvoiceTop + 22 + secondNameHeight);
    }

    void copiesPrintLabels()
    {
        Report r;
        QVERIFY(r.load(sourceDir() + QStringLiteral("/460.fr3")));
        // The number of copies is given as text here, and qtResourceAndPdfPages gives it as a
        // number. The template has to accept both.
        r.setVariableText(QStringLiteral("_CopiesNo"), QStringLiteral("3"));
        r.setVariableText(QStringLiteral("_ItemNo"), QStringLiteral("100"));
        r.setVariableText(QStringLiteral("_ItemName"), QStringLiteral("Item Name"));
        r.setVariableText(QStringLiteral("_ItemPrice"), QStringLiteral("Price"));
        QVERIFY2(r.prepare(), qPrintable(r.errorString()));
        // Three copies mean three labels, each on a page of its own as the page count shows.
        QCOMPARE(textsOf(r.prepared(), QStringLiteral("MSN")), (QStringList{"100", "100", "100"}));
        QCOMPARE(r.prepared().pageCount(), 3);
        // The picture is for people to look at; the test itself only checks that it could be
        // written.
        QVERIFY(ImageOutput::save(r.prepared(), 0, reviewDir() + QStringLiteral("/460_label.png"),
                                  192));
    }

    void beforePrintChangesThePrintedInstance()
    {
        data::DataSet ds;
        fill(ds, {"Item_id:string"}, {{"A"}, {"B"}});
        Report r;
        r.bindDataSet(QStringLiteral("db2"), &ds);
        QVERIFY(r.loadFromData(
            page(QStringLiteral(
                     "<band kind=\"MasterData\" dataSet=\"db2\" height=\"40\">"
                     "<picture name=\"Photo\" width=\"40\" height=\"40\" description=\"Item\"/>"
                     "<text name=\"T\" left=\"50\" width=\"100\" height=\"20\" "
                     "text=\"[db2.Item_id]\"/>"
                     "</band>"))
                .toUtf8()));
        QStringList seen;
        // The callback gets the object about to be printed and may change it. It runs for each
        // object in each row, so two rows of two objects leave four names in seen.
        r.onBeforePrint = [&](ReportObject &o) {
            if (o.description == u"Item") {
                // The picture is twice as wide as high. Fitted into the 40 by 40 box with its
                // shape kept, it becomes the 40 by 20 checked below.
                QImage image(8, 4, QImage::Format_RGB32);
                image.fill(Qt::red);
                o.picture = image;
            }
            // The new text still contains an expression, which is evaluated after the callback.
            // That is why the rows print <A> and <B>.
            if (o.name == u"T")
                o.text = QStringLiteral("<[db2.Item_id]>");
            seen << o.name;
        };
        QVERIFY2(r.prepare(), qPrintable(r.errorString()));
        QCOMPARE(textsOf(r.prepared(), QStringLiteral("T")), (QStringList{"<A>", "<B>"}));
        QCOMPARE(seen.size(), 4);
        // The template keeps its own text and no picture; the printed picture kept its shape.
        QCOMPARE(r.findObject(QStringLiteral("t"))->text, QStringLiteral("[db2.Item_id]"));
        QVERIFY(r.findObject(QStringLiteral("photo"))->picture.isNull());
        // The picture stands before the text in the band, so it is the first item on the page.
        const auto &item = r.prepared().page(0)->items.front();
        QCOMPARE(item.type, DrawItem::Type::Image);
        QCOMPARE(item.rect.width(), 40.0);
        QCOMPARE(item.rect.height(), 20.0);
    }

    void aggregatesOfHeaderAndFooter()
    {
        data::DataSet ds;
        fill(ds, {"N:currency", "Name:string"},
             {{QVariant::fromValue(Currency::fromString(u"2.5")), "b"},
              {QVariant::fromValue(Currency::fromString(u"-1")), "c"},
              {QVariant::fromValue(Currency::fromString(u"10.0001")), "a"}});
        Report r;
        r.bindDataSet(QStringLiteral("db1"), &ds);
        // The header and footer sit inside the data band's element and belong to it. One prints
        // before its first row and the other after its last.
        QVERIFY(r.loadFromData(
            page(QStringLiteral(
                     "<band kind=\"MasterData\" dataSet=\"db1\" height=\"20\">"
                     "<text name=\"Row\" width=\"100\" height=\"20\" text=\"[Line]:[N]\"/>"
                     "<band kind=\"Header\" height=\"20\"><text name=\"Head\" width=\"100\" "
                     "height=\"20\" text=\"Amounts\"/></band>"
                     "<band kind=\"Footer\" height=\"20\"><text name=\"Foot\" width=\"600\" "
                     "height=\"20\" text=\"[COUNT()] [MIN(N)] [MAX(N)] [SUM(N)] [MIN(Name)] "
                     "[MAX(Name)] [N]\"/></band></band>"))
                .toUtf8()));
        QVERIFY2(r.prepare(), qPrintable(r.errorString()));
        // The footer counts 3 rows and sums 2.5 - 1 + 10.0001 to 11.5001. MIN and MAX also work on
        // text, giving a and c. The bare [N] at the end still shows the last row's value.
        QCOMPARE(r.prepared().texts(0), (QStringList{"Amounts", "1:2.5", "2:-1", "3:10.0001",
                                                     "3 -1 10.0001 11.5001 a c 10.0001"}));
    }

    void qtResourceAndPdfPages()
    {
        Report r;
        // The path starts with ":/", so this template comes from the resources built into the
        // program and not from a folder.
        QVERIFY2(r.load(QStringLiteral(":/reports/460.fr3")), qPrintable(r.errorString()));
        r.setVariable(QStringLiteral("_CopiesNo"), QStringLiteral("2"));
        r.setVariableText(QStringLiteral("_ItemNo"), QStringLiteral("7"));
        QVERIFY(r.prepare());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
        QString error;
        QVERIFY2(PdfOutput::write(r.prepared(), pdf, &error), qPrintable(error));
        // A missing tool fails the test and does not skip it, so the page check cannot silently
        // drop out.
        if (tool(QStringLiteral("pdfinfo")).isEmpty())
            QFAIL("pdfinfo (poppler-utils) is not installed: run scripts/setup.sh");
        QProcess info;
        info.start(tool(QStringLiteral("pdfinfo")), {pdf});
        QVERIFY(info.waitForFinished(60000));
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        // The pattern ends with a line break, so 20 or 21 pages would not pass for 2.
        QVERIFY2(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))),
                 qPrintable(out));
        // 100 x 45 mm: 283.5 x 127.6 points, which the PDF writer rounds to whole points.
        QVERIFY2(out.contains(QRegularExpression(
                     QStringLiteral("Page size:\\s+28[34](\\.\\d+)? x 12[78](\\.\\d+)? pts"))),
                 qPrintable(out));
    }

    // Lines shaped at layout are drawn into a PDF as they were shaped; the page prints as the
    // painter prints the same lines laid out anew: the same text read back, the same pixels.
    // Twenty pages, so that most come back from the report's temporary file.
    // Pages kept in the temporary file read back whole after more pages were written behind
    // the ones read, in every way of reading them, and again after the report is cleared.
    void pagesReadBackWhileTheFileGrows()
    {
        const auto pageOf = [](int n) {
            PreparedPage p;
            for (int i = 0; i < 30; ++i) {
                DrawItem d;
                d.type = DrawItem::Type::Text;
                d.rect = QRectF(10, 20 * i, 200, 18);
                d.text = QStringLiteral("صفحة %1 سطر %2").arg(n).arg(i);
                p.items.push_back(d);
            }
            return p;
        };
        const auto lastText = [](const PreparedReport &r, int index) {
            QString last;
            r.forEachText(index, [&](const PageText &t) { last = t.text; });
            return last;
        };
        PreparedReport r;
        // The second round reuses the cleared report, so anything left over in the temporary file
        // would surface as a wrong page.
        for (int round = 0; round < 2; ++round) {
            int pages = 0;
            // The first stop is just past the memory limit. After the reads there, more pages are
            // added up to three times the limit, so writing resumes after reading and all pages
            // are then read once more.
            for (const int upTo :
                 {PreparedReport::kPagesInMemory + 3, 3 * PreparedReport::kPagesInMemory}) {
                while (pages < upTo)
                    r.addPage(pageOf(pages++));
                for (int i = 0; i < pages; ++i) {
                    const QString expected = QStringLiteral("صفحة %1 سطر 29").arg(i);
                    QCOMPARE(lastText(r, i), expected);
                    QCOMPARE(r.texts(i).size(), 30);
                    QCOMPARE(r.texts(i).constLast(), expected);
                }
                int visited = 0;
                r.forEachPage([&](int i, const PreparedPage &p) {
                    // A page counts only when its last text fits its index. The comparison below
                    // therefore checks the number of pages and their order together.
                    visited += p.items.back().text == QStringLiteral("صفحة %1 سطر 29").arg(i);
                    return true;
                });
                QCOMPARE(visited, pages);
            }
            r.clear();
            QCOMPARE(r.pageCount(), 0);
        }
    }

    // A page of every kind of item, texts among the others, comes back from the temporary
    // file field for field, and a visit of its texts there meets what it meets in memory.
    void pagesOfEveryItemComeBackWhole()
    {
        PreparedPage page;
        page.widthMm = 148;
        page.heightMm = 210;
        // The pointer returned leads into the page's item list, and the next add may move the
        // items. Each item is therefore filled in completely before another is added.
        const auto add = [&page](DrawItem::Type type, const QString &name, const QRectF &rect) {
            DrawItem &d = page.items.emplace_back();
            d.type = type;
            d.name = name;
            d.rect = rect;
            return &d;
        };
        add(DrawItem::Type::Rect, QStringLiteral("Box"), QRectF(1, 2, 300, 40))->fill = Qt::gray;
        DrawItem *arabic = add(DrawItem::Type::Text, QStringLiteral("A"), QRectF(5, 6, 90, 20));
        arabic->text = QStringLiteral("سكر أبيض");
        arabic->rightToLeft = true;
        arabic->bold = true;
        arabic->align = Qt::AlignRight | Qt::AlignVCenter;
        arabic->families = {QStringLiteral("Noto Naskh Arabic")};
        // The lines have their texts and places but no shaping result, which the null at the end
        // stands for. The comparison below covers just the text and the rectangle of each line.
        arabic->lines = {{arabic->text, QRectF(5, 6, 90, 10), nullptr},
                         {QStringLiteral("سطر"), QRectF(5, 16, 90, 10), nullptr}};
        DrawItem *line = add(DrawItem::Type::Line, QStringLiteral("L"), QRectF(0, 50, 300, 0));
        line->frameWidth = 2.5;
        line->frameColor = Qt::blue;
        DrawItem *amount = add(DrawItem::Type::Text, QStringLiteral("N"), QRectF(100, 6, 60, 20));
        amount->text = QStringLiteral("1,250.50");
        amount->fontSize = 12;
        amount->italic = true;
        amount->color = Qt::darkGreen;
        amount->frame = true;
        DrawItem *image = add(DrawItem::Type::Image, QStringLiteral("Photo"), QRectF(0, 60, 8, 4));
        image->image = QImage(8, 4, QImage::Format_RGB32);
        image->image.fill(Qt::red);
        image->smooth = false;
        DrawItem *bars = add(DrawItem::Type::Bars, QStringLiteral("Code"), QRectF(0, 70, 90, 30));
        bars->bars = {QRectF(0, 70, 1, 25), QRectF(3, 70, 2, 25)};
        // A barcode has a text as well, but it is not a text item and must not turn up among the
        // visited texts.
        bars->text = QStringLiteral("123");
        bars->families = {QStringLiteral("DejaVu Sans Mono")};
        add(DrawItem::Type::Text, QStringLiteral("Empty"), QRectF(200, 6, 60, 20));

        // Inside this test the name hides the helper from the fixture. This one goes through
        // forEachText and writes down everything a visit reports, so that visits before and after
        // the page left memory can be compared.
        const auto textsOf = [](const PreparedReport &r, int index) {
            QStringList out;
            r.forEachText(index, [&](const PageText &t) {
                out << QStringLiteral("%1 %2,%3 %4x%5 b%6 r%7 a%8 n%9")
                           .arg(t.text)
                           .arg(t.rect.x())
                           .arg(t.rect.y())
                           .arg(t.rect.width())
                           .arg(t.rect.height())
                           .arg(t.bold)
                           .arg(t.rightToLeft)
                           .arg(t.align)
                           .arg(t.length);
            });
            return out;
        };
        PreparedReport r;
        r.addPage(page);
        const QStringList inMemory = textsOf(r, 0);
        // The three are A, N and the empty text; the box, the line, the picture and the barcode
        // are passed over.
        QCOMPARE(inMemory.size(), 3);
        // As many blank pages as memory holds push the first page out into the temporary file, so
        // the reads below come from there.
        for (int i = 0; i < PreparedReport::kPagesInMemory; ++i)
            r.addPage(PreparedPage{});
        QCOMPARE(textsOf(r, 0), inMemory);
        int places = 0;
        // With false as the last argument the visit leaves the text empty but still reports its
        // length. A and N are counted that way; the empty item has length 0 and is not, hence 2.
        r.forEachText(
            0, [&](const PageText &t) { places += t.text.isEmpty() && t.length > 0; }, false);
        QCOMPARE(places, 2);
        const auto back = r.page(0);
        QCOMPARE(back->widthMm, page.widthMm);
        QCOMPARE(back->heightMm, page.heightMm);
        QCOMPARE(back->items.size(), page.items.size());
        // Fields are compared one by one, so a failure names the field that was lost. The sizes
        // were checked just before, which keeps the index within both lists.
        for (size_t i = 0; i < page.items.size(); ++i) {
            const DrawItem &a = page.items[i];
            const DrawItem &b = back->items[i];
            QCOMPARE(b.type, a.type);
            QCOMPARE(b.name, a.name);
            QCOMPARE(b.rect, a.rect);
            QCOMPARE(b.text, a.text);
            QCOMPARE(b.families, a.families);
            QCOMPARE(b.fontSize, a.fontSize);
            QCOMPARE(b.bold, a.bold);
            QCOMPARE(b.italic, a.italic);
            QCOMPARE(b.rightToLeft, a.rightToLeft);
            QCOMPARE(b.align, a.align);
            QCOMPARE(b.color, a.color);
            QCOMPARE(b.frame, a.frame);
            QCOMPARE(b.frameWidth, a.frameWidth);
            QCOMPARE(b.frameColor, a.frameColor);
            QCOMPARE(b.fill, a.fill);
            QCOMPARE(b.image, a.image);
            QCOMPARE(b.smooth, a.smooth);
            QCOMPARE(b.bars, a.bars);
            QCOMPARE(b.lines.size(), a.lines.size());
            for (qsizetype l = 0; l < a.lines.size(); ++l) {
                QCOMPARE(b.lines[l].text, a.lines[l].text);
                QCOMPARE(b.lines[l].rect, a.lines[l].rect);
            }
        }
    }

    void shapedLinesPrintAsLaidOutAnew()
    {
        data::DataSet rows;
        QList<data::Row> values;
        // The 800 rows are there to fill more pages than memory holds, which is checked after
        // prepare. Arabic and Latin texts alternate between the columns so that both directions
        // are shaped.
        for (int i = 1; i <= 20 * 40; ++i)
            values.append({i, QStringLiteral("سكر أبيض رقم %1").arg(i),
                           QStringLiteral("Item %1, fine").arg(i)});
        fill(rows,
             {QStringLiteral("Id:integer"), QStringLiteral("NameA"), QStringLiteral("NameE")},
             values);
        Report r;
        r.bindDataSet(QStringLiteral("db1"), &rows);
        // The four objects cover right alignment, right-to-left text, centred bold text in another
        // size, and a text without wrapping that is much longer than its 40 wide box.
        const QString bands = QStringLiteral(
            "<band kind=\"MasterData\" dataSet=\"db1\" height=\"24\">"
            "<text name=\"Id\" width=\"80\" height=\"20\" text=\"[db1.Id]\" align=\"right\"/>"
            "<text name=\"A\" left=\"90\" width=\"200\" height=\"20\" text=\"[db1.NameA]\" "
            "rightToLeft=\"1\"/>"
            "<text name=\"E\" left=\"300\" width=\"160\" height=\"20\" text=\"[db1.NameE]\" "
            "align=\"center\" fontSize=\"12\" bold=\"1\"/>"
            "<text name=\"Cut\" left=\"470\" width=\"40\" height=\"20\" wordWrap=\"0\" "
            "text=\"[db1.NameE] is longer than its box\"/>"
            "</band>");
        QVERIFY2(r.loadFromData(page(bands).toUtf8()), qPrintable(r.errorString()));
        QVERIFY2(r.prepare(), qPrintable(r.errorString()));
        QVERIFY(r.prepared().pageCount() > PreparedReport::kPagesInMemory);
        // The same pages with the shaped lines left out: the painter lays each line out.
        PreparedReport anew;
        bool shaped = false;
        for (int i = 0; i < r.prepared().pageCount(); ++i) {
            // This copies the whole page, so clearing the shaped lines leaves the report's own
            // page as it is.
            PreparedPage copy = *r.prepared().page(i);
            for (DrawItem &d : copy.items) {
                for (TextLine &l : d.lines) {
                    // Remembers whether any line was shaped at all. Without one, both PDFs would
                    // be written the same way and their equality would prove nothing.
                    shaped = shaped || l.shaped;
                    l.shaped = nullptr;
                }
            }
            anew.addPage(std::move(copy));
        }
        QVERIFY(shaped);
        QTemporaryDir dir;
        const QString shapedPdf = dir.filePath(QStringLiteral("shaped.pdf"));
        const QString anewPdf = dir.filePath(QStringLiteral("anew.pdf"));
        QVERIFY(PdfOutput::write(r.prepared(), shapedPdf));
        QVERIFY(PdfOutput::write(anew, anewPdf));
        if (tool(QStringLiteral("pdftotext")).isEmpty()
            || tool(QStringLiteral("pdftoppm")).isEmpty())
            QFAIL("pdftotext or pdftoppm (poppler-utils) is not installed: run scripts/setup.sh");
        // The exit state is not looked at. A tool that fails gives an empty output, which the
        // search for an expected item then catches.
        const auto run = [](const QString &program, const QStringList &args) {
            QProcess p;
            p.start(tool(program), args);
            p.waitForFinished(120000);
            return p.readAllStandardOutput();
        };
        const QByteArray text = run(QStringLiteral("pdftotext"), {shapedPdf, QStringLiteral("-")});
        // Item 790 is among the last of the 800 rows, so finding it shows that the late pages were
        // written too.
        QVERIFY(text.contains("Item 790,"));
        QCOMPARE(text, run(QStringLiteral("pdftotext"), {anewPdf, QStringLiteral("-")}));
        // The first page and one from the temporary file, at 150 dots per inch.
        for (const int page : {1, 20}) {
            const auto image = [&](const QString &pdf, const QString &name) {
                const QString n = QString::number(page);
                // With -singlefile no page number is added to the output's name, so the picture
                // can be opened as name.pgm.
                run(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("150"),
                     QStringLiteral("-f"), n, QStringLiteral("-l"), n,
                     QStringLiteral("-singlefile"), pdf, dir.filePath(name)});
                return QImage(dir.filePath(name + QStringLiteral(".pgm")))
                    .convertToFormat(QImage::Format_Grayscale8);
            };
            const QImage a = image(shapedPdf, QStringLiteral("shaped"));
            const QImage b = image(anewPdf, QStringLiteral("anew"));
            // A picture that was not read has size 0 by 0, and two such pictures would agree in
            // every pixel. The size check after this covers the second picture.
            QVERIFY(!a.isNull());
            QCOMPARE(a.size(), b.size());
            // Counts the pixels whose grey values are more than 48 of 255 apart. Slight
            // differences at the edges of letters pass, but a shifted or missing glyph does not.
            int differing = 0;
            for (int y = 0; y < a.height(); ++y) {
                const uchar *pa = a.constScanLine(y);
                const uchar *pb = b.constScanLine(y);
                for (int x = 0; x < a.width(); ++x)
                    differing += qAbs(int(pa[x]) - int(pb[x])) > 48;
            }
            QCOMPARE(differing, 0);
        }
    }

    // Pictures from a blob field and from a file beside the template.
    void picturesFromFieldAndFile()
    {
        QTemporaryDir dir;
        // The file's picture is four times as wide as high and becomes 80 by 20 in its 80 by 40
        // box. The field's picture is 10 by 20 and becomes 20 by 40 in its square box.
        QImage wide(40, 10, QImage::Format_RGB32);
        wide.fill(Qt::blue);
        QVERIFY(wide.save(dir.filePath(QStringLiteral("logo.png"))));
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QImage tall(10, 20, QImage::Format_RGB32);
        tall.fill(Qt::green);
        QVERIFY(tall.save(&buffer, "PNG"));
        data::DataSet ds;
        fill(ds, {"Photo:blob"}, {{png}, {QByteArray()}});
        Report r;
        r.bindDataSet(QStringLiteral("db2"), &ds);
        QVERIFY(r.loadFromData(
            page(QStringLiteral(
                     "<band kind=\"MasterData\" dataSet=\"db2\" height=\"40\">"
                     "<picture name=\"Photo\" width=\"40\" height=\"40\" dataField=\"db2.Photo\"/>"
                     "<picture name=\"Logo\" left=\"50\" width=\"80\" height=\"40\" "
                     "file=\"logo.png\"/></band>"))
                .toUtf8()));
        // The template came from memory and had no folder of its own. Saving it next to logo.png
        // and loading it from there gives the bare file name a place to be looked up in.
        const QString file = dir.filePath(QStringLiteral("x.fr3"));
        QVERIFY(r.save(file));
        QVERIFY(r.load(file));
        QVERIFY2(r.prepare(), qPrintable(r.errorString()));
        QList<QRectF> photos, logos;
        // Items without an image are passed over, so only pictures that really print are sorted
        // into the two lists.
        for (const DrawItem &d : r.prepared().page(0)->items) {
            if (d.image.isNull())
                continue;
            (d.name == u"Photo" ? photos : logos) << d.rect;
        }
        QCOMPARE(photos.size(), 1); // the second row has no picture
        QCOMPARE(photos[0].size(), QSizeF(20, 40));
        // The logo does not depend on the row's data and prints in both rows, including the one
        // whose blob is empty.
        QCOMPARE(logos.size(), 2);
        QCOMPARE(logos[0].size(), QSizeF(80, 20));
    }

    void errorsAndUnknownNames()
    {
        Report r;
        QVERIFY(r.loadFromData(
            page(
                QStringLiteral(
                    "<band kind=\"MasterData\" height=\"20\" rowCount=\"2\"><text name=\"Broken\" "
                    "width=\"100\" height=\"20\" text=\"[1 + ]\"/></band>"))
                .toUtf8()));
        // A broken expression stops the whole run. The message begins with the object's name and
        // quotes the expression, and no half-finished page is left behind.
        QVERIFY(!r.prepare());
        QVERIFY2(r.errorString().startsWith(u"Broken: "), qPrintable(r.errorString()));
        QVERIFY(r.errorString().contains(u"1 + "));
        QCOMPARE(r.prepared().pageCount(), 0);

        QVERIFY(r.loadFromData(
            page(QStringLiteral(
                     "<band kind=\"MasterData\" height=\"20\" rowCount=\"2\"><text name=\"T\" "
                     "width=\"100\" height=\"20\" text=\"a[Nobody]b\"/></band>"))
                .toUtf8()));
        QVERIFY(r.prepare());
        // An unknown name prints as nothing and the run goes on, so only the letters around it
        // remain.
        QCOMPARE(textsOf(r.prepared(), QStringLiteral("T")), (QStringList{"ab", "ab"}));
        // The name was met in two rows but is reported once, so a long report does not drown in
        // repeated warnings.
        QCOMPARE(r.warnings().size(), 1);

        // An unknown kind of band is refused while loading, unlike an unknown name, which shows
        // only when the report runs.
        QVERIFY(!r.loadFromData("<report><page><band kind=\"Nonsense\"/></page></report>"));
        QVERIFY(r.errorString().contains(u"Nonsense"));
        QVERIFY(!r.load(QStringLiteral("/nonexistent/x.fr3")));
        QVERIFY(!r.errorString().isEmpty());
    }

    void loadKeepsBindingsAndEvents()
    {
        data::DataSet a, b;
        fill(a, {"N:string"}, {{"first"}});
        fill(b, {"N:string"}, {{"second"}});
        Report r;
        r.bindDataSet(QStringLiteral("db1"), &a);
        r.onGetValue = [](const QString &n) -> QVariant {
            return n == u"X" ? QVariant(QStringLiteral("x")) : QVariant();
        };
        // Set before loading in order to see it disappear: a load drops the variables but keeps
        // bound data sets and callbacks.
        r.setVariableText(QStringLiteral("Old"), QStringLiteral("old"));
        const QByteArray xml =
            page(QStringLiteral(
                     "<band kind=\"MasterData\" dataSet=\"db1\" height=\"20\"><text name=\"T\" "
                     "width=\"100\" height=\"20\" text=\"[N][X]\"/></band>"))
                .toUtf8();
        QVERIFY(r.loadFromData(xml));
        QVERIFY(!r.hasVariable(QStringLiteral("Old")));
        QVERIFY(r.prepare());
        QCOMPARE(textsOf(r.prepared(), QStringLiteral("T")), QStringList{"firstx"});
        // The name differs only in case, so this replaces the first data set and does not add a
        // second. The template is not loaded again; the next prepare has to pick up the new rows.
        r.bindDataSet(QStringLiteral("DB1"), &b);
        QVERIFY(r.prepare());
        QCOMPARE(textsOf(r.prepared(), QStringLiteral("T")), QStringList{"secondx"});
    }

    void templateFileAndObjects()
    {
        QTemporaryDir dir;
        Report r;
        QVERIFY(r.load(sourceDir() + QStringLiteral("/460.fr3")));
        // The object is called Bar1 and is found in lower case. The name check below shows that it
        // keeps its own spelling.
        ReportObject *bar = r.findObject(QStringLiteral("bar1"));
        QVERIFY(bar);
        QCOMPARE(bar->name, QStringLiteral("Bar1"));
        QCOMPARE(bar->kind, ObjectKind::Barcode);
        // At 96 units to 25.4 mm, 23 mm is 86.9 units and is stored as 87; likewise 12 becomes 45,
        // 72 becomes 272 and 6 becomes 23.
        bar->setBoundsMm(23, 12, 72, 6);
        QCOMPARE(bar->bounds, QRectF(87, 45, 272, 23));
        const QRectF back = bar->boundsMm();
        // Bounds are stored in whole units, so the way back is not exact: 45 units are 11.9 mm.
        // Rounding to whole millimetres returns the values that were set.
        QCOMPARE(QRectF(qRound(back.left()), qRound(back.top()), qRound(back.width()),
                        qRound(back.height())),
                 QRectF(23, 12, 72, 6));
        QCOMPARE(mmToUnits(80 * 0.03937007874015748 * 25.4), 302);
        r.setVariableText(QStringLiteral("_ItemNo"), QStringLiteral("O'Brien"));
        // XML readers turn a raw line break in an attribute into a space, and & and < are markup
        // there. All of them must be escaped on saving for this text to return unchanged.
        r.findObject(QStringLiteral("MNameValue"))->text = QStringLiteral("A\r\nB & <C>");
        auto box = std::make_unique<ReportObject>();
        box->kind = ObjectKind::Rect;
        box->name = QStringLiteral("Box");
        box->frame = false;
        box->fill = QColor(QStringLiteral("#eeeeee"));
        // The band takes ownership, and box is null afterwards. The later checks look the object
        // up by its name.
        r.findBand(QStringLiteral("MasterData1"))->objects.push_back(std::move(box));

        const QString first = dir.filePath(QStringLiteral("460.fr3"));
        const QString second = dir.filePath(QStringLiteral("copy.fr3"));
        QVERIFY2(r.save(first), qPrintable(r.errorString()));
        Report again;
        QVERIFY2(again.load(first), qPrintable(again.errorString()));
        QVERIFY(again.save(second));
        QFile a(first), b(second);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        // Saving what was just loaded has to give the same bytes, so nothing is lost or reordered
        // on the way through a file.
        QCOMPARE(b.readAll(), a.readAll());
        QCOMPARE(again.findObject(QStringLiteral("MNAMEVALUE"))->text,
                 QStringLiteral("A\r\nB & <C>"));
        QCOMPARE(again.findObject(QStringLiteral("bar1"))->bounds, QRectF(87, 45, 272, 23));
        QVERIFY(!again.findObject(QStringLiteral("box"))->frame);
        QCOMPARE(again.findObject(QStringLiteral("box"))->fill, QColor(0xee, 0xee, 0xee));
        // The file keeps the variable as its quoted expression, with the quote in O'Brien doubled.
        QCOMPARE(again.variable(QStringLiteral("_itemno")), QStringLiteral("'O''Brien'"));
        QVERIFY(again.findBand(QStringLiteral("masterdata1")));
        QCOMPARE(again.page(0)->widthMm(), 100.0);

        // A save that cannot be written leaves the file as it was.
        QVERIFY(!again.save(dir.filePath(QStringLiteral("missing/x.fr3"))));
        QVERIFY(!again.errorString().isEmpty());
    }

    void resolveFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected"); // relative to the folder; empty: refused
        QTest::newRow("exact") << "422.fr3"
                               << "422.fr3";
        // The answer carries the spelling of the file on disk and not the one asked for, so it can
        // be opened where case matters.
        QTest::newRow("case ignored") << "422E.FR3"
                                      << "422e.fr3";
        // A backslash separates folders here as well, and case is ignored in the folder's name as
        // it is in the file's.
        QTest::newRow("backslash") << "Sub\\c_400.FR3"
                                   << "sub/C_400.fr3";
        QTest::newRow("missing") << "999.fr3"
                                 << "";
        // This file does exist one level up, so the empty answer comes from the step out of the
        // folder and not from a missing file.
        QTest::newRow("parent") << "..\\outside.fr3"
                                << "";
        // The path would end inside the folder again, but a step to the parent is refused wherever
        // it stands.
        QTest::newRow("inner parent") << "sub/../422.fr3"
                                      << "";
        QTest::newRow("absolute") << "/etc/passwd"
                                  << "";
        QTest::newRow("drive") << "C:\\x.fr3"
                               << "";
    }
    void resolveFiles()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("reports/sub"));
        // The files stay empty, as only their names matter. outside.fr3 is placed beside the
        // reports folder for the parent row.
        for (const char *f :
             {"reports/422.fr3", "reports/422e.fr3", "reports/sub/C_400.fr3", "outside.fr3"}) {
            QFile file(dir.filePath(QLatin1String(f)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString folder = dir.filePath(QStringLiteral("reports"));
        const QString found = ReportFiles::resolve(folder, name);
        QCOMPARE(found, expected.isEmpty() ? QString() : folder + u'/' + expected);
    }

    // Texts repeat from row to row in objects of other fonts, widths, directions and heights:
    // each prints as it does alone, in a report of that object and that row only.
    void repeatedTextsLayOutAsAlone()
    {
        // Texts come back after others have been laid out in between, with an empty one and one of
        // two paragraphs among them. A layout wrongly reused from another row or object would show
        // up as a difference.
        const QStringList texts = {
            QStringLiteral("Item 12"),
            QStringLiteral("صنف ١٢ طويل الاسم جدا"),
            QStringLiteral("Item 12"),
            QStringLiteral("A much longer description that wraps over lines"),
            QStringLiteral("صنف ١٢ طويل الاسم جدا"),
            QString(),
            QStringLiteral("Two\nparagraphs"),
            QStringLiteral("A much longer description that wraps over lines"),
            QStringLiteral("Item 12")};
        // The objects differ in width, weight, font, size, direction and alignment. Only the first
        // may grow; the others keep their height.
        const QStringList objects = {
            QStringLiteral("<text name=\"Narrow\" width=\"60\" height=\"20\" autoGrow=\"1\" "
                           "text=\"[db.Text]\"/>"),
            QStringLiteral("<text name=\"Wide\" left=\"70\" width=\"300\" height=\"20\" "
                           "bold=\"1\" text=\"[db.Text]\"/>"),
            QStringLiteral("<text name=\"Big\" left=\"380\" width=\"70\" height=\"30\" "
                           "font=\"Arial\" fontSize=\"16\" italic=\"1\" valign=\"bottom\" "
                           "text=\"[db.Text]\"/>"),
            QStringLiteral("<text name=\"Rtl\" left=\"480\" width=\"70\" height=\"40\" "
                           "rightToLeft=\"1\" align=\"right\" valign=\"center\" "
                           "text=\"[db.Text]\"/>")};
        const QStringList names = {"Narrow", "Wide", "Big", "Rtl"};
        auto band = [](const QString &content) {
            return page(QStringLiteral("<band kind=\"MasterData\" dataSet=\"db\" height=\"20\">"
                                       "%1</band>")
                            .arg(content));
        };
        QList<data::Row> rows;
        for (const QString &t : texts)
            rows.append({t});

        data::DataSet all;
        fill(all, {"Text:string"}, rows);
        Report r;
        r.bindDataSet(QStringLiteral("db"), &all);
        QVERIFY(r.loadFromData(band(objects.join(QString())).toUtf8()));
        QVERIFY2(r.prepare(), qPrintable(r.errorString()));
        // Everything has to fit on one page, because the checks at the end look at page 0 only.
        QCOMPARE(r.prepared().pageCount(), 1);

        QHash<QString, QStringList> together;
        for (const QString &name : names) {
            together[name] = layoutsOf(r.prepared(), name);
            QCOMPARE(together[name].size(), texts.size());
        }
        // Four objects and nine texts make 36 reports with a single row each. Their layout is the
        // reference for the same object and row in the combined report.
        for (int o = 0; o < objects.size(); ++o) {
            for (int row = 0; row < texts.size(); ++row) {
                data::DataSet one;
                fill(one, {"Text:string"}, {{texts[row]}});
                Report alone;
                alone.bindDataSet(QStringLiteral("db"), &one);
                QVERIFY(alone.loadFromData(band(objects[o]).toUtf8()));
                QVERIFY2(alone.prepare(), qPrintable(alone.errorString()));
                QCOMPARE(together[names[o]][row], layoutsOf(alone.prepared(), names[o]).value(0));
            }
        }

        // The fonts and widths differ for real: the long text breaks apart in the narrow
        // object, grows it and its band, and stays one line in the wide one; the fixed-height
        // texts keep only what starts inside them.
        const QStringList narrow = layoutsOf(r.prepared(), QStringLiteral("Narrow"));
        const QStringList wide = layoutsOf(r.prepared(), QStringLiteral("Wide"));
        // layoutOf puts one " | " before each line, so the count is the number of lines: three or
        // more in the narrow object, exactly one in the wide object.
        QVERIFY(narrow[3].count(QStringLiteral(" | ")) > 2);
        QCOMPARE(wide[3].count(QStringLiteral(" | ")), 1);
        // The pointers lead into the prepared page, so the report must not be prepared again while
        // they are in use.
        std::vector<const DrawItem *> items;
        for (const auto &d : r.prepared().page(0)->items) {
            if (d.name == u"Narrow")
                items.push_back(&d);
        }
        // Row 0 is Latin and row 1 Arabic, and the two have to be set in different font families.
        QVERIFY(items[0]->families != items[1]->families);
        QVERIFY(items[3]->rect.height() > 40);
        // The next row starts exactly where the grown text ends, so the band grew with it and left
        // neither a gap nor an overlap.
        QCOMPARE(items[4]->rect.top() - items[3]->rect.top(), items[3]->rect.height());
        for (const QString &fixed : {QStringLiteral("Big"), QStringLiteral("Rtl")}) {
            for (const auto &d : r.prepared().page(0)->items) {
                if (d.name != fixed)
                    continue;
                QCOMPARE(d.rect.height(), fixed == u"Big" ? 30.0 : 40.0);
                // The loop starts at the second line, since the first is kept even when it does
                // not fit. Each further line must begin above the bottom edge less the padding of
                // 2.
                for (qsizetype i = 1; i < d.lines.size(); ++i)
                    QVERIFY(d.lines[i].rect.top() < d.rect.bottom() - 2);
            }
        }
    }

    void templateFileByLanguage()
    {
        QTemporaryDir dir;
        // Number 423 has both spellings of the English name, 423_e and 423e, while 422 has only
        // the one without the underscore.
        for (const char *f : {"422.fr3", "422e.fr3", "423.fr3", "423_e.fr3", "423e.fr3"}) {
            QFile file(dir.filePath(QLatin1String(f)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(ReportFiles::templateFile(dir.path(), "422", false), dir.filePath("422.fr3"));
        QCOMPARE(ReportFiles::templateFile(dir.path(), "422", true), dir.filePath("422e.fr3"));
        // When both spellings exist, the one with the underscore is taken.
        QCOMPARE(ReportFiles::templateFile(dir.path(), "423", true), dir.filePath("423_e.fr3"));
        // No file exists for 424 in either language, and the answer is an empty path.
        QCOMPARE(ReportFiles::templateFile(dir.path(), "424", true), QString());
    }
};

} // namespace report_test

NV_TEST_MAIN(report_test::tst_Report)
#include "tst_report.moc"
