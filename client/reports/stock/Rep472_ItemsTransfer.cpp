/*
 * Reports the transfers out of one store in one of four layouts: item totals, item details,
 * voucher totals or a summary. run() validates the stores and the dates, then picks the data set,
 * its name, the template and the query by the chosen layout. The conditions are built in layers:
 * transferConditions() holds what every layout shares, and itemConditions() adds the expired, item
 * and date filters for the two item layouts. Only the chosen data set is bound when the report is
 * output.
 */
#include "client/reports/stock/Rep472_ItemsTransfer.h"

#include "client/foundation/ui/ScreenTexts.h"
#include "common/shared/Criteria.h"
#include "common/shared/DateFormats.h"
#include "common/shared/SharedText.h"
#include "common/shared/SharedTypes.h"

namespace norvane::reports {

using frames::criteria::Criterion;
using frames::criteria::CriterionKind;
using frames::criteria::makeCriterion;
using frames::criteria::makeOption;
using frames::criteria::Option;

namespace {

using clientui::SqlFragment;

// These names are the keys by which criterion() finds the edits, so registration and lookup share
// the constants and the spelling has to stay as it is.
const QString SourceEdit = QStringLiteral("txTfrxomStoreNo");
const QString DestinationEdit = QStringLiteral("txtToStoreNo");
const QString GroupsEdit = QStringLiteral("txtGroupNo");
const QString ItemsEdit = QStringLiteral("txtItemNo");

QList<Criterion> rep472Criteria()
{
    const Criterion source =
        requiredStore(SourceEdit, utf8Text("من مستودع", "From Store"), Rep472Msg::NoSource);
    // In the order the screen checks them.
    return {source,
            makeCriterion(DestinationEdit, QStringLiteral("cbToStore"), CriterionKind::Store,
                          utf8Text("إلى مستودع", "To Store"), Rep472Msg::NoDestination),
            makeCriterion(GroupsEdit, QStringLiteral("cbSpGroup"), CriterionKind::Groups,
                          utf8Text("مجموعات الأصناف", "Specific group"), Rep472Msg::BadGroups),
            makeCriterion(ItemsEdit, QStringLiteral("cbItemNo"), CriterionKind::Items,
                          utf8Text("كود الصنف", "Item number"), Rep472Msg::BadItems)};
}

QList<Option> rep472Options()
{
    // The four layouts share the group R3, while the expired filter and the design option stand
    // outside it. run() tests R2, RTotal and rSummary; item totals is what remains when none of
    // them is checked.
    const QString type = QStringLiteral("R3");
    return {
        makeOption(QStringLiteral("R1"), utf8Text("اجمالي الاصناف", "Item Totals "), type),
        makeOption(QStringLiteral("R2"), utf8Text("تفاصيل الاصناف", "Item Details"), type),
        makeOption(QStringLiteral("RTotal"), utf8Text("اجمالي السندات", "Voucher Totals"), type),
        makeOption(QStringLiteral("rSummary"), utf8Text("ملخص", "Summary"), type),
        makeOption(QStringLiteral("cbShowOnlyExpired"),
                   utf8Text("اظهار الاصناف منتهية الصلاحية فقط ", "Show only Expired Items")),
        makeOption(QStringLiteral("CbDesign"), utf8Text("تصميم", "Design"))};
}

// One store number typed, or the message on its edit.
int storeNumber(const Criterion &c)
{
    // Gives -1 for text that is no whole number and shows no message itself; run() refuses
    // negative results.
    return shared::IsIntegerText(c.text.trimmed()) ? c.text.trimmed().toInt() : -1;
}

} // namespace

TRep472Model::TRep472Model()
    : StockReportModel(QStringLiteral("Rep472_ItemsTransfer"), rep472Criteria(), rep472Options())
{
    dates.check = QStringLiteral("cbDateRange");
    dates.caption = utf8Text("الفترة", "Date Range");
}

void TRep472Model::RTotalClick()
{
    setChecked(QStringLiteral("RTotal"), true);
    // The expired filter works on item lines, which the voucher layouts do not use, so it is
    // cleared on the switch.
    setChecked(QStringLiteral("cbShowOnlyExpired"), false);
}

void TRep472Model::rSummaryClick()
{
    setChecked(QStringLiteral("rSummary"), true);
    setChecked(QStringLiteral("cbShowOnlyExpired"), false);
}

QString TRep472Model::dateCondition() const
{
    // An unticked range gives an empty text, which the callers still pass to AddCriteria() as no
    // condition.
    if (!dates.ticked)
        return QString();
    int first = 0, last = 0;
    shared::ParseDateRange(dates.text(), first, last);
    if (first == last)
        return QStringLiteral("Trans_a.Trans_date = ") + QString::number(first);
    return QStringLiteral("Trans_a.Trans_date Between ") + QString::number(first)
           + QStringLiteral(" And ") + QString::number(last);
}

QString TRep472Model::transferConditions() const
{
    // Type 4 is a transfer, with the sender in Store_id and the receiver in TStore_id. Source 3
    // and a ticked destination 7 give Store_Id=3 and TStore_id = 7; unticked, transfers to any
    // store are taken.
    QString where = QStringLiteral("(Trans_a.Trans_type=4)and(Trans_a.Store_Id=")
                    + QString::number(storeNumber(criterion(SourceEdit))) + u')';
    const Criterion &destination = criterion(DestinationEdit);
    if (destination.ticked)
        shared::AddCriteria(QStringLiteral("(Trans_a.TStore_id = ")
                                + QString::number(storeNumber(destination)) + u')',
                            where);
    // A deleted transfer has been reversed: it moved nothing, in any layout.
    shared::AddCriteria(QStringLiteral("Trans_a.Deleted=0"), where);
    return where;
}

QString TRep472Model::itemConditions(const QString &dateCondition) const
{
    QString where = transferConditions();
    // Expired is judged on the day of the transfer, not today: a line moved on 20240310 with
    // expiry 20240310 counts, one with expiry 20240311 does not.
    if (isChecked(QStringLiteral("cbShowOnlyExpired")))
        shared::AddCriteria(QStringLiteral("(Trans_b.Trans_date >= Trans_b.Exp_date)"), where);
    const Criterion &items = criterion(ItemsEdit);
    if (items.ticked)
        shared::AddCriteria(
            shared::TextListCriteria(items.text, QStringLiteral("Trans_b.Item_id")), where);
    shared::AddCriteria(dateCondition, where);
    return where;
}

void TRep472Model::run()
{
    // The stores are refused here because transferConditions() would otherwise search for store
    // -1.
    if (storeNumber(criterion(SourceEdit)) < 0)
        refuse(Rep472Msg::NoSource, SourceEdit);
    const Criterion &destination = criterion(DestinationEdit);
    if (destination.ticked && storeNumber(destination) < 0)
        refuse(Rep472Msg::NoDestination, DestinationEdit);
    // The range is checked before dateCondition() parses it.
    requireRange(dates, Rep472Msg::NoDates, QStringLiteral("DateRange_a"));
    const Criterion &groups = criterion(GroupsEdit);
    // Kept apart from the item conditions because the two item layouts place it differently:
    // details add it to the criteria, item totals put it in an outer Where.
    const QString groupCondition =
        groups.ticked ? shared::NumberListCriteria(groups.text, QStringLiteral("Items.Group_id"))
                      : QString();
    const QString date = dateCondition();
    const clientui::ScreenTexts &t = texts();
    // This message is used as a column name in Order By, so its text has to remain a valid column
    // of the queries.
    const QString nameColumn = message(Rep472Msg::ItemNameColumn);

    // The layout: its data set, the name the template reads it by, its template and query.
    data::DataSet *rows = &m_dbx3;
    QString name = QStringLiteral("dbx3");
    QString templateId;
    QString sql;
    if (isChecked(QStringLiteral("R2"))) {
        rows = &m_dbx;
        name = QStringLiteral("dbx");
        templateId = QStringLiteral("472_1");
        QString where = itemConditions(date);
        shared::AddCriteria(groupCondition, where);
        sql = t.sql(QStringLiteral("Details"),
                    {{QStringLiteral("criteria"), QVariant::fromValue(SqlFragment{where})}});
        // Lines of one voucher, and vouchers of one day, keep their own order whatever index
        // the engine reads them by.
        sql += QStringLiteral(" Order By ");
        // Each arrangement sorts by sending and receiving store first, and ends with voucher and
        // row number to settle ties.
        switch (arrange) {
        case Arrange::VoucherId:
            sql += QStringLiteral("Trans_a.Store_id, Trans_a.TStore_id, Trans_a.Trans_date, "
                                  "Trans_a.Trans_ID, Trans_b.Row_id");
            break;
        case Arrange::ItemCode:
            sql += QStringLiteral("Trans_a.Store_id, Trans_a.TStore_id, Trans_b.Item_id, "
                                  "Trans_a.Trans_date, Trans_a.Trans_ID, Trans_b.Row_id");
            break;
        case Arrange::ItemName:
            sql += QStringLiteral("Trans_a.Store_id, Trans_a.TStore_id, ") + nameColumn
                   + QStringLiteral(", Trans_a.Trans_date, Trans_a.Trans_ID, Trans_b.Row_id");
            break;
        }
    } else if (isChecked(QStringLiteral("RTotal")) || isChecked(QStringLiteral("rSummary"))) {
        // Both voucher layouts read the same query through dbx3 and differ only in the template.
        templateId = isChecked(QStringLiteral("RTotal")) ? QStringLiteral("472_4")
                                                         : QStringLiteral("472_5");
        // Items, groups and the expired filter belong to the item layouts.
        QString where = transferConditions();
        shared::AddCriteria(date, where);
        sql = t.sql(QStringLiteral("Vouchers"),
                    {{QStringLiteral("criteria"), QVariant::fromValue(SqlFragment{where})}});
    } else {
        rows = &m_dbxTotal;
        name = QStringLiteral("dbxTotal");
        templateId = QStringLiteral("472_3");
        sql = t.sql(QStringLiteral("ItemTotals"),
                    {{QStringLiteral("criteria"),
                      QVariant::fromValue(SqlFragment{itemConditions(date)})}});
        // The item conditions went into the query's placeholder; the group condition follows the
        // stored text, so it has to be added before the Order By.
        if (!groupCondition.isEmpty())
            sql += QStringLiteral(" Where ") + groupCondition;
        // Totals have no single voucher to sort by, so arranging by voucher falls back to the item
        // code, as ItemCode does.
        sql += arrange == Arrange::ItemName
                   ? QStringLiteral(" Order By a.Store_id, a.TStore_id, ") + nameColumn
                   : QStringLiteral(" Order By a.Store_id, a.TStore_id, a.Item_id");
    }

    // The one report data set: the chosen layout's rows under their name, nothing else.
    for (const QString &other :
         {QStringLiteral("dbx"), QStringLiteral("dbxTotal"), QStringLiteral("dbx3")})
        m_report.unbind(other);
    open(*rows, name, sql);
    m_report.bindDataSet(name, rows);
    // The heading is built from the typed dates when the range is ticked, and is two blanks
    // otherwise.
    output(templateId, true, [&] {
        setVariableText(QStringLiteral("DateName"),
                        dates.ticked
                            ? QStringLiteral("  (")
                                  + shared::DateIntToText(shared::ParseDateText(dates.from))
                                  + QStringLiteral(")  -  (")
                                  + shared::DateIntToText(shared::ParseDateText(dates.to)) + u')'
                            : QStringLiteral("  "));
    });
    // The item layouts' rows are closed with the report.
    m_dbx.close();
    // Both sets are closed whichever layout ran, and only after output(), since the report reads
    // the bound rows until then.
    m_dbxTotal.close();
}

} // namespace norvane::reports
