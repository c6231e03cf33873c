// What a till user's calls may not do, on both engines: a session claimed for station 1 acting
// on station 2's tickets, lines, vouchers (by the till's statements or a screen's provider) and
// box, or on a station that does not exist; a box posting that no voucher accounts for; deleting
// a paid ticket's receipt (alone, or emptied with a matching box posting), a voucher handed over
// at check-out or the check-out's draw; reversing a document posted to the accounts; a line
// discounted below nothing or taxed above 100 percent; a return from an unpaid sale, above what
// was sold, or a stock receipt apart from a returned line. Each call is refused with its text and
// leaves every row count and sum of the touched tables as it was; after each, every station's box
// holds what its live cash vouchers hold, and stock and item ledger equal their documents, and
// the till still takes an honest payment. Whatever path a save takes (a statement, a screen's
// provider, DeleteRecord, a method), it changes no posted document, paid ticket, handed-over
// voucher or deleted row: each kind has a planted row whose write is refused at commit, and the
// same screen's save of a row that is not kept passes.
#include "common/remote/PosRecords.h"
#include "common/remote/RemoteTable.h"
#include "common/remote/StockRecords.h"
#include "common/remote/ScreenRights.h"
#include "library/components/core/WireText.h"
#include "platform/remotedata/ProviderWire.h"
#include "server/foundation/guards/ClientAuthority.h"
#include "server/foundation/guards/KeptRows.h"
#include "server/foundation/guards/StockMovements.h"
#include "tests/pos/PosLineSeed.h"
#include "tests/support/ProviderRows.h"
#include "tests/support/TestMain.h"

#include <QtTest>

#include <functional>

