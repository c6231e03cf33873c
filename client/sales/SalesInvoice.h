#pragma once
// The sales invoice screen: the document screen over the sales invoice's rules, its header laid
// out in the order of the invoice's fields (store, number, book number, date; customer code and
// name, commissary, driver; the amounts from the items' total to the remainder; remarks and the
// "Reject No." box), the line toolbar's "Clear All" and the main toolbar's "Clear All" of the
// whole invoice.
#include "client/frames/document/DocScreen.h"
#include "client/sales/SalesInvoiceModel.h"

class QAction;
class QLineEdit;

namespace n47 {
class Tk47CheckBox;
}

namespace norvane::frames::document {
class LineUnitList;
} // namespace norvane::frames::document

namespace norvane::sales {

class TSalesInvoice : public frames::document::DocScreen
{
    Q_OBJECT
public:
    // The screen on invoice pTrans_id (0 starts a new one), a child of the main window that
    // frees itself when closed. Not shown yet.
    static TSalesInvoice *CreateForm(int pTrans_id);

    SalesInvoiceRules &rules() { return m_rules; }

    QLineEdit *xCust_Code = nullptr;
    QLineEdit *xCustName = nullptr;
    QLineEdit *xRejectNo = nullptr;
    n47::Tk47dbEdit *xBook_Id = nullptr;
    // The amounts: the items' total, the invoice discount as an amount and as a percent, the
    // VAT, the gross before VAT, the total due and the remainder still to pay.
    n47::Tk47dbEdit *xItems_cost = nullptr;
    n47::Tk47dbEdit *xHeadDisc_a = nullptr;
    n47::Tk47dbEdit *xHeadDisc_b = nullptr;
    n47::Tk47dbEdit *xTaxAmount = nullptr;
    n47::Tk47dbEdit *xGross2 = nullptr;
    n47::Tk47dbEdit *xNet_cost = nullptr;
    n47::Tk47dbEdit *xRemainder = nullptr;
    // Extra cost and the amount paid: typed only while the invoice has lines and a total.
    n47::Tk47dbEdit *xExtra_cost = nullptr;
    n47::Tk47dbEdit *xAmount = nullptr;
    n47::Tk47dbFixedDropList *xComm_id = nullptr;
    n47::Tk47dbFixedDropList *xDriver_id = nullptr;
    n47::TsDBSpeedButtonMod *btnClearAll = nullptr;
    n47::TsDBSpeedButtonMod *btnClearLines = nullptr;
    // The panel beside the grid that shows the current line.
    n47::Tk47Panel *xLinePanel = nullptr;
    n47::Tk47dbFixedDropList *xItem_ID = nullptr;
    n47::Tk47dbFixedDropList *xItemName = nullptr;
    frames::document::LineUnitList *xUnit_Id = nullptr;
    n47::Tk47dbEdit *xQty = nullptr;
    n47::Tk47dbEdit *xPrice = nullptr;
    n47::Tk47dbEdit *xDisc_a = nullptr;
    n47::Tk47dbEdit *xDisc_b = nullptr;
    // The receipt's buttons, "Simple", the customer's picker and "New", the Hijri date button
    // and the Find menu's customer items (SalesInvoiceTools.cpp).
    n47::TsDBSpeedButtonMod *btnEditVoucher = nullptr;
    n47::TsDBSpeedButtonMod *btnPrintVoucher = nullptr;
    n47::TsDBSpeedButtonMod *btnDesign = nullptr;
    n47::Tk47CheckBox *xSimple = nullptr;
    n47::TsDBSpeedButtonMod *btnPickCustomer = nullptr;
    n47::TsDBSpeedButtonMod *btnNewCustomer = nullptr;
    n47::TsDBSpeedButtonMod *btnHijriDate = nullptr;
    QAction *mCustCode = nullptr;
    QAction *mCustName = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Back on an empty list (another screen may have written invoices) the data is read again.
    bool event(QEvent *event) override;

private:
    explicit TSalesInvoice(frames::document::RuledDocModel<SalesInvoiceRules> *doc);
    void buildHeaderBoxes();
    void layOutHeader();
    void buildClearButtons();
    void buildLinePanel();
    void showHeaderBoxes();
    void applyTotalFormats();
    void buildPaymentAndTools();
    void showVoucherButtons();

    SalesInvoiceRules &m_rules;
};

// The command "SalesInvoice" and the screen key "Sales_Invoice".
void registerSalesInvoice();

} // namespace norvane::sales
