// The stock posting routines against the real stock service, on both engines: the two modes and
// the store variants, the server's refusal text, the document transaction around a save, price
// maintenance with its questions, and the item and unit checks.
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/stock/StockPosting.h"
#include "common/shared/Criteria.h"
#include "platform/data/DataSet.h"
#include "platform/ui/PromptBlock.h"
#include "tests/stockscreens/StockScreenFixture.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/SharedServers.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace stockposting_test {

using namespace norvane;
using norvane::data::DataSet;
using norvane::data::FieldType;
using norvane::dataaccess::DocumentTransaction;
using norvane::dataaccess::DocumentTransactionError;
using norvane::shared::TTrans_b;
using norvane::stock::StockRefusal;

namespace {

Currency units(qint64 n)
{
    return Currency::fromUnits(n);
}
Currency dec(const char *text)
{
    return Currency::fromString(QString::fromLatin1(text));
}

// One saved document line as a screen's grid holds it: store 1, item AB-12X, unit 1, dated
// 20240115; edit() then changes the date to 20240215 without posting (its old value stays).
struct Line {
    DataSet ds;
    Line()
    {
        ds.addField(FieldType::Int32, QStringLiteral("Store_id"));
        ds.addField(FieldType::String, QStringLiteral("Item_id"), 30);
        ds.addField(FieldType::Int32, QStringLiteral("Batch_ID"));
        ds.addField(FieldType::Int32, QStringLiteral("Exp_date"));
        ds.addField(FieldType::Int16, QStringLiteral("Unit_id"));
        ds.addField(FieldType::Int32, QStringLiteral("Trans_date"));
        ds.addField(FieldType::Int32, QStringLiteral("Trans_id"));
        ds.createDataSet();
        ds.append();
        f("Store_id")->setAsInteger(1);
        f("Item_id")->setAsString(QStringLiteral("AB-12X"));
        f("Batch_ID")->setAsInteger(0);
        f("Exp_date")->setAsInteger(0);
        f("Unit_id")->setAsInteger(1);
        f("Trans_date")->setAsInteger(20240115);
        f("Trans_id")->setAsInteger(4);
        ds.post();
        ds.mergeChangeLog();
    }
    void edit()
    {
        ds.edit();
        f("Trans_date")->setAsInteger(20240215);
    }
    data::Field *f(const char *name) const { return ds.fieldByName(QString::fromLatin1(name)); }
    bool add(Currency qty, const TTrans_b &old = {}, bool useOld = false)
    {
        return stock::AddLineToStock(f("Store_id"), f("Item_id"), f("Batch_ID"), f("Exp_date"),
                                     f("Unit_id"), units(1), qty, {}, old, useOld);
    }
    bool remove(Currency qty)
    {
        return stock::RemoveLineFromStock(f("Store_id"), f("Item_id"), f("Batch_ID"),
                                          f("Exp_date"), f("Unit_id"), units(1), qty, {}, false);
    }
    void book(Currency in, Currency out, const TTrans_b &old = {}, bool useOld = false)
    {
        stock::UpdateLineItemLedger(f("Store_id"), f("Item_id"), f("Trans_date"), in, out, old,
                                    useOld);
    }
};

// The snapshot of the line as it was: store 2, dated 20240301.
TTrans_b snapshot()
{
    TTrans_b old;
    old.Store_id = 2;
    old.Item_id = QStringLiteral("AB-12X");
    old.Unit_id = 1;
    old.Trans_Date = 20240301;
    return old;
}

QString text(const char *s)
{
    return QString::fromUtf8(s);
}

} // namespace

class tst_stockposting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }
    void modesAndStoreVariants_data() { test::addStockTransportRows(); }
    void modesAndStoreVariants();
    void refusalCarriesTheServerText_data() { test::addStockTransportRows(); }
    void refusalCarriesTheServerText();
    void bracketSavesWholeOrNothing_data() { test::addStockTransportRows(); }
    void bracketSavesWholeOrNothing();
    void beginTravelsWithTheFirstCall_data() { test::addStockTransportRows(); }
    void beginTravelsWithTheFirstCall();
    void sessionEndingInABracketLeavesNothing();
    void cashSaveRefusedAtCommit_data() { test::addStockTransportRows(); }
    void cashSaveRefusedAtCommit();
    void stockSaveJudgedAtCommit_data() { test::addStockTransportRows(); }
    void stockSaveJudgedAtCommit();
    void linesInOneCall();
    void otherRoutinesAnswerTheServer();
    void maintainItemPrices();
    void checksAndLookups();
    void itemAndUnitFacts();

private:
    // One server per engine; the samples, the postings (with the logs the database keeps of
    // them) and what the session writes are put back before each case.
    test::SharedServers<test::StockScreenServer> m_servers{test::securityDatabase(),
                                                           test::stockScreenTables()};
};

