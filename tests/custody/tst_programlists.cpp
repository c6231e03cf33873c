// The program lists and the additional information of the asset classes on a real server on both
// engines: items numbered within their list or across the classes, one name given to both,
// protected items and the rights an item needs, the refusal to open without classes, the
// openers and the server's rights on the items' providers.
#include "client/custody/ProgramListsScreen.h"
#include "client/foundation/access/CommandOpeners.h"
#include "client/foundation/access/Hooks.h"
#include "tests/custody/EmployeesFixture.h"
#include "tests/support/TestMain.h"

#include <QPointer>
#include <QtTest>

namespace programlists_test {

using namespace norvane;
using namespace Qt::StringLiterals;
using custody::ItemListsModel;
using norvane::data::DataSetState;
using test::post;
using test::scalar;

namespace {

int count(db::Connection &c, const QString &sql)
{
    return scalar(c, u"SELECT COUNT(*) FROM "_s + sql).toInt();
}

void addClasses(db::Connection &c)
{
    c.exec(u"INSERT INTO L05 (Item_id, Name_a, Name_e) VALUES (1, 'أثاث', 'Furniture')"_s);
    c.exec(u"INSERT INTO L05 (Item_id, Name_a, Name_e) VALUES (2, 'سيارات', 'Cars')"_s);
}

const QString Permission = u"You do not have permission to do this task"_s;

} // namespace

class tst_programlists : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }
    void items();
    void rights_data();
    void rights();
    void additionalInformation();
    void openers();
    void serverRights();
    void screenshots();

private:
    // One server per engine; what the cases change is put back before each case.
    test::CustodyScreenServers m_servers{test::securityDatabase(), test::custodyMasterTables()};
};

// A new item of list 2 follows its largest (12); one English name serves as both; the first
// item of an empty list is 1; the master rows cannot be edited.
void tst_programlists::items()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    test::seedPeople(c);
    ItemListsModel m(custody::TSetupList());
    QVERIFY(m.open());
    QVERIFY(m.master().locate(u"List_Id"_s, 2));
    QCOMPARE(m.items().recordCount(), 12);

    m.items().append();
    QCOMPARE(m.items().fieldByName(u"Item_Id"_s)->asInteger(), 13);
    s.prompts.clear();
    QVERIFY(!post(m.items()));
    QCOMPARE(s.prompts.boxTexts(), QStringList{u" Lis name  required"_s});
    QCOMPARE(m.items().state(), DataSetState::Insert);
    m.items().fieldByName(u"Name_e"_s)->setAsString(u"Driver"_s);
    QVERIFY(post(m.items()));
    QCOMPARE(
        scalar(c, u"SELECT Name_a FROM Lists WHERE List_Id = 2 AND Item_Id = 13"_s).toString(),
        u"Driver"_s);

    c.exec(u"DELETE FROM Lists WHERE List_Id = 9"_s);
    QVERIFY(m.master().locate(u"List_Id"_s, 9));
    QVERIFY(m.items().isEmpty());
    m.items().append();
    QCOMPARE(m.items().fieldByName(u"Item_Id"_s)->asInteger(), 1);
    m.items().cancel();

    QVERIFY_THROWS_EXCEPTION(n47::EAbort, m.master().edit());
    QCOMPARE(m.master().state(), DataSetState::Browse);
}

void tst_programlists::rights_data()
{
    QTest::addColumn<bool>("add");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("del");
    QTest::newRow("all rights") << true << true << true;
    QTest::newRow("Edit without Add") << false << true << true;
    QTest::newRow("Add without Edit") << true << false << true;
    QTest::newRow("no Delete") << true << true << false;
}

// Adding or editing an item needs both Add and Edit; deleting needs Delete and is stored at
// once; no right deletes an item of list 1.
void tst_programlists::rights()
{
    QFETCH(bool, add);
    QFETCH(bool, edit);
    QFETCH(bool, del);
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    test::seedPeople(c);
    s.rights(custody::TSetupList().key, true, add, edit, del);
    ItemListsModel m(custody::TSetupList());
    QVERIFY(m.open());
    QVERIFY(m.master().locate(u"List_Id"_s, 2));

    s.prompts.clear();
    const bool writes = add && edit;
    if (writes) {
        m.items().edit();
        m.items().fieldByName(u"Name_e"_s)->setAsString(u"Task one"_s);
        QVERIFY(post(m.items()));
    } else {
        QVERIFY_THROWS_EXCEPTION(n47::EAbort, m.items().append());
        QVERIFY_THROWS_EXCEPTION(n47::EAbort, m.items().edit());
        QCOMPARE(s.prompts.boxTexts(), (QStringList{Permission, Permission}));
    }
    QCOMPARE(scalar(c, u"SELECT Name_e FROM Lists WHERE List_Id = 2 AND Item_Id = 1"_s).toString(),
             writes ? u"Task one"_s : u"Task 1"_s);

    s.prompts.clear();
    if (del) {
        m.deleteItem();
        QCOMPARE(count(c, u"Lists WHERE List_Id = 2"_s), 11);
    } else {
        QVERIFY_THROWS_EXCEPTION(n47::EAbort, m.deleteItem());
        QCOMPARE(s.prompts.boxTexts(), QStringList{Permission});
        QCOMPARE(count(c, u"Lists WHERE List_Id = 2"_s), 12);
    }

    QVERIFY(m.master().locate(u"List_Id"_s, 1));
    s.prompts.clear();
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, m.deleteItem());
    QCOMPARE(s.prompts.boxTexts(), QStringList{Permission});
    QCOMPARE(count(c, u"Lists WHERE List_Id = 1"_s), 1);
}

