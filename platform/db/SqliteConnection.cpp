#include "SqliteConnection.h"

#include "Dialect.h"
#include "SqlText.h"
#include "ResultRows.h"
#include "SqliteRows.h"
#include "ValueKind.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QScopeGuard>

#include <sqlite3.h>

#include <limits>

#include <cmath>
#include <type_traits>
#include <fcntl.h>
#include <unistd.h>

namespace norvane::db {

namespace {

constexpr int MaxCachedStatements = 64;
// A statement without parameters at least this long is taken as written for one run (a
// multi-row insert of its values): it is prepared as SQLite's own exec does, with its fast
// memory for parsing, and finalized after the run instead of kept.
constexpr qsizetype OneOffLength = 1024;

QString text16(const char *utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

// sum() with exact integer totals and a compensated (Neumaier) total of reals, so that the
// sum of many money values rounds to the exact decimal sum; also usable as a window function.
struct SumState {
    qint64 integer;
    double total;
    double compensation;
    qint64 count;
    bool real;
    bool overflow;
};

void neumaierAdd(SumState *s, double v)
{
    const double t = s->total + v;
    if (std::fabs(s->total) >= std::fabs(v))
        s->compensation += (s->total - t) + v;
    else
        s->compensation += (v - t) + s->total;
    s->total = t;
}

void sumAdd(sqlite3_context *ctx, sqlite3_value *value, int sign)
{
    auto *s = static_cast<SumState *>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    if (!s)
        return;
    const int type = sqlite3_value_numeric_type(value);
    if (type == SQLITE_NULL)
        return;
    s->count += sign;
    if (type == SQLITE_INTEGER) {
        const qint64 v = sqlite3_value_int64(value);
        qint64 r;
        if (sign > 0 ? __builtin_add_overflow(s->integer, v, &r)
                     : __builtin_sub_overflow(s->integer, v, &r))
            s->overflow = true;
        else
            s->integer = r;
        neumaierAdd(s, sign * double(v));
    } else {
        s->real = true;
        neumaierAdd(s, sign * sqlite3_value_double(value));
    }
}

void sumStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sumAdd(ctx, argv[0], 1);
}
void sumInverse(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sumAdd(ctx, argv[0], -1);
}

// The start of the error a sum past the amount range fails its statement with (then the value).
constexpr char SumOutOfRange[] = "nv: sum outside the amount range: ";

// The error of a failed statement; a sum past the amount range fails it as a stored amount
// out of range does, never as the nearest bound.
[[noreturn]] void throwStatementError(const QString &message)
{
    const QLatin1String marker(SumOutOfRange);
    if (message.startsWith(marker))
        amountOutOfRange(message.mid(marker.size()));
    throw Error(message);
}

void sumValue(sqlite3_context *ctx)
{
    auto *s = static_cast<SumState *>(sqlite3_aggregate_context(ctx, 0));
    if (!s || s->count == 0) {
        sqlite3_result_null(ctx);
    } else if (s->real) {
        const double total = s->total + s->compensation;
        if (!std::isnan(total) && !Currency::tryFromDouble(total)) {
            const QByteArray text = SumOutOfRange + QByteArray::number(total, 'f', 4);
            sqlite3_result_error(ctx, text.constData(), int(text.size()));
            return;
        }
        sqlite3_result_double(ctx, total);
    } else if (s->overflow) {
        sqlite3_result_error(ctx, "integer overflow", -1);
    } else {
        sqlite3_result_int64(ctx, s->integer);
    }
}

struct DeclaredType {
    Type type = Type::Null;
    int size = 0;
    int scale = 0;
};

// The kind of a declared column type: "INTEGER", "SMALLINT", "VARCHAR(50)", "REAL" (money),
// "NUMERIC(19,4)", "FLOAT"... Unknown names give Type::Null: the stored value decides.
DeclaredType parseDeclaredType(const QString &declared)
{
    DeclaredType t;
    const QString d = declared.toUpper();
    const qsizetype open = d.indexOf(u'(');
    int first = 0, second = 0;
    if (open >= 0) {
        const QStringList args = d.mid(open + 1).section(u')', 0, 0).split(u',');
        first = args.value(0).trimmed().toInt();
        second = args.value(1).trimmed().toInt();
    }
    const QString name = (open >= 0 ? d.left(open) : d).trimmed();
    if (name.contains(QLatin1String("INT")) || name == QLatin1String("BIT")
        || name.startsWith(QLatin1String("BOOL"))) {
        t.type = Type::Integer;
        t.size = name.startsWith(QLatin1String("SMALL"))                                  ? 2
                 : name.startsWith(QLatin1String("TINY")) || name == QLatin1String("BIT") ? 1
                 : name.startsWith(QLatin1String("BIG"))                                  ? 8
                                                                                          : 4;
    } else if (name.contains(QLatin1String("CHAR")) || name.contains(QLatin1String("TEXT"))
               || name.contains(QLatin1String("CLOB")) || name.contains(QLatin1String("DATE"))
               || name.contains(QLatin1String("TIME"))) {
        t.type = Type::Text;
        t.size = first;
    } else if (name.contains(QLatin1String("BLOB")) || name.contains(QLatin1String("BINARY"))
               || name == QLatin1String("IMAGE")) {
        t.type = Type::Blob;
        t.size = first;
    } else if (name.contains(QLatin1String("FLOA")) || name.contains(QLatin1String("DOUB"))) {
        t.type = Type::Real;
        t.size = 8;
    } else if (name == QLatin1String("REAL") || name.contains(QLatin1String("MONEY"))
               || name == QLatin1String("CURRENCY") || name == QLatin1String("NUMERIC")
               || name == QLatin1String("DECIMAL")) {
        // Fixed point with at most four decimals is money; a wider scale stays a double.
        t.size = first;
        t.scale = open >= 0 ? second : 4;
        t.type = t.scale > 4 ? Type::Real : Type::Money;
    }
    return t;
}

bool isBlank(const char *p)
{
    for (; *p; ++p) {
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n' && *p != ';')
            return false;
    }
    return true;
}

} // namespace

SqliteConnection::SqliteConnection(const ConnectParams &params) : Connection(params)
{
    if (params.path.isEmpty())
        throw Error(QStringLiteral("No database file given"));
    const QByteArray path = QFile::encodeName(params.path);
    // Create a new file with owner-only access before SQLite opens it; the -wal and -shm files
    // SQLite makes later copy these permissions.
    if (params.create) {
        const int fd = ::open(path.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
    }
    const int rc = sqlite3_open_v2(path.constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message =
            m_db ? text16(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw Error(message + QStringLiteral(": ") + params.path);
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_set_authorizer(m_db, &SqliteConnection::authorize, this);
    sqlite3_busy_timeout(m_db, params.busyTimeoutMs);
    // 1 while a statement of a client that is not an administrator runs: the temporary
    // triggers on the administrators' rows ask it.
    sqlite3_create_function(
        m_db, "nv_client_restricted", 0, SQLITE_UTF8, this,
        [](sqlite3_context *ctx, int, sqlite3_value **) {
            const auto *self = static_cast<SqliteConnection *>(sqlite3_user_data(ctx));
            const ClientRules *rules = self->m_authRules;
            sqlite3_result_int(ctx, rules && !rules->administrator ? 1 : 0);
        },
        nullptr, nullptr);
    // Notes the watched column's value of a row a restricted client statement wrote (its
    // temporary triggers call it); a value that is no whole number is noted as the least key.
    sqlite3_create_function(
        m_db, "nv_touched", 2, SQLITE_UTF8, this,
        [](sqlite3_context *ctx, int, sqlite3_value **argv) {
            auto *self = static_cast<SqliteConnection *>(sqlite3_user_data(ctx));
            const int type = sqlite3_value_numeric_type(argv[1]);
            if (type == SQLITE_NULL)
                return;
            const auto *table = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
            const qint64 key = type == SQLITE_INTEGER ? sqlite3_value_int64(argv[1])
                                                      : std::numeric_limits<qint64>::min();
            self->noteTouchedKey(QString::fromLatin1(table), key);
        },
        nullptr, nullptr);
    // Adds a movement's amount to its account's sum (the temporary triggers of the movements
    // call it); an amount that is no money counts as far out of balance.
    sqlite3_create_function(
        m_db, "nv_moved", 2, SQLITE_UTF8, this,
        [](sqlite3_context *ctx, int, sqlite3_value **argv) {
            auto *self = static_cast<SqliteConnection *>(sqlite3_user_data(ctx));
            const int type = sqlite3_value_numeric_type(argv[1]);
            // A text key (a position's store and item) is noted apart from the numbered ones.
            const bool text = sqlite3_value_type(argv[0]) == SQLITE_TEXT;
            const auto note = [&](Currency amount) {
                if (text)
                    self->noteMovement(QString::fromUtf8(reinterpret_cast<const char *>(
                                                             sqlite3_value_text(argv[0])),
                                                         sqlite3_value_bytes(argv[0])),
                                       amount);
                else
                    self->noteMovement(qint64(sqlite3_value_int64(argv[0])), amount);
            };
            if (type == SQLITE_NULL) {
                note(Currency());
                return;
            }
            const std::optional<Currency> amount =
                type == SQLITE_INTEGER
                    ? Currency::tryFromDouble(double(sqlite3_value_int64(argv[1])))
                    : Currency::tryFromDouble(sqlite3_value_double(argv[1]));
            try {
                note(amount ? *amount : Currency::fromUnits(1000000000));
            } catch (const std::exception &) {
                sqlite3_result_error(ctx, "a movement's sum is out of range", -1);
            }
        },
        nullptr, nullptr);
    // Looked at every few thousand steps of the engine while a client statement has a time
    // limit: set once, so a statement's limit costs no engine call of its own.
    sqlite3_progress_handler(m_db, 4000, &SqliteConnection::progress, this);
    sqlite3_create_window_function(m_db, "sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   sumStep, sumValue, sumValue, sumInverse, nullptr);
    try {
        execScript(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL"));
    } catch (...) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw;
    }
}

SqliteConnection::~SqliteConnection()
{
    for (auto &p : m_cache)
        sqlite3_finalize(p.stmt);
    if (m_db)
        sqlite3_close_v2(m_db);
}

void SqliteConnection::startTimeLimit(int milliseconds)
{
    m_timing = true;
    m_timedOut = false;
    // The clock is read at the handler's first look, a few thousand engine steps in: most
    // statements (every row of a delta) end before it and read no clock at all.
    m_limitNs = qint64(milliseconds) * 1000000;
    m_deadlineNs = 0;
    m_limitRules = m_authRules;
}

void SqliteConnection::endTimeLimit()
{
    m_timing = false;
}

QString SqliteConnection::timeLimitText() const
{
    return m_limitRules ? m_limitRules->timeLimitText : QString();
}

int SqliteConnection::progress(void *self)
{
    auto *c = static_cast<SqliteConnection *>(self);
    if (!c->m_timing)
        return 0;
    const qint64 now = QDeadlineTimer::current().deadlineNSecs();
    if (c->m_deadlineNs == 0) {
        c->m_deadlineNs = now + c->m_limitNs;
        return 0;
    }
    if (now < c->m_deadlineNs)
        return 0;
    c->m_timedOut = true;
    return 1;
}

void SqliteConnection::fail(const QString &context)
{
    if (m_timedOut && sqlite3_errcode(m_db) == SQLITE_INTERRUPT)
        throwStatementError(timeLimitText());
    QString message = text16(sqlite3_errmsg(m_db));
    if (!context.isEmpty())
        message += QStringLiteral(": ") + context;
    throwStatementError(message);
}

int SqliteConnection::authorize(void *self, int action, const char *a, const char *b,
                                const char *database, const char *trigger)
{
    auto *c = static_cast<SqliteConnection *>(self);
    // The tables a statement writes, as the engine resolved its names; a trigger's own
    // statements and SQLite's bookkeeping tables are not the statement's.
    if (c->m_written && a && !trigger && !QByteArray(a).startsWith("sqlite_")
        && (action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE)) {
        if (database && qstrcmp(database, "main") != 0) {
            c->m_written->temporary = true;
        } else {
            const QString table = QString::fromUtf8(a).toLower();
            if (!c->m_written->tables.contains(table))
                c->m_written->tables.append(table);
        }
    }
    const ClientRules *rules = c->m_authRules;
    if (!rules)
        return SQLITE_OK;
    const auto name = [](const char *s) { return s ? QString::fromUtf8(s) : QString(); };
    const bool admin = rules->administrator;
    // A write (a trigger's too) of a table with administrators' rows whose triggers are not
    // made on this connection yet: refused, and the connection looks for the table again.
    if (!admin && !rules->adminRows.isEmpty() && a
        && (action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE)) {
        const QString table = name(a).toLower();
        if (rules->adminRows.contains(table) && !c->m_guardedTables.contains(table)) {
            c->m_guardPending = true;
            c->m_unguardedWrite = true;
            return SQLITE_DENY;
        }
    }
    // Likewise a write of a watched or guarded table whose triggers are not made yet.
    if (!admin && (!rules->watchedRows.isEmpty() || !rules->guardedRows.isEmpty()) && a
        && (action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE)) {
        const QString table = name(a).toLower();
        if (rules->notesWrites(table) && !c->m_watchedTables.contains(table)) {
            c->m_guardPending = true;
            c->m_unguardedWrite = true;
            return SQLITE_DENY;
        }
    }
    switch (action) {
    case SQLITE_READ:
        return rules->isHidden(name(a), name(b)) ? SQLITE_IGNORE : SQLITE_OK;
    case SQLITE_UPDATE:
        if (rules->isHidden(name(a), name(b)))
            return SQLITE_DENY;
        [[fallthrough]];
    case SQLITE_INSERT:
    case SQLITE_DELETE:
        // sqlite_master rows are written by the schema statements, which are judged apart;
        // a trigger's own statements were judged when the trigger was made.
        if (trigger || QByteArray(a).startsWith("sqlite_"))
            return SQLITE_OK;
        return !admin && rules->isProtected(name(a)) ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_FUNCTION:
        // The guards' own functions (nv_moved, nv_touched, nv_client_restricted) feed the
        // checks at commit: only the connection's triggers call them, never a statement.
        return !trigger && b && qstrnicmp(b, "nv_", 3) == 0 ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        return SQLITE_OK;
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_ALTER_TABLE:
        return admin ? SQLITE_OK : SQLITE_DENY;
    default:
        // Temporary triggers and views (they would run later with the server's authority),
        // PRAGMA, ATTACH, DETACH, ANALYZE, virtual tables.
        return SQLITE_DENY;
    }
}

QStringList SqliteConnection::writtenTables(const QString &sql, bool *writesTemporary)
{
    const ClientRules *rules = clientRulesFor(sql);
    Authorizing authorizing(*this, rules);
    Written written;
    m_written = &written;
    const auto done = qScopeGuard([this] { m_written = nullptr; });
    // Prepared apart from the statement cache and never run: the authorizer reports what the
    // preparation resolves.
    const QByteArray utf8 = sql.toUtf8();
    const char *at = utf8.constData();
    const char *const end = at + utf8.size();
    while (at < end) {
        sqlite3_stmt *stmt = nullptr;
        const char *tail = nullptr;
        const int rc = prepareGuarded(at, int(end - at), 0, &stmt, &tail);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_OK)
            fail();
        if (!tail || tail <= at)
            break;
        at = tail;
    }
    if (writesTemporary)
        *writesTemporary = written.temporary;
    return written.tables;
}

const ClientRules *SqliteConnection::clientRulesFor(const QString &sql)
{
    const ClientRules *rules = rulesFor(sql);
    if (rules && !rules->administrator && !m_authRules && m_guardPending) {
        guardAdminRows(*rules);
        watchRows(*rules);
    }
    return rules;
}

int SqliteConnection::prepareGuarded(const char *sql, int bytes, unsigned flags,
                                     sqlite3_stmt **stmt, const char **tail)
{
    m_unguardedWrite = false;
    const int rc = sqlite3_prepare_v3(m_db, sql, bytes, flags, stmt, tail);
    if (rc == SQLITE_OK || !m_unguardedWrite || !m_authRules)
        return rc;
    // Refused for a table whose triggers were not made: the failed preparation has loaded
    // the schema that names it. Made now, and prepared once more.
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
    const ClientRules *rules = m_authRules;
    {
        const Authorizing own(*this, nullptr);
        guardAdminRows(*rules);
        watchRows(*rules);
    }
    return sqlite3_prepare_v3(m_db, sql, bytes, flags, stmt, tail);
}

namespace {

// The columns of a main table, read past the statement cache: this runs while another
// statement is being prepared.
QStringList rawColumnNames(sqlite3 *db, const QString &table)
{
    QStringList names;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?1, 'main') ORDER BY cid", -1,
                           &stmt, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return names;
    }
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return names;
}

} // namespace

bool SqliteConnection::hasMainTable(const QString &table)
{
    return sqlite3_table_column_metadata(m_db, "main", table.toUtf8().constData(), nullptr,
                                         nullptr, nullptr, nullptr, nullptr, nullptr)
           == SQLITE_OK;
}

void SqliteConnection::makeTriggers(const QString &table, const QString &script,
                                    QSet<QString> &made, QSet<QString> &madeInTransaction)
{
    if (sqlite3_exec(m_db, script.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return;
    made.insert(table);
    // A rollback of the open transaction takes them with it (forgetGuardsOfTransaction()).
    if (!sqlite3_get_autocommit(m_db))
        madeInTransaction.insert(table);
}

void SqliteConnection::watchRows(const ClientRules &rules)
{
    QStringList tables = rules.watchedRows.keys();
    for (auto it = rules.guardedRows.cbegin(); it != rules.guardedRows.cend(); ++it)
        if (!rules.watchedRows.contains(it.key()))
            tables << it.key();
    for (auto it = rules.movements.cbegin(); it != rules.movements.cend(); ++it)
        if (!tables.contains(it.key()))
            tables << it.key();
    for (const QString &table : std::as_const(tables)) {
        if (m_watchedTables.contains(table))
            continue;
        // A table the schema has not made yet holds no rows to watch: looked for next time.
        if (!hasMainTable(table))
            continue;
        const QStringList columns = rawColumnNames(m_db, table);
        // "OLD.c IS NOT NEW.c OR ...": the update changes one of the columns.
        const auto changes = [](const QStringList &names) -> QString {
            QStringList tests;
            for (const QString &column : names)
                tests << QStringLiteral("OLD.\"%1\" IS NOT NEW.\"%1\"").arg(column);
            return QStringLiteral("(") + tests.join(QStringLiteral(" OR ")) + QStringLiteral(")");
        };
        const auto others = [&](const QSet<QString> &quiet) -> QStringList {
            QStringList names;
            for (const QString &column : columns)
                if (!quiet.contains(column.toLower()))
                    names << column;
            return names;
        };
        QString script;
        if (const auto watched = rules.watchedRows.constFind(table);
            watched != rules.watchedRows.cend()) {
            const auto note = [&](const char *row) -> QString {
                return QStringLiteral("nv_touched('%1', %2.%3)")
                    .arg(table, QLatin1String(row), *watched);
            };
            const auto trigger = [&](const char *event, const QString &notes,
                                     const QString &when) -> QString {
                return QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS \"nv_watch_%1_%2\" "
                                      "AFTER %3 ON main.\"%1\" WHEN nv_client_restricted()%5 "
                                      "BEGIN SELECT %4; END;\n")
                    .arg(table, QString::fromLatin1(event).toLower(), QLatin1String(event), notes,
                         when);
            };
            // An update that changes only unwatched columns is not noted.
            QString changed;
            if (const QSet<QString> quiet = rules.unwatchedColumns.value(table); !quiet.isEmpty())
                changed = QStringLiteral(" AND ") + changes(others(quiet));
            script += trigger("INSERT", note("NEW"), {})
                      + trigger("UPDATE", note("OLD") + u", " + note("NEW"), changed)
                      + trigger("DELETE", note("OLD"), {});
        }
        // The guarded rows: a test of the row's own columns first, so that other rows cost one
        // comparison; one that reads other tables after the client's restriction.
        const QList<ClientRules::GuardedRows> guarded = rules.guardedRows.value(table);
        for (qsizetype i = 0; i < guarded.size(); ++i) {
            const ClientRules::GuardedRows &g = guarded.at(i);
            const QString test =
                g.lookup ? QStringLiteral("nv_client_restricted() AND (%1)").arg(g.test)
                         : QStringLiteral("(%1) AND nv_client_restricted()").arg(g.test);
            const auto trigger = [&](const char *event, const QString &when) -> QString {
                return QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS \"nv_guard_%1_%2_%3\" "
                                      "AFTER %4 ON main.\"%1\" WHEN %5%6 BEGIN SELECT"
                                      " nv_touched('%7', %8); END;\n")
                    .arg(table)
                    .arg(i)
                    .arg(QString::fromLatin1(event).toLower(), QLatin1String(event), test, when,
                         g.noteName(), g.key);
            };
            const QString changed = QStringLiteral(" AND ")
                                    + changes(g.columns.isEmpty() ? others(g.quiet) : g.columns);
            script += g.newRow ? trigger("INSERT", {}) + trigger("UPDATE", changed)
                               : trigger("UPDATE", changed) + trigger("DELETE", {});
        }
        // The movements: each row's amount on its account, the old row's taken off.
        const QList<ClientRules::Movement> moves = rules.movements.value(table);
        for (qsizetype i = 0; i < moves.size(); ++i) {
            const ClientRules::Movement &mv = moves.at(i);
            if (!mv.readsOnly(columns))
                continue;
            const auto note = [&](const char *row, const char *sign) {
                return QStringLiteral("nv_moved(%1, %2%3)")
                    .arg(mv.keyOf(row), QLatin1String(sign), mv.countedOf(row));
            };
            // The row's amount in one statement, or one for each side of the other rows it
            // moves.
            const auto notes = [&](const char *row, const char *sign) {
                return QStringLiteral("SELECT %1 FROM %2;").arg(note(row, sign), mv.overOf(row));
            };
            const auto trigger = [&](const char *event, const QString &when,
                                     const QString &notes) -> QString {
                return QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS \"nv_move_%1_%2_%3\" "
                                      "AFTER %4 ON main.\"%1\" WHEN nv_client_restricted()%5 "
                                      "BEGIN %6 END;\n")
                    .arg(table)
                    .arg(i)
                    .arg(QString::fromLatin1(event).toLower(), QLatin1String(event), when, notes);
            };
            const auto holds = [&](const char *row) {
                return mv.test.isEmpty() ? QString()
                                         : QStringLiteral(" AND (%1)").arg(mv.testOf(row));
            };
            // Other rows moved: the written row's columns it reads decide, not one amount.
            const QString moved = mv.over.isEmpty()
                                      ? QStringLiteral(" AND (%1 IS NOT %2 OR %3 IS NOT %4)")
                                            .arg(mv.countedOf("OLD"), mv.countedOf("NEW"),
                                                 mv.keyOf("OLD"), mv.keyOf("NEW"))
                                      : QStringLiteral(" AND ") + changes(mv.rowColumns());
            if (mv.over.isEmpty())
                script +=
                    trigger("INSERT", holds("NEW"),
                            QStringLiteral("SELECT %1;").arg(note("NEW", "")))
                    + trigger("DELETE", holds("OLD"),
                              QStringLiteral("SELECT %1;").arg(note("OLD", "-")))
                    + trigger(
                        "UPDATE", moved,
                        QStringLiteral("SELECT %1, %2;").arg(note("OLD", "-"), note("NEW", "")));
            else
                script += trigger("INSERT", holds("NEW"), notes("NEW", ""))
                          + trigger("DELETE", holds("OLD"), notes("OLD", "-"))
                          + trigger("UPDATE", moved, notes("OLD", "-") + u' ' + notes("NEW", ""));
        }
        makeTriggers(table, script, m_watchedTables, m_watchedInTransaction);
    }
}

void SqliteConnection::guardAdminRows(const ClientRules &rules)
{
    // Looked for again only after a write of one of them was refused (m_guardPending): a
    // table the schema has not made yet holds no rows to guard.
    m_guardPending = false;
    for (auto it = rules.adminRows.cbegin(); it != rules.adminRows.cend(); ++it) {
        if (m_guardedTables.contains(it.key()))
            continue;
        const QString table = it.key();
        if (!hasMainTable(table))
            continue;
        const QString refusal = QString(rules.refusal).replace(u'\'', QStringLiteral("''"));
        const QString oldRow = adminRowTest(QStringLiteral("OLD"), it.value());
        const QString newRow = adminRowTest(QStringLiteral("NEW"), it.value());
        const auto trigger = [&](const char *event, const QString &test) {
            return QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS \"nv_admin_rows_%1_%2\" "
                                  "BEFORE %3 ON main.\"%1\" WHEN nv_client_restricted() AND (%4) "
                                  "BEGIN SELECT RAISE(ABORT, '%5'); END;\n")
                .arg(table, QString::fromLatin1(event).toLower(), QLatin1String(event), test,
                     refusal);
        };
        const QString script = trigger("INSERT", newRow)
                               + trigger("UPDATE", oldRow + QStringLiteral(" OR ") + newRow)
                               + trigger("DELETE", oldRow);
        makeTriggers(table, script, m_guardedTables, m_guardedInTransaction);
    }
}

