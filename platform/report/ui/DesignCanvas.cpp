/*
 * Draws the page the model shows as a stack of captioned bands and turns mouse and key input into
 * model edits. Three coordinate systems meet here: widget pixels, page units of 1/96 inch and the
 * band-relative bounds of each object; toUnits, toWidget and objectRect convert between them.
 * placedBands works out the layout anew on each call, and painting, hit testing and dropping share
 * it, so they agree on where a band lies. A drag changes just the canvas's own fields until the
 * button is released, when one model call applies it as one undo step.
 */
#include "platform/report/ui/DesignCanvas.h"

#include "platform/gui/Fonts.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/QrSymbol.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/Units.h"
#include "platform/report/ui/DesignerModel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace norvane::report {

namespace {

constexpr double kCaption = 16; // units above each band for its caption
constexpr int kCanvasDesk = 12; // pixels of grey around the page
constexpr double kHandle = 6;   // pixels of the resize handle

// One character in the range U+0600 to U+06FF is enough; itemOf then asks for right-to-left font
// families even when the object itself is not marked rightToLeft.
bool hasArabic(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF)
            return true;
    }
    return false;
}

// Builds the design view of an object at the page rectangle r. Expressions stay as typed, since no
// data is read here.
DrawItem itemOf(const ReportObject &o, const QRectF &r)
{
    DrawItem d;
    d.name = o.name;
    d.rect = r;
    d.frame = o.frame;
    d.frameWidth = o.frameWidth;
    d.frameColor = o.frameColor;
    d.fill = o.fill;
    switch (o.kind) {
    case ObjectKind::Line:
        d.type = DrawItem::Type::Line;
        break;
    case ObjectKind::Rect:
        d.type = DrawItem::Type::Rect;
        break;
    case ObjectKind::Picture:
        d.type = DrawItem::Type::Image;
        d.image = o.picture;
        break;
    case ObjectKind::QRCode:
        d.type = DrawItem::Type::Image;
        // An object without text encodes its own name, so the page still shows a symbol.
        d.image = qrSymbol(o.text.isEmpty() ? o.name : o.text, o.margin);
        d.smooth = false;
        break;
    case ObjectKind::Text:
    case ObjectKind::Barcode: {
        d.type = DrawItem::Type::Text;
        // A barcode is drawn as a centred text such as "||| db1.Code"; the data field is shown in
        // preference to the fixed text.
        d.text = o.kind == ObjectKind::Barcode
                     ? QStringLiteral("||| %1").arg(o.dataField.isEmpty() ? o.text : o.dataField)
                     : o.text;
        d.families = ui::fontFamilies(o.fontName, o.rightToLeft || hasArabic(d.text));
        d.fontSize = o.fontSize;
        d.bold = o.bold;
        d.italic = o.italic;
        d.rightToLeft = o.rightToLeft;
        d.align = o.kind == ObjectKind::Barcode ? uint(Qt::AlignHCenter) : uint(o.hAlign);
        d.color = o.color;
        // Points to units with a quarter added for spacing: 10 pt gives 10 * 96 / 72 * 1.25, about
        // 16.7 units a line.
        const double lineHeight = o.fontSize * 96.0 / 72.0 * 1.25;
        double y = r.top();
        // Lines break at typed newlines alone and start at the top of the rectangle.
        for (const QString &line : d.text.split(u'\n')) {
            d.lines.append({line, QRectF(r.left(), y, r.width(), lineHeight), nullptr});
            y += lineHeight;
        }
        break;
    }
    }
    return d;
}

} // namespace

DesignCanvas::DesignCanvas(DesignerModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    // An edit can change the paper size or a band's height, so the widget's size must follow; a
    // new selection needs just a repaint.
    connect(&m_model, &DesignerModel::changed, this, [this] {
        resize(sizeHint());
        update();
    });
    connect(&m_model, &DesignerModel::selectionChanged, this, qOverload<>(&QWidget::update));
}

