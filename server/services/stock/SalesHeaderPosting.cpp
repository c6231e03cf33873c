#include "server/services/stock/SalesHeaderPosting.h"

#include "common/remote/SalesRecords.h"
#include "common/shared/Totals.h"
#include "library/components/dates/IntDates.h"
#include "server/foundation/kit/ListReading.h"
#include "server/foundation/kit/SessionAccess.h"
#include "server/services/ledgers/AccountLedgers.h"
#include "server/services/stock/CashSaleTerms.h"
#include "server/services/stock/LineWork.h"
#include "server/services/stock/SalesInvoiceWork.h"
#include "server/services/stock/StockTexts.h"

#include <algorithm>

namespace norvane::services {

using namespace stock;

namespace {

// A refusal is the screen's own message.
const QString ScreenWords;

// The invoices a header call serves. The sales invoice screen's: types 7 and 11 of the customer
// typed, a book number, its VAT, the total rounded, any part paid. The cash sale screen's: type 7
// invoices of the settings' cash customer only, no book number, no VAT, the total as worked out,
// paid only in full and then closed; a negative extra cost is stored as none. A failed statement
// is logged under the family's call names.
struct HeaderFamily {
    QString saveTag;
    QString dropTag;
    bool cash = false;
};

const HeaderFamily InvoiceHeaders{QStringLiteral("[SaveSalesHeader]"),
                                  QStringLiteral("[DropSalesHeader]"), false};
const HeaderFamily CashHeaders{QStringLiteral("[SaveCashSalesHeader]"),
                               QStringLiteral("[DropCashSalesHeader]"), true};

// The statements of the header's save; an invoice is keyed by (Store_id, Trans_type, Trans_id),
// its receipt by the invoice's type and number and its own number.
namespace headerSql {
const QString StoreExists = QStringLiteral("SELECT COUNT(*) FROM Stores WHERE Store_id = ?");
const QString BookUsed = QStringLiteral(
    "SELECT COUNT(*) FROM Trans_a WHERE Trans_type = ? AND Trans_ID <> ? AND Book_Id = ?");
const QString CommissaryActive =
    QStringLiteral("SELECT COALESCE(MAX(Is_active), 0) FROM Commissary WHERE Comm_id = ?");
const QString CustomerExists = QStringLiteral("SELECT COUNT(*) FROM Customers WHERE Cust_id = ?");
const QString StoreOfInvoice =
    QStringLiteral("SELECT Store_id FROM Trans_a WHERE Trans_type = ? AND Trans_ID = ?");
const QString LiveLines =
    QStringLiteral("SELECT Row_id, Item_id, COALESCE(Qty_out, 0), COALESCE(Trans_date, 0)"
                   " FROM Trans_b")
    + InvoiceKeyWhere + QStringLiteral(" AND Deleted = 0");
// A number either type of invoice holds is not handed out.
const QString NumberHeld =
    QStringLiteral("SELECT COUNT(*) FROM Trans_a WHERE Trans_type IN (7, 11) AND Trans_ID = ?");
const QString InsertHeader = QStringLiteral(
    "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, book_id, Trans_date, Trans_dateH,"
    " Cust_id, Vendor_id, Comm_id, Driver_id, Remarks, Postponed, Disc_a, Disc_b, Extra_cost,"
    " Amount, TaxPercent, User_id, Deleted, Posted, Serial_id, Voucher_id, Items_cost,"
    " TaxAmount, Net_cost) VALUES (?, ?, ?, ?, ?, ?, ?, -1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0,"
    " 0, 0, 0, 0, 0)");
const QString UpdateHeader =
    QStringLiteral(
        "UPDATE Trans_a SET Store_id = ?, book_id = COALESCE(?, book_id), Trans_date = ?,"
        " Trans_dateH = ?, Cust_id = ?,"
        " Comm_id = ?, Driver_id = ?, Remarks = ?, Postponed = ?, Disc_a = ?, Disc_b = ?,"
        " Extra_cost = ?, Amount = ?, User_id = ?")
    + InvoiceKeyWhere;
const QString MoveLinesDate =
    QStringLiteral("UPDATE Trans_b SET Trans_date = ?") + InvoiceKeyWhere;
const QString DeleteHeader = QStringLiteral("DELETE FROM Trans_a") + InvoiceKeyWhere;
const QString SetVoucher = QStringLiteral("UPDATE Trans_a SET Voucher_id = ?") + InvoiceKeyWhere;
const QString ReceiptKey =
    QStringLiteral(" WHERE Source_type = ? AND Source_id = ? AND Trans_type = 0 AND Trans_id = ?");
const QString InsertReceipt = QStringLiteral(
    "INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date, Source_type, Pay_mode, Cust_id,"
    " Vendor_ID, Source_id, Debits, Credits, User_id) VALUES (0, ?, ?, ?, 0, ?, -1, ?, 0, ?, ?)");
const QString StoredReceipt = QStringLiteral("SELECT COALESCE(Credits, 0), COALESCE(Cust_id, 0),"
                                             " COALESCE(Trans_date, 0) FROM Vouchers")
                              + ReceiptKey;
const QString UpdateReceipt = QStringLiteral("UPDATE Vouchers SET Credits = ?") + ReceiptKey;
const QString DropReceipt = QStringLiteral("UPDATE Vouchers SET Deleted = 1") + ReceiptKey;
} // namespace headerSql

// The invoice screen's messages by their numbers (1: the VAT percent, the line call's text);
// with cash, the cash sale screen's where it has its own (18, 19).
QString headerText(bool arabic, int id, bool cash = false)
{
    if (cash && id == 18)
        return cashPaidText(arabic);
    if (cash && id == 19)
        return saleText(arabic, u"من فضلك أدخل رقم المستودع.", u"Please, Enter the Store Number.");
    switch (id) {
    case 6:
        return saleText(arabic, u"تاريخ الحركة غير صحيح.", u"Incorrect transaction date.");
    case 7:
        return saleText(arabic, u"رقم العميل غير صحيح.", u"Incorrect customer number.");
    case 9:
        return saleText(arabic, u"التعامل مع هذا المندوب غير متاح.",
                        u"The specified commissary is currently suspended.");
    case 19:
        return saleText(arabic, u"من فضلك أدخل رقم المستودع.", u"Please, Enter The Store No.");
    case 119:
        return saleText(arabic, u"لا يمكن التسديد لعدم وجود أصناف لهذه الفاتورة.",
                        u"No items exist,Cann't pay this invoice. ");
    case 120:
        return saleText(
            arabic, u"لا يمكن تغيير رقم المستودع لفاتورة بها أصناف",
            u"Changing stock no. is not allowed, the invoice has items related to it.");
    case 121:
        return saleText(arabic, u"التكلفة الإضافية غير صحيحة.", u"Invalid extra cost value.");
    case 125:
        return saleText(arabic, u"لايمكن تعليق فاتورة بدون اسم عميل.",
                        u"Can't postponed invoice without customer name.");
    case 127:
        return saleText(arabic, u"الرقم الدفترى مكرر .", u"Repeated book  Id.");
    case 128:
        return saleText(arabic, u"كود العميل غير صحيح .", u"Incorrect Client Id.");
    case 130:
        return saleText(arabic, u"لا يمكن تسديد فاتورة معلقة .",
                        u"You can't make voucher to postponeded bill.");
    case 131:
        return saleText(arabic, u"سيصبح رصيد الصندوق مكشوفاً ، لايمكن الاستمرار.",
                        u"Cash becomes negative amount. Can'' T Continue this process.'");
    case 1:
        return saleText(arabic, u"نسبة الضريبة غير صحيحة.", u"Invalid tax percent.");
    case 133:
        return saleText(arabic, u"لا يمكن تغير العميل لفاتورة لها قيمة مسددة.",
                        u"Can't change client as  bill has amount value.  ");
    }
    return saleText(arabic, u"المبلغ المسدد غير صحيح.", u"Invalid paid amount.");
}

QVariant moneyValue(Currency v)
{
    return QVariant::fromValue(v);
}

// A choice of none (0 or less) is stored as none.
QVariant orNone(qint32 id)
{
    return id > 0 ? QVariant(id) : QVariant();
}

qint64 rowCountOf(db::Connection &conn, const QString &sql, const QVariantList &params)
{
    return conn.query(sql, params).integer(0, 0);
}

// The next number of the invoice's type (the series the screen's numbers come from), past the
// numbers either type of invoice holds.
qint32 nextInvoiceNumber(TTStock &self, db::Connection &conn, qint16 type)
{
    n47::Tk47AdoConnection &ado = sessionConnection(self.session());
    const QString series = QStringLiteral("(Trans_type=%1)").arg(type);
    for (;;) {
        const qint32 number =
            ado.GetNextID(QStringLiteral("Trans_a"), QStringLiteral("Trans_id"), series).toInt();
        if (number <= 0 || rowCountOf(conn, headerSql::NumberHeld, {number}) == 0)
            return number;
    }
}

// Whether the family serves the type and, for a stored invoice, its customer (cust: the cash
// customer of a cash sale); refused as the screen refuses an invoice it does not show.
bool servedBy(StockWork &w, const HeaderFamily &family, qint32 cust, qint16 type,
              const StoredInvoice *v)
{
    if (family.cash)
        return cashInvoiceServed(w, ScreenWords, cust, type, v);
    return type == SalesInvoiceType || type == PostponedInvoiceType
           || refuseSale(w, ScreenWords, NotSupportedYet);
}

struct HeaderSave {
    StockWork &w;
    const HeaderFamily &family;
    remote::SalesHeader h;
    StoredInvoice v; // as stored; found only for a stored invoice
    bool inserting = false;
    bool hasLines = false;
    Currency items; // the stored lines' items cost

