#pragma once
// The purchase return screen: the document screen over the return's rules, with the invoice
// box (digits, Space or "..." for the invoice picker, Backspace to clear), the vendor's code
// and name, the gross, extra cost and net cost boxes, Space in the grid for an invoice line,
// and the find menu by number, vendor code, vendor name and date.
#include "client/purchasing/PurchaseRejectModel.h"
#include "client/frames/document/DocScreen.h"

class QLineEdit;

namespace norvane::purchasing {

class TPurchaseReject : public stock::DocScreen
{
    Q_OBJECT
public:
    // The screen on return pTrans_id (0 starts a new one), a child of the main window that
    // frees itself when closed. Not shown yet.
    static TPurchaseReject *CreateForm(int pTrans_id);

    PurchaseRejectRules &rules() { return m_rules; }

    QLineEdit *xSerial_id = nullptr;
    n47::TsDBSpeedButtonMod *btnPickInvoice = nullptr;
    QLineEdit *xVendor_Code = nullptr;
    QLineEdit *xVendorName = nullptr;
    n47::Tk47dbEdit *xItems_cost = nullptr, *xExtra_cost = nullptr, *xNet_cost = nullptr;
    QAction *mVID = nullptr;
    QAction *mVName = nullptr;

    // Space in the grid's first two columns: the current line into edit, or a new line when
    // the grid is empty (whose invoice line is then picked).
    void gridSpace();
    // A key typed in the invoice box; true when the box should not see it.
    bool invoiceKey(int key, const QString &text);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TPurchaseReject(int pTrans_id);
    explicit TPurchaseReject(stock::RuledDocModel<PurchaseRejectRules> *doc);
    void buildHeaderBoxes();
    void buildGridKeys();
    void buildFindMenu();
    void showHeaderBoxes();
    void find(QAction *action);

    PurchaseRejectRules &m_rules;
};

// The command "PurchaseReject" and the screen key "Purchase_Reject".
void registerPurchaseReject();

} // namespace norvane::purchasing
