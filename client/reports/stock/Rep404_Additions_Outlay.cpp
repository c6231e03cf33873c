/*
 * Lists the stock vouchers of one required store, narrowed by kind, period and deletion state. The
 * criteria and options declared at the top are read back by their keys in run(), which turns them
 * into one condition, opens the rows into m_rows and prints template 404 with the store's number
 * and name. The conditions name their fields through Trans_a, so the "Vouchers" query has to keep
 * that alias.
 */
#include "client/reports/stock/Rep404_Additions_Outlay.h"

#include "client/foundation/ui/ScreenTexts.h"
#include "common/shared/Criteria.h"
#include "common/shared/SharedTypes.h"

namespace norvane::reports {

using frames::criteria::Criterion;
using frames::criteria::makeOption;
using frames::criteria::Option;

namespace {

QList<Criterion> rep404Criteria()
{
    return {requiredStore(QStringLiteral("F1"), utf8Text("رقم المستودع", "Store number"),
                          Rep404Msg::NoStore, QStringLiteral("Trans_a.Store_id"))};
}

QList<Option> rep404Options()
{
    // R1, R2 and R3 share this group as alternatives, while the voucher kinds have no group and
    // can be combined.
    const QString records = QStringLiteral("G2");
    return {makeOption(QStringLiteral("C3"), utf8Text("سندات الإدخال", "Additions vouchers")),
            makeOption(QStringLiteral("C4"), utf8Text("سندات الإخراج", "Outlay vouchers")),
            makeOption(QStringLiteral("C5"), utf8Text("سندات التحويل", "Transfer vouchers")),
            makeOption(QStringLiteral("C6"), utf8Text("سندات التسوية", "Adjustment vouchers")),
            makeOption(QStringLiteral("R1"), utf8Text("كل السجلات", "All records"), records),
            makeOption(QStringLiteral("R2"),
                       utf8Text("السجلات الملغاة فقط", "Deleted records only"), records),
            makeOption(QStringLiteral("R3"),
                       utf8Text("السجلات غير الملغاة فقط", "Undeleted records only"), records),
            makeOption(QStringLiteral("CbDesign"), utf8Text("تصميم", "Design"))};
}

} // namespace

TRep404Model::TRep404Model()
    : StockReportModel(QStringLiteral("Rep404_Additions_Outlay"), rep404Criteria(),
                       rep404Options())
{
    dates.check = QStringLiteral("C2");
    dates.caption = utf8Text("الفترة", "Date range");
}

void TRep404Model::applyDefaults()
{
    StockReportModel::applyDefaults();
    // Emptied after the base class has set its defaults, so no date it may have filled in remains.
    dates.from.clear();
    dates.to.clear();
}

void TRep404Model::run()
{
    QString where = conditions();
    // The numbers do not follow the order of the boxes: C6, the adjustments, is type 3 and C5, the
    // transfers, is type 4. Swapping them would list the wrong vouchers without any error.
    shared::AddCriteria(kindsCondition({{isChecked(QStringLiteral("C3")), 1},
                                        {isChecked(QStringLiteral("C4")), 2},
                                        {isChecked(QStringLiteral("C6")), 3},
                                        {isChecked(QStringLiteral("C5")), 4}},
                                       QStringLiteral("Trans_a.Trans_type In (1,2,3,4)")),
                        where);
    // Dates typed while the box is not ticked have no effect.
    if (dates.ticked)
        shared::AddCriteria(
            shared::DateRangeCriteria(dates.text(), QStringLiteral("Trans_a.Trans_date")), where);
    // "All records" needs no branch: without a condition on Deleted, both sorts of voucher come
    // through.
    if (isChecked(QStringLiteral("R2")))
        shared::AddCriteria(QStringLiteral("Trans_a.Deleted<>0"), where);
    else if (isChecked(QStringLiteral("R3")))
        shared::AddCriteria(QStringLiteral("Trans_a.Deleted=0"), where);

    open(m_rows, QStringLiteral("dbx"),
         texts().sql(
             QStringLiteral("Vouchers"),
             {{QStringLiteral("criteria"), QVariant::fromValue(clientui::SqlFragment{where})}}));
    m_report.bindDataSet(QStringLiteral("dbx"), &m_rows);
    const Criterion &store = criterion(QStringLiteral("F1"));
    // The function captures by reference, store included, so it may be called only while run() is
    // still active.
    output(QStringLiteral("404"), true, [&] {
        setVariableText(QStringLiteral("StoreID"), store.text);
        setVariableText(QStringLiteral("StoreName"), store.echo);
    });
}

} // namespace norvane::reports
