/*
 * Turns custody receipts, issues and reservations into changes of a position's stock row, and
 * answers questions about balances and items. A published posting goes through postAt, which reads
 * the holder, opens the custody call, checks store, item, department and employee, and then runs
 * receiveAt, issueAt or reserveAt. Those three hand the quantity to the call's PositionBook and
 * turn a refusal into ErrorMsg. CustodyPoster reaches the same three from a six-part key without
 * postAt's checks, so a change to them affects both ways in.
 */
#include "server/services/custody/CustodyPostings.h"

#include "library/components/core/Exceptions.h"
#include "server/foundation/utils/ServerUtils.h"
#include "server/services/custody/CustodyStockSql.h"
#include "server/services/engines/PostingChecks.h"
#include "server/services/stock/StockTexts.h"

namespace norvane::services {

using namespace custodystock;
using engines::PositionBook;

namespace {

// A published posting: the holder checked before anything runs, then the position's row.
template <class F>
bool postAt(TTCustody &self, const QString &tagText, const QString &firm, const QString &emp,
            const QString &store, const QString &item, qint32 batch, qint32 expiry, F &&work)
{
    // Reading the holder comes first and outside custodyCall, so text that is no number ends the
    // posting before the call begins. Results of the checks below are not looked at: a check stops
    // the posting by throwing, and the work then does not run.
    const Position at{holderOf(self, store, firm, emp), item, batch, expiry};
    return custodyCall(self, tagText, [&](CustodyWork &w) {
        const engines::PostingChecks check(w.conn, w.arabic());
        check.store(at.holder.store);
        check.custody(item);
        // Firm 0 and employee 0 name none: a receipt may be saved without them.
        if (at.holder.firm > Currency())
            check.firm(at.holder.firm);
        if (at.holder.emp > Currency())
            check.employee(at.holder.emp);
        return work(w, at);
    });
}

Currency balanceOf(TTCustody &self, const Position &at)
{
    // A position without a row and a failed lookup both give 0, so a zero does not show that the
    // position exists.
    return stockLookup(self, QStringLiteral("GetCurrentCustodyAmount"), Currency(),
                       [&](db::Connection &conn) {
                           PositionBook book(conn, sql::custodyStock());
                           return book.balance(at.key()).value_or(Currency());
                       });
}

} // namespace

namespace custodystock {

// Unlike issueAt and reserveAt, this has no separate answer for a missing row: whatever the book
// did not post is worded as a balance refusal. The form picks the tag of the refusal and has no
// effect on the quantity posted.
bool receiveAt(CustodyWork &w, const Position &at, Currency qty, Form form)
{
    // Zero succeeds before the book is asked, so it creates no row and cannot be refused over the
    // balance.
    if (qty.isZero())
        return true;
    const QString t = form == Form::Main ? tag::AddToStock : stock::tag::AddToStock;
    // One wording serves two moments: the book receives it for a judgement made later, and the
    // immediate refusal below calls it directly, so both read alike.
    const auto balanceRefusal = [&](const QVariantList &, Currency before) {
        return stock::refusal(t, w.balanceText(at.item, before));
    };
    // Inside a save a receipt taken back is judged at its commit.
    const PositionBook::Answer answer = w.book.add(at.key(), qty, balanceRefusal);
    if (answer.posted())
        return true;
    w.self.ErrorMsg = balanceRefusal(at.key(), answer.before);
    return false;
}

// The book's answer is split three ways: posted, no row for the position, and anything else, which
// is worded as a balance refusal quoting the balance from before the issue.
bool issueAt(CustodyWork &w, const Position &at, Currency qty, Form form)
{
    // As zero returns here, issuing nothing from a position that has no row succeeds and does not
    // meet the out of stock answer.
    if (qty.isZero())
        return true;
    const QString t =
        form == Form::Main ? tag::OutFromStockBalance : stock::tag::OutFromStockBalance;
    const auto balanceRefusal = [&](const QVariantList &, Currency before) {
        return stock::refusal(t, w.balanceText(at.item, before));
    };
    // Inside a save the balance is judged at its commit.
    const PositionBook::Answer answer = w.book.remove(at.key(), qty, balanceRefusal);
    if (answer.posted())
        return true;
    if (answer.outcome == PositionBook::Outcome::NoRow) {
        // Main alone sets a text for a missing row. Base leaves ErrorMsg as it was and answers a
        // bare false, so a caller of that form cannot count on finding a reason there.
        if (form == Form::Main)
            w.self.ErrorMsg = stock::refusal(tag::OutFromStock, stock::outOfStockText(w.arabic()));
        return false;
    }
    w.self.ErrorMsg = balanceRefusal(at.key(), answer.before);
    return false;
}

// Follows the path of issueAt through book.reserve, except that both forms set ErrorMsg when the
// row is missing. Main words a short balance with the item and the balance, while Base passes the
// balance alone to reserveBalanceText; the quantity reserved is the same in both.
bool reserveAt(CustodyWork &w, const Position &at, Currency qty, Form form)
{
    if (qty.isZero())
        return true;
    const bool main = form == Form::Main;
    const auto balanceRefusal = [&](const QVariantList &, Currency before) {
        return stock::refusal(stock::tag::ReserveStock,
                              main ? w.balanceText(at.item, before)
                                   : stock::reserveBalanceText(w.arabic(), before));
    };
    // Inside a save the balance is judged at its commit.
    const PositionBook::Answer answer = w.book.reserve(at.key(), qty, balanceRefusal);
    if (answer.posted())
        return true;
    // A missing row is told apart before the balance refusal because there is no earlier balance
    // to quote for it.
    if (answer.outcome == PositionBook::Outcome::NoRow) {
        w.self.ErrorMsg =
            main ? stock::refusal(tag::ReserveNoRow, stock::outOfStockText(w.arabic()))
                 : stock::refusal(stock::tag::ReserveStock, QString());
        return false;
    }
    w.self.ErrorMsg = balanceRefusal(at.key(), answer.before);
    return false;
}

// Rebuilds the position from the key by place: store, department, employee, item, batch, expiry.
// The key needs all six entries in that order, since a swapped department and employee are both
// money values and would be posted to the wrong holder unnoticed. A refusal leaves its text in
// ErrorMsg through the Main form.
bool CustodyPoster::post(engines::Move move, const QVariantList &key, Currency qty)
{
    const Position at{
        {key.at(0).toInt(), key.at(1).value<Currency>(), key.at(2).value<Currency>()},
        key.at(3).toString(),
        key.at(4).toInt(),
        key.at(5).toInt()};
    switch (move) {
    case engines::Move::Receive:
        return receiveAt(m_work, at, qty);
    case engines::Move::Issue:
        return issueAt(m_work, at, qty);
    case engines::Move::Reserve:
        return reserveAt(m_work, at, qty);
    }
    // Reached only by a value outside the three moves; nothing is posted and ErrorMsg is left as
    // it was.
    return false;
}

} // namespace custodystock

QString ErrorMessage(TTCustody &self)
{
    return self.ErrorMsg;
}

qint32 ErrorMessageCode(TTCustody &self)
{
    return self.ErrorCode;
}

bool CustodyExists(TTCustody &self, const QString &Custody_ID)
{
    // The fallback is false, so an item that does not exist and a lookup that failed look the same
    // to the caller.
    return stockLookup(self, sql::CustodyCount, false, [&](db::Connection &conn) {
        return conn.query(sql::CustodyCount, {Custody_ID}).integer(0, 0) > 0;
    });
}

bool IsCustodyUnit(TTCustody &self, const QString &Custody_ID, qint16 Unit_id)
{
    return stockLookup(self, sql::CustodyUnitCount, false, [&](db::Connection &conn) {
        return conn.query(sql::CustodyUnitCount, {Custody_ID, int(Unit_id)}).integer(0, 0) > 0;
    });
}

bool CanBuyCustody(TTCustody &, const QString &)
{
    return true;
}

bool CanSellCustody(TTCustody &, const QString &)
{
    return true;
}

Currency GetCurrentCustodyAmount(TTCustody &self, Currency Firm_id, Currency Emp_id,
                                 const QString &Custody_ID, qint32 Store_id, qint32 Batch_id,
                                 qint32 Exp_date)
{
    return balanceOf(self, {{Store_id, Firm_id, Emp_id}, Custody_ID, Batch_id, Exp_date});
}

Currency GetCurrentCustodyAmount_(TTCustody &self, const QString &Firm_id, const QString &Emp_id,
                                  const QString &Custody_ID, qint32 Store_id, qint32 Batch_id,
                                  qint32 Exp_date)
{
    // Both texts are converted before the lookup starts, so a bad one fails the call and is not
    // mistaken for a balance of 0.
    const CustodyHolder h{Store_id, holderNumber(self, Firm_id), holderNumber(self, Emp_id)};
    return balanceOf(self, {h, Custody_ID, Batch_id, Exp_date});
}

// Unit_qty and Cost are checked for sign and go no further: Qty_in alone reaches the stock row. It
// has no sign check because a negative receipt is how an earlier one is taken back.
bool DoAddToStock(TTCustody &self, const QString &Firm_id, const QString &Emp_id,
                  const QString &Store_id, const QString &Custody_ID, qint32 Batch_id,
                  qint32 Exp_date, qint16, Currency Unit_qty, Currency Qty_in, Currency Cost)
{
    const bool arabic = self.session().clientIsArabic();
    engines::PostingChecks::notNegative(arabic, u"Unit_qty", Unit_qty);
    engines::PostingChecks::notNegative(arabic, u"Cost", Cost);
    // A receipt's expiry is a real day, as a stock receipt's is (a zero quantity posts nothing).
    if (!Qty_in.isZero())
        engines::PostingChecks::expiry(arabic, Exp_date);
    return postAt(self, tag::AddToStock, Firm_id, Emp_id, Store_id, Custody_ID, Batch_id, Exp_date,
                  [&](CustodyWork &w, const Position &at) { return receiveAt(w, at, Qty_in); });
}

// Without a unit size, Cost is the one argument checked for sign. Form::Base and the tag given to
// postAt belong together: both must name the stock service's wording.
bool DoAddToStock_(TTCustody &self, const QString &Firm_id, const QString &Emp_id,
                   const QString &Store_id, const QString &Custody_ID, qint32 Batch_id,
                   qint32 Exp_date, Currency Qty_in, Currency Cost)
{
    engines::PostingChecks::notNegative(self.session().clientIsArabic(), u"Cost", Cost);
    if (!Qty_in.isZero())
        engines::PostingChecks::expiry(self.session().clientIsArabic(), Exp_date);
    return postAt(
        self, stock::tag::AddToStock, Firm_id, Emp_id, Store_id, Custody_ID, Batch_id, Exp_date,
        [&](CustodyWork &w, const Position &at) { return receiveAt(w, at, Qty_in, Form::Base); });
}

// Qty_out may be negative, which takes an issue back, so the sign check covers Unit_qty alone. The
// expiry is not checked as it is for a receipt; it simply forms part of the position's key.
bool DoOuTfrxomStock(TTCustody &self, const QString &Firm_id, const QString &Emp_id,
                     const QString &Store_id, const QString &Custody_ID, qint32 Batch_id,
                     qint32 Exp_date, qint16, Currency Unit_qty, Currency Qty_out)
{
    engines::PostingChecks::notNegative(self.session().clientIsArabic(), u"Unit_qty", Unit_qty);
    return postAt(self, tag::OutFromStockBalance, Firm_id, Emp_id, Store_id, Custody_ID, Batch_id,
                  Exp_date,
                  [&](CustodyWork &w, const Position &at) { return issueAt(w, at, Qty_out); });
}

bool DoOuTfrxomStock_(TTCustody &self, const QString &Firm_id, const QString &Emp_id,
                      const QString &Store_id, const QString &Custody_ID, qint32 Batch_id,
                      qint32 Exp_date, Currency Qty_out)
{
    return postAt(self, stock::tag::OutFromStockBalance, Firm_id, Emp_id, Store_id, Custody_ID,
                  Batch_id, Exp_date, [&](CustodyWork &w, const Position &at) {
                      return issueAt(w, at, Qty_out, Form::Base);
                  });
}

// Reads the position's row and compares totals without going through the book, so nothing is
// posted. The answer holds for the moment of reading and reserves nothing for a later posting.
bool ValidateCustodyStock(TTCustody &self, const QString &Firm_id, const QString &Emp_id,
                          const QString &Custody_ID, qint32 Store_id, qint32 Batch_id,
                          qint32 Exp_date, qint32 Transtype, Currency Qty_in, Currency Qty_out,
                          bool ShowMSG)
{
    // The type is judged before the quantities: type 9 with two zero quantities answers false,
    // while type 3 with the same quantities answers true.
    if (!((Transtype >= 1 && Transtype <= 8) || Transtype == 11))
        return false;
    // Nothing moves, so the answer is true before the holder's text is read or the row is looked
    // up; a missing position passes here too.
    if (Qty_in.isZero() && Qty_out.isZero())
        return true;
    const Position at{{Store_id, holderNumber(self, Firm_id), holderNumber(self, Emp_id)},
                      Custody_ID,
                      Batch_id,
                      Exp_date};
    QString failure;
    const bool ok = stockLookup(self, sql::PositionRow, false, [&](db::Connection &conn) {
        const db::Result r = conn.query(sql::PositionRow, at.key());
        if (r.isEmpty())
            return false;
        // Compares both sides after the movement. With 10 and 7 in the row and nothing coming in,
        // issuing 3 gives 10 >= 10 and passes, while issuing 4 gives 10 >= 11 and fails, with a
        // balance of 3 passed to the text.
        if (r.money(0, 0) + Qty_in >= r.money(0, 1) + Qty_out)
            return true;
        CustodyWork w(self);
        failure = w.balanceText(Custody_ID, r.money(0, 0) - r.money(0, 1));
        return false;
    });
    // The failure text is set only for a short balance. A missing row or a failed lookup leaves it
    // empty, so those answer a plain false even with ShowMSG.
    if (!ok && ShowMSG && !failure.isEmpty()) {
        // The server shows no box while serving a call: the text goes to the log.
        server::WriteLogLine(stock::refusal(tag::ValidateStock, failure));
        n47::Abort();
    }
    return ok;
}

bool DoUpdatePurchaseOrder(TTCustody &, Currency, Currency, qint32, qint32, const QString &,
                           Currency)
{
    return true;
}

// The unit and its size are ignored here without the sign check that DoAddToStock makes. A
// negative Qty releases a reservation.
bool DoReserveStock(TTCustody &self, const QString &Firm_id, const QString &Emp_id,
                    const QString &Store_id, const QString &Custody_ID, qint32 Batch_id,
                    qint32 Exp_date, qint16, Currency, Currency Qty)
{
    return postAt(self, stock::tag::ReserveStock, Firm_id, Emp_id, Store_id, Custody_ID, Batch_id,
                  Exp_date,
                  [&](CustodyWork &w, const Position &at) { return reserveAt(w, at, Qty); });
}

bool DoReserveStock_(TTCustody &self, const QString &Firm_id, const QString &Emp_id,
                     const QString &Store_id, const QString &Custody_ID, qint32 Batch_id,
                     qint32 Exp_date, Currency Qty)
{
    return postAt(
        self, stock::tag::ReserveStock, Firm_id, Emp_id, Store_id, Custody_ID, Batch_id, Exp_date,
        [&](CustodyWork &w, const Position &at) { return reserveAt(w, at, Qty, Form::Base); });
}

// UseOldValues chooses between the loaded and the current values of the line's fields, and so
// which position is meant. Unit_qty and Qty are used as passed in either case, so a caller
// releasing the old position must pass the old quantity, negated.
bool ReserveStock(TTCustody &self, const data::Field &Firm_id, const data::Field &Emp_id,
                  const data::Field &Store_id, const data::Field &Custody_ID,
                  const data::Field &Batch_id, const data::Field &Exp_date,
                  const data::Field &Unit_id, Currency Unit_qty, Currency Qty, bool UseOldValues)
{
    const auto value = [&](const data::Field &f) {
        return UseOldValues ? f.oldValue() : f.value();
    };
    // A department or employee field holds a money value: its text is the number.
    const auto holderText = [&](const data::Field &f) {
        const QVariant v = value(f);
        // A null department or employee becomes 0, which postAt takes as none; an empty text would
        // not be a number and would fail the call.
        if (v.isNull())
            return QStringLiteral("0");
        // Currency is a custom type inside the QVariant, whose own toString gives no number for it
        // unless a converter is registered, so the value is taken out and asked for its text.
        return v.metaType() == QMetaType::fromType<Currency>() ? v.value<Currency>().toString()
                                                               : v.toString();
    };
    return DoReserveStock(self, holderText(Firm_id), holderText(Emp_id),
                          value(Store_id).toString(), value(Custody_ID).toString(),
                          value(Batch_id).toInt(), value(Exp_date).toInt(),
                          qint16(value(Unit_id).toInt()), Unit_qty, Qty);
}

} // namespace norvane::services