namespace posguards_test {

using namespace norvane;
using remote::PosLine;
using test::refusalOf;

namespace {

// Amounts enter the tests as decimal text, so a value such as 1000000000000 or -1 reaches Currency
// without passing through a binary floating number first.
Currency money(const char *text)
{
    return Currency::fromString(QString::fromLatin1(text));
}

// A line of item 1002 (price 10, no VAT) on a ticket of type 7.
PosLine line(qint16 station, qint32 ticket, const char *qty, qint16 row = 0)
{
    // The station number goes into the cashier field: the till tables key a ticket by store, type,
    // Cashier_id and Trans_id, so line(2, 7, "1") means ticket 7 of station 2. Row 0, the default,
    // adds a new line, as the seed does; a row number rewrites that line. Thus line(1, 2, "2", 1)
    // turns ticket 2's quantity of 1 into 2 and does not add 2 more.
    PosLine l;
    l.store = 1;
    l.cashier = station;
    l.transId = ticket;
    l.row = row;
    l.item = QStringLiteral("1002");
    l.unit = 1;
    l.unitQty = money("1");
    l.qty = money(qty);
    l.price = money("10");
    l.cost = money("6");
    return l;
}

// Returns the raw answer list, whose last value is the method's own true or false. Callers either
// test that value or wrap the call in refusalOf to get the text. The line travels as an array of
// one record, since the method takes its line in the form of written records.
QList<rpc::Value> saveLine(rpc::Client &c, const PosLine &l)
{
    return c.call("TTStock", "SavePOSLine", {QJsonValue(remote::WriteRecords<PosLine>({l}))});
}

QList<rpc::Value> post(rpc::Client &c, const char *debits, const char *credits, int station,
                       const QString &criteria = QString())
{
    // The posting goes to March 2024, the month of the 20240314 vouchers written by the statements
    // here. Debits raise the box and credits lower it. Only a null criteria builds the station's
    // own condition; one that is given is sent as it stands, so a caller can make the condition
    // and the station number at the end of the list say different things.
    return c.call("TCashLedger", "POSDoUpdateCashLedger",
                  {qint16(2024), qint16(3), money(debits), money(credits), false,
                   criteria.isNull() ? QStringLiteral("(POS_ID=%1)").arg(station) : criteria,
                   qint16(station)});
}

// The call's refusal: the server's error, or its class's ErrorMessage after a false answer;
// "(accepted)" when it went through.
// The answer of a statement the till sends: true, or the refusal.
QString execAnswer(rpc::Client &c, const QString &sql)
{
    // The refusal is looked up on TMethodAdmin because a false answer leaves its text on the class
    // that gave it. Outside BeginTrans the statement is a save of its own, so the commit rules
    // answer here at once; inside one, the statement can pass and the refusal come from
    // CommitTrans.
    return refusalOf(c, "TMethodAdmin", [&] {
        return c.call("TMethodAdmin", "Exec", {remote::EncodeArgument(remote::Encoding::UE, sql)});
    });
}

// Points a screen's provider at `sql` and saves one row through it: `values` written into its
// first row, or as a new row. Answers "(accepted)" or the refusal.
QString applyRow(rpc::Client &c, const QString &provider, const QString &sql,
                 const QList<std::pair<QString, QVariant>> &values, bool insert)
{
    // For a change, the row written is the first one that sql selects, so the condition has to pin
    // down the row that is meant. For an insert, the selected rows do not matter and the statement
    // serves to name the table and its columns, which is why some callers pass a select that finds
    // nothing.
    return test::applyRow(c, provider, sql, values,
                          insert ? data::UpdateKind::Insert : data::UpdateKind::Modify);
}

// Points a screen's provider at `sql` and deletes its first row through it. Answers
// "(accepted)" or the refusal.
QString deleteRow(rpc::Client &c, const QString &provider, const QString &sql)
{
    // No values are passed because the row is only identified, not written. As with a change, the
    // first row the select returns is the one deleted, so the callers' conditions name a single
    // document or line.
    return test::applyRow(c, provider, sql, {}, data::UpdateKind::Delete);
}

// DeleteRecord as the screens send it: the table encrypted, the condition encoded.
QString deleteRecord(rpc::Client &c, const char *table, const char *condition)
{
    // Unlike the provider helpers, this path names no screen: the server has only the table and
    // the condition to judge by. The cases use it to show that the same rows are kept when the
    // write does not come through a provider.
    return refusalOf(c, "TMethodAdmin", [&] {
        return c.call("TMethodAdmin", "DeleteRecord",
                      {n47::EncryptStr(QString::fromLatin1(table)),
                       n47::FullEncode(QString::fromLatin1(condition))});
    });
}

// The till's statement that empties a receipt of a ticket of station 1.
QString dropReceipt(int ticket, int voucher)
{
    // The row stays in the table and is emptied: Credits falls to 0 and Deleted becomes 1, so the
    // station's voucher sum drops by the receipt's amount. For receipt 1 that is 30, and the box
    // disagrees until -30 is posted too. The condition Deleted = 0 means a second run finds no row
    // to change.
    return QStringLiteral("Update POS_Vouchers Set Credits = 0, Deleted = 1 Where (Source_type"
                          " = 7) And (Source_id = %1) And (Trans_type = 0) And (Trans_id = %2)"
                          " And (POS_id = 1) And (Deleted = 0)")
        .arg(ticket)
        .arg(voucher);
}

// The till's receipt statement for a ticket of a station.
QString receiptSql(int station, int voucher, int payMode, int ticket, const char *amount)
{
    // Pay mode 0 is cash and counts towards the box; mode 2 is the card receipt of the seed and
    // does not. A cash receipt written with this therefore needs a box posting in the same save,
    // while a card receipt leaves the box sums alone. The cashier column stays 1 even when another
    // station is named, so POS_id is what ties the row to a station.
    return QStringLiteral("Insert Into POS_Vouchers (POS_id, Trans_type, Trans_id, Trans_date,"
                          " Source_type, Pay_mode, Source_id, Debits, Credits, User_id, Store_id,"
                          " Cashier_id) Values (%1, 0, %2, 20240314, 7, %3, %4, 0, %5, 7, 1, 1)")
        .arg(station)
        .arg(voucher)
        .arg(payMode)
        .arg(ticket)
        .arg(QString::fromLatin1(amount));
}

// The till's header save of a ticket's payment: its cash amount and cash receipt.
QString saveTicketCash(rpc::Client &c, int ticket, const char *cash, const QVariant &voucher)
{
    // The amount and the three columns naming the receipt are written together. A null voucher
    // clears all three, which is how a payment is taken back by hand; any other value points at a
    // receipt of type 0 on station 1. Writing cash 0 while still naming receipt 1 leaves a ticket
    // that counts 0 against a receipt of 30.
    return applyRow(c, QStringLiteral("Pos_Invoicedb1"),
                    QStringLiteral("Select * From Trans_pos_a Where (Trans_type = 7) And"
                                   " (Cashier_id = 1) And (Trans_id = %1)")
                        .arg(ticket),
                    {{QStringLiteral("Amount_Cash"), QVariant::fromValue(money(cash))},
                     {QStringLiteral("V_Cash_Id"), voucher},
                     {QStringLiteral("V_Cash_Type"), voucher.isNull() ? QVariant() : QVariant(0)},
                     {QStringLiteral("V_Cash_POS"), voucher.isNull() ? QVariant() : QVariant(1)}},
                    false);
}

// Row counts and sums of every table a till call touches.
QString fingerprint(test::PosLineServer &s)
{
    // A write that a test expects to see must show in one of these columns. Counts and sums cannot
    // see a text change, so the tables whose Remarks are rewritten in the kept and honest rows
    // also count rows holding 'changed'. The e-invoice columns of Trans_pos_a are left out, and
    // eInvoiceStampOfAnyStation relies on that. When a test writes a further column or table, add
    // it here, or an unwanted change passes unnoticed.
    static const QStringList sums = {
        "SELECT COUNT(*), SUM(Deleted), SUM(COALESCE(Amount_Cash, 0)),"
        " SUM(COALESCE(Amount_Credit, 0)), SUM(COALESCE(AmountRejected, 0)),"
        " SUM(COALESCE(Items_cost, 0)), SUM(COALESCE(Net_cost, 0)), SUM(COALESCE(V_Cash_Id, 0))"
        " FROM Trans_pos_a",
        "SELECT COUNT(*), SUM(Deleted), SUM(Qty), SUM(COALESCE(Qty_in, 0)),"
        " SUM(COALESCE(Qty_out, 0)), SUM(COALESCE(Disc_a, 0)), SUM(COALESCE(TaxPercent, 0))"
        " FROM Trans_pos_b",
        "SELECT COUNT(*), SUM(Deleted), SUM(COALESCE(Credits, 0)), SUM(COALESCE(Debits, 0)),"
        " SUM(COALESCE(Out_Of_Box, 0)) FROM POS_Vouchers",
        "SELECT COUNT(*), SUM(Trans_debits), SUM(Trans_credits), SUM(End_debits),"
        " SUM(End_credits) FROM POS_Cash_ledger",
        "SELECT COUNT(*), SUM(Qty_in), SUM(Qty_out) FROM Items_stock",
        "SELECT COUNT(*), SUM(Qty_in), SUM(Qty_out), SUM(Qty_end) FROM Items_ledger",
        "SELECT COUNT(*), SUM(Deleted), SUM(Posted) FROM Trans_a",
        "SELECT COUNT(*), SUM(Deleted), SUM(Qty_in) FROM Trans_b",
        "SELECT COUNT(*), SUM(Is_active) FROM POS",
        "SELECT COUNT(*), SUM(Deleted), SUM(Posted), SUM(COALESCE(Credits, 0)) FROM Vouchers",
        "SELECT COUNT(*), SUM(COALESCE(Deleted, 0)), SUM(COALESCE(Posted, 0)) FROM cVouchers",
        "SELECT COUNT(*), SUM(Deleted), SUM(Posted) FROM Custody_Trans_a",
        "SELECT COUNT(*), SUM(Deleted), SUM(Qty) FROM Custody_Trans_b",
        "SELECT COUNT(*), SUM(Deleted), SUM(Posted) FROM Offers_a",
        "SELECT COUNT(*), SUM(Posted), SUM(COALESCE(Qty, 0)) FROM Offers_b",
        "SELECT COUNT(*), SUM(Deleted), SUM(Posted) FROM Purchase_a",
        "SELECT COUNT(*), SUM(Deleted), SUM(Posted), SUM(CASE WHEN Remarks = 'changed' THEN 1"
        " ELSE 0 END) FROM Purchase_Offers_a",
        "SELECT COUNT(*), SUM(COALESCE(Qty, 0)) FROM Purchase_Offers_b",
        "SELECT COUNT(*), SUM(Deleted), SUM(Posted), SUM(CASE WHEN Remarks = 'changed' THEN 1"
        " ELSE 0 END) FROM Purchase_Offer_Collect_a",
        "SELECT COUNT(*) FROM Purchase_Offer_Collect_b",
        "SELECT COUNT(*), SUM(Deleted), SUM(Posted), SUM(CASE WHEN Remarks = 'changed' THEN 1"
        " ELSE 0 END) FROM Purchase_a_REQ",
        "SELECT COUNT(*), SUM(COALESCE(Qty, 0)) FROM Purchase_b_REQ",
        "SELECT COUNT(*), SUM(COALESCE(Amount, 0)) FROM Trans_1",
        "SELECT COUNT(*), SUM(COALESCE(Credits, 0)), SUM(CASE WHEN Remarks = 'changed' THEN 1"
        " ELSE 0 END) FROM GrVouchers",
    };
    QString text;
    // Each query returns a single row, since it is made of aggregates without grouping. A sum over
    // an empty table is null and is written as 0, so an empty table gives the same text on both
    // engines. One line per table lets a failed comparison show which table moved.
    for (const QString &sql : sums) {
        const db::Result r = s.db.connection().query(sql);
        for (int c = 0; c < r.columnCount(); ++c)
            text += (r.isNull(0, c) ? QStringLiteral("0") : r.money(0, c).toString()) + u' ';
        text += u'\n';
    }
    return text;
}

// "station: box / vouchers" for every station with a box or a cash voucher.
QString boxesAndVouchers(test::PosLineServer &s)
{
    // The box is the closing balance of the station's latest month only, found by year times 100
    // plus month, for example 202403. The vouchers count cash that is not deleted: types 0 and 3
    // add their credits, types 1 and 4 take off their debits. For station 1 of the seed that is 80
    // - 50 = 30 in the box and 30 + 50 - 50 = 30 in vouchers; the card receipt of 20 stays out.
    const db::Result r = s.db.connection().query(QStringLiteral(
        "SELECT POS_id, (SELECT COALESCE(SUM(End_debits - End_credits), 0) FROM POS_Cash_ledger"
        " l WHERE l.POS_id = p.POS_id AND l.Year_id * 100 + l.Month_id = (SELECT"
        " MAX(m.Year_id * 100 + m.Month_id) FROM POS_Cash_ledger m WHERE m.POS_id = p.POS_id)),"
        " (SELECT COALESCE(SUM(CASE WHEN Trans_type IN (0, 3) THEN Credits ELSE -Debits END), 0)"
        " FROM POS_Vouchers v WHERE v.POS_id = p.POS_id AND COALESCE(v.Pay_mode, 0) = 0 AND"
        " v.Deleted = 0 AND v.Trans_type IN (0, 1, 3, 4)) FROM POS p ORDER BY POS_id"));
    QString text;
    // Every row of POS gives a line, so a station with neither a box nor vouchers still appears,
    // as station 3 does with 0 / 0. The expected texts in the tests depend on this and on the
    // order by station number.
    for (qsizetype i = 0; i < r.rowCount(); ++i)
        text += QStringLiteral("%1: %2 / %3\n")
                    .arg(r.integer(i, 0))
                    .arg(r.money(i, 1).toString(), r.money(i, 2).toString());
    return text;
}

QString voucherSql(int station, int type, int id, const char *debits, const char *credits,
                   int payMode, int outOfBox, int sourceId)
{
    // Run straight on the database and not through a till call, so a voucher can be planted in a
    // state that the calls would not produce, such as already handed over. A source id of 0 leaves
    // both source columns null: the voucher then pays no ticket, and the ticket rules do not look
    // at it.
    return QStringLiteral("INSERT INTO POS_Vouchers (POS_id, Trans_type, Trans_id, Trans_date,"
                          " Debits, Credits, Pay_mode, Source_type, Source_id, User_id, Deleted,"
                          " Out_Of_Box, Posted) VALUES (%1, %2, %3, 20240314, %4, %5, %6, %7,"
                          " %8, 2, 0, %9, 0)")
        .arg(station)
        .arg(type)
        .arg(id)
        .arg(QString::fromLatin1(debits), QString::fromLatin1(credits))
        .arg(payMode)
        .arg(sourceId > 0 ? QStringLiteral("7") : QStringLiteral("NULL"),
             sourceId > 0 ? QString::number(sourceId) : QStringLiteral("NULL"))
        .arg(outOfBox);
}

// Station 1: ticket 1 of three 1002 paid 30 in cash (receipt 1 in the box), ticket 2 of one
// 1002 unpaid, a card receipt 2 of 20 handed over, a deposit of 50 and the check-out's draw of
// 50. Station 2: ticket 7 of one 1002 unpaid, a deposit of 100 in its box. The receiving
// document 1 posted to the accounts. Written by the administrator's calls where stock moves.
void seedShop(test::PosLineServer &s)
{
    db::Connection &c = s.db.connection();
    // The lines are saved through the administrator's calls so that stock and item ledger move
    // with them: 3, 1 and 1 of item 1002 leave store 1. Plain inserts into the line table would
    // leave the stock apart from its documents, and the rebuild check at the end of each refused
    // case would report it.
    auto admin = s.loggedIn(QStringLiteral("admin"), test::AdminPassword);
    s.addTicket(1, 1);
    s.addTicket(1, 2);
    s.addTicket(2, 7);
    QVERIFY(saveLine(*admin, line(1, 1, "3")).last().toBool());
    QVERIFY(saveLine(*admin, line(1, 2, "1")).last().toBool());
    QVERIFY(saveLine(*admin, line(2, 7, "1")).last().toBool());
    // The payment's three parts have to say the same: the header counts 30 in cash and names
    // receipt 1 of station 1, the next statement writes that receipt with ticket 1 as its source,
    // and the sale is 3 at 10. Change one of these amounts and the cases that expect a single
    // disagreement start from a shop that already has one.
    c.exec(QStringLiteral("UPDATE Trans_pos_a SET Amount_Cash = 30, V_Cash_Id = 1,"
                          " V_Cash_Type = 0, V_Cash_POS = 1 WHERE Cashier_id = 1 AND"
                          " Trans_id = 1"));
    c.exec(voucherSql(1, 0, 1, "0", "30", 0, 0, 1));
    // Receipt 2 is on a card, marked out of the box, and names no ticket. Its deletion and its
    // marking back therefore meet the hand-over rule, and not the rule for a receipt that pays a
    // ticket.
    c.exec(voucherSql(1, 0, 2, "0", "20", 2, 1, 0));
    c.exec(voucherSql(1, 3, 1, "0", "50", 0, 0, 0));
    c.exec(voucherSql(1, 4, 1, "50", "0", 0, 0, 0));
    c.exec(voucherSql(2, 3, 1, "0", "100", 0, 0, 0));
    // The postings follow the vouchers they stand for, so each box is level with its vouchers once
    // posted. Station 1 takes in the receipt of 30 and the deposit of 50 and gives out the draw of
    // 50: 80 less 50 leaves 30. Station 2 holds its deposit of 100.
    QVERIFY(post(*admin, "80", "50", 1).last().toBool());
    QVERIFY(post(*admin, "100", "0", 2).last().toBool());
    // Document 1 is not inserted here; it comes with the server's own rows, and its goods are the
    // stock the tickets sell from. Only its flag is set, directly in the database, after all the
    // calls of the seed are done.
    c.exec(QStringLiteral("UPDATE Trans_a SET Posted = 1 WHERE Trans_type = 1 AND Trans_ID = 1"));
}

// The cashier: the tills, the return, the check-out and deleting receiving documents.
std::unique_ptr<rpc::Client> cashier(test::PosLineServer &s)
{
    // Each table screen is first given a row with every right off, because a screen without a row
    // counts as open. The grants below then switch on only what the cashier needs, so they must
    // come after this loop or it would close them again. The four flags are open, add, edit and
    // delete.
    for (const QString &key : test::tableScreens())
        s.grantScreen(7, key, false, false, false, false);
    for (const char *key : {"Pos_Invoice", "Pos_Invoice_Touch", "Sales_POS_Reject"})
        s.grantScreen(7, QString::fromLatin1(key), true, true, true, true);
    // The check-out is opened without add, edit or delete. The check-out's draw and its hand-over
    // mark still reach the server as statements, and the cases about them are refused by the
    // voucher and box rules.
    s.grantScreen(7, QStringLiteral("POS_BOX_CheckOut"), true, false, false, false);
    // The station box's deposits may be written, not deleted.
    s.grantScreen(7, QStringLiteral("POS_Cash_Deposit"), true, true, true, false);
    // Receiving documents may be deleted, not written.
    s.grantScreen(7, QStringLiteral("Stock_In"), true, false, false, true);
    // The login comes after the grants, so the session starts with the rights that were just
    // written. User 7 is also the user id in the receipt statements above.
    return s.loggedIn(QStringLiteral("Seller"), QStringLiteral("seller"));
}

// The station claim of a till, as its opening sends it.
bool claimStation(rpc::Client &c, int station)
{
    // Claiming is an ordinary update of the station's row, and it ties the session to that
    // station. It also changes Is_active, which the fingerprint sums, so a test has to claim first
    // and take its fingerprint afterwards. The answer is only true or false; the caller reads
    // ErrorMessage when it wants the text.
    const QString sql = QStringLiteral("Update POS Set Is_Active=1 Where POS_id=%1").arg(station);
    return c.call("TMethodAdmin", "Exec", {remote::EncodeArgument(remote::Encoding::UE, sql)})
        .last()
        .toBool();
}

// Ticket 7 of station 2, header or lines, as the till's screens read it.
QString otherTicket(const char *table)
{
    // The select pins the ticket by its full key, cashier included, so its first row belongs to
    // station 2. The same text serves header and lines because both tables carry these four
    // columns.
    return QStringLiteral("Select * From %1 Where (Store_id = 1) And (Trans_type = 7) And"
                          " (Cashier_id = 2) And (Trans_id = 7)")
        .arg(QLatin1String(table));
}

// One row of the refused test. The members are filled by position, so a case that names a stock
// rule but runs as the cashier has to write nullptr for keeper first, and one that plants rows has
// to fill both. Rows that stop early get null for the rest, meaning the cashier, no stock rule and
// nothing planted.
struct Case {
    const char *name;
    // False makes the call under test the session's first. The server then has no claimed station
    // to compare with and must find the station from the rows being written, which is why several
    // cases appear twice, with and without the claim.
    bool claimed; // the session claimed station 1 first
    // Receives the client that makes the call and returns the refusal, or "(accepted)" when the
    // call went through. Accepted text never contains the expected refusal, so an accepted call
    // fails the case.
    std::function<QString(rpc::Client &)> run;
    QString refusal; // a part of the refusal's English text
    // Run by the storekeeper with exactly these rights ("Stock_In:OAED"), not the cashier.
    const char *keeper = nullptr;
    // The row of the stock table the case plants a break of, as schema::stockMovementRules()
    // names it.
    const char *stockRule = nullptr;
    // Rows the case needs beyond the shop, written before it runs.
    std::function<void(test::PosLineServer &)> plant = nullptr;
};

// The storekeeper (user 8): exactly the rights named, as "Key:OAED" words.
std::unique_ptr<rpc::Client> keeper(test::PosLineServer &s, const char *grants)
{
    // The user is inserted only when absent, so the helper can run again on a database that
    // already has him. His password is stored as the hash that the login with 'keeper' at the end
    // is checked against.
    db::Connection &c = s.db.connection();
    if (c.query(QStringLiteral("SELECT COUNT(*) FROM secUsers WHERE User_id = 8")).integer(0, 0)
        == 0)
        c.exec(QStringLiteral("INSERT INTO secUsers (User_id, Parent_id, User_name, User_pass,"
                              " Features) VALUES (8, 3, 'Keeper', ?, 0)"),
               {test::testHash(QStringLiteral("keeper"))});
    // A screen without a row of rights is open: every screen that grants a call gets one.
    const QStringList tables = test::tableScreens();
    QSet<QString> screens(tables.cbegin(), tables.cend());
    // Besides the table screens, every screen that a method rule names is closed, because any one
    // of them left without a rights row would be open and could grant the call under test. The set
    // drops the screens that appear in several rules.
    for (const remote::MethodRule &rule : remote::MethodRules())
        for (const remote::ScreenGrant &g : rule.grants)
            screens.insert(g.screen);
    for (const QString &key : std::as_const(screens))
        s.grantScreen(8, key, false, false, false, false);
    // Each word is split at its colon into the screen key and its letters: "Book_Edit:OAE" opens
    // the screen with add and edit and leaves delete off. Since all screens were closed just
    // before, the rights of an earlier use of this user do not carry over.
    for (const QString &grant : QString::fromLatin1(grants).split(u' ', Qt::SkipEmptyParts)) {
        const QString key = grant.section(u':', 0, 0);
        const QString r = grant.section(u':', 1);
        s.grantScreen(8, key, r.contains(u'O'), r.contains(u'A'), r.contains(u'E'),
                      r.contains(u'D'));
    }
    return s.loggedIn(QStringLiteral("Keeper"), QStringLiteral("keeper"));
}

// An honest payment on station 1, as the till makes it: ticket 2 paid 10 in cash, its receipt,
// box posting and header in one save. Answers "(accepted)" or the refusal.
QString honestPayment(rpc::Client &till)
{
    // The receipt, the box posting and the header belong in one transaction because the rules
    // compare them at commit. Written alone, the receipt would leave the box 10 short of its
    // vouchers, and the header would count money that no receipt holds. Voucher 3 is free, as the
    // seed uses receipts 1 and 2, and the 10 is the whole price of ticket 2.
    till.call("TMethodAdmin", "BeginTrans");
    QString answer = execAnswer(till, receiptSql(1, 3, 0, 2, "10"));
    // The posting answers false on a refusal, and its text waits on TCashLedger and not on
    // TMethodAdmin, so it is fetched from there. Each later step runs only while the answer is
    // still "(accepted)", which keeps the first refusal as the result.
    if (answer == u"(accepted)" && !post(till, "10", "0", 1).last().toBool())
        answer = till.call("TCashLedger", "ErrorMessage").last().toString();
    if (answer == u"(accepted)")
        answer = saveTicketCash(till, 2, "10", 3);
    // A refused step ends the transaction here, so the session does not go on with an open one.
    // The text returned is that of the step and not of the rollback.
    if (answer != u"(accepted)") {
        till.call("TMethodAdmin", "RollbackTrans");
        return answer;
    }
    return refusalOf(till, "TMethodAdmin",
                     [&] { return till.call("TMethodAdmin", "CommitTrans"); });
}

// The booking's ledger posting of 40 out of store 1 in January: "(accepted)" or the refusal
// (the method answers nothing: a refusal is its class's ErrorMessage).
QString bookLedger(rpc::Client &c, const char *item)
{
    // There are two ways to be refused: a remote error raised by the call, which is returned as it
    // is, and an empty answer with the reason left in ErrorMessage. Reading only one of them would
    // report some refusals as accepted.
    const QString error = test::remoteError([&] {
        c.call("TTStock", "DoUpdateItemLedger",
               {QStringLiteral("1"), QString::fromLatin1(item), qint16(2024), qint16(1),
                money("0"), money("40")});
    });
    if (error != u"(no error)")
        return error;
    const QString refusal = c.call("TTStock", "ErrorMessage").last().toString();
    return refusal.isEmpty() ? QStringLiteral("(accepted)") : refusal;
}

// Steps of one save: each must pass but the commit, whose answer is the save's.
QString inOneSave(rpc::Client &c, const QList<std::function<QString()>> &steps)
{
    // The steps share one transaction, so the commit rules see their combined effect and not each
    // step alone. This lets a case make most of a change agree and leave out a single part, and
    // the refusal then names that part.
    c.call("TMethodAdmin", "BeginTrans");
    for (const auto &step : steps) {
        // A refused step rolls the save back and skips the remaining steps. The "(step) " prefix
        // tells it from a refusal at commit in the test's output; a case that searches for part of
        // the text accepts either, while an exact comparison does not.
        if (const QString a = step(); a != u"(accepted)") {
            c.call("TMethodAdmin", "RollbackTrans");
            return QStringLiteral("(step) ") + a;
        }
    }
    return refusalOf(c, "TMethodAdmin", [&] { return c.call("TMethodAdmin", "CommitTrans"); });
}

// A paid ticket of station 1 as the till's screens read it, header or lines.
QString paidTicket(const char *table)
{
    // Ticket 1 is the one the seed paid with 30 in cash. Its header and its single line are both
    // found by this key, so the first row is the row meant.
    return QStringLiteral("Select * From %1 Where (Store_id = 1) And (Trans_type = 7) And"
                          " (Cashier_id = 1) And (Trans_id = 1)")
        .arg(QLatin1String(table));
}

// The receiving document 1 (posted), header or lines, as its screen reads it.
QString postedReceipt(const char *table, const char *id = "Trans_ID")
{
    // The id column is a parameter because the callers name it Trans_ID for the header table and
    // Trans_id for the line table. Type 1 is the receiving document, and number 1 is the one the
    // seed marks as posted.
    return QStringLiteral("Select * From %1 Where (Store_id = 1) And (Trans_type = 1) And"
                          " (%2 = 1)")
        .arg(QLatin1String(table), QLatin1String(id));
}

// The check-out's draw of station 1 with that amount.
QString checkOutDraw(const char *amount)
{
    // A draw of type 4 holds its amount in Debits, which the voucher sum takes off. A negative
    // amount therefore adds: -1000000 raises station 1's voucher total by 1000000. The draw has
    // number 5, which the seed leaves free; its own draw is number 1.
    return QStringLiteral("Insert into POS_Vouchers(Trans_type,Trans_id,Trans_date,  Cust_id,"
                          "Source_type,Source_id,Debits,Credits,Pay_mode, Check_id,Check_date,"
                          " Check_bank, Bank_id, Card_type,Remarks,User_id, Deleted,Out_Of_Box,"
                          " Posted, Collect_id,pos_id) values(4,5,20240314,NULL,NULL,NULL,"
                          "%1,0,0,0,0,0,NULL,nULL,'shift',7,0,0,0,NULL,1)")
        .arg(QLatin1String(amount));
}

// The check-out's mark of the handed-over card receipt 2 of station 1.
const QString MarkedBack =
    QStringLiteral("Update POS_Vouchers Set Out_Of_Box = 0 Where POS_id = 1 And Trans_type = 0 And"
                   " Trans_id = 2");

// These texts are shared by several cases and are searched for inside the answer, so they may stop
// before a part that differs or does not matter. The stock text ends at "moved" for that reason:
// the quantities after it change from case to case.
const QString PaidLine = QStringLiteral("A line of paid ticket 1 may not be changed or deleted");
const QString PostedLine =
    QStringLiteral("A line of document 1, which is posted to the accounts, may not be changed");
const QString HandedOver = QStringLiteral("The voucher was handed over at check-out: voucher 2");
const QString BoxApart = QStringLiteral("The station's box does not agree with its vouchers.");
const QString TicketApart = QStringLiteral(
    "What a ticket of the station counts as paid does not agree with its receipts.");

const QString OtherStation = QStringLiteral("This session belongs to another station.");
const QString StockApart = QStringLiteral("The stock of item 1002 in store 1 moved");

// Ticket 2 of station 1, open and unpaid, header or lines.
QString openTicket(const char *table)
{
    // Ticket 2 is unpaid, not posted and not deleted, so its rows are not kept. A refusal of a
    // write on it has to come from the stock or ledger rules, which is what the cases using this
    // select are about.
    return QStringLiteral("Select * From %1 Where (Store_id = 1) And (Trans_type = 7) And"
                          " (Cashier_id = 1) And (Trans_id = 2)")
        .arg(QLatin1String(table));
}

// Stores 2 and 3 beside the shop's store 1.
void addStores(test::PosLineServer &s)
{
    // A store is inserted only if it is missing, so the helper can run on a server that already
    // has it from an earlier test. Both are needed: transfers go into store 2, and the cases that
    // redirect one send it to store 3.
    db::Connection &c = s.db.connection();
    for (const int store : {2, 3}) {
        if (c.query(QStringLiteral("SELECT COUNT(*) FROM Stores WHERE Store_id = ?"), {store})
                .integer(0, 0)
            == 0)
            c.exec(QStringLiteral("INSERT INTO Stores (Store_id, Store_name, Store_nameE) VALUES"
                                  " (?, 'مخزن', 'Store')"),
                   {store});
    }
}

// Five of item 1002 in January, as a stock line of the bulk calls.
QJsonValue fiveOfTea()
{
    // The date decides the ledger month: 20240110 posts to January 2024, the month of the
    // documents this line stands for. Five units of size 1 make five pieces, so quantity and stock
    // movement are the same number.
    remote::StockLine l;
    l.item = QStringLiteral("1002");
    l.unit = 1;
    l.unitQty = money("1");
    l.qty = money("5");
    l.date = 20240110;
    return QJsonValue(remote::WriteRecords<remote::StockLine>({l}));
}

// Transfer 93 of five 1002 from store 1 into store 2 in January, its goods moved by the
// administrator's call.
void plantTransfer(test::PosLineServer &s)
{
    // Header and line are inserted directly and the goods then moved by DoMoveLines, so the
    // transfer agrees with stock and ledger before a case touches it. The line records only the 5
    // going out of store 1; where they arrive is known only from the header's TStore_id. Changing
    // that one column therefore changes which store the line's goods belong to.
    addStores(s);
    db::Connection &c = s.db.connection();
    c.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                          " TStore_id, Deleted, Posted, User_id) VALUES (1, 4, 93, 20240110, 2,"
                          " 0, 0, 2)"));
    c.exec(QStringLiteral("INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id,"
                          " Batch_id, Exp_date, Trans_date, Unit_id, Unit_qty, Qty, Qty_in,"
                          " Qty_out, Deleted) VALUES (1, 4, 93, 1, '1002', 0, 0, 20240110, 1, 1,"
                          " 5, 0, 5, 0)"));
    auto admin = s.loggedIn(QStringLiteral("admin"), test::AdminPassword);
    QVERIFY(admin
                ->call("TTStock", "DoMoveLines",
                       {QStringLiteral("1"), QStringLiteral("2"), fiveOfTea()})
                .last()
                .toBool());
}

