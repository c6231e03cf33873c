/*
 * Turns a JSON manifest into a report template in Arabic or English. ListManifest::fromJson reads
 * and checks the manifest, and buildTemplate picks one of three layouts: a table of rows with
 * groups and totals, a card with a field per line, or a document with header pairs, numbered lines
 * and a closing. The builders share one path: a Sheet makes the page and its printable width,
 * addTitle comes first, then the layout's own bands, then the page footer, and finish() moves the
 * page into the template. Positions are in millimetres from the reading edge, and Row mirrors them
 * for Arabic.
 */
#include "client/reports/templates/ListLayout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace norvane::reports {

namespace {

using report::Band;
using report::BandKind;
using report::ObjectKind;
using report::Page;
using report::ReportObject;
using report::Template;

constexpr double RowMm = 5;
constexpr double HeadingMm = 10;
// The room kept free on each side of a column's cells, so that neighbouring values never run
// together ("1" before "50.00" must not read as 150.00).
constexpr double CellInsetMm = 1.5;

BiText biText(const QJsonValue &v)
{
    // A missing value or one that is not an object gives two empty texts and no error.
    const QJsonObject o = v.toObject();
    return {o.value(QStringLiteral("ar")).toString(), o.value(QStringLiteral("en")).toString()};
}

// Places objects across the page's width; in Arabic the first column is on the right.
class Row
{
public:
    Row(double pageWidthMm, bool arabic) : m_width(pageWidthMm), m_arabic(arabic) {}
    // On a width of 190 an object 30 wide at x 20 starts at 20 in English and at 190 - 20 - 30 =
    // 140 in Arabic.
    double leftOf(double x, double width) const { return m_arabic ? m_width - x - width : x; }

private:
    double m_width;
    bool m_arabic;
};

ReportObject &addText(Band &band, const QString &name, double left, double top, double width,
                      double height, const QString &text, bool arabic)
{
    auto o = std::make_unique<ReportObject>();
    o->kind = ObjectKind::Text;
    o->name = name;
    o->setBoundsMm(left, top, width, height);
    o->text = text;
    o->fontName = arabic ? QStringLiteral("Tahoma") : QStringLiteral("Arial");
    o->fontSize = 9;
    o->rightToLeft = arabic;
    // Alignment follows the text's direction: "left" is the start of a right-to-left line, so
    // both languages start at the reading edge.
    o->hAlign = Qt::AlignLeft;
    o->wordWrap = false;
    band.objects.push_back(std::move(o));
    // The object lives on the heap, so the reference holds while more objects are added to the
    // band; callers use it to change the defaults set above.
    return *band.objects.back();
}

Band &addBand(std::vector<std::unique_ptr<Band>> &bands, BandKind kind, const QString &name,
              double heightMm)
{
    auto b = std::make_unique<Band>();
    b->kind = kind;
    b->name = name;
    // Band heights are in the same units as object bounds.
    ReportObject probe;
    probe.setBoundsMm(0, 0, 1, heightMm);
    b->height = probe.bounds.height();
    // The vector holds pointers, so a Band & taken earlier stays valid when further bands are
    // appended; buildListTemplate relies on this for headings and data.
    bands.push_back(std::move(b));
    return *bands.back();
}

QString cellText(const ListColumn &c, bool arabic)
{
    return QLatin1Char('[') + c.expressionIn(arabic) + QLatin1Char(']');
}

// A number's or a date's cell keeps CellInsetMm free on each side, within its column.
void insetNumber(ReportObject &o, const ListColumn &c)
{
    if (c.format.isEmpty())
        return;
    const QRectF b = o.boundsMm();
    // A 20 mm column leaves 17 mm for the text; a 3 mm one would leave nothing, so the width stops
    // at 1 mm.
    o.setBoundsMm(b.left() + CellInsetMm, b.top(), std::max(b.width() - 2 * CellInsetMm, 1.0),
                  b.height());
}

// The text of a total under a summed column: the sum over the rows the band closes.
QString sumText(const ListColumn &c, bool arabic, bool grand)
{
    // A total written in the manifest goes before the plain sum, and grandTotal goes before total
    // in the report summary. A column with total alone uses it in both places.
    if (grand && !c.grandTotal.isEmpty())
        return QLatin1Char('[') + c.grandTotal + QLatin1Char(']');
    if (!c.total.isEmpty())
        return QLatin1Char('[') + c.total + QLatin1Char(']');
    return QStringLiteral("[SUM(") + c.expressionIn(arabic) + QStringLiteral(")]");
}

// Numbers end at the far edge of their column.
void alignCell(ReportObject &o, const ListColumn &c, bool arabic)
{
    Q_UNUSED(arabic);
    if (!c.format.isEmpty()) {
        o.displayFormat = c.format;
        o.hAlign = Qt::AlignRight;
    }
}

// The totals row of a group footer or the report summary. The label spans the columns before
// the first sum.
void addTotals(Band &band, const ListManifest &m, const Row &row, bool arabic, const BiText &label,
               const QString &prefix, bool grand = false)
{
    // Widths 20, 60 and a summed 30 give a label of 80 mm. A summed first column leaves 0, and
    // then the loop below writes no label.
    double labelMm = 0;
    for (const ListColumn &c : m.columns) {
        if (c.sum)
            break;
        labelMm += c.widthMm;
    }
    double x = 0;
    bool labelled = false;
    for (int i = 0; i < m.columns.size(); ++i) {
        const ListColumn &c = m.columns.at(i);
        if (c.sum) {
            ListColumn summed = c;
            // Counts a deleted row as 0: 5, a deleted 3 and 2 sum to 7. The change is made on a
            // copy and reaches the SUM alone; a total or grandTotal from the manifest is used as
            // written.
            if (m.sumLiveOnly && !m.deletedField.isEmpty())
                summed.expression = summed.expressionEn =
                    QStringLiteral("IIF(") + m.dataSet + u'.' + m.deletedField
                    + QStringLiteral(" <> 0, 0, ") + c.expressionIn(arabic) + u')';
            ReportObject &o =
                addText(band, prefix + QString::number(i + 1), row.leftOf(x, c.widthMm), 1,
                        c.widthMm, RowMm, sumText(summed, arabic, grand), arabic);
            alignCell(o, c, arabic);
            insetNumber(o, c);
            o.bold = true;
        } else if (!labelled && i == 0) {
            addText(band, prefix + QStringLiteral("Label"), row.leftOf(x, labelMm), 1, labelMm,
                    RowMm, label.in(arabic), arabic)
                .bold = true;
            labelled = true;
        }
        x += c.widthMm;
    }
}

// "money" and "date" stand for their display formats.
QString formatOf(const QJsonObject &o)
{
    const QString format = o.value(QStringLiteral("format")).toString();
    if (format == u"money")
        return QStringLiteral("#,##0.00");
    if (format == u"date")
        return QStringLiteral("####-##-##");
    // Another text is taken as the display format itself, and an empty one marks a plain text
    // column.
    return format;
}

// The page a template is laid on, with its printable width and direction.
struct Sheet {
    // Members are initialised in this order: width is measured on page, and row takes width, so
    // the three must not change places.
    std::unique_ptr<Page> page;
    double width;
    Row row;
    bool arabic;

