// The arguments the ledger and stock wrappers send, seen by a server made from the remote-method
// table that records every call and answers the call's result.
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/LedgerWrappers.h"
#include "common/remote/RemoteTable.h"
#include "library/components/core/BiDi.h"
#include "platform/data/DataSet.h"
#include "platform/rpc/Server.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QMutex>
#include <QtTest>

namespace wrappercalls_test {

using namespace norvane;
using namespace norvane::dataaccess;
using norvane::data::DataSet;
using norvane::data::FieldType;
using rpc::Value;

namespace {

// The method is the full name with its class, such as TCashLedger.DeleteVoucher, and the values
// stand in the order in which they were sent.
struct Call {
    QString method;
    QList<Value> values;
};

// Guards calls, which is filled by the server's handlers and emptied by the test.
QMutex callsMutex;
QList<Call> calls;
// What every Boolean method answers.
std::atomic<bool> answer{true};

// Needs no methods of its own: the handlers are attached one by one in registerRecorder. The
// inherited constructors let the registry create it like any other server object.
class TRecorder : public rpc::ServerObject
{
public:
    using ServerObject::ServerObject;
};

// Every method of the stock and cash-ledger classes (and the login, which binds a user as the
// real server does) records its in values and answers
// `answer`, 0 or "refused" by its result's kind.
void registerRecorder(rpc::Registry &registry)
{
    // Keeps one binding per class name, so that all methods of a class end up on the same binding.
    std::map<QString, rpc::ClassBinding<TRecorder>> classes;
    for (const remote::RemoteMethod &m : remote::RemoteMethods()) {
        if (m.className != u"TTStock" && m.className != u"TCashLedger" && m.name != u"Login_User")
            continue;
        // The class is added to the registry when its first method turns up; later methods reuse
        // the entry.
        if (!classes.count(m.className))
            classes.emplace(m.className, registry.addClass<TRecorder>(m.className));
        rpc::MethodInfo info;
        info.name = m.name;
        for (const remote::RemoteParam &p : m.params)
            info.params.append({p.kind, p.direction});
        info.result = m.result;
        // The method description is captured by value, because the handler runs long after the
        // loop variable is gone.
        info.invoke = [m](rpc::ServerObject &self, const QList<Value> &in) {
            if (m.name == u"Login_User")
                self.session().bindUser(1, 63);
            // The answer holds an empty value for each parameter that is not purely an input,
            // followed by the result. A result kind other than Boolean, String or Currency adds
            // nothing.
            QList<Value> out;
            for (const remote::RemoteParam &p : m.params) {
                if (p.direction != rpc::Direction::In)
                    out.append(Value());
            }
            if (m.result == rpc::Kind::Boolean)
                out.append(Value(answer.load()));
            else if (m.result == rpc::Kind::String)
                out.append(Value(QStringLiteral("refused")));
            else if (m.result == rpc::Kind::Currency)
                out.append(Value(Currency()));
            // Locked only for the append. The answer flag is atomic and is read outside the lock.
            QMutexLocker lock(&callsMutex);
            calls.append({m.fullName(), in});
            return out;
        };
        classes.at(m.className).method(std::move(info));
    }
}

QList<Call> takeCalls()
{
    // Takes the list and leaves an empty one in a single locked step, so the next check counts its
    // calls from index 0 and no record is lost in between.
    QMutexLocker lock(&callsMutex);
    return std::exchange(calls, {});
}

// A document row of a screen, just inserted (no old values) or saved and then edited.
struct DocRow {
    DataSet ds;
    // Posts the row without merging the change log, so it still counts as inserted. A test that
    // wants a saved row merges the log first and then edits.
    DocRow()
    {
        ds.addField(FieldType::Currency, QStringLiteral("Cust_id"));
        ds.addField(FieldType::Int16, QStringLiteral("Vendor_id"));
        ds.addField(FieldType::Int32, QStringLiteral("Trans_date"));
        ds.addField(FieldType::Int16, QStringLiteral("Store_id"));
        ds.addField(FieldType::Int16, QStringLiteral("TStore_id"));
        ds.addField(FieldType::Int16, QStringLiteral("Trans_type"));
        ds.addField(FieldType::Int32, QStringLiteral("Trans_id"));
        ds.createDataSet();
        ds.append();
        set(7, 3, 20240310);
        ds.fieldByName(u"Store_id")->setAsInteger(2);
        ds.fieldByName(u"TStore_id")->setAsInteger(5);
        ds.fieldByName(u"Trans_type")->setAsInteger(11);
        ds.fieldByName(u"Trans_id")->setAsInteger(123456);
        ds.post();
    }
    // Changes only the fields whose old values the ledger wrappers send. The data set must be in
    // insert or edit state, and the caller posts.
    void set(qint64 cust, int vendor, int date)
    {
        ds.fieldByName(u"Cust_id")->setAsCurrency(Currency::fromUnits(cust));
        ds.fieldByName(u"Vendor_id")->setAsInteger(vendor);
        ds.fieldByName(u"Trans_date")->setAsInteger(date);
    }
    data::Field *f(const char *name) const { return ds.fieldByName(QString::fromLatin1(name)); }
};

Currency units(qint64 n)
{
    return Currency::fromUnits(n);
}

} // namespace

class tst_wrappercalls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Drops the proxies while m_client, from which they were made, still exists; the members are
    // destroyed only with the test object.
    void cleanupTestCase() { access::ReleaseProxies(); }
    void init()
    {
        // Clears calls left over from the test before and restores the accepting answer, since
        // some tests end with it set to false.
        takeCalls();
        answer = true;
    }

