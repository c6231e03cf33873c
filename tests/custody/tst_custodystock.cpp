// The custody stock service through the server on both engines, over TCP and HTTP: postings
// per holder and their refusal texts, the monthly custody ledger, reservations, holder changes
// and document deletion, each whole or nothing.
#include "tests/custody/CustodyFixture.h"
#include "tests/support/TestMain.h"

namespace custodystock_test {

using namespace norvane;
using namespace norvane::test;

// Drives the custody stock methods by name through a client session and checks three things after
// a call: its answer, the error text it leaves, and the rows stored in the database. Engine rows
// apply to the whole class, so a case repeats per engine, and two cases also repeat per transport.
// The cases share servers held in one member, whose changed tables are put back between cases, so
// each case builds its own stock, ledger and documents first. Positions read as received, issued
// and reserved, and ledger months as opening/in/out/closing. Refusals are followed by a look at
// the rows, to prove that a failed call left no half-done work.
class TestCustodyStock : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test treats rows added here as global data: each test function runs once per engine row,
    // multiplied by the rows of its own _data function.
    void initTestCase_data() { norvane::test::addEngineRows(); }
    // Runs after the last case. The servers outlive single cases on purpose, so they are released
    // here and not at the end of a case.
    void cleanupTestCase() { m_servers.clear(); }

