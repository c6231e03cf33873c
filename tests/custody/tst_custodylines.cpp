// The in-process reservation of a custody line's fields: the loaded values release the old
// holder's reservation, the current values reserve for the edited holder.
#include "tests/custody/CustodyFixture.h"

#include "platform/data/DataSet.h"
#include "platform/rpc/ServerCore.h"
#include "server/foundation/container/SessionConnection.h"
#include "server/services/custody/CustodyPostings.h"

using namespace norvane;
using namespace norvane::test;

class TestCustodyLines : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void reserve()
    {
        NV_TEST_DATABASE(db);
        n47::SetProgramHome(db.home().path());
        schema::createSchema(db.connection());
        addCustodyItems(db.connection());
        rpc::Registry registry;
        rpc::ServerCore core(registry, {});
        const db::ConnectParams params = db.params();
        core.databaseFactory = [params](rpc::Session &) {
            auto conn = std::make_unique<n47::Tk47AdoConnection>();
            conn->SetConnectParams(params);
            conn->Open();
            return std::make_unique<SessionConnection>(std::move(conn));
        };
        rpc::Session session(core, QStringLiteral("s"), rpc::Transport::Tcp);
        TTCustody custody(session);

        // A line loaded for employee 12, then edited to employee 13.
        data::DataSet lines;
        for (const auto &[type, name] : std::initializer_list<std::pair<data::FieldType, QString>>{
                 {data::FieldType::Currency, "Firm_id"},
                 {data::FieldType::Currency, "Emp_id"},
                 {data::FieldType::Int16, "Store_id"},
                 {data::FieldType::String, "Custody_id"},
                 {data::FieldType::Int32, "Batch_id"},
                 {data::FieldType::Int32, "Exp_date"},
                 {data::FieldType::Int16, "Unit_id"}})
            lines.addField(type, name, type == data::FieldType::String ? 50 : 0);
        lines.createDataSet();
        const auto f = [&](const char *name) -> data::Field & {
            return *lines.fieldByName(QString::fromLatin1(name));
        };
        const auto set = [&](int emp) {
            f("Firm_id").setAsCurrency(units(3));
            f("Emp_id").setAsCurrency(units(emp));
            f("Store_id").setAsInteger(1);
            f("Custody_id").setValue(QStringLiteral("C1"));
            f("Batch_id").setAsInteger(0);
            f("Exp_date").setAsInteger(0);
            f("Unit_id").setAsInteger(1);
        };
        lines.append();
        set(12);
        lines.post();
        lines.mergeChangeLog();
        lines.edit();
        set(13);
        lines.post();

        db.connection().exec(QStringLiteral(
            "INSERT INTO Custody_stock (Store_id, Firm_id, Emp_id, Custody_id, Batch_id, Exp_date,"
            " Qty_in, Qty_out, Qty_book) VALUES (1, 3, 12, 'C1', 0, 0, 10, 4, 4)"));
        const auto reserve = [&](Currency qty, bool old) {
            return session.runWriting([&] {
                return services::ReserveStock(custody, f("Firm_id"), f("Emp_id"), f("Store_id"),
                                              f("Custody_id"), f("Batch_id"), f("Exp_date"),
                                              f("Unit_id"), units(1), qty, old);
            });
        };
        QVERIFY(reserve(units(-4), true));
        const db::Result r = db.connection().query(
            QStringLiteral("SELECT Qty_out, Qty_book FROM Custody_stock WHERE Emp_id = 12"));
        QCOMPARE(r.money(0, 0), Currency());
        QCOMPARE(r.money(0, 1), Currency());
        QVERIFY(!reserve(units(1), false));
        QCOMPARE(custody.ErrorMsg,
                 QStringLiteral("[ReserveCustodyStock]\r\nOut of stock for item."));
    }
};

QTEST_GUILESS_MAIN(TestCustodyLines)
#include "tst_custodylines.moc"
