// The screens of hand-overs, location changes, sales and removals on a real server, on both
// engines: opened from the asset card's operations (the state check), their save rules and
// questions, the guards of closed hand-overs and saved removals, deletions with their state
// changes, and screenshots of each screen in both languages.
#include "client/custody/AssetEdit.h"
#include "client/custody/AssetMoveScreens.h"
#include "client/custody/CustodyPickers.h"
#include "client/foundation/access/CommandOpeners.h"
#include "client/frames/card/CardOpener.h"
#include "client/frames/card/MasterCard.h"
#include "client/frames/picker/Picker.h"
#include "tests/custody/AssetMovesFixture.h"
#include "tests/support/TestMain.h"

#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace assetmovescreens_test {

using namespace norvane;
using namespace Qt::StringLiterals;
using norvane::data::DataSetState;
using norvane::frames::card::MasterCard;
using norvane::frames::card::MasterCardModel;
using test::post;
using test::scalar;

namespace {

int state(db::Connection &c, int asset)
{
    return scalar(c, u"SELECT Status_id FROM Assets WHERE Asset_id = "_s + QString::number(asset))
        .toInt();
}

int rows(db::Connection &c, const QString &sql)
{
    return scalar(c, u"SELECT COUNT(*) FROM "_s + sql).toInt();
}

void set(MasterCardModel &m, const char *field, const QVariant &value)
{
    if (m.dataSet().state() == DataSetState::Browse)
        m.dataSet().edit();
    m.field(QString::fromLatin1(field))->setValue(value);
}

// The open card windows of that object name.
QList<QPointer<MasterCard>> cards(const QString &name)
{
    QList<QPointer<MasterCard>> list;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *c = qobject_cast<MasterCard *>(w); c && c->objectName() == name)
            list << c;
    return list;
}

void closeCards()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        windows << w;
    for (const QPointer<QWidget> &w : windows)
        if (qobject_cast<MasterCard *>(w.data()))
            delete w.data();
}

// Closes the card windows a test opened while its server still runs.
struct ClosingCards {
    ~ClosingCards() { closeCards(); }
};

} // namespace

class tst_assetmovescreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void openFromTheCard_data();
    void openFromTheCard();
    void checkOut();
    void checkOutPickers();
    void movedHandOver();
    void employeeNameInTheInterfaceLanguage();
    void checkIn();
    void deletions();
    void location();
    void sale();
    void removal();
    void screenshots();
    void cleanupTestCase() { m_servers.clear(); }

private:
    test::AssetMovesServers m_servers{test::securityDatabase(), test::assetMovesTables()};
};

void tst_assetmovescreens::openFromTheCard_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("asset");
    QTest::addColumn<QString>("refusal"); // empty: the window opens
    QTest::addColumn<int>("current");     // the opened window's current key
    QTest::newRow("check-out of an available asset") << "Assetcheckout" << 1 << "" << 1;
    QTest::newRow("check-out of a sold asset")
        << "Assetcheckout" << 3 << "Asset Not Avalable  :Sold" << 0;
    QTest::newRow("check-in of an available asset")
        << "Assetcheckin" << 1 << "Asset Not Avalable  :Available" << 0;
    QTest::newRow("check-in of a checked-out asset") << "Assetcheckin" << 4 << "" << 9;
    QTest::newRow("location of a checked-out asset")
        << "LocChange" << 4 << "Asset Not Avalable  :Checked out" << 0;
    QTest::newRow("location") << "LocChange" << 2 << "" << 2;
    QTest::newRow("sale") << "Assetsell" << 2 << "" << 2;
    QTest::newRow("sale of a sold asset") << "Assetsell" << 3 << "Asset Not Avalable  :Sold" << 0;
    QTest::newRow("removal") << "AssetRemove" << 1 << "" << 1;
}

