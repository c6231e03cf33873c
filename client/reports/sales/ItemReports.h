#pragma once
// Two item reports of one store. Bonus items: the document lines of a period that carried a
// free quantity (purchases and their returns, sales and their returns), each under its own
// document's vendor. Expired items: the batches of a store that expire on or before a date
// and are still on hand, with the sales price of the item's main unit.
#include "client/reports/stock/StockReportKit.h"

namespace norvane::reports {

namespace Rep447Msg {
enum : int { BadItem = 36, BadStore = 45, BothKinds = 46, Purchases = 47, Sales = 48 };
}

class TRep447Model : public StockReportModel
{
public:
    TRep447Model();
    QList<DateRangeInput *> dateRanges() override { return {&dates}; }
    void applyDefaults() override;

    // Always applied: the two date boxes have no check box.
    DateRangeInput dates;
    data::DataSet &dbx() { return m_dbx; }

protected:
    void run() override;

private:
    data::DataSet m_dbx;
};

namespace Rep459Msg {
enum : int { NoStore = 1, BadItems = 2, NoExpiry = 3, BadGroups = 5, BadVendors = 6 };
}

class TRep459Model : public StockReportModel
{
public:
    TRep459Model();
    // The lower date stays empty unless typed or picked.
    void applyDefaults() override;
    // The store and item names are read again (activation, a change of language).
    void echoAgain() override;

    data::DataSet &dsExpired() { return m_rows; }

protected:
    void run() override;

private:
    data::DataSet m_rows;
};

} // namespace norvane::reports