    bool arabic() const { return w.arabic(); }
    bool refuse(int id)
    {
        return refuseSale(w, ScreenWords, headerText(arabic(), id, family.cash));
    }

    // The cash sale's header holds the cash customer, no book number, no VAT and no postponing;
    // a negative extra cost is none.
    void takeCashTerms(qint32 cust)
    {
        h.custId = cust;
        h.bookId = Currency();
        h.taxPercent = Currency();
        h.postponed = 0;
        if (h.extraCost < Currency())
            h.extraCost = Currency();
    }

    // The book number stored: the typed one, a new invoice's own number, or none for a cash sale
    // (which keeps what is stored).
    QVariant bookValue() const
    {
        if (family.cash)
            return QVariant();
        return moneyValue(h.bookId < Currency::fromUnits(1) ? Currency::fromUnits(h.transId)
                                                            : h.bookId);
    }
    bool refuseDiscount() { return refuseSale(w, ScreenWords, badDiscountText(arabic())); }

    // What the clerk typed, in the order the screen checks it.
    bool typedChecked()
    {
        db::Connection &conn = w.conn;
        const Currency zero;
        if (rowCountOf(conn, headerSql::StoreExists, {h.store}) == 0)
            return refuse(19);
        if (!inserting && h.store != v.key.at(0).toInt() && hasLines)
            return refuse(120);
        if (!h.bookId.isZero()
            && rowCountOf(conn, headerSql::BookUsed, {h.type, h.transId, moneyValue(h.bookId)})
                   > 0)
            return refuse(127);
        // A real calendar day, as every posting of the save takes it.
        if (h.date <= 0 || !n47::IsDate(h.date) || h.date % 100 > n47::GetDaysInMonth(h.date))
            return refuse(6);
        if (h.commId > 0 && rowCountOf(conn, headerSql::CommissaryActive, {h.commId}) == 0)
            return refuse(9);
        if (items <= zero && (h.discB > zero || h.discA > Currency::fromUnits(1)))
            return refuseDiscount();
        if (h.discB < zero || h.discB > Currency::fromUnits(100) || h.discA < zero)
            return refuseDiscount();
        if (h.extraCost < zero)
            return refuse(121);
        if (inserting && (h.taxPercent < zero || h.taxPercent > Currency::fromUnits(100)))
            return refuse(1);
        if (h.custId < 0)
            return refuse(128);
        // The cash customer is the settings' own and need not be on file.
        if (!family.cash && h.custId != 0
            && rowCountOf(conn, headerSql::CustomerExists, {h.custId}) == 0)
            return refuse(7);
        if (h.custId < 1 && h.postponed != 0)
            return refuse(125);
        if (h.amount < zero)
            return refuse(0);
        if (h.amount > zero && h.postponed != 0)
            return refuse(130);
        if (h.amount > zero && !hasLines)
            return refuse(119);
        if (h.amount > zero && !inserting && h.custId != v.customer)
            return refuse(133);
        return true;
    }

