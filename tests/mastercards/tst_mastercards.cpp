// The rules of the master lists on a real server, on both engines: numbering, duplicates,
// in-use locks, deletion with its clean-up, finds and rights.
#include "client/frames/card/CardBoxes.h"
#include "client/frames/card/CardLabels.h"
#include "client/frames/card/MasterCardModel.h"
#include "client/frames/card/MasterRules.h"
#include "client/stock/cards/MasterLists.h"
#include "tests/mastercards/CardFixture.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace mastercards_test {

using namespace norvane;
using namespace Qt::StringLiterals;
using norvane::data::DataSet;
using norvane::frames::card::MasterCardModel;
using test::post;
using test::scalar;

namespace {

// Writes a field as a user would: in Browse it calls edit() first, while in Insert or Edit the
// value joins the pending record, so several calls in a row build one save. edit() may throw
// EAbort, as for the general vendor. QVERIFY2 returns just from this helper, so after an unknown
// field the calling test still runs on.
void set(MasterCardModel &m, const char *field, const QVariant &value)
{
    data::Field *f = m.field(QString::fromLatin1(field));
    QVERIFY2(f, field);
    if (m.dataSet().state() == data::DataSetState::Browse)
        m.dataSet().edit();
    f->setValue(value);
}

// Precondition: the model has the field. set() checks the pointer first, but here it is used
// directly, so a mistyped name ends in a null dereference instead of a failed check.
QString text(MasterCardModel &m, const char *field)
{
    return m.field(QString::fromLatin1(field))->asString();
}

// The unit is fixed at 1 and no LUnit row is added with it, so a test that needs the unit itself
// must insert it. The values are bound to the placeholders, so Arabic text needs no quoting.
void addItem(db::Connection &c, const QString &id, const QString &nameA, const QString &nameE)
{
    c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id) "
                          "VALUES (?, ?, ?, 1)"),
           {id, nameA, nameE});
}

} // namespace

// The tests share no data: those that touch the database open their own NV_CARD_SESSION and seed
// their own rows. The record numbers they expect, such as 1 and 2 for the first two units, hold
// only while the tables start without other rows.
class tst_mastercards : public QObject
{
    Q_OBJECT

private slots:
    // Rows added in initTestCase_data() are Qt Test's global data: the test functions run once for
    // each of them. agentFind and classes multiply these with the rows of their own _data
    // functions.
    void initTestCase_data() { test::addEngineRows(); }
    void everyScreenHasItsTexts();
    void units();
    void stores();
    void storeRoles();
    void vendors();
    void vendorDeletion();
    void banks();
    void agents();
    void agentFind_data();
    void agentFind();
    void classes_data();
    void classes();
    void lowestCost();
    void rightsOnTheDataSet();
};

// Each row of the screen table finds every message and SQL item the frame and its family ask
// for in its texts, and its labels.
void tst_mastercards::everyScreenHasItsTexts()
{
    using namespace frames::card;
    using namespace stock::cards;
    for (const MasterScreen &screen : masterScreens()) {
        const auto &texts = clientui::ScreenTexts::of(screen.texts);
        // The ids come from three places: those the family asks for, those set in the screen's own
        // msg, and those added below for single commands. An id used by a rule but named in none
        // of them goes unchecked.
        QList<int> ids = familyMessages(screen.family);
        const FrameMessages &m = screen.msg;
        ids << m.notFound << m.inUse << m.confirmDelete << m.findCaption << m.findCodePrompt
            << m.findNamePrompt << m.noMatch << m.gotoCaption << m.gotoPrompt;
        if (screen.command == u"VendorEdit")
            ids << 14;
        if (screen.command == u"BankEdit")
            ids << 3;
        if (screen.command == u"CommEdit")
            ids << 8 << 9 << 10;
        // Id 0 means the screen has no such message, so it passes without a lookup. The failure
        // text names the screen and the id because the loop stops at the first miss and later
        // screens are then not reached.
        for (int id : ids)
            QVERIFY2(
                id == 0 || texts.hasMessage(id),
                qPrintable(screen.texts + QStringLiteral(": message ") + QString::number(id)));
        // The list query is required of every screen. The others depend on the row: a clean-up
        // query if one is named, the item names for the LowestCost family, and one query per
        // drop-list box, named after its field plus a suffix.
        QStringList sql{CardSql::List};
        if (!screen.cleanUpSql.isEmpty())
            sql << screen.cleanUpSql;
        if (screen.family == Family::LowestCost)
            sql << CardSql::ItemNames;
        for (const CardBox &b : cardBoxes(screen.command)) {
            if (b.kind == BoxKind::DropList)
                sql << b.field + CardSql::DropListSuffix;
            QVERIFY2(!CardLabels::of(screen.texts).english(u"label."_s + b.field).isEmpty(),
                     qPrintable(screen.texts + u": label of "_s + b.field));
        }
        for (const QString &name : sql)
            QVERIFY2(texts.hasSql(name), qPrintable(screen.texts + u": SQL "_s + name));
        // The box labels above are checked in English, and the window title here in Arabic.
        QVERIFY(!CardLabels::of(screen.texts).arabic(u"title"_s).isEmpty());
    }
}

