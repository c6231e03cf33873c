// The custody item catalogue on the card frame, on a real server on both engines: the code
// filter and its checks, names and unit, the code's own barcode saved with the item, the code
// locked once saved or in use, the barcode grid's checks, go to by code, barcode and name, the
// deletion with the item's barcodes, Esc on an item being typed, and the window opened by its
// command.
#include "client/custody/CustodyList.h"
#include "client/foundation/access/CommandOpeners.h"
#include "client/frames/card/MasterCard.h"
#include "client/frames/card/MasterCardModel.h"
#include "client/frames/picker/Picker.h"
#include "library/components/core/Exceptions.h"
#include "library/generations/data/grid/N52Grids.h"
#include "tests/custody/CustodyCatalogueFixture.h"
#include "tests/mastercards/CardFixture.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

namespace custodylist_test {

using namespace norvane;
using frames::card::MasterCard;
using frames::card::MasterCardModel;
using test::post;

namespace {

// A new item with the code typed, the names and the unit.
void addItem(MasterCardModel &m, const QString &code, const QString &nameA, const QString &nameE,
             int unit = 1)
{
    if (m.dataSet().state() == data::DataSetState::Browse)
        m.dataSet().append();
    m.field(QStringLiteral("Custody_id"))->setAsString(code);
    m.field(QStringLiteral("Name_a"))->setAsString(nameA);
    m.field(QStringLiteral("Name_e"))->setAsString(nameE);
    m.field(QStringLiteral("Unit_id"))->setAsInteger(unit);
}

QStringList barcodes(test::CustodyCatalogueSession &s, const QString &item)
{
    QStringList out;
    const db::Result r = s.db().query(
        QStringLiteral(
            "SELECT BarCode FROM Custody_Barcode WHERE Custody_id = ? ORDER BY BarCode"),
        {item});
    for (int i = 0; i < r.rowCount(); ++i)
        out << r.value(i, 0).toString();
    return out;
}

qint64 items(test::CustodyCatalogueSession &s, const QString &code)
{
    return s.db()
        .query(QStringLiteral("SELECT COUNT(*) FROM Custody_List WHERE Custody_id = ?"), {code})
        .integer(0, 0);
}

} // namespace

class tst_custodylist : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }
    void filter_data();
    void filter();
    void saveChecks_data();
    void saveChecks();
    void barcodeQuestion();
    void codeBarcodeInOneTransaction();
    void codeLocked();
    void barcodeGrid_data();
    void barcodeGrid();
    void gotoCode();
    void deletion();
    void refreshKeepsTheItem();
    void screenUser();
    void cancelInEmptyListCloses();
    void escapeCancelsTypingFirst_data();
    void escapeCancelsTypingFirst();
    void numberBoxes();
    void sideList();
    void window();

private:
    test::CustodyCatalogueServers m_servers{test::securityDatabase(),
                                            test::custodyCatalogueTables()};
};

void tst_custodylist::filter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("small letters") << "ab-1"
                                   << "AB-1";
    QTest::newRow("pasted blank and #") << "a b#1"
                                        << "AB1";
    QTest::newRow("all allowed") << "(x)/y:z_9"
                                 << "(X)/Y:Z_9";
    QTest::newRow("Latin-1 letters") << QStringLiteral("é1") << QStringLiteral("É1");
    QTest::newRow("Arabic dropped") << QStringLiteral("كود7") << "7";
    QTest::newRow("none left") << "#$%"
                               << "";
}

// The saved code keeps the code characters in capitals; nothing left is refused with 16.
void tst_custodylist::filter()
{
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    NV_CUSTODY_CATALOGUE(m_servers, s);
    QCOMPARE(custody::FilterCustodyCode(typed), saved);
    MasterCardModel m(custody::TCustodyList());
    QVERIFY(m.load(QString()));
    addItem(m, typed, QStringLiteral("x"), QStringLiteral("X"));
    QCOMPARE(post(m.dataSet()), !saved.isEmpty());
    if (saved.isEmpty()) {
        QCOMPARE(s.prompts.texts(),
                 QStringList{"Incorrect item code. Only alphanumeric characters are allowed."});
        return;
    }
    QCOMPARE(items(s, saved), 1);
    QCOMPARE(m.field(QStringLiteral("Custody_id"))->asString(), saved);
}

