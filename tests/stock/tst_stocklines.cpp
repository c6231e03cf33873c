// The in-process postings of a document line's fields, as document operations make them: the
// current values post the edited line, the loaded values take the old posting back.
#include "tests/stock/StockFixture.h"

#include "server/services/stock/ItemLedger.h"
#include "server/services/stock/Reservations.h"
#include "server/services/stock/StockPostings.h"
#include "tests/support/EditedLine.h"
#include "tests/support/InProcessSession.h"
#include "tests/support/TestMain.h"

namespace stocklines_test {

using namespace norvane;
using namespace norvane::test;

namespace {

// A line loaded as store 1, A1, dated 2024-02-10, then edited to store 2, A, dated 2024-03-05.
EditedLine editedLine()
{
    return EditedLine({{data::FieldType::Int16, "Store_id"},
                       {data::FieldType::String, "Item_id"},
                       {data::FieldType::Int32, "Batch_id"},
                       {data::FieldType::Int32, "Exp_date"},
                       {data::FieldType::Int16, "Unit_id"},
                       {data::FieldType::Date, "Trans_date"}},
                      15, [](EditedLine &line, bool edited) {
                          // The flag picks the state: false writes the loaded values, true the
                          // edited ones. Only store, item and date depend on it, so those three
                          // show which state a posting read.
                          line.f("Store_id").setAsInteger(edited ? 2 : 1);
                          line.f("Item_id").setValue(edited ? QStringLiteral("A")
                                                            : QStringLiteral("A1"));
                          line.f("Batch_id").setAsInteger(0);
                          line.f("Exp_date").setAsInteger(0);
                          line.f("Unit_id").setAsInteger(1);
                          // Dates are written as yyyymmdd integers, so 20240305 is 5 March 2024.
                          line.f("Trans_date").setAsInteger(edited ? 20240305 : 20240210);
                      });
}

} // namespace

class TestStockLines : public QObject
{
    Q_OBJECT
private slots:
    // Rows added here are global test data in Qt Test, so lines() runs once for each engine row.
    void initTestCase_data() { norvane::test::addEngineRows(); }
    // The steps build on each other: store 1 goes from 5 to 3 and store 2 from 3 to 2, and the
    // refusal further down relies on that last balance.
    void lines()
    {
        NV_TEST_DATABASE(db);
        n47::SetProgramHome(db.home().path());
        schema::createSchema(db.connection());
        addStockItems(db.connection());
        InProcessSession server(db);
        TTStock stock(*server.session);
        EditedLine line = editedLine();
        const auto writing = [&](auto &&call) { return server.writing(call); };
        const Currency one = units(1);

        // Receipts under the loaded key and the edited key.
        QVERIFY(writing([&] {
            // The fields are passed whole, not as values, so the closing true can select what was
            // loaded: this posts to store 1, A1, although the line now holds store 2, A.
            return services::AddToStock(stock, line.f("Store_id"), line.f("Item_id"),
                                        line.f("Batch_id"), line.f("Exp_date"), line.f("Unit_id"),
                                        one, units(5), Currency(), true);
        }));
        QVERIFY(writing([&] {
            // The store may also be a plain number. It has no loaded state, so it is paired here
            // with false, which reads the current values of the other fields.
            return services::AddToStock(stock, qint16(2), line.f("Item_id"), line.f("Batch_id"),
                                        line.f("Exp_date"), line.f("Unit_id"), one, units(3),
                                        Currency(), false);
        }));
        // Reads the table directly, past the services. Batch is not filtered, which works because
        // both states use batch 0 and leave one row per store and item.
        const auto balance = [&](int store, const QString &item) {
            return db.connection()
                .query(QStringLiteral("SELECT Qty_in - Qty_out FROM Items_stock"
                                      " WHERE Store_id = ? AND Item_id = ?"),
                       {store, item})
                .money(0, 0);
        };
        // Had the flag been ignored, both receipts would have landed on store 2, A, as 8.
        QCOMPARE(balance(1, "A1"), units(5));
        QCOMPARE(balance(2, "A"), units(3));

        // The old line's issue is taken back where it was; the new one goes to its own key.
        QVERIFY(writing([&] {
            // The flag selects the key only and does not turn the sign round: 2 units still leave,
            // taking A1 from 5 to 3.
            return services::RemoveFromStock(stock, line.f("Store_id"), line.f("Item_id"),
                                             line.f("Batch_id"), line.f("Exp_date"),
                                             line.f("Unit_id"), one, units(2), true);
        }));
        QVERIFY(writing([&] {
            // A reservation lowers this balance too, as it counts in Qty_out: 3 less 1 leaves 2.
            return services::ReserveStock(stock, line.f("Store_id"), line.f("Item_id"),
                                          line.f("Batch_id"), line.f("Exp_date"),
                                          line.f("Unit_id"), one, units(1), false);
        }));
        QCOMPARE(balance(1, "A1"), units(3));
        QCOMPARE(balance(2, "A"), units(2));
        // Asks for 3 where 2 are left, so the service must answer false.
        QVERIFY(!writing([&] {
            return services::RemoveFromStock(stock, qint16(2), line.f("Item_id"),
                                             line.f("Batch_id"), line.f("Exp_date"),
                                             line.f("Unit_id"), one, units(3), false);
        }));
        // The space after A matters: it tells the current item from the loaded A1.
        QVERIFY(
            stock.ErrorMsg.startsWith(QStringLiteral("[OuTfrxomStock]\r\nBalance of item (A ")));

        // The ledger month comes from the date: February for the old values, March for the new.
        writing([&] {
            services::UpdateItemLedger(stock, line.f("Store_id"), line.f("Item_id"),
                                       line.f("Trans_date"), units(4), Currency(), true);
            services::UpdateItemLedger(stock, qint16(2), line.f("Item_id"), line.f("Trans_date"),
                                       Currency(), units(1), false);
            return true;
        });
        // Sorting by store puts the loaded key in row 0 and the edited key in row 1.
        const db::Result r = db.connection().query(QStringLiteral(
            "SELECT Store_id, Item_id, Month_id, Qty_end FROM Items_ledger ORDER BY Store_id"));
        QCOMPARE(r.rowCount(), 2);
        QCOMPARE(r.text(0, 1), QStringLiteral("A1"));
        QCOMPARE(r.integer(0, 2), 2);
        QCOMPARE(r.money(0, 3), units(4));
        QCOMPARE(r.text(1, 1), QStringLiteral("A"));
        QCOMPARE(r.integer(1, 2), 3);
        // The ledger accepts a negative end, 0 in less 1 out, where the stock posting above
        // refused a shortage.
        QCOMPARE(r.money(1, 3), units(-1));
    }
};

} // namespace stocklines_test

NV_TEST_GUILESS_MAIN(stocklines_test::TestStockLines)
#include "tst_stocklines.moc"
