#pragma once
// The lists of the asset register, printed at once by their commands "PrintRepC_408" ..
// "PrintRepC_413" and "PrintRepC_418" under the Open right of "C_Rep_4nn" (refused
// silently): assets, locations, makers, dealers, customers, employees and the depreciation
// table. A missing template previews the shipped copy after the loader's message, except the
// customers' list, which then previews nothing.
namespace norvane::custody {

void PrintRepC_408();
void PrintRepC_409();
void PrintRepC_410();
void PrintRepC_411();
void PrintRepC_412();
void PrintRepC_413();
// Each asset's quantity removed so far, and its book value and depreciation so far from its
// latest installment dated up to today (its start value and 0 before the first).
void PrintRepC_418();

// Installs the commands' openers.
void installCustodyLists();

} // namespace norvane::custody
