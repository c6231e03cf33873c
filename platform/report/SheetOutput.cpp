#include "platform/report/SheetOutput.h"

#include "platform/report/PreparedReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <xlsxwriter.h>

namespace norvane::report {

namespace {

// Edges closer than this (units) are one edge: objects placed a pixel apart share a column.
constexpr double kEdgeTolerance = 3.0;

struct RawText {
    double left;
    double right;
    double top;
    QString text;
    bool bold;
    int align;
};

// Sorted edge values grouped into clusters; a value maps to the cluster that holds it.
class Edges {
public:
    explicit Edges(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        for (double v : values) {
            if (m_starts.empty() || v - m_last > kEdgeTolerance)
                m_starts.push_back(v);
            m_last = v;
        }
    }
    int indexOf(double v) const
    {
        auto it = std::upper_bound(m_starts.begin(), m_starts.end(), v);
        return int(it - m_starts.begin()) - 1;
    }
    int count() const { return int(m_starts.size()); }
    double at(int i) const { return m_starts[size_t(i)]; }

private:
    std::vector<double> m_starts;
    double m_last = 0;
};

} // namespace

bool SheetGrid::parseNumber(const QString &text, double *value, QString *format)
{
    const int n = int(text.size());
    int i = 0;
    if (n == 0)
        return false;
    if (text[0] == u'-')
        ++i;
    const int intStart = i;
    int digits = 0;
    int sinceComma = -1; // digits since the last comma; -1 before any comma
    bool grouped = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            ++digits;
            if (sinceComma >= 0)
                ++sinceComma;
        } else if (c == u',') {
            if (digits == 0 || (sinceComma >= 0 && sinceComma != 3) || (!grouped && digits > 3))
                return false;
            grouped = true;
            sinceComma = 0;
        } else {
            break;
        }
    }
    if (digits == 0 || (grouped && sinceComma != 3))
        return false;
    // Codes: a leading zero before more digits, or more digits than an amount has.
    if ((text[intStart] == u'0' && digits > 1) || digits > 12)
        return false;
    int decimals = 0;
    if (i < n && text[i] == u'.') {
        for (++i; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i)
            ++decimals;
        if (decimals == 0)
            return false;
    }
    if (i != n)
        return false;
    QString plain = text;
    plain.remove(u',');
    bool ok = false;
    const double v = plain.toDouble(&ok);
    if (!ok)
        return false;
    if (value)
        *value = v;
    if (format) {
        if (!grouped && decimals == 0)
            format->clear();
        else
            *format = (grouped ? QStringLiteral("#,##0") : QStringLiteral("0"))
                + (decimals ? QStringLiteral(".") + QString(decimals, u'0') : QString());
    }
    return true;
}

bool isRightToLeftReport(const PreparedReport &report)
{
    int rtl = 0;
    int all = 0;
    for (int p = 0; p < report.pageCount() && p < 3; ++p) {
        const auto page = report.page(p);
        for (const DrawItem &d : page->items) {
            if (d.type != DrawItem::Type::Text || d.text.isEmpty())
                continue;
            ++all;
            rtl += d.rightToLeft;
        }
    }
    return all > 0 && rtl * 2 > all;
}

SheetGrid SheetGrid::build(const PreparedReport &report, bool rightToLeft,
                           const std::function<void(int)> &progress)
{
    SheetGrid grid;
    grid.rightToLeft = rightToLeft;
    std::vector<RawText> raw;
    std::vector<double> xs;
    std::vector<double> ys;
    double offset = 0;
    for (int p = 0; p < report.pageCount(); ++p) {
        const auto page = report.page(p);
        const double width = page->widthMm / 25.4 * 96.0;
        for (const DrawItem &d : page->items) {
            if (d.type != DrawItem::Type::Text || d.text.isEmpty())
                continue;
            double left = d.rect.left();
            double right = d.rect.right();
            if (rightToLeft) {
                left = width - d.rect.right();
                right = width - d.rect.left();
            }
            raw.push_back({left, right, offset + d.rect.top(), d.text, d.bold, int(d.align)});
            xs.push_back(left);
            xs.push_back(right);
            ys.push_back(offset + d.rect.top());
        }
        offset += page->heightMm / 25.4 * 96.0;
        if (progress)
            progress(p + 1);
    }
    const Edges columns(std::move(xs));
    const Edges rows(std::move(ys));
    grid.columnCount = qMax(0, columns.count() - 1);
    grid.rowCount = rows.count();
    for (int c = 0; c < grid.columnCount; ++c)
        grid.columnWidths.push_back(columns.at(c + 1) - columns.at(c));
    if (grid.columnCount == 0 && !raw.empty()) {
        grid.columnCount = 1;
        grid.columnWidths.push_back(raw.front().right - raw.front().left);
    }

    grid.cells.reserve(raw.size());
    for (const RawText &t : raw) {
        SheetCell cell;
        cell.row = rows.indexOf(t.top);
        cell.column = qBound(0, columns.indexOf(t.left), grid.columnCount - 1);
        const int end = qBound(cell.column + 1, columns.indexOf(t.right), grid.columnCount);
        cell.columnSpan = end - cell.column;
        cell.text = t.text;
        cell.bold = t.bold;
        cell.align = t.align;
        cell.isNumber = parseNumber(cell.text.trimmed(), &cell.number, &cell.numberFormat);
        grid.cells.push_back(std::move(cell));
    }
    std::stable_sort(grid.cells.begin(), grid.cells.end(),
                     [](const SheetCell &a, const SheetCell &b) {
                         return a.row != b.row ? a.row < b.row : a.column < b.column;
                     });
    // Two texts in one cell: the second joins the first; a span never covers the next text.
    std::vector<SheetCell> merged;
    merged.reserve(grid.cells.size());
    for (SheetCell &c : grid.cells) {
        if (!merged.empty() && merged.back().row == c.row) {
            SheetCell &prev = merged.back();
            if (prev.column == c.column) {
                prev.text += u' ' + c.text;
                prev.isNumber = false;
                prev.columnSpan = qMax(prev.columnSpan, c.columnSpan);
                continue;
            }
            prev.columnSpan = qMin(prev.columnSpan, c.column - prev.column);
        }
        merged.push_back(std::move(c));
    }
    grid.cells = std::move(merged);
    return grid;
}

