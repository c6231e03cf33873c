/*
 * Keeps the attachment rows of one owning record in a data set and moves their files to and from
 * the server. A Kind supplies the table, keys and rights, and a DocumentOwner supplies the column
 * values that become the SQL condition, so the same code serves receipts and assets. The data
 * set's events check rights, fill a new row and number it, both for the grid's own edits and for
 * addRow() and saveRow(). An upload saves the row first, because the file is tied to it by key.
 * After a successful save or upload the rows are read again and the cursor returns by key.
 */
#include "client/custody/AttachedDocuments.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/dialogs/ImgCtrl.h"
#include "client/foundation/pictures/ListImage.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardRights.h"
#include "common/shared/FieldNames.h"
#include "common/shared/SharedTypes.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/Prompt.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/core/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QUuid>

namespace norvane::custody {

using clientui::ScreenTexts;
using clientui::SqlFragment;
using data::DataSet;
using data::DataSetState;

namespace {

// The box an attached picture is stretched onto.
constexpr int DocPictureWidth = 800;
constexpr int DocPictureHeight = 600;

const ScreenTexts &texts()
{
    return ScreenTexts::of(QStringLiteral("AttachedDocuments"));
}

// A file name that stays inside its folder: path separators, ".." and control characters
// become "_".
QString bareName(QString name)
{
    // Separators go first, then pairs of dots: "a/../b" becomes "a_.._b" here and "a___b" below. A
    // single dot stays, so the extension survives.
    for (QChar &c : name) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            c = u'_';
    }
    // The replacement brings in no new dot, so the loop ends.
    while (name.contains(QStringLiteral("..")))
        name.replace(QStringLiteral(".."), QStringLiteral("_"));
    return name;
}

} // namespace

AttachedDocuments::Kind AttachedDocuments::custodyReceipt()
{
    // Within the owner's rows Doc_id alone picks a row. The stored file's prefix starts with
    // Trans_type, as in "1_7_3" for type 1, receipt 7 and row 3, while the name of the user's copy
    // starts with Emp_id.
    return {.table = QStringLiteral("Emp_Docs"),
            .provider = QStringLiteral("Custody_IndbDocD"),
            .screenKey = QStringLiteral("Custody_In"),
            .ownerSql = QStringLiteral("owner"),
            .rowKey = {QStringLiteral("Doc_id")},
            .prefixFields = {QStringLiteral("Trans_type"), QStringLiteral("Trans_id"),
                             QStringLiteral("Doc_id")},
            .copyNameFields = {QStringLiteral("Emp_id"), QStringLiteral("Trans_id"),
                               QStringLiteral("Doc_id")},
            .unnamedField = QStringLiteral("Doc_id"),
            .newRow = {{QStringLiteral("Doc_type"), 0}},
            .labels = QStringLiteral("AttachedDocuments"),
            .columns = {QStringLiteral("Doc_id"), QStringLiteral("Doc_name"),
                        QStringLiteral("Doc_Extention"), QStringLiteral("Taker"),
                        QStringLiteral("Doc_Data"), QStringLiteral("DocAdd_date")}};
}

AttachedDocuments::Kind AttachedDocuments::asset()
{
    const QStringList key{QStringLiteral("Asset_id"), QStringLiteral("Doc_id"),
                          QStringLiteral("Row_ID")};
    // An asset's row is picked by Doc_id and Row_ID together. A new row starts with Row_ID 1, and
    // a blank name is built from that column, so it reads "(1)" as long as the row keeps that
    // value.
    return {.table = QStringLiteral("Asset_Docs"),
            .provider = QStringLiteral("Asset_EditdbDocD"),
            .screenKey = QStringLiteral("Asset_Edit"),
            .ownerSql = QStringLiteral("assetOwner"),
            .rowKey = {QStringLiteral("Doc_id"), QStringLiteral("Row_ID")},
            .prefixFields = key,
            .copyNameFields = key,
            .unnamedField = QStringLiteral("Row_ID"),
            .newRow = {{QStringLiteral("Row_ID"), 1}},
            .labels = QStringLiteral("AssetDocuments"),
            .columns = {QStringLiteral("Doc_id"), QStringLiteral("Doc_name"),
                        QStringLiteral("DocAdd_date"), QStringLiteral("Follow_up"),
                        QStringLiteral("Doc_Data")},
            .checkColumn = QStringLiteral("Follow_up"),
            .pictures = true};
}

