// The stocktaking sheet's search panel, sort and find menus and its spreadsheet export on a real
// server, on both engines: conditions in their order with quoted and escaped texts, the lines
// they leave, orders by code and by name in the user's language, finding a line by code and by
// the Arabic name, the XLSX read back with openpyxl, and the panel in both languages.
#include "client/stock/stocktaking/StockTaking.h"
#include "client/stock/stocktaking/StockTakingSearch.h"
#include "client/frames/picker/Picker.h"
#include "tests/stock-common/StockSeed.h"

#include "library/components/core/BiDi.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Edits.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QtTest>

namespace stocktakingsearch_test {

using namespace norvane;
using namespace norvane::stock;
using namespace norvane::test;

namespace {

// Groups 3 and 4, vendors 1 to 3, and sheet 1 of store 1 counting AB-12X and four more items;
// sheet 2 of store 2 has no lines.
void seedSheets(StockScreenServer &server)
{
    // Has to come first: the rows below refer to AB-12X, unit 1 and both stores, none of which are
    // inserted here.
    server.seedStockSamples();
    db::Connection &c = server.db.connection();
    c.exec(QStringLiteral("INSERT INTO IGroups (Group_id, Group_name, Group_name_e) VALUES"
                          " (3, 'عدد', 'Tools'), (4, 'قطع', 'Parts')"));
    c.exec(
        QStringLiteral("INSERT INTO Vendors (Vendor_id, Vendor_Code, Vendor_name, Vendor_nameE)"
                       " VALUES (1, 'V1', 'مورد أ', 'Vendor A'), (2, 'V2', 'مورد ب', 'Vendor B'),"
                       " (3, 'V3', 'مورد ج', 'Vendor C')"));
    // The codes share the start AB but differ in the next character, so a prefix, a literal "_"
    // and a group each pick a different set. The doubled quote is SQL's way of writing O'Brien.
    c.exec(QStringLiteral(
        "INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Group_id, Vendor_id, Location)"
        " VALUES ('AB-1', 'مفتاح', 'Key', 1, 3, 1, 'S1'),"
        " ('AB_2', 'مسمار', 'Nail', 1, 4, 2, 'S1'),"
        " ('ABX', 'مطرقة', 'Hammer', 1, 3, 3, 'O''Brien'),"
        " ('XY-9', 'مفك', 'Driver', 1, 3, 2, 'S2')"));
    c.exec(QStringLiteral("INSERT INTO Stock_a (Store_id, Trans_id, Trans_date, Posted, User_id)"
                          " VALUES (1, 1, 20240315, 0, 2), (2, 2, 20240315, 0, 2)"));
    // AB-1 is the one line with a difference and a remark: 4 counted, 5 in stock, difference 1.
    // The export test compares that row cell by cell.
    c.exec(QStringLiteral(
        "INSERT INTO Stock_b (Store_id, Trans_id, Item_id, Batch_id, Exp_date, Qty, Unit_id,"
        " Unit_qty, Difference, Qty_Stock, Remarks) VALUES"
        " (1, 1, 'AB-12X', 0, 0, 10, 1, 1, 0, 10, NULL), (1, 1, 'AB-1', 0, 0, 4, 1, 1, 1, 5, 'r'),"
        " (1, 1, 'AB_2', 0, 0, 7, 1, 1, 0, 7, NULL), (1, 1, 'ABX', 0, 0, 2.5, 1, 1, 0, 2.5, NULL),"
        " (1, 1, 'XY-9', 0, 0, 1, 1, 1, 0, 1, NULL)"));
}

// Returns the item codes in the order the sheet shows them. It moves the current line and leaves
// it on the first one, so a position found earlier is lost.
QStringList lineItems(frames::document::DocModel &doc)
{
    QStringList items;
    doc.db2.first();
    while (!doc.db2.eof()) {
        items << doc.db2.fieldByName(u"Item_id")->asString();
        doc.db2.next();
    }
    doc.db2.first();
    return items;
}

// Runs a script with the arguments as sys.argv[1] onwards, passed as a list and so without shell
// quoting. Error output is appended to the normal output, which makes a Python traceback visible
// in the comparison that fails.
QString python(const QString &script, const QStringList &args)
{
    // With a path list given, findExecutable looks only in /usr/bin; otherwise the bare name is
    // left for QProcess to find.
    QString program =
        QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    if (program.isEmpty())
        program = QStringLiteral("python3");
    QProcess p;
    p.start(program, QStringList{QStringLiteral("-c"), script} + args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput())
           + QString::fromUtf8(p.readAllStandardError());
}

// The sheet's cells from its heading row on, one line of "|"-joined cells per row.
QStringList sheetRows(const QString &file)
{
    // Rows above the one holding "TransID" are skipped, and empty cells become empty texts. Bars
    // at the end of a row are stripped, so a row whose last cells are empty has fewer parts than
    // the heading. Without a heading row the [0] raises an error, and its traceback is returned as
    // the rows.
    const QString out = python(QStringLiteral(R"py(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
rows = [["" if v is None else str(v) for v in r] for r in ws.iter_rows(values_only=True)]
start = [i for i, r in enumerate(rows) if "TransID" in r][0]
for r in rows[start:]:
    print("|".join(r).rstrip("|"))
)py"),
                               {file});
    // Trimming takes off the last line feed, which would otherwise add an empty row to the count.
    return out.trimmed().split(u'\n');
}

void installTemplate()
{
    const QString reports = n47::ProgPath() + QStringLiteral("Reports/");
    QDir().mkpath(reports);
    // QFile::copy does not overwrite, so a template already there has to be removed first.
    QFile::remove(reports + QStringLiteral("Stock_Excel.fr3"));
    // A failed QVERIFY returns from this helper only; the calling test is marked as failed but
    // runs on.
    QVERIFY(QFile::copy(qEnvironmentVariable("NORVANE_SOURCE_DIR")
                            + QStringLiteral("/tests/stocktaking/Stock_Excel.fr3"),
                        reports + QStringLiteral("Stock_Excel.fr3")));
}

// The heading row expected in the export, in this order. The first six are fields of the sheet's
// header and Item_id opens those of a line, which is why the check of the sheet without lines cuts
// at 6.
const QStringList Fields = {
    "TransID",  "TransDate", "StoreID", "StoreNameA", "StoreNameE", "UserName",  "Item_id",
    "Batch_id", "Exp_date",  "Qty",     "Unit_qty",   "Difference", "Qty_Stock", "Unit_Cost",
    "Remarks",  "Cost",      "Price",   "ItemNameA",  "ItemNameE",  "unitNameA", "UnitNameE"};

} // namespace

class tst_stocktakingsearch : public QObject
{
    Q_OBJECT
    const test::ScopedGlobal<bool> m_direction{n47::IsRightToLeft, n47::SetRightToLeft, false};

private slots:
    // Rows added here are global test data: each test below runs once for every engine row.
    void initTestCase_data() { test::addEngineRows(); }
    // Runs after every test, failed ones included, so a text direction left turned does not reach
    // the next one.
    void cleanup() { m_direction.set(false); }

