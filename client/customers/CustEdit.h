#pragma once
// The customer card (TCustEdit) on the master card frame, its row of the frame, and its opener.
//
//   openCustEdit(Currency::fromUnits(40));   // the card at customer 40; 0: a new customer
#include "client/frames/card/MasterCard.h"
#include "platform/core/Currency.h"

namespace norvane::customers {

// The customer card's row (texts "Cust_Edit"); custNewScreen() is the new-customer card's,
// without the Close button and without a remembered size.
const frames::card::MasterScreen &custEditScreen();
const frames::card::MasterScreen &custNewScreen();

class TCustEdit : public frames::card::MasterCard
{
    Q_OBJECT
public:
    // CreateForm: the card at that customer, or on a new customer for 0.
    explicit TCustEdit(Currency custId = Currency(), QWidget *parent = nullptr);
};

// A customer number (money holding a whole number) as the frame's integer key.
inline int custNumber(Currency custId)
{
    return int(custId.raw() / Currency::Scale);
}

// The opener: the Edit right on "Cust_Edit" (the permission box otherwise), an open card brought
// to the front, else a new card at custId. Null when refused.
frames::card::MasterCard *openCustEdit(Currency custId = Currency());

} // namespace norvane::customers
