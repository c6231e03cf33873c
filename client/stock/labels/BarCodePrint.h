#pragma once
// The barcode label screen ("PrintBarCode", screen key "Bar_Code_Print"): the text grid SG of
// items with their numbers of labels and prices over BarCodePrintModel, its toolbar and keys.
//
//   RunProc("PrintBarCode");          // the menu
//   PrintVoucherBarcodes(15, 1);      // the receiving voucher's Barcode button
#include "client/stock/labels/BarCodePrintModel.h"

#include <QWidget>

class QTableWidget;

namespace n47 {
class Tk47SpeedButton;
}

namespace norvane::stock::labels {

class TBarCodePrint : public QWidget
{
    Q_OBJECT
public:
    explicit TBarCodePrint(QWidget *parent = nullptr);

    BarCodePrintModel &model() { return m_model; }

    QTableWidget *SG = nullptr;
    n47::Tk47SpeedButton *btnDelete = nullptr, *btnAdd = nullptr, *BtnOk = nullptr,
                         *btnPrint = nullptr, *btnOption = nullptr, *btnInv = nullptr,
                         *btnClear = nullptr, *btnClose = nullptr;

    // EnableCtls: Delete and Add with validated rows, Save in edit mode.
    void EnableCtls(bool mode);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showRows();
    void showCurrent(int row, int column);
    void retitle();
    void cellEdited(int row, int column);
    bool gridKey(QKeyEvent *event);
    void nextColumn();

    BarCodePrintModel m_model;
    bool m_showing = false;
};

// Opens the label screen (Open right with its refusal); an open one comes to the front.
TBarCodePrint *openBarCodePrint();
// The label screen filled from a document (type 1 receiving voucher, 5 purchase invoice); an
// open label screen only comes to the front.
void PrintVoucherBarcodes(int Trans_id, int Trans_type);

// "PrintBarCode" with "Bar_Code_Print", and "BarcodeSetupOptions" with "Bar_code_options".
void registerLabelScreens();

} // namespace norvane::stock::labels
