#include "PgConnection.h"
#include "AmountRange.h"
#include "ResultRows.h"
#include "PgRows.h"
#include "PgValues.h"
#include "ClientRules.h"

#include "Dialect.h"
#include "SqlText.h"
#include "ValueKind.h"

#include <QJsonArray>
#include <QSet>
#include <QRegularExpression>
#include <QJsonDocument>
#include <QJsonObject>

#include <libpq-fe.h>

#include <limits>

#include <algorithm>
#include <charconv>
#include <utility>
#include <optional>
#include <vector>

namespace norvane::db {

using namespace pg;

namespace {

struct PGresultDeleter {
    void operator()(PGresult *r) const { PQclear(r); }
};
using ResultPtr = std::unique_ptr<PGresult, PGresultDeleter>;

void ignoreNotice(void *, const char *)
{}

QByteArray errorText(PGconn *conn)
{
    return QByteArray(PQerrorMessage(conn)).trimmed();
}

bool succeeded(const PGresult *r)
{
    const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// A client's text of this size or more goes by the simple protocol when it holds no ';'. The
// engine cannot read such a text as two statements. For a long text (a multi-row VALUES list
// of a few kilobytes) the extended protocol's unnamed statement costs the server several
// times the simple protocol's work, far more than the round trip that may go before it.
constexpr qsizetype LongClientText = 1024;

bool goesAsSimpleQuery(const QByteArray &utf8)
{
    return utf8.size() >= LongClientText && !utf8.contains(';');
}

// Makes the connection's backend keep the memory its statements free. A backend frees what a
// message used when it is done, and its C library hands the top of the heap back to the kernel
// whenever more than its trim threshold is free there, so a statement that plans in a few
// hundred kilobytes (a multi-row VALUES list) faults all of it in again, page by page, every
// time: it took a session's 60-row insert three times as long as the same text on another
// backend. glibc raises that threshold to twice the largest mapped block freed, so one block
// of 2 MB, made and freed at the start, keeps up to 4 MB for the backend's life. Without
// glibc the statement only costs its round trip.
void keepBackendHeap(PGconn *conn)
{
    PQclear(PQexec(conn, "SELECT octet_length(repeat('x', 2097152))"));
}

} // namespace

PgConnection::PgConnection(const ConnectParams &params) : Connection(params)
{
    std::vector<QByteArray> store;
    std::vector<const char *> keys, values;
    auto add = [&](const char *key, const QString &value) {
        if (value.isEmpty())
            return;
        store.push_back(value.toUtf8());
        keys.push_back(key);
        values.push_back(store.back().constData());
    };
    store.reserve(12);
    add("host", params.host);
    add("port", params.port > 0 ? QString::number(params.port) : QString());
    add("dbname", params.database);
    add("user", params.user);
    add("passfile", params.passFile);
    add("password", params.password);
    add("client_encoding", QStringLiteral("UTF8"));
    add("application_name", QStringLiteral("norvane"));
    add("connect_timeout", QStringLiteral("15"));
    // A statement waits for another session's lock as long as a SQLite writer waits for
    // another writer, then fails (55P03) rather than waiting as long as that session's work.
    if (params.busyTimeoutMs > 0)
        add("options", QStringLiteral("-c lock_timeout=%1").arg(params.busyTimeoutMs));
    keys.push_back(nullptr);
    values.push_back(nullptr);
    m_conn = PQconnectdbParams(keys.data(), values.data(), 0);
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
        const QString message =
            m_conn ? QString::fromUtf8(errorText(m_conn)) : QStringLiteral("out of memory");
        PQfinish(m_conn);
        m_conn = nullptr;
        throw Error(message);
    }
    PQsetNoticeProcessor(m_conn, ignoreNotice, nullptr);
    keepBackendHeap(m_conn);
}

PgConnection::~PgConnection()
{
    PQfinish(m_conn);
}

void PgConnection::fail(PGresult *result)
{
    QString message;
    QByteArray state;
    if (result) {
        const char *primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
        message = QString::fromUtf8(primary ? QByteArray(primary)
                                            : QByteArray(PQresultErrorMessage(result)).trimmed());
        state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        PQclear(result);
    }
    if (message.isEmpty())
        message = QString::fromUtf8(errorText(m_conn));
    // A client statement stopped at its time limit says so in the client's words.
    if (state == "57014" && m_clientStatement && clientRules())
        message = clientRules()->timeLimitText;
    throw Error(message, state);
}

void PgConnection::reconnectIfDropped()
{
    // A connection the server dropped (restart, idle timeout) is made again, unless a
    // transaction was open on it: that one is lost and its owner must hear of it. The new
    // session has the login's role and none of the prepared statements.
    if (PQstatus(m_conn) != CONNECTION_BAD || inTransaction())
        return;
    PQreset(m_conn);
    if (PQstatus(m_conn) == CONNECTION_OK) {
        PQsetNoticeProcessor(m_conn, ignoreNotice, nullptr);
        keepBackendHeap(m_conn);
    }
    m_roleInForce.clear();
    m_roleUnknown = false;
    m_roleChangedInTransaction = false;
    m_pending.clear();
    m_rolePending = false;
    m_prepared.clear();
    m_seen.clear();
}

bool PgConnection::pendingJoinable() const
{
    return std::all_of(m_pending.cbegin(), m_pending.cend(),
                       [](const Pending &p) { return p.scriptIndex < 0; });
}

QByteArray PgConnection::takePending()
{
    QByteArray text;
    for (const Pending &p : std::as_const(m_pending)) {
        text += p.text;
        text += "; ";
        m_rolePending = m_rolePending || p.role;
    }
    m_pending.clear();
    return text;
}

void PgConnection::flushPending()
{
    if (m_pending.isEmpty())
        return;
    if (!pendingJoinable()) {
        // A script's statements among them go each as a statement of its own: the last one
        // carries the others in one pipelined round trip.
        const Pending last = m_pending.takeLast();
        m_rolePending = m_rolePending || last.role;
        ResultPtr res(send({last.text, {}, {}}, 0, nullptr, nullptr, nullptr, nullptr));
        if (!succeeded(res.get())) {
            if (m_failedScriptIndex < 0)
                m_failedScriptIndex = last.scriptIndex;
            m_roleUnknown = m_roleUnknown || std::exchange(m_rolePending, false);
            fail(res.release());
        }
        m_rolePending = false;
        return;
    }
    const QByteArray text = takePending();
    PGresult *res = PQexec(m_conn, text.constData());
    if (!res || PQresultStatus(res) != PGRES_COMMAND_OK) {
        m_roleUnknown = m_roleUnknown || std::exchange(m_rolePending, false);
        fail(res);
    }
    PQclear(res);
    m_rolePending = false;
}

void PgConnection::dropPending(qsizetype from)
{
    for (qsizetype i = from; i < m_pending.size(); ++i)
        m_roleUnknown = m_roleUnknown || m_pending.at(i).role;
    m_pending.resize(from);
}

PGresult *PgConnection::run(const QString &sql, const QVariantList &params, bool reusable)
{
    PGresult *res;
    const QByteArray utf8 = sql.toUtf8();
    if (params.isEmpty() && !m_clientStatement && pendingJoinable()) {
        // The session statements waiting go in the same round trip.
        const QByteArray text = takePending() + utf8;
        res = PQexec(m_conn, text.constData());
    } else if (params.isEmpty() && m_clientStatement && goesAsSimpleQuery(utf8)) {
        // What waits goes first, in a round trip of its own.
        flushPending();
        res = PQexec(m_conn, utf8.constData());
    } else if (params.isEmpty()) {
        // A client's text goes by the extended protocol, which takes one statement only: no
        // second statement rides behind text the filter read otherwise than the engine does.
        res = send({utf8, {}, {}}, 0, nullptr, nullptr, nullptr, nullptr);
    } else {
        const PgValues v(params);
        const int n = v.count();
        if (reusable && !v.binary) {
            res = runPrepared(preparedKey(utf8), utf8, n, v.types.data(), v.values.data(),
                              v.lengths.data(), v.formats.data());
        } else {
            res = send({numberPlaceholders(utf8), {}, {}}, n, v.types.data(), v.values.data(),
                       v.lengths.data(), v.formats.data());
        }
    }
    const ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    // A role change sent with a failed text may not have run (or was undone with it).
    const bool rolePending = std::exchange(m_rolePending, false);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY) {
        m_roleUnknown = m_roleUnknown || rolePending;
        fail(res);
    }
    return res;
}

