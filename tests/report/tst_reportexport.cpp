// Spreadsheet and PDF exports of prepared reports: the grid of a stocktaking sheet read back with
// python3-openpyxl (merged title, headings, numbers, Arabic, right to left), the CSV of the same
// grid, numbers against codes, texts that look like formulas, no file left by a failure, and the
// output sink.
#include "ReportFixture.h"

#include "platform/report/ReportExport.h"
#include "platform/report/SheetOutput.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace reportexport_test {

using namespace norvane;
using namespace norvane::report;
using namespace reporttest;

namespace {

// The order of this list is the column order of the whole test: heading i and cell i of the
// template, the values of a data row and the headings read back from the sheet all follow it. It
// has 21 names, which is where the ranges up to column U and the "cols 21" check below come from,
// so adding or removing a name means changing those too.
const QStringList kStockFields{
    "TransID",  "TransDate", "StoreID", "StoreNameA", "StoreNameE", "UserName",  "Item_id",
    "Batch_id", "Exp_date",  "Qty",     "Unit_qty",   "Difference", "Qty_Stock", "Unit_Cost",
    "Remarks",  "Cost",      "Price",   "ItemNameA",  "ItemNameE",  "unitNameA", "UnitNameE"};

// A landscape sheet: title and firm name across all columns, then one column per field headed
// by its name, one row per line.
QByteArray stockTemplate(bool arabic)
{
    // 21 fields of 50 units each make a sheet 1050 units wide. The title and the firm name get
    // this full width, which is what makes them span every column in the exported grid.
    const int width = 50;
    const int total = width * int(kStockFields.size());
    QString heads;
    QString cells;
    for (int i = 0; i < kStockFields.size(); ++i) {
        const QString &f = kStockFields[i];
        // The Arabic sheet is mirrored: field 0 starts at 1050 - 50 = 1000, against the right
        // edge, and field 20 starts at 0. Read from the right, the fields are again in list order,
        // so both languages can be checked against the same headings.
        const int left = arabic ? total - (i + 1) * width : i * width;
        // Chained arg() calls fill the lowest remaining marker first, so their order must match %1
        // to %5. The field names hold no percent sign, so nothing already inserted is taken for a
        // marker.
        heads += QStringLiteral("<text name=\"H%1\" left=\"%2\" top=\"0\" width=\"%3\" "
                                "height=\"18\" text=\"%4\" bold=\"1\"%5/>")
                     .arg(i)
                     .arg(left)
                     .arg(width)
                     .arg(f)
                     .arg(arabic ? QStringLiteral(" rightToLeft=\"1\"") : QString());
        // The quotes around the field name are escaped for the XML attribute; once parsed the text
        // reads [db."Qty"]. The name db has to match both the band's dataSet and the name given to
        // bindDataSet.
        cells += QStringLiteral("<text name=\"C%1\" left=\"%2\" top=\"0\" width=\"%3\" "
                                "height=\"18\" text=\"[db.&quot;%4&quot;]\"%5/>")
                     .arg(i)
                     .arg(left)
                     .arg(width)
                     .arg(f)
                     .arg(arabic ? QStringLiteral(" rightToLeft=\"1\"") : QString());
    }
    const QString rtl = arabic ? QStringLiteral(" rightToLeft=\"1\"") : QString();
    // After total has replaced %1, the five strings go in with one arg() call. That call fills %2
    // to %6 in a single pass, so the long heads and cells fragments are not searched for markers
    // again. %4 occurs twice and both places get the direction attribute.
    const QString xml =
        QStringLiteral(
            "<report><page name=\"Page1\" paperWidth=\"297\" paperHeight=\"210\" marginLeft=\"0\" "
            "marginTop=\"0\" marginRight=\"0\" marginBottom=\"0\">"
            "<band kind=\"ReportTitle\" name=\"Title\" height=\"60\">"
            "<text name=\"TitleText\" left=\"0\" top=\"0\" width=\"%1\" height=\"24\" "
            "text=\"%2\" align=\"center\"%4/>"
            "<text name=\"Firm\" left=\"0\" top=\"30\" width=\"%1\" height=\"20\" text=\"%3\" "
            "align=\"center\"%4/></band>"
            "<band kind=\"PageHeader\" name=\"Head\" height=\"20\">%5</band>"
            "<band kind=\"MasterData\" name=\"Lines\" height=\"20\" dataSet=\"db\">%6</band>"
            "</page></report>")
            .arg(total)
            .arg(arabic ? QStringLiteral("جرد المخزون") : QStringLiteral("Stocktaking"),
                 arabic ? QStringLiteral("شركة نورفان") : QStringLiteral("Norvane Trading"), rtl,
                 heads, cells);
    // The titles may be Arabic and loadFromData is given bytes, so the text is encoded as UTF-8
    // here.
    return xml.toUtf8();
}

// Fills three rows whose values each aim at one export rule: a fractional quantity, item codes
// with leading zeros, Arabic names, a remark that looks like a formula, and a remark holding both
// the CSV separator and quotes. Fields without a special value get their name plus the row number,
// such as StoreID1.
void fillStock(data::DataSet &ds)
{
    QStringList fields;
    for (const QString &f : kStockFields) {
        // These seven fields are declared as float. The value loop below must give a number to the
        // same seven, Qty in its own branch and the other six together, or the declared type and
        // the value would disagree.
        const bool number =
            QStringList{"Qty", "Unit_qty", "Difference", "Qty_Stock", "Unit_Cost", "Cost", "Price"}
                .contains(f);
        fields << f + (number ? QStringLiteral(":float") : QStringLiteral(":string"));
    }
    QList<data::Row> rows;
    for (int i = 1; i <= 3; ++i) {
        data::Row r;
        for (const QString &f : kStockFields) {
            // Row 1 gets 12.5 and the other rows 2 and 3. The fraction matters because openpyxl
            // then returns a Python float, which the "qty float 12.5" check relies on.
            if (f == u"Qty")
                r << (i == 1 ? 12.5 : double(i));
            else if (f == u"ItemNameA")
                r << QStringLiteral("صنف رقم %1").arg(i);
            else if (f == u"Item_id")
                r << QStringLiteral("00%1").arg(i);
            else if (f == u"Remarks")
                r << (i == 2 ? QStringLiteral("=HYPERLINK(\"x\")") : QStringLiteral("a;\"b\""));
            else if (QStringList{"Unit_qty", "Difference", "Qty_Stock", "Unit_Cost", "Cost",
                                 "Price"}
                         .contains(f))
                r << 1.0;
            else
                r << f + QString::number(i);
        }
        rows << r;
    }
    fill(ds, fields, rows);
}

// Runs a script with "python3 -c" and returns its standard output followed by its standard error.
// A Python traceback therefore ends up in the text that the failing checks print. The first entry
// of args is sys.argv[1] in the script.
QString python(const QString &script, const QStringList &args)
{
    QProcess p;
    // The system's python, which has python3-openpyxl.
    QString program =
        QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    // With nothing found in /usr/bin the bare name is used, which leaves the search to PATH.
    if (program.isEmpty())
        program = QStringLiteral("python3");
    p.start(program, QStringList{QStringLiteral("-c"), script} + args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput())
           + QString::fromUtf8(p.readAllStandardError());
}

} // namespace

