// What every report prints about the firm, on a real server, both engines and both languages:
// the firm's telephone and fax as the Settings rows hold them.
#include "client/foundation/dataaccess/ClientSettings.h"
#include "client/foundation/access/Registries.h"
#include "client/reports/stock/Rep406_ItemsStock.h"
#include "tests/reports/ReportRows.h"
#include "tests/reports/ReportSeed.h"
#include "tests/reports/ReportTestSetup.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/TestMain.h"

#include <QScopeGuard>
#include <QtTest>

namespace reportheaders_test {

using namespace norvane;

class tst_reportheaders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void initTestCase() { m_setup.startClass(); }
    void cleanupTestCase() { m_setup.endClass(); }
    void init() { m_setup.startCase(); }

    void firmPhone_data();
    void firmPhone();

private:
    test::ReportTestSetup m_setup;
};

void tst_reportheaders::firmPhone_data()
{
    QTest::addColumn<bool>("arabic");
    QTest::addColumn<QString>("phone"); // "<none>": no row, as a database that never loaded it
    QTest::addColumn<QString>("fax");
    QTest::addColumn<QString>("printed");
    const QString none = QStringLiteral("<none>");
    for (const bool arabic : {false, true}) {
        const char *lang = arabic ? "arabic" : "english";
        QTest::addRow("%s, never set", lang) << arabic << none << none << "";
        QTest::addRow("%s, emptied", lang) << arabic << ""
                                           << ""
                                           << "";
        QTest::addRow("%s, phone only", lang)
            << arabic << "0112345"
            << "" << (arabic ? QStringLiteral("هاتف: 0112345") : QStringLiteral("Phone: 0112345"));
        QTest::addRow("%s, both", lang)
            << arabic << "0112345"
            << "0116789"
            << (arabic ? QStringLiteral("هاتف: 0112345  فاكس: 0116789")
                       : QStringLiteral("Phone: 0112345  Fax: 0116789"));
    }
}

// The header's telephone line is read from the Settings rows: a number the firm has not
// given prints nothing, in either language.
void tst_reportheaders::firmPhone()
{
    QFETCH(bool, arabic);
    QFETCH(QString, phone);
    QFETCH(QString, fax);
    QFETCH(QString, printed);
    NV_REPORT_SERVER(server);
    test::SettingsGuard guard;
    db::Connection &c = server.database->connection();
    const auto store = [&c](const char *name, const QString &value) {
        const QString key = QString::fromLatin1(name);
        c.exec(QStringLiteral("DELETE FROM Settings WHERE UPPER(Setting_name) = ?"), {key});
        if (value == u"<none>")
            return;
        const int id =
            c.query(QStringLiteral("SELECT COALESCE(MAX(Setting_id), 0) + 1 FROM Settings"))
                .integer(0, 0);
        c.exec(QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name, Setting_value,"
                              " Dept_ID, User_ID) VALUES (?, ?, ?, 0, 0)"),
               {id, key, value});
    };
    store("FIRMINFO.PHONE", phone);
    store("FIRMINFO.FAX", fax);
    dataaccess::LoadSettings(access::CurrentUser().User_ID, 0);
    m_setup.direction.set(arabic);
    shared::SetupData().UseDefaultStore = false;
    test::ReportSink sink;
    test::PromptRecorder prompts;
    reports::TRep406Model m;
    m.applyDefaults();
    m.setText(QStringLiteral("F1"), QStringLiteral("1"));
    QVERIFY2(m.ok(), qPrintable(prompts.texts().join(u'\n')));
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(test::jobNamed(jobs.first(), QStringLiteral("FirmPhone")), QStringList{printed});
}

} // namespace reportheaders_test

NV_TEST_MAIN(reportheaders_test::tst_reportheaders)
#include "tst_reportheaders.moc"
