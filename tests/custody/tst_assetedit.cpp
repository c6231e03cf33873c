// The asset card on a real server, on both engines: a new asset's defaults, the save rules and
// the schedule written with the card row in one transaction (a refused schedule row keeps the
// stored card and schedule), the edit and delete guards, Scrap out, Select, the additional
// information rows, a refused change through the card's boxes followed by a saved one, and
// every schedule of the module's table saved once through the card.
#include "client/custody/AssetEdit.h"
#include "client/foundation/access/CommandOpeners.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/frames/card/MasterCard.h"
#include "client/frames/picker/Picker.h"
#include "common/remote/RemoteTable.h"
#include "tests/custody/CustodyScreenFixture.h"
#include "tests/custody/DepreciationCases.h"
#include "tests/support/RefusedRows.h"
#include "tests/support/ScopedGlobal.h"
#include "library/components/dataaware/DbLists.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/generations/data/grid/N52Grids.h"
#include "tests/support/TestMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QAction>
#include <QPointer>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest>

#include <atomic>
#include <thread>

namespace assetedit_test {

using namespace norvane;
using namespace Qt::StringLiterals;
using norvane::data::DataSetState;
using norvane::frames::card::MasterCardModel;
using test::post;
using test::scalar;

namespace {

// Locations 1 "Head office" and 2 "Store"; class 1 with information items 1 and 2; asset 2, a
// straight-line truck in the store.
void seed(db::Connection &c)
{
    c.exec(u"INSERT INTO L04 (Item_id, Name_a, Name_e, Parent_id) VALUES"
           " (1, 'الإدارة', 'Head office', 0), (2, 'المخزن', 'Store', 0)"_s);
    c.exec(u"INSERT INTO L05 (Item_id, Name_a, Name_e) VALUES (1, 'سيارات', 'Cars')"_s);
    c.exec(u"INSERT INTO L02 (Item_id, Name_a, Name_e, Class_id) VALUES"
           " (1, 'اللون', 'Colour', 1), (2, 'المحرك', 'Engine', 1)"_s);
    c.exec(u"INSERT INTO Assets (Asset_id, Asset_name, Location_id, Class_id, Qty, Value_start,"
           " Value_salvage, Life_count, Life_unit, Dep_method, Dep_date, Status_id, Locked)"
           " VALUES (2, 'Truck', 2, 1, 1, 1000, 100, 4, 3, 1, 20240101, 0, 0)"_s);
}

// The stored schedule of the asset as amount texts, and its last current value.
QStringList amounts(db::Connection &c, int asset, QString *lastCurValue = nullptr)
{
    const auto rows = c.query(u"SELECT Amount, Cur_Val FROM Trans_1 WHERE Asset_id = "_s
                              + QString::number(asset) + u" ORDER BY Trans_id"_s);
    QStringList list;
    for (qsizetype r = 0; r < rows.rowCount(); ++r)
        list << currencyFromVariant(rows.value(r, 0)).toString();
    if (lastCurValue && rows.rowCount() > 0)
        *lastCurValue = currencyFromVariant(rows.value(rows.rowCount() - 1, 1)).toString();
    return list;
}

int count(db::Connection &c, const QString &table, int asset)
{
    return scalar(c, u"SELECT COUNT(*) FROM "_s + table + u" WHERE Asset_id = "_s
                         + QString::number(asset))
        .toInt();
}

void set(MasterCardModel &m, const char *field, const QVariant &value)
{
    if (m.dataSet().state() == DataSetState::Browse)
        m.dataSet().edit();
    m.field(QString::fromLatin1(field))->setValue(value);
}

// A new asset in the chosen location with the terms, saved; false when refused.
bool saveNew(MasterCardModel &m, const QString &name, int method, const QString &value,
             const QString &salvage, int life, const QString &percent, int start = 20240101)
{
    m.dataSet().append();
    set(m, "Asset_name", name);
    set(m, "Dep_method", method);
    set(m, "Value_start", QVariant::fromValue(Currency::fromString(value)));
    set(m, "Value_salvage", QVariant::fromValue(Currency::fromString(salvage)));
    set(m, "Life_count", life);
    set(m, "Dep_percent", QVariant::fromValue(Currency::fromString(percent)));
    set(m, "Dep_date", start);
    return post(m.dataSet());
}

} // namespace

class tst_assetedit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void texts();
    void newAsset();
    void saveRules_data();
    void saveRules();
    void refusedScheduleKeepsTheOld();
    void twoClientsSaveOneAsset();
    void editAndDeleteGuards();
    void scrapOutAndSelect();
    void fixedTermsStillDerived_data();
    void fixedTermsStillDerived();
    void information();
    void informationItemPicked_data();
    void informationItemPicked();
    void refusedChangeThenSaved_data();
    void refusedChangeThenSaved();
    void printAndOpener();
    void serverRights_data();
    void serverRights();
    void screenshots();
    void schedules_data() { test::addScheduleRows(); }
    void schedules();
    void cleanupTestCase() { m_servers.clear(); }

private:
    // The tables the cases fill or change besides the session's, children before parents.
    test::CustodyScreenServers m_servers{test::securityDatabase(),
                                         QStringList{u"Trans_1"_s, u"Trans_2"_s, u"Trans_3"_s,
                                                     u"Assets_info"_s, u"Assets"_s, u"Makers"_s,
                                                     u"Dealers"_s, u"L02"_s, u"L05"_s, u"L04"_s}
                                             + test::custodyScreenTables()};
};

