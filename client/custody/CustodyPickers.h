#pragma once
// The custody module's pickers: custody items (FormSelectCustody), the unit of one custody item
// (FormSelectCustodyUnit) and employees (EmpChoose, behind PickEmployee and
// PickEmployeeIdText). Each is a modal window on the picker frame answering the chosen key or
// its cancel value.
//
//   const QString item = custody::SelectCustody();          // "" on cancel
//   const qint16 unit = custody::SelectCustodyUnit(item);   // 0 on cancel or no unit
//
// Scripted answers (ScopedPickerAnswers) are rows with these fields:
//   FormSelectCustody: "Custody_id"; FormSelectCustodyUnit: "Unit_id"; EmpChoose: "Emp_id".
#include <QString>

namespace norvane::data {
class Field;
}

namespace norvane::custody {

// The custody items, empty until a name is typed (a prefix of the interface language's name)
// or a sort chosen: the chosen code; "" on cancel, or at once while a custody item picker is
// open.
QString SelectCustody();
// The items meeting criteria (a condition on Custody_List built from quoted values), without
// the search line: the chosen code; "" on cancel, when already open, or on any error.
QString SelectCustodyWhere(const QString &criteria);

// The unit of one custody item: its Unit_id; 0 on cancel, when the item's unit is not in the
// units list ("No records."), or when the window is already open.
qint16 SelectCustodyUnit(const QString &custodyId);
qint16 SelectCustodyUnitOfField(const data::Field *custodyField);

// The employee picker: the chosen Emp_id as whole-number text, "" on cancel. The first row is
// chosen as the list opens, so Enter at once answers it.
QString TEmpChoose();
// Installs TEmpChoose on the program's employee-picker hook (registerCustodyScreens()).
void installEmployeePicker();

} // namespace norvane::custody
