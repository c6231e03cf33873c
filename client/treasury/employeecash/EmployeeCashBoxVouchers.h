#pragma once
// The custody box vouchers that name no employee: cash put into the user's custody box
// (deposit, cVouchers type 3), cash handed out of it (draw, type 4; the draw for expenses, type
// 4 with its expense type), and cheques or card payments taken out of it (types 9 and 10). Each
// shows the box it moves, rounded to whole units, and takes amounts in whole units; a draw of
// the whole box as shown takes the box to its last fraction. Deposits and draws post to the
// custody cash ledger; cheque and card draws only write their voucher and may not take more
// than the box holds.
//
//   OpenCustodyCashDeposit(0);   // a new deposit
//   OpenCustodyCashDraw(12);     // draw 12 (a draw for expenses keeps its expense type)
#include "client/frames/vouchers/MoneyVoucherScreen.h"

namespace norvane::treasury {

// The messages of the box vouchers beyond the family's.
namespace BoxVoucherMsg {
enum : int { NotEnough = 4, BadExpenseType = 12 };
}

const frames::vouchers::MoneyVoucherType &cashDepositType();
const frames::vouchers::MoneyVoucherType &cashDrawType();
const frames::vouchers::MoneyVoucherType &expenseDrawType();
const frames::vouchers::MoneyVoucherType &chequeDrawType();
const frames::vouchers::MoneyVoucherType &cardDrawType();

// One box voucher (or a new one) at a fixed size, titled with its caption.
class CustodyBoxVoucher : public frames::vouchers::MoneyVoucherScreen
{
    Q_OBJECT
public:
    CustodyBoxVoucher(const frames::vouchers::MoneyVoucherType &type, int VoucherId,
                      QWidget *parent);

protected:
    // Coming back to a voucher being typed shows the box as other screens left it.
    bool event(QEvent *event) override;
};

class TCustodyCashDeposit : public CustodyBoxVoucher
{
    Q_OBJECT
public:
    inline static const QString ScreenKey = QStringLiteral("CL_Cash_Deposit");
    explicit TCustodyCashDeposit(int VoucherId, QWidget *parent = nullptr);
};

// Shares the deposit's screen key; its texts are its own.
class TCustodyCashDraw : public CustodyBoxVoucher
{
    Q_OBJECT
public:
    inline static const QString ScreenKey = QStringLiteral("CL_Cash_Deposit");
    inline static const QString TextsName = QStringLiteral("Custody_Cash_Draw");
    explicit TCustodyCashDraw(int VoucherId, QWidget *parent = nullptr);
};

class TCashDrawExpences : public CustodyBoxVoucher
{
    Q_OBJECT
public:
    inline static const QString ScreenKey = QStringLiteral("CL_CreditCard_Draw");
    explicit TCashDrawExpences(int VoucherId, QWidget *parent = nullptr);
};

class TChequeDraw : public CustodyBoxVoucher
{
    Q_OBJECT
public:
    inline static const QString ScreenKey = QStringLiteral("CLCheque_Draw");
    explicit TChequeDraw(int VoucherId, QWidget *parent = nullptr);
};

class TCreditcardDraw : public CustodyBoxVoucher
{
    Q_OBJECT
public:
    inline static const QString ScreenKey = QStringLiteral("CLCreditCard_Draw");
    explicit TCreditcardDraw(int VoucherId, QWidget *parent = nullptr);
};

// With the screen's Open right, a new window on voucher VoucherId (0: a new voucher);
// without it nothing happens (nullptr).
QWidget *OpenCustodyCashDeposit(int VoucherId);
QWidget *OpenCustodyCashDraw(int VoucherId);
QWidget *OpenCustodyExpenseDraw(int VoucherId);
QWidget *OpenCustodyChequeDraw(int VoucherId);
QWidget *OpenCustodyCardDraw(int VoucherId);

} // namespace norvane::treasury
