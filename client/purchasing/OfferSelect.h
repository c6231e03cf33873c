#pragma once
// The two document pickers of the purchasing front: an open price request (for an offer's
// import) and an open purchase offer with its lines (for a collection). A vendor box and a date
// box narrow the list; OK answers the current number, Cancel or an empty list 0, and a second
// call while the picker is open brings it to the front and answers 0.
//
// Scripted answers (frames::picker::ScopedPickerAnswers) are rows with "Trans_id", for the pickers
// "SearchPurchaseOffers" and "SearchPurchaseOffersRequest".
#include "client/frames/picker/InvoiceListDialog.h"

namespace n47 {
class TsDBGridMod;
}

namespace norvane::stock {
class VendorDateFilter;
}

namespace norvane::purchasing {

// The list filter of the offer picker for a vendor (-1: none) and a date (0: none).
QString offerFilter(int vendorId, int date);
// The request picker's filter; requests carry no vendor, so a chosen vendor other than 0 leaves
// the filter as it was (answered as nullopt).
std::optional<QString> requestFilter(int vendorId, int date);

class TSearchPurchaseOffers : public frames::picker::InvoiceListDialog
{
    Q_OBJECT
public:
    explicit TSearchPurchaseOffers(QWidget *parent = nullptr);
    ~TSearchPurchaseOffers() override;
    bool load();
    void applyFilter();
    int chosen() const { return m_chosen; }

    stock::VendorDateFilter *Filter;
    n47::TsDBGridMod *LinesGrid;
    data::DataSet &lines() { return *m_lines; }

protected:
    void onOk() override;

private:
    void showLines();
    std::unique_ptr<data::DataSet> m_lines;
    int m_chosen = 0;
};

class TSearchPurchaseOffersRequest : public frames::picker::InvoiceListDialog
{
    Q_OBJECT
public:
    explicit TSearchPurchaseOffersRequest(QWidget *parent = nullptr);
    bool load();
    void applyFilter();
    int chosen() const { return m_chosen; }

    stock::VendorDateFilter *Filter;

protected:
    void onOk() override;

private:
    int m_chosen = 0;
};

int SelectPurchaseOffer();
int SelectPurchaseOfferRequest();

} // namespace norvane::purchasing
