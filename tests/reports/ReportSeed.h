#pragma once
// The data every report test reads, on one server per engine shared by a test class. Later
// reports add their rows only under their own items, groups, parties, stores or dates, and no
// stock rows to store 1.
//
//   stores 1 "Main store", 2 "Branch"; units 1 "Piece", 2 "Box";
//   groups 1 "Food", 2 "Tools", 3 "Dairy" (under 1);
//   A100 "Rice 1kg" (group 1; unit 1 cost 4.5 price 6, unit 2 of 12 cost 50 price 70;
//        reorder at 10), B200 "Hammer" (group 2; 20 / 30; reorder at 5), C300 "Soap" (group 1;
//        1 / 2);
//   stock of store 1: A100 37 in / 7 out, B200 8 / 4, C300 5 / 5;
//   receipt 1 of store 1 on 20240301 (A100 24, B200 8, C300 5), sales return 1 on 20240305
//   (A100 6), transfer 1 from store 2 to store 1 on 20240306 (A100 7), sale 1 on 20240310
//   (A100 7, B200 4, C300 5); lines at their unit's cost and price.
//
// Today is 2024-03-15; the session is Admin (user 2); the program home is the database's, with
// the shipped templates. Jobs land in the report sink and are read back as JSON.
#include "client/reports/templates/TemplateInstall.h"
#include "tests/labels/LabelFixture.h"
#include "tests/stockscreens/StockScreenFixture.h"

#include <QMap>

#include <initializer_list>
#include <memory>

namespace norvane::test {

inline void seedReports(db::Connection &c)
{
    c.exec(QStringLiteral("INSERT INTO Stores (Store_id, Store_name, Store_nameE) VALUES"
                          " (1, 'المستودع الرئيسي', 'Main store'), (2, 'الفرع', 'Branch')"));
    c.exec(QStringLiteral("INSERT INTO LUnit (Item_id, Name_a, Name_e) VALUES"
                          " (1, 'حبة', 'Piece'), (2, 'علبة', 'Box')"));
    c.exec(QStringLiteral("INSERT INTO IGroups (Group_id, Group_name, Group_name_e, Parent_id)"
                          " VALUES (1, 'غذائية', 'Food', 0), (2, 'عدد', 'Tools', 0),"
                          " (3, 'ألبان', 'Dairy', 1)"));
    c.exec(QStringLiteral(
        "INSERT INTO Items (Item_id, Name_a, Name_e, Group_id, Unit_id,"
        " Qty_order) VALUES ('A100', 'أرز', 'Rice 1kg', 1, 1, 10),"
        " ('B200', 'مطرقة', 'Hammer', 2, 1, 5), ('C300', 'صابون', 'Soap', 1, 1, 0)"));
    c.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price) VALUES"
                          " ('A100', 1, 1, 4.5, 6), ('A100', 2, 12, 50, 70),"
                          " ('B200', 1, 1, 20, 30), ('C300', 1, 1, 1, 2)"));
    c.exec(QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date,"
                          " Qty_in, Qty_out, Qty_book) VALUES (1, 'A100', 0, 0, 37, 7, 0),"
                          " (1, 'B200', 0, 0, 8, 4, 0), (1, 'C300', 0, 0, 5, 5, 0)"));
    c.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                          " TStore_id) VALUES (1, 1, 1, 20240301, 0), (1, 8, 1, 20240305, 0),"
                          " (2, 4, 1, 20240306, 1), (1, 7, 1, 20240310, 0)"));
    const QString line = QStringLiteral(
        "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Trans_date,"
        " Unit_id, Unit_qty, Qty, Qty_in, Qty_out, Cost, Price) VALUES"
        " (?, ?, 1, ?, ?, ?, 1, 1, ?, ?, ?, ?, ?)");
    struct Line {
        int store, type, row;
        const char *item;
        int date, in, out;
    };
    const Line lines[] = {{1, 1, 1, "A100", 20240301, 24, 0}, {1, 1, 2, "B200", 20240301, 8, 0},
                          {1, 1, 3, "C300", 20240301, 5, 0},  {1, 8, 1, "A100", 20240305, 6, 0},
                          {2, 4, 1, "A100", 20240306, 0, 7},  {1, 7, 1, "A100", 20240310, 0, 7},
                          {1, 7, 2, "B200", 20240310, 0, 4},  {1, 7, 3, "C300", 20240310, 0, 5}};
    const QMap<QString, std::pair<double, double>> costs{{QStringLiteral("A100"), {4.5, 6}},
                                                         {QStringLiteral("B200"), {20, 30}},
                                                         {QStringLiteral("C300"), {1, 2}}};
    for (const Line &l : lines) {
        const QString item = QString::fromLatin1(l.item);
        c.exec(line, {l.store, l.type, l.row, item, l.date, l.in + l.out, l.in, l.out,
                      costs.value(item).first, costs.value(item).second});
    }
}

