#include "platform/report/SheetOutput.h"

#include "platform/report/PreparedReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QTemporaryFile>
#include <algorithm>
#include <array>
#include <cstdio>
#include <xlsxwriter.h>

namespace norvane::report {

namespace {

// Edges closer than this (units) are one edge: objects placed a pixel apart share a column.
constexpr double kEdgeTolerance = 3.0;

// Where a text stands on the stacked pages (units), then on the grid, and how it looks.
struct TextPlace {
    double left;
    double right;
    double top;
    int row;
    int column;
    int span;
    int align;
    bool bold;
};

// The distinct values seen, kept sorted. Texts share their edges, so the values are few next
// to the texts, and they mostly come in order.
class DistinctValues {
public:
    void add(double v)
    {
        if (!m_values.empty() && v >= m_values.back()) {
            if (v != m_values.back())
                m_values.push_back(v);
            return;
        }
        const auto it = std::lower_bound(m_values.begin(), m_values.end(), v);
        if (it == m_values.end() || *it != v)
            m_values.insert(it, v);
    }
    std::vector<double> take() { return std::move(m_values); }

private:
    std::vector<double> m_values;
};

// Sorted edge values grouped into clusters; a value maps to the cluster that holds it.
class Edges {
public:
    explicit Edges(const std::vector<double> &sortedValues)
    {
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
        static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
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

SheetGrid SheetGrid::build(const PreparedReport &report, bool rightToLeft,
                           const std::function<void(int)> &progress)
{
    SheetGrid grid;
    grid.rightToLeft = rightToLeft;
    // The texts in layout order and, beside them, where each stands and how it looks.
    std::vector<QString> texts;
    std::vector<TextPlace> places;
    DistinctValues xs;
    DistinctValues ys;
    double offset = 0;
    for (int p = 0; p < report.pageCount(); ++p) {
        const QSizeF size = report.pageSizeMm(p);
        const double width = size.width() / 25.4 * 96.0;
        report.forEachText(p, [&](const PageText &t) {
            if (t.text.isEmpty())
                return;
            double left = t.rect.left();
            double right = t.rect.right();
            if (rightToLeft) {
                left = width - t.rect.right();
                right = width - t.rect.left();
            }
            const double top = offset + t.rect.top();
            places.push_back({left, right, top, 0, 0, 0, int(t.align), t.bold});
            texts.push_back(t.text);
            xs.add(left);
            xs.add(right);
            ys.add(top);
        });
        offset += size.height() / 25.4 * 96.0;
        if (p == 0) {
            // Pages of a report are much alike: room for as many texts on each as on the first.
            const size_t guess = places.size() * size_t(report.pageCount());
            places.reserve(guess);
            texts.reserve(guess);
        }
        if (progress)
            progress(p + 1);
    }
    const Edges columns(xs.take());
    const Edges rows(ys.take());
    grid.columnCount = qMax(0, columns.count() - 1);
    grid.rowCount = rows.count();
    for (int c = 0; c < grid.columnCount; ++c)
        grid.columnWidths.push_back(columns.at(c + 1) - columns.at(c));
    if (grid.columnCount == 0 && !places.empty()) {
        grid.columnCount = 1;
        grid.columnWidths.push_back(places.front().right - places.front().left);
    }

    // Each text's place on the grid; then the cells by row and column, ties in layout order:
    // counted into their rows (in layout order), each row's few cells sorted by column.
    std::vector<int> rowStart(size_t(grid.rowCount) + 1, 0);
    for (TextPlace &t : places) {
        t.row = rows.indexOf(t.top);
        t.column = qBound(0, columns.indexOf(t.left), grid.columnCount - 1);
        const int end = qBound(t.column + 1, columns.indexOf(t.right), grid.columnCount);
        t.span = end - t.column;
        ++rowStart[size_t(t.row) + 1];
    }
    for (size_t r = 1; r < rowStart.size(); ++r)
        rowStart[r] += rowStart[r - 1];
    std::vector<int> order(places.size());
    {
        std::vector<int> next(rowStart.begin(), rowStart.end() - 1);
        for (size_t i = 0; i < places.size(); ++i)
            order[size_t(next[size_t(places[i].row)]++)] = int(i);
    }
    for (size_t r = 0; r + 1 < rowStart.size(); ++r) {
        // A row holds a few cells: an insertion sort, stable and without a buffer.
        for (int i = rowStart[r] + 1; i < rowStart[r + 1]; ++i) {
            const int moving = order[size_t(i)];
            const int column = places[size_t(moving)].column;
            int j = i;
            for (; j > rowStart[r] && places[size_t(order[size_t(j - 1)])].column > column; --j)
                order[size_t(j)] = order[size_t(j - 1)];
            order[size_t(j)] = moving;
        }
    }
    // Two texts in one cell: the second joins the first; a span never covers the next text.
    grid.cells.reserve(order.size());
    for (const int i : order) {
        const TextPlace &t = places[size_t(i)];
        if (!grid.cells.empty() && grid.cells.back().row == t.row) {
            SheetCell &prev = grid.cells.back();
            if (prev.column == t.column) {
                prev.text += u' ' + texts[size_t(i)];
                prev.isNumber = false;
                prev.columnSpan = qMax(prev.columnSpan, t.span);
                continue;
            }
            prev.columnSpan = qMin(prev.columnSpan, t.column - prev.column);
        }
        SheetCell &cell = grid.cells.emplace_back();
        cell.row = t.row;
        cell.column = t.column;
        cell.columnSpan = t.span;
        cell.text = std::move(texts[size_t(i)]);
        cell.bold = t.bold;
        cell.align = t.align;
        const bool padded = cell.text.front().isSpace() || cell.text.back().isSpace();
        cell.isNumber = parseNumber(padded ? cell.text.trimmed() : cell.text, &cell.number,
                                    &cell.numberFormat);
    }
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
    QHash<FormatKey, lxw_format *> formats;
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
