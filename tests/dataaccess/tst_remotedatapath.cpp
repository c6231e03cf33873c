// The client's data path through the administration proxy, on a real server over TCP and HTTP
// on both engines: opening, saving, the single-value services and the statement scripts.
#include "client/foundation/dataaccess/DataAccess.h"
#include "platform/remotedata/RemoteDataProvider.h"
#include "tests/dataaccess/DataPathFixture.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace remotedatapath_test {

using namespace norvane;
using namespace norvane::dataaccess;
using norvane::access::MethodAdminClient;
using norvane::data::DataSet;

namespace {

// Both opening and saving name this provider, so that a save finds the query its rows came from.
const QString Provider = QStringLiteral("UUsersQUsers");
// A literal that the URL step must carry: %, +, = and a doubled quote, and Arabic.
const QString OddName = QStringLiteral("a%+=''b عربي");
// The doubled quote is SQL escaping inside a literal, so the stored name holds a single one.
// Searches use the escaped form and results are compared with this one.
const QString OddNameStored = QStringLiteral("a%+='b عربي");

// Reads the phone directly from the server's database, past the client's data path, so that it
// shows what was really stored. A phone that was never set compares equal to an empty QString.
QString phoneOf(db::Connection &c, int user)
{
    return c.query(QStringLiteral("SELECT Phone FROM secUsers WHERE User_id = ?"), {user})
        .value(0, 0)
        .toString();
}

// The session sets up the connection that OpenQuery, PostDataSet and the other free functions work
// over; they take no connection themselves. Each test keeps it until its end.
std::unique_ptr<test::ProgramSession> session(const test::SecurityServer &s,
                                              const QString &transport)
{
    return std::make_unique<test::ProgramSession>(
        s.loggedIn(QStringLiteral("admin"), test::AdminPassword, transport));
}

// Lets saving look at its result over the transport it did not use itself, so one run covers a
// change made on one and read on the other.
QString otherTransport(const QString &transport)
{
    return transport == u"tcp" ? QStringLiteral("http") : QStringLiteral("tcp");
}

} // namespace

class tst_remotedatapath : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { norvane::test::addEngineRows(); }
    // The transport rows multiply with the global engine rows: opening runs over TCP and HTTP on
    // each engine.
    void opening_data() { test::addTransportRows(); }
    void opening();
    void saving_data() { test::addTransportRows(); }
    void saving();
    void refusedSave_data();
    void refusedSave();
    void applyTogether_data();
    void applyTogether();
    void singleValues_data() { test::addTransportRows(); }
    void singleValues();
    void noConnection();
};

// Goes from good opens to failing ones on one data set. The recorded prompts add up, so the count
// is 0 after the good part, 1 after the bad SQL and 2 after the null variable.
void tst_remotedatapath::opening()
{
    QFETCH(QString, transport);
    NV_SECURITY_SERVER(server);
    server.db.connection().exec(
        QStringLiteral("INSERT INTO secUsers (User_id, Parent_id, User_name) VALUES (8, 3, '")
        + OddName + QStringLiteral("')"));
    auto s = session(server, transport);
    test::PromptRecorder prompts;

    // An empty variable gets a new data set kept by the process-wide owner.
    DataSet *ds = nullptr;
    QVERIFY(OpenQuery(ds, Provider, QStringLiteral("Select * from secUsers")));
    QVERIFY(ds);
    // Takes the data set over, so that it goes at the end of this test and does not stay with the
    // process-wide owner. Declared after the session, it is destroyed before it.
    std::unique_ptr<DataSet> owned(ds);
    QCOMPARE(ds->parent(), OpenedDataSetOwner());
    // The six users of the fixture and the user 8 inserted above.
    QCOMPARE(ds->recordCount(), 7);

    // Reopened with another text, only the new rows show.
    QVERIFY(OpenQuery(ds, Provider, QStringLiteral("Select * from secUsers Where User_id > 6")));
    // Users 7 and 8. Nine rows would mean that the reopening had added to the old seven.
    QCOMPARE(ds->recordCount(), 2);

    // The criteria reaches the server intact.
    QVERIFY(OpenQuery(*ds, Provider,
                      QStringLiteral("Select User_id From secUsers Where User_name = '") + OddName
                          + u'\''));
    QCOMPARE(ds->recordCount(), 1);
    // Finding exactly user 8 proves that no character of the name was lost or changed on the way,
    // since the comparison runs on the server.
    QCOMPARE(ds->fieldByName(u"User_id")->asInteger(), 8);
    QCOMPARE(RemoteDLookup(QStringLiteral("secUsers"), QStringLiteral("User_name"),
                           QStringLiteral("User_name = '") + OddName + u'\''),
             OddNameStored);
    QVERIFY(prompts.requests.isEmpty());

    // Bad SQL: one error box, the data set closed.
    QVERIFY(!OpenQuery(*ds, Provider, QStringLiteral("Select * from NoSuchTable")));
    QVERIFY(!ds->isActive());
    QCOMPARE(prompts.requests.size(), 1);
    QCOMPARE(prompts.last().kind, ui::PromptKind::Error);
    // The prefix "Error: " is seven characters long, so a size above 7 means that some text
    // follows it.
    QVERIFY2(prompts.last().text.startsWith(u"Error: ") && prompts.last().text.size() > 7,
             qPrintable(prompts.last().text));

    // The accounting providers: a null variable is not filled and gives the box.
    DataSet *none = nullptr;
    QVERIFY(!OpenAccountQuery(none, QStringLiteral("Acc"), QStringLiteral("Select 1")));
    QVERIFY(!none);
    QCOMPARE(prompts.requests.size(), 2);
    QVERIFY(prompts.last().text.startsWith(u"Error: "));
}

