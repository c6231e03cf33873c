// The preview, printing and the output calls: the 100-page list paged and zoomed, an embedded
// preview of the label, print() against the PDF export, paper of the template's size, printers
// chosen by name, no printer at all, and the output sink. Screenshots in both languages.
#include "ReportFixture.h"

#include "platform/report/ReportExport.h"
#include "platform/report/ReportFiles.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ui/PreviewWidget.h"
#include "platform/report/ui/PreviewWindow.h"
#include "platform/report/ui/ReportPrinting.h"
#include "platform/report/ui/ReportUi.h"
#include "tests/support/ReportSink.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>

namespace reportpreview_test {

using namespace norvane;
using namespace norvane::report;
using namespace reporttest;

namespace {

// Waits up to 60 seconds and returns standard output alone; error messages of the program are not
// part of the result.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The words of a PDF, each page's text in order.
QString pdfText(const QString &file)
{
    // Runs of blanks, line ends and page breaks are folded into single spaces, so two PDFs compare
    // by their words and word order and not by exact spacing.
    return run(tool(QStringLiteral("pdftotext")),
               {QStringLiteral("-layout"), file, QStringLiteral("-")})
        .simplified();
}

// Looks for a line of the form "key: value" and returns the trimmed value, or an empty string when
// there is no such line. The colon belongs to the match, so a key cannot match a longer one that
// starts the same way.
QString pdfInfo(const QString &file, const QString &key)
{
    for (const QString &line : run(tool(QStringLiteral("pdfinfo")), {file}).split(u'\n')) {
        if (line.startsWith(key + u':'))
            return line.mid(key.size() + 1).trimmed();
    }
    return {};
}

// The dark pixels of an image, row by row.
QList<int> inkRows(const QImage &image)
{
    // Gives one count per pixel row of the pixels darker than mid grey. Two drawings of a page can
    // then be compared without asking for identical pixels, which smoothed letter edges would not
    // give.
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        int ink = 0;
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 128;
        rows << ink;
    }
    return rows;
}

} // namespace

// Prepares the 100-page list once in initTestCase and shares it: the paging test shows it in a
// window, and the printing test sends it both to the PDF export and to a printer object. Tests
// that need another template load their own report. Since m_list is bound to m_rows by address,
// m_rows is declared first and so destroyed last.
class tst_ReportPreview : public QObject
{
    Q_OBJECT

private:
    data::DataSet m_rows;
    Report m_list;

private slots:
    void initTestCase()
    {
        QList<data::Row> rows;
        for (int i = 1; i <= 5000; ++i) {
            // Fifty rows a store, 100 stores in all, which gives the list its 100 pages.
            const int store = (i - 1) / 50 + 1;
            rows.append({i, store, QStringLiteral("مستودع %1").arg(store),
                         QStringLiteral("Store %1").arg(store),
                         QVariant::fromValue(Currency::fromRaw(i))});
        }
        fill(m_rows,
             {"Row_id:int32", "Store_id:int32", "StoreNameA:string", "StoreNameE:string",
              "Amount:currency"},
             rows);
        m_list.bindDataSet(QStringLiteral("db1"), &m_rows);
        // A failed check in initTestCase makes Qt Test skip the other tests, so they can count on
        // a prepared list.
        QVERIFY(m_list.load(sourceDir() + QStringLiteral("/600.fr3")));
        QVERIFY2(m_list.prepare(), qPrintable(m_list.errorString()));
        QCOMPARE(m_list.prepared().pageCount(), 100);
    }

