#pragma once
// The list pickers of vendors, stores, countries and customers, the tree pickers of item groups
// and areas, and the account picker of the linked accounting database. Each is a modal window
// (see Picker.h) that answers the chosen key or its cancel value:
//
//   picker          on OK        cancel  already open
//   PickVendor      Vendor_id    -1      0
//   PickStore       Store_id     0       0
//   PickCountry     Item_id      0       0
//   PickCustomer    Cust_id      -1      0      ("New": the customer the new-customer card saved)
//   PickBank        Bank_id      0       0
//   PickItemGroup   Group_id     0       (no check)
//   PickArea        Area_id      0       (no check)
//   PickAccount     Acc_id       0       (no check; 0 without a window when LinkToAccounts is off)
//
// Scripted answers (ScopedPickerAnswers) are rows with these fields: FormSelectVendor
// "Vendor_id", FormSelectStore "Store_id", FormSelectCountry "Item_id", FormSelectCust
// "Cust_id", FormSelectBank "Bank_id", FormSelectGroup "Group_id", FormSelectArea "Area_id",
// AccSelect "Acc_id".
#include "platform/core/Currency.h"

#include <functional>

namespace norvane::stock {

// The flags of the tree pickers.
enum TreePickFlag {
    RefuseMain = 1, // a node with children cannot be chosen (message 5)
    RefuseLeaf = 2, // a node without children cannot be chosen (message 6)
};
using TreePickFlags = int;

qint16 PickVendor(bool activeOnly);
qint16 PickStore();
qint16 PickCountry();
Currency PickCustomer(bool activeOnly);
qint16 PickBank(bool activeOnly);
int PickItemGroup(TreePickFlags flags);
int PickArea(TreePickFlags flags);
// The account the caller holds does not preselect anything.
Currency PickAccount(int firmId, int yearId, Currency account);

// Registers PickStore as the client hook access::PickStore, and the pickers and barcode lookup
// of the report criteria screens (called by registerStockScreens).
void registerStockPickers();

// The new-customer card that the customer picker's "New" button opens: the customer it answers,
// or -1. Registered by the customers (registerCustomerScreens); until then the button shows
// "This function is not available yet." and answers -1. An empty function unregisters.
void registerEditCustomer(std::function<Currency()> editCustomer);
// The registered new-customer card: the customer it saved, or -1 (cancelled, or "This function
// is not available yet." before it is registered).
Currency EditCustomer();

} // namespace norvane::stock
