// The data set's aggregates (SUM, COUNT, MIN, MAX, AVG over its shown rows) and its exact
// totals of a money or quantity field.
#include "platform/data/DataSet.h"

#include <QRegularExpression>

namespace norvane::data {

// ---- Aggregate

Aggregate::Aggregate(DataSet *ds, const QString &name, const QString &expression)
    : m_dataSet(ds), m_name(name), m_expression(expression)
{
    // Compiled once and shared by all aggregates. Group 1 is the function in whatever case, group
    // 2 the argument: " sum ( [Net Total] ) " gives "sum" and "[Net Total]". An unbracketed name
    // can carry trailing spaces out of the match, hence the trim below.
    static const QRegularExpression re(
        QStringLiteral(
            "^\\s*(SUM|COUNT|MIN|MAX|AVG)\\s*\\(\\s*(\\*|\\[?[^\\]\\)]+\\]?)\\s*\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(expression);
    if (!m.hasMatch())
        throw DataError(
            biText(QStringLiteral("صيغة الإجمالي غير صحيحة: %1").arg(expression),
                   QStringLiteral("Invalid aggregate expression: %1").arg(expression)));
    const QString fn = m.captured(1).toUpper();
    // The pattern admits five names, so whatever is left after four tests is AVG.
    m_kind = fn == u"SUM"     ? Kind::Sum
             : fn == u"COUNT" ? Kind::Count
             : fn == u"MIN"   ? Kind::Min
             : fn == u"MAX"   ? Kind::Max
                              : Kind::Avg;
    QString f = m.captured(2).trimmed();
    if (f.startsWith(u'['))
        f = f.mid(1, f.size() - 2).trimmed();
    if (f == u"*") {
        if (m_kind != Kind::Count)
            throw DataError(QStringLiteral("Invalid aggregate expression: %1").arg(expression));
        // An empty field name is how "*" is kept; value() then counts rows without looking at a
        // field.
        f.clear();
    }
    m_fieldName = f;
}

void Aggregate::setActive(bool on)
{
    m_active = on;
    m_cacheVersion = 0;
}

// Returns null while the aggregate or its data set is inactive. Otherwise the result is computed
// once per data set version, so code that changes rows or the view has to move m_version on, or
// the old result is returned.
QVariant Aggregate::value() const
{
    if (!m_active || !m_dataSet->isActive())
        return QVariant();
    if (m_cacheVersion == m_dataSet->m_version)
        return m_cache;
    const Field *f = m_fieldName.isEmpty() ? nullptr : m_dataSet->fieldByName(m_fieldName);
    QVariant result;
    if (m_kind == Kind::Sum || m_kind == Kind::Avg) {
        const DataSet::SumParts sum = m_dataSet->sumParts(f);
        const FieldType t = f->dataType();
        // No shown row has a value: SUM and AVG are null here, not zero.
        if (sum.count == 0) {
            // no value: null
        } else if (t == FieldType::Float) {
            // The divisor is the number of non-null values: 10, null and 20 average to 15, not 10.
            result = m_kind == Kind::Sum ? sum.real : sum.real / double(sum.count);
        } else if (t == FieldType::Currency) {
            // For a Currency field the units are raw Currency units, for the integer types below
            // they are whole numbers; hence fromRaw() here and fromUnits() there.
            const Currency total = Currency::fromRaw(qint64(sum.units));
            result = currencyValue(m_kind == Kind::Sum ? total : total / sum.count);
        } else if (m_kind == Kind::Sum) {
            result = QVariant::fromValue<qlonglong>(qint64(sum.units));
        } else {
            // Average of integers: exact to four decimals.
            result = currencyValue(Currency::fromUnits(qint64(sum.units)) / sum.count);
        }
    } else {
        qint64 count = 0;
        QVariant best;
        for (const DataSet::Record *r : m_dataSet->m_view) {
            // COUNT(*) has no field, so a constant valid value makes each shown row count.
            const QVariant v = f ? r->values[f->index()] : QVariant(true);
            if (!v.isValid())
                continue;
            ++count;
            // One test serves both directions. With best 5 and v 3 the comparison is true, so MIN
            // takes the 3 and MAX keeps the 5.
            if (m_kind != Kind::Count
                && (!best.isValid() || (compareValues(v, best) < 0) == (m_kind == Kind::Min)))
                best = v;
        }
        // With no values COUNT gives 0, while MIN and MAX give null.
        result = m_kind == Kind::Count ? QVariant::fromValue<qlonglong>(count) : best;
    }
    m_cache = result;
    m_cacheVersion = m_dataSet->m_version;
    return result;
}

// Walks the view, not the stored rows, so filtered-out rows don't add to the sums. Nulls are left
// out of both sum and count. The caller must read units by the field's type: raw for Currency,
// whole for integers.
DataSet::SumParts DataSet::sumParts(const Field *f) const
{
    SumParts sum;
    if (!f)
        return sum;
    const bool real = f->dataType() == FieldType::Float;
    for (const Record *r : m_view) {
        const QVariant &v = r->values[f->index()];
        if (!v.isValid())
            continue;
        ++sum.count;
        if (isCurrency(v))
            sum.units += v.value<Currency>().raw();
        else if (real)
            sum.real += v.toDouble();
        else
            sum.units += v.toLongLong();
    }
    return sum;
}

// Computed afresh on each call, without a cache. A null field, an inactive data set or a type
// outside the cases gives zero, not an error.
Currency DataSet::total(const Field *field) const
{
    if (!field || !isActive())
        return {};
    switch (field->dataType()) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
        return Currency::fromUnits(qint64(sumParts(field).units));
    case FieldType::Currency:
        return Currency::fromRaw(qint64(sumParts(field).units));
    case FieldType::Float:
        return Currency::fromDouble(sumParts(field).real);
    default:
        return {};
    }
}

Currency DataSet::total(QStringView fieldName) const
{
    return total(findField(fieldName));
}

// ---- aggregates

Aggregate *DataSet::addAggregate(const QString &name, const QString &expression)
{
    // The aggregate is built before the list grows, so a bad expression throws and leaves the list
    // as it was. The data set owns the object; callers get a plain pointer.
    m_aggregates.emplace_back(new Aggregate(this, name, expression));
    return m_aggregates.back().get();
}

// Names aren't checked for duplicates when added; the first one added wins here.
Aggregate *DataSet::findAggregate(QStringView name) const
{
    for (const auto &a : m_aggregates)
        if (a->name().compare(name, Qt::CaseInsensitive) == 0)
            return a.get();
    return nullptr;
}

} // namespace norvane::data
