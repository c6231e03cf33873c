#pragma once
// What sets one kind of money voucher apart on the money voucher frame: its type and names,
// texts and providers, whose ledger it moves and which amount it records, its pay modes, the
// invoice it may settle, the cash box and opening-balance rules, and the pickers and print the
// business area hands in (the frame includes no business area). Each voucher screen fills one
// of these; MoneyVoucherModel and MoneyVoucherScreen do the rest.
//
//   MoneyVoucherType t;
//   t.transType = 0; t.commandName = "CustPay"; t.screenKey = "Cust_Pay";
//   t.party = Party::Customer; t.amount = AmountSide::Credits; t.sourceType = 7;
//   t.hooks.pickParty = [](bool active) { return stock::PickCustomer(active); };
#include "client/frames/vouchers/VoucherMoney.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace norvane::frames::vouchers {

// The pay modes of Pay_mode (LPayMethod).
enum class PayMode { Cash = 0, Cheque = 1, Card = 2 };

// The amount a voucher records.
enum class AmountSide {
    Credits,  // Credits > 0, Debits 0
    Debits,   // Debits > 0, Credits 0
    OneOfBoth // exactly one of Debits and Credits above 0: an adjustment
};

// What a voucher linked to no invoice stands against.
enum class OpeningRule {
    None,    // an invoice is required (message 116 without one)
    Credits, // the party's Acc_Debits - Acc_Credits must be above 0; the amount adds to
             // Acc_Credits
    Debits   // the party's Acc_Credits - Acc_Debits must be above 0; the amount adds to Acc_Debits
};

// How a window holds the type's vouchers.
enum class VoucherWindow {
    List,  // every voucher of the type, one at a time: moves, go-to and deletion
    Single // one voucher, or a new one, read by the SQL text "Voucher" (":transId", and
           // ":station" with a station column): no list, moves, go-to or deletion; the window
           // keeps its laid-out size
};

// What the business area lends the frame. An empty picker shows "not available yet".
struct MoneyVoucherHooks {
    std::function<Currency(bool activeOnly)> pickParty;      // -1 on cancel
    std::function<int(const QString &criteria)> pickInvoice; // 0 on cancel
    std::function<short(bool activeOnly)> pickBank;          // 0 on cancel
    std::function<void(int transId)> print;
    std::function<void(int transId)> design; // set: the window has a Design button
    // The pay mode picked from a search (-1 on cancel) in a box beside its name, in place of
    // the drop list.
    std::function<int()> pickPayMode;
};

// One side of a voucher's save: the stored voucher before it, or the voucher as it is saved.
struct VoucherSide {
    bool exists = false; // false: no voucher on this side (a new one, or a deletion)
    int date = 0;
    int station = 0;
    Currency debits, credits;
    Currency party = Currency::fromUnits(-1); // the voucher's party, -1 when none
    PayMode payMode = PayMode::Cash;
    int user = 0; // the voucher's User_id
};

// A box's change from `before` to `after` as its postings: the new amounts and the stored ones
// taken back, the posting that raises the box first, so that a change whose end is not
// negative is never refused half-way (a deposit's new amount before its old one is taken back,
// a draw's old amount given back before the new one is taken out). Each posting is one side
// with the signed amounts to add.
void postRaisingFirst(const VoucherSide &before, const VoucherSide &after,
                      const std::function<void(const VoucherSide &posting)> &post);

// A box of the type's own that the voucher fills or empties (a point-of-sale station's box),
// in place of the frame's cash box: its check, postings, deletion and balance. Each runs inside
// the save's or the deletion's one transaction.
struct VoucherBox {
    // True when the box holds the change from `before` to `after`.
    std::function<bool(int transType, const VoucherSide &before, const VoucherSide &after)> holds;
    // Posts the change; a refused posting throws the ledger's text.
    std::function<void(int transType, const VoucherSide &before, const VoucherSide &after)> post;
    // Deletes the stored voucher of that station at the server, its cash taken back; throws
    // the server's text on a refusal.
    std::function<void(int transType, int transId, int station)> remove;
    // The station's box at the end of a date.
    std::function<Currency(int date, int station)> balance;
    // This machine's station: a new voucher's, and the one whose numbers the finds and prints
    // mean.
    std::function<int()> station;

    bool isSet() const { return bool(post); }
};

// The voucher table's key, date, pay-mode and bank columns: Vouchers' unless the type names
// its own table's (cVouchers: Voucher_type, Voucher_id, Voucher_date, Pay_method, Bank_id).
struct VoucherColumns {
    QString type = QStringLiteral("Trans_type");
    QString id = QStringLiteral("Trans_id");
    QString date = QStringLiteral("Trans_Date");
    QString payMode = QStringLiteral("Pay_mode");
    QString bank = QStringLiteral("Bank_ID");
    QString time; // the voucher's time as hhmm; empty: the table has none
    // The dates (the voucher's and the cheque's) have Hijri twins, the names with "H": each
    // shows in its own box with its own calendar button.
    bool hijriTwins = false;
};

