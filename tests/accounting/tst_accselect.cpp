// The accounting link and the account picker on an SQLite and a PostgreSQL accounting database:
// the read-only link from Database.ini, the tree walk, the choosing rules, the keys, and the
// session's account providers on the same rows.
#include "library/components/core/ProgramPaths.h"
#include "library/components/core/WireText.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Form.h"
#include "platform/remotedata/RemoteDataProvider.h"
#include "server/foundation/sessionmodule/SessionModule.h"
#include "server/foundation/startup/TDM.h"
#include "server/services/accounting/AccountingLink.h"
#include "server/services/accounting/AccountsTree.h"
#include "server/services/accounting/ui/AccSelect.h"
#include "tests/security/SecurityFixture.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestDataSource.h"
#include "tests/support/TestMain.h"
#include "tests/ui/UiTestSupport.h"

#include <QTimer>
#include <QTreeWidget>

namespace accselect_test {

using namespace norvane;
using namespace norvane::accounting;

namespace {

// Firm 1: 1 over 11 (with 111 and 1101), 120 and 12; firm 2: 1 over 11 (with 111) and 12. A
// row of another type and one of another year stay out.
void addAccounts(db::Connection &conn)
{
    conn.exec(QStringLiteral(
        "Create Table Accounts (Firm_id INTEGER, Year_id INTEGER, Acc_type INTEGER, "
        "Acc_code VARCHAR(20), Acc_count SMALLINT, Acc_level SMALLINT, "
        "Acc_id NUMERIC(19,4), Name_a VARCHAR(100))"));
    // The eight placeholders are positional: the values bound below must keep the order of these
    // columns.
    const QString row = QStringLiteral("Insert Into Accounts (Firm_id, Year_id, Acc_type, "
                                       "Acc_code, Acc_count, Acc_level, Acc_id, Name_a) Values "
                                       "(?, ?, ?, ?, ?, ?, ?, ?)");
    // Within a firm and year, Acc_code runs in walk order, Acc_count is the number of direct
    // children and Acc_level the depth from 1. Account 1 of firm 1 has count 3 for 11, 120 and 12,
    // and 11 has count 2 for 111 and 1101. A new row needs its parent's count raised, and the
    // totals the tests expect (12 rows in all, 4 of firm 2) changed with it.
    const struct {
        int firm, year, type;
        const char *code;
        int count, level, id;
        const char16_t *name;
    } rows[] = {
        {1, 2024, 1, "A", 3, 1, 1, u"الأصول"},      {1, 2024, 1, "B", 2, 2, 11, u"النقدية"},
        {1, 2024, 1, "C", 0, 3, 111, u"الصندوق"},   {1, 2024, 1, "D", 0, 3, 1101, u"البنك"},
        {1, 2024, 1, "E", 0, 2, 120, u"مدينون"},    {1, 2024, 1, "F", 0, 2, 12, u"العملاء"},
        {1, 2024, 5, "G", 0, 1, 5, u"خارج النطاق"}, {1, 2023, 1, "A", 0, 1, 9, u"سنة أخرى"},
        {2, 2024, 1, "A", 2, 1, 1, u"Assets"},      {2, 2024, 1, "B", 1, 2, 11, u"Cash"},
        {2, 2024, 1, "C", 0, 3, 111, u"Box"},       {2, 2024, 1, "D", 0, 2, 12, u"Bank"},
    };
    for (const auto &r : rows)
        conn.exec(row, {r.firm, r.year, r.type, QLatin1String(r.code), r.count, r.level, r.id,
                        QString::fromUtf16(r.name)});
}

// The test database as the accounting data source of the settings, linked into dm.
void link(test::TestDatabase &db, server::TDM &dm)
{
    // The home is set before the data source is saved, so that saving it and looking it up both
    // work in this test's own folder.
    n47::SetProgramHome(db.home().path());
    QVERIFY(test::describeTestDatabase(db, QStringLiteral("Accounts")).SaveDBSettings());
    shared::TAppSetupDataRec setup;
    setup.LinkToAccounts = true;
    setup.AccountsPath = db.databaseName();
    ConnectTOBrisoltDB(dm, setup);
    // The picker keeps a pointer to a member of the caller's dm, so the link lasts no longer than
    // that test's local TDM; cleanup() takes the pointer away again.
    TAccSelect::SetConnection(&dm.ConnAccount);
}

// Reduces each caption to its account number: the part before the first colon is the direction
// mark and the number, and mid(1) drops the mark, so the node of account 11 gives "11" whatever
// its name.
QStringList texts(const QList<QTreeWidgetItem *> &items)
{
    QStringList t;
    for (const QTreeWidgetItem *i : items)
        t << i->text(0).section(u':', 0, 0).mid(1); // after the direction mark
    return t;
}

// Direct children in display order; grandchildren need a second call on the child.
QList<QTreeWidgetItem *> childrenOf(QTreeWidgetItem *item)
{
    QList<QTreeWidgetItem *> c;
    for (int i = 0; i < item->childCount(); ++i)
        c << item->child(i);
    return c;
}

// Presses a key in the tree of the picker that is open modally, once the loop runs.
void pressInPicker(Qt::Key key)
{
    // Must be queued before the call that opens the picker, because that call blocks until the
    // picker closes. The zero timer fires inside the picker's own event loop, which is why the
    // modal widget is looked up in the lambda and not when the key is queued.
    QTimer::singleShot(0, [key] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *tree = modal ? modal->findChild<QTreeWidget *>() : nullptr)
            QTest::keyClick(tree, key);
    });
}

} // namespace

