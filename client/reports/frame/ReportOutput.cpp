/*
 * Sends a loaded report to the designer, the preview window or a printer. The designer gets it
 * unprepared, while preview and printing go on only once its pages have been prepared.
 */
#include "client/reports/frame/ReportOutput.h"

#include "common/settings/SetupRecord.h"
#include "library/components/core/Prompt.h"
#include "platform/report/ui/ReportUi.h"

namespace norvane::reports {

void OutputReport(access::TfrxReport &report, bool design, QWidget *parent)
{
    if (design) {
        report::design(report, parent);
        return;
    }
    if (!report::prepareReport(report, parent)) {
        // An empty report (its template missing, which the loader said) has nothing to show.
        if (report.pageCount() > 0)
            n47::PromptError(report.errorString());
        return;
    }
    const shared::TAppSetupDataRec &s = shared::SetupData();
    if (s.PreviewReceipt) {
        report::showPreview(report, parent);
        return;
    }
    // A printer named in the report itself wins; the settings' default serves only reports that
    // name none.
    const QString printer = report.PrinterName.isEmpty() ? s.DefaultPrinter : report.PrinterName;
    QString error;
    if (!report::print(report, printer, &error))
        n47::PromptError(error);
}

} // namespace norvane::reports