void tst_custodylist::saveChecks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("nameA");
    QTest::addColumn<QString>("nameE");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("box");
    QTest::newRow("code of C1")
        << "C1"
        << "x"
        << "X" << 1 << "Item code already used in another record. Please change the item code.";
    QTest::newRow("code of C1, small") << "c1"
                                       << "x"
                                       << "X" << 1
                                       << "Item code already used in another record. Please "
                                          "change the item code.";
    QTest::newRow("no names") << "C9"
                              << ""
                              << " " << 1 << "Please enter Arabic or English item name.";
    QTest::newRow("Chair again") << "C9"
                                 << ""
                                 << "Chair" << 1 << "Item name is repeated.";
    QTest::newRow("Arabic name again")
        << "C9" << QStringLiteral("كرسي") << "" << 1 << "Item name is repeated.";
    QTest::newRow("unit 9") << "C9"
                            << "x"
                            << "X" << 9 << "Please enter measurement unit.";
}

// Each refusal shows its message, writes nothing and leaves the item in edit.
void tst_custodylist::saveChecks()
{
    QFETCH(QString, code);
    QFETCH(QString, nameA);
    QFETCH(QString, nameE);
    QFETCH(int, unit);
    QFETCH(QString, box);
    NV_CUSTODY_CATALOGUE(m_servers, s);
    MasterCardModel m(custody::TCustodyList());
    QVERIFY(m.load(QString()));
    addItem(m, code, nameA, nameE, unit);
    QVERIFY(!post(m.dataSet()));
    QCOMPARE(s.prompts.texts(), QStringList{box});
    QCOMPARE(m.dataSet().state(), data::DataSetState::Insert);
    QCOMPARE(s.count(QStringLiteral("SELECT COUNT(*) FROM Custody_List")), 3);
}

// A new code that is a barcode of other items asks 147: No writes nothing, Yes saves; a
// blank name takes the other.
void tst_custodylist::barcodeQuestion()
{
    NV_CUSTODY_CATALOGUE(m_servers, s);
    MasterCardModel m(custody::TCustodyList());
    QVERIFY(m.load(QString()));
    addItem(m, QStringLiteral("555"), QString(), QStringLiteral("Lamp"));
    s.prompts.answerYes = false;
    QVERIFY(!post(m.dataSet()));
    QCOMPARE(s.prompts.texts(), QStringList{"This Barcode used with another item. Are you sure?"});
    QCOMPARE(items(s, QStringLiteral("555")), 0);
    s.prompts.answerYes = true;
    QVERIFY(post(m.dataSet()));
    QCOMPARE(items(s, QStringLiteral("555")), 1);
    QCOMPARE(m.field(QStringLiteral("Name_a"))->asString(), QStringLiteral("Lamp"));
    // It has none of its own yet, so its code is its barcode as well.
    QCOMPARE(barcodes(s, QStringLiteral("555")), QStringList{"555"});
}

// A new item without barcodes gets its code as one with it; when that barcode is refused the
// item is not stored either.
void tst_custodylist::codeBarcodeInOneTransaction()
{
    NV_CUSTODY_CATALOGUE(m_servers, s);
    {
        MasterCardModel m(custody::TCustodyList());
        QVERIFY(m.load(QString()));
        addItem(m, QStringLiteral("C9"), QStringLiteral("مصباح"), QStringLiteral("Lamp"));
        QVERIFY(post(m.dataSet()));
        QCOMPARE(barcodes(s, QStringLiteral("C9")), QStringList{"C9"});
    }
    const bool sqlite = test::currentEngine() == db::Engine::SQLite;
    if (sqlite) {
        s.db().exec(QStringLiteral(
            "CREATE TRIGGER refuse_c8 BEFORE INSERT ON Custody_Barcode WHEN NEW.BarCode = 'C8'"
            " BEGIN SELECT RAISE(ABORT, 'barcode refused'); END"));
    } else {
        s.db().exec(QStringLiteral(
            "CREATE FUNCTION refuse_c8() RETURNS trigger AS $$ BEGIN IF NEW.BarCode = 'C8' THEN"
            " RAISE EXCEPTION 'barcode refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        s.db().exec(QStringLiteral("CREATE TRIGGER refuse_c8 BEFORE INSERT ON Custody_Barcode"
                                   " FOR EACH ROW EXECUTE FUNCTION refuse_c8()"));
    }
    const auto dropTrigger = qScopeGuard([&s, sqlite] {
        s.db().exec(sqlite ? QStringLiteral("DROP TRIGGER refuse_c8")
                           : QStringLiteral("DROP TRIGGER refuse_c8 ON Custody_Barcode"));
        if (!sqlite)
            s.db().exec(QStringLiteral("DROP FUNCTION refuse_c8()"));
    });
    MasterCardModel m(custody::TCustodyList());
    QVERIFY(m.load(QString()));
    addItem(m, QStringLiteral("C8"), QStringLiteral("ممحاة"), QStringLiteral("Eraser"));
    post(m.dataSet());
    QCOMPARE(items(s, QStringLiteral("C8")), 0);
    QCOMPARE(barcodes(s, QStringLiteral("C8")), QStringList());
    QCOMPARE(s.prompts.texts().size(), 1);
    QVERIFY(s.prompts.texts().first().contains(QStringLiteral("barcode refused")));
}

