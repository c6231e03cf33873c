/*
 * Writes receipt lines as compact JSON and reads them back. Both directions depend on the same
 * column positions, so a change of order or count has to be made in the two together. Reading is
 * all or nothing: one bad line rejects the whole text, and no partial list reaches the caller.
 */
#include "common/shared/StockLineReceipts.h"

#include "common/shared/JsonNumbers.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace norvane::shared {

namespace {

constexpr qsizetype Columns = 8;

const auto whole = JsonWholeNumber;

} // namespace

QString FormatStockLineReceipts(const QList<StockLineReceipt> &lines)
{
    QJsonArray list;
    for (const StockLineReceipt &l : lines)
        list.append(QJsonArray{l.item, l.batch, l.expDate, l.unit, l.unitQty.toString(),
                               l.qty.toString(), l.cost.toString(), l.date});
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

std::optional<QList<StockLineReceipt>> ParseStockLineReceipts(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    // Text that is not valid JSON gives a null document, which also ends here. An empty array
    // passes and gives an empty list, which differs from no result.
    if (!doc.isArray())
        return std::nullopt;
    QList<StockLineReceipt> lines;
    for (const QJsonValue &entry : doc.array()) {
        const QJsonArray a = entry.toArray();
        // An entry that is not an array converts to an empty one and so fails the size test.
        if (a.size() != Columns || !a.at(0).isString())
            return std::nullopt;
        const auto batch = whole(a.at(1));
        const auto expDate = whole(a.at(2));
        const auto unit = whole(a.at(3));
        const auto date = whole(a.at(7));
        const auto unitQty = Currency::parse(a.at(4).toString());
        const auto qty = Currency::parse(a.at(5).toString());
        const auto cost = Currency::parse(a.at(6).toString());
        // Narrowing and comparing finds values too large for their field: unit 70000 would become
        // 4464 as a qint16, so the text is refused.
        if (!batch || !expDate || !unit || !date || !unitQty || !qty || !cost
            || *unit != qint16(*unit) || *batch != qint32(*batch) || *expDate != qint32(*expDate)
            || *date != qint32(*date))
            return std::nullopt;
        lines.append({a.at(0).toString(), qint32(*batch), qint32(*expDate), qint16(*unit),
                      *unitQty, *qty, *cost, qint32(*date)});
    }
    return lines;
}

} // namespace norvane::shared
