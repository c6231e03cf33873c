// Hand-overs, location changes, sales and partial removals of fixed assets on a real server, on
// both engines: each save's refusals, the row and the asset's state written together, a
// competing save that got there first, the schedule cut and computed again for the remaining
// quantity, a refused schedule row that leaves nothing of the removal, and the server's rights.
#include "client/custody/AssetMoves.h"
#include "client/custody/AssetPicker.h"
#include "client/foundation/access/Registries.h"
#include "tests/custody/AssetMovesFixture.h"
#include "tests/custody/DepreciationCases.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/dialogs/PickerRows.h"
#include "tests/support/RefusedRows.h"
#include "tests/support/TestMain.h"

#include <QLineEdit>

#include <QtTest>

namespace assetmoves_test {

using namespace norvane;
using namespace Qt::StringLiterals;
using custody::AssetRemoval;
using custody::AssetSale;
using custody::HandOver;
using test::column;
using test::scalar;

namespace {

// Read straight from the Assets row over the test's own connection, not through the functions
// under test. The tests meet three values: 0 available, 1 checked out, 2 sold.
int state(db::Connection &c, int asset)
{
    return scalar(c, u"SELECT Status_id FROM Assets WHERE Asset_id = "_s + QString::number(asset))
        .toInt();
}

// The table name goes into the statement as it stands, so callers pass a fixed name of a table
// that has an Asset_id column.
int count(db::Connection &c, const QString &table, int asset)
{
    return scalar(c, u"SELECT COUNT(*) FROM "_s + table + u" WHERE Asset_id = "_s
                         + QString::number(asset))
        .toInt();
}

// One text per Trans_3 row, so a comparison covers the number of rows as well as their contents.
// "1 1 12 20250601 0" reads asset 1, transaction 1, employee 12, out on 20250601, and 0 for not
// yet checked in. Sorting by Trans_id keeps the list stable when a row's asset changes.
QStringList handOvers(db::Connection &c)
{
    const auto rows = c.query(u"SELECT Asset_id, Trans_id, Emp_id, Date_out, Date_in FROM Trans_3"
                              " ORDER BY Trans_id"_s);
    QStringList list;
    for (qsizetype r = 0; r < rows.rowCount(); ++r)
        list << u"%1 %2 %3 %4 %5"_s.arg(rows.value(r, 0).toInt())
                    .arg(rows.value(r, 1).toInt())
                    .arg(currencyFromVariant(rows.value(r, 2)).toString())
                    .arg(rows.value(r, 3).toInt())
                    .arg(rows.value(r, 4).toInt());
    return list;
}

// Expects one Trans_2 row in the whole table: a second one would appear after " | " and fail the
// comparison. "1 2 20250601 1 2" reads asset 1, transaction 2, the date, then from location 1 to
// location 2. There is no ORDER BY, so it does not suit a check of several rows.
QString move(db::Connection &c)
{
    const auto rows =
        c.query(u"SELECT Asset_id, Trans_id, Trans_date, Location_1, Location_2 FROM Trans_2"_s);
    QStringList list;
    for (qsizetype r = 0; r < rows.rowCount(); ++r)
        list << u"%1 %2 %3 %4 %5"_s.arg(rows.value(r, 0).toInt())
                    .arg(rows.value(r, 1).toInt())
                    .arg(rows.value(r, 2).toInt())
                    .arg(rows.value(r, 3).toInt())
                    .arg(rows.value(r, 4).toInt());
    return list.join(u" | ");
}

// Going through Currency gives whole numbers and amounts one text form, so that a quantity
// compares as "10" and a price as "250.5". The field name is put into the statement unquoted and
// must be a column of Assets.
QString assetValue(db::Connection &c, const char *field, int asset = 1)
{
    return currencyFromVariant(scalar(c, u"SELECT "_s + QString::fromLatin1(field)
                                             + u" FROM Assets WHERE Asset_id = "_s
                                             + QString::number(asset)))
        .toString();
}

// One column of asset 1's schedule in Trans_id order, so list index 0 is row 1. The expected lists
// depend on that order.
QStringList schedule(db::Connection &c, const char *field)
{
    return column(c, u"SELECT "_s + QString::fromLatin1(field)
                         + u" FROM Trans_1 WHERE Asset_id = 1 ORDER BY Trans_id"_s);
}

// Fills in what the user would enter; qty is in whole units. transId and position are left for
// saveRemoval to set, which is why the tests keep the result in a variable that is not const.
AssetRemoval removal(int asset, int date, int qty)
{
    return {.assetId = asset, .date = date, .removedQty = Currency::fromUnits(qty)};
}

} // namespace

// Most test functions take a server and a session from m_servers through NV_SHARED_ASSET_MOVES and
// then compare with fixed numbers, such as a first Trans_id of 1. They therefore rely on the
// fixture's rows being in their starting state, not on what an earlier test wrote.
class tst_assetmoves : public QObject
{
    Q_OBJECT

private slots:
    // Rows added in initTestCase_data are global data in Qt Test: every test function runs once
    // per engine row, multiplied by its own data rows.
    void initTestCase_data() { test::addEngineRows(); }
    void checkOutRefusals_data();
    void checkOutRefusals();
    void checkOutAndIn();
    void movedHandOver();
    void competingCheckOut();
    void locationChange();
    void saleRefusals_data();
    void saleRefusals();
    void sale();
    void removalRefusals_data();
    void removalRefusals();
    void removals();
    void refusedScheduleRowKeepsAll();
    void serverRights_data();
    void serverRights();
    void picker_data();
    void picker();
    // Lets go of the shared servers after the last test function has run, without waiting for the
    // test object's destructor.
    void cleanupTestCase() { m_servers.clear(); }

private:
    test::AssetMovesServers m_servers{test::securityDatabase(), test::assetMovesTables()};
};

// Each row spoils one thing in an otherwise acceptable hand-over of asset 1 to employee 12, so the
// text shows which check refused it. Asset 3 is the one that is already sold.
void tst_assetmoves::checkOutRefusals_data()
{
    QTest::addColumn<int>("asset");
    QTest::addColumn<int>("employee");
    QTest::addColumn<int>("date");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("no date") << 1 << 12 << 0 << "Invalid date";
    // Has the eight digits of a date, but February has no day 30: a check on the number's range
    // alone would let it through.
    QTest::newRow("not a date") << 1 << 12 << 20250230 << "Invalid date";
    QTest::newRow("employee 0") << 1 << 0 << 20250601 << "Invalid employee number";
    QTest::newRow("no such employee") << 1 << 13 << 20250601 << "Invalid employee number";
    QTest::newRow("no such asset") << 99 << 12 << 20250601 << "Invalid asset number";
    QTest::newRow("sold asset") << 3 << 12 << 20250601 << "please select available asset";
}

void tst_assetmoves::checkOutRefusals()
{
    QFETCH(int, asset);
    QFETCH(int, employee);
    QFETCH(int, date);
    QFETCH(QString, refusal);
    NV_SHARED_ASSET_MOVES(m_servers, server, s);
    db::Connection &c = server.db.connection();
    HandOver h{.assetId = asset, .empId = employee, .dateOut = date};
    // The second argument is the asset that the stored hand-over holds so far; 0 stands for a
    // hand-over that is not stored yet.
    QCOMPARE(custody::saveCheckOut(h, 0), refusal);
    // Counts the whole table, not one asset's rows, because the row for asset 99 would not show
    // under asset 1 or 3.
    QCOMPARE(scalar(c, u"SELECT COUNT(*) FROM Trans_3"_s).toInt(), 0);
    QCOMPARE(state(c, 3), 2);
    QCOMPARE(state(c, 1), 0);
}

// Asset 1 out to employee 12 on 20250601 (row and state together), refused a second time;
// checked in before its date out (4), then on 20250615; a closed hand-over is not checked in
// again (6).
void tst_assetmoves::checkOutAndIn()
{
    NV_SHARED_ASSET_MOVES(m_servers, server, s);
    db::Connection &c = server.db.connection();
    HandOver h{.assetId = 1, .empId = 12, .dateOut = 20250601};
    QCOMPARE(custody::saveCheckOut(h, 0), QString());
    // The save writes the new number back into h. The check-in further down needs it to find the
    // stored row.
    QCOMPARE(h.transId, 1);
    QCOMPARE(handOvers(c), QStringList{u"1 1 12 20250601 0"_s});
    QCOMPARE(state(c, 1), 1);
    QCOMPARE(custody::assetNotAvailable(custody::assetState(1)),
             u"Asset Not Avalable  :Checked out"_s);

    // A new hand-over without a number, so it cannot pass for a second save of h. Its date is
    // valid as well, which leaves the asset's state as the reason for the refusal.
    HandOver again{.assetId = 1, .empId = 12, .dateOut = 20250602};
    QCOMPARE(custody::saveCheckOut(again, 0), u"please select available asset"_s);
    QCOMPARE(handOvers(c).size(), 1);

    // One month before the date out of 20250601. The state must still be 1 afterwards, since a
    // refused check-in may not free the asset.
    h.dateIn = 20250501;
    QCOMPARE(custody::saveCheckIn(h), u"Check in can't be prior check out date"_s);
    QCOMPARE(state(c, 1), 1);
    h.dateIn = 20250615;
    // Asks for the refusal without saving: the row is still open afterwards, or the saveCheckIn
    // that follows would be refused as already checked in.
    QCOMPARE(custody::checkInRefusal(h), QString());
    QCOMPARE(custody::saveCheckIn(h), QString());
    QCOMPARE(handOvers(c), QStringList{u"1 1 12 20250601 20250615"_s});
    QCOMPARE(state(c, 1), 0);
    // One day after the stored check-in and later than the date out, so the date rule has no
    // objection and the closed row itself causes the refusal. The stored 20250615 must survive.
    h.dateIn = 20250616;
    QCOMPARE(custody::saveCheckIn(h), u"This asset has been checked in"_s);
    QCOMPARE(handOvers(c), QStringList{u"1 1 12 20250601 20250615"_s});
    QCOMPARE(state(c, 1), 0);
}

// A stored open hand-over moved from asset 2 to asset 4 gives asset 2 back; moved onto a
// checked-out asset it is refused and nothing changes.
void tst_assetmoves::movedHandOver()
{
    NV_SHARED_ASSET_MOVES(m_servers, server, s);
    db::Connection &c = server.db.connection();
    HandOver first{.assetId = 2, .empId = 12, .dateOut = 20250601};
    QCOMPARE(custody::saveCheckOut(first, 0), QString());
    // Gets number 2 although it is asset 1's first hand-over: Trans_id counts on across assets
    // here. It also leaves asset 1 checked out, as the refused move needs.
    HandOver other{.assetId = 1, .empId = 12, .dateOut = 20250601};
    QCOMPARE(custody::saveCheckOut(other, 0), QString());

    // The copy is taken after the save and so carries transId 1. That makes the next saves change
    // the stored row rather than add one; the 2 passed with them names the asset the row still
    // holds.
    HandOver moved = first;
    moved.assetId = 1;
    QCOMPARE(custody::saveCheckOut(moved, 2), u"please select available asset"_s);
    QCOMPARE(handOvers(c), (QStringList{u"2 1 12 20250601 0"_s, u"1 2 12 20250601 0"_s}));
    // Asset 4 is available, so the same row, number 1, now names asset 4. Both states have to
    // change with it: asset 2 back to 0 and asset 4 to 1.
    moved.assetId = 4;
    QCOMPARE(custody::saveCheckOut(moved, 2), QString());
    QCOMPARE(handOvers(c), (QStringList{u"4 1 12 20250601 0"_s, u"1 2 12 20250601 0"_s}));
    QCOMPARE(state(c, 2), 0);
    QCOMPARE(state(c, 4), 1);
}

// Another clerk's check-out of asset 4 is committed after this clerk's checks and before his
// save's transaction: the save is refused (5) and writes nothing.
void tst_assetmoves::competingCheckOut()
{
    NV_SHARED_ASSET_MOVES(m_servers, server, s);
    db::Connection &c = server.db.connection();
    // Keeps the competing rows to a single insertion, as the hook runs before every call of the
    // client and may meet a pending begin more than once.
    bool competed = false;
    // The call that carries the begin of the save's transaction.
    s.session->client->beforeCall = [&](const QString &) {
        // Calls made while no begin is pending belong to the clerk's checks and pass untouched.
        // Competing any earlier would let those checks see the other hand-over, and the check
        // inside the transaction would not be reached.
        if (competed || !s.session->client->beginPending())
            return;
        competed = true;
        // Written over the test's own connection, so it does not pass through the hooked client.
        // Number 7 tells this row from one the refused save might have left, which would carry
        // another number and the date 20250601.
        c.exec(u"INSERT INTO Trans_3 (Asset_id, Trans_id, Emp_id, Date_out, Date_in)"
               " VALUES (4, 7, 12, 20250531, 0)"_s);
        c.exec(u"UPDATE Assets SET Status_id = 1 WHERE Asset_id = 4"_s);
    };
    HandOver h{.assetId = 4, .empId = 12, .dateOut = 20250601};
    QCOMPARE(custody::saveCheckOut(h, 0), u"please select available asset"_s);
    // The hook holds references to competed and c, local to this function, so it must be gone
    // before they are.
    s.session->client->beforeCall = nullptr;
    // Shows that the hook did find the begin; without it a refusal for some other reason would
    // pass as a lost race.
    QVERIFY(competed);
    QCOMPARE(handOvers(c), QStringList{u"4 7 12 20250531 0"_s});
    QCOMPARE(state(c, 4), 1);
}

// Asset 1 (one earlier hand-over) from 1 to 2, then back: one Trans_2 row numbered after the
// hand-over and dated today, its locations replaced. The same location writes nothing; a
// checked-out asset is not moved.
void tst_assetmoves::locationChange()
{
    NV_SHARED_ASSET_MOVES(m_servers, server, s);
    db::Connection &c = server.db.connection();
    // A closed hand-over, so asset 1 stays available while number 1 is taken. The location row is
    // then expected as number 2: Trans_2 and Trans_3 share one numbering.
    c.exec(u"INSERT INTO Trans_3 (Asset_id, Trans_id, Emp_id, Date_out, Date_in)"
           " VALUES (1, 1, 12, 20250501, 20250515)"_s);
    QCOMPARE(custody::changeLocation(1, 2), QString());
    QCOMPARE(move(c), u"1 2 20250601 1 2"_s);
    QCOMPARE(assetValue(c, "Location_id"), u"2"_s);
    {
        // Moves the clock a month on for the second change. The row must still read 20250601
        // afterwards; a new row, or one dated again, would show 20250701.
        const clock::FixedClock later{QDateTime(QDate(2025, 7, 1), QTime(9, 0))};
        QCOMPARE(custody::changeLocation(1, 1), QString());
    }
    QCOMPARE(move(c), u"1 2 20250601 2 1"_s);
    QCOMPARE(assetValue(c, "Location_id"), u"1"_s);
    // Asset 1 is already at location 1. Had this been written as a move, the row would read from 1
    // to 1 and lose the earlier 2.
    QCOMPARE(custody::changeLocation(1, 1), QString());
    QCOMPARE(move(c), u"1 2 20250601 2 1"_s);
    // Asset 2 is at location 1 and has no Trans_2 row yet, so this covers the case where a
    // needless row would be inserted rather than changed.
    QCOMPARE(custody::changeLocation(2, 1), QString());
    QCOMPARE(count(c, u"Trans_2"_s, 2), 0);

    // Sets the state alone, with no hand-over row behind it: the refusal has to come from
    // Status_id.
    c.exec(u"UPDATE Assets SET Status_id = 1 WHERE Asset_id = 4"_s);
    QCOMPARE(custody::changeLocation(4, 1), u"Asset Not Avalable  :Checked out"_s);
    QCOMPARE(assetValue(c, "Location_id", 4), u"2"_s);
    QCOMPARE(count(c, u"Trans_2"_s, 4), 0);
}

// The first five rows sell asset 2, each with one bad value; customer 5 exists and customer 6 does
// not. The last is a complete sale of asset 4, which saleRefusals checks out beforehand. Prices
// are held as text and converted with Currency::fromString.
void tst_assetmoves::saleRefusals_data()
{
    QTest::addColumn<int>("asset");
    QTest::addColumn<int>("date");
    QTest::addColumn<int>("invoice");
    QTest::addColumn<int>("customer");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("no date") << 2 << 0 << 7 << 5 << "250"
                             << "Invalid date";
    QTest::newRow("no invoice") << 2 << 20250601 << 0 << 5 << "250"
                                << "Invalid invoice no ";
    QTest::newRow("no customer") << 2 << 20250601 << 7 << 0 << "250"
                                 << "pease select customer";
    QTest::newRow("no such customer") << 2 << 20250601 << 7 << 6 << "250"
                                      << "pease select customer";
    QTest::newRow("no price") << 2 << 20250601 << 7 << 5 << "0"
                              << "Invalid price";
    QTest::newRow("checked out") << 4 << 20250601 << 7 << 5 << "250"
                                 << "Asset Not Avalable  :Checked out";
}

void tst_assetmoves::saleRefusals()
{
    QFETCH(int, asset);
    QFETCH(int, date);
    QFETCH(int, invoice);
    QFETCH(int, customer);
    QFETCH(QString, price);
    QFETCH(QString, refusal);
    NV_SHARED_ASSET_MOVES(m_servers, server, s);
    db::Connection &c = server.db.connection();
    // Done for every data row, though it matters just to the one that sells asset 4.
    c.exec(u"UPDATE Assets SET Status_id = 1 WHERE Asset_id = 4"_s);
    const AssetSale sale{.assetId = asset,
                         .sellDate = date,
                         .invoice = invoice,
                         .custId = customer,
                         .price = Currency::fromString(price)};
    QCOMPARE(custody::sellAsset(sale), refusal);
    QCOMPARE(state(c, 2), 0);
    // Looks at the asset the row tried to sell, so for the last row it is asset 4 whose price and
    // customer must still be 0.
    QCOMPARE(assetValue(c, "Price", asset), u"0"_s);
    QCOMPARE(assetValue(c, "Cust_id", asset), u"0"_s);
}

// A complete sale writes its four columns and the state together; a sold asset's sale data
// change and it stays sold.
void tst_assetmoves::sale()
{
    NV_SHARED_ASSET_MOVES(m_servers, server, s);
    db::Connection &c = server.db.connection();
    AssetSale sale{.assetId = 2,
                   .sellDate = 20250601,
                   .invoice = 7,
                   .custId = 5,
                   .price = Currency::fromString(u"250.5")};
    QCOMPARE(custody::sellAsset(sale), QString());
    // Gathers three columns into one list; the expected values follow the order of the UNION ALL
    // parts: date, invoice, customer.
    QCOMPARE(column(c, u"SELECT Sell_date FROM Assets WHERE Asset_id = 2 UNION ALL"
                       " SELECT Invoice_2 FROM Assets WHERE Asset_id = 2 UNION ALL"
                       " SELECT Cust_id FROM Assets WHERE Asset_id = 2"_s),
             (QStringList{u"20250601"_s, u"7"_s, u"5"_s}));
    QCOMPARE(assetValue(c, "Price", 2), u"250.5"_s);
    QCOMPARE(state(c, 2), 2);
    // Asset 3 starts out sold. Here state 2 is accepted, whereas a hand-over or a removal of the
    // same asset is refused.
    sale.assetId = 3;
    sale.invoice = 8;
    QCOMPARE(custody::sellAsset(sale), QString());
    QCOMPARE(assetValue(c, "Invoice_2", 3), u"8"_s);
    QCOMPARE(state(c, 3), 2);
}

// The removed quantity must be above 0 and below the current one: of asset 1's 10 units, both 0
// and 10 are refused. Asset 4 has a single unit, so no quantity could satisfy that and it gets a
// message of its own.
void tst_assetmoves::removalRefusals_data()
{
    QTest::addColumn<int>("asset");
    QTest::addColumn<int>("date");
    QTest::addColumn<int>("qty");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("no date") << 1 << 0 << 2 << "Invalid Date";
    QTest::newRow("no such asset") << 99 << 20250601 << 1 << "Invalid asset name";
    QTest::newRow("sold") << 3 << 20250601 << 1 << "Asset must be available";
    QTest::newRow("one unit") << 4 << 20250601 << 1 << "Current Qty must be greater than one";
    QTest::newRow("the whole quantity") << 1 << 20250601 << 10 << "Invalid removed qty value";
    QTest::newRow("nothing removed") << 1 << 20250601 << 0 << "Invalid removed qty value";
    // 20241231 is the day before the schedule's first row, dated 20250101, so there is no period
    // the removal could fall in.
    QTest::newRow("before the schedule")
        << 1 << 20241231 << 2
        << "Transaction date is less that 1st depreciation date\nplease use Assets window";
}

void tst_assetmoves::removalRefusals()
{
    QFETCH(int, asset);
    QFETCH(int, date);
    QFETCH(int, qty);
    QFETCH(QString, refusal);
    NV_SHARED_ASSET_MOVES(m_servers, server, s);
    db::Connection &c = server.db.connection();
    AssetRemoval r = removal(asset, date, qty);
    // The check on its own and the save must answer with the same text, so that a caller who skips
    // the check is still refused.
    QCOMPARE(custody::removalRefusal(r), refusal);
    QCOMPARE(custody::saveRemoval(r), refusal);
    QCOMPARE(scalar(c, u"SELECT COUNT(*) FROM Trans_4"_s).toInt(), 0);
    // Asset 1's four rows of 225 must be untouched, whichever asset the data row names.
    QCOMPARE(schedule(c, "Amount"), test::repeated(u"225"_s, 4));
    QCOMPARE(assetValue(c, "Qty"), u"10"_s);
    QCOMPARE(assetValue(c, "Locked"), u"0"_s);
}

// 2 of 10 on 20250601, 2 more on 20250901 (the same period: R against the quantity row 1 stood
// for), one dated before that refused, and 1 after the last period (no schedule change).
void tst_assetmoves::removals()
{
    NV_SHARED_ASSET_MOVES(m_servers, server, s);
    db::Connection &c = server.db.connection();
    // 20250601 lies between row 1 (20250101) and row 2 (20260101), hence position 1: row 1 stays
    // as charged and rows 2 to 4 are computed again.
    AssetRemoval first = removal(1, 20250601, 2);
    QCOMPARE(custody::removalRefusal(first), QString());
    QCOMPARE(custody::saveRemoval(first), QString());
    QCOMPARE(first.transId, 1);
    QCOMPARE(first.position, 1);
    // Row 1 leaves a value of 775. For 8 of 10 units that is 775 x 0.8 = 620; less the new salvage
    // value of 80 it is 540, and a quarter of that is 135.
    QCOMPARE(schedule(c, "Amount"), (QStringList{u"225"_s, u"135"_s, u"135"_s, u"135"_s}));
    QCOMPARE(schedule(c, "Total"), (QStringList{u"225"_s, u"360"_s, u"495"_s, u"630"_s}));
    // Row 2 starts from the reduced 620, not from 775: 620 - 135 = 485, then 350 and 215. Total
    // runs on from row 1's unreduced 225: 225 + 135 = 360.
    QCOMPARE(schedule(c, "Cur_Val"), (QStringList{u"775"_s, u"485"_s, u"350"_s, u"215"_s}));
    QCOMPARE(schedule(c, "Trans_date"),
             (QStringList{u"20250101"_s, u"20260101"_s, u"20270101"_s, u"20280101"_s}));
    QCOMPARE(assetValue(c, "Qty"), u"8"_s);
    // The salvage value shrinks with the quantity: 100 x 8 / 10 = 80.
    QCOMPARE(assetValue(c, "Value_salvage"), u"80"_s);
    QCOMPARE(assetValue(c, "Locked"), u"1"_s);
    QCOMPARE(column(c, u"SELECT Trans_Pos FROM Trans_4 UNION ALL SELECT Locked FROM Trans_4"
                       " UNION ALL SELECT Trans_Date FROM Trans_4 UNION ALL"
                       " SELECT Removed_Qty FROM Trans_4"_s),
             (QStringList{u"1"_s, u"1"_s, u"20250601"_s, u"2"_s}));

    // Still between rows 1 and 2, so the reduction is taken from the 10 units behind row 1, not
    // from the 8 left: 775 x 6 / 10 = 465, less a salvage value of 60 is 405, and a quarter is
    // 101.25. Taking 6 / 10 of the already reduced rows would cut the first removal twice.
    AssetRemoval second = removal(1, 20250901, 2);
    QCOMPARE(custody::saveRemoval(second), QString());
    QCOMPARE(second.transId, 2);
    QCOMPARE(schedule(c, "Amount"),
             (QStringList{u"225"_s, u"101.25"_s, u"101.25"_s, u"101.25"_s}));
    QCOMPARE(schedule(c, "Total"), (QStringList{u"225"_s, u"326.25"_s, u"427.5"_s, u"528.75"_s}));
    QCOMPARE(schedule(c, "Cur_Val"),
             (QStringList{u"775"_s, u"363.75"_s, u"262.5"_s, u"161.25"_s}));
    QCOMPARE(assetValue(c, "Value_salvage"), u"60"_s);
    QCOMPARE(assetValue(c, "Qty"), u"6"_s);

    // Later than the first removal (20250601) but earlier than the second (20250901). Letting it
    // in would place it before a removal whose schedule has already been computed.
    AssetRemoval earlier = removal(1, 20250701, 1);
    QCOMPARE(custody::removalRefusal(earlier), u"Found Transactions with later date"_s);
    QCOMPARE(custody::saveRemoval(earlier), u"Found Transactions with later date"_s);

    // Past the last period, so position is 0 and no row is computed again. Qty still falls from 6
    // to 5, but the salvage value stays at 60 along with the schedule.
    AssetRemoval last = removal(1, 20290101, 1);
    QCOMPARE(custody::saveRemoval(last), QString());
    QCOMPARE(last.position, 0);
    QCOMPARE(schedule(c, "Cur_Val"),
             (QStringList{u"775"_s, u"363.75"_s, u"262.5"_s, u"161.25"_s}));
    QCOMPARE(assetValue(c, "Qty"), u"5"_s);
    QCOMPARE(assetValue(c, "Value_salvage"), u"60"_s);
    QCOMPARE(column(c, u"SELECT Trans_Pos FROM Trans_4 WHERE Trans_id = 3"_s),
             QStringList{u"0"_s});
}

// The server refuses a schedule row (or the removal row itself): nothing of the removal stays.
void tst_assetmoves::refusedScheduleRowKeepsAll()
{
    // One table per pass, so the failure strikes at two different writes of the same save. The
    // server and session are taken anew inside the loop, so the second pass starts from the
    // fixture's rows.
    for (const QString &table : {u"Trans_1"_s, u"Trans_4"_s}) {
        NV_SHARED_ASSET_MOVES(m_servers, server, s);
        db::Connection &c = server.db.connection();
        const test::RefusedRows refused(c, table);
        AssetRemoval r = removal(1, 20250601, 2);
        const QString error = custody::saveRemoval(r);
        // The text comes from the refusal set up on the server. Finding it in the error shows that
        // the save got as far as writing and was not stopped by one of its own checks.
        QVERIFY2(error.contains(u"row refused"_s), qPrintable(error));
        QCOMPARE(schedule(c, "Amount"), test::repeated(u"225"_s, 4));
        QCOMPARE(assetValue(c, "Qty"), u"10"_s);
        QCOMPARE(assetValue(c, "Value_salvage"), u"100"_s);
        QCOMPARE(assetValue(c, "Locked"), u"0"_s);
        QCOMPARE(scalar(c, u"SELECT COUNT(*) FROM Trans_4"_s).toInt(), 0);
    }
}

// Two rows per operation: one under the screen of the same name, where the save must pass, and one
// under Custody_status, where it must fail.
void tst_assetmoves::serverRights_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("allowed");
    for (const char *op :
         {"Asset_checkout", "Asset_checkin", "Loc_change", "Asset_sell", "Asset_Remove"}) {
        QTest::addRow("%s under its own rights", op) << op << op << true;
        QTest::addRow("%s under another list's rights", op) << "Custody_status" << op << false;
    }
}

