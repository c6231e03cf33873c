/*
 * Lists the purchase orders of one store. The store and vendor are rows of the frame, built by
 * rep419Criteria(), while the order numbers, dates and status are members of the model.
 * criteriaText() joins both groups into one condition, which run() puts into the "Orders" SQL text
 * before it outputs template 419.
 */
#include "client/reports/purchasing/Rep419_PurchaseOrders.h"

#include "common/shared/Criteria.h"
#include "common/shared/SharedTypes.h"
#include "platform/report/Report.h"

namespace norvane::reports {

using frames::criteria::Criterion;
using frames::criteria::CriterionKind;
using frames::criteria::makeCriterion;

namespace {

QList<Criterion> rep419Criteria()
{
    // The store first: it is checked before the vendor.
    Criterion store =
        makeCriterion(QStringLiteral("F5"), QStringLiteral("C5"), CriterionKind::Store,
                      {QStringLiteral("رقم المستودع"), QStringLiteral("Store number")},
                      Rep419Msg::NoStore, QStringLiteral("Purchase_a.Store_id"));
    // Ticked with its check box hidden, so the user has no box to switch the store off with.
    store.ticked = true;
    store.checkShown = false;
    return {store,
            makeCriterion(QStringLiteral("F3"), QStringLiteral("C3"), CriterionKind::Vendors,
                          {QStringLiteral("كود المورد"), QStringLiteral("Vendor Code")},
                          Rep419Msg::BadVendor, QStringLiteral("Purchase_a.Vendor_id"))};
}

} // namespace

TRep419Model::TRep419Model()
    : MoneyReportModel(QStringLiteral("Rep419_PurchaseOrders"), rep419Criteria())
{}

void TRep419Model::applyDefaults()
{
    MoneyReportModel::applyDefaults();
    // The dates and the status belong to this class and not to the frame's rows, so they need
    // their own reset after the base defaults.
    m_dates.applyDefaults();
    status = 0;
}

QStringList TRep419Model::statusTexts() const
{
    // The order must follow the values of status: 0 all, 1 deleted, 2 undeleted.
    return {message(Rep419Msg::AllRecords), message(Rep419Msg::Deleted),
            message(Rep419Msg::Undeleted)};
}

QString TRep419Model::criteriaText() const
{
    QString where;
    if (m_numbers.ticked)
        shared::AddCriteria(
            shared::NumberListCriteria(m_numbers.text, QStringLiteral("Purchase_a.Trans_id")),
            where);
    shared::AddCriteria(m_dates.condition(QStringLiteral("Purchase_a.Trans_date")), where);
    // A status other than 1 or 2 adds no condition, so deleted and live orders are listed
    // together.
    if (status == 1)
        shared::AddCriteria(QStringLiteral("Purchase_a.Deleted<>0"), where);
    else if (status == 2)
        shared::AddCriteria(QStringLiteral("Purchase_a.Deleted=0"), where);
    // The store and the vendor.
    shared::AddCriteria(conditions(), where);
    // Added whatever the user chose, so the condition is never empty.
    shared::AddCriteria(QStringLiteral("Purchase_a.trans_type=1"), where);
    return where;
}

void TRep419Model::run()
{
    const QString sql = texts().sql(
        QStringLiteral("Orders"),
        {{QStringLiteral("where"), QVariant::fromValue(clientui::SqlFragment{criteriaText()})}});
    const Criterion &store = criterion(QStringLiteral("F5"));
    // The template may be missing: the report still goes out, empty.
    openAndOutput(sql, QStringLiteral("419"), [&store](report::Report &r) {
        r.setVariableText(QStringLiteral("StoreID"), store.text);
        r.setVariableText(QStringLiteral("StoreName"), store.echo);
    });
}

} // namespace norvane::reports
