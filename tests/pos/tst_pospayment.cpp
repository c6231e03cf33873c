// The keyboard till's payment on a real server on both engines, as the cashier of station S1 on a
// ticket of 4 x 1001 at 20 with VAT at 25 (Net_cost 100): cash and card receipts in the
// station's voucher table, the cash in the station's box, the change, re-amounted and emptied
// vouchers, the refusals that leave everything as it was, and the full-payment keys.
#include "client/pos/PosInvoice.h"
#include "client/pos/PosPayment.h"
#include "library/components/dataaware/DbControls.h"
#include "tests/pos/PosPaymentSeed.h"
#include "tests/pos/RefusingTrigger.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QScopeGuard>
#include <QtTest>

namespace pospayment_test {

using namespace norvane;
using namespace norvane::pos;
using data::DataSetState;

namespace {

Currency money(const char *text)
{
    return Currency::fromString(QString::fromLatin1(text));
}

Currency field(const data::DataSet &ds, const char *name)
{
    return ds.fieldByName(QString::fromLatin1(name))->asCurrency();
}

} // namespace

class tst_pospayment : public QObject
{
    Q_OBJECT
    test::SharedServers<test::PosLineServer> m_servers{test::securityDatabase(),
                                                       test::posLineTables()};

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }
    void cleanup() { access::CurrentPOSID() = 0; }

    // Card 30 and cash 100 on 100: cash kept 70 and the change -30; a cash receipt of 70 into
    // the box, a card receipt of 30 beside it, numbered apart from station 2's; a new ticket.
    void cashAndCard()
    {
        NV_SHARED_SERVER(server, m_servers);
        // Station 2 has receipts of its own already.
        server.db.connection().exec(QStringLiteral(
            "INSERT INTO POS_Vouchers (POS_id, Trans_type, Trans_id, Trans_date,"
            " Credits, Pay_mode, Deleted, Out_Of_Box, Posted) VALUES"
            " (2, 0, 1, 20240314, 5, 0, 0, 0, 0), (2, 0, 2, 20240314, 5, 0, 0, 0, 0)"));
        auto session = server.adminSession();
        test::PosPaymentTill till(server);
        QVERIFY(till.opened && till.lined);
        const data::DataSet &h = till.t.doc.db1;
        QCOMPARE(field(h, "Items_cost"), money("80"));
        QCOMPARE(field(h, "TaxAmount"), money("20"));
        QCOMPARE(field(h, "Net_cost"), money("100"));
        test::PromptRecorder prompts;
        Currency due;
        till.t.rules.receiptHook = [&] { due = till.t.rules.invDue; };
        QVERIFY(till.pay("100", "30"));
        QCOMPARE(prompts.boxTexts(), QStringList());
        QCOMPARE(due, money("-30"));
        QCOMPARE(test::posVouchers(server),
                 (QStringList{"1 0 1 0 70 7 1 1 0", "1 0 2 2 30 7 1 1 0", "2 0 1 0 5 0 0  0",
                              "2 0 2 0 5 0 0  0"}));
        QCOMPARE(test::posTicketPayment(server, 1), QStringLiteral("70 30 | 1 0 1 | 2 0 1"));
        QCOMPARE(test::firstRow(server, "SELECT Trans_debits FROM POS_Cash_ledger WHERE"
                                        " Year_id = 2024 AND Month_id = 3 AND POS_id = 1")
                     .value(0)
                     .toDouble(),
                 70.0);
        // The next ticket, empty.
        QCOMPARE(till.t.doc.currentTransId(), 2);
        QCOMPARE(field(h, "Net_cost"), Currency());
        QCOMPARE(till.t.rules.invDue, Currency());
    }

