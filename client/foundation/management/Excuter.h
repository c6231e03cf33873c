#pragma once
// The maintenance console: the tables of the server's database, a SELECT built from ticked
// tables and fields, queries shown in a grid, and scripts run on the server line by line or as
// one text. It opens only for an administrator (all six flags) who knows the access code; the
// server's own guard decides what its statements may do.
#include "ExcuterSql.h"

#include <QWidget>

#include <functional>
#include <memory>

class QListWidget;
class QPlainTextEdit;
class QProgressBar;

namespace n47 {
class Tk47CheckBox;
class Tk47Edit;
class Tk47Form;
class Tk47RadioButton;
class Tk47SpeedButton;
class TsDBGridMod;
} // namespace n47
namespace norvane::data {
class DataSet;
class DataSource;
} // namespace norvane::data

namespace norvane::management {

class TExcuterForm : public QWidget
{
    Q_OBJECT
public:
    explicit TExcuterForm(QWidget *parent = nullptr);
    ~TExcuterForm() override;

    // Asks the server which engine it runs and ticks that catalogue.
    void CheckEngine();

    // Loads the table list from the catalogue of the ticked engine.
    void RefreshTables();
    // A click on a table: a checked one loads its fields and becomes the current table, an
    // unchecked one loses its columns.
    void TableClicked(int row);
    // A click on a field: an unchecked one loses its column; the editor gets the new SELECT.
    void FieldClicked(int row);
    void CheckAllFields(bool on);
    void CheckAllTables(bool on);
    void SortTables(bool on);
    void SortFields(bool on);
    // One point larger (+1) or smaller (-1).
    void StepTablesFont(int step);
    void StepFieldsFont(int step);
    void SearchTables(const QString &text);
    void SearchFields(const QString &text);

    // Runs the editor's text as a query into the grid.
    void Query();
    // Runs the editor's text on the server; false when nothing ran or a call raised.
    bool Script();
    void WriteDropScript();
    void WriteEmptyScript();
    void StripComments();
    void FixMySqlText();
    void ResetMemo();
    void SaveMemo();
    // Makes the folder of the home named in txtFolder.
    void ImportFromServer();

    // Lets pending events through before a line of a long script (the line's index).
    std::function<void(int line)> ProcessEvents;

    ExcuterSelect Selection;
    QString CurrentTable;
    int CurrItemIndex = -1;
    int CurrentFieldIndex = -1;
    QStringList tblitems;
    QStringList Fieldsitems;

    data::DataSet *DB() const { return m_db.get(); }
    n47::Tk47CheckBox *chIgnoreError;
    n47::Tk47SpeedButton *btnOpenDB;
    n47::Tk47RadioButton *chSQLite;
    n47::Tk47RadioButton *chPostgreSQL;
    QListWidget *cbTabName2;
    n47::Tk47CheckBox *cbSorttable;
    n47::Tk47CheckBox *ChCheckAllTables;
    n47::Tk47Edit *edtSearchTb;
    QListWidget *cbFieldName2;
    n47::Tk47CheckBox *cbCheckAll;
    n47::Tk47CheckBox *cbSortField;
    n47::Tk47Edit *edtSearchfld;
    QPlainTextEdit *memo1;
    n47::Tk47SpeedButton *btnClear;
    n47::Tk47SpeedButton *btnResetMemo;
    n47::Tk47SpeedButton *btnQuery;
    n47::Tk47SpeedButton *btnFixMySql;
    n47::Tk47SpeedButton *btnScript;
    n47::Tk47SpeedButton *btnComnt;
    n47::Tk47SpeedButton *btnEmpty;
    n47::Tk47SpeedButton *btnDel;
    n47::Tk47SpeedButton *btnSave;
    n47::Tk47CheckBox *chkEachlinecommand;
    n47::TsDBGridMod *dbg;
    QPlainTextEdit *MemoError;
    n47::Tk47CheckBox *cbResizeColumn;
    n47::Tk47Edit *edtclSize;
    n47::Tk47SpeedButton *btnImportFromServer;
    n47::Tk47Edit *txtFolder;
    QProgressBar *bar;
    n47::Tk47SpeedButton *btn_Cancel;
    n47::Tk47Form *Fx;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QStringList shownEntries(const QListWidget *list, bool checkedOnly) const;
    void fillList(QListWidget *list, const QStringList &names);
    void loadFields(const QString &table);
    void rebuildSelection();
    void showFailure(const std::exception &e, const QString &separator);
    void addErrorEntry(const std::exception &e, const QString &statement, bool guarded);

    std::unique_ptr<data::DataSet> m_db;
    data::DataSource *m_source;
    bool m_running = false;
    bool m_closeAsked = false;
};

// The console's access code: the client ini's [Maintenance] AccessCode, with its default.
QString ExcuterAccessCode();

// Asks the access code and opens one more console for an administrator who gives it; nothing
// happens otherwise.
void OpenExcuter();

// The main window's maintenance entry.
void registerExcuter();

} // namespace norvane::management
