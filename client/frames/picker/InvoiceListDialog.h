#pragma once
// The window shape of the invoice lists and pickers of purchasing and sales: a read-only grid
// over one data set, an optional filter row above it and the buttons below it. The grid has the
// keyboard as the window shows; Tab goes from the grid to the boxes and buttons and back. Enter
// is OK wherever the keyboard is (the filter boxes too) and Esc cancels; Space in the grid is
// the window's own (gridSpace); a double-click on the grid is OK where the window allows it.
#include <QDialog>

#include <memory>

class QHBoxLayout;
class QVBoxLayout;

namespace n47 {
class Tk47SpeedButton;
class TsDBGridMod;
} // namespace n47
namespace norvane::data {
class DataSet;
class DataSource;
} // namespace norvane::data

namespace norvane::frames::picker {

// Adds a read-only column of that field with its Arabic and English titles.
void addGridColumn(n47::TsDBGridMod *grid, const char *field, const QString &arabic,
                   const QString &english, int width, bool visible = true);

class InvoiceListDialog : public QDialog
{
    Q_OBJECT
public:
    // The window's object name, its titles, and whether it has an OK button.
    InvoiceListDialog(const QString &name, const QString &titleA, const QString &titleE,
                      bool withOk, QWidget *parent = nullptr);
    ~InvoiceListDialog() override;

    data::DataSet &rows() const { return *m_shown; }
    // Shows a data set that a screen's model owns instead of the window's own; null goes back
    // to the window's own (before the model's data set goes).
    void showRows(data::DataSet *rows);
    void addColumn(const char *field, const QString &arabic, const QString &english, int width,
                   bool visible = true);
    // A column showing fieldA in Arabic and fieldE in English.
    void addBiColumn(const char *fieldA, const char *fieldE, const QString &arabic,
                     const QString &english, int width);
    // Takes the column of that field out of view, when there is one.
    void hideColumn(const char *field);
    // Shows the titles of the interface language and lays the window out in its direction.
    void applyLanguage();

    n47::TsDBGridMod *Grid;
    n47::Tk47SpeedButton *btnOk = nullptr;
    n47::Tk47SpeedButton *btnCancel;
    bool okOnDoubleClick = true;

protected:
    // OK: the current row is the answer. Screens that act instead override it.
    virtual void onOk() { accept(); }
    // Space in the grid: true when the window took it (its Browse).
    virtual bool gridSpace() { return false; }
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QVBoxLayout *m_body;
    QHBoxLayout *m_buttons;

private:
    std::unique_ptr<data::DataSet> m_rows;
    data::DataSet *m_shown;
    data::DataSource *m_source;
    QString m_titleA, m_titleE;
};

} // namespace norvane::frames::picker