namespace {

// A temporary name beside the target, so the final rename stays on one file system.
QString temporaryBeside(const QString &fileName, QString *error)
{
    QTemporaryFile tmp(fileName + QStringLiteral(".XXXXXX"));
    tmp.setAutoRemove(false);
    if (!tmp.open()) {
        if (error)
            *error = tmp.errorString();
        return {};
    }
    const QString name = tmp.fileName();
    tmp.close();
    return name;
}

lxw_format *formatFor(lxw_workbook *book, QHash<QString, lxw_format *> &cache,
                      const SheetCell &cell)
{
    const int h = cell.align & Qt::AlignHorizontal_Mask;
    const QString key = cell.numberFormat + u'|' + QString::number(cell.bold) + u'|'
        + QString::number(h);
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    lxw_format *f = workbook_add_format(book);
    if (!cell.numberFormat.isEmpty())
        format_set_num_format(f, cell.numberFormat.toUtf8().constData());
    if (cell.bold)
        format_set_bold(f);
    if (h & Qt::AlignHCenter)
        format_set_align(f, LXW_ALIGN_CENTER);
    else if (h & Qt::AlignRight)
        format_set_align(f, LXW_ALIGN_RIGHT);
    else if (h & Qt::AlignLeft)
        format_set_align(f, LXW_ALIGN_LEFT);
    cache.insert(key, f);
    return f;
}

} // namespace

bool XlsxOutput::write(const SheetGrid &grid, const QString &fileName, QString *error)
{
    const QString tmp = temporaryBeside(fileName, error);
    if (tmp.isEmpty())
        return false;
    // Constant memory: rows stream to disk in order and texts are written inline.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray tmpName = QFile::encodeName(tmp);
    lxw_workbook *book = workbook_new_opt(tmpName.constData(), &options);
    lxw_worksheet *sheet = book ? workbook_add_worksheet(book, nullptr) : nullptr;
    if (!sheet) {
        if (book)
            workbook_close(book);
        QFile::remove(tmp);
        if (error)
            *error = QStringLiteral("Cannot create the spreadsheet");
        return false;
    }
    if (grid.rightToLeft)
        worksheet_right_to_left(sheet);
    for (int c = 0; c < int(grid.columnWidths.size()); ++c) {
        // Excel's width is in characters of about 7 pixels.
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c),
                             qMax(0.5, grid.columnWidths[size_t(c)] / 7.0), nullptr);
    }
    QHash<QString, lxw_format *> formats;
    lxw_error result = LXW_NO_ERROR;
    for (const SheetCell &cell : grid.cells) {
        lxw_format *f = formatFor(book, formats, cell);
        const auto row = lxw_row_t(cell.row);
        const auto col = lxw_col_t(cell.column);
        // Values only: write_string never makes a formula of a text that starts with "=".
        const QByteArray text = cell.isNumber ? QByteArray() : cell.text.toUtf8();
        if (cell.columnSpan > 1) {
            result = worksheet_merge_range(sheet, row, col, row,
                                           lxw_col_t(cell.column + cell.columnSpan - 1),
                                           text.constData(), f);
        } else if (!cell.isNumber) {
            result = worksheet_write_string(sheet, row, col, text.constData(), f);
        }
        if (result == LXW_NO_ERROR && cell.isNumber)
            result = worksheet_write_number(sheet, row, col, cell.number, f);
        if (result != LXW_NO_ERROR)
            break;
    }
    const lxw_error closed = workbook_close(book);
    if (result == LXW_NO_ERROR)
        result = closed;
    if (result != LXW_NO_ERROR) {
        QFile::remove(tmp);
        if (error)
            *error = QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    if (std::rename(tmpName.constData(), QFile::encodeName(fileName).constData()) != 0) {
        QFile::remove(tmp);
        if (error)
            *error = QStringLiteral("Cannot write %1").arg(fileName);
        return false;
    }
    return true;
}

namespace {

QString csvField(const QString &text)
{
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n')
        && !text.contains(u'\r')) {
        return text;
    }
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

bool CsvOutput::write(const SheetGrid &grid, const QString &fileName, QString *error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.write("\xEF\xBB\xBF");
    size_t next = 0;
    QString line;
    for (int r = 0; r < grid.rowCount; ++r) {
        QStringList fields(grid.columnCount);
        for (; next < grid.cells.size() && grid.cells[next].row == r; ++next) {
            const SheetCell &c = grid.cells[next];
            fields[c.column] = csvField(c.text);
        }
        line = fields.join(u';');
        line += u'\n';
        file.write(line.toUtf8());
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace norvane::report