// Follows two units through numbering, the in-use lock, deletion and the finds. The steps build on
// each other: unit 2 is deleted halfway, and the last find counts on its being gone.
void tst_mastercards::units()
{
    NV_CARD_SESSION(server, s);
    auto units = s.model("ListUnits");
    QVERIFY(units->load(0));
    QCOMPARE(units->dataSet().state(), data::DataSetState::Browse); // the grid opens browsing
    for (const auto &[arabic, english] : {std::pair{u"حبة", u"Piece"}, {u"كرتون", u"Carton"}}) {
        units->dataSet().append();
        // A new row reads 0 as its number; the real one comes with the save. The two passes of
        // this loop therefore end as units 1 and 2, which the queries below look up.
        QCOMPARE(units->field(QStringLiteral("Item_id"))->asInteger(), 0);
        set(*units, "Name_a", QString::fromUtf16(arabic));
        set(*units, "Name_e", QString::fromUtf16(english));
        QVERIFY(post(units->dataSet()));
    }
    db::Connection &c = server.db.connection();
    QCOMPARE(scalar(c, "SELECT Name_e FROM LUnit WHERE Item_id = 1").toString(), u"Piece"_s);
    QCOMPARE(scalar(c, "SELECT Name_e FROM LUnit WHERE Item_id = 2").toString(), u"Carton"_s);

    // A unit an item lists is locked and cannot be deleted.
    c.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty) VALUES ('A1', 1, 1)"));
    // The Items_units row was written past the model, so the rows are read again before the lock
    // on unit 1 is checked.
    units->refresh();
    QVERIFY(units->locateId(1));
    QVERIFY(units->field(QStringLiteral("Item_id"))->isReadOnly());
    QVERIFY(units->field(QStringLiteral("Name_e"))->isReadOnly());
    s.prompts.clear();
    // deleteCurrent() has three outcomes in these tests: it throws EAbort when the record is in
    // use, returns false when the question is answered No or the server refuses, and returns true
    // when the row is gone. A caller has to handle the exception apart from the false.
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, units->deleteCurrent());
    QCOMPARE(s.prompts.boxTexts(),
             QStringList{"Can't delete this record because it is already deployed."});
    QCOMPARE(scalar(c, "SELECT COUNT(*) FROM LUnit").toInt(), 2);
    // The free unit is unlocked and goes without a question.
    QVERIFY(units->locateId(2));
    QVERIFY(!units->field(QStringLiteral("Name_e"))->isReadOnly());
    QVERIFY(units->deleteCurrent());
    QCOMPARE(scalar(c, "SELECT COUNT(*) FROM LUnit").toInt(), 1);

    // Both names blank: message 1; the find picks the column by the typed text's letters.
    units->dataSet().append();
    // post() turns the exception of a refused save into false, and the blank row stays pending. It
    // has to be cancelled before the finds below move to another record.
    QVERIFY(!post(units->dataSet()));
    QCOMPARE(s.prompts.last().text, u"Please enter Arabic and English names."_s);
    units->dataSet().cancel();
    // Piece is the one unit left. The Arabic letters match the start of its Name_a, and "pie"
    // matches Name_e in spite of the capital P.
    QVERIFY(units->findByName(QStringLiteral("حب")));
    QVERIFY(units->findByName(QStringLiteral("pie")));
    // This is the Arabic name of unit 2, deleted above, so the find must fail and show its
    // message.
    QVERIFY(!units->findByName(QStringLiteral("كرتون")));
    QCOMPARE(s.prompts.last().text, u"The specified record number not found."_s);
}