    Sheet(bool landscape, bool arabicText)
        : page(makePage(landscape)), width(page->widthMm() - page->marginLeft - page->marginRight),
          row(width, arabicText), arabic(arabicText)
    {}
    // A text across the whole width.
    ReportObject &whole(Band &band, const QString &name, double top, double height,
                        const QString &text) const
    {
        return addText(band, name, 0, top, width, height, text, arabic);
    }

private:
    static std::unique_ptr<Page> makePage(bool landscape)
    {
        auto p = std::make_unique<Page>();
        p->name = QStringLiteral("Page1");
        p->landscape = landscape;
        return p;
    }
};

// The firm's header (logo, name, address, telephone, VAT number), the title and the criteria
// lines.
void addTitle(Sheet &sheet, const ListManifest &m)
{
    const bool arabic = sheet.arabic;
    // The logo is 20 mm high and the four firm lines take 4 x 5 = 20 mm, so the title starts 4 mm
    // below both.
    const double titleTop = 24;
    // Two criteria need 24 + 9 + 10 + 2 = 45 mm: the title's 8 mm with a gap of 1, a row per
    // criterion and 2 mm to spare.
    Band &title = addBand(sheet.page->bands, BandKind::ReportTitle, QStringLiteral("ReportTitle1"),
                          titleTop + 9 + RowMm * m.criteria.size() + 2);
    auto logo = std::make_unique<ReportObject>();
    logo->kind = ObjectKind::Picture;
    logo->name = QStringLiteral("Logo");
    logo->description = QStringLiteral("Logo");
    // At the far edge: on a width of 190 it starts at 160 in English and at 0 in Arabic. The
    // firm's lines stop 2 mm short of it.
    logo->setBoundsMm(sheet.row.leftOf(sheet.width - 30, 30), 0, 30, 20);
    title.objects.push_back(std::move(logo));
    const double textWidth = sheet.width - 32;
    const QString fields[] = {QStringLiteral("[_FirmName]"), QStringLiteral("[_Address]"),
                              QStringLiteral("[_Phone]"), QStringLiteral("[VatNo]")};
    const QString names[] = {QStringLiteral("FirmName"), QStringLiteral("FirmAddress"),
                             QStringLiteral("FirmPhone"), QStringLiteral("FirmVatNo")};
    // fields and names run in step, and index 3 is the VAT line with its own label and visibility;
    // keep the three places together when adding a line.
    for (int i = 0; i < 4; ++i) {
        QString text = fields[i];
        if (i == 3)
            text =
                (arabic ? QStringLiteral("الرقم الضريبي: ") : QStringLiteral("VAT No: ")) + text;
        ReportObject &o = addText(title, names[i], sheet.row.leftOf(0, textWidth), i * RowMm,
                                  textWidth, RowMm, text, arabic);
        o.bold = i == 0;
        // A firm without a VAT number prints no "VAT No:" with nothing after it.
        if (i == 3)
            o.visible = QStringLiteral("VatNo <> ''");
    }
    ReportObject &head =
        sheet.whole(title, QStringLiteral("Title"), titleTop, 8, m.title.in(arabic));
    head.fontSize = 14;
    head.bold = true;
    head.hAlign = Qt::AlignHCenter;
    for (int i = 0; i < m.criteria.size(); ++i)
        sheet
            .whole(title, QStringLiteral("Criteria") + QString::number(i + 1),
                   titleTop + 9 + RowMm * i, RowMm, m.criteria.at(i).in(arabic))
            .hAlign = Qt::AlignHCenter;
}

// "Page n of m" and the print date.
void addPageFooter(Sheet &sheet)
{
    Band &footer =
        addBand(sheet.page->bands, BandKind::PageFooter, QStringLiteral("PageFooter1"), RowMm + 1);
    sheet
        .whole(footer, QStringLiteral("PageNo"), 1, RowMm,
               sheet.arabic ? QStringLiteral("صفحة [Page] من [TotalPages]")
                            : QStringLiteral("Page [Page] of [TotalPages]"))
        .hAlign = Qt::AlignHCenter;
    // Shares the line with the page number, which is centred over the whole width; the date keeps
    // to the first 50 mm.
    addText(footer, QStringLiteral("PrintDate"), sheet.row.leftOf(0, 50), 1, 50, RowMm,
            QStringLiteral("[PrintDate]"), sheet.arabic);
}

// The label and value pairs of a card or document: label then value from the reading edge,
// each pair starting x millimetres in; the labels bold, the values in their format.
void addPair(Band &band, const Row &row, bool arabic, const CardField &f, double x, double top,
             double labelMm, double valueMm)
{
    // The caption goes into the band before the value. addClosing takes the band's last object as
    // the value, so this order has to stay.
    addText(band, QStringLiteral("Caption") + f.name, row.leftOf(x, labelMm), top, labelMm, RowMm,
            f.caption.in(arabic) + u':', arabic)
        .bold = true;
    // An expression, or a text that holds its own [expressions].
    const QString &expression = f.expressionIn(arabic);
    // dbx.Name becomes [dbx.Name], while a text such as [dbx.A] / [dbx.B] already holds a bracket
    // and is used unchanged.
    ReportObject &value = addText(
        band, f.name, row.leftOf(x + labelMm + 2, valueMm), top, valueMm, RowMm,
        expression.contains(u'[') ? expression : QLatin1Char('[') + expression + QLatin1Char(']'),
        arabic);
    value.displayFormat = f.format;
}

// The page and the manifest's variables make the template.
Template finish(Sheet &sheet, const ListManifest &m)
{
    Template t;
    // Takes the page out of the sheet, so nothing can be added through sheet.page afterwards and
    // this has to be the last step.
    t.pages.push_back(std::move(sheet.page));
    for (const auto &[name, value] : m.variables)
        t.variables.push_back({name, value});
    return t;
}

// A label and value pair of a card or a document.
bool cardField(const QJsonValue &v, CardField &out)
{
    const QJsonObject f = v.toObject();
    out = CardField{f.value(QStringLiteral("name")).toString(),
                    biText(f.value(QStringLiteral("caption"))),
                    f.value(QStringLiteral("expression")).toString(),
                    f.value(QStringLiteral("expressionEn")).toString(), formatOf(f)};
    // out is filled even when the answer is false; a missing caption or English expression is
    // accepted.
    return !out.name.isEmpty() && !out.expression.isEmpty();
}

bool anySum(const ListManifest &m)
{
    for (const ListColumn &c : m.columns)
        if (c.sum)
            return true;
    return false;
}

} // namespace

