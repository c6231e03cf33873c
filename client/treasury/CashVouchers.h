#pragma once
// The firm's cash-box deposit and draw vouchers (Vouchers types 3 and 4) on the money voucher
// frame: dated cash without a party, pay mode or invoice, one numbering per type. The cash box
// is checked inside the save's or the deletion's one transaction and held until its commit, so
// two users drawing at once cannot both pass the check on the same balance.
//
//   auto *screen = TCashDeposit::CreateForm(nullptr, 0);   // a new deposit
//   screen->show();
#include "client/frames/vouchers/MoneyVoucherScreen.h"

namespace norvane::treasury {

enum class CashVoucher { Deposit, Draw };

// The messages the two keep under these numbers; the rest are the frame's (MoneyVoucherMsg).
namespace CashVoucherMsg {
enum : int {
    BadDate = 1,
    BadAmount = 2,
    Deleted = 3,
    NotFound = 5,
    ConfirmDelete = 6,
    NegativeCash = 117
};
}

// The firm's cash box: checked and posted on the cash ledger, a voucher deleted by the server.
class CashBox : public frames::vouchers::VoucherBox
{
public:
    bool holds(int transType, const frames::vouchers::VoucherSide &before,
               const frames::vouchers::VoucherSide &after) const override;
    void post(int transType, const frames::vouchers::VoucherSide &before,
              const frames::vouchers::VoucherSide &after) const override;
    void remove(int transType, int transId, int station) const override;
    bool showsBalance() const override { return true; }
    Currency balance(int date, int station) const override;
};

const frames::vouchers::MoneyVoucherType &cashVoucherType(CashVoucher kind);

class TCashDeposit : public frames::vouchers::MoneyVoucherScreen
{
    Q_OBJECT
public:
    inline static const QString ScreenKey = QStringLiteral("Cash_Deposit");
    explicit TCashDeposit(int pTrans_id = 0, QWidget *parent = nullptr);
    // The screen on voucher pTrans_id, or on a new deposit for 0.
    static TCashDeposit *CreateForm(QWidget *owner, int pTrans_id);
};

class TCashDraw : public frames::vouchers::MoneyVoucherScreen
{
    Q_OBJECT
public:
    inline static const QString ScreenKey = QStringLiteral("Cash_Draw");
    explicit TCashDraw(int pTrans_id = 0, QWidget *parent = nullptr);
    static TCashDraw *CreateForm(QWidget *owner, int pTrans_id);
};

// Registers the commands "CashDeposit" and "CashDraw" with their screen keys.
void registerCashVouchers();

} // namespace norvane::treasury
