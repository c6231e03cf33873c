#pragma once
// A money voucher type's own steps and options where the frame's do not fit: its new voucher,
// checks, calculated fields and what follows a save; its pickers; whether its vouchers stand
// against an opening balance; and the layout of a type with its own table (columns, boxes and
// lists). Every function has the frame's behaviour; an area overrides what its vouchers do
// differently. The model makes its rules from its type (MoneyVoucherType::rules) and owns
// them. The steps run outside the save's transaction, so each may ask and refuse.
//
//   class ReceiptRules : public VoucherRules {
//       using VoucherRules::VoucherRules;
//       Currency pickParty() override { return stock::PickCustomer(true); }
//   };
//   type.rules = [](MoneyVoucherModel &v) { return std::make_unique<ReceiptRules>(v); };
#include "platform/core/Currency.h"

#include <QString>
#include <QStringList>

namespace norvane::frames::vouchers {

class MoneyVoucherModel;

// What a voucher linked to no invoice stands against.
enum class OpeningRule {
    None,    // an invoice is required (message 116 without one)
    Credits, // the party's Acc_Debits - Acc_Credits must be above 0; the amount adds to
             // Acc_Credits
    Debits   // the party's Acc_Credits - Acc_Debits must be above 0; the amount adds to Acc_Debits
};

// The voucher table's key, date, pay-mode and bank columns: Vouchers' unless the rules name
// their own table's (cVouchers: Voucher_type, Voucher_id, Voucher_date, Pay_method, Bank_id).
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

class VoucherRules
{
public:
    explicit VoucherRules(MoneyVoucherModel &voucher) : v(voucher) {}
    virtual ~VoucherRules();

    // ---- the steps of a voucher
    // Fills a new voucher after the frame's defaults.
    virtual void newVoucher() {}
    // The checks of a save: the frame's party, invoice and amount checks. A refusal throws
    // (n47::RaiseError, or the silent abort after a question answered No).
    virtual void check();
    // The calculated fields' names (text), and their values for the current record.
    virtual QStringList calcFields() const { return {}; }
    virtual void calc() {}
    // After the commit (the print), on the saved voucher.
    virtual void saved() {}
    // The window closes once the voucher is saved.
    virtual bool closesAfterSave() const { return false; }
    // User_id stays the creating user's when another user edits the voucher.
    virtual bool keepsCreator() const { return false; }
    // The Add, Edit and Delete guards refuse with "You do not have permission to do this task"
    // in place of the rights' own refusals.
    virtual bool taskRefusal() const { return false; }
    // What a voucher linked to no invoice stands against.
    virtual OpeningRule opening() const { return OpeningRule::None; }
    // The cash check weighs every pay mode, not only cash, on save and on deletion.
    virtual bool checksCashEveryMode() const { return false; }
    // Deletion goes to the server's DeleteVoucher; otherwise the row is removed here.
    virtual bool serverDeletes() const { return true; }

    // ---- the pickers: without its own, each shows "not available yet" and picks nothing
    // The party (-1 on cancel).
    virtual Currency pickParty();
    // The invoice among those the criteria select (0 on cancel).
    virtual int pickInvoice(const QString &criteria);
    // The cheque's bank (0 on cancel).
    virtual short pickBank();
    // The pay mode is picked from a search (pickPayMode, -1 on cancel) in a box beside its
    // name, in place of the drop list.
    virtual bool picksPayMode() const { return false; }
    virtual int pickPayMode() { return -1; }
    // The print's template opens in the designer (a Design button beside Print).
    virtual bool designs() const { return false; }
    virtual void design(int transId) { Q_UNUSED(transId) }

    // ---- the layout of a type with its own table
    // The texts and labels, where two screens share one screen key; empty: the screen key's.
    virtual QString textsName() const { return QString(); }
    virtual const VoucherColumns &columns() const;
    // The party's number box and its Arabic and English name fields, where they are not the
    // list's lookups (MoneyVoucherType::partyLookupFields): calculated fields of the rules.
    virtual QStringList partyBoxes() const { return {}; }
    // More boxes below the party (below the amount without one), two a row, each under
    // "label." + its name; a calculated field's box is read-only.
    virtual QStringList extraFields() const { return {}; }
    // The name of the SQL text (Item_id, Name_a, Name_e) whose drop list, bound to the extra
    // field, shows it; empty: a plain box.
    virtual QString extraList(const QString &field) const
    {
        Q_UNUSED(field)
        return QString();
    }
    // The voucher's time (columns().time) is picked on the screen, not only shown.
    virtual bool timeTyped() const { return false; }
    // The amount is typed in whole units: its box ignores the "." key.
    virtual bool wholeAmount() const { return false; }
    // The remarks box is laid out (a type that writes the remarks itself has none).
    virtual bool remarksBox() const { return true; }
    // The cheque's bank is a drop list of the banks bound to the bank column, not the picker.
    virtual bool bankList() const { return false; }

protected:
    MoneyVoucherModel &voucher() const { return v; }

private:
    MoneyVoucherModel &v;
};

} // namespace norvane::frames::vouchers
