// The item card's rules on a real server, on both engines: the code set, the save rules and the
// save of a new item with its main unit and code barcode, the units, barcodes, alternatives and
// assembly grids, the unit-size change, deletion and finds; the item code change carrying the
// item's history; the groups tree.
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/stock/items/GroupsTreeModel.h"
#include "client/stock/items/ItemCode.h"
#include "client/stock/items/ItemCodeChange.h"
#include "client/stock/items/ItemEditModel.h"
#include "client/frames/picker/Picker.h"
#include "tests/mastercards/CardFixture.h"
#include "tests/support/TestMain.h"

#include <QImage>
#include <QtTest>

namespace itemcard_test {

using namespace norvane;
using namespace Qt::StringLiterals;
using norvane::data::DataSet;
using norvane::stock::items::GroupsTreeModel;
using norvane::stock::items::ItemEditModel;
using test::post;
using test::scalar;

namespace {

void set(DataSet &ds, const char *field, const QVariant &value)
{
    data::Field *f = ds.findField(QString::fromLatin1(field));
    QVERIFY2(f, field);
    if (ds.state() == data::DataSetState::Browse)
        ds.edit();
    f->setValue(value);
}

void seedUnits(db::Connection &c)
{
    c.exec(QStringLiteral("INSERT INTO LUnit (Item_id, Name_a, Name_e) VALUES"
                          " (1, 'حبة', 'Piece'), (2, 'كرتون', 'Box'), (3, 'كيلو', 'Kilo')"));
}

void addItem(db::Connection &c, const QString &id, const QString &name, int isAsm = 0)
{
    c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Is_asm)"
                          " VALUES (?, ?, ?, 1, ?)"),
           {id, name, name, isAsm});
    c.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty) VALUES (?, 1, 1)"),
           {id});
}

// A receiving line of the item: qty units of that size, qtyIn main units.
void addLine(db::Connection &c, int row, const QString &item, int unit, int unitQty, int qty)
{
    c.exec(QStringLiteral("INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id,"
                          " Trans_date, Unit_id, Unit_qty, Qty, Qty_in) VALUES"
                          " (1, 1, 1, ?, ?, 20240315, ?, ?, ?, ?)"),
           {row, item, unit, unitQty, qty, qty * unitQty});
}

// A question as the box shows it.
QString sure(const QString &message)
{
    return message + u" Are you sure?"_s;
}

qint64 count(db::Connection &c, const QString &sql)
{
    return c.query(sql).integer(0, 0);
}

} // namespace

class tst_itemcard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void codeSet_data();
    void codeSet();
    void newItemAndUnits();
    void gridsAndDeletion();
    void codeChange();
    void groupsTree();
};

void tst_itemcard::codeSet_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("lower case and blank") << u"ab-12 x"_s << u"AB-12X"_s;
    QTest::newRow("signs of the set") << u"(a)/b:c_1"_s << u"(A)/B:C_1"_s;
    QTest::newRow("Latin-1 letters kept") << u"\u00C1\u00ED\u00FF"_s << u"\u00C1\u00CD"_s;
    QTest::newRow("Arabic dropped") << u"صنف7"_s << u"7"_s;
    QTest::newRow("nothing left") << u"##"_s << QString();
}

void tst_itemcard::codeSet()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(stock::items::reduceItemCode(typed), stored);
}

