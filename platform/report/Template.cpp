/*
 * Turns a report template from XML into a tree of pages, bands and objects and back, and searches
 * that tree by name. Reading pulls elements from one QXmlStreamReader: read() takes the root,
 * variables and pages, readBand() calls itself for nested bands, and readObject() uses up one
 * object element. Writing walks the same tree through Writer, which leaves out attributes that
 * equal their defaults, so the defaults of the two directions depend on each other. Kind names
 * come from two tables that both directions share. Errors raised on the reader at any depth end
 * every loop, and read() reports them in one place.
 */
#include "platform/report/Template.h"

#include "platform/report/Units.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <functional>

namespace norvane::report {

namespace {

// One row of a table that pairs an enum value with its name in the XML.
struct Named {
    int value;
    const char *name;
};

// These names are the element names of objects. A kind without a row here gets an empty name when
// written and cannot be read back.
const Named kObjectKinds[] = {
    {int(ObjectKind::Text), "text"},       {int(ObjectKind::Line), "line"},
    {int(ObjectKind::Rect), "rect"},       {int(ObjectKind::Picture), "picture"},
    {int(ObjectKind::Barcode), "barcode"}, {int(ObjectKind::QRCode), "qrcode"}};
// Unlike objects, a band keeps its kind in the "kind" attribute of a "band" element.
const Named kBandKinds[] = {{int(BandKind::ReportTitle), "ReportTitle"},
                            {int(BandKind::PageHeader), "PageHeader"},
                            {int(BandKind::Header), "Header"},
                            {int(BandKind::MasterData), "MasterData"},
                            {int(BandKind::DetailData), "DetailData"},
                            {int(BandKind::GroupHeader), "GroupHeader"},
                            {int(BandKind::GroupFooter), "GroupFooter"},
                            {int(BandKind::Footer), "Footer"},
                            {int(BandKind::ReportSummary), "ReportSummary"},
                            {int(BandKind::PageFooter), "PageFooter"}};

// Ignores case, so "TEXT" finds the same row as "text". Callers test for a negative result, so the
// values in a table must not be negative.
template <size_t N>
int lookup(const Named (&table)[N], QStringView name)
{
    for (const Named &n : table) {
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return n.value;
    }
    return -1;
}
template <size_t N>
QString nameOf(const Named (&table)[N], int value)
{
    for (const Named &n : table) {
        if (n.value == value)
            return QLatin1String(n.name);
    }
    return QString();
}

// Twelve significant digits drop the noise of unit conversion: 37.79527559055118 becomes
// 37.7952755906.
QString num(double v)
{
    return QString::number(v, 'g', 12);
}

// Right is tested before center, and whatever is neither, such as justified text, becomes "left".
QString hAlignName(Qt::Alignment a)
{
    return a & Qt::AlignRight     ? QStringLiteral("right")
           : a & Qt::AlignHCenter ? QStringLiteral("center")
                                  : QStringLiteral("left");
}
// An empty or unknown name gives left, so a missing attribute needs no test of its own.
Qt::Alignment hAlignFrom(QStringView s)
{
    return s == u"right" ? Qt::AlignRight : s == u"center" ? Qt::AlignHCenter : Qt::AlignLeft;
}
QString vAlignName(Qt::Alignment a)
{
    return a & Qt::AlignBottom    ? QStringLiteral("bottom")
           : a & Qt::AlignVCenter ? QStringLiteral("center")
                                  : QStringLiteral("top");
}
Qt::Alignment vAlignFrom(QStringView s)
{
    return s == u"bottom" ? Qt::AlignBottom : s == u"center" ? Qt::AlignVCenter : Qt::AlignTop;
}

// Writes objects and bands on a stream it does not own, which must outlive it. Attributes go to
// the element opened last, so they must all be written before its first child element.
class Writer
{
public:
    explicit Writer(QXmlStreamWriter &w) : m_w(w) {}

