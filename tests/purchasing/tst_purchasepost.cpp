// Posting a whole purchase order to a new purchase invoice on a real server, on both engines:
// the invoice and its lines, stock, item ledger, vendor credit and the order's marks, all in
// one transaction.
#include "client/foundation/access/Registries.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/purchasing/PurchasePostModel.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Edits.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/purchasing/PurchasingFixture.h"
#include "tests/purchasing/PurchasingRows.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace purchasepost_test {

using namespace norvane;
using norvane::purchasing::PurchasePostModel;
using norvane::test::money;

namespace {

// Answers the book id prompt with the text, or cancels it when the text is empty.
void answerBookId(test::DialogDriver<dialogs::TFormAskFor> &driver, const QString &text,
                  QString *suggested = nullptr)
{
    driver.then([text, suggested](dialogs::TFormAskFor *d) {
        if (suggested)
            *suggested = d->F1->text();
        if (text.isEmpty()) {
            d->reject();
            return;
        }
        d->F1->setText(text);
        d->btnOk->click();
    });
}

} // namespace

class tst_purchasepost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void everySqlTextRuns();
    void orderBecomesOneInvoice();
    void invoiceNumberSkipsPostponedNumbers();
    void refusedPostingsWriteNothing_data();
    void refusedPostingsWriteNothing();
    void failureAtTheLastLineLeavesEverything();
};

void tst_purchasepost::everySqlTextRuns()
{
    NV_PURCHASING(s);
    test::addOrder7(s.server.sql());
    PurchasePostModel model;
    QVERIFY(model.open());
    QCOMPARE(model.orders().recordCount(), 1);
    QCOMPARE(model.lines().recordCount(), 2);
    // Qty x Unit_qty in main units, the stored cost of the line's unit, Qty x Cost.
    model.lines().first();
    QCOMPARE(model.lines().fieldByName(u"Qty_in")->asCurrency(), money("36"));
    QCOMPARE(model.lines().fieldByName(u"Cost")->asCurrency(), money("50"));
    QCOMPARE(model.lines().fieldByName(u"Gross")->asCurrency(), money("150"));
    QCOMPARE(model.total(), money("172.5"));
    QVERIFY(s.prompts.requests.isEmpty());
}

void tst_purchasepost::orderBecomesOneInvoice()
{
    NV_PURCHASING(s);
    db::Connection &c = s.server.sql();
    test::addOrder7(c);
    // A deleted order and an order of an unknown vendor are not listed.
    c.exec(QStringLiteral("INSERT INTO Purchase_a (Store_id, Trans_Type, Trans_id, Vendor_id,"
                          " Deleted, Posted) VALUES (1, 1, 8, 3, 1, 0), (1, 1, 9, 77, 0, 0)"));
    PurchasePostModel model;
    QVERIFY(model.open());
    QCOMPARE(model.orders().recordCount(), 1);

    s.prompts.answerYes = true;
    test::DialogDriver<dialogs::TFormAskFor> driver;
    QString suggested;
    answerBookId(driver, QStringLiteral("555"), &suggested);
    QCOMPARE(model.post(), 1);
    QVERIFY(driver.finished());
    QCOMPARE(suggested, QStringLiteral("1"));
    QCOMPARE(s.prompts.texts(),
             (QStringList{QStringLiteral("Will post Order no. (7) to invoice"),
                          QStringLiteral("Purchase order posted to invoice no. (1)")}));

    // The invoice: today, credit, the order's number, valued at the stored unit costs.
    QCOMPARE(
        s.server.text(QStringLiteral(
            "SELECT Trans_date || '/' || Vendor_id || '/' || Serial_id || '/' ||"
            " Pay_Method_no || '/' || CAST(Cust_id AS INTEGER) || '/' || CAST(Book_Id AS INTEGER)"
            " FROM Trans_a WHERE Trans_type = 5 AND Trans_ID = 1 AND Store_id = 1")),
        QStringLiteral("20240115/3/7/0/-1/555"));
    QCOMPARE(s.server.amount(QStringLiteral("SELECT Net_cost FROM Trans_a WHERE Trans_type = 5")),
             money("172.5"));
    QCOMPARE(s.server.amount(QStringLiteral("SELECT Items_cost FROM Trans_a")), money("172.5"));
    QCOMPARE(s.server.count(QStringLiteral("Trans_b"), QStringLiteral("Trans_type = 5")), 2);
    QCOMPARE(s.server.amount(QStringLiteral("SELECT Qty_in FROM Trans_b WHERE Row_id = 1")),
             money("36"));
    QCOMPARE(s.server.amount(QStringLiteral("SELECT Qty_in FROM Trans_b WHERE Row_id = 2")),
             money("5"));
    QCOMPARE(s.server.amount(QStringLiteral("SELECT Cost FROM Trans_b WHERE Row_id = 2")),
             money("4.5"));
    QCOMPARE(s.server.text(QStringLiteral("SELECT Trans_date FROM Trans_b WHERE Row_id = 2")),
             QStringLiteral("20240115"));
    // Stock, the item ledger of today's month and the vendor's credit.
    QCOMPARE(s.server.stockIn(QStringLiteral("AB-12X")), money("41"));
    QCOMPARE(s.server.ledgerIn(QStringLiteral("AB-12X")), money("41"));
    QCOMPARE(s.server.vendorCredits(3), money("172.5"));
    QCOMPARE(s.server.vendorMonthCredits(3), money("172.5"));
    // The order and its lines are posted (1, never -1) and name the invoice.
    QCOMPARE(s.server.text(QStringLiteral("SELECT Posted || '/' || Invoice_id FROM Purchase_a"
                                          " WHERE Trans_id = 7")),
             QStringLiteral("1/1"));
    QCOMPARE(s.server.count(QStringLiteral("Purchase_b"), QStringLiteral("Posted = 1")), 2);
    // The posted order has left the list.
    QCOMPARE(model.orders().recordCount(), 0);
}

