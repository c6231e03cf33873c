/*
 * Prints the commission agents list in one pass, without a criteria screen. The print procedure
 * supplies the right check, the report and the data set; the template is loaded before the query
 * runs, so a missing template costs no database read.
 */
#include "client/reports/lists/Rep405_CommList.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/printing/PrintProcedure.h"
#include "client/foundation/printing/ReportOutput.h"
#include "client/foundation/ui/ScreenTexts.h"

namespace norvane::reports {

using printing::OutputReport;
using printing::PrintProcedure;
using printing::PrintRights;

void PrintRep405()
{
    const QString unit = QStringLiteral("Rep405_CommList");
    PrintProcedure p(unit, PrintRights::Raise);
    if (!p.allowed())
        return;
    // A missing template ends the print after the loader's message.
    if (!printing::LoadReport(p.rep, QStringLiteral("405"), -1))
        return;
    p.rep.bindDataSet(QStringLiteral("dbx"), &p.db1);
    // The rows are opened after binding but before the output; a failed open ends the print, so no
    // empty list goes out.
    if (!dataaccess::OpenQuery(p.db1, unit, clientui::ScreenTexts::of(unit).msg1(1)))
        return;
    OutputReport(p.rep, false);
    p.rep.unbind(QStringLiteral("dbx"));
}

} // namespace norvane::reports
