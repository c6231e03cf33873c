// The triggers that write a change log. For each changed row they log one statement that
// repeats the change on another database of the system:
//   insert: Insert Into T (columns) Values (values)
//   delete: Delete from T where key = old key
//   update: Update T Set other columns = new values [, key = new key when it changed]
//           where key = old key
// Values are SQL literals of the common subset of both engines (quotes doubled, no escapes),
// NULL written as Null. The statements run on SQLite and PostgreSQL alike.
#include "server/foundation/schema/SchemaSql.h"

#include "platform/db/Dialect.h"

namespace norvane::schema {

namespace {

struct Dialect {
    db::Engine engine;

    // An SQL expression giving the literal of a row value as text.
    QString literal(const QString &row, const Column &column) const
    {
        const QString value = row + QLatin1Char('.') + column.name;
        if (engine == db::Engine::SQLite)
            return QLatin1String("quote(") + value + QLatin1Char(')');
        return QLatin1String(column.type.isText() ? "dbo.log_text(" : "dbo.log_number(") + value
               + QLatin1Char(')');
    }
    QString blankLiteral(const QString &row, const Column &column) const
    {
        const QString value = QLatin1String("COALESCE(") + row + QLatin1Char('.') + column.name
                              + QLatin1String(", '')");
        if (engine == db::Engine::SQLite)
            return QLatin1String("quote(") + value + QLatin1Char(')');
        return QLatin1String("dbo.log_text(") + value + QLatin1Char(')');
    }
    // True when the value changed, case included.
    QString changed(const QString &column) const
    {
        if (engine == db::Engine::SQLite)
            return QLatin1String("OLD.") + column + QLatin1String(" IS NOT NEW.") + column
                   + QLatin1String(" COLLATE BINARY");
        return QLatin1String("OLD.") + column + QLatin1String("::text IS DISTINCT FROM NEW.")
               + column + QLatin1String("::text");
    }
    QString date() const
    {
        if (engine == db::Engine::SQLite)
            return QStringLiteral("CAST(strftime('%Y%m%d', 'now', 'localtime') AS INTEGER)");
        return QStringLiteral("dbo.log_date()");
    }
    // hour * 1000000 + minute * 10000 + second * 100 + millisecond
    QString time() const
    {
        if (engine == db::Engine::SQLite)
            return QStringLiteral("CAST(strftime('%H%M', 'now', 'localtime') AS INTEGER) * 10000"
                                  " + CAST(strftime('%S', 'now', 'localtime') AS INTEGER) * 100"
                                  " + CAST(substr(strftime('%f', 'now'), 4) AS INTEGER)");
        return QStringLiteral("dbo.log_time()");
    }
};

class Statements
{
public:
    Statements(const Dialect &d, const ChangeLog &log)
        : d(d), log(log), table(*Schema::instance().table(log.table))
    {}

    // A fixed piece of the logged statement as an SQL literal.
    QString text(const QString &s) const { return db::Dialect(d.engine).quoteLiteral(s); }

    QString value(const QString &row, const QString &name) const
    {
        const Column &c = *table.column(name);
        if (name.compare(log.fixedColumn, Qt::CaseInsensitive) == 0)
            return text(log.fixedValue);
        if (name.compare(log.blankWhenNull, Qt::CaseInsensitive) == 0)
            return d.blankLiteral(row, c);
        return d.literal(row, c);
    }

    QString insert() const
    {
        QStringList values;
        for (const QString &c : log.columns)
            values << value(QStringLiteral("NEW"), c);
        return text(QLatin1String("Insert Into ") + log.table + QLatin1String(" (")
                    + log.columns.join(QLatin1String(", ")) + QLatin1String(") Values ("))
               + QLatin1String(" || ") + values.join(QLatin1String(" || ', ' || "))
               + QLatin1String(" || ')'");
    }

    QString where() const
    {
        QStringList parts;
        for (const QString &k : log.keys)
            parts << text(k + QLatin1String(" = ")) + QLatin1String(" || ")
                         + value(QStringLiteral("OLD"), k);
        return text(QStringLiteral(" where ")) + QLatin1String(" || ")
               + parts.join(QLatin1String(" || ' and ' || "));
    }

    QString remove() const
    {
        return text(QLatin1String("Delete from ") + log.table) + QLatin1String(" || ") + where();
    }

