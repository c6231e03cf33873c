#pragma once
// The browser's openers of the party statements, ledgers and balances ("PrintRep423",
// "PrintRep430", "PrintRep424", "PrintRep431", "PrintRep425", "PrintRep433").
namespace norvane::reports {

void registerPartyReports();

} // namespace norvane::reports
