#pragma once
// A document's stored totals (items cost, discounts, VAT, net) are what the shared totals code
// (common/shared/Totals.h) gives from its stored live lines and its header's own inputs
// (discount percent, extra cost, VAT percent); a header with no live line charges only its
// extra cost and its VAT. One table (TotalsFollowLines.cpp) names, per document family, its header
// and line tables, its types and how each judged column is worked out. The engine notes every
// header and line of those types that a non-administrator's save writes (a trigger per row, on
// either engine: the server's line calls included, which store the same figures), and the
// session's commit refuses the save when a noted document's totals do not follow its lines.
//
//   rules.guardedRows[table].append(...linesTotalsNotes()...);   // in the client rules
//   if (const QString no = schema::linesTotalsRefusal(conn, arabic); !no.isEmpty())
//       throw db::Error(no);                                    // at commit
#include "platform/db/ClientRules.h"
#include "platform/db/Connection.h"

namespace norvane::schema {

// The noted headers and lines of each table (lower case), as the client rules carry them.
QHash<QString, QList<db::ClientRules::GuardedRows>> linesTotalsNotes();

// The refusal for the first document the open transaction wrote whose totals do not follow
// its lines, in the client's language; empty when there is none.
QString linesTotalsRefusal(db::Connection &conn, bool arabic);

// The reads linesTotalsRefusal() makes (a statement per noted document), to be read ahead
// with the other rules' (Connection::readAhead).
QList<db::Connection::KeptRead> linesTotalsReads(db::Connection &conn);
// The names of the table's families, in order, for tests that plant a row breaking each.
QStringList linesTotalsRules();

} // namespace norvane::schema
