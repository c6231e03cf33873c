// The asset classes as a code list on the card frame, on a real server on both engines:
// numbering and the names' length, find by either name and go-to, a class that an asset names
// locked and kept, the new-instance opener and the server's rights on the provider.
#include "client/custody/CustodyCodeLists.h"
#include "client/foundation/access/CommandOpeners.h"
#include "client/frames/card/CardLabels.h"
#include "client/frames/card/CardOpener.h"
#include "client/frames/card/MasterCard.h"
#include "library/generations/data/grid/N52Grids.h"
#include "tests/custody/CustodyScreenFixture.h"
#include "tests/support/TestMain.h"

#include <QHeaderView>
#include <QPointer>
#include <QtTest>

namespace assetclasses_test {

using namespace norvane;
using namespace Qt::StringLiterals;
using norvane::data::DataSetState;
using norvane::frames::card::MasterCard;
using norvane::frames::card::MasterCardModel;
using test::post;
using test::scalar;

namespace {

void addClass(MasterCardModel &m, const QString &nameA, const QString &nameE)
{
    m.dataSet().append();
    m.field(u"Name_a"_s)->setAsString(nameA);
    m.field(u"Name_e"_s)->setAsString(nameE);
}

int classCount(db::Connection &c)
{
    return scalar(c, u"SELECT COUNT(*) FROM L05"_s).toInt();
}

QList<QPointer<MasterCard>> openCards()
{
    QList<QPointer<MasterCard>> cards;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *card = qobject_cast<MasterCard *>(w);
            card && card->objectName() == u"List05" && card->isVisible())
            cards << card;
    return cards;
}

} // namespace

class tst_assetclasses : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }
    void texts();
    void numbering();
    void find_data();
    void find();
    void classInUse();
    void newInstanceOpener();
    void serverRights();
    void screenshots();

private:
    // One server per engine; what the cases change is put back before each case.
    test::CustodyScreenServers m_servers{test::securityDatabase(), test::custodyMasterTables()};
};

void tst_assetclasses::texts()
{
    const auto &texts = clientui::ScreenTexts::of(custody::TList05().texts);
    for (int id = 1; id <= 7; ++id)
        QVERIFY2(texts.hasMessage(id), qPrintable(QString::number(id)));
    QCOMPARE(texts.message(2), u"Can't delete this record because it is already deployed."_s);
    const auto &labels = frames::card::CardLabels::of(u"List05"_s);
    QCOMPARE(labels.arabic(u"title"_s), u"تصنيف الأصول"_s);
    QCOMPARE(labels.english(u"column.Item_id"_s), u"#"_s);
    QCOMPARE(labels.english(u"column.Name_a"_s), u"Arabic name"_s);
    QCOMPARE(labels.arabic(u"column.Name_e"_s), u"الاسم الإنجليزي"_s);
}

// The first class of an empty table is 1; one name fills both; a name is cut to 30 characters;
// no name at all is refused with message 1 and nothing is written.
void tst_assetclasses::numbering()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    MasterCardModel m(custody::TList05());
    QVERIFY(m.load(0));
    QVERIFY(m.dataSet().isEmpty());

    addClass(m, u"أثاث"_s, u"Furniture"_s);
    QVERIFY(post(m.dataSet()));
    QCOMPARE(scalar(c, u"SELECT Name_e FROM L05 WHERE Item_id = 1"_s).toString(), u"Furniture"_s);
    QCOMPARE(scalar(c, u"SELECT Name_a FROM L05 WHERE Item_id = 1"_s).toString(), u"أثاث"_s);

    const QString longName = u"Office equipment and machinery"_s + u"X"_s; // 31 characters
    QCOMPARE(longName.size(), 31);
    addClass(m, QString(), longName);
    QVERIFY(post(m.dataSet()));
    QCOMPARE(scalar(c, u"SELECT Name_e FROM L05 WHERE Item_id = 2"_s).toString(),
             longName.left(30));
    QCOMPARE(scalar(c, u"SELECT Name_a FROM L05 WHERE Item_id = 2"_s).toString(),
             longName.left(30));

    s.prompts.requests.clear();
    addClass(m, u" "_s, QString());
    QVERIFY(!post(m.dataSet()));
    QCOMPARE(s.prompts.boxTexts(), QStringList{"Please enter Arabic and English names."});
    QCOMPARE(m.dataSet().state(), DataSetState::Insert);
    m.dataSet().cancel();
    QCOMPARE(classCount(c), 2);
}

void tst_assetclasses::find_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("found"); // 0: message 5 and the cursor stays
    QTest::newRow("English prefix") << "Fur" << 1;
    QTest::newRow("English, other case") << "fUR" << 1;
    QTest::newRow("Arabic prefix") << "أثا" << 1;
    QTest::newRow("Arabic text does not search English") << "أ*Fur" << 0;
    QTest::newRow("apostrophe") << "Ali's" << 3;
    QTest::newRow("percent is literal") << "%ture" << 0;
    QTest::newRow("no match") << "zz" << 0;
}

