#pragma once
// Readers of data-set fields and variants that never raise: a null, a malformed value or any
// error while reading gives 0, false, "0" or the empty text, so business code needs no guards.
// A null field pointer counts as an error.
#include "platform/core/Currency.h"

#include <QString>
#include <QVariant>

namespace norvane::data {
class Field;
}

namespace norvane::shared {

using data::Field;

// The integer value; with useOldValue the old value's text read as an integer. 0 on error.
int FieldAsInt(const Field *field, bool useOldValue = false);
// "0" for null, else the integer as decimal text.
QString FieldIntText(const Field *field);
// The field's text; empty on error.
QString FieldText(const Field *field);
// The field's text, or "0" when it is blank.
QString FieldTextOrZero(const Field *field);
// Empty for null, else the field's text.
QString FieldTextOrEmpty(const Field *field);
bool FieldAsBool(const Field *field);
// "1" when the value is true, else "0".
QString FieldBoolText(const Field *field);
// The amount; with useOldValue the old value's text read as a decimal number. 0 on error.
Currency FieldAsCurr(const Field *field, bool useOldValue = false);
// "0" for null, else the amount as text in the program's number format.
QString FieldCurrText(const Field *field);
// The value (or old value) as a floating number, for signatures that must return one; 0 for a
// null current value or on error.
double FieldAsBcdFloat(const Field *field, bool old = false);
// The year and month of the field's integer date yyyymmdd (current or old value).
int FieldDateYear(const Field *field, bool useOldValue = false);
int FieldDateMonth(const Field *field, bool useOldValue = false);
// The SQL literal of a Boolean field: "1" for true (both engines), "0" for false or on error.
QString FieldSqlBool(const Field *field);

// The value as an amount by the one conversion (currencyFromVariant): true is 1, 0 when not a
// number.
Currency VarAsCurr(const QVariant &value);
// VarAsCurr as text in the program's number format.
QString VarCurrText(const QVariant &value);
// The value's text as an integer; 0 when it is not one.
int VarAsInt(const QVariant &value);
// The value as a 64-bit integer in decimal; "0" when it is not one.
QString VarInt64Text(const QVariant &value);
// The value's text (Booleans "TRUE"/"FALSE"), or "0" when it is blank.
QString VarTextOrZero(const QVariant &value);
// The server's form: Booleans "True"/"False", and "0" only for an empty text (blanks count).
QString ServerVarTextOrZero(const QVariant &value);

} // namespace norvane::shared
