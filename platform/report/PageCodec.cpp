/*
 * Turns a page of draw items into one byte array and back. encodePage() writes a header, then the
 * leading fields of the text items, then the type and remaining fields of every item. decodePage()
 * and visitPageTexts() go through a reader whose failure sticks, so they test ok() after a group
 * of reads rather than after each one. The bytes carry no field names, so the order and width of
 * fields must change on the writing and reading sides together. Glyph runs name their font by an
 * index into a list the caller owns and passes to both sides.
 */
#include "platform/report/PageCodec.h"

#include <QBuffer>
#include <QDataStream>
#include <algorithm>
#include <cstring>
#include <vector>

namespace norvane::report {

namespace {

class PageWriter
{
public:
    // Bytes go straight into the array, grown by doubling and cut to size by finish(): a page
    // is many small writes, each then a copy and no more.
    PageWriter(QByteArray &out, qsizetype expected) : m_out(out) { grow(expected); }
    // Copies the object's own bytes, so T must be trivially copyable and its width is part of the
    // layout: counts are cast to quint32 because the reader takes them back with raw<quint32>().
    template <typename T>
    void raw(const T &v)
    {
        put(&v, sizeof(T));
    }
    void put(const void *data, size_t n)
    {
        // m_size is what is used, m_out.size() what is there. With 300 of 320 bytes used, a put of
        // 1000 grows to max(640, 1300) = 1300, so a write that doubling could not hold still fits.
        if (m_size + qsizetype(n) > m_out.size())
            grow(qMax(m_out.size() * 2, m_size + qsizetype(n)));
        std::memcpy(m_data + m_size, data, n);
        m_size += qsizetype(n);
    }
    qsizetype size() const { return m_size; }
    // Overwrites bytes written before.
    void patch(qsizetype at, const void *data, size_t n) { std::memcpy(m_data + at, data, n); }
    // Until this runs the array is longer than its content, and the unused tail would be handed
    // out as part of the page.
    void finish() { m_out.resize(m_size); }
    void u8(bool v) { raw(quint8(v)); }
    void text(const QString &s)
    {
        // The length counts UTF-16 units, two bytes each: "Total" takes 4 + 10 = 14 bytes.
        raw(quint32(s.size()));
        put(s.constData(), size_t(s.size()) * 2);
    }
    void texts(const QStringList &list)
    {
        raw(quint32(list.size()));
        for (const QString &s : list)
            text(s);
    }
    void rect(const QRectF &r)
    {
        raw(r.x());
        raw(r.y());
        raw(r.width());
        raw(r.height());
    }
    void color(const QColor &c)
    {
        // An invalid colour is the single byte 0; a valid one takes 1 + 8 = 9 bytes and keeps 16
        // bits per channel.
        u8(c.isValid());
        if (c.isValid())
            raw(quint64(c.rgba64()));
    }
    void bytes(const QByteArray &b)
    {
        raw(quint32(b.size()));
        put(b.constData(), size_t(b.size()));
    }

private:
    void grow(qsizetype size)
    {
        m_out.resize(size);
        // resize() may move the storage, so the pointer put() writes through has to be fetched
        // again.
        m_data = m_out.data();
    }

