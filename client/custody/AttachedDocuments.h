#pragma once
// The files attached to one record (dbDocD): the rows of an attachments table under the
// owner's key (a custody receipt's full key, an asset), added only to a stored owner, numbered
// inside the save's transaction, with their files sent to the server's document store
// (TList_Image::Upload_Doc) and copied out into a folder the user picks. Pictures of an asset
// are stretched onto 800 x 600 and stored as PNG. UI-free: the panel asks the questions and
// picks the files.
//
//   AttachedDocuments docs(AttachedDocuments::custodyReceipt());
//   docs.open(DocumentOwner::custodyReceipt(1, 1, 7, Currency::fromUnits(2), {}));
//   docs.uploadMany({"/tmp/a.pdf", "/tmp/b.png"}, nullptr);   // "(2):File Upload done"
//   docs.copyOut("/home/user/out");                           // "file copied successfully"
#include "client/foundation/ui/ScreenTexts.h"
#include "platform/core/Currency.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QObject>
#include <QStringList>

#include <functional>

class QProgressBar;

namespace norvane::custody {

// The key of the record that owns the files: its columns in the attachments table with their
// values, and whether the record is stored (only a stored record takes files).
struct DocumentOwner {
    clientui::SqlValues columns;
    bool stored = false;

    QVariant value(const QString &column) const;
    bool operator==(const DocumentOwner &) const = default;

    // Receipt transId of that store, type, department and employee (0: not saved yet).
    static DocumentOwner custodyReceipt(int storeId, int transType, int transId, Currency firmId,
                                        Currency empId);
    // The asset of that number; stored tells whether its card row is saved.
    static DocumentOwner asset(int assetId, bool stored);
};

class AttachedDocuments : public QObject
{
    Q_OBJECT
public:
    // What differs between the records that carry attachments.
    struct Kind {
        QString table;            // the attachments table
        QString provider;         // the data set's provider
        QString screenKey;        // rights on the rows
        QString ownerSql;         // the condition item naming the owner's rows (":<column>" holes)
        QStringList rowKey;       // with the owner's columns they pick one row (Doc_id first)
        QStringList prefixFields; // joined by "_": the prefix of the stored file's name
        QStringList copyNameFields; // joined by "_" before the row's name: the copy's name
        QString unnamedField;       // a blank name becomes "(" + this column + ")"
        clientui::SqlValues newRow; // fixed values of a new row
        QString labels;             // the texts holding the panel's captions
        QStringList columns;        // the grid's columns
        QString checkColumn{};      // a 0/1 column the grid shows as a read-only check
        bool pictures = false;      // pictures are stretched onto 800 x 600 and stored as PNG
    };
    // The custody receipt's files: Emp_Docs through "Custody_IndbDocD" under "Custody_In".
    static Kind custodyReceipt();
    // An asset's files: Asset_Docs through "Asset_EditdbDocD" under "Asset_Edit".
    static Kind asset();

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

    // The files a kind with pictures converts: by their extension, in any case.
    static bool isPicture(const QString &fileName);

    explicit AttachedDocuments(Kind kind, QObject *parent = nullptr);

    data::DataSet dbDocD;
    data::DataSource DSDocDeails;

    // Makes the owner ready to take files before a row is added or edited (the asset card
    // saves a card being edited); answers the owner's key then. Empty: the owner as opened.
    std::function<DocumentOwner()> prepareOwner;

    const Kind &kind() const { return m_kind; }
    const DocumentOwner &owner() const { return m_owner; }

    // Opens the owner's rows (none for an owner not stored). False when the opening failed
    // (and was shown).
    bool open(const DocumentOwner &owner);
    // The rows of that owner: opened again only for another owner; the same owner just takes
    // the new stored mark (a card saved while its rows stay as they are).
    bool follow(const DocumentOwner &owner);
    // Runs prepareOwner; true when the owner is stored.
    bool ready();

    // A new row of the owner; an owner not stored refuses it with "there is no documents"
    // (the error box, then the silent abort).
    void addRow();
    // Saves the current row in edit: its Doc_id, when still 0, is the next under the owner,
    // taken in the same transaction as the row's apply; the rows are then read again, standing
    // on the saved one. False when refused (shown).
    bool saveRow();

    // The current row already names a stored file: adding one asks before overwriting it.
    bool hasStoredFile() const;
    // Sends the file into the current row: the row (a blank name becomes "(n)", the extension
    // the file's, ".png" for a converted picture) is saved first, then the file is stored and
    // its name kept in Doc_path. True when stored; "File Upload done" follows unless quiet. A
    // failure shows and logs its reason ("Upload_DocImage:") and leaves Doc_path as it was.
    bool uploadFile(const QString &fileName, QProgressBar *pb1, bool quiet = false);
    // A new row per file, each file sent into its row; "(" + stored + "):File Upload done" after
    // the last. The number of files stored.
    int uploadMany(const QStringList &fileNames, QProgressBar *pb1);

    // The bare name the current row's file is copied out under: the kind's key columns, the
    // name and the extension (".gif" when blank), or 32 hex digits and the extension when the
    // name is blank; separators, ".." and control characters become "_".
    QString copyOutName() const;
    // Copies the current row's stored file into the folder under copyOutName(); the full path,
    // empty when nothing was copied (a failure is logged with "Metho_FreeF_List:").
    QString copyOut(const QString &folder);

private:
    QString ownerCriteria() const;
    QString rowCriteria() const;
    QString rowKeyText(const QStringList &fields) const;
    // The current row's key (rowKey's values), and the owner's rows read again standing on
    // the row of that key.
    QVariantList rowKeyValues() const;
    void reopenAt(const QVariantList &key);

    Kind m_kind;
    DocumentOwner m_owner;
    bool m_saving = false; // saveRow() applies the row itself
};

} // namespace norvane::custody
