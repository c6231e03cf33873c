// The custody item types and states as code lists on the card frame, on a real server on both
// engines: numbering, names, the in-use lock that still lets a code be deleted, go-to and find
// by name, the new-instance opener, and the server's rights on their providers.
#include "client/custody/CustodyCodeLists.h"
#include "client/frames/card/CardLabels.h"
#include "client/frames/card/CardOpener.h"
#include "client/frames/card/MasterCard.h"
#include "client/foundation/access/CommandOpeners.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "tests/custody/CustodyScreenFixture.h"
#include "tests/support/TestMain.h"

#include <QPointer>
#include <QtTest>

namespace custodycodelists_test {

using namespace norvane;
using namespace Qt::StringLiterals;
using norvane::data::DataSetState;
using norvane::frames::card::MasterCard;
using norvane::frames::card::MasterCardModel;
using norvane::frames::card::MasterScreen;
using test::post;
using test::scalar;

namespace {

const MasterScreen &list(const QString &command)
{
    return command == u"CustodyTypes" ? custody::TCustodyType() : custody::TCustodystatus();
}

// A new row with the names given (an empty name stays blank) and the code typed.
void addRow(MasterCardModel &m, int code, const QString &nameA, const QString &nameE)
{
    m.dataSet().append();
    QCOMPARE(m.field(m.screen().keyField)->asInteger(), 0);
    if (code)
        m.field(m.screen().keyField)->setAsInteger(code);
    m.field(u"Name_a"_s)->setAsString(nameA);
    m.field(u"Name_e"_s)->setAsString(nameE);
}

QList<QPointer<MasterCard>> openCards(const QString &formName)
{
    QList<QPointer<MasterCard>> cards;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *card = qobject_cast<MasterCard *>(w);
            card && card->objectName() == formName && card->isVisible())
            cards << card;
    return cards;
}

} // namespace

class tst_custodycodelists : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }
    void texts();
    void numbering_data();
    void numbering();
    void inUse_data();
    void inUse();
    void findByName_data();
    void findByName();
    void newInstanceOpener();
    void serverRights();
    void screenshots();

private:
    // One server per engine; what the cases change is put back before each case.
    test::CustodyScreenServers m_servers{test::securityDatabase(), test::custodyMasterTables()};
};

void tst_custodycodelists::texts()
{
    for (const MasterScreen *screen : custody::custodyCodeLists()) {
        const auto &texts = clientui::ScreenTexts::of(screen->texts);
        for (int id : {1, 3, 4, 5, 6, 7})
            QVERIFY2(texts.hasMessage(id), qPrintable(screen->texts + QString::number(id)));
        QVERIFY(texts.hasSql(frames::card::CardSql::List));
        const auto &labels = frames::card::CardLabels::of(screen->texts);
        QCOMPARE(labels.english(u"column."_s + screen->keyField), u"#"_s);
        // Both name columns are headed in the page's language, each saying which name it is.
        QCOMPARE(labels.arabic(u"column.Name_a"_s), u"الاسم العربي"_s);
        QCOMPARE(labels.arabic(u"column.Name_e"_s), u"الاسم الإنجليزي"_s);
        QCOMPARE(labels.english(u"column.Name_a"_s), u"Arabic name"_s);
        QCOMPARE(labels.english(u"column.Name_e"_s), u"English name"_s);
    }
    QCOMPARE(frames::card::CardLabels::of(u"Custody_Type"_s).arabic(u"title"_s),
             u"انواع العهدة"_s);
    QCOMPARE(frames::card::CardLabels::of(u"Custody_status"_s).english(u"title"_s),
             u"Custody status"_s);
}

void tst_custodycodelists::numbering_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("next");
    QTest::newRow("types") << "CustodyTypes"
                           << "Custody_Type" << 3;
    QTest::newRow("states") << "Custodystatuss"
                            << "Custody_status" << 2;
}