    QByteArray &m_out;
    char *m_data = nullptr;
    qsizetype m_size = 0;
};

// Reads from the bytes; once past their end every read fails and answers zeroes.
class PageReader
{
public:
    explicit PageReader(const QByteArray &in)
        : m_p(in.constData()), m_end(in.constData() + in.size())
    {}
    bool ok() const { return m_ok; }
    template <typename T>
    T raw()
    {
        // take() has already moved the cursor on, so the value lies just behind it; when it fails,
        // v stays zero.
        T v{};
        if (take(sizeof(T)))
            std::memcpy(&v, m_p - sizeof(T), sizeof(T));
        return v;
    }
    bool u8() { return raw<quint8>() != 0; }
    QString text()
    {
        const quint32 n = raw<quint32>();
        if (!take(size_t(n) * 2))
            return {};
        QString s(qsizetype(n), Qt::Uninitialized);
        std::memcpy(s.data(), m_p - size_t(n) * 2, size_t(n) * 2);
        return s;
    }
    // Answers the length of the text passed over.
    qsizetype skipText()
    {
        const quint32 n = raw<quint32>();
        take(size_t(n) * 2);
        // The length is answered even when the text ran past the end, so callers test ok() before
        // using it.
        return qsizetype(n);
    }
    // A text equal to one of pool's is that one, sharing its data; pool keeps the texts met.
    // The names and fonts of a page's items repeat from row to row.
    QString pooledText(std::vector<QString> &pool)
    {
        // Remembered from before the length is read, which is why the characters are found at at +
        // sizeof(quint32).
        const char *at = m_p;
        const quint32 n = raw<quint32>();
        if (!take(size_t(n) * 2))
            return {};
        for (const QString &s : pool) {
            if (s.size() == qsizetype(n)
                && std::memcmp(s.constData(), at + sizeof(quint32), size_t(n) * 2) == 0)
                return s;
        }
        QString s(qsizetype(n), Qt::Uninitialized);
        std::memcpy(s.data(), at + sizeof(quint32), size_t(n) * 2);
        // The cap bounds the linear search above: once 64 different texts are kept, new ones are
        // still read but no longer remembered.
        if (pool.size() < 64)
            pool.push_back(s);
        return s;
    }
    // Reads a list of texts; one equal to same is taken as same, without copies.
    QStringList texts(const QStringList &same, std::vector<QString> &pool)
    {
        // Equal lists are recognised by comparing bytes in place; the start is kept so that a
        // mismatch halfway can begin again.
        const char *start = m_p;
        const quint32 n = raw<quint32>();
        if (m_ok && n == quint32(same.size())) {
            bool equal = true;
            for (const QString &s : same) {
                const quint32 size = raw<quint32>();
                // memcmp reads at the cursor without take(), so the bytes left are checked first.
                if (!m_ok || size != quint32(s.size()) || size_t(m_end - m_p) < size_t(size) * 2
                    || std::memcmp(m_p, s.constData(), size_t(size) * 2) != 0) {
                    equal = false;
                    break;
                }
                m_p += size_t(size) * 2;
            }
            if (equal)
                return same;
            // Some equal texts may have been passed already, and the comparison may itself have
            // run out of bytes. m_ok was true on entering this branch, so it can be set back; the
            // count is then read again just to step over it.
            m_p = start;
            m_ok = true;
            raw<quint32>();
        }
        QStringList out;
        // Testing m_ok ends the loop early when the count promises more texts than the bytes hold.
        for (quint32 i = 0; i < n && m_ok; ++i)
            out << pooledText(pool);
        return out;
    }
    QStringList texts()
    {
        const quint32 n = raw<quint32>();
        QStringList out;
        for (quint32 i = 0; i < n && m_ok; ++i)
            out << text();
        return out;
    }
    void skipTexts()
    {
        const quint32 n = raw<quint32>();
        for (quint32 i = 0; i < n && m_ok; ++i)
            skipText();
    }
    QRectF rect()
    {
        const double x = raw<double>();
        const double y = raw<double>();
        const double w = raw<double>();
        const double h = raw<double>();
        return QRectF(x, y, w, h);
    }
    void skip(size_t n) { take(n); }
    // Copies the next n bytes to `to`; false past the end.
    bool read(void *to, size_t n)
    {
        if (!take(n))
            return false;
        std::memcpy(to, m_p - n, n);
        return true;
    }
    QColor color()
    {
        return u8() ? QColor::fromRgba64(QRgba64::fromRgba64(raw<quint64>())) : QColor();
    }
    void skipColor()
    {
        if (u8())
            take(sizeof(quint64));
    }
    QByteArray bytes()
    {
        const quint32 n = raw<quint32>();
        if (!take(n))
            return {};
        return QByteArray(m_p - n, qsizetype(n));
    }

private:
    bool take(size_t n)
    {
        // Compares n with the bytes left instead of advancing first, so the cursor stays within
        // the bytes. After a failure even a read that would fit is refused, which keeps later
        // fields from being read at a wrong place.
        if (!m_ok || size_t(m_end - m_p) < n) {
            m_ok = false;
            return false;
        }
        m_p += n;
        return true;
    }
    const char *m_p;
    const char *m_end;
    bool m_ok = true;
};

// Qt's stream format for images has a marker for a null one, so a null image comes back null.
// imageOf() must use the same stream version, here the default on both sides.
QByteArray imageBytes(const QImage &image)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s << image;
    return out;
}

QImage imageOf(const QByteArray &bytes)
{
    QImage image;
    QDataStream s(bytes);
    s >> image;
    return image;
}

} // namespace