// A non-administrator saves each of them under that screen's own rights only: under another
// list's rights nothing of the save is written.
void tst_assetmoves::serverRights()
{
    QFETCH(QString, screen);
    QFETCH(QString, operation);
    QFETCH(bool, allowed);
    NV_SHARED_ASSET_MOVES(m_servers, server, s);
    db::Connection &c = server.db.connection();
    // An open hand-over of asset 4 for the check-in case, with the matching state set below. It is
    // written over the test's connection, so the limited user's rights play no part.
    c.exec(u"INSERT INTO Trans_3 (Asset_id, Trans_id, Emp_id, Date_out, Date_in)"
           " VALUES (4, 1, 12, 20250520, 0)"_s);
    c.exec(u"UPDATE Assets SET Status_id = 1 WHERE Asset_id = 4"_s);
    // Ends the fixture's session before the limited user's own session is opened.
    s.session.reset();
    auto user = server.screenUserSession(screen);
    // Empties the user and the screen rights held on the client, so that the answer has to come
    // from the server.
    access::CurrentUser() = {};
    access::UserScreenRights().clear();
    QString error;
    // The part after FROM that finds what the save would write. It must match nothing beforehand:
    // the prepared hand-over of asset 4 has Date_in 0, so the check-in looks for Date_in =
    // 20250601.
    QString written;
    if (operation == u"Asset_checkout") {
        HandOver h{.assetId = 1, .empId = 12, .dateOut = 20250601};
        error = custody::saveCheckOut(h, 0);
        written = u"Trans_3 WHERE Asset_id = 1 AND Date_out = 20250601"_s;
    } else if (operation == u"Asset_checkin") {
        error = custody::saveCheckIn(
            {.assetId = 4, .transId = 1, .empId = 12, .dateOut = 20250520, .dateIn = 20250601});
        written = u"Trans_3 WHERE Asset_id = 4 AND Date_in = 20250601"_s;
    } else if (operation == u"Loc_change") {
        error = custody::changeLocation(1, 2);
        written = u"Trans_2 WHERE Asset_id = 1"_s;
    } else if (operation == u"Asset_sell") {
        error = custody::sellAsset({.assetId = 2,
                                    .sellDate = 20250601,
                                    .invoice = 7,
                                    .custId = 5,
                                    .price = Currency::fromUnits(250)});
        written = u"Assets WHERE Asset_id = 2 AND Status_id = 2"_s;
    } else {
        AssetRemoval r = removal(1, 20250601, 2);
        error = custody::saveRemoval(r);
        written = u"Trans_4 WHERE Asset_id = 1"_s;
    }
    // An error must appear exactly when the operation is not allowed; its text is shown if the
    // test fails.
    QVERIFY2(error.isEmpty() == allowed, qPrintable(error));
    QCOMPARE(scalar(c, u"SELECT COUNT(*) FROM "_s + written).toInt(), allowed ? 1 : 0);
    // A refused save leaves the asset as it was.
    if (!allowed) {
        // Asset 1's state covers the check-out, asset 4's the check-in, Qty the removal and
        // Location_id the move. A refused sale is already covered by the count above, which looks
        // for asset 2 with state 2.
        QCOMPARE(state(c, 1), 0);
        QCOMPARE(state(c, 4), 1);
        QCOMPARE(assetValue(c, "Qty"), u"10"_s);
        QCOMPARE(assetValue(c, "Location_id"), u"1"_s);
    }
}

