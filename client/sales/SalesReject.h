#pragma once
// The sales return screen: the invoice-bound return window over the return's rules, with the
// customer's code and name, the "Fill", "Design" and "Simple" controls beside the frame's
// toolbar, the Hijri date button beside the date's, and the find menu by number, invoice,
// customer code, customer name and date.
#include "client/frames/document/InvoiceReturnScreen.h"
#include "client/sales/SalesRejectModel.h"

class QProgressBar;

namespace n47 {
class Tk47CheckBox;
}

namespace norvane::sales {

class TSalesReject : public frames::document::InvoiceReturnScreen
{
    Q_OBJECT
public:
    // The screen on return pTrans_id (0 starts a new one), a child of the main window that
    // frees itself when closed. Not shown yet.
    static TSalesReject *CreateForm(int pTrans_id);

    SalesRejectRules &rules() { return m_rules; }

    n47::Tk47dbEdit *xTaxAmount = nullptr;
    n47::TsDBSpeedButtonMod *btnFill = nullptr;
    n47::TsDBSpeedButtonMod *btnDesign = nullptr;
    n47::TsDBSpeedButtonMod *btnfixRejected = nullptr;
    n47::TsDBSpeedButtonMod *btn_Date_inH = nullptr;
    n47::Tk47CheckBox *chSimple = nullptr;
    QProgressBar *bar = nullptr;
    QAction *mRejInvoiceNo = nullptr;
    QAction *mVID = nullptr;
    QAction *mVName = nullptr;

private:
    explicit TSalesReject(frames::document::RuledDocModel<SalesRejectRules> *doc);
    void buildButtons();
    void buildFindMenu();
    void find(QAction *action);

    SalesRejectRules &m_rules;
};

// The command "SalesReject" and the screen key "Sales_Reject".
void registerSalesReject();

} // namespace norvane::sales
