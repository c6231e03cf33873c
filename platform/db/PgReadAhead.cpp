// The PostgreSQL driver's kept-plan reads and the reads sent ahead of them: the server's own
// reads that run at every commit of a client's save (the guards' reads), prepared once and
// sent together, so that a commit's checks cost one round trip rather than one per read.
#include "platform/db/PgConnection.h"
#include "platform/db/PgRows.h"
#include "platform/db/PgValues.h"
#include "platform/db/ResultRows.h"

#include <QSet>

#include <vector>

namespace norvane::db {

using namespace pg;

namespace {

// A read's text and values, as the reads sent ahead are found again by.
QByteArray readKey(const QByteArray &utf8, const PgValues &v)
{
    QByteArray key = utf8;
    for (int i = 0; i < v.count(); ++i) {
        key += '\0';
        if (!v.values[size_t(i)]) {
            key += 'n';
            continue;
        }
        key += QByteArray::number(v.types[size_t(i)]);
        key += ':';
        key += v.store[size_t(i)];
    }
    return key;
}

bool aheadSucceeded(const PGresult *r)
{
    const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

} // namespace

Result PgConnection::resultOf(PGresult *r, QList<Column> columns)
{
    Result result;
    result.setColumns(std::move(columns));
    result.reserveRows(PQntuples(r));
    ResultRows out(result);
    readPgRows(r, result.columns(), out);
    const char *affected = PQcmdTuples(r);
    result.setRowsAffected(affected && *affected ? atoll(affected) : 0);
    return result;
}

QByteArray PgConnection::preparedKey(const QByteArray &utf8) const
{
    QByteArray key = m_roleInForce.toUtf8();
    key += '\0';
    key += utf8;
    return key;
}

Result PgConnection::queryKeptPlan(const QString &sql, const QVariantList &params)
{
    if (!m_readAhead.isEmpty() && !clientRules()) {
        const auto held = m_readAhead.constFind(readKey(sql.toUtf8(), PgValues(params)));
        if (held != m_readAhead.cend()) {
            Result r = *held;
            m_readAhead.erase(held);
            return r;
        }
    }
    return readAll(sql, params, true);
}

void PgConnection::readAhead(const QList<KeptRead> &reads)
{
    if (clientRules())
        return;
    // Kept for the next commit's checks to send with its notes (a bounded few).
    m_lastReads = reads.mid(0, MaxGuessedReads);
    // What the notes' round trip already read (nothing ran since) is not sent again.
    QList<KeptRead> missing;
    for (const KeptRead &read : reads) {
        if (!m_readAhead.contains(readKey(read.sql.toUtf8(), PgValues(read.params))))
            missing << read;
    }
    if (!missing.isEmpty())
        sendAhead(missing, {});
}

void PgConnection::sendAhead(const QList<KeptRead> &reads, const QList<KeptRead> &guesses)
{
    // The results held are still good: only reads run since they were read.
    QHash<QByteArray, Result> held = std::move(m_readAhead);
    m_readAhead.clear();
    if (clientRules() || (reads.isEmpty() && guesses.isEmpty()))
        return;
    // Each read once, prepared as runPrepared() would: by its name when the session has it,
    // prepared in the same round trip when it ran before, else sent as its text.
    struct Ahead {
        QByteArray key;
        QByteArray text;
        PgValues values;
        QByteArray prepared;
        QByteArray preparedKey;
        bool prepare = false;
        bool guess = false;
    };
    statementStarts((reads.isEmpty() ? guesses : reads).first().sql); // the login's role
    m_readAhead = std::move(held);
    std::vector<Ahead> ahead;
    QSet<QByteArray> keys;
    // Texts prepared in this round trip, by key: a text read with other values runs as the
    // statement its first read prepares.
    QHash<QByteArray, QByteArray> preparing;
    const auto add = [&](const KeptRead &read, bool guess) {
        const QByteArray utf8 = read.sql.toUtf8();
        PgValues values(read.params);
        QByteArray key = readKey(utf8, values);
        if (keys.contains(key) || m_readAhead.contains(key))
            return;
        keys.insert(key);
        Ahead a{std::move(key), numberPlaceholders(utf8), std::move(values), {}, {}, false, guess};
        a.preparedKey = preparedKey(utf8);
        if (const auto it = m_prepared.constFind(a.preparedKey); it != m_prepared.cend()) {
            a.prepared = *it;
        } else if (const auto now = preparing.constFind(a.preparedKey); now != preparing.cend()) {
            a.prepared = *now;
        } else if (!a.values.binary && m_seen.value(a.preparedKey) > 0
                   && m_prepared.size() + preparing.size() < MaxPrepared) {
            a.prepared = "nv_p" + QByteArray::number(m_prepared.size() + preparing.size() + 1);
            a.prepare = true;
            preparing.insert(a.preparedKey, a.prepared);
        } else if (m_seen.size() < MaxSeen) {
            ++m_seen[a.preparedKey];
        }
        ahead.push_back(std::move(a));
    };
    for (const KeptRead &read : reads)
        add(read, false);
    // The guesses last, inside their savepoint (only a transaction has one).
    const bool guessing = inTransaction();
    if (guessing) {
        for (const KeptRead &read : guesses)
            add(read, true);
    }
    const auto firstGuess =
        std::find_if(ahead.begin(), ahead.end(), [](const Ahead &a) { return a.guess; });
    const bool guessed = firstGuess != ahead.end();
    if (ahead.empty() || !PQenterPipelineMode(m_conn))
        return; // the reads run one by one when made
    // The session statements waiting (savepoints released, the role) go first.
    QList<QByteArray> waiting;
    for (const Pending &p : std::as_const(m_pending)) {
        waiting.append(p.text);
        m_rolePending = m_rolePending || p.role;
    }
    m_pending.clear();
    bool sent = true;
    int queued = 0;
    const auto sendText = [&](const char *text) {
        sent = sent && PQsendQueryParams(m_conn, text, 0, nullptr, nullptr, nullptr, nullptr, 0);
        queued += sent ? 1 : 0;
    };
    for (const QByteArray &text : std::as_const(waiting))
        sendText(text.constData());
    for (const Ahead &a : ahead) {
        const PgValues &v = a.values;
        if (a.guess && &a == &*firstGuess)
            sendText("SAVEPOINT nv_guess");
        if (sent && a.prepare) {
            sent = PQsendPrepare(m_conn, a.prepared.constData(), a.text.constData(), v.count(),
                                 v.types.data());
            queued += sent ? 1 : 0;
        }
        if (sent) {
            sent =
                a.prepared.isEmpty()
                    ? PQsendQueryParams(m_conn, a.text.constData(), v.count(), v.types.data(),
                                        v.values.data(), v.lengths.data(), v.formats.data(), 0)
                    : PQsendQueryPrepared(m_conn, a.prepared.constData(), v.count(),
                                          v.values.data(), v.lengths.data(), v.formats.data(), 0);
            queued += sent ? 1 : 0;
        }
    }
    if (guessed)
        sendText("RELEASE SAVEPOINT nv_guess");
    PQpipelineSync(m_conn);
    // The answers in the order sent: the waiting statements', then per read its preparation's
    // (when prepared here) and its rows. After a failure the server skips the rest; one among
    // the guesses only loses them.
    PGresult *failure = nullptr;
    bool inGuesses = false;
    bool guessFailed = false;
    std::vector<PGresult *> rows(ahead.size(), nullptr);
    int answer = 0;
    const auto next = [&]() -> PGresult * {
        if (answer++ >= queued)
            return nullptr;
        PGresult *r = PQgetResult(m_conn);
        while (PGresult *more = r ? PQgetResult(m_conn) : nullptr) // the end of its results
            PQclear(more);
        if (!failure && !guessFailed && r && !aheadSucceeded(r)
            && PQresultStatus(r) != PGRES_PIPELINE_ABORTED) {
            if (inGuesses) {
                guessFailed = true;
                PQclear(r);
                return nullptr;
            }
            failure = r;
            return nullptr;
        }
        if (!aheadSucceeded(r)) {
            PQclear(r);
            return nullptr;
        }
        return r;
    };
    for (qsizetype i = 0; i < waiting.size(); ++i)
        PQclear(next());
    for (size_t i = 0; i < ahead.size(); ++i) {
        Ahead &a = ahead[i];
        if (a.guess && !inGuesses) {
            inGuesses = true;
            PQclear(next()); // the savepoint
        }
        if (a.prepare) {
            if (PGresult *p = next()) {
                PQclear(p);
                m_prepared.insert(a.preparedKey, a.prepared);
                m_seen.remove(a.preparedKey);
            }
        }
        rows[i] = next();
    }
    if (guessed)
        PQclear(next()); // its release
    leavePipeline();
    const bool rolePending = std::exchange(m_rolePending, false);
    if (failure || !sent) {
        for (PGresult *r : rows)
            PQclear(r);
        // A role change sent with a failed statement may not have run (or was undone).
        m_roleUnknown = m_roleUnknown || rolePending;
        fail(failure);
    }
    if (guessFailed) {
        // The transaction as it was before the guesses; their answers are not kept.
        PQclear(PQexec(m_conn, "ROLLBACK TO SAVEPOINT nv_guess; RELEASE SAVEPOINT nv_guess"));
        for (size_t i = 0; i < ahead.size(); ++i) {
            if (ahead[i].guess) {
                PQclear(rows[i]);
                rows[i] = nullptr;
            }
        }
    }
    // Described only now: describing a column may read the catalog, which the pipeline did
    // not allow.
    for (size_t i = 0; i < ahead.size(); ++i) {
        if (!rows[i])
            continue;
        m_readAhead.insert(ahead[i].key, resultOf(rows[i], describe(rows[i])));
        PQclear(rows[i]);
    }
}

} // namespace norvane::db
