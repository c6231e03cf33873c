// Rights without a way around them, on a real server and both engines: the document methods
// take only the attachment tables' rows by their keys; the keys that once no screen listed
// (the document screen, the package import and export, the postponed invoice) no longer leave
// their methods open; a reversal acts only on its screen's document types; client SQL that
// writes is only what the texts of a screen the user may write on send, with that screen's
// document types (its own, and its vouchers' source documents); a screen's provider saves and
// DeleteRecord deletes only rows of that screen's document types. A clerk without rights and users
// holding one screen each are refused with the rights text and leave every table as it was; the
// administrator and the screen that owns a statement still do the work.
#include "tests/stock/StockFixture.h"

#include "common/remote/ScreenRights.h"
#include "common/remote/StockRecords.h"
#include "library/components/core/WireText.h"
#include "platform/remotedata/ProviderWire.h"
#include "server/services/exchange/BranchExchange.h"
#include "server/services/ledgers/CustodyServices.h"
#include "server/services/ledgers/LedgerServices.h"
#include "tests/security/TableScreens.h"
#include "tests/support/TestMain.h"

namespace narrowrights_test {

using namespace norvane;
using namespace norvane::test;
using rpc::Value;

namespace {

// Each case logs a user in as an rpc client, makes one call, or the set, read and apply calls of a
// provider save, and turns the outcome into a text to compare with the expected one. Each test
// builds its own database and NarrowServer, whose constructor seeds the users, their rights and
// the rows that calls aim at. The refusal tests also compare a fingerprint of the tables from
// before the calls with one from after, while the others count the rows that should have changed.
// Many ids and types in the calls point at the seeded rows, so both must be changed together.
const QString Refusal = QStringLiteral("You do not have the right to do this");

// One seeded user. The screen must be spelled exactly as its key in tableScreens(): the
// constructor compares the two, and a key that matches nothing leaves the user with rights 0
// everywhere, so his refusals would still pass while his permitted work failed.
struct Clerk {
    int id;
    // Serves both as login name and, in lower case with "-pw" added, as password, so "Counter"
    // logs in with "counter-pw".
    const char *name;
    const char *screen; // the one screen he holds Open, Add, Edit and Delete on; null: none
    // Written to Features on the row of his own screen only; the rows of the other screens get 0.
    int rights;
};

// The clerks of the "Sellers" group, each with a row for every screen key of the table.
const Clerk Clerks[] = {
    {20, "Counter", nullptr, 0},      {22, "Booker", "Book_Edit", 15},
    {23, "Tiller", "Pos_Invoice", 7}, {24, "Invoicer", "Sales_Invoice", 7},
    {25, "Keeper", "Asset_Edit", 7},  {26, "Issuer", "Stock_Out", 15},
};

// Adds to the stock server the ledger, custody and branch exchange services, the clerks, and rows
// for the calls to hit. Without a row to hit, a forbidden statement that slipped through would
// change nothing and the fingerprint could not show it.
class NarrowServer : public StockServer
{
public:
    // The base class is built first, so its container and database are there when the body runs.
    // The seeding goes straight through the database connection and not through the services, so
    // no rights stand in its way.
    explicit NarrowServer(TestDatabase &database) : StockServer(database)
    {
        // The tests name their classes by text, such as TCashLedger, and look them up in this
        // registry to build sample arguments, so the services must be registered before the first
        // test asks for them.
        services::registerLedgerServices(container.registry());
        services::registerCustodyLedgers(container.registry());
        services::registerCustodyServices(container.registry());
        exchange::registerBranchExchange(container.registry());
        db::Connection &c = db.connection();
        // The password goes in as a hash, while loggedIn() is given the plain text; both start
        // from password(), which keeps them in step.
        const QString user = QStringLiteral("Insert Into secUsers (User_id, Parent_id, User_name,"
                                            " User_pass, Features) Values (?, 3, ?, ?, 0)");
        const QString screen = QStringLiteral("Insert Into secUsersList (User_id, Sec_ID,"
                                              " Sec_name, Features) Values (?, ?, ?, ?)");
        for (const Clerk &clerk : Clerks) {
            c.exec(user, {clerk.id, QString::fromLatin1(clerk.name), testHash(password(clerk))});
            // Starts again for each clerk, so the same screen key has the same Sec_ID for all of
            // them.
            int secId = 0;
            // A row is written even where the right is 0, so that a clerk is refused by a right he
            // lacks and not by a missing row.
            for (const QString &key : tableScreens())
                c.exec(screen,
                       {clerk.id, ++secId, key,
                        clerk.screen && key == QLatin1String(clerk.screen) ? clerk.rights : 0});
        }
        // A receiving voucher (not posted, so that only rights stand between a clerk and its
        // reversal), a line of another one, a customer voucher (by cheque, so that no posting
        // stands behind it), two tills and a till voucher, an asset's document row.
        c.exec(QStringLiteral("Insert Into Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                              " Posted) Values (1, 1, 7, 20240105, 0)"));
        // Line of voucher 8, store 1, type 1: the target of the calls that name Trans_id 8 in
        // Trans_b. Voucher 7 above gets no line here, so reversing it and moving these lines do
        // not touch each other.
        c.exec(QStringLiteral("Insert Into Trans_b (Store_id, Trans_type, Trans_id, Row_id,"
                              " Item_id, Trans_date, Unit_id, Unit_qty) Values (1, 1, 8, 1,"
                              " 'A1', 20240105, 1, 1)"));
        // Voucher 1 has Source_type 7, the document type the sales invoice may reach. Its Credits
        // of 100 and its Deleted mark are what the invoice's statements try to change.
        c.exec(QStringLiteral("Insert Into Vouchers (Trans_type, Trans_id, Trans_date, Credits,"
                              " Source_type, Source_id, Pay_mode) Values (0, 1, 20240105, 100,"
                              " 7, 1, 1)"));
        // Two active stations, so that a release of station 1 can be told from a statement that
        // reaches both: the first leaves one inactive row, the second two.
        c.exec(QStringLiteral("Insert Into POS (POS_id, POS_name, Is_active) Values (1, 'One', 1),"
                              " (2, 'Two', 1)"));
        c.exec(QStringLiteral("Insert Into POS_Vouchers (POS_id, Trans_type, Trans_id, Trans_date,"
                              " Credits) Values (1, 0, 1, 20240105, 50)"));
        // Doc_path is left out and stays null, so a successful check-in shows as a row whose
        // Doc_path is no longer null.
        c.exec(QStringLiteral("Insert Into Asset_Docs (Asset_id, Doc_id, Row_ID, Doc_name) Values"
                              " (1, 1, 1, 'deed')"));
        // Two issue vouchers, one with a line, and a purchase invoice's voucher.
        c.exec(QStringLiteral("Insert Into Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                              " Posted) Values (1, 2, 9, 20240106, 0), (1, 2, 10, 20240106, 0)"));
        // Only issue 9 has a line. Issue 10 is there to be removed whole by DeleteRecord, while 9
        // is edited in place and loses its line through the provider.
        c.exec(QStringLiteral("Insert Into Trans_b (Store_id, Trans_type, Trans_id, Row_id,"
                              " Item_id, Trans_date, Unit_id, Unit_qty) Values (1, 2, 9, 1,"
                              " 'A1', 20240106, 1, 1)"));
        // Source_type 5 sets this voucher apart from voucher 1 of type 7. The sales invoice may
        // change the first and must be refused on this one, though the statements have the same
        // shape.
        c.exec(QStringLiteral("Insert Into Vouchers (Trans_type, Trans_id, Trans_date, Credits,"
                              " Source_type, Source_id) Values (0, 2, 20240105, 200, 5, 1)"));
    }

    // The one place where a password is formed, used when the user is seeded and when he logs in.
    static QString password(const Clerk &clerk)
    {
        return QString::fromLatin1(clerk.name).toLower() + QStringLiteral("-pw");
    }

    // Logs in anew on each call and hands the client to the caller, so cases share the server's
    // data but not a client. An unknown or null name gives a null pointer, which the tests
    // dereference unchecked; a case for the administrator must therefore go through asAdmin().
    std::unique_ptr<rpc::Client> clerk(const char *name) const
    {
        for (const Clerk &c : Clerks)
            if (qstrcmp(c.name, name) == 0)
                return loggedIn(QString::fromLatin1(c.name), password(c));
        return nullptr;
    }

    // Row counts of every table and the sums the calls below would move.
    QStringList fingerprint() const
    {
        // The order of the entries is fixed, first the tables and then the sums, so two
        // fingerprints can be compared as plain lists.
        QStringList facts;
        // Counts catch rows added or deleted in any table of the schema, also in ones no case
        // mentions. The user logs in between the two fingerprints, so the login must not change a
        // count either.
        for (const schema::Table &t : schema::Schema::instance().tables())
            facts << t.name + u'=' + QString::number(count(t.name));
        // Counts miss an update in place, hence the sums. An issue retyped as a receipt, 2 to 1,
        // leaves the count of Trans_a alone but lowers SUM(Trans_type) by one. A new case that
        // updates a column not listed here needs its own sum, or its change goes unseen.
        for (const char *sum : {"SUM(Qty_in) FROM Items_stock", "SUM(Credits) FROM POS_Vouchers",
                                "SUM(Credits) FROM Vouchers", "SUM(Deleted) FROM Vouchers",
                                "SUM(Deleted) FROM Trans_a", "COUNT(Doc_path) FROM Asset_Docs",
                                "SUM(Trans_date) FROM Trans_b", "SUM(Trans_date) FROM Trans_a",
                                "SUM(Trans_type) FROM Trans_a"})
            facts << db.connection()
                         .query(QStringLiteral("SELECT ") + QString::fromLatin1(sum))
                         .value(0, 0)
                         .toString();
        return facts;
    }
};

// What a call answered: the error's text, "true", a text result, or the service's message
// after a false or empty answer.
QString answerOf(rpc::Client &client, const QString &cls, const QString &method,
                 const QList<Value> &args)
{
    // A refusal may arrive as a thrown error or as a false or empty answer with the text kept for
    // ErrorMessage. Both end as the same plain string, so the cases need not know which way a
    // method refuses.
    try {
        const QList<Value> answer = client.call(cls, method, args);
        // The result is taken from the end of the answer list. An empty list becomes an empty
        // Value and so leads to the ErrorMessage call below.
        const Value result = answer.isEmpty() ? Value() : answer.last();
        if (result.kind() == rpc::Kind::Boolean && result.toBool())
            return QStringLiteral("true");
        // Only the fact that a text came back is kept, since its content, such as what a check-in
        // returns, is not the same for every call and could not be compared with a fixed string.
        if (result.kind() == rpc::Kind::String && !result.toString().isEmpty())
            return QStringLiteral("stored");
        // Asked on the same client and class directly after the failed call, since another call in
        // between could replace the message. Should this call throw, the catch below turns that
        // into the answer too.
        return client.call(cls, QStringLiteral("ErrorMessage")).last().toString();
    } catch (const rpc::Error &e) {
        return e.message();
    }
}

// Argument list for the Exec method, which takes the whole statement as one encoded text.
QList<Value> exec(const QString &sql)
{
    return {n47::FullEncode(sql)};
}

// Argument list for DocCheckIn. Table, field and criteria go as plain text, unlike in docDelete.
// The stream stands for the file, so a call that gets through has something to store.
QList<Value> checkIn(const QString &table, const QString &field, const QString &criteria)
{
    return {qint32(0), table,    field, criteria, QString(), Value::stream("file"),
            Value(),   QString()};
}

// Argument list for DocDelete. Its texts are encoded, even the empty last one, and the order of
// table, field and criteria is the same as in checkIn.
QList<Value> docDelete(const QString &table, const QString &field, const QString &criteria)
{
    return {qint32(0),
            n47::FullEncode(table),
            n47::FullEncode(field),
            n47::FullEncode(criteria),
            Value(),
            Value(),
            n47::FullEncode({})};
}

// Names the one seeded Asset_Docs row by all three key columns, the form of condition the document
// methods accept. The cases append " or 1=1" to it to show that a correct beginning is not enough.
const QString AssetRow = QStringLiteral("(Asset_id = 1) and (Doc_id = 1) and (Row_ID = 1) ");

// One call and who makes it.
struct Call {
    // Label put before the answer in the failure text; it is the only way to tell which call of a
    // list went wrong.
    const char *what;
    const char *clerk; // null: the administrator
    QString cls;
    QString method;
    QList<Value> args; // empty: sample values of the method's kinds
};

// Points a screen's provider at `sql`, reads it and saves one row: its first row with `values`
// changed (Modify) or deleted (Delete), or `values` as a new row (Insert). Answers "applied" or
// the refusal's text.
QString saveThrough(rpc::Client &client, const QString &provider, const QString &sql,
                    data::UpdateKind kind, const QList<std::pair<QString, QVariant>> &values = {})
{
    try {
        const QString admin = QStringLiteral("TMethodAdmin");
        client.call(admin, "SetProviderSQLEncr",
                    {n47::EncryptStr(provider), n47::FullEncode(sql), n47::FullEncode({})});
        // The packet fixes the order of the columns; values are placed by their position in it, so
        // a column the SQL does not select cannot be saved.
        const data::DataPacket packet =
            remotedata::packetFromValue(client.call(admin, "AS_GetRecords", {provider}).value(0));
        data::DeltaRow row;
        row.kind = kind;
        if (kind == data::UpdateKind::Insert) {
            // One empty place for each field. Those not named in `values` stay null in the new
            // row.
            row.current.resize(packet.fields.size());
        } else {
            // "no row", like the two texts below, points to a badly set up case. It equals neither
            // "applied" nor the refusal, so such a case fails and cannot pass by accident.
            if (packet.rows.isEmpty())
                return QStringLiteral("no row");
            // Modify and Delete work on the first row only, so a case that needs a certain row
            // must narrow its SQL to it, as the Trans_ID = 9 of the issue's edit does.
            row.original = packet.rows.first();
            if (kind == data::UpdateKind::Modify)
                row.current = row.original;
        }
        for (const auto &[field, value] : values) {
            // For a delete `row.current` was never filled, so writing a value at a position would
            // run past its end.
            if (kind == data::UpdateKind::Delete)
                return QStringLiteral("no values to delete");
            const int at = packet.indexOf(field);
            if (at < 0)
                return QStringLiteral("no field ") + field;
            row.current[at] = value;
            // The full new row is sent, and this list says which of its columns were changed.
            if (kind == data::UpdateKind::Modify)
                row.changed << at;
        }
        data::Delta d;
        d.fields = packet.fields;
        d.rows << row;
        // The fields go along with the row, as its values carry no names of their own.
        const QList<Value> answer =
            client.call(admin, "AS_ApplyUpdates",
                        {provider, remotedata::deltaValue(d, rpc::Transport::Tcp), qint32(-1)});
        // The first value of the answer is the number of failed rows; with one row sent, anything
        // but 0 means that this row was not saved, and the reason is fetched from the same client.
        if (answer.value(0).toInt32() == 0)
            return QStringLiteral("applied");
        return client.call(admin, "ErrorMessage").last().toString();
    } catch (const rpc::Error &e) {
        return e.message();
    }
}

// Argument list for DeleteRecord. The table name and the condition are encoded by two different
// functions, and swapping them would give the service texts it cannot read.
QList<Value> deleteRecord(const QString &table, const QString &condition)
{
    return {n47::EncryptStr(table), n47::FullEncode(condition)};
}

// A piece of the message and not all of it, so the cases that use it set `contains`.
const QString NotRowOfDocuments =
    QStringLiteral("does not name one row of \"Asset_Docs\" by its key");

} // namespace

// Two tests run a whole list of calls against one server, so earlier calls leave their changes for
// later ones. The data-driven test gets a new database for each row, and there no row depends on
// another.
class TestNarrowRights : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test repeats each test function for every row of this global table, so all tests run once
    // per engine, and the rows of otherDocumentTypesAreRefused are multiplied by them.
    void initTestCase_data() { addEngineRows(); }

