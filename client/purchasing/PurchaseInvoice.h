#pragma once
// The purchase invoice screen: the document screen over the purchase invoice's rules, with the
// vendor, book number and VAT boxes, the finance box (gross, discount pair, extra cost, net
// cost, amount paid, remainder and the payment voucher's buttons), the current stock label and
// the find menu by number, book number, vendor code, vendor name and date.
#include "client/purchasing/PurchaseInvoiceModel.h"
#include "client/frames/document/DocScreen.h"

class QLineEdit;

namespace norvane::purchasing {

class TPurchaseInvoice : public frames::document::DocScreen
{
    Q_OBJECT
public:
    // The screen on invoice pTrans_id (0 starts a new one), a child of the main window that
    // frees itself when closed. Not shown yet.
    static TPurchaseInvoice *CreateForm(int pTrans_id);

    PurchaseInvoiceRules &rules() { return m_rules; }

    QLineEdit *xVendor_code = nullptr;
    QLineEdit *xVendorName = nullptr;
    n47::TsDBSpeedButtonMod *btnPick = nullptr;
    n47::Tk47dbEdit *xBook_Id = nullptr;
    n47::Tk47dbEdit *xVendor_Inv_id = nullptr;
    QLineEdit *xTaxAmount = nullptr;
    n47::Tk47Panel *xGroupBox4 = nullptr;
    n47::Tk47dbEdit *xItems_cost = nullptr, *xDisc_a = nullptr, *xDisc_b = nullptr,
                    *xExtra_cost = nullptr, *xNet_cost = nullptr, *xAmount = nullptr,
                    *xRemainder = nullptr;
    n47::TsDBSpeedButtonMod *btnPay = nullptr;
    n47::TsDBSpeedButtonMod *btnPrintVoucher = nullptr;
    n47::Tk47Label *lblCurItemLedger = nullptr;
    QAction *mBookID = nullptr;
    QAction *mVID = nullptr;
    QAction *mVName = nullptr;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TPurchaseInvoice(int pTrans_id);
    explicit TPurchaseInvoice(frames::document::RuledDocModel<PurchaseInvoiceRules> *doc);
    void buildHeaderBoxes();
    void buildFinanceBox();
    void buildGridKeys();
    void buildFindMenu();
    void showHeaderBoxes();
    void showStockLabel();
    void find(QAction *action);
    void leaveVendorCode();

    PurchaseInvoiceRules &m_rules;
};

// The command "PurchaseInvoice" and the screen key "Purchase_Invoice".
void registerPurchaseInvoice();

} // namespace norvane::purchasing
