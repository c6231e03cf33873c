/*
 * Lists the movements of one item in one store over a range of days, with the balance it had
 * before them. run() checks the store and the item, parses the range and opens one query whose
 * stock lines and point-of-sale lines are filtered by the same conditions. openingBalance() then
 * sums what moved before the first day, and the result is kept in m_qtyStart and handed to the
 * template as QtyStart. Lines and balance share the same item, store and first day, which is what
 * makes them join without a gap.
 */
#include "client/reports/stock/Rep408_ItemTrans.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/stock/StockPosting.h"
#include "client/stock/pickers/ItemPickers.h"
#include "common/shared/Criteria.h"
#include "common/shared/DateFormats.h"
#include "common/shared/SharedText.h"
#include "library/components/core/Exceptions.h"

namespace norvane::reports {

using frames::criteria::Criterion;
using frames::criteria::CriterionKind;
using frames::criteria::makeCriterion;
using frames::criteria::makeOption;

namespace {

using clientui::SqlFragment;
using dataaccess::RemoteDLookup;
using dataaccess::RemoteDSum;

QList<Criterion> rep408Criteria()
{
    const Criterion store = requiredStore(
        QStringLiteral("F1"), {QStringLiteral("رقم المستودع"), QStringLiteral("Store number")},
        Rep408Msg::NoStore);
    Criterion item = makeCriterion(
        QStringLiteral("F2"), QStringLiteral("C2"), CriterionKind::Items,
        {QStringLiteral("كود الصنف"), QStringLiteral("Item number")}, Rep408Msg::BadItem);
    // The item is required: it counts as ticked from the start, and its check is hidden so that
    // the user cannot untick it.
    item.ticked = true;
    item.checkShown = false;
    // Only the button picks an item, and its code replaces the edit's text.
    item.pickReplaces = true;
    item.buttonPicks = true;
    return {store, item};
}

// The lines' conditions on one table: the day or the days, the item, not deleted.
QString lineCriteria(const QString &table, int first, int last, const QString &item)
{
    // The columns carry the table name because run() needs the same conditions twice, once for
    // Trans_b and once for Trans_pos_b.
    QString where = table + QStringLiteral(".Trans_date ");
    // A range of one day becomes an equality: 20240301 to 20240301 gives Trans_date = 20240301.
    if (first == last)
        where += QStringLiteral("= ") + QString::number(first);
    else
        where += QStringLiteral("Between ") + QString::number(first) + QStringLiteral(" And ")
                 + QString::number(last);
    shared::AddCriteria(shared::ItemCriteria(item, table), where);
    shared::AddCriteria(table + QStringLiteral(".Deleted=0"), where);
    return where;
}

} // namespace

TRep408Model::TRep408Model()
    : StockReportModel(QStringLiteral("Rep408_ItemTrans"), rep408Criteria(),
                       {makeOption(QStringLiteral("CbDesign"),
                                   {QStringLiteral("تصميم"), QStringLiteral("Design")})})
{
    period.caption = {QStringLiteral("الفترة"), QStringLiteral("Date range")};
}

void TRep408Model::applyDefaults()
{
    StockReportModel::applyDefaults();
    period.setToday();
}

void TRep408Model::echoAgain()
{
    // Each filled edit is given its own text again, so that what setText() derives from it is
    // renewed; empty edits are left alone.
    for (const QString &edit : {QStringLiteral("F1"), QStringLiteral("F2")}) {
        const Criterion &c = criterion(edit);
        if (!c.text.isEmpty())
            setText(edit, c.text);
    }
}

// Adds three sums: the store's own stock lines, its point-of-sale lines and the transfers that
// came in from other stores. In the first, a line counts by its type: type 3 with Qty_in 5 and
// Qty_out 2 adds 3, while type 7 with Qty_in 1 and Qty_out 4 takes off 4. Incoming transfers add
// the line's Qty_out, since what left the sending store is what this one received.
Currency TRep408Model::openingBalance(const QString &item, int store, int firstDay) const
{
    const clientui::SqlValues values{{QStringLiteral("item"), item},
                                     {QStringLiteral("date"), firstDay},
                                     {QStringLiteral("store"), store}};
    const clientui::ScreenTexts &t = texts();
    // A line moves the quantities its type moves in stock: a sale line's Qty_in is what its
    // returns gave back, which the return's own line receives.
    const QString moved =
        QStringLiteral("Case When Trans_type In (1, 3, 4, 5, 8) Then Qty_in Else 0 End"
                       " - Case When Trans_type In (2, 3, 4, 6, 7, 9) Then Qty_out Else 0 End");
    // Point-of-sale lines move stock only as type 8, inwards, and type 7, outwards; other types
    // add 0.
    const QString movedAtTill =
        QStringLiteral("Case When Trans_type = 8 Then Qty_in Else 0 End"
                       " - Case When Trans_type = 7 Then Qty_out Else 0 End");
    // Transfers into the store count as received before the first day as they do within it.
    return RemoteDSum(QStringLiteral("Trans_b"), moved, t.sql(QStringLiteral("Before"), values))
           + RemoteDSum(QStringLiteral("Trans_Pos_b"), movedAtTill,
                        t.sql(QStringLiteral("BeforePos"), values))
           + RemoteDSum(QStringLiteral("Trans_b"), QStringLiteral("Qty_out"),
                        t.sql(QStringLiteral("TransfersInBefore"), values));
}

void TRep408Model::run()
{
    const Criterion &store = criterion(QStringLiteral("F1"));
    // Checked before the number is converted below, where text that is no number would silently
    // become store 0.
    if (!shared::IsIntegerText(store.text.trimmed()))
        refuse(Rep408Msg::NoStore, store.edit);
    const QString item = criterion(QStringLiteral("F2")).text.trimmed();
    // CheckItemExists says why itself.
    if (!stock::CheckItemExists(item, true))
        n47::Abort();
    int first = 0, last = 0;
    // Fills both ends of the range; the first day also bounds the opening balance.
    shared::ParseDateRange(period.text(), first, last);
    const int storeId = store.text.trimmed().toInt();

    const clientui::ScreenTexts &t = texts();
    open(m_rows, QStringLiteral("dbx"),
         t.sql(QStringLiteral("Lines"),
               {{QStringLiteral("store"), storeId},
                {QStringLiteral("criteria"), QVariant::fromValue(SqlFragment{lineCriteria(
                                                 QStringLiteral("Trans_b"), first, last, item)})},
                {QStringLiteral("posCriteria"),
                 QVariant::fromValue(SqlFragment{
                     lineCriteria(QStringLiteral("Trans_pos_b"), first, last, item)})}}));
    m_report.bindDataSet(QStringLiteral("dbx"), &m_rows);
    // For 5 to 10 March this is the balance before 5 March, and the movements of the 5th appear as
    // lines. It stays in the member so that qtyStart() can return it after the run.
    m_qtyStart = openingBalance(item, storeId, first);
    output(QStringLiteral("408"), false, [&] {
        const bool ar = arabic();
        setVariableText(QStringLiteral("StoreID"), store.text.trimmed());
        setVariableText(QStringLiteral("StoreName"), store.echo);
        // Both ends are printed even for a single day, which then shows the same date twice.
        setVariableText(QStringLiteral("DateName"),
                        QStringLiteral("  (") + shared::DateIntToText(first)
                            + QStringLiteral(")  -  (") + shared::DateIntToText(last) + u')');
        setVariableText(QStringLiteral("ItemID"), item);
        setVariableText(QStringLiteral("ItemName"), criterion(QStringLiteral("F2")).echo);
        const QString unit =
            RemoteDLookup(QStringLiteral("Items"), QStringLiteral("Unit_id"),
                          t.sql(QStringLiteral("MainUnit"), {{QStringLiteral("item"), item}}));
        // The unit's name is looked up only when the item's main unit came back as a number,
        // because the UnitOf query takes it as one.
        const QString unitName =
            shared::IsIntegerText(unit) ? RemoteDLookup(
                QStringLiteral("LUnit"), ar ? QStringLiteral("Name_a") : QStringLiteral("Name_e"),
                t.sql(QStringLiteral("UnitOf"), {{QStringLiteral("unit"), unit.toLongLong()}}))
                                        : QString();
        // A result of "0" is treated as no name, so the template shows a blank instead of a zero.
        setVariableText(QStringLiteral("UnitName"), unitName == u"0" ? QString() : unitName);
        setVariable(QStringLiteral("QtyStart"), m_qtyStart.toString());
    });
}

} // namespace norvane::reports
