/*
 * Holds the engine-neutral half of a database connection: result and parameter conversion, the
 * choice of engine, nested transactions and the judging of client statements. While client rules
 * are set, rulesFor() filters a statement's text, remembers its effect and, inside a transaction,
 * queues the commit checks which that effect calls for. begin(), commit() and rollback() share one
 * depth counter: level 0 opens or ends the real transaction, deeper levels work on savepoints.
 * Touched keys and moved sums live only as long as the outermost transaction, so they have to be
 * read before its commit finishes, for instance from a commit check.
 */
#include "Connection.h"

#include "Dialect.h"
#include "PgConnection.h"
#include "SqliteConnection.h"
#include "SqlText.h"

#include <QSysInfo>

#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>

namespace norvane::db {

// Members are initialised in their declared order, so m_message has to be declared before m_utf8,
// which is converted from it.
Error::Error(QString message, QByteArray sqlState)
    : m_message(std::move(message)), m_sqlState(std::move(sqlState)), m_utf8(m_message.toUtf8())
{}

// Ignores case. When two columns share a name, the leftmost wins; an unknown name gives -1.
int Result::indexOf(QStringView name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (QStringView(m_columns.at(i).name).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant Result::value(qsizetype row, QStringView name) const
{
    const int column = indexOf(name);
    return column < 0 ? QVariant() : value(row, column);
}

// Replaces all cells with empty columns, so it has to come before reserveRows(), which walks
// m_cells, and before any rows are filled in.
void Result::setColumns(QList<Column> columns)
{
    m_columns = std::move(columns);
    m_cells.assign(size_t(m_columns.size()), CellColumn());
}

void Result::reserveRows(qsizetype rows)
{
    for (CellColumn &c : m_cells)
        c.reserve(size_t(rows));
}

QStringList Result::texts(int column) const
{
    QStringList list;
    list.reserve(rowCount());
    for (qsizetype row = 0; row < rowCount(); ++row)
        list << value(row, column).toString();
    return list;
}

QVariant TypedParam::toVariant() const
{
    switch (kind) {
    case Kind::Null:
        break;
    case Kind::Integer:
        return QVariant::fromValue<qlonglong>(integer);
    case Kind::Money:
        return QVariant::fromValue(Currency::fromRaw(integer));
    case Kind::Real:
        return real;
    // The bytes are UTF-16, low byte first, two per character: AC 20 becomes U+20AC. A
    // little-endian machine can copy them as they lie; any other has to put each pair together.
    case Kind::Text16: {
        QString s(bytes.size() / 2, Qt::Uninitialized);
        if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
            std::memcpy(s.data(), bytes.data(), size_t(s.size()) * 2);
        } else {
            for (qsizetype i = 0; i < s.size(); ++i)
                s[i] = QChar(char16_t(quint8(bytes[2 * i]) | (quint8(bytes[2 * i + 1]) << 8)));
        }
        return s;
    }
    case Kind::Bytes:
        return bytes.toByteArray();
    }
    // Reached for Kind::Null: an invalid QVariant stands for SQL NULL.
    return QVariant();
}

QVariantList toVariants(TypedParams params)
{
    QVariantList list;
    list.reserve(qsizetype(params.size()));
    for (const TypedParam &p : params)
        list.append(p.toVariant());
    return list;
}

Connection::~Connection() = default;

void registerValueTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QMetaType::registerConverter<Currency, QString>(
            [](const Currency &c) { return c.toString(); });
        QMetaType::registerConverter<Currency, double>(
            [](const Currency &c) { return c.toDouble(); });
    });
}

std::unique_ptr<Connection> Connection::open(const ConnectParams &params)
{
    registerValueTypes();
    if (params.engine == Engine::PostgreSQL)
        return std::unique_ptr<Connection>(new PgConnection(params));
    return std::unique_ptr<Connection>(new SqliteConnection(params));
}

// The level is the depth outside the savepoint. A begin() at depth 1 creates nv_sp1 and then
// raises the depth to 2; commit() and rollback() lower it to 1 first and so arrive at the same
// name.
static QString savepointName(int level)
{
    return QStringLiteral("nv_sp") + QString::number(level);
}

// Only the pointer is kept, and later statements read through it, so the rules must outlive their
// stay here. Null lifts them.
void Connection::setClientRules(const ClientRules *rules)
{
    m_rules = rules;
}

namespace {

// Bits that are combined: an update naming a watched table gives 1 | 4 = 5. A plain read gives 0.
enum StatementEffect { Writes = 1, WritesProtected = 2, WritesWatched = 4, WritesGuarded = 8 };

// Finds names in a statement regardless of case. A text of ASCII characters only (nearly
// every statement, a multi-row insert of many values among them) is lowered once and searched
// byte by byte for each name; any other text is searched with Qt's case folding.
class NameSearch
{
public:
    // Keeps a reference to the text, which must outlive the search. At the first non-ASCII
    // character it stops, leaving m_lower half filled; m_ascii then keeps contains() away from it.
    explicit NameSearch(const QString &sql) : m_sql(sql)
    {
        m_lower.resize(size_t(sql.size()));
        const QChar *s = sql.constData();
        for (size_t i = 0; i < m_lower.size(); ++i) {
            const char16_t c = s[i].unicode();
            if (c >= 0x80) {
                m_ascii = false;
                return;
            }
            m_lower[i] = char(c >= u'A' && c <= u'Z' ? c + 32 : c);
        }
    }