// C1 is named by a receipt line: its code is read-only. C2 is free and its code may change;
// a code just saved is read-only.
void tst_custodylist::codeLocked()
{
    NV_CUSTODY_CATALOGUE(m_servers, s);
    MasterCardModel m(custody::TCustodyList());
    QVERIFY(m.load(QStringLiteral("C1")));
    QVERIFY(m.field(QStringLiteral("Custody_id"))->isReadOnly());
    QVERIFY(m.locateKey(QStringLiteral("C2")));
    QVERIFY(!m.field(QStringLiteral("Custody_id"))->isReadOnly());
    m.dataSet().append();
    addItem(m, QStringLiteral("c7"), QString(), QStringLiteral("Pencil"));
    QVERIFY(post(m.dataSet()));
    QCOMPARE(m.currentKey().toString(), QStringLiteral("C7"));
    QVERIFY(m.field(QStringLiteral("Custody_id"))->isReadOnly());
}

void tst_custodylist::barcodeGrid_data()
{
    QTest::addColumn<QString>("barcode");
    QTest::addColumn<QString>("box");
    QTest::newRow("barcode of C1") << "C1"
                                   << "This Barcode used with another item.";
    QTest::newRow("D2 twice") << "D2"
                              << "This barcode already exist.";
    QTest::newRow("a new one") << "D3"
                               << "";
    QTest::newRow("with a quote") << "D'4"
                                  << "";
}

// A barcode added to C2 under its code: another item's barcode is refused with 147, one C2
// already has with 146; a new one is stored at once.
void tst_custodylist::barcodeGrid()
{
    QFETCH(QString, barcode);
    QFETCH(QString, box);
    NV_CUSTODY_CATALOGUE(m_servers, s);
    MasterCardModel m(custody::TCustodyList());
    QVERIFY(m.load(QStringLiteral("C2")));
    data::DataSet *rows = m.detail();
    QVERIFY(rows && rows->isActive());
    QCOMPARE(rows->recordCount(), 2);
    rows->append();
    QCOMPARE(rows->fieldByName(QStringLiteral("Custody_id"))->asString(), QStringLiteral("C2"));
    rows->fieldByName(QStringLiteral("BarCode"))->setAsString(barcode);
    QCOMPARE(post(*rows), box.isEmpty());
    QCOMPARE(s.prompts.texts(), box.isEmpty() ? QStringList() : QStringList{box});
    QStringList expected{"555", "D2"};
    if (box.isEmpty())
        expected << barcode;
    expected.sort();
    QCOMPARE(barcodes(s, QStringLiteral("C2")), expected);
}

// Go to by code: a code like the text, else the text as a barcode (several items: the picker
// offers exactly those), else message 5; go to by name through the item picker.
void tst_custodylist::gotoCode()
{
    NV_CUSTODY_CATALOGUE(m_servers, s);
    MasterCardModel m(custody::TCustodyList());
    QVERIFY(m.load(QStringLiteral("C1")));
    QVERIFY(m.findByCode(QStringLiteral("C2")));
    QCOMPARE(m.currentKey().toString(), QStringLiteral("C2"));
    {
        frames::picker::ScopedPickerAnswers answers;
        answers.push({{"Custody_id", "C1"}});
        QVERIFY(m.findByCode(QStringLiteral("D2")));
        QCOMPARE(m.currentKey().toString(), QStringLiteral("C2"));
        QCOMPARE(answers.calls().size(), 0); // one item: no picker
        QVERIFY(m.findByCode(QStringLiteral("555")));
        QCOMPARE(m.currentKey().toString(), QStringLiteral("C1"));
        QCOMPARE(answers.calls().size(), 1);
        QCOMPARE(answers.calls().first().picker, QStringLiteral("FormSelectCustody"));
        const QString criteria = answers.calls().first().arguments.value(0).toString();
        QVERIFY2(criteria.contains(QStringLiteral("'555'")), qPrintable(criteria));
        answers.push({{"Custody_id", "C2"}});
        QVERIFY(m.pickByName());
        QCOMPARE(m.currentKey().toString(), QStringLiteral("C2"));
        answers.pushCancel();
        QVERIFY(!m.pickByName());
        QCOMPARE(m.currentKey().toString(), QStringLiteral("C2"));
    }
    QVERIFY(!m.findByCode(QStringLiteral("777")));
    QCOMPARE(s.prompts.texts(), QStringList{"The specified record number not found."});
    QCOMPARE(m.currentKey().toString(), QStringLiteral("C2"));
}

