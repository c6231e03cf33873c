// The pure parts of the schema upgrade and of database creation: version order, the plan of
// versioned steps, the day's upgrade log file, and the names accepted for new databases.
#include "library/components/core/IniFile.h"
#include "library/components/core/ProgramPaths.h"
#include "server/foundation/dbcreate/DatabaseAdmin.h"
#include "server/foundation/dbcreate/DatabaseName.h"
#include "server/foundation/upgrade/SchemaVersion.h"
#include "server/foundation/upgrade/UpgradeLog.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestMain.h"

#include <QtTest>

// QFETCH and addColumn carry their values in a QVariant, so this list type has to be known to Qt's
// meta-type system. The macro specialises a Qt template and therefore stands at global scope,
// outside the test's namespace.
Q_DECLARE_METATYPE(QList<norvane::upgrade::VersionedStep>)

namespace upgradeplan_test {

using namespace norvane::upgrade;
using norvane::dbcreate::isValidDatabaseName;

// Qt Test runs each private slot as a test of its own, except that a slot ending in _data only
// supplies rows: plan_data feeds plan, and databaseNames_data feeds databaseNames.
class tst_UpgradePlan : public QObject
{
    Q_OBJECT
private slots:
    void versionOrder();
    void plan_data();
    void plan();
    void upgradeLogFile();
    void databaseNames_data();
    void databaseNames();
    void builtInAccountsAreSettings();
};

void tst_UpgradePlan::versionOrder()
{
    // Parts have to compare as numbers: as text, "3.0.10" would sort before "3.0.8", because '1'
    // comes before '8'.
    QVERIFY(*SchemaVersion::parse(QStringLiteral("3.0.10"))
            > *SchemaVersion::parse(QStringLiteral("3.0.8")));
    QVERIFY(*SchemaVersion::parse(QStringLiteral(" 3.0.51 "))
            == *SchemaVersion::parse(QStringLiteral("3.0.51")));
    QCOMPARE(SchemaVersion::parse(QStringLiteral("3.0.9"))->toString(), QStringLiteral("3.0.9"));
    // A rejected text gives an empty result, never a partly filled version. Two parts, a letter, a
    // negative number and a null string are all refused.
    QVERIFY(!SchemaVersion::parse(QStringLiteral("3.0")));
    QVERIFY(!SchemaVersion::parse(QStringLiteral("3.0.x")));
    QVERIFY(!SchemaVersion::parse(QStringLiteral("3.0.-1")));
    QVERIFY(!SchemaVersion::parse(QString()));
}

// The rows pin both sides of each limit: RecreateItemsPhoto is last planned at 3.0.7, StepA at
// 3.0.18, StepB at 3.0.23 and StepC at 3.0.30. A later stored version drops steps from the front
// of the list, and the rest keep their order.
void tst_UpgradePlan::plan_data()
{
    using S = VersionedStep;
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("versioned");
    QTest::addColumn<QList<VersionedStep>>("steps");
    // The only row with versioned false. An empty step list does not imply it: 3.0.31 has no steps
    // either, yet stays versioned.
    QTest::newRow("current") << "3.0.51" << false << QList<S>{};
    QTest::newRow("3.0.0") << "3.0.0" << true
                           << QList<S>{S::RecreateItemsPhoto, S::StepA, S::StepB, S::StepC};
    QTest::newRow("3.0.7") << "3.0.7" << true
                           << QList<S>{S::RecreateItemsPhoto, S::StepA, S::StepB, S::StepC};
    QTest::newRow("3.0.8") << "3.0.8" << true << QList<S>{S::StepA, S::StepB, S::StepC};
    // A text comparison would put 3.0.10 before 3.0.7 and wrongly add RecreateItemsPhoto.
    QTest::newRow("3.0.10 compares as a number")
        << "3.0.10" << true << QList<S>{S::StepA, S::StepB, S::StepC};
    QTest::newRow("3.0.12") << "3.0.12" << true << QList<S>{S::StepA, S::StepB, S::StepC};
    QTest::newRow("3.0.18") << "3.0.18" << true << QList<S>{S::StepA, S::StepB, S::StepC};
    QTest::newRow("3.0.19") << "3.0.19" << true << QList<S>{S::StepB, S::StepC};
    QTest::newRow("3.0.23") << "3.0.23" << true << QList<S>{S::StepB, S::StepC};
    QTest::newRow("3.0.24") << "3.0.24" << true << QList<S>{S::StepC};
    QTest::newRow("3.0.30") << "3.0.30" << true << QList<S>{S::StepC};
    QTest::newRow("3.0.31") << "3.0.31" << true << QList<S>{};
    QTest::newRow("3.0.40") << "3.0.40" << true << QList<S>{};
    // Below 3.0.0 the plan holds no steps at all, rather than all of them; text that is no version
    // gets the same answer.
    QTest::newRow("older than 3.0.0") << "2.0.74" << true << QList<S>{};
    QTest::newRow("not a version") << "abc" << true << QList<S>{};
}

void tst_UpgradePlan::plan()
{
    QFETCH(QString, stored);
    QFETCH(bool, versioned);
    QFETCH(QList<VersionedStep>, steps);
    const UpgradePlan p = planUpgrade(stored);
    QCOMPARE(p.versioned, versioned);
    // Comparing the lists checks the order of the steps as well as which ones are there.
    QCOMPARE(p.steps, steps);
}

void tst_UpgradePlan::upgradeLogFile()
{
    norvane::test::TestHome home;
    // The date is passed in, not taken from the clock, so the expected name is fixed: 11 March
    // 2024 gives 20240311.txt.
    const UpgradeLog log(home.path(), QDate(2024, 3, 11));
    QCOMPARE(log.fileName(), home.file(QStringLiteral("Data/Upgrade/20240311.txt")));
    QVERIFY(log.appendLine(QStringLiteral("/*Begin Tr :*/")));
    QVERIFY(log.appendLine(QStringLiteral("INSERT INTO Lists VALUES (7, 1, 'طبيب');")));
    // Reading the file back shows that the second call adds to the first, that each line ends in
    // CR LF, and that Arabic text is written as UTF-8.
    QCOMPARE(QString::fromUtf8(norvane::test::readFile(log.fileName())),
             QStringLiteral("/*Begin Tr :*/\r\nINSERT INTO Lists VALUES (7, 1, 'طبيب');\r\n"));
}

void tst_UpgradePlan::databaseNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "Shop" << true;
    QTest::newRow("arabic") << "المخزن_1" << true;
    QTest::newRow("dash and digits") << "shop-2024" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("digit first") << "1shop" << false;
    // A double quote would end a quoted SQL identifier and let the rest run as a statement.
    QTest::newRow("quote") << "Shop\"; DROP DATABASE x; --" << false;
    QTest::newRow("single quote") << "Sh'op" << false;
    QTest::newRow("path") << "../etc/passwd" << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("blank") << "my shop" << false;
    QTest::newRow("ini section") << "a]b" << false;
    // PostgreSQL's own database is spelled "postgres", so this row also shows that reserved names
    // are matched without regard to case.
    QTest::newRow("maintenance database") << "Postgres" << false;
    QTest::newRow("template") << "template1" << false;
    // PostgreSQL keeps at most 63 bytes of an identifier, so 63 is the last length accepted.
    QTest::newRow("63 bytes") << QString(63, QLatin1Char('a')) << true;
    QTest::newRow("64 bytes") << QString(64, QLatin1Char('a')) << false;
    // The limit counts UTF-8 bytes, not characters: this letter takes two, so 32 of them make 64
    // bytes, one too many.
    QTest::newRow("arabic beyond 63 bytes") << QString(32, QChar(0x0645)) << false;
}

