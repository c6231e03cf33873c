#pragma once
// What the sales invoice's server calls share (its line calls and its header call): the invoice
// claimed as stored with its row locked to the end of the call, the question whether it may
// change, its totals worked out from its stored lines and stored with the customer's month
// moved from the stored total to the new one, and the refusal texts in the invoice screen's
// words.
#include "platform/core/Currency.h"
#include "platform/rpc/Value.h"
#include "server/services/stock/StockWork.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace norvane::services::stock {

enum : qint16 { SalesInvoiceType = 7, PostponedInvoiceType = 11 };

// The invoice's key in its tables.
inline const QString InvoiceKeyWhere =
    QStringLiteral(" WHERE Store_id = ? AND Trans_type = ? AND Trans_id = ?");

// The invoice as stored, its row locked for the rest of the call.
struct StoredInvoice {
    QVariantList key; // Store_id, Trans_type, Trans_id
    bool found = false;
    bool deleted = false;
    bool posted = false;
    qint32 customer = -1;
    qint32 date = 0;
    QVariant dateH;
    Currency taxPercent;
    Currency discA;
    Currency discB;
    Currency extra;
    Currency amount;
    Currency net;
    qint32 voucher = 0;
};

StoredInvoice claimInvoice(db::Connection &conn, qint16 store, qint16 type, qint32 id);

// Stores the refusal (tag, CR LF, why; why alone without a tag) in ErrorMsg; answers false.
bool refuseSale(StockWork &w, const QString &tag, const QString &why);

// The texts that refuse a stored sales document's change, in its screen's words.
struct ClosedTexts {
    QString notFound, deleted, posted;
};

// Whether a stored sales document (an invoice or a return) may change: found, live and not
// posted; else false with its text.
bool documentOpen(StockWork &w, const StoredInvoice &v, const QString &tag,
                  const ClosedTexts &texts);

// Whether the invoice may change: a found, live invoice, not posted, with no voucher but its
// own receipt referring to it; with adding, also no line of it returned.
bool invoiceOpen(StockWork &w, const StoredInvoice &v, const QString &tag, bool adding = false);

// The items cost of the invoice's stored live lines.
Currency invoiceItemsCost(db::Connection &conn, const StoredInvoice &v);

struct InvoiceTotals {
    Currency items, discA, discB, tax, net;
};

// The invoice's totals from its stored live lines and the header's inputs as v holds them
// (discount, extra cost, VAT percent, paid amount); refused (132) when the paid amount would
// pass the total. With amountTyped the discount amount holds and its percent follows; else the
// percent holds. Without rounded the net is left as worked out (the cash sale's), else it is
// rounded as the installation rounds totals. The header takes the totals, and v's customer's
// month moves from v's net to the new one.
std::optional<InvoiceTotals> saveInvoiceTotals(StockWork &w, const StoredInvoice &v,
                                               const QString &tag, bool amountTyped = false,
                                               bool rounded = true);

// The five totals' out-arguments of a call, set at once.
struct InvoiceTotalsOut {
    rpc::Out<Currency> &items, &discA, &discB, &tax, &net;
    void operator=(const InvoiceTotals &s)
    {
        items = s.items;
        discA = s.discA;
        discB = s.discB;
        tax = s.tax;
        net = s.net;
    }
};

// The invoice screen's texts, in the session's language.
QString saleText(bool arabic, const char16_t *ar, const char16_t *en);
QString noInvoiceText(bool arabic);
QString invoiceDeletedText(bool arabic);
QString otherVoucherText(bool arabic);
QString lineReturnedText(bool arabic);
QString lineGoneText(bool arabic);
QString badPriceText(bool arabic);
QString badDiscountText(bool arabic);
QString amountAboveNetText(bool arabic);

} // namespace norvane::services::stock
