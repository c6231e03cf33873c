#pragma once
// Exporting a prepared report to a file, and writing its pages into a sink folder as PDF and
// JSON (the folder output backend, ui/OutputBackend.h).
#include <QString>
#include <functional>

namespace norvane::report {

class PreparedReport;
class Report;

enum class ExportFormat { Pdf, Xlsx, Csv };

// The format named by a file's suffix (".pdf", ".xlsx", ".csv"); false for any other.
bool exportFormatOf(const QString &fileName, ExportFormat *format);
QString exportSuffix(ExportFormat format);

// Writes the prepared pages; false with the reason, and no file left behind. progress gets the
// pages done and the page count.
bool exportPrepared(const PreparedReport &prepared, const QString &fileName, ExportFormat format,
                    QString *error = nullptr, const QString &title = QString(),
                    const std::function<void(int done, int total)> &progress = {});

// The template id of a report: its file's name without the suffix ("460" for .../460.fr3),
// "report" when it came from no file.
QString templateId(const Report &report);

// Writes <template id>-<n>.pdf and .json of the report's prepared pages into the folder, n the
// first free number from 1; the JSON also names the action ("preview", "print", "design"), the
// template's file and, for a print, the printer asked for. Answers the PDF's path, or empty
// with the reason.
QString writeToSink(const Report &report, const QString &folder, const QString &action,
                    QString *error = nullptr, const QString &printer = QString());

} // namespace norvane::report
