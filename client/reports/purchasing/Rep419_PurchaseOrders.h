#pragma once
// The purchase orders of a store ("PrintRep419"): the store is required (the default store
// when the settings use one); numbers, a date range, one vendor and the deletion state narrow
// the list. The template gets the store's number and name as StoreID and StoreName.
//
//   TRep419Model m;
//   m.applyDefaults();
//   m.setText("F5", "1");            // the store; its name is echoed
//   m.status = 1;                    // deleted orders only
//   m.ok();
#include "client/reports/money/MoneyCriteria.h"
#include "client/reports/money/MoneyReportModel.h"

namespace norvane::reports {

namespace Rep419Msg {
enum : int { AllRecords = 1, Deleted = 2, Undeleted = 3, BadVendor = 4, NoStore = 5 };
}

class TRep419Model : public MoneyReportModel
{
public:
    TRep419Model();

    void applyDefaults() override;

    // "C1" with "F1": order numbers; "C2": the dates. The store ("F5") and the vendor ("F3")
    // are the frame's rows.
    NumberListChoice &numbers() { return m_numbers; }
    DateRange &dates() { return m_dates; }
    // 0 all records, 1 deleted, 2 undeleted.
    int status = 0;
    QStringList statusTexts() const;

    QString criteriaText() const;

protected:
    void run() override;

private:
    NumberListChoice m_numbers;
    DateRange m_dates;
};

} // namespace norvane::reports
