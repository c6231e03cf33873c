/*
 * Compares, classifies and names the data layer's values and picks the language of its messages.
 * compareValues() sorts each value into a kind with rankOf(), reads text as a number where it
 * meets one, and compares in a form that can hold both sides; sameValue() takes a shorter way for
 * equal types and falls back on it. The type-name functions search one shared table in both
 * directions. Apart from the language probe nothing here keeps changeable state.
 */
#include "platform/data/DataTypes.h"

#include "platform/core/TextLanguage.h"

#include <cstring>

namespace norvane::data {

namespace {

std::function<bool()> &rtlProbe()
{
    // Process-wide; installed once at start-up, before other threads read it.
    static std::function<bool()> probe;
    return probe;
}

struct TypeName {
    FieldType type;
    const char16_t *name;
};

// Used for writing and for reading names. A type without a row here is written as "unknown" and
// comes back as Unknown.
constexpr TypeName typeNames[] = {
    {FieldType::Int16, u"int16"}, {FieldType::Int32, u"int32"},
    {FieldType::Int64, u"int64"}, {FieldType::Currency, u"currency"},
    {FieldType::Float, u"float"}, {FieldType::String, u"string"},
    {FieldType::Memo, u"memo"},   {FieldType::Boolean, u"boolean"},
    {FieldType::Blob, u"blob"},   {FieldType::Date, u"date"},
    {FieldType::Time, u"time"},
};

// The order matters: compareValues() falls back on it for kinds that have no common form, which
// puts text before bytes.
enum class Rank { Null, Integer, Currency, Float, Text, Bytes, Other };

Rank rankOf(const QVariant &v)
{
    if (!v.isValid())
        return Rank::Null;
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        // Booleans count as integers, so true compares equal to 1.
        return Rank::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return Rank::Float;
    case QMetaType::QString:
        return Rank::Text;
    case QMetaType::QByteArray:
        return Rank::Bytes;
    default:
        return isCurrency(v) ? Rank::Currency : Rank::Other;
    }
}

template <typename T>
int cmp3(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Text that reads as a number takes part in numeric comparisons.
QVariant numberFromText(const QString &s)
{
    bool ok = false;
    const qlonglong i = s.trimmed().toLongLong(&ok);
    if (ok)
        return QVariant::fromValue(i);
    if (auto c = Currency::parse(s); c && !s.contains(u','))
        return currencyValue(*c);
    const double d = s.trimmed().toDouble(&ok);
    return ok ? QVariant(d) : QVariant();
}

} // namespace

QString fieldTypeName(FieldType type)
{
    for (const auto &t : typeNames)
        if (t.type == type)
            return QString::fromUtf16(t.name);
    return QStringLiteral("unknown");
}

FieldType fieldTypeFromName(QStringView name)
{
    for (const auto &t : typeNames)
        if (name.compare(QStringView(t.name), Qt::CaseInsensitive) == 0)
            return t.type;
    // An unknown name is no error here; the caller has to check for Unknown.
    return FieldType::Unknown;
}

bool isIntegerType(FieldType type)
{
    switch (type) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
    // Dates and times are held as plain numbers, so they count as integers; Boolean doesn't.
    case FieldType::Date:
    case FieldType::Time:
        return true;
    default:
        return false;
    }
}

bool isNumericType(FieldType type)
{
    return isIntegerType(type) || type == FieldType::Currency || type == FieldType::Float;
}

void abortOperation()
{
    throw AbortError();
}

void setRightToLeftProbe(std::function<bool()> probe)
{
    rtlProbe() = std::move(probe);
}

QString biText(const QString &arabic, const QString &english)
{
    if (const std::optional<bool> arabicThread = core::threadLanguageIsArabic())
        return *arabicThread ? arabic : english;
    // Asked again for each message, so a change of direction shows in the next one.
    const auto &probe = rtlProbe();
    return probe && probe() ? arabic : english;
}

bool isCurrency(const QVariant &v)
{
    // Tests the exact held type, so an integer or double that could be converted to Currency gives
    // false.
    return v.metaType() == QMetaType::fromType<Currency>();
}

