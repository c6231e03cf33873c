/*
 * Fills the tables of a schema with predictable rows and reduces tables to checksums, so that a
 * copied database can be compared with its source across engines. Values depend on the column, the
 * stage and the row number alone, so repeated calls give the same data. For a checksum the whole
 * table is read, each cell is brought to a common text form, and the rows are sorted and hashed.
 * Further helpers count rows, look for absent tables or columns and read the day's log. No state
 * is kept between calls.
 */
#include "SampleRows.h"

#include "library/components/core/ProgramPaths.h"
#include "tests/support/TestHome.h"

#include <QCryptographicHash>
#include <QDate>

namespace norvane::test {

using schema::BaseType;

// Values are distinct within limits: a bit repeats every second row, and a tinyint starts again
// after 250 rows (row 250 gives 1, as row 0 does).
QVariant sampleValue(const schema::Column &column, schema::Stage stage, int row)
{
    const schema::ColumnType t = column.typeAt(stage);
    switch (t.base) {
    case BaseType::Bit:
        return row % 2;
    case BaseType::TinyInt:
        return row % 250 + 1;
    case BaseType::SmallInt:
        return row + 1;
    case BaseType::Integer:
        // Integer columns whose name ends in "date" hold a date as year, month and day digits.
        // Counting in calendar days keeps it valid: row 0 gives 20240311 and row 21 gives
        // 20240401.
        if (column.name.endsWith(QLatin1String("date"), Qt::CaseInsensitive)) {
            const QDate d = QDate(2024, 3, 11).addDays(row);
            return d.year() * 10000 + d.month() * 100 + d.day();
        }
        return 1000 + row;
    case BaseType::Money:
        // The step changes high and low digits together: row 1 has the raw value 12355679. The
        // cast makes the product 64 bits wide, so large row numbers do not overflow an int.
        return QVariant::fromValue(Currency::fromRaw(12345678 + qint64(row) * 10001));
    case BaseType::Float:
        return 0.25 + row;
    case BaseType::Decimal:
        return 0.5 + row;
    case BaseType::Text:
        return QStringLiteral("%1 نص عربي طويل 'مقتبس' text").arg(row);
    case BaseType::Varchar:
    case BaseType::NVarchar:
    case BaseType::Char:
        // The row number comes first so that cutting to the column length keeps it; with length 1,
        // rows 0 to 9 still differ, but row 10 gives "1" again.
        return QStringLiteral("%1سكر أبيض").arg(row).left(t.length);
    }
    return {};
}

void insertSampleRows(db::Connection &conn, const schema::Table &table, schema::Stage stage,
                      int count)
{
    QStringList names, marks;
    const auto columns = table.columnsAt(stage);
    for (const schema::Column *c : columns) {
        names << c->name;
        marks << QStringLiteral("?");
    }
    const QString sql = QStringLiteral("INSERT INTO ") + table.name + QStringLiteral(" (")
                        + names.join(u',') + QStringLiteral(") VALUES (") + marks.join(u',')
                        + QLatin1Char(')');
    for (int r = 0; r < count; ++r) {
        QVariantList values;
        for (const schema::Column *c : columns)
            values << sampleValue(*c, stage, r);
        // No transaction is opened here, so a caller that wants the rows committed together must
        // hold one.
        conn.exec(sql, values);
    }
}

namespace {
// NULL becomes \N and so differs from an empty text. Numbers are written with 12 significant
// digits, so 1.5 and the text "1.50" both give "1.5".
QString normalised(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("\\N");
    if (v.metaType() == QMetaType::fromType<Currency>())
        return QString::number(v.value<Currency>().toDouble(), 'g', 12);
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 12);
    default:
        break;
    }
    // Numbers read back as text (wide decimals) compare as numbers too.
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    return ok ? QString::number(d, 'g', 12) : v.toString();
}
} // namespace

QByteArray tableChecksum(db::Connection &conn, const QString &table, const QStringList &skip)
{
    const db::Result r = conn.query(QStringLiteral("SELECT * FROM ") + table);
    QList<int> columns;
    QStringList names;
    for (int c = 0; c < r.columnCount(); ++c) {
        if (!skip.contains(r.column(c).name, Qt::CaseInsensitive)) {
            columns << c;
            names << r.column(c).name.toLower();
        }
    }
    QStringList rows;
    for (qsizetype i = 0; i < r.rowCount(); ++i) {
        QStringList cells;
        for (int c : columns)
            cells << normalised(r.value(i, c));
        rows << cells.join(u'\t');
    }
    // The query has no ORDER BY, and engines may return rows in different orders.
    rows.sort();
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(names.join(u',').toUtf8());
    for (const QString &row : rows)
        h.addData(row.toUtf8() + '\n');
    return h.result().toHex();
}

qint64 rowCount(db::Connection &conn, const QString &table)
{
    return conn.query(QStringLiteral("SELECT COUNT(*) FROM ") + table).value(0, 0).toLongLong();
}

QString firstMissing(db::Connection &conn, schema::Stage stage)
{
    for (const schema::Table *t : schema::Schema::instance().tablesAt(stage)) {
        const QStringList columns = conn.columnNames(t->name);
        // An empty column list is taken to mean that the table does not exist.
        if (columns.isEmpty())
            return t->name;
        for (const schema::Column *c : t->columnsAt(stage)) {
            if (!columns.contains(c->name, Qt::CaseInsensitive))
                return t->name + QLatin1Char('.') + c->name;
        }
    }
    return {};
}

QString dailyLogText()
{
    const QDate d = QDate::currentDate();
    return QString::fromUtf8(readFile(
        n47::ProgPath() + n47::AppName()
        + QString::number(d.year() * 10000 + d.month() * 100 + d.day()) + QStringLiteral(".log")));
}

} // namespace norvane::test