// Edits one phone number, saves it, and checks it in three places: the data set's change log, the
// server's table and the view of a second session.
void tst_remotedatapath::saving()
{
    QFETCH(QString, transport);
    NV_SECURITY_SERVER(server);
    auto s = session(server, transport);
    test::PromptRecorder prompts;
    DataSet ds;
    QVERIFY(OpenQuery(ds, Provider, QStringLiteral("Select * from secUsers")));
    QVERIFY(ds.locate(QStringLiteral("User_id"), 7));
    // The edit is left open on purpose: no post() follows before the save, which has to post it
    // itself.
    ds.edit();
    ds.fieldByName(u"Phone")->setAsString(QStringLiteral("555"));
    // Taken after the open, so only the calls of the save are counted.
    const int before = s->client->calls;
    // The pending edit is posted by the save; apply and refresh are two calls.
    QVERIFY(PostDataSet(ds, Provider, true));
    QCOMPARE(s->client->calls - before, 2);
    QCOMPARE(s->client->methods.last(), QStringLiteral("TMethodAdmin.RefreshProvider"));
    // An accepted save empties the change log. Otherwise the next save would send the same change
    // again.
    QCOMPARE(ds.changeCount(), 0);
    QCOMPARE(phoneOf(server.db.connection(), 7), QStringLiteral("555"));

    // Another session's fetch sees the change.
    auto other =
        server.loggedIn(QStringLiteral("admin"), test::AdminPassword, otherTransport(transport));
    // Sets up the second session's query by hand, because OpenQuery would go through the first
    // session. The name and the SQL text are both encoded before sending, and the same name is
    // then used in its plain form to open the data set.
    other->call(QStringLiteral("TMethodAdmin"), QStringLiteral("SetProviderSQLEncr"),
                {n47::EncryptStr(QStringLiteral("Other")),
                 n47::FullEncode(QStringLiteral("Select Phone From secUsers Where User_id = 7")),
                 QString()});
    // Declared before the data set that keeps a pointer to it, and so destroyed after it.
    remotedata::RemoteDataProvider remote(*other);
    DataSet seen;
    seen.setProvider(&remote);
    seen.setProviderName(QStringLiteral("Other"));
    seen.open();
    QCOMPARE(seen.fieldByName(u"Phone")->asString(), QStringLiteral("555"));
    QVERIFY(prompts.requests.isEmpty());
}

void tst_remotedatapath::refusedSave_data()
{
    QTest::addColumn<QString>("transport");
    QTest::addColumn<bool>("showErrors");
    QTest::newRow("tcp, silent") << QStringLiteral("tcp") << false;
    QTest::newRow("tcp, shown") << QStringLiteral("tcp") << true;
    QTest::newRow("http, silent") << QStringLiteral("http") << false;
    QTest::newRow("http, shown") << QStringLiteral("http") << true;
}