namespace {

// Reads the held object without conversion. T must be exactly the type held by both variants,
// which sameValue() checks before it gets here.
template <class T>
bool sameHeld(const QVariant &a, const QVariant &b)
{
    return *static_cast<const T *>(a.constData()) == *static_cast<const T *>(b.constData());
}

} // namespace

bool sameValue(const QVariant &a, int aType, const QVariant &b, int bType)
{
    // Different types can still hold the same value, such as the integer 5 and a Currency of 5. A
    // null against a value is a difference.
    if (aType != bType) // 0: null
        return aType && bType && compareValues(a, b) == 0;
    // Values of one common kind compare directly (tests in a chain: a switch's jump per value
    // mispredicts over a row of mixed kinds); the rest as compareValues orders them.
    if (aType == QMetaType::Int)
        return sameHeld<int>(a, b);
    if (aType == QMetaType::QString)
        return sameHeld<QString>(a, b);
    if (aType == QMetaType::fromType<Currency>().id())
        return sameHeld<Currency>(a, b);
    if (aType == QMetaType::LongLong)
        return sameHeld<qlonglong>(a, b);
    return aType == QMetaType::UnknownType || compareValues(a, b) == 0;
}

int compareValues(const QVariant &a, const QVariant &b, bool caseInsensitive)
{
    Rank ra = rankOf(a);
    Rank rb = rankOf(b);
    if (ra == Rank::Null || rb == Rank::Null)
        return cmp3(int(ra == Rank::Null ? 0 : 1), int(rb == Rank::Null ? 0 : 1));
    auto numeric = [](Rank r) {
        return r == Rank::Integer || r == Rank::Currency || r == Rank::Float;
    };
    // Entered when just one side is a number. For 9 against "10" the text is read as a number and
    // 9 comes first, whereas as text "10" would. The recursion ends at once, because both sides
    // are then numeric.
    if (numeric(ra) != numeric(rb)) {
        // A number against text: compare as numbers when the text is one.
        const QVariant an = numeric(ra) ? a : numberFromText(a.toString());
        const QVariant bn = numeric(rb) ? b : numberFromText(b.toString());
        if (an.isValid() && bn.isValid())
            return compareValues(an, bn, caseInsensitive);
        // Rely on the sign alone: this path doesn't reduce the result to -1, 0 or 1.
        return QString::compare(isCurrency(a) ? a.value<Currency>().toString() : a.toString(),
                                isCurrency(b) ? b.value<Currency>().toString() : b.toString(),
                                caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    }
    if (numeric(ra)) {
        if (ra == Rank::Float || rb == Rank::Float) {
            auto dbl = [](const QVariant &v, Rank r) {
                return r == Rank::Currency ? v.value<Currency>().toDouble() : v.toDouble();
            };
            return cmp3(dbl(a, ra), dbl(b, rb));
        }
        if (ra == Rank::Currency || rb == Rank::Currency) {
            // Integers are scaled up to raw Currency units. The product of a 64-bit integer and
            // the scale may not fit in 64 bits, hence the 128-bit type.
            auto raw = [](const QVariant &v, Rank r) -> __int128 {
                return r == Rank::Currency ? __int128(v.value<Currency>().raw())
                                           : __int128(v.toLongLong()) * Currency::Scale;
            };
            return cmp3(raw(a, ra), raw(b, rb));
        }
        return cmp3(a.toLongLong(), b.toLongLong());
    }
    if (ra == Rank::Text && rb == Rank::Text) {
        const int c = QString::compare(a.toString(), b.toString(),
                                       caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return cmp3(c, 0);
    }
    if (ra == Rank::Bytes && rb == Rank::Bytes) {
        const QByteArray x = a.toByteArray(), y = b.toByteArray();
        // Compares the shared length first; if that is equal the shorter value sorts first, "ab"
        // before "abc".
        const int c =
            std::memcmp(x.constData(), y.constData(), size_t(std::min(x.size(), y.size())));
        return c != 0 ? cmp3(c, 0) : cmp3(x.size(), y.size());
    }
    return cmp3(int(ra), int(rb));
}

} // namespace norvane::data