namespace {

void writeShaped(PageWriter &w, const ShapedLine *shaped, std::vector<QRawFont> &fonts)
{
    w.u8(shaped != nullptr);
    if (!shaped)
        return;
    w.raw(shaped->advance);
    w.raw(shaped->width);
    w.raw(shaped->height);
    w.rect(shaped->ink);
    w.raw(quint32(shaped->runs.size()));
    for (const QGlyphRun &run : shaped->runs) {
        const QRawFont font = run.rawFont();
        // Fonts are matched by QRawFont's equality and new ones go to the end, so indexes written
        // for earlier pages stay right while the list grows. Removing or reordering entries would
        // make stored pages point at other fonts.
        auto it = std::find(fonts.begin(), fonts.end(), font);
        if (it == fonts.end())
            it = fonts.insert(fonts.end(), font);
        w.raw(quint32(it - fonts.begin()));
        w.raw(quint32(run.flags()));
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        w.raw(quint32(glyphs.size()));
        w.put(glyphs.constData(), size_t(glyphs.size()) * sizeof(quint32));
        // One count is written for both lists, so there must be as many positions as glyphs.
        w.put(positions.constData(), size_t(glyphs.size()) * sizeof(QPointF));
    }
}

std::shared_ptr<const ShapedLine> readShaped(PageReader &r, const std::vector<QRawFont> &fonts)
{
    if (!r.u8())
        return nullptr;
    auto shaped = std::make_shared<ShapedLine>();
    shaped->advance = r.raw<double>();
    shaped->width = r.raw<double>();
    shaped->height = r.raw<double>();
    shaped->ink = r.rect();
    const quint32 runs = r.raw<quint32>();
    for (quint32 i = 0; i < runs && r.ok(); ++i) {
        const quint32 font = r.raw<quint32>();
        const quint32 flags = r.raw<quint32>();
        const quint32 n = r.raw<quint32>();
        // The index is checked before fonts is used; it has meaning only with the list
        // encodePage() filled.
        if (!r.ok() || font >= fonts.size())
            return nullptr;
        QList<quint32> glyphs(static_cast<qsizetype>(n));
        QList<QPointF> positions(static_cast<qsizetype>(n));
        if (!r.read(glyphs.data(), size_t(n) * sizeof(quint32))
            || !r.read(positions.data(), size_t(n) * sizeof(QPointF)))
            return nullptr;
        QGlyphRun run;
        run.setRawFont(fonts[font]);
        run.setFlags(QGlyphRun::GlyphRunFlags(int(flags)));
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        shaped->runs.append(std::move(run));
    }
    return shaped;
}

} // namespace

QByteArray encodePage(const PreparedPage &page, std::vector<QRawFont> &fonts, qsizetype *textsEnd)
{
    QByteArray out;
    // About what a short text takes; longer ones grow the array.
    PageWriter w(out, 64 + qsizetype(page.items.size()) * 256);
    // The header is two doubles and two counts, 24 bytes; visitPageTexts() skips the first 20 to
    // reach the count of texts.
    w.raw(page.widthMm);
    w.raw(page.heightMm);
    w.raw(quint32(page.items.size()));
    // First what a visit of the texts reads, every text item's in layout order: a visit reads
    // these few bytes and no more.
    quint32 texts = 0;
    for (const DrawItem &d : page.items)
        texts += d.type == DrawItem::Type::Text;
    w.raw(texts);
    for (const DrawItem &d : page.items) {
        if (d.type != DrawItem::Type::Text)
            continue;
        // The fixed fields take 32 + 1 + 1 + 4 = 38 bytes, then comes the text. If "Total" is the
        // page's one text, this part adds 38 + 14 = 52 bytes and textsEnd is 24 + 52 = 76.
        w.rect(d.rect);
        w.u8(d.bold);
        w.u8(d.rightToLeft);
        w.raw(quint32(d.align));
        w.text(d.text);
    }
    if (textsEnd)
        *textsEnd = w.size();
    // Then each item's type and the rest of its fields.
    for (const DrawItem &d : page.items) {
        w.raw(quint8(d.type));
        switch (d.type) {
        case DrawItem::Type::Text:
            // rect, bold, rightToLeft, align and text are left out, as they already stand in the
            // first part.
            w.text(d.name);
            w.texts(d.families);
            w.raw(d.fontSize);
            w.u8(d.italic);
            w.color(d.color);
            w.raw(quint32(d.lines.size()));
            for (const TextLine &l : d.lines) {
                w.text(l.text);
                w.rect(l.rect);
                writeShaped(w, l.shaped.get(), fonts);
            }
            break;
        case DrawItem::Type::Image:
            w.rect(d.rect);
            w.text(d.name);
            w.bytes(imageBytes(d.image));
            w.u8(d.smooth);
            break;
        case DrawItem::Type::Bars:
            w.rect(d.rect);
            w.text(d.name);
            w.raw(quint32(d.bars.size()));
            for (const QRectF &r : d.bars)
                w.rect(r);
            w.text(d.text);
            w.texts(d.families);
            w.raw(d.fontSize);
            w.color(d.color);
            break;
        // Lines and rectangles have no fields of their own beyond the shared ones.
        default:
            w.rect(d.rect);
            w.text(d.name);
            break;
        }
        // These close an item of every type, and decodePage() reads them after its own switch in
        // the same order.
        w.u8(d.frame);
        w.raw(d.frameWidth);
        w.color(d.frameColor);
        w.color(d.fill);
    }
    w.finish();
    return out;
}

