/*
 * Carries the questions and answers of a stocktaking lookup as compact JSON arrays, with one
 * formatter and one parser for each direction. Answers hold no key: the caller matches them to its
 * keys by position, so neither side may drop, add or reorder entries. Both parsers reject the
 * whole text at the first bad entry.
 */
#include "common/shared/StocktakingItems.h"

#include "common/shared/JsonNumbers.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace norvane::shared {

namespace {

std::optional<QJsonArray> rows(const QString &text)
{
    // Invalid JSON gives a null document, so it is refused along with objects. An empty array is a
    // valid list without rows.
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isArray())
        return std::nullopt;
    return doc.array();
}

QString compact(const QJsonArray &list)
{
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

} // namespace

QString FormatStocktakingItemKeys(const QList<StocktakingItemKey> &keys)
{
    QJsonArray list;
    // The unit comes second here, ahead of batch and expiry, unlike in the stock line receipts,
    // where it follows them.
    for (const StocktakingItemKey &k : keys)
        list.append(QJsonArray{k.item, k.unit, k.batch, k.expDate});
    return compact(list);
}

std::optional<QList<StocktakingItemKey>> ParseStocktakingItemKeys(const QString &text)
{
    const std::optional<QJsonArray> list = rows(text);
    if (!list)
        return std::nullopt;
    QList<StocktakingItemKey> keys;
    keys.reserve(list->size());
    for (const QJsonValue &entry : *list) {
        const QJsonArray a = entry.toArray();
        // A row that is not an array converts to an empty one and fails on its size.
        if (a.size() != 4 || !a.at(0).isString())
            return std::nullopt;
        const auto unit = JsonWholeNumber(a.at(1));
        const auto batch = JsonWholeNumber(a.at(2));
        const auto expDate = JsonWholeNumber(a.at(3));
        // The optionals are tested first, so the comparisons read real values only. A number that
        // changes when narrowed is out of range for its field: unit 40000 does not fit a qint16
        // and is refused.
        if (!unit || !batch || !expDate || *unit != qint16(*unit) || *batch != qint32(*batch)
            || *expDate != qint32(*expDate))
            return std::nullopt;
        keys.append({a.at(0).toString(), qint16(*unit), qint32(*batch), qint32(*expDate)});
    }
    return keys;
}

QString FormatStocktakingItemData(const QList<StocktakingItemData> &answers)
{
    QJsonArray list;
    for (const StocktakingItemData &d : answers)
        list.append(QJsonArray{d.qtyStock.toString(), d.qty.toString(), d.purchPrice.toString(),
                               d.salesPrice.toString()});
    return compact(list);
}

std::optional<QList<StocktakingItemData>> ParseStocktakingItemData(const QString &text)
{
    const std::optional<QJsonArray> list = rows(text);
    if (!list)
        return std::nullopt;
    QList<StocktakingItemData> answers;
    answers.reserve(list->size());
    for (const QJsonValue &entry : *list) {
        const QJsonArray a = entry.toArray();
        if (a.size() != 4)
            return std::nullopt;
        std::optional<Currency> values[4];
        for (int i = 0; i < 4; ++i) {
            // Money has to be a JSON string; a bare number such as 12.5 is refused, as it would
            // already have passed through a double. The parse runs only after that test, and each
            // entry of values is set once the loop ends.
            if (!a.at(i).isString() || !(values[i] = Currency::parse(a.at(i).toString())))
                return std::nullopt;
        }
        answers.append({*values[0], *values[1], *values[2], *values[3]});
    }
    return answers;
}

} // namespace norvane::shared