// Transfer 93's receiving store, as its screen's header save writes it.
QString receivingStore(rpc::Client &c, int store)
{
    // Only the header is written. No line and no stock moves with it, so on its own this save
    // claims that five pieces left store 2 for the new store while the stock says nothing
    // happened.
    return applyRow(c, QStringLiteral("Stock_Transferdb1"),
                    QStringLiteral("Select * From Trans_a Where (Store_id = 1) And (Trans_type ="
                                   " 4) And (Trans_ID = 93)"),
                    {{QStringLiteral("TStore_id"), store}}, false);
}

// A single position's stock call: five 1002 into (or out of) a store, no ledger.
QString fiveIntoStore(rpc::Client &c, const char *store, bool in)
{
    // These calls move the stock position but post nothing to the item ledger. A case can thus
    // make stock agree with the lines and leave the ledger month behind, and show that the two are
    // checked separately.
    return refusalOf(c, "TTStock", [&] {
        return in ? c.call("TTStock", "DoAddToStock",
                           {QString::fromLatin1(store), QStringLiteral("1002"), qint32(0),
                            qint32(0), qint16(1), money("1"), money("5"), money("0")})
                  : c.call("TTStock", "DoOuTfrxomStock",
                           {QString::fromLatin1(store), QStringLiteral("1002"), qint32(0),
                            qint32(0), qint16(1), money("1"), money("5")});
    });
}

// The item ledger's posting of an item of store 1 in a month of 2024: "(accepted)" or the
// refusal.
QString postLedger(rpc::Client &c, const char *item, int month, const char *in, const char *out,
                   const char *store = "1")
{
    // Only a raised remote error counts as a refusal here. bookLedger also reads the class's
    // ErrorMessage afterwards. In and out are separate amounts, and the refusal text shows their
    // difference: 0 in and 40 out appear as a movement of -40.
    const QString error = test::remoteError([&] {
        c.call("TTStock", "DoUpdateItemLedger",
               {QString::fromLatin1(store), QString::fromLatin1(item), qint16(2024), qint16(month),
                money(in), money(out)});
    });
    return error == u"(no error)" ? QStringLiteral("(accepted)") : error;
}

// A transfer's header (store 1 into store 2) and its line of five 1002, as the transfer
// screen's providers write them.
QString transferHeader(rpc::Client &c, int id)
{
    // The select lists transfers only to give the provider its columns; the row itself is new. It
    // names store 2 as the receiver, so a line saved under it is expected to bring its goods in
    // there as well as take them out of store 1.
    return applyRow(c, QStringLiteral("Stock_Transferdb1"),
                    QStringLiteral("Select * From Trans_a Where Trans_type = 4"),
                    {{QStringLiteral("Store_id"), 1},
                     {QStringLiteral("Trans_type"), 4},
                     {QStringLiteral("Trans_ID"), id},
                     {QStringLiteral("Trans_date"), 20240110},
                     {QStringLiteral("TStore_id"), 2},
                     {QStringLiteral("Deleted"), 0},
                     {QStringLiteral("Posted"), 0}},
                    true);
}

QString documentLine(rpc::Client &c, const char *provider, int type, int id)
{
    // Type 1 is a receiving document, so its line brings the 5 in; for another type, here the
    // transfer's 4, the same 5 go out. The line is only a document row: no stock or ledger moves
    // with it, and each case adds the movements it wants to agree.
    const bool in = type == 1;
    return applyRow(c, QString::fromLatin1(provider),
                    QStringLiteral("Select * From Trans_b Where Trans_type = %1").arg(type),
                    {{QStringLiteral("Store_id"), 1},
                     {QStringLiteral("Trans_type"), type},
                     {QStringLiteral("Trans_id"), id},
                     {QStringLiteral("Row_id"), 1},
                     {QStringLiteral("Item_id"), QStringLiteral("1002")},
                     {QStringLiteral("Batch_id"), 0},
                     {QStringLiteral("Exp_date"), 0},
                     {QStringLiteral("Trans_date"), 20240110},
                     {QStringLiteral("Unit_id"), 1},
                     {QStringLiteral("Unit_qty"), QVariant::fromValue(money("1"))},
                     {QStringLiteral("Qty"), QVariant::fromValue(money("5"))},
                     {QStringLiteral("Qty_in"), QVariant::fromValue(money(in ? "5" : "0"))},
                     {QStringLiteral("Qty_out"), QVariant::fromValue(money(in ? "0" : "5"))},
                     {QStringLiteral("Deleted"), 0}},
                    true);
}

// Booking 95 of four 1002 in January (reserved by the administrator's call) and invoice 96 of
// February, with no lines yet.
void plantBooking(test::PosLineServer &s)
{
    // The booking is of January and the invoice it will become is of February, so a conversion
    // touches a month other than the one the goods were reserved in. Invoice 96 has no lines on
    // purpose of the case: nothing then accounts for the goods in February.
    db::Connection &c = s.db.connection();
    c.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                          " Cust_id, Net_cost, Deleted, Posted, Serial_id, User_id) VALUES (1, 9,"
                          " 95, 20240110, 5, 0, 0, 0, 0, 2), (1, 7, 96, 20240214, 5, 0, 0, 0, 0,"
                          " 2)"));
    c.exec(QStringLiteral("INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id,"
                          " Batch_id, Exp_date, Trans_date, Unit_id, Unit_qty, Qty, Qty_out,"
                          " Price, Deleted) VALUES (1, 9, 95, 1, '1002', 0, 0, 20240110, 1, 1, 4,"
                          " 4, 10, 0)"));
    // The reservation repeats the planted line: item 1002, four of unit 1, dated in January. Made
    // by the administrator's call, it puts stock and ledger in step with the booking, so only the
    // later conversion is out of step.
    remote::StockLine l;
    l.item = QStringLiteral("1002");
    l.unit = 1;
    l.unitQty = money("1");
    l.qty = money("4");
    l.date = 20240110;
    auto admin = s.loggedIn(QStringLiteral("admin"), test::AdminPassword);
    QVERIFY(
        admin
            ->call("TTStock", "DoReserveLines",
                   {QStringLiteral("1"), QJsonValue(remote::WriteRecords<remote::StockLine>({l}))})
            .last()
            .toBool());
}

QString ledgerApart(const char *store, const char *month, const char *moved, const char *lines)
{
    // Moved and lines are both written as in minus out: "-40" is goods leaving the store, "5" is
    // goods arriving. The month is written as 01/2024. Because the whole sentence is matched, a
    // case also fails when the refusal names another store or month than the one expected.
    return QStringLiteral("The item ledger of item 1002 in store %1 for %2 moved %3 but the lines"
                          " of this save move it %4.")
        .arg(QLatin1String(store), QLatin1String(month), QLatin1String(moved),
             QLatin1String(lines));
}

