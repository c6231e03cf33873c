// Reading 100,000 rows (integer, money, integer, Arabic text, flag) through the connection
// component against the same query read with the engine's own C library, in the same run, on
// SQLite and (when NORVANE_PG_HOST is set) PostgreSQL. Both sides end with every row's values in
// C++ form (int, Currency, QString). Prints the best of several runs and the ratio.
#include "library/components/core/ProgramPaths.h"
#include "library/generations/data/adoconn/Tk47AdoConnection.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <charconv>
#include <functional>
#include <cstdio>
#include <libpq-fe.h>
#include <sqlite3.h>

using norvane::Currency;
using norvane::db::Engine;

namespace {

// For each engine, run fills a fresh test database through the component and then lets compare
// time two readers of the same query, one on the component and one on the C library. Each reader
// returns a vector of Row, so both pay for building the same C++ values. A checksum over those
// vectors ties the sides together: the engine passes only when the sums agree, and the exit code
// follows from that, not from the ratio.
constexpr int Rows = 100000;
constexpr int Runs = 15;
// The three readers fetch columns by position, 0 to 4, so a change to this list has to be made in
// each of them and in Row.
const char *const Query =
    "SELECT Item_id, Price, Qty, Name_a, Is_active FROM Items ORDER BY Item_id";

// The readers fill this with brace lists, so the members must stay in the order of the query's
// columns.
struct Row {
    int id;
    Currency price;
    int qty;
    QString name;
    int active;
};

// The name counts by its length in UTF-16 units. Row 1 adds 1 + 7919 + 1 + 9 + 1 = 7931.
qint64 checksum(const std::vector<Row> &rows)
{
    qint64 sum = 0;
    for (const Row &r : rows)
        sum += r.id + r.price.raw() + r.qty + r.name.size() + r.active;
    return sum;
}

void fill(n47::Tk47AdoConnection &conn)
{
    conn.Execute(QStringLiteral("CREATE TABLE Items (Item_id INTEGER PRIMARY KEY, Price ")
                 + conn.Sql().moneyType()
                 + QStringLiteral(", Qty INTEGER, Name_a VARCHAR(60), Is_active SMALLINT)"));
    auto writer = conn.Connection()->bulkWriter(
        QStringLiteral("Items"),
        {QStringLiteral("Item_id"), QStringLiteral("Price"), QStringLiteral("Qty"),
         QStringLiteral("Name_a"), QStringLiteral("Is_active")});
    // Prices are spread by a multiplier and kept below 99999999 raw units: row 1 gets 7919, and
    // row 12628 is the first to wrap, from 100001132 to 1133. The LL suffix does the product in 64
    // bits, so a larger Rows would not overflow an int.
    for (int i = 1; i <= Rows; ++i)
        writer->addRow({i, QVariant::fromValue(Currency::fromRaw(i * 7919LL % 99999999)), i % 1000,
                        QStringLiteral("صنف رقم ") + QString::number(i), i % 2});
    writer->finish();
}

// The component: a record set, then every field of every row in C++ form through its typed
// reads (Fields() would make a QVariant per value).
std::vector<Row> readComponent(n47::Tk47AdoConnection &conn)
{
    std::vector<Row> rows;
    auto set = conn.OpenRecordSet(QString::fromLatin1(Query));
    // Reserving up front keeps vector growth out of the timing, as the raw readers do too.
    rows.reserve(size_t(set->RecordCount()));
    for (; !set->Eof(); set->Next()) {
        rows.push_back({int(set->AsInteger(0)), set->AsCurrency(1), int(set->AsInteger(2)),
                        set->AsString(3), int(set->AsInteger(4))});
    }
    return rows;
}

std::vector<Row> readSqlite(sqlite3 *db)
{
    std::vector<Row> rows;
    rows.reserve(Rows);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, Query, -1, &st, nullptr);
    // Any result but a row ends the loop, an error included. A failed prepare leaves st null and
    // so yields no rows, which then shows up as a differing checksum.
    while (sqlite3_step(st) == SQLITE_ROW) {
        // SQLite's text pointer lasts only until the next step, so fromUtf8 has to copy it here.
        // Passing the byte count spares a search for the terminator.
        rows.push_back(
            {sqlite3_column_int(st, 0), Currency::fromDouble(sqlite3_column_double(st, 1)),
             sqlite3_column_int(st, 2),
             QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 3)),
                               sqlite3_column_bytes(st, 3)),
             sqlite3_column_int(st, 4)});
    }
    sqlite3_finalize(st);
    return rows;
}

// from_chars needs no terminator and ignores the locale. Text that is no number, or one too large
// for an int, leaves v at 0.
int toInt(const char *s, int len)
{
    int v = 0;
    std::from_chars(s, s + len, v);
    return v;
}

// Currency::parse takes UTF-16, so the digits are widened into a stack buffer without a heap
// allocation. At most 64 characters are used, and text that doesn't parse gives a default
// Currency.
Currency toMoney(const char *s, int len)
{
    char16_t buffer[64];
    // The uchar cast keeps a byte above 127 from being sign-extended into a wrong code unit.
    for (int i = 0; i < len && i < 64; ++i)
        buffer[i] = char16_t(uchar(s[i]));
    return Currency::parse(QStringView(buffer, qMin(len, 64))).value_or(Currency());
}

