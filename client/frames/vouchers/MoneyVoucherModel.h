#pragma once
// The rules of a money voucher without its window: one row of the type's table (Vouchers by
// its Trans_type, or another table by its own columns: cVouchers) in the data set db. Its party,
// invoice, bank and date pickers with their guards, the checks of a save, and the save itself in
// one session transaction: the stored voucher's party ledger, cash box and invoice settlement (or
// opening balance) taken back, the row applied, the new ones posted. Deletion takes the same back
// in one session transaction, at the server (DeleteVoucher) or here, after the cash check.
//
//   MoneyVoucherModel pay(type);                  // the receipt's MoneyVoucherType
//   pay.load(0);                                  // a new voucher
//   pay.setParty(Currency::fromUnits(5)); pay.setInvoice(2);
//   pay.field("Credits")->setAsCurrency(amount);
//   pay.db().post();                              // checks, then the whole save or nothing
//
// Refusals show their message through the prompt service and end with the silent abort, so a
// refused save leaves the voucher in edit with what was typed.
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/vouchers/MoneyVoucherType.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QObject>

#include <memory>

namespace norvane::dataaccess {
class DocumentTransaction;
}

namespace norvane::frames::vouchers {

// The messages every money voucher's table holds under these numbers.
enum class MoneyVoucherMsg : int {
    Deleted = 1,
    NotFound = 2,
    BadDate = 3,
    BadParty = 4,
    NotPartyInvoice = 6,
    InvoiceDeleted = 7,
    BadAmount = 8,
    BadCheque = 9,
    OneAmount = 9, // an adjustment: only a debit or a credit
    BadCard = 10,
    ConfirmDelete = 13,
    NoRemark = 14,
    Posted = 15,
    GoTo = 111,
    FindId = 112,
    FindPartyCode = 113,
    FindPartyName = 114,
    FindDate = 115,
    BadInvoice = 116,
    NegativeCash = 117,
};

class MoneyVoucherModel : public QObject
{
    Q_OBJECT
public:
    explicit MoneyVoucherModel(MoneyVoucherType type, QObject *parent = nullptr);
    ~MoneyVoucherModel() override;

    const MoneyVoucherType &type() const { return m_type; }
    // The type's rules, made for this model.
    const VoucherRules &rules() const { return *m_rules; }
    const QString &screenKey() const { return m_type.screenKey; }
    // The name of the screen's texts and labels.
    QString textsName() const;
    // The voucher table's columns (the rules').
    const VoucherColumns &columns() const { return m_rules->columns(); }
    int voucherType() const { return m_type.transType; }
    bool isAdjustment() const { return m_type.amount == AmountSide::OneOfBoth; }
    // One voucher, or a new one, with no list around it.
    bool isSingle() const { return m_type.window == VoucherWindow::Single; }
    // The field the amount box shows: Credits, or Debits for a voucher paying out.
    QString amountField() const;

    data::DataSet &db() { return m_db; }
    data::DataSource &source() { return m_ds; }
    data::Field *field(const QString &name) const { return m_db.findField(name); }

    // The message the frame knows by this number, under the type's own number for it.
    QString msg(MoneyVoucherMsg id) const;
    // The refusal shown for a voucher number the list does not hold.
    QString notFoundText(int transId) const;
    QString msg(int id) const;
    QString sql(const QString &name, const clientui::SqlValues &values = {}) const;

    // Opens the parties, banks and vouchers; stands on voucher transId (message 2 when absent)
    // or, for 0, on a new voucher. False when the vouchers cannot be read: the window closes.
    bool load(int transId);
    // Reads the vouchers again, deleted ones included, and stands on the same voucher; nothing
    // while a voucher is being typed.
    void refresh();

    int currentId() const;
    // The shown voucher's station (0 without a station column).
    int voucherStation() const;
    bool hasStation() const;
    // A voucher of this machine's station (every voucher without a station column).
    bool isOwnVoucher() const;
    // The type's box at the end of the shown voucher's date, never below 0 (0 without a box).
    Currency boxBalance() const;
    bool hasVoucher() const;
    bool isDeleted() const;
    bool isPosted() const;
    PayMode payMode() const;
    // The voucher's party, -1 when none is chosen.
    Currency partyId() const;
    // The voucher as stored before this edit (exists false for a new one), and as shown.
    VoucherSide storedSide() const;
    VoucherSide shownSide() const;

