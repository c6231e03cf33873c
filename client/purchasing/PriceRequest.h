#pragma once
// The price request screen: the document frame over PriceRequestType with a third part, the
// vendors asked (PriceRequestVendors), in its own grid and toolbar beside the lines.
#include "client/purchasing/PriceRequestVendors.h"
#include "client/frames/document/DocScreen.h"

namespace norvane::purchasing {

class TPurchaseOrderPriceRequest : public frames::document::DocScreen
{
    Q_OBJECT
public:
    static TPurchaseOrderPriceRequest *CreateForm(int transId);

    PriceRequestVendors &vendors() { return *m_vendors; }
    n47::Tk47Panel *Toolbar3 = nullptr;
    n47::TsDBGridMod *GVendors = nullptr;

private:
    explicit TPurchaseOrderPriceRequest(int transId);
    PriceRequestVendors *m_vendors;
};

void registerPriceRequest();

} // namespace norvane::purchasing
