/*
 * Makes sure a report has pages and then passes it to its output. Preview, print and export go
 * through ensurePrepared, which prepares only when there are no pages yet; design skips that step.
 * Preview, print and design end in the output backend, while export writes the prepared pages
 * through exportPrepared.
 */
#include "platform/report/ui/ReportUi.h"

#include "platform/report/Report.h"
#include "platform/report/ui/ProgressBox.h"

namespace norvane::report {

namespace {

bool ensurePrepared(Report &report, QWidget *parent)
{
    return report.prepared().pageCount() > 0 || prepareReport(report, parent);
}

} // namespace

bool prepareReport(Report &report, QWidget *parent)
{
    ProgressBox progress(parent, "جاري إعداد التقرير...", "Preparing the report...");
    // The caller's own hook is kept and still called for each report of progress. It must be put
    // back after prepare(), because the lambda refers to locals that end with this function.
    auto previous = report.onProgress;
    report.onProgress = [&](int pages) {
        progress.set(pages, 0);
        if (previous)
            previous(pages);
    };
    const bool ok = report.prepare();
    report.onProgress = previous;
    return ok;
}

bool showPreview(Report &report, QWidget *parent)
{
    ensurePrepared(report, parent);
    return outputBackend().preview(report, parent);
}

bool print(Report &report, const PrintJob &job, QString *error)
{
    if (!ensurePrepared(report, nullptr)) {
        if (error)
            *error = report.errorString();
        return false;
    }
    return outputBackend().print(report, job, error);
}

bool design(Report &report, QWidget *parent)
{
    return outputBackend().design(report, parent);
}

bool exportTo(Report &report, const QString &fileName, ExportFormat format, QString *error,
              QWidget *parent)
{
    if (!ensurePrepared(report, parent)) {
        if (error)
            *error = report.errorString();
        return false;
    }
    ProgressBox progress(parent, "جاري التصدير...", "Exporting...");
    return exportPrepared(report.prepared(), fileName, format, error, templateId(report),
                          [&](int done, int total) { progress.set(done, total); });
}

} // namespace norvane::report
