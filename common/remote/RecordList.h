#pragma once
// Typed lists of records on the wire: a method argument (or result) of kind Json carries an array
// of objects, one per record, each field under its name. A record type says how it travels by one
// field table; this codec reads and writes every such list:
//   texts    JSON strings (UTF-8 on the wire)
//   whole    JSON numbers without a fraction, within the member's range
//   money    exact decimal text of at most four decimals ("12.5", "-3"), never a JSON number,
//            so nothing passes a double or is rounded
//   dates    whole numbers yyyymmdd of a real calendar day
// Reading is all or nothing: an argument that is no array, a row that is no object, a missing
// field, a value of the wrong type or range, or more than MaxListRows rows fails with one
// message naming the row and field, and no record is given back. Unknown fields are ignored.
//
//   struct Key { QString item; qint32 batch = 0; static const RecordFields<Key> &fields(); };
//   const RecordFields<Key> &Key::fields()
//   {
//       static const RecordFields<Key> table = {{"Item_id", &Key::item},
//                                               {"Batch_id", &Key::batch}};
//       return table;
//   }
//   QJsonArray wire = WriteRecords(keys);
//   QList<Key> back = ReadRecords<Key>(wire, arabic); // throws rpc::Error
#include "platform/core/Currency.h"
#include "platform/rpc/Value.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <limits>
#include <variant>
#include <vector>

namespace norvane::remote {

// The longest list one call takes.
inline constexpr qsizetype MaxListRows = 10000;

enum class FieldType { Text, Whole, Money, Date };

template <class R>
struct RecordField {
    using Member = std::variant<QString R::*, qint16 R::*, qint32 R::*, Currency R::*>;

    RecordField(const char *name, QString R::*m) : name(name), member(m), type(FieldType::Text) {}
    RecordField(const char *name, qint16 R::*m) : name(name), member(m), type(FieldType::Whole) {}
    RecordField(const char *name, qint32 R::*m, FieldType t = FieldType::Whole)
        : name(name), member(m), type(t)
    {}
    RecordField(const char *name, Currency R::*m) : name(name), member(m), type(FieldType::Money)
    {}

    QString name;
    Member member;
    FieldType type;
};

template <class R>
using RecordFields = QList<RecordField<R>>;

namespace detail {

// A value as it travels, and back; `wrong` gets what was expected when it cannot be read.
QJsonValue writeText(const QString &v);
QJsonValue writeWhole(qint64 v);
QJsonValue writeMoney(Currency v);
bool readText(const QJsonValue &v, QString &out);
bool readWhole(const QJsonValue &v, qint64 min, qint64 max, qint64 &out);
bool readMoney(const QJsonValue &v, Currency &out);
bool readDate(const QJsonValue &v, qint64 &out);

// The failures of a list, worded in the asked language; each throws rpc::Error.
[[noreturn]] void notAList(bool arabic);
[[noreturn]] void tooLong(bool arabic);
[[noreturn]] void notARecord(bool arabic, qsizetype row);
[[noreturn]] void missingField(bool arabic, qsizetype row, const QString &field);
[[noreturn]] void wrongType(bool arabic, qsizetype row, const QString &field, FieldType type);

template <class R>
QJsonValue writeField(const R &record, const RecordField<R> &f)
{
    return std::visit(
        [&](auto member) -> QJsonValue {
            const auto &v = record.*member;
            using T = std::remove_cvref_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QString>)
                return writeText(v);
            else if constexpr (std::is_same_v<T, Currency>)
                return writeMoney(v);
            else
                return writeWhole(v);
        },
        f.member);
}

template <class R>
bool readField(const QJsonValue &v, const RecordField<R> &f, R &record)
{
    return std::visit(
        [&](auto member) -> bool {
            auto &out = record.*member;
            using T = std::remove_cvref_t<decltype(out)>;
            if constexpr (std::is_same_v<T, QString>) {
                return readText(v, out);
            } else if constexpr (std::is_same_v<T, Currency>) {
                return readMoney(v, out);
            } else {
                qint64 n = 0;
                const bool ok = f.type == FieldType::Date
                                    ? readDate(v, n)
                                    : readWhole(v, std::numeric_limits<T>::min(),
                                                std::numeric_limits<T>::max(), n);
                out = T(n);
                return ok;
            }
        },
        f.member);
}

} // namespace detail

template <class R>
QJsonArray WriteRecords(const QList<R> &records, const RecordFields<R> &fields = R::fields())
{
    // Each record's object is a copy of one that holds the names, its values set in place: a
    // long list does not look up and store every name again for every record.
    QJsonObject shape;
    for (const RecordField<R> &f : fields)
        shape.insert(f.name, QJsonValue());
    std::vector<qsizetype> fieldAt; // the field of each of the object's places, in its order
    for (auto it = shape.constBegin(); it != shape.constEnd(); ++it) {
        qsizetype last = 0; // as inserting in turn would leave it: the last field of a name
        for (qsizetype i = 0; i < fields.size(); ++i)
            if (fields.at(i).name == it.key())
                last = i;
        fieldAt.push_back(last);
    }
    QJsonArray list;
    for (const R &r : records) {
        QJsonObject o = shape;
        auto place = fieldAt.cbegin();
        for (auto it = o.begin(); it != o.end(); ++it, ++place)
            it.value() = detail::writeField(r, fields.at(*place));
        list.append(o);
    }
    return list;
}

// Throws rpc::Error, worded in Arabic or English, when the value is no such list.
template <class R>
QList<R> ReadRecords(const QJsonValue &value, bool arabic,
                     const RecordFields<R> &fields = R::fields())
{
    if (!value.isArray())
        detail::notAList(arabic);
    const QJsonArray list = value.toArray();
    if (list.size() > MaxListRows)
        detail::tooLong(arabic);
    QList<R> records;
    records.reserve(list.size());
    for (qsizetype row = 0; row < list.size(); ++row) {
        const QJsonValue entry = list.at(row);
        if (!entry.isObject())
            detail::notARecord(arabic, row + 1);
        const QJsonObject o = entry.toObject();
        R r{};
        for (const RecordField<R> &f : fields) {
            const auto at = o.constFind(f.name);
            if (at == o.constEnd())
                detail::missingField(arabic, row + 1, f.name);
            if (!detail::readField(*at, f, r))
                detail::wrongType(arabic, row + 1, f.name, f.type);
        }
        records.append(std::move(r));
    }
    return records;
}

} // namespace norvane::remote
