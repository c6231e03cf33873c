#pragma once
// The two routines that release a postponed purchase invoice: retyping a bill with its lines,
// and adding a whole bill to stock. Both throw PostingRefused when the server refuses a step;
// the caller runs them in one transaction (dataaccess::inTransaction).
namespace norvane::purchasing {

class PostponedInvoice
{
public:
    // The header and lines of (oldType, oldId) in the store become (newType, newId), the
    // header's Postponed mark set or cleared. Nothing else is touched.
    static void ChangeBillType(int oldType, int oldId, int storeId, int newType, int newId,
                               bool postponed);
    // Every line of the bill, in Row_id order: its main-unit quantity into stock (out of it
    // when add is false) at cost 0, into the item ledger month of its date, and onto the
    // purchase order that its Serial_id names.
    static void AddBillToStock(int type, int id, int storeId, bool add);
};

} // namespace norvane::purchasing