// The card's operations open the screens for the current asset; an asset in another state is
// refused with its state's name and nothing opens. The check-out and removal screens start a
// new row for the asset, the others stand on its row.
void tst_assetmovescreens::openFromTheCard()
{
    QFETCH(QString, command);
    QFETCH(int, asset);
    QFETCH(QString, refusal);
    QFETCH(int, current);
    NV_SHARED_ASSET_MOVES(m_servers, server, s);
    const ClosingCards closing;
    db::Connection &c = server.db.connection();
    c.exec(u"UPDATE Assets SET Status_id = 1 WHERE Asset_id = 4"_s);
    c.exec(u"INSERT INTO Trans_3 (Asset_id, Trans_id, Emp_id, Date_out, Date_in)"
           " VALUES (4, 9, 12, 20250520, 0)"_s);
    custody::installAssetMoveScreens();
    s.prompts.requests.clear();
    custody::openAssetOperation(command, asset);
    const auto opened = cards(command);
    if (!refusal.isEmpty()) {
        QCOMPARE(s.prompts.boxTexts(), QStringList{refusal});
        QVERIFY(opened.isEmpty());
        return;
    }
    QVERIFY(s.prompts.boxTexts().isEmpty());
    QCOMPARE(opened.size(), 1);
    MasterCardModel &m = opened.first()->model();
    const bool startsNew = command == u"Assetcheckout" || command == u"AssetRemove";
    QCOMPARE(m.field(startsNew ? u"Asset_id"_s : m.screen().keyField)->asInteger(), current);
    if (startsNew)
        QCOMPARE(m.dataSet().state(), DataSetState::Insert);
    if (command == u"Assetsell")
        QCOMPARE(m.dataSet().state(), DataSetState::Edit);
}

// A new hand-over of asset 1: no date (2), employee 0 (3), then saved with the row and state 1
// together; the asset's and the employee's names shown; a closed one is not changed (1).
void tst_assetmovescreens::checkOut()
{
    NV_SHARED_ASSET_MOVES(m_servers, server, s);
    db::Connection &c = server.db.connection();
    custody::setRequestedAsset(1);
    MasterCardModel m(custody::TAssetcheckout());
    QVERIFY(m.load(0));
    QCOMPARE(m.field(u"Asset_id"_s)->asInteger(), 1);
    QCOMPARE(m.field(u"Asset_N"_s)->asString(), u"Laptop"_s);
    s.prompts.requests.clear();
    QVERIFY(!post(m.dataSet()));
    QCOMPARE(s.prompts.boxTexts(), QStringList{u"Invalid date"_s});
    set(m, "Date_out", 20250601);
    s.prompts.requests.clear();
    QVERIFY(!post(m.dataSet()));
    QCOMPARE(s.prompts.boxTexts(), QStringList{u"Invalid employee number"_s});
    QCOMPARE(m.dataSet().state(), DataSetState::Insert);
    set(m, "Emp_id", QVariant::fromValue(Currency::fromUnits(12)));
    s.prompts.requests.clear();
    QVERIFY(post(m.dataSet()));
    QVERIFY(s.prompts.boxTexts().isEmpty());
    {
        auto r = c.query(u"SELECT Asset_id, Trans_id, Emp_id, Date_out, Date_in FROM Trans_3"_s);
        for (qsizetype i = 0; i < r.rowCount(); ++i)
            qDebug() << r.value(i, 0) << r.value(i, 1) << r.value(i, 2) << r.value(i, 3)
                     << r.value(i, 4);
    }
    QCOMPARE(rows(c, u"Trans_3 WHERE Asset_id = 1 AND Trans_id = 1 AND Emp_id = 12"
                     " AND Date_out = 20250601 AND Date_in = 0"_s),
             1);
    QCOMPARE(state(c, 1), 1);
    QCOMPARE(m.currentId(), 1);
    QCOMPARE(m.field(u"EmpName"_s)->asString(), u"Ali"_s);
    s.prompts.requests.clear();
    m.print();
    QCOMPARE(s.prompts.boxTexts(), QStringList{u"This function is not available yet."_s});

    c.exec(u"UPDATE Trans_3 SET Date_in = 20250610"_s);
    m.refresh();
    s.prompts.requests.clear();
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, m.dataSet().edit());
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, m.deleteCurrent());
    QCOMPARE(s.prompts.boxTexts(),
             (QStringList{u"Edit or delete not permitted"_s, u"Edit or delete not permitted"_s}));
    QCOMPARE(rows(c, u"Trans_3"_s), 1);
}

