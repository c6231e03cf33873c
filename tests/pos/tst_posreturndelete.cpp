// The till return's deletion for a cashier holding exactly the return screen's rights, on both
// engines, at station 1: deleting a return with lines and an emptied one stores every column of
// the tickets, their lines, the vouchers, the box, stock and the item ledger as the screen's own
// steps stored them, in one server call; the steps the screen once ran for it (the sale lines'
// release by statement, the stock service's deletion of a return) are refused for the cashier,
// alone and in a session transaction, leaving every table as it was.
#include "common/remote/RemoteTable.h"
#include "tests/pos/EveryTableRow.h"
#include "tests/pos/PosReturnSteps.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/QueryRows.h"
#include "tests/support/ProviderRows.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace posreturndelete_test {

using namespace norvane;
using namespace norvane::pos;
using test::differences;
using test::everyRow;
using test::returnLines;

namespace {

// The English wording of the rights refusal. It is compared as a whole string, so the sessions
// that expect it must have their messages in English; callRefusals sets that explicitly by passing
// false to SetBidimode.
const QString Refused = QStringLiteral("You do not have the right to do this");

// Every column of the rows a till return's deletion touches.
QString storedRows(test::PosReturnServer &server)
{
    // SELECT * makes a change to any column of these tables show in the expected text, including a
    // newly added column. The ORDER BY keys fix the row order, which neither engine promises
    // without them. Tickets sort by type before cashier, so cashier 2's sale 12 comes after
    // cashier 1's sale 13 and before the type 8 return.
    return test::queriesText(
        server.db.connection(),
        {"SELECT * FROM Trans_pos_a ORDER BY Trans_type, Cashier_id, Trans_id",
         "SELECT * FROM Trans_pos_b ORDER BY Trans_type, Cashier_id, Trans_id, Row_id",
         "SELECT * FROM POS_Vouchers ORDER BY POS_id, Trans_type, Trans_id",
         "SELECT * FROM POS_Cash_ledger ORDER BY POS_id, Year_id, Month_id",
         "SELECT * FROM Items_stock ORDER BY Store_id, Item_id, Batch_id, Exp_date",
         "SELECT * FROM Items_ledger ORDER BY Store_id, Item_id, Year_id, Month_id"});
}

// Sends a raw SQL statement through the cashier's own client, so the server judges it by his
// rights. Statements run on server.db.connection() do not go through that client, which is why the
// tests use that connection for setup and for reading results.
QList<rpc::Value> exec(rpc::Client &c, const QString &sql)
{
    return c.call("TMethodAdmin", "Exec", {remote::EncodeArgument(remote::Encoding::UE, sql)});
}

// `attempt` by the cashier, alone or inside his session transaction, is refused with `message`
// (at the call or at the commit) and every table stays as it was.
void refusedLeavingAll(test::PosReturnServer &server, rpc::Client &c, const char *cls,
                       const std::function<QList<rpc::Value>()> &attempt, const QString &message,
                       bool inSave)
{
    // The snapshot is taken before BeginTrans and over the server's own connection, so it holds
    // what was stored before the attempt. Anything a test changes on purpose must be stored before
    // this helper is called, or it would be reported as a difference.
    const auto before = everyRow(server.db.connection());
    if (inSave)
        c.call("TMethodAdmin", "BeginTrans");
    // refusalOf gives the error text, or "(accepted)" when the call went through. Inside a
    // transaction an accepted call is not yet a failure, because the refusal may come at the
    // commit. The text of the commit's error then replaces the marker.
    QString refusal = test::refusalOf(c, cls, attempt);
    // The two branches keep the transaction from staying open: an accepted attempt goes on to
    // CommitTrans, a refused one to RollbackTrans. Without the rollback the session would still be
    // inside its transaction when the tables are compared and when the caller goes on using it.
    if (inSave && refusal == u"(accepted)")
        refusal = test::remoteError([&] { c.call("TMethodAdmin", "CommitTrans"); });
    else if (inSave)
        c.call("TMethodAdmin", "RollbackTrans");
    // Outside a transaction an accepted attempt leaves "(accepted)" here and fails on this line. A
    // failed QCOMPARE returns from this helper and not from the test function, so a caller with
    // further steps has to check QTest::currentTestFailed() itself.
    QCOMPARE(refusal, message);
    // differences() gives an empty text when the two snapshots agree, so a failure prints what
    // changed instead of a bare false.
    QCOMPARE(differences(before, everyRow(server.db.connection())), QString());
}

} // namespace

