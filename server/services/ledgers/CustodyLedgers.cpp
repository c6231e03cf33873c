/*
 * Posts custody vouchers to two monthly ledgers, one for the whole cash box and one per employee,
 * and checks that a voucher change does not take the box below zero. checkBox works from the
 * stored vouchers rather than from the ledger, so it has to run while they still show the state
 * before the change. ValidateCashLedger offers that check to callers who post for themselves.
 * DeleteVoucher joins all the steps in one transaction: check, reverse postings, then the deleted
 * mark.
 */
#include "server/services/ledgers/CustodyLedgers.h"

#include "server/foundation/utils/ServerUtils.h"
#include "server/services/ledgers/CustodyAmounts.h"
#include "server/services/ledgers/CustodySql.h"
#include "server/services/ledgers/CustodyWork.h"
#include "server/services/ledgers/LedgerTexts.h"
#include "server/services/ledgers/LedgerWork.h"

namespace norvane::services::custody {

using ledgers::Month;
using ledgers::monthOf;

// The caller sees the bare message in ErrorMsg; the method name goes only into the log line.
void custodyFailure(TMethodAdmin &self, const QString &method, const QString &message)
{
    self.ErrorMsg = message;
    server::WriteLogLine(method + u':' + message);
}

namespace {

// The empty key makes this one ledger for all users. Debits raise the box here, so a voucher's
// credits have to arrive as debits; negative amounts take an earlier posting back.
void postCash(db::Connection &conn, qint32 date, Currency debits, Currency credits)
{
    const Month m = monthOf(date);
    engines::MonthlyLedger(conn, sql::cashLedger()).post({}, m.year, m.month, debits, credits);
}

// The order matters: the employee's columns copy the ledger's latest month, so the posting must
// come first. A posting to an earlier month also moves the later ones, and the copy then picks up
// the moved totals.
void postEmployee(db::Connection &conn, Currency employee, qint32 date, Currency debits,
                  Currency credits)
{
    const Month m = monthOf(date);
    engines::MonthlyLedger ledger(conn, sql::custLedger());
    ledger.post({bound(employee)}, m.year, m.month, debits, credits);
    // The employee's balance mirrors the latest month; a failure here only goes to the log.
    QString error;
    attempt(conn, error, QStringLiteral("UpdateCustLedger: Employees"), [&] {
        ledger.copyLatestTo({bound(employee)}, QStringLiteral("Employees"),
                            QStringLiteral("Debits"), QStringLiteral("Credits"),
                            {QStringLiteral("Emp_id")});
    });
}

// Refused means below zero on the first changed day, RefusedLater on a day after it. Both refuse
// the change and differ only in the text the user gets.
enum class Box { Holds, Refused, RefusedLater };

// The box's cash from the change's earliest date on. The change becomes one or two dated
// deltas; the walk over later days stops as soon as the change can only add cash.
Box checkBox(db::Connection &conn, qint32 user, qint32 newDate, Currency newValue, qint32 oldDate,
             Currency oldValue, qint32 type)
{
    if (newDate == 0 && oldDate == 0)
        return Box::Holds;
    // Collects and deposits bring cash in, outlays and draws take it out.
    const bool in = type == Collect || type == Deposit;
    // Turns a voucher amount into its effect on the box: a collect of 100 is +100, an outlay of
    // 100 is -100. Taking a voucher back negates that once more.
    const auto signed_ = [in](Currency v) { return in ? v : -v; };

    // Example: a collect of 100 on day 10 becomes 80 on day 12, so a1 is -100 on d1 = 10 and a2 is
    // +80 on d2 = 12. With 150 in the box up to day 10, 50 remain; an outlay of 60 on day 11 makes
    // it -10 and the answer is RefusedLater, although the 80 would arrive a day later.
    qint32 d1 = 0;
    qint32 d2 = 0;
    Currency a1;
    Currency a2;
    bool pending = false; // a2 still to come on d2
    bool growing = false;
    if (oldDate == 0) {
        d1 = newDate;
        a1 = signed_(newValue);
        growing = a1 > Currency();
    } else if (newDate == 0) {
        // Deleting a collect of 100 gives -100 and needs the walk; deleting an outlay of 40 gives
        // +40, which cannot lower a later day.
        d1 = oldDate;
        a1 = -signed_(oldValue);
        growing = a1 > Currency();
    } else if (newDate == oldDate && newValue == oldValue) {
        return Box::Holds;
    } else {
        const Currency takeBack = -signed_(oldValue);
        const Currency put = signed_(newValue);
        const bool oldFirst = oldDate <= newDate;
        d1 = oldFirst ? oldDate : newDate;
        a1 = oldFirst ? takeBack : put;
        d2 = oldFirst ? newDate : oldDate;
        a2 = oldFirst ? put : takeBack;
        pending = true;
    }

    Currency balance = untilDayCash(conn, user, d1) + a1;
    // Both halves on one day must be joined before the test below. With 90 in the box, changing a
    // collect from 100 to 120 passes through -10 but ends at 110, and only the 110 counts.
    if (pending && d2 == d1) {
        balance += a2;
        growing = a1 + a2 > Currency();
        pending = false;
    }
    // Tested before growing is looked at, so a box that is still negative on this day is refused
    // even when the change brings cash in.
    if (balance < Currency())
        return Box::Refused;
    if (growing)
        return Box::Holds;

    QVariantList params{d1};
    if (user > 0)
        params << user;
    const db::Result days = conn.query(sql::laterCashDays(user > 0), params);
    for (qsizetype i = 0; i < days.rowCount(); ++i) {
        if (pending && days.integer(i, 0) >= d2) {
            balance += a2;
            // With both halves in, a net of zero or more leaves the later days no lower than they
            // were before the change. In the example above the net is -20, so the walk goes on.
            growing = a1 + a2 >= Currency();
            pending = false;
        }
        // Adds one day's credits less its debits, so the balance is tested at day's end and not
        // after each voucher.
        balance += days.money(i, 1) - days.money(i, 2);
        if (balance < Currency())
            return Box::RefusedLater;
        if (growing)
            return Box::Holds;
    }
    // A later delta with no voucher day after it still counts on its own day.
    if (pending && balance + a2 < Currency())
        return Box::RefusedLater;
    return Box::Holds;
}

// Cash vouchers of other types, such as adjustments, leave the box alone and need no check.
bool movesBox(qint32 type)
{
    return type == Collect || type == Outlay || type == Deposit || type == Draw;
}

} // namespace

bool UpdateCashLedger(TMethodAdmin &self, qint32, qint32 Trans_date, Currency Debits,
                      Currency Credits)
{
    postedMonthOf(self, Trans_date);
    return custodyCall(self, QStringLiteral("UpdateCashLedger"), false, [&](db::Connection &conn) {
        postCash(conn, Trans_date, Debits, Credits);
        return true;
    });
}

bool UpdateCustLedger(TMethodAdmin &self, qint32, Currency Cust_id, qint32 Trans_date,
                      Currency Debits, Currency Credits)
{
    postedMonthOf(self, Trans_date);
    return custodyCall(self, QStringLiteral("UpdateCustLedger"), false, [&](db::Connection &conn) {
        engines::PostingChecks(conn, self.session().clientIsArabic()).employee(Cust_id);
        postEmployee(conn, Cust_id, Trans_date, Debits, Credits);
        return true;
    });
}

bool ValidateCashLedger(TMethodAdmin &self, qint32 UserID, qint32 NewTransDate, Currency NewValue,
                        qint32 OldTransDate, Currency OldValue, qint32 Trans_Type,
                        bool AllowRaiseError)
{
    // The answer is false here too, but without a text in ErrorMsg: no check was made.
    if (!movesBox(Trans_Type))
        return false;
    // 0 stands for no date (a new voucher has no old one, a deletion no new one).
    for (const qint32 date : {NewTransDate, OldTransDate}) {
        if (date != 0)
            postedMonthOf(self, date);
    }
    return custodyCall(
        self, QStringLiteral("ValidateCashLedger"), false, [&](db::Connection &conn) {
            // Held to the end of the caller's transaction, so that the voucher and the posting
            // this answer allows come before another session's check.
            engines::MonthlyLedger(conn, sql::cashLedger()).lock({});
            const Box box =
                checkBox(conn, UserID, NewTransDate, NewValue, OldTransDate, OldValue, Trans_Type);
            if (box == Box::Holds)
                return true;
            // Without AllowRaiseError the caller gets only false and has to word the refusal
            // itself.
            if (AllowRaiseError) {
                self.ErrorMsg = ledgers::custodyNegativeText(self.session().clientIsArabic(),
                                                             box == Box::RefusedLater);
            }
            return false;
        });
}

bool DeleteVoucher(TMethodAdmin &self, qint32, qint32 Voucher_type, qint32 Voucher_id)
{
    // Lets types 0 to 4 through; insurance vouchers and cheque or card draws are refused before
    // the database is touched.
    if (Voucher_type < Collect || Voucher_type >= InsuranceCollect) {
        custodyFailure(
            self, QStringLiteral("DeleteVoucher"),
            ledgers::custodyVoucherTypeText(self.session().clientIsArabic(), Voucher_type));
        return false;
    }
    return custodyCall(self, QStringLiteral("DeleteVoucher"), false, [&](db::Connection &conn) {
        // One unit: a refused box or a failing step leaves everything as it was.
        db::Transaction unit(conn);
        const db::Result v = conn.query(sql::VoucherRow, {Voucher_type, Voucher_id});
        if (v.isEmpty()) {
            self.ErrorMsg =
                ledgers::custodyVoucherNotFoundText(self.session().clientIsArabic(), Voucher_id);
            return false;
        }
        const qint32 date = qint32(v.integer(0, 0));
        const Currency employee = v.money(0, 1);
        const Currency d = v.money(0, 2);
        const Currency c = v.money(0, 3);
        const bool cash = v.integer(0, 4) == 0;
        const qint32 user = qint32(v.integer(0, 5));
        if (cash && movesBox(Voucher_type)) {
            // Collects and deposits carry their amount as credits, outlays and draws as debits.
            const Currency amount = Voucher_type == Collect || Voucher_type == Deposit ? c : d;
            // The voucher is still stored and counted at this point, and the old value takes it
            // back out. Marking it deleted before this check would subtract it twice.
            const Box box = checkBox(conn, user, 0, {}, date, amount, Voucher_type);
            if (box != Box::Holds) {
                self.ErrorMsg = ledgers::custodyNegativeText(self.session().clientIsArabic(),
                                                             box == Box::RefusedLater);
                return false;
            }
        }
        // A voucher without an employee (0) has no employee ledger to correct.
        if (employee > Currency())
            postEmployee(conn, employee, date, -d, -c);
        // The box keeps a voucher's credits on its debit side.
        if (cash && Voucher_type != Adjustment)
            postCash(conn, date, -c, -d);
        conn.exec(sql::MarkDeleted, {Voucher_type, Voucher_id});
        unit.commit();
        return true;
    });
}

} // namespace norvane::services::custody
