#pragma once
// The cash book: the cash vouchers of the cash box that are not deleted, within a date range,
// each with its debit and credit; adjustments never, vendor receipts and outlays only while
// purchases move the cash box (PurchaseAffectCashBox). Opened by the browser as "PrintRep435".
#include "client/foundation/printing/ReportLoad.h"
#include "client/reports/frame/CriteriaScreenModel.h"
#include "client/reports/money/DateRange.h"
#include "platform/data/DataSet.h"

namespace norvane::reports {

class TRep435Model : public CriteriaScreenModel
{
public:
    TRep435Model();

    void applyDefaults() override;

    DateRange &dates() { return m_dates; }
    // The criteria of the last OK, and the statement it ran.
    QString criteriaText() const;
    const QString &lastSql() const { return m_sql; }
    data::DataSet &rows() { return m_rows; }

protected:
    void run() override;

private:
    DateRange m_dates;
    data::DataSet m_rows;
    report::Report m_report;
    QString m_sql;
};

// The statement of the voucher reports: the vouchers with their type names and parties under
// the criteria (none: every voucher), by date, type and number.
QString VouchersSql(const QString &criteria);

} // namespace norvane::reports
