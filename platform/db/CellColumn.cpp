/*
 * Builds one result column row by row and reads or replaces its values. The null flags hold one
 * entry per row, and once a kind is set, that kind's array runs parallel to them, so both must
 * grow together. Leading NULLs only add flags; the first typed value picks the kind. A value of
 * another kind moves the whole column to QVariants, and nothing moves it back.
 */
#include "CellColumn.h"

#include <QStringDecoder>

namespace norvane::db {

void CellColumn::reserve(size_t rows)
{
    // Kept for later because the array to reserve is unknown until the first value sets the kind.
    m_reserve = rows;
    m_null.reserve(rows);
}

// Called by take() just after it sets the kind, to catch up with NULLs added before it. After
// three NULLs, an integer 7 finds three zeros here and lands at index 3, its own row.
void CellColumn::fillDefaults()
{
    const size_t n = m_null.size();
    switch (m_kind) {
    case Kind::Integer:
    case Kind::Money:
        m_numbers.reserve(m_reserve);
        m_numbers.resize(n);
        break;
    case Kind::Real:
        m_reals.reserve(m_reserve);
        m_reals.resize(n);
        break;
    case Kind::Text:
        m_texts.reserve(m_reserve);
        m_texts.resize(n);
        break;
    case Kind::Blob:
        m_blobs.reserve(m_reserve);
        m_blobs.resize(n);
        break;
    case Kind::Variant:
        m_variants.reserve(m_reserve);
        m_variants.resize(n);
        break;
    case Kind::Empty:
        break;
    }
}

namespace {

QStringDecoder textDecoder()
{
    // Stateless: a sequence cut off at the end of one text is not carried into another.
    return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless
                                                    | QStringDecoder::Flag::ConvertInitialBom);
}

} // namespace

QString CellColumn::decodeText(QByteArrayView utf8)
{
    return textDecoder().decode(utf8);
}

// Appends one row's text, decoded as decodeText does.
void CellColumn::appendText(QByteArrayView utf8)
{
    const size_t at = m_chars.size();
    // UTF-8 never decodes to more UTF-16 units than it has bytes.
    m_chars.resize(at + size_t(utf8.size()));
    QStringDecoder decode = textDecoder();
    QChar *end = decode.appendToBuffer(reinterpret_cast<QChar *>(m_chars.data() + at), utf8);
    const size_t size = size_t(reinterpret_cast<char16_t *>(end) - (m_chars.data() + at));
    // Cuts the unused tail so that the next text starts right after this one: a two-byte "é"
    // leaves one unit.
    m_chars.resize(at + size);
    m_texts.push_back(TextSpan{at, size});
}

void CellColumn::addNull()
{
    // The flag marks the NULL; the placeholder pushed below only keeps later rows at their index.
    m_null.push_back(1);
    switch (m_kind) {
    case Kind::Integer:
    case Kind::Money:
        m_numbers.push_back(0);
        break;
    case Kind::Real:
        m_reals.push_back(0);
        break;
    case Kind::Text:
        m_texts.emplace_back();
        break;
    case Kind::Blob:
        m_blobs.emplace_back();
        break;
    case Kind::Variant:
        m_variants.emplace_back();
        break;
    case Kind::Empty:
        break;
    }
}

void CellColumn::toVariants()
{
    if (m_kind == Kind::Variant)
        return;
    std::vector<QVariant> values;
    values.reserve(std::max(m_reserve, m_null.size()));
    // value() reads by the current kind, so the arrays and m_kind must stay untouched until this
    // loop ends.
    for (size_t row = 0; row < m_null.size(); ++row)
        values.push_back(value(row));
    m_numbers = {};
    m_reals = {};
    m_texts = {};
    m_chars = {};
    m_blobs = {};
    m_variants = std::move(values);
    m_kind = Kind::Variant;
}

void CellColumn::addVariant(QVariant &&v)
{
    toVariants();
    // Reads v before the next line moves it away.
    m_null.push_back(!v.isValid() || v.isNull());
    m_variants.push_back(std::move(v));
}

QVariant CellColumn::value(size_t row) const
{
    // Comes before the null test so that a null QVariant with a type is returned as stored.
    if (m_kind == Kind::Variant)
        return m_variants[row];
    if (m_null[row])
        return QVariant();
    switch (m_kind) {
    case Kind::Integer:
        return integerVariant(m_numbers[row]);
    case Kind::Money:
        return QVariant::fromValue(Currency::fromRaw(m_numbers[row]));
    case Kind::Real:
        return QVariant(m_reals[row]);
    case Kind::Text:
        return QVariant(textView(row).toString());
    case Kind::Blob:
        return QVariant(m_blobs[row]);
    case Kind::Variant:
    case Kind::Empty:
        break;
    }
    return QVariant();
}

// The row must already exist. Types must match exactly to be stored in place: a double set in an
// Integer column converts every row to QVariants.
void CellColumn::setValue(size_t row, const QVariant &v)
{
    const bool null = !v.isValid() || v.isNull();
    const int type = v.metaType().id();
    if (!null && m_kind != Kind::Variant) {
        bool stored = true;
        if (m_kind == Kind::Integer && (type == QMetaType::Int || type == QMetaType::LongLong))
            m_numbers[row] = v.toLongLong();
        else if (m_kind == Kind::Money && v.metaType() == QMetaType::fromType<Currency>())
            m_numbers[row] = v.value<Currency>().raw();
        else if (m_kind == Kind::Real && type == QMetaType::Double)
            m_reals[row] = v.toDouble();
        else if (m_kind == Kind::Text && type == QMetaType::QString) {
            // The new text goes to the end of the buffer; the old one stays there unused.
            const QString &s = *static_cast<const QString *>(v.constData());
            // The start is taken before the insert below moves the end; textUnits() still counts
            // the replaced text.
            m_texts[row] = TextSpan{m_chars.size(), size_t(s.size())};
            m_chars.insert(m_chars.end(), s.utf16(), s.utf16() + s.size());
        } else if (m_kind == Kind::Blob && type == QMetaType::QByteArray)
            m_blobs[row] = v.toByteArray();
        else
            stored = false;
        if (stored) {
            m_null[row] = 0;
            return;
        }
    }
    // The flag alone is enough, as reads test it before the old value. An Empty column has no
    // value array and goes on to become QVariants.
    if (null && m_kind != Kind::Variant && m_kind != Kind::Empty) {
        m_null[row] = 1;
        return;
    }
    toVariants();
    m_variants[row] = v;
    m_null[row] = null;
}

} // namespace norvane::db
