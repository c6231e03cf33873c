// Migration of an SQLite database with 1,000,000 ledger rows to PostgreSQL, against a raw
// libpq COPY of the same rows into the same table in the same run. Prints both times and the
// ratio. Needs the PostgreSQL server of the tests (NORVANE_PG_HOST, NORVANE_PG_PORT,
// NORVANE_PG_USER, PGPASSFILE).
#include "library/components/core/ProgramPaths.h"
#include "platform/db/Connection.h"
#include "server/foundation/dbcreate/DatabaseAdmin.h"
#include "server/foundation/schema/CreateSchema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <libpq-fe.h>

#include <cstdio>

using namespace norvane;

namespace {

// Both sides use this count: it drives the loop that fills the SQLite source, the loop that builds
// the COPY text and the size reserved for that text.
constexpr int Rows = 1000000;

// One ledger row in a neutral form. The bulk writer and the COPY text both take their values from
// it.
struct LedgerRow {
    int store, year, month;
    QString item;
    Currency start, in, out, end;
};

// The row depends on i alone, so two separate loops give identical data without keeping the rows
// in memory. Twelve months, five years and ten stores make 600 combinations before the item number
// rises, so no store, item, year and month repeat together. For i = 725 the result is month 6,
// year 2020, store 3 and item number 1.
LedgerRow ledgerRow(int i)
{
    LedgerRow r;
    r.month = i % 12 + 1;
    r.year = 2020 + (i / 12) % 5;
    r.store = (i / 60) % 10 + 1;
    r.item = QStringLiteral("صنف-%1").arg(i / 600);
    r.start = Currency::fromRaw(qint64(i) * 7 + 10000);
    r.in = Currency::fromRaw(qint64(i % 1000) * 12345);
    r.out = Currency::fromRaw(qint64(i % 777) * 5432);
    // The balance holds in raw units: for i = 725 it is 15075 + 8950125 - 3938200 = 5027000.
    r.end = r.start + r.in - r.out;
    return r;
}

// No password is set here; libpq looks one up itself in the file that PGPASSFILE names.
db::ConnectParams serverParams(const QString &database)
{
    db::ConnectParams p;
    p.engine = db::Engine::PostgreSQL;
    p.host = qEnvironmentVariable("NORVANE_PG_HOST");
    // An unset or non-numeric port gives 0, which conninfo() turns into 5432.
    p.port = qEnvironmentVariableIntValue("NORVANE_PG_PORT");
    p.user = qEnvironmentVariable("NORVANE_PG_USER", QStringLiteral("postgres"));
    p.database = database;
    return p;
}

// The values go in unquoted, so a host, user or database name with a blank in it would break the
// string apart.
QByteArray conninfo(const QString &database)
{
    const db::ConnectParams p = serverParams(database);
    return QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
        .arg(p.host)
        .arg(p.port ? p.port : 5432)
        .arg(p.user, database)
        .toUtf8();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // A missing server ends the run with 0, so it does not count as a failure.
    if (qEnvironmentVariableIsEmpty("NORVANE_PG_HOST")) {
        std::puts("bench_migrate: NORVANE_PG_HOST is not set; nothing measured");
        return 0;
    }
    // The directory is deleted with this object at the end of main, so it has to outlive the
    // source file and the program home placed in it.
    QTemporaryDir home;
    n47::SetProgramHome(home.path());
    // The process id keeps the database names of two simultaneous runs apart, and being digits it
    // can stand unquoted in the SQL below.
    const QString suffix = QString::number(QCoreApplication::applicationPid());

    // The source: a current schema with the rows in Items_ledger.
    const QString source = home.filePath(QStringLiteral("source.db"));
    {
        db::ConnectParams p;
        p.path = source;
        auto c = db::Connection::open(p);
        schema::createSchema(*c, schema::Stage::Current);
        // The column order here must match the order of the values in addRow: store, item, year,
        // month, then the four quantities.
        auto w = c->bulkWriter(QStringLiteral("Items_ledger"),
                               {QStringLiteral("Store_id"), QStringLiteral("Item_id"),
                                QStringLiteral("Year_id"), QStringLiteral("Month_id"),
                                QStringLiteral("Qty_start"), QStringLiteral("Qty_in"),
                                QStringLiteral("Qty_out"), QStringLiteral("Qty_end")});
        for (int i = 0; i < Rows; ++i) {
            const LedgerRow r = ledgerRow(i);
            w->addRow({r.store, r.item, r.year, r.month, QVariant::fromValue(r.start),
                       QVariant::fromValue(r.in), QVariant::fromValue(r.out),
                       QVariant::fromValue(r.end)});
        }
        w->finish();
    }

    // The raw baseline: the same rows as COPY text, sent with libpq into the same table of a
    // database made with the same schema.
    const QString rawName = QStringLiteral("bench_raw_") + suffix;
    {
        // A database is created from a connection to another one, here the server's own postgres
        // database.
        auto master = db::Connection::open(serverParams(QStringLiteral("postgres")));
        master->exec(QStringLiteral("CREATE DATABASE ") + rawName);
        auto c = db::Connection::open(serverParams(rawName));
        schema::createSchema(*c, schema::Stage::Current);
    }
    // The text is built before the timer starts, so the raw time holds no row generation or
    // formatting.
    QByteArray copyText;
    copyText.reserve(Rows * 80);
    for (int i = 0; i < Rows; ++i) {
        const LedgerRow r = ledgerRow(i);
        // COPY text separates fields with tabs and ends rows with a newline. The item names hold
        // no tab, newline or backslash, so nothing needs escaping.
        copyText += QByteArray::number(r.store) + '\t' + r.item.toUtf8() + '\t'
                    + QByteArray::number(r.year) + '\t' + QByteArray::number(r.month) + '\t'
                    + r.start.toString().toLatin1() + '\t' + r.in.toString().toLatin1() + '\t'
                    + r.out.toString().toLatin1() + '\t' + r.end.toString().toLatin1() + '\n';
    }
    QElapsedTimer timer;
    timer.start();
    {
        PGconn *pg = PQconnectdb(conninfo(rawName).constData());
        PQclear(PQexec(pg, "BEGIN"));
        PQclear(PQexec(pg, "COPY items_ledger (store_id, item_id, year_id, month_id, qty_start, "
                           "qty_in, qty_out, qty_end) FROM STDIN"));
        // Chunks may cut a row in half, since libpq sends the COPY data as one stream. The last
        // chunk is just the remainder.
        constexpr qsizetype Chunk = 256 * 1024;
        for (qsizetype at = 0; at < copyText.size(); at += Chunk)
            PQputCopyData(pg, copyText.constData() + at, int(qMin(Chunk, copyText.size() - at)));
        PQputCopyEnd(pg, nullptr);
        PGresult *res = PQgetResult(pg);
        if (PQresultStatus(res) != PGRES_COMMAND_OK)
            std::fprintf(stderr, "raw COPY failed: %s\n", PQerrorMessage(pg));
        PQclear(res);
        // Results must be read until null before the connection accepts COMMIT.
        while ((res = PQgetResult(pg)))
            PQclear(res);
        PQclear(PQexec(pg, "COMMIT"));
        PQfinish(pg);
    }
    const qint64 rawMs = timer.elapsed();

    // The migration: snapshot, upgrade check, new database, copy of every table, commit.
    dbcreate::DatabaseTarget target;
    target.engine = db::Engine::PostgreSQL;
    target.name = QStringLiteral("bench_mig_") + suffix;
    target.server = serverParams(QString());
    timer.restart();
    const dbcreate::AdminResult result = dbcreate::MigrateAccessToSQLServer(source, target);
    const qint64 migrateMs = timer.elapsed();

    qint64 copied = 0;
    if (result.ok) {
        auto c = db::Connection::open(target.connectParams());
        copied =
            c->query(QStringLiteral("SELECT COUNT(*) FROM Items_ledger")).value(0, 0).toLongLong();
    }
    {
        // The counting connection is out of scope by now, as PostgreSQL refuses to drop a database
        // in use. IF EXISTS covers a migration that failed before it created its database.
        auto master = db::Connection::open(serverParams(QStringLiteral("postgres")));
        master->exec(QStringLiteral("DROP DATABASE IF EXISTS ") + rawName);
        master->exec(QStringLiteral("DROP DATABASE IF EXISTS ") + target.name);
    }
    // The failure is reported after the drops, so a failed run cleans up too.
    if (!result.ok) {
        std::fprintf(stderr, "migration failed: %s %s\n", qPrintable(result.message),
                     qPrintable(result.detail));
        return 1;
    }
    std::printf("rows: %d (copied %lld)\n", Rows, copied);
    std::printf("raw libpq COPY:        %lld ms\n", rawMs);
    std::printf("MigrateAccessToSQLServer: %lld ms\n", migrateMs);
    // A raw time under one millisecond counts as 1, which avoids a division by zero.
    std::printf("ratio migration / raw COPY: %.2f (target at most 1.5)\n",
                double(migrateMs) / double(qMax<qint64>(rawMs, 1)));
    return 0;
}
