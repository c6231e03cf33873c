#pragma once
// Turns one whole purchase order into a new purchase invoice dated today: the invoice and its
// lines at the items' stored unit costs, the goods into stock and the item ledger, the vendor's
// credit, and the order and its lines marked posted with the invoice's number. Everything runs
// in one transaction: a refusal leaves no invoice, no stock and the order open.
#include "client/foundation/ui/ScreenTexts.h"
#include "platform/core/Currency.h"
#include "platform/data/DataSet.h"

#include <QString>

namespace norvane::purchasing {

class PurchasePostModel
{
public:
    static QString screenKey() { return QStringLiteral("Purchase_Post"); }

    // Over lists of its own, or over the orders and lines a window holds.
    PurchasePostModel() : m_orders(m_ownOrders), m_lines(m_ownLines) {}
    PurchasePostModel(data::DataSet &orders, data::DataSet &lines)
        : m_orders(orders), m_lines(lines)
    {}
    PurchasePostModel(const PurchasePostModel &) = delete;
    PurchasePostModel &operator=(const PurchasePostModel &) = delete;

    // Reads the open orders ("PPostdb1") and the current order's lines ("PPostdb2").
    bool open();
    bool openLines();
    // The values of the lines' text for the order the list stands on (none: an empty list).
    static clientui::SqlValues lineKeys(const data::DataSet *orders);
    data::DataSet &orders() { return m_orders; }
    data::DataSet &lines() { return m_lines; }

    // The sum of the lines' Gross (Qty x stored unit cost).
    Currency total() const;
    // The next number of the range that purchase invoices share with postponed ones. The server
    // issues each number once.
    static int nextInvoiceNumber();

    // Post (F5): the Add right, the confirmation, the book id, then the posting. Answers the
    // new invoice's number, 0 when nothing was posted.
    int post();
    // The posting itself as invoice number `invoice`, for a book id already accepted; throws
    // PostingRefused. The caller runs it in a transaction.
    void postOrder(double bookId, int invoice);

private:
    data::DataSet m_ownOrders;
    data::DataSet m_ownLines;
    data::DataSet &m_orders;
    data::DataSet &m_lines;
};

} // namespace norvane::purchasing