void tst_stockposting::modesAndStoreVariants()
{
    QFETCH(QString, transport);
    NV_SHARED_SERVER(server, m_servers);
    server.seedStockSamples();
    auto session = server.adminSession(transport);
    // The settings as the login loaded them.
    QCOMPARE(shared::SetupData().UseExpireDate, false);
    QCOMPARE(shared::SetupData().UseDefaultStore, false);
    QCOMPARE(shared::SetupData().Show_Del_Document, false);
    QCOMPARE(shared::SetupData().TaxPercent, units(15));
    QCOMPARE(access::CurrentUser().User_ID, 2);
    ui::ScopedAnswerer answers;
    Line line;
    line.edit();
    const TTrans_b old = snapshot();

    // Old values, store field: the snapshot's store.
    QVERIFY(line.add(units(5), old, true));
    QCOMPARE(server.stockRow(2, "AB-12X"), (QList<Currency>{units(5), units(0)}));
    QVERIFY(server.stockRow(1, "AB-12X").isEmpty());
    // Old values, store number: the number passed.
    QVERIFY(stock::AddLineToStock(1, line.f("Item_id"), line.f("Batch_ID"), line.f("Exp_date"),
                                  line.f("Unit_id"), units(1), units(5), {}, old, true));
    QCOMPARE(server.stockRow(1, "AB-12X"), (QList<Currency>{units(5), units(0)}));
    // Current mode: the line's store.
    QVERIFY(line.add(units(2)));
    QCOMPARE(server.stockRow(1, "AB-12X"), (QList<Currency>{units(7), units(0)}));

    // Old values ledger: the date field's old value (2024/1), not the snapshot's date
    // (2024/3) nor the field's new value (2024/2); the snapshot's store.
    line.book(units(5), {}, old, true);
    QCOMPARE(server.ledgerRow(2, "AB-12X", 2024, 1), (QList<Currency>{units(5), units(0)}));
    QCOMPARE(server.count("Items_ledger", "Month_id <> 1"), 0);
    // The store-number variant books to the store passed, the month of the current date.
    stock::UpdateLineItemLedger(1, line.f("Item_id"), line.f("Trans_date"), {}, units(3), old,
                                false);
    QCOMPARE(server.ledgerRow(1, "AB-12X", 2024, 2), (QList<Currency>{units(0), units(3)}));

    // A quantity of 0 succeeds and changes no stock row.
    const qint64 rows = server.count("Items_stock");
    QVERIFY(stock::AddLineToStock(3, line.f("Item_id"), line.f("Batch_ID"), line.f("Exp_date"),
                                  line.f("Unit_id"), units(1), {}, {}, TTrans_b(), true));
    QVERIFY(line.remove({}));
    QCOMPARE(server.count("Items_stock"), rows);
    QCOMPARE(server.stockRow(1, "AB-12X"), (QList<Currency>{units(7), units(0)}));
    QCOMPARE(answers.count(), 0);
}

void tst_stockposting::refusalCarriesTheServerText()
{
    QFETCH(QString, transport);
    NV_SHARED_SERVER(server, m_servers);
    server.seedStockSamples();
    auto session = server.adminSession(transport);
    ui::ScopedAnswerer answers;
    Line line;
    QVERIFY(line.add(units(29)));
    QString refusal;
    try {
        line.remove(units(30));
        QFAIL("the removal was not refused");
    } catch (const StockRefusal &e) {
        refusal = e.text();
        QCOMPARE(QString::fromUtf8(e.what()), refusal);
    }
    QVERIFY2(refusal.contains(QLatin1String("AB-12X")) && refusal.contains(QLatin1String("Widget"))
                 && refusal.contains(QLatin1String("29")),
             qPrintable(refusal));
    QCOMPARE(server.stockRow(1, "AB-12X"), (QList<Currency>{units(29), units(0)}));
    // The routine shows nothing; whoever catches it does.
    QCOMPARE(answers.count(), 0);
    StockRefusal(refusal).show();
    QCOMPARE(answers.last().text, refusal);
    QCOMPARE(answers.last().kind, ui::PromptKind::Error);
}

