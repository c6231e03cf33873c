#pragma once
// The point-of-sale ticket without its window: the rules of a sale ticket (Trans_pos_a type 7
// with its lines in Trans_pos_b) on the document frame, shared by the keyboard and the touch
// till. A ticket belongs to this machine's station (Cashier_id = CurrentPOSID); its number runs
// over every station and is taken inside the header save's transaction.
//
//   PosTicketModel t(PosScreen::Keyboard);
//   if (!t.open()) return;                   // rights, this station's newest tickets, a new one
//   t.rules.findById(12);                    // or by date, or by the customer in the remarks
//   t.doc.db1.edit();                        // refused when paid (18) or returned (16, 18)
//   t.doc.db1.fieldByName(fld::Disc_b)->setAsCurrency(Currency::fromUnits(10));
//   t.doc.db1.post();                        // checks, number, VAT, net due
//
// The list holds the station's newest 500 tickets; a find reaches older ones on the server and
// opens the list there. Whether a return points to a ticket comes with the list ("Returns").
#include "client/frames/document/DocModel.h"
#include "client/frames/document/DocumentRules.h"
#include "client/pos/PosLineEntry.h"
#include "client/pos/PosLineKeys.h"
#include "client/pos/PosPayment.h"
#include "common/shared/FieldNames.h"
#include "platform/core/Currency.h"

#include <QObject>

#include <functional>
#include <optional>

namespace norvane::pos {

// Message numbers of the ticket's texts.
namespace PosMsg {
enum : int {
    NotFound = 1,
    BadDiscount = 10,
    BadBatch = 11,
    BadUnit = 12,
    BadQty = 13,
    BadPrice = 14,
    CreditLimit = 15,
    ReturnedLine = 16,
    PaidOrReturned = 18,
    GoTo = 111,
    FindById = 112,
    FindByDate = 115,
    FindByCustomer = 116,
    PaidAboveNet = 119,
    CheckPrinter = 120,
    BadStore = 121,
    DeleteWithLines = 122,
    ConfirmDelete = 123,
    NegativeCash = 131,
};
}

// The two tills over the one ticket model.
enum class PosScreen { Keyboard, Touch };

// The rights and texts key of each till: "Pos_Invoice", "Pos_Invoice_Touch".
QString PosScreenKey(PosScreen screen);

// Type 7 of Trans_pos_a/Trans_pos_b with PosTicketRules: "PosInvoice" on "Pos_Invoice" for the
// keyboard till, "PosInvoiceList" on "Pos_Invoice_Touch" for the touch till.
frames::document::DocType PosTicketType(PosScreen screen = PosScreen::Keyboard);

// How many of the station's newest tickets the list holds.
inline constexpr int TicketListSize = 500;

class PosTicketRules : public QObject, public frames::document::DocumentRules
{
    Q_OBJECT
public:
    PosTicketRules(frames::document::DocModel &doc, PosScreen screen);

    frames::document::DocModel &doc;
    const PosScreen screen;

    // The till's state.
    QString POS_Cri; // "(POS_ID=<station>)": the station filter of the cash box
    Currency invDue; // the change to hand back (payments)
    // The payment the header's save made, shown once the save committed.
    std::optional<PaidTicket> paidAnswer;
    // The change handed back on the ticket paid last (0: none), shown on the next ticket until
    // a line of it is saved: the paid ticket leaves the screen at once.
    Currency lastChange;
    bool Busy = false;  // guard of the totals and discount handlers
    bool Busy2 = false; // a line's save is saving the header
    int LastCashId = 0; // payment vouchers that became empty, deleted after the save
    int LastCreditId = 0;
    short LastCashPOSID = 0;
    short LastCreditPOSID = 0;
    bool printInvoice = true; // "Print invoice": a paid ticket's receipt prints after its save
    bool preview = false;     // "Preview": the receipt is shown instead of printed
    // The receipt of the ticket on screen, printed after a paid ticket's save when
    // printInvoice is on (the keyboard till's receipt; null: none).
    std::function<void()> receiptHook;
    // Print [F10] on an unpaid ticket was pressed once: the warning glyph shows.
    bool warningShown = false;
    // The tickets started since the screen opened (touch till).
    int xwaiting = 0;

    QString msg(int id) const { return doc.msg(id); }
    short station() const;

    // ---- the till's steps
    // Opening: the station filter, the data and a new ticket (saved at once when it has a
    // store), or the ticket pTrans_id; then the station is marked not active. False when the
    // screen must not open (the reason was shown).
    bool open();
    // Add: a new ticket, saved at once when it has a store; a station never holds two empty
    // tickets of one day (the empty one is shown instead).
    void addTicket();
    // Delete: a saved ticket without lines is removed; one with lines is refused (122).
    void deleteTicket();
    // Refresh: the list read again, on the same ticket.
    void refreshList();
    // The window closes: an unsaved new ticket leaves nothing behind.
    void closing();
    // "Deleter All" (touch till): after the question, every line deleted through the line
    // rules in one transaction: all go, or none (the refusal shown). False when nothing went.
    bool deleteAllLines();
    // Puts an item on the ticket as a button press does (touch till): with no line open, a
    // line of the item has its quantity raised by 1; otherwise the open line (or a new one)
    // takes the item at quantity 1 and is saved, and the next line starts. A ticket is started
    // first when there is none. False when the line was refused (the reason shown).
    bool addItemToTicket(const QString &code);
    // The coupon or the customer's class discount on the header (touch till), which must be
    // in edit; a walk-in ticket without a coupon asks nothing.
    void applyCouponDiscount();
    // The customer's loyalty points refreshed (touch till); nothing for a walk-in ticket.
    void refreshPoints();
    // Customer names by number, for the header's names (touch till).
    data::DataSet q5_;

