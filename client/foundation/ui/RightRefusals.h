#pragma once
// The refusal of an action the logged-in user has no right to: the bilingual box, then the
// silent abort, so the calling handler ends without a second message. A screen key the rights
// do not list is allowed.
//
//   RequireEditRight("Stock_In");   // returns true, or refuses and aborts
#include <QString>

class QWidget;

namespace norvane::clientui {

bool RequireAddRight(const QString &screenKey);
bool RequireEditRight(const QString &screenKey);
bool RequireDeleteRight(const QString &screenKey);
bool RequireOpenRight(const QString &screenKey);
// The same as RequireEditRight and RequireDeleteRight.
bool AssertEditRight(const QString &screenKey);
bool AssertDeleteRight(const QString &screenKey);

// Every time and date-time editor among the form's children shows "hh:mm AP" when the settings
// show 12-hour times, else "HH:mm", left to right in both languages.
void SetTimePickerFormat(QWidget *form);

} // namespace norvane::clientui
