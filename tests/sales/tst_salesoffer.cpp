// Sales offers and their conversion to credit sales invoices, on a real server on both engines:
// the offer's numbering, validity, line prices, VAT and totals as a clerk types them; the
// header's discount check; a deleted line and the header totals on the server at once; the
// removal of an offer left without lines; the refusals of converted and deleted offers; the
// conversion's invoice, batches by expiry, stock, ledgers and marks; the refusals that write
// nothing; and the rights of both screens held on the server.
#include "client/foundation/access/Registries.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/sales/OfferConversion.h"
#include "client/sales/OfferEdit.h"
#include "client/sales/SalesOffer.h"
#include "client/sales/SalesPost.h"
#include "client/sales/SalesScreens.h"
#include "common/settings/SetupRecord.h"
#include "library/components/dataaware/DbControls.h"
#include "tests/support/RefusedRows.h"
#include "tests/support/SalesOfferServer.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

#include <functional>
#include <optional>

namespace salesoffer_test {

using namespace norvane;
using namespace norvane::sales;
using norvane::data::DataSetState;

namespace {

Currency money(double v)
{
    return Currency::fromDouble(v);
}

// The first row of a query, every column read as a number, separated by spaces.
QString numbers(test::SalesOfferServer &server, const QString &sql)
{
    const db::Result r = server.db.connection().query(sql);
    QStringList cells;
    for (int row = 0; row < r.rowCount(); ++row)
        for (int col = 0; col < r.columnCount(); ++col)
            cells << r.money(row, col).toString();
    return cells.join(u' ');
}

// The fields' values as text, "name=value" separated by spaces.
QString values(const data::DataSet &ds, const QString &names)
{
    QStringList out;
    for (const QString &name : names.split(u' '))
        out << name + u'=' + ds.fieldByName(name)->asCurrency().toString();
    return out.join(u' ');
}

bool tryPost(data::DataSet &ds)
{
    try {
        ds.post();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// A new offer of store 1 for customer 5, its header saved by the first line begun; answers
// its number.
int newOffer(SalesOfferModel &offer)
{
    frames::document::DocModel &doc = offer.doc;
    if (doc.db1.state() != DataSetState::Insert)
        doc.db1.append();
    doc.db1.fieldByName(u"Store_id")->setAsInteger(1);
    doc.db1.fieldByName(u"Cust_id")->setAsInteger(5);
    doc.db2.append();
    return doc.currentTransId();
}

// A line of the item in the unit at the price and quantity (discount amount discA), saved.
bool addLine(SalesOfferModel &offer, const QString &item, int unit, double price, double qty,
             double discA = 0)
{
    data::DataSet &l = offer.doc.db2;
    if (l.state() != DataSetState::Insert)
        l.append();
    l.fieldByName(u"Item_id")->setAsString(item);
    if (unit != l.fieldByName(u"Unit_id")->asInteger())
        l.fieldByName(u"Unit_id")->setAsInteger(unit);
    l.fieldByName(u"Price")->setAsCurrency(money(price));
    l.fieldByName(u"Qty")->setAsCurrency(money(qty));
    l.fieldByName(u"Disc_a")->setAsCurrency(money(discA));
    return tryPost(l);
}

using BookAnswer = std::function<std::optional<double>(double)>;
BookAnswer book(double id)
{
    return [id](double) { return std::optional<double>(id); };
}

} // namespace

class tst_salesoffer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // The first offer is numbered from the floor and valid for 15 days; a line's VAT is on
    // its price, its Gross after the discount; the header's totals follow each line's save
    // and deletion on the server; a box keeps its size; the screen user's rights suffice.
    void offerAndLines()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.screenUserSession(QStringLiteral("Offer_Edit"));
        test::PromptRecorder prompts;
        SalesOfferModel offer(0);
        frames::document::DocModel &doc = offer.doc;
        QVERIFY2(doc.open(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(doc.db1.fieldByName(u"Valid_end")->asInteger(), 20240130);
        QCOMPARE(newOffer(offer), 100);
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));

        data::DataSet &l = doc.db2;
        l.fieldByName(u"Item_id")->setAsString(QStringLiteral("1001"));
        QCOMPARE(values(l, QStringLiteral("Unit_id Unit_qty Price Qty TaxPercent TaxAmount")),
                 QStringLiteral("Unit_id=1 Unit_qty=1 Price=20 Qty=1 TaxPercent=15 TaxAmount=3"));
        l.fieldByName(u"Price")->setAsCurrency(money(100));
        l.fieldByName(u"Qty")->setAsCurrency(money(2));
        l.fieldByName(u"Disc_a")->setAsCurrency(money(10));
        QCOMPARE(values(l, QStringLiteral("Disc_b TaxAmount Gross")),
                 QStringLiteral("Disc_b=10 TaxAmount=15 Gross=210"));
        QVERIFY(tryPost(l));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(numbers(server, QStringLiteral("SELECT TaxAmount, Items_cost, Net_cost FROM"
                                                " Offers_a WHERE Trans_id = 100")),
                 QStringLiteral("30 210 210"));

        // A box: its size stays with the line; the totals take it, and lose it on deletion.
        QVERIFY(addLine(offer, QStringLiteral("1001"), 2, 200, 1));
        QCOMPARE(numbers(server, QStringLiteral("SELECT Unit_qty FROM Offers_b WHERE"
                                                " Trans_id = 100 AND Unit_id = 2")),
                 QStringLiteral("12"));
        QCOMPARE(numbers(server, QStringLiteral("SELECT TaxAmount, Items_cost FROM Offers_a"
                                                " WHERE Trans_id = 100")),
                 QStringLiteral("60 440"));
        QVERIFY(l.locate(QStringLiteral("Unit_id"), 2));
        l.deleteRecord();
        QCOMPARE(numbers(server, QStringLiteral("SELECT COUNT(*) FROM Offers_b WHERE"
                                                " Trans_id = 100")),
                 QStringLiteral("1"));
        QCOMPARE(numbers(server, QStringLiteral("SELECT TaxAmount, Items_cost, Net_cost FROM"
                                                " Offers_a WHERE Trans_id = 100")),
                 QStringLiteral("30 210 210"));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));

