#pragma once
// The point-of-sale ticket reports: the shift report (each terminal's takings of one ticket
// kind over a period, with the ticket lines of the same choice for the detailed layout; voided
// tickets and lines left out) and the ticket list of a store with the return links.
#include "client/reports/stock/StockReportKit.h"

namespace norvane::reports {

namespace Rep444Msg {
enum : int { NoCashiers = 5 };
}

class TRep444Model : public StockReportModel
{
public:
    TRep444Model();
    QList<DateRangeInput *> dateRanges() override { return {&dates}; }
    void applyDefaults() override;
    // The conditions both queries share, on columns headers and lines both carry.
    QString criteriaText() const;

    data::DataSet &dbx() { return m_dbx; }
    data::DataSet &dby() { return m_dby; }
    DateRangeInput dates;

protected:
    void run() override;

private:
    data::DataSet m_dbx;
    data::DataSet m_dby;
};

class TRep453Model : public StockReportModel
{
public:
    TRep453Model();
    QList<DateRangeInput *> dateRanges() override { return {&dates}; }
    void applyDefaults() override;
    QString criteriaText() const;

    data::DataSet &dbx() { return m_dbx; }
    DateRangeInput dates;

protected:
    void run() override;

private:
    data::DataSet m_dbx;
};

} // namespace norvane::reports
