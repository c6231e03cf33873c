/*
 * Reduces what the screens hold (a station id, date fields, voucher sides) to the plain values
 * that the cash-ledger client takes. The overloads on a Field turn it into a yyyymmdd integer and
 * go on through the integer overloads. The filter built by POSCriteria passes through the other
 * routines unchanged.
 */
#include "client/pos/POSAccounting.h"

#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/stations/POSStation.h"
#include "common/shared/FieldConvert.h"
#include "library/components/core/BiDi.h"

namespace norvane::pos {

using shared::FieldAsInt;

QString POSCriteria(short posId)
{
    return QStringLiteral("(POS_ID=") + QString::number(posId) + u')';
}

Currency POSCashAmountAt(qint32 ADate, const QString &POS_Cri)
{
    return access::CashLedgerClient().POSCashAmount(ADate, POS_Cri);
}

Currency POSCashAmountAt(const data::Field *DateField, const QString &POS_Cri)
{
    return POSCashAmountAt(FieldAsInt(DateField), POS_Cri);
}

bool ValidatePOSCashLedger(Currency Credits, Currency Debits, Currency COld, Currency DOld,
                           qint32 Trans_date, bool UseOld, qint32 Transtype,
                           const QString &POS_Cri)
{
    // The sides go out as Credits, Debits here, but as Debits, Credits in the posting below;
    // swapping them would reverse the movement.
    return access::CashLedgerClient().POSValidateCashLedger(
        Credits, Debits, COld, DOld, Trans_date, UseOld, Transtype, POS_Cri);
}

bool PostPOSCashLedger(const data::Field *DateField, const QString &POS_Cri, bool UseOld,
                       Currency Debits, Currency Credits)
{
    // UseOld is used up here: past this point there is just a date, with no current or old value.
    return PostPOSCashLedger(FieldAsInt(DateField, UseOld), POS_Cri, Debits, Credits);
}

bool PostPOSCashLedger(qint32 date, const QString &POS_Cri, Currency Debits, Currency Credits)
{
    // yyyymmdd, Gregorian or Hijri alike: the year and the month of the ledger row.
    const auto year = qint16(date / 10000);
    // For 20240314, dividing by 100 gives 202403 and the remainder by 100 is 3; the year above is
    // 2024.
    const auto month = qint16((date / 100) % 100);
    return access::CashLedgerClient().POSDoUpdateCashLedger(
        year, month, Debits, Credits, n47::IsRightToLeft(), POS_Cri, access::CurrentPOSID());
}

bool DeletePOSCashVoucher(const data::Field *TypeField, const data::Field *IdField,
                          const QString &POS_Cri)
{
    return access::CashLedgerClient().POSDeleteVoucher(FieldAsInt(TypeField), FieldAsInt(IdField),
                                                       n47::IsRightToLeft(), POS_Cri,
                                                       access::CurrentPOSID());
}

} // namespace norvane::pos