void tst_itemcard::newItemAndUnits()
{
    NV_CARD_SESSION(server, s);
    db::Connection &c = server.db.connection();
    seedUnits(c);
    ItemEditModel card;
    QVERIFY(card.load(QString()));
    DataSet &items = card.items();

    // "##" leaves nothing of the code: message 16, the row stays in edit.
    items.append();
    set(items, "Item_id", u"##"_s);
    set(items, "Name_e", u"Widget"_s);
    set(items, "Unit_id", 1);
    QVERIFY(!post(items));
    QCOMPARE(s.prompts.last().text, card.message(16));
    QCOMPARE(items.state(), data::DataSetState::Insert);

    set(items, "Item_id", u"ab-12 x"_s);
    try {
        items.post();
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    QCOMPARE(count(c, u"SELECT COUNT(*) FROM Items WHERE Item_id = 'AB-12X' AND Name_a = "
                      "'Widget' AND Name_e = 'Widget' AND Unit_id = 1 AND Default_Unit_id = 0 "
                      "AND Use_date = 0 AND Is_asm = 0 AND Can_buy = 1 AND Can_sell = 1 AND "
                      "Has_VAT = 1 AND User_id = 2"_s),
             1);
    QCOMPARE(count(c, u"SELECT COUNT(*) FROM Items_units WHERE Item_id = 'AB-12X' AND "
                      "Unit_id = 1 AND Qty = 1 AND Cost = 0 AND Price = 0"_s),
             1);
    QCOMPARE(count(c, u"SELECT COUNT(*) FROM Items_Barcode WHERE Item_ID = 'AB-12X' AND "
                      "BarCode = 'AB-12X'"_s),
             1);
    QCOMPARE(card.currentCode(), u"AB-12X"_s);
    QVERIFY(!dataaccess::DocumentTransaction::isOpenOnCurrentSession());

    // The second unit and a barcode.
    DataSet &units = card.units();
    QCOMPARE(units.recordCount(), 1);
    units.append();
    set(units, "Unit_id", 2);
    set(units, "Qty", QVariant::fromValue(Currency::fromUnits(12)));
    QVERIFY(post(units));
    card.barcodes().append();
    set(card.barcodes(), "BarCode", u"12345670"_s);
    QVERIFY(post(card.barcodes()));
    QCOMPARE(count(c, u"SELECT COUNT(*) FROM Items_units WHERE Item_id = 'AB-12X' AND "
                      "Unit_id = 2 AND Qty = 12"_s),
             1);
    QCOMPARE(count(c, u"SELECT COUNT(*) FROM Items_Barcode WHERE BarCode = '12345670'"_s), 1);
    // Posted again unchanged, the barcode is not its own duplicate.
    QVERIFY(card.barcodes().locate(u"BarCode"_s, u"12345670"_s));
    set(card.barcodes(), "BarCode", u"12345670"_s);
    QVERIFY(post(card.barcodes()));

    // Unit 1 again: 29; the main unit's row cannot go: 24; a size of 0.5 is saved as 1.
    units.append();
    set(units, "Unit_id", 1);
    QVERIFY(!post(units));
    QCOMPARE(s.prompts.last().text, card.message(29));
    units.cancel();
    QVERIFY(units.locate(u"Unit_id"_s, 1));
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, card.deleteUnit());
    QCOMPARE(s.prompts.last().text, card.message(24));
    units.append();
    set(units, "Unit_id", 3);
    set(units, "Qty", QVariant::fromValue(Currency::fromDouble(0.5)));
    QVERIFY(post(units));
    QCOMPARE(count(c, u"SELECT COUNT(*) FROM Items_units WHERE Item_id = 'AB-12X' AND "
                      "Unit_id = 3 AND Qty = 1"_s),
             1);
    // An empty unit number disappears without a message; a unit not in the list gives 23.
    s.prompts.clear();
    units.append();
    QVERIFY(!post(units));
    QVERIFY(s.prompts.requests.isEmpty());
    QCOMPARE(units.state(), data::DataSetState::Browse);
    units.append();
    set(units, "Unit_id", 9);
    QVERIFY(!post(units));
    QCOMPARE(s.prompts.last().text, card.message(23));
    units.cancel();

    // Carton 12 -> 24 while receiving lines hold 5 cartons (60 pieces): No changes nothing.
    addLine(c, 1, u"AB-12X"_s, 2, 12, 5);
    QVERIFY(units.locate(u"Unit_id"_s, 2));
    s.prompts.answerYes = false;
    s.prompts.clear();
    set(units, "Qty", QVariant::fromValue(Currency::fromUnits(24)));
    QVERIFY(!post(units));
    QCOMPARE(s.prompts.last().text, sure(card.message(150)));
    units.cancel();
    QCOMPARE(count(c, u"SELECT COUNT(*) FROM Trans_b WHERE Qty_in = 60 AND Unit_qty = 12"_s), 1);
    QCOMPARE(count(c, u"SELECT COUNT(*) FROM Items_units WHERE Unit_id = 2 AND Qty = 12"_s), 1);
    // Yes: 120 pieces of size 24, and message 149.
    s.prompts.answerYes = true;
    set(units, "Qty", QVariant::fromValue(Currency::fromUnits(24)));
    QVERIFY(post(units));
    QCOMPARE(s.prompts.texts().mid(s.prompts.texts().size() - 2),
             QStringList({sure(card.message(150)), card.message(149)}));
    QCOMPARE(count(c, u"SELECT COUNT(*) FROM Trans_b WHERE Qty_in = 120 AND Unit_qty = 24"_s), 1);
    QCOMPARE(count(c, u"SELECT COUNT(*) FROM Items_units WHERE Unit_id = 2 AND Qty = 24"_s), 1);

    // A barcode of another item: 147; the item's own barcode twice: 146.
    addItem(c, u"B1"_s, u"Bolt"_s);
    c.exec(QStringLiteral("INSERT INTO Items_Barcode (Item_ID, BarCode) VALUES ('B1', '999')"));
    card.barcodes().append();
    set(card.barcodes(), "BarCode", u"999"_s);
    QVERIFY(!post(card.barcodes()));
    QCOMPARE(s.prompts.last().text, card.message(147));
    set(card.barcodes(), "BarCode", u"12345670"_s);
    QVERIFY(!post(card.barcodes()));
    QCOMPARE(s.prompts.last().text, card.message(146));
    card.barcodes().cancel();

    // A new item whose code is another item's barcode asks 147: No keeps it in edit; Yes saves
    // it without a code barcode (the barcode stays the other item's).
    items.append();
    set(items, "Item_id", u"999"_s);
    set(items, "Name_a", u"مسمار"_s);
    set(items, "Unit_id", 1);
    s.prompts.answerYes = false;
    QVERIFY(!post(items));
    QCOMPARE(s.prompts.last().text, sure(card.message(147)));
    QCOMPARE(items.state(), data::DataSetState::Insert);
    s.prompts.answerYes = true;
    QVERIFY(post(items));
    QCOMPARE(count(c, u"SELECT COUNT(*) FROM Items WHERE Item_id = '999' AND Name_e = 'مسمار'"_s),
             1);
    QCOMPARE(count(c, u"SELECT COUNT(*) FROM Items_Barcode WHERE BarCode = '999'"_s), 1);
    QCOMPARE(count(c, u"SELECT COUNT(*) FROM Items_units WHERE Item_id = '999'"_s), 1);

    // The photo of an item being typed: the item is saved first; a failed upload keeps the
    // photo it had.
    items.append();
    set(items, "Item_id", u"PH-1"_s);
    set(items, "Name_e", u"Pictured"_s);
    set(items, "Unit_id", 1);
    const QString picture = server.db.home().path() + u"/photo.png"_s;
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(picture));
    QVERIFY(card.setPhoto(picture, nullptr));
    QCOMPARE(card.currentCode(), u"PH-1"_s);
    const QString stored = card.field(u"Photo"_s)->asString();
    QVERIFY(!stored.isEmpty());
    QCOMPARE(scalar(c, u"SELECT Photo FROM Items WHERE Item_id = 'PH-1'"_s).toString(), stored);
    QVERIFY(!card.photoFile().isEmpty());
    QVERIFY(!card.setPhoto(u"/nonexistent/photo.png"_s, nullptr));
    QCOMPARE(scalar(c, u"SELECT Photo FROM Items WHERE Item_id = 'PH-1'"_s).toString(), stored);
}

