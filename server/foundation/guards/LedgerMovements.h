#pragma once
// What a save posts to the ledgers of customers, vendors and the cash box must equal what the
// documents and vouchers it writes move them by, whatever path it takes (a method,
// a screen's provider, a statement, DeleteRecord). One table (LedgerMovements.cpp) says, for
// each account, which ledger rows are its postings and which rows of documents and vouchers
// move it; the engine sums the amounts of the rows a non-administrator writes per account and
// side as they are written (a trigger per row, on either engine), and the session's commit
// refuses the save when an account's postings and its documents and vouchers do not agree, or
// when a party card's totals it wrote are not its ledger's latest balance.
//
//   rules.movements = schema::ledgerMovements();        // in the client rules
//   if (const QString no = schema::ledgerMovementRefusal(conn, arabic); !no.isEmpty())
//       throw db::Error(no);                             // at commit
#include "platform/db/ClientRules.h"
#include "platform/db/Connection.h"

namespace norvane::schema {

// The movements of each table, as the client rules carry them.
QHash<QString, QList<db::ClientRules::Movement>> ledgerMovements();

// The refusal for the first account whose ledger the open transaction moved with no document
// or voucher of it or moved otherwise than they do, in the client's language; empty when there
// is none.
// `sums`: the transaction's numbered movements, when the caller has read them.
QString ledgerMovementRefusal(db::Connection &conn, bool arabic);
QString ledgerMovementRefusal(db::Connection &conn, const QHash<qint64, Currency> &sums,
                              bool arabic);

// The reads ledgerMovementRefusal() makes when the save's postings agree (the cards whose
// totals it wrote), to be read ahead with the other rules' (Connection::readAhead).
QList<db::Connection::KeptRead> ledgerMovementReads(const QHash<qint64, Currency> &sums);
// The names of the table's rows, in order, for tests that plant a row breaking each.
QStringList ledgerMovementRules();

// Whether a difference of amounts is closer to nothing than half a cent: the guards' tolerance.
bool withinHalfCent(Currency difference);

} // namespace norvane::schema
