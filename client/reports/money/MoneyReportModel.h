#pragma once
// What the money reports' criteria screens share: the rows of the report's one data set, the
// statement that filled them, and the step after the criteria: open the rows on the unit's
// provider, load the template, set its variables and go through the frame's output step.
#include "client/foundation/printing/ReportLoad.h"
#include "client/frames/criteria/CriteriaScreenModel.h"
#include "client/reports/money/MoneyCriteria.h"
#include "platform/data/DataSet.h"

#include <functional>

namespace norvane::reports {

class MoneyReportModel : public frames::criteria::CriteriaScreenModel
{
public:
    MoneyReportModel(const QString &unitName, QList<frames::criteria::Criterion> criteria);

    data::DataSet &rows() { return m_rows; }
    // The statement of the last OK.
    const QString &lastSql() const { return m_sql; }

protected:
    // The entries (Item_id, Name_a, Name_e) of a code list read by the unit's SQL text of
    // that name; none when it could not be read.
    QList<ListEntry> readList(const QString &sqlName);
    // Opens "dbx" on the statement, loads the template in the interface language, lets the
    // caller set its variables when it loaded, and outputs it (the Design box decides).
    void openAndOutput(const QString &sql, const QString &templateId,
                       const std::function<void(report::Report &)> &variables = {});

private:
    data::DataSet m_rows;
    report::Report m_report;
    QString m_sql;
};

} // namespace norvane::reports