SqliteConnection::Prepared &SqliteConnection::prepare(const QString &sql)
{
    if (!m_pending.isEmpty())
        sendPending();
    // A statement prepared under client rules carries them: it is cached apart.
    const int authority = m_authRules ? (m_authRules->administrator ? 2 : 1) : 0;
    // The same text as the last one (every row of a delta) needs no key and no hashing.
    if (m_last && authority == m_lastAuthority && sameSql(sql, m_lastSql))
        return *m_last;
    const QString key = authority ? QString(QChar(char16_t(authority))) + sql : sql;
    auto it = m_cache.find(key);
    if (it != m_cache.end()) {
        remember(sql, authority, *it);
        return *it;
    }
    if (m_cache.size() >= MaxCachedStatements) {
        for (auto &p : m_cache)
            sqlite3_finalize(p.stmt);
        m_cache.clear();
        m_last = nullptr;
    }
    const QByteArray utf8 = sql.toUtf8();
    Prepared p;
    const char *tail = nullptr;
    if (prepareGuarded(utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &p.stmt,
                       &tail)
        != SQLITE_OK) {
        sqlite3_finalize(p.stmt);
        fail();
    }
    if (!p.stmt)
        throw Error(QStringLiteral("Empty statement"));
    if (tail && !isBlank(tail)) {
        sqlite3_finalize(p.stmt);
        throw Error(QStringLiteral("More than one statement given with parameters"));
    }
    Prepared &kept = *m_cache.insert(key, p);
    remember(sql, authority, kept);
    return kept;
}

