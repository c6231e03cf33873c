/*
 * Moves pictures and documents between data set rows, local temp files and the document server,
 * and fills labels and report objects with them. Picture uploads are first converted to PNG;
 * downloads pass through downloadTo, which writes a temp file. ListImg remembers local copies by
 * server name and key, and the picture loaders ask FindInList before they ask the server. Blob
 * fields bypass both server and list, as their bytes sit in the row itself. The upload and load
 * methods write standard exceptions to the daily log instead of passing them on.
 */
#include "client/foundation/pictures/ListImage.h"

#include "client/foundation/access/ProgressCallbacks.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dialogs/ImgCtrl.h"
#include "client/foundation/ui/ClientUtilities.h"
#include "client/foundation/ui/ProgressBarTarget.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/DocumentAccess.h"
#include "common/shared/SharedTypes.h"
#include "common/shared/TempFiles.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/IniFile.h"
#include "library/components/core/Prompt.h"
#include "library/components/core/WireText.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Dialect.h"
#include "platform/report/Template.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>

#include <memory>

namespace norvane::access {

namespace {

const QString kGenSetting = QStringLiteral("GenSetting");
const QString kLogo = QStringLiteral("Logo");
// Format codes for TImgCtrl::ConvertImageFile, used by preparedPicture and bmpCopy.
constexpr int kPng = 0;
constexpr int kBmp = 3;

QString messageOf(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

void logFailure(const char *prefix, const QString &message)
{
    shared::WriteDailyLog(QLatin1String(prefix) + message);
}

// Keys compare by their text: a key read from an integer field matches the same key stored as
// text by another method.
QString keyText(const QVariant &key)
{
    return key.toString();
}

// The key of the current row as an SQL condition; the value is quoted by the one literal rule,
// so a code holding a quote stays a value.
QString keyCriteria(const QString &keyField, const QString &key)
{
    return keyField + QLatin1Char('=') + db::Dialect(db::Engine::SQLite).quoteLiteral(key)
           + QLatin1Char(' ');
}

// Throws when the file cannot be opened, so an upload stops in the caller's handler before
// anything is sent.
QByteArray readWholeFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw n47::EInOutError(file.errorString() + QStringLiteral(": ") + fileName);
    return file.readAll();
}

void writeWholeFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    // QFile buffers its writes, so a full disk may show only at the flush; a short write and a
    // failed flush therefore both count as errors.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()
        || !file.flush())
        throw n47::EInOutError(file.errorString() + QStringLiteral(": ") + fileName);
}

QString newTempFile(const QString &ext)
{
    return shared::TTable_Operation::NewTempFileName(ext, true);
}

// Accepts an extension with or without its dot: "png" becomes ".png", while ".png" and an empty
// text stay as they are.
QString withDot(const QString &ext)
{
    return ext.isEmpty() || ext.startsWith(QLatin1Char('.')) ? ext : QLatin1Char('.') + ext;
}

// A picture ready to upload: the camera's picture stretched to the camera box when asked, then
// written as PNG into Temp.
QString preparedPicture(bool changeImgSize, const QString &source, const QString &fileName)
{
    dialogs::TImgCtrl ctrl;
    QString file = fileName;
    if (changeImgSize) {
        const TImageBox box = CameraImageBox();
        // Other sources keep their size even when the resize is asked for. ResizeToBitmap takes
        // the height before the width.
        if (source == QLatin1String("Camera"))
            file =
                ctrl.ResizeToBitmap(fileName, box.height, box.width, ctrl.PixelsPerInch(), false);
    }
    return ctrl.ConvertImageFile(file, 100, kPng);
}

// Converts to BMP for the copies remembered after an upload, the logo and report pictures fetched
// from the server.
QString bmpCopy(const QString &fileName)
{
    return dialogs::TImgCtrl().ConvertImageFile(fileName, 100, kBmp);
}

// The bar of an upload: its maximum is the file's size, the server's progress moves it.
class UploadBar
{
public:
    // The bar may be null: the upload then runs without progress, since callBack passes on a null
    // target and finish does nothing.
    UploadBar(QProgressBar *bar, qint64 size) : m_target(bar), m_bar(bar)
    {
        if (m_bar)
            m_bar->setMaximum(int(size));
    }
    // The callback receives the address of m_target, so this object must outlive the server call
    // that uses it.
    TMyCallBack callBack() { return TMyCallBack(m_bar ? &m_target : nullptr); }
    void finish()
    {
        // Fills the bar whatever the last progress report was. The uploads call this before they
        // look at the returned name, so a refused upload ends with a full bar too.
        if (m_bar)
            m_bar->setValue(m_bar->maximum());
    }

private:
    clientui::ProgressBarTarget m_target;
    QProgressBar *m_bar;
};

