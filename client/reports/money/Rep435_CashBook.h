#pragma once
// The cash book: the cash vouchers of the cash box that are not deleted, within a date range,
// each with its debit and credit; adjustments never, vendor receipts and outlays only while
// purchases move the cash box (PurchaseAffectCashBox). Opened by the browser as "PrintRep435".
#include "client/reports/money/MoneyCriteria.h"
#include "client/reports/money/MoneyReportModel.h"

namespace norvane::reports {

class TRep435Model : public MoneyReportModel
{
public:
    TRep435Model();

    void applyDefaults() override;

    DateRange &dates() { return m_dates; }
    // The criteria from the current choices.
    QString criteriaText() const;

protected:
    void run() override;

private:
    DateRange m_dates;
};

// The statement of the voucher reports: the vouchers with their type names and parties under
// the criteria (none: every voucher), by date, type and number.
QString VouchersSql(const QString &criteria);

} // namespace norvane::reports