void SqliteConnection::remember(const QString &sql, int authority, Prepared &p)
{
    // A pointer into the cache stays good until the cache changes; every change goes through
    // prepare(), which sets it again.
    m_last = &p;
    m_lastSql = sql;
    m_lastAuthority = authority;
}

void SqliteConnection::bind(Prepared &p, const QVariantList &params)
{
    sqlite3_stmt *st = p.stmt;
    const int expected = sqlite3_bind_parameter_count(st);
    if (expected != params.size())
        throw Error(QStringLiteral("Statement takes %1 parameters, %2 given")
                        .arg(expected)
                        .arg(params.size()));
    for (int i = 0; i < params.size(); ++i) {
        const QVariant &v = params.at(i);
        const int n = i + 1;
        int rc = SQLITE_OK;
        switch (valueKind(v)) {
        case ValueKind::Null:
            rc = sqlite3_bind_null(st, n);
            break;
        case ValueKind::Money:
            rc = sqlite3_bind_double(st, n,
                                     static_cast<const Currency *>(v.constData())->toDouble());
            break;
        case ValueKind::Bool:
            rc = sqlite3_bind_int(st, n, v.toBool() ? 1 : 0);
            break;
        case ValueKind::Integer:
            // The common kind read in place, the others converted.
            rc = sqlite3_bind_int64(st, n,
                                    v.typeId() == QMetaType::Int
                                        ? *static_cast<const int *>(v.constData())
                                        : v.toLongLong());
            break;
        case ValueKind::Real:
            rc = sqlite3_bind_double(st, n, v.toDouble());
            break;
        case ValueKind::Bytes: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob64(st, n, b.constData(), sqlite3_uint64(b.size()),
                                     SQLITE_TRANSIENT);
            break;
        }
        case ValueKind::Text: {
            const QString s = v.toString();
            rc = sqlite3_bind_text16(st, n, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK)
            fail();
    }
}

bool SqliteConnection::step(Prepared &p)
{
    const int rc = sqlite3_step(p.stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const QString message = m_timedOut && (rc & 0xff) == SQLITE_INTERRUPT
                                ? timeLimitText()
                                : text16(sqlite3_errmsg(m_db));
    sqlite3_reset(p.stmt);
    throwStatementError(message);
}

// Column names, kinds and origins; done after the first step, when SQLite has re-prepared a
// statement whose tables changed.
void SqliteConnection::describe(Prepared &p)
{
    sqlite3_stmt *st = p.stmt;
    // A kept statement's columns change only when a schema change has it prepared again.
    const int prepared = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (p.describedAt == prepared)
        return;
    p.describedAt = prepared;
    const int count = sqlite3_column_count(st);
    p.columns.clear();
    p.columns.reserve(count);
    p.declared.assign(size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        Column c;
        c.name = text16(sqlite3_column_name(st, i));
        const char *decl = sqlite3_column_decltype(st, i);
        if (decl && *decl) {
            const DeclaredType t = parseDeclaredType(QString::fromUtf8(decl));
            c.type = t.type;
            c.size = t.size;
            c.scale = t.scale;
            p.declared[size_t(i)] = t.type != Type::Null;
        }
        const char *table = sqlite3_column_table_name(st, i);
        const char *origin = sqlite3_column_origin_name(st, i);
        if (table && origin) {
            c.baseTable = text16(table);
            c.baseColumn = text16(origin);
            int notNull = 0, primaryKey = 0, autoinc = 0;
            if (sqlite3_table_column_metadata(m_db, sqlite3_column_database_name(st, i), table,
                                              origin, nullptr, nullptr, &notNull, &primaryKey,
                                              &autoinc)
                == SQLITE_OK) {
                c.nullable = !notNull;
                c.key = primaryKey;
            }
        }
        p.columns.append(std::move(c));
    }
}

void SqliteConnection::bind(Prepared &p, TypedParams params)
{
    sqlite3_stmt *st = p.stmt;
    const int expected = sqlite3_bind_parameter_count(st);
    if (expected != qsizetype(params.size()))
        throw Error(QStringLiteral("Statement takes %1 parameters, %2 given")
                        .arg(expected)
                        .arg(params.size()));
    // An empty text or blob is bound as such, not as NULL (which a null pointer would give).
    static const char empty[2] = {};
    for (size_t i = 0; i < params.size(); ++i) {
        const TypedParam &v = params[i];
        const int n = int(i) + 1;
        const char *data = v.bytes.data() ? v.bytes.data() : empty;
        int rc = SQLITE_OK;
        switch (v.kind) {
        case TypedParam::Kind::Null:
            rc = sqlite3_bind_null(st, n);
            break;
        case TypedParam::Kind::Integer:
            rc = sqlite3_bind_int64(st, n, v.integer);
            break;
        case TypedParam::Kind::Money:
            rc = sqlite3_bind_double(st, n, Currency::fromRaw(v.integer).toDouble());
            break;
        case TypedParam::Kind::Real:
            rc = sqlite3_bind_double(st, n, v.real);
            break;
        case TypedParam::Kind::Text16:
            rc = sqlite3_bind_text64(st, n, data, sqlite3_uint64(v.bytes.size()), SQLITE_STATIC,
                                     SQLITE_UTF16LE);
            break;
        case TypedParam::Kind::Bytes:
            rc = sqlite3_bind_blob64(st, n, data, sqlite3_uint64(v.bytes.size()), SQLITE_STATIC);
            break;
        }
        if (rc != SQLITE_OK)
            fail();
    }
}

namespace {

// Resets a statement after its run, and frees the copies of its parameters it made (typed
// parameters are bound in place and left: every run binds all parameters again).
struct ResetAfterRun {
    sqlite3_stmt *st;
    bool copies;
    ~ResetAfterRun()
    {
        sqlite3_reset(st);
        if (copies)
            sqlite3_clear_bindings(st);
    }
};

template <class Params>
constexpr bool bindsCopies = !std::is_same_v<Params, TypedParams>;

} // namespace

template <class Params>
void SqliteConnection::readWith(const QString &sql, const Params &params,
                                const std::function<void(Prepared &p, bool row)> &rows)
{
    Authorizing authorizing(*this, clientRulesFor(sql));
    Prepared &p = prepare(sql);
    ResetAfterRun reset{p.stmt, bindsCopies<Params>};
    bind(p, params);
    const bool row = step(p);
    describe(p);
    rows(p, row);
}

void SqliteConnection::read(const QString &sql, const QVariantList &params,
                            const std::function<void(Prepared &p, bool row)> &rows)
{
    readWith(sql, params, rows);
}

template <class Params>
Result SqliteConnection::queryWith(const QString &sql, const Params &params)
{
    Result result;
    readWith(sql, params, [&](Prepared &p, bool row) {
        result.setColumns(p.columns);
        ResultRows out(result);
        readSqliteRows(*this, p, row, result.columnsRef(), out);
        result.setRowsAffected(sqlite3_changes64(m_db));
    });
    return result;
}

Result SqliteConnection::query(const QString &sql, const QVariantList &params)
{
    return queryWith(sql, params);
}

Result SqliteConnection::queryTyped(const QString &sql, TypedParams params)
{
    return queryWith(sql, params);
}

qint64 SqliteConnection::execScript(const QString &sql)
{
    if (!m_pending.isEmpty())
        sendPending();
    const QByteArray utf8 = sql.toUtf8();
    const char *pos = utf8.constData();
    const char *end = pos + utf8.size();
    qint64 changed = 0;
    while (pos < end && !isBlank(pos)) {
        sqlite3_stmt *st = nullptr;
        const char *tail = nullptr;
        if (prepareGuarded(pos, int(end - pos), 0, &st, &tail) != SQLITE_OK) {
            sqlite3_finalize(st);
            fail();
        }
        pos = tail;
        if (!st)
            continue;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            const QString message = m_timedOut && (rc & 0xff) == SQLITE_INTERRUPT
                                        ? timeLimitText()
                                        : text16(sqlite3_errmsg(m_db));
            sqlite3_finalize(st);
            throwStatementError(message);
        }
        changed = sqlite3_changes64(m_db);
        sqlite3_finalize(st);
    }
    return changed;
}

template <class Params>
qint64 SqliteConnection::execWith(const QString &sql, const Params &params)
{
    Authorizing authorizing(*this, clientRulesFor(sql));
    if (params.empty() && sql.contains(u';'))
        return execScript(sql);
    if (params.empty() && sql.size() >= OneOffLength)
        return execOnce(sql);
    Prepared &p = prepare(sql);
    ResetAfterRun reset{p.stmt, bindsCopies<Params>};
    bind(p, params);
    while (step(p)) {
    }
    return sqlite3_changes64(m_db);
}

qint64 SqliteConnection::execOnce(const QString &sql)
{
    if (!m_pending.isEmpty())
        sendPending();
    const QByteArray utf8 = sql.toUtf8();
    Prepared p;
    const char *tail = nullptr;
    const int rc = prepareGuarded(utf8.constData(), int(utf8.size()), 0, &p.stmt, &tail);
    const auto finalize = qScopeGuard([&] { sqlite3_finalize(p.stmt); });
    if (rc != SQLITE_OK)
        fail();
    if (!p.stmt)
        throw Error(QStringLiteral("Empty statement"));
    if (tail && !isBlank(tail))
        throw Error(QStringLiteral("More than one statement given with parameters"));
    while (step(p)) {
    }
    return sqlite3_changes64(m_db);
}

qint64 SqliteConnection::exec(const QString &sql, const QVariantList &params)
{
    return execWith(sql, params);
}

qint64 SqliteConnection::execTyped(const QString &sql, TypedParams params)
{
    return execWith(sql, params);
}

qint64 SqliteConnection::lastInsertId()
{
    return sqlite3_last_insert_rowid(m_db);
}

QStringList SqliteConnection::tables()
{
    return query(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
                                "AND name NOT LIKE 'sqlite%' ORDER BY name"))
        .texts(0);
}

