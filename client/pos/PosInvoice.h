#pragma once
// The keyboard till (TPosInvoice, "PosInvoice"): the document screen over the ticket model,
// with the finance box (items, discount pair, extra cost, VAT, gross, net due, cash and card
// paid, returned, remainder), the "Not paid" label, the "Print invoice" and "Preview" boxes and
// the find menu by number, date and customer.
#include "client/frames/document/DocScreen.h"
#include "client/pos/PosTicketModel.h"

namespace n47 {
class Tk47CheckBox;
}

namespace norvane::pos {

class TPosInvoice : public frames::document::DocScreen
{
    Q_OBJECT
public:
    // The till on ticket pTrans_id (0 starts a new one), a child of the main window that frees
    // itself when closed. Not shown yet.
    static TPosInvoice *CreateForm(int pTrans_id);

    PosTicketRules &rules() { return m_rules; }

    n47::Tk47Panel *xGroupBox4 = nullptr;
    // Under the line buttons: the payment buttons and Item Reject, a row of their own so that
    // no caption is squeezed when Item Reject shows.
    n47::Tk47Panel *PayBar = nullptr;
    n47::Tk47dbEdit *xItems_cost = nullptr, *xDisc_a = nullptr, *xDisc_b = nullptr,
                    *xExtra_cost = nullptr, *xTaxAmount = nullptr, *xGross2 = nullptr,
                    *xNet_cost = nullptr, *xAmount_Cash = nullptr, *xAmount_Credit = nullptr,
                    *xAmountRejected = nullptr, *xRemainder = nullptr;
    n47::Tk47Label *Lpaied = nullptr;
    // The change handed back on the ticket just paid, until the next ticket has a line.
    n47::Tk47Label *lblChange = nullptr;
    n47::Tk47Label *lblCurItemLedger = nullptr;
    n47::Tk47CheckBox *CPrintinvoice = nullptr;
    n47::Tk47CheckBox *ChPreview = nullptr;
    QAction *mCust = nullptr;
    // Full payments, the receipt's design and the warning of an unpaid ticket's first F10.
    n47::TsDBSpeedButtonMod *btnFullCashPayment = nullptr, *btnCardFullPay = nullptr,
                            *btnDesign = nullptr;
    QWidget *btnWarnLeft = nullptr, *btnwarnRight = nullptr;

protected:
    // The till's document type on that screen, with the line grid's columns.
    static frames::document::DocType screenType(PosScreen screen);
    explicit TPosInvoice(frames::document::RuledDocModel<PosTicketRules> *doc);
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Back from another window (a return, a box voucher): the stock label is read again.
    void changeEvent(QEvent *event) override;
    // Item Reject [Ctrl+R].
    n47::TsDBSpeedButtonMod *btnReject = nullptr;

private:
    void buildPaymentButtons();
    void payInFull(bool card);
    void buildFinanceBox();
    void buildFindMenu();
    void showTillState();
    // The remainder of the amounts as they are typed, before the save takes them: negative,
    // it is the change to hand back.
    void showTypedRemainder();
    void find(QAction *action);

    PosTicketRules &m_rules;
};

} // namespace norvane::pos
