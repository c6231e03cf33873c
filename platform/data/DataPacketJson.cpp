// The packets' JSON codec, the HTTP transport's form: a data packet as {"fields":[...],
// "rows":[[...]]}, a delta with its rows' kinds, old and new values, and the resolver's answer.
#include "platform/data/DataPacket.h"
#include "platform/data/PacketErrors.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace norvane::data {

namespace {

// Builds one object per column, in field order; that order matters because rows carry values by
// position and not by name.
QJsonArray fieldsToJson(const QList<FieldDef> &fields)
{
    QJsonArray a;
    for (const FieldDef &f : fields) {
        QJsonObject o{{QStringLiteral("name"), f.name},
                      {QStringLiteral("type"), fieldTypeName(f.type)},
                      {QStringLiteral("size"), f.size},
                      {QStringLiteral("required"), f.required},
                      {QStringLiteral("key"), f.key}};
        // The read-only flag and the source table and column are written only when set.
        // fieldsFromJson reads a missing key as false or an empty string, so leaving them out
        // loses nothing.
        if (f.readOnly)
            o.insert(QStringLiteral("readOnly"), true);
        if (!f.table.isEmpty())
            o.insert(QStringLiteral("table"), f.table);
        if (!f.column.isEmpty())
            o.insert(QStringLiteral("column"), f.column);
        a.append(o);
    }
    return a;
}

// Strict about what decoding depends on, lenient about the rest: a missing size reads as 0 and
// missing flags read as false.
QList<FieldDef> fieldsFromJson(const QJsonValue &v)
{
    if (!v.isArray())
        throw DataError(malformed());
    QList<FieldDef> fields;
    for (const QJsonValue &e : v.toArray()) {
        const QJsonObject o = e.toObject();
        FieldDef f;
        f.name = o.value(QStringLiteral("name")).toString();
        f.type = fieldTypeFromName(o.value(QStringLiteral("type")).toString());
        // An array element that is not an object becomes an empty object in toObject(), so its
        // name is empty and it is rejected here too.
        if (f.name.isEmpty() || f.type == FieldType::Unknown)
            throw DataError(malformed());
        f.size = o.value(QStringLiteral("size")).toInt();
        f.required = o.value(QStringLiteral("required")).toBool();
        f.key = o.value(QStringLiteral("key")).toBool();
        f.readOnly = o.value(QStringLiteral("readOnly")).toBool();
        f.table = o.value(QStringLiteral("table")).toString();
        f.column = o.value(QStringLiteral("column")).toString();
        fields << f;
    }
    return fields;
}

// The row has no type marks of its own: each value is encoded by the type of the field at the same
// index, and rowFromJson needs the same field list to decode it.
QJsonArray rowToJson(const QList<FieldDef> &fields, const Row &row)
{
    QJsonArray a;
    for (int i = 0; i < fields.size(); ++i)
        a.append(valueToJson(fields[i].type, row.value(i)));
    return a;
}

Row rowFromJson(const QList<FieldDef> &fields, const QJsonValue &v)
{
    if (!v.isArray())
        throw DataError(malformed());
    const QJsonArray a = v.toArray();
    // The counts must match exactly, since position is the only link between value and field. A
    // null column therefore has to be sent as an explicit null: with three fields, [1,null,"x"] is
    // accepted and [1,"x"] is rejected.
    if (a.size() != fields.size())
        throw DataError(malformed());
    Row row(fields.size());
    for (int i = 0; i < fields.size(); ++i)
        row[i] = valueFromJson(fields[i].type, a[i]);
    return row;
}

// Encodes a value that travels without a field type, so the variant's own type picks the JSON
// form. Only null, bool, number and string result, which means currency, blobs and very large
// integers reach taggedFromJson as plain strings.
QJsonValue taggedToJson(const QVariant &v)
{
    if (!v.isValid())
        return QJsonValue::Null;
    // Tested before the switch because Currency is not one of the listed meta types and would
    // otherwise fall through to the generic string conversion.
    if (isCurrency(v))
        return v.value<Currency>().toString();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Long:
        // Borrows the Int64 rule of valueToJson, so integers too large for an exact double go out
        // as decimal text.
        return valueToJson(FieldType::Int64, v);
    case QMetaType::Double:
        return v.toDouble();
    case QMetaType::QByteArray:
        return valueToJson(FieldType::Blob, v);
    default:
        return v.toString();
    }
}

