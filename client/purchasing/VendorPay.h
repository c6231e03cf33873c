#pragma once
// The vendor payment voucher (TVendorPay): one voucher at a time on the master card frame's
// toolbar, with its date, vendor, invoice, pay mode and amount, the cheque panel (number, bank,
// maturity date) shown only for a cheque, the card panel (type, number) only for a card, and
// the strip that marks a deleted voucher. The rules live in VendorPayModel; this class lays
// out, binds the boxes and turns keys and clicks into the model's steps.
//
//   auto *pay = TVendorPay::CreateForm(nullptr, 12);   // voucher 12; 0 starts a new one
//   pay->show();
//
// TVendorAdjust is the same screen on adjustment vouchers: a debit and a credit box in place
// of the pay mode and the amount, no cheque or card panel.
#include "client/purchasing/VendorPayModel.h"

#include <QHash>
#include <QWidget>

class QGridLayout;
class QLineEdit;
class QMenu;
class QAction;
class QGridLayout;

namespace n47 {
class Tk47Form;
class Tk47Panel;
class TsDBSpeedButtonMod;
} // namespace n47
namespace n52 {
class Tk52MsgHolder;
}

namespace norvane::frames::card {
class CardLabels;
}

namespace norvane::purchasing {

class TVendorPay : public QWidget
{
    Q_OBJECT
public:
    explicit TVendorPay(int transId = 0, QWidget *parent = nullptr);
    ~TVendorPay() override;

    // The screen on voucher pTrans_id, or on a new voucher for 0.
    static TVendorPay *CreateForm(QWidget *owner, int pTrans_id);

    VendorPayModel &model() { return m_model; }

    n47::Tk47Form *Fx = nullptr;
    n52::Tk52MsgHolder *Msg1 = nullptr;
    n47::Tk47Panel *Status = nullptr;
    QWidget *PCheque = nullptr; // cheque number, bank and maturity date; payments only
    QWidget *PCard = nullptr;   // card type and number; payments only
    QMenu *Menu = nullptr;
    QAction *mID = nullptr, *mVID = nullptr, *mVName = nullptr, *mDate = nullptr;

    n47::TsDBSpeedButtonMod *button(int b) const { return m_buttons.value(b); }
    QWidget *box(const QString &name) const { return m_boxes.value(name.toLower()); }

protected:
    TVendorPay(VendorVoucher kind, int transId, QWidget *parent);
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    const frames::card::CardLabels &labels() const;
    QWidget *caption(QWidget *parent, const QString &key) const;
    QWidget *buildBody();
    QWidget *buildChequePanel();
    QWidget *buildCardPanel();
    QWidget *labelled(QWidget *parent, QGridLayout *form, int row, int column,
                      const QString &labelKey, QWidget *control);
    QWidget *dropList(QWidget *parent, const QString &field, const QString &sqlName);
    // A box bound to the field, named "x" + field unless named.
    QLineEdit *addEdit(QWidget *parent, const QString &field, int maxLength = 0,
                       const QString &name = QString());
    QGridLayout *payPanel(QWidget *&panel, const QString &name, const QString &titleKey);
    QWidget *withPicker(QWidget *control, const QString &name, const std::function<void()> &pick);
    void buildMenu();
    void showState();
    void ask(QAction *action);

    VendorPayModel m_model;
    int m_requested = 0;
    QHash<int, n47::TsDBSpeedButtonMod *> m_buttons;
    QHash<QString, QWidget *> m_boxes; // lower-case names
};

class TVendorAdjust : public TVendorPay
{
    Q_OBJECT
public:
    explicit TVendorAdjust(int transId = 0, QWidget *parent = nullptr);

    // The screen on adjustment pTrans_id, or on a new one for 0.
    static TVendorAdjust *CreateForm(QWidget *owner, int pTrans_id);
};

// Registers the command "VendorPay" and the screen key "Vendor_Pay".
void registerVendorPay();
// Registers the command "VendorAdjust" and the screen key "Vendor_Adjust".
void registerVendorAdjust();

} // namespace norvane::purchasing
