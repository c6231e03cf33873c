#pragma once
// How integer dates and times are shown and typed in data fields: "11-3-2024", "09:05",
// "02:35 pm", and the parsers that turn typed text back into yyyymmdd and hhmm.
#include <QChar>
#include <QString>

#include <optional>

namespace n47 {

// Why a typed date or time was refused.
enum class TextValueError {
    None,
    NotANumber,   // a part is not an integer, or the text is no time at all
    InvalidDate,  // "Invalid date value."
    InvalidHijri, // "Invalid Hijri date."
    InvalidTime,  // "Invalid Time value."
};

// The value of a parsed text, or the reason and the message (in the application's language)
// why it was refused.
struct TextValue {
    int value = 0;
    TextValueError error = TextValueError::None;
    QString message;

    bool ok() const { return error == TextValueError::None; }
};

// Messages in the application's language.
QString InvalidDateMessage();     // "Invalid date value."
QString InvalidHijriMessage();    // "Invalid Hijri date."
QString InvalidTimeMessage();     // "Invalid Time value."
QString IncorrectNumberMessage(); // "Incorrect number."

// Display and edit text of a date: day and month without leading zeros, the year as four
// digits: 20240311 -> "11-3-2024".
QString DateFieldText(int date);

// Typed date text -> yyyymmdd. The text holds day, month and year separated by runs of
// - . / : or \. The year is Gregorian from 1900 to 2100 (the day must exist) or Hijri from
// 1300 to 1500 (day up to 30). An empty text gives the value -1 (no date).
TextValue StringToDate(const QString &text);

// The characters a date field lets the user type.
bool IsValidDateChar(QChar ch);

// Display and edit text of a time: 24-hour "09:05"; 12-hour "02:35 pm" (" م"/" ص" while the
// application is right-to-left), with hour 0 shown as 12.
QString TimeFieldText(int time, bool format24);

// Typed time text -> hhmm. 24-hour: hour and minute separated by "." or ":". 12-hour: read by
// the clock parser below. An hour above 23 or a minute above 59 is "Invalid Time value.".
TextValue ParseTimeText(const QString &text, bool format24);

// The clock parser of typed times: "h:m" or "h:m:s" ("." counts as ":"), with an optional
// morning/afternoon marker before or after (am, pm, a, p in any case, or ص, م); without a
// marker the hour is 0..23, with one 1..12 (then "h" alone will do). Nothing when the text is
// no time.
std::optional<int> ParseClockText(const QString &text);

// The characters a time field lets the user type.
bool IsValidTimeChar(QChar ch, bool format24);

} // namespace n47
