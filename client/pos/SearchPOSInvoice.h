#pragma once
// The point-of-sale sale search (TSearchPOsSalesInvoiceForm, "Search_inv") and the read-only
// viewer of a sale's lines (TPOS_Invoice_details): this station's live sales that still have a
// line to return, narrowed to one day, to item codes and ranges ("1001, 1003-1005") and to a
// unit of the item, each with its net, cash, card and what is still due.
//
//   short store = 0, station = 0; int sale = 0;
//   SelectPOSInvoice(store, station, sale);   // all three 0 on cancel
#include "client/frames/picker/InvoiceListDialog.h"

namespace n47 {
class Tk47Edit;
class Tk47Label;
class Tk47SpeedButton;
} // namespace n47

namespace norvane::pos {

// Opens the search modally; OK answers the current sale's store, station and number, Cancel
// answers 0 for all three.
void SelectPOSInvoice(short &Store_id, short &Cashier_id, int &Trans_id);
// The lines of that document, read-only; nothing when all three are 0.
void ShowPOSInvoiceDetail(int Trans_type, int Trans_id, int Store_id);

class TSearchPOsSalesInvoiceForm : public frames::picker::InvoiceListDialog
{
    Q_OBJECT
public:
    explicit TSearchPOsSalesInvoiceForm(QWidget *parent = nullptr);

    // ---- the filters; each change lists the sales again
    void setDate(int date);
    // Item codes and ranges: a barcode becomes its item's code, its name shows, the unit
    // clears.
    void setItemCodes(const QString &text);
    void setUnit(int unit);
    // "...": PickItem's code appended to the codes.
    void addItemCode();
    // Lists the sales for the filters; false when the list cannot be read.
    bool reload();
    // The lines viewer for the current sale.
    void browse();

    int date() const { return m_date; }
    int unit() const { return m_unit; }

    n47::Tk47Edit *xTrans_date;
    n47::Tk47SpeedButton *btnPickDate;
    n47::Tk47Edit *F2;
    n47::Tk47SpeedButton *B2;
    n47::Tk47Label *ItemName;
    n47::Tk47Edit *xUnit;
    n47::Tk47SpeedButton *btnbrowseInv;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_date = 0;
    int m_unit = 0;
    bool m_itemBusy = false;
};

class TPOS_Invoice_details : public frames::picker::InvoiceListDialog
{
    Q_OBJECT
public:
    TPOS_Invoice_details(int transType, int transId, int storeId, QWidget *parent = nullptr);
};

} // namespace norvane::pos
