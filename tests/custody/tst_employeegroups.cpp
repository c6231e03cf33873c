// The employee groups on a real server on both engines: a group written by an insert and then
// by an update keyed by its old number (names with apostrophes intact, members keeping their
// number), the members' toolbar with the scripted employee picker, the membership screen's moves
// of selected rows and of all employees without a group, the openers, and the server's rights on
// what the screens write.
#include "client/custody/CustodyPickers.h"
#include "client/custody/EmployeeGroupsScreens.h"
#include "client/foundation/access/Hooks.h"
#include "client/frames/picker/Picker.h"
#include "library/generations/data/grid/N52Grids.h"
#include "tests/custody/EmployeesFixture.h"
#include "tests/support/TestMain.h"

#include <QAbstractButton>
#include <QItemSelectionModel>
#include <QPointer>
#include <QtTest>

namespace employeegroups_test {

using namespace norvane;
using namespace Qt::StringLiterals;
using custody::GroupEditModel;
using custody::GroupsListModel;
using norvane::data::DataSetState;
using test::post;
using test::scalar;

namespace {

QString groupIds(db::Connection &c)
{
    QStringList ids;
    const db::Result rows = c.query(u"SELECT Group_id FROM Table_02 ORDER BY Group_id"_s);
    for (qsizetype row = 0; row < rows.rowCount(); ++row)
        ids << QString::number(rows.integer(row, 0));
    return ids.join(u',');
}

// Each employee's group, "id:group" in number order.
QString groupsOf(db::Connection &c)
{
    QStringList pairs;
    const db::Result rows = c.query(u"SELECT Emp_id, Group_id FROM Employees ORDER BY Emp_id"_s);
    for (qsizetype row = 0; row < rows.rowCount(); ++row)
        pairs << QString::number(rows.money(row, 0).raw() / Currency::Scale) + u':'
                     + QString::number(rows.integer(row, 1));
    return pairs.join(u' ');
}

void click(QWidget *button)
{
    QVERIFY(button);
    auto *b = qobject_cast<QAbstractButton *>(button);
    QVERIFY(b);
    QVERIFY(b->isEnabled());
    b->click();
}

void selectRows(n47::TsDBGridMod *grid, const QList<int> &rows)
{
    grid->selectionModel()->clearSelection();
    for (int row : rows)
        grid->selectionModel()->select(grid->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

} // namespace

class tst_employeegroups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }
    void saving();
    void refusals_data();
    void refusals();
    void members();
    void membership();
    void openers();
    void serverRights();
    void screenshots();

private:
    // One server per engine; what the cases change is put back before each case.
    test::CustodyScreenServers m_servers{test::securityDatabase(), test::custodyMasterTables()};
};

// The first group is inserted as 1; a new name with an apostrophe updates it intact; a new
// number renumbers the group only, its member keeps the old one.
void tst_employeegroups::saving()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    test::seedPeople(c);
    GroupsListModel m;
    QVERIFY(m.open());
    QVERIFY(m.groups().isEmpty());

    m.groups().append();
    QCOMPARE(m.groups().fieldByName(u"Group_id"_s)->asInteger(), 1);
    m.groups().fieldByName(u"Name_e"_s)->setAsString(u"Drivers"_s);
    QVERIFY(post(m.groups()));
    QCOMPARE(groupIds(c), u"1"_s);
    QCOMPARE(scalar(c, u"SELECT Name_a FROM Table_02"_s).toString(), u"Drivers"_s);
    QCOMPARE(m.currentGroup(), 1);

    m.groups().edit();
    m.groups().fieldByName(u"Name_e"_s)->setAsString(u"Ali's team"_s);
    QVERIFY(post(m.groups()));
    QCOMPARE(groupIds(c), u"1"_s);
    QCOMPARE(scalar(c, u"SELECT Name_e FROM Table_02"_s).toString(), u"Ali's team"_s);

    test::addEmployee(c, 1, 2, 1, u"Ali"_s);
    m.reloadMembers();
    QCOMPARE(m.members().recordCount(), 1);
    m.groups().edit();
    m.groups().fieldByName(u"Group_id"_s)->setAsInteger(5);
    QVERIFY(post(m.groups()));
    QCOMPARE(groupIds(c), u"5"_s);
    QCOMPARE(m.currentGroup(), 5);
    QCOMPARE(groupsOf(c), u"1:1"_s);
    QVERIFY(m.members().isEmpty());
}

void tst_employeegroups::refusals_data()
{
    QTest::addColumn<bool>("add");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("del");
    QTest::addColumn<QString>("refused");
    QTest::newRow("no names") << true << true << true << "names";
    QTest::newRow("no Add right") << false << true << true << "add";
    QTest::newRow("no Edit right") << true << false << true << "edit";
    QTest::newRow("no Delete right") << true << true << false << "delete";
}

