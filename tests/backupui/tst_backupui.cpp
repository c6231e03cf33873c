// The restore window and the backup-options window, offscreen, on both engines.
#include "common/settings/AppSettings.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/core/Prompt.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Pages.h"
#include "platform/core/Clock.h"
#include "server/foundation/backup/ScheduledBackup.h"
#include "platform/zip/ZipArchive.h"
#include "server/foundation/backupui/BackupOptions.h"
#include "server/foundation/backupui/RestoreDataBase.h"
#include "tests/backup/BackupTestSupport.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QDir>
#include <QTableView>
#include <QTest>

namespace backupui_test {

using namespace norvane::server;
using namespace norvane::archive;
using norvane::db::Engine;
using norvane::test::TestDatabase;
using namespace norvane::test;

namespace {

// Drives the two windows as a user would and checks three places: the message boxes shown, the
// Settings or Items table, and the setup record in memory. A test prepares a database, hands the
// window a connection of its own, fills in fields and calls Save, GetBackup or RestoreChosen. The
// tables are then read through a different connection, so what is seen there has been committed.
// Clock, text direction, setup record and prompt recorder are shared state that init puts into a
// known condition before each test.
QString settingByName(norvane::db::Connection &c, const QString &name)
{
    // Names are compared without regard to case, as the settings loader finds them.
    const auto r = c.query(QStringLiteral("SELECT Setting_value FROM Settings WHERE "
                                          "LOWER(Setting_name) = LOWER(?) AND User_ID = 0 AND "
                                          "Dept_ID = 0"),
                           {name});
    return r.isEmpty() ? QStringLiteral("<missing>") : r.value(0, 0).toString();
}

// A month's backup file of three sets, as the backup writes them.
void writeMonthFile(const QString &file, const QString &database)
{
    ZipWriter zip(file);
    QString sets;
    for (int i = 1; i <= 3; ++i) {
        // Pads the number to four digits: i = 2 gives set-0002.dump.
        const QString member = QStringLiteral("set-%1.dump").arg(i, 4, 10, QChar(u'0'));
        QVERIFY(zip.addData(member, "dump", false));
        // The second placeholder appears twice, as position and as day, so set 2 finishes on
        // 2024-03-02 at 10:00. Database and member are filled in by one call, so a percent sign in
        // the database name is not taken for another placeholder.
        sets += QStringLiteral("%1{\"position\":%2,\"type\":1,\"database\":\"%3\","
                               "\"finish\":\"2024-03-0%2T10:00:00\",\"member\":\"%4\"}")
                    .arg(i == 1 ? "" : ",")
                    .arg(i)
                    .arg(database, member);
    }
    QVERIFY(zip.addData(QStringLiteral("manifest.json"),
                        (QStringLiteral("{\"format\":\"norvane-backup\",\"version\":1,\"sets\":[")
                         + sets + QStringLiteral("]}"))
                            .toUtf8(),
                        true));
    // The file gets its real name on commit. Its dumps are dummy text, enough for listing the sets
    // but not for restoring one.
    QVERIFY(zip.commit());
}

} // namespace

// The direction member remembers the text direction that was in force before the tests and puts it
// back when the object is destroyed.
class TestBackupUi : public QObject
{
    Q_OBJECT
    const ScopedGlobal<bool> m_direction{n47::IsRightToLeft, n47::SetRightToLeft, false};

private slots:
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void init()
    {
        // Left to right selects the English texts, which several tests compare word for word.
        m_direction.set(false);
        norvane::clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        // Replaces the recorder with a new one, so boxes from an earlier test are not counted.
        m_prompts.emplace();
        m_prompts->answerYes = false;
        // The options window writes into this record on saving, so without a reset the values of
        // one test would reach the next.
        norvane::shared::SetupData() = norvane::shared::TAppSetupDataRec();
    }
    void cleanup()
    {
        norvane::clock::setFixed({});
        m_prompts.reset();
        m_direction.set(false);
    }

