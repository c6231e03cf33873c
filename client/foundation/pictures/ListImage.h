#pragma once
// Pictures and documents kept in the server's document store. A screen that shows pictures owns
// one TList_Image: it uploads files with a progress bar, downloads stored files into the home's
// Temp folder to show or print them, and remembers what it downloaded, so that showing a row or
// printing the logo again does not fetch the file twice.
//
//   TList_Image pictures;
//   pictures.LoadImages(ui->photo, items, "Item_id", "Photo", "Items");
//   report.onBeforePrint = [&](report::ReportObject &o) {
//       pictures.LaodRepImages(items, "Items", o, "Item_id");
//   };
//
// Pictures go up as PNG (Qt writes no GIF); every format Qt reads is shown, so pictures stored
// as GIF or JPEG earlier keep showing. Local copies for reports are BMP. No method throws: a
// failure is one line of the daily log with the method's prefix, and the result stays empty.
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

class QLabel;
class QProgressBar;

namespace norvane::data {
class DataSet;
}
namespace norvane::report {
class ReportObject;
}

namespace norvane::access {

// One downloaded or uploaded picture: the row's key (or a fixed word such as "Logo"), the
// server's file name and the local copy. The entry is good while its local file exists.
struct TImages_List {
    QVariant Key;
    QString CheckPath;
    QString localCheckPath;
    QString FieldName;
};

// The box camera pictures are stretched to: [GenSetting] ImageWidth and ImageHeight of the
// client's ini file; 800 x 600, written back, when either is 0 or missing.
struct TImageBox {
    int width = 800;
    int height = 600;
};
TImageBox CameraImageBox();

class TList_Image : public QObject
{
    Q_OBJECT
public:
    explicit TList_Image(QObject *parent = nullptr);

    // In insertion order. Keys compare by their text, so a row key read as a number finds the
    // entry that was stored with the key's text.
    QList<TImages_List> ListImg;

    void AddImg_Imglist(const QVariant &Key, const QString &CheckPath, const QString &FieldName,
                        int Rep_Id, const QString &localCheckPath);
    // True when a local copy of that server file exists for that key (the last such entry). An
    // entry whose local file is gone never matches again.
    bool FindInList(const QString &CheckoutPath, const QVariant &Key, int &imgIndex,
                    QString &LocalPath);

    // Uploads a picture that belongs to no row (the firm's logo under "Logo") and answers the
    // server's file name, empty on failure. Source "Camera" stretches the picture to the
    // camera box first when ChangeImgSize.
    QString Upload_Non_Table_Image(QProgressBar *pb1, QObject *Sender, const QString &FileName,
                                   const QString &Source, const QString &FieldName,
                                   bool ChangeImgSize);
    // Stores a picture for the current row of db: inside a BLOB field, or in the document store
    // with its name written into the row (a new or edited row is saved to the server first).
    // An empty FieldName takes the Sender's hint.
    void Upload_Image(data::DataSet &db, QProgressBar *pb1, bool ChangeImgSize,
                      const QString &KeyF, const QString &FieldName, const QString &TableName,
                      const QString &Source, const QString &FileName, QObject *Sender,
                      const QString &ProvName);
    // Stores a document file as it is for a row (Criteria, or KeyF = the current key); Result is
    // the server's file name (stored under FilePrefix, through the provider ProvName), empty on
    // failure with the reason in *Reason when given. A BLOB field takes the bytes instead.
    void Upload_Doc(data::DataSet &db, QProgressBar *pb1, QString &Result, const QString &Criteria,
                    const QString &KeyF, const QString &FieldName, const QString &TableName,
                    const QString &FileName, const QString &FilePrefix = QString(),
                    const QString &ProvName = QString(), QString *Reason = nullptr);

    // Result: a local file with the current row's picture, empty when the row has none.
    void LoadImagesNoImage(data::DataSet &db, const QString &TableName, QString &Result,
                           const QString &KeyF, const QString &FieldName);
    // Shows the current row's picture in img1 (cleared first).
    void LoadImages(QLabel *img1, data::DataSet &db, const QString &KeyF, const QString &FieldName,
                    const QString &TableName);
    // Result: a local copy of the server file Checkoutp, cached under the key FieldName.
    void LoadImagesNonTable_1(const QString &FieldName, const QString &Checkoutp, QString &Result,
                              const QString &Ext);
    void LoadImagesNonTable(QLabel *img1, const QString &FieldName, const QString &Checkoutp);

    // Fills a report picture object from its description: "Logo" (any case) the firm's logo,
    // else a BLOB field of db or a text field of size 250 or 2048 holding a server file name.
    void LaodRepImages(data::DataSet &db, const QString &TableName, report::ReportObject &Sender,
                       const QString &KeyF);
    // Only the logo: any other description gets an empty picture.
    void LaodRepImages_(report::ReportObject &Sender);
    // A QR object's text: the fields its description lists ('|' between names), joined by its
    // hint.
    void LaodRepQR(data::DataSet &db, const QString &TableName, report::ReportObject &Sender,
                   const QString &KeyF);

    // Result: a new local copy of a server file, not cached.
    void FetchStoredFile(const QString &CheckPath, const QString &Ext, QString &Result);
    // Result: a new local copy of the server file CheckPath that the rows of TableName under
    // Criteria name in FieldName (the server serves no other), not cached.
    void FetchRowFile(const QString &TableName, const QString &FieldName, const QString &Criteria,
                      const QString &CheckPath, const QString &Ext, QString &Result);
    // Copies a stored document to DirPath/Fname1 (replacing a file there); Result is the local
    // temporary copy.
    void LoadDocFile(const QString &Checkoutp, const QString &Fname1, QString &Result,
                     const QString &DirPath);

private:
    QString downloadTo(const QString &ext, const std::function<QByteArray(qint32 &)> &fetch);
    void cacheUpload(const QVariant &key, const QString &name, const QString &uploaded);
    QString logoPicture();
    void showPicture(QLabel *img1, const QString &file);
};

} // namespace norvane::access