    // Supplies the http column that postings() fetches. Crossed with the engine rows, the same
    // steps run over each transport on each engine.
    void postings_data() { addTransportRows(); }
    void postings()
    {
        // The column name must match the one addTransportRows() adds, or the fetch fails at run
        // time.
        QFETCH(bool, http);
        NV_SHARED_SERVER(server, m_servers);
        Custody custody = server.client(http);

        // A reversal on a missing key is refused with balance 0 and makes no row.
        QVERIFY(!custody.add("12", "C1", units(-1)));
        // The texts are compared whole, so the spelling, the \r\n and the trailing space are part
        // of what clients receive. Changing any of them in the service breaks this case.
        QCOMPARE(custody.error(), QStringLiteral("[AddToCustodysStock]\r\nBalance of item (C1 -"
                                                 " Chair ) is (0) disallow operation to be"
                                                 " completed. "));
        QVERIFY(server.position(12, "C1").isEmpty());
        // A zero amount is accepted even though no row exists, and it must not create one: the
        // count below is still 0.
        QVERIFY(custody.add("12", "C1", Currency()));
        QCOMPARE(server.count("Custody_stock"), 0);

        // Two employees hold independent rows.
        QVERIFY(custody.add("12", "C1", units(10)));
        QVERIFY(custody.add("13", "C1", units(2)));
        // Employee 13 holds 2, so 3 is refused although employee 12 holds 10. A balance is never
        // pooled between holders.
        QVERIFY(!custody.remove("13", "C1", units(3)));
        QCOMPARE(custody.error(), QStringLiteral("[OuTfrxomCustodyStock]\r\nBalance of item (C1 -"
                                                 " Chair ) is (2) disallow operation to be"
                                                 " completed. "));
        // Both rows are read again after the refusal to show that neither the refused holder nor
        // the other one changed.
        QCOMPARE(server.position(12, "C1"), (QList<Currency>{units(10), units(0), units(0)}));
        QCOMPARE(server.position(13, "C1"), (QList<Currency>{units(2), units(0), units(0)}));
        // The answer of a call is the last value in the returned list. It is 10, employee 12's
        // balance alone; a sum over holders would give 12.
        QCOMPARE(custody
                     .call("GetCurrentCustodyAmount",
                           {units(3), units(12), "C1", qint32(1), qint32(0), qint32(0)})
                     .last()
                     .toCurrency(),
                 units(10));

        // A removal without a row.
        QVERIFY(!custody.remove("12", "C2", units(1)));
        // With no row at all the removal gives this shorter text without a balance, and its
        // bracketed prefix is spelled differently from the one for an insufficient balance above.
        // Both spellings are compared exactly.
        QCOMPARE(custody.error(),
                 QStringLiteral("[OuTfromCustodyStock]\r\nOut of stock for item."));
        QVERIFY(server.position(12, "C2").isEmpty());
        // Its base-unit twin says nothing, and the earlier text is gone with the new call.
        QVERIFY(
            !custody
                 .call("DoOuTfrxomStock_", {"3", "12", "1", "C2", qint32(0), qint32(0), units(1)})
                 .last()
                 .toBool());
        // An empty text here proves two things: this form refuses silently, and the text of the
        // previous call does not linger into the next one.
        QCOMPARE(custody.error(), QString());

        // Reservations: 10 in, 6 out; 3 is booked, a further 2 is refused with balance 1.
        QVERIFY(custody.remove("12", "C1", units(6)));
        QVERIFY(custody.reserve("12", "C1", units(3)));
        // A reservation counts in two columns: issued goes from 6 to 6 + 3 = 9 and reserved from 0
        // to 3. The free balance is therefore received minus issued, 10 - 9 = 1, and reserved must
        // not be subtracted a second time.
        QCOMPARE(server.position(12, "C1"), (QList<Currency>{units(10), units(9), units(3)}));
        QVERIFY(!custody.reserve("12", "C1", units(2)));
        QCOMPARE(custody.error(), QStringLiteral("[ReserveStock]\r\nBalance of item (C1 - Chair )"
                                                 " is (1) disallow operation to be completed. "));
        // Employee 14 has no row, so the refusal is the out-of-stock text and not a balance of 0.
        QVERIFY(!custody.reserve("14", "C1", units(1)));
        QCOMPARE(custody.error(),
                 QStringLiteral("[ReserveCustodyStock]\r\nOut of stock for item."));
        QVERIFY(
            !custody
                 .call("DoReserveStock_", {"3", "12", "1", "C1", qint32(0), qint32(0), units(2)})
                 .last()
                 .toBool());
        // The base-unit form has its own wording for the same shortage. Unlike the base-unit
        // removal above, it does leave a text.
        QCOMPARE(custody.error(), QStringLiteral("[ReserveStock]\r\nCan't make this operation."
                                                 "Current item amount is : 1"));
        // Three refused reservations later the row is still as the first one left it.
        QCOMPARE(server.position(12, "C1"), (QList<Currency>{units(10), units(9), units(3)}));

        // The small questions.
        QVERIFY(custody.call("CustodyExists", {"C1"}).last().toBool());
        // C9 is the unknown item of this case; the CanSellCustody check below relies on that.
        QVERIFY(!custody.call("CustodyExists", {"C9"}).last().toBool());
        QVERIFY(custody.call("IsCustodyUnit", {"C1", qint16(1)}).last().toBool());
        // Unit 2 is refused for C1, while unit 1, used by the postings, is accepted.
        QVERIFY(!custody.call("IsCustodyUnit", {"C1", qint16(2)}).last().toBool());
        // The answer is true even for C9, which CustodyExists has just denied, so this call is no
        // test of existence.
        QVERIFY(custody.call("CanSellCustody", {"C9"}).last().toBool());
        // The balance is 1 at this point, so an amount of 1 just fits. The next check asks for 2
        // and is refused, which pins the limit from both sides.
        QVERIFY(
            custody
                .call("ValidateCustodyStock", {"3", "12", "C1", qint32(1), qint32(0), qint32(0),
                                               qint32(2), units(0), units(1), false})
                .last()
                .toBool());
        QVERIFY(
            !custody
                 .call("ValidateCustodyStock", {"3", "12", "C1", qint32(1), qint32(0), qint32(0),
                                                qint32(2), units(0), units(2), false})
                 .last()
                 .toBool());
        // With 9 in place of 2 and the amounts swapped to 1 and 0, the answer is false. It is an
        // ordinary false answer, not a failed call.
        QVERIFY(
            !custody
                 .call("ValidateCustodyStock", {"3", "12", "C1", qint32(1), qint32(0), qint32(0),
                                                qint32(9), units(1), units(0), false})
                 .last()
                 .toBool());
    }

