#include "platform/report/SheetOutput.h"

#include "platform/report/PreparedReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringEncoder>
#include <QTemporaryFile>
#include <algorithm>
#include <array>
#include <optional>
#include <cstdio>
#include <xlsxwriter.h>

namespace norvane::report {

namespace {

// Edges closer than this (units) are one edge: objects placed a pixel apart share a column.
constexpr double kEdgeTolerance = 3.0;

// The distinct values seen, kept sorted. Texts share their edges, so the values are few next
// to the texts, and they mostly come in order or repeat the row before: a column's edges come
// again in the same order on every row, so the value after the last one found is tried first.
class DistinctValues
{
public:
    void add(double v)
    {
        if (m_values.empty() || v > m_values.back()) {
            m_last = m_values.size();
            m_values.push_back(v);
            return;
        }
        if (m_last + 1 < m_values.size() && m_values[m_last + 1] == v) {
            ++m_last;
            return;
        }
        if (m_values[m_last] == v)
            return;
        const auto it = std::lower_bound(m_values.begin(), m_values.end(), v);
        m_last = size_t(it - m_values.begin());
        if (it == m_values.end() || *it != v)
            m_values.insert(it, v);
    }
    size_t size() const { return m_values.size(); }
    void reserve(size_t n) { m_values.reserve(n); }
    std::vector<double> take() { return std::move(m_values); }

private:
    std::vector<double> m_values;
    size_t m_last = 0; // where the last value added stands
};

// Sorted edge values grouped into clusters; a value maps to the cluster that holds it.
class Edges
{
public:
    explicit Edges(const std::vector<double> &sortedValues)
    {
        m_starts.reserve(sortedValues.size());
        for (double v : sortedValues) {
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
    qint64 mantissa = 0; // the digits without the point, while they are few enough
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            ++digits;
            mantissa = mantissa * 10 + (c.unicode() - u'0');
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
        for (++i; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            ++decimals;
            if (digits + decimals <= 15)
                mantissa = mantissa * 10 + (text[i].unicode() - u'0');
        }
        if (decimals == 0)
            return false;
    }
    if (i != n)
        return false;
    double v = 0;
    if (digits + decimals <= 15) {
        // Both numbers are exact doubles, so the one division rounds as reading the text does.
        static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        v = double(mantissa) / kPowers[decimals];
        if (intStart > 0)
            v = -v;
    } else {
        QString plain = text;
        plain.remove(u',');
        bool ok = false;
        v = plain.toDouble(&ok);
        if (!ok)
            return false;
    }
    if (value)
        *value = v;
    if (format) {
        // The few formats in use, made once.
        static const auto formats = [] {
            std::array<std::array<QString, 8>, 2> f;
            for (int g = 0; g < 2; ++g) {
                for (int d = 0; d < 8; ++d) {
                    f[g][d] = (g ? QStringLiteral("#,##0") : QStringLiteral("0"))
                              + (d ? QStringLiteral(".") + QString(d, u'0') : QString());
                }
            }
            f[0][0].clear();
            return f;
        }();
        if (decimals < 8)
            *format = formats[grouped][decimals];
        else
            *format = (grouped ? QStringLiteral("#,##0") : QStringLiteral("0"))
                      + QStringLiteral(".") + QString(decimals, u'0');
    }
    return true;
}

bool isRightToLeftReport(const PreparedReport &report)
{
    int rtl = 0;
    int all = 0;
    for (int p = 0; p < report.pageCount() && p < 3; ++p) {
        report.forEachText(p, [&](const PageText &t) {
            if (t.text.isEmpty())
                return;
            ++all;
            rtl += t.rightToLeft;
        });
    }
    return all > 0 && rtl * 2 > all;
}

namespace {

// Where a page's text stands across the stacked pages, in units.
struct Edge {
    double left;
    double right;
    double top;
};

Edge edgeOf(const PageText &t, double pageWidth, double offset, bool rightToLeft)
{
    if (rightToLeft)
        return {pageWidth - t.rect.right(), pageWidth - t.rect.left(), offset + t.rect.top()};
    return {t.rect.left(), t.rect.right(), offset + t.rect.top()};
}

// A cell on its way: its place and the order it was laid out in.
struct RawCell {
    SheetCell cell;
    qint64 index;
};

// Complete rows of raw cells, sorted, into cells: two texts in one cell join, and a span never
// covers the next text of its row.
void mergeRows(std::vector<RawCell>::iterator from, std::vector<RawCell>::iterator to,
               std::vector<SheetCell> &out)
{
    for (; from != to; ++from) {
        SheetCell &c = from->cell;
        if (!out.empty() && out.back().row == c.row) {
            SheetCell &prev = out.back();
            if (prev.column == c.column) {
                prev.text += u' ' + c.text;
                prev.isNumber = false;
                prev.columnSpan = qMax(prev.columnSpan, c.columnSpan);
                continue;
            }
            prev.columnSpan = qMin(prev.columnSpan, c.column - prev.column);
        }
        out.push_back(std::move(c));
    }
}

} // namespace

void SheetGrid::stream(const PreparedReport &report, bool rightToLeft,
                       const std::function<void(const SheetGrid &shape)> &begin,
                       const std::function<void(std::vector<SheetCell> &cells)> &cells,
                       const std::function<void(int page)> &progress)
{
    // First the edges of every text: they make the columns and rows.
    SheetGrid shape;
    shape.rightToLeft = rightToLeft;
    DistinctValues xs;
    DistinctValues ys;
    std::optional<Edge> first;
    double offset = 0;
    for (int p = 0; p < report.pageCount(); ++p) {
        const QSizeF size = report.pageSizeMm(p);
        const double width = size.width() / 25.4 * 96.0;
        report.forEachText(
            p,
            [&](const PageText &t) {
                if (t.length == 0)
                    return;
                const Edge e = edgeOf(t, width, offset, rightToLeft);
                xs.add(e.left);
                xs.add(e.right);
                ys.add(e.top);
                if (!first)
                    first = e;
            },
            false);
        offset += size.height() / 25.4 * 96.0;
        // Pages of one report hold about as many rows: room for all of them at once.
        if (p == 0)
            ys.reserve(ys.size() * size_t(report.pageCount()) + 16);
    }
    const Edges columns(xs.take());
    const Edges rows(ys.take());
    shape.columnCount = qMax(0, columns.count() - 1);
    shape.rowCount = rows.count();
    for (int c = 0; c < shape.columnCount; ++c)
        shape.columnWidths.push_back(columns.at(c + 1) - columns.at(c));
    if (shape.columnCount == 0 && first) {
        shape.columnCount = 1;
        shape.columnWidths.push_back(first->right - first->left);
    }
    if (begin)
        begin(shape);

    // Then the cells a page at a time. Pages stack, so a page's rows follow the last page's;
    // only the last row may go on, and waits until the next page is placed.
    std::vector<RawCell> pending;
    std::vector<SheetCell> done;
    qint64 index = 0;
    offset = 0;
    for (int p = 0; p < report.pageCount(); ++p) {
        const QSizeF size = report.pageSizeMm(p);
        const double width = size.width() / 25.4 * 96.0;
        report.forEachText(p, [&](const PageText &t) {
            if (t.text.isEmpty())
                return;
            const Edge e = edgeOf(t, width, offset, rightToLeft);
            RawCell &r = pending.emplace_back();
            r.index = index++;
            SheetCell &cell = r.cell;
            cell.row = rows.indexOf(e.top);
            cell.column = qBound(0, columns.indexOf(e.left), shape.columnCount - 1);
            const int end = qBound(cell.column + 1, columns.indexOf(e.right), shape.columnCount);
            cell.columnSpan = end - cell.column;
            cell.text = t.text;
            cell.bold = t.bold;
            cell.align = int(t.align);
            // Read through the page's text: the cell's shares it, and would be copied first.
            const bool padded = t.text.front().isSpace() || t.text.back().isSpace();
            cell.isNumber =
                parseNumber(padded ? t.text.trimmed() : t.text, &cell.number, &cell.numberFormat);
        });
        offset += size.height() / 25.4 * 96.0;
        const bool last = p + 1 == report.pageCount();
        std::sort(pending.begin(), pending.end(), [](const RawCell &a, const RawCell &b) {
            if (a.cell.row != b.cell.row)
                return a.cell.row < b.cell.row;
            return a.cell.column != b.cell.column ? a.cell.column < b.cell.column
                                                  : a.index < b.index;
        });
        // Rows before the page's last are complete.
        auto open = pending.end();
        if (!last && !pending.empty()) {
            const int lastRow = pending.back().cell.row;
            open = std::find_if(pending.begin(), pending.end(),
                                [lastRow](const RawCell &r) { return r.cell.row == lastRow; });
        }
        done.clear();
        mergeRows(pending.begin(), open, done);
        pending.erase(pending.begin(), open);
        if (!done.empty() && cells)
            cells(done);
        if (progress)
            progress(p + 1);
    }
}

SheetGrid SheetGrid::build(const PreparedReport &report, bool rightToLeft,
                           const std::function<void(int)> &progress)
{
    SheetGrid grid;
    stream(
        report, rightToLeft, [&grid](const SheetGrid &shape) { grid = shape; },
        [&grid](std::vector<SheetCell> &cells) {
            for (SheetCell &c : cells)
                grid.cells.push_back(std::move(c));
        },
        progress);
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

// A cell's look: number format, bold and horizontal alignment.
struct FormatKey {
    QString numberFormat;
    bool bold;
    int h;
    bool operator==(const FormatKey &o) const
    {
        return bold == o.bold && h == o.h && numberFormat == o.numberFormat;
    }
};

size_t qHash(const FormatKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.numberFormat, k.bold, k.h);
}

lxw_format *formatFor(lxw_workbook *book, QHash<FormatKey, lxw_format *> &cache,
                      const SheetCell &cell)
{
    const int h = cell.align & Qt::AlignHorizontal_Mask;
    const FormatKey key{cell.numberFormat, cell.bold, h};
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

namespace {

// One sheet written through libxlsxwriter in constant memory: rows stream to disk in order and
// texts are written inline. Written under a temporary name, renamed when complete.
class XlsxSheet
{
public:
    XlsxSheet(const QString &fileName, QString *error) : m_fileName(fileName), m_error(error)
    {
        m_tmp = temporaryBeside(fileName, error);
        if (m_tmp.isEmpty()) {
            m_result = LXW_ERROR_CREATING_TMPFILE;
            return;
        }
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        m_tmpName = QFile::encodeName(m_tmp);
        m_book = workbook_new_opt(m_tmpName.constData(), &options);
        m_sheet = m_book ? workbook_add_worksheet(m_book, nullptr) : nullptr;
        if (!m_sheet)
            m_result = LXW_ERROR_MEMORY_MALLOC_FAILED;
    }

    void begin(const SheetGrid &shape)
    {
        if (!m_sheet)
            return;
        if (shape.rightToLeft)
            worksheet_right_to_left(m_sheet);
        for (int c = 0; c < int(shape.columnWidths.size()); ++c) {
            // Excel's width is in characters of about 7 pixels.
            worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c),
                                 qMax(0.5, shape.columnWidths[size_t(c)] / 7.0), nullptr);
        }
    }

    // Cells in row, then column order.
    void add(const std::vector<SheetCell> &cells)
    {
        for (const SheetCell &cell : cells) {
            if (m_result != LXW_NO_ERROR)
                return;
            lxw_format *f = lookOf(cell);
            const auto row = lxw_row_t(cell.row);
            const auto col = lxw_col_t(cell.column);
            // Values only: write_string never makes a formula of a text that starts with "=".
            const char *text = cell.isNumber ? "" : utf8(cell.text);
            if (cell.columnSpan > 1) {
                m_result = worksheet_merge_range(
                    m_sheet, row, col, row, lxw_col_t(cell.column + cell.columnSpan - 1), text, f);
            } else if (!cell.isNumber) {
                m_result = worksheet_write_string(m_sheet, row, col, text, f);
            }
            if (m_result == LXW_NO_ERROR && cell.isNumber)
                m_result = worksheet_write_number(m_sheet, row, col, cell.number, f);
        }
    }

    bool finish()
    {
        if (m_tmp.isEmpty())
            return false;
        if (!m_sheet) {
            if (m_book)
                workbook_close(m_book);
            QFile::remove(m_tmp);
            if (m_error)
                *m_error = QStringLiteral("Cannot create the spreadsheet");
            return false;
        }
        const lxw_error closed = workbook_close(m_book);
        if (m_result == LXW_NO_ERROR)
            m_result = closed;
        if (m_result != LXW_NO_ERROR) {
            QFile::remove(m_tmp);
            if (m_error)
                *m_error = QString::fromUtf8(lxw_strerror(m_result));
            return false;
        }
        if (std::rename(m_tmpName.constData(), QFile::encodeName(m_fileName).constData()) != 0) {
            QFile::remove(m_tmp);
            if (m_error)
                *m_error = QStringLiteral("Cannot write %1").arg(m_fileName);
            return false;
        }
        return true;
    }

private:
    // A cell's format. A row's cells take turns among a few looks (a text, an amount, a bold
    // heading), so the last few are kept and looked at before the workbook's table.
    lxw_format *lookOf(const SheetCell &cell)
    {
        for (const RecentLook &r : m_recent) {
            if (r.format && r.bold == cell.bold && r.align == cell.align
                && r.numberFormat == cell.numberFormat)
                return r.format;
        }
        RecentLook &r = m_recent[m_nextRecent];
        m_nextRecent = (m_nextRecent + 1) % m_recent.size();
        r.format = formatFor(m_book, m_formats, cell);
        r.bold = cell.bold;
        r.align = cell.align;
        r.numberFormat = cell.numberFormat;
        return r.format;
    }

    // The text in UTF-8, ending in a zero, in a buffer that serves every cell (the library
    // copies what it keeps).
    const char *utf8(const QString &text)
    {
        m_utf8.resize(m_encoder.requiredSpace(text.size()) + 1);
        char *end = m_encoder.appendToBuffer(m_utf8.data(), text);
        *end = 0;
        return m_utf8.constData();
    }

    QString m_fileName;
    QString *m_error;
    QString m_tmp;
    QByteArray m_tmpName;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_error m_result = LXW_NO_ERROR;
    QHash<FormatKey, lxw_format *> m_formats;
    struct RecentLook {
        lxw_format *format = nullptr;
        bool bold = false;
        int align = 0;
        QString numberFormat;
    };
    std::array<RecentLook, 4> m_recent;
    size_t m_nextRecent = 0;
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    QByteArray m_utf8;
};

} // namespace

bool XlsxOutput::write(const SheetGrid &grid, const QString &fileName, QString *error)
{
    XlsxSheet sheet(fileName, error);
    sheet.begin(grid);
    sheet.add(grid.cells);
    return sheet.finish();
}

bool XlsxOutput::write(const PreparedReport &report, bool rightToLeft, const QString &fileName,
                       QString *error, const std::function<void(int page)> &progress)
{
    XlsxSheet sheet(fileName, error);
    SheetGrid::stream(
        report, rightToLeft, [&sheet](const SheetGrid &shape) { sheet.begin(shape); },
        [&sheet](std::vector<SheetCell> &cells) { sheet.add(cells); }, progress);
    return sheet.finish();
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
