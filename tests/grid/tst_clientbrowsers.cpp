// The client browsers over a real application server, on both engines and both transports: the
// server browser provider of a server class (one read-only SELECT, logged-in sessions only,
// "ShutDown" closing its data set), the client browser window and ShowBrowser, and the tree
// browser with its statement check and its window.
#include "library/components/browsers/Browsers.h"
#include "library/components/core/Exceptions.h"
#include "library/components/dataaware/DbLists.h"
#include "library/components/grid/DbGrid.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/generations/data/adoconn/Tk47AdoConnection.h"
#include "platform/remotedata/RemoteDataProvider.h"
#include "platform/rpc/Server.h"
#include "server/foundation/providers/ProviderMethods.h"
#include "tests/grid/BrowserFixture.h"
#include "tests/providers/ProviderFixture.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

namespace clientbrowsers_test {

using namespace norvane;
using namespace norvane::test;
using namespace n47;
using norvane::data::DataError;
using norvane::data::FieldType;

namespace {

// The Server constructor sets this before it registers the class, and TBrowserModule reads it when
// a session's module is built. The module's constructor gets nothing but the session, so the
// database has to reach it this way. The pointer owns nothing: the TestDatabase must outlive the
// server, and a second Server would redirect modules built after it.
const TestDatabase *currentDb = nullptr;
// Registration, method binding and the client calls share this one name, so it can be changed here
// alone.
const QString moduleClass = QStringLiteral("TBrowserModule");

// The rows are picked for the tests below. Parent_id 0 makes Kingdom the root, and Al-Balad under
// Jeddah gives a third level. Founded holds year, month and day as one integer, 19250305 being 5
// March 1925, and two towns share that day and month. Town 4 carries an apostrophe and a percent
// sign, characters that mean something in SQL text and LIKE patterns.
void createTowns(db::Connection &c)
{
    c.exec("CREATE TABLE Towns (Town_id INTEGER NOT NULL PRIMARY KEY, Parent_id INTEGER, "
           "Name_a VARCHAR(40), Name_e VARCHAR(40), Founded INTEGER)");
    c.exec(QStringLiteral("INSERT INTO Towns VALUES (1, 0, 'المملكة', 'Kingdom', 19320923), "
                          "(2, 1, 'الرياض', 'Riyadh', 19020115), "
                          "(3, 1, 'جدة', 'Jeddah', 19250305), "
                          "(4, 1, 'مكة', 'O''Makkah 100%', 19240305), "
                          "(5, 3, 'البلد', 'Al-Balad', 20140621)"));
}

// The fixed order matters: the dumps taken before and after a statement are compared as whole
// strings, and without ORDER BY the row order is not guaranteed.
QString townNames(db::Connection &c)
{
    return dumpRows(c, QStringLiteral("SELECT Town_id, Name_e FROM Towns ORDER BY Town_id"));
}

// A server class of the application server that holds the server browser, and one ordinary
// provider that must never take a client's text.
class TBrowserModule : public rpc::ServerObject
{
public:
    // The connection has to be open before its Connection() is handed to the browser and the Towns
    // provider, because both work on that same connection.
    explicit TBrowserModule(rpc::Session &s) : ServerObject(s)
    {
        m_conn.SetConnectParams(currentDb->params());
        m_conn.Open();
        Browser.Connection = m_conn.Connection();
        m_towns = std::make_unique<providers::SqlProvider>(*m_conn.Connection(),
                                                           QStringLiteral("SELECT * FROM Towns"));
    }

