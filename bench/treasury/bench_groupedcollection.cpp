// One grouped collection over 1,000 open sales invoices of one customer: gathered through the
// list statement and spread in one save (the grouped voucher, 1,000 receipts and paid amounts
// in two scripts, the over-payment check, one customer and one cash posting, all in the
// session transaction). Against it: the raw engine library reading the same statement and
// running the same insert, receipts, updates and postings in one transaction. Both engines;
// prints the ratio (target: at most 3). PostgreSQL runs when NORVANE_PG_* names a server.
#include "bench/services/RawEngine.h"
#include "client/treasury/GroupedCollection.h"
#include "tests/support/SalesInvoiceServer.h"

#include <QApplication>

#include <cstdio>

using namespace norvane;
using namespace norvane::test;

namespace {

constexpr int Invoices = 1000;

void addInvoices(db::Connection &conn)
{
    conn.exec(QStringLiteral(
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                  " INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, Cust_id,"
                  " Net_cost, Amount, Deleted, Posted, Postponed, User_id) SELECT 1, 7, 100 + i,"
                  " 20240110, 5, 10, 0, 0, 0, 0, 2 FROM n")
                  .arg(Invoices));
}

// The raw side's statements: the grouped voucher, each receipt and paid amount, the check and
// the two postings (numbered past ours).
QStringList rawCollection()
{
    QStringList s{QStringLiteral(
        "INSERT INTO GrVouchers (GrVoucher_id, Voucher_date, Voucher_dateH, Voucher_time,"
        " Cust_id, Bill_id, Debits, Credits, Pay_method, User_id, Deleted, Posted, Bank_id,"
        " Is_Transfer, Is_insTransfer, ExpenseType, Card_type) VALUES (9000, 20240115, 14450704,"
        " 1030, 5, 0, 0, 10000, 0, 2, 0, 0, 0, 0, 0, 0, 0)")};
    for (int i = 1; i <= Invoices; ++i) {
        s << QStringLiteral(
                 "Insert into Vouchers ( Trans_type, Trans_id, Trans_date,  Cust_id, Source_id,"
                 " Debits, Credits, Pay_mode, Check_id, Check_date,Check_bank, Card_type, Remarks,"
                 " User_id, Deleted, Parent_Voucher_id,Bank_id, Source_Store_id , Source_type,"
                 "Collect_id) Values (0, %1, 20240115, 5, %2, 0 , 10, 0, '', 0, '', 0,"
                 " 'Related to Grouping Voucher (9000).', 2, 0, 9000, 0, 1, 7, 0 )")
                 .arg(100000 + i)
                 .arg(100 + i);
        s << QStringLiteral("Update Trans_a Set Amount = Amount + 10 Where (Trans_type = 7) And"
                            " (Trans_id = %1)")
                 .arg(100 + i);
    }
    s << QStringLiteral("SELECT COUNT(*) FROM Trans_a WHERE (Trans_type = 7) And (Amount -"
                        " Net_cost > 0.00005) And Cust_id = 5")
      << QStringLiteral("UPDATE Cust_ledger SET Trans_credits = Trans_credits + 10000, End_credits"
                        " = End_credits + 10000 WHERE Cust_id = 5 AND Year_id = 2024 AND"
                        " Month_id = 1")
      << QStringLiteral("UPDATE Customers SET Credits = Credits + 10000 WHERE Cust_id = 5")
      << QStringLiteral("UPDATE Cash_ledger SET Trans_debits = Trans_debits + 10000, End_debits ="
                        " End_debits + 10000 WHERE Year_id = 2024 AND Month_id = 1");
    return s;
}

void benchEngine(db::Engine engine)
{
    TestDatabase db(engine);
    if (!db.isOpen()) {
        std::printf("%s: skipped (%s)\n", qPrintable(db::Dialect::engineName(engine)),
                    qPrintable(db.problem()));
        return;
    }
    SalesInvoiceServer server(db);
    if (!server.started)
        return;
    addInvoices(db.connection());
    auto session = server.adminSession();
    bool saved = false;
    int held = 0;
    const double ours = bench::timed([&] {
        treasury::GrVoucherCollectModel collect(QStringLiteral("((Net_cost - Amount)>0)"),
                                                Currency::fromUnits(5), false);
        held = int(collect.bills().size());
        if (!collect.open())
            return;
        try {
            collect.db().post();
            saved = collect.grVoucherId() > 0;
        } catch (const std::exception &) {
        }
    });
    const qint64 receipts =
        db.connection()
            .query(QStringLiteral("SELECT COUNT(*) FROM Vouchers WHERE Parent_Voucher_id > 0"))
            .integer(0, 0);
    const double read = bench::rawRead(
        db, QStringLiteral("Select  Cust_id, Trans_id,  trans_type,store_ID, Net_cost, Net_cost -"
                           " Amount As Due  From    Trans_a Where (Trans_type = 7) and (Deleted ="
                           " 0) and (((Net_cost - Amount)>0) and (Cust_ID=5))  Order by "
                           " trans_type,Trans_id;"));
    const double write = bench::rawRun(db, 1, [](int) { return rawCollection(); });
    std::printf("%s: grouped collection of %d invoices (%d held, %s, %lld receipts): client and"
                " server %.1f ms, raw read %.1f ms and writes %.1f ms, ratio %.2f (target at"
                " most 3)\n",
                qPrintable(db::Dialect::engineName(engine)), Invoices, held,
                saved ? "saved" : "NOT SAVED", receipts, ours, read, write, ours / (read + write));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchEngine(db::Engine::SQLite);
    benchEngine(db::Engine::PostgreSQL);
    return 0;
}
