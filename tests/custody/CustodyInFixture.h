#pragma once
// The custody receipt on the custody catalogue's server (Admin, user 2, today 2024-03-10),
// with these rows over the catalogue's:
//   stores 1 "Main" and 2 "Branch"; department 2 "Sales" holding employees 12 "Ali" and
//   13 "Omar"; C1 "Chair" and C2 "Desk" (unit 1, barcode "555" on both);
//   receipt no. 1 of store 2 (Sales/Omar) with a line of 1 Chair, its stock and its ledger.
#include "client/custody/CustodyInModel.h"
#include "client/foundation/access/ServerProxies.h"
#include "common/settings/SetupRecord.h"
#include "tests/custody/CustodyCatalogueFixture.h"

#include <QScopeGuard>

namespace norvane::test {

inline QStringList custodyInTables()
{
    QStringList tables = custodyCatalogueTables();
    tables.prepend(QStringLiteral("Emp_Docs"));
    tables.prepend(QStringLiteral("secUsersList"));
    tables.insert(tables.indexOf(QStringLiteral("Employees")) + 1, QStringLiteral("Firms"));
    return tables;
}

inline void seedCustodyIn(db::Connection &c)
{
    // Receipt and line numbers start again in every case (the server makes its table of issued
    // keys on first use).
    if (c.tables().contains(QStringLiteral("Issued_Ids"), Qt::CaseInsensitive))
        c.exec(QStringLiteral("DELETE FROM Issued_Ids WHERE Table_name LIKE 'custody_trans_%'"));
    c.exec(QStringLiteral("DELETE FROM Custody_Trans_b"));
    c.exec(QStringLiteral("UPDATE Stores SET Store_name = 'الرئيسي', Store_nameE = 'Main'"
                          " WHERE Store_id = 1"));
    c.exec(QStringLiteral("UPDATE Stores SET Store_name = 'الفرع', Store_nameE = 'Branch'"
                          " WHERE Store_id = 2"));
    c.exec(QStringLiteral("INSERT INTO Firms (Firm_ID, Firm_Code, Desc_Name_a, Desc_Name_e)"
                          " VALUES (2, 'S', 'المبيعات', 'Sales')"));
    c.exec(QStringLiteral("UPDATE Employees SET Firm_id = 2 WHERE Emp_id IN (12, 13)"));
    c.exec(QStringLiteral("INSERT INTO Custody_Trans_a (Store_id, Firm_id, Emp_id, Trans_type,"
                          " Trans_ID, Trans_date, User_id, Deleted, Posted)"
                          " VALUES (2, 2, 13, 1, 1, 20240301, 2, 0, 0)"));
    c.exec(QStringLiteral("INSERT INTO Custody_Trans_b (Store_id, Firm_id, Emp_id, Trans_type,"
                          " Trans_id, Row_id, Custody_id, Trans_date, Unit_id, Unit_qty, Qty,"
                          " Qty_in, Qty_out, Deleted) VALUES (2, 2, 13, 1, 1, 1, 'C1', 20240301,"
                          " 1, 1, 1, 1, 0, 0)"));
    c.exec(QStringLiteral("INSERT INTO Custody_stock (Store_id, Firm_id, Emp_id, Custody_id,"
                          " Batch_id, Exp_date, Qty_in, Qty_out, Qty_book)"
                          " VALUES (2, 2, 13, 'C1', 0, 0, 1, 0, 0)"));
    c.exec(QStringLiteral("INSERT INTO Custody_ledger (Store_id, Firm_id, Emp_id, Custody_id,"
                          " Year_id, Month_id, Qty_start, Qty_in, Qty_out, Qty_end)"
                          " VALUES (2, 2, 13, 'C1', 2024, 3, 0, 1, 0, 1)"));
}

struct CustodyInSession : CustodyCatalogueSession {
    explicit CustodyInSession(CustodyCatalogueServer &s) : CustodyCatalogueSession(s)
    {
        seedCustodyIn(s.db.connection());
    }

    // Qty_in, Qty_out of one holder's stock of an item (batch 0, no expiry unless given).
    QList<Currency> stock(int store, int emp, const QString &item, int batch = 0,
                          int exp = 0) const
    {
        const db::Result r = db().query(
            QStringLiteral("SELECT Qty_in, Qty_out FROM Custody_stock WHERE Store_id = ? AND"
                           " Firm_id = 2 AND Emp_id = ? AND Custody_id = ? AND Batch_id = ? AND"
                           " Exp_date = ?"),
            {store, emp, item, batch, exp});
        if (r.isEmpty())
            return {};
        return {r.money(0, 0), r.money(0, 1)};
    }
    // Qty_start, Qty_in, Qty_out, Qty_end of one holder's ledger month.
    QList<Currency> ledger(int store, int emp, const QString &item, int month) const
    {
        const db::Result r = db().query(
            QStringLiteral("SELECT Qty_start, Qty_in, Qty_out, Qty_end FROM Custody_ledger"
                           " WHERE Store_id = ? AND Firm_id = 2 AND Emp_id = ? AND"
                           " Custody_id = ? AND Year_id = 2024 AND Month_id = ?"),
            {store, emp, item, month});
        if (r.isEmpty())
            return {};
        return {r.money(0, 0), r.money(0, 1), r.money(0, 2), r.money(0, 3)};
    }
    QVariantList row(const QString &sql) const
    {
        const db::Result r = db().query(sql);
        QVariantList values;
        for (int c = 0; !r.isEmpty() && c < r.columnCount(); ++c)
            values << r.value(0, c);
        return values;
    }
};

} // namespace norvane::test

#define NV_CUSTODY_IN(servers, session)                                                           \
    NV_SHARED_SERVER(session##Server, servers);                                                   \
    norvane::test::CustodyInSession session(session##Server)