    // The result stays owned by the module. A null result stands for an unknown provider and ends
    // as "Provider 'Nope' not found" at the client. The browser's own name is not known here
    // either; the hooks in registerModule test for it with isBrowser.
    providers::SqlProvider *find(const QString &name)
    {
        return name.compare(u"Towns", Qt::CaseInsensitive) == 0 ? m_towns.get() : nullptr;
    }
    static bool isBrowser(const QString &name)
    {
        return name.compare(Tk47ServerBrowser::ProviderName(), Qt::CaseInsensitive) == 0;
    }

private:
    // Declared before m_towns and Browser so that it is destroyed after them; both use its
    // connection.
    Tk47AdoConnection m_conn;
    std::unique_ptr<providers::SqlProvider> m_towns;

public:
    // Public because the functions in registerModule work on it directly.
    Tk47ServerBrowser Browser;
};

void registerModule(rpc::Registry &registry)
{
    registry.addClass<TBrowserModule>(moduleClass)
        .method(QStringLiteral("Login_User"),
                [](TBrowserModule &self, const QString &, const QString &) {
                    // Any name and password will do. What counts is that the session now has a
                    // user, which is the one difference between the refused and the answered query
                    // in serverProvider.
                    self.session().bindUser(1, 0);
                    return true;
                })
        .method(QStringLiteral("BrowserActive"),
                [](TBrowserModule &self) { return self.Browser.Active(); });
    providers::ProviderHooks<TBrowserModule> hooks;
    hooks.find = [](TBrowserModule &self, const QString &name) { return self.find(name); };
    // An empty optional means that the name is not the browser's and the command text was not run.
    // The caller then gets the error for its case: "does not accept command text" for Towns, "not
    // found" for an unknown name.
    hooks.commandRecords = [](TBrowserModule &self, const QString &name,
                              const QString &text) -> std::optional<data::DataPacket> {
        if (!TBrowserModule::isBrowser(name))
            return std::nullopt;
        return self.Browser.Query(text);
    };
    // Here too an empty optional leaves the request to the ordinary handling, where serverProvider
    // sees a null answer for Towns.
    hooks.dataRequest = [](TBrowserModule &self, const QString &name,
                           const rpc::Value &request) -> std::optional<rpc::Value> {
        if (!TBrowserModule::isBrowser(name))
            return std::nullopt;
        // A request that is not text goes on as an empty string instead of failing, so the number
        // 5 sent by serverProvider is answered with 0 like a normal request.
        const QString text = request.kind() == rpc::Kind::String ? request.toString() : QString();
        return rpc::Value(qint32(self.Browser.DataRequest(text)));
    };
    providers::registerProviderMethods(registry.bind<TBrowserModule>(moduleClass), hooks);
}

// The registry is declared first because the server is constructed with a reference to it and must
// be gone before it.
struct Server {
    rpc::Registry registry;
    rpc::Server server{registry};
    bool started = false;

    explicit Server(const TestDatabase &db)
    {
        // The database pointer and the class have to be in place before a port is opened, since a
        // client may connect from then on.
        currentDb = &db;
        registerModule(registry);
        // Port 0 lets the system choose a free port, and client() asks the server which one it
        // got. HTTP is not tried when TCP fails; either failure leaves started false, which
        // serverProvider checks.
        started = server.startTcp(0) && server.startHttp(0);
    }

