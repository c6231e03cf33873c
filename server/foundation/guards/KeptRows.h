#pragma once
// The rows a non-administrator does not change or delete, whatever path his save takes (a
// statement, a screen's provider, DeleteRecord, a method): documents posted to the accounts,
// paid tickets, their lines and their payment, the till's receipts, vouchers handed over at
// check-out, and deleted rows. One table (KeptRows.cpp) holds them; the engine notes the writes
// of such rows as they happen (a trigger per row of the table, on either engine) and the
// session's commit refuses the save when any was noted.
//
//   rules.guardedRows = schema::keptRows();             // in the client rules
//   if (const QString no = schema::keptRowRefusal(conn, arabic); !no.isEmpty())
//       throw db::Error(no);                            // at commit
#include "platform/db/ClientRules.h"
#include "platform/db/Connection.h"

namespace norvane::schema {

// The kept rows of each table, as the client rules carry them.
QHash<QString, QList<db::ClientRules::GuardedRows>> keptRows();

// The refusal for the first kept row the open transaction's client statements wrote, in the
// client's language; empty when none was written.
QString keptRowRefusal(db::Connection &conn, bool arabic);

// The names of the rules, in the table's order, for tests that plant a row breaking each.
QStringList keptRowRules();

} // namespace norvane::schema
