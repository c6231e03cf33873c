// The touch till on a real server on both engines, as the cashier of station S1 on 2024-03-14:
// where its item buttons go, the group and item buttons read in one statement per press and in
// the order of the settings, a press putting an item on the ticket (or raising its line), the
// touch form of the line rules and the VAT, the coupon and class discount with the customer's
// points, the full payment and the count of tickets started, "Deleter All" as one transaction,
// and Print [F10].
#include "client/foundation/stations/POSStation.h"
#include "client/pos/PosInvoiceTouch.h"
#include "library/components/dataaware/DbControls.h"
#include "library/generations/data/grid/N52Grids.h"
#include "client/pos/PosMenuButtons.h"
#include "client/pos/PosPayment.h"
#include "client/pos/PosReceipt.h"
#include "client/pos/PosTicketModel.h"
#include "common/settings/SetupRecord.h"
#include "library/components/core/BiDi.h"
#include "tests/pos/PosPaymentSeed.h"
#include "library/components/widgets/Tk47Form.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QRegularExpression>
#include <QScrollArea>
#include <QtTest>

namespace postouch_test {

using namespace norvane;
using namespace norvane::pos;
using data::DataSetState;

namespace {

Currency money(const char *text)
{
    return Currency::fromString(QString::fromLatin1(text));
}

Currency field(const data::DataSet &ds, const char *name)
{
    return ds.fieldByName(QString::fromLatin1(name))->asCurrency();
}

void setMoney(data::DataSet &ds, const char *name, const char *value)
{
    ds.fieldByName(QString::fromLatin1(name))->setAsCurrency(money(value));
}

} // namespace

namespace touchtest {

// The till's goods with the touch till's groups: group 1 holds 1001 ("Widget"), 1002, 1003,
// AB-12X and "A B#1_2", all in stock; group 2 holds 1006, in stock nowhere. Class 4 is a coupon
// class (coupon 77, an amount of 30); customer 9 "Salem" is of class 5 (10 percent).
class PosTouchServer : public test::PosLineServer
{
public:
    explicit PosTouchServer(test::TestDatabase &database) : PosLineServer(database)
    {
        db::Connection &c = db.connection();
        c.exec(QStringLiteral("INSERT INTO IGroups (Group_id, Group_name, Group_name_e) VALUES"
                              " (1, 'مشروبات', 'Drinks'), (2, 'أدوات', 'Tools')"));
        c.exec(QStringLiteral("UPDATE Items SET Group_id = 1 WHERE Item_id IN ('1001', '1002',"
                              " '1003')"));
        c.exec(QStringLiteral("UPDATE Items SET Name_e = 'Widget' WHERE Item_id = '1001'"));
        c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Group_id,"
                              " Can_buy, Can_sell, Has_VAT) VALUES"
                              " ('AB-12X', 'قطعة', 'Part', 1, 1, 1, 1, 0),"
                              " ('A B#1_2', 'غطاء', 'Cap', 1, 1, 1, 1, 0),"
                              " ('1006', 'مفتاح', 'Key', 1, 2, 1, 1, 0)"));
        c.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price) VALUES"
                              " ('AB-12X', 1, 1, 3, 5), ('A B#1_2', 1, 1, 4, 7),"
                              " ('1006', 1, 1, 5, 9)"));
        c.exec(QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date,"
                              " Qty_in, Qty_out, Qty_book) VALUES (1, 'AB-12X', 0, 0, 10, 0, 0),"
                              " (1, 'A B#1_2', 0, 0, 10, 0, 0), (1, '1006', 0, 0, 4, 4, 0)"));
        c.exec(QStringLiteral("INSERT INTO Cust_class (Class_id, Name_a, Name_e, Disc,"
                              " Calss_Active, IScoupon, couponNo, Disc_Amount) VALUES"
                              " (4, 'كوبون', 'Coupon', 0, 1, 1, 77, 30),"
                              " (5, 'مميز', 'Gold', 10, 1, 0, 0, 0)"));
        c.exec(QStringLiteral("INSERT INTO Customers (Cust_id, Cust_Code, Cust_name, Cust_nameE,"
                              " Class_id, Is_active, Points) VALUES (9, 'C9', 'سالم', 'Salem', 5,"
                              " 1, 0)"));
    }
};

} // namespace touchtest

