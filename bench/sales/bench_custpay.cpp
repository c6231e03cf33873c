// Saving 100 cash receipts against sales invoices through the money voucher frame (one session
// transaction each: the cash check, the number, the row, the customer and cash ledgers and the
// invoice's paid amount) against the raw engine library running the same insert and updates
// in one transaction each, on both engines. Prints the ratios; PostgreSQL runs when the
// NORVANE_PG_* environment names a server.
#include "bench/services/RawEngine.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/sales/CustVouchers.h"
#include "tests/custvouchers/CustVoucherFixture.h"

#include <QApplication>

#include <cstdio>

using namespace norvane;
using namespace norvane::test;

namespace {

constexpr int Receipts = 100;

// The raw engine's statements of receipt i (numbered past ours, on invoice 5).
QStringList rawReceipt(int i)
{
    return {QStringLiteral("INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date, Cust_id,"
                           " Vendor_id, Source_type, Source_id, Credits, Debits, Pay_mode,"
                           " Deleted, Posted, User_id) VALUES (0, %1, 20240115, 5, -1, 7, 5, 1,"
                           " 0, 0, 0, 0, 2)")
                .arg(1000 + i),
            QStringLiteral("INSERT INTO Cust_ledger (Cust_id, Year_id, Month_id, Trans_credits,"
                           " End_credits) VALUES (5, 2024, 1, 1, 1) ON CONFLICT (Cust_id,"
                           " Year_id, Month_id) DO UPDATE SET Trans_credits ="
                           " Cust_ledger.Trans_credits + 1"),
            QStringLiteral("INSERT INTO Cash_ledger (Year_id, Month_id, Trans_debits,"
                           " End_debits) VALUES (2024, 1, 1, 1) ON CONFLICT (Year_id, Month_id)"
                           " DO UPDATE SET Trans_debits = Cash_ledger.Trans_debits + 1"),
            QStringLiteral("UPDATE Trans_a SET Amount = Amount + 1 WHERE Trans_type = 7 AND"
                           " Trans_id = 5")};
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
    seedCustVouchers(server);
    auto session = server.adminSession();
    access::CashLedgerClient().UpdateCashLedger(20240110, 20240110, amount(500), Currency(), false,
                                                false);
    frames::vouchers::MoneyVoucherModel pay(sales::custVoucherType(sales::CustVoucher::Receipt));
    pay.load(0);
    int saved = 0;
    const double ours = bench::timed([&] {
        for (int i = 0; i < Receipts; ++i) {
            if (pay.db().state() == data::DataSetState::Browse)
                pay.db().append();
            type(pay, 5, 2, 1);
            saved += save(pay) ? 1 : 0;
        }
    });
    if (saved != Receipts)
        std::printf("only %d of %d receipts saved\n", saved, Receipts);
    const double raw = bench::rawRun(db, Receipts, rawReceipt);
    std::printf("%s: %d cash receipts saved: client and server %.1f ms, raw %.1f ms, ratio"
                " %.2f\n",
                qPrintable(db::Dialect::engineName(engine)), Receipts, ours, raw, ours / raw);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchEngine(db::Engine::SQLite);
    benchEngine(db::Engine::PostgreSQL);
    return 0;
}