QVariant taggedFromJson(const QJsonValue &v)
{
    if (v.isNull() || v.isUndefined())
        return QVariant();
    if (v.isBool())
        return v.toBool();
    if (v.isDouble()) {
        const double d = v.toDouble();
        // JSON does not tell integers from doubles, so a number without a fraction comes back as a
        // 64-bit integer: 3 and 3.0 both give integer 3, while 2.5 stays a double.
        if (d == double(qint64(d)))
            return QVariant::fromValue<qlonglong>(qint64(d));
        return d;
    }
    return v.toString();
}

// Shared entry for both fromJsonBytes methods. Valid JSON whose top level is an array is refused
// just like a syntax error.
QJsonObject parseJson(const QByteArray &bytes)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        throw DataError(malformed());
    return doc.object();
}

// These words are matched literally in Delta::fromJson, so the two must change together.
const char *kindName(UpdateKind k)
{
    return k == UpdateKind::Insert ? "insert" : k == UpdateKind::Delete ? "delete" : "update";
}

} // namespace

// An invalid variant is the null of every field type and is handled before the switch; otherwise
// toInt() or toBool() would turn it into 0 or false.
QJsonValue valueToJson(FieldType type, const QVariant &v)
{
    if (!v.isValid())
        return QJsonValue::Null;
    switch (type) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Date:
    case FieldType::Time:
        return v.toInt();
    case FieldType::Int64: {
        const qint64 i = v.toLongLong();
        // A double holds every integer exactly only up to 2^53. So 9007199254740991 is sent as a
        // number, and 9007199254740992 and above as a string; negative values mirror this.
        // valueFromJson accepts both forms.
        constexpr qint64 exact = qint64(1) << 53;
        if (i > -exact && i < exact)
            return double(i);
        return QString::number(i);
    }
    case FieldType::Currency:
        // Sent as text so that the amount does not pass through a binary double on its way.
        return isCurrency(v) ? v.value<Currency>().toString() : v.toString();
    case FieldType::Float:
        return isCurrency(v) ? v.value<Currency>().toDouble() : v.toDouble();
    case FieldType::Boolean:
        return v.toBool();
    case FieldType::Blob:
        return QString::fromLatin1(v.toByteArray().toBase64());
    default:
        return isCurrency(v) ? v.value<Currency>().toString() : v.toString();
    }
}

// Inverse of valueToJson, but it accepts more forms than that writes. Null and a missing value
// both give an invalid variant, whatever the type; a field's required flag is not consulted here.
QVariant valueFromJson(FieldType type, const QJsonValue &v)
{
    if (v.isNull() || v.isUndefined())
        return QVariant();
    // Shared by the integer, date and time types. It takes a whole number, decimal text or a bool:
    // 5.0 gives 5, "12" gives 12 and true gives 1, while 5.5, "12x", arrays and objects throw.
    auto integer = [&v]() -> qint64 {
        if (v.isDouble()) {
            const double d = v.toDouble();
            if (d != double(qint64(d)))
                throw DataError(malformed());
            return qint64(d);
        }
        if (v.isString()) {
            bool ok = false;
            const qint64 i = v.toString().toLongLong(&ok);
            if (!ok)
                throw DataError(malformed());
            return i;
        }
        if (v.isBool())
            return v.toBool() ? 1 : 0;
        throw DataError(malformed());
    };
    switch (type) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Date:
    case FieldType::Time:
        return int(integer());
    case FieldType::Int64:
        return QVariant::fromValue<qlonglong>(integer());
    case FieldType::Currency: {
        // valueToJson writes currency as text, but a plain JSON number is accepted as well.
        if (v.isDouble())
            return currencyValue(Currency::fromDouble(v.toDouble()));
        const auto c = Currency::parse(v.toString());
        if (!c)
            throw DataError(malformed());
        return currencyValue(*c);
    }
    case FieldType::Float:
        if (v.isString())
            return v.toString().toDouble();
        return v.toDouble();
    case FieldType::Boolean:
        // Numbers are accepted as flags: 0 is false and anything else is true.
        return v.isDouble() ? v.toDouble() != 0 : v.toBool();
    case FieldType::Blob:
        return QByteArray::fromBase64(v.toString().toLatin1());
    default:
        // Other JSON kinds are turned into text instead of being refused, so the number 42 becomes
        // "42".
        return v.isString() ? v.toString() : v.toVariant().toString();
    }
}