void tst_assetedit::texts()
{
    const auto &t = clientui::ScreenTexts::of(u"Asset_Edit"_s);
    for (int id : {2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16})
        QVERIFY2(t.hasMessage(id), qPrintable(QString::number(id)));
    QCOMPARE(t.message(16, false), u"Invalid date placed into service."_s);
    QCOMPARE(t.message(16, true), u"تاريخ بدء الاستخدام غير صحيح."_s);
}

// A new asset in location 1 is number 3 (asset 2 is the largest), counted in years by a
// constant percentage; saved straight-line 1000 / 100 / 4 it has exactly its 4 rows.
void tst_assetedit::newAsset()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    seed(c);
    MasterCardModel m(custody::TAssetEdit());
    QVERIFY(m.load(0));
    QCOMPARE(m.currentNode(), 1);
    // The schedule shown is the current asset's: a new asset shows none until it is saved.
    const data::DataSet *schedule = m.shownSource(0)->dataSet();
    m.dataSet().append();
    QVERIFY(!schedule->isActive() || schedule->isEmpty());
    QCOMPARE(m.field(u"Asset_id"_s)->asInteger(), 3);
    QCOMPARE(m.field(u"Location_id"_s)->asInteger(), 1);
    QCOMPARE(m.field(u"Life_unit"_s)->asInteger(), 3);
    QCOMPARE(m.field(u"Dep_method"_s)->asInteger(), 0);
    QCOMPARE(m.field(u"Life_count"_s)->asInteger(), 1);
    QCOMPARE(m.field(u"Qty"_s)->asCurrency(), Currency::fromUnits(1));
    set(m, "Asset_name", u"Desk"_s);
    set(m, "Dep_method", 1);
    set(m, "Value_start", 1000);
    set(m, "Value_salvage", 100);
    set(m, "Life_count", 4);
    set(m, "Dep_date", 20240101);
    QVERIFY(post(m.dataSet()));
    QString last;
    QCOMPARE(amounts(c, 3, &last), test::repeated(u"225"_s, 4));
    QCOMPARE(last, u"100"_s);
    QCOMPARE(
        scalar(c, u"SELECT Trans_date FROM Trans_1 WHERE Asset_id = 3 AND Trans_id = 4"_s).toInt(),
        20280101);
    QCOMPARE(scalar(c, u"SELECT User_id FROM Assets WHERE Asset_id = 3"_s).toInt(), 2);
    QCOMPARE(m.field(u"StatusName"_s)->asString(), u"Available"_s);
    // Its dates show as dates, on the card and in its schedule.
    QCOMPARE(m.field(u"Dep_date"_s)->displayText(), u"01-01-2024"_s);
    QCOMPARE(schedule->recordCount(), 4);
    QCOMPARE(schedule->fieldByName(u"Trans_date"_s)->displayText(), u"01-01-2025"_s);
    // Refresh stays on the asset shown.
    m.refresh();
    QCOMPARE(m.currentId(), 3);
}

void tst_assetedit::saveRules_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("typed");
    QTest::addColumn<QString>("refusal"); // empty: saved
    QTest::addColumn<QString>("stored");  // the stored value of the field when saved
    QTest::newRow("quantity 0 becomes 1") << "Qty" << QVariant(0) << ""
                                          << "1";
    QTest::newRow("value 0 becomes 1, salvage 0 passes") << "Value_start" << QVariant(0) << ""
                                                         << "1";
    QTest::newRow("salvage equal to the value")
        << "Value_salvage" << QVariant(500)
        << "Initial asset value and/or salvage value is incorrect."
        << "";
    QTest::newRow("life 0 becomes 1") << "Life_count" << QVariant(0) << ""
                                      << "1";
    QTest::newRow("blank name") << "Asset_name" << QVariant(u" "_s)
                                << "Please enter breif description for asset."
                                << "";
    QTest::newRow("no location") << "Location_id" << QVariant(0) << "please select Asset location"
                                 << "";
    QTest::newRow("service date 0")
        << "Dep_date" << QVariant(0) << "Invalid date placed into service."
        << "";
    QTest::newRow("service date not a date")
        << "Dep_date" << QVariant(20240230) << "Invalid date placed into service."
        << "";
}

