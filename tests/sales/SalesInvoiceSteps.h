#pragma once
// Steps the sales invoice's tests take on its model: a new invoice, a save that may be
// refused, and the postings to compare before and after.
#include "client/sales/SalesInvoiceModel.h"
#include "common/remote/RemoteTable.h"
#include "tests/support/ProviderRows.h"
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

// A sales invoice header of store 1 with no line, inserted as the offer conversion's statement
// inserts a converted invoice's header (the conversion clerk's own write of a sales invoice
// header): its number, date, customer, extra cost and stored net as given, no VAT; "(accepted)"
// or the refusal.
inline QString insertConvertedHeader(rpc::Client &c, int number, int date, int customer,
                                     Currency extra, Currency net)
{
    const QString sql =
        QStringLiteral("Insert Into Trans_a (Trans_type, Store_id, Trans_id, Book_Id, Trans_date,"
                       " Trans_dateH, Cust_id, Net_cost, Items_Cost, User_id, Comm_id, Extra_cost,"
                       " Disc_a, Disc_b, Serial_id, Pay_Method_no, TaxAmount, TaxPercent,"
                       " Deleted, Posted, Postponed) Values (7, 1, %1, %1, %2, 0, %3, %4, 0, 7,"
                       " 0, %5, 0, 0, 101, 0, 0, 0, 0, 0, 0)")
            .arg(number)
            .arg(date)
            .arg(customer)
            .arg(net.toString(), extra.toString());
    return refusalOf(c, "TMethodAdmin", [&] {
        return c.call("TMethodAdmin", "Exec", {remote::EncodeArgument(remote::Encoding::UE, sql)});
    });
}

} // namespace norvane::test
