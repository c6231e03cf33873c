#pragma once
// Shared rows of the data set and grid tests: the fields of the table Items, and five items with
// text (Arabic included), money, dates, flags and nulls.
#include "platform/data/DataSet.h"

#include <QStringList>

namespace norvane::test {

using namespace norvane::data;
using norvane::Currency;

inline QVariant money(const char *text)
{
    return QVariant::fromValue(*Currency::parse(QString::fromLatin1(text)));
}

// Fields of the table Items by name, each read from and written to its own column: Item_id the
// key, Name_a, Name_e (50 characters) and Notes as text, Price as money, Trans_date as an
// integer date, Active as a flag.
inline QList<FieldDef> itemsFields(std::initializer_list<const char *> names)
{
    QList<FieldDef> fields;
    for (const char *name : names) {
        const QString n = QString::fromLatin1(name);
        FieldDef d{n, FieldType::Int32, 0, false, false, false, QStringLiteral("Items"), n};
        if (n == u"Item_id") {
            d.required = d.key = true;
        } else if (n.startsWith(u"Name_")) {
            d.type = FieldType::String;
            d.size = 50;
        } else if (n == u"Price") {
            d.type = FieldType::Currency;
        } else if (n == u"Active") {
            d.type = FieldType::Boolean;
        } else if (n == u"Notes") {
            d.type = FieldType::Memo;
        }
        fields << d;
    }
    return fields;
}

// Five items with text (Arabic included), money, dates, flags and nulls.
inline DataPacket itemsPacket()
{
    DataPacket p;
    p.fields = itemsFields({"Item_id", "Name_a", "Price", "Trans_date", "Active"});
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
