#pragma once
// Registration of the customers' screens: the customer card ("CustEdit"), the areas tree
// ("AreaTree"), and the new-customer card behind the customer picker's "New" button.
namespace norvane::customers {

// Called once at the client's start-up, after registerStockScreens().
void registerCustomerScreens();

} // namespace norvane::customers
