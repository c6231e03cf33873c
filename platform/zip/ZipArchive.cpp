/*
 * Reads and writes zip archives through libzip. ZipReader opens a file or a byte array, checks
 * every entry name once and then finds entries by their place in that list. ZipWriter only
 * collects sources while entries are added; commit() makes libzip read them and send the archive
 * through ZipFileOutput into a hidden part file, which ReplaceFile() then renames over the target.
 * Sources that libzip has not taken over are freed here, and data behind a source must live until
 * the archive is closed or discarded.
 */
#include "platform/zip/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <vector>
#include <fcntl.h>
#include <unistd.h>

namespace norvane::archive {

namespace {

// What libzip reports as a missing file for an archive that is there: its directory states
// what the archive does not hold (an entry of 4 GB in a small archive, say).
QString unreadableArchiveText()
{
    return QStringLiteral("The archive cannot be read: its directory states sizes or entries "
                          "that it does not hold.");
}

QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text belongs to `error`, so it is copied into a QString before zip_error_fini() frees
    // it.
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

QString archiveError(zip_t *archive)
{
    return QString::fromUtf8(zip_strerror(archive));
}

// Flushes a folder's entries to disk; false when it cannot be opened or flushed.
bool syncFolder(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

// Where libzip writes the archive: its temporary file, in large blocks. libzip hands over its data
// in small pieces; writing each one to the file on its own costs more than the copy itself.
class ZipFileOutput
{
public:
    // The file is not created here but at ZIP_SOURCE_BEGIN_WRITE, so a writer that never commits
    // leaves the disk untouched.
    explicit ZipFileOutput(QByteArray path) : m_path(std::move(path)) { zip_error_init(&m_error); }
    ~ZipFileOutput()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        zip_error_fini(&m_error);
    }

    static zip_int64_t callback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t cmd)
    {
        return static_cast<ZipFileOutput *>(state)->command(data, length, cmd);
    }

private:
    static constexpr size_t BlockSize = 1 << 20;

    // Records errno beside the libzip code, so it must be called before another system call can
    // change errno.
    zip_int64_t fail(int zipError)
    {
        zip_error_set(&m_error, zipError, errno);
        return -1;
    }