// C9 goes with its barcodes after the question; C1, named by a receipt line, is refused.
void tst_custodylist::deletion()
{
    NV_CUSTODY_CATALOGUE(m_servers, s);
    MasterCardModel m(custody::TCustodyList());
    QVERIFY(m.load(QString()));
    addItem(m, QStringLiteral("C9"), QString(), QStringLiteral("Lamp"));
    QVERIFY(post(m.dataSet()));
    QVERIFY(m.detail()->isActive());
    m.detail()->append();
    m.detail()->fieldByName(QStringLiteral("BarCode"))->setAsString(QStringLiteral("L9"));
    QVERIFY(post(*m.detail()));
    QCOMPARE(barcodes(s, QStringLiteral("C9")), (QStringList{"C9", "L9"}));
    s.prompts.answerYes = false;
    QVERIFY(!m.deleteCurrent());
    QCOMPARE(items(s, QStringLiteral("C9")), 1);
    s.prompts.answerYes = true;
    QVERIFY(m.deleteCurrent());
    QCOMPARE(s.prompts.texts().last(),
             QStringLiteral("Attempt to delete item number (C9: Lamp) Are you sure?"));
    QCOMPARE(items(s, QStringLiteral("C9")), 0);
    QCOMPARE(barcodes(s, QStringLiteral("C9")), QStringList());

    QVERIFY(m.locateKey(QStringLiteral("C1")));
    bool deleted = true;
    try {
        deleted = m.deleteCurrent();
    } catch (const n47::EAbort &) {
        deleted = false;
    }
    QVERIFY(!deleted);
    QCOMPARE(s.prompts.texts().last(),
             QStringLiteral("Can't delete this record because it is already deployed."));
    QCOMPARE(items(s, QStringLiteral("C1")), 1);
    QCOMPARE(barcodes(s, QStringLiteral("C1")), (QStringList{"555", "C1"}));
}

// A user holding only the catalogue's rights saves an item with its code barcode and adds a
// barcode: the server allows the catalogue's provider, its barcode grid and its own texts.
void tst_custodylist::screenUser()
{
    NV_CUSTODY_CATALOGUE(m_servers, s);
    s.session.reset();
    s.session = s.server.screenUserSession(QStringLiteral("Custody_List"));
    MasterCardModel m(custody::TCustodyList());
    QVERIFY(m.load(QString()));
    addItem(m, QStringLiteral("C9"), QString(), QStringLiteral("Lamp"));
    QVERIFY(post(m.dataSet()));
    m.detail()->append();
    m.detail()->fieldByName(QStringLiteral("BarCode"))->setAsString(QStringLiteral("L9"));
    QVERIFY(post(*m.detail()));
    QCOMPARE(s.prompts.texts(), QStringList());
    QCOMPARE(barcodes(s, QStringLiteral("C9")), (QStringList{"C9", "L9"}));
}

void tst_custodylist::refreshKeepsTheItem()
{
    NV_CUSTODY_CATALOGUE(m_servers, s);
    MasterCardModel m(custody::TCustodyList());
    QVERIFY(m.load(QStringLiteral("C2")));
    s.db().exec(
        QStringLiteral("UPDATE Custody_List SET Name_e = 'Table' WHERE Custody_id = 'C2'"));
    m.refresh();
    QCOMPARE(m.currentKey().toString(), QStringLiteral("C2"));
    QCOMPARE(m.field(QStringLiteral("Name_e"))->asString(), QStringLiteral("Table"));
    QCOMPARE(m.detail()->recordCount(), 2);
}

