#include "client/sales/SalesInvoiceModel.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/dataaccess/LedgerWrappers.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/sales/CustomerDocument.h"
#include "client/sales/SalesInvoicePayment.h"
#include "client/sales/SalesPosting.h"
#include "client/sales/TwinDates.h"
#include "client/stock/StockPosting.h"
#include "client/stock/pickers/ItemPickers.h"
#include "common/remote/SalesRecords.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/ui/Prompt.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

#include <optional>
#include <utility>

namespace norvane::sales {

using data::DataSetState;
using data::Field;

namespace {

const QString ScreenKey = QStringLiteral("Sales_Invoice");

// The line's total with its tax: Qty x (Price - Disc_a + TaxAmount).
Currency lineGross(const data::DataSet &l)
{
    return lineTotals(SalesLineMoney::of(l)).Gross;
}

// The header's totals as its fields stand.
DocumentTotals headerTotals(const data::DataSet &h, Currency vatPercent)
{
    return documentTotals(h.fieldByName(fld::Items_cost)->asCurrency(),
                          h.fieldByName(fld::Disc_a)->asCurrency(),
                          h.fieldByName(fld::Extra_cost)->asCurrency(), vatPercent,
                          h.fieldByName(fld::Amount)->asCurrency());
}

} // namespace

stock::StockLineOptions SalesInvoiceLines()
{
    stock::StockLineOptions lines;
    // Space in the item cell offers the picker's bought items (its flag 4), as the screen has
    // always asked; a line of an item that may not be sold is refused when it is saved.
    lines.itemPickFlags = stock::pCanBuy;
    // The item's stock in the invoice's store is shown beside the lines, of the line left
    // current after a cancel too.
    lines.showCurrentQuantity = true;
    lines.quantityAfterCancel = true;
    return lines;
}

frames::document::DocType SalesInvoiceType()
{
    frames::document::DocType t;
    t.transType = 7;
    t.commandName = QStringLiteral("SalesInvoice");
    t.screenKey = ScreenKey;
    t.titleE = QStringLiteral("Sales invoices");
    t.titleA = QStringLiteral("فواتير المبيعات");
    t.textTable = ScreenKey;
    t.providerPrefix = QStringLiteral("SInvoice");
    t.rights = frames::document::RightsStyle::Require;
    t.strictRights = true;
    // A line is judged as stored: a return saved since it was shown locks it (message 16).
    t.rereadLineBeforeEdit = true;
    // A refused line save leaves the line as typed.
    t.keepRefusedLines = true;
    // The invoice's own checks run in their order in place of the frame's.
    t.frameHeaderChecks = false;
    // Postponed invoices (11) share the numbers of the invoices (7).
    t.sharedRangeType = 11;
    // A header saved by itself reads its lines again itself (afterHeaderPost).
    t.reopenLinesAfterHeaderSave = false;
    t.lookupSets = {{QStringLiteral("Q21"), QStringLiteral("Q3")},
                    {QStringLiteral("Q22"), QStringLiteral("Q4")},
                    {QStringLiteral("Q23"), QStringLiteral("Q1")}};
    t.messageIds = {{frames::document::DocMsg::AlreadyDeleted, SInvMsg::InvoiceDeleted},
                    {frames::document::DocMsg::ConfirmDelete, SInvMsg::ConfirmDelete},
                    {frames::document::DocMsg::RecordNotFound, SInvMsg::NotFound},
                    {frames::document::DocMsg::InvalidStore, SInvMsg::EnterStore},
                    {frames::document::DocMsg::InvalidDate, SInvMsg::BadDate},
                    {frames::document::DocMsg::InvalidUnit, SInvMsg::BadUnit},
                    {frames::document::DocMsg::InvalidQty, SInvMsg::BadQty},
                    {frames::document::DocMsg::InvalidBatch, SInvMsg::BadBatch}};
    t.posting = std::make_shared<SalesPosting>();
    t.rules = [](frames::document::DocModel &doc) {
        return std::make_unique<SalesInvoiceRules>(doc);
    };
    return t;
}

SalesInvoiceModel::SalesInvoiceModel(int transId)
    : doc(SalesInvoiceType(), transId), rules(doc.rules)
{}

SalesInvoiceRules::SalesInvoiceRules(frames::document::DocModel &model,
                                     stock::StockLineOptions lines)
    : doc(model), m_lines(withPricing(std::move(lines))), m_pricing(model.db2)
{
    Q2_.setObjectName(QStringLiteral("Q2_"));
    for (const char *name : {"Gross2", "Remainder"})
        doc.db1.addField(data::FieldType::Currency, QString::fromLatin1(name), 0,
                         data::FieldKind::Calculated);
    for (const char *name : {"Gross", "Gross2", "NetTaxAmout"})
        doc.db2.addField(data::FieldType::Currency, QString::fromLatin1(name), 0,
                         data::FieldKind::Calculated);
    // The lines are priced with the invoice's own VAT percent for its customer, on the facts
    // the line rules read once per line edit.
    m_pricing.vatPercent = [this] { return vatPercent(); };
    m_pricing.customer = [this] {
        return doc.hasHeader() || doc.db1.isEditing()
                   ? doc.db1.fieldByName(fld::Cust_id)->asInteger()
                   : -1;
    };
    m_pricing.itemFacts = [this](const QString &item) -> const stock::LineItemFacts & {
        return m_lines.lineItemFacts(doc, item);
    };
    m_pricing.unitFacts = [this](const QString &item, int unit) -> const stock::LineUnitFacts & {
        return m_lines.lineUnitFacts(doc, item, unit);
    };
    connect(&doc, &frames::document::DocModel::headerShown, this, [this] {
        m_custCode = doc.hasHeader()
                         ? codeOfCustomer(doc.db1.fieldByName(fld::Cust_id)->asInteger())
                         : QString();
        emit headerStateChanged();
    });
}

void SalesInvoiceRules::headerEvent(frames::document::DocModel &,
                                    frames::document::HeaderEvent event)
{
    data::DataSet &h = doc.db1;
    switch (event) {
    case frames::document::HeaderEvent::Calculating: {
        if (db1CalcBusy)
            return;
        const QScopedValueRollback<bool> done(db1CalcBusy, true);
        const DocumentTotals t = headerTotals(h, vatPercent());
        h.fieldByName(u"Gross2")->setAsCurrency(t.Gross2);
        h.fieldByName(u"Remainder")->setAsCurrency(t.Remainder);
        return;
    }
    case frames::document::HeaderEvent::Inserted:
        // A new invoice is typed from its first header box, its default customer shown; it
        // takes its number when it is first saved (Save, or the keyboard entering its lines):
        // opening and closing the screen uses up no number.
        m_custCode = codeOfCustomer(h.fieldByName(fld::Cust_id)->asInteger());
        emit headerStateChanged();
        return;
    case frames::document::HeaderEvent::Leaving:
        // The cash customer's invoice left for another is paid in full, where the option says
        // so.
        AutoPayInvoice(*this);
        return;
    }
}

int SalesInvoiceRules::headerType() const
{
    return doc.db1.fieldByName(fld::Trans_type)->asInteger() == 11 ? 11 : 7;
}

QString SalesInvoiceRules::codeOfCustomer(int custId) const
{
    if (custId < 0)
        return QString();
    const QString code = dataaccess::RemoteDLookup(
        QStringLiteral("Customers"), QStringLiteral("Cust_Code"),
        doc.sqlText(QStringLiteral("CustId"), {{QStringLiteral("custId"), custId}}));
    // A lookup answers "0" for no row.
    return code == QLatin1String("0") ? QString() : code;
}

// ---- opening and the header

void SalesInvoiceRules::dataOpened(frames::document::DocModel &)
{
    dataaccess::OpenQuery(Q2_, doc.type().provider("Q2"),
                          doc.sqlText(QStringLiteral("CustomerNames")));
    wireHeader();
}

stock::StockLineOptions SalesInvoiceRules::withPricing(stock::StockLineOptions lines)
{
    // An item entered and a unit changed are priced; the item rules have checked them.
    lines.itemChosen = [this](frames::document::DocModel &) { m_pricing.itemEntered(); };
    lines.unitChosen = [this](frames::document::DocModel &) { m_pricing.unitChanged(); };
    return lines;
}

bool SalesInvoiceRules::amountsOpen() const
{
    return doc.hasLines() && doc.db1.fieldByName(fld::Net_cost)->asCurrency() > Currency();
}

Currency SalesInvoiceRules::vatPercent() const
{
    return doc.db1.isActive() ? doc.db1.fieldByName(fld::TaxPercent)->asCurrency() : Currency();
}

void SalesInvoiceRules::wireHeader()
{
    if (!doc.db1.isActive())
        return;
    wireDates(doc.db1);
    wireHeaderFields();
}

void SalesInvoiceRules::wireHeaderFields()
{
    data::DataSet &h = doc.db1;
    h.fieldByName(fld::Disc_a)->onChange = [this](Field &) { headerDiscountChanged(true); };
    h.fieldByName(fld::Disc_b)->onChange = [this](Field &) { headerDiscountChanged(false); };
    h.fieldByName(fld::Items_cost)->onChange = [this](Field &) { headerDiscountChanged(false); };
    h.fieldByName(fld::Extra_cost)->onChange = [this](Field &) { computeTotals(); };
}

void SalesInvoiceRules::headerDiscountChanged(bool amountChanged)
{
    if (Dis_Busy)
        return;
    data::DataSet &h = doc.db1;
    const QScopedValueRollback<bool> done(Dis_Busy, true);
    const HeaderDiscount disc = headerDiscount(
        h.fieldByName(fld::Items_cost)->asCurrency(),
        {h.fieldByName(fld::Disc_a)->asCurrency(), h.fieldByName(fld::Disc_b)->asCurrency()},
        amountChanged);
    h.fieldByName(fld::Disc_a)->setAsCurrency(disc.Disc_a);
    h.fieldByName(fld::Disc_b)->setAsCurrency(disc.Disc_b);
    computeTotals();
}

void SalesInvoiceRules::computeTotals()
{
    data::DataSet &h = doc.db1;
    const DocumentTotals t = headerTotals(h, vatPercent());
    h.fieldByName(fld::TaxAmount)->setAsCurrency(t.TaxAmount);
    h.fieldByName(fld::Net_cost)->setAsCurrency(t.Net_cost);
}

void SalesInvoiceRules::wireDates(data::DataSet &ds)
{
    keepDatesInStep(ds, date_Busy);
}

void SalesInvoiceRules::refuse(frames::document::DocModel &, frames::document::DocAction action)
{
    // The lines of a posted invoice, or of one converted from an offer or a booking
    // (Serial_id > 0), are only shown.
    if (action != frames::document::DocAction::LineInsert
        && action != frames::document::DocAction::LineEdit
        && action != frames::document::DocAction::LineDelete)
        return;
    if (doc.isPosted() || doc.db1.fieldByName(fld::Serial_id)->asInteger() > 0)
        n47::Abort();
}

void SalesInvoiceRules::newHeader(frames::document::DocModel &)
{
    const auto &setup = shared::SetupData();
    data::DataSet &h = doc.db1;
    h.fieldByName(fld::Cust_id)->setAsInteger(setup.UseCashCustomer ? 0 : -1);
    h.fieldByName(fld::Vendor_id)->setAsInteger(-1);
    h.fieldByName(fld::Trans_type)->setAsInteger(7);
    for (const char *zero : {"Book_Id", "Amount", "TaxAmount", "Items_cost", "Disc_a", "Disc_b",
                             "Extra_cost", "Net_cost"})
        h.fieldByName(QString::fromLatin1(zero))->setAsCurrency(Currency());
    h.fieldByName(fld::Serial_id)->setAsInteger(0);
    h.fieldByName(fld::Voucher_id)->setAsInteger(0);
    h.fieldByName(fld::TaxPercent)->setAsCurrency(setup.TaxPercent);
    const int today = h.fieldByName(fld::Trans_date)->asInteger();
    h.fieldByName(fld::Trans_dateH)->setAsInteger(today > 0 ? n47::ConvertDate(today) : 0);
    m_custCode.clear();
}

void SalesInvoiceRules::headerEditing(frames::document::DocModel &)
{
    // The totals step edits a header whose line save already passed these checks.
    if (Busy2)
        return;
    if (doc.db2.isEditing())
        doc.db2.post();
    checkInvoiceEditable();
}

void SalesInvoiceRules::checkInvoiceEditable()
{
    if (!doc.hasHeader())
        return;
    const data::DataSet &h = doc.db1;
    if (!doc.pNewRecord)
        clientui::RequireEditRight(ScreenKey);
    // Any returned line fixes the invoice: a later header save would pour the raised Amount
    // into the invoice's own receipt.
    if (hasReturnedLines())
        n47::RaiseError(msg(SInvMsg::Returned));
    if (h.fieldByName(fld::Deleted)->asBoolean())
        n47::RaiseError(msg(SInvMsg::InvoiceDeleted));
    if (h.fieldByName(fld::Posted)->asBoolean())
        n47::RaiseError(msg(SInvMsg::PostedToAccounts));
    if (!checkNoOtherVouchers())
        n47::RaiseError(msg(SInvMsg::PaidOrReturned));
}

bool SalesInvoiceRules::checkNoOtherVouchers() const
{
    if (!doc.hasHeader() || doc.currentTransId() == 0)
        return true;
    const data::DataSet &h = doc.db1;
    return dataaccess::RemoteDCount(QStringLiteral("Vouchers"),
                                    doc.sqlText(QStringLiteral("OtherVouchers"),
                                                {{QStringLiteral("type"), headerType()},
                                                 {QStringLiteral("transId"), doc.currentTransId()},
                                                 {QStringLiteral("voucherId"),
                                                  h.fieldByName(fld::Voucher_id)->asInteger()}}))
           == 0;
}

bool SalesInvoiceRules::hasReturnedLines() const
{
    if (!doc.hasHeader() || doc.currentTransId() == 0)
        return false;
    // The stored lines: a return saved elsewhere after the invoice was opened counts too.
    return dataaccess::RemoteDCount(QStringLiteral("Trans_b"),
                                    doc.sqlText(QStringLiteral("ReturnedLines"),
                                                {{QStringLiteral("transId"), doc.currentTransId()},
                                                 {QStringLiteral("type"), headerType()}}))
           > 0;
}

void SalesInvoiceRules::setCustCode(const QString &code)
{
    m_custCode = code;
    resolveCustCode();
    emit headerStateChanged();
}

void SalesInvoiceRules::resolveCustCode()
{
    data::DataSet &h = doc.db1;
    const QString code = m_custCode.trimmed();
    // An empty box leaves the customer as it is (none, or the cash customer); the header's
    // checks refuse an invoice without one.
    if (code.isEmpty())
        return;
    const QString criteria =
        doc.sqlText(QStringLiteral("CustCode"), {{QStringLiteral("code"), code}});
    if (dataaccess::RemoteDCount(QStringLiteral("Customers"), criteria) != 1) {
        emit focusCustCode();
        n47::RaiseError(msg(SInvMsg::BadCustomer));
    }
    const int id =
        dataaccess::RemoteDLookup(QStringLiteral("Customers"), QStringLiteral("Cust_id"), criteria)
            .toInt();
    Field *cust = h.fieldByName(fld::Cust_id);
    if (id != cust->asInteger()) {
        if (!h.isEditing())
            h.edit();
        cust->setAsInteger(id);
    }
}

QString SalesInvoiceRules::customerName() const
{
    if (!doc.hasHeader() || !Q2_.isActive())
        return QString();
    return Q2_
        .lookup(QStringLiteral("Cust_id"), {doc.db1.fieldByName(fld::Cust_id)->asInteger()},
                n47::IsRightToLeft() ? QStringLiteral("Cust_name") : QStringLiteral("Cust_nameE"))
        .toString();
}

QString SalesInvoiceRules::rejectNo() const
{
    if (!doc.hasHeader() || doc.currentTransId() == 0)
        return QString();
    const QString criteria = doc.sqlText(QStringLiteral("RejectNo"),
                                         {{QStringLiteral("transId"), doc.currentTransId()}});
    if (dataaccess::RemoteDCount(QStringLiteral("Trans_a"), criteria) == 0)
        return QString();
    return dataaccess::RemoteDLookup(QStringLiteral("Trans_a"), QStringLiteral("Trans_Id"),
                                     criteria);
}

void SalesInvoiceRules::validateHeader()
{
    data::DataSet &h = doc.db1;
    const bool inserting = h.state() == DataSetState::Insert;
    Field *amountField = h.fieldByName(fld::Amount);
    if (amountField->isNull())
        amountField->setAsCurrency(Currency());
    resolveCustCode();
    const Field *store = h.fieldByName(fld::Store_id);
    if (store->isNull()
        || dataaccess::RemoteDCount(QStringLiteral("Stores"),
                                    doc.sqlText(QStringLiteral("StoreExists"),
                                                {{QStringLiteral("storeId"), store->asInteger()}}))
               == 0) {
        emit doc.focusStore();
        n47::RaiseError(msg(SInvMsg::EnterStore));
    }
    if (!inserting && store->asInteger() != doc.Trans_a.Store_id && doc.hasLines())
        n47::RaiseError(msg(SInvMsg::StoreWithLines));
    const Currency book = h.fieldByName(fld::book_id)->asCurrency();
    if (!book.isZero()
        && dataaccess::RemoteDCount(
               QStringLiteral("Trans_a"),
               doc.sqlText(QStringLiteral("BookUsed"),
                           {{QStringLiteral("type"), h.fieldByName(fld::Trans_type)->asInteger()},
                            {QStringLiteral("transId"), h.fieldByName(fld::Trans_id)->asInteger()},
                            {QStringLiteral("bookId"), QVariant::fromValue(book)}}))
               > 0)
        n47::RaiseError(msg(SInvMsg::RepeatedBook));
    const Field *date = h.fieldByName(fld::Trans_date);
    if (date->isNull() || date->asInteger() <= 0 || !n47::IsDate(date->asInteger()))
        doc.refuseHeader(SInvMsg::BadDate, QStringLiteral("Trans_date"));
    checkCommissaryActive(doc, SInvMsg::CommissarySuspended);
    const Currency items = h.fieldByName(fld::Items_cost)->asCurrency();
    const Currency discB = h.fieldByName(fld::Disc_b)->asCurrency();
    if (items <= Currency()
        && (discB > Currency()
            || h.fieldByName(fld::Disc_a)->asCurrency() > Currency::fromUnits(1))) {
        h.fieldByName(fld::Net_cost)->setAsCurrency(Currency());
        h.fieldByName(fld::Disc_b)->setAsCurrency(Currency());
        n47::RaiseError(msg(SInvMsg::BadDiscount));
    }
    if (discB < Currency() || discB > Currency::fromUnits(100))
        n47::RaiseError(msg(SInvMsg::BadDiscount));
    if (h.fieldByName(fld::Extra_cost)->asCurrency() < Currency())
        doc.refuseHeader(SInvMsg::BadExtraCost, QStringLiteral("Extra_cost"));
    const Currency cust = h.fieldByName(fld::Cust_id)->asCurrency();
    if (cust < Currency())
        doc.refuseHeader(SInvMsg::BadClientId, QStringLiteral("Cust_id"));
    const bool postponed = h.fieldByName(fld::Postponed)->asBoolean();
    if (cust < Currency::fromUnits(1) && postponed)
        n47::RaiseError(msg(SInvMsg::PostponedNoCustomer));
    const Currency amount = amountField->asCurrency();
    if (amount > Currency() && postponed)
        n47::RaiseError(msg(SInvMsg::PayPostponed));
    if (amount > Currency() && !doc.hasLines())
        doc.refuseHeader(SInvMsg::PayWithoutLines, QStringLiteral("Amount"));
    if (amount > Currency() && !inserting && cust != doc.Trans_a.Cust_id)
        n47::RaiseError(msg(SInvMsg::PaidCustomerChange));
    if (h.fieldByName(fld::Net_cost)->asCurrency() < amount)
        doc.refuseHeader(SInvMsg::AmountAboveNet, QStringLiteral("Amount"));
}

void SalesInvoiceRules::beforeHeaderPost(frames::document::DocModel &)
{
    if (!Busy2) {
        validateHeader();
        return;
    }
    // The totals step saves a header whose customer, store, book and date the line's save
    // could not change: only its amounts are checked again.
    const data::DataSet &h = doc.db1;
    const Currency discB = h.fieldByName(fld::Disc_b)->asCurrency();
    if (discB < Currency() || discB > Currency::fromUnits(100))
        n47::RaiseError(msg(SInvMsg::BadDiscount));
    if (h.fieldByName(fld::Net_cost)->asCurrency() < h.fieldByName(fld::Amount)->asCurrency())
        n47::RaiseError(msg(SInvMsg::AmountAboveNet));
}

bool SalesInvoiceRules::saveHeaderItself(frames::document::DocModel &)
{
    data::DataSet &h = doc.db1;
    remote::SalesHeader header =
        salesHeaderOf(h, qint16(headerType()), h.fieldByName(fld::book_id)->asCurrency(),
                      h.fieldByName(fld::Amount)->asCurrency());
    header.postponed = h.fieldByName(fld::Postponed)->asBoolean() ? 1 : 0;
    header.taxPercent = vatPercent();
    qint32 number = 0;
    qint32 voucher = 0;
    Currency book;
    ServerTotals totals;
    auto &stockService = access::StockClient();
    if (!stockService.SaveSalesHeader(remote::WriteRecords<remote::SalesHeader>({header}), number,
                                      book, totals.items, totals.discA, totals.discB, totals.tax,
                                      totals.net, voucher))
        n47::RaiseError(stockService.ErrorMessage());
    // The header as the server stored it.
    const QScopedValueRollback<bool> quiet(Dis_Busy, true);
    h.fieldByName(fld::Trans_id)->setAsInteger(number);
    h.fieldByName(fld::Trans_type)->setAsInteger(header.type);
    h.fieldByName(fld::book_id)->setAsCurrency(book);
    h.fieldByName(fld::Items_cost)->setAsCurrency(totals.items);
    h.fieldByName(fld::Disc_a)->setAsCurrency(totals.discA);
    h.fieldByName(fld::Disc_b)->setAsCurrency(totals.discB);
    h.fieldByName(fld::TaxAmount)->setAsCurrency(totals.tax);
    h.fieldByName(fld::Net_cost)->setAsCurrency(totals.net);
    h.fieldByName(fld::Voucher_id)->setAsInteger(voucher);
    h.fieldByName(fld::User_id)->setAsInteger(access::CurrentUser().User_ID);
    return true;
}

void SalesInvoiceRules::afterHeaderPost(frames::document::DocModel &)
{
    // A header saved by itself may have moved its lines to another date or store: they are
    // read again (the totals step leaves them as the grid holds them).
    if (!Busy2 && doc.hasLines())
        doc.openLines();
    emit headerStateChanged();
}

void SalesInvoiceRules::addInvoice()
{
    if (doc.hasHeader() && !doc.hasLines())
        return;
    doc.addDocument();
}

// ---- lines

void SalesInvoiceRules::linesOpened(frames::document::DocModel &)
{
    // Lines read anew may show what another screen did since the last save's answer.
    m_openAsSaved = 0;
    if (!doc.db2.isActive())
        return;
    wireDates(doc.db2);
    m_pricing.bind();
    m_pricing.forgetCustomers();
}

void SalesInvoiceRules::lineInserting(frames::document::DocModel &)
{
    if (doc.db1.isEditing())
        doc.db1.post();
    if (!doc.hasHeader() || doc.currentTransId() == 0)
        return;
    if (!doc.pNewRecord)
        clientui::RequireEditRight(ScreenKey);
    clientui::RequireAddRight(ScreenKey);
    // The line's save just answered for both locks; otherwise one question for both, and which
    // one holds is asked only when one does.
    if (std::exchange(m_openAsSaved, 0) == doc.currentTransId() || !isLocked())
        return;
    if (hasReturnedLines())
        n47::RaiseError(msg(SInvMsg::Returned));
    if (!checkNoOtherVouchers())
        n47::RaiseError(msg(SInvMsg::PaidOrReturned));
}

bool SalesInvoiceRules::isLocked() const
{
    if (!doc.hasHeader() || doc.currentTransId() == 0)
        return false;
    return dataaccess::RemoteDCount(
               QStringLiteral("Trans_a"),
               doc.sqlText(
                   QStringLiteral("InvoiceLocked"),
                   {{QStringLiteral("storeId"), doc.db1.fieldByName(fld::Store_id)->asInteger()},
                    {QStringLiteral("type"), headerType()},
                    {QStringLiteral("transId"), doc.currentTransId()},
                    {QStringLiteral("voucherId"),
                     doc.db1.fieldByName(fld::Voucher_id)->asInteger()}}))
           > 0;
}

void SalesInvoiceRules::lineDefaults(frames::document::DocModel &)
{
    data::DataSet &l = doc.db2;
    l.fieldByName(fld::Trans_type)->setAsInteger(headerType());
    l.fieldByName(fld::Qty)->setAsCurrency(Currency::fromUnits(1));
    // The columns the table defaults to zero start at zero here too: a line kept with empty
    // values would not match its stored row when it is changed again.
    for (const char *zero :
         {"Qty_in", "Bonus_Qty", "TaxAmount", "Disc_a", "Disc_b", "Disc_a_2", "Disc_b_2"})
        l.fieldByName(QString::fromLatin1(zero))->setAsCurrency(Currency());
    l.fieldByName(fld::ISWebSite)->setAsInteger(0);
    l.fieldByName(fld::Batch_id)->setAsInteger(0);
    l.fieldByName(fld::Exp_date)->setAsInteger(0);
    l.fieldByName(fld::TaxPercent)->setAsCurrency(vatPercent());
    l.fieldByName(fld::Trans_dateH)->setValue(doc.db1.fieldByName(fld::Trans_dateH)->value());
}

void SalesInvoiceRules::lineEditing(frames::document::DocModel &)
{
    if (doc.db1.isEditing())
        doc.db1.post();
}

void SalesInvoiceRules::lineEditChecks(frames::document::DocModel &)
{
    if (doc.db2.fieldByName(fld::Qty_in)->asCurrency() > Currency())
        n47::RaiseError(msg(SInvMsg::Returned));
    if (!checkNoOtherVouchers())
        n47::RaiseError(msg(SInvMsg::PaidOrReturned));
}

void SalesInvoiceRules::checkLineRemovable()
{
    const data::DataSet &l = doc.db2;
    if (l.fieldByName(fld::Qty_in)->asCurrency() > Currency())
        n47::RaiseError(msg(SInvMsg::Returned));
    if (!checkNoOtherVouchers())
        n47::RaiseError(msg(SInvMsg::PaidOrReturned));
    const data::DataSet &h = doc.db1;
    const Currency amount = h.fieldByName(fld::Amount)->asCurrency();
    if (amount > Currency() && amount > h.fieldByName(fld::Net_cost)->asCurrency() - lineGross(l))
        n47::RaiseError(msg(SInvMsg::PaidAboveNet));
}

void SalesInvoiceRules::lineDeleting(frames::document::DocModel &)
{
    if (doc.db1.isEditing())
        doc.db1.post();
    clientui::RequireDeleteRight(ScreenKey);
    clientui::RequireEditRight(ScreenKey);
    checkLineRemovable();
}

void SalesInvoiceRules::deleteCurrentLine()
{
    data::DataSet &l = doc.db2;
    if (l.state() == DataSetState::Insert) {
        l.cancel();
        return;
    }
    if (!doc.hasLines())
        return;
    if (l.state() == DataSetState::Edit)
        l.cancel();
    l.deleteRecord();
}

QList<qint32> SalesInvoiceRules::checkedRows()
{
    // Every line is checked before anything changes.
    data::DataSet &l = doc.db2;
    QList<qint32> rows;
    for (int row = 0; row < l.recordCount(); ++row)
        l.withRow(row, [&] {
            checkLineRemovable();
            rows.append(l.fieldByName(fld::Row_id)->asInteger());
        });
    return rows;
}

std::optional<SalesInvoiceRules::ServerTotals>
SalesInvoiceRules::removeLines(const QList<qint32> &rows)
{
    // Each call gives one line's stock back and moves the totals and the customer's ledger;
    // the open save holds them together, so a refusal leaves every line in place.
    std::optional<ServerTotals> last;
    for (const qint32 row : rows) {
        ServerTotals totals;
        if (!deleteStoredLine(row, totals))
            throw n47::Exception(access::StockClient().ErrorMessage());
        last = totals;
    }
    return last;
}

void SalesInvoiceRules::removeHeader()
{
    // The server takes the header's total off its customer with it.
    auto &stockService = access::StockClient();
    if (!stockService.DropSalesHeader(qint16(doc.db1.fieldByName(fld::Store_id)->asInteger()),
                                      qint16(headerType()), doc.currentTransId()))
        throw n47::Exception(stockService.ErrorMessage());
}

void SalesInvoiceRules::clearAllLines()
{
    data::DataSet &l = doc.db2;
    if (l.isEditing())
        l.cancel();
    if (doc.db1.isEditing())
        doc.db1.post();
    if (!doc.hasLines())
        return;
    clientui::RequireDeleteRight(ScreenKey);
    clientui::RequireEditRight(ScreenKey);
    const QList<qint32> rows = checkedRows();
    std::optional<ServerTotals> totals;
    doc.runSaved([&] { totals = removeLines(rows); });
    doc.openLines();
    if (totals)
        mergeTotals(*totals);
}

void SalesInvoiceRules::clearInvoice()
{
    if (doc.db2.isEditing())
        doc.db2.cancel();
    if (doc.db1.isEditing())
        doc.db1.post();
    if (!doc.hasHeader() || doc.currentTransId() == 0
        || doc.db1.fieldByName(fld::Amount)->asCurrency() > Currency())
        return;
    clientui::RequireDeleteRight(ScreenKey);
    checkInvoiceEditable();
    clientui::RequireEditRight(ScreenKey);
    // The lines, their stock, the customer's total and the header, in one save; the header
    // takes off what the last line's call left on the customer.
    const QList<qint32> rows = checkedRows();
    doc.runSaved([&] {
        removeLines(rows);
        removeHeader();
    });
    doc.openData();
}

void SalesInvoiceRules::calcLine(frames::document::DocModel &)
{
    const SalesLineTotals t = lineTotals(SalesLineMoney::of(m_pricing.moneyFields()));
    m_totals.Gross->setAsCurrency(t.Gross);
    m_totals.Gross2->setAsCurrency(t.Gross2);
    m_totals.NetTaxAmout->setAsCurrency(t.NetTaxAmout);
}

void SalesInvoiceRules::checkLine(frames::document::DocModel &)
{
    data::DataSet &l = doc.db2;
    const QString item = l.fieldByName(fld::Item_id)->asString();
    const int unit = l.fieldByName(fld::Unit_id)->asInteger();
    if (!m_lines.checkLineItem(doc, item)) {
        emit doc.selectColumn(frames::document::DocColumn::Item);
        n47::Abort();
    }
    if (!stock::CheckCanSellItem(m_lines.lineItemFacts(doc, item), true))
        n47::Abort();
    if (!m_lines.checkLineUnit(doc, item, unit)) {
        emit doc.selectColumn(doc.UnitColumn);
        n47::Abort();
    }
    SalesLineChecks checks;
    checks.usesDates = doc.useExpireDate() && m_lines.itemUsesDate(doc, item);
    checks.custId = doc.db1.fieldByName(fld::Cust_id)->asInteger();
    // A customer without a limit has every line's credit: the limit is read once per invoice.
    checks.creditLimited = !m_pricing.creditLimit(checks.custId).isZero();
    checks.storeId = doc.db1.fieldByName(fld::Store_id)->asInteger();
    // The stock beside the lines, read with the item, is what the line may take; an assembled
    // item's is the number of complete units its components allow, asked of the stock service.
    if (!m_lines.itemIsAssembled(doc, item))
        checks.stock = m_lines.currentQuantity(doc);
    const std::optional<SalesLineRefusal> refusal = checkSalesLine(l, doc.Trans_b, checks);
    if (!refusal)
        return;
    switch (refusal->check) {
    case SalesLineCheck::BatchOrExpiry:
        n47::RaiseError(msg(SInvMsg::BadBatch));
    case SalesLineCheck::Unit:
        n47::RaiseError(msg(SInvMsg::BadUnit));
    case SalesLineCheck::Qty:
        n47::RaiseError(msg(SInvMsg::BadQty));
    case SalesLineCheck::Price:
        n47::RaiseError(msg(SInvMsg::BadPrice));
    case SalesLineCheck::DiscAmount:
    case SalesLineCheck::DiscPercent:
        n47::RaiseError(msg(SInvMsg::BadDiscount));
    case SalesLineCheck::Credit:
        n47::RaiseError(msg(SInvMsg::OverCredit));
    case SalesLineCheck::Stock:
        // The quantity in stock follows the message a space apart (the Arabic text ends in
        // one, the English one does not).
        n47::RaiseError(msg(SInvMsg::StockShort).trimmed() + u' ' + refusal->available.toString());
    }
}

bool SalesInvoiceRules::saveLineItself(frames::document::DocModel &)
{
    const ServerTotals totals =
        saveSalesLineBy(doc, qint16(headerType()), &access::TTStockClient::SaveSalesLine);
    m_openAsSaved = doc.currentTransId();
    mergeTotals(totals);
    return true;
}

bool SalesInvoiceRules::deleteLineItself(frames::document::DocModel &)
{
    ServerTotals totals;
    if (!deleteStoredLine(doc.db2.fieldByName(fld::Row_id)->asInteger(), totals))
        n47::RaiseError(access::StockClient().ErrorMessage());
    mergeTotals(totals);
    return true;
}

bool SalesInvoiceRules::deleteStoredLine(qint32 row, ServerTotals &totals)
{
    return access::StockClient().DeleteSalesLine(
        qint16(doc.db1.fieldByName(fld::Store_id)->asInteger()), qint16(headerType()),
        doc.currentTransId(), row, totals.items, totals.discA, totals.discB, totals.tax,
        totals.net);
}

void SalesInvoiceRules::mergeTotals(const ServerTotals &totals)
{
    // The header takes the server's totals and the user it saved them for; no save of its own
    // follows.
    const QScopedValueRollback<bool> quiet(Dis_Busy, true);
    takeSalesTotals(doc.db1, totals, access::CurrentUser().User_ID);
    emit headerStateChanged();
}

void SalesInvoiceRules::recalcTotals()
{
    data::DataSet &h = doc.db1;
    if (!doc.hasHeader())
        return;
    const QScopedValueRollback<bool> done(Busy2, true);
    if (!h.isEditing())
        h.edit();
    // The grid holds every line of the invoice, the one being saved included; the items
    // total runs the header discount's percent again.
    h.fieldByName(fld::Items_cost)->setAsCurrency(doc.db2.total(u"Gross2"));
    computeTotals();
    if (h.fieldByName(fld::Net_cost)->asCurrency() < Currency()) {
        const QScopedValueRollback<bool> quiet(Dis_Busy, true);
        for (const char16_t *zero : {u"Net_cost", u"Disc_a", u"Disc_b"})
            h.fieldByName(QString::fromUtf16(zero))->setAsCurrency(Currency());
    }
    h.post();
}

// ---- closing

void SalesInvoiceRules::closingEmpty(frames::document::DocModel &)
{
    if (!doc.hasHeader() || doc.currentTransId() == 0 || doc.hasLines())
        return;
    const QString failure = dataaccess::inTransaction([this] { removeHeader(); });
    if (!failure.isEmpty()) {
        if (failure != n47::AbortMessage())
            n47::ShowError(failure);
        n47::Abort();
    }
}

void SalesInvoiceRules::closing()
{
    try {
        // What was typed and not saved is dropped; the stored invoice decides.
        if (doc.db1.isActive() && doc.db1.state() == DataSetState::Edit)
            doc.db1.cancel();
        AutoPayInvoice(*this);
        doc.closing();
    } catch (const std::exception &e) {
        // A refused removal was shown; the screen closes all the same.
        if (!ui::isSilentAbort(e))
            n47::ShowError(QString::fromUtf8(e.what()));
    }
}

} // namespace norvane::sales

#include "moc_SalesInvoiceModel.cpp"