    // Conditions as text and the lines they leave; orders; a text with a quote.
    void filterAndSort()
    {
        NV_STOCK_SCREEN_SERVER(server);
        seedSheets(server);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        StockTakingDoc doc(StockTakingType(), 1);
        QVERIFY(doc.open());
        StockTakingRules &sheet = doc.rules;
        // In the order QStringList::sort gives, by character code: "-" before "X" before "_".
        const QStringList all = {"AB-1", "AB-12X", "ABX", "AB_2", "XY-9"};

        // Applies a filter and lists the lines left, sorted so that the sheet's own order does not
        // matter. A filter that is not applied gives "refused", which cannot be mistaken for an
        // empty result.
        auto shown = [&](const TakingFilter &f, bool rtl) {
            if (!applyTakingFilter(doc.rules, TakingFilterWhere(f, rtl)))
                return QStringList{QStringLiteral("refused")};
            QStringList items = lineItems(doc);
            items.sort();
            return items;
        };
        QCOMPARE(shown(TakingFilter{}, false), all);
        QCOMPARE(sheet.SQLWhere, QString());

        TakingFilter codeGroup;
        codeGroup.code = QStringLiteral(" AB ");
        codeGroup.group = 3;
        // The blanks around the typed code are gone and "%" is added at the end only, so a code
        // matches from its start. Of the AB codes, AB_2 is in group 4 and drops out.
        QCOMPARE(TakingFilterWhere(codeGroup, false),
                 QStringLiteral(" (Stock_b.Item_Id Like 'AB%' ESCAPE '\\') and "
                                " (Items.Group_id=3)"));
        QCOMPARE(shown(codeGroup, false), (QStringList{"AB-1", "ABX"}));

        // "_" is a code character: it matches only itself.
        TakingFilter underscore;
        // Unescaped, "_" stands for any one character in LIKE, and AB-1, AB-12X and ABX would come
        // back as well.
        underscore.code = QStringLiteral("AB_");
        QCOMPARE(shown(underscore, false), QStringList{"AB_2"});

        TakingFilter vendors;
        vendors.vendors = {1, 2};
        QCOMPARE(TakingVendorList(vendors.vendors), QStringLiteral("1,2"));
        QCOMPARE(TakingFilterWhere(vendors, false),
                 QStringLiteral(" (Stock_b.Item_Id in (Select Items.Item_Id from Items where"
                                " Items.Vendor_ID in (1,2) ))"));
        // ABX belongs to vendor 3 and is left out.
        QCOMPARE(shown(vendors, false), (QStringList{"AB-1", "AB_2", "XY-9"}));

        TakingFilter all5;
        // One condition of each kind, each narrowing the rest: vendors 2 and 3 leave AB_2, ABX and
        // XY-9, the code A drops XY-9, and the name Ha leaves ABX. The location brings a quote
        // into the SQL text.
        all5.vendors = {2, 3};
        all5.code = QStringLiteral("A");
        all5.name = QStringLiteral("Ha");
        all5.group = 3;
        all5.location = QStringLiteral("O'Brien");
        // Counting the pieces works because none of the texts searched for contains " and ".
        QCOMPARE(TakingFilterWhere(all5, false).split(QStringLiteral(" and ")).size(), 5);
        QVERIFY(TakingFilterWhere(all5, false).indexOf(QStringLiteral("Vendor_ID"))
                < TakingFilterWhere(all5, false).indexOf(QStringLiteral("Like 'A%'")));
        QCOMPARE(shown(all5, false), QStringList{"ABX"});

        TakingFilter arabicName;
        arabicName.name = QStringLiteral("مس");
        // The flag chooses the name column: the Arabic start finds the nail in Name_a, and the
        // same text finds nothing among the English names.
        QCOMPARE(shown(arabicName, true), QStringList{"AB_2"});
        QCOMPARE(shown(arabicName, false), QStringList{});
        TakingFilter quote;
        // If the quote ended the SQL text early, the filter would be refused or let every line
        // through. It is searched for as part of a name, and no name starts that way.
        quote.name = QStringLiteral("x' or 1=1 --");
        QCOMPARE(shown(quote, false), QStringList{});
        QCOMPARE(prompts.boxTexts(), QStringList{});

        // An empty condition takes the last filter off; otherwise the orders below would be
        // checked on an empty sheet.
        QVERIFY(applyTakingFilter(doc.rules, QString()));
        QVERIFY(applyTakingSort(doc.rules, TakingSort::ItemNameZA, false));
        // The code follows the name in the same direction, while batch and expiry stay ascending,
        // so lines of equal names still have a fixed order.
        QCOMPARE(sheet.SQLOrder,
                 QStringLiteral("Items.Name_E Desc, Stock_B.Item_Id Desc,Stock_B.Batch_id ASC,"
                                " Stock_B.Exp_date ASC"));
        QCOMPARE(lineItems(doc), (QStringList{"AB-12X", "AB_2", "AB-1", "ABX", "XY-9"}));
        QVERIFY(applyTakingSort(doc.rules, TakingSort::ItemNameAZ, true));
        QVERIFY(sheet.SQLOrder.startsWith(QStringLiteral("Items.Name_A ASC,")));
        QCOMPARE(lineItems(doc).first(), QStringLiteral("AB_2")); // مسمار
        QVERIFY(applyTakingSort(doc.rules, TakingSort::ItemCodeZA, false));
        // Only the two ends are checked here; the order of the codes between them is left open.
        QCOMPARE(lineItems(doc).first(), QStringLiteral("XY-9"));
        QCOMPARE(lineItems(doc).last(), QStringLiteral("AB-1"));

        // A line in edit keeps filter and order as they are.
        doc.db2.edit();
        QVERIFY(!applyTakingSort(doc.rules, TakingSort::ItemCodeAZ, false));
        // This condition matches nothing, so applying it would have emptied the sheet under the
        // line being edited.
        QVERIFY(!applyTakingFilter(doc.rules, QStringLiteral("(1=0)")));
        doc.db2.cancel();
    }