void tst_stockposting::bracketSavesWholeOrNothing()
{
    QFETCH(QString, transport);
    NV_SHARED_SERVER(server, m_servers);
    server.seedStockSamples();
    auto session = server.adminSession(transport);
    ui::ScopedAnswerer answers;
    Line line;
    QVERIFY(line.add(units(10)));
    line.book(units(10), {});
    const auto stockBefore = server.stockRow(1, "AB-12X");
    const auto ledgerBefore = server.ledgerRow(1, "AB-12X", 2024, 1);

    QString shown;
    try {
        DocumentTransaction trans;
        QVERIFY(trans.isOpen());
        QVERIFY(DocumentTransaction::isOpenOnCurrentSession());
        // One at a time per session.
        QVERIFY_THROWS_EXCEPTION(DocumentTransactionError, DocumentTransaction());
        // No box while it is open.
        QVERIFY_THROWS_EXCEPTION(ui::PromptBlocked, stock::CheckItemExists("NOPE", true));
        QVERIFY(line.add(units(36)));
        line.book(units(36), {});
        line.remove(units(50));
        trans.commit();
        QFAIL("the removal was not refused");
    } catch (const StockRefusal &e) {
        // Rolled back by now: the box may show.
        QVERIFY(!DocumentTransaction::isOpenOnCurrentSession());
        e.show();
        shown = e.text();
    }
    QCOMPARE(answers.count(), 1);
    QCOMPARE(answers.last().text, shown);
    QCOMPARE(server.stockRow(1, "AB-12X"), stockBefore);
    QCOMPARE(server.ledgerRow(1, "AB-12X", 2024, 1), ledgerBefore);

    // A committed bracket keeps its work; a new one can begin after it.
    {
        DocumentTransaction trans;
        QVERIFY(line.add(units(36)));
        line.book(units(36), {});
        trans.commit();
        QVERIFY(!trans.isOpen());
    }
    QCOMPARE(server.stockRow(1, "AB-12X"), (QList<Currency>{units(46), units(0)}));
    QCOMPARE(server.ledgerRow(1, "AB-12X", 2024, 1), (QList<Currency>{units(46), units(0)}));
    // An exception of any kind rolls back.
    try {
        DocumentTransaction trans;
        QVERIFY(line.add(units(4)));
        throw std::runtime_error("screen failed");
    } catch (const std::runtime_error &) {
    }
    QCOMPARE(server.stockRow(1, "AB-12X"), (QList<Currency>{units(46), units(0)}));
}

// A bracket's begin travels with its first call. A bracket without a call commits and rolls
// back without one; a second bracket is refused before anything is sent; a first call that
// fails leaves nothing open or written, and the bracket's next call begins it.
void tst_stockposting::beginTravelsWithTheFirstCall()
{
    QFETCH(QString, transport);
    NV_SHARED_SERVER(server, m_servers);
    server.seedStockSamples();
    auto session = server.adminSession(transport);
    test::CountingClient &client = *session->client;
    ui::ScopedAnswerer answers;
    Line line;
    const QJsonArray unreadable = remote::WriteRecords<stock::StockLine>(
        {{QStringLiteral("AB-12X"), 0, 0, 1, units(1), units(1), {}, 20240115}});

    const int before = client.calls;
    {
        DocumentTransaction committed;
        QVERIFY_THROWS_EXCEPTION(DocumentTransactionError, DocumentTransaction());
        committed.commit();
        DocumentTransaction rolledBack;
        rolledBack.rollback();
        DocumentTransaction left;
    }
    QCOMPARE(client.calls, before);
    QVERIFY(!client.beginPending());

    {
        DocumentTransaction trans;
        QVERIFY_THROWS_EXCEPTION(rpc::RemoteError,
                                 access::StockClient().DoAddLinesToStock("1;", unreadable));
        trans.rollback();
    }
    QCOMPARE(client.calls, before + 1);
    QCOMPARE(client.begins, QList<qsizetype>{before});
    QCOMPARE(server.count("Items_stock"), 0);

    {
        DocumentTransaction trans;
        QVERIFY_THROWS_EXCEPTION(rpc::RemoteError,
                                 access::StockClient().DoAddLinesToStock("1;", unreadable));
        QVERIFY(line.add(units(36)));
        line.book(units(36), {});
        trans.commit();
    }
    QCOMPARE(client.methods.mid(before + 1),
             (QStringList{QStringLiteral("TTStock.DoAddLinesToStock"),
                          QStringLiteral("TTStock.DoAddToStock"),
                          QStringLiteral("TTStock.DoUpdateItemLedger"),
                          QStringLiteral("TMethodAdmin.CommitTrans")}));
    QCOMPARE(client.begins, (QList<qsizetype>{before, before + 1, before + 2}));
    QCOMPARE(server.stockRow(1, "AB-12X"), (QList<Currency>{units(36), units(0)}));
    QCOMPARE(server.ledgerRow(1, "AB-12X", 2024, 1), (QList<Currency>{units(36), units(0)}));
    QCOMPARE(answers.count(), 0);
}

