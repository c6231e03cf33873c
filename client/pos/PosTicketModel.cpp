/*
 * Holds the rules of a point-of-sale ticket for the keyboard and the touch till, plugged into the
 * shared document frame. The frame calls the rules at its fixed points: a header is prepared,
 * checked, totalled and paid, while line work is handed to entry, with tax and discount steps
 * added for the touch till. Busy silences the header's field-change rules while code writes those
 * fields, and Busy2 marks a header re-save that follows a line change. m_top bounds the ticket
 * list, and m_emptyTicket carries the number of an empty ticket from newHeader, which aborts, to
 * the caller that shows it.
 */
#include "client/pos/PosTicketModel.h"

#include "client/foundation/access/Hooks.h"
#include "client/foundation/dataaccess/CustomerDiscounts.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/ClientSettings.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/stations/POSStation.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/frames/document/PostingPolicy.h"
#include "client/pos/POSAccounting.h"
#include "common/shared/FieldNames.h"
#include "platform/data/FieldValues.h"
#include "client/pos/PosPayment.h"
#include "client/pos/PosReceipt.h"
#include "client/stock/lines/SalesLinePricing.h"
#include "client/stock/pickers/ListPickers.h"
#include "common/shared/Totals.h"
#include "library/components/core/BiDi.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/BiErrorText.h"
#include "common/shared/DateFormats.h"
#include "common/shared/FieldConvert.h"
#include "library/components/core/Exceptions.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/core/Clock.h"
#include "platform/data/Field.h"
#include "platform/db/Dialect.h"

#include <QScopedValueRollback>

#include <limits>
#include <utility>

