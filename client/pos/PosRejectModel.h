#pragma once
// The point-of-sale return's rules on the document frame: returns of type 8 in Trans_pos_a and
// Trans_pos_b bound to one sale of a station (Rej_Store_id, Rej_Cashier_id, Rej_Trans_id), each
// line given back against one sale line (Return_id). A saved line raises the sale line's Qty_in
// by one conditional update and brings the same quantity into stock and the item ledger in the
// same server call (ReturnPOSLineToStock), so that no two returns pass what was sold and no
// receipt exceeds what is returned; only a paid sale gives goods back. Every header save ends
// with the server's TCashLedger.SettlePOSReturn, which moves the stored return's Net_cost from
// the sale's Amount_Cash to its AmountRejected and keeps one cash refund voucher (POS_Vouchers
// type 1) and the station's box in step with it. A line's save or
// deletion and the header's re-save are one transaction; VAT is the sale's own rate.
//
//   PosRejectModel r(0);
//   r.doc.open();                          // a new return of this station
//   r.rules.takeSale(1, 1, 10);            // store, station and number of the sale
//   r.doc.db2.append();                    // saves the header, then PickReturnablePOSLine
//   r.doc.db2.fieldByName(fld::Qty)->setAsCurrency(Currency::fromUnits(1));
//   r.doc.db2.post();                      // checks, stock in, sale line, header and refund
#include "client/frames/document/InvoiceReturnRules.h"
#include "common/shared/FieldNames.h"
#include "platform/core/Currency.h"

namespace norvane::pos {

// Message numbers of the return's texts.
namespace PRejMsg {
enum : int {
    NotFound = 1,
    LineNotRead = 2,
    BadInvoice = 5,
    BadDate = 6,
    BadExtraCost = 7,
    BadQty = 8,
    AboveSold = 9,
    Deleted = 12,
    ConfirmDelete = 13,
    Posted = 17,
    EnterStore = 19,
    GoTo = 111,
    FindById = 112,
    FindByCustId = 113,
    FindByCustName = 114,
    FindByDate = 115,
    NegativeCash = 127,
};
}

// Type 8 of Trans_pos_a/Trans_pos_b, "POSReject", "Sales_POS_Reject", with PosRejectRules.
frames::document::DocType PosRejectType();

class PosRejectRules : public frames::document::InvoiceReturnRules
{
    Q_OBJECT
public:
    explicit PosRejectRules(frames::document::DocModel &doc);

    static const QString ScreenKey;

    QString POS_Cri; // "(POS_ID=<station>)": the station filter of the cash box
    // The sale a caller opened the return for (OpenPOSReturn); 0: none.
    int PSerial_Id = 0;
    int PStoreID = 0;
    int PCashierId = 0;

    // The sale chosen through the search: its store, station and number, and its VAT rate.
    void takeSale(int storeId, int cashierId, int saleId);

    // ---- InvoiceBinding
    void pickInvoice() override;

    // ---- the frame's fixed points
    void opening(frames::document::DocModel &doc) override;
    void newHeader(frames::document::DocModel &doc) override;
    void refuse(frames::document::DocModel &doc, frames::document::DocAction action) override;
    void beforeHeaderPost(frames::document::DocModel &doc) override;
    void checkHeader(frames::document::DocModel &doc) override;
    // Notes the sale the stored return names before the header is written.
    void postHeader(frames::document::DocModel &doc) override;
    // The sale's amounts and the refund voucher follow the stored return's Net_cost.
    void headerApplied(frames::document::DocModel &doc) override;
    void lineDefaults(frames::document::DocModel &doc) override;
    // Messages 8 and 9 against the sale line as stored.
    void checkLine(frames::document::DocModel &doc) override;
    void postLine(frames::document::DocModel &doc) override;
    void unpostLine(frames::document::DocModel &doc) override;
    void calcLine(frames::document::DocModel &doc) override;
    bool deleteDocument(frames::document::DocModel &doc) override;
    void closingEmpty(frames::document::DocModel &doc) override;

    // Whether the screen may close: a return being typed without lines is saved before it is
    // removed, so one with a sale number and no store keeps the screen open (19).
    bool mayClose();
    // The screen has closed: the station is released.
    void closed();

    // Delete and Edit rights, the deleted and posted refusals, the question; then the server's
    // DeletePOSReturn: the goods out of stock again, the sale lines' returned quantities and
    // the sale's amounts given back and the refund voucher deleted with its box movement. A
    // return with lines stays, marked deleted; an empty one is removed.
    void deleteReturn();

protected:
    int chooseInvoice() override;
    // A typed number: the store of a live sale of that number, nothing else.
    void readInvoice(int invoiceId) override;
    // A return has no party posting: its refund is cash from the box.
    void postParty(const QVariant &, int, Currency) override {}
    Currency itemsCost() override;
    int pickInvoiceLine(Currency &left) override;
    void takeInvoiceLine(const data::DataSet &line, Currency left) override;
    clientui::SqlValues invoiceValues() const override;

private:
    // The sale line's Qty_in moves by qty on the server; more than was sold refuses (9).
    void returnToSaleLine(int rowId, Currency qty);
    // TCashLedger.SettlePOSReturn on the stored return (dropping: it is about to go): the
    // sale's amounts, the refund voucher and the box (127 when the box cannot pay it).
    void settleRefund(bool dropping);

    struct SaleKey {
        int store = 0;
        int station = 0;
        int sale = 0;
    };
    SaleKey m_earlierSale;
};

// The rules with their frame model, for the screen and its tests.
struct PosRejectModel {
    explicit PosRejectModel(int transId);
    frames::document::RuledDocModel<PosRejectRules> doc;
    PosRejectRules &rules;
};

} // namespace norvane::pos