    // Holder texts that are not numbers fail the call and run nothing.
    void holderTexts_data()
    {
        // Each row spoils one of the three holder texts and keeps the other two valid, so a
        // failure points to the text that was not checked.
        QTest::addColumn<QString>("firm");
        QTest::addColumn<QString>("emp");
        QTest::addColumn<QString>("store");
        QTest::addRow("department") << "3 Or 1=1"
                                    << "12"
                                    << "1";
        // Pasted into a statement, this text would end it and empty Custody_List; the row count at
        // the end of the case would show that.
        QTest::addRow("employee") << "3"
                                  << "12); DELETE FROM Custody_List; --"
                                  << "1";
        QTest::addRow("store") << "3"
                               << "12"
                               << "1 Or 1=1";
        // An empty text counts as not a number: it must fail the call and not be read as 0.
        QTest::addRow("empty") << ""
                               << "12"
                               << "1";
    }
    void holderTexts()
    {
        QFETCH(QString, firm);
        QFETCH(QString, emp);
        QFETCH(QString, store);
        NV_SHARED_SERVER(server, m_servers);
        Custody custody = server.client();
        // A malformed holder raises rpc::Error, unlike a stock refusal, which answers false and
        // leaves a text.
        QVERIFY_THROWS_EXCEPTION(
            rpc::Error, custody.call("DoAddToStock", {firm, emp, store, "C1", qint32(0), qint32(0),
                                                      qint16(1), units(1), units(5), Currency()}));
        // The ledger takes the same three texts by a separate method, so it needs its own check.
        QVERIFY_THROWS_EXCEPTION(rpc::Error, custody.call("DoUpdateCustodyLedger",
                                                          {firm, emp, store, "C1", qint16(2024),
                                                           qint16(1), units(1), units(0)}));
        QCOMPARE(server.count("Custody_stock"), 0);
        QCOMPARE(server.count("Custody_ledger"), 0);
        // The two item rows must survive, and no stock or ledger row may appear.
        QCOMPARE(server.count("Custody_List"), 2);
    }

    // A receipt's expiry date is a real day or none, in both forms of the receipt.
    void receiptExpiryIsARealDay_data()
    {
        QTest::addColumn<bool>("baseUnits");
        // The date is a number in the form yyyymmdd, so 20241231 is 31 December 2024; 0 means no
        // expiry.
        QTest::addColumn<int>("expiry");
        QTest::addColumn<bool>("posted");
        QTest::addRow("no expiry") << false << 0 << true;
        QTest::addRow("a real day") << false << 20241231 << true;
        QTest::addRow("month 13") << false << 20241399 << false;
        // April has 30 days. A check that only limits months to 12 and days to 31 would let
        // 20240431 through, so the row needs a real calendar check.
        QTest::addRow("day 31 of a 30-day month, base units") << true << 20240431 << false;
        QTest::addRow("a real day, base units") << true << 20240430 << true;
    }
    void receiptExpiryIsARealDay()
    {
        QFETCH(bool, baseUnits);
        QFETCH(int, expiry);
        QFETCH(bool, posted);
        NV_SHARED_SERVER(server, m_servers);
        Custody custody = server.client();
        // The base-unit form takes eight values: it drops the unit and its factor, qint16(1) and
        // units(1), that stand before the amount in the other form. The order matters, as the
        // values are passed by position.
        const QList<rpc::Value> args =
            baseUnits ? QList<rpc::Value>{"3",       "12",           "1",      "C1",
                                          qint32(0), qint32(expiry), units(5), Currency()}
                      : QList<rpc::Value>{"3",       "12",           "1",       "C1",
                                          qint32(0), qint32(expiry), qint16(1), units(1),
                                          units(5),  Currency()};
        const char *method = baseUnits ? "DoAddToStock_" : "DoAddToStock";
        // count() puts its argument after FROM, so a condition can follow the table name. The row
        // is looked up by its expiry, which also shows that the date was stored unchanged.
        const QString held = QStringLiteral("Custody_stock WHERE Exp_date = %1").arg(expiry);
        if (posted) {
            QVERIFY(custody.call(method, args).last().toBool());
            QCOMPARE(server.count(held), 1);
        } else {
            // A false date fails the whole call with an exception, and no row with that date may
            // be left.
            QVERIFY_THROWS_EXCEPTION(rpc::Error, custody.call(method, args));
            QCOMPARE(server.count(held), 0);
        }
    }

