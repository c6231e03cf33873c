#include "server/foundation/guards/KeptRows.h"

#include "server/foundation/guards/ClientAuthority.h"

#include <iterator>

namespace norvane::schema {

namespace {

// One kind of kept row. An update is refused when it changes one of `columns` (none given:
// any column but the e-invoice stamp's and `quiet`); a delete always. `number` names the row
// in the refusal.
struct KeptRow {
    const char *name;
    const char *table;
    const char *test; // SQL over the old row
    const char *number;
    const char *columns;
    const char *quiet;
    bool lookup; // the test reads other tables
    const char *arabic;
    const char *english;
    // The test reads the row as written (NEW), on inserts and updates of `columns`, instead.
    bool asWritten = false;
};

// The till's own paths pass: its payment call (the server's own statements) raises a ticket's
// payment and its receipts, its return changes a paid sale line's returned quantity, and the
// check-out marks vouchers as handed over (0 -> 1), never back. A payment once recorded is the
// payment call's: no client statement changes a paid ticket's paid figures or a live receipt,
// so money taken goes back only through a return. Administrators (and their un-posting) are
// not held.
const KeptRow Kept[] = {
    {"posted document", "Trans_a", "OLD.Posted = 1", "Trans_ID", "", "", false,
     "المستند %1 مرحل إلى الحسابات فلا يجوز تعديله أو حذفه.",
     "Document %1 is posted to the accounts: it may not be changed or deleted."},
    {"deleted document", "Trans_a", "OLD.Deleted = 1", "Trans_ID", "", "", false,
     "المستند %1 محذوف فلا يجوز تعديله.", "Document %1 is deleted: it may not be changed."},
    {"line of a posted document", "Trans_b",
     "EXISTS (SELECT 1 FROM Trans_a h WHERE h.Store_id = OLD.Store_id AND h.Trans_type ="
     " OLD.Trans_type AND h.Trans_ID = OLD.Trans_id AND h.Posted = 1)",
     "Trans_id", "", "", true, "لا يجوز تعديل أو حذف سطر من المستند %1 المرحل إلى الحسابات.",
     "A line of document %1, which is posted to the accounts, may not be changed or deleted."},
    {"deleted document line", "Trans_b", "OLD.Deleted = 1", "Trans_id", "", "", false,
     "لا يجوز تعديل سطر محذوف من المستند %1.",
     "A deleted line of document %1 may not be changed."},
    {"paid ticket", "Trans_pos_a",
     "(COALESCE(OLD.Amount_Cash, 0) <> 0 OR COALESCE(OLD.Amount_Credit, 0) <> 0)", "Trans_id",
     "Store_id Trans_type Cashier_id Trans_id Trans_date Items_cost Disc_a Disc_b Extra_cost"
     " Net_cost TaxAmount TaxPercent Deleted Posted",
     "", false, "الفاتورة %1 مدفوعة فلا يغيرها إلا دفعها أو مرتجعها.",
     "Ticket %1 is paid: only its payment and its return change it."},
    {"paid ticket's payment", "Trans_pos_a",
     "OLD.Trans_type = 7 AND (COALESCE(OLD.Amount_Cash, 0) <> 0 OR COALESCE(OLD.Amount_Credit,"
     " 0) <> 0)",
     "Trans_id",
     "Amount_Cash Amount_Credit V_Cash_Id V_Cash_Type V_Cash_POS V_Credit_ID V_Credit_Type"
     " V_Credit_POS",
     "", false,
     "سداد الفاتورة %1 مسجل فلا يغيره إلا السداد من نقطة البيع، ولا يرد المبلغ إلا بمرتجع.",
     "The payment of ticket %1 is recorded: only the till's payment changes it, and money goes"
     " back only through a return."},
    {"posted ticket", "Trans_pos_a", "OLD.Posted = 1", "Trans_id", "", "", false,
     "الفاتورة %1 مرحلة إلى الحسابات فلا يجوز تعديلها أو حذفها.",
     "Ticket %1 is posted to the accounts: it may not be changed or deleted."},
    {"deleted ticket", "Trans_pos_a", "OLD.Deleted = 1", "Trans_id", "", "", false,
     "الفاتورة %1 محذوفة فلا يجوز تعديلها.", "Ticket %1 is deleted: it may not be changed."},
    {"line of a paid ticket", "Trans_pos_b",
     "EXISTS (SELECT 1 FROM POS_Vouchers v WHERE v.Source_type = OLD.Trans_type AND"
     " v.Source_id = OLD.Trans_id AND v.POS_id = OLD.Cashier_id AND v.Trans_type = 0 AND"
     " v.Deleted = 0)",
     "Trans_id", "", "Qty_in", true,
     "لا يجوز تعديل أو حذف سطر من الفاتورة المدفوعة %1، وترد البضاعة بمرتجع.",
     "A line of paid ticket %1 may not be changed or deleted: goods come back by a return."},
    {"deleted ticket line", "Trans_pos_b", "OLD.Deleted = 1", "Trans_id", "", "", false,
     "لا يجوز تعديل سطر محذوف من الفاتورة %1.", "A deleted line of ticket %1 may not be changed."},
    {"handed-over voucher", "POS_Vouchers", "OLD.Out_Of_Box = 1", "Trans_id", "", "", false,
     "تم تسليم السند %1 في نهاية اليوم فلا يجوز تعديله أو حذفه.",
     "The voucher was handed over at check-out: voucher %1 may not be changed or deleted."},
    {"posted voucher", "POS_Vouchers", "OLD.Posted = 1", "Trans_id", "", "", false,
     "السند %1 مرحل إلى الحسابات فلا يجوز تعديله أو حذفه.",
     "Voucher %1 is posted to the accounts: it may not be changed or deleted."},
    {"deleted voucher", "POS_Vouchers", "OLD.Deleted = 1", "Trans_id", "", "", false,
     "السند %1 محذوف فلا يجوز تعديله.", "Voucher %1 is deleted: it may not be changed."},
    {"ticket's receipt", "POS_Vouchers", "OLD.Trans_type = 0 AND OLD.Deleted = 0", "Trans_id",
     "POS_id Trans_type Trans_id Trans_date Source_type Source_id Pay_mode Debits Credits Deleted",
     "", false,
     "سند القبض %1 يسجل سداداً فلا يغيره إلا السداد من نقطة البيع، ولا يرد المبلغ إلا بمرتجع.",
     "Receipt %1 records a payment: only the till's payment changes it, and money goes back only"
     " through a return."},
    // Money vouchers, custody documents and vouchers, sales offers and purchase orders: a flag
    // a screen sets to -1 counts as set. A purchase order's converted mark is left out: deleting
    // its invoice releases the order again.
    {"posted money voucher", "Vouchers", "OLD.Posted <> 0", "Trans_id", "", "", false,
     "السند %1 مرحل إلى الحسابات فلا يجوز تعديله أو حذفه.",
     "Money voucher %1 is posted to the accounts: it may not be changed or deleted."},
    {"deleted money voucher", "Vouchers", "OLD.Deleted <> 0", "Trans_id", "", "", false,
     "السند %1 محذوف فلا يجوز تعديله.", "Money voucher %1 is deleted: it may not be changed."},
    {"posted custody voucher", "CVouchers", "OLD.Posted <> 0", "Voucher_id", "", "", false,
     "سند العهدة %1 مرحل إلى الحسابات فلا يجوز تعديله أو حذفه.",
     "Custody voucher %1 is posted to the accounts: it may not be changed or deleted."},
    {"deleted custody voucher", "CVouchers", "OLD.Deleted <> 0", "Voucher_id", "", "", false,
     "سند العهدة %1 محذوف فلا يجوز تعديله.",
     "Custody voucher %1 is deleted: it may not be changed."},
    {"posted custody document", "Custody_Trans_a", "OLD.Posted <> 0", "Trans_ID", "", "", false,
     "مستند العهدة %1 مرحل إلى الحسابات فلا يجوز تعديله أو حذفه.",
     "Custody document %1 is posted to the accounts: it may not be changed or deleted."},
    {"deleted custody document", "Custody_Trans_a", "OLD.Deleted <> 0", "Trans_ID", "", "", false,
     "مستند العهدة %1 محذوف فلا يجوز تعديله.",
     "Custody document %1 is deleted: it may not be changed."},
    {"line of a posted custody document", "Custody_Trans_b",
     "EXISTS (SELECT 1 FROM Custody_Trans_a h WHERE h.Store_id = OLD.Store_id AND h.Firm_id ="
     " OLD.Firm_id AND h.Emp_id = OLD.Emp_id AND h.Trans_type = OLD.Trans_type AND h.Trans_ID"
     " = OLD.Trans_id AND h.Posted <> 0)",
     "Trans_id", "", "", true, "لا يجوز تعديل أو حذف سطر من مستند العهدة %1 المرحل إلى الحسابات.",
     "A line of custody document %1, which is posted to the accounts, may not be changed or"
     " deleted."},
    {"deleted custody document line", "Custody_Trans_b", "OLD.Deleted <> 0", "Trans_id", "", "",
     false, "لا يجوز تعديل سطر محذوف من مستند العهدة %1.",
     "A deleted line of custody document %1 may not be changed."},
    {"converted sales offer", "Offers_a", "OLD.Posted <> 0", "Trans_id", "", "", false,
     "عرض السعر %1 محول إلى فاتورة فلا يجوز تعديله أو حذفه.",
     "Sales offer %1 is converted to an invoice: it may not be changed or deleted."},
    {"line of a converted sales offer", "Offers_b", "OLD.Posted <> 0", "Trans_id", "", "", false,
     "لا يجوز تعديل أو حذف سطر من عرض السعر %1 المحول إلى فاتورة.",
     "A line of sales offer %1, which is converted to an invoice, may not be changed or"
     " deleted."},
    {"deleted sales offer", "Offers_a", "OLD.Deleted <> 0", "Trans_id", "", "", false,
     "عرض السعر %1 محذوف فلا يجوز تعديله.", "Sales offer %1 is deleted: it may not be changed."},
    {"deleted purchase order", "Purchase_a", "OLD.Deleted <> 0", "Trans_id", "", "", false,
     "أمر الشراء %1 محذوف فلا يجوز تعديله.",
     "Purchase order %1 is deleted: it may not be changed."},
    // Purchase offers converted to an order, offer collections turned into orders, price
    // requests closed by their flag, and deleted ones of each, with their lines. (The item
    // card's new unit size rewrites lines of any document as the server's own statement.)
    {"converted purchase offer", "Purchase_Offers_a", "OLD.Posted <> 0", "Trans_id", "", "", false,
     "عرض سعر الشراء %1 محول إلى طلب شراء فلا يجوز تعديله أو حذفه.",
     "Purchase offer %1 is converted to a purchase order: it may not be changed or deleted."},
    {"deleted purchase offer", "Purchase_Offers_a", "OLD.Deleted <> 0", "Trans_id", "", "", false,
     "عرض سعر الشراء %1 محذوف فلا يجوز تعديله.",
     "Purchase offer %1 is deleted: it may not be changed."},
    {"line of a converted purchase offer", "Purchase_Offers_b",
     "EXISTS (SELECT 1 FROM Purchase_Offers_a h WHERE h.Trans_id = OLD.Trans_id AND h.Posted"
     " <> 0)",
     "Trans_id", "", "", true,
     "لا يجوز تعديل أو حذف سطر من عرض سعر الشراء %1 المحول إلى طلب شراء.",
     "A line of purchase offer %1, which is converted to a purchase order, may not be changed"
     " or deleted."},
    {"line of a deleted purchase offer", "Purchase_Offers_b",
     "EXISTS (SELECT 1 FROM Purchase_Offers_a h WHERE h.Trans_id = OLD.Trans_id AND h.Deleted"
     " <> 0)",
     "Trans_id", "", "", true, "لا يجوز تعديل أو حذف سطر من عرض سعر الشراء المحذوف %1.",
     "A line of deleted purchase offer %1 may not be changed or deleted."},
    {"ordered offer collection", "Purchase_Offer_Collect_a", "OLD.Posted <> 0", "Trans_id", "", "",
     false, "تجميع العروض %1 محول إلى طلبات شراء فلا يجوز تعديله أو حذفه.",
     "Offer collection %1 is converted to purchase orders: it may not be changed or deleted."},
    {"deleted offer collection", "Purchase_Offer_Collect_a", "OLD.Deleted <> 0", "Trans_id", "",
     "", false, "تجميع العروض %1 محذوف فلا يجوز تعديله.",
     "Offer collection %1 is deleted: it may not be changed."},
    {"line of an ordered offer collection", "Purchase_Offer_Collect_b",
     "EXISTS (SELECT 1 FROM Purchase_Offer_Collect_a h WHERE h.Trans_id = OLD.Trans_id AND"
     " h.Posted <> 0)",
     "Trans_id", "", "", true,
     "لا يجوز تعديل أو حذف سطر من تجميع العروض %1 المحول إلى طلبات شراء.",
     "A line of offer collection %1, which is converted to purchase orders, may not be changed"
     " or deleted."},
    {"line of a deleted offer collection", "Purchase_Offer_Collect_b",
     "EXISTS (SELECT 1 FROM Purchase_Offer_Collect_a h WHERE h.Trans_id = OLD.Trans_id AND"
     " h.Deleted <> 0)",
     "Trans_id", "", "", true, "لا يجوز تعديل أو حذف سطر من تجميع العروض المحذوف %1.",
     "A line of deleted offer collection %1 may not be changed or deleted."},
    {"posted price request", "Purchase_a_REQ", "OLD.Posted <> 0", "Trans_id", "", "", false,
     "طلب عرض السعر %1 مغلق فلا يجوز تعديله أو حذفه.",
     "Price request %1 is closed: it may not be changed or deleted."},
    {"deleted price request", "Purchase_a_REQ", "OLD.Deleted <> 0", "Trans_id", "", "", false,
     "طلب عرض السعر %1 محذوف فلا يجوز تعديله.",
     "Price request %1 is deleted: it may not be changed."},
    {"line of a posted price request", "Purchase_b_REQ",
     "EXISTS (SELECT 1 FROM Purchase_a_REQ h WHERE h.Store_id = OLD.Store_id AND h.Trans_id ="
     " OLD.Trans_id AND h.Posted <> 0)",
     "Trans_id", "", "", true, "لا يجوز تعديل أو حذف سطر من طلب عرض السعر المغلق %1.",
     "A line of price request %1, which is closed, may not be changed or deleted."},
    {"line of a deleted price request", "Purchase_b_REQ",
     "EXISTS (SELECT 1 FROM Purchase_a_REQ h WHERE h.Store_id = OLD.Store_id AND h.Trans_id ="
     " OLD.Trans_id AND h.Deleted <> 0)",
     "Trans_id", "", "", true, "لا يجوز تعديل أو حذف سطر من طلب عرض السعر المحذوف %1.",
     "A line of deleted price request %1 may not be changed or deleted."},
    // An asset's depreciation instalment posted to the accounts: the asset card and the removal
    // rebuild only instalments that are not.
    {"posted depreciation instalment", "Trans_1", "OLD.Posted <> 0", "Asset_id", "", "", false,
     "لا يجوز تعديل أو حذف قسط إهلاك مرحل إلى الحسابات من أقساط الأصل %1.",
     "A depreciation instalment of asset %1 is posted to the accounts: it may not be changed or"
     " deleted."},
    // Grouped receipts: written once by the grouped collection; its receipts are the vouchers'.
    {"posted grouped voucher", "GrVouchers", "OLD.Posted <> 0", "GrVoucher_id", "", "", false,
     "السند المجمع %1 مرحل إلى الحسابات فلا يجوز تعديله أو حذفه.",
     "Grouped voucher %1 is posted to the accounts: it may not be changed or deleted."},
    {"deleted grouped voucher", "GrVouchers", "OLD.Deleted <> 0", "GrVoucher_id", "", "", false,
     "السند المجمع %1 محذوف فلا يجوز تعديله.",
     "Grouped voucher %1 is deleted: it may not be changed."},
    // A money voucher that names the invoice it settles names a live one of its own party (a
    // voucher's party column of no party holds -1 or nothing).
    {"voucher's source document", "Vouchers",
     "COALESCE(NEW.Deleted, 0) = 0 AND COALESCE(NEW.Source_id, 0) > 0 AND NOT EXISTS (SELECT 1"
     " FROM Trans_a h WHERE h.Trans_type = NEW.Source_type AND h.Trans_ID = NEW.Source_id AND"
     " (COALESCE(NEW.Source_Store_id, 0) <= 0 OR h.Store_id = NEW.Source_Store_id) AND"
     " COALESCE(h.Deleted, 0) = 0 AND (COALESCE(NEW.Cust_id, -1) < 0 OR h.Cust_id ="
     " NEW.Cust_id) AND (COALESCE(NEW.Vendor_id, -1) < 0 OR h.Vendor_id = NEW.Vendor_id))",
     "Source_id", "Source_Store_id Source_type Source_id Cust_id Vendor_id Deleted", "", true,
     "السند يشير إلى المستند %1 وهو ليس مستنداً قائماً لنفس الطرف.",
     "The voucher names document %1, which is not a live document of its party.", true},
};

constexpr qint64 RuleStep = 10000000000LL; // a note: (rule + 1) * RuleStep + the row's number

QStringList words(const char *text)
{
    return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

} // namespace

QHash<QString, QList<db::ClientRules::GuardedRows>> keptRows()
{
    QHash<QString, QList<db::ClientRules::GuardedRows>> rows;
    for (qsizetype i = 0; i < qsizetype(std::size(Kept)); ++i) {
        const KeptRow &k = Kept[i];
        db::ClientRules::GuardedRows g;
        g.test = QString::fromUtf8(k.test);
        g.key = QStringLiteral("%1 + COALESCE(%2.%3, 0)")
                    .arg((i + 1) * RuleStep)
                    .arg(QLatin1String(k.asWritten ? "NEW" : "OLD"), QLatin1String(k.number));
        g.newRow = k.asWritten;
        g.columns = words(k.columns);
        g.quiet = eInvoiceStampColumns();
        for (const QString &column : words(k.quiet))
            g.quiet.insert(column.toLower());
        g.lookup = k.lookup;
        rows[QString::fromLatin1(k.table).toLower()].append(g);
    }
    return rows;
}

QString keptRowRefusal(db::Connection &conn, bool arabic)
{
    const QList<qint64> notes = conn.touchedKeys(QLatin1String(db::ClientRules::GuardedNote));
    if (notes.isEmpty())
        return {};
    // The first rule of the table that was broken, and its first row.
    const qint64 note = *std::min_element(notes.cbegin(), notes.cend());
    const qint64 rule = note / RuleStep - 1;
    if (rule < 0 || rule >= qint64(std::size(Kept)))
        return arabic ? QStringLiteral("لا يجوز تعديل هذا الصف أو حذفه.")
                      : QStringLiteral("This row may not be changed or deleted.");
    const KeptRow &k = Kept[rule];
    return QString::fromUtf8(arabic ? k.arabic : k.english).arg(note % RuleStep);
}

QStringList keptRowRules()
{
    QStringList names;
    for (const KeptRow &k : Kept)
        names << QString::fromLatin1(k.name);
    return names;
}

} // namespace norvane::schema
