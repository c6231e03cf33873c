#pragma once
// The files attached to one document (dbDocD): the rows of the attachments table under the
// document's full key, added only to a saved document, numbered inside the save's transaction,
// with their files sent to the server's document store (TList_Image::Upload_Doc) and copied out
// into a folder the user picks. UI-free: the panel asks the questions and picks the files.
//
//   AttachedDocuments docs(AttachedDocuments::custodyReceipt());
//   docs.open({.storeId = 1, .transType = 1, .transId = 7, .firmId = 2, .empId = 12});
//   docs.uploadMany({"/tmp/a.pdf", "/tmp/b.png"}, nullptr);   // "(2):File Upload done"
//   docs.copyOut("/home/user/out");                           // "file copied successfully"
#include "platform/core/Currency.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QObject>
#include <QStringList>

class QProgressBar;

namespace norvane::custody {

// The full key of the document that owns the files.
struct DocumentOwner {
    int storeId = 0;
    int transType = 0;
    int transId = 0; // 0: not saved yet
    Currency firmId;
    Currency empId;
};

class AttachedDocuments : public QObject
{
    Q_OBJECT
public:
    // What differs between the documents that carry attachments.
    struct Kind {
        QString table;     // the attachments table
        QString provider;  // the data set's provider
        QString screenKey; // rights on the rows
    };
    // The custody receipt's files: Emp_Docs through "Custody_IndbDocD" under "Custody_In".
    static Kind custodyReceipt();

    // The messages, by their numbers in the texts "AttachedDocuments".
    enum Msg {
        NoDocument = 1,
        Overwrite = 2,
        UploadDone = 3,
        SelectDirectory = 4,
        Copied = 5,
        NotStored = 6,
        NotCopied = 7
    };
    static QString message(int id);

    explicit AttachedDocuments(Kind kind, QObject *parent = nullptr);

    data::DataSet dbDocD;
    data::DataSource DSDocDeails;

    const Kind &kind() const { return m_kind; }
    const DocumentOwner &owner() const { return m_owner; }

    // Opens the owner's rows (none for a document not saved yet). False when the opening failed
    // (and was shown).
    bool open(const DocumentOwner &owner);

    // A new row of the owner; a document not saved yet refuses it with "there is no documents"
    // (the error box, then the silent abort).
    void addRow();
    // Saves the current row in edit: its Doc_id, when still 0, is the next under the owner's
    // full key, taken in the same transaction as the row's apply. False when refused (shown).
    bool saveRow();

    // The current row already names a stored file: adding one asks before overwriting it.
    bool hasStoredFile() const;
    // Sends the file into the current row: the row (a blank name becomes "(" + Doc_id + ")",
    // the extension the file's) is saved first, then the file is stored and its name kept in
    // Doc_path. True when stored; "File Upload done" follows unless quiet. A failure shows and
    // logs its reason ("Upload_DocImage:") and leaves Doc_path as it was.
    bool uploadFile(const QString &fileName, QProgressBar *pb1, bool quiet = false);
    // A new row per file, each file sent into its row; "(" + stored + "):File Upload done" after
    // the last. The number of files stored.
    int uploadMany(const QStringList &fileNames, QProgressBar *pb1);

    // The bare name the current row's file is copied out under: Emp_id_Trans_id_Doc_id_name and
    // the extension (".gif" when blank), or 32 hex digits and the extension when the name is
    // blank; separators, ".." and control characters become "_".
    QString copyOutName() const;
    // Copies the current row's stored file into the folder under copyOutName(); the full path,
    // empty when nothing was copied (a failure is logged with "Metho_FreeF_List:").
    QString copyOut(const QString &folder);

private:
    QString ownerCriteria() const;
    QString rowCriteria() const;
    bool locateDoc(int docId);

    Kind m_kind;
    DocumentOwner m_owner;
    bool m_saving = false; // saveRow() applies the row itself
};

} // namespace norvane::custody