// Blank names, and each missing right, leave the table as it was; a refused save stays in edit.
void tst_employeegroups::refusals()
{
    QFETCH(bool, add);
    QFETCH(bool, edit);
    QFETCH(bool, del);
    QFETCH(QString, refused);
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    c.exec(u"INSERT INTO Table_02 (Group_id, Name_a, Name_e) VALUES (3, 'أ', 'A')"_s);
    s.rights(GroupsListModel::ScreenKey, true, add, edit, del);
    GroupsListModel m;
    QVERIFY(m.open());
    s.prompts.clear();
    const QString permission = u"You do not have permission to do this task"_s;
    if (refused == u"names") {
        m.groups().append();
        QVERIFY(!post(m.groups()));
        QCOMPARE(s.prompts.boxTexts(), QStringList{u"Incorrect group name."_s});
        QCOMPARE(m.groups().state(), DataSetState::Insert);
    } else if (refused == u"add") {
        QVERIFY_THROWS_EXCEPTION(n47::EAbort, m.groups().append());
        QCOMPARE(s.prompts.boxTexts(), QStringList{permission});
    } else if (refused == u"edit") {
        QVERIFY_THROWS_EXCEPTION(n47::EAbort, m.groups().edit());
        QCOMPARE(s.prompts.boxTexts(), QStringList{permission});
    } else {
        QVERIFY_THROWS_EXCEPTION(n47::EAbort, m.groups().deleteRecord());
        QCOMPARE(s.prompts.boxTexts(), QStringList{permission});
    }
    QCOMPARE(groupIds(c), u"3"_s);
}

// The members' toolbar: the picker's employee joins, Select finds a member or says 100, the
// current member leaves, then all leave; a deleted group leaves its members' number alone.
void tst_employeegroups::members()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    test::seedPeople(c);
    c.exec(u"INSERT INTO Table_02 (Group_id, Name_a, Name_e) VALUES (1, 'سائقون', 'Drivers')"_s);
    test::addEmployee(c, 1, 2, 0, u"Ali"_s);
    test::addEmployee(c, 2, 2, 1, u"Omar"_s);
    test::addEmployee(c, 3, 1, 0, u"Mona"_s);
    custody::installEmployeePicker();
    const QPointer<custody::TGroupsList> w = custody::OpenEmployeeGroupsScreen();
    QVERIFY(w);
    const auto cleanUp = qScopeGuard([&w] { delete w.data(); });
    QCOMPARE(w->model().members().recordCount(), 1);

    frames::picker::ScopedPickerAnswers answers;
    answers.push({{u"Emp_id"_s, 3}});
    answers.pushCancel();
    click(w->button(u"btn_Add2"_s));
    QCOMPARE(groupsOf(c), u"1:0 2:1 3:1"_s);
    click(w->button(u"btn_Add2"_s));
    QCOMPARE(groupsOf(c), u"1:0 2:1 3:1"_s);
    QCOMPARE(answers.calls().size(), 2);
    QCOMPARE(w->model().members().recordCount(), 2);

    s.prompts.clear();
    w->jumpTo(u"99"_s);
    QCOMPARE(s.prompts.boxTexts(), QStringList{u"Employee number not found."_s});
    w->jumpTo(u"3"_s);
    QCOMPARE(w->model().members().fieldByName(u"Emp_id"_s)->asInteger(), 3);
    click(w->button(u"btn_Del2"_s));
    QCOMPARE(groupsOf(c), u"1:0 2:1 3:0"_s);
    click(w->button(u"btn_DelAll"_s));
    QCOMPARE(groupsOf(c), u"1:0 2:0 3:0"_s);
    QVERIFY(!w->button(u"btn_DelAll"_s)->isEnabled());

    c.exec(u"UPDATE Employees SET Group_id = 1 WHERE Emp_id = 2"_s);
    w->model().groups().deleteRecord();
    QCOMPARE(groupIds(c), QString());
    QCOMPARE(groupsOf(c), u"1:0 2:1 3:0"_s);
}