// A row another seed may have added already: its table, the condition that finds it, and the
// statement that adds it.
struct SharedSeedRow {
    const char *table, *key, *insert;
};

// Adds each row unless a row of its key is there already.
inline void addSharedRows(db::Connection &c, std::initializer_list<SharedSeedRow> rows)
{
    for (const SharedSeedRow &r : rows)
        if (c.query(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromUtf8(r.table)
                    + QStringLiteral(" WHERE ") + QString::fromUtf8(r.key))
                .integer(0, 0)
            == 0)
            c.exec(QString::fromUtf8(r.insert));
}

// The shared server of one engine: the database with the report rows, the server and the Admin
// session; made on first use and kept until the class ends (reset()).
class ReportSeedServer
{
public:
    explicit ReportSeedServer(db::Engine engine)
        : database(std::make_unique<TestDatabase>(engine, securityDatabase()))
    {
        if (!database->isOpen())
            return;
        server = std::make_unique<StockScreenServer>(*database);
        if (!server->started)
            return;
        seedReports(database->connection());
        // The server runs in the database's home; the templates go there as at start-up.
        reports::installTemplates(n47::ReportPath());
    }
    bool ready() const { return database->isOpen() && server && server->started; }
    QString problem() const { return database->problem(); }
    bool skipped() const { return database->shouldSkip(); }
    // The Admin session, made the program's connection (with its rights, settings and home):
    // each engine's server has its own, and a test switches to the one of its row.
    StockSession &session()
    {
        if (!m_session) {
            m_session = server->adminSession();
        } else {
            m_session->use();
            m_session->reloadRights();
            dataaccess::LoadSettings(access::CurrentUser().User_ID, 0);
        }
        n47::SetProgramHome(database->home().path());
        return *m_session;
    }

    std::unique_ptr<TestDatabase> database;
    std::unique_ptr<StockScreenServer> server;

private:
    std::unique_ptr<StockSession> m_session;
};

// The server of the current engine row; made on first use.
inline std::map<db::Engine, std::unique_ptr<ReportSeedServer>> &reportServers()
{
    static std::map<db::Engine, std::unique_ptr<ReportSeedServer>> servers;
    return servers;
}

inline ReportSeedServer &reportServer()
{
    auto &slot = reportServers()[currentEngine()];
    if (!slot)
        slot = std::make_unique<ReportSeedServer>(currentEngine());
    return *slot;
}

} // namespace norvane::test

// The shared report server of the row's engine as `var` (skips or fails like the databases),
// with its session open.
#define NV_REPORT_SERVER(var)                                                                     \
    norvane::test::ReportSeedServer &var = norvane::test::reportServer();                         \
    do {                                                                                          \
        if (var.skipped())                                                                        \
            QSKIP(qPrintable(var.problem()));                                                     \
        QVERIFY2(var.ready(), qPrintable(var.problem()));                                         \
        var.session();                                                                            \
    } while (false)

namespace norvane::test {

// The cells of each printed row of a job, by the template's cell names ("Cell1" ...), in
// printing order; rows of every page.
inline QList<QMap<QString, QString>> jobRows(const QJsonObject &job)
{
    QList<QMap<QString, QString>> rows;
    const QJsonArray pages = job.value(QStringLiteral("pages")).toArray();
    for (const QJsonValue &page : pages) {
        QMap<double, QMap<QString, QString>> byTop;
        for (const QJsonValue &v : page.toObject().value(QStringLiteral("items")).toArray()) {
            const QJsonObject item = v.toObject();
            const QString name = item.value(QStringLiteral("name")).toString();
            if (name.startsWith(QLatin1String("Cell")))
                byTop[item.value(QStringLiteral("top")).toDouble()][name] =
                    item.value(QStringLiteral("text")).toString();
        }
        for (const auto &row : byTop)
            rows << row;
    }
    return rows;
}

// The texts of the objects of a job whose name starts with the prefix, in printing order.
inline QStringList jobNamed(const QJsonObject &job, const QString &prefix)
{
    QStringList texts;
    for (const QJsonValue &page : job.value(QStringLiteral("pages")).toArray())
        for (const QJsonValue &v : page.toObject().value(QStringLiteral("items")).toArray()) {
            const QJsonObject item = v.toObject();
            if (item.value(QStringLiteral("name")).toString().startsWith(prefix))
                texts << item.value(QStringLiteral("text")).toString();
        }
    return texts;
}

} // namespace norvane::test
