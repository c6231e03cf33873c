// The makers and dealers cards, twin rows of the card frame, on a real server on both engines:
// the new record they open on, normalised names and the duplicate checks, go-to by the
// number's text and by name, the delete question, a maker or dealer an asset names kept, the
// openers and the server's rights on their providers.
#include "client/custody/MakersDealers.h"
#include "client/foundation/access/CommandOpeners.h"
#include "client/frames/card/CardLabels.h"
#include "client/frames/card/CardOpener.h"
#include "client/frames/card/MasterCard.h"
#include "tests/custody/CustodyScreenFixture.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/support/TestMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QtTest>

namespace makersdealers_test {

using namespace norvane;
using namespace Qt::StringLiterals;
using norvane::data::DataSetState;
using norvane::frames::card::MasterCard;
using norvane::frames::card::MasterCardModel;
using norvane::frames::card::MasterScreen;
using test::post;
using test::scalar;

namespace {

const MasterScreen &card(const QString &command)
{
    return command == u"MakersEdit" ? custody::TMakersEdit() : custody::TDealersEdit();
}

int count(db::Connection &c, const MasterScreen &s)
{
    return scalar(c, u"SELECT COUNT(*) FROM "_s + s.table).toInt();
}

QString storedName(db::Connection &c, const MasterScreen &s, int id)
{
    return scalar(c, u"SELECT "_s + s.nameField + u" FROM "_s + s.table + u" WHERE "_s + s.keyField
                         + u" = "_s + QString::number(id))
        .toString();
}

// Three records by statement: 1 "Alpha", 2 "Beta", 10 "Gamma".
void seed(db::Connection &c, const MasterScreen &s)
{
    for (const auto &[id, name] :
         {std::pair{1, "Alpha"}, std::pair{2, "Beta"}, std::pair{10, "Gamma"}})
        c.exec(u"INSERT INTO "_s + s.table + u" ("_s + s.keyField + u", "_s + s.nameField
               + u") VALUES ("_s + QString::number(id) + u", '"_s + QString::fromLatin1(name)
               + u"')"_s);
}

QList<QPointer<MasterCard>> openCards(const QString &formName)
{
    QList<QPointer<MasterCard>> cards;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *c = qobject_cast<MasterCard *>(w);
            c && c->objectName() == formName && c->isVisible())
            cards << c;
    return cards;
}

} // namespace

class tst_makersdealers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }
    void texts();
    void saving_data();
    void saving();
    void gotoAndDelete_data();
    void gotoAndDelete();
    void dealerGotoExact();
    void openers();
    void serverRights();
    void screenshots();

private:
    // One server per engine; what the cases change is put back before each case.
    test::CustodyScreenServers m_servers{test::securityDatabase(), test::custodyMasterTables()};
};

void tst_makersdealers::texts()
{
    for (const MasterScreen *s : {&custody::TMakersEdit(), &custody::TDealersEdit()}) {
        const auto &texts = clientui::ScreenTexts::of(s->texts);
        for (int id : {1, 2, 3, 4, 6, 7, 8, 10, 11})
            QVERIFY2(texts.hasMessage(id), qPrintable(s->texts + QString::number(id)));
        QCOMPARE(texts.message(10), u"Delete This record"_s);
        const auto &labels = frames::card::CardLabels::of(s->texts);
        QCOMPARE(labels.english(u"mID"_s), u"Code"_s);
        QCOMPARE(labels.arabic(u"mName"_s), u"الاسم"_s);
    }
    QCOMPARE(clientui::ScreenTexts::of(u"Makers_Edit"_s).message(4),
             u"Maker name already exists in another record."_s);
}

void tst_makersdealers::saving_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("makers") << "MakersEdit";
    QTest::newRow("dealers") << "DealersEdit";
}

