#pragma once
// The station boxes of the deposit, draw and check-out tests, on the till seed (empty boxes,
// today 2024-03-14, this machine station 1): vouchers written as the screens write them, a
// station's box in March 2024, a voucher row read back, and a trigger refusing a table's
// inserts.
//
//   NV_SHARED_SERVER(server, m_servers);
//   auto session = server.adminSession();
//   test::fillStationBox(1, 300);                     // through the ledger routine
//   server.db.connection().exec(test::stationVoucherSql(1, 0, 1, 2, 100));
#include "client/pos/POSAccounting.h"
#include "platform/db/Connection.h"
#include "tests/pos/PosSeed.h"

#include <QtTest>

namespace norvane::test {

// Station `station`'s box in March 2024 through the ledger routine (a deposit's side).
inline void fillStationBox(int station, double amount)
{
    QVERIFY(pos::PostPOSCashLedger(20240314, pos::POSCriteria(short(station)),
                                   Currency::fromDouble(amount), Currency()));
}

// A stored voucher of today: cash in (Credits) or out (Debits) by type, not handed over.
inline QString stationVoucherSql(int station, int type, int id, int payMode, double amount)
{
    const bool out = type == 1 || type == 4;
    return QStringLiteral("INSERT INTO POS_Vouchers (POS_id, Trans_type, Trans_id, Trans_date,"
                          " Debits, Credits, Pay_mode, User_id, Deleted, Out_Of_Box, Posted)"
                          " VALUES (%1, %2, %3, 20240314, %4, %5, %6, 2, 0, 0, 0)")
        .arg(station)
        .arg(type)
        .arg(id)
        .arg(out ? amount : 0)
        .arg(out ? 0 : amount)
        .arg(payMode);
}

// The station's box at the end of March 2024, as "debits credits end" of its ledger row
// ("none" without one).
inline QString stationBox(PosServer &s, int station)
{
    const db::Result r = s.db.connection().query(
        QStringLiteral("SELECT Trans_debits, Trans_credits, End_debits - End_credits FROM"
                       " POS_Cash_ledger WHERE POS_id = ? AND Year_id = 2024 AND Month_id = 3"),
        {station});
    if (r.isEmpty())
        return QStringLiteral("none");
    return QStringLiteral("%1 %2 %3")
        .arg(r.money(0, 0).toString(), r.money(0, 1).toString(), r.money(0, 2).toString());
}

// A voucher as "debits credits pay_mode user date deleted out_of_box remarks", or "none".
inline QString stationVoucher(PosServer &s, int station, int type, int id)
{
    const db::Result r = s.db.connection().query(
        QStringLiteral("SELECT Debits, Credits, Pay_mode, User_id, Trans_date, Deleted,"
                       " Out_Of_Box, Remarks FROM POS_Vouchers WHERE POS_id = ? AND"
                       " Trans_type = ? AND Trans_id = ?"),
        {station, type, id});
    if (r.isEmpty())
        return QStringLiteral("none");
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
        .arg(r.money(0, 0).toString(), r.money(0, 1).toString())
        .arg(r.integer(0, 2))
        .arg(r.integer(0, 3))
        .arg(r.integer(0, 4))
        .arg(r.integer(0, 5))
        .arg(r.integer(0, 6))
        .arg(r.value(0, 7).toString());
}

// A trigger refusing every insert into the table, dropped when it goes.
class RefusedInserts
{
public:
    RefusedInserts(PosServer &s, const QString &table) : m_c(s.db.connection())
    {
        m_sqlite = s.db.engine() == db::Engine::SQLite;
        m_table = table;
        if (m_sqlite) {
            m_c.exec(QStringLiteral("CREATE TRIGGER refuse_box BEFORE INSERT ON %1"
                                    " BEGIN SELECT RAISE(ABORT, 'box closed'); END")
                         .arg(table));
            return;
        }
        m_c.exec(QStringLiteral("CREATE FUNCTION refuse_box() RETURNS trigger AS $$ BEGIN"
                                " RAISE EXCEPTION 'box closed'; END $$ LANGUAGE plpgsql"));
        m_c.exec(QStringLiteral("CREATE TRIGGER refuse_box BEFORE INSERT ON %1 FOR EACH ROW"
                                " EXECUTE FUNCTION refuse_box()")
                     .arg(table));
    }
    ~RefusedInserts()
    {
        if (m_sqlite) {
            m_c.exec(QStringLiteral("DROP TRIGGER refuse_box"));
            return;
        }
        m_c.exec(QStringLiteral("DROP TRIGGER refuse_box ON %1").arg(m_table));
        m_c.exec(QStringLiteral("DROP FUNCTION refuse_box()"));
    }

private:
    db::Connection &m_c;
    QString m_table;
    bool m_sqlite = true;
};

} // namespace norvane::test