void tst_assetclasses::find()
{
    QFETCH(QString, typed);
    QFETCH(int, found);
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    MasterCardModel m(custody::TList05());
    QVERIFY(m.load(0));
    addClass(m, u"أثاث"_s, u"Furniture"_s);
    QVERIFY(post(m.dataSet()));
    addClass(m, u"سيارات"_s, u"Cars"_s);
    QVERIFY(post(m.dataSet()));
    addClass(m, u"عهدة علي"_s, u"Ali's things"_s);
    QVERIFY(post(m.dataSet()));
    QCOMPARE(
        scalar(server.db.connection(), u"SELECT Name_e FROM L05 WHERE Item_id = 3"_s).toString(),
        u"Ali's things"_s);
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

// A class an asset names is read-only and its deletion is refused with message 2; a free one is
// editable and deleted. Going to an absent number shows message 5 and keeps the cursor.
void tst_assetclasses::classInUse()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    MasterCardModel m(custody::TList05());
    QVERIFY(m.load(0));
    addClass(m, u"أثاث"_s, u"Furniture"_s);
    QVERIFY(post(m.dataSet()));
    addClass(m, u"سيارات"_s, u"Cars"_s);
    QVERIFY(post(m.dataSet()));
    c.exec(u"INSERT INTO Assets (Asset_id, Asset_name, Class_id) VALUES (1, 'Desk', 1)"_s);
    m.refresh();

    QVERIFY(m.locateId(1));
    for (const QString &f : {u"Item_id"_s, u"Name_a"_s, u"Name_e"_s})
        QVERIFY2(m.field(f)->isReadOnly(), qPrintable(f));
    s.prompts.requests.clear();
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, m.deleteCurrent());
    QCOMPARE(s.prompts.boxTexts(),
             QStringList{"Can't delete this record because it is already deployed."});
    QCOMPARE(classCount(c), 2);
    QCOMPARE(m.currentId(), 1);

    QVERIFY(m.locateId(2));
    QVERIFY(!m.field(u"Name_e"_s)->isReadOnly());
    m.dataSet().edit();
    m.field(u"Name_e"_s)->setAsString(u"Vehicles"_s);
    QVERIFY(post(m.dataSet()));
    QCOMPARE(scalar(c, u"SELECT Name_e FROM L05 WHERE Item_id = 2"_s).toString(), u"Vehicles"_s);

    s.prompts.requests.clear();
    QVERIFY(!m.findByNumber(9));
    QCOMPARE(s.prompts.boxTexts(), QStringList{"The specified record number not found."});
    QCOMPARE(m.currentId(), 2);

    QVERIFY(m.deleteCurrent());
    QCOMPARE(classCount(c), 1);
}

// Every call with the Open right opens another window; without it an open one comes forward
// and none opens when there is none.
void tst_assetclasses::newInstanceOpener()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    custody::installCodeListOpeners();
    const auto cleanUp = qScopeGuard([] {
        for (const auto &card : openCards())
            delete card.data();
    });
    access::RunOpener(u"List05"_s);
    access::RunOpener(u"List05"_s);
    QCOMPARE(openCards().size(), 2);

    s.rights(u"List05"_s, false, true, true, true);
    QVERIFY(frames::card::openMasterCard(custody::TList05()));
    QCOMPARE(openCards().size(), 2);
    for (const auto &card : openCards())
        delete card.data();
    QVERIFY(!frames::card::openMasterCard(custody::TList05()));
    QVERIFY(openCards().isEmpty());
}

// The classes save through their own provider: a user with the classes' rights saves, one with
// only another list's rights is refused on the server whatever his client does.
void tst_assetclasses::serverRights()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    s.session.reset();
    {
        auto keeper = server.screenUserSession(u"List05"_s);
        MasterCardModel m(custody::TList05());
        QVERIFY(m.load(0));
        addClass(m, u"أثاث"_s, u"Furniture"_s);
        QVERIFY(post(m.dataSet()));
        QCOMPARE(classCount(server.db.connection()), 1);
    }
    auto other = server.screenUserSession(u"Custody_status"_s);
    access::CurrentUser() = {};
    access::UserScreenRights().clear();
    MasterCardModel m(custody::TList05());
    QVERIFY(m.load(0));
    addClass(m, u"سيارات"_s, u"Cars"_s);
    post(m.dataSet());
    QCOMPARE(classCount(server.db.connection()), 1);
}

void tst_assetclasses::screenshots()
{
    if (test::currentEngine() != db::Engine::SQLite)
        QSKIP("the screen looks the same on both engines");
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    server.db.connection().exec(u"INSERT INTO L05 (Item_id, Name_a, Name_e)"
                                " VALUES (1, 'أثاث', 'Furniture')"_s);
    QPointer<MasterCard> card = new MasterCard(custody::TList05());
    card->show();
    QVERIFY(card->grid());
    card->resize(560, 400);
    const QStringList files = test::saveScreenshots(card, u"List05"_s);
    QVERIFY(!files.contains(QString()));
    // The rows the view shows in both languages, not only those the model holds.
    QCOMPARE(card->grid()->verticalHeader()->count(), 1);
    delete card.data();
}

} // namespace assetclasses_test

NV_TEST_MAIN(assetclasses_test::tst_assetclasses)
#include "tst_assetclasses.moc"