    // Matches substrings, not whole words: "users" is also found in "users_old". A statement may
    // thus be noted without need, but a table it names is not missed.
    bool contains(const QString &name)
    {
        if (!m_ascii || !lowerAscii(name))
            return m_sql.contains(name, Qt::CaseInsensitive);
        return std::string_view(m_lower).find(m_name) != std::string_view::npos;
    }

private:
    bool lowerAscii(const QString &name)
    {
        m_name.clear();
        for (const QChar c : name) {
            const char16_t u = c.unicode();
            if (u >= 0x80)
                return false;
            m_name.push_back(char(u >= u'A' && u <= u'Z' ? u + 32 : u));
        }
        return true;
    }

    const QString &m_sql;
    std::string m_lower;
    std::string m_name;
    bool m_ascii = true;
};

// What a client text let through may change. A writing text may write a protected table when
// it names one anywhere (quoted or not) or changes the schema (a trigger may write one later);
// a watched table (ClientRules::watchedRows) and a table with guarded rows or movements
// likewise.
int statementEffect(const QString &sql, const ClientRules &rules)
{
    bool schema = false;
    if (!checkClientStatement(sql, rules, schema)) // throws when refused
        return 0;
    if (schema)
        return Writes | WritesProtected | WritesWatched | WritesGuarded;
    int effect = Writes;
    NameSearch names(sql);
    for (auto it = rules.watchedRows.cbegin(); it != rules.watchedRows.cend(); ++it)
        if (names.contains(it.key()))
            effect |= WritesWatched;
    for (auto it = rules.guardedRows.cbegin(); it != rules.guardedRows.cend(); ++it)
        if (names.contains(it.key()))
            effect |= WritesGuarded;
    for (auto it = rules.movements.cbegin(); it != rules.movements.cend(); ++it)
        if (names.contains(it.key()))
            effect |= WritesGuarded;
    // Has to stay the last loop, since its early return would skip the watched, guarded and
    // movement tables.
    for (const QString &table : rules.protectedTables)
        if (names.contains(table))
            return effect | WritesProtected;
    return effect;
}

} // namespace

QList<qint64> Connection::touchedKeys(const QString &table)
{
    return m_touched.value(table).values();
}

QHash<qint64, Currency> Connection::movedSums()
{
    return m_moved;
}

QHash<QString, Currency> Connection::movedTextSums()
{
    return m_movedText;
}

Connection::MovedSums Connection::movedAllSums()
{
    return {m_moved, m_movedText};
}

// Returns the rules a statement runs under, or null when none are set or the connection is issuing
// its own statements. The effect is looked up in the last text, then among the texts already
// allowed for this authority, and only then worked out. A refusal throws before anything is
// stored, so a refused text is judged anew each time.
const ClientRules *Connection::rulesFor(const QString &sql)
{
    if (!m_rules || m_own > 0)
        return nullptr;
    const int authority = m_rules->administrator ? 1 : 0;
    int effect;
    if (authority == m_lastAllowedAuthority && sameSql(sql, m_lastAllowed)) {
        effect = m_lastAllowedEffect; // the same text again: every row of a delta
    } else {
        QHash<QString, int> &allowed = m_allowed[authority];
        auto it = allowed.constFind(sql);
        if (it == allowed.constEnd()) {
            const int e = statementEffect(sql, *m_rules);
            // Cleared before the insert, so the new iterator stays valid. The 257th distinct text
            // empties the table and becomes its only entry.
            if (allowed.size() >= 256)
                allowed.clear();
            it = allowed.insert(sql, e);
        }
        effect = *it;
        m_lastAllowed = sql;
        m_lastAllowedAuthority = authority;
        m_lastAllowedEffect = effect;
    }
    m_clientRead = (effect & Writes) == 0;
    // Only an administrator's statements may write the users and their rights.
    if ((effect & WritesProtected) && m_rules->administrator)
        m_rules->wroteProtected = true;
    static const QString clientWrites = QStringLiteral("nv_client_writes");
    static const QString guardedWrites = QStringLiteral("nv_guarded_writes");
    // Tested for cached texts too, because the checks are dropped when a transaction ends and the
    // next one needs them again. The function is copied into the lambda, so it doesn't depend on
    // the rules still being set at commit.
    if ((effect & WritesWatched) && !m_rules->administrator && m_rules->atClientCommit
        && m_depth > 0 && !hasCommitCheck(clientWrites))
        addCommitCheck(clientWrites, [this, check = m_rules->atClientCommit] { check(*this); });
    if ((effect & WritesGuarded) && !m_rules->administrator && m_rules->atGuardedCommit
        && m_depth > 0 && !hasCommitCheck(guardedWrites))
        addCommitCheck(guardedWrites, [this, check = m_rules->atGuardedCommit] { check(*this); });
    return m_rules;
}

