#pragma once
// What the reports of this folder share: a drop list of a criteria screen filled from a table,
// as a lookup combo limited to its list (each row's name shown in both languages, its key kept
// behind it; no choice at first, a choice made before a refill kept while its key is listed),
// a date typed, and the condition of a period on a date field.
#include "client/frames/criteria/CriteriaScreenModel.h"

namespace norvane::reports {

void fillLookupList(frames::criteria::DropList &list, const QString &provider, const QString &sql,
                    const QString &keyField, const QString &nameField);

// Chooses the entry of that key; false (no choice) when the list does not hold it.
bool chooseLookup(frames::criteria::DropList &list, qint64 key);

// A date typed in the settings' format; a text that is no day of the calendar ends the action
// with the conversion error.
int dateFromText(const QString &text);

// "<field> = <from>" for one day, else "<field> Between <from> And <to>".
QString periodCondition(const QString &field, int from, int to);

} // namespace norvane::reports
