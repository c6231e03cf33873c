#pragma once
// The customers on the stock screens' real server (tests/mastercards/CardFixture.h): today is
// 2024-01-15, the cash customer 0 and the areas Riyadh (1) > Olaya (2) are stored, and a model
// of the customer card is at hand.
#include "client/customers/CustEdit.h"
#include "platform/core/Clock.h"
#include "tests/mastercards/CardFixture.h"

namespace norvane::test {

struct CustomerSession : CardSession {
    explicit CustomerSession(StockScreenServer &s)
        : CardSession(s), today(QDateTime(QDate(2024, 1, 15), QTime(10, 30)))
    {
        db::Connection &c = server.db.connection();
        c.exec(QStringLiteral("INSERT INTO Customers (Cust_id, Cust_Code, Cust_name, Cust_nameE)"
                              " VALUES (0, '0', 'عميل مبيعات نقدى', 'Sales Cash Customer')"));
        c.exec(QStringLiteral("INSERT INTO Areas (Area_id, Area_name, Parent_id) VALUES"
                              " (1, 'Riyadh', NULL), (2, 'Olaya', 1)"));
    }

    // The customer card's rules without a window, on a new customer.
    std::unique_ptr<frames::card::MasterCardModel> card()
    {
        auto m = std::make_unique<frames::card::MasterCardModel>(customers::custEditScreen());
        if (!m->load(0))
            return nullptr;
        return m;
    }

    // The customer's ledger debits of January 2024 (0 without a row).
    Currency debits(int custId) const
    {
        const db::Result r = server.db.connection().query(
            QStringLiteral(
                "SELECT COALESCE(SUM(Trans_debits), 0) FROM Cust_ledger WHERE Cust_id = ?"
                " AND Year_id = 2024 AND Month_id = 1"),
            {custId});
        return r.money(0, 0);
    }
    QString stored(int custId, const char *column) const
    {
        return scalar(server.db.connection(),
                      QStringLiteral("SELECT %1 FROM Customers WHERE Cust_id = %2")
                          .arg(QString::fromLatin1(column))
                          .arg(custId))
            .toString();
    }

    clock::FixedClock today;
};

} // namespace norvane::test

#define NV_CUSTOMER_SESSION(server, session)                                                      \
    NV_STOCK_SCREEN_SERVER(server);                                                               \
    norvane::test::CustomerSession session(server)
