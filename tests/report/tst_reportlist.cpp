// A long grouped list: 5,000 rows at 50 a page, a group per store, exact money totals, page
// numbers of the counting pass, PDF read back with pdftotext and page 1 saved for review.
#include "ReportFixture.h"

#include "platform/core/NumberFormat.h"
#include "platform/report/ReportFiles.h"
#include "platform/report/ReportOutput.h"
#include "tests/support/TestMain.h"

#include <QTemporaryDir>

namespace reportlist_test {

using namespace norvane;
using namespace norvane::report;
using namespace reporttest;

// Builds the rows once, together with totals summed independently of the report, then lets each
// test load and prepare its own report over them. Qt Test calls initTestCase before the other
// slots; they read the members it filled and must leave them unchanged, or the next test would
// compare against other figures.
class tst_ReportList : public QObject
{
    Q_OBJECT

private:
    data::DataSet m_rows;
    QList<Currency> m_storeTotals;
    Currency m_total;

private slots:
    void initTestCase()
    {
        QList<data::Row> rows;
        for (int i = 1; i <= 5000; ++i) {
            // Rows 1 to 50 belong to store 1, row 51 starts store 2 and row 5000 falls in store
            // 100.
            const int store = (i - 1) / 50 + 1;
            const Currency amount = Currency::fromRaw(i); // 0.0001 x the row number
            // Stores arrive in rising order, so appending one zero total when a new store begins
            // keeps index store - 1 valid.
            if (m_storeTotals.size() < store)
                m_storeTotals << Currency();
            m_storeTotals[store - 1] += amount;
            // The raw amounts 1 to 5000 add up to 12,502,500, which is 1250.2500 in units of
            // 0.0001. Store 1 gets 1275 raw, or 0.1275.
            m_total += amount;
            rows.append({i, store, QStringLiteral("مستودع %1").arg(store),
                         QStringLiteral("Store %1").arg(store), QVariant::fromValue(amount)});
        }
        fill(m_rows,
             {"Row_id:int32", "Store_id:int32", "StoreNameA:string", "StoreNameE:string",
              "Amount:currency"},
             rows);
    }

    void groupedList_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("lastFooter");
        QTest::newRow("arabic") << false << QStringLiteral("صفحة 100 من 100");
        QTest::newRow("english") << true << QStringLiteral("Page 100 of 100");
    }
    void groupedList()
    {
        QFETCH(bool, english);
        QFETCH(QString, lastFooter);
        Report r;
        r.bindDataSet(QStringLiteral("db1"), &m_rows);
        int progressed = 0;
        // Set before prepare() so that it sees the work; it keeps the last page count reported,
        // which must end at 100.
        r.onProgress = [&](int pages) { progressed = pages; };
        const QString file =
            ReportFiles::templateFile(sourceDir(), QStringLiteral("600"), english);
        QVERIFY2(r.load(file), qPrintable(r.errorString()));
        QVERIFY2(r.prepare(), qPrintable(r.errorString()));
        const PreparedReport &p = r.prepared();
        QCOMPARE(p.pageCount(), 100);
        QCOMPARE(progressed, 100);

        const QStringList footers = textsOf(p, QStringLiteral("PageNo"));
        QCOMPARE(footers.size(), 100);
        QCOMPARE(footers.last(), lastFooter);
        QCOMPARE(textsOf(p, QStringLiteral("GrandTotal")), QStringList{"1,250.2500"});
        QCOMPARE(m_total, Currency::fromString(u"1250.25"));

        QStringList expected;
        for (const Currency &c : m_storeTotals)
            expected << n47::FormatNumber(c, QStringLiteral("#,##0.0000"));
        // Group totals are compared as one list, so a missing, repeated or misplaced footer fails
        // as well as a wrong sum.
        QCOMPARE(textsOf(p, QStringLiteral("GroupTotal")), expected);
        // Each page holds one store: its header, its 50 rows and its footer.
        for (int i : {0, 57, 99}) {
            int rows = 0;
            for (const DrawItem &d : p.page(i)->items)
                rows += d.name == u"RowNo";
            QCOMPARE(rows, 50);
        }
        // Pages went to the temporary file and come back whole.
        QCOMPARE(p.texts(0).first(),
                 english ? QStringLiteral("Movements list") : QStringLiteral("قائمة الحركات"));

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
        QString error;
        QVERIFY2(PdfOutput::write(p, pdf, &error), qPrintable(error));
        // Unlike a skip, this makes the missing tool a failure.
        if (tool(QStringLiteral("pdftotext")).isEmpty())
            QFAIL("pdftotext (poppler-utils) is not installed: run scripts/setup.sh");
        QProcess text;
        // Extracts page 100 alone and writes it to standard output, the page that holds the grand
        // total and the last store's footer.
        text.start(tool(QStringLiteral("pdftotext")), {"-f", "100", "-l", "100", pdf, "-"});
        QVERIFY(text.waitForFinished(60000));
        const QString last = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(last.contains(u"1,250.2500"), qPrintable(last));
        QVERIFY2(
            last.contains(n47::FormatNumber(m_storeTotals.last(), QStringLiteral("#,##0.0000"))),
            qPrintable(last));
        // The Arabic footer is checked for its number, not for the whole sentence.
        if (english)
            QVERIFY2(last.contains(lastFooter), qPrintable(last));
        else
            QVERIFY2(last.contains(u"100"), qPrintable(last));

        const QString png =
            reviewDir()
            + (english ? QStringLiteral("/600_e_page1.png") : QStringLiteral("/600_page1.png"));
        QVERIFY(ImageOutput::save(p, 0, png, 96));
        // A4 at 96 dots per inch: 210 / 25.4 * 96 is 793.7 and 297 / 25.4 * 96 is 1122.5, rounded
        // to whole pixels.
        QCOMPARE(QImage(png).size(), QSize(794, 1123));
    }

    // A long report keeps only a few pages in memory; the others come back from the file.
    void pagesWaitInTheFile()
    {
        Report r;
        r.bindDataSet(QStringLiteral("db1"), &m_rows);
        QVERIFY(r.load(sourceDir() + QStringLiteral("/600_e.fr3")));
        QVERIFY(r.prepare());
        const PreparedReport &p = r.prepared();
        // Without more pages than fit in memory, the reads below would prove nothing.
        QVERIFY(p.pageCount() > PreparedReport::kPagesInMemory);
        // Reading pages out of order gives the same page twice.
        const QStringList first = p.texts(3);
        // Fifty other pages are read in between, so that page 3 need not still be in memory when
        // it is asked for again.
        for (int i = 50; i < 100; ++i)
            p.page(i);
        QCOMPARE(p.texts(3), first);
        QCOMPARE(p.toJson()[QStringLiteral("pages")].toArray().size(), 100);
    }
};

} // namespace reportlist_test

NV_TEST_MAIN(reportlist_test::tst_ReportList)
#include "tst_reportlist.moc"
