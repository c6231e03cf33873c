/*
 * Turns a report template and the data bound to it into prepared pages. run() first compiles the
 * texts and conditions of the template into expressions, then layoutAll() walks the bands:
 * startPage(), printDataBand() for the rows and endPage() to hand the page over. Each band goes
 * through build(), which evaluates its objects into draw items in band coordinates, and place(),
 * which moves them to the page and advances m_y. Names in expressions resolve against m_frames,
 * the stack of data bands now printing. When the template uses TotalPages, the layout runs twice
 * and the first pass just counts.
 */
#include "platform/report/Engine.h"

#include "platform/core/Clock.h"
#include "platform/core/NumberFormat.h"
#include "platform/data/DataSet.h"
#include "platform/data/IntegerDates.h"
#include "platform/gui/Fonts.h"
#include "platform/report/Barcode.h"
#include "platform/report/BidiRuns.h"
#include "platform/report/QrSymbol.h"
#include "platform/report/Units.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QRawFont>
#include <QTextLayout>
#include <QTime>

namespace norvane::report {

namespace {

constexpr double kPadding = 2; // units between a text's frame and its lines

// Millimetres to layout units: with 96 units to the inch, 25.4 mm gives 96.
double mm(double v)
{
    return v * kUnitsPerInch / 25.4;
}

// Bands whose aggregates printBand() resets once they are placed. A page footer does not pass
// through printBand(), so endPage() resets its aggregates itself.
bool isFooter(BandKind k)
{
    return k == BandKind::Footer || k == BandKind::GroupFooter || k == BandKind::ReportSummary
           || k == BandKind::PageFooter;
}

// Decides which font is picked, not the direction: a left-to-right object holding one character of
// these ranges gets the Arabic font too. The second range takes in the Arabic presentation forms;
// characters outside both, such as U+0750, do not count.
bool hasArabic(const QString &s)
{
    for (QChar c : s) {
        const ushort u = c.unicode();
        if ((u >= 0x0600 && u <= 0x06FF) || (u >= 0xFB50 && u <= 0xFEFF))
            return true;
    }
    return false;
}

// The paint device whose metrics texts are measured with: 96 dots per inch, like the units.
const QImage &measureDevice()
{
    // Built once, on first use. The resolution is stored as a whole number of dots per metre, so
    // 96 / 0.0254 = 3779.5 is rounded to 3780.
    static const QImage device = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(qRound(kUnitsPerInch / 0.0254));
        i.setDotsPerMeterY(qRound(kUnitsPerInch / 0.0254));
        return i;
    }();
    return device;
}

// A paint device of the resolution PDFs are drawn at: lines shaped on it are drawn as they are.
const QImage &printDevice()
{
    static const QImage device = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(qRound(kPrintDpi / 0.0254));
        i.setDotsPerMeterY(qRound(kPrintDpi / 0.0254));
        return i;
    }();
    return device;
}

// Whether a line shaped for print fits the area (in units) at layout's resolution too without
// measuring it there: its widths differ from print's by the rounding of each glyph's advance
// and of the font's pixel size, a few per cent at most, so a line well inside passes; one near
// the edge is measured as before.
bool surelyFits(const ShapedLine &line, double areaWidth)
{
    qsizetype glyphs = 0;
    for (const QGlyphRun &run : line.runs)
        glyphs += run.glyphIndexes().size();
    // The larger of the two widths is taken and brought from print dots to layout units before it
    // is compared with the area.
    const double width = qMax(line.advance, line.width) * kUnitsPerInch / kPrintDpi;
    return width * 1.1 + double(glyphs) + 2 <= areaWidth;
}

} // namespace

Engine::Engine(Report &report, bool shapeForPrint)
    : m_report(report), m_shapeForPrint(shapeForPrint)
{}

// ---- compiling

std::shared_ptr<Expression> Engine::compileExpression(const QString &text, const QString &owner)
{
    // The expression also joins m_all, which resetState() goes through to clear accumulators and
    // compile() to look for TotalPages. An error gets the owner's name in front, since run() hands
    // the message on as it is.
    try {
        auto e = Expression::parse(text);
        m_all.push_back(e);
        return e;
    } catch (const ExpressionError &error) {
        throw ExpressionError{owner + QStringLiteral(": ") + error.message};
    }
}

// Splits a text into literal segments, which have a null expression, and parsed ones, in their
// order. A parse error leaves here without the object's name; compileBand() catches it to add one.
std::vector<Engine::Segment> Engine::compileText(const QString &text)
{
    std::vector<Segment> out;
    for (TextPart &part : splitTemplateText(text)) {
        if (!part.isExpression) {
            out.push_back({std::move(part.text), nullptr});
            continue;
        }
        auto e = Expression::parse(part.text);
        m_all.push_back(e);
        out.push_back({QString(), e});
    }
    return out;
}

// Links the footer's aggregates with the bands that feed them: m_footerExpressions says what to
// reset after the footer is printed, m_feeders what to accumulate after a row of a feeding band.
// The raw pointers stay good because m_all shares ownership of the expressions.
void Engine::collectAggregates(const Band &footer, std::vector<const Band *> feeders)
{
    auto &list = m_footerExpressions[&footer];
    for (const auto &o : footer.objects) {
        for (const Segment &s : m_objects[o.get()].text) {
            // Without accumulators an expression is simply evaluated when the footer prints, so
            // there is nothing to feed or reset.
            if (!s.expression || s.expression->accumulators().empty())
                continue;
            list.push_back(s.expression.get());
            for (const Band *b : feeders)
                m_feeders[b].push_back(s.expression.get());
        }
    }
}

