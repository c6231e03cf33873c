#pragma once
// The picker of the sales invoice line a return gives back (TSalesSelectItem, window
// "SalesSelectItem"): the invoice's lines that still have quantity to return, Q in main units,
// after each listed line's returned quantity (Qty_in) was brought in step with the return
// lines that exist. The list narrows by item code as it is typed; a scanned barcode becomes
// its item's code.
//
//   Currency q;
//   const short row = PickReturnableInvoiceLine(1, 2, q); // 0 on cancel, q unchanged
#include "client/frames/picker/InvoiceListDialog.h"
#include "platform/core/Currency.h"

#include <QString>

namespace n47 {
class Tk47CheckBox;
class Tk47Edit;
class Tk47Label;
class Tk47SpeedButton;
} // namespace n47

namespace norvane::sales {

// Shows the picker over invoice invoiceId of store storeId. OK: Qty := the chosen line's Q and
// its Row_id is answered; otherwise 0 with Qty unchanged, also when no line is left ("No
// records.") or the picker is already open (it comes to the front).
short PickReturnableInvoiceLine(int storeId, int invoiceId, Currency &qty);

class TSalesSelectItem : public frames::picker::InvoiceListDialog
{
    Q_OBJECT
public:
    TSalesSelectItem(int storeId, int invoiceId, QWidget *parent = nullptr);
    // Brings the listed lines' Qty_in in step, then lists them. False when nothing is left
    // (message 1 raised as an error box) or the list cannot be read.
    bool load();
    // The filter text changed: a barcode becomes its item code, the item's name shows, and the
    // list keeps the lines whose item code contains the text.
    void filterChanged(const QString &text);
    // "..." or Space in the filter with "Item number(s)" ticked: PickItem appends its code.
    void addItemCode();
    short chosenRow() const { return m_row; }
    Currency chosenQty() const { return m_qty; }

    n47::Tk47Edit *F2;
    n47::Tk47Label *ItemName;
    n47::Tk47CheckBox *C2;
    n47::Tk47SpeedButton *B2;

protected:
    void onOk() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Qty_in := the live return lines' sum, for every listed line whose Q says otherwise.
    void resynchronise();
    bool openList();

    int m_storeId, m_invoiceId;
    bool m_filterBusy = false;
    short m_row = 0;
    Currency m_qty;
};

} // namespace norvane::sales