PGresult *PgConnection::runPrepared(const QByteArray &key, const QByteArray &text, int n,
                                    const Oid *types, const char *const *values,
                                    const int *lengths, const int *formats)
{
    // A text is prepared when it runs a second time (a row of a delta, a scanned item).
    auto it = m_prepared.constFind(key);
    if (it != m_prepared.constEnd())
        return send({{}, {}, *it}, n, types, values, lengths, formats);
    if (m_seen.size() >= MaxSeen)
        m_seen.clear();
    int &seen = m_seen[key];
    if (++seen < 2 || m_prepared.size() >= MaxPrepared)
        return send({numberPlaceholders(text), {}, {}}, n, types, values, lengths, formats);
    m_seen.remove(key);
    const QByteArray name = "nv_p" + QByteArray::number(m_prepared.size() + 1);
    bool prepared = false;
    PGresult *res = send({numberPlaceholders(text), name, name}, n, types, values, lengths,
                         formats, &prepared);
    // The server keeps a statement it prepared whatever became of its first run.
    if (prepared)
        m_prepared.insert(key, name);
    return res;
}

PGresult *PgConnection::send(const Statement &statement, int n, const Oid *types,
                             const char *const *values, const int *lengths, const int *formats,
                             bool *prepared)
{
    const auto sendStatement = [&] {
        return statement.prepared.isEmpty()
                   ? PQsendQueryParams(m_conn, statement.text.constData(), n, types, values,
                                       lengths, formats, 0)
                   : PQsendQueryPrepared(m_conn, statement.prepared.constData(), n, values,
                                         lengths, formats, 0);
    };
    QList<QByteArray> waiting;
    QList<qsizetype> scriptIndex;
    for (const Pending &p : std::as_const(m_pending)) {
        waiting.append(p.text);
        scriptIndex.append(p.scriptIndex);
        m_rolePending = m_rolePending || p.role;
    }
    m_pending.clear();
    m_failedScriptIndex = -1;
    if (waiting.isEmpty()) {
        if (!statement.prepare.isEmpty()) {
            PGresult *p = PQprepare(m_conn, statement.prepare.constData(),
                                    statement.text.constData(), n, types);
            if (!succeeded(p))
                return p; // the caller reports the error
            PQclear(p);
            if (prepared)
                *prepared = true;
        }
        return statement.prepared.isEmpty()
                   ? PQexecParams(m_conn, statement.text.constData(), n, types, values, lengths,
                                  formats, 0)
                   : PQexecPrepared(m_conn, statement.prepared.constData(), n, values, lengths,
                                    formats, 0);
    }
    // The waiting session statements (BEGIN, savepoints, a role change), the preparation and
    // the statement go in one round trip, each as its own extended-protocol statement; after a
    // failure the server skips the rest up to the sync, and the first failure is the answer.
    if (!PQenterPipelineMode(m_conn))
        return nullptr;
    int queued = 0;
    bool sent = true;
    for (const QByteArray &text : std::as_const(waiting)) {
        sent = sent
               && PQsendQueryParams(m_conn, text.constData(), 0, nullptr, nullptr, nullptr,
                                    nullptr, 0);
        queued += sent ? 1 : 0;
    }
    if (sent && !statement.prepare.isEmpty()) {
        sent = PQsendPrepare(m_conn, statement.prepare.constData(), statement.text.constData(), n,
                             types);
        queued += sent ? 1 : 0;
    }
    if (sent) {
        sent = sendStatement();
        queued += sent ? 1 : 0;
    }
    PQpipelineSync(m_conn);
    PGresult *answer = nullptr;
    for (int i = 0; i < queued; ++i) {
        PGresult *r = PQgetResult(m_conn);
        if (!r)
            break;                                   // the connection is gone
        while (PGresult *more = PQgetResult(m_conn)) // the end of this statement's results
            PQclear(more);
        const bool last = i == queued - 1;
        if (sent && !statement.prepare.isEmpty() && i == queued - 2 && succeeded(r) && prepared)
            *prepared = true;
        if (!answer && !succeeded(r) && i < waiting.size())
            m_failedScriptIndex = scriptIndex.at(i);
        if (!answer && (last || !succeeded(r)))
            answer = r;
        else
            PQclear(r);
    }
    leavePipeline();
    return sent ? answer : (PQclear(answer), nullptr);
}

