// The employees screen on a real server on both engines: a new employee's number, code,
// department and names; the duplicate number; a name with an apostrophe; Find and Go to across
// the departments tree; the managed department or group; moving the selected employees in one
// statement; the digits-only boxes; an employee custody records name kept; no departments.
#include "client/custody/Employees.h"
#include "client/foundation/access/Hooks.h"
#include "client/frames/card/MasterCard.h"
#include "client/frames/picker/Picker.h"
#include "library/components/dataaware/DbLists.h"
#include "library/generations/data/grid/N52Grids.h"
#include "tests/custody/EmployeesFixture.h"
#include "tests/support/TestMain.h"

#include <QLineEdit>
#include <QPointer>
#include <QtTest>

namespace employees_test {

using namespace norvane;
using namespace Qt::StringLiterals;
using norvane::data::DataSetState;
using norvane::frames::card::MasterCard;
using norvane::frames::card::MasterCardModel;
using test::post;
using test::scalar;

namespace {

QVariant stored(db::Connection &c, const QString &column, int id)
{
    return scalar(c, u"SELECT "_s + column + u" FROM Employees WHERE Emp_id = "_s
                         + QString::number(id));
}

int firmOf(db::Connection &c, int id)
{
    return int(c.query(u"SELECT Firm_id FROM Employees WHERE Emp_id = "_s + QString::number(id))
                   .money(0, 0)
                   .raw()
               / Currency::Scale);
}

} // namespace

class tst_employees : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }
    void saving();
    void finding();
    void managedAndMoved();
    void keysAndDeletion();
    void noDepartments();
    void serverRights();
    void refusedByServer();
    void screenshots();

private:
    // One server per engine; what the cases change is put back before each case.
    test::CustodyScreenServers m_servers{test::securityDatabase(), test::custodyMasterTables()};
};

// In department 2 a new employee with only an English name gets number 1, code "1", the
// department and no plan, the name in both columns; "O'Hara" is 2, intact; 2's number changed
// to 1 is refused with 107 and the row stays in edit; saving 2 unchanged passes.
void tst_employees::saving()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    test::seedPeople(c);
    MasterCardModel m(custody::TEmpList());
    QVERIFY2(m.load(0), qPrintable(s.prompts.texts().join(u"|")));
    QVERIFY(m.tree()->locate(u"Firm_ID"_s, QVariant::fromValue(Currency::fromUnits(2))));
    QCOMPARE(m.currentNode(), 2);

    m.dataSet().append();
    m.field(u"Name_e"_s)->setAsString(u"Ali"_s);
    QVERIFY(post(m.dataSet()));
    QCOMPARE(stored(c, u"Emp_Code"_s, 1).toString(), u"1"_s);
    QCOMPARE(firmOf(c, 1), 2);
    QCOMPARE(stored(c, u"Dur_id"_s, 1).toInt(), 0);
    QCOMPARE(stored(c, u"Name_a"_s, 1).toString(), u"Ali"_s);

    m.dataSet().append();
    QCOMPARE(m.field(u"Emp_id"_s)->asLargeInt(), 2);
    m.field(u"Name_e"_s)->setAsString(u"O'Hara"_s);
    QVERIFY(post(m.dataSet()));
    QCOMPARE(stored(c, u"Name_e"_s, 2).toString(), u"O'Hara"_s);

    m.dataSet().edit();
    m.field(u"Emp_id"_s)->setAsInteger(1);
    s.prompts.clear();
    QVERIFY(!post(m.dataSet()));
    QCOMPARE(s.prompts.boxTexts(), QStringList{u"Duplicate Badge id not allowed"_s});
    QCOMPARE(m.dataSet().state(), DataSetState::Edit);
    m.dataSet().cancel();
    QVERIFY(m.locateId(2));
    m.dataSet().edit();
    m.field(u"Title"_s)->setAsString(u"Clerk"_s);
    s.prompts.clear();
    QVERIFY(post(m.dataSet()));
    QVERIFY2(s.prompts.boxTexts().isEmpty(), qPrintable(s.prompts.texts().join(u"|")));
    QCOMPARE(stored(c, u"Title"_s, 2).toString(), u"Clerk"_s);

    m.dataSet().append();
    s.prompts.clear();
    QVERIFY(!post(m.dataSet()));
    QCOMPARE(s.prompts.boxTexts(), QStringList{u"Incorrect employee name."_s});
    m.field(u"Emp_id"_s)->setAsInteger(0);
    m.field(u"Name_e"_s)->setAsString(u"Zero"_s);
    s.prompts.clear();
    QVERIFY(!post(m.dataSet()));
    QCOMPARE(s.prompts.boxTexts(), QStringList{u"Incorrect employee no."_s});
}

