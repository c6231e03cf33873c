#pragma once
// The user daily report: the money vouchers one user, or every user, recorded in a period,
// without the deleted ones, the adjustments and, unless purchases move the cash box, the vendor
// vouchers; by user, date, type and number. One date alone means that day.
#include "client/reports/stock/StockReportKit.h"

namespace norvane::reports {

namespace Rep454Msg {
enum : int { NoUser = 1, NoDate = 2, BadUser = 3 };
}

class TRep454Model : public StockReportModel
{
public:
    TRep454Model();
    // The users read into the list (no choice yet), today in empty date boxes.
    void applyDefaults() override;
    QList<DateRangeInput *> dateRanges() override { return {&dates}; }

    // Chooses the user of that number; false when the list does not hold it.
    bool chooseUser(int userId);

    DateRangeInput dates;
    data::DataSet &dbx() { return m_dbx; }

protected:
    void run() override;

private:
    data::DataSet m_dbx;
};

} // namespace norvane::reports
