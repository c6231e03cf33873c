#pragma once
// What the barcode label screen does, without widgets: the rows of its text grid (code, name,
// number of labels, price), the edit and validated states, filling rows from a receiving voucher
// or a purchase invoice, and one print job of the label template "460" per valid row.
//
//   BarCodePrintModel labels;
//   labels.fill(15, 1);             // the lines of receiving voucher 15, then Save
//   const int jobs = labels.print();
#include <QList>
#include <QObject>
#include <QString>

namespace norvane::stock::labels {

namespace LabelMsg {
enum : int { ItemNo = 1, ItemName = 2, Copies = 3, Price = 4, SaveFirst = 5 };
}

struct LabelRow {
    QString code;
    QString name;
    QString copies;
    QString price;
    bool operator==(const LabelRow &) const = default;
};

enum LabelColumn { ColCode = 0, ColName = 1, ColCopies = 2, ColPrice = 3 };

class BarCodePrintModel : public QObject
{
    Q_OBJECT
public:
    static inline const QString ScreenKey = QStringLiteral("Bar_Code_Print");

    // One empty row, in edit mode.
    explicit BarCodePrintModel(QObject *parent = nullptr);

    const QList<LabelRow> &rows() const { return m_rows; }
    int rowCount() const { return int(m_rows.size()); }
    int current() const { return m_current; }
    // fBrowse: the rows were validated by Save and may be printed.
    bool validated() const { return m_browse; }
    // At most one row, with an empty code.
    bool isEmpty() const;

    // The characters a column takes from the keyboard (Backspace aside): digits in the code
    // column, digits and "." in the number and price columns, none in the name column.
    static bool allowsChar(int column, QChar c);

    // A typed change of a cell; a code that is not empty fills the name and the default unit's
    // price. Any typing starts edit mode.
    void setCell(int row, int column, const QString &text);
    QString cell(int row, int column) const;
    // Edit mode (any key in the grid but Enter).
    void startEdit();
    // Selecting a row above the last one drops the last row when its code is empty.
    void select(int row);

    void add();
    void deleteCurrent();
    void clear();
    // The Edit right (refusal box and abort without it), then every row's code must name an
    // item; the first that does not keeps edit mode, without a message. Answers validated().
    bool save();
    // Down on the last row: in edit mode Save, then, when validated, Add.
    void downOnLastRow();
    // Space in the code column: the item picker; a chosen item fills the row.
    bool pickItem(int row);
    // "Add inv.": message 5 in edit mode with rows; else the vendor bill search and its lines.
    bool addInvoice();
    // The document's lines (type 1 with the units' prices, type 5 with the lines' prices) into
    // the grid, replacing an empty grid or after the rows, then Save.
    void fill(int transId, int transType);

    // Message 5 in edit mode; else template "460" for the label printer and one job per row
    // whose code is an item and whose number of labels is a whole number above 0. Answers the
    // jobs printed.
    int print();

    // The price as the label prints it: at least one digit before the point and two after.
    static QString labelPrice(const QString &cell, bool *ok = nullptr);
    // The number of labels of a cell: its whole number, 0 when it is none.
    static int labelCopies(const QString &cell);

signals:
    // EnableCtls: Add and Delete with validated rows, Save in edit mode.
    void browseChanged(bool validated);
    void rowsChanged();
    void currentChanged(int row, int column);

private:
    void setBrowse(bool on);
    void setCurrent(int row, int column);
    void fillItem(int row, bool arabicName);
    QString itemName(const QString &code, bool arabic) const;
    QString defaultUnitPrice(const QString &code) const;

    QList<LabelRow> m_rows;
    int m_current = 0;
    bool m_browse = false;
};

} // namespace norvane::stock::labels
