// The day's custody cash book and the custody voucher list.
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/treasury/employeecash/EmployeeCashBalances.h"
#include "client/treasury/employeecash/EmployeeCashPrintKit.h"
#include "client/treasury/employeecash/EmployeeCashPrints.h"
#include "common/shared/SharedTypes.h"
#include "library/components/dates/IntDates.h"

namespace norvane::treasury {

namespace {

using printing::PrintProcedure;
using printing::PrintRights;

void setMoney(report::Report &rep, const QString &name, Currency value)
{
    rep.setVariable(name, value.toString());
}

// The balances of one kind (or the total) under its prefix: the previous balance as a credit
// (its debit half is 0), the day's credits and debits, and the balance after the day split in
// its credit and debit halves.
void setBalance(report::Report &rep, const QString &prefix, const CustodyBalance &b)
{
    // With 500 before the day, 60 credits and 100 debits, the balance after it is 460, so CurrC is
    // 460 and CurrD is 0. With -200 before the day it is -240, giving 0 and 240. The previous
    // balance is not split: -200 stays in PrevC with its minus. An empty prefix yields the plain
    // names PrevC, C, D and so on, used for the total.
    setMoney(rep, prefix + QStringLiteral("PrevC"), b.previous);
    setMoney(rep, prefix + QStringLiteral("PrevD"), Currency());
    setMoney(rep, prefix + u'C', b.credits);
    setMoney(rep, prefix + u'D', b.debits);
    const auto [credit, debit] = SplitBalance(b.current());
    setMoney(rep, prefix + QStringLiteral("CurrC"), credit);
    setMoney(rep, prefix + QStringLiteral("CurrD"), debit);
}

} // namespace

void PrintCustodyCashBook(qint32 date, qint32 userId)
{
    const QString key = QStringLiteral("CL_Rep_407");
    // Without the right this print ends quietly, whereas the voucher list below asks for
    // PrintRights::Raise.
    PrintProcedure p(key, PrintRights::Silent);
    if (!p.allowed())
        return;
    QString where;
    if (userId != 0)
        shared::AddCriteria(QStringLiteral("cVouchers.User_id=") + QString::number(userId), where);
    // These are the same voucher types as in the day book's list on screen; changing one set
    // without the other would make print and screen differ.
    shared::AddCriteria(QStringLiteral("cVouchers.Voucher_type in (0,1,3,4,9,10)"), where);
    shared::AddCriteria(QStringLiteral("cVouchers.Voucher_date=") + QString::number(date), where);
    // Unlike the book's screen, the print leaves the deleted vouchers out.
    shared::AddCriteria(QStringLiteral("cVouchers.Deleted=0"), where);
    AddVoucherTextFields(p.db1, ExpenseNames::None, true);
    if (!dataaccess::OpenQuery(p.db1, key,
                               VouchersStatement(where, QStringLiteral("cVouchers.Voucher_date,"
                                                                       " cVouchers.Voucher_time,"
                                                                       " cVouchers.Voucher_id"))))
        return;
    // The balances come from the server's own calls and are not summed from the printed rows, so
    // the conditions above do not affect them. They are fetched only after the query has opened,
    // which spares the calls when there is nothing to print from.
    const CustodyBalances balances = ComputeBalances(date, userId);
    PrintRows(p, QStringLiteral("CL_407"), [&](report::Report &rep) {
        rep.setVariableText(QStringLiteral("UserName"), UserNameText(userId));
        rep.setVariableText(QStringLiteral("DateName"), n47::DateToWords(date));
        setBalance(rep, QStringLiteral("Cash"), balances.cash);
        setBalance(rep, QStringLiteral("Checks"), balances.checks);
        setBalance(rep, QStringLiteral("Cards"), balances.cards);
        // The total goes in with an empty prefix, so a kind added to CustodyBalances must also be
        // added to total() to be counted here.
        setBalance(rep, QString(), balances.total());
        SetCommonVariables(rep);
    });
}

// The user id only supplies the name in the heading; the rows are chosen by the condition alone,
// so the caller has to put the same user into both.
void PrintCustodyVoucherList(const QString &where, qint32 userId)
{
    const QString key = QStringLiteral("Rep_432");
    PrintProcedure p(key, PrintRights::Raise);
    if (!p.allowed())
        return;
    AddVoucherTextFields(p.db1, ExpenseNames::None);
    const QString order = QStringLiteral("cVouchers.Voucher_date DESC, cVouchers.Voucher_time"
                                         " DESC, cVouchers.Voucher_id DESC");
    if (!dataaccess::OpenQuery(
            p.db1, key,
            VouchersStatement(where.trimmed().isEmpty() ? QStringLiteral("1 = 1") : where, order)))
        return;
    PrintRows(p, QStringLiteral("CL_432"), [userId](report::Report &rep) {
        rep.setVariableText(QStringLiteral("UserName"), UserNameText(userId));
        SetCommonVariables(rep);
    });
}

} // namespace norvane::treasury