std::vector<Row> readPostgres(PGconn *conn)
{
    std::vector<Row> rows;
    // PQexec holds the whole result in memory before it returns, so the row count is known at
    // once. A failed query counts 0 rows and gives an empty vector.
    PGresult *res = PQexec(conn, Query);
    const int n = PQntuples(res);
    rows.reserve(size_t(n));
    for (int r = 0; r < n; ++r) {
        rows.push_back({toInt(PQgetvalue(res, r, 0), PQgetlength(res, r, 0)),
                        toMoney(PQgetvalue(res, r, 1), PQgetlength(res, r, 1)),
                        toInt(PQgetvalue(res, r, 2), PQgetlength(res, r, 2)),
                        QString::fromUtf8(PQgetvalue(res, r, 3), PQgetlength(res, r, 3)),
                        toInt(PQgetvalue(res, r, 4), PQgetlength(res, r, 4))});
    }
    // The PQgetvalue pointers die with the result, so each value must have been converted or
    // copied by now.
    PQclear(res);
    return rows;
}

double elapsedMs(const std::function<std::vector<Row>()> &read, qint64 &sum)
{
    QElapsedTimer timer;
    timer.start();
    const std::vector<Row> rows = read();
    // The clock is read before the checksum and before rows is freed, so neither counts as reading
    // time.
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    sum = checksum(rows);
    return ms;
}

// The best time of each side over several rounds that alternate, so that a busy machine slows
// both alike.
void compare(const std::function<std::vector<Row>()> &raw,
             const std::function<std::vector<Row>()> &ours, double &rawMs, double &oursMs,
             qint64 &rawSum, qint64 &oursSum)
{
    rawMs = oursMs = 1e300;
    for (int i = 0; i < Runs; ++i) {
        // Each round overwrites the sums, so the ones handed back belong to the last round, while
        // the times are the best of all rounds.
        rawMs = qMin(rawMs, elapsedMs(raw, rawSum));
        oursMs = qMin(oursMs, elapsedMs(ours, oursSum));
    }
}

bool run(Engine engine)
{
    norvane::test::TestDatabase db(engine);
    if (!db.isOpen()) {
        std::printf("%s: skipped (%s)\n", engine == Engine::SQLite ? "SQLite" : "PostgreSQL",
                    qPrintable(db.problem()));
        // shouldSkip decides whether a database that didn't open counts as a pass; if it says no,
        // the program exits with 1.
        return db.shouldSkip();
    }
    n47::SetProgramHome(db.home().path());
    n47::Tk47AdoConnection conn;
    conn.SetConnectParams(db.params());
    conn.Open();
    fill(conn);

    qint64 ours = 0, raw = 0;
    double rawMs = 0, oursMs = 0;
    const norvane::db::ConnectParams p = db.params();
    if (engine == Engine::SQLite) {
        sqlite3 *handle = nullptr;
        // NOMUTEX drops SQLite's locking on this connection, which is fine because only this
        // thread uses it.
        sqlite3_open_v2(QFile::encodeName(p.path).constData(), &handle,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        compare([&] { return readSqlite(handle); }, [&] { return readComponent(conn); }, rawMs,
                oursMs, raw, ours);
        sqlite3_close_v2(handle);
    } else {
        // Named variables, because the values array below holds bare pointers into them that must
        // stay valid through the connect call.
        const QByteArray host = p.host.toUtf8(), port = QByteArray::number(p.port),
                         name = p.database.toUtf8(), user = p.user.toUtf8(),
                         pass = p.passFile.toUtf8();
        // Keys and values pair up by index and both end with a null pointer. The UTF8 client
        // encoding is what lets readPostgres decode names with fromUtf8.
        const char *keys[] = {"host", "port", "dbname", "user", "passfile", "client_encoding",
                              nullptr};
        const char *values[] = {host.constData(), port.constData(), name.constData(),
                                user.constData(), pass.constData(), "UTF8",
                                nullptr};
        PGconn *handle = PQconnectdbParams(keys, values, 0);
        compare([&] { return readPostgres(handle); }, [&] { return readComponent(conn); }, rawMs,
                oursMs, raw, ours);
        PQfinish(handle);
    }
    // A ratio above 1 means the component is slower: 30 ms against 20 ms prints 1.50.
    std::printf("%-10s %d rows: component %8.2f ms, raw %-11s %8.2f ms, ratio %.2f%s\n",
                engine == Engine::SQLite ? "SQLite" : "PostgreSQL", Rows, oursMs,
                engine == Engine::SQLite ? "libsqlite3" : "libpq", rawMs, oursMs / rawMs,
                ours == raw ? "" : "  (VALUES DIFFER)");
    return ours == raw;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool sqlite = run(Engine::SQLite);
    // Both engines run before the results are combined, so a failure on SQLite doesn't keep
    // PostgreSQL from being measured.
    const bool postgres = run(Engine::PostgreSQL);
    return sqlite && postgres ? 0 : 1;
}
