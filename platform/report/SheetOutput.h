#pragma once
// Spreadsheet outputs of a prepared report: the text items of all pages laid on one grid built
// from their edges (pages stacked, no page breaks), then written as XLSX through libxlsxwriter
// or as CSV. Both write under a temporary name and rename, so a failure leaves no partial file.
#include <QString>
#include <functional>
#include <vector>

namespace norvane::report {

class PreparedReport;

struct SheetCell {
    int row = 0;
    int column = 0;
    int columnSpan = 1;
    QString text;
    bool isNumber = false;
    double number = 0;
    QString numberFormat; // "#,##0.00" and the like, as the text showed it
    bool bold = false;
    int align = 0; // Qt::Alignment of the text
};

class SheetGrid
{
public:
    // Right to left: columns counted from the page's right edge (an Arabic report).
    static SheetGrid build(const PreparedReport &report, bool rightToLeft,
                           const std::function<void(int page)> &progress = {});
    // The same grid without holding it: `begin` gets its shape (no cells), then `cells` its
    // cells a few rows at a time, by row and then column, as the pages are read.
    static void stream(const PreparedReport &report, bool rightToLeft,
                       const std::function<void(const SheetGrid &shape)> &begin,
                       const std::function<void(std::vector<SheetCell> &cells)> &cells,
                       const std::function<void(int page)> &progress = {});

    int rowCount = 0;
    int columnCount = 0;
    bool rightToLeft = false;
    std::vector<double> columnWidths; // units (1/96 inch)
    std::vector<SheetCell> cells;     // by row, then column

    // Whether a shown text is a number ("1,250.50", "-3", "12.5"); codes with leading zeros
    // stay texts. The format keeps the grouping and the decimals shown.
    static bool parseNumber(const QString &text, double *value, QString *format);
};

// Most text items of the report read right to left.
bool isRightToLeftReport(const PreparedReport &report);

class XlsxOutput
{
public:
    static bool write(const SheetGrid &grid, const QString &fileName, QString *error = nullptr);
    // The report's grid as it streams: a long report costs no more memory than a short one.
    static bool write(const PreparedReport &report, bool rightToLeft, const QString &fileName,
                      QString *error = nullptr,
                      const std::function<void(int page)> &progress = {});
};

class CsvOutput
{
public:
    // ";" between cells, UTF-8 with a byte-order mark, quotes doubled.
    static bool write(const SheetGrid &grid, const QString &fileName, QString *error = nullptr);
};

} // namespace norvane::report
