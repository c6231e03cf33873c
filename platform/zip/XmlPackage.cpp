#include "platform/zip/XmlPackage.h"

#include "platform/zip/ZipArchive.h"

namespace norvane::archive {

namespace {

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool WriteXmlPackage(const QString &zipFile, const QString &entryName, const QByteArray &xml,
                     QString *error)
{
    if (xml.isEmpty())
        return fail(error, QStringLiteral("The package holds no document."));
    ZipWriter writer(zipFile);
    if (!writer.addData(entryName, xml, true) || !writer.commit())
        return fail(error, writer.error());
    return true;
}

bool ReadXmlPackage(const QString &zipFile, QByteArray &xml, qint64 maxSize, QString *error)
{
    xml.clear();
    ZipReader reader;
    if (!reader.open(zipFile))
        return fail(error, reader.error());
    if (reader.entries().isEmpty())
        return fail(error, QStringLiteral("The package holds no entry."));
    const QString first = reader.entries().first();
    if (reader.size(first) > maxSize)
        return fail(error, QStringLiteral("The package's entry is too large."));
    if (!reader.read(first, xml, maxSize)) {
        xml.clear();
        return fail(error, reader.error());
    }
    return true;
}

} // namespace norvane::archive
