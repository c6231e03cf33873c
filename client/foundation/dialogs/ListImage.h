#pragma once
// Pictures that belong to no table row (an item's picture, a logo): sent to the server's
// document store and fetched back by the path it answers, with a local cache per field name.
//
//   TList_Image images;
//   const QString path = images.Upload_Non_Table_Image(bar, picture, file, "File", "Photo",
//                                                      false);      // "" on failure
//   images.LoadImagesNonTable(picture, "Photo", path);
#include <QHash>
#include <QPixmap>
#include <QString>

class QLabel;
class QProgressBar;

namespace norvane::dialogs {

class TList_Image
{
public:
    // Sends the picture file as PNG through TMethodAdmin.DocCheckIn_2 (the upload access code
    // and the logged-in user) while the bar follows the transfer, keeps it in the cache under
    // fieldName, shows it in the label and answers the server's path. With resize and the
    // source "Camera" the picture is first scaled to [GenSetting] ImageWidth x ImageHeight of
    // the ini file (800 and 600 written when missing). Empty on failure, the error written to
    // the daily log after "Upload_APPImage:". Bar and label may be null.
    QString Upload_Non_Table_Image(QProgressBar *progress, QLabel *image, const QString &fileName,
                                   const QString &source, const QString &fieldName, bool resize);
    // Clears the label; for a server path fetches that picture (DocCopyOutForPreview_2) into
    // the cache under fieldName and shows it. Errors go to the daily log after "LoadImages:"
    // and leave the label empty.
    void LoadImagesNonTable(QLabel *image, const QString &fieldName, const QString &serverPath);

    // The cached picture of a field name; a null pixmap when there is none.
    QPixmap Cached(const QString &fieldName) const { return m_cache.value(fieldName); }

private:
    QHash<QString, QPixmap> m_cache;
};

} // namespace norvane::dialogs
