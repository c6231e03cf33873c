// The item card and the groups tree driven by keys offscreen on a real server, on both engines:
// the code and group number boxes' key filters, Space opening the group, vendor, unit and item
// pickers (and nothing with Shift or outside the pickers' columns), Delete and Backspace
// clearing the vendor, and Esc.
#include "client/stock/items/GroupsTree.h"
#include "client/stock/items/ItemEdit.h"
#include "library/components/grid/DbGrid.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/controls/outline/TxOutline.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/dialogs/PickerRows.h"
#include "tests/items/ItemCardSeed.h"
#include "tests/mastercards/CardFixture.h"
#include "tests/support/TestMain.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace itemkeys_test {

using namespace norvane;
using namespace Qt::StringLiterals;
using namespace norvane::stock::items;
using norvane::data::DataSetState;
using norvane::test::DialogDriver;

namespace {

// Types each character as a key with that text (letters carry their key code).
void type(QWidget *target, const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.toUpper().unicode();
        const bool latin = (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
        QTest::sendKeyEvent(QTest::Click, target, latin ? Qt::Key(u) : Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
    }
}

// Takes the picker's row whose field holds value (Enter).
void take(QDialog *picker, const QString &field, const QVariant &value)
{
    auto *grid = picker->findChild<n47::Tk47CustomDBGrid *>(u"Grid"_s);
    QVERIFY(grid && grid->DataSet()->locate(field, value));
    QTest::keyClick(picker, Qt::Key_Return);
}

// A key that must open no window: a window that opens anyway is closed and counted.
int windowsOpenedBy(const std::function<void()> &keys)
{
    int opened = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&opened] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            ++opened;
            d->reject();
        }
    });
    watch.start(10);
    keys();
    QTest::qWait(30);
    return opened;
}

QVariant field(TItemEdit *card, const char *name)
{
    return card->model().items().fieldByName(QString::fromLatin1(name))->value();
}

} // namespace

class tst_itemkeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void codeBox_data();
    void codeBox();
    void groupAndVendorBoxes();
    void gridPickers();
    void escape();
};

void tst_itemkeys::codeBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("lower case and signs") << u"ab-12(x)/y:z_1"_s << u"AB-12(X)/Y:Z_1"_s;
    QTest::newRow("blank and symbols refused") << u"a b#c*.%"_s << u"ABC"_s;
    QTest::newRow("Latin-1 letters in the set")
        << u"\u00E1\u00C9\u00ED"_s << u"\u00C1\u00C9\u00CD"_s;
    QTest::newRow("outside the set") << u"\u00FF\u00F1\u00C0x"_s << u"X"_s;
    QTest::newRow("Arabic refused") << u"صنف7"_s << u"7"_s;
}

// The code box keeps only the code set, in capitals; Backspace still edits.
void tst_itemkeys::codeBox()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    NV_CARD_SESSION(server, s);
    test::seedItemCard(server.db.connection());
    QPointer<TItemEdit> card = openItemEdit(u"B1"_s);
    QVERIFY(card);
    card->show();
    card->model().items().append();
    auto *code = qobject_cast<QLineEdit *>(card->box(u"Item_id"_s));
    QVERIFY(code && !code->isReadOnly());
    code->setFocus();
    type(code, typed);
    QCOMPARE(code->text(), shown);
    QTest::keyClick(code, Qt::Key_Backspace);
    QCOMPARE(code->text(), shown.chopped(1));
    card->model().items().cancel();
    delete card;
}