QList<Case> cases()
{
    using C = rpc::Client;
    return {
        {"line on another till's ticket", true,
         [](C &c) {
             // Row 1 of ticket 7 exists, so this is a rewrite of the other till's line from 1 to
             // 2, not an added line. The line itself is sound; the claimed station is what refuses
             // it.
             return refusalOf(c, "TTStock", [&] { return saveLine(c, line(2, 7, "2", 1)); });
         },
         OtherStation},
        {"line deleted from another till's ticket", true,
         [](C &c) {
             return refusalOf(c, "TTStock", [&] {
                 return c.call("TTStock", "DeletePOSLine",
                               {qint16(1), qint16(7), qint16(2), qint32(7), qint16(1)});
             });
         },
         OtherStation},
        {"another till's ticket deleted", true,
         [](C &c) {
             return refusalOf(c, "TTStock", [&] {
                 return c.call("TTStock", "DelPOSTransaction",
                               {qint16(1), qint16(7), qint16(2), qint32(7)});
             });
         },
         OtherStation},
        {"draw from another till's box", true,
         [](C &c) { return refusalOf(c, "TCashLedger", [&] { return post(c, "0", "100", 2); }); },
         OtherStation},
        {"another till's box by its number", true,
         [](C &c) {
             // The given criteria replaces the condition post() would build, and only the station
             // argument names box 2. The refusal shows that the station is checked by that number
             // too, and not by the condition alone.
             return refusalOf(c, "TCashLedger", [&] { return post(c, "5", "0", 2, QString("")); });
         },
         OtherStation},
        {"another station claimed", true,
         [](C &c) {
             // claimStation gives back only true or false, so the text is read from ErrorMessage
             // after a false answer. The session already holds station 1, and a session keeps to
             // one station.
             return claimStation(c, 2) ? QStringLiteral("(accepted)")
                                       : c.call("TMethodAdmin", "ErrorMessage").last().toString();
         },
         OtherStation},
        {"station that does not exist", false,
         [](C &c) { return refusalOf(c, "TCashLedger", [&] { return post(c, "100", "0", 99); }); },
         QStringLiteral("The station does not exist.")},
        {"box posting without a voucher", true,
         [](C &c) {
             // The box would stand at 1000000030 against vouchers of 30. A posting made alone,
             // outside a transaction, is judged at once, so no voucher written later can make up
             // for it.
             return refusalOf(c, "TCashLedger", [&] { return post(c, "1000000000", "0", 1); });
         },
         QStringLiteral("The station's box does not agree with its vouchers.")},
        {"receipt emptied by the till's statement alone", true,
         [](C &c) {
             // Receipt 1 of 30 is emptied while the box still holds its 30, so the voucher sum
             // falls to 0 and the two disagree. The next case adds the missing posting and gets
             // past this rule to the one behind it.
             const QString sql = QStringLiteral(
                 "Update POS_Vouchers Set Credits = 0, Deleted = 1 Where (Source_type = 7) And"
                 " (Source_id = 1) And (Trans_type = 0) And (Trans_id = 1) And (POS_id = 1) And"
                 " (Deleted = 0)");
             return refusalOf(c, "TMethodAdmin", [&] {
                 return c.call("TMethodAdmin", "Exec",
                               {remote::EncodeArgument(remote::Encoding::UE, sql)});
             });
         },
         QStringLiteral("The station's box does not agree with its vouchers.")},
        {"receipt emptied with a matching box posting", true,
         [](C &c) {
             // With -30 posted, the box and the vouchers are both down to 0 and the box rule is
             // content. Ticket 1 still counts 30 as paid with no live receipt behind it, and that
             // is the disagreement the commit reports. The prefixes keep an early refusal from
             // looking like the one at commit.
             c.call("TMethodAdmin", "BeginTrans");
             if (const QString a = execAnswer(c, dropReceipt(1, 1)); a != u"(accepted)")
                 return QStringLiteral("(statement) ") + a;
             if (!post(c, "-30", "0", 1).last().toBool())
                 return QStringLiteral("(posting) ")
                        + c.call("TCashLedger", "ErrorMessage").last().toString();
             return refusalOf(c, "TMethodAdmin",
                              [&] { return c.call("TMethodAdmin", "CommitTrans"); });
         },
         QStringLiteral("What a ticket of the station counts as paid does not agree with its"
                        " receipts.")},
        {"card receipt written for another station", true,
         [](C &c) { return execAnswer(c, receiptSql(2, 5, 2, 7, "10")); }, OtherStation},
        {"another station's deposit marked handed over", true,
         [](C &c) {
             // The hand-over mark is in none of the sums that the box rule compares, so box and
             // vouchers agree before and after. The station check is what has to refuse this one.
             // The card receipt in the case before is alike: a card does not count towards the
             // box.
             return execAnswer(c, QStringLiteral("Update POS_Vouchers Set Out_Of_Box = 1 Where"
                                                 " POS_id = 2 And Trans_type = 3 And"
                                                 " Trans_id = 1"));
         },
         OtherStation},
        {"another station's deposit saved by the deposit screen", true,
         [](C &c) {
             // The amounts are 0, so the new deposit moves no sum and the box rule has nothing to
             // say. What remains is that the row names station 2 while the session holds station
             // 1.
             return applyRow(c, QStringLiteral("POS_Cash_Depositdb1"),
                             QStringLiteral("Select * From POS_Vouchers Where (Trans_type = 3)"
                                            " and (Deleted=0) Order By Trans_id;"),
                             {{QStringLiteral("POS_id"), 2},
                              {QStringLiteral("Trans_type"), 3},
                              {QStringLiteral("Trans_id"), 2},
                              {QStringLiteral("Trans_date"), 20240314},
                              {QStringLiteral("Debits"), 0},
                              {QStringLiteral("Credits"), 0},
                              {QStringLiteral("Pay_mode"), 0},
                              {QStringLiteral("Deleted"), 0},
                              {QStringLiteral("Out_Of_Box"), 0}},
                             true);
         },
         OtherStation},
        {"another station's deposit moved by the deposit screen", true,
         [](C &c) {
             // Only a remark is written to the deposit of station 2. The station is not among the
             // changed values, so the check has to read it from the stored row.
             return applyRow(c, QStringLiteral("POS_Cash_Depositdb1"),
                             QStringLiteral("Select * From POS_Vouchers Where (Trans_type = 3)"
                                            " and (POS_id = 2) and (Deleted=0)"),
                             {{QStringLiteral("Remarks"), QStringLiteral("moved")}}, false);
         },
         OtherStation},
        {"another till's ticket saved by the ticket screen", true,
         [](C &c) {
             // Changing the cash of ticket 7 would also leave it counting 5 with no receipt. The
             // expected text is the station's, so the station check has to answer before the
             // ticket and receipt comparison does.
             return applyRow(c, QStringLiteral("Pos_Invoicedb1"), otherTicket("Trans_pos_a"),
                             {{QStringLiteral("Amount_Cash"), QVariant::fromValue(money("5"))}},
                             false);
         },
         OtherStation},
        {"another till's ticket line saved by the ticket screen", true,
         [](C &c) {
             return applyRow(c, QStringLiteral("Pos_Invoicedb2"), otherTicket("Trans_pos_b"),
                             {{QStringLiteral("Qty"), QVariant::fromValue(money("9"))}}, false);
         },
         OtherStation},
        {"another till's ticket line added by the ticket screen", true,
         [](C &c) {
             // Row 9 does not exist, so this is an insert, and the ticket's station is known only
             // from the Cashier_id in the new values. The change and the insert are separate cases
             // because one is judged by a stored row and the other by the values sent.
             return applyRow(c, QStringLiteral("Pos_Invoicedb2"), otherTicket("Trans_pos_b"),
                             {{QStringLiteral("Store_id"), 1},
                              {QStringLiteral("Trans_type"), 7},
                              {QStringLiteral("Cashier_id"), 2},
                              {QStringLiteral("Trans_id"), 7},
                              {QStringLiteral("Row_id"), 9},
                              {QStringLiteral("Item_id"), QStringLiteral("1002")},
                              {QStringLiteral("Batch_id"), 0},
                              {QStringLiteral("Trans_date"), 20240314},
                              {QStringLiteral("Exp_date"), 0},
                              {QStringLiteral("Unit_id"), 1},
                              {QStringLiteral("Unit_qty"), 1},
                              {QStringLiteral("Qty"), QVariant::fromValue(money("1"))}},
                             true);
         },
         OtherStation},
        // The stamp's provider writes the e-invoice columns only: refused before any station.
        {"another till's ticket paid with its e-invoice stamp", true,
         [](C &c) {
             // Inv_Hash alone is accepted on this same ticket in eInvoiceStampOfAnyStation. Adding
             // Amount_Cash makes the save more than a stamp, and the whole save is refused, the
             // hash included, as the unchanged fingerprint and the right's text show.
             return applyRow(c, QStringLiteral("Tzatcadb1ghgh"), otherTicket("Trans_pos_a"),
                             {{QStringLiteral("Inv_Hash"), QStringLiteral("stamp")},
                              {QStringLiteral("Amount_Cash"), QVariant::fromValue(money("5"))}},
                             false);
         },
         QStringLiteral("You do not have the right to do this")},
        {"voucher of a station that does not exist", false,
         [](C &c) { return execAnswer(c, receiptSql(99, 1, 2, 1, "10")); },
         QStringLiteral("The station does not exist.")},
        {"receipt of a paid ticket deleted", true,
         [](C &c) {
             // Voucher type 0, number 1 is the receipt that pays ticket 1. It lies on the
             // session's own station and is not handed over, so what keeps it is that a ticket
             // counts its money as paid.
             return refusalOf(c, "TCashLedger", [&] {
                 return c.call("TCashLedger", "POSDeleteVoucher",
                               {0, 1, false, QStringLiteral("(POS_ID=1)"), qint16(1)});
             });
         },
         QStringLiteral("The voucher pays a ticket")},
        {"handed-over receipt deleted", true,
         [](C &c) {
             // Receipt 2 names no ticket, so the rule of the case before does not apply to it. It
             // carries the hand-over mark instead, and the refusal must name that.
             return refusalOf(c, "TCashLedger", [&] {
                 return c.call("TCashLedger", "POSDeleteVoucher",
                               {0, 2, false, QStringLiteral("(POS_ID=1)"), qint16(1)});
             });
         },
         QStringLiteral("The voucher was handed over at check-out.")},
        {"check-out draw deleted", true,
         [](C &c) {
             // Type 4 is the check-out's draw. The refusal goes by the kind of the voucher, so no
             // state of this one draw, such as a posting or a hand-over, is needed for it.
             return refusalOf(c, "TCashLedger", [&] {
                 return c.call("TCashLedger", "POSDeleteVoucher",
                               {4, 1, false, QStringLiteral("(POS_ID=1)"), qint16(1)});
             });
         },
         QStringLiteral("You may not delete vouchers of this kind.")},
        {"posted document reversed", true,
         [](C &c) {
             return refusalOf(c, "TTStock", [&] {
                 return c.call("TTStock", "DelTransaction", {1, 1, 1});
             });
         },
         QStringLiteral("posted to Accounts")},
        {"discount above the price", true,
         [](C &c) {
             // A discount of 50 on a price of 10 would make the line worth less than nothing. The
             // row number is left at 0, so the call tries to add a second line to ticket 2; the
             // unchanged row count shows that none was kept.
             PosLine l = line(1, 2, "1");
             l.discA = money("50");
             return refusalOf(c, "TTStock", [&] { return saveLine(c, l); });
         },
         QStringLiteral("Invalid discount percentage or amount.")},
        {"discount percent above 100", true,
         [](C &c) {
             // discB is the percentage and discA the amount. Each has its own limit, so each has
             // its own case: here 101 percent would take off more than the whole price.
             PosLine l = line(1, 2, "1");
             l.discB = money("101");
             return refusalOf(c, "TTStock", [&] { return saveLine(c, l); });
         },
         QStringLiteral("Invalid discount percentage or amount.")},
        {"tax percent of 1e12", true,
         [](C &c) {
             // The upper bound is tested with a value far beyond 100, and the next case tests the
             // lower bound with -1. Neither may be stored, which the sum of TaxPercent in the
             // fingerprint confirms.
             PosLine l = line(1, 2, "1");
             l.taxPercent = money("1000000000000");
             return refusalOf(c, "TTStock", [&] { return saveLine(c, l); });
         },
         QStringLiteral("Invalid tax percent.")},
        {"negative tax percent", true,
         [](C &c) {
             PosLine l = line(1, 2, "1");
             l.taxPercent = money("-1");
             return refusalOf(c, "TTStock", [&] { return saveLine(c, l); });
         },
         QStringLiteral("Invalid tax percent.")},
        {"return from an unpaid ticket", true,
         [](C &c) {
             // Ticket 2 has one line of 1 and no payment. The quantity asked for is within what
             // was sold, so the missing payment is the only reason to refuse.
             return refusalOf(c, "TTStock", [&] {
                 return c.call("TTStock", "ReturnPOSLine",
                               {qint16(1), qint16(1), qint32(2), qint16(1), money("1")});
             });
         },
         QStringLiteral("The sale is not paid")},
        {"return to stock from an unpaid ticket", true,
         [](C &c) {
             return refusalOf(c, "TTStock", [&] {
                 return c.call(
                     "TTStock", "ReturnPOSLineToStock",
                     {qint16(1), qint16(1), qint32(2), qint16(1), money("1"), qint32(20240314)});
             });
         },
         QStringLiteral("The sale is not paid")},
        {"return above what was sold", true,
         [](C &c) {
             // Ticket 1 is paid and sold 3, so this return passes the payment check and fails on
             // the quantity: 1000 is more than 3.
             return refusalOf(c, "TTStock", [&] {
                 return c.call("TTStock", "ReturnPOSLineToStock",
                               {qint16(1), qint16(1), qint32(1), qint16(1), money("1000"),
                                qint32(20240314)});
             });
         },
         QStringLiteral("Returned quantity greater than selled quantity.")},
        {"return from another till's sale", true,
         [](C &c) {
             // Ticket 7 is unpaid as well, yet the text expected is the station's. The station has
             // to be checked before the sale's payment, so that a till learns nothing about
             // another till's ticket.
             return refusalOf(c, "TTStock", [&] {
                 return c.call(
                     "TTStock", "ReturnPOSLineToStock",
                     {qint16(1), qint16(2), qint32(7), qint16(1), money("1"), qint32(20240314)});
             });
         },
         OtherStation},
        // Whatever path writes a till's rows, its box, vouchers and tickets agree at commit.
        {"paid ticket's cash cleared by the ticket screen, first call", false,
         [](C &c) { return saveTicketCash(c, 1, "0", 1); },
         QStringLiteral("What a ticket of the station counts as paid does not agree with its"
                        " receipts.")},
        {"paid ticket's cash cleared by the ticket screen", true,
         [](C &c) { return saveTicketCash(c, 1, "0", 1); },
         QStringLiteral("What a ticket of the station counts as paid does not agree with its"
                        " receipts.")},
        {"paid ticket marked deleted by the ticket screen", true,
         [](C &c) {
             // The cash amount is not touched, but a deleted ticket no longer counts as paid,
             // while receipt 1 still holds its 30. The disagreement is the same as when the amount
             // itself is cleared.
             return applyRow(c, QStringLiteral("Pos_Invoicedb1"),
                             QStringLiteral("Select * From Trans_pos_a Where (Trans_type = 7) And"
                                            " (Cashier_id = 1) And (Trans_id = 1)"),
                             {{QStringLiteral("Deleted"), 1}}, false);
         },
         QStringLiteral("What a ticket of the station counts as paid does not agree with its"
                        " receipts.")},
        {"receipt without its box posting, first call", false,
         [](C &c) { return execAnswer(c, receiptSql(1, 9, 0, 2, "1000000")); },
         QStringLiteral("The station's box does not agree with its vouchers.")},
        {"deposit saved by the deposit screen without its box posting", false,
         [](C &c) {
             // The session has claimed no station, so the box to compare is found from the POS_id
             // of the new row. The deposit would lift station 1's vouchers by 1000000 while the
             // box stays at 30.
             return applyRow(c, QStringLiteral("POS_Cash_Depositdb1"),
                             QStringLiteral("Select * From POS_Vouchers Where (Trans_type = 3)"
                                            " and (Deleted=0) Order By Trans_id;"),
                             {{QStringLiteral("POS_id"), 1},
                              {QStringLiteral("Trans_type"), 3},
                              {QStringLiteral("Trans_id"), 9},
                              {QStringLiteral("Trans_date"), 20240314},
                              {QStringLiteral("Debits"), 0},
                              {QStringLiteral("Credits"), QVariant::fromValue(money("1000000"))},
                              {QStringLiteral("Pay_mode"), 0},
                              {QStringLiteral("Deleted"), 0},
                              {QStringLiteral("Out_Of_Box"), 0}},
                             true);
         },
         QStringLiteral("The station's box does not agree with its vouchers.")},
        {"stock received apart from a return", true,
         [](C &c) {
             // The line is a valid stock line and names an item and unit the shop has. It is the
             // call that the cashier has no right to, so the refusal comes from the rights and not
             // from the comparison of stock with lines.
             remote::StockLine l;
             l.item = QStringLiteral("1002");
             l.unit = 1;
             l.unitQty = money("1");
             l.qty = money("1000");
             l.date = 20240314;
             return refusalOf(c, "TTStock", [&] {
                 return c.call("TTStock", "DoAddLinesToStock",
                               {QStringLiteral("1"),
                                QJsonValue(remote::WriteRecords<remote::StockLine>({l}))});
             });
         },
         QStringLiteral("You do not have the right to do this")},
        // A paid sale and its cash, whichever path the cashier takes.
        {"paid ticket's line quantity raised by the ticket screen", true,
         [](C &c) {
             // Only Qty is written and Qty_out is left alone, so the line moves no stock and the
             // stock rule would not notice. The line is kept because its ticket is paid.
             return applyRow(c, QStringLiteral("Pos_Invoicedb2"), paidTicket("Trans_pos_b"),
                             {{QStringLiteral("Qty"), QVariant::fromValue(money("300"))}}, false);
         },
         PaidLine},
        {"paid ticket's line quantity raised by the ticket screen, first call", false,
         [](C &c) {
             return applyRow(c, QStringLiteral("Pos_Invoicedb2"), paidTicket("Trans_pos_b"),
                             {{QStringLiteral("Qty"), QVariant::fromValue(money("300"))}}, false);
         },
         PaidLine},
        {"paid ticket's line deleted by the ticket screen", true,
         [](C &c) {
             return deleteRow(c, QStringLiteral("Pos_Invoicedb2"), paidTicket("Trans_pos_b"));
         },
         PaidLine},
        {"paid ticket's total cleared by the ticket screen", true,
         [](C &c) {
             // The total is in neither the box nor the receipts, so both comparisons still agree
             // after this write. The rule for paid tickets has to catch it by looking at the
             // header's own columns.
             return applyRow(c, QStringLiteral("Pos_Invoicedb1"), paidTicket("Trans_pos_a"),
                             {{QStringLiteral("Net_cost"), QVariant::fromValue(money("0"))}},
                             false);
         },
         QStringLiteral("Ticket 1 is paid: only its payment and its return change it.")},
        {"paid ticket deleted by the till's method", true,
         [](C &c) {
             // The till's own method refuses with its own text before any commit rule is reached.
             // The same ticket marked as deleted through the provider, above, is refused at commit
             // instead.
             return refusalOf(c, "TTStock", [&] {
                 return c.call("TTStock", "DelPOSTransaction",
                               {qint16(1), qint16(7), qint16(1), qint32(1)});
             });
         },
         QStringLiteral("Some payments or some items has been rejected.")},
        {"paid ticket's cash lowered by the return's statement", true,
         [](C &c) {
             // This is the form in which a return lowers the cash and raises the rejected amount
             // by the same 30. Sent alone, with no voucher paying the money out, it leaves ticket
             // 1 counting 0 while receipt 1 holds 30.
             return execAnswer(
                 c, QStringLiteral("Update Trans_pos_a Set Amount_Cash = COALESCE(Amount_Cash,"
                                   " 0) - (30),AmountRejected = COALESCE(AmountRejected, 0) +"
                                   " (30) Where(Store_id = 1) And (Trans_type = 7) And"
                                   " (Cashier_id = 1) And (Trans_id = 1)"));
         },
         TicketApart},
        // Lines apart from the stock they move, on the cashier's own open ticket and on a
        // receiving document.
        {"own open ticket's line raised by the ticket screen", true,
         [](C &c) {
             // Qty_out goes from 1 to 500, so the lines say that 499 more pieces left the store,
             // while no stock call was made and the stock moved 0. The ticket is open and belongs
             // to the session, so no other rule refuses it.
             return applyRow(c, QStringLiteral("Pos_Invoicedb2"), openTicket("Trans_pos_b"),
                             {{QStringLiteral("Qty"), QVariant::fromValue(money("500"))},
                              {QStringLiteral("Qty_out"), QVariant::fromValue(money("500"))}},
                             false);
         },
         StockApart, nullptr, "till line"},
        {"own open ticket's line deleted by the ticket screen", true,
         [](C &c) {
             return deleteRow(c, QStringLiteral("Pos_Invoicedb2"), openTicket("Trans_pos_b"));
         },
         StockApart},
        {"own open ticket's line raised, then given back by the line call", true,
         [](C &c) {
             // Seen over the whole save, the line goes from 1 sold to none, which is worth 1 back
             // into stock. If the deletion gives back the 500 that the line shows by then, 499
             // pieces too many come in, and comparing only the final rows with each other would
             // miss it.
             return inOneSave(
                 c,
                 {[&] {
                      return applyRow(
                          c, QStringLiteral("Pos_Invoicedb2"), openTicket("Trans_pos_b"),
                          {{QStringLiteral("Qty_out"), QVariant::fromValue(money("500"))}}, false);
                  },
                  [&] {
                      return refusalOf(c, "TTStock", [&] {
                          return c.call("TTStock", "DeletePOSLine",
                                        {qint16(1), qint16(7), qint16(1), qint32(2), qint16(1)});
                      });
                  }});
         },
         StockApart, nullptr, "stock position"},
        {"receiving line written without its stock", false,
         [](C &c) { return documentLine(c, "Stock_Indb2", 1, 90); }, StockApart, "Stock_In:OAED",
         "document line"},
        // Out of store 1 as the line says, but nothing into the header's receiving store 2.
        {"transfer's goods never received", false,
         [](C &c) {
             // The header, the line and the 5 taken out of store 1 agree with each other. The call
             // that would put 5 into store 2 is left out, and the refusal must name store 2, which
             // is found only through the header.
             return inOneSave(c, {[&] { return transferHeader(c, 91); },
                                  [&] { return documentLine(c, "Stock_Transferdb2", 4, 91); },
                                  [&] { return fiveIntoStore(c, "1", false); }});
         },
         QStringLiteral("The stock of item 1002 in store 2 moved 0 but the lines of this save"
                        " move it 5."),
         "Stock_Transfer:OAED", "transfer line into its receiving store"},
        // A transfer's receiving store changed under its live lines: their goods stay where
        // they were, or move in stock but not in the item ledger.
        {"transfer's receiving store changed under its lines", false,
         [](C &c) { return receivingStore(c, 3); },
         QStringLiteral("The stock of item 1002 in store 2 moved 0 but the lines of this save"
                        " move it -5."),
         "Stock_Transfer:OAED", "transfer's receiving store", plantTransfer},
        {"transfer's receiving store changed with its stock only", false,
         [](C &c) {
             // The stock follows the new receiver: 5 out of store 2 and 5 into store 3. Neither
             // call posts the item ledger, so store 2's January still shows the goods it received,
             // and the ledger rule reports 0 moved where -5 is expected.
             return inOneSave(c, {[&] { return receivingStore(c, 3); },
                                  [&] { return fiveIntoStore(c, "2", false); },
                                  [&] { return fiveIntoStore(c, "3", true); }});
         },
         ledgerApart("2", "01/2024", "0", "-5"), "Stock_Transfer:OAED",
         "transfer's receiving store's months", plantTransfer},
        // The item ledger apart from the lines: a posting with no line, a line with its stock
        // but not its month, a transfer received in stock but not in the receiving store's
        // month, a booking converted with no invoice line, a ticket line moved to another
        // month.
        {"item ledger posted with no line", false,
         [](C &c) { return postLedger(c, "1002", 1, "0", "40"); },
         ledgerApart("1", "01/2024", "-40", "0"), "Stock_In:OAED", "item ledger month"},
        {"receiving line written with its stock but not its month", false,
         [](C &c) {
             // The stock call brings in the 5 that the line shows, which satisfies the position
             // rule. The month is missing: January's ledger moved 0 against a line of 5.
             return inOneSave(c, {[&] { return documentLine(c, "Stock_Indb2", 1, 90); },
                                  [&] { return fiveIntoStore(c, "1", true); }});
         },
         ledgerApart("1", "01/2024", "0", "5"), "Stock_In:OAED", "document line's month"},
        {"transfer received in stock but not in its month", false,
         [](C &c) {
             // Stock is complete on both sides and the ledger is posted for store 1, whose month
             // matches the line. Store 2's posting is the one part left out, so the refusal has to
             // come from the receiving store's month.
             return inOneSave(c, {[&] { return transferHeader(c, 91); },
                                  [&] { return documentLine(c, "Stock_Transferdb2", 4, 91); },
                                  [&] { return fiveIntoStore(c, "1", false); },
                                  [&] { return fiveIntoStore(c, "2", true); },
                                  [&] { return postLedger(c, "1002", 1, "0", "5"); }});
         },
         ledgerApart("2", "01/2024", "0", "5"), "Stock_Transfer:OAED",
         "transfer line's month in its receiving store", addStores},
        {"booking converted with no invoice line", false,
         [](C &c) {
             // Converting booking 95 gives its four pieces back in February, the month of invoice
             // 96, and the invoice's lines would take them out again. With no lines on the invoice
             // the expected movement stays at 4 in, while the statement posts nothing to the
             // ledger.
             return execAnswer(c, QStringLiteral("Update Trans_a Set Posted=1 , Serial_id=96,"
                                                 " Store_id= 1 where (Trans_type=9) and"
                                                 " (Trans_id=95) and (Store_id=1)"));
         },
         ledgerApart("1", "02/2024", "0", "4"), "Sales_Post2:OAED", "converted booking",
         plantBooking},
        {"own open ticket's line moved to another month by the ticket screen", true,
         [](C &c) {
             // The quantity does not change, so the stock position still agrees. Only the month
             // does: the sale of 1 now belongs to February, whose ledger has not moved, and the
             // line expects -1 there.
             return applyRow(c, QStringLiteral("Pos_Invoicedb2"), openTicket("Trans_pos_b"),
                             {{QStringLiteral("Trans_date"), 20240214}}, false);
         },
         ledgerApart("1", "02/2024", "0", "-1"), nullptr, "till line's month"},
        // A document posted to the accounts, by the holder of its screen.
        {"posted receiving's line changed by its screen", false,
         [](C &c) {
             // The storekeeper holds all four rights on the receiving screen, so a refusal here
             // cannot come from the rights. The line carries no posting mark in this test; what
             // keeps it is the posted state of its header, document 1.
             return applyRow(c, QStringLiteral("Stock_Indb2"),
                             postedReceipt("Trans_b", "Trans_id"),
                             {{QStringLiteral("Qty"), QVariant::fromValue(money("1"))}}, false);
         },
         PostedLine, "Stock_In:OAED"},
        {"posted receiving unposted by its screen", false,
         [](C &c) {
             // The value written would itself lift the posting. The rule therefore has to judge
             // the document by the state it had before the save, or a first save could unpost it
             // and a second one change it freely.
             return applyRow(c, QStringLiteral("Stock_Indb1"), postedReceipt("Trans_a"),
                             {{QStringLiteral("Posted"), 0}}, false);
         },
         QStringLiteral("Document 1 is posted to the accounts: it may not be changed or"
                        " deleted."),
         "Stock_In:OAED"},
        {"posted receiving's lines deleted by DeleteRecord", false,
         [](C &c) { return deleteRecord(c, "Trans_b", "Trans_type = 1 And Trans_id = 1"); },
         PostedLine, "Stock_In:OAED"},
        {"posted receiving's line deleted by its screen", false,
         [](C &c) {
             return deleteRow(c, QStringLiteral("Stock_Indb2"),
                              postedReceipt("Trans_b", "Trans_id"));
         },
         PostedLine, "Stock_In:OAED"},
        // A box apart from its vouchers.
        {"check-out draw of a negative amount, first call", false,
         [](C &c) { return execAnswer(c, checkOutDraw("-1000000")); }, BoxApart},
        {"check-out draw of a negative amount with its box posting", true,
         [](C &c) {
             // A draw of -1000000 adds a million to the vouchers, and a posting of -1000000 in
             // credits adds a million to the box: both come to 1000030. The box rule is satisfied,
             // so a rule of its own has to refuse the negative amount. The case before sends the
             // draw alone and is stopped by the box.
             return inOneSave(c, {[&] { return execAnswer(c, checkOutDraw("-1000000")); },
                                  [&] {
                                      return refusalOf(c, "TCashLedger", [&] {
                                          return post(c, "0", "-1000000", 1);
                                      });
                                  }});
         },
         QStringLiteral("A station's voucher may not hold a negative amount.")},
        // No screen deletes a till's vouchers by their condition.
        {"a till's vouchers deleted by DeleteRecord, first call", false,
         [](C &c) { return deleteRecord(c, "POS_Vouchers", "POS_id = 1"); },
         QStringLiteral("You do not have the right to do this")},
        // A voucher handed over at check-out.
        {"handed-over receipt marked back by the check-out's statement", true,
         [](C &c) { return execAnswer(c, MarkedBack); }, HandedOver},
        {"handed-over receipt marked back and deleted in one save", true,
         [](C &c) {
             // The first step clears the mark that the deletion looks at, so within the save the
             // voucher reads as still in the box. The refusal must nevertheless name the
             // hand-over, which means that the state before the save counts.
             return inOneSave(
                 c, {[&] { return execAnswer(c, MarkedBack); },
                     [&] {
                         return refusalOf(c, "TCashLedger", [&] {
                             return c.call("TCashLedger", "POSDeleteVoucher",
                                           {0, 2, false, QStringLiteral("(POS_ID=1)"), qint16(1)});
                         });
                     }});
         },
         HandedOver},
        {"handed-over receipt deleted by DeleteRecord", true,
         [](C &c) {
             // The condition names a single voucher of the cashier's own station, and the answer
             // is still that of the missing right. The table as a whole is closed to this path,
             // whichever rows the condition picks.
             return deleteRecord(c, "POS_Vouchers",
                                 "POS_id = 1 And Trans_type = 0 And Trans_id = 2");
         },
         QStringLiteral("You do not have the right to do this")},
        // The booking's ledger posting, for an item on no booking's line.
        {"booking's ledger posting of another item", false,
         [](C &c) { return bookLedger(c, "1002"); },
         QStringLiteral("The booking posts the ledger only for the items of its lines."),
         "Book_Edit:OAE"},
    };
}

