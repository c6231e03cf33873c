#include "client/reports/money/Rep435_CashBook.h"

#include "common/settings/SetupRecord.h"
#include "common/shared/SharedTypes.h"

namespace norvane::reports {

using frames::criteria::CriteriaScreenModel;

QString VouchersSql(const QString &criteria)
{
    const QString where = criteria.isEmpty() ? QString() : QStringLiteral("Where ") + criteria;
    return clientui::ScreenTexts::of(QStringLiteral("Rep435_CashBook"))
        .sql(QStringLiteral("Vouchers"),
             {{QStringLiteral("where"), QVariant::fromValue(clientui::SqlFragment{where})}});
}

TRep435Model::TRep435Model() : MoneyReportModel(QStringLiteral("Rep435_CashBook"), {})
{}

void TRep435Model::applyDefaults()
{
    CriteriaScreenModel::applyDefaults();
    m_dates.applyDefaults();
}

QString TRep435Model::criteriaText() const
{
    // Cash as the cash book counts it: a voucher without a payment mode (a cash-box deposit or
    // draw) is cash.
    QString where =
        QStringLiteral("(COALESCE(Vouchers.Pay_mode, 0) = 0) And (Vouchers.Deleted=0)");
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
    openAndOutput(VouchersSql(criteriaText()), QStringLiteral("435"));
}

} // namespace norvane::reports
