#include "server/services/stock/SalesReturnPosting.h"

#include "common/remote/SalesReturnRecords.h"
#include "library/components/dates/IntDates.h"
#include "server/foundation/kit/ListReading.h"
#include "server/foundation/kit/SessionAccess.h"
#include "server/services/stock/LineWork.h"
#include "server/services/stock/SalesReturnWork.h"
#include "server/services/stock/StockTexts.h"

namespace norvane::services {

using namespace stock;

namespace {

// A refusal is the screen's own message alone; a failed statement is logged under the tag.
const QString SaveReturnTag = QStringLiteral("[SaveSalesReturnHeader]");
const QString DropReturnTag = QStringLiteral("[DropSalesReturnHeader]");

// The statements of a return, keyed as its invoice is by (Store_id, Trans_type, Trans_id); its
// lines by its type and number, as the screen reads them.
namespace returnSql {
// The invoice a return may be bound to: a live sales invoice that is not postponed.
const QString LiveInvoice = QStringLiteral(
    "SELECT Store_id, COALESCE(Cust_id, -1), COALESCE(TaxPercent, 0) FROM Trans_a WHERE"
    " Trans_type = 7 AND Trans_ID = ? AND Deleted = 0 AND COALESCE(Postponed, 0) = 0");
const QString StoreExists = QStringLiteral("SELECT COUNT(*) FROM Stores WHERE Store_id = ?");
const QString LiveLines = QStringLiteral(
    "SELECT Store_id, Item_id, COALESCE(Qty_in, 0), COALESCE(Trans_date, 0) FROM Trans_b"
    " WHERE Trans_type = 8 AND Trans_id = ? AND Deleted = 0");
const QString InsertHeader = QStringLiteral(
    "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, Trans_dateH, Cust_id,"
    " Vendor_id, Serial_id, Remarks, Extra_cost, TaxPercent, User_id, Items_cost, TaxAmount,"
    " Net_cost, Amount, Deleted, Posted) VALUES (?, 8, ?, ?, ?, ?, -1, ?, ?, ?, ?, ?, 0, 0, 0,"
    " 0, 0, 0)");
const QString UpdateHeader =
    QStringLiteral("UPDATE Trans_a SET Store_id = ?, Trans_date = ?, Trans_dateH = ?,"
                   " Cust_id = ?, Serial_id = ?, Remarks = ?, Extra_cost = ?, TaxPercent = ?,"
                   " User_id = ?")
    + InvoiceKeyWhere;
const QString MoveLinesDate =
    QStringLiteral("UPDATE Trans_b SET Trans_date = ? WHERE Trans_type = 8 AND Trans_id = ?");
const QString DeleteHeader = QStringLiteral("DELETE FROM Trans_a") + InvoiceKeyWhere;
} // namespace returnSql

struct ReturnSave {
    StockWork &w;
    remote::SalesReturnHeader h;
    StoredInvoice v; // the stored return; found only for a stored one
    qint32 storedInvoice = 0;
    bool hasLines = false;
    // From the invoice, or as stored.
    qint16 store = 0;
    qint32 customer = -1;
    Currency taxPercent;

    bool refuse(int id) { return refuseSale(w, ReturnWords, returnText(w.arabic(), id)); }

    // The invoice gives the store, the customer and the VAT percent while the return has no
    // lines; a stored return keeps its own for its own invoice.
    bool invoiceTaken()
    {
        if (h.invoiceId <= 0)
            return refuse(5);
        if (v.found && h.invoiceId == storedInvoice) {
            store = qint16(v.key.at(0).toInt());
            customer = v.customer;
            taxPercent = v.taxPercent;
            return true;
        }
        if (hasLines)
            return refuse(5);
        const db::Result invoice = w.conn.query(returnSql::LiveInvoice, {h.invoiceId});
        if (invoice.isEmpty() || invoice.integer(0, 0) <= 0)
            return refuse(5);
        store = qint16(invoice.integer(0, 0));
        // Customers are numbered in a money column.
        customer = qint32(invoice.money(0, 1).raw() / Currency::Scale);
        taxPercent = invoice.money(0, 2);
        return true;
    }

    // What the clerk typed, in the order the screen checks it.
    bool typedChecked()
    {
        if (!invoiceTaken())
            return false;
        if (w.conn.query(returnSql::StoreExists, {store}).integer(0, 0) == 0)
            return refuse(19);
        // A real calendar day, as every posting of the save takes it.
        if (h.date <= 0 || !n47::IsDate(h.date) || h.date % 100 > n47::GetDaysInMonth(h.date))
            return refuse(6);
        if (h.extraCost < Currency())
            return refuse(7);
        return true;
    }

    QVariantList typedValues() const
    {
        return {h.date,
                h.dateH > 0 ? QVariant(h.dateH) : QVariant(),
                customer,
                h.invoiceId,
                h.remarks.isEmpty() ? QVariant() : QVariant(h.remarks),
                QVariant::fromValue(h.extraCost),
                taxPercent.toDouble(),
                w.self.session().userId()};
    }

