// Handheld count files read into a stocktaking sheet on a real server, on both engines: counts
// merged per item, rejected lines and the reject file (Windows-1256 bytes written back as they
// were), items switched to expiry dates, and a stop or a refusal that changes nothing.
#include "client/frames/document/DocModel.h"
#include "client/stock/stocktaking/CountFileImport.h"
#include "client/stock/stocktaking/StockTaking.h"
#include "client/stock/stocktaking/StockTakingRules.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/TestMain.h"
#include "tests/voucherexchange/ExchangeSeed.h"
#include "tests/support/SharedServers.h"

#include <QFile>
#include <QProgressBar>
#include <QtTest>

namespace countfile_test {

using namespace norvane;
using namespace norvane::stock;
using namespace norvane::test;

namespace {

// Sheet 1 of store 1 with one counted line of AB-12X (2 pieces), CD-9 "Bolt" without dates
// and EF-3 with them; the stock of store 1: 10 pieces of AB-12X, 3 of EF-3.
void seedSheet(StockScreenServer &server)
{
    seedExchange(server);
    db::Connection &c = server.db.connection();
    c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Can_buy, Can_sell)"
                          " VALUES ('CD-9', 'مسمار', 'Bolt', 1, 1, 1)"));
    c.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price) VALUES"
                          " ('CD-9', 1, 1, 3, 5)"));
    c.exec(QStringLiteral("INSERT INTO Items_Barcode (Item_id, BarCode) VALUES"
                          " ('CD-9', '6281000000019')"));
    c.exec(QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date,"
                          " Qty_in, Qty_out, Qty_book) VALUES (1, 'AB-12X', 0, 0, 10, 0, 0)"));
    // EF-3 "Glue" is counted by expiry: a row of June 2024 in stock, one in deficit.
    c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Use_Date)"
                          " VALUES ('EF-3', 'غراء', 'Glue', 1, 1)"));
    c.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price) VALUES"
                          " ('EF-3', 1, 1, 6, 8)"));
    c.exec(QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date,"
                          " Qty_in, Qty_out, Qty_book) VALUES (1, 'EF-3', 3, 20240620, 4, 0, 0),"
                          " (1, 'EF-3', 2, 20240610, 1, 2, 0)"));
    c.exec(QStringLiteral("INSERT INTO Stock_a (Store_id, Trans_id, Trans_date, Posted, User_id)"
                          " VALUES (1, 1, 20240115, 0, 2)"));
    c.exec(QStringLiteral("INSERT INTO Stock_b (Trans_id, Store_id, Item_id, Batch_id, Exp_date,"
                          " Qty, Difference, Qty_Stock, Unit_id, Unit_qty, cost, Price) VALUES"
                          " (1, 1, 'AB-12X', 0, 0, 2, 8, 10, 1, 1, 0, 0)"));
}

QString writeFile(const QString &folder, const QByteArray &bytes)
{
    const QString path = folder + QStringLiteral("/counts.Tk47t");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(bytes);
    return path;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const char *SheetLines = "SELECT Item_id, Batch_id, Exp_date, Unit_id, Unit_qty, Qty, Qty_Stock,"
                         " Difference, cost, Price FROM Stock_b ORDER BY Item_id, Batch_id";

} // namespace

class tst_countfile : public QObject
{
    Q_OBJECT
    // One server per engine; what the cases write is put back before each case.
    norvane::test::SharedServers<norvane::test::StockScreenServer> m_servers{
        norvane::test::securityDatabase(), norvane::test::stockScreenTables()};

private slots:
    void initTestCase_data() { addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // Counts merge into the sheet's line and into one new line per item; a barcode counts for
    // its item; an empty quantity and an unknown code are rejected, the code in the reject file
    // byte for byte (an Arabic code in Windows-1256).
    void readFile()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        seedSheet(server);
        const QByteArray arabicLine("\xc8\xd1\xca\xe6\xdf\xc7\xe1,4"); // برتوكال,4
        const QByteArray file = "AB-12X,5\r\n A B-12X , 3\r\n6281000000019,2\r\n,CD-9,1.5\r\n"
                                "AB-12X,,7\r\n\r\n"
                                + arabicLine + "\r\nZZ9,1\r\n";
        const QString path = writeFile(server.db.home().path(), file);
        StockTakingDoc doc(StockTakingType(), 1);
        QVERIFY(doc.open());
        PromptRecorder prompts;
        CountFileImport run(doc.rules);
        QList<int> steps;
        run.progress = [&](int position, int rejected) { steps << position * 10 + rejected; };
        QVERIFY(run.run(path));
        QCOMPARE(prompts.boxTexts(), QStringList());
        QCOMPARE(run.lines, 8);
        QCOMPARE(run.position, 7);
        QCOMPARE(run.rejected, 3);
        QCOMPARE(steps, (QList<int>{10, 20, 30, 40, 51, 62, 73}));
        QCOMPARE(rowsText(server, QString::fromLatin1(SheetLines)),
                 QStringLiteral("AB-12X 0 0 1 1 10 10 0 0 0 \n"
                                "CD-9 0 0 1 1 3.5 0 -3.5 3 5 \n"));
        const QByteArray rejects = readAll(n47::ProgPath() + QStringLiteral("1_1.Tk47t"));
        QCOMPARE(rejects, QByteArray("Barcode:\xc8\xd1\xca\xe6\xdf\xc7\xe1,StrLine:") + arabicLine
                              + "\r\nBarcode:ZZ9,StrLine:ZZ9,1\r\n");
    }

