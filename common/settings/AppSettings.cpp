/*
 * Supplies true and false as integers for building SQL text.
 */
#include "AppSettings.h"

namespace norvane::shared {

int TrueValue()
{
    return 1;
}

int FalseValue()
{
    return 0;
}

} // namespace norvane::shared