// Covers numbering, a missing name, duplicates, deletion with its question, and finds. Stores 1, 2
// and 3 are made in that order, and the later steps refer to them by number.
void tst_mastercards::stores()
{
    NV_CARD_SESSION(server, s);
    db::Connection &c = server.db.connection();
    auto stores = s.model("StoreEdit");
    QVERIFY(stores->load(0));
    QCOMPARE(stores->dataSet().state(), data::DataSetState::Insert); // opens on a new store
    set(*stores, "Store_name", QStringLiteral("المستودع الرئيسي"));
    set(*stores, "Store_nameE", QStringLiteral("Main"));
    QVERIFY(post(stores->dataSet()));
    QCOMPARE(scalar(c, "SELECT Store_nameE FROM Stores WHERE Store_id = 1").toString(), u"Main"_s);
    // One sum checks both flags: a store saved with neither role typed must give 0, and either
    // flag set would make it 1.
    QCOMPARE(scalar(c, "SELECT Is_Main_store + Is_Expiry_store FROM Stores").toInt(), 0);

    stores->dataSet().append();
    set(*stores, "Store_nameE", QStringLiteral("Branch"));
    QVERIFY(post(stores->dataSet()));
    // Just the English name was typed, so the save has to copy it into the empty Store_name.
    QCOMPARE(scalar(c, "SELECT Store_name FROM Stores WHERE Store_id = 2").toString(),
             u"Branch"_s);

    s.prompts.clear();
    // Number 2 is typed over the new store's own and already belongs to Branch, so the save is
    // refused. The record stays in Insert, which is why cancel() follows.
    stores->dataSet().append();
    set(*stores, "Store_id", 2);
    set(*stores, "Store_nameE", QStringLiteral("Third"));
    QVERIFY(!post(stores->dataSet()));
    QCOMPARE(s.prompts.boxTexts(), QStringList{"Duplicated store number."});
    stores->dataSet().cancel();

    // A same Arabic name is told and saved.
    s.prompts.clear();
    stores->dataSet().append();
    set(*stores, "Store_name", QStringLiteral("Branch"));
    // Unlike a taken number, a taken name only brings up a box: post() succeeds and the store
    // becomes number 3, making the count 3.
    QVERIFY(post(stores->dataSet()));
    QCOMPARE(s.prompts.boxTexts(), QStringList{"Store name already exists in another record."});
    QCOMPARE(scalar(c, "SELECT COUNT(*) FROM Stores").toInt(), 3);

    // A store with a document is locked and kept; a free one goes after the question.
    c.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_id, Trans_date) "
                          "VALUES (1, 1, 1, 20240101)"));
    // The document was inserted without a refresh(). Moving from store 3 to store 1 is enough for
    // the lock to show.
    QVERIFY(stores->locateId(1));
    QVERIFY(stores->field(QStringLiteral("Store_id"))->isReadOnly());
    s.prompts.clear();
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, stores->deleteCurrent());
    // value(0) gives an empty string when no box was shown, so a missing message fails the
    // comparison instead of reading past the end of the list.
    QCOMPARE(s.prompts.boxTexts().value(0),
             u"Can't delete this record because it is already deployed."_s);
    QVERIFY(stores->locateId(3));
    s.prompts.clear();
    // Store 3 is asked about twice. No must return false and leave it in place, so that the Yes
    // that follows still finds it; the question carries its number and name.
    s.prompts.answerYes = false;
    QVERIFY(!stores->deleteCurrent());
    QCOMPARE(s.prompts.last().text,
             u"Attempt to delete store record number (3: Branch) Are you sure?"_s);
    s.prompts.answerYes = true;
    QVERIFY(stores->deleteCurrent());
    QCOMPARE(scalar(c, "SELECT COUNT(*) FROM Stores").toInt(), 2);

    // Finds by number and name.
    s.prompts.clear();
    QVERIFY(!stores->findByNumber(99));
    QCOMPARE(s.prompts.boxTexts(), QStringList{"The specified record number not found."});
    // Store 3 was also called Branch but is deleted by now, so "bra" has one possible result,
    // store 2. The match ignores case.
    QVERIFY(stores->findByName(QStringLiteral("bra")));
    QCOMPARE(stores->currentId(), 2);
}

