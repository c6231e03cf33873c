#include "server/foundation/providers/Resolver.h"

#include "platform/db/Dialect.h"

#include <algorithm>

namespace norvane::providers {

using data::ApplyResult;
using data::DeltaRow;
using data::FieldType;
using data::UpdateKind;

namespace {

QString text(bool arabic, const QString &ar, const QString &en)
{
    return arabic ? ar : en;
}

// One written column: where its value sits in the delta and how it is compared.
struct Target {
    int index;      // in the delta's rows
    QString column; // quoted
    QString name;   // the field name, for answered values
    bool key;
    FieldType type;
    bool hidden; // a column the client's rules keep from it (a password)
};

class Plan
{
public:
    Plan(db::Connection &conn, const QList<data::FieldDef> &source, const data::Delta &delta,
         bool arabic)
        : m_conn(conn), m_dialect(conn.engine()), m_arabic(arabic)
    {
        m_table = baseTableOf(source);
        if (m_table.isEmpty())
            throw db::Error(text(arabic, QStringLiteral("لا يوجد جدول للحفظ فيه"),
                                 QStringLiteral("Unable to resolve records: no table to update")));
        for (int i = 0; i < delta.fields.size(); ++i) {
            const QString &name = delta.fields[i].name;
            const data::FieldDef *src = nullptr;
            for (const data::FieldDef &s : source)
                if (s.name.compare(name, Qt::CaseInsensitive) == 0)
                    src = &s;
            if (!src)
                throw db::Error(text(arabic, QStringLiteral("الحقل '%1' غير موجود").arg(name),
                                     QStringLiteral("Field '%1' not found").arg(name)));
            if (src->table.compare(m_table, Qt::CaseInsensitive) != 0 || src->column.isEmpty())
                continue;
            const db::ClientRules *rules = conn.clientRules();
            m_targets << Target{i,         m_dialect.quoteIdentifier(src->column),
                                src->name, src->key,
                                src->type, rules && rules->isHidden(m_table, src->column)};
            m_hasKey = m_hasKey || src->key;
        }
        if (m_targets.isEmpty())
            throw db::Error(text(arabic, QStringLiteral("لا يوجد جدول للحفظ فيه"),
                                 QStringLiteral("Unable to resolve records: no table to update")));
        m_quotedTable = m_dialect.quoteIdentifier(m_table);
    }

    // Applies one row; answers the values the server set, if any.
    void apply(const DeltaRow &row, int deltaRow, ApplyResult &result)
    {
        for (const Target &t : m_targets) {
            const bool writes = row.kind == UpdateKind::Insert
                                    ? cell(row.current, t.index).isValid()
                                    : row.kind == UpdateKind::Modify && row.isChanged(t.index);
            if (t.hidden && writes)
                throw db::Error(m_conn.clientRules()->refusal, "42501");
        }
        switch (row.kind) {
        case UpdateKind::Insert:
            insert(row, deltaRow, result);
            break;
        case UpdateKind::Modify:
            update(row);
            break;
        case UpdateKind::Delete:
            remove(row);
            break;
        }
    }

    QString changedMessage() const
    {
        return text(m_arabic, QStringLiteral("السجل غير موجود أو تم تعديله من مستخدم آخر"),
                    QStringLiteral("Record not found or changed by another user"));
    }

private:
    // The key, plus the original values of the changed fields (all fields without a key).
    bool locates(const Target &t, const DeltaRow &row) const
    {
        return m_hasKey ? (t.key || row.isChanged(t.index))
                        : (t.type != FieldType::Float && t.type != FieldType::Blob);
    }

