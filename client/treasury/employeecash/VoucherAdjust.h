#pragma once
// The custody adjustment voucher (cVouchers type 2): a correction of an employee's custody by
// a debit or a credit, exactly one of them. It moves the employee's custody ledger only, never
// a box, and shows the employee's Arabic name in both languages.
//
//   OpenCustodyAdjustVoucher(0, Currency());   // a new adjustment; nothing without Open
#include "client/treasury/employeecash/EmployeeCashVouchers.h"

namespace norvane::treasury {

namespace AdjustMsg {
enum : int { OneAmount = 2, BadDate = 6 };
}

const frames::vouchers::MoneyVoucherType &adjustVoucherType();

class TVoucherAdjust : public frames::vouchers::MoneyVoucherScreen
{
    Q_OBJECT
public:
    inline static const QString ScreenKey = QStringLiteral("CLVoucher_Adjust");
    TVoucherAdjust(int VoucherId, Currency EmpId, QWidget *parent = nullptr);
};

// With the Open right, a new window on adjustment VoucherId (0: a new one); without it
// nothing happens.
QWidget *OpenCustodyAdjustVoucher(int VoucherId, Currency EmpId);

} // namespace norvane::treasury
