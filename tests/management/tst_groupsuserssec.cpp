// Users, groups and their rights on a real server, both engines: the group and user editors
// (new rows, flags, the rights grid, passwords that only the server sees), the tree's task
// menu, deletion, the four copy commands and their refusal by the server.
#include "client/foundation/access/Hooks.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/dialogs/FormCalendar.h"
#include "client/foundation/management/GroupsUsersSec.h"
#include "client/foundation/management/GroupsUsersSecFlags.h"
#include "client/foundation/management/GroupsUsersSecGroup.h"
#include "client/foundation/management/GroupsUsersSecPicker.h"
#include "client/foundation/management/GroupsUsersSecUser.h"
#include "client/foundation/management/Management.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/N52Grids.h"
#include "platform/core/Clock.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "tests/dataaccess/DataPathFixture.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/management/ManagementFixture.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/SharedServers.h"
#include "tests/support/TestMain.h"
#include "tests/ui/UiTestSupport.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>
#include <QtTest>

namespace groupsuserssec_test {

using namespace norvane;
using namespace norvane::management;
using test::ClientUserGuard;
using test::featuresOf;
using test::screenRows;

namespace {

constexpr int AllFlags = 63;

bool canLogIn(const test::SecurityServer &server, const QString &name, const QString &password)
{
    auto client = server.connect();
    return client
        ->call("TUserSecurity", "Login_User", {n47::FullEncode(name), n47::FullEncode(password)})
        .value(0)
        .toBool();
}

// The grid's rows: key -> "OAED" letters of the rights held.
QMap<QString, QString> gridRows(TUserDetails &u)
{
    QMap<QString, QString> rows;
    for (const auto &r : u.GridRights())
        rows.insert(r.ScreenKey, QString(r.CanOperate ? "O" : "") + (r.CanAdd ? "A" : "")
                                     + (r.CanEdit ? "E" : "") + (r.CanDel ? "D" : ""));
    return rows;
}

// The buttons of an editor that are enabled, in the order Save, OK, Cancel.
QString enabledButtons(std::initializer_list<const n47::Tk47SpeedButton *> buttons)
{
    QStringList on;
    for (const n47::Tk47SpeedButton *b : buttons) {
        if (b->isEnabled())
            on << b->captionE();
    }
    return on.join(u' ');
}

int rowsNamed(db::Connection &c, const QString &name)
{
    return test::intOf(c, QStringLiteral("SELECT COUNT(*) FROM secUsers WHERE User_name = ?"),
                       {name});
}

} // namespace

class tst_groupsuserssec : public QObject
{
    Q_OBJECT

    // One server per engine; the cases change users, groups and their rights.
    test::SharedServers<test::SecurityServer> m_servers{
        test::securityDatabase(), {QStringLiteral("secUsersList"), QStringLiteral("secUsers")}};

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }
    void initTestCase()
    {
        access::registerClientFoundation();
        management::registerManagement();
        access::RegisterScreen(QStringLiteral("Test_A"), QStringLiteral("Screen A"),
                               QStringLiteral("شاشة أ"));
        access::RegisterScreen(QStringLiteral("Test_B"), QStringLiteral("Screen B"),
                               QStringLiteral("شاشة ب"));
    }

