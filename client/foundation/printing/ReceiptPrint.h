#pragma once
// Output of a prepared receipt: on the receipt printer, and the second one when the settings
// use two; otherwise on the default printer or in the preview.
#include "client/foundation/printing/ReportLoad.h"

namespace norvane::printing {

// toReceiptPrinters: receipt printer 1, then printer 2 when UsetwoReceiptsprinters; each one
// that fails shows "unable to connect ReceiptPrinter 1" (or 2) once without stopping the other.
// design opens the designer, else preview shows the preview, else the receipt prints.
// Otherwise: the default printer of the settings; the designer, the preview when
// PreviewReceipt, else printing; a failure raises n47::Exception with the reason.
void PrintReceiptReport(report::Report &report, bool toReceiptPrinters, bool preview, bool design);

} // namespace norvane::printing
