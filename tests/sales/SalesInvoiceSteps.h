#pragma once
// Steps the sales invoice's tests take on its model: a new invoice, a save that may be
// refused, and the postings to compare before and after.
#include "client/sales/SalesInvoiceModel.h"
#include "tests/support/SalesInvoiceServer.h"

namespace norvane::test {

inline Currency money(double v)
{
    return Currency::fromDouble(v);
}

// A new invoice of the given store for the customer code, its header saved; answers its
// number (0 when refused).
inline int newInvoice(sales::SalesInvoiceModel &inv, int store, const QString &code)
{
    frames::document::DocModel &doc = inv.doc;
    try {
        if (doc.db1.state() != data::DataSetState::Insert)
            doc.db1.append();
        doc.db1.fieldByName(u"Store_id")->setAsInteger(store);
        inv.rules.setCustCode(code);
        doc.db1.post();
    } catch (const std::exception &) {
        return 0;
    }
    return doc.currentTransId();
}

// Posts the data set; false when the save was refused.
inline bool tryPost(data::DataSet &ds)
{
    try {
        ds.post();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Stock, item ledger and customer ledger as text, to compare before and after.
inline QString postingsText(SalesInvoiceServer &server)
{
    return tableText(server, QStringLiteral("SELECT Store_id, Item_id, Qty_in, Qty_out FROM"
                                            " Items_stock ORDER BY Store_id, Item_id"))
           + tableText(server, QStringLiteral("SELECT Store_id, Item_id, Year_id, Month_id,"
                                              " Qty_in, Qty_out FROM Items_ledger ORDER BY"
                                              " Store_id, Item_id, Year_id, Month_id"))
           + tableText(server, QStringLiteral("SELECT Cust_id, Year_id, Month_id, Trans_debits"
                                              " FROM Cust_ledger ORDER BY Cust_id, Year_id,"
                                              " Month_id"));
}

} // namespace norvane::test
