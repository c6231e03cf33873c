#include "client/foundation/printing/ReportOutput.h"

#include "client/foundation/pictures/ListImage.h"
#include "common/settings/SetupRecord.h"
#include "library/components/core/Prompt.h"
#include "platform/report/ui/ReportUi.h"

#include <QApplication>

namespace norvane::printing {

namespace {

// The firm's logo into the pictures described "Logo", read once per output; the downloaded
// copy is kept for the next print.
void fillLogo(report::Report &report)
{
    if (shared::SetupData().LogoPath.isEmpty())
        return;
    static access::TList_Image *pictures = new access::TList_Image(qApp);
    for (report::Band *band : report.layout().allBands())
        for (const auto &o : band->objects)
            if (o->kind == report::ObjectKind::Picture
                && o->description.compare(QStringLiteral("Logo"), Qt::CaseInsensitive) == 0)
                pictures->LaodRepImages_(*o);
}

} // namespace

void OutputReport(report::Report &report, bool design, QWidget *parent, const QString &printer)
{
    if (design) {
        report::design(report, parent);
        return;
    }
    fillLogo(report);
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
    QString error;
    if (!report::print(report, {printer.isEmpty() ? s.DefaultPrinter : printer}, &error))
        n47::PromptError(error);
}

void DesignPrepared(report::Report &report, QWidget *parent)
{
    if (report::prepareReport(report, parent))
        report::design(report, parent);
    else if (report.pageCount() > 0)
        n47::PromptError(report.errorString());
}

} // namespace norvane::printing
