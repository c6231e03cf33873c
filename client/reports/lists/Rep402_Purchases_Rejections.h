#pragma once
// The purchase invoices and returns of a store: by numbers, dates, one vendor, kind and
// deleted state, with the net cost of each; a clerk under the restrict-user setting sees only
// his own. Opened by the browser as "PrintRep402" in a tab it marks.
#include "client/foundation/printing/ReportLoad.h"
#include "client/frames/criteria/CriteriaScreen.h"
#include "client/frames/criteria/CriteriaScreenModel.h"
#include "platform/data/DataSet.h"

namespace norvane::reports {

// The message numbers of the report.
namespace Rep402Msg {
enum : int {
    AllRecords = 1,
    DeletedRecords = 2,
    UndeletedRecords = 3,
    NoStore = 4,
    BadVendor = 21,
    NoNumbers = 43
};
}

class TRep402Model : public frames::criteria::CriteriaScreenModel
{
public:
    TRep402Model();

    // Opening: also today's date in the date edit and the first status entry.
    void applyDefaults() override;

    // The status list: 0 all records, 1 deleted ones, 2 the others.
    int status() const { return m_status; }
    void setStatus(int index) { m_status = index; }
    QStringList statusTexts() const;

    // The criteria of step 2 from the current choices (no validation).
    QString criteriaText() const;
    const QString &lastSql() const { return m_sql; }
    data::DataSet &rows() { return m_rows; }

protected:
    void run() override;

private:
    data::DataSet m_rows;
    report::Report m_report;
    QString m_sql;
    int m_status = 0;
};

// The criteria screen with the status list under the criteria.
class TRep402 : public frames::criteria::TypedCriteriaScreen<TRep402Model>
{
    Q_OBJECT
public:
    explicit TRep402(QWidget *parent = nullptr);
};

} // namespace norvane::reports