// One field of an otherwise valid straight-line asset (500 / 0 / 2) as typed.
void tst_assetedit::saveRules()
{
    QFETCH(QString, field);
    QFETCH(QVariant, typed);
    QFETCH(QString, refusal);
    QFETCH(QString, stored);
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    seed(c);
    MasterCardModel m(custody::TAssetEdit());
    QVERIFY(m.load(0));
    m.dataSet().append();
    set(m, "Asset_name", u"Desk"_s);
    set(m, "Dep_method", 1);
    set(m, "Value_start", 500);
    set(m, "Life_count", 2);
    set(m, "Dep_date", 20240101);
    set(m, field.toLatin1().constData(), typed);
    s.prompts.requests.clear();
    if (!refusal.isEmpty()) {
        QVERIFY(!post(m.dataSet()));
        QCOMPARE(s.prompts.boxTexts(), QStringList{refusal});
        QCOMPARE(m.dataSet().state(), DataSetState::Insert);
        QCOMPARE(count(c, u"Assets"_s, 3), 0);
        return;
    }
    QVERIFY(post(m.dataSet()));
    QVERIFY(s.prompts.boxTexts().isEmpty());
    QCOMPARE(
        currencyFromVariant(scalar(c, u"SELECT "_s + field + u" FROM Assets WHERE Asset_id = 3"_s))
            .toString(),
        stored);
    QCOMPARE(count(c, u"Trans_1"_s, 3), m.field(u"Life_count"_s)->asInteger());
}

// Saved with life 4, then with life 5 while the server refuses the third row: the save is
// refused, and the stored card keeps life 4 with its 4 old rows.
void tst_assetedit::refusedScheduleKeepsTheOld()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    seed(c);
    MasterCardModel m(custody::TAssetEdit());
    QVERIFY(m.load(0));
    QVERIFY(saveNew(m, u"Desk"_s, 1, u"1000"_s, u"100"_s, 4, u"0"_s));
    const test::RefusedRows refused(c, u"Trans_1"_s, {.when = u"NEW.Trans_id = 3"_s});
    set(m, "Life_count", 5);
    s.prompts.requests.clear();
    post(m.dataSet());
    QCOMPARE(s.prompts.boxTexts().size(), 1);
    QVERIFY2(s.prompts.boxTexts().first().contains(u"row refused"_s),
             qPrintable(s.prompts.boxTexts().first()));
    QCOMPARE(scalar(c, u"SELECT Life_count FROM Assets WHERE Asset_id = 3"_s).toInt(), 4);
    QCOMPARE(amounts(c, 3), test::repeated(u"225"_s, 4));
    // The card shows the stored row again.
    QCOMPARE(m.currentId(), 3);
    QCOMPARE(m.field(u"Life_count"_s)->asInteger(), 4);
}

// Another client saves the asset (life 5, its five rows) while this card saves it with life 3:
// whichever way the two meet, the asset keeps one whole schedule, the one of its stored life.
void tst_assetedit::twoClientsSaveOneAsset()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    seed(c);
    MasterCardModel m(custody::TAssetEdit());
    QVERIFY(m.load(0));
    QVERIFY(saveNew(m, u"Desk"_s, 1, u"1000"_s, u"100"_s, 4, u"0"_s));
    QCOMPARE(m.currentId(), 3);

    std::atomic<bool> held{false};
    QString otherError;
    std::thread other([&] {
        try {
            auto client = server.loggedIn(u"admin"_s, test::AdminPassword);
            const auto exec = [&](const QString &sql) {
                client->call("TMethodAdmin", "Exec",
                             {remote::EncodeArgument(remote::Encoding::UE, sql)});
            };
            client->call("TMethodAdmin", "BeginTrans");
            exec(u"UPDATE Assets SET Life_count = 5 WHERE Asset_id = 3"_s);
            exec(u"DELETE FROM Trans_1 WHERE Asset_id = 3"_s);
            QStringList rows;
            for (int p = 1; p <= 5; ++p)
                rows << u"(3, %1, 0, 180, %2, %3, 0)"_s.arg(p).arg(180 * p).arg(1000 - 180 * p);
            exec(u"INSERT INTO Trans_1 (Asset_id, Trans_id, Trans_date, Amount, Total, Cur_Val,"
                 " Posted) VALUES "_s
                 + rows.join(u", "_s));
            held = true;
            // The card's save starts while this one is open.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            client->call("TMethodAdmin", "CommitTrans");
        } catch (const std::exception &e) {
            otherError = QString::fromUtf8(e.what());
            held = true;
        }
    });
    while (!held)
        std::this_thread::yield();
    set(m, "Life_count", 3);
    s.prompts.requests.clear();
    post(m.dataSet());
    other.join();
    QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
    const int life = scalar(c, u"SELECT Life_count FROM Assets WHERE Asset_id = 3"_s).toInt();
    const QStringList schedule = amounts(c, 3);
    QVERIFY2(life == 3 || life == 5, qPrintable(QString::number(life)));
    QCOMPARE(schedule, test::repeated(life == 3 ? u"300"_s : u"180"_s, life));
    // The card's save is either the one stored or refused with the reason shown.
    qInfo("the card's save: %s", qPrintable(s.prompts.boxTexts().join(u'|')));
    QCOMPARE(s.prompts.boxTexts().size(), life == 3 ? 0 : 1);
    QCOMPARE(m.field(u"Life_count"_s)->asInteger(), life);
}