void tst_purchasepost::invoiceNumberSkipsPostponedNumbers()
{
    NV_PURCHASING(s);
    db::Connection &c = s.server.sql();
    // Invoice 3 of type 5 in store 2, postponed invoices 4 and 5 in store 1.
    test::addInvoice(c, {.type = 5, .id = 3, .store = 2});
    test::addInvoice(c, {.type = 10, .id = 4});
    test::addInvoice(c, {.type = 10, .id = 5});
    QCOMPARE(PurchasePostModel::nextInvoiceNumber(), 6);
}

void tst_purchasepost::refusedPostingsWriteNothing_data()
{
    QTest::addColumn<QString>("case_");
    QTest::newRow("used book id") << QStringLiteral("book");
    QTest::newRow("declined") << QStringLiteral("no");
    QTest::newRow("book id cancelled") << QStringLiteral("cancel");
    QTest::newRow("no Add right") << QStringLiteral("right");
}

void tst_purchasepost::refusedPostingsWriteNothing()
{
    QFETCH(QString, case_);
    NV_PURCHASING(s);
    db::Connection &c = s.server.sql();
    test::addOrder7(c);
    test::addInvoice(c, {.type = 5, .id = 1});
    c.exec(QStringLiteral("UPDATE Trans_a SET Book_Id = 900"));
    access::TzSecUserInfo user;
    if (case_ == u"right")
        access::ParseUserRights(QStringLiteral("2|admin|1|TRUE|TRUE|TRUE|TRUE|TRUE|TRUE"),
                                QStringLiteral("Purchase_Post|TRUE|FALSE|TRUE|TRUE"), user);
    const auto rightsBack = qScopeGuard([] { access::UserScreenRights().clear(); });

    PurchasePostModel model;
    QVERIFY(model.open());
    s.prompts.answerYes = case_ != u"no";
    test::DialogDriver<dialogs::TFormAskFor> driver;
    if (case_ == u"book" || case_ == u"cancel")
        answerBookId(driver, case_ == u"book" ? QStringLiteral("900") : QString());
    try {
        QCOMPARE(model.post(), 0);
    } catch (const std::exception &e) {
        // The refusal of a right is the silent abort after its box.
        QVERIFY(ui::isSilentAbort(e));
        QCOMPARE(case_, QStringLiteral("right"));
    }
    QVERIFY(driver.finished());

    if (case_ == u"book")
        QCOMPARE(s.prompts.boxTexts(), QStringList{QStringLiteral("Repeated book id")});
    if (case_ == u"right")
        QCOMPARE(s.prompts.boxTexts(),
                 QStringList{QStringLiteral("Sorry, you are not permitted to add.")});
    QCOMPARE(s.server.count(QStringLiteral("Trans_a")), 1);
    QCOMPARE(s.server.count(QStringLiteral("Trans_b")), 0);
    QCOMPARE(s.server.count(QStringLiteral("Items_stock")), 0);
    QCOMPARE(s.server.vendorCredits(3), Currency());
    QCOMPARE(s.server.text(QStringLiteral("SELECT Posted FROM Purchase_a")), QStringLiteral("0"));
}

void tst_purchasepost::failureAtTheLastLineLeavesEverything()
{
    NV_PURCHASING(s);
    db::Connection &c = s.server.sql();
    test::addOrder7(c);
    // A stray line already holds row 2 of the invoice number the posting will take, so the
    // insert of the last line fails after every stock posting was made.
    test::addLine(c, {.type = 5, .id = 1, .row = 2, .item = "CD"});
    PurchasePostModel model;
    QVERIFY(model.open());
    s.prompts.answerYes = true;
    test::DialogDriver<dialogs::TFormAskFor> driver;
    answerBookId(driver, QStringLiteral("1"));
    QCOMPARE(model.post(), 0);
    QCOMPARE(s.prompts.requests.size(), 2); // the confirmation and the error
    QCOMPARE(s.prompts.last().kind, ui::PromptKind::Error);

    QCOMPARE(s.server.count(QStringLiteral("Trans_a")), 0);
    QCOMPARE(s.server.count(QStringLiteral("Trans_b")), 1);
    QCOMPARE(s.server.stockIn(QStringLiteral("AB-12X")), Currency());
    QCOMPARE(s.server.ledgerIn(QStringLiteral("AB-12X")), Currency());
    QCOMPARE(s.server.vendorCredits(3), Currency());
    QCOMPARE(s.server.text(QStringLiteral("SELECT Posted || '/' || COALESCE(Invoice_id, 0)"
                                          " FROM Purchase_a")),
             QStringLiteral("0/0"));
    QCOMPARE(s.server.count(QStringLiteral("Purchase_b"), QStringLiteral("Posted = 0")), 2);
    // The order is still listed and can be posted once the stray line is gone.
    QCOMPARE(model.orders().recordCount(), 1);
}

} // namespace purchasepost_test

NV_TEST_MAIN(purchasepost_test::tst_purchasepost)
#include "tst_purchasepost.moc"