void tst_UpgradePlan::databaseNames()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(isValidDatabaseName(name), valid);
}

void tst_UpgradePlan::builtInAccountsAreSettings()
{
    using namespace norvane::dbcreate;
    norvane::test::TestHome home;
    // The fresh home becomes the program home before the first read, so the values checked next
    // are the built-in ones and not those of some installed ini file.
    n47::SetProgramHome(home.path());
    AdminAccount first = firstAdminAccount();
    QCOMPARE(first.group, QStringLiteral("Administrators المديرين"));
    QCOMPARE(first.user, QStringLiteral("Admin"));
    QCOMPARE(first.password, QStringLiteral("807"));
    QCOMPARE(migratedAdminAccount().user, QStringLiteral("admin"));
    QCOMPARE(migratedFallbackPassword(), QStringLiteral("quorp"));

    n47::SaveSetting(QStringLiteral("FirstAdmin"), QStringLiteral("Password"),
                     QStringLiteral("5150"));
    // A second call sees the saved value, so the account is read anew each time and not kept from
    // the first call.
    QCOMPARE(firstAdminAccount().password, QStringLiteral("5150"));

    // The wizard's own values win over the settings; empty ones take the settings.
    norvane::server::TRvConnectionSettings wizard;
    wizard.InitConn();
    wizard.DatabaseName = QStringLiteral("Shop");
    wizard.EngineType = norvane::server::etAccess;
    wizard.AdminUserName = QStringLiteral("Manager");
    const DatabaseTarget t = DatabaseTarget::fromSettings(wizard);
    // The wizard named only a user, so one account draws on both sources: the user from the
    // wizard, the password from the setting saved above. The choice is made field by field.
    QCOMPARE(t.admin.user, QStringLiteral("Manager"));
    QCOMPARE(t.admin.password, QStringLiteral("5150"));
    // The path is joined without a separator, so ProgPath has to end in one.
    QCOMPARE(t.sqliteFile(), n47::ProgPath() + QStringLiteral("Data/Shop.db"));
    QCOMPARE(t.toSettings().DatabaseName, QStringLiteral("Shop"));
}

} // namespace upgradeplan_test

NV_TEST_GUILESS_MAIN(upgradeplan_test::tst_UpgradePlan)
#include "tst_upgradeplan.moc"