    void newRowSendsNoOldValues();
    void editedRowSendsOldValues();
    void cashAndVoucherFollowTheInterface();
    void stockDeletions();

private:
    // The order of these three matters: members are destroyed from last to first, so the client
    // goes before the server, and the server before the registry it was built on.
    rpc::Registry m_registry;
    std::unique_ptr<rpc::Server> m_server;
    std::unique_ptr<rpc::Client> m_client;
};

// Starts one recording server and one client for all tests, then creates the proxies through which
// the wrappers call.
void tst_wrappercalls::initTestCase()
{
    registerRecorder(m_registry);
    rpc::ServerOptions options;
    options.host = QStringLiteral("127.0.0.1");
    m_server = std::make_unique<rpc::Server>(m_registry, options);
    // Port 0 lets the system pick a free port, which is read back for the connection below.
    QVERIFY(m_server->startTcp(0));
    m_client = rpc::Client::connectTcp(QStringLiteral("127.0.0.1"), m_server->tcpPort());
    access::CreateProxies(*m_client);
    // Empty credentials are enough, because the recorder's login checks nothing and returns the
    // current answer, true at this point.
    QVERIFY(access::UserSecurityClient().Login_User(QString(), QString()));
    // Drops the record of the login.
    takeCalls();
}

// A row that was only inserted has no old values, so the arguments for the old key and the old
// date must go out as 0.
void tst_wrappercalls::newRowSendsNoOldValues()
{
    DocRow row;
    QVERIFY(PostCustLedger(row.f("Cust_id"), row.f("Trans_date"), false, units(10), units(2)));
    QVERIFY(PostVendorLedger(row.f("Vendor_id"), row.f("Trans_date"), false, units(1), units(4)));
    // 123456789 raw is 12345.6789, so all four decimals of the key have to survive the trip. This
    // wrapper gets plain values instead of fields, and sends 0 for the old key and date even with
    // its flag set to true.
    QVERIFY(
        PostCustLedgerEntry(20240101, true, Currency::fromRaw(123456789), units(5), Currency()));
    const QList<Call> c = takeCalls();
    QCOMPARE(c.size(), 3);
    QCOMPARE(c[0].method, QStringLiteral("TCashLedger.UpdateCustLedger"));
    // The order is new key, old key, new date, old date, debits, credits and the flag.
    QCOMPARE(c[0].values,
             (QList<Value>{units(7), Currency(), 20240310, 0, units(10), units(2), false}));
    QCOMPARE(c[1].method, QStringLiteral("TCashLedger.UpdateVendorLedger"));
    // Same order as for customers, but the vendor keys travel as integers and not as currency.
    QCOMPARE(c[1].values, (QList<Value>{3, 0, 20240310, 0, units(1), units(4), false}));
    QCOMPARE(c[2].values, (QList<Value>{Currency::fromRaw(123456789), Currency(), 20240101, 0,
                                        units(5), Currency(), true}));
}

// The same calls on a saved and then edited row, which must send old and new values side by side.
void tst_wrappercalls::editedRowSendsOldValues()
{
    DocRow row;
    row.ds.mergeChangeLog(); // saved
    // Editing after the merge makes 7, 3 and 20240310 the old values and 8, 4 and 20240405 the new
    // ones. Merging again after the post would lose the old ones.
    row.ds.edit();
    row.set(8, 4, 20240405);
    row.ds.post();
    // The wrappers hand the server's answer on to their caller, so both calls below must return
    // false.
    answer = false;
    QVERIFY(!PostCustLedger(row.f("Cust_id"), row.f("Trans_date"), true, units(10), units(2)));
    QVERIFY(!PostVendorLedger(row.f("Vendor_id"), row.f("Trans_date"), true, units(1), units(4)));
    const QList<Call> c = takeCalls();
    QCOMPARE(c.size(), 2);
    // 8 before 7 and April before March: the new value comes first in each pair.
    QCOMPARE(c[0].values,
             (QList<Value>{units(8), units(7), 20240405, 20240310, units(10), units(2), true}));
    QCOMPARE(c[1].values, (QList<Value>{4, 3, 20240405, 20240310, units(1), units(4), true}));
}

