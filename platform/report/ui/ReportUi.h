#pragma once
// The output calls of a report: preview (modal), print (at once, no dialog, one job per call),
// design (modal) and export. Long prepares and exports show progress. With an output sink set
// (ReportExport.h) preview, print and design write PDF and JSON there and show nothing.
#include "platform/report/ReportExport.h"

#include <QString>

class QWidget;

namespace norvane::report {

class Report;

// prepare() with a progress box; false with the report's errorString().
bool prepareReport(Report &report, QWidget *parent = nullptr);

// Shows the prepared pages (prepared first when there are none) in a modal preview window.
// False only when the sink could not be written.
bool showPreview(Report &report, QWidget *parent = nullptr);

// Prints on the printer of that name (empty: the default). False with the reason when there is
// no printer or the job fails; the caller shows its own message.
bool print(Report &report, const QString &printerName = QString(), QString *error = nullptr);

// Opens the designer on the report's template; true when the template was saved to its file,
// so the caller reads it back.
bool design(Report &report, QWidget *parent = nullptr);

// Writes the prepared pages (prepared first when there are none) to a file with progress.
bool exportTo(Report &report, const QString &fileName, ExportFormat format,
              QString *error = nullptr, QWidget *parent = nullptr);

} // namespace norvane::report