    // "col = ?" with the value, "col IS NULL" without; money compares at its four decimals so
    // that a REAL column of SQLite matches the exact value read from it. The plain comparison
    // comes first: a value stored exactly as the client sends it (what this program writes)
    // matches without rounding every row's value through text.
    QString locateText(const DeltaRow &row) const
    {
        QStringList where;
        for (const Target &t : m_targets) {
            if (!locates(t, row))
                continue;
            if (!cell(row.original, t.index).isValid())
                where << t.column + QStringLiteral(" IS NULL");
            else if (t.type == FieldType::Currency)
                where << u'(' + t.column + QStringLiteral(" = ? OR ROUND(") + t.column
                             + QStringLiteral(", 4) = ?)");
            else
                where << t.column + QStringLiteral(" = ?");
        }
        return where.join(QStringLiteral(" AND "));
    }

    void locateParams(const DeltaRow &row, QVariantList &params) const
    {
        for (const Target &t : m_targets) {
            if (!locates(t, row))
                continue;
            const QVariant &v = cell(row.original, t.index);
            if (!v.isValid())
                continue;
            params << v;
            if (t.type == FieldType::Currency)
                params << v;
        }
    }

    void expectOne(qint64 affected)
    {
        if (affected != 1)
            throw Conflict{changedMessage()};
    }

    void insert(const DeltaRow &row, int deltaRow, ApplyResult &result)
    {
        const Target *generated = nullptr;
        int keys = 0;
        QVariantList &params = freshParams();
        for (const Target &t : m_targets) {
            const QVariant &v = cell(row.current, t.index);
            if (t.key) {
                ++keys;
                if (!v.isValid() && isIntegerType(t.type))
                    generated = &t;
            }
            if (v.isValid())
                params << v;
        }
        if (generated && keys != 1)
            generated = nullptr;
        const QString &sql = statement(u'I', row, [&]() -> QString {
            QStringList cols, marks;
            for (const Target &t : m_targets) {
                if (!cell(row.current, t.index).isValid())
                    continue;
                cols << t.column;
                marks << QStringLiteral("?");
            }
            QString text = QStringLiteral("INSERT INTO ") + m_quotedTable;
            text += cols.isEmpty() ? QStringLiteral(" DEFAULT VALUES")
                                   : QStringLiteral(" (") + cols.join(QStringLiteral(", "))
                                         + QStringLiteral(") VALUES (")
                                         + marks.join(QStringLiteral(", ")) + u')';
            if (generated)
                text += QStringLiteral(" RETURNING ") + generated->column;
            return text;
        });
        if (generated) {
            // The engine numbers the key: the client takes the number.
            const db::Result r = m_conn.query(sql, params);
            if (r.rowCount() == 1)
                result.updatedValues
                    << ApplyResult::RowValues{deltaRow, {generated->name}, {r.value(0, 0)}};
            return;
        }
        m_conn.exec(sql, params);
    }

    void update(const DeltaRow &row)
    {
        QVariantList &params = freshParams();
        for (const Target &t : m_targets)
            if (row.isChanged(t.index))
                params << cell(row.current, t.index);
        if (params.isEmpty())
            return;
        locateParams(row, params);
        expectOne(m_conn.exec(statement(u'U', row,
                                        [&]() -> QString {
                                            QStringList sets;
                                            for (const Target &t : m_targets)
                                                if (row.isChanged(t.index))
                                                    sets << t.column + QStringLiteral(" = ?");
                                            return QStringLiteral("UPDATE ") + m_quotedTable
                                                   + QStringLiteral(" SET ")
                                                   + sets.join(QStringLiteral(", "))
                                                   + QStringLiteral(" WHERE ") + locateText(row);
                                        }),
                              params));
    }

    void remove(const DeltaRow &row)
    {
        QVariantList &params = freshParams();
        locateParams(row, params);
        expectOne(m_conn.exec(statement(u'D', row,
                                        [&]() -> QString {
                                            return QStringLiteral("DELETE FROM ") + m_quotedTable
                                                   + QStringLiteral(" WHERE ") + locateText(row);
                                        }),
                              params));
    }

    // A row's value of a field; NULL past the end of a short row.
    static const QVariant &cell(const data::Row &values, int index)
    {
        static const QVariant null;
        return index < values.size() ? values[index] : null;
    }

    // The parameter list, emptied; its storage serves every row.
    QVariantList &freshParams()
    {
        m_params.clear();
        return m_params;
    }

