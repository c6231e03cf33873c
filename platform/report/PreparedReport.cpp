/*
 * Keeps the pages of a report, the latest in memory and older ones encoded in a temporary file.
 * addPage() and page() put pages into m_cache, and trimCache() then moves the oldest out, writing
 * a page to the file the first time it leaves. Reads look in the cache first and fall back to
 * storedBytes() with the codec. The lists of offsets and ends run parallel, indexed by page, and
 * m_fonts belongs to the stored bytes, so they are cleared together with the file. Const methods
 * change the cache, the file and the read buffer, so concurrent calls need outside locking.
 */
#include "platform/report/PreparedReport.h"

#include "platform/report/PageCodec.h"

#include <QDir>
#include <QJsonArray>
#include <QTemporaryFile>

#include <cerrno>
#include <unistd.h>

namespace norvane::report {

namespace {

// Moves `size` bytes between the buffer and the file at `offset` with pread or pwrite, through
// short transfers and interruptions; false on an error or an end of file.
template <typename Call, typename Buffer>
bool transfer(Call call, int fd, Buffer *data, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t n = call(fd, data, size_t(size), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero also ends the loop, since repeating a read at the end of the file would go on
        // without progress.
        if (n <= 0)
            return false;
        // After 4096 of 10000 bytes at offset 500, the next call asks for 5904 bytes at offset
        // 4596.
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

QString kindName(DrawItem::Type t)
{
    switch (t) {
    case DrawItem::Type::Text:
        return QStringLiteral("text");
    case DrawItem::Type::Line:
        return QStringLiteral("line");
    case DrawItem::Type::Rect:
        return QStringLiteral("rect");
    case DrawItem::Type::Image:
        return QStringLiteral("image");
    case DrawItem::Type::Bars:
        return QStringLiteral("barcode");
    }
    return QString();
}

} // namespace

PreparedReport::PreparedReport() = default;
PreparedReport::~PreparedReport() = default;

void PreparedReport::clear()
{
    m_cache.clear();
    m_offsets.clear();
    m_ends.clear();
    m_textsEnds.clear();
    m_sizes.clear();
    // Stored glyph runs hold indexes into this list, so it may be emptied only because the file
    // goes too.
    m_fonts.clear();
    m_file.reset();
}

bool PreparedReport::store(int index, const PreparedPage &page) const
{
    if (!m_file) {
        // The file is created when a page first has to leave memory, so a short report needs none.
        // m_file is set after open() succeeds, and a later call tries again otherwise.
        auto file = std::make_unique<QTemporaryFile>(QDir::tempPath()
                                                     + QStringLiteral("/norvane-report-XXXXXX"));
        if (!file->open())
            return false;
        m_file = std::move(file);
        m_fileEnd = 0;
    }
    // Pages are written and read at their offsets on the file's descriptor: no seek, and no
    // copy through the file object's buffer.
    const qint64 start = m_fileEnd;
    qsizetype textsEnd = 0;
    const QByteArray bytes = encodePage(page, m_fonts, &textsEnd);
    if (!transfer(::pwrite, m_file->handle(), bytes.constData(), bytes.size(), start))
        return false;
    // The end moves on after the whole page is written; a failed attempt leaves it, and the next
    // one writes over the partial bytes.
    m_fileEnd = start + bytes.size();
    m_offsets[size_t(index)] = start;
    m_ends[size_t(index)] = m_fileEnd;
    m_textsEnds[size_t(index)] = start + textsEnd;
    return true;
}

const QByteArray &PreparedReport::storedBytes(int index, bool textsOnly) const
{
    // The page's bytes in one read, into a buffer kept from page to page: a pass over a long
    // report then neither allocates nor faults in fresh memory for each page.
    const qint64 start = m_offsets[size_t(index)];
    const qint64 size = (textsOnly ? m_textsEnds : m_ends)[size_t(index)] - start;
    m_readBuffer.resize(qsizetype(size));
    // A failed read answers empty bytes, which both decoders report as false. The reference stays
    // good until the next call, which refills the same buffer.
    if (!transfer(::pread, m_file->handle(), m_readBuffer.data(), size, start))
        m_readBuffer.clear();
    return m_readBuffer;
}

void PreparedReport::trimCache() const
{
    // Without a usable temporary file the pages simply stay in memory.
    while (m_cache.size() > size_t(kPagesInMemory)) {
        // The front is the page that entered first: a hit in page() does not move it back. Pages
        // with an offset of 0 or more are already in the file and are dropped without another
        // write.
        const auto &[index, old] = m_cache.front();
        if (m_offsets[size_t(index)] < 0 && !store(index, *old))
            return;
        m_cache.pop_front();
    }
}

void PreparedReport::addPage(PreparedPage page)
{
    // -1 marks a page not yet stored. The lists grow before the cache does, because trimCache()
    // looks up the offset of cached pages, and the size is taken before the page is moved from.
    m_offsets.push_back(-1);
    m_ends.push_back(-1);
    m_textsEnds.push_back(-1);
    m_sizes.emplace_back(page.widthMm, page.heightMm);
    m_cache.emplace_back(pageCount() - 1, std::make_shared<PreparedPage>(std::move(page)));
    trimCache();
}

std::shared_ptr<const PreparedPage> PreparedReport::page(int index) const
{
    if (index < 0 || index >= pageCount())
        return nullptr;
    for (const auto &[i, p] : m_cache) {
        if (i == index)
            return p;
    }
    auto p = std::make_shared<PreparedPage>();
    // A page that cannot be decoded is still returned, with whatever was read, so callers get null
    // for an index out of range and not for this. The message counts from 1.
    if (!decodePage(storedBytes(index), p.get(), m_fonts))
        qWarning("report: page %d could not be read back", index + 1);
    m_cache.emplace_back(index, p);
    // The local pointer keeps the page alive even if trimming drops it from the cache.
    trimCache();
    return p;
}

void PreparedReport::forEachPage(const std::function<bool(int, const PreparedPage &)> &visit) const
{
    // Pages from the file are decoded into this one object and not cached, so a full pass does not
    // push out the cached pages. A visitor must not keep the reference after it returns.
    PreparedPage scratch;
    for (int index = 0; index < pageCount(); ++index) {
        const PreparedPage *page = nullptr;
        for (const auto &[i, p] : m_cache) {
            if (i == index)
                page = p.get();
        }
        if (!page) {
            if (!decodePage(storedBytes(index), &scratch, m_fonts))
                qWarning("report: page %d could not be read back", index + 1);
            page = &scratch;
        }
        if (!visit(index, *page))
            return;
    }
}

QStringList PreparedReport::texts(int index) const
{
    QStringList out;
    if (auto p = page(index)) {
        for (const DrawItem &d : p->items) {
            if (d.type == DrawItem::Type::Text)
                out << d.text;
        }
    }
    return out;
}

void PreparedReport::forEachText(int index, const std::function<void(const PageText &)> &visit,
                                 bool withText) const
{
    if (index < 0 || index >= pageCount())
        return;
    for (const auto &[i, p] : m_cache) {
        if (i != index)
            continue;
        PageText t;
        for (const DrawItem &d : p->items) {
            if (d.type != DrawItem::Type::Text)
                continue;
            t.rect = d.rect;
            // Set with or without the text, matching what visitPageTexts() answers for a stored
            // page.
            t.length = d.text.size();
            if (withText)
                t.text = d.text;
            t.bold = d.bold;
            t.rightToLeft = d.rightToLeft;
            t.align = d.align;
            visit(t);
        }
        return;
    }
    // Reads just the leading part of the page, up to its entry in m_textsEnds, and leaves the
    // cache as it is.
    if (!visitPageTexts(storedBytes(index, true), visit, withText))
        qWarning("report: page %d could not be read back", index + 1);
}

QJsonObject PreparedReport::toJson() const
{
    QJsonArray pages;
    for (int i = 0; i < pageCount(); ++i) {
        // Not null here, as i is in range; loading goes through the cache, so older pages may move
        // to the file meanwhile.
        const auto p = page(i);
        QJsonArray items;
        for (const DrawItem &d : p->items) {
            QJsonObject o{{QStringLiteral("kind"), kindName(d.type)},
                          {QStringLiteral("name"), d.name},
                          {QStringLiteral("left"), d.rect.left()},
                          {QStringLiteral("top"), d.rect.top()},
                          {QStringLiteral("width"), d.rect.width()},
                          {QStringLiteral("height"), d.rect.height()}};
            // Other kinds get no "text" key at all, rather than an empty one.
            if (d.type == DrawItem::Type::Text || d.type == DrawItem::Type::Bars)
                o.insert(QStringLiteral("text"), d.text);
            items.append(o);
        }
        pages.append(QJsonObject{{QStringLiteral("width"), p->widthMm},
                                 {QStringLiteral("height"), p->heightMm},
                                 {QStringLiteral("items"), items}});
    }
    return QJsonObject{{QStringLiteral("pages"), pages}};
}

} // namespace norvane::report
