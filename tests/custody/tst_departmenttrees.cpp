// The departments and locations trees on the tree card and the department picker, on a real
// server on both engines: numbering and codes taken at the save, the save checks, the deletion
// steps, rights on the client and on the server, two clients adding at once, the openers, the
// picker through its real window and through scripted answers, and screenshots.
#include "client/custody/CustodyScreens.h"
#include "client/custody/DepartmentPicker.h"
#include "client/custody/DepartmentTrees.h"
#include "client/foundation/access/CommandOpeners.h"
#include "client/foundation/access/Hooks.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardLabels.h"
#include "client/frames/picker/Picker.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/dataaware/DbLists.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "tests/custody/CustodyScreenFixture.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/support/TestMain.h"

#include <QPointer>
#include <QProcess>
#include <QtTest>

namespace departmenttrees_test {

using namespace norvane;
using namespace Qt::StringLiterals;
using norvane::custody::DepartmentTreeModel;
using norvane::custody::LocationTreeModel;
using norvane::data::DataSetState;
using norvane::frames::tree::TreeCard;
using norvane::frames::tree::TreeCardModel;
using test::post;
using test::scalar;

namespace {

const QString NoPermission = u"You do not have permission to do this task"_s;

// Employee 14 "Mona", in no department yet.
void seedEmployee(db::Connection &c)
{
    c.exec(u"INSERT INTO Employees (Emp_id, Emp_Code, Firm_id, Name_a, Name_e) VALUES"
           " (14, '14', 0, 'منى', 'Mona')"_s);
}

// Head office 1 ("01") with Sales 2 ("11") and Stores 3 ("13") under it.
void seedDepartments(db::Connection &c)
{
    c.exec(u"INSERT INTO Firms (Firm_ID, Firm_Code, Parent_id, Desc_Name_a, Desc_Name_e) VALUES"
           " (1, '01', 0, 'الإدارة العامة', 'Head office'),"
           " (2, '11', 1, 'المبيعات', 'Sales'), (3, '13', 1, 'المخازن', 'Stores')"_s);
}

// "id/code/parent" of a stored department; "-" when there is none.
QString department(db::Connection &c, int id)
{
    const db::Result r =
        c.query(u"SELECT Firm_Code, Parent_id FROM Firms WHERE Firm_ID = ?"_s, {id});
    if (r.isEmpty())
        return u"-"_s;
    return QString::number(id) + u'/' + r.value(0, 0).toString() + u'/'
           + QString::number(r.money(0, 1).raw() / Currency::Scale);
}

void setNames(TreeCardModel &m, const QString &a, const QString &e)
{
    m.field(m.screen().nameA)->setAsString(a);
    m.field(m.screen().nameE)->setAsString(e);
}

bool goTo(TreeCardModel &m, int node)
{
    return m.dataSet().locate(m.screen().keyField, node);
}

int count(db::Connection &c, const QString &table)
{
    return scalar(c, u"SELECT COUNT(*) FROM "_s + table).toInt();
}

// On a real display (Xvfb) the screen itself, as a user sees it, beside the window's picture.
void grabScreen(QWidget *window, const QString &name, bool arabic)
{
    if (QGuiApplication::platformName() != u"xcb")
        return;
    window->move(40, 40); // the frame's title bar stays on the screen
    window->activateWindow();
    QTest::qWait(800);
    QProcess shot;
    shot.start(u"import"_s, {u"-window"_s, u"root"_s,
                             test::screenshotDir() + u'/' + name
                                 + (arabic ? u"_ar_screen.png"_s : u"_en_screen.png"_s)});
    QVERIFY(shot.waitForFinished(60000));
}

QList<QPointer<TreeCard>> openTrees(const QString &formName)
{
    QList<QPointer<TreeCard>> trees;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<TreeCard *>(w); t && t->objectName() == formName)
            trees << t;
    return trees;
}

} // namespace

class tst_departmenttrees : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }
    void texts();
    void departmentsAdding();
    void departmentsDeleting_data();
    void departmentsDeleting();
    void rightsAndKeys();
    void twoClientsAdding();
    void serverRights();
    void locations();
    void openers();
    void picker_data();
    void picker();
    void scriptedPicker();
    void screenshots();

