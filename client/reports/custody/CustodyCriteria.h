#pragma once
// The criteria screens of the asset moves, placed by the report browsers in a tab: check-out
// (C_Rep_414), check-in (C_Rep_415), sale (C_Rep_416) and removal (C_Rep_417). Each has a date
// range from today to today switched on by "Date range", and its own choices: the employee
// (check-out and check-in), the customer and the sold asset (sale), each from a list of
// "key: name" items and switched on by its box. OK checks that a ticked choice was made,
// builds the condition from parsed numbers and dates, and previews the report.
//
//   CustodyCriteriaModel m(414);
//   m.applyDefaults();
//   m.setChecked("xEmployee", true);
//   m.setListIndex("xEmp", 0);
//   m.ok();                               // Trans_3.Emp_id = 12
#include "client/frames/criteria/CriteriaScreenModel.h"

namespace norvane::custody {

class CustodyCriteriaModel : public frames::criteria::CriteriaScreenModel
{
public:
    // number: 414 .. 417.
    explicit CustodyCriteriaModel(int number);

    void applyDefaults() override;
    // The WHERE text (and what follows it) of the criteria in force; refusals end the action.
    QString condition();
    // The statement OK runs.
    QString statement();

protected:
    void run() override;

private:
    // The date box's text as yyyymmdd; a text that is no date ends the action.
    int date(const QString &edit) const;
    // The key chosen in a list, refused with the message when its box is ticked and none is.
    QString chosenKey(const QString &option, const QString &list, int message);
    QString dateRange(const QString &field);

    int m_number;
};

// The opener of a criteria screen into the browser's tab: with the key's Open right and when
// no such screen is open; an open one comes forward instead. Either way without the right or
// with the screen open the tab is left as it was.
void OpenCustodyCriteria(int number, QWidget *tab);

// Installs the openers of "PrintRepC_414" .. "PrintRepC_417" for the report browsers.
void installCustodyCriteria();

} // namespace norvane::custody