void PgConnection::leavePipeline()
{
    // The sync's own result, then out of pipeline mode.
    while (PGresult *r = PQgetResult(m_conn)) {
        const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
        PQclear(r);
        if (sync)
            break;
    }
    PQexitPipelineMode(m_conn);
}

const PgConnection::TableInfo &PgConnection::tableInfo(Oid table)
{
    auto it = m_tables.find(table);
    if (it != m_tables.end())
        return *it;
    const QByteArray oid = QByteArray::number(table);
    const char *values[1] = {oid.constData()};
    ResultPtr res(PQexecParams(m_conn,
                               "SELECT c.relname, a.attnum, a.attname, a.attnotnull,"
                               " COALESCE(a.attnum = ANY(i.indkey), false), c.relkind"
                               " FROM pg_class c"
                               " JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0"
                               "  AND NOT a.attisdropped"
                               " LEFT JOIN pg_index i ON i.indrelid = c.oid AND i.indisprimary"
                               " WHERE c.oid = $1::oid",
                               1, nullptr, values, nullptr, nullptr, 0));
    TableInfo info;
    bool view = false;
    if (PQresultStatus(res.get()) == PGRES_TUPLES_OK) {
        for (int r = 0; r < PQntuples(res.get()); ++r) {
            info.name = QString::fromUtf8(PQgetvalue(res.get(), r, 0));
            Column c;
            c.baseColumn = QString::fromUtf8(PQgetvalue(res.get(), r, 2));
            c.nullable = PQgetvalue(res.get(), r, 3)[0] != 't';
            c.key = PQgetvalue(res.get(), r, 4)[0] == 't';
            view = PQgetvalue(res.get(), r, 5)[0] == 'v';
            info.columns.insert(atoi(PQgetvalue(res.get(), r, 1)), c);
        }
    }
    // A view's column takes the key of the table column of its name that the view reads. Asked
    // only of views: planning this over the rewrite rules cost more than the whole lookup.
    if (view) {
        ResultPtr keys(PQexecParams(
            m_conn,
            "SELECT t.attname FROM pg_rewrite r"
            " JOIN pg_depend d ON d.classid = 'pg_rewrite'::regclass AND d.objid = r.oid"
            "  AND d.refclassid = 'pg_class'::regclass AND d.refobjid <> r.ev_class"
            " JOIN pg_attribute t ON t.attrelid = d.refobjid AND t.attnum = d.refobjsubid"
            " JOIN pg_index k ON k.indrelid = d.refobjid AND k.indisprimary"
            " WHERE r.ev_class = $1::oid"
            " GROUP BY t.attname HAVING bool_or(t.attnum = ANY(k.indkey))",
            1, nullptr, values, nullptr, nullptr, 0));
        QSet<QString> keyed;
        if (PQresultStatus(keys.get()) == PGRES_TUPLES_OK) {
            for (int r = 0; r < PQntuples(keys.get()); ++r)
                keyed.insert(QString::fromUtf8(PQgetvalue(keys.get(), r, 0)));
        }
        for (Column &c : info.columns)
            c.key = keyed.contains(c.baseColumn);
    }
    return *m_tables.insert(table, info);
}

