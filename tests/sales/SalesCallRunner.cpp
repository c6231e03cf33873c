#include "tests/sales/SalesCallRunner.h"

namespace norvane::test {

QString stockError(rpc::Client &c)
{
    return c.call("TTStock", "ErrorMessage").last().toString();
}

void addAloneAndInTransaction(const char *name,
                              const std::function<void(QTestData &, bool inSave)> &fill)
{
    for (const bool inSave : {false, true})
        fill(QTest::addRow("%s%s", name, inSave ? ", in a transaction" : ""), inSave);
}

bool refusedLeavingTables(SalesPaymentServer &server, rpc::Client &c, const ServerCall &call,
                          const QString &message, bool inSave, Judged judged)
{
    return refusedLeavingTables(
        server, c, [&] { return refusalOf(c, "TTStock", call); }, message, inSave, judged);
}

bool refusedLeavingTables(SalesPaymentServer &server, rpc::Client &c,
                          const std::function<QString()> &attempt, const QString &message,
                          bool inSave, Judged judged)
{
    db::Connection &conn = server.db.connection();
    const QString before = salesTablesText(conn);
    if (inSave)
        c.call("TMethodAdmin", "BeginTrans");
    QString refusal = attempt();
    if (inSave && judged == Judged::AtCallOrCommit && refusal == u"(accepted)")
        refusal = remoteError([&] { c.call("TMethodAdmin", "CommitTrans"); });
    else if (inSave)
        c.call("TMethodAdmin", "RollbackTrans");
    return QTest::qCompare(refusal, message, "refusal", "message", __FILE__, __LINE__)
           && QTest::qCompare(salesTablesText(conn), before, "tables after", "tables before",
                              __FILE__, __LINE__);
}

void seedSalesReturn(db::Connection &c)
{
    c.exec(QStringLiteral(
        "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, Cust_id, Vendor_id,"
        " Serial_id, Items_cost, Disc_a, Disc_b, Extra_cost, TaxPercent, TaxAmount, Net_cost,"
        " Amount, Voucher_Id, Deleted, Posted, Postponed, User_id) VALUES (1, 8, 1, 20240115, 5,"
        " -1, 2, 36, 0, 0, 0, 15, 5.4, 41.4, 0, 0, 0, 0, 0, 2)"));
    c.exec(QStringLiteral(
        "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Batch_id,"
        " Trans_date, Exp_date, Unit_id, Unit_qty, Qty, Bonus_Qty, Qty_in, Qty_out, Cost, Price,"
        " Disc_a, Disc_b, TaxPercent, TaxAmount, Serial_id, Return_id, Deleted) VALUES (1, 8, 1,"
        " 1, '1001', 0, 20240115, 0, 1, 1, 2, 0, 2, 0, 0, 18, 0, 0, 15, 2.7, 2, 1, 0)"));
    c.exec(QStringLiteral("UPDATE Trans_b SET Qty_in = 2 WHERE Trans_type = 7 AND Trans_id = 2"
                          " AND Row_id = 1"));
    c.exec(QStringLiteral("UPDATE Trans_a SET Amount = 41.4 WHERE Trans_type = 7 AND"
                          " Trans_id = 2"));
    c.exec(QStringLiteral("UPDATE Items_stock SET Qty_in = Qty_in + 2 WHERE Store_id = 1 AND"
                          " Item_id = '1001'"));
    c.exec(QStringLiteral("UPDATE Items_ledger SET Qty_in = Qty_in + 2, Qty_end = Qty_end + 2"
                          " WHERE Store_id = 1 AND Item_id = '1001'"));
    c.exec(QStringLiteral("UPDATE Cust_ledger SET Trans_credits = 41.4, End_credits = 41.4"
                          " WHERE Cust_id = 5"));
}

} // namespace norvane::test