private:
    // One server per engine; what the cases change is put back before each case.
    test::CustodyScreenServers m_servers{test::securityDatabase(), test::custodyMasterTables()};
};

// Both trees carry the messages the tree card asks for and their tree's SQL; the titles.
void tst_departmenttrees::texts()
{
    for (const frames::tree::TreeScreen *tree :
         {&DepartmentTreeModel::treeScreen(), &LocationTreeModel::treeScreen()}) {
        const auto &t = clientui::ScreenTexts::of(tree->texts);
        for (int id : {100, 101, 102, 104, 105})
            QVERIFY2(t.hasMessage(id), qPrintable(tree->texts + QString::number(id)));
        QVERIFY(t.msg1(1).contains(tree->table));
        QCOMPARE(t.captionE(), u"Departments tree"_s);
    }
    const auto &locations = frames::card::CardLabels::of(u"List04"_s);
    QCOMPARE(locations.english(u"title"_s), u"Locations"_s);
    QCOMPARE(locations.arabic(u"title"_s), u"الأقسام والمواقع"_s);
    QCOMPARE(clientui::ScreenTexts::of(u"Dep_Select"_s).captionE(), u" Select department"_s);
}

// Add waits for a first node; Main makes node 1 "01"; children take the parent's number and the
// highest sibling + 1; a cleared code takes the number; a typed code stays; no name: 104.
void tst_departmenttrees::departmentsAdding()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    seedEmployee(c);
    TreeCard card(std::make_unique<DepartmentTreeModel>());
    TreeCardModel &m = card.model();
    QVERIFY(m.dataSet().isActive());
    QVERIFY(!card.btn_Add->isEnabled());
    QVERIFY(!card.mAddDept->isEnabled());
    QVERIFY(card.btn_Print->isHidden());
    QCOMPARE(card.mAddMain->text(), u"Add Main"_s);

    card.mAddMain->trigger();
    QCOMPARE(m.dataSet().state(), DataSetState::Insert);
    QCOMPARE(card.box(u"Firm_Code"_s)->text(), u"01"_s);
    setNames(m, QString(), u"Head office"_s);
    QVERIFY(post(m.dataSet()));
    QCOMPARE(department(c, 1), u"1/01/0"_s);
    QCOMPARE(scalar(c, u"SELECT Desc_Name_a FROM Firms WHERE Firm_ID = 1"_s).toString(),
             u"Head office"_s);
    QVERIFY(card.btn_Add->isEnabled());

    QVERIFY(goTo(m, 1));
    card.btn_Add->click();
    setNames(m, u"المبيعات"_s, u"Sales"_s);
    QVERIFY(post(m.dataSet()));
    QCOMPARE(department(c, 2), u"2/11/1"_s);
    QVERIFY(goTo(m, 1));
    m.add();
    setNames(m, u"المخازن"_s, u"Stores"_s);
    QVERIFY(post(m.dataSet()));
    QCOMPARE(department(c, 3), u"3/13/1"_s);

    QVERIFY(goTo(m, 3));
    m.dataSet().edit();
    m.field(u"Firm_Code"_s)->setAsString(QString());
    QVERIFY(post(m.dataSet()));
    QCOMPARE(department(c, 3), u"3/3/1"_s);

    // A typed code stays; the number is still the next one.
    QVERIFY(goTo(m, 2));
    m.add();
    m.field(u"Firm_Code"_s)->setAsString(u"S-1"_s);
    setNames(m, u"فرع"_s, u"Branch"_s);
    QVERIFY(post(m.dataSet()));
    QCOMPARE(department(c, 4), u"4/S-1/2"_s);

    s.prompts.clear();
    m.addMain();
    QVERIFY(!post(m.dataSet()));
    QCOMPARE(s.prompts.boxTexts(), QStringList{u"Incorrect name."_s});
    QCOMPARE(m.dataSet().state(), DataSetState::Insert);
    m.dataSet().cancel();
    QCOMPARE(count(c, u"Firms"_s), 4);
}

