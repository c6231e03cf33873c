#pragma once
// The branch exchange methods of TMethodAdmin: branch installations download stores, the item
// master, item changes and pending transfers as zipped XML packages, upload their vouchers,
// stock and lacking requests the same way, and post imported documents. Each download and
// upload leaves one Operation_Log row; the methods answer only a logged-in session (the branch
// logs in as a user made for it), and the row records that user.
#include "platform/rpc/Registry.h"
#include "server/foundation/container/MethodAdmin.h"

#include <QString>

namespace norvane::exchange {

// Operation_Log.Operation_Id of each download and upload.
enum OperationCode : qint16 {
    OpItemLacking = 1,
    OpExpiryOrTransfer = 2,
    OpTransferedItems = 3,
    OpItemsData = 4,
    OpItemsDataUpdate = 5,
    OpStoresData = 6,
    OpAllItemStock = 7,
    OpItemStockChanges = 8,
};

rpc::Stream Download_Kernal_Update(TMethodAdmin &self);
rpc::Stream DownloadStoresData(TMethodAdmin &self, const QString &UserName, qint16 StoreId,
                               qint32 pUser_ID, rpc::Out<qint32> &FIndex);
rpc::Stream Download_Items_Data(TMethodAdmin &self, const QString &UserName, qint16 StoreId,
                                qint32 pUser_ID, rpc::Out<qint32> &FIndex);
rpc::Stream Download_Items_data_Update(TMethodAdmin &self, qint32 P_ID, const QString &UserName,
                                       qint16 StoreId, qint32 pUser_ID, rpc::Out<qint32> &FIndex);
rpc::Stream Download_TransferedItems(TMethodAdmin &self, qint16 ToStore_Id, qint16 FromStor_ID,
                                     const QString &UserName, qint32 pUser_ID,
                                     rpc::Out<qint32> &FIndex);

bool Upload_ItemLacking_Request(TMethodAdmin &self, const QString &UserName, qint16 StoreId,
                                const rpc::Callback &pCallBack, qint32 pUser_ID,
                                const rpc::Stream &pFileData);
bool Upload_ExpiryVouchers(TMethodAdmin &self, const QString &UserName, qint16 StoreId,
                           const rpc::Callback &pCallBack, qint32 pUser_ID,
                           const rpc::Stream &pFileData);
bool Upload_TransferVouchers(TMethodAdmin &self, const QString &UserName, qint16 StoreId,
                             const rpc::Callback &pCallBack, qint32 pUser_ID,
                             const rpc::Stream &pFileData);
bool UploadAllItemStock(TMethodAdmin &self, const QString &UserName, qint16 StoreId,
                        const rpc::Callback &pCallBack, qint32 pUser_ID,
                        const rpc::Stream &pFileData);
bool UploadItemStockChanges(TMethodAdmin &self, const QString &UserName, qint16 StoreId,
                            const rpc::Callback &pCallBack, qint32 pUser_ID,
                            const rpc::Stream &pFileData);

// Direct imports of a plain XML text; no log row.
bool ItemTransfer_Import_Rec(TMethodAdmin &self, const QString &XmlStr, QString &IdList,
                             const QString &Trans_type);
bool Stores_Data_Update(TMethodAdmin &self, const QString &XmlStr);
bool Item_Log_Changes_Import(TMethodAdmin &self, const QString &XmlStr);
bool Items_Data_Import_All(TMethodAdmin &self, const QString &XmlStr);

// Marks documents of Trans_a as posted. Cri is one or more "<column> = <integer>" terms joined
// by "And" over Store_id, Trans_type, Trans_id and TStore_Id (a term may stand in parentheses,
// a name in brackets); the values are bound. Anything else answers false and changes nothing.
bool PostTrans(TMethodAdmin &self, const QString &TableName, const QString &Cri);

// The bound form of PostTrans's criteria: "Store_id = ? And Trans_id = ?" and the values, or
// false when the text is not such a list of terms.
bool PostTransCriteria(const QString &Cri, QString &where, QVariantList &values);

void registerBranchExchange(rpc::Registry &registry);

} // namespace norvane::exchange