int userId()
{
    return CurrentUser().User_ID;
}

// The server's reason for an empty answer, for the daily log.
QString serverReason()
{
    // An error while asking for the reason becomes the reason, so that logging one failure does
    // not raise another.
    try {
        return MethodAdminClient().ErrorMessage();
    } catch (const std::exception &e) {
        return messageOf(e);
    }
}

} // namespace

TImageBox CameraImageBox()
{
    TImageBox box;
    const int width = n47::ReadSetting(kGenSetting, QStringLiteral("ImageWidth"), 0).toInt();
    const int height = n47::ReadSetting(kGenSetting, QStringLiteral("ImageHeight"), 0).toInt();
    // One missing side counts as no setting at all: a stored width of 640 with a height of 0 gives
    // the default box, and both defaults overwrite what was stored.
    if (width == 0 || height == 0) {
        n47::SaveSetting(kGenSetting, QStringLiteral("ImageWidth"), box.width);
        n47::SaveSetting(kGenSetting, QStringLiteral("ImageHeight"), box.height);
        return box;
    }
    return {width, height};
}

TList_Image::TList_Image(QObject *parent) : QObject(parent)
{}

// Appends without looking for an entry with the same name and key. Duplicates are allowed, because
// FindInList settles on the last usable one. The unnamed number is ignored.
void TList_Image::AddImg_Imglist(const QVariant &Key, const QString &CheckPath,
                                 const QString &FieldName, int, const QString &localCheckPath)
{
    ListImg.append({Key, CheckPath, localCheckPath, FieldName});
}

// Looks for a local copy by server name and key text. The loop does not stop at the first hit, so
// the newest matching entry wins: with usable matches at 0 and 2, imgIndex is 2. Without a match
// imgIndex is -1 and LocalPath keeps its value.
bool TList_Image::FindInList(const QString &CheckoutPath, const QVariant &Key, int &imgIndex,
                             QString &LocalPath)
{
    imgIndex = -1;
    bool found = false;
    const QString key = keyText(Key);
    for (int i = 0; i < ListImg.size(); ++i) {
        TImages_List &entry = ListImg[i];
        if (entry.CheckPath != CheckoutPath || keyText(entry.Key) != key)
            continue;
        // Temp files can vanish while the list still names them, so a match counts only while its
        // file exists.
        if (QFileInfo::exists(entry.localCheckPath)) {
            imgIndex = i;
            LocalPath = entry.localCheckPath;
            found = true;
        } else {
            // The entry is blanked instead of removed, which keeps the indexes of the others
            // valid. With an empty name it no longer matches a stored file name, and the caller
            // downloads again.
            entry.CheckPath.clear();
        }
    }
    return found;
}

// Remembers a picture under its new server name and key after an upload, so that showing it next
// needs no download.
void TList_Image::cacheUpload(const QVariant &key, const QString &name, const QString &uploaded)
{
    int index = -1;
    QString local;
    if (FindInList(name, key, index, local))
        ListImg[index] = {key, name, bmpCopy(local), QString()};
    else
        AddImg_Imglist(key, name, QString(), 0, bmpCopy(uploaded));
}

// Uploads a picture that belongs to no table row and returns the name the server gave it, or an
// empty text on failure. The name is written to no row here, so the caller has to keep it.
// FieldName serves as the key in the list.
QString TList_Image::Upload_Non_Table_Image(QProgressBar *pb1, QObject *, const QString &FileName,
                                            const QString &Source, const QString &FieldName,
                                            bool ChangeImgSize)
{
    try {
        const QString picture = preparedPicture(ChangeImgSize, Source, FileName);
        const QByteArray bytes = readWholeFile(picture);
        UploadBar bar(pb1, bytes.size());
        const QString name = MethodAdminClient().DocCheckIn_2(
            userId(), n47::EncryptStr(shared::UploadAccessCode()), bytes, bar.callBack());
        bar.finish();
        if (name.isEmpty()) {
            // An empty name is the server's way of refusing; the reason takes a second call.
            logFailure("Upload_APPImage:", serverReason());
            return QString();
        }
        cacheUpload(FieldName, name, picture);
        return name;
    } catch (const std::exception &e) {
        logFailure("Upload_APPImage:", messageOf(e));
        return QString();
    }
}

