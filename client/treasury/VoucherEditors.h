#pragma once
// The small cash-box editors the daily vouchers screen opens: a deposit (type 3) or a draw
// (type 4) of Vouchers, one voucher or a new one in the money voucher frame's single-voucher
// window. They write the same rows and cash-box ledger as the cash-box vouchers but check
// differently: a draw may not take more than the box holds at its date (a stored draw counted
// back when it is dated on or before that day), and the ledger's postings are the last word,
// the whole save in one transaction.
//
//   OpenDrawEditor(0);   // a new draw, when the user may open the editor
#include "client/frames/vouchers/MoneyVoucherScreen.h"

namespace norvane::treasury {

enum class CashEditor { Deposit, Draw };

// The editors' own message numbers; the frame's others are mapped onto them.
namespace VoucherEditorMsg {
enum : int { NotEnoughCash = 1, BadAmount = 2, Deleted = 3, BadDate = 4, NotFound = 5 };
}

const frames::vouchers::MoneyVoucherType &cashEditorType(CashEditor kind);

class TVoucherDeposit : public frames::vouchers::MoneyVoucherScreen
{
    Q_OBJECT
public:
    inline static const QString ScreenKey = QStringLiteral("Voucher_Deposit");
    explicit TVoucherDeposit(int pTrans_id = 0, QWidget *parent = nullptr);
};

class TVoucherDraw : public frames::vouchers::MoneyVoucherScreen
{
    Q_OBJECT
public:
    inline static const QString ScreenKey = QStringLiteral("Voucher_Draw");
    explicit TVoucherDraw(int pTrans_id = 0, QWidget *parent = nullptr);
};

// With the Open right of the editor's key (silently nothing without it), a new editor on the
// voucher, or on a new one for 0; several may be open at once. Answers the window or null.
QWidget *OpenDepositEditor(int voucherId);
QWidget *OpenDrawEditor(int voucherId);

// Registers the editors' screen keys (they have no command of their own).
void registerVoucherEditors();

} // namespace norvane::treasury