// Without classes the screen stays closed; items of two classes share one numbering; item 1 is
// never deleted, whatever its class.
void tst_programlists::additionalInformation()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    {
        ItemListsModel none(custody::TList02());
        s.prompts.clear();
        QVERIFY(!none.open());
        QCOMPARE(s.prompts.boxTexts(), QStringList{u"No records for asset classes."_s});
    }
    addClasses(c);
    ItemListsModel m(custody::TList02());
    QVERIFY(m.open());
    QCOMPARE(m.master().recordCount(), 2);
    for (int cls : {1, 2}) {
        QVERIFY(m.master().locate(u"Item_id"_s, cls));
        m.items().append();
        m.items().fieldByName(u"Name_a"_s)->setAsString(u"اللون"_s);
        QVERIFY(post(m.items()));
    }
    QCOMPARE(scalar(c, u"SELECT Class_id FROM L02 WHERE Item_id = 1"_s).toInt(), 1);
    QCOMPARE(scalar(c, u"SELECT Class_id FROM L02 WHERE Item_id = 2"_s).toInt(), 2);
    QCOMPARE(scalar(c, u"SELECT Name_e FROM L02 WHERE Item_id = 2"_s).toString(), u"اللون"_s);

    QVERIFY(m.master().locate(u"Item_id"_s, 1));
    s.prompts.clear();
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, m.deleteItem());
    QCOMPARE(s.prompts.boxTexts(), QStringList{Permission});
    QVERIFY(m.master().locate(u"Item_id"_s, 2));
    m.deleteItem();
    QCOMPARE(count(c, u"L02"_s), 1);
}

// The program lists open through their hook, another window on every call; the additional
// information through its command, not at all without classes.
void tst_programlists::openers()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    custody::installItemLists();
    const auto cleanUp = qScopeGuard([] {
        for (const QString &form : {u"SetupList"_s, u"List02"_s})
            for (const auto &open : test::openForms(form))
                delete open.data();
    });
    access::OpenSetupLists();
    access::OpenSetupLists();
    QCOMPARE(test::openForms(u"SetupList"_s).size(), 2);

    s.prompts.clear();
    access::RunOpener(u"List02"_s);
    QVERIFY(test::openForms(u"List02"_s).isEmpty());
    QCOMPARE(s.prompts.boxTexts(), QStringList{u"No records for asset classes."_s});
    addClasses(server.db.connection());
    access::RunOpener(u"List02"_s);
    QCOMPARE(test::openForms(u"List02"_s).size(), 1);
}

// A user holding another list's rights cannot save an item on the server.
void tst_programlists::serverRights()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    test::seedPeople(c);
    addClasses(c);
    s.session.reset();
    for (const custody::ItemListsScreen *screen : {&custody::TSetupList(), &custody::TList02()}) {
        for (const QString &key : {u"Custody_status"_s, screen->key}) {
            auto user = server.screenUserSession(key);
            access::CurrentUser() = {};
            access::UserScreenRights().clear();
            ItemListsModel m(*screen);
            QVERIFY(m.open());
            m.items().append();
            m.items().fieldByName(u"Name_e"_s)->setAsString(u"Extra"_s);
            post(m.items());
            QCOMPARE(count(c, screen->itemsTable + u" WHERE Name_e = 'Extra'"_s),
                     key == screen->key ? 1 : 0);
            c.exec(u"DELETE FROM "_s + screen->itemsTable + u" WHERE Name_e = 'Extra'"_s);
        }
    }
}

void tst_programlists::screenshots()
{
    if (test::currentEngine() != db::Engine::SQLite)
        QSKIP("the screens look the same on both engines");
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    test::seedPeople(c);
    addClasses(c);
    c.exec(
        u"INSERT INTO L02 (Item_id, Name_a, Name_e, Class_id) VALUES (1, 'اللون', 'Colour', 1)"_s);
    for (const custody::ItemListsScreen *screen : {&custody::TSetupList(), &custody::TList02()}) {
        const QPointer<custody::TItemListsScreen> w = custody::OpenItemLists(*screen);
        QVERIFY(w);
        QVERIFY(!test::saveScreenshots(w, screen->formName).contains(QString()));
        delete w.data();
    }
}

} // namespace programlists_test

NV_TEST_MAIN(programlists_test::tst_programlists)
#include "tst_programlists.moc"
