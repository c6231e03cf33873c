#pragma once
// The station box's deposit and draw vouchers (POS_Vouchers types 3 and 4) on the money voucher
// frame: dated cash without a party, numbered per type and station, the box checked and posted
// through the station cash-box routines inside the save's one transaction.
//
//   auto *screen = new TPOSCashDeposit(0);   // a new deposit of this station
#include "client/frames/vouchers/MoneyVoucherScreen.h"

namespace norvane::pos {

enum class POSCashVoucher { Deposit, Draw };

// The messages the two keep under these numbers; the rest are the frame's (MoneyVoucherMsg).
namespace POSCashMsg {
enum : int { BadDate = 1, BadAmount = 2, Deleted = 3, ConfirmDelete = 6, NegativeCash = 117 };
}

const frames::vouchers::MoneyVoucherType &posCashVoucherType(POSCashVoucher kind);

class TPOSCashDeposit : public frames::vouchers::MoneyVoucherScreen
{
    Q_OBJECT
public:
    inline static const QString ScreenKey = QStringLiteral("POS_Cash_Deposit");
    explicit TPOSCashDeposit(int pTrans_id, QWidget *parent = nullptr);
};

class TPOSCashDraw : public frames::vouchers::MoneyVoucherScreen
{
    Q_OBJECT
public:
    inline static const QString ScreenKey = QStringLiteral("POS_Cash_Draw");
    explicit TPOSCashDraw(int pTrans_id, QWidget *parent = nullptr);
};

// The commands "POS_CashDeposit" and "POS_CashDraw" (the Open right, then this machine as a
// station) and their screen keys.
void registerPosCashVouchers();

} // namespace norvane::pos
