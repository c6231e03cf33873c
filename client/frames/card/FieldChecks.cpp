/*
 * Compares a field's values as text, so the number 5 and the text 5 count as the same.
 */
#include "client/frames/card/FieldChecks.h"

#include "platform/data/Field.h"

namespace norvane::frames::card {

bool isBlank(const data::Field *f)
{
    return !f || f->asString().trimmed().isEmpty();
}

bool isNewOrChanged(const data::Field *f)
{
    const QVariant stored = f->oldValue();
    return !stored.isValid() || stored.toString() != f->value().toString();
}

} // namespace norvane::frames::card
