#pragma once
// The serial numbers dialog of one document line ("Serial_No_List", "Item Serials"): a grid of
// the line's serial numbers with find, refresh, add, save, undo and delete, and their count.
// Document screens open it for their current line through ShowLineSerials.
#include "client/stock/serials/SerialList.h"

#include <QDialog>

namespace n47 {
class Tk47Form;
class Tk47Label;
class TsDBGridMod;
class TsDBSpeedButtonMod;
} // namespace n47

namespace norvane::stock {

class TSerialNoList : public QDialog
{
    Q_OBJECT
public:
    TSerialNoList(int storeId, int transType, int transId, const QString &itemId, int rowId,
                  QWidget *parent = nullptr);

    SerialList &list() { return m_list; }

    n47::Tk47Form *Fx = nullptr;
    n47::TsDBGridMod *G = nullptr;
    n47::TsDBSpeedButtonMod *btnFind = nullptr, *btnRefresh = nullptr, *btnClose = nullptr,
                            *btnAdd = nullptr, *btnSave = nullptr, *btnUndo = nullptr,
                            *btnDelete = nullptr;
    n47::Tk47Label *k47Label1 = nullptr;

private:
    void findSerial();
    SerialList m_list;
};

// Shows the dialog modally for the line and frees it when it closes.
void ShowLineSerials(int Store, int TransType, int TransId, const QString &ItemId, int RowId);

// The screen key "Serial_No_List" with its titles (no command: documents open the dialog).
void registerLineSerials();

} // namespace norvane::stock
