/*
 * Formats integer dates and times for data fields and parses typed text back into them.
 * StringToDate and ParseTimeText do not throw: a refusal comes back as a TextValue with an error
 * kind and a message in the current language, so callers must test ok() before using the value.
 * Both take tokens off the front of a working copy, except that 12-hour times go through
 * ParseClockText, which does its own splitting. Packing and unpacking the integers is left to the
 * encode and decode functions.
 */
#include "DateTimeText.h"

#include "IntDates.h"
#include "IntegerText.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Convert.h"
#include "library/components/core/Tokens.h"

namespace n47 {

using dates::toInteger;

namespace {

// Shared by the parser and the key filter, so a separator added here can be both typed and parsed.
constexpr QStringView kDateChars = u"-./:\\";
const SeparatorSet kDateSeparators(kDateChars);
const SeparatorSet kTimeSeparators(u".:");
constexpr QChar kMorningAr = u'ص';
constexpr QChar kEveningAr = u'م';

TextValue refused(TextValueError error, QString message)
{
    // The 0 is a filler: as a time it would read as midnight, so the error field is what marks a
    // refusal.
    return TextValue{0, error, std::move(message)};
}

TextValue notAnInteger(const QString &token)
{
    return refused(TextValueError::NotANumber,
                   BiStr(u"'" + token + u"' ليست قيمة عددية صحيحة",
                         u"'" + token + u"' is not a valid integer value"));
}

} // namespace

QString InvalidDateMessage()
{
    return BiStr(QStringLiteral("قيمة التاريخ غير صحيحة."), QStringLiteral("Invalid date value."));
}

QString InvalidHijriMessage()
{
    return BiStr(QStringLiteral("قيمة التاريخ الهجري غير صحيحة."),
                 QStringLiteral("Invalid Hijri date."));
}

QString InvalidTimeMessage()
{
    return BiStr(QStringLiteral("قيمة الوقت غير صحيحة."), QStringLiteral("Invalid Time value."));
}

QString IncorrectNumberMessage()
{
    return BiStr(QStringLiteral("الرقم غير صحيح."), QStringLiteral("Incorrect number."));
}

QString DateFieldText(int date)
{
    int year = 0, month = 0, day = 0;
    DateDecode(date, year, month, day);
    return QString::number(day) + u'-' + QString::number(month) + u'-' + Int2Str(year, 4);
}

TextValue StringToDate(const QString &text)
{
    if (text.isEmpty())
        return TextValue{-1, TextValueError::None, {}};
    // The count has to be settled first, since the inner loop below has no other exit than a
    // non-empty token.
    if (TokenCount(text, kDateSeparators) != 3)
        return refused(TextValueError::InvalidDate, InvalidDateMessage());
    int parts[3] = {};
    QString rest = text;
    for (int &part : parts) {
        QString token;
        while (token.isEmpty()) // runs of separators
            token = GetToken(rest, kDateSeparators);
        const auto number = toInteger(token);
        if (!number)
            return notAnInteger(token);
        part = *number;
    }
    // The typed order is day, month, year: "11-3-2024" gives 11, 3 and 2024, encoded as 20240311.
    const int day = parts[0], month = parts[1], year = parts[2];
    if (day < 1 || day > 31 || month < 1 || month > 12)
        return refused(TextValueError::InvalidDate, InvalidDateMessage());
    // The two year ranges do not overlap, so the year alone decides the calendar. A two-digit year
    // falls in neither and is refused.
    const bool gregorian = year >= 1900 && year <= 2100;
    const bool hijri = year >= 1300 && year <= 1500;
    if (!gregorian && !hijri)
        return refused(TextValueError::InvalidDate, InvalidDateMessage());
    // The limit is 30 whatever the Hijri month, while a Gregorian day is checked against its own
    // month below.
    if (hijri && day > 30)
        return refused(TextValueError::InvalidHijri, InvalidHijriMessage());
    if (gregorian && !QDate::isValid(year, month, day))
        return refused(TextValueError::InvalidDate, InvalidDateMessage());
    return TextValue{DateEncode(year, month, day), TextValueError::None, {}};
}

bool IsValidDateChar(QChar ch)
{
    // The comparison admits ASCII digits, not the other decimal digits that QChar::isDigit would
    // accept.
    return (ch >= u'0' && ch <= u'9') || kDateChars.contains(ch);
}

QString TimeFieldText(int time, bool format24)
{
    int hour = 0, minute = 0;
    TimeDecode(time, hour, minute);
    if (format24)
        return Int2Str(hour, 2) + u':' + Int2Str(minute, 2);
    const bool afternoon = hour >= 12 && hour <= 23;
    const QString marker = afternoon ? BiStr(QStringLiteral(" م"), QStringLiteral(" pm"))
                                     : BiStr(QStringLiteral(" ص"), QStringLiteral(" am"));
    // 1435 has hour 14 and shows as "02:35 pm"; hour 0 gives remainder 0 and shows as 12 with the
    // morning marker.
    int hour12 = hour % 12;
    if (hour12 == 0)
        hour12 = 12;
    return Int2Str(hour12, 2) + u':' + Int2Str(minute, 2) + marker;
}

std::optional<int> ParseClockText(const QString &text)
{
    QString rest = text.trimmed();
    rest.replace(u'.', u':');
    // The marker may stand before or after the time.
    enum { None, Morning, Evening } marker = None;
    auto takeMarker = [&](bool atEnd) {
        // Two-letter markers must stand before their first letters: if "a" were tried first, "am
        // 9:05" would keep "m 9:05" and fail the digit check.
        static const struct {
            QStringView text;
            decltype(marker) kind;
        } markers[] = {{u"am", Morning}, {u"pm", Evening}, {u"a", Morning},
                       {u"p", Evening},  {u"ص", Morning},  {u"م", Evening}};
        for (const auto &m : markers) {
            const bool found = atEnd ? rest.endsWith(m.text, Qt::CaseInsensitive)
                                     : rest.startsWith(m.text, Qt::CaseInsensitive);
            if (found) {
                marker = m.kind;
                rest = atEnd ? rest.chopped(m.text.size()) : rest.mid(m.text.size());
                rest = rest.trimmed();
                return;
            }
        }
    };
    // One marker is removed at most. With "am 9 pm" the end wins, and the "am" left in front makes
    // the text fail below.
    takeMarker(true);
    if (marker == None)
        takeMarker(false);

    // split keeps empty parts, so "9:" yields an empty minute and is refused rather than read as
    // 9:00.
    const QStringList parts = rest.split(u':');
    // An hour alone ("9 pm") needs its marker.
    if (parts.size() > 3 || (parts.size() == 1 && marker == None))
        return std::nullopt;
    int numbers[3] = {0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (part.isEmpty() || part.size() > 2)
            return std::nullopt;
        // toInt alone would let signs and blanks through, as in "+5". With two digits at most, the
        // conversion cannot overflow.
        for (QChar ch : part) {
            if (ch < u'0' || ch > u'9')
                return std::nullopt;
        }
        numbers[i] = part.toInt();
    }
    int hour = numbers[0];
    const int minute = numbers[1];
    // Seconds must be in range but are not stored: "9:05:59" gives 905.
    if (minute > 59 || numbers[2] > 59)
        return std::nullopt;
    if (marker == None) {
        if (hour > 23)
            return std::nullopt;
    } else {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        // Twelve is the odd hour of the 12-hour clock: 12 am becomes 0 and 12 pm stays 12, while 2
        // pm becomes 14.
        if (marker == Morning && hour == 12)
            hour = 0;
        else if (marker == Evening && hour < 12)
            hour += 12;
    }
    return TimeEncode(hour, minute);
}

TextValue ParseTimeText(const QString &text, bool format24)
{
    int hour = 0, minute = 0;
    if (format24) {
        QString rest = text;
        const QString hourText = GetToken(rest, kTimeSeparators);
        const auto h = toInteger(hourText);
        if (!h)
            return notAnInteger(hourText);
        const QString minuteText = GetToken(rest, kTimeSeparators);
        const auto m = toInteger(minuteText);
        if (!m)
            return notAnInteger(minuteText);
        hour = *h;
        minute = *m;
    } else {
        const auto time = ParseClockText(text);
        if (!time) {
            return refused(
                TextValueError::NotANumber,
                BiStr(u"'" + text + u"' ليس وقتاً صحيحاً", u"'" + text + u"' is not a valid time"));
        }
        // Unpacked again so that both formats share the range test. The clock parser has already
        // limited its values, so the test matters for the 24-hour branch.
        TimeDecode(*time, hour, minute);
    }
    // A negative part would store a time that is no time of day.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return refused(TextValueError::InvalidTime, InvalidTimeMessage());
    return TextValue{TimeEncode(hour, minute), TextValueError::None, {}};
}

bool IsValidTimeChar(QChar ch, bool format24)
{
    if (ch == u'.' || ch == u':' || (ch >= u'0' && ch <= u'9'))
        return true;
    if (format24)
        return false;
    // The filter follows the current direction, although ParseClockText reads the markers of both
    // languages in either one.
    if (IsRightToLeft())
        return ch == kMorningAr || ch == kEveningAr;
    return QStringView(u"AMPamp").contains(ch);
}

} // namespace n47