// Stores a picture in the current row, either as bytes in a blob field or as a server file whose
// name goes into the field. Nothing is returned: a failure shows only in the daily log. For a
// server file, pending changes of the whole data set are applied first.
void TList_Image::Upload_Image(data::DataSet &db, QProgressBar *pb1, bool ChangeImgSize,
                               const QString &KeyF, const QString &FieldName,
                               const QString &TableName, const QString &Source,
                               const QString &FileName, QObject *Sender, const QString &ProvName)
{
    try {
        const QString picture = preparedPicture(ChangeImgSize, Source, FileName);
        QString fieldName = FieldName;
        // Without a field name, the sender's "Hint" property names the field.
        if (fieldName.isEmpty() && Sender)
            fieldName = Sender->property("Hint").toString();
        data::Field *field = db.fieldByName(fieldName);
        const QByteArray bytes = readWholeFile(picture);
        if (field->dataType() == data::FieldType::Blob) {
            // A row already being edited or inserted stays in that state. The bytes are posted to
            // the local data set only; applying them to the server is left to the caller.
            if (db.state() == data::DataSetState::Browse)
                db.edit();
            field->setAsBytes(bytes);
            db.post();
            return;
        }
        // The row must be on the server before the server can write the file name into it.
        data::Field *key = db.fieldByName(KeyF);
        if (key->isNull() && db.state() != data::DataSetState::Edit)
            db.edit();
        if (db.isEditing())
            db.post();
        // No error is tolerated: if a change is refused, the exception leaves before the upload,
        // and no file is stored for an unsaved row.
        if (db.changeCount() > 0 && db.applyUpdates(0) != 0)
            throw n47::Exception(db.lastApplyErrors().value(0).message);
        // Read after the save, so that the criterion and the list entry use the key the row has
        // then.
        const QString keyValue = key->asString();
        UploadBar bar(pb1, bytes.size());
        // The empty text stands where Upload_Doc passes its file prefix.
        const QString name = MethodAdminClient().DocCheckIn(userId(), TableName, fieldName,
                                                            keyCriteria(KeyF, keyValue), QString(),
                                                            bytes, bar.callBack(), ProvName);
        bar.finish();
        if (name.isEmpty()) {
            logFailure("Upload_APPImage:", serverReason());
            return;
        }
        // The server wrote the name into the row already: the local row takes it without a
        // second save (which the server would refuse as a row changed by someone else).
        db.edit();
        field->setAsString(name);
        db.post();
        // Merging makes the name part of the unchanged row, so that a later changeCount does not
        // see it as pending.
        db.mergeChangeLog();
        cacheUpload(keyValue, name, picture);
    } catch (const std::exception &e) {
        logFailure("Upload_APPImage:", messageOf(e));
    }
}

// Sends any file unconverted and hands the server's name back in Result. Unlike Upload_Image it
// neither saves the row first nor writes the name into it. An empty Result alone does not mean
// failure, since a blob field also ends with one; Reason, when given, is filled only on failure.
void TList_Image::Upload_Doc(data::DataSet &db, QProgressBar *pb1, QString &Result,
                             const QString &Criteria, const QString &KeyF,
                             const QString &FieldName, const QString &TableName,
                             const QString &FileName, const QString &FilePrefix,
                             const QString &ProvName, QString *Reason)
{
    Result.clear();
    const auto failed = [Reason](const QString &why) {
        logFailure("Upload_Doc:", why);
        if (Reason)
            *Reason = why;
    };
    try {
        const QByteArray bytes = readWholeFile(FileName);
        // A field absent from the data set is accepted: the file then takes the server route,
        // where only the name is needed.
        data::Field *field = db.findField(FieldName);
        if (field && field->dataType() == data::FieldType::Blob) {
            if (db.state() == data::DataSetState::Browse)
                db.edit();
            field->setAsBytes(bytes);
            db.post();
            return;
        }
        // A criterion from the caller wins, and KeyF is then not read at all.
        const QString criteria =
            Criteria.isEmpty() ? keyCriteria(KeyF, db.fieldByName(KeyF)->asString()) : Criteria;
        UploadBar bar(pb1, bytes.size());
        Result = MethodAdminClient().DocCheckIn(userId(), TableName, FieldName, criteria,
                                                FilePrefix, bytes, bar.callBack(), ProvName);
        bar.finish();
        if (Result.isEmpty())
            failed(serverReason());
    } catch (const std::exception &e) {
        Result.clear();
        failed(messageOf(e));
    }
}