void tst_itemcard::gridsAndDeletion()
{
    NV_CARD_SESSION(server, s);
    db::Connection &c = server.db.connection();
    seedUnits(c);
    addItem(c, u"A1"_s, u"Alpha"_s);
    addItem(c, u"K1"_s, u"Kit"_s, 1);
    addItem(c, u"K2"_s, u"Kit two"_s, 1);
    addItem(c, u"P1"_s, u"Part"_s);
    c.exec(QStringLiteral("INSERT INTO IGroups (Group_id, Group_name, Group_name_e, Parent_id)"
                          " VALUES (1, 'أ', 'Main', 0), (2, 'ب', 'Sub', 1)"));
    {
        ItemEditModel absent; // an item asked for and absent: message 5, the card closes
        QVERIFY(!absent.load(u"NOPE"_s));
        QCOMPARE(s.prompts.last().text, absent.message(5));
    }
    ItemEditModel card;
    QVERIFY(card.load(u"A1"_s));
    QCOMPARE(card.currentCode(), u"A1"_s);
    DataSet &items = card.items();

    // Save rules of an existing item.
    const QList<std::tuple<const char *, QVariant, int>> refusals{{"Name_e", u"Kit"_s, 148},
                                                                  {"Unit_id", 9, 19},
                                                                  {"Group_id", 7, 20},
                                                                  {"Group_id", 1, 13},
                                                                  {"Vendor_id", 5, 21}};
    for (const auto &[fieldName, value, msg] : refusals) {
        set(items, fieldName, value);
        QVERIFY2(!post(items), fieldName);
        QCOMPARE(s.prompts.last().text, card.message(msg));
        items.cancel();
    }
    set(items, "Group_id", 2);
    set(items, "Qty_order", QVariant::fromValue(Currency::fromUnits(-3)));
    QVERIFY(post(items));
    QCOMPARE(count(c, u"SELECT COUNT(*) FROM Items WHERE Item_id = 'A1' AND Group_id = 2 AND "
                      "Qty_order = 0"_s),
             1);
    QCOMPARE(card.field(u"GroupName"_s)->asString(), u"Sub"_s);

    // Alternatives: blank 25, itself 27, twice 22.
    DataSet &alts = card.alternatives();
    for (const auto &[alter, msg] :
         QList<std::pair<QString, int>>{{QString(), 25}, {u"a1"_s, 27}}) {
        alts.append();
        set(alts, "Alter_id", alter);
        QVERIFY(!post(alts));
        QCOMPARE(s.prompts.last().text, card.message(msg));
        alts.cancel();
    }
    alts.append();
    set(alts, "Alter_id", u"P1"_s);
    QVERIFY(post(alts));
    QCOMPARE(alts.fieldByName(u"AlterName"_s)->asString(), u"Part"_s);
    alts.append();
    set(alts, "Alter_id", u"P1"_s);
    QVERIFY(!post(alts));
    QCOMPARE(s.prompts.last().text, card.message(22));
    alts.cancel();

    // An assembled item: one unit only (34), no alternatives (35); components 39, 36, 37, 38.
    QVERIFY(card.locate(u"K1"_s));
    QVERIFY(!card.unitsEnabled());
    QVERIFY(card.assemblyEnabled());
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, card.units().append());
    QCOMPARE(s.prompts.last().text, card.message(34));
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, card.alternatives().append());
    QCOMPARE(s.prompts.last().text, card.message(35));
    DataSet &parts = card.assembly();
    const QList<std::tuple<QString, int, int>> components{
        {u"P1"_s, 0, 39}, {u"NOPE"_s, 1, 36}, {u"K2"_s, 1, 37}};
    for (const auto &[component, qty, msg] : components) {
        parts.append();
        set(parts, "Asm_id", component);
        set(parts, "Qty", QVariant::fromValue(Currency::fromUnits(qty)));
        QVERIFY(!post(parts));
        QCOMPARE(s.prompts.last().text, card.message(msg));
        parts.cancel();
    }
    parts.append();
    set(parts, "Asm_id", u"P1"_s);
    QVERIFY(post(parts));
    parts.append();
    set(parts, "Asm_id", u"P1"_s);
    QVERIFY(!post(parts));
    QCOMPARE(s.prompts.last().text, card.message(38));
    parts.cancel();
    QCOMPARE(count(c, u"SELECT COUNT(*) FROM Items_asm WHERE Item_id = 'K1' AND Asm_id = 'P1'"_s),
             1);

    // In use (the assembled item of an assembly row): read-only code, deletion refused (2).
    card.refresh();
    QVERIFY(card.codeReadOnly());
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, card.deleteCurrent());
    QCOMPARE(s.prompts.last().text, card.message(2));
    // Expiry on an item with movements cannot be switched off (145); the box is disabled.
    c.exec(QStringLiteral("UPDATE Items SET Use_date = 1 WHERE Item_id = 'P1'"));
    c.exec(QStringLiteral(
        "INSERT INTO Trans_pos_b (Store_id, Trans_type, Cashier_id, Trans_id,"
        " Row_id, Item_id, Trans_date, Unit_id, Unit_qty) VALUES (1, 1, 1, 1, 1, 'P1',"
        " 20240315, 1, 1)"));
    card.refresh();
    QVERIFY(card.locate(u"P1"_s));
    QVERIFY(!card.expiryEnabled());
    set(items, "Use_date", false);
    QVERIFY(!post(items));
    QCOMPARE(s.prompts.last().text, card.message(145));
    items.cancel();

    // Finds: a code pattern, then a barcode; the picker by name.
    c.exec(QStringLiteral("INSERT INTO Items_Barcode (Item_ID, BarCode) VALUES ('K2', '777')"));
    QVERIFY(card.findByCode(u"K*"_s));
    QCOMPARE(card.currentCode(), u"K1"_s);
    QVERIFY(card.findByCode(u"777"_s));
    QCOMPARE(card.currentCode(), u"K2"_s);
    {
        frames::picker::ScopedPickerAnswers answers;
        answers.push({{u"Item_id"_s, u"A1"_s}});
        QVERIFY(card.findByName());
        QCOMPARE(card.currentCode(), u"A1"_s);
    }

    // Deleting an item not in use takes its units, alternatives and barcodes with it.
    s.prompts.answerYes = true;
    QVERIFY(card.locate(u"A1"_s));
    QVERIFY(card.deleteCurrent());
    QVERIFY(s.prompts.texts().join(u'|').contains(card.message(15).replace(u'@', u"A1: Alpha"_s)));
    for (const char *table : {"Items", "Items_units", "Items_alter"})
        QCOMPARE(count(c, u"SELECT COUNT(*) FROM "_s + QLatin1String(table)
                              + u" WHERE Item_id = 'A1'"_s),
                 0);

    // Without the Edit right the item cannot be edited.
    s.rights(ItemEditModel::ScreenKey, true, true, false, true);
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, items.edit());
}

