// The stocktaking sheet on a real server on both engines: counting with book quantities and
// differences over the whole sheet, the adaptation into one adjustment with its progress and
// its lock, a refused adaptation that leaves everything as it was, filling from book stock,
// store change and deletion, and the window in both languages.
#include "client/stock/stocktaking/StockTaking.h"
#include "client/stock/vouchers/StockAdjust.h"
#include "tests/stock-common/StockSeed.h"

#include "library/components/dataaware/DbControls.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QtTest>

namespace stocktakingsheet_test {

using namespace norvane;
using namespace norvane::stock;
using namespace norvane::test;
using norvane::data::DataSetState;

namespace {

const QString Item = QStringLiteral("AB-12X");
// The whole text the user sees when a converted sheet refuses a change; it is compared word for
// word with the recorded boxes, so a change of the message in the program must be made here too.
const QString Locked =
    QStringLiteral("This StockTaking converted to an adjustment and can't be edited or deleted");

// The values a progress callback gave the bar: "max=n" and "pos=n".
class RecordingBar : public access::ProgressTarget
{
public:
    int position() const override { return m_position; }
    void setPosition(int p) override
    {
        m_position = p;
        // A step is noted even when the value stays the same, so resetting the bar twice leaves
        // two "pos=0" entries. The list is not emptied between runs: a bar handed to a second
        // adaptation keeps the steps of the first.
        steps << QStringLiteral("pos=%1").arg(p);
    }
    int maximum() const override { return m_maximum; }
    void setMaximum(int m) override
    {
        m_maximum = m;
        steps << QStringLiteral("max=%1").arg(m);
    }
    QStringList steps;

private:
    int m_position = 0, m_maximum = 100;
};

// Chooses the item for a new line, then the unit (0: the proposed one) and the count (< 0:
// the proposed one), and saves; answers whether it was saved.
bool countLine(frames::document::DocModel &doc, const QString &item, int unit, double qty)
{
    // A refused save throws, and the exception becomes the answer false. The new line is not
    // cancelled here, so after a false the caller has to cancel it before moving to another
    // record.
    try {
        doc.db2.append();
        // The item goes first because choosing it proposes the unit, the book quantity and the
        // count; a unit or count set before it could be overwritten by those proposals.
        doc.db2.fieldByName(u"Item_id")->setAsString(item);
        if (unit != 0)
            doc.db2.fieldByName(u"Unit_id")->setAsInteger(unit);
        // Zero is a real count (nothing found on the shelf) and is written; a negative value
        // leaves the proposal alone.
        if (qty >= 0)
            doc.db2.fieldByName(u"Qty")->setAsCurrency(money(qty));
        doc.db2.post();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

QVariantList lineOf(StockScreenServer &server, int sheet, int unit)
{
    // The row is found by sheet and unit, not by item. With two items counted in the same unit,
    // more than one row matches and the first one is taken, so its values tell something only on a
    // sheet with one item.
    return firstRow(server, QStringLiteral("SELECT Qty, Qty_Stock, Difference FROM Stock_b WHERE"
                                           " Trans_id = %1 AND Unit_id = %2")
                                .arg(sheet)
                                .arg(unit));
}

} // namespace

class tst_stocktakingsheet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }

    // A count, its adaptation into an adjustment, the lock on both; a second sheet counted in
    // two units, a line deleted, a duplicate; an adaptation the store refuses.
    void countAndAdapt()
    {
        NV_STOCK_SCREEN_SERVER(server);
        // The fixed day feeds the header date 20240115 and the January 2024 ledger row checked
        // below; without it both would depend on the day of the run.
        clock::FixedClock today(QDateTime(QDate(2024, 1, 15), QTime(9, 0)));
        auto session = server.adminSession();
        // The figures below start from what this leaves: 103 pieces of AB-12X received into store
        // 1, none issued.
        seedReceived(server);
        test::PromptRecorder prompts;

        // Number 0 opens the document without an existing sheet; the header saved next becomes
        // sheet 1.
        StockTakingDoc doc(StockTakingType(), 0);
        StockTakingRules &sheet = doc.rules;
        QVERIFY(doc.open());
        saveHeader(doc, 1);
        QCOMPARE(firstRow(server, "SELECT Store_id, Trans_id, Trans_date, Posted, User_id FROM"
                                  " Stock_a"),
                 (QVariantList{1, 1, 20240115, 0, 2}));
        // The line is typed field by field here, not through countLine, so that the proposals can
        // be checked between choosing the item and saving.
        doc.db2.append();
        doc.db2.fieldByName(u"Item_id")->setAsString(Item);
        QCOMPARE(doc.db2.fieldByName(u"Unit_id")->asInteger(), 1);
        QCOMPARE(doc.db2.fieldByName(u"Unit_qty")->asCurrency(), money(1));
        QCOMPARE(doc.db2.fieldByName(u"Qty_Stock")->asCurrency(), money(103));
        // The count is proposed equal to the book quantity, so a line saved untouched has no
        // difference.
        QCOMPARE(doc.db2.fieldByName(u"Qty")->asCurrency(), money(103));
        doc.db2.fieldByName(u"Qty")->setAsCurrency(money(100));
        doc.db2.post();
        // Difference is book minus count: 103 - 100 = 3. A positive value is a shortage, a
        // negative one a surplus.
        QCOMPARE(firstRow(server, "SELECT Qty, Qty_Stock, Difference, cost, Price FROM Stock_b"),
                 (QVariantList{moneyValue(100), moneyValue(103), moneyValue(3), moneyValue(4.5),
                               moneyValue(0)}));
        QCOMPARE(prompts.boxTexts(), QStringList());

        // The adaptation asks before it writes, so the recorder must answer Yes from here on.
        prompts.answerYes = true;
        RecordingBar bar;
        // The result is the number of the adjustment made, not a count of lines; the third sheet
        // further down gets 2.
        QCOMPARE(sheet.adapt(&bar), 1);
        // The maximum is the number of lines, here 1, and the position ends on it.
        QCOMPARE(bar.steps, (QStringList{"pos=0", "pos=0", "max=1", "pos=1"}));
        // The first 44 characters are exactly the expected sentence; whatever the question says
        // after it is left unchecked.
        QCOMPARE(prompts.requests.value(0).text.left(44),
                 QStringLiteral("Will post StockTaking no. (1) to adjustment."));
        QCOMPARE(prompts.boxTexts(),
                 QStringList{QStringLiteral("StockTaking converted to Adjustment no. (1).")});
        QCOMPARE(firstRow(server, "SELECT Store_id, Trans_type, Trans_id, Trans_date, User_id"
                                  " FROM Trans_a WHERE Trans_type = 3"),
                 (QVariantList{1, 3, 1, 20240115, 2}));
        // The shortage of 3 pieces becomes an outgoing line: Qty and Qty_out are both 3, at the
        // cost of 4.5 kept on the sheet's line.
        QCOMPARE(firstRow(server,
                          "SELECT Store_id, Trans_type, Trans_id, Row_id, Unit_id,"
                          " Unit_qty, Qty, Qty_out, Cost FROM Trans_b WHERE Trans_type = 3"),
                 (QVariantList{1, 3, 1, 1, 1, moneyValue(1), moneyValue(3), moneyValue(3),
                               moneyValue(4.5)}));
        // Received 103 and issued 3 leave 100, the counted quantity. The ledger month must tell
        // the same: start 0, in 103, out 3, end 100.
        QCOMPARE(server.stockRow(1, Item), moneys({103, 3}));
        QCOMPARE(ledgerMonth(server, 1, Item, 2024, 1), moneys({0, 103, 3, 100}));
        // The sheet keeps the link to its adjustment: number 1, voucher type 3, store 1.
        QCOMPARE(firstRow(server, "SELECT Posted, V_Serial_id, V_Trans_type, V_Store_id FROM"
                                  " Stock_a"),
                 (QVariantList{1, 1, 3, 1}));
        QVERIFY(sheet.isPosted());

        // The adapted sheet and its adjustment are locked.
        prompts.clear();
        // Each of the four attempts must both throw and show one box. Counting the boxes
        // afterwards proves that no attempt is refused silently or reported twice.
        QVERIFY_THROWS_EXCEPTION(std::exception, doc.db1.edit());
        QVERIFY_THROWS_EXCEPTION(std::exception, doc.db2.append());
        QVERIFY_THROWS_EXCEPTION(std::exception, doc.deleteDocument());
        QVERIFY_THROWS_EXCEPTION(std::exception, sheet.adapt(&bar));
        QCOMPARE(prompts.boxTexts(), (QStringList{Locked, Locked, Locked, Locked}));
        {
            StockAdjustDoc adjustment(StockAdjustType(), 1);
            QVERIFY(adjustment.open());
            // The adjustment's reference is the number of the sheet it came from. Both are 1 here;
            // the later pair, adjustment 2 from sheet 3, tells them apart.
            QCOMPARE(adjustment.rules.serialId(), 1);
            prompts.clear();
            QVERIFY_THROWS_EXCEPTION(std::exception, adjustment.db1.edit());
            QVERIFY_THROWS_EXCEPTION(std::exception, adjustment.db2.append());
            const QString adjLocked = QStringLiteral(
                "Can't Delete or Edit this adjustment because it is related to Stocktaking.");
            QCOMPARE(prompts.boxTexts(), (QStringList{adjLocked, adjLocked}));
        }

        // The windows of both: the sheet's lines toolbar off, the adjustment's reference.
        {
            // A guarded pointer is used because the window may delete itself on closing; a plain
            // one would then dangle.
            QPointer<TStockTaking> screen = TStockTaking::CreateForm(1);
            screen->resize(1100, 480);
            screen->show();
            QVERIFY(QTest::qWaitForWindowExposed(screen));
            QVERIFY(!screen->Toolbar2->isEnabled());
            QCOMPARE(screen->xV_Serial_id->text(), QStringLiteral("1"));
            QVERIFY(!saveScreenshots(screen, QStringLiteral("StockTaking_adapted"))
                         .contains(QString()));
            // A header edit still open is dropped, so that closing finds no unfinished record.
            if (screen->model().db1.state() == DataSetState::Edit)
                screen->model().db1.cancel();
            screen->close();
            QPointer<TStockAdjust> adjustment = TStockAdjust::CreateForm(1);
            adjustment->show();
            QVERIFY(QTest::qWaitForWindowExposed(adjustment));
            QCOMPARE(adjustment->xSerial_id->text(), QStringLiteral("1"));
            adjustment->close();
        }

        // Sheet 2, book 100: 8 boxes of 12, then 5 pieces; the first line deleted.
        prompts.clear();
        // The same document model goes on with a new header, which moves it from the locked sheet
        // 1 to sheet 2.
        saveHeader(doc, 1);
        QCOMPARE(doc.currentTransId(), 2);
        QVERIFY(countLine(doc, Item, 2, 8));
        // The difference is in pieces, although the count is in boxes: 8 x 12 = 96, and 100 - 96 =
        // 4.
        QCOMPARE(lineOf(server, 2, 2),
                 (QVariantList{moneyValue(8), moneyValue(100), moneyValue(4)}));
        QVERIFY(countLine(doc, Item, 1, 5));
        // The difference covers the item's counts over the whole sheet: 96 from the boxes plus 5
        // pieces is 101, and 100 - 101 = -1, a surplus of one piece.
        QCOMPARE(lineOf(server, 2, 1),
                 (QVariantList{moneyValue(5), moneyValue(100), moneyValue(-1)}));
        // The same item in the same unit is refused, while the same item in another unit was
        // accepted just before.
        QVERIFY(!countLine(doc, Item, 1, 2));
        QCOMPARE(prompts.boxTexts(), QStringList{QStringLiteral("Duplicated record.")});
        // The refused line is still being inserted and has to be dropped before the model can look
        // for another record.
        doc.db2.cancel();
        QVERIFY(doc.db2.locate(QStringLiteral("Unit_id"), 2));
        doc.db2.deleteRecord();
        QCOMPARE(server.count(QStringLiteral("Stock_b"), QStringLiteral("Trans_id = 2")), 1);
        // Deleting the boxes recalculates the line that stays: 5 pieces are now the whole count,
        // so 100 - 5 = 95.
        QCOMPARE(lineOf(server, 2, 1),
                 (QVariantList{moneyValue(5), moneyValue(100), moneyValue(95)}));
        QCOMPARE(doc.db2.recordCount(), 1);
        // The open dataset must show the new difference as well, not just the table on the server.
        QCOMPARE(doc.db2.fieldByName(u"Difference")->asCurrency(), money(95));
        // A count changed: its own stored count is no longer part of the sheet's.
        doc.db2.edit();
        doc.db2.fieldByName(u"Qty")->setAsCurrency(money(10));
        doc.db2.post();
        // The new count replaces the old one: 100 - 10 = 90. Had the stored 5 still been counted,
        // the result would be 85.
        QCOMPARE(lineOf(server, 2, 1),
                 (QVariantList{moneyValue(10), moneyValue(100), moneyValue(90)}));

        // The store can no longer give the 90: nothing changes, the sheet stays open.
        server.db.connection().exec(QStringLiteral(
            "UPDATE Items_stock SET Qty_out = 60 WHERE Store_id = 1 AND Item_id = 'AB-12X'"));
        // The store now holds 103 - 60 = 43 pieces, fewer than the 90 the adjustment would take
        // out. The snapshot is taken after that update, so the comparison sees just what the
        // adaptation does.
        const QString before = stockState(server);
        prompts.clear();
        QVERIFY_THROWS_EXCEPTION(std::exception, sheet.adapt(&bar));
        QCOMPARE(prompts.boxTexts().size(), 1);
        // The user must get the reason for the refusal, not an empty box or the bare abort text.
        QVERIFY2(!prompts.boxTexts().value(0).isEmpty()
                     && prompts.boxTexts().value(0) != QStringLiteral("Operation aborted"),
                 qPrintable(prompts.texts().join('|')));
        QCOMPARE(stockState(server), before);
        // The one adjustment and the one posted sheet are those of sheet 1; the failed run must
        // leave no voucher header behind.
        QCOMPARE(server.count(QStringLiteral("Trans_a"), QStringLiteral("Trans_type = 3")), 1);
        QCOMPARE(server.count(QStringLiteral("Stock_a"), QStringLiteral("Posted = 1")), 1);
        QVERIFY(!sheet.isPosted());

        // A sheet without differences makes an empty adjustment; closing that adjustment
        // removes it and unlinks the sheet, which stays adapted.
        prompts.clear();
        saveHeader(doc, 1);
        // Unit and count are both left as proposed, so the count equals the book quantity of 43
        // and the difference is 0.
        QVERIFY(countLine(doc, Item, 0, -1));
        QCOMPARE(lineOf(server, 3, 1),
                 (QVariantList{moneyValue(43), moneyValue(43), moneyValue(0)}));
        QCOMPARE(sheet.adapt(&bar), 2);
        // The one line found belongs to the first adjustment: a line without difference is not
        // carried over, but the voucher header is still made.
        QCOMPARE(server.count(QStringLiteral("Trans_b"), QStringLiteral("Trans_type = 3")), 1);
        {
            StockAdjustDoc adjustment(StockAdjustType(), 2);
            QVERIFY(adjustment.open());
            QCOMPARE(adjustment.rules.serialId(), 3);
            // This is the step a closing window would trigger; here it is called directly on the
            // document, without a window.
            adjustment.closing();
        }
        QCOMPARE(server.count(QStringLiteral("Trans_a"), QStringLiteral("Trans_type = 3")), 1);
        // COALESCE turns the cleared link into -1, so that a NULL can be compared as a plain
        // value. Posted stays 1.
        QCOMPARE(firstRow(server, "SELECT Posted, COALESCE(V_Serial_id, -1) FROM Stock_a WHERE"
                                  " Trans_id = 3"),
                 (QVariantList{1, -1}));
    }

