/*
 * Makes the customers' screens known to the client: the card and the areas tree as named
 * procedures with titled screens, the new-customer dialog as the picker's callback. The lambdas
 * open nothing until they are called.
 */
#include "client/customers/CustomerScreens.h"

#include "client/customers/AreaTree.h"
#include "client/customers/CustEdit.h"
#include "client/customers/CustNew.h"
#include "client/foundation/access/Registries.h"
#include "client/frames/card/CardLabels.h"
#include "client/stock/pickers/ListPickers.h"

namespace norvane::customers {

namespace {

// The English title goes first here, the reverse of n47::BiStr.
void registerScreen(const QString &key)
{
    const frames::card::CardLabels &texts = frames::card::CardLabels::of(key);
    access::RegisterScreen(key, texts.english(QStringLiteral("title")),
                           texts.arabic(QStringLiteral("title")));
}

} // namespace

void registerCustomerScreens()
{
    // Without an argument the customer number is 0, so a newly opened card starts on a new
    // customer.
    access::RegisterProc(QStringLiteral("CustEdit"), [] { openCustEdit(); });
    registerScreen(custEditScreen().key);
    access::RegisterProc(QStringLiteral("AreaTree"), [] { openAreaTree(); });
    registerScreen(QStringLiteral("Area_Tree"));
    stock::registerEditCustomer([] { return EditCustomer(); });
}

} // namespace norvane::customers