bool ListManifest::fromJson(const QByteArray &json, ListManifest &out, QString *error)
{
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    if (!doc.isObject()) {
        if (error)
            *error = parse.errorString();
        return false;
    }
    const QJsonObject o = doc.object();
    // Filled locally and copied to out at the very end, so a refused manifest leaves the caller's
    // one as it was.
    ListManifest m;
    const QString layout = o.value(QStringLiteral("layout")).toString();
    // Another name, or none, keeps the layout a new ListManifest starts with.
    if (layout == u"card")
        m.layout = ListManifest::Layout::Card;
    else if (layout == u"document")
        m.layout = ListManifest::Layout::Document;
    m.id = o.value(QStringLiteral("id")).toString();
    m.englishFile = o.value(QStringLiteral("englishFile")).toString();
    m.title = biText(o.value(QStringLiteral("title")));
    m.dataSet = o.value(QStringLiteral("dataSet")).toString(QStringLiteral("dbx"));
    m.deletedField = o.value(QStringLiteral("deleted")).toString();
    m.sumLiveOnly = o.value(QStringLiteral("sumLiveOnly")).toBool();
    m.grandLabel = biText(o.value(QStringLiteral("grandLabel")));
    m.landscape = o.value(QStringLiteral("landscape")).toBool();
    for (const QJsonValue &v : o.value(QStringLiteral("criteria")).toArray())
        m.criteria << biText(v);
    for (const QJsonValue &v : o.value(QStringLiteral("summary")).toArray())
        m.summary << biText(v);
    for (const QJsonValue &v : o.value(QStringLiteral("columns")).toArray()) {
        const QJsonObject c = v.toObject();
        ListColumn col;
        col.caption = biText(c.value(QStringLiteral("caption")));
        col.expression = c.value(QStringLiteral("expression")).toString();
        col.expressionEn = c.value(QStringLiteral("expressionEn")).toString();
        col.widthMm = c.value(QStringLiteral("width")).toDouble(20);
        col.format = formatOf(c);
        col.sum = c.value(QStringLiteral("sum")).toBool();
        col.total = c.value(QStringLiteral("total")).toString();
        col.grandTotal = c.value(QStringLiteral("grandTotal")).toString();
        col.picture = c.value(QStringLiteral("picture")).toString();
        // A picture column may go without an expression, since addLines places a picture object
        // for it instead of a text.
        if (col.expression.isEmpty() && col.picture.isEmpty()) {
            if (error)
                *error = QStringLiteral("A column without an expression in ") + m.id;
            return false;
        }
        m.columns << col;
    }
    for (const char *key : {"fields", "totals"})
        for (const QJsonValue &v : o.value(QLatin1String(key)).toArray()) {
            CardField field;
            if (!cardField(v, field)) {
                if (error)
                    *error = QStringLiteral("A field without a name or an expression in ") + m.id;
                return false;
            }
            (qstrcmp(key, "fields") == 0 ? m.fields : m.totals) << field;
        }
    m.lineSet = o.value(QStringLiteral("lines")).toString();
    m.lineMm = o.value(QStringLiteral("lineHeight")).toDouble(RowMm);
    m.words = o.value(QStringLiteral("words")).toString();
    for (const QJsonValue &v : o.value(QStringLiteral("signatures")).toArray())
        m.signatures << biText(v);
    const QJsonObject vars = o.value(QStringLiteral("variables")).toObject();
    // Qt keeps the keys of a JSON object sorted, so the order in the manifest is lost. A number or
    // boolean turns into an empty text here: write "5", not 5.
    for (auto it = vars.begin(); it != vars.end(); ++it)
        m.variables.append({it.key(), it.value().toString()});
    for (const QJsonValue &v : o.value(QStringLiteral("groups")).toArray()) {
        const QJsonObject g = v.toObject();
        m.groups << ListGroup{g.value(QStringLiteral("condition")).toString(),
                              biText(g.value(QStringLiteral("caption")))};
    }
    // True for documents as well as cards: both live on their fields, while a list lives on its
    // columns.
    const bool card = m.layout != ListManifest::Layout::List;
    if (m.id.isEmpty() || (card ? m.fields.isEmpty() : m.columns.isEmpty())) {
        if (error)
            *error = card ? QStringLiteral("A card or document manifest needs an id and fields")
                          : QStringLiteral("A manifest needs an id and columns");
        return false;
    }
    // Both or neither: a data set without columns is refused, and so are columns without a data
    // set. With neither, the document has no lines and its closing goes into the header.
    if (m.layout == ListManifest::Layout::Document && m.lineSet.isEmpty() != m.columns.isEmpty()) {
        if (error)
            *error =
                QStringLiteral("A document's lines need their data set and columns in ") + m.id;
        return false;
    }
    out = m;
    return true;
}

