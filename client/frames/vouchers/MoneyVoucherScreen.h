#pragma once
// The money voucher window: one voucher at a time on the master card frame's toolbar, with its
// number, date, party, invoice and, by its type, the pay mode and amount with the cheque panel
// (number, bank, maturity date) shown only for a cheque and the card panel (type, number) only
// for a card, or a debit and a credit box; the collector list where the type has one; the
// remarks; and the strip that marks a deleted voucher. The rules live in MoneyVoucherModel;
// this class lays out, binds the boxes and turns keys and clicks into the model's steps.
// A type of VoucherWindow::Single gets the single-voucher window: the same body under Close,
// Cancel, Save, Print and Refresh only, at a fixed size.
//
//   auto *screen = new MoneyVoucherScreen(new MoneyVoucherModel(type), 12);  // voucher 12
//   screen->show();
#include "client/frames/vouchers/MoneyVoucherModel.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

class QGridLayout;
class QLineEdit;
class QMenu;
class QAction;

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

namespace norvane::frames::vouchers {

class MoneyVoucherScreen : public QWidget
{
    Q_OBJECT
public:
    // Takes the model; stands on voucher transId, or on a new voucher for 0.
    MoneyVoucherScreen(MoneyVoucherModel *model, int transId, QWidget *parent = nullptr);
    ~MoneyVoucherScreen() override;

    MoneyVoucherModel &voucher() { return *m_model; }

    n47::Tk47Form *Fx = nullptr;
    n52::Tk52MsgHolder *Msg1 = nullptr;
    n47::Tk47Panel *Status = nullptr;
    QWidget *PCheque = nullptr; // cheque number, bank and maturity date
    QWidget *PCard = nullptr;   // card type and number
    QMenu *Menu = nullptr;
    QAction *mID = nullptr, *mVID = nullptr, *mVName = nullptr, *mDate = nullptr;

    n47::TsDBSpeedButtonMod *button(int b) const { return m_buttons.value(b); }
    QWidget *box(const QString &name) const { return m_boxes.value(name.toLower()); }
    // The party's number box (of rules with party boxes) is typed as well as picked.
    void setPartyTypeable(bool typeable);
    // The voucher's date boxes (both calendars) are typed as well as picked.
    void setDatesTypeable(bool typeable);
    // The window's title in each language; it follows a language switch.
    void setTitleTexts(const QString &arabic, const QString &english);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    const frames::card::CardLabels &labels() const;
    QWidget *caption(QWidget *parent, const QString &key) const;
    QWidget *buildBody();
    QWidget *buildChequePanel();
    QStringList partyFields() const;
    void addPayRows(QWidget *page, QGridLayout *form, int &row);
    void addExtraRows(QWidget *page, QGridLayout *form, int &row);
    QWidget *dateCell(QWidget *parent, const QString &field);
    QWidget *buildCardPanel();
    QWidget *labelled(QWidget *parent, QGridLayout *form, int row, int column,
                      const QString &labelKey, QWidget *control);
    QWidget *dropList(QWidget *parent, const QString &field, const QString &sqlName,
                      const QString &key = QStringLiteral("Item_id"),
                      const QString &nameA = QStringLiteral("Name_a"),
                      const QString &nameE = QStringLiteral("Name_e"));
    // A box bound to the field, named "x" + field unless named.
    QLineEdit *addEdit(QWidget *parent, const QString &field, int maxLength = 0,
                       const QString &name = QString());
    QGridLayout *payPanel(QWidget *&panel, const QString &name, const QString &titleKey);
    QWidget *withPicker(QWidget *control, const QString &name, const std::function<void()> &pick);
    void addRemarks(QWidget *page, QGridLayout *form, int row);
    void buildMenu();
    void showState();
    void showDatesAsDates();
    void markReadOnly();
    void ask(QAction *action);

    std::unique_ptr<MoneyVoucherModel> m_model;
    int m_requested = 0;
    bool m_partyTypeable = false;
    bool m_datesTypeable = false;
    bool m_showing = false; // the time box shows the voucher's time: no edit
    QHash<int, n47::TsDBSpeedButtonMod *> m_buttons;
    QHash<QString, QWidget *> m_boxes; // lower-case names
};

// A money voucher screen that keeps its model typed, so that a screen reaches its own model
// without a cast:
//
//   class TVendorPay : public TypedVoucherScreen<VendorPayModel> { ... };
//   pay->model().setVendor(3);
template <class M>
class TypedVoucherScreen : public MoneyVoucherScreen
{
public:
    TypedVoucherScreen(M *model, int transId, QWidget *parent = nullptr)
        : MoneyVoucherScreen(model, transId, parent), m_typed(*model)
    {}

    M &model() { return m_typed; }

private:
    M &m_typed;
};

// Registers the type's command (opening the screen, or bringing an open one to the front) and
// its screen key with the titles of its labels.
void registerMoneyVoucherScreen(const MoneyVoucherType &type,
                                const std::function<QWidget *()> &create);

} // namespace norvane::frames::vouchers