    // OK writes DoBackup, BackupPath and BackupCount by name and clears the last backup date.
    void optionsWriteByName()
    {
        NV_TEST_DATABASE(db);
        prepareBackupDatabase(db, 3);
        // A row of another user with the same name stays as it is.
        db.connection().exec(QStringLiteral("INSERT INTO Settings VALUES (40, 'BackupCount', "
                                            "'77', 0, 5)"));
        // A date other than 0 has to be there first, or the check that saving clears it would
        // prove nothing.
        norvane::shared::SetupData().BackupLastDate = 20240304;
        TBackupOptions window(nullptr, connectionOn(db));
        QCOMPARE(window.pg2->TabVisible(), false);
        // No box while the window was being built means that the settings were read without an
        // error.
        QVERIFY(m_prompts->boxTexts().isEmpty());

        window.DoBackup->SetChecked(true);
        window.BackupPath->setText(QStringLiteral(u"/srv/نسخ/"));
        window.BackupCount->setText(QStringLiteral("4"));
        QVERIFY(window.Save());
        QCOMPARE(window.result(), int(QDialog::Accepted));
        auto &c = db.connection();
        // Compared as a truth value because the test does not fix how a true setting is spelled.
        QVERIFY(settingToBool(settingByName(c, QStringLiteral("DoBackup"))));
        QCOMPARE(settingByName(c, QStringLiteral("BackupPath")), QStringLiteral(u"/srv/نسخ/"));
        QCOMPARE(settingByName(c, QStringLiteral("BackupCount")), QStringLiteral("4"));
        // User 5 owns a row with the same name. An update that matched by name alone would have
        // changed its 77 to 4.
        QCOMPARE(c.query(QStringLiteral("SELECT Setting_value FROM Settings WHERE User_ID = 5"))
                     .value(0, 0)
                     .toString(),
                 QStringLiteral("77"));
        // With 0 no day counts as backed up, so a backup with the new settings can run even if
        // today's was already made.
        QCOMPARE(norvane::shared::SetupData().BackupLastDate, 0);
        QCOMPARE(norvane::shared::SetupData().BackupCount, 4);

        // A second window shows what the first one wrote.
        TBackupOptions again(nullptr, connectionOn(db));
        QVERIFY(again.DoBackup->Checked());
        QCOMPARE(again.BackupPath->text(), QStringLiteral(u"/srv/نسخ/"));
        QCOMPARE(again.BackupCount->AsInteger(), 4);
    }

    // A settings table that cannot be read or written is reported, not passed over: the
    // window shows the failure, and a failed save keeps the window open and the record as it
    // was.
    void optionsReportFailures()
    {
        NV_TEST_DATABASE(db);
        prepareBackupDatabase(db, 1);
        // Dropping the table before the window exists makes the reading in its constructor fail,
        // and later the writing in Save.
        db.connection().exec(QStringLiteral("DROP TABLE Settings"));
        norvane::shared::SetupData().BackupCount = 7;
        TBackupOptions window(nullptr, connectionOn(db));
        QCOMPARE(m_prompts->boxTexts().size(), 1);
        // Just the beginning is compared, since the rest is the error text and differs between the
        // engines.
        QVERIFY(m_prompts->boxTexts().first().startsWith(
            QStringLiteral("The settings could not be read: ")));
        // Forgets the reading error, so the next comparison sees the box from Save alone.
        m_prompts->clear();

        window.BackupCount->setText(QStringLiteral("4"));
        QVERIFY(!window.Save());
        QCOMPARE(m_prompts->boxTexts(),
                 QStringList{QStringLiteral(
                     "The backup settings could not be saved; see the server log")});
        QVERIFY(window.result() != int(QDialog::Accepted));
        // The record still holds 7 and not the 4 typed in, so memory and database do not drift
        // apart after a failed save.
        QCOMPARE(norvane::shared::SetupData().BackupCount, 7);
    }

