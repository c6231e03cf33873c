#include "AppSettings.h"

#include <atomic>

namespace norvane::shared {

namespace {

std::atomic<int> g_dbType{0};
std::atomic<bool> g_isAccess{false};

} // namespace

int DBType()
{
    return g_dbType.load();
}

void SetDBType(int type)
{
    g_dbType.store(type);
}

int TrueValue()
{
    return 1;
}

int FalseValue()
{
    return 0;
}

bool IsAccess()
{
    return g_isAccess.load();
}

void SetIsAccess(bool embedded)
{
    g_isAccess.store(embedded);
}

} // namespace norvane::shared
