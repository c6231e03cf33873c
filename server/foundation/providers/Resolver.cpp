#include "server/foundation/providers/Resolver.h"

#include "platform/db/Dialect.h"
#include "platform/rpc/Session.h"

#include <QHash>

#include <string>
#include <unordered_map>

namespace norvane::providers {

using data::ApplyResult;
using data::FieldType;
using data::PackedDelta;
using data::UpdateKind;

namespace {

// One written column: where its value sits in the delta and how it is compared.
struct Target {
    int index;      // in the delta's rows
    QString column; // quoted
    QString name;   // the field name, for answered values
    bool key;
    FieldType type; // the provider's: how the column is compared
    FieldType sent; // the delta's: the form its values are read in
    bool hidden;    // a column the client's rules keep from it (a password)
};

class Plan
{
public:
    Plan(db::Connection &conn, const QList<data::FieldDef> &source, const PackedDelta &delta,
         bool arabic)
        : m_conn(conn), m_delta(delta), m_dialect(conn.engine()), m_arabic(arabic)
    {
        m_table = baseTableOf(source);
        if (m_table.isEmpty())
            throw db::Error(rpc::Session::text(
                arabic, QStringLiteral("لا يوجد جدول للحفظ فيه"),
                QStringLiteral("Unable to resolve records: no table to update")));
        // The provider's fields by name, any case; of two of one name the last counts.
        QHash<QString, const data::FieldDef *> byName;
        byName.reserve(source.size());
        for (const data::FieldDef &s : source)
            byName.insert(s.name.toCaseFolded(), &s);
        const QList<data::FieldDef> &fields = delta.fields();
        for (int i = 0; i < fields.size(); ++i) {
            const QString &name = fields[i].name;
            const data::FieldDef *src = byName.value(name.toCaseFolded());
            if (!src)
                throw db::Error(
                    rpc::Session::text(arabic, QStringLiteral("الحقل '%1' غير موجود").arg(name),
                                       QStringLiteral("Field '%1' not found").arg(name)));
            if (src->table.compare(m_table, Qt::CaseInsensitive) != 0 || src->column.isEmpty())
                continue;
            const db::ClientRules *rules = conn.clientRules();
            m_targets << Target{i,
                                m_dialect.quoteIdentifier(src->column),
                                src->name,
                                src->key,
                                src->type,
                                fields[i].type,
                                rules && rules->isHidden(m_table, src->column)};
            m_hasKey = m_hasKey || src->key;
        }
        if (m_targets.isEmpty())
            throw db::Error(rpc::Session::text(
                arabic, QStringLiteral("لا يوجد جدول للحفظ فيه"),
                QStringLiteral("Unable to resolve records: no table to update")));
        m_quotedTable = m_dialect.quoteIdentifier(m_table);
        // A row binds at most each value and each original.
        m_params.reserve(size_t(m_targets.size()) * 2);
    }

    // Applies one row; answers the values the server set, if any.
    void apply(int row, ApplyResult &result)
    {
        const Statement &st = statement(row);
        if (st.refused)
            throw db::Error(m_conn.clientRules()->refusal, "42501");
        if (st.text.isEmpty())
            return; // an edit of columns this provider does not write
        m_params.clear();
        for (const auto &[t, side] : st.values)
            m_params.push_back(param(row, side, *t));
        if (st.generated) {
            // The engine numbers the key: the client takes the number.
            const db::Result r = m_conn.queryTyped(st.text, m_params);
            if (r.rowCount() == 1)
                result.updatedValues
                    << ApplyResult::RowValues{row, {st.generated->name}, {r.value(0, 0)}};
            return;
        }
        const qint64 affected = m_conn.execTyped(st.text, m_params);
        if (m_delta.kind(row) != UpdateKind::Insert && affected != 1)
            throw Conflict{changedMessage()};
    }

