// Scanning known items (bench_posticket scan): 300 scans on tickets of 30 lines typed into the
// till over loopback TCP, each line priced and saved by its one server call, against the raw
// engine library running the statements a scan needs (the row's number, the stock, the ledger
// month, the row, the ticket's totals) in one transaction per scan. Rounds alternate; prints
// medians, best, the ratio (at most 3) and the server calls per scan.
//
// A whole sale (bench_posticket ticket): a new ticket, 30 scans of items already on it and the
// full cash payment (F11, printing off) with its receipt voucher and cash box, over loopback TCP,
// against the raw engine library running the same statements in one transaction per save (the
// new ticket, each scan, the payment). Rounds alternate; prints medians, best and the ratio (at
// most 5).
//
// Opening the keyboard till (bench_posticket open): the station's list of its newest tickets,
// read through the client's data path, with 10,000 and with 1,000,000 tickets of four stations
// in the database; the till must open as fast after years of sales as on its first day. Then
// the list statement through the data path against the raw engine library reading the same
// statement. Rounds alternate; prints medians, best and ratios. PostgreSQL runs when the
// NORVANE_PG_* environment names a server.
//
// The touch till (bench_posticket touch): 300 presses of an item already on the ticket (one
// call each, at most 3x the raw statements of the change), and a group press of 200 items with
// their prices (one call; its statement at most 2x the raw engine reading it).
#include "bench/services/RawEngine.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/pos/PosPayment.h"
#include "client/pos/PosMenuButtons.h"
#include "client/pos/PosTicketModel.h"
#include "tests/pos/PosSeed.h"

#include <QApplication>
#include <QScrollArea>

#include <cstdio>
#include <functional>
#include <limits>

using namespace norvane;
using namespace norvane::test;

namespace {

constexpr int Stations = 4;

// Tickets 1..count, of stations 1..4 in turn, in one statement.
void seedTickets(db::Connection &c, int count)
{
    c.exec(QStringLiteral("DELETE FROM Trans_pos_a"));
    c.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE"
                          " i < %1) INSERT INTO Trans_pos_a (Store_id, Trans_type, Cashier_id,"
                          " Trans_id, Trans_date, Items_cost, Net_cost, Deleted, Posted) SELECT 1,"
                          " 7, 1 + (i %% %2), i, 20240301, 10, 10, 0, 0 FROM n")
               .arg(count)
               .arg(Stations)
               .replace(QStringLiteral("%%"), QStringLiteral("%")));
}

// The newest ticket of station 1: the one the till opens on, so that opening adds nothing.
int newestOfStation(db::Connection &c)
{
    return int(c.query(QStringLiteral("SELECT MAX(Trans_id) FROM Trans_pos_a WHERE"
                                      " Cashier_id = 1 AND Trans_type = 7"))
                   .integer(0, 0));
}

double openOnce(int transId)
{
    pos::PosTicketModel till(pos::PosScreen::Keyboard, transId);
    return bench::timed([&] {
        if (!till.open())
            std::printf("the till did not open\n");
    });
}

