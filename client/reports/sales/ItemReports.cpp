/*
 * Runs two item reports: the bonus lines of Trans_b in a period, and the batches in Items_stock
 * that expire up to a limit date. The local functions describe the criteria rows, and the
 * constructors hand them to the base. Each run() checks the required boxes, joins its conditions,
 * opens its data set and sets the template's variables during output(). A failed check leaves
 * run() through refuse() or stopSilently() before the rows are opened. Dates are compared as the
 * integers that dateFromText() returns.
 */
#include "client/reports/sales/ItemReports.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/reports/sales/SalesReportKit.h"
#include "client/stock/StockPosting.h"
#include "common/shared/Criteria.h"
#include "common/shared/DateFormats.h"
#include "common/shared/SharedText.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/data/Field.h"
#include "platform/ui/Prompt.h"

#include <stdexcept>

namespace norvane::reports {

using frames::criteria::Criterion;
using frames::criteria::CriterionKind;
using frames::criteria::DropList;
using frames::criteria::makeCriterion;
using frames::criteria::makeDropList;
using frames::criteria::makeOption;
using frames::criteria::Option;

namespace {

using clientui::SqlFragment;

// Ends the action without a message of its own (a check has shown one already).
[[noreturn]] void stopSilently()
{
    // The text itself marks the abort as silent, so it has to be passed on unchanged.
    throw std::runtime_error(ui::silentAbortText().toStdString());
}

QList<Criterion> rep447Criteria()
{
    Criterion item =
        makeCriterion(QStringLiteral("F2"), QStringLiteral("C2"), CriterionKind::Items,
                      utf8Text(" كود الصنف", " Item number"), Rep447Msg::BadItem);
    // A picked item takes the place of the code typed.
    item.pickReplaces = true;
    return {requiredStore(QStringLiteral("F1"), utf8Text("رقم المستودع", "Store number"),
                          Rep447Msg::BadStore),
            item};
}

QList<Option> rep447Options()
{
    // C3 does not change which rows are read; run() uses it to choose template 447-1 instead of
    // 447.
    return {
        makeOption(QStringLiteral("C3"), utf8Text("عرض التقرير تفصيلى", "View report in details")),
        makeOption(QStringLiteral("CbDesign"), utf8Text("تصميم", "Design"))};
}

QList<Criterion> rep459Criteria()
{
    Criterion store = requiredStore(QStringLiteral("F1"), utf8Text("رقم المستودع", "Store no."),
                                    Rep459Msg::NoStore);
    Criterion vendors =
        makeCriterion(QStringLiteral("VendorCode"), QStringLiteral("C4"), CriterionKind::Vendors,
                      utf8Text("مورد / موردين", "Specific vendor(s)"), Rep459Msg::BadVendors);
    // A picked group, or the groups below it, takes the place of what the box held.
    Criterion groups =
        makeCriterion(QStringLiteral("F3"), QStringLiteral("C3"), CriterionKind::Groups,
                      utf8Text("مجموعات الأصناف", "Specific group"), Rep459Msg::BadGroups);
    groups.pickReplaces = true;
    Criterion expiry =
        makeCriterion(QStringLiteral("DateRange"), QStringLiteral("C5"), CriterionKind::Date,
                      utf8Text("إلى ", "To"), Rep459Msg::NoExpiry);
    // Ticked with its check box hidden: the limit date cannot be switched off, and run() refuses
    // the report while it is blank.
    expiry.ticked = true;
    expiry.checkShown = false;
    // This date is optional, so the row carries message number 0 and run() accepts an empty box.
    Criterion lower = makeCriterion(QStringLiteral("txtDateFrom"), QStringLiteral("C6"),
                                    CriterionKind::Date, utf8Text("من تاريخ", "From Date"), 0);
    lower.ticked = true;
    lower.checkShown = false;
    // In the order the screen checks them.
    return {store,
            groups,
            vendors,
            makeCriterion(QStringLiteral("F2"), QStringLiteral("C2"), CriterionKind::Items,
                          utf8Text("كود الصنف", "Item number(s)"), Rep459Msg::BadItems),
            expiry,
            lower};
}

} // namespace

TRep447Model::TRep447Model()
    : StockReportModel(QStringLiteral("Rep447_BonusItems"), rep447Criteria(), rep447Options())
{
    const clientui::ScreenTexts &t = texts();
    QList<BiText> kinds;
    for (int id : {Rep447Msg::BothKinds, Rep447Msg::Purchases, Rep447Msg::Sales})
        kinds.append({t.message(id, true), t.message(id, false)});
    DropList types = makeDropList(QStringLiteral("F8"), utf8Text("النوع", "Type"), kinds);
    // These values pair with the kinds by position: "1" both, "2" purchases, "3" sales. run()
    // compares the values, so the two lists must be kept in the same order.
    types.values = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    addDropList(types);
    dates.caption = utf8Text("الفترة", "Period");

    // The names of each line's item and of the item's default unit (else its main unit), read
    // with the line, in the screen's language.
    m_dbx.addField(data::FieldType::String, QStringLiteral("Item_name"), 200,
                   data::FieldKind::Calculated);
    m_dbx.addField(data::FieldType::String, QStringLiteral("Unit_Name"), 50,
                   data::FieldKind::Calculated);
    // The language is asked at each calculation, so the names follow the one in force when a line
    // is read and not when the model was built. The "Lines" statement has to deliver ItemNameA,
    // ItemNameE, UnitNameA and UnitNameE for this to work.
    m_dbx.onCalcFields = [](data::DataSet &line) {
        const bool ar = arabic();
        line.fieldByName(QStringLiteral("Item_name"))
            ->setValue(
                line.fieldByName(ar ? QStringLiteral("ItemNameA") : QStringLiteral("ItemNameE"))
                    ->asString());
        line.fieldByName(QStringLiteral("Unit_Name"))
            ->setValue(
                line.fieldByName(ar ? QStringLiteral("UnitNameA") : QStringLiteral("UnitNameE"))
                    ->asString());
    };
}

void TRep447Model::applyDefaults()
{
    StockReportModel::applyDefaults();
    // A period with just a start date is left alone here; run() later treats it as a single day.
    if (dates.from.trimmed().isEmpty() && dates.to.trimmed().isEmpty())
        dates.setToday();
}

void TRep447Model::run()
{
    const Criterion &store = criterion(QStringLiteral("F1"));
    if (!shared::IsIntegerText(store.text.trimmed()))
        refuse(Rep447Msg::BadStore, store.edit);
    const Criterion &item = criterion(QStringLiteral("F2"));
    // With true as its second argument CheckItemExists() reports the problem itself, so the action
    // ends without a second message.
    if (item.ticked && !stock::CheckItemExists(item.text, true))
        stopSilently();
    const int from = dateFromText(dates.from);
    // An empty end date takes the start date, which makes a period of one day.
    const int to = dates.to.trimmed().isEmpty() ? from : dateFromText(dates.to);

    // The period has no tick test, unlike the item below, so it is part of the condition in every
    // run.
    QString where = periodCondition(QStringLiteral("Trans_b.Trans_date"), from, to);
    if (item.ticked)
        shared::AddCriteria(shared::ItemCriteria(item.text, QStringLiteral("Trans_b")), where);
    shared::AddCriteria(QStringLiteral("Trans_b.Deleted=0"), where);
    // Value "2" selects types 5 and 6, "3" selects 7 and 8. Value "1", or no value, falls through
    // to all four types.
    const QString kind = dropList(QStringLiteral("F8")).value();
    shared::AddCriteria(kind == u"2"   ? QStringLiteral("Trans_b.Trans_Type in (5,6)")
                        : kind == u"3" ? QStringLiteral("Trans_b.Trans_Type in (7,8)")
                                       : QStringLiteral("Trans_b.Trans_Type in (5,6,7,8)"),
                        where);
    shared::AddCriteria(QStringLiteral("Trans_b.Bonus_Qty > 0"), where);
    shared::AddCriteria(shared::NumberInCriteria(store.text, QStringLiteral("Trans_b.Store_id")),
                        where);

    m_report.bindDataSet(QStringLiteral("dbx"), &m_dbx);
    open(m_dbx, QStringLiteral("dbx"),
         texts().sql(QStringLiteral("Lines"),
                     {{QStringLiteral("criteria"), QVariant::fromValue(SqlFragment{where})}}));
    const QString templateId =
        isChecked(QStringLiteral("C3")) ? QStringLiteral("447-1") : QStringLiteral("447");
    output(templateId, true, [&] {
        // The dates are printed from the integers used in the condition and not from the boxes.
        // With a start date A and an empty end the text is "(A)  -  (A)", matching the rows
        // listed.
        setVariableText(QStringLiteral("DateName"), u'(' + shared::DateIntToText(from)
                                                        + QStringLiteral(")  -  (")
                                                        + shared::DateIntToText(to) + u')');
        setVariable(QStringLiteral("QtyUnit"), QStringLiteral("0"));
        setVariable(QStringLiteral("UNITNAM"), QStringLiteral("''"));
        setVariable(QStringLiteral("QtyStart"), QStringLiteral("0"));
        setVariableText(QStringLiteral("StoreID"), store.text.trimmed());
        setVariableText(QStringLiteral("StoreName"), store.echo);
    });
}

TRep459Model::TRep459Model()
    : StockReportModel(QStringLiteral("Rep459_ExpiredItems"), rep459Criteria(),
                       {makeOption(QStringLiteral("CbDesign"), utf8Text("تصميم", "Design"))})
{}

void TRep459Model::applyDefaults()
{
    // The lower date is saved around the base call, so whatever default that call puts into the
    // box, the earlier text stays, including an empty one.
    const QString lower = criterion(QStringLiteral("txtDateFrom")).text;
    StockReportModel::applyDefaults();
    criterion(QStringLiteral("txtDateFrom")).text = lower;
}

void TRep459Model::echoAgain()
{
    // Passing a box's own text through setText() again renews the name echoed beside it. Empty
    // boxes are skipped, as they have nothing to look up.
    for (const QString &edit : {QStringLiteral("F1"), QStringLiteral("F2")}) {
        const Criterion &c = criterion(edit);
        if (!c.text.isEmpty())
            setText(edit, c.text);
    }
}

void TRep459Model::run()
{
    const Criterion &store = criterion(QStringLiteral("F1"));
    if (!shared::IsIntegerText(store.text.trimmed()))
        refuse(Rep459Msg::NoStore, store.edit);
    const Criterion &expiry = criterion(QStringLiteral("DateRange"));
    // An underscore is a place of the date mask not yet filled in, so a half-typed date is refused
    // like an empty one and does not reach dateFromText().
    if (expiry.text.trimmed().isEmpty() || expiry.text.contains(u'_'))
        refuse(Rep459Msg::NoExpiry, expiry.edit);
    const int limit = dateFromText(expiry.text);
    const QString lowerText = criterion(QStringLiteral("txtDateFrom")).text.trimmed();
    // 0 stands for no lower date and is tested again where the Exp_date conditions are built.
    const int lower = lowerText.isEmpty() ? 0 : dateFromText(lowerText);

    QString where = QStringLiteral("Items_stock.Store_id=") + store.text.trimmed();
    const Criterion &items = criterion(QStringLiteral("F2"));
    if (items.ticked)
        shared::AddCriteria(
            shared::TextListCriteria(items.text, QStringLiteral("Items_stock.Item_id")), where);
    // The limit is inclusive: a batch expiring on that very day is listed.
    shared::AddCriteria(QStringLiteral("Items_stock.Exp_date <=") + QString::number(limit), where);
    // Only batches with stock left count: 10 in and 4 out leaves 6 and is listed, 10 in and 10 out
    // leaves 0 and is not.
    shared::AddCriteria(QStringLiteral("(Items_stock.Qty_in - Items_stock.Qty_out)>0 "), where);
    // Even without a lower date a test is needed, because a row with Exp_date 0 would pass the
    // "<=" limit above. With a lower date that day is included.
    shared::AddCriteria(lower == 0
                            ? QStringLiteral("Items_stock.Exp_date >0 ")
                            : QStringLiteral("Items_stock.Exp_date >= ") + QString::number(lower),
                        where);
    shared::AddCriteria(QStringLiteral("Items_stock.Batch_id>0 "), where);
    // Only the price row of the item's main unit: a batch without one is not listed.
    shared::AddCriteria(QStringLiteral("Items_prices.Unit_id=Items.Unit_Id "), where);
    const Criterion &groups = criterion(QStringLiteral("F3"));
    if (groups.ticked)
        shared::AddCriteria(
            shared::NumberListCriteria(groups.text, QStringLiteral("Items.Group_id")), where);
    const Criterion &vendors = criterion(QStringLiteral("VendorCode"));
    // The vendor box shows codes, while Items.Vendor_id is compared with the numbers kept behind
    // them. The groups above are filtered by the box's text itself.
    if (vendors.ticked)
        shared::AddCriteria(
            shared::NumberListCriteria(vendors.numbers, QStringLiteral("Items.Vendor_id")), where);

    m_report.bindDataSet(QStringLiteral("dsExpired"), &m_rows);
    open(m_rows, QStringLiteral("dbx"),
         texts().sql(QStringLiteral("Expired"),
                     {{QStringLiteral("criteria"), QVariant::fromValue(SqlFragment{where})}}));
    output(QStringLiteral("459"), true, [&] {
        // The group name is printed only while the row is ticked, so the heading does not name a
        // group that had no part in the filter.
        setVariableText(QStringLiteral("GroupName"),
                        u' ' + (groups.ticked ? groups.echo : QString()));
    });
}

} // namespace norvane::reports
