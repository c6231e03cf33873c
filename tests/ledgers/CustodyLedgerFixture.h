#pragma once
// The custody ledger methods of TMethodAdmin on a real server over TCP or HTTP, on a fresh
// database of the test's engine holding employees 12 and 13 besides the ledger fixture's
// parties.
#include "server/services/ledgers/CustodyServices.h"
#include "tests/ledgers/LedgerFixture.h"

namespace norvane::test {

// The calls of the administration class's custody methods as a client makes them.
class CustodyLedger
{
public:
    explicit CustodyLedger(std::unique_ptr<rpc::Client> c) : client(std::move(c)) {}

    QList<rpc::Value> call(const char *method, const QList<rpc::Value> &args = {})
    {
        return client->call("TMethodAdmin", method, args);
    }
    bool cash(qint32 date, Currency debits, Currency credits)
    {
        return call("UpdateCashLedger", {1, date, debits, credits}).last().toBool();
    }
    bool employee(qint32 emp, qint32 date, Currency debits, Currency credits)
    {
        return call("UpdateCustLedger", {1, Currency::fromUnits(emp), date, debits, credits})
            .last()
            .toBool();
    }
    bool validate(qint32 user, qint32 newDate, qint64 newValue, qint32 oldDate, qint64 oldValue,
                  qint32 type, bool raise = false)
    {
        return call("ValidateCashLedger", {user, newDate, Currency::fromUnits(newValue), oldDate,
                                           Currency::fromUnits(oldValue), type, raise})
            .last()
            .toBool();
    }
    bool remove(qint32 type, qint32 id)
    {
        return call("DeleteVoucher", {1, type, id}).last().toBool();
    }
    Currency money(const char *method, const QList<rpc::Value> &args = {})
    {
        return call(method, args).last().toCurrency();
    }
    QString error() { return call("ErrorMessage").last().toString(); }

    std::unique_ptr<rpc::Client> client;
};

// A custody voucher as stored.
struct CVoucher {
    int type = 0;
    int id = 0;
    int date = 0;
    int employee = 0; // 0: none
    qint64 debits = 0;
    qint64 credits = 0;
    int pay = 0;
    int user = 7;
    int deleted = 0;
};

class CustodyLedgerServer : public LedgerServer
{
public:
    explicit CustodyLedgerServer(TestDatabase &database) : LedgerServer(database)
    {
        services::registerCustodyLedgers(container.registry());
        const QString emp = QStringLiteral(
            "INSERT INTO Employees (Emp_id, Emp_Code, Name_a, Name_e) VALUES (?, ?, ?, ?)");
        db.connection().exec(emp, {12, "E12", QStringLiteral("موظف"), "Employee 12"});
        db.connection().exec(emp, {13, "E13", "E13", "Employee 13"});
    }

    CustodyLedger custody(bool http = false) const { return CustodyLedger(client(http).client); }

    void insert(const CVoucher &v) const
    {
        db.connection().exec(
            QStringLiteral("INSERT INTO cVouchers (Voucher_type, Voucher_id, Voucher_date,"
                           " Cust_id, Bill_id, Debits, Credits, Pay_method, User_id, Deleted)"
                           " VALUES (?, ?, ?, ?, 7, ?, ?, ?, ?, ?)"),
            {v.type, v.id, v.date, v.employee, QVariant::fromValue(units(v.debits)),
             QVariant::fromValue(units(v.credits)), v.pay, v.user, v.deleted});
    }
    // Stores the voucher and posts it as the custody screens do: the employee's ledger on the
    // voucher's sides and, in cash, the box on its own sides (credits to debits).
    void save(CustodyLedger &c, const CVoucher &v) const
    {
        insert(v);
        if (v.employee > 0)
            QVERIFY(c.employee(v.employee, v.date, units(v.debits), units(v.credits)));
        if (v.pay == 0 && v.type != 2)
            QVERIFY(c.cash(v.date, units(v.credits), units(v.debits)));
    }
    int deletedFlag(int type, int id) const
    {
        return int(db.connection()
                       .query(QStringLiteral("SELECT Deleted FROM cVouchers WHERE Voucher_type"
                                             " = ? AND Voucher_id = ?"),
                              {type, id})
                       .integer(0, 0));
    }
    // Both ledgers and the employees' balances, to compare whole states.
    QStringList state() const
    {
        QStringList s = rows("cCash_ledger");
        for (int e : {12, 13}) {
            s << rows("cCust_ledger", QStringLiteral("Cust_id = %1").arg(e))
              << master("Employees", "Emp_id", e);
        }
        return s;
    }
};

} // namespace norvane::test

namespace norvane::test {

// The ledger cases' tables and the custody ones: vouchers, both ledgers and the employees.
inline QStringList custodyLedgerTables()
{
    return QStringList{QStringLiteral("cVouchers"), QStringLiteral("cCash_ledger"),
                       QStringLiteral("cCust_ledger"), QStringLiteral("Employees")}
           + ledgerTables();
}

} // namespace norvane::test

#define NV_CUSTODY_SERVER(var)                                                                    \
    NV_SERVER_DATABASE(var##Db);                                                                  \
    norvane::test::CustodyLedgerServer var(var##Db);                                              \
    QVERIFY(var.started)