    // The link checks refuse with their message and keep the window open.
    void optionsLinkChecks_data()
    {
        QTest::addColumn<QStringList>("accounts"); // sales, cust, purchase, vendor, cash, bank
        QTest::addColumn<int>("refusal");
        // Accounts 1 to 6, all different, would pass; a row breaks that pattern in one place. A 0
        // counts as no account, and the refusal is also the number of the message shown.
        QTest::newRow("missing account") << QStringList{"1", "2", "3", "4", "5", "0"} << 79;
        QTest::newRow("customer = sales") << QStringList{"1", "1", "3", "4", "5", "6"} << 80;
        QTest::newRow("customer = cash") << QStringList{"1", "2", "3", "4", "2", "6"} << 81;
        QTest::newRow("customer = bank") << QStringList{"1", "2", "3", "4", "5", "2"} << 82;
        QTest::newRow("vendor = purchase") << QStringList{"1", "2", "3", "3", "5", "6"} << 83;
        QTest::newRow("vendor = cash") << QStringList{"1", "2", "3", "4", "4", "6"} << 84;
        QTest::newRow("vendor = bank") << QStringList{"1", "2", "3", "4", "5", "4"} << 85;
    }
    void optionsLinkChecks()
    {
        QFETCH(QStringList, accounts);
        QFETCH(int, refusal);
        TestDatabase db(Engine::SQLite);
        QVERIFY2(db.isOpen(), qPrintable(db.problem()));
        prepareBackupDatabase(db, 3);
        TBackupOptions window(nullptr, connectionOn(db));
        window.LinkToAccounts->SetChecked(true);
        // These three choices get a valid value so that the refusal comes from the accounts and
        // not from an empty choice.
        for (auto *combo : {window.AccFirm_id, window.AccYear_id, window.AccUser}) {
            combo->setValues({QStringLiteral("1")});
            combo->setItems({QStringLiteral("one")});
            combo->SetData(QStringLiteral("1"));
        }
        // The order must match the accounts column: sales, customer, purchase, vendor, cash, bank.
        // In the row {1, 2, 3, 4, 2, 6} customer and cash are both 2, which gives 81.
        const QList<n47::Tk47Edit *> edits = {window.AccSales,  window.AccCust, window.AccPurchase,
                                              window.AccVendor, window.AccCash, window.AccBank};
        for (int i = 0; i < edits.size(); ++i)
            edits[i]->setText(accounts[i]);
        // 9 serves as a marker: finding it in the table or in the record would mean that a refused
        // save had written something.
        window.BackupCount->setText(QStringLiteral("9"));
        QCOMPARE(window.CheckLinks(), refusal);
        QVERIFY(!window.Save());
        QCOMPARE(m_prompts->boxTexts(), QStringList{window.Fx->GetBiMsg(refusal)});
        QVERIFY(settingByName(db.connection(), QStringLiteral("BackupCount")) != u"9");
        QVERIFY(norvane::shared::SetupData().BackupCount != 9);
        QVERIFY(window.result() != int(QDialog::Accepted));
    }