// The servers are held by the test object and shared between data rows, and NV_SHARED_SERVER picks
// one at the start of each test function. The expected rows number the new return 1, so a data row
// relies on finding no return left by an earlier one.
class tst_posreturndelete : public QObject
{
    Q_OBJECT
    test::SharedServers<test::PosReturnServer> m_servers{test::securityDatabase(),
                                                         test::posLineTables()};

private slots:
    // Rows added in initTestCase_data are Qt Test's global data: every test function runs its own
    // rows once for each of these engine rows. One expected text therefore has to hold on both
    // engines.
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // A return made and deleted by the cashier; "emptied": its one line deleted first. The
    // rows were taken from the screen when it released the sale lines, deleted through the
    // stock service and settled the refund itself.
    void deletionStoresAsBefore_data()
    {
        // "sale" is the ticket number and "lines" lists what to return from it as row:quantity, so
        // "2:5" returns 5 of the sale's row 2. "rows" is the text storedRows() must give: six
        // blocks in the order of its queries, one text line per row, columns parted by bars, with
        // an empty line closing each block.
        QTest::addColumn<int>("sale");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("emptied");
        QTest::addColumn<QString>("rows");
        // One of the 3 pieces on row 1 of sale 10 comes back: 20 plus 3 tax at 15 percent gives
        // the 23 on the return and its voucher. The return and its line stay stored, marked
        // deleted. Box 1 stands at 343.85, which is 113.85 + 30 from sales 10 and 13 plus the 200
        // voucher, so the 23 is back in it. Item 1001 keeps a March ledger row with no movement,
        // 105 in and 105 out of the month.
        QTest::newRow("cash ticket, in part")
            << 10 << QStringList{QStringLiteral("1:1")} << false
            << QStringLiteral("1|1|7|10|20240314||||110|11|0|0|113.85|113.85|0|0|||||2|0|0||||||||"
                              "|||14.85|15|0||0|0|||0|0|0|0|0|0|0|0||||||||||0|1|1|0\n"
                              "1|1|7|11|20240314||||170|0|0|0|170|0|170|0|||||2|0|0|||||||||||0|0|"
                              "0||0|0|||0|0|0|0|0|0|0|0||||||||||0|1|1|0\n"
                              "1|1|7|13|20240314||||30|0|0|0|30|30|0|0|||||2|0|0|||||||||||0|0|0||"
                              "0|0|||0|0|0|0|0|0|0|0||||||||||0|1|1|0\n"
                              "2|1|7|12|20240314||||20|0|0|0|23|23|0|0|||||2|0|0|||||||||||3|15|0|"
                              "|0|0|||0|0|0|0|0|0|0|0||||||||||0|1|1|0\n"
                              "1|1|8|1|20240314||||20|0|0|0|23|0|0|0|||||7|1|0|1|7|1|10|1|1|1||||"
                              "3|15|0||0|0|||0|0|0|0|0|0|0|0||||||||||0|1|1|0\n"
                              "\n"
                              "1|7|10|1|1|1001|0|20240314|0|1|1|3|0|3|0|20|0|0|0|0||0|0\n"
                              "1|7|10|1|2|1002|0|20240314|0|1|1|5|0|5|0|10|0|0|0|0||0|0\n"
                              "1|7|11|1|1|1005|0|20240314|0|2|6|2|0|12|0|60|0|0|0|0||0|0\n"
                              "1|7|11|1|2|1002|0|20240314|0|1|1|5|0|5|0|10|0|0|0|0||0|0\n"
                              "1|7|13|1|1|1002|0|20240314|0|1|1|3|0|3|0|10|0|0|0|0||0|0\n"
                              "1|7|12|2|1|1001|0|20240314|0|1|1|1|0|1|0|20|0|0|0|0||0|0\n"
                              "1|8|1|1|1|1001|0|20240314|0|1|1|1|1|0|0|20|0|0|0|1|1|0|0\n"
                              "\n"
                              "1|0|1|1|20240314|||7|10|0|113.85|0|||||||||2|0|0|0||1\n"
                              "1|0|2|1|20240314|||7|11|0|170|2|||||||||2|0|0|0||1\n"
                              "1|0|3|1|20240314|||7|13|0|30|0|||||||||2|0|0|0||1\n"
                              "1|1|1|1|20240314|||8|1|23|0|0|||||||||7|1|0|0||1\n"
                              "1|3|1|1|20240314|||7||0|200|0|||||||||2|0|0|0||1\n"
                              "2|0|1|1|20240314|||7|12|0|23|0|||||||||2|0|0|0||2\n"
                              "\n"
                              "2024|3|1|0|0|343.85|0|343.85|0\n"
                              "2024|3|2|0|0|23|0|23|0\n"
                              "\n"
                              "1|1001|0|0|100|0|0\n"
                              "1|1001|7|20251231|5|0|0\n"
                              "1|1002|0|0|50|0|0\n"
                              "1|1003|0|0|10|2|0\n"
                              "1|1004|0|0|60|0|0\n"
                              "\n"
                              "1|1001|2024|1|0|105|0|105\n"
                              "1|1001|2024|3|105|0|0|105\n"
                              "1|1002|2024|1|0|50|0|50\n"
                              "1|1003|2024|1|0|10|0|10\n"
                              "1|1003|2024|2|10|0|2|8\n"
                              "1|1004|2024|1|0|60|0|60\n"
                              "\n");
        // Both rows of sale 11 come back whole. Row 1 is 2 of a unit of 6, so its line carries 2 x
        // 6 = 12 pieces; the amount is 2 x 60 + 5 x 10 = 170. The card sale's 170 is not part of
        // the 343.85 in box 1, which ends at the same figure as for the cash ticket. Item 1005 had
        // no stock row, and the return and its deletion leave one at 0, with a March ledger row of
        // zeros.
        QTest::newRow("card ticket, in full")
            << 11 << QStringList{QStringLiteral("1:2"), QStringLiteral("2:5")} << false
            << QStringLiteral("1|1|7|10|20240314||||110|11|0|0|113.85|113.85|0|0|||||2|0|0||||||||"
                              "|||14.85|15|0||0|0|||0|0|0|0|0|0|0|0||||||||||0|1|1|0\n"
                              "1|1|7|11|20240314||||170|0|0|0|170|0|170|0|||||2|0|0|||||||||||0|0|"
                              "0||0|0|||0|0|0|0|0|0|0|0||||||||||0|1|1|0\n"
                              "1|1|7|13|20240314||||30|0|0|0|30|30|0|0|||||2|0|0|||||||||||0|0|0||"
                              "0|0|||0|0|0|0|0|0|0|0||||||||||0|1|1|0\n"
                              "2|1|7|12|20240314||||20|0|0|0|23|23|0|0|||||2|0|0|||||||||||3|15|0|"
                              "|0|0|||0|0|0|0|0|0|0|0||||||||||0|1|1|0\n"
                              "1|1|8|1|20240314||||170|0|0|0|170|0|0|0|||||7|1|0|1|7|1|11|1|1|1|||"
                              "|0|0|0||0|0|||0|0|0|0|0|0|0|0||||||||||0|1|1|0\n"
                              "\n"
                              "1|7|10|1|1|1001|0|20240314|0|1|1|3|0|3|0|20|0|0|0|0||0|0\n"
                              "1|7|10|1|2|1002|0|20240314|0|1|1|5|0|5|0|10|0|0|0|0||0|0\n"
                              "1|7|11|1|1|1005|0|20240314|0|2|6|2|0|12|0|60|0|0|0|0||0|0\n"
                              "1|7|11|1|2|1002|0|20240314|0|1|1|5|0|5|0|10|0|0|0|0||0|0\n"
                              "1|7|13|1|1|1002|0|20240314|0|1|1|3|0|3|0|10|0|0|0|0||0|0\n"
                              "1|7|12|2|1|1001|0|20240314|0|1|1|1|0|1|0|20|0|0|0|0||0|0\n"
                              "1|8|1|1|1|1005|0|20240314|0|2|6|2|12|0|0|60|0|0|0|1|1|0|0\n"
                              "1|8|1|1|2|1002|0|20240314|0|1|1|5|5|0|0|10|0|0|0|1|2|0|0\n"
                              "\n"
                              "1|0|1|1|20240314|||7|10|0|113.85|0|||||||||2|0|0|0||1\n"
                              "1|0|2|1|20240314|||7|11|0|170|2|||||||||2|0|0|0||1\n"
                              "1|0|3|1|20240314|||7|13|0|30|0|||||||||2|0|0|0||1\n"
                              "1|1|1|1|20240314|||8|1|170|0|0|||||||||7|1|0|0||1\n"
                              "1|3|1|1|20240314|||7||0|200|0|||||||||2|0|0|0||1\n"
                              "2|0|1|1|20240314|||7|12|0|23|0|||||||||2|0|0|0||2\n"
                              "\n"
                              "2024|3|1|0|0|343.85|0|343.85|0\n"
                              "2024|3|2|0|0|23|0|23|0\n"
                              "\n"
                              "1|1001|0|0|100|0|0\n"
                              "1|1001|7|20251231|5|0|0\n"
                              "1|1002|0|0|50|0|0\n"
                              "1|1003|0|0|10|2|0\n"
                              "1|1004|0|0|60|0|0\n"
                              "1|1005|0|0|0|0|0\n"
                              "\n"
                              "1|1001|2024|1|0|105|0|105\n"
                              "1|1002|2024|1|0|50|0|50\n"
                              "1|1002|2024|3|50|0|0|50\n"
                              "1|1003|2024|1|0|10|0|10\n"
                              "1|1003|2024|2|10|0|2|8\n"
                              "1|1004|2024|1|0|60|0|60\n"
                              "1|1005|2024|3|0|0|0|0\n"
                              "\n");
        // With its line deleted first, the return leaves no type 8 ticket and no type 8 line,
        // unlike the two cases above where they stay marked. Its voucher does stay, with the
        // amount at 0. Item 1002 keeps the March ledger row, 50 at both ends, that the deleted
        // line brought about.
        QTest::newRow("emptied return")
            << 13 << QStringList{QStringLiteral("1:1")} << true
            << QStringLiteral("1|1|7|10|20240314||||110|11|0|0|113.85|113.85|0|0|||||2|0|0||||||||"
                              "|||14.85|15|0||0|0|||0|0|0|0|0|0|0|0||||||||||0|1|1|0\n"
                              "1|1|7|11|20240314||||170|0|0|0|170|0|170|0|||||2|0|0|||||||||||0|0|"
                              "0||0|0|||0|0|0|0|0|0|0|0||||||||||0|1|1|0\n"
                              "1|1|7|13|20240314||||30|0|0|0|30|30|0|0|||||2|0|0|||||||||||0|0|0||"
                              "0|0|||0|0|0|0|0|0|0|0||||||||||0|1|1|0\n"
                              "2|1|7|12|20240314||||20|0|0|0|23|23|0|0|||||2|0|0|||||||||||3|15|0|"
                              "|0|0|||0|0|0|0|0|0|0|0||||||||||0|1|1|0\n"
                              "\n"
                              "1|7|10|1|1|1001|0|20240314|0|1|1|3|0|3|0|20|0|0|0|0||0|0\n"
                              "1|7|10|1|2|1002|0|20240314|0|1|1|5|0|5|0|10|0|0|0|0||0|0\n"
                              "1|7|11|1|1|1005|0|20240314|0|2|6|2|0|12|0|60|0|0|0|0||0|0\n"
                              "1|7|11|1|2|1002|0|20240314|0|1|1|5|0|5|0|10|0|0|0|0||0|0\n"
                              "1|7|13|1|1|1002|0|20240314|0|1|1|3|0|3|0|10|0|0|0|0||0|0\n"
                              "1|7|12|2|1|1001|0|20240314|0|1|1|1|0|1|0|20|0|0|0|0||0|0\n"
                              "\n"
                              "1|0|1|1|20240314|||7|10|0|113.85|0|||||||||2|0|0|0||1\n"
                              "1|0|2|1|20240314|||7|11|0|170|2|||||||||2|0|0|0||1\n"
                              "1|0|3|1|20240314|||7|13|0|30|0|||||||||2|0|0|0||1\n"
                              "1|1|1|1|20240314|||8|1|0|0|0|||||||||7|1|0|0||1\n"
                              "1|3|1|1|20240314|||7||0|200|0|||||||||2|0|0|0||1\n"
                              "2|0|1|1|20240314|||7|12|0|23|0|||||||||2|0|0|0||2\n"
                              "\n"
                              "2024|3|1|0|0|343.85|0|343.85|0\n"
                              "2024|3|2|0|0|23|0|23|0\n"
                              "\n"
                              "1|1001|0|0|100|0|0\n"
                              "1|1001|7|20251231|5|0|0\n"
                              "1|1002|0|0|50|0|0\n"
                              "1|1003|0|0|10|2|0\n"
                              "1|1004|0|0|60|0|0\n"
                              "\n"
                              "1|1001|2024|1|0|105|0|105\n"
                              "1|1002|2024|1|0|50|0|50\n"
                              "1|1002|2024|3|50|0|0|50\n"
                              "1|1003|2024|1|0|10|0|10\n"
                              "1|1003|2024|2|10|0|2|8\n"
                              "1|1004|2024|1|0|60|0|60\n"
                              "\n");
    }
    void deletionStoresAsBefore()
    {
        QFETCH(int, sale);
        QFETCH(QStringList, lines);
        QFETCH(bool, emptied);
        QFETCH(QString, rows);
        NV_SHARED_SERVER(server, m_servers);
        test::payTheSales(server);
        // The order of these declarations matters. The session must be open before the till and
        // the model work through it, and since locals are destroyed in reverse order, the model
        // goes first and the session last.
        auto session = server.screenUserSession(PosRejectRules::ScreenKey);
        test::PosReturnTill till(server);
        test::PromptRecorder prompts;
        // Set before deleteReturn() runs, so that a question put to the cashier is answered yes
        // and the deletion goes ahead.
        prompts.answerYes = true;
        PosRejectModel r(0);
        QVERIFY2(returnLines(r, 1, sale, lines), qPrintable(prompts.texts().join(u'\n')));
        if (emptied) {
            // Deletes the single line through the document, as the screen would, not by a
            // statement on the table. The hasLines() check makes sure the deletion below really
            // meets a ticket without lines; otherwise this case would repeat the marked-deleted
            // path.
            r.doc.db2.first();
            r.doc.db2.deleteRecord();
            QVERIFY(!r.doc.hasLines());
        }
        r.rules.deleteReturn();
        // A message box during the deletion would mean it was stopped or complained. This is
        // checked before the tables so that a failure shows the prompt's text rather than a long
        // mismatch of rows.
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
        QCOMPARE(storedRows(server), rows);
    }

