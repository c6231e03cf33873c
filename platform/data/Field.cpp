/*
 * Converts field values between their stored types, plain C++ types and text. A Field keeps no
 * value itself: reads and writes go through its data set, and convert() brings a value to the
 * field's stored type or throws DataError. Text typed by the user enters through setText(), which
 * hands it to a handler if one is set and otherwise to setAsString(). Date and time fields hold
 * integers and turn them to and from text with one process-wide set of rules, which
 * setIntDateTimeRules() replaces for all of them.
 */
#include "platform/data/Field.h"
#include "platform/data/IntegerDates.h"

#include "platform/data/DataSet.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace norvane::data {

namespace {

QString invalidValue(const QString &text, const Field &f)
{
    return biText(
        QStringLiteral("'%1' ليست قيمة صحيحة للحقل '%2'").arg(text, f.fieldName()),
        QStringLiteral("'%1' is not a valid value for field '%2'").arg(text, f.fieldName()));
}

QString outOfRange(const QString &text, const Field &f, qint64 lo, qint64 hi)
{
    return biText(
        QStringLiteral("القيمة %1 خارج المدى المسموح للحقل '%2' (%3 إلى %4)")
            .arg(text, f.fieldName())
            .arg(lo)
            .arg(hi),
        QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
            .arg(text, f.fieldName())
            .arg(lo)
            .arg(hi));
}

QString invalidDate()
{
    return biText(QStringLiteral("قيمة التاريخ غير صحيحة."),
                  QStringLiteral("Invalid date value."));
}

QString invalidTime()
{
    return biText(QStringLiteral("قيمة الوقت غير صحيحة."), QStringLiteral("Invalid Time value."));
}

// Built with the defaults on first use. Later changes assign to this same object, so a reference
// from intDateTimeRules() shows the new rules.
IntDateTimeRules &rules()
{
    static IntDateTimeRules r = defaultIntDateTimeRules();
    return r;
}

// The caller must have handled null already. Throws DataError when the value has no integer form.
qint64 toInteger(const QVariant &v, const Field &f)
{
    if (isCurrency(v)) {
        // Rounded first, so the division is exact. Dividing the raw value alone would cut the
        // fraction off and turn 2.75 into 2.
        const Currency c = v.value<Currency>().rounded(0);
        return c.raw() / Currency::Scale;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // The limit lies just under the largest 64-bit integer, about 9.22e18; llround() has no
        // defined result beyond the range. NaN and infinity are refused here too.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
            throw DataError(invalidValue(v.toString(), f));
        // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
        return qint64(std::llround(d));
    }
    case QMetaType::QString: {
        bool ok = false;
        // Text must be a whole number: "2.5" throws, although the double 2.5 is rounded.
        const qint64 i = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw DataError(invalidValue(v.toString(), f));
        return i;
    }
    default: {
        bool ok = false;
        const qint64 i = v.toLongLong(&ok);
        if (!ok)
            throw DataError(invalidValue(v.toString(), f));
        return i;
    }
    }
}

} // namespace

Field::Field(DataSet *dataSet, FieldType type, const QString &name, int size, FieldKind kind)
    : m_dataSet(dataSet), m_type(type), m_kind(kind), m_name(name), m_size(size)
{
    // A string field without a size gets 20, and convert() cuts text to that length.
    if (m_type == FieldType::String && m_size <= 0)
        m_size = 20;
    // Runs while a derived field such as DateField is not yet constructed, so the data set must
    // not count on the derived class's overrides during this call. The data set must not be null.
    dataSet->registerField(this);
}

Field::~Field() = default;

void Field::setOrigin(const QString &table, const QString &column)
{
    m_baseTable = table;
    m_baseColumn = column;
}

QVariant Field::value() const
{
    return m_dataSet->fieldValue(this);
}

void Field::setValue(const QVariant &value)
{
    m_dataSet->setFieldValue(this, value);
}

QVariant Field::oldValue() const
{
    return m_dataSet->fieldOldValue(this);
}

int Field::asInteger() const
{
    const QVariant v = value();
    // Null reads as 0, and the result is narrowed to int; asLargeInt() keeps all 64 bits.
    return v.isValid() ? int(toInteger(v, *this)) : 0;
}