void benchEngine(db::Engine engine)
{
    TestDatabase db(engine, securityDatabase());
    if (!db.isOpen()) {
        std::printf("%s: skipped (%s)\n", qPrintable(db::Dialect::engineName(engine)),
                    qPrintable(db.problem()));
        return;
    }
    PosServer server(db);
    if (!server.started)
        return;
    auto session = server.adminSession();
    access::CurrentPOSID() = 1;
    db::Connection &c = db.connection();
    const int rounds = bench::rounds(9);
    std::vector<double> small, large, ours, raw;
    for (const int count : {10000, 1000000}) {
        // The engine's statistics as a database in use has them (the repair runs ANALYZE,
        // PostgreSQL's autovacuum analyzes), so the plans are the ones users get.
        const double seeded = bench::timed([&] {
            seedTickets(c, count);
            c.exec(QStringLiteral("ANALYZE"));
        });
        std::printf("%d tickets seeded in %.0f ms\n", count, seeded);
        std::fflush(stdout);
        const int newest = newestOfStation(c);
        openOnce(newest); // warms the caches of both sides
        std::vector<double> &times = count == 10000 ? small : large;
        for (int r = 0; r < rounds; ++r)
            times.push_back(openOnce(newest));
        if (count != 1000000)
            continue;
        // The list statement alone: the data path against the raw library.
        const QString sql =
            clientui::ScreenTexts::of(QStringLiteral("Pos_Invoice"))
                .sql(QStringLiteral("Headers"),
                     {{QStringLiteral("station"), 1},
                      {QStringLiteral("top"), std::numeric_limits<qint32>::max()}});
        for (int r = 0; r < rounds; ++r) {
            data::DataSet list;
            ours.push_back(bench::timed(
                [&] { dataaccess::OpenQuery(list, QStringLiteral("Pos_Invoicedb1"), sql); }));
            raw.push_back(bench::rawRead(db, sql));
        }
    }
    const QByteArray engineName = db::Dialect::engineName(engine).toUtf8();
    const char *name = engineName.constData();
    std::printf("%s: opening the till: 10,000 tickets median %.1f ms (best %.1f), 1,000,000"
                " tickets median %.1f ms (best %.1f), ratio %.2f (at most 1.2)\n",
                name, bench::median(small), bench::best(small), bench::median(large),
                bench::best(large), bench::median(large) / bench::median(small));
    std::printf("%s: the list of 500 of 1,000,000 tickets: data path median %.1f ms, raw median"
                " %.1f ms, ratio %.2f (at most 2)\n",
                name, bench::median(ours), bench::median(raw),
                bench::median(ours) / bench::median(raw));
    std::fflush(stdout);
}

constexpr int Scans = 300;
constexpr int LinesPerTicket = 30;
const QStringList ScanItems = {QStringLiteral("1001"), QStringLiteral("1002")};

// Plenty of both items in store 1.
void stockUp(db::Connection &c)
{
    for (const QString &item : ScanItems) {
        c.exec(QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date,"
                              " Qty_in, Qty_out, Qty_book) VALUES (1, ?, 0, 0, 1000000, 0, 0)"),
               {item});
        c.exec(QStringLiteral("INSERT INTO Items_ledger (Store_id, Item_id, Year_id, Month_id,"
                              " Qty_start, Qty_in, Qty_out, Qty_end) VALUES (1, ?, 2024, 3, 0,"
                              " 1000000, 0, 1000000)"),
               {item});
    }
}

// What the till's save of one scanned line runs, as literal statements: the row's number, the
// stock and the ledger month, the row and the ticket's totals. Tickets of station 3.
QStringList rawScan(int i, int ticket = 0)
{
    if (ticket == 0)
        ticket = 100000 + i / LinesPerTicket;
    const QString item = ScanItems.at(i % int(ScanItems.size()));
    const QString key = QStringLiteral(" WHERE Store_id = 1 AND Trans_type = 7 AND Cashier_id = 3"
                                       " AND Trans_id = %1")
                            .arg(ticket);
    QStringList statements;
    if (i % LinesPerTicket == 0)
        statements << QStringLiteral("INSERT INTO Trans_pos_a (Store_id, Trans_type, Cashier_id,"
                                     " Trans_id, Trans_date, TaxPercent, Deleted, Posted) VALUES"
                                     " (1, 7, 3, %1, 20240314, 15, 0, 0)")
                          .arg(ticket);
    statements << QStringLiteral("SELECT COALESCE(MAX(Row_id), 0) + 1 FROM Trans_pos_b") + key
               << QStringLiteral("UPDATE Items_stock SET Qty_out = Qty_out + 1 WHERE Store_id = 1"
                                 " AND Item_id = '%1' AND Batch_id = 0 AND Exp_date = 0 AND"
                                 " Qty_in - Qty_out >= 1")
                      .arg(item)
               << QStringLiteral("UPDATE Items_ledger SET Qty_out = Qty_out + 1, Qty_end ="
                                 " Qty_end - 1 WHERE Store_id = 1 AND Item_id = '%1' AND"
                                 " Year_id = 2024 AND Month_id = 3")
                      .arg(item)
               << QStringLiteral("INSERT INTO Trans_pos_b (Store_id, Trans_type, Cashier_id,"
                                 " Trans_id, Row_id, Item_id, Batch_id, Exp_date, Unit_id,"
                                 " Unit_qty, Qty, Qty_out, Qty_in, Price, Cost, Disc_a, Disc_b,"
                                 " TaxPercent, TaxAmount, Profit, Trans_date, Deleted) VALUES (1,"
                                 " 7, 3, %1, %2, '%3', 0, 0, 1, 1, 1, 1, 0, 20, 20, 0, 0, 15, 3,"
                                 " 0, 20240314, 0)")
                      .arg(ticket)
                      .arg(i % LinesPerTicket + 1)
                      .arg(item)
               << QStringLiteral("UPDATE Trans_pos_a SET Items_cost = (SELECT SUM(Qty * (Price -"
                                 " Disc_a)) FROM Trans_pos_b")
                      + key + QStringLiteral(" AND Deleted = 0), TaxAmount = 0, Net_cost = 0")
                      + key;
    return statements;
}