// Asset 2 is checked out before the window opens. State filter 0 therefore leaves Laptop (1) and
// Desk (4), while -1 filters by no state and leaves the choice to the criteria.
void tst_assetmoves::picker_data()
{
    QTest::addColumn<bool>("arabic");
    QTest::addColumn<int>("stateFilter");
    QTest::addColumn<QString>("criteria");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("status"); // the first row's state as shown
    QTest::addColumn<int>("answer");
    // Takes available and sold assets, so Car (3) joins the list while the checked-out asset 2
    // stays out.
    const QString sale = u"(Status_id =0 or Status_id=2)"_s;
    QTest::newRow("available") << false << 0 << ""
                               << "" << false << QStringList{"Laptop", "Desk"} << "Available" << 1;
    QTest::newRow("available, Arabic")
        << true << 0 << ""
        << "" << false << QStringList{"Laptop", "Desk"} << "متاح" << 1;
    QTest::newRow("the sale's criteria")
        << false << -1 << sale << "" << false << QStringList{"Laptop", "Car", "Desk"}
        << "Available" << 1;
    QTest::newRow("part of the name in any case")
        << false << 0 << ""
        << "lap" << false << QStringList{"Laptop"} << "Available" << 1;
    QTest::newRow("inside the name")
        << false << -1 << sale << "ar" << false << QStringList{"Car"} << "Sold" << 3;
    // As a LIKE wildcard "%" would match every name. Taken as a plain character it matches none,
    // and Enter on the empty list must answer 0.
    QTest::newRow("wildcard is a character") << false << 0 << ""
                                             << "%" << false << QStringList() << "" << 0;
    QTest::newRow("cancel") << false << 0 << ""
                            << "" << true << QStringList{"Laptop", "Desk"} << "Available" << 0;
}

