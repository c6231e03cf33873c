/*
 * Carries the steps the money reports share once their criteria are known. A derived model builds
 * its statement and hands it over with a template number; the rows are opened, bound to the report
 * as "dbx" and output. Code lists for drop-downs are read separately, through a data set that
 * lives only during the read.
 */
#include "client/reports/money/MoneyReportModel.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/printing/ReportOutput.h"
#include "common/shared/FieldNames.h"
#include "platform/data/Field.h"

namespace norvane::reports {

using printing::OutputReport;

using frames::criteria::CriteriaScreenModel;
using frames::criteria::Criterion;
using frames::criteria::makeOption;

// The Design box is the one option added here; openAndOutput() reads it back by the same name.
MoneyReportModel::MoneyReportModel(const QString &unitName, QList<Criterion> criteria)
    : CriteriaScreenModel(unitName, std::move(criteria),
                          {makeOption(QStringLiteral("CbDesign"),
                                      {QStringLiteral("تصميم"), QStringLiteral("Design")})})
{}

QList<ListEntry> MoneyReportModel::readList(const QString &sqlName)
{
    QList<ListEntry> entries;
    data::DataSet ds;
    // The SQL text's name also selects the provider, so both must exist under it in the unit.
    if (!dataaccess::OpenQuery(ds, provider(sqlName), texts().sql(sqlName)))
        return entries;
    // The fields are looked up once before the loop; they give the values of whichever row the
    // data set is on.
    const data::Field *key = ds.fieldByName(fld::Item_id);
    const data::Field *nameA = ds.fieldByName(QStringLiteral("Name_a"));
    const data::Field *nameE = ds.fieldByName(QStringLiteral("Name_e"));
    for (ds.first(); !ds.eof(); ds.next())
        entries.append({int(key->asInteger()), {nameA->asString(), nameE->asString()}});
    return entries;
}

void MoneyReportModel::openAndOutput(const QString &sql, const QString &templateId,
                                     const std::function<void(report::Report &)> &variables)
{
    m_sql = sql;
    // A failed open has shown its error; the report still goes out on what the rows hold.
    dataaccess::OpenQuery(m_rows, provider(QStringLiteral("dbx")), m_sql);
    m_report.bindDataSet(QStringLiteral("dbx"), &m_rows);
    // An empty function tests false, so a report without variables simply passes none; calling an
    // empty one would throw.
    if (printing::LoadReport(m_report, templateId, -1) && variables)
        variables(m_report);
    OutputReport(m_report, isChecked(QStringLiteral("CbDesign")));
    m_report.clear();
}

} // namespace norvane::reports