    // Any transport other than "http" gives a TCP client. With login false the session stays
    // without a user, as the refusal test needs.
    std::unique_ptr<rpc::Client> client(const QString &transport, bool login = true)
    {
        auto c = transport == u"http"
                     ? rpc::Client::connectHttp(QStringLiteral("127.0.0.1"), server.httpPort())
                     : rpc::Client::connectTcp(QStringLiteral("127.0.0.1"), server.tcpPort());
        if (login)
            c->call(moduleClass, QStringLiteral("Login_User"), {"u", "p"});
        return c;
    }
};

// The client side: a logged-in client and the browser provider it reaches.
struct Remote {
    // Must come before browser, which is constructed from *client.
    std::unique_ptr<rpc::Client> client;
    RpcBrowserRemote browser;
    Remote(Server &s, const QString &transport)
        : client(s.client(transport)), browser(*client, moduleClass)
    {}
};

// Returns the same database it fills, so that TownsServer can create the table inside its
// initialiser list, before the server over it starts.
const TestDatabase &withTowns(TestDatabase &db)
{
    createTowns(db.connection());
    return db;
}

// The Towns table, a server over it and a logged-in client of the transport.
struct TownsServer {
    // The order counts twice: the remote's client connects to a server that is already listening,
    // and it is destroyed before that server.
    Server server;
    Remote remote;
    explicit TownsServer(TestDatabase &db, const QString &transport = QStringLiteral("tcp"))
        : server(withTowns(db)), remote(server, transport)
    {}
};

// The client browser over Towns: the key (hidden), the name of the language and the founding
// date (an integer date).
void townsBrowser(Tk47ClientBrowser &b, Remote &remote, db::Engine engine)
{
    b.setObjectName(QStringLiteral("TownsBrowser"));
    // The browser keeps a plain pointer into the caller's Remote, which therefore has to outlive
    // it. The tests declare the Remote's owner first.
    b.RemoteServer = &remote.browser;
    b.Engine = engine;
    b.Caption_a = QStringLiteral("المدن");
    b.Caption_e = QStringLiteral("Towns");
    // The alias t matters. The items below name bare columns, yet clientWindow expects the window
    // to sort by "t.Name_e", so the qualified name comes from this select list.
    QVERIFY(b.SetSqlSelect(
        QStringLiteral("SELECT t.Town_id, t.Name_a, t.Name_e, t.Founded FROM Towns t")));
    // The items take the Arabic field, the English field and then the two captions. Only the name
    // has a different field for each language; the key and the date repeat theirs.
    b.BrowserItems = {browserItem(QStringLiteral("Town_id"), QStringLiteral("Town_id"),
                                  QStringLiteral("الرقم"), QStringLiteral("No.")),
                      browserItem(QStringLiteral("Name_a"), QStringLiteral("Name_e"),
                                  QStringLiteral("الاسم"), QStringLiteral("Name")),
                      browserItem(QStringLiteral("Founded"), QStringLiteral("Founded"),
                                  QStringLiteral("التأسيس"), QStringLiteral("Founded"))};
    // Width 0 hides the key but keeps it in the rows, so clientShowBrowser can still read 3 as the
    // chosen town's value.
    b.BrowserItems[0].Width = 0;
    b.BrowserItems[1].Width = 20;
    // Founded is a plain integer in the database. This class makes the grid show 19240305 as
    // 5-3-1924 and lets the quick search take "5/3".
    b.BrowserItems[2].FieldClass = fcDate;
}

void townsTree(Tk47ClientTreeBrowser &t, Remote &remote)
{
    t.setObjectName(QStringLiteral("TownsTree"));
    t.RemoteServer = &remote.browser;
    t.Caption_a = QStringLiteral("المدن");
    t.Caption_e = QStringLiteral("Towns");
    // The four field names set below must all be among these columns, otherwise DataOk refuses the
    // browser. treeDataOk overwrites SQL and Node_id to provoke that.
    t.SQL = QStringLiteral("SELECT Town_id, Parent_id, Name_a, Name_e FROM Towns");
    t.Node_id = QStringLiteral("Town_id");
    t.Parent_id = QStringLiteral("Parent_id");
    t.NodeText_a = QStringLiteral("Name_a");
    t.NodeText_e = QStringLiteral("Name_e");
}

// The English name of the window's first row.
QString firstName(TClientBrowserForm &form)
{
    auto &ds = form.Data();
    // A closed or empty set gives an empty name, so a comparison in the test fails with a readable
    // value rather than on a missing record.
    if (!ds.isActive() || ds.isEmpty())
        return {};
    // This moves the form's current record, so anything that depends on the selected row has to be
    // chosen after the call.
    ds.first();
    return ds.fieldByName(u"Name_e")->asString();
}

} // namespace

// Each test fills its own database, and most reach it through a TownsServer of their own. What
// they share is the captured prompts and the language direction, both reset by init before each
// run.
class TestClientBrowsers : public QObject
{
    Q_OBJECT
    const test::ScopedGlobal<bool> m_direction{n47::IsRightToLeft, n47::SetRightToLeft, false};
    TestHome m_home;
    // Texts of the message boxes raised during a test. An empty list is how the tests prove that
    // an error stayed silent.
    QStringList m_prompts;

private slots:
    // Rows added here are global data: Qt Test runs every test function once for each engine,
    // multiplied by the function's own rows such as the transports.
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void initTestCase() { initBrowserTest(m_home, m_prompts); }
    void init()
    {
        m_prompts.clear();
        // The expected captions and names are the English ones unless a test sets the direction
        // itself, so a run must not inherit right-to-left from another.
        m_direction.set(false);
    }