// Status 1 or Locked: no edit (13). Delete: status 1 gives 14, a hand-over 8; otherwise the
// question with the number, and the row, its information and its schedule go at once.
void tst_assetedit::editAndDeleteGuards()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    seed(c);
    MasterCardModel m(custody::TAssetEdit());
    QVERIFY(m.load(0));
    QVERIFY(custody::selectAsset(m, 2));

    const auto refusedEdit = [&](const QString &text) {
        s.prompts.requests.clear();
        QVERIFY_THROWS_EXCEPTION(n47::EAbort, m.dataSet().edit());
        QCOMPARE(s.prompts.boxTexts(), QStringList{text});
        QCOMPARE(m.dataSet().state(), DataSetState::Browse);
    };
    c.exec(u"UPDATE Assets SET Locked = 1 WHERE Asset_id = 2"_s);
    refusedEdit(u"This item can't be edited"_s);
    c.exec(u"UPDATE Assets SET Locked = 0, Status_id = 1 WHERE Asset_id = 2"_s);
    m.refresh();
    QVERIFY(custody::selectAsset(m, 2));
    refusedEdit(u"This item can't be edited"_s);
    s.prompts.requests.clear();
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, m.deleteCurrent());
    QCOMPARE(s.prompts.boxTexts(), QStringList{u"This item can't be deleted"_s});

    c.exec(u"UPDATE Assets SET Status_id = 0 WHERE Asset_id = 2"_s);
    c.exec(u"INSERT INTO Trans_3 (Asset_id, Trans_id, Emp_id, Date_out) VALUES (2, 1, 1,"
           " 20240201)"_s);
    m.refresh();
    QVERIFY(custody::selectAsset(m, 2));
    QVERIFY(m.field(u"Value_start"_s)->isReadOnly());
    QVERIFY(!m.isBoxEnabled(u"Location_id"_s));
    s.prompts.requests.clear();
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, m.deleteCurrent());
    QCOMPARE(s.prompts.boxTexts(),
             QStringList{u"Can't delete this record because it is being deployed."_s});

    c.exec(u"DELETE FROM Trans_3"_s);
    m.dataSet().edit();
    QVERIFY(post(m.dataSet())); // the schedule of asset 2
    c.exec(u"INSERT INTO Assets_info (Asset_id, Item_id, Info) VALUES (2, 1, 'Red')"_s);
    QCOMPARE(count(c, u"Trans_1"_s, 2), 4);
    s.prompts.requests.clear();
    s.prompts.answerYes = false;
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, m.deleteCurrent());
    QVERIFY(s.prompts.texts().first().startsWith(u"Attempt to delete record number (2)."_s));
    QCOMPARE(count(c, u"Assets"_s, 2), 1);
    s.prompts.answerYes = true;
    QVERIFY(m.deleteCurrent());
    for (const QString &table : {u"Assets"_s, u"Assets_info"_s, u"Trans_1"_s})
        QCOMPARE(count(c, table, 2), 0);
}

