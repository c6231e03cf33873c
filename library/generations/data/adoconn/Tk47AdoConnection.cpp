/*
 * Wraps one database connection with lookups, key generation, script execution, record sets and a
 * settings table. Statements from callers pass through FixMySQLStatement, which rewrites them when
 * the application's database type is MySQL. Lookups, Exec and OpenRecordSet catch errors, keep the
 * text in ErrorMessage and write the log; Execute, the transaction starters and the settings
 * methods let them reach the caller. The aggregate lookups are built on DLookup, and GetNextID
 * combines DMax with a ledger table so that concurrent sessions do not receive the same key. Open
 * must come first: without a connection, methods return an empty result or throw.
 */
#include "Tk47AdoConnection.h"

#include "platform/db/SqlScript.h"

#include "library/components/core/BiDi.h"
#include "library/components/core/Convert.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/Log.h"
#include "library/components/core/ProgramPaths.h"
#include "platform/core/Clock.h"

#include <QDate>

#include <optional>

using norvane::Currency;
using norvane::db::Result;
using norvane::db::Transaction;
using norvane::db::Type;

namespace n47 {

namespace {

// Keys already handed out, so that none is handed out twice even when its row never gets
// written or is deleted again.
const QString IssuedTable = QStringLiteral("Issued_Ids");

// The library's two exception types keep their message as a QString, so they are tried first;
// anything else is decoded from what() as UTF-8.
QString messageOf(const std::exception &e)
{
    if (auto *d = dynamic_cast<const norvane::db::Error *>(&e))
        return d->message();
    if (auto *n = dynamic_cast<const n47::Exception *>(&e))
        return n->message();
    return QString::fromUtf8(e.what());
}

// Accepts ASCII digits only, unlike QChar::isDigit, which also takes other scripts' digits.
// incrementKey relies on this when it compares with '9' and adds one to the character code.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Where the trailing run of digits of a key starts (the key's length when it has none).
qsizetype digitRunStart(const QString &key)
{
    qsizetype i = key.size();
    while (i > 0 && isDigit(key.at(i - 1)))
        --i;
    return i;
}

// The key with its trailing number counted up, keeping leading zeros: "A19" -> "A20",
// "A099" -> "A100", "9" -> "10"; a key without a trailing number gets "1": "B" -> "B1".
QString incrementKey(const QString &key)
{
    const qsizetype start = digitRunStart(key);
    if (start == key.size())
        return key + u'1';
    QString digits = key.mid(start);
    // Adds one from the right with a carry. For "A099" both nines become 0 and the leading 0
    // becomes 1, giving "100"; the width stays the same as long as some digit is not 9.
    qsizetype i = digits.size() - 1;
    for (; i >= 0; --i) {
        if (digits[i] == u'9') {
            digits[i] = u'0';
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            break;
        }
    }
    // The index runs below zero only when every digit was 9: "99" has become "00", and the extra 1
    // makes it "100".
    if (i < 0)
        digits.prepend(u'1');
    return key.left(start) + digits;
}

// Compares the trailing numbers of two keys with the same prefix: <0, 0, >0.
int compareNumbers(QStringView a, QStringView b)
{
    // Numbers are compared as text, so a long run of digits cannot overflow. Without leading zeros
    // the longer one is larger: "099" becomes "99" and is less than "100".
    while (a.size() > 1 && a.front() == u'0')
        a = a.mid(1);
    while (b.size() > 1 && b.front() == u'0')
        b = b.mid(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

// True when `key` does not come after `last` in the same series (same prefix, not a larger
// number), so that handing it out could repeat a key handed out before.
bool notAfter(const QString &key, const QString &last)
{
    // An empty last key means that nothing has been issued in this series yet.
    if (last.isEmpty())
        return false;
    const qsizetype k = digitRunStart(key);
    const qsizetype l = digitRunStart(last);
    // Keys with different prefixes belong to different series and cannot repeat each other. With
    // the same prefix, "A10" against a last key "A12" gives true, and so does an equal number.
    if (QStringView(key).left(k).compare(QStringView(last).left(l), Qt::CaseInsensitive) != 0)
        return false;
    return compareNumbers(QStringView(key).mid(k), QStringView(last).mid(l)) <= 0;
}

} // namespace

Tk47AdoConnection::Tk47AdoConnection(QObject *owner) : QObject(owner)
{
    norvane::db::registerValueTypes();
}

Tk47AdoConnection::~Tk47AdoConnection()
{
    // Record sets are owned by whoever opened them and may outlive the connection, so their back
    // pointers are cleared before it goes.
    for (Tk47RecordSet *set : std::as_const(m_recordSets))
        set->m_connection = nullptr;
    Close();
}

QString Tk47AdoConnection::ConnectionStringOf(const norvane::db::ConnectParams &p)
{
    // An SQLite database is named by its file path alone. The other form lists host, port and
    // password file only when they are set, and carries the path of the password file, not a
    // password.
    if (p.engine == norvane::db::Engine::SQLite)
        return QStringLiteral("Engine=SQLite;Data Source=") + p.path + u';';
    QString s = QStringLiteral("Engine=PostgreSQL;");
    if (!p.host.isEmpty())
        s += QStringLiteral("Host=") + p.host + u';';
    if (p.port > 0)
        s += QStringLiteral("Port=") + QString::number(p.port) + u';';
    s += QStringLiteral("Database=") + p.database + QStringLiteral(";User=") + p.user + u';';
    if (!p.passFile.isEmpty())
        s += QStringLiteral("Password File=") + p.passFile + u';';
    return s;
}

void Tk47AdoConnection::Open()
{
    // An open connection is reused and only the user count rises. If opening throws, the count is
    // unchanged.
    if (!m_conn)
        m_conn = norvane::db::Connection::open(m_params);
    ++m_totalUsers;
}

void Tk47AdoConnection::Close()
{
    if (!m_conn)
        return;
    m_conn.reset(); // an open transaction is rolled back by the engine
    // What was learned about the ledger table holds for this connection only; the next one has to
    // check again.
    m_issuedTableReady = false;
    if (m_totalUsers > 0)
        --m_totalUsers;
}

void Tk47AdoConnection::SetConnected(bool connected)
{
    if (connected)
        Open();
    else
        Close();
}

void Tk47AdoConnection::BeginTrans()
{
    if (!m_conn)
        throw norvane::db::Error(QStringLiteral("Connection is closed"));
    m_conn->begin();
}

void Tk47AdoConnection::CommitTrans()
{
    if (!m_conn)
        throw norvane::db::Error(QStringLiteral("Connection is closed"));
    m_conn->commit();
}

void Tk47AdoConnection::RollbackTrans()
{
    // Without a connection this does nothing, where BeginTrans and CommitTrans throw, so it can be
    // called during error cleanup.
    if (m_conn)
        m_conn->rollback();
}

void Tk47AdoConnection::failed(const std::exception &e, const QString &statement)
{
    // ErrorMessage is set before logging, because WriteErrorLog throws when the file cannot be
    // written and the caller can still read the reason.
    ErrorMessage = messageOf(e);
    WriteErrorLog(ErrorMessage + u':' + norvane::db::statementShape(statement));
}

QVariant Tk47AdoConnection::DLookup(const QString &table, const QString &field,
                                    const QString &criteria)
{
    if (!m_conn)
        return {};
    // Zero stands for no row, a null value and a failed query alike; only a closed connection
    // gives an invalid variant. NameLookup and GetNextID build on this zero.
    QVariant result(0);
    // The field goes in as SQL text, which is what lets DCount, DMax, DMin and DSum pass an
    // aggregate expression instead of a column name.
    QString sql = QStringLiteral("Select ") + field + QStringLiteral(" From ") + table;
    if (!criteria.trimmed().isEmpty())
        sql += QStringLiteral(" Where (") + criteria + u')';
    try {
        // Only the first row is read.
        const Result r = m_conn->guardedQuery(FixMySQLStatement(sql) + Sql().limit(1));
        if (r.rowCount() > 0 && !r.value(0, 0).isNull())
            result = r.value(0, 0);
    } catch (const std::exception &e) {
        failed(e, sql);
    }
    return result;
}

bool Tk47AdoConnection::DLookup(const QString &sql, QVariantList &values)
{
    // The list is cleared first, so after a false result no value of an earlier call remains. Its
    // size is the caller's statement of how many fields to expect.
    for (QVariant &v : values)
        v = QVariant();
    const std::unique_ptr<Tk47RecordSet> set = OpenRecordSet(sql, true);
    if (!set || set->IsEmpty())
        return false;
    if (set->FieldCount() != values.size()) {
        ErrorMessage = QStringLiteral("DLookup: number of fields not the same as output array.");
        return false;
    }
    for (int i = 0; i < set->FieldCount(); ++i)
        values[i] = set->Fields(i);
    return true;
}

int Tk47AdoConnection::DCount(const QString &table, const QString &criteria)
{
    return DLookup(table, QStringLiteral("Count(*) As The_Total_Count"), criteria).toInt();
}

QVariant Tk47AdoConnection::DMax(const QString &table, const QString &field,
                                 const QString &criteria)
{
    return DLookup(table, QStringLiteral("Max(") + field + QStringLiteral(") As The_Max_Value"),
                   criteria);
}

QVariant Tk47AdoConnection::DMin(const QString &table, const QString &field,
                                 const QString &criteria)
{
    return DLookup(table, QStringLiteral("Min(") + field + QStringLiteral(") As The_Min_Value"),
                   criteria);
}

QVariant Tk47AdoConnection::DSum(const QString &table, const QString &field,
                                 const QString &criteria)
{
    const QVariant sum = DLookup(
        table, QStringLiteral("Sum(") + field + QStringLiteral(") As The_Sum_Amount"), criteria);
    // A sum over no rows already comes back as 0 from DLookup; the text "0" replaces the invalid
    // variant of a closed connection.
    if (sum.toString().isEmpty())
        return QStringLiteral("0");
    return sum;
}

QString Tk47AdoConnection::NameLookup(const QString &table, const QString &criteria,
                                      bool rightToLeft, const QString &arabicField,
                                      const QString &englishField)
{
    const QString &field = rightToLeft ? arabicField : englishField;
    // FieldExists is also false when the connection is closed or the columns cannot be read, so
    // those cases raise the same exception.
    if (!FieldExists(table, field)) {
        ErrorMessage =
            BiStr(QStringLiteral("ربما أحد أو كلا الحقلين [Name_a] و [Name_e] غير موجود."),
                  QStringLiteral("Either [Name_a] or [Name_e] field doesn't exist."));
        throw Exception(ErrorMessage);
    }
    const QString name = DLookup(table, field, criteria).toString();
    // DLookup answers 0 when it finds nothing, which must not appear as a name.
    return name == QLatin1String("0") ? QString() : name;
}

QVariant Tk47AdoConnection::GetNextID(const QString &table, const QString &field,
                                      const QString &criteria)
{
    if (!m_conn)
        return {};
    // The field's type decides the rule; an error here reaches the caller.
    const Result probe = m_conn->guardedQuery(
        FixMySQLStatement(QStringLiteral("SELECT * FROM ") + table) + Sql().limit(0));
    const int column = probe.indexOf(field);
    if (column < 0)
        throw norvane::db::Error(QStringLiteral("Field '%1' not found").arg(field));
    const Type type = probe.column(column).type;
    const bool text = type == Type::Text;
    if (!text && type != Type::Integer && type != Type::Money && type != Type::Real) {
        // The caller words the refusal in its own language; the log keeps the field.
        WriteErrorLog(QStringLiteral("GetNextID error: Unsupported field data type.:") + table
                      + u'.' + field);
        return {};
    }

    const norvane::db::Dialect sql = Sql();
    const QString scope = criteria.trimmed();
    // Table and field are lower-cased so that spelling variants share one series. The criteria
    // keep their case, so a differently written condition counts as a series of its own.
    const QVariantList issuedKey = {table.toLower(), field.toLower(), scope};
    const QString issuedWhere = QStringLiteral(" WHERE Table_name = ? AND Field_name = ? AND "
                                               "Criteria = ?");
    QString statement;
    try {
        // Covers everything from taking the row lock to storing the new key; the lock must last
        // until then, or two sessions could compute the same key.
        Transaction transaction(*m_conn);
        // The ledger of issued keys is the server's own: client rules do not reach it.
        std::optional<norvane::db::ServerAuthorityScope> own(std::in_place, *m_conn);
        if (!m_issuedTableReady) {
            auto exists = [this] {
                return m_conn->tables().contains(IssuedTable, Qt::CaseInsensitive);
            };
            bool made = false;
            if (!exists()) {
                made = true;
                statement = QStringLiteral("CREATE TABLE IF NOT EXISTS ") + IssuedTable
                            + QStringLiteral(" (Table_name VARCHAR(128) NOT NULL, Field_name "
                                             "VARCHAR(128) NOT NULL, Criteria VARCHAR(1000) NOT "
                                             "NULL, Last_key VARCHAR(254), PRIMARY KEY "
                                             "(Table_name, Field_name, Criteria))");
                // Another session may be making it at the same moment; PostgreSQL then refuses
                // the second CREATE once the first commits. Under a savepoint, a refusal is fine
                // when the table is there now.
                m_conn->begin();
                try {
                    m_conn->exec(statement);
                    m_conn->commit();
                } catch (const norvane::db::Error &) {
                    m_conn->rollback();
                    if (!exists())
                        throw;
                }
            }
            // Found, it stays; made inside a caller's transaction it lasts only if that one
            // commits: check again.
            m_issuedTableReady = !made || m_conn->transactionDepth() == 1;
        }
        // Take the series' row lock first, so that a second session waits and then sees both
        // the keys written and the keys handed out meanwhile.
        statement = QStringLiteral("INSERT INTO ") + IssuedTable
                    + QStringLiteral(" (Table_name, Field_name, Criteria, Last_key) VALUES "
                                     "(?, ?, ?, '') ON CONFLICT DO NOTHING");
        m_conn->exec(statement, issuedKey);
        statement = QStringLiteral("UPDATE ") + IssuedTable
                    + QStringLiteral(" SET Last_key = Last_key") + issuedWhere;
        m_conn->exec(statement, issuedKey);
        statement = QStringLiteral("SELECT Last_key FROM ") + IssuedTable + issuedWhere;
        const QString last = m_conn->query(statement, issuedKey).value(0, 0).toString();
        // The ledger has been read, so the server authority ends before the application's own
        // table is queried; it is taken up again just for the final ledger update.
        own.reset();

        QString where = QStringLiteral(" WHERE ");
        if (!scope.isEmpty())
            where += u'(' + criteria + QStringLiteral(") AND ");
        QVariant next;
        QString nextText;
        if (text) {
            // With no keys yet DMax gives 0, so the text is "0", there is no prefix and the first
            // key is "1".
            QString max = DMax(table, field, criteria).toString();
            if (max.isEmpty())
                max = QStringLiteral("0");
            // The series of the highest key counts by number, not in text order: among the keys
            // with its prefix and only digits after it, the one with the largest number.
            const qsizetype digitsAt = digitRunStart(max);
            // SUBSTR counts from 1. For a highest key "A9" the digits start at index 1, so the
            // number is read from position 2 and the prefix compared is "A".
            const QString number = QStringLiteral("SUBSTR(") + field + QStringLiteral(", ")
                                   + QString::number(digitsAt + 1) + u')';
            const QString trimmed = QStringLiteral("LTRIM(") + number + QStringLiteral(", '0')");
            QVariantList params;
            statement =
                QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ") + table + where;
            if (digitsAt > 0) {
                statement += QStringLiteral("SUBSTR(") + field + QStringLiteral(", 1, ")
                             + QString::number(digitsAt) + QStringLiteral(") = ? AND ");
                params << max.left(digitsAt);
            }
            // Longer numbers come first, after leading zeros are trimmed. With "A2", "A9" and
            // "A10" the text maximum is "A9", but this order finds "A10", so the next key is
            // "A11".
            statement += sql.isDigits(number) + QStringLiteral(" ORDER BY LENGTH(") + trimmed
                         + QStringLiteral(") DESC, ") + trimmed + QStringLiteral(" DESC")
                         + sql.limit(1);
            const Result highest = m_conn->query(statement, params);
            if (!highest.isEmpty())
                max = highest.value(0, 0).toString();
            nextText = incrementKey(max);
            // If "A11" was issued but its row never saved, the maximum is still "A10" and gives
            // "A11" again; the ledger's "A11" then moves the result to "A12".
            if (notAfter(nextText, last))
                nextText = incrementKey(last);
            // A key above the maximum in text order may still exist ("A10" beside "A9").
            statement = QStringLiteral("SELECT COUNT(*) FROM ") + table + where + field
                        + QStringLiteral(" = ?");
            for (int guard = 0; guard < 100000; ++guard) {
                if (m_conn->query(statement, {nextText}).value(0, 0).toInt() == 0)
                    break;
                nextText = incrementKey(nextText);
            }
            next = nextText;
        } else {
            Currency value = norvane::currencyFromVariant(DMax(table, field, criteria));
            // Numeric keys follow the same rule: a maximum of 41 gives 42, but with 45 as the last
            // issued key the result is 46.
            value += Currency::fromUnits(1);
            const Currency lastValue = Currency::fromString(last);
            if (!last.isEmpty() && value <= lastValue)
                value = lastValue + Currency::fromUnits(1);
            nextText = value.toString();
            // The result takes the column's own kind: an int while it fits, a 64-bit integer above
            // that, a Currency for money and a double for real columns.
            if (type == Type::Integer)
                next = value.raw() / Currency::Scale <= INT_MAX
                           ? QVariant(int(value.raw() / Currency::Scale))
                           : QVariant(qlonglong(value.raw() / Currency::Scale));
            else if (type == Type::Money)
                next = QVariant::fromValue(value);
            else
                next = value.toDouble();
        }
        statement = QStringLiteral("UPDATE ") + IssuedTable + QStringLiteral(" SET Last_key = ?")
                    + issuedWhere;
        own.emplace(*m_conn);
        // The key's text is bound first because SET precedes the WHERE, whose three values follow
        // in the order of issuedKey.
        m_conn->exec(statement, QVariantList{nextText} + issuedKey);
        transaction.commit();
        return next;
    } catch (const std::exception &e) {
        failed(e, statement);
        return {};
    }
}

bool Tk47AdoConnection::Exec(const QString &script)
{
    if (!m_conn)
        return false;
    // The script is split before the statements are rewritten, so the log can name the failing one
    // as the caller wrote it.
    const QStringList statements = norvane::db::splitSqlScript(script);
    QString current;
    try {
        // One statement is atomic by itself (and may be one that refuses a transaction).
        if (statements.size() == 1) {
            current = statements.first();
            m_conn->exec(FixMySQLStatement(current));
            return true;
        }
        QStringList fixed;
        fixed.reserve(statements.size());
        for (const QString &statement : statements)
            fixed.append(FixMySQLStatement(statement));
        // All of them under one savepoint, which a failure takes back whichever ran.
        Transaction transaction(*m_conn);
        qsizetype failedAt = -1;
        try {
            m_conn->execAll(fixed, &failedAt);
        } catch (const std::exception &) {
            // failedAt stays -1 when the failure belongs to no single statement; value() then
            // falls back to the last one. Rethrowing leaves the transaction uncommitted and lets
            // the outer handler log the error.
            current = statements.value(failedAt, statements.last());
            throw;
        }
        transaction.commit();
        return true;
    } catch (const std::exception &e) {
        failed(e, current);
        return false;
    }
}

qint64 Tk47AdoConnection::Execute(const QString &commandText)
{
    if (!m_conn)
        throw norvane::db::Error(QStringLiteral("Connection is closed"));
    // Runs the text as one command without splitting it. Unlike Exec, it lets errors pass to the
    // caller and leaves ErrorMessage alone.
    return m_conn->exec(FixMySQLStatement(commandText));
}

std::unique_ptr<Tk47RecordSet> Tk47AdoConnection::OpenRecordSet(const QString &sql, bool readOnly)
{
    if (!m_conn)
        return nullptr;
    try {
        return std::make_unique<Tk47RecordSet>(this, sql, readOnly,
                                               m_conn->guardedQuery(FixMySQLStatement(sql)));
    } catch (const std::exception &e) {
        const QString message = messageOf(e);
        // The caller gets the message with the full SQL, while the log receives only the
        // statement's shape.
        ErrorMessage = message + QStringLiteral("\r\n") + sql;
        WriteErrorLog(message + u':' + norvane::db::statementShape(sql));
        return nullptr;
    }
}

bool Tk47AdoConnection::TableExists(const QString &table)
{
    if (!m_conn)
        return false;
    try {
        // Names are compared without regard to case. A failure counts as not existing and is kept
        // in ErrorMessage without a log entry.
        return m_conn->tables().contains(table, Qt::CaseInsensitive);
    } catch (const std::exception &e) {
        ErrorMessage = messageOf(e);
        return false;
    }
}

bool Tk47AdoConnection::FieldExists(const QString &table, const QString &field)
{
    if (!m_conn)
        return false;
    try {
        return m_conn->columnNames(table).contains(field, Qt::CaseInsensitive);
    } catch (const std::exception &e) {
        ErrorMessage = messageOf(e);
        return false;
    }
}

QString Tk47AdoConnection::settingsTable() const
{
    // Settings statements do not pass through FixMySQLStatement, so the quoted table name reaches
    // the database as configured.
    return Sql().quoteIdentifier(m_settings);
}

void Tk47AdoConnection::OpenSettingsTable()
{
    if (!m_conn)
        return;
    try {
        // Reads no rows; it only tests that the table can be queried and leaves the reason in
        // ErrorMessage when it cannot.
        m_conn->guardedQuery(QStringLiteral("SELECT * FROM ") + settingsTable() + Sql().limit(0));
    } catch (const std::exception &e) {
        ErrorMessage = messageOf(e);
    }
}

QVariant Tk47AdoConnection::ReadSetting(int id, const QVariant &def)
{
    if (!m_conn)
        return def;
    try {
        const Result r =
            m_conn->guardedQuery(QStringLiteral("SELECT Setting_value FROM ") + settingsTable()
                                     + QStringLiteral(" WHERE Setting_id = ?") + Sql().limit(1),
                                 {id});
        if (r.isEmpty()) {
            // The first read of an unknown setting creates its row with the default and an empty
            // name, so reading can write. A later SaveSetting fills in the name.
            SaveSetting(id, QString(), def);
            return def;
        }
        const QVariant value = r.value(0, 0);
        // A row with an empty value yields the default too, but is left as it is.
        if (value.isNull() || value.toString().isEmpty())
            return def;
        return value;
    } catch (const norvane::db::Error &e) {
        ErrorMessage = e.message();
        throw;
    }
}

void Tk47AdoConnection::SaveSetting(int id, const QString &name, const QVariant &value)
{
    if (!m_conn)
        throw norvane::db::Error(QStringLiteral("Connection is closed"));
    const QString text = AsString(value);
    // An existing name is kept; the one passed in is used only where the row has none. The values
    // bind as text, name, id, while the insert below takes id, name, text.
    const QString update = QStringLiteral("UPDATE ") + settingsTable()
                           + QStringLiteral(" SET Setting_value = ?, Setting_name = CASE WHEN "
                                            "Setting_name IS NULL OR Setting_name = '' THEN ? "
                                            "ELSE Setting_name END WHERE Setting_id = ?");
    try {
        Transaction transaction(*m_conn);
        // Zero affected rows means that the setting does not exist yet.
        if (m_conn->exec(update, {text, name, id}) == 0) {
            // Another session may insert the same row at the same moment: then update it.
            const qint64 inserted = m_conn->exec(
                QStringLiteral("INSERT INTO ") + settingsTable()
                    + QStringLiteral(" (Setting_id, Setting_name, Setting_value) VALUES "
                                     "(?, ?, ?) ON CONFLICT DO NOTHING"),
                {id, name, text});
            if (inserted == 0)
                m_conn->exec(update, {text, name, id});
        }
        transaction.commit();
    } catch (const norvane::db::Error &e) {
        ErrorMessage = e.message();
        throw;
    }
}

void Tk47AdoConnection::Refresh()
{
    for (Tk47RecordSet *set : std::as_const(m_recordSets)) {
        // Each record set has its own try block, so one failure does not keep the others from
        // being read again.
        try {
            set->Requery();
        } catch (...) {
            // A record set that cannot be read again keeps its rows.
        }
    }
}

QString Tk47AdoConnection::FixMySQLStatement(const QString &text) const
{
    if (m_appDBType != etMySQL_)
        return text;
    QString s = text;
    s.remove(u'[');
    s.remove(u']');
    // Lower-casing comes first because the replacements below match lower-case text only.
    s = s.toLower();
    // This must run before "dbo." is removed, since the prefix is part of what it looks for.
    s.replace(QLatin1String("dbo.dayname"), QLatin1String("dbo.daynames"));
    s.remove(QLatin1String("dbo."));
    s.replace(QLatin1String("count ("), QLatin1String("count("));
    return s;
}

QString Tk47AdoConnection::ErrorLogFileName()
{
    // The date is part of the name, so each day gets its own log file beside the program.
    return ProgPath() + AppName() + norvane::clock::today().toString(u"yyyyMMdd")
           + QStringLiteral(".log");
}

void Tk47AdoConnection::WriteErrorLog(const QString &text)
{
    const QString file = ErrorLogFileName();
    // A log that cannot be written raises an exception, which also leaves the catch blocks that
    // call this method.
    if (!AppendLogLine(file, text))
        throw EInOutError(QStringLiteral("Cannot write the error log ") + file);
}

} // namespace n47

#include "moc_Tk47AdoConnection.cpp"