    QString changedMessage() const
    {
        return rpc::Session::text(m_arabic,
                                  QStringLiteral("السجل غير موجود أو تم تعديله من مستخدم آخر"),
                                  QStringLiteral("Record not found or changed by another user"));
    }

private:
    // The statement of one shape of row, with the values it binds in their order.
    struct Statement {
        QString text; // empty: nothing to write
        std::vector<std::pair<const Target *, PackedDelta::Side>> values;
        const Target *generated = nullptr; // an insert's key the engine numbers
        bool refused = false;              // writes a column the client's rules hide
    };

    bool hasCurrent(int row, const Target &t) const
    {
        return !m_delta.isNull(row, PackedDelta::Current, t.index);
    }
    bool hasOriginal(int row, const Target &t) const
    {
        return !m_delta.isNull(row, PackedDelta::Original, t.index);
    }

    // The key, plus the original values of the changed fields (all fields without a key).
    bool locates(const Target &t, int row) const
    {
        return m_hasKey ? (t.key || m_delta.isChanged(row, t.index))
                        : (t.type != FieldType::Float && t.type != FieldType::Blob);
    }

    // The placeholder of a value the statement binds next: numbered, so that a value the
    // text uses twice is bound once.
    static QString bindNext(Statement &st, const Target &t, PackedDelta::Side side)
    {
        st.values.emplace_back(&t, side);
        return u'?' + QString::number(st.values.size());
    }

    // "col = ?" with the value, "col IS NULL" without; money compares at its four decimals so
    // that a REAL column of SQLite matches the exact value read from it. The plain comparison
    // comes first: a value stored exactly as the client sends it (what this program writes)
    // matches without rounding every row's value through text.
    void locate(int row, Statement &st) const
    {
        QStringList where;
        for (const Target &t : m_targets) {
            if (!locates(t, row))
                continue;
            if (!hasOriginal(row, t)) {
                where << t.column + QStringLiteral(" IS NULL");
                continue;
            }
            const QString mark = bindNext(st, t, PackedDelta::Original);
            if (t.type == FieldType::Currency)
                where << u'(' + t.column + QStringLiteral(" = ") + mark
                             + QStringLiteral(" OR ROUND(") + t.column + QStringLiteral(", 4) = ")
                             + mark + u')';
            else
                where << t.column + QStringLiteral(" = ") + mark;
        }
        st.text += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    }

    Statement makeStatement(int row) const
    {
        Statement st;
        switch (m_delta.kind(row)) {
        case UpdateKind::Insert: {
            QStringList cols, marks;
            int keys = 0;
            for (const Target &t : m_targets) {
                const bool has = hasCurrent(row, t);
                if (t.key) {
                    ++keys;
                    if (!has && isIntegerType(t.type))
                        st.generated = &t;
                }
                if (!has)
                    continue;
                st.refused = st.refused || t.hidden;
                cols << t.column;
                marks << bindNext(st, t, PackedDelta::Current);
            }
            if (keys != 1)
                st.generated = nullptr;
            st.text = QStringLiteral("INSERT INTO ") + m_quotedTable;
            st.text += cols.isEmpty() ? QStringLiteral(" DEFAULT VALUES")
                                      : QStringLiteral(" (") + cols.join(QStringLiteral(", "))
                                            + QStringLiteral(") VALUES (")
                                            + marks.join(QStringLiteral(", ")) + u')';
            if (st.generated)
                st.text += QStringLiteral(" RETURNING ") + st.generated->column;
            break;
        }
        case UpdateKind::Modify: {
            QStringList sets;
            for (const Target &t : m_targets) {
                if (!m_delta.isChanged(row, t.index))
                    continue;
                st.refused = st.refused || t.hidden;
                sets << t.column + QStringLiteral(" = ") + bindNext(st, t, PackedDelta::Current);
            }
            if (sets.isEmpty())
                break;
            st.text = QStringLiteral("UPDATE ") + m_quotedTable + QStringLiteral(" SET ")
                      + sets.join(QStringLiteral(", "));
            locate(row, st);
            break;
        }
        case UpdateKind::Delete:
            st.text = QStringLiteral("DELETE FROM ") + m_quotedTable;
            locate(row, st);
            break;
        }
        return st;
    }