    bool writeAll(const char *p, size_t left)
    {
        // write() may take fewer bytes than asked, so the loop goes on from where it stopped; an
        // interrupted call is simply repeated.
        while (left > 0) {
            const ssize_t n = ::write(m_fd, p, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            p += n;
            left -= size_t(n);
        }
        return true;
    }

    bool flush()
    {
        const bool ok = writeAll(m_block.data(), m_used);
        m_used = 0;
        return ok;
    }

    // Keeps the bytes in order: whatever is waiting goes out before a piece that does not fit.
    // With 1,048,000 bytes waiting in the block of 1,048,576, a piece of 1,000 would make
    // 1,049,000, so the block is flushed and the piece starts at 0. A piece as large as the block
    // is written directly, and by then nothing is waiting.
    bool append(const char *data, size_t length)
    {
        if (m_used + length > m_block.size() && !flush())
            return false;
        if (length >= m_block.size())
            return writeAll(data, length);
        std::memcpy(m_block.data() + m_used, data, length);
        m_used += length;
        return true;
    }

    // libzip drives the output through these commands. Each answers -1 on failure, after which
    // libzip fetches the reason with ZIP_SOURCE_ERROR.
    zip_int64_t command(void *data, zip_uint64_t length, zip_source_cmd_t cmd)
    {
        switch (cmd) {
        case ZIP_SOURCE_SUPPORTS:
            // libzip uses only the commands named here; the -1 ends the argument list.
            return zip_source_make_command_bitmap(
                ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE,
                ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
        case ZIP_SOURCE_STAT: {
            // A new, empty archive: there is nothing to read.
            auto *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &m_error);
            if (!st)
                return -1;
            zip_stat_init(st);
            st->size = 0;
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_OPEN:
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_READ:
        case ZIP_SOURCE_SEEK:
        case ZIP_SOURCE_TELL:
        // Nothing is deleted when libzip frees the source, because ZipWriter owns this object.
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_BEGIN_WRITE:
            // O_EXCL makes an existing file an error instead of overwriting it. The mode 0600
            // stays with the archive after the rename.
            m_fd = ::open(m_path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (m_fd < 0)
                return fail(ZIP_ER_OPEN);
            // Set only after a successful open, so a rollback unlinks no file that this object did
            // not create.
            m_created = true;
            m_block.resize(BlockSize);
            m_used = 0;
            m_pos = m_end = 0;
            return 0;
        case ZIP_SOURCE_WRITE:
            if (!append(static_cast<const char *>(data), size_t(length)))
                return fail(ZIP_ER_WRITE);
            // The position counts bytes still waiting in the block, so ZIP_SOURCE_TELL_WRITE needs
            // no flush.
            m_pos += zip_int64_t(length);
            m_end = std::max(m_end, m_pos);
            return zip_int64_t(length);
        case ZIP_SOURCE_TELL_WRITE:
            return m_pos;
        case ZIP_SOURCE_SEEK_WRITE: {
            // The request may count from the start, the current position or the end, hence both
            // m_pos and m_end.
            const zip_int64_t to = zip_source_seek_compute_offset(
                zip_uint64_t(m_pos), zip_uint64_t(m_end), data, length, &m_error);
            if (to < 0)
                return -1;
            // Waiting bytes belong at the old position, so they must be written before the file
            // offset moves. After 100 bytes, a seek to 14 and a write of 12 leave m_pos at 26 and
            // m_end at 100.
            if (!flush() || ::lseek(m_fd, off_t(to), SEEK_SET) < 0)
                return fail(ZIP_ER_SEEK);
            m_pos = to;
            return 0;
        }
        case ZIP_SOURCE_COMMIT_WRITE: {
            // The data reaches the disk before ZipWriter::commit() renames the file, so the final
            // name never stands for data not yet flushed.
            const bool ok = flush() && ::fsync(m_fd) == 0;
            // close() may change errno, and fail() below needs the value from the flush.
            const int saved = errno;
            ::close(m_fd);
            m_fd = -1;
            errno = saved;
            return ok ? 0 : fail(ZIP_ER_WRITE);
        }
        case ZIP_SOURCE_ROLLBACK_WRITE:
        case ZIP_SOURCE_REMOVE:
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = -1;
            // Bytes still in the block are dropped, since the file they were meant for goes away.
            m_used = 0;
            if (m_created)
                ::unlink(m_path.constData());
            m_created = false;
            return 0;
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&m_error, data, length);
        default:
            zip_error_set(&m_error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    QByteArray m_path;
    // Gets its size at ZIP_SOURCE_BEGIN_WRITE; the first m_used bytes are waiting to be written.
    std::vector<char> m_block;
    size_t m_used = 0;
    zip_error_t m_error;
    int m_fd = -1;
    bool m_created = false;
    zip_int64_t m_pos = 0;
    zip_int64_t m_end = 0;
};

bool IsSafeZipEntryName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\'))
        return false;
    // Refuses any name with a colon in second place, such as "C:x", whatever the first character
    // is.
    if (name.size() >= 2 && name.at(1) == u':')
        return false;
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    const QStringList parts = name.split(u'/');
    // "a/b/" splits into "a", "b" and "" and passes as a folder; "a//b" gives an empty part in the
    // middle and is refused.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        // A trailing "/" names a folder entry; any other empty part is a doubled separator.
        if (part.isEmpty() && i == parts.size() - 1 && i > 0)
            continue;
        if (part.isEmpty() || part == u"." || part == u"..")
            return false;
    }
    return true;
}

QString PartFileName(const QString &target)
{
    // For "/data/book.zip" this gives "/data/.book.zip.", up to ten base-36 digits from 48 random
    // bits, and ".part". Staying in the target's folder matters because rename() cannot move a
    // file to another file system.
    const QFileInfo info(target);
    return info.absolutePath() + u"/." + info.fileName() + u'.'
           + QString::number(QRandomGenerator::global()->generate64() & 0xffffffffffffULL, 36)
           + u".part";
}

bool ReplaceFile(const QString &part, const QString &target, QString *error)
{
    if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData())
        != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // The result is not used: the rename has already taken effect, so a failed folder flush does
    // not make the call fail.
    syncFolder(QFileInfo(target).absolutePath());
    return true;
}

// ---- ZipReader ----

ZipReader::~ZipReader()
{
    close();
}

bool ZipReader::open(const QString &file)
{
    // Lets one reader be used for several archives in turn; entries and data of the previous one
    // are gone even if this open fails.
    close();
    m_error.clear();
    int code = 0;
    m_zip = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!m_zip) {
        m_error = code == ZIP_ER_NOENT && QFile::exists(file) ? unreadableArchiveText()
                                                              : zipErrorText(code);
        return false;
    }
    return readEntries();
}

bool ZipReader::openData(const QByteArray &archive)
{
    close();
    m_error.clear();
    // The libzip source points into these bytes without copying them, so m_data must stay
    // unchanged while the archive is open.
    m_data = archive;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source =
        zip_source_buffer_create(m_data.constData(), zip_uint64_t(m_data.size()), 0, &error);
    if (source) {
        m_zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!m_zip)
            zip_source_free(source);
    }
    if (!m_zip) {
        m_error = zip_error_code_zip(&error) == ZIP_ER_NOENT
                      ? unreadableArchiveText()
                      : QString::fromUtf8(zip_error_strerror(&error));
        m_data.clear();
    }
    zip_error_fini(&error);
    return m_zip && readEntries();
}

// Appends names in libzip's order, so a position in m_entries is also the libzip index that the
// other methods use. One bad name refuses the whole archive.
bool ZipReader::readEntries()
{
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *raw = zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        if (!IsSafeZipEntryName(name)) {
            m_error = QStringLiteral("Unsafe entry name in the archive: ") + name;
            // close() empties the list but leaves m_error alone, so the reason survives.
            close();
            return false;
        }
        m_entries.append(name);
    }
    return true;
}