// The "..." buttons beside the asset and the employee write the chosen numbers into the new
// hand-over (the asset picker asked for available assets); a cancelled picker changes nothing.
void tst_assetmovescreens::checkOutPickers()
{
    NV_SHARED_ASSET_MOVES(m_servers, server, s);
    const ClosingCards closing;
    custody::installEmployeePicker();
    auto *card = new MasterCard(custody::TAssetcheckout());
    card->show();
    MasterCardModel &m = card->model();
    frames::picker::ScopedPickerAnswers answers;
    answers.push({{u"Asset_id"_s, 4}});
    answers.push({{u"Emp_id"_s, u"12"_s}});
    answers.pushCancel();
    card->findChild<QPushButton *>(u"btnPickAsset"_s)->click();
    card->findChild<QPushButton *>(u"btnPickEmp"_s)->click();
    card->findChild<QPushButton *>(u"btnPickAsset"_s)->click();
    QCOMPARE(answers.calls().size(), 3);
    QCOMPARE(answers.calls().first().picker, u"Asset_Select"_s);
    QCOMPARE(answers.calls().first().arguments, (QVariantList{0, QString()}));
    QCOMPARE(m.field(u"Asset_id"_s)->asInteger(), 4);
    QCOMPARE(m.field(u"Asset_N"_s)->asString(), u"Desk"_s);
    QCOMPARE(m.field(u"Emp_id"_s)->asCurrency(), Currency::fromUnits(12));
    QCOMPARE(m.field(u"EmpName"_s)->asString(), u"Ali"_s);
}

// A stored open hand-over of asset 2 changed to asset 4 on the screen: asset 2 is available
// again and asset 4 checked out, the row keeping its number.
void tst_assetmovescreens::movedHandOver()
{
    NV_SHARED_ASSET_MOVES(m_servers, server, s);
    db::Connection &c = server.db.connection();
    c.exec(u"INSERT INTO Trans_3 (Asset_id, Trans_id, Emp_id, Date_out, Date_in)"
           " VALUES (2, 1, 12, 20250601, 0)"_s);
    c.exec(u"UPDATE Assets SET Status_id = 1 WHERE Asset_id = 2"_s);
    MasterCardModel m(custody::TAssetcheckout());
    QVERIFY(m.load(1));
    set(m, "Asset_id", 4);
    QVERIFY(post(m.dataSet()));
    QCOMPARE(state(c, 2), 0);
    QCOMPARE(state(c, 4), 1);
    QCOMPARE(rows(c, u"Trans_3 WHERE Asset_id = 4 AND Trans_id = 1"_s), 1);
    QCOMPARE(rows(c, u"Trans_3"_s), 1);
    QCOMPARE(m.field(u"Asset_N"_s)->asString(), u"Desk"_s);
}

void tst_assetmovescreens::employeeNameInTheInterfaceLanguage()
{
    NV_SHARED_ASSET_MOVES(m_servers, server, s);
    server.db.connection().exec(u"INSERT INTO Trans_3 (Asset_id, Trans_id, Emp_id, Date_out,"
                                " Date_in) VALUES (1, 1, 12, 20250601, 0)"_s);
    for (const bool arabic : {false, true}) {
        const test::ScopedGlobal<bool> language{n47::IsRightToLeft, n47::SetRightToLeft, arabic};
        MasterCardModel m(custody::TAssetcheckin());
        QVERIFY(m.load(0));
        QCOMPARE(m.field(u"EmpName"_s)->asString(), arabic ? u"علي"_s : u"Ali"_s);
    }
}

