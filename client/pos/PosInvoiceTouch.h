#pragma once
// The touch till (TPosInvoiceTouch, "PosInvoiceTouch"): the keyboard till's screen over the same
// ticket model on the touch screen's key, laid out for a touch monitor: the toolbar, the header
// panel (shown or hidden by "Show") with the coupon, the VAT, "Deleter All" and the printing
// choices, and the "Items" box: group buttons, item buttons, and on the right the totals, the
// full-payment buttons, the line toolbar, the item's stock and the line grid.
#include "client/pos/PosInvoice.h"
#include "client/pos/PosMenuButtons.h"

#include <functional>

class QScrollArea;

namespace norvane::pos {

class TPosInvoiceTouch : public TPosInvoice
{
    Q_OBJECT
public:
    // The touch till on ticket pTrans_id (0 starts a new one), a child of the main window that
    // frees itself when closed. Not shown yet.
    static TPosInvoiceTouch *CreateForm(int pTrans_id);

    PosMenuButtons &menu() { return *m_menu; }

    n47::Tk47Panel *GroupBox2 = nullptr; // "Items"
    QScrollArea *GroupPanel = nullptr;
    QScrollArea *ItemPanel = nullptr;
    n47::Tk47dbEdit *xcouponNo = nullptr;
    QWidget *btnDeleteAll = nullptr;
    n47::TsDBSpeedButtonMod *btnShowBillData = nullptr;
    n47::Tk47CheckBox *cbPrintPreview = nullptr;
    // The "Order Data" box, kept hidden: the customer, the commissary and driver lists, the
    // delivery address and telephone of the ticket, the waiting count and the delivery marks.
    n47::Tk47Panel *OrderData = nullptr;
    n47::Tk47dbFixedDropList *xComm_id = nullptr;
    n47::Tk47dbFixedDropList *xDriver_id = nullptr;

    void setVisible(bool visible) override;

private:
    explicit TPosInvoiceTouch(frames::document::RuledDocModel<PosTicketRules> *doc);
    void buildHeaderExtras();
    void buildItemsBox();
    void buildOrderData();
    // The commissary and driver lists, active ones only, filled as the screen opens.
    void fillOrderLists();
    // A button of the Order Data box: its step, then the grid hidden and shown again.
    QWidget *orderButton(const char *name, const char *english, const char *arabic,
                         std::function<void()> step);
    void layoutTotals();

    PosMenuButtons *m_menu = nullptr;
    bool m_groupsBuilt = false;
};

} // namespace norvane::pos
