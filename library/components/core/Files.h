#pragma once
// Starting processes, starting with the desktop session, checksums and zlib files.
#include <QString>

namespace n47 {

// Starts fileName with the arguments in params (split like a command line: blanks separate,
// double quotes group; no shell is involved). With wait, waits for the end and returns the exit
// code (-1 when the process could not start or crashed); without wait returns -1.
int Execute(const QString &fileName, const QString &params, bool wait);

// Makes fileName start with the user's desktop session: an XDG autostart entry named after title
// in $XDG_CONFIG_HOME/autostart (~/.config/autostart). With runOnce the entry removes itself when
// it runs. Returns false when the entry could not be written (nothing is shown).
bool RunOnStartup(const QString &title, const QString &fileName, bool runOnce);
// The path of the autostart entry RunOnStartup writes for that title.
QString AutostartEntryPath(const QString &title);

// The CRC-32 (IEEE 802.3) of the file's bytes. A file that cannot be opened: the error box with
// the reason, and 0xFFFFFFFF.
quint32 GetFileCRC32(const QString &fileName);

// Writes the zlib stream (RFC 1950, level 9) of file source into file dest, replacing it.
// Throws EInOutError when a file cannot be read or written.
void Compress(const QString &source, const QString &dest);
// Writes the zlib decompression of file source into file dest. Throws EInOutError when a file
// cannot be read or written or the stream is damaged or cut short; dest is then left untouched.
void Decompress(const QString &source, const QString &dest);

} // namespace n47
