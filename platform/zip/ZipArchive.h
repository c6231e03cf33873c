#pragma once
// Zip archives on libzip (backup files, exchange packages). Every entry name read from an archive
// is checked (no "..", no absolute path, no drive, no backslash), and an archive is always written
// under a temporary name beside its final one, flushed to disk and renamed only when complete. The
// archive is written through our own buffered output, in large blocks.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

struct zip;
struct zip_file;
struct zip_source;

namespace norvane::archive {

class ZipFileOutput;

// True for a plain relative entry name: not empty, no "..", "." or empty part, not absolute,
// no drive letter, no backslash, no control character.
bool IsSafeZipEntryName(const QString &name);

// Replaces `target` with the complete file `part` in one step (rename) and flushes the folder.
bool ReplaceFile(const QString &part, const QString &target, QString *error = nullptr);
// A temporary name for a file that will become `target`: in the same folder, hidden, unique.
QString PartFileName(const QString &target);

class ZipReader
{
public:
    ZipReader() = default;
    ~ZipReader();
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    // Opens an archive for reading; false (see error()) when it cannot be read or holds an
    // entry with an unsafe name.
    bool open(const QString &file);
    // The same for an archive held in memory.
    bool openData(const QByteArray &archive);
    void close();
    bool isOpen() const { return m_zip != nullptr; }

    const QStringList &entries() const { return m_entries; }
    bool contains(const QString &name) const { return m_entries.contains(name); }
    // The uncompressed size of an entry; -1 when there is none.
    qint64 size(const QString &name) const;
    // The whole entry, when it is at most maxSize bytes; false otherwise.
    bool read(const QString &name, QByteArray &data, qint64 maxSize);
    // The entry in pieces as it is unpacked, each handed to `piece`, which stops the reading by
    // answering false. False (see error()) when the entry is missing, states or holds more than
    // maxSize bytes, cannot be read, or `piece` stopped it.
    bool readPieces(const QString &name, qint64 maxSize,
                    const std::function<bool(const char *data, qint64 size)> &piece);
    // Writes the entry into destFile (created or truncated); false on any failure.
    bool extract(const QString &name, const QString &destFile);

    const QString &error() const { return m_error; }
    struct zip *handle() const { return m_zip; }

private:
    qint64 indexOf(const QString &name) const;
    bool readEntries();
    // The entry opened for reading, its stated size in `total`; null (error() tells why) when
    // it is missing, states more than maxSize or cannot be opened.
    zip_file *openEntry(const QString &name, qint64 maxSize, qint64 &total);

    struct zip *m_zip = nullptr;
    QByteArray m_data; // the archive openData() reads, kept until close()
    QStringList m_entries;
    QString m_error;
};

class ZipWriter
{
public:
    // A new archive that commit() will put at `file` (replacing what is there).
    explicit ZipWriter(const QString &file);
    // Removes the unfinished archive unless it was committed.
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    // Adds a file of the disk, stored as it is or deflated. The file is read at commit().
    bool addFile(const QString &name, const QString &sourceFile, bool compress);
    bool addData(const QString &name, const QByteArray &data, bool compress);
    // Adds bytes that the caller keeps unchanged until commit() (no copy is made).
    bool addBytes(const QString &name, const void *data, qint64 size, bool compress);
    // Copies an entry of an open archive as it is (no recompression); `from` must stay open
    // until commit().
    bool copyEntry(const ZipReader &from, const QString &name);
    // Writes the archive, flushes it to disk and renames it to its final name.
    bool commit();

    const QString &error() const { return m_error; }

private:
    bool checkName(const QString &name);
    bool addSource(const QString &name, struct zip_source *source, bool compress);

    QString m_file;
    QString m_part;
    std::unique_ptr<ZipFileOutput> m_output;
    struct zip *m_zip = nullptr;
    bool m_committed = false;
    QList<QByteArray> m_buffers; // data of addData(), kept until the archive is written
    QString m_error;
};

} // namespace norvane::archive