void tst_departmenttrees::departmentsDeleting_data()
{
    QTest::addColumn<int>("node");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QString>("left"); // the departments stored afterwards
    const QString question = u"Attempt to delete item (11 - Sales). Are you sure?"_s;
    QTest::newRow("main node with children")
        << 1 << true
        << QStringList{u"Can't delete this records because there are child records."_s} << "1 2 3";
    QTest::newRow("employee's department")
        << 3 << true << QStringList{u"Can't delete this record because it is already used."_s}
        << "1 2 3";
    QTest::newRow("leaf, No") << 2 << false << QStringList{question} << "1 2 3";
    QTest::newRow("leaf, Yes") << 2 << true << QStringList{question} << "1 3";
}

// Children at any depth refuse with 100, employees with 101; otherwise 102 asks first.
void tst_departmenttrees::departmentsDeleting()
{
    QFETCH(int, node);
    QFETCH(bool, yes);
    QFETCH(QStringList, asked);
    QFETCH(QString, left);
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    seedEmployee(c);
    seedDepartments(c);
    c.exec(u"UPDATE Employees SET Firm_id = 3 WHERE Emp_id = 14"_s);
    DepartmentTreeModel m;
    QVERIFY(m.load());
    QVERIFY(goTo(m, node));
    s.prompts.answerYes = yes;
    try {
        m.deleteCurrent();
    } catch (const n47::EAbort &) {
    }
    QStringList texts = s.prompts.texts();
    for (QString &t : texts)
        t = t.trimmed();
    QCOMPARE(texts, asked);
    QStringList stored;
    const db::Result r = c.query(u"SELECT Firm_ID FROM Firms ORDER BY Firm_ID"_s);
    for (int row = 0; row < r.rowCount(); ++row)
        stored << QString::number(r.money(row, 0).raw() / Currency::Scale);
    QCOMPARE(stored.join(u' '), left);
}

// Esc released while a node is typed keeps the window, and closes it once cancelled; without
// the Add right neither Add nor Main starts a node.
void tst_departmenttrees::rightsAndKeys()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    seedDepartments(c);
    QPointer<TreeCard> card = custody::TDepTree();
    QVERIFY(card);
    card->btn_Add->click();
    QCOMPARE(card->model().dataSet().state(), DataSetState::Insert);
    QTest::keyClick(card, Qt::Key_Escape);
    QVERIFY(card);
    card->btn_Cancel->click();
    QTest::keyClick(card, Qt::Key_Escape);
    QTRY_VERIFY(card.isNull());

    s.rights(DepartmentTreeModel::ScreenKey, true, false, true, true);
    DepartmentTreeModel m;
    QVERIFY(m.load());
    s.prompts.clear();
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, m.addMain());
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, m.add());
    QCOMPARE(s.prompts.boxTexts(), (QStringList{NoPermission, NoPermission}));
    QCOMPARE(m.dataSet().state(), DataSetState::Browse);
    QCOMPARE(count(c, u"Firms"_s), 3);
}

// Two clients start a main node each before either saves: both were offered the code "02"; the
// numbers and the untouched codes are taken as they save.
void tst_departmenttrees::twoClientsAdding()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    seedDepartments(c);
    auto other = server.adminSession();
    s.session->use();
    DepartmentTreeModel first;
    QVERIFY(first.load());
    first.addMain();
    setNames(first, u"فرع جدة"_s, u"Jeddah"_s);
    other->use();
    DepartmentTreeModel second;
    QVERIFY(second.load());
    second.addMain();
    QCOMPARE(second.field(u"Firm_Code"_s)->asString(), u"02"_s);
    setNames(second, u"فرع مكة"_s, u"Makkah"_s);

    s.session->use();
    QVERIFY(post(first.dataSet()));
    other->use();
    QVERIFY(post(second.dataSet()));
    QCOMPARE(department(c, 4), u"4/02/0"_s);
    QCOMPARE(department(c, 5), u"5/05/0"_s);
    QCOMPARE(scalar(c, u"SELECT Desc_Name_e FROM Firms WHERE Firm_ID = 5"_s).toString(),
             u"Makkah"_s);
    QCOMPARE(s.prompts.texts(), QStringList());
    s.session->use();
}

