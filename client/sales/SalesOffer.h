#pragma once
// The sales offer's rules on the document frame: a price quotation for one customer from one
// store (Offers_a / Offers_b) that moves no stock and no money. Offers are numbered over the
// whole table from the offer_start_Serial floor and stay valid for Valid_days; a line is priced
// from its item's unit, the customer's class discount and the item's VAT on the price; the
// header's Items_cost and TaxAmount follow the lines inside each line's save and deletion. A
// converted offer (Posted) takes no change.
//
//   SalesOfferModel offer(0);
//   offer.doc.open();                                  // a new offer, valid for Valid_days
//   offer.doc.db1.fieldByName(fld::Cust_id)->setAsInteger(5);
//   offer.doc.db2.append();                            // saves the header, numbered
//   offer.doc.db2.fieldByName(fld::Item_id)->setAsString("1001");
//   offer.doc.db2.post();                              // the header's totals follow
#include "client/frames/document/DocModel.h"
#include "client/frames/document/DocumentRules.h"
#include "client/sales/CustomerDocument.h"
#include "client/stock/lines/SalesLinePricing.h"
#include "client/stock/lines/StockLineRules.h"
#include "common/shared/FieldNames.h"
#include "platform/core/Currency.h"
#include "platform/data/DataSet.h"

#include <functional>

namespace norvane::sales {

// Message numbers of the offer's texts.
namespace SOfferMsg {
enum : int {
    NotFound = 1,
    BadDate = 2,
    BadCustomer = 3,
    CustomerSuspended = 4,
    CommissarySuspended = 5,
    BadDiscount = 6,
    BadExtraCost = 7,
    BadUnit = 8,
    BadQty = 9,
    BadPrice = 10,
    Deleted = 11,
    ConfirmDelete = 12,
    Converted = 16,
    EnterStore = 19,
    GoTo = 111,
    FindById = 112,
    FindByCustCode = 113,
    FindByCustName = 114,
    FindByDate = 115,
};
}

// "OfferEdit", "Offer_Edit", providers "SalesOffer...", with SalesOfferRules.
frames::document::DocType SalesOfferType();

class SalesOfferRules : public frames::document::DocumentRules
{
public:
    explicit SalesOfferRules(frames::document::DocModel &doc);

    frames::document::DocModel &doc;
    // The customer boxes, finds, checks and discount pairs the offer shares with the booking.
    CustomerDocument customer;

    QString msg(int id) const { return doc.msg(id); }

    // ---- header
    // The customer and validity pickers may change the header: refused on a deleted (11) or
    // converted (16) offer; an offer created here or the Edit right.
    void checkHeaderPick();
    // The customer whose code was typed (-1 when no customer has it).
    void setCustCode(const QString &code) { customer.setCustCode(code); }
    QString custCode() const { return customer.custCode(); }
    QString customerName() const { return customer.customerName(); }
    // The header's Items_cost, TaxAmount (Qty x TaxAmount of the stored lines) and Net_cost
    // from the lines, the header saved; inside the save of a line or of its deletion.
    void recalcOfferTotals();
    // Finds: the first offer of the first customer whose code or Arabic name starts with the
    // typed text ("*" a wildcard); false and message 1 when there is none.
    bool findByCustomer(const QString &typed, bool byName)
    {
        return customer.findByCustomer(typed, byName);
    }

    // ---- lines
    // An item was typed or picked: its default unit's price and size, quantity 1, the
    // customer's class discount, the VAT.
    void itemEntered();
    // The unit changed: its size (the frame's), its price and the VAT.
    void unitChanged();
    // The pricing the offer shares with the sales invoice: items' and units' facts and the
    // customers' class discounts, read once.
    SalesLinePricing &pricing() { return m_pricing; }

    // ---- the frame's fixed points
    void refuse(frames::document::DocModel &doc, frames::document::DocAction action) override;
    void dataOpened(frames::document::DocModel &doc) override;
    void linesOpened(frames::document::DocModel &doc) override;
    QString lineCriteria(const frames::document::DocModel &doc) const override;
    void newHeader(frames::document::DocModel &doc) override;
    void checkHeader(frames::document::DocModel &doc) override;
    void postHeader(frames::document::DocModel &doc) override;
    void lineDefaults(frames::document::DocModel &doc) override;
    void lineEditing(frames::document::DocModel &doc) override;
    void checkLine(frames::document::DocModel &doc) override;
    void lineSaved(frames::document::DocModel &doc) override;
    void lineRemoved(frames::document::DocModel &doc) override;
    void calcLine(frames::document::DocModel &doc) override;
    bool deleteOnServer(frames::document::DocModel &doc) override;
    frames::document::DocumentLines *lines() override { return &m_lines; }

private:
    // TaxPercent and TaxAmount of the line: the setting's percent of the price for an item
    // that carries VAT, else none.
    void writeLineVat();

    SalesLinePricing m_pricing;
    stock::StockLineRules m_lines; // the frame's line rules, an item or unit chosen priced
    bool m_totals = false;         // the totals step is saving the header
};

// The rules with their frame model, for the screen and its tests.
struct SalesOfferModel {
    explicit SalesOfferModel(int transId);
    frames::document::RuledDocModel<SalesOfferRules> doc;
    SalesOfferRules &rules;
};

} // namespace norvane::sales
