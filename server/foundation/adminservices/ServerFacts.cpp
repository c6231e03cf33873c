/*
 * Answers a client's questions about the server's clock, the database's clock and the engine
 * behind its session, and puts a fixed set of lookup tables and functions back to their seeded
 * definitions. The calls that need the database start from sessionConnection(), which throws when
 * the session has none: the engine questions turn that into false with ErrorMsg, the others let it
 * reach the caller. Statements run through attempt(), so a database failure comes back as a
 * message to raise or store. Only the repair is registered as writing.
 */
#include "server/foundation/adminservices/ServerFacts.h"

#include "platform/core/Clock.h"
#include "library/components/dates/IntDates.h"
#include "server/foundation/kit/ServiceKit.h"
#include "server/foundation/schema/CreateSchema.h"
#include "server/foundation/schema/SchemaSql.h"
#include "server/foundation/utils/ServerUtils.h"

#include <QDateTime>
#include <QRegularExpression>

namespace norvane::services {

namespace {

// A timestamp as the engine writes it ("2026-12-13 09:05:00", "... 09:05:00.123+01"); a text
// without a zone is UTC (SQLite's CURRENT_TIMESTAMP).
QDateTime parseTimestamp(const QString &text)
{
    // Groups: 1 date, 2 time, 3 fraction with its point, 4 the whole zone, 5 its sign, 6 hours, 7
    // optional minutes, so "+01", "+0530" and "+05:30" all fit. The pattern has no end anchor, so
    // text after the matched part is ignored.
    static const QRegularExpression re(QStringLiteral(
        R"(^(\d{4}-\d{2}-\d{2})[ T](\d{2}:\d{2}:\d{2})(\.\d+)?\s*(([+-])(\d{2})(?::?(\d{2}))?)?)"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return QDateTime();
    // The fields are first taken as UTC and corrected by the zone below. An impossible date such
    // as month 13 passes the pattern but gives an invalid value, which the caller has to test for.
    QDateTime at(QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd")),
                 QTime::fromString(m.captured(2), QStringLiteral("HH:mm:ss")), Qt::UTC);
    // The fraction is cut or padded to three digits before it counts as milliseconds: ".5" becomes
    // 500 and ".123456" becomes 123.
    if (!m.captured(3).isEmpty())
        at = at.addMSecs(qint64(m.captured(3).mid(1).left(3).leftJustified(3, u'0').toInt()));
    if (!m.captured(4).isEmpty()) {
        // Local time is ahead of UTC for a "+" zone, so the offset is subtracted: "09:05:00+01"
        // has an offset of 3600 seconds and becomes 08:05:00 UTC.
        const int offset = (m.captured(6).toInt() * 60 + m.captured(7).toInt()) * 60;
        at = at.addSecs(m.captured(5) == QLatin1String("+") ? -offset : offset);
    }
    return at.toLocalTime();
}

const QStringList &lookupTables()
{
    static const QStringList tables = {
        QStringLiteral("LCCard"),          QStringLiteral("LDealType"),
        QStringLiteral("LMonth"),          QStringLiteral("LPayMethod"),
        QStringLiteral("LPurchaseTypes"),  QStringLiteral("LTType"),
        QStringLiteral("LVType"),          QStringLiteral("POS_LVType"),
        QStringLiteral("Payment_methods"), QStringLiteral("LCountry"),
    };
    return tables;
}

// The definitions of the three functions, as a new database gets them, made to replace the
// functions in place.
QStringList repairedFunctions(db::Engine engine)
{
    // The opening parenthesis is part of each name, so that a function whose name merely begins
    // the same way is not picked up.
    static const QStringList names = {QStringLiteral("dbo.DayName("),
                                      QStringLiteral("dbo.sp_IntToTimeStr("),
                                      QStringLiteral("dbo.DateDayName(")};
    QStringList result;
    for (const QString &name : names) {
        for (const QString &sql : schema::functionsSql(engine)) {
            if (sql.startsWith(QStringLiteral("CREATE FUNCTION ") + name)) {
                QString replaced = sql;
                // The 15 characters replaced are exactly "CREATE FUNCTION"; the space and the name
                // after them stay. The edit is made on a copy because the loop variable is const.
                result << replaced.replace(0, 15, QStringLiteral("CREATE OR REPLACE FUNCTION"));
            }
        }
    }
    return result;
}

} // namespace

void GetServerDateAndTime(TMethodAdmin &, rpc::Out<qint32> &ADate, rpc::Out<qint32> &ATime)
{
    // The clock is read once, so that the date and the time belong to the same moment even around
    // midnight.
    const QDateTime now = clock::now();
    ADate = qint32(n47::DateToInt(now));
    ATime = qint32(n47::TimeToInt(now));
}

rpc::DateTime GetCurrentSQLServerDateTime(TMethodAdmin &self)
{
    // A fixed clock (tests) stands in for the database's clock as well.
    if (clock::isFixed())
        return rpc::DateTime::fromQDateTime(clock::now());
    db::Connection &conn = *sessionConnection(self.session()).Connection();
    const QString sql = QStringLiteral("Select CURRENT_TIMESTAMP");
    QString text;
    QString error;
    if (!attempt(conn, error, sql, [&] { text = conn.query(sql).value(0, 0).toString(); }))
        throw rpc::Error(error);
    const QDateTime at = parseTimestamp(text);
    if (!at.isValid())
        throw rpc::Error(self.session()
                             .text(QStringLiteral("تاريخ غير مفهوم من قاعدة البيانات: %1"),
                                   QStringLiteral("Unreadable database date: %1"))
                             .arg(text));
    return rpc::DateTime::fromQDateTime(at);
}

bool GetConnectionType(TMethodAdmin &self, rpc::Out<bool> &ISAccess)
{
    try {
        ISAccess = sessionConnection(self.session()).Engine() == db::Engine::SQLite;
        return true;
    } catch (const std::exception &e) {
        self.ErrorMsg = QString::fromUtf8(e.what());
        return false;
    }
}

bool GetConnectionType2(TMethodAdmin &self)
{
    rpc::Out<bool> access;
    if (!GetConnectionType(self, access)) {
        server::WriteLogLine(QStringLiteral("GetConnectionType2:") + self.ErrorMsg);
        return false;
    }
    return true;
}

void DoUpgrade(TMethodAdmin &)
{}

bool FixArabicInDB(TMethodAdmin &self)
{
    if (!isAdministrator(self.session())) {
        self.ErrorMsg = refusalText(self.session());
        return false;
    }
    db::Connection &conn = *sessionConnection(self.session()).Connection();
    const db::Engine engine = conn.engine();
    const schema::Schema &definition = schema::Schema::instance();
    // Declared outside the lambda and set before each exec, so that after a failure it still holds
    // the statement that failed; attempt() itself is given only the label "FixArabicInDB".
    QString statement;
    QString error;
    db::ServerAuthorityScope own(conn); // the server's own texts, after the check above
    const bool ok = attempt(conn, error, QStringLiteral("FixArabicInDB"), [&] {
        for (const QString &table : lookupTables()) {
            statement = QStringLiteral("Delete From ") + table;
            conn.exec(statement);
        }
        for (const QString &table : lookupTables()) {
            // A table without seed rows in the schema gives null here and stays empty after the
            // delete above.
            if (const schema::SeedRows *seed = definition.seedRows(table)) {
                statement = schema::insertSeedSql(engine, *seed);
                conn.exec(statement);
            }
        }
        for (const QString &sql : repairedFunctions(engine)) {
            statement = sql;
            conn.exec(statement);
        }
    });
    if (!ok) {
        self.ErrorMsg = error;
        server::WriteLogLine(QStringLiteral("FixArabicInDB:") + error + QLatin1Char(':')
                             + statement);
        // The rollback in attempt() covers only its own savepoint, and only inside an open
        // transaction; this also gives up whatever else the call wrote.
        self.session().abortWrites();
    }
    return false;
}

void registerServerFacts(rpc::ClassBinding<TMethodAdmin> cls)
{
    cls.method("GetServerDateAndTime", Call<&GetServerDateAndTime>{})
        .method("GetCurrentSQLServerDateTime", Call<&GetCurrentSQLServerDateTime>{})
        .method("GetConnectionType", Call<&GetConnectionType>{})
        .method("GetConnectionType2", Call<&GetConnectionType2>{})
        .method("DoUpgrade", Call<&DoUpgrade>{})
        .method("FixArabicInDB", Call<&FixArabicInDB>{}, rpc::Writes);
}

} // namespace norvane::services