qint64 Field::asLargeInt() const
{
    const QVariant v = value();
    return v.isValid() ? toInteger(v, *this) : 0;
}

Currency Field::asCurrency() const
{
    return currencyFromVariant(value());
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (!v.isValid())
        return 0;
    return isCurrency(v) ? v.value<Currency>().toDouble() : v.toDouble();
}

// Null reads as false; a caller that must tell the two apart has to look at value().
bool Field::asBoolean() const
{
    const QVariant v = value();
    if (!v.isValid())
        return false;
    if (isCurrency(v))
        return !v.value<Currency>().isZero();
    return v.toBool();
}

QByteArray Field::asBytes() const
{
    const QVariant v = value();
    // Text is given as UTF-8, the encoding asString() expects when it reads a blob.
    if (v.typeId() == QMetaType::QString)
        return v.toString().toUtf8();
    return v.toByteArray();
}

QString Field::asString() const
{
    const QVariant v = value();
    if (!v.isValid())
        return QString();
    // Gives the blob's content, where formatValue() would give just a marker.
    if (m_type == FieldType::Blob)
        return QString::fromUtf8(v.toByteArray());
    return formatValue(v);
}

void Field::setAsString(const QString &text)
{
    // For numbers, dates and the like empty text means null. For String and Memo it is a value of
    // its own and is stored.
    if (text.isEmpty() && m_type != FieldType::String && m_type != FieldType::Memo) {
        clear();
        return;
    }
    setValue(text);
}

QString Field::formatValue(const QVariant &v) const
{
    if (!v.isValid())
        return QString();
    // Tests the value rather than the field's type, so a Currency held by another type of field is
    // still shown correctly.
    if (isCurrency(v))
        return v.value<Currency>().toString();
    switch (m_type) {
    case FieldType::Float:
        // Fifteen significant digits hide the binary rest of a double: 0.1 + 0.2 shows as 0.3.
        return QString::number(v.toDouble(), 'g', 15);
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Blob:
        return QStringLiteral("(BLOB)");
    default:
        return v.toString();
    }
}

QString Field::displayText() const
{
    QString t = formatValue(value());
    // The handler receives the default text, empty for null, and may replace it. The last argument
    // tells it the purpose: true for display, false for editing as in text().
    if (onGetText)
        onGetText(*this, t, true);
    return t;
}

QString Field::text() const
{
    // A blob is edited by its content, while displayText() shows the marker.
    QString t = m_type == FieldType::Blob ? asString() : formatValue(value());
    if (onGetText)
        onGetText(*this, t, false);
    return t;
}

void Field::setText(const QString &text)
{
    // The handler takes over completely: the field stays unchanged unless it writes the value. It
    // should use setValue() or setAsString(), since setText() would call it again without end.
    if (onSetText)
        onSetText(*this, text);
    else
        setAsString(text);
}

// Judges a single key press, not the whole text: "1-+2" passes here character by character and is
// refused later by convert().
bool Field::isValidChar(QChar c) const
{
    switch (m_type) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
        return c.isDigit() || c == u'-' || c == u'+';
    case FieldType::Currency:
    case FieldType::Float:
        return c.isDigit() || c == u'-' || c == u'+' || c == u'.' || c == u','
               || (m_type == FieldType::Float && (c == u'e' || c == u'E'));
    default:
        return true;
    }
}

