#pragma once
// QR symbols through libqrencode: 8-bit data (the text's UTF-8 bytes), error correction level L.
#include <QImage>
#include <QString>

namespace norvane::report {

// The symbol with a quiet zone of margin modules, one pixel per module (black on white); a null
// image when the text is empty or too long for any symbol.
QImage qrSymbol(const QString &text, int margin);

} // namespace norvane::report
