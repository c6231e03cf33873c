/*
 * Keeps the rules of a sales return: which invoice it belongs to, how much of each invoice line
 * can still go back, at what price and VAT, and how it is saved. The header takes customer, store
 * and rate from its invoice; lines come from the line picker or from Fill, and checkLine bounds
 * them before saveLineItself sends them. The stock service stores header and lines and answers
 * with amounts that are copied back into the data sets. Two flags steer the field events:
 * doc.Bussy silences the price and unit rules while code writes fields, and FillState marks a
 * running Fill.
 */
#include "client/sales/SalesRejectModel.h"

#include "client/foundation/access/ProgressCallbacks.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/sales/CustInvoicePicker.h"
#include "client/sales/PricedLines.h"
#include "client/sales/ReturnLinePicker.h"
#include "client/stock/InPosting.h"
#include "client/stock/lines/StockLineRules.h"
#include "common/remote/SalesReturnRecords.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/FieldNames.h"
#include "common/shared/Totals.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/db/Dialect.h"
#include "platform/ui/Prompt.h"

#include <QScopedValueRollback>

namespace norvane::sales {

using data::DataSetState;
using data::Field;

namespace {

// Goods come back into stock as a receipt does, by difference against the stored line; the
// returned quantity counts the bonus too, so the rules set Qty_in, not the frame.
class SalesRejectPosting : public stock::InPosting
{
public:
    QString mainQtyField() const override { return QString(); }
};

// Percent is a percentage, not a fraction: 200 at 15 gives 30.
Currency vatOf(Currency amount, Currency percent)
{
    return amount * percent / 100;
}

// Used both for the document type's line rules and for the pricing lines of the rules object, so
// the two run with the same options.
stock::StockLineOptions returnLines()
{
    stock::StockLineOptions lines;
    lines.serials = false;
    return lines;
}

} // namespace

// Describes the return to the frame: its type number, rights, provider names, messages and grid
// columns. Type 8 is also written to each new line by lineDefaults, so the two must stay equal.
frames::document::DocType SalesRejectType()
{
    frames::document::DocType t;
    t.transType = 8;
    t.commandName = QStringLiteral("SalesReject");
    t.screenKey = SalesRejectRules::ScreenKey;
    t.titleE = QStringLiteral("Returned sales");
    t.titleA = QStringLiteral("مرتجع مبيعات");
    t.textTable = SalesRejectRules::ScreenKey;
    t.rights = frames::document::RightsStyle::Require;
    t.strictRights = true;
    // The totals step saves the header inside a line's save: the lines stay as they are.
    t.reopenLinesAfterHeaderSave = false;
    t.keepRefusedLines = true;
    t.lines = std::make_shared<stock::StockLineRules>(returnLines());
    // The return's lists: "SRejectdb1", "SRejectdb2", stores Q1, customers Q2, items Q3,
    // units Q4.
    t.providerPrefix = QStringLiteral("SReject");
    t.lookupSets = {{QStringLiteral("Q23"), QStringLiteral("Q1")},
                    {QStringLiteral("Q21"), QStringLiteral("Q3")},
                    {QStringLiteral("Q22"), QStringLiteral("Q4")}};
    t.messageIds = {{frames::document::DocMsg::AlreadyDeleted, SRejMsg::Deleted},
                    {frames::document::DocMsg::ConfirmDelete, SRejMsg::ConfirmDelete},
                    {frames::document::DocMsg::RecordNotFound, SRejMsg::NotFound},
                    {frames::document::DocMsg::InvalidStore, SRejMsg::EnterStore},
                    {frames::document::DocMsg::InvalidDate, SRejMsg::BadDate}};
    t.columns = {
        {"Item_id", "Item_id", "Item no.", "رقم الصنف"},
        {"ItemName_a", "ItemName_e", "Item name", "اسم الصنف", true},
        {"Batch_id", "Batch_id", "Batch", "التشغيلة", true},
        {"Exp_date", "Exp_date", "Exp. date", "ت.الإنتهاء", true},
        {"Unit_id", "Unit_id", "Unit no.", "رقم الوحدة"},
        {"UnitName_a", "UnitName_e", "Unit", "الوحدة", true},
        {"Qty", "Qty", "Qty", "الكمية"},
        {"Bonus_Qty", "Bonus_Qty", "Bonus", "بونص"},
        {"Price", "Price", "Price", "السعر"},
        {"NetTaxAmout", "NetTaxAmout", "Tax", "الضريبة", true},
        {"Gross", "Gross", "Total + tax", "الإجمالي + الضريبة", true},
    };
    t.posting = std::make_shared<SalesRejectPosting>();
    return t;
}

const QString SalesRejectRules::ScreenKey = QStringLiteral("Sales_Reject");

SalesRejectModel::SalesRejectModel(int transId) : doc(SalesRejectType(), transId), rules(doc.rules)
{}

SalesRejectRules::SalesRejectRules(frames::document::DocModel &model)
    : InvoiceReturnRules(model,
                         {QStringLiteral("Cust_id"), -1, QStringLiteral("CustomerNames"),
                          QStringLiteral("Cust_Code"), QStringLiteral("Cust_name"),
                          QStringLiteral("Cust_nameE"), SRejMsg::BadInvoice, SRejMsg::Posted,
                          QStringLiteral("UpdatePayValue"), SRejMsg::LineNotRead}),
      m_pricing(doc.db2), m_lines(pricedLines(
                              returnLines(), [this] { itemEntered(); }, [this] { unitChanged(); }))
{
    doc.db2.addField(data::FieldType::Currency, QStringLiteral("NetTaxAmout"), 0,
                     data::FieldKind::Calculated);
    doc.db2.addField(data::FieldType::Currency, QStringLiteral("Gross"), 0,
                     data::FieldKind::Calculated);
}

void SalesRejectRules::opening(frames::document::DocModel &)
{
    // Every return line names its return's invoice, so that the bounds count all of them; a
    // failure is shown and the screen opens with the lines as they are.
    auto &stockService = access::StockClient();
    if (!stockService.NumberSalesReturnLines())
        n47::ShowError(stockService.ErrorMessage());
}

// ---- the invoice

int SalesRejectRules::chooseInvoice()
{
    return SelectCustInvoice(QString());
}

void SalesRejectRules::readInvoice(int invoiceId)
{
    // Only a live, not postponed invoice gives its customer, store and VAT rate; otherwise the
    // save refuses (message 5).
    data::DataSet &h = doc.db1;
    // Customer -1 and store 0 stand for no valid invoice, the same values newHeader sets.
    // TaxPercent is left as it was in that case.
    int cust = -1;
    int store = 0;
    data::DataSet invoice;
    if (invoiceId > 0
        && dataaccess::OpenQuery(
            invoice, QStringLiteral("SRejectInvoice"),
            doc.sqlText(QStringLiteral("LiveInvoice"), {{QStringLiteral("invoiceId"), invoiceId}}))
        && !invoice.isEmpty()) {
        cust = invoice.fieldByName(fld::Cust_id)->asInteger();
        store = invoice.fieldByName(fld::Store_id)->asInteger();
        h.fieldByName(fld::TaxPercent)->setValue(invoice.fieldByName(fld::TaxPercent)->value());
    }
    h.fieldByName(fld::Serial_id)->setAsInteger(invoiceId);
    h.fieldByName(fld::Cust_id)->setAsInteger(cust);
    h.fieldByName(fld::Store_id)->setAsInteger(store);
}

Currency SalesRejectRules::itemsCost()
{
    return doc.db1.fieldByName(fld::Items_cost)->asCurrency();
}

// Sends only the number, invoice, dates, extra cost and remarks; store, customer, VAT rate and
// totals come back from the server and replace whatever the header held. Trans_id too is taken
// from the answer. A refusal raises an error before any field is changed, so the header keeps the
// user's entries.
bool SalesRejectRules::saveHeaderItself(frames::document::DocModel &)
{
    data::DataSet &h = doc.db1;
    remote::SalesReturnHeader header;
    header.transId = h.fieldByName(fld::Trans_id)->asInteger();
    header.invoiceId = h.fieldByName(fld::Serial_id)->asInteger();
    header.date = h.fieldByName(fld::Trans_date)->asInteger();
    header.dateH = h.fieldByName(fld::Trans_dateH)->asInteger();
    header.extraCost = h.fieldByName(fld::Extra_cost)->asCurrency();
    header.remarks = h.fieldByName(fld::Remarks)->asString();
    qint32 number = 0;
    qint16 store = 0;
    qint32 cust = -1;
    Currency percent, items, tax, net;
    auto &stockService = access::StockClient();
    if (!stockService.SaveSalesReturnHeader(
            remote::WriteRecords<remote::SalesReturnHeader>({header}), number, store, cust,
            percent, items, tax, net))
        n47::RaiseError(stockService.ErrorMessage());
    // The header as the server stored it.
    h.fieldByName(fld::Trans_id)->setAsInteger(number);
    h.fieldByName(fld::Store_id)->setAsInteger(store);
    h.fieldByName(fld::Cust_id)->setAsInteger(cust);
    h.fieldByName(fld::TaxPercent)->setAsCurrency(percent);
    h.fieldByName(fld::Items_cost)->setAsCurrency(items);
    h.fieldByName(fld::TaxAmount)->setAsCurrency(tax);
    h.fieldByName(fld::Net_cost)->setAsCurrency(net);
    h.fieldByName(fld::User_id)->setAsInteger(access::CurrentUser().User_ID);
    return true;
}

void SalesRejectRules::dropEmptyHeader()
{
    auto &stockService = access::StockClient();
    if (!stockService.DropSalesReturnHeader(doc.currentTransId()))
        throw n47::Exception(stockService.ErrorMessage());
}

// ---- the header

void SalesRejectRules::dataOpened(frames::document::DocModel &)
{
    if (doc.db1.isActive())
        keepDatesInStep(doc.db1, date_Busy);
}

// The checks run before the dialog opens: the edit right is asked only for a return that is not
// new, then deleted and posted returns are refused. The picked day comes with the name of the
// field it belongs to, and editHeader must open the header for editing before that field is set.
void SalesRejectRules::pickHijriDate(const DatePick &pick)
{
    if (!doc.hasHeader())
        return;
    if (!doc.pNewRecord)
        clientui::RequireEditRight(ScreenKey);
    if (doc.isDeleted())
        n47::RaiseError(msg(SRejMsg::Deleted));
    if (doc.isPosted())
        n47::RaiseError(msg(SRejMsg::Posted));
    const HintedDay picked = pickHintedDay(doc.db1, QStringLiteral("1|Trans_date"), pick);
    // A day of 0 or less means nothing was picked.
    if (picked.day <= 0)
        return;
    editHeader();
    doc.db1.fieldByName(picked.field)->setAsInteger(picked.day);
}

void SalesRejectRules::newHeader(frames::document::DocModel &)
{
    // A new return: no invoice, customer, store or amounts yet; VAT at the setting's rate
    // until an invoice brings its own.
    data::DataSet &h = doc.db1;
    h.fieldByName(fld::Cust_id)->setAsInteger(-1);
    h.fieldByName(fld::Vendor_id)->setAsInteger(-1);
    h.fieldByName(fld::Serial_id)->setAsInteger(0);
    h.fieldByName(fld::Store_id)->setAsInteger(0);
    for (const char16_t *zero :
         {u"Items_cost", u"Extra_cost", u"Net_cost", u"Amount", u"TaxAmount"})
        h.fieldByName(zero)->setAsCurrency(Currency());
    h.fieldByName(fld::TaxPercent)->setAsCurrency(shared::SetupData().TaxPercent);
    const int date = h.fieldByName(fld::Trans_date)->asInteger();
    h.fieldByName(fld::Trans_dateH)->setAsInteger(date > 0 ? n47::ConvertDate(date) : 0);
}

void SalesRejectRules::checkHeader(frames::document::DocModel &)
{
    // The totals are the server's, worked out on the save.
    const Currency extra = doc.db1.fieldByName(fld::Extra_cost)->asCurrency();
    // Zero is allowed. The focus signal goes out first, because raising the error leaves the
    // method.
    if (extra < Currency()) {
        emit focusExtraCost();
        n47::RaiseError(msg(SRejMsg::BadExtraCost));
    }
}

// Finds one matching return on the server, then moves the open header list to it. The star is
// added at the end only, so the text 12 matches what begins with 12.
bool SalesRejectRules::findByCustomer(const QString &textName, const QString &text)
{
    // A return of any customer the text matches ("*" for any text).
    const QString pattern = db::Dialect::likePattern(text + u'*', db::Dialect::likeWildcards);
    const int transId =
        dataaccess::RemoteDLookup(QStringLiteral("Trans_a"), QStringLiteral("Trans_id"),
                                  doc.sqlText(textName, {{QStringLiteral("pattern"), pattern}}))
            .toInt();
    // A lookup with no match converts to 0, which counts as not found; so does a return that the
    // open header list does not hold.
    if (transId != 0 && doc.db1.locate(QStringLiteral("Trans_id"), transId))
        return true;
    n47::ShowError(msg(SRejMsg::NotFound));
    return false;
}

bool SalesRejectRules::findByCustCode(const QString &text)
{
    return findByCustomer(QStringLiteral("CustCodeLike"), text);
}

bool SalesRejectRules::findByCustName(const QString &text)
{
    return findByCustomer(QStringLiteral("CustNameLike"), text);
}

bool SalesRejectRules::findByInvoice(int invoiceId)
{
    if (doc.db1.locate(QStringLiteral("Serial_id"), invoiceId))
        return true;
    n47::ShowError(msg(SRejMsg::NotFound));
    return false;
}

// Pending edits are saved first, the line before the header, so the printed return is the stored
// one. Design works on a return without lines, while printing one does nothing.
void SalesRejectRules::print(bool design, bool simple)
{
    if (!doc.hasHeader())
        return;
    if (doc.db2.isEditing())
        doc.db2.post();
    if (doc.db1.isEditing())
        doc.db1.post();
    if (!design && !doc.hasLines())
        return;
    const data::DataSet &h = doc.db1;
    printing::PrintSalesReturnInvoice(h.fieldByName(fld::Store_id)->asInteger(),
                                      doc.currentTransId(), design, simple,
                                      h.fieldByName(fld::Serial_id)->asInteger());
}

// ---- "Fix Data"

namespace {

// The repair's progress from the server ("Reset:n" at each pass, then its steps) as the
// screen's fixProgress: the pass, its steps done and its steps in all.
class FixProgress : public access::ProgressTarget
{
public:
    explicit FixProgress(SalesRejectRules &rules) : m_rules(rules) {}
    int position() const override { return m_position; }
    void setPosition(int position) override
    {
        m_position = position;
        emit m_rules.fixProgress(m_pass, m_position, m_maximum);
    }
    int maximum() const override { return m_maximum; }
    // Each new maximum starts a pass and sends no signal itself. With a maximum of 50 and then
    // position 10 the screen gets (1, 10, 50); after a second maximum of 20, position 1 gives (2,
    // 1, 20).
    void setMaximum(int maximum) override
    {
        ++m_pass;
        m_maximum = maximum;
    }

private:
    SalesRejectRules &m_rules;
    int m_pass = 0;
    int m_position = 0;
    int m_maximum = 0;
};

} // namespace

// Asks for both rights and the user's consent before touching anything, then drops unsaved edits,
// since the data is read again after the server has changed it.
void SalesRejectRules::fixData()
{
    clientui::RequireDeleteRight(ScreenKey);
    clientui::RequireEditRight(ScreenKey);
    const bool arabic = n47::IsRightToLeft();
    if (!n47::Sure(arabic ? QStringLiteral("سيتم الغاء البنود الخاطئة فى المرتجعات ")
                          : QStringLiteral("Delete incorrect Rejection Data to fix issue")))
        return;
    if (doc.db2.isEditing())
        doc.db2.cancel();
    if (doc.db1.isEditing())
        doc.db1.cancel();
    // The whole repair is one server call: its passes report to the screen's bar.
    FixProgress bar(*this);
    // The callback is given the address of the bar, so the bar is declared first and outlives it.
    access::TMyCallBack_ progress(&bar);
    auto &stockService = access::StockClient();
    bool repaired = false;
    try {
        repaired = stockService.FixSalesReturns(progress);
    } catch (const std::exception &e) {
        n47::ShowError(QStringLiteral("Error: ") + dataaccess::errorText(e));
        return;
    }
    // The data is read again whether or not the repair succeeded, and the return shown before is
    // located again by its number.
    const int shown = doc.currentTransId();
    doc.openData();
    if (shown > 0)
        doc.db1.locate(QStringLiteral("Trans_id"), shown);
    if (!repaired) {
        n47::ShowError(QStringLiteral("Error: ") + stockService.ErrorMessage());
        return;
    }
    n47::ShowMsg(arabic ? QStringLiteral(" تم") : QStringLiteral("Done"));
}

// ---- "Fill"

void SalesRejectRules::fill()
{
    if (!doc.hasHeader() || doc.isDeleted() || doc.isPosted())
        return;
    data::DataSet &l = doc.db2;
    // The open line and then the header are posted first, so that the store and invoice read below
    // are the saved ones.
    if (l.isEditing())
        l.post();
    if (doc.db1.isEditing())
        doc.db1.post();
    const clientui::SqlValues invoice{
        {QStringLiteral("storeId"), doc.db1.fieldByName(fld::Store_id)->asInteger()},
        {QStringLiteral("invoiceId"), doc.db1.fieldByName(fld::Serial_id)->asInteger()}};
    data::DataSet lines;
    if (!dataaccess::OpenQuery(lines, QStringLiteral("DoFillRejectedbill"),
                               doc.sqlText(QStringLiteral("InvoiceLines"), invoice))
        || lines.isEmpty()) {
        n47::ShowError(msg(SRejMsg::LineNotRead));
        return;
    }
    {
        // FillState stays on until the last line is in, and is restored on the early return too.
        // While it is on, the base's step for a new line is skipped and the item and unit rules do
        // not price the line.
        const QScopedValueRollback<bool> filled(FillState, true);
        for (lines.first(); !lines.eof(); lines.next()) {
            l.append();
            // Set after the append, because lineDefaults puts Row back to 0 for a new line.
            Row = lines.fieldByName(fld::Row_id)->asInteger();
            {
                // Bussy covers only the copying, so that writing the price does not work out the
                // tax a second time; it is back to its former value before the post.
                const QScopedValueRollback<bool> quiet(doc.Bussy, true);
                takeInvoicePlace(lines);
                takeLineValues(lines, lines.fieldByName(fld::Qty)->asCurrency(),
                               lines.fieldByName(fld::Bonus_Qty)->asCurrency());
            }
            // A refused line has shown its message: the copy ends there.
            try {
                l.post();
            } catch (const std::exception &) {
                // A line still in edit after the refusal is cancelled; lines already posted stay
                // in the return.
                if (l.isEditing())
                    l.cancel();
                return;
            }
        }
    }
    data::DataSet header;
    if (!dataaccess::OpenQuery(header, QStringLiteral("DoFillRejectedbill2"),
                               doc.sqlText(QStringLiteral("InvoiceHeader"), invoice))
        || header.isEmpty())
        return;
    const Currency ours = doc.db1.fieldByName(fld::Net_cost)->asCurrency();
    const Currency theirs = header.fieldByName(fld::Net_cost)->asCurrency();
    // The message appears when the return's net is above the invoice's, or when the invoice
    // carried an extra cost. With 950 here, 1000 on the invoice and an extra cost of 50, it
    // reports 50; the sign is dropped either way.
    if (ours > theirs || header.fieldByName(fld::Extra_cost)->asCurrency() > Currency()) {
        const Currency difference = ours > theirs ? ours - theirs : theirs - ours;
        n47::ShowMsg(
            msg(SRejMsg::CostDiffers).replace(QLatin1String("@1"), difference.toString()));
    }
}

// ---- the lines

void SalesRejectRules::lineDefaults(frames::document::DocModel &)
{
    // The line takes its date and invoice number from the header, and its amounts start at zero,
    // so that one not filled later counts as 0 in the calculations.
    data::DataSet &l = doc.db2;
    l.fieldByName(fld::Trans_type)->setAsInteger(8);
    l.fieldByName(fld::Trans_date)->setValue(doc.db1.fieldByName(fld::Trans_date)->value());
    l.fieldByName(fld::Serial_id)->setValue(doc.db1.fieldByName(fld::Serial_id)->value());
    Row = 0;
    for (const char16_t *zero : {u"Row_id", u"Return_id", u"Batch_id", u"Exp_date"})
        l.fieldByName(zero)->setAsInteger(0);
    for (const char16_t *zero :
         {u"Unit_qty", u"Qty", u"Bonus_Qty", u"Qty_in", u"Qty_out", u"Cost", u"Price", u"Disc_a",
          u"Disc_b", u"Profit", u"TaxPercent", u"TaxAmount"})
        l.fieldByName(zero)->setAsCurrency(Currency());
    l.fieldByName(fld::Deleted)->setAsBoolean(false);
}

// Adds up one field over the returns of one invoice line. Callers ask for Bonus_Qty, counted in
// the line's unit, or Qty_in, counted in main units, and must not mix the two.
Currency SalesRejectRules::returnedOf(int rowId, const QString &field) const
{
    return dataaccess::RemoteDSum(QStringLiteral("Trans_b"), field,
                                  doc.sqlText(QStringLiteral("ReturnedOfLine"),
                                              {{QStringLiteral("invoiceId"),
                                                doc.db1.fieldByName(fld::Serial_id)->asInteger()},
                                               {QStringLiteral("rowId"), rowId}}));
}

int SalesRejectRules::pickInvoiceLine(Currency &left)
{
    return PickReturnableInvoiceLine(doc.db1.fieldByName(fld::Store_id)->asInteger(),
                                     doc.db1.fieldByName(fld::Serial_id)->asInteger(), left);
}

void SalesRejectRules::takeInvoiceLine(const data::DataSet &line, Currency left)
{
    // What is left of the bonus goes back as bonus; the rest of the quantity, in the line's
    // unit, as quantity.
    const Currency bonus = line.fieldByName(fld::Bonus_Qty)->asCurrency()
                           - returnedOf(Row, QStringLiteral("Bonus_Qty"));
    const Currency unitQty = line.fieldByName(fld::Unit_qty)->asCurrency();
    // For example, 60 left at 12 to the unit is 5 units; with 1 bonus unit not yet returned, Qty
    // becomes 4 and Bonus_Qty 1. A unit quantity of 0 cannot be divided by, so left is then taken
    // as it is.
    takeLineValues(line, (unitQty > Currency() ? left / unitQty : left) - bonus, bonus);
}

// The return's price is the invoice line's NetCost. lineTax comes last because it reads the price
// and the item from the return line, so the item must be set before this call.
void SalesRejectRules::takeLineValues(const data::DataSet &line, Currency qty, Currency bonus)
{
    data::DataSet &l = doc.db2;
    l.fieldByName(fld::Price)->setAsCurrency(line.fieldByName(u"NetCost")->asCurrency());
    l.fieldByName(fld::Bonus_Qty)->setAsCurrency(bonus);
    l.fieldByName(fld::Qty)->setAsCurrency(qty);
    lineTax();
}

void SalesRejectRules::lineInserted(frames::document::DocModel &model)
{
    // Fill writes the invoice's lines itself.
    if (!FillState)
        InvoiceReturnRules::lineInserted(model);
}

void SalesRejectRules::itemEntered()
{
    // The frame set the item's default unit (quietly: its unit rule waits for this one).
    if (FillState)
        return;
    data::DataSet &l = doc.db2;
    priceUnit();
    // priceUnit may set Unit_qty, so the fallback to 1 comes after it; with 0 there, checkLine
    // would work out a Qty_in of 0.
    if (l.fieldByName(fld::Unit_qty)->asCurrency() <= Currency())
        l.fieldByName(fld::Unit_qty)->setAsCurrency(Currency::fromUnits(1));
    l.fieldByName(fld::Qty)->setAsCurrency(Currency::fromUnits(1));
    l.fieldByName(fld::Batch_id)->setAsInteger(0);
    l.fieldByName(fld::Exp_date)->setAsInteger(0);
    const Currency classDisc =
        m_pricing.classDiscount(doc.db1.fieldByName(fld::Cust_id)->asInteger());
    if (classDisc > Currency())
        l.fieldByName(fld::Disc_b)->setAsCurrency(classDisc);
}

void SalesRejectRules::unitChanged()
{
    // A line taken from the invoice keeps the invoice's price; an item's own rule prices it.
    if (doc.Bussy || FillState || !doc.db2.isEditing())
        return;
    priceUnit();
}

// Prices the line from the item's unit facts; with no unit or a blank item nothing changes. Bussy
// is on so that setting the price does not start lineTax through the price's change event, as it
// is called once at the end.
void SalesRejectRules::priceUnit()
{
    data::DataSet &l = doc.db2;
    const QString item = l.fieldByName(fld::Item_id)->asString();
    const int unit = l.fieldByName(fld::Unit_id)->asInteger();
    if (unit < 1 || item.trimmed().isEmpty())
        return;
    const stock::LineUnitFacts &facts = m_lines.lineUnitFacts(doc, item, unit);
    const QScopedValueRollback<bool> busy(doc.Bussy, true);
    if (facts.unitQty > Currency())
        l.fieldByName(fld::Unit_qty)->setAsCurrency(facts.unitQty);
    l.fieldByName(fld::Price)->setAsCurrency(facts.salesPrice());
    lineTax();
}

// Sets the line's VAT rate and the VAT on one unit's price, not on the whole line: price 200 at 15
// gives a TaxAmount of 30 whatever the quantity. An item without VAT gets 0 for both. Each call
// asks the server about the item.
void SalesRejectRules::lineTax()
{
    data::DataSet &l = doc.db2;
    const bool vat =
        dataaccess::RemoteDCount(
            QStringLiteral("Items"),
            doc.sqlText(QStringLiteral("ItemHasVat"),
                        {{QStringLiteral("itemId"), l.fieldByName(fld::Item_id)->asString()}}))
        > 0;
    // The invoice's rate: the credit never exceeds what the customer paid.
    const Currency percent = vat ? doc.db1.fieldByName(fld::TaxPercent)->asCurrency() : Currency();
    l.fieldByName(fld::TaxPercent)->setAsCurrency(percent);
    l.fieldByName(fld::TaxAmount)
        ->setAsCurrency(vatOf(l.fieldByName(fld::Price)->asCurrency(), percent));
}

// Bounds the line three ways: bonus against the invoice line's bonus, quantity against its
// quantity, and both together, in main units, against what was sold. Only the last counts the
// other returns of that invoice line. The accepted Qty_in and a fresh tax are then written to the
// line.
void SalesRejectRules::checkLine(frames::document::DocModel &)
{
    data::DataSet &l = doc.db2;
    const Currency qty = l.fieldByName(fld::Qty)->asCurrency();
    const Currency bonus = l.fieldByName(fld::Bonus_Qty)->asCurrency();
    // Quantity and bonus count together: 0 and 1 pass, 0.5 and 0 do not.
    if (qty + bonus < Currency::fromUnits(1))
        n47::RaiseError(msg(SRejMsg::BadQty));
    const int rowId = l.fieldByName(fld::Return_id)->asInteger();
    data::DataSet sold;
    // A line of no invoice line has nothing to give back.
    if (!dataaccess::OpenQuery(sold, QStringLiteral("SRejectLine"), invoiceLineSql(rowId))
        || sold.isEmpty())
        n47::RaiseError(msg(SRejMsg::AboveSold));
    if (bonus > sold.fieldByName(fld::Bonus_Qty)->asCurrency())
        n47::RaiseError(msg(SRejMsg::AboveBonus));
    if (qty > sold.fieldByName(fld::Qty)->asCurrency())
        n47::RaiseError(msg(SRejMsg::AboveQty));
    const Currency soldQty = sold.fieldByName(fld::Qty_out)->asCurrency();
    // All returns of the invoice line, this line as last saved included.
    const Currency returned = returnedOf(rowId, QStringLiteral("Qty_in"));
    const bool isNew = l.state() == DataSetState::Insert;
    // A new line on an invoice line already returned in full stops here; negative sums are refused
    // for new and changed lines alike.
    if ((isNew && returned == soldQty) || soldQty < Currency() || returned < Currency())
        n47::RaiseError(msg(SRejMsg::AboveSold));
    const Currency qtyIn = (qty + bonus) * l.fieldByName(fld::Unit_qty)->asCurrency();
    // The line's saved quantity is taken out before the new one is added. With 24 sold and 18
    // returned, 6 of them by this line, a new quantity of 12 gives 24 and passes, while 13 gives
    // 25 and is refused.
    if (returned - doc.Trans_b.Qty_in + qtyIn > soldQty)
        n47::RaiseError(msg(SRejMsg::AboveSold));
    l.fieldByName(fld::Qty_in)->setAsCurrency(qtyIn);
    l.fieldByName(fld::Serial_id)->setValue(doc.db1.fieldByName(fld::Serial_id)->value());
    lineTax();
}

// Sends the line's own values; row number, unit quantity, Qty_in and tax are the server's answer
// and overwrite what the line held. Within this method lineTax names the returned amount and hides
// the method of that name. A refusal raises before the line is changed.
bool SalesRejectRules::saveLineItself(frames::document::DocModel &)
{
    data::DataSet &l = doc.db2;
    const data::DataSet &h = doc.db1;
    remote::SalesReturnLine line;
    line.transId = doc.currentTransId();
    line.row = l.fieldByName(fld::Row_id)->asInteger();
    line.returnId = l.fieldByName(fld::Return_id)->asInteger();
    line.item = l.fieldByName(fld::Item_id)->asString();
    line.unit = qint16(l.fieldByName(fld::Unit_id)->asInteger());
    line.qty = l.fieldByName(fld::Qty)->asCurrency();
    line.bonusQty = l.fieldByName(fld::Bonus_Qty)->asCurrency();
    line.price = l.fieldByName(fld::Price)->asCurrency();
    line.discB = l.fieldByName(fld::Disc_b)->asCurrency();
    qint32 row = 0;
    Currency unitQty, qtyIn, percent, lineTax, items, tax, net;
    auto &stockService = access::StockClient();
    if (!stockService.SaveSalesReturnLine(remote::WriteRecords<remote::SalesReturnLine>({line}),
                                          row, unitQty, qtyIn, percent, lineTax, items, tax, net))
        n47::RaiseError(stockService.ErrorMessage());
    // The line as the server stored it.
    const QScopedValueRollback<bool> quiet(doc.Bussy, true);
    l.fieldByName(fld::Row_id)->setAsInteger(row);
    l.fieldByName(fld::Unit_qty)->setAsCurrency(unitQty);
    l.fieldByName(fld::Qty_in)->setAsCurrency(qtyIn);
    l.fieldByName(fld::TaxPercent)->setAsCurrency(percent);
    l.fieldByName(fld::TaxAmount)->setAsCurrency(lineTax);
    l.fieldByName(fld::Serial_id)->setValue(h.fieldByName(fld::Serial_id)->value());
    // line.row still holds the number that was sent, so 0 marks a line that was new; Row_id has
    // the server's number by now.
    if (line.row == 0) {
        l.fieldByName(fld::Store_id)->setValue(h.fieldByName(fld::Store_id)->value());
        l.fieldByName(fld::Trans_date)->setValue(h.fieldByName(fld::Trans_date)->value());
        l.fieldByName(fld::Trans_dateH)->setValue(h.fieldByName(fld::Trans_dateH)->value());
    }
    takeTotals(items, tax, net);
    return true;
}

bool SalesRejectRules::deleteLineItself(frames::document::DocModel &)
{
    Currency items, tax, net;
    auto &stockService = access::StockClient();
    if (!stockService.DeleteSalesReturnLine(
            doc.currentTransId(), doc.db2.fieldByName(fld::Row_id)->asInteger(), items, tax, net))
        n47::RaiseError(stockService.ErrorMessage());
    takeTotals(items, tax, net);
    return true;
}

// Puts the server's totals into the header through a one-record data set handed to refreshRecord,
// without an edit and post of the header here. The field names must match the header's. The signal
// then has the screen show its header boxes again.
void SalesRejectRules::takeTotals(Currency items, Currency tax, Currency net)
{
    data::DataSet answer;
    for (const char *name : {"Items_cost", "TaxAmount", "Net_cost"})
        answer.addField(data::FieldType::Currency, QString::fromLatin1(name));
    answer.addField(data::FieldType::Int32, QStringLiteral("User_id"));
    answer.createDataSet();
    answer.append();
    answer.fieldByName(u"Items_cost")->setAsCurrency(items);
    answer.fieldByName(u"TaxAmount")->setAsCurrency(tax);
    answer.fieldByName(u"Net_cost")->setAsCurrency(net);
    answer.fieldByName(u"User_id")->setAsInteger(access::CurrentUser().User_ID);
    answer.post();
    doc.db1.refreshRecord(answer);
    emit headerStateChanged();
}

// Reports a failure as the returned text instead of raising it; an empty text means the return was
// deleted.
QString SalesRejectRules::removeReturn(int, int transId, int, Currency, bool)
{
    auto &stockService = access::StockClient();
    if (!stockService.DeleteSalesReturn(transId))
        return stockService.ErrorMessage();
    return QString();
}

void SalesRejectRules::linesOpened(frames::document::DocModel &)
{
    keepDatesInStep(doc.db2, date_Busy);
    data::Field *price = doc.db2.fieldByName(fld::Price);
    // The handler already on the field is kept and runs first. The tax then follows a price
    // changed during editing, except under Bussy: priceUnit, which writes the price that way,
    // calls lineTax itself.
    auto before = price->onChange;
    price->onChange = [this, before](data::Field &f) {
        if (before)
            before(f);
        if (!doc.Bussy && doc.db2.isEditing())
            lineTax();
    };
}

// Only the paid quantity is taxed here, not the bonus: price 200 at 15 with Qty 3 shows 90 in
// NetTaxAmout.
void SalesRejectRules::calcLine(frames::document::DocModel &)
{
    data::DataSet &l = doc.db2;
    const Currency price = l.fieldByName(fld::Price)->asCurrency();
    const Currency qty = l.fieldByName(fld::Qty)->asCurrency();
    const Currency tax = l.fieldByName(fld::TaxAmount)->asCurrency();
    l.fieldByName(u"NetTaxAmout")
        ->setAsCurrency(vatOf(price, l.fieldByName(fld::TaxPercent)->asCurrency()) * qty);
    l.fieldByName(u"Gross")->setAsCurrency(
        shared::LineTotalsOf(price, l.fieldByName(fld::Disc_a)->asCurrency(), qty, tax).gross);
}

} // namespace norvane::sales

#include "moc_SalesRejectModel.cpp"