class MoneyVoucherModel;

// A type's own steps where the frame's do not fit (an employee custody voucher's checks and
// defaults). Each runs outside the save's transaction, so it may ask and refuse.
struct MoneyVoucherRules {
    // Fills a new voucher after the frame's defaults.
    std::function<void(MoneyVoucherModel &)> newVoucher;
    // The checks of a save, in place of the frame's party, invoice and amount checks; a refusal
    // throws (n47::RaiseError, or the silent abort after a question answered No).
    std::function<void(MoneyVoucherModel &)> check;
    // The calculated fields' names (text) and their values for the current record.
    QStringList calcFields;
    std::function<void(MoneyVoucherModel &)> calc;
    // After the commit (the print), on the saved voucher.
    std::function<void(MoneyVoucherModel &)> saved;
    // The window closes once the voucher is saved.
    bool closesAfterSave = false;
    // User_id stays the creating user's when another user edits the voucher.
    bool keepsCreator = false;
    // The Add, Edit and Delete guards refuse with "You do not have permission to do this task".
    bool taskRefusal = false;
};

struct MoneyVoucherType {
    int transType = 0;   // Vouchers.Trans_type
    VoucherWindow window = VoucherWindow::List;
    QString commandName; // the opener's command and the window's name: "VendorPay"
    QString screenKey;   // rights, texts and labels: "Vendor_Pay"
    // The texts and labels, where two screens share one screen key; empty: the screen key's.
    QString textsName;
    // The server's names of the lists: the vouchers, the parties, the banks, and the vouchers
    // read again by Refresh.
    QString listProvider, partiesProvider, banksProvider, refreshProvider;

    Party party = Party::Vendor;
    QString partyField;            // "Vendor_id"
    QString partyTable;            // "Vendors"
    QStringList partyColumns;      // the list's code, Arabic and English name columns
    QStringList partyLookupFields; // the voucher's lookup fields of those columns
    bool partyActiveOnly = false;  // the party picker lists active parties only
    // The party's number box and its Arabic and English name fields, where they are not the
    // list's lookups (partyLookupFields): calculated fields of the type's rules.
    QStringList partyBoxes;
    // More boxes below the party (below the amount without one), two a row, each under
    // "label." + its name; a calculated field's box is read-only.
    QStringList extraFields;
    // The extra fields shown as drop lists bound to them: the field and the name of the SQL
    // text that fills it (Item_id, Name_a, Name_e).
    QHash<QString, QString> extraLists;
    // The voucher's time (columns.time) is picked on the screen, not only shown.
    bool timeTyped = false;
    // The amount is typed in whole units: its box ignores the "." key.
    bool wholeAmount = false;
    // The remarks box is laid out (a type that writes the remarks itself has none).
    bool remarksBox = true;
    // The cheque's bank is a drop list of the banks bound to the bank column, not the picker.
    bool bankList = false;

    AmountSide amount = AmountSide::Credits;
    QList<PayMode> payModes; // the modes a voucher may be saved with; empty: no pay mode
    bool cardPanel = true;   // the card panel is laid out (a mode 2 without one is refused)

    int sourceType = 5; // Source_type of the invoice a voucher settles
    OpeningRule opening = OpeningRule::None;
    bool storesSourceStore = false; // an invoice picked writes its Store_Id to Source_Store_id
    int invoiceSign = -1;           // the invoice's Amount moves by sign x (Credits - Debits)
    bool remarkRequired = false;    // message 14 without a remark
    // Collect_id's list: its SQL text name, key and Arabic and English name columns; empty: none.
    QStringList collectorList;

    // The voucher passes through the cash box (when cash); null: never.
    std::function<bool()> cashBox;
    // The cash check weighs every pay mode, not only cash, on save and on deletion.
    bool cashCheckEveryMode = false;
    // Deletion goes to the server's DeleteVoucher; otherwise the row is removed here.
    bool serverDeletes = true;
    // The fields a new voucher starts with besides the frame's own.
    QVariantMap newValues;

    MoneyVoucherHooks hooks;

    // The table the vouchers live in, and its columns.
    QString table = QStringLiteral("Vouchers");
    VoucherColumns columns;
    MoneyVoucherRules rules;
    // The column of the voucher's station: numbers run per type and station, and a voucher is
    // found by its number and station. Empty: one numbering per type.
    QString stationField;
    VoucherBox box;
    // The frame's message numbers (MoneyVoucherMsg) this type's table holds under other numbers.
    QHash<int, int> messageIds;
};

} // namespace norvane::frames::vouchers