// Check-in of asset 1 on 20250501 (4), then 20250615 after the question naming the asset; a
// closed hand-over is not changed (6). Without any hand-over the command opens nothing (5).
void tst_assetmovescreens::checkIn()
{
    NV_SHARED_ASSET_MOVES(m_servers, server, s);
    const ClosingCards closing;
    db::Connection &c = server.db.connection();
    custody::installAssetMoveScreens();
    s.prompts.requests.clear();
    access::RunOpener(u"Assetcheckin"_s);
    QCOMPARE(s.prompts.boxTexts(), QStringList{u"No checked out assets"_s});
    QVERIFY(cards(u"Assetcheckin"_s).isEmpty());

    c.exec(u"INSERT INTO Trans_3 (Asset_id, Trans_id, Emp_id, Date_out, Date_in)"
           " VALUES (1, 1, 12, 20250601, 0)"_s);
    c.exec(u"UPDATE Assets SET Status_id = 1 WHERE Asset_id = 1"_s);
    MasterCardModel m(custody::TAssetcheckin());
    QVERIFY(m.load(1));
    QVERIFY(m.isBoxEnabled(u"Date_in"_s));
    // The dates show as the settings write them, none blank; a date types in that form or year
    // first, anything else is refused with a message that names no field.
    QCOMPARE(m.field(u"Date_out"_s)->displayText(), u"01-06-2025"_s);
    QCOMPARE(m.field(u"Date_in"_s)->displayText(), QString());
    m.dataSet().edit();
    m.field(u"Date_in"_s)->setText(u"2025-06-15"_s);
    QCOMPARE(m.field(u"Date_in"_s)->asInteger(), 20250615);
    m.field(u"Date_in"_s)->setText(u"16-06-2025"_s);
    QCOMPARE(m.field(u"Date_in"_s)->asInteger(), 20250616);
    QString refusal;
    try {
        m.field(u"Date_in"_s)->setText(u"16/13/2025"_s);
    } catch (const data::DataError &e) {
        refusal = e.message();
    }
    QCOMPARE(refusal, u"Invalid date value."_s);
    QCOMPARE(m.field(u"Date_in"_s)->asInteger(), 20250616);
    m.dataSet().cancel();
    set(m, "Date_in", 20250501);
    s.prompts.requests.clear();
    QVERIFY(!post(m.dataSet()));
    QCOMPARE(s.prompts.boxTexts(), QStringList{u"Check in can't be prior check out date"_s});
    set(m, "Date_in", 20250615);
    s.prompts.requests.clear();
    s.prompts.answerYes = false;
    QVERIFY(!post(m.dataSet()));
    QCOMPARE(s.prompts.texts(), QStringList{u"Confirm Asset (Laptop) check in"_s});
    QCOMPARE(state(c, 1), 1);
    s.prompts.answerYes = true;
    QVERIFY(post(m.dataSet()));
    QCOMPARE(state(c, 1), 0);
    QCOMPARE(scalar(c, u"SELECT Date_in FROM Trans_3 WHERE Trans_id = 1"_s).toInt(), 20250615);
    QVERIFY(!m.isBoxEnabled(u"Date_in"_s));
    s.prompts.requests.clear();
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, m.dataSet().edit());
    QCOMPARE(s.prompts.boxTexts(), QStringList{u"This asset has been checked in"_s});
}

// Deleting an open hand-over gives its asset back on either screen, with the row in one
// transaction; a closed one goes alone on the check-in screen.
void tst_assetmovescreens::deletions()
{
    NV_SHARED_ASSET_MOVES(m_servers, server, s);
    db::Connection &c = server.db.connection();
    c.exec(u"UPDATE Assets SET Status_id = 1 WHERE Asset_id IN (2, 4)"_s);
    c.exec(u"INSERT INTO Trans_3 (Asset_id, Trans_id, Emp_id, Date_out, Date_in) VALUES"
           " (4, 1, 12, 20250601, 0), (2, 2, 12, 20250601, 0), (1, 3, 12, 20250501, 20250510)"_s);
    s.prompts.answerYes = true;
    MasterCardModel in(custody::TAssetcheckin());
    QVERIFY(in.load(1));
    QVERIFY(in.deleteCurrent());
    QCOMPARE(state(c, 4), 0);
    QCOMPARE(rows(c, u"Trans_3 WHERE Asset_id = 4"_s), 0);
    QVERIFY(in.locateKey(3));
    QVERIFY(in.deleteCurrent());
    QCOMPARE(rows(c, u"Trans_3"_s), 1);
    QCOMPARE(state(c, 1), 0);

    MasterCardModel out(custody::TAssetcheckout());
    QVERIFY(out.load(2));
    QVERIFY(out.deleteCurrent());
    QCOMPARE(state(c, 2), 0);
    QCOMPARE(rows(c, u"Trans_3"_s), 0);
}