    // The provider answers logged-in sessions only; "ShutDown" closes its data set; ordinary
    // providers never run a client's text.
    void serverProvider_data() { addTransportRows(); }
    void serverProvider()
    {
        NV_TEST_DATABASE(db);
        QFETCH(QString, transport);
        TownsServer towns(db, transport);
        QVERIFY(towns.server.started);
        // A second connection to the same server while the first is already logged in, which shows
        // that the login counts for its own session and not for the server.
        auto anonymous = towns.server.client(transport, false);
        RpcBrowserRemote refused(*anonymous, moduleClass);
        try {
            refused.Query(QStringLiteral("SELECT Town_id FROM Towns"));
            QFAIL("answered before login");
        } catch (const DataError &e) {
            QCOMPARE(e.message(), QStringLiteral("not logged in"));
        }

        Remote &r = towns.remote;
        // Asks the server for the state of this session's browser; the method's result is the last
        // value of the answer. The client object could not tell whether the data set on the other
        // side is open.
        const auto active = [&] {
            return r.client->call(moduleClass, QStringLiteral("BrowserActive")).last().toBool();
        };
        QVERIFY(!active());
        const auto packet =
            r.browser.Query(QStringLiteral("SELECT Town_id, Name_a FROM Towns ORDER BY Town_id"));
        QCOMPARE(packet.rows.size(), 5);
        QCOMPARE(packet.rows[1][1].toString(), QStringLiteral("الرياض"));
        QVERIFY(active());
        // Lower case on purpose: the command is recognised in any case. The answer is 0 here and
        // for the unrelated request below, so the proof of closing is the active() call that
        // follows.
        QCOMPARE(r.browser.DataRequest(QStringLiteral("shutdown")).toInt32(), 0);
        QVERIFY(!active());
        QCOMPARE(r.browser.DataRequest(qint32(5)).toInt32(), 0);

        // The raw call goes around RpcBrowserRemote in order to name another provider. Errors
        // arrive here as RemoteError, while the browser remote reported its refusal as DataError.
        try {
            r.client->call(moduleClass, QStringLiteral("AS_GetCommandRecords"),
                           {QStringLiteral("Towns"), QStringLiteral("DELETE FROM Towns")});
            QFAIL("an ordinary provider ran the client's text");
        } catch (const rpc::RemoteError &e) {
            QCOMPARE(e.message(), QStringLiteral("Provider 'Towns' does not accept command text"));
        }
        try {
            r.client->call(moduleClass, QStringLiteral("AS_GetCommandRecords"),
                           {QStringLiteral("Nope"), QStringLiteral("SELECT 1")});
            QFAIL("an unknown provider answered");
        } catch (const rpc::RemoteError &e) {
            QCOMPARE(e.message(), QStringLiteral("Provider 'Nope' not found"));
        }
        const auto answer = r.client->call(moduleClass, QStringLiteral("AS_DataRequest"),
                                           {QStringLiteral("towns"), QStringLiteral("ShutDown")});
        QVERIFY(answer.last().isNull());
        // After the "ShutDown" sent to it, the ordinary provider must still deliver its rows: the
        // command means something to the browser alone.
        remotedata::RemoteDataProvider ordinary(*r.client, moduleClass);
        QCOMPARE(ordinary.getRecords(QStringLiteral("Towns")).rows.size(), 5);
        // Counted over the test's own connection, past all providers, to show that the DELETE
        // above did not run.
        QCOMPARE(db.connection().query("SELECT COUNT(*) FROM Towns").value(0, 0).toInt(), 5);
    }

