#pragma once
// The bilingual messages of the e-invoice routines (":/texts/Tzatca.json"), in the interface
// language, and the error they raise.
#include <QString>

namespace norvane::einvoice {

namespace TzatcaMsg {
enum : int {
    HashUnavailable = 1, // "SHA256 hashing is not available!"
    QrValueTooLong = 2,  // "The QR value of tag @1 is longer than 255 bytes."
    NotXml = 3,          // "The invoice document cannot be read as XML: @1"
    FolderNotMade = 4,   // "The folder @1 cannot be created."
    NotSaved = 5,        // "The invoice document cannot be saved: @1"
    BadLabel = 6,        // "The invoice label \"@1\" may hold only letters and digits."
    BillNotFound = 7,    // "Bill Not found"
};
} // namespace TzatcaMsg

// The message in the interface language, "@1" replaced by arg when given. A number the texts
// lack throws std::logic_error naming it.
QString EInvoiceText(int id, const QString &arg = QString());

// Throws n47::Exception with that message.
[[noreturn]] void RaiseEInvoiceError(int id, const QString &arg = QString());

} // namespace norvane::einvoice