    // Finding a line by code and by the Arabic name; the export of a sheet, of a sheet without
    // lines, and without its template.
    void findAndExport()
    {
        NV_STOCK_SCREEN_SERVER(server);
        seedSheets(server);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        StockTakingDoc doc(StockTakingType(), 1);
        QVERIFY(doc.open());

        findTakingItemByCode(doc, QStringLiteral("ABX"));
        QCOMPARE(doc.db2.fieldByName(u"Item_id")->asString(), QStringLiteral("ABX"));
        // A find moves the document's current line, and the start of a name is enough.
        findTakingItemByName(doc, QStringLiteral("مس"));
        QCOMPARE(doc.db2.fieldByName(u"Item_id")->asString(), QStringLiteral("AB_2"));
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 findTakingItemByCode(doc, QStringLiteral("NOPE")));
        // "Ham" starts the English name Hammer, yet it is not found: this search reads the Arabic
        // names only. Each failed find both throws and shows one message.
        QVERIFY_THROWS_EXCEPTION(std::exception, findTakingItemByName(doc, QStringLiteral("Ham")));
        QCOMPARE(prompts.boxTexts(),
                 (QStringList{"Item code not found.", "Item name not found."}));

        QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("sheet.xlsx"));
        // No template: the error, and the file there before stays as it was.
        {
            // The inner block closes the file, so its three bytes are on disk before the export is
            // tried.
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        QString why;
        QVERIFY(!exportStockTaking(doc, file, &why));
        // Three is the length of "old": the failed export neither emptied nor replaced the file.
        QCOMPARE(QFileInfo(file).size(), 3);

        installTemplate();
        QVERIFY2(exportStockTaking(doc, file, &why), qPrintable(why));
        QStringList rows = sheetRows(file);
        QCOMPARE(rows.value(0), Fields.join(u'|'));
        // The heading and the five lines of sheet 1.
        QCOMPARE(rows.size(), 6);
        rows.removeFirst();
        rows.sort();
        // The bars matter: "AB-1" alone would also match the row of AB-12X.
        const QStringList key = rows.filter(QStringLiteral("|AB-1|"));
        QCOMPARE(key.size(), 1);
        QCOMPARE(key.value(0), QStringLiteral("1|20240315|1|المخزن الرئيسي|Main store|admin|AB-1"
                                              "|0|0|4|1|1|5|0|r|0|0|مفتاح|Key|حبة|Piece"));

        // The sheet without lines: one row of its header fields.
        QVERIFY(doc.findById(2));
        QVERIFY2(exportStockTaking(doc, file, &why), qPrintable(why));
        rows = sheetRows(file);
        QCOMPARE(rows.size(), 2);
        QVERIFY2(rows.value(1).startsWith(QStringLiteral("2|20240315|2|مخزن الفرع|Branch store|")),
                 qPrintable(rows.value(1)));
        // From Item_id on, the cells are empty; no zeros stand in for the missing line.
        QCOMPARE(rows.value(1).split(u'|').mid(6).join(QString()), QString());
    }