// The catalogue of an empty list opens on a new item; cancelling it closes the window, while
// cancelling a new item beside stored ones does not.
void tst_custodylist::cancelInEmptyListCloses()
{
    NV_CUSTODY_CATALOGUE(m_servers, s);
    {
        QPointer<MasterCard> card = new MasterCard(custody::TCustodyList(), QString());
        card->show();
        QVERIFY(card->isVisible());
        card->model().dataSet().cancel();
        QCoreApplication::processEvents();
        QVERIFY(card && card->isVisible());
        card->close();
        QCoreApplication::processEvents();
    }
    for (const char *table : {"Custody_Barcode", "Custody_Trans_b", "Custody_List"})
        s.db().exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    QPointer<MasterCard> card = new MasterCard(custody::TCustodyList(), QString());
    card->show();
    QCOMPARE(card->model().dataSet().state(), data::DataSetState::Insert);
    card->model().dataSet().cancel();
    QTRY_VERIFY(!card);
}

void tst_custodylist::escapeCancelsTypingFirst_data()
{
    QTest::addColumn<bool>("emptyList");
    QTest::addColumn<bool>("leaveCode"); // Tab out of the code box and type a name as well
    QTest::newRow("empty catalogue, code typed") << true << false;
    QTest::newRow("empty catalogue, code and name typed") << true << true;
    QTest::newRow("catalogue with items") << false << true;
}

// Esc while a new item is being typed cancels the typing and stores nothing; the window
// stays open, even on an empty catalogue, until the next Esc.
void tst_custodylist::escapeCancelsTypingFirst()
{
    QFETCH(bool, emptyList);
    QFETCH(bool, leaveCode);
    NV_CUSTODY_CATALOGUE(m_servers, s);
    if (emptyList)
        for (const char *table : {"Custody_Barcode", "Custody_Trans_b", "Custody_List"})
            s.db().exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    access::RunOpener(QStringLiteral("CustodyLists"));
    QPointer<MasterCard> card;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *c = qobject_cast<MasterCard *>(w); c && c->objectName() == u"CustodyList")
            card = c;
    QVERIFY(card);
    const auto gone = qScopeGuard([&card] { delete card.data(); });
    QCOMPARE(card->model().dataSet().state(), data::DataSetState::Insert);
    QApplication::setActiveWindow(card);
    auto *code = qobject_cast<QLineEdit *>(card->box(QStringLiteral("Custody_id")));
    QVERIFY(code);
    code->setFocus();
    QTest::keyClicks(code, QStringLiteral("N9"));
    if (leaveCode) {
        QTest::keyClick(code, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != code);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Lamp"));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QVERIFY(card && card->isVisible());
    QCOMPARE(card->model().dataSet().state(), data::DataSetState::Browse);
    QCOMPARE(items(s, QStringLiteral("N9")), 0);
    QTest::keyClick(card, Qt::Key_Escape);
    QTRY_VERIFY(!card);
}

// The number beside the unit and type lists shows the entry chosen; a number typed there
// chooses the entry at once, and one no entry has leaves the list blank.
void tst_custodylist::numberBoxes()
{
    NV_CUSTODY_CATALOGUE(m_servers, s);
    QPointer<MasterCard> card = new MasterCard(custody::TCustodyList(), QStringLiteral("C1"));
    card->show();
    auto *unit = card->findChild<QLineEdit *>(QStringLiteral("xUnit_id"));
    auto *type = card->findChild<QLineEdit *>(QStringLiteral("xCustody_Type_id"));
    auto *units = qobject_cast<QComboBox *>(card->box(QStringLiteral("Unit_id")));
    auto *types = qobject_cast<QComboBox *>(card->box(QStringLiteral("Custody_Type_id")));
    QVERIFY(unit && type && units && types);
    QCOMPARE(unit->text(), QStringLiteral("1"));
    // The entries in list order: 1 Piece, 2 Carton; 1 Financial.
    QCOMPARE(units->currentIndex(), 0);
    QCOMPARE(type->text(), QStringLiteral("1"));
    QCOMPARE(types->currentIndex(), 0);

    unit->setFocus();
    unit->selectAll();
    QTest::keyClicks(unit, QStringLiteral("2"));
    QCOMPARE(card->model().dataSet().state(), data::DataSetState::Edit);
    QCOMPARE(card->model().field(QStringLiteral("Unit_id"))->asInteger(), 2);
    QCOMPARE(units->currentIndex(), 1);
    QTest::keyClicks(unit, QStringLiteral("7"));
    QCOMPARE(card->model().field(QStringLiteral("Unit_id"))->asInteger(), 27);
    QCOMPARE(units->currentIndex(), -1);
    QCOMPARE(units->currentText(), QString());

    units->setFocus();
    units->setCurrentIndex(0);
    QCOMPARE(card->model().field(QStringLiteral("Unit_id"))->asInteger(), 1);
    QCOMPARE(unit->text(), QStringLiteral("1"));
    QVERIFY(post(card->model().dataSet()));
    QCOMPARE(s.count(QStringLiteral("SELECT Unit_id FROM Custody_List WHERE Custody_id = 'C1'")),
             1);

    // A new item: its type 0 is no entry of the list, and its box is blank.
    card->model().dataSet().append();
    QCOMPARE(type->text(), QString());
    QCOMPARE(types->currentIndex(), -1);
    card->close();
    QCoreApplication::processEvents();
}

