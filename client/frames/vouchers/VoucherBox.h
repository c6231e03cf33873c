#pragma once
// A box of a voucher type's own that its vouchers fill or empty (a till's cash, an employee's
// custody), in place of the frame's cash box: its check, postings, deletion and balance. Each
// runs inside the save's or the deletion's one transaction. A type names its box
// (MoneyVoucherType::box); each area gives its own.
//
//   class TillBox : public VoucherBox { ... };
//   type.box = std::make_shared<TillBox>();
#include "platform/core/Currency.h"

#include <QtGlobal>

#include <functional>

namespace norvane::frames::vouchers {

// The pay modes of Pay_mode (LPayMethod).
enum class PayMode { Cash = 0, Cheque = 1, Card = 2 };

// One side of a voucher's save: the stored voucher before it, or the voucher as it is saved.
struct VoucherSide {
    bool exists = false; // false: no voucher on this side (a new one, or a deletion)
    int date = 0;
    int station = 0;
    Currency debits, credits;
    Currency party = Currency::fromUnits(-1); // the voucher's party, -1 when none
    PayMode payMode = PayMode::Cash;
    int user = 0; // the voucher's User_id
};

// A box's change from `before` to `after` as its postings: the new amounts and the stored ones
// taken back, the posting that raises the box first, so that a change whose end is not
// negative is never refused half-way (a deposit's new amount before its old one is taken back,
// a draw's old amount given back before the new one is taken out). Each posting is one side
// with the signed amounts to add.
void postRaisingFirst(const VoucherSide &before, const VoucherSide &after,
                      const std::function<void(const VoucherSide &posting)> &post);

class VoucherBox
{
public:
    virtual ~VoucherBox() = default;

    // True when the box holds the change from `before` to `after`; a box may also throw its
    // refusal's text.
    virtual bool holds(int transType, const VoucherSide &before,
                       const VoucherSide &after) const = 0;
    // Posts the change; a refused posting throws the ledger's text.
    virtual void post(int transType, const VoucherSide &before,
                      const VoucherSide &after) const = 0;
    // Deletes the stored voucher (of that station) at the server, its money taken back;
    // throws the server's text on a refusal.
    virtual void remove(int transType, int transId, int station) const = 0;
    // The window shows the box's balance beside the amount.
    virtual bool showsBalance() const { return false; }
    // The box at the end of a date (of that station).
    virtual Currency balance(int date, int station) const
    {
        Q_UNUSED(date)
        Q_UNUSED(station)
        return Currency();
    }
    // This machine's station: a new voucher's, and the one whose numbers the finds and prints
    // mean; 0 for a box without stations.
    virtual int station() const { return 0; }
};

} // namespace norvane::frames::vouchers
