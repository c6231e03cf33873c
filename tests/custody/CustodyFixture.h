#pragma once
// The custody stock service on a real server over TCP or HTTP, on a fresh database of the
// test's engine holding the custody items C1 "Chair" / "كرسي" and C2 "Desk" / "مكتب" (unit 1)
// and the employees 3, 12, 13 and 14.
#include "server/services/custody/CustodyStockServices.h"
#include "tests/security/SecurityFixture.h"
#include "tests/support/SharedServers.h"
#include "tests/stock/StockFixture.h"

#include <QTest>

namespace norvane::test {

inline void addCustodyItems(db::Connection &conn)
{
    addStores(conn);
    const QString item = QStringLiteral("INSERT INTO Custody_List (Custody_id, Unit_id, Name_a,"
                                        " Name_e) VALUES (?, 1, ?, ?)");
    conn.exec(item, {"C1", QStringLiteral("كرسي"), "Chair"});
    conn.exec(item, {"C2", QStringLiteral("مكتب"), "Desk"});
    // The employees who hold custody in the cases.
    for (const int emp : {3, 12, 13, 14})
        conn.exec(QStringLiteral("INSERT INTO Employees (Emp_id, Emp_Code) VALUES (?, ?)"),
                  {emp, QStringLiteral("E%1").arg(emp)});
    // The department that holds them.
    conn.exec(QStringLiteral("INSERT INTO Firms (Firm_ID, Firm_Code) VALUES (3, 'F3')"));
}

// The calls of the custody service as a client makes them; the holder is store 1, department 3.
class Custody
{
public:
    explicit Custody(std::unique_ptr<rpc::Client> c) : client(std::move(c)) {}

    QList<rpc::Value> call(const char *method, const QList<rpc::Value> &args = {})
    {
        return client->call("TTCustody", method, args);
    }
    bool add(const QString &emp, const QString &item, Currency qty, const QString &firm = "3")
    {
        return call("DoAddToStock", {firm, emp, "1", item, qint32(0), qint32(0), qint16(1),
                                     Currency::fromUnits(1), qty, Currency()})
            .last()
            .toBool();
    }
    bool remove(const QString &emp, const QString &item, Currency qty)
    {
        return call("DoOuTfrxomStock", {"3", emp, "1", item, qint32(0), qint32(0), qint16(1),
                                        Currency::fromUnits(1), qty})
            .last()
            .toBool();
    }
    bool reserve(const QString &emp, const QString &item, Currency qty)
    {
        return call("DoReserveStock", {"3", emp, "1", item, qint32(0), qint32(0), qint16(1),
                                       Currency::fromUnits(1), qty})
            .last()
            .toBool();
    }
    void ledger(const QString &emp, const QString &item, int year, int month, Currency in,
                Currency out)
    {
        call("DoUpdateCustodyLedger", {"3", emp, "1", item, qint16(year), qint16(month), in, out});
    }
    QString error() { return call("ErrorMessage").last().toString(); }

    std::unique_ptr<rpc::Client> client;
};

class CustodyServer : public SecurityServer
{
public:
    explicit CustodyServer(TestDatabase &database) : SecurityServer(database)
    {
        services::registerCustodyServices(container.registry());
        addCustodyItems(db.connection());
    }

    Custody client(bool http = false) const
    {
        if (!http)
            return Custody(asAdmin());
        auto c = connectHttp();
        c->setBasicAuth(QStringLiteral("admin"), AdminPassword);
        return Custody(std::move(c));
    }

    // Qty_in, Qty_out and Qty_book of a position of store 1, department 3; empty without a row.
    QList<Currency> position(int emp, const QString &item) const
    {
        const db::Result r = db.connection().query(
            QStringLiteral("SELECT Qty_in, Qty_out, Qty_book FROM Custody_stock WHERE Store_id = 1"
                           " AND Firm_id = 3 AND Emp_id = ? AND Custody_id = ?"),
            {emp, item});
        if (r.isEmpty())
            return {};
        return {r.money(0, 0), r.money(0, 1), r.money(0, 2)};
    }
    // "start/in/out/end" of a ledger month of store 1, department 3; "-" without a row.
    QString month(int emp, const QString &item, int year, int month) const
    {
        const db::Result r = db.connection().query(
            QStringLiteral("SELECT Qty_start, Qty_in, Qty_out, Qty_end FROM Custody_ledger"
                           " WHERE Store_id = 1 AND Firm_id = 3 AND Emp_id = ? AND"
                           " Custody_id = ? AND Year_id = ? AND Month_id = ?"),
            {emp, item, year, month});
        if (r.isEmpty())
            return QStringLiteral("-");
        QStringList parts;
        for (int c = 0; c < 4; ++c)
            parts << r.money(0, c).toString();
        return parts.join(u'/');
    }
    qint64 count(const QString &table) const
    {
        return db.connection()
            .query(QStringLiteral("SELECT COUNT(*) FROM ") + table)
            .integer(0, 0);
    }
    // A saved custody document of store 1, department 3 and the employee, dated 15 of the
    // month of 2024, one line per item with its quantity in Qty_in or Qty_out.
    void document(int emp, int type, int id, const QList<std::pair<QString, qint64>> &lines,
                  bool received, int month = 2) const
    {
        db::Connection &c = db.connection();
        const int date = 20240015 + month * 100;
        c.exec(QStringLiteral("INSERT INTO Custody_Trans_a (Store_id, Firm_id, Emp_id, Trans_type,"
                              " Trans_ID, Trans_date) VALUES (1, 3, ?, ?, ?, ?)"),
               {emp, type, id, date});
        int row = 0;
        for (const auto &[item, qty] : lines) {
            const QVariant q = QVariant::fromValue(Currency::fromUnits(qty));
            c.exec(QStringLiteral("INSERT INTO Custody_Trans_b (Store_id, Firm_id, Emp_id,"
                                  " Trans_type, Trans_id, Row_id, Custody_id, Trans_date,"
                                  " Unit_id, Unit_qty, Qty_in, Qty_out) VALUES (1, 3, ?, ?, ?,"
                                  " ?, ?, ?, 1, 1, ?, ?)"),
                   {emp, type, id, ++row, item, date, received ? q : QVariant(0),
                    received ? QVariant(0) : q});
        }
    }
};

} // namespace norvane::test

namespace norvane::test {

// What the custody document cases fill or change, children before parents: a class sharing one
// of these servers (SharedServers) has them put back before each case.
inline QStringList custodyDocumentTables()
{
    return {QStringLiteral("Custody_Trans_b"), QStringLiteral("Custody_Trans_a"),
            QStringLiteral("CustodyStock_b"),  QStringLiteral("CustodyStock_a"),
            QStringLiteral("Custody_stock"),   QStringLiteral("Custody_ledger"),
            QStringLiteral("Custodys_prices"), QStringLiteral("Custodys_units"),
            QStringLiteral("Custody_List"),    QStringLiteral("Employees"),
            QStringLiteral("Firms"),           QStringLiteral("secUsersList"),
            QStringLiteral("Settings"),        QStringLiteral("Issued_Ids")};
}

} // namespace norvane::test

#define NV_CUSTODY_SERVER(var)                                                                    \
    NV_SERVER_DATABASE(var##Db);                                                                  \
    norvane::test::CustodyServer var(var##Db);                                                    \
    QVERIFY(var.started)