// Compiles the band's objects and conditions, then its children, and last sorts out which rows
// feed its aggregates. parentData is the nearest data band above, or null at the top of a page.
// The objects come first because the steps at the end read their segments back from m_objects.
void Engine::compileBand(const Band &band, const Band *parentData, const Page &page)
{
    for (const auto &o : band.objects) {
        const QString owner = o->name.isEmpty() ? objectKindName(o->kind) : o->name;
        Compiled c;
        try {
            c.text = compileText(o->text);
        } catch (const ExpressionError &error) {
            throw ExpressionError{owner + QStringLiteral(": ") + error.message};
        }
        if (!o->visible.trimmed().isEmpty())
            c.visible = compileExpression(stripBrackets(o->visible), owner);
        if (!o->dataField.trimmed().isEmpty())
            c.field = compileExpression(stripBrackets(o->dataField), owner);
        // Compiled forms are keyed by the address of the template's object, as conditions are by
        // that of the band, so the template's bands and objects must stay in place until the
        // layout is done.
        m_objects.insert(o.get(), std::move(c));
    }
    const QString owner = band.name.isEmpty() ? bandKindName(band.kind) : band.name;
    if (!band.condition.trimmed().isEmpty())
        m_conditions.insert(&band, compileExpression(stripBrackets(band.condition), owner));
    if (!band.rowCount.trimmed().isEmpty())
        m_rowCounts.insert(&band, compileExpression(stripBrackets(band.rowCount), owner));
    // A data band passes itself down; another band passes on what it was given. A footer at
    // whatever depth thus finds the data band whose rows it sums.
    for (const auto &c : band.children)
        compileBand(*c, band.isData() ? &band : parentData, page);

    if (band.isData()) {
        // Aggregates in a data band's own texts are running totals: printDataBand() accumulates
        // them just before the row is printed, and no footer resets them.
        for (const auto &o : band.objects)
            for (const Segment &s : m_objects[o.get()].text)
                if (s.expression && !s.expression->accumulators().empty())
                    m_running[&band].push_back(s.expression.get());
    }
    if (band.kind == BandKind::Footer || band.kind == BandKind::GroupFooter) {
        // With no data band above it, a footer's aggregates are registered nowhere and get no
        // rows.
        if (parentData)
            collectAggregates(band, {parentData});
    } else if (band.kind == BandKind::ReportSummary || band.kind == BandKind::PageFooter) {
        // Summaries and page footers count the rows of the page's top-level data bands, not those
        // of detail bands below. A master of 3 rows with 4 details each is accumulated 3 times,
        // not 12.
        std::vector<const Band *> masters;
        for (const auto &b : page.bands) {
            if (b->isData())
                masters.push_back(b.get());
        }
        collectAggregates(band, masters);
    }
}

// Compiles the whole template before a page is laid out, so that a syntax error stops the report
// while nothing is prepared. Variable names are stored in lower case; of two that differ in case
// alone, the later one replaces the earlier.
void Engine::compile()
{
    for (const auto &v : m_report.m_template.variables) {
        m_variables.insert(
            v.name.toLower(),
            compileExpression(stripBrackets(v.expression), QStringLiteral("Variable ") + v.name));
    }
    for (const auto &p : m_report.m_template.pages) {
        for (const auto &b : p->bands)
            compileBand(*b, nullptr, *p);
    }
    // One use of TotalPages is enough to make run() lay the report out twice.
    for (const auto &e : m_all)
        m_usesTotalPages = m_usesTotalPages || e->uses(QStringLiteral("TotalPages"));
}

// ---- names

QVariant Engine::fieldValue(const data::Field *field)
{
    // Noted even when the value turns out invalid: expand() reads it after the evaluation to print
    // a lone field with its own display text.
    m_lastField = field;
    const QVariant v = field->value();
    if (!v.isValid())
        return QVariant();
    // Whole numbers, dates and times all reach the expressions as one 64-bit type.
    switch (field->dataType()) {
    case data::FieldType::Int16:
    case data::FieldType::Int32:
    case data::FieldType::Int64:
    case data::FieldType::Date:
    case data::FieldType::Time:
        return QVariant::fromValue<qlonglong>(v.toLongLong());
    default:
        return v;
    }
}

QVariant Engine::variableValue(const QString &name)
{
    const QString key = name.toLower();
    const auto it = m_variables.constFind(key);
    // A variable that refers to itself, directly or through others, gets an empty value at the
    // inner lookup instead of recursing without end.
    if (it == m_variables.constEnd() || m_evaluatingVariables.contains(key))
        return QVariant();
    m_evaluatingVariables.insert(key);
    const QVariant v = (*it)->evaluate(*this);
    m_evaluatingVariables.remove(key);
    return v;
}

void Engine::warn(const QString &name)
{
    // A name is looked up again for each row, and in both passes, so it is reported once, whatever
    // its case.
    if (m_warned.contains(name.toLower()))
        return;
    m_warned.insert(name.toLower());
    const QString text = QStringLiteral("Unknown name \"%1\" in the report").arg(name);
    m_report.m_warnings << text;
    qWarning("%s", qPrintable(text));
}