    // ---- the Order Data box of the touch till (kept hidden on its screen)
    // The customer goes on the ticket (the header put into edit): his names, class discount
    // and points follow him.
    void setOrderCustomer(int custId);
    // "...": a customer picked (the new-customer button allowed); false when none was.
    bool pickOrderCustomer();
    // "New": the new-customer card; unless cancelled the customers are read again and the
    // one made goes on the ticket.
    bool newOrderCustomer();
    // The delivery marks the "..." buttons set on the server when off, the ticket then read
    // again.
    enum class OrderMark { Delivered, AssignToDriver, PayedToCashier };
    void markOrder(OrderMark mark);
    // The find menu; false (message 1 shown) when the station has no such ticket.
    bool findById(int transId);
    bool findByDate(int date);
    bool findByCustomer(const QString &text);

    // ---- what the window shows
    // Returns point to the ticket (from the list statement).
    bool rejected() const;
    // "Not paid": nothing paid on a ticket with lines.
    bool notPaidShown() const;
    // The return button: something paid.
    bool returnShown() const;
    // The line toolbar: a live ticket, or one with returns.
    bool lineToolbarEnabled() const;
    // The store cannot change once the ticket has lines.
    bool storeLocked() const;

    // ---- the frame's fixed points
    void opening(frames::document::DocModel &doc) override;
    void opened(frames::document::DocModel &doc) override;
    clientui::SqlValues headerTextValues(const frames::document::DocModel &doc) const override;
    void dataOpened(frames::document::DocModel &doc) override;
    void newHeader(frames::document::DocModel &doc) override;
    void headerEditing(frames::document::DocModel &doc) override;
    void beforeHeaderPost(frames::document::DocModel &doc) override;
    void checkHeader(frames::document::DocModel &doc) override;
    void postHeader(frames::document::DocModel &doc) override;
    // A saved ticket with something paid: its receipt when asked for, then a new ticket.
    void afterHeaderPost(frames::document::DocModel &doc) override;
    void headerEvent(frames::document::DocModel &doc,
                     frames::document::HeaderEvent event) override;
    bool deleteDocument(frames::document::DocModel &doc) override;
    bool deleteOnServer(frames::document::DocModel &doc) override;
    // The lines (PosLineEntry) and their keys.
    frames::document::DocumentLines *lines() override { return &m_keys; }
    void linesOpened(frames::document::DocModel &doc) override;
    void lineInserting(frames::document::DocModel &doc) override;
    void lineDefaults(frames::document::DocModel &doc) override;
    void lineEditChecks(frames::document::DocModel &doc) override;
    void lineDeleting(frames::document::DocModel &doc) override;
    void checkLine(frames::document::DocModel &doc) override;
    bool saveLineItself(frames::document::DocModel &doc) override;
    bool deleteLineItself(frames::document::DocModel &doc) override;
    void lineShown(frames::document::DocModel &doc) override;
    void lineGone(frames::document::DocModel &doc) override;
    void calcLine(frames::document::DocModel &doc) override;

    // The ticket's lines: entry, pricing, checks and the one call of each save.
    PosLineEntry entry;

signals:
    // Labels, buttons and the store box may show differently.
    void tillStateChanged();

private:
    bool touch() const { return screen == PosScreen::Touch; }
    void calcHeader(data::DataSet &h);
    void calcTouchHeader(data::DataSet &h);
    // After a line's save or deletion (touch till): the coupon discount again; the header is
    // saved when it changed, or when the net due went below 0.
    void recalcInvoiceTotals();
    // The VAT of the line from its item's facts, before the line's checks (touch till).
    void setLineVat();
    QString customerName(int custId, bool arabic) const;
    void discountChanged(bool amountChanged);
    // TaxAmount and Net_cost of the header from its items, discount and extra cost.
    void workOutTaxAndNet();
    // Locates a ticket of this station, opening the list there when it is older than the list.
    bool showTicket(int transId);
    int lookupTicket(const QString &criteriaName, const clientui::SqlValues &values) const;

    bool paid() const;

    PosLineKeys m_keys{entry};
    int m_linesOf = -1;    // the ticket whose items' facts the entry holds
    int m_top = 0;         // the newest number the list holds; 0: the newest of all
    int m_emptyTicket = 0; // the station's empty ticket of today that a new one gave way to
    bool m_calcBusy = false;
    bool m_lineChanged = false; // a line's save or deletion waits for the totals' recalculation
    bool m_deletingAll = false;
};

// The rules with their frame model, for the tills and their tests.
struct PosTicketModel {
    explicit PosTicketModel(PosScreen screen = PosScreen::Keyboard, int transId = 0);
    bool open() { return rules.open(); }
    frames::document::RuledDocModel<PosTicketRules> doc;
    PosTicketRules &rules;
};

} // namespace norvane::pos
