#pragma once
// TSalesPost2: the live bookings not yet converted, with their customers, over the lines of the
// current one, and Convert (F5) that turns the current booking into a credit sales invoice
// (BookingConversion.h). Opening needs the Open right of "Sales_Post2", converting its Add
// right.
#include "client/frames/document/ConversionList.h"

namespace norvane::sales {

class TSalesPost2 : public frames::document::TConversionList
{
    Q_OBJECT
public:
    explicit TSalesPost2(QWidget *parent = nullptr);

    data::DataSet &bookings() { return list(); }
};

// The command "SalesPost2" and the screen key "Sales_Post2".
void registerSalesPost2();

} // namespace norvane::sales
