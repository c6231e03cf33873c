// The asset card's save on PostgreSQL, over a real server: the session's backend keeps the
// memory its statements free. A schedule's 60-row insert plans in some 450 KB; when the
// backend handed that back to the kernel after each statement, every save faulted it all in
// again (about 110 pages a save) and took the insert three times as long. Counted from the
// backend's own minor page faults, so it runs where the database server's processes are
// visible (a cluster on this machine, as the test runs start).
#include "client/custody/AssetEdit.h"
#include "client/custody/Depreciation.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "tests/custody/CustodyScreenFixture.h"
#include "tests/support/BackendFaults.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace schedulesaveheap_test {

using namespace norvane;
using namespace Qt::StringLiterals;

namespace {

constexpr int Assets = 3;

void seed(db::Connection &c)
{
    c.exec(u"INSERT INTO L04 (Item_id, Name_a, Name_e, Parent_id) VALUES"
           " (1, 'الإدارة', 'Head office', 0)"_s);
    c.exec(u"INSERT INTO Assets (Asset_id, Asset_name, Location_id, Class_id, Qty, Value_start,"
           " Value_salvage, Life_count, Life_unit, Dep_method, Dep_date, Status_id, Locked)"
           " VALUES (1, 'Laptop', 1, 0, 1, 60001, 0, 60, 2, 1, 20240101, 0, 0),"
           " (2, 'Printer', 1, 0, 1, 60002, 0, 60, 2, 1, 20240101, 0, 0),"
           " (3, 'Desk', 1, 0, 1, 60003, 0, 60, 2, 1, 20240101, 0, 0)"_s);
}

// A monthly schedule of 60 periods, each save its own figures (as the card's edits give).
custody::DepreciationTerms termsOf(int asset, int save)
{
    return {.value = Currency::fromUnits(60000 + asset * 100 + save),
            .salvage = Currency::fromUnits(save % 50),
            .life = 60,
            .method = custody::DepreciationMethod::StraightLine,
            .unit = int(custody::LifeUnit::Month),
            .startDate = 20240101};
}

// Saves as the card does: the schedule's script carries the commit.
void save(int asset, int n)
{
    const QString error =
        dataaccess::inTransaction([&] { custody::rebuildSchedule(asset, termsOf(asset, n)); });
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

} // namespace

class tst_schedulesaveheap : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void savesKeepTheBackendsMemory();
    void cleanupTestCase() { m_servers.clear(); }

private:
    test::SharedServers<test::StockScreenServer> m_servers{
        test::securityDatabase(),
        QStringList{u"Trans_1"_s, u"Assets"_s, u"L04"_s} + test::custodyScreenTables()};
};

// Forty saves after a few first ones fault in, on average, no more than a small part of what
// one save's statements use.
void tst_schedulesaveheap::savesKeepTheBackendsMemory()
{
    if (test::currentEngine() != db::Engine::PostgreSQL)
        QSKIP("a SQLite database works inside the server's own process");
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    seed(c);
    for (int n = 0; n < 2; ++n)
        for (int a = 1; a <= Assets; ++a)
            save(a, n);
    // The session's backend: the one whose last statement committed a save.
    const qint64 pid = test::committingBackend(c);
    QVERIFY(pid > 0);
    const qint64 before = test::minorFaults(pid);
    if (before < 0)
        QSKIP("the database server's processes are not visible here");
    constexpr int Saves = 40;
    for (int n = 0; n < Saves; ++n)
        save(n % Assets + 1, n + 2);
    const qint64 perSave = (test::minorFaults(pid) - before) / Saves;
    QVERIFY2(perSave < 24, qPrintable(u"%1 pages faulted in a save"_s.arg(perSave)));
    QCOMPARE(test::scalar(c, u"SELECT COUNT(*) FROM Trans_1"_s).toInt(), Assets * 60);
}

} // namespace schedulesaveheap_test

NV_TEST_MAIN(schedulesaveheap_test::tst_schedulesaveheap)
#include "tst_schedulesaveheap.moc"