// Code 0 becomes the highest + 1, a typed code stays; one name fills both; no name at all is
// refused with message 1 and the row stays in edit.
void tst_custodycodelists::numbering()
{
    QFETCH(QString, command);
    QFETCH(QString, table);
    QFETCH(int, next);
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    MasterCardModel m(list(command));
    QVERIFY(m.load(0));
    QCOMPARE(m.dataSet().state(), DataSetState::Browse);
    db::Connection &c = server.db.connection();
    const QString code = m.screen().keyField;

    addRow(m, 0, QString(), u"Financial"_s);
    QVERIFY(post(m.dataSet()));
    const auto row = [&](int id) {
        return c.query(u"SELECT Name_a, Name_e FROM "_s + table + u" WHERE "_s + code + u" = "_s
                       + QString::number(id));
    };
    QCOMPARE(row(next).rowCount(), 1);
    QCOMPARE(row(next).value(0, 0).toString(), u"Financial"_s);
    QCOMPARE(row(next).value(0, 1).toString(), u"Financial"_s);

    addRow(m, 7, u"عهدة مالية"_s, QString());
    QVERIFY(post(m.dataSet()));
    QCOMPARE(row(7).value(0, 1).toString(), u"عهدة مالية"_s);
    QCOMPARE(scalar(c, u"SELECT COUNT(*) FROM "_s + table).toInt(), 3);

    s.prompts.requests.clear();
    addRow(m, 0, u"  "_s, QString());
    QVERIFY(!post(m.dataSet()));
    QCOMPARE(s.prompts.boxTexts(), QStringList{"Please enter Arabic and English names."});
    QCOMPARE(m.dataSet().state(), DataSetState::Insert);
    m.dataSet().cancel();
    QCOMPARE(scalar(c, u"SELECT COUNT(*) FROM "_s + table).toInt(), 3);
}

void tst_custodycodelists::inUse_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("used");
    QTest::addColumn<QString>("referrer");
    QTest::newRow("type 2 of C1") << "CustodyTypes" << 2
                                  << "SELECT Custody_Type_id FROM Custody_List";
    QTest::newRow("state 1 of a request")
        << "Custodystatuss" << 1 << "SELECT Custody_status_id FROM Custody_b_REQ";
}

// A code in use is read-only and still deleted; its referrers keep the old code. A free code is
// editable. Going to a code that is absent shows message 5 and keeps the cursor.
void tst_custodycodelists::inUse()
{
    QFETCH(QString, command);
    QFETCH(int, used);
    QFETCH(QString, referrer);
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    MasterCardModel m(list(command));
    QVERIFY(m.load(0));
    addRow(m, 5, u"حرة"_s, u"Free"_s);
    QVERIFY(post(m.dataSet()));

    QVERIFY(m.locateId(used));
    for (const QString &f : {m.screen().keyField, u"Name_a"_s, u"Name_e"_s})
        QVERIFY2(m.field(f)->isReadOnly(), qPrintable(f));
    QVERIFY(m.locateId(5));
    QVERIFY(!m.field(u"Name_e"_s)->isReadOnly());

    s.prompts.requests.clear();
    QVERIFY(!m.findByNumber(99));
    QCOMPARE(s.prompts.boxTexts(), QStringList{"The specified record number not found."});
    QCOMPARE(m.currentId(), 5);

    QVERIFY(m.locateId(used));
    QVERIFY(m.deleteCurrent());
    const QString table = m.screen().table;
    QCOMPARE(scalar(c, u"SELECT COUNT(*) FROM "_s + table + u" WHERE "_s + m.screen().keyField
                           + u" = "_s + QString::number(used))
                 .toInt(),
             0);
    QCOMPARE(scalar(c, referrer).toInt(), used);
}

void tst_custodycodelists::findByName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("found"); // 0: message 5 and the cursor stays
    QTest::newRow("prefix") << "Fin" << 3;
    QTest::newRow("other case") << "fIN" << 3;
    QTest::newRow("star inside") << "F*al" << 3;
    QTest::newRow("Arabic column") << "مال" << 3;
    QTest::newRow("quote") << "Fin'" << 0;
    QTest::newRow("percent is literal") << "F%l" << 0;
    QTest::newRow("underscore is literal") << "Fi_" << 0;
    QTest::newRow("underscore matches itself") << "A_B" << 4;
    QTest::newRow("no match") << "Zeta" << 0;
}

