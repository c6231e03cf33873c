/*
 * Turns one XML document into a zip archive with a single entry and back, on top of ZipReader and
 * ZipWriter for files and on libzip's memory source for archives written as bytes. The readers
 * share firstEntry(), which picks the entry and checks its size before anything is unpacked.
 * Failures pass through fail(), so a caller gets false together with a text when it gave an error
 * pointer.
 */
#include "platform/zip/XmlPackage.h"

#include "platform/zip/ZipArchive.h"

#include <zip.h>

namespace norvane::archive {

namespace {

// Always answers false, so that a caller can set the text and leave in one return statement.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// The name of the first entry of an open archive, when it is at most maxSize bytes.
bool firstEntry(ZipReader &reader, qint64 maxSize, QString &first, QString *error)
{
    if (reader.entries().isEmpty())
        return fail(error, QStringLiteral("The package holds no entry."));
    first = reader.entries().first();
    // A size that libzip cannot tell comes back as -1 and passes this test; ZipReader::openEntry()
    // refuses it later.
    if (reader.size(first) > maxSize)
        return fail(error, QStringLiteral("The package's entry is too large."));
    return true;
}

// The first entry of an open archive, whatever its name.
bool readFirstEntry(ZipReader &reader, QByteArray &xml, qint64 maxSize, QString *error)
{
    QString first;
    if (!firstEntry(reader, maxSize, first, error))
        return false;
    if (!reader.read(first, xml, maxSize)) {
        xml.clear();
        return fail(error, reader.error());
    }
    return true;
}

// The archive libzip has written into `source`, as bytes.
bool sourceBytes(zip_source_t *source, QByteArray &archive)
{
    zip_stat_t st;
    // The size must be known before the source is opened, because it decides how much memory the
    // result gets.
    if (zip_source_stat(source, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
        || zip_source_open(source) != 0)
        return false;
    archive.resize(qsizetype(st.size));
    // A size of 0 skips the read, and the comparison below then holds as 0 == 0. A short or failed
    // read (-1) makes it false.
    const zip_int64_t got =
        st.size ? zip_source_read(source, archive.data(), st.size) : zip_int64_t(0);
    zip_source_close(source);
    return got == zip_int64_t(st.size);
}

} // namespace

bool WriteXmlPackage(const QString &zipFile, const QString &entryName, const QByteArray &xml,
                     QString *error)
{
    if (xml.isEmpty())
        return fail(error, QStringLiteral("The package holds no document."));
    ZipWriter writer(zipFile);
    // When addData() fails, commit() is not called, and the writer's destructor removes its
    // temporary file.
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
    return readFirstEntry(reader, xml, maxSize, error);
}

bool ReadXmlPackagePieces(const QString &zipFile, qint64 maxSize,
                          const std::function<bool(const char *, qint64)> &piece, QString *error)
{
    ZipReader reader;
    if (!reader.open(zipFile))
        return fail(error, reader.error());
    QString first;
    if (!firstEntry(reader, maxSize, first, error))
        return false;
    // When `piece` stopped the reading, reader.error() is empty, and that empty text is what
    // `error` receives.
    return reader.readPieces(first, maxSize, piece) || fail(error, reader.error());
}

bool WriteXmlPackageBytes(const QString &entryName, const QByteArray &xml, QByteArray &archive,
                          QString *error)
{
    archive.clear();
    if (xml.isEmpty())
        return fail(error, QStringLiteral("The package holds no document."));
    if (!IsSafeZipEntryName(entryName))
        return fail(error, QStringLiteral("Unsafe entry name: ") + entryName);
    zip_error_t zerror;
    zip_error_init(&zerror);
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &zerror);
    zip_t *zip = target ? zip_open_from_source(target, ZIP_TRUNCATE, &zerror) : nullptr;
    QString text;
    if (!zip) {
        text = QString::fromUtf8(zip_error_strerror(&zerror));
        zip_error_fini(&zerror);
        // A failed open does not take over the source, so it is still ours to free.
        if (target)
            zip_source_free(target);
        return fail(error, text);
    }
    zip_error_fini(&zerror);
    // The target outlives the archive: zip_close() hands it the finished bytes.
    zip_source_keep(target);
    zip_source_t *entry = zip_source_buffer(zip, xml.constData(), zip_uint64_t(xml.size()), 0);
    const zip_int64_t index =
        entry ? zip_file_add(zip, entryName.toUtf8().constData(), entry, ZIP_FL_ENC_UTF_8) : -1;
    // zip_file_add() takes the entry source over only when it succeeds.
    if (index < 0 && entry)
        zip_source_free(entry);
    bool ok =
        index >= 0 && zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 0) == 0;
    // A successful zip_close() frees `zip`. After a failure the handle still exists, which is why
    // the branch below can read its error text and must then discard it.
    if (ok && zip_close(zip) != 0)
        ok = false;
    if (!ok) {
        text = QString::fromUtf8(zip_strerror(zip));
        zip_discard(zip);
    } else if (!sourceBytes(target, archive)) {
        ok = false;
        text = QStringLiteral("Cannot read the archive written in memory.");
        archive.clear();
    }
    // Gives back the reference taken by zip_source_keep(), on success and failure alike;
    // sourceBytes() has to run before this.
    zip_source_free(target);
    return ok || fail(error, text);
}

bool ReadXmlPackageBytes(const QByteArray &archive, QByteArray &xml, qint64 maxSize,
                         QString *error)
{
    xml.clear();
    ZipReader reader;
    if (!reader.openData(archive))
        return fail(error, reader.error());
    return readFirstEntry(reader, xml, maxSize, error);
}

} // namespace norvane::archive