    // The panel on the window: boxes, pickers, Filter, the menus; screenshots.
    void panel()
    {
        NV_STOCK_SCREEN_SERVER(server);
        seedSheets(server);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        QPointer<TStockTaking> screen = TStockTaking::CreateForm(1);
        // Closes the window also when a check returns early. Being declared after the server and
        // the session, the guard runs before they are destroyed. The QPointer is null if the
        // window is already gone.
        auto closeScreen = qScopeGuard([&] {
            if (screen)
                screen->close();
        });
        screen->resize(1100, 600);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        frames::picker::ScopedPickerAnswers picks;
        // Answers are queued before the clicks that use them, one for each picker opened.
        picks.push({{"Vendor_id", 1}});
        picks.push({{"Vendor_id", 2}});
        screen->B4->click();
        QCOMPARE(screen->F4->text(), QStringLiteral("1"));
        QCOMPARE(screen->VendorName->text(), QStringLiteral("Vendor A"));
        screen->B4->click();
        // A second pick adds to the list instead of replacing it, and with two vendors the single
        // name box goes blank.
        QCOMPARE(screen->F4->text(), QStringLiteral("1,2"));
        QCOMPARE(screen->VendorCode->text(), QStringLiteral("V1,V2"));
        QCOMPARE(screen->VendorName->text(), QString());
        picks.push({{"Group_id", 3}});
        screen->btnGroup->click();
        QCOMPARE(screen->xGroup_id->text(), QStringLiteral("3"));
        QCOMPARE(screen->xGroupName->text(), QStringLiteral("Tools"));
        QTest::keyClicks(screen->xItem_code, QStringLiteral("ab -?"));
        // The blank and the question mark are not accepted as code characters; the hyphen is.
        QCOMPARE(screen->xItem_code->text(), QStringLiteral("ab-"));
        screen->btnSearch->click();
        // Vendors 1 and 2, group 3 and the typed code act together, and the lower-case "ab-" still
        // finds AB-1.
        QCOMPARE(lineItems(screen->model()), QStringList{"AB-1"});
        screen->VendorCode->clear();
        // Emptying the code box also drops the vendor ids behind it. The next search still gives
        // AB-1 alone, because the code and the group remain.
        QCOMPARE(screen->F4->text(), QString());
        screen->btnSearch->click();
        QCOMPARE(lineItems(screen->model()), QStringList{"AB-1"});
        screen->xItem_code->clear();
        screen->btnSearch->click();
        QCOMPARE(lineItems(screen->model()), (QStringList{"AB-1", "ABX", "XY-9"}));
        // The menu entry is looked up by its object name, so renaming the action makes this null.
        QAction *nameZA =
            screen->MenuItemSort->findChild<QAction *>(QStringLiteral("mItemNameZA"));
        QVERIFY(nameZA);
        nameZA->trigger();
        // Key, Hammer, Driver is already descending by English name, so the list stays as it was;
        // it also shows that sorting keeps the group filter.
        QCOMPARE(lineItems(screen->model()), (QStringList{"AB-1", "ABX", "XY-9"}));
        QCOMPARE(prompts.boxTexts(), QStringList{});
        const QStringList shots = saveScreenshots(screen, QStringLiteral("StockTakingSearch"));
        // An empty entry in the list fails the test.
        QVERIFY(!shots.contains(QString()));
    }
};

} // namespace stocktakingsearch_test

NV_TEST_MAIN(stocktakingsearch_test::tst_stocktakingsearch)
#include "tst_stocktakingsearch.moc"
