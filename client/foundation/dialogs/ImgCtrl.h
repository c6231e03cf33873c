#pragma once
// The picture routines of the client's picture transfer: a picture stretched onto a bitmap of a
// fixed size, and a picture file written again in another format, both into the Temp folder.
#include <QString>
#include <QWidget>

namespace norvane::dialogs {

// 32 upper-case hexadecimal digits of a new GUID followed by ext; with inTempFolder the
// program's Temp folder goes in front. The Temp folder is made when missing.
QString ImageTempFileName(const QString &ext, bool inTempFolder);

// A form that is never shown by its callers; it carries the conversions.
class TImgCtrl : public QWidget
{
    Q_OBJECT
public:
    explicit TImgCtrl(bool visible = false, QWidget *parent = nullptr);

    // Draws the picture stretched over a width x height bitmap (1 bit per pixel when
    // monochrome, else 32) and saves it as "Temp/Temp.bmp", replacing an earlier one; answers
    // that path. A picture that cannot be loaded leaves the bitmap white.
    QString ResizeToBitmap(const QString &fileName, int height, int width, int pixelsPerInch,
                           bool monochrome);
    // Writes the picture as format 0 or 1 PNG (pictures are stored as PNG; GIF cannot be
    // written), 2 JPEG, 3 BMP, 4 TIFF into a new Temp file and answers its path; quality is
    // the encoder's (0..100). A format outside 0..4 answers the empty text. A missing file, a
    // picture that cannot be read or a file that cannot be written raises n47::EInOutError.
    QString ConvertImageFile(const QString &fileName, int quality, int format);

    int PixelsPerInch() const { return m_pixelsPerInch; }

private:
    int m_pixelsPerInch = 96;
};

} // namespace norvane::dialogs
