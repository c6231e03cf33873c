#pragma once
// The postponed bills of one store that are not paid yet: live postponed invoices paid in cash
// (payment method 1) whose paid amount is below their net. Sales bills (types 7 and 11, with
// the customer) are "PrintRep455", purchase bills (types 5 and 10, with the vendor and what is
// due) "PrintRep456". The store is required; voucher numbers and a date range narrow the list.
#include "client/reports/money/MoneyCriteria.h"
#include "client/reports/money/MoneyReportModel.h"

namespace norvane::reports {

namespace PostponedMsg {
enum : int { NoNumbers = 4, NoStore = 7 };
}

class TRepPostponedModel : public MoneyReportModel
{
public:
    enum class Side { Sales, Purchases };
    explicit TRepPostponedModel(Side side);

    void applyDefaults() override;

    // "C2" with its numbers "F2", and "C3" with the dates.
    NumberListChoice &numbers() { return m_numbers; }
    DateRange &dates() { return m_dates; }

    QString criteriaText() const;

protected:
    void run() override;

private:
    Side m_side;
    NumberListChoice m_numbers;
    DateRange m_dates;
};

class TRep455Model : public TRepPostponedModel
{
public:
    TRep455Model() : TRepPostponedModel(Side::Sales) {}
};

class TRep456Model : public TRepPostponedModel
{
public:
    TRep456Model() : TRepPostponedModel(Side::Purchases) {}
};

} // namespace norvane::reports
