#pragma once
// The one output step of every report and print: the designer when the Design box is ticked;
// otherwise the report is prepared and, when it prepared, previewed (PreviewReceipt) or sent at
// once to the printer named (the default printer of the settings when none is). A report whose
// template did not load still goes through here: it is empty and belongs to the file the loader
// tried first, so the designer creates that file.
#include "client/foundation/printing/ReportLoad.h"

class QWidget;

namespace norvane::printing {

void OutputReport(report::Report &report, bool design, QWidget *parent = nullptr,
                  const QString &printer = QString());
// Prepares the report and, when it prepared, opens the designer on it with its data.
void DesignPrepared(report::Report &report, QWidget *parent = nullptr);

} // namespace norvane::printing