    void ledger()
    {
        NV_SHARED_SERVER(server, m_servers);
        Custody custody = server.client();
        // Employee 13 gets a row for the same item and month first, so that any later shift or
        // report that forgets the holder would alter it.
        custody.ledger("13", "C1", 2024, 1, units(5), units(0));
        custody.ledger("12", "C1", 2024, 1, units(10), units(0));
        // January closes at 10 and February has no row: March opens at 10.
        custody.ledger("12", "C1", 2024, 3, units(0), units(4));
        // Opening 10, nothing in, 4 out, closing 10 + 0 - 4 = 6.
        QCOMPARE(server.month(12, "C1", 2024, 3), QStringLiteral("10/0/4/6"));
        // Posting March looks back past the gap for an opening; it does not fill February with a
        // row.
        QCOMPARE(server.month(12, "C1", 2024, 2), QStringLiteral("-"));
        // A December 2023 change shifts the 2024 rows.
        custody.ledger("12", "C1", 2023, 12, units(2), units(0));
        QCOMPARE(server.month(12, "C1", 2023, 12), QStringLiteral("0/2/0/2"));
        // The 2 received in December carry over the year's end: January opens at 2 and closes at 2
        // + 10 = 12, and March then opens at 12 and closes at 8.
        QCOMPARE(server.month(12, "C1", 2024, 1), QStringLiteral("2/10/0/12"));
        QCOMPARE(server.month(12, "C1", 2024, 3), QStringLiteral("12/0/4/8"));
        // The report fills a month for the holder's items from their last closing.
        custody.call("UpdateCustodyLedgerRep",
                     {units(3), units(12), qint16(1), qint16(2024), qint16(5)});
        // April has no row either, so May opens and closes at March's closing of 8.
        QCOMPARE(server.month(12, "C1", 2024, 5), QStringLiteral("8/0/0/8"));
        // Employee 13's rows never change.
        QCOMPARE(server.month(13, "C1", 2024, 1), QStringLiteral("0/5/0/5"));
        QCOMPARE(server.month(13, "C1", 2024, 5), QStringLiteral("-"));
        // Four rows for employee 12 (December, January, March, May) and one for employee 13.
        QCOMPARE(server.count("Custody_ledger"), 5);
    }