    void newGroupAndItsUsers()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::ProgramSession s(server.asAdmin());
        ClientUserGuard user(4095);
        db::Connection &c = server.db.connection();
        {
            TGroupDetails g;
            QVERIFY(g.Open(0));
            QCOMPARE(g.db()->fieldByName(u"Features")->asInteger(), 4095);
            QCOMPARE(g.db()->fieldByName(u"Parent_id")->asInteger(), 0);
            g.edtName->setText(QStringLiteral("Buyers"));
            QVERIFY(g.Ok());
        }
        QCOMPARE(test::intOf(c, QStringLiteral("SELECT Features FROM secUsers WHERE User_name"
                                               " = 'Buyers' AND Parent_id = 0")),
                 4095);
        // Saving group 3 with two flags gives its user the group's flags.
        TGroupDetails g;
        QVERIFY(g.Open(3));
        g.Flags->SetBits(1 | 32);
        QVERIFY(g.Ok());
        QCOMPARE(featuresOf(c, 3), 33);
        QCOMPARE(featuresOf(c, 7), 33);
    }

    void groupNameRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QString() << "Invalid group name";
        QTest::newRow("blank") << "   "
                               << "Invalid group name";
        QTest::newRow("taken by a user") << "admin"
                                         << "Group name already Exist";
    }
    void groupNameRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        NV_SHARED_SERVER(server, m_servers);
        test::ProgramSession s(server.asAdmin());
        ClientUserGuard user(4095);
        test::PromptRecorder prompts;
        TGroupDetails g;
        QVERIFY(g.Open(0));
        g.edtName->setText(name);
        QVERIFY(!g.Ok());
        QCOMPARE(prompts.boxTexts(), QStringList{message});
        QCOMPARE(test::intOf(server.db.connection(),
                             QStringLiteral("SELECT COUNT(*) FROM secUsers WHERE Parent_id = 0")),
                 2);
    }

    void newUserStartsFromItsGroup()
    {
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &c = server.db.connection();
        c.exec(QStringLiteral("UPDATE secUsers SET Features = 33 WHERE User_id = 3"));
        c.exec(QStringLiteral("INSERT INTO secUsersList (User_id, Sec_ID, Sec_name, Features)"
                              " VALUES (3, 1, 'Test_A', 1)"));
        test::ProgramSession s(server.asAdmin());
        ClientUserGuard user(4095);
        TUserDetails u;
        QVERIFY(u.Open(0, 3, 33));
        const auto flags = u.Flags->Flags();
        QVERIFY(flags.CanAddGroup && flags.CanViewUserLog);
        QVERIFY(!flags.CanDelGroup && !flags.CanAddUser && !flags.CanDelUser
                && !flags.CanEditPerm);
        QMap<QString, QString> grid = gridRows(u);
        QCOMPARE(grid.value(QStringLiteral("Test_A")), QStringLiteral("O"));
        // A screen the group's rights do not list comes with all four rights.
        QCOMPARE(grid.value(QStringLiteral("Test_B")), QStringLiteral("OAED"));
        QVERIFY(grid.size() == int(access::ScreenList().size()));

        u.edtUserName->setText(QStringLiteral("Newbie"));
        u.edtPassword->setText(QStringLiteral("new-pw"));
        u.edtConfirm->setText(QStringLiteral("new-pw"));
        QVERIFY(u.Save());
        const int id = test::intOf(
            c, QStringLiteral("SELECT User_id FROM secUsers WHERE User_name = 'Newbie'"));
        QVERIFY(id > 7);
        QCOMPARE(test::intOf(c, QStringLiteral("SELECT Parent_id FROM secUsers WHERE User_id = ?"),
                             {id}),
                 3);
        QCOMPARE(featuresOf(c, id), 33);
        const QString stored =
            c.query(QStringLiteral("SELECT User_pass FROM secUsers WHERE User_id = ?"), {id})
                .value(0, 0)
                .toString();
        QVERIFY(!stored.isEmpty() && !stored.contains(QStringLiteral("new-pw")));
        QCOMPARE(screenRows(c, id).value(QStringLiteral("Test_A")), 1);
        QCOMPARE(screenRows(c, id).value(QStringLiteral("Test_B")), 15);
        QVERIFY(canLogIn(server, QStringLiteral("Newbie"), QStringLiteral("new-pw")));
    }

    void gridEditing()
    {
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &c = server.db.connection();
        // Clerk holds S1 and S2, which no screen registers: they leave the grid and the rights.
        c.exec(QStringLiteral("INSERT INTO secUsersList (User_id, Sec_ID, Sec_name, Features)"
                              " VALUES (5, 3, 'Test_A', 3)"));
        test::ProgramSession s(server.asAdmin());
        ClientUserGuard user(4095);
        TUserDetails u;
        QVERIFY(u.Open(5, 1, 0));
        QMap<QString, QString> grid = gridRows(u);
        QVERIFY(!grid.contains(QStringLiteral("S1")) && !grid.contains(QStringLiteral("S2")));
        QCOMPARE(grid.value(QStringLiteral("Test_A")), QStringLiteral("OA"));

        // Toggles, "all" boxes and sorting by a title.
        data::DataSet *scr = u.scr();
        QVERIFY(scr->locate(QStringLiteral("Sec_name"), QStringLiteral("Test_A")));
        u.ToggleRight(QStringLiteral("CanDelete"));
        u.SetAll(QStringLiteral("CanEdit"), false);
        u.SortBy(QStringLiteral("Sec_name"));
        scr->first();
        const QString first = scr->fieldByName(u"Sec_name")->asString();
        u.SortBy(QStringLiteral("Sec_name"));
        scr->first();
        QVERIFY(scr->fieldByName(u"Sec_name")->asString() != first);
        grid = gridRows(u);
        QCOMPARE(grid.value(QStringLiteral("Test_A")), QStringLiteral("OAD"));
        QCOMPARE(grid.value(QStringLiteral("Test_B")), QStringLiteral("OAD"));

        QVERIFY(u.Save());
        const QMap<QString, int> rows = screenRows(c, 5);
        QVERIFY(!rows.contains(QStringLiteral("S1")) && !rows.contains(QStringLiteral("S2")));
        QCOMPARE(rows.value(QStringLiteral("Test_A")), 1 | 2 | 8);
        QCOMPARE(rows.value(QStringLiteral("Test_B")), 1 | 2 | 8);
        QVERIFY(canLogIn(server, QStringLiteral("Clerk"), test::ClerkPassword));
    }

    // Where the user is decides what Save, OK and Cancel act on and which of them are enabled;
    // the enabled one saves what was typed and ticked, a disabled one does nothing.
    void editorButtons_data()
    {
        QTest::addColumn<bool>("group");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("enabled");
        QTest::newRow("user opened") << false << 7 << ""
                                     << "Row"
                                     << "OK Cancel";
        QTest::newRow("user name typed") << false << 7 << "type"
                                         << "Row"
                                         << "Save Cancel";
        QTest::newRow("new user") << false << 0 << "type"
                                  << "Row"
                                  << "Save Cancel";
        QTest::newRow("user flag box entered") << false << 7 << "flags"
                                               << "Flags"
                                               << "OK Cancel";
        QTest::newRow("user flag ticked") << false << 7 << "tick"
                                          << "Flags"
                                          << "Save Cancel";
        QTest::newRow("user typed, then grid") << false << 7 << "type grid"
                                               << "Grid"
                                               << "OK Cancel";
        QTest::newRow("user right toggled") << false << 7 << "grid toggle"
                                            << "Grid"
                                            << "OK Cancel";
        QTest::newRow("user ticked, back in the row") << false << 7 << "tick name"
                                                      << "Row"
                                                      << "OK Cancel";
        QTest::newRow("group opened") << true << 3 << ""
                                      << "Row"
                                      << "Cancel";
        QTest::newRow("group name typed") << true << 3 << "type"
                                          << "Row"
                                          << "OK Cancel";
        QTest::newRow("new group") << true << 0 << "type"
                                   << "Row"
                                   << "OK Cancel";
        QTest::newRow("group flag ticked") << true << 3 << "tick"
                                           << "Flags"
                                           << "OK Cancel";
        QTest::newRow("group typed, then flag box") << true << 3 << "type flags"
                                                    << "Flags"
                                                    << "Cancel";
    }
    void editorButtons()
    {
        QFETCH(bool, group);
        QFETCH(int, id);
        QFETCH(QString, steps);
        QFETCH(QString, target);
        QFETCH(QString, enabled);
        NV_SHARED_SERVER(server, m_servers);
        test::ProgramSession s(server.asAdmin());
        ClientUserGuard user(4095);
        test::PromptRecorder prompts;
        db::Connection &c = server.db.connection();
        TGroupDetails g;
        TUserDetails u;
        QDialog *dialog = group ? static_cast<QDialog *>(&g) : &u;
        QVERIFY(group ? g.Open(id) : u.Open(id, 3, 0));
        QVERIFY(test::activate(dialog));
        n47::Tk47Edit *name = group ? g.edtName : u.edtUserName;
        UserFlagsBox *flags = group ? g.Flags : u.Flags;
        const QString before = name->text();
        const int flagsBefore = flags->Bits(0);
        for (const QString &step : steps.split(u' ', Qt::SkipEmptyParts)) {
            if (step == QLatin1String("type")) {
                name->setFocus();
                QTest::keyClicks(name, QStringLiteral("Q'x"));
            } else if (step == QLatin1String("name")) {
                name->setFocus();
            } else if (step == QLatin1String("flags")) {
                flags->Boxes[1]->setFocus();
            } else if (step == QLatin1String("tick")) {
                flags->Boxes[1]->Click();
            } else if (step == QLatin1String("grid")) {
                u.Grid->setFocus();
            } else if (step == QLatin1String("toggle")) {
                QVERIFY(u.scr()->locate(QStringLiteral("Sec_name"), QStringLiteral("Test_A")));
                u.ToggleRight(QStringLiteral("CanAdd"));
            }
        }
        const ButtonTarget at = group ? g.Target() : u.Target();
        const char *targets[] = {"Row", "Flags", "Grid"};
        QCOMPARE(QLatin1String(targets[int(at)]), target);
        QCOMPARE(group ? enabledButtons({g.btnOk, g.btnCancel})
                       : enabledButtons({u.btnSave, u.btnOk, u.btnCancel}),
                 enabled);

        // Pressing Save and OK: only an enabled one saves, and it saves everything.
        for (QAbstractButton *b : {static_cast<QAbstractButton *>(u.btnSave),
                                   static_cast<QAbstractButton *>(group ? g.btnOk : u.btnOk)})
            b->click();
        QVERIFY(prompts.boxTexts().isEmpty());
        const bool saves =
            enabled.contains(QLatin1String("Save")) || enabled.contains(QLatin1String("OK"));
        QCOMPARE(dialog->result() == QDialog::Accepted, saves);
        const QString stored = saves ? name->text() : before;
        QCOMPARE(rowsNamed(c, stored), 1);
        QCOMPARE(test::intOf(c,
                             QStringLiteral("SELECT Features FROM secUsers WHERE User_name = ?"),
                             {stored})
                     & 63,
                 saves ? flags->Bits(0) : flagsBefore);
        if (saves && steps.contains(QLatin1String("toggle")))
            QCOMPARE(screenRows(c, 7).value(QStringLiteral("Test_A")), 1 | 4 | 8);
        if (saves && steps.contains(QLatin1String("type")))
            QVERIFY(stored.endsWith(QLatin1String("Q'x")));
    }

    // Cancel closes without writing, whatever the buttons point at.
    void editorCancel()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::ProgramSession s(server.asAdmin());
        ClientUserGuard user(4095);
        db::Connection &c = server.db.connection();
        TUserDetails u;
        QVERIFY(u.Open(7, 3, 0));
        QVERIFY(test::activate(&u));
        u.edtUserName->setFocus();
        QTest::keyClicks(u.edtUserName, QStringLiteral("zz"));
        u.Flags->Boxes[0]->Click();
        QVERIFY(u.Flags->Boxes[0]->Checked());
        u.btnCancel->click();
        QCOMPARE(u.result(), int(QDialog::Rejected));
        QVERIFY(!u.Flags->Boxes[0]->Checked() && !u.Flags->Editing());
        QCOMPARE(rowsNamed(c, QStringLiteral("Seller")), 1);
        QCOMPARE(featuresOf(c, 7), 0);
    }

    // When the provider cannot apply the group row (another user changed it meanwhile) one
    // direct statement writes it: the name quoted, the stored password untouched.
    void groupDirectStatement()
    {
        const QString name = QStringLiteral("O'Brien's ''buyers'' \\ --");
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &c = server.db.connection();
        c.exec(QStringLiteral("UPDATE secUsers SET User_pass = 'kept-value' WHERE User_id = 3"));
        test::ProgramSession s(server.asAdmin());
        ClientUserGuard user(4095);
        test::PromptRecorder prompts;
        TGroupDetails g;
        QVERIFY(g.Open(3));
        c.exec(QStringLiteral("UPDATE secUsers SET User_name = 'Renamed' WHERE User_id = 3"));
        g.edtName->setText(name);
        g.Flags->SetBits(4 | 16);
        QVERIFY(g.Ok());
        QVERIFY(prompts.boxTexts().isEmpty());
        const db::Result r = c.query(QStringLiteral(
            "SELECT User_name, User_pass, Features, Parent_id FROM secUsers WHERE User_id = 3"));
        QCOMPARE(r.value(0, 0).toString(), name);
        QCOMPARE(r.value(0, 1).toString(), QStringLiteral("kept-value"));
        QCOMPARE(r.value(0, 2).toInt() & 63, 4 | 16);
        QCOMPARE(r.value(0, 3).toInt(), 0);
        QCOMPARE(featuresOf(c, 7) & 63, 4 | 16);
        QCOMPARE(test::intOf(c, QStringLiteral("SELECT COUNT(*) FROM secUsers")), 6);
    }

    void passwords()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::ProgramSession s(server.asAdmin());
        ClientUserGuard user(4095);
        {
            // Blank boxes keep the old password; the boxes never show it.
            TUserDetails u;
            QVERIFY(u.Open(7, 3, 0));
            QVERIFY(u.edtPassword->text().isEmpty() && u.edtConfirm->text().isEmpty());
            QVERIFY(u.Save());
        }
        QVERIFY(canLogIn(server, QStringLiteral("Seller"), QStringLiteral("seller")));
        {
            TUserDetails u;
            QVERIFY(u.Open(7, 3, 0));
            u.edtPassword->setText(QStringLiteral("fresh-one"));
            u.edtConfirm->setText(QStringLiteral("fresh-one"));
            QVERIFY(u.Save());
        }
        QVERIFY(canLogIn(server, QStringLiteral("Seller"), QStringLiteral("fresh-one")));
        QVERIFY(!canLogIn(server, QStringLiteral("Seller"), QStringLiteral("seller")));
    }

    void userRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::newRow("confirmation differs") << "Seller"
                                              << "a"
                                              << "b"
                                              << "Password not the same";
        QTest::newRow("only the first box") << "Seller"
                                            << "a"
                                            << ""
                                            << "Password not the same";
        QTest::newRow("empty name") << ""
                                    << ""
                                    << ""
                                    << "Invalid user name";
        QTest::newRow("taken name") << "Clerk"
                                    << ""
                                    << ""
                                    << "User name already exist";
    }
    void userRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        NV_SHARED_SERVER(server, m_servers);
        test::ProgramSession s(server.asAdmin());
        ClientUserGuard user(4095);
        test::PromptRecorder prompts;
        TUserDetails u;
        QVERIFY(u.Open(7, 3, 0));
        u.edtUserName->setText(name);
        u.edtPassword->setText(password);
        u.edtConfirm->setText(confirm);
        QVERIFY(!u.Save());
        QCOMPARE(prompts.boxTexts(), QStringList{message});
        QCOMPARE(rowsNamed(server.db.connection(), QStringLiteral("Seller")), 1);
        QVERIFY(canLogIn(server, QStringLiteral("Seller"), QStringLiteral("seller")));
    }

    void expiry()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::ProgramSession s(server.asAdmin());
        ClientUserGuard user(4095);
        const clock::FixedClock fixed(QDateTime(QDate(2025, 6, 1), QTime(9, 0)));
        TUserDetails u;
        QVERIFY(u.Open(7, 3, 0));
        QVERIFY(!u.btnExpireDate->isEnabled());
        u.SwitchExpiry();
        QVERIFY(u.btnExpireDate->isEnabled() && u.chkExpires->Checked());
        test::DialogDriver<dialogs::TTFormCalendar> calendar;
        calendar.then([](dialogs::TTFormCalendar *d) {
            // The calendar starts on today.
            QCOMPARE(d->edtYear->text(), QStringLiteral("2025"));
            d->edtDay->setText(QStringLiteral("15"));
            d->edtMonth->setText(QStringLiteral("7"));
            d->done(QDialog::Accepted);
        });
        u.ChooseExpiry();
        QVERIFY(calendar.finished());
        QCOMPARE(u.lblExpireDate->text(), QStringLiteral("15-07-2025"));
        QVERIFY(u.Save());
        const db::Result r = server.db.connection().query(
            QStringLiteral("SELECT Expires, Expire_date FROM secUsers WHERE User_id = 7"));
        QCOMPARE(r.value(0, 0).toInt(), 1);
        QCOMPARE(r.value(0, 1).toInt(), 20250715);
    }

    void taskMenu()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::ProgramSession s(server.asAdmin());
        ClientUserGuard user(4095);
        test::PromptRecorder prompts;
        TGroupsUsersSec w;
        QVERIFY(w.Open());
        QCOMPARE(w.Tree->topLevelItemCount(), 2);
        QCOMPARE(w.Tree->topLevelItem(0)->childCount() + w.Tree->topLevelItem(1)->childCount(), 4);

        QVERIFY(!w.PrepareMenu());
        QCOMPARE(prompts.boxTexts(), QStringList{"Please select user or group first."});
        QVERIFY(w.SelectUser(7));
        QVERIFY(w.PrepareMenu());
        QVERIFY(!w.actAddGroup->isVisible() && !w.actAddUser->isVisible());
        QVERIFY(w.actDelete->isVisible() && w.actModify->isVisible() && w.actLog->isVisible());
        QVERIFY(w.actCopyFlagsAll->isVisible() && w.actCopyScreensUser->isVisible());
        QVERIFY(w.SelectUser(3));
        QVERIFY(w.PrepareMenu());
        QVERIFY(w.actAddGroup->isVisible() && w.actAddUser->isVisible());
        QVERIFY(!w.actLog->isVisible());
        // Without CanViewUserLog a user row hides Log too.
        access::CurrentUser().secUser.CanViewUserLog = false;
        QVERIFY(w.SelectUser(7));
        QVERIFY(w.PrepareMenu());
        QVERIFY(!w.actLog->isVisible());
    }

    void deleteRows()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::ProgramSession s(server.asAdmin());
        ClientUserGuard user(4095);
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        db::Connection &c = server.db.connection();
        TGroupsUsersSec w;
        QVERIFY(w.Open());
        QVERIFY(w.SelectUser(3));
        w.DeleteSelected();
        QCOMPARE(prompts.boxTexts(), QStringList{"This Group contain groups or users"});
        QCOMPARE(rowsNamed(c, QStringLiteral("Sellers")), 1);

        prompts.clear();
        QVERIFY(w.SelectUser(7));
        w.DeleteSelected();
        QCOMPARE(rowsNamed(c, QStringLiteral("Seller")), 0);
        QVERIFY(prompts.last().text.startsWith(QStringLiteral("This record will be deleted")));
        QVERIFY(w.SelectUser(3));
        w.DeleteSelected();
        QCOMPARE(rowsNamed(c, QStringLiteral("Sellers")), 0);
        QVERIFY(!w.SelectUser(3));

        // Deleting a user needs CanDelUser on the client, and the server checks it again.
        prompts.clear();
        access::CurrentUser().secUser.CanDelUser = false;
        QVERIFY(w.SelectUser(6));
        w.DeleteSelected();
        QCOMPARE(prompts.boxTexts(), QStringList{"You don't have permission to do this task"});
        QCOMPARE(rowsNamed(c, QStringLiteral("Legend")), 1);
    }

    void copyRights()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::ProgramSession s(server.asAdmin());
        ClientUserGuard user(4095);
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        db::Connection &c = server.db.connection();
        const QMap<QString, int> clerkScreens = screenRows(c, 5);
        TGroupsUsersSec w;
        QVERIFY(w.Open());
        QVERIFY(w.SelectUser(5));
        w.CopyScreensToAll();
        QCOMPARE(screenRows(c, 2), clerkScreens);
        QCOMPARE(screenRows(c, 6), clerkScreens);
        QCOMPARE(screenRows(c, 5), clerkScreens);
        QVERIFY(screenRows(c, 7).isEmpty());
        QCOMPARE(w.SelectedId(), 5);
        // The others keep their own flags.
        QCOMPARE(featuresOf(c, 6), 0);

        // Flags to a user of another group change nothing; to one of the group they do.
        test::DialogDriver<TSelectUser> picker;
        picker.then([](TSelectUser *d) {
            QVERIFY(d->SelectName(QStringLiteral("Seller")));
            d->btnOk->click();
        });
        w.CopyFlagsToUser();
        QVERIFY(picker.finished());
        QCOMPARE(featuresOf(c, 7), 0);
        picker.then([](TSelectUser *d) {
            QVERIFY(d->SelectName(QStringLiteral("Legend")));
            d->btnOk->click();
        });
        w.CopyFlagsToUser();
        QCOMPARE(featuresOf(c, 6), 12);
        QCOMPARE(featuresOf(c, 2), 63);

        // Screens to one chosen user, of any group.
        picker.then([](TSelectUser *d) {
            QVERIFY(d->SelectName(QStringLiteral("Seller")));
            d->btnOk->click();
        });
        w.CopyScreensToUser();
        QCOMPARE(screenRows(c, 7), clerkScreens);
        // Cancel in the picker does nothing.
        c.exec(QStringLiteral("DELETE FROM secUsersList WHERE User_id = 7"));
        picker.then([](TSelectUser *d) { d->btnCancel->click(); });
        w.CopyScreensToUser();
        QVERIFY(screenRows(c, 7).isEmpty());

        // Last: the administrator of the session gets the clerk's flags too.
        w.CopyFlagsToAll();
        QCOMPARE(featuresOf(c, 2), 12);
        QCOMPARE(featuresOf(c, 7), 0);
    }

    void copiesRefusedByServer()
    {
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &c = server.db.connection();
        // Clerk lacks CanEditPerm; the client is made to believe otherwise.
        test::ProgramSession s(server.asClerk());
        ClientUserGuard user(4095, 5);
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        const QMap<QString, int> before = screenRows(c, 6);
        TGroupsUsersSec w;
        QVERIFY(w.Open());
        QVERIFY(w.SelectUser(5));
        w.CopyFlagsToAll();
        w.CopyScreensToAll();
        test::DialogDriver<TSelectUser> picker;
        for (int i = 0; i < 2; ++i)
            picker.then([](TSelectUser *d) {
                QVERIFY(d->SelectName(QStringLiteral("Legend")));
                d->btnOk->click();
            });
        w.CopyFlagsToUser();
        w.CopyScreensToUser();
        QVERIFY(picker.finished());
        QCOMPARE(featuresOf(c, 2), 4095);
        QCOMPARE(featuresOf(c, 6), 0);
        QCOMPARE(screenRows(c, 6), before);
        QVERIFY(screenRows(c, 2).isEmpty());
        QCOMPARE(prompts.boxTexts().size(), 4);
    }

    void editPermWithoutAdministration()
    {
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &c = server.db.connection();
        // An editor of rights who holds only CanEditPerm and CanViewUserLog.
        c.exec(QStringLiteral("INSERT INTO secUsers (User_id, Parent_id, User_name, User_pass,"
                              " Features) VALUES (8, 1, 'Editor', ?, 48)"),
               {test::testHash(QStringLiteral("editor-pw"))});
        test::ProgramSession s(
            server.loggedIn(QStringLiteral("Editor"), QStringLiteral("editor-pw")));
        ClientUserGuard user(48, 8);
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        TGroupsUsersSec w;
        QVERIFY(w.Open());
        QVERIFY(w.SelectUser(5));
        w.CopyScreensToAll();
        QCOMPARE(screenRows(c, 6), screenRows(c, 5));
        {
            TUserDetails u;
            QVERIFY(u.Open(6, 1, 0));
            u.SetAll(QStringLiteral("CanAdd"), false);
            u.edtPassword->setText(QStringLiteral("legend-2"));
            u.edtConfirm->setText(QStringLiteral("legend-2"));
            u.Flags->SetBits(32);
            QVERIFY(u.Save());
        }
        QCOMPARE(featuresOf(c, 6), 32);
        QCOMPARE(screenRows(c, 6).value(QStringLiteral("Test_A")), 1 | 4 | 8);
        {
            TGroupDetails g;
            QVERIFY(g.Open(3));
            g.Flags->SetBits(32);
            QVERIFY(g.Ok());
        }
        QCOMPARE(featuresOf(c, 7), 32);
        QVERIFY(prompts.boxTexts().isEmpty());
        QVERIFY(canLogIn(server, QStringLiteral("Legend"), QStringLiteral("legend-2")));
    }

    void withoutEditPermTheEditorsRefuse()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::ProgramSession s(server.asClerk());
        ClientUserGuard user(12, 5);
        test::PromptRecorder prompts;
        TUserDetails u;
        QVERIFY(u.Open(6, 1, 0));
        // Ticking a flag is refused and the box stays as it was.
        u.Flags->Boxes[0]->Click();
        QVERIFY(!u.Flags->Boxes[0]->Checked());
        QVERIFY(!u.Save());
        QCOMPARE(prompts.boxTexts(), (QStringList{"You have no premission to do this task",
                                                  "You have no premission to do this task"}));
    }

    void openedByCommand()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::ProgramSession s(server.asAdmin());
        ClientUserGuard user(4095);
        access::RunProc(QStringLiteral("GroupsUsersSec"));
        TGroupsUsersSec *w = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            w = w ? w : qobject_cast<TGroupsUsersSec *>(top);
        QVERIFY(w && w->isVisible());
        w->close();
        // Without the Open right nothing opens.
        shared::TzSecUsersFormPreviliges r;
        r.ScreenKey = QStringLiteral("Group_Sec");
        access::UserScreenRights() = {r};
        QTest::qWait(20);
        access::OpenUsersAndGroups();
        for (QWidget *top : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TGroupsUsersSec *>(top) || !top->isVisible());
    }

    void screenshots()
    {
        if (test::currentEngine() != db::Engine::SQLite)
            QSKIP("one engine is enough for the pictures");
        NV_SHARED_SERVER(server, m_servers);
        test::ProgramSession s(server.asAdmin());
        ClientUserGuard user(4095);
        const test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, false);
        for (const bool arabic : {false, true}) {
            direction.set(arabic);
            const QString lang = arabic ? QStringLiteral("ar") : QStringLiteral("en");
            const QString dir = test::screenshotDir() + QStringLiteral("/management_");
            TGroupsUsersSec w;
            QVERIFY(w.Open());
            w.SelectUser(5);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QCOMPARE(w.layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
            QVERIFY(w.grab().save(dir + "groups_" + lang + ".png"));
            TGroupDetails g;
            QVERIFY(g.Open(1));
            g.show();
            QVERIFY(QTest::qWaitForWindowExposed(&g));
            QVERIFY(g.grab().save(dir + "groupdetails_" + lang + ".png"));
            TUserDetails u;
            QVERIFY(u.Open(5, 1, 0));
            u.show();
            QVERIFY(QTest::qWaitForWindowExposed(&u));
            QVERIFY(u.grab().save(dir + "userdetails_" + lang + ".png"));
            TSelectUser p;
            QVERIFY(p.Open());
            p.SelectName(QStringLiteral("Clerk"));
            p.show();
            QVERIFY(QTest::qWaitForWindowExposed(&p));
            QVERIFY(p.grab().save(dir + "selectuser_" + lang + ".png"));
        }
    }
};

} // namespace groupsuserssec_test

NV_TEST_MAIN(groupsuserssec_test::tst_groupsuserssec)
#include "tst_groupsuserssec.moc"
