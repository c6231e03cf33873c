#pragma once
// One column of a client data set. A field reads and writes the data set's current record:
// the edit buffer while editing or inserting, the current row while browsing.
#include "platform/data/DataTypes.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>

namespace norvane::data {

class DataSet;

class Field
{
public:
    // Adds a field to the data set (before it opens: a persistent or calculated field). The data
    // set owns the field.
    Field(DataSet *dataSet, FieldType type, const QString &name, int size = 0,
          FieldKind kind = FieldKind::Data);
    virtual ~Field();
    Field(const Field &) = delete;
    Field &operator=(const Field &) = delete;

    DataSet *dataSet() const { return m_dataSet; }
    const QString &fieldName() const { return m_name; }
    FieldType dataType() const { return m_type; }
    FieldKind kind() const { return m_kind; }
    bool isCalculated() const { return m_kind == FieldKind::Calculated; }
    int size() const { return m_size; }
    void setSize(int size) { m_size = size; }
    // Position among the data set's fields.
    int index() const { return m_index; }

    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void setDisplayLabel(const QString &label) { m_displayLabel = label; }
    bool isRequired() const { return m_required; }
    void setRequired(bool required) { m_required = required; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    // Part of the row's key (the resolver finds rows by it).
    bool isKey() const { return m_key; }
    void setKey(bool key) { m_key = key; }
    // Where the column comes from in the database (the table the resolver writes).
    const QString &baseTable() const { return m_baseTable; }
    const QString &baseColumn() const { return m_baseColumn; }
    void setOrigin(const QString &table, const QString &column);
    // Display width in characters for grids (0: from the size).
    int displayWidth() const { return m_displayWidth; }
    void setDisplayWidth(int w) { m_displayWidth = w; }
    // Number format of totals and of controls that ask for it ("#,##0.00"); empty: plain text.
    const QString &displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }

    // The value in the data layer's representation (null is an invalid QVariant): int for
    // Int16/Int32/Date/Time, qlonglong for Int64, Currency, double, QString, bool, QByteArray.
    QVariant value() const;
    void setValue(const QVariant &value);
    // Value of the row as it was loaded or last applied (null for an inserted row).
    QVariant oldValue() const;
    // The value being posted: the edit buffer while editing, else the current value.
    QVariant newValue() const { return value(); }
    bool isNull() const { return !value().isValid(); }
    void clear() { setValue(QVariant()); }

    // Typed reads; a null reads as 0, empty or false.
    int asInteger() const;
    qint64 asLargeInt() const;
    Currency asCurrency() const;
    double asFloat() const;
    bool asBoolean() const;
    QByteArray asBytes() const;
    virtual QString asString() const;

    void setAsInteger(qint64 v) { setValue(QVariant::fromValue<qlonglong>(v)); }
    void setAsCurrency(Currency v) { setValue(QVariant::fromValue(v)); }
    void setAsFloat(double v) { setValue(v); }
    void setAsBoolean(bool v) { setValue(v); }
    void setAsBytes(const QByteArray &v) { setValue(v); }
    // Parses the text by the field's type; an empty text clears the field.
    virtual void setAsString(const QString &text);

    // Text shown in grids and controls, and the text that editing starts from. Both pass through
    // onGetText when it is set.
    QString displayText() const;
    QString text() const;
    // Text typed into a control: onSetText when set, otherwise setAsString.
    virtual void setText(const QString &text);
    // Characters a control lets the user type into this field.
    virtual bool isValidChar(QChar c) const;

    // Converts a value to the field's representation; throws DataError when it cannot.
    QVariant convert(const QVariant &value) const;

    // Events. onValidate runs with the new value already readable through value(); throwing
    // rejects it and the old value comes back. onChange runs after the value is stored.
    std::function<void(Field &)> onChange;
    std::function<void(Field &)> onValidate;
    std::function<void(const Field &, QString &text, bool displayText)> onGetText;
    std::function<void(Field &, const QString &text)> onSetText;

protected:
    virtual QString formatValue(const QVariant &v) const;

private:
    friend class DataSet;
    DataSet *m_dataSet;
    FieldType m_type;
    FieldKind m_kind;
    QString m_name;
    QString m_displayLabel;
    QString m_baseTable;
    QString m_baseColumn;
    QString m_displayFormat;
    int m_size;
    int m_index = -1;
    int m_displayWidth = 0;
    bool m_required = false;
    bool m_readOnly = false;
    bool m_visible = true;
    bool m_key = false;
    bool m_default = false; // made by the data set on open, dropped on close
};

// The text rules of the integer date and time fields. The component library installs the full
// rules (Hijri years, bilingual messages); the defaults below show d-m-yyyy and hh:mm and parse
// those forms.
struct IntDateTimeRules {
    // yyyymmdd -> "11-3-2024"
    std::function<QString(int date)> dateToText;
    // "11-3-2024" -> 20240311; throws DataError on an invalid date.
    std::function<int(const QString &text)> textToDate;
    // hhmm -> "09:05" (24-hour) or "09:05 am" (12-hour)
    std::function<QString(int time, bool format24)> timeToText;
    // "9.5" -> 905; throws DataError on an invalid time.
    std::function<int(const QString &text, bool format24)> textToTime;
    // Text typed into a control (SetText): may answer null to clear the field.
    std::function<QVariant(const QString &text)> typedDate;
    std::function<QVariant(const QString &text, bool format24)> typedTime;
    // Characters a control lets the user type.
    std::function<bool(QChar c)> dateChar;
    std::function<bool(QChar c, bool format24)> timeChar;
};
void setIntDateTimeRules(const IntDateTimeRules &rules);
const IntDateTimeRules &intDateTimeRules();
IntDateTimeRules defaultIntDateTimeRules();

// An integer date yyyymmdd shown and typed as a date.
class DateField : public Field
{
public:
    DateField(DataSet *dataSet, const QString &name, FieldKind kind = FieldKind::Data);
    QString asString() const override;
    void setAsString(const QString &text) override;
    void setText(const QString &text) override;
    bool isValidChar(QChar c) const override;

protected:
    QString formatValue(const QVariant &v) const override;
};

// An integer time hhmm shown and typed as a time of day.
class TimeField : public Field
{
public:
    TimeField(DataSet *dataSet, const QString &name, FieldKind kind = FieldKind::Data);
    bool format24() const { return m_format24; }
    void setFormat24(bool on) { m_format24 = on; }
    // Minutes since midnight.
    int asMinIndex() const;
    void setAsMinIndex(int minutes);
    QString asString() const override;
    void setAsString(const QString &text) override;
    void setText(const QString &text) override;
    bool isValidChar(QChar c) const override;

protected:
    QString formatValue(const QVariant &v) const override;

private:
    bool m_format24 = true;
};

} // namespace norvane::data
