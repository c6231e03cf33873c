/*
 * Edits a report template for the designer: it keeps the selection, checks and applies changes,
 * and holds undo and redo as snapshots of the whole template. Selecting an object clears the
 * selected band and the other way round; both are raw pointers into the template's tree. An edit
 * runs its checks, calls beginEdit to store the state before the change, alters the tree and calls
 * endEdit to emit changed. Undo, redo and revert go through restore, which reads the XML back and
 * finds the selection again by name, so it depends on names being distinct across objects and
 * bands.
 */
#include "platform/report/ui/DesignerModel.h"

#include "platform/data/DataSet.h"
#include "platform/report/Expression.h"
#include "platform/report/Report.h"
#include "platform/report/Units.h"
#include "platform/report/ui/UiText.h"

#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <functional>

namespace norvane::report {

namespace {

// The [expressions] of a text; unclosed is set when a bracket never closes.
QStringList expressionsOf(const QString &text, bool *unclosed = nullptr)
{
    QStringList out;
    for (const TextPart &part : splitTemplateText(text, unclosed)) {
        if (part.isExpression)
            out << part.text;
    }
    return out;
}

// The names one expression reads: data-set fields as "ds.Field", others bare.
void namesOf(QString e, QSet<QString> &out)
{
    // The patterns run from strict to loose, and matches are removed before the next one runs, so
    // a looser pattern cannot pick up their pieces. The expression db1."First Name" + Amount gives
    // "db1.First Name" first and then "Amount".
    static const QRegularExpression quotedField(
        QStringLiteral(R"re(([A-Za-z_]\w*)\s*\.\s*"([^"]*)")re"));
    static const QRegularExpression literal(QStringLiteral(R"re('[^']*')re"));
    static const QRegularExpression dotted(
        QStringLiteral(R"re(([A-Za-z_]\w*)\.([A-Za-z_]\w*))re"));
    // The lookahead skips function names: in Sum(Amount) just Amount counts. The closing word
    // boundary stops the match from shrinking to "Su" to get round the lookahead.
    static const QRegularExpression bare(QStringLiteral(R"re(\b([A-Za-z_]\w*)\b(?!\s*\())re"));
    static const QSet<QString> words{"and", "or", "not", "div", "mod", "true", "false"};
    for (auto it = quotedField.globalMatch(e); it.hasNext();) {
        const auto m = it.next();
        out.insert(m.captured(1) + u'.' + m.captured(2));
    }
    e.remove(quotedField);
    // Words inside quoted literals such as 'Total due' are text, not names, so they go before the
    // dotted and bare searches.
    e.remove(literal);
    for (auto it = dotted.globalMatch(e); it.hasNext();) {
        const auto m = it.next();
        out.insert(m.captured(1) + u'.' + m.captured(2));
    }
    e.remove(dotted);
    e.remove(QRegularExpression(QStringLiteral(R"re("[^"]*")re")));
    for (auto it = bare.globalMatch(e); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (!words.contains(name.toLower()))
            out.insert(name);
    }
}

// Returns the same words that setProperty accepts for hAlign. Other flags in the value are
// ignored, and anything neither centred nor right counts as left.
QString alignName(Qt::Alignment a)
{
    if (a & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (a & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("left");
}

// Kinds that addBand places under a data band; the other kinds go directly on the page.
bool isChildKind(BandKind kind)
{
    return kind == BandKind::Header || kind == BandKind::Footer || kind == BandKind::GroupHeader
           || kind == BandKind::GroupFooter || kind == BandKind::DetailData;
}

// Returns the list that owns the band, not the band's parent, so callers can erase and insert in
// it directly. The page's own list is tried first, then the children at every depth; null means
// the band is not on this page.
std::vector<std::unique_ptr<Band>> *ownerOf(Page &page, const Band *band)
{
    for (auto &b : page.bands) {
        if (b.get() == band)
            return &page.bands;
    }
    std::vector<std::unique_ptr<Band>> *found = nullptr;
    // Held in a std::function because the lambda has to call itself.
    std::function<void(Band &)> walk = [&](Band &b) {
        for (auto &c : b.children) {
            if (c.get() == band)
                found = &b.children;
            else
                walk(*c);
        }
    };
    for (auto &b : page.bands)
        walk(*b);
    return found;
}

} // namespace

DesignerModel::DesignerModel(Report &report, QObject *parent)
    : QObject(parent), m_report(report), m_savedXml(report.layout().write())
{
    // An empty template gets a page, so there is something to show and the range 0 to pageCount()
    // - 1 is not empty.
    if (m_report.layout().pages.empty())
        m_report.layout().pages.push_back(std::make_unique<Page>());
}

Template &DesignerModel::layout()
{
    return m_report.layout();
}

// The index is limited again here in case the template now has fewer pages than when the index was
// set.
Page *DesignerModel::page() const
{
    const auto &pages = m_report.layout().pages;
    return pages.empty() ? nullptr : pages[size_t(qBound(0, m_pageIndex, pageCount() - 1))].get();
}

int DesignerModel::pageCount() const
{
    return int(m_report.layout().pages.size());
}

// An index out of range is moved to the nearest page. The selection belongs to the page being
// left, so it is dropped, and the fields are all set before the first signal because listeners
// read them.
void DesignerModel::setPageIndex(int index)
{
    index = qBound(0, index, pageCount() - 1);
    if (index == m_pageIndex)
        return;
    m_pageIndex = index;
    m_object = nullptr;
    m_band = nullptr;
    emit pageShown(index);
    emit changed();
    emit selectionChanged();
}

// Gives -1 for a band that is not in the template; showPageOf then leaves the page as it is.
int DesignerModel::pageIndexOf(const Band *band) const
{
    const auto &pages = m_report.layout().pages;
    for (size_t i = 0; i < pages.size(); ++i) {
        for (const Band *b : pages[i]->allBands()) {
            if (b == band)
                return int(i);
        }
    }
    return -1;
}

// A selection on another page shows that page.
void DesignerModel::showPageOf(const Band *band)
{
    // Unlike setPageIndex this does not clear the selection, since selectObject and selectBand set
    // it right afterwards.
    const int index = pageIndexOf(band);
    if (index >= 0 && index != m_pageIndex) {
        m_pageIndex = index;
        emit pageShown(index);
        emit changed();
    }
}

// Objects are searched before bands. An unknown name returns false and leaves the selection alone.
bool DesignerModel::select(const QString &name)
{
    if (ReportObject *o = m_report.findObject(name)) {
        selectObject(o);
        return true;
    }
    if (Band *b = m_report.findBand(name)) {
        selectBand(b);
        return true;
    }
    return false;
}

// Null is allowed and clears the selection.
void DesignerModel::selectObject(ReportObject *object)
{
    if (object)
        showPageOf(bandOf(object));
    m_object = object;
    m_band = nullptr;
    emit selectionChanged();
}

void DesignerModel::selectBand(Band *band)
{
    if (band)
        showPageOf(band);
    m_band = band;
    m_object = nullptr;
    emit selectionChanged();
}

// Objects hold no link to their band, so this searches the whole template. Null, or an object that
// is not in the tree, gives null, which addObject and addBand rely on when nothing is selected.
Band *DesignerModel::bandOf(const ReportObject *object) const
{
    for (Band *b : m_report.layout().allBands()) {
        for (const auto &o : b->objects) {
            if (o.get() == object)
                return b;
        }
    }
    return nullptr;
}

// The names here are the keys that property and setProperty understand. setFont also uses the
// list: a kind that offers "fontName" can take a font.
QStringList DesignerModel::objectProperties(ObjectKind kind)
{
    QStringList p{"name", "left", "top", "width", "height"};
    switch (kind) {
    case ObjectKind::Text:
        p << "text"
          << "fontName"
          << "fontSize"
          << "bold"
          << "italic"
          << "hAlign"
          << "rightToLeft"
          << "displayFormat"
          << "frame"
          << "fill";
        break;
    case ObjectKind::Barcode:
        p << "text"
          << "dataField"
          << "barcodeType"
          << "frame"
          << "fill";
        break;
    case ObjectKind::QRCode:
        p << "text"
          << "dataField"
          << "margin"
          << "pixelSize"
          << "frame"
          << "fill";
        break;
    case ObjectKind::Picture:
        p << "dataField"
          << "frame"
          << "fill";
        break;
    case ObjectKind::Rect:
        p << "frame"
          << "fill";
        break;
    // A line offers just its name, bounds and visibility.
    case ObjectKind::Line:
        break;
    }
    p << "visible";
    return p;
}

QStringList DesignerModel::bandProperties(BandKind kind)
{
    QStringList p{"name", "height"};
    if (kind == BandKind::MasterData || kind == BandKind::DetailData)
        p << "dataSet"
          << "rowCount";
    if (kind == BandKind::GroupHeader)
        p << "condition";
    return p;
}

// Lengths go out in millimetres although the template stores units: a band 30 units high reads as
// 30 * 25.4 / 96 = 7.94. A name that does not apply to the selected band or object gives an
// invalid QVariant.
QVariant DesignerModel::property(const QString &name) const
{
    if (m_band) {
        const Band &b = *m_band;
        if (name == u"name")
            return b.name;
        if (name == u"height")
            return unitsToMm(b.height);
        if (name == u"dataSet")
            return b.dataSet;
        if (name == u"rowCount")
            return b.rowCount;
        if (name == u"condition")
            return b.condition;
        return {};
    }
    if (!m_object)
        return {};
    const ReportObject &o = *m_object;
    const QRectF mm = o.boundsMm();
    if (name == u"name")
        return o.name;
    if (name == u"left")
        return mm.left();
    if (name == u"top")
        return mm.top();
    if (name == u"width")
        return mm.width();
    if (name == u"height")
        return mm.height();
    if (name == u"text")
        return o.text;
    if (name == u"fontName")
        return o.fontName;
    if (name == u"fontSize")
        return o.fontSize;
    if (name == u"bold")
        return o.bold;
    if (name == u"italic")
        return o.italic;
    if (name == u"hAlign")
        return alignName(o.hAlign);
    if (name == u"rightToLeft")
        return o.rightToLeft;
    if (name == u"frame")
        return o.frame;
    // An empty string stands for a transparent fill; setProperty turns it back into an invalid
    // colour.
    if (name == u"fill")
        return o.fill.isValid() ? o.fill.name() : QString();
    if (name == u"displayFormat")
        return o.displayFormat;
    if (name == u"visible")
        return o.visible;
    if (name == u"dataField")
        return o.dataField;
    if (name == u"barcodeType")
        return o.barcodeType == BarcodeType::Ean13 ? QStringLiteral("Ean13")
                                                   : QStringLiteral("Code128");
    if (name == u"margin")
        return o.margin;
    if (name == u"pixelSize")
        return o.pixelSize;
    return {};
}

// Returns false so that a caller can store the message and leave in one statement.
bool DesignerModel::refuse(const QString &message)
{
    m_error = message;
    return false;
}

// The checks on the value come before beginEdit, so a value they refuse changes nothing in the
// template and adds no undo step.
bool DesignerModel::setProperty(const QString &name, const QVariant &value)
{
    m_error.clear();
    if (!m_object && !m_band)
        return refuse(uiText(m_arabic, "لم يتم اختيار شيء.", "Nothing is selected."));
    const QString text = value.toString();
    bool numberOk = true;
    const double number = value.toDouble(&numberOk);
    const bool numeric =
        QStringList{"left", "top", "width", "height", "fontSize", "margin", "pixelSize"}.contains(
            name);
    // The isfinite test is needed because text such as "nan" or "inf" converts to a double, and
    // NaN would pass the comparison with 0.
    if (numeric && (!numberOk || number < 0 || !std::isfinite(number)))
        return refuse(uiText(m_arabic, "أدخل رقماً لا يقل عن 0.", "Type a number not below 0."));
    if (name == u"name") {
        if (text.trimmed().isEmpty())
            return refuse(uiText(m_arabic, "الاسم مطلوب.", "A name is required."));
        // Changing just the case of a name must be possible: for "title1" to "Title1" the search
        // below would find the selected item itself and report the name as taken.
        const bool same = m_object ? m_object->name.compare(text, Qt::CaseInsensitive) == 0
                                   : m_band->name.compare(text, Qt::CaseInsensitive) == 0;
        if (!same && (m_report.findObject(text) || m_report.findBand(text)))
            return refuse(
                uiText(m_arabic, "هذا الاسم مستخدم من قبل.", "This name is already used."));
    }
    if (name == u"text") {
        const QString why = checkText(text, m_arabic);
        if (!why.isEmpty())
            return refuse(why);
    }
    // Blank is accepted here and means that the setting is not used. Brackets are optional:
    // "[db1.Total]" and "db1.Total" are checked as the same expression, while the text is stored
    // as typed.
    if (QStringList{"visible", "dataField", "condition", "rowCount"}.contains(name)
        && !text.trimmed().isEmpty()) {
        const QString why = checkExpression(stripBrackets(text), m_arabic);
        if (!why.isEmpty())
            return refuse(why);
    }
    beginEdit();
    if (m_band) {
        // Heights are kept in whole units, so a typed value may read back slightly different: 8 mm
        // becomes 30 units, which is 7.94 mm.
        Band &b = *m_band;
        if (name == u"name")
            b.name = text.trimmed();
        else if (name == u"height")
            b.height = mmToUnits(number);
        else if (name == u"dataSet")
            b.dataSet = text.trimmed();
        else if (name == u"rowCount")
            b.rowCount = text;
        else if (name == u"condition")
            b.condition = text;
        else {
            // Nothing was changed, so the snapshot that beginEdit pushed is taken back; otherwise
            // undo would have a step without effect.
            m_undo.pop_back();
            return refuse(QStringLiteral("Unknown property %1").arg(name));
        }
        endEdit();
        return true;
    }
    ReportObject &o = *m_object;
    // The geometry branches change this copy, which is written back after the chain. Setting left
    // or top moves the object and keeps its size; setting width or height keeps the top left
    // corner.
    QRectF mm = o.boundsMm();
    if (name == u"name")
        o.name = text.trimmed();
    else if (name == u"left")
        mm.moveLeft(number);
    else if (name == u"top")
        mm.moveTop(number);
    else if (name == u"width")
        mm.setWidth(number);
    else if (name == u"height")
        mm.setHeight(number);
    else if (name == u"text")
        o.text = text;
    else if (name == u"fontName")
        o.fontName = text;
    else if (name == u"fontSize")
        o.fontSize = qMax(1.0, number);
    else if (name == u"bold")
        o.bold = value.toBool();
    else if (name == u"italic")
        o.italic = value.toBool();
    else if (name == u"hAlign")
        o.hAlign = text == u"center"  ? Qt::AlignHCenter
                   : text == u"right" ? Qt::AlignRight
                                      : Qt::AlignLeft;
    else if (name == u"rightToLeft")
        o.rightToLeft = value.toBool();
    else if (name == u"frame")
        o.frame = value.toBool();
    else if (name == u"fill")
        o.fill = text.isEmpty() ? QColor() : QColor(text);
    else if (name == u"displayFormat")
        o.displayFormat = text;
    else if (name == u"visible")
        o.visible = text;
    else if (name == u"dataField")
        o.dataField = text;
    else if (name == u"barcodeType")
        o.barcodeType = text.compare(u"Ean13", Qt::CaseInsensitive) == 0 ? BarcodeType::Ean13
                                                                         : BarcodeType::Code128;
    else if (name == u"margin")
        o.margin = int(number);
    else if (name == u"pixelSize")
        o.pixelSize = qMax(1, int(number));
    else {
        // Same as for bands: the snapshot of an unchanged template is dropped.
        m_undo.pop_back();
        return refuse(QStringLiteral("Unknown property %1").arg(name));
    }
    // Other properties skip the write-back, so they do not send the bounds through a conversion to
    // millimetres and back.
    if (QStringList{"left", "top", "width", "height"}.contains(name))
        o.setBoundsMm(mm.left(), mm.top(), mm.width(), mm.height());
    endEdit();
    return true;
}

// Changes the four font settings as one undo step, where four calls of setProperty would make
// four.
bool DesignerModel::setFont(const QString &family, double pointSize, bool bold, bool italic)
{
    m_error.clear();
    if (!m_object || !objectProperties(m_object->kind).contains(QStringLiteral("fontName")))
        return refuse(uiText(m_arabic, "اختر نصاً أولاً.", "Select a text first."));
    // Written as a negated comparison so that NaN is refused too.
    if (family.trimmed().isEmpty() || !(pointSize >= 1))
        return refuse(uiText(m_arabic, "الخط غير صحيح.", "The font is not valid."));
    beginEdit();
    m_object->fontName = family.trimmed();
    m_object->fontSize = pointSize;
    m_object->bold = bold;
    m_object->italic = italic;
    endEdit();
    return true;
}

// Rounds the edges and derives the size from them, so edges land on whole millimetres. A left of
// 10.4 and a width of 20.3 give edges 10 and 31, hence a width of 21.
bool DesignerModel::setSelectedBoundsMm(const QRectF &mm)
{
    if (!m_object)
        return refuse(uiText(m_arabic, "لم يتم اختيار شيء.", "Nothing is selected."));
    const double left = std::round(mm.left());
    const double top = std::round(mm.top());
    const double right = std::round(mm.right());
    const double bottom = std::round(mm.bottom());
    // A line may have no width or height, and a negative one lets it run up or left. Other kinds
    // keep at least 1 mm, so they cannot be shrunk to nothing.
    const bool line = m_object->kind == ObjectKind::Line;
    const double width = line ? right - left : qMax(1.0, right - left);
    const double height = line ? bottom - top : qMax(1.0, bottom - top);
    beginEdit();
    // The position is limited after the size was worked out: edges at -5 and 20 give a left of 0
    // and keep the width of 25.
    m_object->setBoundsMm(qMax(0.0, left), qMax(0.0, top), width, height);
    endEdit();
    return true;
}

// Adds the step without rounding, so 10.3 mm moves to 11.3 mm and not to a whole millimetre. A
// selected band is not moved; the call then returns false and sets no message.
bool DesignerModel::moveSelected(int dxMm, int dyMm)
{
    if (!m_object)
        return false;
    const QRectF mm = m_object->boundsMm();
    beginEdit();
    m_object->setBoundsMm(qMax(0.0, mm.left() + dxMm), qMax(0.0, mm.top() + dyMm), mm.width(),
                          mm.height());
    endEdit();
    return true;
}

// Takes the lowest free number, so gaps are filled: with Text1 and Text3 in use the next name is
// Text2. Objects and bands share one set of names, because select looks for both by name.
QString DesignerModel::uniqueName(const QString &prefix) const
{
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        if (!m_report.findObject(name) && !m_report.findBand(name))
            return name;
    }
}

ReportObject *DesignerModel::addObject(ObjectKind kind, Band *band, const QPointF &atMm)
{
    // The target is the band passed in, else the selected band, else the band of the selected
    // object. With nothing selected bandOf gives null, and the first band of the shown page is
    // used below.
    if (!band)
        band = m_band ? m_band : bandOf(m_object);
    if (!band && page()) {
        const auto bands = page()->allBands();
        band = bands.empty() ? nullptr : bands.front();
    }
    if (!band) {
        refuse(uiText(m_arabic, "أضف شريطاً أولاً.", "Add a band first."));
        return nullptr;
    }
    // Called once the target is certain, so a refusal leaves no undo step behind.
    beginEdit();
    auto object = std::make_unique<ReportObject>();
    object->kind = kind;
    QString prefix = objectKindName(kind);
    prefix[0] = prefix[0].toUpper();
    object->name = uniqueName(prefix);
    // Default sizes are in millimetres; the switch replaces this one for most kinds.
    QSizeF size(40, 6);
    switch (kind) {
    case ObjectKind::Text:
        object->text = object->name;
        break;
    case ObjectKind::Line:
        // A height of 0 makes the new line horizontal.
        size = QSizeF(40, 0);
        break;
    case ObjectKind::Rect:
        size = QSizeF(30, 15);
        object->frame = true;
        break;
    case ObjectKind::Picture:
        size = QSizeF(25, 25);
        break;
    case ObjectKind::Barcode:
        size = QSizeF(50, 15);
        object->text = QStringLiteral("123456");
        break;
    case ObjectKind::QRCode:
        size = QSizeF(25, 25);
        object->description = QStringLiteral("QR code");
        object->text = QStringLiteral("QR code");
        break;
    }
    object->setBoundsMm(atMm.x(), atMm.y(), size.width(), size.height());
    // The plain pointer is taken before ownership moves into the band's list; the object stays at
    // the same address.
    ReportObject *added = object.get();
    band->objects.push_back(std::move(object));
    // The new object is selected before endEdit, so listeners of changed already see it as the
    // selection.
    m_object = added;
    m_band = nullptr;
    endEdit();
    emit selectionChanged();
    return added;
}

// Kinds that isChildKind accepts need a data band as parent, worked out from the selection; the
// others are appended to the shown page's own list.
Band *DesignerModel::addBand(BandKind kind)
{
    Page *p = page();
    Band *parent = nullptr;
    if (isChildKind(kind)) {
        Band *at = m_band ? m_band : bandOf(m_object);
        for (Band *b : m_report.layout().allBands()) {
            if (!at)
                break;
            // A selected data band, or the data band of a selected object, becomes the parent
            // itself.
            if (b == at && b->isData())
                parent = b;
            // With a header, footer or group band selected, the new band joins it under the same
            // data band: if GroupHeader1 belongs to MasterData1, a new Footer goes to MasterData1
            // as well.
            for (const auto &c : b->children) {
                if (c.get() == at && !at->isData() && b->isData())
                    parent = b;
            }
        }
        // Also reached with a top-level band such as a PageHeader selected, since no data band
        // owns it.
        if (!parent) {
            refuse(uiText(m_arabic, "اختر شريط بيانات أولاً.", "Select a data band first."));
            return nullptr;
        }
    }
    beginEdit();
    auto band = std::make_unique<Band>();
    band->kind = kind;
    band->name = uniqueName(bandKindName(kind));
    band->height = mmToUnits(8);
    Band *added = band.get();
    (parent ? parent->children : p->bands).push_back(std::move(band));
    m_band = added;
    m_object = nullptr;
    endEdit();
    emit selectionChanged();
    return added;
}

// The result contains the band itself, in list order, and is empty for a band that is not in the
// template. The canvas skips the band when it works out a drop position.
std::vector<Band *> DesignerModel::siblingsOf(const Band *band) const
{
    std::vector<Band *> out;
    for (auto &pg : m_report.layout().pages) {
        if (auto *list = ownerOf(*pg, band)) {
            for (const auto &b : *list)
                out.push_back(b.get());
            break;
        }
    }
    return out;
}

// toIndex is the final position, counted in the list without the band. Moving A to 1 in A, B, C
// first leaves B, C and then inserts at 1, giving B, A, C. A band stays in the list that owns it,
// so its parent cannot change here.
bool DesignerModel::moveBand(Band *band, int toIndex)
{
    for (auto &pg : m_report.layout().pages) {
        auto *list = band ? ownerOf(*pg, band) : nullptr;
        if (!list)
            continue;
        const auto at = std::find_if(list->begin(), list->end(),
                                     [&](const auto &b) { return b.get() == band; });
        const int from = int(at - list->begin());
        // The largest index is size - 1, because the list is one shorter at the moment of the
        // insert.
        toIndex = qBound(0, toIndex, int(list->size()) - 1);
        // Dropping a band where it already is counts as success but adds no undo step.
        if (from == toIndex)
            return true;
        beginEdit();
        // The band must be moved out before the erase, which would otherwise destroy it and leave
        // the pointer dangling.
        std::unique_ptr<Band> moved = std::move(*at);
        list->erase(at);
        list->insert(list->begin() + toIndex, std::move(moved));
        m_band = band;
        m_object = nullptr;
        endEdit();
        emit selectionChanged();
        return true;
    }
    return refuse(uiText(m_arabic, "اختر شريطاً أولاً.", "Select a band first."));
}

bool DesignerModel::deleteSelected()
{
    if (m_object) {
        Band *band = bandOf(m_object);
        // The snapshot is taken while the object is still selected, so undo brings back the object
        // and selects it again.
        beginEdit();
        auto &list = band->objects;
        list.erase(std::find_if(list.begin(), list.end(),
                                [&](const auto &o) { return o.get() == m_object; }));
        // The erase destroyed the object, so the pointer must be cleared before endEdit lets
        // listeners read the selection.
        m_object = nullptr;
        endEdit();
        emit selectionChanged();
        return true;
    }
    if (m_band) {
        for (auto &pg : m_report.layout().pages) {
            if (auto *list = ownerOf(*pg, m_band)) {
                beginEdit();
                // The band owns its objects and child bands, so they are deleted with it; undo
                // restores the whole branch.
                list->erase(std::find_if(list->begin(), list->end(),
                                         [&](const auto &b) { return b.get() == m_band; }));
                m_band = nullptr;
                endEdit();
                emit selectionChanged();
                return true;
            }
        }
    }
    return refuse(uiText(m_arabic, "لم يتم اختيار شيء.", "Nothing is selected."));
}

// The text is set after addObject has taken its snapshot, so one undo removes the object together
// with its text. Quotes in a field name are doubled: the field Size"A of db1 becomes
// [db1."Size""A"].
ReportObject *DesignerModel::insertField(const QString &dataSet, const QString &field, Band *band)
{
    ReportObject *o = addObject(ObjectKind::Text, band);
    if (o) {
        QString quotedField = field;
        quotedField.replace(u'"', QStringLiteral("\"\""));
        o->text = QStringLiteral("[%1.\"%2\"]").arg(dataSet, quotedField);
        // addObject announced the object with its default text, so the replaced text needs a
        // signal of its own.
        emit changed();
    }
    return o;
}

// Works like insertField but writes a bare name in brackets, with no data set and no quotes, so a
// variable Total gives [Total].
ReportObject *DesignerModel::insertVariable(const QString &variable, Band *band)
{
    ReportObject *o = addObject(ObjectKind::Text, band);
    if (o) {
        o->text = QStringLiteral("[%1]").arg(variable);
        emit changed();
    }
    return o;
}

bool DesignerModel::setPage(double widthMm, double heightMm, bool landscape,
                            const QMarginsF &marginsMm)
{
    // Both sides must lie between 10 and 2000 mm. They are the portrait measures; landscape swaps
    // them later, in widthMm and heightMm of the page.
    if (widthMm < 10 || heightMm < 10 || widthMm > 2000 || heightMm > 2000)
        return refuse(uiText(m_arabic, "مقاس الورق غير صحيح.", "The paper size is not valid."));
    Page *p = page();
    beginEdit();
    p->paperWidth = widthMm;
    p->paperHeight = heightMm;
    p->landscape = landscape;
    p->marginLeft = marginsMm.left();
    p->marginTop = marginsMm.top();
    p->marginRight = marginsMm.right();
    p->marginBottom = marginsMm.bottom();
    endEdit();
    return true;
}

QList<DesignerModel::DataFields> DesignerModel::dataFields() const
{
    QList<DataFields> out;
    for (const QString &name : m_report.boundNames()) {
        DataFields d{name, {}};
        // A bound name without a data set behind it is still listed, with no fields.
        if (data::DataSet *ds = m_report.boundDataSet(name)) {
            for (int i = 0; i < ds->fieldCount(); ++i)
                d.fields << ds->field(i)->fieldName();
        }
        out << d;
    }
    if (!out.isEmpty())
        return out;
    // Without data: the fields the template already prints, by data set.
    for (const QString &used : usedNames()) {
        // A name without a dot is a variable or another bare name and does not belong to a data
        // set.
        const int dot = int(used.indexOf(u'.'));
        if (dot < 0)
            continue;
        const QString ds = used.left(dot);
        // Data set names are compared without regard to case, so "DB1.Name" and "db1.Total" end up
        // in one entry under the spelling met first.
        auto it = std::find_if(out.begin(), out.end(), [&](const DataFields &d) {
            return d.dataSet.compare(ds, Qt::CaseInsensitive) == 0;
        });
        if (it == out.end())
            out << DataFields{ds, {used.mid(dot + 1)}};
        else
            it->fields << used.mid(dot + 1);
    }
    return out;
}

QStringList DesignerModel::variables() const
{
    QStringList out;
    for (const TemplateVariable &v : m_report.layout().variables)
        out << v.name;
    return out;
}

// Collects from the places that hold expressions: conditions and row counts of bands, and the
// text, visibility and data field of objects. The set drops repeated names.
QStringList DesignerModel::usedNames() const
{
    QSet<QString> names;
    for (const Band *b : m_report.layout().allBands()) {
        // These fields are expressions as a whole, so just their brackets are removed; an object's
        // text mixes plain words with expressions and has to be split first.
        for (const QString &e : {b->condition, b->rowCount})
            namesOf(stripBrackets(e), names);
        for (const auto &o : b->objects) {
            for (const QString &e : expressionsOf(o->text))
                namesOf(e, names);
            for (const QString &e : {o->visible, o->dataField})
                namesOf(stripBrackets(e), names);
        }
    }
    QStringList out(names.begin(), names.end());
    // A QSet has no fixed order, so sorting is what keeps the list the same from call to call.
    out.sort(Qt::CaseInsensitive);
    return out;
}

// Returns the first problem found, or an empty string if there is none. Text without brackets
// holds no expressions and passes.
QString DesignerModel::checkText(const QString &text, bool arabic)
{
    bool unclosed = false;
    const QStringList expressions = expressionsOf(text, &unclosed);
    if (unclosed) {
        return uiText(arabic, "يوجد قوس \"[\" غير مغلق.", "A bracket \"[\" is not closed.");
    }
    for (const QString &e : expressions) {
        const QString why = checkExpression(e, arabic);
        if (!why.isEmpty())
            return why;
    }
    return {};
}

QString DesignerModel::checkExpression(const QString &expression, bool arabic)
{
    try {
        // The parsed result is dropped; what matters is whether parsing throws.
        Expression::parse(expression);
    } catch (const ExpressionError &e) {
        // Passing both values in one arg call fills the placeholders in a single pass, so a "%2"
        // inside the typed expression is not replaced by the message.
        return uiText(arabic, "تعبير خاطئ [%1]: %2", "Wrong expression [%1]: %2")
            .arg(expression, e.message);
    }
    return {};
}

// The selection is stored by name because a pointer would not outlive the tree being read again.
// Each snapshot writes the whole template, so its cost grows with the template.
DesignerModel::Snapshot DesignerModel::snapshot() const
{
    return {m_report.layout().write(), selectionName(), m_pageIndex};
}

QString DesignerModel::selectionName() const
{
    return m_object ? m_object->name : m_band ? m_band->name : QString();
}

void DesignerModel::restore(const Snapshot &s)
{
    QString error;
    m_report.layout().read(s.xml, &error);
    // These pointers refer to the tree as it was before the read, so they are cleared before a
    // signal can reach a listener.
    m_object = nullptr;
    m_band = nullptr;
    const int shown = m_pageIndex;
    m_pageIndex = qBound(0, s.page, pageCount() - 1);
    if (m_pageIndex != shown)
        emit pageShown(m_pageIndex);
    // Finds the item in the tree just read; if it lies on another page, select shows that page
    // too.
    if (!s.selection.isEmpty())
        select(s.selection);
    emit changed();
    emit selectionChanged();
}

// Must run before the change, since it stores the state that undo returns to. A new edit drops the
// redo steps, which followed from a state the template is leaving.
void DesignerModel::beginEdit()
{
    m_undo.push_back(snapshot());
    m_redo.clear();
}

void DesignerModel::endEdit()
{
    emit changed();
}

void DesignerModel::undo()
{
    if (m_undo.empty())
        return;
    // The present state goes to the other stack first, so redo can return to it. Neither function
    // uses beginEdit, which would clear the redo steps.
    m_redo.push_back(snapshot());
    // Moved out before pop_back destroys the element.
    const Snapshot s = std::move(m_undo.back());
    m_undo.pop_back();
    restore(s);
}

void DesignerModel::redo()
{
    if (m_redo.empty())
        return;
    m_undo.push_back(snapshot());
    const Snapshot s = std::move(m_redo.back());
    m_redo.pop_back();
    restore(s);
}

// Compares the content and keeps no flag, so undoing back to the saved state makes the template
// count as unmodified again. Each call writes the whole template.
bool DesignerModel::isModified() const
{
    return m_report.layout().write() != m_savedXml;
}

bool DesignerModel::save()
{
    const QString file = m_report.fileName();
    // A path that starts with ':' is a Qt resource, which is built into the program and cannot be
    // written.
    if (file.isEmpty() || file.startsWith(u':')) {
        return refuse(uiText(m_arabic, "هذا التصميم ليس له ملف يحفظ فيه.",
                             "This template has no file to save to."));
    }
    // Only the file the template came from.
    if (!m_report.save(file))
        return refuse(m_report.errorString());
    // The new reference for isModified and revert. The undo steps are kept, so one can go back
    // past a save, and the template then counts as modified.
    m_savedXml = m_report.layout().write();
    m_saved = true;
    return true;
}

void DesignerModel::revert()
{
    if (!isModified())
        return;
    // Goes back to the last saved content, or to the content at the start if nothing was saved,
    // with nothing selected and the same page shown. The undo and redo stacks are left as they
    // are.
    restore({m_savedXml, QString(), m_pageIndex});
}

} // namespace norvane::report

#include "moc_DesignerModel.cpp"
