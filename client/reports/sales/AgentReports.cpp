/*
 * Produces two reports about one commission agent, one on vouchers and one on sales invoices.
 * AgentReportModel keeps what they share: the agents' drop list and the date range.
 * applyDefaults() fills the list, so it must run before chooseAgent(). Each run() refuses when no
 * agent is chosen, then builds its condition, opens its own data set and outputs its template.
 */
#include "client/reports/sales/AgentReports.h"

#include "client/foundation/ui/ScreenTexts.h"
#include "client/reports/sales/SalesReportKit.h"
#include "common/shared/Criteria.h"

namespace norvane::reports {

using frames::criteria::CriteriaScreenModel;
using frames::criteria::makeDropList;
using frames::criteria::makeOption;
using frames::criteria::Option;

namespace {

using clientui::SqlFragment;

QList<Option> designOnly()
{
    return {makeOption(QStringLiteral("CbDesign"), utf8Text("تصميم", "Design"))};
}

} // namespace

AgentReportModel::AgentReportModel(const QString &unitName, const QString &listName,
                                   const BiText &listCaption, const QString &dateCheck)
    : StockReportModel(unitName, {}, designOnly()), m_list(listName)
{
    // The list is added empty under the name the report gave. m_list keeps that name, so the
    // shared methods can find the list in either report.
    addDropList(makeDropList(listName, listCaption, {}));
    dates.check = dateCheck;
    dates.caption = utf8Text("خلال فترة", "Date range");
}

// Goes past the direct base to CriteriaScreenModel, so a default added to
// StockReportModel::applyDefaults() would not reach these reports.
void AgentReportModel::applyDefaults()
{
    // The frame chooses the first entry of a filled list; the agents' list starts unchosen.
    CriteriaScreenModel::applyDefaults();
    fillLookupList(dropList(m_list), provider(QStringLiteral("Agents")),
                   texts().sql(QStringLiteral("Agents")), QStringLiteral("Comm_id"),
                   QStringLiteral("Comm_name"));
    if (dates.from.trimmed().isEmpty() && dates.to.trimmed().isEmpty())
        dates.setToday();
}

bool AgentReportModel::chooseAgent(int commId)
{
    return chooseLookup(dropList(m_list), commId);
}

QString AgentReportModel::agent() const
{
    return dropList(m_list).value();
}

QString AgentReportModel::dateCondition(const QString &field) const
{
    // The check box decides, not the boxes' content: dates left in an unticked range give an empty
    // condition.
    return dates.ticked ? shared::DateRangeCriteria(dates.text(), field) : QString();
}

TRep446Model::TRep446Model()
    : AgentReportModel(QStringLiteral("Rep446_CommCollections"), QStringLiteral("xComm"),
                       utf8Text("المندوب", "Commissary"), QStringLiteral("C1"))
{}

void TRep446Model::run()
{
    // Without a number the condition would read "(Vouchers.Collect_id =)", which is not valid SQL.
    // Agent 12 gives "(Vouchers.Collect_id =12)".
    if (agent().isEmpty())
        refuse(Rep446Msg::NoCollector, m_list);
    QString where = QStringLiteral("(Vouchers.Collect_id =") + agent() + u')';
    shared::AddCriteria(dateCondition(QStringLiteral("Vouchers.Trans_date")), where);
    m_report.bindDataSet(QStringLiteral("dbx"), &m_dbx);
    open(m_dbx, QStringLiteral("dbx"),
         texts().sql(QStringLiteral("Collections"),
                     {{QStringLiteral("criteria"), QVariant::fromValue(SqlFragment{where})}}));
    output(QStringLiteral("446"), true, {});
}

TRep457Model::TRep457Model()
    : AgentReportModel(QStringLiteral("Rep457_Comm_Sales"), QStringLiteral("CommIdlist"),
                       utf8Text("المندوب :", "Commissary :"), QStringLiteral("cDateRange"))
{}

void TRep457Model::run()
{
    // Refused before anything is opened, since "Trans_a.Comm_id=" below needs a number after it.
    if (agent().isEmpty())
        refuse(Rep457Msg::NoAgent, m_list);
    // Live sales invoices only: returns and postponed sales (type 11) stay out.
    QString where =
        QStringLiteral("(Trans_a.Trans_type=7) And (Trans_a.Deleted=0) And (Trans_a.Postponed=0)");
    shared::AddCriteria(dateCondition(QStringLiteral("Trans_a.Trans_date")), where);
    shared::AddCriteria(QStringLiteral("Trans_a.Comm_id=") + agent(), where);
    m_report.bindDataSet(QStringLiteral("dbx"), &m_dbx);
    open(m_dbx, QStringLiteral("dbx"),
         texts().sql(QStringLiteral("Sales"),
                     {{QStringLiteral("criteria"), QVariant::fromValue(SqlFragment{where})}}));
    output(QStringLiteral("457"), true, [this] {
        // A ticked range from A to B prints as "(A )(B)". An unticked one still sets the variable,
        // to two blanks, so no dates appear that did not filter the rows.
        setVariableText(QStringLiteral("DateName"), dates.ticked ? u'(' + dates.from.trimmed()
                                                                       + QStringLiteral(" )(")
                                                                       + dates.to.trimmed() + u')'
                                                                 : QStringLiteral("  "));
    });
}

} // namespace norvane::reports
