/*
 * Lets the package exporters read and run SQL over the client's data path, turning a failure into
 * a db::Error exception. select() writes the values into the text, opens it as a data set and
 * copies the rows into a db::Result.
 */
#include "client/exchange/DataPathReader.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "platform/db/Dialect.h"

namespace norvane::exchange {

QString WithLiterals(const QString &sql, const QVariantList &values)
{
    const db::Dialect dialect(db::Engine::SQLite);
    QString text;
    qsizetype next = 0;
    for (const QChar c : sql) {
        // Values are used in order, and a '?' left over once they run out is kept: "a=? and b=?"
        // with the single value 5 becomes "a=5 and b=?".
        if (c == u'?' && next < values.size())
            text += dialect.literal(values.at(next++));
        else
            text += c;
    }
    return text;
}

db::Result DataPathReader::select(const QString &provider, const QString &sql,
                                  const QVariantList &values)
{
    data::DataSet ds;
    QString error;
    if (!dataaccess::OpenQueryGetError(ds, provider, WithLiterals(sql, values), error))
        throw db::Error(error);
    db::Result result;
    QList<db::Column> columns;
    for (int c = 0; c < ds.fieldCount(); ++c) {
        db::Column column;
        column.name = ds.field(c)->fieldName();
        columns << column;
    }
    // Cells are addressed by column index below, so the columns are set first.
    result.setColumns(columns);
    result.reserveRows(ds.recordCount());
    for (int row = 0; row < ds.recordCount(); ++row) {
        for (int c = 0; c < ds.fieldCount(); ++c)
            result.cells(c).addVariant(ds.valueAt(row, ds.field(c)));
        result.finishRow();
    }
    return result;
}

void DataPathReader::execute(const QString &sql)
{
    QString error;
    if (!dataaccess::RemoteExecGetError(sql, error))
        throw db::Error(error);
}

} // namespace norvane::exchange
