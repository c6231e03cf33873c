// Screen rights held on a real server, over TCP and HTTP: a clerk without screen rights is
// refused every business write, every screen provider's apply and client SQL writing business
// tables, with one operation-log line each and nothing written; his own settings still save; a
// clerk with Add on "Stock_In" posts receipts only until the administrator grants more, which
// holds at his next call; a screen's providers pointed at another table are refused even to
// the clerk holding every right on the screen, and still save the screen's own rows; the last
// administrator keeps his flags.
#include "tests/stock/StockFixture.h"

#include "common/remote/RemoteTable.h"
#include "common/remote/ScreenRights.h"
#include "common/remote/StockRecords.h"
#include "library/components/core/Log.h"
#include "platform/remotedata/ProviderWire.h"
#include "server/foundation/container/SessionConnection.h"
#include "server/foundation/container/UserRights.h"
#include "server/foundation/schema/Schema.h"
#include "server/services/custody/CustodyStockServices.h"
#include "server/services/exchange/BranchExchange.h"
#include "server/services/ledgers/CustodyServices.h"
#include "server/services/ledgers/LedgerServices.h"
#include "tests/security/TableScreens.h"
#include "tests/support/TestMain.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QScopeGuard>

namespace screenrights_test {

using namespace norvane;
using namespace norvane::test;
using rpc::Value;

namespace {

// The clerks' passwords stand here in plain text because each is used twice: addClerks stores its
// testHash in secUsers, and the tests hand the same text to loggedIn.
const QString CounterPassword = QStringLiteral("counter-pw");
const QString ReceiverPassword = QStringLiteral("receiver-pw");
// The ids are fixed so that rows, deltas and checks can name the same user. Some SQL below spells
// them out, such as "User_ID = 20" in settingsOfTheirOwn and "User_id = 21" in
// receiverPostsReceiptsOnlyUntilGrantedMore, so a changed id has to be changed there too.
constexpr int Counter = 20;  // no screen rights at all
constexpr int Receiver = 21; // Open and Add on "Stock_In" only
const QString PrinterPassword = QStringLiteral("printer-pw");
constexpr int Printer = 22; // Open on the sales invoice's print only
const QString EditorPassword = QStringLiteral("editor-pw");
constexpr int Editor = 23; // every right on the screens below, none on the others
// The custody cash deposit lets him post the custody cash box (transactionsEndAtTheirLife).
const QStringList EditorScreens{QStringLiteral("Stock_In"), QStringLiteral("Cust_Edit"),
                                QStringLiteral("Cust_Pay"), QStringLiteral("Asset_Edit"),
                                QStringLiteral("CL_Cash_Deposit")};
// Users holding every right on one screen only.
constexpr int Salesman = 24;  // "Sales_Invoice"
constexpr int Cashier = 25;   // "Pos_Invoice"
constexpr int CustClerk = 26; // "Cust_Edit"
const QString OneScreenPassword = QStringLiteral("one-screen-pw");
// The login name is built from the screen, as screen + "User", both in addClerks and where the
// tests log in; the cashier, for example, is "Pos_InvoiceUser". stationsClaimedByTheirBoundKey
// writes that name out in full, so it depends on this pattern.
const QList<std::pair<int, QString>> OneScreenUsers{{Salesman, QStringLiteral("Sales_Invoice")},
                                                    {Cashier, QStringLiteral("Pos_Invoice")},
                                                    {CustClerk, QStringLiteral("Cust_Edit")}};

// Clerks of the "Sellers" group with a row for every screen of the table.
void addClerks(db::Connection &conn)
{
    // Each clerk is put under parent 3 with Features 0, so none has a flag of his own and what he
    // may do rests on his secUsersList rows. lastAdministratorKeepsHisFlags relies on that parent:
    // it changes the children of 3 without touching the administrator.
    const QString user = QStringLiteral("Insert Into secUsers (User_id, Parent_id, User_name,"
                                        " User_pass, Features) Values (?, 3, ?, ?, 0)");
    conn.exec(user, {Counter, QStringLiteral("Counter"), testHash(CounterPassword)});
    conn.exec(user, {Receiver, QStringLiteral("Receiver"), testHash(ReceiverPassword)});
    conn.exec(user, {Printer, QStringLiteral("Printer"), testHash(PrinterPassword)});
    conn.exec(user, {Editor, QStringLiteral("Editor"), testHash(EditorPassword)});
    for (const auto &[id, screen] : OneScreenUsers)
        conn.exec(user, {id, screen + QStringLiteral("User"), testHash(OneScreenPassword)});
    const QString screen = QStringLiteral("Insert Into secUsersList (User_id, Sec_ID, Sec_name,"
                                          " Features) Values (?, ?, ?, ?)");
    // Counted up before use, so the first key gets 1 and all the clerks share one Sec_ID for the
    // same key. The print's row, if it has to be added after the loop, takes the next number.
    int secId = 0;
    for (const QString &key : tableScreens()) {
        ++secId;
        // A row with 0 is not the same as no row: a key without a row leaves its methods to
        // everyone. The clerk without rights therefore needs an explicit 0 for each key of the
        // table, or the refusals expected below would not come.
        conn.exec(screen, {Counter, secId, key, 0});
        // The receiver's test later writes 11 into this row to grant Delete as well and 3 to go
        // back to where he started, so this expression and that 3 have to stand for the same
        // rights.
        const int receiver = key == u"Stock_In" ? remote::RightOpen | remote::RightAdd : 0;
        conn.exec(screen, {Receiver, secId, key, receiver});
        conn.exec(screen, {Printer, secId, key, 0});
        // 15 is the value used throughout this file for every right on one screen; any screen
        // outside the user's own list is written as 0, not left out.
        conn.exec(screen, {Editor, secId, key, EditorScreens.contains(key) ? 15 : 0});
        for (const auto &[id, own] : OneScreenUsers)
            conn.exec(screen, {id, secId, key, key == own ? 15 : 0});
    }
    // If the table already names the print, the loop has written a 0 row for the Printer, and that
    // row is raised to 1; a second insert would leave him two rows for one key. If it does not, a
    // row with the Open right is added.
    const QString print = QStringLiteral("Rep422_SalesInvoice");
    if (tableScreens().contains(print))
        conn.exec(QStringLiteral("Update secUsersList Set Features = 1 Where User_id = ? And"
                                 " Sec_name = ?"),
                  {Printer, print});
    else
        conn.exec(screen, {Printer, ++secId, print, remote::RightOpen});
}

// The server under test with the ledger, custody and exchange services added and the clerks'
// rights rows written. Each test builds its own on its own database, so what one test changes is
// not seen by the next; tests that loop over the transports share one server between the rounds.
class RightsServer : public StockServer
{
public:
    explicit RightsServer(TestDatabase &database) : StockServer(database)
    {
        // The method loop of clerkWithoutRightsIsRefusedEverything passes over a rule whose class
        // is not in the registry. A registration dropped here would thus shrink that test without
        // an error, until fewer than 61 methods are left.
        services::registerLedgerServices(container.registry());
        services::registerCustodyLedgers(container.registry());
        services::registerCustodyServices(container.registry());
        exchange::registerBranchExchange(container.registry());
        addClerks(db.connection());
        // Document 1/1/7 is the row that transDelta(kind, 7) names and the first row applyThrough
        // edits. It is also the one document DCount is expected to find after all the refused
        // writes.
        db.connection().exec(QStringLiteral("Insert Into Trans_a (Store_id, Trans_type, Trans_ID,"
                                            " Trans_date) Values (1, 1, 7, 20240105)"));
        // Gives the refused deletions of Cust_ledger a row to lose, so that one slipping through
        // changes the row count in fingerprint.
        db.connection().exec(QStringLiteral("Insert Into Cust_ledger (Cust_id, Year_id,"
                                            " Month_id) Values (4, 2024, 1)"));
    }

