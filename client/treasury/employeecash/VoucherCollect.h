#pragma once
// The custody collect voucher (cVouchers type 0): an employee hands custody money back. It
// credits the employee's custody ledger and, paid in cash, puts the money into the user's
// custody box. An employee who holds custody cannot hand back more than he holds (message 16);
// one who holds none hands back nothing (message 15); one whose balance is already in his
// favour is asked about first.
//
//   OpenCustodyCollectVoucher(0, Currency());            // a new collect, employee by search
//   OpenCustodyCollectVoucher(6, Currency::fromUnits(7)); // voucher 6, employee box typeable
#include "client/frames/vouchers/MoneyVoucherScreen.h"
#include "platform/core/Currency.h"

namespace norvane::treasury {

// The collect's messages the family does not already name.
namespace CollectMsg {
enum : int { Caption = 8, NoPermission = 11, Zero = 15, AboveBalance = 16 };
}

const frames::vouchers::MoneyVoucherType &collectVoucherType();

// The collect's window: one voucher (or a new one) at a fixed size, titled with message 8.
class TVoucherCollect : public frames::vouchers::MoneyVoucherScreen
{
    Q_OBJECT
public:
    inline static const QString ScreenKey = QStringLiteral("CLVoucher_Collect");
    // EmpId > 0: the employee number is typed (read as a number) as well as searched.
    TVoucherCollect(int VoucherId, Currency EmpId, QWidget *parent = nullptr);
};

// With the Open right, a new window on voucher VoucherId (0: a new voucher); otherwise the
// refusal (message 11) and no window. EmpId > 0 makes the employee box typeable.
QWidget *OpenCustodyCollectVoucher(int VoucherId, Currency EmpId);

} // namespace norvane::treasury