    // The statement of a row: rows of one kind that change the same fields and have NULLs in the
    // same places share one text, made once. The same text object goes to the connection for
    // every such row, which finds its prepared statement again without building anything; a run
    // of rows of one shape does not even look the text up here.
    template <class Make>
    const QString &statement(char16_t kind, const DeltaRow &row, Make make)
    {
        m_shape.resize(m_targets.size() + 1);
        QChar *shape = m_shape.data();
        shape[0] = QChar(kind);
        for (qsizetype i = 0; i < m_targets.size(); ++i) {
            const int index = m_targets[i].index;
            const int bits = kind == u'I' ? (cell(row.current, index).isValid() ? 1 : 0)
                                          : (row.isChanged(index) ? 1 : 0)
                                                + (cell(row.original, index).isValid() ? 0 : 2);
            shape[i + 1] = QChar(char16_t(u'0' + bits));
        }
        if (m_last && QStringView(m_shape) == QStringView(m_lastShape))
            return *m_last;
        auto it = m_statements.find(m_shape);
        if (it == m_statements.end())
            it = m_statements.insert(m_shape, make());
        // Copied, not shared, so that the next row's shape is built without an allocation.
        m_lastShape.resize(m_shape.size());
        std::copy(m_shape.cbegin(), m_shape.cend(), m_lastShape.begin());
        m_last = &*it; // stays valid until the next insert, which sets it again
        return *it;
    }

public:
    struct Conflict {
        QString message;
    };

private:
    db::Connection &m_conn;
    db::Dialect m_dialect;
    bool m_arabic;
    QString m_table;
    QString m_quotedTable;
    QList<Target> m_targets;
    bool m_hasKey = false;
    QHash<QString, QString> m_statements;
    QString m_shape;
    QString m_lastShape;
    const QString *m_last = nullptr;
    QVariantList m_params;
};

int codeOf(const db::Error &e)
{
    // PostgreSQL's SQLSTATE is five characters; its digits make a stable non-zero code.
    bool ok = false;
    const int n = QString::fromLatin1(e.sqlState()).toInt(&ok);
    return ok && n != 0 ? n : 2;
}

} // namespace

QString baseTableOf(const QList<data::FieldDef> &source)
{
    for (const data::FieldDef &f : source)
        if (f.key && !f.table.isEmpty())
            return f.table;
    for (const data::FieldDef &f : source)
        if (!f.table.isEmpty())
            return f.table;
    return QString();
}

ApplyResult applyDelta(db::Connection &conn, const QList<data::FieldDef> &source,
                       const data::Delta &delta, const ResolveOptions &options)
{
    ApplyResult result;
    if (delta.rows.isEmpty()) {
        result.applied = true;
        return result;
    }
    try {
        Plan plan(conn, source, delta, options.arabic);
        db::Transaction tx(conn);
        // Rows get their own savepoint only when errors are collected past the first one.
        const bool savepoints = options.maxErrors != 0;
        for (int i = 0; i < delta.rows.size(); ++i) {
            if (savepoints)
                conn.begin();
            try {
                plan.apply(delta.rows[i], i, result);
                if (savepoints)
                    conn.commit();
                continue;
            } catch (const Plan::Conflict &c) {
                result.errors << ApplyResult::RowError{i, RecordChangedCode, c.message};
            } catch (const db::Error &e) {
                result.errors << ApplyResult::RowError{i, codeOf(e), e.message()};
            }
            if (savepoints)
                conn.rollback();
            if (options.maxErrors >= 0 && result.errors.size() > options.maxErrors)
                break;
        }
        if (result.errors.isEmpty()) {
            tx.commit();
            result.applied = true;
        } else {
            result.updatedValues.clear();
        }
    } catch (const db::Error &e) {
        // The delta could not be planned or the transaction not committed.
        result.errors << ApplyResult::RowError{-1, codeOf(e), e.message()};
        result.updatedValues.clear();
        result.applied = false;
    }
    return result;
}

} // namespace norvane::providers
