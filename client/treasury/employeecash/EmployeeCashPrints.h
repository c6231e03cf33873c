#pragma once
// The prints of the employee custody cash ledger (cVouchers). Each voucher print checks its
// report's open right (silently, or with the refusal box), reads the voucher, picks the slip
// by its payment method, loads it in the interface language with the firm's variables, sets
// the amount in words, the advice footers and the Hijri switch, and previews it (or opens the
// designer). The cash book prints a day's vouchers with the balances; the voucher list prints
// the vouchers of a condition the caller built, newest first. Nothing outlives the call.
//
//   PrintCustodyCollectVoucher(12, false);        // "CL_402-1", "-2" or "-3" by Pay_method
//   PrintCustodyCashBook(20240115, 2);            // "CL_407", user 2 (0: every user)
//   PrintCustodyVoucherList("cVouchers.Deleted=0", 0);
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace norvane::treasury {

void PrintCustodyCollectVoucher(qint32 voucherId, bool design = false);
void PrintCustodyOutlayVoucher(qint32 voucherId, bool design = false);
void PrintCustodyExpenseOutlay(qint32 voucherId, bool design = false);
void PrintCustodyAdjustVoucher(qint32 voucherId);
void PrintCustodyCashDeposit(qint32 voucherId);
void PrintCustodyCashDraw(qint32 voucherId);
void PrintCustodyInsuranceCollect(qint32 voucherId, bool design = false);
void PrintCustodyInsuranceOutlay(qint32 voucherId, bool design = false);
void PrintCustodyInsuranceDeposit(qint32 voucherId);
void PrintCustodyInsuranceDraw(qint32 voucherId);
void PrintCustodyChequeDraw(qint32 voucherId);
void PrintCustodyCardDraw(qint32 voucherId);

// The day's vouchers of types 0, 1, 3, 4, 9 and 10, deleted ones left out, oldest first.
void PrintCustodyCashBook(qint32 date, qint32 userId);
// where: a condition on cVouchers and Employees made by the criteria builders; it goes in as
// it stands.
void PrintCustodyVoucherList(const QString &where, qint32 userId);

// The screen keys the prints check that no registration knows (empty when the custody
// module's registrations ran first).
QStringList unboundCustodyPrintKeys();
// At start-up, after the custody module's registrations: warns of a print whose screen key is
// not registered, since its right could then never be granted.
void registerCustodyPrints();

} // namespace norvane::treasury
