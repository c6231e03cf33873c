#pragma once
// TPurchasePost: the open purchase orders over the lines of the chosen one on the conversion
// list, read again when the window comes back, and Post (F5) that turns the chosen order into
// a purchase invoice (PurchasePostModel, over the list's own data sets).
#include "client/frames/document/ConversionList.h"
#include "client/purchasing/PurchasePostModel.h"

namespace norvane::purchasing {

class TPurchasePost : public frames::document::TConversionList
{
    Q_OBJECT
public:
    explicit TPurchasePost(QWidget *parent = nullptr);

    void post() { convert(); }
    PurchasePostModel &model() { return m_model; }

    n47::TsDBGridMod *OrdersGrid;
    n47::TsDBGridMod *LinesGrid;

private:
    PurchasePostModel m_model;
};

} // namespace norvane::purchasing
