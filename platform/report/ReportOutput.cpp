#include "platform/report/ReportOutput.h"

#include "platform/report/PreparedReport.h"

#include <QSaveFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace norvane::report {

namespace {

// The painter's font and pen, set only when an item needs others: the items of a page mostly
// share them, and each change costs the paint engine a state update and a font look-up.
class PainterState
{
public:
    // The page is drawn at dpi on a device of its own resolution: fonts take the page's scale,
    // so that a text fills the same share of its room at every zoom and on every device.
    PainterState(QPainter &painter, double dpi) : p(painter)
    {
        const int deviceDpi = painter.device() ? painter.device()->logicalDpiY() : 0;
        m_fontScale = deviceDpi > 0 ? dpi / deviceDpi : 1.0;
    }

    void font(const QStringList &families, double size, bool bold, bool italic)
    {
        if (m_hasFont && m_size == size && m_bold == bold && m_italic == italic
            && m_families == families)
            return;
        QFont f;
        f.setFamilies(families);
        f.setPointSizeF(size * m_fontScale);
        f.setBold(bold);
        f.setItalic(italic);
        f.setHintingPreference(QFont::PreferNoHinting);
        p.setFont(f);
        m_families = families;
        m_size = size;
        m_bold = bold;
        m_italic = italic;
        m_hasFont = true;
    }

    void pen(const QPen &pen)
    {
        if (m_hasPen && m_pen == pen)
            return;
        p.setPen(pen);
        m_pen = pen;
        m_hasPen = true;
    }

private:
    QPainter &p;
    double m_fontScale = 1.0;
    QStringList m_families;
    double m_size = 0;
    bool m_bold = false;
    bool m_italic = false;
    bool m_hasFont = false;
    QPen m_pen;
    bool m_hasPen = false;
};

// Qt's PDF writer takes two 10 MB buffers for every page it compresses. With the C library's
// default thresholds each comes from fresh pages of the system and goes back at once, so every
// page pays for faulting them in again. From the first PDF on, blocks of that size stay in the
// heap; what a PDF's writing left free goes back to the system when it ends.
class PdfHeap
{
public:
    PdfHeap()
    {
#ifdef __GLIBC__
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
    }
    ~PdfHeap()
    {
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    }
    PdfHeap(const PdfHeap &) = delete;
    PdfHeap &operator=(const PdfHeap &) = delete;
};

// A line shaped for print drawn as the painter draws a text in a box that does not wrap: the box's
// alignment (left and right swapped for right-to-left text) places the text, which is clipped to
// the box when it does not fit in it, as drawText does, unless its ink is inside the box.
void drawShaped(QPainter &p, const QRectF &box, const ShapedLine &line, Qt::Alignment align)
{
    const auto offset = [&](double width) {
        return align & Qt::AlignRight     ? box.width() - width
               : align & Qt::AlignHCenter ? (box.width() - width) / 2
                                          : 0.0;
    };
    const QRectF bounds(box.x() + offset(line.width), box.y(), line.width, line.height);
    const QPointF origin(box.x() + offset(line.advance), box.y());
    // The clip changes nothing where the ink stays inside the box.
    const bool clip = !box.contains(bounds) && !box.contains(line.ink.translated(origin));
    if (clip) {
        p.save();
        p.setClipRect(box, Qt::IntersectClip);
    }
    for (const QGlyphRun &run : line.runs)
        p.drawGlyphRun(origin, run);
    if (clip)
        p.restore();
}

// The horizontal alignment a text is drawn with, as the painter reads it: none is left, and
// left and right are the other way round in right-to-left text unless absolute.
Qt::Alignment visualAlignment(quint32 align, bool rightToLeft)
{
    Qt::Alignment a = Qt::Alignment(align) & Qt::AlignHorizontal_Mask;
    if (!(a & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify)))
        a |= Qt::AlignLeft;
    if (rightToLeft && !(a & Qt::AlignAbsolute) && (a & (Qt::AlignLeft | Qt::AlignRight)))
        a ^= Qt::AlignLeft | Qt::AlignRight;
    return a;
}

} // namespace