// Checks which role boxes can be ticked on a given store, and that a store holding both roles is
// refused on save.
void tst_mastercards::storeRoles()
{
    NV_CARD_SESSION(server, s);
    db::Connection &c = server.db.connection();
    // The conditions give store 1 no role, store 2 the expiry role and store 3 the main role.
    for (int id : {1, 2, 3})
        c.exec(QStringLiteral("INSERT INTO Stores (Store_id, Store_name, Store_nameE, "
                              "Is_Main_store, Is_Expiry_store) VALUES (?, 'S', 'S', ?, ?)"),
               {id, id == 3 ? 1 : 0, id == 2 ? 1 : 0});
    auto stores = s.model("StoreEdit");
    QVERIFY(stores->load(1));
    // Store 1 has no role, and both are held by other stores, so both boxes are off. On store 3
    // the main box is on, since that store holds the role itself, while the expiry box stays off
    // because store 2 has it.
    QVERIFY(!stores->isBoxEnabled(QStringLiteral("Is_Main_store")));
    QVERIFY(!stores->isBoxEnabled(QStringLiteral("Is_Expiry_store")));
    QVERIFY(stores->locateId(3));
    QVERIFY(stores->isBoxEnabled(QStringLiteral("Is_Main_store")));
    QVERIFY(!stores->isBoxEnabled(QStringLiteral("Is_Expiry_store")));

    // A row received with both roles cannot be saved until one is cleared.
    c.exec(QStringLiteral("UPDATE Stores SET Is_Expiry_store = 1 WHERE Store_id = 3"));
    // The second role was written straight to the table, so the model must reread and find store 3
    // again before it sees both flags. The Contact typed next just starts an edit, so that there
    // is something to save.
    stores->refresh();
    QVERIFY(stores->locateId(3));
    set(*stores, "Contact", QStringLiteral("Sam"));
    s.prompts.clear();
    QVERIFY(!post(stores->dataSet()));
    QCOMPARE(s.prompts.boxTexts(), QStringList{"Store should be main store or expiry store."});
    set(*stores, "Is_Expiry_store", 0);
    // The refused record is still in Edit, so clearing the flag changes that same edit, and this
    // save also carries the Contact typed before.
    QVERIFY(post(stores->dataSet()));
}

// Follows the vendor code from a new record through duplicates and blanks, then the protected
// vendor 0 and the finds. Vendor 0 is seeded first, so the first vendor saved here gets number 1.
void tst_mastercards::vendors()
{
    NV_CARD_SESSION(server, s);
    db::Connection &c = server.db.connection();
    c.exec(QStringLiteral("INSERT INTO Vendors (Vendor_id, Vendor_Code, Vendor_name, "
                          "Vendor_nameE) VALUES (0, '0', 'مورد عام', 'General Vendor')"));
    auto vendors = s.model("VendorEdit");
    QVERIFY(vendors->load(0));
    // This is a new vendor whose code reads 0 until the save, not the seeded vendor 0: editing
    // that one throws, as shown further down.
    QCOMPARE(text(*vendors, "Vendor_Code"), u"0"_s);
    set(*vendors, "Vendor_Code", QStringLiteral("V-01"));
    set(*vendors, "Vendor_nameE", QStringLiteral("Vendor One"));
    QVERIFY(post(vendors->dataSet()));
    const auto row = c.query(QStringLiteral("SELECT Vendor_Code, Vendor_name, Vendor_nameE, "
                                            "Is_active, Debits, Credits FROM Vendors "
                                            "WHERE Vendor_id = 1"));
    QCOMPARE(row.rowCount(), 1);
    // The typed V-01 is not kept: on a new vendor the save sets the code to the vendor's number,
    // here 1. Banks behave differently and keep a typed code.
    QCOMPARE(row.value(0, 0).toString(), u"1"_s);
    QCOMPARE(row.value(0, 1).toString(), u"Vendor One"_s);
    QCOMPARE(row.value(0, 2).toString(), u"Vendor One"_s);
    QCOMPARE(row.value(0, 3).toInt(), 1);
    QCOMPARE(row.value(0, 4).toDouble(), 0.0);
    QCOMPARE(row.value(0, 5).toDouble(), 0.0);

    // Another vendor's code, then a cleared code (the stored one comes back).
    vendors->dataSet().append();
    set(*vendors, "Vendor_nameE", QStringLiteral("Vendor Two"));
    QVERIFY(post(vendors->dataSet()));
    s.prompts.clear();
    set(*vendors, "Vendor_Code", QStringLiteral("1"));
    // Vendor 2 was just saved, so set() starts an edit on it, and code 1 already belongs to vendor
    // 1. The refused edit stays open for the next try.
    QVERIFY(!post(vendors->dataSet()));
    QCOMPARE(s.prompts.boxTexts(), QStringList{"Duplicated Vendor code."});
    set(*vendors, "Vendor_Code", QStringLiteral("  "));
    // A code of spaces counts as empty. Besides refusing the save, the rules put the stored code 2
    // back in the field, so the user does not have to remember it.
    QVERIFY(!post(vendors->dataSet()));
    QCOMPARE(s.prompts.last().text, u"There Is No Vendor Code"_s);
    QCOMPARE(text(*vendors, "Vendor_Code"), u"2"_s);
    vendors->dataSet().cancel();

    // The general vendor is shown but not edited.
    QVERIFY(vendors->locateId(0));
    s.prompts.clear();
    // The refusal comes from edit() itself, before a value can be typed, and not from the save.
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, vendors->dataSet().edit());
    QCOMPARE(s.prompts.boxTexts(), QStringList{"You can't edit or delete general customer."});

    // Finds: a code pattern, a name, and nothing.
    QVERIFY(vendors->findByCode(QStringLiteral("2")));
    QCOMPARE(vendors->currentId(), 2);
    // "Vendor O" fits Vendor One but not Vendor Two, so the find has to leave vendor 2, where the
    // previous one stopped.
    QVERIFY(vendors->findByName(QStringLiteral("Vendor O")));
    QCOMPARE(vendors->currentId(), 1);
    s.prompts.clear();
    // The quote is part of the searched text: it must give an ordinary "not found" rather than an
    // SQL error, and the current record stays vendor 1.
    QVERIFY(!vendors->findByCode(QStringLiteral("9'")));
    QCOMPARE(s.prompts.boxTexts(), QStringList{"The specified record number not found."});
    QCOMPARE(vendors->currentId(), 1);
}

