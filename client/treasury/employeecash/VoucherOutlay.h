#pragma once
// The custody outlay voucher (cVouchers type 1): money handed to an employee out of the user's
// custody box. It debits the employee's custody ledger and, paid in cash, takes the money out
// of the box. No outlay, whatever its pay method, pays more than the box holds at the voucher's
// date (in whole units), this voucher's own stored cash counted back in: message 3, or 8 when
// the box is already overdrawn; the box is weighed again inside the save, so two saves at once
// cannot both spend it. The pay method is picked from a search. An expense outlay opened here
// keeps its expense type.
//
//   OpenCustodyOutlayVoucher(0, Currency());             // a new outlay, employee by search
//   OpenCustodyOutlayVoucher(4, Currency::fromUnits(7));  // outlay 4, employee box typeable
#include "client/treasury/employeecash/EmployeeCashVouchers.h"

namespace norvane::treasury {

// The outlay's messages the family does not already name (the expense outlay's table holds
// them under the same numbers).
namespace OutlayMsg {
enum : int { AboveBox = 3, BoxOverdrawn = 8, NoPermission = 9, BadDate = 10 };
}

const frames::vouchers::MoneyVoucherType &outlayVoucherType();

// The outlay rules both outlays share, under the screen key and the texts of each member:
// type 1, the amount in Debits (starting empty), cash or cheque, the box weighed before the
// cheque's check and again inside the save, the user's custody cash beside the employee's
// balance.
frames::vouchers::MoneyVoucherType outlayFamilyType(CustodyMember member);

class TVoucherOutlay : public frames::vouchers::MoneyVoucherScreen
{
    Q_OBJECT
public:
    inline static const QString ScreenKey = QStringLiteral("CLVoucher_Outlay");
    // EmpId > 0: the employee number is typed (read as a number) as well as searched.
    TVoucherOutlay(int VoucherId, Currency EmpId, QWidget *parent = nullptr);
};

// With the Open right, a new window on outlay VoucherId (0: a new one); otherwise the refusal
// (message 9) and no window. EmpId > 0 makes the employee box typeable.
QWidget *OpenCustodyOutlayVoucher(int VoucherId, Currency EmpId);

} // namespace norvane::treasury