// The picker's real window: asset 2 checked out and asset 3 sold are hidden by the state
// filter; Enter answers the current row, Esc 0.
void tst_assetmoves::picker()
{
    QFETCH(bool, arabic);
    QFETCH(int, stateFilter);
    QFETCH(QString, criteria);
    QFETCH(QString, typed);
    QFETCH(bool, cancel);
    QFETCH(QStringList, listed);
    QFETCH(QString, status);
    NV_SHARED_ASSET_MOVES(m_servers, server, s);
    server.db.connection().exec(u"UPDATE Assets SET Status_id = 1 WHERE Asset_id = 2"_s);
    // Sets the application's global language direction for this row and puts the old one back when
    // the function ends, so later rows are not affected.
    const test::ScopedGlobal<bool> language{n47::IsRightToLeft, n47::SetRightToLeft, arabic};
    QStringList shown, states;
    test::DialogDriver<QDialog> driver;
    // Queued before PickAsset is called, because that call does not return until the window
    // closes. The columns are copied here while the window still exists and compared after it has
    // gone.
    driver.then([&](QDialog *d) {
        QCOMPARE(d->objectName(), u"Asset_Select"_s);
        if (!typed.isEmpty())
            d->findChild<QLineEdit *>(u"xName"_s)->setText(typed);
        shown = test::shownColumn(d, u"Asset_name"_s);
        // The state's text has a column per language, and the one shown depends on the direction
        // set above.
        states = test::shownColumn(d, arabic ? u"SNameA"_s : u"SnameE"_s);
        // True for the plain "available" row on SQLite alone, so the pictures are taken once and
        // not for every row and engine. An empty entry among the results fails the test.
        if (!arabic && stateFilter == 0 && typed.isEmpty() && !cancel
            && test::currentEngine() == db::Engine::SQLite)
            QVERIFY(!test::saveScreenshots(d, u"Asset_Select"_s).contains(QString()));
        QTest::keyClick(d, cancel ? Qt::Key_Escape : Qt::Key_Return);
    });
    // QTEST fetches the expected value from the "answer" column itself, which is why there is no
    // QFETCH for it.
    QTEST(custody::PickAsset(stateFilter, criteria), "answer");
    QVERIFY(driver.finished());
    QCOMPARE(shown, listed);
    // value(0) gives an empty string when nothing is listed, which is what the wildcard row
    // expects; at(0) would assert there.
    QCOMPARE(states.value(0), status);
}

} // namespace assetmoves_test

NV_TEST_MAIN(assetmoves_test::tst_assetmoves)
#include "tst_assetmoves.moc"
