/*
 * Registers the customer card and the area tree, each as a command plus a screen key with its
 * titles, and hands over the function that edits a customer.
 */
#include "client/stock/customers/CustomerScreens.h"

#include "client/foundation/access/Registries.h"
#include "client/stock/cards/CardLabels.h"
#include "client/stock/customers/AreaTree.h"
#include "client/stock/customers/CustEdit.h"
#include "client/stock/customers/CustNew.h"
#include "client/stock/pickers/ListPickers.h"

namespace norvane::stock::customers {

namespace {

// The key doubles as the name of the texts. That suits the customer card because its key and its
// texts are both called Cust_Edit.
void registerScreen(const QString &key)
{
    const cards::CardLabels &texts = cards::CardLabels::of(key);
    access::RegisterScreen(key, texts.english(QStringLiteral("title")),
                           texts.arabic(QStringLiteral("title")));
}

} // namespace

void registerCustomerScreens()
{
    access::RegisterProc(QStringLiteral("CustEdit"), [] { openCustEdit(); });
    registerScreen(custEditScreen().key);
    access::RegisterProc(QStringLiteral("AreaTree"), [] { openAreaTree(); });
    registerScreen(QStringLiteral("Area_Tree"));
    registerEditCustomer([] { return EditCustomer(); });
}

} // namespace norvane::stock::customers