QJsonObject DataPacket::toJson() const
{
    QJsonArray rowsJson;
    for (const Row &row : rows)
        rowsJson.append(rowToJson(fields, row));
    return {{QStringLiteral("fields"), fieldsToJson(fields)}, {QStringLiteral("rows"), rowsJson}};
}

QByteArray DataPacket::toJsonBytes() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

DataPacket DataPacket::fromJson(const QJsonObject &json)
{
    DataPacket p;
    // The fields must be decoded first, because each row is checked against their count and
    // converted by their types.
    p.fields = fieldsFromJson(json.value(QStringLiteral("fields")));
    const QJsonValue rowsJson = json.value(QStringLiteral("rows"));
    // An empty array is a valid packet without rows; a missing "rows" key is an error.
    if (!rowsJson.isArray())
        throw DataError(malformed());
    for (const QJsonValue &row : rowsJson.toArray())
        p.rows << rowFromJson(p.fields, row);
    return p;
}

DataPacket DataPacket::fromJsonBytes(const QByteArray &bytes)
{
    return fromJson(parseJson(bytes));
}

// Each row carries just the images its kind needs: an insert has "new", a delete has "old", and an
// update has both plus "changed", the indexes of the changed fields. An update of the third field
// alone has "changed":[2].
QJsonObject Delta::toJson() const
{
    QJsonArray rowsJson;
    for (const DeltaRow &row : rows) {
        QJsonObject o{{QStringLiteral("kind"), QLatin1String(kindName(row.kind))},
                      {QStringLiteral("id"), double(row.rowId)}};
        if (row.kind != UpdateKind::Insert)
            o.insert(QStringLiteral("old"), rowToJson(fields, row.original));
        if (row.kind != UpdateKind::Delete)
            o.insert(QStringLiteral("new"), rowToJson(fields, row.current));
        if (row.kind == UpdateKind::Modify) {
            QJsonArray changed;
            for (int i : row.changed)
                changed.append(i);
            o.insert(QStringLiteral("changed"), changed);
        }
        rowsJson.append(o);
    }
    return {{QStringLiteral("fields"), fieldsToJson(fields)}, {QStringLiteral("rows"), rowsJson}};
}

QByteArray Delta::toJsonBytes() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