void tst_stockposting::linesInOneCall()
{
    NV_SHARED_SERVER(server, m_servers);
    server.seedStockSamples();
    auto session = server.adminSession();
    ui::ScopedAnswerer answers;
    const auto line = [](Currency qty, int date) {
        return stock::StockLine{QStringLiteral("AB-12X"), 0, 0, 2, units(12), qty, {}, date};
    };
    // Each line into stock and into its own ledger month; the later month carries the earlier.
    QVERIFY(stock::AddLinesToStock(1, {line(units(24), 20240115), line(dec("1.5"), 20240210)}));
    QCOMPARE(server.stockRow(1, "AB-12X"), (QList<Currency>{dec("25.5"), units(0)}));
    QCOMPARE(server.ledgerRow(1, "AB-12X", 2024, 1), (QList<Currency>{units(24), units(0)}));
    QCOMPARE(server.ledgerRow(1, "AB-12X", 2024, 2), (QList<Currency>{dec("1.5"), units(0)}));
    QCOMPARE(server.count("Items_ledger", "Month_id = 2 AND Qty_start = 24"), 1);

    // A refused last line leaves nothing of the call, the earlier lines included.
    try {
        stock::AddLinesToStock(1, {line(units(4), 20240115), line(units(-40), 20240115)});
        QFAIL("the reversal was not refused");
    } catch (const StockRefusal &e) {
        QVERIFY2(e.text().contains(QLatin1String("AB-12X")), qPrintable(e.text()));
    }
    QCOMPARE(server.stockRow(1, "AB-12X"), (QList<Currency>{dec("25.5"), units(0)}));
    QCOMPARE(server.ledgerRow(1, "AB-12X", 2024, 1), (QList<Currency>{units(24), units(0)}));
    // A list the server cannot read, and a store that is no number, fail the call.
    QJsonArray badQty = remote::WriteRecords<stock::StockLine>({line(units(1), 20240115)});
    QJsonObject row = badQty.at(0).toObject();
    row.insert(QStringLiteral("Qty"), QStringLiteral("x"));
    badQty.replace(0, row);
    for (const auto &[store, lines] :
         {std::pair<QString, QJsonValue>{"1", badQty},
          {"1", QJsonObject()},
          {"1;", remote::WriteRecords<stock::StockLine>({line(units(1), 20240115)})}})
        QVERIFY_THROWS_EXCEPTION(rpc::Error,
                                 access::StockClient().DoAddLinesToStock(store, lines));
    QCOMPARE(server.stockRow(1, "AB-12X"), (QList<Currency>{dec("25.5"), units(0)}));
    QVERIFY(stock::AddLinesToStock(1, {}));
    QCOMPARE(answers.count(), 0);
}

void tst_stockposting::sessionEndingInABracketLeavesNothing()
{
    NV_SHARED_SERVER(server, m_servers);
    server.seedStockSamples();
    {
        auto session = server.adminSession();
        ui::ScopedAnswerer answers;
        Line line;
        QVERIFY(access::MethodAdminClient().BeginTrans());
        QVERIFY(line.add(units(36)));
        line.book(units(36), {});
        session->client->close();
    }
    // The server rolls the session's transaction back when the session ends.
    QTRY_VERIFY(server.count("Items_stock") == 0 && server.count("Items_ledger") == 0);
    auto again = server.adminSession();
    Line line;
    QVERIFY(line.add(units(1)));
    QCOMPARE(server.stockRow(1, "AB-12X"), (QList<Currency>{units(1), units(0)}));
}

// A save whose cash postings together overdraw the box is refused at its commit: the screen
// hears the server's refusal, not the rollback of a transaction the server has already ended;
// nothing stays, and the next save begins afresh.
void tst_stockposting::cashSaveRefusedAtCommit()
{
    QFETCH(QString, transport);
    NV_SHARED_SERVER(server, m_servers);
    auto session = server.adminSession(transport);
    ui::ScopedAnswerer answers;
    auto &cash = access::CashLedgerClient();
    QVERIFY(cash.UpdateCashLedger(20240110, 20240110, units(10), Currency(), false, false));
    const auto withdraw = [&](qint32 date, Currency amount) {
        if (!cash.UpdateCashLedger(date, date, Currency(), amount, false, false))
            throw std::runtime_error("refused as it posted");
    };
    QCOMPARE(dataaccess::inTransaction([&] {
                 withdraw(20240115, units(6));
                 withdraw(20240215, units(6));
             }),
             QStringLiteral("Cash becomes negative amount. Can' T Continue this process."));
    QVERIFY(!DocumentTransaction::isOpenOnCurrentSession());
    QCOMPARE(server.count("Cash_ledger"), 1);
    QCOMPARE(dataaccess::inTransaction([&] {
                 withdraw(20240115, units(4));
                 withdraw(20240215, units(6));
             }),
             QString());
    QCOMPARE(server.count("Cash_ledger"), 2);
    QCOMPARE(answers.count(), 0);
}

