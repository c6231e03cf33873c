// The keys of the receiving voucher's grid around its item picker, offscreen on a real server:
// the Esc that cancels the picker stays in the picker, and the keys after it act in the grid as
// they do where no picker was opened.
#include "client/stock/vouchers/StockIn.h"
#include "library/generations/data/grid/N52Grids.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/stockscreens/StockScreenFixture.h"
#include "tests/support/TestMain.h"

#include <QPointer>
#include <QtTest>

namespace docpickerkeys_test {

using namespace norvane;
using namespace norvane::stock;
using norvane::data::DataSetState;

namespace {

const QString Item = QStringLiteral("AB-12X");

void press(int key)
{
    QWidget *focus = QApplication::focusWidget();
    QVERIFY2(focus, "no control has the focus");
    QTest::keyClick(focus, Qt::Key(key));
}

} // namespace

class tst_docpickerkeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }

    // Space on the item cell of a new or a saved line opens the picker; Esc cancels it and
    // leaves the screen open. A new line is given up with the picker; the grid keeps the focus
    // and a current cell, so F4 adds a line again and Esc leaves with no line in edit.
    void escapeAfterCancelledPicker_data()
    {
        QTest::addColumn<bool>("savedLine");
        QTest::addRow("new line") << false;
        QTest::addRow("saved line") << true;
    }
    void escapeAfterCancelledPicker()
    {
        QFETCH(bool, savedLine);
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
        if (savedLine) {
            doc.db2.append();
            doc.db2.fieldByName(u"Item_id")->setAsString(Item);
            doc.db2.post();
        }
        const int lines = doc.db2.recordCount();

        screen->G->setFocus();
        if (!savedLine) {
            press(Qt::Key_F4);
            QCOMPARE(doc.db2.state(), DataSetState::Insert);
        }
        QCOMPARE(screen->selectedLineColumn(), int(frames::document::DocColumn::Item));

        bool picked = false;
        test::DialogDriver<QDialog> driver;
        driver.then([&](QDialog *picker) {
            picked = true;
            QTest::keyClick(picker, Qt::Key_Escape);
        });
        press(Qt::Key_Space);
        QVERIFY(driver.finished());
        QVERIFY(picked);
        QVERIFY(!screen.isNull());
        QCOMPARE(doc.db2.state(), DataSetState::Browse);
        QCOMPARE(doc.db2.recordCount(), lines);
        QTRY_VERIFY(screen->G->hasFocus());
        QCOMPARE(screen->G->currentIndex().isValid(), savedLine);

        // The grid answers as before: F4 starts a line on the item cell, Esc gives it up.
        press(Qt::Key_F4);
        QCOMPARE(doc.db2.state(), DataSetState::Insert);
        QCOMPARE(screen->selectedLineColumn(), int(frames::document::DocColumn::Item));
        press(Qt::Key_Escape);
        QCOMPARE(doc.db2.state(), DataSetState::Browse);
        QVERIFY(!screen.isNull());
        // The voucher saved with its store and no line goes with the screen once the clerk
        // agrees.
        prompts.answerYes = true;
        press(Qt::Key_Escape);
        QTRY_VERIFY(screen.isNull());
        QCOMPARE(prompts.boxTexts(), QStringList());
    }
};

} // namespace docpickerkeys_test

NV_TEST_MAIN(docpickerkeys_test::tst_docpickerkeys)
#include "tst_docpickerkeys.moc"