void tst_custodycodelists::findByName()
{
    QFETCH(QString, typed);
    QFETCH(int, found);
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    MasterCardModel m(custody::TCustodyType());
    QVERIFY(m.load(0));
    addRow(m, 0, u"مالية"_s, u"Financial"_s);
    QVERIFY(post(m.dataSet()));
    addRow(m, 0, u"أ"_s, u"A_B"_s);
    QVERIFY(post(m.dataSet()));
    QVERIFY(m.locateId(2));
    s.prompts.requests.clear();
    QCOMPARE(m.findByName(typed), found != 0);
    if (found) {
        QCOMPARE(m.currentId(), found);
        QVERIFY(s.prompts.requests.isEmpty());
    } else {
        QCOMPARE(m.currentId(), 2);
        QCOMPARE(s.prompts.boxTexts(), QStringList{"The specified record number not found."});
    }
}

// Every call with the Open right opens another window; without it nothing new opens and an
// open one comes to the front.
void tst_custodycodelists::newInstanceOpener()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    custody::installCodeListOpeners();
    const auto cleanUp = qScopeGuard([] {
        for (const auto &card : openCards(u"CustodyType"_s))
            delete card.data();
    });
    access::RunOpener(u"CustodyTypes"_s);
    access::RunOpener(u"custodytypes"_s);
    QCOMPARE(openCards(u"CustodyType"_s).size(), 2);

    s.rights(u"Custody_Type"_s, false, true, true, true);
    QWidget *other = new QWidget;
    other->show();
    other->activateWindow();
    QPointer<MasterCard> front = frames::card::openMasterCard(custody::TCustodyType());
    delete other;
    QVERIFY(front);
    QCOMPARE(openCards(u"CustodyType"_s).size(), 2);
    QVERIFY(s.prompts.boxTexts().isEmpty());

    for (const auto &card : openCards(u"CustodyType"_s))
        delete card.data();
    QVERIFY(!frames::card::openMasterCard(custody::TCustodyType()));
    QVERIFY(openCards(u"CustodyType"_s).isEmpty());
}

// The lists save through their own providers: a user holding only the states' rights cannot
// save a type on the server, whatever his client does.
void tst_custodycodelists::serverRights()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    s.session.reset();
    auto seller = server.screenUserSession(u"Custody_status"_s);
    MasterCardModel states(custody::TCustodystatus());
    QVERIFY(states.load(0));
    addRow(states, 0, u"مستعملة"_s, u"Used"_s);
    QVERIFY(post(states.dataSet()));
    QCOMPARE(scalar(server.db.connection(),
                    u"SELECT Name_e FROM Custody_status WHERE Custody_status_id = 2"_s)
                 .toString(),
             u"Used"_s);

    // The client's own check passes (the key is unknown to its rights), the server's refuses.
    access::CurrentUser() = {};
    access::UserScreenRights().clear();
    MasterCardModel types(custody::TCustodyType());
    QVERIFY(types.load(0));
    addRow(types, 0, u"مالية"_s, u"Financial"_s);
    post(types.dataSet());
    QCOMPARE(scalar(server.db.connection(), u"SELECT COUNT(*) FROM Custody_Type"_s).toInt(), 1);
}

void tst_custodycodelists::screenshots()
{
    if (test::currentEngine() != db::Engine::SQLite)
        QSKIP("the screens look the same on both engines");
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    server.db.connection().exec(u"INSERT INTO Custody_Type (Custody_Type_id, Name_a, Name_e)"
                                " VALUES (3, 'مالية', 'Financial')"_s);
    for (const MasterScreen *list : custody::custodyCodeLists()) {
        QPointer<MasterCard> card = new MasterCard(*list);
        card->show();
        QVERIFY(card->grid());
        card->resize(560, 400);
        const QStringList files = test::saveScreenshots(card, list->formName);
        QVERIFY(!files.contains(QString()));
        delete card.data();
    }
}

} // namespace custodycodelists_test

NV_TEST_MAIN(custodycodelists_test::tst_custodycodelists)
#include "tst_custodycodelists.moc"