// Find "*har*" searches the name of the application's language; Go to finds an employee in
// another department, moving the tree; a number nobody has does nothing.
void tst_employees::finding()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    test::seedPeople(c);
    test::addEmployee(c, 1, 2, 0, u"Ali"_s);
    test::addEmployee(c, 2, 2, 0, u"O''Hara"_s);
    c.exec(u"UPDATE Employees SET Name_a = 'أوهارا' WHERE Emp_id = 2"_s);
    MasterCardModel m(custody::TEmpList());
    QVERIFY2(m.load(0), qPrintable(s.prompts.texts().join(u"|")));
    QCOMPARE(m.currentNode(), 1);
    QVERIFY(m.dataSet().isEmpty());

    QVERIFY(m.findByName(u"*har*"_s));
    QCOMPARE(m.currentId(), 2);
    QCOMPARE(m.currentNode(), 2);
    s.prompts.clear();
    QVERIFY(!m.findByName(u"zz"_s));
    QCOMPARE(s.prompts.boxTexts(), QStringList{u"Employee name doesn't exist."_s});
    {
        const test::ScopedGlobal<bool> arabic{n47::IsRightToLeft, n47::SetRightToLeft, true};
        QVERIFY(!m.findByName(u"*har*"_s));
        QVERIFY(m.findByName(u"*ارا"_s));
    }
    QVERIFY(m.tree()->locate(u"Firm_ID"_s, QVariant::fromValue(Currency::fromUnits(1))));
    QVERIFY(m.findByNumber(2));
    QCOMPARE(m.currentNode(), 2);
    QCOMPARE(m.currentId(), 2);
    s.prompts.clear();
    QVERIFY(!m.findByNumber(99));
    QVERIFY(s.prompts.boxTexts().isEmpty());
    QCOMPARE(m.currentId(), 2);
}

// Managed department 1, then group 1: only the group stays. Moving 1 and 2 to department 1 is
// one statement, and the selection is let go.
void tst_employees::managedAndMoved()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    test::seedPeople(c);
    c.exec(u"INSERT INTO Table_02 (Group_id, Name_a, Name_e) VALUES (1, 'أ', 'A')"_s);
    test::addEmployee(c, 1, 2, 0, u"Ali"_s);
    test::addEmployee(c, 2, 2, 0, u"Omar"_s);
    test::addEmployee(c, 3, 2, 0, u"Mona"_s);
    QPointer<MasterCard> card = new MasterCard(custody::TEmpList());
    const auto cleanUp = qScopeGuard([&card] { delete card.data(); });
    card->show();
    MasterCardModel &m = card->model();
    QVERIFY(m.tree()->locate(u"Firm_ID"_s, QVariant::fromValue(Currency::fromUnits(2))));
    QCOMPARE(m.dataSet().recordCount(), 3);
    m.dataSet().edit();
    m.field(u"IsManager"_s)->setAsBoolean(true);
    m.field(u"Manage_Dept_ID"_s)->setAsInteger(1);
    m.field(u"Manage_Group_ID"_s)->setAsInteger(1);
    QCOMPARE(m.field(u"Manage_Dept_ID"_s)->asLargeInt(), 0);
    QVERIFY(post(m.dataSet()));
    QCOMPARE(stored(c, u"Manage_Group_ID"_s, 1).toInt(), 1);
    QCOMPARE(c.query(u"SELECT Manage_Dept_ID FROM Employees WHERE Emp_id = 1"_s).money(0, 0),
             Currency());

    custody::addMoveMenu(card);
    n47::TsDBGridMod *grid = card->grid();
    grid->selectionModel()->clearSelection();
    for (int row : {0, 1})
        grid->selectionModel()->select(grid->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    frames::picker::ScopedPickerAnswers answers;
    answers.push({{u"Firm_id"_s, 1},
                  {u"Desc_Name_a"_s, u"الإدارة"_s},
                  {u"Desc_Name_e"_s, u"Head office"_s}});
    auto *move = card->findChild<QAction *>(u"M100"_s);
    QVERIFY(move);
    move->trigger();
    QCOMPARE(firmOf(c, 1), 1);
    QCOMPARE(firmOf(c, 2), 1);
    QCOMPARE(firmOf(c, 3), 2);
    QCOMPARE(m.dataSet().recordCount(), 1);
    QVERIFY(grid->SelectedDataRows().size() <= 1);
}