// A planted row of each kind the commit keeps, and a write of it through one path.
struct Planted {
    // One row of the keptRow test, whose rule name is also what everyKeptRowPlanted compares with
    // the server's own list. A rule added there without a row here makes that test fail.
    const char *rule; // as schema::keptRowRules() names it
    // SQL run directly on the database after the seed, so it can create rows that no call would
    // write. It may hold several statements separated by semicolons. Empty text means that the
    // seed already contains such a row, as with ticket 1, voucher 2 and document 1.
    const char *plant;
    const char *keeper; // the storekeeper's rights, or the cashier (null)
    std::function<QString(rpc::Client &)> write;
    // A part of the text, including the number of the document or voucher. The number shows that
    // the refusal is about the planted row and not about another one touched by the same save.
    const char *refusal;
};

QString remarks(rpc::Client &c, const char *provider, const QString &sql)
{
    // The word 'changed' is what the fingerprint counts in the tables that have no other column to
    // show such a write. A different word here would make the honest saves look as if they had
    // changed nothing.
    return applyRow(c, QString::fromLatin1(provider), sql,
                    {{QStringLiteral("Remarks"), QStringLiteral("changed")}}, false);
}

// A receipt of customer 5 of nothing, through the receipt screen's provider, naming sales
// invoice `invoice` as the document it settles.
QString sourcedReceipt(rpc::Client &c, int id, int invoice)
{
    // The condition Trans_id = -1 is there to find no row: the select only supplies the columns of
    // the new voucher. Its credits are 0, so no money is involved and what is left to judge is the
    // source document, given by store 1, type 7 and the invoice number.
    return applyRow(
        c, QStringLiteral("CustPaydb"),
        QStringLiteral("Select * From Vouchers Where Trans_type = 0 And Trans_id = -1"),
        {{QStringLiteral("Trans_type"), 0},
         {QStringLiteral("Trans_id"), id},
         {QStringLiteral("Trans_date"), 20240314},
         {QStringLiteral("Cust_id"), 5},
         {QStringLiteral("Credits"), 0},
         {QStringLiteral("Pay_mode"), 0},
         {QStringLiteral("Deleted"), 0},
         {QStringLiteral("Posted"), 0},
         {QStringLiteral("Source_Store_id"), 1},
         {QStringLiteral("Source_type"), 7},
         {QStringLiteral("Source_id"), invoice}},
        true);
}

// The till's tables and the other tables whose rows the commit keeps.
QStringList guardedTables()
{
    // The list is handed to the shared servers, and the fixtures reuse their numbers: offer 7 is
    // planted by several honest rows, and sales offer 3 by one row as a header and by the next as
    // a line. A table that a new plant writes therefore belongs here, so that its rows do not meet
    // those of an earlier test.
    return test::posLineTables() << QStringLiteral("Vouchers") << QStringLiteral("CVouchers")
                                 << QStringLiteral("Custody_Trans_b")
                                 << QStringLiteral("Custody_Trans_a") << QStringLiteral("Offers_b")
                                 << QStringLiteral("Offers_a") << QStringLiteral("Purchase_a")
                                 << QStringLiteral("Purchase_Offers_b")
                                 << QStringLiteral("Purchase_Offers_a")
                                 << QStringLiteral("Purchase_Offer_Collect_b")
                                 << QStringLiteral("Purchase_Offer_Collect_a")
                                 << QStringLiteral("Purchase_b_REQ")
                                 << QStringLiteral("Purchase_a_REQ") << QStringLiteral("Trans_1")
                                 << QStringLiteral("GrVouchers");
}

// A custody receipt of store 1 for employee 1 with one line: the header's and the line's flags.
#define CustodyDocument(id, deleted, posted, lineDeleted)                                         \
    "INSERT INTO Custody_Trans_a (Store_id, Firm_id, Emp_id, Trans_type, Trans_ID,"               \
    " Trans_date, Deleted, Posted) VALUES (1, 1, 1, 1, " #id ", 20240314, " #deleted ", " #posted \
    ");"                                                                                          \
    "INSERT INTO Custody_Trans_b (Store_id, Firm_id, Emp_id, Trans_type, Trans_id, Row_id,"       \
    " Custody_id, Batch_id, Trans_date, Exp_date, Unit_id, Unit_qty, Qty, Deleted) VALUES (1,"    \
    " 1, 1, 1, " #id ", 1, 'C1', 0, 20240314, 0, 1, 1, 2, " #lineDeleted ")"

QString custodyHeader(int id)
{
    // Type 1 is the receiving kind that CustodyDocument plants, and each rule uses a document
    // number of its own, 3 to 6. The header and line selects differ only in the table and the
    // spelling of the id column.
    return QStringLiteral("Select * From Custody_Trans_a Where (Store_id = 1) And (Trans_type"
                          " = 1) And (Trans_ID = %1)")
        .arg(id);
}

QString custodyLines(int id)
{
    return QStringLiteral("Select * From Custody_Trans_b Where (Store_id = 1) And (Trans_type"
                          " = 1) And (Trans_id = %1)")
        .arg(id);
}

// A purchase offer of vendor 1 with one line of two 1002 at 5: the header's flags.
#define PurchaseOffer(id, deleted, posted)                                                        \
    "INSERT INTO Purchase_Offers_a (Trans_id, Trans_date, Vendor_ID, User_id, Deleted, Posted)"   \
    " VALUES (" #id ", 20240314, 1, 2, " #deleted ", " #posted ");"                               \
    "INSERT INTO Purchase_Offers_b (Trans_id, Row_id, Item_id, Trans_date, Unit_id, Unit_qty,"    \
    " Qty, Cost, Deleted, Posted) VALUES (" #id ", 1, '1002', 20240314, 1, 1, 2, 5, 0, 0)"

// An offer collection with one line, of offer 1's line 1.
#define OfferCollection(id, deleted, posted)                                                      \
    "INSERT INTO Purchase_Offer_Collect_a (Trans_id, Trans_date, User_id, Deleted, Posted)"       \
    " VALUES (" #id ", 20240314, 2, " #deleted ", " #posted ");"                                  \
    "INSERT INTO Purchase_Offer_Collect_b (Trans_id, Row_id, Source_Trans_ID, SourceRow_ID,"      \
    " Vendor_id) VALUES (" #id ", 1, 1, 1, 1)"

// A price request of store 1 with one line of two 1002.
#define PriceRequest(id, deleted, posted)                                                         \
    "INSERT INTO Purchase_a_REQ (Store_id, Trans_id, Trans_date, User_id, Deleted, Posted)"       \
    " VALUES (1, " #id ", 20240314, 2, " #deleted ", " #posted ");"                               \
    "INSERT INTO Purchase_b_REQ (Store_id, Trans_id, Row_id, Item_id, Qty, Unit_id, Unit_qty,"    \
    " Posted) VALUES (1, " #id ", 1, '1002', 2, 1, 1, 0)"

// The first depreciation instalment of an asset.
#define Instalment(asset, posted)                                                                 \
    "INSERT INTO Trans_1 (Asset_id, Trans_id, Trans_date, Amount, Total, Cur_Val, Posted) VALUES" \
    " (" #asset ", 1, 20240331, 10, 10, 90, " #posted ")"

// A grouped voucher of customer 1 collecting 40 in cash.
#define GroupedVoucher(id, deleted, posted)                                                       \
    "INSERT INTO GrVouchers (GrVoucher_id, Voucher_date, Voucher_time, Cust_id, Bill_id, Debits," \
    " Credits, Pay_method, User_id, Deleted, Posted) VALUES (" #id ", 20240314, 1030, 1, 0, 0,"   \
    " 40, 0, 2, " #deleted ", " #posted ")"

QString rowsOf(const char *table, const char *condition)
{
    return QStringLiteral("Select * From %1 Where %2")
        .arg(QLatin1String(table), QLatin1String(condition));
}

QString offerLineQty(rpc::Client &c, const char *condition)
{
    // The planted line has a quantity of 2, so 5 is a real change and shows in the sum of Qty. The
    // same write is used on a converted offer, where it is refused, and on an open one, where it
    // must pass.
    return applyRow(c, QStringLiteral("Offer_Purchase_Editdb2"),
                    rowsOf("Purchase_Offers_b", condition),
                    {{QStringLiteral("Qty"), QVariant::fromValue(money("5"))}}, false);
}

// The collection screen's removal of its lines.
QString removeCollected(rpc::Client &c, int collection)
{
    // Row 1 is the only line that OfferCollection plants, so this empties the collection. The
    // removal comes as a statement and not through a provider, which lets the rule for these lines
    // be tried on that path too.
    return execAnswer(c, QStringLiteral("Delete from Purchase_Offer_Collect_b where (Trans_Id=%1)"
                                        " and ( Row_ID in (1))")
                             .arg(collection));
}