// Returns the value in the form the field stores, or null, and throws DataError if it doesn't fit.
// The field itself isn't changed.
QVariant Field::convert(const QVariant &v) const
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    const bool text = v.typeId() == QMetaType::QString;
    // Same rule as in setAsString(), applied here for values that arrive by another way, such as
    // the server's answers in mergeApplied().
    if (text && v.toString().isEmpty() && m_type != FieldType::String && m_type != FieldType::Memo)
        return QVariant();
    switch (m_type) {
    case FieldType::Int16:
    case FieldType::Time: {
        // The range is checked on the 64-bit result before it is narrowed, so 40000 throws instead
        // of wrapping. The value is kept as an int even for 16 bits, which lets sameValue()
        // compare it directly.
        const qint64 i = toInteger(v, *this);
        if (i < -32768 || i > 32767)
            throw DataError(outOfRange(QString::number(i), *this, -32768, 32767));
        return int(i);
    }
    case FieldType::Int32:
    case FieldType::Date: {
        // Only the range is checked for a date; whether the digits form a real day is left to the
        // text rules.
        const qint64 i = toInteger(v, *this);
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
            throw DataError(outOfRange(QString::number(i), *this, std::numeric_limits<int>::min(),
                                       std::numeric_limits<int>::max()));
        return int(i);
    }
    case FieldType::Int64:
        return QVariant::fromValue<qlonglong>(toInteger(v, *this));
    case FieldType::Currency: {
        if (isCurrency(v))
            return v;
        switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return currencyValue(Currency::fromDouble(v.toDouble()));
        case QMetaType::QString: {
            const auto c = Currency::parse(v.toString());
            if (!c)
                throw DataError(invalidValue(v.toString(), *this));
            return currencyValue(*c);
        }
        case QMetaType::Bool:
            return currencyValue(Currency::fromUnits(v.toBool() ? 1 : 0));
        default:
            // An integer stands for whole units: 5 becomes an amount of 5, not 5 raw units.
            return currencyValue(Currency::fromUnits(toInteger(v, *this)));
        }
    }
    case FieldType::Float: {
        if (isCurrency(v))
            return v.value<Currency>().toDouble();
        bool ok = false;
        const double d = text ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
        if (!ok)
            throw DataError(invalidValue(v.toString(), *this));
        return d;
    }
    case FieldType::String:
    case FieldType::Memo: {
        QString s = isCurrency(v)                         ? v.value<Currency>().toString()
                    : v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray())
                                                          : v.toString();
        // Text that is too long is cut without an error: with size 3, "abcd" becomes "abc". The
        // length counts UTF-16 units, and a Memo isn't cut.
        if (m_type == FieldType::String && m_size > 0 && s.size() > m_size)
            s.truncate(m_size);
        return s;
    }
    case FieldType::Boolean: {
        // Takes "true", "false", "1" and "0", which covers the words formatValue() writes. Other
        // text throws instead of counting as true.
        if (text) {
            const QString s = v.toString().trimmed();
            if (s.compare(u"true", Qt::CaseInsensitive) == 0 || s == u"1")
                return true;
            if (s.compare(u"false", Qt::CaseInsensitive) == 0 || s == u"0")
                return false;
            throw DataError(invalidValue(s, *this));
        }
        if (isCurrency(v))
            return !v.value<Currency>().isZero();
        return v.toBool();
    }
    case FieldType::Blob:
        return text ? v.toString().toUtf8() : v.toByteArray();
    case FieldType::Unknown:
        break;
    }
    // A field of unknown type stores the value as it came.
    return v;
}

// ---- integer date and time text rules