// The list beside the card holds every item, code and name in the screen's language; choosing
// a row moves the card and its barcodes there.
void tst_custodylist::sideList()
{
    NV_CUSTODY_CATALOGUE(m_servers, s);
    QPointer<MasterCard> card = new MasterCard(custody::TCustodyList(), QStringLiteral("C1"));
    card->show();
    n47::TsDBGridMod *list = card->grid();
    QVERIFY(list);
    QCOMPARE(list->objectName(), QStringLiteral("GList"));
    QAbstractItemModel *rows = list->model();
    QCOMPARE(rows->rowCount(), 3);
    const int first = rows->columnCount() - 2; // after the record-number column, if any
    QCOMPARE(rows->headerData(first, Qt::Horizontal).toString(), QStringLiteral("Custody no."));
    QCOMPARE(rows->headerData(first + 1, Qt::Horizontal).toString(), QStringLiteral("Name"));
    QCOMPARE(rows->index(1, first).data().toString(), QStringLiteral("C2"));
    QCOMPARE(rows->index(1, first + 1).data().toString(), QStringLiteral("Desk"));

    const QModelIndex desk = rows->index(1, first + 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(desk).center());
    QCOMPARE(card->model().currentKey().toString(), QStringLiteral("C2"));
    QCOMPARE(card->model().detail()->recordCount(), 2);
    auto *code = qobject_cast<QLineEdit *>(card->box(QStringLiteral("Custody_id")));
    QCOMPARE(code->text(), QStringLiteral("C2"));
    {
        // The Arabic interface lays the window out right to left.
        card->setLayoutDirection(Qt::RightToLeft);
        QCOMPARE(rows->index(1, first + 1).data().toString(), QStringLiteral("مكتب"));
        QCOMPARE(rows->headerData(first + 1, Qt::Horizontal).toString(), QStringLiteral("الاسم"));
    }
    card->close();
    QCoreApplication::processEvents();
}

// The command opens the card at a new item with the barcode grid and a code box in capitals;
// screenshots in both languages.
void tst_custodylist::window()
{
    NV_CUSTODY_CATALOGUE(m_servers, s);
    access::RunOpener(QStringLiteral("CustodyLists"));
    QPointer<MasterCard> card;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *c = qobject_cast<MasterCard *>(w); c && c->objectName() == u"CustodyList")
            card = c;
    QVERIFY(card);
    QVERIFY(card->detailGrid());
    QCOMPARE(card->detailGrid()->objectName(), QStringLiteral("GBrCode"));
    QCOMPARE(card->model().dataSet().state(), data::DataSetState::Insert);
    // The code box shows capitals and takes only the code characters.
    auto *code = qobject_cast<QLineEdit *>(card->box(QStringLiteral("Custody_id")));
    QVERIFY(code);
    QTest::keyClicks(code, QStringLiteral("ab-1#"));
    QCOMPARE(code->text(), QStringLiteral("AB-1"));
    card->model().dataSet().cancel();
    QVERIFY(card->model().locateKey(QStringLiteral("C1")));
    test::saveScreenshots(card, QStringLiteral("CustodyList"));
    card->close();
    QCoreApplication::processEvents();
    QVERIFY(!card);
}

} // namespace custodylist_test

NV_TEST_MAIN(custodylist_test::tst_custodylist)
#include "tst_custodylist.moc"
