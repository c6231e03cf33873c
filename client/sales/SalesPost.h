#pragma once
// TSalesPost: the live offers not yet converted, with their customers, over the lines of the
// current one, and Convert (F5, or a double-click) that turns the current offer into a credit
// sales invoice (OfferConversion.h). Converting needs the Add right of "Sales_Post".
#include "client/frames/document/ConversionList.h"

namespace norvane::sales {

class TSalesPost : public frames::document::TConversionList
{
    Q_OBJECT
public:
    explicit TSalesPost(QWidget *parent = nullptr);

    data::DataSet &offers() { return list(); }
};

// The command "SalesPost" and the screen key "Sales_Post".
void registerSalesPost();

} // namespace norvane::sales
