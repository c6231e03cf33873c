#pragma once
// The list reports at start-up: the browser's openers of "PrintRep402" and "PrintRep403", and
// the print commands "PrintRep405" (commission agents) and "PrintRep400_" (areas tree), which
// the browser runs for "PrintRep405" and "PrintRep400".
namespace norvane::reports {

void registerListReports();

} // namespace norvane::reports
