#pragma once
// The lines of a sales invoice (Trans_a type 7, or 11 postponed, lines in Trans_b), each saved
// or deleted by one call that owns the whole of its money effect, in one transaction: the
// invoice's stored state checked, the line's stock and item-ledger month moved by the
// difference against the line as stored (through the shared line work), the row written (a new
// one numbered after the invoice's stored lines) or removed, the header's totals worked out
// again from its stored lines, and the customer's ledger month moved from the stored total to
// the new one. A refusal answers false with its text in ErrorMsg and leaves stock, ledgers, line
// and invoice as they were.
//
// The totals: Items_cost is the sum of the live lines' Qty x (Price - Disc_a); the header's
// discount percent holds against it (its amount follows while Items_cost is above 0); VAT at the
// invoice's own percent on Items_cost - Disc_a + Extra_cost; Net_cost that total rounded by the
// installation's total rounding. A total below 0 clears the discount and is worked out again
// without it. The header's User_id becomes the session's user, as a save of the header makes
// it.
//
// Refusals, in the invoice screen's words: an invoice that does not exist, is deleted (4), is
// posted to the accounts (17) or has another voucher than its own receipt referring to it
// (18); a line with a returned quantity (16); a unit the item does not have in Items_units
// (12, naming the item and the unit: a line always takes its unit's stored size, never the
// caller's); a quantity (13), price (14), discount (10) or tax percent out of range; what the
// stock service refuses (the balance of the item); a paid amount the new total would fall below
// (132).
#include "platform/core/Currency.h"
#include "platform/rpc/Value.h"
#include "server/foundation/container/ServerClasses.h"
#include "server/services/stock/SalesInvoiceWork.h"

#include <QJsonValue>
#include <QString>

namespace norvane::services {

namespace stock {

// The invoices a line call serves. The sales invoice screen's: types 7 and 11 of any customer,
// lines as sent, the invoice's VAT, the net rounded. The cash sale screen's: type 7 invoices of
// the settings' cash customer until paid, lines without bonus or VAT, the invoice worked out
// without VAT and its net left unrounded. A refusal and a failed statement carry the family's
// call names.
struct SalesLineFamily {
    QString saveTag;
    QString deleteTag;
    bool cash = false;
};

// The sales invoice screen's family (SalesLinePosting.cpp) and the cash sale screen's
// (CashSalesLines.cpp).
extern const SalesLineFamily InvoiceLines;
extern const SalesLineFamily CashLines;

// SaveSalesLine and DeleteSalesLine for the family's invoices.
bool saveSalesLine(TTStock &self, const SalesLineFamily &family, const QJsonValue &Line,
                   rpc::Out<qint32> &Row_id, InvoiceTotalsOut totals);
bool deleteSalesLine(TTStock &self, const SalesLineFamily &family, qint16 Store_id,
                     qint16 Trans_type, qint32 Trans_id, qint32 Row_id, InvoiceTotalsOut totals);

// A family's two line calls with the totals as the remote method's out arguments, in the form
// the stock service registers them.
template <const SalesLineFamily &Family>
struct SalesLineCalls {
    static bool save(TTStock &self, const QJsonValue &Line, rpc::Out<qint32> &Row_id,
                     rpc::Out<Currency> &Items_cost, rpc::Out<Currency> &Disc_a,
                     rpc::Out<Currency> &Disc_b, rpc::Out<Currency> &TaxAmount,
                     rpc::Out<Currency> &Net_cost)
    {
        return saveSalesLine(self, Family, Line, Row_id,
                             {Items_cost, Disc_a, Disc_b, TaxAmount, Net_cost});
    }
    static bool remove(TTStock &self, qint16 Store_id, qint16 Trans_type, qint32 Trans_id,
                       qint32 Row_id, rpc::Out<Currency> &Items_cost, rpc::Out<Currency> &Disc_a,
                       rpc::Out<Currency> &Disc_b, rpc::Out<Currency> &TaxAmount,
                       rpc::Out<Currency> &Net_cost)
    {
        return deleteSalesLine(self, Family, Store_id, Trans_type, Trans_id, Row_id,
                               {Items_cost, Disc_a, Disc_b, TaxAmount, Net_cost});
    }
};

} // namespace stock

// SaveSalesLine(Line, out Row_id, out Items_cost, out Disc_a, out Disc_b, out TaxAmount,
// out Net_cost). Line: a list of one remote::SalesLine; Row_id 0 adds a line. Answers the line's
// number and the invoice's totals as stored.
inline constexpr auto &SaveSalesLine = stock::SalesLineCalls<stock::InvoiceLines>::save;
// DeleteSalesLine(Store_id, Trans_type, Trans_id, Row_id, out the totals as above). Gives the
// stored line's quantity back to stock and its month, removes the row, and works the totals and
// the customer's ledger out again. Also refused when the invoice's paid amount is above the total
// less the line's gross with its tax (134).
inline constexpr auto &DeleteSalesLine = stock::SalesLineCalls<stock::InvoiceLines>::remove;

// The bulk form of SaveSalesLine: every line of the list is stored on the invoice (Store_id,
// Trans_type, Trans_id) as SaveSalesLine stores it (Row_id 0 or absent adds a line, else the
// stored line changes), with its stock and item-ledger month; then the totals are worked out
// once from the stored lines and the customer's month moves once from the stored total to the
// new one. A line carries at least Item_id, Batch_id, Exp_date, Unit_id, Unit_qty and Qty; the
// other fields of remote::SalesLine are taken when present (0 or none otherwise); the invoice's
// key is the call's. Goods leave stock only so: an invoice that is not a stored, open sales
// invoice (7, or 11 postponed) is refused. The customer's ledger is never moved by a figure of
// the caller's: Debits and Trans_date are not used. Cust_id, when 0 or more, must be a customer
// that exists and the invoice's own. Answers the invoice's next line number, or 0 after a
// refusal: ErrorMsg says why and nothing of the call stays.
qint32 DoSellLines(TTStock &self, const QString &Store_id, qint32 Trans_type, qint32 Trans_id,
                   const QJsonValue &Lines, qint32 Cust_id, qint32 Trans_date, Currency Debits);

} // namespace norvane::services