// A letter typed into the number box is dropped; an employee named on a custody receipt is
// not deleted.
void tst_employees::keysAndDeletion()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    test::seedPeople(c);
    test::addEmployee(c, 1, 2, 0, u"Ali"_s);
    test::addEmployee(c, 2, 2, 0, u"Omar"_s);
    c.exec(u"INSERT INTO Custody_Trans_a (Store_id, Firm_id, Emp_id, Trans_type, Trans_id, "
           u"Trans_date)"
           u" VALUES (1, 2, 1, 1, 1, 20240310)"_s);
    QPointer<MasterCard> card = new MasterCard(custody::TEmpList());
    const auto cleanUp = qScopeGuard([&card] { delete card.data(); });
    card->show();
    MasterCardModel &m = card->model();
    QVERIFY(m.tree()->locate(u"Firm_ID"_s, QVariant::fromValue(Currency::fromUnits(2))));
    auto *number = qobject_cast<QLineEdit *>(card->box(u"Emp_id"_s));
    QVERIFY(number);
    number->setFocus();
    number->selectAll();
    QTest::keyClicks(number, u"7a"_s);
    QCOMPARE(number->text(), u"7"_s);
    m.dataSet().cancel();

    QVERIFY(m.locateId(1));
    s.prompts.clear();
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, m.deleteCurrent());
    QCOMPARE(s.prompts.boxTexts(),
             QStringList{u"Can't delete this record because it is already used."_s});
    QVERIFY(m.locateId(2));
    QVERIFY(m.deleteCurrent());
    QCOMPARE(scalar(c, u"SELECT COUNT(*) FROM Employees"_s).toInt(), 1);
}

// Without departments the screen says so and stays closed.
void tst_employees::noDepartments()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    custody::installEmployeesList();
    s.prompts.clear();
    access::OpenEmployeesList();
    QCOMPARE(s.prompts.boxTexts(),
             QStringList{u"No records for departments. Please define departments first."_s});
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(!(w->objectName() == u"EmpList" && w->isVisible()));
}

// A user holding another screen's rights can neither save an employee nor move one on the
// server; the employees screen's own rights allow both.
void tst_employees::serverRights()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    test::seedPeople(c);
    test::addEmployee(c, 1, 2, 0, u"Ali"_s);
    s.session.reset();
    for (const QString &key : {u"Custody_status"_s, u"Emp_List"_s}) {
        auto user = server.screenUserSession(key);
        access::CurrentUser() = {};
        access::UserScreenRights().clear();
        MasterCardModel m(custody::TEmpList());
        QVERIFY(m.load(0));
        m.dataSet().append();
        m.field(u"Name_e"_s)->setAsString(u"Omar"_s);
        post(m.dataSet());
        custody::moveEmployees({1}, 1);
        const bool allowed = key == u"Emp_List";
        QCOMPARE(scalar(c, u"SELECT COUNT(*) FROM Employees WHERE Name_e = 'Omar'"_s).toInt(),
                 allowed ? 1 : 0);
        QCOMPARE(firmOf(c, 1), allowed ? 1 : 2);
    }
}

