#include "client/reports/lists/Rep403_Items.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/reports/frame/ReportOutput.h"
#include "common/shared/SharedTypes.h"

namespace norvane::reports {

namespace {

using clientui::SqlFragment;

BiText text403(const char *ar, const char *en)
{
    return {QString::fromUtf8(ar), QString::fromUtf8(en)};
}

QList<Criterion> rep403Criteria()
{
    return {makeCriterion(QStringLiteral("F1"), QStringLiteral("C1"), CriterionKind::Items,
                          text403("رقم الصنف", "Item number"), Rep403Msg::BadItems,
                          QStringLiteral("Items.Item_id")),
            makeCriterion(QStringLiteral("F2"), QStringLiteral("C2"), CriterionKind::Groups,
                          text403("مجموعات الأصناف", "Specific group"), Rep403Msg::BadGroups,
                          QStringLiteral("Items.Group_id")),
            makeCriterion(QStringLiteral("F3"), QStringLiteral("C3"), CriterionKind::Vendors,
                          text403("مورد / موردين", "Specific vendor(s)"), Rep403Msg::BadVendors,
                          QStringLiteral("Items.Vendor_id")),
            makeCriterion(QStringLiteral("F4"), QStringLiteral("C7"), CriterionKind::Countries,
                          text403("بلد المنشأ", "Specific Country"), Rep403Msg::BadCountry,
                          QStringLiteral("Items.Country_of_origin_id"))};
}

QList<Option> rep403Options()
{
    const QString sorting = QStringLiteral("G1");
    return {makeOption(QStringLiteral("R1"), text403("رقم الصنف", "Item number"), sorting),
            makeOption(QStringLiteral("R2"), text403("اسم الصنف", "Item name"), sorting),
            makeOption(QStringLiteral("R3"), text403("المجموعة", "Group"), sorting),
            makeOption(QStringLiteral("R4"), text403("المورد", "Vendor"), sorting),
            makeOption(QStringLiteral("C4"), text403("يمكن شراؤه", "Can buy")),
            makeOption(QStringLiteral("C5"), text403("يمكن بيعه", "Can sell")),
            makeOption(QStringLiteral("C6"), text403("مجمع", "Assembled")),
            makeOption(QStringLiteral("CbDesign"), text403("تصميم", "Design"))};
}

} // namespace

TRep403Model::TRep403Model()
    : CriteriaScreenModel(QStringLiteral("Rep403_Items"), rep403Criteria(), rep403Options())
{
    setOptionGroupCaption(text403("  الترتيب  ", "  Sorting  "));
}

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

QString TRep403Model::orderText() const
{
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
    if (access::LoadReport(m_report, QStringLiteral("403"), -1))
        OutputReport(m_report, isChecked(QStringLiteral("CbDesign")));
    m_report.clear();
}

} // namespace norvane::reports