    // Filling from book stock (stock rows only, or every item), twice adds nothing; a store
    // change empties the sheet; deletion; the window; a rebuild finds nothing to mend.
    void fillStoreChangeAndDelete()
    {
        NV_STOCK_SCREEN_SERVER(server);
        clock::FixedClock today(QDateTime(QDate(2024, 1, 15), QTime(9, 0)));
        auto session = server.adminSession();
        seedReceived(server);
        // The second item gets a unit but no stock row, which is what separates the two ways of
        // filling below.
        server.db.connection().exec(
            QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id) VALUES"
                           " ('CD-34Y', 'قطعة', 'Part', 1)"));
        server.db.connection().exec(
            QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price)"
                           " VALUES ('CD-34Y', 1, 1, 0, 0)"));
        test::PromptRecorder prompts;
        QStringList answersNo; // questions answered No, by their first words
        // This answerer takes the recorder's place in order to answer single questions
        // differently. It still appends to the recorder's list, so prompts.texts() keeps working.
        auto previous = ui::setAnswerer([&](const ui::PromptRequest &r) {
            prompts.requests << r;
            if (r.kind != ui::PromptKind::Question)
                return r.defaultAnswer;
            // The list is captured by reference and read at each question, so changing answersNo
            // between steps changes the answers at once.
            for (const QString &no : answersNo)
                if (r.text.startsWith(no))
                    return ui::PromptAnswer::No;
            return ui::PromptAnswer::Yes;
        });
        // Declared after the recorder, the guard runs before it is destroyed, also when a failed
        // check leaves the test early.
        auto restore = qScopeGuard([&] { ui::setAnswerer(std::move(previous)); });

        QPointer<TStockTaking> screen = TStockTaking::CreateForm(0);
        screen->resize(1100, 560);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        // The model and the rules belong to the window; neither reference may be used once the
        // window is gone at the end of this test.
        frames::document::DocModel &doc = screen->model();
        StockTakingRules &sheet = screen->sheet();
        saveHeader(doc, 1);
        access::ProgressCounter bar;
        // With no exception listed the question about stock rows is answered Yes, so CD-34Y is
        // left out and one line is made.
        sheet.fillFromStock(&bar);
        QCOMPARE(doc.db2.recordCount(), 1);
        QCOMPARE(firstRow(server, "SELECT Item_id, Qty, Qty_Stock, Difference, Unit_id, Unit_qty"
                                  " FROM Stock_b"),
                 (QVariantList{Item, moneyValue(103), moneyValue(103), moneyValue(0), 1,
                               moneyValue(1)}));
        QCOMPARE(bar.maximum(), 1);
        sheet.fillFromStock(&bar);
        QCOMPARE(server.count(QStringLiteral("Stock_b")), 1);

        // Every item: the one without stock gets its line and an empty stock row.
        answersNo = QStringList{QStringLiteral("Fill grid with only")};
        sheet.fillFromStock(&bar);
        QCOMPARE(doc.db2.recordCount(), 2);
        QCOMPARE(server.stockRow(1, QStringLiteral("CD-34Y")), moneys({0, 0}));
        // Both items are counted in unit 1, so either row may come back; the check is that a row
        // with three values exists, not what it holds.
        QCOMPARE(lineOf(server, 1, 1).size(), 3);
        const QStringList shots = saveScreenshots(screen, QStringLiteral("StockTaking"));
        QVERIFY(!shots.contains(QString()));
        // Settles a header edit that may still be open before the store is changed.
        doc.db1.checkBrowseMode();

        // Another store: question 116, the counted lines go.
        answersNo.clear();
        // Cleared so that the first recorded text is the question raised by the store change.
        prompts.clear();
        doc.db1.edit();
        doc.db1.fieldByName(u"Store_id")->setAsInteger(2);
        doc.db1.post();
        QVERIFY(prompts.texts().value(0).startsWith(
            QStringLiteral("Changing Store no. will remove the current stock taking items")));
        QCOMPARE(firstRow(server, "SELECT Store_id FROM Stock_a"), QVariantList{2});
        QCOMPARE(server.count(QStringLiteral("Stock_b")), 0);
        QCOMPARE(doc.db2.recordCount(), 0);

        // The emptied sheet still takes lines. The count of 0 is typed, and gives the deletion
        // below a line to remove along with the header.
        QVERIFY(countLine(doc, Item, 0, 0));
        QCOMPARE(server.count(QStringLiteral("Stock_b")), 1);
        screen->btnDel->click();
        QCOMPARE(server.count(QStringLiteral("Stock_a")), 0);
        QCOMPARE(server.count(QStringLiteral("Stock_b")), 0);
        // The emptied list closes the screen.
        QTRY_VERIFY(screen.isNull());

        const QString before = stockState(server);
        // Recalculating stock and ledgers from the stored documents must arrive at the same rows,
        // so the filled and deleted sheet left no trace in them.
        QVERIFY(access::StockClient().RecalcItemStockAndLedger(false, rpc::Callback()));
        QCOMPARE(stockState(server), before);
    }

    // A sheet opened by its number shows its date at once; no grid title is cut in either
    // language; a fill of 1,101 stock rows moves the strip's counters block by block.
    void windowDateTitlesAndCounters()
    {
        NV_STOCK_SCREEN_SERVER(server);
        clock::FixedClock today(QDateTime(QDate(2024, 1, 15), QTime(9, 0)));
        auto session = server.adminSession();
        seedReceived(server);
        QStringList items, stock;
        // Item numbers run from F0001 to F1100, padded to four digits. The quantity i % 7 + 1
        // stays between 1 and 7 and is never zero: item 7 gets 1, item 8 gets 2.
        for (int i = 1; i <= 1100; ++i) {
            items << QStringLiteral("('F%1', 'صنف %1', 'Filler %1', 1)")
                         .arg(i, 4, 10, QLatin1Char('0'));
            stock << QStringLiteral("(1, 'F%1', 0, 0, %2, 0)")
                         .arg(i, 4, 10, QLatin1Char('0'))
                         .arg(i % 7 + 1);
        }
        db::Connection &c = server.db.connection();
        // All rows go in with one statement, which spares 1,100 single inserts.
        c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id) VALUES ")
               + items.join(QStringLiteral(", ")));
        c.exec(QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date,"
                              " Qty_in, Qty_out) VALUES ")
               + stock.join(QStringLiteral(", ")));
        // Both dates lie before the fixed today, so a window showing 15-01-2024 would be caught
        // showing today's date and not the sheet's.
        c.exec(QStringLiteral("INSERT INTO Stock_a (Store_id, Trans_id, Trans_date, User_id,"
                              " Posted) VALUES (1, 1, 20240110, 2, 0), (1, 2, 20240112, 2, 0)"));
        test::PromptRecorder prompts;
        prompts.answerYes = true;

        QPointer<TStockTaking> screen = TStockTaking::CreateForm(2);
        screen->resize(1100, 480);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        QCOMPARE(screen->model().currentTransId(), 2);
        QCOMPARE(screen->xTrans_date->text(), QStringLiteral("12-01-2024"));
        // Moving to sheet 1 must refresh the date too; this is also the sheet filled further down.
        QVERIFY(screen->model().findById(1));
        QCOMPARE(screen->xTrans_date->text(), QStringLiteral("10-01-2024"));

        // Puts the global reading direction back when the test ends, also after a failed check, so
        // that later tests are not affected.
        const test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, false);
        for (const bool arabic : {false, true}) {
            direction.set(arabic);
            if (n47::Tk47Form *fx = n47::Tk47Form::Find(screen))
                fx->SetLang(arabic ? Qt::RightToLeft : Qt::LeftToRight);
            // Measured after the language is set, with the font the header really uses; widths
            // from another font would prove nothing about cut titles.
            const QFontMetrics titles(screen->G->horizontalHeader()->font());
            for (int i = 0; i < screen->G->Columns().Count(); ++i) {
                n47::Tk47Column *column = screen->G->Columns().Items(i);
                if (column->_AutoSize())
                    continue; // the names share the free width
                const QString title =
                    arabic ? column->Title()->Caption_a() : column->Title()->Caption_e();
                QVERIFY2(column->Width() >= titles.horizontalAdvance(title), qPrintable(title));
            }
        }
        // Back to English, because the counter texts compared below are the English ones.
        direction.set(false);
        if (n47::Tk47Form *fx = n47::Tk47Form::Find(screen))
            fx->SetLang(Qt::LeftToRight);

        QStringList seen;
        // The bar signals a change of value, and the label is read at that moment. The label must
        // therefore be written before the bar moves, or each entry would lag one block behind.
        connect(screen->ProgressBar1, &QProgressBar::valueChanged, this,
                [&] { seen << screen->Label1->text(); });
        screen->btnFill->click();
        // The 1,100 fillers plus AB-12X make 1,101 lines. They are counted right after the click,
        // so the fill has to be finished when it returns.
        QCOMPARE(server.count(QStringLiteral("Stock_b"), QStringLiteral("Trans_id = 1")), 1101);
        // Progress comes in blocks of 500: two full ones reach 1000, and the last block of 101
        // ends at 1101.
        QCOMPARE(
            seen,
            (QStringList{QStringLiteral("Lines done: 0"), QStringLiteral("Lines done: 500"),
                         QStringLiteral("Lines done: 1000"), QStringLiteral("Lines done: 1101")}));
        QCOMPARE(screen->Label3->text(), QStringLiteral("Rejected: 0"));
        QVERIFY(!screen->PanelProgressBar->isVisible());
        screen->close();
    }
};

} // namespace stocktakingsheet_test

NV_TEST_MAIN(stocktakingsheet_test::tst_stocktakingsheet)
#include "tst_stocktakingsheet.moc"