QStringList SqliteConnection::columnNames(const QString &table)
{
    return query(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table})
        .texts(0);
}

QString SqliteConnection::beginStatement() const
{
    // Take the write lock at once: a read transaction that later writes can fail with a busy
    // error that no timeout cures.
    return QStringLiteral("BEGIN IMMEDIATE");
}

void SqliteConnection::sendPending()
{
    const Authorizing own(*this, nullptr);
    while (!m_pending.isEmpty()) {
        if (sqlite3_exec(m_db, m_pending.first().constData(), nullptr, nullptr, nullptr)
            != SQLITE_OK)
            fail();
        m_pending.removeFirst();
    }
}

void SqliteConnection::beginTop()
{
    if (beginIsDeferred())
        m_pending.append(beginStatement().toLatin1());
    else
        exec(beginStatement());
}

void SqliteConnection::forgetGuardsOfTransaction()
{
    // A rollback takes the temporary triggers made inside the transaction with it.
    if (m_guardedInTransaction.isEmpty() && m_watchedInTransaction.isEmpty())
        return;
    for (const QString &table : std::as_const(m_watchedInTransaction))
        m_watchedTables.remove(table);
    m_watchedInTransaction.clear();
    for (const QString &table : std::as_const(m_guardedInTransaction))
        m_guardedTables.remove(table);
    m_guardedInTransaction.clear();
    m_guardPending = true;
}

