#pragma once
// What a save posts to the ledgers of customers, vendors and the cash box must equal what its
// documents and vouchers move on them, whatever path it takes (a method, a screen's provider, a
// statement, DeleteRecord). One table (LedgerMovements.cpp) says, for each account, which
// ledger rows are its postings and which rows of documents and vouchers move it; the engine sums
// the amounts of the rows a non-administrator writes per account as they are written (a
// trigger per row, on either engine), the ledger's positive and the documents' negative, and
// the session's commit refuses the save when an account's sum is not nothing.
//
//   rules.movements = schema::ledgerMovements();        // in the client rules
//   if (const QString no = schema::ledgerMovementRefusal(conn, arabic, settings); !no.isEmpty())
//       throw db::Error(no);                             // at commit
#include "platform/db/ClientRules.h"
#include "platform/db/Connection.h"

namespace norvane::schema {

// The movements of each table, as the client rules carry them.
QHash<QString, QList<db::ClientRules::Movement>> ledgerMovements();

// The refusal for the first account whose postings in the open transaction differ from its
// documents and vouchers, in the client's language; empty when every account agrees.
// `settingsTable`: the settings table that says whether purchase vouchers move the cash box.
QString ledgerMovementRefusal(db::Connection &conn, bool arabic, const QString &settingsTable);

// The names of the table's rows, in order, for tests that plant a row breaking each.
QStringList ledgerMovementRules();

} // namespace norvane::schema
