#pragma once
// The prepared report: device-independent pages of draw items in units of 1/96 inch. A few
// pages stay in memory; older ones go to a temporary file and come back on demand, so a long
// report costs the same memory as a short one.
#include <QColor>
#include <QGlyphRun>
#include <QImage>
#include <QJsonObject>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QVector>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QTemporaryFile;

namespace norvane::report {

// The resolution a PDF is drawn at (QPdfWriter's own): lines shaped at layout for it are drawn
// without being shaped again.
constexpr double kPrintDpi = 1200;

// A line as the painter would shape it on a device of kPrintDpi, in that device's dots: its
// glyphs from the top left of the line's box (left aligned), its advance, natural width, height
// and ink.
struct ShapedLine {
    QList<QGlyphRun> runs;
    double advance = 0;
    double width = 0;
    double height = 0;
    QRectF ink; // where the glyphs may paint, with room to spare
};

// One line of a text, broken and placed at layout.
struct TextLine {
    QString text;
    QRectF rect; // the line's box: the text's area across, the line's height down
    // The line shaped for print, when its text was laid out on one line of its own (shared by
    // the lines of equal texts); null otherwise.
    std::shared_ptr<const ShapedLine> shaped;
};

struct DrawItem {
    enum class Type : quint8 { Text, Line, Rect, Image, Bars };
    Type type = Type::Rect;
    QString name;
    QRectF rect; // page coordinates
    // Text
    QString text;
    QStringList families;
    double fontSize = 10;
    bool bold = false;
    bool italic = false;
    bool rightToLeft = false;
    quint32 align = Qt::AlignLeft;
    QColor color = Qt::black;
    QVector<TextLine> lines;
    // Frame and fill (Rect, Text, Image, Bars); Line draws from rect's top left to bottom right.
    bool frame = false;
    double frameWidth = 1;
    QColor frameColor = Qt::black;
    QColor fill;
    // Image: drawn into rect; pixelated for symbols.
    QImage image;
    bool smooth = true;
    // Bars: dark rectangles in page coordinates.
    QVector<QRectF> bars;
};

// What the spreadsheet exports read of a text item.
struct PageText {
    QRectF rect;
    QString text; // left empty when the visit asked for places only
    qsizetype length = 0;
    bool bold = false;
    bool rightToLeft = false;
    quint32 align = Qt::AlignLeft;
};

struct PreparedPage {
    double widthMm = 210;
    double heightMm = 297;
    std::vector<DrawItem> items;
};

class PreparedReport
{
public:
    PreparedReport();
    ~PreparedReport();
    PreparedReport(const PreparedReport &) = delete;
    PreparedReport &operator=(const PreparedReport &) = delete;

    // Pages kept in memory at most; the rest wait in the temporary file.
    static constexpr int kPagesInMemory = 16;

    void clear();
    void addPage(PreparedPage page);
    int pageCount() const { return int(m_offsets.size()); }
    std::shared_ptr<const PreparedPage> page(int index) const;
    // Every page in order, for one pass (writing a file, printing): a page waiting in the file is
    // read into one page object reused from page to page, and not cached, so a long report's
    // pass neither builds nor frees a page's items for each page.
    void forEachPage(const std::function<bool(int, const PreparedPage &)> &visit) const;
    // A page's width and height in millimetres, without reading it.
    QSizeF pageSizeMm(int index) const { return m_sizes[size_t(index)]; }

    // Texts and bounds per page: {"pages":[{"width","height","items":[{"kind","name","text",
    // "left","top","width","height"}]}]}, pages in millimetres, items in units.
    QJsonObject toJson() const;
    // All texts of one page, in the order they were laid out.
    QStringList texts(int index) const;
    // The text items of one page in layout order. A page waiting in the file is read without
    // being built or cached, so a pass over every page stays cheap.
    void forEachText(int index, const std::function<void(const PageText &)> &visit,
                     bool withText = true) const;

private:
    bool store(int index, const PreparedPage &page) const;
    // A written page's bytes, or only the leading bytes that its texts' visit reads.
    const QByteArray &storedBytes(int index, bool textsOnly = false) const;
    void trimCache() const;

    mutable std::deque<std::pair<int, std::shared_ptr<PreparedPage>>> m_cache;
    mutable std::unique_ptr<QTemporaryFile> m_file;
    mutable qint64 m_fileEnd = 0;            // where the next page is written
    mutable std::vector<qint64> m_offsets;   // -1: not written yet (still in memory)
    mutable std::vector<qint64> m_ends;      // where each written page's bytes end
    mutable std::vector<qint64> m_textsEnds; // where the bytes its texts' visit reads end
    std::vector<QSizeF> m_sizes;
    mutable QByteArray m_readBuffer;
    // The fonts of the shaped lines of pages in the temporary file (a page names them by index).
    mutable std::vector<QRawFont> m_fonts;
};

} // namespace norvane::report
