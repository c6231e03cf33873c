/*
 * Packs and unpacks integers as text: 20240305 is year * 10000 + month * 100 + day and 1430 is
 * hour * 100 + minute, so the parts come out by division and remainder. Functions that depend on
 * the settings read them again on each call, whereas InitFormatSettings copies the separator and
 * date format into the one shared AppFormatSettings object. A typed date goes through
 * TextToDateInt, which leaves the settings' order of parts to ParseDateText and then checks the
 * result against the calendar. Times stored as hhmm and plain minute counts both end in clockText,
 * which pads them and adds the marker.
 */
#include "DateFormats.h"

#include "common/settings/AppSettings.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Convert.h"
#include "library/components/core/Tokens.h"
#include "library/components/dates/DateNames.h"
#include "library/components/dates/IntDates.h"
#include "platform/core/Clock.h"
#include "platform/data/IntegerDates.h"

#include <QRegularExpression>

namespace norvane::shared {

namespace {

QString pad2(int n)
{
    return n47::Int2Str(n, 2);
}

// The marker of a 12-hour time: only when the settings show 12-hour times.
QString dayHalfMarker(int hours)
{
    // The marker needs this setting as well as the caller's twelveHour: with twelveHour alone,
    // 14:30 becomes "02:30" with no marker.
    if (!SetupData().TimeAM_PM)
        return QString();
    if (n47::IsRightToLeft())
        return hours < 12 ? QStringLiteral("ص") : QStringLiteral("م");
    return hours < 12 ? QStringLiteral("a") : QStringLiteral("p");
}

QString clockText(int hours, int minutes, bool twelveHour)
{
    QString marker;
    if (twelveHour) {
        // The marker is chosen before 12 is taken off; 13 lowered to 1 first would get the morning
        // marker.
        marker = dayHalfMarker(hours);
        // 12 itself stays, so noon shows as 12, and hour 0 stays "00".
        if (hours > 12)
            hours -= 12;
    }
    return pad2(hours) + u':' + pad2(minutes) + marker;
}

} // namespace

int DateIntYear(int date)
{
    return date / 10000;
}

// For 20240305 the remainder by 10000 is 305, and 305 / 100 gives 3.
int DateIntMonth(int date)
{
    return date % 10000 / 100;
}

// An invalid QDate gives 0, here and in DateMonth.
int DateYear(const QDate &date)
{
    return date.year();
}

int DateMonth(const QDate &date)
{
    return date.month();
}

int TodayInt()
{
    return n47::DateToInt(clock::today());
}

// A fixed form that ignores the settings. Unlike DateIntToText it has no blank result for 0, so
// callers test for a missing date themselves.
QString DateIntToDMY(int date)
{
    return n47::Int2Str(date % 100, 2) + u'/' + n47::Int2Str(date % 10000 / 100, 2) + u'/'
           + n47::Int2Str(date / 10000, 4);
}

QString DateIntToStrDMY(int date)
{
    return n47::Int2Str(date % 100, 2) + u'-' + n47::Int2Str(date % 10000 / 100, 2) + u'-'
           + n47::Int2Str(date / 10000, 4);
}

QString DateIntToStrYMD(int date)
{
    return n47::Int2Str(date / 10000, 4) + u'-' + n47::Int2Str(date % 10000 / 100, 2) + u'-'
           + n47::Int2Str(date % 100, 2);
}

QString DateIntToStrByLang(int date)
{
    return n47::IsRightToLeft() ? DateIntToStrYMD(date) : DateIntToStrDMY(date);
}

QString DateIntToText(int date)
{
    if (date <= 0)
        return QString();
    const QString year = n47::Int2Str(date / 10000, 4);
    // Lower case lets a format written "DD/MM/YYYY" match the placeholders replaced below.
    QString text = SetupData().DateFormat.toLower();
    // The year first, so that "yy" of a two-digit format is not read inside "yyyy".
    text.replace(QStringLiteral("yyyy"), year)
        .replace(QStringLiteral("yy"), year.right(2))
        .replace(QStringLiteral("mm"), pad2(date % 10000 / 100))
        .replace(QStringLiteral("dd"), pad2(date % 100));
    // The slashes go last, once the numbers are in, and only the first character of the separator
    // counts: 20240305 with "dd/mm/yy" and "." gives "05.03.24". An empty separator keeps the
    // slash.
    const QString separator = SetupData().DateSeparator;
    return text.replace(u'/', separator.isEmpty() ? QStringLiteral("/") : separator.left(1));
}

int TextToDateInt(const QString &text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return 0;
    // Three numbers parted by the separators ParseDateText cuts at.
    static const QRegularExpression parts(
        QStringLiteral("^(\\d+)[ \\-./:\\\\]+(\\d+)[ \\-./:\\\\]+(\\d+)$"));
    // Eight digits alone are the stored form yyyymmdd.
    static const QRegularExpression stored(QStringLiteral("^\\d{8}$"));
    const QRegularExpressionMatch m = parts.match(typed);
    int date = -1;
    if (stored.match(typed).hasMatch())
        date = typed.toInt();
    else if (!m.hasMatch())
        return -1;
    // A year of four digits first can only be year, month, day, whatever the settings' order.
    else if (m.captured(1).size() == 4)
        date = m.captured(1).toInt() * 10000 + m.captured(2).toInt() * 100 + m.captured(3).toInt();
    else
        date = ParseDateText(typed);
    // ParseDateText does not check its result, so this does: 20240230 is refused, and so is the 0
    // it returns for a format it does not know. Years below 1000 are refused too, which keeps the
    // result at eight digits.
    return QDate::isValid(date / 10000, date % 10000 / 100, date % 100) && date / 10000 >= 1000
               ? date
               : -1;
}

QString LongDateText(int date, bool withDayName)
{
    // Weekdays count from 1, and 0 stands for no date; returning on it keeps weekDay - 1 from
    // becoming index -1.
    const int weekDay = n47::GetWeekDay(date);
    if (weekDay == 0)
        return QString();
    int year = 0, month = 0, day = 0;
    n47::DateDecode(date, year, month, day);
    const n47::TxLanguage lang = n47::CurrentLanguage();
    const QStringView monthName = n47::IsHijri(date) ? n47::TxHijriMonthName[lang][month - 1]
                                                     : n47::TxMonthName[lang][month - 1];
    const QString dayName = withDayName ? n47::TxDayName[lang][weekDay - 1].toString() : QString();
    // The year after the month with the comma of the language ("،" in Arabic).
    const QStringView comma = lang == n47::TxArabic ? u"، " : u", ";
    return dayName + u' ' + QString::number(day) + u' ' + monthName + comma
           + QString::number(year);
}

QString DateIntToLongText(int date, int dayShift, bool withTime)
{
    if (!SetupData().UseHijri)
        return LongDateText(date, true);
    // The shift moves the weekday alone; day, month and year below are decoded from the unshifted
    // date. With dayShift 1, Monday 11 March 2024 shows as "Sun 11 March 2024".
    const QDate day = n47::DateIntToDateTime(date).addDays(-dayShift);
    if (!day.isValid())
        return QString();
    static const QStringView englishDays[7] = {u"Sat", u"Sun", u"Mon", u"Tue",
                                               u"Wed", u"Thu", u"Fri"};
    const n47::TxLanguage lang = n47::CurrentLanguage();
    // Qt counts Monday 1 to Sunday 7, the name tables start at Saturday. Saturday: 6 % 7 + 1 = 7,
    // and 7 % 7 = 0; Sunday: 7 % 7 + 1 = 1.
    const int index = (day.dayOfWeek() % 7 + 1) % 7; // Saturday 0 ... Friday 6
    const QStringView dayName =
        lang == n47::TxArabic ? n47::TxDayName[n47::TxArabic][index] : englishDays[index];
    int year = 0, month = 0, dayOfMonth = 0;
    n47::DateDecode(date, year, month, dayOfMonth);
    const QStringView monthName = n47::IsHijri(date) ? n47::TxHijriMonthName[lang][month - 1]
                                                     : n47::TxMonthName[lang][month - 1];
    QString text = dayName + u' ' + QString::number(dayOfMonth) + u' ' + monthName + u' '
                   + QString::number(year);
    if (withTime)
        text += QStringLiteral(" (") + QTime(0, 0).toString(QStringLiteral("HH:mm:ss")) + u')';
    return text;
}

int ParseDateText(const QString &text)
{
    static const n47::SeparatorSet separators(" -./:\\");
    const QString format = SetupData().DateFormat;
    QString rest = text;
    QString parts[3];
    // GetToken takes each part off the front of rest, so the parts stand in the order typed, and
    // the format decides below which one is the day.
    for (QString &part : parts)
        part = n47::GetToken(rest, separators);
    int dayAt = -1, monthAt = -1, yearAt = -1;
    // The comparison is exact, including lower case and slashes; any format outside these six
    // gives 0.
    if (format == u"dd/mm/yyyy" || format == u"dd/mm/yy")
        dayAt = 0, monthAt = 1, yearAt = 2;
    else if (format == u"mm/dd/yyyy" || format == u"mm/dd/yy")
        monthAt = 0, dayAt = 1, yearAt = 2;
    else if (format == u"yyyy/mm/dd" || format == u"yy/mm/dd")
        yearAt = 0, monthAt = 1, dayAt = 2;
    else
        return 0;
    const QString yearText = parts[yearAt].trimmed();
    // With "dd/mm/yyyy", "5/3/24" gives year 24, then 2024, and the result 20240305. An empty year
    // stays 0 instead of turning into 2000.
    int year = n47::AsInteger(yearText);
    if (!yearText.isEmpty() && yearText.size() <= 2 && year >= 0)
        year += 2000;
    return year * 10000 + n47::AsInteger(parts[monthAt]) * 100 + n47::AsInteger(parts[dayAt]);
}

QString DateEditMask()
{
    QString mask = SetupData().DateFormat;
    mask.replace(u'/', SetupData().DateSeparator);
    // Only the letters of day, month and year become digit places; the separators put in above
    // stay as literals.
    for (QChar &c : mask) {
        const QChar lower = c.toLower();
        if (lower == u'd' || lower == u'm' || lower == u'y')
            c = u'0';
    }
    return u'!' + mask + QStringLiteral(";1;_");
}

QString QtDateEditMask()
{
    // The part before the first ";" is the mask proper. The leading "!" must go as well, because
    // Qt reads it as a case-conversion control.
    QString mask = DateEditMask().section(u';', 0, 0);
    if (mask.startsWith(u'!'))
        mask.remove(0, 1);
    return mask + QStringLiteral(";_");
}

QString FormatTimeInt(int time)
{
    int hours = 0, minutes = 0;
    n47::TimeDecode(time, hours, minutes);
    if (!SetupData().TimeAM_PM)
        return QString::number(hours) + u':' + pad2(minutes);
    const QLocale locale;
    const QString half = hours < 12 ? locale.amText() : locale.pmText();
    // Hours 0 and 12 both show as 12, and 13 shows as 1: 1305 gives "1:05" with the locale's
    // afternoon text.
    const int shown = hours % 12 == 0 ? 12 : hours % 12;
    return QString::number(shown) + u':' + pad2(minutes) + u' ' + half;
}

QString TimeIntToText(int time, bool twelveHour)
{
    // Midnight stored as 0 is therefore blank too, while 30 shows as "00:30".
    if (time <= 0)
        return QString();
    return clockText(time / 100, time % 100, twelveHour);
}

QString TimeIntToStr(int time)
{
    if (time == 0)
        return QString();
    return TimeIntToText(time, SetupData().TimeAM_PM);
}

QString MinutesToText(int minutes, bool twelveHour)
{
    if (minutes <= 0)
        return QString();
    // 870 minutes give 14 hours and 30 minutes, so "14:30", or "02:30" plus any marker with
    // twelveHour.
    return clockText(minutes / 60, minutes % 60, twelveHour);
}

QString MinutesToTimeStr(qint16 minutes, bool twelveHour)
{
    // Joining the two conditions means the 12-hour form never appears here without its marker.
    return MinutesToText(minutes, twelveHour && SetupData().TimeAM_PM);
}

TFormatSettings &AppFormatSettings()
{
    // Created on the first call and shared by reference, so a change made by one caller is seen by
    // the others. Until InitFormatSettings runs it holds the struct's defaults.
    static TFormatSettings settings;
    return settings;
}

// The settings must be loaded before this runs, since their values are copied; a later change to
// them needs another call.
void InitFormatSettings()
{
    TFormatSettings &f = AppFormatSettings();
    const QLocale arabic(QLocale::Arabic);
    f.locale = arabic;
    // The locale gives a text but the field holds one character, so the first is taken, with a
    // fallback that keeps at(0) off an empty text.
    f.DecimalSeparator =
        arabic.decimalPoint().isEmpty() ? QChar(u'.') : arabic.decimalPoint().at(0);
    f.ThousandSeparator =
        arabic.groupSeparator().isEmpty() ? QChar(u',') : arabic.groupSeparator().at(0);
    f.CurrencyString = arabic.currencySymbol();
    f.LongDateFormat = arabic.dateFormat(QLocale::LongFormat);
    f.TimeAMString = arabic.amText();
    f.TimePMString = arabic.pmText();
    // The lists are emptied first because the loops append; a second call would otherwise leave 24
    // months.
    f.LongMonthNames.clear();
    f.ShortMonthNames.clear();
    for (int m = 1; m <= 12; ++m) {
        f.LongMonthNames << arabic.monthName(m, QLocale::LongFormat);
        f.ShortMonthNames << arabic.monthName(m, QLocale::ShortFormat);
    }
    f.LongDayNames.clear();
    f.ShortDayNames.clear();
    for (int d = 0; d < 7; ++d) {
        // Qt numbers Sunday 7, so d = 0 maps to 7 while 1 to 6 stay Monday to Saturday.
        const int qtDay = d == 0 ? 7 : d; // Sunday first
        f.LongDayNames << arabic.dayName(qtDay, QLocale::LongFormat);
        f.ShortDayNames << arabic.dayName(qtDay, QLocale::ShortFormat);
    }
    const QString separator = SetupData().DateSeparator;
    f.DateSeparator = separator.isEmpty() ? QChar(u'/') : separator.at(0);
    f.ShortDateFormat = SetupData().DateFormat;
    f.ShortTimeFormat = QStringLiteral("HH:mm");
    f.LongTimeFormat = QStringLiteral("hh:mm tt");
    // The integer dates of grids and prints take the same form.
    data::setIntegerDateText([](int date) { return DateIntToText(date); });
}

} // namespace norvane::shared
