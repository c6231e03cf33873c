// The connection wizard's rules without a window: the database pages' answers checked in order
// (the message and the answer each refusal points at), and the settings a finish hands back.
#include "library/components/core/ProgramPaths.h"
#include "server/foundation/dbcreate/DatabaseAdmin.h"
#include "server/foundation/wizard/ConnectionWizardModel.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QtTest>

Q_DECLARE_METATYPE(norvane::server::WizardChoice)
Q_DECLARE_METATYPE(norvane::server::WizardAnswer)

namespace wizardmodel_test {

using namespace norvane::server;

class tst_wizardmodel : public QObject
{
    Q_OBJECT

private slots:
    // The wizard writes the program's data sources: into this test's home, not beside the
    // test program where other tests read theirs.
    void initTestCase() { n47::SetProgramHome(m_home.path()); }
    void sqliteRefusals_data();
    void sqliteRefusals();
    void sqliteNewAndExisting();
    void postgresRefusals_data();
    void postgresRefusals();

private:
    norvane::test::TestHome m_home;
};

void tst_wizardmodel::sqliteRefusals_data()
{
    QTest::addColumn<WizardChoice>("choice");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("message");
    QTest::addColumn<WizardAnswer>("answer");
    const QString data = QStringLiteral("<data>");
    QTest::newRow("blank description") << WizardChoice::New << " "
                                       << "Shop" << data << "" << 8 << WizardAnswer::Description;
    QTest::newRow("blank name") << WizardChoice::New << "Shop"
                                << " " << data << "" << 9 << WizardAnswer::NewName;
    QTest::newRow("blank folder") << WizardChoice::New << "Shop"
                                  << "Shop"
                                  << ""
                                  << "" << 10 << WizardAnswer::NewFolder;
    QTest::newRow("file exists") << WizardChoice::New << "Shop"
                                 << "Taken" << data << "" << 11 << WizardAnswer::NewName;
    QTest::newRow("name of the engine's refusal")
        << WizardChoice::New << "Shop"
        << "2Shop" << data << "" << 0 << WizardAnswer::NewName;
    QTest::newRow("existing: blank file") << WizardChoice::Existing << "Shop"
                                          << ""
                                          << ""
                                          << "" << 10 << WizardAnswer::Existing;
    QTest::newRow("existing: not a database file")
        << WizardChoice::Existing << "Shop"
        << ""
        << ""
        << "<data>Taken.txt" << 13 << WizardAnswer::Existing;
    QTest::newRow("migration: blank old file")
        << WizardChoice::Migrate << "Shop"
        << "New" << data << "" << 20 << WizardAnswer::MigrationFile;
    QTest::newRow("migration: missing old file")
        << WizardChoice::Migrate << "Shop"
        << "New" << data << "<data>Nope.db" << 13 << WizardAnswer::MigrationFile;
}

void tst_wizardmodel::sqliteRefusals()
{
    QFETCH(WizardChoice, choice);
    QFETCH(QString, description);
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QFETCH(int, message);
    QFETCH(WizardAnswer, answer);
    const QString data = m_home.file(QStringLiteral("Data/"));
    QDir().mkpath(data);
    for (const char *taken : {"Taken.db", "Taken.txt"}) {
        QFile f(data + QLatin1String(taken));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    SQLiteAnswers a;
    a.choice = choice;
    a.description = description;
    a.newName = name;
    a.folder = folder.replace(QStringLiteral("<data>"), data);
    a.existingFile = a.migrationFile = file.replace(QStringLiteral("<data>"), data);
    TRvConnectionSettings before;
    before.Description = QStringLiteral("before");
    ConnectionWizardModel model(before);
    const WizardOutcome o = model.finishSQLite(a);
    QVERIFY(!o.ok());
    QCOMPARE(o.refusal->message, message);
    QCOMPARE(o.refusal->text.isEmpty(), message != 0);
    QCOMPARE(o.refusal->answer, answer);
    QCOMPARE(model.settings().Description, QStringLiteral("before"));
    QCOMPARE(QDir(data).entryList(QDir::Files), (QStringList{"Taken.db", "Taken.txt"}));
}

void tst_wizardmodel::sqliteNewAndExisting()
{
    const QString data = m_home.file(QStringLiteral("made"));
    SQLiteAnswers a;
    a.choice = WizardChoice::New;
    a.description = QStringLiteral(" المتجر ");
    a.newName = QStringLiteral("Shop_3");
    a.folder = data;
    ConnectionWizardModel model;
    const WizardOutcome made = model.finishSQLite(a);
    QVERIFY2(made.ok(), qPrintable(made.refusal ? made.refusal->text : QString()));
    QCOMPARE(model.settings().Description, QStringLiteral("المتجر"));
    QCOMPARE(model.settings().DatabaseName, QStringLiteral("Shop_3"));
    QCOMPARE(model.settings().EngineType, etAccess);
    QCOMPARE(model.settings().databaseFile(), QString(data + QStringLiteral("/Shop_3.db")));
    QVERIFY(QFile::exists(model.settings().databaseFile()));

    // The same name again is refused; the file just made can be chosen as an existing one.
    QCOMPARE(model.finishSQLite(a).refusal->message, 11);
    SQLiteAnswers existing;
    existing.choice = WizardChoice::Existing;
    existing.description = QStringLiteral("Branch");
    existing.existingFile = data + QStringLiteral("/Shop_3.db");
    ConnectionWizardModel other;
    QVERIFY(other.finishSQLite(existing).ok());
    QCOMPARE(other.settings().DatabaseName, QStringLiteral("Shop_3"));
    QCOMPARE(other.settings().DataPath, QString(data + u'/'));
}

void tst_wizardmodel::postgresRefusals_data()
{
    QTest::addColumn<WizardChoice>("choice");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("message");
    QTest::addColumn<WizardAnswer>("answer");
    QTest::newRow("blank description") << WizardChoice::New << ""
                                       << "shop" << 8 << WizardAnswer::Description;
    QTest::newRow("new: blank name") << WizardChoice::New << "Shop"
                                     << "" << 9 << WizardAnswer::NewName;
    QTest::newRow("existing: blank name") << WizardChoice::Existing << "Shop"
                                          << "" << 12 << WizardAnswer::Existing;
    QTest::newRow("existing: a name the server did not list")
        << WizardChoice::Existing << "Shop"
        << "other" << 18 << WizardAnswer::Existing;
    QTest::newRow("migration: blank old file") << WizardChoice::Migrate << "Shop"
                                               << "shop" << 20 << WizardAnswer::MigrationFile;
}

void tst_wizardmodel::postgresRefusals()
{
    QFETCH(WizardChoice, choice);
    QFETCH(QString, description);
    QFETCH(QString, name);
    QFETCH(int, message);
    QFETCH(WizardAnswer, answer);
    PostgresAnswers a;
    a.choice = choice;
    a.description = description;
    a.newName = a.existingName = a.migrationName = name;
    a.listedNames = {QStringLiteral("shop"), QStringLiteral("Other")};
    ConnectionWizardModel model;
    const WizardOutcome o = model.finishPostgres(a, PgLogin{});
    QVERIFY(!o.ok());
    QCOMPARE(o.refusal->message, message);
    QCOMPARE(o.refusal->answer, answer);
    QVERIFY(model.settings().DatabaseName.isEmpty());
}

} // namespace wizardmodel_test

NV_TEST_GUILESS_MAIN(wizardmodel_test::tst_wizardmodel)
#include "tst_wizardmodel.moc"
