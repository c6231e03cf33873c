#pragma once
// The cash-ledger service on a real server over TCP or HTTP, on a fresh database of the test's
// engine holding customer 7 (credit limit 1000), customer 8 (no limit) and vendor 3.
#include "server/services/ledgers/LedgerServices.h"
#include "tests/security/SecurityFixture.h"
#include "tests/support/SharedServers.h"

#include <QTest>

namespace norvane::test {

inline Currency units(qint64 n)
{
    return Currency::fromUnits(n);
}

inline void addParties(db::Connection &conn)
{
    const QString customer = QStringLiteral(
        "INSERT INTO Customers (Cust_id, Cust_Code, Cust_name, Cust_nameE, Max_credits)"
        " VALUES (?, ?, ?, ?, ?)");
    conn.exec(customer, {7, "C7", QStringLiteral("عميل"), "Customer", 1000});
    conn.exec(customer, {8, "C8", "C8", "C8", 0});
    conn.exec(QStringLiteral("INSERT INTO Vendors (Vendor_id, Vendor_Code, Vendor_name,"
                             " Vendor_nameE) VALUES (3, 'V3', 'V3', 'V3')"));
}

// The calls of the cash-ledger service as a client makes them.
class Ledger
{
public:
    explicit Ledger(std::unique_ptr<rpc::Client> c) : client(std::move(c)) {}

    QList<rpc::Value> call(const char *method, const QList<rpc::Value> &args = {})
    {
        return client->call("TCashLedger", method, args);
    }
    bool customer(qint32 cust, qint32 date, Currency debits, Currency credits)
    {
        return call("UpdateCustLedger", {Currency::fromUnits(cust), Currency::fromUnits(cust),
                                         date, date, debits, credits, false})
            .last()
            .toBool();
    }
    bool vendor(qint32 vendor, qint32 date, Currency debits, Currency credits)
    {
        return call("UpdateVendorLedger", {vendor, vendor, date, date, debits, credits, false})
            .last()
            .toBool();
    }
    bool cash(qint32 date, Currency debits, Currency credits, bool arabic = false)
    {
        return call("UpdateCashLedger", {date, date, debits, credits, arabic, false})
            .last()
            .toBool();
    }
    bool validate(Currency credits, Currency debits, Currency cold, Currency dold, qint32 date,
                  bool useOld, qint32 type)
    {
        return call("ValidateCashLedger", {credits, debits, cold, dold, date, useOld, type})
            .last()
            .toBool();
    }
    bool station(qint16 year, qint16 month, Currency debits, Currency credits, const QString &cri,
                 qint16 pos, bool arabic = false)
    {
        return call("POSDoUpdateCashLedger", {year, month, debits, credits, arabic, cri, pos})
            .last()
            .toBool();
    }
    Currency money(const char *method, const QList<rpc::Value> &args)
    {
        return call(method, args).last().toCurrency();
    }
    QString error() { return call("ErrorMessage").last().toString(); }
    void admin(const char *method, const QList<rpc::Value> &args = {})
    {
        client->call("TMethodAdmin", method, args);
    }

    std::unique_ptr<rpc::Client> client;
};

class LedgerServer : public SecurityServer
{
public:
    explicit LedgerServer(TestDatabase &database) : SecurityServer(database)
    {
        services::registerLedgerServices(container.registry());
        addParties(db.connection());
    }

    // A logged-in client over TCP, or over HTTP (logged in by its first call's credentials).
    Ledger client(bool http = false) const
    {
        if (!http)
            return Ledger(asAdmin());
        auto c = connectHttp();
        c->setBasicAuth(QStringLiteral("admin"), AdminPassword);
        return Ledger(std::move(c));
    }

    // "yyyymm s:d/c t:d/c e:d/c" for every month of a ledger, in order; `where` picks the key.
    QStringList rows(const QString &table, const QString &where = QStringLiteral("1 = 1")) const
    {
        const db::Result r = db.connection().query(
            QStringLiteral("SELECT Year_id * 100 + Month_id, Start_debits, Start_credits,"
                           " Trans_debits, Trans_credits, End_debits, End_credits FROM ")
            + table + QStringLiteral(" WHERE ") + where
            + QStringLiteral(" ORDER BY Year_id, Month_id"));
        QStringList list;
        for (qsizetype i = 0; i < r.rowCount(); ++i) {
            list << QStringLiteral("%1 s:%2/%3 t:%4/%5 e:%6/%7")
                        .arg(r.integer(i, 0))
                        .arg(r.money(i, 1).toString(), r.money(i, 2).toString(),
                             r.money(i, 3).toString(), r.money(i, 4).toString(),
                             r.money(i, 5).toString(), r.money(i, 6).toString());
        }
        return list;
    }
    // "debits/credits" of a master record.
    QString master(const QString &table, const QString &key, int id) const
    {
        const db::Result r =
            db.connection().query(QStringLiteral("SELECT Debits, Credits FROM ") + table
                                      + QStringLiteral(" WHERE ") + key + QStringLiteral(" = ?"),
                                  {id});
        return r.money(0, 0).toString() + u'/' + r.money(0, 1).toString();
    }
    Currency value(const QString &sql) const { return db.connection().query(sql).money(0, 0); }
};

} // namespace norvane::test

#define NV_LEDGER_SERVER(var)                                                                     \
    NV_SERVER_DATABASE(var##Db);                                                                  \
    norvane::test::LedgerServer var(var##Db);                                                     \
    QVERIFY(var.started)

// What the ledger cases fill or change, children before parents: a class sharing one of these
// servers (SharedServers) has them put back before each case.
inline QStringList ledgerTables()
{
    return {QStringLiteral("Vouchers"),    QStringLiteral("Trans_a"),
            QStringLiteral("Cash_ledger"), QStringLiteral("POS_Cash_ledger"),
            QStringLiteral("Cust_ledger"), QStringLiteral("Vendors_ledger"),
            QStringLiteral("Customers"),   QStringLiteral("Vendors"),
            QStringLiteral("Settings"),    QStringLiteral("Issued_Ids")};
}

// Transport rows, run on each engine row of the class: tcp, http.
inline void addLedgerRows()
{
    QTest::addColumn<bool>("http");
    QTest::newRow("tcp") << false;
    QTest::newRow("http") << true;
}
