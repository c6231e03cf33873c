// The receiving voucher's window offscreen on a real server: the keys of its two toolbars, the
// deleted-document strip, the serial numbers dialog's list, and screenshots in both languages.
#include "client/stock/serials/SerialList.h"
#include "client/stock/vouchers/StockIn.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/widgets/Tk47Labels.h"
#include "tests/stockscreens/StockScreenFixture.h"
#include "tests/support/TestMain.h"

#include <QLineEdit>
#include <QPointer>
#include <QtTest>

namespace docscreen_test {

using namespace norvane;
using namespace norvane::stock;
using norvane::data::DataSetState;

namespace {

const QString Item = QStringLiteral("AB-12X");

void addLine(frames::document::DocModel &doc, int unit, int qty, int cost, int price)
{
    doc.db2.append();
    doc.db2.fieldByName(u"Item_id")->setAsString(Item);
    doc.db2.fieldByName(u"Unit_id")->setAsInteger(unit);
    doc.db2.fieldByName(u"Qty")->setAsCurrency(Currency::fromUnits(qty));
    doc.db2.fieldByName(u"Cost")->setAsCurrency(Currency::fromUnits(cost));
    doc.db2.fieldByName(u"Price")->setAsCurrency(Currency::fromUnits(price));
    doc.db2.post();
}

} // namespace

class tst_docscreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }

    // Esc closes; F4 and F12 go to the header while its buttons are enabled, else to the lines.
    void keys()
    {
        NV_STOCK_SCREEN_SERVER(server);
        server.seedStockSamples();
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        QPointer<TStockIn> screen = TStockIn::CreateForm(0);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        frames::document::DocModel &doc = screen->model();
        QCOMPARE(doc.db1.state(), DataSetState::Insert);
        doc.db1.fieldByName(u"Store_id")->setAsInteger(1);

        QTest::keyClick(screen, Qt::Key_F12); // saves the header
        // The store list refilled in the other language puts the header into edit unchanged.
        doc.db1.checkBrowseMode();
        QCOMPARE(server.count(QStringLiteral("Trans_a")), 1);

        doc.db2.append();
        doc.db2.fieldByName(u"Item_id")->setAsString(Item);
        QTest::keyClick(screen, Qt::Key_F12); // only the line is being edited
        QCOMPARE(doc.db2.state(), DataSetState::Browse);
        QCOMPARE(server.count(QStringLiteral("Trans_b")), 1);
        QCOMPARE(screen->lbTotalPurchasePrice->text(), QStringLiteral("0"));

        QTest::keyClick(screen, Qt::Key_F4); // a new header, not a new line
        QCOMPARE(doc.db1.state(), DataSetState::Insert);
        QCOMPARE(doc.db2.state(), DataSetState::Browse);

        QTest::keyClick(screen, Qt::Key_Escape); // Cancel before Exit
        QCOMPARE(doc.db1.state(), DataSetState::Browse);
        QVERIFY(!screen.isNull());
        QTest::keyClick(screen, Qt::Key_Escape);
        QTRY_VERIFY(screen.isNull());
        QCOMPARE(server.count(QStringLiteral("Trans_a")), 1);
        QCOMPARE(prompts.boxTexts(), QStringList());
    }

    // In the grid the four keys act on the line, in the header on the header; an open cell
    // editor is written before a key acts, and a refused value shows the stored one again.
    void keysActWhereTheFocusIs()
    {
        NV_STOCK_SCREEN_SERVER(server);
        server.seedStockSamples();
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        QPointer<TStockIn> screen = TStockIn::CreateForm(0);
        screen->resize(960, 520);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        QApplication::setActiveWindow(screen);
        frames::document::DocModel &doc = screen->model();
        doc.db1.fieldByName(u"Store_id")->setAsInteger(1);
        doc.db1.post();
        doc.db1.checkBrowseMode();
        const auto press = [](int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
        };
        const auto typeInto = [&](const QString &field, const QString &text) {
            screen->G->setFocus();
            const QModelIndex cell = screen->G->GridModel()->index(
                screen->G->CurrentModelRow(),
                screen->G->ModelColumn(screen->lineColumn(field)->Index()));
            screen->G->setCurrentIndex(cell);
            screen->G->edit(cell);
            auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            QVERIFY(editor);
            editor->selectAll();
            QTest::keyClicks(editor, text);
        };

        // F4 in the grid adds a line, not a voucher.
        screen->G->setFocus();
        QVERIFY(screen->G->hasFocus());
        press(Qt::Key_F4);
        QCOMPARE(doc.db1.state(), DataSetState::Browse);
        QCOMPARE(doc.db2.state(), DataSetState::Insert);

        // F12 with the item still in the cell editor saves the line with it.
        typeInto(QStringLiteral("Item_id"), Item);
        QVERIFY(screen->G->OpenEditor());
        press(Qt::Key_F12);
        QVERIFY(!screen->G->OpenEditor());
        QCOMPARE(doc.db2.state(), DataSetState::Browse);
        QCOMPARE(server.count(QStringLiteral("Trans_b"), QStringLiteral("Item_id = 'AB-12X'")), 1);

        // F12 on a saved line being typed over: the typed quantity is saved.
        typeInto(QStringLiteral("Qty"), QStringLiteral("7"));
        QCOMPARE(doc.db2.state(), DataSetState::Browse);
        press(Qt::Key_F12);
        QCOMPARE(server.count(QStringLiteral("Trans_b"), QStringLiteral("Qty = 7")), 1);

        // A unit the item does not have is refused: the editor shows the stored unit again and
        // the key does nothing more.
        const QString unit = doc.db2.fieldByName(u"Unit_id")->asString();
        typeInto(QStringLiteral("Unit_id"), QStringLiteral("99"));
        press(Qt::Key_F12);
        auto *editor = qobject_cast<QLineEdit *>(screen->G->OpenEditor());
        QVERIFY(editor);
        QCOMPARE(editor->text(), unit);
        QCOMPARE(doc.db2.fieldByName(u"Unit_id")->asString(), unit);

        // Esc closes the editor, Esc cancels a new line, and only then Esc leaves.
        press(Qt::Key_Escape);
        QVERIFY(!screen->G->OpenEditor());
        QVERIFY(!screen.isNull());
        press(Qt::Key_F4);
        QCOMPARE(doc.db2.state(), DataSetState::Insert);
        typeInto(QStringLiteral("Item_id"), Item);
        press(Qt::Key_Escape);
        QCOMPARE(doc.db2.state(), DataSetState::Browse);
        QCOMPARE(doc.db2.recordCount(), 1);
        QVERIFY(!screen.isNull());

        // Ctrl+Del in the grid deletes the line, not the voucher.
        prompts.answerYes = true;
        screen->G->setFocus();
        press(Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(server.count(QStringLiteral("Trans_b")), 0);
        QCOMPARE(server.count(QStringLiteral("Trans_a")), 1);
        QVERIFY(!doc.isDeleted());

        // In the header F4 starts a voucher and Esc cancels it.
        screen->xTrans_date->setFocus();
        press(Qt::Key_F4);
        QCOMPARE(doc.db1.state(), DataSetState::Insert);
        press(Qt::Key_Escape);
        QCOMPARE(doc.db1.state(), DataSetState::Browse);
        QVERIFY(!screen.isNull());

        // From the grid, with no line in edit, Esc leaves (and drops the voucher left empty).
        screen->G->setFocus();
        press(Qt::Key_Escape);
        QTRY_VERIFY(screen.isNull());
        QCOMPARE(server.count(QStringLiteral("Trans_a")), 0);
    }

    // A deleted voucher shown read-only under its strip; screenshots of a voucher with lines.
    void looks()
    {
        NV_STOCK_SCREEN_SERVER(server);
        server.seedStockSamples();
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        QPointer<TStockIn> screen = TStockIn::CreateForm(0);
        screen->resize(900, 520);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        frames::document::DocModel &doc = screen->model();
        doc.db1.fieldByName(u"Store_id")->setAsInteger(1);
        doc.db1.post();
        addLine(doc, 2, 3, 50, 70);
        addLine(doc, 1, 5, 4, 6);
        QCOMPARE(screen->lbTotalPurchasePrice->text(), QStringLiteral("170"));
        QCOMPARE(screen->lbTotalSalesPrice->text(), QStringLiteral("240"));
        QCOMPARE(screen->Status->height(), 0);
        const QStringList shots = test::saveScreenshots(screen, QStringLiteral("StockIn"));
        QVERIFY(!shots.contains(QString()));
        // In Arabic the store number box shows its number where it is drawn: no control of the
        // header lies over a box, and the window shows the box as the box draws itself.
        const test::ScopedGlobal language(n47::IsRightToLeft, n47::SetRightToLeft, false);
        test::showInLanguage(language, screen, true);
        QCOMPARE(screen->xStore_id->text(), QStringLiteral("1"));
        QCOMPARE(test::coveredBoxes(screen), QStringList());
        const QRect storeBox(screen->xStore_id->mapTo(screen, QPoint()),
                             screen->xStore_id->size());
        QCOMPARE(screen->grab(storeBox).toImage().convertToFormat(QImage::Format_RGB32),
                 screen->xStore_id->grab().toImage().convertToFormat(QImage::Format_RGB32));
        test::showInLanguage(language, screen, false);
        // The store list refilled in the other language puts the header into edit unchanged.
        doc.db1.checkBrowseMode();

        shared::SetupData().Show_Del_Document = true;
        auto restore = qScopeGuard([] { shared::SetupData().Show_Del_Document = false; });
        prompts.answerYes = true;
        screen->btnDel->click();
        QVERIFY(doc.isDeleted());
        QCOMPARE(screen->Status->height(), 32);
        QVERIFY(!screen->Toolbar2->isEnabled());
        QVERIFY(screen->G->Readonly());
        test::saveScreenshots(screen, QStringLiteral("StockIn_deleted"));
        screen->close();
    }

    // The serial numbers of a line: blanks refused, one number once per line.
    void serials()
    {
        NV_STOCK_SCREEN_SERVER(server);
        server.seedStockSamples();
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        frames::document::DocModel doc(StockInType(), 0);
        QVERIFY(doc.open());
        doc.db1.fieldByName(u"Store_id")->setAsInteger(1);
        doc.db1.post();
        addLine(doc, 1, 2, 0, 0);
        addLine(doc, 1, 3, 0, 0);

        SerialList first(1, 1, 1, Item, 1);
        QVERIFY(first.open());
        QCOMPARE(first.count(), 0);
        auto add = [](SerialList &list, const QString &serial) {
            list.db_.append();
            list.db_.fieldByName(u"SerialN0")->setAsString(serial);
            try {
                list.db_.post();
            } catch (const std::exception &) {
                list.db_.cancel();
            }
        };
        add(first, QStringLiteral("   "));
        QCOMPARE(prompts.boxTexts().last(), QStringLiteral("Please enter Serial no"));
        add(first, QStringLiteral("SN-1"));
        QCOMPARE(first.count(), 1);
        add(first, QStringLiteral("SN-1"));
        QVERIFY(prompts.boxTexts().last().startsWith(QStringLiteral("Error: ")));
        QCOMPARE(server.count(QStringLiteral("Trans_b_serials")), 1);

        SerialList second(1, 1, 1, Item, 2);
        QVERIFY(second.open());
        add(second, QStringLiteral("SN-1"));
        QCOMPARE(server.count(QStringLiteral("Trans_b_serials")), 2);
        first.refresh();
        QCOMPARE(first.count(), 1);
        QVERIFY(!first.find(QStringLiteral("SN-9")));
        QCOMPARE(prompts.boxTexts().last(),
                 QStringLiteral("The specified record number not found."));

        SerialList quoted(1, 1, 1, QStringLiteral("O'NEIL"), 3);
        QVERIFY(quoted.open());
        QCOMPARE(quoted.count(), 0);
    }
};

} // namespace docscreen_test

NV_TEST_MAIN(docscreen_test::tst_docscreen)
#include "tst_docscreen.moc"
