#pragma once
// Loading a report template for the interface language from the home's "Reports" folder and
// setting the variables every template may use: the firm's name, address and telephone, the
// voucher footers, the program's name, the print date and the caller's extras.
//
//   report::Report rep;
//   if (LoadReport(rep, "422", 0)) report::print(rep, {SetupData().DefaultPrinter});
//
// Template choice by mode: 1 the plain "<name>.fr3"; 2 "<name>_e.fr3"; any other the file of
// the interface language ("<name>.fr3" in Arabic, "<name>_e.fr3" then "<name>e.fr3" in
// English). The plain file is the last resort. Text values go to the engine as quoted texts,
// so a quote in a firm's name prints as typed. The printer is named by the print call.
#include "common/settings/SetupRecord.h"
#include "common/shared/DocumentRecords.h"
#include "platform/report/Report.h"

#include <QString>

namespace norvane::printing {

// The telephone text: "Phone:" and the telephone, then, after two blanks when something
// precedes, "Fax:" and the fax; parts that are empty are left out.
QString PhoneText(const QString &phone, const QString &fax, const QString &phoneLabel,
                  const QString &faxLabel);

bool LoadReport(report::Report &report, const QString &name, int mode);
// languageFileFound becomes false when the plain file had to be used (else it is left as is).
bool LoadReportEx(report::Report &report, const QString &name, const shared::TVarRec &vars,
                  int mode, bool &languageFileFound);
bool LoadReportWithSetup(const shared::TAppSetupDataRec &settings, report::Report &report,
                         const QString &name, int mode, bool &languageFileFound,
                         const shared::TVarRec &vars);
// The English file is "<name>e.fr3". The first page takes the orientation and a paper of
// 10 x width by 10 x height tenths of a millimetre (85 x 120 gives 85 mm by 120 mm).
bool LoadReportPage(report::Report &report, const QString &name, bool landscape, int width,
                    int height, int mode);

} // namespace norvane::printing