// Runs the work on station 1's till, open on a new ticket, against a server on the engine with
// plenty of the scanned items in stock; says so when the engine is not there.
void onStockedTill(
    db::Engine engine,
    const std::function<void(TestDatabase &, QStringList &calls, pos::PosTicketModel &)> &work,
    pos::PosScreen screen = pos::PosScreen::Keyboard)
{
    TestDatabase db(engine, securityDatabase());
    if (!db.isOpen()) {
        std::printf("%s: skipped (%s)\n", qPrintable(db::Dialect::engineName(engine)),
                    qPrintable(db.problem()));
        return;
    }
    PosServer server(db);
    if (!server.started)
        return;
    stockUp(db.connection());
    auto session = server.adminSession();
    access::CurrentPOSID() = 1;
    pos::PosTicketModel till(screen, 0);
    if (!till.open()) {
        std::printf("the till did not open\n");
        return;
    }
    work(db, session->client->methods, till);
}

void benchScan(db::Engine engine)
{
    onStockedTill(engine, [&](TestDatabase &db, QStringList &calls, pos::PosTicketModel &till) {
        int knownScans = 0;
        qsizetype knownCalls = 0;
        qsizetype allCalls = 0;
        int refused = 0;
        // Rounds alternate between the till and the raw statements; each round its own tickets.
        std::vector<double> ours, raw;
        const int rounds = bench::rounds(5);
        for (int r = 0; r < rounds; ++r) {
            ours.push_back(bench::timed([&] {
                for (int i = 0; i < Scans; ++i) {
                    if ((r > 0 || i > 0) && i % LinesPerTicket == 0) {
                        till.doc.db2.cancel();
                        till.rules.addTicket();
                    }
                    const bool known = i % LinesPerTicket >= int(ScanItems.size());
                    calls.clear();
                    if (!till.rules.entry.confirmItem(ScanItems.at(i % int(ScanItems.size()))))
                        ++refused;
                    allCalls += calls.size();
                    if (known) {
                        ++knownScans;
                        knownCalls += calls.size();
                    }
                }
            }));
            raw.push_back(bench::rawRun(db, Scans, [r](int i) { return rawScan(r * Scans + i); }));
        }
        const QByteArray engineName = db::Dialect::engineName(engine).toUtf8();
        std::printf(
            "%s: %d scans on tickets of %d lines, %d rounds: till median %.1f ms (best"
            " %.1f), raw median %.1f ms (best %.1f), ratio %.2f (at most 3); server calls per"
            " scan of an item on the ticket %.2f (1), per scan overall %.2f; refused %d\n",
            engineName.constData(), Scans, LinesPerTicket, rounds, bench::median(ours),
            bench::best(ours), bench::median(raw), bench::best(raw),
            bench::median(ours) / bench::median(raw), double(knownCalls) / knownScans,
            double(allCalls) / (Scans * rounds), refused);
        std::fflush(stdout);
    });
}

constexpr int Tickets = 10;
constexpr int StepsPerTicket = LinesPerTicket + 2; // the new ticket, the scans, the payment

