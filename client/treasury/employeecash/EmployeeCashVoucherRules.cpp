#include "client/treasury/employeecash/EmployeeCashVoucherRules.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/LedgerWrappers.h"
#include "client/frames/vouchers/MoneyVoucherModel.h"
#include "client/frames/picker/GeneralSearch.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/N47Boxes.h"

namespace norvane::treasury {

using frames::picker::GeneralSearchList;
using frames::picker::SearchList;

using namespace frames::vouchers;
using data::Field;

namespace {

void setInt(MoneyVoucherModel &v, const QString &name, qint64 value)
{
    v.field(name)->setAsInteger(value);
}

// The server's date, its Hijri twin and the server's time.
void newCustodyVoucher(MoneyVoucherModel &v, int payMethod)
{
    qint32 today = 0;
    qint32 time = 0;
    access::MethodAdminClient().GetServerDateAndTime(today, time);
    setInt(v, QStringLiteral("Voucher_date"), today);
    setInt(v, QStringLiteral("Voucher_dateH"), n47::ConvertDate(today));
    setInt(v, QStringLiteral("Voucher_time"), time);
    setInt(v, QStringLiteral("Pay_method"), payMethod < 0 ? 0 : payMethod);
    setInt(v, QStringLiteral("Is_Transfer"), 0);
    setInt(v, QStringLiteral("Is_insTransfer"), 0);
}

// The deleted strip's text, the employee's name and balance, and the user's box.
void calcCustodyVoucher(MoneyVoucherModel &v, CustodyBox box, bool arabicName)
{
    if (box != CustodyBox::None) {
        // The voucher's user at the voucher's date, the server's date on a voucher without one.
        int date = v.field(QStringLiteral("Voucher_date"))->asInteger();
        if (date < 1) {
            qint32 time = 0;
            access::MethodAdminClient().GetServerDateAndTime(date, time);
        }
        const qint32 user = v.field(QStringLiteral("User_id"))->asInteger();
        v.field(custodyBoxField(box))
            ->setAsString(boxFigureText(custodyBoxAmount(box, user, date)));
    }
    const bool deleted = v.field(QStringLiteral("Deleted"))->asInteger() != 0;
    v.field(QStringLiteral("DeletedStatus"))
        ->setAsString(deleted ? v.msg(MoneyVoucherMsg::Deleted) : QString());
    const Field *employee = v.field(QStringLiteral("Cust_id"));
    const Currency id = employee->isNull() ? Currency() : employee->asCurrency();
    QString name;
    if (id > Currency())
        name = dataaccess::RemoteDLookup(QStringLiteral("Employees"),
                                         arabicName || n47::IsRightToLeft()
                                             ? QStringLiteral("Name_a")
                                             : QStringLiteral("Name_e"),
                                         QStringLiteral("EMP_id=") + id.toString());
    v.field(QStringLiteral("CustName"))->setAsString(name);
    const QString balance = id > Currency() ? dataaccess::EmpCustodyBalanceText(id) : QString();
    v.field(QStringLiteral("CustBalance"))->setAsString(balance);
    v.field(QStringLiteral("Bill_dues"))->setAsString(balance);
}

[[noreturn]] void refuse(MoneyVoucherModel &v, MoneyVoucherMsg id, const QString &focus = {})
{
    if (!focus.isEmpty())
        v.focusField(focus);
    n47::RaiseError(v.msg(id));
}

// The member's own check, then its box's.
void checkMember(MoneyVoucherModel &v, const CustodyMember &member)
{
    if (member.check)
        member.check(v, member.employee ? employeeBalanceBesides(v) : Currency());
    if (member.boxRefusal) {
        const VoucherSide after = v.shownSide();
        const QString refusal = member.boxRefusal(
            v.storedSide(), after, custodyBoxAmount(member.box, after.user, after.date));
        if (!refusal.isEmpty()) {
            v.focusField(v.amountField());
            n47::RaiseError(refusal);
        }
    }
}

// The family's checks of a save, in the order the screens show them.
void checkCustodyVoucher(MoneyVoucherModel &v, const CustodyMember &member)
{
    if (member.employee && v.partyId() <= Currency())
        n47::RaiseError(n47::BiStr(QStringLiteral("يجب احتيار موظف"),
                                   QStringLiteral("You Must selet Employee")));
    // The cheque keeps the bank as its list shows it.
    v.field(QStringLiteral("Check_bank"))->setAsString(v.bankText());
    const int date = v.field(QStringLiteral("Voucher_date"))->asInteger();
    if (date == 0 || !n47::IsDate(date))
        refuse(v, MoneyVoucherMsg::BadDate);
    const Currency debits = v.field(QStringLiteral("Debits"))->asCurrency();
    const Currency credits = v.field(QStringLiteral("Credits"))->asCurrency();
    switch (member.amount) {
    case AmountSide::Credits:
        if (credits <= Currency())
            refuse(v, MoneyVoucherMsg::BadAmount, QStringLiteral("Credits"));
        break;
    case AmountSide::Debits:
        if (debits <= Currency())
            refuse(v, MoneyVoucherMsg::BadAmount, QStringLiteral("Debits"));
        break;
    case AmountSide::OneOfBoth:
        if (debits < Currency() || credits < Currency()
            || (debits > Currency()) == (credits > Currency()))
            refuse(v, MoneyVoucherMsg::BadAmount);
        break;
    }
    if (member.checksBeforePayment)
        checkMember(v, member);
    // A pay method the member does not take (a card on an outlay) has no data to save.
    if (!v.type().payModes.isEmpty() && !v.type().payModes.contains(v.payMode()))
        refuse(v, MoneyVoucherMsg::BadCard);
    switch (v.payMode()) {
    case PayMode::Cheque:
        if (v.field(QStringLiteral("Check_id"))->asString().trimmed().isEmpty()
            || v.field(QStringLiteral("Check_date"))->asInteger() == 0
            || v.field(QStringLiteral("Bank_id"))->asInteger() == 0)
            refuse(v, MoneyVoucherMsg::BadCheque);
        break;
    case PayMode::Card:
        if (v.field(QStringLiteral("Card_type"))->asInteger() == 0)
            refuse(v, MoneyVoucherMsg::BadCard, QStringLiteral("Card_type"));
        break;
    case PayMode::Cash:
        break;
    }
    if (!member.checksBeforePayment)
        checkMember(v, member);
}

// The stored balance of the employee, the stored voucher's own amounts taken out when it is
// the same employee's.
Currency balanceBesides(const VoucherSide &before, const VoucherSide &after)
{
    Currency balance = dataaccess::EmpCustodyBalance(after.party);
    if (before.exists && before.party == after.party)
        balance -= before.credits - before.debits;
    return balance;
}

// Inside the save's transaction: a zero posting on the employee's ledger holds it to the
// commit, so another session's save for the same employee waits and then weighs this one. The
// box's check holds the custody box the same way (the box's check with no change to weigh
// takes its lock only) and weighs the box as other sessions left it.
void holdCustodyVoucher(const CustodyMember &member, const VoucherSide &before,
                        const VoucherSide &after)
{
    auto &admin = access::MethodAdminClient();
    if (member.employee && after.party > Currency()) {
        if (!admin.UpdateCustLedger(access::CurrentUser().User_ID, after.party, after.date,
                                    Currency(), Currency()))
            throw n47::Exception(admin.ErrorMessage());
        if (member.recheck)
            member.recheck(after, balanceBesides(before, after));
    }
    if (member.boxRefusal) {
        if (!admin.ValidateCashLedger(after.user, 0, Currency(), 0, Currency(),
                                      int(CustodyVoucherType::Draw), false))
            throw n47::Exception(admin.ErrorMessage());
        const QString refusal =
            member.boxRefusal(before, after, custodyBoxAmount(member.box, after.user, after.date));
        if (!refusal.isEmpty())
            throw n47::Exception(refusal);
    }
}

// One posting of a side's amounts (signed) on the custody ledgers of the administration class:
// the employee's (when the member names one), then the user's custody cash box when the voucher
// moves it in cash (the voucher's credits are the box's debits). False when refused.
bool postCustodySide(bool employee, bool cash, const VoucherSide &side, int sign)
{
    auto &admin = access::MethodAdminClient();
    const qint32 user = access::CurrentUser().User_ID;
    const Currency debits = sign < 0 ? -side.debits : side.debits;
    const Currency credits = sign < 0 ? -side.credits : side.credits;
    if (employee && !admin.UpdateCustLedger(user, side.party, side.date, debits, credits))
        return false;
    return !cash || side.payMode != PayMode::Cash
           || admin.UpdateCashLedger(user, side.date, credits, debits);
}

} // namespace

Currency employeeBalanceBesides(const MoneyVoucherModel &voucher)
{
    const Currency employee = voucher.partyId();
    if (employee <= Currency())
        return Currency();
    return balanceBesides(voucher.storedSide(), voucher.shownSide());
}

CustodyVoucherRules::CustodyVoucherRules(MoneyVoucherModel &voucher, CustodyMember member)
    : VoucherRules(voucher), m_member(std::move(member))
{}

void CustodyVoucherRules::newVoucher()
{
    newCustodyVoucher(voucher(), m_member.payMethod);
    for (const QString &field : std::as_const(m_member.emptyOnNew))
        voucher().field(field)->clear();
}

void CustodyVoucherRules::check()
{
    checkCustodyVoucher(voucher(), m_member);
}

QStringList CustodyVoucherRules::calcFields() const
{
    QStringList fields{QStringLiteral("DeletedStatus"), QStringLiteral("CustName"),
                       QStringLiteral("CustBalance"), QStringLiteral("Bill_dues")};
    const QString boxField = custodyBoxField(m_member.box);
    if (!boxField.isEmpty())
        fields << boxField;
    return fields;
}

void CustodyVoucherRules::calc()
{
    calcCustodyVoucher(voucher(), m_member.box, m_member.arabicName);
}

void CustodyVoucherRules::saved()
{
    voucher().print();
}

Currency CustodyVoucherRules::pickParty()
{
    if (!m_member.employee)
        return VoucherRules::pickParty();
    QVariant key;
    QString name;
    if (!GeneralSearchList(SearchList::Employees, key, name))
        return Currency::fromUnits(-1);
    return currencyFromVariant(key);
}

// The pay method by the general search over the pay methods.
int CustodyVoucherRules::pickPayMode()
{
    QVariant key;
    QString name;
    if (!GeneralSearchList(SearchList::PayMethods, key, name))
        return -1;
    return key.toInt();
}

const VoucherColumns &CustodyVoucherRules::columns() const
{
    static const VoucherColumns cVouchers{QStringLiteral("Voucher_type"),
                                          QStringLiteral("Voucher_id"),
                                          QStringLiteral("Voucher_date"),
                                          QStringLiteral("Pay_method"),
                                          QStringLiteral("Bank_id"),
                                          QStringLiteral("Voucher_time"),
                                          true};
    return cVouchers;
}

QStringList CustodyVoucherRules::partyBoxes() const
{
    if (!m_member.employee)
        return {};
    return {QStringLiteral("Cust_id"), QStringLiteral("CustName"), QStringLiteral("CustName")};
}

QStringList CustodyVoucherRules::extraFields() const
{
    QStringList fields;
    if (m_member.employee) {
        if (m_member.duesBox)
            fields << QStringLiteral("Bill_dues");
        fields << QStringLiteral("CustBalance") << QStringLiteral("Asset_name");
    }
    const QString boxField = custodyBoxField(m_member.box);
    if (!boxField.isEmpty())
        fields << boxField;
    return fields << m_member.fields;
}

QString CustodyVoucherRules::extraList(const QString &field) const
{
    return field == ExpenseTypeField && m_member.fields.contains(ExpenseTypeField)
               ? ExpensesListSql
               : QString();
}

bool EmployeeCustodyBox::holds(int, const VoucherSide &before, const VoucherSide &after) const
{
    holdCustodyVoucher(m_member, before, after);
    return true;
}

// The stored voucher taken back (its employee, then its cash; a refused reversal ends the save
// silently), then the new amounts posted (a refusal throws the server's text).
void EmployeeCustodyBox::post(int transType, const VoucherSide &before,
                              const VoucherSide &after) const
{
    const bool cash = movesCustodyCash(transType);
    if (before.exists && !postCustodySide(m_member.employee, cash, before, -1))
        n47::Abort();
    if (!postCustodySide(m_member.employee, cash, after, 1))
        throw n47::Exception(access::MethodAdminClient().ErrorMessage());
}

void EmployeeCustodyBox::remove(int transType, int transId, int) const
{
    auto &admin = access::MethodAdminClient();
    if (!admin.DeleteVoucher(access::CurrentUser().User_ID, transType, transId))
        throw n47::Exception(admin.ErrorMessage());
}

} // namespace norvane::treasury