class tst_accselect : public QObject
{
    Q_OBJECT
private slots:
    // Rows added here are Qt Test's global data: each test function runs once per engine row, and
    // picker() runs its four rows for each of them.
    void initTestCase_data() { test::addEngineRows(); }
    // Runs after each test function and data row, failed ones included. The test's TDM is gone by
    // then, so the picker's static pointer and the process-wide connection factory are emptied
    // before the next test can use them.
    void cleanup()
    {
        TAccSelect::SetConnection(nullptr);
        services::setAccountingConnectionFactory({});
    }

    void treeWalk()
    {
        NV_TEST_DATABASE(db);
        addAccounts(db.connection());
        AccountsTree tree;
        tree.Load(db.connection(), 2, 2024);
        const QList<AccountNode> &n = tree.Nodes();
        // Firm 2 loads as index 0 = account 1, 1 = 11, 2 = 111, 3 = 12. Roots and Children hold
        // these indexes, not account numbers, so {1, 3} means accounts 11 and 12.
        QCOMPARE(n.size(), 4);
        QCOMPARE(tree.Roots(), QList<int>{0});
        QCOMPARE(n.at(0).Text, QStringLiteral("1: Assets"));
        QCOMPARE(n.at(0).Children, (QList<int>{1, 3}));
        QCOMPARE(n.at(1).Children, QList<int>{2});
        QCOMPARE(n.at(3).Acc_id, Currency::fromUnits(12));
        // Exactly the account asked for, not one whose number begins with it.
        tree.Load(db.connection(), 1, 2024);
        // In firm 1 account 120 comes before 12 in the walk, so a match by leading digits would
        // stop at 120, whose first four characters are "120:" and not "12: ".
        QCOMPARE(tree.Nodes().at(tree.FindAccount(Currency::fromUnits(12))).Text.left(4),
                 QStringLiteral("12: "));
        // An unknown account gives -1, which is no index into Nodes; test for it before using the
        // result.
        QCOMPARE(tree.FindAccount(Currency::fromUnits(7)), -1);
    }

    void linkIsReadOnly()
    {
        NV_TEST_DATABASE(db);
        addAccounts(db.connection());
        server::TDM dm;
        link(db, dm);
        QVERIFY(dm.ConnAccount.Connected());
        db::Connection &acc = *dm.ConnAccount.Connection();
        QCOMPARE(acc.query(QStringLiteral("Select Count(*) From Accounts")).integer(0, 0), 12);
        // The write has to fail on the link itself; the count that follows goes through the test's
        // own connection and shows that the 12 rows are still there.
        QVERIFY_THROWS_EXCEPTION(db::Error, acc.exec(QStringLiteral("Delete From Accounts")));
        QCOMPARE(
            db.connection().query(QStringLiteral("Select Count(*) From Accounts")).integer(0, 0),
            12);
        // A name that Database.ini does not hold raises; with the link off nothing happens.
        shared::TAppSetupDataRec setup;
        setup.LinkToAccounts = true;
        setup.AccountsPath = QStringLiteral("NoSuchSource");
        QVERIFY_THROWS_EXCEPTION(db::Error, ConnectTOBrisoltDB(dm, setup));
        setup.LinkToAccounts = false;
        // The unknown name is still in AccountsPath, so this call passes only because the switch
        // is tested before the name matters.
        ConnectTOBrisoltDB(dm, setup);
    }

    void picker_data()
    {
        QTest::addColumn<bool>("askForMain");
        QTest::addColumn<int>("account"); // node chosen by its account number
        QTest::addColumn<int>("result");  // 0: the picker stays open
        // The choice depends on AskForMain: without it a leaf such as 1101 is accepted and a main
        // node such as 11 is not; with it the rule is reversed.
        QTest::newRow("detail: main node") << false << 11 << 0;
        QTest::newRow("detail: leaf") << false << 1101 << 1101;
        QTest::newRow("main: leaf") << true << 111 << 0;
        QTest::newRow("main: main node") << true << 11 << 11;
    }
    void picker()
    {
        QFETCH(bool, askForMain);
        QFETCH(int, account);
        QFETCH(int, result);
        NV_TEST_DATABASE(db);
        addAccounts(db.connection());
        server::TDM dm;
        link(db, dm);
        TAccSelect picker;
        picker.CurFirm = 1;
        picker.CurYear = 2024;
        picker.AskForMain = askForMain;
        // Firm, year and AskForMain are set first, since the tree is loaded for them.
        picker.LoadTree();
        QCOMPARE(picker.Tree->topLevelItemCount(), 1);
        QTreeWidgetItem *top = picker.Tree->topLevelItem(0);
        // The expected order is that of Acc_code: sorting by number would give 11, 12, 120, and so
        // would sorting the numbers as text.
        QCOMPARE(texts(childrenOf(top)), (QStringList{"11", "120", "12"}));
        QCOMPARE(texts(childrenOf(top->child(0))), (QStringList{"111", "1101"}));
        // Two steps lead from number to widget: FindAccount gives the node's index, ItemOf the
        // tree item of that index.
        picker.Tree->setCurrentItem(
            picker.ItemOf(picker.Accounts().FindAccount(Currency::fromUnits(account))));
        picker.btn_ok->click();
        // The dialog is never run modally here, so its result stays at the initial 0 unless the OK
        // click accepts it.
        QCOMPARE(picker.result(), result ? int(QDialog::Accepted) : 0);
        if (result)
            QCOMPARE(picker.pAcc_id, Currency::fromUnits(result));
    }

