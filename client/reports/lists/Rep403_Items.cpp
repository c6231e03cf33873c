/*
 * Prints the items list from a criteria screen that needs no widget class of its own. The model
 * supplies four criteria, a group of sort choices and three item flags. On OK it turns them into a
 * condition text and an order text, places both in the unit's "Items" statement, opens the rows
 * and outputs template 403. Both texts are computed afresh from the current choices on each run.
 */
#include "client/reports/lists/Rep403_Items.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/printing/ReportOutput.h"
#include "client/reports/lists/ListTexts.h"
#include "common/shared/SharedTypes.h"

namespace norvane::reports {

using printing::OutputReport;

using frames::criteria::CriteriaScreenModel;
using frames::criteria::Criterion;
using frames::criteria::CriterionKind;
using frames::criteria::makeCriterion;
using frames::criteria::makeOption;
using frames::criteria::Option;

namespace {

using clientui::SqlFragment;

// The last argument of each criterion is the Items column it filters, and the number before it is
// the message for bad input. The check box of the countries is C7 because C4 to C6 are taken by
// the options below.
QList<Criterion> rep403Criteria()
{
    return {makeCriterion(QStringLiteral("F1"), QStringLiteral("C1"), CriterionKind::Items,
                          listText("كود الصنف", "Item number"), Rep403Msg::BadItems,
                          QStringLiteral("Items.Item_id")),
            makeCriterion(QStringLiteral("F2"), QStringLiteral("C2"), CriterionKind::Groups,
                          listText("مجموعات الأصناف", "Specific group"), Rep403Msg::BadGroups,
                          QStringLiteral("Items.Group_id")),
            makeCriterion(QStringLiteral("F3"), QStringLiteral("C3"), CriterionKind::Vendors,
                          listText("مورد / موردين", "Specific vendor(s)"), Rep403Msg::BadVendors,
                          QStringLiteral("Items.Vendor_id")),
            makeCriterion(QStringLiteral("F4"), QStringLiteral("C7"), CriterionKind::Countries,
                          listText("بلد المنشأ", "Specific Country"), Rep403Msg::BadCountry,
                          QStringLiteral("Items.Country_of_origin_id"))};
}

QList<Option> rep403Options()
{
    // R1 to R4 share this group name, which makes them one choice; the options without it are
    // ticked independently of each other.
    const QString sorting = QStringLiteral("G1");
    return {makeOption(QStringLiteral("R1"), listText("رقم الصنف", "Item number"), sorting),
            makeOption(QStringLiteral("R2"), listText("اسم الصنف", "Item name"), sorting),
            makeOption(QStringLiteral("R3"), listText("المجموعة", "Group"), sorting),
            makeOption(QStringLiteral("R4"), listText("المورد", "Vendor"), sorting),
            makeOption(QStringLiteral("C4"), listText("يمكن شراؤه", "Can buy")),
            makeOption(QStringLiteral("C5"), listText("يمكن بيعه", "Can sell")),
            makeOption(QStringLiteral("C6"), listText("مجمع", "Assembled")),
            makeOption(QStringLiteral("CbDesign"), listText("تصميم", "Design"))};
}

} // namespace

TRep403Model::TRep403Model()
    : CriteriaScreenModel(QStringLiteral("Rep403_Items"), rep403Criteria(), rep403Options())
{
    setOptionGroupCaption(listText("  الترتيب  ", "  Sorting  "));
    // Its refusals leave the focus where it is.
    setRefusalsFocus(false);
}

// The flags are added to whatever conditions() returns. A ticked flag narrows the list, while an
// unticked one adds no condition: leaving "Can buy" unticked does not ask for items that cannot be
// bought. With nothing chosen the text can be empty, and run() handles that case.
QString TRep403Model::criteriaText() const
{
    QString where = conditions();
    const std::pair<const char *, const char *> flags[] = {
        {"C4", "Items.Can_buy<>0"}, {"C5", "Items.Can_sell<>0"}, {"C6", "Items.Is_asm<>0"}};
    for (const auto &[option, condition] : flags)
        if (isChecked(QString::fromLatin1(option)))
            shared::AddCriteria(QString::fromLatin1(condition), where);
    return where;
}

// Picks the leading sort columns and then appends the item and unit as tie-breakers. With R4 the
// result is "Items.Vendor_id, Items.Item_id, Items_units.Unit_id", so the items of one vendor
// follow their numbers and the units of one item stay together.
QString TRep403Model::orderText() const
{
    // R1 needs no test of its own: the item number is the order whenever R2, R3 and R4 are all
    // unticked.
    QString order = QStringLiteral("Items.Item_id");
    if (isChecked(QStringLiteral("R2")))
        order = arabic() ? QStringLiteral("Items.Name_a") : QStringLiteral("Items.Name_e");
    else if (isChecked(QStringLiteral("R3")))
        order = QStringLiteral("Items.Group_id, Items.Item_id");
    else if (isChecked(QStringLiteral("R4")))
        order = QStringLiteral("Items.Vendor_id");
    // The units of one item always come in the same order, whatever the engine.
    return order + QStringLiteral(", Items.Item_id, Items_units.Unit_id");
}

void TRep403Model::run()
{
    const QString where = criteriaText();
    m_sql =
        texts().sql(QStringLiteral("Items"),
                    {{QStringLiteral("where"),
                      QVariant::fromValue(SqlFragment{
                          where.isEmpty() ? QString() : QStringLiteral("Where ") + where})},
                     {QStringLiteral("order"), QVariant::fromValue(SqlFragment{orderText()})}});
    dataaccess::OpenQuery(m_rows, provider(QStringLiteral("dbx")), m_sql);
    m_report.bindDataSet(QStringLiteral("dbx"), &m_rows);
    // Without its template this list is not output at all; the rows have been opened by then, but
    // only the clearing below follows.
    if (printing::LoadReport(m_report, QStringLiteral("403"), -1))
        OutputReport(m_report, isChecked(QStringLiteral("CbDesign")));
    m_report.clear();
}

} // namespace norvane::reports
