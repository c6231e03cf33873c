// The shipped templates: a fresh home gets every one, a file already there is never touched,
// the screens built earlier find theirs, the list layouts run right to left in Arabic, and the
// loader never leaves an earlier layout behind when a template is missing.
#include "client/foundation/printing/ReportLoad.h"
#include "client/reports/templates/ListLayout.h"
#include "client/reports/templates/TemplateInstall.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/ProgramPaths.h"
#include "platform/data/DataSet.h"
#include "platform/report/Report.h"
#include "platform/report/ReportFiles.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ui/PreviewWidget.h"
#include "platform/report/ui/PreviewWindow.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QtTest>

namespace reporttemplates_test {

using namespace norvane;

namespace {

// Eight ids with two files each make sixteen names: the plain name is the Arabic layout, the one
// ending in "_e" the English.
QStringList ids406()
{
    QStringList ids;
    for (const char *id :
         {"406-1", "406-1_1", "406-2", "406-2_1", "406-3", "406-3_1", "406-4", "406-4_1"})
        ids << QString::fromLatin1(id) + QStringLiteral(".fr3")
            << QString::fromLatin1(id) + QStringLiteral("_e.fr3");
    return ids;
}

// Unframed texts of one band that stand side by side, touching or less than a millimetre
// apart, one of them a number or a date (a display format), one line a pair: their values would
// run together on the page. Framed texts (headings, document lines) are parted by their frames.
QStringList touchingTexts(const report::Band &band)
{
    QStringList pairs;
    std::vector<const report::ReportObject *> texts;
    for (const auto &o : band.objects)
        if (o->kind == report::ObjectKind::Text && !o->frame)
            texts.push_back(o.get());
    for (size_t i = 0; i < texts.size(); ++i) {
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const QRectF a = texts[i]->boundsMm(), b = texts[j]->boundsMm();
            // Only texts whose heights overlap can run together. A text that ends exactly where
            // the other begins counts as being on another line.
            if (a.bottom() <= b.top() || b.bottom() <= a.top())
                continue; // on different lines
            // Two texts without a display format are passed over; one formatted text in the pair
            // is enough to measure it.
            if (texts[i]->displayFormat.isEmpty() && texts[j]->displayFormat.isEmpty())
                continue;
            // Texts that overlap share their room by alignment (a page footer's two ends).
            const double gap = std::max(b.left() - a.right(), a.left() - b.right());
            // The larger difference is the gap whichever text lies on the left. Texts at 0 to 20
            // and 20 to 40 give max(0, -40) = 0 and are reported; an overlap comes out negative
            // and is skipped, and a gap of exactly 1.0 passes.
            if (gap >= 0 && gap < 1.0)
                pairs << texts[i]->name + u' ' + texts[j]->name + u' '
                             + QString::number(gap, 'f', 1) + QStringLiteral(" mm");
        }
    }
    return pairs;
}

// The dark pixels of an image, row by row.
QList<int> inkRows(const QImage &image)
{
    // One count for each pixel row, where a pixel darker than mid grey adds one. Two pictures of
    // the same page can then be compared line by line without matching single pixels.
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        int ink = 0;
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 128;
        rows << ink;
    }
    return rows;
}