void SqliteConnection::rollbackTop()
{
    forgetGuardsOfTransaction();
    // A transaction whose BEGIN never went has nothing to undo.
    if (!m_pending.isEmpty()) {
        m_pending.clear();
        return;
    }
    exec(QStringLiteral("ROLLBACK"));
}

void SqliteConnection::savepoint(const QString &name)
{
    if (!m_pending.isEmpty())
        m_pending.append("SAVEPOINT " + name.toLatin1());
    else
        exec(QStringLiteral("SAVEPOINT ") + name);
}

void SqliteConnection::releaseSavepoint(const QString &name)
{
    // The innermost savepoint, when it is still waiting, was never set.
    if (!m_pending.isEmpty() && m_pending.last() == "SAVEPOINT " + name.toLatin1()) {
        m_pending.removeLast();
        return;
    }
    exec(QStringLiteral("RELEASE SAVEPOINT ") + name);
}

void SqliteConnection::rollbackToSavepoint(const QString &name)
{
    if (!m_pending.isEmpty() && m_pending.last() == "SAVEPOINT " + name.toLatin1()) {
        m_pending.removeLast();
        return;
    }
    forgetGuardsOfTransaction(); // made after the savepoint, or before it
    exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
    exec(QStringLiteral("RELEASE SAVEPOINT ") + name);
}