namespace {

using touchtest::PosTouchServer;

// A trigger refusing the deletion of line 3 of a ticket, on either engine, while it lives.
class RefuseThirdDeletion
{
public:
    explicit RefuseThirdDeletion(test::PosLineServer &s) : m_c(s.db.connection())
    {
        m_sqlite = s.db.engine() == db::Engine::SQLite;
        if (m_sqlite) {
            m_c.exec(QStringLiteral("CREATE TRIGGER refuse_third BEFORE DELETE ON Trans_pos_b"
                                    " WHEN OLD.Row_id = 3 BEGIN SELECT RAISE(ABORT, 'kept');"
                                    " END"));
            return;
        }
        m_c.exec(QStringLiteral("CREATE FUNCTION refuse_third() RETURNS trigger AS $$ BEGIN IF"
                                " OLD.Row_id = 3 THEN RAISE EXCEPTION 'kept'; END IF; RETURN"
                                " OLD; END $$ LANGUAGE plpgsql"));
        m_c.exec(QStringLiteral("CREATE TRIGGER refuse_third BEFORE DELETE ON Trans_pos_b FOR"
                                " EACH ROW EXECUTE FUNCTION refuse_third()"));
    }
    ~RefuseThirdDeletion()
    {
        if (m_sqlite) {
            m_c.exec(QStringLiteral("DROP TRIGGER refuse_third"));
            return;
        }
        m_c.exec(QStringLiteral("DROP TRIGGER refuse_third ON Trans_pos_b"));
        m_c.exec(QStringLiteral("DROP FUNCTION refuse_third()"));
    }

private:
    db::Connection &m_c;
    bool m_sqlite = true;
};

QStringList touchTables()
{
    QStringList tables = test::posLineTables();
    tables.prepend(QStringLiteral("IGroups"));
    tables << QStringLiteral("Commissary") << QStringLiteral("Drivers");
    return tables;
}

// The menu settings of the cases: 200 x 60 buttons 10 from the top, glow buttons.
auto menuSettings()
{
    auto &setup = shared::SetupData();
    const shared::TMenuItemsSpec look = setup.ItemSpecs;
    const bool glass = setup.UseglassButton, byName = setup.Menusortbyname,
               byPrice = setup.Menusortbyprice;
    setup.ItemSpecs.iFirstWidth = 200;
    setup.ItemSpecs.irRowH = 60;
    setup.ItemSpecs.irowsep = 10;
    setup.UseglassButton = false;
    return qScopeGuard([look, glass, byName, byPrice] {
        auto &s = shared::SetupData();
        s.ItemSpecs = look;
        s.UseglassButton = glass;
        s.Menusortbyname = byName;
        s.Menusortbyprice = byPrice;
    });
}

// Two scroll panels like the screen's, the item panel 700 wide.
struct Panels {
    Panels()
    {
        for (QScrollArea *p : {&groups, &items}) {
            p->setWidgetResizable(true);
            p->setWidget(new QWidget);
        }
        items.resize(700 + 2 * items.frameWidth(), 400);
        items.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    QScrollArea groups, items;
};

QStringList codes(const std::vector<QAbstractButton *> &buttons)
{
    QStringList out;
    for (QAbstractButton *b : buttons)
        out << b->property("itemCode").toString();
    return out;
}

QAbstractButton *buttonOf(PosMenuButtons &menu, const QString &code)
{
    for (QAbstractButton *b : menu.itemButtons())
        if (b->property("itemCode").toString() == code)
            return b;
    return nullptr;
}

} // namespace

class tst_postouch : public QObject
{
    Q_OBJECT
    test::SharedServers<PosTouchServer> m_servers{test::securityDatabase(), touchTables()};

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }
    void cleanup() { access::CurrentPOSID() = 0; }