// Separates what blocks a deletion from what the clean-up removes. Vendor 2 is on a document and
// must stay. Vendor 1 has just a ledger row and an item pointing at it, and these do not block.
void tst_mastercards::vendorDeletion()
{
    NV_CARD_SESSION(server, s);
    db::Connection &c = server.db.connection();
    for (int id : {1, 2})
        c.exec(QStringLiteral("INSERT INTO Vendors (Vendor_id, Vendor_Code, Vendor_name, "
                              "Vendor_nameE) VALUES (?, ?, 'v', 'v')"),
               {id, QString::number(id)});
    c.exec(QStringLiteral("INSERT INTO Vendors_ledger (Vendor_id, Year_id, Month_id) "
                          "VALUES (1, 2024, 1)"));
    c.exec(QStringLiteral("INSERT INTO Vendors_ledger (Vendor_id, Year_id, Month_id) "
                          "VALUES (2, 2024, 1)"));
    addItem(c, QStringLiteral("A1"), QStringLiteral("أ"), QStringLiteral("A"));
    // No WHERE is needed, as A1 is the one item in the table.
    c.exec(QStringLiteral("UPDATE Items SET Vendor_id = 1"));
    c.exec(QStringLiteral(
        "INSERT INTO Trans_a (Store_id, Trans_type, Trans_id, Trans_date, Vendor_id) "
        "VALUES (1, 5, 1, 20240101, 2)"));

    auto vendors = s.model("VendorEdit");
    QVERIFY(vendors->load(2));
    // On a document: locked, and refused before any question.
    QVERIFY(vendors->field(QStringLiteral("Vendor_id"))->isReadOnly());
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, vendors->deleteCurrent());
    QCOMPARE(s.prompts.boxTexts(),
             QStringList{"Can't delete this record because it is already deployed."});
    // The refusal must come before the clean-up, so the ledger row of vendor 2 is still there.
    QCOMPARE(scalar(c, "SELECT COUNT(*) FROM Vendors_ledger WHERE Vendor_id = 2").toInt(), 1);

    QVERIFY(vendors->locateId(1));
    QVERIFY(!vendors->field(QStringLiteral("Vendor_id"))->isReadOnly());
    // Answering Yes makes sure that the false returned below comes from the server and not from a
    // declined question.
    s.prompts.answerYes = true;
    // A deletion the server refuses (another user removed the row) keeps the clean-up undone.
    c.exec(QStringLiteral("DELETE FROM Vendors WHERE Vendor_id = 1"));
    s.prompts.clear();
    QVERIFY(!vendors->deleteCurrent());
    QVERIFY(s.prompts.boxTexts().value(0).startsWith(u"Error: "_s));
    // The ledger row and the item's vendor are unchanged, so the clean-up must succeed or fail
    // together with the deletion. Were it run on its own beforehand, this count would be 0.
    QCOMPARE(scalar(c, "SELECT COUNT(*) FROM Vendors_ledger WHERE Vendor_id = 1").toInt(), 1);
    QCOMPARE(scalar(c, "SELECT Vendor_id FROM Items").toInt(), 1);
    // Puts vendor 1 back so that the same deletion can now succeed; the model must reread before
    // it can find the row.
    c.exec(QStringLiteral("INSERT INTO Vendors (Vendor_id, Vendor_Code, Vendor_name, "
                          "Vendor_nameE) VALUES (1, '1', 'v', 'v')"));
    vendors->refresh();
    QVERIFY(vendors->locateId(1));
    QVERIFY(vendors->deleteCurrent());
    QCOMPARE(s.prompts.requests.last().text,
             u"Attempt to delete vendor code (1: v). Are you sure?"_s);
    // What remains is vendor 2 with its ledger row. The item itself is kept, with its Vendor_id
    // set to null.
    QCOMPARE(scalar(c, "SELECT COUNT(*) FROM Vendors").toInt(), 1);
    QCOMPARE(scalar(c, "SELECT COUNT(*) FROM Vendors_ledger").toInt(), 1);
    QVERIFY(scalar(c, "SELECT Vendor_id FROM Items").isNull());
}

