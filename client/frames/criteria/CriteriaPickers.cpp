/*
 * Keeps one process-wide set of picker functions that criteria screens call without knowing who
 * supplies them. Registering replaces the set after withEntries has filled its empty members, so a
 * caller can invoke any member without testing it first.
 */
#include "client/frames/criteria/CriteriaPickers.h"

#include "client/foundation/access/Hooks.h"

namespace norvane::frames::criteria {

namespace {

// A picker before its provider is registered: the box, then nothing picked.
template <typename Result, typename... Args>
std::function<Result(Args...)> notAvailable()
{
    return [](Args...) {
        access::ShowNotAvailableYet();
        // 0 for the number types and an empty text for QString, the same answers as a cancelled
        // picker.
        return Result();
    };
}

CriteriaPickers withEntries(CriteriaPickers p)
{
    if (!p.pickStore)
        p.pickStore = notAvailable<qint16>();
    if (!p.pickItem)
        p.pickItem = notAvailable<QString>();
    if (!p.pickItemGroup)
        p.pickItemGroup = notAvailable<int>();
    if (!p.pickVendor)
        p.pickVendor = notAvailable<qint64>();
    if (!p.pickCustomer)
        p.pickCustomer = notAvailable<qint64>();
    if (!p.pickCountry)
        p.pickCountry = notAvailable<qint16>();
    if (!p.pickItemUnit)
        p.pickItemUnit = notAvailable<qint16, const QString &>();
    // A typed item code stays as typed.
    if (!p.itemFromBarcode)
        p.itemFromBarcode = [](const QString &) { return QString(); };
    return p;
}

CriteriaPickers &pickers()
{
    static CriteriaPickers registered = withEntries({});
    return registered;
}

} // namespace

void registerCriteriaPickers(CriteriaPickers p)
{
    // Nothing is merged: a second registration that leaves pickStore empty drops the store picker
    // set before.
    pickers() = withEntries(std::move(p));
}

const CriteriaPickers &criteriaPickers()
{
    return pickers();
}

} // namespace norvane::frames::criteria