// The card opens on a new record; its name and contact are stored normalised and it gets the
// next number; a name or number another record holds is refused and the row stays in edit; a
// save that changes neither passes; cancel goes to the last record.
void tst_makersdealers::saving()
{
    QFETCH(QString, command);
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    const MasterScreen &screen = card(command);
    MasterCardModel m(screen);
    QVERIFY(m.load(0));
    QCOMPARE(m.dataSet().state(), DataSetState::Insert);

    m.field(screen.nameField)->setAsString(u"  شركة   أحمد  "_s);
    m.field(u"Contact_name"_s)->setAsString(u" إبراهيم  علي"_s);
    QVERIFY(post(m.dataSet()));
    QCOMPARE(storedName(c, screen, 1), u"شركه احمد"_s);
    QCOMPARE(scalar(c, u"SELECT Contact_name FROM "_s + screen.table).toString(),
             u"ابراهيم علي"_s);

    const auto refused = [&](const QString &text) {
        s.prompts.requests.clear();
        QVERIFY(!post(m.dataSet()));
        QCOMPARE(s.prompts.boxTexts(), QStringList{text});
        QVERIFY(m.dataSet().state() != DataSetState::Browse);
    };
    m.dataSet().append();
    m.field(screen.nameField)->setAsString(u"شركة احمد"_s);
    refused(command == u"MakersEdit" ? u"Maker name already exists in another record."_s
                                     : u"Dealer name already exists in another record."_s);
    m.field(screen.nameField)->setAsString(u"  ـ  "_s);
    refused(command == u"MakersEdit" ? u"Incorrect manufacturer name."_s
                                     : u"Incorrect dealer name."_s);
    m.field(screen.nameField)->setAsString(u"Beta"_s);
    QVERIFY(post(m.dataSet()));
    QCOMPARE(m.currentId(), 2);

    m.dataSet().edit();
    m.field(screen.keyField)->setAsInteger(1);
    refused(u"Duplicated record number."_s);
    m.dataSet().cancel();
    QVERIFY(m.locateId(2));
    m.dataSet().edit();
    m.field(u"Phone"_s)->setAsString(u"0123"_s);
    QVERIFY(post(m.dataSet()));
    QCOMPARE(count(c, screen), 2);

    QVERIFY(m.locateId(1));
    m.dataSet().append();
    m.dataSet().cancel();
    QCOMPARE(m.currentId(), 2);
}

void tst_makersdealers::gotoAndDelete_data()
{
    saving_data();
}

// Go to by code matches the number's text; by name a prefix, wildcards literal. A record an
// asset names keeps a read-only number and is not deleted (message 8); No to the question
// keeps a free one, Yes deletes it.
void tst_makersdealers::gotoAndDelete()
{
    QFETCH(QString, command);
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    const MasterScreen &screen = card(command);
    seed(c, screen);
    c.exec(u"INSERT INTO Assets (Asset_id, Asset_name, "_s + screen.keyField
           + u") VALUES (1, 'Desk', 2)"_s);
    MasterCardModel m(screen);
    QVERIFY(m.load(0));
    m.dataSet().cancel();

    QVERIFY(m.findByCode(u"1"_s));
    QCOMPARE(m.currentId(), 1);
    QVERIFY(m.findByCode(u"10"_s));
    QCOMPARE(m.currentId(), 10);
    QVERIFY(m.findByName(u"bet"_s));
    QCOMPARE(m.currentId(), 2);
    s.prompts.requests.clear();
    QVERIFY(!m.findByCode(u"9"_s));
    QVERIFY(!m.findByName(u"B%"_s));
    QCOMPARE(s.prompts.boxTexts(), (QStringList{u"The specified record number not found."_s,
                                                u"The specified record number not found."_s}));
    QCOMPARE(m.currentId(), 2);

    QVERIFY(m.field(screen.keyField)->isReadOnly());
    s.prompts.requests.clear();
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, m.deleteCurrent());
    QCOMPARE(s.prompts.texts(),
             QStringList{"Can't delete this record because it is already deployed."});

    QVERIFY(m.locateId(10));
    QVERIFY(!m.field(screen.keyField)->isReadOnly());
    s.prompts.requests.clear();
    s.prompts.answerYes = false;
    QVERIFY(!m.deleteCurrent());
    QCOMPARE(s.prompts.texts(), QStringList{"Delete This record Are you sure?"});
    QCOMPARE(count(c, screen), 3);
    s.prompts.answerYes = true;
    QVERIFY(m.deleteCurrent());
    QCOMPARE(count(c, screen), 2);
}