void SqliteConnection::commitTop()
{
    // Nothing ran since a deferred BEGIN: nothing to commit.
    if (!m_pending.isEmpty()) {
        m_pending.clear();
        return;
    }
    try {
        exec(QStringLiteral("COMMIT"));
        m_guardedInTransaction.clear();
        m_watchedInTransaction.clear();
    } catch (const Error &) {
        forgetGuardsOfTransaction();
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

namespace {

class SqliteBulkWriter final : public BulkWriter
{
public:
    SqliteBulkWriter(SqliteConnection &conn, const QString &table, const QStringList &columns)
        : m_conn(conn), m_transaction(conn)
    {
        const Dialect sql(conn.engine());
        QStringList names, marks;
        for (const QString &c : columns) {
            names << sql.quoteIdentifier(c);
            marks << QStringLiteral("?");
        }
        m_sql = QStringLiteral("INSERT INTO ") + sql.quoteIdentifier(table) + QStringLiteral(" (")
                + names.join(u',') + QStringLiteral(") VALUES (") + marks.join(u',')
                + QStringLiteral(")");
        m_conn.prepare(m_sql);
    }

    void addRow(const QVariantList &values) override
    {
        SqliteConnection::Prepared &p = m_conn.prepare(m_sql);
        m_conn.bind(p, values);
        try {
            m_conn.step(p);
        } catch (...) {
            sqlite3_clear_bindings(p.stmt);
            throw;
        }
        sqlite3_reset(p.stmt);
        sqlite3_clear_bindings(p.stmt);
    }

    void finish() override { m_transaction.commit(); }

private:
    SqliteConnection &m_conn;
    Transaction m_transaction;
    QString m_sql;
};

} // namespace

std::unique_ptr<BulkWriter> SqliteConnection::bulkWriter(const QString &table,
                                                         const QStringList &columns)
{
    return std::make_unique<SqliteBulkWriter>(*this, table, columns);
}

} // namespace norvane::db