// The trees save through their own providers: a user holding only the locations' rights cannot
// save a department on the server, whatever his client does.
void tst_departmenttrees::serverRights()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    s.session.reset();
    auto seller = server.screenUserSession(LocationTreeModel::ScreenKey);
    LocationTreeModel locations;
    QVERIFY(locations.load());
    locations.addMain();
    setNames(locations, u"المستودع"_s, u"Warehouse"_s);
    QVERIFY(post(locations.dataSet()));
    QCOMPARE(count(c, u"L04"_s), 1);

    // The client's own check passes (the key is unknown to its rights), the server's refuses.
    access::CurrentUser() = {};
    access::UserScreenRights().clear();
    DepartmentTreeModel departments;
    QVERIFY(departments.load());
    departments.addMain();
    setNames(departments, u"الإدارة"_s, u"Head office"_s);
    post(departments.dataSet());
    QCOMPARE(count(c, u"Firms"_s), 0);
}

// Locations: numbered at the save under the chosen parent unless a number is typed; a parent is
// refused with 100 and no question, a leaf goes at once.
void tst_departmenttrees::locations()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    TreeCard card(std::make_unique<LocationTreeModel>());
    TreeCardModel &m = card.model();
    card.btn_Main->click();
    setNames(m, u"المقر"_s, u"Head office"_s);
    QVERIFY(post(m.dataSet()));
    QVERIFY(goTo(m, 1));
    card.btn_Add->click();
    setNames(m, u"المستودع"_s, QString());
    QVERIFY(post(m.dataSet()));
    QCOMPARE(scalar(c, u"SELECT Parent_id FROM L04 WHERE Item_id = 2"_s).toInt(), 1);
    QCOMPARE(scalar(c, u"SELECT Name_e FROM L04 WHERE Item_id = 2"_s).toString(), u"المستودع"_s);

    s.prompts.clear();
    s.prompts.answerYes = false;
    QVERIFY(goTo(m, 1));
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, m.deleteCurrent());
    QCOMPARE(s.prompts.texts(),
             QStringList{u"Can't delete this records because there are child records."_s});
    QVERIFY(goTo(m, 2));
    QVERIFY(m.deleteCurrent());
    QCOMPARE(s.prompts.texts().size(), 1);
    QCOMPARE(count(c, u"L04"_s), 1);

    // A typed number stays.
    m.addMain();
    m.field(u"Item_id"_s)->setAsInteger(9);
    setNames(m, u"الفرع"_s, u"Branch"_s);
    QVERIFY(post(m.dataSet()));
    QCOMPARE(scalar(c, u"SELECT Name_e FROM L04 WHERE Item_id = 9"_s).toString(), u"Branch"_s);
}

// The hook and the command open another window on every call while the Open right holds.
void tst_departmenttrees::openers()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    custody::installDepartmentTrees();
    const auto cleanUp = qScopeGuard([] {
        for (const QString &form : {u"DepTree"_s, u"List04"_s})
            for (const auto &tree : openTrees(form))
                delete tree.data();
    });
    access::OpenDepartmentsTree();
    access::OpenDepartmentsTree();
    access::RunOpener(u"List04"_s);
    QCOMPARE(openTrees(u"DepTree"_s).size(), 2);
    QCOMPARE(openTrees(u"List04"_s).size(), 1);
    QCOMPARE(openTrees(u"DepTree"_s).first()->windowTitle(), u"Departments tree"_s);

    for (const auto &tree : openTrees(u"DepTree"_s))
        delete tree.data();
    s.rights(DepartmentTreeModel::ScreenKey, false, true, true, true);
    access::OpenDepartmentsTree();
    QVERIFY(openTrees(u"DepTree"_s).isEmpty());
    QVERIFY(s.prompts.boxTexts().isEmpty());
}

void tst_departmenttrees::picker_data()
{
    QTest::addColumn<bool>("seeded");
    QTest::addColumn<bool>("broken"); // the departments cannot be read
    QTest::addColumn<bool>("arabic");
    QTest::addColumn<int>("node"); // 0: Cancel
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("name");
    QTest::newRow("Cancel") << true << false << false << 0 << 0 << QString();
    QTest::newRow("Sales in English") << true << false << false << 2 << 2 << "Sales";
    QTest::newRow("Sales in Arabic")
        << true << false << true << 2 << 2 << QStringLiteral("المبيعات");
    QTest::newRow("OK on an empty tree") << false << false << false << -1 << 0 << QString();
    QTest::newRow("load failure, OK") << false << true << false << -1 << 0 << QString();
}