// Resolves a name for the expressions. With a data set given, only that binding is asked; without
// one the order is the fields of the open data bands, the built-in names, the onGetValue callback
// and the report's variables. A field called Date therefore hides the built-in one. A name found
// nowhere gives an empty value and a warning, not an error.
QVariant Engine::name(const QString &dataSet, const QString &name)
{
    if (!dataSet.isEmpty()) {
        const auto it = m_report.m_bindings.constFind(dataSet.toLower());
        if (it != m_report.m_bindings.constEnd()) {
            if (it->dataSet) {
                if (const data::Field *f = it->dataSet->findField(name))
                    return fieldValue(f);
            } else if (it->user && m_report.onGetValue) {
                // The callback gets the bare name, without the data set. Its answer is taken as it
                // is, even if empty, so no warning follows.
                return m_report.onGetValue(name);
            }
        }
        warn(dataSet + u'.' + name);
        return QVariant();
    }
    // Innermost band first: inside a detail band its own field wins over a master's field of the
    // same name.
    for (auto f = m_frames.rbegin(); f != m_frames.rend(); ++f) {
        if (f->binding.dataSet) {
            if (const data::Field *field = f->binding.dataSet->findField(name))
                return fieldValue(field);
        }
    }
    const auto is = [&](const char *n) {
        return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0;
    };
    if (is("Page"))
        return QVariant::fromValue<qlonglong>(m_pageNo);
    // Final in the second pass only, after run() has taken the count from the first.
    if (is("TotalPages"))
        return QVariant::fromValue<qlonglong>(m_totalPages);
    if (is("Date")) {
        const QDate d = clock::today();
        // The date goes in as one integer: 15 January 2024 is 2024 * 10000 + 1 * 100 + 15 =
        // 20240115.
        return data::intDateTimeRules().dateToText(d.year() * 10000 + d.month() * 100 + d.day());
    }
    if (is("Time")) {
        const QTime t = clock::now().time();
        // Hours and minutes as one integer, 14:05 as 1405; the seconds are dropped.
        return data::intDateTimeRules().timeToText(t.hour() * 100 + t.minute(), true);
    }
    // The row of the innermost open data band, counted from 1, or 0 outside the data bands.
    if (is("Line"))
        return QVariant::fromValue<qlonglong>(m_frames.empty() ? 0 : m_frames.back().line);
    if (m_report.onGetValue) {
        const QVariant v = m_report.onGetValue(name);
        // An invalid value or an empty string counts as no answer, so that a variable of that name
        // still gets its turn.
        if (v.isValid() && !(v.typeId() == QMetaType::QString && v.toString().isEmpty()))
            return v;
    }
    if (m_variables.contains(name.toLower()))
        return variableValue(name);
    warn(name);
    return QVariant();
}

// The same lookup as name(), with a slot that remembers where the field was found. Whatever the
// slot cannot answer falls back to name(), which also gives the warning.
QVariant Engine::slotName(const QString &dataSet, const QString &name, NameSlot &slot)
{
    if (dataSet.isEmpty())
        return this->name(dataSet, name);
    // A field of a bound data set is looked up by name once; later rows take it from the slot
    // while the data set still holds it at that place under that name.
    const auto it = m_report.m_bindings.constFind(dataSet.toLower());
    if (it == m_report.m_bindings.constEnd() || !it->dataSet)
        return this->name(dataSet, name);
    const data::DataSet *ds = it->dataSet;
    // The range check must come before field(). The remembered pointer is compared with the field
    // now at that place and is not followed itself, so a slot left from a changed field list does
    // no harm.
    if (slot.source == ds && slot.index >= 0 && slot.index < ds->fieldCount()
        && ds->field(slot.index) == slot.target) {
        const data::Field *f = ds->field(slot.index);
        if (QStringView(name).trimmed().compare(f->fieldName(), Qt::CaseInsensitive) == 0)
            return fieldValue(f);
    }
    if (const data::Field *f = ds->findField(name)) {
        // Source, field and index are stored together, since the check above needs all three to
        // match.
        slot = {ds, f, f->index()};
        return fieldValue(f);
    }
    return this->name(dataSet, name);
}

// ---- texts

QString Engine::format(const QVariant &value, const QString &displayFormat,
                       const data::Field *field) const
{
    // The date picture prints an integer date as the program writes dates; no date is blank.
    if (displayFormat == QLatin1String("####-##-##") && isNumber(value))
        return data::integerDateText(currencyFromVariant(value).raw() / Currency::Scale);
    // A format applies to numbers only; another kind of value with a format ends up in valueText()
    // below.
    if (!displayFormat.isEmpty() && isNumber(value))
        return n47::FormatNumber(currencyFromVariant(value), displayFormat);
    // expand() passes a field just for an expression made of one name; a computed value has no
    // field to take its display text from.
    if (field && displayFormat.isEmpty())
        return field->displayText();
    return valueText(value);
}

QString Engine::expand(const std::vector<Segment> &segments, const QString &displayFormat)
{
    QString out;
    for (const Segment &s : segments) {
        if (!s.expression) {
            out += s.literal;
            continue;
        }
        // Cleared before each evaluation, or an expression that reads no field would print with
        // the field of the segment before it.
        m_lastField = nullptr;
        const QVariant v = s.expression->evaluate(*this);
        out += format(v, displayFormat, s.expression->isSingleName() ? m_lastField : nullptr);
    }
    return out;
}

// Returns the shared entry for the object's font, made on first use. Entries are held by pointer,
// so the reference, m_lastFont and the font kept in a WidthMemo stay good while m_fonts grows.
Engine::FontEntry &Engine::fontFor(const ReportObject &o, bool arabic)
{
    // Neighbouring objects mostly share one font.
    const FontKey key{o.fontName, o.fontSize, o.bold, o.italic, arabic};
    if (m_lastFont && m_lastFont->key == key)
        return *m_lastFont;
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) {
        QFont f = ui::font(o.fontName, o.fontSize, arabic, o.bold);
        f.setItalic(o.italic);
        f.setHintingPreference(QFont::PreferNoHinting);
        // Measured against the 96 dpi image and not the screen, so line breaks and heights do not
        // depend on the display.
        const QFontMetricsF metrics(f, &measureDevice());
        auto entry = std::make_shared<FontEntry>(
            FontEntry{key, f, f.families(), metrics, metrics.height(), {}, {}, {}});
        // The font renderPage draws the texts with.
        QFont &print = entry->printFont;
        // Takes the families the layout font ended up with, so that measuring and drawing use the
        // same faces.
        print.setFamilies(entry->families);
        print.setPointSizeF(o.fontSize);
        print.setBold(o.bold);
        print.setItalic(o.italic);
        print.setHintingPreference(QFont::PreferNoHinting);
        // Resolved for the print device once, so that each line shaped in it finds the font's
        // engines at once.
        print = QFont(print, &printDevice());
        it = m_fonts.insert(key, std::move(entry));
    }
    m_lastFont = it->get();
    return *m_lastFont;
}

