#pragma once
// The rules of the two purchase invoice lists: the postponed cash invoices that are not fully
// paid (released here: stock, vendor credit, type and mark in one transaction, then paid) and
// the invoices with an amount still due (paid here). The rows are read once; the vendor and
// date filters narrow the loaded rows.
#include "platform/data/DataSet.h"

#include <QString>

namespace norvane::purchasing {

// The invoice of a list row.
struct ListedInvoice {
    int type = 0;
    int id = 0;
    int storeId = 0;
    int vendorId = 0;
    int date = 0;
    Currency netCost;
    Currency due; // Net_cost - Amount
};

class InvoiceSearchModel
{
public:
    enum class Kind { Postponed, Unpaid };

    explicit InvoiceSearchModel(Kind kind);

    Kind kind() const { return m_kind; }
    // "Search_Post_purch_inv" or "Search_Not_Paied_purch_inv".
    QString screenKey() const;
    QString listSql() const;
    // Reads the list; false (error shown by the data path) when it cannot be read.
    bool open();
    data::DataSet &rows() { return m_rows; }

    // Vendor 0 and date 0 mean "not chosen".
    void setVendor(int vendorId);
    void setDate(int date);
    int vendor() const { return m_vendorId; }
    int date() const { return m_date; }
    // The filter on the loaded rows for the vendor and date chosen.
    static QString filterFor(int vendorId, int date);

    // Whether the list has a current invoice, and that invoice.
    bool hasCurrent() const;
    ListedInvoice current() const;

    // Postponed list: asks message 3, then releases the current invoice in one transaction and
    // opens its payment for the amount due. False when nothing was released (declined, or
    // refused: the error has been shown and nothing changed).
    bool release();
    // Unpaid list: opens the payment of the current invoice for the amount due.
    bool pay();

private:
    void applyFilter();
    // The release's server steps, in the current transaction.
    static void releaseSteps(const ListedInvoice &invoice);

    Kind m_kind;
    data::DataSet m_rows;
    int m_vendorId = 0;
    int m_date = 0;
};

} // namespace norvane::purchasing
