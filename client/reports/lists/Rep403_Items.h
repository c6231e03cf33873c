#pragma once
// The items list: one row per item and unit with its cost and price, group, vendor and
// country, narrowed by item codes, groups, vendors, country and the buy, sell and assembled
// flags, in one of four orders. Opened by the browser as "PrintRep403" in a new tab each time.
#include "client/foundation/printing/ReportLoad.h"
#include "client/frames/criteria/CriteriaScreenModel.h"
#include "platform/data/DataSet.h"

namespace norvane::reports {

// The message numbers of the report.
namespace Rep403Msg {
enum : int { BadItems = 1, BadGroups = 2, BadVendors = 3, BadCountry = 4 };
}

class TRep403Model : public frames::criteria::CriteriaScreenModel
{
public:
    TRep403Model();

    // The criteria of step 2 and the order of step 3 from the current choices.
    QString criteriaText() const;
    QString orderText() const;
    const QString &lastSql() const { return m_sql; }
    data::DataSet &rows() { return m_rows; }

protected:
    void run() override;

private:
    data::DataSet m_rows;
    report::Report m_report;
    QString m_sql;
};

} // namespace norvane::reports