    // A batch in the file switches an item to dates when the sheet is written; a stop on a
    // later line leaves the sheet and the item's flag as they were.
    void datesAndStops_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("lines"); // empty: as before
        QTest::addColumn<int>("useDate");
        QTest::addColumn<QString>("box");
        QTest::newRow("batch switches dates") << QByteArray("CD-9,5,7,20240615\r\n")
                                              << "AB-12X 0 0 1 1 2 10 8 0 0 \n"
                                                 "CD-9 7 20240615 1 1 5 0 -5 3 5 \n"
                                              << 1 << "";
        QTest::newRow("expiry month finds the stock row")
            << QByteArray("EF-3,4,202406\r\nef-3,1,202406\r\n")
            << "AB-12X 0 0 1 1 2 10 8 0 0 \n"
               "EF-3 3 20240620 1 1 5 3 -2 6 8 \n"
            << 0 << "";
        QTest::newRow("quantity not a number") << QByteArray("CD-9,5,7,20240615\r\nAB-12X,x\r\n")
                                               << "" << 0 << "AB-12X: 'x' is not a valid number";
        QTest::newRow("fourth field not a number")
            << QByteArray("CD-9,5,7,20240615\r\nCD-9,1,7,x\r\n") << "" << 0
            << "CD-9: 'x' is not a valid integer value";
    }
    void datesAndStops()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, lines);
        QFETCH(int, useDate);
        QFETCH(QString, box);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        seedSheet(server);
        const QString before = rowsText(server, QString::fromLatin1(SheetLines));
        StockTakingDoc doc(StockTakingType(), 1);
        QVERIFY(doc.open());
        PromptRecorder prompts;
        CountFileImport run(doc.rules);
        QCOMPARE(run.run(writeFile(server.db.home().path(), file)), box.isEmpty());
        QCOMPARE(prompts.boxTexts(), box.isEmpty() ? QStringList() : QStringList{box});
        QCOMPARE(rowsText(server, QString::fromLatin1(SheetLines)),
                 lines.isEmpty() ? before : lines);
        QCOMPARE(rowsText(server, "SELECT Use_date FROM Items WHERE Item_id = 'CD-9'"),
                 QString::number(useDate) + QStringLiteral(" \n"));
    }

    // Refusals before anything is read: an adapted sheet, a user without the sheet's Add right,
    // and a switch to dates without Edit on the item card.
    void refusals_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("box");
        QTest::newRow("adapted sheet")
            << "UPDATE Stock_a SET Posted = 1, V_Serial_id = 4"
            << "This StockTaking converted to an adjustment and can't be edited or deleted";
        QTest::newRow("no add right") << "Stock_Taking"
                                      << "Sorry, you are not permitted to add.";
        QTest::newRow("no item edit right") << "Item_Edit"
                                            << "Sorry, you are not permitted to edit.";
    }
    void refusals()
    {
        QFETCH(QString, setup);
        QFETCH(QString, box);
        NV_SHARED_SERVER(server, m_servers);
        seedSheet(server);
        if (setup.startsWith(QStringLiteral("UPDATE")))
            server.db.connection().exec(setup);
        else if (setup == QStringLiteral("Stock_Taking"))
            server.grantScreen(2, setup, true, false, true, true);
        else
            server.grantScreen(2, setup, true, true, false, true);
        auto session = server.adminSession();
        const QString before = rowsText(server, QString::fromLatin1(SheetLines));
        StockTakingDoc doc(StockTakingType(), 1);
        QVERIFY(doc.open());
        PromptRecorder prompts;
        CountFileImport run(doc.rules);
        QVERIFY(!run.run(writeFile(server.db.home().path(), "CD-9,5,7,20240615\r\n")));
        QCOMPARE(prompts.boxTexts().size(), 1);
        QVERIFY2(prompts.boxTexts().value(0).startsWith(box),
                 qPrintable(prompts.boxTexts().value(0)));
        QCOMPARE(rowsText(server, QString::fromLatin1(SheetLines)), before);
        QCOMPARE(rowsText(server, "SELECT Use_date FROM Items WHERE Item_id = 'CD-9'"),
                 QStringLiteral("0 \n"));
    }

    // "Read file" on the screen: the dialog, the strip with its final counts, both languages.
    void screen()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        seedSheet(server);
        const QString path = writeFile(server.db.home().path(), "AB-12X,5\r\nZZ9,1\r\nCD-9,2\r\n");
        PromptRecorder prompts;
        TStockTaking *screen = TStockTaking::CreateForm(1);
        screen->resize(1100, 560);
        screen->show();
        FileDialogAnswer files(path);
        screen->btnReadDataCollectorFile->click();
        QVERIFY(files.answered());
        QCOMPARE(prompts.boxTexts(), QStringList());
        QVERIFY(screen->PanelProgressBar->isVisible());
        QCOMPARE(screen->ProgressBar1->maximum(), 3);
        QCOMPARE(screen->ProgressBar1->value(), 3);
        QCOMPARE(screen->Label3->captionE(), QStringLiteral(" 1  "));
        QVERIFY(screen->btnReadDataCollectorFile->isEnabled());
        QVERIFY(screen->Toolbar2->isEnabled());
        screen->model().refresh();
        QCOMPARE(saveScreenshots(screen, QStringLiteral("StockTaking_countfile")).size(), 2);
        screen->close();
        QCoreApplication::processEvents();
    }
};

} // namespace countfile_test

NV_TEST_MAIN(countfile_test::tst_countfile)
#include "tst_countfile.moc"