// Inside a save a receipt taken back is judged at the save's commit on its net effect: taken
// back beyond the balance and then replaced, it goes through; taken back and replaced by less,
// the save is refused whole at the commit, with the text naming the item, and nothing stays.
void tst_stockposting::stockSaveJudgedAtCommit()
{
    QFETCH(QString, transport);
    NV_SHARED_SERVER(server, m_servers);
    server.seedStockSamples();
    auto session = server.adminSession(transport);
    ui::ScopedAnswerer answers;
    Line line;
    QVERIFY(line.add(units(10)));
    QVERIFY(line.remove(units(4)));
    const auto posted = [](bool ok) {
        if (!ok)
            throw std::runtime_error("refused as it posted");
    };
    QCOMPARE(dataaccess::inTransaction([&] {
                 posted(line.add(units(-10)));
                 posted(line.add(units(12)));
             }),
             QString());
    QCOMPARE(server.stockRow(1, "AB-12X"), (QList<Currency>{units(12), units(4)}));

    const QString refusal = dataaccess::inTransaction([&] {
        posted(line.add(units(-12)));
        posted(line.add(units(3)));
    });
    QVERIFY2(refusal.contains(QLatin1String("AB-12X"))
                 && refusal.contains(QLatin1String("Widget")),
             qPrintable(refusal));
    QVERIFY(!DocumentTransaction::isOpenOnCurrentSession());
    QCOMPARE(server.stockRow(1, "AB-12X"), (QList<Currency>{units(12), units(4)}));
    // Alone, outside a save, a take-back is refused as it posts.
    QVERIFY_THROWS_EXCEPTION(StockRefusal, line.add(units(-12)));
    QCOMPARE(server.stockRow(1, "AB-12X"), (QList<Currency>{units(12), units(4)}));
    QCOMPARE(answers.count(), 0);
}

void tst_stockposting::otherRoutinesAnswerTheServer()
{
    NV_SHARED_SERVER(server, m_servers);
    server.seedStockSamples();
    auto session = server.adminSession();
    ui::ScopedAnswerer answers;
    Line line;
    QVERIFY(line.add(units(10)));
    // Reservations: within the free balance, then refused without a message.
    QVERIFY(stock::ReserveLineStock(line.f("Store_id"), line.f("Item_id"), line.f("Batch_ID"),
                                    line.f("Exp_date"), line.f("Unit_id"), units(1), units(4), {},
                                    false));
    QVERIFY(!stock::ReserveLineStock(line.f("Store_id"), line.f("Item_id"), line.f("Batch_ID"),
                                     line.f("Exp_date"), line.f("Unit_id"), units(1), units(7), {},
                                     false));
    // A purchase-order line that does not exist: false, no message.
    QVERIFY(!stock::UpdateLinePurchaseOrder(line.f("Store_id"), line.f("Trans_id"),
                                            line.f("Item_id"), units(1), {}, false));
    // A receipt moved from store 2 (the header snapshot) to store 1 (the header's field).
    db::Connection &c = server.db.connection();
    c.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_id, Trans_date,"
                          " User_id) VALUES (2, 1, 4, 20240115, 2)"));
    c.exec(QStringLiteral("INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id,"
                          " Batch_id, Exp_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out,"
                          " Trans_date) VALUES (2, 1, 4, 1, 'AB-12X', 0, 0, 1, 1, 3, 3, 0,"
                          " 20240115)"));
    QVERIFY(stock::AddLineToStock(2, line.f("Item_id"), line.f("Batch_ID"), line.f("Exp_date"),
                                  line.f("Unit_id"), units(1), units(3), {}, {}, false));
    shared::TTrans_a header;
    header.Store_id = 2;
    QVERIFY(stock::MoveReceiptToStore(line.f("Store_id"), 1, 4, header));
    auto balance = [&](int store) {
        const auto row = server.stockRow(store, "AB-12X");
        return row.isEmpty() ? Currency() : row.at(0) - row.at(1);
    };
    QCOMPARE(balance(2), units(0));
    QCOMPARE(server.stockRow(1, "AB-12X").value(0), units(13));
    QCOMPARE(answers.count(), 0);
}

