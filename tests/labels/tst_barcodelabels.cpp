// The barcode label screen on a real server, on both engines: the grid's typing rules, Save and
// its states, Delete, Clear and Down on the last row, filling from a receiving voucher (its
// Barcode button) and a purchase invoice ("Add inv."), and one print job per valid row with the
// label variables read back from the prepared pages and the barcode decoded by zbarimg.
#include "client/foundation/access/Hooks.h"
#include "client/purchasing/PurchasingScreens.h"
#include "client/stock/labels/BarCodePrint.h"
#include "client/stock/labels/BarcodeOptionsModel.h"
#include "client/frames/picker/Picker.h"
#include "client/stock/vouchers/StockIn.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "tests/labels/LabelFixture.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/SharedServers.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestMain.h"

#include <QPointer>
#include <QScopeGuard>
#include <QTableWidget>
#include <QtTest>

namespace norvane::stock::labels {
// Rows in failure messages.
char *toString(const LabelRow &r)
{
    return QTest::toString(QStringList{r.code, r.name, r.copies, r.price}.join(u'|'));
}
} // namespace norvane::stock::labels

namespace barcodelabels_test {

using namespace norvane;
using namespace norvane::stock;
using namespace norvane::stock::labels;
using namespace norvane::test;

namespace {

QList<LabelRow> rowsOf(std::initializer_list<LabelRow> rows)
{
    return QList<LabelRow>(rows);
}

// The label template of the default layout for the interface language.
void installLabelTemplate()
{
    BarcodeOptionsModel options;
    QVERIFY2(options.setDefaults(), qPrintable(options.error()));
}

// A document of that type with lines (item, unit, qty, line price), straight into the tables.
void seedDocument(StockScreenServer &server, int type, int id,
                  const QList<std::tuple<QString, int, double, double>> &lines)
{
    db::Connection &c = server.db.connection();
    c.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                          " Vendor_id) VALUES (1, ?, ?, 20240315, 0)"),
           {type, id});
    int row = 0;
    for (const auto &[item, unit, qty, price] : lines) {
        c.exec(QStringLiteral("INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id,"
                              " Item_id, Trans_date, Unit_id, Unit_qty, Qty, Price) VALUES"
                              " (1, ?, ?, ?, ?, 20240315, ?, 1, ?, ?)"),
               {type, id, ++row, item, unit, qty, price});
    }
}

// Keys as the user types them: each to the widget that has the focus (the grid or its editor).
void typeKeys(QWidget *fallback, const QString &keys)
{
    for (QChar c : keys) {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : fallback;
        QTest::keyClick(target, c.toLatin1());
    }
}

void typeKey(QWidget *fallback, Qt::Key key)
{
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : fallback;
    QTest::keyClick(target, key);
}

} // namespace

class tst_barcodelabels : public QObject
{
    Q_OBJECT
    // One server per engine; what the cases write is put back before each case.
    norvane::test::SharedServers<norvane::test::StockScreenServer> m_servers{
        norvane::test::securityDatabase(), norvane::test::stockScreenTables()};

    const test::ScopedGlobal<bool> m_direction{n47::IsRightToLeft, n47::SetRightToLeft, false};
    test::TestHome m_home;

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    // Until a case takes its server the program's home is the folder of the test programs,
    // which programs running side by side share: the first case's clean-up gets one of its own.
    void initTestCase() { n47::SetProgramHome(m_home.path()); }
    void cleanupTestCase() { m_servers.clear(); }
    void init() { QVERIFY(QDir(n47::ProgPath() + QStringLiteral("Reports")).removeRecursively()); }
    void cleanup() { m_direction.set(false); }

