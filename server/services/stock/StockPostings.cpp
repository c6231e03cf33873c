/*
 * Posts receipts, issues and reservations to stock positions, each a store, item, batch and
 * expiry, and answers or checks their balances. The public posting calls open a stockCall, check
 * store, item and expiry unless the quantity is zero, and end in addToStock or issueFrom, which
 * recurse through the components of assembled items. A receipt of an assembled item posts its own
 * row and its components; an issue posts the components alone. receiveAt, issueAt and StockPoster
 * work inside a call that is already open.
 */
#include "server/services/stock/StockPostings.h"

#include "library/components/core/Exceptions.h"
#include "server/foundation/kit/ServiceKit.h"
#include "server/foundation/utils/ServerUtils.h"
#include "server/services/engines/PostingChecks.h"
#include "server/services/stock/StockSql.h"
#include "server/services/stock/StockTexts.h"

#include <optional>

namespace norvane::services {

using namespace stock;

namespace {

// The unit facts of a receipt; the base-unit twin has none and never writes a unit cost.
struct Receipt {
    // False for the base-unit call: receive still checks that the cost is not negative, but the
    // cost is not stored.
    bool withUnits = false;
    qint16 unit = 0;
    Currency cost;
};

// The path is not unwound on a refusal, because the whole posting ends there and the path goes
// with it. A zero quantity answers true before the item or its components are looked at.
bool addToStock(StockWork &w, const Position &at, Currency qty, const Receipt &r, ItemPath &path)
{
    if (qty.isZero())
        return true;
    // An item the path does not let in is refused before anything is posted for it, which keeps an
    // item listed among its own components from recursing without end.
    if (!path.enter(at.item)) {
        w.self.ErrorMsg = refusal(tag::AddToStock, w.balanceText(at.item, Currency()));
        return false;
    }
    const bool assembled = w.isAssembled(at.item);
    // The own row and the components stand or fall together.
    std::optional<db::Transaction> together;
    if (assembled)
        together.emplace(w.conn);
    // An assembled item quotes what is available of it now rather than the balance of its own row.
    const auto refused = [&](Currency before) {
        return refusal(tag::AddToStock,
                       w.balanceText(at.item, assembled ? w.available(at) : before));
    };
    // The book gets the text as a callback because a balance judged at commit is refused only
    // after this function has returned.
    const engines::PositionBook::Answer answer =
        w.book.add(at.key(), qty, [&](const QVariantList &, Currency b) { return refused(b); });
    if (!answer.posted()) {
        w.self.ErrorMsg = refused(answer.before);
        return false;
    }
    // A zero cost leaves the stored unit cost as it is.
    if (r.withUnits && r.cost > Currency())
        w.conn.exec(sql::UpdateUnitCost, {QVariant::fromValue(r.cost), at.item, int(r.unit)});
    if (assembled) {
        for (const Component &c : w.components(at.item)) {
            // Three sets with two of a component in each receive six of it. A refused component
            // returns before the commit below, so the own row and the components already posted
            // are not kept.
            if (!addToStock(w, at.of(c.item), qty * c.qty, r, path))
                return false;
        }
        together->commit();
    }
    // Leaving lets the same item be posted again under a sibling component.
    path.leave(at.item);
    return true;
}

// Reservations share one tag; a removal's tag tells a missing position row from one with too
// little balance.
QString issueTag(IssueKind kind, engines::PositionBook::Outcome outcome)
{
    if (kind == IssueKind::Reserve || kind == IssueKind::ReserveBase)
        return tag::ReserveStock;
    return outcome == engines::PositionBook::Outcome::NoRow ? tag::OutFromStock
                                                            : tag::OutFromStockBalance;
}

// The refusal of an issue-like posting of a position; "" for none.
QString issueRefusal(StockWork &w, const Position &at, IssueKind kind,
                     const engines::PositionBook::Answer &answer)
{
    const QString t = issueTag(kind, answer.outcome);
    if (answer.outcome == engines::PositionBook::Outcome::NoRow) {
        switch (kind) {
        case IssueKind::Remove:
        case IssueKind::Reserve:
            return refusal(t, outOfStockText(w.arabic()));
        case IssueKind::ReserveBase:
            return refusal(t, QString());
        case IssueKind::RemoveBase:
            // With no text, issueFrom answers false and leaves ErrorMsg as it stood.
            return {};
        }
    }
    if (kind == IssueKind::ReserveBase)
        return refusal(t, reserveBalanceText(w.arabic(), answer.before));
    return refusal(t, w.balanceText(at.item, answer.before));
}

// An assembled item is issued or reserved through its components; its own row is not touched. The
// first refused component ends the call, and the text in ErrorMsg is worked out for that
// component, not for the assembled item.
bool issueFrom(StockWork &w, const Position &at, Currency qty, IssueKind kind, ItemPath &path)
{
    if (qty.isZero())
        return true;
    if (!path.enter(at.item)) {
        w.self.ErrorMsg = issueRefusal(w, at, kind, {engines::PositionBook::Outcome::Balance, {}});
        return false;
    }
    if (w.isAssembled(at.item)) {
        // The components are taken together or not at all: a refusal returns without the commit,
        // so those already issued come back.
        db::Transaction together(w.conn);
        for (const Component &c : w.components(at.item)) {
            if (!issueFrom(w, at.of(c.item), qty * c.qty, kind, path))
                return false;
        }
        together.commit();
        path.leave(at.item);
        return true;
    }
    const bool reserve = kind == IssueKind::Reserve || kind == IssueKind::ReserveBase;
    // Inside a save the balance is judged at its commit, refused then with this text.
    const auto atCommit = [&](const QVariantList &, Currency before) {
        return issueRefusal(w, at, kind, {engines::PositionBook::Outcome::Balance, before});
    };
    const engines::PositionBook::Answer answer =
        reserve ? w.book.reserve(at.key(), qty, atCommit) : w.book.remove(at.key(), qty, atCommit);
    if (!answer.posted()) {
        const QString text = issueRefusal(w, at, kind, answer);
        if (!text.isEmpty())
            w.self.ErrorMsg = text;
        return false;
    }
    path.leave(at.item);
    return true;
}

bool receive(TTStock &self, const QString &Store_id, const QString &Item_id, qint32 Batch_id,
             qint32 Exp_date, Currency qty, const Receipt &r)
{
    const int store = storeNumber(self, Store_id);
    return stockCall(self, tag::AddToStock, [&](StockWork &w) {
        // A zero quantity posts nothing (a line's empty old values included): nothing to check.
        if (!qty.isZero()) {
            const engines::PostingChecks check = checkLine(w, store, Item_id);
            check.expiry(Exp_date);
            check.notNegative(u"Cost", r.cost);
        }
        ItemPath path;
        return addToStock(w, {store, Item_id, Batch_id, Exp_date}, qty, r, path);
    });
}

// Whether the movement keeps the position (or every component) non-negative; `failure` gets
// the balance text of the first that does not.
bool validate(StockWork &w, const Position &at, qint32 transType, Currency in, Currency out,
              ItemPath &path, QString *failure)
{
    if (!path.enter(at.item))
        return false;
    // For these types an assembled item is judged by its components; for the others it is judged
    // by its own row.
    static const QList<qint32> issuing = {2, 3, 6, 7, 11};
    bool ok = true;
    if (w.isAssembled(at.item) && issuing.contains(transType)) {
        for (const Component &c : w.components(at.item)) {
            // The nested call gets no failure to fill, so only the outermost item writes the text:
            // its own name with the balance of the component that fell short.
            if (!validate(w, at.of(c.item), transType, in, out * c.qty, path, nullptr)) {
                if (failure)
                    *failure = w.balanceText(at.item, w.available(at.of(c.item)));
                ok = false;
                break;
            }
        }
    } else {
        const db::Result r = w.conn.query(sql::PositionRow, at.key());
        // A position with 10 in and 4 out allows 6 more out: 10 + 0 >= 4 + 6 holds, while 7 more
        // does not, and the text then quotes 6. A missing row fails too, but without a text.
        ok = !r.isEmpty() && r.money(0, 0) + in >= r.money(0, 1) + out;
        if (!ok && failure && !r.isEmpty())
            *failure = w.balanceText(at.item, r.money(0, 0) - r.money(0, 1));
    }
    path.leave(at.item);
    return ok;
}

Currency availableOf(TTStock &self, const QString &Item_id, qint32 Store_id, qint32 Batch_id,
                     qint32 Exp_date)
{
    Currency result;
    stockCall(self, QStringLiteral("[GetCurrentItemAmount]"), [&](StockWork &w) {
        result = w.available({Store_id, Item_id, Batch_id, Exp_date});
        return true;
    });
    return result;
}

void checkUnitQty(TTStock &self, Currency unitQty)
{
    engines::PostingChecks::notNegative(self.session().clientIsArabic(), u"Unit_qty", unitQty);
}

QString storeText(const data::Field &store, bool useOldValues)
{
    return fieldValue(store, useOldValues).toString();
}

} // namespace

namespace stock {

engines::PostingChecks checkLine(StockWork &w, int store, const QString &item)
{
    const engines::PostingChecks check(w.conn, w.arabic());
    check.store(store);
    check.item(item);
    return check;
}

// The tag is the one stockCall gets; refusals from issueFrom carry tags of their own. A zero
// quantity skips the checks and posts nothing, so an empty line is answered with true.
bool issueCall(TTStock &self, const QString &tag, const QString &Store_id, const QString &Item_id,
               qint32 Batch_id, qint32 Exp_date, Currency qty, IssueKind kind)
{
    const int store = storeNumber(self, Store_id);
    return stockCall(self, tag, [&](StockWork &w) {
        if (!qty.isZero())
            checkLine(w, store, Item_id).expiry(Exp_date);
        return issueAt(w, {store, Item_id, Batch_id, Exp_date}, qty, kind);
    });
}

// For callers already inside a stockCall. The store, item and expiry checks of the public calls
// are not made here, and no unit cost is stored.
bool receiveAt(StockWork &w, const Position &at, Currency qty)
{
    ItemPath path;
    return addToStock(w, at, qty, Receipt{}, path);
}

bool receiveAt(StockWork &w, const Position &at, Currency qty, qint16 unit, Currency cost)
{
    ItemPath path;
    return addToStock(w, at, qty, Receipt{true, unit, cost}, path);
}

// Each posting starts with an empty path, so the next line may post the same item again.
bool issueAt(StockWork &w, const Position &at, Currency qty, IssueKind kind)
{
    ItemPath path;
    return issueFrom(w, at, qty, kind, path);
}

// The key must hold store, item, batch and expiry in this order, as the position is built from it.
// A walked receipt uses the overload without a cost, so unit costs stay as they are.
bool StockPoster::post(engines::Move move, const QVariantList &key, Currency qty)
{
    const Position at{key.at(0).toInt(), key.at(1).toString(), key.at(2).toInt(),
                      key.at(3).toInt()};
    switch (move) {
    case engines::Move::Receive:
        return receiveAt(m_work, at, qty);
    case engines::Move::Issue:
        return issueAt(m_work, at, qty, IssueKind::Remove);
    case engines::Move::Reserve:
        return issueAt(m_work, at, qty, IssueKind::Reserve);
    }
    return false;
}

QVariant fieldValue(const data::Field &field, bool useOldValues)
{
    return useOldValues ? field.oldValue() : field.value();
}

// One flag picks the old or the current values for all four fields; mixing the two sets would
// address a different position.
Line::Line(const data::Field &item_, const data::Field &batch_, const data::Field &expiry_,
           const data::Field &unit_, bool old)
    : item(fieldValue(item_, old).toString()), batch(fieldValue(batch_, old).toInt()),
      expiry(fieldValue(expiry_, old).toInt()), unit(qint16(fieldValue(unit_, old).toInt()))
{}

} // namespace stock

QString ErrorMessage(TTStock &self)
{
    return self.ErrorMsg;
}

qint32 ErrorMessageCode(TTStock &self)
{
    return self.ErrorCode;
}

Currency GetCurrentItemAmount(TTStock &self, const QString &Item_id, qint32 Store_id,
                              qint32 Batch_id, qint32 Exp_date)
{
    return availableOf(self, Item_id, Store_id, Batch_id, Exp_date);
}

Currency GetCurrentItemAmount_(TTStock &self, const QString &Item_id, qint32 Store_id,
                               qint32 Batch_id, qint32 Exp_date)
{
    return availableOf(self, Item_id, Store_id, Batch_id, Exp_date);
}

bool DoAddToStock(TTStock &self, const QString &Store_id, const QString &Item_id, qint32 Batch_id,
                  qint32 Exp_date, qint16 Unit_id, Currency Unit_qty, Currency Qty_in,
                  Currency Cost)
{
    // Unit_qty is only checked for being negative. Qty_in is posted as given, so any conversion
    // from units is up to the caller.
    checkUnitQty(self, Unit_qty);
    return receive(self, Store_id, Item_id, Batch_id, Exp_date, Qty_in,
                   Receipt{true, Unit_id, Cost});
}

bool DoAddToStock_(TTStock &self, const QString &Store_id, const QString &Item_id, qint32 Batch_id,
                   qint32 Exp_date, Currency Qty_in, Currency Cost)
{
    return receive(self, Store_id, Item_id, Batch_id, Exp_date, Qty_in, Receipt{false, 0, Cost});
}

bool DoOuTfrxomStock(TTStock &self, const QString &Store_id, const QString &Item_id,
                     qint32 Batch_id, qint32 Exp_date, qint16 Unit_id, Currency Unit_qty,
                     Currency Qty_out)
{
    checkUnitQty(self, Unit_qty);
    return issueCall(self, tag::OutFromStockBalance, Store_id, Item_id, Batch_id, Exp_date,
                     Qty_out, IssueKind::Remove);
}

bool DoOuTfrxomStock_(TTStock &self, const QString &Store_id, const QString &Item_id,
                      qint32 Batch_id, qint32 Exp_date, Currency Qty_out)
{
    // RemoveBase differs from Remove in one case: when the position has no row, it answers false
    // without a text.
    return issueCall(self, tag::OutFromStockBalance, Store_id, Item_id, Batch_id, Exp_date,
                     Qty_out, IssueKind::RemoveBase);
}

bool ValidateItemStock(TTStock &self, const QString &Item_id, qint32 Store_id, qint32 Batch_id,
                       qint32 Exp_date, qint32 Transtype, Currency Qty_in, Currency Qty_out,
                       bool ShowMSG)
{
    // This test comes first, so a type outside 1 to 8 and 11 answers false even when both
    // quantities are zero.
    if (!((Transtype >= 1 && Transtype <= 8) || Transtype == 11))
        return false;
    if (Qty_in.isZero() && Qty_out.isZero())
        return true;
    QString failure;
    bool ok = false;
    stockCall(self, tag::ValidateStock, [&](StockWork &w) {
        ItemPath path;
        ok = validate(w, {Store_id, Item_id, Batch_id, Exp_date}, Transtype, Qty_in, Qty_out, path,
                      &failure);
        return ok;
    });
    // With ShowMSG, a refusal that has a text ends in Abort instead of an answer of false. One
    // without a text, such as a missing position row, still answers false.
    if (!ok && ShowMSG && !failure.isEmpty()) {
        // The server shows no box while serving a call: the text goes to the log.
        server::WriteLogLine(refusal(tag::ValidateStock, failure));
        n47::Abort();
    }
    return ok;
}

bool AddToStock(TTStock &self, const data::Field &Store_id, const data::Field &Item_id,
                const data::Field &Batch_id, const data::Field &Exp_date,
                const data::Field &Unit_id, Currency Unit_qty, Currency Qty_in, Currency Cost,
                bool UseOldValues)
{
    const Line l(Item_id, Batch_id, Exp_date, Unit_id, UseOldValues);
    return DoAddToStock(self, storeText(Store_id, UseOldValues), l.item, l.batch, l.expiry, l.unit,
                        Unit_qty, Qty_in, Cost);
}

bool AddToStock(TTStock &self, qint16 Store_id, const data::Field &Item_id,
                const data::Field &Batch_id, const data::Field &Exp_date,
                const data::Field &Unit_id, Currency Unit_qty, Currency Qty_in, Currency Cost,
                bool UseOldValues)
{
    // A store given by number is used as it is; UseOldValues picks only the line's fields. The
    // number becomes text because DoAddToStock takes the store that way.
    const Line l(Item_id, Batch_id, Exp_date, Unit_id, UseOldValues);
    return DoAddToStock(self, QString::number(Store_id), l.item, l.batch, l.expiry, l.unit,
                        Unit_qty, Qty_in, Cost);
}

bool RemoveFromStock(TTStock &self, const data::Field &Store_id, const data::Field &Item_id,
                     const data::Field &Batch_id, const data::Field &Exp_date,
                     const data::Field &Unit_id, Currency Unit_qty, Currency Qty_out,
                     bool UseOldValues)
{
    // The store field follows UseOldValues together with the line's fields, unlike in the overload
    // below.
    const Line l(Item_id, Batch_id, Exp_date, Unit_id, UseOldValues);
    return DoOuTfrxomStock(self, storeText(Store_id, UseOldValues), l.item, l.batch, l.expiry,
                           l.unit, Unit_qty, Qty_out);
}

bool RemoveFromStock(TTStock &self, qint16 Store_id, const data::Field &Item_id,
                     const data::Field &Batch_id, const data::Field &Exp_date,
                     const data::Field &Unit_id, Currency Unit_qty, Currency Qty_out,
                     bool UseOldValues)
{
    const Line l(Item_id, Batch_id, Exp_date, Unit_id, UseOldValues);
    return DoOuTfrxomStock(self, QString::number(Store_id), l.item, l.batch, l.expiry, l.unit,
                           Unit_qty, Qty_out);
}

} // namespace norvane::services