double Engine::FontEntry::width(const QString &text)
{
    // Measuring shapes the text; a text measured before in this font answers at once. The
    // widths of a long report of distinct texts are dropped now and then to bound the memory.
    constexpr qsizetype kMaxWidths = 4096;
    const auto it = widths.constFind(text);
    if (it != widths.constEnd())
        return *it;
    if (widths.size() >= kMaxWidths)
        widths.clear();
    const double w = metrics.horizontalAdvance(text);
    widths.insert(text, w);
    return w;
}

// Shapes a text as one print-resolution line, kept for later calls. A null result means it cannot
// be drawn as a single ready line; layoutText() then measures the text and keeps it without
// glyphs.
std::shared_ptr<const ShapedLine> Engine::FontEntry::shape(const QString &text, bool rightToLeft)
{
    // Only a text the painter draws as it stands: none with tabs or line breaks of its own.
    if (text.isEmpty())
        return nullptr;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x9c || u == 0x2028 || u == 0x2029)
            return nullptr;
    }
    // Fewer kept than widths: a shaped line holds its glyphs (an object's own last text is kept
    // by its memo; this keeps texts that several objects or pages repeat).
    constexpr qsizetype kMaxShaped = 64;
    // One cache for each direction, because the same text places its glyphs differently right to
    // left.
    auto &cache = shaped[rightToLeft ? 1 : 0];
    const auto it = cache.constFind(text);
    if (it != cache.constEnd())
        return *it;
    if (cache.size() >= kMaxShaped)
        cache.clear();
    // As the painter lays out the text of a box that does not wrap: one line, its trailing
    // spaces counted, at the left (the box's alignment places it when drawn).
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    QTextLayout layout(text, printFont, &printDevice());
    layout.setTextOption(option);
    // The glyphs shaped for the line are kept for reading them out after it is laid out.
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return nullptr;
    }
    // Wide enough (16,777,216) that the width puts no limit on the line.
    line.setLineWidth(0x01000000);
    // A second line would be text missing from the first one's glyphs. It has to be asked for
    // before endLayout().
    const bool oneLine = !layout.createLine().isValid();
    layout.endLayout();
    if (!oneLine)
        return nullptr;
    auto result = std::make_shared<ShapedLine>();
    result->runs = line.glyphRuns();
    result->advance = line.horizontalAdvance();
    result->width = line.naturalTextWidth();
    result->height = line.height();
    // The glyphs' boxes, a dot wider for rounding, or a sixteenth of the font's size in a bold
    // or italic font, which a face without them draws by stroking or slanting the plain one: a
    // line whose ink stays inside its box needs no clip when drawn.
    const bool styled = printFont.bold() || printFont.italic();
    for (const QGlyphRun &run : std::as_const(result->runs)) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        // A bold font of 48 pixels gets 3 dots on each side, a plain one 1.
        const double spare = styled ? font.pixelSize() / 16 : 1;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const QRectF box = font.boundingRect(glyphs[i]);
            // Glyphs with an empty box, such as spaces, leave no ink and are passed over. The box
            // is relative to the glyph's origin, hence the move to its position.
            if (!box.isNull())
                result->ink |= box.translated(positions[i]).adjusted(-spare, -spare, spare, spare);
        }
    }
    cache.insert(text, result);
    return result;
}