IntDateTimeRules defaultIntDateTimeRules()
{
    IntDateTimeRules r;
    // Takes yyyymmdd apart without padding: 20240305 gives 5, 3 and 2024, so "5-3-2024".
    r.dateToText = [](int d) {
        return QStringLiteral("%1-%2-%3").arg(d % 100).arg((d / 100) % 100).arg(d / 10000);
    };
    r.textToDate = [](const QString &text) {
        // A run of separators counts as one, so "5/3/2024" and "5--3--2024" read the same. The
        // order is day, month, year.
        static const QRegularExpression sep(QStringLiteral("[-./:\\\\]+"));
        const QStringList parts = text.trimmed().split(sep, Qt::SkipEmptyParts);
        if (parts.size() != 3)
            throw DataError(invalidDate());
        bool ok1, ok2, ok3;
        const int day = parts[0].toInt(&ok1), month = parts[1].toInt(&ok2),
                  year = parts[2].toInt(&ok3);
        if (!ok1 || !ok2 || !ok3 || day < 1 || day > 31 || month < 1 || month > 12)
            throw DataError(invalidDate());
        // Years 1300 to 1500 are taken as Hijri. QDate can't check those here, so the test is a
        // day of at most 30: 30-2-1445 is accepted, while 30-2-2024 is refused below.
        if (year >= 1300 && year <= 1500) {
            if (day > 30)
                throw DataError(biText(QStringLiteral("قيمة التاريخ الهجري غير صحيحة."),
                                       QStringLiteral("Invalid Hijri date.")));
        } else if (year < 1900 || year > 2100 || !QDate(year, month, day).isValid()) {
            throw DataError(invalidDate());
        }
        // Day 5, month 3, year 2024 gives 20240000 + 300 + 5 = 20240305.
        return year * 10000 + month * 100 + day;
    };
    r.timeToText = [](int t, bool format24) {
        // 1330 splits into hour 13 and minute 30.
        const int h = t / 100, m = t % 100;
        const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        if (format24)
            return QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(mm);
        const QString marker = h >= 12 ? biText(QStringLiteral(" م"), QStringLiteral(" pm"))
                                       : biText(QStringLiteral(" ص"), QStringLiteral(" am"));
        // Hours 0 and 12 both show as 12: 30 becomes "12:30 am" and 1330 becomes "01:30 pm".
        const int h12 = h % 12 == 0 ? 12 : h % 12;
        return QString(QStringLiteral("%1:%2").arg(h12, 2, 10, QLatin1Char('0')).arg(mm) + marker);
    };
    r.textToTime = [](const QString &text, bool format24) {
        QString s = text.trimmed();
        int pm = -1; // -1: no marker
        if (!format24) {
            // Markers of both languages are accepted whatever the current one is. In 24-hour form
            // they aren't removed, so text with a marker fails as a number below.
            for (const auto &[marker, isPm] :
                 {std::pair{QStringLiteral("pm"), 1}, std::pair{QStringLiteral("am"), 0},
                  std::pair{QStringLiteral("م"), 1}, std::pair{QStringLiteral("ص"), 0}}) {
                if (s.endsWith(marker, Qt::CaseInsensitive)) {
                    pm = isPm;
                    s.chop(marker.size());
                    s = s.trimmed();
                    break;
                }
            }
        }
        // A dot works like a colon: "9.30" gives 930.
        s.replace(u'.', u':');
        const QStringList parts = s.split(u':');
        bool okH = false, okM = true;
        int h = parts.value(0).toInt(&okH);
        // Minutes may be left out: "9" gives 900. Empty text fails on the hour.
        const int m = parts.size() > 1 ? parts[1].toInt(&okM) : 0;
        if (!okH || !okM || parts.size() > 2)
            throw DataError(invalidTime());
        if (pm >= 0) {
            if (h < 1 || h > 12)
                throw DataError(invalidTime());
            // The remainder handles twelve: 12 am gives 0, 12 pm gives 12 and 1 pm gives 13.
            h = h % 12 + (pm ? 12 : 0);
        }
        // Without a marker the hour may run from 0 to 23 even in 12-hour form, so "14:30" gives
        // 1430.
        if (h < 0 || h > 23 || m < 0 || m > 59)
            throw DataError(invalidTime());
        return h * 100 + m;
    };
    return r;
}

// Gaps are filled from the defaults, not from the rules set before, so the four converters can be
// called without a test. The typed and character hooks are copied even when empty; the fields
// check those before each use.
void setIntDateTimeRules(const IntDateTimeRules &r)
{
    IntDateTimeRules merged = defaultIntDateTimeRules();
    if (r.dateToText)
        merged.dateToText = r.dateToText;
    if (r.textToDate)
        merged.textToDate = r.textToDate;
    if (r.timeToText)
        merged.timeToText = r.timeToText;
    if (r.textToTime)
        merged.textToTime = r.textToTime;
    merged.typedDate = r.typedDate;
    merged.typedTime = r.typedTime;
    merged.dateChar = r.dateChar;
    merged.timeChar = r.timeChar;
    rules() = merged;
}

// Plain integer fields carry no date type, so the name decides. "DueDateH" is lowered, loses its h
// and matches "date". A field of type Date gives false.
bool isIntegerDateField(const Field &f)
{
    if (f.dataType() != FieldType::Int16 && f.dataType() != FieldType::Int32
        && f.dataType() != FieldType::Int64)
        return false;
    QString name = f.fieldName().toLower();
    if (name.endsWith(u'h'))
        name.chop(1); // the Hijri twin holds the same yyyymmdd form
    return name.endsWith(QLatin1String("date")) || name.endsWith(QLatin1String("date_g"))
           || name == QLatin1String("date_out") || name == QLatin1String("date_in");
}

namespace {

// Kept apart from rules() and empty until set; setIntDateTimeRules() doesn't touch it.
std::function<QString(int)> &integerDateForm()
{
    static std::function<QString(int)> form;
    return form;
}

} // namespace

