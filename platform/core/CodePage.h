#pragma once
// Text in the single-byte Windows code pages of other programs' files (Windows-1256 Arabic,
// Windows-1252 Western), converted with iconv: Qt 6.4 has no codec for them.
//
//   bool ok = false;
//   const QString line = codepage::Decode(bytes, 1256, &ok);
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace norvane::codepage {

// True for a code page this program converts (1256 and 1252).
bool IsSupported(int codePage);
// The text of bytes in that code page; ok false (and what converted so far) on a byte the code
// page does not define or an unsupported code page.
QString Decode(QByteArrayView bytes, int codePage, bool *ok = nullptr);
// The same into `text`, whose storage is reused: lines decoded one after another into one text
// allocate nothing once it is long enough.
void Decode(QByteArrayView bytes, int codePage, QString &text, bool *ok = nullptr);
// The bytes of text in that code page; ok false when a character has no byte there.
QByteArray Encode(const QString &text, int codePage, bool *ok = nullptr);

} // namespace norvane::codepage