// Breaks a text into positioned lines, relative to the object's own corner; addObject() moves them
// to the band. height receives the printed height: the placed one, or more if the object may grow.
// memo holds the last paragraph's width and glyphs, so a text that repeats from row to row is not
// measured again.
DrawItem Engine::layoutText(const ReportObject &o, const QString &source, double &height,
                            WidthMemo &memo)
{
    QString text = source;
    // The pair goes first: replacing single carriage returns before it would turn one line end
    // into two and add an empty line.
    if (text.contains(u'\r'))
        text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    const bool arabic = o.rightToLeft || hasArabic(text);
    FontEntry &font = fontFor(o, arabic);

    DrawItem d;
    d.type = DrawItem::Type::Text;
    d.name = o.name;
    d.text = text;
    d.families = font.families;
    d.fontSize = o.fontSize;
    d.bold = o.bold;
    d.italic = o.italic;
    d.rightToLeft = o.rightToLeft;
    // Just the horizontal part; the vertical alignment is worked into the line positions below.
    d.align = quint32(o.hAlign & Qt::AlignHorizontal_Mask);
    d.color = o.color;

    // The padding comes off both sides, so a frame 100 units wide leaves 96. The floor of 1 keeps
    // the width positive in a very narrow frame.
    const double areaWidth = qMax(1.0, o.bounds.width() - 2 * kPadding);
    // A text of a fixed height shows no line that starts below its frame but its first: once
    // the lines reach that far the rest is not laid out. They then fill the frame, so the
    // vertical alignment moves nothing either way.
    const auto full = [&](double y) {
        // In a fixed frame 40 high with lines of 18, the first line gives 18 + 4 = 22 and goes on;
        // the second gives 36 + 4 = 40 and stops. A third would start at 38, where the filter at
        // the end drops it.
        return !o.autoGrow && !d.lines.isEmpty() && y + 2 * kPadding >= o.bounds.height();
    };
    double y = 0;
    const auto layParagraph = [&](const QString &para) {
        // A paragraph that fits on one line needs no line breaking.
        // The counting pass needs heights only, and a sheet texts only: they shape nothing for
        // print.
        if (memo.font != &font || memo.text != para)
            memo = {&font, para, -1, nullptr};
        // shape() may return null, in which case the width is measured below.
        if (!memo.shaped && !m_counting && m_shapeForPrint)
            memo.shaped = font.shape(para, o.rightToLeft);
        // A negative width means not measured yet. Once it is known, the exact comparison below
        // decides and the estimate is no longer needed.
        const bool fits = memo.width < 0 && memo.shaped && surelyFits(*memo.shaped, areaWidth);
        if (!fits && memo.width < 0)
            memo.width = font.width(para);
        if (fits || memo.width <= areaWidth) {
            // The rectangle spans the whole area and not just the text, so that the alignment can
            // place the line when it is drawn.
            d.lines.append(
                {para, QRectF(kPadding, y + kPadding, areaWidth, font.height), memo.shaped});
            y += font.height;
            return;
        }
        QTextOption option(Qt::Alignment(d.align));
        option.setTextDirection(o.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        option.setWrapMode(o.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                      : QTextOption::NoWrap);
        QTextLayout layout(para, font.font, &measureDevice());
        layout.setTextOption(option);
        layout.setCacheEnabled(false);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width must be set before the line's text range and height are read, as it
            // decides where the line ends.
            line.setLineWidth(areaWidth);
            // Broken lines carry their text and no shaped glyphs.
            d.lines.append({para.mid(line.textStart(), line.textLength()),
                            QRectF(kPadding, y + kPadding, areaWidth, line.height()), nullptr});
            y += line.height();
            if (full(y))
                break;
        }
        layout.endLayout();
    };
    // Right to left, the left-to-right runs keep their order: they are laid out isolated,
    // while the text the page reports stays as the expressions gave it.
    if (o.rightToLeft)
        text = isolateLeftToRightRuns(text);
    // Paragraphs at each line feed; a text of one paragraph is laid out as it stands.
    for (qsizetype from = 0; !full(y);) {
        const qsizetype end = text.indexOf(u'\n', from);
        if (from == 0 && end < 0) {
            layParagraph(text);
            break;
        }
        // Empty paragraphs count as lines of the font's height: "a", two line feeds and "b" give
        // three lines, and a line feed at the end adds a blank one.
        layParagraph(text.mid(from, (end < 0 ? text.size() : end) - from));
        if (end < 0)
            break;
        from = end + 1;
    }
    const double content = y + 2 * kPadding;
    // A growing object does not shrink below its placed height.
    height = o.autoGrow ? qMax(o.bounds.height(), content) : o.bounds.height();
    double shift = 0;
    // With a height of 60 and content of 40, bottom moves the lines by 20 and centre by 10.
    // Content higher than the frame is not moved up; it starts at the top.
    if (o.vAlign & Qt::AlignBottom)
        shift = qMax(0.0, height - content);
    else if (o.vAlign & Qt::AlignVCenter)
        shift = qMax(0.0, (height - content) / 2);
    // Lines are in order down the text: the first that starts below the frame ends the kept.
    qsizetype kept = 0;
    // The first line is kept even if it does not fit. Lines after the break are left unshifted,
    // which does not matter because the resize drops them.
    for (TextLine &l : d.lines) {
        l.rect.translate(0, shift);
        if (l.rect.top() < height - kPadding || kept == 0)
            ++kept;
        else
            break;
    }
    d.lines.resize(kept);
    return d;
}

// Looks in order at the object's own picture, its data field and its file. An object with a field
// does not fall back to the file: a value that is not a byte array gives a null image.
QImage Engine::pictureFor(const ReportObject &o, const Compiled &c)
{
    if (!o.picture.isNull())
        return o.picture;
    if (c.field) {
        const QVariant v = c.field->evaluate(*this);
        if (v.typeId() == QMetaType::QByteArray)
            return QImage::fromData(v.toByteArray());
        return {};
    }
    if (o.fileName.isEmpty())
        return {};
    QString path = o.fileName;
    // Relative paths count from the report file's folder, not the process's working directory.
    if (QFileInfo(path).isRelative() && !m_report.m_fileName.isEmpty())
        path = QFileInfo(m_report.m_fileName).dir().filePath(path);
    auto it = m_files.find(path);
    // A file that fails to load is kept as a null image too, so it is tried once and not again for
    // each row.
    if (it == m_files.end())
        it = m_files.insert(path, QImage(path));
    return *it;
}

