#pragma once
// The grouped collection without its window: one amount taken from a customer and spread over
// his open sales invoices as ordinary receipts (Vouchers type 0) linked to one row of
// GrVouchers through Parent_Voucher_id.
//
//   GrVoucherCollectModel collect(QStringLiteral("((Net_cost - Amount)>0)"), custId);
//   if (!collect.open()) return;          // nothing due: message 8 was shown
//   collect.db().fieldByName(fld::Credits)->setAsCurrency(amount);
//   collect.db().post();                   // checks, then the whole save or nothing
//
// The save is one session transaction: the numbers, the grouped voucher, every receipt, the
// invoices' paid amounts and one posting of the total on the customer's ledger and, for cash,
// on the cash box. Inside it no gathered invoice may end up paid beyond its total (another user
// paid meanwhile); a refused or failed save leaves the voucher in insert as it was typed.
#include "common/shared/FieldNames.h"
#include "platform/core/Currency.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QList>
#include <QObject>
#include <QVariantList>

#include <memory>

namespace norvane::clientui {
class ScreenTexts;
}
namespace norvane::dataaccess {
class DocumentTransaction;
}

namespace norvane::treasury {

// One open document as the gathering read it.
struct TUnitSBills {
    int Store_id = 0;
    int Trans_type = 0;
    int Trans_id = 0;
    Currency Cust_id;
    Currency Net_cost;
    Currency Dues; // Net_cost - Amount
};

namespace GrVoucherMsg {
enum : int {
    BadAmount = 1,
    BadCheque = 2,
    BadCard = 3,
    NoDues = 8,
    Remark = 9,
    NegativeCash = 117
};
}

class GrVoucherCollectModel : public QObject
{
    Q_OBJECT
public:
    inline static const QString ScreenKey = QStringLiteral("GrVoucher_Collect");

    // Gathers the customer's open documents under the criteria (with a progress window when
    // showProgress).
    GrVoucherCollectModel(const QString &criteria, Currency custId, bool showProgress = true,
                          QObject *parent = nullptr);
    ~GrVoucherCollectModel() override;

    static const clientui::ScreenTexts &texts();
    static QString msg(int id);
    // A text of the screen's labels in the interface language.
    static QString label(const QString &key);

    data::DataSet &db() { return m_db; }
    data::DataSource &source() { return m_ds; }
    const QList<TUnitSBills> &bills() const { return m_bills; }
    Currency totalDues() const { return m_totalDues; }
    Currency custId() const { return m_custId; }
    // -1 until a grouped voucher is stored, then its number.
    int grVoucherId() const { return m_grVoucherId; }

    // The opening steps: false (after message 8 or the error box) when the dialog must not
    // open; otherwise a new grouped voucher in insert.
    bool open();

    QString custName() const;
    QString custBalance() const;
    int payMethod() const;

    // A day picked by a date button whose hint names the calendar and the field
    // ("1|Check_date"): the field and its Hijri twin both set, the voucher in edit.
    void setHintedDay(const QString &hint, int day);
    // The day a date button's calendar starts at: the server's date, in Hijri for a "1" hint.
    static int hintStartDay(const QString &hint);

    void print() const;

signals:
    // The voucher was stored, or its pay method changed: the view shows its state again.
    void changed();

private:
    void gather(bool showProgress);
    void newVoucher();
    void beforeSave();
    void afterSave();
    void spread();
    void saveFailed(const std::exception &error);
    QString criteria() const;

    QString m_criteria;
    Currency m_custId;
    Currency m_totalDues;
    int m_grVoucherId = -1;
    QList<TUnitSBills> m_bills;
    data::DataSet m_db;
    data::DataSource m_ds;
    std::unique_ptr<dataaccess::DocumentTransaction> m_save;
    QVariantList m_typed;
    bool m_restoring = false;
};

} // namespace norvane::treasury
