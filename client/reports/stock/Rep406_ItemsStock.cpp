/*
 * Prints the current stock of one store, as totals or by batch, optionally counted in a larger
 * unit of one item. run() drives the rest: it checks the store, takes the condition from
 * criteriaText(), lets chooseUnit() set the unit's figures, picks the template, and adds
 * orderText() to the query before opening it. m_choice carries the unit, template and query of the
 * current run. chooseUnit() must come before the template is picked, because the template's name
 * depends on the unit's quantity.
 */
#include "client/reports/stock/Rep406_ItemsStock.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/printing/ReportOutput.h"
#include "common/shared/Criteria.h"
#include "common/shared/SharedText.h"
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
using dataaccess::RemoteDLookup;

QList<Criterion> rep406Criteria()
{
    Criterion store =
        makeCriterion(QStringLiteral("F1"), QStringLiteral("C1"), CriterionKind::Store,
                      {QStringLiteral("رقم المستودع"), QStringLiteral("Store number")},
                      Rep406Msg::NoStore, QStringLiteral("Items_stock.Store_id"));
    // The store is always required: its box is ticked and hidden.
    store.ticked = true;
    store.checkShown = false;
    return {store,
            makeCriterion(QStringLiteral("F2"), QStringLiteral("C2"), CriterionKind::Items,
                          {QStringLiteral("كود الصنف"), QStringLiteral("Item number")},
                          Rep406Msg::BadItems, QStringLiteral("Items.Item_id")),
            makeCriterion(QStringLiteral("F3"), QStringLiteral("C3"), CriterionKind::Groups,
                          {QStringLiteral("مجموعات الأصناف"), QStringLiteral("Specific group")},
                          Rep406Msg::BadGroups, QStringLiteral("Items.Group_id")),
            makeCriterion(QStringLiteral("F4"), QStringLiteral("C4"), CriterionKind::Vendors,
                          {QStringLiteral("مورد / موردين"), QStringLiteral("Specific vendor(s)")},
                          Rep406Msg::BadVendors, QStringLiteral("Items.Vendor_id"))};
}

QList<Option> rep406Options()
{
    // Totals and Detailed share one group as alternatives; the options without a group can be
    // ticked together.
    const QString type = QStringLiteral("G1");
    const auto bi = [](const char *ar, const char *en) {
        return BiText{QString::fromUtf8(ar), QString::fromUtf8(en)};
    };
    return {
        makeOption(QStringLiteral("R1"), bi("إجمــالي", "Totals"), type),
        makeOption(QStringLiteral("R2"), bi("تفصيلي", "Detailed"), type),
        makeOption(QStringLiteral("C5"), bi("عرض التقرير حسب المجموعات", "View report by groups")),
        makeOption(QStringLiteral("C6"),
                   bi("عرض الاصناف التي رصيدها صفر", "Show zero stock items")),
        makeOption(QStringLiteral("C7"), bi("ترتيب الاصناف حسب الاسم ", "Arrange items by name")),
        makeOption(QStringLiteral("C8"), bi("الاصناف الواجب طلبها ", "Items to be requested")),
        makeOption(QStringLiteral("CbDesign"), bi("تصميم", "Design"))};
}

// A number read back from a lookup ("0" when there was none).
Currency lookedUp(const QString &text)
{
    return Currency::fromString(text);
}

} // namespace

TRep406Model::TRep406Model()
    : CriteriaScreenModel(QStringLiteral("Rep406_ItemsStock"), rep406Criteria(), rep406Options())
{
    setHasUnit(true);
    setDesignAlwaysShown(true);
}

QString TRep406Model::criteriaText() const
{
    // The starting condition decides on empty stock. With C6 ticked it asks only for an item code
    // that is not empty, so items whose receipts equal their issues stay in; otherwise those rows
    // are dropped.
    QString where =
        conditions(isChecked(QStringLiteral("C6")) ? QStringLiteral("Items.Item_id<> ''")
                                                   : QStringLiteral("(Qty_in <> Qty_out)"));
    // The reorder test applies to the totals only. With 120 in, 100 out and an order level of 25,
    // the 20 left are not above 25 and the item is listed. In the detailed report the C8 box has
    // no effect.
    if (isChecked(QStringLiteral("C8")) && isChecked(QStringLiteral("R1")))
        shared::AddCriteria(
            QStringLiteral("((( Items_stock.Qty_in - Items_stock.Qty_out) <= Qty_order )) "),
            where);
    return where;
}

QString TRep406Model::orderText() const
{
    // Grouping matters here only together with the order by name. Without C7 both texts sort by
    // group and then by item code.
    const bool byGroups = isChecked(QStringLiteral("C5"));
    QString order;
    if (isChecked(QStringLiteral("C7"))) {
        // The name column comes from the screen's messages and goes into the SQL as it is, so that
        // message must stay a valid column name.
        const QString name = message(Rep406Msg::NameColumn);
        order = byGroups
                    ? QStringLiteral(" ORDER BY  Items.Group_id,") + name + QStringLiteral(" Asc ")
                    : QStringLiteral(" ORDER BY  ") + name + QStringLiteral(" Asc ");
    } else {
        order = byGroups ? QStringLiteral("ORDER BY  Items.Group_id,Items_stock.Item_id ")
                         : QStringLiteral("ORDER BY  Items.Group_id,Items_stock.Item_id");
    }
    // Starts with a comma because it extends the ORDER BY above, and ends the statement with a
    // semicolon, so nothing may be added after it.
    if (isChecked(QStringLiteral("R2")))
        order += QStringLiteral(" ,Items_stock.Batch_id,Items_stock.Exp_date;");
    return order;
}

