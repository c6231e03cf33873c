// Two sessions at once, one Arabic and one English: each gets its refusals and data-set errors
// in its own language, whatever the other declared last, over both transports.
#include "tests/security/SecurityFixture.h"
#include "tests/support/TestMain.h"

namespace sessionlanguage_test {

using namespace norvane;
using namespace norvane::test;
using rpc::Value;

class TestSessionLanguage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void eachSessionSpeaksItsOwnLanguage_data();
    void eachSessionSpeaksItsOwnLanguage();
};

namespace {

struct Spoken {
    QString refusal;
    QString dataSetError;
};

// A refused administration call and a data-set error (a delta that is no data packet) of one
// session, as the session reads them.
Spoken spoken(rpc::Client &client)
{
    Spoken s;
    if (client.call("TMethodAdmin", "FixArabicInDB").value(0).toBool())
        s.refusal = QStringLiteral("(not refused)");
    else
        s.refusal = client.call("TMethodAdmin", "ErrorMessage").value(0).toString();
    s.dataSetError = remoteError([&] {
        client.call("TMethodAdmin", "AS_ApplyUpdates",
                    {QStringLiteral("Cust"), qint32(42), qint32(0)});
    });
    return s;
}

} // namespace

void TestSessionLanguage::eachSessionSpeaksItsOwnLanguage_data()
{
    QTest::addColumn<QString>("transport");
    for (const char *transport : {"tcp", "http"})
        QTest::addRow("%s", transport) << QString::fromLatin1(transport);
}

void TestSessionLanguage::eachSessionSpeaksItsOwnLanguage()
{
    QFETCH(QString, transport);
    NV_SECURITY_SERVER(server);
    const Spoken arabicText{QStringLiteral("ليس لديك صلاحية لهذه العملية"),
                            QStringLiteral("حزمة البيانات تالفة")};
    const Spoken englishText{QStringLiteral("You do not have the right to do this"),
                             QStringLiteral("Malformed data packet")};

    auto arabic = server.loggedIn(QStringLiteral("Clerk"), ClerkPassword, transport);
    auto english = server.loggedIn(QStringLiteral("Clerk"), ClerkPassword, transport);
    // The Arabic session declares first: a language kept for the whole process would now be
    // the English one for both.
    arabic->call("TMethodAdmin", "SetBidimode", {true});
    english->call("TMethodAdmin", "SetBidimode", {false});
    for (int round = 0; round < 2; ++round) {
        const Spoken a = spoken(*arabic);
        QCOMPARE(a.refusal, arabicText.refusal);
        QCOMPARE(a.dataSetError, arabicText.dataSetError);
        const Spoken e = spoken(*english);
        QCOMPARE(e.refusal, englishText.refusal);
        QCOMPARE(e.dataSetError, englishText.dataSetError);
    }

    // A session changes its mind; the other keeps its language.
    english->call("TMethodAdmin", "SetBidimode", {true});
    QCOMPARE(spoken(*english).dataSetError, arabicText.dataSetError);
    arabic->call("TMethodAdmin", "SetBidimode", {false});
    QCOMPARE(spoken(*arabic).refusal, englishText.refusal);
    QCOMPARE(spoken(*english).refusal, arabicText.refusal);
}

} // namespace sessionlanguage_test

NV_TEST_GUILESS_MAIN(sessionlanguage_test::TestSessionLanguage)
#include "tst_sessionlanguage.moc"
