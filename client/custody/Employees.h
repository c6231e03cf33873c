#pragma once
// The employees screen (TEmpList, key "Emp_List", form "EmpList"): a row of the card frame whose
// side tree holds the departments (dbfirms, provider "Emp_ListFirmsdb") and whose list the
// employees of the chosen department (db1, provider "Emp_List"). A new
// employee takes the next number, that number as his code, the department and no working-time
// plan; Go to finds an employee by number in whatever department holds him, Find by name in the
// application's language; a manager manages a department or a group, never both; an employee
// that custody or asset records name is not deleted. Opened through the OpenEmployeesList hook.
#include "client/frames/card/MasterScreen.h"

#include <QList>

namespace norvane::frames::card {
class MasterCard;
class MasterCardModel;
} // namespace norvane::frames::card

namespace norvane::custody {

const frames::card::MasterScreen &TEmpList();

enum class EmpMsg {
    JumpCaption = 10,
    FindCaption = 11,
    NumberPrompt = 12,
    NamePrompt = 13,
    NoDepartments = 100,
    BadName = 101,
    NoNumber = 104,
    NoName = 105,
    DuplicateNumber = 107,
    BadNumber = 111,
    InUse = 120,
};

// Moves the employees with these numbers to the department in one statement; false when the
// server refused (its error shown).
bool moveEmployees(const QList<qint64> &employees, qint64 department);
// After a managed department or group was chosen in an edit: the other one is cleared.
void keepOneManaged(frames::card::MasterCardModel &model, const QString &chosenField);

// The grid's popup menu "Move to another dept." on an open employees card (once per card):
// the selected employees, or the current one, move to the department picked.
void addMoveMenu(frames::card::MasterCard *card);

// Installs the opener on its hook (registerCustodyScreens()).
void installEmployeesList();

} // namespace norvane::custody