Template buildListTemplate(const ListManifest &m, bool arabic)
{
    Sheet sheet(m.landscape, arabic);
    const Row &row = sheet.row;
    // The return type has to be written out; a deduced one would be a plain ReportObject by value,
    // and settings made on the result would miss the object in the band.
    const auto whole = [&](Band &band, const QString &name, double top, double height,
                           const QString &text) -> ReportObject & {
        return sheet.whole(band, name, top, height, text);
    };

    addTitle(sheet, m);

    // Column headings on every page.
    Band &headings =
        addBand(sheet.page->bands, BandKind::PageHeader, QStringLiteral("PageHeader1"), HeadingMm);
    // The rows, with their groups.
    Band &data =
        addBand(sheet.page->bands, BandKind::MasterData, QStringLiteral("MasterData1"), RowMm);
    data.dataSet = m.dataSet;
    // Heading and cell share x and width, so they line up: widths 20, 60 and 30 start at 0, 20 and
    // 80. The widths are not scaled, so the manifest must keep their sum within the page.
    double x = 0;
    for (int i = 0; i < m.columns.size(); ++i) {
        const ListColumn &c = m.columns.at(i);
        const QString n = QString::number(i + 1);
        ReportObject &h =
            addText(headings, QStringLiteral("Heading") + n, row.leftOf(x, c.widthMm), 0,
                    c.widthMm, HeadingMm, c.caption.in(arabic), arabic);
        h.bold = true;
        h.wordWrap = true;
        h.frame = true;
        h.fill = QColor(230, 230, 230);
        h.hAlign = Qt::AlignHCenter;
        ReportObject &cell = addText(data, QStringLiteral("Cell") + n, row.leftOf(x, c.widthMm), 0,
                                     c.widthMm, RowMm, cellText(c, arabic), arabic);
        alignCell(cell, c, arabic);
        insetNumber(cell, c);
        x += c.widthMm;
    }
    // The mark stands after the last column and takes another 16 mm beyond the sum of the widths;
    // live rows get an empty text there.
    if (!m.deletedField.isEmpty()) {
        const QString mark = arabic ? QStringLiteral("'ملغي'") : QStringLiteral("'Deleted'");
        addText(data, QStringLiteral("DeletedMark"), row.leftOf(x, 16), 0, 16, RowMm,
                QStringLiteral("[IIF(") + m.dataSet + u'.' + m.deletedField
                    + QStringLiteral(" <> 0, ") + mark + QStringLiteral(", '')]"),
                arabic)
            .color = Qt::red;
    }
    for (int g = 0; g < m.groups.size(); ++g) {
        const ListGroup &group = m.groups.at(g);
        const QString n = QString::number(g + 1);
        // Group bands are children of the data band and not bands of the page, in the manifest's
        // order.
        Band &header = addBand(data.children, BandKind::GroupHeader,
                               QStringLiteral("GroupHeader") + n, RowMm + 2);
        header.condition = group.condition;
        whole(header, QStringLiteral("GroupName") + n, 1, RowMm, group.caption.in(arabic)).bold =
            true;
        if (anySum(m)) {
            Band &footer = addBand(data.children, BandKind::GroupFooter,
                                   QStringLiteral("GroupFooter") + n, RowMm + 2);
            // The underscore keeps names apart: group 1, column 12 is GroupTotal1_12, and group
            // 11, column 2 is GroupTotal11_2.
            addTotals(footer, m, row, arabic,
                      {QStringLiteral("الإجمالي"), QStringLiteral("Total")},
                      QStringLiteral("GroupTotal") + n + u'_');
        }
    }
    // The first 7 mm belong to the totals row, and the summary lines start below it even when no
    // column is summed. Three lines make 5 + 2 + 15 = 22 mm.
    if (anySum(m) || !m.summary.isEmpty()) {
        Band &summary =
            addBand(sheet.page->bands, BandKind::ReportSummary, QStringLiteral("ReportSummary1"),
                    RowMm + 2 + RowMm * m.summary.size());
        // The English text decides whether the manifest's own label is used, so a label needs both
        // languages.
        if (anySum(m))
            addTotals(summary, m, row, arabic,
                      m.grandLabel.en.isEmpty()
                          ? BiText{QStringLiteral("الإجمالي العام"), QStringLiteral("Grand total")}
                          : m.grandLabel,
                      QStringLiteral("Total"), true);
        for (int i = 0; i < m.summary.size(); ++i)
            whole(summary, QStringLiteral("Summary") + QString::number(i + 1),
                  RowMm + 2 + RowMm * i, RowMm, m.summary.at(i).in(arabic))
                .bold = true;
    }

    addPageFooter(sheet);
    return finish(sheet, m);
}

