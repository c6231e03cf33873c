#pragma once
// The integer date and time fields of the client data set with the library's text rules:
// dates shown as "11-3-2024" and typed Gregorian or Hijri, times as "09:05" or "02:35 pm".
#include "platform/data/Field.h"

namespace n47 {

using Tk47DateField = norvane::data::DateField;
using Tk47TimeField = norvane::data::TimeField;

// Gives the data layer the library's date and time texts, its characters, its "Incorrect
// number." box for text typed into a control, and the application's language for its messages.
// Both programs call it once at start-up, before any data set opens.
void InstallDateFieldRules();

} // namespace n47