// A row the database refuses (a trigger here) shows the server's error and comes back into
// insert or edit as typed; nothing is written.
void tst_employees::refusedByServer()
{
    // A server of its own: the refusing triggers stay with it.
    NV_CUSTODY_SCREENS(server, s);
    db::Connection &c = server.db.connection();
    test::seedPeople(c);
    test::addEmployee(c, 1, 2, 0, u"Ali"_s);
    if (test::currentEngine() == db::Engine::SQLite) {
        c.exec(u"CREATE TRIGGER NoBob BEFORE INSERT ON Employees WHEN NEW.Name_e = 'Bob'"
               u" BEGIN SELECT RAISE(ABORT, 'No Bob'); END"_s);
        c.exec(u"CREATE TRIGGER NoBobEdit BEFORE UPDATE ON Employees WHEN NEW.Name_e = 'Bob'"
               u" BEGIN SELECT RAISE(ABORT, 'No Bob'); END"_s);
    } else {
        c.exec(u"CREATE FUNCTION no_bob() RETURNS trigger AS $$ BEGIN IF NEW.Name_e = 'Bob'"
               u" THEN RAISE EXCEPTION 'No Bob'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"_s);
        c.exec(u"CREATE TRIGGER NoBob BEFORE INSERT OR UPDATE ON Employees FOR EACH ROW"
               u" EXECUTE FUNCTION no_bob()"_s);
    }
    MasterCardModel m(custody::TEmpList());
    QVERIFY(m.load(0));
    QVERIFY(m.tree()->locate(u"Firm_ID"_s, QVariant::fromValue(Currency::fromUnits(2))));
    m.dataSet().append();
    m.field(u"Name_e"_s)->setAsString(u"Bob"_s);
    s.prompts.clear();
    post(m.dataSet());
    QCOMPARE(s.prompts.boxTexts().size(), 1);
    QVERIFY(s.prompts.boxTexts().constFirst().contains(u"No Bob"_s));
    QCOMPARE(m.dataSet().state(), DataSetState::Insert);
    QCOMPARE(m.field(u"Name_e"_s)->asString(), u"Bob"_s);
    QCOMPARE(m.field(u"Emp_id"_s)->asLargeInt(), 2);
    QCOMPARE(scalar(c, u"SELECT COUNT(*) FROM Employees"_s).toInt(), 1);
    m.field(u"Name_e"_s)->setAsString(u"Rob"_s);
    QVERIFY(post(m.dataSet()));
    QCOMPARE(stored(c, u"Name_e"_s, 2).toString(), u"Rob"_s);

    QVERIFY(m.locateId(1));
    m.dataSet().edit();
    m.field(u"Name_e"_s)->setAsString(u"Bob"_s);
    s.prompts.clear();
    post(m.dataSet());
    QCOMPARE(s.prompts.boxTexts().size(), 1);
    QCOMPARE(m.dataSet().state(), DataSetState::Edit);
    QCOMPARE(m.currentId(), 1);
    QCOMPARE(stored(c, u"Name_e"_s, 1).toString(), u"Ali"_s);
}

void tst_employees::screenshots()
{
    if (test::currentEngine() != db::Engine::SQLite)
        QSKIP("the screens look the same on both engines");
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    test::seedPeople(c);
    test::addEmployee(c, 1, 1, 0, u"Ali"_s);
    QPointer<MasterCard> card = new MasterCard(custody::TEmpList());
    card->show();
    custody::addMoveMenu(card);
    QVERIFY(!test::saveScreenshots(card, u"EmpList"_s).contains(QString()));
    delete card.data();
}

} // namespace employees_test

NV_TEST_MAIN(employees_test::tst_employees)
#include "tst_employees.moc"
