#pragma once
// The department picker (TDepSelect, " Select department"): the departments tree in a modal
// window on the picker frame. OK answers the current node's Firm_ID and sets name to its Arabic
// name when the interface runs right-to-left, else its English name; Cancel, Esc or an empty
// tree answer 0 and "". A failed load is shown and the window stays empty.
//
//   QString name;
//   const Currency firm = custody::PickDepartment(name);
//
// Scripted answers (ScopedPickerAnswers, picker "DepSelect") are rows with the fields
// "Firm_id", "Desc_Name_a" and "Desc_Name_e".
#include "platform/core/Currency.h"

#include <QString>

namespace norvane::custody {

Currency PickDepartment(QString &name);

} // namespace norvane::custody
