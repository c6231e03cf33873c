#pragma once
// Maintenance of the employee custody ledgers (TMethodAdmin, no screen calls them): rebuilding
// cCash_ledger and cCust_ledger from the custody vouchers, and re-inserting custody vouchers
// that are missing by replaying the ledger lines of the server's log. Only an administrator
// may run them. Each call is all or nothing; a failure is kept in ErrorMsg and written to the
// server log.
#include "platform/core/Currency.h"
#include "platform/db/Connection.h"
#include "platform/rpc/Value.h"
#include "server/foundation/container/MethodAdmin.h"

#include <QString>
#include <QVariantList>

namespace norvane::services::custody {

// The cash ledger from the undeleted cash vouchers but adjustments, on the box's sides.
void RecalcCashLedger(TMethodAdmin &self, qint32 pUser_ID);
// The employees' ledgers from their undeleted vouchers of types 0 to 4, then every employee's
// balance columns; the Sp form for one employee (the callback is not used).
void RecalcCustLedger(TMethodAdmin &self, qint32 pUser_ID);
void RecalcCustLedgerSp(TMethodAdmin &self, qint32 pUser_ID, Currency Cust_id,
                        const rpc::Callback &pCallBack);
// Replays the log's "DoUpdateCustLedger(employee,dd-mm-yyyy,debits,credits)" lines as custody
// vouchers, filtered by employee and dates (0: no filter); ShowCreditsonly takes only lines
// with credits that no voucher without a bill holds yet. Progress: "Reset:" + lines of the log,
// then "Update:1" per line.
void Fix_LedgerMissingVouchers(TMethodAdmin &self, Currency Cust_id, qint32 StartDate,
                               qint32 EndDate, bool ShowCreditsonly,
                               const rpc::Callback &pCallBack);

// One parsed log line and the repair's filters (empty text: no filter).
struct TEmp_CustLedger_Rec {
    Currency Emp_id;
    qint32 Trans_Date = 0;
    Currency Debits;
    Currency Credits;
    qint32 User_ID = 0;
    qint32 DateEffect = 0;
    QString Badge;    // employee
    QString btn_From; // first date
    QString btn_to;   // last date
};

// Parses a log line "yyyymmdd:hhmm: DoUpdateCustLedger(e,dd-mm-yyyy,d,c)..." into the
// record; false for any other line or a number that does not read exactly.
bool ParseLedgerLogLine(const QString &line, TEmp_CustLedger_Rec &rec);
// The bound values of the voucher's insert (custody::sql::InsertRebuiltVoucher) with the
// number left null at VoucherIdPosition; empty when the record fails the filters.
QVariantList BuildMissingVoucherInsert(const TEmp_CustLedger_Rec &rec);
inline constexpr int VoucherIdPosition = 6;
// Replays the first `lines` lines of the log file; answers the vouchers it added in the
// ShowCreditsonly mode, one line each.
QString ReplayLedgerLogFile(TMethodAdmin &self, db::Connection &conn, const QString &fileName,
                            int lines, TEmp_CustLedger_Rec filters, bool ShowCreditsonly,
                            const rpc::Callback &pCallBack);

} // namespace norvane::services::custody