    // The transfer runs over each transport too, since it changes several tables in one call.
    void moves_data() { addTransportRows(); }
    void moves()
    {
        QFETCH(bool, http);
        NV_SHARED_SERVER(server, m_servers);
        Custody custody = server.client(http);
        // A four-line receipt of employee 12, posted as a screen does; C2's line 3 was issued
        // since, so it cannot leave.
        server.document(12, 1, 7, {{"C1", 4}, {"C2", 2}, {"C2", 3}, {"C1", 1}}, true);
        // document() stores only the document; stock and ledger are posted separately here. The 5
        // of each item equal the line sums: 4 + 1 for C1 and 2 + 3 for C2.
        QVERIFY(custody.add("12", "C1", units(5)));
        QVERIFY(custody.add("12", "C2", units(5)));
        custody.ledger("12", "C1", 2024, 2, units(5), units(0));
        custody.ledger("12", "C2", 2024, 2, units(5), units(0));
        QVERIFY(custody.remove("12", "C2", units(2)));
        // Source firm and employee, target firm and employee, a store for each, then type 1 and
        // number 7 of the document stored above.
        const QList<rpc::Value> move = {units(3),  units(12), units(3),  units(13),
                                        qint16(1), qint16(1), qint16(1), qint16(7)};
        QVERIFY(!custody.call("StockTransferTrans", move).last().toBool());
        // C2 has 5 - 2 = 3 left. Its first line takes 2 and leaves 1, so the line of 3 is refused
        // with balance 1. The balance in the text thus shows that earlier lines were already
        // applied when the refusal came.
        QVERIFY(custody.error().startsWith(
            QStringLiteral("[AddToCustodysStock]\r\nBalance of item (C2 - Desk ) is (1)")));
        // The C1 line of 4 came before the refusal, so an unchanged 5 here proves it was rolled
        // back.
        QCOMPARE(server.position(12, "C1"), (QList<Currency>{units(5), units(0), units(0)}));
        QCOMPARE(server.position(12, "C2"), (QList<Currency>{units(5), units(2), units(0)}));
        QVERIFY(server.position(13, "C1").isEmpty());
        QCOMPARE(server.month(12, "C1", 2024, 2), QStringLiteral("0/5/0/5"));
        // Still the two rows posted above: the failed move left no ledger row for employee 13.
        QCOMPARE(server.count("Custody_ledger"), 2);

        // Without the issue, the stock and ledger move to employee 13.
        QVERIFY(custody.remove("12", "C2", units(-2)));
        QVERIFY(custody.call("StockTransferTrans", move).last().toBool());
        // The move lowers the received column of the old holder and does not add an issue, hence
        // 0/0/0 and not 5/5/0.
        QCOMPARE(server.position(12, "C1"), (QList<Currency>{units(0), units(0), units(0)}));
        QCOMPARE(server.position(13, "C1"), (QList<Currency>{units(5), units(0), units(0)}));
        QCOMPARE(server.position(13, "C2"), (QList<Currency>{units(5), units(0), units(0)}));
        // The ledger follows the same rule: the month's incoming amount drops to 0, with nothing
        // shown as outgoing.
        QCOMPARE(server.month(12, "C2", 2024, 2), QStringLiteral("0/0/0/0"));
        QCOMPARE(server.month(13, "C2", 2024, 2), QStringLiteral("0/5/0/5"));
    }

    void deletion()
    {
        NV_SHARED_SERVER(server, m_servers);
        Custody custody = server.client();
        // Firm 3, employee 12 and store 1 are fixed; only the document's type and number vary.
        const auto del = [&](int type, int id) {
            return custody
                .call("DelTransaction",
                      {qint32(3), qint32(12), qint32(1), qint32(type), qint32(id)})
                .last()
                .toBool();
        };
        // Counts marked rows over the whole table, so the expected numbers add up through the case
        // and depend on the order of its steps.
        const auto deleted = [&](const QString &table) {
            return server.db.connection()
                .query(QStringLiteral("SELECT COUNT(*) FROM ") + table
                       + QStringLiteral(" WHERE Deleted = 1"))
                .integer(0, 0);
        };
        // An addition of 5 after 3 were issued is refused, and nothing is marked.
        server.document(12, 1, 1, {{"C1", 5}}, true);
        QVERIFY(custody.add("12", "C1", units(5)));
        custody.ledger("12", "C1", 2024, 2, units(5), units(0));
        QVERIFY(custody.remove("12", "C1", units(3)));
        // 5 - 3 = 2 are left, fewer than the 5 the deletion must take back.
        QVERIFY(!del(1, 1));
        QVERIFY(custody.error().startsWith(QStringLiteral("[AddToCustodysStock]\r\n")));
        QCOMPARE(deleted("Custody_Trans_a"), 0);
        QCOMPARE(deleted("Custody_Trans_b"), 0);
        QCOMPARE(server.month(12, "C1", 2024, 2), QStringLiteral("0/5/0/5"));

        // Once the issue is back, the addition goes, and a second deletion changes nothing.
        QVERIFY(custody.remove("12", "C1", units(-3)));
        QVERIFY(del(1, 1));
        QCOMPARE(server.position(12, "C1"), (QList<Currency>{units(0), units(0), units(0)}));
        QCOMPARE(server.month(12, "C1", 2024, 2), QStringLiteral("0/0/0/0"));
        QCOMPARE(deleted("Custody_Trans_a"), 1);
        QCOMPARE(deleted("Custody_Trans_b"), 1);
        // Repeating the deletion still answers true. Were the stock taken back twice, this call
        // would be refused or the position would change.
        QVERIFY(del(1, 1));
        QCOMPARE(server.position(12, "C1"), (QList<Currency>{units(0), units(0), units(0)}));

        // Type 4 is not deleted here; 5 to 8 on an empty document answer true, changing nothing.
        QVERIFY(!del(4, 2));
        QCOMPARE(custody.error(), QStringLiteral("Not Supported Yet."));
        for (int type = 5; type <= 8; ++type) {
            server.document(12, type, 3, {}, true);
            QVERIFY(del(type, 3));
        }
        // The empty documents answered true, yet none of their headers was marked: the 1 is still
        // the addition deleted above.
        QCOMPARE(deleted("Custody_Trans_a"), 1);
        // Type 6 takes its issue back but leaves the header unmarked.
        QVERIFY(custody.add("12", "C2", units(4)));
        QVERIFY(custody.remove("12", "C2", units(4)));
        server.document(12, 6, 4, {{"C2", 4}}, false);
        QVERIFY(del(6, 4));
        // Taking the issue back lowers issued from 4 to 0 and leaves received at 4.
        QCOMPARE(server.position(12, "C2"), (QList<Currency>{units(4), units(0), units(0)}));
        QCOMPARE(deleted("Custody_Trans_a"), 1);
        // One line from the addition and one from the type 6 document.
        QCOMPARE(deleted("Custody_Trans_b"), 2);
    }

