/*
 * Lists the stock vouchers of one store. run() gathers the store, kinds, voucher numbers, dates
 * and status into one Where text, each part added by AddCriteria(), and appends it to the Vouchers
 * query. The rows go to template 411 under the name dbx. The criteria and options are looked up by
 * the same edit and check names they are registered with, so a rename has to be made in both
 * places.
 */
#include "client/reports/stock/Rep411_ItemsTrans.h"

#include "client/foundation/ui/ScreenTexts.h"
#include "common/shared/Criteria.h"
#include "common/shared/SharedTypes.h"

namespace norvane::reports {

using frames::criteria::Criterion;
using frames::criteria::CriterionKind;
using frames::criteria::makeCriterion;
using frames::criteria::makeOption;
using frames::criteria::Option;

namespace {

QList<Criterion> rep411Criteria()
{
    const Criterion store =
        requiredStore(QStringLiteral("F1"), utf8Text("رقم المستودع", "Store number"),
                      Rep411Msg::NoStore, QStringLiteral("Trans_a.Store_id"));
    // Numbers go in as one In list, not through the frame's ranges.
    return {store,
            makeCriterion(QStringLiteral("F2"), QStringLiteral("C2"), CriterionKind::Numbers,
                          utf8Text("رقم الحركة", "Transaction number(s)"), Rep411Msg::NoNumbers)};
}

QList<Option> rep411Options()
{
    return {makeOption(QStringLiteral("C4"), utf8Text("إضافة", "Addition")),
            makeOption(QStringLiteral("C5"), utf8Text("صرف", "Outlay")),
            makeOption(QStringLiteral("C6"), utf8Text("تسوية", "Adjustment")),
            makeOption(QStringLiteral("C7"), utf8Text("تحويل", "Transfer ")),
            makeOption(QStringLiteral("CbDesign"), utf8Text("تصميم", "Design"))};
}

} // namespace

TRep411Model::TRep411Model()
    : StockReportModel(QStringLiteral("Rep411_ItemsTrans"), rep411Criteria(), rep411Options())
{
    dates.check = QStringLiteral("C3");
    dates.caption = utf8Text("الفترة", "Date range");
}

void TRep411Model::applyDefaults()
{
    StockReportModel::applyDefaults();
    // Returns the list to all records, the entry at position 0 of statusEntries().
    status = 0;
    dates.setToday();
}

QStringList TRep411Model::statusEntries() const
{
    // The order matters: an entry's position is the value of status that run() tests, so 1 has to
    // stay deleted only and 2 undeleted only.
    return {message(Rep411Msg::AllRecords), message(Rep411Msg::DeletedOnly),
            message(Rep411Msg::UndeletedOnly)};
}

void TRep411Model::run()
{
    QString where;
    const Criterion &store = criterion(QStringLiteral("F1"));
    shared::AddCriteria(shared::NumberListCriteria(store.text, QStringLiteral("Trans_a.Store_id")),
                        where);
    // The four options stand for Trans_type 1 to 4 in the order they are shown. The last argument
    // is the condition that spans all four kinds.
    shared::AddCriteria(kindsCondition({{isChecked(QStringLiteral("C4")), 1},
                                        {isChecked(QStringLiteral("C5")), 2},
                                        {isChecked(QStringLiteral("C6")), 3},
                                        {isChecked(QStringLiteral("C7")), 4}},
                                       QStringLiteral("Trans_a.Trans_type In (1, 2, 3, 4)")),
                        where);
    const Criterion &numbers = criterion(QStringLiteral("F2"));
    if (numbers.ticked)
        shared::AddCriteria(
            shared::NumberInCriteria(numbers.text, QStringLiteral("Trans_a.Trans_id")), where);
    if (dates.ticked)
        shared::AddCriteria(
            shared::DateRangeCriteria(dates.text(), QStringLiteral("Trans_a.Trans_date")), where);
    // Status 0 adds no condition, so deleted and undeleted vouchers are both listed.
    if (status == 1)
        shared::AddCriteria(QStringLiteral("Trans_a.Deleted<>0"), where);
    else if (status == 2)
        shared::AddCriteria(QStringLiteral("Trans_a.Deleted=0"), where);

    QString sql = texts().sql(QStringLiteral("Vouchers"));
    // The Where is appended to the stored text, which therefore must not end in a Where or Order
    // By of its own. With no conditions the word is left out, since a bare Where is invalid SQL.
    if (!where.isEmpty())
        sql += QStringLiteral(" Where ") + where;
    open(m_rows, QStringLiteral("dbx"), sql);
    m_report.bindDataSet(QStringLiteral("dbx"), &m_rows);
    output(QStringLiteral("411"), true, [&] {
        setVariableText(QStringLiteral("StoreID"), store.text);
        setVariableText(QStringLiteral("StoreName"), store.echo);
    });
}

} // namespace norvane::reports
