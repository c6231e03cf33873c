#pragma once
// The two reports of one commission agent: the money vouchers the agent collected (every type,
// payment mode and deletion state; the template marks the deleted ones) and the agent's live,
// not postponed sales invoices. The agent is chosen from a list of the agents; a date range
// behind its check box narrows either report.
#include "client/reports/stock/StockReportKit.h"

namespace norvane::reports {

class AgentReportModel : public StockReportModel
{
public:
    // listName: the agents' drop list ("xComm"); dateCheck: the range's check box ("C1").
    AgentReportModel(const QString &unitName, const QString &listName, const BiText &listCaption,
                     const QString &dateCheck);

    // The agents read into the list (no choice yet) and today's date in empty date boxes.
    void applyDefaults() override;
    QList<DateRangeInput *> dateRanges() override { return {&dates}; }

    // Chooses the agent of that number; false when the list does not hold it.
    bool chooseAgent(int commId);
    // The chosen agent's number; empty when none is chosen.
    QString agent() const;

    DateRangeInput dates;

protected:
    // The range in force as a condition on the field; empty while unticked.
    QString dateCondition(const QString &field) const;

    QString m_list;
};

namespace Rep446Msg {
enum : int { NoCollector = 1 };
}

class TRep446Model : public AgentReportModel
{
public:
    TRep446Model();
    data::DataSet &dbx() { return m_dbx; }

protected:
    void run() override;

private:
    data::DataSet m_dbx;
};

namespace Rep457Msg {
enum : int { NoAgent = 5 };
}

class TRep457Model : public AgentReportModel
{
public:
    TRep457Model();
    data::DataSet &dbx() { return m_dbx; }

protected:
    void run() override;

private:
    data::DataSet m_dbx;
};

} // namespace norvane::reports
