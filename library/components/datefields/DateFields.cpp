/*
 * Gives the data layer callbacks that format, parse and filter integer dates and times with the
 * library's text routines. The parsers report a refusal in a TextValue, which valueOrThrow turns
 * into a DataError carrying the message. The rules for typed text first catch the inputs that get
 * a message box and an empty value, then parse as the plain rules do.
 */
#include "library/components/datefields/DateFields.h"

#include "library/components/core/BiDi.h"
#include "library/components/core/Prompt.h"
#include "library/components/dates/DateTimeText.h"

namespace n47 {

namespace {

int valueOrThrow(const TextValue &v)
{
    if (!v.ok())
        throw norvane::data::DataError(v.message);
    return v.value;
}

} // namespace

void InstallDateFieldRules()
{
    norvane::data::setRightToLeftProbe([] { return IsRightToLeft(); });
    norvane::data::IntDateTimeRules rules;
    rules.dateToText = [](int date) { return DateFieldText(date); };
    rules.textToDate = [](const QString &text) { return valueOrThrow(StringToDate(text)); };
    rules.timeToText = [](int time, bool format24) { return TimeFieldText(time, format24); };
    rules.textToTime = [](const QString &text, bool format24) {
        return valueOrThrow(ParseTimeText(text, format24));
    };
    // Typed into a control: an empty date, or a text the clock parser refuses, shows the box and
    // leaves the field empty; other refusals go back to the control.
    rules.typedDate = [](const QString &text) -> QVariant {
        // StringToDate accepts an empty text as -1, so it has to be caught before the parse.
        if (text.isEmpty()) {
            PromptError(IncorrectNumberMessage());
            return QVariant();
        }
        return valueOrThrow(StringToDate(text));
    };
    rules.typedTime = [](const QString &text, bool format24) -> QVariant {
        QString clock = text;
        clock.replace(u'.', u':');
        // The clock parser is asked for both formats, so "25:00" ends here with the box and not
        // with ParseTimeText's range message.
        if (!ParseClockText(clock)) {
            PromptError(IncorrectNumberMessage());
            return QVariant();
        }
        return valueOrThrow(ParseTimeText(text, format24));
    };
    rules.dateChar = [](QChar c) { return IsValidDateChar(c); };
    rules.timeChar = [](QChar c, bool format24) { return IsValidTimeChar(c, format24); };
    norvane::data::setIntDateTimeRules(rules);
}

} // namespace n47
