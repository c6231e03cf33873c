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

BiText biText(const QJsonValue &v)
{
    const QJsonObject o = v.toObject();
    return {o.value(QStringLiteral("ar")).toString(), o.value(QStringLiteral("en")).toString()};
}

// Places objects across the page's width; in Arabic the first column is on the right.
class Row
{
public:
    Row(double pageWidthMm, bool arabic) : m_width(pageWidthMm), m_arabic(arabic) {}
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
    bands.push_back(std::move(b));
    return *bands.back();
}

QString cellText(const ListColumn &c, bool arabic)
{
    return QLatin1Char('[') + c.expressionIn(arabic) + QLatin1Char(']');
}

// The text of a total under a summed column: the sum over the rows the band closes.
QString sumText(const ListColumn &c, bool arabic)
{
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

// The totals row of a group footer or the report summary.
void addTotals(Band &band, const ListManifest &m, const Row &row, bool arabic, const BiText &label,
               const QString &prefix)
{
    double x = 0;
    bool labelled = false;
    for (int i = 0; i < m.columns.size(); ++i) {
        const ListColumn &c = m.columns.at(i);
        if (c.sum) {
            ListColumn summed = c;
            if (m.sumLiveOnly && !m.deletedField.isEmpty())
                summed.expression = summed.expressionEn =
                    QStringLiteral("IIF(") + m.dataSet + u'.' + m.deletedField
                    + QStringLiteral(" <> 0, 0, ") + c.expressionIn(arabic) + u')';
            ReportObject &o =
                addText(band, prefix + QString::number(i + 1), row.leftOf(x, c.widthMm), 1,
                        c.widthMm, RowMm, sumText(summed, arabic), arabic);
            alignCell(o, c, arabic);
            o.bold = true;
        } else if (!labelled && i == 0) {
            addText(band, prefix + QStringLiteral("Label"), row.leftOf(x, c.widthMm * 2), 1,
                    c.widthMm * 2, RowMm, label.in(arabic), arabic)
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
    return format;
}

// The page a template is laid on, with its printable width and direction.
struct Sheet {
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
    const double titleTop = 24;
    Band &title = addBand(sheet.page->bands, BandKind::ReportTitle, QStringLiteral("ReportTitle1"),
                          titleTop + 9 + RowMm * m.criteria.size() + 2);
    auto logo = std::make_unique<ReportObject>();
    logo->kind = ObjectKind::Picture;
    logo->name = QStringLiteral("Logo");
    logo->description = QStringLiteral("Logo");
    logo->setBoundsMm(sheet.row.leftOf(sheet.width - 30, 30), 0, 30, 20);
    title.objects.push_back(std::move(logo));
    const double textWidth = sheet.width - 32;
    const QString fields[] = {QStringLiteral("[_FirmName]"), QStringLiteral("[_Address]"),
                              QStringLiteral("[_Phone]"), QStringLiteral("[VatNo]")};
    const QString names[] = {QStringLiteral("FirmName"), QStringLiteral("FirmAddress"),
                             QStringLiteral("FirmPhone"), QStringLiteral("FirmVatNo")};
    for (int i = 0; i < 4; ++i) {
        QString text = fields[i];
        if (i == 3)
            text =
                (arabic ? QStringLiteral("الرقم الضريبي: ") : QStringLiteral("VAT No: ")) + text;
        ReportObject &o = addText(title, names[i], sheet.row.leftOf(0, textWidth), i * RowMm,
                                  textWidth, RowMm, text, arabic);
        o.bold = i == 0;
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
    addText(footer, QStringLiteral("PrintDate"), sheet.row.leftOf(0, 50), 1, 50, RowMm,
            QStringLiteral("[PrintDate]"), sheet.arabic);
}

// The page and the manifest's variables make the template.
Template finish(Sheet &sheet, const ListManifest &m)
{
    Template t;
    t.pages.push_back(std::move(sheet.page));
    for (const auto &[name, value] : m.variables)
        t.variables.push_back({name, value});
    return t;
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
    ListManifest m;
    if (o.value(QStringLiteral("layout")).toString() == u"card")
        m.layout = ListManifest::Layout::Card;
    m.id = o.value(QStringLiteral("id")).toString();
    m.englishFile = o.value(QStringLiteral("englishFile")).toString();
    m.title = biText(o.value(QStringLiteral("title")));
    m.dataSet = o.value(QStringLiteral("dataSet")).toString(QStringLiteral("dbx"));
    m.deletedField = o.value(QStringLiteral("deleted")).toString();
    m.sumLiveOnly = o.value(QStringLiteral("sumLiveOnly")).toBool();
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
        if (col.expression.isEmpty()) {
            if (error)
                *error = QStringLiteral("A column without an expression in ") + m.id;
            return false;
        }
        m.columns << col;
    }
    for (const QJsonValue &v : o.value(QStringLiteral("fields")).toArray()) {
        const QJsonObject f = v.toObject();
        CardField field{f.value(QStringLiteral("name")).toString(),
                        biText(f.value(QStringLiteral("caption"))),
                        f.value(QStringLiteral("expression")).toString(),
                        f.value(QStringLiteral("expressionEn")).toString(), formatOf(f)};
        if (field.name.isEmpty() || field.expression.isEmpty()) {
            if (error)
                *error = QStringLiteral("A card field without a name or an expression in ") + m.id;
            return false;
        }
        m.fields << field;
    }
    const QJsonObject vars = o.value(QStringLiteral("variables")).toObject();
    for (auto it = vars.begin(); it != vars.end(); ++it)
        m.variables.append({it.key(), it.value().toString()});
    for (const QJsonValue &v : o.value(QStringLiteral("groups")).toArray()) {
        const QJsonObject g = v.toObject();
        m.groups << ListGroup{g.value(QStringLiteral("condition")).toString(),
                              biText(g.value(QStringLiteral("caption")))};
    }
    const bool card = m.layout == ListManifest::Layout::Card;
    if (m.id.isEmpty() || (card ? m.fields.isEmpty() : m.columns.isEmpty())) {
        if (error)
            *error = card ? QStringLiteral("A card manifest needs an id and fields")
                          : QStringLiteral("A manifest needs an id and columns");
        return false;
    }
    out = m;
    return true;
}

Template buildListTemplate(const ListManifest &m, bool arabic)
{
    Sheet sheet(m.landscape, arabic);
    const Row &row = sheet.row;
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
        alignCell(addText(data, QStringLiteral("Cell") + n, row.leftOf(x, c.widthMm), 0, c.widthMm,
                          RowMm, cellText(c, arabic), arabic),
                  c, arabic);
        x += c.widthMm;
    }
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
        Band &header = addBand(data.children, BandKind::GroupHeader,
                               QStringLiteral("GroupHeader") + n, RowMm + 2);
        header.condition = group.condition;
        whole(header, QStringLiteral("GroupName") + n, 1, RowMm, group.caption.in(arabic)).bold =
            true;
        if (anySum(m)) {
            Band &footer = addBand(data.children, BandKind::GroupFooter,
                                   QStringLiteral("GroupFooter") + n, RowMm + 2);
            addTotals(footer, m, row, arabic,
                      {QStringLiteral("الإجمالي"), QStringLiteral("Total")},
                      QStringLiteral("GroupTotal") + n + u'_');
        }
    }
    if (anySum(m) || !m.summary.isEmpty()) {
        Band &summary =
            addBand(sheet.page->bands, BandKind::ReportSummary, QStringLiteral("ReportSummary1"),
                    RowMm + 2 + RowMm * m.summary.size());
        if (anySum(m))
            addTotals(summary, m, row, arabic,
                      {QStringLiteral("الإجمالي العام"), QStringLiteral("Grand total")},
                      QStringLiteral("Total"));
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
    constexpr double GapMm = 2;
    constexpr double LineMm = RowMm + 1;
    const double valueWidth = std::min(110.0, sheet.width - LabelMm - GapMm);
    Band &data = addBand(sheet.page->bands, BandKind::MasterData, QStringLiteral("MasterData1"),
                         LineMm * m.fields.size() + 4);
    data.dataSet = m.dataSet;
    for (int i = 0; i < m.fields.size(); ++i) {
        const CardField &f = m.fields.at(i);
        const double top = LineMm * i;
        addText(data, QStringLiteral("Caption") + f.name, sheet.row.leftOf(0, LabelMm), top,
                LabelMm, RowMm, f.caption.in(arabic) + u':', arabic)
            .bold = true;
        ReportObject &value =
            addText(data, f.name, sheet.row.leftOf(LabelMm + GapMm, valueWidth), top, valueWidth,
                    RowMm, QLatin1Char('[') + f.expressionIn(arabic) + QLatin1Char(']'), arabic);
        value.displayFormat = f.format;
    }
    addPageFooter(sheet);
    return finish(sheet, m);
}

Template buildTemplate(const ListManifest &m, bool arabic)
{
    return m.layout == ListManifest::Layout::Card ? buildCardTemplate(m, arabic)
                                                  : buildListTemplate(m, arabic);
}

} // namespace norvane::reports