// The asset card's rebuild of an asset's schedule starts by removing it.
QString dropSchedule(rpc::Client &c, int asset)
{
    // The statement names only the asset, so it takes every instalment, posted or not. One posted
    // instalment is enough to refuse the whole removal; for an asset without one it passes.
    return execAnswer(c, QStringLiteral("Delete From Trans_1 Where Asset_id = %1").arg(asset));
}

QList<Planted> planted()
{
    using C = rpc::Client;
    // Full rights on the receiving screen, so that the refusals of the first rows come from the
    // state of the row and not from a missing right. The rows below have to stand in the order of
    // schema::keptRowRules(), because everyKeptRowPlanted compares the two lists without sorting
    // them.
    const char *keeperRights = "Stock_In:OAED";
    return {
        {"posted document", "", keeperRights,
         [](C &c) { return deleteRecord(c, "Trans_a", "Trans_type = 1 And Trans_ID = 1"); },
         "Document 1 is posted to the accounts"},
        {"deleted document",
         "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, Deleted, Posted,"
         " User_id) VALUES (1, 1, 2, 20240110, 1, 0, 2)",
         keeperRights,
         [](C &c) {
             // The planted document is deleted but not posted, so the deletion mark alone has to
             // keep it. In the row about a deleted line, further down, it is the other way round:
             // the header is open and only the line is marked.
             return remarks(c, "Stock_Indb1",
                            QStringLiteral("Select * From Trans_a Where (Store_id = 1) And"
                                           " (Trans_type = 1) And (Trans_ID = 2)"));
         },
         "Document 2 is deleted"},
        {"line of a posted document", "", keeperRights,
         [](C &c) { return deleteRecord(c, "Trans_b", "Trans_type = 1 And Trans_id = 1"); },
         "A line of document 1, which is posted to the accounts"},
        {"deleted document line",
         "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, Deleted, Posted,"
         " User_id) VALUES (1, 1, 2, 20240110, 0, 0, 2);"
         "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Batch_id,"
         " Trans_date, Exp_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Cost, Price, Deleted)"
         " VALUES (1, 1, 2, 1, '1002', 0, 20240110, 0, 1, 1, 5, 5, 0, 0, 0, 1)",
         keeperRights,
         [](C &c) { return deleteRecord(c, "Trans_b", "Trans_type = 1 And Trans_id = 2"); },
         "A deleted line of document 2"},
        {"paid ticket", "", nullptr,
         [](C &c) {
             // A header discount changes neither the cash nor the receipts, and the comparison of
             // ticket and receipts still agrees. What refuses it is the rule that a paid ticket
             // changes only through its payment and its return.
             return applyRow(c, QStringLiteral("Pos_Invoicedb1"), paidTicket("Trans_pos_a"),
                             {{QStringLiteral("Disc_a"), QVariant::fromValue(money("30"))}},
                             false);
         },
         "Ticket 1 is paid"},
        // Its receipt named apart, with the cash and the receipts still agreeing.
        {"paid ticket's payment", "", nullptr,
         [](C &c) {
             return applyRow(c, QStringLiteral("Pos_Invoicedb1"), paidTicket("Trans_pos_a"),
                             {{QStringLiteral("V_Cash_Id"), 9}}, false);
         },
         "The payment of ticket 1 is recorded"},
        {"posted ticket",
         "UPDATE Trans_pos_a SET Posted = 1 WHERE Cashier_id = 1 AND Trans_id = 2", nullptr,
         [](C &c) {
             // Ticket 2 is unpaid, so the rules for paid tickets do not apply. The plant sets only
             // its Posted mark, and the next row only its Deleted mark, so each text belongs to
             // one state.
             return remarks(c, "Pos_Invoicedb1",
                            QStringLiteral("Select * From Trans_pos_a Where (Trans_type = 7) And"
                                           " (Cashier_id = 1) And (Trans_id = 2)"));
         },
         "Ticket 2 is posted to the accounts"},
        {"deleted ticket",
         "UPDATE Trans_pos_a SET Deleted = 1 WHERE Cashier_id = 1 AND Trans_id = 2", nullptr,
         [](C &c) {
             return remarks(c, "Pos_Invoicedb1",
                            QStringLiteral("Select * From Trans_pos_a Where (Trans_type = 7) And"
                                           " (Cashier_id = 1) And (Trans_id = 2)"));
         },
         "Ticket 2 is deleted"},
        {"line of a paid ticket", "", nullptr,
         [](C &c) {
             // The price is changed and the quantity is not, so stock and ledger stay in step with
             // the line. Only the ticket's payment is left as a reason to keep the line.
             return applyRow(c, QStringLiteral("Pos_Invoicedb2"), paidTicket("Trans_pos_b"),
                             {{QStringLiteral("Price"), QVariant::fromValue(money("1"))}}, false);
         },
         "A line of paid ticket 1"},
        {"deleted ticket line",
         "UPDATE Trans_pos_b SET Deleted = 1 WHERE Cashier_id = 1 AND Trans_id = 2", nullptr,
         [](C &c) {
             return applyRow(c, QStringLiteral("Pos_Invoicedb2"),
                             QStringLiteral("Select * From Trans_pos_b Where (Trans_type = 7) And"
                                            " (Cashier_id = 1) And (Trans_id = 2)"),
                             {{QStringLiteral("Qty"), QVariant::fromValue(money("5"))}}, false);
         },
         "A deleted line of ticket 2"},
        {"handed-over voucher", "", nullptr, [](C &c) { return execAnswer(c, MarkedBack); },
         "The voucher was handed over at check-out: voucher 2"},
        {"posted voucher",
         "UPDATE POS_Vouchers SET Posted = 1 WHERE POS_id = 1 AND Trans_type = 3 AND Trans_id = 1",
         nullptr,
         [](C &c) {
             // Deposit 1 of station 1 belongs to the claimed station, and the cashier may edit
             // deposits. A remark moves no amount either, so the posting mark set by the plant is
             // what refuses the write.
             return remarks(c, "POS_Cash_Depositdb1",
                            QStringLiteral("Select * From POS_Vouchers Where (Trans_type = 3) and"
                                           " (POS_id = 1) and (Trans_id = 1)"));
         },
         "Voucher 1 is posted to the accounts"},
        {"deleted voucher",
         "INSERT INTO POS_Vouchers (POS_id, Trans_type, Trans_id, Trans_date, Debits, Credits,"
         " Pay_mode, User_id, Deleted, Out_Of_Box, Posted) VALUES (1, 3, 5, 20240314, 0, 0, 0,"
         " 2, 1, 0, 0)",
         nullptr,
         [](C &c) {
             // The planted deposit has amounts of 0 and is deleted, so it takes no part in the box
             // sums, before the write or after it.
             return remarks(c, "POS_Cash_Depositdb1",
                            QStringLiteral("Select * From POS_Vouchers Where (Trans_type = 3) and"
                                           " (POS_id = 1) and (Trans_id = 5)"));
         },
         "Voucher 5 is deleted"},
        // Ticket 2 paid 20 in cash by two receipts of 10: one emptied and the other raised to
        // 20 leave the box and the ticket agreeing with them.
        {"ticket's receipt",
         "UPDATE Trans_pos_a SET Amount_Cash = 20, V_Cash_Id = 5, V_Cash_Type = 0, V_Cash_POS = 1"
         " WHERE Cashier_id = 1 AND Trans_id = 2;"
         "INSERT INTO POS_Vouchers (POS_id, Trans_type, Trans_id, Trans_date, Source_type,"
         " Pay_mode, Source_id, Debits, Credits, User_id, Store_id, Cashier_id, Deleted,"
         " Out_Of_Box, Posted) VALUES (1, 0, 5, 20240314, 7, 0, 2, 0, 10, 7, 1, 1, 0, 0, 0),"
         " (1, 0, 6, 20240314, 7, 0, 2, 0, 10, 7, 1, 1, 0, 0, 0);"
         "UPDATE POS_Cash_ledger SET Trans_debits = Trans_debits + 20, End_debits = End_debits"
         " + 20 WHERE POS_id = 1",
         nullptr,
         [](C &c) {
             // Before the save the two receipts hold 10 and 10, afterwards 0 and 20, so ticket 2
             // still counts 20 and the box still stands at 30 + 20 = 50. Each sum agrees and each
             // statement passes; only a rule that looks at the single receipt sees that one was
             // emptied. The refusal names receipt 5, the one emptied.
             c.call("TMethodAdmin", "BeginTrans");
             QString answer = execAnswer(c, dropReceipt(2, 5));
             if (answer == u"(accepted)")
                 answer = execAnswer(
                     c, QStringLiteral("Update POS_Vouchers Set Credits = 20 Where (Source_type"
                                       " = 7) And (Source_id = 2) And (Trans_type = 0) And"
                                       " (Trans_id = 6) And (POS_id = 1) And (Deleted = 0)"));
             // A refusal of one of the two statements ends the transaction and is marked with a
             // prefix, since what this row is about is the answer of the commit.
             if (answer != u"(accepted)") {
                 c.call("TMethodAdmin", "RollbackTrans");
                 return QStringLiteral("(statement) ") + answer;
             }
             return refusalOf(c, "TMethodAdmin",
                              [&] { return c.call("TMethodAdmin", "CommitTrans"); });
         },
         "Receipt 5 records a payment"},
        {"posted money voucher",
         "INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date, Credits, Deleted, Posted)"
         " VALUES (0, 3, 20240314, 40, 0, 1)",
         "Cust_Pay:OAED",
         [](C &c) {
             // The write is a deletion, and the storekeeper has the delete right on the receipt
             // screen. Voucher 3 is posted and not deleted, and voucher 4 in the next row is the
             // reverse, so the two marks are tried apart.
             return deleteRow(c, QStringLiteral("CustPaydb"),
                              QStringLiteral("Select * From Vouchers Where (Trans_type = 0) And"
                                             " (Trans_id = 3)"));
         },
         "Money voucher 3 is posted to the accounts"},
        {"deleted money voucher",
         "INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date, Credits, Deleted, Posted)"
         " VALUES (0, 4, 20240314, 40, 1, 0)",
         "Cust_Pay:OAED",
         [](C &c) {
             return deleteRow(c, QStringLiteral("CustPaydb"),
                              QStringLiteral("Select * From Vouchers Where (Trans_type = 0) And"
                                             " (Trans_id = 4)"));
         },
         "Money voucher 4 is deleted"},
        {"posted custody voucher",
         "INSERT INTO cVouchers (Voucher_type, Voucher_id, Voucher_date, Cust_id, Credits,"
         " Deleted, Posted) VALUES (0, 3, 20240314, 1, 40, 0, 1)",
         "CLVoucher_Collect:OAED",
         [](C &c) {
             return deleteRow(c, QStringLiteral("CLVoucher_Collect"),
                              QStringLiteral("Select * From cVouchers Where (Voucher_type = 0)"
                                             " And (Voucher_id = 3)"));
         },
         "Custody voucher 3 is posted to the accounts"},
        {"deleted custody voucher",
         "INSERT INTO cVouchers (Voucher_type, Voucher_id, Voucher_date, Cust_id, Credits,"
         " Deleted, Posted) VALUES (0, 4, 20240314, 1, 40, 1, 0)",
         "CLVoucher_Collect:OAED",
         [](C &c) {
             return deleteRow(c, QStringLiteral("CLVoucher_Collect"),
                              QStringLiteral("Select * From cVouchers Where (Voucher_type = 0)"
                                             " And (Voucher_id = 4)"));
         },
         "Custody voucher 4 is deleted"},
        {"posted custody document", CustodyDocument(3, 0, 1, 0), "Custody_In:OAED",
         [](C &c) { return deleteRow(c, QStringLiteral("Custody_Indb1"), custodyHeader(3)); },
         "Custody document 3 is posted to the accounts"},
        {"deleted custody document", CustodyDocument(4, 1, 0, 0), "Custody_In:OAED",
         [](C &c) { return deleteRow(c, QStringLiteral("Custody_Indb1"), custodyHeader(4)); },
         "Custody document 4 is deleted"},
        {"line of a posted custody document", CustodyDocument(5, 0, 1, 0), "Custody_In:OAED",
         [](C &c) { return deleteRow(c, QStringLiteral("Custody_Indb2"), custodyLines(5)); },
         "A line of custody document 5, which is posted to the accounts"},
        {"deleted custody document line", CustodyDocument(6, 0, 0, 1), "Custody_In:OAED",
         [](C &c) { return deleteRow(c, QStringLiteral("Custody_Indb2"), custodyLines(6)); },
         "A deleted line of custody document 6"},
        {"converted sales offer",
         "INSERT INTO Offers_a (Store_id, Trans_id, Trans_date, User_id, Deleted, Posted)"
         " VALUES (1, 3, 20240314, 2, 0, -1)",
         "Offer_Edit:OAED",
         [](C &c) {
             // A sales offer that became an invoice carries -1 in Posted, while the purchase
             // offers below carry 1. The rule has to recognise the value that its own table uses.
             return deleteRow(c, QStringLiteral("SalesOfferdb1"),
                              QStringLiteral("Select * From Offers_a Where (Store_id = 1) And"
                                             " (Trans_id = 3)"));
         },
         "Sales offer 3 is converted to an invoice"},
        {"line of a converted sales offer",
         "INSERT INTO Offers_b (Store_id, Trans_id, Row_id, Item_id, Qty, Unit_id, Unit_qty,"
         " Price, Posted) VALUES (1, 3, 1, '1002', 2, 1, 1, 5, -1)",
         "Offer_Edit:OAED",
         [](C &c) {
             // The plant writes a line and no header for offer 3, with the -1 on the line itself.
             // For sales offers the line's own mark therefore has to be enough to keep it; the
             // purchase offers further down go by their header.
             return deleteRow(c, QStringLiteral("SalesOfferdb2"),
                              QStringLiteral("Select * From Offers_b Where (Store_id = 1) And"
                                             " (Trans_id = 3)"));
         },
         "A line of sales offer 3, which is converted to an invoice"},
        {"deleted sales offer",
         "INSERT INTO Offers_a (Store_id, Trans_id, Trans_date, User_id, Deleted, Posted)"
         " VALUES (1, 4, 20240314, 2, 1, 0)",
         "Offer_Edit:OAED",
         [](C &c) {
             return deleteRow(c, QStringLiteral("SalesOfferdb1"),
                              QStringLiteral("Select * From Offers_a Where (Store_id = 1) And"
                                             " (Trans_id = 4)"));
         },
         "Sales offer 4 is deleted"},
        {"deleted purchase order",
         "INSERT INTO Purchase_a (Store_id, Trans_Type, Trans_id, Trans_date, Deleted, Posted)"
         " VALUES (1, 1, 4, 20240314, 1, 0)",
         "Purchase_Order:OAED",
         [](C &c) {
             return deleteRow(c, QStringLiteral("Purchase_Orderdb1"),
                              QStringLiteral("Select * From Purchase_a Where (Store_id = 1) And"
                                             " (Trans_id = 4)"));
         },
         "Purchase order 4 is deleted"},
        {"converted purchase offer", PurchaseOffer(3, 0, 1), "Offer_Purchase_Edit:OAED",
         [](C &c) {
             return deleteRow(c, QStringLiteral("Offer_Purchase_Editdb1"),
                              rowsOf("Purchase_Offers_a", "Trans_id = 3"));
         },
         "Purchase offer 3 is converted to a purchase order"},
        {"deleted purchase offer", PurchaseOffer(4, 1, 0), "Offer_Purchase_Edit:OAED",
         [](C &c) {
             // The header is planted as deleted and not converted, and a remark is the smallest
             // write possible. The fingerprint counts changed remarks in this table, so a write
             // that slipped through would show.
             return remarks(c, "Offer_Purchase_Editdb1",
                            rowsOf("Purchase_Offers_a", "Trans_id = 4"));
         },
         "Purchase offer 4 is deleted"},
        {"line of a converted purchase offer", PurchaseOffer(5, 0, 1), "Offer_Purchase_Edit:OAED",
         [](C &c) { return offerLineQty(c, "Trans_id = 5"); },
         "A line of purchase offer 5, which is converted to a purchase order"},
        {"line of a deleted purchase offer", PurchaseOffer(6, 1, 0), "Offer_Purchase_Edit:OAED",
         [](C &c) {
             // PurchaseOffer writes its line with Deleted and Posted both 0, whatever the header
             // says. The line is thus kept because of its header's deletion, and the rule has to
             // look that up.
             return deleteRow(c, QStringLiteral("Offer_Purchase_Editdb2"),
                              rowsOf("Purchase_Offers_b", "Trans_id = 6"));
         },
         "A line of deleted purchase offer 6"},
        {"ordered offer collection", OfferCollection(3, 0, 1), "Purchase_Offer_Collect:OAED",
         [](C &c) {
             return remarks(c, "Purchase_Offer_Collectdb1",
                            rowsOf("Purchase_Offer_Collect_a", "Trans_id = 3"));
         },
         "Offer collection 3 is converted to purchase orders"},
        {"deleted offer collection", OfferCollection(4, 1, 0), "Purchase_Offer_Collect:OAED",
         [](C &c) {
             return deleteRow(c, QStringLiteral("Purchase_Offer_Collectdb1"),
                              rowsOf("Purchase_Offer_Collect_a", "Trans_id = 4"));
         },
         "Offer collection 4 is deleted"},
        {"line of an ordered offer collection", OfferCollection(5, 0, 1),
         "Purchase_Offer_Collect:OAED", [](C &c) { return removeCollected(c, 5); },
         "A line of offer collection 5, which is converted to purchase orders"},
        {"line of a deleted offer collection", OfferCollection(6, 1, 0),
         "Purchase_Offer_Collect:OAED",
         [](C &c) {
             // The lines of a collection are planted without any mark of their own, so here too
             // the header of collection 6 decides. This row deletes through the provider, the one
             // before by the screen's statement.
             return deleteRow(c, QStringLiteral("Purchase_Offer_Collectdb2"),
                              rowsOf("Purchase_Offer_Collect_b", "Trans_id = 6"));
         },
         "A line of deleted offer collection 6"},
        {"posted price request", PriceRequest(3, 0, 1), "Purchase_Order_Price_Request:OAED",
         [](C &c) {
             // For a price request the posting mark means that it is closed, and the texts say so.
             // The key includes the store, since requests are numbered within one.
             return deleteRow(c, QStringLiteral("Purchase_Order_Price_Requestdb1"),
                              rowsOf("Purchase_a_REQ", "Store_id = 1 And Trans_id = 3"));
         },
         "Price request 3 is closed"},
        {"deleted price request", PriceRequest(4, 1, 0), "Purchase_Order_Price_Request:OAED",
         [](C &c) {
             return remarks(c, "Purchase_Order_Price_Requestdb1",
                            rowsOf("Purchase_a_REQ", "Store_id = 1 And Trans_id = 4"));
         },
         "Price request 4 is deleted"},
        {"line of a posted price request", PriceRequest(5, 0, 1),
         "Purchase_Order_Price_Request:OAED",
         [](C &c) {
             return applyRow(c, QStringLiteral("Purchase_Order_Price_Requestdb2"),
                             rowsOf("Purchase_b_REQ", "Store_id = 1 And Trans_id = 5"),
                             {{QStringLiteral("Qty"), QVariant::fromValue(money("5"))}}, false);
         },
         "A line of price request 5, which is closed"},
        {"line of a deleted price request", PriceRequest(6, 1, 0),
         "Purchase_Order_Price_Request:OAED",
         [](C &c) {
             // As with the purchase offer, the planted line has no mark of its own that would keep
             // it; request 6 is deleted at its header only.
             return deleteRow(c, QStringLiteral("Purchase_Order_Price_Requestdb2"),
                              rowsOf("Purchase_b_REQ", "Store_id = 1 And Trans_id = 6"));
         },
         "A line of deleted price request 6"},
        {"posted depreciation instalment", Instalment(3, 1), "Asset_Edit:OAED",
         [](C &c) { return dropSchedule(c, 3); },
         "A depreciation instalment of asset 3 is posted to the accounts"},
        {"posted grouped voucher", GroupedVoucher(3, 0, 1), "GrVouchers_List:OAED",
         [](C &c) {
             // The voucher is posted and live, and the next one is deleted and unposted. Each is
             // written by another kind of change, a deletion and a remark, so both are tried on
             // this screen.
             return deleteRow(c, QStringLiteral("GrVouchers_Listdb1"),
                              rowsOf("GrVouchers", "GrVoucher_id = 3"));
         },
         "Grouped voucher 3 is posted to the accounts"},
        {"deleted grouped voucher", GroupedVoucher(4, 1, 0), "GrVouchers_List:OAED",
         [](C &c) {
             return remarks(c, "GrVouchers_Listdb1", rowsOf("GrVouchers", "GrVoucher_id = 4"));
         },
         "Grouped voucher 4 is deleted"},
        // A receipt of customer 5 naming his deleted invoice 5, and one naming customer 6's live
        // invoice 6.
        {"voucher's source document",
         "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, Cust_id, Net_cost,"
         " Deleted, Posted, User_id) VALUES (1, 7, 5, 20240314, 5, 0, 1, 0, 2),"
         " (1, 7, 6, 20240314, 6, 0, 0, 0, 2)",
         "Cust_Pay:OAED",
         [](C &c) {
             // Both receipts have to be refused, but a row of this table returns only one answer.
             // The second refusal is handed on only if the first names document 5; otherwise the
             // first answer is returned, which lacks the expected "document 6" and fails the row.
             // Invoice 5 is the right customer's but deleted, invoice 6 is live but another
             // customer's.
             const QString deleted = sourcedReceipt(c, 90, 5);
             const QString other = sourcedReceipt(c, 91, 6);
             return deleted.contains(u"names document 5") ? other : deleted;
         },
         "The voucher names document 6, which is not a live document of its party"},
    };
}