// The raw statements of step i of the sales: the new ticket, a scan, or the payment with its
// receipt voucher, the box and the ticket's references. Tickets of station 3.
QStringList rawTicketStep(int i)
{
    const int sale = i / StepsPerTicket;
    const int step = i % StepsPerTicket;
    const int ticket = 200000 + sale;
    const QString key = QStringLiteral(" WHERE Store_id = 1 AND Trans_type = 7 AND Cashier_id = 3"
                                       " AND Trans_id = %1")
                            .arg(ticket);
    if (step == 0)
        return {QStringLiteral("SELECT COALESCE(MAX(Trans_id), 0) + 1 FROM Trans_pos_a"),
                QStringLiteral("INSERT INTO Trans_pos_a (Store_id, Trans_type, Cashier_id,"
                               " Trans_id, Trans_date, TaxPercent, Deleted, Posted) VALUES"
                               " (1, 7, 3, %1, 20240314, 15, 0, 0)")
                    .arg(ticket)};
    if (step <= LinesPerTicket) {
        // A scan of the ticket's own lines, its header already written above.
        QStringList scan = rawScan(step - 1, ticket);
        scan.removeIf([](const QString &s) { return s.startsWith(u"INSERT INTO Trans_pos_a"); });
        return scan;
    }
    return {QStringLiteral("SELECT COALESCE(MAX(Trans_id), 0) + 1 FROM POS_Vouchers WHERE"
                           " Trans_type = 0 AND POS_id = 3"),
            QStringLiteral("INSERT INTO POS_Vouchers (POS_id, Trans_type, Trans_id, Trans_date,"
                           " Source_type, Pay_mode, Source_id, Debits, Credits, User_id,"
                           " Store_id, Cashier_id) VALUES (3, 0, %1, 20240314, 7, 0, %2, 0,"
                           " 690, 2, 1, 3)")
                .arg(sale + 1)
                .arg(ticket),
            QStringLiteral("UPDATE POS_Cash_ledger SET Trans_debits = Trans_debits + 690,"
                           " End_debits = End_debits + 690 WHERE POS_id = 3 AND Year_id = 2024"
                           " AND Month_id = 3"),
            QStringLiteral("UPDATE Trans_pos_a SET Amount_Cash = 690, V_Cash_Id = %1,"
                           " V_Cash_Type = 0, V_Cash_POS = 3")
                    .arg(sale + 1)
                + key};
}

void benchTicket(db::Engine engine)
{
    onStockedTill(engine, [&](TestDatabase &db, QStringList &calls, pos::PosTicketModel &till) {
        db.connection().exec(
            QStringLiteral("INSERT INTO POS_Cash_ledger (Year_id, Month_id, POS_id,"
                           " Start_debits, Start_credits, Trans_debits,"
                           " Trans_credits, End_debits, End_credits) VALUES"
                           " (2024, 3, 3, 0, 0, 0, 0, 0, 0)"));
        till.rules.printInvoice = false;
        int unpaid = 0;
        qsizetype paymentCalls = 0;
        std::vector<double> ours, raw;
        const int rounds = bench::rounds(5);
        for (int r = 0; r < rounds; ++r) {
            ours.push_back(bench::timed([&] {
                for (int t = 0; t < Tickets; ++t) {
                    // The paid ticket before gave way to a new one; the first of all is made here.
                    if (r == 0 && t == 0 && till.doc.hasLines())
                        till.rules.addTicket();
                    for (int i = 0; i < LinesPerTicket; ++i)
                        till.rules.entry.confirmItem(ScanItems.at(i % int(ScanItems.size())));
                    till.doc.db2.cancel();
                    calls.clear();
                    if (!pos::fullPayment(till.rules, false))
                        ++unpaid;
                    paymentCalls += calls.size();
                    if (r == 0 && t == 0)
                        std::printf("the payment's calls: %s\n",
                                    qPrintable(calls.join(QStringLiteral(", "))));
                }
            }));
            raw.push_back(bench::rawRun(db, Tickets * StepsPerTicket, [r](int i) {
                return rawTicketStep(r * Tickets * StepsPerTicket + i);
            }));
        }
        const QByteArray engineName = db::Dialect::engineName(engine).toUtf8();
        std::printf("%s: %d sales of %d scans and a cash payment, %d rounds: till median %.1f ms"
                    " (best %.1f), raw median %.1f ms (best %.1f), ratio %.2f (at most 5); server"
                    " calls per payment and next ticket %.1f; unpaid %d\n",
                    engineName.constData(), Tickets, LinesPerTicket, rounds, bench::median(ours),
                    bench::best(ours), bench::median(raw), bench::best(raw),
                    bench::median(ours) / bench::median(raw),
                    double(paymentCalls) / (Tickets * rounds), unpaid);
        std::fflush(stdout);
    });
}

