#pragma once
// Report coordinates are units of 1/96 inch (the pixels of the layouts at 96 per inch).
#include <cmath>

namespace norvane::report {

constexpr double kUnitsPerInch = 96.0;

// Millimetres to whole units at the given pixels per inch, to the nearest whole number.
inline int mmToUnits(double mm, double ppi = kUnitsPerInch)
{
    return int(std::lround(mm * ppi / 25.4));
}
// Units to millimetres (not rounded).
inline double unitsToMm(double units, double ppi = kUnitsPerInch)
{
    return units * 25.4 / ppi;
}

} // namespace norvane::report