namespace norvane::pos {

using data::DataSetState;
using data::Field;

namespace {

void addCalculated(data::DataSet &ds, data::FieldType type, const char *name, int size = 0)
{
    ds.addField(type, QString::fromLatin1(name), size, data::FieldKind::Calculated);
}

// The time of day as hhmm.
int nowHhmm()
{
    // 14:05 gives 1405 and 00:07 gives 7, so the leading zeros are lost.
    const QTime now = clock::now().time();
    return now.hour() * 100 + now.minute();
}

} // namespace

// The keyboard till's texts; the touch till's hold the same messages under its own key.
const QString ScreenKey = QStringLiteral("Pos_Invoice");

QString PosScreenKey(PosScreen screen)
{
    return screen == PosScreen::Touch ? QStringLiteral("Pos_Invoice_Touch") : ScreenKey;
}

// Describes the ticket to the document frame. Both tills share type 7 and the same tables; the
// command name, screen key and texts follow the screen.
frames::document::DocType PosTicketType(PosScreen screen)
{
    frames::document::DocType t;
    t.transType = 7;
    // These names must equal the commands registered in registerPosScreens.
    t.commandName = screen == PosScreen::Touch ? QStringLiteral("PosInvoiceList")
                                               : QStringLiteral("PosInvoice");
    t.screenKey = PosScreenKey(screen);
    t.titleE = QStringLiteral("  POS invoices");
    t.titleA = QStringLiteral("  فواتير نقاط البيع");
    t.textTable = t.screenKey;
    t.headerTable = QStringLiteral("Trans_pos_a");
    t.lineTable = QStringLiteral("Trans_pos_b");
    t.rights = frames::document::RightsStyle::Require;
    // The store is fixed once the ticket has lines.
    t.headerChangesWithLines = false;
    // A saved ticket without lines stays: it is the one the station shows next time.
    t.deleteEmptyOnClose = false;
    // The lines hang on the ticket's number and station.
    t.lineMasterFields = {QStringLiteral("Trans_id"), QStringLiteral("Cashier_id")};
    t.lookupSets = {{QStringLiteral("Q21"), QStringLiteral("Q1")},
                    {QStringLiteral("Q22"), QStringLiteral("Q2")},
                    {QStringLiteral("Q23"), QStringLiteral("Q3")}};
    // Maps the frame's general messages to the ticket's own. A ticket already deleted gets the
    // same text as one that is paid or returned.
    t.messageIds = {{frames::document::DocMsg::RecordNotFound, PosMsg::NotFound},
                    {frames::document::DocMsg::ConfirmDelete, PosMsg::ConfirmDelete},
                    {frames::document::DocMsg::InvalidStore, PosMsg::BadStore},
                    {frames::document::DocMsg::AlreadyDeleted, PosMsg::PaidOrReturned}};
    // The ticket checks its own store (121).
    t.frameHeaderChecks = false;
    // The lines' stock comes with the line rules; the header posts nothing itself.
    t.posting = std::make_shared<frames::document::NonePosting>();
    // The screen is captured by value because the frame runs this factory after PosTicketType has
    // returned.
    t.rules = [screen](frames::document::DocModel &doc) {
        return std::make_unique<PosTicketRules>(doc, screen);
    };
    return t;
}

PosTicketModel::PosTicketModel(PosScreen screen, int transId)
    : doc(PosTicketType(screen), transId, screen), rules(doc.rules)
{}

// Adds the calculated fields that calcHeader and calcLine fill by name, then connects the frame's
// signals. The touch till gets further columns, so any code that writes those must first test
// touch().
PosTicketRules::PosTicketRules(frames::document::DocModel &model, PosScreen till)
    : doc(model), screen(till), entry(model, till == PosScreen::Touch)
{
    data::DataSet &h = doc.db1;
    h.addField(data::FieldType::Currency, QStringLiteral("Gross2"), 0,
               data::FieldKind::Calculated);
    h.addField(data::FieldType::Currency, QStringLiteral("Remainder"), 0,
               data::FieldKind::Calculated);
    // A line's total with its tax and less its discount: the lines' "Total" column.
    addCalculated(doc.db2, data::FieldType::Currency, "Gross");
    // Held as a replaceable function, so the printing step of afterHeaderPost can be exchanged or
    // emptied without changing the rules.
    receiptHook = [this] { PrintReceipt(*this, false); };
    if (touch()) {
        using data::FieldType;
        // Second names for values the ticket already has, filled by calcTouchHeader: Order_id and
        // Bill_id both repeat Trans_id, for example.
        for (const char *name : {"Order_id", "Bill_id", "Bill_date", "Bill_time"})
            addCalculated(h, FieldType::Int32, name);
        for (const char *name :
             {"Total_cost", "Credits", "Dues", "Added_Tax_Perc", "Added_Tax_amount"})
            addCalculated(h, FieldType::Currency, name);
        for (const char *name : {"UserName", "CustNameA", "CustNameE"})
            addCalculated(h, FieldType::String, name, 100);
        data::DataSet &l = doc.db2;
        addCalculated(l, FieldType::Int32, "Order_id");
        for (const char *name : {"Rate", "Added_Tax_Perc", "Added_Tax_amount"})
            addCalculated(l, FieldType::Currency, name);
        addCalculated(l, FieldType::String, "Exp_datestr", 20);
    }
    connect(&doc, &frames::document::DocModel::headerShown, this,
            &PosTicketRules::tillStateChanged);
    // Another ticket shown: the held facts were the last one's, and the label shows its own
    // line's stock, or none.
    connect(&doc, &frames::document::DocModel::headerShown, this, [this] {
        // The signal can come again for the ticket already on screen; its held facts are still
        // good then and are kept.
        if (m_linesOf == doc.currentTransId())
            return;
        m_linesOf = doc.currentTransId();
        entry.forgetTicket();
        entry.lineShown();
    });
    connect(&doc, &frames::document::DocModel::totalsChanged, this,
            &PosTicketRules::tillStateChanged);
    // A line saved or deleted on the touch till: the coupon and class discount again.
    if (touch())
        connect(&doc, &frames::document::DocModel::totalsChanged, this, [this] {
            // totalsChanged also comes without a line change, so the flag is taken and cleared in
            // one step and each change leads to one recalculation. While all lines are being
            // deleted, deleteAllLines does it once at the end.
            if (!std::exchange(m_lineChanged, false) || m_deletingAll)
                return;
            recalcInvoiceTotals();
        });
}

short PosTicketRules::station() const
{
    return access::CurrentPOSID();
}

// ---- opening, adding, deleting, closing

bool PosTicketRules::open()
{
    return doc.open();
}

// Resets what belongs to one session of the window: the busy flags, the last vouchers, the change
// and the list's bound.
void PosTicketRules::opening(frames::document::DocModel &)
{
    POS_Cri = POSCriteria(station());
    Busy = Busy2 = false;
    LastCashId = LastCreditId = 0;
    LastCashPOSID = LastCreditPOSID = 0;
    invDue = {};
    lastChange = {};
    xwaiting = 0;
    // A ticket older than the list opens the list there.
    m_top = doc.pTrans_id > 0 ? doc.pTrans_id : 0;
    m_emptyTicket = 0;
}

// Settles which ticket is shown first. If newHeader stopped at an empty ticket of today, that one
// is shown; otherwise a new header with a store is saved at once, so that it has a number for the
// lines to hang on.
void PosTicketRules::opened(frames::document::DocModel &)
{
    try {
        if (m_emptyTicket != 0)
            showTicket(m_emptyTicket);
        else if (doc.db1.state() == DataSetState::Insert
                 && doc.db1.fieldByName(fld::Store_id)->asInteger() > 0)
            doc.db1.post();
    } catch (const std::exception &) {
        // The new ticket stays on screen unsaved, as a refused save leaves it.
    }
    // Runs even when the save above was refused, but needs a station number, which is the
    // statement's only value.
    if (station() > 0)
        dataaccess::RemoteExec(doc.sqlText(QStringLiteral("ReleaseStation"),
                                           {{QStringLiteral("station"), station()}}));
    emit tillStateChanged();
}

// Saves a header still being edited, then starts a new ticket or shows today's empty one. With a
// store known the new header is saved immediately; without one it stays open until the clerk
// chooses a store.
void PosTicketRules::addTicket()
{
    data::DataSet &h = doc.db1;
    if (h.isEditing())
        h.post();
    // A new ticket goes after the newest one.
    if (m_top != 0) {
        m_top = 0;
        doc.refresh();
    }
    // Cleared before the append, so that a number left from an earlier attempt can't be taken for
    // the result of this one.
    m_emptyTicket = 0;
    try {
        h.append();
    } catch (const std::exception &e) {
        // newHeader stops the append with a silent abort after noting the empty ticket. Any other
        // failure, or an abort without that note, goes on to the caller.
        if (m_emptyTicket == 0 || !ui::isSilentAbort(e))
            throw;
        showTicket(m_emptyTicket);
        return;
    }
    if (h.fieldByName(fld::Store_id)->asInteger() > 0)
        h.post();
}

// True tells the frame the deletion is dealt with here; false lets it go on to its question and
// deleteOnServer. Only a saved ticket with lines takes the second way, after the rights and
// payment checks.
bool PosTicketRules::deleteDocument(frames::document::DocModel &)
{
    if (doc.hasHeader() && !doc.db1.isEditing() && doc.hasLines()) {
        clientui::RequireDeleteRight(doc.type().screenKey);
        clientui::RequireEditRight(doc.type().screenKey);
        if (paid() || rejected())
            n47::RaiseError(msg(PosMsg::PaidOrReturned));
        // The frame asks, then deletes on the server (deleteOnServer).
        return false;
    }
    deleteTicket();
    return true;
}

// A ticket with lines goes to the frame's deletion. This can't circle back, because deleteDocument
// calls here only for a ticket that has no header, is being edited or has no lines.
void PosTicketRules::deleteTicket()
{
    if (!doc.hasHeader() || doc.db1.isEditing())
        return;
    if (doc.hasLines())
        return doc.deleteDocument();
    // The frame's deletion applies the removal at once and closes the screen on an empty list.
    doc.db1.deleteRecord();
}

// Any amount counts, not just full payment: 5 in cash on a ticket of 20 is already paid here.
bool PosTicketRules::paid() const
{
    const data::DataSet &h = doc.db1;
    return moneyOf(h, fld::Amount_Cash) + moneyOf(h, fld::Amount_Credit) > Currency();
}

bool PosTicketRules::deleteOnServer(frames::document::DocModel &)
{
    // Every line's stock and ledger back, lines and header marked, in one call.
    const data::DataSet &h = doc.db1;
    access::TTStockClient &stockService = access::StockClient();
    // Store, type and station go to the server as 16-bit numbers, the ticket number as a full
    // integer; together they name the ticket.
    if (stockService.DelPOSTransaction(qint16(h.fieldByName(fld::Store_id)->asInteger()),
                                       qint16(h.fieldByName(fld::Trans_type)->asInteger()),
                                       qint16(h.fieldByName(fld::Cashier_id)->asInteger()),
                                       h.fieldByName(fld::Trans_id)->asInteger()))
        return true;
    // A server refusal is shown here and answered with false instead of being thrown.
    n47::ShowError(shared::BiErrorText(stockService.ErrorMessage()));
    return false;
}

// ---- the lines

void PosTicketRules::linesOpened(frames::document::DocModel &)
{
    entry.linesOpened();
}

void PosTicketRules::lineInserting(frames::document::DocModel &)
{
    entry.lineInserting();
}

// Prepares a new line. The ticket is compared first, so that facts held for the previous ticket
// are dropped even if the line starts before headerShown has reported the new one.
void PosTicketRules::lineDefaults(frames::document::DocModel &)
{
    if (m_linesOf != doc.currentTransId()) {
        m_linesOf = doc.currentTransId();
        entry.forgetTicket();
    }
    entry.lineDefaults();
    if (!touch())
        return;
    // No class discount before the item; the VAT waits for the item too.
    data::DataSet &l = doc.db2;
    // Must follow entry.lineDefaults, whose values for discount and tax are replaced here on the
    // touch till.
    l.fieldByName(fld::Disc_b)->setAsCurrency(Currency());
    l.fieldByName(fld::TaxAmount)->setAsCurrency(Currency());
    l.fieldByName(fld::TaxPercent)->setAsCurrency(shared::SetupData().TaxPercent);
}

void PosTicketRules::lineEditChecks(frames::document::DocModel &)
{
    entry.lineEditing();
}

void PosTicketRules::lineDeleting(frames::document::DocModel &)
{
    entry.lineDeleting();
}

// The touch till works out the line's VAT first, so that the entry checks see the line with its
// final tax.
void PosTicketRules::checkLine(frames::document::DocModel &)
{
    if (touch())
        setLineVat();
    entry.checkLine();
}

// Recomputes the line's tax from its item and the rate in the settings. The blank test stands
// first, so itemHasVat isn't asked about an empty code and such a line counts as having no VAT.
void PosTicketRules::setLineVat()
{
    data::DataSet &l = doc.db2;
    const QString item = l.fieldByName(fld::Item_id)->asString();
    sales::SalesLineMoney m = sales::SalesLineMoney::of(l);
    sales::applyVat(m, !item.trimmed().isEmpty() && entry.itemHasVat(item),
                    shared::SetupData().TaxPercent);
    l.fieldByName(fld::TaxPercent)->setAsCurrency(m.TaxPercent);
    l.fieldByName(fld::TaxAmount)->setAsCurrency(m.TaxAmount);
}

bool PosTicketRules::saveLineItself(frames::document::DocModel &)
{
    const bool saved = entry.saveLine();
    // The change from the last paid ticket stops being shown once a line of the next one is
    // entered.
    lastChange = {};
    // Picked up by the totalsChanged handler set in the constructor; on the keyboard till it stays
    // false.
    m_lineChanged = touch();
    emit tillStateChanged();
    return saved;
}

bool PosTicketRules::deleteLineItself(frames::document::DocModel &)
{
    const bool deleted = entry.deleteLine();
    m_lineChanged = touch();
    emit tillStateChanged();
    return deleted;
}

// Fills the line's calculated columns from its stored ones. Gross is for both tills; the rest
// exist only where the constructor added them, on the touch till.
void PosTicketRules::calcLine(frames::document::DocModel &)
{
    data::DataSet &l = doc.db2;
    // Every line with an item, whatever its code looks like.
    if (l.fieldByName(fld::Item_id)->asString().trimmed().isEmpty())
        return;
    const Currency price = moneyOf(l, fld::Price);
    const Currency tax = moneyOf(l, fld::TaxAmount);
    l.fieldByName(u"Gross")->setAsCurrency(
        shared::LineTotalsOf(price, moneyOf(l, fld::Disc_a), moneyOf(l, fld::Qty), tax).gross);
    if (!touch())
        return;
    l.fieldByName(fld::Order_Id)->setAsInteger(doc.currentTransId());
    l.fieldByName(u"Rate")->setAsCurrency(price);
    l.fieldByName(u"Added_Tax_Perc")->setAsCurrency(moneyOf(l, fld::TaxPercent));
    l.fieldByName(u"Added_Tax_amount")->setAsCurrency(tax);
    const int expiry = l.fieldByName(fld::Exp_date)->asInteger();
    // A date below 1 means no expiry and gives an empty text; otherwise the text starts with a
    // dash, so it can follow an item name directly.
    l.fieldByName(u"Exp_datestr")
        ->setAsString(expiry < 1 ? QString() : u'-' + shared::DateIntToText(expiry));
}

void PosTicketRules::lineShown(frames::document::DocModel &)
{
    entry.lineShown();
}

void PosTicketRules::lineGone(frames::document::DocModel &)
{
    // A line typed and cancelled (Esc, or refused): the line now current shows its stock.
    entry.lineShown();
}

void PosTicketRules::refreshList()
{
    doc.refresh();
}

void PosTicketRules::closing()
{
    doc.closing();
}

// ---- finding

int PosTicketRules::lookupTicket(const QString &criteriaName,
                                 const clientui::SqlValues &values) const
{
    // The station is part of every lookup, so a search finds tickets of this till only. No match
    // comes back as 0, which showTicket refuses.
    clientui::SqlValues all{{QStringLiteral("station"), station()}};
    all.append(values);
    return dataaccess::RemoteDLookup(QStringLiteral("Trans_pos_a"), QStringLiteral("Trans_id"),
                                     doc.sqlText(criteriaName, all))
        .toInt();
}

// Brings a ticket on screen in up to three steps: look in the open list, ask the server whether
// the station has it, then reopen the list bounded at that number. A ticket the server doesn't
// know leaves the list and m_top as they were.
bool PosTicketRules::showTicket(int transId)
{
    if (transId <= 0)
        return false;
    if (doc.db1.locate(QStringLiteral("Trans_id"), transId))
        return true;
    if (lookupTicket(QStringLiteral("OfNumber"), {{QStringLiteral("transId"), transId}}) == 0)
        return false;
    // An older ticket: the list is opened on the tickets up to it.
    m_top = transId;
    // headerTextValues passes the new m_top to the list's statement, so it must be set before this
    // refresh.
    doc.refresh();
    return doc.db1.locate(QStringLiteral("Trans_id"), transId);
}

bool PosTicketRules::findById(int transId)
{
    if (showTicket(transId))
        return true;
    n47::ShowError(msg(PosMsg::NotFound));
    return false;
}

// A date without a ticket gives number 0, so showTicket fails and the not-found message appears.
bool PosTicketRules::findByDate(int date)
{
    if (showTicket(lookupTicket(QStringLiteral("OfDate"), {{QStringLiteral("date"), date}})))
        return true;
    n47::ShowError(msg(PosMsg::NotFound));
    return false;
}

bool PosTicketRules::findByCustomer(const QString &text)
{
    // The star makes it a search by beginning: typing Ali looks for Ali*.
    const QString pattern = db::Dialect::likePattern(text + u'*');
    if (showTicket(
            lookupTicket(QStringLiteral("OfCustomer"), {{QStringLiteral("pattern"), pattern}})))
        return true;
    n47::ShowError(msg(PosMsg::NotFound));
    return false;
}

// ---- what the window shows

bool PosTicketRules::rejected() const
{
    if (!doc.hasHeader() || doc.currentTransId() == 0)
        return false;
    // A list without the Returns column counts as having no returns.
    const Field *returns = doc.db1.findField(u"Returns");
    return returns && returns->asInteger() > 0;
}

// Needs lines as well as no money, so a new empty ticket isn't marked as unpaid.
bool PosTicketRules::notPaidShown() const
{
    return doc.hasHeader() && moneyOf(doc.db1, fld::Amount_Cash).isZero()
           && moneyOf(doc.db1, fld::Amount_Credit).isZero() && doc.hasLines();
}

// The opposite test on the money: one amount other than zero is enough, and lines aren't asked
// for.
bool PosTicketRules::returnShown() const
{
    return doc.hasHeader()
           && !(moneyOf(doc.db1, fld::Amount_Cash).isZero()
                && moneyOf(doc.db1, fld::Amount_Credit).isZero());
}

// Off only for a deleted ticket that has no returns.
bool PosTicketRules::lineToolbarEnabled() const
{
    return !doc.isDeleted() || rejected();
}

bool PosTicketRules::storeLocked() const
{
    return doc.hasLines();
}

// ---- the frame's fixed points

clientui::SqlValues PosTicketRules::headerTextValues(const frames::document::DocModel &) const
{
    // With no bound the largest 32-bit number is sent, so one statement serves both the full list
    // and one that ends at an older ticket.
    return {{QStringLiteral("station"), station()},
            {QStringLiteral("top"), m_top > 0 ? m_top : std::numeric_limits<qint32>::max()}};
}

// Attaches the header's field rules once the data is open, because the fields are reached through
// the active data set. A closed set is left alone.
void PosTicketRules::dataOpened(frames::document::DocModel &)
{
    data::DataSet &h = doc.db1;
    if (!h.isActive())
        return;
    // A typed amount sets the percentage. A typed percentage, or new items, sets the amount: at 10
    // percent, items growing from 200 to 300 move the discount from 20 to 30.
    h.fieldByName(fld::Disc_a)->onChange = [this](Field &) { discountChanged(true); };
    h.fieldByName(fld::Disc_b)->onChange = [this](Field &) { discountChanged(false); };
    h.fieldByName(fld::Items_cost)->onChange = [this](Field &) { discountChanged(false); };
    // The extra cost doesn't touch the discount pair, so tax and net are worked out directly.
    h.fieldByName(fld::Extra_cost)->onChange = [this](Field &) {
        if (!Busy && doc.db1.isEditing())
            workOutTaxAndNet();
    };
    if (!touch())
        return;
    // Opened for the customer names that customerName looks up for the calculated header columns.
    dataaccess::OpenQuery(q5_, doc.type().provider("Q5"),
                          doc.sqlText(QStringLiteral("Customers")));
    // A customer or a coupon typed on the header: its discount at once.
    auto couponRule = [this](Field &f) {
        // Busy2 keeps this out of recalcInvoiceTotals, which asks for the discount itself.
        if (!Busy && !Busy2 && shared::VarAsInt(f.value()) > 0 && doc.db1.isEditing())
            applyCouponDiscount();
    };
    h.fieldByName(fld::Cust_id)->onChange = couponRule;
    // The coupon is text, so anything that isn't a whole number above 0 is ignored here.
    h.fieldByName(fld::couponNo)->onChange = [couponRule](Field &f) {
        bool number = false;
        if (f.asString().trimmed().toInt(&number) > 0 && number)
            couponRule(f);
    };
}

// Fills a new header, or stops the append when today's last ticket of the station is still empty.
// That test comes before any field is written and before the store question, so the clerk isn't
// asked for a ticket that won't be made.
void PosTicketRules::newHeader(frames::document::DocModel &)
{
    data::DataSet &h = doc.db1;
    auto &setup = shared::SetupData();
    invDue = {};
    warningShown = false;
    // A station never holds two empty tickets of one day: the last one is shown instead.
    const int today = n47::DateToInt(clock::today());
    const int last =
        dataaccess::RemoteDMax(
            QStringLiteral("Trans_pos_a"), QStringLiteral("Trans_id"),
            doc.sqlText(QStringLiteral("LastOfToday"),
                        {{QStringLiteral("station"), station()}, {QStringLiteral("date"), today}}))
            .toInt();
    // If ticket 57 is today's highest and has no lines, 57 is noted and the append aborted;
    // addTicket or opened then shows 57.
    if (last > 0
        && dataaccess::RemoteDCount(
               QStringLiteral("Trans_pos_b"),
               doc.sqlText(QStringLiteral("TicketLines"), {{QStringLiteral("transId"), last}}))
               == 0) {
        m_emptyTicket = last;
        n47::Abort();
    }
    // Without a default store the cashier picks one, which becomes his default.
    if (!setup.UseDefaultStore) {
        const short chosen = access::PickStore();
        // A cancelled choice leaves the store blank, which is why addTicket and opened test it
        // before saving.
        if (chosen > 0) {
            setup.UseDefaultStore = true;
            setup.DStoreNo = QString::number(chosen);
            try {
                dataaccess::SaveSettings(access::CurrentUser().User_ID);
            } catch (const std::exception &e) {
                // The ticket takes the store all the same; the next one asks again.
                n47::ShowError(QString::fromUtf8(e.what()));
            }
            h.fieldByName(fld::Store_id)->setAsInteger(chosen);
        }
    }
    for (const char *zero : {"Items_cost", "Disc_a", "Disc_b", "Extra_cost", "Net_cost",
                             "Amount_Cash", "Amount_Credit", "AmountRejected", "TaxAmount"})
        h.fieldByName(QString::fromLatin1(zero))->setAsCurrency(Currency());
    h.fieldByName(fld::Trans_type)->setAsInteger(7);
    // The rate is copied to the ticket, and workOutTaxAndNet later uses this copy; a change in the
    // settings doesn't alter tickets already begun.
    h.fieldByName(fld::TaxPercent)->setAsCurrency(setup.TaxPercent);
    h.fieldByName(fld::Cashier_id)->setAsInteger(station());
    Busy = false;
    if (touch()) {
        // Looked up with findField because these columns may be absent from the list.
        for (const char *no : {"ISBill", "ISOrder"})
            if (Field *f = h.findField(QString::fromLatin1(no)))
                f->setAsBoolean(false);
        ++xwaiting;
    }
}

// Refuses changes to a saved ticket once money or goods have settled it. The tests run from the
// local ones to the server's count, so the call is made only when the others have passed.
void PosTicketRules::headerEditing(frames::document::DocModel &)
{
    // A line's save re-saves the header it has already checked.
    if (Busy2)
        return;
    if (!doc.pNewRecord)
        clientui::RequireEditRight(doc.type().screenKey);
    const data::DataSet &l = doc.db2;
    if (l.isActive() && !l.isEmpty() && moneyOf(l, fld::Qty_in) > Currency())
        n47::RaiseError(msg(PosMsg::ReturnedLine));
    const data::DataSet &h = doc.db1;
    const Currency paid = moneyOf(h, fld::Amount_Cash) + moneyOf(h, fld::Amount_Credit);
    // Refuses at full payment: with 50 due, 50 paid is refused while 20 paid may still be edited.
    // A ticket of 0 with nothing paid passes.
    if (paid > Currency() && paid == moneyOf(h, fld::Net_cost))
        n47::RaiseError(msg(PosMsg::PaidOrReturned));
    // A re-save of a ticket a return points to would set its cash voucher to the lowered
    // amount and pay the refund out twice: it is asked of the server, not of the list.
    if (doc.currentTransId() != 0
        && dataaccess::RemoteDCount(
               QStringLiteral("Trans_pos_a"),
               doc.sqlText(
                   QStringLiteral("LiveReturns"),
                   {{QStringLiteral("transId"), doc.currentTransId()},
                    {QStringLiteral("storeId"), h.fieldByName(fld::Store_id)->asInteger()},
                    {QStringLiteral("station"), h.fieldByName(fld::Cashier_id)->asInteger()}}))
               > 0)
        n47::RaiseError(msg(PosMsg::PaidOrReturned));
}

// Stamps the touch till's order time and refuses a discount on a ticket without items. With items
// at 0, an amount of 0.50 passes, but a percentage of 0.50 is refused.
void PosTicketRules::beforeHeaderPost(frames::document::DocModel &)
{
    data::DataSet &h = doc.db1;
    if (touch()) {
        h.fieldByName(fld::Order_date)->setValue(h.fieldByName(fld::Trans_date)->value());
        h.fieldByName(fld::Order_time)->setAsInteger(nowHhmm());
    }
    // Without items there is nothing to discount (an amount up to 1 passes).
    if (moneyOf(h, fld::Items_cost) <= Currency()
        && (moneyOf(h, fld::Disc_b) > Currency()
            || moneyOf(h, fld::Disc_a) > Currency::fromUnits(1))) {
        const QScopedValueRollback<bool> done(Busy, true);
        // Cleared before the refusal, so that the header left open for correction no longer holds
        // the percentage or a stale net; the typed amount stays.
        h.fieldByName(fld::Net_cost)->setAsCurrency(Currency());
        h.fieldByName(fld::Disc_b)->setAsCurrency(Currency());
        n47::RaiseError(msg(PosMsg::BadDiscount));
    }
}

// Requires a store that exists on the server. A number of 0 or less is refused without asking it.
void PosTicketRules::checkHeader(frames::document::DocModel &)
{
    const Field *store = doc.db1.fieldByName(fld::Store_id);
    if (store->asInteger() <= 0
        || dataaccess::RemoteDCount(QStringLiteral("Stores"),
                                    doc.sqlText(QStringLiteral("StoreExists"),
                                                {{QStringLiteral("storeId"), store->asInteger()}}))
               == 0) {
        // Sent before the error is raised, since nothing after the raise would run.
        emit doc.focusStore();
        n47::RaiseError(msg(PosMsg::BadStore));
    }
}

// Finishes the header's money inside the save. The order matters: the extra cost is made
// non-negative, then tax and net are worked out from it, and the payments are posted last, against
// final totals.
void PosTicketRules::postHeader(frames::document::DocModel &model)
{
    frames::document::DocumentRules::postHeader(model);
    data::DataSet &h = doc.db1;
    // Held to the end, so that writing the extra cost or a cleared discount doesn't start the
    // field rules.
    const QScopedValueRollback<bool> done(Busy, true);
    if (moneyOf(h, fld::Extra_cost) < Currency())
        h.fieldByName(fld::Extra_cost)->setAsCurrency(Currency());
    workOutTaxAndNet();
    // The money paid, its vouchers and the cash box, in the same transaction.
    PostPayments(*this);
}

// Ends a payment after the save: receipt, then a new ticket, then the customer's points.
// paymentSaved stands before the early return and so runs for line re-saves too.
void PosTicketRules::afterHeaderPost(frames::document::DocModel &)
{
    paymentSaved(*this);
    // A line's save re-saves the header; an unpaid ticket stays on screen.
    if (!doc.headerSaved() || Busy2)
        return;
    // Read now because addTicket moves the header to another ticket, whose customer would be taken
    // instead.
    const int cust = shared::VarAsInt(doc.db1.fieldByName(fld::Cust_id)->value());
    if (paid()) {
        // The receipt prints after the commit: nothing of the server is held while it prints.
        if (printInvoice && receiptHook)
            receiptHook();
        // A negative due is money to give back: invDue of -3.50 gives 3.50. It must be taken
        // before addTicket, because newHeader clears invDue.
        const Currency change = invDue < Currency() ? -invDue : Currency();
        addTicket();
        lastChange = change;
        emit tillStateChanged();
    }
    if (touch() && cust > 0)
        dataaccess::UpdateCustPoints(cust);
}

// ---- totals and discounts

void PosTicketRules::headerEvent(frames::document::DocModel &model,
                                 frames::document::HeaderEvent event)
{
    if (event == frames::document::HeaderEvent::Calculating)
        calcHeader(model.db1);
}

// Works out what is still to be paid. Items 100, extra 5 and discount 10 give Gross2 95; with tax
// 14 and 60 paid in cash, Remainder is 49. Amounts already returned are taken off as well.
void PosTicketRules::calcHeader(data::DataSet &h)
{
    // Writing the fields below may ask for another calculation; the flag ends that inner call at
    // once.
    if (m_calcBusy)
        return;
    const QScopedValueRollback<bool> done(m_calcBusy, true);
    const Currency gross =
        moneyOf(h, fld::Items_cost) + moneyOf(h, fld::Extra_cost) - moneyOf(h, fld::Disc_a);
    h.fieldByName(u"Gross2")->setAsCurrency(gross);
    h.fieldByName(u"Remainder")
        ->setAsCurrency(gross + moneyOf(h, fld::TaxAmount) - moneyOf(h, fld::Amount_Cash)
                        - moneyOf(h, fld::Amount_Credit) - moneyOf(h, fld::AmountRejected));
    if (touch())
        calcTouchHeader(h);
}

// Copies the ticket's values to the touch till's column names. Runs last in calcHeader because
// Dues is read from the Remainder set there.
void PosTicketRules::calcTouchHeader(data::DataSet &h)
{
    const int transId = h.fieldByName(fld::Trans_id)->asInteger();
    h.fieldByName(fld::Order_Id)->setAsInteger(transId);
    h.fieldByName(fld::Bill_id)->setAsInteger(transId);
    h.fieldByName(u"Bill_date")->setValue(h.fieldByName(fld::Trans_date)->value());
    // The time of the calculation, not of the sale, so it moves on each time the header is
    // calculated.
    h.fieldByName(u"Bill_time")->setAsInteger(nowHhmm());
    h.fieldByName(fld::UserName)->setAsString(access::CurrentUser().User_name);
    h.fieldByName(fld::Total_cost)->setAsCurrency(moneyOf(h, fld::Net_cost));
    h.fieldByName(u"Dues")->setAsCurrency(moneyOf(h, u"Remainder"));
    h.fieldByName(fld::Credits)
        ->setAsCurrency(moneyOf(h, fld::Amount_Cash) + moneyOf(h, fld::Amount_Credit));
    h.fieldByName(u"Added_Tax_Perc")->setAsCurrency(moneyOf(h, fld::TaxPercent));
    h.fieldByName(u"Added_Tax_amount")->setAsCurrency(moneyOf(h, fld::TaxAmount));
    const int cust = shared::VarAsInt(h.fieldByName(fld::Cust_id)->value());
    h.fieldByName(u"CustNameA")->setAsString(customerName(cust, true));
    h.fieldByName(u"CustNameE")->setAsString(customerName(cust, false));
}

// A walk-in ticket, or a till whose customer list isn't open, gives an empty name.
QString PosTicketRules::customerName(int custId, bool arabic) const
{
    if (custId <= 0 || !q5_.isActive())
        return QString();
    return q5_
        .lookup(QStringLiteral("Cust_id"), {custId},
                arabic ? QStringLiteral("Cust_name") : QStringLiteral("Cust_nameE"))
        .toString();
}

// ---- the touch till's own steps

void PosTicketRules::applyCouponDiscount()
{
    // Asks for the discount that the customer or coupon earns on the present items and enters it
    // in the header, which must be in edit. No answer leaves the discount as it is.
    data::DataSet &h = doc.db1;
    const int cust = shared::VarAsInt(h.fieldByName(fld::Cust_id)->value());
    bool number = false;
    int coupon = h.fieldByName(fld::couponNo)->asString().trimmed().toInt(&number);
    if (!number)
        coupon = 0;
    // A walk-in ticket without a coupon has no class to ask about.
    if (cust <= 0 && coupon <= 0)
        return;
    Currency amount;
    double percent = 0;
    if (!dataaccess::CustClassDiscount(qMax(cust, 0), amount, percent, moneyOf(h, fld::Items_cost),
                                       Currency(), coupon, doc.currentTransId()))
        return;
    // The header's discount rule keeps the other half of the pair in step.
    if (amount > Currency())
        h.fieldByName(fld::Disc_a)->setAsCurrency(amount);
    else if (percent > 0)
        h.fieldByName(fld::Disc_b)->setAsCurrency(Currency::fromDouble(percent));
}

void PosTicketRules::refreshPoints()
{
    if (!doc.hasHeader())
        return;
    const int cust = shared::VarAsInt(doc.db1.fieldByName(fld::Cust_id)->value());
    if (cust > 0)
        dataaccess::UpdateCustPoints(cust);
}

// Applies the customer or coupon discount again after the lines have changed, and clears a
// discount that now exceeds the ticket. A header being edited is left alone, as its open values
// would be mixed with these.
void PosTicketRules::recalcInvoiceTotals()
{
    data::DataSet &h = doc.db1;
    if (!doc.hasHeader() || h.isEditing() || Busy2)
        return;
    const bool hasCoupon = h.fieldByName(fld::couponNo)->asString().trimmed().toInt() > 0;
    const bool hasCustomer = shared::VarAsInt(h.fieldByName(fld::Cust_id)->value()) > 0;
    // The server's totals stand for a walk-in ticket whose net due is not below 0.
    if (!hasCoupon && !hasCustomer && moneyOf(h, fld::Net_cost) >= Currency())
        return;
    const Currency discA = moneyOf(h, fld::Disc_a);
    // Must be set before edit(): headerEditing then skips its refusals, and afterHeaderPost
    // neither prints nor starts a new ticket. Busy stays off, because the discount rule still has
    // to keep amount and percentage in step.
    const QScopedValueRollback<bool> done(Busy2, true);
    h.edit();
    applyCouponDiscount();
    const Currency net =
        moneyOf(h, fld::Items_cost) + moneyOf(h, fld::Extra_cost) - moneyOf(h, fld::Disc_a);
    // Items of 10 with a discount of 15 leave -5, so the discount goes. The zero net is
    // provisional: postHeader works it out again from the cleared discount.
    if (net < Currency()) {
        const QScopedValueRollback<bool> calm(Busy, true);
        for (const char *zero : {"Net_cost", "Disc_a", "Disc_b"})
            h.fieldByName(QString::fromLatin1(zero))->setAsCurrency(Currency());
    }
    // Nothing has changed, so the edit is dropped and the server is spared a save.
    if (moneyOf(h, fld::Disc_a) == discA && net >= Currency()) {
        h.cancel();
        return;
    }
    h.post();
}

// Adds one of an item, as a button press does. The ticket is created and saved first if needed;
// then an existing line of the item is raised, or a new or already open line takes the code with
// quantity 1.
bool PosTicketRules::addItemToTicket(const QString &code)
{
    data::DataSet &h = doc.db1;
    data::DataSet &l = doc.db2;
    if (!doc.hasHeader())
        addTicket();
    if (h.isEditing())
        h.post();
    // A line hangs on the ticket's number, so a ticket without one can't take it.
    if (!doc.hasHeader() || doc.currentTransId() == 0)
        return false;
    if (!l.isEditing()) {
        // With no line open, the line of this item takes one more.
        if (!l.isEmpty() && l.locate(QStringLiteral("Item_id"), code)) {
            l.edit();
            // A line of 2 becomes 3, and saving it runs the same checks as a typed line.
            l.fieldByName(fld::Qty)->setAsCurrency(moneyOf(l, fld::Qty) + Currency::fromUnits(1));
            try {
                l.post();
            } catch (const std::exception &) {
                // Takes the line out of edit before passing the error on; otherwise the next press
                // would find an open line and write its item over this one.
                l.cancel();
                throw;
            }
            return true;
        }
        l.append();
    }
    Field *item = l.fieldByName(fld::Item_id);
    // Writing the same code again would only start the item rule a second time.
    if (item->asString() != code)
        item->setAsString(code);
    // A code the item rule did not take as typed (one that reads as a structured barcode) is
    // still this item: a button names items only.
    if (l.fieldByName(fld::Unit_id)->asInteger() <= 0)
        entry.pricing.itemEntered();
    // Set after the item, so that the quantity is entered on a line whose item and unit are
    // already known.
    l.fieldByName(fld::Qty)->setAsCurrency(Currency::fromUnits(1));
    return entry.saveTyped();
}

// Puts the header into edit if needed and leaves it there; saving is up to the caller. Writing
// Cust_id starts the customer discount rule set in dataOpened.
void PosTicketRules::setOrderCustomer(int custId)
{
    if (custId <= 0 || !doc.hasHeader())
        return;
    data::DataSet &h = doc.db1;
    if (!h.isEditing())
        h.edit();
    h.fieldByName(fld::Cust_id)->setAsCurrency(Currency::fromUnits(custId));
}

// An answer of 0 or less means nobody was chosen and leaves the ticket unchanged.
bool PosTicketRules::pickOrderCustomer()
{
    const int cust = int(stock::PickCustomer(false).toDouble());
    if (cust <= 0)
        return false;
    setOrderCustomer(cust);
    return true;
}

bool PosTicketRules::newOrderCustomer()
{
    const Currency made = stock::EditCustomer();
    // -1 is the answer for no customer made.
    if (made == Currency::fromUnits(-1))
        return false;
    // Read again before the customer is set, so that customerName finds the new name when the
    // header is calculated.
    dataaccess::OpenQuery(q5_, doc.type().provider("Q5"),
                          doc.sqlText(QStringLiteral("Customers")));
    setOrderCustomer(int(made.toDouble()));
    return true;
}

// Sets one of the order's marks on the server. A mark already set is left alone, so a repeated
// press sends nothing.
void PosTicketRules::markOrder(OrderMark mark)
{
    if (!doc.hasHeader())
        return;
    // Both lists are indexed by the value of OrderMark, so their order must follow the enum's and
    // the two must stay in step.
    static const char *const column[] = {"Delivered", "AssignToDriver", "PayedToCashier"};
    static const char *const text[] = {"MarkDelivered", "MarkAssigned", "MarkPayed"};
    const int i = int(mark);
    data::DataSet &h = doc.db1;
    if (h.fieldByName(QString::fromLatin1(column[i]))->asBoolean())
        return;
    dataaccess::RemoteExec(doc.sqlText(
        QString::fromLatin1(text[i]),
        {{QStringLiteral("type"), 7}, {QStringLiteral("transId"), doc.currentTransId()}}));
    // The mark was written past the open list, which is therefore read again; the number is kept
    // first because the refresh may move to another ticket.
    const int ticket = doc.currentTransId();
    refreshList();
    showTicket(ticket);
}

// Deletes the ticket's lines one by one in a single transaction after asking, so either all go or
// none. An open line is discarded and an open header saved beforehand, since neither may be in
// edit during the deletions.
bool PosTicketRules::deleteAllLines()
{
    if (!doc.hasHeader() || !doc.hasLines())
        return false;
    if (!n47::Sure(n47::IsRightToLeft() ? QStringLiteral("حذف كل العناصر ")
                                        : QStringLiteral("Delete All Items")))
        return false;
    data::DataSet &h = doc.db1;
    data::DataSet &l = doc.db2;
    if (l.isEditing())
        l.cancel();
    if (h.isEditing())
        h.post();
    const int ticket = doc.currentTransId();
    m_deletingAll = true;
    const QString error = dataaccess::inTransaction([&] {
        l.first();
        // Each deletion leaves a remaining line current, so the loop ends when the list is empty.
        while (!l.isEmpty())
            l.deleteRecord();
    });
    // Both flags are reset on success and failure alike; a leftover m_lineChanged would set off a
    // recalculation at the next totals signal.
    m_deletingAll = false;
    m_lineChanged = false;
    if (!error.isEmpty()) {
        // Nothing went: the ticket and its lines as the server holds them.
        doc.refresh();
        showTicket(ticket);
        n47::ShowError(error);
        return false;
    }
    // The single recalculation that stands in for those held back during the loop.
    recalcInvoiceTotals();
    emit tillStateChanged();
    return true;
}

// Sets the header's tax and net from its items, discount and extra cost. It is called while typing
// and again in postHeader, so the saved figures don't depend on which field was changed last.
void PosTicketRules::workOutTaxAndNet()
{
    // VAT on the discounted items and the extra cost, at the ticket's own rate; no rounding. A
    // discount that would leave less than nothing due is cleared, as the line calls clear it.
    data::DataSet &h = doc.db1;
    const shared::TicketTotals t = shared::ticketTotals(
        moneyOf(h, fld::Items_cost), {moneyOf(h, fld::Disc_a), moneyOf(h, fld::Disc_b)},
        moneyOf(h, fld::Extra_cost), moneyOf(h, fld::TaxPercent));
    if (t.discount.Disc_a != moneyOf(h, fld::Disc_a)) {
        // Amount and percentage are replaced together; without the flag, writing the first would
        // start discountChanged and recompute the second.
        const QScopedValueRollback<bool> done(Busy, true);
        h.fieldByName(fld::Disc_a)->setAsCurrency(t.discount.Disc_a);
        h.fieldByName(fld::Disc_b)->setAsCurrency(t.discount.Disc_b);
    }
    h.fieldByName(fld::TaxAmount)->setAsCurrency(t.TaxAmount);
    h.fieldByName(fld::Net_cost)->setAsCurrency(t.Net_cost);
}

// Keeps discount amount and percentage in step. On items of 200, an amount of 30 gives 15 percent,
// and 10 percent gives an amount of 20.
void PosTicketRules::discountChanged(bool amountChanged)
{
    if (Busy)
        return;
    data::DataSet &h = doc.db1;
    const Currency items = moneyOf(h, fld::Items_cost);
    // Without items there is no base to divide by, so both halves stay as typed; beforeHeaderPost
    // judges them at the save.
    if (items <= Currency())
        return;
    // Stops the write to the other half from coming back here and recomputing the value just
    // typed.
    const QScopedValueRollback<bool> done(Busy, true);
    const Currency hundred = Currency::fromUnits(100);
    if (amountChanged)
        h.fieldByName(fld::Disc_b)->setAsCurrency(moneyOf(h, fld::Disc_a) * hundred / items);
    else
        h.fieldByName(fld::Disc_a)->setAsCurrency(items * moneyOf(h, fld::Disc_b) / hundred);
    // The clerk sees what the discount leaves due while he types it, not only once it is saved.
    if (h.isEditing())
        workOutTaxAndNet();
}

} // namespace norvane::pos

#include "moc_PosTicketModel.cpp"