    // The places of the item buttons on a panel 700 wide.
    void placement_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<QPoint>>("places");
        QTest::newRow("left to right")
            << 200 << false << 4 << QList<QPoint>{{5, 10}, {220, 10}, {440, 10}, {5, 70}};
        QTest::newRow("right to left")
            << 200 << true << 4 << QList<QPoint>{{495, 10}, {280, 10}, {60, 10}, {495, 70}};
        QTest::newRow("width 0 is 200")
            << 0 << false << 3 << QList<QPoint>{{5, 10}, {220, 10}, {440, 10}};
        QTest::newRow("one a row when wide")
            << 600 << false << 2 << QList<QPoint>{{5, 10}, {5, 70}};
    }
    void placement()
    {
        QFETCH(int, width);
        QFETCH(bool, rightToLeft);
        QFETCH(int, count);
        QFETCH(QList<QPoint>, places);
        shared::TMenuItemsSpec look;
        look.iFirstWidth = width;
        look.irRowH = 60;
        look.irowsep = 10;
        const std::vector<QPoint> got = PlaceMenuButtons(count, 700, look, rightToLeft);
        QCOMPARE(QList<QPoint>(got.begin(), got.end()), places);
        QCOMPARE(MenuButtonWidth(look), width == 0 ? 200 : width);
    }

    // Group buttons; a group press reads its items with their prices in one call; captions;
    // the order of glow buttons by the settings, and of glass buttons by code.
    void groupAndItemButtons()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        access::CurrentPOSID() = 1;
        const auto restore = menuSettings();
        auto &setup = shared::SetupData();
        setup.ItemSpecs.ShowItemArEn = setup.ItemSpecs.ShowItemPrice = true;
        setup.Menusortbyprice = setup.Menusortbyname = false;
        PosTicketModel t(PosScreen::Touch);
        QVERIFY(t.open());
        Panels panels;
        PosMenuButtons menu(t.rules, &panels.groups, &panels.items);
        menu.buildGroups();
        QCOMPARE(menu.groupButtons().size(), size_t(2));
        QCOMPARE(menu.groupButtons()[0]->objectName(), QStringLiteral("B_1_0"));

        QStringList &calls = session->client->methods;
        calls.clear();
        menu.pressGroup(1);
        QCOMPARE(calls.size(), 1);
        // Codes of digits by value, then the others, on both engines.
        QCOMPARE(codes(menu.itemButtons()),
                 (QStringList{"1001", "1002", "1003", "A B#1_2", "AB-12X"}));
        QAbstractButton *widget = buttonOf(menu, QStringLiteral("1001"));
        QCOMPARE(widget->text(), QStringLiteral("قهوة\nWidget\n20"));
        QCOMPARE(widget->geometry(), QRect(5, 10, 200, 60));
        QCOMPARE(buttonOf(menu, QStringLiteral("1003"))->text().section(u'\n', 2), "10");
        QCOMPARE(buttonOf(menu, QStringLiteral("A B#1_2"))->objectName(),
                 QStringLiteral("B_1_A_B_1_2"));

        setup.Menusortbyprice = true;
        menu.pressGroup(1);
        const QStringList byPrice = codes(menu.itemButtons());
        QVERIFY2(byPrice.indexOf("1002") < byPrice.indexOf("1001"),
                 qPrintable(byPrice.join(u',')));
        setup.UseglassButton = true;
        menu.pressGroup(1);
        QCOMPARE(codes(menu.itemButtons()),
                 (QStringList{"1001", "1002", "1003", "A B#1_2", "AB-12X"}));

        // A group whose items are in stock nowhere: an empty panel.
        menu.pressGroup(2);
        QVERIFY(menu.itemButtons().empty());
    }

    // A press on a new screen saves the ticket and its line; with the next line waiting it adds
    // a line; with no line open it raises the item's line in one call; any code goes through.
    void pressingItems()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        access::CurrentPOSID() = 1;
        const auto restore = menuSettings();
        test::PromptRecorder prompts;
        PosTicketModel t(PosScreen::Touch);
        QVERIFY(t.open());
        Panels panels;
        PosMenuButtons menu(t.rules, &panels.groups, &panels.items);
        menu.pressGroup(1);
        QVERIFY(menu.pressItem(buttonOf(menu, QStringLiteral("1001"))));
        QCOMPARE(t.doc.currentTransId(), 1);
        data::DataSet &l = t.doc.db2;
        QCOMPARE(l.state(), DataSetState::Insert);
        QVERIFY(menu.pressItem(buttonOf(menu, QStringLiteral("1001"))));
        QCOMPARE(l.state(), DataSetState::Insert);
        QCOMPARE(server.db.connection()
                     .query(QStringLiteral("SELECT COUNT(*) FROM Trans_pos_b WHERE Trans_id = 1"))
                     .integer(0, 0),
                 2);
        l.cancel();
        QStringList &calls = session->client->methods;
        calls.clear();
        QVERIFY(menu.pressItem(buttonOf(menu, QStringLiteral("1001"))));
        QCOMPARE(calls, QStringList{QStringLiteral("TTStock.SavePOSLine")});
        QVERIFY(l.locate(QStringLiteral("Row_id"), 1));
        QCOMPARE(field(l, "Qty"), money("2"));
        QCOMPARE(field(l, "Price"), money("20"));
        l.last();
        QVERIFY(menu.pressItem(buttonOf(menu, QStringLiteral("A B#1_2"))));
        QCOMPARE(server.db.connection()
                     .query(QStringLiteral("SELECT Item_id, Price FROM Trans_pos_b WHERE"
                                           " Row_id = 3"))
                     .text(0, 0),
                 QStringLiteral("A B#1_2"));
        QCOMPARE(prompts.texts(), QStringList());
    }

    // The touch form of the percent rule, the VAT set from the item at the save, and the line
    // fields of any item code.
    void lineRules()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        access::CurrentPOSID() = 1;
        shared::SetupData().TaxPercent = Currency::fromUnits(15);
        test::PromptRecorder prompts;
        PosTicketModel t(PosScreen::Touch);
        QVERIFY(t.open());
        data::DataSet &l = t.doc.db2;
        l.append();
        l.fieldByName(u"Item_id")->setAsString(QStringLiteral("1001"));
        setMoney(l, "Qty", "2");
        setMoney(l, "Disc_b", "10");
        QCOMPARE(field(l, "Disc_a"), money("2"));
        QCOMPARE(field(l, "Cost"), money("18"));
        setMoney(l, "Qty", "0");
        setMoney(l, "Disc_b", "5");
        QCOMPARE(field(l, "Price"), money("0"));
        QCOMPARE(field(l, "Cost"), money("0"));
        l.cancel();

        QVERIFY(t.rules.addItemToTicket(QStringLiteral("1002")));
        l.cancel();
        QVERIFY(l.locate(QStringLiteral("Row_id"), 1));
        QCOMPARE(field(l, "TaxAmount"), money("0"));
        l.edit();
        l.fieldByName(u"Item_id")->setAsString(QStringLiteral("1001"));
        l.post();
        QCOMPARE(field(l, "TaxAmount"), money("3"));
        QCOMPARE(field(l, "Gross"), money("23"));
        QVERIFY(t.rules.addItemToTicket(QStringLiteral("AB-12X")));
        l.cancel();
        QVERIFY(l.locate(QStringLiteral("Item_id"), QStringLiteral("AB-12X")));
        QCOMPARE(field(l, "Gross"), money("5"));
        QCOMPARE(field(l, "Rate"), money("5"));
        QCOMPARE(prompts.texts(), QStringList());
    }

    // The receipt's expiry text of a line: a dash and the date in the settings' date form,
    // blank without a date.
    void expiryText_data()
    {
        QTest::addColumn<int>("expiry");
        QTest::addColumn<QString>("text");
        QTest::newRow("dated") << 20251231 << "-31-12-2025";
        QTest::newRow("no date") << 0 << "";
    }
    void expiryText()
    {
        QFETCH(int, expiry);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        access::CurrentPOSID() = 1;
        test::PromptRecorder prompts;
        PosTicketModel t(PosScreen::Touch);
        QVERIFY(t.open());
        data::DataSet &l = t.doc.db2;
        l.append();
        l.fieldByName(u"Item_id")->setAsString(QStringLiteral("1001"));
        l.fieldByName(u"Exp_date")->setAsInteger(expiry);
        setMoney(l, "Qty", "1");
        QTEST(l.fieldByName(u"Exp_datestr")->asString(), "text");
        l.cancel();
        QCOMPARE(prompts.texts(), QStringList());
    }

    // A coupon of an amount class, an unknown coupon, and the customer's class discount, name
    // and points after his ticket is paid; a delivery mark.
    void couponsAndCustomers()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PosPaymentTill till(server, false, PosScreen::Touch);
        QVERIFY(till.opened);
        shared::SetupData().TaxPercent = Currency::fromUnits(15);
        PosTicketModel &t = till.t;
        till.t.rules.printInvoice = false;
        QVERIFY(t.rules.addItemToTicket(QStringLiteral("1001")));
        t.doc.db2.cancel();
        data::DataSet &h = t.doc.db1;
        h.edit();
        h.fieldByName(u"couponNo")->setAsString(QStringLiteral("5"));
        QCOMPARE(field(h, "Disc_a"), money("0"));
        h.fieldByName(u"couponNo")->setAsString(QStringLiteral("77"));
        QCOMPARE(field(h, "Disc_a"), money("20"));
        QCOMPARE(field(h, "Disc_b"), money("100"));
        h.post();
        QCOMPARE(server.db.connection()
                     .query(QStringLiteral("SELECT Disc_a FROM Trans_pos_a WHERE Trans_id = 1"))
                     .money(0, 0),
                 money("20"));

        // Customer 9 on a new ticket.
        t.rules.addTicket();
        t.rules.setOrderCustomer(9);
        h.post();
        QCOMPARE(h.fieldByName(u"CustNameE")->asString(), QStringLiteral("Salem"));
        data::DataSet &l = t.doc.db2;
        l.append();
        QCOMPARE(field(l, "Disc_b"), money("0"));
        l.fieldByName(u"Item_id")->setAsString(QStringLiteral("1001"));
        QCOMPARE(field(l, "Disc_b"), money("10"));
        QCOMPARE(field(l, "Disc_a"), money("2"));
        QVERIFY(t.rules.entry.saveTyped());
        l.cancel();
        QVERIFY(fullPayment(t.rules, false));
        QCOMPARE(server.db.connection()
                     .query(QStringLiteral("SELECT Points FROM Customers WHERE Cust_id = 9"))
                     .integer(0, 0),
                 21);

        // A delivery mark of the Order Data box, set on the server and shown.
        QVERIFY(t.rules.findById(2));
        t.rules.markOrder(PosTicketRules::OrderMark::Delivered);
        QVERIFY(t.doc.db1.fieldByName(u"Delivered")->asBoolean());
        QCOMPARE(t.doc.currentTransId(), 2);
    }

    // F11 pays in cash, prints once and starts the next ticket; three tickets started count 3;
    // the order time follows the clock at each save.
    void fullPaymentAndWaiting()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PosPaymentTill till(server, true, PosScreen::Touch);
        QVERIFY(till.opened && till.lined);
        PosTicketModel &t = till.t;
        int receipts = 0;
        t.rules.receiptHook = [&receipts] { ++receipts; };
        QCOMPARE(t.rules.xwaiting, 1);
        QCOMPARE(server.db.connection()
                     .query(QStringLiteral("SELECT Order_time, Order_date FROM Trans_pos_a"
                                           " WHERE Trans_id = 1"))
                     .integer(0, 0),
                 1000);
        QVERIFY(fullPayment(t.rules, false));
        QCOMPARE(test::posVouchers(server), QStringList{"1 0 1 0 100 7 1 1 0"});
        QCOMPARE(receipts, 1);
        QCOMPARE(t.doc.currentTransId(), 2);
        QCOMPARE(t.rules.xwaiting, 2);
        till.addLines(1);
        {
            clock::FixedClock later(QDateTime(QDate(2024, 3, 14), QTime(10, 7)));
            t.rules.addTicket();
            QCOMPARE(server.db.connection()
                         .query(QStringLiteral("SELECT Order_time FROM Trans_pos_a WHERE"
                                               " Trans_id = 3"))
                         .integer(0, 0),
                     1007);
        }
        QCOMPARE(t.rules.xwaiting, 3);
    }

    // "Deleter All": every line of an unpaid ticket goes with its stock; a paid ticket keeps
    // them (18); a refused third deletion keeps them all.
    void deleteAll_data()
    {
        QTest::addColumn<QString>("ticket");
        QTest::newRow("unpaid") << "unpaid";
        QTest::newRow("paid") << "paid";
        QTest::newRow("third refused") << "refused";
    }
    void deleteAll()
    {
        QFETCH(QString, ticket);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PosPaymentTill till(server, false, PosScreen::Touch);
        QVERIFY(till.opened);
        PosTicketModel &t = till.t;
        t.rules.receiptHook = {};
        // The stock rows (the ledger keeps its month's row).
        const auto stockRows = [&server] {
            return server.stockText().split(u'\n').filter(
                QRegularExpression(QStringLiteral("^stock")));
        };
        const QStringList stockBefore = stockRows();
        for (const char *item : {"1001", "1002", "1003"})
            QVERIFY(t.rules.addItemToTicket(QString::fromLatin1(item)));
        t.doc.db2.cancel();
        std::optional<RefuseThirdDeletion> refusal;
        if (ticket == u"paid") {
            t.rules.printInvoice = false;
            QVERIFY(till.pay("1000"));
            QVERIFY(t.rules.findById(1));
        } else if (ticket == u"refused") {
            refusal.emplace(server);
        }
        test::PromptRecorder prompts;
        prompts.answerYes = true;
        const bool deleted = t.rules.deleteAllLines();
        const int lines = int(server.db.connection()
                                  .query(QStringLiteral("SELECT COUNT(*) FROM Trans_pos_b WHERE"
                                                        " Trans_id = 1 AND Deleted = 0"))
                                  .integer(0, 0));
        if (ticket == u"unpaid") {
            QVERIFY(deleted);
            QCOMPARE(lines, 0);
            QCOMPARE(stockRows(), stockBefore);
            QCOMPARE(field(t.doc.db1, "Items_cost"), money("0"));
            QVERIFY(t.doc.db2.isEmpty());
        } else {
            QVERIFY(!deleted);
            QCOMPARE(lines, 3);
            QCOMPARE(t.doc.db2.recordCount(), 3);
            if (ticket == u"paid")
                QVERIFY(prompts.boxTexts().contains(t.rules.msg(PosMsg::PaidOrReturned)));
        }
    }

    // F10 on an unpaid ticket: a glyph, then the receipt and a new ticket; on a paid one the
    // receipt again on the same ticket; the change of 200 for 150 prints as Due 50.
    void printKey()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PosPaymentTill till(server, true, PosScreen::Touch);
        QVERIFY(till.opened && till.lined);
        PosTicketModel &t = till.t;
        QVERIFY(!pos::printKey(t.rules));
        QVERIFY(t.rules.warningShown);
        QVERIFY(till.sink.jobs().isEmpty());
        QVERIFY(pos::printKey(t.rules));
        QVERIFY(!t.rules.warningShown);
        QCOMPARE(till.sink.jobs().size(), 1);
        QCOMPARE(t.doc.currentTransId(), 2);

        till.addLines(3); // 60 + VAT 15 = 75
        till.addLines(3);
        QVERIFY(till.pay("200"));
        QCOMPARE(till.sink.jobs().size(), 2);
        QCOMPARE(test::namedTexts(till.sink.jobs().at(1)).value(QStringLiteral("ValueDue")),
                 QStringLiteral("50"));
        QVERIFY(t.rules.findById(2));
        QVERIFY(pos::printKey(t.rules));
        QCOMPARE(t.doc.currentTransId(), 2);
        QCOMPARE(till.sink.jobs().size(), 3);
        t.rules.preview = true;
        QVERIFY(pos::printKey(t.rules));
        QCOMPARE(till.sink.jobs(QStringLiteral("preview")).size(), 1);
    }

    // The hidden Order Data box: its commissary and driver lists hold the active ones, filled
    // as the screen opens; a mark's button sets the mark on the server and paints the grid
    // again.
    void orderDataBox()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        access::CurrentPOSID() = 1;
        db::Connection &c = server.db.connection();
        c.exec(QStringLiteral("INSERT INTO Commissary (Comm_id, Comm_name, Is_active) VALUES"
                              " (3, 'Sami', 1), (1, 'Omar', 0), (2, 'Hadi', 1)"));
        c.exec(QStringLiteral("INSERT INTO Drivers (Driver_id, Driver_name, Is_active) VALUES"
                              " (5, 'Nabil', 1), (4, 'Rami', 0)"));
        test::PromptRecorder prompts;
        TPosInvoiceTouch *screen = TPosInvoiceTouch::CreateForm(0);
        screen->resize(1366, 700);
        screen->show();
        QCoreApplication::processEvents();
        QCOMPARE(screen->xComm_id->values(), (QStringList{"2", "3"}));
        QCOMPARE(screen->xDriver_id->values(), QStringList{"5"});
        QVERIFY(screen->OrderData->isHidden());
        QVERIFY(screen->rules().addItemToTicket(QStringLiteral("1001")));
        const int ticket = screen->model().currentTransId();
        struct Repaints : QObject {
            QList<QEvent::Type> seen;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Hide || e->type() == QEvent::Show)
                    seen << e->type();
                return false;
            }
        } repaints;
        screen->G->installEventFilter(&repaints);
        screen->findChild<QAbstractButton *>(QStringLiteral("btnDelivered"))->click();
        QCOMPARE(repaints.seen, (QList<QEvent::Type>{QEvent::Hide, QEvent::Show}));
        QVERIFY(screen->G->isVisible());
        QCOMPARE(server.db.connection()
                     .query(QStringLiteral("SELECT Delivered FROM Trans_pos_a WHERE Trans_id = ?"),
                            {ticket})
                     .integer(0, 0),
                 1);
        QVERIFY(screen->model().db1.fieldByName(u"Delivered")->asBoolean());
        screen->G->removeEventFilter(&repaints);
        screen->close();
        QCOMPARE(prompts.boxTexts(), QStringList());
    }

    // The screen in both languages and looks, with the group's buttons shown.
    void screenshots_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<bool>("glass");
        QTest::newRow("english glow") << false << false;
        QTest::newRow("arabic glass") << true << true;
        QTest::newRow("english glass") << false << true;
        QTest::newRow("arabic glow") << true << false;
    }
    void screenshots()
    {
        QFETCH(bool, arabic);
        QFETCH(bool, glass);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        access::CurrentPOSID() = 1;
        const auto restore = menuSettings();
        const test::ScopedGlobal<bool> language(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
        test::PromptRecorder prompts;
        TPosInvoiceTouch *screen = TPosInvoiceTouch::CreateForm(0);
        QVERIFY(screen->model().open());
        screen->Fx->SetLang(arabic ? Qt::RightToLeft : Qt::LeftToRight);
        screen->resize(1366, 700);
        screen->show();
        QCoreApplication::processEvents();
        QVERIFY(screen->rules().addItemToTicket(QStringLiteral("1001")));
        // The form read the look's settings when it opened: the case's look comes after.
        auto &setup = shared::SetupData();
        setup.UseglassButton = glass;
        setup.buttonColors = 0xE8C890;
        setup.ItemSpecs.ShowItemArEn = setup.ItemSpecs.ShowItemPrice = true;
        screen->menu().buildGroups();
        screen->menu().pressGroup(1);
        QCoreApplication::processEvents();
        QCOMPARE(screen->menu().itemButtons().size(), size_t(5));
        QCOMPARE(screen->menu().groupButtons().size(), size_t(2));
        const QString file = test::screenshotDir()
                             + QStringLiteral("/PosInvoiceTouch_%1_%2.png")
                                   .arg(glass ? "glass" : "glow", arabic ? "ar" : "en");
        QVERIFY(screen->grab().save(file));
        screen->close();
        QCOMPARE(prompts.boxTexts(), QStringList());
    }
};

} // namespace postouch_test

NV_TEST_MAIN(postouch_test::tst_postouch)
#include "tst_postouch.moc"