// A file that cannot be opened gives an empty array, so a missing file shows up as a failed
// comparison with the expected content.
QByteArray bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// QtTest calls init and cleanup around each data row, not just around each function, so every row
// starts with its own fresh home and in English. The tests rely on this: they install, overwrite
// or remove templates under n47::ReportPath() and undo none of it themselves.
class tst_reporttemplates : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_home = std::make_unique<test::TestHome>();
        // The program home is set before a test asks for n47::ReportPath(), so that the templates
        // go into the test's own folder.
        n47::SetProgramHome(m_home->path());
        m_direction.set(false);
    }
    void cleanup()
    {
        // The program home is cleared while the folder's owner still lives, so the global path
        // does not outlast it.
        n47::SetProgramHome(QString());
        m_home.reset();
    }

    void freshHomeGetsEveryTemplate()
    {
        const QStringList written = reports::installTemplates(n47::ReportPath());
        // These twenty names are written out by hand, so a template dropped from the shipped list
        // itself is noticed. Comparing the result with shippedTemplates() alone would miss that.
        QStringList expected = ids406();
        expected << QStringLiteral("Stock_Excel.fr3") << QStringLiteral("UserLog.fr3")
                 << QStringLiteral("eUserLog.fr3") << QStringLiteral("460.fr3");
        for (const QString &name : expected) {
            QVERIFY2(written.contains(name), qPrintable(name));
            QVERIFY2(QFile::exists(n47::ReportPath() + name), qPrintable(name));
            // The file must match the shipped template byte for byte.
            QCOMPARE(bytes(n47::ReportPath() + name), reports::shippedTemplate(name));
        }
        // On a fresh home the returned names are the full shipped list, in the same order.
        QCOMPARE(written, reports::shippedTemplates());
        // A second start writes nothing.
        QVERIFY(reports::installTemplates(n47::ReportPath()).isEmpty());
    }

    void existingFilesSurvive_data()
    {
        QTest::addColumn<QString>("onDisk");
        QTest::addColumn<QString>("shipped");
        QTest::newRow("same name") << "406-1_1.fr3"
                                   << "406-1_1.fr3";
        // The file on disk differs from the shipped name only in letter case. It must still count
        // as present, or the user's design would get a rival file beside it.
        QTest::newRow("other case") << "406-1_1_E.FR3"
                                    << "406-1_1_e.fr3";
        QTest::newRow("label") << "460.fr3"
                               << "460.fr3";
    }
    void existingFilesSurvive()
    {
        QFETCH(QString, onDisk);
        QFETCH(QString, shipped);
        // QFile does not create folders, and in a fresh home nothing has been installed yet, so
        // the folder is made first.
        QDir().mkpath(n47::ReportPath());
        const QByteArray redesigned = "<report><!-- redesigned by a user --></report>\n";
        {
            // The inner block closes the file at its end, so the bytes are on disk before the
            // installer runs.
            QFile f(n47::ReportPath() + onDisk);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(redesigned);
        }
        const QStringList written = reports::installTemplates(n47::ReportPath());
        QVERIFY(!written.contains(shipped));
        QCOMPARE(bytes(n47::ReportPath() + onDisk), redesigned);
        // Asked only where the two names differ: the installer must not add a second file in the
        // shipped spelling. With equal names the file is there by design.
        QVERIFY(onDisk == shipped || !QFile::exists(n47::ReportPath() + shipped));
    }

    void builtScreensFindTheirs()
    {
        reports::installTemplates(n47::ReportPath());
        test::PromptRecorder prompts;
        for (const char *id : {"Stock_Excel", "460"}) {
            report::Report rep;
            // Called with the bare id; the loader finds the file itself. The id is also the
            // failure message.
            QVERIFY2(printing::LoadReport(rep, QString::fromLatin1(id), 0), id);
            QVERIFY(rep.pageCount() > 0);
        }
        // The user log reads "UserLog.fr3" in Arabic and "eUserLog.fr3" in English.
        for (const char *name : {"UserLog.fr3", "eUserLog.fr3"}) {
            report::Report rep;
            const QString file =
                report::ReportFiles::resolve(n47::ReportPath(), QString::fromLatin1(name));
            // An empty result from resolve means no file was found. It is tested first so that
            // load is not given an empty path.
            QVERIFY2(!file.isEmpty() && rep.load(file), name);
            // The band is checked for null before the next statement reads its dataSet. The
            // printing code binds rows by that name, so the band must carry it.
            QVERIFY(rep.findBand(QStringLiteral("MasterData1")));
            QCOMPARE(rep.findBand(QStringLiteral("MasterData1"))->dataSet,
                     QStringLiteral("frxDBDataset1"));
        }
        QVERIFY(prompts.texts().isEmpty());
    }

    // The Arabic layout mirrors the English one: the first column sits on the right.
    void arabicRunsRightToLeft()
    {
        report::Template arabic, english;
        QString error;
        QVERIFY(arabic.read(reports::shippedTemplate(QStringLiteral("406-1_1.fr3")), &error));
        QVERIFY(english.read(reports::shippedTemplate(QStringLiteral("406-1_1_e.fr3")), &error));
        const report::ReportObject *arItem = arabic.findObject(QStringLiteral("Cell1"));
        const report::ReportObject *enItem = english.findObject(QStringLiteral("Cell1"));
        // Heading2 stands for the second column. Cell1 having a larger left edge than it means
        // that the first column lies to its right.
        const report::ReportObject *arLast = arabic.findObject(QStringLiteral("Heading2"));
        QVERIFY(arItem && enItem && arLast);
        QVERIFY(arItem->rightToLeft);
        QVERIFY(!enItem->rightToLeft);
        QVERIFY(arItem->bounds.left() > arLast->bounds.left());
        // In English the order is reversed: the first column starts left of the second.
        QVERIFY(enItem->bounds.left()
                < english.findObject(QStringLiteral("Cell2"))->bounds.left());
        QCOMPARE(arabic.findObject(QStringLiteral("Heading2"))->text, QStringLiteral("اسم الصنف"));
        QCOMPARE(english.findObject(QStringLiteral("Heading2"))->text,
                 QStringLiteral("Item name"));
        // The English name column reads the English name.
        QCOMPARE(english.findObject(QStringLiteral("Cell2"))->text,
                 QStringLiteral("[dbx.Name_e]"));
        QCOMPARE(arabic.findObject(QStringLiteral("Cell2"))->text, QStringLiteral("[dbx.Name_a]"));
    }

    // The generated layouts and the hand-laid document layouts keep room between a number or a
    // date and its neighbour, in their rows, totals and pairs; a planted touching pair fails the
    // measure.
    void listColumnsKeepAGap_data()
    {
        QTest::addColumn<QStringList>("layouts");
        // The layouts the generator makes from its manifests.
        QStringList generated;
        // The manifests are read from the source tree, so NORVANE_SOURCE_DIR must be set for the
        // test run. Without it the folder is not found, the list stays empty and the test fails on
        // its check for an empty list.
        const QDir manifests(qEnvironmentVariable("NORVANE_SOURCE_DIR")
                             + QStringLiteral("/client/reports/templates/manifests"));
        for (const QString &file : manifests.entryList({QStringLiteral("*.json")}, QDir::Files)) {
            QFile json(manifests.filePath(file));
            reports::ListManifest m;
            if (json.open(QIODevice::ReadOnly)
                && reports::ListManifest::fromJson(json.readAll(), m, nullptr))
                generated << m.id + QStringLiteral(".fr3")
                          << m.englishName() + QStringLiteral(".fr3");
            else
                generated << file; // read as a layout, it fails by name
        }
        // All generated layouts share one row, while the loop below gives each of the five
        // document layouts a row for each language, ten in all.
        QTest::newRow("generated") << generated;
        for (const char *id : {"420", "422", "443", "450", "451"})
            for (const char *suffix : {"", "_e"})
                QTest::addRow("%s%s", id, suffix) << QStringList{
                    QString::fromLatin1(id) + QLatin1String(suffix) + QStringLiteral(".fr3")};
    }
    void listColumnsKeepAGap()
    {
        QFETCH(QStringList, layouts);
        // Two formatted texts 20 mm wide are planted at 0 and 20 mm, so they touch with a gap of
        // 0. Finding exactly this one pair proves that the measure works before an empty result
        // for the real layouts is believed.
        report::Band planted;
        for (const double left : {0.0, 20.0}) {
            auto o = std::make_unique<report::ReportObject>();
            o->kind = report::ObjectKind::Text;
            o->name = QStringLiteral("Planted%1").arg(left);
            o->setBoundsMm(left, 0, 20, 5);
            o->displayFormat = QStringLiteral("#,##0.00");
            planted.objects.push_back(std::move(o));
        }
        QCOMPARE(touchingTexts(planted).size(), 1);

        QVERIFY(!layouts.isEmpty());
        // A floor on the number of names, so that a folder with few manifests cannot pass as a
        // full check.
        if (QTest::currentDataTag() == QLatin1String("generated"))
            QVERIFY(layouts.size() > 100);
        // Faults are gathered over all layouts and shown together, one a line with the layout's
        // name first, so a single run lists every pair to be moved.
        QStringList faults;
        for (const QString &name : layouts) {
            report::Template t;
            QString error;
            // A name that is not a shipped template, such as a manifest file that could not be
            // read, stops here with the name as the message.
            QVERIFY2(t.read(reports::shippedTemplate(name), &error), qPrintable(name));
            for (const report::Band *band : t.allBands())
                for (const QString &pair : touchingTexts(*band))
                    faults << name + u' ' + pair;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // A page of the lists the preview clipped, at page width, in both languages: the preview
    // draws the same lines as the PDF at the same scale, every text whole in its room.
    void previewAtPageWidthDrawsAsThePdf_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("dataSet");
        for (const char *id : {"445", "407-1"})
            for (const char *suffix : {"", "_e"})
                QTest::addRow("%s%s", id, suffix)
                    << QString::fromLatin1(id) + QLatin1String(suffix) + QStringLiteral(".fr3")
                    << (QLatin1String(id) == QLatin1String("445") ? QStringLiteral("Db")
                                                                  : QStringLiteral("dbx"));
    }
    void previewAtPageWidthDrawsAsThePdf()
    {
        QFETCH(QString, name);
        QFETCH(QString, dataSet);
        const QByteArray xml = reports::shippedTemplate(name);
        // Rows of sample text in every field the layout reads.
        QStringList fields;
        // The fields are taken from the layout's own expressions: "[dbx.Name_e]" yields Name_e.
        // The dot must follow the data set's name directly, so a search for Db does not pick up
        // dbx or db1.
        const QRegularExpression read(QLatin1String("\\b") + dataSet
                                          + QLatin1String("\\.([A-Za-z_0-9]+)"),
                                      QRegularExpression::CaseInsensitiveOption);
        // Spellings that differ only in case count as one field, so it is added to the data set
        // once.
        for (const QRegularExpressionMatch &m : read.globalMatch(QString::fromUtf8(xml)))
            if (!fields.contains(m.captured(1), Qt::CaseInsensitive))
                fields << m.captured(1);
        QVERIFY(!fields.isEmpty());
        data::DataSet rows;
        for (const QString &field : fields)
            rows.addField(data::FieldType::Int32, field);
        rows.createDataSet();
        // Twelve rows of numbers up to 12 * 1234567 = 14814804, which fits an Int32 and gives the
        // columns long values to draw.
        for (int i = 1; i <= 12; ++i) {
            rows.append();
            for (const QString &field : fields)
                rows.fieldByName(field)->setAsInteger(i * 1234567);
            rows.post();
        }
        report::Report r;
        // The rows are bound under the name the layout uses before prepare runs, since prepare
        // builds the pages from them.
        r.bindDataSet(dataSet, &rows);
        QVERIFY(r.loadFromData(xml));
        QVERIFY2(r.prepare(), qPrintable(r.errorString()));

        // Only the English file names contain "_e", so the name tells the language.
        const bool arabic = !name.contains(QLatin1String("_e"));
        report::PreviewWindow window;
        window.setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
        // The window gets a pointer to pages that the report owns. The report is declared before
        // the window and so is destroyed after it; keep that order.
        window.setReport(&r.prepared(), name);
        window.resize(1300, 700);
        window.show();
        // The window must really be on screen first, because page width is worked out from the
        // size the view actually has.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        report::PreviewWidget *preview = window.preview();
        preview->setZoomMode(report::PreviewWidget::ZoomMode::PageWidth);
        // Pending resize and layout events are handled here, so that the view's size and the zoom
        // read below are the final ones.
        QApplication::processEvents();
        QWidget *view = preview->pageView();
        QImage shown(view->size(), QImage::Format_RGB32);
        // The image takes the view's resolution, turned from dots per inch to dots per metre: 96 /
        // 0.0254 rounds to 3780. Text sized in points would otherwise come out at another scale
        // than on screen.
        shown.setDotsPerMeterX(qRound(view->logicalDpiX() / 0.0254));
        shown.setDotsPerMeterY(qRound(view->logicalDpiY() / 0.0254));
        shown.fill(Qt::white);
        view->render(&shown);
        // The first page is rendered at the preview's own scale: a zoom of 1.5 gives 144 dots per
        // inch. Only then do the pixel rows of the two pictures correspond.
        const QImage pdf = report::ImageOutput::render(r.prepared(), 0, 96.0 * preview->zoom());
        // Cuts the page out of the view, 12 pixels in from its top left corner, at the size of the
        // rendered page. If the preview's margin changes, this offset must follow. Any part beyond
        // the view is filled with black by QImage and so counts as a difference.
        const QImage page = shown.copy(QRect(QPoint(12, 12), pdf.size()));
        const QList<int> a = inkRows(page), b = inkRows(pdf);
        // Sums the differences in ink row by row against the ink of the rendered page. A line that
        // is clipped or sits lower changes the counts of its rows.
        int differ = 0, total = 0;
        for (int y = 0; y < qMin(a.size(), b.size()); ++y) {
            differ += qAbs(a.at(y) - b.at(y));
            total += b.at(y);
        }
        // An empty rendering would make the next check pass with 0 <= 0, so some ink is required
        // first.
        QVERIFY(total > 0);
        // Allows a difference of up to two per cent: with 10000 dark pixels in the rendered page,
        // 200 may differ.
        QVERIFY2(differ * 50 <= total,
                 qPrintable(QStringLiteral("%1 of %2").arg(differ).arg(total)));
    }

    // A card lays one field per line down the page, its label at the reading edge: on the right
    // in Arabic with the Arabic expression, on the left in English with the English one.
    void cardRunsRightToLeft()
    {
        report::Template arabic, english;
        QString error;
        QVERIFY(arabic.read(reports::shippedTemplate(QStringLiteral("438.fr3")), &error));
        QVERIFY(english.read(reports::shippedTemplate(QStringLiteral("438_e.fr3")), &error));
        for (const report::Template *t : {&arabic, &english}) {
            // The same checks serve both languages, and this flag turns them round.
            const bool ar = t == &arabic;
            const report::ReportObject *label = t->findObject(QStringLiteral("CaptionClassName"));
            const report::ReportObject *value = t->findObject(QStringLiteral("ClassName"));
            const report::ReportObject *next = t->findObject(QStringLiteral("AreaName"));
            QVERIFY(label && value && next);
            QCOMPARE(label->rightToLeft, ar);
            // The comparison itself is compared with the flag: the label must lie right of its
            // value in Arabic and must not in English.
            QCOMPARE(label->bounds.left() > value->bounds.left(), ar);
            QCOMPARE(label->bounds.top(), value->bounds.top());
            // Label and value share one line, and the following field starts further down, which
            // is what makes it a card and not a row.
            QVERIFY(next->bounds.top() > value->bounds.top());
            QCOMPARE(label->text, ar ? QStringLiteral("الفئة:") : QStringLiteral("Class:"));
            QCOMPARE(value->text,
                     ar ? QStringLiteral("[db.ClassNameA]") : QStringLiteral("[db.ClassNameE]"));
            QCOMPARE(t->findObject(QStringLiteral("MaxCredits"))->displayFormat,
                     QStringLiteral("#,##0.00"));
            QCOMPARE(t->findObject(QStringLiteral("Title"))->text,
                     ar ? QStringLiteral("بيانات عميل") : QStringLiteral("Customer details"));
        }
    }

    // A document's header pairs, numbered lines and totals start at the reading edge; the lines
    // are the detail of the header, the totals close them.
    void documentRunsRightToLeft()
    {
        report::Template arabic, english;
        QString error;
        QVERIFY(arabic.read(reports::shippedTemplate(QStringLiteral("437.fr3")), &error));
        QVERIFY(english.read(reports::shippedTemplate(QStringLiteral("437_e.fr3")), &error));
        for (const report::Template *t : {&arabic, &english}) {
            const bool ar = t == &arabic;
            const report::ReportObject *label = t->findObject(QStringLiteral("CaptionTransId"));
            const report::ReportObject *value = t->findObject(QStringLiteral("TransId"));
            const report::ReportObject *number = t->findObject(QStringLiteral("LineNo"));
            const report::ReportObject *item = t->findObject(QStringLiteral("Cell1"));
            QVERIFY(label && value && number && item);
            // As on the card, the position test must come out true in Arabic and false in English,
            // here for a header pair and then for the line number against the first cell.
            QCOMPARE(label->bounds.left() > value->bounds.left(), ar);
            QCOMPARE(number->bounds.left() > item->bounds.left(), ar);
            QCOMPARE(number->text, QStringLiteral("[Line]"));
            // The lines come from db2 while the header fields read db1, so the band must name its
            // own data set to repeat for each line.
            const report::Band *lines = t->findBand(QStringLiteral("Lines"));
            QVERIFY(lines);
            QCOMPARE(lines->dataSet, QStringLiteral("db2"));
            // The totals belong to a footer that is a child of the lines band, so they print after
            // the lines of their own document.
            QVERIFY(lines->child(report::BandKind::Footer)
                    && t->findObject(QStringLiteral("NetCost")));
            QCOMPARE(t->findObject(QStringLiteral("VendorName"))->text,
                     ar ? QStringLiteral("[db1.VendorName]")
                        : QStringLiteral("[db1.VendorNameE]"));
            // The mark carries a condition, not a fixed state, so it shows only on a document
            // whose Deleted field is not 0.
            QCOMPARE(t->findObject(QStringLiteral("DeletedMark"))->visible,
                     QStringLiteral("db1.Deleted <> 0"));
        }
    }

    void manifestRefusesWhatItCannotLay_data()
    {
        // Each row breaks one rule and keeps the rest of the manifest plausible, so the refusal
        // can be traced to that rule.
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not json") << QByteArray("{");
        QTest::newRow("no id") << QByteArray(R"({"columns":[{"expression":"dbx.A"}]})");
        QTest::newRow("no columns") << QByteArray(R"({"id":"x"})");
        QTest::newRow("column without value")
            << QByteArray(R"({"id":"x","columns":[{"caption":{"en":"A"}}]})");
        // Columns do not stand in for fields on a card: this one has a valid column and must still
        // be refused.
        QTest::newRow("card without fields")
            << QByteArray(R"({"id":"x","layout":"card","columns":[{"expression":"dbx.A"}]})");
        QTest::newRow("card field without name")
            << QByteArray(R"({"id":"x","layout":"card","fields":[{"expression":"dbx.A"}]})");
        // In a document, lines and columns need each other. This row names the lines' data set
        // without columns, the next gives columns without a data set.
        QTest::newRow("document lines without columns")
            << QByteArray(R"({"id":"x","layout":"document","lines":"db2",)"
                          R"("fields":[{"name":"A","expression":"db1.A"}]})");
        QTest::newRow("document columns without lines")
            << QByteArray(R"({"id":"x","layout":"document","columns":[{"expression":"db2.A"}],)"
                          R"("fields":[{"name":"A","expression":"db1.A"}]})");
    }
    void manifestRefusesWhatItCannotLay()
    {
        QFETCH(QByteArray, json);
        reports::ListManifest m;
        QString error;
        QVERIFY(!reports::ListManifest::fromJson(json, m, &error));
        // A refusal must also say why, since a bare false would leave the person editing the
        // manifest without a clue.
        QVERIFY(!error.isEmpty());
    }

    // A template that cannot be found empties the report: nothing of the layout loaded before
    // stays, and the report belongs to the first file the loader tried.
    void missingTemplateEmptiesTheReport_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("firstFile");
        QTest::newRow("english") << false << "406-1_1_e.fr3";
        QTest::newRow("arabic") << true << "406-1_1.fr3";
    }
    void missingTemplateEmptiesTheReport()
    {
        QFETCH(bool, arabic);
        QFETCH(QString, firstFile);
        reports::installTemplates(n47::ReportPath());
        m_direction.set(arabic);
        report::Report rep;
        // A good report is loaded first, so that there is a layout which the failed load could
        // leave behind.
        QVERIFY(printing::LoadReport(rep, QStringLiteral("460"), 0));
        QVERIFY(rep.pageCount() > 0);
        // The pattern takes the Arabic and the English file together, so the loader cannot fall
        // back on the other language.
        for (const QString &f : QDir(n47::ReportPath()).entryList({QStringLiteral("406-1_1*")}))
            QVERIFY(QFile::remove(n47::ReportPath() + f));
        test::PromptRecorder prompts;
        QVERIFY(!printing::LoadReport(rep, QStringLiteral("406-1_1"), -1));
        // Set back before the checks, because a failing check returns from the function at once.
        m_direction.set(false);
        QCOMPARE(rep.pageCount(), 0);
        // A variable left over from the first load would show that the report was not fully
        // emptied.
        QVERIFY(!rep.hasVariable(QStringLiteral("_FirmName")));
        // The name kept is that of the screen's own language: "406-1_1_e.fr3" in English,
        // "406-1_1.fr3" in Arabic.
        QCOMPARE(rep.fileName(), n47::ReportPath() + firstFile);
        // However many files the loader tries, the user sees one prompt. It ends with the path as
        // asked for, without language suffix or extension.
        QCOMPARE(prompts.texts().size(), 1);
        QVERIFY(prompts.texts().first().endsWith(n47::ReportPath() + QStringLiteral("406-1_1")));
    }

private:
    std::unique_ptr<test::TestHome> m_home;
    // The tests switch the global reading direction through this member, which starts left to
    // right; init sets it back to that before each row.
    test::ScopedGlobal<bool> m_direction{n47::IsRightToLeft, n47::SetRightToLeft, false};
};

} // namespace reporttemplates_test

NV_TEST_MAIN(reporttemplates_test::tst_reporttemplates)
#include "tst_reporttemplates.moc"