    // A null and an empty QString compare equal, so without a default given an empty value is left
    // out.
    void attr(const char *name, const QString &value, const QString &dflt = QString())
    {
        if (value != dflt)
            m_w.writeAttribute(QLatin1String(name), value);
    }
    // The comparison is exact but the output is rounded: 210.0000000000001 differs from a default
    // of 210 and is written as "210".
    void attr(const char *name, double value, double dflt)
    {
        if (value != dflt)
            m_w.writeAttribute(QLatin1String(name), num(value));
    }
    void attr(const char *name, bool value, bool dflt)
    {
        if (value != dflt)
            m_w.writeAttribute(QLatin1String(name),
                               value ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // An invalid color means no color and is written as an empty attribute, which attrColor()
    // tells apart from a missing one.
    void color(const char *name, const QColor &c, const QColor &dflt)
    {
        if (c != dflt)
            m_w.writeAttribute(QLatin1String(name), c.isValid() ? c.name() : QString());
    }

    // Writes the attributes that belong to the object's kind. A property set on a kind that does
    // not use it, such as the text of a line, is lost on writing.
    void object(const ReportObject &o)
    {
        const ReportObject d; // defaults
        m_w.writeStartElement(nameOf(kObjectKinds, int(o.kind)));
        attr("name", o.name);
        attr("left", o.bounds.left(), 0.0);
        attr("top", o.bounds.top(), 0.0);
        attr("width", o.bounds.width(), 0.0);
        attr("height", o.bounds.height(), 0.0);
        attr("visible", o.visible);
        // Picture is not in this group: its dataField is written in its own branch below, and an
        // attribute given twice would make the XML malformed.
        const bool textual = o.kind == ObjectKind::Text || o.kind == ObjectKind::Barcode
                             || o.kind == ObjectKind::QRCode;
        if (textual) {
            attr("text", o.text);
            attr("dataField", o.dataField);
        }
        if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Barcode) {
            attr("font", o.fontName, d.fontName);
            attr("fontSize", o.fontSize, d.fontSize);
            attr("bold", o.bold, d.bold);
            attr("italic", o.italic, d.italic);
            color("color", o.color, d.color);
        }
        if (o.kind == ObjectKind::Text) {
            attr("align", hAlignName(o.hAlign), hAlignName(d.hAlign));
            attr("valign", vAlignName(o.vAlign), vAlignName(d.vAlign));
            attr("rightToLeft", o.rightToLeft, d.rightToLeft);
            attr("wordWrap", o.wordWrap, d.wordWrap);
            attr("autoGrow", o.autoGrow, d.autoGrow);
            attr("displayFormat", o.displayFormat);
        }
        if (o.kind == ObjectKind::Picture) {
            attr("dataField", o.dataField);
            attr("file", o.fileName);
        }
        if (o.kind == ObjectKind::Picture || o.kind == ObjectKind::QRCode) {
            attr("description", o.description);
            attr("hint", o.hint);
        }
        if (o.kind == ObjectKind::Barcode) {
            attr("type",
                 o.barcodeType == BarcodeType::Ean13 ? QStringLiteral("EAN13")
                                                     : QStringLiteral("Code128"),
                 QStringLiteral("Code128"));
            attr("showText", o.showText, d.showText);
        }
        if (o.kind == ObjectKind::QRCode) {
            // The casts pick the double overload of attr() rather than the bool one.
            attr("margin", double(o.margin), double(d.margin));
            attr("pixelSize", double(o.pixelSize), double(d.pixelSize));
        }
        // A frame is on by default for a rect and off for other kinds. readObject() uses the same
        // rule, so a rect without a frame is written as frame="0".
        attr("frame", o.frame, o.kind == ObjectKind::Rect);
        attr("frameWidth", o.frameWidth, d.frameWidth);
        color("frameColor", o.frameColor, d.frameColor);
        color("fill", o.fill, d.fill);
        m_w.writeEndElement();
    }

    void band(const Band &b)
    {
        m_w.writeStartElement(QStringLiteral("band"));
        attr("kind", bandKindName(b.kind));
        attr("name", b.name);
        attr("height", b.height, 0.0);
        attr("dataSet", b.dataSet);
        attr("rowCount", b.rowCount);
        attr("condition", b.condition);
        // Objects go before child bands, each list in its own order. How the two were mixed in a
        // file that was read is not kept.
        for (const auto &o : b.objects)
            object(*o);
        for (const auto &c : b.children)
            band(*c);
        m_w.writeEndElement();
    }

private:
    QXmlStreamWriter &m_w;
};

// The default stands in only for a missing attribute; one that is present but empty comes back
// empty.
QString attr(const QXmlStreamReader &r, const char *name, const QString &dflt = QString())
{
    const auto a = r.attributes();
    return a.hasAttribute(QLatin1String(name)) ? a.value(QLatin1String(name)).toString() : dflt;
}
// A missing, empty or malformed number gives the default without an error, so "12mm" reads as if
// the attribute were not there.
double attrNum(const QXmlStreamReader &r, const char *name, double dflt)
{
    bool ok = false;
    const double v = attr(r, name).toDouble(&ok);
    return ok ? v : dflt;
}
// Only "1" and "true" in any case are true. An empty value gives the default, and other text such
// as "yes" is false.
bool attrBool(const QXmlStreamReader &r, const char *name, bool dflt)
{
    const QString v = attr(r, name);
    return v.isEmpty() ? dflt
                       : v == u"1" || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}
// Three cases: a missing attribute gives the default, an empty one an invalid color, and other
// text is parsed by QColor.
QColor attrColor(const QXmlStreamReader &r, const char *name, const QColor &dflt)
{
    if (!r.attributes().hasAttribute(QLatin1String(name)))
        return dflt;
    const QString v = attr(r, name);
    return v.isEmpty() ? QColor() : QColor(v);
}

// Reads every attribute whatever the kind; those absent from the element take their defaults. The
// reader must stand on the object's start element and is left on its end element.
std::unique_ptr<ReportObject> readObject(QXmlStreamReader &r, ObjectKind kind)
{
    auto o = std::make_unique<ReportObject>();
    const ReportObject d;
    o->kind = kind;
    o->name = attr(r, "name");
    o->bounds = QRectF(attrNum(r, "left", 0), attrNum(r, "top", 0), attrNum(r, "width", 0),
                       attrNum(r, "height", 0));
    o->visible = attr(r, "visible");
    o->text = attr(r, "text");
    o->dataField = attr(r, "dataField");
    o->fontName = attr(r, "font", d.fontName);
    o->fontSize = attrNum(r, "fontSize", d.fontSize);
    // Writer omits values equal to those of a fresh ReportObject, while the flags below, align and
    // valign fall back to fixed values here: false, true, left, top. The two must agree for a
    // template to read back the same, so change a default in both places.
    o->bold = attrBool(r, "bold", false);
    o->italic = attrBool(r, "italic", false);
    o->color = attrColor(r, "color", d.color);
    o->hAlign = hAlignFrom(attr(r, "align"));
    o->vAlign = vAlignFrom(attr(r, "valign"));
    o->rightToLeft = attrBool(r, "rightToLeft", false);
    o->wordWrap = attrBool(r, "wordWrap", true);
    o->autoGrow = attrBool(r, "autoGrow", false);
    o->displayFormat = attr(r, "displayFormat");
    o->fileName = attr(r, "file");
    o->description = attr(r, "description");
    o->hint = attr(r, "hint");
    o->barcodeType = attr(r, "type").compare(QLatin1String("EAN13"), Qt::CaseInsensitive) == 0
                         ? BarcodeType::Ean13
                         : BarcodeType::Code128;
    o->showText = attrBool(r, "showText", true);
    // The cast cuts off a fraction, so "2.7" becomes 2.
    o->margin = int(attrNum(r, "margin", d.margin));
    o->pixelSize = int(attrNum(r, "pixelSize", d.pixelSize));
    o->frame = attrBool(r, "frame", kind == ObjectKind::Rect);
    o->frameWidth = attrNum(r, "frameWidth", d.frameWidth);
    o->frameColor = attrColor(r, "frameColor", d.frameColor);
    o->fill = attrColor(r, "fill", d.fill);
    // Moves to the object's own end tag, ignoring any content. Without this the band's next
    // readNextStartElement() would meet that end tag, return false and end the band's loop too
    // early.
    r.skipCurrentElement();
    return o;
}

// Reads a band with its objects and nested bands. On an error it returns what it has so far, never
// null; the error stays on the reader, and read() then discards the whole template.
std::unique_ptr<Band> readBand(QXmlStreamReader &r)
{
    auto b = std::make_unique<Band>();
    const int kind = lookup(kBandKinds, attr(r, "kind"));
    // A missing kind ends up here as well, since the empty name matches no row.
    if (kind < 0) {
        r.raiseError(QStringLiteral("Unknown band kind \"%1\"").arg(attr(r, "kind")));
        return b;
    }
    // The attributes belong to the current start element, so they are read before the loop below
    // moves the reader on.
    b->kind = BandKind(kind);
    b->name = attr(r, "name");
    b->height = attrNum(r, "height", 0);
    b->dataSet = attr(r, "dataSet");
    b->rowCount = attr(r, "rowCount");
    b->condition = attr(r, "condition");
    // Once an error is raised readNextStartElement() returns false, which ends this loop and those
    // of the callers.
    while (r.readNextStartElement()) {
        if (r.name() == u"band") {
            b->children.push_back(readBand(r));
        } else if (const int k = lookup(kObjectKinds, r.name()); k >= 0) {
            b->objects.push_back(readObject(r, ObjectKind(k)));
        } else {
            r.raiseError(QStringLiteral("Unknown element \"%1\"").arg(r.name()));
        }
    }
    return b;
}

// Adds the band, then everything below it, so a parent comes before its children. The pointers do
// not own the bands.
void collect(Band *b, std::vector<Band *> &out)
{
    out.push_back(b);
    for (const auto &c : b->children)
        collect(c.get(), out);
}

} // namespace

QString objectKindName(ObjectKind kind)
{
    return nameOf(kObjectKinds, int(kind));
}
QString bandKindName(BandKind kind)
{
    return nameOf(kBandKinds, int(kind));
}

// Bounds are stored in units; the millimetres are converted on the way in here and on the way out
// in boundsMm().
void ReportObject::setBoundsMm(double left, double top, double width, double height)
{
    bounds = QRectF(mmToUnits(left), mmToUnits(top), mmToUnits(width), mmToUnits(height));
}

QRectF ReportObject::boundsMm() const
{
    return QRectF(unitsToMm(bounds.left()), unitsToMm(bounds.top()), unitsToMm(bounds.width()),
                  unitsToMm(bounds.height()));
}

// Looks at direct children only and returns the first of that kind, or null.
Band *Band::child(BandKind k) const
{
    for (const auto &c : children) {
        if (c->kind == k)
            return c.get();
    }
    return nullptr;
}

void Template::clear()
{
    pages.clear();
    variables.clear();
}

// Replaces the current content. The template is cleared before parsing and again after a failure,
// so a false result leaves it empty rather than as it was.
bool Template::read(const QByteArray &xml, QString *error)
{
    clear();
    QXmlStreamReader r(xml);
    // Empty input and XML that breaks before its first element also end here, with this message
    // instead of the parser's.
    if (!r.readNextStartElement() || r.name() != u"report") {
        if (error)
            *error = QStringLiteral("Not a report template");
        return false;
    }
    while (r.readNextStartElement()) {
        if (r.name() == u"variables") {
            while (r.readNextStartElement()) {
                // Each child of "variables" is taken as a variable, whatever its element name.
                variables.push_back({attr(r, "name"), attr(r, "expression")});
                r.skipCurrentElement();
            }
        } else if (r.name() == u"page") {
            auto p = std::make_unique<Page>();
            p->name = attr(r, "name");
            // Paper defaults to 210 by 297 with margins of 10. The same numbers stand in write(),
            // which omits values equal to them, so a change on one side alone would alter the
            // pages of templates already saved.
            p->paperWidth = attrNum(r, "paperWidth", 210);
            p->paperHeight = attrNum(r, "paperHeight", 297);
            p->landscape = attr(r, "orientation") == u"landscape";
            p->marginLeft = attrNum(r, "marginLeft", 10);
            p->marginTop = attrNum(r, "marginTop", 10);
            p->marginRight = attrNum(r, "marginRight", 10);
            p->marginBottom = attrNum(r, "marginBottom", 10);
            while (r.readNextStartElement()) {
                if (r.name() == u"band")
                    p->bands.push_back(readBand(r));
                else
                    r.raiseError(QStringLiteral("Unknown element \"%1\"").arg(r.name()));
            }
            pages.push_back(std::move(p));
        } else {
            r.raiseError(QStringLiteral("Unknown element \"%1\"").arg(r.name()));
        }
    }
    // Malformed XML and the errors raised above for unknown elements or band kinds all surface
    // here. The pages read until then are dropped.
    if (r.hasError()) {
        if (error)
            *error = QStringLiteral("Line %1: %2").arg(r.lineNumber()).arg(r.errorString());
        clear();
        return false;
    }
    return true;
}

QByteArray Template::write() const
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    Writer wr(w);
    if (!variables.empty()) {
        w.writeStartElement(QStringLiteral("variables"));
        for (const auto &v : variables) {
            w.writeStartElement(QStringLiteral("variable"));
            // Written directly rather than through Writer, so an empty name or expression still
            // appears.
            w.writeAttribute(QStringLiteral("name"), v.name);
            w.writeAttribute(QStringLiteral("expression"), v.expression);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    for (const auto &p : pages) {
        w.writeStartElement(QStringLiteral("page"));
        wr.attr("name", p->name);
        wr.attr("paperWidth", p->paperWidth, 210);
        wr.attr("paperHeight", p->paperHeight, 297);
        // Portrait gives an empty value, which is left out; read() takes anything but "landscape"
        // as portrait.
        wr.attr("orientation", p->landscape ? QStringLiteral("landscape") : QString());
        wr.attr("marginLeft", p->marginLeft, 10);
        wr.attr("marginTop", p->marginTop, 10);
        wr.attr("marginRight", p->marginRight, 10);
        wr.attr("marginBottom", p->marginBottom, 10);
        for (const auto &b : p->bands)
            wr.band(*b);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

std::vector<Band *> Page::allBands() const
{
    std::vector<Band *> out;
    for (const auto &b : bands)
        collect(b.get(), out);
    return out;
}

// Bands of all pages in document order, each followed by its nested bands. The pointers belong to
// the template and dangle after clear() or read().
std::vector<Band *> Template::allBands() const
{
    std::vector<Band *> out;
    for (const auto &p : pages) {
        for (const auto &b : p->bands)
            collect(b.get(), out);
    }
    return out;
}

// Ignores case. When names repeat, the first in document order wins, and an empty name finds the
// first unnamed band.
Band *Template::findBand(const QString &name) const
{
    for (Band *b : allBands()) {
        if (b->name.compare(name, Qt::CaseInsensitive) == 0)
            return b;
    }
    return nullptr;
}

// Searches band by band, so a band's own objects come before those of its nested bands. Null when
// no name matches.
ReportObject *Template::findObject(const QString &name) const
{
    for (Band *b : allBands()) {
        for (const auto &o : b->objects) {
            if (o->name.compare(name, Qt::CaseInsensitive) == 0)
                return o.get();
        }
    }
    return nullptr;
}

} // namespace norvane::report