    // The pickers, each after the guards (deleted, posted, the Edit right); a choice puts the
    // voucher in edit. The setters are the pickers' second half.
    void pickParty();
    void pickInvoice();
    void pickBank();
    void pickDate();
    void pickPayMode();
    void setParty(Currency partyId);
    // The party whose code (the first of the party's columns) that is, else the party of that
    // number; refuses with BadParty when there is none (nothing for an empty code).
    void setPartyByCode(const QString &code);
    void setInvoice(int invoiceId);
    void setBank(int bankId);
    void setPayMode(int payMode);
    void setDate(int date);
    // A calendar button's pick: hint "0|Voucher_date" (Gregorian) or "1|Voucher_date" (Hijri)
    // names the calendar and the field; the calendar opens at the server's date. The field and
    // its Hijri twin (the name with "H") both get the date, each in its own calendar.
    void pickHintedDate(const QString &hint);
    void setHintedDate(const QString &hint, int date);
    // The voucher's time (hhmm) in the type's time column.
    void setTime(int hhmm);

    // The bank list's text of the voucher's bank: its id, a colon, a blank and its name in the
    // interface language; empty without a bank.
    QString bankText() const;
    // Asks the window to put the focus on the field's box (a refusal's field).
    void focusField(const QString &field) { emit focusRequested(field); }

    // The deletion steps; true when the voucher was deleted.
    bool deleteCurrent();

    // The find menu's steps; no match shows message 2 and keeps the voucher.
    bool findById(int transId);
    bool findByPartyCode(const QString &typed);
    bool findByPartyName(const QString &typed);
    bool findByDate(int date);

    void print();
    // The print's template in the designer, where the type has one.
    void design();

    // The interface language changed: the texts the voucher computes (names, balances, the
    // deleted mark) are computed again in it; a stored voucher is read again, one being typed
    // keeps what was typed.
    void languageChanged();

signals:
    // The voucher moved, was saved or changed its pay mode: the view shows its state again.
    void moved();
    // The vouchers were read again, with new fields: the view formats them before a voucher shows.
    void opened();
    // No voucher is left to show, or the voucher is saved in a window that then closes.
    void closeRequested();
    void focusRequested(const QString &field);
    // The checks of a save passed; its transaction begins next.
    void saveChecked();

private:
    friend class VoucherRules; // the frame's checks are the rules' default
    const clientui::ScreenTexts &screenTexts() const;
    void keepDateTwins(data::DataSet &db);
    bool m_settingTwin = false;
    void openLists();
    void addLookupFields();
    void wireEvents();
    void newVoucher();
    void guardChange() const;
    // The Add, Edit or Delete right on the screen key; refuses and aborts without it.
    void requireRight(const QString &right) const;
    void checkVoucher();
    void checkAmounts();
    void checkCash(bool onDelete);
    void beforeSave();
    void afterSave();
    void saveFailed(const std::exception *error);
    void afterMove();
    void reopen(int transId, int station = 0);
    // The single window's statement: the one voucher of that number (and station).
    QString voucherSql(int transId, int station) const;
    bool locateRow(int transId, int station);
    bool locateVoucher(int transId);
    int nextNumber() const;
    VoucherSide side(bool exists, bool old) const;
    bool findFirst(const QString &table, const QString &criteria, bool partyStep);
    // The invoice's Amount moved by sign x (credits - debits), the opening balance otherwise.
    void settle(const QVariant &partyId, int invoice, Currency debits, Currency credits, int sign);
    [[noreturn]] void refuse(MoneyVoucherMsg id, const QString &at = QString()) const;

    MoneyVoucherType m_type;
    data::DataSet m_db, m_parties, m_banks, m_payModes;
    data::DataSource m_ds;
    std::unique_ptr<VoucherRules> m_rules; // made after the data sets: they exist for the rules
    QString m_provider, m_listSql;         // what the vouchers were last read with
    std::unique_ptr<dataaccess::DocumentTransaction> m_save;
    VoucherSide m_before, m_after; // the box's sides of the save under way
    QVariantList m_typed;          // the voucher as typed, put back when its save is refused
    bool m_wasInsert = false;
    bool m_quiet = false; // loading or putting a refused voucher back: no guards, no signals
};

} // namespace norvane::frames::vouchers
