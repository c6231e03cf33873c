/*
 * Moves single pictures between files, the server's document store and a label, keeping a copy of
 * each in a cache by field name. An upload decodes the file, may scale it, encodes it as PNG in
 * memory and sends it; the path the server answers is what the caller must keep to load the
 * picture again. A load fetches the bytes by that path and decodes them. In both directions the
 * cache and the new picture in the label change only after success, and standard exceptions end in
 * the daily log instead of reaching the caller.
 */
#include "client/foundation/dialogs/ListImage.h"

#include "client/foundation/access/ProgressCallbacks.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/ui/ProgressBarTarget.h"
#include "common/shared/SharedTypes.h"
#include "common/shared/UploadAccess.h"
#include "library/components/core/IniFile.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/core/WireText.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>

#include <memory>

namespace norvane::dialogs {

namespace {

// The camera picture size of the ini file, written with its defaults when missing.
QSize cameraSize()
{
    // Each key is checked by itself, so a size already set is kept. With only ImageWidth=1024 in
    // the file, ImageHeight=600 is added and the answer is 1024 x 600.
    const QString section = QStringLiteral("GenSetting");
    n47::IniFile ini(n47::ConfigFile());
    bool write = false;
    for (const auto &[key, def] : {std::pair{"ImageWidth", 800}, std::pair{"ImageHeight", 600}}) {
        if (!ini.valueExists(section, QLatin1String(key))) {
            ini.writeInteger(section, QLatin1String(key), def);
            write = true;
        }
    }
    // The file is saved only when a default was added, so a complete ini file is not rewritten for
    // each picture.
    if (write)
        ini.save();
    return {ini.readInteger(section, QStringLiteral("ImageWidth"), 800),
            ini.readInteger(section, QStringLiteral("ImageHeight"), 600)};
}

// Callers may pass no label; the picture then goes to the cache alone.
void show(QLabel *image, const QPixmap &picture)
{
    if (image)
        image->setPixmap(picture);
}

} // namespace

QString TList_Image::Upload_Non_Table_Image(QProgressBar *progress, QLabel *image,
                                            const QString &fileName, const QString &source,
                                            const QString &fieldName, bool resize)
{
    try {
        // Decoding comes first, so an unreadable file is logged and answered with an empty path
        // before the server is contacted.
        QImage picture(fileName);
        if (picture.isNull()) {
            shared::WriteDailyLog(QStringLiteral("Upload_APPImage:Cannot read ") + fileName);
            return QString();
        }
        // Both conditions are needed; a picture from another source keeps its size even with
        // resize set. The aspect ratio is not kept: a 1600 x 900 camera picture becomes 800 x 600
        // with the default settings and looks narrower.
        if (resize && source == QLatin1String("Camera"))
            picture =
                picture.scaled(cameraSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Encoding the decoded picture again means the server gets PNG whatever format the file
        // had.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        // The callback is given a target in either case: the bar, or a plain counter when there is
        // no bar. The target is declared before the callback and so outlives it and the transfer.
        std::unique_ptr<access::ProgressTarget> target;
        if (progress)
            target = std::make_unique<clientui::ProgressBarTarget>(progress);
        else
            target = std::make_unique<access::ProgressCounter>();
        const access::TMyCallBack callback(target.get());
        access::TMethodAdminClient &admin = access::MethodAdminClient();
        const QString path =
            admin.DocCheckIn_2(access::CurrentUser().User_ID,
                               n47::EncryptStr(shared::UploadAccessCode()), png, callback);
        // An empty path is the sign of failure; the reason is read from the same client object
        // that made the call.
        if (path.isEmpty()) {
            shared::WriteDailyLog(QStringLiteral("Upload_APPImage:") + admin.ErrorMessage());
            return QString();
        }
        // The picture shown and cached is the scaled one that was sent, not the file's original.
        const QPixmap pixmap = QPixmap::fromImage(picture);
        m_cache.insert(fieldName, pixmap);
        show(image, pixmap);
        return path;
    } catch (const std::exception &e) {
        shared::WriteDailyLog(QStringLiteral("Upload_APPImage:") + QString::fromUtf8(e.what()));
        return QString();
    }
}

void TList_Image::LoadImagesNonTable(QLabel *image, const QString &fieldName,
                                     const QString &serverPath)
{
    // Cleared before anything can fail, so a label never goes on showing the previous picture for
    // a new path.
    if (image)
        image->clear();
    if (serverPath.isEmpty())
        return;
    try {
        access::TMethodAdminClient &admin = access::MethodAdminClient();
        // Starts at -1 so that a call which hands out no file list entry leaves nothing to free.
        qint32 index = -1;
        const QByteArray stream =
            admin.DocCopyOutForPreview_2(access::CurrentUser().User_ID, serverPath, index);
        // The entry is released before the bytes are decoded, so a picture that fails to decode
        // does not leave it behind on the server.
        if (index >= 0)
            admin.FreeFileList(index);
        QPixmap pixmap;
        // No data and undecodable data are treated alike. When the server gives no message, the
        // path is logged instead, and an earlier cached picture of this field name stays.
        if (stream.isEmpty() || !pixmap.loadFromData(stream)) {
            const QString error = admin.ErrorMessage();
            shared::WriteDailyLog(QStringLiteral("LoadImages:")
                                  + (error.isEmpty() ? serverPath : error));
            return;
        }
        m_cache.insert(fieldName, pixmap);
        show(image, pixmap);
    } catch (const std::exception &e) {
        shared::WriteDailyLog(QStringLiteral("LoadImages:") + QString::fromUtf8(e.what()));
    }
}

} // namespace norvane::dialogs