    // Every call is refused with the rights text, and nothing anywhere has changed.
    void refusedCallsWriteNothing()
    {
        NV_SERVER_DATABASE(db);
        NarrowServer server(db);
        QVERIFY(server.started);
        const rpc::Registry &registry = server.container.registry();
        const QString stock = QStringLiteral("TTStock"), admin = QStringLiteral("TMethodAdmin"),
                      ledger = QStringLiteral("TCashLedger");
        // The statements are near misses of permitted ones. The booking screen owns type 9, so its
        // date change on Trans_b passes with Trans_type=9 and must fail with type 1, with no type,
        // with an Or beside it, with In (9, 1) and with <>9. The till may release station 1, but
        // not with "or 1=1" behind the condition.
        const QList<Call> calls = {
            // The document methods with a table that holds no documents, or free text.
            {"check-in into till vouchers", "Counter", admin, "DocCheckIn",
             checkIn("POS_Vouchers", "Credits = 1000000, Remarks", "1=1")},
            {"document delete of vouchers", "Counter", admin, "DocDelete",
             docDelete("Vouchers", "Remarks", "1=1")},
            {"check-in onto an asset without its right", "Counter", admin, "DocCheckIn",
             checkIn("Asset_Docs", "Doc_path", AssetRow)},
            {"check-in into till vouchers by the till", "Tiller", admin, "DocCheckIn",
             checkIn("POS_Vouchers", "Credits", "1=1")},
            // The methods whose keys no screen registered.
            {"receipt lines", "Counter", stock, "DoAddLinesToStock", {}},
            {"receipt", "Counter", stock, "DoAddToStock", {}},
            {"item ledger", "Counter", stock, "DoUpdateItemLedger", {}},
            {"sales price", "Counter", stock, "UpdateItemSalesPrice", {}},
            {"cost", "Counter", stock, "UpdateItemCost", {}},
            {"vendor ledger", "Counter", ledger, "UpdateVendorLedger", {}},
            {"receipt reversed",
             "Counter",
             stock,
             "DelTransaction",
             {qint32(1), qint32(1), qint32(7)}},
            {"store stock replaced", "Counter", admin, "UploadAllItemStock", {}},
            {"headers deleted", "Counter", admin, "Exec",
             exec(QStringLiteral("UPDATE Trans_a SET Deleted = 1"))},
            {"check-in uploads", "Counter", admin, "DocCheckIn_2", {}},
            // One screen's right doing another screen's work.
            {"booking right reverses a receipt",
             "Booker",
             stock,
             "DelTransaction",
             {qint32(1), qint32(1), qint32(7)}},
            {"booking right reverses a transfer",
             "Booker",
             stock,
             "DelTransaction4",
             {qint32(1), qint32(2), qint32(4), qint32(7)}},
            {"till zeroes its vouchers", "Tiller", admin, "Exec",
             exec(QStringLiteral("UPDATE POS_Vouchers SET Credits = 0"))},
            {"till deletes a station", "Tiller", admin, "Exec",
             exec(QStringLiteral("DELETE FROM POS WHERE POS_id = 2"))},
            {"till statement with a condition added", "Tiller", admin, "Exec",
             exec(QStringLiteral("Update POS Set Is_Active=0 Where POS_id=1 or 1=1"))},
            {"invoice deletes every voucher", "Invoicer", admin, "Exec",
             exec(QStringLiteral("DELETE FROM Vouchers WHERE 1 = 1"))},
            {"invoice statement followed by another", "Invoicer", admin, "Exec",
             exec(QStringLiteral("Update Vouchers Set Deleted = 1 Where (Source_type = 7) And"
                                 " (Source_id = 1) And (Trans_type = 0) And (Trans_id = 1);"
                                 " Delete From Vouchers"))},
            {"invoice statement through a command",
             "Invoicer",
             admin,
             "AS_GetCommandRecords",
             {QStringLiteral("Sales_Invoicedb1"),
              QStringLiteral("Update Vouchers Set Credits = 0 Where Trans_id = 1")}},
            // A screen's statement sent with another screen's document type.
            {"invoice deletes a receipt's lines by its type", "Invoicer", admin, "Exec",
             exec(QStringLiteral("delete from Trans_b where  (trans_id = 8) and("
                                 " trans_type = 1)"))},
            {"invoice deletes a receipt by its type", "Invoicer", admin, "Exec",
             exec(
                 QStringLiteral("Delete From Trans_a where (trans_id = 8) and (trans_type = 1)"))},
            {"invoice with a quoted type", "Invoicer", admin, "Exec",
             exec(QStringLiteral("delete from Trans_b where (trans_id = 8) and("
                                 " trans_type = '1')"))},
            {"booking moves a receipt's lines", "Booker", admin, "Exec",
             exec(QStringLiteral("Update Trans_b set Trans_date=20240301 where ((Store_id=1) And"
                                 " (Trans_type=1) And (Trans_id=8))"))},
            {"booking condition without the type", "Booker", admin, "Exec",
             exec(QStringLiteral("Update Trans_b set Trans_date=20240301 where ((Store_id=1) And"
                                 " (Trans_id=8))"))},
            {"booking condition with its type or another", "Booker", admin, "Exec",
             exec(QStringLiteral("Update Trans_b set Trans_date=20240301 where ((Trans_type=9) Or"
                                 " (Trans_id=8))"))},
            {"booking condition with types of a list", "Booker", admin, "Exec",
             exec(QStringLiteral("Update Trans_b set Trans_date=20240301 where ((Store_id=1) And"
                                 " (Trans_type In (9, 1)) And (Trans_id=8))"))},
            {"booking condition comparing the type otherwise", "Booker", admin, "Exec",
             exec(QStringLiteral("Update Trans_b set Trans_date=20240301 where ((Store_id=1) And"
                                 " (Trans_type<>9) And (Trans_id=8))"))},
        };
        // Taken once for the whole list: it proves that none of the calls changed a counted or
        // summed value, but a difference does not say which call made it.
        const QStringList before = server.fingerprint();
        // Failures are gathered instead of stopping at the first, so one run shows each call that
        // was answered differently.
        QStringList wrong;
        for (const Call &call : calls) {
            // Every call in this list must name a clerk, since a null name would give no client.
            auto client = server.clerk(call.clerk);
            // Methods without arguments of their own get values made from their signature. The
            // rights must refuse them before the values matter, so what the samples hold is of no
            // importance.
            const QList<Value> args =
                call.args.isEmpty() ? sampleArgs(*registry.findClass(call.cls)->find(call.method))
                                    : call.args;
            const QString answer = answerOf(*client, call.cls, call.method, args);
            if (answer != Refusal)
                wrong << QString::fromLatin1(call.what) + QStringLiteral(": ") + answer;
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        QCOMPARE(server.fingerprint(), before);
    }

    // The screens that own the work still do it, and the administrator does what he may; the
    // document methods refuse free text to everyone.
    void theOwningScreensAndTheAdministratorStillWork()
    {
        NV_SERVER_DATABASE(db);
        NarrowServer server(db);
        QVERIFY(server.started);
        const QString stock = QStringLiteral("TTStock"), admin = QStringLiteral("TMethodAdmin");
        // An expected answer equal to Refusal is read the other way round: the call may answer
        // anything except the refusal. This suits work that passes the rights and then fails for
        // another reason, such as a booking that does not exist.
        struct Expected {
            Call call;
            QString answer; // exact, or contained when `contains`
            bool contains = false;
        };
        // The calls run in this order on one server and the counts at the end rely on all of them.
        // The calls that name Trans_id 70 hit no row seeded here; their "true" shows that the
        // statement was allowed, not that rows changed.
        const QList<Expected> cases = {
            {{"invoice marks its voucher", "Invoicer", admin, "Exec",
              exec(QStringLiteral("Update Vouchers Set Deleted = 1 Where (Source_type = 7) And"
                                  " (Source_id = 1) And (Trans_type = 0) And (Trans_id = 1)"))},
             QStringLiteral("true")},
            {{"invoice deletes its own lines by its type", "Invoicer", admin, "Exec",
              exec(QStringLiteral("delete from Trans_b where  (trans_id = 70) and("
                                  " trans_type = 7)"))},
             QStringLiteral("true")},
            {{"booking moves its own lines", "Booker", admin, "Exec",
              exec(QStringLiteral("Update Trans_b set Trans_date=20240301 where ((Store_id=1) And"
                                  " (Trans_type=9) And (Trans_id=70))"))},
             QStringLiteral("true")},
            {{"booking moves its own lines named by a list", "Booker", admin, "Exec",
              exec(QStringLiteral("Update Trans_b set Trans_date=20240301 where ((Store_id=1) And"
                                  " (Trans_type In (9)) And (Trans_id=70))"))},
             QStringLiteral("true")},
            {{"administrator moves a receipt's lines", nullptr, admin, "Exec",
              exec(QStringLiteral("Update Trans_b set Trans_date=20240302 where ((Store_id=1) And"
                                  " (Trans_type=1) And (Trans_id=8))"))},
             QStringLiteral("true")},
            {{"till releases its station", "Tiller", admin, "Exec",
              exec(QStringLiteral("Update POS Set Is_Active=0 Where POS_id=1"))},
             QStringLiteral("true")},
            {{"asset keeper checks a file in", "Keeper", admin, "DocCheckIn",
              checkIn("Asset_Docs", "Doc_path", AssetRow)},
             QStringLiteral("stored")},
            {{"asset keeper with a free condition", "Keeper", admin, "DocCheckIn",
              checkIn("Asset_Docs", "Doc_path", QStringLiteral("1=1"))},
             NotRowOfDocuments,
             true},
            {{"asset keeper with an extra condition", "Keeper", admin, "DocCheckIn",
              checkIn("Asset_Docs", "Doc_path", AssetRow + QStringLiteral(" or 1=1"))},
             NotRowOfDocuments,
             true},
            {{"asset keeper with an expression for a column", "Keeper", admin, "DocCheckIn",
              checkIn("Asset_Docs", "Doc_name = 'x', Doc_path", AssetRow)},
             QStringLiteral("keeps no attached documents"),
             true},
            // A booking's reversal passes the rights (the service answers for the missing
            // booking).
            {{"booking right reverses a booking",
              "Booker",
              stock,
              "DelTransaction",
              {qint32(1), qint32(9), qint32(70)}},
             Refusal},
            {{"administrator with free text", nullptr, admin, "DocCheckIn",
              checkIn("POS_Vouchers", "Credits = 1000000, Remarks", "1=1")},
             QStringLiteral("keeps no attached documents"),
             true},
            {{"administrator deletes by a free condition", nullptr, admin, "DocDelete",
              docDelete("Asset_Docs", "Doc_path", "1=1")},
             NotRowOfDocuments,
             true},
            {{"administrator zeroes the till vouchers", nullptr, admin, "Exec",
              exec(QStringLiteral("UPDATE POS_Vouchers SET Credits = 0"))},
             QStringLiteral("true")},
            {{"administrator reverses the receipt",
              nullptr,
              stock,
              "DelTransaction",
              {qint32(1), qint32(1), qint32(7)}},
             QStringLiteral("true")},
        };
        QStringList wrong;
        for (const Expected &k : cases) {
            // A null clerk stands for the administrator, for whom clerk() has no entry.
            auto client = k.call.clerk ? server.clerk(k.call.clerk) : server.asAdmin();
            const QString answer = answerOf(*client, k.call.cls, k.call.method, k.call.args);
            // Refusal is tested first, because its reversed meaning must win over both the exact
            // and the partial comparison.
            const bool right = k.answer == Refusal ? answer != Refusal
                               : k.contains        ? answer.contains(k.answer)
                                                   : answer == k.answer;
            if (!right)
                wrong << QString::fromLatin1(k.call.what) + QStringLiteral(": ") + answer;
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        // Voucher 1 of the sales invoice alone; the purchase invoice's voucher 2 must stay
        // unmarked.
        QCOMPARE(server.count(QStringLiteral("Vouchers WHERE Deleted = 1")), 1);
        // Station 1 was released and station 2 is still active. Two here would mean that the
        // statement reached further than its condition.
        QCOMPARE(server.count(QStringLiteral("POS WHERE Is_active = 0")), 1);
        // Only the keeper's check-in by the full key stored a path, as the calls with a free or
        // extended condition came back with an error.
        QCOMPARE(server.count(QStringLiteral("Asset_Docs WHERE Doc_path IS NOT NULL")), 1);
        QCOMPARE(server.count(QStringLiteral("POS_Vouchers WHERE Credits = 0")), 1);
        // The administrator moved the line of receipt 8 to 20240302. The booking statements used
        // 20240301, so this date can only come from him.
        QCOMPARE(server.count(QStringLiteral("Trans_b WHERE Trans_date = 20240302")), 1);
        // The reversed receipt is marked deleted.
        QCOMPARE(server.count(QStringLiteral("Trans_a WHERE Trans_type = 1 AND Trans_ID = 7 AND"
                                             " Deleted = 1")),
                 1);
    }

    // A screen's provider, DeleteRecord and a voucher's source document keep to the screen's
    // document types: an issue voucher's user reaches no receipt, an invoice's user no other
    // invoice's vouchers. Each refused with the rights text, nothing changed.
    void otherDocumentTypesAreRefused_data()
    {
        // One set of columns serves three kinds of row: a provider save, a DeleteRecord, where
        // `sql` holds just the condition on Trans_a, and an Exec, where it holds the statement.
        QTest::addColumn<QString>("clerk");
        QTest::addColumn<QString>("provider"); // empty: `sql` is a call's (see `method`)
        QTest::addColumn<QString>("sql");
        // Read only for provider saves; the rows that make a call put 0 here as a filler.
        QTest::addColumn<int>("kind");
        // Either a real method name or the word "retype", which no service knows and which only
        // picks other values in the test. Empty means a plain provider save.
        QTest::addColumn<QString>("method");
        const int modify = int(data::UpdateKind::Modify), insert = int(data::UpdateKind::Insert),
                  remove = int(data::UpdateKind::Delete);
        // Points the issue's provider at receipts: the provider belongs to a screen the clerk may
        // use, but the rows it would bring are not of that screen's type.
        const QString receipts = QStringLiteral("Select * From Trans_a Where Trans_type = 1");
        QTest::newRow("a receipt edited through the issue's header")
            << "Issuer"
            << "Stock_Outdb1" << receipts << modify << QString();
        QTest::newRow("a receipt deleted through the issue's header")
            << "Issuer"
            << "Stock_Outdb1" << receipts << remove << QString();
        // The select only supplies the field list here; the new row itself comes from the test's
        // values, with Trans_type 1.
        QTest::newRow("a receipt added through the issue's header")
            << "Issuer"
            << "Stock_Outdb1" << receipts << insert << QString();
        // The row read is the issue's own type 2 and only the new value is 1. Checking the old row
        // alone would let this through, so the type must hold before and after the change.
        QTest::newRow("an issue retyped as a receipt")
            << "Issuer"
            << "Stock_Outdb1" << QStringLiteral("Select * From Trans_a Where Trans_type = 2")
            << modify << QStringLiteral("retype");
        QTest::newRow("a receipt's line deleted through the issue's lines")
            << "Issuer"
            << "Stock_Outdb2" << QStringLiteral("Select * From Trans_b Where Trans_type = 1")
            << remove << QString();
        // Without Trans_type in the select, nothing in the saved row tells its type; the save must
        // be refused and not taken as harmless.
        QTest::newRow("a receipt edited without its type column")
            << "Issuer"
            << "Stock_Outdb1"
            << QStringLiteral("Select Store_id, Trans_ID, Trans_date From Trans_a"
                              " Where Trans_type = 1")
            << modify << QString();
        // The row claims type 2 by a constant in the select while the stored row is of type 1, so
        // the type shown in the delta cannot settle the matter.
        QTest::newRow("a receipt edited with another type in its place")
            << "Issuer"
            << "Stock_Outdb1"
            << QStringLiteral("Select Store_id, Trans_ID, Trans_date, 2 As Trans_type"
                              " From Trans_a Where Trans_type = 1")
            << modify << QString();
        // Each condition fails to pin the type to 2. "Trans_type = 2 - 1" works out to 1 and meets
        // the receipts; "(Trans_type = 2) Or (Trans_ID = 7)" meets issues 9 and 10 and also
        // receipt 7; In (2, 1) takes both types. The one with a Select names the right type but
        // hides a query inside, and is refused as well.
        for (const char *condition :
             {"(Trans_type = 1) And (Trans_ID = 7)", "Trans_ID = 7", "1=1",
              "(Trans_type = 2) Or (Trans_ID = 7)", "Trans_type = 2 - 1",
              "(Trans_type = 2) And (Trans_ID In (Select 7))", "Trans_type In (2, 1)"})
            QTest::newRow(
                qPrintable(QStringLiteral("DeleteRecord where ") + QLatin1String(condition)))
                << "Issuer" << QString() << QString::fromLatin1(condition) << 0
                << QStringLiteral("DeleteRecord");
        // Same statement shape as the invoice's permitted change of voucher 1; only the
        // Source_type of 5 instead of 7 makes it another document's voucher.
        QTest::newRow("a purchase invoice's voucher changed by the sales invoice")
            << "Invoicer" << QString()
            << QStringLiteral("Update Vouchers Set Credits = 0 Where (Source_type = 5)"
                              " And (Source_id = 1) And (Trans_type = 0) And (Trans_id = 2)")
            << 0 << QStringLiteral("Exec");
        // An insert has no condition to inspect, so the type has to be found among its values: the
        // fourth column, Source_type, is given 5.
        QTest::newRow("a purchase invoice's voucher added by the sales invoice")
            << "Invoicer" << QString()
            << QStringLiteral("Insert Into Vouchers (Trans_type, Trans_id, Trans_date,"
                              " Source_type, Pay_mode, Cust_id, Vendor_ID, Source_id, Debits,"
                              " Credits, User_id) Values (0, 3, 20240115, 5, 0, 5, -1, 1, 0, 100,"
                              " 24)")
            << 0 << QStringLiteral("Exec");
        // Matches the till voucher only after the test has set its Source_type to 8, so that a
        // statement let through would really turn its Credits from 50 to 0.
        QTest::newRow("a return's till voucher dropped by the till")
            << "Tiller" << QString()
            << QStringLiteral("Update POS_Vouchers Set Credits = 0, Deleted = 1 Where"
                              " (Source_type = 8) And (Source_id = 1) And (Trans_type = 0)"
                              " And (Trans_id = 1) And (POS_id = 1) And (Deleted = 0)")
            << 0 << QStringLiteral("Exec");
    }

    void otherDocumentTypesAreRefused()
    {
        QFETCH(QString, clerk);
        QFETCH(QString, provider);
        QFETCH(QString, sql);
        QFETCH(int, kind);
        QFETCH(QString, method);
        NV_SERVER_DATABASE(db);
        NarrowServer server(db);
        QVERIFY(server.started);
        // The till's voucher of a return, for the till's statement to find.
        db.connection().exec(
            QStringLiteral("Update POS_Vouchers Set Source_type = 8, Source_id = 1"));
        // Taken after the preparing update, so that a difference can come only from the client.
        const QStringList before = server.fingerprint();
        // The temporary bytes live until the end of this statement, which is long enough, as
        // clerk() only compares the name and does not keep the pointer.
        auto client = server.clerk(clerk.toLatin1().constData());
        QString answer;
        const QString admin = QStringLiteral("TMethodAdmin");
        if (method == u"DeleteRecord") {
            answer =
                answerOf(*client, admin, method, deleteRecord(QStringLiteral("Trans_a"), sql));
        } else if (method == u"Exec") {
            answer = answerOf(*client, admin, method, exec(sql));
        } else {
            // The default edit moves a date, which SUM(Trans_date) in the fingerprint would show.
            // The conditions below replace it where a row needs something else.
            QList<std::pair<QString, QVariant>> values{{QStringLiteral("Trans_date"), 20240301}};
            if (method == u"retype")
                values = {{QStringLiteral("Trans_type"), 1}, {QStringLiteral("Trans_ID"), 70}};
            // saveThrough answers "no values to delete" if a delete comes with values, so the
            // default must be dropped.
            if (kind == int(data::UpdateKind::Delete))
                values.clear();
            if (kind == int(data::UpdateKind::Insert))
                values = {{QStringLiteral("Store_id"), 1},
                          {QStringLiteral("Trans_type"), 1},
                          {QStringLiteral("Trans_ID"), 71},
                          {QStringLiteral("Trans_date"), 20240301}};
            answer = saveThrough(*client, provider, sql, data::UpdateKind(kind), values);
        }
        // The exact text is required: a save that failed for another reason, such as "no row" or a
        // database error, does not count as a refusal.
        QCOMPARE(answer, Refusal);
        QCOMPARE(server.fingerprint(), before);
    }

    // The issue voucher's own saves and deletions, its own type named, still work; the
    // administrator is not held to a screen's types.
    void ownDocumentTypesStillWork()
    {
        NV_SERVER_DATABASE(db);
        NarrowServer server(db);
        QVERIFY(server.started);
        auto issuer = server.clerk("Issuer");
        // Narrowed to issue 9, because saveThrough edits the first row it reads and issue 10 is
        // needed untouched for DeleteRecord.
        const QString issues = QStringLiteral("Select * From Trans_a Where Trans_type = 2"
                                              " And Trans_ID = 9");
        // The counterpart of the refused edit: the same provider and the same column, but a row of
        // type 2.
        QCOMPARE(saveThrough(*issuer, QStringLiteral("Stock_Outdb1"), issues,
                             data::UpdateKind::Modify, {{QStringLiteral("Trans_date"), 20240302}}),
                 QStringLiteral("applied"));
        QCOMPARE(saveThrough(*issuer, QStringLiteral("Stock_Outdb1"), issues,
                             data::UpdateKind::Insert,
                             {{QStringLiteral("Store_id"), 1},
                              {QStringLiteral("Trans_type"), 2},
                              {QStringLiteral("Trans_ID"), 11},
                              {QStringLiteral("Trans_date"), 20240302}}),
                 QStringLiteral("applied"));
        // The delete takes the first line of type 2, which is the single one seeded, so none may
        // be left when they are counted below.
        QCOMPARE(saveThrough(*issuer, QStringLiteral("Stock_Outdb2"),
                             QStringLiteral("Select * From Trans_b Where Trans_type = 2"),
                             data::UpdateKind::Delete),
                 QStringLiteral("applied"));
        QCOMPARE(answerOf(*issuer, QStringLiteral("TMethodAdmin"), QStringLiteral("DeleteRecord"),
                          deleteRecord(QStringLiteral("Trans_a"),
                                       QStringLiteral("(Trans_type = 2) And (Trans_ID = 10)"))),
                 QStringLiteral("true"));
        // Two rows carry the new date: issue 9, which was edited, and issue 11, which was added.
        // Issue 10 had 20240106 and is gone by now.
        QCOMPARE(server.count(QStringLiteral("Trans_a WHERE Trans_type = 2 AND Trans_date ="
                                             " 20240302")),
                 2);
        QCOMPARE(server.count(QStringLiteral("Trans_a WHERE Trans_type = 2 AND Trans_ID = 10")),
                 0);
        QCOMPARE(server.count(QStringLiteral("Trans_b WHERE Trans_type = 2")), 0);
        // The sales invoice's own receipt voucher, by its type.
        auto invoicer = server.clerk("Invoicer");
        QCOMPARE(answerOf(*invoicer, QStringLiteral("TMethodAdmin"), QStringLiteral("Exec"),
                          exec(QStringLiteral("Update Vouchers Set Credits = 60 Where"
                                              " (Source_type = 7) And (Source_id = 1) And"
                                              " (Trans_type = 0) And (Trans_id = 1)"))),
                 QStringLiteral("true"));
        // Voucher 1 went from 100 to 60. Voucher 2 with its 200 lies outside the condition and
        // must not be counted.
        QCOMPARE(server.count(QStringLiteral("Vouchers WHERE Credits = 60")), 1);
        // The administrator edits a receipt through the issue's header.
        auto admin = server.asAdmin();
        // The same provider and type for which the issuer is refused, so the difference lies in
        // the user and not in the statement.
        QCOMPARE(saveThrough(*admin, QStringLiteral("Stock_Outdb1"),
                             QStringLiteral("Select * From Trans_a Where Trans_type = 1"),
                             data::UpdateKind::Modify, {{QStringLiteral("Trans_date"), 20240303}}),
                 QStringLiteral("applied"));
        // One row, as a provider save carries a single row, and a date used nowhere else in this
        // test, so the earlier edits cannot be mistaken for it.
        QCOMPARE(server.count(QStringLiteral("Trans_a WHERE Trans_type = 1 AND Trans_date ="
                                             " 20240303")),
                 1);
    }
};

} // namespace narrowrights_test

// The test class is declared in a source file, so the moc output has to be included at its end;
// without it the meta-object of TestNarrowRights would be undefined when linking.
NV_TEST_GUILESS_MAIN(narrowrights_test::TestNarrowRights)
#include "tst_narrowrights.moc"