    // The steps the screen once ran itself, as the cashier on a stored return of sale 10.
    void oldStepsRefused_data()
    {
        // Each step runs twice, once alone and once inside a transaction, which makes four rows
        // per engine. The step's text also chooses the branch in the test: anything other than
        // "release by statement" takes the stock service's call, so a third step would need a
        // branch of its own.
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("inSave");
        for (const char *step : {"release by statement", "stock service's deletion"}) {
            QTest::addRow("%s", step) << QString::fromLatin1(step) << false;
            QTest::addRow("%s, in a transaction", step) << QString::fromLatin1(step) << true;
        }
    }
    void oldStepsRefused()
    {
        QFETCH(QString, step);
        QFETCH(bool, inSave);
        NV_SHARED_SERVER(server, m_servers);
        test::payTheSales(server);
        auto session = server.screenUserSession(PosRejectRules::ScreenKey);
        test::PosReturnTill till(server);
        test::PromptRecorder prompts;
        PosRejectModel r(0);
        QVERIFY(returnLines(r, 1, 10, {QStringLiteral("1:1")}));
        // The number is read from the document once the return is stored. The statement, the
        // service call and the final query all have to name this same return.
        const int id = r.doc.currentTransId();
        rpc::Client &c = *session->client;
        if (step == u"release by statement") {
            refusedLeavingAll(
                server, c, "TMethodAdmin",
                [&] {
                    // For each line of sale 10 this takes off Qty_in what the live lines of the
                    // return hold against it, matched by Return_id to the sale's Row_id. With one
                    // piece of row 1 returned, the inner sum is 1 for row 1; for row 2 it is NULL,
                    // which COALESCE turns into 0 so that Qty_in would not become NULL.
                    return exec(c, QStringLiteral(
                                       "Update Trans_pos_b Set Qty_in = COALESCE(Qty_in, 0) -"
                                       " COALESCE((Select Sum(r.Qty_in) From Trans_pos_b r Where"
                                       " (r.Trans_type = 8) And (r.Trans_id = %1) And (r.Deleted"
                                       " = 0) And (r.Return_id = Trans_pos_b.Row_id)), 0) Where"
                                       " (Store_id = 1) And (Trans_type = 7) And (Cashier_id ="
                                       " 1) And (Trans_id = 10)")
                                       .arg(id));
                },
                Refused, inSave);
        } else {
            refusedLeavingAll(
                server, c, "TTStock",
                [&] {
                    // Type 8 is a return, where 7 is a sale. The casts fix the width of each
                    // argument, so the values are passed as 16-bit and 32-bit integers as the call
                    // lists them.
                    return c.call("TTStock", "DelPOSTransaction",
                                  {qint16(1), qint16(8), qint16(1), qint32(id)});
                },
                Refused, inSave);
        }
        // A failure inside refusedLeavingAll only ends that helper. Without this check the test
        // would go on to delete a return whose tables may already have been changed, and report a
        // second, misleading failure.
        if (QTest::currentTestFailed())
            return;
        // The screen's deletion still passes.
        prompts.answerYes = true;
        // Runs in the same session as the refused step, so it also shows that the refusal, and the
        // rollback in the transaction rows, left both the session and the return usable.
        r.rules.deleteReturn();
        QVERIFY2(prompts.boxTexts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
        // The return still has its line, so its ticket row is kept and marked rather than removed.
        // Had the row gone, there would be no value to read as 1.
        QCOMPARE(server.db.connection()
                     .query(QStringLiteral("SELECT Deleted FROM Trans_pos_a WHERE Trans_type = 8"
                                           " AND Trans_id = ?"),
                            {id})
                     .integer(0, 0),
                 1);
    }

    // The deletion call refuses what the screen refuses, in the cashier's language, and a
    // user of another screen; every table stays as it was.
    void callRefusals_data()
    {
        // "screen" names the screen whose rights the calling session holds. "change" is applied
        // after the return is stored: "none" aims the call at a number no return has, "posted"
        // marks the return as posted, and an empty text leaves it alone.
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("message");
        QTest::newRow("no such return") << PosRejectRules::ScreenKey << QStringLiteral("none")
                                        << false << QStringLiteral("The return was not found.");
        QTest::newRow("no such return, Arabic")
            << PosRejectRules::ScreenKey << QStringLiteral("none") << true
            << QStringLiteral("المرتجع غير موجود.");
        QTest::newRow("a posted return, Arabic")
            << PosRejectRules::ScreenKey << QStringLiteral("posted") << true
            << QStringLiteral("المرتجع أو فاتورته مرحل إلى الحسابات فلا يتغير رده.");
        // The return exists and is not posted here, so the caller's rights are the one thing left
        // to refuse. The same return could be deleted by the return screen's cashier.
        QTest::newRow("a seller of the till")
            << QStringLiteral("Pos_Invoice") << QString() << false << Refused;
    }
    void callRefusals()
    {
        QFETCH(QString, screen);
        QFETCH(QString, change);
        QFETCH(bool, arabic);
        QFETCH(QString, message);
        NV_SHARED_SERVER(server, m_servers);
        test::payTheSales(server);
        // The return has to be made by a cashier who may make it, whatever screen the row tests.
        // The inner block ends his session, till and model before the second session opens; only
        // the number outlives it.
        int id = 0;
        {
            auto session = server.screenUserSession(PosRejectRules::ScreenKey);
            test::PosReturnTill till(server);
            test::PromptRecorder prompts;
            PosRejectModel r(0);
            QVERIFY(returnLines(r, 1, 10, {QStringLiteral("1:1")}));
            id = r.doc.currentTransId();
        }
        // This row stores a single return, so adding 100 cannot hit another one: return 1 becomes
        // 101.
        if (change == u"none")
            id += 100;
        // Written over the server's own connection, since this is setup and not something the
        // cashier does. It runs before refusedLeavingAll takes its snapshot, so the posted mark is
        // in both snapshots and does not count as a difference.
        if (change == u"posted")
            server.db.connection().exec(QStringLiteral("UPDATE Trans_pos_a SET Posted = 1 WHERE"
                                                       " Trans_type = 8 AND Trans_id = ?"),
                                        {id});
        auto session = server.screenUserSession(screen);
        test::PosReturnTill till(server);
        rpc::Client &c = *session->client;
        // The language belongs to the calling session, so it is set on the same client and before
        // the attempt. False is sent as well, which pins the English rows instead of leaving them
        // to a default.
        c.call("TMethodAdmin", "SetBidimode", {arabic});
        // Runs without a transaction, so the refusal must come from the DeletePOSReturn call
        // itself. It is the last step of the test, so no check for a failed helper is needed after
        // it.
        refusedLeavingAll(
            server, c, "TTStock",
            [&] { return c.call("TTStock", "DeletePOSReturn", {qint32(id)}); }, message, false);
    }
};

} // namespace posreturndelete_test

// Stands outside the namespace, hence the qualified class name. The .moc include that follows is
// needed because the Q_OBJECT class is declared in this source file and not in a header.
NV_TEST_MAIN(posreturndelete_test::tst_posreturndelete)
#include "tst_posreturndelete.moc"