    // Anything but one read-only SELECT is refused and changes nothing.
    void statementRefused_data()
    {
        QTest::addColumn<QString>("sql");
        // The last three would get past a check that merely looks for SELECT at the start: one
        // hides a second statement behind it, one has the word in a comment, and one begins as a
        // real SELECT but creates a table.
        const QList<std::pair<const char *, const char *>> statements = {
            {"delete", "DELETE FROM Towns"},
            {"second statement", "SELECT 1; DELETE FROM Towns"},
            {"comment first", "-- SELECT\nUPDATE Towns SET Name_e = 'x'"},
            {"select into", "SELECT * INTO TownsCopy FROM Towns"},
        };
        for (auto [name, sql] : statements)
            QTest::addRow("%s", name) << QString::fromUtf8(sql);
    }
    void statementRefused()
    {
        NV_TEST_DATABASE(db);
        QFETCH(QString, sql);
        createTowns(db.connection());
        const QString before = townNames(db.connection());
        // No server here: the browser runs on a connection of its own, while the checks read
        // through db.connection() and so see what really reached the database.
        Tk47AdoConnection conn;
        conn.SetConnectParams(db.params());
        conn.Open();
        Tk47ServerBrowser browser;
        browser.Connection = conn.Connection();
        QVERIFY_THROWS_EXCEPTION(DataError, browser.Query(sql));
        QVERIFY(!browser.Active());
        QCOMPARE(townNames(db.connection()), before);
        // Names are compared without case because the case in which a table name is stored can
        // depend on the engine.
        QVERIFY(!db.connection().tables().contains(u"townscopy", Qt::CaseInsensitive));
    }

    // Inside a transaction of its connection the browser's statement leaves the transaction
    // usable and writable.
    void queryInsideTransaction()
    {
        NV_TEST_DATABASE(db);
        createTowns(db.connection());
        Tk47AdoConnection conn;
        conn.SetConnectParams(db.params());
        conn.Open();
        Tk47ServerBrowser browser;
        browser.Connection = conn.Connection();
        conn.BeginTrans();
        QCOMPARE(browser.Query(QStringLiteral("SELECT * FROM Towns")).rows.size(), 5);
        // A failed statement can make the whole transaction unusable on some engines. The UPDATE
        // after it must still change its one row, so the browser has to keep its failure away from
        // the caller's transaction.
        QVERIFY_THROWS_EXCEPTION(DataError,
                                 browser.Query(QStringLiteral("SELECT * FROM Nowhere")));
        QCOMPARE(
            conn.Execute(QStringLiteral("UPDATE Towns SET Name_e = 'Capital' WHERE Town_id = 2")),
            1);
        conn.CommitTrans();
        // Read over the other connection after the commit, so the new name is known to be stored
        // and not just visible inside the transaction.
        QVERIFY(townNames(db.connection()).contains(u"2|Capital"));
    }