// Shared end of the downloads: fetch returns the bytes and sets the index of the server's list
// entry, which is released here. Returns the path of a new temp file, or an empty text when there
// was nothing to fetch. Errors from fetch or from writing pass to the caller, which logs them.
QString TList_Image::downloadTo(const QString &ext,
                                const std::function<QByteArray(qint32 &)> &fetch)
{
    qint32 index = -1;
    const QByteArray bytes = fetch(index);
    // Null means no answer, and no entry is released for it. An empty but non-null array goes on
    // and gives an empty file.
    if (bytes.isNull())
        return QString();
    // The stream is read whole: the server's list entry is released before the local copy is
    // written, so that a copy that fails leaves no entry open.
    try {
        // The bytes have already arrived, so a failed release is logged and the download goes on.
        if (!MethodAdminClient().FreeFileList(index))
            logFailure("Metho_FreeF_List:", QStringLiteral("entry %1 not released").arg(index));
    } catch (const std::exception &e) {
        logFailure("Metho_FreeF_List:", messageOf(e));
    }
    const QString local = newTempFile(withDot(ext));
    writeWholeFile(local, bytes);
    return local;
}

// Gives the local path of the row's picture, trying in turn the blob, the list and the server. An
// empty Result means that there is no picture or that loading failed.
void TList_Image::LoadImagesNoImage(data::DataSet &db, const QString &TableName, QString &Result,
                                    const QString &KeyF, const QString &FieldName)
{
    Result.clear();
    try {
        const data::Field *field = db.fieldByName(FieldName);
        if (field->dataType() == data::FieldType::Blob) {
            if (!field->isNull()) {
                // Blob pictures are not remembered, so each call writes another temp file.
                const QString local = newTempFile(QStringLiteral(".png"));
                writeWholeFile(local, field->asBytes());
                Result = local;
            }
            return;
        }
        const QString stored = field->asString();
        if (field->isNull() || stored.isEmpty())
            return;
        const QString key = db.fieldByName(KeyF)->asString();
        int index = -1;
        if (FindInList(stored, key, index, Result))
            return;
        const QString criteria = keyCriteria(KeyF, key);
        Result = downloadTo(QStringLiteral(".png"), [&](qint32 &i) {
            // Table, field and criterion travel encoded, while the stored name goes as it is.
            return MethodAdminClient().DocCopyOutForPreview(userId(), n47::FullEncode(TableName),
                                                            n47::FullEncode(FieldName),
                                                            n47::FullEncode(criteria), stored, i);
        });
        // Remembered, so that showing the row again reads the local copy.
        if (!Result.isEmpty())
            AddImg_Imglist(key, stored, QString(), 0, Result);
    } catch (const std::exception &e) {
        Result.clear();
        logFailure("LoadImages:", messageOf(e));
    }
}

void TList_Image::showPicture(QLabel *img1, const QString &file)
{
    const std::unique_ptr<QBuffer> stream = clientui::LoadFileToStream(file);
    QImage image;
    image.loadFromData(stream->data());
    // Bytes that are no readable picture leave the image null, and the label then shows nothing.
    img1->setPixmap(QPixmap::fromImage(image));
    img1->raise();
    img1->repaint();
    // Paints the label at once during a longer load. Other waiting events run here as well, so
    // slots may be called before this method returns.
    QApplication::processEvents();
}

void TList_Image::LoadImages(QLabel *img1, data::DataSet &db, const QString &KeyF,
                             const QString &FieldName, const QString &TableName)
{
    try {
        // Cleared before loading, so that a row without a picture, or one that fails to load, does
        // not keep showing the previous picture.
        img1->clear();
        QString file;
        LoadImagesNoImage(db, TableName, file, KeyF, FieldName);
        if (!file.isEmpty())
            showPicture(img1, file);
    } catch (const std::exception &e) {
        logFailure("LoadImages:", messageOf(e));
    }
}