// Go to (F5) on the dealers card asks one number and goes to the dealer of exactly that number:
// with dealers 2 and 10, "1" finds none and says so, "10" finds 10.
void tst_makersdealers::dealerGotoExact()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    db::Connection &c = server.db.connection();
    seed(c, custody::TDealersEdit());
    c.exec(u"DELETE FROM Dealers WHERE Dealer_id = 1"_s);
    QPointer<MasterCard> card = new MasterCard(custody::TDealersEdit());
    const auto gone = qScopeGuard([&card] { delete card.data(); });
    card->show();
    QApplication::setActiveWindow(card);
    if (card->model().dataSet().state() != DataSetState::Browse)
        card->model().dataSet().cancel();
    QVERIFY(card->model().locateId(2));
    const auto goTo = [&](const QString &typed) {
        test::DialogDriver<QDialog> driver;
        driver.then([&](QDialog *d) {
            QCOMPARE(d->objectName(), u"FormAskFor"_s);
            d->findChild<QLineEdit *>(u"F1"_s)->setText(typed);
            d->findChild<QAbstractButton *>(u"btnOk"_s)->click();
        });
        QTest::keyClick(card, Qt::Key_F5);
        return driver.finished();
    };
    s.prompts.requests.clear();
    QVERIFY(goTo(u"1"_s));
    QCOMPARE(s.prompts.boxTexts(), QStringList{u"The specified record number not found."_s});
    QCOMPARE(card->model().currentId(), 2);
    QVERIFY(goTo(u"10"_s));
    QCOMPARE(card->model().currentId(), 10);
}

// A second call brings the open card forward; without the Add right the makers card stays
// closed; its print shows "not available yet" until the reports register it.
void tst_makersdealers::openers()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    custody::installMakersDealersOpeners();
    const auto cleanUp = qScopeGuard([] {
        for (const QString &form : {u"MakersEdit"_s, u"DealersEdit"_s})
            for (const auto &open : openCards(form))
                delete open.data();
    });
    access::RunOpener(u"DealersEdit"_s);
    access::RunOpener(u"DealersEdit"_s);
    QCOMPARE(openCards(u"DealersEdit"_s).size(), 1);

    s.rights(u"Makers_Edit"_s, true, false, true, true);
    s.prompts.requests.clear();
    MasterCardModel refused(custody::TMakersEdit());
    QVERIFY(!refused.load(0));
    QCOMPARE(s.prompts.boxTexts(), QStringList{"You do not have permission to do this task"});
    s.prompts.requests.clear();
    access::RunOpener(u"MakersEdit"_s);
    // The card closes itself once its refused opening has run to its end.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(openCards(u"MakersEdit"_s).isEmpty());
    QCOMPARE(s.prompts.boxTexts().size(), 1);

    s.prompts.requests.clear();
    custody::TMakersEdit().print(1);
    QCOMPARE(s.prompts.boxTexts(), QStringList{"This function is not available yet."});
}

// A user holding another list's rights cannot save a maker on the server.
void tst_makersdealers::serverRights()
{
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    s.session.reset();
    auto other = server.screenUserSession(u"Custody_status"_s);
    access::CurrentUser() = {};
    access::UserScreenRights().clear();
    MasterCardModel m(custody::TMakersEdit());
    QVERIFY(m.load(0));
    m.field(u"Maker_name"_s)->setAsString(u"Alpha"_s);
    post(m.dataSet());
    QCOMPARE(count(server.db.connection(), custody::TMakersEdit()), 0);
}

void tst_makersdealers::screenshots()
{
    if (test::currentEngine() != db::Engine::SQLite)
        QSKIP("the screens look the same on both engines");
    NV_SHARED_CUSTODY_SCREENS(m_servers, server, s);
    for (const MasterScreen *screen : {&custody::TMakersEdit(), &custody::TDealersEdit()}) {
        seed(server.db.connection(), *screen);
        QPointer<MasterCard> c = new MasterCard(*screen);
        c->show();
        const QStringList files = test::saveScreenshots(c, screen->formName);
        QVERIFY(!files.contains(QString()));
        delete c.data();
    }
}

} // namespace makersdealers_test

NV_TEST_MAIN(makersdealers_test::tst_makersdealers)
#include "tst_makersdealers.moc"