    // The window: the sort column's title turns the order, another title sorts ascending by
    // it; a date column is searched by its digits; data errors leave the grid empty without a
    // box; CompressedView sizes the columns to their content; OK without rows is Cancel.
    void clientWindow()
    {
        NV_TEST_DATABASE(db);
        TownsServer towns(db);
        Remote &r = towns.remote;
        Tk47ClientBrowser b;
        townsBrowser(b, r, db.engine());
        b.CompressedView = true;
        // Needed here because the form is built directly; clientShowBrowser finds the types filled
        // in without this call.
        b.ReadDataTypes();
        QCOMPARE(b.BrowserItems[0].DataType, FieldType::Int32);
        TClientBrowserForm form(nullptr, &b);
        QVERIFY(activate(&form));
        QCOMPARE(form.SortIndex(), 1);
        QCOMPARE(form.Data().recordCount(), 5);
        QVERIFY(form.LastStatement().endsWith(QStringLiteral(" ORDER BY t.Name_e ASC LIMIT 30")));
        QCOMPARE(firstName(form), QStringLiteral("Al-Balad"));

        QHeaderView *titles = form.Grid()->horizontalHeader();
        // The signal is sent directly, so the test does not depend on pixel positions. ModelColumn
        // turns the item's index into the grid's own column number, and the two need not be equal.
        emit titles->sectionClicked(form.Grid()->ModelColumn(1));
        QCOMPARE(form.SortDirection(), QStringLiteral("DESC"));
        QCOMPARE(firstName(form), QStringLiteral("Riyadh"));
        // Riyadh is expected again but for another reason: it was last by name under DESC, and now
        // it has the earliest date, 19020115, under ASC.
        emit titles->sectionClicked(form.Grid()->ModelColumn(2));
        QCOMPARE(form.SortIndex(), 2);
        QCOMPARE(form.SortDirection(), QStringLiteral("ASC"));
        QCOMPARE(firstName(form), QStringLiteral("Riyadh"));
        QCOMPARE(form.Grid()->Columns()[2]->Color(), TColor(0xF0FFFF));

        // The search works on the sort column, now the date. "5/3" fits 19240305 and 19250305, so
        // two rows remain, and ascending order puts the 1924 one first.
        form.QuickSearch()->setText(QStringLiteral("5/3"));
        QCOMPARE(form.Data().recordCount(), 2);
        QCOMPARE(firstName(form), QStringLiteral("O'Makkah 100%"));
        QCOMPARE(form.Grid()->CellText(0, 2), QStringLiteral("5-3-1924"));

        // Back to sorting by name, since the next searches are for names.
        emit titles->sectionClicked(form.Grid()->ModelColumn(1));
        const int nameColumn = form.Grid()->ModelColumn(1);
        // Kingdom alone is left, and its seven letters set the narrow width. "O'Mak" then leaves
        // the thirteen characters of O'Makkah 100%, so the column must grow; its apostrophe also
        // has to reach the database as plain text.
        form.QuickSearch()->setText(QStringLiteral("Kin"));
        const int narrow = form.Grid()->columnWidth(nameColumn);
        form.QuickSearch()->setText(QStringLiteral("O'Mak"));
        QCOMPARE(form.Data().recordCount(), 1);
        QVERIFY(form.Grid()->columnWidth(nameColumn) > narrow);

        b.Criteria = QStringLiteral("NoSuchColumn = 1");
        form.OpenData();
        QVERIFY(!form.Data().isActive());
        QVERIFY(m_prompts.isEmpty());
        // The bad condition has to go before the next search, which should find no rows because of
        // its text and not because of an error.
        b.Criteria.clear();

        form.QuickSearch()->setText(QStringLiteral("zzz"));
        QTest::keyClick(&form, Qt::Key_Return);
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QVERIFY(!form.isVisible());
    }

    // ShowBrowser: the types come from the server, the chosen row's values go into the items
    // (the hidden key too); no row is no choice; no items is an error and a silent abort.
    void clientShowBrowser_data() { addTransportRows(); }
    void clientShowBrowser()
    {
        NV_TEST_DATABASE(db);
        QFETCH(QString, transport);
        TownsServer towns(db, transport);
        Remote &r = towns.remote;
        Tk47ClientBrowser b;
        townsBrowser(b, r, db.engine());
        // The handler has to be set up before ShowBrowser, which does not return until the window
        // is closed; the handler works the window in the meantime.
        onModal<TClientBrowserForm>([](TClientBrowserForm *w) {
            w->QuickSearch()->setText(QStringLiteral("Jed"));
            QTest::keyClick(w, Qt::Key_Return);
        });
        QVERIFY(b.ShowBrowser());
        QCOMPARE(b.BrowserItems[0].Value.toInt(), 3);
        QCOMPARE(b.BrowserItems[1].Value.toString(), QStringLiteral("Jeddah"));
        QCOMPARE(b.BrowserItems[2].Value.toInt(), 19250305);
        QCOMPARE(b.BrowserItems[0].DataType, FieldType::Int32);

        onModal<TClientBrowserForm>([](TClientBrowserForm *w) {
            w->QuickSearch()->setText(QStringLiteral("zzz"));
            QTest::keyClick(w, Qt::Key_Return);
        });
        QVERIFY(!b.ShowBrowser());
        QVERIFY(m_prompts.isEmpty());

        b.BrowserItems.clear();
        // The user sees one box with the browser's object name and the message, while the caller
        // gets EAbort, which carries no further box.
        QVERIFY_THROWS_EXCEPTION(n47::EAbort, b.ShowBrowser());
        QCOMPARE(m_prompts,
                 QStringList{QStringLiteral("TownsBrowser\n")
                             + QStringLiteral("No fields has been defined in the browser.")});
    }

