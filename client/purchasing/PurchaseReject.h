#pragma once
// The purchase return screen: the invoice-bound return window over the return's rules, with
// the vendor's code and name, and the find menu by number, vendor code, vendor name and date.
#include "client/frames/document/InvoiceReturnScreen.h"
#include "client/purchasing/PurchaseRejectModel.h"

namespace norvane::purchasing {

class TPurchaseReject : public frames::document::InvoiceReturnScreen
{
    Q_OBJECT
public:
    // The screen on return pTrans_id (0 starts a new one), a child of the main window that
    // frees itself when closed. Not shown yet.
    static TPurchaseReject *CreateForm(int pTrans_id);

    PurchaseRejectRules &rules() { return m_rules; }

    // The party boxes under the vendor's names.
    QLineEdit *xVendor_Code = nullptr;
    QLineEdit *xVendorName = nullptr;
    QAction *mVID = nullptr;
    QAction *mVName = nullptr;

private:
    explicit TPurchaseReject(frames::document::RuledDocModel<PurchaseRejectRules> *doc);
    void buildFindMenu();
    void find(QAction *action);

    PurchaseRejectRules &m_rules;
};

// The command "PurchaseReject" and the screen key "Purchase_Reject".
void registerPurchaseReject();

} // namespace norvane::purchasing
