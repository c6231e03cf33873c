#pragma once
// The custody cash, cheque and card balances of one day, for one user or all users (user 0):
// the balance before the day, the day's credits and debits and the balance after it, per kind
// and in total, from the server's six custody amount calls. UI-free: the custody cash book
// shows them and its print sets them as report variables.
//
//   const CustodyBalances b = ComputeBalances(20240115, 2);
//   const auto [credit, debit] = SplitBalance(b.cash.current());   // 460, 0
#include "platform/core/Currency.h"

#include <QtGlobal>

#include <utility>

namespace norvane::treasury {

// One kind of custody money (or their total) over a day.
struct CustodyBalance {
    Currency previous; // credits minus debits before the day
    Currency credits;  // the day's credits
    Currency debits;   // the day's debits
    Currency current() const { return previous + credits - debits; }
    CustodyBalance operator+(const CustodyBalance &o) const
    {
        return {previous + o.previous, credits + o.credits, debits + o.debits};
    }
};

struct CustodyBalances {
    CustodyBalance cash;
    CustodyBalance checks;
    CustodyBalance cards;
    CustodyBalance total() const { return cash + checks + cards; }
};

// The balances of the day for the user (0: every user); the proxies must be connected.
CustodyBalances ComputeBalances(qint32 date, qint32 userId);

// A balance as its credit and debit halves: a balance above 0 is all credit, one below 0 all
// debit (as a positive amount), and 0 gives 0 in both.
std::pair<Currency, Currency> SplitBalance(Currency balance);

} // namespace norvane::treasury