// Loads a file known only by its server name, with FieldName as its key in the list. Ext matters
// only for a download: a remembered copy comes back with the extension it already has.
void TList_Image::LoadImagesNonTable_1(const QString &FieldName, const QString &Checkoutp,
                                       QString &Result, const QString &Ext)
{
    Result.clear();
    if (Checkoutp.isEmpty())
        return;
    try {
        int index = -1;
        if (FindInList(Checkoutp, FieldName, index, Result))
            return;
        Result = downloadTo(Ext, [&](qint32 &i) {
            return MethodAdminClient().DocCopyOutForPreview_2(userId(), Checkoutp, i);
        });
        if (!Result.isEmpty())
            AddImg_Imglist(FieldName, Checkoutp, QString(), 0, Result);
    } catch (const std::exception &e) {
        Result.clear();
        logFailure("LoadImages:", messageOf(e));
    }
}

void TList_Image::LoadImagesNonTable(QLabel *img1, const QString &FieldName,
                                     const QString &Checkoutp)
{
    try {
        img1->clear();
        if (Checkoutp.isEmpty())
            return;
        QString file;
        LoadImagesNonTable_1(FieldName, Checkoutp, file, QStringLiteral(".png"));
        if (!file.isEmpty())
            showPicture(img1, file);
    } catch (const std::exception &e) {
        logFailure("LoadImages:", messageOf(e));
    }
}

// Gives the logo's local copy, or an empty text when none is set or it cannot be loaded. The first
// call downloads it and converts it to BMP; later calls find that copy in the list while its file
// exists.
QString TList_Image::logoPicture()
{
    const QString logoPath = shared::SetupData().LogoPath;
    if (logoPath.isEmpty())
        return QString();
    int index = -1;
    QString local;
    if (FindInList(logoPath, kLogo, index, local))
        return local;
    QString downloaded;
    LoadImagesNonTable_1(kLogo, logoPath, downloaded, QStringLiteral(".png"));
    // The download has just added its own entry; this second search fetches the index of that
    // entry so that its path can be replaced.
    if (downloaded.isEmpty() || !FindInList(logoPath, kLogo, index, local))
        return QString();
    // The entry now points at the BMP, so the conversion is not repeated on the next call.
    ListImg[index].localCheckPath = bmpCopy(downloaded);
    return ListImg[index].localCheckPath;
}

namespace {

// The picture of the local file, or an empty one; a file that cannot be read is refused as the
// report's platform did ("Nil").
QImage pictureOf(const QString &file)
{
    if (file.isEmpty())
        return QImage();
    std::unique_ptr<QBuffer> stream;
    try {
        stream = clientui::LoadFileToStream(file);
    } catch (const std::exception &) {
        // The user is told here and the exception goes on to the report method, which logs it and
        // leaves the object's picture unchanged.
        n47::PromptError(QStringLiteral("Nil"));
        throw;
    }
    QImage image;
    image.loadFromData(stream->data());
    return image;
}

// Case does not matter: "logo" and "LOGO" both select the logo instead of a field.
bool isLogo(const QString &description)
{
    return description.compare(kLogo, Qt::CaseInsensitive) == 0;
}

} // namespace

// Fills a report picture object whose description names the logo or a field of the row. An empty
// description, an unknown field or an unsuitable field type leaves the object untouched. Of the
// text fields, only those of size 250 or 2048 are read as stored file names.
void TList_Image::LaodRepImages(data::DataSet &db, const QString &TableName,
                                report::ReportObject &Sender, const QString &KeyF)
{
    const QString description = Sender.description;
    if (description.isEmpty())
        return;
    try {
        QString picture;
        if (isLogo(description)) {
            picture = logoPicture();
        } else {
            const data::Field *field = db.findField(description);
            if (!field)
                return;
            if (field->dataType() == data::FieldType::Blob) {
                if (!field->isNull()) {
                    picture = newTempFile(QStringLiteral(".png"));
                    writeWholeFile(picture, field->asBytes());
                }
            } else if (field->dataType() == data::FieldType::String
                       && (field->size() == 250 || field->size() == 2048)) {
                const QString stored = field->asString();
                const QString key = db.fieldByName(KeyF)->asString();
                int index = -1;
                // On a hit FindInList has already put the path into picture, so only a miss goes
                // on to download.
                if (!stored.isEmpty() && !FindInList(stored, key, index, picture)) {
                    QString downloaded;
                    LoadImagesNoImage(db, TableName, downloaded, KeyF, description);
                    if (!downloaded.isEmpty()) {
                        picture = bmpCopy(downloaded);
                        // LoadImagesNoImage has already listed its PNG under this name and key.
                        // This entry comes later, so FindInList prefers the BMP from now on.
                        AddImg_Imglist(key, stored, QString(), 0, picture);
                    }
                }
            } else {
                return;
            }
        }
        // An empty path gives an empty image, so a row without a picture does not print the
        // previous row's.
        Sender.picture = pictureOf(picture);
        QApplication::processEvents();
    } catch (const std::exception &e) {
        logFailure("LaodRepImages:", messageOf(e));
    }
}

