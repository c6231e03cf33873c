#pragma once
// The steps every conversion of a pre-sale document (an offer, a booking) into a credit sales
// invoice shares: the question, the checks before anything is written, the book number, then
// in one session transaction the invoice number (as the sales invoice numbers, past the
// postponed invoices' numbers), the lines the source writes, the header with its totals, the
// marks on the source and the customer's debit; and the closing message. Whatever fails after
// the questions writes nothing.
//
//   InvoiceConversion c{texts, source};
//   c.checks = [&] { ... };                                // refuse by throwing
//   c.writeLines = [&](const ConvertedInvoice &inv) { ...; return items; };
//   c.markSource = [&](const ConvertedInvoice &inv) { ... };
//   const int invoice = c.run();                           // 0: nothing was written
#include "client/foundation/ui/ScreenTexts.h"
#include "platform/core/Currency.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace norvane::sales {

// Message numbers of the conversion texts.
namespace ConvMsg {
enum : int {
    Converted = 1,
    StockShort = 2,
    Confirm = 3,
    BookPrompt = 4,
    BookCaption = 5,
    RepeatedBook = 6
};
}

// The document being converted: what the invoice header takes of it.
struct ConversionSource {
    int storeId = 0;
    int sourceId = 0; // the invoice's Serial_id
    int custId = 0;
    int commId = 0;
    Currency extraCost;
    Currency discA;
    Currency discB;
    // The invoice carries VAT at the setting's percent; off, its header and lines carry none.
    bool vat = true;
};

// The invoice as it is being written.
struct ConvertedInvoice {
    int transId = 0;
    double bookId = 0;
    int date = 0;        // today, yyyymmdd
    int dateH = 0;       // the same in the other calendar
    Currency vatPercent; // the VAT percent of a new invoice
};

// The lines' totals the header is written with.
struct ConvertedLines {
    Currency itemsCost; // sum of Qty x (Price - Disc_a)
};

class InvoiceConversion
{
public:
    // texts: the converting screen's texts, which hold the messages ConvMsg.
    InvoiceConversion(const clientui::ScreenTexts &texts, ConversionSource source);

    // Checks before the book number; they refuse by throwing (their box is shown).
    std::function<void()> checks;
    // Inside the transaction: writes the invoice's lines with their stock and ledger and
    // answers their totals; refuses by throwing.
    std::function<ConvertedLines(const ConvertedInvoice &)> writeLines;
    // Inside the transaction, after the header: the source marked converted.
    std::function<void(const ConvertedInvoice &)> markSource;
    // The book number asked for (starting at the invoice number); nothing: cancelled. By
    // default the number prompt, accepting values above 0.
    std::function<std::optional<double>(double start)> askBookId;
    // The converting screen's own numbers of the messages ConvMsg (unlisted: the same).
    QHash<int, int> messageIds;

    // The question, checks, book number and the transaction; the invoice number, or 0 when
    // nothing was written (a No, a Cancel, a refusal, which was shown).
    int run();

private:
    int nextInvoiceNumber() const;
    QString msg(int id) const { return m_texts.message(messageIds.value(id, id)); }

    const clientui::ScreenTexts &m_texts;
    ConversionSource m_source;
};

} // namespace norvane::sales