// Sends one good change and one bad one in a single save. The refusal of the bad one must undo
// both, on the server and on the screen.
void tst_remotedatapath::refusedSave()
{
    QFETCH(QString, transport);
    QFETCH(bool, showErrors);
    NV_SECURITY_SERVER(server);
    auto s = session(server, transport);
    test::PromptRecorder prompts;
    DataSet ds;
    QVERIFY(OpenQuery(ds, Provider, QStringLiteral("Select * from secUsers")));
    QVERIFY(ds.locate(QStringLiteral("User_id"), 7));
    ds.edit();
    // A valid change that would go through alone. It comes before the bad row to show that a
    // partly applied save is not left behind.
    ds.fieldByName(u"Phone")->setAsString(QStringLiteral("555"));
    ds.post();
    ds.append();
    ds.fieldByName(u"User_id")->setAsInteger(2); // taken
    ds.fieldByName(u"User_name")->setAsString(QStringLiteral("dup"));
    ds.post();
    const QStringList logBefore = test::dailyLog();

    QVERIFY(!PostDataSet(ds, Provider, showErrors));
    // Asks the server for the text of the last refusal, so it has to come right after the failed
    // save, before another call could replace that text.
    const QString serverText = MethodAdminClient().ErrorMessage();
    QVERIFY(!serverText.isEmpty());
    const QStringList logAfter = test::dailyLog();
    // One new line in the log whether or not a box is shown: showErrors decides about the box
    // only.
    QCOMPARE(logAfter.size(), logBefore.size() + 1);
    QVERIFY2(logAfter.last().contains(serverText), qPrintable(logAfter.last()));
    if (showErrors) {
        QCOMPARE(prompts.boxTexts(), QStringList{QStringLiteral("Error: ") + serverText});
        QCOMPARE(prompts.last().kind, ui::PromptKind::Error);
    } else {
        QVERIFY(prompts.requests.isEmpty());
    }
    // The pending changes are gone: the old values show.
    QCOMPARE(ds.changeCount(), 0);
    // Back to the six users of the fixture: the appended row is gone as well as the edit.
    QCOMPARE(ds.recordCount(), 6);
    QVERIFY(ds.locate(QStringLiteral("User_id"), 7));
    QCOMPARE(ds.fieldByName(u"Phone")->asString(), QString());
    QCOMPARE(phoneOf(server.db.connection(), 7), QString());
}

// Each transport gets one accepted and one refused run; the refused flag picks the user id and
// every expected result below.
void tst_remotedatapath::applyTogether_data()
{
    QTest::addColumn<QString>("transport");
    QTest::addColumn<bool>("refused");
    QTest::newRow("tcp, both saved") << QStringLiteral("tcp") << false;
    QTest::newRow("tcp, second refused") << QStringLiteral("tcp") << true;
    QTest::newRow("http, both saved") << QStringLiteral("http") << false;
    QTest::newRow("http, second refused") << QStringLiteral("http") << true;
}

// The changes of two data sets in one call: both stored, or, when the second is refused,
// neither, with both change logs kept.
void tst_remotedatapath::applyTogether()
{
    QFETCH(QString, transport);
    QFETCH(bool, refused);
    NV_SECURITY_SERVER(server);
    auto s = session(server, transport);
    test::PromptRecorder prompts;
    DataSet phones, names;
    QVERIFY(OpenQuery(phones, Provider, QStringLiteral("Select * from secUsers")));
    // The second data set has a provider name and SQL text of its own, so the joint call has to
    // carry two different queries.
    QVERIFY(OpenQuery(names, QStringLiteral("UsersNames"),
                      QStringLiteral("Select User_id, User_name from secUsers")));
    QVERIFY(phones.locate(QStringLiteral("User_id"), 7));
    phones.edit();
    // The good change belongs to the first data set and the possible clash to the second, so a
    // refusal comes after the phone was already updated and tests that it is rolled back.
    phones.fieldByName(u"Phone")->setAsString(QStringLiteral("555"));
    phones.post();
    names.append();
    names.fieldByName(u"User_id")->setAsInteger(refused ? 2 : 9); // 2 is taken
    names.fieldByName(u"User_name")->setAsString(QStringLiteral("added"));
    names.post();
    // Counts on the server's own connection, outside the client's call counter.
    const auto countOf = [&](const QString &where) {
        return server.db.connection()
            .query(QStringLiteral("SELECT COUNT(*) FROM secUsers WHERE ") + where)
            .value(0, 0)
            .toInt();
    };
    const int before = s->client->calls;

    const int errors = ApplyTogether({&phones, &names});
    // Two data sets but a single call; it is this that lets the server treat both sets of changes
    // as one unit.
    QCOMPARE(s->client->calls - before, 1);
    QCOMPARE(s->client->methods.last(), QStringLiteral("TMethodAdmin.AS_ApplyUpdatesList"));
    QCOMPARE(errors > 0, refused);
    QCOMPARE(phoneOf(server.db.connection(), 7), refused ? QString() : QStringLiteral("555"));
    QCOMPARE(countOf(QStringLiteral("User_name = 'added'")), refused ? 0 : 1);
    // After a refusal each data set still has its one change, so the caller can correct it and try
    // again. PostDataSet behaves differently: it drops the pending changes.
    QCOMPARE(phones.changeCount(), refused ? 1 : 0);
    QCOMPARE(names.changeCount(), refused ? 1 : 0);
    // Errors are kept with the data set that caused them. The first one has none even in the
    // refused run, although its change was not stored either.
    QVERIFY(phones.lastApplyErrors().isEmpty());
    QCOMPARE(names.lastApplyErrors().isEmpty(), !refused);
    // A refusal shows no box here; the caller learns of it from the returned count and has to
    // report it.
    QVERIFY(prompts.requests.isEmpty());
}