// Group number: digits only; Space opens the group picker (Shift+Space nothing). Vendor: Space
// opens the vendor picker; Delete or Backspace in either vendor box clears the vendor.
void tst_itemkeys::groupAndVendorBoxes()
{
    NV_CARD_SESSION(server, s);
    db::Connection &c = server.db.connection();
    test::seedItemCard(c);
    c.exec(u"INSERT INTO Vendors (Vendor_id, Vendor_Code, Vendor_name, Vendor_nameE, Is_active)"
           " VALUES (3, 'V3', 'مورد', 'Supplier', 1), (4, 'V4', 'مورد قديم', 'Old one', 0)"_s);
    QPointer<TItemEdit> card = openItemEdit(u"B1"_s);
    QVERIFY(card);
    card->show();
    auto *group = qobject_cast<QLineEdit *>(card->box(u"Group_id"_s));
    QVERIFY(group);
    group->setFocus();
    group->selectAll();
    type(group, u"5a-/x7"_s);
    QCOMPARE(group->text(), u"57"_s);
    card->model().items().cancel();
    QCOMPARE(group->text(), u"7"_s);

    QCOMPARE(
        windowsOpenedBy([group] { QTest::keyClick(group, Qt::Key_Space, Qt::ShiftModifier); }), 0);
    QCOMPARE(group->text(), u"7"_s);

    DialogDriver<QDialog> driver;
    QStringList groups;
    driver.then([&](QDialog *d) {
        QCOMPARE(d->objectName(), u"FormSelectGroup"_s);
        auto *tree = d->findChild<n47::TxOutline *>(u"Tree"_s);
        QVERIFY(tree);
        for (int i = 1; i <= tree->ItemCount(); ++i)
            if (tree->Items(i)->Text().startsWith(u"5"_s))
                tree->SetSelectedItem(i);
        QTest::keyClick(d, Qt::Key_Return);
    });
    QTest::keyClick(group, Qt::Key_Space);
    QVERIFY(driver.finished());
    QCOMPARE(field(card, "Group_id").toInt(), 5);
    QCOMPARE(qobject_cast<QLineEdit *>(card->findChild<QWidget *>(u"edGroupName"_s))->text(),
             u"Dairy"_s);
    card->model().items().post();

    // Every vendor is offered, the inactive one too.
    QWidget *vendor = card->box(u"Vendor_id"_s);
    QStringList vendors;
    driver.then([&](QDialog *d) {
        QCOMPARE(d->objectName(), u"FormSelectVendor"_s);
        vendors = test::shownColumn(d, u"Vendor_Code"_s);
        vendors.sort();
        take(d, u"Vendor_id"_s, 4);
    });
    QTest::keyClick(vendor, Qt::Key_Space);
    QVERIFY(driver.finished());
    QCOMPARE(vendors, (QStringList{u"V3"_s, u"V4"_s}));
    QCOMPARE(field(card, "Vendor_id").toInt(), 4);
    QCOMPARE(qobject_cast<QLineEdit *>(vendor)->text(), u"V4"_s);
    card->model().items().post();

    QTest::keyClick(vendor, Qt::Key_Backspace);
    QCOMPARE(field(card, "Vendor_id").toInt(), 0);
    QCOMPARE(qobject_cast<QLineEdit *>(vendor)->text(), QString());
    card->model().items().cancel();
    QCOMPARE(field(card, "Vendor_id").toInt(), 4);
    QWidget *vendorList = card->findChild<QWidget *>(u"cmbVendor_id"_s);
    QVERIFY(vendorList);
    QTest::keyClick(vendorList, Qt::Key_Delete);
    QCOMPARE(field(card, "Vendor_id").toInt(), 0);
    card->model().items().post();
    QCOMPARE(test::scalar(c, u"SELECT Vendor_id FROM Items WHERE Item_id = 'B1'"_s).toInt(), 0);
    QCOMPARE(test::scalar(c, u"SELECT Group_id FROM Items WHERE Item_id = 'B1'"_s).toInt(), 5);
    delete card;
}