void ZipReader::close()
{
    // Discarded before m_data is cleared, because an archive opened from memory still refers to
    // those bytes.
    if (m_zip)
        zip_discard(m_zip);
    m_zip = nullptr;
    m_entries.clear();
    m_data.clear();
}

qint64 ZipReader::indexOf(const QString &name) const
{
    // Answers -1 for an unknown name and the first match for a repeated one.
    return m_entries.indexOf(name);
}

qint64 ZipReader::size(const QString &name) const
{
    const qint64 index = indexOf(name);
    if (index < 0)
        return -1;
    zip_stat_t st;
    // A size that libzip does not know is reported as -1, just like a missing entry.
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return -1;
    return qint64(st.size);
}

zip_file_t *ZipReader::openEntry(const QString &name, qint64 maxSize, qint64 &total)
{
    const qint64 index = indexOf(name);
    total = size(name);
    // Tested before anything is unpacked, so read() never allocates more than maxSize bytes.
    if (index < 0 || total < 0 || total > maxSize) {
        m_error = QStringLiteral("Missing or oversized entry: ") + name;
        return nullptr;
    }
    zip_file_t *f = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!f)
        m_error = archiveError(m_zip);
    return f;
}

bool ZipReader::read(const QString &name, QByteArray &data, qint64 maxSize)
{
    data.clear();
    qint64 total = 0;
    zip_file_t *f = openEntry(name, maxSize, total);
    if (!f)
        return false;
    data.resize(total);
    const zip_int64_t got = total ? zip_fread(f, data.data(), zip_uint64_t(total)) : 0;
    zip_fclose(f);
    if (got != total) {
        m_error = QStringLiteral("Cannot read entry: ") + name;
        data.clear();
        return false;
    }
    return true;
}

// Pieces are handed on before the end of the entry has been seen, so a read error can follow
// pieces already delivered; after false the receiver must drop what it got.
bool ZipReader::readPieces(const QString &name, qint64 maxSize,
                           const std::function<bool(const char *, qint64)> &piece)
{
    qint64 total = 0;
    zip_file_t *f = openEntry(name, maxSize, total);
    if (!f)
        return false;
    constexpr qint64 pieceBytes = 64 * 1024;
    char buffer[pieceBytes];
    qint64 read = 0;
    bool ok = true;
    for (;;) {
        const zip_int64_t got = zip_fread(f, buffer, zip_uint64_t(pieceBytes));
        if (got < 0) {
            m_error = QStringLiteral("Cannot read entry: ") + name;
            ok = false;
            break;
        }
        if (got == 0)
            break;
        // Counts what is really unpacked, since the stated size may be too low. With maxSize
        // 100,000 and two pieces of 65,536, the sum 131,072 stops the reading before the second
        // piece is handed over.
        read += got;
        if (read > maxSize) {
            m_error = QStringLiteral("Missing or oversized entry: ") + name;
            ok = false;
            break;
        }
        if (!piece(buffer, got)) {
            // An empty error text tells the caller that `piece` stopped the reading rather than a
            // fault in the archive.
            m_error.clear();
            ok = false;
            break;
        }
    }
    zip_fclose(f);
    return ok;
}

bool ZipReader::extract(const QString &name, const QString &destFile)
{
    const qint64 index = indexOf(name);
    // Checked before the destination is opened, so a missing entry does not truncate an existing
    // file.
    if (index < 0) {
        m_error = QStringLiteral("Missing entry: ") + name;
        return false;
    }
    QFile out(destFile);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_error = out.errorString();
        return false;
    }
    zip_file_t *f = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!f) {
        m_error = archiveError(m_zip);
        return false;
    }
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    bool ok = true;
    for (;;) {
        const zip_int64_t got = zip_fread(f, buffer.data(), zip_uint64_t(buffer.size()));
        if (got < 0) {
            m_error = QString::fromUtf8(zip_file_strerror(f));
            ok = false;
            break;
        }
        if (got == 0)
            break;
        if (out.write(buffer.constData(), got) != got) {
            m_error = out.errorString();
            ok = false;
            break;
        }
    }
    zip_fclose(f);
    out.close();
    // A partly written file is removed, so what stood at destFile before is lost as well.
    if (!ok)
        QFile::remove(destFile);
    return ok;
}

