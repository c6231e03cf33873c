#pragma once
// TPurchaseOfferPosttoOrder: the offers that can be posted (neither deleted nor posted, with a
// stored vendor) on the conversion list, read again when the window comes back, and Convert
// (F5, or a double-click) that posts the current one to a purchase order in a store the user
// picks (OfferPost.h).
#include "client/frames/document/ConversionList.h"

namespace norvane::purchasing {

class TPurchaseOfferPosttoOrder : public frames::document::TConversionList
{
    Q_OBJECT
public:
    explicit TPurchaseOfferPosttoOrder(QWidget *parent = nullptr);

    data::DataSet &offers() { return list(); }
    // The posting of the current offer: the Add and Edit rights, question 3, PickStore, the
    // order, message 1. Answers the order made, 0 when none.
    int post() { return convert(); }
};

void registerOfferPost();

} // namespace norvane::purchasing
