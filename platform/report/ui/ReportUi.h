#pragma once
// The output calls of a report: preview (modal), print (at once, no dialog, one job per call),
// design (modal) and export. Long prepares and exports show progress. Preview, print and design
// go through the output backend in use (OutputBackend.h).
#include "platform/report/ReportExport.h"
#include "platform/report/ui/OutputBackend.h"

#include <QString>

class QWidget;

namespace norvane::report {

class Report;

// prepare() with a progress box; false with the report's errorString().
bool prepareReport(Report &report, QWidget *parent = nullptr);

// Shows the prepared pages (prepared first when there are none) in a modal preview window.
// False only when the output could not be written.
bool showPreview(Report &report, QWidget *parent = nullptr);

// Prints (prepared first when there are no pages) on the job's printer. False with the reason
// when there is no printer or the job fails; the caller shows its own message.
bool print(Report &report, const PrintJob &job = {}, QString *error = nullptr);

// Opens the designer on the report's template; true when the template was saved to its file,
// so the caller reads it back.
bool design(Report &report, QWidget *parent = nullptr);

// Writes the prepared pages (prepared first when there are none) to a file with progress.
bool exportTo(Report &report, const QString &fileName, ExportFormat format,
              QString *error = nullptr, QWidget *parent = nullptr);

} // namespace norvane::report
