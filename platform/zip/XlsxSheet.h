#pragma once
// The cells of the first sheet of an XLSX workbook, as texts: shared, inline and formula
// strings as written, numbers in their shortest form ("12", "2.5"), booleans as "1"/"0".
// Rows and columns keep their places (a missing cell is an empty text; trailing empty cells
// are dropped).
//
//   QList<QStringList> rows;
//   if (!archive::ReadXlsxSheet(file, rows, &error)) ...
#include <QList>
#include <QString>
#include <QStringList>

namespace norvane::archive {

bool ReadXlsxSheet(const QString &file, QList<QStringList> &rows, QString *error = nullptr);

} // namespace norvane::archive