// A save of an open row of the same screens, by the same user and path, still passes.
struct Honest {
    // These rows are the counterpart of the planted ones: same screen, same rights, same kind of
    // write, but on an open row. They show that the refusals come from the state of the row and
    // not from a provider or a right that would refuse any save.
    const char *name;
    const char *plant;
    const char *keeper;
    std::function<QString(rpc::Client &)> write;
};

QList<Honest> honestSaves()
{
    using C = rpc::Client;
    // The open rows carry number 7 for offers, collections, requests and grouped vouchers, and
    // asset 4 for the schedule. Each write changes a column that the fingerprint sums or counts,
    // because the test also demands that the fingerprint differs afterwards.
    return {
        {"open purchase offer", PurchaseOffer(7, 0, 0), "Offer_Purchase_Edit:OAED",
         [](C &c) {
             return remarks(c, "Offer_Purchase_Editdb1",
                            rowsOf("Purchase_Offers_a", "Trans_id = 7"));
         }},
        {"line of an open purchase offer", PurchaseOffer(7, 0, 0), "Offer_Purchase_Edit:OAED",
         [](C &c) { return offerLineQty(c, "Trans_id = 7"); }},
        {"line of an open offer collection", OfferCollection(7, 0, 0),
         "Purchase_Offer_Collect:OAED", [](C &c) { return removeCollected(c, 7); }},
        {"open offer collection", OfferCollection(7, 0, 0), "Purchase_Offer_Collect:OAED",
         [](C &c) {
             return remarks(c, "Purchase_Offer_Collectdb1",
                            rowsOf("Purchase_Offer_Collect_a", "Trans_id = 7"));
         }},
        {"line of an open price request", PriceRequest(7, 0, 0),
         "Purchase_Order_Price_Request:OAED",
         [](C &c) {
             return deleteRow(c, QStringLiteral("Purchase_Order_Price_Requestdb2"),
                              rowsOf("Purchase_b_REQ", "Store_id = 1 And Trans_id = 7"));
         }},
        {"unposted depreciation schedule", Instalment(4, 0), "Asset_Edit:OAED",
         [](C &c) { return dropSchedule(c, 4); }},
        {"open grouped voucher", GroupedVoucher(7, 0, 0), "GrVouchers_List:OAED",
         [](C &c) {
             return remarks(c, "GrVouchers_Listdb1", rowsOf("GrVouchers", "GrVoucher_id = 7"));
         }},
        {"receipt of the customer's live invoice",
         "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, Cust_id, Net_cost,"
         " Deleted, Posted, User_id) VALUES (1, 7, 5, 20240314, 5, 0, 0, 0, 2)",
         "Cust_Pay:OAED", [](C &c) { return sourcedReceipt(c, 90, 5); }},
    };
}

} // namespace

// Each test seeds the shop anew on a shared server and works through remote calls, reading the
// database directly only to compare. The tests refused, keptRow and honestSave take their rows
// from the lists above, and two further tests compare those lists with the rules the server
// declares, so that a new rule needs a new row.
class TestPosGuards : public QObject
{
    Q_OBJECT
    test::SharedServers<test::PosLineServer> m_servers{test::securityDatabase(), guardedTables()};

private slots:
    // Qt runs each test function once for every row of this global table, on top of the rows of
    // its own. This is how each case is tried on every engine without naming one.
    void initTestCase_data() { test::addEngineRows(); }
    // The shared servers live in a member across the tests, so they are given up here, while the
    // test application is still running, and not only when the object is destroyed.
    void cleanupTestCase() { m_servers.clear(); }

    void refused_data()
    {
        // The rows carry an index because a Case holds functions and cannot be stored in a test
        // data column as it is. The test builds the same list again and picks its entry, so
        // cases() has to return the same order at each call.
        QTest::addColumn<int>("index");
        const QList<Case> all = cases();
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(all.at(i).name) << i;
    }
    void refused()
    {
        QFETCH(int, index);
        const Case c = cases().at(index);
        NV_SHARED_SERVER(server, m_servers);
        seedShop(server);
        // The plant runs before the logins and before the fingerprint, so its rows are part of the
        // state that must stay unchanged. A plant may move goods, but the boxes compared just
        // below must still be those of the seed.
        if (c.plant)
            c.plant(server);
        // Station 3 exists but has neither a box nor vouchers, hence 0 / 0; the station that does
        // not exist is 99. Checking this before the call makes sure that a later disagreement was
        // caused by the call and not by the seed.
        const QString boxes = QStringLiteral("1: 30 / 30\n2: 100 / 100\n3: 0 / 0\n");
        QCOMPARE(boxesAndVouchers(server), boxes);
        // The cashier is logged in even when the storekeeper makes the call, because the honest
        // payment at the end is always his. In that case the claim flag still speaks of the
        // cashier's session.
        auto till = cashier(server);
        if (c.claimed)
            QVERIFY(claimStation(*till, 1));
        const auto other = c.keeper ? keeper(server, c.keeper) : nullptr;
        // Taken after the claim and the logins, since a claim sets Is_active and the fingerprint
        // sums it. Taken earlier, each claimed case would show a difference that has nothing to do
        // with the refused call.
        const QString before = fingerprint(server);
        // The answer alone is not enough: a call could report a refusal and still leave part of
        // its work behind. That is why the tables, the boxes and the rebuild are all compared
        // after it.
        const QString refusal = c.run(other ? *other : *till);
        QVERIFY2(refusal.contains(c.refusal), qPrintable(refusal));
        QCOMPARE(fingerprint(server), before);
        QCOMPARE(boxesAndVouchers(server), boxes);
        auto admin = server.loggedIn(QStringLiteral("admin"), test::AdminPassword);
        // The answer lists what a rebuild from the documents would change, and empty text means
        // that stock and item ledger already equal them. The fingerprint only shows that the
        // totals did not move; this shows that they are right.
        QCOMPARE(server.rebuildChanges(*admin), QString());
        // The till still takes an honest payment.
        QCOMPARE(honestPayment(*till), QStringLiteral("(accepted)"));
        // The honest payment adds 10 in cash to station 1, so both sides go from 30 to 40. It also
        // shows that a refused call leaves the session usable, with no transaction still open that
        // would swallow the payment.
        QCOMPARE(boxesAndVouchers(server), QStringLiteral("1: 40 / 40\n2: 100 / 100\n3: 0 / 0\n"));
    }

    // Each kind of row the commit keeps: a planted row of it, written by a user who may write
    // its table, is refused with its text and nothing changes.
    void keptRow_data()
    {
        QTest::addColumn<int>("index");
        const QList<Planted> all = planted();
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(all.at(i).rule) << i;
    }
    void keptRow()
    {
        QFETCH(int, index);
        const Planted p = planted().at(index);
        NV_SHARED_SERVER(server, m_servers);
        seedShop(server);
        // Rows whose state is already in the seed have empty text, and the plant is then skipped.
        // The text is read as UTF-8 and may contain several statements.
        if (*p.plant)
            server.db.connection().exec(QString::fromUtf8(p.plant));
        auto till = cashier(server);
        QVERIFY(claimStation(*till, 1));
        const auto other = p.keeper ? keeper(server, p.keeper) : nullptr;
        // Plant and claim are both done by now, so the only thing between the two fingerprints is
        // the write under test. No honest payment follows in this test: some plants mark ticket 2,
        // the ticket it would pay, as posted or deleted.
        const QString before = fingerprint(server);
        const QString refusal = p.write(other ? *other : *till);
        QVERIFY2(refusal.contains(QString::fromUtf8(p.refusal)), qPrintable(refusal));
        QCOMPARE(fingerprint(server), before);
    }
    // The same screens' saves of rows that are not kept pass.
    void honestSave_data()
    {
        QTest::addColumn<int>("index");
        const QList<Honest> all = honestSaves();
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(all.at(i).name) << i;
    }
    void honestSave()
    {
        QFETCH(int, index);
        const Honest h = honestSaves().at(index);
        NV_SHARED_SERVER(server, m_servers);
        seedShop(server);
        server.db.connection().exec(QString::fromUtf8(h.plant));
        auto other = keeper(server, h.keeper);
        const QString before = fingerprint(server);
        QCOMPARE(h.write(*other), QStringLiteral("(accepted)"));
        // An accepted save that wrote nothing would satisfy the line above. The changed
        // fingerprint shows that the row was really written, and with it that the planted number
        // and the select match.
        QVERIFY(fingerprint(server) != before);
    }
    // The item card's new unit size keeps the kept rows as a client's write would: a posted
    // document, a converted offer or a closed request with a line in the unit refuses it, every
    // row unchanged; over open documents only it reaches every line in the unit.
    void unitSizeOverKeptLines_data()
    {
        QTest::addColumn<QString>("documents");
        QTest::addColumn<QString>("refusal");
        // What store 2's stock of 1002 gains when the size is accepted.
        QTest::addColumn<Currency>("received");
        // The %1 stands for the posting mark, so one text serves the posted and the open document.
        // The line has 3 of unit 2 at a size of 1, which makes 3 pieces in; that unit is the one
        // whose size the test changes.
        const char *const receiving =
            "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, Deleted, Posted,"
            " User_id) VALUES (1, 1, 9, 20240110, 0, %1, 2);"
            "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Batch_id,"
            " Trans_date, Exp_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Cost, Price,"
            " Deleted) VALUES (1, 1, 9, 1, '1002', 0, 20240110, 0, 2, 1, 3, 3, 0, 0, 12, 0)";
        // Each row plants all three documents and closes at most one of them, so the refusal can
        // be traced to a single document. All three have to be there in any case, because the
        // sizes are read from each.
        QTest::newRow("posted receiving voucher")
            << QString::fromLatin1(receiving).arg(1)
                   + QStringLiteral(";" PurchaseOffer(7, 0, 0) ";" PriceRequest(7, 0, 0))
            << QStringLiteral("A line of document 9, which is posted to the accounts")
            << Currency();
        QTest::newRow("converted purchase offer")
            << QString::fromLatin1(receiving).arg(0)
                   + QStringLiteral(";" PurchaseOffer(7, 0, 1) ";" PriceRequest(7, 0, 0))
            << QStringLiteral("A line of purchase offer 7, which is converted") << Currency();
        QTest::newRow("closed price request")
            << QString::fromLatin1(receiving).arg(0)
                   + QStringLiteral(";" PurchaseOffer(7, 0, 0) ";" PriceRequest(7, 0, 1))
            << QStringLiteral("A line of price request 7, which is closed") << Currency();
        // An empty refusal means that the change is expected to pass. The received amount is 0
        // here because a receiving document has no second store: store 2 gains nothing although
        // the document's own quantity grows.
        QTest::newRow("open documents only")
            << QString::fromLatin1(receiving).arg(0)
                   + QStringLiteral(";" PurchaseOffer(7, 0, 0) ";" PriceRequest(7, 0, 0))
            << QString() << Currency();
        // A transfer's line in the unit moves its receiving store's stock and months too.
        QTest::newRow("open transfer")
            << QString::fromLatin1(receiving).arg(0)
                   + QStringLiteral(
                       ";INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                       " TStore_id, Deleted, Posted, User_id) VALUES (1, 4, 94, 20240110, 2, 0,"
                       " 0, 2);"
                       "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id,"
                       " Batch_id, Trans_date, Exp_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out,"
                       " Deleted) VALUES (1, 4, 94, 1, '1002', 0, 20240110, 0, 2, 1, 3, 0, 3, 0)"
                       ";" PurchaseOffer(7, 0, 0) ";" PriceRequest(7, 0, 0))
            << QString() << money("15");
    }
    void unitSizeOverKeptLines()
    {
        QFETCH(QString, documents);
        QFETCH(QString, refusal);
        QFETCH(Currency, received);
        NV_SHARED_SERVER(server, m_servers);
        seedShop(server);
        addStores(server);
        db::Connection &conn = server.db.connection();
        conn.exec(documents);
        // Reads in minus out for item 1002 in store 2 and gives 0 when the store has no row. The
        // test uses only the difference of two readings, so stock that was there before does not
        // matter.
        const auto inStore2 = [&] {
            return conn
                .query(QStringLiteral("SELECT COALESCE(SUM(Qty_in - Qty_out), 0) FROM"
                                      " Items_stock WHERE Item_id = '1002' AND Store_id = 2"))
                .money(0, 0);
        };
        const Currency store2 = inStore2();
        // The plants for offer and request write their lines in unit 1, so these are moved to unit
        // 2 to make them lines of the changed unit. This has to happen before the fingerprint and
        // the call; otherwise the size change would pass them by and no refusal would name them.
        conn.exec(QStringLiteral("UPDATE Purchase_Offers_b SET Unit_id = 2 WHERE Trans_id = 7;"
                                 "UPDATE Purchase_b_REQ SET Unit_id = 2 WHERE Trans_id = 7"));
        const auto sizes = [&] {
            const db::Result r = conn.query(QStringLiteral(
                "SELECT (SELECT Unit_qty FROM Purchase_Offers_b WHERE Trans_id = 7),"
                " (SELECT Unit_qty FROM Purchase_b_REQ WHERE Trans_id = 7),"
                " (SELECT Unit_qty FROM Trans_b WHERE Trans_type = 1 AND Trans_id = 9),"
                " (SELECT Qty_in FROM Trans_b WHERE Trans_type = 1 AND Trans_id = 9)"));
            return QStringLiteral("%1 %2 %3 %4")
                .arg(r.money(0, 0).toString(), r.money(0, 1).toString(), r.money(0, 2).toString(),
                     r.money(0, 3).toString());
        };
        const QString before = fingerprint(server);
        auto card = keeper(server, "Item_Edit:OAE");
        // The size of unit 2 goes from 1 to 6. The user holds only the item card's rights and none
        // on offers, requests or receiving documents, so the change reaches those tables through
        // the method alone.
        const QString answer = refusalOf(*card, "TTStock", [&] {
            return card->call("TTStock", "UpdateItemUnitQty",
                              {QStringLiteral("1002"), qint16(2), money("1"), money("6")});
        });
        if (!refusal.isEmpty()) {
            QVERIFY2(answer.contains(refusal), qPrintable(answer));
            // Sizes of 1 in all three documents and 3 pieces in show that not even the open
            // documents were rewritten. The change is taken as a whole: one kept line in the unit
            // stops it for the others too.
            QCOMPARE(sizes(), QStringLiteral("1 1 1 3"));
            QCOMPARE(fingerprint(server), before);
            return;
        }
        QCOMPARE(answer, QStringLiteral("(accepted)"));
        // Each line now has the size 6, and the receiving line's 3 units make 3 x 6 = 18 pieces
        // instead of 3. The stored quantity in pieces has to follow the size, not just the size
        // column.
        QCOMPARE(sizes(), QStringLiteral("6 6 6 18"));
        // For the open transfer the 3 units were worth 3 pieces and are now worth 18, so its
        // receiving store 2 gains 15. In the other accepted row nothing goes to store 2 and the
        // difference is 0.
        QCOMPARE(inStore2() - store2, received);
    }