// ---- ZipWriter ----

ZipWriter::ZipWriter(const QString &file)
    : m_file(file), m_part(PartFileName(file)),
      m_output(std::make_unique<ZipFileOutput>(QFile::encodeName(m_part)))
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *out =
        zip_source_function_create(&ZipFileOutput::callback, m_output.get(), &error);
    if (out) {
        m_zip = zip_open_from_source(out, ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!m_zip)
            zip_source_free(out);
    }
    if (!m_zip)
        m_error = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
}

ZipWriter::~ZipWriter()
{
    // libzip may still call into m_output while discarding, so this happens here, before the
    // members are destroyed.
    if (m_zip)
        zip_discard(m_zip);
    if (!m_committed)
        QFile::remove(m_part);
}

bool ZipWriter::checkName(const QString &name)
{
    // There is no archive after a failed constructor or a successful commit(); m_error is left as
    // it was.
    if (!m_zip)
        return false;
    if (!IsSafeZipEntryName(name)) {
        m_error = QStringLiteral("Unsafe entry name: ") + name;
        return false;
    }
    return true;
}

bool ZipWriter::addSource(const QString &name, zip_source_t *source, bool compress)
{
    if (!source) {
        m_error = archiveError(m_zip);
        return false;
    }
    // With ZIP_FL_OVERWRITE, adding a name a second time replaces the earlier entry; copyEntry()
    // does not pass it, so there a repeated name fails.
    const zip_int64_t index = zip_file_add(m_zip, name.toUtf8().constData(), source,
                                           ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        m_error = archiveError(m_zip);
        zip_source_free(source);
        return false;
    }
    zip_set_file_compression(m_zip, zip_uint64_t(index), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                             0);
    return true;
}

bool ZipWriter::addFile(const QString &name, const QString &sourceFile, bool compress)
{
    // The source is created only after checkName() has made sure that m_zip exists. Offset 0 and
    // length 0 stand for the whole file.
    return checkName(name)
           && addSource(name,
                        zip_source_file(m_zip, QFile::encodeName(sourceFile).constData(), 0, 0),
                        compress);
}

bool ZipWriter::addData(const QString &name, const QByteArray &data, bool compress)
{
    if (!checkName(name))
        return false;
    // The list shares the bytes instead of copying them. They stay in place when the list grows,
    // and a caller that later changes its own array detaches from them.
    m_buffers.append(data);
    const QByteArray &kept = m_buffers.constLast();
    return addBytes(name, kept.constData(), kept.size(), compress);
}

bool ZipWriter::addBytes(const QString &name, const void *data, qint64 size, bool compress)
{
    return checkName(name)
           && addSource(name, zip_source_buffer(m_zip, data, zip_uint64_t(size), 0), compress);
}

bool ZipWriter::copyEntry(const ZipReader &from, const QString &name)
{
    if (!checkName(name))
        return false;
    const qint64 index = from.entries().indexOf(name);
    if (index < 0 || !from.handle()) {
        m_error = QStringLiteral("Missing entry: ") + name;
        return false;
    }
    // The source reads from the other archive only when this one is closed. Start 0 and length -1
    // take the whole entry.
    zip_source_t *source = zip_source_zip(m_zip, from.handle(), zip_uint64_t(index), 0, 0, -1);
    if (!source) {
        m_error = archiveError(m_zip);
        return false;
    }
    if (zip_file_add(m_zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
        m_error = archiveError(m_zip);
        zip_source_free(source);
        return false;
    }
    return true;
}

bool ZipWriter::commit()
{
    if (!m_zip)
        return false;
    // All the reading, compressing and writing happens in this call. After a failure m_zip remains
    // valid and the destructor discards it.
    if (zip_close(m_zip) != 0) {
        m_error = archiveError(m_zip);
        return false;
    }
    // zip_close() has freed the handle; clearing it keeps the destructor from discarding it again
    // and makes later additions fail.
    m_zip = nullptr;
    m_buffers.clear();
    // The output flushed the file to disk when libzip finished it; an archive with no entry
    // is never written.
    if (!QFileInfo::exists(m_part)) {
        m_error = QStringLiteral("Cannot write an empty archive ") + m_file;
        return false;
    }
    // If the rename fails, the old target is untouched and the destructor removes the part file,
    // as m_committed is still false.
    if (!ReplaceFile(m_part, m_file, &m_error))
        return false;
    m_committed = true;
    return true;
}

} // namespace norvane::archive
