#include "client/reports/money/Rep435_CashBook.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/reports/frame/ReportOutput.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/SharedTypes.h"

namespace norvane::reports {

QString VouchersSql(const QString &criteria)
{
    const QString where = criteria.isEmpty() ? QString() : QStringLiteral("Where ") + criteria;
    return clientui::ScreenTexts::of(QStringLiteral("Rep435_CashBook"))
        .sql(QStringLiteral("Vouchers"),
             {{QStringLiteral("where"), QVariant::fromValue(clientui::SqlFragment{where})}});
}

TRep435Model::TRep435Model()
    : CriteriaScreenModel(QStringLiteral("Rep435_CashBook"), {},
                          {makeOption(QStringLiteral("CbDesign"),
                                      {QStringLiteral("تصميم"), QStringLiteral("Design")})})
{}

void TRep435Model::applyDefaults()
{
    CriteriaScreenModel::applyDefaults();
    m_dates.applyDefaults();
}

QString TRep435Model::criteriaText() const
{
    QString where = QStringLiteral("(Vouchers.Pay_mode = 0) And (Vouchers.Deleted=0)");
    // Adjustments never move cash; vendor vouchers do only while purchases are paid from it.
    shared::AddCriteria(shared::SetupData().PurchaseAffectCashBox
                            ? QStringLiteral("Vouchers.Trans_type Not In(7,2)")
                            : QStringLiteral("Vouchers.Trans_type Not In(2,5,6,7)"),
                        where);
    shared::AddCriteria(m_dates.condition(QStringLiteral("Vouchers.Trans_date")), where);
    return where;
}

void TRep435Model::run()
{
    m_sql = VouchersSql(criteriaText());
    dataaccess::OpenQuery(m_rows, provider(QStringLiteral("dbx")), m_sql);
    m_report.bindDataSet(QStringLiteral("dbx"), &m_rows);
    access::LoadReport(m_report, QStringLiteral("435"), -1);
    OutputReport(m_report, isChecked(QStringLiteral("CbDesign")));
    m_report.clear();
}

} // namespace norvane::reports