void tst_stockposting::maintainItemPrices()
{
    NV_SHARED_SERVER(server, m_servers);
    server.seedStockSamples();
    auto session = server.adminSession();
    db::Connection &c = server.db.connection();
    auto unitPrices = [&] {
        const db::Result r = c.query(QStringLiteral("SELECT Cost, Price FROM Items_units WHERE"
                                                    " Item_id = 'AB-12X' AND Unit_id = 2"));
        return QList<Currency>{r.money(0, 0), r.money(0, 1)};
    };
    const QString item = QStringLiteral("AB-12X");
    {
        // Stored 0: set without a question.
        ui::ScopedAnswerer answers;
        stock::MaintainItemPrices(item, 2, 0, 0, units(50), units(70), true, false);
        QCOMPARE(answers.count(), 0);
        QCOMPARE(unitPrices(), (QList<Currency>{units(50), units(70)}));
    }
    {
        // A different cost asks once, default No; No keeps the stored cost.
        ui::ScopedAnswerer answers;
        stock::MaintainItemPrices(item, 2, 0, 0, units(60), units(70), true, false);
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.last().text, QStringLiteral("Fix purchase price(AB-12X)"));
        QCOMPARE(answers.last().kind, ui::PromptKind::Question);
        QCOMPARE(answers.last().defaultAnswer, ui::PromptAnswer::No);
        QCOMPARE(unitPrices(), (QList<Currency>{units(50), units(70)}));
    }
    {
        // Equal prices ask nothing; without UpdatePurchPrice the cost is not looked at.
        ui::ScopedAnswerer answers;
        stock::MaintainItemPrices(item, 2, 0, 0, units(50), units(70), true, false);
        stock::MaintainItemPrices(item, 2, 0, 0, units(99), units(70), false, false);
        QCOMPARE(answers.count(), 0);
    }
    {
        // A different sales price in Arabic, answered Yes; amounts with decimals keep them.
        const test::ScopedGlobal rtl(n47::IsRightToLeft, n47::SetRightToLeft, true);
        QLocale::setDefault(QLocale(QLocale::German));
        ui::ScopedAnswerer answers;
        answers.push(ui::PromptAnswer::Yes);
        stock::MaintainItemPrices(item, 2, 0, 0, {}, dec("71.25"), true, false);
        QLocale::setDefault(QLocale::c());
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.last().text, text("تثبيت سعر البيع(AB-12X)"));
        QCOMPARE(unitPrices(), (QList<Currency>{units(50), dec("71.25")}));
    }
    {
        // Batch level: Yes writes the batch's purchase price and the unit's cost.
        c.exec(QStringLiteral("INSERT INTO Items_prices (Item_id, Unit_id, Batch_ID, Exp_Date,"
                              " Purch_Price, Sales_Price) VALUES ('AB-12X', 2, 3, 20250131, 40,"
                              " 71.25)"));
        ui::ScopedAnswerer answers;
        answers.push(ui::PromptAnswer::Yes);
        stock::MaintainItemPrices(item, 2, 3, 20250131, units(55), dec("71.25"), true, false);
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.last().text, QStringLiteral("Fix purchase price(AB-12X)"));
        const db::Result r = c.query(QStringLiteral("SELECT Purch_Price, Sales_Price FROM"
                                                    " Items_prices WHERE Batch_ID = 3"));
        QCOMPARE(r.money(0, 0), units(55));
        QCOMPARE(r.money(0, 1), dec("71.25"));
        QCOMPARE(unitPrices().first(), units(55));
        // A batch without a price row: set without asking, the row inserted.
        answers.clear();
        stock::MaintainItemPrices(item, 2, 4, 0, units(57), {}, true, false);
        QCOMPARE(answers.count(), 0);
        QCOMPARE(server.count("Items_prices", "Batch_ID = 4 AND Purch_Price = 57"), 1);
        QCOMPARE(unitPrices().first(), units(57));
    }
    {
        // An item code with a quote reaches SQL as a quoted literal.
        c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id) VALUES"
                              " ('O''Q', 'O', 'O', 1)"));
        c.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price)"
                              " VALUES ('O''Q', 1, 1, 0, 0)"));
        ui::ScopedAnswerer answers;
        QVERIFY(stock::SetUnitCost(QStringLiteral("O'Q"), 1, dec("12.5")));
        QCOMPARE(answers.count(), 0);
        QCOMPARE(server.count("Items_units", "Item_id = 'O''Q' AND Cost = 12.5"), 1);
    }
}

namespace {

// Unit 9 of AB-12X that is not in LUnit, unit 5 in LUnit but of no item, unit 2 priced 7.5,
// and N1: neither bought nor sold, default unit 2.
void seedUnitsAndN1(db::Connection &c)
{
    c.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price)"
                          " VALUES ('AB-12X', 9, 6, 0, 0)"));
    c.exec(QStringLiteral("UPDATE Items_units SET Price = 7.5 WHERE Unit_id = 2"));
    c.exec(QStringLiteral("INSERT INTO LUnit (Item_id, Name_a, Name_e) VALUES (5, 'x', 'x')"));
    c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Can_buy,"
                          " Can_sell, Default_Unit_id) VALUES ('N1', 'n', 'n', 1, 0, 0, 2)"));
}

