// The sales invoice window typed as a clerk types it, offscreen at 1366x768 on a real server on
// both engines: Tab walks the header from the store to the customer and leaves the remarks;
// the remarks of a saved invoice keep every key; a new invoice opens with its own values;
// an invoice of two lines and an invoice discount typed in the grid and the header boxes and
// saved with F12, its amounts on screen and stored; then paid from the unpaid invoices list
// with Enter and F12 on the receipt.
#include "client/foundation/access/Registries.h"
#include "client/frames/picker/Picker.h"
#include "client/sales/CustInvoicePicker.h"
#include "client/sales/CustVouchers.h"
#include "client/sales/SalesInvoice.h"
#include "client/sales/SalesScreens.h"
#include "common/settings/SetupRecord.h"
#include "library/generations/data/grid/N52Grids.h"
#include "tests/sales/SalesInvoiceSteps.h"
#include "tests/stockscreens/StockScreenFixture.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/SalesInvoiceServer.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QtTest>

namespace salesinvoicekeys_test {

using namespace norvane;
using namespace norvane::sales;
using norvane::data::DataSetState;
using norvane::test::money;

namespace {

template <typename Screen>
Screen *shownWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *s = qobject_cast<Screen *>(w); s && s->isVisible())
            return s;
    return nullptr;
}

// The window the command opens, at the desktop's size (null when none opened).
TSalesInvoice *openInvoice()
{
    registerSalesScreens();
    access::RunProc(QStringLiteral("SalesInvoice"));
    auto *screen = shownWindow<TSalesInvoice>();
    if (!screen) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<TSalesInvoice *>(w))
                screen = found;
    }
    if (!screen)
        return nullptr;
    screen->resize(1366, 768);
    screen->show();
    if (!QTest::qWaitForWindowExposed(screen))
        return nullptr;
    QApplication::setActiveWindow(screen);
    return screen;
}

void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *focus = QApplication::focusWidget();
    QVERIFY2(focus, "no control has the focus");
    QTest::keyClick(focus, Qt::Key(key), mods);
}

// Tab until the widget has the focus; false when it never gets it within a header's boxes.
bool tabTo(const QWidget *target, int most = 30)
{
    for (int i = 0; i < most && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return QApplication::focusWidget() == target;
}

QString stored(test::SalesInvoiceServer &server, const QString &sql)
{
    const db::Result r = server.db.connection().query(sql);
    return r.isEmpty() ? QString() : r.value(0, 0).toString();
}

Currency storedMoney(test::SalesInvoiceServer &server, const QString &sql)
{
    const db::Result r = server.db.connection().query(sql);
    return r.isEmpty() ? Currency::fromUnits(-1) : r.money(0, 0);
}

} // namespace

