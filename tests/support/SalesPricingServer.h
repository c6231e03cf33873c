#pragma once
// The sales invoice's server (SalesInvoiceServer) with what line pricing meets besides:
//   customer class 3 with Disc 5, and customer 7 "C7" of that class;
//   customer 6 with Max_credits 1000 and a balance of 900 (its ledger of 2024-01).
//
//   NV_SALES_PRICING_SERVER(server);
#include "tests/support/SalesInvoiceServer.h"

namespace norvane::test {

class SalesPricingServer : public SalesInvoiceServer
{
public:
    explicit SalesPricingServer(TestDatabase &database) : SalesInvoiceServer(database)
    {
        db::Connection &c = db.connection();
        c.exec(QStringLiteral("INSERT INTO Cust_class (Class_id, Name_a, Name_e, Disc) VALUES"
                              " (3, 'فئة ثلاثة', 'Class three', 5)"));
        c.exec(QStringLiteral(
            "INSERT INTO Customers (Cust_id, Cust_Code, Cust_name, Cust_nameE, Is_active,"
            " Class_id) VALUES (7, 'C7', 'العميل سبعة', 'Customer seven', 1, 3)"));
        c.exec(QStringLiteral("UPDATE Customers SET Max_credits = 1000 WHERE Cust_id = 6"));
        c.exec(QStringLiteral(
            "INSERT INTO Cust_ledger (Cust_id, Year_id, Month_id, Start_debits, Start_credits,"
            " Trans_debits, Trans_credits, End_debits, End_credits) VALUES"
            " (6, 2024, 1, 0, 0, 900, 0, 900, 0)"));
    }
};

} // namespace norvane::test

#define NV_SALES_PRICING_SERVER(var)                                                              \
    NV_SERVER_DATABASE(var##Db);                                                                  \
    norvane::test::SalesPricingServer var(var##Db);                                               \
    QVERIFY(var.started)