// Two sales invoice lines of AB-12X in unit 2 (8.25 and 9.5) and a purchase line at 99.
void seedSalesOfUnit2(db::Connection &c)
{
    c.exec(QStringLiteral("INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id,"
                          " Batch_id, Exp_date, Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Price,"
                          " Trans_date) VALUES (1, 7, 1, 1, 'AB-12X', 0, 0, 2, 12, 1, 0, 12, 8.25,"
                          " 20240101), (1, 7, 1, 2, 'AB-12X', 0, 0, 2, 12, 1, 0, 12, 9.5,"
                          " 20240101), (1, 5, 1, 1, 'AB-12X', 0, 0, 2, 12, 1, 12, 0, 99,"
                          " 20240101)"));
}

} // namespace

void tst_stockposting::checksAndLookups()
{
    NV_SHARED_SERVER(server, m_servers);
    server.seedStockSamples();
    auto session = server.adminSession();
    db::Connection &c = server.db.connection();
    seedUnitsAndN1(c);
    ui::ScopedAnswerer answers;
    const QString item = QStringLiteral("AB-12X");

    // Unit 9 is not in LUnit, even though Items_Units has (AB-12X, 9).
    QVERIFY(!stock::CheckItemUnit(item, 9, true));
    QCOMPARE(answers.last().text, QStringLiteral("Incorrect unit no."));
    QCOMPARE(answers.last().kind, ui::PromptKind::Error);
    QVERIFY(!stock::CheckItemUnit(item, 5, true));
    QCOMPARE(answers.last().text, QStringLiteral("The chosen unit is not defined for this item."));
    QVERIFY(stock::CheckItemUnit(item, 2, true));
    QVERIFY(!stock::CheckItemUnit(QStringLiteral("x' Or '1'='1"), 2, false));
    QVERIFY(!stock::CheckItemExists(QStringLiteral("NOPE"), true));
    QCOMPARE(answers.last().text, QStringLiteral("Incorrect item number."));
    QVERIFY(stock::CheckItemExists(item, true));
    QVERIFY(!stock::CheckCanBuyItem(QStringLiteral("N1"), true));
    QCOMPARE(answers.last().text, QStringLiteral("The specified item is not allowed to buy."));
    {
        const test::ScopedGlobal rtl(n47::IsRightToLeft, n47::SetRightToLeft, true);
        QVERIFY(!stock::CheckCanSellItem(QStringLiteral("N1"), true));
        QCOMPARE(answers.last().text, text("هذا الصنف غير متاح للبيع."));
    }
    QCOMPARE(answers.count(), 5);
    // Without ShowMessage nothing is shown.
    QVERIFY(!stock::CheckItemExists(QStringLiteral("NOPE"), false));
    QVERIFY(stock::CheckCanSellItem(item, true));
    QCOMPARE(answers.count(), 5);

    // Default unit: Default_Unit_id when set, else the main unit.
    QCOMPARE(stock::DefaultItemUnit(item), 1);
    QCOMPARE(stock::DefaultItemUnit(QStringLiteral("N1")), 2);
    // Never sold in unit 2: the unit's stored price; sold: the highest sales price.
    QCOMPARE(stock::UnitSalesPrice(item, 2), dec("7.5"));
    seedSalesOfUnit2(c);
    QCOMPARE(stock::UnitSalesPrice(item, 2), dec("9.5"));
    QCOMPARE(stock::DefaultSalesPrice(QStringLiteral("N1")), Currency());
    Currency purch, sales;
    stock::GetUnitPrices(item, 2, purch, sales);
    QCOMPARE(sales, dec("7.5"));
    stock::SetBatchSalesPrice(item, 2, 1, 0, units(11));
    stock::SetBatchCost(item, 2, 1, 0, units(6));
    stock::GetItemPrices(item, 2, 1, 0, purch, sales);
    QCOMPARE(purch, units(6));
    QCOMPARE(sales, units(11));
}