    void keysAndFindNext()
    {
        NV_TEST_DATABASE(db);
        addAccounts(db.connection());
        server::TDM dm;
        link(db, dm);
        test::PromptRecorder prompts;
        // Enter takes the preselected account 12 (not 120); Esc gives 0.
        pressInPicker(Qt::Key_Return);
        // Preselecting 12 also guards the exact match: a search by leading digits would land on
        // 120 and Enter would return that.
        QCOMPARE(SelectAccount(1, 2024, Currency::fromUnits(12)), Currency::fromUnits(12));
        pressInPicker(Qt::Key_Escape);
        QCOMPARE(PickMainAccount(1, 2024), Currency());

        TAccSelect picker;
        picker.CurFirm = 1;
        picker.CurYear = 2024;
        picker.LoadTree();
        // These letters occur in one name of firm 1's tree, that of account 111, so each search
        // has a single possible hit.
        picker.edSearch->setText(QStringLiteral("الص"));
        QTest::keyClick(picker.Tree, Qt::Key_Space);
        QVERIFY(picker.Tree->currentItem()->text(0).endsWith(QStringLiteral("111: الصندوق")));
        // Wraps to the first node once; nothing anywhere: message 101.
        QTest::keyClick(picker.Tree, Qt::Key_Space);
        // With the only match already current, the search runs past the end, starts again at the
        // top and comes back to 111. That counts as found, so no message may appear.
        QVERIFY(picker.Tree->currentItem()->text(0).endsWith(QStringLiteral("111: الصندوق")));
        QVERIFY(prompts.texts().isEmpty());
        picker.edSearch->setText(QStringLiteral("لا يوجد"));
        QTest::keyClick(picker.Tree, Qt::Key_Space);
        // Comparing the whole list also proves that the message came once and that nothing was
        // prompted earlier in the test.
        QCOMPARE(prompts.texts(), QStringList{picker.Fx->GetBiMsg(101)});
    }

    void screenshots()
    {
        NV_TEST_DATABASE(db);
        if (db.engine() != db::Engine::SQLite)
            QSKIP("one engine is enough for the pictures");
        addAccounts(db.connection());
        server::TDM dm;
        link(db, dm);
        for (const bool arabic : {false, true}) {
            // Declared before the picker, so the language is in force while the form is built and
            // is restored only after the form is destroyed, at the end of each round.
            const test::ScopedGlobal language(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
            TAccSelect picker;
            picker.CurFirm = 1;
            picker.CurYear = 2024;
            picker.pAcc_id = Currency::fromUnits(1101);
            picker.LoadTree();
            picker.show();
            // The picture is taken only once the window system has shown the form.
            QVERIFY(QTest::qWaitForWindowExposed(&picker));
            QVERIFY(picker.grab().save(test::screenshotDir()
                                       + (arabic ? QStringLiteral("/accselect_ar.png")
                                                 : QStringLiteral("/accselect_en.png"))));
        }
    }

    void accountProvidersReadTheSameRows()
    {
        NV_SERVER_DATABASE(serverDb);
        test::SecurityServer server(serverDb);
        QVERIFY(server.started);
        addAccounts(serverDb.connection());
        server::TDM dm;
        link(serverDb, dm);
        auto client = server.asAdmin();
        const QList<rpc::Value> args = {
            n47::EncryptStr(QStringLiteral("Acc")),
            n47::FullEncode(QStringLiteral("Select Acc_id From Accounts")),
            n47::FullEncode(QStringLiteral("Firm_id = 2"))};
        QVERIFY(client->call("TMethodAdmin", "SetAccountProviderSQLEncr", args).last().toBool());
        // Declared before the data set that points to it, so it is destroyed after it.
        remotedata::RemoteDataProvider remote(*client);
        data::DataSet acc;
        acc.setProvider(&remote);
        acc.setProviderName(QStringLiteral("Acc"));
        acc.open();
        // Firm 2 has 4 of the 12 rows. The select text names no firm, so the count also shows that
        // the separately passed condition was applied.
        QCOMPARE(acc.recordCount(), 4);
    }
};

} // namespace accselect_test

NV_TEST_MAIN(accselect_test::tst_accselect)
#include "tst_accselect.moc"
