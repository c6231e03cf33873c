// Rights without a way around them, on a real server and both engines: the document methods
// take only the attachment tables' rows by their keys; the keys that once no screen listed
// (the document screen, the package import and export, the postponed invoice) no longer leave
// their methods open; a reversal acts only on its screen's document types; client SQL that
// writes is only what the texts of a screen the user may write on send, with that screen's
// document types. A clerk without rights and users holding one screen each are refused with
// the rights text and leave every table as it was; the administrator and the screen that owns
// a statement still do the work.
#include "tests/stock/StockFixture.h"

#include "common/remote/ScreenRights.h"
#include "common/remote/StockRecords.h"
#include "library/components/core/WireText.h"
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

const QString Refusal = QStringLiteral("You do not have the right to do this");

struct Clerk {
    int id;
    const char *name;
    const char *screen; // the one screen he holds Open, Add, Edit and Delete on; null: none
    int rights;
};

// The clerks of the "Sellers" group, each with a row for every screen key of the table.
const Clerk Clerks[] = {
    {20, "Counter", nullptr, 0},
    {22, "Booker", "Book_Edit", 15},
    {23, "Tiller", "Pos_Invoice", 7},
    {24, "Invoicer", "Sales_Invoice", 7},
    {25, "Keeper", "Asset_Edit", 7},
};

class NarrowServer : public StockServer
{
public:
    explicit NarrowServer(TestDatabase &database) : StockServer(database)
    {
        services::registerLedgerServices(container.registry());
        services::registerCustodyLedgers(container.registry());
        services::registerCustodyServices(container.registry());
        exchange::registerBranchExchange(container.registry());
        db::Connection &c = db.connection();
        const QString user = QStringLiteral("Insert Into secUsers (User_id, Parent_id, User_name,"
                                            " User_pass, Features) Values (?, 3, ?, ?, 0)");
        const QString screen = QStringLiteral("Insert Into secUsersList (User_id, Sec_ID,"
                                              " Sec_name, Features) Values (?, ?, ?, ?)");
        for (const Clerk &clerk : Clerks) {
            c.exec(user, {clerk.id, QString::fromLatin1(clerk.name), testHash(password(clerk))});
            int secId = 0;
            for (const QString &key : tableScreens())
                c.exec(screen, {clerk.id, ++secId, key,
                                clerk.screen && key == QLatin1String(clerk.screen) ? clerk.rights
                                                                                     : 0});
        }
        // A receiving voucher (not posted, so that only rights stand between a clerk and its
        // reversal), a line of another one, a customer voucher, two tills and a till voucher,
        // an asset's document row.
        c.exec(QStringLiteral("Insert Into Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                              " Posted) Values (1, 1, 7, 20240105, 0)"));
        c.exec(QStringLiteral("Insert Into Trans_b (Store_id, Trans_type, Trans_id, Row_id,"
                              " Item_id, Trans_date, Unit_id, Unit_qty) Values (1, 1, 8, 1,"
                              " 'A1', 20240105, 1, 1)"));
        c.exec(QStringLiteral("Insert Into Vouchers (Trans_type, Trans_id, Trans_date, Credits,"
                              " Source_type, Source_id) Values (0, 1, 20240105, 100, 7, 1)"));
        c.exec(QStringLiteral("Insert Into POS (POS_id, POS_name, Is_active) Values (1, 'One', 1),"
                              " (2, 'Two', 1)"));
        c.exec(QStringLiteral("Insert Into POS_Vouchers (POS_id, Trans_type, Trans_id, Trans_date,"
                              " Credits) Values (1, 0, 1, 20240105, 50)"));
        c.exec(QStringLiteral("Insert Into Asset_Docs (Asset_id, Doc_id, Row_ID, Doc_name) Values"
                              " (1, 1, 1, 'deed')"));
    }

    static QString password(const Clerk &clerk)
    {
        return QString::fromLatin1(clerk.name).toLower() + QStringLiteral("-pw");
    }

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
        QStringList facts;
        for (const schema::Table &t : schema::Schema::instance().tables())
            facts << t.name + u'=' + QString::number(count(t.name));
        for (const char *sum :
             {"SUM(Qty_in) FROM Items_stock", "SUM(Credits) FROM POS_Vouchers",
              "SUM(Credits) FROM Vouchers", "SUM(Deleted) FROM Vouchers",
              "SUM(Deleted) FROM Trans_a", "COUNT(Doc_path) FROM Asset_Docs",
              "SUM(Trans_date) FROM Trans_b"})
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
    try {
        const QList<Value> answer = client.call(cls, method, args);
        const Value result = answer.isEmpty() ? Value() : answer.last();
        if (result.kind() == rpc::Kind::Boolean && result.toBool())
            return QStringLiteral("true");
        if (result.kind() == rpc::Kind::String && !result.toString().isEmpty())
            return QStringLiteral("stored");
        return client.call(cls, QStringLiteral("ErrorMessage")).last().toString();
    } catch (const rpc::Error &e) {
        return e.message();
    }
}

QList<Value> exec(const QString &sql)
{
    return {n47::FullEncode(sql)};
}

QList<Value> checkIn(const QString &table, const QString &field, const QString &criteria)
{
    return {qint32(0), table, field, criteria, QString(), Value::stream("file"), Value(),
            QString()};
}

QList<Value> docDelete(const QString &table, const QString &field, const QString &criteria)
{
    return {qint32(0), n47::FullEncode(table), n47::FullEncode(field), n47::FullEncode(criteria),
            Value(), Value(), n47::FullEncode({})};
}

const QString AssetRow = QStringLiteral("(Asset_id = 1) and (Doc_id = 1) and (Row_ID = 1) ");

// One call and who makes it.
struct Call {
    const char *what;
    const char *clerk; // null: the administrator
    QString cls;
    QString method;
    QList<Value> args; // empty: sample values of the method's kinds
};

const QString NotRowOfDocuments =
    QStringLiteral("does not name one row of \"Asset_Docs\" by its key");

} // namespace