    // A value of the delta as a parameter, read in the form its field holds it in (the value a
    // QVariant of Delta::fromBinary would bind).
    db::TypedParam param(int row, PackedDelta::Side side, const Target &t) const
    {
        using db::TypedParam;
        if (m_delta.isNull(row, side, t.index))
            return TypedParam::null();
        switch (t.sent) {
        case FieldType::Int16:
        case FieldType::Int32:
        case FieldType::Int64:
        case FieldType::Date:
        case FieldType::Time:
        case FieldType::Boolean:
            return TypedParam::fromInteger(m_delta.integer(row, side, t.index));
        case FieldType::Currency:
            return TypedParam::fromMoney(m_delta.currency(row, side, t.index));
        case FieldType::Float:
            return TypedParam::fromReal(m_delta.real(row, side, t.index));
        case FieldType::Blob:
            return TypedParam::fromBytes(m_delta.blob(row, side, t.index));
        default:
            return TypedParam::fromUtf16le(m_delta.utf16(row, side, t.index));
        }
    }

    // The statement of a row. Rows of one kind that write the same columns and have NULLs in
    // the same places share one statement, made (and checked against the rules) once; the
    // same text object goes to the connection for each of them, which finds its prepared
    // statement again without building anything. A run of rows of one shape does not even
    // look the statement up here.
    const Statement &statement(int row)
    {
        const UpdateKind kind = m_delta.kind(row);
        m_shape.resize(size_t(m_targets.size()) + 1);
        m_shape[0] = char('0' + int(kind));
        for (qsizetype i = 0; i < m_targets.size(); ++i) {
            const Target &t = m_targets[i];
            const int bits = kind == UpdateKind::Insert ? (hasCurrent(row, t) ? 1 : 0)
                                                        : (m_delta.isChanged(row, t.index) ? 1 : 0)
                                                              + (hasOriginal(row, t) ? 0 : 2);
            m_shape[size_t(i) + 1] = char('0' + bits);
        }
        if (m_last && m_shape == m_lastShape)
            return *m_last;
        auto it = m_statements.find(m_shape);
        if (it == m_statements.end())
            it = m_statements.emplace(m_shape, makeStatement(row)).first;
        m_lastShape = m_shape; // into the storage it has: no allocation after the first
        m_last = &it->second;  // a node's value stays where it is
        return *m_last;
    }

public:
    struct Conflict {
        QString message;
    };

private:
    db::Connection &m_conn;
    const PackedDelta &m_delta;
    db::Dialect m_dialect;
    bool m_arabic;
    QString m_table;
    QString m_quotedTable;
    QList<Target> m_targets;
    bool m_hasKey = false;
    std::unordered_map<std::string, Statement> m_statements;
    std::string m_shape;
    std::string m_lastShape;
    const Statement *m_last = nullptr;
    // The parameters of the row at hand; the storage serves every row.
    std::vector<db::TypedParam> m_params;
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
    PackedDelta packed;
    try {
        packed = PackedDelta::of(delta);
    } catch (const data::DataError &e) {
        // Changed-field numbers past the fields: refused as a whole, like a delta not planned.
        ApplyResult result;
        result.errors << ApplyResult::RowError{-1, 2, e.message()};
        return result;
    }
    return applyDelta(conn, source, packed, options);
}

ApplyResult applyDelta(db::Connection &conn, const QList<data::FieldDef> &source,
                       const PackedDelta &delta, const ResolveOptions &options)
{
    ApplyResult result;
    if (delta.isEmpty()) {
        result.applied = true;
        return result;
    }
    try {
        Plan plan(conn, source, delta, options.arabic);
        db::Transaction tx(conn);
        // Rows get their own savepoint only when errors are collected past the first one.
        const bool savepoints = options.maxErrors != 0;
        for (int i = 0; i < delta.rowCount(); ++i) {
            if (savepoints)
                conn.begin();
            try {
                plan.apply(i, result);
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