Result PgConnection::query(const QString &sql, const QVariantList &params)
{
    return readAll(sql, params, false);
}

Result PgConnection::readAll(const QString &sql, const QVariantList &params, bool keepPlan)
{
    Result result;
    read(
        sql, params,
        [&](PGresult *r, QList<Column> &columns) { result = resultOf(r, std::move(columns)); },
        keepPlan);
    return result;
}

void PgConnection::read(const QString &sql, const QVariantList &params,
                        const std::function<void(PGresult *r, QList<Column> &columns)> &rows,
                        bool keepPlan)
{
    statementStarts(sql);
    // A write that answers rows (INSERT ... RETURNING a new key) is reused like one without;
    // a SELECT only when its caller fixes its columns, which may otherwise change under a
    // kept plan ("SELECT *" over a table given a column).
    const bool reusable =
        !ownStatement()
        && (keepPlan || sql.startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive)
            || sql.startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive)
            || sql.startsWith(QLatin1String("DELETE"), Qt::CaseInsensitive));
    ResultPtr res(run(sql, params, reusable));
    QList<Column> columns = describe(res.get());
    rows(res.get(), columns);
}

QList<Column> PgConnection::describe(PGresult *r)
{
    const int count = PQnfields(r);
    QList<Column> columns;
    columns.reserve(count);
    for (int i = 0; i < count; ++i) {
        Column c;
        c.name = QString::fromUtf8(PQfname(r, i));
        const Oid type = PQftype(r, i);
        const int mod = PQfmod(r, i);
        switch (type) {
        case BoolOid:
            c.type = Type::Integer;
            c.size = 1;
            break;
        case Int2Oid:
            c.type = Type::Integer;
            c.size = 2;
            break;
        case Int4Oid:
        case OidOid:
            c.type = Type::Integer;
            c.size = 4;
            break;
        case Int8Oid:
            c.type = Type::Integer;
            c.size = 8;
            break;
        case Float4Oid:
        case Float8Oid:
            c.type = Type::Real;
            c.size = 8;
            break;
        case NumericOid:
            // Money is NUMERIC(19,4); an unconstrained NUMERIC (a sum, a literal) is money too.
            if (mod >= 4) {
                c.size = ((mod - 4) >> 16) & 0xffff;
                c.scale = (mod - 4) & 0xffff;
            } else {
                c.scale = 4;
            }
            c.type = c.scale > 4 ? Type::Real : Type::Money;
            break;
        case ByteaOid:
            c.type = Type::Blob;
            break;
        case BpcharOid:
        case VarcharOid:
            c.type = Type::Text;
            c.size = mod >= 4 ? mod - 4 : 0;
            break;
        default:
            c.type = Type::Text;
            break;
        }
        const Oid table = PQftable(r, i);
        if (table != 0) {
            const int attribute = PQftablecol(r, i);
            const TableInfo *info = &tableInfo(table);
            if (!info->columns.contains(attribute)) {
                m_tables.remove(table); // a column added since the table was first read
                info = &tableInfo(table);
            }
            const auto col = info->columns.constFind(attribute);
            if (col != info->columns.constEnd()) {
                c.baseTable = info->name;
                c.baseColumn = col->baseColumn;
                c.nullable = col->nullable;
                c.key = col->key;
            }
        }
        columns.append(std::move(c));
    }
    return columns;
}