// The facts a line reads in one call agree with the single checks and lookups, case by case
// on one server.
void tst_stockposting::itemAndUnitFacts()
{
    NV_SHARED_SERVER(server, m_servers);
    server.seedStockSamples();
    auto session = server.adminSession();
    db::Connection &c = server.db.connection();
    seedUnitsAndN1(c);
    seedSalesOfUnit2(c);
    c.exec(QStringLiteral("UPDATE Items SET Is_Asm = 1, Has_VAT = 0, Use_Date = 1"
                          " WHERE Item_id = 'N1'"));
    c.exec(QStringLiteral("UPDATE Items SET Is_Asm = 0, Has_VAT = 1, Use_Date = 0"
                          " WHERE Item_id = 'AB-12X'"));
    c.exec(QStringLiteral("INSERT INTO Items_Barcode (Item_ID, BarCode) VALUES"
                          " ('N1', '12345670')"));
    ui::ScopedAnswerer answers;
    const struct {
        const char *name;
        QString item;
        int unit;
    } cases[] = {
        {"main unit", QStringLiteral("AB-12X"), 1},
        {"sold unit", QStringLiteral("AB-12X"), 2},
        {"code in other case", QStringLiteral("ab-12x"), 2},
        {"unit not in the list", QStringLiteral("AB-12X"), 9},
        {"unit of no item", QStringLiteral("AB-12X"), 5},
        {"default unit, not bought", QStringLiteral("N1"), 2},
        {"unknown item", QStringLiteral("NOPE"), 1},
        {"empty item", QString(), 1},
        {"quote in the code", QStringLiteral("x' Or '1'='1"), 2},
        {"barcode of an item", QStringLiteral("12345670"), 1},
    };
    for (const auto &[name, item, unit] : cases) {
        const stock::LineItemFacts facts = stock::ReadItemFacts(item);
        QVERIFY2(facts.exists == stock::CheckItemExists(item, false), name);
        QVERIFY2(facts.canBuy == stock::CheckCanBuyItem(item, false), name);
        const auto flag = [&](const char *column) {
            return dataaccess::RemoteDLookup(QStringLiteral("Items"), QString::fromLatin1(column),
                                             shared::ItemCriteria(item))
                       .toInt()
                   != 0;
        };
        QVERIFY2(facts.isAssembled == flag("Is_Asm"), name);
        QVERIFY2(facts.hasVat == flag("Has_VAT"), name);
        QVERIFY2(facts.usesDate == flag("Use_Date"), name);
        QVERIFY2(facts.defaultUnit == (facts.exists ? stock::DefaultItemUnit(item) : 0), name);
        // The default unit's facts that came along are those GetUnitFacts answers.
        const stock::LineUnitFacts ofDefault = stock::ReadUnitFacts(item, facts.defaultUnit);
        const stock::LineUnitFacts &came = facts.defaultUnitFacts;
        QVERIFY2(!facts.exists
                     || (came.inList == ofDefault.inList && came.ofItem == ofDefault.ofItem
                         && came.unitQty == ofDefault.unitQty && came.cost == ofDefault.cost
                         && came.price == ofDefault.price
                         && came.soldPrice == ofDefault.soldPrice),
                 name);
        QVERIFY2(facts.barcodes
                     == dataaccess::RemoteDCount(
                         QStringLiteral("Items_Barcode"),
                         clientui::ScreenTexts::of(QStringLiteral("ItemFromBarcode"))
                             .sql(QStringLiteral("Lookup"), {{"barcode", item}})),
                 name);

        answers.clear();
        const stock::LineUnitFacts u = stock::ReadUnitFacts(item, unit);
        QVERIFY2(stock::CheckItemUnit(u, true) == stock::CheckItemUnit(item, unit, true), name);
        // Both showed the same box, or none.
        QVERIFY2(answers.count() == 0 || answers.count() == 2, name);
        if (answers.count() == 2)
            QVERIFY2(answers.requests().at(0).text == answers.requests().at(1).text, name);
        Currency cost, price;
        stock::GetUnitPrices(item, unit, cost, price);
        QVERIFY2(u.cost == cost && u.price == price, name);
        QVERIFY2(u.salesPrice() == stock::UnitSalesPrice(item, unit), name);
        const QString size = dataaccess::RemoteDLookup(
            QStringLiteral("Items_units"), QStringLiteral("Qty"),
            shared::ItemCriteria(item) + QStringLiteral(" And Unit_id = ")
                + QString::number(unit));
        QVERIFY2(u.unitQty == Currency::fromString(size), name);
    }
    // Values the fixture does not leave at 0.
    const stock::LineUnitFacts sold = stock::ReadUnitFacts(QStringLiteral("AB-12X"), 2);
    QCOMPARE(sold.soldPrice, dec("9.5"));
    QCOMPARE(sold.price, dec("7.5"));
    QCOMPARE(sold.unitQty, units(12));
    const stock::LineItemFacts n1 = stock::ReadItemFacts(QStringLiteral("N1"));
    QCOMPARE(n1.defaultUnit, 2);
    // N1's unit 2 is in the list but not defined for N1.
    QVERIFY(n1.defaultUnitFacts.inList && !n1.defaultUnitFacts.ofItem);
    const stock::LineUnitFacts ab =
        stock::ReadItemFacts(QStringLiteral("AB-12X")).defaultUnitFacts;
    QVERIFY(ab.inList && ab.ofItem);
    QVERIFY(stock::ReadItemFacts(QStringLiteral("N1")).isAssembled);
    QCOMPARE(stock::ReadItemFacts(QStringLiteral("12345670")).barcodes, 1);
}

} // namespace stockposting_test

NV_TEST_MAIN(stockposting_test::tst_stockposting)
#include "tst_stockposting.moc"
