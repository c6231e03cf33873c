#pragma once
// The document store: files that users attach to records (pictures, scanned documents) kept in
// one folder of the server, the records holding only the stored file's name. Files arrive as
// streams with a progress callback, go back as streams for preview, and are deleted with their
// rows.
//
// Client file names are bare names: a name with a folder part ("../x", "/etc/x", "a\b") is
// refused with a message, so nothing outside the store is touched. A file is served or deleted
// only when a record holds its name: the named row's field, or, for a preview by name alone, a
// name of the store's own shape. The store folder keeps clear of the server's own files.
#include "platform/rpc/Registry.h"
#include "server/foundation/container/MethodAdmin.h"

#include <QString>
#include <QStringList>

namespace n47 {
class Tk47AdoConnection;
}

namespace norvane::services {

// True when the name is a plain file name without any folder part.
bool IsBareFileName(const QString &name);

// True for a name the store itself gives a file (NewStoredFileName): an optional prefix and
// "_", then 32 upper-case hex digits.
bool IsStoredFileName(const QString &name);

// The folders of the server's own files, which a document folder may not be, contain or lie
// inside: the home's "Data", "Temp" and "BackUp" folders, the current SQLite file's and password
// file's folders and `backupFolder` (the backup setting's, when not empty).
QStringList ProtectedFolders(const QString &backupFolder = QString());

// True when the folder resolves (links followed) inside the program's home or under one of the
// roots the server's ini file lists (section "Documents", key "Roots", separated by ';'), is not
// the home itself (its ini files and logs) nor contains it, and keeps clear of every protected
// folder.
bool IsAllowedDocumentFolder(const QString &folder, const QString &backupFolder = QString());

// The store folder with a trailing "/": setting 2 ("Storage path"), or ProgPath() + "Files"
// when it is empty (written into the setting when `saveDefault`). Database errors propagate;
// a folder outside the allowed ones throws rpc::Error, so that no document method touches it.
QString DocumentStoreFolder(n47::Tk47AdoConnection &conn, bool saveDefault);

// "<prefix>_" (when the prefix is not blank) and 32 upper-case hex digits of a new GUID.
QString NewStoredFileName(const QString &prefix);

QString DocCheckIn(TMethodAdmin &self, qint32 pUser_ID, const QString &pTableName,
                   const QString &pFieldName, const QString &FCRI, const QString &FilePrefix,
                   const rpc::Stream &pFileData, const rpc::Callback &pCallBack,
                   const QString &ProvName);
QString DocCheckIn_2(TMethodAdmin &self, qint32 pUser_ID, const QString &pTableName,
                     const rpc::Stream &pFileData, const rpc::Callback &pCallBack);
QString DocCheckIn_3(TMethodAdmin &self, qint32 pUser_ID, const QString &FileName,
                     const rpc::Stream &pFileData, const rpc::Callback &pCallBack);
rpc::Stream DocCopyOutForPreview(TMethodAdmin &self, qint32 pUser_ID, const QString &pTableName,
                                 const QString &pFieldName, const QString &FCRI,
                                 const QString &CheckPath, rpc::Out<qint32> &FIndex);
rpc::Stream DocCopyOutForPreview_2(TMethodAdmin &self, qint32 pUser_ID, const QString &CheckPath,
                                   rpc::Out<qint32> &FIndex);
bool FreeFileList(TMethodAdmin &self, qint32 Index);
bool DocDelete(TMethodAdmin &self, qint32 pUser_ID, const QString &pTableName,
               const QString &pFieldName, const QString &FCRI, const rpc::Stream &pFileData,
               const rpc::Callback &pCallBack, const QString &ProvName);

void registerDocumentStore(rpc::ClassBinding<TMethodAdmin> cls);

} // namespace norvane::services