void tst_itemcard::codeChange()
{
    NV_CARD_SESSION(server, s);
    db::Connection &c = server.db.connection();
    seedUnits(c);
    addItem(c, u"AB-12X"_s, u"Widget"_s);
    addItem(c, u"B1"_s, u"Bolt"_s);
    c.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty) VALUES"
                          " ('AB-12X', 2, 12)"));
    c.exec(QStringLiteral("INSERT INTO Items_Barcode (Item_ID, BarCode) VALUES"
                          " ('AB-12X', 'AB-12X'), ('AB-12X', '12345670'), ('B1', 'BC-9')"));
    c.exec(QStringLiteral("INSERT INTO Items_alter (Item_id, Alter_id) VALUES ('B1', 'AB-12X')"));
    addLine(c, 1, u"AB-12X"_s, 2, 12, 5);
    c.exec(QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date, Qty_in,"
                          " Qty_out) VALUES (1, 'AB-12X', 0, 0, 60, 0)"));
    c.exec(QStringLiteral("INSERT INTO Items_ledger (Store_id, Item_id, Year_id, Month_id, Qty_in,"
                          " Qty_out) VALUES (1, 'AB-12X', 2024, 3, 60, 0)"));

    using namespace stock::items;
    QCOMPARE(changeItemCode(u"AB-12X"_s, u"ab-12x"_s), int(CodeChangeMsg::SameCode));
    QCOMPARE(changeItemCode(u"AB-12X"_s, u"B1"_s), int(CodeChangeMsg::CodeOfItem));
    QCOMPARE(changeItemCode(u"AB-12X"_s, u"BC-9"_s), int(CodeChangeMsg::CodeOfBarcode));
    QCOMPARE(changeItemCode(u"NONE"_s, u"ZZ-2"_s), int(CodeChangeMsg::IncorrectCode));
    QCOMPARE(changeItemCode(u"AB-12X"_s, u" "_s), int(CodeChangeMsg::IncorrectCode));
    QCOMPARE(changeItemCode(u" AB-12X "_s, u"ZZ-1"_s), int(CodeChangeMsg::Changed));

    for (const char *table :
         {"Items", "Items_units", "Items_Barcode", "Trans_b", "Items_stock", "Items_ledger"}) {
        const QString t = QLatin1String(table);
        QCOMPARE(count(c, u"SELECT COUNT(*) FROM "_s + t + u" WHERE Item_id = 'AB-12X'"_s), 0);
        QVERIFY2(count(c, u"SELECT COUNT(*) FROM "_s + t + u" WHERE Item_id = 'ZZ-1'"_s) > 0,
                 table);
    }
    QCOMPARE(count(c, u"SELECT COUNT(*) FROM Items_units WHERE Item_id = 'ZZ-1'"_s), 2);
    QCOMPARE(count(c, u"SELECT COUNT(*) FROM Items_Barcode WHERE Item_ID = 'ZZ-1' AND BarCode "
                      "IN ('ZZ-1', '12345670')"_s),
             2);
    QCOMPARE(count(c, u"SELECT COUNT(*) FROM Items_alter WHERE Alter_id = 'ZZ-1'"_s), 1);
    // The next opening of the card finds no orphans to delete.
    {
        ItemEditModel card;
        QVERIFY(card.load(u"ZZ-1"_s));
        QCOMPARE(card.units().recordCount(), 2);
        QCOMPARE(card.barcodes().recordCount(), 2);
    }
    QCOMPARE(count(c, u"SELECT COUNT(*) FROM Items_units"_s), 3);
    QCOMPARE(count(c, u"SELECT COUNT(*) FROM Items_Barcode"_s), 3);

    // On the card, the code of an item not in use carries its rows the same way.
    ItemEditModel card;
    QVERIFY(card.load(u"B1"_s));
    QVERIFY(!card.codeReadOnly());
    set(card.items(), "Item_id", u"b2"_s);
    QVERIFY(post(card.items()));
    QCOMPARE(count(c, u"SELECT COUNT(*) FROM Items_units WHERE Item_id = 'B2'"_s), 1);
    QCOMPARE(count(c, u"SELECT COUNT(*) FROM Items_Barcode WHERE Item_ID = 'B2' AND BarCode ="
                      " 'BC-9'"_s),
             1);
    QCOMPARE(count(c, u"SELECT COUNT(*) FROM Items_units WHERE Item_id = 'B1'"_s), 0);
    card.reload();
    QCOMPARE(count(c, u"SELECT COUNT(*) FROM Items_units"_s), 3);
}

