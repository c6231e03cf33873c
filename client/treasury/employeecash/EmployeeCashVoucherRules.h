#pragma once
// The rules every employee custody voucher shares on the money voucher frame, made from its
// CustodyMember: the server's date, Hijri date and time on a new voucher; the employee's name
// and balance and the user's box beside it; the checks of a save; the print after the commit
// and the window closing; the cVouchers columns, the boxes and lists of the window. The
// employee custody box weighs the member's balance and box again inside the save and posts
// the voucher on the employee's ledger and the custody cash box.
//
//   type.rules = [member](MoneyVoucherModel &v) {
//       return std::make_unique<CustodyVoucherRules>(v, member);
//   };
//   type.box = std::make_shared<EmployeeCustodyBox>(member);
#include "client/frames/vouchers/VoucherBox.h"
#include "client/frames/vouchers/VoucherRules.h"
#include "client/treasury/employeecash/EmployeeCashVouchers.h"

namespace norvane::treasury {

class CustodyVoucherRules : public frames::vouchers::VoucherRules
{
public:
    CustodyVoucherRules(frames::vouchers::MoneyVoucherModel &voucher, CustodyMember member);

    void newVoucher() override;
    void check() override;
    QStringList calcFields() const override;
    void calc() override;
    void saved() override;
    bool closesAfterSave() const override { return true; }
    bool keepsCreator() const override { return true; }
    bool taskRefusal() const override { return true; }

    // The employee by the general search (its Emp_id, -1 on Cancel).
    Currency pickParty() override;
    bool picksPayMode() const override { return m_member.payModeSearch; }
    int pickPayMode() override;
    bool designs() const override { return bool(m_member.design); }
    void design(int voucherId) override { m_member.design(voucherId); }

    QString textsName() const override { return m_member.textsName; }
    const frames::vouchers::VoucherColumns &columns() const override;
    QStringList partyBoxes() const override;
    QStringList extraFields() const override;
    QString extraList(const QString &field) const override;
    bool timeTyped() const override { return m_member.timeTyped; }
    bool wholeAmount() const override { return m_member.wholeAmount; }
    bool remarksBox() const override { return m_member.remarksBox; }
    bool bankList() const override { return true; }

private:
    CustodyMember m_member;
};

// The employee's custody and the user's custody box: the member's balance and box weighed
// again with both held to the commit, the stored voucher taken back and the new one posted, a
// deletion by the server.
class EmployeeCustodyBox : public frames::vouchers::VoucherBox
{
public:
    explicit EmployeeCustodyBox(CustodyMember member) : m_member(std::move(member)) {}

    bool holds(int transType, const frames::vouchers::VoucherSide &before,
               const frames::vouchers::VoucherSide &after) const override;
    void post(int transType, const frames::vouchers::VoucherSide &before,
              const frames::vouchers::VoucherSide &after) const override;
    void remove(int transType, int transId, int station) const override;

private:
    CustodyMember m_member;
};

} // namespace norvane::treasury
