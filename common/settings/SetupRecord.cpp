/*
 * Hands out references to function-local statics, each built on its first call, so initializers in
 * other units can already use them.
 */
#include "SetupRecord.h"

namespace norvane::shared {

std::shared_mutex &SetupDataLock()
{
    static std::shared_mutex lock;
    return lock;
}

TAppSetupDataRec &SetupData()
{
    static TAppSetupDataRec record;
    return record;
}

TCurrencyNames &CurrencyNamesA()
{
    static TCurrencyNames names;
    return names;
}

TCurrencyNames &CurrencyNamesE()
{
    static TCurrencyNames names;
    return names;
}

} // namespace norvane::shared
