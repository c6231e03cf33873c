#pragma once
// The daily vouchers' prints: the slip of a cash-box deposit ("DailyTrans\407") or draw
// ("DailyTrans\408") with its amount in words, on the receipt printer, and the list of a day's
// vouchers ("DailyTrans\404") with the live ones' totals, each under its report's Open right.
#include <QtGlobal>

namespace norvane::treasury {

void PrintDepositVoucher(qint32 voucherId);
void PrintDrawVoucher(qint32 voucherId);
// "_Title" is the day in words between single quotes.
void PrintDayVouchers(qint32 date);

// Registers the screen keys "Rep_404", "Rep_407" and "Rep_408".
void registerDailyTransPrints();

} // namespace norvane::treasury
