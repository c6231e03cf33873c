// The document walker on custody documents, whose holder is store, department and employee:
// a holder change moves every line's quantity, a refusal stops at its line with the posting's
// answer, deleted lines are skipped, and headers are claimed once.
#include "server/foundation/schema/CreateSchema.h"
#include "server/services/engines/DocumentWalker.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

namespace documentwalker_test {

using namespace norvane;
using namespace norvane::test;
using namespace norvane::services::engines;

namespace {

Currency units(qint64 n)
{
    return Currency::fromUnits(n);
}

// The three keys all begin with Store_id, Firm_id and Emp_id, and holderColumns says how many
// leading columns name the holder. Another holder is therefore passed as three values in that
// order, such as {1, 11, 21}. Reordering a key or changing the count breaks that match.
DocumentTables custodyDocuments()
{
    DocumentTables t;
    t.header = QStringLiteral("Custody_Trans_a");
    t.lines = QStringLiteral("Custody_Trans_b");
    t.document = {"Store_id", "Firm_id", "Emp_id", "Trans_type", "Trans_id"};
    t.position = {"Store_id", "Firm_id", "Emp_id", "Custody_id", "Batch_id", "Exp_date"};
    t.ledger = {"Store_id", "Firm_id", "Emp_id", "Custody_id"};
    t.holderColumns = 3;
    t.stock = {QStringLiteral("Custody_stock"), t.position};
    t.ledgerTable = {QStringLiteral("Custody_ledger"), t.ledger};
    return t;
}

// The document key 1, 10, 20, 1, 7 is fixed here and must agree with CustodyDocument::document, or
// the walker finds no lines. Only the row number, item, date, quantity and deleted flag vary.
// Batch_id and Exp_date are not set; the refusal test addresses the resulting position with 0 for
// both.
void addLine(db::Connection &conn, int row, const QString &item, int date, Currency qty,
             int deleted = 0)
{
    conn.exec(QStringLiteral("INSERT INTO Custody_Trans_b (Store_id, Firm_id, Emp_id, Trans_type,"
                             " Trans_id, Row_id, Custody_id, Trans_date, Unit_id, Unit_qty,"
                             " Qty_in, Deleted) VALUES (1, 10, 20, 1, 7, ?, ?, ?, 1, 1, ?, ?)"),
              {row, item, date, QVariant::fromValue(qty), deleted});
}

// "in/out" of a holder's position; "-" without a row.
QString held(db::Connection &conn, int firm, int emp, const QString &item)
{
    // Batch and expiry are not in the filter and only the first row is read, so this suits items
    // held in a single batch.
    const db::Result r = conn.query(
        QStringLiteral("SELECT Qty_in, Qty_out FROM Custody_stock WHERE Store_id = 1 AND"
                       " Firm_id = ? AND Emp_id = ? AND Custody_id = ?"),
        {firm, emp, item});
    // "0/0" and "-" are different answers: the first is a position that was emptied, the second
    // one that was never created.
    return r.isEmpty() ? QStringLiteral("-")
                       : r.money(0, 0).toString() + u'/' + r.money(0, 1).toString();
}

// Qty_end of a holder's month.
QString monthEnd(db::Connection &conn, int firm, int emp, const QString &item, int month)
{
    const db::Result r = conn.query(
        QStringLiteral("SELECT Qty_end FROM Custody_ledger WHERE Store_id = 1 AND Firm_id = ?"
                       " AND Emp_id = ? AND Custody_id = ? AND Year_id = 2024 AND Month_id = ?"),
        {firm, emp, item, month});
    return r.isEmpty() ? QStringLiteral("-") : r.money(0, 0).toString();
}

// A fresh schema with a custody document of store 1, department 10, employee 20: lines C1
// (February, 4) and C2 (March, 6), and a walker over it that posts straight to the positions.
struct CustodyDocument {
    explicit CustodyDocument(db::Connection &c)
        : conn(c), book(c, custodyDocuments().stock), poster(book),
          walker(c, custodyDocuments(), poster)
    {
        schema::createSchema(conn);
        addLine(conn, 1, "C1", 20240210, units(4));
        addLine(conn, 2, "C2", 20240305, units(6));
    }
    db::Connection &conn;
    // Members are initialised in declaration order, and poster is built from book and walker from
    // poster, so this order must stay. The tests also unpack the struct by position into five
    // names, so a member added or moved here has to be followed there.
    PositionBook book;
    BookPoster poster;
    DocumentWalker walker;
    const QVariantList document{1, 10, 20, 1, 7};
};

const QList<WalkStep> Post = {{Move::Receive, Quantity::Received, +1}};
// The old holder loses the goods through a negative receipt, not an issue, so C1 goes from 4/0 to
// 0/0 and not to 4/4.
const QList<WalkStep> ChangeHolder = {{Move::Receive, Quantity::Received, -1, Holder::Own},
                                      {Move::Receive, Quantity::Received, +1, Holder::Other}};

} // namespace

class TestDocumentWalker : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs each test function once for every global row added here.
    void initTestCase_data() { norvane::test::addEngineRows(); }