    void insertHeader()
    {
        h.transId = sessionConnection(w.self.session())
                        .GetNextID(QStringLiteral("Trans_a"), QStringLiteral("Trans_id"),
                                   QStringLiteral("(Trans_type=8)"))
                        .toInt();
        QVariantList params{store, h.transId};
        w.conn.exec(returnSql::InsertHeader, params + typedValues());
        v = claimInvoice(w.conn, store, SalesReturnType, h.transId);
    }

    void updateHeader()
    {
        QVariantList params{store};
        w.conn.exec(returnSql::UpdateHeader, params + typedValues() + v.key);
        v.key[0] = store;
    }

    // The live lines follow a new date: their item-ledger months, then the dates of all lines.
    void moveLinesDate()
    {
        if (h.date == v.date || !hasLines)
            return;
        LineWork work(w);
        const db::Result lines = w.conn.query(returnSql::LiveLines, {h.transId});
        for (int row = 0; row < lines.rowCount(); ++row) {
            const int lineStore = int(lines.integer(row, 0));
            const QString item = lines.text(row, 1);
            const Currency in = lines.money(row, 2);
            const qint32 from = qint32(lines.integer(row, 3));
            work.ledger.post({lineStore, item}, qint16(from / 10000), qint16(from / 100 % 100),
                             -in, Currency());
            work.ledger.post({lineStore, item}, qint16(h.date / 10000), qint16(h.date / 100 % 100),
                             in, Currency());
        }
        w.conn.exec(returnSql::MoveLinesDate, {h.date, h.transId});
    }
};

} // namespace

bool SaveSalesReturnHeader(TTStock &self, const QJsonValue &Header, rpc::Out<qint32> &Trans_id,
                           rpc::Out<qint16> &Store_id, rpc::Out<qint32> &Cust_id,
                           rpc::Out<Currency> &TaxPercent, rpc::Out<Currency> &Items_cost,
                           rpc::Out<Currency> &TaxAmount, rpc::Out<Currency> &Net_cost)
{
    const QList<remote::SalesReturnHeader> list =
        readList<remote::SalesReturnHeader>(self, Header);
    if (list.size() != 1)
        throw rpc::Error(self.session().text(QStringLiteral("يجب إرسال رأس مرتجع واحد"),
                                             QStringLiteral("One header is expected")));
    return stockCall(self, SaveReturnTag, [&](StockWork &w) {
        ReturnSave save{w, list.first(), {}, 0, false, 0, -1, {}};
        remote::SalesReturnHeader &h = save.h;
        const bool inserting = h.transId == 0;
        if (!inserting) {
            save.v = claimReturn(w.conn, h.transId);
            if (!documentOpen(w, save.v, ReturnWords, closedReturnTexts(w.arabic())))
                return false;
            save.storedInvoice = invoiceOfReturn(w.conn, save.v);
            save.hasLines = returnHasLines(w.conn, h.transId);
        }
        if (!save.typedChecked())
            return false;
        const StoredInvoice was = save.v;
        if (inserting) {
            save.insertHeader();
        } else {
            save.moveLinesDate();
            save.updateHeader();
        }
        const ReturnTotals t =
            storeReturnTotals(w, save.v.key, h.transId, h.extraCost, save.taxPercent);
        // The stored net leaves the customer, month and invoice it was posted to; the new net is
        // posted to the current ones (one posting where they are the same).
        const bool samePlace = was.customer == save.customer && was.date == h.date
                               && save.storedInvoice == h.invoiceId;
        if (!inserting && samePlace) {
            postReturnNet(w, save.customer, h.date, h.invoiceId, t.net - was.net);
        } else {
            if (!inserting)
                postReturnNet(w, was.customer, was.date, save.storedInvoice, -was.net);
            postReturnNet(w, save.customer, h.date, h.invoiceId, t.net);
        }
        Trans_id = h.transId;
        Store_id = save.store;
        Cust_id = save.customer;
        TaxPercent = save.taxPercent;
        Items_cost = t.items;
        TaxAmount = t.tax;
        Net_cost = t.net;
        return true;
    });
}

bool DropSalesReturnHeader(TTStock &self, qint32 Trans_id)
{
    return stockCall(self, DropReturnTag, [&](StockWork &w) {
        const StoredInvoice v = claimReturn(w.conn, Trans_id);
        if (!documentOpen(w, v, ReturnWords, closedReturnTexts(w.arabic())))
            return false;
        if (returnHasLines(w.conn, Trans_id))
            return refuseSale(w, ReturnWords, returnText(w.arabic(), 0));
        const qint32 invoiceId = invoiceOfReturn(w.conn, v);
        postReturnNet(w, v.customer, v.date, invoiceId, -v.net);
        w.conn.exec(returnSql::DeleteHeader, v.key);
        return true;
    });
}

} // namespace norvane::services