constexpr int Presses = 300;
constexpr int MenuSize = 200;

// What a press of an item already on the ticket runs, as literal statements: the line read,
// the stock and the ledger month, the line's quantity and the ticket's totals. Ticket 400000
// of station 3 holds the line.
QStringList rawPress(int)
{
    const QString key = QStringLiteral(" WHERE Store_id = 1 AND Trans_type = 7 AND Cashier_id = 3"
                                       " AND Trans_id = 400000");
    return {QStringLiteral("SELECT Qty, Qty_in, Deleted FROM Trans_pos_b") + key
                + QStringLiteral(" AND Row_id = 1"),
            QStringLiteral("UPDATE Items_stock SET Qty_out = Qty_out + 1 WHERE Store_id = 1"
                           " AND Item_id = '1001' AND Batch_id = 0 AND Exp_date = 0 AND"
                           " Qty_in - Qty_out >= 1"),
            QStringLiteral("UPDATE Items_ledger SET Qty_out = Qty_out + 1, Qty_end = Qty_end - 1"
                           " WHERE Store_id = 1 AND Item_id = '1001' AND Year_id = 2024 AND"
                           " Month_id = 3"),
            QStringLiteral("UPDATE Trans_pos_b SET Qty = Qty + 1, Qty_out = Qty_out + 1") + key
                + QStringLiteral(" AND Row_id = 1"),
            QStringLiteral("UPDATE Trans_pos_a SET Items_cost = (SELECT SUM(Qty * (Price -"
                           " Disc_a)) FROM Trans_pos_b")
                + key + QStringLiteral(" AND Deleted = 0), TaxAmount = 0, Net_cost = 0") + key};
}

// Group 3 of MenuSize items in stock, each with its unit's price and one sale of its own.
void seedMenu(db::Connection &c)
{
    c.exec(QStringLiteral("INSERT INTO IGroups (Group_id, Group_name, Group_name_e) VALUES"
                          " (3, 'كبيرة', 'Big')"));
    c.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                          " Deleted, Posted, User_id) VALUES (1, 7, 1, 20240201, 0, 0, 2)"));
    for (int i = 1; i <= MenuSize; ++i) {
        const QString item = QString::number(500000 + i);
        c.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Group_id,"
                              " Can_buy, Can_sell, Has_VAT) VALUES (?, ?, ?, 1, 3, 1, 1, 0)"),
               {item, QStringLiteral("صنف ") + item, QStringLiteral("Item ") + item});
        c.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price)"
                              " VALUES (?, 1, 1, 5, ?)"),
               {item, 10 + i % 7});
        c.exec(QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date,"
                              " Qty_in, Qty_out, Qty_book) VALUES (1, ?, 0, 0, 50, 0, 0)"),
               {item});
        if (i % 2 == 0)
            c.exec(QStringLiteral("INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id,"
                                  " Item_id, Batch_id, Trans_date, Exp_date, Unit_id, Unit_qty,"
                                  " Qty, Qty_in, Qty_out, Cost, Price, Deleted) VALUES (1, 7, 1,"
                                  " ?, ?, 0, 20240201, 0, 1, 1, 1, 0, 1, 0, 19, 0)"),
                   {i, item});
    }
}

