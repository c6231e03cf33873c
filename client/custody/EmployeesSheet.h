#pragma once
// The employees of the department shown, to a spreadsheet and back. The sheet holds a title
// row in the language in use, then one employee a row in the columns of employeeSheetColumns().
// Reading a sheet back, a row whose number the department holds changes that employee; any
// other row is a new employee of the department (a blank number takes the next one). Every row
// is saved as if typed on the card: the card's rights and checks hold, and the first refused
// row stops the import, the rows before it kept.
//
//   exportEmployees(card->model(), "/tmp/staff.xlsx", &error);
//   const int saved = importEmployees(card->model(), "/tmp/staff.xlsx");
#include <QString>
#include <QStringList>

namespace norvane::frames::card {
class MasterCard;
class MasterCardModel;
} // namespace norvane::frames::card

namespace norvane::custody {

const QStringList &employeeSheetColumns();

// The department's employees as the list shows them into an XLSX file; false (error set) when
// it could not be written. A card being edited writes nothing.
bool exportEmployees(frames::card::MasterCardModel &model, const QString &file, QString *error);

// The rows of the sheet saved as employees of the current department; answers how many were
// saved. A file that cannot be read, or a refused row, is told in a box.
int importEmployees(frames::card::MasterCardModel &model, const QString &file);

// The Import and Export buttons on an open employees card (once per card), each asking for
// its file.
void addSheetButtons(frames::card::MasterCard *card);

} // namespace norvane::custody