// Checks how a bank's code and names are filled in on save, and where the card goes when a new
// bank is cancelled.
void tst_mastercards::banks()
{
    NV_CARD_SESSION(server, s);
    db::Connection &c = server.db.connection();
    auto banks = s.model("BankEdit");
    QVERIFY(banks->load(0));
    set(*banks, "Bank_Code", QStringLiteral("NB-7"));
    set(*banks, "Bank_name", QStringLiteral("البنك الأهلي"));
    QVERIFY(post(banks->dataSet()));
    banks->dataSet().append();
    set(*banks, "Bank_nameE", QStringLiteral("Second"));
    QVERIFY(post(banks->dataSet()));
    QCOMPARE(scalar(c, "SELECT Bank_Code FROM Banks WHERE Bank_id = 1").toString(), u"NB-7"_s);
    // The first bank keeps its typed code NB-7. The second was saved without one and gets its
    // number, 2, as the code.
    QCOMPARE(scalar(c, "SELECT Bank_Code FROM Banks WHERE Bank_id = 2").toString(), u"2"_s);
    // Names are filled in this direction too: with the Arabic name alone typed, it is copied to
    // Bank_nameE.
    QCOMPARE(scalar(c, "SELECT Bank_nameE FROM Banks WHERE Bank_id = 1").toString(),
             u"البنك الأهلي"_s);

    // Cancel of a new bank moves to the last bank.
    QVERIFY(banks->locateId(1));
    banks->dataSet().append();
    banks->dataSet().cancel();
    // The card was on bank 1 before append(), so landing on 2 shows that it goes to the last bank
    // and not back to the earlier one.
    QCOMPARE(banks->currentId(), 2);
}

// Covers an agent's numbering, the limits on its values and its deletion, then the starting state
// of a terminal.
void tst_mastercards::agents()
{
    NV_CARD_SESSION(server, s);
    db::Connection &c = server.db.connection();
    c.exec(QStringLiteral("INSERT INTO Commissary (Comm_id, Comm_name) VALUES (7, 'Seven')"));
    auto agents = s.model("CommEdit");
    QVERIFY(agents->load(0));
    // A new agent's number is null, not 0 as for a new unit. It is given on save as one above the
    // highest, so with agent 7 seeded Ahmed becomes 8.
    QVERIFY(agents->field(QStringLiteral("Comm_id"))->isNull());
    set(*agents, "Comm_name", QStringLiteral("Ahmed"));
    set(*agents, "Rate", QVariant::fromValue(Currency::fromUnits(15)));
    QVERIFY(post(agents->dataSet()));
    QCOMPARE(scalar(c, "SELECT Comm_id FROM Commissary WHERE Comm_name = 'Ahmed'").toInt(), 8);

    // Tries one bad value on a new agent that is otherwise valid, and returns the first box text,
    // or "saved" if it went through. The cancel() clears the refused record so that the next call
    // can append again.
    const auto refused = [&](const char *field, const QVariant &value) {
        s.prompts.clear();
        agents->dataSet().append();
        set(*agents, "Comm_name", QStringLiteral("New"));
        set(*agents, field, value);
        const bool saved = post(agents->dataSet());
        agents->dataSet().cancel();
        return saved ? QStringLiteral("saved") : s.prompts.boxTexts().value(0);
    };
    QCOMPARE(refused("Comm_id", 7), u"Duplicate commissary number."_s);
    QCOMPARE(refused("Comm_id", -1), u"Incorrect commissary number."_s);
    QCOMPARE(refused("Amount", QVariant::fromValue(Currency::fromUnits(-1))),
             u"Incorrect [Amount]."_s);
    QCOMPARE(refused("Rate", QVariant::fromValue(Currency::fromUnits(-1))),
             u"Incorrect [Rate]."_s);
    // Rate has an upper limit as well as a lower one: 15 was saved above, and 1000001 is refused
    // with the same message as -1.
    QCOMPARE(refused("Rate", QVariant::fromValue(Currency::fromUnits(1000001))),
             u"Incorrect [Rate]."_s);

    // An agent on a document: message 13, no question; a free one goes without one.
    c.exec(
        QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_id, Trans_date, Comm_id) "
                       "VALUES (1, 7, 1, 20240101, 7)"));
    QVERIFY(agents->locateId(7));
    s.prompts.clear();
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, agents->deleteCurrent());
    QCOMPARE(s.prompts.texts(),
             QStringList{"Can't delete this record because it is currently deployed."});
    QVERIFY(agents->locateId(8));
    s.prompts.clear();
    QVERIFY(agents->deleteCurrent());
    QVERIFY(s.prompts.requests.isEmpty());
    QCOMPARE(scalar(c, "SELECT COUNT(*) FROM Commissary").toInt(), 1);

    // A terminal added here is inactive.
    auto terminals = s.model("POSEdit");
    QVERIFY(terminals->load(0));
    set(*terminals, "POS_name", QStringLiteral("Till"));
    QVERIFY(post(terminals->dataSet()));
    // The opposite of a new vendor, which is saved with Is_active 1.
    QCOMPARE(scalar(c, "SELECT Is_active FROM POS WHERE POS_id = 1").toInt(), 0);
}

