#pragma once
// The texts of the maintenance console, apart from its window: the SELECT built from ticked
// tables and fields, the catalogue queries of the two engines, the scripts that empty or drop
// tables, the MySQL rewrite, and the column width after a query.
#include <QString>
#include <QStringList>

#include <vector>

namespace norvane::management {

// One selected column. A removed column keeps its place with both names emptied.
struct TabRec {
    QString TableName;
    QString FieldName;
    QString FullName; // not used
};

class ExcuterSelect
{
public:
    // Empties every column of the table.
    void RemoveTable(const QString &table);
    // Empties the first column of the table with that field.
    void RemoveField(const QString &table, const QString &field);
    // The FROM list from the checked tables (in list order), and, when the current table is
    // checked, one new column per checked field of it that the selection does not hold yet.
    void Rebuild(const QStringList &checkedTables, const QString &currentTable,
                 bool currentChecked, const QStringList &checkedFields);
    // "Select " CR LF columns CR LF "From " CR LF tables; empty without columns.
    QString SelectText() const;
    QString ColumnList() const;

    std::vector<TabRec> SQLSel;
    QString SQLFrom;
};

// The statement that lists the base tables: SQLite's catalogue without its internal tables,
// or PostgreSQL's base tables outside the system schemas.
QString TableListSql(bool sqlite);
// " select * from <table> where 1=2": the fields of a table without its rows.
QString FieldListSql(const QString &table);

// "Drop table <entry trimmed>;" CR LF, and "Delete from  <entry>;" CR LF, per entry.
QString DropTablesScript(const QStringList &tables);
QString EmptyTablesScript(const QStringList &tables);

// Removes "[" and "]", lower-cases, "dbo.dayname" -> "dbo.daynames", removes "dbo.", closes up
// "count (".
QString FixMySql(QString text);

// The width of every column after a query: size when it is 1 or more, otherwise the grid's
// width shared among the columns, rounded, less 5.
int ResizeColumnWidth(int gridWidth, int columns, int size);

// The entries of the list that contain the trimmed search text (without regard to case); all
// of them for a blank search.
QStringList FilterNames(const QStringList &names, const QString &search);

} // namespace norvane::management
