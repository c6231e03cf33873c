#pragma once
// The purchase order screen: the document frame over PurchaseOrderType, with the vendor boxes
// and their picker in the header and finds by vendor code and name.
#include "client/frames/document/DocScreen.h"

namespace n47 {
class Tk47Label;
}

namespace norvane::purchasing {

// The vendor number box with the vendor's code and name beside it and the "..." picker, on the
// header of an order or an offer; Space in the number box opens the picker too.
class VendorHeaderBoxes : public QObject
{
    Q_OBJECT
public:
    // canPick: the rules of the document (deleted, converted, rights); true lets the pick go on.
    VendorHeaderBoxes(frames::document::DocScreen &screen, const QString &vendorField, int row,
                      std::function<bool()> canPick);
    // Shows the code and the name of the header's vendor.
    void showVendor();

    n47::Tk47dbEdit *xVendor_id = nullptr;
    n47::Tk47Label *lbVendorCode = nullptr;
    n47::Tk47Label *lbVendorName = nullptr;
    n47::TsDBSpeedButtonMod *btnPickVendor = nullptr;

    void pickVendor();

private:
    frames::document::DocScreen &m_screen;
    QString m_field;
    std::function<bool()> m_canPick;
    int m_shown = -2; // the vendor the boxes show, asked of the server once
};

// The finds by vendor code and by vendor name (mVID, mVName) added to a document's Find menu,
// with the captions of the whole menu; the prompts are the screen's messages.
struct VendorFindTexts {
    const char *numberE, *numberA, *dateE, *dateA, *codeE, *codeA, *nameE, *nameA;
    int goTo, codePrompt, namePrompt, notFound;
};

class VendorFinds : public QObject
{
    Q_OBJECT
public:
    VendorFinds(frames::document::DocScreen &screen, const VendorFindTexts &texts);

    QAction *mVID = nullptr;
    QAction *mVName = nullptr;

private:
    void find(QAction *action);
    frames::document::DocScreen &m_screen;
    VendorFindTexts m_texts;
};

class TPurchaseOrder : public frames::document::DocScreen
{
    Q_OBJECT
public:
    // The screen on order transId (0: a new order); frees itself when closed.
    static TPurchaseOrder *CreateForm(int transId);

    VendorHeaderBoxes *vendor = nullptr;
    VendorFinds *finds = nullptr;

private:
    explicit TPurchaseOrder(int transId);
};

// The command "PurchaseOrder" and the screen key "Purchase_Order".
void registerPurchaseOrder();

} // namespace norvane::purchasing