class tst_salesinvoicekeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // Tab from the store reaches the customer box without passing into the lines; Tab in the
    // remarks leaves them, and the saved remarks hold no tab character.
    void tabWalksTheHeader()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        QPointer<TSalesInvoice> screen = openInvoice();
        QVERIFY2(screen, qPrintable(prompts.texts().join('|')));
        screen->xStore_id->setFocus();
        QVERIFY(tabTo(screen->xCust_Code));
        QTest::keyClicks(screen->xCust_Code, QStringLiteral("C5"));
        QVERIFY(tabTo(screen->xRemarks));
        QTest::keyClicks(screen->xRemarks, QStringLiteral("first"));
        press(Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != screen->xRemarks);
        QCOMPARE(screen->xRemarks->toPlainText(), QStringLiteral("first"));
        // The header's last box leads to the lines, and entering them saves the header.
        QVERIFY(tabTo(screen->G));
        QCOMPARE(screen->model().db1.state(), DataSetState::Browse);
        const int invoice = screen->model().currentTransId();
        QVERIFY(invoice > 0);
        QCOMPARE(stored(server, QStringLiteral("SELECT Remarks FROM Trans_a WHERE Trans_type = 7"
                                               " AND Trans_ID = %1")
                                    .arg(invoice)),
                 QStringLiteral("first"));
        QCOMPARE(storedMoney(server, QStringLiteral("SELECT Cust_id FROM Trans_a WHERE"
                                                    " Trans_type = 7 AND Trans_ID = %1")
                                         .arg(invoice)),
                 money(5));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        // The invoice typed without lines goes with the screen, as the clerk agrees.
        prompts.answerYes = true;
        screen->close();
    }

    void remarksKeepEveryKey_data()
    {
        QTest::addColumn<QString>("before"); // the remarks saved with the invoice
        QTest::addColumn<QString>("typed");  // typed at their end into the saved invoice
        QTest::addColumn<bool>("returned");  // a line of the invoice was returned: it is fixed
        QTest::addColumn<QString>("after");  // shown, and stored after F12
        QTest::newRow("first remarks") << QString() << "abc def" << false << "abc def";
        QTest::newRow("appended") << "abc def"
                                  << "XYZ" << false << "abc defXYZ";
        QTest::newRow("refused edit") << "abc def"
                                      << "XYZ" << true << "abc def";
    }

    // Every key typed into a saved invoice's remarks stays where it was typed and is stored by
    // F12; an invoice that may not change keeps nothing typed in the box.
    void remarksKeepEveryKey()
    {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(bool, returned);
        QFETCH(QString, after);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        QPointer<TSalesInvoice> screen = openInvoice();
        QVERIFY2(screen, qPrintable(prompts.texts().join('|')));
        const auto closing = qScopeGuard([&screen, &prompts] {
            // The invoice typed without lines goes with the screen, as the clerk agrees.
            prompts.answerYes = true;
            if (screen)
                screen->close();
            QTRY_VERIFY(!screen);
        });
        frames::document::DocModel &doc = screen->model();
        screen->xStore_id->setFocus();
        QVERIFY(tabTo(screen->xCust_Code));
        QTest::keyClicks(screen->xCust_Code, QStringLiteral("C5"));
        QVERIFY(tabTo(screen->xRemarks));
        QTest::keyClicks(screen->xRemarks, before);
        QVERIFY(tabTo(screen->G));
        QCOMPARE(doc.db1.state(), DataSetState::Browse);
        const int invoice = doc.currentTransId();
        const QString remarks =
            QStringLiteral("SELECT Remarks FROM Trans_a WHERE Trans_type = 7 AND Trans_ID = %1")
                .arg(invoice);
        QCOMPARE(stored(server, remarks), before);
        if (returned)
            server.db.connection().exec(
                QStringLiteral("INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id,"
                               " Item_id, Batch_id, Trans_date, Exp_date, Unit_id, Unit_qty, Qty,"
                               " Qty_in, Qty_out, Cost, Price, Deleted) VALUES (1, 7, ?, 1,"
                               " '1002', 0, 20240110, 0, 1, 1, 1, 1, 0, 0, 10, 0)"),
                {invoice});
        prompts.requests.clear();

        screen->xRemarks->setFocus();
        press(Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(screen->xRemarks, typed);
        QCOMPARE(screen->xRemarks->toPlainText(), after);
        press(Qt::Key_F12);
        QCOMPARE(doc.db1.state(), DataSetState::Browse);
        QCOMPARE(stored(server, remarks), after);
        QCOMPARE(screen->xRemarks->toPlainText(), after);
        const QStringList refusal{
            QStringLiteral("Some quantity has been rejected. Can't edit or delete record.")};
        QCOMPARE(prompts.texts().isEmpty(), !returned);
        if (returned)
            QCOMPARE(prompts.texts().first(), refusal.first());
    }

    void newInvoiceShowsItsOwnValues_data()
    {
        QTest::addColumn<bool>("cashCustomer");
        QTest::addColumn<QString>("typed"); // the customer's code typed into the new invoice
        QTest::addColumn<int>("stored");    // its customer after the header is saved
        // The cash customer's invoice waits unsaved in its header; the keyboard entering its
        // lines saves it.
        QTest::newRow("cash customer not on file") << true << QString() << 0;
        QTest::newRow("no cash customer") << false << "C6" << 6;
    }

    // Sales -> Invoices opens, without a message, on a new invoice that shows only its own
    // empty values after another invoice was saved; its customer is stored.
    void newInvoiceShowsItsOwnValues()
    {
        QFETCH(bool, cashCustomer);
        QFETCH(QString, typed);
        QFETCH(int, stored);
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &c = server.db.connection();
        const bool wasCash = shared::SetupData().UseCashCustomer;
        const auto restore =
            qScopeGuard([wasCash] { shared::SetupData().UseCashCustomer = wasCash; });
        shared::SetupData().UseCashCustomer = cashCustomer;
        c.exec(QStringLiteral("UPDATE Settings SET Setting_value = ? WHERE"
                              " Setting_name = 'USECASHCUSTOMER'"),
               {cashCustomer ? QStringLiteral("True") : QStringLiteral("False")});
        c.exec(QStringLiteral("DELETE FROM Customers WHERE Cust_id = 0"));
        c.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                              " Cust_id, Deleted, Posted, Postponed, User_id, Amount, Items_cost,"
                              " Net_cost) VALUES (1, 7, 1, 20240115, 5, 0, 0, 0, 2, 0, 10, 10)"));
        c.exec(QStringLiteral("INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id,"
                              " Item_id, Batch_id, Trans_date, Exp_date, Unit_id, Unit_qty, Qty,"
                              " Qty_in, Qty_out, Cost, Price, Deleted) VALUES (1, 7, 1, 1, '1002',"
                              " 0, 20240115, 0, 1, 1, 1, 0, 1, 0, 10, 0)"));
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        QPointer<TSalesInvoice> screen = openInvoice();
        QVERIFY2(screen, qPrintable(prompts.texts().join('|')));
        const auto closing = qScopeGuard([&screen, &prompts] {
            // The invoice typed without lines goes with the screen, as the clerk agrees.
            prompts.answerYes = true;
            if (screen)
                screen->close();
            QTRY_VERIFY(!screen);
        });
        QCoreApplication::processEvents();
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        frames::document::DocModel &doc = screen->model();
        QVERIFY(doc.currentTransId() != 1);
        QCOMPARE(screen->xCust_Code->text(), QString());
        QCOMPARE(screen->xCustName->text(), QString());
        QCOMPARE(doc.db2.fieldByName(u"Item_id")->asString(), QString());
        QCOMPARE(doc.db1.fieldByName(u"Net_cost")->asCurrency(), Currency());

        if (!typed.isEmpty()) {
            screen->xCust_Code->setFocus();
            QTest::keyClicks(screen->xCust_Code, typed);
            QVERIFY(tabTo(screen->G));
            QCOMPARE(screen->xCustName->text(), QStringLiteral("Customer six"));
        } else {
            QCOMPARE(doc.db1.state(), DataSetState::Insert);
            QVERIFY(tabTo(screen->G));
        }
        QCOMPARE(doc.db1.state(), DataSetState::Browse);
        const int invoice = doc.currentTransId();
        QVERIFY(invoice > 1);
        const QString customer =
            QStringLiteral("SELECT Cust_id FROM Trans_a WHERE Trans_type = 7 AND Trans_ID = %1");
        QCOMPARE(storedMoney(server, customer.arg(invoice)), money(stored));
        QCOMPARE(storedMoney(server, customer.arg(1)), money(5));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
    }

    // VAT 15 %: 10 pieces at 20 with a discount of 2 and one box of 12 pieces at 200, the
    // invoice discount 5 %, typed and saved with the keyboard; then paid in full from the
    // unpaid list with Enter, and F12 on the receipt.
    void typedInvoicePaidFromUnpaidList()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        QPointer<TSalesInvoice> screen = openInvoice();
        QVERIFY2(screen, qPrintable(prompts.texts().join('|')));
        frames::document::DocModel &doc = screen->model();
        n47::TsDBGridMod *grid = screen->G;

        screen->xStore_id->setFocus();
        QVERIFY(tabTo(screen->xCust_Code));
        QTest::keyClicks(screen->xCust_Code, QStringLiteral("C5"));
        QVERIFY(tabTo(grid));
        QCOMPARE(doc.db1.state(), DataSetState::Browse);
        const int invoice = doc.currentTransId();
        QVERIFY(invoice > 0);

        // A cell of the current line: the keyboard moves to it and types into it.
        const auto typeCell = [&](const QString &field, const QString &text) {
            const int want = grid->ModelColumn(screen->lineColumn(field)->Index());
            press(Qt::Key_Home);
            for (int i = 0; i < 20 && grid->currentIndex().column() < want; ++i)
                press(Qt::Key_Right);
            QCOMPARE(grid->currentIndex().column(), want);
            // The first key opens the cell's editor, which takes the rest.
            QTest::keyClicks(grid, text.left(1));
            QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
            press(Qt::Key_Return);
            QVERIFY2(QApplication::focusWidget() == grid, qPrintable(field));
        };
        press(Qt::Key_F4);
        QCOMPARE(doc.db2.state(), DataSetState::Insert);
        typeCell(QStringLiteral("Item_id"), QStringLiteral("1001"));
        typeCell(QStringLiteral("Qty"), QStringLiteral("10"));
        typeCell(QStringLiteral("Disc_a"), QStringLiteral("2"));
        QCOMPARE(doc.db2.fieldByName(u"Price")->asCurrency(), money(20));
        press(Qt::Key_F12);
        QVERIFY2(doc.db2.state() == DataSetState::Browse, qPrintable(prompts.texts().join('|')));
        press(Qt::Key_F4);
        typeCell(QStringLiteral("Item_id"), QStringLiteral("1001"));
        typeCell(QStringLiteral("Unit_id"), QStringLiteral("2"));
        QCOMPARE(doc.db2.fieldByName(u"Price")->asCurrency(), money(200));
        press(Qt::Key_F12);
        QVERIFY2(doc.db2.state() == DataSetState::Browse, qPrintable(prompts.texts().join('|')));
        QCOMPARE(doc.db2.recordCount(), 2);
        // The lines' "Total" before VAT: 10 x (20 - 2) and 1 x 200.
        doc.db2.first();
        QCOMPARE(screen->lineColumn(QStringLiteral("Gross2"))->Field()->asCurrency(), money(180));
        doc.db2.last();
        QCOMPARE(screen->lineColumn(QStringLiteral("Gross2"))->Field()->asCurrency(), money(200));

        // The invoice discount as a percent: the amount follows, then F12 saves the header.
        QTest::mouseClick(screen->xHeadDisc_b, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), screen->xHeadDisc_b);
        press(Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(screen->xHeadDisc_b, QStringLiteral("5"));
        press(Qt::Key_Tab);
        QCOMPARE(screen->xHeadDisc_a->text().toDouble(), 19.0);
        press(Qt::Key_F12);
        QCOMPARE(doc.db1.state(), DataSetState::Browse);
        const QString row =
            QStringLiteral(" FROM Trans_a WHERE Trans_type = 7 AND Trans_ID = %1").arg(invoice);
        QCOMPARE(storedMoney(server, QStringLiteral("SELECT Items_cost") + row), money(380));
        QCOMPARE(storedMoney(server, QStringLiteral("SELECT Disc_a") + row), money(19));
        QCOMPARE(storedMoney(server, QStringLiteral("SELECT Disc_b") + row), money(5));
        QCOMPARE(storedMoney(server, QStringLiteral("SELECT TaxAmount") + row), money(54.15));
        QCOMPARE(storedMoney(server, QStringLiteral("SELECT Net_cost") + row), money(415.15));
        // What the clerk reads on the header.
        for (auto [box, value] : {std::pair{screen->xItems_cost, 380.0},
                                  {screen->xHeadDisc_a, 19.0},
                                  {screen->xTaxAmount, 54.15},
                                  {screen->xGross2, 361.0},
                                  {screen->xNet_cost, 415.15},
                                  {screen->xRemainder, 415.15}})
            QVERIFY2(qFuzzyCompare(box->text().remove(u',').toDouble(), value),
                     qPrintable(box->objectName() + u' ' + box->text()));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        const QStringList files =
            test::saveScreenshots(screen, QStringLiteral("SalesInvoiceTyped"));
        QVERIFY(!files.contains(QString()));
        screen->close();
        QTRY_VERIFY(!screen);

        // The unpaid list: Enter on the invoice opens its receipt, filled whole.
        access::RunProc(QStringLiteral("SelectNotPaiedSalesInvoice"));
        QPointer<TNotPaiedSalesForm> list = shownWindow<TNotPaiedSalesForm>();
        QVERIFY2(list, qPrintable(prompts.texts().join('|')));
        QVERIFY(list->rows().locate(QStringLiteral("Trans_id"), invoice));
        list->Grid->setFocus();
        QApplication::setActiveWindow(list);
        press(Qt::Key_Return);
        QTRY_VERIFY(!list || !list->isVisible());
        QPointer<TCustPay> pay = shownWindow<TCustPay>();
        QVERIFY2(pay, qPrintable(prompts.texts().join('|')));
        const data::DataSet &voucher = pay->voucher().db();
        QCOMPARE(voucher.state(), DataSetState::Insert);
        QCOMPARE(voucher.fieldByName(u"Cust_id")->asCurrency(), money(5));
        QCOMPARE(voucher.fieldByName(u"Source_id")->asInteger(), invoice);
        QCOMPARE(voucher.fieldByName(u"Credits")->asCurrency(), money(415.15));
        // The customer picked again keeps the invoice's amount.
        {
            frames::picker::ScopedPickerAnswers answers;
            answers.push({{QStringLiteral("Cust_id"), 5}});
            pay->voucher().pickParty();
            QCOMPARE(answers.pending(), 0);
        }
        QCOMPARE(voucher.fieldByName(u"Credits")->asCurrency(), money(415.15));
        QApplication::setActiveWindow(pay);
        pay->setFocus();
        press(Qt::Key_F12);
        QCOMPARE(voucher.state(), DataSetState::Browse);
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(storedMoney(server, QStringLiteral("SELECT Amount") + row), money(415.15));
        QCOMPARE(storedMoney(server, QStringLiteral("SELECT Credits FROM Vouchers WHERE"
                                                    " Trans_type = 0 AND Cust_id = 5 AND"
                                                    " Source_type = 7 AND Source_id = %1")
                                         .arg(invoice)),
                 money(415.15));
        pay->close();
        QTRY_VERIFY(!pay);
    }

private:
    test::SharedServers<test::SalesInvoiceServer> m_servers{test::securityDatabase(),
                                                            test::salesDocumentTables()};
};

} // namespace salesinvoicekeys_test

NV_TEST_MAIN(salesinvoicekeys_test::tst_salesinvoicekeys)
#include "tst_salesinvoicekeys.moc"
