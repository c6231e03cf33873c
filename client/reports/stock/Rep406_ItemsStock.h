#pragma once
// The current stock report of one store: per item, or per item, batch and expiry, with the
// quantities that made the stock, its cost and value; in a unit of the chosen item, grouped
// by item group, with or without items whose stock is zero, or only the items at or below
// their reorder quantity. Opened by the browser as "PrintRep406" in a tab it marks.
#include "client/foundation/printing/ReportLoad.h"
#include "client/frames/criteria/CriteriaScreenModel.h"
#include "platform/core/Currency.h"
#include "platform/data/DataSet.h"

namespace norvane::reports {

// The message numbers of the report.
namespace Rep406Msg {
enum : int { BadItems = 1, BadGroups = 2, BadVendors = 3, NoStore = 5, NameColumn = 8 };
}

class TRep406Model : public frames::criteria::CriteriaScreenModel
{
public:
    TRep406Model();

    // What the last OK chose and set, for the screen and the tests.
    struct Choice {
        QString templateId;
        QString sql;
        Currency unitQty = Currency::fromUnits(1);
        Currency unitCost = Currency::fromUnits(1);
        Currency unitPrice = Currency::fromUnits(1);
    };
    const Choice &lastChoice() const { return m_choice; }
    data::DataSet &rows() { return m_rows; }
    report::Report &report() { return m_report; }

    // The criteria text of step 2 from the current criteria and options (no validation).
    QString criteriaText() const;
    // The order text that follows the query.
    QString orderText() const;

protected:
    void run() override;

private:
    void chooseUnit();

    data::DataSet m_rows;
    report::Report m_report;
    Choice m_choice;
};

} // namespace norvane::reports
