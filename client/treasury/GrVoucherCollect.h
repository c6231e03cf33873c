#pragma once
// The grouped collection's modal dialog (TGrVoucherCollect) over GrVoucherCollectModel: the new
// grouped voucher with its date and Hijri twin, time, customer, balance and total dues, the
// amount (whole numbers typed), the pay method with the cheque and card boxes it enables, the
// store, the collector and the remarks; Save, Cancel, Close and Print.
//
//   const int id = NewGroupedCollection(QStringLiteral("((Net_cost - Amount)>0)"), custId);
//   // -1: nothing stored; 0: refused
#include "client/treasury/GroupedCollection.h"

#include <QDialog>
#include <QHash>

#include <memory>

class QTimeEdit;

namespace n47 {
class Tk47Form;
class TsDBSpeedButtonMod;
} // namespace n47

namespace norvane::treasury {

class TGrVoucherCollect : public QDialog
{
    Q_OBJECT
public:
    // Gathers the open documents (with the progress window).
    TGrVoucherCollect(const QString &criteria, Currency custId, QWidget *parent = nullptr);
    ~TGrVoucherCollect() override;

    // The opening steps; false (after message 8 or the error's box) when the dialog must not
    // be shown.
    bool openVoucher();
    bool opened() const { return m_opened; }
    GrVoucherCollectModel &model() { return *m_model; }
    int pGrVoucher_id() const { return m_result; }

    // The box or button of that name ("xCredits", "btnSave", "0|Check_date" ...).
    QWidget *box(const QString &name) const { return m_boxes.value(name.toLower()); }
    n47::TsDBSpeedButtonMod *button(const QString &name) const;

    void save();
    void cancelVoucher();
    void pickDay(const QString &hint);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    QWidget *buildBody();
    QWidget *edit(const QString &field, int maxLength = 0);
    QWidget *dropList(const QString &field, const QString &sqlName, const QString &key,
                      const QString &nameA, const QString &nameE);
    QWidget *dateButton(const QString &hint);
    QWidget *caption(const QString &key);
    void showState();

    std::unique_ptr<GrVoucherCollectModel> m_model;
    n47::Tk47Form *Fx = nullptr;
    QTimeEdit *m_time = nullptr;
    QHash<QString, QWidget *> m_boxes;
    bool m_opened = false;
    int m_result = -1;
};

// With the Open right of "GrVoucher_Collect", the dialog for the customer's open documents
// under Criteria; answers the stored grouped voucher's number, -1 when none was stored, 0 when
// refused. Without a customer or criteria it refuses with "Please choose customer.".
int NewGroupedCollection(const QString &Criteria, Currency Cust_id);

} // namespace norvane::treasury
