/*
 * Turns picture files into other picture files for a caller that works only with paths. Both
 * conversions decode the source through loadPicture and write into the Temp folder under the
 * program path. ResizeToBitmap reuses one fixed target name, while ConvertImageFile takes a new
 * name from ImageTempFileName for each call. They also differ on an undecodable source: the first
 * still produces a white bitmap, the second raises an error.
 */
#include "ImgCtrl.h"

#include "common/shared/TempFiles.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

namespace norvane::dialogs {

namespace {

QString tempFolder()
{
    return n47::ProgPath() + QStringLiteral("Temp/");
}

// The picture of a file, read into memory first; null when it cannot be read or decoded.
QImage loadPicture(const QString &fileName)
{
    // The format is found from the bytes, not from the file's extension, so a JPEG named .bmp
    // still loads. The file is closed again on return, before a caller writes its result.
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QImage::fromData(f.readAll());
}

} // namespace

QString ImageTempFileName(const QString &ext, bool inTempFolder)
{
    const QString name = shared::TTable_Operation::NewTempFileName(QString(), false);
    return (inTempFolder ? tempFolder() : QString()) + name + ext;
}

TImgCtrl::TImgCtrl(bool visible, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ImgCtrl"));
    if (visible)
        show();
}

QString TImgCtrl::ResizeToBitmap(const QString &fileName, int height, int width, int pixelsPerInch,
                                 bool monochrome)
{
    const QImage picture = loadPicture(fileName);
    // Height comes before width in the parameters, but QImage takes width first. A size of 0 or
    // less becomes 1, because an empty QImage could not be painted or saved.
    QImage bitmap(qMax(width, 1), qMax(height, 1), QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    // The resolution is only remembered for PixelsPerInch(); it does not change the bitmap. Zero
    // or less keeps the previous value.
    if (pixelsPerInch > 0)
        m_pixelsPerInch = pixelsPerInch;
    if (!picture.isNull()) {
        QPainter p(&bitmap);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(bitmap.rect(), picture);
    }
    // Threshold dithering turns each pixel plainly black or white, with no scattered dots for grey
    // areas.
    if (monochrome)
        bitmap = bitmap.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    QDir().mkpath(tempFolder());
    const QString target = tempFolder() + QStringLiteral("Temp.bmp");
    // The name is fixed, so the next call replaces this result; a caller has to use or copy the
    // file before converting again.
    QFile::remove(target);
    if (!bitmap.save(target, "BMP"))
        throw n47::EInOutError(QStringLiteral("Cannot create file \"%1\".").arg(target));
    return target;
}

QString TImgCtrl::ConvertImageFile(const QString &fileName, int quality, int format)
{
    // Both tables are indexed by format and must stay in step: format 2 gives the extension .JPG
    // and the encoder JPEG. The range check below has to grow with them.
    static const char *const kExt[] = {".PNG", ".PNG", ".JPG", ".BMP", ".TIF"};
    static const char *const kFormat[] = {"PNG", "PNG", "JPEG", "BMP", "TIFF"};
    if (format < 0 || format > 4)
        return QString();
    if (!QFile::exists(fileName))
        throw n47::EInOutError(QStringLiteral("File not found: \"%1\".").arg(fileName));
    const QImage picture = loadPicture(fileName);
    if (picture.isNull())
        throw n47::EInOutError(QStringLiteral("Unknown picture format: \"%1\".").arg(fileName));
    const QString target = ImageTempFileName(QLatin1String(kExt[format]), true);
    if (!picture.save(target, kFormat[format], quality))
        throw n47::EInOutError(QStringLiteral("Cannot create file \"%1\".").arg(target));
    return target;
}

} // namespace norvane::dialogs

#include "moc_ImgCtrl.cpp"
