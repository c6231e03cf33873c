#pragma once
// The sales documents of a store: its price offers (by numbers, dates, one customer, one agent
// and deleted state) and its sales invoices and returns (by kind, numbers, dates, one customer,
// deleted state, payment method and, with "Tax", only the taxed ones on their own template;
// a clerk under the restrict-user setting sees only his own).
#include "client/reports/stock/StockReportKit.h"

namespace norvane::reports {

// The message numbers the two screens share.
namespace SalesDocMsg {
enum : int {
    AllRecords = 1,
    DeletedRecords = 2,
    UndeletedRecords = 3,
    NoNumbers = 4,
    BadCustomer = 6,
    NoStore = 7,
    Cash = 8,
    Credit = 9
};
}

// The status list of a report unit (its messages 1 to 3: all, deleted, undeleted records).
frames::criteria::DropList statusDropList(const QString &unitName, const QString &name);
// The condition of a status position on the deleted flag: 1 deleted, 2 live, else none.
QString statusCondition(int index, const QString &deletedField);

// A report over one store's documents: its required store, one customer checked against the
// customers, the status list, a date range, the store's number and name for the template.
class SalesDocModel : public StockReportModel
{
public:
    QList<DateRangeInput *> dateRanges() override { return {&dates}; }
    void applyDefaults() override;
    data::DataSet &dbx() { return m_dbx; }

    DateRangeInput dates;

protected:
    SalesDocModel(const QString &unitName, QList<frames::criteria::Criterion> criteria,
                  QList<frames::criteria::Option> options, const QString &dateCheck);
    // The customer's number after the customers' check (message 6); empty while unticked.
    QString checkedCustomer(const QString &edit);
    // Opens the rows and outputs the template, with or without it, with the store's variables.
    void openAndOutput(const QString &sql, const QString &templateId);

    data::DataSet m_dbx;
};

class TRep429Model : public SalesDocModel
{
public:
    TRep429Model();
    // The agents read into their list, no choice yet.
    void applyDefaults() override;
    // Chooses the agent of that number (0: none); false when the list does not hold it.
    bool chooseAgent(int commId);
    QString criteriaText();

protected:
    void run() override;
};

class TRep432Model : public SalesDocModel
{
public:
    TRep432Model();
    // The payment methods listed, no choice yet.
    void applyDefaults() override;
    QString criteriaText();

protected:
    void run() override;
};

} // namespace norvane::reports
