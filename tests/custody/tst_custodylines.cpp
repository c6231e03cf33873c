// The in-process reservation of a custody line's fields: the loaded values release the old
// holder's reservation, the current values reserve for the edited holder.
#include "tests/custody/CustodyFixture.h"

#include "server/services/custody/CustodyPostings.h"
#include "tests/support/EditedLine.h"
#include "tests/support/InProcessSession.h"
#include "tests/support/TestMain.h"

namespace custodylines_test {

using namespace norvane;
using namespace norvane::test;

// Checks on a real database that one reservation call can act for either holder of an edited
// custody line. The test builds a line whose employee changes from 12 to 13, stores stock for 12,
// then calls the service twice with the same fields, and only the quantity and the old flag
// differ. The first call must clear the figures of employee 12, and the second must be refused for
// employee 13.
class TestCustodyLines : public QObject
{
    Q_OBJECT
private slots:
    // Qt runs each test function once per row added here, so the reservation is repeated for every
    // engine row.
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void reserve()
    {
        NV_TEST_DATABASE(db);
        n47::SetProgramHome(db.home().path());
        schema::createSchema(db.connection());
        addCustodyItems(db.connection());
        InProcessSession server(db);
        TTCustody custody(*server.session);

        // A line loaded for employee 12, then edited to employee 13.
        EditedLine line({{data::FieldType::Currency, "Firm_id"},
                         {data::FieldType::Currency, "Emp_id"},
                         {data::FieldType::Int16, "Store_id"},
                         {data::FieldType::String, "Custody_id"},
                         {data::FieldType::Int32, "Batch_id"},
                         {data::FieldType::Int32, "Exp_date"},
                         {data::FieldType::Int16, "Unit_id"}},
                        50, [](EditedLine &l, bool edited) {
                            l.f("Firm_id").setAsCurrency(units(3));
                            // Only the employee depends on the edited flag, so any difference
                            // between the two calls comes from the holder.
                            l.f("Emp_id").setAsCurrency(units(edited ? 13 : 12));
                            l.f("Store_id").setAsInteger(1);
                            l.f("Custody_id").setValue(QStringLiteral("C1"));
                            l.f("Batch_id").setAsInteger(0);
                            l.f("Exp_date").setAsInteger(0);
                            l.f("Unit_id").setAsInteger(1);
                        });
        const auto f = [&](const char *name) -> data::Field & { return line.f(name); };

        // The row belongs to employee 12, with 4 of 10 out and booked; this insert gives employee
        // 13 nothing.
        db.connection().exec(QStringLiteral(
            "INSERT INTO Custody_stock (Store_id, Firm_id, Emp_id, Custody_id, Batch_id, Exp_date,"
            " Qty_in, Qty_out, Qty_book) VALUES (1, 3, 12, 'C1', 0, 0, 10, 4, 4)"));
        const auto reserve = [&](Currency qty, bool old) {
            return server.writing([&] {
                return services::ReserveStock(custody, f("Firm_id"), f("Emp_id"), f("Store_id"),
                                              f("Custody_id"), f("Batch_id"), f("Exp_date"),
                                              f("Unit_id"), units(1), qty, old);
            });
        };
        // Minus 4 on the loaded values takes both Qty_out and Qty_book from 4 to 0.
        QVERIFY(reserve(units(-4), true));
        const db::Result r = db.connection().query(
            QStringLiteral("SELECT Qty_out, Qty_book FROM Custody_stock WHERE Emp_id = 12"));
        QCOMPARE(r.money(0, 0), Currency());
        QCOMPARE(r.money(0, 1), Currency());
        // The current values name employee 13, so even a quantity of 1 fails.
        QVERIFY(!reserve(units(1), false));
        // The refusal text is left on the same custody object that was passed to the call.
        QCOMPARE(custody.ErrorMsg,
                 QStringLiteral("[ReserveCustodyStock]\r\nOut of stock for item."));
    }
};

} // namespace custodylines_test

NV_TEST_GUILESS_MAIN(custodylines_test::TestCustodyLines)
#include "tst_custodylines.moc"
