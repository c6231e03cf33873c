/*
 * Applies the buying rules to a document's header and lines while it is edited, saved, searched
 * and deleted. The document model calls the hooks here, and field handlers keep discount, VAT and
 * net cost in step as values are typed. Saving or removing a line runs the totals step, which
 * rewrites the header's sums and posts it; that post in turn moves the vendor's credit and the
 * payment voucher. Busy flags shared by the methods stop handlers from calling each other in
 * circles and let the totals step pass checks its line has already met. Postponed invoices, type
 * 10, skip the ledger and stock postings.
 */
#include "client/purchasing/PurchaseInvoiceModel.h"

#include "client/foundation/stations/DocumentNumbers.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/access/TreasuryHooks.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/stock/InPosting.h"
#include "client/purchasing/VendorPayPosting.h"
#include "client/stock/StockPosting.h"
#include "client/stock/lines/StockLineRules.h"
#include "client/stock/pickers/ListPickers.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/Barcode.h"
#include "common/shared/Criteria.h"
#include "common/shared/FieldNames.h"
#include "common/shared/Totals.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/db/Dialect.h"
#include "platform/ui/Prompt.h"

#include <QScopedValueRollback>

namespace norvane::purchasing {

using data::DataSetState;
using data::Field;

namespace {

const QString ScreenKey = QStringLiteral("Purchase_Invoice");

// Multiplies before dividing by 100, so 200 at 15 percent gives 3000 / 100 = 30. The header
// discount, the line discount and the line VAT share it.
Currency percentOf(Currency amount, Currency percent)
{
    return amount * percent / Currency::fromUnits(100);
}

// Runs a server statement of an open save; a refusal ends the save with the server's text.
void execInSave(const QString &script)
{
    // The server's refusal arrives as text, not as an exception, so it has to be thrown here;
    // otherwise the save would go on as though the statement had run.
    QString error;
    if (!dataaccess::RemoteExecGetError(script, error))
        throw n47::Exception(error);
}

} // namespace

stock::StockLineOptions PurchaseInvoiceLines()
{
    stock::StockLineOptions lines;
    // A scanned barcode fills item, batch, expiry and quantity; the price stays the unit's.
    lines.barcodeSetsPrice = false;
    return lines;
}

frames::document::DocType PurchaseInvoiceType()
{
    frames::document::DocType t;
    t.transType = 5;
    t.commandName = QStringLiteral("PurchaseInvoice");
    t.screenKey = ScreenKey;
    t.titleE = QStringLiteral("  Purchases invoice");
    t.titleA = QStringLiteral("  فاتورة مشتريات");
    t.textTable = ScreenKey;
    t.rights = frames::document::RightsStyle::Require;
    // Store and date are fixed once the invoice has lines (message 125).
    t.headerChangesWithLines = false;
    // The totals step saves the header inside a line's save: the lines stay as they are.
    t.reopenLinesAfterHeaderSave = false;
    // A refused line save leaves the line as typed.
    t.keepRefusedLines = true;
    // The line's row and the header its totals step saves go to the server in one call.
    t.lineAppliesWithHeader = true;
    // Postponed invoices (10) share the invoices' numbers.
    t.sharedRangeType = 10;
    t.print = [](int storeId, int transId) { printing::PrintPurchaseInvoice(storeId, transId); };
    // Each line receives its goods as a receiving voucher's does; the rules add the rest.
    t.posting = std::make_shared<stock::InPosting>();
    // Each document gets its own rules object, bound to that document, so the busy flags and the
    // typed vendor code are not shared between open invoices.
    t.rules = [](frames::document::DocModel &doc) {
        return std::make_unique<PurchaseInvoiceRules>(doc);
    };
    return t;
}

PurchaseInvoiceModel::PurchaseInvoiceModel(int transId)
    : doc(PurchaseInvoiceType(), transId), rules(doc.rules)
{}

PurchaseInvoiceRules::PurchaseInvoiceRules(frames::document::DocModel &model,
                                           stock::StockLineOptions lines)
    : doc(model), m_lines(std::move(lines))
{
    Q2_.setObjectName(QStringLiteral("Q2_"));
    // Remainder and Gross are calculated fields with no stored column: headerEvent fills the first
    // and calcLine the second. The totals step sums Gross over the grid to get the header's
    // Items_cost.
    doc.db1.addField(data::FieldType::Currency, QStringLiteral("Remainder"), 0,
                     data::FieldKind::Calculated);
    doc.db2.addField(data::FieldType::Currency, QStringLiteral("Gross"), 0,
                     data::FieldKind::Calculated);
    // The lookups and the header fields come anew with every opening of the list.
    connect(&doc, &frames::document::DocModel::headerShown, this, [this] {
        // The vendor list is opened once and then kept, while the field handlers and the typed
        // code are renewed with each showing. m_vendorCode must follow the shown header, because
        // resolveVendorCode trusts the code over Vendor_id and would otherwise move this invoice
        // to the previous one's vendor.
        if (!Q2_.isActive())
            dataaccess::OpenQuery(Q2_, QStringLiteral("PInvoiceQ2"),
                                  doc.sqlText(QStringLiteral("VendorNames")));
        wireHeaderFields();
        m_vendorCode = doc.hasHeader()
                           ? codeOfVendor(doc.db1.fieldByName(fld::Vendor_id)->asInteger())
                           : QString();
        emit headerStateChanged();
        emit stockLabelChanged();
    });
}

// Turns a vendor number into the code shown in the box. Negative numbers mean that no vendor is
// chosen and give an empty text without a server call; 0 is looked up, since newHeader uses it for
// the general vendor.
QString PurchaseInvoiceRules::codeOfVendor(int vendorId) const
{
    if (vendorId < 0)
        return QString();
    return dataaccess::RemoteDLookup(
        QStringLiteral("Vendors"), QStringLiteral("Vendor_Code"),
        doc.sqlText(QStringLiteral("VendorId"), {{QStringLiteral("vendorId"), vendorId}}));
}

// Reduces the header's type to one of two values: 10 stays 10 and anything else counts as 5.
// Posting, line defaults and the return check ask here, so they agree on which invoices are
// postponed.
int PurchaseInvoiceRules::headerType() const
{
    return doc.db1.fieldByName(fld::Trans_type)->asInteger() == 10 ? 10 : 5;
}

// ---- the header

void PurchaseInvoiceRules::headerEvent(frames::document::DocModel &,
                                       frames::document::HeaderEvent event)
{
    // Setting Remainder while the record is being calculated could start another calculation, so
    // the flag lets only the outermost call through. With net cost 500 and 120 paid, Remainder
    // becomes 380.
    if (event != frames::document::HeaderEvent::Calculating || db1CalcBusy)
        return;
    data::DataSet &ds = doc.db1;
    const QScopedValueRollback<bool> busy(db1CalcBusy, true);
    ds.fieldByName(u"Remainder")
        ->setAsCurrency(ds.fieldByName(fld::Net_cost)->asCurrency()
                        - ds.fieldByName(fld::Amount)->asCurrency());
}

void PurchaseInvoiceRules::headerEditing(frames::document::DocModel &)
{
    // The totals step edits a header whose line save already passed these checks.
    if (Busy2)
        return;
    // A line still being typed is saved before the header opens for editing, so the totals step
    // has run and the guards below judge the current state.
    if (doc.db2.isEditing())
        doc.db2.post();
    headerEditGuards();
}

void PurchaseInvoiceRules::afterHeaderPost(frames::document::DocModel &)
{
    emit headerStateChanged();
}

// An invoice that is already marked deleted, or that has an amount paid, is stopped without a
// message of its own; only the posted case explains itself. closing() clears the amount of an
// invoice without lines first, which lets its header pass this check.
void PurchaseInvoiceRules::headerDeleting(frames::document::DocModel &)
{
    // Only a live header without payment goes; a posted one is refused.
    const data::DataSet &h = doc.db1;
    if (h.fieldByName(fld::Deleted)->asBoolean()
        || h.fieldByName(fld::Amount)->asCurrency() > Currency())
        n47::Abort();
    if (h.fieldByName(fld::Posted)->asBoolean())
        n47::RaiseError(msg(PInvMsg::PostedToAccounts));
}

// Ties the header's amounts together. These are plain assignments that replace the earlier
// handler, so calling this again on the same fields does not stack them. A new Items_cost keeps
// the discount percent and recalculates the amount, while Extra_cost touches only the net cost.
void PurchaseInvoiceRules::wireHeaderFields()
{
    data::DataSet &h = doc.db1;
    if (!h.isActive())
        return;
    h.fieldByName(fld::Disc_a)->onChange = [this](Field &) { headerDiscountChanged(true); };
    h.fieldByName(fld::Disc_b)->onChange = [this](Field &) { headerDiscountChanged(false); };
    h.fieldByName(fld::Items_cost)->onChange = [this](Field &) { headerDiscountChanged(false); };
    h.fieldByName(fld::Extra_cost)->onChange = [this](Field &) { computeNetCost(); };
}

// Fills a new header before anything is typed. Vendor_id starts at 0 when the setup uses the
// general vendor and at -1, no vendor, otherwise. The current VAT percent is copied into the
// header.
void PurchaseInvoiceRules::newHeader(frames::document::DocModel &)
{
    const auto &setup = shared::SetupData();
    data::DataSet &h = doc.db1;
    h.fieldByName(fld::Cust_id)->setAsInteger(-1);
    h.fieldByName(fld::Trans_type)->setAsInteger(5);
    for (const char *zero : {"Amount", "Book_Id", "Vendor_Inv_ID", "TaxAmount", "Items_cost",
                             "Disc_a", "Disc_b", "Extra_cost", "Net_cost"})
        h.fieldByName(QString::fromLatin1(zero))->setAsCurrency(Currency());
    h.fieldByName(fld::Voucher_id)->setAsInteger(0);
    h.fieldByName(fld::Pay_Method_no)->setAsInteger(0);
    h.fieldByName(fld::Vendor_id)->setAsInteger(setup.UseGeneralVendor ? 0 : -1);
    h.fieldByName(fld::TaxPercent)->setAsCurrency(setup.TaxPercent);
    db1CalcBusy = false;
    // The code has to match the Vendor_id set above. An empty code beside vendor 0 would make
    // resolveVendorCode put the vendor back to -1 when the header is saved.
    m_vendorCode = setup.UseGeneralVendor ? codeOfVendor(0) : QString();
}

// Keeps the discount amount Disc_a and the percent Disc_b in step; true means the amount was typed
// and the percent follows. With items of 200, an amount of 20 gives 10 percent. If items then grow
// to 300, the percent stays and the amount becomes 30.
void PurchaseInvoiceRules::headerDiscountChanged(bool amountChanged)
{
    if (Dis_Busy)
        return;
    data::DataSet &h = doc.db1;
    const Currency items = h.fieldByName(fld::Items_cost)->asCurrency();
    // Writing one half of the pair fires the other half's handler. The flag makes that nested call
    // return at once, so a rounded result is not calculated back onto the value just typed, and it
    // is restored even if a setter throws.
    const QScopedValueRollback<bool> done(Dis_Busy, true);
    // Without a goods total there is nothing to take a percent of, and dividing by it would fail,
    // so both halves stay as they are and only the net cost is worked out again.
    if (items > Currency()) {
        if (amountChanged)
            h.fieldByName(fld::Disc_b)
                ->setAsCurrency(h.fieldByName(fld::Disc_a)->asCurrency() * Currency::fromUnits(100)
                                / items);
        else
            h.fieldByName(fld::Disc_a)
                ->setAsCurrency(percentOf(items, h.fieldByName(fld::Disc_b)->asCurrency()));
    }
    computeNetCost();
}

void PurchaseInvoiceRules::computeNetCost()
{
    data::DataSet &h = doc.db1;
    h.fieldByName(fld::Net_cost)
        ->setAsCurrency(shared::purchaseNet(h.fieldByName(fld::Items_cost)->asCurrency(),
                                            h.fieldByName(fld::Disc_a)->asCurrency(),
                                            h.fieldByName(fld::Extra_cost)->asCurrency()));
}

// The code is stored before it is checked, so a refused text stays in m_vendorCode. The check in
// validateHeaderKeys then meets it again and refuses the save until it is corrected or emptied.
void PurchaseInvoiceRules::setVendorCode(const QString &code)
{
    m_vendorCode = code;
    resolveVendorCode();
}

// Makes Vendor_id follow the typed code. A blank code means no vendor, -1. Otherwise exactly one
// vendor must match: none and several are refused alike, with the focus sent back to the box
// before the error is raised.
void PurchaseInvoiceRules::resolveVendorCode()
{
    data::DataSet &h = doc.db1;
    Field *vendor = h.fieldByName(fld::Vendor_id);
    const QString code = m_vendorCode.trimmed();
    if (code.isEmpty()) {
        if (vendor->asInteger() != -1) {
            if (!h.isEditing())
                h.edit();
            vendor->setAsInteger(-1);
        }
        return;
    }
    const QString criteria =
        doc.sqlText(QStringLiteral("VendorCode"), {{QStringLiteral("code"), code}});
    if (dataaccess::RemoteDCount(QStringLiteral("Vendors"), criteria) != 1) {
        emit focusVendorCode();
        n47::RaiseError(msg(PInvMsg::BadVendor));
    }
    const int id =
        dataaccess::RemoteDLookup(QStringLiteral("Vendors"), QStringLiteral("Vendor_id"), criteria)
            .toInt();
    // The header goes into edit only when the vendor really differs. Merely leaving the box with
    // the same code therefore does not turn a browsed invoice into an edited one.
    if (id != vendor->asInteger()) {
        if (!h.isEditing())
            h.edit();
        vendor->setAsInteger(id);
    }
}

// Chooses the vendor from a list, and only while the invoice has no lines. A header still being
// inserted skips the edit guards, since it has no stored state for them to protect. An answer of
// -1 leaves the vendor unchanged.
void PurchaseInvoiceRules::pickVendor()
{
    if (!doc.hasHeader() || doc.hasLines())
        return;
    if (doc.db1.state() != DataSetState::Insert)
        headerEditGuards();
    const qint16 vendor = stock::PickVendor(true);
    if (vendor == -1)
        return;
    if (!doc.db1.isEditing())
        doc.db1.edit();
    doc.db1.fieldByName(fld::Vendor_id)->setAsInteger(vendor);
    // The code must change together with the number. The save resolves the vendor from the code
    // again, so an old code left here would undo the choice.
    m_vendorCode = codeOfVendor(vendor);
    emit headerStateChanged();
}

// Reads the name from the vendor list already in memory, in the language of the reading direction,
// without asking the server. It is empty until both a header and the list are there.
QString PurchaseInvoiceRules::vendorName() const
{
    if (!doc.hasHeader() || !Q2_.isActive())
        return QString();
    const QVariant name = Q2_.lookup(
        QStringLiteral("Vendor_id"), {doc.db1.fieldByName(fld::Vendor_id)->asInteger()},
        n47::IsRightToLeft() ? QStringLiteral("Vendor_name") : QStringLiteral("Vendor_nameE"));
    return name.toString();
}

Currency PurchaseInvoiceRules::invoiceTax() const
{
    return doc.hasHeader() ? doc.db1.fieldByName(fld::TaxAmount)->asCurrency() : Currency();
}

// Checks the vendor, store and book number before a header save that did not come from the totals
// step. The vendor code is resolved first, because that may still change Vendor_id, which the last
// check reads.
void PurchaseInvoiceRules::validateHeaderKeys()
{
    data::DataSet &h = doc.db1;
    resolveVendorCode();
    Field *store = h.fieldByName(fld::Store_id);
    if (store->isNull()
        || dataaccess::RemoteDCount(QStringLiteral("Stores"),
                                    doc.sqlText(QStringLiteral("StoreExists"),
                                                {{QStringLiteral("storeId"), store->asInteger()}}))
               == 0) {
        emit doc.focusStore();
        n47::RaiseError(msg(PInvMsg::EnterStore));
    }
    // doc.Trans_a holds the header's values from before the edit, so this compares the new store
    // with the old one. Once lines exist the store may not change; a new header, in Insert state,
    // is not held to this.
    if (h.state() == DataSetState::Edit && doc.hasLines()
        && store->asInteger() != doc.Trans_a.Store_id)
        n47::RaiseError(msg(PInvMsg::StoreWithLines));
    // A book number of 0 means that none was given and is not checked for duplicates; postHeader
    // replaces it with the invoice's own number. Another number may not already be used, and the
    // invoice's own number is passed along with its type to the search.
    const Currency book = h.fieldByName(fld::book_id)->asCurrency();
    if (!book.isZero()
        && dataaccess::RemoteDCount(
               QStringLiteral("Trans_a"),
               doc.sqlText(QStringLiteral("BookUsed"),
                           {{QStringLiteral("type"), h.fieldByName(fld::Trans_type)->asInteger()},
                            {QStringLiteral("transId"), h.fieldByName(fld::Trans_id)->asInteger()},
                            {QStringLiteral("bookId"), QVariant::fromValue(book)}}))
               > 0)
        n47::RaiseError(msg(PInvMsg::RepeatedBook));
    const int vendor = h.fieldByName(fld::Vendor_id)->asInteger();
    if (vendor < 1
        && dataaccess::RemoteDLookup(
               QStringLiteral("Vendors"), QStringLiteral("Is_Active"),
               doc.sqlText(QStringLiteral("VendorId"), {{QStringLiteral("vendorId"), vendor}}))
                   .toInt()
               == 0)
        n47::RaiseError(msg(PInvMsg::VendorSuspended));
}

// The last checks before the header is stored. The percent may run from 0 to 100, both included,
// and the extra cost may not be negative. With no goods total a percent above 0 is refused, as is
// a discount amount above 1. A postponed invoice needs a vendor numbered 1 or higher, so the
// general vendor will not do.
void PurchaseInvoiceRules::beforeHeaderPost(frames::document::DocModel &)
{
    data::DataSet &h = doc.db1;
    Field *amount = h.fieldByName(fld::Amount);
    if (amount->isNull())
        amount->setAsCurrency(Currency());
    // The totals step saves a header whose vendor, store and book number its line's save could
    // not change: only the amounts are checked again.
    if (!Busy2)
        validateHeaderKeys();
    const int vendor = h.fieldByName(fld::Vendor_id)->asInteger();
    const Currency items = h.fieldByName(fld::Items_cost)->asCurrency();
    const Currency discA = h.fieldByName(fld::Disc_a)->asCurrency();
    const Currency discB = h.fieldByName(fld::Disc_b)->asCurrency();
    if (items <= Currency() && (discB > Currency() || discA > Currency::fromUnits(1)))
        n47::RaiseError(msg(PInvMsg::BadDiscount));
    if (discB < Currency() || discB > Currency::fromUnits(100))
        n47::RaiseError(msg(PInvMsg::BadDiscount));
    if (h.fieldByName(fld::Extra_cost)->asCurrency() < Currency())
        n47::RaiseError(msg(PInvMsg::BadExtraCost));
    if (vendor < 1 && h.fieldByName(fld::Postponed)->asBoolean())
        n47::RaiseError(msg(PInvMsg::PostponedNoVendor));
    // The net cost is worked out afresh so that the comparison uses the values about to be stored.
    // A payment equal to the net cost passes: with a net of 500, a payment of 500 is accepted and
    // 500.01 is refused.
    computeNetCost();
    if (h.fieldByName(fld::Net_cost)->asCurrency() < amount->asCurrency())
        n47::RaiseError(msg(PInvMsg::AmountAboveNet));
}

// Completes the header and moves its money as part of the save. The old header copy still has
// number 0 for a new invoice, which is how an insert is told from a change. A book number below 1
// takes the invoice's number, so invoice 1234 without one is stored with book number 1234.
void PurchaseInvoiceRules::postHeader(frames::document::DocModel &)
{
    data::DataSet &h = doc.db1;
    // The frame numbered a new invoice past the postponed invoices' numbers.
    const bool wasInsert = doc.Trans_a.Trans_ID == 0;
    Field *id = h.fieldByName(fld::Trans_id);
    if (h.fieldByName(fld::book_id)->asCurrency() < Currency::fromUnits(1))
        h.fieldByName(fld::book_id)->setAsInteger(id->asInteger());
    h.fieldByName(fld::Trans_type)->setAsInteger(headerType());
    payment(wasInsert);
}

// Brings the vendor's credit in line with the net cost, starting from the old values in
// doc.Trans_a. A new invoice posts its whole net cost; a changed one posts a difference, or takes
// the old credit back and posts the new one. A refusal by the ledger is thrown and ends the save.
void PurchaseInvoiceRules::repostVendor(bool wasInsert)
{
    // A postponed invoice credits its vendor when it is released.
    if (headerType() == 10)
        return;
    const data::DataSet &h = doc.db1;
    const shared::TTrans_a &old = doc.Trans_a;
    auto &ledger = access::CashLedgerClient();
    const int vendor = h.fieldByName(fld::Vendor_id)->asInteger();
    const int date = h.fieldByName(fld::Trans_date)->asInteger();
    const Currency net = h.fieldByName(fld::Net_cost)->asCurrency();
    // Same vendor and date: the credit moves by the difference, in one posting.
    if (!wasInsert && old.Vendor_id >= 0 && old.Vendor_id == vendor && old.Trans_Date == date) {
        // With the net going from 100 to 130, only 30 is posted. An unchanged net posts nothing,
        // so saving a header for another reason leaves the ledger alone.
        if (net != old.Net_cost
            && !ledger.UpdateVendorLedger(vendor, vendor, date, date, Currency(),
                                          net - old.Net_cost, false))
            throw n47::Exception(ledger.ErrorMessage());
        return;
    }
    // The vendor or the date has changed, so the old net is taken from the old vendor on the old
    // date before the new net is credited. Moving an invoice from 100 at vendor 3 to 130 at vendor
    // 8 posts -100 to 3 and 130 to 8.
    if (!wasInsert && old.Vendor_id >= 0
        && !ledger.UpdateVendorLedger(old.Vendor_id, old.Vendor_id, old.Trans_Date, old.Trans_Date,
                                      Currency(), -old.Net_cost, false))
        throw n47::Exception(ledger.ErrorMessage());
    if (!ledger.UpdateVendorLedger(vendor, vendor, date, date, Currency(), net, false))
        throw n47::Exception(ledger.ErrorMessage());
}

// Keeps the payment voucher equal to the Amount typed on the invoice. There are three outcomes: a
// voucher is created, an existing one is changed or removed, or nothing happens to it. The
// vendor's credit is reposted in all three, between the cash check and the voucher's own postings.
void PurchaseInvoiceRules::payment(bool wasInsert)
{
    data::DataSet &h = doc.db1;
    const shared::TTrans_a &old = doc.Trans_a;
    const bool cashBox = shared::SetupData().PurchaseAffectCashBox;
    auto &ledger = access::CashLedgerClient();
    const Currency amount = h.fieldByName(fld::Amount)->asCurrency();
    Field *voucherId = h.fieldByName(fld::Voucher_id);
    const int voucher = voucherId->asInteger();
    const int transId = h.fieldByName(fld::Trans_id)->asInteger();
    const int vendor = h.fieldByName(fld::Vendor_id)->asInteger();
    const int date = h.fieldByName(fld::Trans_date)->asInteger();
    // A header being inserted does not create a voucher. A later save, such as the totals step of
    // its first line, finds Voucher_id still 0 with an amount above 0 and creates it then.
    const bool create = !wasInsert && voucher == 0 && amount > Currency();
    // An unchanged amount above 0 still counts as a change, because the vendor or date may have
    // moved. If 50 stays 50 but the vendor changes, the 50 must be taken from the old vendor and
    // posted to the new one.
    const bool change =
        !wasInsert && voucher != 0 && (amount != old.Amount || amount > Currency());
    const QString paymentOf =
        doc.sqlText(QStringLiteral("PaymentOf"), {{QStringLiteral("transId"), transId},
                                                  {QStringLiteral("voucherId"), voucher}});
    Currency storedDebits;
    int voucherDate = date;
    // The cash check comes before any posting of this save.
    if (create && cashBox
        && !ledger.ValidateCashLedger(Currency(), amount, Currency(), Currency(), date, false, 6))
        throw n47::Exception(msg(PInvMsg::NegativeCash));
    if (change) {
        // What is taken back is the amount stored on the voucher, read from the server and not
        // from the old header. The voucher's own date is read as well and is used for the cash
        // check and the new posting.
        storedDebits = Currency::fromString(dataaccess::RemoteDLookup(
            QStringLiteral("Vouchers"), QStringLiteral("Debits"), paymentOf));
        voucherDate = dataaccess::RemoteDLookup(QStringLiteral("Vouchers"),
                                                QStringLiteral("Trans_date"), paymentOf)
                          .toInt();
        if (cashBox
            && !ledger.ValidateCashLedger(Currency(), amount, Currency(), storedDebits,
                                          voucherDate, true, 6))
            throw n47::Exception(msg(PInvMsg::NegativeCash));
    }
    repostVendor(wasInsert);
    if (create) {
        // The number is taken first because both the voucher's row and the header's Voucher_id
        // need it. The id is written to the header only after the insert and the postings have
        // succeeded.
        const int number = access::NextTransId(6, QStringLiteral("Vouchers"));
        execInSave(doc.sqlText(QStringLiteral("InsertPayment"),
                               {{QStringLiteral("voucherId"), number},
                                {QStringLiteral("date"), date},
                                {QStringLiteral("vendorId"), vendor},
                                {QStringLiteral("transId"), transId},
                                {QStringLiteral("amount"), QVariant::fromValue(amount)},
                                {QStringLiteral("userId"), access::CurrentUser().User_ID}}));
        postVoucherMoney({vendor, date, date, amount, Currency(), cashBox});
        voucherId->setAsInteger(number);
        return;
    }
    if (!change)
        return;
    // The stored payment is taken back and the new amount posted; the ledgers see the change.
    reverseVoucherMoney(
        {old.Vendor_id, old.Trans_Date, old.Trans_Date, storedDebits, Currency(), cashBox});
    execInSave(doc.sqlText(QStringLiteral("UpdatePayment"),
                           {{QStringLiteral("amount"), QVariant::fromValue(amount)},
                            {QStringLiteral("transId"), transId},
                            {QStringLiteral("voucherId"), voucher}}));
    postVoucherMoney({vendor, date, voucherDate, amount, Currency(), cashBox});
    // An amount of 0 ends as no voucher at all. Going from 50 to 0 takes 50 back, posts 0, deletes
    // the row and sets Voucher_id to 0, so a later amount above 0 creates a new voucher.
    if (amount.isZero()) {
        execInSave(doc.sqlText(
            QStringLiteral("DeletePayment"),
            {{QStringLiteral("transId"), transId}, {QStringLiteral("voucherId"), voucher}}));
        voucherId->setAsInteger(0);
    }
}

// Asks the server on each call, so vouchers saved elsewhere count too. The invoice's own
// Voucher_id is passed so that its payment does not block it. Without a header there is nothing to
// block, and the answer is true.
bool PurchaseInvoiceRules::checkNoOtherVouchers() const
{
    if (!doc.hasHeader())
        return true;
    // A vendor receipt or adjustment, or an outlay other than the invoice's own payment.
    const data::DataSet &h = doc.db1;
    return dataaccess::RemoteDCount(
               QStringLiteral("Vouchers"),
               doc.sqlText(
                   QStringLiteral("OtherVouchers"),
                   {{QStringLiteral("type"), h.fieldByName(fld::Trans_type)->asInteger()},
                    {QStringLiteral("transId"), h.fieldByName(fld::Trans_id)->asInteger()},
                    {QStringLiteral("voucherId"), h.fieldByName(fld::Voucher_id)->asInteger()}}))
           == 0;
}

// The common gate for changing or deleting a stored invoice, used by headerEditing, pickVendor and
// deleteInvoice. It asks for the Edit right unless the invoice was begun on this screen, then
// refuses other vouchers, a deleted invoice, returned goods and an invoice posted to the accounts,
// in that order. It returns normally only if nothing stands in the way.
void PurchaseInvoiceRules::headerEditGuards()
{
    if (!doc.hasHeader())
        return;
    const data::DataSet &h = doc.db1;
    if (!doc.pNewRecord)
        clientui::RequireEditRight(ScreenKey);
    if (!checkNoOtherVouchers())
        n47::RaiseError(msg(PInvMsg::PaidOrReturned));
    if (h.fieldByName(fld::Deleted)->asBoolean())
        n47::Abort();
    if (hasReturnedLines())
        n47::RaiseError(msg(PInvMsg::Returned));
    if (h.fieldByName(fld::Posted)->asBoolean())
        n47::RaiseError(msg(PInvMsg::PostedToAccounts));
}

bool PurchaseInvoiceRules::hasReturnedLines() const
{
    if (!doc.hasHeader())
        return false;
    // The stored lines, not the grid's: a return saved elsewhere after the invoice was opened
    // counts too.
    return dataaccess::RemoteDCount(QStringLiteral("Trans_b"),
                                    doc.sqlText(QStringLiteral("ReturnedLines"),
                                                {{QStringLiteral("transId"), doc.currentTransId()},
                                                 {QStringLiteral("type"), headerType()}}))
           > 0;
}

// The tests on data already loaded come first, and the two server counts run only if those pass.
// The buttons stay hidden during an edit, when the voucher may not yet match the typed amount.
bool PurchaseInvoiceRules::voucherButtonsVisible() const
{
    if (!doc.db2.isActive() || !doc.hasHeader() || doc.db1.isEditing())
        return false;
    if (doc.db1.fieldByName(fld::Voucher_id)->asInteger() <= 0 || !checkNoOtherVouchers())
        return false;
    return !hasReturnedLines();
}

void PurchaseInvoiceRules::openVendorOutlay()
{
    if (doc.hasHeader() && checkNoOtherVouchers())
        access::OpenVendorOutlay(doc.db1.fieldByName(fld::Voucher_id)->asInteger());
}

void PurchaseInvoiceRules::printOutlayReceipt()
{
    if (doc.hasHeader() && checkNoOtherVouchers())
        printing::PrintOutlayReceipt(doc.db1.fieldByName(fld::Voucher_id)->asInteger(), 6);
}

// Does nothing while the shown invoice has no lines, so pressing the button repeatedly does not
// pile up empty invoices.
void PurchaseInvoiceRules::addInvoice()
{
    if (doc.hasHeader() && !doc.hasLines())
        return;
    emit headerStateChanged();
    doc.addDocument();
}

// Deletes in one of three ways: a header without lines is removed as a record, a postponed invoice
// is only marked, and any other invoice is reversed by the server. The right, the guards and the
// user's answer come first for all three.
void PurchaseInvoiceRules::deleteInvoice()
{
    if (!doc.hasHeader())
        return;
    data::DataSet &h = doc.db1;
    clientui::RequireDeleteRight(ScreenKey);
    headerEditGuards();
    const int transId = doc.currentTransId();
    if (!n47::Sure(msg(PInvMsg::ConfirmDelete).replace(u'@', QString::number(transId))))
        return;
    const int type = h.fieldByName(fld::Trans_type)->asInteger();
    // No voucher number is passed here, so the invoice's own payment is not excepted as it is in
    // checkNoOtherVouchers.
    if (dataaccess::RemoteDCount(
            QStringLiteral("Vouchers"),
            doc.sqlText(QStringLiteral("AnyVendorVoucher"),
                        {{QStringLiteral("type"), type}, {QStringLiteral("transId"), transId}}))
        > 0)
        n47::RaiseError(msg(PInvMsg::PaidOrReturned));
    if (!doc.hasLines()) {
        h.deleteRecord();
        return;
    }
    if (type == 10) {
        // A postponed invoice is only marked: it never reached stock or the ledgers.
        h.edit();
        h.fieldByName(fld::Deleted)->setAsBoolean(true);
        h.post();
        // The save may leave the list on another record, so the invoice is looked up again and
        // stays in view, now marked as deleted.
        locateInvoice(transId);
        return;
    }
    // The stock, item ledger and vendor credit go back, and the order the invoice came from is
    // free again, in one transaction.
    const QString failure = dataaccess::inTransaction([&] {
        // A refusal is thrown inside the transaction so that the order is not released without the
        // reversal. inTransaction hands the failure back as text, and an empty text means success.
        if (!access::StockClient().DelTransaction(h.fieldByName(fld::Store_id)->asInteger(), type,
                                                  transId))
            throw n47::Exception(access::StockClient().ErrorMessage());
        const int order = h.fieldByName(fld::Serial_id)->asInteger();
        if (order > 0)
            execInSave(doc.sqlText(
                QStringLiteral("ReleaseOrder"),
                {{QStringLiteral("orderId"), order},
                 {QStringLiteral("storeId"), h.fieldByName(fld::Store_id)->asInteger()}}));
    });
    if (!failure.isEmpty()) {
        n47::ShowError(failure);
        return;
    }
    // The server changed the rows behind the grid's back, so the data is loaded again. Reopening
    // loses the position, hence the search for the same invoice.
    doc.openData();
    locateInvoice(transId);
}

bool PurchaseInvoiceRules::locateInvoice(int transId)
{
    return doc.db1.locate(QStringLiteral("Trans_id"), transId);
}

// Clears the payment of a stored invoice that is being left without lines, then lets the document
// close as usual. The tests on loaded data stand before the server count, and a header never
// saved, in Insert state, is left to doc.closing().
void PurchaseInvoiceRules::closing()
{
    data::DataSet &h = doc.db1;
    if (h.isActive() && h.state() != DataSetState::Insert && !h.isEmpty() && !doc.hasLines()
        && dataaccess::RemoteDCount(QStringLiteral("Trans_a"),
                                    doc.sqlText(QStringLiteral("InvoiceStored"),
                                                {{QStringLiteral("transId"), doc.currentTransId()},
                                                 {QStringLiteral("type"),
                                                  h.fieldByName(fld::Trans_type)->asInteger()}}))
               > 0
        && h.fieldByName(fld::Amount)->asCurrency() > Currency()) {
        // The payment goes with the header: the save with amount 0 removes its voucher.
        try {
            if (h.state() == DataSetState::Browse)
                h.edit();
            h.fieldByName(fld::Amount)->setAsCurrency(Currency());
            h.post();
        } catch (const std::exception &e) {
            // A failed save shows its message unless the exception is a silent abort. The method
            // then returns before doc.closing(), so that step is not run on a payment that could
            // not be removed.
            if (!ui::isSilentAbort(e))
                n47::ShowError(QString::fromUtf8(e.what()));
            return;
        }
    }
    doc.closing();
}

// Finds an invoice number by a named criterion with one value. A lookup result that is not a
// number converts to 0, which findById reports as not found.
int PurchaseInvoiceRules::lookupInvoice(const QString &criteriaName, const QString &param,
                                        const QVariant &value)
{
    return dataaccess::RemoteDLookup(QStringLiteral("Trans_a"), QStringLiteral("Trans_id"),
                                     doc.sqlText(criteriaName, {{param, value}}))
        .toInt();
}

bool PurchaseInvoiceRules::findById(int transId)
{
    if (transId != 0 && locateInvoice(transId))
        return true;
    n47::ShowError(msg(PInvMsg::NotFound));
    return false;
}

// Book numbers are held as Currency in the header, so the typed number is converted to the same
// type before it is compared.
bool PurchaseInvoiceRules::findByBook(double bookId)
{
    return findById(lookupInvoice(QStringLiteral("OfBook"), QStringLiteral("bookId"),
                                  QVariant::fromValue(Currency::fromDouble(bookId))));
}

// Searches by the beginning of the code: typing 12 looks for 12*, which fits 12, 120 and 12A. The
// lookup yields one vendor number, and the list moves to one of that vendor's invoices, not to a
// set of them.
bool PurchaseInvoiceRules::findByVendorCode(const QString &text)
{
    // "*" stands for any text; the pattern goes in as one quoted literal.
    const QString pattern = db::Dialect::likePattern(text + u'*', db::Dialect::likeWildcards);
    const int vendor =
        dataaccess::RemoteDLookup(
            QStringLiteral("Vendors"), QStringLiteral("Vendor_id"),
            doc.sqlText(QStringLiteral("VendorCodeLike"), {{QStringLiteral("pattern"), pattern}}))
            .toInt();
    return findById(lookupInvoice(QStringLiteral("OfVendor"), QStringLiteral("vendorId"), vendor));
}

bool PurchaseInvoiceRules::findByVendorName(const QString &text)
{
    const QString pattern = db::Dialect::likePattern(text + u'*', db::Dialect::likeWildcards);
    const int vendor =
        dataaccess::RemoteDLookup(
            QStringLiteral("Vendors"), QStringLiteral("Vendor_id"),
            doc.sqlText(QStringLiteral("VendorNameLike"), {{QStringLiteral("pattern"), pattern}}))
            .toInt();
    return findById(lookupInvoice(QStringLiteral("OfVendor"), QStringLiteral("vendorId"), vendor));
}

bool PurchaseInvoiceRules::findByDate(int date)
{
    return findById(lookupInvoice(QStringLiteral("OfDate"), QStringLiteral("date"), date));
}

// ---- the lines

void PurchaseInvoiceRules::lineEditChecks(frames::document::DocModel &)
{
    if (!checkNoOtherVouchers())
        n47::RaiseError(msg(PInvMsg::PaidOrReturned));
    // Goods that have gone out of a line again are counted in its Qty_out, so any amount above 0
    // locks the line against editing.
    if (doc.db2.fieldByName(fld::Qty_out)->asCurrency() > Currency())
        n47::RaiseError(msg(PInvMsg::Returned));
}

void PurchaseInvoiceRules::lineShown(frames::document::DocModel &)
{
    emit stockLabelChanged();
}

// Adds this invoice's steps to the line's fields after the frame has set its own handlers. The
// item and unit handlers are wrapped, so this must run once for each opening; a second run on the
// same fields would wrap the wrapper and repeat the steps. The frame's handlers are called without
// a test and must be set beforehand.
void PurchaseInvoiceRules::linesOpened(frames::document::DocModel &)
{
    data::DataSet &l = doc.db2;
    // After the frame's item and unit handlers: cost, price and VAT of the line.
    Field *item = l.fieldByName(fld::Item_id);
    // The handler is copied before it is replaced. Calling item->onChange from inside the new one
    // would only call itself again.
    auto frameItem = item->onChange;
    item->onChange = [this, frameItem](Field &f) {
        // The frame sets the item's default unit, whose handler proposes cost, price and VAT.
        frameItem(f);
        emit stockLabelChanged();
    };
    Field *unit = l.fieldByName(fld::Unit_id);
    auto frameUnit = unit->onChange;
    unit->onChange = [this, frameUnit](Field &f) {
        frameUnit(f);
        unitChanged();
    };
    // A new cost keeps the discount amount and recalculates the percent, unlike the header, where
    // a new goods total keeps the percent. With cost 50 and discount 5 the percent is 10; at cost
    // 100 it becomes 5.
    l.fieldByName(fld::Cost)->onChange = [this](Field &) { lineDiscountChanged(false); };
    l.fieldByName(fld::Disc_a)->onChange = [this](Field &) { lineDiscountChanged(false); };
    l.fieldByName(fld::Disc_b)->onChange = [this](Field &) { lineDiscountChanged(true); };
    l.fieldByName(fld::Batch_id)->onChange = [this](Field &) { emit stockLabelChanged(); };
    emit stockLabelChanged();
}

// The header must be stored before a line can belong to it, so an open edit is posted first. The
// deleted check follows, then the rights, and last the server counts, which are spared for an
// invoice begun on this screen.
void PurchaseInvoiceRules::lineInserting(frames::document::DocModel &)
{
    if (doc.db1.isEditing())
        doc.db1.post();
    if (doc.isDeleted())
        n47::RaiseError(msg(PInvMsg::InvoiceDeleted));
    // New lines of an invoice begun on this screen ask neither the Edit right nor the voucher
    // and return checks; those of an invoice taken from the list ask all three.
    if (!doc.pNewRecord)
        clientui::RequireEditRight(ScreenKey);
    clientui::RequireAddRight(ScreenKey);
    if (doc.pNewRecord)
        return;
    if (!checkNoOtherVouchers())
        n47::RaiseError(msg(PInvMsg::PaidOrReturned));
    if (hasReturnedLines())
        n47::RaiseError(msg(PInvMsg::Returned));
}

void PurchaseInvoiceRules::lineDefaults(frames::document::DocModel &)
{
    data::DataSet &l = doc.db2;
    // The line takes the invoice's own type: 10 for a postponed invoice.
    l.fieldByName(fld::Trans_type)->setAsInteger(headerType());
    for (const char *zero : {"Bonus_Qty", "Disc_a", "Disc_b", "TaxAmount", "TaxPercent"})
        l.fieldByName(QString::fromLatin1(zero))->setAsCurrency(Currency());
    emit stockLabelChanged();
}

void PurchaseInvoiceRules::lineEditing(frames::document::DocModel &)
{
    if (doc.db1.isEditing())
        doc.db1.post();
    if (doc.isDeleted())
        n47::RaiseError(msg(PInvMsg::InvoiceDeleted));
}

// Proposes cost, sales price and VAT for the chosen item and unit. It waits until both are known,
// since the item's handler may run before a unit is set.
void PurchaseInvoiceRules::unitChanged()
{
    data::DataSet &l = doc.db2;
    const QString item = l.fieldByName(fld::Item_id)->asString();
    const int unit = l.fieldByName(fld::Unit_id)->asInteger();
    if (item.trimmed().isEmpty() || unit == 0)
        return;
    const stock::LineUnitFacts facts = m_lines.lineUnitFacts(doc, item, unit);
    {
        // The flag silences the cost's own handler while the proposal is written, so the discount
        // and VAT steps do not run halfway through. It is lifted at the end of the block, and
        // vatStep is then called once.
        const QScopedValueRollback<bool> quiet(Busy, true);
        l.fieldByName(fld::Cost)->setAsCurrency(facts.cost);
    }
    l.fieldByName(fld::Price)->setAsCurrency(facts.salesPrice());
    vatStep();
}

// The line's counterpart of headerDiscountChanged, with the flag the other way round: true here
// means the percent was typed. At cost 80, a percent of 25 gives an amount of 20, and an amount of
// 8 gives 10 percent. A cost of 0 leaves the pair alone and avoids dividing by it.
void PurchaseInvoiceRules::lineDiscountChanged(bool percentChanged)
{
    if (Busy)
        return;
    data::DataSet &l = doc.db2;
    const Currency cost = l.fieldByName(fld::Cost)->asCurrency();
    const QScopedValueRollback<bool> done(Busy, true);
    if (cost > Currency()) {
        if (percentChanged)
            l.fieldByName(fld::Disc_a)
                ->setAsCurrency(percentOf(cost, l.fieldByName(fld::Disc_b)->asCurrency()));
        else
            l.fieldByName(fld::Disc_b)
                ->setAsCurrency(l.fieldByName(fld::Disc_a)->asCurrency() * Currency::fromUnits(100)
                                / cost);
    }
    vatStep();
}

void PurchaseInvoiceRules::vatStep()
{
    data::DataSet &l = doc.db2;
    const QString item = l.fieldByName(fld::Item_id)->asString();
    const bool hasVat = !item.trimmed().isEmpty() && m_lines.lineItemFacts(doc, item).hasVat;
    const Currency percent = hasVat ? shared::SetupData().TaxPercent : Currency();
    l.fieldByName(fld::TaxPercent)->setAsCurrency(percent);
    l.fieldByName(fld::TaxAmount)
        ->setAsCurrency(percentOf(l.fieldByName(fld::Cost)->asCurrency(), percent));
}

// Gross is built from cost, quantity and VAT amount; Disc_a and Disc_b are not passed in. Because
// the header's Items_cost is the sum of Gross, a change here changes the invoice's net cost and
// the vendor's credit too.
void PurchaseInvoiceRules::calcLine(frames::document::DocModel &)
{
    data::DataSet &l = doc.db2;
    l.fieldByName(u"Gross")->setAsCurrency(
        shared::LineTotalsOf(l.fieldByName(fld::Cost)->asCurrency(), {},
                             l.fieldByName(fld::Qty)->asCurrency(),
                             l.fieldByName(fld::TaxAmount)->asCurrency())
            .gross);
}

// Refuses a line that may not be stored, starting with the item, since the later checks ask for
// facts about it. A wrong item or unit also moves the grid to its column before the save is
// stopped.
void PurchaseInvoiceRules::checkLine(frames::document::DocModel &)
{
    data::DataSet &l = doc.db2;
    if (doc.isDeleted())
        n47::RaiseError(msg(PInvMsg::InvoiceDeleted));
    const QString item = l.fieldByName(fld::Item_id)->asString();
    const int unit = l.fieldByName(fld::Unit_id)->asInteger();
    stock::StockLineRules &lines = m_lines;
    if (!lines.checkLineItem(doc, item)) {
        emit doc.selectColumn(frames::document::DocColumn::Item);
        n47::Abort();
    }
    if (!stock::CheckCanBuyItem(lines.lineItemFacts(doc, item), true))
        n47::Abort();
    if (!lines.checkLineUnit(doc, item, unit)) {
        emit doc.selectColumn(doc.UnitColumn);
        n47::Abort();
    }
    if (lines.itemIsAssembled(doc, item))
        n47::RaiseError(msg(PInvMsg::Assembled));
    // Batch and expiry are required only if the document works with expiry dates and the item is
    // kept by date. Both must then be above 0.
    if (doc.useExpireDate() && lines.itemUsesDate(doc, item)
        && (l.fieldByName(fld::Batch_id)->asInteger() <= 0
            || l.fieldByName(fld::Exp_date)->asInteger() <= 0))
        n47::RaiseError(msg(PInvMsg::BadBatch));
    if (unit <= 0)
        n47::RaiseError(msg(PInvMsg::BadUnit));
    // A quantity below 1 is refused, so 0.5 of a unit needs a smaller unit, while 1.5 passes.
    // Bonus goods are not counted here.
    if (l.fieldByName(fld::Qty)->asCurrency() < Currency::fromUnits(1))
        n47::RaiseError(msg(PInvMsg::BadQty));
    const Currency discB = l.fieldByName(fld::Disc_b)->asCurrency();
    if (discB < Currency() || discB > Currency::fromUnits(100))
        n47::RaiseError(msg(PInvMsg::BadDiscount));
    if (l.fieldByName(fld::Cost)->asCurrency() < Currency())
        n47::RaiseError(msg(PInvMsg::BadCost));
    if (l.fieldByName(u"Gross")->asCurrency() < Currency())
        n47::RaiseError(msg(PInvMsg::BadDiscount));
}

void PurchaseInvoiceRules::postLine(frames::document::DocModel &)
{
    data::DataSet &l = doc.db2;
    Field *qtyIn = l.fieldByName(fld::Qty_in);
    // Stock counts in base units and includes the bonus: 10 bought and 2 free in a unit of 12 give
    // (10 + 2) * 12 = 144. This runs before the postponed invoice leaves the method, so its lines
    // carry Qty_in as well.
    qtyIn->setAsCurrency(
        (l.fieldByName(fld::Qty)->asCurrency() + l.fieldByName(fld::Bonus_Qty)->asCurrency())
        * l.fieldByName(fld::Unit_qty)->asCurrency());
    // A postponed invoice reaches stock when it is released.
    if (headerType() == 10)
        return;
    DocumentRules::postLine(doc);
    if (l.fieldByName(fld::Serial_id)->asInteger() <= 0)
        return;
    // The order the invoice was posted from hears of the received quantity.
    const shared::TTrans_b &old = doc.Trans_b;
    const Field *store = l.fieldByName(fld::Store_id);
    const Field *order = doc.db1.fieldByName(fld::Serial_id);
    const Field *item = l.fieldByName(fld::Item_id);
    const Currency qty = qtyIn->asCurrency();
    auto report = [&](Currency q, bool useOld) {
        if (!stock::UpdateLinePurchaseOrder(store, order, item, q, old, useOld))
            throw n47::Exception(access::StockClient().ErrorMessage());
    };
    // Tells the order how much was received. A line that had no Qty_in before reports its full
    // quantity. If item, batch, expiry and date are unchanged, only the difference goes: 144
    // reduced to 120 reports -24. A different item, batch or expiry takes the old quantity back
    // under the old line's values and reports the new one.
    if (old.Qty_in <= Currency()) {
        stock::UpdateLinePurchaseOrder(store, order, item, qty, old, false);
    } else if (old.Item_id == item->asString()
               && old.Batch_ID == l.fieldByName(fld::Batch_id)->asInteger()
               && old.Exp_date == l.fieldByName(fld::Exp_date)->asInteger()) {
        if (l.fieldByName(fld::Trans_date)->asInteger() == old.Trans_Date)
            report(qty - old.Qty_in, false);
    } else {
        report(-old.Qty_in, true);
        report(qty, false);
    }
}

// Checks everything before asking the user, so the question appears only for a line that may go.
// An invoice with an amount paid keeps its lines: the amount has to be set to 0 first. Both the
// Delete and the Edit right are needed, because removing a line also changes the invoice's totals.
void PurchaseInvoiceRules::lineDeleting(frames::document::DocModel &)
{
    data::DataSet &l = doc.db2;
    if (doc.isDeleted())
        n47::RaiseError(msg(PInvMsg::InvoiceDeleted));
    clientui::RequireDeleteRight(ScreenKey);
    clientui::RequireEditRight(ScreenKey);
    if (l.fieldByName(fld::Qty_out)->asCurrency() > Currency())
        n47::RaiseError(msg(PInvMsg::Returned));
    if (doc.db1.fieldByName(fld::Amount)->asCurrency() > Currency() || !checkNoOtherVouchers())
        n47::RaiseError(msg(PInvMsg::PaidOrReturned));
    QString name =
        doc.db2.fieldByName(n47::IsRightToLeft() ? u"ItemName_a" : u"ItemName_e")->asString();
    if (!n47::SelectYes(msg(PInvMsg::DeleteLine).replace(u'@', name)))
        n47::Abort();
}

// The reverse of postLine. A postponed line never reached stock, so there is nothing to take back.
// For a line that came from an order, the order is told of the received quantity with its sign
// turned.
void PurchaseInvoiceRules::unpostLine(frames::document::DocModel &)
{
    if (headerType() == 10)
        return;
    DocumentRules::unpostLine(doc);
    data::DataSet &l = doc.db2;
    if (l.fieldByName(fld::Serial_id)->asInteger() > 0)
        stock::UpdateLinePurchaseOrder(
            l.fieldByName(fld::Store_id), doc.db1.fieldByName(fld::Serial_id),
            l.fieldByName(fld::Item_id), -l.fieldByName(fld::Qty_in)->asCurrency(), doc.Trans_b,
            false);
}

// Adds up quantity times unit VAT over the invoice's lines. When no line is waiting to be sent,
// the server's sum is complete.
Currency PurchaseInvoiceRules::storedVat() const
{
    clientui::SqlValues values{
        {QStringLiteral("transId"), doc.currentTransId()},
        {QStringLiteral("type"), doc.db1.fieldByName(fld::Trans_type)->asInteger()}};
    if (!doc.lineApplyPending())
        return dataaccess::RemoteDSum(QStringLiteral("Trans_b"),
                                      QStringLiteral("Qty * (TaxAmount)"),
                                      doc.sqlText(QStringLiteral("InvoiceLines"), values));
    // The saved line is stored with the header, in one call: the other stored lines and its own.
    const data::DataSet &l = doc.db2;
    // While a line is waiting, the server has no row for it or still has the old one. Store and
    // row number keep that row out of the sum, and the grid's values are added instead. If the
    // other lines hold 30 and this one has 4 at 7.5, the result is 60.
    values.append({QStringLiteral("storeId"), l.fieldByName(fld::Store_id)->asInteger()});
    values.append({QStringLiteral("rowId"), l.fieldByName(fld::Row_id)->asInteger()});
    return dataaccess::RemoteDSum(QStringLiteral("Trans_b"), QStringLiteral("Qty * (TaxAmount)"),
                                  doc.sqlText(QStringLiteral("OtherInvoiceLines"), values))
           + l.fieldByName(fld::Qty)->asCurrency() * l.fieldByName(fld::TaxAmount)->asCurrency();
}

// Rebuilds the header's sums after a line was saved or removed and posts the header, which also
// moves the vendor's credit by the change. Items_cost is set first, because its handler derives
// the discount amount from the percent.
void PurchaseInvoiceRules::totalsStep()
{
    data::DataSet &h = doc.db1;
    // Busy2 tells headerEditing and beforeHeaderPost that this save belongs to a line, so they
    // skip the guards and key checks. It must be set before the edit starts, and it is restored
    // even if the post is refused.
    const QScopedValueRollback<bool> done(Busy2, true);
    if (!h.isEditing())
        h.edit();
    // The grid's lines give the gross; the stored lines give the VAT.
    h.fieldByName(fld::Items_cost)->setAsCurrency(doc.db2.total(u"Gross"));
    h.fieldByName(fld::TaxAmount)->setAsCurrency(storedVat());
    // headerDiscountChanged leaves the amount alone when there is no goods total, so the discount
    // amount left from the last line has to be cleared here.
    if (h.fieldByName(fld::Items_cost)->asCurrency() <= Currency())
        h.fieldByName(fld::Disc_a)->setAsCurrency(Currency());
    computeNetCost();
    h.post();
    emit headerStateChanged();
    emit stockLabelChanged();
}

void PurchaseInvoiceRules::lineSaved(frames::document::DocModel &)
{
    totalsStep();
}

void PurchaseInvoiceRules::lineRemoved(frames::document::DocModel &)
{
    totalsStep();
}

// Gives the stock of the current line's item in the invoice's store. An empty text means there is
// no line or no known item to ask about, while "0" means the item is known but the query returned
// no row.
QString PurchaseInvoiceRules::currentQtyText() const
{
    const data::DataSet &l = doc.db2;
    if (!doc.hasHeader() || !l.isActive() || l.isEmpty())
        return QString();
    const QString item = l.fieldByName(fld::Item_id)->asString();
    if (item.trimmed().isEmpty()
        || dataaccess::RemoteDCount(QStringLiteral("Items"), shared::ItemCriteria(item)) == 0)
        return QString();
    // Narrows the count to the line's batch and expiry for items kept by date, using only the
    // values already filled in. Batch 3 without an expiry gives " And Batch_id = 3". The fragment
    // is built from integers alone; the item's text goes in as a value of its own.
    QString dated;
    if (doc.useExpireDate() && m_lines.itemUsesDate(doc, item)) {
        if (const int batch = l.fieldByName(fld::Batch_id)->asInteger(); batch > 0)
            dated += QStringLiteral(" And Batch_id = ") + QString::number(batch);
        if (const int expiry = l.fieldByName(fld::Exp_date)->asInteger(); expiry > 0)
            dated += QStringLiteral(" And Exp_date = ") + QString::number(expiry);
    }
    data::DataSet qty;
    dataaccess::OpenQuery(
        qty, QStringLiteral("GetCurrentQty"),
        doc.sqlText(
            QStringLiteral("CurrentQty"),
            {{QStringLiteral("storeId"), doc.db1.fieldByName(fld::Store_id)->asInteger()},
             {QStringLiteral("item"), item},
             {QStringLiteral("dated"), QVariant::fromValue(clientui::SqlFragment{dated})}}));
    if (!qty.isActive() || qty.isEmpty())
        return QStringLiteral("0");
    return qty.fieldByName(fld::Qty)->asCurrency().toString();
}

} // namespace norvane::purchasing

#include "moc_PurchaseInvoiceModel.cpp"