    void insertHeader()
    {
        h.transId = nextInvoiceNumber(w.self, w.conn, h.type);
        w.conn.exec(headerSql::InsertHeader,
                    {h.store, h.type, h.transId, bookValue(), h.date, orNone(h.dateH), h.custId,
                     orNone(h.commId), orNone(h.driverId),
                     h.remarks.isEmpty() ? QVariant() : QVariant(h.remarks), h.postponed,
                     moneyValue(h.discA), moneyValue(h.discB), moneyValue(h.extraCost),
                     moneyValue(h.amount), h.taxPercent.toDouble(), w.self.session().userId()});
        v = claimInvoice(w.conn, h.store, h.type, h.transId);
    }

    // The lines follow a new date: their item-ledger months and their dates.
    void moveLinesDate()
    {
        if (h.date == v.date || !hasLines)
            return;
        LineWork work(w);
        const db::Result lines = w.conn.query(headerSql::LiveLines, v.key);
        const int store = v.key.at(0).toInt();
        for (int row = 0; row < lines.rowCount(); ++row) {
            const QString item = lines.text(row, 1);
            const Currency out = lines.money(row, 2);
            const qint32 from = qint32(lines.integer(row, 3));
            work.ledger.post({store, item}, qint16(from / 10000), qint16(from / 100 % 100),
                             Currency(), -out);
            work.ledger.post({store, item}, qint16(h.date / 10000), qint16(h.date / 100 % 100),
                             Currency(), out);
        }
        QVariantList params{h.date};
        w.conn.exec(headerSql::MoveLinesDate, params + v.key);
    }

