#pragma once
// Exchange packages: one XML document as the single entry of a zip archive, held in a file or in
// memory (the blob form). Both programs pack and unpack them here, with no temporary file beside
// the program.
//
//   if (!archive::WriteXmlPackage(file, "norvane-client.Xml", xml.toUtf8(), &error)) ...
//   QByteArray xml;
//   if (archive::ReadXmlPackage(file, xml, archive::MaxPackageEntrySize, &error)) ...
#include <QByteArray>
#include <QString>

#include <functional>

namespace norvane::archive {

// The largest entry a reader takes into memory.
inline constexpr qint64 MaxPackageEntrySize = qint64(64) * 1024 * 1024;

// Writes a new zip file holding `xml` as its one entry `entryName` (a bare, safe name),
// replacing a file of that name only once the archive is complete. False (see error) on any
// failure; nothing is left behind then.
bool WriteXmlPackage(const QString &zipFile, const QString &entryName, const QByteArray &xml,
                     QString *error = nullptr);

// The first entry of a package file, whatever its name. False (see error) when the file is no
// zip archive, holds no entry or an entry with an unsafe name, or the entry is larger than
// maxSize. The file itself is never changed.
bool ReadXmlPackage(const QString &zipFile, QByteArray &xml, qint64 maxSize,
                    QString *error = nullptr);

// ReadXmlPackage in pieces: the entry's bytes go to `piece` as they are unpacked, so that the
// entry is never whole in memory. False (see error) as ReadXmlPackage, or when `piece` answered
// false (error is left empty then).
bool ReadXmlPackagePieces(const QString &zipFile, qint64 maxSize,
                          const std::function<bool(const char *data, qint64 size)> &piece,
                          QString *error = nullptr);

// The archive WriteXmlPackage would write, as bytes.
bool WriteXmlPackageBytes(const QString &entryName, const QByteArray &xml, QByteArray &archive,
                          QString *error = nullptr);

// ReadXmlPackage of an archive held in memory.
bool ReadXmlPackageBytes(const QByteArray &archive, QByteArray &xml, qint64 maxSize,
                         QString *error = nullptr);

} // namespace norvane::archive
