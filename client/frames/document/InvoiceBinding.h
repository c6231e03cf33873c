#pragma once
// What a return bound to one invoice answers about that invoice and its party: the window's
// invoice box and party boxes (InvoiceReturnScreen) ask its rules through this.
#include <QString>

namespace norvane::frames::document {

// What the window asks of the return's rules about its invoice and party.
class InvoiceBinding
{
public:
    virtual ~InvoiceBinding() = default;
    // A typed number (checked at once), the invoice picker, the box cleared.
    virtual void setInvoiceNumber(int invoiceId) = 0;
    virtual void pickInvoice() = 0;
    virtual void clearInvoice() = 0;
    // The return has lines: its invoice stays.
    virtual bool invoiceFixed() const = 0;
    // The invoice the return names (0: none).
    virtual int invoiceNumber() const = 0;
    virtual QString partyCode() const = 0;
    virtual QString partyName() const = 0;
};

} // namespace norvane::frames::document