// Scrap out asks 15 and suspends the asset, rebuilding its schedule; a suspended asset stays.
// Select 2 goes to the store and asset 2; 99 finds nothing (6).
void tst_assetedit::scrapOutAndSelect()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    seed(c);
    MasterCardModel m(custody::TAssetEdit());
    QVERIFY(m.load(0));
    s.prompts.requests.clear();
    QVERIFY(!custody::selectAsset(m, 99));
    QCOMPARE(s.prompts.boxTexts(), QStringList{u"Record not found."_s});
    QVERIFY(custody::selectAsset(m, 2));
    QCOMPARE(m.currentNode(), 2);
    QCOMPARE(m.currentId(), 2);

    s.prompts.requests.clear();
    s.prompts.answerYes = true;
    QVERIFY(custody::scrapOutAsset(m));
    QCOMPARE(s.prompts.texts(), QStringList{u"The asset will be set unavailable"_s});
    QCOMPARE(scalar(c, u"SELECT Status_id FROM Assets WHERE Asset_id = 2"_s).toInt(), 3);
    QCOMPARE(amounts(c, 2), test::repeated(u"225"_s, 4));
    QCOMPARE(m.shown(0)->recordCount(), 4);
    s.prompts.requests.clear();
    QVERIFY(!custody::scrapOutAsset(m));
    QVERIFY(s.prompts.texts().isEmpty());
}

void tst_assetedit::fixedTermsStillDerived_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("moved"); // "", "hand-over" or "location"
    QTest::addColumn<bool>("scrap");    // Scrap out instead of Save
    QTest::addColumn<QStringList>("schedule");
    const QList<std::pair<int, QStringList>> methods = {
        {0, test::repeated(u"300"_s, 3)},
        {1, test::repeated(u"225"_s, 4)},
        {2, QStringList{u"500"_s, u"250"_s, u"125"_s, u"25"_s}},
        {3, QStringList{u"360"_s, u"270"_s, u"180"_s, u"90"_s}}};
    for (const auto &[method, amounts] : methods)
        for (const QString moved : {u""_s, u"hand-over"_s, u"location"_s})
            for (const bool scrap : {false, true})
                QTest::addRow("method %d%s%s, %s", method, moved.isEmpty() ? "" : ", ",
                              qPrintable(moved), scrap ? "scrap out" : "save")
                    << method << moved << scrap << amounts;
}

// Asset 2 (1000 / 100 / 4, 30 % for the constant percentage) as each method, never moved, once
// handed over and back, or moved to another location: Save and Scrap out both store the card and
// rebuild its schedule, though the fixed terms are read-only for the user once it was moved.
void tst_assetedit::fixedTermsStillDerived()
{
    QFETCH(int, method);
    QFETCH(QString, moved);
    QFETCH(bool, scrap);
    QFETCH(QStringList, schedule);
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    seed(c);
    c.exec(u"UPDATE Assets SET Dep_method = ?, Dep_percent = ? WHERE Asset_id = 2"_s,
           {method, method == 0 ? 30 : 0});
    if (method == 0)
        c.exec(u"UPDATE Assets SET Life_count = 3 WHERE Asset_id = 2"_s);
    if (moved == u"hand-over")
        c.exec(u"INSERT INTO Trans_3 (Asset_id, Trans_id, Emp_id, Date_out, Date_in) VALUES"
               " (2, 1, 1, 20240201, 20240301)"_s);
    else if (moved == u"location")
        c.exec(u"INSERT INTO Trans_2 (Asset_id, Trans_id, Trans_date, Location_1, Location_2)"
               " VALUES (2, 1, 20240201, 1, 2)"_s);
    MasterCardModel m(custody::TAssetEdit());
    QVERIFY(m.load(0));
    QVERIFY(custody::selectAsset(m, 2));
    QCOMPARE(m.field(u"Dep_percent"_s)->isReadOnly(), !moved.isEmpty());
    s.prompts.requests.clear();
    s.prompts.answerYes = true;
    if (scrap) {
        QVERIFY(custody::scrapOutAsset(m));
    } else {
        set(m, "Remarks", u"Checked"_s);
        QVERIFY(post(m.dataSet()));
    }
    QVERIFY2(s.prompts.boxTexts().isEmpty(), qPrintable(s.prompts.boxTexts().join(u'|')));
    QCOMPARE(m.dataSet().state(), DataSetState::Browse);
    QCOMPARE(scalar(c, u"SELECT Status_id FROM Assets WHERE Asset_id = 2"_s).toInt(),
             scrap ? 3 : 0);
    QCOMPARE(
        currencyFromVariant(scalar(c, u"SELECT Value_salvage FROM Assets WHERE Asset_id = 2"_s))
            .toString(),
        u"100"_s);
    QCOMPARE(amounts(c, 2), schedule);
    // The fixed terms stay read-only for the user after the save.
    QCOMPARE(m.field(u"Dep_percent"_s)->isReadOnly(), !moved.isEmpty());
}

