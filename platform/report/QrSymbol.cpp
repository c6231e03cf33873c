/*
 * Hands a text's UTF-8 bytes to libqrencode and copies the returned module grid into a white
 * image, one byte per pixel.
 */
#include "platform/report/QrSymbol.h"

#include <qrencode.h>

namespace norvane::report {

QImage qrSymbol(const QString &text, int margin)
{
    if (text.isEmpty())
        return {};
    const QByteArray data = text.toUtf8();
    // Version 0 lets the library pick the smallest symbol that holds the bytes.
    QRcode *code = QRcode_encodeData(int(data.size()),
                                     reinterpret_cast<const unsigned char *>(data.constData()), 0,
                                     QR_ECLEVEL_L);
    if (!code)
        return {};
    margin = qMax(0, margin);
    const int size = code->width + 2 * margin;
    QImage image(size, size, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < code->width; ++y) {
        uchar *line = image.scanLine(y + margin);
        for (int x = 0; x < code->width; ++x) {
            // Only the lowest bit tells dark from light; the other bits carry flags about the
            // module's role.
            if (code->data[y * code->width + x] & 1)
                line[x + margin] = 0;
        }
    }
    QRcode_free(code);
    return image;
}

} // namespace norvane::report