// Evaluates one object into draw items in band coordinates and raises the band's height to its
// bottom. o is what prints, perhaps a copy changed by onBeforePrint; original is the template's
// object, used to tell whether the text was changed.
void Engine::addObject(Instance &inst, const ReportObject &o, const ReportObject &original,
                       const Compiled &c)
{
    // A hidden object adds no item and does not stretch the band either.
    if (c.visible && !valueTrue(c.visible->evaluate(*this)))
        return;
    DrawItem d;
    d.name = o.name;
    d.rect = o.bounds;
    d.frame = o.frame;
    d.frameWidth = o.frameWidth;
    d.frameColor = o.frameColor;
    d.fill = o.fill;
    double bottom = o.bounds.bottom();
    switch (o.kind) {
    case ObjectKind::Text: {
        const std::vector<Segment> *segments = &c.text;
        if (o.text != original.text) {
            // The text was changed before printing: compile it once per distinct text.
            auto it = m_dynamicTexts.find(o.text);
            if (it == m_dynamicTexts.end())
                it = m_dynamicTexts.insert(o.text, compileText(o.text));
            segments = &*it;
        }
        double height = 0;
        DrawItem t = layoutText(o, expand(*segments, o.displayFormat), height, c.width);
        // From here on the item and its lines are relative to the band; place() adds the page
        // position.
        t.rect = QRectF(o.bounds.left(), o.bounds.top(), o.bounds.width(), height);
        for (TextLine &l : t.lines)
            l.rect.translate(o.bounds.topLeft());
        t.frame = d.frame;
        t.frameWidth = d.frameWidth;
        t.frameColor = d.frameColor;
        t.fill = d.fill;
        bottom = t.rect.bottom();
        inst.items.push_back(std::move(t));
        break;
    }
    case ObjectKind::Line:
        d.type = DrawItem::Type::Line;
        d.frameWidth = o.frameWidth;
        inst.items.push_back(std::move(d));
        break;
    case ObjectKind::Rect:
        d.type = DrawItem::Type::Rect;
        inst.items.push_back(std::move(d));
        break;
    case ObjectKind::Picture: {
        // Fill under the picture, frame over it, both at the placed bounds.
        if (o.fill.isValid()) {
            DrawItem f = d;
            f.type = DrawItem::Type::Rect;
            f.frame = false;
            inst.items.push_back(std::move(f));
        }
        DrawItem picture = d;
        picture.type = DrawItem::Type::Image;
        picture.frame = false;
        picture.fill = QColor();
        const QImage image = pictureFor(o, c);
        if (!image.isNull()) {
            // Keeps the picture's proportions, centred in the object.
            QSizeF size = image.size();
            // A picture of 200 by 100 in an object of 100 by 100 becomes 100 by 50, with 25 units
            // free above and below.
            size.scale(o.bounds.size(), Qt::KeepAspectRatio);
            picture.image = image;
            QRectF r(QPointF(), size);
            r.moveCenter(o.bounds.center());
            picture.rect = r;
        }
        inst.items.push_back(std::move(picture));
        if (o.frame) {
            d.type = DrawItem::Type::Rect;
            d.fill = QColor();
            inst.items.push_back(std::move(d));
        }
        break;
    }
    case ObjectKind::Barcode: {
        d.type = DrawItem::Type::Bars;
        // A data field wins over the object's text.
        const QString text =
            c.field ? valueText(c.field->evaluate(*this)) : expand(c.text, QString());
        const BarSymbol symbol =
            o.barcodeType == BarcodeType::Ean13 ? encodeEan13(text) : encodeCode128(text);
        if (symbol.isValid()) {
            QRectF bars = o.bounds;
            if (o.showText) {
                const FontEntry &font = fontFor(o, false);
                d.families = font.families;
                d.fontSize = o.fontSize;
                d.color = o.color;
                d.text = symbol.humanText;
                const double textHeight = font.height;
                // The text under the bars takes its height from them; at least 1 unit of bar stays
                // in a low object.
                bars.setHeight(qMax(1.0, bars.height() - textHeight));
            }
            // The modules share the object's whole width: 100 modules in 200 units are 2 units
            // each.
            const double module = bars.width() / symbol.modules.size();
            for (qsizetype i = 0; i < symbol.modules.size();) {
                if (!symbol.modules[i]) {
                    ++i;
                    continue;
                }
                qsizetype j = i;
                // Neighbouring dark modules become one rectangle, so no seam shows between them.
                // At 2 units a module, dark modules 3 to 5 give a bar at 6 that is 6 wide.
                while (j < symbol.modules.size() && symbol.modules[j])
                    ++j;
                d.bars.append(
                    QRectF(bars.left() + i * module, bars.top(), (j - i) * module, bars.height()));
                i = j;
            }
        } else if (!text.isEmpty()) {
            // An empty text draws no bars and is not reported; a text that cannot be encoded is.
            warn(QStringLiteral("%1 (barcode text \"%2\")").arg(o.name, text));
        }
        inst.items.push_back(std::move(d));
        break;
    }
    case ObjectKind::QRCode: {
        d.type = DrawItem::Type::Image;
        d.smooth = false;
        // A text set before printing is encoded as it stands.
        const QString text = o.text != original.text ? o.text
                             : c.field               ? valueText(c.field->evaluate(*this))
                                                     : expand(c.text, QString());
        const QImage symbol = qrSymbol(text, o.margin);
        if (!symbol.isNull()) {
            // The symbol sets the printed size; the placed size in the template stays.
            const double side = double(symbol.width()) * qMax(1, o.pixelSize);
            d.image = symbol;
            d.rect = QRectF(o.bounds.left(), o.bounds.top(), side, side);
            bottom = qMax(bottom, d.rect.bottom());
        }
        inst.items.push_back(std::move(d));
        break;
    }
    }
    // The band reaches at least down to its lowest object, so what follows it does not overlap a
    // text that grew.
    inst.height = qMax(inst.height, bottom);
}

// Evaluates the band's objects for the current row and page without placing them. Expressions and
// onBeforePrint run on each call, and printBand() may call it twice for one band.
Engine::Instance Engine::build(const Band &band)
{
    Instance inst;
    inst.height = band.height;
    inst.items.reserve(band.objects.size());
    for (const auto &o : band.objects) {
        const Compiled &c = m_objects[o.get()];
        // The counting pass only needs heights: objects of a fixed size are skipped.
        const bool sized =
            o->kind == ObjectKind::QRCode || (o->kind == ObjectKind::Text && o->autoGrow);
        if (m_counting && !sized)
            continue;
        if (m_report.onBeforePrint) {
            // The callback changes a copy, so its changes last for this printing of the object and
            // the template stays as it was.
            ReportObject copy = *o;
            m_report.onBeforePrint(copy);
            addObject(inst, copy, *o, c);
        } else {
            addObject(inst, *o, *o, c);
        }
    }
    return inst;
}

