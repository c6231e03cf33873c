/*
 * Builds the SQL texts of the console as plain strings; nothing here runs a statement. The
 * selection is a list of table and field pairs that persists between calls: Rebuild only adds to
 * it, RemoveTable and RemoveField blank entries, and SelectText joins what is left with the FROM
 * list last set by Rebuild. Names go into the statements exactly as given, without quoting. The
 * free functions keep no state.
 */
#include "ExcuterSql.h"

#include <cmath>

namespace norvane::management {

namespace {

const QString kSqlLineBreak = QStringLiteral("\r\n");

} // namespace

void ExcuterSelect::RemoveTable(const QString &table)
{
    for (TabRec &r : SQLSel) {
        if (r.TableName == table) {
            r.TableName.clear();
            r.FieldName.clear();
        }
    }
}

void ExcuterSelect::RemoveField(const QString &table, const QString &field)
{
    for (TabRec &r : SQLSel) {
        if (r.TableName == table && r.FieldName == field) {
            r.TableName.clear();
            r.FieldName.clear();
            return;
        }
    }
}

void ExcuterSelect::Rebuild(const QStringList &checkedTables, const QString &currentTable,
                            bool currentChecked, const QStringList &checkedFields)
{
    // The FROM list is replaced even when the early return below leaves the columns untouched.
    SQLFrom = checkedTables.join(QLatin1Char(','));
    if (!currentChecked || currentTable.isEmpty())
        return;
    for (const QString &field : checkedFields) {
        bool held = false;
        // Blanked entries never match because currentTable is not empty here, so a field that was
        // removed and ticked again is appended at the end of the column order.
        for (const TabRec &r : SQLSel)
            held = held || (r.TableName == currentTable && r.FieldName == field);
        if (!held)
            SQLSel.push_back({currentTable, field, QString()});
    }
}

QString ExcuterSelect::ColumnList() const
{
    QString list;
    for (const TabRec &r : SQLSel) {
        // Skips the blanked entries, so two live columns around a removed one still give "a.id ,
        // b.name".
        if (r.TableName.isEmpty() || r.FieldName.isEmpty())
            continue;
        if (!list.isEmpty())
            list += QStringLiteral(" , ");
        list += r.TableName + u'.' + r.FieldName;
    }
    return list;
}

QString ExcuterSelect::SelectText() const
{
    const QString columns = ColumnList();
    if (columns.isEmpty())
        return QString();
    return QStringLiteral("Select ") + kSqlLineBreak + columns + kSqlLineBreak
           + QStringLiteral("From ") + kSqlLineBreak + SQLFrom;
}

QString TableListSql(bool sqlite)
{
    // In LIKE a bare underscore matches any character; the escape makes it literal, so a table
    // named "sqlitedata" stays in the list.
    if (sqlite)
        return QStringLiteral("SELECT name AS table_name FROM sqlite_master WHERE type = 'table'"
                              " AND name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY name");
    return QStringLiteral("SELECT table_name FROM information_schema.tables"
                          " WHERE table_type = 'BASE TABLE' AND table_schema NOT IN"
                          " ('pg_catalog', 'information_schema') ORDER BY table_name");
}

QString FieldListSql(const QString &table)
{
    return QStringLiteral(" select * from ") + table + QStringLiteral(" where 1=2");
}

QString DropTablesScript(const QStringList &tables)
{
    QString text;
    for (const QString &t : tables)
        text += QStringLiteral("Drop table ") + t.trimmed() + u';' + kSqlLineBreak;
    return text;
}

QString EmptyTablesScript(const QStringList &tables)
{
    QString text;
    for (const QString &t : tables)
        text += QStringLiteral("Delete from  ") + t + u';' + kSqlLineBreak;
    return text;
}

QString FixMySql(QString text)
{
    text.remove(u'[');
    text.remove(u']');
    // Must come before the replacements, which are case-sensitive and look for lower-case text.
    text = text.toLower();
    text.replace(QStringLiteral("dbo.dayname"), QStringLiteral("dbo.daynames"));
    text.remove(QStringLiteral("dbo."));
    text.replace(QStringLiteral("count ("), QStringLiteral("count("));
    return text;
}

int ResizeColumnWidth(int gridWidth, int columns, int size)
{
    if (size >= 1)
        return size;
    if (columns <= 0)
        return 0;
    // For example, 800 wide with 3 columns gives 267 - 5 = 262.
    return int(std::lround(double(gridWidth) / columns)) - 5;
}

QStringList FilterNames(const QStringList &names, const QString &search)
{
    const QString s = search.trimmed();
    if (s.isEmpty())
        return names;
    QStringList out;
    for (const QString &n : names) {
        if (n.contains(s, Qt::CaseInsensitive))
            out << n;
    }
    return out;
}

} // namespace norvane::management