// Covers the calls that bring back one value and those that run a script. The phone of user 7 set
// by the first script is the value that the last check relies on.
void tst_remotedatapath::singleValues()
{
    QFETCH(QString, transport);
    NV_SECURITY_SERVER(server);
    db::Connection &conn = server.db.connection();
    auto s = session(server, transport);
    test::PromptRecorder prompts;
    const QString users = QStringLiteral("secUsers");
    const QString id = QStringLiteral("User_id");

    // When no row matches, the answer is the text "0", even for a text column such as the user
    // name.
    QCOMPARE(RemoteDLookup(users, QStringLiteral("User_name"), QStringLiteral("User_id = 99")),
             QStringLiteral("0"));
    QCOMPARE(RemoteDMin(users, id, QStringLiteral("User_id > 99")), QStringLiteral("0"));
    QCOMPARE(RemoteDMax(users, id, QStringLiteral("User_id > 99")), QStringLiteral("0"));
    QCOMPARE(RemoteDMin(users, id, QStringLiteral("User_id > 2")), QStringLiteral("3"));
    // Empty criteria means the whole table.
    QCOMPARE(RemoteDMax(users, id, QString()), QStringLiteral("7"));
    QVERIFY(prompts.requests.isEmpty());

    // A failing script: the text comes back and nothing is shown.
    QString error = QStringLiteral("stale");
    QVERIFY(RemoteExecGetError(QStringLiteral("Update secUsers Set Phone = '1' Where User_id = 7"),
                               error));
    // Success empties the text, so the "stale" put in beforehand must be gone.
    QCOMPARE(error, QString());
    QVERIFY(!RemoteExecGetError(QStringLiteral("Update NoSuchTable Set x = 1"), error));
    QVERIFY(!error.isEmpty());
    QVERIFY(prompts.requests.isEmpty());

    // "a;b" with b failing: false, one box with the server's text, a undone (one transaction).
    QVERIFY(!RemoteExec(QStringLiteral("Update secUsers Set Phone = 'x' Where User_id = 7;"
                                       "Update NoSuchTable Set x = 1")));
    // This box shows the server's text as it is, without the "Error: " that OpenQuery and
    // PostDataSet put in front.
    QCOMPARE(prompts.boxTexts(), QStringList{MethodAdminClient().ErrorMessage()});
    // Still the '1' written by the first script above and not 'x', so the first statement was
    // undone together with the failing one.
    QCOMPARE(phoneOf(conn, 7), QStringLiteral("1"));
}

// Runs without a server. Opening and saving report the failure in a box and return false, while a
// single-value service throws.
void tst_remotedatapath::noConnection()
{
    test::TestHome home;
    // A fresh program folder and released proxies make sure that no connection of an earlier test
    // is picked up again.
    n47::SetProgramHome(home.path());
    access::ReleaseProxies();
    test::PromptRecorder prompts;
    DataSet ds;
    QVERIFY(!OpenQuery(ds, Provider, QStringLiteral("Select 1")));
    QCOMPARE(prompts.requests.size(), 1);
    QVERIFY(prompts.last().text.startsWith(u"Error: "));
    // Testing for null is how a caller finds out that there is no connection.
    QVERIFY(!ProviderConnection());

    // A save that cannot reach a provider: the local text, one box, one log line, no changes.
    DataSet local;
    // Built by hand with no provider behind it, so that the failure comes from the save and not
    // from an open.
    local.addField(data::FieldType::Int32, QStringLiteral("Id"));
    local.createDataSet();
    local.append();
    local.fieldByName(u"Id")->setAsInteger(1);
    const int logged = int(test::dailyLog().size());
    QVERIFY(!PostDataSet(local, Provider, true));
    QCOMPARE(prompts.requests.size(), 2);
    QVERIFY(prompts.last().text.startsWith(u"Error: "));
    QCOMPARE(test::dailyLog().size(), logged + 1);
    // The log line and the box carry the same words, prefix included.
    QCOMPARE(test::dailyLog().last(), prompts.last().text);
    QCOMPARE(local.changeCount(), 0);
    // The only row was a pending insert, so dropping the changes leaves the data set empty.
    QCOMPARE(local.recordCount(), 0);
    // The single-value services pass the failure to the caller.
    QVERIFY_THROWS_EXCEPTION(rpc::ConnectionError,
                             RemoteDLookup(QStringLiteral("T"), QStringLiteral("F"), {}));
}

} // namespace remotedatapath_test

NV_TEST_MAIN(remotedatapath_test::tst_remotedatapath)
#include "tst_remotedatapath.moc"