// An information row needs its item (4) and its text (5).
void tst_assetedit::information()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    seed(c);
    MasterCardModel m(custody::TAssetEdit());
    QVERIFY(m.load(0));
    QVERIFY(custody::selectAsset(m, 2));
    data::DataSet &rows = *m.detail();
    rows.append();
    QCOMPARE(rows.fieldByName(u"Asset_id"_s)->asInteger(), 2);
    rows.fieldByName(u"Info"_s)->setAsString(u"Red"_s);
    s.prompts.requests.clear();
    QVERIFY(!post(rows));
    QCOMPARE(s.prompts.boxTexts(), QStringList{u"Incorrect item for additional information."_s});
    rows.fieldByName(u"Item_id"_s)->setAsInteger(1);
    rows.fieldByName(u"Info"_s)->setAsString(u" "_s);
    s.prompts.requests.clear();
    QVERIFY(!post(rows));
    QCOMPARE(s.prompts.boxTexts(), QStringList{u"Please enter information."_s});
    rows.fieldByName(u"Info"_s)->setAsString(u"Red"_s);
    QVERIFY(post(rows));
    QCOMPARE(
        scalar(c, u"SELECT Info FROM Assets_info WHERE Asset_id = 2 AND Item_id = 1"_s).toString(),
        u"Red"_s);
}

void tst_assetedit::informationItemPicked_data()
{
    QTest::addColumn<bool>("arabic");
    QTest::addColumn<QStringList>("names"); // the item column before and after the pick
    QTest::newRow("en") << false << QStringList{u"Colour"_s, u"Engine"_s};
    QTest::newRow("ar") << true << QStringList{u"اللون"_s, u"المحرك"_s};
}

// The Additional grid names each row's item from the items of the asset's class, in the
// language of the card; F2 on that column picks an item of the class (a cancel changes
// nothing) and the row saves with it.
void tst_assetedit::informationItemPicked()
{
    QFETCH(bool, arabic);
    QFETCH(QStringList, names);
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    seed(c);
    c.exec(u"INSERT INTO L05 (Item_id, Name_a, Name_e) VALUES (2, 'أثاث', 'Furniture')"_s);
    c.exec(u"INSERT INTO L02 (Item_id, Name_a, Name_e, Class_id) VALUES"
           " (3, 'الخشب', 'Wood', 2)"_s);
    c.exec(u"INSERT INTO Assets_info (Asset_id, Item_id, Info) VALUES (2, 1, 'Red')"_s);
    const test::ScopedGlobal<bool> rtl(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
    QPointer<frames::card::MasterCard> card = new frames::card::MasterCard(custody::TAssetEdit());
    const auto gone = qScopeGuard([&card] { delete card.data(); });
    card->resize(1100, 640);
    card->show();
    QVERIFY(custody::selectAsset(card->model(), 2));
    n47::TsDBGridMod *grid = card->detailGrid();
    QVERIFY(grid);
    QCOMPARE(grid->model()->index(0, 0).data().toString(), names.at(0));

    frames::picker::ScopedPickerAnswers answers;
    answers.pushCancel();
    answers.push({{u"Item_id"_s, 2}});
    data::DataSet &rows = *card->model().detail();
    for (int i = 0; i < card->pages()->count(); ++i)
        if (card->pages()->widget(i)->isAncestorOf(grid))
            card->pages()->setCurrentIndex(i);
    QApplication::setActiveWindow(card);
    grid->setFocus();
    QTRY_VERIFY(grid->hasFocus());
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(grid, Qt::Key_F2);
    QCOMPARE(rows.fieldByName(u"Item_id"_s)->asInteger(), 1);
    QTest::keyClick(grid, Qt::Key_F2);
    QCOMPARE(answers.calls().size(), 2);
    QCOMPARE(answers.calls().at(1).picker, u"Asset_InfoItem"_s);
    QCOMPARE(answers.calls().at(1).arguments, QVariantList{1});
    QCOMPARE(rows.state(), DataSetState::Edit);
    QCOMPARE(grid->model()->index(0, 0).data().toString(), names.at(1));
    QVERIFY(post(rows));
    QCOMPARE(scalar(c, u"SELECT Item_id FROM Assets_info WHERE Asset_id = 2"_s).toInt(), 2);
    QVERIFY2(s.prompts.boxTexts().isEmpty(), qPrintable(s.prompts.boxTexts().join(u'|')));
}

void tst_assetedit::refusedChangeThenSaved_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value"); // chosen key, or typed text
    QTest::newRow("brought from list") << u"Dealer_id"_s << u"10"_s;
    QTest::newRow("maker list") << u"Maker_id"_s << u"10"_s;
    QTest::newRow("voucher edit") << u"Invoice_1"_s << u"77"_s;
    QTest::newRow("remarks memo") << u"Remarks"_s << u"Red"_s;
}

