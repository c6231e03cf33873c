#pragma once
// The transfer vouchers that left one store, in four layouts: item totals, item details,
// voucher totals by destination store and a summary; one report data set bound under the
// chosen layout's name.
#include "client/reports/stock/StockReportKit.h"

namespace norvane::reports {

namespace Rep472Msg {
enum : int {
    NoSource = 1,
    NoDestination = 2,
    NoDates = 4,
    BadGroups = 5,
    BadItems = 6,
    ItemNameColumn = 7
};
}

class TRep472Model : public StockReportModel
{
public:
    // The order of the item layouts.
    enum class Arrange { VoucherId, ItemCode, ItemName };

    TRep472Model();
    QList<DateRangeInput *> dateRanges() override { return {&dates}; }

    // Choosing a voucher layout unticks "Show only Expired Items" (it applies to items only).
    void RTotalClick();
    void rSummaryClick();

    DateRangeInput dates;
    Arrange arrange = Arrange::VoucherId;

    data::DataSet &dbx() { return m_dbx; }
    data::DataSet &dbxTotal() { return m_dbxTotal; }
    data::DataSet &dbx3() { return m_dbx3; }

protected:
    void run() override;

private:
    QString dateCondition() const;
    // The transfers that left the source store (for the destination when one is ticked).
    QString transferConditions() const;
    QString itemConditions(const QString &dateCondition) const;

    data::DataSet m_dbx;
    data::DataSet m_dbxTotal;
    data::DataSet m_dbx3;
};

} // namespace norvane::reports