// The variant without a data set: only the logo can be shown, and an object with another
// description is emptied.
void TList_Image::LaodRepImages_(report::ReportObject &Sender)
{
    try {
        Sender.picture = isLogo(Sender.description) ? pictureOf(logoPicture()) : QImage();
        QApplication::processEvents();
    } catch (const std::exception &e) {
        logFailure("LaodRepImages:", messageOf(e));
    }
}

// Builds the text of a code from several fields: the description lists their names split by "|",
// and the object's hint is the separator. "Code | Name" with the hint "-" and the values 7 and
// Lamp gives "7-Lamp".
void TList_Image::LaodRepQR(data::DataSet &db, const QString &, report::ReportObject &Sender,
                            const QString &)
{
    if (Sender.description.isEmpty())
        return;
    try {
        QStringList values;
        for (const QString &name : Sender.description.split(QLatin1Char('|')))
            values << db.fieldByName(name.trimmed())->asString();
        // Assigned after all fields are read, so an exception on the way leaves the former text in
        // place.
        Sender.text = values.join(Sender.hint);
    } catch (const std::exception &e) {
        logFailure("LaodRepImages:", messageOf(e));
    }
}

// Downloads anew on each call: neither this method nor FetchRowFile looks in the list or adds to
// it.
void TList_Image::FetchStoredFile(const QString &CheckPath, const QString &Ext, QString &Result)
{
    Result.clear();
    try {
        Result = downloadTo(Ext, [&](qint32 &i) {
            return MethodAdminClient().DocCopyOutForPreview_2(userId(), CheckPath, i);
        });
    } catch (const std::exception &e) {
        Result.clear();
        logFailure("LoadImages:", messageOf(e));
    }
}

// The caller writes the row's criterion itself, in contrast to LoadImagesNoImage, which builds it
// from the key field.
void TList_Image::FetchRowFile(const QString &TableName, const QString &FieldName,
                               const QString &Criteria, const QString &CheckPath,
                               const QString &Ext, QString &Result)
{
    Result.clear();
    try {
        Result = downloadTo(Ext, [&](qint32 &i) {
            return MethodAdminClient().DocCopyOutForPreview(
                userId(), n47::FullEncode(TableName), n47::FullEncode(FieldName),
                n47::FullEncode(Criteria), CheckPath, i);
        });
    } catch (const std::exception &e) {
        Result.clear();
        logFailure("LoadImages:", messageOf(e));
    }
}

// Downloads a document and copies it into DirPath under the name Fname1. Result holds the path of
// the temp copy, not of the file in DirPath.
void TList_Image::LoadDocFile(const QString &Checkoutp, const QString &Fname1, QString &Result,
                              const QString &DirPath)
{
    Result.clear();
    try {
        const QString suffix = QFileInfo(Fname1).suffix();
        // Only the last suffix is used: "list.pdf" gives ".pdf" and "data.tar.gz" gives ".gz". A
        // name without a suffix gives a temp file without one.
        FetchStoredFile(Checkoutp, suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix,
                        Result);
        if (Result.isEmpty())
            return;
        const QString target = QDir(DirPath).filePath(Fname1);
        // QFile::copy does not overwrite, so an older file of that name has to go first; one that
        // cannot be removed ends the copy with an error.
        if (QFileInfo::exists(target) && !QFile::remove(target))
            throw n47::EInOutError(QStringLiteral("Cannot replace ") + target);
        if (!QFile::copy(Result, target))
            throw n47::EInOutError(QStringLiteral("Cannot write ") + target);
    } catch (const std::exception &e) {
        logFailure("LoadImages:", messageOf(e));
    }
}

} // namespace norvane::access

#include "moc_ListImage.cpp"