// A change to a suspended asset is refused: the box says why and shows the stored value again.
// The same box then changes an available asset, and Save stores the change.
void tst_assetedit::refusedChangeThenSaved()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    seed(c);
    c.exec(u"INSERT INTO Dealers (Dealer_id, Dealer_name) VALUES (2, 'Delta Trading'),"
           " (10, 'Omega Supplies')"_s);
    c.exec(u"INSERT INTO Makers (Maker_id, Maker_name) VALUES (2, 'Delta Works'),"
           " (10, 'Omega Works')"_s);
    c.exec(u"UPDATE Assets SET Status_id = 1 WHERE Asset_id = 2"_s);
    c.exec(u"INSERT INTO Assets (Asset_id, Asset_name, Location_id, Class_id, Qty, Value_start,"
           " Value_salvage, Life_count, Life_unit, Dep_method, Dep_date, Status_id, Locked,"
           " Dealer_id, Maker_id) VALUES (3, 'Van', 2, 1, 1, 1000, 100, 4, 3, 1, 20240101, 0, 0,"
           " 0, 0)"_s);
    QPointer<frames::card::MasterCard> card = new frames::card::MasterCard(custody::TAssetEdit());
    const auto gone = qScopeGuard([&card] { delete card.data(); });
    card->resize(1100, 640);
    card->show();
    QApplication::setActiveWindow(card);
    QWidget *box = card->box(field);
    QVERIFY(box);
    for (int i = 0; i < card->pages()->count(); ++i)
        if (card->pages()->widget(i)->isAncestorOf(box))
            card->pages()->setCurrentIndex(i);
    auto *list = qobject_cast<n47::Tk47CustomLookupCombo *>(box);
    auto *edit = qobject_cast<QLineEdit *>(box);
    auto *memo = qobject_cast<QPlainTextEdit *>(box);
    const auto shown = [&] {
        return list ? list->Data() : edit ? edit->text() : memo->toPlainText();
    };
    const auto change = [&] {
        box->setFocus();
        if (list) {
            list->setCurrentIndex(int(list->values().indexOf(value)));
            return;
        }
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClicks(box, value);
        QTest::keyClick(box, Qt::Key_Tab);
    };

    const auto storedOf = [&](int asset) {
        return scalar(c, u"SELECT "_s + field + u" FROM Assets WHERE Asset_id = "_s
                             + QString::number(asset))
            .toString();
    };
    const QString before = storedOf(2);
    QVERIFY(custody::selectAsset(card->model(), 2));
    const QString stored = shown();
    change();
    QVERIFY(s.prompts.boxTexts().contains(u"This item can't be edited"_s));
    QCOMPARE(card->model().dataSet().state(), DataSetState::Browse);
    QCOMPARE(shown(), stored);

    s.prompts.requests.clear();
    QVERIFY(custody::selectAsset(card->model(), 3));
    change();
    QCOMPARE(card->model().dataSet().state(), DataSetState::Edit);
    QTest::keyClick(card, Qt::Key_F12);
    QCOMPARE(card->model().dataSet().state(), DataSetState::Browse);
    QCOMPARE(storedOf(3), value);
    QCOMPARE(storedOf(2), before);
    QVERIFY2(s.prompts.boxTexts().isEmpty(), qPrintable(s.prompts.boxTexts().join(u'|')));
}

// Print says "not available yet" until the reports register it; the opener opens the card.
void tst_assetedit::printAndOpener()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    seed(server.db.connection());
    s.prompts.requests.clear();
    custody::TAssetEdit().print(2);
    QCOMPARE(s.prompts.boxTexts(), QStringList{u"This function is not available yet."_s});
    custody::installAssetEditOpener();
    access::RunOpener(u"AssetEdit"_s);
    QPointer<frames::card::MasterCard> card;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *c = qobject_cast<frames::card::MasterCard *>(w);
            c && c->objectName() == u"AssetEdit")
            card = c;
    QVERIFY(card);
    QVERIFY(card->tree());
    QCOMPARE(card->tree()->topLevelItemCount(), 2);
    QVERIFY(card->pages());
    QCOMPARE(card->pages()->count(), 4);
    QCOMPARE(card->pages()->tabText(card->pages()->currentIndex()), u"Purchase info"_s);
    // Go to (Select) crosses to the asset's location.
    card->findNumber(2);
    QCOMPARE(card->model().currentNode(), 2);
    QCOMPARE(card->model().currentId(), 2);

    // The operations open the asset's other screens once they are installed.
    QVERIFY(card->operations() && card->operations()->isEnabled());
    auto *sell = card->findChild<QAction *>(u"opSell"_s);
    QVERIFY(sell);
    s.prompts.requests.clear();
    sell->trigger();
    QCOMPARE(s.prompts.boxTexts(), QStringList{u"This function is not available yet."_s});
    int opened = 0;
    custody::installAssetOperation(u"Assetsell"_s, [&opened](int id) { opened = id; });
    sell->trigger();
    QCOMPARE(opened, 2);
    custody::installAssetOperation(u"Assetsell"_s, nullptr);
    QCOMPARE(card->findChildren<QAction *>(QRegularExpression(u"^op"_s)).size(), 6);
    delete card.data();
}