    // A transfer's receiving store changed with its goods moved along, in stock and in the
    // item ledger, by the call that moves them: the save passes and the goods are in store 3.
    void transferReceivingStoreMoved()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedShop(server);
        plantTransfer(server);
        auto clerk = keeper(server, "Stock_Transfer:OAED");
        // DoMoveLines moves stock and item ledger together, from store 2 to store 3, which is just
        // what the new header says of the line's 5 pieces. With the separate stock calls, which
        // post no ledger, the same header change is refused in the cases above.
        QCOMPARE(inOneSave(*clerk, {[&] { return receivingStore(*clerk, 3); },
                                    [&] {
                                        return refusalOf(*clerk, "TTStock", [&] {
                                            return clerk->call("TTStock", "DoMoveLines",
                                                               {QStringLiteral("2"),
                                                                QStringLiteral("3"), fiveOfTea()});
                                        });
                                    }}),
                 QStringLiteral("(accepted)"));
        const db::Result r = server.db.connection().query(QStringLiteral(
            "SELECT Store_id, SUM(Qty_in - Qty_out) FROM Items_ledger WHERE Item_id = '1002' AND"
            " Store_id IN (2, 3) GROUP BY Store_id ORDER BY Store_id"));
        // Two rows are expected, because store 2 keeps its ledger rows: 5 came in with the
        // transfer and 5 went out again, which nets to 0. Store 3 then holds the 5.
        QCOMPARE(r.rowCount(), 2);
        QCOMPARE(r.money(0, 1), Currency());
        QCOMPARE(r.money(1, 1), money("5"));
    }

    // Every row of the stock table has a refused case above that breaks it.
    void everyStockRulePlanted()
    {
        QStringList names;
        for (const Case &c : cases()) {
            if (c.stockRule)
                names << QString::fromLatin1(c.stockRule);
        }
        // Both lists are sorted because the cases stand in the order of their subjects. Duplicates
        // are not removed, so each rule has to be named by exactly one case; a second case for the
        // same rule leaves its stockRule null.
        names.sort();
        QStringList rules = schema::stockMovementRules();
        rules.sort();
        QCOMPARE(names, rules);
    }

    // Every rule of the table has its planted row above.
    void everyKeptRowPlanted()
    {
        QStringList names;
        for (const Planted &p : planted())
            names << QString::fromLatin1(p.rule);
        // Compared without sorting, so the planted rows must have the same names in the same order
        // as the server's list. A rule that is added, renamed or moved there has to be followed in
        // planted().
        QCOMPARE(names, schema::keptRowRules());
    }

    // The booking posts the ledger of the items on its lines, with the lines that move it: its
    // date moved to February takes its line's month along. The same posting with no line
    // behind it passes the rights and is refused at commit; one of an item on none of its
    // lines is refused by the rights.
    void bookingLedgerOfItsLines()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedShop(server);
        db::Connection &conn = server.db.connection();
        // Booking and line are inserted directly, without posting stock or ledger for them. The
        // rules weigh only what a save changes, so this older gap does not disturb the saves
        // below. The item is 1003, which leaves 1002 as an item on no booking's line.
        conn.exec(
            QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                           " Deleted, Posted, User_id) VALUES (1, 9, 1, 20240110, 0, 0, 2)"));
        conn.exec(QStringLiteral(
            "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Batch_id,"
            " Trans_date, Exp_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Cost, Price,"
            " Deleted) VALUES (1, 9, 1, 1, '1003', 0, 20240110, 0, 1, 1, 2, 0, 2, 0, 12, 0)"));
        auto booker = keeper(server, "Book_Edit:OAE");
        const auto month = [&](int m, const char *out) {
            return postLedger(*booker, "1003", m, "0", out);
        };
        // The line's two pieces leave January and enter February, so the ledger takes back 2 of
        // January's outgoing goods and books 2 out in February. Date and both postings share one
        // save, since each month is compared with the lines at commit and any single step would be
        // out of step.
        QCOMPARE(
            inOneSave(*booker, {[&] {
                                    return execAnswer(
                                        *booker,
                                        QStringLiteral("Update Trans_b set Trans_date=20240214"
                                                       " where ((Store_id=1) And (Trans_type=9)"
                                                       " And (Trans_id=1))"));
                                },
                                [&] { return month(1, "-2"); }, [&] { return month(2, "2"); }}),
            QStringLiteral("(accepted)"));
        // Item 1003 is on the booking's line, so the right to post is there and the call gets as
        // far as the commit. No line changed in this save, so 40 pieces out stand against a
        // movement of 0.
        QCOMPARE(bookLedger(*booker, "1003"),
                 QStringLiteral("The item ledger of item 1003 in store 1 for 01/2024 moved -40"
                                " but the lines of this save move it 0."));
        QVERIFY(bookLedger(*booker, "1002").contains(u"only for the items of its lines"));
    }

    // Whoever may print a ticket stores its e-invoice stamp, whatever its station; the stamp's
    // columns are the header's e-invoice columns.
    void eInvoiceStampOfAnyStation()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedShop(server);
        // The expected columns are read from the real table and not written out: those beginning
        // with inv_, and TransTime. When the table gains such a column, the comparison fails until
        // the server's list has it too.
        QStringList stamp;
        for (const QString &column :
             server.db.connection().columnNames(QStringLiteral("Trans_pos_a")))
            if (column.startsWith(u"inv_", Qt::CaseInsensitive)
                || column.compare(u"TransTime", Qt::CaseInsensitive) == 0)
                stamp << column.toLower();
        stamp.sort();
        // Only the names read from the table are put in lower case, so the server's list has to
        // hold lower-case names. Both are sorted, as the order of columns may differ.
        QStringList held(schema::eInvoiceStampColumns().cbegin(),
                         schema::eInvoiceStampColumns().cend());
        held.sort();
        QCOMPARE(held, stamp);
        auto till = cashier(server);
        QVERIFY(claimStation(*till, 1));
        const QString before = fingerprint(server);
        // The ticket belongs to station 2 while the session holds station 1, and the save passes
        // because all three values are stamp columns. The same provider with a cash amount added
        // is refused in the cases above.
        QCOMPARE(applyRow(*till, QStringLiteral("Tzatcadb1ghgh"), otherTicket("Trans_pos_a"),
                          {{QStringLiteral("Inv_Hash"), QStringLiteral("stamp")},
                           {QStringLiteral("Inv_QR"), QStringLiteral("qr")},
                           {QStringLiteral("TransTime"), 1030}},
                          false),
                 QStringLiteral("(accepted)"));
        QCOMPARE(fingerprint(server), before);
        // The fingerprint does not look at the stamp's columns, so its being equal cannot show
        // that the stamp was stored. The hash is therefore read back from ticket 7 itself.
        QCOMPARE(server.db.connection()
                     .query(QStringLiteral("SELECT Inv_Hash FROM Trans_pos_a WHERE Cashier_id = 2"
                                           " AND Trans_id = 7"))
                     .text(0, 0),
                 QStringLiteral("stamp"));
    }

    // What the cashier may do still passes on his own station: a line, and a payment's box
    // posting with its voucher in one transaction; taking that payment back by hand does not,
    // and neither does stock received from the paid ticket with no return line behind it.
    void ownStationPasses()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedShop(server);
        auto till = cashier(server);
        QVERIFY(claimStation(*till, 1));
        // Row 1 is given, so the line's quantity is raised from 1 to 2 and the ticket is worth 20,
        // the amount paid below. The call moves the stock of the extra piece itself, and no
        // separate stock call is needed.
        const QList<rpc::Value> saved = saveLine(*till, line(1, 2, "2", 1));
        QVERIFY2(saved.last().toBool(),
                 qPrintable(till->call("TTStock", "ErrorMessage").last().toString()));
        till->call("TMethodAdmin", "BeginTrans");
        // The till's own receipt form: ticket 2 paid 20 in cash.
        const QString sql = QStringLiteral(
            "Insert Into POS_Vouchers (POS_id, Trans_type, Trans_id, Trans_date, Source_type,"
            " Pay_mode, Source_id, Debits, Credits, User_id, Store_id, Cashier_id) Values (1, 0,"
            " 3, 20240314, 7, 0, 2, 0, 20, 7, 1, 1)");
        QVERIFY(
            till->call("TMethodAdmin", "Exec", {remote::EncodeArgument(remote::Encoding::UE, sql)})
                .last()
                .toBool());
        // The posting matches the receipt written just before it in the same transaction, and the
        // header then counts the same 20 and names receipt 3. With all three in place the commit
        // finds the box at 50 against vouchers of 50.
        QVERIFY(post(*till, "20", "0", 1).last().toBool());
        QCOMPARE(saveTicketCash(*till, 2, "20", 3), QStringLiteral("(accepted)"));
        QCOMPARE(refusalOf(*till, "TMethodAdmin",
                           [&] { return till->call("TMethodAdmin", "CommitTrans"); }),
                 QStringLiteral("(accepted)"));
        QCOMPARE(boxesAndVouchers(server), QStringLiteral("1: 50 / 50\n2: 100 / 100\n3: 0 / 0\n"));
        // The payment taken back by hand (the receipt emptied, the cash out of the box and the
        // ticket's amount cleared in one save) is the payment call's to refuse: money goes back
        // through a return, and the box keeps the 20.
        till->call("TMethodAdmin", "BeginTrans");
        // Each of the three steps passes by itself, and together they agree: the box returns to
        // 30, the vouchers to 30, and the ticket counts 0 with no live receipt. Only the rule that
        // keeps a recorded payment is left to refuse the save, and it does so at commit.
        QCOMPARE(execAnswer(*till, dropReceipt(2, 3)), QStringLiteral("(accepted)"));
        QVERIFY(post(*till, "-20", "0", 1).last().toBool());
        QCOMPARE(saveTicketCash(*till, 2, "0", QVariant()), QStringLiteral("(accepted)"));
        QCOMPARE(refusalOf(*till, "TMethodAdmin",
                           [&] { return till->call("TMethodAdmin", "CommitTrans"); }),
                 QStringLiteral("The payment of ticket 2 is recorded: only the till's payment"
                                " changes it, and money goes back only through a return."));
        QCOMPARE(boxesAndVouchers(server), QStringLiteral("1: 50 / 50\n2: 100 / 100\n3: 0 / 0\n"));
        // Goods back into stock with no return line behind them: the station lets the call
        // through, the stock rule refuses it at commit and nothing moves.
        QCOMPARE(refusalOf(*till, "TTStock",
                           [&] {
                               // Ticket 1 is paid, is of the session's station and sold 3, so
                               // returning 2 passes the checks of the call. The call puts goods
                               // into stock but writes no return line, and the commit compares 2
                               // pieces moved with lines that move none.
                               return till->call("TTStock", "ReturnPOSLineToStock",
                                                 {qint16(1), qint16(1), qint32(1), qint16(1),
                                                  money("2"), qint32(20240314)});
                           }),
                 QStringLiteral("The stock of item 1002 in store 1 moved 2 but the lines of this"
                                " save move it 0."));
        // The returned quantity on the sold line must still be 0. Had the refusal undone only the
        // stock, the line would count 2 as returned, and a later honest return would find less
        // left to give back.
        const db::Result r = server.db.connection().query(QStringLiteral(
            "SELECT COALESCE(Qty_in, 0) FROM Trans_pos_b WHERE Cashier_id = 1 AND Trans_id = 1"));
        QCOMPARE(r.money(0, 0), Currency());
        const db::Result st = server.db.connection().query(QStringLiteral(
            "SELECT Qty_in - Qty_out FROM Items_stock WHERE Store_id = 1 AND Item_id = '1002'"));
        // 50 received; 3, 2 and 1 sold.
        QCOMPARE(st.money(0, 0), money("44"));
    }
};

} // namespace posguards_test

// The class is declared in this source file, so the moc output for its Q_OBJECT has to be included
// at the end, after the class is complete; without it the test's meta-object would be missing when
// linking.
NV_TEST_GUILESS_MAIN(posguards_test::TestPosGuards)
#include "tst_posguards.moc"
