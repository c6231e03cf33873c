#pragma once
// A record set opened by Tk47AdoConnection::OpenRecordSet: the rows of one statement with a
// current-row cursor and field lookup by name (ignoring case). The rows are read at open;
// Requery() reads them again.
#include "platform/db/Connection.h"

#include <QString>
#include <QVariant>

namespace n47 {

class Tk47AdoConnection;

class Tk47RecordSet
{
public:
    Tk47RecordSet(Tk47AdoConnection *connection, QString commandText, bool readOnly,
                  norvane::db::Result rows);
    ~Tk47RecordSet();
    Tk47RecordSet(const Tk47RecordSet &) = delete;
    Tk47RecordSet &operator=(const Tk47RecordSet &) = delete;

    const QString &CommandText() const { return m_commandText; }
    bool ReadOnly() const { return m_readOnly; }

    int RecordCount() const { return int(m_rows.rowCount()); }
    bool IsEmpty() const { return m_rows.rowCount() == 0; }
    // 1-based number of the current row; 0 when empty.
    int RecNo() const { return IsEmpty() ? 0 : int(m_row) + 1; }
    bool Eof() const { return m_row >= m_rows.rowCount(); }
    bool Bof() const { return m_bof; }
    void First();
    void Next();
    void Prior();
    void Last();
    // Moves to the first row whose field equals the value (texts ignoring case); false when none.
    bool Locate(QStringView field, const QVariant &value);

    int FieldCount() const { return m_rows.columnCount(); }
    QString FieldName(int index) const { return m_rows.column(index).name; }
    const norvane::db::Column &FieldDef(int index) const { return m_rows.column(index); }
    // The value of a field of the current row; invalid at the end.
    QVariant Fields(int index) const { return Eof() ? QVariant() : m_rows.value(m_row, index); }
    // Typed reads of the current row without a QVariant; 0 or "" at the end or on NULL.
    qint64 AsInteger(int index) const { return Eof() ? 0 : m_rows.integer(m_row, index); }
    norvane::Currency AsCurrency(int index) const
    {
        return Eof() ? norvane::Currency() : m_rows.money(m_row, index);
    }
    QString AsString(int index) const { return Eof() ? QString() : m_rows.text(m_row, index); }
    // By name, ignoring case; throws n47::Exception "Field '<name>' not found" when missing.
    QVariant FieldByName(QStringView name) const;
    // -1 when there is no such field.
    int FindField(QStringView name) const { return m_rows.indexOf(name); }

    // Reads the rows again (the cursor goes to the first row). Errors propagate.
    void Requery();
    // All rows, for data sets that take them over.
    const norvane::db::Result &Rows() const { return m_rows; }

private:
    friend class Tk47AdoConnection;
    Tk47AdoConnection *m_connection;
    QString m_commandText;
    bool m_readOnly;
    norvane::db::Result m_rows;
    qsizetype m_row = 0;
    bool m_bof = true;
};

} // namespace n47