void tst_assetedit::serverRights_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("rows");
    QTest::newRow("the card's rights") << "Asset_Edit" << 4;
    QTest::newRow("another list's rights") << "Custody_status" << 0;
}

// On the server the card row, its schedule and its information rows need the card's own
// rights: a user holding another list's rights writes none of them.
void tst_assetedit::serverRights()
{
    QFETCH(QString, screen);
    QFETCH(int, rows);
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    seed(c);
    s.session.reset();
    auto user = server.screenUserSession(screen);
    access::CurrentUser() = {};
    access::UserScreenRights().clear();
    MasterCardModel m(custody::TAssetEdit());
    QVERIFY(m.load(0));
    saveNew(m, u"Desk"_s, 1, u"1000"_s, u"100"_s, 4, u"0"_s);
    QCOMPARE(count(c, u"Trans_1"_s, 3), rows);
    QCOMPARE(count(c, u"Assets"_s, 3), rows ? 1 : 0);
    c.exec(u"DELETE FROM Trans_1"_s);
    QVERIFY(custody::selectAsset(m, 2));
    data::DataSet &info = *m.detail();
    info.append();
    info.fieldByName(u"Item_id"_s)->setAsInteger(1);
    info.fieldByName(u"Info"_s)->setAsString(u"Red"_s);
    post(info);
    QCOMPARE(count(c, u"Assets_info"_s, 2), rows ? 1 : 0);
    set(m, "Life_count", 2);
    post(m.dataSet());
    QCOMPARE(count(c, u"Trans_1"_s, 2), rows ? 2 : 0);
}

// Each page of the card in both languages, asset 2 with its schedule shown.
void tst_assetedit::screenshots()
{
    if (test::currentEngine() != db::Engine::SQLite)
        QSKIP("the screens look the same on both engines");
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    seed(c);
    c.exec(u"INSERT INTO Assets_info (Asset_id, Item_id, Info) VALUES (2, 1, 'Red')"_s);
    QPointer<frames::card::MasterCard> card = new frames::card::MasterCard(custody::TAssetEdit());
    card->resize(1100, 640);
    card->show();
    QVERIFY(custody::selectAsset(card->model(), 2));
    card->model().dataSet().edit();
    QVERIFY(post(card->model().dataSet()));
    // The list's one name column shows the name in English too.
    QVERIFY(!n47::IsRightToLeft());
    QCOMPARE(card->grid()->model()->index(0, 1).data().toString(), u"Truck"_s);
    for (int i = 0; i < card->pages()->count(); ++i) {
        card->pages()->setCurrentIndex(i);
        const QStringList files = test::saveScreenshots(
            card, u"AssetEdit_"_s + card->pages()->widget(i)->objectName().mid(4));
        QVERIFY(!files.contains(QString()));
    }
    delete card.data();
}

// Every schedule of the module's table, saved once through the card.
void tst_assetedit::schedules()
{
    QFETCH(int, method);
    QFETCH(QString, value);
    QFETCH(QString, salvage);
    QFETCH(int, life);
    QFETCH(QString, percent);
    QFETCH(int, keptLife);
    QFETCH(QStringList, amounts);
    QFETCH(QString, lastCurValue);
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    seed(c);
    MasterCardModel m(custody::TAssetEdit());
    QVERIFY(m.load(0));
    QVERIFY(saveNew(m, u"Asset"_s, method, value, salvage, life, percent));
    QCOMPARE(scalar(c, u"SELECT Life_count FROM Assets WHERE Asset_id = 3"_s).toInt(), keptLife);
    QString last;
    QCOMPARE(assetedit_test::amounts(c, 3, &last), amounts);
    QCOMPARE(last, lastCurValue);
}

} // namespace assetedit_test

NV_TEST_MAIN(assetedit_test::tst_assetedit)
#include "tst_assetedit.moc"
