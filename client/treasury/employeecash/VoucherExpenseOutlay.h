#pragma once
// The custody expense outlay voucher (cVouchers type 1 with an expense type of list 11): an
// outlay to an employee for an expense. It stores the chosen type's Item_id in ExpenseType and
// the type's name as its remarks, and shares the outlay's numbers, box check and postings; its
// rights are the collect voucher's screen key's. The amount box takes no decimal point and the
// time is typed as well as shown.
//
//   OpenCustodyExpenseOutlay(0, Currency());   // a new expense outlay
#include "client/treasury/employeecash/EmployeeCashVouchers.h"

namespace norvane::treasury {

namespace ExpenseOutlayMsg {
enum : int { NoPermission = 9, BadExpenseType = 12 };
}

const frames::vouchers::MoneyVoucherType &expenseOutlayVoucherType();

class TVoucherExpenceOutlay : public frames::vouchers::MoneyVoucherScreen
{
    Q_OBJECT
public:
    inline static const QString ScreenKey = QStringLiteral("CLVoucher_Collect");
    // Its texts and labels, apart from the collect's under the same key.
    inline static const QString TextsKey = QStringLiteral("CLVoucher_Expence_Outlay");
    TVoucherExpenceOutlay(int VoucherId, Currency EmpId, QWidget *parent = nullptr);
};

// With the Open right on "CLVoucher_Collect", a new window on expense outlay VoucherId (0: a
// new one); otherwise the refusal (message 9) and no window.
QWidget *OpenCustodyExpenseOutlay(int VoucherId, Currency EmpId);

} // namespace norvane::treasury