Delta Delta::fromJson(const QJsonObject &json)
{
    Delta d;
    d.fields = fieldsFromJson(json.value(QStringLiteral("fields")));
    const QJsonValue rowsJson = json.value(QStringLiteral("rows"));
    if (!rowsJson.isArray())
        throw DataError(malformed());
    for (const QJsonValue &e : rowsJson.toArray()) {
        const QJsonObject o = e.toObject();
        DeltaRow row;
        const QString kind = o.value(QStringLiteral("kind")).toString();
        // The match is exact and case-sensitive, and an unknown or missing kind rejects the whole
        // delta, not just this row.
        if (kind == u"insert")
            row.kind = UpdateKind::Insert;
        else if (kind == u"update")
            row.kind = UpdateKind::Modify;
        else if (kind == u"delete")
            row.kind = UpdateKind::Delete;
        else
            throw DataError(malformed());
        row.rowId = quint64(o.value(QStringLiteral("id")).toDouble());
        // The conditions mirror toJson. An image that the kind calls for must be present, since
        // rowFromJson throws on a missing value; an image it does not call for is ignored.
        if (row.kind != UpdateKind::Insert)
            row.original = rowFromJson(d.fields, o.value(QStringLiteral("old")));
        if (row.kind != UpdateKind::Delete)
            row.current = rowFromJson(d.fields, o.value(QStringLiteral("new")));
        if (row.kind == UpdateKind::Modify) {
            for (const QJsonValue &i : o.value(QStringLiteral("changed")).toArray()) {
                // Anything that is not an integer becomes -1 and so fails the range check below.
                // With three fields, only 0, 1 and 2 pass, which keeps later lookups by these
                // indexes inside the field list.
                const int idx = i.toInt(-1);
                if (idx < 0 || idx >= d.fields.size())
                    throw DataError(malformed());
                row.changed << idx;
            }
        }
        d.rows << row;
    }
    return d;
}

Delta Delta::fromJsonBytes(const QByteArray &bytes)
{
    return fromJson(parseJson(bytes));
}

QJsonObject ApplyResult::toJson() const
{
    QJsonArray errs;
    for (const RowError &e : errors)
        errs.append(QJsonObject{{QStringLiteral("row"), e.deltaRow},
                                {QStringLiteral("code"), e.code},
                                {QStringLiteral("message"), e.message}});
    QJsonArray vals;
    // Updated values carry field names but no types, which is why they use the tagged form and not
    // valueToJson with a field type. Names and values are written as two parallel arrays.
    for (const RowValues &rv : updatedValues) {
        QJsonArray names, values;
        for (int i = 0; i < rv.fields.size(); ++i) {
            names.append(rv.fields[i]);
            values.append(taggedToJson(rv.values.value(i)));
        }
        vals.append(QJsonObject{{QStringLiteral("row"), rv.deltaRow},
                                {QStringLiteral("fields"), names},
                                {QStringLiteral("values"), values}});
    }
    return {{QStringLiteral("applied"), applied},
            {QStringLiteral("errors"), errs},
            {QStringLiteral("values"), vals}};
}

// Unlike the packet and delta readers, this one does not throw on missing or mistyped keys:
// "applied" falls back to false, a row index to -1 and the lists to empty.
ApplyResult ApplyResult::fromJson(const QJsonObject &json)
{
    ApplyResult a;
    a.applied = json.value(QStringLiteral("applied")).toBool();
    for (const QJsonValue &e : json.value(QStringLiteral("errors")).toArray()) {
        const QJsonObject o = e.toObject();
        a.errors << RowError{o.value(QStringLiteral("row")).toInt(-1),
                             o.value(QStringLiteral("code")).toInt(),
                             o.value(QStringLiteral("message")).toString()};
    }
    for (const QJsonValue &e : json.value(QStringLiteral("values")).toArray()) {
        const QJsonObject o = e.toObject();
        RowValues rv;
        rv.deltaRow = o.value(QStringLiteral("row")).toInt(-1);
        const QJsonArray names = o.value(QStringLiteral("fields")).toArray();
        const QJsonArray values = o.value(QStringLiteral("values")).toArray();
        // The names set the length. If the values array is shorter, at() yields an undefined
        // value, which taggedFromJson turns into an invalid variant, so both lists stay equally
        // long.
        for (int i = 0; i < names.size(); ++i) {
            rv.fields << names[i].toString();
            rv.values << taggedFromJson(values.at(i));
        }
        a.updatedValues << rv;
    }
    return a;
}

} // namespace norvane::data