QString integerDateText(qint64 date)
{
    // Zero and negative numbers stand for no date and give empty text. A number too large for int
    // is shown as plain digits, since the hook takes an int.
    if (date <= 0 || date > std::numeric_limits<int>::max())
        return date > 0 ? QString::number(date) : QString();
    if (const auto &form = integerDateForm())
        return form(int(date));
    // Padded, unlike the default dateToText: 20240305 gives "05-03-2024".
    return QStringLiteral("%1-%2-%3")
        .arg(date % 100, 2, 10, QLatin1Char('0'))
        .arg(date / 100 % 100, 2, 10, QLatin1Char('0'))
        .arg(date / 10000, 4, 10, QLatin1Char('0'));
}

void setIntegerDateText(std::function<QString(int date)> text)
{
    // An empty function brings the built-in form back.
    integerDateForm() = std::move(text);
}

const IntDateTimeRules &intDateTimeRules()
{
    return rules();
}

DateField::DateField(DataSet *dataSet, const QString &name, FieldKind kind)
    : Field(dataSet, FieldType::Date, name, 4, kind)
{}

QString DateField::formatValue(const QVariant &v) const
{
    return v.isValid() ? rules().dateToText(v.toInt()) : QString();
}

QString DateField::asString() const
{
    return formatValue(value());
}

void DateField::setAsString(const QString &text)
{
    // Text of blanks alone also clears the field, where Field::setAsString() clears on empty text
    // only. A rule that throws does so before the value is touched.
    if (text.trimmed().isEmpty())
        clear();
    else
        setValue(rules().textToDate(text));
}

void DateField::setText(const QString &text)
{
    // The handler comes first, then the typedDate hook, then the normal rule. The hook also
    // receives empty text and has to deal with it, because the clearing is done in setAsString().
    if (onSetText)
        onSetText(*this, text);
    else if (rules().typedDate)
        setValue(rules().typedDate(text));
    else
        setAsString(text);
}

bool DateField::isValidChar(QChar c) const
{
    if (rules().dateChar)
        return rules().dateChar(c);
    // The separators are those the default textToDate splits at; rules that accept others need a
    // dateChar to let them be typed.
    return c.isDigit() || QStringView(u"-./:\\").contains(c);
}

TimeField::TimeField(DataSet *dataSet, const QString &name, FieldKind kind)
    : Field(dataSet, FieldType::Time, name, 2, kind)
{}

int TimeField::asMinIndex() const
{
    const int t = asInteger();
    // Minutes since midnight: 1330 gives 13 * 60 + 30 = 810. Null gives 0, the same as midnight.
    return (t / 100) * 60 + t % 100;
}

void TimeField::setAsMinIndex(int minutes)
{
    // The reverse of asMinIndex(): 810 gives 13 * 100 + 30 = 1330. Expects 0 to 1439, as the hours
    // aren't wrapped at a day's end.
    setAsInteger((minutes / 60) * 100 + minutes % 60);
}

QString TimeField::formatValue(const QVariant &v) const
{
    return v.isValid() ? rules().timeToText(v.toInt(), m_format24) : QString();
}

QString TimeField::asString() const
{
    return formatValue(value());
}

void TimeField::setAsString(const QString &text)
{
    if (text.trimmed().isEmpty())
        clear();
    else
        setValue(rules().textToTime(text, m_format24));
}

void TimeField::setText(const QString &text)
{
    // Same order as in DateField::setText(); the hook also learns which clock form the field uses.
    if (onSetText)
        onSetText(*this, text);
    else if (rules().typedTime)
        setValue(rules().typedTime(text, m_format24));
    else
        setAsString(text);
}

bool TimeField::isValidChar(QChar c) const
{
    if (rules().timeChar)
        return rules().timeChar(c, m_format24);
    if (c.isDigit() || c == u'.' || c == u':')
        return true;
    // The 24-hour form has no am or pm, so no letters are let in.
    if (m_format24)
        return false;
    // Uses biText() to ask for the current language: it returns "1" for Arabic and an empty string
    // otherwise. Just the marker letters of that language can be typed.
    if (biText(QStringLiteral("1"), QString()) == u"1")
        return c == QChar(0x0635) || c == QChar(0x0645); // ص م
    return QStringView(u"AMPamp").contains(c);
}

} // namespace norvane::data