    // DataOk: the statement must run and give the four named columns (any case); otherwise
    // the box shows the name, the message and the statement.
    void treeDataOk_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("nodeId");
        QTest::addColumn<QString>("message"); // empty: accepted; "*": the database's own message
        const QString all = QStringLiteral("SELECT Town_id, Parent_id, Name_a, Name_e FROM Towns");
        // The upper-case key name differs from the column's spelling in the statement and must
        // still be found.
        QTest::addRow("accepted") << all << "TOWN_ID" << QString();
        QTest::addRow("missing column")
            << QStringLiteral("SELECT Town_id, Parent_id, Name_e FROM Towns") << "Town_id"
            << "Incorrect one or more of the specified fields.";
        QTest::addRow("no key name") << all << ""
                                     << "Incorrect one or more of the specified fields.";
        // The text of this error comes from the database and differs between engines, so "*"
        // limits the check to the name before it and the statement after it.
        QTest::addRow("failing") << QStringLiteral("SELECT Town_id FROM Nowhere") << "Town_id"
                                 << "*";
        QTest::addRow("refused") << QStringLiteral("DELETE FROM Towns") << "Town_id"
                                 << "The browser accepts one SELECT statement only.";
    }
    void treeDataOk()
    {
        NV_TEST_DATABASE(db);
        QFETCH(QString, sql);
        QFETCH(QString, nodeId);
        QFETCH(QString, message);
        TownsServer towns(db);
        Remote &r = towns.remote;
        Tk47ClientTreeBrowser t;
        townsTree(t, r);
        t.SQL = sql;
        t.Node_id = nodeId;
        // DataOk has to be true exactly for the row without an expected message. The other rows go
        // on to check the one box it shows.
        QCOMPARE(t.DataOk(), message.isEmpty());
        if (message.isEmpty()) {
            QVERIFY(m_prompts.isEmpty());
            return;
        }
        QCOMPARE(m_prompts.size(), 1);
        const QString shown = m_prompts[0];
        QVERIFY2(shown.startsWith(QStringLiteral("TownsTree: ")), qPrintable(shown));
        QVERIFY2(shown.endsWith(u'\n' + sql), qPrintable(shown));
        if (message != u"*")
            QCOMPARE(shown, QStringLiteral("TownsTree: ") + message + u'\n' + sql);
        // For the refused row this shows that the DELETE was stopped before it reached the table.
        QCOMPARE(db.connection().query("SELECT COUNT(*) FROM Towns").value(0, 0).toInt(), 5);
    }