    // A card amount above the ticket: 119, nothing written, the amounts still typed.
    void cardAboveTheTicket()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PosPaymentTill till(server);
        QVERIFY(till.lined);
        test::PromptRecorder prompts;
        QVERIFY(!till.pay("0", "120"));
        QCOMPARE(prompts.boxTexts(),
                 QStringList{QStringLiteral("Paid Amount greater than net cost.  ")});
        QCOMPARE(server.count(QStringLiteral("POS_Vouchers")), qint64(0));
        QCOMPARE(server.count(QStringLiteral("POS_Cash_ledger")), qint64(0));
        QCOMPARE(test::posTicketPayment(server, 1), QStringLiteral("0 0 | - - - | - - -"));
        QCOMPARE(till.t.doc.db1.state(), DataSetState::Edit);
        QCOMPARE(field(till.t.doc.db1, "Amount_Credit"), money("120"));
    }

    // A part-paid ticket paid again: the voucher keeps its number and takes the new amount, the
    // box follows; an amount set to 0 leaves its voucher deleted with nothing in it.
    void paidAgain_data()
    {
        QTest::addColumn<QStringList>("payments"); // cash/card, one save each
        QTest::addColumn<QStringList>("vouchers");
        QTest::addColumn<QString>("ticket");
        QTest::addColumn<QString>("box");
        QTest::newRow("cash 40, then 60")
            << QStringList{"40/0", "60/0"} << QStringList{"1 0 1 0 60 7 1 1 0"}
            << "60 0 | 1 0 1 | - - -"
            << "60";
        QTest::newRow("cash 40, 60, then 0")
            << QStringList{"40/0", "60/0", "0/0"} << QStringList{"1 0 1 0 0 7 1 1 1"}
            << "0 0 | - - - | - - -"
            << "0";
        QTest::newRow("card 50, then card 0 and cash 100")
            << QStringList{"0/50", "100/0"}
            << QStringList{"1 0 1 2 0 7 1 1 1", "1 0 2 0 100 7 1 1 0"} << "100 0 | 2 0 1 | - - -"
            << "100";
    }
    void paidAgain()
    {
        QFETCH(QStringList, payments);
        QFETCH(QStringList, vouchers);
        QFETCH(QString, ticket);
        QFETCH(QString, box);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PosPaymentTill till(server);
        QVERIFY(till.lined);
        test::PromptRecorder prompts;
        for (const QString &p : payments) {
            // A part-paid ticket gives way to the next one: the cashier finds it again.
            if (till.t.doc.currentTransId() != 1)
                QVERIFY(till.t.rules.findById(1));
            QVERIFY2(till.pay(qPrintable(p.section(u'/', 0, 0)), qPrintable(p.section(u'/', 1))),
                     qPrintable(prompts.boxTexts().join(u'\n')));
        }
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.boxTexts().join(u'\n')));
        QCOMPARE(test::posVouchers(server), vouchers);
        QCOMPARE(test::posTicketPayment(server, 1), ticket);
        QCOMPARE(test::posBox(server), money(qPrintable(box)));
    }

    // Lowering the cash below what this station's box holds is refused (131) though another
    // station's box is full; a refused voucher insert writes nothing. Both leave the ticket,
    // its vouchers and the box as they were and the amounts as typed.
    void refusals_data()
    {
        QTest::addColumn<bool>("trigger");
        QTest::addColumn<QString>("before"); // a payment saved first
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("box of 10 and cash 40 to 0") << false << "40/0"
                                                    << "0/0"
                                                    << "131";
        QTest::newRow("voucher insert refused") << true << ""
                                                << "100/0"
                                                << "no receipts today";
    }
    void refusals()
    {
        QFETCH(bool, trigger);
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PosPaymentTill till(server);
        QVERIFY(till.lined);
        db::Connection &c = server.db.connection();
        if (!before.isEmpty()) {
            QVERIFY(till.pay(qPrintable(before.section(u'/', 0, 0))));
            QVERIFY(till.t.rules.findById(1));
            // A draw of 30 from station 1's box; station 2's holds 500.
            c.exec(QStringLiteral("INSERT INTO POS_Vouchers (POS_id, Trans_type, Trans_id,"
                                  " Trans_date, Debits, Pay_mode, Deleted, Out_Of_Box, Posted)"
                                  " VALUES (1, 4, 1, 20240314, 30, 0, 0, 0, 0)"));
            c.exec(QStringLiteral("UPDATE POS_Cash_ledger SET Trans_credits = 30,"
                                  " End_credits = 30 WHERE POS_id = 1"));
            c.exec(QStringLiteral("INSERT INTO POS_Cash_ledger (Year_id, Month_id, POS_id,"
                                  " Start_debits, Start_credits, Trans_debits, Trans_credits,"
                                  " End_debits, End_credits) VALUES (2024, 3, 2, 0, 0, 500, 0,"
                                  " 500, 0)"));
        }
        std::unique_ptr<test::RefusingTrigger> refusing;
        if (trigger)
            refusing =
                std::make_unique<test::RefusingTrigger>(server, QStringLiteral("POS_Vouchers"));
        const QStringList vouchers = test::posVouchers(server);
        const QString ticket = test::posTicketPayment(server, 1);
        const Currency box = test::posBox(server);
        test::PromptRecorder prompts;
        QVERIFY(
            !till.pay(qPrintable(typed.section(u'/', 0, 0)), qPrintable(typed.section(u'/', 1))));
        bool number = false;
        const int id = message.toInt(&number);
        const QString text = number ? till.t.rules.msg(id) : message;
        QCOMPARE(prompts.boxTexts().size(), 1);
        QVERIFY2(prompts.boxTexts().constFirst().contains(text),
                 qPrintable(prompts.boxTexts().constFirst()));
        QCOMPARE(test::posVouchers(server), vouchers);
        QCOMPARE(test::posTicketPayment(server, 1), ticket);
        QCOMPARE(test::posBox(server), box);
        const data::DataSet &h = till.t.doc.db1;
        QCOMPARE(h.state(), DataSetState::Edit);
        QCOMPARE(field(h, "Amount_Cash"), money(qPrintable(typed.section(u'/', 0, 0))));
        QCOMPARE(h.fieldByName(u"V_Cash_Id")->asInteger(), trigger ? 0 : 1);
        // Once the trigger is gone the same save goes through, once.
        refusing.reset();
        if (trigger) {
            QVERIFY(till.t.doc.db1.state() == DataSetState::Edit);
            till.t.doc.db1.post();
            QCOMPARE(test::posVouchers(server), QStringList{"1 0 1 0 100 7 1 1 0"});
            QCOMPARE(test::posBox(server), money("100"));
        }
    }

    // The ticket's own row refused after its vouchers were written: the vouchers and the box go
    // back with it, and the next save writes them once.
    void refusedTicketRow()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PosPaymentTill till(server);
        QVERIFY(till.lined);
        {
            const test::RefusingTrigger refusing(server, QStringLiteral("Trans_pos_a"),
                                                 QStringLiteral("UPDATE"));
            test::PromptRecorder prompts;
            // The refused row goes back to what the server holds.
            till.pay("100", "30");
            QCOMPARE(till.t.doc.currentTransId(), 1);
            QCOMPARE(field(till.t.doc.db1, "Amount_Cash"), Currency());
            QCOMPARE(prompts.boxTexts().size(), 1);
            QVERIFY2(prompts.boxTexts().constFirst().contains(QStringLiteral("no receipts today")),
                     qPrintable(prompts.boxTexts().constFirst()));
        }
        QCOMPARE(test::posVouchers(server), QStringList());
        QCOMPARE(test::posBox(server), Currency());
        QCOMPARE(test::posTicketPayment(server, 1), QStringLiteral("0 0 | - - - | - - -"));
        QVERIFY(till.pay("100", "30"));
        QCOMPARE(test::posVouchers(server),
                 (QStringList{"1 0 1 0 70 7 1 1 0", "1 0 2 2 30 7 1 1 0"}));
        QCOMPARE(test::posBox(server), money("70"));
    }

    // F11 and F9: a full payment only of an unpaid ticket with lines.
    void fullPayment_data()
    {
        QTest::addColumn<bool>("card");
        QTest::addColumn<bool>("lines");
        QTest::addColumn<QString>("before"); // cash paid first
        QTest::addColumn<bool>("paid");
        QTest::addColumn<QStringList>("vouchers");
        QTest::newRow("F11 without lines") << false << false << "" << false << QStringList{};
        QTest::newRow("F11 on a part-paid ticket")
            << false << true << "40" << false << QStringList{"1 0 1 0 40 7 1 1 0"};
        QTest::newRow("F11 on an unpaid ticket")
            << false << true << "" << true << QStringList{"1 0 1 0 100 7 1 1 0"};
        QTest::newRow("F9 on an unpaid ticket")
            << true << true << "" << true << QStringList{"1 0 1 2 100 7 1 1 0"};
    }
    void fullPayment()
    {
        QFETCH(bool, card);
        QFETCH(bool, lines);
        QFETCH(QString, before);
        QFETCH(bool, paid);
        QFETCH(QStringList, vouchers);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PosPaymentTill till(server, lines);
        QVERIFY(till.opened);
        if (!before.isEmpty()) {
            QVERIFY(till.pay(qPrintable(before)));
            QVERIFY(till.t.rules.findById(1));
        }
        int receipts = 0;
        till.t.rules.receiptHook = [&] { ++receipts; };
        QCOMPARE(pos::fullPayment(till.t.rules, card), paid);
        QCOMPARE(test::posVouchers(server), vouchers);
        QCOMPARE(receipts, paid ? 1 : 0);
        QCOMPARE(till.t.doc.currentTransId(), paid ? 2 : 1);
        // The amount boxes take keys only while something is due.
        QCOMPARE(pos::amountKeyPasses(till.t.rules, Qt::Key_5, QStringLiteral("5")),
                 lines && !paid);
        QVERIFY(!pos::amountKeyPasses(till.t.rules, Qt::Key_Minus, QStringLiteral("-")));
    }

    // The till's amount boxes: a ticket without lines takes no key; with lines digits and the
    // point pass and a minus does not.
    void amountBoxKeys()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        access::CurrentPOSID() = 1;
        shared::SetupData().TaxPercent = Currency::fromUnits(25);
        test::PromptRecorder prompts;
        auto *screen = TPosInvoice::CreateForm(0);
        const auto close = qScopeGuard([&] {
            screen->close();
            QCoreApplication::processEvents();
        });
        screen->resize(1100, 600);
        screen->show();
        QCoreApplication::processEvents();
        QLineEdit *cash = screen->xAmount_Cash;
        const QString before = cash->text();
        QTest::keyClicks(cash, QStringLiteral("12"));
        QCOMPARE(cash->text(), before);
        QVERIFY(screen->rules().entry.confirmItem(QStringLiteral("1001")));
        screen->model().db2.cancel();
        QCoreApplication::processEvents();
        cash->setFocus();
        cash->selectAll();
        QTest::keyClicks(cash, QStringLiteral("-1.5"));
        QCOMPARE(cash->text(), QStringLiteral("1.5"));
    }

    // Three 1001 at 20 less 5 each, VAT 25 (net 56.25), paid by card 20 and cash 50: the
    // remainder shows the change as the cash is typed, the next ticket shows it once the paid
    // ticket has gone, and the receipt prints it as the change, with figures that add up.
    void changeShown_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("caption");
        QTest::newRow("english") << false << "Change: 13.75"
                                 << "Change";
        QTest::newRow("arabic") << true << "الباقي للعميل: 13.75"
                                << "الباقي للعميل";
    }
    void changeShown()
    {
        QFETCH(bool, arabic);
        QFETCH(QString, label);
        QFETCH(QString, caption);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        const test::ScopedGlobal rtl(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
        access::CurrentPOSID() = 1;
        auto &setup = shared::SetupData();
        setup.TaxPercent = Currency::fromUnits(25);
        setup.ReceiptPrinter = QStringLiteral("Receipt");
        reports::installTemplates(n47::ProgPath() + QStringLiteral("Reports/"));
        test::ReportSink sink;
        test::PromptRecorder prompts;
        auto *screen = TPosInvoice::CreateForm(0);
        const auto close = qScopeGuard([&] {
            screen->close();
            QCoreApplication::processEvents();
        });
        screen->resize(1100, 600);
        screen->show();
        QCoreApplication::processEvents();
        data::DataSet &l = screen->model().db2;
        if (l.state() == DataSetState::Browse)
            l.append();
        l.fieldByName(u"Item_id")->setAsString(QStringLiteral("1001"));
        l.fieldByName(u"Qty")->setAsCurrency(Currency::fromUnits(3));
        l.fieldByName(u"Disc_a")->setAsCurrency(Currency::fromUnits(5));
        QVERIFY(screen->rules().entry.saveTyped());
        l.cancel();
        QCoreApplication::processEvents();
        QCOMPARE(field(screen->model().db1, "Net_cost"), money("56.25"));
        for (auto [box, typed] :
             {std::pair{screen->xAmount_Credit, "20"}, std::pair{screen->xAmount_Cash, "50"}}) {
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, QString::fromLatin1(typed));
        }
        QCOMPARE(screen->xRemainder->text(), QStringLiteral("-13.75"));
        QVERIFY(!screen->lblChange->isVisible());
        screen->btnSave->click();
        QCoreApplication::processEvents();
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.boxTexts().join(u'\n')));
        QCOMPARE(test::posTicketPayment(server, 1), QStringLiteral("36.25 20 | 1 0 1 | 2 0 1"));
        QCOMPARE(screen->model().currentTransId(), 2);
        QVERIFY(screen->lblChange->isVisible());
        QCOMPARE(screen->lblChange->text(), label);
        QCOMPARE(test::saveScreenshots(screen, QStringLiteral("PosInvoiceChange")).size(), 2);

        const QList<QJsonObject> jobs = sink.jobs();
        QCOMPARE(jobs.size(), 1);
        const QMultiHash<QString, QString> texts = test::namedTexts(jobs.first());
        QCOMPARE(texts.value(QStringLiteral("CaptionChange")), caption);
        QVERIFY(!texts.contains(QStringLiteral("CaptionDue")));
        QCOMPARE(texts.value(QStringLiteral("ValueDue")), QStringLiteral("13.75"));
        QCOMPARE(texts.value(QStringLiteral("ValuePaid")), QStringLiteral("70"));
        // Items total less the discount plus VAT is the net due; the lines, each Qty x Price,
        // add to the items total.
        const QStringList figures{texts.value(QStringLiteral("ValueItemsTotal")),
                                  texts.value(QStringLiteral("ValueDiscount")),
                                  texts.value(QStringLiteral("ValueTax")),
                                  texts.value(QStringLiteral("ValueNet"))};
        QCOMPARE(figures, (QStringList{"60", "15", "11.25", "56.25"}));
        QCOMPARE(texts.values(QStringLiteral("LineTotal")), QStringList{"60.00"});

        // The next ticket's first line ends the change's display.
        QVERIFY(screen->rules().entry.confirmItem(QStringLiteral("1001")));
        QCoreApplication::processEvents();
        QVERIFY(!screen->lblChange->isVisible());
    }

    // A cashier holding Open, Add and Edit of the till pays: the vouchers and the box are his
    // to write on the server.
    void cashierRights()
    {
        NV_SHARED_SERVER(server, m_servers);
        // The seller sells from store 1 too.
        server.db.connection().exec(
            QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name, Setting_value,"
                           " Dept_ID, User_ID) VALUES (9201, 'USEDEFAULTSTORE', 'True', 0, 7),"
                           " (9202, 'DSTORENO', '1', 0, 7)"));
        auto seller = server.sellerSession();
        server.grantScreen(7, QStringLiteral("Pos_Invoice"), true, true, true, false);
        seller->reloadRights();
        test::PosPaymentTill till(server);
        QVERIFY(till.lined);
        test::PromptRecorder prompts;
        QVERIFY2(till.pay("100", "30"), qPrintable(prompts.boxTexts().join(u'\n')));
        QCOMPARE(test::posVouchers(server),
                 (QStringList{"1 0 1 0 70 7 1 1 0", "1 0 2 2 30 7 1 1 0"}));
        QCOMPARE(test::posBox(server), money("70"));
    }
};

} // namespace pospayment_test

NV_TEST_MAIN(pospayment_test::tst_pospayment)
#include "tst_pospayment.moc"