void DesignCanvas::setZoom(double zoom)
{
    m_zoom = qBound(0.25, zoom, 4.0);
    resize(sizeHint());
    update();
}

// Stacks the bands from the top margin, each with room for its caption and a gap of 2 units. With
// a 10 mm margin (38 units) and bands 30 units high, the first area starts at 38 + 16 = 54 and the
// second at 54 + 30 + 2 + 16 = 102.
std::vector<DesignCanvas::Placed> DesignCanvas::placedBands() const
{
    std::vector<Placed> out;
    const Page *page = m_model.page();
    if (!page)
        return out;
    double y = mmToUnits(page->marginTop);
    for (Band *b : page->allBands()) {
        y += kCaption;
        out.push_back({b, y});
        y += b->height + 2;
    }
    return out;
}

// Gives 0 for a band that is not on the shown page.
double DesignCanvas::bandTop(const Band *band) const
{
    for (const Placed &p : placedBands()) {
        if (p.band == band)
            return p.top;
    }
    return 0;
}

QSize DesignCanvas::sizeHint() const
{
    const Page *page = m_model.page();
    if (!page)
        return {200, 200};
    // The sheet grows past the paper height when the stacked bands need more room. A portrait page
    // of 210 x 297 mm at zoom 1 is 794 x 1123 units, so the widget asks for 818 x 1147 pixels if
    // the bands fit.
    double height = mmToUnits(page->heightMm());
    const auto bands = placedBands();
    if (!bands.empty())
        height = qMax(height, bands.back().top + bands.back().band->height + 20);
    return QSize(int(mmToUnits(page->widthMm()) * m_zoom) + 2 * kCanvasDesk,
                 int(height * m_zoom) + 2 * kCanvasDesk);
}

QRectF DesignCanvas::objectRect(const ReportObject *object) const
{
    const Page *page = m_model.page();
    Band *band = m_model.bandOf(object);
    if (!page || !band)
        return {};
    return object->bounds.translated(mmToUnits(page->marginLeft), bandTop(band));
}

// Items follow the band order and then the list order, so later objects cover earlier ones;
// mousePressEvent searches in reverse to match.
PreparedPage DesignCanvas::designPage() const
{
    PreparedPage out;
    const Page *page = m_model.page();
    if (!page)
        return out;
    out.widthMm = page->widthMm();
    out.heightMm = page->heightMm();
    const double left = mmToUnits(page->marginLeft);
    for (const Placed &p : placedBands()) {
        for (const auto &o : p.band->objects)
            out.items.push_back(itemOf(*o, o->bounds.translated(left, p.top)));
    }
    return out;
}

// Inverse of the mapping in toWidget: at zoom 2, pixel 212 is unit (212 - 12) / 2 = 100.
QPointF DesignCanvas::toUnits(const QPointF &w) const
{
    return (w - QPointF(kCanvasDesk, kCanvasDesk)) / m_zoom;
}

QRectF DesignCanvas::toWidget(const QRectF &u) const
{
    return QRectF(u.topLeft() * m_zoom + QPointF(kCanvasDesk, kCanvasDesk), u.size() * m_zoom);
}

void DesignCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
    const Page *page = m_model.page();
    if (!page)
        return;
    const QSize s = sizeHint() - QSize(2 * kCanvasDesk, 2 * kCanvasDesk);
    p.fillRect(QRect(QPoint(kCanvasDesk, kCanvasDesk), s), Qt::white);
    const double left = mmToUnits(page->marginLeft);
    const double right = mmToUnits(page->widthMm() - page->marginRight);
    p.setFont(QFont(ui::fontFamilies(QStringLiteral("Tahoma"), false).value(0), 8));
    for (const Placed &b : placedBands()) {
        const QRectF caption = toWidget(QRectF(left, b.top - kCaption, right - left, kCaption));
        p.fillRect(caption, b.band == m_model.selectedBand() ? QColor(0xF0, 0xC0, 0x60)
                                                             : QColor(0xDD, 0xE4, 0xEE));
        p.setPen(Qt::black);
        QString label = bandKindName(b.band->kind) + u": " + b.band->name;
        if (!b.band->dataSet.isEmpty())
            label += QStringLiteral(" (%1)").arg(b.band->dataSet);
        p.drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, label);
        p.setPen(QPen(QColor(0xB0, 0xB8, 0xC8), 1, Qt::DashLine));
        p.drawRect(toWidget(QRectF(left, b.top, right - left, b.band->height)));
    }
    if (m_drag == Drag::Band) {
        // Where the dragged band would go.
        const double y = dropY();
        p.setPen(QPen(QColor(0x20, 0x60, 0xD0), 3));
        p.drawLine(toWidget(QRectF(left, y, right - left, 0)).topLeft(),
                   toWidget(QRectF(left, y, right - left, 0)).topRight());
    }
    // The objects through the engine's page painter, scaled to the zoom.
    p.save();
    // Moves the origin to the sheet's corner, so the painted objects line up with the outlines
    // that toWidget places.
    p.translate(kCanvasDesk, kCanvasDesk);
    renderPage(p, designPage(), 96.0 * m_zoom);
    p.restore();
    // Outlines and the selection.
    for (const Placed &b : placedBands()) {
        for (const auto &o : b.band->objects) {
            const bool selected = o.get() == m_model.selectedObject();
            // While dragging, the outline follows the mouse and the painted content stays put,
            // because the object's bounds do not change before the release.
            QRectF r = objectRect(o.get());
            if (selected && m_drag != Drag::None)
                r = m_dragRect;
            const QRectF w = toWidget(r);
            p.setBrush(Qt::NoBrush);
            p.setPen(selected ? QPen(QColor(0x20, 0x60, 0xD0), 1.5)
                              : QPen(QColor(0xC0, 0xC0, 0xC0), 1, Qt::DotLine));
            p.drawRect(w);
            if (selected) {
                p.fillRect(
                    QRectF(w.bottomRight() - QPointF(kHandle, kHandle), QSizeF(kHandle, kHandle)),
                    QColor(0x20, 0x60, 0xD0));
            }
        }
    }
}

void DesignCanvas::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    const QPointF u = toUnits(event->position());
    m_pressUnits = u;
    // Topmost object first: the last drawn.
    const auto bands = placedBands();
    for (auto b = bands.rbegin(); b != bands.rend(); ++b) {
        for (auto o = b->band->objects.rbegin(); o != b->band->objects.rend(); ++o) {
            // The slack of 2 units on each side makes a line of height 0 clickable: it becomes 4
            // units high, while an empty rectangle contains no point.
            const QRectF r = objectRect(o->get()).adjusted(-2, -2, 2, 2);
            if (!r.contains(u))
                continue;
            m_model.selectObject(o->get());
            m_startRect = objectRect(o->get());
            m_dragRect = m_startRect;
            const QRectF w = toWidget(m_startRect);
            // The grab area reaches 2 pixels beyond the drawn handle on each side.
            const QRectF handle(w.bottomRight() - QPointF(kHandle + 2, kHandle + 2),
                                QSizeF(kHandle + 4, kHandle + 4));
            m_drag = handle.contains(event->position()) ? Drag::Resize : Drag::Move;
            return;
        }
    }
    // Bands are tried after the objects, so an object lying over a caption wins the click. A press
    // outside both leaves the selection as it is.
    for (const Placed &b : bands) {
        if (u.y() >= b.top - kCaption && u.y() < b.top + b.band->height) {
            m_model.selectBand(b.band);
            // A band is dragged by its caption to another place among its siblings.
            if (u.y() < b.top) {
                m_drag = Drag::Band;
                m_dragY = u.y();
            }
            return;
        }
    }
}

// The index counts the siblings without the band itself, which is what moveBand expects. With A, B
// and C at area tops 54, 102 and 150, each 30 high, the middles including captions are 61, 109 and
// 157; dragging A to 120 passes B but not C, so the index is 1 and the order becomes B, A, C.
int DesignCanvas::bandDropIndex(const Band *band, double y) const
{
    // Before every sibling whose middle lies below the point.
    int index = 0;
    for (const Band *s : m_model.siblingsOf(band)) {
        if (s == band)
            continue;
        const double top = bandTop(s) - kCaption;
        if (top + (kCaption + s->height) / 2 < y)
            ++index;
    }
    return index;
}