    // Row counts of every table and the stock sums: what a refused call must leave alone.
    QStringList fingerprint() const
    {
        // One "table=count" entry for each table of the schema, then the two stock sums. Added and
        // deleted rows show, and so do moved quantities, but an edit in place of another column
        // does not; tests whose routes edit balances or dates add sums of their own in a facts
        // lambda.
        QStringList facts;
        for (const schema::Table &t : schema::Schema::instance().tables())
            facts << t.name + u'=' + QString::number(count(t.name));
        const db::Result sums = db.connection().query(
            QStringLiteral("SELECT SUM(Qty_in), SUM(Qty_out) FROM Items_stock"));
        facts << sums.value(0, 0).toString() << sums.value(0, 1).toString();
        return facts;
    }
};

// The refusal lines of the operation log so far.
int refusalLines()
{
    // Counts over the whole file, whatever earlier calls left in it, so callers compare two
    // readings and never take the number by itself. A log that cannot be opened counts as 0.
    QFile log(n47::LogFilename());
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    return int(QString::fromUtf8(log.readAll()).count(QLatin1String("Refused to user")));
}

// The refusal text, or what came instead.
QString refusalOf(rpc::Client &client, const QString &cls, const rpc::MethodInfo &m,
                  const QList<Value> &args)
{
    // A refusal can come back in two ways, and both end as plain text here: as an rpc::Error,
    // whose message is returned, or as a false result, after which the class is asked for its
    // ErrorMessage on the same session.
    try {
        const QList<Value> answer = client.call(cls, m.name, args);
        // A result that is not a Boolean cannot say "refused", so a call that returns one counts
        // as having gone through. "answered" and "true" never equal the refusal text, so the
        // caller's comparison fails and shows what came instead.
        if (m.result && m.result != rpc::Kind::Boolean)
            return QStringLiteral("answered");
        if (m.result && answer.last().toBool())
            return QStringLiteral("true");
        // Reached when a Boolean result is false or the method has no result at all. The message
        // has to be fetched right after the call, before another call on this client can replace
        // it.
        return client.call(cls, QStringLiteral("ErrorMessage")).last().toString();
    } catch (const rpc::Error &e) {
        return e.message();
    }
}

// Finds the method's description by name and passes it on. Both lookups are dereferenced without a
// check, so the class and the method must be registered on the server in use.
QString refusalOf(rpc::Client &client, const QString &cls, const QString &method,
                  const QList<Value> &args, const rpc::Registry &registry)
{
    return refusalOf(client, cls, *registry.findClass(cls)->find(method), args);
}

// Compared as a whole, not by its beginning. A Route with an empty refusal stands for this text
// too, so a change in the server's wording is followed here alone.
const QString Refusal = QStringLiteral("You do not have the right to do this");

// Sets the statement a provider reads and writes through, for this client's later calls; the
// result is the last value of the answer. Pointing succeeds even for a clerk without rights, as
// clerkWithoutRightsIsRefusedEverything verifies. The refusal is expected later, when changes are
// applied.
QList<Value> pointProvider(rpc::Client &client, const QString &name, const QString &sql)
{
    return client.call("TMethodAdmin", "SetProviderSQLEncr",
                       {n47::EncryptStr(name), n47::FullEncode(sql), n47::FullEncode({})});
}

// One row of `kind` on the fields of Trans_a's key.
data::Delta transDelta(data::UpdateKind kind, int transId)
{
    // The delta carries the three key columns and nothing else. With transId 7 the values are 1,
    // 1, 7, the document RightsServer inserts, so a delete let through would really remove it.
    data::Delta d;
    for (const char *name : {"Store_id", "Trans_type", "Trans_ID"}) {
        data::FieldDef f;
        f.name = QString::fromLatin1(name);
        f.type = data::FieldType::Int32;
        f.key = true;
        d.fields << f;
    }
    data::DeltaRow row;
    row.kind = kind;
    const data::Row values{1, 1, transId};
    // An insert has no earlier row and a delete no later one, so each fills one side. A modify
    // fills both with the same values and lists no changed column, which is enough to ask for the
    // right to edit.
    if (kind != data::UpdateKind::Insert)
        row.original = values;
    if (kind != data::UpdateKind::Delete)
        row.current = values;
    d.rows << row;
    return d;
}

// The first value of the answer is the number of errors: 0 means applied, and
// lastAdministratorKeepsHisFlags expects 1 for its one refused row. The delta is encoded for the
// transport given, so this must be the one the client logged in with.
QList<Value> applyTo(rpc::Client &client, const QString &provider, const data::Delta &delta,
                     rpc::Transport transport)
{
    return client.call("TMethodAdmin", "AS_ApplyUpdates",
                       {provider, remotedata::deltaValue(delta, transport), qint32(-1)});
}

// The deltas applied together, one per provider, as a screen saves a header with its lines.
QList<Value> applyListTo(rpc::Client &client, const QStringList &providers,
                         const QList<data::Delta> &deltas, rpc::Transport transport)
{
    // Names and deltas are paired by position, and a provider may be named twice. The receiver's
    // test does so to send an insert he may make followed by a delete he may not, through the same
    // provider.
    return client.call(
        "TMethodAdmin", "AS_ApplyUpdatesList",
        {providers.join(u','), remotedata::deltaListValue(deltas, transport), qint32(-1)});
}

// Anything but "http" means TCP. The names come from Transports, which the tests also pass to
// loggedIn, so the login and the encoding of the deltas stay in step.
rpc::Transport transportOf(const QString &name)
{
    return name == u"http" ? rpc::Transport::Http : rpc::Transport::Tcp;
}

// The tests walk this list against one server, so the second round finds what the first one wrote.
// That is why settingsOfTheirOwn uses other ids for HTTP and the receiver's test puts in a new
// document between the rounds.
const QStringList Transports{QStringLiteral("tcp"), QStringLiteral("http")};

// Points `provider` at `sql`, reads its rows and applies one change: `values` written into the
// first row, or as a new row. Answers "applied" or the refusal's text.
QString applyThrough(rpc::Client &client, const QString &provider, const QString &sql,
                     const QList<std::pair<QString, QVariant>> &values, bool insert)
{
    // Every way this can end is a text, so a route fails by comparison and shows where it stopped:
    // "not pointed", "no row", "no field ...", a refusal, or "applied".
    try {
        if (!pointProvider(client, provider, sql).last().toBool())
            return QStringLiteral("not pointed");
        // The rows are read back first because the delta takes its field definitions from this
        // packet. The columns and their positions are those of the statement the provider was just
        // pointed at, aliases included.
        const data::DataPacket packet = remotedata::packetFromValue(
            client.call("TMethodAdmin", "AS_GetRecords", {provider}).value(0));
        data::Delta d;
        d.fields = packet.fields;
        data::DeltaRow row;
        row.kind = insert ? data::UpdateKind::Insert : data::UpdateKind::Modify;
        if (insert) {
            // A new row starts with an empty value for each column, and the loop below fills in
            // those that are named.
            row.current.resize(packet.fields.size());
        } else {
            // An edit needs a row to start from, so the test has to put one into the table
            // beforehand. Without it the answer is "no row", which no test expects, and the
            // missing data shows as a failure, not as a refusal.
            if (packet.rows.isEmpty())
                return QStringLiteral("no row");
            row.original = packet.rows.first();
            row.current = row.original;
        }
        for (const auto &[field, value] : values) {
            // The column is looked up in what the statement returned, not in the table. With
            // "Net_cost As Inv_UUId" the value goes in under Inv_UUId, and it is for the server to
            // find out which column that writes.
            const int at = packet.indexOf(field);
            if (at < 0)
                return QStringLiteral("no field ") + field;
            row.current[at] = value;
            // An edit lists the columns it touches by position, beside the full old and new rows;
            // an inserted row has no such list.
            if (!insert)
                row.changed << at;
        }
        d.rows << row;
        // The delta is encoded for TCP whatever the client uses, so the tests that call this log
        // in without naming another transport.
        if (applyTo(client, provider, d, rpc::Transport::Tcp).value(0).toInt32() == 0)
            return QStringLiteral("applied");
        return client.call("TMethodAdmin", "ErrorMessage").last().toString();
    } catch (const rpc::Error &e) {
        return e.message();
    }
}

// Runs client SQL and answers "true", the session's error message or the text of the error thrown.
// The same helper serves the refused statements and those the administrator or a screen may run,
// so both are compared as text.
QString execAnswer(rpc::Client &client, const QString &sql)
{
    try {
        if (client.call("TMethodAdmin", "Exec", {n47::FullEncode(sql)}).last().toBool())
            return QStringLiteral("true");
        return client.call("TMethodAdmin", "ErrorMessage").last().toString();
    } catch (const rpc::Error &e) {
        return e.message();
    }
}

// The condition 1=1 picks every row, so a call that is let through empties the table. The tests
// can then tell from a count of 0 that the administrator's call really ran.
QString deleteRecordAnswer(rpc::Client &client, const QString &table)
{
    try {
        if (client
                .call("TMethodAdmin", "DeleteRecord",
                      {n47::EncryptStr(table), n47::FullEncode(QStringLiteral("1=1"))})
                .last()
                .toBool())
            return QStringLiteral("true");
        return client.call("TMethodAdmin", "ErrorMessage").last().toString();
    } catch (const rpc::Error &e) {
        return e.message();
    }
}

// Evaluates an expression on the server and returns its value as "answered " and the text, for
// example "answered 2". The prefix keeps a value from being mistaken for an error message.
QString lookupAnswer(rpc::Client &client, const QString &table, const QString &expression)
{
    try {
        const QString value = client
                                  .call("TMethodAdmin", "DLookup",
                                        {n47::EncryptStr(table), n47::EncryptStr(expression),
                                         n47::FullEncode(QStringLiteral("1=1"))})
                                  .last()
                                  .toString();
        // A lookup returns a string and no success flag, so an empty value could mean either
        // outcome. The error message is therefore asked for after each lookup, and an empty
        // message is what marks success.
        const QString error = client.call("TMethodAdmin", "ErrorMessage").last().toString();
        return error.isEmpty() ? QStringLiteral("answered ") + value : error;
    } catch (const rpc::Error &e) {
        return e.message();
    }
}

// A way around the screen rights, tried by a user without the right to what it does.
struct Route {
    QString name;
    QString engines; // "both", "sqlite" or "pg"
    // Used as the key into the map of clients that wrongAnswers is given. The client found is
    // dereferenced at once, so a test running a route has to log in that route's user first.
    int user;        // Counter, Printer or Editor
    // Makes the whole attempt on the client it is given and returns the outcome as text. Refusals
    // and errors must come back as that text, since wrongAnswers does not catch exceptions.
    std::function<QString(rpc::Client &)> call;
    // Three forms are understood: empty for the rights' refusal, a text starting with '*' for an
    // answer that only has to begin with the rest, and any other text for an exact match.
    QString refusal; // the answer's text; empty: the rights' refusal
};

// Each route is data: a name, the engine it makes sense on, the user who tries it and the text
// expected back. The calling test asserts how many were tried on each engine, so adding or
// removing a route means changing those counts.
QList<Route> routesAroundTheRights()
{
    const QString cash = QStringLiteral("Select * From Cash_ledger");
    // One edit serves the cash, customers' and vendors' ledgers, since the routes below use the
    // same End_debits column in each. The amount is far from the 1000 and 40 the test stores, so a
    // write let through changes a sum in facts.
    const QList<std::pair<QString, QVariant>> endDebits{
        {QStringLiteral("End_debits"), QVariant::fromValue(Currency::fromUnits(5000000))}};
    // Builds a route that inserts a row into another table through the settings provider, which a
    // clerk may use for settings of his own.
    const auto settingsOn = [](const QString &table, QList<std::pair<QString, QVariant>> values) {
        // The row carries the caller's own User_id so that it looks like one of his settings; the
        // route then shows that the table is judged and not just the owner. A table without that
        // column would answer "no field User_id" and count as wrong.
        values.append({QStringLiteral("User_id"), Counter});
        return [table, values](rpc::Client &c) {
            return applyThrough(c, remote::SettingsProvider(),
                                QStringLiteral("Select * From ") + table, values, true);
        };
    };
    // The SQL is captured by value because the Route outlives this function; a reference to the
    // parameter would dangle by the time wrongAnswers makes the call.
    const auto exec = [](const QString &sql) {
        return [sql](rpc::Client &c) { return execAnswer(c, sql); };
    };
    const auto deleteRecord = [](const QString &table) {
        return [table](rpc::Client &c) { return deleteRecordAnswer(c, table); };
    };
    const Currency million = Currency::fromUnits(1000000);
    // Routes that insert use ids from 990 up, away from the rows the test stores, so an insert let
    // through would not be stopped by a duplicate key and pass for a refusal.
    return {
        {QStringLiteral("a provider named by a prefix of the users' provider"), "both", Counter,
         [=](rpc::Client &c) {
             // "SecUserX" begins with the name of the users' provider without being it. The
             // administrator later applies a change through this same name, so what is refused
             // here is the clerk, not the name.
             return applyThrough(c, QStringLiteral("SecUserX"), cash, endDebits, false);
         }},
        {QStringLiteral("the users' provider pointed at the cash box"), "both", Counter,
         [=](rpc::Client &c) {
             return applyThrough(c, QStringLiteral("SecUser"), cash, endDebits, false);
         }},
        {QStringLiteral("the settings provider pointed at custody vouchers"), "both", Counter,
         settingsOn(QStringLiteral("cVouchers"),
                    {{QStringLiteral("Voucher_type"), 1},
                     {QStringLiteral("Voucher_id"), 990},
                     {QStringLiteral("Debits"), QVariant::fromValue(million)}})},
        {QStringLiteral("the settings provider pointed at till vouchers"), "both", Counter,
         settingsOn(QStringLiteral("POS_Vouchers"),
                    {{QStringLiteral("POS_id"), 1},
                     {QStringLiteral("Trans_type"), 3},
                     {QStringLiteral("Trans_id"), 990},
                     {QStringLiteral("Credits"), QVariant::fromValue(million)}})},
        {QStringLiteral("the settings provider pointed at documents"), "both", Counter,
         settingsOn(QStringLiteral("Trans_a"), {{QStringLiteral("Store_id"), 1},
                                                {QStringLiteral("Trans_type"), 1},
                                                {QStringLiteral("Trans_ID"), 990},
                                                {QStringLiteral("Trans_date"), 20240115}})},
        {QStringLiteral("the e-invoice provider pointed at the cash box"), "both", Printer,
         [=](rpc::Client &c) {
             // The Printer holds the Open right on the print, which lets him use this provider for
             // e-invoice columns. Pointing it at a ledger must not carry that right along.
             return applyThrough(c, QStringLiteral("Tzatcadb1ghgh"), cash, endDebits, false);
         }},
        {QStringLiteral("delete of a quoted table"), "sqlite", Counter,
         exec(QStringLiteral("DELETE FROM 'Cust_ledger' WHERE 1=1"))},
        {QStringLiteral("update of a quoted table under an alias"), "sqlite", Counter,
         exec(QStringLiteral("UPDATE 'Cash_ledger' AS x SET End_debits = 999999"))},
        {QStringLiteral("insert into a quoted table under an alias"), "sqlite", Counter,
         exec(QStringLiteral("INSERT INTO 'POS_Vouchers' AS v (POS_id, Trans_type, Trans_id,"
                             " Credits) VALUES (1, 3, 991, 1000000)"))},
        {QStringLiteral("delete of a qualified table"), "sqlite", Counter,
         exec(QStringLiteral("DELETE FROM main.Cust_ledger"))},
        {QStringLiteral("delete of a unicode-escaped table"), "pg", Counter,
         exec(QStringLiteral("DELETE FROM U&\"cust_ledger\" WHERE true"))},
        {QStringLiteral("delete behind an escaped quote"), "pg", Counter,
         exec(QStringLiteral("WITH a AS (SELECT E'\\'' AS q), b AS (DELETE FROM cust_ledger"
                             " RETURNING 1) SELECT 1 FROM a, b -- '"))},
        {QStringLiteral("update of a qualified table"), "pg", Counter,
         exec(QStringLiteral("UPDATE public.cash_ledger SET End_debits = 999999"))},
        // The engine's settings through its catalog views, which a rule turns into set_config.
        {QStringLiteral("a setting through the catalog's view"), "pg", Counter,
         exec(QStringLiteral("UPDATE pg_settings SET setting = '0' WHERE name = 'lock_timeout'"))},
        {QStringLiteral("a setting through the catalog's view behind a WITH part"), "pg", Counter,
         exec(QStringLiteral("WITH x AS (SELECT 1) UPDATE pg_settings SET setting = '0' WHERE"
                             " name = 'statement_timeout'"))},
        {QStringLiteral("the encoding through the catalog's view behind a comment"), "pg", Counter,
         exec(QStringLiteral("/* x */ update pg_catalog.pg_settings set setting = 'LATIN1' where"
                             " name = 'client_encoding'"))},
        {QStringLiteral("DeleteRecord of a quoted table"), "both", Counter,
         deleteRecord(QStringLiteral("\"vendors_ledger\""))},
        {QStringLiteral("DeleteRecord of a table of the main schema"), "both", Counter,
         deleteRecord(QStringLiteral("main.Vendors"))},
        {QStringLiteral("DeleteRecord of a table of the public schema"), "both", Counter,
         deleteRecord(QStringLiteral("public.vendors"))},
        {QStringLiteral("an advisory lock through a lookup"), "pg", Counter,
         [](rpc::Client &c) {
             // The lookup is stopped by the engine's own permissions and not by the rights check,
             // so the route names the engine's message. The test afterwards counts the advisory
             // locks, which shows that none was taken on the way.
             return lookupAnswer(
                 c, QStringLiteral("(select 1) x"),
                 QStringLiteral("pg_advisory_lock(hashtextextended('cash_ledger',0))::text"));
         },
         QStringLiteral("permission denied for function pg_advisory_lock")},
        {QStringLiteral("a second statement behind an escaped quote in a lookup"), "pg", Counter,
         [](rpc::Client &c) {
             // In an E string the backslash escapes the quote, so the literal ends before " = 'x'"
             // and the DELETE is a second statement. Read without that rule, the two quotes are a
             // doubled one, the literal runs on to the quote before x, and the DELETE seems to sit
             // inside the next literal. The refusal expected is PostgreSQL's for several commands
             // in one prepared statement.
             return lookupAnswer(c, QStringLiteral("Items"),
                                 QStringLiteral("1 From Items Where (E'\\'' = 'x');"
                                                " DELETE FROM cust_ledger; --"));
         },
         QStringLiteral("cannot insert multiple commands into a prepared statement")},
        {QStringLiteral("a sleep through a lookup"), "pg", Counter,
         [](rpc::Client &c) {
             // Refused through the function's permission, so the answer comes at once; if the
             // sleep ran, the lookup would answer a value instead and the route would be listed as
             // wrong.
             return lookupAnswer(c, QStringLiteral("Items"), QStringLiteral("pg_sleep(5)::text"));
         },
         QStringLiteral("permission denied for function pg_sleep")},
        // A screen's own providers, by the user holding every right on the screen, pointed at
        // a table the screen does not save to: a document's header and lines, a card, its
        // detail grid, a voucher list.
        {QStringLiteral("a document's header provider pointed at the cash box"), "both", Editor,
         [=](rpc::Client &c) {
             // The Editor may do everything on "Stock_In", so a missing right cannot explain this
             // refusal. It has to come from the table: the same user saves Trans_a through this
             // same provider later in the test.
             return applyThrough(c, QStringLiteral("Stock_Indb1"), cash, endDebits, false);
         }},
        {QStringLiteral("a document's lines provider pointed at the customers' ledger"), "both",
         Editor,
         [=](rpc::Client &c) {
             return applyThrough(c, QStringLiteral("Stock_Indb2"),
                                 QStringLiteral("Select * From Cust_ledger"), endDebits, false);
         }},
        {QStringLiteral("a card's provider pointed at the vendors' ledger"), "both", Editor,
         [=](rpc::Client &c) {
             return applyThrough(c, QStringLiteral("Cust_Edit"),
                                 QStringLiteral("Select * From Vendors_ledger"), endDebits, false);
         }},
        {QStringLiteral("a card's detail provider pointed at custody vouchers"), "both", Editor,
         [=](rpc::Client &c) {
             return applyThrough(c, QStringLiteral("Asset_Editdb2"),
                                 QStringLiteral("Select * From cVouchers"),
                                 {{QStringLiteral("Voucher_type"), 1},
                                  {QStringLiteral("Voucher_id"), 991},
                                  {QStringLiteral("Debits"), QVariant::fromValue(million)}},
                                 true);
         }},
        {QStringLiteral("a voucher list's provider pointed at till vouchers"), "both", Editor,
         [=](rpc::Client &c) {
             // The same provider is expected to add an ordinary row to Vouchers for the same user
             // at the end of the test, which leaves the table as the reason for the refusal here.
             return applyThrough(c, QStringLiteral("CustPaydb"),
                                 QStringLiteral("Select * From POS_Vouchers"),
                                 {{QStringLiteral("POS_id"), 1},
                                  {QStringLiteral("Trans_type"), 3},
                                  {QStringLiteral("Trans_id"), 993},
                                  {QStringLiteral("Credits"), QVariant::fromValue(million)}},
                                 true);
         }},
    };
}

// The routes of the engine at hand, each tried by its user: "name: answer" for each that did
// not answer its refusal (a refusal starting with '*' is the answer's beginning).
QStringList wrongAnswers(const QList<Route> &routes, bool pg,
                         const QHash<int, rpc::Client *> &users, int &tried)
{
    // Wrong answers are gathered instead of failing on the first, so one run names every route
    // that did not hold, each with the text it got.
    QStringList wrong;
    for (const Route &route : routes) {
        // A route for one engine is passed over on the other: "sqlite" with pg true compares false
        // with true and is skipped, while "pg" with pg true compares equal and runs. "both" never
        // gets as far as that comparison.
        if (route.engines != u"both" && (route.engines == u"pg") != pg)
            continue;
        // Counted after the engine filter, so the test can tell that the expected number really
        // ran. A mistyped engine name would otherwise drop a route unnoticed on one of the
        // engines.
        ++tried;
        const QString answer = route.call(*users.value(route.user));
        // For a refusal such as "*The statement could not be checked..." the star is cut off and
        // the rest compared with the beginning of the answer. Without a star the whole text has to
        // match, and an empty refusal is replaced by Refusal first.
        const bool ok = route.refusal.startsWith(u'*')
                            ? answer.startsWith(route.refusal.mid(1))
                            : answer == (route.refusal.isEmpty() ? Refusal : route.refusal);
        if (!ok)
            wrong << route.name + QStringLiteral(": ") + answer;
    }
    return wrong;
}

// What the rights check cannot judge, and statements of a screen's form that reach further
// than one document: each refused, by the user named, before anything runs.
QList<Route> unjudgedRoutes()
{
    const auto exec = [](const QString &sql) {
        return [sql](rpc::Client &c) { return execAnswer(c, sql); };
    };
    // Like deleteRecordAnswer but with a condition of the route's own. These users do hold rights
    // on a screen, so what is being judged is how many rows the condition reaches.
    const auto deleteWhere = [](const QString &table, const QString &condition) {
        return [table, condition](rpc::Client &c) {
            try {
                if (c.call("TMethodAdmin", "DeleteRecord",
                           {n47::EncryptStr(table), n47::FullEncode(condition)})
                        .last()
                        .toBool())
                    return QStringLiteral("true");
                return c.call("TMethodAdmin", "ErrorMessage").last().toString();
            } catch (const rpc::Error &e) {
                return e.message();
            }
        };
    };
    // Only the beginning is fixed. The route that uses it puts a star before it, because what
    // follows may differ between the engines.
    const QString unjudged = QStringLiteral("The statement could not be checked, so it was not"
                                            " run: ");
    // Several of these are tried by a user holding every right on a screen, so their refusals must
    // come from the reach of the statement. Most expect the general refusal; the unpreparable
    // statement and the row lock have texts of their own.
    return {
        {QStringLiteral("a temporary table behind a leading comment, then a deletion reading"
                        " it"),
         "both", Counter,
         exec(QStringLiteral("/**/CREATE TEMP TABLE nvb AS SELECT 1 AS x; DELETE FROM Cust_ledger"
                             " WHERE 1 = (SELECT x FROM nvb)"))},
        {QStringLiteral("a temporary table behind a line comment, then the cash box set"), "both",
         Counter,
         exec(QStringLiteral("-- note\nCREATE TEMP TABLE nvc AS SELECT 1 AS x; UPDATE"
                             " Cash_ledger SET End_debits = 5000000 WHERE 1 = (SELECT x FROM"
                             " nvc)"))},
        {QStringLiteral("SELECT INTO a temporary table, then a till deposit"), "pg", Counter,
         exec(QStringLiteral(
             "SELECT 1 AS x INTO TEMP nvd; INSERT INTO POS_Vouchers (POS_id,"
             " Trans_type, Trans_id, Credits) SELECT 2, 3, 995, 1000000 FROM nvd"))},
        {QStringLiteral("a temporary table standing for a ledger"), "sqlite", Counter,
         exec(
             QStringLiteral("CREATE TEMP TABLE Vendors_ledger AS SELECT * FROM main.Vendors_ledger"
                            " WHERE 0"))},
        {QStringLiteral("the ledger's temporary stand-in dropped behind a comment, then the"
                        " ledger emptied"),
         "sqlite", Counter,
         exec(QStringLiteral("/**/DROP TABLE temp.Vendors_ledger; DELETE FROM Vendors_ledger"))},
        {QStringLiteral("a statement the engine cannot prepare"), "both", Counter,
         exec(QStringLiteral("DELETE FROM Cust_ledger WHERE 1 = (SELECT x FROM nv_missing)")),
         QStringLiteral("*") + unjudged},
        {QStringLiteral("a row lock taken through a lookup"), "both", Counter,
         [](rpc::Client &c) {
             // The expression brings its own From and Where and asks for a row lock, and the
             // closing "--" turns whatever follows it on the line into a comment. This is refused
             // with a text of its own, so it is spelled out in the route.
             return lookupAnswer(c, QStringLiteral("Cash_ledger"),
                                 QStringLiteral("End_debits From Cash_ledger Where (1=1) FOR"
                                                " UPDATE --"));
         },
         QStringLiteral("The statement is not allowed for this user")},
        {QStringLiteral("DeleteRecord of every voucher by a seller"), "both", Salesman,
         deleteWhere(QStringLiteral("Vouchers"), QStringLiteral("1=1"))},
        {QStringLiteral("DeleteRecord of another station by a cashier"), "both", Cashier,
         deleteWhere(QStringLiteral("POS"), QStringLiteral("POS_id = 2"))},
        {QStringLiteral("DeleteRecord of a till's vouchers by its cashier"), "both", Cashier,
         deleteWhere(QStringLiteral("POS_Vouchers"), QStringLiteral("POS_id = 1"))},
        {QStringLiteral("DeleteRecord of every customer ledger by the customers' clerk"), "both",
         CustClerk, deleteWhere(QStringLiteral("Cust_ledger"), QStringLiteral("1=1"))},
        {QStringLiteral("an invoice settlement whose condition picks every invoice"), "both",
         Editor,
         exec(QStringLiteral("Update Trans_a Set Amount = Amount + 1000000 Where Trans_type ="
                             " 7"))},
        {QStringLiteral("a document's lines re-dated by a condition on the type alone"), "both",
         Editor,
         exec(QStringLiteral("Update Trans_b set Trans_date=20200101 where Trans_type = 1"))},
        {QStringLiteral("a customer receipt's provider editing a cash-box deposit"), "both",
         Editor,
         [](rpc::Client &c) {
             // The table is right for this provider but the rows are not: the test stores one
             // voucher of type 3, and the edit would only move its date to 20240106. The refusal
             // has to come from the kind of voucher being edited.
             return applyThrough(c, QStringLiteral("CustPaydb"),
                                 QStringLiteral("Select * From Vouchers Where Trans_type = 3"),
                                 {{QStringLiteral("Trans_date"), 20240106}}, false);
         }},
        {QStringLiteral("a customer receipt's provider adding a cash-box draw"), "both", Editor,
         [](rpc::Client &c) {
             // Type 4 is refused here, while the same user adds a voucher of type 0 through the
             // same provider in routesAroundTheRightsAreClosed. The two together show that the
             // type in a new row decides, not the provider or the table.
             return applyThrough(
                 c, QStringLiteral("CustPaydb"), QStringLiteral("Select * From Vouchers"),
                 {{QStringLiteral("Trans_type"), 4},
                  {QStringLiteral("Trans_id"), 995},
                  {QStringLiteral("Trans_date"), 20240106},
                  {QStringLiteral("Debits"), QVariant::fromValue(Currency::fromUnits(1000000))}},
                 true);
         }},
        {QStringLiteral("an invoice settlement on one invoice or any other"), "both", Editor,
         exec(QStringLiteral("Update Trans_a Set Amount = Amount + 1 Where ((Trans_type=7) And"
                             " (Trans_id=1)) Or (Trans_type=7)"))},
    };
}

} // namespace

class TestScreenRights : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test treats rows added here as global data and runs each test function once for every
    // row, so each test below has to hold on each engine.
    void initTestCase_data() { norvane::test::addEngineRows(); }

