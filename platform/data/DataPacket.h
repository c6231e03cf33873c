#pragma once
// The wire forms of a data set: a packet (field definitions and rows) and a delta (the rows a
// client inserted, changed or deleted, with their original values), each in compact binary (TCP)
// and JSON (HTTP).
#include "platform/data/DataTypes.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>

namespace norvane::data {

struct FieldDef {
    QString name;
    FieldType type = FieldType::Unknown;
    int size = 0;
    bool required = false;
    bool key = false;
    bool readOnly = false;
    // Origin in the database: the table and column the resolver writes (empty: not writable).
    QString table;
    QString column;

    bool operator==(const FieldDef &) const = default;
};

using Row = QList<QVariant>;

struct DataPacket {
    QList<FieldDef> fields;
    QList<Row> rows;

    int indexOf(QStringView name) const; // ignores case; -1 when missing

    QByteArray toBinary() const;
    QJsonObject toJson() const;
    QByteArray toJsonBytes() const;
    // Throw DataError on malformed input.
    static DataPacket fromBinary(const QByteArray &bytes);
    static DataPacket fromJson(const QJsonObject &json);
    static DataPacket fromJsonBytes(const QByteArray &bytes);
};

enum class UpdateKind : quint8 { Insert = 1, Modify = 2, Delete = 3 };

struct DeltaRow {
    UpdateKind kind = UpdateKind::Modify;
    // Values as loaded (Modify, Delete); empty for Insert.
    Row original;
    // Values to write (Insert, Modify); empty for Delete.
    Row current;
    // For Modify: the indexes of the fields whose value changed.
    QList<int> changed;
    // The client's row id, echoed back in the apply result.
    quint64 rowId = 0;

    bool isChanged(int field) const { return changed.contains(field); }
    bool operator==(const DeltaRow &) const = default;
};

struct Delta {
    QList<FieldDef> fields;
    QList<DeltaRow> rows;

    bool isEmpty() const { return rows.isEmpty(); }
    int indexOf(QStringView name) const;

    QByteArray toBinary() const;
    QJsonObject toJson() const;
    QByteArray toJsonBytes() const;
    static Delta fromBinary(const QByteArray &bytes);
    static Delta fromJson(const QJsonObject &json);
    static Delta fromJsonBytes(const QByteArray &bytes);
};

// What the server answers to an applied delta.
struct ApplyResult {
    struct RowError {
        int deltaRow = -1; // index into Delta::rows
        int code = 0;
        QString message;
        bool operator==(const RowError &) const = default;
    };
    // Values the server set on a written row (new keys, defaults), by field name.
    struct RowValues {
        int deltaRow = -1;
        QList<QString> fields;
        Row values;
        bool operator==(const RowValues &) const = default;
    };
    // A delta is applied whole or not at all: true only when every row was written.
    bool applied = false;
    QList<RowError> errors;
    QList<RowValues> updatedValues;

    bool operator==(const ApplyResult &) const = default;

    QByteArray toBinary() const;
    QJsonObject toJson() const;
    static ApplyResult fromBinary(const QByteArray &bytes);
    static ApplyResult fromJson(const QJsonObject &json);
};

// JSON form of one value of the given type: numbers, "123.4567" for Currency (exact), base64
// for blobs, Int64 beyond 2^53 as text.
QJsonValue valueToJson(FieldType type, const QVariant &v);
QVariant valueFromJson(FieldType type, const QJsonValue &v);

} // namespace norvane::data