QString PgConnection::roleText(const ClientRules *rules, bool schemaStatement, bool read)
{
    if (!rules)
        return QString();
    // A non-administrator's read runs under the role that may only read, and every statement
    // of his under his time limit.
    const bool restricted = !rules->administrator;
    const QString role =
        restricted && read && !rules->readRole.isEmpty() ? rules->readRole : rules->role;
    QString text = QStringLiteral("SET ROLE \"") + QString(role).remove(u'"') + QLatin1Char('"');
    if (!rules->searchPath.isEmpty())
        text += QStringLiteral("; SET search_path = ")
                + (schemaStatement ? QStringLiteral("public") : rules->searchPath);
    text += QStringLiteral("; SET statement_timeout = ")
            + QString::number(restricted ? std::max(0, rules->statementTimeoutMs) : 0);
    return text;
}

void PgConnection::enterRole(const QString &text)
{
    // The session keeps its role between statements (a client statement cannot change it: the
    // filter refuses SET, RESET and set_config), so it is set only when it must change.
    if (!m_roleUnknown && text == m_roleInForce)
        return;
    if (inTransaction())
        m_roleChangedInTransaction = true;
    // Sent with the statement that needs it, one entry per statement (a pipelined send takes
    // them one by one); a failed send makes it unknown again.
    const QByteArray statements =
        text.isEmpty() ? QByteArray("RESET ROLE; RESET search_path; RESET statement_timeout")
                       : text.toUtf8();
    for (const QByteArray &one : statements.split(';'))
        m_pending.append({one.trimmed(), {}, true});
    m_roleInForce = text;
    m_roleUnknown = false;
}

void PgConnection::statementStarts(const QString &sql)
{
    m_readAhead.clear();
    reconnectIfDropped();
    m_clientStatement = false;
    if (ownStatement()) {
        // A rollback to a savepoint takes notes back.
        m_notes.reset();
        // Undoing a transaction or a savepoint undoes a SET ROLE made inside it: the role in
        // force is known again after the next change.
        if (sql.startsWith(QLatin1String("ROLLBACK"))) {
            if (m_roleChangedInTransaction)
                m_roleUnknown = true;
            if (sql.size() == 8) // the whole transaction
                m_roleChangedInTransaction = false;
        }
        return;
    }
    const ClientRules *rules = rulesFor(sql);
    m_clientStatement = rules != nullptr;
    if (m_clientStatement)
        m_notes.reset(); // its triggers may add notes
    enterRole(roleText(rules, rules && isSchemaStatement(sql), rules && clientRead()));
}

qint64 PgConnection::exec(const QString &sql, const QVariantList &params)
{
    statementStarts(sql);
    ResultPtr res(run(sql, params, !ownStatement()));
    const char *affected = PQcmdTuples(res.get());
    return affected && *affected ? atoll(affected) : 0;
}

void PgConnection::execAll(const QStringList &statements, qsizetype *failed)
{
    // Outside a transaction each statement is a unit of its own: sent one by one.
    if (!inTransaction() || statements.size() < 2 || ownStatement()) {
        Connection::execAll(statements, failed);
        return;
    }
    // Each leading statement is judged and given its role now, and waits, as a statement of
    // its own, to go with the last one; a failure among them is the last one's answer.
    const qsizetype from = m_pending.size();
    qsizetype current = 0;
    m_failedScriptIndex = -1;
    try {
        for (; current + 1 < statements.size(); ++current) {
            const QString &sql = statements.at(current);
            statementStarts(sql);
            m_pending.append({sql.toUtf8(), {}, false, current});
        }
        exec(statements.last());
    } catch (...) {
        // A statement refused before the send: the script's statements waiting go unsent.
        if (m_pending.size() > from)
            dropPending(from);
        if (failed)
            *failed = m_failedScriptIndex >= 0 ? m_failedScriptIndex : current;
        m_failedScriptIndex = -1;
        throw;
    }
    if (failed)
        *failed = -1;
}

namespace {

// The transaction's movement notes, "key:amount;" per row written; a text key is written
// "t" and its UTF-8 bytes in hex. `visit` gets each numbered or text key with its amount; a
// note that cannot be read is far out of balance on the lowest numbered key.
template <class F>
void readMovedNotes(const QString &text, F &&visit)
{
    for (const QStringView note : QStringView(text).split(u';', Qt::SkipEmptyParts)) {
        const qsizetype colon = note.indexOf(u':');
        const std::optional<Currency> amount =
            colon < 0 ? std::nullopt : Currency::parse(note.mid(colon + 1));
        const QStringView key = note.left(colon);
        if (amount && key.startsWith(u't')) {
            visit(std::nullopt, QString::fromUtf8(QByteArray::fromHex(key.mid(1).toLatin1())),
                  *amount);
            continue;
        }
        bool whole = false;
        const qint64 number = key.toLongLong(&whole);
        if (!amount || !whole) {
            visit(std::numeric_limits<qint64>::min(), QString(), Currency::fromUnits(1000000000));
            continue;
        }
        visit(number, QString(), *amount);
    }
}

} // namespace

