#pragma once
// Many document lines posted in one call of the stock service: each line's position and its
// item-ledger month, as the single-line methods post them (DoAddToStock, DoOuTfrxomStock and
// DoUpdateItemLedger), with the same refusal texts. The store is read once, one StockWork and one
// ledger serve the whole call, and the lines post in list order. A document of hundreds of lines
// costs one round trip.
//
// Lines: a typed list (remote::StockLine, remote::StockAdjustment), quantities signed as the
// single-line methods take them. A list that is not one, or a store that is not a whole number,
// fails the call before anything runs. A refusal answers false with its text in ErrorMsg; a
// failed statement answers false with the database's message. Each is registered as a posting,
// so a false answer leaves nothing of the call.
#include "server/foundation/container/ServerClasses.h"

#include <QJsonValue>
#include <QString>

namespace norvane::services {

// Receipts: into stock (a positive Cost becomes the unit's cost) and the month's quantity in.
bool DoAddLinesToStock(TTStock &self, const QString &Store_id, const QJsonValue &Lines);
// Issues: out of stock and the month's quantity out.
bool DoRemoveLinesFromStock(TTStock &self, const QString &Store_id, const QJsonValue &Lines);
// Reservations: reserved in stock as DoReserveStock reserves (a negative quantity releases)
// and the month's quantity out.
bool DoReserveLines(TTStock &self, const QString &Store_id, const QJsonValue &Lines);
// Transfers: out of FromStore and into ToStore, in stock and in both stores' months. The side
// that can be short moves first: the sending store for a positive quantity, the receiving
// store for a take-back.
bool DoMoveLines(TTStock &self, const QString &FromStore, const QString &ToStore,
                 const QJsonValue &Lines);
// Adjustments: each line's quantity in, then its quantity out (either may be 0, then skipped).
bool DoAdjustLines(TTStock &self, const QString &Store_id, const QJsonValue &Lines);

} // namespace norvane::services