void TRep406Model::chooseUnit()
{
    // Set to 1 on every run, so that an early return below leaves neutral figures and not those of
    // the previous run.
    m_choice.unitQty = m_choice.unitCost = m_choice.unitPrice = Currency::fromUnits(1);
    // A unit belongs to an item, so without the item criterion the unit text is ignored.
    const Criterion &item = criterion(QStringLiteral("F2"));
    if (!item.ticked || unitText().isEmpty())
        return;
    const clientui::ScreenTexts &t = texts();
    // The unit is typed or picked by name, and the column searched follows the language of the
    // interface. The result is the unit's number as text, which must be an integer before it goes
    // into the next condition.
    const QString unit = RemoteDLookup(
        QStringLiteral("LUnit"), QStringLiteral("Item_id"),
        t.sql(arabic() ? QStringLiteral("UnitOfNameA") : QStringLiteral("UnitOfName"),
              {{QStringLiteral("name"), unitText()}}));
    if (!shared::IsIntegerText(unit))
        return;
    const QString where =
        t.sql(QStringLiteral("ItemUnit"),
              {{QStringLiteral("item"), item.text}, {QStringLiteral("unit"), unit.toLongLong()}});
    const Currency qty =
        lookedUp(RemoteDLookup(QStringLiteral("Items_units"), QStringLiteral("Qty"), where));
    // Stops before any of the three figures is changed, so they are replaced together or not at
    // all. An item that lacks this unit reads back as "0" and ends here too, leaving the quantity
    // at 1.
    if (qty < Currency::fromUnits(1))
        return;
    m_choice.unitQty = qty;
    m_choice.unitCost =
        lookedUp(RemoteDLookup(QStringLiteral("Items_units"), QStringLiteral("Cost"), where));
    m_choice.unitPrice =
        lookedUp(RemoteDLookup(QStringLiteral("Items_units"), QStringLiteral("Price"), where));
}

void TRep406Model::run()
{
    const Criterion &store = criterion(QStringLiteral("F1"));
    // The store goes into the detailed query as a number.
    if (!shared::IsIntegerText(store.text))
        refuse(Rep406Msg::NoStore, store.edit);
    const QString where = criteriaText();
    chooseUnit();

    const bool detailed = isChecked(QStringLiteral("R2"));
    const bool byGroups = isChecked(QStringLiteral("C5"));
    // Totals give 406-1, totals by groups 406-2, detailed 406-3 and detailed by groups 406-4.
    QString id = QStringLiteral("406-") + QString::number((byGroups ? 2 : 1) + (detailed ? 2 : 0));
    // chooseUnit() never leaves a quantity below 1, so this means exactly 1. Totals without a
    // larger unit use 406-1_1, while a unit of 12 uses 406-1.
    if (m_choice.unitQty <= Currency::fromUnits(1))
        id += QStringLiteral("_1");
    m_choice.templateId = id;

    const clientui::ScreenTexts &t = texts();
    // Only the detailed text takes the store as a separate value; in the totals it arrives through
    // the criteria alone. toLongLong() would quietly turn a text that is no number into 0, which
    // the check at the top prevents.
    QString sql =
        detailed ? t.sql(QStringLiteral("Detailed"),
                         {{QStringLiteral("store"), store.text.toLongLong()},
                          {QStringLiteral("criteria"), QVariant::fromValue(SqlFragment{where})}})
                 : t.sql(QStringLiteral("Totals"),
                         {{QStringLiteral("criteria"), QVariant::fromValue(SqlFragment{where})}});
    // The order follows after a blank, so it never sticks to the grouping.
    sql += u' ' + orderText();
    m_choice.sql = sql;

    dataaccess::OpenQuery(m_rows, provider(QStringLiteral("dbx")), sql);
    m_report.bindDataSet(QStringLiteral("dbx"), &m_rows);
    if (printing::LoadReport(m_report, id, -1)) {
        // The figures of the unit are passed to the template as they are; the rows themselves are
        // not converted here.
        m_report.setVariable(QStringLiteral("QtyUnit"), m_choice.unitQty.toString());
        m_report.setVariable(QStringLiteral("Item_Cost"), m_choice.unitCost.toString());
        m_report.setVariable(QStringLiteral("Item_Price"), m_choice.unitPrice.toString());
        // The unit's text can still be filled in while the item box is not ticked. It is then left
        // off the report, in step with chooseUnit(), which ignored it.
        m_report.setVariableText(QStringLiteral("UNITNAM"),
                                 criterion(QStringLiteral("F2")).ticked ? unitText() : QString());
        m_report.setVariableText(QStringLiteral("StoreID"), store.text);
        m_report.setVariableText(QStringLiteral("StoreName"), store.echo);
    }
    OutputReport(m_report, isChecked(QStringLiteral("CbDesign")));
    // The report is cleared after its output; the rows stay open.
    m_report.clear();
}

} // namespace norvane::reports