Connection::MovedSums PgConnection::movedAllSums()
{
    MovedSums sums;
    readMovedNotes(noteText(QStringLiteral("nv.moved")),
                   [&](std::optional<qint64> number, const QString &key, Currency amount) {
                       if (number)
                           sums.numbered[*number] += amount;
                       else
                           sums.text[key] += amount;
                   });
    return sums;
}

QHash<qint64, Currency> PgConnection::movedSums()
{
    return movedAllSums().numbered;
}

QHash<QString, Currency> PgConnection::movedTextSums()
{
    return movedAllSums().text;
}

QString PgConnection::noteText(const QString &setting)
{
    if (m_notes) {
        if (const auto held = m_notes->constFind(setting); held != m_notes->cend())
            return *held;
    }
    const Result r = query(QStringLiteral("SELECT current_setting(?, true)"), {setting});
    return r.isNull(0, 0) ? QString() : r.text(0, 0);
}

void PgConnection::commitChecksStart()
{
    // Every note the client rules keep, in one round trip: the checks read several.
    const ClientRules *rules = clientRules();
    m_notes.reset();
    if (!rules || rules->administrator)
        return;
    const ServerAuthorityScope own(*this);
    QStringList settings{QStringLiteral("nv.moved")};
    for (auto it = rules->watchedRows.cbegin(); it != rules->watchedRows.cend(); ++it)
        settings << QStringLiteral("nv.touched_") + it.key();
    for (auto it = rules->guardedRows.cbegin(); it != rules->guardedRows.cend(); ++it) {
        for (const ClientRules::GuardedRows &g : it.value()) {
            const QString setting = QStringLiteral("nv.touched_") + g.noteName();
            if (!settings.contains(setting))
                settings << setting;
        }
    }
    QStringList reads;
    QVariantList params;
    for (const QString &setting : std::as_const(settings)) {
        reads << QStringLiteral("current_setting(?, true)");
        params << setting;
    }
    // The notes, and what the last commit's checks read, in one round trip: the checks find
    // the reads they ask for again already answered.
    const KeptRead notesRead{QStringLiteral("SELECT ") + reads.join(QStringLiteral(", ")), params};
    sendAhead({notesRead}, m_lastReads);
    const Result r = queryKeptPlan(notesRead.sql, notesRead.params);
    QHash<QString, QString> notes;
    for (qsizetype i = 0; i < settings.size(); ++i)
        notes.insert(settings.at(i), r.isNull(0, int(i)) ? QString() : r.text(0, int(i)));
    m_notes = std::move(notes);
}

QList<qint64> PgConnection::touchedKeys(const QString &table)
{
    QList<qint64> keys;
    // ",1,2,": each value once; "null" for a row without one.
    const QStringList values =
        noteText(QStringLiteral("nv.touched_") + table).split(u',', Qt::SkipEmptyParts);
    for (const QString &value : values) {
        bool whole = false;
        const qint64 key = value.toLongLong(&whole);
        if (value != u"null")
            keys << (whole ? key : std::numeric_limits<qint64>::min());
    }
    return keys;
}

qint64 PgConnection::lastInsertId()
{
    return query(QStringLiteral("SELECT lastval()"), {}).value(0, 0).toLongLong();
}

QStringList PgConnection::tables()
{
    // The catalog itself rather than information_schema, whose views cost far more to plan
    // than to run; the same tables: the ones of the current schema this role may use.
    return query(QStringLiteral(
                     "SELECT c.relname FROM pg_class c WHERE c.relkind IN ('r', 'v', 'f', 'p')"
                     " AND c.relnamespace = to_regnamespace(current_schema())"
                     " AND (pg_has_role(c.relowner, 'USAGE') OR has_table_privilege(c.oid,"
                     " 'SELECT, INSERT, UPDATE, DELETE, TRUNCATE, REFERENCES, TRIGGER')"
                     " OR has_any_column_privilege(c.oid, 'SELECT, INSERT, UPDATE, REFERENCES'))"
                     " ORDER BY c.relname"))
        .texts(0);
}

QStringList PgConnection::columnNames(const QString &table)
{
    return query(QStringLiteral(
                     "SELECT a.attname FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid"
                     " WHERE c.relkind IN ('r', 'v', 'f', 'p')"
                     " AND c.relnamespace = to_regnamespace(current_schema())"
                     " AND lower(c.relname) = lower(?) AND a.attnum > 0 AND NOT a.attisdropped"
                     " AND (pg_has_role(c.relowner, 'USAGE') OR has_column_privilege(c.oid,"
                     " a.attnum, 'SELECT, INSERT, UPDATE, REFERENCES'))"
                     " ORDER BY c.relname, a.attnum"),
                 {table})
        .texts(0);
}

QString PgConnection::beginStatement() const
{
    return QStringLiteral("BEGIN");
}

void PgConnection::beginTop()
{
    m_pending.append({"BEGIN", QString(), false});
}

