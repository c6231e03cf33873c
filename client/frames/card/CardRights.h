#pragma once
// The rights and event guard of the cards' data sets (the master lists, the item card and the
// groups tree).
#include "platform/data/DataSet.h"

#include <QString>

namespace norvane::frames::card {

// The right on the screen key, or the box "You do not have permission to do this task" and the
// silent abort.
void requireCardRight(const QString &screenKey, const QString &right);
// The same refusal whatever the rights (a row no right lets anyone change).
[[noreturn]] void refuseCardRight();

// A data set event whose failed server call shows its text and ends like a refusal.
data::DataSet::Event guardedCardEvent(data::DataSet::Event event);

} // namespace norvane::frames::card