// Most tests here follow one path: load a template from XML text or a file, prepare it, hand the
// prepared report to an exporter, then read the result back by other means (openpyxl, plain bytes,
// JSON or a directory listing). Qt Test runs a slot once per row of the slot with the same name
// and the _data suffix. Output goes to temporary directories that are removed when the test
// function ends.
class tst_ReportExport : public QObject
{
    Q_OBJECT

private slots:
    // For rows that are not numbers, value and format are fillers; the test compares them only
    // when isNumber is true.
    void numbersAndCodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::newRow("decimal") << "12.5" << true << 12.5 << "0.0";
        // The value loses its trailing zeros as a double, so the format has to carry them: a comma
        // gives the grouping part and four decimals give four zeros, and 1250.25 shows as
        // 1,250.2500 again.
        QTest::newRow("grouped money") << "1,250.2500" << true << 1250.25 << "#,##0.0000";
        // A whole number without grouping is still a number but comes with an empty format.
        QTest::newRow("negative") << "-3" << true << -3.0 << "";
        QTest::newRow("zero") << "0" << true << 0.0 << "";
        // Stored as a number this would become 123 and the code would be lost. The single 0 in the
        // row before shows that a zero alone is not treated as a leading zero.
        QTest::newRow("code with leading zero") << "00123" << false << 0.0 << "";
        // Thirteen ungrouped digits are kept as text, although they would parse as a number.
        QTest::newRow("barcode") << "6281234567890" << false << 0.0 << "";
        // Only two digits follow the comma, so it cannot be a thousands separator and the text is
        // left as it is.
        QTest::newRow("bad grouping") << "1,25" << false << 0.0 << "";
        QTest::newRow("date") << "2026/12/13" << false << 0.0 << "";
        QTest::newRow("trailing dot") << "12." << false << 0.0 << "";
        QTest::newRow("text") << "Store 1" << false << 0.0 << "";
    }
    void numbersAndCodes()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        QFETCH(QString, format);
        double v = 0;
        QString f;
        // The answer says whether the text is a number; the value and the format come back through
        // the two pointers.
        QCOMPARE(SheetGrid::parseNumber(text, &v, &f), isNumber);
        if (isNumber) {
            QCOMPARE(v, value);
            QCOMPARE(f, format);
        }
    }

    void stocktakingSheet_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::newRow("arabic") << true;
        QTest::newRow("english") << false;
    }
    // Prepares the stock sheet once and exports the same prepared report twice, as a workbook and
    // as CSV, so both checks look at one layout. In either file rows 1 and 2 are the title and the
    // firm, row 3 the headings and rows 4 to 6 the data.
    void stocktakingSheet()
    {
        QFETCH(bool, arabic);
        // A machine without python3 skips the test instead of failing it, since the workbook is
        // read back by a Python script.
        if (tool(QStringLiteral("python3")).isEmpty())
            QSKIP("python3 is not installed");
        data::DataSet ds;
        fillStock(ds);
        Report r;
        // The report is given the address of ds. Because ds is declared first it is also destroyed
        // last, after the report.
        r.bindDataSet(QStringLiteral("db"), &ds);
        QVERIFY2(r.loadFromData(stockTemplate(arabic)), qPrintable(r.errorString()));
        QVERIFY2(r.prepare(), qPrintable(r.errorString()));
        QTemporaryDir dir;
        const QString xlsx = dir.filePath(QStringLiteral("stock.xlsx"));
        const QString csv = dir.filePath(QStringLiteral("stock.csv"));
        QString error;
        QVERIFY2(exportPrepared(r.prepared(), xlsx, ExportFormat::Xlsx, &error),
                 qPrintable(error));
        QVERIFY2(exportPrepared(r.prepared(), csv, ExportFormat::Csv, &error), qPrintable(error));

        // One line per fact, read back by openpyxl.
        const QString out = python(QStringLiteral(R"py(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.active
print("rtl", bool(ws.sheet_view.rightToLeft))
print("merged", " ".join(sorted(str(m) for m in ws.merged_cells.ranges)))
print("title", ws.cell(1, 1).value)
print("firm", ws.cell(2, 1).value)
print("heads", "|".join(str(ws.cell(3, c).value) for c in range(1, ws.max_column + 1)))
heads = [ws.cell(3, c).value for c in range(1, ws.max_column + 1)]
qty = ws.cell(4, heads.index("Qty") + 1)
print("qty", type(qty.value).__name__, qty.value)
print("code", type(ws.cell(4, heads.index("Item_id") + 1).value).__name__)
print("nameA", ws.cell(4, heads.index("ItemNameA") + 1).value)
rem = ws.cell(5, heads.index("Remarks") + 1)
print("formula", rem.data_type, rem.value)
print("rows", ws.max_row, "cols", ws.max_column)
)py"),
                                   {xlsx});
        // The script prints a Python bool, hence the capitalised words.
        QVERIFY2(out.contains(QStringLiteral("rtl %1").arg(arabic ? "True" : "False")),
                 qPrintable(out));
        // U is the 21st letter, so each of the two merged ranges covers one column per field.
        QVERIFY2(out.contains(QStringLiteral("merged A1:U1 A2:U2")), qPrintable(out));
        QVERIFY2(out.contains(arabic ? QStringLiteral("title جرد المخزون")
                                     : QStringLiteral("title Stocktaking")),
                 qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("heads ") + kStockFields.join(u'|')),
                 qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("qty float 12.5")), qPrintable(out));
        // The type alone is printed: "001" has to come back as a string, not as the number 1.
        QVERIFY2(out.contains(QStringLiteral("code str")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("nameA صنف رقم 1")), qPrintable(out));
        // Data type s is a string cell; openpyxl would report f if the text had been stored as a
        // formula.
        QVERIFY2(out.contains(QStringLiteral("formula s =HYPERLINK(\"x\")")), qPrintable(out));
        // Title, firm and headings make three rows, and the three records bring it to six.
        QVERIFY2(out.contains(QStringLiteral("rows 6 cols 21")), qPrintable(out));

        // The CSV: the same cells, ";" between them, a byte-order mark, quotes doubled.
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        // The three bytes of the mark are cut off before decoding, so the first line can be
        // compared from its first letter.
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines[2], kStockFields.join(u';'));
        // The separator right after the title shows that the merged text sits in the first field
        // and that further fields follow it.
        QVERIFY(lines[0].startsWith(arabic ? QStringLiteral("جرد المخزون;")
                                           : QStringLiteral("Stocktaking;")));
        // A plain split does not understand quoted fields, and the remark contains a separator.
        // Qty is at index 9 and Remarks at 14, so the split pieces are still in step up to the
        // quantity.
        const QStringList first = lines[3].split(u';');
        QCOMPARE(first.value(int(kStockFields.indexOf("Qty"))), QStringLiteral("12.5"));
        QVERIFY(lines[3].contains(QStringLiteral(";صنف رقم 1;")));
        // The remark a;"b" is put in quotes because of its separator, and each quote inside is
        // doubled, giving "a;""b""".
        QVERIFY(lines[3].contains(QStringLiteral("\"a;\"\"b\"\"\"")));
    }

    // Columns laid out of order in the band, rows over several pages: every cell lands in the
    // column its edges make, from either side of the page.
    void gridOfUnorderedColumns_data()
    {
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("left to right") << false;
        QTest::newRow("right to left") << true;
    }
    // Builds the grid directly, without writing a file. The text of each cell names its own field
    // and row, such as c-17, so the test can work out from the text alone where the cell belongs.
    void gridOfUnorderedColumns()
    {
        QFETCH(bool, rightToLeft);
        // Field A lies at 150 and B at 0, so the order in the band says nothing about the order on
        // the page. The positions are multiples of 50, equal to the text width, so the five
        // columns touch without gaps.
        const QList<int> lefts{150, 0, 100, 50, 200}; // fields A to E
        QString texts;
        QStringList fields;
        for (int i = 0; i < lefts.size(); ++i) {
            const QChar name(u'A' + i);
            fields << QString(name) + QStringLiteral(":string");
            // %1 is used twice, once for the object's name and once for the field it prints.
            texts += QStringLiteral("<text name=\"T%1\" left=\"%2\" top=\"0\" width=\"50\" "
                                    "height=\"18\" text=\"[db.&quot;%1&quot;]\"/>")
                         .arg(name)
                         .arg(lefts[i]);
        }
        // At 20 units a row this needs more than two pages, which is asserted after prepare();
        // otherwise the test would not cover rows that continue across pages.
        const int rowCount = 120;
        QList<data::Row> rows;
        for (int r = 0; r < rowCount; ++r) {
            data::Row row;
            for (int i = 0; i < lefts.size(); ++i)
                row << QStringLiteral("%1-%2").arg(QChar(u'a' + i)).arg(r);
            rows << row;
        }
        data::DataSet ds;
        fill(ds, fields, rows);
        Report rep;
        rep.bindDataSet(QStringLiteral("db"), &ds);
        QVERIFY(rep.loadFromData(
            page(QStringLiteral("<band kind=\"MasterData\" name=\"Lines\" height=\"20\" "
                                "dataSet=\"db\">%1</band>")
                     .arg(texts))
                .toUtf8()));
        QVERIFY2(rep.prepare(), qPrintable(rep.errorString()));
        QVERIFY(rep.prepared().pageCount() > 2);

        const SheetGrid grid = SheetGrid::build(rep.prepared(), rightToLeft);
        // There is one grid row per record, so the page changes add no rows to the grid.
        QCOMPARE(grid.rowCount, rowCount);
        QCOMPARE(grid.columnCount, int(lefts.size()));
        for (double w : grid.columnWidths)
            QCOMPARE(w, grid.columnWidths.front());
        // 120 rows of 5 fields make 600 cells.
        QCOMPARE(grid.cells.size(), size_t(rowCount * lefts.size()));
        for (const SheetCell &c : grid.cells) {
            // The first letter gives back the field: a is 0, b is 1 and so on.
            const int field = c.text.front().unicode() - u'a';
            const int left = lefts.value(field, -1);
            // 200 is the left edge of the last column, so from the right the count is reversed.
            // Field A at 150 is column 3 from the left and (200 - 150) / 50 = 1 from the right.
            const int column = rightToLeft ? (200 - left) / 50 : left / 50;
            // The row number is the record number over the whole report, not the position on its
            // page.
            QCOMPARE(c.text, QStringLiteral("%1-%2").arg(QChar(u'a' + field)).arg(c.row));
            QCOMPARE(c.column, column);
            QCOMPARE(c.columnSpan, 1);
        }
    }

    void failureLeavesNoFile_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("pdf") << int(ExportFormat::Pdf);
        QTest::newRow("xlsx") << int(ExportFormat::Xlsx);
        QTest::newRow("csv") << int(ExportFormat::Csv);
    }
    // Tries two targets that cannot be written, in all three formats. The format travels through
    // the data table as an int and is cast back for the call.
    void failureLeavesNoFile()
    {
        QFETCH(int, format);
        Report r;
        QVERIFY(r.loadFromData(
            page(QStringLiteral("<band kind=\"ReportTitle\" name=\"T\" height=\"20\"><text "
                                "name=\"A\" left=\"0\" "
                                "top=\"0\" width=\"100\" height=\"18\" text=\"hello\"/></band>"))
                .toUtf8()));
        QVERIFY(r.prepare());
        QTemporaryDir dir;
        // A folder that is not there: the export answers false with a reason.
        const QString missing = dir.filePath(QStringLiteral("none/out.x"));
        QString error;
        QVERIFY(!exportPrepared(r.prepared(), missing, ExportFormat(format), &error));
        QVERIFY(!error.isEmpty());
        // The target is a folder: the export fails and leaves nothing beside it, not even its
        // temporary file.
        const QString busy = dir.filePath(QStringLiteral("busy/out.x"));
        // mkpath makes out.x itself a directory, so the name the export wants is already taken by
        // something that is not a file.
        QVERIFY(QDir().mkpath(busy));
        QVERIFY(!exportPrepared(r.prepared(), busy, ExportFormat(format), &error));
        // The listing covers files and folders, so a leftover under another name would show up
        // next to out.x.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("busy")))
                     .entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{"out.x"});
        // The folder in the way must survive the failed export as well.
        QVERIFY(QFileInfo(busy).isDir());
    }

    // The old content is 24 bytes and the new one 7, the mark included. Had the export written
    // over the start of the old file without cutting it, the old tail would show in the
    // comparison.
    void replacesAnOldFileWhole()
    {
        Report r;
        QVERIFY(r.loadFromData(
            page(QStringLiteral("<band kind=\"ReportTitle\" name=\"T\" height=\"20\"><text "
                                "name=\"A\" left=\"0\" "
                                "top=\"0\" width=\"100\" height=\"18\" text=\"new\"/></band>"))
                .toUtf8()));
        QVERIFY(r.prepare());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.csv"));
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old old old old old old\n");
        old.close();
        QVERIFY(exportPrepared(r.prepared(), file, ExportFormat::Csv));
        // The same QFile is opened again by its name, so it reads whatever file now stands there,
        // even if the export put a new one in its place.
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("\xEF\xBB\xBFnew\n"));
        // One entry in the directory means that no helper file stayed behind after a successful
        // export either.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.csv"});
    }

    // Writes the same report twice under different actions. The number in the file name goes up
    // with each write whatever the action is, and a JSON file with the same base name describes
    // each PDF.
    void sinkNumbersItsFiles()
    {
        QTemporaryDir dir;
        Report r;
        QVERIFY(r.load(sourceDir() + QStringLiteral("/460.fr3")));
        r.setVariableText(QStringLiteral("_ItemName"), QStringLiteral("Item Name"));
        // Two copies lead to the two pages that the JSON is checked for below.
        r.setVariable(QStringLiteral("_CopiesNo"), QStringLiteral("2"));
        QVERIFY(r.prepare());
        QString error;
        QCOMPARE(writeToSink(r, dir.path(), QStringLiteral("print"), &error),
                 dir.filePath("460-1.pdf"));
        QCOMPARE(writeToSink(r, dir.path(), QStringLiteral("preview"), &error),
                 dir.filePath("460-2.pdf"));
        QFile json(dir.filePath(QStringLiteral("460-2.json")));
        QVERIFY(json.open(QIODevice::ReadOnly));
        // Text that is not valid JSON gives an empty object here, so the action check would fail
        // rather than crash.
        const QJsonObject o = QJsonDocument::fromJson(json.readAll()).object();
        QCOMPARE(o.value("action").toString(), QStringLiteral("preview"));
        QCOMPARE(o.value("pages").toArray().size(), 2);
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("460-1.json"))));
    }
};

} // namespace reportexport_test

// The Q_OBJECT class is defined in a .cpp, so the moc output must be included at the end of the
// same file.
NV_TEST_MAIN(reportexport_test::tst_ReportExport)
#include "tst_reportexport.moc"
