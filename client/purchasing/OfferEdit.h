#pragma once
// The purchase offer screen: the document frame over OfferType, with the vendor boxes, the
// validity date, the header discounts, extra and net cost, Import (F9) of a price request's
// items, and finds by vendor code and name.
#include "client/frames/document/DocScreen.h"

namespace norvane::purchasing {

class VendorFinds;
class VendorHeaderBoxes;

class TOfferPurchaseEdit : public frames::document::DocScreen
{
    Q_OBJECT
public:
    static TOfferPurchaseEdit *CreateForm(int transId);

    VendorHeaderBoxes *vendor = nullptr;
    n47::Tk47dbEdit *xValid_end = nullptr;
    n47::Tk47dbEdit *xDisc_a = nullptr;
    n47::Tk47dbEdit *xDisc_b = nullptr;
    n47::Tk47dbEdit *xExtra_cost = nullptr;
    n47::Tk47dbEdit *xNet_cost = nullptr;
    n47::TsDBSpeedButtonMod *btnImport = nullptr;
    VendorFinds *finds = nullptr;

private:
    explicit TOfferPurchaseEdit(int transId);
};

void registerPurchaseOffer();

} // namespace norvane::purchasing