QVariant DocumentOwner::value(const QString &column) const
{
    // Column names are compared without regard to case, and a column the owner doesn't have gives
    // an invalid QVariant.
    for (const auto &[name, v] : columns)
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

DocumentOwner DocumentOwner::custodyReceipt(int storeId, int transType, int transId,
                                            Currency firmId, Currency empId)
{
    // A receipt number of 0 means not saved yet, so the stored mark follows from transId alone.
    // The names here must match the table's columns: they fill both the SQL condition and each new
    // row.
    return {.columns = {{QStringLiteral("Store_id"), storeId},
                        {QStringLiteral("Trans_type"), transType},
                        {QStringLiteral("Trans_id"), transId},
                        {QStringLiteral("Firm_id"), QVariant::fromValue(firmId)},
                        {QStringLiteral("Emp_id"), QVariant::fromValue(empId)}},
            .stored = transId != 0};
}

DocumentOwner DocumentOwner::asset(int assetId, bool stored)
{
    // The caller's mark is not enough by itself: asset 0 counts as not stored even when stored is
    // passed as true.
    return {.columns = {{QStringLiteral("Asset_id"), assetId}}, .stored = stored && assetId != 0};
}

QString AttachedDocuments::message(int id)
{
    return texts().message(id);
}

bool AttachedDocuments::isPicture(const QString &fileName)
{
    static const QStringList pictures{QStringLiteral("gif"), QStringLiteral("png"),
                                      QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                      QStringLiteral("bmp"), QStringLiteral("tiff"),
                                      QStringLiteral("tif"), QStringLiteral("ico"),
                                      QStringLiteral("emf"), QStringLiteral("wmf")};
    // suffix() is the part after the last dot, so "scan.old.PNG" is tested as "png". The content
    // of the file is not looked at.
    return pictures.contains(QFileInfo(fileName).suffix().toLower());
}

AttachedDocuments::AttachedDocuments(Kind kind, QObject *parent)
    : QObject(parent), dbDocD(this), DSDocDeails(&dbDocD, this), m_kind(std::move(kind))
{
    dbDocD.setObjectName(QStringLiteral("dbDocD"));
    DSDocDeails.setObjectName(QStringLiteral("DSDocDeails"));
    // For a check column such as Follow_up this adds a calculated field Follow_upMark, true for a
    // value other than 0. The grid panel builds the same name, so the "Mark" suffix must stay
    // equal in both places.
    if (!m_kind.checkColumn.isEmpty()) {
        // The mark as a check the grid draws; the stored column is a number on both engines.
        const QString mark = m_kind.checkColumn + QStringLiteral("Mark");
        dbDocD.addField(data::FieldType::Boolean, mark, 0, data::FieldKind::Calculated);
        dbDocD.onCalcFields = [this, mark](DataSet &ds) {
            ds.fieldByName(mark)->setAsBoolean(ds.fieldByName(m_kind.checkColumn)->asInteger()
                                               != 0);
        };
    }
    // A card being edited is saved before a row is added or changed.
    const auto right = [this](const char *name) {
        return [this, name](DataSet &) {
            frames::card::requireCardRight(m_kind.screenKey, QString::fromLatin1(name));
            if (!ready())
                n47::RaiseError(message(NoDocument));
        };
    };
    dbDocD.beforeInsert = right("Add");
    dbDocD.beforeEdit = right("Edit");
    // Deleting asks for the right alone. It does not call ready(), so it doesn't run prepareOwner.
    dbDocD.beforeDelete = [this](DataSet &) {
        frames::card::requireCardRight(m_kind.screenKey, QStringLiteral("Delete"));
    };
    // The owner's columns are copied into the new row so that it meets ownerCriteria() and is
    // found when the rows are read again. The kind's fixed values follow.
    dbDocD.onNewRecord = [this](DataSet &ds) {
        for (const auto &[column, value] : m_owner.columns)
            ds.fieldByName(column)->setValue(value);
        for (const auto &[column, value] : m_kind.newRow)
            ds.fieldByName(column)->setValue(value);
        ds.fieldByName(u"Doc_id")->setAsInteger(0); // numbered when saved
        ds.fieldByName(fld::User_id)->setAsInteger(access::CurrentUser().User_ID);
        ds.fieldByName(u"DocAdd_date")->setAsInteger(n47::DateToInt(clock::today()));
    };
    // A row the grid saves by itself is numbered and applied like one saveRow() saves.
    dbDocD.beforePost = frames::card::guardedCardEvent([this](DataSet &ds) {
        data::Field *id = ds.fieldByName(u"Doc_id");
        // 0 marks a row without a number. An edited row that already has one keeps it, so the key
        // under which its file was stored does not change. Within saveRow() this runs inside
        // post(), and so inside the open transaction.
        if (id->asInteger() == 0)
            id->setAsInteger(
                dataaccess::RemoteNextID(m_kind.table, QStringLiteral("Doc_id"), ownerCriteria()));
    });
    // A row the grid saves is applied, then the rows are read again (the server's values and
    // other users' rows) and the cursor put back on it.
    dbDocD.afterPost = [this](DataSet &ds) {
        // saveRow() applies the row itself and reads the rows again after its transaction. Without
        // this check the row would be applied twice, and the rows reopened in the middle of that
        // transaction.
        if (m_saving)
            return;
        // The key is taken before reopening, because the cursor's place is lost when the rows are
        // read again.
        const QVariantList key = rowKeyValues();
        if (dataaccess::PostDataSet(ds, m_kind.provider, true))
            reopenAt(key);
    };
    dbDocD.afterDelete = [this](DataSet &ds) {
        dataaccess::PostDataSet(ds, m_kind.provider, true);
    };
}

QString AttachedDocuments::ownerCriteria() const
{
    // The kind's text item is filled with the owner's column values. The same condition lists the
    // rows, limits the numbering of Doc_id and begins rowCriteria().
    return texts().sql(m_kind.ownerSql, m_owner.columns);
}

QString AttachedDocuments::rowCriteria() const
{
    QString criteria = ownerCriteria();
    // Adds one condition for each key column, for example " and (Doc_id = 3) ". The values come
    // from the row under the cursor, so the cursor must stand on the wanted row, already numbered,
    // when this is called.
    for (const QString &column : m_kind.rowKey)
        criteria += QStringLiteral(" and (") + column + QStringLiteral(" = ")
                    + ScreenTexts::sqlValue(dbDocD.fieldByName(column)->asInteger())
                    + QStringLiteral(") ");
    return criteria;
}

// The columns' values joined by "_"; a money key as a whole number.
QString AttachedDocuments::rowKeyText(const QStringList &fields) const
{
    QStringList parts;
    for (const QString &name : fields) {
        const data::Field *f = dbDocD.fieldByName(name);
        // A money column is written without decimals, so an Emp_id of 12 gives "12" and the joined
        // text can serve in a file name.
        parts << (f->dataType() == data::FieldType::Currency ? f->asCurrency().toString(0)
                                                             : QString::number(f->asInteger()));
    }
    return parts.join(u'_');
}

bool AttachedDocuments::open(const DocumentOwner &owner)
{
    // The owner is stored before the query is built, since ownerCriteria() reads it. It stays the
    // current owner even when the query fails.
    m_owner = owner;
    const QString list = QStringLiteral("Select * From ") + m_kind.table
                         + QStringLiteral(" Where ") + ownerCriteria()
                         + QStringLiteral(" Order By Doc_id");
    return dataaccess::OpenQuery(dbDocD, m_kind.provider, list);
}

bool AttachedDocuments::follow(const DocumentOwner &owner)
{
    // Only the columns are compared, not the stored mark. A receipt saved from number 0 to 7 has a
    // new key and is opened again; an asset that keeps its number just takes the new mark. A
    // closed data set is opened even for an equal owner.
    if (dbDocD.isActive() && owner.columns == m_owner.columns) {
        m_owner.stored = owner.stored;
        return true;
    }
    return open(owner);
}

bool AttachedDocuments::ready()
{
    // prepareOwner may save the card and so change the key or the stored mark, which is why
    // follow() comes before the mark is read.
    if (prepareOwner)
        follow(prepareOwner());
    return m_owner.stored;
}

QVariantList AttachedDocuments::rowKeyValues() const
{
    QVariantList values;
    for (const QString &column : m_kind.rowKey)
        values << dbDocD.fieldByName(column)->value();
    return values;
}

void AttachedDocuments::reopenAt(const QVariantList &key)
{
    // The column names are joined as "Doc_id;Row_ID" for an asset, in the same order in which
    // rowKeyValues() collected the values. When opening fails the cursor is not moved.
    if (open(m_owner))
        dbDocD.locate(m_kind.rowKey.join(u';'), key);
}

void AttachedDocuments::addRow()
{
    dbDocD.append();
}

bool AttachedDocuments::saveRow()
{
    // With no edit pending there is nothing to save, and that counts as success.
    if (!dbDocD.isEditing())
        return true;
    // The number and the row are taken together: no box may show until the transaction ends.
    QString error;
    QVariantList key;
    {
        // Tells afterPost to leave the row alone. The old value comes back at the end of this
        // block, also when an exception leaves it, so later grid saves are applied again.
        const QScopedValueRollback<bool> saving(m_saving, true);
        try {
            // Opened before post(), because post() runs beforePost, which takes the next Doc_id.
            // Ending the block without commit() leaves the number and the row uncommitted.
            dataaccess::DocumentTransaction transaction;
            dbDocD.post();
            if (dataaccess::PostDataSet(dbDocD, m_kind.provider, false))
                transaction.commit();
            else
                error = QStringLiteral("Error: ") + access::MethodAdminClient().ErrorMessage();
            key = rowKeyValues();
        } catch (const n47::EAbort &) {
            // A silent abort is passed on to the caller. Other exceptions become text that is
            // shown after the block.
            throw;
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
    }
    if (!error.isEmpty()) {
        n47::ShowError(error);
        return false;
    }
    reopenAt(key);
    return true;
}

bool AttachedDocuments::hasStoredFile() const
{
    // The first two tests must come before the field is read, as there is no current row in a
    // closed or empty data set.
    return dbDocD.isActive() && !dbDocD.isEmpty()
           && !dbDocD.fieldByName(u"Doc_path")->asString().trimmed().isEmpty();
}

bool AttachedDocuments::uploadFile(const QString &fileName, QProgressBar *pb1, bool quiet)
{
    // A row in edit has already passed ready() in beforeInsert or beforeEdit. Asking again could
    // reopen the rows underneath the unsaved one.
    if (!dbDocD.isEditing() && !ready()) {
        n47::ShowError(message(NoDocument));
        return false;
    }
    // A picture goes up stretched onto the document box and converted to PNG.
    QString upload = fileName;
    QString suffix = QFileInfo(fileName).suffix();
    if (m_kind.pictures && isPicture(fileName)) {
        try {
            dialogs::TImgCtrl pictures;
            // ResizeToBitmap is given the height before the width here. The result is a separate
            // file, which is removed after the upload.
            upload = pictures.ConvertImageFile(
                pictures.ResizeToBitmap(fileName, DocPictureHeight, DocPictureWidth,
                                        pictures.PixelsPerInch(), false),
                100, 0);
            suffix = QStringLiteral("png");
        } catch (const std::exception &e) {
            const QString reason = QString::fromUtf8(e.what());
            shared::WriteDailyLog(QStringLiteral("Upload_DocImage:") + reason);
            n47::ShowError(message(NotStored) + reason);
            return false;
        }
    }
    try {
        // An empty list gets a new row, a row being browsed is put into edit, and a row already in
        // edit, such as one from uploadMany(), is used as it is.
        if (dbDocD.isEmpty() && !dbDocD.isEditing())
            addRow();
        else if (!dbDocD.isEditing())
            dbDocD.edit();
    } catch (const n47::EAbort &) {
        return false; // refused, and shown
    }
    // suffix() has no dot, so "a.pdf" is kept as ".pdf". A file without a suffix stores a blank,
    // which copyOutName() later turns into ".gif".
    dbDocD.fieldByName(u"Doc_Extention")
        ->setAsString(suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    // Noted before the save, while a new row's Doc_id is still 0 and could not serve as a name.
    const bool unnamed = dbDocD.fieldByName(u"Doc_name")->asString().trimmed().isEmpty();
    if (!saveRow())
        return false;
    const QVariantList key = rowKeyValues();
    if (unnamed) {
        // The shown name is the row's number, known once the row is saved.
        dbDocD.edit();
        dbDocD.fieldByName(u"Doc_name")
            ->setAsString(
                QStringLiteral("(%1)").arg(dbDocD.fieldByName(m_kind.unnamedField)->asInteger()));
        if (!saveRow())
            return false;
    }

    QString stored, reason;
    access::TList_Image files;
    // rowCriteria() and the file name's prefix both read the current row, so the row must be
    // saved, numbered and under the cursor by now. An empty stored name means failure, with the
    // cause in reason.
    files.Upload_Doc(dbDocD, pb1, stored, rowCriteria(), QString(), QStringLiteral("Doc_path"),
                     m_kind.table, upload, rowKeyText(m_kind.prefixFields), m_kind.provider,
                     &reason);
    // Removes the converted picture only; the user's own file is left in place.
    if (upload != fileName)
        QFile::remove(upload);
    // The row saved above stays in the list, without the new file.
    if (stored.isEmpty()) {
        shared::WriteDailyLog(QStringLiteral("Upload_DocImage:") + reason);
        n47::ShowError(message(NotStored) + reason);
        return false;
    }
    // The server wrote the stored name into the row: read the row again.
    reopenAt(key);
    if (!quiet)
        n47::PromptInformation(message(UploadDone));
    return true;
}

int AttachedDocuments::uploadMany(const QStringList &fileNames, QProgressBar *pb1)
{
    int stored = 0;
    for (const QString &name : fileNames) {
        try {
            // Each file gets a row of its own, so no stored file is overwritten. A refusal ends
            // the loop, since it would come back for the next file.
            addRow();
        } catch (const n47::EAbort &) {
            break; // refused, and shown once
        }
        // A failure does not stop the remaining files. If it left the row in edit, that row is
        // cancelled so that the next addRow() starts clean. With three files and one failure the
        // message begins with "(2):".
        if (uploadFile(name, pb1, true))
            ++stored;
        else if (dbDocD.isEditing())
            dbDocD.cancel();
    }
    if (stored > 0)
        n47::PromptInformation(QStringLiteral("(%1):").arg(stored) + message(UploadDone));
    return stored;
}

QString AttachedDocuments::copyOutName() const
{
    QString ext = dbDocD.fieldByName(u"Doc_Extention")->asString().trimmed();
    if (ext.isEmpty())
        ext = QStringLiteral(".gif");
    const QString name = dbDocD.fieldByName(u"Doc_name")->asString().trimmed();
    if (name.isEmpty())
        return bareName(QUuid::createUuid().toString(QUuid::Id128) + ext);
    // For Emp_id 12, receipt 7, row 3 and the name "invoice" this gives "12_7_3_invoice.pdf".
    // bareName() runs on the whole text, because the name and the extension are data from the row.
    return bareName(rowKeyText(m_kind.copyNameFields) + u'_' + name + ext);
}

QString AttachedDocuments::copyOut(const QString &folder)
{
    // Failures after this point are logged, not shown, and the empty result tells the caller.
    const auto failed = [](const QString &why) {
        shared::WriteDailyLog(QStringLiteral("Metho_FreeF_List:") + why);
        return QString();
    };
    if (!hasStoredFile())
        return failed(QStringLiteral("no stored file"));
    // Only a file the row names is served; the download frees the server's list entry itself
    // (logged with the same prefix on failure).
    access::TList_Image files;
    QString local;
    files.FetchRowFile(m_kind.table, QStringLiteral("Doc_path"), rowCriteria(),
                       dbDocD.fieldByName(u"Doc_path")->asString().trimmed(), QString(), local);
    if (local.isEmpty())
        return failed(QStringLiteral("download failed"));
    const QString target = QDir(folder).filePath(copyOutName());
    // QFile::copy does not overwrite an existing file, so an earlier copy of the same name has to
    // go first.
    QFile::remove(target);
    const bool copied = QFile::copy(local, target);
    // The downloaded file is removed before the result is checked, so it doesn't stay behind when
    // the copy fails.
    QFile::remove(local);
    if (!copied)
        return failed(QStringLiteral("cannot write ") + target);
    n47::PromptInformation(message(Copied));
    return target;
}

} // namespace norvane::custody

#include "moc_AttachedDocuments.cpp"