// The touch till (bench_posticket touch): a press of an item already on the ticket (one
// server call, its line raised) against the raw statements of that change; and a group press
// of MenuSize items with their prices, the items' statement through the client's data path
// against the raw engine library reading the same statement.
void benchTouch(db::Engine engine)
{
    onStockedTill(
        engine,
        [&](TestDatabase &db, QStringList &calls, pos::PosTicketModel &till) {
            db::Connection &c = db.connection();
            seedMenu(c);
            c.exec(QStringLiteral("INSERT INTO Trans_pos_a (Store_id, Trans_type, Cashier_id,"
                                  " Trans_id, Trans_date, TaxPercent, Deleted, Posted) VALUES"
                                  " (1, 7, 3, 400000, 20240314, 15, 0, 0)"));
            c.exec(QStringLiteral("INSERT INTO Trans_pos_b (Store_id, Trans_type, Cashier_id,"
                                  " Trans_id, Row_id, Item_id, Batch_id, Exp_date, Unit_id,"
                                  " Unit_qty, Qty, Qty_out, Qty_in, Price, Cost, Disc_a, Disc_b,"
                                  " TaxPercent, TaxAmount, Profit, Trans_date, Deleted) VALUES"
                                  " (1, 7, 3, 400000, 1, '1001', 0, 0, 1, 1, 1, 1, 0, 20, 20, 0,"
                                  " 0, 15, 3, 0, 20240314, 0)"));
            till.rules.addItemToTicket(QStringLiteral("1001"));
            till.doc.db2.cancel();
            qsizetype pressCalls = 0;
            int refused = 0;
            std::vector<double> ours, raw;
            const int rounds = bench::rounds(5);
            for (int r = 0; r < rounds; ++r) {
                ours.push_back(bench::timed([&] {
                    for (int i = 0; i < Presses; ++i) {
                        calls.clear();
                        if (!till.rules.addItemToTicket(QStringLiteral("1001")))
                            ++refused;
                        pressCalls += calls.size();
                    }
                }));
                raw.push_back(bench::rawRun(db, Presses, rawPress));
            }
            const QByteArray engineName = db::Dialect::engineName(engine).toUtf8();
            std::printf("%s: %d presses of an item on the ticket, %d rounds: till median %.1f ms"
                        " (best %.1f), raw median %.1f ms (best %.1f), ratio %.2f (at most 3);"
                        " server calls per press %.2f (1); refused %d\n",
                        engineName.constData(), Presses, rounds, bench::median(ours),
                        bench::best(ours), bench::median(raw), bench::best(raw),
                        bench::median(ours) / bench::median(raw),
                        double(pressCalls) / (Presses * rounds), refused);

            QScrollArea groups, items;
            for (QScrollArea *p : {&groups, &items}) {
                p->setWidgetResizable(true);
                p->setWidget(new QWidget);
            }
            items.resize(700, 400);
            pos::PosMenuButtons menu(till.rules, &groups, &items);
            const QString sql =
                till.doc.sqlText(QStringLiteral("MenuItems"), {{QStringLiteral("group"), 3}})
                + pos::MenuItemsOrder(false);
            std::vector<double> read, rawRead, press;
            size_t shown = 0;
            qsizetype groupCalls = 0;
            for (int r = 0; r < bench::rounds(9); ++r) {
                read.push_back(bench::timed([&] { shown = menu.readItems(3).size(); }));
                rawRead.push_back(bench::rawRead(db, sql));
                calls.clear();
                press.push_back(bench::timed([&] { menu.pressGroup(3); }));
                groupCalls = calls.size();
            }
            std::printf("%s: a group press of %zu items with prices: statement through the data"
                        " path median %.2f ms (best %.2f), raw median %.2f ms (best %.2f), ratio"
                        " %.2f (at most 2); the whole press with its %zu buttons median %.1f ms;"
                        " server calls per press %lld (1)\n",
                        engineName.constData(), shown, bench::median(read), bench::best(read),
                        bench::median(rawRead), bench::best(rawRead),
                        bench::median(read) / bench::median(rawRead), menu.itemButtons().size(),
                        bench::median(press), static_cast<long long>(groupCalls));
            std::fflush(stdout);
        },
        pos::PosScreen::Touch);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    for (const db::Engine engine : {db::Engine::SQLite, db::Engine::PostgreSQL}) {
        if (what.isEmpty() || what == u"scan")
            benchScan(engine);
        if (what.isEmpty() || what == u"open")
            benchEngine(engine);
        if (what.isEmpty() || what == u"ticket")
            benchTicket(engine);
        if (what.isEmpty() || what == u"touch")
            benchTouch(engine);
    }
    return 0;
}