// Selected rows join and leave in one statement each; Add all takes every employee of group 0
// and no member of another group.
void tst_employeegroups::membership()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    test::seedPeople(c);
    test::addEmployee(c, 1, 2, 0, u"Ali"_s);
    test::addEmployee(c, 2, 2, 0, u"Omar"_s);
    test::addEmployee(c, 3, 1, 0, u"Mona"_s);
    test::addEmployee(c, 4, 1, 7, u"Sami"_s);
    test::addEmployee(c, 5, 1, 0, u"Huda"_s);
    const QPointer<custody::TGroupEdit> w = custody::OpenGroupEmployeesScreen(1);
    QVERIFY(w);
    const auto cleanUp = qScopeGuard([&w] { delete w.data(); });
    QCOMPARE(w->model().withoutGroup().recordCount(), 4);

    selectRows(w->G1, {0, 2});
    click(w->button(u"btn_Add"_s));
    QCOMPARE(groupsOf(c), u"1:1 2:0 3:1 4:7 5:0"_s);
    QCOMPARE(w->model().members().recordCount(), 2);
    QVERIFY(w->G1->SelectedDataRows().isEmpty());

    selectRows(w->G2, {1});
    click(w->button(u"btn_Del"_s));
    QCOMPARE(groupsOf(c), u"1:1 2:0 3:0 4:7 5:0"_s);

    click(w->button(u"btn_AddAll"_s));
    QCOMPARE(groupsOf(c), u"1:1 2:1 3:1 4:7 5:1"_s);
    QVERIFY(w->model().withoutGroup().isEmpty());
    click(w->button(u"btn_DelAll"_s));
    QCOMPARE(groupsOf(c), u"1:0 2:0 3:0 4:7 5:0"_s);
}

// The groups opener goes through its hook; a second membership opener for another group brings
// the open one forward unchanged; without the Open right nothing opens.
void tst_employeegroups::openers()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    test::seedPeople(server.db.connection());
    custody::installEmployeeGroups();
    const auto cleanUp = qScopeGuard([] {
        for (const QString &form : {u"GroupsList"_s, u"GroupEdit"_s})
            for (const auto &open : test::openForms(form))
                delete open.data();
    });
    access::OpenEmployeeGroups();
    access::OpenEmployeeGroups();
    QCOMPARE(test::openForms(u"GroupsList"_s).size(), 1);

    custody::TGroupEdit *first = custody::OpenGroupEmployeesScreen(1);
    QVERIFY(first);
    QCOMPARE(custody::OpenGroupEmployeesScreen(2), first);
    QCOMPARE(first->model().group(), 1);
    QCOMPARE(test::openForms(u"GroupEdit"_s).size(), 1);
    delete first;

    s.rights(GroupEditModel::ScreenKey, false, true, true, true);
    QVERIFY(!custody::OpenGroupEmployeesScreen(1));
    QVERIFY(test::openForms(u"GroupEdit"_s).isEmpty());
}

// A user holding another screen's rights can neither add a group nor move an employee into
// one on the server; the groups screen's own rights allow both.
void tst_employeegroups::serverRights()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    test::seedPeople(c);
    test::addEmployee(c, 1, 2, 0, u"Ali"_s);
    c.exec(u"INSERT INTO Table_02 (Group_id, Name_a, Name_e) VALUES (1, 'أ', 'A')"_s);
    s.session.reset();
    for (const QString &key : {u"Custody_status"_s, GroupsListModel::ScreenKey}) {
        auto user = server.screenUserSession(key);
        access::CurrentUser() = {};
        access::UserScreenRights().clear();
        GroupsListModel m;
        QVERIFY(m.open());
        m.addMember(u"1"_s);
        m.groups().append();
        m.groups().fieldByName(u"Name_e"_s)->setAsString(u"Guards"_s);
        post(m.groups());
        const bool allowed = key == GroupsListModel::ScreenKey;
        QCOMPARE(scalar(c, u"SELECT COUNT(*) FROM Table_02 WHERE Name_e = 'Guards'"_s).toInt(),
                 allowed ? 1 : 0);
        QCOMPARE(groupsOf(c), allowed ? u"1:1"_s : u"1:0"_s);
    }
}

void tst_employeegroups::screenshots()
{
    if (test::currentEngine() != db::Engine::SQLite)
        QSKIP("the screens look the same on both engines");
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    test::seedPeople(c);
    c.exec(u"INSERT INTO Table_02 (Group_id, Name_a, Name_e) VALUES (1, 'سائقون', 'Drivers')"_s);
    test::addEmployee(c, 1, 2, 1, u"Ali"_s);
    test::addEmployee(c, 2, 2, 0, u"Omar"_s);
    const QPointer<custody::TGroupsList> groups = custody::OpenEmployeeGroupsScreen();
    QVERIFY(groups);
    QVERIFY(!test::saveScreenshots(groups, u"GroupsList"_s).contains(QString()));
    delete groups.data();
    const QPointer<custody::TGroupEdit> edit =
        custody::OpenGroupEmployeesScreen(1, u"سائقون"_s, u"Drivers"_s);
    QVERIFY(edit);
    QVERIFY(!test::saveScreenshots(edit, u"GroupEdit"_s).contains(QString()));
    delete edit.data();
}

} // namespace employeegroups_test

NV_TEST_MAIN(employeegroups_test::tst_employeegroups)
#include "tst_employeegroups.moc"