        // The next offer counts on from the first.
        doc.addDocument();
        QCOMPARE(newOffer(offer), 101);
    }

    // A customer of class 3 (Disc 5) gets 5 % on every new line, as an amount of the price.
    void classDiscount()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        db::Connection &c = server.db.connection();
        c.exec(QStringLiteral("INSERT INTO Cust_class (Class_id, Name_a, Name_e, Disc) VALUES"
                              " (3, 'جملة', 'Wholesale', 5)"));
        c.exec(QStringLiteral("UPDATE Customers SET Class_id = 3 WHERE Cust_id = 5"));
        SalesOfferModel offer(0);
        QVERIFY2(offer.doc.open(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(newOffer(offer), 100);
        for (int unit : {1, 2}) {
            QVERIFY(addLine(offer, QStringLiteral("1001"), unit, unit == 1 ? 20 : 200, 1,
                            unit == 1 ? 1 : 10));
            QCOMPARE(values(offer.doc.db2, QStringLiteral("Disc_b")), QStringLiteral("Disc_b=5"));
        }
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
    }

    // A header discount on an offer without lines: an amount up to 1 passes; more is refused
    // with 6, leaving Net_cost and Disc_b at 0.
    void headerDiscount_data()
    {
        QTest::addColumn<double>("discA");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("1.00") << 1.0 << true;
        QTest::newRow("1.01") << 1.01 << false;
    }
    void headerDiscount()
    {
        QFETCH(double, discA);
        QFETCH(bool, accepted);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        SalesOfferModel offer(0);
        frames::document::DocModel &doc = offer.doc;
        QVERIFY2(doc.open(), qPrintable(prompts.texts().join('|')));
        doc.db1.fieldByName(u"Store_id")->setAsInteger(1);
        doc.db1.fieldByName(u"Cust_id")->setAsInteger(5);
        doc.db1.fieldByName(u"Disc_a")->setAsCurrency(money(discA));
        QCOMPARE(tryPost(doc.db1), accepted);
        if (accepted) {
            QVERIFY(prompts.requests.isEmpty());
            return;
        }
        QCOMPARE(prompts.boxTexts(), QStringList{doc.msg(SOfferMsg::BadDiscount)});
        QCOMPARE(values(doc.db1, QStringLiteral("Net_cost Disc_b")),
                 QStringLiteral("Net_cost=0 Disc_b=0"));
        QCOMPARE(numbers(server, QStringLiteral("SELECT COUNT(*) FROM Offers_a")),
                 QStringLiteral("0"));
    }

    // Closing on a saved offer without lines removes it; a converted offer refuses changes
    // with 16 and a deleted one with 11.
    void closingAndLocks()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        {
            SalesOfferModel offer(0);
            QVERIFY2(offer.doc.open(), qPrintable(prompts.texts().join('|')));
            QCOMPARE(newOffer(offer), 100);
            offer.doc.db2.cancel();
            offer.doc.closing();
        }
        QCOMPARE(numbers(server, QStringLiteral("SELECT COUNT(*) FROM Offers_a")),
                 QStringLiteral("0"));

        server.addOffer(100, 5, false, true);
        server.addOffer(101, 5, true, false);
        for (const int id : {100, 101})
            server.addOfferLine(id, 1, QStringLiteral("1001"), 1, 1, 1, 20);
        shared::SetupData().Show_Del_Document = true;
        const auto restore = qScopeGuard([] { shared::SetupData().Show_Del_Document = false; });
        for (const auto &[id, message] :
             {std::pair{100, SOfferMsg::Converted}, std::pair{101, SOfferMsg::Deleted}}) {
            SalesOfferModel offer(id);
            QVERIFY2(offer.doc.open(), qPrintable(prompts.texts().join('|')));
            QCOMPARE(offer.doc.currentTransId(), id);
            prompts.clear();
            try {
                offer.doc.db1.edit();
            } catch (const std::exception &) {
            }
            QCOMPARE(offer.doc.db1.state(), DataSetState::Browse);
            // The customer picker is refused alike.
            try {
                offer.rules.checkHeaderPick();
            } catch (const std::exception &) {
            }
            QCOMPARE(prompts.boxTexts(),
                     QStringList({offer.doc.msg(message), offer.doc.msg(message)}));

            // The document's date button says so too.
            QPointer<TOfferEdit> screen = TOfferEdit::CreateForm(id);
            screen->show();
            QCoreApplication::processEvents();
            QCOMPARE(screen->model().currentTransId(), id);
            prompts.clear();
            screen->findChild<QAbstractButton *>(QStringLiteral("btnPickDate"))->click();
            QCOMPARE(prompts.boxTexts(), QStringList({offer.doc.msg(message)}));
            screen->close();
            QCoreApplication::processEvents();
        }
    }

    // Delete keeps an offer with lines as deleted and removes one without; the finds reach an
    // offer by its customer's code or name.
    void deleteAndFind()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        server.addOffer(100, 5);
        server.addOffer(101, 6);
        server.addOffer(102, 6);
        server.addOfferLine(101, 1, QStringLiteral("1001"), 1, 1, 1, 20);
        SalesOfferModel offer(100);
        QVERIFY2(offer.doc.open(), qPrintable(prompts.texts().join('|')));
        QVERIFY(offer.rules.findByCustomer(QStringLiteral("c6*"), false));
        QCOMPARE(offer.doc.currentTransId(), 101);
        QVERIFY(offer.rules.findByCustomer(QStringLiteral("Customer f"), false) == false);
        QVERIFY(offer.rules.findByCustomer(QStringLiteral("العميل خ"), true));
        QCOMPARE(offer.doc.currentTransId(), 100);
        prompts.clear();
        offer.doc.deleteDocument();
        QVERIFY(offer.doc.findById(101));
        offer.doc.deleteDocument();
        QCOMPARE(numbers(server, QStringLiteral("SELECT Trans_id, Deleted FROM Offers_a ORDER BY"
                                                " Trans_id")),
                 QStringLiteral("101 1 102 0"));
        QCOMPARE(prompts.requests.size(), 1);
    }

    // Offer 101 (30 pieces at 20) becomes invoice 4 from batches 10 and 20; offer 100 then
    // converts at the invoice's VAT after discount; two boxes come from batch 20 alone.
    void conversion()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.screenUserSession(QStringLiteral("Sales_Post"));
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        const QString item = QStringLiteral("1001");
        for (const int id : {100, 101, 102})
            server.addOffer(id, 5);
        server.addOfferLine(100, 1, item, 1, 1, 2, 100, 10);
        server.addOfferLine(101, 1, item, 1, 1, 30, 20);
        server.addOfferLine(102, 1, item, 2, 12, 2, 200);

        QCOMPARE(convertOffer(101, book(7)), 4);
        QCOMPARE(prompts.boxTexts().constLast(),
                 QStringLiteral("Sales order posted to invoice no. (4)"));
        QCOMPARE(numbers(server, QStringLiteral("SELECT Trans_date, Serial_id, Book_Id,"
                                                " Cust_id, Items_cost, TaxAmount, Net_cost,"
                                                " TaxPercent FROM Trans_a WHERE Trans_type = 7"
                                                " AND Trans_ID = 4")),
                 QStringLiteral("20240115 101 7 5 600 90 690 15"));
        QCOMPARE(numbers(server, QStringLiteral("SELECT Batch_id, Qty, Qty_out, Price,"
                                                " TaxAmount FROM Trans_b WHERE Trans_type = 7"
                                                " AND Trans_id = 4 ORDER BY Row_id")),
                 QStringLiteral("10 10 10 20 3 20 20 20 20 3"));
        QCOMPARE(numbers(server, QStringLiteral("SELECT Batch_id, Qty_out FROM Items_stock"
                                                " WHERE Store_id = 1 AND Item_id = '1001'"
                                                " ORDER BY Batch_id")),
                 QStringLiteral("10 10 20 20 30 8"));
        QCOMPARE(server.ledgerOut(1, QStringLiteral("1001"), 2024, 1), money(38));
        QCOMPARE(server.custDebits(5, 2024, 1), money(690));
        QCOMPARE(numbers(server, QStringLiteral("SELECT Posted, Invoice_id FROM Offers_a WHERE"
                                                " Trans_id = 101")),
                 QStringLiteral("1 4"));
        QCOMPARE(numbers(server, QStringLiteral("SELECT Posted FROM Offers_b WHERE"
                                                " Trans_id = 101")),
                 QStringLiteral("1"));

        QCOMPARE(convertOffer(100, book(8)), 5);
        QCOMPARE(numbers(server, QStringLiteral("SELECT Items_cost, TaxAmount, Net_cost FROM"
                                                " Trans_a WHERE Trans_type = 7 AND"
                                                " Trans_ID = 5")),
                 QStringLiteral("180 27 207"));

        // Batch 10 is empty now: both boxes come from batch 20.
        QCOMPARE(convertOffer(102, book(9)), 6);
        QCOMPARE(numbers(server, QStringLiteral("SELECT Batch_id, Qty, Qty_out FROM Trans_b"
                                                " WHERE Trans_type = 7 AND Trans_id = 6")),
                 QStringLiteral("20 2 24"));
        QCOMPARE(server.custDebits(5, 2024, 1), money(690 + 207 + 460));
    }

    // Batches of one expiry are taken by batch number; an item without VAT converts without.
    void equalExpiries()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        db::Connection &c = server.db.connection();
        c.exec(QStringLiteral("DELETE FROM Items_stock WHERE Store_id = 1 AND Item_id = '1002'"));
        c.exec(QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date,"
                              " Qty_in, Qty_out, Qty_book) VALUES (1, '1002', 7, 20240301, 5, 0,"
                              " 0), (1, '1002', 4, 20240301, 5, 0, 0)"));
        server.addOffer(100, 6);
        server.addOfferLine(100, 1, QStringLiteral("1002"), 1, 1, 6, 10);
        QCOMPARE(convertOffer(100, book(7)), 4);
        QCOMPARE(numbers(server, QStringLiteral("SELECT Batch_id, Qty, TaxAmount FROM Trans_b"
                                                " WHERE Trans_type = 7 AND Trans_id = 4 ORDER BY"
                                                " Row_id")),
                 QStringLiteral("4 5 0 7 1 0"));
        QCOMPARE(server.custDebits(6, 2024, 1), money(69));
    }

    // Each refusal shows its box and writes nothing: stock short for the second line, a
    // repeated book number, No, Cancel at the book number, another client taking the stock
    // while the book number is asked, a trigger refusing the offer's mark.
    void refusals_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("box");
        QTest::newRow("short") << "short"
                               << "Current stock is not enough for some items";
        QTest::newRow("book") << "book"
                              << "Repeated Book ID";
        QTest::newRow("no") << "no"
                            << "";
        QTest::newRow("cancel") << "cancel"
                                << "";
        QTest::newRow("taken") << "taken"
                               << "Current stock is not enough for some items";
        QTest::newRow("trigger") << "trigger"
                                 << "";
    }
    void refusals()
    {
        QFETCH(QString, refusal);
        QFETCH(QString, box);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        prompts.answerYes = refusal != QLatin1String("no");
        db::Connection &c = server.db.connection();
        server.addOffer(101, 5);
        server.addOfferLine(101, 1, QStringLiteral("1001"), 1, 1, 30, 20);
        if (refusal == QLatin1String("short"))
            server.addOfferLine(101, 2, QStringLiteral("1001"), 1, 1, 60, 20);
        std::optional<test::RefusedRows> refused;
        if (refusal == QLatin1String("trigger"))
            refused.emplace(
                c, QStringLiteral("Offers_a"),
                test::Refusal{{}, QStringLiteral("UPDATE"), QStringLiteral("offer locked")});
        const QString before = server.writtenText();
        BookAnswer answer = book(refusal == QLatin1String("book") ? 2 : 7);
        if (refusal == QLatin1String("cancel"))
            answer = [](double) { return std::optional<double>(); };
        if (refusal == QLatin1String("taken"))
            answer = [&c](double) {
                c.exec(QStringLiteral("UPDATE Items_stock SET Qty_out = Qty_in WHERE"
                                      " Batch_id IN (10, 20)"));
                return std::optional<double>(7);
            };
        QCOMPARE(convertOffer(101, answer), 0);
        // The other client's update is put back: it is no part of the conversion.
        if (refusal == QLatin1String("taken"))
            c.exec(
                QStringLiteral("UPDATE Items_stock SET Qty_out = 0 WHERE Batch_id IN (10, 20)"));
        QCOMPARE(server.writtenText(), before);
        if (!box.isEmpty())
            QCOMPARE(prompts.boxTexts(), QStringList{box});
        else if (refusal == QLatin1String("trigger"))
            QVERIFY(prompts.boxTexts().join(u'|').contains(QLatin1String("offer locked")));
        else
            QVERIFY(prompts.boxTexts().isEmpty());
    }

    // Both screens as the commands open them, in both languages; the offer screen shows its
    // customer and, closed on an offer without lines, leaves nothing behind.
    void screens()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        registerSalesScreens();
        access::RunProc(QStringLiteral("OfferEdit"));
        auto *offer =
            qobject_cast<TOfferEdit *>(clientui::FindOpenForm(QStringLiteral("OfferEdit")));
        QVERIFY2(offer, qPrintable(prompts.texts().join('|')));
        // A store of 0 (none) shows blank, and stays so when the window is activated.
        offer->model().db1.fieldByName(u"Store_id")->setAsInteger(0);
        QCOMPARE(offer->xStore_id->text(), QString());
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(offer, &activate);
        QCOMPARE(offer->xStore_id->text(), QString());
        offer->rules().setCustCode(QStringLiteral("C5"));
        offer->model().db1.fieldByName(u"Store_id")->setAsInteger(1);
        QVERIFY(tryPost(offer->model().db1));
        QCoreApplication::processEvents();
        QCOMPARE(offer->xCust_Code->text(), QStringLiteral("C5"));
        QCOMPARE(offer->xCustName->text(), QStringLiteral("Customer five"));
        QCOMPARE(test::saveScreenshots(offer, QStringLiteral("OfferEdit")).size(), 2);
        QVERIFY2(test::coveredBoxes(offer).isEmpty(),
                 qPrintable(test::coveredBoxes(offer).join('|')));
        // The customer the clerk typed was saved on it: closing asks before it goes.
        prompts.clear();
        prompts.answerYes = true;
        const QString question = offer->model().frameMsg(frames::document::DocMsg::DropTyped);
        offer->close();
        QCOMPARE(prompts.texts(), QStringList{question});
        prompts.clear();
        prompts.answerYes.reset();
        QCOMPARE(numbers(server, QStringLiteral("SELECT COUNT(*) FROM Offers_a")),
                 QStringLiteral("0"));

        server.addOffer(100, 5);
        server.addOfferLine(100, 1, QStringLiteral("1001"), 2, 12, 2, 200);
        access::RunProc(QStringLiteral("SalesPost"));
        auto *post =
            qobject_cast<TSalesPost *>(clientui::FindOpenForm(QStringLiteral("SalesPost")));
        QVERIFY2(post, qPrintable(prompts.texts().join('|')));
        QCOMPARE(post->lines().fieldByName(u"Qty_out")->asCurrency(), money(24));
        QCOMPARE(test::saveScreenshots(post, QStringLiteral("SalesPost")).size(), 2);
        post->close();
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
    }

    // Without Open the conversion screen does not open; without Add, Convert is refused.
    void postRights()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.screenUserSession(QStringLiteral("Sales_Post"));
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        registerSalesScreens();
        server.addOffer(101, 5);
        server.addOfferLine(101, 1, QStringLiteral("1001"), 1, 1, 3, 20);

        server.grantScreen(7, QStringLiteral("Sales_Post"), false, false, false, false);
        session->reloadRights();
        prompts.clear();
        // The refusal ends with the silent abort, as a menu command's handler sees it.
        try {
            access::RunProc(QStringLiteral("SalesPost"));
        } catch (const std::exception &) {
        }
        QVERIFY(clientui::FindOpenForm(QStringLiteral("SalesPost")) == nullptr);
        QCOMPARE(prompts.requests.size(), 1);

        server.grantScreen(7, QStringLiteral("Sales_Post"), true, false, false, false);
        session->reloadRights();
        TSalesPost screen;
        screen.askBookId = book(7);
        QVERIFY(screen.load());
        QCOMPARE(screen.offers().recordCount(), 1);
        QCOMPARE(screen.offers().fieldByName(u"Trans_date")->displayText(),
                 QStringLiteral("10-01-2024"));
        QCOMPARE(screen.lines().fieldByName(u"Qty_out")->asCurrency(), money(3));
        prompts.clear();
        QCOMPARE(screen.convert(), 0);
        QCOMPARE(prompts.requests.size(), 1);
        QCOMPARE(numbers(server, QStringLiteral("SELECT COUNT(*) FROM Trans_a WHERE"
                                                " Trans_type = 7")),
                 QStringLiteral("2"));

        server.grantScreen(7, QStringLiteral("Sales_Post"), true, true, false, false);
        session->reloadRights();
        QCOMPARE(screen.convert(), 4);
        QCOMPARE(screen.offers().recordCount(), 0);
    }

private:
    // One server per engine; what the cases change is put back before each case.
    test::SharedServers<test::SalesOfferServer> m_servers{test::securityDatabase(),
                                                          test::salesDocumentTables()};
};

} // namespace salesoffer_test

NV_TEST_MAIN(salesoffer_test::tst_salesoffer)
#include "tst_salesoffer.moc"