    void typingRules_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("allowed");
        QTest::addColumn<QString>("refused");
        QTest::newRow("code") << int(ColCode) << "0123456789"
                              << "A.- _";
        QTest::newRow("name") << int(ColName) << ""
                              << "aA1.";
        QTest::newRow("labels") << int(ColCopies) << "0123456789."
                                << "a-, ";
        QTest::newRow("price") << int(ColPrice) << "0123456789."
                               << "a-, ";
    }
    void typingRules()
    {
        QFETCH(int, column);
        QFETCH(QString, allowed);
        QFETCH(QString, refused);
        for (QChar c : allowed)
            QVERIFY2(BarCodePrintModel::allowsChar(column, c), qPrintable(QString(c)));
        for (QChar c : refused)
            QVERIFY2(!BarCodePrintModel::allowsChar(column, c), qPrintable(QString(c)));
    }

    // Typed codes fill name and default unit price; Save validates or keeps edit mode; Print
    // asks for a Save first; Down on the last valid row validates and adds a row.
    void gridRules()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedLabelItems(server);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        ReportSink sink;
        installLabelTemplate();
        BarCodePrintModel m;
        QSignalSpy states(&m, &BarCodePrintModel::browseChanged);
        QVERIFY(m.isEmpty());
        QVERIFY(!m.validated());

        m.setCell(0, ColCode, QStringLiteral("1002"));
        // The default unit (the box) gives the price.
        QCOMPARE(m.rows().first(), (LabelRow{"1002", "O'Neil clip", "", "3"}));
        m.setCell(0, ColCopies, QStringLiteral("2"));
        const test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, true);
        m.setCell(0, ColCode, QStringLiteral("1001"));
        QCOMPARE(m.rows().first(), (LabelRow{"1001", "مسمار", "2", "12.5"}));
        direction.set(false);

        // An unknown code keeps edit mode without a message; Print then shows message 5.
        m.add();
        m.setCell(1, ColCode, QStringLiteral("999"));
        QCOMPARE(m.rows().at(1), (LabelRow{"999", "", "0", "0"}));
        QVERIFY(!m.save());
        QVERIFY(!m.validated());
        QCOMPARE(m.print(), 0);
        QCOMPARE(prompts.boxTexts(), QStringList{"must save changes before print"});
        QCOMPARE(sink.jobs().size(), 0);

        // Down on the last row, now valid: Save, then a new row ready for typing.
        m.setCell(1, ColCode, QStringLiteral("1002"));
        m.downOnLastRow();
        QCOMPARE(m.rowCount(), 3);
        QCOMPARE(m.rows().last(), (LabelRow{"", "", "0", "0"}));
        QCOMPARE(m.current(), 2);
        QVERIFY(!m.validated());
        QCOMPARE(states.size(), 2); // validated, then edit again for the new row
        QCOMPARE(states.at(0).at(0).toBool(), true);

        // Selecting a row above drops the empty last row.
        m.select(0);
        QCOMPARE(m.rowCount(), 2);
        QVERIFY(m.save());

        // Delete the current row (the last: the row above becomes current), then the single
        // row is emptied; Clear leaves one empty row.
        m.select(1);
        m.deleteCurrent();
        QCOMPARE(m.rows(), rowsOf({{"1001", "مسمار", "2", "12.5"}}));
        QCOMPARE(m.current(), 0);
        QVERIFY(m.validated());
        m.deleteCurrent();
        QCOMPARE(m.rows(), rowsOf({{}}));
        QVERIFY(!m.validated());
        m.setCell(0, ColCode, QStringLiteral("1001"));
        m.add();
        m.clear();
        QCOMPARE(m.rows(), rowsOf({{}}));
        QVERIFY(m.isEmpty());

        // Space in the code column picks an item.
        frames::picker::ScopedPickerAnswers picks;
        picks.push({{"Item_id", "AB-12X"}});
        QVERIFY(m.pickItem(0));
        QCOMPARE(m.rows().first(), (LabelRow{"AB-12X", "Widget", "", "0"}));
        QCOMPARE(picks.calls().first().picker, QStringLiteral("FormSelectItem"));
        QCOMPARE(prompts.boxTexts().size(), 1);
    }

    // Save needs the Edit right: the refusal, and the rows stay in edit mode.
    void saveNeedsEditRight()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedLabelItems(server);
        server.grantScreen(5, BarCodePrintModel::ScreenKey, true, true, false, true);
        auto session = server.clerkSession();
        test::PromptRecorder prompts;
        BarCodePrintModel m;
        m.setCell(0, ColCode, QStringLiteral("1001"));
        QVERIFY_THROWS_EXCEPTION(std::exception, m.save());
        QVERIFY(!m.validated());
        QCOMPARE(prompts.boxTexts(), QStringList{"Sorry, you are not permitted to edit."});
    }

    // One job per row with a whole number of labels above 0; variables on the prepared pages;
    // the barcode reads back as the item code; a quote in a name prints as typed.
    void printJobs()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedLabelItems(server);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        ReportSink sink;
        installLabelTemplate();
        BarCodePrintModel m;
        const QList<LabelRow> rows = {{"1001", "Bolt", "3", "12.5"},
                                      {"1002", "O'Neil clip", "0", "7"},
                                      {"1002", "O'Neil clip", "2.5", "7"},
                                      {"1002", "O'Neil clip", "1", "7"}};
        m.fill(0, 1); // nothing: one empty row
        QVERIFY(m.isEmpty());
        for (int i = 0; i < rows.size(); ++i) {
            if (i > 0)
                m.add();
            m.setCell(i, ColCode, rows[i].code);
            m.setCell(i, ColCopies, rows[i].copies);
            m.setCell(i, ColPrice, rows[i].price);
        }
        QCOMPARE(m.rows(), rows);
        QVERIFY(m.save());
        QCOMPARE(m.print(), 2);
        QCOMPARE(prompts.boxTexts(), QStringList{});

        const QList<QJsonObject> jobs = sink.jobs();
        QCOMPARE(jobs.size(), 2);
        QCOMPARE(jobs[0].value(QStringLiteral("template")).toString(), QStringLiteral("460e"));
        // Three copies: the template prints the label band _CopiesNo times, a page each.
        QCOMPARE(jobPages(jobs[0]), 3);
        QVERIFY(jobTexts(jobs[0], 2).contains(QStringLiteral("12.50")));
        QVERIFY(jobTexts(jobs[0]).contains(QStringLiteral("Bolt")));
        QVERIFY(jobTexts(jobs[0]).contains(QStringLiteral("1001")));
        QCOMPARE(jobPages(jobs[1]), 1);
        QVERIFY(jobTexts(jobs[1]).contains(QStringLiteral("O'Neil clip")));
        QVERIFY(jobTexts(jobs[1]).contains(QStringLiteral("7.00")));
        QCOMPARE(decodePdfBarcode(sink.path() + QStringLiteral("/460e-1.pdf")),
                 QStringLiteral("1001"));
        QCOMPARE(decodePdfBarcode(sink.path() + QStringLiteral("/460e-2.pdf")),
                 QStringLiteral("1002"));
    }

    void labelValues_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("copies");
        QTest::addColumn<QString>("price");
        QTest::newRow("12.5") << "12.5" << 0 << "12.50";
        QTest::newRow("whole") << "3" << 3 << "3.00";
        QTest::newRow("fraction") << ".5" << 0 << "0.50";
        QTest::newRow("leading zero") << "03" << 3 << "3.00";
        QTest::newRow("rounded") << "1.005" << 0 << "1.01";
        QTest::newRow("two points") << "1.2.3" << 0 << "";
    }
    void labelValues()
    {
        QFETCH(QString, cell);
        QFETCH(int, copies);
        QFETCH(QString, price);
        QCOMPARE(BarCodePrintModel::labelCopies(cell), copies);
        bool ok = false;
        QCOMPARE(BarCodePrintModel::labelPrice(cell, &ok), price);
        QCOMPARE(ok, !price.isEmpty());
    }

    // The receiving voucher's Barcode button: its lines, validated, at the units' prices; a
    // second press only brings the open label screen forward.
    void voucherButton()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedLabelItems(server);
        seedDocument(server, 1, 7, {{"1001", 1, 4, 99}, {"1002", 2, 2, 99}, {"AB-12X", 1, 1, 99}});
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        ReportSink sink;
        installLabelTemplate();
        QPointer<TStockIn> voucher = TStockIn::CreateForm(7);
        auto closeAll = qScopeGuard([&] {
            if (voucher)
                voucher->close();
            if (QWidget *w = clientui::FindOpenForm(QStringLiteral("BarCodePrint")))
                w->close();
        });
        voucher->show();
        QVERIFY(voucher->btnBarcodePrint->isEnabled());
        voucher->btnBarcodePrint->click();
        auto *screen =
            qobject_cast<TBarCodePrint *>(clientui::FindOpenForm(QStringLiteral("BarCodePrint")));
        QVERIFY(screen);
        QCOMPARE(screen->model().rows(), rowsOf({{"1001", "Bolt", "4", "12.5"},
                                                 {"1002", "O'Neil clip", "2", "3"},
                                                 {"AB-12X", "Widget", "1", "0"}}));
        QVERIFY(screen->model().validated());
        QCOMPARE(screen->SG->rowCount(), 3);
        QCOMPARE(screen->SG->item(1, ColName)->text(), QStringLiteral("O'Neil clip"));
        QVERIFY(screen->btnAdd->isEnabled());
        QVERIFY(!screen->BtnOk->isEnabled());
        screen->btnPrint->click();
        QCOMPARE(sink.jobs().size(), 3);
        QCOMPARE(jobPages(sink.jobs().at(1)), 2);

        screen->model().clear();
        voucher->btnBarcodePrint->click();
        QCOMPARE(screen->model().rows(), rowsOf({{}}));
        QCOMPARE(prompts.boxTexts(), QStringList{});
    }

    // The label screen opens from a voucher only with its Open right.
    void voucherNeedsOpenRight()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedLabelItems(server);
        seedDocument(server, 1, 7, {{"1001", 1, 4, 99}});
        server.grantScreen(5, BarCodePrintModel::ScreenKey, false, true, true, true);
        auto session = server.clerkSession();
        test::PromptRecorder prompts;
        PrintVoucherBarcodes(7, 1);
        QVERIFY(!clientui::FindOpenForm(QStringLiteral("BarCodePrint")));
        QCOMPARE(prompts.boxTexts(), QStringList{"You do not have permission to do this task"});
    }

    // "Add inv.": message 5 while rows are edited; on an empty grid the chosen invoice's lines
    // at their own prices; without purchasing the hook's "not available" box.
    void addInvoice()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedLabelItems(server);
        seedDocument(server, 5, 12, {{"1001", 1, 6, 11.25}, {"1002", 1, 10, 6.5}});
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        QStringList asked;
        access::registerSelectVendorInvoice([&asked](const QString &criterion) {
            asked << criterion;
            return 12;
        });
        auto unregister = qScopeGuard([] { access::registerSelectVendorInvoice({}); });
        BarCodePrintModel m;
        m.setCell(0, ColCode, QStringLiteral("1001"));
        QVERIFY(!m.addInvoice());
        QCOMPARE(prompts.boxTexts(), QStringList{"must save changes before print"});
        QCOMPARE(asked, QStringList{});

        m.clear();
        QVERIFY(m.addInvoice());
        QCOMPARE(m.rows(),
                 rowsOf({{"1001", "Bolt", "6", "11.25"}, {"1002", "O'Neil clip", "10", "6.5"}}));
        QVERIFY(m.validated());
        // Validated rows take the next invoice after them.
        QVERIFY(m.addInvoice());
        QCOMPARE(m.rowCount(), 4);
        QCOMPARE(asked.size(), 2);

        access::registerSelectVendorInvoice({});
        m.clear();
        QVERIFY(!m.addInvoice());
        QCOMPARE(prompts.texts().last(), QStringLiteral("This function is not available yet."));
        QVERIFY(m.isEmpty());

        // Purchasing registers its vendor bill search: the window opens; cancelled, no lines.
        purchasing::registerPurchasingScreens();
        QString shown;
        QTimer::singleShot(0, [&shown] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                shown = w->objectName();
                w->close();
            }
        });
        const int boxes = int(prompts.texts().size());
        QVERIFY(!m.addInvoice());
        QCOMPARE(shown, QStringLiteral("SelectVendorInvoice"));
        QCOMPARE(prompts.texts().size(), boxes);
        access::registerSelectVendorInvoice({});
    }

    // The window: titles, typing and keys on the grid, the toolbar's states; screenshots.
    void window()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedLabelItems(server);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        QPointer<TBarCodePrint> screen = openBarCodePrint();
        QVERIFY(screen);
        auto closeScreen = qScopeGuard([&] {
            if (screen)
                screen->close();
        });
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen));
        QCOMPARE(screen->SG->horizontalHeaderItem(2)->text(), QStringLiteral("No. of labels"));
        QCOMPARE(screen->SG->columnWidth(1), 208);
        QVERIFY(screen->BtnOk->isEnabled());
        QVERIFY(!screen->btnAdd->isEnabled());
        screen->SG->setFocus();
        screen->SG->setCurrentCell(0, ColCode);
        typeKeys(screen->SG, QStringLiteral("1A00x1"));
        typeKey(screen->SG, Qt::Key_Return);
        QCOMPARE(screen->model().cell(0, ColCode), QStringLiteral("1001"));
        QCOMPARE(screen->SG->item(0, ColName)->text(), QStringLiteral("Bolt"));
        QCOMPARE(screen->SG->currentColumn(), int(ColName));
        screen->SG->setCurrentCell(0, ColCopies);
        typeKeys(screen->SG, QStringLiteral("5"));
        typeKey(screen->SG, Qt::Key_Down);
        QCOMPARE(screen->model().rowCount(), 2);
        QCOMPARE(screen->SG->rowCount(), 2);
        QCOMPARE(screen->SG->currentRow(), 1);
        QCOMPARE(screen->model().cell(0, ColCopies), QStringLiteral("5"));
        QVERIFY(screen->BtnOk->isEnabled());
        screen->SG->setCurrentCell(0, ColCode);
        QCOMPARE(screen->model().rowCount(), 1);
        QTest::keyClick(screen, Qt::Key_F12);
        QVERIFY(screen->model().validated());
        QVERIFY(screen->btnAdd->isEnabled());
        QVERIFY(!screen->BtnOk->isEnabled());
        // One key, one action: F4 adds a single row.
        QTest::keyClick(screen, Qt::Key_F4);
        QCOMPARE(screen->model().rowCount(), 2);
        QCOMPARE(screen->SG->currentRow(), 1);
        QCOMPARE(prompts.boxTexts(), QStringList{});
        const QStringList shots = saveScreenshots(screen, QStringLiteral("BarCodePrint"));
        QVERIFY(!shots.contains(QString()));
        QCOMPARE(screen->SG->horizontalHeaderItem(0)->text(), QStringLiteral("Item no."));
    }
};

} // namespace barcodelabels_test

NV_TEST_MAIN(barcodelabels_test::tst_barcodelabels)
#include "tst_barcodelabels.moc"