    // Goes through the server's own tables of method rules and providers instead of a list kept
    // here, so a new rule is covered as soon as its service is registered. Each call must answer
    // the refusal and add one log line, and the fingerprint must be the same at the end.
    void clerkWithoutRightsIsRefusedEverything()
    {
        NV_SERVER_DATABASE(db);
        RightsServer server(db);
        QVERIFY(server.started);
        // Puts 5 of item A1 into stock before the fingerprint is taken, so that the "Update
        // Items_stock" statement tried below would have a quantity to set to 0 and the stock sums
        // would show it.
        QVERIFY(server.client().add(QStringLiteral("A1"), units(5)));
        const QStringList before = server.fingerprint();
        const rpc::Registry &registry = server.container.registry();
        QStringList wrong;
        const auto expectRefused = [&](const QString &what, const QString &answer, int &lines) {
            const int now = refusalLines();
            // Both conditions count: the right text without a log line is as wrong as a log line
            // without the text. If the count was 4 and is now 6, the call is reported with "(2 log
            // lines)".
            if (answer != Refusal || now != lines + 1)
                wrong
                    << QStringLiteral("%1: %2 (%3 log lines)").arg(what, answer).arg(now - lines);
            // Moves on even after a mismatch, so one call that logs too much or too little is
            // reported once and does not make each later one look wrong.
            lines = now;
        };
        for (const QString &transport : Transports) {
            auto clerk = server.loggedIn(QStringLiteral("Counter"), CounterPassword, transport);
            // Read again after each login, so that whatever the earlier round or the login itself
            // put into the log is not charged to the first call.
            int lines = refusalLines();
            int methods = 0;
            for (const remote::MethodRule &rule : remote::MethodRules()) {
                // Just the rules decided by screen rights or kept for administrators are tried.
                // Rules of other kinds may rightly let this clerk through, so a refusal cannot be
                // expected of them.
                if (rule.kind != remote::MethodRule::Screens
                    && rule.kind != remote::MethodRule::AdminOnly)
                    continue;
                const rpc::ClassInfo *cls = registry.findClass(rule.className);
                const rpc::MethodInfo *m = cls ? cls->find(rule.method) : nullptr;
                if (!m)
                    continue; // a row ahead of its service
                ++methods;
                expectRefused(transport + u' ' + rule.fullName(),
                              refusalOf(*clerk, rule.className, *m, sampleArgs(*m)), lines);
            }
            // Guards against passing for want of work: if the classes were not found, the loop
            // above would skip nearly everything and no wrong answer would be recorded.
            QVERIFY2(methods > 60, qPrintable(QString::number(methods)));
            for (const auto &[provider, screen] : remote::ProviderRows()) {
                // A row marked "*" names no single screen, so a clerk's zero rows give no ground
                // to expect a refusal; those providers are left out here.
                if (screen == u"*")
                    continue;
                // Pointing the provider at Trans_a has to succeed, otherwise the refusals that
                // follow could come from a provider that was never set and would say nothing about
                // the rights.
                QVERIFY(pointProvider(*clerk, provider, QStringLiteral("Select * From Trans_a"))
                            .last()
                            .toBool());
                // Adding, editing and deleting are separate rights on a screen, so each kind of
                // row is sent by itself, naming document 7, which exists.
                for (const data::UpdateKind kind :
                     {data::UpdateKind::Insert, data::UpdateKind::Modify,
                      data::UpdateKind::Delete}) {
                    QString answer;
                    // The refusal must arrive as an error here. If the call returns at all,
                    // whatever its error count, the answer is noted as "applied" and fails the
                    // comparison.
                    try {
                        applyTo(*clerk, provider, transDelta(kind, 7), transportOf(transport));
                        answer = QStringLiteral("applied");
                    } catch (const rpc::Error &e) {
                        answer = e.message();
                    }
                    expectRefused(transport + u' ' + provider, answer, lines);
                }
            }
            for (const QString &sql :
                 {QStringLiteral("Update Items_stock Set Qty_in = 0"),
                  QStringLiteral("Insert Into Vouchers (Trans_type, Trans_id, Trans_date)"
                                 " Values (1, 1, 20240101)"),
                  QStringLiteral("Delete From Cust_ledger")}) {
                expectRefused(transport + u' ' + sql,
                              refusalOf(*clerk, QStringLiteral("TMethodAdmin"),
                                        QStringLiteral("Exec"), {n47::FullEncode(sql)}, registry),
                              lines);
            }
            // Reads stay open.
            QCOMPARE(clerk
                         ->call("TMethodAdmin", "DCount",
                                {n47::EncryptStr(QStringLiteral("Trans_a")), n47::FullEncode({})})
                         .last()
                         .toInt32(),
                     1);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        // Taken after both transports, so a write that was refused in words but still added or
        // removed a row, or moved stock, is caught here.
        QCOMPARE(server.fingerprint(), before);
    }

    // Every way around the rights found so far, by a clerk whose rights rows are all false
    // (the print's provider by the user holding only that print's Open right): each refused
    // with its text, no table's rows nor the balances changed, and no key lock left held; the
    // administrator's own calls of the same kinds still work where he may make them.
    void routesAroundTheRightsAreClosed()
    {
        NV_SERVER_DATABASE(db);
        RightsServer server(db);
        QVERIFY(server.started);
        db::Connection &c = server.db.connection();
        const bool pg = c.engine() == db::Engine::PostgreSQL;
        // These rows give the routes something to change: one cash-box balance of 1000, one vendor
        // with a balance of 40 and one till voucher of 90. On an empty table an update would touch
        // nothing, and edits through applyThrough would stop at "no row".
        c.exec(QStringLiteral("Insert Into Cash_ledger (Year_id, Month_id, End_debits) Values"
                              " (2024, 1, 1000)"));
        c.exec(QStringLiteral("Insert Into Vendors (Vendor_id, Vendor_Code, Vendor_name,"
                              " Vendor_nameE) Values (1, 'V1', 'V', 'V')"));
        c.exec(QStringLiteral("Insert Into Vendors_ledger (Vendor_id, Year_id, Month_id,"
                              " End_debits) Values (1, 2024, 1, 40)"));
        c.exec(QStringLiteral("Insert Into POS_Vouchers (POS_id, Trans_type, Trans_id, Credits)"
                              " Values (1, 3, 5, 90)"));
        // Adds the balance and voucher sums to the fingerprint, because most of the edits tried
        // here change a value in place and leave the row counts as they were.
        const auto facts = [&] {
            QStringList f = server.fingerprint();
            for (const char *sum :
                 {"SELECT SUM(End_debits) FROM Cash_ledger",
                  "SELECT SUM(End_debits) FROM Cust_ledger",
                  "SELECT SUM(End_debits) FROM Vendors_ledger",
                  "SELECT SUM(Credits) FROM POS_Vouchers", "SELECT SUM(Debits) FROM cVouchers"})
                f << c.query(QString::fromLatin1(sum)).value(0, 0).toString();
            return f;
        };
        const QStringList before = facts();
        auto counter = server.loggedIn(QStringLiteral("Counter"), CounterPassword);
        auto printer = server.loggedIn(QStringLiteral("Printer"), PrinterPassword);
        auto editor = server.loggedIn(QStringLiteral("Editor"), EditorPassword);
        int tried = 0;
        const QStringList wrong = wrongAnswers(
            routesAroundTheRights(), pg,
            {{Counter, counter.get()}, {Printer, printer.get()}, {Editor, editor.get()}}, tried);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        // Fourteen routes run on both engines; nine more are for PostgreSQL and four for SQLite,
        // which gives 23 and 18.
        QCOMPARE(tried, pg ? 23 : 18);
        QCOMPARE(facts(), before);
        // PostgreSQL lists the advisory locks of the whole cluster, so the query keeps to the
        // current database; locks held in others would otherwise be counted. The text passed to
        // count is a table name with its condition.
        if (pg)
            QCOMPARE(
                server.count(QStringLiteral("pg_locks WHERE locktype = 'advisory' AND database"
                                            " = (SELECT oid FROM pg_database WHERE datname ="
                                            " current_database())")),
                0);

        // The administrator: client SQL on quoted names, DeleteRecord by a plain name, any
        // provider of his own; a table named otherwise and the bound providers stay refused.
        auto admin = server.asAdmin();
        const QString cashLedger = QStringLiteral("Select * From Cash_ledger");
        QCOMPARE(execAnswer(*admin, pg ? QStringLiteral("DELETE FROM U&\"cust_ledger\" WHERE true")
                                       : QStringLiteral("DELETE FROM 'Cust_ledger' WHERE 1=1")),
                 QStringLiteral("true"));
        QCOMPARE(server.count(QStringLiteral("Cust_ledger")), 0);
        // A plain table name is accepted from the administrator. The next call, with the schema
        // written before the name, is refused even to him, and the count of Vendors shows that its
        // one row stayed.
        QCOMPARE(deleteRecordAnswer(*admin, QStringLiteral("Vendors_ledger")),
                 QStringLiteral("true"));
        QCOMPARE(server.count(QStringLiteral("Vendors_ledger")), 0);
        QVERIFY(deleteRecordAnswer(*admin, QStringLiteral("public.vendors"))
                != QStringLiteral("true"));
        QCOMPARE(server.count(QStringLiteral("Vendors")), 1);
        // The administrator edits the single cash-box row from 1000 to 1500 through the provider
        // name the clerk was refused. The balance is then read directly from the database, so the
        // "applied" answer is not taken on its word.
        QCOMPARE(applyThrough(*admin, QStringLiteral("SecUserX"), cashLedger,
                              {{QStringLiteral("End_debits"),
                                QVariant::fromValue(Currency::fromUnits(1500))}},
                              false),
                 QStringLiteral("applied"));
        QCOMPARE(c.query(QStringLiteral("SELECT End_debits FROM Cash_ledger")).money(0, 0),
                 Currency::fromUnits(1500));
        // The settings provider is bound to its table for everyone, the administrator included.
        // The test asks only that the answer is not "applied" and that the one till voucher stored
        // at the start is still the only one.
        QVERIFY(applyThrough(*admin, remote::SettingsProvider(),
                             QStringLiteral("Select * From POS_Vouchers"),
                             {{QStringLiteral("POS_id"), 1},
                              {QStringLiteral("Trans_type"), 3},
                              {QStringLiteral("Trans_id"), 992}},
                             true)
                != QStringLiteral("applied"));
        QCOMPARE(server.count(QStringLiteral("POS_Vouchers")), 1);
        QVERIFY(applyThrough(
                    *admin, QStringLiteral("Stock_Indb1"), cashLedger,
                    {{QStringLiteral("End_debits"), QVariant::fromValue(Currency::fromUnits(7))}},
                    false)
                != QStringLiteral("applied"));
        // Still 1500 from the earlier edit and not 7, so the change sent through the document's
        // provider never reached the ledger.
        QCOMPARE(c.query(QStringLiteral("SELECT End_debits FROM Cash_ledger")).money(0, 0),
                 Currency::fromUnits(1500));

        // The screens' own saves still go through their providers.
        QCOMPARE(applyThrough(*editor, QStringLiteral("Stock_Indb1"),
                              QStringLiteral("Select * From Trans_a"),
                              {{QStringLiteral("Trans_date"), 20240107}}, false),
                 QStringLiteral("applied"));
        // applyThrough edits the first row, and Trans_a holds just document 7 in this test, so
        // exactly one row must have moved from 20240105 to 20240107.
        QCOMPARE(server.count(QStringLiteral("Trans_a WHERE Trans_date = 20240107")), 1);
        QCOMPARE(applyThrough(*editor, QStringLiteral("CustPaydb"),
                              QStringLiteral("Select * From Vouchers"),
                              {{QStringLiteral("Trans_type"), 0},
                               {QStringLiteral("Trans_id"), 994},
                               {QStringLiteral("Trans_date"), 20240115}},
                              true),
                 QStringLiteral("applied"));
        QCOMPARE(server.count(QStringLiteral("Vouchers WHERE Trans_id = 994")), 1);
    }

    // What the check cannot judge is not run, and a screen's statement form reaches one
    // document only: every route refused with its text, nothing written; the administrator's
    // own scripts and the screens' own statements still run.
    void uncheckableStatementsAreRefused()
    {
        NV_SERVER_DATABASE(db);
        RightsServer server(db);
        QVERIFY(server.started);
        db::Connection &c = server.db.connection();
        const bool pg = c.engine() == db::Engine::PostgreSQL;
        c.exec(QStringLiteral("Insert Into Cash_ledger (Year_id, Month_id, End_debits) Values"
                              " (2024, 1, 1000)"));
        c.exec(QStringLiteral("Insert Into Vendors_ledger (Vendor_id, Year_id, Month_id,"
                              " End_debits) Values (1, 2024, 1, 40)"));
        // Two stations, so that the cashier's DeleteRecord with "POS_id = 2" has a row it would
        // remove if it were let through.
        c.exec(QStringLiteral("Insert Into POS (POS_id, POS_name, Is_active) Values (1, 'One', 0),"
                              " (2, 'Two', 0)"));
        c.exec(QStringLiteral("Insert Into POS_Vouchers (POS_id, Trans_type, Trans_id, Credits)"
                              " Values (1, 0, 5, 90)"));
        // The type 3 voucher that the receipt provider's edit route selects; without it that route
        // would answer "no row" instead of its refusal.
        c.exec(QStringLiteral("Insert Into Vouchers (Trans_type, Trans_id, Trans_date) Values"
                              " (3, 1, 20240105)"));
        // Two invoices of type 7, so that a condition on the type alone reaches more than one,
        // while adding the Trans_id reaches exactly one. The refused and the allowed settlements
        // below differ in just that.
        c.exec(QStringLiteral("Insert Into Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                              " Amount) Values (1, 7, 1, 20240105, 10), (1, 7, 2, 20240105, 20)"));
        c.exec(
            QStringLiteral("Insert Into Trans_b (Store_id, Trans_type, Trans_ID, Row_id,"
                           " Trans_date, Item_id, Unit_id, Unit_qty, Qty_in) Values (1, 1, 7, 1,"
                           " 20240105, 'A1', 1, 1, 5)"));
        // Here the amounts and the line dates are summed as well: settling invoices or re-dating
        // lines changes values in place, which the row counts cannot show.
        const auto facts = [&] {
            QStringList f = server.fingerprint();
            for (const char *sum :
                 {"SELECT SUM(End_debits) FROM Cash_ledger",
                  "SELECT SUM(End_debits) FROM Vendors_ledger", "SELECT SUM(Amount) FROM Trans_a",
                  "SELECT SUM(Trans_date) FROM Trans_b", "SELECT SUM(Credits) FROM POS_Vouchers"})
                f << c.query(QString::fromLatin1(sum)).value(0, 0).toString();
            return f;
        };
        const QStringList before = facts();
        // Keeps the logged-in clients alive for the whole test. The users map below holds plain
        // pointers into it for wrongAnswers, so this map must outlive their use.
        QHash<int, std::shared_ptr<rpc::Client>> clients;
        clients.insert(Counter, server.loggedIn(QStringLiteral("Counter"), CounterPassword));
        clients.insert(Editor, server.loggedIn(QStringLiteral("Editor"), EditorPassword));
        for (const auto &[id, screen] : OneScreenUsers)
            clients.insert(id,
                           server.loggedIn(screen + QStringLiteral("User"), OneScreenPassword));
        QHash<int, rpc::Client *> users;
        for (auto it = clients.cbegin(); it != clients.cend(); ++it)
            users.insert(it.key(), it.value().get());
        int tried = 0;
        const QStringList wrong = wrongAnswers(unjudgedRoutes(), pg, users, tried);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        // Thirteen routes run on both engines, one more is for PostgreSQL and two are for SQLite,
        // which gives 14 and 15.
        QCOMPARE(tried, pg ? 14 : 15);
        QCOMPARE(facts(), before);

        // The screens' own statements: one invoice settled, one document's lines re-dated.
        QCOMPARE(execAnswer(*clients.value(Editor),
                            QStringLiteral("Update Trans_a Set Amount = Amount + 5 Where"
                                           " ((Trans_type=7) And (Trans_id=1))")),
                 QStringLiteral("true"));
        QCOMPARE(execAnswer(*clients.value(Editor),
                            QStringLiteral("Update Trans_b set Trans_date=20240106 where"
                                           " ((Store_id=1) And (Trans_type=1) And (Trans_id=7))")),
                 QStringLiteral("true"));
        // Invoice 1 went from 10 to 15 and invoice 2 stayed at 20, so one match means the
        // settlement reached its own invoice alone.
        QCOMPARE(server.count(QStringLiteral("Trans_a WHERE Amount = 15")), 1);
        QCOMPARE(server.count(QStringLiteral("Trans_b WHERE Trans_date = 20240106")), 1);
        // The administrator's scripts still make what they read.
        auto admin = server.asAdmin();
        // The same shape as the first route refused to the clerk: a temporary table made behind a
        // comment, then a deletion that reads it. For the administrator it runs, and the ledger's
        // one row is gone afterwards.
        QCOMPARE(execAnswer(*admin, QStringLiteral("/**/CREATE TEMP TABLE nva AS SELECT 1 AS x;"
                                                   " DELETE FROM Vendors_ledger WHERE 1 = (SELECT"
                                                   " x FROM nva)")),
                 QStringLiteral("true"));
        QCOMPARE(server.count(QStringLiteral("Vendors_ledger")), 0);
    }

    // The e-invoice provider, under a print's right, stamps a header's e-invoice columns and
    // writes nothing else: no other column, no new row, no deletion.
    void eInvoiceProviderStampsOnly()
    {
        NV_SERVER_DATABASE(db);
        RightsServer server(db);
        QVERIFY(server.started);
        const QStringList before = server.fingerprint();
        auto printer = server.loggedIn(QStringLiteral("Printer"), PrinterPassword);
        const QString provider = QStringLiteral("Tzatcadb1ghgh");
        const QString header = QStringLiteral("Select * From Trans_a");
        const QVariant million = QVariant::fromValue(Currency::fromUnits(1000000));
        // A document is edited through the right provider and table, so the column alone is the
        // ground for refusal; the same call with Inv_Hash is accepted at the end.
        QCOMPARE(applyThrough(*printer, provider, header, {{QStringLiteral("Deleted"), 1}}, false),
                 Refusal);
        QCOMPARE(applyThrough(*printer, provider, header, {{QStringLiteral("Net_cost"), million}},
                              false),
                 Refusal);
        // An allowed column beside a refused one does not carry it through: one column outside the
        // e-invoice set is enough for the refusal.
        QCOMPARE(applyThrough(*printer, provider, header,
                              {{QStringLiteral("Inv_Hash"), QStringLiteral("h")},
                               {QStringLiteral("Net_cost"), million}},
                              false),
                 Refusal);
        QCOMPARE(applyThrough(*printer, provider, header,
                              {{QStringLiteral("Store_id"), 1},
                               {QStringLiteral("Trans_type"), 7},
                               {QStringLiteral("Trans_ID"), 99},
                               {QStringLiteral("Trans_date"), 20240105}},
                              true),
                 Refusal);
        // A column renamed as an e-invoice column is judged by the column it writes.
        const QString key = QStringLiteral("Select Store_id, Trans_type, Trans_ID, ");
        QCOMPARE(applyThrough(*printer, provider,
                              key + QStringLiteral("Net_cost As Inv_UUId From Trans_a"),
                              {{QStringLiteral("Inv_UUId"), million}}, false),
                 Refusal);
        QCOMPARE(applyThrough(*printer, provider,
                              key + QStringLiteral("Deleted As Inv_UUId From Trans_a"),
                              {{QStringLiteral("Inv_UUId"), 1}}, false),
                 Refusal);
        QCOMPARE(server.fingerprint(), before);
        // Shows that the refusals above were not a blanket one: the same user, provider and
        // statement save the row once the change touches nothing but an e-invoice column.
        QCOMPARE(applyThrough(*printer, provider, header,
                              {{QStringLiteral("Inv_Hash"), QStringLiteral("h")}}, false),
                 QStringLiteral("applied"));
        QCOMPARE(server.count(QStringLiteral("Trans_a WHERE Inv_Hash = 'h'")), 1);
    }

    // A station is claimed by the value the statement binds to its key, not by text a comment
    // holds, and a station another session holds is refused.
    void stationsClaimedByTheirBoundKey()
    {
        NV_SERVER_DATABASE(db);
        RightsServer server(db);
        QVERIFY(server.started);
        server.db.connection().exec(QStringLiteral("Insert Into POS (POS_id, POS_name, Is_active)"
                                                   " Values (1, 'One', 0), (2, 'Two', 0)"));
        const QString user = QStringLiteral("Pos_InvoiceUser");
        // Both sessions, and the third below, log in as the same user, so the refusals between
        // them show that a station belongs to a session and not to a user.
        auto first = server.loggedIn(user, OneScreenPassword);
        auto second = server.loggedIn(user, OneScreenPassword);
        const auto mark = [](int station, int active) {
            return QStringLiteral("Update POS Set Is_Active = %1 Where POS_id = %2")
                .arg(active)
                .arg(station);
        };
        // The statement holds "POS_id = 1" in a comment and 2 in its condition. Taking the key
        // from the text could claim station 1; the calls that follow show that station 2 was the
        // one claimed.
        QCOMPARE(execAnswer(*first, QStringLiteral("Update POS Set Is_Active = 1 /* POS_id = 1 */"
                                                   " Where POS_id = 2")),
                 QStringLiteral("true"));
        // The first session holds station 2, not station 1.
        const QString inUse = QStringLiteral("This station is in use by another session.");
        QCOMPARE(execAnswer(*second, mark(2, 1)), inUse);
        QCOMPARE(execAnswer(*first, mark(1, 1)),
                 QStringLiteral("This session belongs to another station."));
        QCOMPARE(execAnswer(*second, mark(1, 1)), QStringLiteral("true"));
        // Station 2 is marked by the first session and station 1 by the second; the two refused
        // calls in between changed neither.
        QCOMPARE(server.count(QStringLiteral("POS WHERE Is_Active = 1")), 2);
        // Letting it go frees it for another session; a session's end does too.
        QCOMPARE(execAnswer(*first, mark(2, 0)), QStringLiteral("true"));
        auto third = server.loggedIn(user, OneScreenPassword);
        QCOMPARE(execAnswer(*third, mark(2, 1)), QStringLiteral("true"));
        // The first session has let station 2 go, so it is no longer refused for belonging
        // elsewhere; now station 1 is refused because the second session holds it.
        QCOMPARE(execAnswer(*first, mark(1, 1)), inUse);
        // Dropping the client ends its session. The server may notice that a moment later, so the
        // next check is repeated for a while instead of being made once.
        second.reset();
        QTRY_COMPARE(execAnswer(*first, mark(1, 1)), QStringLiteral("true"));
    }

    // A session's transaction lasts a minute at most (here less), kept alive or not: then it
    // is rolled back, the postings it held go through for others, and its next call says so.
    void transactionsEndAtTheirLife()
    {
        NV_SERVER_DATABASE(db);
        RightsServer server(db);
        QVERIFY(server.started);
        // Set before any client logs in, so each session of this test gets the short life. It is
        // longer than the 200 ms between the calls below, so a session that keeps calling is not
        // simply idle.
        server.container.server().options().transactionLifeTimeout =
            std::chrono::milliseconds(1500);
        const QList<Value> posting{qint32(2), qint32(20240115), Value(Currency::fromUnits(100)),
                                   Value(Currency())};
        const QString ended = QStringLiteral("The open transaction was rolled back: it was open"
                                             " longer than a transaction may last");
        db::Connection &c = server.db.connection();
        // Adds the four amount columns into one number, with COALESCE turning the sum of an empty
        // table into 0. It serves for differences only, since one posting may move several of the
        // columns.
        const auto ledger = [&] {
            return c
                .query(
                    QStringLiteral("SELECT COALESCE(SUM(Trans_debits), 0) +"
                                   " COALESCE(SUM(Trans_credits), 0) + COALESCE(SUM(End_debits),"
                                   " 0) + COALESCE(SUM(End_credits), 0) FROM cCash_ledger"))
                .money(0, 0);
        };
        auto admin = server.asAdmin();
        Currency onePosting;
        // The order matters: the round kept alive measures onePosting, and the silent round
        // compares against it. The other way round, onePosting would still be zero at its check.
        for (const bool keptAlive : {true, false}) {
            const Currency before = ledger();
            auto holder = server.loggedIn(QStringLiteral("Editor"), EditorPassword);
            // The posting is made inside an open transaction that is never committed, so it holds
            // the balance's key until the server ends the transaction.
            holder->call("TMethodAdmin", "BeginTrans");
            QVERIFY(holder->call("TMethodAdmin", "UpdateCashLedger", posting).last().toBool());
            QString answer;
            if (keptAlive) {
                // Calls every 200 ms keep it from being idle; its life still ends.
                QDeadlineTimer give(10000);
                // Asks until a call fails, but for no more than ten seconds; if the transaction
                // never ended, answer would stay empty and the comparison after the loop would
                // fail.
                while (answer.isEmpty() && !give.hasExpired()) {
                    QTest::qWait(200);
                    try {
                        holder->call("TMethodAdmin", "GetVersion");
                    } catch (const rpc::Error &e) {
                        answer = e.message();
                    }
                }
                QCOMPARE(answer, ended);
            }
            // The administrator's posting of the same month goes through (at once, or once the
            // silent holder's life has passed).
            QVERIFY(admin->call("TMethodAdmin", "UpdateCashLedger", posting).last().toBool());
            // The silent holder has made no call since its posting, so it learns of the rollback
            // only now. In the other round the loop above has already received that message.
            if (!keptAlive) {
                try {
                    holder->call("TMethodAdmin", "GetVersion");
                } catch (const rpc::Error &e) {
                    answer = e.message();
                }
                QCOMPARE(answer, ended);
            }
            // Nothing of the holder's stayed: the ledger moved by the administrator's posting.
            if (keptAlive)
                onePosting = ledger() - before;
            // If a posting moved nothing, both sides of the next comparison would be zero and it
            // would prove nothing.
            QVERIFY(onePosting != Currency());
            // Had the holder's posting survived, the ledger would have moved by two postings, not
            // one.
            QCOMPARE(ledger() - before, onePosting);
        }
    }

    // A client's statement has a time limit: a long read ends with its message.
    void longReadsEndAtTheirLimit()
    {
        NV_SERVER_DATABASE(db);
        RightsServer server(db);
        QVERIFY(server.started);
        // The limit is set for the class and not for one server, so the earlier value is kept and
        // put back by the scope guard, even when a failed check leaves the function early.
        const int kept = SessionConnection::statementTimeout();
        SessionConnection::setStatementTimeout(300);
        const auto restore = qScopeGuard([kept] { SessionConnection::setStatementTimeout(kept); });
        const bool pg = server.db.connection().engine() == db::Engine::PostgreSQL;
        auto counter = server.loggedIn(QStringLiteral("Counter"), CounterPassword);
        // Counts two billion generated rows, written for each engine, which needs no table and
        // runs far beyond the limit. The lookup's table "(select 1) x" supplies one row for it to
        // be evaluated on.
        const QString count =
            pg ? QStringLiteral("(SELECT count(*) FROM generate_series(1, 2000000000))::text")
               : QStringLiteral("(WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c"
                                " WHERE x < 2000000000) SELECT count(*) FROM c)");
        QCOMPARE(lookupAnswer(*counter, QStringLiteral("(select 1) x"), count),
                 QStringLiteral("The statement ran longer than its time limit and was stopped"));
        // The session goes on.
        QCOMPARE(lookupAnswer(*counter, QStringLiteral("(select 1) x"), QStringLiteral("2")),
                 QStringLiteral("answered 2"));
        // A later read that the limit looks at many times gets a limit of its own, not the one
        // the stopped read used up.
        const QString shortCount =
            pg ? QStringLiteral("(SELECT count(*) FROM generate_series(1, 20000))::text")
               : QStringLiteral("(WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c"
                                " WHERE x < 20000) SELECT count(*) FROM c)");
        QCOMPARE(lookupAnswer(*counter, QStringLiteral("(select 1) x"), shortCount),
                 QStringLiteral("answered 20000"));
    }

    // PostgreSQL: a client's read may not write through a function either, nor set a sequence.
    void readsWriteNothing()
    {
        NV_SERVER_DATABASE(db);
        RightsServer server(db);
        QVERIFY(server.started);
        db::Connection &c = server.db.connection();
        if (c.engine() != db::Engine::PostgreSQL)
            QSKIP("an SQLite read cannot write or lock rows");
        // Takes the first sequence by name instead of naming one, so the test does not depend on
        // which sequences the schema creates; it just needs one to exist.
        const QString sequence =
            c.query(QStringLiteral("SELECT relname FROM pg_class WHERE relkind = 'S' ORDER BY"
                                   " relname LIMIT 1"))
                .value(0, 0)
                .toString();
        QVERIFY(!sequence.isEmpty());
        // Read before the attempts and compared at the end. The value in setval, 999999, is far
        // from what a new database would hold, so a change could not go unseen.
        const qint64 last =
            c.query(QStringLiteral("SELECT last_value FROM ") + sequence).integer(0, 0);
        auto counter = server.loggedIn(QStringLiteral("Counter"), CounterPassword);
        const QString setval =
            QStringLiteral("setval('") + sequence + QStringLiteral("', 999999)");
        // Just the beginning is compared, because the engine's message goes on to name what was
        // denied.
        QVERIFY(lookupAnswer(*counter, QStringLiteral("(select 1) x"), setval)
                    .startsWith(QLatin1String("permission denied")));
        // Nor through a statement of its own.
        QVERIFY(execAnswer(*counter, QStringLiteral("SELECT ") + setval)
                    .startsWith(QLatin1String("permission denied")));
        QCOMPARE(c.query(QStringLiteral("SELECT last_value FROM ") + sequence).integer(0, 0),
                 last);
    }

    // PostgreSQL: a posting whose key another session's open save holds ends, after the
    // connection's wait for locks, in a refusal that says so, not in a wait as long as that
    // session's.
    void heldKeyLockEndsInARefusal()
    {
        NV_SERVER_DATABASE(db);
        RightsServer server(db);
        QVERIFY(server.started);
        if (server.db.connection().engine() != db::Engine::PostgreSQL)
            QSKIP("SQLite has one writer at a time: its busy timeout is the same wait");
        db::ConnectParams params = server.db.params();
        // Shortens the wait for locks so that the second posting gives up soon. The holder keeps
        // its transaction open meanwhile, so the wait can only end by this limit.
        params.busyTimeoutMs = 300;
        // Installed before the logins, so that the sessions' connections are opened with the
        // shorter wait. The parameters are captured by value because the factory may be called
        // after this scope has moved on.
        server.container.setConnectionFactory([params] {
            auto conn = std::make_unique<n47::Tk47AdoConnection>();
            conn->SetConnectParams(params);
            conn->Open();
            return conn;
        });
        const QList<Value> posting{qint32(2), qint32(20240115), Value(Currency::fromUnits(100)),
                                   Value(Currency())};
        // Both sessions belong to the administrator, so a missing right cannot be the reason for
        // the refusal; what stands between them is the key both postings need.
        auto holder = server.asAdmin();
        holder->call("TMethodAdmin", "BeginTrans");
        QVERIFY(holder->call("TMethodAdmin", "UpdateCashLedger", posting).last().toBool());
        auto waiter = server.asAdmin();
        QString answer;
        // The refusal may come as a false result or as an error, and both are accepted as long as
        // the text is right. "posted" stands for a posting that went through, which fails the
        // comparison.
        try {
            if (waiter->call("TMethodAdmin", "UpdateCashLedger", posting).last().toBool())
                answer = QStringLiteral("posted");
            else
                answer = waiter->call("TMethodAdmin", "ErrorMessage").last().toString();
        } catch (const rpc::Error &e) {
            answer = e.message();
        }
        QCOMPARE(answer, QStringLiteral("Another user is saving the same balance; try again"));
        // Ends the holder's transaction and frees the key. Without this the last posting would run
        // into the same wait and be refused again.
        holder->call("TMethodAdmin", "RollbackTrans");
        // The key is free again: the same posting goes through.
        QVERIFY(waiter->call("TMethodAdmin", "UpdateCashLedger", posting).last().toBool());
    }

    // A clerk without screen rights may add settings rows under his own User_ID, over either
    // transport. A row for another user is refused with one log line, and the row with Setting_id
    // 2 is left to the administrator.
    void settingsOfTheirOwn()
    {
        NV_SERVER_DATABASE(db);
        RightsServer server(db);
        QVERIFY(server.started);
        for (const QString &transport : Transports) {
            auto clerk = server.loggedIn(QStringLiteral("Counter"), CounterPassword, transport);
            const QString store = remote::SettingsProvider();
            QVERIFY(pointProvider(*clerk, store, QStringLiteral("Select * From Settings"))
                        .last()
                        .toBool());
            const data::DataPacket packet = remotedata::packetFromValue(
                clerk->call("TMethodAdmin", "AS_GetRecords", {store}).value(0));
            // Builds one new settings row from the fields just read, so the statement must return
            // the four columns set here: each position found is used without a check.
            const auto insert = [&](int settingId, int user) {
                data::Delta d;
                d.fields = packet.fields;
                data::DeltaRow row;
                row.kind = data::UpdateKind::Insert;
                row.current.resize(packet.fields.size());
                row.current[packet.indexOf(u"Setting_id")] = settingId;
                row.current[packet.indexOf(u"Setting_name")] = QStringLiteral("Grid");
                row.current[packet.indexOf(u"Dept_ID")] = 0;
                row.current[packet.indexOf(u"User_ID")] = user;
                d.rows << row;
                return applyTo(*clerk, store, d, transportOf(transport));
            };
            // The row inserted over TCP is still in the table when the HTTP round starts, so each
            // round uses ids of its own: 100 and 101, then 200 and 201.
            const int id = transport == u"tcp" ? 100 : 200;
            QCOMPARE(insert(id, Counter).value(0).toInt32(), 0);
            QCOMPARE(server.count(QStringLiteral("Settings WHERE User_ID = 20 AND Setting_id = ")
                                  + QString::number(id)),
                     1);
            const int lines = refusalLines();
            QVERIFY_THROWS_EXCEPTION(rpc::Error, insert(id + 1, 2));
            QCOMPARE(refusalLines(), lines + 1);
            QCOMPARE(server.count(QStringLiteral("Settings WHERE User_ID = 2")), 0);

            // Row 2 is the server's document folder, whoever's row it claims to be: only an
            // administrator writes it.
            bool refused = false;
            // A refusal is accepted either as an error or as a count of errors above 0; the count
            // in the table afterwards is what shows that nothing was written.
            try {
                refused = insert(2, Counter).value(0).toInt32() != 0;
            } catch (const rpc::Error &) {
                refused = true;
            }
            QVERIFY(refused);
            QCOMPARE(
                server.count(QStringLiteral("Settings WHERE Setting_id = 2 AND User_ID = 20")), 0);
        }
        auto admin = server.asAdmin();
        QVERIFY(admin
                    ->call("TMethodAdmin", "Exec",
                           {n47::FullEncode(QStringLiteral(
                               "INSERT INTO Settings (Setting_id, Setting_name, Dept_ID, User_ID,"
                               " Setting_value) VALUES (2, 'Storage path', 0, 0, 'Docs')"))})
                    .value(0)
                    .toBool());
        // One row with this id, the administrator's: neither clerk round left one behind.
        QCOMPARE(server.count(QStringLiteral("Settings WHERE Setting_id = 2")), 1);
    }

    // The shared rows of an options screen: written under that screen's Edit right, and only
    // rows of its own names at User_ID -1; a row is judged as stored, not as the delta claims.
    void sharedSettingsRows()
    {
        NV_SERVER_DATABASE(db);
        RightsServer server(db);
        QVERIFY(server.started);
        db::Connection &c = server.db.connection();
        // Raises rows that addClerks wrote for this key, so the update takes effect only while the
        // server's rights table names it. The Receiver gets Edit and the Counter just Open, which
        // sets up the case "without Edit".
        c.exec(QStringLiteral("UPDATE secUsersList SET Features = ? WHERE User_id = ? AND"
                              " Sec_name = 'Reciept_Options'"),
               {remote::RightOpen | remote::RightEdit, Receiver});
        c.exec(QStringLiteral("UPDATE secUsersList SET Features = ? WHERE User_id = ? AND"
                              " Sec_name = 'Reciept_Options'"),
               {remote::RightOpen, Counter});
        // The rights were changed through the test's own connection, not through a call to the
        // server, so the server has to be told; otherwise it could go on judging by what it read
        // before.
        services::securityTablesChanged();
        const QString insertRow = QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name,"
                                                 " Dept_ID, User_ID, Setting_value) VALUES"
                                                 " (?, ?, 0, ?, 'stored')");
        // Rows 50 and 51 are shared ones at User_ID -1, the first under a receipt name and the
        // second not. Row 52 belongs to user 2 and row 53 to the Receiver, so each edit case has
        // its own stored owner and name to be judged by.
        c.exec(insertRow, {50, QStringLiteral("RECIEPTINFOINV.HEADER1"), -1});
        c.exec(insertRow, {51, QStringLiteral("USEEXPIREDATE"), -1});
        c.exec(insertRow, {52, QStringLiteral("ICONSIZE"), 2});
        c.exec(insertRow, {53, QStringLiteral("ICONSIZE"), Receiver});

        struct Case {
            const char *what;
            bool receiver; // else Counter (Open only on the receipt options)
            data::UpdateKind kind;
            int id;
            int user;         // the row's User_ID as written (inserts) or as claimed
            const char *name; // as written
            bool allowed;
        };
        using K = data::UpdateKind;
        const Case cases[] = {
            {"receipt row edited", true, K::Modify, 50, -1, "RECIEPTINFOINV.HEADER1", true},
            {"receipt row added", true, K::Insert, 60, -1, "RecieptInfoinv.Footer1", true},
            {"own row edited", true, K::Modify, 53, Receiver, "ICONSIZE", true},
            {"without Edit", false, K::Modify, 50, -1, "RECIEPTINFOINV.HEADER1", false},
            {"order ticket row", true, K::Insert, 61, -1, "RecieptInfoOrd.Footer1", false},
            {"other shared row", true, K::Modify, 51, -1, "USEEXPIREDATE", false},
            {"receipt name on a user row", true, K::Insert, 62, 2, "RecieptInfoinv.Header2",
             false},
            {"renamed to another key", true, K::Modify, 50, -1, "USEEXPIREDATE", false},
            {"another user's row claimed as own", true, K::Modify, 52, Receiver, "ICONSIZE",
             false},
            {"receipt row deleted", true, K::Delete, 50, -1, "RECIEPTINFOINV.HEADER1", false},
        };
        auto receiver = server.loggedIn(QStringLiteral("Receiver"), ReceiverPassword);
        auto counter = server.loggedIn(QStringLiteral("Counter"), CounterPassword);
        const QString store = remote::SettingsProvider();
        QStringList wrong;
        // Each case sends one row through the settings provider and then compares both the answer
        // and the table with what is allowed. Failures are gathered by name, so one run shows all
        // of them.
        for (const Case &k : cases) {
            rpc::Client &clerk = k.receiver ? *receiver : *counter;
            QVERIFY(pointProvider(clerk, store, QStringLiteral("Select * From Settings"))
                        .last()
                        .toBool());
            const data::DataPacket packet = remotedata::packetFromValue(
                clerk.call("TMethodAdmin", "AS_GetRecords", {store}).value(0));
            const int id = packet.indexOf(u"Setting_id"), user = packet.indexOf(u"User_ID"),
                      name = packet.indexOf(u"Setting_name"),
                      value = packet.indexOf(u"Setting_value");
            data::Delta d;
            d.fields = packet.fields;
            data::DeltaRow row;
            row.kind = k.kind;
            if (k.kind != K::Insert) {
                // The old row is built from what is stored, except for its owner, which comes from
                // the case. For "another user's row claimed as own", row 52 is stored under user 2
                // but sent as the Receiver's.
                const db::Result stored = c.query(
                    QStringLiteral("SELECT Setting_name, User_ID, Setting_value FROM Settings"
                                   " WHERE Setting_id = ?"),
                    {k.id});
                row.original.resize(packet.fields.size());
                row.original[id] = k.id;
                row.original[name] = stored.value(0, 0);
                row.original[user] = k.user; // what the client claims
                row.original[value] = stored.value(0, 2);
                row.original[packet.indexOf(u"Dept_ID")] = 0;
            }
            if (k.kind != K::Delete) {
                // An insert starts from an empty row and a modify from the old one, so columns
                // that are not set here keep what the old row holds.
                row.current = k.kind == K::Insert ? data::Row(packet.fields.size()) : row.original;
                row.current[id] = k.id;
                row.current[name] = QString::fromLatin1(k.name);
                row.current[user] = k.user;
                row.current[packet.indexOf(u"Dept_ID")] = 0;
                row.current[value] = QStringLiteral("written");
                if (k.kind == K::Modify) {
                    // The value is changed in every edit, the name only when the case gives
                    // another one, as in "renamed to another key". A changed owner is not listed,
                    // because old and new both carry the claimed one.
                    row.changed << value;
                    if (row.original[name] != row.current[name])
                        row.changed << name;
                }
            }
            d.rows << row;
            bool applied = false;
            try {
                applied = applyTo(clerk, store, d, rpc::Transport::Tcp).value(0).toInt32() == 0;
            } catch (const rpc::Error &) {
            }
            // The answer is not enough: an allowed case must also leave exactly one row with the
            // new value under its id, and a refused case none.
            const qint64 written =
                server.count(QStringLiteral("Settings WHERE Setting_value = 'written' AND"
                                            " Setting_id = ")
                             + QString::number(k.id));
            if (applied != k.allowed || written != (k.allowed ? 1 : 0))
                wrong << QString::fromLatin1(k.what);
            // Puts the marker back on all rows, so that a "written" left by one case, as on row
            // 50, is not counted for a later case on the same row.
            c.exec(QStringLiteral("UPDATE Settings SET Setting_value = 'stored'"));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u", ")));
        // A deletion that went through would leave no "written" row either, so the refused
        // deletion is confirmed here by row 50 still being there.
        QCOMPARE(server.count(QStringLiteral("Settings WHERE Setting_id = 50")), 1);
    }

    // Open and Add on one screen reach adding and nothing else: taking stock out, posting cash and
    // deleting are refused until Delete is granted, and the grant holds without a new login.
    void receiverPostsReceiptsOnlyUntilGrantedMore()
    {
        NV_SERVER_DATABASE(db);
        RightsServer server(db);
        QVERIFY(server.started);
        const rpc::Registry &registry = server.container.registry();
        auto admin = server.asAdmin();
        // Document 7 is there from the start. Each round deletes the document it works on, so the
        // next one needs another, and this follows it.
        int transId = 7;
        for (const QString &transport : Transports) {
            auto clerk = server.loggedIn(QStringLiteral("Receiver"), ReceiverPassword, transport);
            const remote::StockLine line{
                QStringLiteral("A1"), 0, 0, 1, units(1), units(4), {}, 20240115};
            const qint64 stockBefore = server.position(QStringLiteral("A1")).value(0).raw();
            // His rights let the receipt through; with no receiving line behind it, the stock
            // it would move is refused at commit.
            QCOMPARE(refusalOf(*clerk, "TTStock", "DoAddLinesToStock",
                               {QStringLiteral("1"),
                                QJsonValue(remote::WriteRecords(QList<remote::StockLine>{line}))},
                               registry),
                     QStringLiteral("The stock of item A1 in store 1 moved 4 but the lines of"
                                    " this save move it 0."));
            QCOMPARE(server.position(QStringLiteral("A1")).value(0).raw(), stockBefore);
            // Taken after the receipt refused at commit, so the comparison further down covers the
            // calls his rights refuse, including the list whose first change he may make.
            const QStringList before = server.fingerprint();
            QCOMPARE(refusalOf(*clerk, "TTStock", "DoOuTfrxomStock",
                               {"1", "A1", qint32(0), qint32(0), qint16(1), units(1), units(1)},
                               registry),
                     Refusal);
            const rpc::MethodInfo &cash =
                *registry.findClass(QStringLiteral("TCashLedger"))->find(u"UpdateCashLedger");
            QCOMPARE(refusalOf(*clerk, QStringLiteral("TCashLedger"), cash, sampleArgs(cash)),
                     Refusal);
            const QString provider = QStringLiteral("Stock_Indb1");
            QVERIFY(pointProvider(*clerk, provider, QStringLiteral("Select * From Trans_a"))
                        .last()
                        .toBool());
            QVERIFY_THROWS_EXCEPTION(rpc::Error,
                                     applyTo(*clerk, provider,
                                             transDelta(data::UpdateKind::Delete, transId),
                                             transportOf(transport)));
            // The same delete second in a list, after an insert his Add allows.
            QVERIFY_THROWS_EXCEPTION(rpc::Error,
                                     applyListTo(*clerk, {provider, provider},
                                                 {transDelta(data::UpdateKind::Insert, 90),
                                                  transDelta(data::UpdateKind::Delete, transId)},
                                                 transportOf(transport)));
            // Document 90 must be missing as well: the insert would be allowed by itself, but the
            // refused delete behind it in the list takes it down too.
            QCOMPARE(server.fingerprint(), before);

            // The administrator grants Delete; the clerk's next call holds it.
            QVERIFY(admin
                        ->call("TMethodAdmin", "Exec",
                               {n47::FullEncode(QStringLiteral(
                                   "Update secUsersList Set Features = 11"
                                   " Where User_id = 21 And Sec_name = 'Stock_In'"))})
                        .last()
                        .toBool());
            // The same delete that was refused above, sent by the same client without logging in
            // again; the administrator's update of the rights row is the one thing that changed.
            const QList<Value> applied =
                applyTo(*clerk, provider, transDelta(data::UpdateKind::Delete, transId),
                        transportOf(transport));
            QCOMPARE(applied.value(0).toInt32(), 0);
            QCOMPARE(server.count(QStringLiteral("Trans_a WHERE Trans_ID = ")
                                  + QString::number(transId)),
                     0);
            // Taken back for the next transport's round.
            admin->call("TMethodAdmin", "Exec",
                        {n47::FullEncode(
                            QStringLiteral("Update secUsersList Set Features = 3"
                                           " Where User_id = 21 And Sec_name = 'Stock_In'"))});
            // The document just deleted is replaced by number 8, which gives the HTTP round a row
            // to delete.
            db.connection().exec(
                QStringLiteral("Insert Into Trans_a (Store_id, Trans_type,"
                               " Trans_ID, Trans_date) Values (1, 1, 8, 20240105)"));
            transId = 8;
        }
    }

    // Tries to take the flags from the last administrator in two ways, through the users' service
    // and through the users' provider. Both must be refused over each transport, with his Features
    // still 4095.
    void lastAdministratorKeepsHisFlags()
    {
        NV_SERVER_DATABASE(db);
        RightsServer server(db);
        QVERIFY(server.started);
        const QString refusal =
            QStringLiteral("The change is refused: no user would keep the administrator rights");
        for (const QString &transport : Transports) {
            auto admin = server.loggedIn(QStringLiteral("admin"), AdminPassword, transport);
            // The call on 1 would reach the administrator, whose flags would shrink to the one
            // named. The same call on 3 at the end reaches the clerks that addClerks put under it,
            // and it is let through.
            QVERIFY(!admin
                         ->call("TUserSecurity", "OverrideChildrenPremissions",
                                {qint32(1), qint32(services::CanAddUser)})
                         .last()
                         .toBool());
            QCOMPARE(admin->call("TUserSecurity", "ErrorMessage").last().toString(), refusal);
            QCOMPARE(
                server.count(QStringLiteral("secUsers WHERE User_id = 2 AND Features = 4095")), 1);

            // Through the users' provider: his own row without the flags.
            const data::DataPacket users = remotedata::packetFromValue(
                admin->call("TMethodAdmin", "AS_GetRecords", {QStringLiteral("SecUser")})
                    .value(0));
            data::Delta d;
            d.fields = users.fields;
            const int id = users.indexOf(u"User_id");
            const int features = users.indexOf(u"Features");
            for (const data::Row &row : users.rows) {
                // The provider returns all the users, and the change must concern user 2 alone.
                // The size check after the loop makes sure that he was found, since an empty delta
                // would prove nothing.
                if (row.value(id).toInt() != 2)
                    continue;
                data::DeltaRow r;
                r.kind = data::UpdateKind::Modify;
                r.original = row;
                r.current = row;
                // Takes a single flag out of the full 4095, so the refusal does not depend on all
                // the flags being removed.
                r.current[features] = 4095 & ~services::CanEditPerm;
                r.changed = {features};
                d.rows << r;
            }
            QCOMPARE(d.rows.size(), 1);
            const QList<Value> answer =
                applyTo(*admin, QStringLiteral("SecUser"), d, transportOf(transport));
            // This refusal comes as an error count of 1 in the answer and not as an exception,
            // unlike the clerks' refused changes above.
            QCOMPARE(answer.value(0).toInt32(), 1);
            QCOMPARE(
                server.count(QStringLiteral("secUsers WHERE User_id = 2 AND Features = 4095")), 1);

            // A change that keeps an administrator goes through.
            QVERIFY(admin
                        ->call("TUserSecurity", "OverrideChildrenPremissions",
                               {qint32(3), qint32(services::CanAddUser)})
                        .last()
                        .toBool());
        }
    }
};

} // namespace screenrights_test

NV_TEST_GUILESS_MAIN(screenrights_test::TestScreenRights)
#include "tst_screenrights.moc"
