#pragma once
// Vendors and customers as the party criteria of the money and party reports see them: the table,
// its key, code and name columns, and the look-ups by a hidden id that the pickers and the typed
// codes lead to.
//
//   const PartyKind &k = PartyKind::vendors();
//   PartyName(k, "5");     // "Al Noor" (Vendor_name, or Vendor_nameE left to right)
//   PartyExists(k, "x");   // false: an id that is no whole number never reaches the server
//   PartyIdOfCode(k, "V5"); // "5": the vendor of code "V5" (or of number "5" typed as "5")
#include <QString>

namespace norvane::reports {

struct PartyKind {
    bool customer = false;
    QString table; // "Vendors"
    QString key;   // "Vendor_id"
    QString code;  // "Vendor_Code"
    QString name;  // "Vendor_name", the Arabic name
    QString nameE; // "Vendor_nameE"

    static const PartyKind &vendors();
    static const PartyKind &customers();
};

// The party's name in the screen's language; nothing for an id that is no whole number or
// names no party.
QString PartyName(const PartyKind &kind, const QString &id);
// The party's code; nothing as above.
QString PartyCode(const PartyKind &kind, const QString &id);
// True when the id is a whole number that names a row of the party's table.
bool PartyExists(const PartyKind &kind, const QString &id);
// The id of the party a typed code chooses: the party with that code, else the party with that
// number; nothing when neither is there.
QString PartyIdOfCode(const PartyKind &kind, const QString &code);
// The party picker of the kind, of active parties only or of all; the picked id, or nothing
// when cancelled.
QString PickParty(const PartyKind &kind, bool activeOnly);

} // namespace norvane::reports