double DesignCanvas::dropY() const
{
    const Band *band = m_model.selectedBand();
    if (!band)
        return m_dragY;
    const int index = bandDropIndex(band, m_dragY);
    std::vector<const Band *> others;
    for (const Band *s : m_model.siblingsOf(band)) {
        if (s != band)
            others.push_back(s);
    }
    // An only child has nowhere else to go, so the line stays at its own caption.
    if (others.empty())
        return bandTop(band) - kCaption;
    if (index < int(others.size()))
        return bandTop(others[size_t(index)]) - kCaption;
    // Past the last sibling the line lies in the middle of the 2-unit gap below that sibling's own
    // area.
    return bandTop(others.back()) + others.back()->height + 1;
}

void DesignCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (m_drag == Drag::None)
        return;
    if (m_drag == Drag::Band) {
        m_dragY = toUnits(event->position()).y();
        update();
        return;
    }
    // The offset is taken from the press point and applied to the start rectangle, not added up
    // move by move, so returning to the press point restores m_startRect exactly.
    const QPointF d = toUnits(event->position()) - m_pressUnits;
    m_dragRect = m_startRect;
    if (m_drag == Drag::Move)
        m_dragRect.translate(d);
    else
        m_dragRect.setBottomRight(m_startRect.bottomRight() + d);
    update();
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent *)
{
    if (m_drag == Drag::None)
        return;
    const Drag drag = m_drag;
    // Cleared before the branches below, so each way out leaves the canvas idle.
    m_drag = Drag::None;
    if (drag == Drag::Band) {
        Band *band = m_model.selectedBand();
        // A movement of 2 units or less counts as a click on the caption and just selects the
        // band.
        if (band && qAbs(m_dragY - m_pressUnits.y()) > 2)
            m_model.moveBand(band, bandDropIndex(band, m_dragY));
        update();
        return;
    }
    ReportObject *o = m_model.selectedObject();
    // A plain click leaves the two rectangles equal and must not create an undo step.
    if (!o || m_dragRect == m_startRect) {
        update();
        return;
    }
    // Back to band coordinates in millimetres; the model snaps to whole millimetres.
    const QPointF origin = m_startRect.topLeft() - o->bounds.topLeft();
    // The origin is the band's corner on the page. An object at (100, 20) in its band and (138,
    // 74) on the page gives (38, 54); dragged to (176, 74) it lands at (138, 20) in the band, and
    // 138 units are 36.5 mm, which the model rounds to 37.
    const QRectF inBand = m_dragRect.translated(-origin);
    QRectF mm(unitsToMm(inBand.left()), unitsToMm(inBand.top()), unitsToMm(inBand.width()),
              unitsToMm(inBand.height()));
    if (drag == Drag::Move)
        mm.setSize(o->boundsMm().size());
    m_model.setSelectedBoundsMm(mm);
}

void DesignCanvas::keyPressEvent(QKeyEvent *event)
{
    // Arrow keys move by 1 mm; the page itself is never mirrored.
    const int ahead = 1;
    switch (event->key()) {
    case Qt::Key_Left:
        m_model.moveSelected(-ahead, 0);
        return;
    case Qt::Key_Right:
        m_model.moveSelected(ahead, 0);
        return;
    case Qt::Key_Up:
        m_model.moveSelected(0, -1);
        return;
    case Qt::Key_Down:
        m_model.moveSelected(0, 1);
        return;
    case Qt::Key_Delete:
        m_model.deleteSelected();
        return;
    default:
        // QWidget ignores keys it does not use, which lets them travel on to the parent widget.
        QWidget::keyPressEvent(event);
    }
}

} // namespace norvane::report

#include "moc_DesignCanvas.cpp"
