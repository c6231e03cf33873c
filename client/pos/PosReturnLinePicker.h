#pragma once
// The picker of the sale line a point-of-sale return gives back (TSalesSelectPOSItem, window
// "SalesSelectPOSItem"): the live lines of one station's sale that still have quantity to
// return, Q in main units and its value at the sale's net price.
//
//   Currency left;
//   const short row = PickReturnablePOSLine(1, 1, 10, left); // 0 on cancel
#include "client/frames/picker/InvoiceListDialog.h"
#include "platform/core/Currency.h"

namespace norvane::pos {

// Shows the picker over sale saleId of that store and station. OK: left := the chosen line's Q
// and its Row_id is answered; otherwise 0, also when no line is left ("No records.") or the
// picker is already open (it comes to the front).
short PickReturnablePOSLine(int storeId, int cashierId, int saleId, Currency &left);

class TSalesSelectPOSItem : public frames::picker::InvoiceListDialog
{
    Q_OBJECT
public:
    TSalesSelectPOSItem(int storeId, int cashierId, int saleId, QWidget *parent = nullptr);
    // Lists the lines; false when none is left (its message shown) or the list cannot be read.
    bool load();
    short chosenRow() const { return m_row; }
    Currency chosenQty() const { return m_qty; }

protected:
    void onOk() override;

private:
    int m_storeId, m_cashierId, m_saleId;
    short m_row = 0;
    Currency m_qty;
};

} // namespace norvane::pos
