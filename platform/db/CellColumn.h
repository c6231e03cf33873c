#pragma once
// The values of one result column, stored by kind: integers and money as 64-bit numbers,
// doubles, texts and blobs in their own arrays, and a NULL flag per row. A column whose rows
// turn out to hold values of different kinds (possible on SQLite) falls back to QVariants.
// Compact storage keeps reading many rows close to the cost of the engine's own library.
#include "platform/core/Currency.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <vector>

namespace norvane::db {

class CellColumn {
public:
    enum class Kind : uint8_t { Empty, Integer, Money, Real, Text, Blob, Variant };

    Kind kind() const { return m_kind; }
    size_t size() const { return m_null.size(); }
    bool isNull(size_t row) const { return m_null[row] != 0; }

    void reserve(size_t rows);
    void addNull();
    void addInteger(qint64 v)
    {
        if (take(Kind::Integer)) { m_numbers.push_back(v); m_null.push_back(0); }
        else addVariant(integerVariant(v));
    }
    void addMoney(Currency v)
    {
        if (take(Kind::Money)) { m_numbers.push_back(v.raw()); m_null.push_back(0); }
        else addVariant(QVariant::fromValue(v));
    }
    void addReal(double v)
    {
        if (take(Kind::Real)) { m_reals.push_back(v); m_null.push_back(0); }
        else addVariant(QVariant(v));
    }
    void addText(QString &&v)
    {
        if (take(Kind::Text)) { m_texts.push_back(std::move(v)); m_null.push_back(0); }
        else addVariant(QVariant(std::move(v)));
    }
    void addBlob(QByteArray &&v)
    {
        if (take(Kind::Blob)) { m_blobs.push_back(std::move(v)); m_null.push_back(0); }
        else addVariant(QVariant(std::move(v)));
    }
    void addVariant(QVariant &&v);

    QVariant value(size_t row) const;
    // Typed reads without a QVariant; NULL gives 0 or an empty text.
    qint64 integerAt(size_t row) const
    {
        if (m_kind == Kind::Integer)
            return m_null[row] ? 0 : m_numbers[row];
        return value(row).toLongLong();
    }
    Currency moneyAt(size_t row) const
    {
        if (m_kind == Kind::Money)
            return Currency::fromRaw(m_null[row] ? 0 : m_numbers[row]);
        return currencyFromVariant(value(row));
    }
    QString textAt(size_t row) const
    {
        if (m_kind == Kind::Text)
            return m_texts[row];
        return value(row).toString();
    }
    // Replaces one value (the column turns into QVariants when the kind differs).
    void setValue(size_t row, const QVariant &v);

    // An integer as int when it fits, else qlonglong.
    static QVariant integerVariant(qint64 v)
    {
        if (v >= INT32_MIN && v <= INT32_MAX)
            return QVariant(int(v));
        return QVariant(qlonglong(v));
    }

private:
    // True when a value of this kind can be stored as such (the first value decides the kind).
    bool take(Kind k)
    {
        if (m_kind == k)
            return true;
        if (m_kind == Kind::Empty && m_numbers.empty() && m_reals.empty() && m_texts.empty()
            && m_blobs.empty()) {
            m_kind = k;
            fillDefaults();
            return true;
        }
        return false;
    }
    void fillDefaults();
    void toVariants();

    Kind m_kind = Kind::Empty;
    std::vector<char> m_null;
    std::vector<qint64> m_numbers;
    std::vector<double> m_reals;
    std::vector<QString> m_texts;
    std::vector<QByteArray> m_blobs;
    std::vector<QVariant> m_variants;
    size_t m_reserve = 0;
};

} // namespace norvane::db
