#include "SetupRecord.h"

namespace norvane::shared {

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