    // The restore window opens on the current month and year and lists the sets of the month's
    // file; wrong months, years and missing files are refused with their messages.
    void restoreWindowLists()
    {
        NV_TEST_DATABASE(db);
        prepareBackupDatabase(db, 3);
        const QString folder = db.home().file(QStringLiteral("Saved"));
        QDir().mkpath(folder);
        // The stored path ends in a slash, and the file name expected below shows that no second
        // one is added.
        db.connection().exec(
            QStringLiteral("INSERT INTO Settings VALUES (4, 'BackupPath', ?, 0, 0)"),
            {folder + u'/'});
        writeMonthFile(folder + QStringLiteral("/202403.bak"), db.databaseName());

        TRestoreDataBase window(nullptr, connectionOn(db));
        window.show();
        // Month and year come from the fixed clock, 5 March 2024, and not from the files in the
        // folder.
        QCOMPARE(window.cbMonth->Data(), QStringLiteral("3"));
        QCOMPARE(window.TextYear->text(), QStringLiteral("2024"));
        QCOMPARE(window.BackupFileName(), folder + QStringLiteral("/202403.bak"));
        // Nothing listed: Enter does nothing.
        QTest::keyClick(&window, Qt::Key_Return);
        QVERIFY(m_prompts->boxTexts().isEmpty());
        window.GetBackup();
        QVERIFY(m_prompts->boxTexts().isEmpty());
        QCOMPARE(window.G->model()->rowCount(), 3);
        QCOMPARE(window.G->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Backup #"));
        // Row 1 is the second row and shows set 2; its finish time 2024-03-02T10:00:00 appears
        // with the day first.
        QCOMPARE(window.G->model()->index(1, 0).data().toInt(), 2);
        QCOMPARE(window.G->model()->index(1, 1).data().toString(),
                 QStringLiteral("02-03-2024 10:00"));

        // Three refusals in a row: a year out of range gives message 4, an empty year message 5,
        // and April, which has no file, message 5 again.
        window.TextYear->setText(QStringLiteral("2100"));
        window.GetBackup();
        window.TextYear->setText(QString());
        window.GetBackup();
        window.TextYear->setText(QStringLiteral("2024"));
        window.cbMonth->SetData(QStringLiteral("4"));
        window.GetBackup();
        QCOMPARE(
            m_prompts->boxTexts(),
            (QStringList{window.Fx->GetBiMsg(4), window.Fx->GetBiMsg(5), window.Fx->GetBiMsg(5)}));
        // A refusal also empties the list, so the March sets cannot be chosen while another month
        // is selected.
        QCOMPARE(window.G->model()->rowCount(), 0);
    }

    // Choosing a set and confirming restores it into the current database.
    void restoreWindowRestores()
    {
        NV_TEST_POSTGRES_DATABASE(db);
        prepareBackupDatabase(db, 3);
        auto conn = connectionOn(db);
        int last = 0;
        // With an empty folder the backup goes to a default place, where the window, which has no
        // path in its settings either, then finds it.
        QVERIFY(BackupDataSource(*conn, QString(), 5, last).newBackup);
        conn.reset();
        db.connection().exec(QStringLiteral("DELETE FROM Items"));

        TRestoreDataBase window(nullptr, connectionOn(db));
        window.GetBackup();
        QCOMPARE(window.G->model()->rowCount(), 1);
        window.G->selectRow(0);
        // The recorder answers No by default, so the window must stay open with its result still
        // 0.
        window.RestoreChosen(); // answered No
        QCOMPARE(window.result(), 0);
        m_prompts->answerYes = true;
        QVERIFY(window.RestoreChosen());
        QCOMPARE(window.result(), int(QDialog::Accepted));
        // Two questions were asked by now, but the box list holds just the success message;
        // questions are not part of it.
        QCOMPARE(m_prompts->boxTexts(), QStringList{window.Fx->GetBiMsg(1)});
        // A new connection is needed because a restore ends the other sessions on the database,
        // the one used for the delete included.
        auto fresh = db.openConnection();
        QCOMPARE(fresh->query(QStringLiteral("SELECT COUNT(*) FROM Items")).value(0, 0).toInt(),
                 3);
    }

    // A double click on an account edit opens the detail-account picker for sales, purchases
    // and cash and the main-account picker for the others; a chosen account fills the edit.
    void accountEditsOpenThePickers()
    {
        TestDatabase db(Engine::SQLite);
        QVERIFY2(db.isOpen(), qPrintable(db.problem()));
        prepareBackupDatabase(db, 1);
        QStringList calls;
        // The pickers are static and apply to any options window. Both functions refer to the
        // local list of calls, so they must not stay installed after this test.
        TBackupOptions::SetAccountPickers(
            [&](int, int, norvane::Currency current) {
                calls << QStringLiteral("detail ") + current.toString();
                return norvane::Currency::fromUnits(1101);
            },
            [&](int, int) {
                calls << QStringLiteral("main");
                // A default amount stands for no choice, which must leave the edit as it was.
                return norvane::Currency();
            });
        TBackupOptions window(nullptr, connectionOn(db));
        window.AccSales->setText(QStringLiteral("12"));
        QTest::mouseDClick(window.AccSales, Qt::LeftButton);
        window.AccCust->setText(QStringLiteral("7"));
        QTest::mouseDClick(window.AccCust, Qt::LeftButton);
        // Removed before the comparisons, because a failed one returns at once and would leave
        // functions behind that refer to a dead local.
        TBackupOptions::SetAccountPickers({}, {});
        QCOMPARE(calls, (QStringList{"detail 12", "main"}));
        QCOMPARE(window.AccSales->text(), QStringLiteral("1101"));
        QCOMPARE(window.AccCust->text(), QStringLiteral("7")); // nothing chosen: kept
    }

    // Both windows in Arabic carry their Arabic texts.
    void arabic()
    {
        TestDatabase db(Engine::SQLite);
        QVERIFY2(db.isOpen(), qPrintable(db.problem()));
        prepareBackupDatabase(db, 3);
        // Set before the windows are built and declared before them, so it stays in force until
        // both are destroyed.
        const norvane::test::ScopedGlobal language(n47::IsRightToLeft, n47::SetRightToLeft, true);
        TBackupOptions options(nullptr, connectionOn(db));
        QCOMPARE(options.windowTitle(), QStringLiteral("خيارات النسخ الاحتياطية"));
        QCOMPARE(options.DoBackup->shownCaption(), QStringLiteral("عمل نسخة احتياطية"));
        TRestoreDataBase restore(nullptr, connectionOn(db));
        QCOMPARE(restore.windowTitle(), QStringLiteral("إسترجاع قاعدة بيانات"));
        QCOMPARE(restore.Fx->GetBiMsg(6), QStringLiteral("فشل فى عملية الاسترجاع"));
        QCOMPARE(restore.G->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("رقم النسخة"));
    }

private:
    static bool settingToBool(const QString &text)
    {
        // Accepts the word in any case as well as a number: "True", "1" and "-1" are true, while
        // "0", an empty text and "<missing>" are false because they convert to 0.
        return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text.toInt() != 0;
    }

    // Every box of a test; questions answered No unless the test says Yes.
    std::optional<norvane::test::PromptRecorder> m_prompts;
};

} // namespace backupui_test

NV_TEST_MAIN(backupui_test::TestBackupUi)
#include "tst_backupui.moc"
