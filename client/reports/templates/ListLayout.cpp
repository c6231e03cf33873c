#include "client/reports/templates/ListLayout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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
        col.format = c.value(QStringLiteral("format")).toString();
        if (col.format == u"money")
            col.format = QStringLiteral("#,##0.00");
        else if (col.format == u"date")
            col.format = QStringLiteral("####-##-##");
        col.sum = c.value(QStringLiteral("sum")).toBool();
        col.total = c.value(QStringLiteral("total")).toString();
        if (col.expression.isEmpty()) {
            if (error)
                *error = QStringLiteral("A column without an expression in ") + m.id;
            return false;
        }
        m.columns << col;
    }
    const QJsonObject vars = o.value(QStringLiteral("variables")).toObject();
    for (auto it = vars.begin(); it != vars.end(); ++it)
        m.variables.append({it.key(), it.value().toString()});
    for (const QJsonValue &v : o.value(QStringLiteral("groups")).toArray()) {
        const QJsonObject g = v.toObject();
        m.groups << ListGroup{g.value(QStringLiteral("condition")).toString(),
                              biText(g.value(QStringLiteral("caption")))};
    }
    if (m.id.isEmpty() || m.columns.isEmpty()) {
        if (error)
            *error = QStringLiteral("A manifest needs an id and columns");
        return false;
    }
    out = m;
    return true;
}

Template buildListTemplate(const ListManifest &m, bool arabic)
{
    Template t;
    auto page = std::make_unique<Page>();
    page->name = QStringLiteral("Page1");
    page->landscape = m.landscape;
    const double width = page->widthMm() - page->marginLeft - page->marginRight;
    const Row row(width, arabic);
    const auto whole = [&](Band &band, const QString &name, double top, double height,
                           const QString &text) -> ReportObject & {
        return addText(band, name, 0, top, width, height, text, arabic);
    };

    // The firm's header, the title and the criteria lines.
    const double titleTop = 24;
    Band &title = addBand(page->bands, BandKind::ReportTitle, QStringLiteral("ReportTitle1"),
                          titleTop + 9 + RowMm * m.criteria.size() + 2);
    {
        auto logo = std::make_unique<ReportObject>();
        logo->kind = ObjectKind::Picture;
        logo->name = QStringLiteral("Logo");
        logo->description = QStringLiteral("Logo");
        logo->setBoundsMm(row.leftOf(width - 30, 30), 0, 30, 20);
        title.objects.push_back(std::move(logo));
        const double textWidth = width - 32;
        const QString fields[] = {QStringLiteral("[_FirmName]"), QStringLiteral("[_Address]"),
                                  QStringLiteral("[_Phone]"), QStringLiteral("[VatNo]")};
        const QString names[] = {QStringLiteral("FirmName"), QStringLiteral("FirmAddress"),
                                 QStringLiteral("FirmPhone"), QStringLiteral("FirmVatNo")};
        for (int i = 0; i < 4; ++i) {
            QString text = fields[i];
            if (i == 3)
                text = (arabic ? QStringLiteral("الرقم الضريبي: ") : QStringLiteral("VAT No: "))
                       + text;
            ReportObject &o = addText(title, names[i], row.leftOf(0, textWidth), i * RowMm,
                                      textWidth, RowMm, text, arabic);
            o.bold = i == 0;
        }
        ReportObject &head =
            whole(title, QStringLiteral("Title"), titleTop, 8, m.title.in(arabic));
        head.fontSize = 14;
        head.bold = true;
        head.hAlign = Qt::AlignHCenter;
        for (int i = 0; i < m.criteria.size(); ++i)
            whole(title, QStringLiteral("Criteria") + QString::number(i + 1),
                  titleTop + 9 + RowMm * i, RowMm, m.criteria.at(i).in(arabic))
                .hAlign = Qt::AlignHCenter;
    }

    // Column headings on every page.
    Band &headings =
        addBand(page->bands, BandKind::PageHeader, QStringLiteral("PageHeader1"), HeadingMm);
    // The rows, with their groups.
    Band &data = addBand(page->bands, BandKind::MasterData, QStringLiteral("MasterData1"), RowMm);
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
            addBand(page->bands, BandKind::ReportSummary, QStringLiteral("ReportSummary1"),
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

    // "Page n of m" and the print date.
    Band &footer =
        addBand(page->bands, BandKind::PageFooter, QStringLiteral("PageFooter1"), RowMm + 1);
    whole(footer, QStringLiteral("PageNo"), 1, RowMm,
          arabic ? QStringLiteral("صفحة [Page] من [TotalPages]")
                 : QStringLiteral("Page [Page] of [TotalPages]"))
        .hAlign = Qt::AlignHCenter;
    addText(footer, QStringLiteral("PrintDate"), row.leftOf(0, 50), 1, 50, RowMm,
            QStringLiteral("[PrintDate]"), arabic);

    t.pages.push_back(std::move(page));
    for (const auto &[name, value] : m.variables)
        t.variables.push_back({name, value});
    return t;
}

} // namespace norvane::reports