    // The tree window opens its rows and binds the tree; the quick search finds a node by the
    // start of its text (any case); OK gives its key, Cancel nothing.
    void treeShowBrowser()
    {
        NV_TEST_DATABASE(db);
        TownsServer towns(db);
        Remote &r = towns.remote;
        Tk47ClientTreeBrowser t;
        townsTree(t, r);
        t.ShowKey = true;
        onModal<TTreeBrowserForm>([](TTreeBrowserForm *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Towns"));
            QCOMPARE(w->Tree()->topLevelItemCount(), 1);
            QTreeWidgetItem *root = w->Tree()->topLevelItem(0);
            QCOMPARE(root->text(0), QStringLiteral("1: Kingdom"));
            QCOMPARE(root->childCount(), 3);
            // ShowKey puts "5: " before the node's text, yet "al-b" finds it: the search compares
            // the name without the key. The node lies two levels below the root, so nested nodes
            // are searched too.
            w->QuickSearch()->setText(QStringLiteral("al-b"));
            QCOMPARE(w->Tree()->currentItem()->text(0), QStringLiteral("5: Al-Balad"));
            QCOMPARE(w->Tree()->currentItem()->parent()->text(0), QStringLiteral("3: Jeddah"));
            QTest::keyClick(w, Qt::Key_Return);
        });
        QVERIFY(t.ShowBrowser());
        QCOMPARE(t.Selected, 5);
        // The search moves to Riyadh, whose key is 2, but Escape must leave Selected at the 5 of
        // the earlier choice.
        onModal<TTreeBrowserForm>([](TTreeBrowserForm *w) {
            w->QuickSearch()->setText(QStringLiteral("RIY"));
            QTest::keyClick(w, Qt::Key_Escape);
        });
        QVERIFY(!t.ShowBrowser());
        QCOMPARE(t.Selected, 5);
        QVERIFY(m_prompts.isEmpty());
    }

    // Pictures of the client window and the tree window in both languages; in Arabic both are
    // mirrored (OK at the right, the tree's nodes from the right).
    void screenshots_data() { addLanguageRows(); }
    void screenshots()
    {
        NV_TEST_DATABASE(db);
        QFETCH(bool, rtl);
        TownsServer towns(db);
        Remote &r = towns.remote;
        // Set before either window is built and restored when the test ends, so captions, fields
        // and layout all follow the language of the row.
        const norvane::test::ScopedGlobal language(n47::IsRightToLeft, n47::SetRightToLeft, rtl);
        Tk47ClientBrowser b;
        townsBrowser(b, r, db.engine());
        b.CompressedView = true;
        b.ReadDataTypes();
        TClientBrowserForm form(nullptr, &b);
        form.resize(480, 300);
        QVERIFY(!saveScreenshot(&form, QStringLiteral("browser_client")).isNull());
        QCOMPARE(form.windowTitle(), rtl ? QStringLiteral("المدن") : QStringLiteral("Towns"));
        const QWidget *ok = form.Button(QStringLiteral("BOk"));
        // The button's left edge is mapped to the window because its own x is relative to its
        // parent. It has to lie in the right half exactly when the language is Arabic.
        QCOMPARE(ok->mapTo(&form, QPoint(0, 0)).x() > form.width() / 2, rtl);

        Tk47ClientTreeBrowser t;
        townsTree(t, r);
        TTreeBrowserForm tree(nullptr, &t);
        tree.QuickSearch()->setText(rtl ? QStringLiteral("جد") : QStringLiteral("Jed"));
        const QImage img = saveScreenshot(&tree, QStringLiteral("browser_tree"));
        QVERIFY(!img.isNull());
        QTreeWidgetItem *root = tree.Tree()->topLevelItem(0);
        QCOMPARE(root->text(0), rtl ? QStringLiteral("المملكة") : QStringLiteral("Kingdom"));
        const QWidget *viewport = tree.Tree()->viewport();
        QRect row = tree.Tree()->visualItemRect(root);
        // The item's rectangle is in viewport coordinates and need not span the row. It is widened
        // to the full viewport width and moved to window coordinates, which are those of the
        // picture.
        row = QRect(viewport->mapTo(&tree, QPoint(0, row.top())),
                    QSize(viewport->width(), row.height()));
        // One pixel is cut off on each side so that a border is not taken for text. The centre of
        // what is left must be right of the row's centre in Arabic and not in English.
        const QRect ink = inkBox(img, row.adjusted(1, 1, -1, -1));
        QVERIFY(!ink.isEmpty());
        QCOMPARE(ink.center().x() > row.center().x(), rtl);
    }
};

} // namespace clientbrowsers_test

NV_TEST_MAIN(clientbrowsers_test::TestClientBrowsers)
#include "tst_clientbrowsers.moc"