// When exec() throws, `failed` already holds the index of that statement; -1 means all of them
// ran, or the list was empty.
void Connection::execAll(const QStringList &statements, qsizetype *failed)
{
    for (qsizetype i = 0; i < statements.size(); ++i) {
        if (failed)
            *failed = i;
        exec(statements.at(i));
    }
    if (failed)
        *failed = -1;
}

void Connection::begin()
{
    OwnStatements own(*this);
    if (m_depth == 0) {
        m_touched.clear();
        m_moved.clear();
        m_movedText.clear();
        m_movedAtSavepoint.clear();
        beginTop();
    } else {
        savepoint(savepointName(m_depth));
        // Snapshot of the sums, so that rolling back this level can also take off what its
        // statements added.
        m_movedAtSavepoint.append({m_moved, m_movedText});
    }
    // Raised last: if the engine refuses to begin, the depth is unchanged.
    ++m_depth;
}

// The flag is up only during this begin() and is lowered on failure too, so that a later plain
// begin() doesn't inherit it.
void Connection::beginDeferred()
{
    m_deferBegin = true;
    try {
        begin();
    } catch (...) {
        m_deferBegin = false;
        throw;
    }
    m_deferBegin = false;
}

// The first check under a name wins; later ones are ignored until the names are cleared. Checks
// run in the order they were added.
void Connection::addCommitCheck(const QString &name, std::function<void()> check)
{
    if (m_commitCheckNames.contains(name))
        return;
    m_commitCheckNames.insert(name);
    m_commitChecks.push_back(std::move(check));
}

void Connection::runCommitChecks()
{
    // Taken first: a check that posts or commits again finds none waiting.
    const std::vector<std::function<void()>> checks = std::move(m_commitChecks);
    m_commitChecks.clear();
    m_commitCheckNames.clear();
    try {
        commitChecksStart();
        for (const auto &check : checks)
            check();
    } catch (...) {
        // A failing check undoes the whole transaction, and the caller gets the check's own error.
        rollback();
        throw;
    }
}

void Connection::commit()
{
    // Runs before OwnStatements is set up, so statements issued by the checks don't count as the
    // connection's own in rulesFor().
    if (m_depth == 1 && !m_commitChecks.empty())
        runCommitChecks();
    OwnStatements own(*this);
    if (m_depth <= 0)
        throw Error(QStringLiteral("commit without a transaction"));
    if (m_depth == 1) {
        // The transaction is over whatever COMMIT answers.
        m_depth = 0;
        m_touched.clear();
        m_moved.clear();
        m_movedText.clear();
        m_movedAtSavepoint.clear();
        commitTop();
        return;
    }
    // An inner commit keeps the sums and discards only their snapshot, leaving the outer level to
    // keep or undo them.
    --m_depth;
    if (!m_movedAtSavepoint.isEmpty())
        m_movedAtSavepoint.removeLast();
    releaseSavepoint(savepointName(m_depth));
}

// Does nothing without a transaction, so it may follow one that has already ended. The depth drops
// before the engine is called and stays lowered even if that call throws.
void Connection::rollback()
{
    OwnStatements own(*this);
    if (m_depth <= 0)
        return;
    --m_depth;
    if (m_depth == 0) {
        m_commitChecks.clear();
        m_commitCheckNames.clear();
        m_touched.clear();
        m_moved.clear();
        m_movedText.clear();
        m_movedAtSavepoint.clear();
        rollbackTop();
        return;
    }
    if (!m_movedAtSavepoint.isEmpty())
        std::tie(m_moved, m_movedText) = m_movedAtSavepoint.takeLast();
    rollbackToSavepoint(savepointName(m_depth));
}

// Inside a transaction the query gets its own savepoint. PostgreSQL otherwise refuses every
// further statement after an error; here the destructor rolls back to the savepoint and the outer
// transaction stays usable.
Result Connection::guardedQuery(const QString &sql, const QVariantList &params)
{
    if (!inTransaction())
        return query(sql, params);
    Transaction savepoint(*this);
    Result r = query(sql, params);
    savepoint.commit();
    return r;
}

Result Connection::readOnlyQuery(const QString &sql, const QVariantList &params)
{
    return guardedQuery(sql, params);
}

// Fetches no rows: the limit of 0 leaves just the column descriptions of the result.
QList<Column> Connection::tableColumns(const QString &table)
{
    const Dialect sql(engine());
    return query(QStringLiteral("SELECT * FROM ") + sql.quoteIdentifier(table) + sql.limit(0))
        .columns();
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    try {
        m_conn.rollback();
    } catch (const Error &) {
        // The connection is broken; there is nothing left to undo.
    }
}

void Transaction::commit()
{
    // Cleared first, because a failing commit() has already lowered the depth. A rollback from the
    // destructor would then hit the enclosing level.
    m_open = false;
    m_conn.commit();
}

} // namespace norvane::db
