/*
 * Lists the unpaid postponed bills of one store, for sales or purchases by the side given at
 * construction. The side selects the screen texts, the transaction types and the report number;
 * everything else is shared. A run tests the number list, builds the condition from the current
 * choices, sets it into the "Bills" statement and hands the SQL on with the store's number and
 * name for the heading.
 */
#include "client/reports/money/PostponedBills.h"

#include "client/foundation/access/Registries.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/Criteria.h"
#include "common/shared/SharedTypes.h"

namespace norvane::reports {

using frames::criteria::CriteriaScreenModel;
using frames::criteria::Criterion;
using frames::criteria::CriterionKind;
using frames::criteria::makeCriterion;

namespace {

QList<Criterion> postponedCriteria()
{
    Criterion store = makeCriterion(
        QStringLiteral("F1"), QStringLiteral("C1"), CriterionKind::Store,
        {QStringLiteral("رقم المستودع"), QStringLiteral("Store number")}, PostponedMsg::NoStore);
    // The store is always required: its box is ticked and hidden.
    store.ticked = true;
    store.checkShown = false;
    return {store};
}

} // namespace

// The base is built before m_side is set, so the name is chosen from the parameter and not from
// the member.
TRepPostponedModel::TRepPostponedModel(Side side)
    : MoneyReportModel(side == Side::Sales ? QStringLiteral("Rep455_Sales_postponed")
                                           : QStringLiteral("Rep456_Purchase_postponed"),
                       postponedCriteria()),
      m_side(side)
{}

void TRepPostponedModel::applyDefaults()
{
    CriteriaScreenModel::applyDefaults();
    m_dates.applyDefaults();
}

QString TRepPostponedModel::criteriaText() const
{
    QString where =
        m_side == Side::Sales
            ? QStringLiteral("(Trans_a.Trans_type In (7,11)) And (Trans_a.Postponed<>0)")
            : QStringLiteral("(Trans_a.Trans_type In (5,10)) And (Trans_a.Postponed<>0)");
    // The numbers narrow the list only while their box is ticked; text left in an unticked box has
    // no effect.
    if (m_numbers.ticked)
        shared::AddCriteria(
            shared::NumberInCriteria(m_numbers.text, QStringLiteral("Trans_a.Trans_id")), where);
    shared::AddCriteria(m_dates.condition(QStringLiteral("Trans_a.Trans_date")), where);
    shared::AddCriteria(QStringLiteral("Trans_a.Deleted= 0"), where);
    shared::AddCriteria(QStringLiteral("Trans_a.Pay_Method_no= 1"), where);
    // A bill with a net of 100 and 60 paid is listed; once 100 is paid it drops out.
    shared::AddCriteria(QStringLiteral("Trans_a.Amount<Trans_a.Net_cost"), where);
    // With RestrictUser set, users see only the bills entered under their own User_ID.
    if (shared::SetupData().RestrictUser)
        shared::AddCriteria(QStringLiteral("Trans_a.User_id=")
                                + QString::number(access::CurrentUser().User_ID),
                            where);
    // No test of the tick is needed here, since postponedCriteria ticks the store and hides its
    // box.
    shared::AddCriteria(shared::NumberInCriteria(criterion(QStringLiteral("F1")).text,
                                                 QStringLiteral("Trans_a.Store_id")),
                        where);
    return where;
}

void TRepPostponedModel::run()
{
    // Tested before any SQL is built, because a ticked but blank list gives no numbers to filter
    // by.
    if (m_numbers.ticked && m_numbers.text.trimmed().isEmpty())
        refuse(PostponedMsg::NoNumbers, QStringLiteral("F2"));
    const Criterion &store = criterion(QStringLiteral("F1"));
    const QString sql = texts().sql(
        QStringLiteral("Bills"), {{QStringLiteral("criteria"),
                                   QVariant::fromValue(clientui::SqlFragment{criteriaText()})}});
    // The lambda holds store by reference, so it may be called only while that criterion still
    // exists.
    openAndOutput(sql, m_side == Side::Sales ? QStringLiteral("455") : QStringLiteral("456"),
                  [&store](report::Report &r) {
                      r.setVariableText(QStringLiteral("StoreID"), store.text);
                      r.setVariableText(QStringLiteral("StoreName"), store.echo);
                  });
}

} // namespace norvane::reports