    // The stored total leaves the customer and month it was posted to for the current ones.
    void moveCustomerTotal()
    {
        if (v.net.isZero() || (h.custId == v.customer && h.date == v.date))
            return;
        if (v.customer >= 0)
            ledgers::postCustomerMonth(w.conn, arabic(), v.customer, v.date, -v.net, Currency());
        ledgers::postCustomerMonth(w.conn, arabic(), h.custId, h.date, v.net, Currency());
    }

    void updateHeader()
    {
        QVariantList params{h.store,
                            bookValue(),
                            h.date,
                            orNone(h.dateH),
                            h.custId,
                            orNone(h.commId),
                            orNone(h.driverId),
                            h.remarks.isEmpty() ? QVariant() : QVariant(h.remarks),
                            h.postponed,
                            moneyValue(h.discA),
                            moneyValue(h.discB),
                            moneyValue(h.extraCost),
                            moneyValue(h.amount),
                            w.self.session().userId()};
        w.conn.exec(headerSql::UpdateHeader, params + v.key);
    }

    // The paid amount's receipt; answers its number (0 for none), or -1 when refused.
    qint32 keepReceipt(const StoredInvoice &was)
    {
        const qint32 voucher = was.voucher;
        if (h.amount == was.amount || (voucher == 0 && h.amount <= Currency()))
            return voucher;
        const auto post = [this](qint32 cust, qint32 date, Currency credits) {
            ledgers::postCustomerMonth(w.conn, arabic(), cust, date, Currency(), credits);
            return ledgers::postCashMonth(w.conn, arabic(), date, credits, Currency())
                   || refuse(131);
        };
        if (voucher == 0) {
            const qint32 number =
                sessionConnection(w.self.session())
                    .GetNextID(QStringLiteral("Vouchers"), QStringLiteral("Trans_id"),
                               QStringLiteral("(Trans_type=0)"))
                    .toInt();
            w.conn.exec(headerSql::InsertReceipt,
                        {number, h.date, h.type, h.custId, h.transId, moneyValue(h.amount),
                         w.self.session().userId()});
            return post(h.custId, h.date, h.amount) ? number : -1;
        }
        // The receipt keeps its own customer and date: the change posts there.
        const QVariantList key{h.type, h.transId, voucher};
        const db::Result stored = w.conn.query(headerSql::StoredReceipt, key);
        const Currency before = stored.isEmpty() ? Currency() : stored.money(0, 0);
        // Customers are numbered in a money column.
        const qint32 cust =
            stored.isEmpty() ? h.custId : qint32(stored.money(0, 1).raw() / Currency::Scale);
        const qint32 date = stored.isEmpty() ? h.date : qint32(stored.integer(0, 2));
        if (!post(cust, date, h.amount - before))
            return -1;
        if (h.amount.isZero()) {
            w.conn.exec(headerSql::DropReceipt, key);
            return 0;
        }
        QVariantList params{moneyValue(h.amount)};
        w.conn.exec(headerSql::UpdateReceipt, params + key);
        return voucher;
    }
};

bool saveHeader(TTStock &self, const HeaderFamily &family, const QJsonValue &Header,
                rpc::Out<qint32> &Trans_id, rpc::Out<Currency> &Book_Id, InvoiceTotalsOut totals,
                rpc::Out<qint32> &Voucher_id)
{
    const QList<remote::SalesHeader> list = readList<remote::SalesHeader>(self, Header);
    if (list.size() != 1)
        throw rpc::Error(self.session().text(QStringLiteral("يجب إرسال رأس فاتورة واحد"),
                                             QStringLiteral("One header is expected")));
    return stockCall(self, family.saveTag, [&](StockWork &w) {
        HeaderSave save{w, family, list.first(), {}, false, false, {}};
        remote::SalesHeader &h = save.h;
        const qint32 cust = family.cash ? cashCustomer(w) : 0;
        if (!servedBy(w, family, cust, h.type, nullptr))
            return false;
        if (family.cash)
            save.takeCashTerms(cust);
        save.inserting = h.transId == 0;
        if (!save.inserting) {
            // The stored invoice is found by its number and type, whatever store was typed.
            const db::Result at = w.conn.query(headerSql::StoreOfInvoice, {h.type, h.transId});
            const qint16 store = at.isEmpty() ? h.store : qint16(at.integer(0, 0));
            save.v = claimInvoice(w.conn, store, h.type, h.transId);
            if (!servedBy(w, family, cust, h.type, &save.v)
                || !invoiceOpen(w, save.v, ScreenWords, true))
                return false;
            // A paid cash sale is closed.
            if (family.cash && save.v.amount > Currency())
                return save.refuse(18);
            save.items = invoiceItemsCost(w.conn, save.v);
            save.hasLines = !w.conn.query(headerSql::LiveLines, save.v.key).isEmpty();
        }
        if (!save.typedChecked())
            return false;
        const StoredInvoice was = save.v;
        if (save.inserting) {
            save.insertHeader();
        } else {
            save.moveLinesDate();
            save.moveCustomerTotal();
            save.updateHeader();
            save.v.key[0] = h.store;
        }
        // The totals from the stored lines with what was typed; the customer's month follows.
        StoredInvoice now = save.v;
        now.customer = h.custId;
        now.date = h.date;
        now.discA = h.discA;
        now.discB = h.discB;
        now.extra = h.extraCost;
        now.amount = h.amount;
        if (family.cash)
            now.taxPercent = Currency();
        const bool amountTyped =
            save.items > Currency()
            && shared::headerDiscount(save.items, {h.discA, h.discB}, true).Disc_b == h.discB;
        const std::optional<InvoiceTotals> s =
            saveInvoiceTotals(w, now, ScreenWords, amountTyped, !family.cash);
        if (!s)
            return false;
        // A cash sale is paid in full or not at all.
        if (family.cash && h.amount > Currency() && h.amount != s->net)
            return save.refuse(0);
        const qint32 voucher = save.inserting ? 0 : save.keepReceipt(was);
        if (voucher < 0)
            return false;
        if (voucher != was.voucher) {
            QVariantList params{voucher};
            w.conn.exec(headerSql::SetVoucher, params + now.key);
        }
        Trans_id = h.transId;
        Book_Id = family.cash                         ? Currency()
                  : h.bookId < Currency::fromUnits(1) ? Currency::fromUnits(h.transId)
                                                      : h.bookId;
        totals = *s;
        Voucher_id = voucher;
        return true;
    });
}

bool dropHeader(TTStock &self, const HeaderFamily &family, qint16 Store_id, qint16 Trans_type,
                qint32 Trans_id)
{
    return stockCall(self, family.dropTag, [&](StockWork &w) {
        const qint32 cust = family.cash ? cashCustomer(w) : 0;
        if (!servedBy(w, family, cust, Trans_type, nullptr))
            return false;
        const StoredInvoice v = claimInvoice(w.conn, Store_id, Trans_type, Trans_id);
        if (!servedBy(w, family, cust, Trans_type, &v) || !invoiceOpen(w, v, ScreenWords, true))
            return false;
        // Only a header without lines and without a payment goes by itself.
        if (v.amount > Currency() || !w.conn.query(headerSql::LiveLines, v.key).isEmpty())
            return refuseSale(w, ScreenWords,
                              family.cash ? headerText(w.arabic(), 18, true)
                                          : otherVoucherText(w.arabic()));
        if (v.customer >= 0 && !v.net.isZero())
            ledgers::postCustomerMonth(w.conn, w.arabic(), v.customer, v.date, -v.net, Currency());
        w.conn.exec(headerSql::DeleteHeader, v.key);
        return true;
    });
}

} // namespace

bool SaveSalesHeader(TTStock &self, const QJsonValue &Header, rpc::Out<qint32> &Trans_id,
                     rpc::Out<Currency> &Book_Id, rpc::Out<Currency> &Items_cost,
                     rpc::Out<Currency> &Disc_a, rpc::Out<Currency> &Disc_b,
                     rpc::Out<Currency> &TaxAmount, rpc::Out<Currency> &Net_cost,
                     rpc::Out<qint32> &Voucher_id)
{
    return saveHeader(self, InvoiceHeaders, Header, Trans_id, Book_Id,
                      {Items_cost, Disc_a, Disc_b, TaxAmount, Net_cost}, Voucher_id);
}

bool SaveCashSalesHeader(TTStock &self, const QJsonValue &Header, rpc::Out<qint32> &Trans_id,
                         rpc::Out<Currency> &Book_Id, rpc::Out<Currency> &Items_cost,
                         rpc::Out<Currency> &Disc_a, rpc::Out<Currency> &Disc_b,
                         rpc::Out<Currency> &TaxAmount, rpc::Out<Currency> &Net_cost,
                         rpc::Out<qint32> &Voucher_id)
{
    return saveHeader(self, CashHeaders, Header, Trans_id, Book_Id,
                      {Items_cost, Disc_a, Disc_b, TaxAmount, Net_cost}, Voucher_id);
}

bool DropSalesHeader(TTStock &self, qint16 Store_id, qint16 Trans_type, qint32 Trans_id)
{
    return dropHeader(self, InvoiceHeaders, Store_id, Trans_type, Trans_id);
}

bool DropCashSalesHeader(TTStock &self, qint16 Store_id, qint16 Trans_type, qint32 Trans_id)
{
    return dropHeader(self, CashHeaders, Store_id, Trans_type, Trans_id);
}

} // namespace norvane::services