void PgConnection::rollbackTop()
{
    m_notes.reset(); // the transaction's notes end with it
    m_readAhead.clear();
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        if (m_pending.at(i).savepoint && m_pending.at(i).savepoint->isEmpty()) {
            // Not begun on the server: nothing to undo.
            dropPending(i);
            m_roleUnknown = m_roleUnknown || std::exchange(m_roleChangedInTransaction, false);
            return;
        }
    }
    dropPending(0); // undone with the transaction
    exec(QStringLiteral("ROLLBACK"));
}

void PgConnection::savepoint(const QString &name)
{
    m_pending.append({"SAVEPOINT " + name.toUtf8(), name, false});
}

void PgConnection::releaseSavepoint(const QString &name)
{
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        if (m_pending.at(i).savepoint == name) {
            m_pending.removeAt(i); // nothing ran inside it
            return;
        }
    }
    m_pending.append({"RELEASE SAVEPOINT " + name.toUtf8(), {}, false});
}

void PgConnection::rollbackToSavepoint(const QString &name)
{
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        if (m_pending.at(i).savepoint == name) {
            dropPending(i); // nothing ran inside it
            return;
        }
    }
    dropPending(0); // all of it inside the savepoint
    exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name + QStringLiteral("; RELEASE SAVEPOINT ")
         + name);
}

void PgConnection::commitTop()
{
    m_notes.reset(); // the transaction's notes end with it
    m_readAhead.clear();
    // A SET ROLE inside the transaction outlives it when it commits, and not otherwise.
    const bool roleChanged = std::exchange(m_roleChangedInTransaction, false);
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        if (m_pending.at(i).savepoint && m_pending.at(i).savepoint->isEmpty()) {
            // Nothing ran since BEGIN: nothing to commit; a role change waiting stays.
            m_pending.removeAt(i);
            return;
        }
    }
    ResultPtr res;
    m_clientStatement = false;
    try {
        res.reset(run(QStringLiteral("COMMIT"), {}));
    } catch (const Error &) {
        m_roleUnknown = m_roleUnknown || roleChanged;
        // A release sent with the COMMIT failed before it: the transaction is still open.
        if (PQtransactionStatus(m_conn) != PQTRANS_IDLE)
            PQclear(PQexec(m_conn, "ROLLBACK"));
        throw;
    }
    // After a failed statement PostgreSQL answers COMMIT with a rollback and no error.
    if (qstrcmp(PQcmdStatus(res.get()), "ROLLBACK") == 0) {
        m_roleUnknown = m_roleUnknown || roleChanged;
        throw Error(QStringLiteral("The transaction was rolled back after an earlier error"));
    }
}

namespace {

void appendCopyText(QByteArray &out, const QByteArray &utf8)
{
    for (char c : utf8) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\0':
            break;
        default:
            out += c;
            break;
        }
    }
}

class PgBulkWriter final : public BulkWriter
{
public:
    PgBulkWriter(PgConnection &conn, const QString &table, const QStringList &columns)
        : m_conn(conn), m_columns(int(columns.size()))
    {
        const Dialect sql(conn.engine());
        QStringList names;
        for (const QString &c : columns)
            names << sql.quoteIdentifier(c);
        const QByteArray copy =
            (QStringLiteral("COPY ") + sql.quoteIdentifier(table) + QStringLiteral(" (")
             + names.join(u',') + QStringLiteral(") FROM STDIN"))
                .toUtf8();
        PGresult *res = PQexec(conn.handle(), copy.constData());
        if (PQresultStatus(res) != PGRES_COPY_IN)
            conn.fail(res);
        PQclear(res);
        m_open = true;
    }

    ~PgBulkWriter() override
    {
        if (m_open) {
            PQputCopyEnd(m_conn.handle(), "cancelled");
            drain();
        }
    }

    void addRow(const QVariantList &values) override
    {
        if (values.size() != m_columns)
            throw Error(QStringLiteral("Row has %1 values for %2 columns")
                            .arg(values.size())
                            .arg(m_columns));
        for (int i = 0; i < m_columns; ++i) {
            if (i)
                m_buffer += '\t';
            const QVariant &v = values.at(i);
            switch (valueKind(v)) {
            case ValueKind::Null:
                m_buffer += "\\N";
                break;
            case ValueKind::Money:
                m_buffer += v.value<Currency>().toString().toLatin1();
                break;
            case ValueKind::Bool:
                m_buffer += v.toBool() ? '1' : '0';
                break;
            case ValueKind::Integer:
                m_buffer += QByteArray::number(v.toLongLong());
                break;
            case ValueKind::Real:
                m_buffer += QByteArray::number(v.toDouble(), 'g', 17);
                break;
            case ValueKind::Bytes:
                m_buffer += "\\\\x" + v.toByteArray().toHex();
                break;
            case ValueKind::Text:
                appendCopyText(m_buffer, v.toString().toUtf8());
                break;
            }
        }
        m_buffer += '\n';
        if (m_buffer.size() >= 256 * 1024)
            flush();
    }

