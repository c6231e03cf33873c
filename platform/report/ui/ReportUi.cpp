#include "platform/report/ui/ReportUi.h"

#include "platform/report/Report.h"
#include "platform/report/ui/PreviewWindow.h"
#include "platform/report/ui/ProgressBox.h"
#include "platform/report/ui/ReportDesigner.h"
#include "platform/report/ui/ReportPrinting.h"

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
    if (!outputSink().isEmpty())
        return !writeToSink(report, QStringLiteral("preview")).isEmpty();
    PreviewWindow window(parent);
    window.setReport(&report.prepared(), templateId(report));
    window.exec();
    return true;
}

bool print(Report &report, const QString &printerName, QString *error)
{
    if (!ensurePrepared(report, nullptr)) {
        if (error)
            *error = report.errorString();
        return false;
    }
    if (!outputSink().isEmpty()) {
        if (sinkOfflinePrinters().contains(printerName, Qt::CaseInsensitive)) {
            if (error)
                *error = QStringLiteral("Printer %1 is not available").arg(printerName);
            return false;
        }
        return !writeToSink(report, QStringLiteral("print"), error, printerName).isEmpty();
    }
    return printToPrinter(report.prepared(), printerName, error, templateId(report));
}

bool design(Report &report, QWidget *parent)
{
    if (!outputSink().isEmpty()) {
        report.prepare();
        writeToSink(report, QStringLiteral("design"));
        return false;
    }
    ReportDesigner designer(report, parent);
    designer.exec();
    return designer.saved();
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