// Space in the first two columns of the units, alternatives and assembly grids opens their
// picker and writes the answer; elsewhere it opens nothing.
void tst_itemkeys::gridPickers()
{
    NV_CARD_SESSION(server, s);
    db::Connection &c = server.db.connection();
    test::seedItemCard(c);
    c.exec(u"INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Is_asm) VALUES"
           " ('KIT', 'طقم', 'Kit', 1, 1)"_s);
    c.exec(u"INSERT INTO Items_units (Item_id, Unit_id, Qty) VALUES ('KIT', 1, 1)"_s);
    QPointer<TItemEdit> card = openItemEdit(u"B1"_s);
    QVERIFY(card);
    card->resize(1180, 620);
    card->show();
    ItemEditModel &m = card->model();
    auto columnOf = [](n47::TsDBGridMod *grid, int column) {
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, column));
    };

    // Units: unit 2 picked into a new row; Space in the size column opens nothing.
    m.units().append();
    columnOf(card->G2, 0);
    DialogDriver<QDialog> driver;
    driver.then([&](QDialog *d) {
        QCOMPARE(d->objectName(), u"FormSelectUnits"_s);
        take(d, u"Item_id"_s, 2);
    });
    QTest::keyClick(card->G2, Qt::Key_Space);
    QVERIFY(driver.finished());
    QCOMPARE(m.units().fieldByName(u"Unit_id"_s)->asInteger(), 2);
    m.units().cancel();
    columnOf(card->G2, 2);
    QCOMPARE(windowsOpenedBy([card] { QTest::keyClick(card->G2, Qt::Key_Space); }), 0);
    if (m.units().state() != DataSetState::Browse)
        m.units().cancel();

    // Alternatives: every item; components: no assembled item.
    QStringList alternatives, components;
    m.alternatives().append();
    columnOf(card->G3, 1);
    driver.then([&](QDialog *d) {
        QCOMPARE(d->objectName(), u"FormSelectItem"_s);
        alternatives = test::shownColumn(d, u"Item_id"_s);
        take(d, u"Item_id"_s, u"KIT"_s);
    });
    QTest::keyClick(card->G3, Qt::Key_Space);
    QVERIFY(driver.finished());
    QVERIFY2(alternatives.contains(u"KIT"_s), qPrintable(alternatives.join(u',')));
    QCOMPARE(m.alternatives().fieldByName(u"Alter_id"_s)->asString(), u"KIT"_s);
    m.alternatives().cancel();

    // Only an assembled item has components.
    QVERIFY(m.locate(u"KIT"_s));
    m.assembly().append();
    columnOf(card->G4, 0);
    driver.then([&](QDialog *d) {
        components = test::shownColumn(d, u"Item_id"_s);
        take(d, u"Item_id"_s, u"AB-12X"_s);
    });
    QTest::keyClick(card->G4, Qt::Key_Space);
    QVERIFY(driver.finished());
    QVERIFY(!components.isEmpty());
    QVERIFY2(!components.contains(u"KIT"_s), qPrintable(components.join(u',')));
    QCOMPARE(m.assembly().fieldByName(u"Asm_id"_s)->asString(), u"AB-12X"_s);
    m.assembly().cancel();
    delete card;
}

// Esc closes the card even while an item is being edited (nothing is saved); the groups tree
// stays open while a group is being typed and closes once it is cancelled.
void tst_itemkeys::escape()
{
    NV_CARD_SESSION(server, s);
    db::Connection &c = server.db.connection();
    test::seedItemCard(c);
    QPointer<TItemEdit> card = openItemEdit(u"B1"_s);
    QVERIFY(card);
    card->show();
    auto *name = qobject_cast<QLineEdit *>(card->box(u"Name_e"_s));
    name->setFocus();
    type(name, u"XY"_s);
    QCOMPARE(card->model().items().state(), DataSetState::Edit);
    QTest::keyClick(card, Qt::Key_Escape);
    QTRY_VERIFY(card.isNull());
    QCOMPARE(test::scalar(c, u"SELECT Name_e FROM Items WHERE Item_id = 'B1'"_s).toString(),
             u"Bolt"_s);

    QPointer<TGroupsTree> tree = openGroupsTree();
    QVERIFY(tree);
    tree->show();
    tree->btn_Add->click();
    QCOMPARE(tree->model().dataSet().state(), DataSetState::Insert);
    QTest::keyClick(tree, Qt::Key_Escape);
    QTest::qWait(20);
    QVERIFY(tree);
    tree->btn_Cancel->click();
    QTest::keyClick(tree, Qt::Key_Escape);
    QTRY_VERIFY(tree.isNull());
}

} // namespace itemkeys_test

NV_TEST_MAIN(itemkeys_test::tst_itemkeys)
#include "tst_itemkeys.moc"
