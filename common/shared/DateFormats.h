#pragma once
// Integer dates yyyymmdd and times hhmm as text, typed dates read back by the settings' date
// format, today's date by the program's clock, and the program's format settings.
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace norvane::shared {

// ---- Integer dates ----

int DateIntYear(int date);
int DateIntMonth(int date);
int DateYear(const QDate &date);
int DateMonth(const QDate &date);
// Today by the program's clock, as yyyymmdd.
int TodayInt();
// 20240305 -> "05/03/2024".
QString DateIntToDMY(int date);
// 20240305 -> "05-03-2024".
QString DateIntToStrDMY(int date);
// 20240305 -> "2024-03-05".
QString DateIntToStrYMD(int date);
// The year-first form while the application is right-to-left, else the day-first form.
QString DateIntToStrByLang(int date);
// The one form dates are shown in on screens, in boxes, grids and prints: the settings'
// DateFormat with its "/" as DateSeparator ("dd/mm/yyyy" with "-": 20240305 -> "05-03-2024").
// No date (0 or less) is blank.
QString DateIntToText(int date);

// "Fri. 15 March, 2024" (Hijri month names for a Hijri date) in the interface language;
// without the day name the text starts with the blank. Empty for no date.
QString LongDateText(int date, bool withDayName);
// With UseHijri off: LongDateText(date, true). With it on: "Mon 11 March 2024", the weekday
// taken dayShift days earlier, the month named in the date's own calendar; withTime appends the
// time of that day in parentheses. Empty for an impossible date.
QString DateIntToLongText(int date, int dayShift = 0, bool withTime = false);

// ---- Typed dates ----

// Day, month and year cut at blanks, - . / : or \ in the order of SetupData().DateFormat; a
// part that is no number reads as 0 and a one- or two-digit year means 2000 + year. Nothing
// checks that the day exists.
int ParseDateText(const QString &text);
// A date typed in the settings' format (any of the separators ParseDateText cuts at), with its
// four-digit year first ("2024-01-10") or as eight digits yyyymmdd, as yyyymmdd; a blank text
// is 0 and a text that is no existing date is -1.
int TextToDateInt(const QString &text);
// The edit mask of a date in the settings' format: "dd/mm/yyyy" with "-" -> "!00-00-0000;1;_".
QString DateEditMask();
// The same mask in QLineEdit's form: "!00-00-0000;1;_" -> "00-00-0000;_". Taken whole, Qt
// would read the ";1" as two more characters of the mask.
QString QtDateEditMask();

// ---- Integer times ----

// hhmm as "h:mm AM/PM" (12-hour times in the settings) or "h:mm".
QString FormatTimeInt(int time);
// hhmm as "hh:mm"; twelveHour adds the marker ("a"/"p", or "ص"/"م" while right-to-left, only
// when the settings show 12-hour times) and takes 12 off the hours above 12. Empty for <= 0.
QString TimeIntToText(int time, bool twelveHour);
// Empty for 0, else TimeIntToText(time, SetupData().TimeAM_PM).
QString TimeIntToStr(int time);
// A count of minutes as a clock time, the hours not taken modulo 24 (1500 -> "25:00"); the
// marker and the 12-hour form as TimeIntToText. Empty for <= 0.
QString MinutesToText(int minutes, bool twelveHour);
// MinutesToText(minutes, twelveHour and SetupData().TimeAM_PM).
QString MinutesToTimeStr(qint16 minutes, bool twelveHour);

// ---- Format settings ----

// The number, date and time formats that reports and documents use.
struct TFormatSettings {
    QLocale locale = QLocale::c();
    QChar DecimalSeparator = u'.';
    QChar ThousandSeparator = u',';
    QString CurrencyString;
    QChar DateSeparator = u'/';
    QString ShortDateFormat;
    QString LongDateFormat;
    QString ShortTimeFormat;
    QString LongTimeFormat;
    QString TimeAMString;
    QString TimePMString;
    QStringList LongMonthNames;
    QStringList ShortMonthNames;
    QStringList LongDayNames; // Sunday first
    QStringList ShortDayNames;
};

// The program's format settings.
TFormatSettings &AppFormatSettings();
// Fills AppFormatSettings from the Arabic locale, then takes the date separator and the short
// date format from the settings; times "HH:mm" (short) and "hh:mm tt" (long). The integer
// dates of grids and prints then show as DateIntToText.
void InitFormatSettings();

} // namespace norvane::shared