// Runs the same four wrappers in both interface directions and compares which of them pass the
// direction on to the server.
void tst_wrappercalls::cashAndVoucherFollowTheInterface()
{
    DocRow row;
    row.ds.mergeChangeLog();
    row.ds.edit();
    row.set(8, 4, 20240405);
    row.ds.post();
    test::PromptRecorder prompts;
    for (const bool arabic : {false, true}) {
        const test::ScopedGlobal<bool> rtl(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
        QVERIFY(PostCashLedger(row.f("Trans_date"), true, units(3), Currency()));
        QCOMPARE(CustCreditsAvail(row.f("Cust_id")), Currency());
        QCOMPARE(CashAmountAt(row.f("Trans_date")), Currency());
        // Refuses the deletion only. The answer goes back to true right after it, because the cash
        // posting of the next round has to be accepted.
        answer = false;
        QVERIFY(!DeleteCashVoucher(row.f("Trans_type"), row.f("Trans_id")));
        answer = true;
        const QList<Call> c = takeCalls();
        // Four wrapper calls, and a fifth that the refused deletion makes to fetch its text.
        QCOMPARE(c.size(), 5);
        QCOMPARE(c[0].method, QStringLiteral("TCashLedger.UpdateCashLedger"));
        // New date, old date, debits, credits, direction and the flag; there is no key, as the
        // cash ledger is posted by date alone.
        QCOMPARE(c[0].values,
                 (QList<Value>{20240405, 20240310, units(3), Currency(), arabic, true}));
        QCOMPARE(c[1].values, (QList<Value>{units(8), arabic}));
        // Only the row's current date is sent: neither the old date nor the direction is part of
        // this call.
        QCOMPARE(c[2].values, (QList<Value>{20240405}));
        QCOMPARE(c[3].method, QStringLiteral("TCashLedger.DeleteVoucher"));
        QCOMPARE(c[3].values, (QList<Value>{11, 123456, arabic}));
        // The refusal's text is fetched and shown.
        QCOMPARE(c[4].method, QStringLiteral("TCashLedger.ErrorMessage"));
    }
    // One box for each of the two rounds, holding the text the recorder answers.
    QCOMPARE(prompts.boxTexts(),
             (QStringList{QStringLiteral("refused"), QStringLiteral("refused")}));
    // An accepted deletion shows nothing.
    QVERIFY(DeleteCashVoucher(row.f("Trans_type"), row.f("Trans_id")));
    // A single call this time, since an accepted deletion has no text to fetch. The prompt count
    // below stays at the two from the loop.
    QCOMPARE(takeCalls().size(), 1);
    QCOMPARE(prompts.requests.size(), 2);
}

// Checks one accepted deletion and one refused one, with the order of their arguments.
void tst_wrappercalls::stockDeletions()
{
    DocRow row;
    test::PromptRecorder prompts;
    QVERIFY(DeleteStockTrans(row.f("Store_id"), row.f("Trans_type"), row.f("Trans_id")));
    answer = false;
    QVERIFY(!DeleteTransferTrans(row.f("Store_id"), row.f("TStore_id"), row.f("Trans_type"),
                                 row.f("Trans_id")));
    const QList<Call> c = takeCalls();
    QCOMPARE(c.size(), 2);
    QCOMPARE(c[0].method, QStringLiteral("TTStock.DelTransaction"));
    // Store 2, type 11 and number 123456, as the row constructor set them.
    QCOMPARE(c[0].values, (QList<Value>{2, 11, 123456}));
    QCOMPARE(c[1].method, QStringLiteral("TTStock.DelTransaction4"));
    // A transfer sends the second store, 5, right after the first. The two are both integers, so a
    // swap would show only in this comparison.
    QCOMPARE(c[1].values, (QList<Value>{2, 5, 11, 123456}));
    // A refused stock deletion shows nothing: the screen fetches the text.
    QVERIFY(prompts.requests.isEmpty());
}

} // namespace wrappercalls_test

NV_TEST_MAIN(wrappercalls_test::tst_wrappercalls)
#include "tst_wrappercalls.moc"