// found is the number of the agent expected, with 0 for no match. "Ahmed" must give 2 and not 1,
// although Ahmedov has the lower number and starts with the same letters: without a star the whole
// name has to match.
void tst_mastercards::agentFind_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("found");
    QTest::newRow("exact name") << "Ahmed" << 2;
    QTest::newRow("prefix with star") << "Ahmedo*" << 1;
    QTest::newRow("no star is no prefix") << "Ahm" << 0;
    QTest::newRow("quote typed") << "Ahm'ed" << 0;
}

void tst_mastercards::agentFind()
{
    QFETCH(QString, typed);
    QFETCH(int, found);
    NV_CARD_SESSION(server, s);
    db::Connection &c = server.db.connection();
    c.exec(QStringLiteral("INSERT INTO Commissary (Comm_id, Comm_name) VALUES (1, 'Ahmedov')"));
    c.exec(QStringLiteral("INSERT INTO Commissary (Comm_id, Comm_name) VALUES (2, 'Ahmed')"));
    c.exec(QStringLiteral("INSERT INTO Commissary (Comm_id, Comm_name) VALUES (3, 'Sami')"));
    auto agents = s.model("CommEdit");
    // Starts on Sami, whom none of the typed texts match. A successful find therefore has to move,
    // and a failed one is seen to stay on 3.
    QVERIFY(agents->load(3));
    QCOMPARE(agents->findByName(typed), found != 0);
    QCOMPARE(agents->currentId(), found ? found : 3);
    if (!found)
        QCOMPARE(s.prompts.last().text, u"No matching record for the given name."_s);
}

// outcome holds either the number the class is saved under or the message that refuses it. With
// class 1 seeded, -1 and 0 both become 2, while a free number such as 5 is kept as typed.
// Discounts of 100 and 100.5 stand on either side of the upper limit.
void tst_mastercards::classes_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("disc");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("-1 gets the next") << -1 << "10"
                                      << "2";
    QTest::newRow("0 gets the next") << 0 << "10"
                                     << "2";
    QTest::newRow("taken") << 1 << "10"
                           << "Duplicated record number.";
    QTest::newRow("discount 100") << 5 << "100"
                                  << "5";
    QTest::newRow("discount 100.5") << 5 << "100.5"
                                    << "Incorrect discount value.";
    QTest::newRow("discount -1") << 5 << "-1"
                                 << "Incorrect discount value.";
}

