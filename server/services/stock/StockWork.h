#pragma once
// What the stock postings of one call share: the session's connection, the stock positions, the
// item facts (assembled or not, components, names) and the available quantity of an item.
#include "platform/core/Currency.h"
#include "platform/db/Connection.h"
#include "server/foundation/kit/AmountFaults.h"
#include "server/foundation/kit/ServiceKit.h"
#include "server/foundation/container/ServerClasses.h"
#include "server/services/engines/PositionBook.h"

#include <QHash>
#include <optional>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantList>

namespace norvane::services::stock {

// A position of Items_stock.
struct Position {
    int store = 0;
    QString item;
    qint32 batch = 0;
    qint32 expiry = 0;

    QVariantList key() const { return {store, item, batch, expiry}; }
    Position of(const QString &other) const { return {store, other, batch, expiry}; }
};

struct Component {
    QString item;
    Currency qty; // main units of the component per unit of the assembled item
};

// The items an assembled item's recursion has passed through, to stop at a cycle.
class ItemPath
{
public:
    // False when the item is already on the path or the path is too deep: a cycle.
    bool enter(const QString &item);
    void leave(const QString &item) { m_items.remove(item.toUpper()); }

private:
    QSet<QString> m_items;
};

class StockWork
{
public:
    // Throws db::Error when the session's connection is closed.
    explicit StockWork(TTStock &self);

    TTStock &self;
    db::Connection &conn;
    engines::PositionBook book;

    bool arabic() const { return self.session().clientIsArabic(); }
    bool isAssembled(const QString &item);
    // Whether the item is one of Items; one read that also holds its Is_Asm for isAssembled.
    bool itemExists(const QString &item);
    QList<Component> components(const QString &item);
    // The item's name in the session's language; "" when the item does not exist.
    QString itemName(const QString &item);
    // The stored size (main units) of the item's unit: a line takes a unit its item has in
    // Items_units, at that size, whatever size the caller sent. Empty for a unit the item
    // lacks (or one of no size); unitText() is then the refusal.
    std::optional<Currency> unitSize(const QString &item, qint32 unit);
    QString unitText(const QString &item, qint32 unit) const;
    // The balance text of a refusal for the item.
    QString balanceText(const QString &item, Currency balance);
    // The available quantity: the position's balance, or for an assembled item the smallest
    // whole number of units its components give (0 without components and on a cycle).
    Currency available(const Position &at);

private:
    Currency available(const Position &at, ItemPath &path);

    // Items.Is_Asm of the items this call asked about: it does not change within a call.
    QHash<QString, bool> m_assembled;
    // The items itemExists found.
    QSet<QString> m_items;
};

// The connection of a stock call: null when the session's database is closed, with the reason
// in ErrorMsg.
db::Connection *stockConnection(TTStock &self);

// A store number sent as text: a whole number within a store number's range, else the call fails
// with rpc::Error (worded in the client's language) before anything runs.
int storeNumber(bool arabic, const QString &text);
template <class Service>
int storeNumber(Service &self, const QString &text)
{
    return storeNumber(self.session().clientIsArabic(), text);
}

// Stores the tag and the database's message in ErrorMsg and writes the error log.
void failedStatement(TTStock &self, const QString &tag, const db::Error &e);

// Runs the work of a Boolean stock method: a failed statement stores the tag and the database's
// message in ErrorMsg, writes the error log and answers false.
template <class F>
bool stockCall(TTStock &self, const QString &tag, F &&work)
{
    try {
        if (!stockConnection(self))
            return false;
        StockWork w(self);
        return work(w);
    } catch (const db::Error &e) {
        raiseAmountOutOfRange(e);
        failedStatement(self, tag, e);
        return false;
    }
}

// Runs a question of a stock or custody service on the session's connection: a failed statement
// is logged under `what` and the question answers `neutral`, as it does on a closed connection.
template <class T, class Service, class F>
T stockLookup(Service &self, const QString &what, T neutral, F &&work)
{
    db::Connection *conn = openConnectionOf(self);
    if (!conn)
        return neutral;
    try {
        return work(*conn);
    } catch (const db::Error &e) {
        raiseAmountOutOfRange(e);
        logFailedStatement(e.message(), what);
        return neutral;
    }
}

} // namespace norvane::services::stock
