#pragma once
// Shared rows for the data set tests: five items with text (Arabic included), money, dates,
// flags and nulls.
#include "platform/data/DataSet.h"

#include <QStringList>

namespace norvane::test {

using namespace norvane::data;
using norvane::Currency;

inline QVariant money(const char *text)
{
    return QVariant::fromValue(*Currency::parse(QString::fromLatin1(text)));
}

inline DataPacket itemsPacket()
{
    DataPacket p;
    p.fields = {
        {QStringLiteral("Item_id"), FieldType::Int32, 0, true, true, false, QStringLiteral("Items"),
         QStringLiteral("Item_id")},
        {QStringLiteral("Name_a"), FieldType::String, 50, false, false, false,
         QStringLiteral("Items"), QStringLiteral("Name_a")},
        {QStringLiteral("Price"), FieldType::Currency, 0, false, false, false,
         QStringLiteral("Items"), QStringLiteral("Price")},
        {QStringLiteral("Trans_date"), FieldType::Int32, 0, false, false, false,
         QStringLiteral("Items"), QStringLiteral("Trans_date")},
        {QStringLiteral("Active"), FieldType::Boolean, 0, false, false, false,
         QStringLiteral("Items"), QStringLiteral("Active")},
    };
    p.rows = {
        {1, QStringLiteral("Apple"), money("10.5"), 20240101, true},
        {2, QStringLiteral("apricot"), money("0.0001"), 20240215, false},
        {3, QStringLiteral("شركة النور"), money("123456789.1234"), 20240311, true},
        {4, QStringLiteral("Banana"), QVariant(), 20231231, QVariant()},
        {5, QStringLiteral("Cherry"), money("-5"), 20240311, true},
    };
    return p;
}

// The Item_id of every shown row, in order.
inline QList<int> shownIds(const DataSet &ds)
{
    QList<int> ids;
    const Field *f = ds.fieldByName(u"Item_id");
    for (int i = 0; i < ds.recordCount(); ++i)
        ids << ds.valueAt(i, f).toInt();
    return ids;
}

inline QList<int> intList(const QString &text)
{
    QList<int> out;
    for (const QString &s : text.split(u',', Qt::SkipEmptyParts))
        out << s.trimmed().toInt();
    return out;
}

} // namespace norvane::test