Template buildCardTemplate(const ListManifest &m, bool arabic)
{
    Sheet sheet(m.landscape, arabic);
    addTitle(sheet, m);
    // One line per field: the label at the reading edge, the value beside it.
    constexpr double LabelMm = 45;
    // Must equal the 2 mm that addPair puts between label and value.
    constexpr double GapMm = 2;
    constexpr double LineMm = RowMm + 1;
    // On a width of 190 the space left is 143 and the value gets 110; on 150 it gets the remaining
    // 103.
    const double valueWidth = std::min(110.0, sheet.width - LabelMm - GapMm);
    Band &data = addBand(sheet.page->bands, BandKind::MasterData, QStringLiteral("MasterData1"),
                         LineMm * m.fields.size() + 4);
    data.dataSet = m.dataSet;
    for (int i = 0; i < m.fields.size(); ++i)
        addPair(data, sheet.row, arabic, m.fields.at(i), 0, LineMm * i, LabelMm, valueWidth);
    addPageFooter(sheet);
    return finish(sheet, m);
}

namespace {

constexpr double LineNoMm = 8;

// The totals at the far end, the amount in words across the page and the sign-off captions
// with room to sign under them, from top down; answers the height they take.
double addClosing(Band &band, const Sheet &sheet, const ListManifest &m, double top)
{
    const bool arabic = sheet.arabic;
    constexpr double LabelMm = 40;
    constexpr double ValueMm = 32;
    // Sends the pairs to the far edge: on 190 the label starts at 116 and the value ends at 116 +
    // 40 + 2 + 32 = 190.
    const double x = sheet.width - LabelMm - ValueMm - 2;
    double y = top;
    for (const CardField &f : m.totals) {
        addPair(band, sheet.row, arabic, f, x, y, LabelMm, ValueMm);
        // addPair adds the value last, so back() is the value and not its caption.
        ReportObject *value = band.objects.back().get();
        value->frame = true;
        if (!f.format.isEmpty())
            value->hAlign = Qt::AlignRight;
        y += RowMm + 1;
    }
    if (!m.words.isEmpty()) {
        y += 2;
        ReportObject &words = sheet.whole(band, QStringLiteral("Words"), y, RowMm * 2,
                                          QLatin1Char('[') + m.words + QLatin1Char(']'));
        words.wordWrap = true;
        words.bold = true;
        y += RowMm * 2 + 1;
    }
    if (!m.signatures.isEmpty()) {
        y += 6;
        const double width = sheet.width / m.signatures.size();
        for (int i = 0; i < m.signatures.size(); ++i) {
            const QString n = QString::number(i + 1);
            const double left = sheet.row.leftOf(width * i, width);
            ReportObject &caption = addText(band, QStringLiteral("Signature") + n, left, y, width,
                                            RowMm, m.signatures.at(i).in(arabic), arabic);
            caption.hAlign = Qt::AlignHCenter;
            caption.bold = true;
            // Two rows below the caption's top, which leaves one free row of 5 mm to sign in.
            addText(band, QStringLiteral("SignLine") + n, left, y + RowMm * 2, width, RowMm,
                    QStringLiteral("...................."), arabic)
                .hAlign = Qt::AlignHCenter;
        }
        y += RowMm * 3;
    }
    // The height used, not the end position. Two totals, words and signatures take 12 + 13 + 21 =
    // 46 mm.
    return y - top;
}

// The document's lines as the detail of its header: numbered, headings over each document's
// lines, the closing under them.
void addLines(Band &header, const Sheet &sheet, const ListManifest &m)
{
    const bool arabic = sheet.arabic;
    const Row &row = sheet.row;
    Band &lines =
        addBand(header.children, BandKind::DetailData, QStringLiteral("Lines"), m.lineMm);
    lines.dataSet = m.lineSet;
    Band &headings =
        addBand(lines.children, BandKind::Header, QStringLiteral("LinesHeader"), HeadingMm);
    const auto heading = [&](const QString &name, double x, double width, const QString &text) {
        ReportObject &h =
            addText(headings, name, row.leftOf(x, width), 0, width, HeadingMm, text, arabic);
        h.bold = true;
        h.wordWrap = true;
        h.frame = true;
        h.fill = QColor(230, 230, 230);
        h.hAlign = Qt::AlignHCenter;
    };
    heading(QStringLiteral("HeadingLineNo"), 0, LineNoMm, QStringLiteral("#"));
    // Has to be the first object put into lines: the frame set through objects.front() further
    // down is meant for it.
    addText(lines, QStringLiteral("LineNo"), row.leftOf(0, LineNoMm), 0, LineNoMm, m.lineMm,
            QStringLiteral("[Line]"), arabic)
        .hAlign = Qt::AlignHCenter;
    double x = LineNoMm;
    for (int i = 0; i < m.columns.size(); ++i) {
        const ListColumn &c = m.columns.at(i);
        const QString n = QString::number(i + 1);
        heading(QStringLiteral("Heading") + n, x, c.widthMm, c.caption.in(arabic));
        ReportObject *cell = nullptr;
        if (!c.picture.isEmpty()) {
            auto picture = std::make_unique<ReportObject>();
            picture->kind = ObjectKind::Picture;
            picture->name = QStringLiteral("Picture") + n;
            picture->description = c.picture;
            picture->setBoundsMm(row.leftOf(x, c.widthMm), 0, c.widthMm, m.lineMm);
            lines.objects.push_back(std::move(picture));
            cell = lines.objects.back().get();
        } else {
            cell = &addText(lines, QStringLiteral("Cell") + n, row.leftOf(x, c.widthMm), 0,
                            c.widthMm, m.lineMm, cellText(c, arabic), arabic);
            cell->wordWrap = true;
            alignCell(*cell, c, arabic);
        }
        cell->frame = true;
        x += c.widthMm;
    }
    lines.objects.front()->frame = true;
    // Starts at height 0 because the closing's height is known only after addClosing has placed
    // its objects. It begins at 2 mm, and that offset is added back: a closing of 46 makes a band
    // of 48.
    Band &footer = addBand(lines.children, BandKind::Footer, QStringLiteral("LinesFooter"), 0);
    ReportObject probe;
    probe.setBoundsMm(0, 0, 1, addClosing(footer, sheet, m, 2) + 2);
    footer.height = probe.bounds.height();
}

} // namespace