    void transferDeletion()
    {
        NV_SHARED_SERVER(server, m_servers);
        Custody custody = server.client();
        // Employee 12 sent 4 of C1 to employee 13, who has used 1 since.
        server.document(12, 4, 9, {{"C1", 4}}, false);
        // The transfer is stored once per holder under the same type and number: false for the
        // sender, true for the receiver.
        server.document(13, 4, 9, {{"C1", 4}}, true);
        QVERIFY(custody.add("12", "C1", units(4)));
        QVERIFY(custody.remove("12", "C1", units(4)));
        QVERIFY(custody.add("13", "C1", units(4)));
        QVERIFY(custody.remove("13", "C1", units(1)));
        const QList<rpc::Value> args = {units(3),  units(12), units(3),  units(13),
                                        qint32(1), qint32(1), qint32(4), qint32(9)};
        // Employee 13 has 4 - 1 = 3 left and cannot give back 4, so the sender's issue must stay
        // at 4 as well.
        QVERIFY(!custody.call("DelTransaction4", args).last().toBool());
        QCOMPARE(server.position(12, "C1"), (QList<Currency>{units(4), units(4), units(0)}));
        // Returns the used piece, so that the full 4 can go back.
        QVERIFY(custody.remove("13", "C1", units(-1)));
        QVERIFY(custody.call("DelTransaction4", args).last().toBool());
        // Each side is undone in its own column: the sender's issue goes to 0, and the receiver's
        // receipt goes to 0.
        QCOMPARE(server.position(12, "C1"), (QList<Currency>{units(4), units(0), units(0)}));
        QCOMPARE(server.position(13, "C1"), (QList<Currency>{units(0), units(0), units(0)}));
        QCOMPARE(
            server.db.connection()
                .query(QStringLiteral("SELECT COUNT(*) FROM Custody_Trans_b WHERE Deleted = 1"))
                .integer(0, 0),
            2);
        // The same holders and number with type 1 in place of 4 are answered with false.
        QVERIFY(!custody
                     .call("DelTransaction4", {units(3), units(12), units(3), units(13), qint32(1),
                                               qint32(1), qint32(1), qint32(9)})
                     .last()
                     .toBool());
    }

private:
    // One server per engine; what the cases change is put back before each case.
    norvane::test::SharedServers<norvane::test::CustodyServer> m_servers{
        norvane::test::securityDatabase(), norvane::test::custodyDocumentTables()};
};

} // namespace custodystock_test

// The moc include below is needed because the Q_OBJECT class is declared in a .cpp file.
NV_TEST_GUILESS_MAIN(custodystock_test::TestCustodyStock)
#include "tst_custodystock.moc"