void renderPage(QPainter &p, const PreparedPage &page, double dpi)
{
    const double k = dpi / 96.0;
    auto dev = [k](const QRectF &r) {
        return QRectF(r.left() * k, r.top() * k, r.width() * k, r.height() * k);
    };
    p.save();
    PainterState state(p, dpi);
    p.setBrush(Qt::NoBrush);
    for (const DrawItem &d : page.items) {
        const QRectF r = dev(d.rect);
        if (d.fill.isValid() && d.type != DrawItem::Type::Line)
            p.fillRect(r, d.fill);
        switch (d.type) {
        case DrawItem::Type::Text: {
            state.font(d.families, d.fontSize, d.bold, d.italic);
            state.pen(QPen(d.color));
            QTextOption option(Qt::Alignment(d.align) | Qt::AlignTop);
            option.setWrapMode(QTextOption::NoWrap);
            option.setTextDirection(d.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
            // On a device of print resolution a line shaped at layout is drawn as it was
            // shaped; a justified one, and any on another device, is laid out by the painter.
            const Qt::Alignment visual = visualAlignment(d.align, d.rightToLeft);
            const bool shaped = dpi == kPrintDpi && !(visual & Qt::AlignJustify);
            for (const TextLine &l : d.lines) {
                if (shaped && l.shaped)
                    drawShaped(p, dev(l.rect), *l.shaped, visual);
                else
                    p.drawText(dev(l.rect), l.text, option);
            }
            break;
        }
        case DrawItem::Type::Line:
            state.pen(QPen(d.frameColor, qMax(1.0, d.frameWidth * k)));
            p.drawLine(QLineF(r.topLeft(), r.bottomRight()));
            break;
        case DrawItem::Type::Image:
            if (!d.image.isNull()) {
                p.setRenderHint(QPainter::SmoothPixmapTransform, d.smooth);
                p.drawImage(r, d.image);
            }
            break;
        case DrawItem::Type::Bars:
            for (const QRectF &bar : d.bars)
                p.fillRect(dev(bar), Qt::black);
            if (!d.text.isEmpty()) {
                state.font(d.families, d.fontSize, false, false);
                state.pen(QPen(d.color));
                p.drawText(r, Qt::AlignHCenter | Qt::AlignBottom, d.text);
            }
            break;
        case DrawItem::Type::Rect:
            break;
        }
        if (d.frame && d.type != DrawItem::Type::Line) {
            state.pen(QPen(d.frameColor, qMax(1.0, d.frameWidth * k)));
            p.drawRect(r);
        }
    }
    p.restore();
}

bool PdfOutput::write(const PreparedReport &report, const QString &fileName, QString *error,
                      const QString &title, const std::function<void(int)> &progress)
{
    // Written under a temporary name and renamed at the end: a failure leaves no partial file.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const PdfHeap heap;
    QPdfWriter writer(&file);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Norvane"));
    QPainter painter;
    bool failed = false;
    report.forEachPage([&](int i, const PreparedPage &page) {
        writer.setPageSize(QPageSize(QSizeF(page.widthMm, page.heightMm), QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (i == 0) {
            if (!painter.begin(&writer)) {
                failed = true;
                return false;
            }
        } else {
            writer.newPage();
        }
        renderPage(painter, page, writer.resolution());
        if (progress)
            progress(i + 1);
        return true;
    });
    if (failed) {
        if (error)
            *error = QStringLiteral("Cannot write the PDF file");
        return false;
    }
    if (painter.isActive())
        painter.end();
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

QImage ImageOutput::render(const PreparedReport &report, int pageIndex, double dpi)
{
    const auto page = report.page(pageIndex);
    if (!page)
        return {};
    const int w = qRound(page->widthMm / 25.4 * dpi);
    const int h = qRound(page->heightMm / 25.4 * dpi);
    QImage image(w, h, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    renderPage(painter, *page, dpi);
    return image;
}

bool ImageOutput::save(const PreparedReport &report, int pageIndex, const QString &fileName,
                       double dpi)
{
    const QImage image = render(report, pageIndex, dpi);
    return !image.isNull() && image.save(fileName);
}

} // namespace norvane::report
