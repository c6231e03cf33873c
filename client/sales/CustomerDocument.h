#pragma once
// What the sales documents of one customer kept on the document frame share (the offer, the
// items booking): the customers list behind the code and name boxes, a customer typed by its
// code, the finds of a customer's first document, the header's customer and commissary checks
// and its discount check, and the discount pairs of the header (on the items total) and of a
// line (on its price), each kept under one guard.
//
//   CustomerDocument customer(doc, {notFound, badCustomer, suspended, commSuspended, badDisc});
//   customer.open();                // in dataOpened
//   customer.wireHeader(totals);    // the header's discount pair and Cust_id
//   customer.wireLines();           // the line's discount pair
#include "platform/core/Currency.h"
#include "platform/data/DataSet.h"

#include <QString>

#include <functional>

namespace norvane::frames::document {
class DocModel;
} // namespace norvane::frames::document

namespace norvane::sales {

// The document's own numbers of the messages the shared steps show.
struct CustomerDocMessages {
    int notFound;
    int badCustomer;
    int customerSuspended;
    int commissarySuspended;
    int badDiscount;
};

class CustomerDocument
{
public:
    CustomerDocument(frames::document::DocModel &doc, CustomerDocMessages messages);

    data::DataSet Q2_; // the customers, for the code and name boxes
    // The header's customer changed (the screen shows its code and name).
    std::function<void()> customerChanged;
    // A rule is writing a discount pair or a line's priced values: the pair rules wait.
    bool busy = false;

    // Opens the customers list ("CustomerNames" through provider "Q2").
    void open();
    // The customer whose code was typed (-1 when no customer has it).
    void setCustCode(const QString &code);
    QString custCode() const;
    QString customerName() const;
    // The first document of the first customer whose code or Arabic name starts with the typed
    // text ("*" a wildcard, texts "CustByCode", "CustByName", "OfCustomer"); false and the
    // not-found message when there is none.
    bool findByCustomer(const QString &typed, bool byName);

    // The header's customer (one, active) and commissary (active) checks.
    void checkCustomer();
    // A document without an items total takes a discount amount up to 1 and no percent (else
    // Net_cost and Disc_b go to 0 and the refusal); the percent stays within 0 to 100.
    void checkDiscount();

    // The header's discount pair follows Disc_a, Disc_b and a new Items_cost (not while
    // totalsRunning answers true); Cust_id runs customerChanged.
    void wireHeader(std::function<bool()> totalsRunning);
    // The line's discount pair follows Disc_a, Disc_b and a new Price, after the frame's
    // handlers of those columns; then `after` runs (even without a price).
    void wireLines(std::function<void()> after = {});

private:
    void headerDiscountChanged(bool amountChanged);
    void lineDiscountChanged(bool amountChanged);
    QString msg(int id) const;

    frames::document::DocModel &m_doc;
    CustomerDocMessages m_msg;
    std::function<void()> m_afterLine;
};

// A header's commissary (Comm_id above 0) must be active: else the refusal msgId, the focus on
// the commissary (the screen's text "CommissaryId" finds it).
void checkCommissaryActive(frames::document::DocModel &doc, int msgId);

} // namespace norvane::sales