// The available assets only; asset 1 moved from 1 to 2 writes its Trans_2 record with the
// location. Go to finds the listed assets; Refresh stays on the asset.
void tst_assetmovescreens::location()
{
    NV_SHARED_ASSET_MOVES(m_servers, server, s);
    db::Connection &c = server.db.connection();
    c.exec(u"UPDATE Assets SET Status_id = 1 WHERE Asset_id = 4"_s);
    MasterCardModel m(custody::TLocChange());
    QVERIFY(m.load(0));
    QCOMPARE(m.dataSet().recordCount(), 2);
    QVERIFY(!m.locateKey(4));
    QVERIFY(m.locateKey(1));
    set(m, "Location_id", 2);
    QVERIFY(post(m.dataSet()));
    QCOMPARE(rows(c, u"Trans_2 WHERE Asset_id = 1 AND Trans_id = 1 AND Trans_date = 20250601"
                     " AND Location_1 = 1 AND Location_2 = 2"_s),
             1);
    QCOMPARE(scalar(c, u"SELECT Location_id FROM Assets WHERE Asset_id = 1"_s).toInt(), 2);
    QCOMPARE(m.currentId(), 1);
    QCOMPARE(m.field(u"Location_id"_s)->asInteger(), 2);

    // Go to: a checked-out asset is not listed (3); an available one is found.
    s.prompts.requests.clear();
    QVERIFY(!m.findByNumber(4));
    QCOMPARE(s.prompts.boxTexts(), QStringList{u"Record not found."_s});
    QVERIFY(m.findByNumber(2));
    QCOMPARE(m.currentId(), 2);
    m.refresh();
    QCOMPARE(m.currentId(), 2);
}

// Asset 2 without a customer is refused; complete, its four columns and state 2 are saved. The
// screen offers no Add and no Delete; its Find is the asset picker.
void tst_assetmovescreens::sale()
{
    NV_SHARED_ASSET_MOVES(m_servers, server, s);
    db::Connection &c = server.db.connection();
    const auto &toolbar = custody::TAssetsell().toolbar;
    QVERIFY(!toolbar.contains(frames::card::Button::Add));
    QVERIFY(!toolbar.contains(frames::card::Button::Del));
    MasterCardModel m(custody::TAssetsell());
    QVERIFY(m.load(2));
    QCOMPARE(m.dataSet().recordCount(), 4); // 1, 2, 3 (sold) and 4
    set(m, "Sell_date", 20250601);
    set(m, "Invoice_2", 7);
    set(m, "Price", QVariant::fromValue(Currency::fromUnits(250)));
    s.prompts.requests.clear();
    QVERIFY(!post(m.dataSet()));
    QCOMPARE(s.prompts.boxTexts(), QStringList{u"pease select customer"_s});
    set(m, "Cust_id", 5);
    QVERIFY(post(m.dataSet()));
    QCOMPARE(rows(c, u"Assets WHERE Asset_id = 2 AND Sell_date = 20250601 AND Invoice_2 = 7"
                     " AND Cust_id = 5 AND Price = 250 AND Status_id = 2"_s),
             1);
    QCOMPARE(m.currentId(), 2);

    // Find: the asset picker over the available and sold assets moves to the chosen one.
    frames::picker::ScopedPickerAnswers answers;
    answers.push({{u"Asset_id"_s, 3}});
    answers.pushCancel();
    QVERIFY(m.pickByName());
    QCOMPARE(m.currentId(), 3);
    QVERIFY(!m.pickByName());
    QCOMPARE(m.currentId(), 3);
    QCOMPARE(answers.calls().first().arguments,
             (QVariantList{-1, u"(Status_id = 0 Or Status_id = 2)"_s}));
}

