#pragma once
// What a save posts to the ledgers of customers, vendors and the cash box must have a document
// or voucher of the same account behind it in the same save, whatever path it takes (a method,
// a screen's provider, a statement, DeleteRecord). One table (LedgerMovements.cpp) says, for
// each account, which ledger rows are its postings and which rows of documents and vouchers
// move it; the engine sums the amounts of the rows a non-administrator writes per account and
// side as they are written (a trigger per row, on either engine), and the session's commit
// refuses the save when an account's ledger moved with no document or voucher of it written.
//
//   rules.movements = schema::ledgerMovements();        // in the client rules
//   if (const QString no = schema::ledgerMovementRefusal(conn, arabic, settings); !no.isEmpty())
//       throw db::Error(no);                             // at commit
#include "platform/db/ClientRules.h"
#include "platform/db/Connection.h"

namespace norvane::schema {

// The movements of each table, as the client rules carry them.
QHash<QString, QList<db::ClientRules::Movement>> ledgerMovements();

// The refusal for the first account whose ledger the open transaction moved with no document
// or voucher of it, in the client's language; empty when there is none.
// `settingsTable`: the settings table that says whether purchase vouchers move the cash box.
QString ledgerMovementRefusal(db::Connection &conn, bool arabic, const QString &settingsTable);

// The names of the table's rows, in order, for tests that plant a row breaking each.
QStringList ledgerMovementRules();

} // namespace norvane::schema
