/*
 * Looks up the item's line on the order, then updates that one row by its Row_id, so an item
 * listed twice has only its lowest Row_id changed. Both statements run on the caller's connection,
 * and no transaction is opened here.
 */
#include "server/services/engines/OrderDelivery.h"

#include "platform/db/Dialect.h"

namespace norvane::services::engines {

namespace {

const QString FindOrderLine = QStringLiteral(
    "SELECT Row_id FROM Purchase_b WHERE Trans_Type = 1 AND Store_id = ? AND Trans_id = ?"
    " AND Item_id = ? ORDER BY Row_id LIMIT 1");

// (Qty, Qty, Qty, Store_id, Trans_id, Row_id)
QString addDelivery(const db::Dialect &dialect)
{
    // Used three times in the CASE, so the quantity is bound three times, ahead of the row's keys.
    // With 8 delivered of 10, adding 5 gives 13 and stores 10; taking back 9 gives -1 and stores
    // 0.
    const QString delivered = dialect.money(QStringLiteral("COALESCE(Delivered, 0) + ?"));
    // A NULL Qty counts as 0, which holds Delivered at 0.
    const QString ordered = QStringLiteral("COALESCE(Qty, 0)");
    // Above the ordered quantity: the ordered quantity; then below 0: 0.
    return QStringLiteral("UPDATE Purchase_b SET Delivered = CASE WHEN ") + delivered
           + QStringLiteral(" > ") + ordered + QStringLiteral(" THEN (CASE WHEN ") + ordered
           + QStringLiteral(" < 0 THEN 0 ELSE ") + ordered + QStringLiteral(" END) WHEN ")
           + delivered + QStringLiteral(" < 0 THEN 0 ELSE ") + delivered
           + QStringLiteral(" END WHERE Trans_Type = 1 AND Store_id = ? AND Trans_id = ?"
                            " AND Row_id = ?");
}

} // namespace

bool addOrderDelivery(db::Connection &conn, int store, int order, const QString &item,
                      Currency qty)
{
    const db::Result line = conn.query(FindOrderLine, {store, order, item});
    if (line.isEmpty())
        return false;
    const QVariant q = QVariant::fromValue(qty);
    conn.exec(addDelivery(db::Dialect(conn.engine())), {q, q, q, store, order, line.value(0, 0)});
    // True means the line was found, even when the bounds left Delivered unchanged.
    return true;
}

QString orderLineMissingText(bool arabic)
{
    return arabic ? QStringLiteral("رقم المستودع أو رقم طلب الشراء أو رقم الصنف غير صحيح.")
                  : QStringLiteral("Either store number, purchase order or item number is "
                                   "incorrect.");
}

} // namespace norvane::services::engines