// 2 of asset 1 after the question (No changes nothing); the saved removal is locked (7), Print
// waits for the reports, and deleting it removes only its row.
void tst_assetmovescreens::removal()
{
    NV_SHARED_ASSET_MOVES(m_servers, server, s);
    db::Connection &c = server.db.connection();
    // The asset's card stands open beside the removal.
    ClosingCards closing;
    QPointer<MasterCard> card = frames::card::openMasterCard(custody::TAssetEdit(), 1);
    QVERIFY(card);
    QCOMPARE(card->model().field(u"Qty"_s)->asCurrency(), Currency::fromUnits(10));
    custody::setRequestedAsset(1);
    MasterCardModel m(custody::TAssetRemove());
    QVERIFY(m.load(0));
    QCOMPARE(m.field(u"AssetN"_s)->asString(), u"Laptop"_s);
    QCOMPARE(m.field(u"Cqty"_s)->asCurrency(), Currency::fromUnits(10));
    QCOMPARE(m.field(u"Trans_date"_s)->asInteger(), 20250601);
    // The date shows as the settings write it.
    QCOMPARE(m.field(u"Trans_date"_s)->displayText(), u"01-06-2025"_s);
    set(m, "Removed_Qty", QVariant::fromValue(Currency::fromUnits(2)));
    s.prompts.requests.clear();
    s.prompts.answerYes = false;
    QVERIFY(!post(m.dataSet()));
    QCOMPARE(s.prompts.texts().size(), 1);
    QVERIFY(s.prompts.texts().first().startsWith(
        u"this transaction can't be rolled back, Proceed "_s));
    QCOMPARE(rows(c, u"Trans_4"_s), 0);
    s.prompts.answerYes = true;
    QVERIFY(post(m.dataSet()));
    QCOMPARE(rows(c, u"Trans_4 WHERE Asset_id = 1 AND Trans_id = 1 AND Locked = 1"
                     " AND Trans_Pos = 1"_s),
             1);
    QCOMPARE(rows(c, u"Trans_1 WHERE Asset_id = 1 AND Amount = 135"_s), 3);
    QCOMPARE(m.currentId(), 1);
    QCOMPARE(m.field(u"Cqty"_s)->asCurrency(), Currency::fromUnits(8));
    // The card shows the asset as the removal left it, on the same asset.
    QVERIFY(card);
    QCOMPARE(card->model().currentId(), 1);
    QCOMPARE(card->model().field(u"Qty"_s)->asCurrency(), Currency::fromUnits(8));

    s.prompts.requests.clear();
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, m.dataSet().edit());
    QCOMPARE(s.prompts.boxTexts(), QStringList{u"Edit not allowed"_s});
    s.prompts.requests.clear();
    m.print();
    QCOMPARE(s.prompts.boxTexts(), QStringList{u"This function is not available yet."_s});
    QVERIFY(m.deleteCurrent());
    QCOMPARE(rows(c, u"Trans_4"_s), 0);
    QCOMPARE(currencyFromVariant(scalar(c, u"SELECT Qty FROM Assets WHERE Asset_id = 1"_s)),
             Currency::fromUnits(8));
    QCOMPARE(scalar(c, u"SELECT Locked FROM Assets WHERE Asset_id = 1"_s).toInt(), 1);
}

// Each screen in both languages, standing on a row.
void tst_assetmovescreens::screenshots()
{
    if (test::currentEngine() != db::Engine::SQLite)
        QSKIP("the screens look the same on both engines");
    NV_SHARED_ASSET_MOVES(m_servers, server, s);
    db::Connection &c = server.db.connection();
    c.exec(u"INSERT INTO Trans_3 (Asset_id, Trans_id, Emp_id, Date_out, Date_in)"
           " VALUES (4, 1, 12, 20250601, 0)"_s);
    c.exec(u"UPDATE Assets SET Status_id = 1 WHERE Asset_id = 4"_s);
    c.exec(u"INSERT INTO Trans_4 (Asset_id, Trans_id, Trans_Date, Trans_Pos, Removed_Qty,"
           " Locked) VALUES (1, 1, 20250601, 1, 2, 1)"_s);
    for (const auto *screen :
         {&custody::TAssetcheckout(), &custody::TAssetcheckin(), &custody::TLocChange(),
          &custody::TAssetsell(), &custody::TAssetRemove()}) {
        QPointer<MasterCard> card = new MasterCard(*screen);
        card->show();
        QVERIFY(card->model().locateKey(1));
        const QStringList files = test::saveScreenshots(card, screen->command);
        QVERIFY(!files.contains(QString()));
        delete card.data();
    }
}

} // namespace assetmovescreens_test

NV_TEST_MAIN(assetmovescreens_test::tst_assetmovescreens)
#include "tst_assetmovescreens.moc"