// The real window: the tree of Firms, OK on the chosen node, Cancel; a failed load is shown
// and the window opens empty.
void tst_departmenttrees::picker()
{
    QFETCH(bool, seeded);
    QFETCH(bool, broken);
    QFETCH(bool, arabic);
    QFETCH(int, node);
    QFETCH(int, answer);
    QFETCH(QString, name);
    // A server of its own: a row drops the departments table.
    NV_CUSTODY_SCREENS(server, s);
    if (seeded)
        seedDepartments(server.db.connection());
    if (broken)
        server.db.connection().exec(u"DROP TABLE Firms"_s);
    const test::ScopedGlobal<bool> language{n47::IsRightToLeft, n47::SetRightToLeft, arabic};
    int nodes = -1;
    test::DialogDriver<QDialog> driver;
    driver.then([&](QDialog *d) {
        QCOMPARE(d->objectName(), u"DepSelect"_s);
        auto *tree = d->findChild<n47::Tk47dbTreeView *>(u"Firms"_s);
        QVERIFY(tree);
        nodes = 0;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            ++nodes;
        if (node > 0)
            QVERIFY(tree->SelectItem(node));
        auto *pick = static_cast<frames::picker::Picker *>(d);
        node == 0 ? pick->CancelClick() : pick->OkClick();
    });
    QString picked = u"-"_s;
    const Currency id = custody::PickDepartment(picked);
    QVERIFY(driver.finished());
    QCOMPARE(nodes, seeded ? 3 : 0);
    QCOMPARE(id, Currency::fromUnits(answer));
    QCOMPARE(picked, name);
    QCOMPARE(s.prompts.boxTexts().size(), broken ? 1 : 0);
}

// Screens that pick a department are answered from a script, without a window.
void tst_departmenttrees::scriptedPicker()
{
    frames::picker::ScopedPickerAnswers answers;
    answers.push(
        {{u"Firm_id"_s, 2}, {u"Desc_Name_a"_s, u"المبيعات"_s}, {u"Desc_Name_e"_s, u"Sales"_s}});
    answers.pushCancel();
    QString name;
    QCOMPARE(custody::PickDepartment(name), Currency::fromUnits(2));
    QCOMPARE(name, u"Sales"_s);
    QCOMPARE(custody::PickDepartment(name), Currency());
    QCOMPARE(name, QString());
    QCOMPARE(answers.calls().size(), 2);
    QCOMPARE(answers.calls().first().picker, u"DepSelect"_s);
}

void tst_departmenttrees::screenshots()
{
    if (test::currentEngine() != db::Engine::SQLite)
        QSKIP("the screens look the same on both engines");
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    seedDepartments(c);
    c.exec(u"INSERT INTO L04 (Item_id, Name_a, Name_e, Parent_id) VALUES"
           " (1, 'المقر', 'Head office', 0), (2, 'المستودع', 'Warehouse', 1)"_s);
    for (const bool locations : {false, true}) {
        const QString name = locations ? u"List04"_s : u"DepTree"_s;
        QPointer<TreeCard> card = locations ? custody::TList04() : custody::TDepTree();
        QVERIFY(card);
        const QStringList files = test::saveScreenshots(card, name);
        QVERIFY(!files.contains(QString()));
        for (const bool arabic : {false, true}) {
            const test::ScopedGlobal<bool> language{n47::IsRightToLeft, n47::SetRightToLeft,
                                                    false};
            test::showInLanguage(language, card, arabic);
            grabScreen(card, name, arabic);
        }
        delete card.data();
    }
    for (const bool arabic : {false, true}) {
        const test::ScopedGlobal<bool> language{n47::IsRightToLeft, n47::SetRightToLeft, arabic};
        bool saved = false;
        test::DialogDriver<QDialog> driver;
        driver.then([&](QDialog *d) {
            saved = d->grab().save(test::screenshotDir() + u"/DepSelect"_s
                                   + (arabic ? u"_ar.png"_s : u"_en.png"_s));
            grabScreen(d, u"DepSelect"_s, arabic);
            static_cast<frames::picker::Picker *>(d)->CancelClick();
        });
        QString name;
        custody::PickDepartment(name);
        QVERIFY(saved);
    }
}

} // namespace departmenttrees_test

NV_TEST_MAIN(departmenttrees_test::tst_departmenttrees)
#include "tst_departmenttrees.moc"
