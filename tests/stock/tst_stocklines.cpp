// The in-process postings of a document line's fields, as document operations make them: the
// current values post the edited line, the loaded values take the old posting back.
#include "tests/stock/StockFixture.h"

#include "platform/data/DataSet.h"
#include "platform/rpc/ServerCore.h"
#include "server/foundation/container/SessionConnection.h"
#include "server/services/stock/ItemLedger.h"
#include "server/services/stock/Reservations.h"
#include "server/services/stock/StockPostings.h"

using namespace norvane;
using namespace norvane::test;

namespace {

// A line loaded as store 1, A1, dated 2024-02-10, then edited to store 2, A, dated 2024-03-05.
struct EditedLine {
    EditedLine()
    {
        for (const auto &[type, name] : std::initializer_list<std::pair<data::FieldType, QString>>{
                 {data::FieldType::Int16, "Store_id"},
                 {data::FieldType::String, "Item_id"},
                 {data::FieldType::Int32, "Batch_id"},
                 {data::FieldType::Int32, "Exp_date"},
                 {data::FieldType::Int16, "Unit_id"},
                 {data::FieldType::Date, "Trans_date"}})
            lines.addField(type, name, type == data::FieldType::String ? 15 : 0);
        lines.createDataSet();
        lines.append();
        set(1, "A1", 20240210);
        lines.post();
        lines.mergeChangeLog();
        lines.edit();
        set(2, "A", 20240305);
        lines.post();
    }
    void set(int store, const QString &item, int date)
    {
        f("Store_id").setAsInteger(store);
        f("Item_id").setValue(item);
        f("Batch_id").setAsInteger(0);
        f("Exp_date").setAsInteger(0);
        f("Unit_id").setAsInteger(1);
        f("Trans_date").setAsInteger(date);
    }
    data::Field &f(const char *name) { return *lines.fieldByName(QString::fromLatin1(name)); }

    data::DataSet lines;
};

} // namespace

class TestStockLines : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void lines()
    {
        NV_TEST_DATABASE(db);
        n47::SetProgramHome(db.home().path());
        schema::createSchema(db.connection());
        addStockItems(db.connection());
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
        TTStock stock(session);
        EditedLine line;
        const auto writing = [&](auto &&call) { return session.runWriting(call); };
        const Currency one = units(1);

        // Receipts under the loaded key and the edited key.
        QVERIFY(writing([&] {
            return services::AddToStock(stock, line.f("Store_id"), line.f("Item_id"),
                                        line.f("Batch_id"), line.f("Exp_date"), line.f("Unit_id"),
                                        one, units(5), Currency(), true);
        }));
        QVERIFY(writing([&] {
            return services::AddToStock(stock, qint16(2), line.f("Item_id"), line.f("Batch_id"),
                                        line.f("Exp_date"), line.f("Unit_id"), one, units(3),
                                        Currency(), false);
        }));
        const auto balance = [&](int store, const QString &item) {
            return db.connection()
                .query(QStringLiteral("SELECT Qty_in - Qty_out FROM Items_stock"
                                      " WHERE Store_id = ? AND Item_id = ?"),
                       {store, item})
                .money(0, 0);
        };
        QCOMPARE(balance(1, "A1"), units(5));
        QCOMPARE(balance(2, "A"), units(3));

        // The old line's issue is taken back where it was; the new one goes to its own key.
        QVERIFY(writing([&] {
            return services::RemoveFromStock(stock, line.f("Store_id"), line.f("Item_id"),
                                             line.f("Batch_id"), line.f("Exp_date"),
                                             line.f("Unit_id"), one, units(2), true);
        }));
        QVERIFY(writing([&] {
            return services::ReserveStock(stock, line.f("Store_id"), line.f("Item_id"),
                                          line.f("Batch_id"), line.f("Exp_date"),
                                          line.f("Unit_id"), one, units(1), false);
        }));
        QCOMPARE(balance(1, "A1"), units(3));
        QCOMPARE(balance(2, "A"), units(2));
        QVERIFY(!writing([&] {
            return services::RemoveFromStock(stock, qint16(2), line.f("Item_id"),
                                             line.f("Batch_id"), line.f("Exp_date"),
                                             line.f("Unit_id"), one, units(3), false);
        }));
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
        const db::Result r = db.connection().query(QStringLiteral(
            "SELECT Store_id, Item_id, Month_id, Qty_end FROM Items_ledger ORDER BY Store_id"));
        QCOMPARE(r.rowCount(), 2);
        QCOMPARE(r.text(0, 1), QStringLiteral("A1"));
        QCOMPARE(r.integer(0, 2), 2);
        QCOMPARE(r.money(0, 3), units(4));
        QCOMPARE(r.text(1, 1), QStringLiteral("A"));
        QCOMPARE(r.integer(1, 2), 3);
        QCOMPARE(r.money(1, 3), units(-1));
    }
};

QTEST_GUILESS_MAIN(TestStockLines)
#include "tst_stocklines.moc"
