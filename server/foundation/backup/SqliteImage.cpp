/*
 * Gives SQLite a file system that lives in memory, so that a backup writes its pages into an
 * ImageBuffer. SqliteImage::copyFrom registers it, points openingImage at its buffer and opens a
 * connection; imageOpen takes the pointer over, and from then on the page writes of
 * CopySqlitePages arrive in imageWrite. The pointer is per thread, so setting it and opening must
 * happen on the same thread. The buffer must outlive the connection, as the open file holds a bare
 * pointer to it.
 */
#include "SqliteImage.h"

#include "SqliteBackup.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <cstring>
#include <mutex>
#include <sys/mman.h>

namespace norvane::server {

namespace {

// A small SQLite file system whose only file is the image being filled: the destination of
// the backup lives in a QByteArray. It opens nothing but a main database (the copy runs
// without a journal), and it keeps no locks, as no other connection can see the image.
struct ImageFile {
    // Must stay the first member: SQLite allocates the block and passes it around as sqlite3_file,
    // and bytesOf casts that pointer back.
    sqlite3_file base;
    ImageBuffer *bytes;
};

// The image the next open on this thread fills.
thread_local ImageBuffer *openingImage = nullptr;

ImageBuffer &bytesOf(sqlite3_file *file)
{
    return *reinterpret_cast<ImageFile *>(file)->bytes;
}

// Nothing to release, as the buffer belongs to the SqliteImage and is read after the connection is
// closed.
int imageClose(sqlite3_file *)
{
    return SQLITE_OK;
}

int imageRead(sqlite3_file *file, void *out, int amount, sqlite3_int64 offset)
{
    const ImageBuffer &bytes = bytesOf(file);
    const qint64 size = qint64(bytes.size());
    // With 4096 bytes held, a read of 100 at offset 4090 has 6 to copy; the other 94 are zeroed
    // and a short read is reported. SQLite requires the zeros and relies on them when it reads a
    // new, empty database.
    const qint64 have = offset < size ? std::min<qint64>(amount, size - offset) : 0;
    if (have > 0)
        std::memcpy(out, bytes.data() + offset, size_t(have));
    if (have < amount) {
        std::memset(static_cast<char *>(out) + have, 0, size_t(amount - have));
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}

int imageWrite(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
{
    ImageBuffer &bytes = bytesOf(file);
    // The buffer grows to the end of the write: 4096 bytes at offset 8192 need a size of 12288,
    // and a gap skipped over reads as zeros.
    const size_t end = size_t(offset) + size_t(amount);
    if (end > bytes.size() && !bytes.resize(end))
        return SQLITE_IOERR_NOMEM;
    std::memcpy(bytes.begin() + offset, data, size_t(amount));
    return SQLITE_OK;
}

int imageTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    ImageBuffer &bytes = bytesOf(file);
    // Shrinks but does not grow; a larger size is left for later writes to reach.
    if (size_t(size) < bytes.size())
        bytes.resize(size_t(size));
    return SQLITE_OK;
}

int imageSync(sqlite3_file *, int)
{
    return SQLITE_OK;
}

int imageSize(sqlite3_file *file, sqlite3_int64 *size)
{
    *size = sqlite3_int64(bytesOf(file).size());
    return SQLITE_OK;
}

int imageLock(sqlite3_file *, int)
{
    return SQLITE_OK;
}

int imageReservedLock(sqlite3_file *, int *reserved)
{
    *reserved = 0;
    return SQLITE_OK;
}

int imageFileControl(sqlite3_file *, int, void *)
{
    // Tells SQLite that the request is not handled here, so that it goes on with its own default.
    return SQLITE_NOTFOUND;
}

int imageSectorSize(sqlite3_file *)
{
    return 4096;
}

int imageDeviceCharacteristics(sqlite3_file *)
{
    return SQLITE_IOCAP_ATOMIC | SQLITE_IOCAP_SAFE_APPEND | SQLITE_IOCAP_SEQUENTIAL;
}

// Version 1 of the method table ends with the device characteristics. The six nulls stand for the
// shared memory and memory mapping methods of later versions, which SQLite does not call at this
// version. imageLock serves both lock and unlock.
const sqlite3_io_methods imageMethods = {1,
                                         imageClose,
                                         imageRead,
                                         imageWrite,
                                         imageTruncate,
                                         imageSync,
                                         imageSize,
                                         imageLock,
                                         imageLock,
                                         imageReservedLock,
                                         imageFileControl,
                                         imageSectorSize,
                                         imageDeviceCharacteristics,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr};

int imageOpen(sqlite3_vfs *, sqlite3_filename, sqlite3_file *file, int flags, int *outFlags)
{
    // Null methods tell SQLite that there is nothing to close when the open is refused.
    file->pMethods = nullptr;
    if (!(flags & SQLITE_OPEN_MAIN_DB) || !openingImage)
        return SQLITE_CANTOPEN;
    auto *image = reinterpret_cast<ImageFile *>(file);
    image->bytes = openingImage;
    // Taken once, so another open cannot end up writing into the same image.
    openingImage = nullptr;
    image->base.pMethods = &imageMethods;
    if (outFlags)
        *outFlags = flags;
    return SQLITE_OK;
}

int imageDelete(sqlite3_vfs *, const char *, int)
{
    return SQLITE_OK;
}

int imageAccess(sqlite3_vfs *, const char *, int, int *result)
{
    *result = 0; // no journal or WAL file ever exists beside the image
    return SQLITE_OK;
}

int imageFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    sqlite3_snprintf(size, out, "%s", name);
    return SQLITE_OK;
}

constexpr const char *ImageVfsName = "norvane-image";

void registerImageVfs()
{
    static std::once_flag once;
    // SQLite keeps the pointer to the registered structure, which is why it is static and set up
    // once per process. The 0 at registration keeps the system's default file system in place for
    // other connections.
    std::call_once(once, [] {
        static sqlite3_vfs vfs = *sqlite3_vfs_find(nullptr); // time, sleep and randomness
        vfs.szOsFile = sizeof(ImageFile);
        vfs.zName = ImageVfsName;
        vfs.pNext = nullptr;
        vfs.pAppData = nullptr;
        vfs.xOpen = imageOpen;
        vfs.xDelete = imageDelete;
        vfs.xAccess = imageAccess;
        vfs.xFullPathname = imageFullPathname;
        vfs.xDlOpen = nullptr;
        vfs.xDlError = nullptr;
        vfs.xDlSym = nullptr;
        vfs.xDlClose = nullptr;
        sqlite3_vfs_register(&vfs, 0);
    });
}

} // namespace

qint64 SqliteFilesSize(const QString &databaseFile)
{
    // The size of a missing file is 0, so a database without a WAL counts with its main file
    // alone.
    return QFileInfo(databaseFile).size()
           + QFileInfo(databaseFile + QStringLiteral("-wal")).size();
}

ImageBuffer::~ImageBuffer()
{
    clear();
}

bool ImageBuffer::reserve(size_t bytes)
{
    if (bytes <= m_capacity)
        return true;
    constexpr size_t HugePage = size_t(2) << 20;
    // Rounds up to whole 2 MiB pages: 3000000 bytes become 4194304.
    const size_t capacity = (bytes + HugePage - 1) / HugePage * HugePage;
    // Growing may move the mapping, so pointers taken from data() or begin() before are no longer
    // valid. On failure the old mapping and its bytes stay as they were.
    void *p = m_data ? ::mremap(m_data, m_capacity, capacity, MREMAP_MAYMOVE)
                     : ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return false;
    ::madvise(p, capacity, MADV_HUGEPAGE);
    m_data = static_cast<char *>(p);
    m_capacity = capacity;
    return true;
}

bool ImageBuffer::resize(size_t bytes)
{
    // Grows by half again at least, so that many small writes past the end stay cheap.
    if (bytes > m_capacity && !reserve(std::max(bytes, m_capacity + m_capacity / 2)))
        return false;
    if (bytes < m_size) // what lies beyond must read as zeros when the size grows again
        std::memset(m_data + bytes, 0, m_size - bytes);
    m_size = bytes;
    return true;
}

void ImageBuffer::clear()
{
    if (m_data)
        ::munmap(m_data, m_capacity);
    m_data = nullptr;
    m_size = m_capacity = 0;
}

bool SqliteImage::copyFrom(const QString &sourceFile, QString *error)
{
    registerImageVfs();
    m_bytes.clear();
    // The result is not needed: without this room the buffer grows during the copy, and a real
    // lack of memory then comes back from imageWrite.
    m_bytes.reserve(size_t(SqliteFilesSize(sourceFile)));
    sqlite3 *dest = nullptr;
    openingImage = &m_bytes;
    const int rc = sqlite3_open_v2(
        "image", &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
        ImageVfsName);
    // Reset in case the open failed before imageOpen took the pointer, so that no later open on
    // this thread finds it.
    openingImage = nullptr;
    QString problem;
    bool ok =
        rc == SQLITE_OK
        && sqlite3_exec(dest, "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        problem = dest ? QString::fromUtf8(sqlite3_errmsg(dest)) : QStringLiteral("out of memory");
    else
        ok = CopySqlitePages(sourceFile, dest, problem);
    // Closed before the buffer is cleared below, while the file's pointer to it is still good.
    sqlite3_close_v2(dest);
    if (!ok) {
        m_bytes.clear();
        if (error)
            *error = problem;
    }
    return ok;
}

} // namespace norvane::server
