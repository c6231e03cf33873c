#pragma once
// Exporting a prepared report to a file, and the output sink: a folder where preview, print and
// design write the prepared pages as PDF and JSON instead of showing anything (tests, runs
// without a display).
#include <QString>
#include <QStringList>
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

// The sink folder: the one set by code, else NORVANE_REPORT_SINK; empty when outputs are real.
QString outputSink();
void setOutputSink(const QString &folder);
// Printer names that refuse jobs while the sink is set, as a printer that cannot be reached
// does; every other name takes the job into the sink.
QStringList sinkOfflinePrinters();
void setSinkOfflinePrinters(const QStringList &names);

// The template id of a report: its file's name without the suffix ("460" for .../460.fr3),
// "report" when it came from no file.
QString templateId(const Report &report);

// Writes <template id>-<n>.pdf and .json of the report's prepared pages into the sink, n the
// first free number from 1; the JSON also names the action ("preview", "print", "design"), the
// template's file and, for a print, the printer asked for. Answers the PDF's path, or empty
// with the reason.
QString writeToSink(const Report &report, const QString &action, QString *error = nullptr,
                    const QString &printer = QString());

} // namespace norvane::report
