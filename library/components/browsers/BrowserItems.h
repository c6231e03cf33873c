#pragma once
// The columns of the record browsers and the pieces of their statements that take typed text.
// Typed search and filter texts always reach the database as quoted literals (their LIKE
// wildcards escaped), never as SQL.
#include "platform/data/DataTypes.h"
#include "platform/db/Dialect.h"

#include <QString>
#include <QVariant>

namespace n47 {

enum TxDatabaseType { dtUnknown, dtSqlServer, dtOracle };
enum TxFieldClasses { fcStandard, fcDate, fcTime };

class Tk47BrowserItem
{
public:
    const QString &FieldName_a() const { return m_fieldA; }
    const QString &FieldName_e() const { return m_fieldE; }
    // Also sets the caption of that language when it is empty (or the name is), and the width
    // to 10 when it is 0.
    void SetFieldName_a(const QString &name);
    void SetFieldName_e(const QString &name);
    QString Caption_a, Caption_e;
    int Width = 0;       // share of the window width; 0 hides the column
    QString SourceTable; // put before the column name with a "."
    // fcDate: an integer yyyymmdd date; fcTime: an integer hhmm time, whatever DataType says.
    TxFieldClasses FieldClass = fcStandard;
    norvane::data::FieldType DataType = norvane::data::FieldType::String;
    QString InputText;
    QVariant Value; // after OK: the column's value in the chosen row

    // The column name of a language, after the table when one is set.
    QString ColumnName(bool rightToLeft) const;
    QString FieldNameOf(bool rightToLeft) const;
    // The name of the column in a result set: the field name without any qualifier.
    QString ResultName(bool rightToLeft) const;
    // The type of the item's field in a browser window.
    norvane::data::FieldType WindowFieldType() const;

private:
    void setFieldName(QString &field, QString &caption, const QString &name);
    QString m_fieldA, m_fieldE;
};
using Tk47AdoBrowserItem = Tk47BrowserItem;
using Tk47ClientBrowserItem = Tk47BrowserItem;

// The digits a typed date is searched by: yyyymmdd with a year, mmdd with a month, else dd.
QString DateSearchDigits(const QString &typed);
// The conditions joined with " AND ".
QString JoinConditions(const QStringList &conditions);

// The messages the browsers share.
QString NoFieldsMessage();
QString ConnectionNotOpenMessage();
QString NoRemoteServerMessage();

} // namespace n47
