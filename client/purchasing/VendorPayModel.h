#pragma once
// The rules of the vendor payment voucher (TVendorPay) without its window: money received from
// a vendor against one of its purchase invoices, kept as a Vouchers row of type 5 in the data
// set db, read through the server under "VendorPaydb1". Its vendor, invoice, bank and date
// pickers with their guards, the checks of a save, and the save itself in one session
// transaction: the stored voucher's vendor credit, cash-box debit and invoice settlement taken
// back, the row applied, the new ones posted. Deletion goes to the server (DeleteCashVoucher)
// after the cash check.
//
//   VendorPayModel pay;
//   pay.load(0);                                  // a new voucher
//   pay.setVendor(1); pay.setInvoice(1);
//   pay.field("Credits")->setAsCurrency(amount);
//   pay.db().post();                              // checks, then the whole save or nothing
//
// Refusals show their message through the prompt service and end with the silent abort, so a
// refused save leaves the voucher in edit with what was typed.
#include "client/foundation/ui/ScreenTexts.h"
#include "platform/core/Currency.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QObject>

#include <memory>

namespace norvane::dataaccess {
class DocumentTransaction;
}

namespace norvane::purchasing {

enum class VendorPayMsg : int {
    Deleted = 1,
    NotFound = 2,
    BadDate = 3,
    BadVendor = 4,
    NotVendorInvoice = 6,
    InvoiceDeleted = 7,
    BadAmount = 8,
    BadCheque = 9,
    BadCard = 10,
    ConfirmDelete = 13,
    Posted = 15,
    GoTo = 111,
    FindId = 112,
    FindVendorCode = 113,
    FindVendorName = 114,
    FindDate = 115,
    BadInvoice = 116,
    NegativeCash = 117,
};

// The pay modes of Pay_mode (LPayMethod).
enum class PayMode { Cash = 0, Cheque = 1, Card = 2 };

class VendorPayModel : public QObject
{
    Q_OBJECT
public:
    explicit VendorPayModel(QObject *parent = nullptr);
    ~VendorPayModel() override;

    static inline const QString ScreenKey = QStringLiteral("Vendor_Pay");
    static constexpr int VoucherType = 5;

    data::DataSet &db() { return m_db; }
    data::DataSource &source() { return m_ds; }
    data::Field *field(const QString &name) const { return m_db.findField(name); }

    QString msg(VendorPayMsg id) const;
    QString sql(const QString &name, const clientui::SqlValues &values = {}) const;

    // Opens the vendors, banks and vouchers; stands on voucher transId (message 2 when absent)
    // or, for 0, on a new voucher. False when the vouchers cannot be read: the window closes.
    bool load(int transId);
    // Reads the vouchers again, deleted ones included, and stands on the same voucher; nothing
    // while a voucher is being typed.
    void refresh();

    int currentId() const;
    bool hasVoucher() const;
    bool isDeleted() const;
    bool isPosted() const;
    PayMode payMode() const;

    // The pickers, each after the guards (deleted, posted, the Edit right); a choice puts the
    // voucher in edit. The setters are the pickers' second half.
    void pickVendor();
    void pickInvoice();
    void pickBank();
    void pickDate();
    void setVendor(int vendorId);
    void setInvoice(int invoiceId);
    void setBank(int bankId);
    void setDate(int date);

    // The deletion steps; true when the voucher was deleted.
    bool deleteCurrent();

    // The find menu's steps; no match shows message 2 and keeps the voucher.
    bool findById(int transId);
    bool findByVendorCode(const QString &typed);
    bool findByVendorName(const QString &typed);
    bool findByDate(int date);

    // PrintCollectingReceipt of the current voucher.
    void print();

signals:
    // The voucher moved, was saved or changed its pay mode: the view shows its state again.
    void moved();
    // No voucher is left to show.
    void closeRequested();

private:
    void addLookupFields();
    void wireEvents();
    void newVoucher();
    void guardChange() const;
    void checkVoucher();
    void beforeSave();
    void afterSave();
    void saveFailed(const std::exception *error);
    void afterMove();
    void reopen(int transId);
    bool locateVoucher(int transId);
    bool findFirst(const QString &table, const QString &criteria, bool vendorStep);
    [[noreturn]] void refuse(VendorPayMsg id, const QString &at = QString()) const;

    data::DataSet m_db, m_vendors, m_banks;
    data::DataSource m_ds;
    QString m_provider, m_listSql; // what the vouchers were last read with
    std::unique_ptr<dataaccess::DocumentTransaction> m_save;
    QVariantList m_typed; // the voucher as typed, put back when its save is refused
    bool m_wasInsert = false;
    bool m_quiet = false; // loading or putting a refused voucher back: no guards, no signals
};

} // namespace norvane::purchasing