void tst_mastercards::classes()
{
    QFETCH(int, number);
    QFETCH(QString, disc);
    QFETCH(QString, outcome);
    NV_CARD_SESSION(server, s);
    db::Connection &c = server.db.connection();
    c.exec(
        QStringLiteral("INSERT INTO Cust_class (Class_id, Name_a, Name_e) VALUES (1, 'a', 'a')"));
    auto classes = s.model("CustClasses");
    QVERIFY(classes->load(0));
    QCOMPARE(classes->currentId(), 1); // opens on the list
    classes->dataSet().append();
    set(*classes, "Class_id", number);
    set(*classes, "Disc", QVariant::fromValue(Currency::fromString(disc)));
    set(*classes, "Name_e", QStringLiteral("Gold"));
    // The row does not say whether a save is expected. A wrong result fails in either branch,
    // because a class number never equals a message text. After a save, Name_a must hold Gold,
    // copied from the typed Name_e.
    if (post(classes->dataSet())) {
        QCOMPARE(QString::number(classes->currentId()), outcome);
        QCOMPARE(
            scalar(c, QStringLiteral("SELECT Name_a FROM Cust_class WHERE Class_id = ") + outcome)
                .toString(),
            u"Gold"_s);
    } else {
        QCOMPARE(s.prompts.boxTexts().value(0), outcome);
    }
}

// Checks the item name shown beside the item number, numbering after the seeded row 4, the reread
// on cancel, and the finds.
void tst_mastercards::lowestCost()
{
    NV_CARD_SESSION(server, s);
    db::Connection &c = server.db.connection();
    addItem(c, QStringLiteral("A1"), QStringLiteral("سكر"), QStringLiteral("Sugar"));
    addItem(c, QStringLiteral("B2"), QStringLiteral("أرز"), QStringLiteral("Rice"));
    c.exec(QStringLiteral("INSERT INTO LowestItemCost (Trans_ID, Item_id, Cost, Price) "
                          "VALUES (4, 'A1', 1, 2)"));
    auto costs = s.model("LowItemCost");
    QVERIFY(costs->load(0));
    QCOMPARE(costs->dataSet().state(), data::DataSetState::Browse); // on the first row
    QCOMPARE(text(*costs, "ItemName"), u"Sugar"_s);

    costs->dataSet().append();
    set(*costs, "Item_id", QStringLiteral("ZZ"));
    // The name follows Item_id as soon as it is set, before a save. An unknown item empties it, so
    // Sugar from the previous row must not linger.
    QCOMPARE(text(*costs, "ItemName"), QString());
    QVERIFY(!post(costs->dataSet()));
    QCOMPARE(s.prompts.boxTexts(), QStringList{"Invalid Item No."});
    set(*costs, "Item_id", QStringLiteral("B2"));
    QCOMPARE(text(*costs, "ItemName"), u"Rice"_s);
    // The refused row is still in Insert, so correcting the item is enough to save it, as number
    // 5.
    QVERIFY(post(costs->dataSet()));
    QCOMPARE(scalar(c, "SELECT Item_id FROM LowestItemCost WHERE Trans_ID = 5").toString(),
             u"B2"_s);

    // Cancel re-reads the rows: a row another user added shows.
    c.exec(QStringLiteral("INSERT INTO LowestItemCost (Trans_ID, Item_id) VALUES (9, 'A1')"));
    set(*costs, "Price", QVariant::fromValue(Currency::fromUnits(3)));
    costs->dataSet().cancel();
    // The rows are now 4, 5 and 9. The card stays on 5, the row being edited, although 9 is now
    // the last.
    QCOMPARE(costs->dataSet().recordCount(), 3);
    QCOMPARE(costs->currentId(), 5);

    // Finds by number and by item name.
    QVERIFY(costs->findByNumber(4));
    QVERIFY(costs->findByName(QStringLiteral("ric")));
    QCOMPARE(costs->currentId(), 5);
}

// Checks that missing rights act on the data set itself. The rights are set before the model is
// made, and the last two steps count on the prompts not being cleared in between.
void tst_mastercards::rightsOnTheDataSet()
{
    NV_CARD_SESSION(server, s);
    server.db.connection().exec(QStringLiteral(
        "INSERT INTO Stores (Store_id, Store_name, Store_nameE) VALUES (4, 'a', 'a')"));
    // Without Add the card stays on the first store after one permission box.
    s.rights(QStringLiteral("Store_Edit"), true, false, false, true);
    auto stores = s.model("StoreEdit");
    // With Add allowed this card opens on a new store. Here load() still succeeds, but falls back
    // to store 4.
    QVERIFY(stores->load(0));
    QCOMPARE(stores->dataSet().state(), data::DataSetState::Browse);
    QCOMPARE(stores->currentId(), 4);
    QCOMPARE(s.prompts.boxTexts(), QStringList{"You do not have permission to do this task"});
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, stores->dataSet().edit());
    // Two boxes in total: one from opening without Add and one from the refused edit().
    QCOMPARE(s.prompts.boxTexts().size(), 2);
}

} // namespace mastercards_test

NV_TEST_MAIN(mastercards_test::tst_mastercards)
#include "tst_mastercards.moc"