void tst_itemcard::groupsTree()
{
    NV_CARD_SESSION(server, s);
    db::Connection &c = server.db.connection();
    seedUnits(c);
    c.exec(QStringLiteral("INSERT INTO IGroups (Group_id, Group_name, Group_name_e, Parent_id)"
                          " VALUES (4, 'أغذية', 'Food', 0), (5, 'ألبان', 'Dairy', 4),"
                          " (6, 'أجبان', 'Cheese', 5), (7, 'حلويات', 'Sweets', 4)"));
    addItem(c, u"I7"_s, u"Candy"_s);
    c.exec(QStringLiteral("UPDATE Items SET Group_id = 7 WHERE Item_id = 'I7'"));
    GroupsTreeModel tree;
    QVERIFY(tree.load());
    DataSet &db = tree.dataSet();
    auto group = [&](int id) { return db.locate(u"Group_id"_s, id); };

    // With group 4 current, Add makes a sub-group of 4 numbered after the highest; typed only
    // in English it gets the same Arabic name.
    QVERIFY(group(4));
    tree.add();
    QCOMPARE(db.fieldByName(u"Group_id"_s)->asInteger(), 8);
    QCOMPARE(db.fieldByName(u"Parent_id"_s)->asInteger(), 4);
    set(db, "Group_name_e", u"Bakery"_s);
    QVERIFY(post(db));
    QCOMPARE(count(c, u"SELECT COUNT(*) FROM IGroups WHERE Group_id = 8 AND Parent_id = 4 AND "
                      "Group_name = 'Bakery'"_s),
             1);
    // Main makes a main group; both names blank: 104.
    tree.addMain();
    QCOMPARE(db.fieldByName(u"Parent_id"_s)->asInteger(), 0);
    QVERIFY(!post(db));
    QCOMPARE(s.prompts.last().text, tree.message(104));
    set(db, "Group_name", u"منظفات"_s);
    QVERIFY(post(db));
    QCOMPARE(count(c, u"SELECT COUNT(*) FROM IGroups WHERE Parent_id = 0"_s), 2);

    // 4 under its own sub-group (or under itself) is refused; so is renumbering a used group.
    for (int parent : {6, 4}) {
        QVERIFY(group(4));
        set(db, "Parent_id", parent);
        QVERIFY(!post(db));
        QCOMPARE(s.prompts.last().text, tree.message(103));
        db.cancel();
    }
    QVERIFY(group(7));
    set(db, "Group_id", 70);
    QVERIFY(!post(db));
    QCOMPARE(s.prompts.last().text, tree.message(106));
    db.cancel();
    // Moving a free group under another parent is kept.
    QVERIFY(group(8));
    set(db, "Parent_id", 5);
    QVERIFY(post(db));
    QCOMPARE(count(c, u"SELECT Parent_id FROM IGroups WHERE Group_id = 8"_s), 5);

    // A sub-group with sub-groups: 100; a group an item names: 101; a leaf goes after 102.
    QVERIFY(group(5));
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, tree.deleteCurrent());
    QCOMPARE(s.prompts.last().text, tree.message(100));
    QVERIFY(group(7));
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, tree.deleteCurrent());
    QCOMPARE(s.prompts.last().text, tree.message(101));
    s.prompts.answerYes = true;
    QVERIFY(group(6));
    QVERIFY(tree.deleteCurrent());
    QVERIFY(s.prompts.texts().join(u'|').contains(u"Attempt to delete item (6)."_s));
    QCOMPARE(count(c, u"SELECT COUNT(*) FROM IGroups WHERE Group_id = 6"_s), 0);

    // An item placed in group 4, which has sub-groups: message 13 of the card.
    ItemEditModel card;
    QVERIFY(card.load(u"I7"_s));
    set(card.items(), "Group_id", 4);
    QVERIFY(!post(card.items()));
    QCOMPARE(s.prompts.last().text, card.message(13));
}

} // namespace itemcard_test

NV_TEST_MAIN(itemcard_test::tst_itemcard)
#include "tst_itemcard.moc"
