#pragma once
// What a save moves in stock and in the item ledger's months must equal what the lines it
// writes move, whatever path it takes (a line call, a posting call with the caller's
// quantities, a screen's provider, a statement).
// One table (StockMovements.cpp) says which rows are stock positions and which lines move them,
// in which direction by document type; the engine sums the quantities of the rows a
// non-administrator writes per store and item as they are written, and the session's commit
// refuses the save when a store's item moved otherwise than its lines. An assembled item's lines
// move its components: they are judged on the components that hold no components of their own.
//
//   rules.movements = ...; schema::addStockMovements(rules.movements);   // in the client rules
//   if (const QString no = schema::stockMovementRefusal(conn, arabic); !no.isEmpty())
//       throw db::Error(no);                                             // at commit
#include "platform/db/ClientRules.h"
#include "platform/db/Connection.h"

namespace norvane::schema {

// Adds the stock movements of each table to the client rules' movements.
void addStockMovements(QHash<QString, QList<db::ClientRules::Movement>> &moves);

// The refusal for the first store and item whose stock, or whose item ledger in a month, the
// open transaction moved otherwise than its lines, in the client's language; empty when there
// is none. `sums`: the transaction's text-keyed movements, when the caller has read them.
QString stockMovementRefusal(db::Connection &conn, bool arabic);
QString stockMovementRefusal(db::Connection &conn, const QHash<QString, Currency> &sums,
                             bool arabic);

// The reads stockMovementRefusal() makes for the items the save moved (whether each is
// assembled), to be read ahead with the other rules' (Connection::readAhead).
QList<db::Connection::KeptRead> stockMovementReads(const QHash<QString, Currency> &sums);
// What a line of `table` (Trans_b, Trans_POS_b) moves in each store it reaches, as SQL over the
// line's columns under `alias`: its own store and, for a transfer, its header's receiving store.
// `stock`: the position's stock on hand; `month`: its month of the item ledger (in less out), by
// the line's Trans_date. None for a table of no such lines.
struct LineStoreMovement {
    QString store;
    QString stock;
    QString month;
};
QList<LineStoreMovement> lineStoreMovements(const QString &table, const QString &alias);

// The names of the table's rows, in order, for tests that plant a row breaking each.
QStringList stockMovementRules();

} // namespace norvane::schema
