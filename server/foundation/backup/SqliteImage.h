#pragma once
// A consistent copy of a live SQLite database taken into memory with the online backup API:
// the bytes of the database file it would have written, ready to go into an archive without a
// scratch file being written and read back.
#include <QString>

#include <cstddef>

namespace norvane::server {

// The bytes a database takes on disk: its file and its write-ahead log.
qint64 SqliteFilesSize(const QString &databaseFile);

// The bytes of the image: one anonymous mapping advised for huge pages, as a database of tens
// of megabytes would otherwise cost a page fault per 4 KiB.
class ImageBuffer
{
public:
    ImageBuffer() = default;
    ~ImageBuffer();
    ImageBuffer(const ImageBuffer &) = delete;
    ImageBuffer &operator=(const ImageBuffer &) = delete;

    const char *data() const { return m_data; }
    size_t size() const { return m_size; }
    // Room for at least bytes; false when no memory can be had.
    bool reserve(size_t bytes);
    // Sets the size, keeping the bytes up to it; bytes beyond the old size are zero.
    bool resize(size_t bytes);
    char *begin() { return m_data; }
    void clear();

private:
    char *m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

class SqliteImage
{
public:
    // Copies the database sourceFile; false with the reason in error.
    bool copyFrom(const QString &sourceFile, QString *error);
    const char *data() const { return m_bytes.data(); }
    size_t size() const { return m_bytes.size(); }

private:
    ImageBuffer m_bytes;
};

} // namespace norvane::server