    QString update() const
    {
        QStringList always;
        QStringList keys = log.keys;
        for (const QString &c : log.columns) {
            if (!keys.contains(c, Qt::CaseInsensitive))
                always << c;
        }
        // With nothing else to set, the last key column is always set (a barcode row).
        if (always.isEmpty())
            always << keys.takeLast();
        QStringList set;
        for (const QString &c : always)
            set << text(c + QLatin1String(" = ")) + QLatin1String(" || ")
                       + value(QStringLiteral("NEW"), c);
        QString s = text(QLatin1String("Update ") + log.table + QLatin1String(" Set "))
                    + QLatin1String(" || ") + set.join(QLatin1String(" || ', ' || "));
        for (const QString &k : keys)
            s += QLatin1String(" || CASE WHEN ") + d.changed(k) + QLatin1String(" THEN ")
                 + text(QLatin1String(", ") + k + QLatin1String(" = ")) + QLatin1String(" || ")
                 + value(QStringLiteral("NEW"), k) + QLatin1String(" ELSE '' END");
        return s + QLatin1String(" || ") + where();
    }

    // INSERT INTO the log of one statement; `row` gives the store of a per-store log.
    QString logRow(const QString &row, const QString &statement) const
    {
        if (log.perStore)
            return QLatin1String("INSERT INTO ") + log.logTable
                   + QLatin1String(" (Store_Id, Ch_date, Ch_Time, SQL_Batch) VALUES (") + row
                   + QLatin1String(".Store_id, ") + d.date() + QLatin1String(", ") + d.time()
                   + QLatin1String(", ") + statement + QLatin1Char(')');
        return QLatin1String("INSERT INTO ") + log.logTable
               + QLatin1String(" (Ch_Date, Ch_Time, SQL_Batch) VALUES (") + d.date()
               + QLatin1String(", ") + d.time() + QLatin1String(", ") + statement
               + QLatin1Char(')');
    }

private:
    const Dialect &d;
    const ChangeLog &log;
    const Table &table;
};

} // namespace

QStringList changeLogSql(db::Engine engine, const ChangeLog &log)
{
    const Dialect d{engine};
    const Statements s(d, log);
    const QString newRow = QStringLiteral("NEW");
    const QString oldRow = QStringLiteral("OLD");
    if (engine == db::Engine::SQLite) {
        const auto trigger = [&log](const QString &name, const char *event,
                                    const QString &body) -> QString {
            return QLatin1String("CREATE TRIGGER ") + name + QLatin1String(" AFTER ")
                   + QLatin1String(event) + QLatin1String(" ON ") + log.table
                   + QLatin1String(" FOR EACH ROW BEGIN ") + body + QLatin1String("; END");
        };
        return {trigger(log.insertTrigger, "INSERT", s.logRow(newRow, s.insert())),
                trigger(log.deleteTrigger, "DELETE", s.logRow(oldRow, s.remove())),
                trigger(log.updateTrigger, "UPDATE", s.logRow(newRow, s.update()))};
    }
    const QString function = QLatin1String("dbo.") + log.table + QLatin1String("_change_log");
    QStringList list;
    list << QLatin1String("CREATE FUNCTION ") + function
                + QLatin1String("() RETURNS trigger LANGUAGE plpgsql AS $body$ BEGIN"
                                " IF TG_OP = 'INSERT' THEN ")
                + s.logRow(newRow, s.insert()) + QLatin1String("; ELSIF TG_OP = 'DELETE' THEN ")
                + s.logRow(oldRow, s.remove()) + QLatin1String("; ELSE ")
                + s.logRow(newRow, s.update())
                + QLatin1String("; END IF; RETURN NULL; END $body$");
    const auto trigger = [&](const QString &name, const char *event) -> QString {
        return QLatin1String("CREATE TRIGGER ") + name + QLatin1String(" AFTER ")
               + QLatin1String(event) + QLatin1String(" ON ") + log.table
               + QLatin1String(" FOR EACH ROW EXECUTE FUNCTION ") + function + QLatin1String("()");
    };
    list << trigger(log.insertTrigger, "INSERT") << trigger(log.deleteTrigger, "DELETE")
         << trigger(log.updateTrigger, "UPDATE");
    return list;
}

} // namespace norvane::schema
