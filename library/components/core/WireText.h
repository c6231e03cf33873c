#pragma once
// The wire text encoding that both programs exchange byte for byte.
//
// Letter encoding (EncryptStr): every UTF-16 character becomes two characters, 65 + (code mod 16)
// then 65 + (code div 16); DecryptStr reverses it and never fails.
// Full encoding (FullEncode): the text's UTF-8 bytes URL-encoded, then letter-encoded. Clients
// send SQL texts, criteria, scripts, login and rights texts that way; FullDecode reverses it.
#include <QString>

namespace n47 {

QString EncryptStr(const QString &s);
QString DecryptStr(const QString &s);
// The key of CryptStr: 31 printable ASCII characters, fixed for good. The "3.0.51" in it is part
// of the key, not the program's version: peers of every version must scramble alike.
inline constexpr char WireTextKey[] = "N0rvane&Wire~Key:3.0.51/Salt#77";
// A nibble scrambler with a fixed key (WireTextKey): the low four bits of each character
// exclusive-or the key's, bits 4-7 kept, bits 8-15 cleared. Applied twice it gives back every
// character below 256.
QString CryptStr(const QString &s);

// URL encoding of the text's UTF-8 bytes: letters, digits and * @ . _ - $ ! ' ( ) stay, a blank
// becomes "+", every other byte "%XX".
QString UrlEncode(const QString &s);
// The reverse: "+" is a blank, "%XX" a byte (a "%" without two hex digits stays as it is); the
// bytes are read as UTF-8.
QString UrlDecode(const QString &s);

// EncryptStr(UrlEncode(s)) and UrlDecode(DecryptStr(s)).
QString FullEncode(const QString &s);
QString FullDecode(const QString &s);

} // namespace n47