Template buildDocumentTemplate(const ListManifest &m, bool arabic)
{
    Sheet sheet(m.landscape, arabic);
    addTitle(sheet, m);
    // The header's pairs in two columns, the first at the reading edge.
    constexpr double LabelMm = 34;
    const double columnMm = sheet.width / 2;
    // Rounds up, so five fields take three rows.
    const int rows = int(m.fields.size() + 1) / 2;
    Band &header =
        addBand(sheet.page->bands, BandKind::MasterData, QStringLiteral("MasterData1"), 0);
    header.dataSet = m.dataSet;
    // Fields run across and then down: the fourth, i = 3, stands in the second column at 6 mm.
    // Taking 4 mm off the value leaves 2 mm between the columns, since addPair uses the other 2 as
    // its gap.
    for (int i = 0; i < m.fields.size(); ++i)
        addPair(header, sheet.row, arabic, m.fields.at(i), columnMm * (i % 2),
                (RowMm + 1) * (i / 2), LabelMm, columnMm - LabelMm - 4);
    double height = (RowMm + 1) * rows + 2;
    if (!m.deletedField.isEmpty()) {
        ReportObject &mark =
            sheet.whole(header, QStringLiteral("DeletedMark"), height, 8,
                        arabic ? QStringLiteral("ملغي") : QStringLiteral("Deleted"));
        mark.visible = m.dataSet + u'.' + m.deletedField + QStringLiteral(" <> 0");
        mark.fontSize = 14;
        mark.bold = true;
        mark.color = Qt::red;
        mark.hAlign = Qt::AlignHCenter;
        // The room is kept on live documents too, where the mark is hidden: 8 mm for the text and
        // 1 below.
        height += 9;
    }
    // Without lines there is no footer to carry the closing, so it goes under the header's pairs.
    if (m.lineSet.isEmpty())
        height += addClosing(header, sheet, m, height);
    ReportObject probe;
    probe.setBoundsMm(0, 0, 1, height + 2);
    header.height = probe.bounds.height();
    if (!m.lineSet.isEmpty())
        addLines(header, sheet, m);
    addPageFooter(sheet);
    return finish(sheet, m);
}

Template buildTemplate(const ListManifest &m, bool arabic)
{
    // A list leaves the switch and is built below, so every path returns a template.
    switch (m.layout) {
    case ListManifest::Layout::Card:
        return buildCardTemplate(m, arabic);
    case ListManifest::Layout::Document:
        return buildDocumentTemplate(m, arabic);
    case ListManifest::Layout::List:
        break;
    }
    return buildListTemplate(m, arabic);
}

} // namespace norvane::reports
