/*
 * Carries the cash invoice's rules: discount pairs and net on the client, rights and locks before
 * each change, and saves that go to the server in single calls. The client's sums only guide the
 * user while typing; after each save or line deletion the server's totals replace them in the
 * header. Busy keeps those written values from setting off the discount handlers, and m_paying
 * lets pay run an ordinary header save as a payment. An Amount above 0 marks the invoice as paid
 * and closes it to changes.
 */
#include "client/sales/SalesCashInvoiceModel.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/dataaccess/LedgerWrappers.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/sales/CustomerDocument.h"
#include "client/sales/SalesPosting.h"
#include "client/stock/lines/SalesLinePricing.h"
#include "client/stock/lines/StockLineRules.h"
#include "client/stock/pickers/ItemPickers.h"
#include "common/remote/SalesRecords.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/FieldNames.h"
#include "common/shared/Totals.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"

#include <QScopedValueRollback>

namespace norvane::sales {

using data::DataSetState;
using data::Field;

namespace {

namespace cash {
const QString ScreenKey = QStringLiteral("Sales_Cash_Invoice");
}
const QString &CashKey = cash::ScreenKey;

Currency field(const data::DataSet &ds, QStringView name)
{
    return ds.fieldByName(name)->asCurrency();
}

} // namespace

frames::document::DocType SalesCashInvoiceType()
{
    frames::document::DocType t;
    t.transType = 7;
    t.commandName = QStringLiteral("SalesCashInvoice");
    t.screenKey = CashKey;
    t.titleE = QStringLiteral("Sales cash invoices");
    t.titleA = QStringLiteral("فواتير المبيعات النقدية");
    t.textTable = CashKey;
    t.providerPrefix = QStringLiteral("SalesCash");
    t.rights = frames::document::RightsStyle::Require;
    t.strictRights = true;
    t.keepRefusedLines = true;
    // The sales invoices' number range, past the postponed ones.
    t.sharedRangeType = 11;
    t.reopenLinesAfterHeaderSave = false;
    t.salesTotalField = QStringLiteral("Gross");
    t.lookupSets = {{QStringLiteral("Q21"), QStringLiteral("Q2")},
                    {QStringLiteral("Q22"), QStringLiteral("Q3")},
                    {QStringLiteral("Q23"), QStringLiteral("Q1")}};
    t.messageIds = {{frames::document::DocMsg::AlreadyDeleted, SCashMsg::Deleted},
                    {frames::document::DocMsg::ConfirmDelete, SCashMsg::ConfirmDelete},
                    {frames::document::DocMsg::RecordNotFound, SCashMsg::NotFound},
                    {frames::document::DocMsg::InvalidStore, SCashMsg::EnterStore},
                    {frames::document::DocMsg::InvalidDate, SCashMsg::BadDate},
                    {frames::document::DocMsg::InvalidUnit, SCashMsg::BadUnit},
                    {frames::document::DocMsg::InvalidQty, SCashMsg::BadQty},
                    {frames::document::DocMsg::InvalidBatch, SCashMsg::BadBatch}};
    t.print = [](int storeId, int transId) {
        printing::PrintSalesInvoice(storeId, transId, true);
    };
    t.posting = std::make_shared<SalesPosting>();
    stock::StockLineOptions lines;
    // The item picker offers items that are not assembled and may be bought.
    lines.itemPickFlags = stock::pNoAsm | stock::pCanBuy;
    // Prices are proposed by these line options, whereas the class discount is put on the line by
    // lineDefaults below.
    lines.proposePrices = true;
    lines.unitProposesPrices = true;
    lines.zeroBatchWithoutDates = true;
    lines.showCurrentQuantity = true;
    t.lines = std::make_shared<stock::StockLineRules>(lines);
    return t;
}

// The reference leads into the rules held by doc, so doc must be built before it.
SalesCashInvoiceModel::SalesCashInvoiceModel(int transId)
    : doc(SalesCashInvoiceType(), transId), rules(doc.rules)
{}

// The frame's sales total field of the lines is "Gross", which calcLine makes the line's net.
SalesCashInvoiceRules::SalesCashInvoiceRules(frames::document::DocModel &model) : doc(model)
{}

void SalesCashInvoiceRules::refuse(frames::document::DocModel &,
                                   frames::document::DocAction action)
{
    // Only line actions are judged here; changes to the header and the deletion of the invoice
    // have their own checks in headerEditing and deleteDocument.
    if (action != frames::document::DocAction::LineInsert
        && action != frames::document::DocAction::LineEdit
        && action != frames::document::DocAction::LineDelete)
        return;
    // Ends the action without a message of the invoice's own.
    if (doc.hasHeader() && doc.db1.fieldByName(fld::Serial_id)->asInteger() > 0)
        n47::Abort();
}

clientui::SqlValues
SalesCashInvoiceRules::headerTextValues(const frames::document::DocModel &) const
{
    // The customer comes from the setup and not from the header, so the value is there before any
    // header is open.
    return {{QStringLiteral("custId"), shared::SetupData().CashCustomer}};
}

void SalesCashInvoiceRules::dataOpened(frames::document::DocModel &)
{
    // Without an open dataset there are no fields to hang the handlers on.
    if (!doc.db1.isActive())
        return;
    data::DataSet &h = doc.db1;
    // The flag says which half of the pair was typed, so the handler works out the other half and
    // leaves the typed one alone.
    h.fieldByName(fld::Disc_a)->onChange = [this](Field &) { headerDiscount(true); };
    h.fieldByName(fld::Disc_b)->onChange = [this](Field &) { headerDiscount(false); };
    h.fieldByName(fld::Extra_cost)->onChange = [this](Field &) { computeNet(); };
}

void SalesCashInvoiceRules::linesOpened(frames::document::DocModel &)
{
    if (!doc.db2.isActive())
        return;
    data::DataSet &l = doc.db2;
    l.fieldByName(fld::Disc_a)->onChange = [this](Field &) { lineDiscount(true); };
    l.fieldByName(fld::Disc_b)->onChange = [this](Field &) { lineDiscount(false); };
}

void SalesCashInvoiceRules::headerDiscount(bool amountChanged)
{
    // Writing one half of the pair fires the other half's handler. Without this test the two would
    // answer each other, and rounding could alter the figure the user typed.
    if (Busy)
        return;
    const QScopedValueRollback<bool> done(Busy, true);
    data::DataSet &h = doc.db1;
    const Currency items = field(h, u"Items_cost");
    // With items of 400, a Disc_a of 30 gives 7.5 percent, and a Disc_b of 10 gives an amount of
    // 40. Without items there is nothing to divide by, so the other half stays as it is.
    if (items > Currency()) {
        if (amountChanged)
            h.fieldByName(fld::Disc_b)
                ->setAsCurrency(field(h, u"Disc_a") * Currency::fromUnits(100) / items);
        else
            h.fieldByName(fld::Disc_a)
                ->setAsCurrency(items * field(h, u"Disc_b") / Currency::fromUnits(100));
    }
    // The net takes off Disc_a, so it is worked out after the amount has been brought in step, and
    // also when there are no items.
    computeNet();
}

void SalesCashInvoiceRules::lineDiscount(bool amountChanged)
{
    if (Busy)
        return;
    const QScopedValueRollback<bool> done(Busy, true);
    data::DataSet &l = doc.db2;
    // The line's discount is per unit, unlike the header's, which is on the whole: at a price of
    // 50, a Disc_a of 5 is 10 percent whatever the quantity. Without a price neither half is
    // derived.
    const Currency price = field(l, u"Price");
    if (price <= Currency())
        return;
    if (amountChanged)
        l.fieldByName(fld::Disc_b)
            ->setAsCurrency(field(l, u"Disc_a") * Currency::fromUnits(100) / price);
    else
        l.fieldByName(fld::Disc_a)
            ->setAsCurrency(price * field(l, u"Disc_b") / Currency::fromUnits(100));
}

// Does not look at Busy, because headerDiscount calls it while holding that flag. Items 400, extra
// 20 and discount 40 give 380.
void SalesCashInvoiceRules::computeNet()
{
    data::DataSet &h = doc.db1;
    // No VAT and no rounding.
    h.fieldByName(fld::Net_cost)
        ->setAsCurrency(field(h, u"Items_cost") + field(h, u"Extra_cost") - field(h, u"Disc_a"));
}

void SalesCashInvoiceRules::newHeader(frames::document::DocModel &)
{
    data::DataSet &h = doc.db1;
    // The customer is fixed by the setup here; the user does not choose one.
    h.fieldByName(fld::Cust_id)->setAsInteger(shared::SetupData().CashCustomer);
    h.fieldByName(fld::Trans_type)->setAsInteger(7);
    h.fieldByName(fld::Serial_id)->setAsInteger(0);
    h.fieldByName(fld::Voucher_id)->setAsInteger(0);
    h.fieldByName(fld::Vendor_id)->setAsInteger(-1);
    // An Amount of 0 is what the later checks read as unpaid.
    for (const char *zero : {"Amount", "Items_cost", "Disc_a", "Disc_b", "Extra_cost", "Net_cost",
                             "TaxAmount", "TaxPercent"})
        h.fieldByName(QString::fromLatin1(zero))->setAsCurrency(Currency());
}

void SalesCashInvoiceRules::refuseLocked()
{
    const data::DataSet &h = doc.db1;
    // An invoice not yet numbered has nothing stored to protect.
    if (!doc.hasHeader() || doc.currentTransId() == 0)
        return;
    if (h.fieldByName(fld::Posted)->asBoolean())
        n47::RaiseError(msg(SCashMsg::Posted));
    // Payment is recognised by the Amount alone, which pay fills with the net. An invoice with a
    // net of 380 is closed to changes once its Amount is 380.
    if (field(h, u"Amount") > Currency())
        n47::RaiseError(msg(SCashMsg::Paid));
}

void SalesCashInvoiceRules::headerEditing(frames::document::DocModel &)
{
    // pay edits the header itself after making its own checks, and asks for the Open right.
    // Without this exit, a user lacking the Edit right could not take payment on an earlier
    // invoice.
    if (m_paying)
        return;
    if (!doc.pNewRecord)
        clientui::RequireEditRight(CashKey);
    if (!doc.db2.isEmpty() && field(doc.db2, u"Qty_in") > Currency())
        n47::RaiseError(msg(SCashMsg::Returned));
    // Comes after the right and the returns, so a user who may not edit is told that first.
    refuseLocked();
}

void SalesCashInvoiceRules::checkHeader(frames::document::DocModel &)
{
    data::DataSet &h = doc.db1;
    if (doc.hasLines())
        h.fieldByName(fld::Trans_type)->setAsInteger(7);
    checkCommissaryActive(doc, SCashMsg::CommissarySuspended);
    const Currency items = field(h, u"Items_cost");
    const Currency discB = field(h, u"Disc_b");
    // An invoice without items takes no percentage, and an amount of 1 at most: a Disc_a of 1
    // passes, 1.01 is refused.
    if (items <= Currency()
        && (discB > Currency() || field(h, u"Disc_a") > Currency::fromUnits(1))) {
        h.fieldByName(fld::Net_cost)->setAsCurrency(Currency());
        h.fieldByName(fld::Disc_b)->setAsCurrency(Currency());
        n47::RaiseError(msg(SCashMsg::BadDiscount));
    }
    // Reached by invoices with items and by those whose discounts passed above; 0 and 100 are both
    // allowed.
    if (discB < Currency() || discB > Currency::fromUnits(100))
        n47::RaiseError(msg(SCashMsg::BadDiscount));
}

bool SalesCashInvoiceRules::saveHeaderItself(frames::document::DocModel &)
{
    // The server numbers the invoice, works its totals out from the stored lines, posts them to
    // the cash customer and, on Pay, writes the receipt with its postings: it gets what was
    // typed.
    data::DataSet &h = doc.db1;
    // The typed Amount travels with the header. It is 0 on an ordinary save and the full net when
    // pay is running, which is how the server learns of a payment.
    const remote::SalesHeader header =
        salesHeaderOf(h, 7, Currency(), h.fieldByName(fld::Amount)->asCurrency());
    qint32 number = 0;
    qint32 voucher = 0;
    Currency book;
    Currency items, discA, discB, tax, net;
    auto &stockService = access::StockClient();
    // The results come back through the reference arguments. A refusal raises the server's message
    // before any field is written, so the header keeps what was typed.
    if (!stockService.SaveCashSalesHeader(remote::WriteRecords<remote::SalesHeader>({header}),
                                          number, book, items, discA, discB, tax, net, voucher))
        n47::RaiseError(stockService.ErrorMessage());
    // The header as the server stored it.
    const QScopedValueRollback<bool> quiet(Busy, true);
    // For a new invoice this is the moment it gets its number; until then currentTransId gives 0
    // and the lock checks let it pass.
    h.fieldByName(fld::Trans_id)->setAsInteger(number);
    h.fieldByName(fld::Trans_type)->setAsInteger(7);
    // The handler of Extra_cost recomputes the net even while Busy is set, so this field is
    // written before the server's net and not after it.
    if (header.extraCost < Currency())
        h.fieldByName(fld::Extra_cost)->setAsCurrency(Currency());
    h.fieldByName(fld::Items_cost)->setAsCurrency(items);
    // Amount and percentage are both taken as the server sent them; deriving one from the other
    // here could differ from the stored pair by a rounding step.
    h.fieldByName(fld::Disc_a)->setAsCurrency(discA);
    h.fieldByName(fld::Disc_b)->setAsCurrency(discB);
    h.fieldByName(fld::TaxAmount)->setAsCurrency(tax);
    h.fieldByName(fld::Net_cost)->setAsCurrency(net);
    // The receipt is the invoice's own: the sales invoice screen sees it as such.
    h.fieldByName(fld::Voucher_id)->setAsInteger(voucher);
    h.fieldByName(fld::User_id)->setAsInteger(access::CurrentUser().User_ID);
    // Kept only while paying, so that pay can tell a written receipt from an ordinary save.
    if (m_paying)
        m_receipt = voucher;
    return true;
}

int SalesCashInvoiceRules::pay()
{
    data::DataSet &h = doc.db1;
    if (!doc.hasHeader())
        return 0;
    // The open line is posted before the header, because its save changes the header's totals and
    // the payment must cover the final net.
    if (doc.db2.isEditing())
        doc.db2.post();
    if (h.isEditing())
        h.post();
    // These states are tested after the posts above, on the header as it now stands, and again
    // here because headerEditing skips its checks during a payment.
    if (h.fieldByName(fld::Deleted)->asBoolean())
        n47::RaiseError(msg(SCashMsg::Deleted));
    if (h.fieldByName(fld::Posted)->asBoolean())
        n47::RaiseError(msg(SCashMsg::Posted));
    if (field(h, u"Amount") > Currency())
        n47::RaiseError(msg(SCashMsg::Paid));
    clientui::RequireOpenRight(CashKey);
    // An invoice without a number or with nothing to collect is no error; 0 tells the caller that
    // no receipt was written.
    if (doc.currentTransId() == 0 || field(h, u"Net_cost") <= Currency())
        return 0;
    // Cleared first, so the number of an earlier receipt cannot pass for the result of this
    // payment.
    m_receipt = 0;
    // Falls back on every way out, including an error from the save; otherwise later edits would
    // go past the checks in headerEditing.
    const QScopedValueRollback<bool> done(m_paying, true);
    h.edit();
    // The whole net is paid at once: a net of 380 sets an Amount of 380, and the post below
    // carries it through saveHeaderItself to the server. There is no part payment.
    h.fieldByName(fld::Amount)->setAsCurrency(field(h, u"Net_cost"));
    h.post();
    // A refused save left the header in edit with the amount typed: nothing was paid.
    if (h.state() != DataSetState::Browse || m_receipt == 0) {
        // Cancelling takes the Amount back out of the row. Left there, it would make the invoice
        // look paid to refuseLocked and the line checks.
        if (h.state() == DataSetState::Edit)
            h.cancel();
        return 0;
    }
    // Printed only after the server has answered with a receipt number, so no paper goes out for a
    // refused payment.
    printing::PrintCollectingReceipt(m_receipt, 0);
    return m_receipt;
}

void SalesCashInvoiceRules::addInvoice()
{
    // An invoice that still has no lines is kept for use, so repeated presses on Add do not leave
    // a row of empty invoices behind.
    if (doc.hasHeader() && !doc.hasLines())
        return;
    doc.addDocument();
}

void SalesCashInvoiceRules::lineInserting(frames::document::DocModel &)
{
    // The line needs its invoice's number, which the server hands out when the header is saved, so
    // a header in edit is posted first.
    if (doc.db1.isEditing())
        doc.db1.post();
    // Still no number after that means there is no stored invoice to judge, and the checks below
    // have nothing to read.
    if (!doc.hasHeader() || doc.currentTransId() == 0)
        return;
    // Adding to an earlier invoice changes it, so the Edit right is asked on top of the Add right;
    // an invoice created here needs only the latter.
    if (!doc.pNewRecord)
        clientui::RequireEditRight(CashKey);
    clientui::RequireAddRight(CashKey);
    refuseLocked();
}

void SalesCashInvoiceRules::lineDefaults(frames::document::DocModel &)
{
    data::DataSet &l = doc.db2;
    l.fieldByName(fld::Trans_type)->setAsInteger(7);
    // One unit is the least checkLine accepts, so an untouched quantity is already valid.
    l.fieldByName(fld::Qty)->setAsCurrency(Currency::fromUnits(1));
    for (const char *zero : {"Qty_in", "Bonus_Qty", "TaxAmount", "TaxPercent", "Disc_a", "Disc_b"})
        l.fieldByName(QString::fromLatin1(zero))->setAsCurrency(Currency());
    // The customer's class discount.
    const QString disc = dataaccess::RemoteDLookup(
        QStringLiteral("Cust_class"), QStringLiteral("Disc"),
        doc.sqlText(QStringLiteral("CustClassDisc"),
                    {{QStringLiteral("custId"), doc.db1.fieldByName(fld::Cust_id)->asInteger()}}));
    const Currency classDisc = Currency::fromString(disc);
    if (classDisc > Currency()) {
        // Only the percentage is set. The amount depends on the price, which this step has not
        // given the line, so lineDiscount is kept out.
        const QScopedValueRollback<bool> quiet(Busy, true);
        l.fieldByName(fld::Disc_b)->setAsCurrency(classDisc);
    }
}

void SalesCashInvoiceRules::lineEditChecks(frames::document::DocModel &)
{
    // Goods that have come back, or money already taken, fix the line. lineDeleting calls this
    // too, so editing and deleting follow the same rule.
    if (field(doc.db2, u"Qty_in") > Currency())
        n47::RaiseError(msg(SCashMsg::Returned));
    if (field(doc.db1, u"Amount") > Currency())
        n47::RaiseError(msg(SCashMsg::Paid));
}

void SalesCashInvoiceRules::checkLine(frames::document::DocModel &)
{
    // The general line rules go first, so the figures below are judged only on a line those rules
    // have accepted.
    if (frames::document::DocumentLines *lines = doc.lines())
        lines->checkLine(doc);
    const data::DataSet &l = doc.db2;
    if (field(l, u"Qty") < Currency::fromUnits(1))
        n47::RaiseError(msg(SCashMsg::BadQty));
    const Currency price = field(l, u"Price");
    if (price < Currency())
        n47::RaiseError(msg(SCashMsg::BadPrice));
    // The amount is held against the unit price: at 50, a Disc_a of 50 passes and makes the line
    // free, while 51 would make it negative and is refused.
    const Currency discA = field(l, u"Disc_a");
    const Currency discB = field(l, u"Disc_b");
    if (discA < Currency() || discA > price || discB < Currency()
        || discB > Currency::fromUnits(100))
        n47::RaiseError(msg(SCashMsg::BadDiscount));
    // The limit is asked for first, so a cash customer without one costs no credit check per line.
    // The line's worth is the discounted price times quantity: (50 - 5) * 3 is 135.
    if (creditLimited()
        && overCredit(doc.db1.fieldByName(fld::Cust_id)->asInteger(),
                      (price - discA) * field(l, u"Qty")))
        n47::RaiseError(msg(SCashMsg::OverCredit));
}

bool SalesCashInvoiceRules::creditLimited()
{
    // Looked up once and kept for the life of these rules, so a limit changed meanwhile is not
    // noticed by an invoice already open. A limit of 0 means no limit, not that no credit is
    // given.
    if (!m_creditLimited) {
        const QString limit = dataaccess::RemoteDLookup(
            QStringLiteral("Customers"), QStringLiteral("Max_credits"),
            doc.sqlText(QStringLiteral("CustId"),
                        {{QStringLiteral("custId"), shared::SetupData().CashCustomer}}));
        m_creditLimited = !Currency::fromString(limit).isZero();
    }
    return *m_creditLimited;
}

void SalesCashInvoiceRules::calcLine(frames::document::DocModel &)
{
    data::DataSet &l = doc.db2;
    l.fieldByName(u"Gross")->setAsCurrency(
        shared::LineTotalsOf(field(l, u"Price"), field(l, u"Disc_a"), field(l, u"Qty")).net);
}

bool SalesCashInvoiceRules::saveLineItself(frames::document::DocModel &)
{
    // The server moves the line's stock, stores it and works the invoice's totals out with the
    // cash customer's ledger, in one call.
    takeTotals(saveSalesLineBy(doc, 7, &access::TTStockClient::SaveCashSalesLine));
    return true;
}

bool SalesCashInvoiceRules::deleteLineItself(frames::document::DocModel &)
{
    SalesTotals totals;
    auto &stockService = access::StockClient();
    // Store, type 7, invoice number and Row_id together name the line. On a refusal the error is
    // raised before takeTotals, so the header keeps its former totals.
    if (!stockService.DeleteCashSalesLine(
            qint16(doc.db1.fieldByName(fld::Store_id)->asInteger()), 7, doc.currentTransId(),
            doc.db2.fieldByName(fld::Row_id)->asInteger(), totals.items, totals.discA,
            totals.discB, totals.tax, totals.net))
        n47::RaiseError(stockService.ErrorMessage());
    takeTotals(totals);
    return true;
}

void SalesCashInvoiceRules::takeTotals(const SalesTotals &totals)
{
    // The server's discount amount and percentage go in as a finished pair; the header's handlers
    // would otherwise recompute one from the other between the writes.
    const QScopedValueRollback<bool> quiet(Busy, true);
    takeSalesTotals(doc.db1, totals, access::CurrentUser().User_ID);
}

void SalesCashInvoiceRules::lineDeleting(frames::document::DocModel &)
{
    // Typed header changes are saved before the line goes, because the deletion brings back totals
    // that are written over the header's fields.
    if (doc.db1.isEditing())
        doc.db1.post();
    clientui::RequireDeleteRight(CashKey);
    clientui::RequireEditRight(CashKey);
    lineEditChecks(doc);
}

bool SalesCashInvoiceRules::deleteDocument(frames::document::DocModel &)
{
    data::DataSet &h = doc.db1;
    if (!doc.hasHeader())
        return true;
    // Unsaved typing on a line is dropped, since the line is to go with its invoice. The method
    // answers true on every normal way out, also when the user declines, so true does not mean
    // that something was deleted.
    if (doc.db2.isEditing())
        doc.db2.cancel();
    // A header never saved is unknown to the server, so cancelling it is the whole deletion and no
    // right is asked.
    if (h.state() == DataSetState::Insert) {
        h.cancel();
        return true;
    }
    // Pending header changes are stored first, so the tests below and the server work on the same
    // values.
    if (h.state() == DataSetState::Edit)
        h.post();
    clientui::RequireDeleteRight(CashKey);
    clientui::RequireEditRight(CashKey);
    if (h.fieldByName(fld::Posted)->asBoolean())
        n47::RaiseError(msg(SCashMsg::Posted));
    if (h.fieldByName(fld::Deleted)->asBoolean())
        n47::RaiseError(msg(SCashMsg::Deleted));
    if (field(h, u"Amount") > Currency())
        n47::RaiseError(msg(SCashMsg::Paid));
    const int transId = doc.currentTransId();
    // The @ in the text stands for the invoice number. Asking comes after all refusals, so nobody
    // confirms a deletion that is then turned down.
    if (!n47::Sure(msg(SCashMsg::ConfirmDelete).replace(u'@', QString::number(transId))))
        return true;
    // Without lines there is no stock to give back and the header alone is dropped; with lines the
    // deletion goes through the stock transaction below.
    if (!doc.hasLines()) {
        // The server takes whatever total the header posted off the customer with it.
        doc.runSaved([this] { dropHeader(); });
        doc.openData();
        return true;
    }
    // When this fails the screen keeps its data as it was, without reopening.
    if (!dataaccess::DeleteStockTrans(h.fieldByName(fld::Store_id), h.fieldByName(fld::Trans_type),
                                      h.fieldByName(fld::Trans_id)))
        return true;
    // Reopening loses the position, so the invoice is looked up again by the number kept before
    // the deletion, and headerShown brings the screen in step with it.
    doc.openData(true);
    doc.db1.locate(QStringLiteral("Trans_id"), transId);
    emit doc.headerShown();
    return true;
}

void SalesCashInvoiceRules::dropHeader()
{
    auto &stockService = access::StockClient();
    // A refusal is thrown so that the transaction step around this call, in deleteDocument or
    // closingEmpty, learns of it.
    if (!stockService.DropCashSalesHeader(qint16(doc.db1.fieldByName(fld::Store_id)->asInteger()),
                                          7, doc.currentTransId()))
        throw n47::Exception(stockService.ErrorMessage());
}

void SalesCashInvoiceRules::closingEmpty(frames::document::DocModel &)
{
    // The result is the error text, empty when the header was dropped.
    const QString failure = dataaccess::inTransaction([this] { dropHeader(); });
    if (!failure.isEmpty()) {
        // An abort carries its own fixed text, which is no message for the user, so it is not
        // shown. Either way the closing is then stopped by the abort below, as the empty invoice
        // still stands.
        if (failure != n47::AbortMessage())
            n47::ShowError(failure);
        n47::Abort();
    }
}

} // namespace norvane::sales
