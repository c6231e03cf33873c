#pragma once
// The prints of one record of the asset register, each under the Open right of its key
// (refused silently) and always previewed: the asset card with its additional information and
// depreciation schedule (C_400), the maker (C_402), dealer (C_403) and employee (C_405)
// cards, the check-out or check-in voucher (C_406) and the removal voucher (C_407). A missing
// template prints nothing after the loader's message. Installed into the print hooks the
// screens call by installCustodyPrints().
#include <QtGlobal>

namespace norvane::custody {

void PrintAssetCard(qint32 assetId);
void PrintMakerCard(qint32 makerId);
void PrintDealerCard(qint32 dealerId);
void PrintEmployeeCard(qint32 empId);
void PrintAssetCheckOutIn(qint32 transId);
void PrintAssetRemoval(qint32 transId);

void installCustodyPrints();

} // namespace norvane::custody
