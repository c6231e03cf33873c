#pragma once
// The values of one result column, stored by kind: integers and money as 64-bit numbers,
// doubles and blobs in their own arrays, texts as UTF-16 in one shared buffer (no allocation
// per value), and a NULL flag per row. A column whose rows
// turn out to hold values of different kinds (possible on SQLite) falls back to QVariants.
// Compact storage keeps reading many rows close to the cost of the engine's own library.
#include "platform/core/Currency.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace norvane::db {

class CellColumn
{
public:
    enum class Kind : uint8_t { Empty, Integer, Money, Real, Text, Blob, Variant };

    Kind kind() const { return m_kind; }
    size_t size() const { return m_null.size(); }
    bool isNull(size_t row) const { return m_null[row] != 0; }

    void reserve(size_t rows);
    void addNull();
    void addInteger(qint64 v)
    {
        if (take(Kind::Integer)) {
            m_numbers.push_back(v);
            m_null.push_back(0);
        } else
            addVariant(integerVariant(v));
    }
    void addMoney(Currency v)
    {
        if (take(Kind::Money)) {
            m_numbers.push_back(v.raw());
            m_null.push_back(0);
        } else
            addVariant(QVariant::fromValue(v));
    }
    void addReal(double v)
    {
        if (take(Kind::Real)) {
            m_reals.push_back(v);
            m_null.push_back(0);
        } else
            addVariant(QVariant(v));
    }
    // A text given as UTF-8, decoded straight into the column's buffer.
    void addText(QByteArrayView utf8)
    {
        if (take(Kind::Text)) {
            appendText(utf8);
            m_null.push_back(0);
        } else
            addVariant(QVariant(decodeText(utf8)));
    }
    // A stored text as every column holds it: UTF-8 decoded with an initial BOM kept.
    static QString decodeText(QByteArrayView utf8);
    void addBlob(QByteArray &&v)
    {
        if (take(Kind::Blob)) {
            m_blobs.push_back(std::move(v));
            m_null.push_back(0);
        } else
            addVariant(QVariant(std::move(v)));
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
            return textView(row).toString();
        return value(row).toString();
    }
    // A text of a Text column as stored (valid until the column changes): null for NULL, and
    // an empty text stays empty but not null, as QString::fromUtf8 gives it.
    QStringView textView(size_t row) const
    {
        if (m_null[row])
            return QStringView();
        const TextSpan &t = m_texts[row];
        if (t.size == 0)
            return QStringView(u"", 0);
        return QStringView(m_chars.data() + t.begin, qsizetype(t.size));
    }
    // The UTF-16 units a Text column holds, all rows together: what writing them out needs.
    size_t textUnits() const { return m_chars.size(); }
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
    void appendText(QByteArrayView utf8);

    // Where one text lies in m_chars.
    struct TextSpan {
        size_t begin = 0;
        size_t size = 0;
    };

    // Grows the text buffer without zeroing it first: every unit is written by the decoder
    // before anything reads it.
    template <class T>
    struct UninitializedAllocator : std::allocator<T> {
        template <class U>
        struct rebind {
            using other = UninitializedAllocator<U>;
        };
        UninitializedAllocator() = default;
        template <class U>
        UninitializedAllocator(const UninitializedAllocator<U> &) noexcept
        {}
        template <class U>
        void construct(U *p) noexcept
        {
            ::new (static_cast<void *>(p)) U;
        }
        template <class U, class... Args>
        void construct(U *p, Args &&...args)
        {
            ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
        }
    };

    Kind m_kind = Kind::Empty;
    std::vector<char> m_null;
    std::vector<qint64> m_numbers;
    std::vector<double> m_reals;
    std::vector<TextSpan> m_texts;
    std::vector<char16_t, UninitializedAllocator<char16_t>> m_chars;
    std::vector<QByteArray> m_blobs;
    std::vector<QVariant> m_variants;
    size_t m_reserve = 0;
};

} // namespace norvane::db
