#pragma once
// The discount a customer's class, a coupon or the customer's points earn on the point-of-sale
// ticket being written, and the refresh of the customer's points after a sale. Everything is
// decided from the Cust_class row and from counts and sums of the point-of-sale documents.
//
//   Currency discAmount; double discPercent = 0;
//   if (CustClassDiscount(cust, discAmount, discPercent, total, other, coupon, ticket)) ...
#include "platform/core/Currency.h"

namespace norvane::dataaccess {

// Customers.Points := the sales value of all the customer's ticket lines, in whole points.
void UpdateCustPoints(int custId);

// True when a discount applies; only then are discAmount and/or discPercent set. amount is the
// invoice amount a percentage applies to; otherAmount takes no part in the decision; transId
// is the ticket being written (left out of the counts); couponNo 0 or below is no coupon.
bool CustClassDiscount(int custId, Currency &discAmount, double &discPercent, Currency amount,
                       Currency otherAmount, int couponNo, int transId);

} // namespace norvane::dataaccess
