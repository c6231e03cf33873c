#pragma once
// The items booking's rules on the document frame: stock of one store held for one customer
// (Trans_a / Trans_b of type 9). Every saved line reserves its quantity in main units in its
// batch of the store and counts it out in the item ledger (stock::ReservePosting); an edit
// releases what the stored line held first, in the same transaction, so a refused reservation
// keeps the stored one. The header's Items_cost and Net_cost follow the lines inside each line's
// save and deletion. A converted booking (Posted, or an invoice in Serial_id) takes no change.
//
//   SalesBookingModel booking(0);
//   booking.doc.open();                                  // a new booking of today
//   booking.doc.db1.fieldByName(fld::Cust_id)->setAsInteger(5);
//   booking.doc.db2.append();                            // saves the header, numbered
//   booking.doc.db2.fieldByName(fld::Item_id)->setAsString("1001");
//   booking.doc.db2.post();                              // reserves, totals follow
#include "client/frames/document/DocModel.h"
#include "client/frames/document/DocumentRules.h"
#include "client/sales/CustomerDocument.h"
#include "client/stock/lines/SalesLinePricing.h"
#include "client/stock/lines/StockLineRules.h"
#include "common/shared/FieldNames.h"
#include "platform/data/DataSet.h"

#include <functional>

namespace norvane::sales {

// Message numbers of the booking's texts.
namespace BookMsg {
enum : int {
    NotFound = 1,
    Deleted = 4,
    ConfirmDelete = 5,
    BadDate = 6,
    BadCustomer = 7,
    CustomerSuspended = 8,
    CommissarySuspended = 9,
    BadDiscount = 10,
    BadBatch = 11,
    BadUnit = 12,
    BadQty = 13,
    BadPrice = 14,
    Converted = 15,
    EnterStore = 16,
    GoTo = 111,
    FindById = 112,
    FindByCustCode = 113,
    FindByCustName = 114,
    FindByDate = 115,
};
}

// "BookEdit", "Book_Edit", providers "SalesBook...", with SalesBookingRules.
frames::document::DocType SalesBookingType();

class SalesBookingRules : public frames::document::DocumentRules
{
public:
    explicit SalesBookingRules(frames::document::DocModel &doc);

    frames::document::DocModel &doc;
    // The customer boxes, finds, checks and discount pairs the booking shares with the offer.
    CustomerDocument customer;

    QString msg(int id) const { return doc.msg(id); }

    // Converted into a sales invoice: Posted, or an invoice number in Serial_id.
    bool isConverted() const;
    // The date and customer pickers may change the header: refused on a converted (15) or
    // deleted (4) booking; a booking created here or the Edit right.
    void checkHeaderPick();
    // The header's Items_cost from the lines and its Net_cost, the header saved; inside the
    // save of a line or of its deletion.
    void RecalcBookingTotals();

    // ---- lines
    // An item was typed or picked: its default unit's price and size, quantity 1, the
    // customer's class discount.
    void itemEntered();
    // The unit changed: its size and its price.
    void unitChanged();

    // ---- the frame's fixed points
    void refuse(frames::document::DocModel &doc, frames::document::DocAction action) override;
    void dataOpened(frames::document::DocModel &doc) override;
    void linesOpened(frames::document::DocModel &doc) override;
    void newHeader(frames::document::DocModel &doc) override;
    void checkHeader(frames::document::DocModel &doc) override;
    void lineDefaults(frames::document::DocModel &doc) override;
    void lineEditing(frames::document::DocModel &doc) override;
    void checkLine(frames::document::DocModel &doc) override;
    void lineSaved(frames::document::DocModel &doc) override;
    void lineRemoved(frames::document::DocModel &doc) override;
    void calcLine(frames::document::DocModel &doc) override;
    frames::document::DocumentLines *lines() override { return &m_lines; }

private:
    SalesLinePricing m_pricing;
    stock::StockLineRules m_lines; // the frame's line rules, an item or unit chosen priced
    bool m_totals = false;         // the totals step is saving the header
};

// The rules with their frame model, for the screen and its tests.
struct SalesBookingModel {
    explicit SalesBookingModel(int transId);
    frames::document::RuledDocModel<SalesBookingRules> doc;
    SalesBookingRules &rules;
};

} // namespace norvane::sales