class TestNarrowRights : public QObject
{
    Q_OBJECT

private slots:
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
            {"receipt reversed", "Counter", stock, "DelTransaction",
             {qint32(1), qint32(1), qint32(7)}},
            {"store stock replaced", "Counter", admin, "UploadAllItemStock", {}},
            {"headers deleted", "Counter", admin, "Exec",
             exec(QStringLiteral("UPDATE Trans_a SET Deleted = 1"))},
            {"check-in uploads", "Counter", admin, "DocCheckIn_2", {}},
            // One screen's right doing another screen's work.
            {"booking right reverses a receipt", "Booker", stock, "DelTransaction",
             {qint32(1), qint32(1), qint32(7)}},
            {"booking right reverses a transfer", "Booker", stock, "DelTransaction4",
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
            {"invoice statement through a command", "Invoicer", admin, "AS_GetCommandRecords",
             {QStringLiteral("Sales_Invoicedb1"),
              QStringLiteral("Update Vouchers Set Credits = 0 Where Trans_id = 1")}},
            // A screen's statement sent with another screen's document type.
            {"invoice deletes a receipt's lines by its type", "Invoicer", admin, "Exec",
             exec(QStringLiteral("delete from Trans_b where  (trans_id = 8) and("
                                 " trans_type = 1)"))},
            {"invoice deletes a receipt by its type", "Invoicer", admin, "Exec",
             exec(QStringLiteral("Delete From Trans_a where (trans_id = 8) and (trans_type = 1)"))},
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
        const QStringList before = server.fingerprint();
        QStringList wrong;
        for (const Call &call : calls) {
            auto client = server.clerk(call.clerk);
            const QList<Value> args = call.args.isEmpty()
                                          ? sampleArgs(*registry.findClass(call.cls)->find(call.method))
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
        struct Expected {
            Call call;
            QString answer;       // exact, or contained when `contains`
            bool contains = false;
        };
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
             NotRowOfDocuments, true},
            {{"asset keeper with an extra condition", "Keeper", admin, "DocCheckIn",
              checkIn("Asset_Docs", "Doc_path", AssetRow + QStringLiteral(" or 1=1"))},
             NotRowOfDocuments, true},
            {{"asset keeper with an expression for a column", "Keeper", admin, "DocCheckIn",
              checkIn("Asset_Docs", "Doc_name = 'x', Doc_path", AssetRow)},
             QStringLiteral("keeps no attached documents"), true},
            // A booking's reversal passes the rights (the service answers for the missing
            // booking).
            {{"booking right reverses a booking", "Booker", stock, "DelTransaction",
              {qint32(1), qint32(9), qint32(70)}},
             Refusal},
            {{"administrator with free text", nullptr, admin, "DocCheckIn",
              checkIn("POS_Vouchers", "Credits = 1000000, Remarks", "1=1")},
             QStringLiteral("keeps no attached documents"), true},
            {{"administrator deletes by a free condition", nullptr, admin, "DocDelete",
              docDelete("Asset_Docs", "Doc_path", "1=1")},
             NotRowOfDocuments, true},
            {{"administrator zeroes the till vouchers", nullptr, admin, "Exec",
              exec(QStringLiteral("UPDATE POS_Vouchers SET Credits = 0"))},
             QStringLiteral("true")},
            {{"administrator reverses the receipt", nullptr, stock, "DelTransaction",
              {qint32(1), qint32(1), qint32(7)}},
             QStringLiteral("true")},
        };
        QStringList wrong;
        for (const Expected &k : cases) {
            auto client = k.call.clerk ? server.clerk(k.call.clerk) : server.asAdmin();
            const QString answer = answerOf(*client, k.call.cls, k.call.method, k.call.args);
            const bool right = k.answer == Refusal ? answer != Refusal
                               : k.contains        ? answer.contains(k.answer)
                                                   : answer == k.answer;
            if (!right)
                wrong << QString::fromLatin1(k.call.what) + QStringLiteral(": ") + answer;
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        QCOMPARE(server.count(QStringLiteral("Vouchers WHERE Deleted = 1")), 1);
        QCOMPARE(server.count(QStringLiteral("POS WHERE Is_active = 0")), 1);
        QCOMPARE(server.count(QStringLiteral("Asset_Docs WHERE Doc_path IS NOT NULL")), 1);
        QCOMPARE(server.count(QStringLiteral("POS_Vouchers WHERE Credits = 0")), 1);
        QCOMPARE(server.count(QStringLiteral("Trans_b WHERE Trans_date = 20240302")), 1);
        // The reversed receipt is marked deleted.
        QCOMPARE(server.count(QStringLiteral("Trans_a WHERE Trans_type = 1 AND Trans_ID = 7 AND"
                                             " Deleted = 1")),
                 1);
    }
};

} // namespace narrowrights_test

NV_TEST_GUILESS_MAIN(narrowrights_test::TestNarrowRights)
#include "tst_narrowrights.moc"