bool decodePage(const QByteArray &bytes, PreparedPage *page, const std::vector<QRawFont> &fonts)
{
    PageReader r(bytes);
    page->widthMm = r.raw<double>();
    page->heightMm = r.raw<double>();
    const quint32 n = r.raw<quint32>();
    page->items.clear();
    // The texts' leading fields come first; the items follow them.
    const quint32 texts = r.raw<quint32>();
    if (!r.ok() || texts > n)
        return false;
    // Two cursors run side by side from here: lead stays at the first text's leading fields while
    // r is moved past all of them to the first item's type.
    PageReader lead = r;
    for (quint32 i = 0; i < texts && r.ok(); ++i) {
        // The same 38 fixed bytes encodePage() writes before each text; a field added there has to
        // be counted here.
        r.skip(4 * sizeof(double) + 2 + sizeof(quint32));
        r.skipText();
    }
    if (!r.ok())
        return false;
    page->items.resize(n);
    std::vector<QString> pool;
    QStringList families;
    for (DrawItem &d : page->items) {
        d.type = DrawItem::Type(r.raw<quint8>());
        switch (d.type) {
        case DrawItem::Type::Text: {
            d.rect = lead.rect();
            d.bold = lead.u8();
            d.rightToLeft = lead.u8();
            d.align = lead.raw<quint32>();
            d.text = lead.text();
            d.name = r.pooledText(pool);
            // The previous text item's families serve as the guess, so a run of items with the
            // same fonts shares one list.
            d.families = families = r.texts(families, pool);
            d.fontSize = r.raw<double>();
            d.italic = r.u8();
            d.color = r.color();
            const quint32 lines = r.raw<quint32>();
            // Both cursors are tested before the line count is used to size the list.
            if (!r.ok() || !lead.ok())
                return false;
            d.lines.resize(lines);
            for (TextLine &l : d.lines) {
                l.text = r.text();
                // A line holding the whole text shares it.
                if (l.text == d.text)
                    l.text = d.text;
                l.rect = r.rect();
                l.shaped = readShaped(r, fonts);
            }
            break;
        }
        case DrawItem::Type::Image:
            d.rect = r.rect();
            d.name = r.text();
            d.image = imageOf(r.bytes());
            d.smooth = r.u8();
            break;
        case DrawItem::Type::Bars: {
            d.rect = r.rect();
            d.name = r.text();
            const quint32 bars = r.raw<quint32>();
            if (!r.ok())
                return false;
            d.bars.resize(bars);
            for (QRectF &b : d.bars)
                b = r.rect();
            d.text = r.text();
            d.families = r.texts();
            d.fontSize = r.raw<double>();
            d.color = r.color();
            break;
        }
        default:
            d.rect = r.rect();
            d.name = r.pooledText(pool);
            break;
        }
        d.frame = r.u8();
        d.frameWidth = r.raw<double>();
        d.frameColor = r.color();
        d.fill = r.color();
        // A false answer leaves the page with the items read so far filled in and the rest at
        // their defaults.
        if (!r.ok())
            return false;
    }
    return r.ok();
}

bool visitPageTexts(const QByteArray &bytes, const std::function<void(const PageText &)> &visit,
                    bool withText)
{
    PageReader r(bytes);
    // Passes over the page size and the item count, which a visit has no use for.
    r.skip(2 * sizeof(double) + sizeof(quint32));
    const quint32 n = r.raw<quint32>();
    // One object serves all visits, so a visitor that wants to keep a text has to copy it. Without
    // withText, t.text stays empty and t.length still tells its size.
    PageText t;
    for (quint32 i = 0; i < n && r.ok(); ++i) {
        t.rect = r.rect();
        t.bold = r.u8();
        t.rightToLeft = r.u8();
        t.align = r.raw<quint32>();
        if (withText) {
            t.text = r.text();
            t.length = t.text.size();
        } else {
            t.length = r.skipText();
        }
        // Tested before the call, so a text cut short is not shown; texts visited earlier have
        // been delivered by then.
        if (!r.ok())
            return false;
        visit(t);
    }
    return r.ok();
}

} // namespace norvane::report
