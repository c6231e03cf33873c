#pragma once
// The offer collection screen: the document frame over OfferCollectType with Add Offer (F8) and
// Create Order (F9) on the header toolbar, and the line removal, "Delete highest cost" and the
// current line's vendor on the line toolbar.
#include "client/frames/document/DocScreen.h"

namespace norvane::purchasing {

class TOfferPurchaseCollect : public frames::document::DocScreen
{
    Q_OBJECT
public:
    static TOfferPurchaseCollect *CreateForm(int transId);

    n47::TsDBSpeedButtonMod *btnAddOffer = nullptr;
    n47::TsDBSpeedButtonMod *btnCreateOrder = nullptr;
    n47::TsDBSpeedButtonMod *btnRemoveLine = nullptr;
    n47::TsDBSpeedButtonMod *btnDeleteHighest = nullptr;
    n47::Tk47Label *lbVendor = nullptr;

    void addOffer();

private:
    explicit TOfferPurchaseCollect(int transId);
    void showLineVendor();
};

void registerOfferCollect();

} // namespace norvane::purchasing