    void pagesAndZoom_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::newRow("arabic") << true;
        QTest::newRow("english") << false;
    }
    void pagesAndZoom()
    {
        QFETCH(bool, arabic);
        PreviewWindow window;
        window.setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
        window.setReport(&m_list.prepared(), QStringLiteral("600"));
        window.resize(900, 700);
        window.show();
        // The zoom modes depend on the real size of the view, so the test goes on only once the
        // window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PreviewWidget *preview = window.preview();
        QCOMPARE(preview->pageCount(), 100);
        QCOMPARE(preview->pageIndex(), 0);

        // Typing 57 in the page-number box shows page 57.
        QSpinBox *box = preview->pageBox();
        // Selecting the old number first makes the typed digits replace it instead of joining it,
        // and Return confirms the entry. The box counts from 1 and pageIndex() from 0, so 57
        // becomes 56.
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("57"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(preview->pageIndex(), 56);

        preview->lastPage();
        QCOMPARE(preview->pageIndex(), 99);
        // Going on from the last page, and below back from the first, stays where it is and does
        // not wrap around.
        preview->nextPage();
        QCOMPARE(preview->pageIndex(), 99);
        QCOMPARE(box->value(), 100);
        preview->firstPage();
        preview->priorPage();
        QCOMPARE(preview->pageIndex(), 0);

        // Page width fills the view across; whole page fits it both ways; percent is clamped.
        preview->setZoomMode(PreviewWidget::ZoomMode::PageWidth);
        // Lets pending layout and resize events run before the sizes are read.
        QApplication::processEvents();
        const int room = preview->scrollArea()->viewport()->width();
        const int pageWidth = preview->pageView()->pageSize().width();
        // The page may be up to 40 pixels narrower than the view, which leaves room for a margin,
        // but never wider.
        QVERIFY2(pageWidth > room - 40 && pageWidth <= room,
                 qPrintable(QStringLiteral("%1 in %2").arg(pageWidth).arg(room)));
        preview->setZoomMode(PreviewWidget::ZoomMode::WholePage);
        QVERIFY(preview->pageView()->pageSize().height()
                <= preview->scrollArea()->viewport()->height());
        // 1000 percent is held at the upper limit of 4.0, and 10 percent below at the lower limit
        // of 0.25.
        preview->setZoomPercent(1000);
        QCOMPARE(preview->zoom(), 4.0);
        preview->setZoomPercent(10);
        QCOMPARE(preview->zoom(), 0.25);
        // Leaves the percent zoom and goes to page 57 again, so the screenshot shows a full-width
        // page from the middle of the list.
        preview->setZoomMode(PreviewWidget::ZoomMode::PageWidth);
        preview->setPageIndex(56);
        QApplication::processEvents();
        QVERIFY(window.grab().save(
            reviewDir() + QStringLiteral("/preview_600_%1.png").arg(arabic ? "ar" : "en")));
    }

    // At page width the preview draws the page as the PDF does at the same scale: the same
    // texts at the same size in the same room, none cut or overflowing.
    void pageWidthDrawsAsThePdf_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::newRow("arabic") << true;
        QTest::newRow("english") << false;
    }
    // Draws page 1 twice, through the preview widget and through ImageOutput at the matching
    // resolution, and compares the ink of each pixel row. A text that is cut, or set at another
    // size, changes those counts.
    void pageWidthDrawsAsThePdf()
    {
        QFETCH(bool, arabic);
        Report list;
        list.bindDataSet(QStringLiteral("db1"), &m_rows);
        QVERIFY(list.load(sourceDir()
                          + (arabic ? QStringLiteral("/600.fr3") : QStringLiteral("/600_e.fr3"))));
        QVERIFY2(list.prepare(), qPrintable(list.errorString()));
        PreviewWindow window;
        window.setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
        window.setReport(&list.prepared(), QStringLiteral("600"));
        window.resize(1300, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PreviewWidget *preview = window.preview();
        preview->setZoomMode(PreviewWidget::ZoomMode::PageWidth);
        QApplication::processEvents();
        // The wide window has to enlarge the page clearly; near 100 percent a text that did not
        // scale with the page could go unnoticed.
        QVERIFY2(preview->zoom() > 1.3, qPrintable(QString::number(preview->zoom())));

        QWidget *view = preview->pageView();
        QImage shown(view->size(), QImage::Format_RGB32);
        // Dots per inch become dots per metre, 96 / 0.0254 giving 3780. The image must report the
        // widget's own resolution, since font sizes in points are turned into pixels with it.
        shown.setDotsPerMeterX(qRound(view->logicalDpiX() / 0.0254));
        shown.setDotsPerMeterY(qRound(view->logicalDpiY() / 0.0254));
        shown.fill(Qt::white);
        view->render(&shown);
        // A zoom of 1.5 means 144 dots per inch here, so both drawings have the same scale.
        const QImage pdf = ImageOutput::render(list.prepared(), 0, 96.0 * preview->zoom());
        const QSize paper = preview->pageView()->pageSize();
        // One pixel of difference is allowed for rounding the paper size on each side.
        QVERIFY(qAbs(paper.width() - pdf.width()) <= 1
                && qAbs(paper.height() - pdf.height()) <= 1);
        // The paper starts 12 pixels in from the top left of the view. Cutting from there lines up
        // row 0 of both images; with another margin in the widget this offset has to change too.
        const QImage page = shown.copy(QRect(QPoint(12, 12), pdf.size()));
        const QList<int> a = inkRows(page), b = inkRows(pdf);
        int differ = 0, total = 0;
        for (int y = 0; y < qMin(a.size(), b.size()); ++y) {
            differ += qAbs(a.at(y) - b.at(y));
            total += b.at(y);
        }
        // Two blank pages would agree perfectly, so there must be some ink.
        QVERIFY(total > 0);
        // The summed differences may reach one fiftieth, or 2 percent, of the ink: with 10,000
        // dark pixels up to 200 pass.
        QVERIFY2(differ * 50 <= total,
                 qPrintable(QStringLiteral("%1 of %2").arg(differ).arg(total)));
    }

    void embeddedLabel()
    {
        Report label;
        QVERIFY(label.load(sourceDir() + QStringLiteral("/460.fr3")));
        label.setVariableText(QStringLiteral("_ItemNo"), QStringLiteral("100"));
        label.setVariableText(QStringLiteral("_ItemName"), QStringLiteral("Item Name"));
        label.setVariableText(QStringLiteral("_ItemPrice"), QStringLiteral("Price"));
        label.setVariable(QStringLiteral("_CopiesNo"), QStringLiteral("1"));
        QVERIFY2(label.prepare(), qPrintable(label.errorString()));
        QWidget screen;
        // The pane is a child of screen, which deletes it; screen is on the stack, so no delete is
        // needed here.
        auto *pane = new PreviewWidget(&screen);
        pane->setOutputButtonsVisible(false);
        pane->setGeometry(0, 0, 500, 300);
        pane->setReport(&label.prepared());
        screen.resize(500, 300);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCOMPARE(pane->pageCount(), 1);
        QVERIFY(label.prepared().texts(0).contains(QStringLiteral("Item Name")));
        // The page is painted: dark pixels inside the paper.
        const QImage shot = pane->pageView()->grab().toImage();
        // The outer 20 pixels are left out, so that the border of the paper and the area around it
        // do not count as print.
        int dark = 0;
        for (int y = 20; y < shot.height() - 20; ++y) {
            for (int x = 20; x < shot.width() - 20; ++x)
                dark += qGray(shot.pixel(x, y)) < 100;
        }
        QVERIFY(dark > 50);
        QVERIFY(screen.grab().save(reviewDir() + QStringLiteral("/preview_label.png")));
    }

    // Exports the list and prints it into a PDF file through QPrinter, so no real printer is
    // needed. Page count, paper size and words have to agree between the two files.
    void printMatchesPdfExport()
    {
        if (tool(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils are not installed");
        QTemporaryDir dir;
        const QString exported = dir.filePath(QStringLiteral("export.pdf"));
        const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
        QString error;
        QVERIFY2(exportTo(m_list, exported, ExportFormat::Pdf, &error), qPrintable(error));
        QPrinter printer(QPrinter::HighResolution);
        // The format and the file name must be set before printing starts, because QPrinter
        // settles where its output goes at that point.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        QVERIFY2(printPrepared(m_list.prepared(), printer, &error), qPrintable(error));
        QCOMPARE(pdfInfo(printed, QStringLiteral("Pages")), QStringLiteral("100"));
        QCOMPARE(pdfInfo(printed, QStringLiteral("Page size")),
                 pdfInfo(exported, QStringLiteral("Page size")));
        const QString text = pdfText(printed);
        // Checked before the comparison, since two empty texts would be equal as well.
        QVERIFY(text.contains(QStringLiteral("1,250.2500")));
        QCOMPARE(text, pdfText(exported));
    }

    void receiptPaper()
    {
        if (tool(QStringLiteral("pdfinfo")).isEmpty())
            QSKIP("poppler-utils are not installed");
        Report r;
        QVERIFY(r.loadFromData(
            QStringLiteral(
                "<report><page name=\"P\" paperWidth=\"80\" paperHeight=\"150\" marginLeft=\"2\" "
                "marginTop=\"2\" marginRight=\"2\" marginBottom=\"2\"><band kind=\"ReportTitle\" "
                "name=\"T\" height=\"30\"><text name=\"A\" left=\"0\" top=\"0\" width=\"200\" "
                "height=\"20\" text=\"Receipt\"/></band></page></report>")
                .toUtf8()));
        QVERIFY(r.prepare());
        QTemporaryDir dir;
        // The printer is given no paper size here, so the size found in the PDF has to come from
        // printPrepared and the template.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("r.pdf")));
        QString error;
        QVERIFY2(printPrepared(r.prepared(), printer, &error), qPrintable(error));
        // 80 mm = 226.8 pt, 150 mm = 425.2 pt, to the printer's whole point
        const QString size =
            pdfInfo(dir.filePath(QStringLiteral("r.pdf")), QStringLiteral("Page size"));
        // The value has the form "226.8 x 425.2 pts", so the width is part 0, the x part 1 and the
        // height part 2. The points come from millimetres: 80 / 25.4 * 72 = 226.77.
        const QStringList parts = size.split(u' ');
        QVERIFY2(parts.size() >= 3, qPrintable(size));
        QVERIFY2(qAbs(parts[0].toDouble() - 226.77) < 1, qPrintable(size));
        QVERIFY2(qAbs(parts[2].toDouble() - 425.2) < 1, qPrintable(size));
    }

    void printerByName_data()
    {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("defaultName");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("warns");
        // The order counts: Office comes first and is therefore the answer when neither the wanted
        // printer nor a default exists.
        const QStringList two{"Office", "Labels"};
        QTest::newRow("named") << "Labels" << two << "Office"
                               << "Labels" << false;
        // No name is a normal request for the default, so it gives no warning, unlike a name that
        // is not installed.
        QTest::newRow("empty takes the default") << "" << two << "Office"
                                                 << "Office" << false;
        QTest::newRow("gone falls back") << "Receipts" << two << "Office"
                                         << "Office" << true;
        QTest::newRow("no default: the first") << "Receipts" << two << ""
                                               << "Office" << true;
        // With nothing to choose from the result is an empty name, and the warning is the sign of
        // it.
        QTest::newRow("no printer") << "Labels" << QStringList() << ""
                                    << "" << true;
    }
    void printerByName()
    {
        QFETCH(QString, wanted);
        QFETCH(QStringList, installed);
        QFETCH(QString, defaultName);
        QFETCH(QString, chosen);
        QFETCH(bool, warns);
        QString warning;
        QCOMPARE(choosePrinter(wanted, installed, defaultName, &warning), chosen);
        QCOMPARE(!warning.isEmpty(), warns);
    }

    void noPrinterAnswersFalse()
    {
        // The test needs a machine without printers; elsewhere it would send a real label to one.
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("this machine has printers");
        Report r;
        QVERIFY(r.load(sourceDir() + QStringLiteral("/460.fr3")));
        r.setVariable(QStringLiteral("_CopiesNo"), QStringLiteral("1"));
        QString error;
        QVERIFY(!print(r, {QStringLiteral("Labels")}, &error));
        QVERIFY(!error.isEmpty());
        // An empty name has no default printer to fall back on here, so this call must fail too.
        QVERIFY(!printToPrinter(r.prepared(), QString(), &error));
    }

    void sinkWritesAndShowsNothing()
    {
        // Created before the output calls and kept to the end of the test, because its folder is
        // where their files are looked for.
        test::ReportSink sink;
        Report r;
        QVERIFY(r.load(sourceDir() + QStringLiteral("/460.fr3")));
        r.setVariableText(QStringLiteral("_ItemName"), QStringLiteral("Item Name"));
        r.setVariable(QStringLiteral("_CopiesNo"), QStringLiteral("1"));
        // Preview, print and design each leave one numbered pair of files, which accounts for the
        // three checked below. design() answers false and still writes its pair.
        QVERIFY(showPreview(r));
        QVERIFY(print(r));
        QVERIFY(!design(r));
        for (int n = 1; n <= 3; ++n) {
            QVERIFY(QFile::exists(sink.filePath(QStringLiteral("460-%1.pdf").arg(n))));
            QVERIFY(QFile::exists(sink.filePath(QStringLiteral("460-%1.json").arg(n))));
        }
        // Looks at every top-level widget of the application, so a dialog or preview window opened
        // by one of the three calls would be found.
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!w->isVisible());
    }
};

} // namespace reportpreview_test

NV_TEST_MAIN(reportpreview_test::tst_ReportPreview)
#include "tst_reportpreview.moc"
