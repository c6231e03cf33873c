#pragma once
// The bilingual texts of the voucher packages, in the interface language.
#include <QString>

namespace norvane::exchange {

QString ProcessDoneText();       // "Process done"
QString NoVoucherToExportText(); // "No voucher to export."
QString PackageUnreadableText(); // the package file cannot be read
QString UnknownItemText();       // an item of the package is missing here
QString UnknownUnitText();       // an item's unit of the package is missing here
QString UnknownStoreText();      // a store of the package is missing here

} // namespace norvane::exchange
