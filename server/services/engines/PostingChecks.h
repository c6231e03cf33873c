#pragma once
// The checks a screen makes before it posts, made again on the server for every posting method
// (single lines and lists alike): the item, custody item, store, customer, vendor, employee and
// firm exist (parties by a whole number), a date or month booked into is a real one, and unit
// sizes, costs and prices are never negative. Quantities and ledger amounts stay signed: a screen
// takes a stored line back by posting its negative.
//
//   const PostingChecks check(conn, arabic);
//   check.item(Item_id);            // rpc::Error "The item "X" does not exist" when missing
//   check.store(store);
//   check.notNegative(u"Cost", Cost);
//
// A failed check throws rpc::Error with the refusal in the caller's language, naming the value,
// before the method writes anything. Database errors propagate as db::Error.
#include "platform/core/Currency.h"
#include "platform/db/Connection.h"

#include <QString>

namespace norvane::services::engines {

class PostingChecks
{
public:
    PostingChecks(db::Connection &conn, bool arabic) : m_conn(conn), m_arabic(arabic) {}

    // A stock item of Items.
    void item(const QString &code) const;
    // A custody item of Custody_List.
    void custody(const QString &code) const;
    // A store of Stores.
    void store(int store) const;
    // A customer of Customers, an employee of Employees: a whole number that exists.
    void customer(Currency id) const;
    void employee(Currency id) const;
    // A firm of Firms, the same way.
    void firm(Currency id) const;
    // A vendor of Vendors.
    void vendor(qint32 id) const;
    // A real day yyyymmdd: Gregorian 1900-2099 or Hijri 1300-1499, the day within its month.
    void date(qint32 yyyymmdd) const;
    // A real month of either calendar's years.
    void month(int year, int month) const;
    // An expiry date: 0 (none) or a real day.
    void expiry(qint32 yyyymmdd) const;
    // A unit size, cost or price: zero or more. `name` is the parameter's name.
    void notNegative(QStringView name, Currency value) const;

    // The same date, month and sign checks without a connection.
    static void date(bool arabic, qint32 yyyymmdd);
    static void month(bool arabic, int year, int month);
    static void expiry(bool arabic, qint32 yyyymmdd);
    // A party number sent as an amount: whole, else rpc::Error naming `name` and the value.
    static void whole(bool arabic, QStringView name, Currency id);
    static void notNegative(bool arabic, QStringView name, Currency value);

private:
    // Throws the refusal (naming shownValue, else the value) when `sql` finds no row.
    void exists(const QString &sql, const QVariant &value, const QString &arabicText,
                const QString &englishText, const QString &shownValue = QString()) const;
    QString text(const QString &arabic, const QString &english) const;

    db::Connection &m_conn;
    bool m_arabic;
};

} // namespace norvane::services::engines