// ---- pages

double Engine::limit() const
{
    // The lowest point body bands may reach. A 297 mm page with a 10 mm bottom margin gives 287 *
    // 96 / 25.4 = 1084.7 units; a footer 40 high leaves 1044.7. endPage() places the footer by the
    // same height from the template.
    double bottom = mm(m_page->heightMm() - m_page->marginBottom);
    if (m_pageBands.footer)
        bottom -= m_pageBands.footer->height;
    return bottom;
}

// Moves a built band to the left margin and the current height. The lines and bars have positions
// of their own besides the item's rectangle, so all three must move together.
void Engine::place(Instance &&inst)
{
    const QPointF offset(mm(m_page->marginLeft), m_y);
    for (DrawItem &d : inst.items) {
        d.rect.translate(offset);
        for (TextLine &l : d.lines)
            l.rect.translate(offset);
        for (QRectF &b : d.bars)
            b.translate(offset);
        m_current.items.push_back(std::move(d));
    }
    m_y += inst.height;
}

// Opens a page and prints the title, on the first page of a template page only, and then the page
// header. Both are placed directly and not through printBand(), which could start another page
// from inside this one. m_pageNo runs on across template pages.
void Engine::startPage()
{
    ++m_pageNo;
    m_current = PreparedPage();
    // Pages of one report hold about as many items as the last.
    m_current.items.reserve(m_lastPageItems);
    m_current.widthMm = m_page->widthMm();
    m_current.heightMm = m_page->heightMm();
    m_pageOpen = true;
    m_y = mm(m_page->marginTop);
    if (m_firstOfTemplatePage && m_pageBands.title)
        place(build(*m_pageBands.title));
    m_firstOfTemplatePage = false;
    if (m_pageBands.header)
        place(build(*m_pageBands.header));
    // Where the body begins; printBand() compares with it to see whether the page holds a body
    // band yet.
    m_bodyStart = m_y;
}

// Closes the page: the footer goes at the foot wherever the body ended, and its aggregates then
// start afresh for the next page.
void Engine::endPage()
{
    if (m_pageBands.footer) {
        m_y = mm(m_page->heightMm() - m_page->marginBottom) - m_pageBands.footer->height;
        place(build(*m_pageBands.footer));
        for (Expression *e : m_footerExpressions.value(m_pageBands.footer))
            e->resetAccumulators();
    }
    m_pageOpen = false;
    // Read before the page is moved away, since the moved list no longer tells its size.
    m_lastPageItems = m_current.items.size();
    // The counting pass hands over no pages and reports no progress; only m_pageNo is of use from
    // it.
    if (!m_counting) {
        m_report.m_prepared.addPage(std::move(m_current));
        if (m_report.onProgress)
            m_report.onProgress(m_pageNo);
    }
    m_current = PreparedPage();
}

// Prints a band, on a new page if it does not fit. keepWithNext is the room wanted below it, so
// that a header does not stand alone at the foot of a page.
void Engine::printBand(const Band &band, double keepWithNext)
{
    Instance inst = build(band);
    // With the limit at 1044 and m_y at 1000, a header of 30 that wants 20 below it reaches 1050
    // and moves on. The second test lets a band higher than a page print at the top of one instead
    // of breaking again; 0.001 absorbs rounding.
    if (m_y + inst.height + keepWithNext > limit() + 0.001 && m_y > m_bodyStart + 0.001) {
        endPage();
        startPage();
        // Built again because its values may depend on the page, such as Page, or on page footer
        // aggregates that endPage() has just reset.
        inst = build(band);
    }
    place(std::move(inst));
    if (isFooter(band.kind)) {
        for (Expression *e : m_footerExpressions.value(&band))
            e->resetAccumulators();
    }
}

