#pragma once
// What describes one kind of money voucher on the money voucher frame: its type and names,
// texts and providers, whose ledger it moves and which amount it records, its pay modes, the
// invoice it may settle, its table, box and print, and the rules the business area hands in
// (the frame includes no business area). Each voucher screen fills one of these;
// MoneyVoucherModel and MoneyVoucherScreen do the rest.
//
//   MoneyVoucherType t;
//   t.transType = 0; t.commandName = "CustPay"; t.screenKey = "Cust_Pay";
//   t.party = Party::Customer; t.amount = AmountSide::Credits; t.sourceType = 7;
//   t.rules = [](MoneyVoucherModel &v) { return std::make_unique<ReceiptRules>(v); };
#include "client/frames/vouchers/VoucherBox.h"
#include "client/frames/vouchers/VoucherMoney.h"
#include "client/frames/vouchers/VoucherRules.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace norvane::frames::vouchers {

class MoneyVoucherModel;

// The amount a voucher records.
enum class AmountSide {
    Credits,  // Credits > 0, Debits 0
    Debits,   // Debits > 0, Credits 0
    OneOfBoth // exactly one of Debits and Credits above 0: an adjustment
};

// How a window holds the type's vouchers.
enum class VoucherWindow {
    List,  // every voucher of the type, one at a time: moves, go-to and deletion
    Single // one voucher, or a new one, read by the SQL text "Voucher" (":transId", and
           // ":station" with a station column): no list, moves, go-to or deletion; the window
           // keeps its laid-out size
};

struct MoneyVoucherType {
    int transType = 0; // Vouchers.Trans_type
    VoucherWindow window = VoucherWindow::List;
    QString commandName; // the opener's command and the window's name: "VendorPay"
    QString screenKey;   // rights, texts and labels: "Vendor_Pay"
    // The server's names of the lists: the vouchers, the parties, the banks, and the vouchers
    // read again by Refresh.
    QString listProvider, partiesProvider, banksProvider, refreshProvider;

    Party party = Party::Vendor;
    QString partyField;            // "Vendor_id"
    QString partyTable;            // "Vendors"
    QStringList partyColumns;      // the list's code, Arabic and English name columns
    QStringList partyLookupFields; // the voucher's lookup fields of those columns

    AmountSide amount = AmountSide::Credits;
    QList<PayMode> payModes; // the modes a voucher may be saved with; empty: no pay mode
    bool cardPanel = true;   // the card panel is laid out (a mode 2 without one is refused)

    int sourceType = 5;             // Source_type of the invoice a voucher settles
    bool storesSourceStore = false; // an invoice picked writes its Store_Id to Source_Store_id
    int invoiceSign = -1;           // the invoice's Amount moves by sign x (Credits - Debits)
    bool remarkRequired = false;    // message 14 without a remark
    // Collect_id's list: its SQL text name, key and Arabic and English name columns; empty: none.
    QStringList collectorList;

    // The voucher passes through the cash box (when cash); null: never.
    std::function<bool()> cashBox;
    // The fields a new voucher starts with besides the frame's own.
    QVariantMap newValues;

    // The print of a voucher; null: "not available yet".
    std::function<void(int transId)> print;

    // The table the vouchers live in (its columns are the rules').
    QString table = QStringLiteral("Vouchers");
    // The type's own rules, made for each model; null: the frame's (VoucherRules).
    std::function<std::unique_ptr<VoucherRules>(MoneyVoucherModel &)> rules;
    // The column of the voucher's station: numbers run per type and station, and a voucher is
    // found by its number and station. Empty: one numbering per type.
    QString stationField;
    // The type's own box in place of the frame's cash box; null: the frame's.
    std::shared_ptr<const VoucherBox> box;
    // The frame's message numbers (MoneyVoucherMsg) this type's table holds under other numbers.
    QHash<int, int> messageIds;
};

} // namespace norvane::frames::vouchers
