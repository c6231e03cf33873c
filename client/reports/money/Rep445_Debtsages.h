#pragma once
// Debts by age: for every customer but the cash customer, the unpaid part (Net_Cost - Amount)
// of its live sales invoices in six windows counted back from today: 0-30, 31-60, 61-90,
// 91-120 and 121-150 days, and older than 150 days (debt1 .. debt6). One grouped statement
// brings every customer with its six sums. Run at once by the browser for "PrintRep445" under
// the right of "Rep434_CustomersVouchers"; it leaves the browser's tab empty, so every request
// runs it again.
#include "client/foundation/printing/ReportLoad.h"
#include "platform/data/DataSet.h"

#include <QDate>

class QWidget;

namespace norvane::reports {

class TRep445
{
public:
    // The first and last day (yyyymmdd, both included) of window k (1..6) on a day; the last
    // window has no first day (0).
    static std::pair<int, int> window(const QDate &today, int k);
    // The statement on a day, without the cash customer.
    static QString debtsSql(const QDate &today, int cashCustomer);

    // Opens "Db" for today and the settings' cash customer.
    bool open();
    // The report: the open right, the rows, the template "445", the preview or the print.
    void run(QWidget *parent = nullptr);

    data::DataSet &rows() { return m_rows; }
    const QString &lastSql() const { return m_sql; }

private:
    data::DataSet m_rows;
    report::Report m_report;
    QString m_sql;
};

} // namespace norvane::reports