// Prints a data band once per row, with its header, footer, groups and detail bands. Without a
// data set it prints one row, or as many as its row count expression gives. With no rows nothing
// prints, not even the header.
void Engine::printDataBand(const Band &band)
{
    Report::Binding binding;
    int rows = 1;
    if (!band.dataSet.isEmpty()) {
        const auto it = m_report.m_bindings.constFind(band.dataSet.toLower());
        if (it == m_report.m_bindings.constEnd()) {
            warn(band.dataSet);
            return;
        }
        binding = *it;
        rows = binding.dataSet ? (binding.dataSet->isActive() ? binding.dataSet->recordCount() : 0)
                               : binding.user->recordCount;
    } else if (const auto e = m_rowCounts.value(&band)) {
        // Decimals are cut off: 2.9 gives 2 rows. The band's own frame is not open yet, so names
        // here resolve in the enclosing bands.
        rows = int(currencyFromVariant(e->evaluate(*this)).raw() / Currency::Scale);
    }
    if (rows <= 0)
        return;

    // Groups are listed from the outermost in, and footers belong to headers by position: the
    // second group footer closes the second group header.
    std::vector<const Band *> groups, groupFooters, details;
    for (const auto &c : band.children) {
        if (c->kind == BandKind::GroupHeader)
            groups.push_back(c.get());
        else if (c->kind == BandKind::GroupFooter)
            groupFooters.push_back(c.get());
        else if (c->kind == BandKind::DetailData)
            details.push_back(c.get());
    }
    // The condition values of the current row, one for each group. A group without a condition
    // gives an invalid value throughout and so never changes.
    auto conditions = [&] {
        QVariantList values;
        for (const Band *g : groups) {
            const auto e = m_conditions.value(g);
            values << (e ? e->evaluate(*this) : QVariant());
        }
        return values;
    };
    // Index of the outermost group whose value changed, or -1. With two groups, going from (A, 1)
    // to (A, 2) gives 1 and leaves the outer one open; going to (B, 1) gives 0. Validity is
    // compared as well, so that a missing value differs from an empty text.
    auto firstChange = [&](const QVariantList &a, const QVariantList &b) {
        for (int i = 0; i < a.size(); ++i) {
            if (valueText(a[i]) != valueText(b[i]) || a[i].isValid() != b[i].isValid())
                return i;
        }
        return -1;
    };
    // Closes from the innermost group outwards, down to the given index, the reverse of
    // openGroups().
    auto closeGroups = [&](int from) {
        for (int j = int(groups.size()) - 1; j >= from; --j) {
            if (j < int(groupFooters.size()))
                printBand(*groupFooters[size_t(j)]);
        }
    };
    auto openGroups = [&](int from) {
        for (size_t j = size_t(from); j < groups.size(); ++j)
            printBand(*groups[j], band.height);
    };

    // Open before the header prints, so that names in it find this band's data set.
    m_frames.push_back({&band, binding, 0});
    if (binding.dataSet)
        binding.dataSet->first();
    else if (binding.user && binding.user->onFirst)
        binding.user->onFirst();

    if (const Band *header = band.child(BandKind::Header))
        printBand(*header, band.height);
    QVariantList current;
    for (int r = 0; r < rows; ++r) {
        m_frames.back().line = r + 1;
        if (r == 0) {
            current = conditions();
            openGroups(0);
        }
        // The band's running totals take in the row before it prints, so they include it.
        for (Expression *e : m_running.value(&band))
            e->accumulate(*this);
        printBand(band);
        // The footers' aggregates take in the row after it prints. If the row moved to a new page,
        // the old page's footer has been printed without it and the row counts where it stands.
        for (Expression *e : m_feeders.value(&band))
            e->accumulate(*this);
        // Runs through the detail's rows again for each row of this band, while this band's frame
        // stays open for its names.
        for (const Band *detail : details)
            printDataBand(*detail);
        if (r == rows - 1) {
            closeGroups(0);
            break;
        }
        if (binding.dataSet) {
            // Group footers print with the group's last row: the next row is read in place.
            QVariantList next;
            binding.dataSet->withRow(binding.dataSet->recNo(), [&] { next = conditions(); });
            const int change = firstChange(current, next);
            // Closed before the data set moves, so that group footers still see the last row of
            // their group; the headers open after the move and see the new group's first row.
            if (change >= 0)
                closeGroups(change);
            binding.dataSet->next();
            if (change >= 0)
                openGroups(change);
            current = next;
        } else {
            // Here the row moves on before the conditions are read, so group footers print with
            // the next row current. Their aggregates still cover the closed group alone, as the
            // next row is accumulated later.
            if (binding.user && binding.user->onNext)
                binding.user->onNext();
            const QVariantList next = conditions();
            const int change = firstChange(current, next);
            if (change >= 0) {
                closeGroups(change);
                openGroups(change);
            }
            current = next;
        }
    }
    if (const Band *footer = band.child(BandKind::Footer))
        printBand(*footer);
    m_frames.pop_back();
}

// Puts both passes at the same start, so that the second breaks pages as the count expects.
// m_totalPages is left alone, since it carries the result of the first pass over.
void Engine::resetState()
{
    for (const auto &e : m_all)
        e->resetAccumulators();
    m_pageNo = 0;
    m_frames.clear();
    m_pageOpen = false;
}

// Lays out every template page once, into one or more prepared pages. The page bands are gathered
// first because startPage() and limit() need them; of several bands of one kind, the last is used.
void Engine::layoutAll()
{
    resetState();
    for (const auto &p : m_report.m_template.pages) {
        m_page = p.get();
        m_pageBands = PageBands();
        for (const auto &b : p->bands) {
            switch (b->kind) {
            case BandKind::ReportTitle:
                m_pageBands.title = b.get();
                break;
            case BandKind::PageHeader:
                m_pageBands.header = b.get();
                break;
            case BandKind::PageFooter:
                m_pageBands.footer = b.get();
                break;
            case BandKind::ReportSummary:
                m_pageBands.summary = b.get();
                break;
            default:
                break;
            }
        }
        m_firstOfTemplatePage = true;
        // A page opens before any row is read, so a template page without data still gives one
        // page.
        startPage();
        for (const auto &b : p->bands) {
            if (b->isData())
                printDataBand(*b);
        }
        // Comes after the data bands, when its aggregates have taken in their rows, and before
        // endPage(), so that it can share the last page or move to a new one.
        if (m_pageBands.summary)
            printBand(*m_pageBands.summary);
        endPage();
    }
}

// Runs the report and returns whether pages were prepared; on false, m_error holds the message.
bool Engine::run()
{
    try {
        compile();
    } catch (const ExpressionError &error) {
        m_report.m_error = error.message;
        return false;
    }
    if (m_report.m_template.pages.empty()) {
        m_report.m_error = QStringLiteral("The report has no page");
        return false;
    }
    try {
        if (m_usesTotalPages) {
            // The first pass only finds the number of pages: build() skips objects of a fixed size
            // and endPage() keeps nothing.
            m_counting = true;
            layoutAll();
            m_totalPages = m_pageNo;
            m_counting = false;
        }
        layoutAll();
    } catch (const ExpressionError &error) {
        // Pages finished before the error are dropped, so a failed report does not show up as a
        // shorter one.
        m_report.m_prepared.clear();
        m_report.m_error = error.message;
        return false;
    } catch (const data::DataError &error) {
        m_report.m_prepared.clear();
        m_report.m_error = error.message();
        return false;
    }
    m_totalPages = m_pageNo;
    return true;
}

} // namespace norvane::report
