// What every report prints about the firm and the default store, on a real server, both engines
// and both languages: the firm's telephone and fax as the Settings rows hold them, and the
// default store named in the screen's language whatever language its setting was saved in.
#include "client/foundation/dataaccess/ClientSettings.h"
#include "client/foundation/access/Registries.h"
#include "client/reports/pos/PosTicketReports.h"
#include "client/reports/pos/SalesDocReports.h"
#include "client/reports/stock/Rep404_Additions_Outlay.h"
#include "client/reports/stock/Rep406_ItemsStock.h"
#include "client/reports/stock/Rep407_ItemsLedger.h"
#include "client/reports/stock/Rep408_ItemTrans.h"
#include "client/reports/stock/Rep411_ItemsTrans.h"
#include "tests/reports/ReportRows.h"
#include "tests/reports/ReportSeed.h"
#include "tests/reports/ReportTestSetup.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/TestMain.h"

#include <QScopeGuard>
#include <QtTest>

#include <functional>
#include <memory>

namespace reportheaders_test {
// Makes one report's criteria model.
using ModelMaker =
    std::function<std::unique_ptr<norvane::frames::criteria::CriteriaScreenModel>()>;
} // namespace reportheaders_test
// The macro specialises a Qt template, so it has to stand at global scope, which is why the
// namespace closes and opens again around it. Without it QTest could not hold a ModelMaker in a
// data column.
Q_DECLARE_METATYPE(reportheaders_test::ModelMaker)

namespace reportheaders_test {

using namespace norvane;
using frames::criteria::CriteriaScreenModel;
using frames::criteria::CriterionKind;

namespace {

template <typename Model>
ModelMaker maker()
{
    // The pointer to Model converts to a pointer to CriteriaScreenModel when std::function returns
    // it, so makers of unrelated report models fit one column.
    return [] { return std::make_unique<Model>(); };
}

} // namespace

class tst_reportheaders : public QObject
{
    Q_OBJECT

private slots:
    // Rows added in initTestCase_data are global in QtTest: each test function runs once for each
    // engine row combined with each of its own rows.
    void initTestCase_data() { test::addEngineRows(); }
    void initTestCase() { m_setup.startClass(); }
    void cleanupTestCase() { m_setup.endClass(); }
    void init() { m_setup.startCase(); }

    void firmPhone_data();
    void firmPhone();
    void defaultStoreName_data();
    void defaultStoreName();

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
        // Here the row exists with an empty value, whereas "never set" has no row at all. Both
        // must print the same empty line.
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
        // The stored name is raised to upper case before it is compared, so the key passed in must
        // be upper case too. Deleting first removes a row in any spelling and keeps the insert
        // from making a duplicate.
        c.exec(QStringLiteral("DELETE FROM Settings WHERE UPPER(Setting_name) = ?"), {key});
        if (value == u"<none>")
            return;
        // COALESCE covers an empty table, where MAX is null: the first id is then 0 + 1 = 1.
        const int id =
            c.query(QStringLiteral("SELECT COALESCE(MAX(Setting_id), 0) + 1 FROM Settings"))
                .integer(0, 0);
        c.exec(QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name, Setting_value,"
                              " Dept_ID, User_ID) VALUES (?, ?, ?, 0, 0)"),
               {id, key, value});
    };
    store("FIRMINFO.PHONE", phone);
    store("FIRMINFO.FAX", fax);
    // The rows were written by plain SQL, so the settings are loaded again before the report is
    // made.
    dataaccess::LoadSettings(access::CurrentUser().User_ID, 0);
    m_setup.direction.set(arabic);
    shared::SetupData().UseDefaultStore = false;
    // Sink and recorder are in place before the model runs, since both the job and a possible
    // prompt come out of the calls below.
    test::ReportSink sink;
    test::PromptRecorder prompts;
    reports::TRep406Model m;
    m.applyDefaults();
    m.setText(QStringLiteral("F1"), QStringLiteral("1"));
    QVERIFY2(m.ok(), qPrintable(prompts.texts().join(u'\n')));
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    QCOMPARE(jobs.size(), 1);
    // The whole list is compared, so the job must hold exactly one FirmPhone text. With no number
    // given that is one empty string, not an empty list.
    QCOMPARE(test::jobNamed(jobs.first(), QStringLiteral("FirmPhone")), QStringList{printed});
}

void tst_reportheaders::defaultStoreName_data()
{
    QTest::addColumn<ModelMaker>("make");
    QTest::addColumn<bool>("arabic");
    QTest::addColumn<QString>("saved"); // the setting's name, saved in the other language
    QTest::addColumn<QString>("shown");
    const struct {
        const char *report;
        ModelMaker make;
    } reports[] = {
        {"404", maker<reports::TRep404Model>()}, {"407", maker<reports::TRep407Model>()},
        {"408", maker<reports::TRep408Model>()}, {"411", maker<reports::TRep411Model>()},
        {"432", maker<reports::TRep432Model>()}, {"453", maker<reports::TRep453Model>()}};
    const QString arabicName = QStringLiteral("المستودع الرئيسي");
    const QString englishName = QStringLiteral("Main store");
    for (const auto &r : reports) {
        // The saved name is deliberately the wrong one for the screen: an Arabic screen gets "Main
        // store" and must show the Arabic name. A model that merely repeated the setting would
        // fail.
        QTest::addRow("%s arabic", r.report) << r.make << true << englishName << arabicName;
        QTest::addRow("%s english", r.report) << r.make << false << arabicName << englishName;
    }
}

// The default store echoes its own row's name in the screen's language, which the report then
// prints as StoreName.
void tst_reportheaders::defaultStoreName()
{
    QFETCH(ModelMaker, make);
    QFETCH(bool, arabic);
    QFETCH(QString, saved);
    QFETCH(QString, shown);
    NV_REPORT_SERVER(server);
    test::SettingsGuard guard;
    m_setup.direction.set(arabic);
    shared::TAppSetupDataRec &s = shared::SetupData();
    s.UseDefaultStore = true;
    s.DStoreNo = QStringLiteral("1");
    s.DStoreName = saved;
    test::PromptRecorder prompts;
    // The model is made only after the direction and the setup record are filled, so defaults
    // taken while it is built or in applyDefaults see the same values.
    const std::unique_ptr<CriteriaScreenModel> m = make();
    m->applyDefaults();
    QStringList echoes;
    for (const frames::criteria::Criterion &c : m->criteria())
        if (c.kind == CriterionKind::Store)
            echoes << c.text + u' ' + c.echo;
    // Comparing the list, not one entry, also proves that the screen has a single Store criterion.
    // In English it reads "1 Main store": the number, a space, then the echo.
    QCOMPARE(echoes, QStringList{QStringLiteral("1 ") + shown});
    // Filling in the default must find the store quietly, without a prompt.
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
}

} // namespace reportheaders_test

NV_TEST_MAIN(reportheaders_test::tst_reportheaders)
#include "tst_reportheaders.moc"