    void finish() override
    {
        flush();
        m_open = false;
        if (PQputCopyEnd(m_conn.handle(), nullptr) != 1)
            throw Error(QString::fromUtf8(PQerrorMessage(m_conn.handle())).trimmed());
        PGresult *res = PQgetResult(m_conn.handle());
        if (PQresultStatus(res) != PGRES_COMMAND_OK) {
            drain();
            m_conn.fail(res);
        }
        PQclear(res);
        drain();
    }

private:
    void flush()
    {
        if (m_buffer.isEmpty())
            return;
        if (PQputCopyData(m_conn.handle(), m_buffer.constData(), int(m_buffer.size())) != 1)
            throw Error(QString::fromUtf8(PQerrorMessage(m_conn.handle())).trimmed());
        m_buffer.clear();
    }

    void drain()
    {
        while (PGresult *res = PQgetResult(m_conn.handle()))
            PQclear(res);
    }

    PgConnection &m_conn;
    int m_columns;
    QByteArray m_buffer;
    bool m_open = false;
};

} // namespace

std::unique_ptr<BulkWriter> PgConnection::bulkWriter(const QString &table,
                                                     const QStringList &columns)
{
    // The copy runs under the authority a statement would: the client rules' role, if set.
    reconnectIfDropped();
    enterRole(roleText(ownStatement() ? nullptr : clientRules(), false));
    flushPending();
    return std::make_unique<PgBulkWriter>(*this, table, columns);
}

namespace {

// The ModifyTable nodes of an EXPLAIN (FORMAT JSON) plan and of its sub-plans (a data-changing
// WITH part among them).
struct PlannedWrites {
    QStringList tables;
    bool temporary = false;
    bool modifies = false; // a ModifyTable node anywhere
    bool catalog = false;  // one that writes the engine's own catalog or views
};

void collectWrites(const QJsonObject &node, PlannedWrites &w)
{
    if (node.value(u"Node Type").toString() == u"ModifyTable") {
        w.modifies = true;
        const QString schema = node.value(u"Schema").toString();
        const QString table = node.value(u"Relation Name").toString().toLower();
        if (schema.startsWith(QLatin1String("pg_temp")))
            w.temporary = true;
        else if (schema.startsWith(QLatin1String("pg_")) || schema == u"information_schema")
            w.catalog = true;
        else if (!table.isEmpty() && !w.tables.contains(table))
            w.tables.append(table);
    }
    for (const QJsonValue &child : node.value(u"Plans").toArray())
        collectWrites(child.toObject(), w);
}

// Whether the statement's first word asks for a write of rows.
bool writesRows(const QString &sql)
{
    static const QRegularExpression first(
        QStringLiteral("^(?:\\s|\\(|--[^\\n]*(?:\\n|$)|/\\*.*?\\*/)*"
                       "(insert|update|delete|merge)\\b"),
        QRegularExpression::CaseInsensitiveOption
            | QRegularExpression::DotMatchesEverythingOption);
    return first.match(sql).hasMatch();
}

} // namespace

QStringList PgConnection::writtenTables(const QString &sql, bool *writesTemporary)
{
    // A failing plan must not end the caller's transaction.
    std::optional<Transaction> savepoint;
    if (inTransaction())
        savepoint.emplace(*this);
    statementStarts(sql); // the client filter, and the role and search path names resolve in
    flushPending();
    // Planned, never run; the extended protocol takes one statement only.
    const QByteArray text = "EXPLAIN (VERBOSE, FORMAT JSON) " + sql.toUtf8();
    PGresult *res =
        PQexecParams(m_conn, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    if (!res || PQresultStatus(res) != PGRES_TUPLES_OK)
        fail(res);
    const ResultPtr plan(res);
    PlannedWrites w;
    const QByteArray planText(PQgetvalue(res, 0, 0), PQgetlength(res, 0, 0));
    const QJsonArray plans = QJsonDocument::fromJson(planText).array();
    for (const QJsonValue &p : plans)
        collectWrites(p.toObject().value(u"Plan").toObject(), w);
    if (savepoint)
        savepoint->commit();
    // Under a client's rules: a write of the catalog, or a write that a rule turned into
    // something else (UPDATE pg_settings runs set_config, also behind a WITH part; the text
    // itself may not name set_config), is refused as SET is.
    if (const ClientRules *rules = clientRules();
        rules
        && (w.catalog || (writesRows(sql) && !w.modifies) || planText.contains("set_config(")))
        throw Error(rules->refusal, "42501");
    if (writesTemporary)
        *writesTemporary = w.temporary;
    return w.tables;
}

Result PgConnection::readOnlyQuery(const QString &sql, const QVariantList &params)
{
    Transaction readOnly(*this); // never committed
    {
        OwnStatements own(*this);
        exec(QStringLiteral("SET TRANSACTION READ ONLY"));
    }
    return query(sql, params);
}

} // namespace norvane::db
