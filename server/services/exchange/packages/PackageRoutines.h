#pragma once
// The server's package importers, one per kind of exchange package, the exporters of the branch
// downloads, and their registration as exchange routines (registerPackageRoutines(), from the
// server's wiring).
// Each reads its document whole with the kind's checked reader before it writes anything (a text,
// or an uploaded package file read as a stream), binds every value, and writes in one transaction
// on the importer's connection (PackageImportRun).
//
//   QString ids;
//   TImportVoucher imp(conn, false);
//   if (!ImportItemTransfers(imp, xml, ids, "12")) ... imp.ErrorMsg
#include "server/services/exchange/ExchangeRoutines.h"

namespace norvane::exchange {

// Each voucher becomes a new document of Trans_type (an integer text) numbered by GetNextID,
// from "FromStock" to "ToStock"; IdList gets the sender's numbers (", " between them).
bool ImportItemTransfers(TImportVoucher &imp, const PackageText &XmlStr, QString &IdList,
                         const QString &Trans_type);
// The item master: every table's rows updated or inserted by key; the text kept whole as the
// home's "norvane-server.XML".
bool ImportItemsData(TImportVoucher &imp, const PackageText &XmlStr, ImportProgress &progress);
// Stores updated or inserted by number ("Phone" and "Contact" are not taken).
bool ImportStores(TImportVoucher &imp, const PackageText &XmlStr);
// A store's stock replaced by the snapshot, whole or not at all.
bool ImportStockSnapshot(TImportVoucher &imp, const PackageText &XmlStr);
// The statements of a stock change log, through RunBranchBatch.
bool ImportStockLogChanges(TImportVoucher &imp, const PackageText &XmlStr);
// The statements of the item change log, through RunBranchBatch, and the last position in the
// option "Items_Log_P_ID" of all users, in the same transaction.
bool ImportItemLogChanges(TImportVoucher &imp, const PackageText &XmlStr);
// A lacking request under the sender's number, user 1.
bool ImportItemLacking(TImportVoucher &imp, const PackageText &XmlStr, qint16 CurUser_ID);

// The exporters the branch downloads call, each on the exporter's connection with its values
// bound; a selection without rows gives the empty text, a failure the empty text and ErrorMsg.
// The unposted transfers (type 4) from FromStor_ID to ToStore_Id, only Trans_Id when not 0.
QString ExportItemTransfers(TExpVoucher &exp, qint16 ToStore_Id, qint16 FromStor_ID,
                            qint32 Trans_Id);
// The item master; the two integers are left as they are.
QString ExportItemsData(TExpVoucher &exp, qint32 &OperationTime, qint32 &OperationDate);
QString ExportStoresData(TExpVoucher &exp);
// The item change-log rows after P_ID.
QString ExportItemLogChanges(TExpVoucher &exp, qint32 P_ID);

// Puts the importers and exporters above into the exchange routines.
void registerPackageRoutines();

} // namespace norvane::exchange
