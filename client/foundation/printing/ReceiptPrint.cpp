/*
 * Puts one receipt out by a single choice of designer, preview or printer; the two routes differ
 * in how a failure surfaces. For the receipt printers it becomes a message box and the work goes
 * on; for the default printer it becomes an exception that the caller has to handle.
 */
#include "client/foundation/printing/ReceiptPrint.h"

#include "library/components/core/Exceptions.h"
#include "library/components/core/Prompt.h"
#include "platform/report/ui/ReportUi.h"

#include <QApplication>

namespace norvane::printing {

namespace {

// One output of the report on the printer; false with the reason when it could not be done.
bool output(report::Report &report, const QString &printer, bool preview, bool design,
            QString &error)
{
    if (design) {
        report::design(report, QApplication::activeWindow());
        return true;
    }
    if (preview)
        return report::showPreview(report, QApplication::activeWindow());
    return report::print(report, {printer}, &error);
}

// Treats a std::exception from the output like a false result, so both end in the same message and
// the caller can go on to the second printer.
void toReceiptPrinter(report::Report &report, const QString &printer, bool preview, bool design,
                      const QString &failure)
{
    QString error;
    bool ok = false;
    try {
        ok = output(report, printer, preview, design, error);
    } catch (const std::exception &) {
        ok = false;
    }
    if (!ok)
        n47::PromptError(failure);
}

} // namespace

void PrintReceiptReport(report::Report &report, bool toReceiptPrinters, bool preview, bool design)
{
    const shared::TAppSetupDataRec &s = shared::SetupData();
    if (toReceiptPrinters) {
        toReceiptPrinter(report, s.ReceiptPrinter, preview, design,
                         QStringLiteral("unable to connect ReceiptPrinter 1"));
        if (s.UsetwoReceiptsprinters)
            toReceiptPrinter(report, s.ReceiptPrinter2, preview, design,
                             QStringLiteral("unable to connect ReceiptPrinter 2"));
        return;
    }
    // An empty name prints on the system's default printer.
    QString error;
    // PreviewReceipt decides here; the preview argument counts only for the receipt printers.
    if (!output(report, s.DefaultPrinter, s.PreviewReceipt, design, error))
        throw n47::Exception(error);
}

} // namespace norvane::printing