    void holderChange()
    {
        NV_TEST_DATABASE(db);
        CustodyDocument d(db.connection());
        auto &[conn, book, poster, walker, document] = d;
        addLine(conn, 3, "C3", 20240305, units(9), 1); // deleted: never posted again
        QCOMPARE(walker.lines(document).size(), 2);
        QVERIFY(walker.walk(document, Post));
        QCOMPARE(held(conn, 10, 20, "C1"), "4/0");
        QCOMPARE(monthEnd(conn, 10, 20, "C2", 3), "6");
        QCOMPARE(held(conn, 10, 20, "C3"), "-");

        // To department 11, employee 21 of the same store.
        QVERIFY(walker.walk(document, ChangeHolder, {1, 11, 21}));
        QCOMPARE(held(conn, 10, 20, "C1"), "0/0");
        QCOMPARE(held(conn, 11, 21, "C1"), "4/0");
        QCOMPARE(held(conn, 11, 21, "C2"), "6/0");
        // The take-back lands in the month of the line's own date: February closes at 4 - 4 = 0
        // for the old holder.
        QCOMPARE(monthEnd(conn, 10, 20, "C1", 2), "0");
        QCOMPARE(monthEnd(conn, 11, 21, "C1", 2), "4");
        QCOMPARE(monthEnd(conn, 11, 21, "C2", 3), "6");
    }

    void refusalStopsAtItsLine()
    {
        NV_TEST_DATABASE(db);
        CustodyDocument d(db.connection());
        auto &[conn, book, poster, walker, document] = d;
        QVERIFY(walker.walk(document, Post));
        // Issuing 2 of the 6 received leaves C2 a balance of 4, too little to take back the line's
        // 6.
        QVERIFY(book.remove({1, 10, 20, "C2", 0, 0}, units(2)).posted());

        // The second line cannot leave its holder: the walk stops there with the balance.
        QVERIFY(!walker.walk(document, ChangeHolder, {2, 10, 20}));
        QCOMPARE(poster.last.outcome, PositionBook::Outcome::Balance);
        // The balance before the refused step is 6 - 2 = 4; taking back 6 would have left -2.
        QCOMPARE(poster.last.before, units(4));
        QCOMPARE(held(conn, 10, 20, "C2"), "6/2");
    }

    void linesAndHeaders()
    {
        NV_TEST_DATABASE(db);
        CustodyDocument d(db.connection());
        auto &[conn, book, poster, walker, document] = d;
        const QStringList key = custodyDocuments().document;
        using Claim = DocumentWalker::Claim;
        QCOMPARE(walker.claimHeaders(key, document), Claim::NoHeader);
        conn.exec(QStringLiteral("INSERT INTO Custody_Trans_a (Store_id, Firm_id, Emp_id,"
                                 " Trans_type, Trans_ID, Trans_date) VALUES (1, 10, 20, 1, 7,"
                                 " 20240210)"));
        QCOMPARE(walker.claimHeaders(key, document), Claim::Claimed);
        // The first claim leaves the header marked, so a repeated claim of the same document is
        // told apart from a missing header.
        QCOMPARE(walker.claimHeaders(key, document), Claim::AlreadyDeleted);
        walker.markLines(document);
        QVERIFY(walker.lines(document).isEmpty());
        // A walk over no lines counts as success, so a true result does not prove that anything
        // was posted.
        QVERIFY(walker.walk(document, Post)); // nothing left to post
        QCOMPARE(held(conn, 10, 20, "C1"), "-");
        QCOMPARE(held(conn, 10, 20, "C2"), "-");
    }
};

} // namespace documentwalker_test

NV_TEST_GUILESS_MAIN(documentwalker_test::TestDocumentWalker)
#include "tst_documentwalker.moc"
